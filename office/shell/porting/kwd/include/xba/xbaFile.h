// One platform file behind a plain interface.
#pragma once

#include "kwd/io/file.h"
#include "xba/xbaObject.h"

class xbaPlaformFile : public Kwd::Io::File, public xbaObject {
public:
    using xbaObject::operator new;
    using xbaObject::operator delete;
};

struct xbaFile : public xbaObject {
    ~xbaFile() override { Close(); }

    // The platform path with a C-style mode; parent folders are not made. 1, or 0.
    int Open(const char* path, const char* mode);
    void Close();
    int Read(void* buffer, int size);
    // size when the platform wrote it all, else 0.
    int Write(const void* data, int size);
    // Origins 0 start, 1 end, 2 current (any other as the current position); 1 when the platform moved.
    int Seek(int offset, int origin);
    int Tell() const;
    // 1 once the written bytes reached storage, else 0.
    int Sync();

    xbaPlaformFile* file = nullptr;
};
