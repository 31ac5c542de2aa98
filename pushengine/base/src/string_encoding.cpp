#include <new>

#include "yx/base/string_encoding.h"

namespace {

size_t byteCount(const char* data, int32_t count)
{
    if (count >= 0)
        return static_cast<size_t>(count);
    size_t n = 0;
    while (data[n])
        ++n;
    return n;
}

bool isHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
unsigned hexValue(unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The unit a "\uXXXX" escape at p spells, when all six bytes lie within the rest.
bool readEscape(const unsigned char* p, size_t rest, char16_t* unit)
{
    if (rest < 6 || p[0] != '\\' || p[1] != 'u')
        return false;
    unsigned v = 0;
    for (int k = 2; k < 6; ++k) {
        if (!isHexDigit(p[k]))
            return false;
        v = v << 4 | hexValue(p[k]);
    }
    *unit = static_cast<char16_t>(v);
    return true;
}

// clang-format off
constexpr struct { unsigned char byte; char16_t unit; } kPalmTable[] = {
    {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021},
    {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x2662}, {0x8E, 0x2663},
    {0x8F, 0x2661}, {0x90, 0x2660}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
    {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153},
    {0x9F, 0x0178},
};
// clang-format on

template <typename ToNative>
char* latinEncode(const char16_t* text, int32_t count, int32_t* outLength, ToNative toNative)
{
    if (!text)
        return nullptr;
    const size_t units = yx::unitCount(text, count);
    char* out = new (std::nothrow) char[units + 1];
    if (!out)
        return nullptr;
    for (size_t i = 0; i < units; ++i)
        out[i] = static_cast<char>(toNative(text[i]));
    out[units] = 0;
    if (outLength)
        *outLength = static_cast<int32_t>(units);
    return out;
}

template <typename FromNative>
char16_t* latinDecode(const char* data, int32_t count, int32_t* outLength, int32_t* consumed, FromNative fromNative)
{
    if (!data)
        return nullptr;
    const size_t bytes = byteCount(data, count);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    char16_t* out = new (std::nothrow) char16_t[bytes + 1];
    if (!out)
        return nullptr;
    size_t units = 0;
    for (size_t i = 0; i < bytes; ++units) {
        if (readEscape(p + i, bytes - i, &out[units])) {
            i += 6;
        } else {
            out[units] = fromNative(p[i]);
            ++i;
        }
    }
    out[units] = 0;
    if (outLength)
        *outLength = static_cast<int32_t>(units);
    if (consumed)
        *consumed = static_cast<int32_t>(bytes);
    return out;
}

unsigned char isoToNative(char16_t unit) { return unit < 0x100 ? static_cast<unsigned char>(unit) : '?'; }
char16_t isoFromNative(unsigned char byte) { return byte; }

}  // namespace

YxStringEncoding* YxStringEncoding::getStringEncoding(int32_t type)
{
    switch (type) {
        case UTF8: return new (std::nothrow) YxUTF8StringEncoding;
        case UTF16LE: return new (std::nothrow) YxUTF16LEStringEncoding;
        case UTF16BE: return new (std::nothrow) YxUTF16BEStringEncoding;
        case ISO88591: return new (std::nothrow) YxISO88591StringEncoding;
        case PalmLatin1: return new (std::nothrow) YxPalmLatin1StringEncoding;
        default: return nullptr;
    }
}

YxResult YxStringEncoding::encode(const char16_t*, int32_t, YxOutputStream*, bool) { return yx::kUnsupported; }

// ---- UTF-16 ----

YxResult YxUTF16StringEncoding::encode(const char16_t* text, int32_t count, unsigned char** out, int32_t* outLength)
{
    if (!out || !text || !outLength)
        return yx::kInvalidParameter;
    const size_t units = yx::unitCount(text, count);
    if (units >= 0x3FFFFFFF)
        return yx::kOutOfMemory;
    unsigned char* bytes = new (std::nothrow) unsigned char[2 * units + 2];
    if (!bytes)
        return yx::kOutOfMemory;
    for (size_t i = 0; i <= units; ++i) {
        const char16_t u = i < units ? text[i] : 0;
        bytes[2 * i + (bigEndian_ ? 1 : 0)] = static_cast<unsigned char>(u);
        bytes[2 * i + (bigEndian_ ? 0 : 1)] = static_cast<unsigned char>(u >> 8);
    }
    *out = bytes;
    *outLength = static_cast<int32_t>(2 * units);
    return yx::kOk;
}

YxResult YxUTF16StringEncoding::decode(const unsigned char* data, int32_t count, char16_t** out, int32_t* outLength,
                                       bool completeLast, int32_t* consumed)
{
    if (!decodeArgumentsValid(data, out))
        return yx::kInvalidParameter;
    size_t bytes;
    if (count < 0) {
        for (bytes = 0; data[bytes] != 0 || data[bytes + 1] != 0; bytes += 2) {
        }
    } else {
        bytes = static_cast<size_t>(count);
    }
    if (bytes % 2 != 0) {
        // Never read past the count: a half unit is left for the next call, or is an error
        // when the input ends here.
        if (completeLast) {
            *out = nullptr;
            return yx::kInvalidCharacterData;
        }
        --bytes;
    }
    const size_t units = bytes / 2;
    char16_t* text = new (std::nothrow) char16_t[units + 1];
    if (!text) {
        *out = nullptr;
        return yx::kOutOfMemory;
    }
    for (size_t i = 0; i < units; ++i) {
        const unsigned hi = data[2 * i + (bigEndian_ ? 0 : 1)], lo = data[2 * i + (bigEndian_ ? 1 : 0)];
        text[i] = static_cast<char16_t>(hi << 8 | lo);
    }
    text[units] = 0;
    *out = text;
    if (outLength)
        *outLength = static_cast<int32_t>(units);
    if (consumed)
        *consumed = static_cast<int32_t>(bytes);
    return yx::kOk;
}

int32_t YxUTF16StringEncoding::getEncodedLength(const char16_t* text, int32_t count)
{
    return text ? static_cast<int32_t>((yx::unitCount(text, count) + 1) * 2) : -1;
}

int32_t YxUTF16StringEncoding::getDecodedLength(const unsigned char* data, int32_t count)
{
    if (!data)
        return -1;
    size_t bytes = 0;
    if (count >= 0)
        bytes = static_cast<size_t>(count);
    else
        while (data[bytes] != 0 || data[bytes + 1] != 0)
            bytes += 2;
    return static_cast<int32_t>(bytes / 2 + 1);
}

// ---- ISO-8859-1 and Palm OS Latin-1 ----

YxResult YxISO88591StringEncoding::encode(const char16_t* text, int32_t count, unsigned char** out, int32_t* outLength)
{
    if (!out || !text || !outLength)
        return yx::kInvalidParameter;
    *out = reinterpret_cast<unsigned char*>(
        latinEncode(text, count, outLength, [this](char16_t u) { return toNative(u); }));
    return *out ? yx::kOk : yx::kOutOfMemory;
}

YxResult YxISO88591StringEncoding::decode(const unsigned char* data, int32_t count, char16_t** out, int32_t* outLength,
                                          bool, int32_t* consumed)
{
    if (!decodeArgumentsValid(data, out))
        return yx::kInvalidParameter;
    *out = latinDecode(reinterpret_cast<const char*>(data), count, outLength, consumed,
                       [this](unsigned char b) { return fromNative(b); });
    return *out ? yx::kOk : yx::kOutOfMemory;
}

int32_t YxISO88591StringEncoding::getISOLength(const char16_t* text, int32_t count)
{
    return text ? static_cast<int32_t>(yx::unitCount(text, count) + 1) : -1;
}

char* YxISO88591StringEncoding::UTF16ToISO(const char16_t* text, int32_t count, int32_t* outLength)
{
    return latinEncode(text, count, outLength, isoToNative);
}

int32_t YxISO88591StringEncoding::getUTF16Length(const char* data, int32_t count)
{
    return data ? static_cast<int32_t>(byteCount(data, count) + 1) : -1;
}

char16_t* YxISO88591StringEncoding::ISOToUTF16(const char* data, int32_t count, int32_t* outLength)
{
    return latinDecode(data, count, outLength, nullptr, isoFromNative);
}

unsigned char YxPalmLatin1StringEncoding::utf16ToNative(char16_t unit)
{
    if (unit < 0x100)
        return static_cast<unsigned char>(unit);
    for (const auto& entry : kPalmTable)
        if (entry.unit == unit)
            return entry.byte;
    return '?';
}

char16_t YxPalmLatin1StringEncoding::nativeToUTF16(unsigned char byte)
{
    for (const auto& entry : kPalmTable)
        if (entry.byte == byte)
            return entry.unit;
    return byte;
}

char* YxPalmLatin1StringEncoding::UTF16ToISO(const char16_t* text, int32_t count, int32_t* outLength)
{
    return latinEncode(text, count, outLength, utf16ToNative);
}

char16_t* YxPalmLatin1StringEncoding::ISOToUTF16(const char* data, int32_t count, int32_t* outLength)
{
    return latinDecode(data, count, outLength, nullptr, nativeToUTF16);
}
