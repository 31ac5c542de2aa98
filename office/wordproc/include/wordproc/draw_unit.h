// The converter between document twips and screen pixels of one drawing pass, and the
// rotation helpers of turned objects (degrees, clockwise on a screen whose y grows down).
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "wordproc/view_flag.h"

class CFrame;
class CPage;

class CDrawUnit : public TqBase {
public:
    CDrawUnit() = default;
    CDrawUnit(const CDrawUnit&) = default;
    CDrawUnit& operator=(const CDrawUnit&) = default;
    virtual ~CDrawUnit() = default;

    // Twips to pixels, rounded to the nearest pixel; the screen offset added when asked,
    // the scroll taken off. The forms with a zoom use it in place of the unit's.
    int32_t doc2LogicalX(int32_t x, int withOffset) const { return doc2LogicalX(x, withOffset, zoom); }
    int32_t doc2LogicalY(int32_t y, int withOffset) const { return doc2LogicalY(y, withOffset, zoom); }
    int32_t doc2LogicalX(int32_t x, int withOffset, int32_t atZoom) const;
    int32_t doc2LogicalY(int32_t y, int withOffset, int32_t atZoom) const;
    // Distances: the offset added when asked, no scroll.
    int32_t doc2LogicalDX(int32_t x, int withOffset) const;
    int32_t doc2LogicalDY(int32_t y, int withOffset) const;
    void doc2Logical(BPoint& point, int withOffset) const;
    void doc2Logical(BRect& rect, int withOffset) const;
    void doc2LogicalD(BPoint& point, int withOffset) const;
    void doc2LogicalD(BRect& rect, int withOffset) const;
    // A rectangle whose size is converted as an extent: the corner through doc2LogicalX and
    // doc2LogicalY, width and height scaled alone, so that equal frames get equal sizes
    // wherever they stand. The form with a zoom converts both at that zoom.
    void doc2LogicalExt(BRect& rect, int withOffset) const { doc2LogicalExt(rect, withOffset, zoom); }
    void doc2LogicalExt(BRect& rect, int withOffset, int32_t atZoom) const;

    // Pixels back to twips at the given resolutions and zoom, rounded to the nearest twip.
    static void cvtLogical2Doc(int32_t& x, int32_t& y, int32_t xResolution, int32_t yResolution, int32_t atZoom);
    // One distance in pixels to twips, pixels x 144000 / (zoom x dpi) by the engine's
    // multiply-divide; unchanged without a zoom or a resolution.
    static int32_t cvtLogical2DocX(int32_t pixels, int32_t atZoom, int32_t dpi);
    static int32_t cvtLogical2DocY(int32_t pixels, int32_t atZoom, int32_t dpi);

    // Page coordinates to the frame's own and back.
    static void page2Frame(const CFrame* frame, BRect& rect);
    static void page2Frame(const CFrame* frame, BPoint& point);
    static void page2Frame(const CFrame* frame, int32_t& x, int32_t& y);
    static void frame2Page(const CFrame* frame, BRect& rect);
    static void frame2Page(const CFrame* frame, BPoint& point);
    static void frame2Page(const CFrame* frame, int32_t& x, int32_t& y);
    // Every coordinate clamped onto the page's paper.
    static void pageCoordOf(const CPage* page, BPoint& point);
    static void pageCoordOf(const CPage* page, BRect& rect);

    // The turn of the line from the first point to the second away from straight down:
    // 0 below, -90 to the right, 90 to the left; 0 for two equal points.
    static double getAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // (x, y) turned about (cx, cy), rounded to the nearest unit; whole quarter turns are exact.
    static void rotatePoint(double angle, int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t& rx, int32_t& ry);
    static void rotatePoints(double angle, int32_t cx, int32_t cy, int count, const BPoint* source, BPoint* target);
    // The corners left-top, right-top, left-bottom, right-bottom, turned.
    static void rotateRectangle(double angle, int32_t cx, int32_t cy, const BRect& rect, int32_t& x1, int32_t& y1,
                                int32_t& x2, int32_t& y2, int32_t& x3, int32_t& y3, int32_t& x4, int32_t& y4);
    // The corner (x + width, y + height) turned about (x, y).
    static void getRightBottom(int32_t x, int32_t y, int32_t width, int32_t height, double angle, int32_t& right,
                               int32_t& bottom);
    // Inclusive on every edge, after the point is turned back by the angle about (cx, cy).
    static bool ptInRectWithAngle(const BPoint& point, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  double angle, int32_t cx, int32_t cy);
    static bool ptInRectWithAngle(const BPoint& point, const BRect& rect, double angle, int32_t cx, int32_t cy);
    // The square from centre - halfSize to centre + halfSize.
    static bool ptInRectWithAngle(const BPoint& point, const BPoint& centre, int32_t halfSize, double angle, int32_t cx,
                                  int32_t cy);
    // Width and height along the rectangle's own axes, from two opposite corners turned by
    // the angle.
    static int32_t getWidth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double angle);
    static int32_t getHeight(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double angle);
    // The bounding rectangle of the rectangle turned about its centre.
    static void getContainerRect(const BRect& rect, double angle, BRect& container);
    static int32_t mmToTWIP(int32_t mm) { return mm * 1440 * 10 / 254; }
    // Twips x 254 / 14400 by the engine's multiply-divide, to the nearest millimetre.
    static int32_t twipToMM(int32_t twips);
    // Twips / 20, to the nearest point.
    static int32_t twipToPt(double twips);

    int32_t xResolution = 300;
    int32_t yResolution = 300;
    int32_t zoom = 100;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    CViewFlag viewFlag;
    uint8_t flags = 0;
};
