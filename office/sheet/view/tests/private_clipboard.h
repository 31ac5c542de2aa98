// The host's text clipboard in a folder of the holder's own while it lives: tests and fuzz
// harnesses running side by side never see each other's copies, and none writes into the
// folder it runs from.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "porting/host_seams.h"

namespace view_testing {

// The folder, made and handed to the platform; one that cannot be made leaves the platform's
// answer as it was.
class ClipboardFolder {
public:
    ClipboardFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "vorn-clipboard-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            porting::SetClipboardDirectory(folder_.c_str());
        }
    }
    ~ClipboardFolder()
    {
        if (folder_.empty())
            return;
        porting::SetClipboardDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ClipboardFolder(const ClipboardFolder&) = delete;
    ClipboardFolder& operator=(const ClipboardFolder&) = delete;

    bool Made() const { return !folder_.empty(); }

private:
    std::string folder_;
};

// A test's: a folder that cannot be made fails the test.
class PrivateClipboard : public ClipboardFolder {
public:
    PrivateClipboard() { EXPECT_TRUE(Made()) << "no clipboard folder could be made"; }
};

}  // namespace view_testing
