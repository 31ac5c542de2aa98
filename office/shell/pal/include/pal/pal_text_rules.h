// The text rules every control shares: which characters are whitespace in each whitespace
// mode, where a line may break and which characters must stay with their neighbour, and how
// a text is cut into tokens. Pure functions of the characters; widths live in the context.
#pragma once

#include <cstdint>

// 0, 1 and 2 collapse whitespace runs (2 also drops leading whitespace); 3, 4 and 5 keep
// every whitespace character (5 also wraps at the width).
enum EPAL_WHITESPACE_COLLAPSING : int {
    kCollapse = 0,
    kCollapseLines = 1,
    kCollapseLeading = 2,
    kPreserve = 3,
    kPreserveTabs = 4,
    kPreserveWrap = 5,
};

// 0 word wrapping that may also break at any character above 255, 1 character clipping,
// 2 word wrapping.
enum EPAL_STRING_CLIPTYPE : int {
    kWrapWide = 0,
    kClipCharacters = 1,
    kWrapWords = 2,
};

namespace paltext {

constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kCarriageReturn = 13;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kNoBreakSpace = 160;
constexpr uint16_t kSoftHyphen = 173;

bool IsLineBreak(uint16_t c);
// Whether a line break starting at `at` is a two-character pair (CR LF or LF CR).
bool IsCRLF(const uint16_t* text, int at, int end);
bool IsWhiteSpaceNonCollapsing(int mode);
// Space, tab and 10 to 13.
bool IsWhiteSpace(uint16_t c);
// What measuring counts as whitespace: 9, 10, 13 and 32.
bool IsMeasuredWhiteSpace(uint16_t c);
bool IsHangul(uint16_t c);
bool IsCJK(uint16_t c);
bool IsAsciiLetterOrDigit(uint16_t c);
// The index of `c` in the zero-terminated `list` (null is empty), or -1.
int FindChar(const uint16_t* list, uint16_t c);

// Whether a line may break before `text[at]`; `breakByBrackets` is the shell's profile
// service 12.
bool IsSplittableChar(const uint16_t* text, int at, int lineStart, const uint16_t* breakList, bool breakByBrackets);
// Whether `text[at]` must stay on the line of its predecessor.
bool IsNonSplittableChar(const uint16_t* text, int at, int begin, int end, const uint16_t* noLineStart);
// The previous visible position before `at` (not before `begin`), or `begin`.
int GetValidPrevPos(const uint16_t* text, int at, int begin);
// The next visible position from `at` on (at most `end`).
int GetValidNextPos(const uint16_t* text, int at, int end);

// The token from `*index`: its length, and `*index` past it.
void TokenizeString(const uint16_t* text, int length, int clipType, const uint16_t* breakList, const uint16_t* joinList,
                    int* tokenLength, int* index);

}  // namespace paltext
