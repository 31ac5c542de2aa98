#include "mime/html_util.h"

#include <cstring>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "mime_text.h"

namespace {

// Units the caller asked for: with size 0 only counted.
struct UnitSink {
    uint16_t* out;
    int size;
    int count = 0;
    bool Put(uint16_t unit)
    {
        if (size != 0) {
            if (count >= size) {
                return false;
            }
            out[count] = unit;
        }
        ++count;
        return true;
    }
};

int SourceLength(const char* source, int length)
{
    return length == -1 ? static_cast<int>(std::strlen(source)) + 1 : length;
}

}  // namespace

int CHtmlUtil::MultiByteToWideChar_ISO8859_1(const char* source, int length, uint16_t* out, int size)
{
    UnitSink sink{out, size};
    const int n = SourceLength(source, length);
    for (int i = 0; i < n; ++i) {
        if (!sink.Put(static_cast<unsigned char>(source[i]))) {
            return 0;
        }
    }
    return sink.count;
}

int CHtmlUtil::MultiByteToWideChar_1201(const char* source, int length, uint16_t* out, int size)
{
    UnitSink sink{out, size};
    const int n = SourceLength(source, length);
    for (int i = 0; i < n; i += 2) {
        const auto high = static_cast<unsigned char>(source[i]);
        const uint16_t unit =
            i + 1 < n ? static_cast<uint16_t>(high << 8 | static_cast<unsigned char>(source[i + 1])) : high;
        if (!sink.Put(unit)) {
            return 0;
        }
    }
    return sink.count;
}

int CHtmlUtil::MultiByteToWideChar(unsigned codePage, unsigned long, const char* source, int length, uint16_t* out,
                                   int size)
{
    if (source == nullptr || length == 0 || length < -1) {
        return 0;
    }
    switch (codePage) {
        case 28591:
        case 1252:
        case 20127: return MultiByteToWideChar_ISO8859_1(source, length, out, size);
        case 1201: return MultiByteToWideChar_1201(source, length, out, size);
        case 65001: return FennikMultiByteToWideChar_UTF8(source, length, out, size);
        default:
            return TqMultiByteToWideChar(codePage == 949 || codePage == 51949 ? 0 : static_cast<int>(codePage), source,
                                         SourceLength(source, length), size != 0 ? out : nullptr, size);
    }
}

CHString CHtmlUtil::UrlUtf8Decoding(const char* text)
{
    // Grown as it goes: a long link never runs past a fixed buffer.
    std::string bytes;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') {
            bytes += *p;
            continue;
        }
        if (p[1] == '\0' || p[2] == '\0') {
            bytes += p;
            break;
        }
        const int high = mime_text::HexDigit(p[1]);
        const int low = mime_text::HexDigit(p[2]);
        const int value = high < 0 || low < 0 ? 0 : high << 4 | low;
        if (value == 0) {
            bytes += '%';
            continue;
        }
        bytes += static_cast<char>(value);
        p += 2;
    }
    return CHtmlUtf8::ToCString(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

CHString CHtmlUtil::GetFileDirectory(const char* path)
{
    const char* last = nullptr;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') {
            last = p;
        }
    }
    if (last == nullptr) {
        return CHString();
    }
    CHString directory;
    const int n = static_cast<int>(last - path) + 1;
    std::memcpy(directory.GetBufferSetLength(n), path, n);
    directory.ReleaseBuffer(n);
    return directory;
}

CHString CHtmlUtf8::ToCString(const unsigned char* bytes, int length)
{
    std::vector<uint16_t> units;
    units.reserve(length > 0 ? length + 1 : 1);
    int i = 0;
    while (i < length && bytes[i] != 0) {
        const unsigned lead = bytes[i];
        if (lead > 0xF7) {
            break;
        }
        const int trail = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        if (i + trail >= length) {
            break;
        }
        uint32_t code = trail == 0 ? lead : lead & (0x3F >> trail);
        for (int k = 1; k <= trail; ++k) {
            code = code << 6 | (bytes[i + k] & 0x3F);
        }
        i += trail + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 | (code >> 10 & 0x3FF)));
            units.push_back(static_cast<uint16_t>(0xDC00 | (code & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
    }
    units.push_back(0);
    return CHString(units.data());
}
