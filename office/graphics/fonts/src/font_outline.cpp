// The glyph outline capture of WordArt: a FreeType outline decomposed into device-pixel
// points with the engine's point flags, placed at the record's glyph origin.
#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_OUTLINE_H

#include "fonts/fennik_font.h"

namespace {

constexpr uint8_t kFirst = 6;
constexpr uint8_t kLine = 2;
constexpr uint8_t kCurve = 4;
constexpr uint8_t kLast = 1;
// A cubic is split into as many quadratics as keep each within a quarter pixel (16 in
// 26.6 units) of it; no more than this many.
constexpr int kMaxCubicPieces = 16;

struct Capture {
    _tTqOutlineInfo* record;
    int32_t count = 0;
    bool overflow = false;
    FT_Vector current{0, 0};

    void Put(double x, double y, uint8_t flag)
    {
        if (count >= record->capacity || record->points == nullptr || record->tags == nullptr) {
            overflow = true;
            return;
        }
        // 26.6 to pixels, rounded half away from zero; y turns downwards.
        auto px = static_cast<int64_t>(std::lround(x / 64.0)) + record->originX;
        auto py = static_cast<int64_t>(record->originY) - std::lround(y / 64.0);
        record->points[2 * count] = static_cast<int32_t>(std::clamp<int64_t>(px, INT32_MIN, INT32_MAX));
        record->points[2 * count + 1] = static_cast<int32_t>(std::clamp<int64_t>(py, INT32_MIN, INT32_MAX));
        record->tags[count] = flag;
        ++count;
    }
    void Put(const FT_Vector& v, uint8_t flag) { Put(static_cast<double>(v.x), static_cast<double>(v.y), flag); }
    void EndContour()
    {
        if (count > 0 && !overflow) {
            record->tags[count - 1] |= kLast;
        }
    }
    void Quadratic(double x0, double y0, double cx, double cy, double x1, double y1)
    {
        Put(x0, y0, kCurve);
        Put(cx, cy, kCurve);
        Put(x1, y1, kCurve);
    }
};

Capture& Of(void* user) { return *static_cast<Capture*>(user); }

int MoveTo(const FT_Vector* to, void* user)
{
    Capture& c = Of(user);
    c.EndContour();
    c.Put(*to, kFirst);
    c.current = *to;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    Capture& c = Of(user);
    c.Put(*to, kLine);
    c.current = *to;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    Capture& c = Of(user);
    c.Quadratic(static_cast<double>(c.current.x), static_cast<double>(c.current.y), static_cast<double>(control->x),
                static_cast<double>(control->y), static_cast<double>(to->x), static_cast<double>(to->y));
    c.current = *to;
    return 0;
}

// Each piece of the cubic, cut at equal parameter steps, becomes the quadratic whose
// control is (3 (c1 + c2) - p0 - p3) / 4 of the piece.
int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    Capture& c = Of(user);
    const double p[4][2] = {{static_cast<double>(c.current.x), static_cast<double>(c.current.y)},
                            {static_cast<double>(control1->x), static_cast<double>(control1->y)},
                            {static_cast<double>(control2->x), static_cast<double>(control2->y)},
                            {static_cast<double>(to->x), static_cast<double>(to->y)}};
    double dx = p[3][0] - 3 * p[2][0] + 3 * p[1][0] - p[0][0];
    double dy = p[3][1] - 3 * p[2][1] + 3 * p[1][1] - p[0][1];
    double error = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
    int pieces = std::clamp(static_cast<int>(std::ceil(std::cbrt(error / 16.0))), 1, kMaxCubicPieces);
    auto at = [&p](double t, int axis) {
        double u = 1 - t;
        return u * u * u * p[0][axis] + 3 * u * u * t * p[1][axis] + 3 * u * t * t * p[2][axis] +
               t * t * t * p[3][axis];
    };
    auto slope = [&p](double t, int axis) {
        double u = 1 - t;
        return 3 * (u * u * (p[1][axis] - p[0][axis]) + 2 * u * t * (p[2][axis] - p[1][axis]) +
                    t * t * (p[3][axis] - p[2][axis]));
    };
    for (int i = 0; i < pieces; ++i) {
        double t0 = static_cast<double>(i) / pieces;
        double t1 = static_cast<double>(i + 1) / pieces;
        double h = (t1 - t0) / 3;
        double q[4][2];
        for (int axis = 0; axis < 2; ++axis) {
            q[0][axis] = at(t0, axis);
            q[3][axis] = at(t1, axis);
            q[1][axis] = q[0][axis] + h * slope(t0, axis);
            q[2][axis] = q[3][axis] - h * slope(t1, axis);
        }
        double cx = (3 * (q[1][0] + q[2][0]) - q[0][0] - q[3][0]) / 4;
        double cy = (3 * (q[1][1] + q[2][1]) - q[0][1] - q[3][1]) / 4;
        c.Quadratic(q[0][0], q[0][1], cx, cy, q[3][0], q[3][1]);
    }
    c.current = *to;
    return 0;
}

}  // namespace

bool FennikCaptureOutline(const FT_Outline& outline, _tTqOutlineInfo* record)
{
    Capture capture{record};
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    auto* source = const_cast<FT_Outline*>(&outline);
    if (FT_Outline_Decompose(source, &funcs, &capture) != 0 || capture.overflow) {
        record->count = 0;
        return false;
    }
    capture.EndContour();
    record->count = capture.count;
    return capture.count > 0;
}
