// BBuffer: a growable in-memory byte device with a read/write position, the memory side of
// BDataStream. The bytes sit in an engine byte array, shared with the array it was given
// until either side writes.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

using BCharArray = BArray<char>;

class BBuffer {
public:
    // Flag words: the low byte is the open mode, bits 12 to 15 the state.
    static constexpr uint32_t kModeAppend = 4;
    static constexpr uint32_t kModeTruncate = 8;
    static constexpr uint32_t kStateOpen = 0x1000;
    static constexpr uint32_t kClosedFlags = 0x100;

    BBuffer();
    explicit BBuffer(const BCharArray& data);
    BBuffer(const BBuffer&) = delete;
    BBuffer& operator=(const BBuffer&) = delete;
    ~BBuffer() = default;

    int setBuffer(const BCharArray& data);
    void setMode(uint32_t mode);
    void setState(uint32_t state);
    int open(uint32_t mode);
    void close();
    void flush() {}
    int at(int32_t index);
    int readBlock(char* dst, uint32_t count);
    int writeBlock(const char* src, uint32_t count);
    int readLine(char* dst, uint32_t max);
    int getch();
    int putch(int c);
    int ungetch(int c);

    bool isOpen() const { return (flags & 0xF000) == kStateOpen; }
    int32_t size() const { return static_cast<int32_t>(bytes.size()); }
    int32_t position() const { return pos; }
    uint32_t capacity() const { return reserved; }
    uint32_t increment() const { return growBy; }
    uint32_t flagWord() const { return flags; }
    const BCharArray& buffer() const { return bytes; }

private:
    void Adopt(const BCharArray& data);
    // The array holds at least n bytes, privately; false (nothing changed) when memory fails.
    bool Reserve(uint32_t n);

    BCharArray bytes;
    uint32_t flags = kClosedFlags;
    int32_t pos = 0;
    uint32_t reserved = 0;
    uint32_t growBy = 16;
};
