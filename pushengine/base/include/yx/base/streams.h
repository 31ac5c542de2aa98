// The engine's byte streams. Every multi-byte integer is big-endian. A read that finds the
// stream ended answers "End of stream" (informational); only the exact reads (readAll,
// skipAll, the integer reads) turn an early end into "Not enough data".
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "yx/base/result.h"

namespace yx {

// The unsigned integer of a width, and the same bytes in the other order.
template <std::size_t Bytes>
using UnsignedOf =
    std::conditional_t<Bytes == 1, uint8_t,
                       std::conditional_t<Bytes == 2, uint16_t, std::conditional_t<Bytes == 4, uint32_t, uint64_t>>>;

template <typename Bits>
Bits swapped(Bits v)
{
    if constexpr (sizeof(Bits) == 1)
        return v;
    else if constexpr (sizeof(Bits) == 2)
        return __builtin_bswap16(v);
    else if constexpr (sizeof(Bits) == 4)
        return __builtin_bswap32(v);
    else
        return __builtin_bswap64(v);
}

// Big-endian bits from or to the machine's order: one load or store and a swap, where a byte
// at a time was a loop the compiler kept.
template <typename Bits>
Bits bigEndianBits(Bits v)
{
    if constexpr (std::endian::native == std::endian::little)
        return swapped(v);
    else
        return v;
}

// An integer of U's width from its big-endian bytes, as every stream and record holds it.
template <typename U>
U fromBigEndian(const unsigned char (&bytes)[sizeof(U)])
{
    static_assert(sizeof(U) == 1 || sizeof(U) == 2 || sizeof(U) == 4 || sizeof(U) == 8);
    UnsignedOf<sizeof(U)> v;
    std::memcpy(&v, bytes, sizeof v);
    return static_cast<U>(bigEndianBits(v));
}

// U's big-endian bytes, as every stream and record holds them.
template <typename U>
void toBigEndian(U value, unsigned char (&bytes)[sizeof(U)])
{
    static_assert(sizeof(U) == 1 || sizeof(U) == 2 || sizeof(U) == 4 || sizeof(U) == 8);
    const auto v = bigEndianBits(static_cast<UnsignedOf<sizeof(U)>>(value));
    std::memcpy(bytes, &v, sizeof v);
}

}  // namespace yx

class YxInputStream {
public:
    virtual ~YxInputStream() = default;

    virtual YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) = 0;
    virtual YxResult readAll(unsigned char* buffer, uint32_t count);
    virtual YxResult read(signed char* buffer, uint32_t count, uint32_t* got);
    virtual YxResult readAll(signed char* buffer, uint32_t count);
    virtual YxResult readByte(signed char* value);
    virtual YxResult readByte(unsigned char* value);
    virtual YxResult readShort(int16_t* value);
    virtual YxResult readShort(uint16_t* value);
    virtual YxResult readInt(int32_t* value);
    virtual YxResult readInt(uint32_t* value);
    virtual YxResult readLong(int64_t* value);
    virtual YxResult readLong(uint64_t* value);
    virtual YxResult readBool(bool* value);
    virtual YxResult skip(uint32_t count, uint32_t* skipped) = 0;
    virtual YxResult skipAll(uint32_t count);
    virtual uint32_t getAvailableBytes() = 0;
    virtual bool supportsAccurateAvailableBytes() = 0;
    virtual bool mark(int32_t readLimit) { return false; }
    virtual bool resetToMark() { return false; }
    virtual bool supportsMark() { return false; }
    // Forgets the mark without going back, so what was read since it is consumed.
    virtual void releaseMark() {}

    // The value read, or 0 (false) when the read failed.
    unsigned char readByte();
    int16_t readShort();
    int32_t readInt();
    int64_t readLong();
    bool readBool();
};

class YxOutputStream {
public:
    virtual ~YxOutputStream() = default;

    virtual YxResult write(const unsigned char* bytes, uint32_t count) = 0;
    virtual YxResult write(const signed char* bytes, uint32_t count);
    virtual YxResult writeByte(signed char value);
    virtual YxResult writeByte(unsigned char value);
    virtual YxResult writeShort(int16_t value);
    virtual YxResult writeShort(uint16_t value);
    virtual YxResult writeInt(int32_t value);
    virtual YxResult writeInt(uint32_t value);
    virtual YxResult writeLong(int64_t value);
    virtual YxResult writeLong(uint64_t value);
    virtual YxResult writeBool(bool value);
    virtual YxResult writeString(const char* text);
    virtual YxResult writeString(const char16_t* text);  // each unit least significant byte first
    virtual YxResult flush() { return yx::kOk; }
    virtual YxResult finish() { return yx::kOk; }
    // Room for up to `count` bytes that the caller writes in place and then counts with
    // wroteInPlace: a stream that keeps its bytes in a block of its own gives it, so that a
    // value encoded straight into it is not copied again; others give null and the caller
    // writes through write(). Null with a failed *result when the room cannot be made.
    virtual unsigned char* roomInPlace(uint32_t count, YxResult* result)
    {
        *result = yx::kOk;
        return nullptr;
    }
    // Counts `count` bytes (at most the room asked for) written at the last roomInPlace.
    virtual void wroteInPlace(uint32_t count) {}
};

// Reads a caller's bytes; owns nothing.
class YxMemoryBufferInputStream : public YxInputStream {
public:
    YxMemoryBufferInputStream(const unsigned char* data, uint32_t length) : data_(data), length_(length) {}
    YxMemoryBufferInputStream(const signed char* data, uint32_t length)
        : YxMemoryBufferInputStream(reinterpret_cast<const unsigned char*>(data), length)
    {}
    using YxInputStream::read;
    using YxInputStream::readBool;
    using YxInputStream::readByte;
    using YxInputStream::readInt;
    using YxInputStream::readLong;
    using YxInputStream::readShort;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override { return length_ - position_; }
    bool supportsAccurateAvailableBytes() override { return true; }
    bool mark(int32_t) override;
    bool resetToMark() override;
    bool supportsMark() override { return true; }
    uint32_t getPosition() const { return position_; }
    // The unread bytes in place, for readers that parse memory directly.
    const unsigned char* remainingData() const { return data_ + position_; }

private:
    uint32_t take(uint32_t count, uint32_t* moved);

    const unsigned char* data_;
    uint32_t length_;
    uint32_t position_ = 0;
    uint32_t markPosition_ = 0;
};

// Writes into a caller's buffer of fixed capacity; a write that does not fit writes nothing.
class YxMemoryBufferOutputStream : public YxOutputStream {
public:
    YxMemoryBufferOutputStream(unsigned char* buffer, uint32_t capacity) : buffer_(buffer), capacity_(capacity) {}
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    uint32_t getPosition() const { return position_; }

private:
    unsigned char* buffer_;
    uint32_t capacity_;
    uint32_t position_ = 0;
};

// Collects writes and passes them on in blocks of its size. What is still buffered when it
// is destroyed is dropped: its owner flushes or finishes it.
class YxBufferedOutputStream : public YxOutputStream {
public:
    YxBufferedOutputStream(YxOutputStream* target, uint32_t size);
    ~YxBufferedOutputStream() override;
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult flushBuffers();
    YxResult flush() override;
    YxResult finish() override;
    void reset() { buffered_ = 0; }

private:
    YxOutputStream* target_;
    unsigned char* buffer_;
    uint32_t size_;
    uint32_t buffered_ = 0;
};

class YxBufferedInputStream : public YxInputStream {
public:
    YxBufferedInputStream(YxInputStream* source, bool ownsSource, int32_t bufferSize);
    ~YxBufferedInputStream() override;
    using YxInputStream::read;
    using YxInputStream::readBool;
    using YxInputStream::readByte;
    using YxInputStream::readInt;
    using YxInputStream::readLong;
    using YxInputStream::readShort;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override;
    bool supportsAccurateAvailableBytes() override { return true; }
    bool mark(int32_t readLimit) override { return source_->mark(readLimit); }
    bool resetToMark() override;
    bool supportsMark() override { return source_->supportsMark(); }
    void releaseMark() override { source_->releaseMark(); }
    virtual uint64_t getNumberOfProcessedBytes() { return processed_; }

private:
    YxInputStream* source_;
    unsigned char* buffer_;
    uint32_t position_ = 0;
    uint32_t buffered_ = 0;
    uint32_t size_;
    uint64_t processed_ = 0;
    bool ownsSource_;
};

// Lets at most limit bytes of its source be read.
class YxLimitingInputStream : public YxInputStream {
public:
    YxLimitingInputStream(YxInputStream* source, uint32_t limit);
    using YxInputStream::read;
    using YxInputStream::readAll;
    using YxInputStream::readBool;
    using YxInputStream::readByte;
    using YxInputStream::readInt;
    using YxInputStream::readLong;
    using YxInputStream::readShort;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult readAll(unsigned char* buffer, uint32_t count) override;
    YxResult readByte(unsigned char* value) override;
    YxResult readByte(signed char* value) override;
    YxResult readShort(int16_t* value) override;
    YxResult readShort(uint16_t* value) override;
    YxResult readInt(int32_t* value) override;
    YxResult readInt(uint32_t* value) override;
    YxResult readBool(bool* value) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    YxResult skipAll(uint32_t count) override;
    uint32_t getAvailableBytes() override;
    bool supportsAccurateAvailableBytes() override { return source_->supportsAccurateAvailableBytes(); }
    bool mark(int32_t readLimit) override;
    bool resetToMark() override;
    bool supportsMark() override { return sourceSupportsMark_; }
    void releaseMark() override;
    uint32_t getBytesRead() const { return bytesRead_; }
    YxResult skipToLimit();

private:
    uint32_t remaining() const { return limit_ - bytesRead_; }
    // Takes size bytes of the budget, or answers "Not enough data" leaving the source alone.
    bool take(uint32_t size);

    YxInputStream* source_;
    uint32_t limit_;
    uint32_t bytesRead_ = 0;
    uint32_t markPosition_ = 0;
    bool markSet_ = false;
    bool sourceSupportsMark_;
};
