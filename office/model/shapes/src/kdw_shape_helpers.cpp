// The free functions of the shape engine: which types have built-in geometry, the arc
// helpers of arc-based presets, points into device pixels, and the page model's hooks.
#include <cmath>
#include <new>

#include "ebase/tq_math.h"
#include "ebase/tq_units.h"
#include "rt/mem_pool.h"
#include "shapes/kdw_shape.h"

bool isCustomAutoShape(int16_t type)
{
    return (type >= 1 && type <= 99) || (type >= 101 && type <= 135) || (type >= 176 && type <= 202) || type == 210 ||
           type == 211 || (type >= 300 && type <= 327) || (type >= 331 && type <= 337) || type == 401;
}

void getArcAngleToPoint(double cx, double cy, double rx, double ry, double degrees, double& x, double& y)
{
    const double a = TqDEGtoRAD(degrees);
    x = cx + TqCos(a) * rx;
    y = cy + TqSin(a) * ry;
}

double getArcPointToDegree(const tagBDPoint& centre, const tagBDPoint& p)
{
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    const double distance = TqSqrt(dx * dx + dy * dy);
    const double it = distance > 0 ? TqRADtoDEG(TqAcos(std::fabs(dx) / distance)) : 0;
    const bool right = dx >= 0;
    const bool above = dy < 0;
    if (above) {
        return right ? it : 180 - it;
    }
    return right ? 360 - it : 180 + it;
}

namespace {

bool WholeQuarter(double a) { return std::fmod(a, 90.0) == 0; }

}  // namespace

void getAngleToArcAngle(double l, double t, double r, double b, double w, double h, float& start, float& end)
{
    if (w == 0 || h == 0) {
        start = 0;
        end = 0;
        return;
    }
    const double k = h / w;
    if (k == 1 || (WholeQuarter(start) && WholeQuarter(end))) {
        return;
    }
    const tagBDPoint centre{(l + r) / 2, (t + b) / 2};
    auto correct = [&](float& angle) {
        if (WholeQuarter(angle)) {
            return;
        }
        double x = 0;
        double y = 0;
        getArcAngleToPoint(centre.x, centre.y, (r - l) / 2, (b - t) / 2, angle, x, y);
        const tagBDPoint moved{centre.x + (x - centre.x) * k, y};
        angle = static_cast<float>(360 - getArcPointToDegree(centre, moved));
    };
    correct(start);
    correct(end);
}

tagBPoint* twipsToDevicePoints(const ShapePainterView* view, const BPointArray& points, int first, int& count,
                               BArray<tagBPoint>& out, BPoint offset)
{
    const int available = first >= 0 && static_cast<uint32_t>(first) < points.count()
                              ? static_cast<int>(points.count() - static_cast<uint32_t>(first))
                              : 0;
    if (count > available) {
        count = available;
    }
    if (count < 1 || view == nullptr) {
        return nullptr;
    }
    if (out.resize(static_cast<uint32_t>(count)) == 0) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const BPoint p = points.point(static_cast<uint32_t>(first + i));
        out[i] = tagBPoint{twips2DeviceX(p.x, view->zoom, view->dpiX) + offset.x,
                           twips2DeviceY(p.y, view->zoom, 0, view->dpiY) + offset.y};
    }
    return out.at(0);
}

// ---- the page model's hooks

namespace {

KDWShape* CreateShape(int16_t type, int32_t left, int32_t top, int32_t width, int32_t height)
{
    const bool wordArt = KDWTemplate::IsWordArtType(type);
    void* block = TqMalloc(static_cast<int>(wordArt ? sizeof(KDWShapeWordArt) : sizeof(KDWShape)));
    if (block == nullptr) {
        return nullptr;
    }
    KDWShape* shape = wordArt ? new (block) KDWShapeWordArt(type) : new (block) KDWShape(type);
    shape->setBox(left, top, width, height);
    return shape;
}

void ApplyProperty(KDWShape* shape, KDWTmplProp* prop, int32_t dx, int32_t dy) { shape->SetTmplProperty(prop, dx, dy); }

void SetShapeBox(KDWShape* shape, int32_t left, int32_t top, int32_t width, int32_t height)
{
    shape->setBox(left, top, width, height);
}

void FinishShape(KDWShape* shape, int8_t fromDrawingML, int8_t keepBox)
{
    shape->fromDrawingML = static_cast<uint8_t>(fromDrawingML);
    shape->keepBox = static_cast<uint8_t>(keepBox);
    shape->makeUnitShape();
}

void DestroyShape(KDWShape* shape)
{
    if (shape != nullptr) {
        shape->~KDWShape();
        TqFree(shape);
    }
}

}  // namespace

void InstallKDWShapeHooks() { gKDWShapeHooks = {CreateShape, ApplyProperty, SetShapeBox, FinishShape, DestroyShape}; }
