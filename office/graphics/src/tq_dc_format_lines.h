// How formatted text breaks into lines: shared by drawing and by counting.
#pragma once

#include <cstdint>
#include <functional>

#include "ebase/bstring.h"

struct TqFormatLine {
    int32_t start;
    int32_t end;    // exclusive
    int32_t width;  // what alignment places (may include the character the line broke at)
};

// Walks the wrapped lines of text (n characters of widths w) in `available` pixels, calling
// `line` for each in order; the number of lines.
int TqWalkFormatLines(const BString& text, const int16_t* w, int32_t n, int32_t available, bool breakAtSpace,
                      const std::function<void(const TqFormatLine&)>& line);
