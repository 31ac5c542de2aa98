#include "support/clipboard_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "porting/host_seams.h"

namespace fuzz_support {

namespace {

class OwnFolder {
public:
    OwnFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "fuzz-clipboard-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            porting::SetClipboardDirectory(path_.c_str());
        }
    }
    ~OwnFolder()
    {
        if (!path_.empty()) {
            porting::SetClipboardDirectory(nullptr);
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

private:
    std::string path_;
};

}  // namespace

void UseOwnClipboardFolder()
{
    // Made once; a folder that cannot be made leaves the platform's answer as it was.
    static OwnFolder folder;
}

}  // namespace fuzz_support
