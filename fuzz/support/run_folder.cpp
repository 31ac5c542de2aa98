#include "support/run_folder.h"

#include <algorithm>
#include <cstdio>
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

void Fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "%s: %s\n", what, path.c_str());
    std::abort();
}

void ExpectOnly(const std::string& folder, const std::vector<std::string>& kept)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (std::find(kept.begin(), kept.end(), path) == kept.end()) {
            Fail("left behind by the save", path);
        }
    }
}

}  // namespace fuzz_files
