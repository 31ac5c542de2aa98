#include "graphics/fennik_wa_draw_obj.h"

#include "fennik_wa_units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "ebase/tq_alloc.h"
#include "ebase/tq_units.h"
#include "rt/mem_pool.h"

namespace {

int32_t Saturated(double v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::clamp(std::trunc(v), kMin, kMax));
}

}  // namespace

// TqMulDiv (the quotient in single precision, rounded half away from zero) of any 64-bit
// operands, saturated where it leaves the int range.
int32_t FennikSaturatedMulDiv(int64_t a, int64_t b, int64_t c)
{
    if (c == 0) {
        return 0;
    }
    const auto q = static_cast<float>(static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c));
    if (!std::isfinite(q)) {
        return 0;
    }
    if (std::fabs(q) >= 2147483520.0f) {
        return q > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    }
    return q > 0 ? static_cast<int32_t>(q + 0.5f) : -static_cast<int32_t>(-q + 0.5f);
}

// ---- FennikCoord

int32_t FennikCoord::Doc2LogicalX(int32_t twips, char addOffset) const
{
    int64_t v =
        FennikSaturatedMulDiv(twips, static_cast<int64_t>(dpiX) * zoom, 144000) + (addOffset != 0 ? offsetX : 0);
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t FennikCoord::Doc2LogicalY(int32_t twips, char addOffset) const
{
    int64_t v =
        FennikSaturatedMulDiv(twips, static_cast<int64_t>(dpiY) * zoom, 144000) + (addOffset != 0 ? offsetY : 0);
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// ---- shadow records

void fennik_gl_Init_shadow_structure(FennikShadowStyle* style, FennikShadowPerspective* perspective)
{
    if (style != nullptr) {
        *style = FennikShadowStyle{};
        style->type = 1;
        style->color = 128 | 128 << 8 | 128u << 16;
        style->secondColor = 203 | 203 << 8 | 203u << 16;
        style->opacity = 1.0;
        style->offsetX = style->offsetY = 38100;
        style->xToX = 1.0;
        style->yToY = 1.0;
        style->weight = 256;
        style->originX = style->originY = 0.5;
    }
    if (perspective != nullptr) {
        *perspective = FennikShadowPerspective{};
        perspective->type = 1;
        perspective->values[2] = 1.0;
        perspective->values[5] = 1.0;
        perspective->weight = 256;
        perspective->originX = perspective->originY = 0.5;
    }
}

// ---- FennikWADrawObj

FennikWADrawObj::FennikWADrawObj()
{
    frameCopy = BRect(0, 0, 0, 0);
    shadowBounds = BRect(0, 0, 0, 0);
    Init();
}

FennikWADrawObj::~FennikWADrawObj()
{
    FreePoints();
    TqFree(shadowStyle);
    TqFree(shadowPerspective);
}

void FennikWADrawObj::FreePoints()
{
    TqFree(points);
    TqFree(sourcePoints);
    points = nullptr;
    sourcePoints = nullptr;
    pointCount = 0;
}

void FennikWADrawObj::Init()
{
    frame = BRect(0, 0, 0, 0);
    angle = 0;
    centre = {0, 0};
    shearX = shearY = 0;
    zoom = 100;
    dpiX = dpiY = 96;
    realZoom = 100;
    FreePoints();
    curveFlag = 0;
    factorsSaved = 0;
    rotatedOrSheared = 0;
    nglClear();
}

int FennikWADrawObj::SetRealZoomFactor(int32_t z)
{
    bool changed = z != realZoom;
    realZoom = z;
    return changed ? 1 : 0;
}

void FennikWADrawObj::nglClear()
{
    shadowValid = 0;
    TqFree(shadowStyle);
    TqFree(shadowPerspective);
    shadowStyle = nullptr;
    shadowPerspective = nullptr;
}

void FennikWADrawObj::nglGetShadowInfo(FennikShadowStyle* style, FennikShadowPerspective* perspective)
{
    fennik_gl_Init_shadow_structure(style, perspective);
    if (style != nullptr && shadowStyle != nullptr) {
        *style = *shadowStyle;
    }
    if (perspective != nullptr && shadowPerspective != nullptr) {
        *perspective = *shadowPerspective;
    }
}

int FennikWADrawObj::nglInitShadow(const FennikShadowStyle* style, const FennikShadowPerspective* perspective)
{
    if (style == nullptr || perspective == nullptr) {
        return 0;
    }
    if (shadowStyle == nullptr) {
        shadowStyle = static_cast<FennikShadowStyle*>(TqMalloc(static_cast<int>(sizeof(FennikShadowStyle))));
    }
    if (shadowPerspective == nullptr) {
        shadowPerspective =
            static_cast<FennikShadowPerspective*>(TqMalloc(static_cast<int>(sizeof(FennikShadowPerspective))));
    }
    if (shadowStyle == nullptr || shadowPerspective == nullptr) {
        nglClear();
        return 0;
    }
    *shadowStyle = *style;
    *shadowPerspective = *perspective;
    shadowValid = style->on;
    return 1;
}

int FennikWADrawObj::nglIsValidShadowInfo() { return shadowStyle != nullptr && shadowPerspective != nullptr ? 1 : 0; }

void FennikWADrawObj::nglTransferShadow(tagBPoint* list, int count, BRect* box, BRect* bounds)
{
    if (list == nullptr || box == nullptr || shadowStyle == nullptr) {
        return;
    }
    const FennikShadowStyle& s = *shadowStyle;
    double w = static_cast<double>(box->right) - box->left;
    double h = static_cast<double>(box->bottom) - box->top;
    double cx = (static_cast<double>(box->left) + box->right) / 2;
    double cy = (static_cast<double>(box->top) + box->bottom) / 2;
    double originX = std::trunc(cx) + Saturated(w * s.originX);
    double originY = std::trunc(cy) + Saturated(h * s.originY);
    int32_t ox = s.offsetX;
    int32_t oy = s.offsetY;
    HunUnit2PrivateLogicalR(ox, oy);
    for (int i = 0; i < count; ++i) {
        double u = list[i].x - originX;
        double t = list[i].y - originY;
        double x = ox + static_cast<double>(Saturated(t * s.yToX + u * s.xToX)) + originX;
        double y = oy + static_cast<double>(Saturated(t * s.yToY + u * s.xToY)) + originY;
        list[i] = {Saturated(x), Saturated(y)};
        if (bounds != nullptr) {
            bounds->left = std::min(bounds->left, list[i].x);
            bounds->top = std::min(bounds->top, list[i].y);
            bounds->right = std::max(bounds->right, list[i].x);
            bounds->bottom = std::max(bounds->bottom, list[i].y);
        }
    }
}

void FennikWADrawObj::HunUnit2PrivateLogicalR(int32_t& x, int32_t& y)
{
    x = FennikSaturatedMulDiv(x, FennikSaturatedMulDiv(realZoom, dpiX, 100), 1440);
    y = FennikSaturatedMulDiv(y, FennikSaturatedMulDiv(realZoom, dpiY, 100), 1440);
}

void FennikWADrawObj::HunUnit2PrivateLogical(tagBPoint* list, int count)
{
    for (int i = 0; list != nullptr && i < count; ++i) {
        list[i].x = FennikSaturatedMulDiv(list[i].x, static_cast<int64_t>(dpiX) * zoom / 100, 1440);
        list[i].y = FennikSaturatedMulDiv(list[i].y, static_cast<int64_t>(dpiY) * zoom / 100, 1440);
    }
}

void FennikWADrawObj::HunUnit2PrivateLogical(BPoint& point)
{
    point.x = FennikSaturatedMulDiv(point.x, static_cast<int64_t>(dpiX) * zoom / 100, 1440);
    point.y = FennikSaturatedMulDiv(point.y, static_cast<int64_t>(dpiY) * zoom / 100, 1440);
}

void FennikWADrawObj::HunUnit2PrivateLogical(int32_t& x, int32_t& y)
{
    x = FennikSaturatedMulDiv(x, FennikSaturatedMulDiv(zoom, dpiX, 100), 1440);
    y = FennikSaturatedMulDiv(y, FennikSaturatedMulDiv(zoom, dpiY, 100), 1440);
}

int FennikWADrawObj::SetAdjustFactors(int32_t newDpiX, int32_t newDpiY, int32_t newZoom)
{
    int32_t record[3] = {dpiX, dpiY, zoom};
    for (int32_t v : record) {
        savedFactors.Add(v);
    }
    factorsSaved = 1;
    dpiX = newDpiX;
    dpiY = newDpiY;
    zoom = newZoom;
    return 1;
}

void FennikWADrawObj::ResetAdjustFactors()
{
    if (savedFactors.count() < 3) {
        return;
    }
    dpiX = savedFactors[0u];
    dpiY = savedFactors[1u];
    zoom = savedFactors[2u];
    savedFactors.RemoveAt(0, 3);
    factorsSaved = savedFactors.count() > 0 ? 1 : 0;
}

void FennikWADrawObj::GetAdjustFactors(int32_t& outDpiX, int32_t& outDpiY, int32_t& outZoom)
{
    outDpiX = dpiX;
    outDpiY = dpiY;
    outZoom = zoom;
}

void FennikWADrawObj::SetCurveFlag(char c) { curveFlag = static_cast<uint8_t>(c); }

int FennikWADrawObj::GetImageFlag() { return 0; }

// Shears and turns act only on a rotated or sheared object, which this system never makes.
void FennikWADrawObj::MakeShearedVector()
{
    if (rotatedOrSheared == 0) {
        return;
    }
    for (int i = 0; points != nullptr && i < pointCount; ++i) {
        double dx = points[i].x - centre.x;
        double dy = points[i].y - centre.y;
        points[i] = {Saturated(points[i].x + shearX * dy), Saturated(points[i].y + shearY * dx)};
    }
}

void FennikWADrawObj::MakeRotatedVector()
{
    if (rotatedOrSheared == 0) {
        return;
    }
    double r = angle * 3.14159265358979323846 / 180;
    double c = std::cos(r);
    double s = std::sin(r);
    auto turn = [&](tagBPoint& p) {
        double dx = p.x - centre.x;
        double dy = p.y - centre.y;
        p = {Saturated(std::round(centre.x + dx * c - dy * s)), Saturated(std::round(centre.y + dx * s + dy * c))};
    };
    for (int i = 0; points != nullptr && i < pointCount; ++i) {
        turn(points[i]);
    }
    for (tagBPoint& corner : corners) {
        turn(corner);
    }
}

void FennikWADrawObj::ApplyRotation()
{
    if (points != nullptr && sourcePoints != nullptr) {
        std::memcpy(points, sourcePoints, sizeof(tagBPoint) * static_cast<size_t>(pointCount));
    }
    std::copy(std::begin(referenceCorners), std::end(referenceCorners), std::begin(corners));
    MakeRotatedVector();
}

int FennikWADrawObj::Resize(const BRect& rect, char mode)
{
    int64_t fw = static_cast<int64_t>(frame.right) - frame.left;
    int64_t fh = static_cast<int64_t>(frame.bottom) - frame.top;
    fw = fw == 0 ? 1 : fw;
    fh = fh == 0 ? 1 : fh;
    int64_t rw = static_cast<int64_t>(rect.right) - rect.left;
    int64_t rh = static_cast<int64_t>(rect.bottom) - rect.top;
    if (rw == fw && rh == fh && mode == 0) {
        return 0;
    }
    double sx = static_cast<double>(rw) / static_cast<double>(fw);
    double sy = static_cast<double>(rh) / static_cast<double>(fh);
    frame = BRect(0, 0, Saturated(static_cast<double>(fw) * sx), Saturated(static_cast<double>(fh) * sy));
    centre = {frame.right / 2, frame.bottom / 2};
    if (imageFlag == 0) {
        auto scale = [sx, sy](tagBPoint& p) { p = {Saturated(p.x * sx), Saturated(p.y * sy)}; };
        if (mode == 0) {
            for (int i = 0; sourcePoints != nullptr && i < pointCount; ++i) {
                scale(sourcePoints[i]);
            }
            for (tagBPoint& corner : referenceCorners) {
                scale(corner);
            }
            ApplyRotation();
        } else {
            auto place = [&rect, sx, sy](tagBPoint& p) {
                p = {Saturated(static_cast<double>(rect.left) + std::trunc(p.x * sx)),
                     Saturated(static_cast<double>(rect.top) + std::trunc(p.y * sy))};
            };
            for (int i = 0; points != nullptr && i < pointCount; ++i) {
                place(points[i]);
            }
            for (tagBPoint& corner : corners) {
                place(corner);
            }
            frame = BRect(rect.left, rect.top, Saturated(static_cast<double>(rect.left) + frame.right),
                          Saturated(static_cast<double>(rect.top) + frame.bottom));
        }
    }
    frameCopy = frame;
    return 1;
}
