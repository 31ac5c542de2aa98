// BPointArray's builders: elliptic arcs by the incremental quarter-ellipse generator and by
// the midpoint algorithm, round rectangles, degree arcs and pies, and cubic Bezier
// flattening by subdivision.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <numbers>

#include "ebase/bpointarray.h"
#include "ebase/bwmatrix.h"
#include "ebase/tq_math.h"
#include "ebase/tq_units.h"
#include "rt/mem_pool.h"

namespace {

// π/2 in 16.16.
constexpr int64_t kHalfPiFixed = 102944;
constexpr int32_t kFullTurn = 5760;
// Subdivision depth that flattens a cubic spanning 2^32 units to within one unit; it
// bounds the flattening buffer whatever the curve's extent.
constexpr int kMaxBezierDepth = 17;

// Arithmetic shift with the count capped at 31, as the generator is defined.
int64_t Shift(int64_t v, int count) { return v >> std::min(count, 31); }

int64_t StepsPerQuarter(int m) { return 16 - m >= 32 ? 0 : kHalfPiFixed >> (16 - m); }

int64_t Fixed(double v) { return static_cast<int64_t>(v * 65536.0); }

// The truncating conversion of a flattening value, saturated.
int64_t Truncated(float v)
{
    if (!(v > -9.2e18f)) {
        return v != v ? 0 : INT64_MIN;
    }
    return v < 9.2e18f ? static_cast<int64_t>(v) : INT64_MAX;
}

BPoint Rounded(float x, float y) { return BPoint(TqFRound(x), TqFRound(y)); }

}  // namespace

int pnt_on_line(const BPoint& p, const BPoint& q, const BPoint& t)
{
    int64_t qy = int64_t{q.y} - p.y;
    int64_t qx = int64_t{q.x} - p.x;
    // Differences of 32-bit coordinates take 33 bits, their products 66.
    __int128 cross =
        static_cast<__int128>(qy) * (int64_t{t.x} - p.x) - static_cast<__int128>(qx) * (int64_t{t.y} - p.y);
    if ((cross < 0 ? -cross : cross) >= std::max(std::llabs(qy), std::llabs(qx))) {
        return p == q && q == t ? 2 : 0;
    }
    if ((q.x < p.x && p.x < t.x) || (q.y < p.y && p.y < t.y) || (t.x < p.x && p.x < q.x) || (t.y < p.y && p.y < q.y)) {
        return 1;
    }
    if ((p.x < q.x && q.x < t.x) || (p.y < q.y && q.y < t.y) || (t.x < q.x && q.x < p.x) || (t.y < q.y && q.y < p.y)) {
        return 3;
    }
    return 2;
}

namespace {

void Append2(float* out, int& used, float x, float y)
{
    out[used++] = x;
    out[used++] = y;
}

void Polygonize(float* out, int& used, const float c[8], int capacity, int depth)
{
    if (used > capacity / 2) {
        if (used < capacity - 4) {
            Append2(out, used, c[0], c[1]);
            Append2(out, used, c[6], c[7]);
        }
        return;
    }
    // de Casteljau at t = 0.5.
    float l[8];
    float r[8];
    float mx = (c[2] + c[4]) / 2;
    float my = (c[3] + c[5]) / 2;
    l[0] = c[0];
    l[1] = c[1];
    l[2] = (c[0] + c[2]) / 2;
    l[3] = (c[1] + c[3]) / 2;
    r[6] = c[6];
    r[7] = c[7];
    r[4] = (c[4] + c[6]) / 2;
    r[5] = (c[5] + c[7]) / 2;
    l[4] = (l[2] + mx) / 2;
    l[5] = (l[3] + my) / 2;
    r[2] = (mx + r[4]) / 2;
    r[3] = (my + r[5]) / 2;
    l[6] = r[0] = (l[4] + r[2]) / 2;
    l[7] = r[1] = (l[5] + r[3]) / 2;

    int64_t x0 = Truncated(c[0]), y0 = Truncated(c[1]), x1 = Truncated(c[2]), y1 = Truncated(c[3]);
    int64_t x2 = Truncated(c[4]), y2 = Truncated(c[5]), x3 = Truncated(c[6]), y3 = Truncated(c[7]);
    bool large = std::llabs(x1 - x0) > 1 || std::llabs(y1 - y0) > 1 || std::llabs(x2 - x0) > 1 ||
                 std::llabs(y2 - y0) > 1 || std::llabs(x3 - x1) > 1 || std::llabs(y3 - y0) > 1;
    auto point = [](int64_t x, int64_t y) {
        return BPoint(static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                      static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
    };
    BPoint start = point(x0, y0);
    BPoint end = point(x3, y3);
    bool straight = pnt_on_line(start, end, point(x1, y1)) == 2 && pnt_on_line(start, end, point(x2, y2)) == 2;
    if (large && !straight && depth < kMaxBezierDepth) {
        Polygonize(out, used, l, capacity, depth + 1);
        Polygonize(out, used, r, capacity, depth + 1);
        return;
    }
    Append2(out, used, c[0], c[1]);
}

}  // namespace

void polygonizeQBezier(float* out, int& used, const float ctrl[8], int capacity)
{
    Polygonize(out, used, ctrl, capacity, 0);
}

int BPointArray::MakeBezierBy4Point(const tagBPoint pts[4], char append)
{
    BRect bounds = GetBoundary(pts, 4);
    int64_t extent = std::max(int64_t{bounds.right} - bounds.left, int64_t{bounds.bottom} - bounds.top);
    // The buffer grows with the extent up to what the depth bound can fill.
    int64_t capacity = 2 * (std::min<int64_t>(extent, int64_t{1} << kMaxBezierDepth) + 2);
    TqPoolBlock block(TqAllocOrTerminate(static_cast<size_t>(capacity) * sizeof(float)));
    auto* buffer = block.get<float>();
    if (buffer == nullptr) {
        return 0;
    }
    float ctrl[8];
    for (int i = 0; i < 4; ++i) {
        ctrl[2 * i] = static_cast<float>(pts[i].x);
        ctrl[2 * i + 1] = static_cast<float>(pts[i].y);
    }
    int used = 0;
    polygonizeQBezier(buffer, used, ctrl, static_cast<int>(capacity));
    BPointArray curve;
    int made = curve.resize(static_cast<uint32_t>(used / 2 + 1));
    if (made != 0) {
        for (int i = 0; i < used / 2; ++i) {
            *curve.at(static_cast<uint32_t>(i)) = Rounded(buffer[2 * i], buffer[2 * i + 1]);
        }
        *curve.at(static_cast<uint32_t>(used / 2)) = pts[3];
        made = Take(curve, append != 0);
    }
    return made;
}

BPointArray BPointArray::quadBezier() const
{
    BPointArray curve;
    if (count() == 4) {
        curve.MakeBezierBy4Point(reinterpret_cast<const tagBPoint*>(data()), 0);
    }
    return curve;
}

int BPointArray::MakeBezier(const tagBPoint* pts, int count, char append)
{
    BPointArray curve;
    bool made = false;
    for (int start = 0; start + 3 < count; start += 3) {
        if (curve.MakeBezierBy4Point(pts + start, 1) == 0) {
            return 0;
        }
        made = true;
    }
    if (append == 0) {
        RemoveAll();
    }
    if (made && Take(curve, true) == 0) {
        return 0;
    }
    return made ? 1 : 0;
}

int BPointArray::MakeBezierControlPointsEx(int& count, const tagBPoint* pts)
{
    int n = count;
    if (n < 3) {
        return 0;
    }
    BPointArray points;
    if (points.resize(static_cast<uint32_t>(n + 1 + (n - 1) / 2)) == 0) {
        return 0;
    }
    uint32_t k = 0;
    *points.at(k++) = pts[0];
    for (int i = 1; i < n; ++i) {
        const tagBPoint& a = pts[i - 1];
        const tagBPoint& b = pts[i];
        *points.at(k++) = BPoint(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2);
        if (i % 2 == 0) {
            *points.at(k++) = pts[i];
        }
    }
    *points.at(k++) = pts[n - 1];
    Take(points, false);
    count = static_cast<int>(k);
    return 1;
}

int BPointArray::MakeBezierControlPoints(int count, ...)
{
    if (count < 3) {
        return 0;
    }
    BArray<tagBPoint> given;
    if (given.resize(static_cast<uint32_t>(count)) == 0) {
        return 0;
    }
    va_list points;
    va_start(points, count);
    for (int i = 0; i < count; ++i) {
        *given.at(static_cast<uint32_t>(i)) = *va_arg(points, const tagBPoint*);
    }
    va_end(points);
    return MakeBezierControlPointsEx(count, given.at(0));
}

void qtr_elips(BPointArray& a, int& offset, double xP, double yP, double xQ, double yQ, double xK, double yK, int m)
{
    // 16.16 in 64 bits: 32-bit words overflow beyond ±32,767 units.
    int64_t px = Fixed(xP);
    int64_t py = Fixed(yP);
    int64_t kx = Fixed(xK);
    int64_t ky = Fixed(yK);
    int64_t rx = kx - Fixed(xQ);
    int64_t ry = ky - Fixed(yQ);
    int64_t ox = px - rx + 0x8000;
    int64_t oy = py - ry + 0x8000;
    int s1 = std::min(2 * m + 3, 31);
    int s2 = std::min(m + 1, 31);
    int s3 = std::min(2 * m + 4, 31);
    int64_t dx = Shift(Shift(kx - px, s1), s3);
    int64_t dy = Shift(Shift(ky - py, s1), s3);
    int64_t fy = ky + Shift(ry, s2) - py - Shift(ky - py, s1) - dy - Shift(dy, s1);
    int64_t fx = Shift(rx, s2) + kx - px - Shift(kx - px, s1) - dx - Shift(dx, s1);
    for (int64_t n = StepsPerQuarter(m); n >= 0; --n) {
        int64_t x = (rx + ox) >> 16;
        int64_t y = (ry + oy) >> 16;
        *a.at(static_cast<uint32_t>(offset++)) =
            BPoint(static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                   static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
        fy -= Shift(ry, m);
        fx -= Shift(rx, m);
        ry += Shift(fy, m);
        rx += Shift(fx, m);
    }
}

int BPointArray::makeEllipse(int32_t x, int32_t y, int32_t w, int32_t h) { return makeArc(x, y, w, h, 0, kFullTurn); }

int BPointArray::makeArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t sweep)
{
    return makeArc(x, y, w, h, start, sweep, BWMatrix());
}

int BPointArray::makeArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a1, int32_t a2, const BWMatrix& matrix)
{
    if (w <= 0 || h <= 0 || a2 == 0) {
        RemoveAll();
        return 1;
    }
    w -= 1;
    h -= 1;
    bool rev = a2 < 0;
    a1 = TqFixAngle(rev ? static_cast<int32_t>(std::clamp<int64_t>(int64_t{a1} + a2, INT32_MIN, INT32_MAX)) : a1);
    if (a1 < 0) {
        a1 += kFullTurn;
    }
    a2 = TqFixAngle(a2 == INT32_MIN ? INT32_MAX : std::abs(a2));
    bool full = a1 == 0 && a2 == kFullTurn && !rev;

    double xP = 0, yP = 0, xQ = 0, yQ = 0, xK = 0, yK = 0;
    double xL = 0, yL = 0, xB = 0, yB = 0, xTL = 0, yTL = 0, xBL = 0, yBL = 0, xBR = 0, yBR = 0;
    double halfW = w / 2;
    double halfH = h / 2;
    matrix.map(static_cast<double>(x) + w, static_cast<double>(y) + halfH, &xP, &yP);
    matrix.map(static_cast<double>(x) + halfW, static_cast<double>(y), &xQ, &yQ);
    matrix.map(static_cast<double>(x) + w, static_cast<double>(y), &xK, &yK);
    matrix.map(static_cast<double>(x), static_cast<double>(y) + halfH, &xL, &yL);
    matrix.map(static_cast<double>(x) + halfW, static_cast<double>(y) + h, &xB, &yB);
    matrix.map(static_cast<double>(x), static_cast<double>(y), &xTL, &yTL);
    matrix.map(static_cast<double>(x), static_cast<double>(y) + h, &xBL, &yBL);
    matrix.map(static_cast<double>(x) + w, static_cast<double>(y) + h, &xBR, &yBR);

    double distance = std::max(std::fabs(xP - xQ), std::fabs(yP - yQ));
    int64_t span = static_cast<int64_t>(std::min(distance, 1e15)) * (full ? 1 : 32);
    int m = 3;
    while (m < 16 && 4 * (StepsPerQuarter(m) + 1) < span) {
        ++m;
    }
    BPointArray ellipse;
    uint32_t total = static_cast<uint32_t>(4 * (StepsPerQuarter(m) + 1));
    if (ellipse.resize(total) == 0) {
        return 0;
    }
    int offset = 0;
    int quarterStart[4];
    quarterStart[0] = offset;
    qtr_elips(ellipse, offset, xP, yP, xQ, yQ, xK, yK, m);
    quarterStart[1] = offset;
    qtr_elips(ellipse, offset, xQ, yQ, xL, yL, xTL, yTL, m);
    quarterStart[2] = offset;
    qtr_elips(ellipse, offset, xL, yL, xB, yB, xBL, yBL, m);
    quarterStart[3] = offset;
    qtr_elips(ellipse, offset, xB, yB, xP, yP, xBR, yBR, m);
    if (full) {
        return Take(ellipse, false);
    }

    double angle = a1 * std::numbers::pi / 2880;
    int quarter = 0;
    while (angle >= std::numbers::pi / 2 && quarter < 3) {
        angle -= std::numbers::pi / 2;
        ++quarter;
    }
    double step = 1.0 / static_cast<double>(int64_t{1} << m);
    int64_t first = quarterStart[quarter] + static_cast<int64_t>(angle / step + 0.5);
    int64_t k = static_cast<int64_t>(a2 * std::numbers::pi / 2880 / step + 0.5);
    BPointArray arc;
    if (arc.resize(static_cast<uint32_t>(k)) == 0 && k > 0) {
        return 0;
    }
    for (int64_t j = 0; j < k; ++j) {
        uint32_t from = static_cast<uint32_t>((first + j) % total);
        *arc.at(static_cast<uint32_t>(rev ? k - 1 - j : j)) = *ellipse.at(from);
    }
    return Take(arc, false);
}

int BPointArray::makeEllipse2(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w == 0 || h == 0) {
        RemoveAll();
        return 1;
    }
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    int32_t a = w >> 1;
    int32_t b = h >> 1;
    double A = static_cast<double>(a) * a;
    double B = static_cast<double>(b) * b;
    int32_t cx = x + a;
    int32_t cy = y + b;

    // The first quadrant's offsets from (0, b) to (a, 0): each step moves x or y or both,
    // so there are at most a + b + 1 of them, room made once.
    BArray<tagBPoint> offsets;
    if (offsets.resize(static_cast<uint32_t>(int64_t{a} + b + 1)) == 0) {
        return 0;
    }
    uint32_t n = 0;
    int32_t qx = 0;
    int32_t qy = b;
    *offsets.at(n++) = {qx, qy};
    double decision = B - A * b + A / 4;
    while (A * (qy - 0.5) > B * (qx + 0.5)) {
        double old = decision;
        int32_t oldY = qy;
        qy = old >= 0 ? qy - 1 : qy;
        decision += B * (2.0 * qx + 3);
        if (old >= 0) {
            decision += 2 * A * (1.0 - oldY);
        }
        qx += 1;
        *offsets.at(n++) = {qx, qy};
    }
    double t = 3 - 2.0 * qy;
    if (qy - 1 >= 0) {
        double y2 = qy - 1;
        decision = A * y2 * y2 + B * (qx + 0.5) * (qx + 0.5) - A * B;
    }
    for (int32_t row = qy - 1; row >= 0; --row) {
        if (decision < 0) {
            decision += 2 * B * (qx + 1.0);
            qx += 1;
        }
        *offsets.at(n++) = {qx, row};
        decision += A * t;
        t += 2;
    }

    BPointArray ellipse;
    if (ellipse.resize(4 * n) == 0) {
        return 0;
    }
    uint32_t k = 0;
    for (uint32_t i = n; i-- > 0;) {
        *ellipse.at(k++) = BPoint(cx + offsets[i].x, cy - offsets[i].y);
    }
    for (uint32_t i = 0; i < n; ++i) {
        *ellipse.at(k++) = BPoint(cx - offsets[i].x, cy - offsets[i].y);
    }
    for (uint32_t i = n; i-- > 0;) {
        *ellipse.at(k++) = BPoint(cx - offsets[i].x, cy + offsets[i].y);
    }
    for (uint32_t i = 0; i < n; ++i) {
        *ellipse.at(k++) = BPoint(cx + offsets[i].x, cy + offsets[i].y);
    }
    return Take(ellipse, false);
}

int BPointArray::makeArc2(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t sweep)
{
    BPointArray ellipse;
    if (ellipse.makeEllipse2(x, y, w, h) == 0) {
        return 0;
    }
    int64_t m = ellipse.count();
    start = TqFixAngle(start);
    sweep = TqFixAngle(sweep);
    if (start < 0) {
        start += kFullTurn;
    }
    BPointArray arc;
    int64_t k = m > 0 ? std::abs(int64_t{sweep}) * m / kFullTurn : 0;
    if (k > 0 && arc.resize(static_cast<uint32_t>(k)) == 0) {
        return 0;
    }
    int64_t index = int64_t{start} * m / kFullTurn;
    for (int64_t j = 0; j < k; ++j) {
        int64_t at = sweep > 0 ? (index + j) % m : ((index - j) % m + m) % m;
        *arc.at(static_cast<uint32_t>(j)) = *ellipse.at(static_cast<uint32_t>(at));
    }
    return Take(arc, false);
}

int BPointArray::makeRoundRect(int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t cw, int32_t ch)
{
    int32_t W = std::abs(x2 - x);
    int32_t H = std::abs(y2 - y);
    struct Corner {
        int32_t x, y, start;
    } corners[] = {
        {x, y, 1440},
        {x, y + H - ch - 1, 2880},
        {x + W - cw - 1, y + H - ch - 1, 4320},
        {x + W - cw - 1, y, 0},
    };
    BPointArray outline;
    for (const Corner& corner : corners) {
        BPointArray arc;
        if (arc.makeArc(corner.x, corner.y, cw, ch, corner.start, 1440) == 0 || outline.Take(arc, true) == 0) {
            return 0;
        }
    }
    return Take(outline, false);
}

int BPointArray::MakeArcCore(int32_t left, int32_t top, int32_t right, double startDeg, double endDeg, int32_t bottom,
                             bool noOpening, bool clockwise)
{
    // Half of any 32-bit span fits 32 bits; the span itself may not.
    auto half = [](int32_t from, int32_t to) { return static_cast<int32_t>((int64_t{to} - from) / 2); };
    int32_t rx = half(left, right);
    int32_t ry = half(top, bottom);
    double cx = static_cast<double>(left) + rx;
    double cy = static_cast<double>(top) + ry;
    if (!std::isfinite(startDeg) || !std::isfinite(endDeg)) {
        return 0;
    }
    double sweep = endDeg - startDeg;
    if (!std::isfinite(sweep)) {
        return 0;
    }
    if (!clockwise && sweep < 0) {
        sweep += 360;
    }
    if (clockwise && sweep > 0) {
        sweep -= 360;
    }
    // A turn beyond the second draws nothing new but steps a float can no longer take; a
    // whole turn itself is a full circle.
    if (std::fabs(sweep) > 720) {
        sweep = std::copysign(360 + std::fmod(std::fabs(sweep), 360.0), sweep);
    }
    double from = std::fmod(startDeg, 360.0);
    float a = static_cast<float>(from / 360 * 6.283185);
    float b = static_cast<float>((from + sweep) / 360 * 6.283185);
    auto pointOf = [&](float angle) { return BPoint(cx + rx * TqCos(angle) + 0.5, cy - ry * TqSin(angle) + 0.5); };
    BPointArray arc;
    if (!noOpening && arc.addPoint(pointOf(a).x, pointOf(a).y) == 0) {
        return 0;
    }
    BPoint lastComputed = pointOf(a);
    while (clockwise ? a > b : a <= b) {
        lastComputed = pointOf(a);
        bool differs = arc.count() == 0 || *arc.at(arc.count() - 1) != lastComputed;
        if (differs && arc.addPoint(lastComputed.x, lastComputed.y) == 0) {
            return 0;
        }
        a += clockwise ? -0.03f : 0.03f;
    }
    if (!noOpening && arc.addPoint(lastComputed.x, lastComputed.y) == 0) {
        return 0;
    }
    return Take(arc, true);
}

int BPointArray::MakeArcTo(int32_t left, int32_t top, int32_t right, double startDeg, double endDeg, int32_t bottom,
                           char clockwise)
{
    return MakeArcCore(left, top, right, startDeg, endDeg, bottom, true, clockwise != 0);
}

int BPointArray::MakeFillArcTo(int32_t left, int32_t top, int32_t right, double startDeg, double endDeg, int32_t bottom,
                               const BPoint* first, const BPoint* last, char clockwise)
{
    BPointArray figure;
    if (figure.addPoint(first->x, first->y) == 0 ||
        figure.MakeArcCore(left, top, right, startDeg, endDeg, bottom, true, clockwise != 0) == 0 ||
        figure.addPoint(last->x, last->y) == 0 ||
        figure.addPoint(static_cast<int32_t>(left + (int64_t{right} - left) / 2),
                        static_cast<int32_t>(top + (int64_t{bottom} - top) / 2)) == 0) {
        return 0;
    }
    Take(figure, false);
    return 1;
}

int BPointArray::MakePie(const BRect* box, const BPoint* p1, const BPoint* p2)
{
    BPoint c = box->Center();
    BPointArray figure;
    if (figure.addPoint(c.x, c.y) == 0 ||
        figure.MakeArcCore(box->left, box->top, box->right, getAngle(c, *p1), getAngle(c, *p2), box->bottom, false,
                           false) == 0 ||
        figure.addPoint(c.x, c.y) == 0) {
        return 0;
    }
    return Take(figure, false);
}
