// The wildcard matcher. A star absorbs as few characters as it can: the match found is the
// one the nearest continuation of each star gives.
#include "wildcard.h"

#include "model/script_vietnamese.h"

namespace wildcard {
namespace {

constexpr uint16_t kFirstCombiningMark = 0x0300;
constexpr uint16_t kLastCombiningMark = 0x036F;

struct Unit {
    uint16_t code;
    int32_t width;  // 2 when a combining mark was folded in
};

Unit Read(const BChar* units, int32_t length, int32_t at, bool combining)
{
    uint16_t code = units[at].unicode;
    if (combining && at + 1 < length) {
        uint16_t mark = units[at + 1].unicode;
        if (mark >= kFirstCombiningMark && mark <= kLastCombiningMark) {
            uint16_t composed = getCodeWithCombiningMark(code, 0, mark);
            if (composed != 0) {
                return {composed, 2};
            }
        }
    }
    return {code, 1};
}

bool Same(uint16_t a, uint16_t b, bool ignoreCase)
{
    return a == b || (ignoreCase && BChar(a).upper() == BChar(b).upper());
}

}  // namespace

int32_t MatchAt(const BChar* pattern, int32_t patternLength, const BChar* text, int32_t textLength, int32_t at,
                const Rules& rules, bool* hopeless)
{
    *hopeless = false;
    int32_t p = 0;
    int32_t t = at;
    int32_t starPattern = -1;  // the pattern just after the last star
    int32_t starText = 0;      // where that star's continuation is tried next
    for (;;) {
        if (p == patternLength && (!rules.wholeText || t == textLength)) {
            return t;
        }
        if (p < patternLength && pattern[p].unicode == '*') {
            if (p + 1 == patternLength && !rules.wholeText) {
                return t;  // a closing star absorbs nothing
            }
            starPattern = ++p;
            starText = t;
            continue;
        }
        bool matched = false;
        if (p < patternLength && t < textLength) {
            Unit wanted{pattern[p].unicode, 1};
            bool literal = false;
            if (rules.tilde && wanted.code == '~') {
                if (p + 1 == patternLength) {
                    *hopeless = true;  // a closing tilde fails wherever it is tried
                    return -1;
                }
                wanted = Read(pattern, patternLength, p + 1, rules.combining);
                wanted.width += 1;
                literal = true;
            } else if (wanted.code != '?') {
                wanted = Read(pattern, patternLength, p, rules.combining);
            }
            Unit got = Read(text, textLength, t, rules.combining);
            if (!literal && pattern[p].unicode == '?') {
                matched = true;
            } else {
                matched = Same(wanted.code, got.code, rules.ignoreCase);
            }
            if (matched) {
                p += wanted.width;
                t += got.width;
                continue;
            }
        }
        if (starPattern < 0) {
            return -1;
        }
        // Back to the last star, which now absorbs one more character.
        if (starText >= textLength) {
            *hopeless = true;
            return -1;
        }
        starText += Read(text, textLength, starText, rules.combining).width;
        p = starPattern;
        t = starText;
    }
}

}  // namespace wildcard
