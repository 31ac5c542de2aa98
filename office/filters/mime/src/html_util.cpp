#include "mime/html_util.h"

#include <cstring>
#include <string>
#include <vector>

#include "ebase/euckrcodec.h"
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

constexpr uint16_t kCp1251High[128] = {
#include "cp1251.inc"
};

// When the engine's converter gives nothing: lead and trail pairs through the KS C 5601
// table (a pair without a character reads as a space), other bytes as they are.
int Ksc5601Fallback(const char* source, int length, uint16_t* out, int size)
{
    UnitSink sink{out, size};
    const int n = SourceLength(source, length);
    for (int i = 0; i < n; ++i) {
        const auto lead = static_cast<unsigned char>(source[i]);
        uint16_t unit = lead;
        if (lead >= 0x80) {
            if (i + 1 >= n) {
                unit = 0;
            } else {
                const auto trail = static_cast<unsigned char>(source[i + 1]);
                if (IsDBCSLeadByte(lead, trail)) {
                    const uint16_t mapped = B_Ksc5601ToUnicode(static_cast<uint32_t>(lead << 8 | trail));
                    unit = mapped != 0 ? mapped : ' ';
                    ++i;
                }
            }
        }
        if (!sink.Put(unit)) {
            return 0;
        }
    }
    return sink.count;
}

// One unit as UTF-8, each on its own (a surrogate too): the bytes written, 0 when they
// do not fit.
int PutUtf8(uint16_t unit, char* out)
{
    if (unit < 0x80) {
        out[0] = static_cast<char>(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = static_cast<char>(0xC0 | unit >> 6);
        out[1] = static_cast<char>(0x80 | (unit & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | unit >> 12);
    out[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    return 3;
}

int UnitCount(const uint16_t* source, int length)
{
    if (length != -1) {
        return length;
    }
    int n = 0;
    while (source[n] != 0) {
        ++n;
    }
    return n + 1;
}

// Bytes made one unit at a time, counted when there is no room to write to.
template <typename Encode>
int EncodeUnits(const uint16_t* source, int length, char* out, int size, Encode encode)
{
    const int n = UnitCount(source, length);
    int written = 0;
    for (int i = 0; i < n; ++i) {
        char bytes[3];
        const int count = encode(source[i], length != -1, bytes);
        if (size != 0) {
            if (written + count > size) {
                return 0;
            }
            std::memcpy(out + written, bytes, static_cast<size_t>(count));
        }
        written += count;
    }
    return written;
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

int CHtmlUtil::MultiByteToWideChar_1252(const char* source, int length, uint16_t* out, int size)
{
    return MultiByteToWideChar_ISO8859_1(source, length, out, size);
}

int CHtmlUtil::MultiByteToWideChar_1251(const char* source, int length, uint16_t* out, int size)
{
    UnitSink sink{out, size};
    const int n = SourceLength(source, length);
    for (int i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(source[i]);
        if (!sink.Put(byte < 0x80 ? byte : kCp1251High[byte - 0x80])) {
            return 0;
        }
    }
    return sink.count;
}

int CHtmlUtil::WideCharToMultiByte_UTF8(const uint16_t* source, int length, char* out, int size)
{
    if (source == nullptr || length == 0 || length < -1) {
        return 0;
    }
    return EncodeUnits(source, length, out, size,
                       [](uint16_t unit, bool, char* bytes) { return PutUtf8(unit, bytes); });
}

int CHtmlUtil::WideCharToMultiByte(unsigned codePage, unsigned long, const uint16_t* source, int length, char* out,
                                   int size, const char*, char*)
{
    if (source == nullptr || length == 0 || length < -1) {
        return 0;
    }
    switch (codePage) {
        case 0:
        case 949:
        case 50949:
            return EncodeUnits(source, length, out, size, [](uint16_t unit, bool counted, char* bytes) {
                if (unit < 256) {
                    bytes[0] = static_cast<char>(unit);
                    return 1;
                }
                const uint16_t code = fromUnicode_toKsc5601(unit);
                bytes[0] = static_cast<char>(code >> 8);
                bytes[1] = static_cast<char>(code & 0xFF);
                // A zero byte would end the text early: with a counted source it reads '?'.
                for (int k = 0; counted && k < 2; ++k) {
                    bytes[k] = bytes[k] == 0 ? '?' : bytes[k];
                }
                return 2;
            });
        case 65001: return WideCharToMultiByte_UTF8(source, length, out, size);
        default: {
            const int n = UnitCount(source, length);
            if (size == 0) {
                return TqWideCharToMultiByte(static_cast<int>(codePage), source, n, nullptr, 0) +
                       (length == -1 ? 1 : 0);
            }
            const int bytes = TqWideCharToMultiByte(static_cast<int>(codePage), source, n, out, size);
            return bytes < size ? bytes + (length == -1 ? 1 : 0) : 0;
        }
    }
}

bool CHtmlUtil::isAsciiCharset(const uint16_t* text)
{
    for (const uint16_t* p = text; p != nullptr && *p != 0; ++p) {
        if (*p >= 128) {
            return false;
        }
    }
    return true;
}

int CHtmlUtil::MultiByteToWideChar(unsigned codePage, unsigned long, const char* source, int length, uint16_t* out,
                                   int size)
{
    if (source == nullptr || length == 0 || length < -1) {
        return 0;
    }
    switch (codePage) {
        case 28591: return MultiByteToWideChar_ISO8859_1(source, length, out, size);
        case 1252:
        case 20127: return MultiByteToWideChar_1252(source, length, out, size);
        case 1251: return MultiByteToWideChar_1251(source, length, out, size);
        case 1201: return MultiByteToWideChar_1201(source, length, out, size);
        case 65001: return FennikMultiByteToWideChar_UTF8(source, length, out, size);
        case 0:
        case 949:
        case 51949: {
            const int units =
                TqMultiByteToWideChar(0, source, SourceLength(source, length), size != 0 ? out : nullptr, size);
            return units > 0 ? units : Ksc5601Fallback(source, length, out, size);
        }
        default:
            return TqMultiByteToWideChar(static_cast<int>(codePage), source, SourceLength(source, length),
                                         size != 0 ? out : nullptr, size);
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
    char* room = directory.GetBufferSetLength(n);
    // A refused room is the shared empty text, not n bytes: the refusal is reported.
    if (directory.GetLength() != n) {
        return CHString();
    }
    std::memcpy(room, path, n);
    directory.ReleaseBuffer(n);
    return directory;
}

CHString CHtmlUtf8::ToCString(const unsigned char* bytes, int length)
{
    // The text ends at a 0 byte, at a lead byte above 0xF7 and at a sequence the end cuts;
    // before that, each damaged or over-long sequence reads as U+FFFD, as the engine's
    // decoder reads it, so that "%C0%80" in a link is no 0 that cuts the rest away.
    uint32_t end = 0;
    const uint32_t available = length > 0 ? static_cast<uint32_t>(length) : 0;
    while (end < available && bytes[end] != 0 && bytes[end] <= 0xF7) {
        bool whole = false;
        bool cut = false;
        const uint32_t taken = Utf8Step(bytes + end, available - end, whole, cut);
        if (cut) {
            break;
        }
        end += taken;
    }
    std::vector<uint16_t> units(end + 1, 0);
    const int n = DecodeUtf8(bytes, static_cast<int>(end), units.data());
    units[static_cast<size_t>(n)] = 0;
    return CHString(units.data());
}
