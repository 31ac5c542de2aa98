// The pen of computed outlines.
#include "kdw_preset_pen.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kdw_preset {

namespace {

constexpr double kPenPi = 3.141592653589793;
constexpr int kMaxPoints = 256;

// The ellipse's parameter of the point seen at angle a (radians) from the centre; a flat
// ellipse keeps the angle itself.
double Parameter(double wr, double hr, double a)
{
    if (wr == 0 || hr == 0) {
        return a;
    }
    const double t = std::atan2(wr * std::sin(a), hr * std::cos(a));
    return t + 2 * kPenPi * std::round((a - t) / (2 * kPenPi));
}

}  // namespace

Pen::Pen(Build& b, bool inGrid) : b_(b)
{
    // A proportional grid already has the box's aspect: the frame is the grid itself.
    const bool proportional = inGrid || b.gridW != 21600 || b.gridH != 21600;
    w = !b.drawingML && !inGrid ? 21600 : (proportional ? b.gridW : 21600 * b.rw);
    h = !b.drawingML && !inGrid ? 21600 : (proportional ? b.gridH : 21600 * b.rh);
    ss = w < h ? w : h;
    sx_ = b.gridW / w;
    sy_ = b.gridH / h;
}

void Pen::Point(double px, double py)
{
    if (points_ >= kMaxPoints) {
        return;
    }
    b_.words[2 * points_] = PlainWord(std::round(px * sx_));
    b_.words[2 * points_ + 1] = PlainWord(std::round(py * sy_));
    ++points_;
}

void Pen::Segment(int16_t kind, int count)
{
    if (segments_ > 0 && count > 0 &&
        (kind == kLine || kind == kCubic || kind == kQuadrantX || kind == kQuadrantY || kind == kBoxArc ||
         kind == kClockwiseBoxArc)) {
        _tagShapeSegment& last = b_.segments[segments_ - 1];
        if (last.kind == kind) {
            last.count = static_cast<uint16_t>(last.count + count);
            return;
        }
    }
    if (segments_ < static_cast<int>(std::size(b_.segments))) {
        b_.segments[segments_++] = S(kind, count);
    }
}

void Pen::To(double px, double py, int16_t kind)
{
    Point(px, py);
    Segment(kind, 1);
    x = px;
    y = py;
}

void Pen::move(double px, double py) { To(px, py, kMove); }

void Pen::line(double px, double py) { To(px, py, kLine); }

void Pen::cubic(double x1, double y1, double x2, double y2, double x3, double y3)
{
    Point(x1, y1);
    Point(x2, y2);
    Point(x3, y3);
    Segment(kCubic, 1);
    x = x3;
    y = y3;
}

void Pen::straightCubic(double px, double py)
{
    cubic(x + (px - x) / 3, y + (py - y) / 3, x + 2 * (px - x) / 3, y + 2 * (py - y) / 3, px, py);
}

void Pen::quadrant(double px, double py) { To(px, py, kQuadrantX); }

void Pen::quadrantY(double px, double py) { To(px, py, kQuadrantY); }

bool Pen::ArcFrom(double wr, double hr, double st, double sw, double sx, double sy, double& cx, double& cy, double& t0,
                  double& t1) const
{
    if (!std::isfinite(st) || !std::isfinite(sw) || !std::isfinite(wr) || !std::isfinite(hr)) {
        return false;
    }
    sw = std::clamp(sw, -720.0, 720.0);
    t0 = Parameter(wr, hr, st * kPenPi / 180);
    t1 = Parameter(wr, hr, (st + sw) * kPenPi / 180);
    cx = x - wr * sx * std::cos(t0);
    cy = y - hr * sy * std::sin(t0);
    return true;
}

void Pen::ArcPiece(double cx, double cy, double wr, double hr, double from, double to)
{
    const double k = 4.0 / 3 * std::tan((to - from) / 4);
    const double x0 = cx + wr * std::cos(from), y0 = cy + hr * std::sin(from);
    const double x3 = cx + wr * std::cos(to), y3 = cy + hr * std::sin(to);
    cubic(x0 - k * wr * std::sin(from), y0 + k * hr * std::cos(from), x3 + k * wr * std::sin(to),
          y3 - k * hr * std::cos(to), x3, y3);
}

void Pen::arc(double wr, double hr, double st, double sw, double sx, double sy)
{
    double cx = 0, cy = 0, t0 = 0, t1 = 0;
    if (!ArcFrom(wr, hr, st, sw, sx, sy, cx, cy, t0, t1)) {
        return;
    }
    wr *= sx;
    hr *= sy;
    // Pieces end on the axes, so that no control point leaves the ellipse's box.
    const double quarter = kPenPi / 2;
    const double direction = t1 >= t0 ? 1 : -1;
    double from = t0;
    while (direction * (t1 - from) > 1e-9) {
        double to = direction > 0 ? (std::floor(from / quarter + 1e-9) + 1) * quarter
                                  : (std::ceil(from / quarter - 1e-9) - 1) * quarter;
        if (direction * (to - t1) > 0) {
            to = t1;
        }
        ArcPiece(cx, cy, wr, hr, from, to);
        from = to;
    }
}

void Pen::arcInPieces(double wr, double hr, double st, double sw, double sx, double sy, int pieces)
{
    double cx = 0, cy = 0, t0 = 0, t1 = 0;
    if (pieces < 1 || !ArcFrom(wr, hr, st, sw, sx, sy, cx, cy, t0, t1)) {
        return;
    }
    wr *= sx;
    hr *= sy;
    const double step = (t1 - t0) / pieces;
    for (int i = 0; i < pieces; ++i) {
        ArcPiece(cx, cy, wr, hr, t0 + i * step, i + 1 == pieces ? t1 : t0 + (i + 1) * step);
    }
}

void Pen::boxArc(double cx, double cy, double rx, double ry, double x0, double y0, double x1, double y1, bool clockwise)
{
    Point(cx - rx, cy - ry);
    Point(cx + rx, cy + ry);
    Point(x0, y0);
    Point(x1, y1);
    Segment(clockwise ? kClockwiseBoxArc : kBoxArc, 1);
    x = x1;
    y = y1;
}

void Pen::boxArcTo(double wr, double hr, double st, double sw)
{
    double cx = 0, cy = 0, t0 = 0, t1 = 0;
    if (ArcFrom(wr, hr, st, sw, 1, 1, cx, cy, t0, t1)) {
        boxArcAbout(cx, cy, wr, hr, st, sw);
    }
}

void Pen::boxArcAbout(double cx, double cy, double rx, double ry, double st, double sw)
{
    if (!std::isfinite(st) || !std::isfinite(sw)) {
        return;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    OnEllipse(cx, cy, rx, ry, st, x0, y0);
    // The painter finds the sweep from the two points: one too short to survive their
    // rounding could come back as a whole turn, so it is drawn as none.
    constexpr double kShortestSweep = 0.5;
    OnEllipse(cx, cy, rx, ry, std::fabs(sw) < kShortestSweep ? st : st + sw, x1, y1);
    boxArc(cx, cy, rx, ry, x0, y0, x1, y1, sw > 0);
}

void Pen::prefix(const Outline& o)
{
    points_ = std::min<int>(o.vertexCount, kMaxPoints);
    std::copy(o.words, o.words + 2 * points_, b_.words);
    segments_ = std::min<int>(o.segmentCount, static_cast<int>(std::size(b_.segments)));
    std::copy(o.segments, o.segments + segments_, b_.segments);
    guides_ = o.guides;
    guideCount_ = o.guideCount;
}

void Pen::append(const Outline& o)
{
    const int points = std::min<int>(o.vertexCount, kMaxPoints - points_);
    std::copy(o.words, o.words + 2 * points, b_.words + 2 * points_);
    points_ += points;
    const int room = static_cast<int>(std::size(b_.segments)) - segments_;
    const int segments = std::min<int>(o.segmentCount, room);
    std::copy(o.segments, o.segments + segments, b_.segments + segments_);
    segments_ += segments;
    guides_ = o.guides;
    guideCount_ = o.guideCount;
}

void Pen::finish()
{
    b_.outline = {b_.words,   static_cast<int16_t>(points_), b_.segments, static_cast<int16_t>(segments_), guides_,
                  guideCount_};
}

void Pen::ellipse(double cx, double cy, double rx, double ry) { angleArc(cx, cy, rx, ry, 0, 360, false); }

void Pen::angleArc(double cx, double cy, double rx, double ry, int st, int en, bool clockwise)
{
    Point(cx, cy);
    if (points_ < kMaxPoints) {
        b_.words[2 * points_] = Len(std::clamp(PlainWord(std::round(rx * sx_)), 0, 0x1FFFFFFF));
        b_.words[2 * points_ + 1] = Len(std::clamp(PlainWord(std::round(ry * sy_)), 0, 0x1FFFFFFF));
        ++points_;
    }
    if (points_ < kMaxPoints) {
        b_.words[2 * points_] = Raw(st);
        b_.words[2 * points_ + 1] = Raw(en);
        ++points_;
    }
    Segment(clockwise ? kClockwiseAngleArc : kAngleArc, 1);
}

void Pen::figure(const double* xy, int count)
{
    move(xy[0], xy[1]);
    for (int i = 1; i < count; ++i) {
        line(xy[2 * i], xy[2 * i + 1]);
    }
    close();
    end();
}

void Pen::polygon(const double* xy, int count)
{
    for (int i = 0; i <= count; ++i) {
        const int at = i == count ? 0 : i;
        Point(xy[2 * at], xy[2 * at + 1]);
    }
}

void OnEllipse(double cx, double cy, double rx, double ry, double a, double& x, double& y)
{
    const double t = Parameter(rx, ry, a * kPenPi / 180);
    x = cx + rx * std::cos(t);
    y = cy + ry * std::sin(t);
}

void Store(Build& b, int slot, double value) { b.shape.adjust[slot] = Trunc(std::trunc(value)); }

}  // namespace kdw_preset
