// A text cut to make room for its marker ("..." or ".."), as buttons and spin boxes draw a
// text too wide for them.
#pragma once

#include <cstdint>

#include "common/tqRect.h"
#include "common/tqWString.h"

class palCControl;
class palCDC;
class palCFont;

namespace palctl {

// The width of the first line of `text` broken to `width` less the marker's width; the
// whole text's width when no room is left for any.
int32_t MarkedWidth(palCControl& control, palCDC* dc, palCFont* font, const tqWString& text, int32_t textWidth,
                    int32_t width, bool shortMarker);
// The marker right after `drawn`, no further right than `limit`.
void DrawMarker(palCControl& control, palCDC* dc, palCFont* font, const tq_tagRECT& drawn, int32_t limit,
                bool shortMarker);

}  // namespace palctl
