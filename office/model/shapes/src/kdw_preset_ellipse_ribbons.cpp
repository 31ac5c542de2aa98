// The elliptic ribbons: the ribbon's outline with its top and bottom edges bowed along
// parabolas (quadratics) of the fold's depth dy1, the panel's fold q1 deep. Slots in the
// square grid: s1 the panel's left edge x2, s2 the fold q1, s3 the bow (21600 - dy1 for
// EllipseRibbon, dy1 for EllipseRibbon2, whose outline is the mirror across the middle).
#include <algorithm>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

void EllipseRibbonValues(Build& b, bool raised)
{
    if (!b.drawingML) {
        return;
    }
    const double a1 = PinTo(Given(b, 0, 25000), 0, 100000);
    const double a2 = PinTo(Given(b, 1, 50000), 25000, 75000);
    const double a3 = PinTo(Given(b, 2, 12500), std::max(0.0, a1 - (100000 - a1) / 2), a1);
    const double fold = std::trunc(a1 * 21600 / 100000), bow = std::trunc(a3 * 21600 / 100000);
    Store(b, 0, 10800 - std::trunc(a2 * 21600 / 200000));
    Store(b, 1, raised ? 21600 - fold : fold);
    Store(b, 2, raised ? bow : 21600 - bow);
}

void EllipseRibbonOutline(Build& b, bool raised)
{
    Pen p(b, true);
    const KDWShape& s = b.shape;
    const double w = p.w, h = p.h, hc = w / 2, wd8 = w / 8;
    const double x2 = std::clamp(double(s.adjust[0]), 0.0, hc);
    const double q1 = std::clamp(raised ? h - s.adjust[1] : double(s.adjust[1]), 0.0, h);
    const double dy1 = std::clamp(raised ? double(s.adjust[2]) : h - s.adjust[2], 0.0, q1);
    const double x3 = x2 + wd8, x4 = w - x3, x5 = w - x2, x6 = w - wd8;
    const double f1 = 4 * dy1 / w;
    const double y1 = f1 * (x3 - x3 * x3 / w);
    const double cx1 = x3 / 2, cy1 = f1 * cx1, cx2 = w - cx1;
    const double dy3 = q1 - dy1;
    const double q5 = f1 * (x2 - x2 * x2 / w);
    const double y3 = q5 + dy3;
    const double cy3 = (dy1 + dy3 - y3) + dy1 + dy3;
    const double rh = h - q1;
    const double y2 = (dy1 * 14 / 16 + rh) / 2;
    const double y5 = q5 + rh, y6 = y3 + rh;
    const double cx4 = x2 / 2, cy4 = f1 * cx4 + rh, cx5 = w - cx4, cy6 = cy3 + rh;
    auto Y = [&](double y) { return raised ? h - y : y; };
    p.move(0, Y(0));
    p.quad(cx1, Y(cy1), x3, Y(y1));
    p.line(x2, Y(y3));
    p.quad(hc, Y(cy3), x5, Y(y3));
    p.line(x4, Y(y1));
    p.quad(cx2, Y(cy1), w, Y(0));
    p.line(x6, Y(y2));
    p.line(w, Y(rh));
    p.quad(cx5, Y(cy4), x5, Y(y5));
    p.line(x5, Y(y6));
    p.quad(hc, Y(cy6), x2, Y(y6));
    p.line(x2, Y(y5));
    p.quad(cx4, Y(cy4), 0, Y(rh));
    p.line(wd8, Y(y2));
    p.close();
    p.end();
    // The folds behind the panel's top corners, shaded: from the ear's notch down its cut to
    // the panel's corner, then along the panel's edge back below the notch. The panel's
    // quadratic has its control point midway, so x runs linearly along it.
    const double t = x5 > x2 ? (x3 - x2) / (x5 - x2) : 0;
    auto panel = [&](double u) { return (1 - u) * (1 - u) * y3 + 2 * u * (1 - u) * cy3 + u * u * y3; };
    p.move(x3, Y(y1));
    p.line(x2, Y(y3));
    p.quad(x2 + t * (hc - x2), Y(y3 + t * (cy3 - y3)), x3, Y(panel(t)));
    p.close();
    p.move(x4, Y(y1));
    p.line(x5, Y(y3));
    p.quad(x5 + t * (hc - x5), Y(y3 + t * (cy3 - y3)), x4, Y(panel(1 - t)));
    p.close();
    p.end();
    p.finish();
}

void LoweredValues(Build& b) { EllipseRibbonValues(b, false); }
void RaisedValues(Build& b) { EllipseRibbonValues(b, true); }
void Lowered(Build& b) { EllipseRibbonOutline(b, false); }
void Raised(Build& b) { EllipseRibbonOutline(b, true); }

constexpr BinaryAdjust kLoweredBinary[] = {{0, 5400}, {1, 5400}, {2, 18900}};
constexpr BinaryAdjust kRaisedBinary[] = {{0, 5400}, {1, 16200}, {2, 2700}};
constexpr int32_t kEllipseRibbonShading[] = {3};

}  // namespace

// The bows' control points pass the edges, far with the unclamped binary values.
const Row kEllipseRibbon{.name = "EllipseRibbon",
                         .binary = kLoweredBinary,
                         .binaryCount = Count(kLoweredBinary),
                         .shading = kEllipseRibbonShading,
                         .shadingCount = Count(kEllipseRibbonShading),
                         .adjust = LoweredValues,
                         .compute = Lowered,
                         .reach = 4400};
const Row kEllipseRibbon2{.name = "EllipseRibbon2",
                          .binary = kRaisedBinary,
                          .binaryCount = Count(kRaisedBinary),
                          .shading = kEllipseRibbonShading,
                          .shadingCount = Count(kEllipseRibbonShading),
                          .adjust = RaisedValues,
                          .compute = Raised,
                          .reach = 4400};

}  // namespace kdw_preset
