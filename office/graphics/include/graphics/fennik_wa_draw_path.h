// The device path of a WordArt text: the warped, scaled outline points turned into
// contours, either straight polylines (quadratics flattened by FennikTBezier) or cubic
// Bezier chains (first point, then three points a segment) for the context's Bezier calls.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bpointarray.h"
#include "ebase/tq_geometry.h"

// Flattens quadratic outline curves for the polyline form.
class FennikTBezier {
public:
    // Points of the flattened degree-2 curve through the three control points, appended to
    // `out`; 32 steps when coarse, else 64 limited by the legs' lengths. 0 without output
    // when the count is not a multiple of 3.
    int PolyBezierDegree(const tagBPoint* points, int count, bool coarse, BPointArray& out);

    int32_t degree = 2;
    int32_t pointCount = 3;
    int32_t steps = 0;

private:
    int PolyBezierDegree(const tagBPoint* points, int count, int curveDegree, BPointArray& out);
    // The curve's point at step j of steps, by de Casteljau steps in single precision.
    tagBPoint GetPointOnCurve(int32_t stepsLeft, int32_t j, int curveDegree, const tagBPoint* points);
    float work[3][2] = {};
};

class FennikWADrawPath {
public:
    // Contours hold at most this many points: the sizes are 16-bit.
    static constexpr uint32_t kMaxContourPoints = 65535;

    FennikWADrawPath() = default;
    ~FennikWADrawPath();
    FennikWADrawPath(const FennikWADrawPath&) = delete;
    FennikWADrawPath& operator=(const FennikWADrawPath&) = delete;

    // Creates the three arrays or empties them; 1 when all three exist.
    int init();
    // Polyline contours of the points.
    int SetPath(const tagBPoint* points, const uint8_t* flags, int count);
    int ConvertToPolyPolygon(const tagBPoint* points, const uint8_t* flags, int count);
    // Points of the next contour from `position` on, which is left after it.
    int MakePointList(const tagBPoint* points, const uint8_t* flags, int count, int& position);
    int GetBezierTo(BPointArray& three);
    int PolyBezierDegree(const tagBPoint* three);
    // Cubic chains of the points, quadratics split `depth` times at their middle.
    int FennikBezierToBezier(const tagBPoint* points, const uint8_t* flags, int count, int depth);
    int FennikBezierToBezier(const tagBPoint* points, const uint8_t* flags, int count, int depth, int& position);
    int Fennik3PointToBezierVector(const tagBPoint* three, int depth);

    BPointArray* pointArray = nullptr;
    BArray<uint16_t>* contourSizes = nullptr;
    BArray<int>* glyphEnds = nullptr;
    int32_t contourCount = 0;
    uint8_t curveFlag = 0;

private:
    uint32_t openContourPoints = 0;
    // Set when the heap refused a point or a size, which leaves the path unusable.
    bool refused = false;
    // Appends to the path, noting a refusal.
    void Append(int added);
    // Appends a point to the contour being built; a full contour has its last point
    // replaced instead, so it still ends where its outline does.
    void AddPoint(const tagBPoint& p);
    void EndContour(uint32_t points, bool glyphEnd);
    void FinishGlyphEnds();
};
