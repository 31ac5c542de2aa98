// A test's text as the byte buffer the music app's calls take.
#pragma once

#include <memory>
#include <string>

#include "kwd/base/byte_buffer.h"

inline std::unique_ptr<Kwd::Base::ByteBuffer> Bytes(const std::string& text)
{
    auto buffer = std::make_unique<Kwd::Base::ByteBuffer>();
    buffer->Construct(reinterpret_cast<const Kwd::byte*>(text.data()), 0, static_cast<int>(text.size()),
                      static_cast<int>(text.size()));
    return buffer;
}
