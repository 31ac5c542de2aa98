// Outlines of the line callouts, the wedge callouts and the cloud callout.
#include <cmath>

#include "sheetshapes/xls_preset_shapes.h"
#include "xls_outline_builder.h"

using sheet_outline::Of127;
using sheet_outline::Poly;
using sheet_outline::Pt;

namespace {

// A line callout: its box (a guide outline without border), its leader through the adjust
// points, and an accent bar beside the box.
struct LineCallout {
    unsigned char boxPen;
    int boxUnits;
    int leaderPoints;  // 2, 3 or 4 points
    bool reversed;     // the 90-degree kind: from the third value's point to the first's
    double defaults[8];
    int accentFrom;  // the adjust index whose sign puts the bar left or right, -1 none
};

void Build(xlsShape& shape, const LineCallout& c)
{
    {
        // A polygon joins the outline when its builder goes: the box comes first, under the
        // leader and the bar.
        Poly box(shape, c.boxPen, 0);
        box.closed({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
        if (c.boxUnits == 5) {
            box.point(0, 0);
        }
    }
    double a[8];
    for (int i = 0; i < 8; ++i) {
        a[i] = shape.getAdjust(i, c.defaults[i]);
    }
    {
        Poly leader(shape, 1, xlsShapeInfo::kOpenFigure);
        if (c.reversed) {
            leader.move(a[2], a[3]).line(a[0], a[1]);
        } else {
            leader.move(a[0], a[1]);
            for (int i = 1; i < c.leaderPoints; ++i) {
                leader.line(a[2 * i], a[2 * i + 1]);
            }
        }
    }
    if (c.accentFrom >= 0) {
        const double x = a[c.accentFrom] < 0 ? -Of127(10) : Of127(137);
        Poly(shape, 1, xlsShapeInfo::kOpenFigure).move(x, 0).line(x, 1000);
    }
}

constexpr double kOne[8] = {-Of127(37.5), Of127(142), -Of127(10), Of127(15), 0, 0, 0, 0};
constexpr double kOneAccentBorder[8] = {-Of127(47.5), Of127(142), -Of127(10), Of127(15), 0, 0, 0, 0};
constexpr double kTwo[8] = {-Of127(60), Of127(142), -Of127(20), Of127(15), -Of127(10), Of127(15), 0, 0};
constexpr double kThree[8] = {Of127(137), Of127(142), Of127(147), 1000, Of127(147), Of127(15), Of127(137), Of127(15)};
constexpr double kNinety[8] = {-Of127(10), Of127(15), -Of127(10), Of127(142), 0, 0, 0, 0};

}  // namespace

// clang-format off
int xlsShapeCallout1::makeUnitShape(BRect) { Build(*this, {11, 5, 2, false, {kOne[0], kOne[1], kOne[2], kOne[3]}, -1}); return 1; }
int xlsShapeAccentCallout1::makeUnitShape(BRect) { Build(*this, {11, 4, 2, false, {kOne[0], kOne[1], kOne[2], kOne[3]}, 0}); return 1; }
int xlsShapeBorderCallout1::makeUnitShape(BRect) { Build(*this, {1, 5, 2, false, {kOne[0], kOne[1], kOne[2], kOne[3]}, -1}); return 1; }
int xlsShapeAccentBorderCallout1::makeUnitShape(BRect) { Build(*this, {1, 5, 2, false, {kOneAccentBorder[0], kOneAccentBorder[1], kOneAccentBorder[2], kOneAccentBorder[3]}, 0}); return 1; }
int xlsShapeCallout2::makeUnitShape(BRect) { Build(*this, {11, 5, 3, false, {kTwo[0], kTwo[1], kTwo[2], kTwo[3], kTwo[4], kTwo[5]}, -1}); return 1; }
int xlsShapeAccentCallout2::makeUnitShape(BRect) { Build(*this, {11, 4, 3, false, {kTwo[0], kTwo[1], kTwo[2], kTwo[3], kTwo[4], kTwo[5]}, 0}); return 1; }
int xlsShapeBorderCallout2::makeUnitShape(BRect) { Build(*this, {1, 5, 3, false, {kTwo[0], kTwo[1], kTwo[2], kTwo[3], kTwo[4], kTwo[5]}, -1}); return 1; }
int xlsShapeAccentBorderCallout2::makeUnitShape(BRect) { Build(*this, {1, 5, 3, false, {kTwo[0], kTwo[1], kTwo[2], kTwo[3], kTwo[4], kTwo[5]}, 0}); return 1; }
int xlsShapeCallout3::makeUnitShape(BRect) { Build(*this, {11, 4, 4, false, {kThree[0], kThree[1], kThree[2], kThree[3], kThree[4], kThree[5], kThree[6], kThree[7]}, -1}); return 1; }
int xlsShapeAccentCallout3::makeUnitShape(BRect) { Build(*this, {11, 5, 4, false, {kThree[0], kThree[1], kThree[2], kThree[3], kThree[4], kThree[5], kThree[6], kThree[7]}, 2}); return 1; }
int xlsShapeBorderCallout3::makeUnitShape(BRect) { Build(*this, {1, 5, 4, false, {kThree[0], kThree[1], kThree[2], kThree[3], kThree[4], kThree[5], kThree[6], kThree[7]}, -1}); return 1; }
int xlsShapeAccentBorderCallout3::makeUnitShape(BRect) { Build(*this, {1, 5, 4, false, {kThree[0], kThree[1], kThree[2], kThree[3], kThree[4], kThree[5], kThree[6], kThree[7]}, 2}); return 1; }
int xlsShapeCallout90::makeUnitShape(BRect) { Build(*this, {11, 4, 2, true, {kNinety[0], kNinety[1], kNinety[2], kNinety[3]}, -1}); return 1; }
int xlsShapeAccentCallout90::makeUnitShape(BRect) { Build(*this, {11, 4, 2, true, {kNinety[0], kNinety[1], kNinety[2], kNinety[3]}, -1}); return 1; }
int xlsShapeBorderCallout90::makeUnitShape(BRect) { Build(*this, {1, 4, 2, true, {kNinety[0], kNinety[1], kNinety[2], kNinety[3]}, -1}); return 1; }
int xlsShapeAccentBorderCallout90::makeUnitShape(BRect) { Build(*this, {1, 4, 2, true, {kNinety[0], kNinety[1], kNinety[2], kNinety[3]}, -1}); return 1; }
// clang-format on

namespace {

constexpr double kEdge[4] = {Of127(21), Of127(52), Of127(75), Of127(106)};

// Where the wedge's tip goes in the box's units: (rectangle kind, rounded kind).
struct TipIndex {
    int box;
    int rounded;
};

TipIndex WedgeIndex(int64_t e, int64_t d)
{
    if (d < 0) {
        if (e < 0)
            return -d < -e ? TipIndex{19, 4} : TipIndex{2, 27};
        if (e < 10801)
            return {2, 27};
        if (e < 21601)
            return {4, 25};
        return -d < e - 21600 ? TipIndex{7, 20} : TipIndex{4, 25};
    }
    if (d < 21601) {
        if (e < 0)
            return d < 10801 ? TipIndex{19, 4} : TipIndex{17, 6};
        return d < 10801 ? TipIndex{7, 20} : TipIndex{9, 18};
    }
    if (e < 0)
        return d < -e ? TipIndex{17, 6} : TipIndex{14, 11};
    if (e < 10801)
        return {14, 11};
    if (e < 21601)
        return {12, 13};
    return d < e ? TipIndex{9, 18} : TipIndex{12, 13};
}

// The box with the tip inserted before its unit `index` when the tip lies outside the square.
void BuildWedge(xlsShape& shape, bool rounded)
{
    shape.storeAdjustDefault(0, 1536);
    shape.storeAdjustDefault(1, 25931);
    const _AdjustValue& adjust = shape.getAdjustValues();
    const double tx = std::trunc(adjust.value[0] / 21600.0 * 1000);
    const double ty = std::trunc(adjust.value[1] / 21600.0 * 1000);
    std::vector<xlsShapeUnit> units;
    if (!rounded) {
        const double e[6] = {0, kEdge[0], kEdge[1], kEdge[2], kEdge[3], 1000};
        for (int i = 0; i < 6; ++i)
            units.push_back({e[i], 0, xlsShapeUnit::unitPoint});
        for (int i = 1; i < 6; ++i)
            units.push_back({1000, e[i], xlsShapeUnit::unitPoint});
        for (int i = 4; i >= 0; --i)
            units.push_back({e[i], 1000, xlsShapeUnit::unitPoint});
        for (int i = 4; i >= 1; --i)
            units.push_back({0, e[i], xlsShapeUnit::unitPoint});
        units[0].kind = xlsShapeUnit::unitPolygon;
    } else {
        const double r = Of127(42);
        const auto arc = [&](double x, double y, double s, double t) {
            units.push_back({x, y, xlsShapeUnit::unitArc});
            units.push_back({r, r, xlsShapeUnit::unitPoint});
            units.push_back({s, t, xlsShapeUnit::unitPoint});
        };
        const auto line = [&](double x, double y) { units.push_back({x, y, xlsShapeUnit::unitLineTo}); };
        arc(0, 0, 90, 180);
        for (double v : kEdge)
            line(0, v);
        arc(0, 1000 - r, 180, 270);
        for (double v : kEdge)
            line(v, 1000);
        arc(1000 - r, 1000 - r, 270, 0);
        for (int i = 3; i >= 0; --i)
            line(1000, kEdge[i]);
        arc(1000 - r, 0, 0, 90);
        for (int i = 3; i >= 0; --i)
            line(kEdge[i], 0);
    }
    const bool inside = tx >= 0 && tx < 1000 && ty >= 0 && ty < 1000;
    if (!inside) {
        const TipIndex at = WedgeIndex(adjust.value[0], adjust.value[1]);
        const int index = rounded ? at.rounded : at.box;
        units.insert(units.begin() + std::min<size_t>(static_cast<size_t>(index), units.size()),
                     {tx, ty, rounded ? xlsShapeUnit::unitLineTo : xlsShapeUnit::unitPoint});
        if (!rounded && index == 0) {
            units[0].kind = xlsShapeUnit::unitPolygon;
            units[1].kind = xlsShapeUnit::unitPoint;
        }
    }
    shape.makePolygon(0, 1, 0)->units = units;
}

}  // namespace

int xlsShapeWedgeRectCallout::makeUnitShape(BRect)
{
    BuildWedge(*this, false);
    return 1;
}

int xlsShapeWedgeRRectCallout::makeUnitShape(BRect frame)
{
    BuildWedge(*this, true);
    recalcTextPos(frame);
    return 1;
}

int xlsShapeWedgeEllipseCallout::makeUnitShape(BRect frame)
{
    const _AdjustValue& adjust = getAdjustValues();
    const double v1 = adjust.set[0] != 0 ? adjust.value[0] : 1388;
    const double v2 = adjust.set[1] != 0 ? adjust.value[1] : 25931;
    const double dx = v1 - 10800;
    const double dy = v2 - 10800;
    double g = 250;
    if (adjust.set[0] != 0 && adjust.set[1] != 0) {
        const double h = std::atan2(dy, dx) * 180 / 3.141592653589793;
        g = dy > 0 ? 360 - h : std::fabs(h);
    }
    Poly p(*this);
    p.arc(0, 0, 1000, 1000, g + 10, g + 350);
    if (std::fabs(dx) >= 10800 || std::fabs(dy) >= 10800) {
        p.line(std::trunc(v1 / 21600 * 1000), std::trunc(v2 / 21600 * 1000));
    }
    recalcTextPos(frame);
    return 1;
}

int xlsShapeCloudCallout::makeUnitShape(BRect frame)
{
    Poly(*this)
        .arc(90, 90, 310, 420, 45, 205)
        .arc(0, 330, 200, 280, 95, 235)
        .arc(20, 540, 200, 280, 136, 295)
        .arc(110, 400, 370, 540, 213, 297)
        .arc(360, 520, 320, 480, 215, 350)
        .arc(610, 520, 260, 360, 236, 0)
        .arc(680, 260, 320, 440, 280, 38)
        .arc(740, 120, 240, 330, 334, 74)
        .arc(670, 0, 230, 320, 0, 155)
        .arc(500, 0, 220, 360, 40, 155)
        .arc(310, 30, 250, 338, 45, 153);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(740, 120, 240, 330, 314, 334);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(610, 520, 260, 360, 0, 70);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(360, 520, 320, 480, 200, 215);
    Poly(*this, 1, xlsShapeInfo::kOpenFigure).arc(0, 330, 200, 280, 235, 270);
    const double a1 = getAdjust(0, 72.17592592592592);
    const double a2 = getAdjust(1, 1223.2407407407409);
    const double g = std::fabs(a1 - 500);
    const double h = std::fabs(a2 - 500);
    const double r = std::sqrt(g * g + h * h);
    const double sx = a1 <= 500 ? -1 : 1;
    const double sy = a2 <= 500 ? -1 : 1;
    // A tip at the centre leaves the bubbles no direction: they sit at the centre.
    const auto along = [&](double offset, double size, double reach) {
        return r == 0 ? 500 : 500 + size * offset * reach / r;
    };
    const double k1 = (r - 810) / 3 + 585;
    const double k2 = (r - 810) * 2 / 3 + 725;
    Poly(*this, 1, 1).ellipse(along(g, sx, k1) - 85, along(h, sy, k1) - 85, 170, 170);
    Poly(*this, 1, 1).ellipse(along(g, sx, k2) - 55, along(h, sy, k2) - 55, 110, 110);
    Poly(*this, 1, 1).ellipse(a1 - 30, a2 - 30, 60, 60);
    recalcTextPos(frame);
    return 1;
}
