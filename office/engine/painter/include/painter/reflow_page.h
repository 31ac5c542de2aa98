// A page turned for the reflow view: its size in twips, pictures fitted to the screen, and
// the text lines a sheet's rows become.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"

class KDWSheet;

// The reflowed page in twips: the rotated screen (pixels) at `zoom` and `dpiX`, at least as
// wide as the largest right edge reached and as tall as the content's bottom plus `margin`.
BSize ReflowPageSize(const BSize& screen, int32_t zoom, int32_t dpiX, int32_t rightEdge, int32_t contentBottom,
                     int32_t margin);

// A picture shrunk to at most `maxWidth` and then `maxHeight` (0: no bound), each time
// the other side by the same ratio, truncated.
BSize FitReflowPicture(const BSize& size, int32_t maxWidth, int32_t maxHeight);

// The text a sheet row reflows into: each non-empty cell of a shown column followed by one
// space; empty for a hidden row or one without text.
BString SheetRowReflowText(const KDWSheet& sheet, uint32_t row);
