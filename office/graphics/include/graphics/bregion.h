// A small hit-test region: rectangles of one region type, asked whether a point lies inside.
// An ellipse region is hit wherever its bounding rectangles are (no ellipse equation is
// evaluated); a polygon region keeps its points and never reports a hit. Unrelated to the
// drawing context's clip regions (BRgn2).
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bpointarray.h"
#include "ebase/brect.h"

class BRegion {
public:
    enum RegionType : int32_t { Rectangle = 0, Ellipse = 1, Polygon = 2 };

    explicit BRegion(RegionType t);
    // A polygon region sharing the points' storage until either side changes it.
    explicit BRegion(const BPointArray& points);
    BRegion(BRect& r, RegionType t);
    BRegion(int32_t left, int32_t top, int32_t right, int32_t bottom, RegionType t);
    ~BRegion();
    BRegion(const BRegion&) = delete;
    BRegion& operator=(const BRegion&) = delete;

    // Rectangle and ellipse regions take the rectangle (1); others take nothing (0). 0 also
    // when the heap cannot hold it.
    int AddRegion(BRect& r);
    int AddRegion(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int AddRectRegion(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

    // Points are taken as signed 16-bit device values, as the word processor's objects
    // give them; right and bottom edges are outside.
    bool contains(int32_t x, int32_t y);
    bool rectInRegion(int32_t& x, int32_t& y);
    bool ellipseInResion(int32_t& x, int32_t& y);

    RegionType type() const { return regionType; }
    const BPointArray* polygonPoints() const { return polygon; }

private:
    bool AnyRectHolds(int32_t x, int32_t y) const;

    BPointArray* polygon = nullptr;
    BArray<BRect>* rectangles = nullptr;
    RegionType regionType;
};
