// Every test of the frame copies through the host's text clipboard in a folder of its own
// program: the platform's default is a folder in the working directory, which a run from the
// source tree would write into and ten parallel copies of the tests would share.
#include <gtest/gtest.h>

#include <optional>

#include "private_clipboard.h"

namespace {

class OwnClipboardFolder : public testing::Environment {
public:
    void SetUp() override { folder_.emplace(); }
    void TearDown() override { folder_.reset(); }

private:
    std::optional<view_testing::PrivateClipboard> folder_;
};

[[maybe_unused]] testing::Environment* const kOwnClipboardFolder =
    testing::AddGlobalTestEnvironment(new OwnClipboardFolder);

}  // namespace
