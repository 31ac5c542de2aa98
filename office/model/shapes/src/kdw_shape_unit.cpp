// The outline of a shape: the box turned for quarter rotations, the preset's plain polygon
// or builder, and the geometry mapped from its grid into page twips.
#include <cmath>

#include "ebase/tq_math.h"
#include "ebase/tq_units.h"
#include "rt/mem_pool.h"
#include "shapes/kdw_shape.h"
#include "kdw_preset.h"
#include "kdw_shape_guide_scope.h"

namespace {

// Grid units to twips on both sides of the mapping: 1440 twips per 2540 hundredths of a
// millimetre.
constexpr int32_t kTwipsPerInch = 720;
constexpr int32_t kHmmPerInch = 1270;

int32_t SaturatedSum(int64_t a, int64_t b)
{
    const int64_t s = a + b;
    return static_cast<int32_t>(s > INT32_MAX ? INT32_MAX : (s < INT32_MIN ? INT32_MIN : s));
}

int32_t GridToTwips(int32_t g) { return g != 0 ? TqMulDiv2(g, kTwipsPerInch, kHmmPerInch) : 0; }

struct PlainPolygon {
    int16_t type;
    std::initializer_list<int32_t> xy;
};

const std::initializer_list<int32_t> kRectangle = {0, 0, 21600, 0, 21600, 21600, 0, 21600, 0, 0};

// The presets whose outline is a plain polygon in the 21600 grid, other than the rectangles.
const PlainPolygon kPlainPolygons[] = {
    {4, {10800, 0, 21600, 10800, 10800, 21600, 0, 10800, 10800, 0}},
    {6, {0, 0, 21600, 21600, 0, 21600, 0, 0}},
    {20, {0, 0, 21600, 21600}},
    {56, {10800, 0, 0, 8260, 4230, 21600, 17370, 21600, 21600, 8260, 10800, 0}},
    {110, {0, 10800, 10800, 0, 21600, 10800, 10800, 21600, 0, 10800}},
    {111, {4230, 0, 21600, 0, 17370, 21600, 0, 21600, 4230, 0}},
    {117, {4350, 0, 17250, 0, 21600, 10800, 17250, 21600, 4350, 21600, 0, 10800, 4350, 0}},
    {118, {0, 4300, 21600, 0, 21600, 21600, 0, 21600, 0, 4300}},
    {119, {0, 0, 21600, 0, 17250, 21600, 4350, 21600, 0, 0}},
    {121, {4300, 0, 21600, 0, 21600, 21600, 0, 21600, 0, 4300, 4300, 0}},
    {125, {0, 0, 21600, 21600, 0, 21600, 21600, 0, 0, 0}},
    {127, {10800, 0, 21600, 21600, 0, 21600, 10800, 0}},
    {128, {0, 0, 21600, 0, 10800, 21600, 0, 0}},
    {177, {0, 0, 21600, 0, 21600, 17150, 10800, 21600, 0, 17150, 0, 0}},
    // dodecagon
    {315, {0,     7906,  2894,  2894,  7906,  0,     13694, 0,     18706, 2894,  21600, 7906,
           21600, 13694, 18706, 18706, 13694, 21600, 7906,  21600, 2894,  18706, 0,     13694}},
};

bool IsPlainRectangle(int16_t type)
{
    return type == 1 || type == 3 || (type >= 24 && type <= 31) || type == 75 || type == 109 || type == 129 ||
           type == 201 || type == 202 || type == 211 || type == 401;
}

constexpr int kBuilderSlots = 402;
KDWShapeBuilder gBuilders[kBuilderSlots] = {};

}  // namespace

void RegisterKDWShapeBuilder(int16_t type, KDWShapeBuilder builder)
{
    if (type >= 0 && type < kBuilderSlots) {
        gBuilders[type] = builder;
    }
}

KDWShapeBuilder KDWShapeBuilderFor(int16_t type)
{
    return type >= 0 && type < kBuilderSlots ? gBuilders[type] : nullptr;
}

bool KDWShape::makeUnitAttributes()
{
    auto setPolygon = [&](const std::initializer_list<int32_t>& xy) {
        const uint32_t n = static_cast<uint32_t>(xy.size() / 2);
        if (geometry.vertices.resize(n) == 0) {
            return;
        }
        const int32_t* v = xy.begin();
        for (uint32_t i = 0; i < n; ++i) {
            geometry.vertices[i] = _tagShapeVertices{0, v[2 * i], 0, v[2 * i + 1]};
        }
    };
    if (IsPlainRectangle(shapeType)) {
        setPolygon(kRectangle);
        return true;
    }
    for (const PlainPolygon& p : kPlainPolygons) {
        if (p.type == shapeType) {
            setPolygon(p.xy);
            return true;
        }
    }
    if (kdw_preset::Dispatched(*this)) {
        return true;
    }
    if (KDWShapeBuilder builder = KDWShapeBuilderFor(shapeType)) {
        builder(*this);
        return true;
    }
    return false;
}

void KDWShape::TurnBox()
{
    if (fromDrawingML != 0) {
        return;
    }
    if (rotation < 0) {
        rotation = static_cast<int16_t>(rotation + 360);
    }
    const auto r = static_cast<uint16_t>(rotation);
    if (keepBox != 0 || !((r >= 45 && r <= 134) || (r >= 225 && r <= 314))) {
        return;
    }
    const int32_t hw = (sizeInfo.width + 1) >> 1;
    const int32_t hh = (sizeInfo.height + 1) >> 1;
    sizeInfo.origin.x = SaturatedSum(sizeInfo.origin.x, int64_t{hw} - hh);
    sizeInfo.origin.y = SaturatedSum(sizeInfo.origin.y, int64_t{hh} - hw);
    std::swap(sizeInfo.width, sizeInfo.height);
}

void KDWShape::MapGeometry()
{
    const int32_t gw = geometry.width;
    const int32_t gh = geometry.height;
    const int32_t gwt = GridToTwips(gw);
    const int32_t ght = GridToTwips(gh);
    const double width = sizeInfo.width;
    const double height = sizeInfo.height;
    scaleX = gwt != 0 ? width / gwt : 0.0;
    scaleY = ght != 0 ? height / ght : 0.0;
    xLockFactor = 1.0;
    yLockFactor = 1.0;
    if (xLock != kShapeLockUnset && sizeInfo.height != 0) {
        const double r = width / height;
        if (r > 1) {
            xLockFactor = r;
            scaleX /= r;
        }
    }
    if (yLock != kShapeLockUnset && sizeInfo.width != 0) {
        const double r = height / width;
        if (r > 1) {
            yLockFactor = r;
            scaleY /= r;
        }
    }
    makeCoordinates(true, true);
    if ((customFlags & kShapeFitBoxToGeometry) != 0) {
        sizeInfo.width = TqMulDiv2(kdw_preset::Trunc(gw * scaleX), kTwipsPerInch, kHmmPerInch);
        sizeInfo.height = TqMulDiv2(kdw_preset::Trunc(gh * scaleY), kTwipsPerInch, kHmmPerInch);
    }
}

int KDWShape::makeUnitShape()
{
    TurnBox();
    makeUnitAttributes();
    MapGeometry();
    return 1;
}

int KDWShapeWordArt::makeUnitShape()
{
    wordart.shadowTemplate = 0;
    wordart.shapeType = shapeType - 136;
    TurnBox();
    MapGeometry();
    return 1;
}

int32_t KDWShape::getCoordinate(const _tagShapeVertex& v, bool isX, bool lock)
{
    const double s = isX ? scaleX : scaleY;
    const int32_t origin = isX ? sizeInfo.origin.x : sizeInfo.origin.y;
    auto mapped = [&](double d) { return TqMulDiv2(kdw_preset::Trunc(d * s), kTwipsPerInch, kHmmPerInch); };
    switch (v.kind) {
        case 1: return SaturatedSum(mapped(getEqutionValue(v.value)), origin);
        case 4: return mapped(getEqutionValue(v.value));
        case 5: return v.value;
        case 6: return kdw_preset::Trunc(getEqutionValue(v.value));
        default: break;
    }
    double d = v.value;
    if (lock) {
        if (isX && v.value == geometry.width) {
            d = v.value * xLockFactor;
        } else if (!isX && v.value == geometry.height) {
            d = v.value * yLockFactor;
        }
    }
    const int32_t m = mapped(d);
    return v.kind == 0 ? SaturatedSum(m, origin) : m;
}

int KDWShape::makeCoordinates(bool lockX, bool lockY)
{
    const uint32_t n = geometry.vertices.count();
    if (n != 0) {
        ShapeGuideScope cache(*this);
        if (points.resize(n) != 0) {
            for (uint32_t i = 0; i < n; ++i) {
                const _tagShapeVertices& vertex = geometry.vertices[i];
                const int32_t x = getCoordinate({vertex.xKind, vertex.x}, true, lockX);
                const int32_t y = getCoordinate({vertex.yKind, vertex.y}, false, lockY);
                points.setPoint(i, x, y);
            }
        }
    }
    geometry.vertices.resize(0);
    geometry.guides.resize(0);
    return n != 0 ? 1 : 0;
}

void KDWShape::rotatePoint(const BPoint& centre, BPoint& p, int degrees)
{
    const float angle = static_cast<float>(degrees) * 0.017453292f;
    const double c = TqCos(angle);
    const double s = TqSin(angle);
    const auto dx = static_cast<float>(int64_t{p.x} - centre.x);
    const auto dy = static_cast<float>(int64_t{p.y} - centre.y);
    const double x = static_cast<double>(dx) * c - static_cast<double>(dy) * s;
    const double y = static_cast<double>(dy) * c + static_cast<double>(dx) * s;
    p.x = SaturatedSum(centre.x, kdw_preset::Trunc(x));
    p.y = SaturatedSum(centre.y, kdw_preset::Trunc(y));
}

void KDWShape::rotatePoints(const BPoint& centre, BPointArray& array, int degrees)
{
    for (uint32_t i = 0; i < array.count(); ++i) {
        BPoint p = array.point(i);
        rotatePoint(centre, p, degrees);
        array.setPoint(i, p);
    }
}
