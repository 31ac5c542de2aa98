// The scrolls: a sheet with a roll at each end (its rounded end outward), the two rolls'
// curls darker; slot 1 the roll's thickness, of the shorter side.
#include <algorithm>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

constexpr BinaryAdjust kScrollBinary[] = {{0, 2700, true, 0, 5400}};
constexpr int32_t kScrollShading[] = {3, 3};

void ScrollValues(Build& b)
{
    if (b.drawingML) {
        const double a = Given(b, 0, 12500);
        Store(b, 0, a < 0 ? 0 : std::min(a, 25000.0) * 21600 / 100000);
    }
}

// The binary scrolls' aspect locks; a DrawingML outline is written for its box already.
void Locks(Build& b, int32_t x, int32_t y)
{
    if (!b.drawingML) {
        b.shape.xLock = x;
        b.shape.yLock = y;
    }
}

void Curls(Pen& p, double cx1, double cy1, double cx2, double cy2, double r)
{
    for (const auto& [cx, cy] : {std::pair{cx1, cy1}, std::pair{cx2, cy2}}) {
        p.move(cx + r, cy);
        p.arc(r, r, 0, 360);
        p.close();
        p.end();
    }
}

// The horizontal scroll: its rolls stand at the top right and the bottom left.
void HorizontalScroll(Build& b)
{
    Pen p(b);
    const double ch = std::clamp(double(b.shape.adjust[0]), 0.0, p.ss / 2), r = ch / 2, w = p.w, h = p.h;
    p.move(w - ch, ch);
    p.line(w - ch, r);
    p.arc(r, r, 180, 180);
    p.line(w, h - ch - r);
    p.arc(r, r, 0, 90);
    p.line(ch, h - ch);
    p.line(ch, h - r);
    p.arc(r, r, 0, 180);
    p.line(0, ch + r);
    p.arc(r, r, 180, 90);
    p.close();
    p.end();
    Curls(p, w - r, r, r, h - r, r / 2);
    p.finish();
    Locks(b, 10800, 11000);
}

// The vertical scroll: its rolls lie along the top right and the bottom left.
void VerticalScroll(Build& b)
{
    Pen p(b);
    const double ch = std::clamp(double(b.shape.adjust[0]), 0.0, p.ss / 2), r = ch / 2, w = p.w, h = p.h;
    p.move(ch, r);
    p.arc(r, r, 180, 90);
    p.line(w - r, 0);
    p.arc(r, r, 270, 180);
    p.line(w - ch, ch);
    p.line(w - ch, h - r);
    p.arc(r, r, 0, 90);
    p.line(r, h);
    p.arc(r, r, 90, 180);
    p.line(ch, h - ch);
    p.close();
    p.end();
    Curls(p, w - r, r, r, h - r, r / 2);
    p.finish();
    Locks(b, 11000, 10800);
}

}  // namespace

const Row kHorizontalScroll{.name = "HorizontalScroll",
                            .binary = kScrollBinary,
                            .binaryCount = Count(kScrollBinary),
                            .shading = kScrollShading,
                            .shadingCount = Count(kScrollShading),
                            .adjust = ScrollValues,
                            .compute = HorizontalScroll};
const Row kVerticalScroll{.name = "VerticalScroll",
                          .binary = kScrollBinary,
                          .binaryCount = Count(kScrollBinary),
                          .shading = kScrollShading,
                          .shadingCount = Count(kScrollShading),
                          .adjust = ScrollValues,
                          .compute = VerticalScroll};

}  // namespace kdw_preset
