#pragma once

#include <string>

#include "kwd/base/byte_buffer.h"

namespace Kwd::Security {

// A buffer's remaining bytes, from its position to its limit.
inline std::string RemainingBytes(const Base::ByteBuffer& buffer)
{
    const char* start = reinterpret_cast<const char*>(buffer.GetPointer()) + buffer.GetPosition();
    return std::string(start, static_cast<std::size_t>(buffer.GetRemaining()));
}

// A new buffer holding `bytes`, positioned at 0 with its limit at their end; null with the
// last result set when it cannot be made.
inline Base::ByteBuffer* NewBufferOf(const unsigned char* bytes, int length)
{
    auto* buffer = new Base::ByteBuffer();
    result r = buffer->Construct(length);
    if (!IsFailed(r) && length > 0) {
        r = buffer->SetArray(bytes, 0, length);
    }
    if (IsFailed(r)) {
        delete buffer;
        SetLastResult(r);
        return nullptr;
    }
    buffer->Flip();
    SetLastResult(E_SUCCESS);
    return buffer;
}

}  // namespace Kwd::Security
