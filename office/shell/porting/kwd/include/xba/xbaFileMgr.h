// Files and folders as wholes, and directory listings (slot 0 of the adapter container).
#pragma once

#include <cstdint>
#include <memory>

#include "kwd/io/directory.h"
#include "xba/xbaObject.h"

struct XFILE_INFO {
    uint32_t attributes;  // 2 directory, 4 read-only
    uint32_t modified;    // seconds
    uint32_t size;
    char name[256];
};

class xbaPlatformDir : public Kwd::Io::Directory, public xbaObject {
public:
    using xbaObject::operator new;
    using xbaObject::operator delete;
    ~xbaPlatformDir() override;

    // The first call reads the folder (0, or 0x80000000 when it cannot be read); later ones
    // start the listing again.
    uint32_t Open(const char* path);
    // 0 on an entry that passes, the platform's code at the end.
    uint32_t MoveNext(bool systemFiles, bool hiddenFiles, bool dotEntries);
    const Kwd::Io::DirEntry* Current() const;

private:
    Kwd::Base::String path_;
    Kwd::Io::DirEnumerator* entries_ = nullptr;
};

class xbaFileMgr : public xbaObject {
public:
    static xbaFileMgr* instance();
    ~xbaFileMgr() override;

    int RemoveFile(const char* path);
    int RemoveDir(const char* path);
    // Removes the folder only when it holds nothing at all, hidden entries included.
    int RemoveEmptyDir(const char* path);
    int MakeDir(const char* path);
    int IsExist(const char* path);
    int FileCopy(const char* from, const char* to, bool failIfExists);
    int Rename(const char* from, const char* to);
    int CopyToSD(const char* from, const char* to);
    int getFreeSpace(uint32_t* bytes);
    int getFileInfo(const char* path, XFILE_INFO* info);
    // A folder's entries, one a call, 0 at the end. An entry that cannot be given (its path
    // too long for the platform's, or its information unreadable) is left out and counted:
    // the rest still come, and the end tells it (EnumLeftOut). A listing leaves hidden and
    // system entries and other applications' folders out unless `everyEntry` asks for them:
    // an operation on a folder carries, and an emptiness check counts, all it holds.
    int GetEnumFirst(const char* path, XFILE_INFO* info, bool everyEntry = false);
    int GetEnumNext(const char* path, XFILE_INFO* info);
    // Whether the listing last started left entries out, so far or in all.
    bool EnumLeftOut() const { return leftOut_ != 0; }
    // Whether a listing is held: from its first entry until its end or CloseEnum.
    bool IsEnumerating() const { return listing_ != nullptr; }
    // The listing given up before its end: its folder's reading goes.
    void CloseEnum();
    // The file's last access and modification become `time`, seconds since 1970 (UTC).
    int setFileTime(const char* path, uint32_t time);
    // 1 once what was created, renamed or removed in the folder holding `path` reached storage.
    int SyncFolderOf(const char* path);
    int SetStorageInfo(uint8_t type, const char* first, const char* second);

private:
    uint8_t storageType_ = 0;
    char* storageFirst_ = nullptr;
    char* storageSecond_ = nullptr;
    xbaPlatformDir* listing_ = nullptr;
    uint32_t leftOut_ = 0;
    bool everyEntry_ = false;
};
