// Double-byte text, code-page conversions and little-endian fields.
#include <cstring>

#include "ebase/tq_text.h"
#include "wordproc/util.h"

int CUtil::BYTEtoWORD(uint16_t* dst, const char* src)
{
    if (src == nullptr || src[0] == 0) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(src);
    int n = 0;
    for (int i = 0; bytes[i] != 0; ++i) {
        if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
            dst[n++] = 10;
            ++i;
        } else if (bytes[i] > 128 && bytes[i + 1] != 0) {
            dst[n++] = static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]);
            ++i;
        } else {
            dst[n++] = bytes[i];
        }
    }
    dst[n] = 0;
    return n;
}

int CUtil::WORDtoBYTE(const uint16_t* src, char* dst)
{
    if (src == nullptr) {
        return 0;
    }
    int n = 0;
    for (; *src != 0; ++src) {
        if (*src >= 256) {
            dst[n++] = static_cast<char>(*src >> 8);
            dst[n++] = static_cast<char>(*src & 0xff);
        } else if (*src == 10) {
            dst[n++] = '\r';
            dst[n++] = '\n';
        } else {
            dst[n++] = *src >= 128 ? ' ' : static_cast<char>(*src);
        }
    }
    dst[n] = 0;
    return n;
}

int CUtil::UniBYTEtoWORD(uint16_t* dst, const char* src, int length)
{
    if (src == nullptr || length <= 0) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(src);
    const int n = length / 2;
    for (int i = 0; i < n; ++i) {
        dst[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    }
    dst[n] = 0;
    return n;
}

int CUtil::mbstowcsz(uint16_t* dst, const char* src, int size, int codePage)
{
    if (src == nullptr) {
        return -1;
    }
    const int length = static_cast<int>(std::strlen(src)) + 1;
    return TqMultiByteToWideChar(codePage, src, length, dst, dst != nullptr ? size : 0) - 1;
}

int CUtil::wcstombsz(char* dst, const uint16_t* src, int size, int codePage)
{
    if (src == nullptr) {
        return -1;
    }
    return TqWideCharToMultiByte(codePage, src, wstrlen(src) + 1, dst, dst != nullptr ? size : 0) - 1;
}

uint8_t* setInt(uint8_t* buffer, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        buffer[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    return buffer;
}

int32_t getInt(const uint8_t* buffer)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | buffer[i];
    }
    return static_cast<int32_t>(v);
}

uint8_t* setShort(uint8_t* buffer, int16_t value)
{
    buffer[0] = static_cast<uint8_t>(static_cast<uint16_t>(value));
    buffer[1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    return buffer;
}

int16_t getShort(const uint8_t* buffer) { return static_cast<int16_t>(buffer[0] | buffer[1] << 8); }

uint8_t* setDouble(uint8_t* buffer, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 8; ++i) {
        buffer[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    return buffer + 8;
}
