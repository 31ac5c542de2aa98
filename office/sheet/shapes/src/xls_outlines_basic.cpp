// Outlines of the basic shapes: rectangles, ellipse, polygons, plus and star.
#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::AspectCorrected;
using sheet_outline::Poly;
using sheet_outline::Pt;

int xlsShapeRectangle::makeUnitShape(BRect)
{
    Poly(*this).closed({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}});
    setRcText(0, 0, 1000, 1000);
    return 1;
}

int xlsShapeRoundRectangle::makeUnitShape(BRect frame)
{
    const Pt r = AspectCorrected(getAdjust(0, 500.0 / 3), frame);
    Poly(*this)
        .arc(0, 0, 2 * r.x, 2 * r.y, 90, 180)
        .arc(0, 1000 - 2 * r.y, 2 * r.x, 2 * r.y, 180, 270)
        .arc(1000 - 2 * r.x, 1000 - 2 * r.y, 2 * r.x, 2 * r.y, 270, 0)
        .arc(1000 - 2 * r.x, 0, 2 * r.x, 2 * r.y, 0, 90);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeEllipse::makeUnitShape(BRect frame)
{
    Poly(*this).ellipse(0, 0, 1000, 1000);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeDiamond::makeUnitShape(BRect frame)
{
    Poly(*this).closed({{500, 0}, {1000, 500}, {500, 1000}, {0, 500}, {500, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeIsocelesTriangle::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 500);
    Poly(*this).closed({{a1, 0}, {1000, 1000}, {0, 1000}, {a1, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeRightTriangle::makeUnitShape(BRect frame)
{
    Poly(*this).closed({{0, 0}, {1000, 1000}, {0, 1000}, {0, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeParallelogram::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 250);
    Poly(*this).closed({{a1, 0}, {1000, 0}, {1000 - a1, 1000}, {0, 1000}, {a1, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeTrapezoid::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 250);
    Poly(*this).closed({{0, 0}, {1000, 0}, {1000 - a1, 1000}, {a1, 1000}, {0, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeHexagon::makeUnitShape(BRect frame)
{
    const double a1 = getAdjust(0, 250);
    Poly(*this).closed({{a1, 0}, {1000 - a1, 0}, {1000, 500}, {1000 - a1, 1000}, {a1, 1000}, {0, 500}, {a1, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeOctagon::makeUnitShape(BRect frame)
{
    const Pt a = AspectCorrected(getAdjust(0, 15815.0 / 54), frame);
    Poly(*this).closed({{a.x, 0},
                        {1000 - a.x, 0},
                        {1000, a.y},
                        {1000, 1000 - a.y},
                        {1000 - a.x, 1000},
                        {a.x, 1000},
                        {0, 1000 - a.y},
                        {0, a.y},
                        {a.x, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapePlus::makeUnitShape(BRect frame)
{
    const Pt a = AspectCorrected(getAdjust(0, 250), frame);
    Poly(*this).closed({{a.x, 0},
                        {1000 - a.x, 0},
                        {1000 - a.x, a.y},
                        {1000, a.y},
                        {1000, 1000 - a.y},
                        {1000 - a.x, 1000 - a.y},
                        {1000 - a.x, 1000},
                        {a.x, 1000},
                        {a.x, 1000 - a.y},
                        {0, 1000 - a.y},
                        {0, a.y},
                        {a.x, a.y},
                        {a.x, 0}});
    recalcTextPos(frame);
    return 1;
}

int xlsShapeStar::makeUnitShape(BRect frame)
{
    Poly(*this).closed({{500, 0},
                        {620, 400},
                        {1000, 400},
                        {680, 640},
                        {820, 1000},
                        {500, 780},
                        {180, 1000},
                        {320, 640},
                        {0, 400},
                        {380, 400},
                        {500, 0}});
    recalcTextPos(frame);
    return 1;
}
