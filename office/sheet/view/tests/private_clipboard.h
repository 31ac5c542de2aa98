// The host's text clipboard in a folder of the test's own while it lives: tests running side
// by side never see each other's copies.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "porting/host_seams.h"

namespace view_testing {

class PrivateClipboard {
public:
    PrivateClipboard()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sheet-clipboard-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        porting::SetClipboardDirectory(folder_.c_str());
    }
    ~PrivateClipboard()
    {
        porting::SetClipboardDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateClipboard(const PrivateClipboard&) = delete;
    PrivateClipboard& operator=(const PrivateClipboard&) = delete;

private:
    std::string folder_;
};

}  // namespace view_testing
