// The arrow heads of a pen: a head type and a size index for each end of an open figure,
// the end shortening that lets a covering head hide the line's end, and the drawing of the
// heads themselves (filled triangles, notched arrows, diamonds and ellipses) in device pixels.
#pragma once

#include <cstdint>

#include "ebase/bgvector.h"
#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "wordproc/undo_engine.h"

class CShapeInfo;
class TqDC;

class CDrawArrow : public BObject {
public:
    static constexpr int kSizeCount = 10;
    static constexpr int kHeadCount = 5;
    static constexpr int kHeadPoints = 5;
    // Outline kinds of a head.
    static constexpr int kFilledPolygon = 8;
    static constexpr int kFilledEllipse = 7;
    static constexpr int kPolyline = 4;

    // (width, length) in millimetres by size index; the last row is empty.
    static const int32_t PenSize[kSizeCount][2];
    // Per head type 1 to 5: how many points, which outline kind, and the points in a square
    // where 200 is the head's extent, the tip at (0, 0) and x running back along the line.
    static const int32_t m_nPntLen[kHeadCount];
    static const int32_t m_type[kHeadCount];
    static const tagBPoint m_point[kHeadCount][kHeadPoints];

    CDrawArrow() = default;
    ~CDrawArrow() override = default;

    // A copy; null without memory.
    CDrawArrow* Clone() const;
    int isEqual(const CDrawArrow* other) const;
    // No head at either end: the record says nothing a pen lacks.
    int isDefault() const;
    // The larger of the size entry's width and length, in twips; 0 outside the table.
    int32_t getStartArrowSizeWidth() const;
    int32_t getEndArrowSizeWidth() const;

    // ---- end shortening (pixels) ----
    // Pulls the ends under covering heads (types 1 to 3) in by the pen and the smallest head.
    int adjustTeminatePoint(int kind, int32_t penWidth, BRect& rect, BVector<void>* arguments);
    // p moves towards q by distance / 2, never past q on either axis.
    static void adjustLinePoint(int32_t distance, BPoint& p, const BPoint& q);
    // arguments: the point array, the point count, the poly object.
    static void adjustPolygonPoint(int32_t distance, BVector<void>* arguments, int atStart);
    // arguments: the two arc points and the angle pair; rect is the whole ellipse's.
    static void adjustArBPoint(int32_t distance, BRect& rect, BVector<void>* arguments, int atStart);
    // A template arc's box (origin p, size) shortened at the side the angle names.
    void adjustShapeArc(int32_t distance, int angle, BPoint& p, BSize& size) const;
    // Heads are not hit-tested.
    int checkPtInArrow(const BPoint& point, int kind, const BRect& rect, BVector<void>* arguments) const;
    static BPoint getCenterPt(const tagBPoint* points, int count);

    // ---- the heads ----
    // The heads of the figure of `kind` in a solid brush of the colour; 0 when none drawn.
    int draw(TqDC* dc, int32_t penWidth, int kind, BRect rect, BVector<void>* data, unsigned long colour);
    void drawArrowObject(TqDC* dc, int type, int32_t penWidth, BPoint tip, int angle);
    int drawLineArrow(TqDC* dc, int32_t penWidth, BPoint start, BPoint end);
    int drawPolyArrow(TqDC* dc, int32_t penWidth, BVector<void>* data);
    // angles.x is the arc's start angle.
    int drawArcArrow(TqDC* dc, int32_t penWidth, BRect rect, BPoint angles);
    int drawTemplateArrow(TqDC* dc, int32_t penWidth, BRect rect, BVector<void>* data);

    int32_t m_nStartArrowType = 0;  // 0 none
    int32_t m_nEndArrowType = 0;
    int32_t m_nStartArrowSize = 0;  // index into PenSize
    int32_t m_nEndArrowSize = 0;
    uint8_t m_bUnzoomed = 0;  // drawn for an output device, not the screen

private:
    // The head's extent A x B in pixels.
    void headSize(int32_t& a, int32_t& b) const;
    int32_t headWidthOnScreen() const;
    // One end of a preset shape's outline: the head at the unit `index` of the list, the
    // unit (or the arc's box) shortened under it.
    struct UnitMapping;
    void drawTemplateEnd(TqDC* dc, int32_t penWidth, const UnitMapping& map, CShapeInfo* list, int32_t index,
                         bool atStart);
};
