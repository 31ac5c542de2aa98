// The platform's file manager (class id 4112) and files (class id 4113) as the file screens
// reach them.
#pragma once

#include "common/component.h"
#include "common/pl_file.h"
#include "framework/palCFile.h"
#include "framework/tqCQuorlinFramework.h"
#include "result_words.h"

namespace ui_files {

// Null while the framework is down.
inline efIFileManager* Manager()
{
    void* made = nullptr;
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    if (framework == nullptr || !ui_result::Succeeded(framework->CreateInstance(palCFileManager::kClassId, &made))) {
        return nullptr;
    }
    return static_cast<efIFileManager*>(static_cast<common_IUnknown*>(made));
}

inline bool Exists(const char* path)
{
    efIFileManager* files = Manager();
    return files != nullptr && path != nullptr && ui_result::Succeeded(files->IsExist(path));
}

inline bool IsFolder(const char* path)
{
    efIFileManager* files = Manager();
    PAL_FILE_INFO info{};
    return files != nullptr && path != nullptr && ui_result::Succeeded(files->GetInfo(path, &info)) &&
           (info.attributes & 2) != 0;
}

// The platform file held by `file`, open on `path` in `mode`; null when it does not open.
inline palCFile* Open(tqSmartPTR& file, const char* path, const char* mode)
{
    file = nullptr;
    if (!file.CreateInstance(palCFile::kClassId)) {
        return nullptr;
    }
    auto* opened = static_cast<palCFile*>(static_cast<efIFileObject*>(file.Get()));
    if (!ui_result::Succeeded(opened->Open(path, mode))) {
        file = nullptr;
        return nullptr;
    }
    return opened;
}

// One folder listing read from its first entry: the platform holds the listing until its
// last entry is read, so one its reader leaves early (a heap refusal, a first entry being
// all it asks) is released when the scope ends, not held until the next listing.
class Listing {
public:
    Listing() = default;
    ~Listing() { pl_IFileMgr_CloseDir(nullptr); }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
};

// The folder's first entry of every entry it holds, hidden ones too (the listing the user
// sees leaves them out; an operation on the folder must not); GetNextFile goes on with it.
inline tqResult GetFirstEntry(efIFileManager& files, const char* folder, PAL_FILE_INFO* info, bool everyEntry)
{
    return everyEntry ? pl_IFileMgr_GetFirstEntry(folder, info) : files.GetFirstFile(folder, info);
}

// Removes a folder only when it holds nothing at all: one holding a hidden file stays.
inline bool RemoveEmptyFolder(const char* path) { return ui_result::Succeeded(pl_IFileMgr_RmEmptyDir(path)); }

inline void Close(tqSmartPTR& file)
{
    if (file.Get() != nullptr) {
        static_cast<efIFileObject*>(file.Get())->Close();
    }
    file = nullptr;
}

}  // namespace ui_files
