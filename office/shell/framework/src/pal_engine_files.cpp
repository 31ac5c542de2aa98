#include "framework/pal_engine_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/pl_file.h"
#include "common/pl_results.h"
#include "framework/palCClassFactory.h"
#include "framework/palCFile.h"
#include "porting/host_seams.h"
#include "porting_kwd/replace_by_rename.h"

namespace {

constexpr uint32_t kDirectory = 2;
// Entries with this bit are left where they stand by a folder's removal.
constexpr uint32_t kKeptEntry = 8;

palCFile* File(BFileObject* file) { return reinterpret_cast<palCFile*>(file); }

using FileManager = palCMadeForCall<efIFileManager, palCFileManager::kClassId>;

BFileObject* Open(const char* path, const char* mode)
{
    porting::TakeBackReplaced(path);
    return reinterpret_cast<BFileObject*>(framework::OpenFileObject(path, mode));
}

// A failed close keeps the object: the engine may close it again.
int Close(BFileObject* file)
{
    const tqResult result = File(file)->Close();
    if (!common::Succeeded(result)) {
        return static_cast<int>(result & 0xFFFFF);
    }
    File(file)->Release();
    return 0;
}

int Read(void* buffer, long bytes, BFileObject* file)
{
    uint32_t read = 0;
    File(file)->Read(buffer, static_cast<uint32_t>(bytes), &read);
    return static_cast<int>(read);
}

int Write(const void* data, long bytes, BFileObject* file)
{
    uint32_t written = 0;
    File(file)->Write(data, static_cast<uint32_t>(bytes), &written);
    return static_cast<int>(written);
}

// The engine's start, current and end are the pal's 1, 0 and 2. The pal's offsets are
// 32-bit: one beyond is refused.
int Seek(BFileObject* file, int64_t offset, int origin)
{
    const EPAL_FileSeekType palOrigin = origin == 0 ? kSeekStart : origin == 1 ? kSeekCurrent : kSeekEnd;
    if (offset < INT32_MIN || offset > INT32_MAX) {
        return -1;
    }
    return common::Succeeded(File(file)->Seek(palOrigin, static_cast<int32_t>(offset))) ? 0 : -1;
}

int64_t Tell(BFileObject* file)
{
    uint32_t position = 0;
    return common::Succeeded(File(file)->Tell(&position)) ? static_cast<int64_t>(position) : -1;
}

int Sync(BFileObject* file) { return common::Succeeded(File(file)->Sync()) ? 0 : -1; }

int SyncFolderOf(const char* path) { return common::Succeeded(pl_IFileMgr_SyncFolderOf(path)) ? 0 : -1; }

int Info(const char* path, int* size, int* time, int* attributes)
{
    porting::TakeBackReplaced(path);
    FileManager manager;
    PAL_FILE_INFO info{};
    if (!manager || !common::Succeeded(manager->GetInfo(path, &info))) {
        return 0;
    }
    *size = static_cast<int>(info.size > 0x7FFFFFFFu ? 0x7FFFFFFFu : info.size);
    *time = static_cast<int>(info.modified);
    *attributes = static_cast<int>(info.attributes & 0x0F);
    return 1;
}

// The platform keeps a file's modification time itself and sets none on request: the call
// says so rather than answering a time that was never set.
int SetFileTime(const char*, int, int) { return 0; }

int Remove(const char* path)
{
    FileManager manager;
    return manager && common::Succeeded(manager->Remove(path)) ? 0 : -1;
}

bool Exists(const FileManager& manager, const char* path) { return common::Succeeded(manager->IsExist(path)); }

int Exists(const char* path)
{
    porting::TakeBackReplaced(path);
    FileManager manager;
    return manager && Exists(manager, path) ? 1 : 0;
}

bool IsDirectory(const FileManager& manager, const char* path)
{
    PAL_FILE_INFO info{};
    return common::Succeeded(manager->GetInfo(path, &info)) && (info.attributes & kDirectory) != 0;
}

// The folder the engine names, only inside one that exists: the platform would make the
// missing ones on the way, which the engine's callers never ask for.
int MakeDirectory(const char* path)
{
    FileManager manager;
    if (!manager) {
        return 0;
    }
    const std::string folder(path);
    const size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !IsDirectory(manager, folder.substr(0, slash).c_str())) {
        return 0;
    }
    manager->MkDir(path);
    return IsDirectory(manager, path) ? 1 : 0;
}

struct Entry {
    std::string name;
    uint32_t attributes;
};

// The folder's entries, read whole before any is removed so that removing does not steer the
// listing. The layer's file manager lists a folder by its own path, not by a pattern.
std::vector<Entry> Entries(const FileManager& manager, const std::string& folder)
{
    std::vector<Entry> entries;
    const std::string& pattern = folder;
    PAL_FILE_INFO info{};
    for (tqResult found = manager->GetFirstFile(pattern.c_str(), &info); common::Succeeded(found);
         found = manager->GetNextFile(pattern.c_str(), &info)) {
        info.name[sizeof info.name - 1] = '\0';
        // The listing may name an entry by its whole platform path.
        const char* slash = std::strrchr(info.name, '/');
        const char* name = slash != nullptr ? slash + 1 : info.name;
        if (name[0] != '\0' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
            entries.push_back({name, info.attributes});
        }
    }
    return entries;
}

void RemoveTree(const FileManager& manager, const std::string& folder)
{
    for (const Entry& entry : Entries(manager, folder)) {
        const std::string path = folder + "/" + entry.name;
        if ((entry.attributes & kDirectory) != 0) {
            RemoveTree(manager, path);
        } else if ((entry.attributes & kKeptEntry) == 0) {
            manager->Remove(path.c_str());
        }
    }
    manager->RmDir(folder.c_str());
}

// The folder with everything in it, as the host's back end removes it; 1 when it is gone
// (or was never there), 0 when some of it is left.
int DeleteDirectory(const char* path)
{
    FileManager manager;
    if (!manager) {
        return 0;
    }
    if (Exists(manager, path)) {
        RemoveTree(manager, path);
    }
    return Exists(manager, path) ? 0 : 1;
}

// The platform's files carry no permission bits, and only their names tell them apart.
constexpr porting::FileBackEnd kPalFiles = {
    Open,        Close,         Read,
    Write,       Seek,          Tell,
    Sync,        SyncFolderOf,  Info,
    SetFileTime, Remove,        porting::ReplaceByRename,
    Exists,      MakeDirectory, DeleteDirectory,
    nullptr,     nullptr,
};

}  // namespace

namespace framework {

palCFile* OpenFileObject(const char* path, const char* mode)
{
    auto* file = static_cast<palCFile*>(palCClassFactory::CreateInstance(palCFile::kClassId));
    if (file == nullptr) {
        return nullptr;
    }
    file->AddRef();
    if (!common::Succeeded(file->Open(path, mode))) {
        file->Release();
        return nullptr;
    }
    return file;
}

void UsePalFileBackEnd() { porting::UseFileBackEnd(&kPalFiles); }

}  // namespace framework
