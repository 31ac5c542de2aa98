// A polygon, polyline, curve or free-hand drawing: points relative to the top-left of
// their own bounding box, scaled onto the frame rectangle when drawn or hit.
#pragma once

#include "ebase/bgarray.h"
#include "wordproc/draw_obj.h"

class CDrawPoly : public CDrawObj {
public:
    CDrawPoly() = default;
    ~CDrawPoly() override;

    void draw(Painter* painter, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly) override;
    void drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit) override;
    int hitTest(BPoint point, CFrame* frame) override;
    // Every stored y becomes value - y; every x value - x.
    void flip(int value) override;
    void mirror(int value) override;
    // Moves point `index` to the page point and refits the frame around the points.
    void doReshape(CFrame* frame, BPoint point, int index) override;
    BPoint* getClassPoints(BRect rect, int* count) override;
    CDrawObj* Clone() override;

    // Takes a copy of the points; 0 (the object unchanged) when memory is short.
    int setPoints(const BPoint* points, int count);
    // count + 1 points scaled onto the rectangle, TqMalloc'd for the caller to TqFree;
    // null without points or memory.
    BPoint* getDrawablePoints(const BRect& rect) const;
    // The control points around B of the chain A, B, C (out[0] too when first is set).
    static void makeControlPoints(BPoint a, BPoint b, BPoint c, BPoint* out, int first);
    static BPoint makeControlPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, BPoint* out);
    void setAttr();
    // The shadow of the drawable points: a curve's or a polygon's.
    void drawShadowOf(TqDC* dc, const BPoint* points, CDrawUnit& unit) const;
    void strokeOutline(TqDC* dc, const BRect& device, const BPoint* points);

    BPoint* m_pPoints = nullptr;  // TqMalloc'd, owned
    int32_t m_nCount = 0;
    uint8_t m_bClosed = 0;
    uint8_t m_bCurve = 0;  // the points are a cubic Bezier chain
    BArray<int32_t> m_values;
};
