#include "mime/own_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <atomic>

#include "ebase/tq_file.h"
#include "ebase/tq_paths.h"

std::string UnusedNumberedPath(const std::string& stem, const char* suffix, std::atomic<int>& counter)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string path = stem + std::to_string(++counter) + suffix;
        if (TqFileExist(path.c_str()) == 0) {
            return path;
        }
    }
    return std::string();
}

std::string MakeOwnTemporaryFolder(const char* prefix)
{
    std::string base = TqGetTempPath() != nullptr ? TqGetTempPath() : "";
    if (base.empty()) {
        return std::string();
    }
    if (base.back() != '/') {
        base += '/';
    }
    // Counted for the process: two documents saved or opened at once, on any threads, never
    // share a folder.
    static std::atomic<int> made{0};
    const std::string stem = base + prefix + "-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string folder = UnusedNumberedPath(stem, "", made);
        if (folder.empty()) {
            break;
        }
        if (TqMakeDirectory(folder.c_str()) != 0) {
            return folder;
        }
    }
    return std::string();
}

void RemoveOwnTemporaryFolder(const std::string& folder)
{
    if (folder.empty()) {
        return;
    }
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                TqFileRemove((folder + "/" + name).c_str());
            }
        }
        closedir(dir);
    }
    TqDeleteDirectory(folder.c_str());
}
