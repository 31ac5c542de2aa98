// The strokes the controls paint themselves with: one-pixel lines and filled rectangles in
// a colour word of the drawing context.
#pragma once

#include <cstdint>

#include "pal/palCDC.h"

namespace palctl {

inline void Line(palCDC* dc, uint32_t colour, int x1, int y1, int x2, int y2)
{
    const PAL_DC_PEN pen{colour, 1};
    dc->SetPen(&pen, nullptr);
    tq_tagPOINT from{x1, y1};
    tq_tagPOINT to{x2, y2};
    dc->DrawLine(&from, &to);
}

// Filled with the brush and no outline of another colour.
inline void Fill(palCDC* dc, uint32_t colour, int left, int top, int right, int bottom)
{
    const PAL_DC_PEN pen{colour, 1};
    const PAL_DC_BRUSH brush{colour};
    dc->SetPen(&pen, nullptr);
    dc->SetBrush(&brush, nullptr);
    tq_tagRECT rect{left, top, right, bottom};
    dc->DrawFillRect(&rect);
}

}  // namespace palctl
