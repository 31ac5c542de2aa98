// The base of every drawing object a frame of a drawing kind owns: its graphic attributes,
// the virtual drawing, hit test, flip, mirror and reshape operations its kinds override,
// and the device and geometry helpers they share (also used by text and page drawing).
#pragma once

#include <cstdint>

#include "ebase/bpointarray.h"
#include "ebase/brect.h"
#include "wordproc/drawing/grap_att.h"

class CDrawUnit;
class CFrame;
class TqDC;
struct Painter;

class CDrawObj : public CGrapAtt {
public:
    CDrawObj() = default;
    ~CDrawObj() override = default;

    // `rect` is the frame's rectangle in page twips; the unit converts it to the screen.
    virtual void draw(Painter* painter, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly) = 0;
    virtual void drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit) = 0;
    // 1 when the page point picks the object of the frame; the base tests the frame
    // rectangle grown by the tolerance.
    virtual int hitTest(BPoint point, CFrame* frame);
    virtual void flip(int value);
    virtual void mirror(int value);
    virtual void doReshape(CFrame* frame, BPoint point, int handle);
    // A TqMalloc'd array for the caller to TqFree, with `*count` set; null (count left
    // alone) for kinds without class points or when memory is short.
    virtual BPoint* getClassPoints(BRect rect, int* count);
    virtual int isTemplate() { return 0; }
    // A deep copy of the same class; null for the base or when memory is short.
    virtual CDrawObj* Clone();

    // Grown by the line width and the start arrow's size when the object has a line.
    void getBoundRect(BRect& rect);
    // Whether the fill paints anything: a fill kind and a fore colour.
    bool isFilled() const;
    bool hasLine() const { return static_cast<uint32_t>(m_Pen.m_nColor) != kNoColour; }

    // Pattern -1 fills solid; any other a pattern fill in the colour over white (solid for a
    // number the pattern table lacks; nothing for a pattern without a colour).
    static void fillRect(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int pattern,
                         uint32_t colour);
    // `kind`: 1 single, 2 double, 3 thick-thin, 4 thin-thick, 5 triple, its lines within the width.
    static void drawLine(TqDC* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int style, int32_t width,
                         uint32_t colour, int8_t kind = 1);
    static void drawRect(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int style, int32_t width,
                         uint32_t colour, int8_t kind = 1);

    // Direction from one point to another, y taken upwards, 0 to 360 degrees.
    static double calcAngle(BPoint from, BPoint to);
    static double calcRadian(BPoint from, BPoint to);
    // Empty (left and top the largest, right and bottom the smallest values) for no points.
    static BRect calcBoundary(const BPoint* points, int count);
    static int hitTestLine(BPoint a, BPoint b, BPoint p, int32_t tolerance);
    static int hitTestPolyline(BPointArray& points, BPoint p, int unused, int32_t tolerance, int last);
    // Half the line width, at least kMinTolerance twips.
    int32_t hitTolerance() const;

    static constexpr uint32_t kNoColour = 0xFFFFFFFF;
    static constexpr int32_t kMinTolerance = 500;
    static constexpr double kPi = 3.14159;

protected:
    // The frame rectangle grown by the tolerance holds the point.
    int hitTestRect(BPoint point, const CFrame* frame) const;
    // Filled, or the frame is an image frame: the kinds that are hit over their whole area.
    bool hitsWholeArea(const CFrame* frame) const;
    // The outline polyline, closed back to its first point, is hit.
    int hitTestOutline(BPointArray& outline, BPoint point) const;
    // The drawing order every filled kind shares: with a fill and not outline-only, the
    // shadow (when there is one) and then the fill (a picture fill is the image frame's);
    // then the outline when there is a line.
    template <class Shadow, class Fill, class Stroke>
    void drawFigure(char outlineOnly, Shadow&& shadow, Fill&& fill, Stroke&& stroke)
    {
        if (isFilled() && outlineOnly == 0) {
            if (hasShadow()) {
                shadow();
            }
            if (m_Brush.m_nFillType != CBrushObj::kFillByContext) {
                fill();
            }
        }
        if (hasLine()) {
            stroke();
        }
    }
    template <class Shadow>
    void drawShadowOnly(Shadow&& shadow)
    {
        if (isFilled() && hasShadow()) {
            shadow();
        }
    }
    // A new object of the class with these attributes; null when memory is short.
    template <class T>
    T* newWithAttributes()
    {
        T* copy = new T();
        if (copy != nullptr && copy->CGrapAtt::setData(*this) == 0) {
            delete copy;
            return nullptr;
        }
        return copy;
    }
};
