// Rows of the reflow view: a flow of measured characters broken into rows that fit the
// screen's width. Free text lines and paragraphs break alike.
#pragma once

#include <cstdint>

// One character as the breaker sees it: its width (twips) and whether it is white space.
struct ReflowChar {
    int32_t width;
    bool space;
};

// A row: characters [first, first + count) and the width they use.
struct ReflowRow {
    int32_t first;
    int32_t count;
    int32_t width;
};

// Breaks `count` characters into rows of at most `firstWidth` (row 0) and `width` (the
// others) and stores up to `capacity` of them; answers how many rows the flow has. A row
// that overflows ends after its last white space, or before the overflowing character
// when it has none. Only a space after the row's first character is a break point, and a
// row always takes at least one character, so the walk always moves on.
int32_t BreakReflowRows(const ReflowChar* chars, int32_t count, int32_t firstWidth, int32_t width, ReflowRow* rows,
                        int32_t capacity);
