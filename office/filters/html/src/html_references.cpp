#include "html/html_references.h"

#include "html_chars.h"
#include "wordproc/html_tags.h"

namespace {

using html_chars::IsDigit;

int HexValue(uint16_t c)
{
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

constexpr uint32_t kLastCharacter = 0x10FFFF;

bool IsSurrogate(uint32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

// The units of the character a reference names: one up to 0xFFF9, a surrogate pair past the
// basic plane (the reference is longer than the pair, so decoding stays in place); '?' for
// what names no character (0xFFFA to 0xFFFF, half a pair, past the last character).
int CharacterOf(uint32_t value, uint16_t out[2])
{
    if (value <= 0xFFF9 && !IsSurrogate(value)) {
        out[0] = static_cast<uint16_t>(value);
        return 1;
    }
    if (value > 0xFFFF && value <= kLastCharacter) {
        const uint32_t above = value - 0x10000;
        out[0] = static_cast<uint16_t>(0xD800 + (above >> 10));
        out[1] = static_cast<uint16_t>(0xDC00 + (above & 0x3FF));
        return 2;
    }
    out[0] = '?';
    return 1;
}

// Reads a numeric reference at text[at] ("&#..."); the units it spans (0: keep as written),
// its character's units in out and their count in units.
int Numeric(const uint16_t* text, int length, int at, uint16_t out[2], int& units)
{
    int i = at + 2;
    const bool hex = i < length && (text[i] == 'x' || text[i] == 'X');
    i += hex ? 1 : 0;
    const int digitsFrom = i;
    uint32_t value = 0;
    for (; i < length; ++i) {
        const int digit = hex ? HexValue(text[i]) : IsDigit(text[i]) ? text[i] - '0' : -1;
        if (digit < 0) {
            break;
        }
        // Saturate: every value past the range reads '?' all the same.
        value = value > kLastCharacter ? value : value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
    }
    if (i == digitsFrom || value == 0) {
        return 0;
    }
    const bool closed = i < length && text[i] == ';';
    if (hex && !closed) {
        return 0;
    }
    units = CharacterOf(value, out);
    return i - at + (closed ? 1 : 0);
}

// A named reference at text[at]; the units it spans (0: keep as written).
int Named(const uint16_t* text, int length, int at, uint16_t& out)
{
    const uint16_t* name = text + at + 1;
    for (int n = 1; at + 1 + n <= length; ++n) {
        int kind = 0;
        const uint16_t ch = CHtmlTagTable::getEntityChar(name, n, kind);
        if (kind == 3) {
            out = ch;
            return n + 1;
        }
        if (kind == 2) {
            out = ch;
            const bool semicolon = at + 1 + n < length && text[at + 1 + n] == ';';
            return n + 1 + (semicolon ? 1 : 0);
        }
        if (kind == 0) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

namespace html_references {

int Decode(uint16_t* text, int length)
{
    int out = 0;
    for (int i = 0; i < length;) {
        uint16_t ch[2] = {0, 0};
        int units = 1;
        int span = 0;
        if (text[i] == '&' && i + 1 < length) {
            if (text[i + 1] == '#') {
                span = Numeric(text, length, i, ch, units);
            } else if (html_chars::IsLetter(text[i + 1])) {
                span = Named(text, length, i, ch[0]);
            }
        }
        if (span == 0) {
            text[out++] = text[i++];
            continue;
        }
        for (int u = 0; u < units; ++u) {
            text[out++] = ch[u];
        }
        i += span;
    }
    return out;
}

}  // namespace html_references
