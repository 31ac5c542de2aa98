// The picture files the image tests read (written by the build with
// judges/make_images.py: Pillow, ImageMagick and Python's zlib and gzip), and the engine
// floor each test runs on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dib_fixture.h"

namespace images_testing {

class ImagesTest : public dib_testing::DibTest {
protected:
    static void SetUpTestSuite();
    // The path of a fixture file, and its bytes.
    static std::string Fixture(const std::string& name);
    static std::vector<uint8_t> Bytes(const std::string& name);
    static std::vector<uint8_t> FileBytes(const std::string& path);
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
};

// The same with the phone's screen (480 x 800) set, which the sized loads fit pictures to.
class ScreenImagesTest : public ImagesTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The hostile-input sweeps run a third of their cuts and mutations in CI, and all of them
// with VORN_PICTURE_SWEEPS_FULL=1.
size_t SweepStep(size_t step);
int SweepRounds(int rounds);

// Cuts of `data` at every `step`th byte, then `rounds` seeded mutations of it (one to five
// bytes changed), each through `decode` (the copy and its number): none may leave a block
// of the heap pool behind.
void ExpectHostileCopiesLeaveNothing(const std::string& name, const std::vector<uint8_t>& data, size_t step, int rounds,
                                     const std::function<void(const std::vector<uint8_t>& copy, int round)>& decode);
// Every heap-pool request of `decode` refused in turn (at most `most`): none may leave a
// block behind, and the requests must run out before `most`.
void ExpectRefusalsLeaveNothing(const std::string& name, long most, const std::function<void()>& decode);

// A JSON string of `text` (paths and names: nothing to escape).
std::string Quoted(const std::string& text);

}  // namespace images_testing
