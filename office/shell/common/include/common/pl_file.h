// The porting API's files and file manager. Paths are protocol paths ("hom://", "loc://",
// "sdc://"), converted by plx_IResource_ConvertPath before use.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

// The bytes of a converted path, its terminator included.
constexpr int kPalPathArea = 1024;

// What the file-manager functions fill.
struct PAL_FILE_INFO {
    uint32_t attributes;  // 2 directory, 4 read-only
    uint32_t modified;    // seconds, from the local broken-down time
    uint32_t size;
    char name[768];  // UTF-8; at most 255 bytes and the terminator are copied
    uint32_t reserved;
};

typedef struct xbaFile* PL_FILE;

extern "C" {

// Seek origins: 0 the current position, 1 the start, 2 the end.
tqResult pl_IFile_Open(PL_FILE* file, const char* path, const char* mode);
tqResult pl_IFile_Close(PL_FILE file);
tqResult pl_IFile_Read(PL_FILE file, void* buffer, int size, int* count);
tqResult pl_IFile_Write(PL_FILE file, const void* data, int size, int* count);
tqResult pl_IFile_Seek(PL_FILE file, int origin, int offset);
tqResult pl_IFile_Tell(PL_FILE file, int* position);
// The written bytes reach storage before it answers success.
tqResult pl_IFile_Sync(PL_FILE file);

// A folder's entries, one a call; at the end a failure: pl::kListingShort when entries that
// cannot be given were left out, the others still listed.
tqResult pl_IFileMgr_GetFirstFile(const char* path, PAL_FILE_INFO* info);
tqResult pl_IFileMgr_GetNextFile(const char* path, PAL_FILE_INFO* info);
// A listing of every entry, hidden ones too, as an operation on the folder must carry them
// (the listing shown leaves them out); pl_IFileMgr_GetNextFile goes on with it.
tqResult pl_IFileMgr_GetFirstEntry(const char* path, PAL_FILE_INFO* info);
// A listing given up before its end.
tqResult pl_IFileMgr_CloseDir(void* handle);
tqResult pl_IFileMgr_MkDir(const char* path);
tqResult pl_IFileMgr_RmDir(const char* path);
// Removes the folder only when it holds nothing, hidden entries included; fails otherwise.
tqResult pl_IFileMgr_RmEmptyDir(const char* path);
// Fails when the new name is taken: a renamed file never replaces another.
tqResult pl_IFileMgr_Rename(const char* from, const char* to);
tqResult pl_IFileMgr_Remove(const char* path);
tqResult pl_IFileMgr_IsExist(const char* path);
tqResult pl_IFileMgr_FileCopy(const char* from, const char* to, uint8_t failIfExists);
tqResult pl_IFileMgr_CopyToSD(const char* from, const char* to);
tqResult pl_IFileMgr_GetFreeSpace(uint32_t* bytes);
tqResult pl_IFileMgr_GetInfo(const char* path, PAL_FILE_INFO* info);
// The file's last access and modification become `time`, seconds since 1970 (UTC).
tqResult pl_IFileMgr_SetFileTime(const char* path, uint32_t time, uint32_t ignored);
// What was created, renamed or removed in the folder holding `path` reaches storage.
tqResult pl_IFileMgr_SyncFolderOf(const char* path);

}  // extern "C"
