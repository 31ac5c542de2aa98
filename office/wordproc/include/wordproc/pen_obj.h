// A drawing object's pen: width in twips, line kind (the dash of the stroke), line style,
// colour, the offsets table drawing moves the bands of a compound line by at its two ends,
// and the optional arrow heads. It strokes every figure of the drawing objects and preset
// shapes on a drawing context and draws straight lines as filled bands.
#pragma once

#include <cstdint>

#include "ebase/bgvector.h"
#include "ebase/bpointarray.h"
#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "wordproc/undo_engine.h"

class CDrawArrow;
class CDrawPoly;
class CDrawUnit;
class CShape;
class TqDC;

class CPenObj : public BObject {
public:
    static constexpr int kAdjustCount = 3;

    // The figure kinds `draw` strokes, as the frame kinds of the objects name them.
    static constexpr int kTemplate = 2;
    static constexpr int kLine = 4;
    static constexpr int kRoundRect = 6;
    static constexpr int kEllipse = 7;
    static constexpr int kPoly = 8;
    static constexpr int kArc = 9;
    static constexpr int kPie = 10;
    static constexpr int kRect = 21;

    CPenObj() { init(); }
    ~CPenObj() override;

    // The defaults; the arrow record is deleted.
    void init();
    // A new pen with this one's width, kind bytes, colour and a copy of its arrows; null
    // without memory.
    CPenObj* Clone() const;
    // Takes the other's width, kind bytes and colour and a copy of its arrows (a default
    // record of the other's is deleted first). 0 when the copy of the arrows could not be
    // made: this pen then has none.
    int setData(CPenObj* other);
    int isEqual(const CPenObj* other) const;

    // The width in screen pixels at the view's zoom, at least 1.
    int32_t getRealPenWidth() const;
    // The width at the view's resolution without zoom, at least 1.
    int32_t getRealPenWidthNoZoom() const;
    // The width table's class of a width: 0 for 0, 1 to 10 inside it, -1 beyond its end.
    static int getPenWidthIndex(int32_t width);

    // ---- arrows: the setters make the record when needed (0 without memory) ----
    CDrawArrow* createArrow();
    int setStartArrowType(int32_t type);
    int setEndArrowType(int32_t type);
    int setArrowType(int32_t start, int32_t end);
    int setStartArrowSizeIndex(int32_t index);
    int setEndArrowSizeIndex(int32_t index);
    int32_t getStartArrowType() const;
    int32_t getEndArrowType() const;
    // Whether either end of the line carries an arrow head.
    bool hasArrowHead() const;
    int32_t getStartArrowSizeIndex() const;
    int32_t getEndArrowSizeIndex() const;
    // Deletes a record that holds only the defaults; 1 when a record remains.
    int checkArrowIsValid();

    void setStartLineAdjust(int32_t first, int32_t second, int32_t third)
    {
        m_startAdjust[0] = first;
        m_startAdjust[1] = second;
        m_startAdjust[2] = third;
    }
    void setEndLineAdjust(int32_t first, int32_t second, int32_t third)
    {
        m_endAdjust[0] = first;
        m_endAdjust[1] = second;
        m_endAdjust[2] = third;
    }
    void clearLineAdjust()
    {
        setStartLineAdjust(0, 0, 0);
        setEndLineAdjust(0, 0, 0);
    }

    // ---- stroking figures in device pixels; each gives 1 when it stroked ----
    int drawRect(TqDC* dc, const BRect& rect);
    int drawEllipse(TqDC* dc, const BRect& rect);
    int drawRoundRect(TqDC* dc, const BRect& rect, const BSize& corner);
    int drawLine(TqDC* dc, const BPoint& p1, const BPoint& p2);
    int drawPoly(TqDC* dc, const BRect& rect, tagBPoint* points, int count, CDrawPoly* polyObject);
    // `rect` bounds the quarter of the ellipse that the quadrant names.
    int drawArc(TqDC* dc, const BRect& rect, int quadrant);
    int drawPie(TqDC* dc, const BRect& rect, double start, double end);
    int drawTemplate(TqDC* dc, const BRect& rect, CShape* shape);
    // The figure of `kind` with its arguments (the pointers the drawing routines pack).
    int draw(TqDC* dc, const BRect& rect, int kind, BVector<void>* arguments);

    // The arrow record's heads and end shortening at this pen's width and colour.
    int drawArrows(TqDC* dc, int kind, const BRect& rect, BVector<void>* arguments);
    int adjustTeminatePoint(int kind, BRect& rect, BVector<void>* arguments);

    // ---- geometry ----
    // A quarter arc's rectangle grown to its whole ellipse's.
    static void recalcArBRect(BRect& rect, int quadrant);
    static void getDegree(int quadrant, float& first, float& second);
    // The angle of the point about the box's centre, counter-clockwise, 0 to 360.
    static double getDegree(int32_t x, int32_t y, int32_t w, int32_t h, const BPoint& point);
    // Cubic segments from the first point through each following group of three.
    static void DrawCurve(TqDC* dc, tagBPoint* points, int count, int closed);
    static double GetDistance(const BPoint& p1, const BPoint& p2);
    // The point `distance` along the line from `from` towards `to`.
    static BPoint GetNextPoint(const BPoint& from, const BPoint& to, double distance);
    static void swap(BPoint& p1, BPoint& p2);
    // Appends the polygon's points to the array; 0 without memory.
    static int CopyArrayToPoint(const BPointArray& polygon, BPointArray& array);
    // The band of `width` centred on the line from p1 to p2 (ordered first when asked):
    // four corners, start side first.
    static void getPolygonLine(const BPoint& p1, const BPoint& p2, int32_t width, int ordered, tagBPoint band[4]);

    // ---- straight lines as filled bands (pixels; points in twips when a unit is given) ----
    int drawStrightLine(TqDC* dc, BPoint p1, BPoint p2, CDrawUnit* drawUnit);
    int drawStrightArrowLine(TqDC* dc, BPoint p1, BPoint p2, CDrawUnit* drawUnit);
    // The bands of the compound kinds, outlined.
    int drawThinThickThinLine(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width);
    int drawThinThickLine(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width);
    int drawThickThinLine(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width);
    int drawDoubleLine(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width);

    int32_t m_nWidth;      // twips
    uint8_t m_nLineKind;   // stroke: 1 solid, 2 dot, 4 dash, 5 dash-dot, 9 dash-dot-dot
    uint8_t m_nLineStyle;  // 0 no line; 1 to 5 the context's line styles 1, 2, 4, 5, 9
    uint32_t m_nColor;
    int32_t m_startAdjust[kAdjustCount] = {0, 0, 0};
    int32_t m_endAdjust[kAdjustCount] = {0, 0, 0};
    CDrawArrow* m_pArrow = nullptr;  // owned; null: no heads
    uint8_t m_bUnzoomed;             // 1: the width is already in device units

private:
    int strokeFigure(TqDC* dc, const BRect& rect, int kind, BVector<void>* arguments);
    static int strokePoly(TqDC* dc, BVector<void>* arguments);
    static int strokeArc(TqDC* dc, const BRect& rect, BVector<void>* arguments);
    static int strokeTemplate(TqDC* dc, const BRect& rect, CShape* shape);
    // The dash pieces of the line kind, filled; the adjustments reset.
    int fillStraightLine(TqDC* dc, BPoint p1, BPoint p2, int32_t width);
    int drawBands(TqDC* dc, const BPoint& p1, const BPoint& p2, int32_t width, const float (*bands)[2], int count);
    int32_t strokeWidth() const;
};
