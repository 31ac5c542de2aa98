// The picture files the image tests read (written by the build with
// judges/make_images.py: Pillow, ImageMagick and Python's zlib and gzip), and the engine
// floor each test runs on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

// A JSON string of `text` (paths and names: nothing to escape).
std::string Quoted(const std::string& text);

}  // namespace images_testing
