// Outlines of the connectors: one open polygon from (0, 0) to (1000, 1000) through the turns
// their adjust values place (the straight one in the frame itself).
#include <algorithm>
#include <cstdint>

#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::Poly;
using sheet_outline::Pt;

namespace {

// The turns of a connector: the adjust values it uses, stored as 10800 when absent, as
// offsets in the unit square.
struct Turns {
    Pt s;
    Pt e;
    Pt p1, p2, p3, p4;
};

// In whole numbers: v / 21.6 in floating point falls short of the integer for every
// multiple of 108, so the default 10800 would turn at 499 rather than halfway.
double Offset(int32_t v) { return static_cast<double>(static_cast<int64_t>(v) * 1000 / 21600); }

Turns MakeTurns(xlsShape& shape, int used)
{
    for (int i = 0; i < used; ++i) {
        shape.storeAdjustDefault(i, 10800);
    }
    const _AdjustValue& a = shape.getAdjustValues();
    BPoint start;
    BPoint end;
    xlsGRObject::getConnectorPoint(start, end);
    Turns t;
    t.s = {static_cast<double>(start.x), static_cast<double>(start.y)};
    t.e = {static_cast<double>(end.x), static_cast<double>(end.y)};
    t.p1 = {t.s.x + Offset(a.value[0]), t.s.y};
    t.p2 = {t.p1.x, t.p1.y + Offset(a.value[1])};
    t.p3 = {t.p1.x + Offset(a.value[2] - a.value[0]), t.p2.y};
    t.p4 = {t.p3.x, t.e.y};
    return t;
}

Pt Mid(Pt a, Pt b)
{
    return {static_cast<double>(static_cast<int>(a.x + b.x) / 2), static_cast<double>(static_cast<int>(a.y + b.y) / 2)};
}

}  // namespace

int CStraightConnector1::makeUnitShape(BRect frame)
{
    clearUnitPolygons();
    setUnitBox(frame);
    setConnectorEnds(frame.left, frame.top, frame.right, frame.bottom);
    // An open figure, as every connector's: closed, its stroke would turn back at the far
    // end and reach past it by the join.
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(frame.left, frame.top).line(frame.right, frame.bottom);
    return 1;
}

int CBentConnector2::makeUnitShape(BRect)
{
    setConnectorEnds(0, 0, 1000, 1000);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(0, 0).line(1000, 0).line(1000, 1000);
    return 1;
}

int CBentConnector3::makeUnitShape(BRect)
{
    setConnectorEnds(0, 0, 1000, 1000);
    const Turns t = MakeTurns(*this, 1);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(0, 0).line(t.p1.x, t.p1.y).line(t.p1.x, t.e.y).line(1000, 1000);
    return 1;
}

int CBentConnector4::makeUnitShape(BRect)
{
    setConnectorEnds(0, 0, 1000, 1000);
    const Turns t = MakeTurns(*this, 2);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure)
        .move(0, 0)
        .line(t.p1.x, t.p1.y)
        .line(t.p2.x, t.p2.y)
        .line(t.e.x, t.p2.y)
        .line(1000, 1000);
    return 1;
}

int CBentConnector5::makeUnitShape(BRect)
{
    setConnectorEnds(0, 0, 1000, 1000);
    const Turns t = MakeTurns(*this, 3);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure)
        .move(0, 0)
        .line(t.p1.x, t.p1.y)
        .line(t.p2.x, t.p2.y)
        .line(t.p3.x, t.p3.y)
        .line(t.p4.x, t.p4.y)
        .line(1000, 1000);
    return 1;
}

int CCurvedConnector2::makeUnitShape(BRect)
{
    setConnectorEnds(0, 0, 1000, 1000);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(0, 0).curve({0, 0}, {1000, 0}, {1000, 1000});
    return 1;
}

int CCurvedConnector3::makeUnitShape(BRect)
{
    setConnectorEnds(0, 0, 1000, 1000);
    const Turns t = MakeTurns(*this, 1);
    const Pt m{t.p1.x, static_cast<double>(static_cast<int>(std::max(t.e.y, t.s.y)) / 2)};
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).move(0, 0).curve(t.s, t.p1, m).curve(m, {t.p1.x, t.e.y}, t.e);
    return 1;
}

int CCurvedConnector4::makeUnitShape(BRect)
{
    setConnectorEnds(0, 0, 1000, 1000);
    const Turns t = MakeTurns(*this, 2);
    const Pt m1 = {t.p1.x, Mid(t.p2, t.p1).y};
    const Pt m2 = {Mid(t.e, t.p1).x, t.p2.y};
    Poly(*this, 1, xlsShapeInfo::kOpenFigure)
        .move(0, 0)
        .curve(t.s, t.p1, m1)
        .curve(m1, t.p2, m2)
        .curve(m2, {t.e.x, t.p2.y}, t.e);
    return 1;
}

int CCurvedConnector5::makeUnitShape(BRect)
{
    setConnectorEnds(0, 0, 1000, 1000);
    const Turns t = MakeTurns(*this, 3);
    const Pt m1 = {t.p1.x, Mid(t.p2, t.p1).y};
    const Pt m2 = {Mid(t.p3, t.p2).x, t.p2.y};
    const Pt m3 = {t.p3.x, Mid(t.e, t.p3).y};
    Poly(*this, 1, xlsShapeInfo::kOpenFigure)
        .move(0, 0)
        .curve(t.s, t.p1, m1)
        .curve(m1, t.p2, m2)
        .curve(m2, t.p3, m3)
        .curve(m3, t.p4, t.e);
    return 1;
}
