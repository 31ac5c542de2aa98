// The push engine's binary form of typed values, as a peer sends it: whatever the reader
// takes must write back to bytes it reads again as an equal value, and those bytes must
// write back unchanged. A value that reads but does not come back is a finding (abort), as
// a crash is.
#include <cstdlib>
#include <vector>

#include "harness.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/object.h"
#include "yx/base/streams.h"

namespace {

constexpr size_t kYxValueMaxInput = 1u << 16;

using Bytes = std::vector<unsigned char>;

YxObject Read(const Bytes& bytes, YxResult* result)
{
    YxMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return YxObject::createFromStream(&in, result);
}

// The value's binary form; a value that was read always writes.
Bytes Write(const YxObject& value)
{
    YxDynamicBufferOutputStream out;
    if (yx::failed(value.serializeAll(&out)))
        std::abort();
    return Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

}  // namespace

int FuzzYxValue(const uint8_t* data, size_t size)
{
    if (size > kYxValueMaxInput)
        return 0;
    YxResult result = 0;
    const YxObject first = Read(Bytes(data, data + size), &result);
    if (yx::failed(result))
        return 0;
    const Bytes written = Write(first);
    const YxObject second = Read(written, &result);
    if (yx::failed(result) || !second.equals(first) || Write(second) != written)
        std::abort();
    return 0;
}
