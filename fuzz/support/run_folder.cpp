#include "support/run_folder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace fuzz_files {

namespace {

namespace fs = std::filesystem;

// Never destroyed: the exit handler that reads it runs after the statics are gone.
std::vector<std::string>& Made()
{
    static auto* folders = new std::vector<std::string>();
    return *folders;
}

}  // namespace

std::string MakeRunFolder(const char* stem, std::initializer_list<const char*> subfolders)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) {
        std::abort();
    }
    const std::string folder = made;
    for (const char* sub : subfolders) {
        fs::create_directories(folder + "/" + sub);
    }
    static std::once_flag registered;
    std::call_once(registered, [] {
        std::atexit([] {
            for (const std::string& path : Made()) {
                std::error_code ignored;
                fs::remove_all(path, ignored);
            }
        });
    });
    Made().push_back(folder);
    return folder;
}

}  // namespace fuzz_files
