// The gears of six and nine teeth, computed in double. A tooth stands on the chord between
// two points of the inner ellipse (the box less the tooth height), at parameter angles
// either side of its own; the half angle is the chord's half width seen over the shorter
// radius, so teeth widen with the box's longer side. Its tip lies the tooth height off the
// chord, perpendicular to it, inset along it by the flat's length at both ends. The gaps
// between teeth are one cubic each along the inner ellipse.
#include <algorithm>
#include <cmath>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

constexpr double kGearPi = 3.141592653589793;

struct GearForm {
    int teeth;
    double first;                                   // the first tooth's parameter angle, degrees clockwise from east
    double thickness, thicknessHi, width, widthHi;  // defaults and pins, 1/100000 of ss
};

struct GearPoint {
    double x, y;
};

void Gear(Build& b, const GearForm& g)
{
    Pen p(b, true);
    const double a1 = PinTo(Given(b, 0, g.thickness), 0, g.thicknessHi);
    const double a2 = PinTo(Given(b, 1, g.width), 0, g.widthHi);
    Store(b, 0, p.ss * a1 / 100000);
    Store(b, 1, p.ss * a2 / 100000);
    const double th = b.shape.adjust[0], flat = b.shape.adjust[1];
    const double hc = p.w / 2, vc = p.h / 2;
    const double rw = std::max(0.0, hc - th), rh = std::max(0.0, vc - th);
    const double half = std::atan2(th / 2 + flat / 2, std::min(rw, rh));
    const double step = 2 * kGearPi / g.teeth;
    auto inner = [&](double t) { return GearPoint{hc + rw * std::cos(t), vc + rh * std::sin(t)}; };
    const double first = g.first * kGearPi / 180;
    GearPoint at = inner(first - half);
    p.move(at.x, at.y);
    for (int k = 0; k < g.teeth; ++k) {
        const double a = first + k * step;
        const GearPoint from = inner(a - half), to = inner(a + half);
        // Along the chord from its end towards its start; straight down for a chord of no
        // length (a box without an inner ellipse).
        const double dx = from.x - to.x, dy = from.y - to.y;
        const double chord = std::hypot(dx, dy);
        const double ux = chord > 0 ? dx / chord : 0, uy = chord > 0 ? dy / chord : 1;
        p.line(from.x - flat * ux - th * uy, from.y - flat * uy + th * ux);
        p.line(to.x + flat * ux - th * uy, to.y + flat * uy + th * ux);
        p.line(to.x, to.y);
        // Teeth wider than their share of the turn meet without a gap.
        const double t0 = a + half;
        const double t1 = t0 + std::max(0.0, step - 2 * half);
        const double kk = 4.0 / 3 * std::tan((t1 - t0) / 4);
        const GearPoint next = inner(t1);
        // Control points held to the inner ellipse's box, so that a gap across an axis stays
        // inside it.
        auto cx = [&](double v) { return std::clamp(v, hc - rw, hc + rw); };
        auto cy = [&](double v) { return std::clamp(v, vc - rh, vc + rh); };
        p.cubic(cx(to.x - kk * rw * std::sin(t0)), cy(to.y + kk * rh * std::cos(t0)),
                cx(next.x + kk * rw * std::sin(t1)), cy(next.y - kk * rh * std::cos(t1)), next.x, next.y);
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
