#include "pal/pal_text_rules.h"

namespace paltext {
namespace {

bool InRange(uint16_t c, uint16_t low, uint16_t high) { return c >= low && c <= high; }
bool IsOpening(uint16_t c) { return c == '(' || c == '[' || c == '{'; }
bool IsClosing(uint16_t c) { return c == ')' || c == ']' || c == '}'; }

enum class Kind { kLatin, kHangul, kOther };
Kind KindOf(uint16_t c)
{
    if (InRange(c, 'A', 'Z') || InRange(c, 'a', 'z')) {
        return Kind::kLatin;
    }
    return IsHangul(c) ? Kind::kHangul : Kind::kOther;
}

}  // namespace

bool IsLineBreak(uint16_t c) { return c == kLineFeed || c == kCarriageReturn; }

bool IsCRLF(const uint16_t* text, int at, int end)
{
    return at + 1 < end && IsLineBreak(text[at]) && IsLineBreak(text[at + 1]) && text[at] != text[at + 1];
}

bool IsWhiteSpaceNonCollapsing(int mode) { return mode >= kPreserve && mode <= kPreserveWrap; }
bool IsWhiteSpace(uint16_t c) { return c == kSpace || c == kTab || InRange(c, 10, 13); }
bool IsMeasuredWhiteSpace(uint16_t c) { return c == kSpace || c == kTab || IsLineBreak(c); }

bool IsHangul(uint16_t c)
{
    return InRange(c, 0xAC00, 0xD7AF) || InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F);
}

bool IsCJK(uint16_t c)
{
    return InRange(c, 0x2E80, 0x2EFF) || InRange(c, 0x3000, 0x303F) || InRange(c, 0x31C0, 0x31EE) ||
           InRange(c, 0x3200, 0x4DBF) || InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0xF900, 0xFAFF) ||
           InRange(c, 0xFE30, 0xFE4F);
}

bool IsAsciiLetterOrDigit(uint16_t c) { return InRange(c, '0', '9') || KindOf(c) == Kind::kLatin; }

int FindChar(const uint16_t* list, uint16_t c)
{
    for (int k = 0; list != nullptr && list[k] != 0; ++k) {
        if (list[k] == c) {
            return k;
        }
    }
    return -1;
}

bool IsSplittableChar(const uint16_t* text, int at, int lineStart, const uint16_t* breakList, bool breakByBrackets)
{
    const uint16_t c = text[at];
    if (at > lineStart) {
        const uint16_t previous = text[at - 1];
        if (breakByBrackets) {
            if (IsClosing(previous)) {
                return c != kNoBreakSpace;
            }
            if (IsOpening(c)) {
                return previous != kNoBreakSpace;
            }
        }
        const bool hangulBeside =
            (IsHangul(c) && IsAsciiLetterOrDigit(previous)) || (IsHangul(previous) && IsAsciiLetterOrDigit(c));
        if (hangulBeside || IsCJK(c) || (IsCJK(previous) && IsAsciiLetterOrDigit(c)) || c == kSoftHyphen) {
            return true;
        }
    }
    return FindChar(breakList, c) >= 0;
}

int GetValidPrevPos(const uint16_t* text, int at, int begin)
{
    int k = at - 1;
    while (k > begin && IsWhiteSpace(text[k])) {
        --k;
    }
    return k < begin ? begin : k;
}

int GetValidNextPos(const uint16_t* text, int at, int end)
{
    int k = at;
    while (k < end && IsWhiteSpace(text[k])) {
        ++k;
    }
    return k;
}

bool IsNonSplittableChar(const uint16_t* text, int at, int begin, int end, const uint16_t* noLineStart)
{
    if (at > begin && IsOpening(text[GetValidPrevPos(text, at, begin)])) {
        return true;
    }
    const int next = GetValidNextPos(text, at, end);
    return next < end && (IsClosing(text[next]) || FindChar(noLineStart, text[next]) >= 0);
}

void TokenizeString(const uint16_t* text, int length, int clipType, const uint16_t* breakList, const uint16_t* joinList,
                    int* tokenLength, int* index)
{
    const int first = *index;
    int k = first + 1;
    for (; k < length; ++k) {
        const uint16_t c = text[k];
        if (FindChar(joinList, c) >= 0) {
            continue;
        }
        const Kind before = KindOf(text[k - 1]);
        const Kind now = KindOf(c);
        const bool ends = FindChar(breakList, c) >= 0 || clipType == kClipCharacters ||
                          (clipType == kWrapWide && (before != Kind::kLatin || now != Kind::kLatin)) ||
                          (clipType == kWrapWords && (before != now || now == Kind::kOther));
        if (ends) {
            break;
        }
    }
    *tokenLength = first < length ? k - first : 0;
    *index = first < length ? k : first;
}

}  // namespace paltext
