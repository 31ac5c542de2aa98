#include "kwd/base/byte_buffer.h"

#include <algorithm>
#include <cstring>

namespace Kwd::Base {

result ByteBuffer::Construct(int capacity)
{
    if (capacity < 0) {
        return Kwd::E_INVALID_ARG;
    }
    bytes_.assign(static_cast<std::size_t>(capacity), 0);
    position_ = 0;
    limit_ = capacity;
    return E_SUCCESS;
}

result ByteBuffer::Construct(const ByteBuffer& other)
{
    bytes_ = other.bytes_;
    position_ = other.position_;
    limit_ = other.limit_;
    return E_SUCCESS;
}

result ByteBuffer::Construct(const byte* bytes, int index, int length, int capacity)
{
    if (bytes == nullptr || index < 0 || length < 0 || length > capacity) {
        return Kwd::E_INVALID_ARG;
    }
    result r = Construct(capacity);
    if (r == E_SUCCESS) {
        std::memcpy(bytes_.data(), bytes + index, static_cast<std::size_t>(length));
        limit_ = length;
    }
    return r;
}

result ByteBuffer::SetLimit(int limit)
{
    if (limit < 0 || limit > GetCapacity()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    limit_ = limit;
    position_ = std::min(position_, limit_);
    return E_SUCCESS;
}

result ByteBuffer::SetPosition(int position)
{
    if (position < 0 || position > limit_) {
        return Kwd::E_OUT_OF_RANGE;
    }
    position_ = position;
    return E_SUCCESS;
}

void ByteBuffer::Flip()
{
    limit_ = position_;
    position_ = 0;
}

void ByteBuffer::Clear()
{
    position_ = 0;
    limit_ = GetCapacity();
}

result ByteBuffer::GetByte(byte& value)
{
    if (position_ >= limit_) {
        return Kwd::E_OUT_OF_RANGE;
    }
    value = bytes_[static_cast<std::size_t>(position_++)];
    return E_SUCCESS;
}

result ByteBuffer::GetByte(int index, byte& value) const
{
    if (index < 0 || index >= limit_) {
        return Kwd::E_OUT_OF_RANGE;
    }
    value = bytes_[static_cast<std::size_t>(index)];
    return E_SUCCESS;
}

result ByteBuffer::SetByte(byte value)
{
    if (position_ >= limit_) {
        return Kwd::E_OUT_OF_RANGE;
    }
    bytes_[static_cast<std::size_t>(position_++)] = value;
    return E_SUCCESS;
}

result ByteBuffer::SetByte(int index, byte value)
{
    if (index < 0 || index >= limit_) {
        return Kwd::E_OUT_OF_RANGE;
    }
    bytes_[static_cast<std::size_t>(index)] = value;
    return E_SUCCESS;
}

result ByteBuffer::GetArray(byte* array, int index, int length)
{
    if (array == nullptr || index < 0 || length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    if (length > GetRemaining()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    if (length > 0) {  // an empty buffer has no storage to copy from
        std::memcpy(array + index, bytes_.data() + position_, static_cast<std::size_t>(length));
    }
    position_ += length;
    return E_SUCCESS;
}

result ByteBuffer::SetArray(const byte* array, int index, int length)
{
    if (array == nullptr || index < 0 || length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    if (length > GetRemaining()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    if (length > 0) {  // an empty buffer has no storage to copy into
        std::memcpy(bytes_.data() + position_, array + index, static_cast<std::size_t>(length));
    }
    position_ += length;
    return E_SUCCESS;
}

result ByteBuffer::CopyFrom(ByteBuffer& source)
{
    int length = std::min(source.GetRemaining(), GetRemaining());
    std::memcpy(bytes_.data() + position_, source.bytes_.data() + source.position_, static_cast<std::size_t>(length));
    position_ += length;
    source.position_ += length;
    return source.HasRemaining() ? Kwd::E_OUT_OF_RANGE : E_SUCCESS;
}

result ByteBuffer::ExpandCapacity(int capacity)
{
    if (capacity < GetCapacity()) {
        return Kwd::E_INVALID_ARG;
    }
    bool wholeLimit = limit_ == GetCapacity();
    bytes_.resize(static_cast<std::size_t>(capacity), 0);
    if (wholeLimit) {
        limit_ = capacity;
    }
    return E_SUCCESS;
}

bool ByteBuffer::Equals(const Object& other) const
{
    const auto* buffer = dynamic_cast<const ByteBuffer*>(&other);
    return buffer != nullptr && buffer->GetRemaining() == GetRemaining() &&
           std::equal(bytes_.begin() + position_, bytes_.begin() + limit_, buffer->bytes_.begin() + buffer->position_);
}

int ByteBuffer::GetHashCode() const
{
    unsigned hash = 2166136261u;
    for (int i = position_; i < limit_; ++i) {
        hash = (hash ^ bytes_[static_cast<std::size_t>(i)]) * 16777619u;
    }
    return static_cast<int>(hash);
}

}  // namespace Kwd::Base
