// Rows of the reflow view: a flow of measured characters broken into rows that fit the
// screen's width. Free text lines and paragraphs break alike.
#pragma once

#include <cstdint>

// One character as the breaker sees it: its width (twips) and whether it is white space.
// In a paragraph several text lines run on into each other: the first character of a
// line after the first may start a row as a space's successor may, and a line that ends
// its row (a closing no-break space) ends it after its last character.
struct ReflowChar {
    int32_t width;
    bool space;
    bool opensLine = false;
    bool endsRow = false;
};

// A row: characters [first, first + count) and the width they use.
struct ReflowRow {
    int32_t first;
    int32_t count;
    int32_t width;
};

// Breaks `count` characters into rows of at most `firstWidth` (row 0) and `width` (the
// others) and stores up to `capacity` of them; answers how many rows the flow has. A row
// that overflows ends after its last white space or before its last line's first
// character, whichever comes later, or before the overflowing character when it has
// neither. Only a break point after the row's first character counts, and a row always
// takes at least one character, so the walk always moves on.
int32_t BreakReflowRows(const ReflowChar* chars, int32_t count, int32_t firstWidth, int32_t width, ReflowRow* rows,
                        int32_t capacity);
