// The sun: a disc of radius 10800 - s1 and eight rays about it, as a guide table in the
// square grid. The ray pointing right has its base corners where the published outline puts
// them (fractions 30274 / 32768 and 12540 / 32768 of the radius, a base 3 / 4 of the way
// out); each other ray is the one before turned by 45 degrees about the centre.
#include <algorithm>
#include <array>
#include <cmath>

#include "kdw_preset.h"

namespace kdw_preset {

namespace {

enum SunGuide {
    kSunCx,
    kSunCy,
    kSunRadius,
    kSunCos,  // the radius's parts along and across the right ray's edge
    kSunSin,
    kSunAlong,
    kSunAcross,
    kSunNear,  // three quarters of them: the base's distance in from the left and top
    kSunAcrossNear,
    kSunUpperCorner,  // the base's upper corner, y
    kSunBaseX,        // the base's x
    kSunLowerCorner,  // its lower corner, y
    kSunStep,         // 45 degrees
    kSunRays,         // then six guides a ray (tip, upper and lower corner) for rays 1 to 7
};
constexpr int kSunGuides = kSunRays + 6 * 7;

constexpr std::array<_tagCSCalculation, kSunGuides> SunGuides()
{
    std::array<_tagCSCalculation, kSunGuides> g{{
        MulDiv(kGridW, C(1), C(2)),
        MulDiv(kGridH, C(1), C(2)),
        Sum(Gd(kSunCx), C(0), Adj(1)),
        MulDiv(Gd(kSunRadius), C(15137), C(16384)),
        MulDiv(Gd(kSunRadius), C(6270), C(16384)),
        Sum(Gd(kSunCx), C(0), Gd(kSunCos)),
        Sum(Gd(kSunCy), C(0), Gd(kSunSin)),
        MulDiv(Gd(kSunAlong), C(3), C(4)),
        MulDiv(Gd(kSunAcross), C(3), C(4)),
        Sum(Gd(kSunAcrossNear), C(2700)),
        Sum(kGridW, C(0), Gd(kSunNear)),
        Sum(kGridH, C(0), Gd(kSunUpperCorner)),
        MulDiv(C(360), C(1), C(8)),
    }};
    // Ray 0: the tip (21600, 10800), the lower corner, the upper corner.
    Param px[3] = {C(21600), Gd(kSunBaseX), Gd(kSunBaseX)};
    Param py[3] = {C(10800), Gd(kSunLowerCorner), Gd(kSunUpperCorner)};
    for (int ray = 1; ray < 8; ++ray) {
        const int k = kSunRays + 6 * (ray - 1);
        for (int point = 0; point < 3; ++point) {
            g[k + 2 * point] = Eq(129, px[point], py[point], Gd(kSunStep));
            g[k + 2 * point + 1] = Eq(130, px[point], py[point], Gd(kSunStep));
            px[point] = Gd(k + 2 * point);
            py[point] = Gd(k + 2 * point + 1);
        }
    }
    return g;
}
constexpr auto kSunGuideTable = SunGuides();

constexpr std::array<int32_t, 2 * 27> SunWords()
{
    std::array<int32_t, 2 * 27> w{{21600, 10800, G(kSunBaseX), G(kSunLowerCorner), G(kSunBaseX), G(kSunUpperCorner)}};
    for (int ray = 1; ray < 8; ++ray) {
        for (int i = 0; i < 6; ++i) {
            w[6 * ray + i] = G(kSunRays + 6 * (ray - 1) + i);
        }
    }
    const int32_t disc[] = {G(kSunCx), G(kSunCy), GuideLength(kSunRadius), GuideLength(kSunRadius), Raw(0), Raw(360)};
    for (int i = 0; i < 6; ++i) {
        w[48 + i] = disc[i];
    }
    return w;
}
constexpr auto kSunWordTable = SunWords();

#define KDW_SUN_RAY S(kMove, 1), S(kLine, 2), S(kClose), S(kEnd)
constexpr _tagShapeSegment kSunSegments[] = {KDW_SUN_RAY,     KDW_SUN_RAY, KDW_SUN_RAY, KDW_SUN_RAY,
                                             KDW_SUN_RAY,     KDW_SUN_RAY, KDW_SUN_RAY, KDW_SUN_RAY,
                                             S(kAngleArc, 1), S(kClose),   S(kEnd)};
#undef KDW_SUN_RAY

// The inset s1 in grid units for both sources.
constexpr BinaryAdjust kSunBinary[] = {{0, 5400, true, 2700, 10125}};
void SunInset(Build& b)
{
    if (b.drawingML) {
        const double a = b.given(0) ? b.a[0] : 25000;
        b.shape.adjust[0] = Trunc(std::trunc(a < 12500 ? 2700 : std::min(a, 46875.0) * 21600 / 100000));
    }
}

}  // namespace

const Row kSun{.name = "Sun",
               .binary = kSunBinary,
               .binaryCount = Count(kSunBinary),
               .binaryOutline = ShapeOf(kSunWordTable, kSunSegments, kSunGuideTable),
               .adjust = SunInset};

}  // namespace kdw_preset
