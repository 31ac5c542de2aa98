#include "ebase/euckrcodec.h"

#include <cstring>

#include "ebase/tq_text.h"
#include "rt/mem_pool.h"

namespace {

// Characters below it are their own byte.
constexpr uint16_t kFirstConverted = 0xA1;
constexpr uint8_t kNulByte = 0xA1;

// The CP949 bytes of `units` into `out` (room for 2 bytes a unit); the bytes written.
int EncodeUnits(const uint16_t* units, int n, uint8_t* out)
{
    int written = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t code = B_UnicodeToKsc5601(units[i]);
        if (code == 0) {
            out[written++] = kNulByte;
        } else if (code < 0x100) {
            out[written++] = static_cast<uint8_t>(code);
        } else {
            out[written++] = static_cast<uint8_t>(code >> 8);
            out[written++] = static_cast<uint8_t>(code);
        }
    }
    return written;
}

const uint16_t* Units(const BString& text) { return reinterpret_cast<const uint16_t*>(text.unicode()); }

int DecodeTerminated(int codePage, const char* bytes, int max, uint16_t* out)
{
    return TqMultiByteToWideChar(codePage, bytes, static_cast<int>(std::strlen(bytes)), out, max);
}

int DecodeEither(int first, int second, const char* bytes, int max, uint16_t* out)
{
    if (bytes == nullptr || out == nullptr || max <= 0) {
        return 0;
    }
    int units = DecodeTerminated(first, bytes, max, out);
    return units > 0 ? units : DecodeTerminated(second, bytes, max, out);
}

// The second byte of a CP949 pair: the extension's Latin letters or the upper half.
bool IsTrailByte(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= 0x81 && byte <= 0xFE);
}

// The one character of a code (a lead byte alone when its trail is 0); false when the code
// page has none.
bool DecodeCode(uint32_t code, uint16_t* unit)
{
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    bool pair = code > 0xFF && (code & 0xFF) != 0;
    const char* start = code > 0xFF ? bytes : bytes + 1;
    uint16_t units[2] = {};
    int n = TqMultiByteToWideChar(kCodePageDefault, start, pair ? 2 : 1, units, 2);
    *unit = units[0];
    return n == 1;
}

}  // namespace

bool IsDBCSLeadByte(uint8_t byte, uint8_t next) { return byte > 0x80 && next != 0; }

uint32_t B_UnicodeToKsc5601(uint16_t ch)
{
    if (ch < kFirstConverted) {
        return ch;
    }
    char bytes[3] = {};
    int n = TqWideCharToMultiByte(kCodePageDefault, &ch, 1, bytes, sizeof(bytes));
    auto lead = static_cast<uint8_t>(bytes[0]);
    // The converter writes '?' for what it cannot carry.
    if (n == 0 || (n == 1 && lead == '?')) {
        return kKscReplacementCode;
    }
    return n == 1 ? lead : uint32_t{lead} << 8 | static_cast<uint8_t>(bytes[1]);
}

uint16_t fromUnicode_toKsc5601(uint16_t ch) { return static_cast<uint16_t>(B_UnicodeToKsc5601(ch)); }

uint16_t B_Ksc5601ToUnicode(uint32_t code)
{
    if (code <= 160) {
        return static_cast<uint16_t>(code);
    }
    uint16_t unit = 0;
    return DecodeCode(code, &unit) ? unit : kKscReplacementUnit;
}

char* UnicodeToKsc5601(const uint16_t* chars, int n, int& length)
{
    length = 0;
    if (n < 0 || (chars == nullptr && n > 0) || n > (0x7fffffff - 1) / 2) {
        return nullptr;
    }
    int room = 2 * n + 1;
    auto* buffer = static_cast<uint8_t*>(TqMalloc(room));
    if (buffer == nullptr) {
        return nullptr;
    }
    std::memset(buffer, 0, static_cast<size_t>(room));
    length = EncodeUnits(chars, n, buffer);
    if (length + 1 < room) {
        if (auto* shrunk = static_cast<uint8_t*>(TqRealloc(buffer, length + 1))) {
            buffer = shrunk;
        }
    }
    buffer[length] = 0;
    return reinterpret_cast<char*>(buffer);
}

char* fromUnicode(const BString& text, int& length)
{
    return UnicodeToKsc5601(Units(text), static_cast<int>(text.length()), length);
}

char* fromUnicode(const BString* text, int& length)
{
    if (text == nullptr) {
        return UnicodeToKsc5601(nullptr, 0, length);
    }
    return fromUnicode(*text, length);
}

int fromUnicodeSlim(const uint16_t* chars, char* buffer, int& n)
{
    if (buffer == nullptr || n < 0 || (chars == nullptr && n > 0)) {
        return 0;
    }
    std::memset(buffer, 0, static_cast<size_t>(n));
    n = EncodeUnits(chars, n, reinterpret_cast<uint8_t*>(buffer));
    return 1;
}

BString toUnicode(const char* bytes, int len)
{
    if (bytes == nullptr || len <= 0) {
        return BString();
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    BString text(len, true);
    for (int i = 0; i < len;) {
        // A lead byte takes its trail even when the pair has no character (a white square);
        // a byte that cannot be a trail is read as the next character rather than lost.
        bool pair = i + 1 < len && IsDBCSLeadByte(p[i], p[i + 1]) && IsTrailByte(p[i + 1]);
        text += BChar(pair ? B_Ksc5601ToUnicode(uint32_t{p[i]} << 8 | p[i + 1]) : p[i]);
        i += pair ? 2 : 1;
    }
    return text;
}

int toUnicodeSlim(const char* bytes, int max, uint16_t* out)
{
    return DecodeEither(kCodePageDefault, kCodePageUtf8, bytes, max, out);
}

int toUnicodeSlimEDITOR(const char* bytes, int max, uint16_t* out)
{
    return DecodeEither(kCodePageUtf8, kCodePageDefault, bytes, max, out);
}
