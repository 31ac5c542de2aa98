// An output stream that collects everything written to it in one growing memory block: the
// usual way to serialise a value into memory.
#pragma once

#include <cstring>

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
    // Numbers go straight into the block, not through write: records are mostly numbers.
    using YxOutputStream::writeByte;
    using YxOutputStream::writeInt;
    using YxOutputStream::writeLong;
    using YxOutputStream::writeShort;
    YxResult writeByte(unsigned char value) override { return writeNumber(value); }
    YxResult writeShort(uint16_t value) override { return writeNumber(value); }
    YxResult writeInt(uint32_t value) override { return writeNumber(value); }
    YxResult writeLong(uint64_t value) override { return writeNumber(value); }

    unsigned char* roomInPlace(uint32_t count, YxResult* result) override
    {
        *result = capacity_ - length_ < count ? reserveBuf(count) : yx::kOk;
        return yx::failed(*result) ? nullptr : buffer_ + length_;
    }
    void wroteInPlace(uint32_t count) override { length_ += count; }

    unsigned char* getBuffer() const { return buffer_; }
    uint32_t getLength() const { return length_; }
    uint32_t getCapacity() const { return capacity_; }

private:
    template <typename U>
    YxResult writeNumber(U value)
    {
        if (capacity_ - length_ < sizeof(U)) {
            const YxResult result = reserveBuf(sizeof(U));
            if (yx::failed(result))
                return result;
        }
        unsigned char bytes[sizeof(U)];
        yx::toBigEndian(value, bytes);
        std::memcpy(buffer_ + length_, bytes, sizeof bytes);
        length_ += sizeof(U);
        return yx::kOk;
    }

    unsigned char* buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
};
