#include "mime/own_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "ebase/tq_file.h"
#include "ebase/tq_paths.h"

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
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[96];
        std::snprintf(name, sizeof name, "%s-%d-%d", prefix, static_cast<int>(getpid()), ++made);
        const std::string folder = base + name;
        if (TqFileExist(folder.c_str()) == 0 && TqMakeDirectory(folder.c_str()) != 0) {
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
