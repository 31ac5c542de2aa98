// The engine's own UTF-8 coders and check.
#include <cstring>
#include <tuple>
#include <utility>

#include "ebase/tq_text.h"

namespace {

// Sequence length by lead byte; 0 cannot lead.
int SequenceLength(uint8_t b)
{
    if (b < 0x80) {
        return 1;
    }
    if (b < 0xC0) {
        return 0;
    }
    if (b < 0xE0) {
        return 2;
    }
    if (b < 0xF0) {
        return 3;
    }
    if (b < 0xF8) {
        return 4;
    }
    if (b < 0xFC) {
        return 5;
    }
    return b < 0xFE ? 6 : 0;
}

// What accumulating a sequence of each length leaves above the code point, and the
// smallest code point each length may carry (5 and 6 bytes carry none).
constexpr uint32_t kOffsets[7] = {0, 0, 0x3080, 0xE2080, 0x3C82080, 0xFA082080, 0x82082080};
constexpr uint32_t kSmallest[7] = {0, 0, 0x80, 0x800, 0x10000, 0xFFFFFFFF, 0xFFFFFFFF};

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The UTF-8 bytes of one code point.
int EncodeCodePoint(uint32_t c, char bytes[4])
{
    if (c < 0x80) {
        bytes[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | c >> 6);
        bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | c >> 12);
        bytes[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | c >> 18);
    bytes[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// UTF-8 of `count` units read through `unitAt`, each character written whole while it fits
// with the terminator; the terminator always. Pairs make one code point, lone surrogates
// U+FFFD: a surrogate written as three bytes is not UTF-8, and readers refuse it.
template <class UnitAt>
int EncodeUnits(UnitAt unitAt, int count, char* out, int size)
{
    if (out == nullptr || size <= 0) {
        return 0;
    }
    int written = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t c = unitAt(i);
        if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = 0xFFFD;
        }
        char bytes[4];
        int n = EncodeCodePoint(c, bytes);
        if (written + n + 1 > size) {
            break;
        }
        std::memcpy(out + written, bytes, static_cast<size_t>(n));
        written += n;
    }
    out[written] = '\0';
    return written;
}

// One step of the lenient decoder: the units of the sequence at `p` (0 units when the
// sequence is cut short), and the bytes it takes.
struct LenientStep {
    int units;
    uint16_t unit[2];
    int bytes;
};

LenientStep LenientDecode(const uint8_t* p, size_t left, bool stopAtNul)
{
    uint8_t b0 = p[0];
    int trail = b0 < 0x80 ? 0 : b0 <= 0xDF ? 1 : b0 <= 0xEF ? 2 : b0 <= 0xF7 ? 3 : -1;
    if (trail < 0) {
        return {1, {'?', 0}, 1};
    }
    if (static_cast<size_t>(trail) >= left) {
        return {0, {}, 0};
    }
    for (int k = 1; k <= trail; ++k) {
        if (stopAtNul && p[k] == 0) {
            return {0, {}, 0};
        }
    }
    switch (trail) {
        case 0: return {1, {b0, 0}, 1};
        case 1: return {1, {static_cast<uint16_t>(((b0 << 6) & 0x7FF) | (p[1] & 0x3F)), 0}, 2};
        case 2: return {1, {static_cast<uint16_t>((b0 << 12) | ((p[1] << 6) & 0xFFF) | (p[2] & 0x3F)), 0}, 3};
        default: {
            uint32_t c = (((uint32_t{b0} << 18) & 0x1FFFFF) | ((uint32_t{p[1]} << 12) & 0x3FFFF) |
                          ((uint32_t{p[2]} << 6) & 0xFFF) | (p[3] & 0x3F)) -
                         0x10000;
            return {
                2, {static_cast<uint16_t>(0xD800 + (c >> 10 & 0x3FF)), static_cast<uint16_t>(0xDC00 + (c & 0x3FF))}, 4};
        }
    }
}

// The bytes a valid second byte of a character with this lead lies between.
std::pair<uint8_t, uint8_t> SecondByteRange(uint8_t lead)
{
    switch (lead) {
        case 0xE0: return {0xA0, 0xBF};
        case 0xED: return {0x80, 0x9F};
        case 0xF0: return {0x90, 0xBF};
        case 0xF4: return {0x80, 0x8F};
        default: return {0x80, 0xBF};
    }
}

}  // namespace

extern "C" {

int FennikUTF8ToWideChar(const char* bytes, int length, uint16_t* out, int capacity)
{
    if (bytes == nullptr || out == nullptr || length <= 0 || capacity <= 0) {
        return 0;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    int i = 0;
    int written = 0;
    while (i < length && written < capacity) {
        int n = SequenceLength(p[i]);
        if (n == 0) {
            break;
        }
        if (i + n > length) {
            break;
        }
        uint32_t value = p[i];
        bool cut = false;
        for (int k = 1; k < n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                cut = true;
                break;
            }
            value = value * 64 + p[i + k];
        }
        value -= kOffsets[n];
        if (cut || n >= 5 || value > 0x10FFFF || (n > 1 && value < kSmallest[n]) ||
            (value >= 0xD800 && value <= 0xDFFF)) {
            break;
        }
        i += n;
        if (value < 0x10000) {
            out[written++] = static_cast<uint16_t>(value);
            continue;
        }
        out[written++] = static_cast<uint16_t>(0xD800 + ((value - 0x10000) >> 10));
        if (written == capacity) {
            break;
        }
        out[written++] = static_cast<uint16_t>(0xDC00 + (value & 0x3FF));
    }
    int text = 0;
    while (text < written && out[text] != 0) {
        ++text;
    }
    return text;
}

int FennikWideCharToUTF8(const uint16_t* units, int count, char* out, int size)
{
    if (units == nullptr) {
        return 0;
    }
    return EncodeUnits([units](int i) -> uint32_t { return units[i]; }, count, out, size);
}

int TqUnicodeToUTF8(const uint32_t* units, int count, char* out, int size)
{
    if (units == nullptr || out == nullptr || count <= 0 || static_cast<int64_t>(count) * 3 >= size) {
        return 0;
    }
    auto unitAt = [units](int i) -> uint32_t {
        uint32_t u = units[i] & 0xFFFF;
        return u == 0xFFFD ? ' ' : u;
    };
    return EncodeUnits(unitAt, count, out, size);
}

int FennikMultiByteToWideChar_UTF8(const char* bytes, int length, uint16_t* out, int capacity)
{
    if (bytes == nullptr || length < -1 || length == 0) {
        return 0;
    }
    bool toNul = length == -1;
    bool counting = capacity == 0;
    if (!counting && (capacity < 0 || out == nullptr)) {
        return 0;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    size_t n = toNul ? std::strlen(bytes) + 1 : static_cast<size_t>(length);
    size_t i = 0;
    int written = 0;
    while (i < n) {
        LenientStep step = LenientDecode(p + i, n - i, toNul);
        bool cut = step.units == 0;
        int units = cut ? 1 : step.units;
        if (!counting && written + units > capacity) {
            return 0;
        }
        if (!counting) {
            out[written] = cut ? 0 : step.unit[0];
            if (units == 2) {
                out[written + 1] = step.unit[1];
            }
        }
        written += units;
        if (cut || (toNul && p[i] == 0)) {
            return written;
        }
        i += static_cast<size_t>(step.bytes);
    }
    return written;
}

int Fennik_IsUTF8Data(const char* bytes, int length)
{
    if (bytes == nullptr) {
        return 0;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    bool toNul = length <= 0;
    int expected = 0;
    for (int i = 0;; ++i) {
        uint8_t b = p[i];
        if (toNul && b == 0) {
            return 1;
        }
        if (expected == 0) {
            if (b >= 0x80) {
                if ((b & 0xE0) == 0xC0) {
                    expected = 1;
                } else if ((b & 0xF0) == 0xE0) {
                    expected = 2;
                } else if ((b & 0xF8) == 0xF0) {
                    expected = 3;
                } else {
                    return 0;
                }
            }
        } else if ((b & 0xC0) != 0x80) {
            return 0;
        } else {
            --expected;
        }
        if (!toNul) {
            int left = length - i - 1;
            if (b == 0 && left > 0) {
                return 0;
            }
            if (left == 0) {
                return 1;
            }
        }
    }
}

int Fennik_IsUTF16Data(const char*, int) { return 0; }

}  // extern "C"

uint32_t Utf8Length(uint8_t lead)
{
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

uint32_t Utf8Step(const uint8_t* bytes, uint32_t available, bool& whole, bool& cut)
{
    const uint8_t lead = bytes[0];
    const uint32_t n = Utf8Length(lead);
    uint32_t taken = 1;
    for (; n > 1 && taken < n && taken < available; ++taken) {
        const auto [low, high] = taken == 1 ? SecondByteRange(lead) : std::pair<uint8_t, uint8_t>{0x80, 0xBF};
        if (bytes[taken] < low || bytes[taken] > high) {
            break;
        }
    }
    whole = n != 0 && taken == n;
    cut = n != 0 && taken < n && taken == available;
    return taken;
}

int DecodeUtf8(const uint8_t* bytes, int length, uint16_t* out)
{
    int written = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(length);) {
        bool whole = false;
        bool cut = false;
        const uint32_t taken = Utf8Step(bytes + i, static_cast<uint32_t>(length) - i, whole, cut);
        uint32_t value = 0xFFFD;
        if (whole) {
            value = taken == 1 ? bytes[i] : bytes[i] & (0x7Fu >> taken);
            for (uint32_t k = 1; k < taken; ++k) {
                value = value << 6 | (bytes[i + k] & 0x3Fu);
            }
        }
        if (value < 0x10000) {
            out[written++] = static_cast<uint16_t>(value);
        } else {
            out[written++] = static_cast<uint16_t>(0xD800 + ((value - 0x10000) >> 10));
            out[written++] = static_cast<uint16_t>(0xDC00 + (value & 0x3FF));
        }
        i += taken;
    }
    return written;
}

bool Utf8Check::take(const uint8_t* bytes, size_t n)
{
    for (size_t i = 0; shaped_ && i < n; ++i) {
        const uint8_t b = bytes[i];
        if (needed_ > 0) {
            shaped_ = (b & 0xC0) == 0x80;
            valid_ = valid_ && b >= low_ && b <= high_;
            --needed_;
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        if (b < 0x80) {
            continue;
        }
        wide_ = true;
        // In shape a lead byte carries its count of continuation bytes; the second byte's
        // range then rules out the over-long forms, the surrogates and what lies above
        // U+10FFFF, and F5 to F7 lead nothing valid.
        needed_ = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF7 ? 3 : 0;
        shaped_ = needed_ > 0;
        valid_ = valid_ && shaped_ && Utf8Length(b) != 0;
        std::tie(low_, high_) = SecondByteRange(b);
    }
    needed_ = shaped_ ? needed_ : 0;
    return valid_;
}
