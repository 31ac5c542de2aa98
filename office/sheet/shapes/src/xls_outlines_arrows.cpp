// Outlines of the block arrows and the arrow callouts.
#include <cmath>

#include "ebase/tq_math.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::Of127;
using sheet_outline::Poly;
using sheet_outline::Pt;
using sheet_outline::Transposed;

namespace {

// A head at the right from x = a1, the shaft inset by a2 from the top and bottom.
std::vector<Pt> RightArrowPoints(double a1, double a2)
{
    return {{0, a2}, {a1, a2}, {a1, 0}, {1000, 500}, {a1, 1000}, {a1, 1000 - a2}, {0, 1000 - a2}, {0, a2}};
}

// A head at the left up to x = a1.
std::vector<Pt> LeftArrowPoints(double a1, double a2)
{
    return {{0, 500}, {a1, 0}, {a1, a2}, {1000, a2}, {1000, 1000 - a2}, {a1, 1000 - a2}, {a1, 1000}, {0, 500}};
}

// A box up to x = a1 and a head from x = a3 (half-width 500 - a2, shaft inset a4).
std::vector<Pt> RightCalloutPoints(double a1, double a2, double a3, double a4)
{
    return {{0, 0},          {a1, 0},         {a1, a4},        {a3, a4},   {a3, a2},  {1000, 500},
            {a3, 1000 - a2}, {a3, 1000 - a4}, {a1, 1000 - a4}, {a1, 1000}, {0, 1000}, {0, 0}};
}

// A head up to x = a3 and a box from x = a1.
std::vector<Pt> LeftCalloutPoints(double a1, double a2, double a3, double a4)
{
    return {{0, 500},     {a3, a2},   {a3, a4},        {a1, a4},        {a1, 0},         {1000, 0},
            {1000, 1000}, {a1, 1000}, {a1, 1000 - a4}, {a3, 1000 - a4}, {a3, 1000 - a2}, {0, 500}};
}

}  // namespace

int xlsShapeArrow::makeUnitShape(BRect frame)
{
    Poly(*this).closed(RightArrowPoints(getAdjust(0, 750), getAdjust(1, 250)));
    recalcTextPos(frame);
    return 1;
}

int xlsShapeLeftArrow::makeUnitShape(BRect frame)
{
    Poly(*this).closed(LeftArrowPoints(getAdjust(0, 250), getAdjust(1, 250)));
    recalcTextPos(frame);
    return 1;
}

int xlsShapeUpArrow::makeUnitShape(BRect frame)
{
    Poly(*this).closed(Transposed(LeftArrowPoints(getAdjust(0, 250), getAdjust(1, 250))));
    recalcTextPos(frame);
    return 1;
}

int xlsShapeDownArrow::makeUnitShape(BRect frame)
{
    Poly(*this).closed(Transposed(RightArrowPoints(getAdjust(0, 750), getAdjust(1, 250))));
    recalcTextPos(frame);
    return 1;
}

int xlsShapeLeftRightArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 200);
    const double a2 = getAdjust(1, 250);
    Poly(*this).closed({{a1, 0},
                        {a1, a2},
                        {1000 - a1, a2},
                        {1000 - a1, 0},
                        {1000, 500},
                        {1000 - a1, 1000},
                        {1000 - a1, 1000 - a2},
                        {a1, 1000 - a2},
                        {a1, 1000},
                        {0, 500},
                        {a1, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeUpDownArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 250);
    const double a2 = getAdjust(1, 200);
    Poly(*this).closed({{500, 0},
                        {1000, a2},
                        {1000 - a1, a2},
                        {1000 - a1, 1000 - a2},
                        {1000, 1000 - a2},
                        {500, 1000},
                        {0, 1000 - a2},
                        {a1, 1000 - a2},
                        {a1, a2},
                        {0, a2},
                        {500, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeHomePlate::makeUnitShape(BRect)
{
    const double a1 = getAdjust(0, 750);
    Poly(*this).closed({{0, 0}, {a1, 0}, {1000, 500}, {a1, 1000}, {0, 1000}, {0, 0}});
    return 1;
}

int xlsShapeChevron::makeUnitShape(BRect)
{
    const double a1 = getAdjust(0, 95000.0 / 127);
    Poly(*this).closed({{0, 0}, {a1, 0}, {1000, 500}, {a1, 1000}, {0, 1000}, {1000 - a1, 500}, {0, 0}});
    return 1;
}

int xlsShapePentagon::makeUnitShape(BRect frame)
{
    Poly(*this).closed({{500, 0}, {1000, 363.3}, {837.6, 1000}, {162.4, 1000}, {0, 363.3}, {500, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeNotchedRightArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 95000.0 / 127);
    const double a2 = getAdjust(1, 30000.0 / 127);
    // The point and the notch lie halfway down, where the head and the shaft are mirrored,
    // and the point reaches the frame.
    const double mid = 500;
    Poly(*this).closed({{0, a2},
                        {a1, a2},
                        {a1, 0},
                        {1000, mid},
                        {a1, 1000},
                        {a1, 1000 - a2},
                        {0, 1000 - a2},
                        {(1000 - a1) / 2, mid},
                        {0, a2}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeStripedRightArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 760);
    const double a2 = getAdjust(1, 240);
    Poly(*this).closed({{155, a2}, {a1, a2}, {a1, 0}, {1000, 500}, {a1, 1000}, {a1, 1000 - a2}, {155, 1000 - a2}});
    Poly(*this).closed({{0, a2}, {30, a2}, {30, 1000 - a2}, {0, 1000 - a2}});
    Poly(*this).closed({{60, a2}, {120, a2}, {120, 1000 - a2}, {60, 1000 - a2}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeQuadArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 300);
    const double a2 = getAdjust(1, 400);
    const double a3 = getAdjust(2, 200);
    Poly(*this).closed({{500, 0},
                        {1000 - a1, a3},
                        {1000 - a2, a3},
                        {1000 - a2, a2},
                        {1000 - a3, a2},
                        {1000 - a3, a1},
                        {1000, 500},
                        {1000 - a3, 1000 - a1},
                        {1000 - a3, 1000 - a2},
                        {1000 - a2, 1000 - a2},
                        {1000 - a2, 1000 - a3},
                        {1000 - a1, 1000 - a3},
                        {500, 1000},
                        {a1, 1000 - a3},
                        {a2, 1000 - a3},
                        {a2, 1000 - a2},
                        {a3, 1000 - a2},
                        {a3, 1000 - a1},
                        {0, 500},
                        {a3, a1},
                        {a3, a2},
                        {a2, a2},
                        {a2, a3},
                        {a1, a3},
                        {500, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeLeftRightUpArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 300);
    const double a2 = getAdjust(1, 400);
    const double a3 = getAdjust(2, 200);
    const double k = 1.4285714285714286;
    Poly(*this).closed({{500, 0},
                        {1000 - a1, a3},
                        {1000 - a2, a3},
                        {1000 - a2, k * a2},
                        {1000 - a3 / k, k * a2},
                        {1000 - a3 / k, k * a1},
                        {1000, 500 + k * a1 / 2},
                        {1000 - a3 / k, 1000},
                        {1000 - a3 / k, k * a1 + 1000 - k * a2},
                        {a3 / k, k * a1 + 1000 - k * a2},
                        {a3 / k, 1000},
                        {0, 500 + k * a1 / 2},
                        {a3 / k, k * a1},
                        {a3 / k, k * a2},
                        {a2, k * a2},
                        {a2, a3},
                        {a1, a3}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeLeftUpArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 3000.0 / 7);
    const double a2 = getAdjust(1, 6000.0 / 7);
    const double a3 = getAdjust(2, 2000.0 / 7);
    const double e = 1000 + a1 - a2;
    Poly(*this).closed({{a3, a1},
                        {a3, e},
                        {e, e},
                        {e, a3},
                        {a1, a3},
                        {(1000 + a1) / 2, 0},
                        {1000, a3},
                        {a2, a3},
                        {a2, a2},
                        {a3, a2},
                        {a3, 1000},
                        {0, (1000 + a1) / 2},
                        {a3, a1}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeBentUpArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 3000.0 / 7);
    const double a2 = getAdjust(1, 6000.0 / 7);
    const double a3 = getAdjust(2, 1000.0 / 3);
    const double y = 1000 - (2 * a2 - 1000 - a1) * 1.161764705882353;
    Poly(*this).closed({{a1, a3},
                        {(1000 + a1) / 2, 0},
                        {1000, a3},
                        {a2, a3},
                        {a2, 1000},
                        {0, 1000},
                        {0, y},
                        {1000 + a1 - a2, y},
                        {1000 + a1 - a2, a3}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeBentArrow::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 15126 / 21.6);
    const double a2 = getAdjust(1, 134.861111);
    const double b = 562.8703703703703;
    const double g = (b - 2 * a2) * 1.0265486725663717;
    Poly(*this)
        .arc(0, a2, 1150.648148, 2 * (b - a2), 90, 180)
        .line(0, 1000)
        .line(g, 1000)
        .line(g, b)
        .arcReverse(g, b - a2, 2 * (575.324074074074 - g), 2 * a2, 180, 90)
        .line(a1, b - a2)
        .line(a1, b)
        .line(1000, 281.435185)
        .line(a1, 0)
        .line(a1, a2);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeUturnArrow::makeUnitShape(BRect frame)
{
    Poly(*this)
        .arc(0, 0, 860, 780, 0, 180)
        .line(0, 1000)
        .line(280, 1000)
        .arcReverse(280, 280, 300, 220, 180, 0)
        .line(450, 390)
        .line(725, 670)
        .line(1000, 390);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeRightArrowCallout::makeUnitShape(BRect frame)
{
    Poly(*this).closed(RightCalloutPoints(getAdjust(0, Of127(85)), getAdjust(1, Of127(30)), getAdjust(2, Of127(105)),
                                          getAdjust(3, Of127(45))));
    recalcTextPos(frame);
    return 1;
}

int xlsShapeLeftArrowCallout::makeUnitShape(BRect frame)
{
    Poly(*this).closed(LeftCalloutPoints(getAdjust(0, Of127(40)), getAdjust(1, Of127(30)), getAdjust(2, Of127(20)),
                                         getAdjust(3, Of127(45))));
    recalcTextPos(frame);
    return 1;
}

int xlsShapeUpArrowCallout::makeUnitShape(BRect frame)
{
    Poly(*this).closed(Transposed(LeftCalloutPoints(getAdjust(0, Of127(40)), getAdjust(1, Of127(30)),
                                                    getAdjust(2, Of127(20)), getAdjust(3, Of127(45)))));
    recalcTextPos(frame);
    return 1;
}

int xlsShapeDownArrowCallout::makeUnitShape(BRect frame)
{
    Poly(*this).closed(Transposed(RightCalloutPoints(getAdjust(0, Of127(85)), getAdjust(1, Of127(30)),
                                                     getAdjust(2, Of127(105)), getAdjust(3, Of127(45)))));
    recalcTextPos(frame);
    return 1;
}

int xlsShapeLeftRightArrowCallout::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, Of127(42.5)), a2 = getAdjust(1, Of127(32));
    const double a3 = getAdjust(2, Of127(16)), a4 = getAdjust(3, Of127(47.5));
    Poly(*this).closed({{a1, 0},
                        {1000 - a1, 0},
                        {1000 - a1, a4},
                        {1000 - a3, a4},
                        {1000 - a3, a2},
                        {1000, 500},
                        {1000 - a3, 1000 - a2},
                        {1000 - a3, 1000 - a4},
                        {1000 - a1, 1000 - a4},
                        {1000 - a1, 1000},
                        {a1, 1000},
                        {a1, 1000 - a4},
                        {a3, 1000 - a4},
                        {a3, 1000 - a2},
                        {0, 500},
                        {a3, a2},
                        {a3, a4},
                        {a1, a4},
                        {a1, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeUpDownArrowCallout::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, Of127(32)), a2 = getAdjust(1, Of127(32));
    const double a3 = getAdjust(2, Of127(16)), a4 = getAdjust(3, Of127(47.5));
    Poly(*this).closed({{500, 0},
                        {1000 - a2, a3},
                        {1000 - a4, a3},
                        {1000 - a4, a1},
                        {1000, a1},
                        {1000, 1000 - a1},
                        {1000 - a4, 1000 - a1},
                        {1000 - a4, 1000 - a3},
                        {1000 - a2, 1000 - a3},
                        {500, 1000},
                        {a2, 1000 - a3},
                        {a4, 1000 - a3},
                        {a4, 1000 - a1},
                        {0, 1000 - a1},
                        {0, a1},
                        {a4, a1},
                        {a4, a3},
                        {a2, a3},
                        {500, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeQuadArrowCallout::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, Of127(32)), a2 = getAdjust(1, Of127(48));
    const double a3 = getAdjust(2, Of127(16)), a4 = getAdjust(3, Of127(55.5));
    const double b = 1000;
    Poly(*this).closed({{0, 500},         {a3, a2},         {a3, a4},         {a1, a4},         {a1, a1},
                        {a4, a1},         {a4, a3},         {a2, a3},         {500, 0},         {b - a2, a3},
                        {b - a4, a3},     {b - a4, a1},     {b - a1, a1},     {b - a1, a4},     {b - a3, a4},
                        {b - a3, a2},     {b, 500},         {b - a3, b - a2}, {b - a3, b - a4}, {b - a1, b - a4},
                        {b - a1, b - a1}, {b - a4, b - a1}, {b - a4, b - a3}, {b - a2, b - a3}, {500, b},
                        {a2, b - a3},     {a4, b - a3},     {a4, b - a1},     {a1, b - a1},     {a1, b - a4},
                        {a3, b - a4},     {a3, b - a2},     {0, 500}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeCircularArrow::makeUnitShape(BRect frame)
{
    const _AdjustValue& adjust = getAdjustValues();
    const int f = -((adjust.set[0] != 0 ? adjust.value[0] : 11796480) >> 16);
    const int g = -((adjust.set[1] != 0 ? adjust.value[1] : 23592960) >> 16);
    const double h = (adjust.set[2] != 0 ? adjust.value[2] : 5400) / 21600.0;
    const int s = f < g ? g - f - 360 : g - f;
    const double k = 3.141592653589793 / 180;
    const double cg = TqCos(g * k);
    const double sg = TqSin(g * k);
    const Pt p1{std::trunc((0.625 * cg + 0.5) * 1000), std::trunc((0.5 - 0.625 * sg) * 1000)};
    const Pt p2{std::trunc(((h - 0.125) * cg + 0.5) * 1000), std::trunc((0.5 - (h - 0.125) * sg) * 1000)};
    const double mx = static_cast<int>(p1.x + p2.x) / 2;
    const double my = static_cast<int>(p1.y + p2.y) / 2;
    const double d = 0.375 - h / 2;
    const Pt p3{std::trunc(mx + d * TqCos((g - 90) * k) * 1000), std::trunc(my - d * TqSin((g - 90) * k) * 1000)};
    Poly(*this)
        .arc(0, 0, 1000, 1000, f + s, f)
        .arcReverse((0.5 - h) * 1000, (0.5 - h) * 1000, 2 * h * 1000, 2 * h * 1000, g - s, g)
        .line(p2.x, p2.y)
        .line(p3.x, p3.y)
        .line(p1.x, p1.y);
    recalcTextPos(frame);
    return 1;
}
