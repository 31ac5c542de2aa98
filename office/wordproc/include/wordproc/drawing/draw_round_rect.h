// A box, or a rectangle with rounded corners (the rounding a percentage, at most 99 used);
// an image frame keeps one for its border pen.
#pragma once

#include "ebase/HString.h"
#include "ebase/bgarray.h"
#include "wordproc/draw_obj.h"

class CDrawRoundRect : public CDrawObj {
public:
    CDrawRoundRect() = default;
    ~CDrawRoundRect() override;

    void draw(Painter* painter, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly) override;
    void drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit) override;
    int hitTest(BPoint point, CFrame* frame) override;
    CDrawObj* Clone() override;

    static BPointArray getPathRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t roundX,
                                        int32_t roundY);
    // The width and height of the corners' ellipse in a box of that size: the roundings'
    // share (at most 99 %) of each half side.
    static BSize cornerEllipse(int32_t width, int32_t height, int32_t roundX, int32_t roundY);

    void* m_pBuffer = nullptr;  // TqMalloc'd, owned
    BArray<CHString> m_strings;
    int16_t m_nValue = 0;
    int32_t m_nRound = 0;  // 0: square corners
};
