// The little-endian fields and fixed-size text fields of the writers' records.
#include <algorithm>
#include <cstring>

#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "rt/mem_pool.h"

namespace TqUtil {

int32_t getInt(const uint8_t* data, uint32_t pos)
{
    const uint8_t* p = data + pos;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int16_t getShort(const uint8_t* data, uint32_t pos)
{
    const uint8_t* p = data + pos;
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

char16_t getBChar(const uint8_t* data, uint32_t pos) { return static_cast<char16_t>(getShort(data, pos)); }

void setInt(uint8_t* data, uint32_t pos, int32_t value)
{
    const auto word = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        data[pos + i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

void setShort(uint8_t* data, uint32_t pos, int16_t value)
{
    const auto word = static_cast<uint16_t>(value);
    data[pos] = static_cast<uint8_t>(word);
    data[pos + 1] = static_cast<uint8_t>(word >> 8);
}

int setInt(uint8_t* buf, int32_t value)
{
    setInt(buf, 0, value);
    return 4;
}

int setShort(uint8_t* buf, int16_t value)
{
    setShort(buf, 0, value);
    return 2;
}

int BStringToWORD(const BString& s, uint8_t* buf)
{
    if (buf == nullptr) {
        return 0;
    }
    const int units = std::min<int>(static_cast<int>(s.length()), kNameFieldUnits);
    for (int i = 0; i < units; ++i) {
        setShort(buf, static_cast<uint32_t>(2 * i), static_cast<int16_t>(s.at(static_cast<uint32_t>(i)).unicode));
    }
    buf[2 * units] = 0;
    return units > 0 ? 1 : 0;
}

int BYTEtoWORD(uint16_t* out, size_t capacity, const char* in)
{
    if (out == nullptr || capacity == 0 || in == nullptr || *in == '\0') {
        if (out != nullptr && capacity > 0) {
            out[0] = 0;
        }
        return 0;
    }
    size_t written = 0;
    for (const char* at = in; *at != '\0' && written + 1 < capacity; ++at) {
        if (at[0] == '\r' && at[1] == '\n') {
            continue;  // the LF stands for both
        }
        out[written++] = static_cast<uint8_t>(*at);
    }
    out[written] = 0;
    return static_cast<int>(written);
}

namespace {

int WriteLittleEndian(BDataStream* s, uint32_t v, int bytes)
{
    uint8_t field[4];
    for (int i = 0; i < bytes; ++i) {
        field[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    return s != nullptr && s->writeRawBytes(field, bytes) == bytes ? bytes : 0;
}

}  // namespace

int WriteNull(BDataStream* s, int n)
{
    if (s == nullptr || n <= 0) {
        return 0;
    }
    void* zeros = TqTryMalloc(n);
    if (zeros == nullptr) {
        return 0;
    }
    std::memset(zeros, 0, static_cast<size_t>(n));
    const int written = s->writeRawBytes(zeros, n);
    TqFree(zeros);
    return written == n ? n : 0;
}

int WriteByte(BDataStream* s, uint8_t v) { return WriteLittleEndian(s, v, 1); }
int WriteWord(BDataStream* s, uint16_t v) { return WriteLittleEndian(s, v, 2); }
int WriteLong(BDataStream* s, int32_t v) { return WriteLittleEndian(s, static_cast<uint32_t>(v), 4); }

}  // namespace TqUtil
