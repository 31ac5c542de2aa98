// The preset shapes' text rectangles and drawing units, one rule a class; the fixed values
// are those of the Office drawing presets in the 1000-unit square.
#include "wordproc/drawing/shapes.h"

#include <cmath>
#include <utility>

namespace {

constexpr int32_t kSealDefault = 2588;

// The frame's side lengths for the aspect rules. A frame without extent has no ratio and
// counts as square: the rules divide by the longer side, which is then zero.
struct PresetSides {
    double w;
    double h;
};
PresetSides presetSides(const BRect& rect)
{
    double w = std::fabs(static_cast<double>(rect.right) - rect.left);
    double h = std::fabs(static_cast<double>(rect.bottom) - rect.top);
    if (w == 0 && h == 0) {
        return {1, 1};
    }
    return {w, h};
}

void presetInset(CShape& shape, double a) { shape.setRcText(a, a, 1000 - a, 1000 - a); }

// The inset a along the shorter side, scaled along the longer one so that it stays square in
// the frame.
void aspectInset(CShape& shape, const BRect& rect, double a)
{
    auto [w, h] = presetSides(rect);
    double x = w < h ? a : a * h / w;
    double y = w < h ? a * w / h : a;
    shape.setRcText(x, y, 1000 - x, 1000 - y);
}

// The 135 and 315 degree points of the ellipse in the box (origin, width, height).
void ellipsePoints(CShape& shape, double x = 0, double y = 0, double w = 1000, double h = 1000)
{
    BPoint from;
    BPoint to;
    CShape::getArcPt(x, y, w, h, 135, &from, 315, &to);
    shape.setRcText(from.x, from.y, to.x, to.y);
}

// A default a preset keeps in the adjust value itself, its flag left clear.
void writeAdjustDefault(CShape& shape, int i, int32_t value)
{
    if (shape.adjust.set[i] == 0) {
        shape.adjust.value[i] = value;
    }
}

void sealText(CShape& shape, bool fromValue)
{
    double c = 140;
    double d = 720;
    if (fromValue) {
        double e = (1 - shape.adjust.value[0] / 10800.0) * 100;
        c = (100 - e) * 1000 / 200;
        d = e * 1000 / 100;
    }
    ellipsePoints(shape, c, c, d, d);
}

void setPresetUnit(CShapeInfo* info, uint32_t i, double x, double y, uint8_t kind)
{
    info->units[i] = CShapeUnit{x, y, kind};
}

void rectangleUnits(CShape& shape)
{
    CShapeInfo* info = shape.makePolygon(4, 1, 0);
    if (info == nullptr) {
        return;
    }
    setPresetUnit(info, 0, 0, 0, CShapeUnit::kPolygon);
    setPresetUnit(info, 1, 1000, 0, CShapeUnit::kData);
    setPresetUnit(info, 2, 1000, 1000, CShapeUnit::kData);
    setPresetUnit(info, 3, 0, 1000, CShapeUnit::kData);
}

void homePlateUnits(CShape& shape, double a)
{
    CShapeInfo* info = shape.makePolygon(5, 1, 0);
    if (info == nullptr) {
        return;
    }
    setPresetUnit(info, 0, 0, 0, CShapeUnit::kPolygon);
    setPresetUnit(info, 1, a, 0, CShapeUnit::kData);
    setPresetUnit(info, 2, 1000, 500, CShapeUnit::kData);
    setPresetUnit(info, 3, a, 1000, CShapeUnit::kData);
    setPresetUnit(info, 4, 0, 1000, CShapeUnit::kData);
}

void roundRectangleUnits(CShape& shape, const BRect& rect)
{
    double a = shape.ruleOr(0, 1000.0 / 6);
    auto [w, h] = presetSides(rect);
    double rx = w < h ? a : a * h / w;
    double ry = w < h ? a * w / h : a;
    shape.setRcText(rx / 2, ry / 2, 1000 - rx / 2, 1000 - ry / 2);
    BPoint top;
    CShape::getArcPt(0, 0, 2 * rx, 2 * ry, 90, &top, 0, nullptr);
    CShapeInfo* info = shape.makePolygon(17, 1, 0);
    if (info == nullptr) {
        return;
    }
    uint32_t i = 0;
    setPresetUnit(info, i++, 0, 0, CShapeUnit::kBeginPath);
    setPresetUnit(info, i++, 1, 0, CShapeUnit::kStartPosition);
    setPresetUnit(info, i++, top.x, top.y, CShapeUnit::kMoveTo);
    // The corners counter-clockwise from the top left; each arc is joined to the point before.
    const double corners[4][4] = {{0, 0, 90, 180},
                                  {0, 1000 - 2 * ry, 180, 270},
                                  {1000 - 2 * rx, 1000 - 2 * ry, 270, 0},
                                  {1000 - 2 * rx, 0, 0, 90}};
    for (const auto& c : corners) {
        setPresetUnit(info, i++, c[0], c[1], CShapeUnit::kArc);
        setPresetUnit(info, i++, 2 * rx, 2 * ry, CShapeUnit::kData);
        setPresetUnit(info, i++, c[2], c[3], CShapeUnit::kData);
    }
    setPresetUnit(info, i++, 0, 0, CShapeUnit::kCloseFigure);
    setPresetUnit(info, i, 0, 0, CShapeUnit::kEndPath);
}

struct WaveBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t middle() const { return (top + bottom) / 2; }
    void moveRight(int32_t d)
    {
        left += d;
        right += d;
    }
};

void waveText(CShape& shape)
{
    writeAdjustDefault(shape, 0, 2743);
    writeAdjustDefault(shape, 1, 10800);
    double r1 = shape.adjust.value[0];
    double r2 = shape.adjust.value[1];
    double c = (r2 / 21600 * 100 - 50) * 2;
    auto w = static_cast<int32_t>((c >= 0 ? 100 - c : 100 + c) * 1000 / 100);
    auto h = static_cast<int32_t>(r1 / 21600 * 100 * 2 * 1000 / 100);
    auto shift = static_cast<int32_t>((c < 0 ? -c : c) * 1000 / 100);
    WaveBox upper{0, 0, w, h};
    WaveBox lower{0, 750, w, h + 750};
    if (c < 0) {
        upper.moveRight(shift);
    }
    if (c > 0) {
        lower.moveRight(shift);
    }
    int32_t g = upper.middle();
    int32_t m = lower.middle();
    shape.setRcText(0, g + (2 * upper.bottom - upper.top - g) / 2, 1000, m - (2 * lower.top - g - lower.bottom) / 2);
}

// The wave of a box as four Bezier units from its left middle to its right middle, or
// reversed; `start` replaces the first point.
uint32_t waveUnits(CShapeInfo* info, uint32_t i, const WaveBox& b, bool reversed, const BPoint* start)
{
    int32_t y = b.middle();
    int32_t quarter = (b.right - b.left) / 4;
    BPoint p[4] = {
        {b.left, y}, {b.left + quarter, 2 * b.top - b.bottom}, {b.right - quarter, 2 * b.bottom - b.top}, {b.right, y}};
    if (reversed) {
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
    if (start != nullptr) {
        p[0] = *start;
    }
    for (int k = 0; k < 4; ++k) {
        setPresetUnit(info, i++, p[k].x, p[k].y, k == 0 ? CShapeUnit::kBezier : CShapeUnit::kData);
    }
    return i;
}

void doubleWaveUnits(CShape& shape)
{
    writeAdjustDefault(shape, 0, 1382);
    writeAdjustDefault(shape, 1, 10800);
    double p = shape.adjust.value[1] / 21600.0 * 100;
    double q = p > 50 ? 100 - p : p;
    double f = shape.adjust.value[0] / 21600.0 * 100;
    auto g = static_cast<int32_t>(f * 2 * 1000 / 100);
    auto w = static_cast<int32_t>(q * 1000 / 100);
    auto s = static_cast<int32_t>((100 - 2 * q) * 1000 / 100);
    auto t = static_cast<int32_t>((100 - q) * 1000 / 100);
    auto m = static_cast<int32_t>((100 - 2 * f) * 1000 / 100);
    WaveBox a{0, 0, w, g};
    WaveBox b{0, m, w, g + m};
    WaveBox c{0, 0, w, g};
    WaveBox d{0, m, w, g + m};
    if (p < 50) {
        a.moveRight(s);
    }
    if (p > 50) {
        b.moveRight(s);
    }
    c.moveRight(p < 50 ? t : w);
    d.moveRight(p > 50 ? t : w);
    CShapeInfo* info = shape.makePolygon(23, 1, 0);
    if (info == nullptr) {
        return;
    }
    const BPoint aRight{a.right, a.middle()};
    const BPoint dLeft{d.left, d.middle()};
    uint32_t i = 0;
    setPresetUnit(info, i++, 0, 0, CShapeUnit::kBeginPath);
    setPresetUnit(info, i++, 1, 0, CShapeUnit::kStartPosition);
    i = waveUnits(info, i, a, false, nullptr);
    i = waveUnits(info, i, c, false, &aRight);
    setPresetUnit(info, i++, d.right, d.middle(), CShapeUnit::kLineTo);
    i = waveUnits(info, i, d, true, nullptr);
    i = waveUnits(info, i, b, true, &dLeft);
    setPresetUnit(info, i++, a.left, a.middle(), CShapeUnit::kLineTo);
    setPresetUnit(info, i++, aRight.x, aRight.y, CShapeUnit::kMoveTo);
    setPresetUnit(info, i++, 0, 0, CShapeUnit::kCloseFigure);
    setPresetUnit(info, i, 0, 0, CShapeUnit::kEndPath);
    int32_t upper = a.middle();
    int32_t lower = b.middle();
    shape.setRcText(0, upper + (2 * a.bottom - a.top - upper) / 2, 1000, lower - (b.bottom + lower - 2 * b.top) / 2);
}

}  // namespace

#define WP_PRESET(Name, type) \
    Name::Name(BRect rect)    \
    {                         \
        shapeType = type;     \
        makeUnitShape(rect);  \
        recalcBoundary();     \
    }                         \
    Name::~Name() = default;
#define WP_PRESET_LINE(Name, type, startList, endList, startUnit, endUnit) \
    Name::Name(BRect rect)                                                 \
    {                                                                      \
        shapeType = type;                                                  \
        arrowInfo[0] = startList;                                          \
        arrowInfo[1] = endList;                                            \
        arrowInfo[2] = startUnit;                                          \
        arrowInfo[3] = endUnit;                                            \
        makeUnitShape(rect);                                               \
        recalcBoundary();                                                  \
    }                                                                      \
    Name::~Name() = default;                                               \
    int32_t* Name::getArrowInfo() { return arrowInfo; }

WP_PRESET(CShapeRectangle, 1)
void CShapeRectangle::makeUnitShape(BRect /*rect*/) { rectangleUnits(*this); }

WP_PRESET(CShapeParallelogram, 7)
void CShapeParallelogram::makeUnitShape(BRect /*rect*/) { presetInset(*this, ruleOr(0, 250)); }

WP_PRESET(CShapeTrapezoid, 8)
void CShapeTrapezoid::makeUnitShape(BRect /*rect*/) { presetInset(*this, ruleOr(0, 250)); }

WP_PRESET(CShapeDiamond, 4)
void CShapeDiamond::makeUnitShape(BRect /*rect*/) { setRcText(250, 250, 750, 750); }

WP_PRESET(CShapeRoundRectangle, 2)
void CShapeRoundRectangle::makeUnitShape(BRect rect) { roundRectangleUnits(*this, rect); }

WP_PRESET(CShapeOctagon, 10)
void CShapeOctagon::makeUnitShape(BRect rect) { aspectInset(*this, rect, ruleOr(0, 292.8703703703704) / 2); }

WP_PRESET(CShapeIsocelesTriangle, 5)
void CShapeIsocelesTriangle::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 500);
    setRcText(a / 2, 500, 1000 - a / 2, 1000);
}

WP_PRESET(CShapeRightTriangle, 6)
void CShapeRightTriangle::makeUnitShape(BRect /*rect*/) { setRcText(0, 500, 500, 1000); }

WP_PRESET(CShapeEllipse, 3)
void CShapeEllipse::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeHexagon, 9)
void CShapeHexagon::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 250);
    setRcText(a / 2, 250, 1000 - a / 2, 750);
}

WP_PRESET(CShapePlus, 11)
void CShapePlus::makeUnitShape(BRect rect) { aspectInset(*this, rect, ruleOr(0, 250)); }

WP_PRESET(CShapePentagon, 56)
void CShapePentagon::makeUnitShape(BRect /*rect*/) { setRcText(162.4, 181.65, 837.6, 1000); }

WP_PRESET(CShapeCan, 22)
void CShapeCan::makeUnitShape(BRect /*rect*/)
{
    double x = adjust.set[0] != 0 ? adjust.value[0] / 12700.0 / 3.37 * 1000 : 125;
    setRcText(0, 2 * x, 1000, 1000 - x);
}

WP_PRESET(CShapeCube, 16)
void CShapeCube::makeUnitShape(BRect rect)
{
    double a = ruleOr(0, 250);
    auto [w, h] = presetSides(rect);
    if (w < h) {
        setRcText(0, a * w / h, 1000 - a, 1000);
    } else {
        setRcText(0, a, 1000 - a * h / w, 1000);
    }
}

WP_PRESET(CShapeBevel, 84)
void CShapeBevel::makeUnitShape(BRect /*rect*/) { presetInset(*this, ruleOr(0, 125)); }

WP_PRESET(CShapeFoldedCorner, 65)
void CShapeFoldedCorner::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 875);
    setRcText(0, 0, 1000, a + (1000 - a) / 6);
}

WP_PRESET(CShapeSmileyFace, 96)
void CShapeSmileyFace::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeDonut, 23)
void CShapeDonut::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeNoSmoking, 57)
void CShapeNoSmoking::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeBlockArc, 95)
void CShapeBlockArc::makeUnitShape(BRect /*rect*/)
{
    double d = adjust.set[0] != 0 ? static_cast<double>(static_cast<uint32_t>(adjust.value[0]) >> 16) : 180;
    BPoint from;
    BPoint to;
    BPoint edge;
    getArcPt(0, 0, 1000, 1000, 135, &from, 315, &to);
    getArcPt(0, 0, 1000, 1000, static_cast<float>(d < 90 ? 360 - d : d - 180), &edge, 0, nullptr);
    setRcText(from.x, from.y, to.x, edge.y);
}

WP_PRESET(CShapeHeart, 74)
void CShapeHeart::makeUnitShape(BRect /*rect*/) { setRcText(247.5, 107.4766355140187, 752.5, 670.5607476635514); }

WP_PRESET(CShapeLightningBolt, 73)
void CShapeLightningBolt::makeUnitShape(BRect /*rect*/)
{
    setRcText(354.33070866141736, 393.7007874015748, 629.9212598425197, 590.5511811023622);
}

WP_PRESET(CShapeSun, 183)
void CShapeSun::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 250);
    ellipsePoints(*this, a, a, 1000 - 2 * a, 1000 - 2 * a);
}

WP_PRESET(CShapeMoon, 184)
void CShapeMoon::makeUnitShape(BRect /*rect*/)
{
    double f = adjust.set[0] != 0 ? adjust.value[0] / 21600.0 : 0.5;
    BPoint upper;
    BPoint lower;
    getArcPt(0, 0, 2000, 1000, 165, &upper, 195, &lower);
    setRcText(upper.x, upper.y, f * 1000, lower.y);
}

WP_PRESET_LINE(CShapeArc, 19, 1, 1, 0, 0)

WP_PRESET(CShapeBracketPair, 185)
void CShapeBracketPair::makeUnitShape(BRect rect)
{
    double f = adjust.set[0] != 0 ? adjust.value[0] / 21600.0 : 1.0 / 6;
    auto [w, h] = presetSides(rect);
    double x = w >= h ? f * h / w * 500 : f * 500;
    double y = w >= h ? f * 500 : f * w / h * 500;
    setRcText(x, y, 1000 - x, 1000 - y);
}

WP_PRESET(CShapeBracePair, 186)
void CShapeBracePair::makeUnitShape(BRect rect)
{
    constexpr double kBraceWidth = 0.9584905660377359;
    double f = adjust.set[0] != 0 ? adjust.value[0] / 21600.0 : 1.0 / 12;
    auto [w, h] = presetSides(rect);
    double g = w >= h ? f * h / w * kBraceWidth * 1000 : f * kBraceWidth * 1000;
    double y = w >= h ? f * 500 : f * w / h * 500;
    setRcText(1.5 * g, y, 1000 - 0.5 * g, 1000 - y);
}

WP_PRESET(CShapePlaque, 21)
void CShapePlaque::makeUnitShape(BRect rect) { aspectInset(*this, rect, ruleOr(0, 1000.0 / 6)); }

WP_PRESET_LINE(CShapeLeftBracket, 85, 1, 1, 0, 3)
void CShapeLeftBracket::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 1000.0 / 12);
    setRcText(300, a / 2, 1000, 1000 - a / 2);
}

WP_PRESET_LINE(CShapeRightBracket, 86, 1, 1, 0, 3)
void CShapeRightBracket::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 1000.0 / 12);
    setRcText(0, a / 2, 700, 1000 - a / 2);
}

WP_PRESET_LINE(CShapeLeftBrace, 87, 1, 1, 0, 9)
void CShapeLeftBrace::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 1000.0 / 12);
    setRcText(650, a / 2, 1000, 1000 - a / 2);
}

WP_PRESET_LINE(CShapeRightBrace, 88, 1, 1, 0, 9)
void CShapeRightBrace::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 1000.0 / 12);
    setRcText(0, a / 2, 350, 1000 - a / 2);
}

WP_PRESET_LINE(CShapeBentConnector3, 34, 1, 1, 0, 0)

WP_PRESET_LINE(CShapeCurvedConnector3, 38, 1, 1, 0, 0)

WP_PRESET(CShapeArrow, 13)
void CShapeArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 750);
    double a2 = ruleOr(1, 250);
    setRcText(0, a2, 1000 - (1000 - a1) / 2, 1000 - a2);
}

WP_PRESET(CShapeLeftArrow, 66)
void CShapeLeftArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 250);
    double a2 = ruleOr(1, 250);
    setRcText(a1 / 2, a2, 1000, 1000 - a2);
}

WP_PRESET(CShapeUpArrow, 68)
void CShapeUpArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 250);
    double a2 = ruleOr(1, 250);
    setRcText(a2, a1 / 2, 1000 - a2, 1000);
}

WP_PRESET(CShapeDownArrow, 67)
void CShapeDownArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 750);
    double a2 = ruleOr(1, 250);
    setRcText(a2, 0, 1000 - a2, a1);
}

WP_PRESET(CShapeLeftRightArrow, 69)
void CShapeLeftRightArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 200);
    setRcText(a1 / 2, 250, 1000 - a1 / 2, 750);
}

WP_PRESET(CShapeUpDownArrow, 70)
void CShapeUpDownArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 250);
    double a2 = ruleOr(1, 200);
    setRcText(a1, a2 / 2, 1000 - a1, 1000 - a2 / 2);
}

WP_PRESET(CShapeQuadArrow, 76)
void CShapeQuadArrow::makeUnitShape(BRect /*rect*/)
{
    double a2 = ruleOr(1, 400);
    double a3 = ruleOr(2, 200);
    setRcText(a3 / 2, a2, 1000 - a3 / 2, 1000 - a2);
}

WP_PRESET(CShapeLeftRightUpArrow, 182)
void CShapeLeftRightUpArrow::makeUnitShape(BRect /*rect*/)
{
    constexpr double k = 1.4285714285714286;
    double a1 = ruleOr(0, 300);
    double a2 = ruleOr(1, 400);
    double a3 = ruleOr(2, 200);
    setRcText(a3 / k / 2, a2 * k, 1000 - a3 / k / 2, a1 * k + 1000 - a2 * k);
}

WP_PRESET(CShapeBentArrow, 91)
void CShapeBentArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 700.2777777777778);
    setRcText(575.324074074074, 140.71759259259258, a1 + (1000 - a1) / 2, 422.1527777777777);
}

WP_PRESET(CShapeUturnArrow, 101)
void CShapeUturnArrow::makeUnitShape(BRect /*rect*/) { setRcText(0, 390, 280, 1000); }

WP_PRESET(CShapeLeftUpArrow, 89)
void CShapeLeftUpArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 428.57142857142856);
    double a2 = ruleOr(1, 857.1428571428571);
    double a3 = ruleOr(2, 285.7142857142857);
    setRcText(a3 / 2, a1 + 1000 - a2, a2, a2);
}

WP_PRESET(CShapeBentUpArrow, 90)
void CShapeBentUpArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 428.57142857142856);
    double a2 = ruleOr(1, 857.1428571428571);
    setRcText(0, 1000 - (2 * a2 - 1000 - a1) * 1.161764705882353, a2, 1000);
}

WP_PRESET(CShapeCurvedRightArrow, 102)

WP_PRESET(CShapeCurvedLeftArrow, 103)

WP_PRESET(CShapeCurvedUpArrow, 104)

WP_PRESET(CShapeCurvedDownArrow, 105)

WP_PRESET(CShapeStripedRightArrow, 93)
void CShapeStripedRightArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 760);
    double a2 = ruleOr(1, 240);
    setRcText(155, a2, a1 + (1000 - a1) / 2, 1000 - a2);
}

WP_PRESET(CShapeNotchedRightArrow, 94)
void CShapeNotchedRightArrow::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 748.0314960629921);
    double a2 = ruleOr(1, 236.22047244094492);
    double e = (1000 - a1) / 2;
    setRcText(e, a2, a1 + e, 1000 - a2);
}

WP_PRESET(CShapeHomePlate, 15)
void CShapeHomePlate::makeUnitShape(BRect /*rect*/) { homePlateUnits(*this, ruleOr(0, 750)); }

WP_PRESET(CShapeChevron, 55)

WP_PRESET(CShapeRightArrowCallout, 78)
void CShapeRightArrowCallout::makeUnitShape(BRect /*rect*/) { setRcText(0, 0, ruleOr(0, 669.2913385826772), 1000); }

WP_PRESET(CShapeLeftArrowCallout, 77)
void CShapeLeftArrowCallout::makeUnitShape(BRect /*rect*/) { setRcText(ruleOr(0, 314.96062992125985), 0, 1000, 1000); }

WP_PRESET(CShapeUpArrowCallout, 79)
void CShapeUpArrowCallout::makeUnitShape(BRect /*rect*/) { setRcText(0, ruleOr(0, 314.96062992125985), 1000, 1000); }

WP_PRESET(CShapeDownArrowCallout, 80)
void CShapeDownArrowCallout::makeUnitShape(BRect /*rect*/) { setRcText(0, 0, 1000, ruleOr(0, 669.2913385826772)); }

WP_PRESET(CShapeLeftRightArrowCallout, 81)
void CShapeLeftRightArrowCallout::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 334.6456692913386);
    setRcText(a1, 0, 1000 - a1, 1000);
}

WP_PRESET(CShapeUpDownArrowCallout, 82)
void CShapeUpDownArrowCallout::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 251.96850393700788);
    setRcText(0, a1, 1000, 1000 - a1);
}

WP_PRESET(CShapeQuadArrowCallout, 83)
void CShapeQuadArrowCallout::makeUnitShape(BRect /*rect*/) { presetInset(*this, ruleOr(0, 251.96850393700788)); }

WP_PRESET(CShapeCircularArrow, 99)
void CShapeCircularArrow::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeFlowChartProcess, 109)

WP_PRESET(CShapeFlowChartAlternateProcess, 176)
void CShapeFlowChartAlternateProcess::makeUnitShape(BRect /*rect*/) { setRcText(50, 50, 950, 950); }

WP_PRESET(CShapeFlowChartDecision, 110)
void CShapeFlowChartDecision::makeUnitShape(BRect /*rect*/) { setRcText(250, 250, 750, 750); }

WP_PRESET(CShapeFlowChartInputOutput, 111)
void CShapeFlowChartInputOutput::makeUnitShape(BRect /*rect*/)
{
    setRcText(196.8503937007874, 0, 803.1496062992126, 1000);
}

WP_PRESET(CShapeFlowChartPredefinedProcess, 112)
void CShapeFlowChartPredefinedProcess::makeUnitShape(BRect /*rect*/)
{
    setRcText(118.11023622047244, 0, 881.8897637795276, 1000);
}

WP_PRESET(CShapeFlowChartInternalStorage, 113)
void CShapeFlowChartInternalStorage::makeUnitShape(BRect /*rect*/)
{
    setRcText(196.8503937007874, 196.8503937007874, 1000, 1000);
}

WP_PRESET(CShapeFlowChartDocument, 114)
void CShapeFlowChartDocument::makeUnitShape(BRect /*rect*/) { setRcText(0, 0, 1000, 800); }

WP_PRESET(CShapeFlowChartMultidocument, 115)
void CShapeFlowChartMultidocument::makeUnitShape(BRect /*rect*/) { setRcText(0, 170, 860, 800); }

WP_PRESET(CShapeFlowChartTerminator, 116)
void CShapeFlowChartTerminator::makeUnitShape(BRect /*rect*/)
{
    setRcText(70, 166.66666666666666, 930, 833.3333333333334);
}

WP_PRESET(CShapeFlowChartPreparation, 117)
void CShapeFlowChartPreparation::makeUnitShape(BRect /*rect*/)
{
    setRcText(236.2204724409449, 0, 763.7795275590552, 1000);
}

WP_PRESET(CShapeFlowChartManualInput, 118)
void CShapeFlowChartManualInput::makeUnitShape(BRect /*rect*/) { setRcText(0, 196.8503937007874, 1000, 1000); }

WP_PRESET(CShapeFlowChartManualOperation, 119)
void CShapeFlowChartManualOperation::makeUnitShape(BRect /*rect*/)
{
    setRcText(196.8503937007874, 0, 803.1496062992126, 1000);
}

WP_PRESET(CShapeFlowChartConnector, 120)
void CShapeFlowChartConnector::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeFlowChartOffpageConnector, 177)
void CShapeFlowChartOffpageConnector::makeUnitShape(BRect /*rect*/) { setRcText(0, 0, 1000, 500); }

WP_PRESET(CShapeFlowChartPunchedCard, 121)
void CShapeFlowChartPunchedCard::makeUnitShape(BRect /*rect*/) { setRcText(0, 196.8503937007874, 1000, 1000); }

WP_PRESET(CShapeFlowChartPunchedTape, 122)
void CShapeFlowChartPunchedTape::makeUnitShape(BRect /*rect*/) { setRcText(0, 200, 1000, 800); }

WP_PRESET(CShapeFlowChartSummingJunction, 123)
void CShapeFlowChartSummingJunction::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeFlowChartOr, 124)
void CShapeFlowChartOr::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeFlowChartCollate, 125)
void CShapeFlowChartCollate::makeUnitShape(BRect /*rect*/) { setRcText(250, 250, 750, 750); }

WP_PRESET(CShapeFlowChartSort, 126)
void CShapeFlowChartSort::makeUnitShape(BRect /*rect*/) { setRcText(250, 250, 750, 750); }

WP_PRESET(CShapeFlowChartExtract, 127)
void CShapeFlowChartExtract::makeUnitShape(BRect /*rect*/) { setRcText(250, 500, 750, 1000); }

WP_PRESET(CShapeFlowChartMerge, 128)
void CShapeFlowChartMerge::makeUnitShape(BRect /*rect*/) { setRcText(250, 0, 750, 500); }

WP_PRESET(CShapeFlowChartOnlineStorage, 130)
void CShapeFlowChartOnlineStorage::makeUnitShape(BRect /*rect*/) { setRcText(160, 0, 840, 1000); }

WP_PRESET(CShapeFlowChartDelay, 135)
void CShapeFlowChartDelay::makeUnitShape(BRect /*rect*/)
{
    BPoint upper;
    BPoint lower;
    getArcPt(0, 0, 1000, 1000, 45, &upper, 315, &lower);
    setRcText(0, upper.y, lower.x, lower.y);
}

WP_PRESET(CShapeFlowChartMagneticTape, 131)
void CShapeFlowChartMagneticTape::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeFlowChartMagneticDisk, 132)
void CShapeFlowChartMagneticDisk::makeUnitShape(BRect /*rect*/) { setRcText(0, 250, 1000, 875); }

WP_PRESET(CShapeFlowChartMagneticDrum, 133)
void CShapeFlowChartMagneticDrum::makeUnitShape(BRect /*rect*/) { setRcText(125, 0, 750, 1000); }

WP_PRESET(CShapeFlowChartDisplay, 134)
void CShapeFlowChartDisplay::makeUnitShape(BRect /*rect*/) { setRcText(280, 0, 860, 1000); }

WP_PRESET(CShapeIrregularSeal1, 71)
void CShapeIrregularSeal1::makeUnitShape(BRect /*rect*/) { setRcText(215, 349.0566037735849, 780, 599.0566037735849); }

WP_PRESET(CShapeIrregularSeal2, 72)
void CShapeIrregularSeal2::makeUnitShape(BRect /*rect*/) { setRcText(250, 366.19718309859155, 680, 741.7840375586854); }

WP_PRESET(CShapeSeal4, 187)
void CShapeSeal4::makeUnitShape(BRect /*rect*/)
{
    double c = adjust.set[0] != 0 ? 141.73228346456693 + adjust.value[0] / 10800.0 * 358.26771653543307 : 80;
    setRcText(500 - c, 500 - c, 500 + c, 500 + c);
}

WP_PRESET(CShapeStar, 12)
void CShapeStar::makeUnitShape(BRect /*rect*/) { setRcText(320, 400, 680, 780); }

WP_PRESET(CShapeSeal8, 58)
void CShapeSeal8::makeUnitShape(BRect /*rect*/) { sealText(*this, adjust.set[0] != 0); }

WP_PRESET(CShapeSeal16, 59)
void CShapeSeal16::makeUnitShape(BRect /*rect*/)
{
    writeAdjustDefault(*this, 0, kSealDefault);
    sealText(*this, true);
}

WP_PRESET(CShapeSeal24, 92)
void CShapeSeal24::makeUnitShape(BRect /*rect*/)
{
    writeAdjustDefault(*this, 0, kSealDefault);
    sealText(*this, true);
}

WP_PRESET(CShapeSeal32, 60)
void CShapeSeal32::makeUnitShape(BRect /*rect*/)
{
    writeAdjustDefault(*this, 0, kSealDefault);
    sealText(*this, true);
}

WP_PRESET(CShapeRibbon2, 54)
void CShapeRibbon2::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 240);
    double a2 = ruleOr(1, 880);
    double e = 1000 - a2;
    setRcText(a1, e / 3, 1000 - a1, a2 - e / 3);
}

WP_PRESET(CShapeRibbon, 53)
void CShapeRibbon::makeUnitShape(BRect /*rect*/)
{
    double a1 = ruleOr(0, 240);
    double a2 = ruleOr(1, 120);
    setRcText(a1, a2, 1000 - a1, 1000 - a2 / 4);
}

WP_PRESET(CShapeEllipseRibbon2, 108)

WP_PRESET(CShapeEllipseRibbon, 107)

WP_PRESET(CShapeVerticalScroll, 97)
void CShapeVerticalScroll::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 120);
    if (adjust.set[0] != 0 && a == 0) {
        return;
    }
    setRcText(a, a, 1000 - a, 1000 - a / 2);
}

WP_PRESET(CShapeHorizontalScroll, 98)
void CShapeHorizontalScroll::makeUnitShape(BRect /*rect*/)
{
    double a = ruleOr(0, 120);
    if (adjust.set[0] != 0 && a == 0) {
        return;
    }
    setRcText(a, a, 1000 - a / 2, 1000 - a);
}

WP_PRESET(CShapeWave, 64)
void CShapeWave::makeUnitShape(BRect /*rect*/) { waveText(*this); }

WP_PRESET(CShapeDoubleWave, 188)
void CShapeDoubleWave::makeUnitShape(BRect /*rect*/) { doubleWaveUnits(*this); }

WP_PRESET(CShapeWedgeRectCallout, 61)

WP_PRESET(CShapeWedgeRRectCallout, 62)
void CShapeWedgeRRectCallout::makeUnitShape(BRect /*rect*/)
{
    setRcText(82.67716535433071, 82.67716535433071, 917.3228346456693, 917.3228346456693);
}

WP_PRESET(CShapeWedgeEllipseCallout, 63)
void CShapeWedgeEllipseCallout::makeUnitShape(BRect /*rect*/) { ellipsePoints(*this); }

WP_PRESET(CShapeCloudCallout, 106)

WP_PRESET_LINE(CShapeBorderCallout90, 180, 1, 1, 0, 1)

WP_PRESET_LINE(CShapeBorderCallout1, 47, 1, 1, 0, 1)

WP_PRESET_LINE(CShapeBorderCallout2, 48, 1, 1, 0, 2)

WP_PRESET_LINE(CShapeBorderCallout3, 49, 1, 1, 0, 3)

WP_PRESET_LINE(CShapeAccentCallout90, 179, 1, 1, 0, 1)

WP_PRESET_LINE(CShapeAccentCallout1, 44, 1, 1, 0, 1)

WP_PRESET_LINE(CShapeAccentCallout2, 45, 1, 1, 0, 2)

WP_PRESET_LINE(CShapeAccentCallout3, 46, 1, 1, 0, 3)

WP_PRESET_LINE(CShapeCallout90, 178, 1, 1, 0, 1)

WP_PRESET_LINE(CShapeCallout1, 41, 1, 1, 0, 1)

WP_PRESET_LINE(CShapeCallout2, 42, 1, 1, 0, 2)

WP_PRESET_LINE(CShapeCallout3, 43, 1, 1, 0, 3)

WP_PRESET_LINE(CShapeAccentBorderCallout90, 181, 1, 1, 0, 1)

WP_PRESET_LINE(CShapeAccentBorderCallout1, 50, 1, 1, 0, 1)

WP_PRESET_LINE(CShapeAccentBorderCallout2, 51, 1, 1, 0, 2)

WP_PRESET_LINE(CShapeAccentBorderCallout3, 52, 1, 1, 0, 3)
