// Outlines of the solid figures, symbols, brackets, braces, the plaque and the arc.
#include <cmath>

#include "ebase/tq_math.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::ArcPt;
using sheet_outline::AspectCorrected;
using sheet_outline::Poly;
using sheet_outline::Pt;

int xlsShapeCan::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 125);
    Poly(*this).arc(0, 1000 - 2 * a, 1000, 2 * a, 180, 0).arc(0, 0, 1000, 2 * a, 0, 180);
    Poly(*this, xlsShapeInfo::kNoPen, 3).ellipse(0, 0, 1000, 2 * a);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeCube::makeUnitShape(BRect frame)
{
    const Pt a = AspectCorrected(getAdjust(0, 250), frame);
    Poly(*this).closed({{0, a.y}, {a.x, 0}, {1000, 0}, {1000, 1000 - a.y}, {1000 - a.x, 1000}, {0, 1000}, {0, a.y}});
    Poly(*this, xlsShapeInfo::kNoPen, 3).closed({{0, a.y}, {a.x, 0}, {1000, 0}, {1000 - a.x, a.y}});
    Poly(*this, xlsShapeInfo::kNoPen, 5).closed({{1000 - a.x, a.y}, {1000, 0}, {1000, 1000 - a.y}, {1000 - a.x, 1000}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeBevel::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 125);
    Poly(*this).closed({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}});
    Poly(*this, xlsShapeInfo::kNoPen, 4).closed({{0, 0}, {a, a}, {a, 1000 - a}, {0, 1000}});
    Poly(*this, xlsShapeInfo::kNoPen, 3).closed({{0, 0}, {1000, 0}, {1000 - a, a}, {a, a}});
    Poly(*this, xlsShapeInfo::kNoPen, 5).closed({{0, 1000}, {a, 1000 - a}, {1000 - a, 1000 - a}, {1000, 1000}});
    Poly(*this, xlsShapeInfo::kNoPen, 6).closed({{1000, 0}, {1000, 1000}, {1000 - a, 1000 - a}, {1000 - a, a}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeFoldedCorner::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 875);
    Poly(*this).closed({{0, 0}, {1000, 0}, {1000, a}, {a, 1000}, {0, 1000}, {0, 0}});
    const double y = 166.666667 + 0.833333 * a;
    Poly(*this, xlsShapeInfo::kNoPen, 5)
        .move(250 + 0.75 * a, a)
        .curve({500 + a / 2, y}, {625 + 0.375 * a, y}, {1000, a})
        .line(a, 1000);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeDonut::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 250);
    Poly(*this).ellipse(0, 0, 1000, 1000).move(a, a).ellipse(a, a, 1000 - 2 * a, 1000 - 2 * a);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeNoSmoking::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 120);
    const double d = 1000 - 2 * a;
    const double q = d * d / 4 - a * a / 4;
    const double e = a == 0 ? 0 : TqAtan(std::sqrt(std::max(q, 0.0)) / (a / 2)) * 180 / 3.14;
    Poly(*this).ellipse(0, 0, 1000, 1000);
    if (e == 0) {
        Poly(*this).ellipse(a, a, d, d);
    } else {
        Poly(*this, 1, xlsShapeInfo::kTransparent).arc(a, a, d, d, 45 - e, 45 + e);
        Poly(*this, 1, xlsShapeInfo::kTransparent).arc(a, a, d, d, 225 - e, 225 + e);
    }
    recalcTextPos(frame);
    return 1;
}

int xlsShapeBlockArc::makeUnitShape(BRect frame)
{
    const int e =
        hasAdjustValue(0) ? static_cast<uint16_t>(static_cast<uint32_t>(getAdjustValues().value[0]) >> 16) : 180;
    const double a2 = getAdjust(1, 250);
    const bool low = e < 90;
    const double s = low ? e + 180 : 360 - e;
    const double t = low ? 360 - e : e + 180;
    const double l = low ? 2 * (90 - e) : 2 * (e - 270);
    Poly(*this).arc(0, 0, 1000, 1000, l + s, s).arcReverse(500 - a2, 500 - a2, 2 * a2, 2 * a2, t - l, t);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeSmileyFace::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 800);
    Poly(*this).ellipse(0, 0, 1000, 1000);
    Poly(*this, 1, 5).ellipse(300, 300, 100, 100);
    Poly(*this, 1, 5).ellipse(600, 300, 100, 100);
    const double m = getRule(16514);
    const double c = std::fabs((16514 - a * 21600 / 1000) / -1004 * 1000);
    Poly mouth(*this, 1, xlsShapeInfo::kOpenFigure);
    if (a > m) {
        mouth.arc(0, a - c, 1000, c, 235, 305);
    } else if (a < m) {
        mouth.arc(0, a, 1000, c, 55, 125);
    } else {
        mouth.arc(0, a, 1000, 10, 235, 305);
    }
    recalcTextPos(frame);
    return 1;
}

int xlsShapeHeart::makeUnitShape(BRect frame)
{
    // The tip lies on the middle line every other point is mirrored about.
    Poly(*this).closed({{500, 1000},        {10, 341.121495},  {0, 294.392523},  {0, 210.280374},   {25, 140.186916},
                        {75, 74.766355},    {95, 56.074766},   {165, 23.364486}, {210, 9.345794},   {320, 9.345794},
                        {395, 32.71028},    {435, 56.074766},  {460, 74.766355}, {490, 107.476636}, {510, 107.476636},
                        {540, 74.766355},   {565, 56.074766},  {605, 32.71028},  {680, 9.345794},   {790, 9.345794},
                        {835, 23.364486},   {905, 56.074766},  {925, 74.766355}, {975, 140.186916}, {1000, 210.280374},
                        {1000, 294.392523}, {990, 341.121495}, {500, 1000}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeLightningBolt::makeUnitShape(BRect frame)
{
    Poly(*this).closed({{393.700787, 0},
                        {629.92126, 275.590551},
                        {551.181102, 314.96063},
                        {787.401575, 590.551181},
                        {708.661417, 629.92126},
                        {984.251969, 984.251969},
                        {472.440945, 708.661417},
                        {590.551181, 669.291339},
                        {236.220472, 472.440945},
                        {354.330709, 393.700787},
                        {0, 157.480315},
                        {393.700787, 0}});
    recalcTextPos(frame);
    return 1;
}

void xlsShapeSun::makeAddedUnit(double x, double y, double radius, double angle, double sweep)
{
    const double box = (1000 - 2 * radius) / 2;
    m_added.clear();
    m_added.emplace_back(static_cast<int32_t>(x), static_cast<int32_t>(y));
    m_added.push_back(getArcPt(box, box, 2 * radius, 2 * radius, static_cast<int>(angle - sweep / 2)));
    m_added.push_back(getArcPt(box, box, 2 * radius, 2 * radius, static_cast<int>(angle + sweep / 2)));
}

int xlsShapeSun::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 250);
    const double d = ((0.125 - a / 1000) * 0.51 / 0.34375 + 0.8) * 1000 * 0.5;
    const double e = (d * 6.28 / 1000 - 0.76) * 360 / (d / 1000 * 50.24);
    Poly(*this).ellipse(a, a, 1000 - 2 * a, 1000 - 2 * a);
    for (int i = 0; i < 8; ++i) {
        const int theta = 45 * i;
        Pt tip = ArcPt(0, 0, 1000, 1000, theta);
        if (theta % 90 == 0) {
            const Pt axis[4] = {{1000, 500}, {500, 0}, {0, 500}, {500, 1000}};
            tip = axis[theta / 90];
        }
        makeAddedUnit(tip.x, tip.y, d, theta, e);
        Poly(*this).closed({{static_cast<double>(m_added[0].x), static_cast<double>(m_added[0].y)},
                            {static_cast<double>(m_added[1].x), static_cast<double>(m_added[1].y)},
                            {static_cast<double>(m_added[2].x), static_cast<double>(m_added[2].y)}});
    }
    recalcTextPos(frame);
    return 1;
}

int xlsShapeMoon::makeUnitShape(BRect frame)
{
    const double f = hasAdjustValue(0) ? getAdjustValues().value[0] / 21600.0 : 0.5;
    const double e = f + 1;
    const double c = std::sqrt(std::max(e * e / 4 - f * f, 0.0));
    const double k = c == 0 ? 0 : (e / 2) / c;
    const double g = k / 2;
    const double h = g == 0 ? 0 : TqAsin(0.5 / g) * 180 / 3.141592653589793;
    Poly(*this)
        .arc(0, 0, 2000, 1000, 90, 270)
        .arcReverse(1000 * f, (0.5 - g) * 1000, 2000 * e, 1000 * k, 180 + h, 180 - h);
    recalcTextPos(frame);
    return 1;
}

namespace {

// The filled area without a line, then its arcs again as the open bracket itself.
template <class Build>
void Bracket(xlsShape& shape, Build build)
{
    {
        Poly area(shape, xlsShapeInfo::kNoPen, 0);
        build(area);
    }
    Poly line(shape, 1, xlsShapeInfo::kOpenFigure);
    build(line);
}

// A pair: the area of both halves without a line, then each half as an open line.
template <class Left, class Right>
void Pair(xlsShape& shape, Left left, Right right)
{
    {
        Poly area(shape, xlsShapeInfo::kNoPen, 0);
        left(area);
        right(area);
    }
    {
        Poly p(shape, 1, xlsShapeInfo::kOpenFigure);
        left(p);
    }
    Poly p(shape, 1, xlsShapeInfo::kOpenFigure);
    right(p);
}

}  // namespace

int xlsShapeLeftBracket::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 250.0 / 3);
    Bracket(*this, [&](Poly& p) { p.arc(0, 0, 2000, 2 * a, 90, 180).arc(0, 1000 - 2 * a, 2000, 2 * a, 180, 270); });
    recalcTextPos(frame);
    return 1;
}

int xlsShapeRightBracket::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 250.0 / 3);
    Bracket(*this, [&](Poly& p) {
        p.arcReverse(-1000, 0, 2000, 2 * a, 90, 0).arcReverse(-1000, 1000 - 2 * a, 2000, 2 * a, 0, 270);
    });
    recalcTextPos(frame);
    return 1;
}

int xlsShapeLeftBrace::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 250.0 / 3);
    const double m = getAdjust(1, 500);
    Bracket(*this, [&](Poly& p) {
        p.arc(500, 0, 1000, 2 * a, 90, 180)
            .arcReverse(-500, m - 2 * a, 1000, 2 * a, 0, 270)
            .arcReverse(-500, m, 1000, 2 * a, 90, 0)
            .arc(500, 1000 - 2 * a, 1000, 2 * a, 180, 270);
    });
    recalcTextPos(frame);
    return 1;
}

int xlsShapeRightBrace::makeUnitShape(BRect frame)
{
    const double a = getAdjust(0, 250.0 / 3);
    const double m = getAdjust(1, 500);
    Bracket(*this, [&](Poly& p) {
        p.arcReverse(-500, 0, 1000, 2 * a, 90, 0)
            .arc(500, m - 2 * a, 1000, 2 * a, 180, 270)
            .arc(500, m, 1000, 2 * a, 90, 180)
            .arcReverse(-500, 1000 - 2 * a, 1000, 2 * a, 0, 270);
    });
    recalcTextPos(frame);
    return 1;
}

int xlsShapeBracketPair::makeUnitShape(BRect frame)
{
    const double r = hasAdjustValue(0) ? getAdjustValues().value[0] / 21600.0 : 1.0 / 6;
    const Pt a = AspectCorrected(1000 * r, frame);
    const auto left = [&](Poly& p) {
        p.arc(0, 0, 2 * a.x, 2 * a.y, 90, 180).arc(0, 1000 - 2 * a.y, 2 * a.x, 2 * a.y, 180, 270);
    };
    const auto right = [&](Poly& p) {
        p.arc(1000 - 2 * a.x, 1000 - 2 * a.y, 2 * a.x, 2 * a.y, 270, 0).arc(1000 - 2 * a.x, 0, 2 * a.x, 2 * a.y, 0, 90);
    };
    Pair(*this, left, right);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeBracePair::makeUnitShape(BRect frame)
{
    const double r = hasAdjustValue(0) ? getAdjustValues().value[0] / 21600.0 : 1.0 / 12;
    const double a = 1000 * r;
    const double b = AspectCorrected(a, frame).x * 0.9584905660377359;
    const auto left = [&](Poly& p) {
        p.arc(b, 0, 2 * b, 2 * a, 90, 180)
            .arcReverse(-b, 500 - 2 * a, 2 * b, 2 * a, 0, 270)
            .arcReverse(-b, 500, 2 * b, 2 * a, 90, 0)
            .arc(b, 1000 - 2 * a, 2 * b, 2 * a, 180, 270);
    };
    const auto right = [&](Poly& p) {
        p.arc(1000 - 3 * b, 1000 - 2 * a, 2 * b, 2 * a, 270, 0)
            .arcReverse(1000 - b, 500, 2 * b, 2 * a, 180, 90)
            .arcReverse(1000 - b, 500 - 2 * a, 2 * b, 2 * a, 270, 180)
            .arc(1000 - 3 * b, 0, 2 * b, 2 * a, 0, 90);
    };
    Pair(*this, left, right);
    recalcTextPos(frame);
    return 1;
}

int xlsShapePlaque::makeUnitShape(BRect frame)
{
    const Pt a = AspectCorrected(getAdjust(0, 500.0 / 3), frame);
    Poly(*this)
        .arc(-a.x, -a.y, 2 * a.x, 2 * a.y, 270, 0)
        .arc(1000 - a.x, -a.y, 2 * a.x, 2 * a.y, 180, 270)
        .arc(1000 - a.x, 1000 - a.y, 2 * a.x, 2 * a.y, 90, 180)
        .arc(-a.x, 1000 - a.y, 2 * a.x, 2 * a.y, 0, 90);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeArc::makeUnitShape(BRect)
{
    // The shown part of the ellipse for the default quarter (top to right side); other
    // angles keep that frame.
    const _AdjustValue& adjust = getAdjustValues();
    const int first = adjust.set[0] != 0 ? adjust.value[0] >> 16 : -90;
    const int second = adjust.set[1] != 0 ? adjust.value[1] >> 16 : 0;
    const double m = -first;
    const double l = -second;
    const double o = l < m ? l : l - 360;
    const double r = 1, t = -1, u = 1, v = 0;
    const auto arc = [&](Poly& p) {
        if (m < o) {
            p.arc(t / r * 1000, v / u * 1000, 2 / r * 1000, 2 / u * 1000, m, o);
        } else {
            p.arcReverse(t / r * 1000, v / u * 1000, 2 / r * 1000, 2 / u * 1000, m, o);
        }
    };
    {
        Poly p(*this, xlsShapeInfo::kNoPen, 0);
        arc(p);
        p.line((t + 1) * 1000 / r, (v + 1) * 1000 / u);
    }
    Poly p(*this, 1, xlsShapeInfo::kOpenFigure);
    arc(p);
    return 1;
}
