#include "porting_kwd/kwd_back_end.h"

#include <cstdint>

#include "common/pl_file.h"
#include "common/pl_results.h"
#include "common/pl_timer.h"
#include "porting/host_seams.h"
#include "porting_kwd/replace_by_rename.h"

namespace {

PL_FILE Handle(BFileObject* file) { return reinterpret_cast<PL_FILE>(file); }

bool FileDone(tqResult result) { return result == pl::kFileOk; }

bool Done(tqResult result) { return result == pl::kOk; }

BFileObject* Open(const char* path, const char* mode)
{
    porting::TakeBackReplaced(path);
    PL_FILE file = nullptr;
    return FileDone(pl_IFile_Open(&file, path, mode)) ? reinterpret_cast<BFileObject*>(file) : nullptr;
}

int Close(BFileObject* file) { return FileDone(pl_IFile_Close(Handle(file))) ? 0 : -1; }

int Read(void* buffer, long bytes, BFileObject* file)
{
    int count = 0;
    pl_IFile_Read(Handle(file), buffer, static_cast<int>(bytes), &count);
    return count > 0 ? count : 0;
}

int Write(const void* data, long bytes, BFileObject* file)
{
    int count = 0;
    pl_IFile_Write(Handle(file), data, static_cast<int>(bytes), &count);
    return count > 0 ? count : 0;
}

// The engine's start, current and end are the pal's 1, 0 and 2. The pal's offsets and
// positions are 32-bit: one beyond is refused.
int Seek(BFileObject* file, int64_t offset, int origin)
{
    const int palOrigin = origin == 0 ? 1 : origin == 1 ? 0 : 2;
    if (offset < INT32_MIN || offset > INT32_MAX) {
        return -1;
    }
    return FileDone(pl_IFile_Seek(Handle(file), palOrigin, static_cast<int>(offset))) ? 0 : -1;
}

int64_t Tell(BFileObject* file)
{
    int position = -1;
    return FileDone(pl_IFile_Tell(Handle(file), &position)) && position >= 0 ? position : -1;
}

int Sync(BFileObject* file) { return FileDone(pl_IFile_Sync(Handle(file))) ? 0 : -1; }

int SyncFolderOf(const char* path) { return Done(pl_IFileMgr_SyncFolderOf(path)) ? 0 : -1; }

// The pal's attribute bits 2 (directory) and 4 (read-only) as the engine's 2 and 1.
int Info(const char* path, int* size, int* time, int* attributes)
{
    porting::TakeBackReplaced(path);
    PAL_FILE_INFO info{};
    if (!Done(pl_IFileMgr_GetInfo(path, &info))) {
        return 0;
    }
    *size = static_cast<int>(info.size > 0x7fffffffu ? 0x7fffffffu : info.size);
    *time = static_cast<int>(info.modified);
    *attributes = ((info.attributes & 4u) != 0 ? 1 : 0) | ((info.attributes & 2u) != 0 ? 2 : 0);
    return 1;
}

int SetFileTime(const char* path, int, int modificationTime)
{
    return Done(pl_IFileMgr_SetFileTime(path, static_cast<uint32_t>(modificationTime), 0)) ? 1 : 0;
}

int Remove(const char* path) { return Done(pl_IFileMgr_Remove(path)) ? 0 : -1; }

int Exists(const char* path)
{
    porting::TakeBackReplaced(path);
    return Done(pl_IFileMgr_IsExist(path)) ? 1 : 0;
}

int MakeDirectory(const char* path)
{
    pl_IFileMgr_MkDir(path);
    PAL_FILE_INFO info{};
    return Done(pl_IFileMgr_GetInfo(path, &info)) && (info.attributes & 2u) != 0 ? 1 : 0;
}

int DeleteDirectory(const char* path) { return Done(pl_IFileMgr_RmDir(path)) ? 1 : 0; }

// The platform's files carry no permission bits, and only their names tell them apart.
constexpr porting::FileBackEnd kPlatformFiles = {
    Open,        Close,         Read,
    Write,       Seek,          Tell,
    Sync,        SyncFolderOf,  Info,
    SetFileTime, Remove,        porting::ReplaceByRename,
    Exists,      MakeDirectory, DeleteDirectory,
    nullptr,     nullptr,
};

uint32_t PlatformTick()
{
    uint32_t milliseconds = 0;
    pl_ITime_MilliTime(&milliseconds);
    return milliseconds;
}

}  // namespace

namespace porting {

void UseKwdBackEnd()
{
    UseFileBackEnd(&kPlatformFiles);
    UsePlatformTick();
}

void UsePlatformTick() { SetTickSource(PlatformTick); }

}  // namespace porting
