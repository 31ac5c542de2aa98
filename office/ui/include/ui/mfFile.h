// A file of the window framework over the platform's file object (class id 4113): open modes
// by flag, byte reads and writes, seeks and the size.
#pragma once

#include <cstdint>

#include "common/component.h"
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
    static int IsExist(const char* path);
    static int MakeDir(const char* path);
    static int Delete(const char* path);

private:
    class efIFileObject* File() const;
    tqSmartPTR file_;
    tqcCString path_;
};
