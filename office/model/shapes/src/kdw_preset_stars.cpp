// The DrawingML stars of six to twelve points, computed in the square grid: outer points on
// the ellipse of the half sizes times the star's factors, inner points at the ratio adj1 /
// 50000 of them, the first outer point at the top.
#include <cmath>

#include "kdw_preset.h"

namespace kdw_preset {

namespace {

struct StarForm {
    int points;
    double hf;  // horizontal factor, 1/100000
    double vf;  // vertical factor; it also lowers the centre
};

void StarPoints(Build& b, StarForm form)
{
    KDWShape& s = b.shape;
    const double ratio = b.a[0] / 50000;
    const double sw = 10800 * form.hf / 100000;
    const double sh = 10800 * form.vf / 100000;
    const double cy = sh;
    s.adjust[0] = Trunc(std::trunc(b.a[0] * 10800 / 50000));
    constexpr double kPi = 3.141592653589793;
    int n = 0;
    for (int k = 0; k < 2 * form.points; ++k) {
        const double angle = -kPi / 2 + k * kPi / form.points;
        const double r = k % 2 == 0 ? 1 : ratio;
        b.words[n++] = PlainWord(10800 + sw * r * std::cos(angle));
        b.words[n++] = PlainWord(cy + sh * r * std::sin(angle));
    }
    b.segments[0] = S(kMove, 1);
    b.segments[1] = S(kLine, 2 * form.points - 1);
    b.segments[2] = S(kClose);
    b.segments[3] = S(kEnd);
    b.outline = {b.words, static_cast<int16_t>(2 * form.points), b.segments, 4, nullptr, 0};
}

void Star6Points(Build& b) { StarPoints(b, {6, 115470, 100000}); }
void Star7Points(Build& b) { StarPoints(b, {7, 102572, 105210}); }
void Star10Points(Build& b) { StarPoints(b, {10, 105146, 100000}); }
void Star12Points(Build& b) { StarPoints(b, {12, 100000, 100000}); }

// The binary format's seals: polygons of n points on the circle of radius 10800 and n
// inner points on the circle of radius 10800 - adj1, closed by the first point again.
void SealPoints(Build& b, int points)
{
    const double inner = 10800.0 - b.shape.adjust[0];
    constexpr double kPi = 3.141592653589793;
    int n = 0;
    for (int k = 0; k <= 2 * points; ++k) {
        const double angle = -kPi / 2 + k * kPi / points;
        const double r = k % 2 == 0 ? 10800 : inner;
        b.words[n++] = PlainWord(10800 + r * std::cos(angle));
        b.words[n++] = PlainWord(10800 + r * std::sin(angle));
    }
    b.outline = {b.words, static_cast<int16_t>(2 * points + 1), nullptr, 0, nullptr, 0};
}
void Seal8Points(Build& b) { SealPoints(b, 8); }
void Seal16Points(Build& b) { SealPoints(b, 16); }
void Seal24Points(Build& b) { SealPoints(b, 24); }
void Seal32Points(Build& b) { SealPoints(b, 32); }

constexpr BinaryAdjust kSealBinary[] = {{0, 2500}};
constexpr DrawingMLAdjust kSealDrawingML[] = {{0, 0, 37500, Pin::Plain, 0, 50000, Base::One, 10800, 50000, 10800, -1}};

constexpr DrawingMLAdjust kStar6Adjust[] = {{0, 0, 28868, Pin::Plain, 0, 50000, Base::One, 1, 1}};
constexpr DrawingMLAdjust kStar7Adjust[] = {{0, 0, 34601, Pin::Plain, 0, 50000, Base::One, 1, 1}};
constexpr DrawingMLAdjust kStar10Adjust[] = {{0, 0, 42533, Pin::Plain, 0, 50000, Base::One, 1, 1}};
constexpr DrawingMLAdjust kStar12Adjust[] = {{0, 0, 37500, Pin::Plain, 0, 50000, Base::One, 1, 1}};

}  // namespace

#define KDW_PRESET_SEAL_ROW(n)                                  \
    const Row kSeal##n{.name = "Seal" #n,                       \
                       .binary = kSealBinary,                   \
                       .binaryCount = Count(kSealBinary),       \
                       .drawingML = kSealDrawingML,             \
                       .drawingMLCount = Count(kSealDrawingML), \
                       .compute = Seal##n##Points};
KDW_PRESET_SEAL_ROW(8)
KDW_PRESET_SEAL_ROW(16)
KDW_PRESET_SEAL_ROW(24)
KDW_PRESET_SEAL_ROW(32)
#undef KDW_PRESET_SEAL_ROW

const Row kStar6{.name = "Star6",
                 .drawingMLOnly = true,
                 .drawingML = kStar6Adjust,
                 .drawingMLCount = Count(kStar6Adjust),
                 .compute = Star6Points,
                 .reach = 1670};
const Row kStar7{.name = "Star7",
                 .drawingMLOnly = true,
                 .drawingML = kStar7Adjust,
                 .drawingMLCount = Count(kStar7Adjust),
                 .compute = Star7Points,
                 .reach = 1126};
const Row kStar10{.name = "Star10",
                  .drawingMLOnly = true,
                  .drawingML = kStar10Adjust,
                  .drawingMLCount = Count(kStar10Adjust),
                  .compute = Star10Points,
                  .reach = 556};
const Row kStar12{.name = "Star12",
                  .drawingMLOnly = true,
                  .drawingML = kStar12Adjust,
                  .drawingMLCount = Count(kStar12Adjust),
                  .compute = Star12Points};

}  // namespace kdw_preset
