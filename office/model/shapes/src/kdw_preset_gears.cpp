// The gears of six and nine teeth, computed in double: each tooth's base on the ellipse of
// the box less the tooth height, its tip on the box's ellipse, the gaps between teeth one
// cubic each along the inner ellipse.
#include <algorithm>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

constexpr double kGearPi = 3.141592653589793;

struct GearForm {
    int teeth;
    double first;                                   // the first tooth's angle, degrees clockwise from east
    double thickness, thicknessHi, width, widthHi;  // defaults and pins, 1/100000 of ss
};

void Gear(Build& b, const GearForm& g)
{
    Pen p(b, true);
    const double a1 = PinTo(Given(b, 0, g.thickness), 0, g.thicknessHi);
    const double a2 = PinTo(Given(b, 1, g.width), 0, g.widthHi);
    Store(b, 0, p.ss * a1 / 100000);
    Store(b, 1, p.ss * a2 / 100000);
    const double th = b.shape.adjust[0], l2 = b.shape.adjust[1] / 2.0;
    const double hc = p.w / 2, vc = p.h / 2;
    const double rw = std::max(0.0, hc - th), rh = std::max(0.0, vc - th);
    const double maxr = std::max(rw, rh);
    // Half angles of a tooth at its base and at its tip, seen from the centre.
    const double base = maxr > 0 ? std::atan2(l2 + th, maxr) : 0;
    const double tip = std::atan2(l2, maxr + th);
    const double step = 2 * kGearPi / g.teeth;
    // The inner ellipse's parameter of the angle a, kept within half a turn of it.
    auto parameter = [](double rx, double ry, double a) {
        if (rx == 0 || ry == 0) {
            return a;
        }
        const double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
        return t + 2 * kGearPi * std::round((a - t) / (2 * kGearPi));
    };
    auto inner = [&](double t, double& x, double& y) {
        x = hc + rw * std::cos(t);
        y = vc + rh * std::sin(t);
    };
    const double first = g.first * kGearPi / 180;
    double x = 0, y = 0;
    inner(parameter(rw, rh, first - base), x, y);
    p.move(x, y);
    for (int k = 0; k < g.teeth; ++k) {
        const double a = first + k * step;
        for (double s : {-tip, tip}) {
            OnEllipse(hc, vc, hc, vc, (a + s) * 180 / kGearPi, x, y);
            p.line(x, y);
        }
        // Teeth wider than their share of the turn meet without a gap.
        const double gap = std::max(0.0, step - 2 * base);
        const double t0 = parameter(rw, rh, a + base);
        const double t1 = parameter(rw, rh, a + base + gap);
        inner(t0, x, y);
        p.line(x, y);
        const double kk = 4.0 / 3 * std::tan((t1 - t0) / 4);
        double x3 = 0, y3 = 0;
        inner(t1, x3, y3);
        // One cubic a gap; its control points held to the inner ellipse's box, so that a gap
        // across an axis stays inside it.
        auto cx = [&](double v) { return std::clamp(v, hc - rw, hc + rw); };
        auto cy = [&](double v) { return std::clamp(v, vc - rh, vc + rh); };
        p.cubic(cx(x - kk * rw * std::sin(t0)), cy(y + kk * rh * std::cos(t0)), cx(x3 + kk * rw * std::sin(t1)),
                cy(y3 - kk * rh * std::cos(t1)), x3, y3);
    }
    p.close();
    p.end();
    p.finish();
}

void Gear6Outline(Build& b) { Gear(b, {6, -30, 15000, 20000, 3526, 5358}); }
void Gear9Outline(Build& b) { Gear(b, {9, -50, 10000, 20000, 1763, 2679}); }

}  // namespace

const Row kGear6{.name = "Gear6", .drawingMLOnly = true, .grid = Grid::Proportional, .compute = Gear6Outline};
const Row kGear9{.name = "Gear9", .drawingMLOnly = true, .grid = Grid::Proportional, .compute = Gear9Outline};

}  // namespace kdw_preset
