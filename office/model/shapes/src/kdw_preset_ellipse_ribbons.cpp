// The elliptic ribbons: the ribbon's outline with its top and bottom edges bowed along
// elliptic box arcs of the fold's depth dy1, the panel's fold q1 deep. Slots in the
// square grid: s1 the panel's left edge x2, s2 the fold q1, s3 the bow (21600 - dy1 for
// EllipseRibbon, dy1 for EllipseRibbon2, whose outline is the mirror across the middle).
#include <algorithm>
#include <cmath>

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

// Every bow is one ellipse moved down, its lowest point the fold's depth dy1 below its ends
// at the box's sides. Its half width is twice the box's: flat enough near its ends to stay
// within a pixel or two of DrawingML's parabola at the deepest bows (0.75 lost 4 %).
struct RibbonBow {
    double hc, rx, ry, cy;
    double yAt(double x, double down) const
    {
        const double u = (x - hc) / rx;
        return down + cy + ry * std::sqrt(std::max(0.0, 1 - u * u));
    }
};

RibbonBow RibbonBowOf(double w, double dy1)
{
    constexpr double kHalfWidths = 2.0;
    const double hc = w / 2, rx = kHalfWidths * w;
    const double k = std::sqrt(1 - (hc / rx) * (hc / rx));
    const double ry = dy1 / (1 - k);
    return {hc, rx, ry, -ry * k};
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
    const RibbonBow bow = RibbonBowOf(w, dy1);
    const double dy3 = q1 - dy1, rh = h - q1;
    const double y1 = bow.yAt(x3, 0), y3 = bow.yAt(x2, dy3);
    const double y2 = (dy1 * 14 / 16 + rh) / 2;
    const double y5 = bow.yAt(x2, rh), y6 = bow.yAt(x2, dy3 + rh);
    auto Y = [&](double y) { return raised ? h - y : y; };
    // Left to right along a bow is against the clock on the screen; mirrored, with it.
    auto arc = [&](double xa, double xb, double down) {
        p.boxArc(hc, Y(bow.cy + down), bow.rx, bow.ry, xa, Y(bow.yAt(xa, down)), xb, Y(bow.yAt(xb, down)),
                 raised == (xa < xb));
    };
    arc(0, x3, 0);
    p.line(x2, Y(y3));
    arc(x2, x5, dy3);
    p.line(x4, Y(y1));
    arc(x4, w, 0);
    p.line(x6, Y(y2));
    p.line(w, Y(rh));
    arc(w, x5, rh);
    p.line(x5, Y(y6));
    arc(x5, x2, dy3 + rh);
    p.line(x2, Y(y5));
    arc(x2, 0, rh);
    p.line(wd8, Y(y2));
    p.close();
    // The folds behind the panel's top corners, shaded: along the panel's edge from its corner
    // to below the ear's notch, then up to the notch.
    arc(x2, x3, dy3);
    p.line(x3, Y(y1));
    p.close();
    arc(x5, x4, dy3);
    p.line(x4, Y(y1));
    p.close();
    p.end();
    // The panel's sides, unfilled lines from its edge to the ears' edge: without them the
    // panel's ends stay open against the ears.
    p.noFill();
    for (const double x : {x2, x5}) {
        p.move(x, Y(y3));
        p.line(x, Y(y5));
    }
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

// The bows' radii pass the edges, far with the unclamped binary values.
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
