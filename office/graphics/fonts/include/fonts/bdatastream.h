// BDataStream: a byte stream over a BFile or an in-memory BBuffer, with block copies
// between streams. The stream owns its buffer, and its file only when it opened it.
#pragma once

#include <cstdint>

#include "fonts/bbuffer.h"
#include "fonts/bfile.h"

class BDataStream {
public:
    BDataStream();
    explicit BDataStream(BFile* file);
    BDataStream(const BArray<char>& name, const char* mode);
    BDataStream(const BDataStream&) = delete;
    BDataStream& operator=(const BDataStream&) = delete;
    ~BDataStream();

    void setFile(BFile* file);
    int seek(int position);
    int size();
    int getch();
    int putch(int c);
    int writeRawBytes(const void* bytes, int n);
    BDataStream& readRawBytes(void* buffer, int n);
    // A heap block of n bytes, n halved after each refusal; n is the size obtained.
    char* getValidBuffer(int& n);
    char* getValidBuffer(unsigned int& n);
    int copyBlock(BFile* source, int n);
    int copyRawBytes(BFile* source, int n);
    int copyRawBytes(BBuffer* source, int n);
    int copyRawBytes(BDataStream* source, int n);

    BFile* device() const { return file; }
    BBuffer* memory() const { return buffer; }
    bool isBufferStream() const { return isBuffer != 0; }

private:
    void DropDevice();

    BFile* file = nullptr;
    BBuffer* buffer = nullptr;
    uint8_t ownsFile = 0;
    uint8_t isBuffer = 0;
};
