// A straight line between two points relative to its frame's top-left corner.
#pragma once

#include <memory>

#include "wordproc/draw_obj.h"

class CFrame;

class CDrawLine : public CDrawObj {
public:
    CDrawLine() = default;
    ~CDrawLine() override = default;

    void draw(Painter* painter, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly) override;
    void drawShadow(TqDC*, BRect, CDrawUnit&) override {}
    int hitTest(BPoint point, CFrame* frame) override;
    // Swap the two y values, or the two x values.
    void flip(int value) override;
    void mirror(int value) override;
    CDrawObj* Clone() override;
    // Strokes with a plain pen after converting the points to the screen in place: for
    // temporary line objects only.
    virtual void draw(TqDC* dc, CDrawUnit& unit);

    void setCoordinate(BPoint start, BPoint end)
    {
        m_ptStart = start;
        m_ptEnd = end;
    }
    // The attributes and both points of another line; 0 when memory is short.
    int setData(CDrawLine& other);
    void Resize(const BRect& rect);
    void reverseHorizontal() { mirror(0); }
    void reverseVertical() { flip(0); }
    void temporaryChangeLineStyle(int on);
    bool isTooSmallLineWidth() const;

    // Strokes the segment in device pixels with the pen at the unit's width.
    void strokeWith(TqDC* dc, CDrawUnit& unit, BPoint from, BPoint to);

    BPoint m_ptStart{0, 0};
    BPoint m_ptEnd{0, 0};
    int32_t m_nSavedLineStyle = 0;  // the pen's dash kind and style while set solid
};

// A line frame over `rect` whose line runs corner to corner of it: top-left to bottom-right,
// its ends' x swapped when it runs `leftward`, their y when `upward` (the importers' flips).
// Null when memory is short.
std::unique_ptr<CFrame> NewCornerLineFrame(const BRect& rect, bool leftward, bool upward);
