#include <cstring>

#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"

YxDynamicBufferOutputStream::YxDynamicBufferOutputStream(uint32_t initialCapacity) { initialize(initialCapacity); }

YxDynamicBufferOutputStream::~YxDynamicBufferOutputStream() { yx_free(buffer_); }

YxResult YxDynamicBufferOutputStream::initialize(uint32_t capacity)
{
    buffer_ = nullptr;
    capacity_ = length_ = 0;
    return reserveBuf(capacity);
}

YxResult YxDynamicBufferOutputStream::reserveBuf(uint32_t count)
{
    if (count > 0xFFFFFFFFu - length_)
        return yx::kOutOfMemory;
    if (capacity_ >= length_ + count)
        return yx::kOk;
    const uint64_t doubled = 2 * uint64_t{capacity_};
    const uint64_t wanted = doubled > length_ + count && doubled <= 0xFFFFFFFFu ? doubled : length_ + count;
    // Reallocation keeps the old block when it fails and may grow a large one in place.
    auto* block = static_cast<unsigned char*>(yx_reallocate(buffer_, static_cast<size_t>(wanted)));
    if (!block)
        return yx::kOutOfMemory;
    buffer_ = block;
    capacity_ = static_cast<uint32_t>(wanted);
    return yx::kOk;
}

YxResult YxDynamicBufferOutputStream::write(const unsigned char* bytes, uint32_t count)
{
    const YxResult result = capacity_ - length_ < count ? reserveBuf(count) : yx::kOk;
    if (yx::failed(result) || count == 0)
        return result;
    std::memcpy(buffer_ + length_, bytes, count);
    length_ += count;
    return yx::kOk;
}

YxResult YxDynamicBufferOutputStream::write(const unsigned char* text)
{
    return write(text, static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text))));
}

YxResult YxDynamicBufferOutputStream::write(YxInputStream* source, uint32_t count, uint32_t* copied)
{
    *copied = 0;
    if (count == 0)
        return yx::kOk;
    const YxResult reserved = reserveBuf(count);
    if (yx::failed(reserved))
        return reserved;
    while (*copied < count) {
        uint32_t n = 0;
        const YxResult result = source->read(buffer_ + length_, count - *copied, &n);
        if (yx::failed(result))
            return result;
        if (n == 0)
            break;
        length_ += n;
        *copied += n;
    }
    return yx::kOk;
}

YxResult YxDynamicBufferOutputStream::writeAll(YxInputStream* source, uint32_t* total)
{
    *total = 0;
    for (;;) {
        const uint32_t n = source->supportsAccurateAvailableBytes() ? source->getAvailableBytes() : 1024;
        uint32_t copied = 0;
        const YxResult result = write(source, n, &copied);
        *total += copied;
        if (yx::failed(result))
            return result;
        if (copied == 0)
            return yx::kOk;
    }
}
