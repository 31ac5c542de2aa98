// An output stream that collects everything written to it in one growing memory block: the
// usual way to serialise a value into memory.
#pragma once

#include "yx/base/streams.h"

// Everything written, in one block that doubles as it grows; the owner reads it at the end.
class YxDynamicBufferOutputStream : public YxOutputStream {
public:
    YxDynamicBufferOutputStream() : YxDynamicBufferOutputStream(16) {}
    explicit YxDynamicBufferOutputStream(uint32_t initialCapacity);
    ~YxDynamicBufferOutputStream() override;
    YxDynamicBufferOutputStream(const YxDynamicBufferOutputStream&) = delete;
    YxDynamicBufferOutputStream& operator=(const YxDynamicBufferOutputStream&) = delete;

    // Empties the stream, forgetting (not freeing) its block, and reserves a new one: the
    // owner who took the block with getBuffer() frees it with yx_free.
    YxResult initialize(uint32_t capacity);
    YxResult reserveBuf(uint32_t count);
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult write(const unsigned char* text);
    YxResult write(YxInputStream* source, uint32_t count, uint32_t* copied);
    YxResult writeAll(YxInputStream* source, uint32_t* total);

    unsigned char* getBuffer() const { return buffer_; }
    uint32_t getLength() const { return length_; }
    uint32_t getCapacity() const { return capacity_; }

private:
    unsigned char* buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
};
