#include "ui/dvResStream.h"

#include <algorithm>
#include <cstring>

bool dvResStream::Open(const char* file)
{
    ok_ = false;
    position_ = bufferStart_ = bufferLength_ = 0;
    if (file_.Open(file, kMfFileRead | kMfFileBinary) == 0) {
        return false;
    }
    const int size = file_.GetFileSize();
    if (size <= 0) {
        file_.Close();
        return false;
    }
    size_ = static_cast<uint32_t>(size);
    ok_ = true;
    return true;
}

bool dvResStream::Seek(uint32_t offset)
{
    if (!ok_ || offset > size_) {
        ok_ = false;
        return false;
    }
    position_ = offset;
    return true;
}

bool dvResStream::Fill()
{
    bufferStart_ = position_;
    bufferLength_ = 0;
    if (file_.Seek(static_cast<int>(position_), kMfSeekStart) == 0) {
        return false;
    }
    const uint32_t want = std::min<uint32_t>(sizeof buffer_, size_ - position_);
    const int got = file_.Read(buffer_, static_cast<int>(want));
    if (got <= 0) {
        return false;
    }
    bufferLength_ = static_cast<uint32_t>(got);
    return true;
}

bool dvResStream::Bytes(void* out, uint32_t count)
{
    if (!Holds(count)) {
        ok_ = false;
        return false;
    }
    auto* to = static_cast<uint8_t*>(out);
    while (count > 0) {
        if (position_ < bufferStart_ || position_ >= bufferStart_ + bufferLength_) {
            if (!Fill()) {
                ok_ = false;
                return false;
            }
        }
        const uint32_t at = position_ - bufferStart_;
        const uint32_t take = std::min(count, bufferLength_ - at);
        std::memcpy(to, buffer_ + at, take);
        to += take;
        position_ += take;
        count -= take;
    }
    return true;
}

bool dvResStream::U8(uint8_t& value) { return Bytes(&value, 1); }

bool dvResStream::U16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!Bytes(bytes, 2)) {
        return false;
    }
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool dvResStream::U32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!Bytes(bytes, 4)) {
        return false;
    }
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}
