// Outlines of the seals, ribbons, scrolls and wavy bands.
#include <cmath>
#include <cstdint>
#include <vector>

#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::ArcPt;
using sheet_outline::Poly;
using sheet_outline::Pt;

namespace {

// An n-pointed seal: outer points on the unit ellipse, inner ones on the box of the inner
// radius (the centre when it is 0), the first adjust value stored as 2588 when absent.
void Seal(xlsShape& shape, int n, double (*outer)(int), double (*inner)(int), bool closing)
{
    shape.storeAdjustDefault(0, 2588);
    const double p = (1 - shape.getAdjustValues().value[0] / 10800.0) * 100;
    const double e = (100 - p) * 1000 / 200;
    const double f = p * 1000 / 100;
    std::vector<Pt> points;
    for (int i = 0; i < n; ++i) {
        points.push_back(ArcPt(0, 0, 1000, 1000, outer(i)));
        points.push_back(p == 0 ? Pt{500, 500} : ArcPt(e, e, f, f, inner(i)));
    }
    if (closing) {
        points.push_back(ArcPt(0, 0, 1000, 1000, 0));
    }
    Poly(shape).closed(points);
}

}  // namespace

int xlsShapeSeal4::makeUnitShape(BRect frame)
{
    const double c =
        hasAdjustValue(0) ? 141.73228346456693 + getAdjustValues().value[0] / 10800.0 * 358.26771653543307 : 80;
    Poly(*this).closed({{500, 0},
                        {500 + c, 500 - c},
                        {1000, 500},
                        {500 + c, 500 + c},
                        {500, 1000},
                        {500 - c, 500 + c},
                        {0, 500},
                        {500 - c, 500 - c}});
    setRcText(500 - c, 500 - c, 500 + c, 500 + c);
    (void)frame;
    return 1;
}

int xlsShapeSeal8::makeUnitShape(BRect frame)
{
    if (!hasAdjustValue(0)) {
        Poly(*this).closed({{500, 0},
                            {660, 140},
                            {860, 140},
                            {860, 340},
                            {1000, 500},
                            {860, 660},
                            {860, 860},
                            {660, 860},
                            {500, 1000},
                            {340, 860},
                            {140, 860},
                            {140, 660},
                            {0, 500},
                            {140, 340},
                            {140, 140},
                            {340, 140},
                            {500, 0}});
    } else {
        Seal(
            *this, 8, [](int i) { return 45.0 * i; }, [](int i) { return 45.0 * i + 22; }, false);
        std::vector<xlsShapeUnit>& units = getUnitPolygons().back()->units;
        units.push_back({units[0].x, units[0].y, xlsShapeUnit::unitPoint});
    }
    recalcTextPos(frame);
    return 1;
}

int xlsShapeSeal16::makeUnitShape(BRect frame)
{
    Seal(
        *this, 16, [](int i) { return static_cast<double>((360 * i) >> 4); },
        [](int i) { return static_cast<double>((360 * i + 180) >> 4); }, true);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeSeal24::makeUnitShape(BRect frame)
{
    Seal(
        *this, 24, [](int i) { return 15.0 * i; }, [](int i) { return std::trunc(15 * i + 7.5); }, false);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeSeal32::makeUnitShape(BRect frame)
{
    Seal(
        *this, 32, [](int i) { return static_cast<double>((180 * i) >> 4); },
        [](int i) { return static_cast<double>((180 * i + 90) >> 4); }, true);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeIrregularSeal1::makeUnitShape(BRect frame)
{
    Poly(*this).closed({{20, 103.773585},  {340, 287.735849},  {385, 103.773585}, {500, 264.150943}, {670, 0},
                        {655, 245.283019}, {850, 202.830189},  {770, 334.90566},  {980, 377.358491}, {815, 485.849057},
                        {995, 613.207547}, {780, 599.056604},  {845, 839.622642}, {650, 665.09434},  {610, 915.09434},
                        {490, 688.679245}, {390, 1004.716981}, {355, 721.698113}, {220, 820.754717}, {265, 650.943396},
                        {5, 674.528302},   {175, 542.45283},   {0, 400.943396},   {215, 349.056604}, {20, 103.773585}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeIrregularSeal2::makeUnitShape(BRect frame)
{
    Poly(*this).closed({{690, 9.389671},   {670, 272.300469}, {830, 154.929577}, {785, 309.859155}, {995, 314.553991},
                        {785, 441.314554}, {850, 530.516432}, {755, 577.464789}, {870, 727.699531}, {680, 671.361502},
                        {690, 807.511737}, {560, 741.784038}, {535, 877.934272}, {455, 807.511737}, {400, 915.492958},
                        {350, 845.070423}, {230, 1000},       {220, 849.765258}, {60, 830.985915},  {155, 718.309859},
                        {0, 605.633803},   {185, 549.295775}, {55, 389.671362},  {250, 366.197183}, {210, 173.70892},
                        {395, 300.469484}, {450, 93.896714},  {530, 206.57277},  {690, 9.389671}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeRibbon::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 240);
    const double a2 = getAdjust(1, 120);
    const double h = a2 / 2;
    Poly(*this)
        .move(0, 0)
        .line(120, 500 - h)
        .line(0, 1000 - a2)
        .line(a1, 1000 - a2)
        .arc(a1, 1000 - h, 80, h, 180, 270)
        .arc(920 - a1, 1000 - h, 80, h, 270, 0)
        .line(1000 - a1, 1000 - a2)
        .line(1000, 1000 - a2)
        .line(880, 500 - h)
        .line(1000, 0)
        .arc(880 - a1, 0, 80, h, 90, 270)
        .arcReverse(920 - a1, h, 80, h, 90, 270)
        .arcReverse(a1, h, 80, h, 270, 90)
        .arc(50 + a1, 0, 80, h, 270, 90);
    if (a2 != 0) {
        const Pt a = ArcPt(50 + a1, 0, 80, h, 0);
        const Pt b = ArcPt(a1, h, 80, h, 270);
        const Pt c = ArcPt(880 - a1, 0, 80, h, 180);
        const Pt d = ArcPt(920 - a1, h, 80, h, 270);
        Poly(*this, xlsShapeInfo::kNoPen, 5)
            .arcReverse(50 + a1, 0, 80, h, 0, 270)
            .arc(a1, h, 80, h, 90, 270)
            .line(a.x, b.y);
        Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(a.x, b.y).line(a.x, a.y);
        Poly(*this, xlsShapeInfo::kNoPen, 5)
            .arc(920 - a1, h, 80, h, 270, 90)
            .arcReverse(880 - a1, 0, 80, h, 270, 180)
            .line(c.x, d.y);
        Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(c.x, d.y).line(c.x, c.y);
    }
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(a1, 0.75 * a2).line(a1, 1000 - a2 / 4);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(1000 - a1, 0.75 * a2).line(1000 - a1, 1000 - a2 / 4);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeRibbon2::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 240);
    const double a2 = getAdjust(1, 880);
    const double q = (1000 - a2) * 2 / 3;
    const double y1 = 1000 - q;
    const double y2 = a2 - q / 2;
    Poly(*this)
        .move(0, 1000 - a2)
        .line(120, 1000 - a2 / 2)
        .line(0, 1000)
        .arc(50 + a1, y1, 80, q, 270, 90)
        .arcReverse(a1, y2, 80, q, 270, 90)
        .arcReverse(920 - a1, y2, 80, q, 90, 270)
        .arc(880 - a1, y1, 80, q, 90, 270)
        .line(1000, 1000)
        .line(880, 1000 - a2 / 2)
        .line(1000, 1000 - a2)
        .line(1000 - a1, 1000 - a2)
        .arc(920 - a1, 0, 80, q, 0, 90)
        .arc(a1, 0, 80, q, 90, 180)
        .line(a1, 1000 - a2);
    if (a2 != 1000) {
        const Pt e = ArcPt(50 + a1, y1, 80, q, 0);
        const Pt f = ArcPt(a1, y2, 80, q, 90);
        const Pt g = ArcPt(880 - a1, y1, 80, q, 180);
        Poly(*this, xlsShapeInfo::kNoPen, 5)
            .arc(50 + a1, y1, 80, q, 0, 90)
            .arcReverse(a1, y2, 80, q, 270, 90)
            .line(e.x, f.y);
        Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(e.x, e.y).line(e.x, f.y);
        Poly(*this, xlsShapeInfo::kNoPen, 5)
            .arc(880 - a1, y1, 80, q, 90, 180)
            .line(g.x, y2)
            .arcReverse(920 - a1, y2, 80, q, 90, 270);
        Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(g.x, g.y).line(g.x, y2);
    }
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(a1, (1000 - a2) / 3).line(a1, a2);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(1000 - a1, (1000 - a2) / 3).line(1000 - a1, a2);
    recalcTextPos(frame);
    return 1;
}

namespace {

// A scroll whose first adjust value is present and 0 is a plain box.
bool PlainScroll(xlsShape& shape)
{
    if (!shape.hasAdjustValue(0) || shape.getAdjustValues().value[0] != 0) {
        return false;
    }
    Poly(shape).closed({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    return true;
}

}  // namespace

int xlsShapeHorizontalScroll::makeUnitShape(BRect frame)
{
    if (PlainScroll(*this)) {
        return 1;
    }
    const double a = getAdjust(0, 120);
    Poly(*this)
        .arc(0, a, a, a, 90, 180)
        .arc(0, 1000 - a, a, a, 180, 0)
        .line(a, 1000 - a)
        .line(1000 - a / 2, 1000 - a)
        .arc(1000 - a, 1000 - 2 * a, a, a, 270, 0)
        .arcReverse(1000 - a, 0, a, a, 0, 270);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(0, a, a, a, 180, 0).line(a, 1000 - a / 2);
    Poly(*this, xlsShapeInfo::kNoPen, 0)
        .arc(1000 - a, a / 4, a / 2, a / 2, 180, 0)
        .line(1000 - a / 2, a)
        .line(1000 - a, a);
    Poly(*this, 1, 0).arc(1000 - a, a / 4, a / 2, a / 2, 180, 0).line(1000 - a / 2, a).move(1000 - a, a);
    Poly(*this, xlsShapeInfo::kNoPen, 5).arc(0, a, a, a, 270, 0).arc(a / 2, 1.25 * a, a / 2, a / 2, 0, 180);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(a / 2, 1.25 * a, a / 2, a / 2, 0, 180).line(a / 2, 2 * a);
    Poly(*this, xlsShapeInfo::kNoPen, 5).arc(1000 - a, 0, a, a, 270, 180).arc(1000 - a, a / 4, a / 2, a / 2, 180, 0);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(1000 - a, 0, a, a, 0, 180);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeVerticalScroll::makeUnitShape(BRect frame)
{
    if (PlainScroll(*this)) {
        return 1;
    }
    const double a = getAdjust(0, 120);
    Poly(*this)
        .arc(a, 0, a, a, 90, 180)
        .arcReverse(0, 1000 - a, a, a, 0, 270)
        .arc(1000 - 2 * a, 1000 - a, a, a, 270, 0)
        .line(1000 - a, a)
        .arc(1000 - a, 0, a, a, 270, 90);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arcReverse(a, 0, a, a, 90, 270).line(1000 - a / 2, a);
    Poly(*this, xlsShapeInfo::kNoPen, 0)
        .arc(a / 4, 1000 - a, a / 2, a / 2, 270, 90)
        .line(a, 1000 - a)
        .line(a, 1000 - a / 2);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure)
        .arc(a / 4, 1000 - a, a / 2, a / 2, 270, 90)
        .line(a, 1000 - a)
        .move(a, 1000 - a / 2)
        .line(a / 2, 1000 - a / 2);
    Poly(*this, xlsShapeInfo::kNoPen, 5).arc(a, 0, a, a, 270, 0).arc(1.25 * a, a / 2, a / 2, a / 2, 90, 270);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure)
        .move(2 * a, a / 2)
        .line(1.5 * a, a / 2)
        .arc(1.25 * a, a / 2, a / 2, a / 2, 90, 270);
    Poly(*this, xlsShapeInfo::kNoPen, 5).arc(a / 4, 1000 - a, a / 2, a / 2, 270, 90).arc(0, 1000 - a, a, a, 90, 0);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(0, 1000 - a, a, a, 90, 270);
    recalcTextPos(frame);
    return 1;
}

namespace {

// One section of a wavy band over the integer rectangle (l, t, r, b), left to right or back.
// A wave's amplitude, 2000 units a full adjust range, in whole numbers: the same ratio worked
// in floating point falls one short of whole values (1566 gives 144.99...).
int WaveAmplitude(int32_t adjust) { return static_cast<int>(int64_t{adjust} * 2000 / 21600); }

void WaveSection(Poly& p, int l, int t, int r, int b, bool leftToRight)
{
    const int mid = (t + b) / 2;
    if (leftToRight) {
        p.bezierTo({static_cast<double>(l + (r - l) / 4), 2.0 * t - b},
                   {static_cast<double>(r - (r - l) / 4), 2.0 * b - t},
                   {static_cast<double>(r), static_cast<double>(mid)});
    } else {
        p.bezierTo({static_cast<double>(r - (r - l) / 4), 2.0 * b - t},
                   {static_cast<double>(l + (r - l) / 4), 2.0 * t - b},
                   {static_cast<double>(l), static_cast<double>(mid)});
    }
}

}  // namespace

int xlsShapeWave::makeUnitShape(BRect frame)
{
    storeAdjustDefault(0, 2743);
    storeAdjustDefault(1, 10800);
    const _AdjustValue& adjust = getAdjustValues();
    const double s = (adjust.value[1] / 21600.0 * 100 - 50) * 2;
    const int w = static_cast<int>((s >= 0 ? 100 - s : 100 + s) * 1000 / 100);
    const int g = WaveAmplitude(adjust.value[0]);
    const int k = static_cast<int>(std::fabs(s) * 1000 / 100);
    const int shift1 = s < 0 ? k : 0;
    const int shift2 = s > 0 ? k : 0;
    Poly p(*this);
    p.move(shift1, g / 2);
    WaveSection(p, shift1, 0, w + shift1, g, true);
    p.line(w + shift2, (750 + g + 750) / 2);
    WaveSection(p, shift2, 750, w + shift2, g + 750, false);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeDoubleWave::makeUnitShape(BRect frame)
{
    storeAdjustDefault(0, 1382);
    storeAdjustDefault(1, 10800);
    const _AdjustValue& adjust = getAdjustValues();
    const double d = adjust.value[1] / 21600.0 * 100;
    const double e = d <= 50 ? d : 100 - d;
    const double f = adjust.value[0] / 21600.0 * 100;
    const int g = WaveAmplitude(adjust.value[0]);
    const int h = static_cast<int>(e * 1000 / 100);
    const int l = static_cast<int>((100 - 2 * e) * 1000 / 100);
    const int o = static_cast<int>((100 - e) * 1000 / 100);
    const int u = static_cast<int>((100 - 2 * f) * 1000 / 100);
    const int r1 = d < 50 ? l : 0;
    const int r2 = d < 50 ? o : h;
    const int r3 = d > 50 ? l : 0;
    const int r4 = d > 50 ? o : h;
    Poly p(*this);
    p.move(r1, g / 2);
    WaveSection(p, r1, 0, h + r1, g, true);
    WaveSection(p, r2, 0, h + r2, g, true);
    p.line(h + r4, (u + g + u) / 2);
    WaveSection(p, r4, u, h + r4, g + u, false);
    WaveSection(p, r3, u, h + r3, g + u, false);
    p.line(r1, g / 2);
    recalcTextPos(frame);
    return 1;
}
