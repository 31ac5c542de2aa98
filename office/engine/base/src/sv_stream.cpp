#include "ebase/sv_stream.h"

#include <cstring>

uint32_t SvStream::SeekRel(int32_t distance)
{
    const int64_t target = static_cast<int64_t>(Tell()) + distance;
    return Seek(target < 0 ? 0 : static_cast<uint32_t>(target > UINT32_MAX ? UINT32_MAX : target));
}

// `size` little-endian bytes, or 0 when the stream has fewer.
uint32_t SvStream::ReadLittleEndian(uint32_t size)
{
    uint8_t bytes[4] = {};
    if (Read(bytes, size) != size) {
        ShortRead();
        return 0;
    }
    uint32_t value = 0;
    for (uint32_t i = size; i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return value;
}

SvStream& SvStream::operator>>(uint32_t& value)
{
    value = ReadLittleEndian(4);
    return *this;
}

SvStream& SvStream::operator>>(int32_t& value)
{
    value = static_cast<int32_t>(ReadLittleEndian(4));
    return *this;
}

SvStream& SvStream::operator>>(uint16_t& value)
{
    value = static_cast<uint16_t>(ReadLittleEndian(2));
    return *this;
}

SvStream& SvStream::operator>>(int16_t& value)
{
    value = static_cast<int16_t>(ReadLittleEndian(2));
    return *this;
}

SvStream& SvStream::operator>>(uint8_t& value)
{
    value = static_cast<uint8_t>(ReadLittleEndian(1));
    return *this;
}

SvStream& SvStream::operator>>(int8_t& value)
{
    value = static_cast<int8_t>(ReadLittleEndian(1));
    return *this;
}

uint32_t SvMemoryStream::Seek(uint32_t position)
{
    position_ = position < length_ ? position : length_;
    shortRead_ = false;
    return position_;
}

uint32_t SvMemoryStream::Read(void* buffer, uint32_t count)
{
    const uint32_t left = length_ - position_;
    const uint32_t n = count < left ? count : left;
    if (n > 0) {
        std::memcpy(buffer, bytes_ + position_, n);
    }
    position_ += n;
    shortRead_ = n < count;
    return n;
}
