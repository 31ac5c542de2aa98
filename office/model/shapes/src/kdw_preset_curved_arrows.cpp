// The curved arrows: two bands along quarter ellipses (box arcs), the front one ending in
// the head, the back one darker. One outline, written for the arrow pointing right and turned for the
// other three; both sources hold the band's thickness, the head's width and its length in
// slots 1 to 3 (grid units).
#include <algorithm>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

enum class Towards : uint8_t { Right, Left, Down, Up };

// The arrow's own frame (pointing right, W wide, H high) turned into the pen's.
struct Turn {
    Pen& p;
    Towards to;
    bool transposed() const { return to == Towards::Down || to == Towards::Up; }
    double W() const { return transposed() ? p.h : p.w; }
    double H() const { return transposed() ? p.w : p.h; }
    void at(double X, double Y, double& x, double& y) const
    {
        switch (to) {
            case Towards::Right: x = X, y = Y; break;
            case Towards::Left: x = p.w - X, y = Y; break;
            case Towards::Down: x = Y, y = X; break;
            case Towards::Up: x = Y, y = p.h - X; break;
        }
    }
    void move(double X, double Y) const
    {
        double x = 0, y = 0;
        at(X, Y, x, y);
        p.move(x, y);
    }
    void line(double X, double Y) const
    {
        double x = 0, y = 0;
        at(X, Y, x, y);
        p.line(x, y);
    }
    // A box arc taken as the pen's `boxArcTo` takes it.
    void arc(double wr, double hr, double st, double sw) const
    {
        switch (to) {
            case Towards::Right: p.boxArcTo(wr, hr, st, sw); break;
            case Towards::Left: p.boxArcTo(wr, hr, 180 - st, -sw); break;
            case Towards::Down: p.boxArcTo(hr, wr, 90 - st, -sw); break;
            case Towards::Up: p.boxArcTo(hr, wr, st - 90, sw); break;
        }
    }
};

constexpr double kCurvedDegrees = 180 / 3.141592653589793;

// Binary values clamped, then re-expressed as the three lengths.
void BinaryLengths(Build& b, Towards to, double defaultHead)
{
    KDWShape& s = b.shape;
    const double a1 = b.given(0) ? std::clamp(s.adjust[0], 10800, 21600) : 13000;
    const double a2 = b.given(1) ? std::clamp(s.adjust[1], 16424, 21600) : 19400;
    const double a3 = b.given(2) ? std::clamp(s.adjust[2], 0, 21600) : defaultHead;
    const double a4 = b.given(3) ? s.adjust[3] : 21600 - a2;
    Store(b, 0, std::max(0.0, 21600 - a1 - 2 * a4));
    Store(b, 1, 21600 - a1);
    Store(b, 2, to == Towards::Up || to == Towards::Left ? a3 : 21600 - a3);
}

// In the arrow's own frame the front band runs between the ellipse E0 about (W, hR) and E1
// about (W, hR + th) below the centre line, the back band between the same two above it; they
// cross near the end at M, E0's point at 180 - dang2 and E1's at 180 + dang2.

// The right and down arrows: the front band whole, then the back band, shaded darker, cut
// where it passes under the front; each filled and stroked, the front closed through its
// start again.
void FrontInFront(const Turn& t, double W, double hR, double th, double x1, double y4, double y6, double y7, double y8,
                  double swAng, double stAng, double dang2)
{
    t.move(0, hR);
    t.arc(W, hR, 180, -swAng);
    t.line(x1, y4);
    t.line(W, y6);
    t.line(x1, y8);
    t.line(x1, y7);
    t.arc(W, hR, stAng, swAng);
    t.line(0, hR);
    t.p.close();
    t.p.end();
    t.move(W, th);
    t.arc(W, hR, 270, dang2 - 90);
    t.arc(W, hR, 180 - dang2, 90 + dang2);
    t.p.close();
    t.p.end();
}

// The left and up arrows: their back band passes over the front one at the end, so the front
// band stops at M and the back band runs whole down to the end; the two faces share only
// E1's piece from M to the end, and the strokes are the visible edges alone.
void BackInFront(const Turn& t, double W, double hR, double th, double x1, double y4, double y6, double y7, double y8,
                 double swAng, double stAng, double dang2)
{
    double mx = 0, my = 0;
    OnEllipse(W, hR, W, hR, 180 - dang2, mx, my);
    t.move(mx, my);
    t.arc(W, hR, 180 - dang2, dang2 - swAng);
    t.line(x1, y4);
    t.line(W, y6);
    t.line(x1, y8);
    t.line(x1, y7);
    t.arc(W, hR, stAng, swAng + dang2);
    t.p.close();
    t.p.end();
    t.move(W, th);
    t.arc(W, hR, 270, -90);
    t.line(0, hR);
    t.arc(W, hR, 180, 90);
    t.p.close();
    t.p.end();
}

void CurvedArrow(Build& b, Towards to, double defaultHead)
{
    Pen p(b, true);
    const Turn t{p, to};
    const double W = t.W(), H = t.H(), ss = p.ss;
    if (b.drawingML) {
        const double a2 = PinTo(Given(b, 1, 50000), 0, std::trunc(50000 * H / ss));
        const double a1 = PinTo(Given(b, 0, 25000), 0, t.transposed() ? 100000 : a2);
        Store(b, 0, ss * a1 / 100000);
        Store(b, 1, ss * a2 / 100000);
    } else {
        BinaryLengths(b, to, defaultHead);
    }
    const double th = std::max(0, b.shape.adjust[0]), aw = std::max(0, b.shape.adjust[1]);
    const double hR = std::max(0.0, H / 2 - (th + aw) / 4);
    const double q7 = 2 * hR;
    const double idx = q7 > 0 ? std::sqrt(std::max(0.0, q7 * q7 - th * th)) * W / q7 : 0;
    const double longestHeadIn100000 = std::trunc(100000 * idx / ss);
    if (b.drawingML) {
        Store(b, 2, ss * PinTo(Given(b, 2, 25000), 0, longestHeadIn100000) / 100000);
    }
    // The outline's own guides pin the head's length to what the band leaves at the tip, for a
    // binary source's re-expressed length as for a DrawingML one (the same grid units a
    // DrawingML slot keeps): a longer head would reach past the point where the band's edges
    // meet at the tip, a head that no DrawingML value draws.
    const double longestHead = std::trunc(ss * longestHeadIn100000 / 100000);
    const double ah = std::clamp(double(b.shape.adjust[2]), 0.0, longestHead);
    const double y3 = hR + th;
    const double dy = W > 0 ? std::sqrt(std::max(0.0, W * W - ah * ah)) * hR / W : 0;
    const double y5 = hR + dy, y7 = y3 + dy, dh = (aw - th) / 2;
    const double y4 = y5 - dh, y8 = y7 + dh, y6 = H - aw / 2, x1 = W - ah;
    const double swAng = std::atan2(dy, ah) * kCurvedDegrees;
    const double stAng = 180 - swAng;
    const double dang2 = std::atan2(th / 2, idx) * kCurvedDegrees;
    if (to == Towards::Left || to == Towards::Up) {
        BackInFront(t, W, hR, th, x1, y4, y6, y7, y8, swAng, stAng, dang2);
    } else {
        FrontInFront(t, W, hR, th, x1, y4, y6, y7, y8, swAng, stAng, dang2);
    }
    p.finish();
}

void CurvedRight(Build& b) { CurvedArrow(b, Towards::Right, 16458); }
void CurvedLeft(Build& b) { CurvedArrow(b, Towards::Left, 7200); }
void CurvedUp(Build& b) { CurvedArrow(b, Towards::Up, 5142); }
void CurvedDown(Build& b) { CurvedArrow(b, Towards::Down, 14300); }

constexpr int32_t kCurvedShading[] = {3, 6};

}  // namespace

// Up and down arrows pin their thickness to the shorter side alone: past the head's width
// their bands leave the box, as the preset's own do.
#define KDW_PRESET_CURVED_ROW(kind, outline, reachOut)                     \
    const Row kCurved##kind##Arrow{.name = "Curved" #kind "Arrow",         \
                                   .grid = Grid::ProportionalForDrawingML, \
                                   .shading = kCurvedShading,              \
                                   .shadingCount = Count(kCurvedShading),  \
                                   .compute = outline,                     \
                                   .reach = reachOut};
KDW_PRESET_CURVED_ROW(Right, CurvedRight, 0)
KDW_PRESET_CURVED_ROW(Left, CurvedLeft, 0)
KDW_PRESET_CURVED_ROW(Up, CurvedUp, 5400)
KDW_PRESET_CURVED_ROW(Down, CurvedDown, 5400)
#undef KDW_PRESET_CURVED_ROW

}  // namespace kdw_preset
