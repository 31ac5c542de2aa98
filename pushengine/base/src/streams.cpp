#include <cstring>

#include "yx/base/allocator.h"
#include "yx/base/streams.h"

namespace {

template <typename U>
YxResult readBigEndian(YxInputStream& stream, U* value)
{
    unsigned char bytes[sizeof(U)];
    const YxResult result = stream.readAll(bytes, sizeof bytes);
    if (yx::failed(result))
        return result;
    *value = yx::fromBigEndian<U>(bytes);
    return yx::kOk;
}

template <typename U>
YxResult writeBigEndian(YxOutputStream& stream, U value)
{
    unsigned char bytes[sizeof(U)];
    yx::toBigEndian(value, bytes);
    return stream.write(bytes, sizeof bytes);
}

// Loops a partial operation until count bytes are done; an early end is "Not enough data".
template <typename Step>
YxResult exactly(uint32_t count, Step step)
{
    for (uint32_t done = 0; done < count;) {
        uint32_t n = 0;
        const YxResult result = step(done, count - done, &n);
        if (yx::failed(result))
            return result;
        if (result == yx::kEndOfStream || n == 0)
            return yx::kNotEnoughData;
        done += n;
    }
    return yx::kOk;
}

}  // namespace

// ---- YxInputStream ----

YxResult YxInputStream::readAll(unsigned char* buffer, uint32_t count)
{
    return exactly(count, [&](uint32_t done, uint32_t rest, uint32_t* n) { return read(buffer + done, rest, n); });
}
YxResult YxInputStream::read(signed char* buffer, uint32_t count, uint32_t* got)
{
    return read(reinterpret_cast<unsigned char*>(buffer), count, got);
}
YxResult YxInputStream::readAll(signed char* buffer, uint32_t count)
{
    return exactly(count, [&](uint32_t done, uint32_t rest, uint32_t* n) { return read(buffer + done, rest, n); });
}
YxResult YxInputStream::readByte(signed char* value) { return readAll(value, 1); }
YxResult YxInputStream::readByte(unsigned char* value) { return readAll(value, 1); }
YxResult YxInputStream::readShort(int16_t* value)
{
    uint16_t v;
    const YxResult result = readShort(&v);
    if (yx::succeeded(result))
        *value = static_cast<int16_t>(v);
    return result;
}
YxResult YxInputStream::readShort(uint16_t* value) { return readBigEndian(*this, value); }
YxResult YxInputStream::readInt(int32_t* value)
{
    uint32_t v;
    const YxResult result = readInt(&v);
    if (yx::succeeded(result))
        *value = static_cast<int32_t>(v);
    return result;
}
YxResult YxInputStream::readInt(uint32_t* value) { return readBigEndian(*this, value); }
YxResult YxInputStream::readLong(int64_t* value)
{
    uint64_t v;
    const YxResult result = readLong(&v);
    if (yx::succeeded(result))
        *value = static_cast<int64_t>(v);
    return result;
}
YxResult YxInputStream::readLong(uint64_t* value) { return readBigEndian(*this, value); }
YxResult YxInputStream::readBool(bool* value)
{
    unsigned char b;
    const YxResult result = readByte(&b);
    if (yx::succeeded(result))
        *value = b != 0;
    return result;
}
YxResult YxInputStream::skipAll(uint32_t count)
{
    return exactly(count, [&](uint32_t, uint32_t rest, uint32_t* n) { return skip(rest, n); });
}

unsigned char YxInputStream::readByte()
{
    unsigned char v = 0;
    return yx::succeeded(readByte(&v)) ? v : 0;
}
int16_t YxInputStream::readShort()
{
    int16_t v = 0;
    return yx::succeeded(readShort(&v)) ? v : 0;
}
int32_t YxInputStream::readInt()
{
    int32_t v = 0;
    return yx::succeeded(readInt(&v)) ? v : 0;
}
int64_t YxInputStream::readLong()
{
    int64_t v = 0;
    return yx::succeeded(readLong(&v)) ? v : 0;
}
bool YxInputStream::readBool()
{
    bool v = false;
    return yx::succeeded(readBool(&v)) && v;
}

// ---- YxOutputStream ----

YxResult YxOutputStream::write(const signed char* bytes, uint32_t count)
{
    return write(reinterpret_cast<const unsigned char*>(bytes), count);
}
YxResult YxOutputStream::writeByte(signed char value) { return writeByte(static_cast<unsigned char>(value)); }
YxResult YxOutputStream::writeByte(unsigned char value) { return write(&value, 1); }
YxResult YxOutputStream::writeShort(int16_t value) { return writeShort(static_cast<uint16_t>(value)); }
YxResult YxOutputStream::writeShort(uint16_t value) { return writeBigEndian(*this, value); }
YxResult YxOutputStream::writeInt(int32_t value) { return writeInt(static_cast<uint32_t>(value)); }
YxResult YxOutputStream::writeInt(uint32_t value) { return writeBigEndian(*this, value); }
YxResult YxOutputStream::writeLong(int64_t value) { return writeLong(static_cast<uint64_t>(value)); }
YxResult YxOutputStream::writeLong(uint64_t value) { return writeBigEndian(*this, value); }
YxResult YxOutputStream::writeBool(bool value) { return writeByte(static_cast<unsigned char>(value ? 1 : 0)); }
YxResult YxOutputStream::writeString(const char* text)
{
    return write(reinterpret_cast<const unsigned char*>(text), static_cast<uint32_t>(std::strlen(text)));
}
YxResult YxOutputStream::writeString(const char16_t* text)
{
    uint32_t units = 0;
    while (text[units])
        ++units;
    unsigned char* bytes = yx::allocateArray<unsigned char>(2 * size_t{units});
    if (!bytes)
        return yx::kOutOfMemory;
    for (uint32_t i = 0; i < units; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(text[i]);
        bytes[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    const YxResult result = write(bytes, 2 * units);
    yx_free(bytes);
    return result;
}

// ---- memory streams ----

uint32_t YxMemoryBufferInputStream::take(uint32_t count, uint32_t* moved)
{
    const uint32_t n = count < length_ - position_ ? count : length_ - position_;
    position_ += n;
    if (moved)
        *moved = n;
    return n;
}

YxResult YxMemoryBufferInputStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    const uint32_t from = position_;
    const uint32_t n = take(count, got);
    if (n)
        std::memcpy(buffer, data_ + from, n);
    return n == 0 && count > 0 ? yx::kEndOfStream : yx::kOk;
}

YxResult YxMemoryBufferInputStream::skip(uint32_t count, uint32_t* skipped)
{
    return take(count, skipped) == 0 && count > 0 ? yx::kEndOfStream : yx::kOk;
}

bool YxMemoryBufferInputStream::mark(int32_t)
{
    markPosition_ = position_;
    return true;
}

bool YxMemoryBufferInputStream::resetToMark()
{
    position_ = markPosition_;
    return true;
}

YxResult YxMemoryBufferOutputStream::write(const unsigned char* bytes, uint32_t count)
{
    if (count == 0)
        return yx::kOk;
    if (capacity_ - position_ < count)
        return yx::kBufferFull;
    std::memcpy(buffer_ + position_, bytes, count);
    position_ += count;
    return yx::kOk;
}

// ---- buffered output ----

YxBufferedOutputStream::YxBufferedOutputStream(YxOutputStream* target, uint32_t size)
    : target_(target), buffer_(yx::allocateArray<unsigned char>(size)), size_(size)
{}

YxBufferedOutputStream::~YxBufferedOutputStream() { yx_free(buffer_); }

YxResult YxBufferedOutputStream::write(const unsigned char* bytes, uint32_t count)
{
    if (!buffer_ || size_ == 0)
        return yx::kOutOfMemory;
    while (count > 0) {
        const uint32_t n = count < size_ - buffered_ ? count : size_ - buffered_;
        std::memcpy(buffer_ + buffered_, bytes, n);
        buffered_ += n;
        bytes += n;
        count -= n;
        if (buffered_ == size_) {
            const YxResult result = flushBuffers();
            if (yx::failed(result))
                return result;
        }
    }
    return yx::kOk;
}

YxResult YxBufferedOutputStream::flushBuffers()
{
    if (buffered_ == 0)
        return yx::kNothingToDo;
    const YxResult result = target_->write(buffer_, buffered_);
    if (yx::succeeded(result))
        buffered_ = 0;
    return result;
}

YxResult YxBufferedOutputStream::flush()
{
    const YxResult result = flushBuffers();
    return yx::failed(result) ? result : target_->flush();
}

YxResult YxBufferedOutputStream::finish()
{
    const YxResult result = flushBuffers();
    return yx::failed(result) ? result : target_->finish();
}

// ---- buffered input ----

YxBufferedInputStream::YxBufferedInputStream(YxInputStream* source, bool ownsSource, int32_t bufferSize)
    : source_(source),
      buffer_(bufferSize > 0 ? yx::allocateArray<unsigned char>(static_cast<uint32_t>(bufferSize)) : nullptr),
      size_(buffer_ ? static_cast<uint32_t>(bufferSize) : 0),
      ownsSource_(ownsSource)
{}

YxBufferedInputStream::~YxBufferedInputStream()
{
    yx_free(buffer_);
    if (ownsSource_)
        delete source_;
}

YxResult YxBufferedInputStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    uint32_t delivered = 0;
    YxResult result = yx::kOk;
    if (buffered_ > 0 && buffered_ < count) {
        std::memcpy(buffer, buffer_ + position_, buffered_);
        delivered = buffered_;
        count -= buffered_;
        position_ = buffered_ = 0;
    }
    if (count > size_) {
        uint32_t n = 0;
        result = source_->read(buffer + delivered, count, &n);
        delivered += n;
        if (result == yx::kEndOfStream && delivered > 0)
            result = yx::kOk;
    } else if (count > 0) {
        if (buffered_ == 0) {
            uint32_t n = 0;
            const YxResult filled = source_->read(buffer_, size_, &n);
            if (yx::failed(filled))
                return filled;
            position_ = 0;
            buffered_ = n;
        }
        const uint32_t n = count < buffered_ ? count : buffered_;
        std::memcpy(buffer + delivered, buffer_ + position_, n);
        position_ += n;
        buffered_ -= n;
        delivered += n;
        result = delivered == 0 ? yx::kEndOfStream : yx::kOk;
    }
    processed_ += delivered;
    if (got)
        *got = delivered;
    return result;
}

YxResult YxBufferedInputStream::skip(uint32_t count, uint32_t* skipped)
{
    uint32_t n = 0;
    YxResult result = yx::kOk;
    if (count > buffered_) {
        const uint32_t dropped = buffered_;
        position_ = buffered_ = 0;
        result = source_->skip(count - dropped, &n);
        n += dropped;
    } else {
        position_ += count;
        buffered_ -= count;
        n = count;
    }
    processed_ += n;
    if (skipped)
        *skipped = n;
    return result;
}

uint32_t YxBufferedInputStream::getAvailableBytes() { return buffered_ + source_->getAvailableBytes(); }

bool YxBufferedInputStream::resetToMark()
{
    if (!source_->resetToMark())
        return false;
    position_ = buffered_ = 0;
    return true;
}

// ---- limiting input ----

YxLimitingInputStream::YxLimitingInputStream(YxInputStream* source, uint32_t limit)
    : source_(source), limit_(limit), sourceSupportsMark_(source->supportsMark())
{}

bool YxLimitingInputStream::take(uint32_t size)
{
    if (remaining() < size)
        return false;
    bytesRead_ += size;
    return true;
}

YxResult YxLimitingInputStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    if (got)
        *got = 0;
    if (remaining() == 0)
        return yx::kEndOfStream;
    uint32_t n = 0;
    const YxResult result = source_->read(buffer, count < remaining() ? count : remaining(), &n);
    bytesRead_ += n;
    if (got)
        *got = n;
    return result;
}

YxResult YxLimitingInputStream::skip(uint32_t count, uint32_t* skipped)
{
    if (skipped)
        *skipped = 0;
    if (remaining() == 0)
        return yx::kEndOfStream;
    uint32_t n = 0;
    const YxResult result = source_->skip(count < remaining() ? count : remaining(), &n);
    bytesRead_ += n;
    if (skipped)
        *skipped = n;
    return result;
}

YxResult YxLimitingInputStream::readAll(unsigned char* buffer, uint32_t count)
{
    return take(count) ? source_->readAll(buffer, count) : yx::kNotEnoughData;
}
YxResult YxLimitingInputStream::skipAll(uint32_t count)
{
    return take(count) ? source_->skipAll(count) : yx::kNotEnoughData;
}
YxResult YxLimitingInputStream::readByte(unsigned char* value)
{
    return take(1) ? source_->readByte(value) : yx::kNotEnoughData;
}
YxResult YxLimitingInputStream::readByte(signed char* value)
{
    return take(1) ? source_->readByte(value) : yx::kNotEnoughData;
}
YxResult YxLimitingInputStream::readShort(int16_t* value)
{
    return take(2) ? source_->readShort(value) : yx::kNotEnoughData;
}
YxResult YxLimitingInputStream::readShort(uint16_t* value)
{
    return take(2) ? source_->readShort(value) : yx::kNotEnoughData;
}
YxResult YxLimitingInputStream::readInt(int32_t* value)
{
    return take(4) ? source_->readInt(value) : yx::kNotEnoughData;
}
YxResult YxLimitingInputStream::readInt(uint32_t* value)
{
    return take(4) ? source_->readInt(value) : yx::kNotEnoughData;
}
YxResult YxLimitingInputStream::readBool(bool* value)
{
    return take(1) ? source_->readBool(value) : yx::kNotEnoughData;
}

uint32_t YxLimitingInputStream::getAvailableBytes()
{
    const uint32_t available = source_->getAvailableBytes();
    return available < remaining() ? available : remaining();
}

bool YxLimitingInputStream::mark(int32_t readLimit)
{
    if (!sourceSupportsMark_)
        return false;
    markPosition_ = bytesRead_;
    markSet_ = source_->mark(readLimit);
    return markSet_;
}

void YxLimitingInputStream::releaseMark()
{
    if (!markSet_)
        return;
    markSet_ = false;
    source_->releaseMark();
}

bool YxLimitingInputStream::resetToMark()
{
    if (!sourceSupportsMark_ || !markSet_)
        return false;
    markSet_ = false;
    if (!source_->resetToMark())
        return false;
    bytesRead_ = markPosition_;
    return true;
}

YxResult YxLimitingInputStream::skipToLimit()
{
    const YxResult result = source_->skipAll(remaining());
    if (yx::succeeded(result))
        bytesRead_ = limit_;
    return result;
}
