// The porting API's files and file manager over the adapters, each path converted from its
// protocol form first.
#include <cstring>

#include "common/pl_file.h"
#include "common/pl_results.h"
#include "common/plx.h"
#include "xba/xbaFile.h"
#include "xba/xbaFileMgr.h"

namespace {

struct PlatformPath {
    explicit PlatformPath(const char* protocolPath)
        : ok(plx_IResource_ConvertPath(protocolPath, kPalPathArea, text) == pl::kOk)
    {}
    char text[kPalPathArea] = {};
    bool ok;
};

tqResult FileAnswer(bool ok) { return ok ? pl::kFileOk : pl::kFileFailed; }

tqResult Answer(int ok) { return ok != 0 ? pl::kOk : pl::kFailed; }

// The manager's operation on the converted path.
template <class Operation>
tqResult OnPath(const char* path, Operation operation)
{
    xbaFileMgr* manager = xbaFileMgr::instance();
    if (manager == nullptr) {
        return pl::kFailed;
    }
    const PlatformPath platform(path);
    return platform.ok ? Answer(operation(*manager, platform.text)) : pl::kFailed;
}

template <class Operation>
tqResult OnPaths(const char* from, const char* to, Operation operation)
{
    xbaFileMgr* manager = xbaFileMgr::instance();
    if (manager == nullptr) {
        return pl::kFailed;
    }
    const PlatformPath source(from);
    const PlatformPath destination(to);
    return source.ok && destination.ok ? Answer(operation(*manager, source.text, destination.text)) : pl::kFailed;
}

void CopyInfo(const XFILE_INFO& from, PAL_FILE_INFO* to)
{
    to->attributes = from.attributes;
    to->modified = from.modified;
    to->size = from.size;
    std::memcpy(to->name, from.name, sizeof from.name);
}

// The listing's first or next entry; at its end kFailed, or kListingShort when the listing
// left entries out.
tqResult Enumerate(const char* path, PAL_FILE_INFO* info, bool first, bool everyEntry = false)
{
    if (info == nullptr) {
        return pl::kBadArgument;
    }
    xbaFileMgr* manager = xbaFileMgr::instance();
    const PlatformPath platform(path);
    if (manager == nullptr || !platform.ok) {
        return pl::kFailed;
    }
    XFILE_INFO found;
    const int ok =
        first ? manager->GetEnumFirst(platform.text, &found, everyEntry) : manager->GetEnumNext(platform.text, &found);
    if (ok == 0) {
        return manager->EnumLeftOut() ? pl::kListingShort : pl::kFailed;
    }
    CopyInfo(found, info);
    return pl::kOk;
}

}  // namespace

extern "C" {

tqResult pl_IFile_Open(PL_FILE* file, const char* path, const char* mode)
{
    if (file == nullptr) {
        return pl::kFileFailed;
    }
    *file = nullptr;
    const PlatformPath platform(path);
    if (!platform.ok) {
        return pl::kFileFailed;
    }
    auto* opened = new xbaFile;
    if (opened == nullptr) {
        return pl::kFileFailed;
    }
    if (opened->Open(platform.text, mode) == 0) {
        delete opened;
        return pl::kFileFailed;
    }
    *file = opened;
    return pl::kFileOk;
}

tqResult pl_IFile_Close(PL_FILE file)
{
    if (file == nullptr) {
        return pl::kFileFailed;
    }
    delete file;
    return pl::kFileOk;
}

tqResult pl_IFile_Read(PL_FILE file, void* buffer, int size, int* count)
{
    if (file == nullptr || count == nullptr) {
        return pl::kFileFailed;
    }
    *count = file->Read(buffer, size);
    return FileAnswer(*count > 0);
}

tqResult pl_IFile_Write(PL_FILE file, const void* data, int size, int* count)
{
    if (file == nullptr || count == nullptr) {
        return pl::kFileFailed;
    }
    *count = file->Write(data, size);
    return pl::kFileOk;
}

tqResult pl_IFile_Seek(PL_FILE file, int origin, int offset)
{
    // The pal's current, start and end are the adapter's 2, 0 and 1.
    static constexpr int kAdapterOrigin[] = {2, 0, 1};
    if (file == nullptr || origin < 0 || origin > 2) {
        return pl::kFileFailed;
    }
    return FileAnswer(file->Seek(offset, kAdapterOrigin[origin]) != 0);
}

tqResult pl_IFile_Tell(PL_FILE file, int* position)
{
    if (file == nullptr || position == nullptr) {
        return pl::kFileFailed;
    }
    *position = file->Tell();
    return FileAnswer(*position != -1);
}

tqResult pl_IFile_Sync(PL_FILE file) { return FileAnswer(file != nullptr && file->Sync() != 0); }

tqResult pl_IFileMgr_GetFirstFile(const char* path, PAL_FILE_INFO* info) { return Enumerate(path, info, true); }

tqResult pl_IFileMgr_GetNextFile(const char* path, PAL_FILE_INFO* info) { return Enumerate(path, info, false); }

tqResult pl_IFileMgr_GetFirstEntry(const char* path, PAL_FILE_INFO* info) { return Enumerate(path, info, true, true); }

tqResult pl_IFileMgr_CloseDir(void*)
{
    if (xbaFileMgr* manager = xbaFileMgr::instance()) {
        manager->CloseEnum();
    }
    return pl::kOk;
}

tqResult pl_IFileMgr_MkDir(const char* path)
{
    return OnPath(path, [](xbaFileMgr& manager, const char* platform) { return manager.MakeDir(platform); });
}

tqResult pl_IFileMgr_RmDir(const char* path)
{
    return OnPath(path, [](xbaFileMgr& manager, const char* platform) { return manager.RemoveDir(platform); });
}

tqResult pl_IFileMgr_RmEmptyDir(const char* path)
{
    return OnPath(path, [](xbaFileMgr& manager, const char* platform) { return manager.RemoveEmptyDir(platform); });
}

tqResult pl_IFileMgr_Rename(const char* from, const char* to)
{
    return OnPaths(from, to, [](xbaFileMgr& manager, const char* a, const char* b) { return manager.Rename(a, b); });
}

tqResult pl_IFileMgr_Remove(const char* path)
{
    return OnPath(path, [](xbaFileMgr& manager, const char* platform) { return manager.RemoveFile(platform); });
}

tqResult pl_IFileMgr_IsExist(const char* path)
{
    return OnPath(path, [](xbaFileMgr& manager, const char* platform) { return manager.IsExist(platform); });
}

tqResult pl_IFileMgr_FileCopy(const char* from, const char* to, uint8_t failIfExists)
{
    return OnPaths(from, to, [failIfExists](xbaFileMgr& manager, const char* a, const char* b) {
        return manager.FileCopy(a, b, failIfExists != 0);
    });
}

tqResult pl_IFileMgr_CopyToSD(const char* from, const char* to)
{
    return OnPaths(from, to, [](xbaFileMgr& manager, const char* a, const char* b) { return manager.CopyToSD(a, b); });
}

tqResult pl_IFileMgr_GetFreeSpace(uint32_t* bytes)
{
    xbaFileMgr* manager = xbaFileMgr::instance();
    return manager != nullptr ? Answer(manager->getFreeSpace(bytes)) : pl::kFailed;
}

// A missing record is refused: answering success would have the caller read what it never got.
tqResult pl_IFileMgr_GetInfo(const char* path, PAL_FILE_INFO* info)
{
    if (info == nullptr) {
        return pl::kBadArgument;
    }
    return OnPath(path, [info](xbaFileMgr& manager, const char* platform) {
        XFILE_INFO found;
        const int ok = manager.getFileInfo(platform, &found);
        if (ok != 0) {
            CopyInfo(found, info);
            info->attributes &= 0xF;
            info->reserved = 0;
        }
        return ok;
    });
}

tqResult pl_IFileMgr_SetFileTime(const char* path, uint32_t time, uint32_t)
{
    return OnPath(path,
                  [time](xbaFileMgr& manager, const char* platform) { return manager.setFileTime(platform, time); });
}

tqResult pl_IFileMgr_SyncFolderOf(const char* path)
{
    return OnPath(path, [](xbaFileMgr& manager, const char* platform) { return manager.SyncFolderOf(platform); });
}

}  // extern "C"
