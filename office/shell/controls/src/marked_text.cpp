#include "controls/marked_text.h"

#include <algorithm>

#include "controls/palCControl.h"
#include "controls/palCLineBreaker.h"
#include "pal/palCDC.h"

namespace palctl {

int32_t MarkedWidth(palCControl& control, palCDC* dc, palCFont* font, const tqWString& text, int32_t textWidth,
                    int32_t width, bool shortMarker)
{
    __tagMarkerProperty marker{};
    control.GetMarkerProperty(shortMarker ? 1 : 0, dc, font, &marker);
    if (width - marker.size.cx <= 0) {
        return textWidth;
    }
    palCLineBreaker breaker(dc, font, static_cast<uint32_t>(width - marker.size.cx), text);
    breaker.Parse2Lines();
    if (breaker.LineCount() == 0) {
        return textWidth;
    }
    const uint16_t* first = breaker.LineAt(0);
    int n = 0;
    while (first[n] != 0) {
        ++n;
    }
    return breaker.GetWidth(first, n);
}

void DrawMarker(palCControl& control, palCDC* dc, palCFont* font, const tq_tagRECT& drawn, int32_t limit,
                bool shortMarker)
{
    __tagMarkerProperty marker{};
    control.GetMarkerProperty(shortMarker ? 1 : 0, dc, font, &marker);
    tq_tagRECT place{drawn.right + 1, drawn.top, std::min(drawn.right + 1 + marker.size.cx, limit), drawn.bottom};
    dc->DrawText(font, marker.text, 0, marker.length, &place);
}

}  // namespace palctl
