// A file of the window framework over the platform's file object (class id 4113): open modes
// by flag, byte reads and writes, seeks and the size.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/pl_file.h"
#include "common/tqcCString.h"

// Open flags: the first present in the order 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 picks the mode.
enum EMF_FILE_OPEN : int {
    kMfFileRead = 0x01,
    kMfFileWrite = 0x02,
    kMfFileAppend = 0x04,
    kMfFileReadWrite = 0x08,
    kMfFileCreateReadWrite = 0x10,
    kMfFileAppendRead = 0x20,
    kMfFileBinary = 0x1000,
};

// Seek origins.
enum EMF_FILE_SEEK : int { kMfSeekStart = 1, kMfSeekCurrent = 2, kMfSeekEnd = 3 };

class mfFile : public common_IHeapOpInline {
public:
    mfFile() = default;
    virtual ~mfFile();
    mfFile(const mfFile&) = delete;
    mfFile& operator=(const mfFile&) = delete;

    // 1 on success, 0 on failure.
    virtual int Open(const char* path, int flags);
    virtual void Close();

    // Bytes read; -1 on a platform failure, 0 with no file open.
    int Read(void* buffer, int count);
    // Bytes written; -1 on failure or with no file open.
    int Write(const void* data, int count);
    // 1 on success, 0 on failure or a bad origin.
    int Seek(int offset, int origin);
    int Tell(int* position);
    int Tell();
    // The length of the open file (the position is put back at its start); 0 when a step fails.
    int GetFileSize();

    // The mode the flags pick ("rb" for 0x1001); null when no flag picks one.
    static const char* ModeOf(int flags, char (&mode)[4]);
    // Position at the size word, which nothing sets: true only past a size never learnt.
    int IsEOF();

    static int IsExist(const char* path);
    // Every folder on the way, then the path; paths of 511 bytes at most.
    static int MakeDir(const char* path);
    static int RemoveDir(const char* path);
    static int Delete(const char* path);
    static int DelTree(const char* path) { return Delete(path); }
    static int Rename(const char* from, const char* to);
    static int GetDirFreeSpace(const char*) { return 0x1000000; }
    // The folder's entries one by one; 1 while one was delivered.
    static int GetFirstEnum(const char* folder, PAL_FILE_INFO* info);
    static int GetNextEnum(const char* folder, PAL_FILE_INFO* info);
    // The next entry that is (not) a folder, its name copied to *name; the first call starts
    // the walk and, when the folder yields nothing, sets *name to null. The buffer holds any
    // entry name the platform gives (PAL_FILE_INFO::name).
    static int FindFirstFile(const char* folder, char** name);
    static int FindNextFile(const char* folder, char** name);
    static int FindFirstDir(const char* folder, char** name);
    static int FindNextDir(const char* folder, char** name);

private:
    static int FindEntry(const char* folder, char** name, bool first, bool folders);
    class efIFileObject* File() const;
    tqSmartPTR file_;
    int size_ = -1;
    tqcCString path_;
};
