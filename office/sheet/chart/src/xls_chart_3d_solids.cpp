// The solids of 3-D columns and bars (boxes, cylinders, pyramids, cones), line ribbons and
// area solids: faces that turn away are left out, the rest shaded by the light.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/tq_dc.h"
#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_plot.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"
#include "xls_chart_3d_styles.h"

namespace {

constexpr float kEqual = 1e-7f;
// A square ring and a round one, each with its first point repeated.
constexpr int kSquareRing = 4;
constexpr int kRoundRing = 8;
constexpr float kEighthTurn = 0.785398f;
// The smoothed round outline: three points a segment.
constexpr int kSplineSteps = 3;
constexpr double kSplineTension = 0.5;
constexpr int kCylinderShade = 180;
constexpr int kConeShade = 190;
// The brush's value after its two colours while a round side fills.
constexpr int32_t kRoundSideValue = 80;

bool Same(float a, float b) { return std::fabs(a - b) <= kEqual; }

_Vertex3d Minus(const _Vertex3d& a, const _Vertex3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

_Vertex3d Centre(const _Vertex3d* points, int count)
{
    _Vertex3d c;
    for (int i = 0; i < count; ++i) {
        c.x += points[i].x / static_cast<float>(count);
        c.y += points[i].y / static_cast<float>(count);
        c.z += points[i].z / static_cast<float>(count);
    }
    return c;
}

// The normal of the face through the three points, turned to point away from the inside.
_Vertex3d Outward(const _Vertex3d& a, const _Vertex3d& b, const _Vertex3d& c, const _Vertex3d& face,
                  const _Vertex3d& inside)
{
    _Vertex3d n = Minus(b, a).crossProduct(Minus(c, a));
    if (n.dotProduct(Minus(face, inside)) < 0) {
        n = {-n.x, -n.y, -n.z};
    }
    n.normalize();
    return n;
}

// A point moved toward another by the fraction.
tagBPoint Toward(const tagBPoint& from, const tagBPoint& to, float fraction)
{
    return {from.x + static_cast<int32_t>(std::lround(static_cast<float>(to.x - from.x) * fraction)),
            from.y + static_cast<int32_t>(std::lround(static_cast<float>(to.y - from.y) * fraction))};
}

// Fills and frames a device polygon in the context's styles as they are.
void FillFrame(xlsWindowDC* dc, std::vector<tagBPoint> points)
{
    dc->updatePenBrush();
    dc->getDevice()->fillPolygon(points.data(), static_cast<unsigned>(points.size()));
    if (dc->getLineStyle().getStyle() != xlsPen::kNoLine) {
        dc->getDevice()->framePolygon(points.data(), static_cast<unsigned>(points.size()));
    }
    dc->finishPenBrush();
}

}  // namespace

void xlsChart3D::ring(_Vertex3d at, float halfWidth, float halfDepth, int count, _Vertex3d* out) const
{
    const bool vertical = isVertical();
    for (int k = 0; k <= count; ++k) {
        float across = 0;
        float deep = 0;
        if (count == kSquareRing) {
            // Front-left, front-right, back-right, back-left.
            static constexpr float kAcross[] = {-1, 1, 1, -1, -1};
            static constexpr float kDeep[] = {-1, -1, 1, 1, -1};
            across = kAcross[k] * halfWidth;
            deep = kDeep[k] * halfDepth;
        } else {
            // From the left round the front to the right and back behind.
            const float angle = static_cast<float>(k % count) * kEighthTurn;
            across = -std::cos(angle) * halfWidth;
            deep = -std::sin(angle) * halfDepth;
        }
        out[k] = at;
        (vertical ? out[k].x : out[k].y) += across;
        out[k].z += deep;
    }
}

_Vertex3d xlsChart3D::capNormal(bool top) const
{
    _Vertex3d n;
    (isVertical() ? n.y : n.x) = top ? 1.0f : -1.0f;
    return n;
}

void xlsChart3D::DrawRings(xlsWindowDC* dc, const tagBPoint* baseRing, const tagBPoint* topRing, const _Vertex3d* model,
                           bool baseCap, bool topCap, const xlsBrush* brush, const xlsPen* pen)
{
    // model: the scaled base ring (5 points) then the top ring, for the faces' normals.
    xls3DStyles::use(dc, brush, pen);
    const _Vertex3d* base = model;
    const _Vertex3d* top = model + kSquareRing + 1;
    const _Vertex3d inside = Centre(model, 2 * (kSquareRing + 1));
    const bool upward = valueOf(Centre(top, kSquareRing)) >= valueOf(Centre(base, kSquareRing));
    for (int k = 0; k < kSquareRing; ++k) {
        const _Vertex3d corners4[] = {base[k], base[k + 1], top[k + 1], top[k]};
        const _Vertex3d normal = Outward(base[k], base[k + 1], top[k], Centre(corners4, 4), inside);
        if (getVisibleDark(&normal, dc, true)) {
            FillFrame(dc, {baseRing[k], baseRing[k + 1], topRing[k + 1], topRing[k]});
        }
    }
    for (const bool atTop : {false, true}) {
        if (!(atTop ? topCap : baseCap)) {
            continue;
        }
        const _Vertex3d normal = capNormal(atTop == upward);
        if (getVisibleDark(&normal, dc, true)) {
            const tagBPoint* r = atTop ? topRing : baseRing;
            FillFrame(dc, std::vector<tagBPoint>(r, r + kSquareRing));
        }
    }
}

void xlsChart3D::Draw3DBox(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth,
                           float stackMin, float stackMax, const xlsBrush* brush, const xlsPen* pen)
{
    if (dc == nullptr) {
        return;
    }
    _Vertex3d model[2 * (kSquareRing + 1)];
    ring(base, halfWidth, halfDepth, kSquareRing, model);
    ring(top, halfWidth, halfDepth, kSquareRing, model + kSquareRing + 1);
    tagBPoint device[2 * (kSquareRing + 1)];
    toDevice(dc, model, 2 * (kSquareRing + 1), device);
    _Vertex3d scaled[2 * (kSquareRing + 1)];
    Scale(model, 2 * (kSquareRing + 1), scaled);
    const float b = valueOf(base);
    const float t = valueOf(top);
    DrawRings(dc, device, device + kSquareRing + 1, scaled, Same(b, stackMin) || Same(b, stackMax),
              Same(t, stackMin) || Same(t, stackMax), brush, pen);
}

bool xlsChart3D::TaperedRings(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth,
                              float stackMin, float stackMax, int count, tagBPoint* rings, _Vertex3d* frustum)
{
    const float b = valueOf(base);
    const float t = valueOf(top);
    const bool negative = std::max(b, t) <= 0 && std::min(b, t) < 0;
    const float floor = negative || valueMin < 0 ? 0.0f : static_cast<float>(valueMin);
    const float apexValue = negative ? stackMin : (getPlot() != nullptr && getPlot()->percent ? 100.0f : stackMax);
    const float span = std::fabs(apexValue - floor);
    if (span < kEqual) {
        return false;
    }
    // The full solid's ring at the axis's base and its apex; the segment is the frustum cut
    // from it at its two values.
    std::vector<_Vertex3d> model(static_cast<size_t>(count) + 2);
    _Vertex3d foot = base;
    setValue(foot, floor);
    ring(foot, halfWidth, halfDepth, count, model.data());
    model[static_cast<size_t>(count) + 1] = foot;
    setValue(model[static_cast<size_t>(count) + 1], apexValue);
    std::vector<tagBPoint> device(model.size());
    toDevice(dc, model.data(), static_cast<int>(model.size()), device.data());
    std::vector<_Vertex3d> scaled(model.size());
    Scale(model.data(), static_cast<int>(model.size()), scaled.data());
    const tagBPoint& apexPoint = device.back();
    const _Vertex3d& apex = scaled.back();
    const float fractions[2] = {std::fabs(b - floor) / span, std::fabs(t - floor) / span};
    for (int side = 0; side < 2; ++side) {
        const float f = fractions[side];
        for (int k = 0; k <= count; ++k) {
            const size_t at = static_cast<size_t>(side * (count + 1) + k);
            const _Vertex3d& from = scaled[static_cast<size_t>(k)];
            rings[at] = Toward(device[static_cast<size_t>(k)], apexPoint, f);
            if (frustum != nullptr) {
                frustum[at] = {from.x + (apex.x - from.x) * f, from.y + (apex.y - from.y) * f,
                               from.z + (apex.z - from.z) * f};
            }
        }
    }
    return true;
}

void xlsChart3D::Draw3DPyramid(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth,
                               float stackMin, float stackMax, const xlsBrush* brush, const xlsPen* pen)
{
    tagBPoint rings[2 * (kSquareRing + 1)];
    _Vertex3d frustum[2 * (kSquareRing + 1)];
    if (dc == nullptr ||
        !TaperedRings(dc, base, top, halfWidth, halfDepth, stackMin, stackMax, kSquareRing, rings, frustum)) {
        return;
    }
    const float b = valueOf(base);
    const float t = valueOf(top);
    DrawRings(dc, rings, rings + kSquareRing + 1, frustum, Same(b, stackMin) || Same(b, stackMax),
              Same(t, stackMin) || Same(t, stackMax), brush, pen);
}

void xlsChart3D::DrawRound(xlsWindowDC* dc, const tagBPoint* baseRing, const tagBPoint* topRing, bool baseCap,
                           bool topCap, int shadeLevel)
{
    const bool vertical = isVertical();
    std::vector<tagBPoint> baseOutline;
    std::vector<tagBPoint> topOutline;
    int32_t baseSide[2] = {};
    xlsWindowDC::spline(baseOutline, baseRing, kRoundRing + 1, kSplineSteps, kSplineTension, &baseSide[0], &baseSide[1],
                        vertical);
    xlsWindowDC::spline(topOutline, topRing, kRoundRing + 1, kSplineSteps, kSplineTension, nullptr, nullptr, vertical);
    if (baseOutline.size() < 2 || topOutline.size() != baseOutline.size()) {
        return;
    }
    // The last point closes the outline: the walk goes round the others.
    const int n = static_cast<int>(baseOutline.size()) - 1;
    const _Vertex3d baseNormal = capNormal(false);
    const _Vertex3d topNormal = capNormal(true);
    if (baseCap && getVisibleDark(&baseNormal, dc, true)) {
        FillFrame(dc, baseOutline);
    }
    // The side: from the top's first silhouette point down to the base's, along the base's
    // front half to its second, up and back along the top's front half. The front half is the
    // one through the ring's front point (a quarter of the way round). Both outlines come from
    // rings of the same angles, so the base's silhouette indexes serve the top's too.
    const int front = n / 4;
    auto through = [n, front](int from, int to) {
        for (int i = from; i != to; i = (i + 1) % n) {
            if (i == front) {
                return true;
            }
        }
        return to == front;
    };
    int first = baseSide[0] % n;
    int second = baseSide[1] % n;
    if (!through(first, second)) {
        std::swap(first, second);
    }
    std::vector<tagBPoint> side;
    for (int i = first;; i = (i + 1) % n) {
        side.push_back(baseOutline[static_cast<size_t>(i)]);
        if (i == second) {
            break;
        }
    }
    for (int i = second;; i = (i + n - 1) % n) {
        side.push_back(topOutline[static_cast<size_t>(i)]);
        if (i == first) {
            break;
        }
    }
    xlsBrush& fill = dc->getFillStyle();
    const int32_t saved = fill.getShade();
    fill.setPattern(vertical ? 62 : 63);
    fill.setGradientVariant(vertical ? 2 : 1, 2);
    fill.setPatternColor(fill.getFillColor());
    fill.setShade(kRoundSideValue);
    shade(dc, shadeLevel);
    FillFrame(dc, side);
    fill.setPattern(1);
    fill.setGradientVariant(0, 0);
    fill.setShade(saved);
    if (topCap && getVisibleDark(&topNormal, dc, true)) {
        FillFrame(dc, topOutline);
    }
}

void xlsChart3D::Draw3DCylinder(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth,
                                float stackMin, float stackMax, const xlsBrush* brush, const xlsPen* pen)
{
    if (dc == nullptr) {
        return;
    }
    xls3DStyles::use(dc, brush, pen);
    _Vertex3d model[2 * (kRoundRing + 1)];
    ring(base, halfWidth, halfDepth, kRoundRing, model);
    ring(top, halfWidth, halfDepth, kRoundRing, model + kRoundRing + 1);
    tagBPoint device[2 * (kRoundRing + 1)];
    toDevice(dc, model, 2 * (kRoundRing + 1), device);
    const float b = valueOf(base);
    const float t = valueOf(top);
    const bool up = t >= b;
    const bool baseCap = Same(b, stackMin) || Same(b, stackMax);
    const bool topCap = Same(t, stackMin) || Same(t, stackMax);
    DrawRound(dc, up ? device : device + kRoundRing + 1, up ? device + kRoundRing + 1 : device, up ? baseCap : topCap,
              up ? topCap : baseCap, kCylinderShade);
}

void xlsChart3D::Draw3DCone(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth,
                            float stackMin, float stackMax, const xlsBrush* brush, const xlsPen* pen)
{
    tagBPoint rings[2 * (kRoundRing + 1)];
    if (dc == nullptr ||
        !TaperedRings(dc, base, top, halfWidth, halfDepth, stackMin, stackMax, kRoundRing, rings, nullptr)) {
        return;
    }
    xls3DStyles::use(dc, brush, pen);
    const float b = valueOf(base);
    const float t = valueOf(top);
    const bool baseCap = Same(b, stackMin) || Same(b, stackMax);
    const bool topCap = Same(t, stackMin) || Same(t, stackMax);
    // The ring nearer the apex is the segment's top, whichever way its values run.
    const bool up = std::fabs(t) >= std::fabs(b);
    DrawRound(dc, up ? rings : rings + kRoundRing + 1, up ? rings + kRoundRing + 1 : rings, up ? baseCap : topCap,
              up ? topCap : baseCap, kConeShade);
}

void xlsChart3D::Draw3DLine(xlsWindowDC* dc, const std::vector<_Vertex3d>& points, int count, float halfDepth,
                            const xlsBrush* brush, const xlsPen* pen)
{
    count = std::min(count, static_cast<int>(points.size()));
    if (dc == nullptr || count < 2) {
        return;
    }
    for (int i = 0; i + 1 < count; ++i) {
        _Vertex3d quad[4] = {points[static_cast<size_t>(i)], points[static_cast<size_t>(i)],
                             points[static_cast<size_t>(i) + 1], points[static_cast<size_t>(i) + 1]};
        quad[0].z -= halfDepth;
        quad[1].z += halfDepth;
        quad[2].z += halfDepth;
        quad[3].z -= halfDepth;
        _Vertex3d scaled[4];
        Scale(quad, 4, scaled);
        _Vertex3d normal = Minus(scaled[1], scaled[0]).crossProduct(Minus(scaled[3], scaled[0]));
        normal.normalize();
        tagBPoint device[4];
        toDevice(dc, quad, 4, device);
        DrawPoly(dc, device, 4, brush, pen, &normal, false, false);
    }
}

void xlsChart3D::Draw3DArea(xlsWindowDC* dc, const std::vector<_Vertex3d>& points, int count, float halfDepth,
                            const xlsBrush* brush, const xlsPen* pen)
{
    const int n = std::min(2 * count, static_cast<int>(points.size()));
    if (dc == nullptr || n < 3) {
        return;
    }
    std::vector<_Vertex3d> front(points.begin(), points.begin() + n);
    std::vector<_Vertex3d> back = front;
    for (int i = 0; i < n; ++i) {
        front[static_cast<size_t>(i)].z -= halfDepth;
        back[static_cast<size_t>(i)].z += halfDepth;
    }
    std::vector<tagBPoint> frontDevice(static_cast<size_t>(n));
    std::vector<tagBPoint> backDevice(static_cast<size_t>(n));
    toDevice(dc, front.data(), n, frontDevice.data());
    toDevice(dc, back.data(), n, backDevice.data());
    std::vector<_Vertex3d> scaled(static_cast<size_t>(n));
    Scale(front.data(), n, scaled.data());
    for (int i = 0; i < n; ++i) {
        const size_t a = static_cast<size_t>(i);
        const size_t b = static_cast<size_t>((i + 1) % n);
        const _Vertex3d along = Minus(scaled[b], scaled[a]);
        _Vertex3d normal = along.crossProduct({0, 0, 2 * halfDepth});
        normal.normalize();
        const tagBPoint quad[4] = {frontDevice[a], backDevice[a], backDevice[b], frontDevice[b]};
        DrawPoly(dc, quad, 4, brush, pen, &normal, false, true);
    }
    const _Vertex3d towardViewer{0, 0, -1};
    const _Vertex3d away{0, 0, 1};
    DrawPoly(dc, backDevice.data(), n, brush, pen, &away, true, true);
    DrawPoly(dc, frontDevice.data(), n, brush, pen, &towardViewer, true, true);
}
