// The engine floor set up for the page model, scratch files unique to the process, and the
// Python judge of the page stream (kdw_codec.py) run as a child program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/kdw_image.h"
#include "model/kdw_stream.h"

class KDWDoc;
class KDWPage;

namespace model_testing {

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A path in this test's own scratch folder.
    std::string Scratch(const std::string& name) const;
    // The stream file the Python encoder makes of a fixture variant ("full", "versions").
    std::string Encoded(const std::string& variant) const;

private:
    std::string folder_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Runs a Python script of this folder's tests with the arguments; its standard output.
std::string Python(const std::string& script, const std::string& arguments, int* code = nullptr);

// Runs kdw_codec.py (or kdw_fixture.py) with the arguments; its standard output, and the
// exit code in *code (a failing code fails the test when code is null).
std::string Codec(const std::string& arguments, int* code = nullptr);
std::string Fixture(const std::string& arguments);

// Word navigation of every kind over a page, from points at the page's corner, inside it
// and at both ends of the coordinate range, for the sanitizers to watch; marks cleared after.
void WalkEveryWord(KDWDoc& doc, KDWPage* page);

// The stream a document writes, as bytes.
std::string StreamOf(KDWDoc& doc);

// A memory stream over a copy of bytes the test keeps alive.
struct BytesStream {
    explicit BytesStream(const std::string& b) : bytes(b), stream(bytes.data(), static_cast<uint32_t>(bytes.size())) {}
    std::string bytes;
    KDWMemStream stream;
};

// A self-drawing picture of the producer, counting its references.
class CountedRenderer : public KDWImageRenderer {
public:
    void AddRef() override { ++references; }
    void Release() override { --references; }
    int references = 1;
};

}  // namespace model_testing
