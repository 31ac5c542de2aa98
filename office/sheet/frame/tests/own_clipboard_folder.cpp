// Every test of the frame copies through the host's text clipboard in a folder of its own
// program: the platform's default is a folder in the working directory, which a run from the
// source tree would write into and ten parallel copies of the tests would share.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "porting/host_seams.h"

namespace {

class OwnClipboardFolder : public testing::Environment {
public:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/frame-clipboard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
        folder_ = pattern;
        porting::SetClipboardDirectory(folder_.c_str());
    }
    void TearDown() override
    {
        porting::SetClipboardDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

[[maybe_unused]] testing::Environment* const kOwnClipboardFolder =
    testing::AddGlobalTestEnvironment(new OwnClipboardFolder);

}  // namespace
