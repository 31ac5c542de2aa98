#include "graphics/bregion.h"

#include "tq_pool_object.h"

BRegion::BRegion(RegionType t) : regionType(t) {}

BRegion::BRegion(const BPointArray& points) : regionType(Polygon)
{
    // A short heap leaves a polygon region without points; it answers the same.
    polygon = NewPoolObject<BPointArray>(points);
}

BRegion::BRegion(BRect& r, RegionType t) : regionType(t) { AddRegion(r); }

BRegion::BRegion(int32_t left, int32_t top, int32_t right, int32_t bottom, RegionType t)
    : regionType(static_cast<RegionType>(static_cast<uint8_t>(t)))
{
    AddRegion(left, top, right, bottom);
}

BRegion::~BRegion()
{
    DeletePoolObject(rectangles);
    DeletePoolObject(polygon);
}

int BRegion::AddRegion(BRect& r) { return AddRegion(r.left, r.top, r.right, r.bottom); }

int BRegion::AddRegion(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (regionType != Rectangle && regionType != Ellipse) {
        return 0;
    }
    return AddRectRegion(left, top, right, bottom);
}

int BRegion::AddRectRegion(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    if (rectangles == nullptr) {
        rectangles = NewPoolObject<BArray<BRect>>();
        if (rectangles == nullptr) {
            return 0;
        }
    }
    return rectangles->Add(BRect(left, top, right, bottom)) != nullptr ? 1 : 0;
}

bool BRegion::contains(int32_t x, int32_t y)
{
    switch (regionType) {
        case Rectangle: return rectInRegion(x, y);
        case Ellipse: return ellipseInResion(x, y);
        default: return false;
    }
}

bool BRegion::rectInRegion(int32_t& x, int32_t& y) { return AnyRectHolds(x, y); }

bool BRegion::ellipseInResion(int32_t& x, int32_t& y) { return AnyRectHolds(x, y); }

bool BRegion::AnyRectHolds(int32_t x, int32_t y) const
{
    if (rectangles == nullptr) {
        return false;
    }
    const int32_t px = static_cast<int16_t>(x);
    const int32_t py = static_cast<int16_t>(y);
    // Every rectangle is asked, however many there are (a 16-bit count would hide those
    // past 32,767).
    for (uint32_t i = 0; i < rectangles->count(); ++i) {
        if (rectangles->at(i)->PtInRect(px, py)) {
            return true;
        }
    }
    return false;
}
