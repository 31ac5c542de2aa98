// The ribbons: a centre panel between two ends notched at their outer sides, the panel
// lowered (Ribbon) or raised (Ribbon2) against the ends by the fold's height. Both sources
// draw from the panel's left edge x2 and the fold's height dy in the square grid.
#include <algorithm>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

void RibbonOutline(Build& b, double x2, double dy, bool raised)
{
    Pen p(b, true);
    const double w = p.w, h = p.h, wd8 = w / 8, r = w / 32;
    x2 = std::clamp(x2, 0.0, w / 2);
    dy = std::clamp(dy, 0.0, h / 2);
    const double x9 = w - x2, x3 = x2 + wd8, x6 = w - x3, notch = (h - dy) / 2;
    // Written for the lowered panel; the raised one is its mirror across the middle.
    auto Y = [&](double y) { return raised ? h - y : y; };
    auto arc = [&](double st, double sw) { p.arc(r, r, raised ? 360 - st : st, raised ? -sw : sw); };
    p.move(0, Y(0));
    p.line(x3 - r, Y(0));
    arc(270, 90);
    p.line(x3, Y(dy));
    p.line(x6, Y(dy));
    p.line(x6, Y(r));
    arc(180, 90);
    p.line(w, Y(0));
    p.line(w - wd8, Y(notch));
    p.line(w, Y(h - dy));
    p.line(x9, Y(h - dy));
    p.line(x9, Y(h - r));
    arc(0, 90);
    p.line(x2 + r, Y(h));
    arc(90, 90);
    p.line(x2, Y(h - dy));
    p.line(0, Y(h - dy));
    p.line(wd8, Y(notch));
    p.close();
    p.end();
    p.finish();
}

// Ribbon: s1 the panel's left edge, s2 (and s3) the fold's height.
constexpr BinaryAdjust kRibbonBinary[] = {{0, 5400}, {1, 2700}};
void RibbonValues(Build& b)
{
    if (!b.drawingML) {
        return;
    }
    const double a1 = PinTo(Given(b, 0, 16667), 0, 33333);
    const double a2 = PinTo(Given(b, 1, 50000), 25000, 75000);
    Store(b, 0, (21600 - std::trunc(a2 * 21600 / 100000)) / 2);
    Store(b, 1, a1 * 21600 / 100000);
    b.shape.adjust[2] = b.shape.adjust[1];
}
void Ribbon(Build& b) { RibbonOutline(b, b.shape.adjust[0], b.shape.adjust[1], false); }

// Ribbon2: binary s1 the panel's left edge and s2 the fold's far y; a DrawingML build
// stores them the other way round.
constexpr BinaryAdjust kRibbon2Binary[] = {{0, 5400, true, 2700, 8100}, {1, 18900, true, 14400, 21600}};
void Ribbon2Values(Build& b)
{
    if (!b.drawingML) {
        return;
    }
    const double a1 = Given(b, 0, 16667), a2 = Given(b, 1, 50000);
    Store(b, 0, a1 < 0 ? 21600 : 21600 - std::trunc(std::min(a1, 33333.0) * 21600 / 100000));
    Store(b, 1, (21600 - (a2 < 25000 ? 5400 : std::trunc(std::min(a2, 75000.0) * 21600 / 100000))) / 2);
}
void Ribbon2(Build& b)
{
    const KDWShape& s = b.shape;
    const double x2 = b.drawingML ? s.adjust[1] : s.adjust[0];
    const double far = b.drawingML ? s.adjust[0] : s.adjust[1];
    RibbonOutline(b, x2, 21600 - far, true);
}

constexpr int32_t kRibbonShading[] = {3};

}  // namespace

const Row kRibbon{.name = "Ribbon",
                  .binary = kRibbonBinary,
                  .binaryCount = Count(kRibbonBinary),
                  .shading = kRibbonShading,
                  .shadingCount = Count(kRibbonShading),
                  .adjust = RibbonValues,
                  .compute = Ribbon};
const Row kRibbon2{.name = "Ribbon2",
                   .binary = kRibbon2Binary,
                   .binaryCount = Count(kRibbon2Binary),
                   .adjust = Ribbon2Values,
                   .compute = Ribbon2};

}  // namespace kdw_preset
