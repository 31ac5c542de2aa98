// An ellipse filling its frame rectangle.
#pragma once

#include "wordproc/draw_obj.h"

class CDrawEllipse : public CDrawObj {
public:
    CDrawEllipse() = default;
    ~CDrawEllipse() override = default;

    void draw(Painter* painter, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly) override;
    void drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit) override;
    int hitTest(BPoint point, CFrame* frame) override;
    CDrawObj* Clone() override;
};
