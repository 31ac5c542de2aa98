#include "model/script_thai.h"

#include <algorithm>
#include <cmath>

#include "fonts/bfont.h"

#include "script_ranges.h"

namespace {

bool IsConsonant(int c) { return InRange(c, 0x0E01, 0x0E2E); }
bool IsToneOrUpperSign(int c) { return InRange(c, 0x0E47, 0x0E4D); }

constexpr uint16_t kSaraAm = 0x0E33;
constexpr uint16_t kNoNu = 0x0E19;
constexpr uint16_t kMoMa = 0x0E21;

// Consonants whose ascender reaches into the marks' space.
bool IsTall(int c) { return c == 0x0E1B || c == 0x0E1D || c == 0x0E1F; }

}  // namespace

int getThaiChLevel(uint16_t ch)
{
    if (InRange(ch, 0x0001, 0x001F) || ch == 0x007F || ch == 0x20AC || ch == 0x2026) {
        return 0;
    }
    if (IsToneOrUpperSign(ch)) {
        return 1;
    }
    if (ch == 0x0E31 || InRange(ch, 0x0E34, 0x0E37) || ch == 0x0E4E) {
        return 2;
    }
    if (InRange(ch, 0x0E38, 0x0E3A)) {
        return 4;
    }
    return 3;
}

int isCompositeChar(uint16_t base, uint16_t mark)
{
    if (IsConsonant(base)) {
        return mark == 0x0E31 || InRange(mark, 0x0E34, 0x0E3A) || InRange(mark, 0x0E47, 0x0E4E) ? 1 : 0;
    }
    if (base == 0x0E34 || base == 0x0E38) {
        return InRange(mark, 0x0E48, 0x0E4D) ? 1 : 0;
    }
    if (base == 0x0E31 || base == 0x0E36 || base == 0x0E39) {
        return InRange(mark, 0x0E48, 0x0E4B) ? 1 : 0;
    }
    if (base == 0x0E35 || base == 0x0E37) {
        return InRange(mark, 0x0E47, 0x0E4B) ? 1 : 0;
    }
    return 0;
}

int32_t adjustOffsetForThai(BFont* font, const uint16_t* s, int n, int i, int32_t& dx, int32_t& dy)
{
    dx = 0;
    dy = 0;
    if (font == nullptr || s == nullptr || i < 0 || i >= n || !IsThai(s[i])) {
        return 0;
    }
    const uint16_t c = s[i];
    const uint16_t p = i >= 1 ? s[i - 1] : 0;
    const uint16_t pp = i >= 2 ? s[i - 2] : 0;
    const uint16_t next = i + 1 < n ? s[i + 1] : 0;
    const int32_t w = font->getBCharWidthExactEx(BChar(c));
    const int32_t h = font->getFontCharHeight();
    const bool composite = isCompositeChar(p, c) != 0;

    // Step 1: the advance.
    int32_t correction = 0;
    if (composite) {
        correction = -w;  // drawn over its base
        if (next == kSaraAm && IsToneOrUpperSign(c)) {
            dy = -h / 4;
        }
    } else if (c == kSaraAm) {
        if (InRange(p, 0x0E48, 0x0E4B) || IsConsonant(p)) {
            correction = -(w / 3);
            if (pp == kNoNu) {
                dx = -h / 10;
                dy = -h / 20;
            }
        }
    }

    // Steps 2 to 5: where the mark sits.
    const bool tall = IsTall(p);
    const int level = getThaiChLevel(c);
    bool clearNarrow = false;
    if (level == 2) {
        if (tall) {
            dx -= h / 6;
        } else if (c == 0x0E37) {
            dx -= h / 20;
        } else if (c == 0x0E31) {
            dx += p == kMoMa ? h / 10 : h / 20;
            dy -= h / 20;
        } else {
            clearNarrow = true;
        }
    } else if (level == 4) {
        clearNarrow = true;
    } else if (level == 1) {
        if (tall) {
            dx -= h / 6;
        } else if (!composite) {
            clearNarrow = true;
        } else if (getThaiChLevel(p) != 2) {
            if (p == kNoNu) {
                if (c == 0x0E48) {
                    dx -= static_cast<int32_t>(std::trunc(0.5 + h * 0.0625));
                }
            } else if (next == kSaraAm && c == 0x0E49) {
                dx += h / 6;
            }
        } else if (IsToneOrUpperSign(c)) {
            dy -= h / 4;  // a tone mark over an upper vowel goes higher
        }
    }
    if (clearNarrow) {
        const int pl = getThaiChLevel(p);
        if ((pl == 1 || pl == 2 || pl == 4) && w < h / 4) {
            dx += h / 4;
        }
    }
    return correction;
}

int32_t adjustOffsetForThai(BFont* font, const BString* s, int i, int32_t& dx, int32_t& dy)
{
    if (s == nullptr) {
        dx = 0;
        dy = 0;
        return 0;
    }
    return adjustOffsetForThai(font, reinterpret_cast<const uint16_t*>(s->unicode()), static_cast<int>(s->length()), i,
                               dx, dy);
}

int32_t getCharWidthForThai(BFont* font, uint16_t previous, uint16_t ch, int32_t width)
{
    if (ch == 0 || font == nullptr) {
        return 0;
    }
    if (width <= 0) {
        width = font->getBCharWidthExactEx(BChar(ch));
    }
    const uint16_t pair[2] = {previous, ch};
    int32_t dx = 0;
    int32_t dy = 0;
    return width + adjustOffsetForThai(font, pair, 2, 1, dx, dy);
}

int32_t getStringWidthForThai(BFont* font, const BString& s, int n)
{
    int32_t total = 0;
    int end = std::min<int>(n, static_cast<int>(std::min<uint32_t>(s.length(), INT32_MAX)));
    for (int i = 0; i < end; ++i) {
        uint16_t previous = i > 0 ? s.at(static_cast<uint32_t>(i - 1)).unicode : 0;
        total += getCharWidthForThai(font, previous, s.at(static_cast<uint32_t>(i)).unicode, 0);
    }
    return total;
}
