// BPointArray, the engine's growable list of integer points, with the builders that turn
// arcs, ellipses, round rectangles, pies and cubic Bezier curves into polylines. Integer
// angles are in 1/16 degree (5760 a full circle), floating ones in degrees; y grows
// downwards. A builder that cannot get memory leaves the array as it was.
#pragma once

#include <cstdarg>

#include "ebase/bgarray.h"
#include "ebase/brect.h"

class BWMatrix;

class BPointArray : public BArray<BPoint> {
public:
    BPointArray() = default;
    BPointArray(int count, const int32_t* xy);
    BPointArray(const BRect& r, bool closed);

    int setPoints(int count, const int32_t* xy);
    int setPoints(int count, int32_t x0, int32_t y0, ...);
    int putPoints(int index, int count, const int32_t* xy);
    int putPoints(int index, int count, int32_t x0, int32_t y0, ...);
    int addPoints(int count, int32_t x0, int32_t y0, ...);
    int addPoints(const tagBPoint* pts, int count);
    int addPoint(int32_t x, int32_t y);
    void setPoint(uint32_t i, int32_t x, int32_t y);
    void setPoint(uint32_t i, const BPoint& p) { setPoint(i, p.x, p.y); }
    BPoint point(uint32_t i) const { return *at(i); }
    void point(uint32_t i, int32_t* x, int32_t* y) const;
    // A TqMalloc'd copy for the caller to free; null when empty.
    tagBPoint* getPoints() const;
    int getPoints(tagBPoint* dst, int n) const;
    void translate(int32_t dx, int32_t dy);
    int SetOffset(int32_t dx, int32_t dy);
    BRect boundingRect() const;
    static BRect GetBoundary(const tagBPoint* pts, int n);
    // The points as 16-bit pairs in one scratch buffer shared by every array (freed by
    // cleanBuffers); null for an empty array or n = 0.
    int16_t* shortPoints(int index = 0, int n = -1) const;
    static void cleanBuffers();
    void SetFlipPoints(const BPoint& centre, char vertical);
    void SetRotatePoints(const BPoint& centre, int degrees);
    // Direction of from -> to in degrees, 0 to 360, counter-clockwise on the screen.
    static double getAngle(const BPoint& from, const BPoint& to);
    // A deep copy, not a shared one.
    BPointArray TqCopy() const;

    int makeEllipse(int32_t x, int32_t y, int32_t w, int32_t h);
    int makeArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t sweep);
    int makeArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t sweep, const BWMatrix& matrix);
    int makeEllipse2(int32_t x, int32_t y, int32_t w, int32_t h);
    int makeArc2(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t sweep);
    int makeRoundRect(int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t cw, int32_t ch);
    // The flattened cubic of exactly four points; an empty array otherwise.
    BPointArray quadBezier() const;
    int MakeBezierBy4Point(const tagBPoint pts[4], char append);
    int MakeBezier(const tagBPoint* pts, int count, char append);
    int MakeBezierControlPoints(int count, ...);
    int MakeBezierControlPointsEx(int& count, const tagBPoint* pts);
    int MakeArcTo(int32_t left, int32_t top, int32_t right, double startDeg, double endDeg, int32_t bottom,
                  char clockwise);
    int MakeFillArcTo(int32_t left, int32_t top, int32_t right, double startDeg, double endDeg, int32_t bottom,
                      const BPoint* first, const BPoint* last, char clockwise);
    int MakePie(const BRect* box, const BPoint* p1, const BPoint* p2);
    int MakeArcCore(int32_t left, int32_t top, int32_t right, double startDeg, double endDeg, int32_t bottom,
                    bool noOpening, bool clockwise);

private:
    // Puts a figure built aside in place of the content, or after it.
    int Take(const BPointArray& figure, bool append);
    // A private array of at least (or, exact, of) index + count points.
    bool MakeRoom(uint32_t index, int count, bool exact);
    void StorePairs(uint32_t index, int count, int32_t x0, int32_t y0, va_list rest);
    int putPoints(int index, int count, const int32_t* xy, bool exact);
};

// Where t lies against the line p-q: 0 off it, 1 beyond p, 3 beyond q, 2 on the segment.
int pnt_on_line(const BPoint& p, const BPoint& q, const BPoint& t);
// Appends the flattening of the cubic c (x0 y0 ... x3 y3) to out, `used` counting floats,
// never beyond `capacity`.
void polygonizeQBezier(float* out, int& used, const float ctrl[8], int capacity);
// The quarter ellipse from P to Q whose tangents meet at K, 2^m steps per radian, into
// a[offset...]; a must hold (102944 >> (16 - m)) + 1 more points.
void qtr_elips(BPointArray& a, int& offset, double xP, double yP, double xQ, double yQ, double xK, double yK, int m);
