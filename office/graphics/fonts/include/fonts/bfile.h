// BFile: a named file handle over the engine's file layer. Names travel to the porting layer
// in its path encoding, UTF-8, so a Hangul name opens the file it names.
#pragma once

#include "ebase/bstring.h"
#include "ebase/tq_file.h"

class BFile {
public:
    BFile() = default;
    // Names the file without opening it.
    BFile(const BString& name, const char* mode);
    BFile(const BFile&) = delete;
    BFile& operator=(const BFile&) = delete;
    ~BFile();

    int Open(const BString& name, const char* mode);
    int Close();
    int Read(void* buffer, int n);
    int readBlock(void* buffer, int n) { return Read(buffer, n); }
    int Write(int n, const void* buffer);
    int writeBlock(const void* buffer, int n) { return Write(n, buffer); }
    // Origin 0 start, 2 end, anything else the current position.
    int Seek(int origin, int offset);
    int SeekToBegin() { return Seek(0, 0); }
    int SeekToEnd() { return Seek(2, 0); }
    int GetLength();
    int GetPosition();
    // 1 once the bytes written are on the storage, 0 when they could not be put there.
    int Sync();
    static int Rename(const BString& from, const BString& to);
    // 1 when the file layer removed it, else 0.
    static int Remove(const BString& name);
    const BString& getName() const { return name; }
    bool isOpen() const { return handle != nullptr; }

private:
    TqFILE* handle = nullptr;
    BString name;
};

// The name in the porting layer's path encoding; false when it does not fit `size`.
bool BFilePathOf(const BString& name, char* out, int size);
