// A quarter of an ellipse whose frame rectangle bounds the quarter; which quarter is the
// quadrant (0: 0 to 90 degrees, 1: 90 to 180, 2: 180 to 270, 3: 270 to 360).
#pragma once

#include "wordproc/draw_obj.h"

class CDrawArc : public CDrawObj {
public:
    CDrawArc() = default;
    ~CDrawArc() override = default;

    void draw(Painter* painter, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly) override;
    void drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit) override;
    int hitTest(BPoint point, CFrame* frame) override;
    void flip(int value) override;
    void mirror(int value) override;
    CDrawObj* Clone() override;

    static int calcDirection(BPoint from, BPoint to);
    static void GetArcPoint(BPoint& start, BPoint& end, int quadrant, const BRect& rect);
    static void getDegree(int quadrant, float& start, float& end);
    static void getDegree(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float& start, float& end);
    bool isMsTypeFlip() const { return m_nQuadrant == 2 || m_nQuadrant == 3; }
    bool isMsTypeMirror() const { return m_nQuadrant == 1 || m_nQuadrant == 2; }
    void setAttr();

    int32_t m_nQuadrant = 0;
};
