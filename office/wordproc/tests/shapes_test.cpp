// Preset shapes: the factory's table, every preset's text rectangle against its rule, the
// unit lists, arrow information, copies, margins, boundaries and the geometry helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "base_fixture.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shapes.h"

// The geometry records share their names with the viewer model's: a namespace of the
// suite's own keeps them apart wherever the unity build puts this file.
namespace shape_tests {
using shape_geometry::_tagCSCalculation;
using shape_geometry::_tagShapeProperty;
using shape_geometry::_tagShapeSegment;
using shape_geometry::_tagShapeVertex;
using shape_geometry::_tagShapeVertices;

namespace {

class Shapes : public base_testing::EngineBase {};

struct ShapeDeleter {
    void operator()(CShape* shape) const { delete shape; }
};
using ShapePtr = std::unique_ptr<CShape, ShapeDeleter>;

// The dynamic class of a shape.
std::type_index TypeOf(const CShape& shape) { return std::type_index(typeid(shape)); }

ShapePtr Make(int type, BRect rect = BRect(0, 0, 1000, 1000), bool flipped = false, bool mirrored = false)
{
    return ShapePtr(CShape::createShape(type, rect, flipped, mirrored));
}

std::string RectText(const _TqRect& r)
{
    return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom);
}
std::string RectText(const BRect& r) { return RectText(static_cast<_TqRect>(r)); }
std::string RectText(int l, int t, int r, int b) { return RectText(_TqRect{l, t, r, b}); }

// ---- the factory's table ----

#define CLASS_OF(type, name)                        \
    {                                               \
        type, std::type_index(typeid(CShape##name)) \
    }
const std::map<int, std::type_index> kClassOfType = {
    CLASS_OF(1, Rectangle),
    CLASS_OF(2, RoundRectangle),
    CLASS_OF(3, Ellipse),
    CLASS_OF(4, Diamond),
    CLASS_OF(5, IsocelesTriangle),
    CLASS_OF(6, RightTriangle),
    CLASS_OF(7, Parallelogram),
    CLASS_OF(8, Trapezoid),
    CLASS_OF(9, Hexagon),
    CLASS_OF(10, Octagon),
    CLASS_OF(11, Plus),
    CLASS_OF(12, Star),
    CLASS_OF(13, Arrow),
    CLASS_OF(15, HomePlate),
    CLASS_OF(16, Cube),
    CLASS_OF(19, Arc),
    CLASS_OF(21, Plaque),
    CLASS_OF(22, Can),
    CLASS_OF(23, Donut),
    CLASS_OF(34, BentConnector3),
    CLASS_OF(38, CurvedConnector3),
    CLASS_OF(41, Callout1),
    CLASS_OF(42, Callout2),
    CLASS_OF(43, Callout3),
    CLASS_OF(44, AccentCallout1),
    CLASS_OF(45, AccentCallout2),
    CLASS_OF(46, AccentCallout3),
    CLASS_OF(47, BorderCallout1),
    CLASS_OF(48, BorderCallout2),
    CLASS_OF(49, BorderCallout3),
    CLASS_OF(50, AccentBorderCallout1),
    CLASS_OF(51, AccentBorderCallout2),
    CLASS_OF(52, AccentBorderCallout3),
    CLASS_OF(53, Ribbon),
    CLASS_OF(54, Ribbon2),
    CLASS_OF(55, Chevron),
    CLASS_OF(56, Pentagon),
    CLASS_OF(57, NoSmoking),
    CLASS_OF(58, Seal8),
    CLASS_OF(59, Seal16),
    CLASS_OF(60, Seal32),
    CLASS_OF(61, WedgeRectCallout),
    CLASS_OF(62, WedgeRRectCallout),
    CLASS_OF(63, WedgeEllipseCallout),
    CLASS_OF(64, Wave),
    CLASS_OF(65, FoldedCorner),
    CLASS_OF(66, LeftArrow),
    CLASS_OF(67, DownArrow),
    CLASS_OF(68, UpArrow),
    CLASS_OF(69, LeftRightArrow),
    CLASS_OF(70, UpDownArrow),
    CLASS_OF(71, IrregularSeal1),
    CLASS_OF(72, IrregularSeal2),
    CLASS_OF(73, LightningBolt),
    CLASS_OF(74, Heart),
    CLASS_OF(76, QuadArrow),
    CLASS_OF(77, LeftArrowCallout),
    CLASS_OF(78, RightArrowCallout),
    CLASS_OF(79, UpArrowCallout),
    CLASS_OF(80, DownArrowCallout),
    CLASS_OF(81, LeftRightArrowCallout),
    CLASS_OF(82, UpDownArrowCallout),
    CLASS_OF(83, QuadArrowCallout),
    CLASS_OF(84, Bevel),
    CLASS_OF(85, LeftBracket),
    CLASS_OF(86, RightBracket),
    CLASS_OF(87, LeftBrace),
    CLASS_OF(88, RightBrace),
    CLASS_OF(89, LeftUpArrow),
    CLASS_OF(90, BentUpArrow),
    CLASS_OF(91, BentArrow),
    CLASS_OF(92, Seal24),
    CLASS_OF(93, StripedRightArrow),
    CLASS_OF(94, NotchedRightArrow),
    CLASS_OF(95, BlockArc),
    CLASS_OF(96, SmileyFace),
    CLASS_OF(97, VerticalScroll),
    CLASS_OF(98, HorizontalScroll),
    CLASS_OF(99, CircularArrow),
    CLASS_OF(101, UturnArrow),
    CLASS_OF(102, CurvedRightArrow),
    CLASS_OF(103, CurvedLeftArrow),
    CLASS_OF(104, CurvedUpArrow),
    CLASS_OF(105, CurvedDownArrow),
    CLASS_OF(106, CloudCallout),
    CLASS_OF(107, EllipseRibbon),
    CLASS_OF(108, EllipseRibbon2),
    CLASS_OF(109, FlowChartProcess),
    CLASS_OF(110, FlowChartDecision),
    CLASS_OF(111, FlowChartInputOutput),
    CLASS_OF(112, FlowChartPredefinedProcess),
    CLASS_OF(113, FlowChartInternalStorage),
    CLASS_OF(114, FlowChartDocument),
    CLASS_OF(115, FlowChartMultidocument),
    CLASS_OF(116, FlowChartTerminator),
    CLASS_OF(117, FlowChartPreparation),
    CLASS_OF(118, FlowChartManualInput),
    CLASS_OF(119, FlowChartManualOperation),
    CLASS_OF(120, FlowChartConnector),
    CLASS_OF(121, FlowChartPunchedCard),
    CLASS_OF(122, FlowChartPunchedTape),
    CLASS_OF(123, FlowChartSummingJunction),
    CLASS_OF(124, FlowChartOr),
    CLASS_OF(125, FlowChartCollate),
    CLASS_OF(126, FlowChartSort),
    CLASS_OF(127, FlowChartExtract),
    CLASS_OF(128, FlowChartMerge),
    CLASS_OF(130, FlowChartOnlineStorage),
    CLASS_OF(131, FlowChartMagneticTape),
    CLASS_OF(132, FlowChartMagneticDisk),
    CLASS_OF(133, FlowChartMagneticDrum),
    CLASS_OF(134, FlowChartDisplay),
    CLASS_OF(135, FlowChartDelay),
    CLASS_OF(176, FlowChartAlternateProcess),
    CLASS_OF(177, FlowChartOffpageConnector),
    CLASS_OF(178, Callout90),
    CLASS_OF(179, AccentCallout90),
    CLASS_OF(180, BorderCallout90),
    CLASS_OF(181, AccentBorderCallout90),
    CLASS_OF(182, LeftRightUpArrow),
    CLASS_OF(183, Sun),
    CLASS_OF(184, Moon),
    CLASS_OF(185, BracketPair),
    CLASS_OF(186, BracePair),
    CLASS_OF(187, Seal4),
    CLASS_OF(188, DoubleWave),
};
#undef CLASS_OF

// The palette codes 10216 on, as the shape numbers they stand for.
const int kPaletteTypes[] = {
    1,   7,   8,   4,   2,   10,  5,   6,   3,   9,   11,  56,  22,  16,  84,  65,  96,  23,  57,  95,  74,
    73,  183, 184, 19,  185, 186, 21,  85,  86,  87,  88,  13,  66,  68,  67,  69,  70,  76,  182, 91,  101,
    89,  90,  102, 103, 104, 105, 93,  94,  15,  55,  78,  77,  79,  80,  81,  82,  83,  99,  109, 176, 110,
    111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 177, 121, 122, 123, 124, 125, 126, 127, 128, 130, 135,
    131, 132, 133, 134, 71,  72,  187, 12,  58,  59,  92,  60,  54,  53,  108, 107, 97,  98,  64,  188, 61,
    62,  63,  106, 180, 47,  48,  49,  179, 44,  45,  46,  178, 41,  42,  43,  181, 50,  51,  52,
};

bool IsKeptCode(int t)
{
    static const int kRanges[][2] = {{14, 14},   {17, 18},   {20, 20},   {24, 24},   {26, 33},   {35, 37},
                                     {39, 40},   {75, 75},   {100, 100}, {129, 129}, {189, 202}, {206, 206},
                                     {210, 211}, {300, 327}, {331, 337}, {401, 401}};
    for (const auto& r : kRanges) {
        if (t >= r[0] && t <= r[1]) {
            return true;
        }
    }
    return false;
}

TEST_F(Shapes, FactoryGivesEveryCodeItsClassAndStoredType)
{
    ASSERT_EQ(kClassOfType.size(), 126u);
    ASSERT_EQ(std::size(kPaletteTypes), 10339u - 10216u + 1);
    for (int code = -1; code <= 10215; ++code) {
        ShapePtr shape = Make(code);
        ASSERT_NE(shape, nullptr) << code;
        std::type_index got(TypeOf(*shape));
        auto preset = kClassOfType.find(code);
        if (preset != kClassOfType.end()) {
            ASSERT_EQ(got, preset->second) << code;
            ASSERT_EQ(shape->shapeType, code);
        } else if (code >= 136 && code <= 175) {
            ASSERT_EQ(got, std::type_index(typeid(CShapeWordArt))) << code;
            ASSERT_EQ(shape->shapeType, code);
        } else if (IsKeptCode(code)) {
            ASSERT_EQ(got, std::type_index(typeid(CShapeTemp))) << code;
            ASSERT_EQ(shape->shapeType, code);
            ASSERT_EQ(shape->unitLists.size(), 0u);
        } else {
            ASSERT_EQ(got, std::type_index(typeid(CShapeNone))) << code;
            ASSERT_EQ(shape->shapeType, -1) << code;
        }
    }
    for (int code : {-2, -1000, -32768, -2147483647 - 1}) {
        ShapePtr shape = Make(code);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(TypeOf(*shape), std::type_index(typeid(CShapeNone))) << code;
        EXPECT_EQ(shape->shapeType, -1);
    }
    for (int i = 0; i < static_cast<int>(std::size(kPaletteTypes)); ++i) {
        ShapePtr shape = Make(10216 + i);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(TypeOf(*shape), kClassOfType.at(kPaletteTypes[i])) << 10216 + i;
        EXPECT_EQ(shape->shapeType, kPaletteTypes[i]) << "the Office number is stored, not the palette code";
    }
    long before = rt::HeapPoolBlocksInUse();
    for (int code : {10340, 10341, 20000, 32767, 65535, 2147483647}) {
        EXPECT_EQ(Make(code), nullptr) << code;
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "codes above the palette allocate nothing";
}

TEST_F(Shapes, FactoryFlipsThenMirrorsAndFlipsOnlyEverSet)
{
    ShapePtr both = Make(1, BRect(0, 0, 1000, 1000), true, true);
    EXPECT_EQ(both->flipVertical, 1);
    EXPECT_EQ(both->flipHorizontal, 1);
    EXPECT_EQ(both->getFigureFlipType(), 3);
    both->flip();
    EXPECT_EQ(both->flipVertical, 1) << "a second flip does not clear it";
    ShapePtr flipped = Make(10233, BRect(0, 0, 1000, 1000), true, false);
    EXPECT_EQ(flipped->getFigureFlipType(), 2);
    ShapePtr mirrored = Make(10233, BRect(0, 0, 1000, 1000), false, true);
    EXPECT_EQ(mirrored->getFigureFlipType(), 1);
    mirrored->mirror();
    EXPECT_EQ(mirrored->flipHorizontal, 1);
    EXPECT_EQ(Make(4)->getFigureFlipType(), 0);
}

TEST_F(Shapes, LineMarkerTakesTheAttributesFlipsForTheFlipType)
{
    struct Case {
        uint8_t flip1, flip2;
        int expected;
    } cases[] = {{0, 0, 0}, {1, 0, 2}, {0, 1, 1}, {1, 1, 3}};
    for (const Case& c : cases) {
        ShapePtr shape = Make(1, BRect(0, 0, 1000, 1000), true, true);
        shape->m_nLineMarker = 1;
        shape->m_bFlip1 = c.flip1;
        shape->m_bFlip2 = c.flip2;
        EXPECT_EQ(shape->getFigureFlipType(), c.expected) << int(c.flip1) << int(c.flip2);
    }
}

// ---- text rectangles ----

constexpr double kPi2 = 6.283185;

struct Pt {
    double x, y;
};
Pt ArcPoint(double x, double y, double w, double h, double degrees)
{
    double a = degrees / 360 * kPi2;
    return {std::trunc(x + w / 2 + w / 2 * std::cos(a) + 0.5), std::trunc(y + h / 2 - h / 2 * std::sin(a) + 0.5)};
}

struct Rect4 {
    double l, t, r, b;
};
Rect4 EllipseBox(double x, double y, double w, double h)
{
    Pt a = ArcPoint(x, y, w, h, 135);
    Pt b = ArcPoint(x, y, w, h, 315);
    return {a.x, a.y, b.x, b.y};
}

// What a rule reads of a shape: adjust value i (1-based) in the unit square or a default,
// the raw value and its flag, and the frame's size.
struct Ctx {
    const _AdjustValue& adj;
    double W, H;
    double a(int i, double def) const { return adj.set[i - 1] ? adj.value[i - 1] / 21600.0 * 1000 : def; }
    double raw(int i) const { return adj.value[i - 1]; }
    bool set(int i) const { return adj.set[i - 1] != 0; }
};
using Rule = std::function<Rect4(const Ctx&)>;

Rect4 Inset(double x, double y) { return {x, y, 1000 - x, 1000 - y}; }
Rect4 AspectInset(const Ctx& c, double a) { return c.W < c.H ? Inset(a, a * c.W / c.H) : Inset(a * c.H / c.W, a); }
Rect4 Fixed(double l, double t, double r, double b) { return {l, t, r, b}; }
Rect4 Seal(double v, bool fromValue)
{
    double cc = 140, d = 720;
    if (fromValue) {
        double e = (1 - v / 10800) * 100;
        cc = (100 - e) * 1000 / 200;
        d = e * 1000 / 100;
    }
    return EllipseBox(cc, cc, d, d);
}
Rect4 Wave(double r1, double r2)
{
    // The boxes' widths and horizontal moves (from r2) change neither middle.
    (void)r2;
    int h = int(r1 / 21600 * 100 * 2 * 1000 / 100);
    int ut = 0, ub = h, lt = 750, lb = h + 750;
    int g = (ut + ub) / 2;
    int m = (lt + lb) / 2;
    return {0, double(g + (2 * ub - ut - g) / 2), 1000, double(m - (2 * lt - g - lb) / 2)};
}
Rect4 DoubleWave(double r1, double r2)
{
    double f = r1 / 21600 * 100;
    int g = int(f * 2 * 1000 / 100);
    int m = int((100 - 2 * f) * 1000 / 100);
    (void)r2;
    int s = g / 2;
    int u = (m + g + m) / 2;
    return {0, double(s + (2 * g - 0 - s) / 2), 1000, double(u - (g + m + u - 2 * m) / 2)};
}

struct TextCase {
    int type;
    Rect4 defaults;  // the expected result for unset values in a square frame
    Rule rule;
    int32_t extremes[2] = {0, 21600};  // raw values every adjust value takes in turn
};

const Rule kNone = [](const Ctx&) { return Fixed(0, 0, 1000, 1000); };
const Rule kEllipse = [](const Ctx&) { return EllipseBox(0, 0, 1000, 1000); };

std::vector<TextCase> TextCases()
{
    std::vector<TextCase> cases = {
        {1, {0, 0, 1000, 1000}, kNone},
        {7, {250, 250, 750, 750}, [](const Ctx& c) { return Inset(c.a(1, 250), c.a(1, 250)); }},
        {8, {250, 250, 750, 750}, [](const Ctx& c) { return Inset(c.a(1, 250), c.a(1, 250)); }},
        {4, {250, 250, 750, 750}, [](const Ctx&) { return Fixed(250, 250, 750, 750); }},
        {2, {83, 83, 916, 916},
         [](const Ctx& c) {
             double a = c.a(1, 1000.0 / 6);
             double rx = c.W < c.H ? a : a * c.H / c.W;
             double ry = c.W < c.H ? a * c.W / c.H : a;
             return Inset(rx / 2, ry / 2);
         }},
        {10, {146, 146, 853, 853}, [](const Ctx& c) { return AspectInset(c, c.a(1, 292.8703703703704) / 2); }},
        {5, {250, 500, 750, 1000},
         [](const Ctx& c) { return Fixed(c.a(1, 500) / 2, 500, 1000 - c.a(1, 500) / 2, 1000); }},
        {6, {0, 500, 500, 1000}, [](const Ctx&) { return Fixed(0, 500, 500, 1000); }},
        {3, {146, 146, 854, 854}, kEllipse},
        {9, {125, 250, 875, 750},
         [](const Ctx& c) { return Fixed(c.a(1, 250) / 2, 250, 1000 - c.a(1, 250) / 2, 750); }},
        {11, {250, 250, 750, 750}, [](const Ctx& c) { return AspectInset(c, c.a(1, 250)); }},
        {56, {162, 181, 837, 1000}, [](const Ctx&) { return Fixed(162.4, 181.65, 837.6, 1000); }},
        {22, {0, 250, 1000, 875},
         [](const Ctx& c) {
             double x = c.set(1) ? c.raw(1) / 12700 / 3.37 * 1000 : 125;
             return Fixed(0, 2 * x, 1000, 1000 - x);
         }},
        {16, {0, 250, 750, 1000},
         [](const Ctx& c) {
             double a = c.a(1, 250);
             return c.W < c.H ? Fixed(0, a * c.W / c.H, 1000 - a, 1000) : Fixed(0, a, 1000 - a * c.H / c.W, 1000);
         }},
        {84, {125, 125, 875, 875}, [](const Ctx& c) { return Inset(c.a(1, 125), c.a(1, 125)); }},
        {65, {0, 0, 1000, 895},
         [](const Ctx& c) { return Fixed(0, 0, 1000, c.a(1, 875) + (1000 - c.a(1, 875)) / 6); }},
        {96, {146, 146, 854, 854}, kEllipse},
        {23, {146, 146, 854, 854}, kEllipse},
        {57, {146, 146, 854, 854}, kEllipse},
        {95,
         {146, 146, 854, 500},
         [](const Ctx& c) {
             double d = c.set(1) ? double(uint32_t(c.raw(1)) >> 16) : 180;
             Rect4 e = EllipseBox(0, 0, 1000, 1000);
             e.b = ArcPoint(0, 0, 1000, 1000, d < 90 ? 360 - d : d - 180).y;
             return e;
         },
         {45 * 65536, 270 * 65536}},
        {74, {247, 107, 752, 670},
         [](const Ctx&) { return Fixed(247.5, 107.4766355140187, 752.5, 670.5607476635514); }},
        {73, {354, 393, 629, 590},
         [](const Ctx&) {
             return Fixed(354.33070866141736, 393.7007874015748, 629.9212598425197, 590.5511811023622);
         }},
        {183, {323, 323, 677, 677},
         [](const Ctx& c) {
             double a = c.a(1, 250);
             return EllipseBox(a, a, 1000 - 2 * a, 1000 - 2 * a);
         }},
        {184, {34, 371, 500, 629},
         [](const Ctx& c) {
             double f = c.set(1) ? c.raw(1) / 21600 : 0.5;
             Pt u = ArcPoint(0, 0, 2000, 1000, 165);
             Pt l = ArcPoint(0, 0, 2000, 1000, 195);
             return Fixed(u.x, u.y, f * 1000, l.y);
         }},
        {19, {0, 0, 1000, 1000}, kNone},
        {185, {83, 83, 916, 916},
         [](const Ctx& c) {
             double f = c.set(1) ? c.raw(1) / 21600 : 1.0 / 6;
             return c.W >= c.H ? Inset(f * c.H / c.W * 500, f * 500) : Inset(f * 500, f * c.W / c.H * 500);
         }},
        {186, {119, 41, 960, 958},
         [](const Ctx& c) {
             double f = c.set(1) ? c.raw(1) / 21600 : 1.0 / 12;
             const double k = 0.9584905660377359;
             double g = c.W >= c.H ? f * c.H / c.W * k * 1000 : f * k * 1000;
             double y = c.W >= c.H ? f * 500 : f * c.W / c.H * 500;
             return Fixed(1.5 * g, y, 1000 - 0.5 * g, 1000 - y);
         }},
        {21, {166, 166, 833, 833}, [](const Ctx& c) { return AspectInset(c, c.a(1, 1000.0 / 6)); }},
        {85, {300, 41, 1000, 958},
         [](const Ctx& c) { return Fixed(300, c.a(1, 1000.0 / 12) / 2, 1000, 1000 - c.a(1, 1000.0 / 12) / 2); }},
        {86, {0, 41, 700, 958},
         [](const Ctx& c) { return Fixed(0, c.a(1, 1000.0 / 12) / 2, 700, 1000 - c.a(1, 1000.0 / 12) / 2); }},
        {87, {650, 41, 1000, 958},
         [](const Ctx& c) { return Fixed(650, c.a(1, 1000.0 / 12) / 2, 1000, 1000 - c.a(1, 1000.0 / 12) / 2); }},
        {88, {0, 41, 350, 958},
         [](const Ctx& c) { return Fixed(0, c.a(1, 1000.0 / 12) / 2, 350, 1000 - c.a(1, 1000.0 / 12) / 2); }},
        {34, {0, 0, 1000, 1000}, kNone},
        {38, {0, 0, 1000, 1000}, kNone},
        {13, {0, 250, 875, 750},
         [](const Ctx& c) { return Fixed(0, c.a(2, 250), 1000 - (1000 - c.a(1, 750)) / 2, 1000 - c.a(2, 250)); }},
        {66, {125, 250, 1000, 750},
         [](const Ctx& c) { return Fixed(c.a(1, 250) / 2, c.a(2, 250), 1000, 1000 - c.a(2, 250)); }},
        {68, {250, 125, 750, 1000},
         [](const Ctx& c) { return Fixed(c.a(2, 250), c.a(1, 250) / 2, 1000 - c.a(2, 250), 1000); }},
        {67, {250, 0, 750, 750},
         [](const Ctx& c) { return Fixed(c.a(2, 250), 0, 1000 - c.a(2, 250), c.a(1, 750)); }},
        {69, {100, 250, 900, 750},
         [](const Ctx& c) { return Fixed(c.a(1, 200) / 2, 250, 1000 - c.a(1, 200) / 2, 750); }},
        {70, {250, 100, 750, 900},
         [](const Ctx& c) { return Fixed(c.a(1, 250), c.a(2, 200) / 2, 1000 - c.a(1, 250), 1000 - c.a(2, 200) / 2); }},
        {76, {100, 400, 900, 600},
         [](const Ctx& c) { return Fixed(c.a(3, 200) / 2, c.a(2, 400), 1000 - c.a(3, 200) / 2, 1000 - c.a(2, 400)); }},
        {182, {70, 571, 930, 857},
         [](const Ctx& c) {
             const double k = 1.4285714285714286;
             return Fixed(c.a(3, 200) / k / 2, c.a(2, 400) * k, 1000 - c.a(3, 200) / k / 2,
                          c.a(1, 300) * k + 1000 - c.a(2, 400) * k);
         }},
        {91, {575, 140, 850, 422},
         [](const Ctx& c) {
             double a = c.a(1, 700.2777777777778);
             return Fixed(575.324074074074, 140.71759259259258, a + (1000 - a) / 2, 422.1527777777777);
         }},
        {101, {0, 390, 280, 1000}, [](const Ctx&) { return Fixed(0, 390, 280, 1000); }},
        {89, {142, 571, 857, 857},
         [](const Ctx& c) {
             double a2 = c.a(2, 857.1428571428571);
             return Fixed(c.a(3, 285.7142857142857) / 2, c.a(1, 428.57142857142856) + 1000 - a2, a2, a2);
         }},
        {90, {0, 668, 857, 1000},
         [](const Ctx& c) {
             double a2 = c.a(2, 857.1428571428571);
             return Fixed(0, 1000 - (2 * a2 - 1000 - c.a(1, 428.57142857142856)) * 1.161764705882353, a2, 1000);
         }},
        {102, {0, 0, 1000, 1000}, kNone},
        {103, {0, 0, 1000, 1000}, kNone},
        {104, {0, 0, 1000, 1000}, kNone},
        {105, {0, 0, 1000, 1000}, kNone},
        {93, {155, 240, 880, 760},
         [](const Ctx& c) {
             return Fixed(155, c.a(2, 240), c.a(1, 760) + (1000 - c.a(1, 760)) / 2, 1000 - c.a(2, 240));
         }},
        {94, {125, 236, 874, 763},
         [](const Ctx& c) {
             double a1 = c.a(1, 748.0314960629921), a2 = c.a(2, 236.22047244094492), e = (1000 - a1) / 2;
             return Fixed(e, a2, a1 + e, 1000 - a2);
         }},
        {15, {0, 0, 1000, 1000}, kNone},
        {55, {0, 0, 1000, 1000}, kNone},
        {78, {0, 0, 669, 1000}, [](const Ctx& c) { return Fixed(0, 0, c.a(1, 669.2913385826772), 1000); }},
        {77, {314, 0, 1000, 1000}, [](const Ctx& c) { return Fixed(c.a(1, 314.96062992125985), 0, 1000, 1000); }},
        {79, {0, 314, 1000, 1000}, [](const Ctx& c) { return Fixed(0, c.a(1, 314.96062992125985), 1000, 1000); }},
        {80, {0, 0, 1000, 669}, [](const Ctx& c) { return Fixed(0, 0, 1000, c.a(1, 669.2913385826772)); }},
        {81, {334, 0, 665, 1000},
         [](const Ctx& c) { return Fixed(c.a(1, 334.6456692913386), 0, 1000 - c.a(1, 334.6456692913386), 1000); }},
        {82, {0, 251, 1000, 748},
         [](const Ctx& c) { return Fixed(0, c.a(1, 251.96850393700788), 1000, 1000 - c.a(1, 251.96850393700788)); }},
        {83, {251, 251, 748, 748},
         [](const Ctx& c) { return Inset(c.a(1, 251.96850393700788), c.a(1, 251.96850393700788)); }},
        {99, {146, 146, 854, 854}, kEllipse},
        // flowchart
        {109, {0, 0, 1000, 1000}, kNone},
        {176, {50, 50, 950, 950}, [](const Ctx&) { return Fixed(50, 50, 950, 950); }},
        {110, {250, 250, 750, 750}, [](const Ctx&) { return Fixed(250, 250, 750, 750); }},
        {111, {196, 0, 803, 1000}, [](const Ctx&) { return Fixed(196.8503937007874, 0, 803.1496062992126, 1000); }},
        {112, {118, 0, 881, 1000},
         [](const Ctx&) { return Fixed(118.11023622047244, 0, 881.8897637795276, 1000); }},
        {113, {196, 196, 1000, 1000},
         [](const Ctx&) { return Fixed(196.8503937007874, 196.8503937007874, 1000, 1000); }},
        {114, {0, 0, 1000, 800}, [](const Ctx&) { return Fixed(0, 0, 1000, 800); }},
        {115, {0, 170, 860, 800}, [](const Ctx&) { return Fixed(0, 170, 860, 800); }},
        {116, {70, 166, 930, 833}, [](const Ctx&) { return Fixed(70, 166.66666666666666, 930, 833.3333333333334); }},
        {117, {236, 0, 763, 1000}, [](const Ctx&) { return Fixed(236.2204724409449, 0, 763.7795275590552, 1000); }},
        {118, {0, 196, 1000, 1000}, [](const Ctx&) { return Fixed(0, 196.8503937007874, 1000, 1000); }},
        {119, {196, 0, 803, 1000}, [](const Ctx&) { return Fixed(196.8503937007874, 0, 803.1496062992126, 1000); }},
        {120, {146, 146, 854, 854}, kEllipse},
        {177, {0, 0, 1000, 500}, [](const Ctx&) { return Fixed(0, 0, 1000, 500); }},
        {121, {0, 196, 1000, 1000}, [](const Ctx&) { return Fixed(0, 196.8503937007874, 1000, 1000); }},
        {122, {0, 200, 1000, 800}, [](const Ctx&) { return Fixed(0, 200, 1000, 800); }},
        {123, {146, 146, 854, 854}, kEllipse},
        {124, {146, 146, 854, 854}, kEllipse},
        {125, {250, 250, 750, 750}, [](const Ctx&) { return Fixed(250, 250, 750, 750); }},
        {126, {250, 250, 750, 750}, [](const Ctx&) { return Fixed(250, 250, 750, 750); }},
        {127, {250, 500, 750, 1000}, [](const Ctx&) { return Fixed(250, 500, 750, 1000); }},
        {128, {250, 0, 750, 500}, [](const Ctx&) { return Fixed(250, 0, 750, 500); }},
        {130, {160, 0, 840, 1000}, [](const Ctx&) { return Fixed(160, 0, 840, 1000); }},
        {135, {0, 146, 854, 854},
         [](const Ctx&) {
             Pt u = ArcPoint(0, 0, 1000, 1000, 45), l = ArcPoint(0, 0, 1000, 1000, 315);
             return Fixed(0, u.y, l.x, l.y);
         }},
        {131, {146, 146, 854, 854}, kEllipse},
        {132, {0, 250, 1000, 875}, [](const Ctx&) { return Fixed(0, 250, 1000, 875); }},
        {133, {125, 0, 750, 1000}, [](const Ctx&) { return Fixed(125, 0, 750, 1000); }},
        {134, {280, 0, 860, 1000}, [](const Ctx&) { return Fixed(280, 0, 860, 1000); }},
        // stars and banners
        {71, {215, 349, 780, 599}, [](const Ctx&) { return Fixed(215, 349.0566037735849, 780, 599.0566037735849); }},
        {72, {250, 366, 680, 741},
         [](const Ctx&) { return Fixed(250, 366.19718309859155, 680, 741.7840375586854); }},
        {187, {420, 420, 580, 580},
         [](const Ctx& c) {
             double k = c.set(1) ? 141.73228346456693 + c.raw(1) / 10800 * 358.26771653543307 : 80;
             return Fixed(500 - k, 500 - k, 500 + k, 500 + k);
         }},
        {12, {320, 400, 680, 780}, [](const Ctx&) { return Fixed(320, 400, 680, 780); }},
        {58, {245, 245, 755, 755}, [](const Ctx& c) { return Seal(c.raw(1), c.set(1)); }},
        {59, {231, 231, 769, 769}, [](const Ctx& c) { return Seal(c.set(1) ? c.raw(1) : 2588, true); }},
        {92, {231, 231, 769, 769}, [](const Ctx& c) { return Seal(c.set(1) ? c.raw(1) : 2588, true); }},
        {60, {231, 231, 769, 769}, [](const Ctx& c) { return Seal(c.set(1) ? c.raw(1) : 2588, true); }},
        {54, {240, 40, 760, 840},
         [](const Ctx& c) {
             double a1 = c.a(1, 240), a2 = c.a(2, 880), e = 1000 - a2;
             return Fixed(a1, e / 3, 1000 - a1, a2 - e / 3);
         }},
        {53, {240, 120, 760, 970},
         [](const Ctx& c) { return Fixed(c.a(1, 240), c.a(2, 120), 1000 - c.a(1, 240), 1000 - c.a(2, 120) / 4); }},
        {108, {0, 0, 1000, 1000}, kNone},
        {107, {0, 0, 1000, 1000}, kNone},
        {97,
         {120, 120, 880, 940},
         [](const Ctx& c) {
             double a = c.a(1, 120);
             return Fixed(a, a, 1000 - a, 1000 - a / 2);
         },
         {10800, 21600}},
        {98,
         {120, 120, 940, 880},
         [](const Ctx& c) {
             double a = c.a(1, 120);
             return Fixed(a, a, 1000 - a / 2, 1000 - a);
         },
         {10800, 21600}},
        {64, {0, 316, 1000, 691},
         [](const Ctx& c) { return Wave(c.set(1) ? c.raw(1) : 2743, c.set(2) ? c.raw(2) : 10800); }},
        {188, {0, 158, 1000, 840},
         [](const Ctx& c) { return DoubleWave(c.set(1) ? c.raw(1) : 1382, c.set(2) ? c.raw(2) : 10800); }},
        // callouts
        {61, {0, 0, 1000, 1000}, kNone},
        {62, {82, 82, 917, 917},
         [](const Ctx&) {
             return Fixed(82.67716535433071, 82.67716535433071, 917.3228346456693, 917.3228346456693);
         }},
        {63, {146, 146, 854, 854}, kEllipse},
        {106, {0, 0, 1000, 1000}, kNone},
    };
    for (int t : {180, 47, 48, 49, 179, 44, 45, 46, 178, 41, 42, 43, 181, 50, 51, 52}) {
        cases.push_back({t, {0, 0, 1000, 1000}, kNone});
    }
    return cases;
}

std::string Truncated(const Rect4& r)
{
    return RectText(int(std::trunc(r.l)), int(std::trunc(r.t)), int(std::trunc(r.r)), int(std::trunc(r.b)));
}

TEST_F(Shapes, EveryPresetsTextRectangleFollowsItsRuleAtDefaultsExtremesAndAspects)
{
    std::vector<TextCase> cases = TextCases();
    ASSERT_EQ(cases.size(), 126u);
    const BRect frames[] = {BRect(0, 0, 2000, 1000), BRect(0, 0, 1000, 3000)};
    for (const TextCase& tc : cases) {
        ShapePtr square = Make(tc.type);
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(RectText(square->textRect), Truncated(tc.defaults)) << "type " << tc.type << " defaults";
        for (const BRect& frame : frames) {
            _AdjustValue unset{};
            ShapePtr plain = Make(tc.type, frame);
            EXPECT_EQ(RectText(plain->textRect),
                      Truncated(tc.rule(Ctx{unset, double(frame.right), double(frame.bottom)})))
                << "type " << tc.type << " unset in " << frame.right << " x " << frame.bottom;
            for (int32_t raw : tc.extremes) {
                ShapePtr shape = Make(tc.type, frame);
                for (int i = 0; i < 10; ++i) {
                    shape->adjust.value[i] = raw;
                    shape->adjust.set[i] = 1;
                }
                shape->reCreateShape(frame);
                Rect4 want = tc.rule(Ctx{shape->adjust, double(frame.right), double(frame.bottom)});
                EXPECT_EQ(RectText(shape->textRect), Truncated(want))
                    << "type " << tc.type << " at " << raw << " in " << frame.right << " x " << frame.bottom;
            }
        }
    }
}

TEST_F(Shapes, TextRectangleEdgeCases)
{
    ShapePtr wide = Make(2, BRect(0, 0, 2000, 1000));
    EXPECT_EQ(RectText(wide->textRect), RectText(41, 83, 958, 916));
    EXPECT_EQ(RectText(Make(11, BRect(0, 0, 1000, 2000))->textRect), RectText(250, 125, 750, 875));
    struct Arc {
        int32_t degrees;
        int32_t bottom;
    } arcs[] = {{45, 854}, {90, 1000}, {270, 0}, {180, 500}};
    for (const Arc& a : arcs) {
        ShapePtr arc = Make(95);
        arc->adjust.value[0] = a.degrees * 65536;
        arc->adjust.set[0] = 1;
        arc->reCreateShape(BRect(0, 0, 1000, 1000));
        EXPECT_EQ(arc->textRect.bottom, a.bottom) << a.degrees;
    }
    ShapePtr can = Make(22);
    can->adjust.set[0] = 1;
    can->reCreateShape(BRect(0, 0, 1000, 1000));
    EXPECT_EQ(RectText(can->textRect), RectText(0, 0, 1000, 1000));
    ShapePtr leftRight = Make(69);
    leftRight->adjust.value[1] = 20000;
    leftRight->adjust.set[1] = 1;
    leftRight->reCreateShape(BRect(0, 0, 1000, 1000));
    EXPECT_EQ(RectText(leftRight->textRect), RectText(100, 250, 900, 750)) << "only adjust value 1 counts";
    ShapePtr seal = Make(58);
    seal->adjust.value[0] = 2588;
    seal->adjust.set[0] = 1;
    seal->reCreateShape(BRect(0, 0, 1000, 1000));
    EXPECT_EQ(RectText(seal->textRect), RectText(231, 231, 769, 769));
    for (int type : {97, 98}) {
        ShapePtr scroll = Make(type);
        scroll->adjust.value[0] = 2000;
        scroll->adjust.set[0] = 1;
        scroll->reCreateShape(BRect(0, 0, 1000, 1000));
        _TqRect before = scroll->textRect;
        scroll->adjust.value[0] = 0;
        scroll->reCreateShape(BRect(0, 0, 1000, 1000));
        EXPECT_EQ(RectText(scroll->textRect), RectText(before)) << "a zero keeps the old rectangle, type " << type;
    }
}

TEST_F(Shapes, SealsAndWavesWriteTheirDefaultsWithTheFlagClear)
{
    struct Case {
        int type;
        int32_t v1, v2;
    } cases[] = {{59, 2588, 0}, {92, 2588, 0}, {60, 2588, 0}, {64, 2743, 10800}, {188, 1382, 10800}, {58, 0, 0}};
    for (const Case& c : cases) {
        ShapePtr shape = Make(c.type);
        EXPECT_EQ(shape->adjust.value[0], c.v1) << c.type;
        EXPECT_EQ(shape->adjust.value[1], c.v2) << c.type;
        EXPECT_EQ(shape->adjust.set[0], 0) << c.type;
        EXPECT_EQ(shape->adjust.set[1], 0) << c.type;
        ShapePtr copy(shape->Clone(BRect(0, 0, 1000, 1000)));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->adjust.value[0], c.v1) << c.type;
        EXPECT_EQ(copy->adjust.set[0], 0) << c.type;
    }
}

// ---- unit lists ----

struct U {
    double x, y;
    int kind;
};
void ExpectUnits(const CShape& shape, const std::vector<U>& want, const std::string& what)
{
    ASSERT_EQ(shape.unitLists.size(), 1u) << what;
    const CShapeInfo* info = shape.unitLists.at(0);
    EXPECT_EQ(info->pathMode, 1) << what;
    EXPECT_EQ(info->shade, 0) << what;
    ASSERT_EQ(info->units.count(), want.size()) << what;
    for (uint32_t i = 0; i < want.size(); ++i) {
        const CShapeUnit& u = info->units[i];
        EXPECT_NEAR(u.x, want[i].x, 1e-9) << what << " unit " << i;
        EXPECT_NEAR(u.y, want[i].y, 1e-9) << what << " unit " << i;
        EXPECT_EQ(int(u.kind), want[i].kind) << what << " unit " << i;
    }
}

TEST_F(Shapes, RectangleAndHomePlateUnits)
{
    ShapePtr rect = Make(10216);
    ExpectUnits(*rect, {{0, 0, 6}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}, "rectangle");
    rect->adjust.set[0] = 1;
    rect->reCreateShape(BRect(0, 0, 1000, 1000));
    ExpectUnits(*rect, {{0, 0, 6}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}, "rectangle re-created");
    for (int32_t raw : {-1, 0, 16200, 21600, 43200}) {
        ShapePtr plate = Make(15);
        double a = raw == -1 ? 750 : raw / 21600.0 * 1000;
        if (raw != -1) {
            plate->adjust.value[0] = raw;
            plate->adjust.set[0] = 1;
            plate->reCreateShape(BRect(0, 0, 3000, 1000));
        }
        ExpectUnits(*plate, {{0, 0, 6}, {a, 0, 0}, {1000, 500, 0}, {a, 1000, 0}, {0, 1000, 0}},
                    "home plate at " + std::to_string(raw));
        EXPECT_EQ(RectText(plate->textRect), RectText(0, 0, 1000, 1000));
    }
}

std::vector<U> RoundRectUnits(double rx, double ry)
{
    Pt top = ArcPoint(0, 0, 2 * rx, 2 * ry, 90);
    return {{0, 0, 13},
            {1, 0, 15},
            {top.x, top.y, 1},
            {0, 0, 9},
            {2 * rx, 2 * ry, 0},
            {90, 180, 0},
            {0, 1000 - 2 * ry, 9},
            {2 * rx, 2 * ry, 0},
            {180, 270, 0},
            {1000 - 2 * rx, 1000 - 2 * ry, 9},
            {2 * rx, 2 * ry, 0},
            {270, 0, 0},
            {1000 - 2 * rx, 0, 9},
            {2 * rx, 2 * ry, 0},
            {0, 90, 0},
            {0, 0, 16},
            {0, 0, 14}};
}

TEST_F(Shapes, RoundRectangleCornersStayCircularInTheFrame)
{
    struct Case {
        BRect frame;
        int32_t raw;  // -1 unset
    } cases[] = {{BRect(0, 0, 1000, 1000), -1},
                 {BRect(0, 0, 2000, 1000), -1},
                 {BRect(0, 0, 1000, 4000), -1},
                 {BRect(0, 0, 2000, 1000), 10800},
                 {BRect(0, 0, 1000, 3000), 0}};
    for (const Case& c : cases) {
        ShapePtr shape = Make(2, c.frame);
        if (c.raw >= 0) {
            shape->adjust.value[0] = c.raw;
            shape->adjust.set[0] = 1;
            shape->reCreateShape(c.frame);
        }
        double a = c.raw >= 0 ? c.raw / 21600.0 * 1000 : 1000.0 / 6;
        double w = c.frame.right, h = c.frame.bottom;
        double rx = w < h ? a : a * h / w;
        double ry = w < h ? a * w / h : a;
        ExpectUnits(*shape, RoundRectUnits(rx, ry), RectText(c.frame) + " at " + std::to_string(c.raw));
    }
}

struct Box {
    int l, t, r, b;
};
std::vector<U> DoubleWaveUnits(Box a, Box b, Box c, Box d)
{
    auto mid = [](Box x) { return (x.t + x.b) / 2; };
    auto wave = [&](Box x, bool reversed, const U* start) {
        int q = (x.r - x.l) / 4;
        std::vector<U> p = {{double(x.l), double(mid(x)), 11},
                            {double(x.l + q), double(2 * x.t - x.b), 0},
                            {double(x.r - q), double(2 * x.b - x.t), 0},
                            {double(x.r), double(mid(x)), 0}};
        if (reversed) {
            std::swap(p[0].x, p[3].x), std::swap(p[0].y, p[3].y);
            std::swap(p[1].x, p[2].x), std::swap(p[1].y, p[2].y);
        }
        if (start != nullptr) {
            p[0].x = start->x, p[0].y = start->y;
        }
        return p;
    };
    U aRight{double(a.r), double(mid(a)), 0};
    U dLeft{double(d.l), double(mid(d)), 0};
    std::vector<U> out = {{0, 0, 13}, {1, 0, 15}};
    for (auto part : {wave(a, false, nullptr), wave(c, false, &aRight)}) {
        out.insert(out.end(), part.begin(), part.end());
    }
    out.push_back({double(d.r), double(mid(d)), 2});
    for (auto part : {wave(d, true, nullptr), wave(b, true, &dLeft)}) {
        out.insert(out.end(), part.begin(), part.end());
    }
    out.push_back({double(a.l), double(mid(a)), 2});
    out.push_back({aRight.x, aRight.y, 1});
    out.push_back({0, 0, 16});
    out.push_back({0, 0, 14});
    return out;
}

TEST_F(Shapes, DoubleWaveBuildsItsFourWavesAndTheWaveNone)
{
    ShapePtr defaults = Make(10319);
    ExpectUnits(*defaults,
                DoubleWaveUnits({0, 0, 500, 127}, {0, 872, 500, 999}, {500, 0, 1000, 127}, {500, 872, 1000, 999}),
                "defaults");
    EXPECT_EQ(defaults->unitLists.at(0)->units.count(), 23u);
    EXPECT_EQ(RectText(defaults->textRect), RectText(0, 158, 1000, 840));
    // p > 50 moves the lower boxes; p < 50 the upper ones.
    struct Case {
        int32_t r2;
        bool lowerMoves;
    } cases[] = {{16200, true}, {5400, false}};
    for (const Case& c : cases) {
        ShapePtr shape = Make(188);
        shape->adjust.value[1] = c.r2;
        shape->adjust.set[1] = 1;
        shape->reCreateShape(BRect(0, 0, 1000, 1000));
        double p = c.r2 / 21600.0 * 100;
        double q = p > 50 ? 100 - p : p;
        double f = 1382 / 21600.0 * 100;
        int g = int(f * 2 * 10), w = int(q * 10), s = int((100 - 2 * q) * 10), t = int((100 - q) * 10),
            m = int((100 - 2 * f) * 10);
        Box a{0, 0, w, g}, b{0, m, w, g + m}, cc{0, 0, w, g}, d{0, m, w, g + m};
        auto move = [](Box& x, int by) { x.l += by, x.r += by; };
        if (c.lowerMoves) {
            move(b, s), move(cc, w), move(d, t);
        } else {
            move(a, s), move(cc, t), move(d, w);
        }
        ExpectUnits(*shape, DoubleWaveUnits(a, b, cc, d), "r2 " + std::to_string(c.r2));
    }
    ShapePtr wave = Make(64);
    EXPECT_EQ(wave->unitLists.size(), 0u);
    EXPECT_EQ(RectText(wave->textRect), RectText(0, 316, 1000, 691));
}

TEST_F(Shapes, ReCreateShapeRebuildsOnlyWhenAnAdjustValueIsSet)
{
    ShapePtr plate = Make(15);
    CShapeInfo* before = plate->unitLists.at(0);
    plate->textRect = _TqRect{1, 2, 3, 4};
    plate->boundary = BRect(5, 6, 7, 8);
    plate->reCreateShape(BRect(0, 0, 1000, 1000));
    EXPECT_EQ(plate->unitLists.size(), 1u);
    EXPECT_EQ(plate->unitLists.at(0), before) << "nothing set: the list stays";
    EXPECT_EQ(RectText(plate->textRect), RectText(1, 2, 3, 4));
    EXPECT_EQ(RectText(plate->boundary), RectText(5, 6, 7, 8));
    for (int i = 0; i < 10; ++i) {
        ShapePtr shape = Make(15);
        shape->boundary = BRect(5, 6, 7, 8);
        shape->adjust.set[i] = 1;
        shape->reCreateShape(BRect(0, 0, 1000, 1000));
        EXPECT_EQ(shape->unitLists.size(), 1u) << i;
        EXPECT_EQ(RectText(shape->boundary), RectText(0, 0, 1000, 1000)) << "flag " << i + 1 << " counts";
    }
}

// ---- arrow information ----

TEST_F(Shapes, LineLikePresetsReportTheirArrowInformation)
{
    std::map<int, std::vector<int32_t>> arrows = {
        {19, {1, 1, 0, 0}},  {85, {1, 1, 0, 3}},  {86, {1, 1, 0, 3}},  {87, {1, 1, 0, 9}}, {88, {1, 1, 0, 9}},
        {34, {1, 1, 0, 0}},  {38, {1, 1, 0, 0}},  {180, {1, 1, 0, 1}}, {47, {1, 1, 0, 1}}, {48, {1, 1, 0, 2}},
        {49, {1, 1, 0, 3}},  {179, {1, 1, 0, 1}}, {44, {1, 1, 0, 1}},  {45, {1, 1, 0, 2}}, {46, {1, 1, 0, 3}},
        {178, {1, 1, 0, 1}}, {41, {1, 1, 0, 1}},  {42, {1, 1, 0, 2}},  {43, {1, 1, 0, 3}}, {181, {1, 1, 0, 1}},
        {50, {1, 1, 0, 1}},  {51, {1, 1, 0, 2}},  {52, {1, 1, 0, 3}},
    };
    for (const auto& entry : kClassOfType) {
        ShapePtr shape = Make(entry.first);
        int32_t* info = shape->getArrowInfo();
        auto want = arrows.find(entry.first);
        if (want == arrows.end()) {
            EXPECT_EQ(info, nullptr) << entry.first;
            EXPECT_EQ(std::vector<int32_t>(shape->arrowInfo, shape->arrowInfo + 4), std::vector<int32_t>(4, 0))
                << entry.first;
            continue;
        }
        ASSERT_NE(info, nullptr) << entry.first;
        EXPECT_EQ(std::vector<int32_t>(info, info + 4), want->second) << entry.first;
    }
    EXPECT_EQ(Make(75)->getArrowInfo(), nullptr);
    EXPECT_EQ(Make(0)->getArrowInfo(), nullptr);
}

// ---- copies ----

template <class T>
BArray<T>* NewArray(std::initializer_list<T> items)
{
    void* block = TqMalloc(sizeof(BArray<T>));
    auto* array = new (block) BArray<T>();
    for (const T& item : items) {
        array->Add(item);
    }
    return array;
}

// A limit's block of one value.
int32_t* NewLimit(int32_t value)
{
    auto* limit = static_cast<int32_t*>(TqMalloc(sizeof(int32_t)));
    *limit = value;
    return limit;
}

// A shape carrying every kind of geometry attribute.
void AddEveryAttribute(CShape& shape, bool emptyArrays)
{
    auto* bounds = static_cast<int32_t*>(TqMalloc(4 * sizeof(int32_t)));
    bounds[0] = 1, bounds[1] = 2, bounds[2] = 300, bounds[3] = 400;
    shape.geometryAtts.Add({1, bounds});
    if (emptyArrays) {
        shape.geometryAtts.Add({2, NewArray<_tagCSCalculation>({})});
        shape.geometryAtts.Add({3, NewArray<_tagShapeVertices>({})});
        shape.geometryAtts.Add({4, NewArray<_tagShapeSegment>({})});
        shape.geometryAtts.Add({7, NewArray<int32_t>({})});
    } else {
        shape.geometryAtts.Add({2, NewArray<_tagCSCalculation>({{0x2001, {1, 2, 3}}, {0x4000, {4, 5, 6}}})});
        shape.geometryAtts.Add({3, NewArray<_tagShapeVertices>({{{0, 10}, {1, 2}}, {{3, 7}, {0, 21600}}})});
        shape.geometryAtts.Add({4, NewArray<_tagShapeSegment>({{0x4000, 1}, {0x0001, 3}})});
        shape.geometryAtts.Add({7, NewArray<int32_t>({5, -6, 7})});
    }
    shape.geometryAtts.Add({5, NewLimit(21600)});
    shape.geometryAtts.Add({6, NewLimit(-3)});
    for (int16_t kind : {8, 9, 10, 11}) {
        shape.geometryAtts.Add(
            {kind, emptyArrays ? NewArray<uint8_t>({}) : NewArray<uint8_t>({static_cast<uint8_t>(kind), 0, 0xFF})});
    }
}

template <class T>
std::vector<T> Elements(const void* data)
{
    const auto* array = static_cast<const BArray<T>*>(data);
    return std::vector<T>(array->at(0), array->at(0) + array->count());
}

bool SameCalc(const std::vector<_tagCSCalculation>& a, const std::vector<_tagCSCalculation>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].flags != b[i].flags || a[i].operand[0] != b[i].operand[0] || a[i].operand[1] != b[i].operand[1] ||
            a[i].operand[2] != b[i].operand[2]) {
            return false;
        }
    }
    return true;
}

TEST_F(Shapes, CloneCopiesGeometryAttributesWordArtAndFlipsAndEitherMayGoFirst)
{
    for (bool empty : {false, true}) {
        for (bool sourceFirst : {false, true}) {
            long before = rt::HeapPoolBlocksInUse();
            CShape* source = CShape::createShape(10220, BRect(0, 0, 2000, 1000), true, false);
            source->adjust.value[0] = 5400;
            source->adjust.set[0] = 1;
            source->reCreateShape(BRect(0, 0, 2000, 1000));
            source->keepsNotchedArrow = 1;
            source->fixedPointAdjustMask = 0x5;
            source->presentationFlags = 7;
            source->textRotation = 90;
            source->groupMode2 = 1;
            AddEveryAttribute(*source, empty);
            source->wordartInfo = new CShapeWordartInfo();
            source->wordartInfo->alignment = 2;
            source->wordartInfo->size = 48;
            source->wordartInfo->bold = 1;
            source->wordartInfo->strikeOut = 1;
            source->wordartInfo->colour = 0xFF;
            source->wordartInfo->vertical = 1;
            source->wordartInfo->further[1] = 9;

            CShape* copy = source->Clone(BRect(0, 0, 2000, 1000));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(TypeOf(*copy), std::type_index(typeid(CShapeRoundRectangle)));
            EXPECT_EQ(copy->flipVertical, 1);
            EXPECT_EQ(copy->flipHorizontal, 0);
            EXPECT_EQ(copy->adjust.value[0], 5400);
            EXPECT_EQ(copy->adjust.set[0], 1);
            EXPECT_EQ(RectText(copy->textRect), RectText(source->textRect)) << "re-shaped from the copied values";
            EXPECT_EQ(copy->unitLists.size(), 1u);
            EXPECT_NE(copy->unitLists.at(0), source->unitLists.at(0));
            EXPECT_EQ(copy->keepsNotchedArrow, 1);
            EXPECT_EQ(copy->fixedPointAdjustMask, 5u);
            EXPECT_EQ(copy->presentationFlags, 7);
            EXPECT_EQ(copy->textRotation, 90);
            EXPECT_EQ(copy->groupMode2, 1);
            ASSERT_NE(copy->wordartInfo, nullptr);
            EXPECT_NE(copy->wordartInfo, source->wordartInfo);
            EXPECT_EQ(copy->wordartInfo->alignment, 2);
            EXPECT_EQ(copy->wordartInfo->size, 48);
            EXPECT_EQ(copy->wordartInfo->bold, 1);
            EXPECT_EQ(copy->wordartInfo->italic, 0);
            EXPECT_EQ(copy->wordartInfo->strikeOut, 1);
            EXPECT_EQ(copy->wordartInfo->colour, 0xFFu);
            EXPECT_EQ(copy->wordartInfo->vertical, 1);
            EXPECT_EQ(copy->wordartInfo->further[1], 9);

            ASSERT_EQ(copy->geometryAtts.count(), source->geometryAtts.count());
            for (uint32_t i = 0; i < copy->geometryAtts.count(); ++i) {
                const _tagShapeProperty& s = source->geometryAtts[i];
                const _tagShapeProperty& c = copy->geometryAtts[i];
                ASSERT_EQ(c.kind, s.kind);
                ASSERT_NE(c.data, nullptr) << "kind " << s.kind << " gets its own data";
                EXPECT_NE(c.data, s.data) << "kind " << s.kind;
                if (s.kind == 5 || s.kind == 6) {
                    EXPECT_EQ(*static_cast<int32_t*>(c.data), s.kind == 5 ? 21600 : -3);
                } else if (s.kind >= 8) {
                    EXPECT_EQ(
                        Elements<uint8_t>(c.data),
                        empty ? std::vector<uint8_t>{} : std::vector<uint8_t>({static_cast<uint8_t>(s.kind), 0, 0xFF}))
                        << "kind " << s.kind << " keeps the file's bytes";
                }
            }
            auto* bounds = static_cast<int32_t*>(copy->geometryAtts[0].data);
            EXPECT_EQ(std::vector<int32_t>(bounds, bounds + 4), std::vector<int32_t>({1, 2, 300, 400}));
            EXPECT_TRUE(SameCalc(Elements<_tagCSCalculation>(copy->geometryAtts[1].data),
                                 Elements<_tagCSCalculation>(source->geometryAtts[1].data)));
            auto vertices = Elements<_tagShapeVertices>(copy->geometryAtts[2].data);
            auto segments = Elements<_tagShapeSegment>(copy->geometryAtts[3].data);
            auto ints = Elements<int32_t>(copy->geometryAtts[4].data);
            if (empty) {
                EXPECT_TRUE(vertices.empty());
                EXPECT_TRUE(segments.empty());
                EXPECT_TRUE(ints.empty());
            } else {
                ASSERT_EQ(vertices.size(), 2u);
                EXPECT_EQ(vertices[1].x.kind, 3);
                EXPECT_EQ(vertices[1].y.value, 21600);
                ASSERT_EQ(segments.size(), 2u);
                EXPECT_EQ(segments[1].count, 3u);
                EXPECT_EQ(ints, std::vector<int32_t>({5, -6, 7}));
            }
            delete (sourceFirst ? source : copy);
            delete (sourceFirst ? copy : source);
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "nothing left behind, empty " << empty;
        }
    }
}

TEST_F(Shapes, CloneOfKeptAndNoneShapesAndOfAllFlips)
{
    ShapePtr kept = Make(100);
    kept->keepsNotchedArrow = 1;
    ShapePtr keptCopy(kept->Clone(BRect(0, 0, 10, 10)));
    EXPECT_EQ(TypeOf(*keptCopy), std::type_index(typeid(CShapeTemp)));
    EXPECT_EQ(keptCopy->shapeType, 100);
    EXPECT_EQ(keptCopy->keepsNotchedArrow, 1);
    ShapePtr none = Make(25);
    ShapePtr noneCopy(none->Clone(BRect(0, 0, 10, 10)));
    EXPECT_EQ(TypeOf(*noneCopy), std::type_index(typeid(CShapeNone)));
    ShapePtr art = Make(150, BRect(0, 0, 10, 10), false, true);
    ShapePtr artCopy(art->Clone(BRect(0, 0, 10, 10)));
    EXPECT_EQ(artCopy->shapeType, 150);
    EXPECT_EQ(artCopy->flipHorizontal, 1);
    EXPECT_EQ(artCopy->flipVertical, 0);
    EXPECT_EQ(artCopy->wordartInfo, nullptr);
}

// Every heap request of a clone refused in turn: the source stays whole and nothing leaks.
TEST_F(Shapes, CloneUnderEachRefusedRequestLeavesTheSourceAndNoBlocks)
{
    for (bool escape : {true, false}) {
        CShape* source = nullptr;
        CShape* copy = nullptr;
        base_testing::FailureSweep sweep;
        sweep.escape = escape;
        sweep.prepare = [&] {
            source = CShape::createShape(188, BRect(0, 0, 1000, 1000), false, true);
            source->adjust.set[2] = 1;
            source->reCreateShape(BRect(0, 0, 1000, 1000));
            AddEveryAttribute(*source, false);
            source->wordartInfo = new CShapeWordartInfo();
            CShadowObj* shadow = source->getShadow();
            ASSERT_NE(shadow, nullptr);
            shadow->m_nShadowType = CShadowObj::kShadowOffset;
            ASSERT_NE(source->m_Pen.setArrowType(1, 2), 0);
        };
        sweep.operation = [&] { copy = source->Clone(BRect(0, 0, 1000, 1000)); };
        sweep.check = [&] {
            EXPECT_EQ(source->geometryAtts.count(), 11u);
            EXPECT_EQ(source->unitLists.size(), 1u);
            EXPECT_NE(source->wordartInfo, nullptr);
            if (copy != nullptr) {
                // A copy that comes back is whole: a refused shadow or head copy gives null.
                EXPECT_TRUE(copy->hasShadow());
                EXPECT_NE(copy->m_Pen.m_pArrow, nullptr);
                delete copy;
                copy = nullptr;
            }
        };
        sweep.release = [&] {
            delete copy;
            copy = nullptr;
            delete source;
            source = nullptr;
        };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 3);
    }
}

// A construction that unwinds frees the shape and lets the unwinding go on.
TEST_F(Shapes, CreatingUnderEachRefusedRequestGivesNullOrUnwindsWithoutLeaks)
{
    for (int type : {1, 2, 15, 188, 10219, 137, 75, 0})
        for (bool escape : {true, false}) {
            CShape* made = nullptr;
            base_testing::FailureSweep sweep;
            sweep.escape = escape;
            sweep.prepare = [&] { made = nullptr; };
            sweep.operation = [&] { made = CShape::createShape(type, BRect(0, 0, 1000, 500), true, true); };
            sweep.check = [&] {
                if (made != nullptr) {
                    EXPECT_EQ(made->flipVertical, 1) << type;
                    delete made;
                    made = nullptr;
                }
            };
            sweep.release = [&] {
                delete made;
                made = nullptr;
            };
            EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 1) << type;
        }
}

// ---- margins and boundaries ----

TEST_F(Shapes, TextRectangleBecomesTheFramesMargins)
{
    ShapePtr none = Make(0);
    EXPECT_EQ(RectText(none->textRect), RectText(0, 0, 1000, 1000));
    EXPECT_EQ(RectText(none->getTextRect(BRect(0, 0, 3000, 2000))), RectText(0, 0, 0, 0));
    ShapePtr diamond = Make(4, BRect(0, 0, 2000, 1000));
    EXPECT_EQ(RectText(diamond->getTextRect(BRect(0, 0, 2000, 1000))), RectText(500, 250, 500, 250));
    // A boundary that is not the unit square scales and shifts the distances.
    diamond->boundary = BRect(-100, 0, 900, 500);
    BRect m = diamond->getTextRect(BRect(10, 20, 1010, 520));
    EXPECT_EQ(RectText(m), RectText(10 + 350, 20 + 250, 1010 - 850, 520 - 750));
    diamond->boundary = BRect(0, 0, 0, 0);
    BRect degenerate = diamond->getTextRect(BRect(0, 0, 100, 100));
    EXPECT_EQ(RectText(degenerate), RectText(0, 0, 100, 100)) << "an empty boundary divides by nothing";
}

TEST_F(Shapes, BoundaryOfCalloutsComesFromTheirUnits)
{
    for (int type : {41, 52, 61, 63, 99, 106, 178, 181}) {
        EXPECT_EQ(RectText(Make(type)->boundary), RectText(0, 0, 1000, 1000)) << type;
    }
    ShapePtr callout = Make(42);
    CShapeInfo* info = callout->makePolygon(3, 1, 0);
    info->units[0] = {100, 200, CShapeUnit::kMoveTo};
    info->units[1] = {-50, 300, CShapeUnit::kLineTo};
    info->units[2] = {400, 900, CShapeUnit::kLineTo};
    callout->recalcBoundary();
    EXPECT_EQ(RectText(callout->boundary), RectText(-50, 0, 1000, 1000)) << "the unit square is always inside";
    CShapeInfo* far = callout->makePolygon(6, 1, 0);
    far->units[0] = {900, 900, CShapeUnit::kEllipse};
    far->units[1] = {300, 50, CShapeUnit::kData};
    far->units[2] = {0, 1100, CShapeUnit::kArc};
    far->units[3] = {10, 10, CShapeUnit::kData};
    far->units[4] = {-4000, -4000, CShapeUnit::kData};  // angles: not points
    far->units[5] = {500, 500, CShapeUnit::kMoveTo};
    callout->recalcBoundary();
    EXPECT_EQ(RectText(callout->boundary), RectText(-50, 0, 1200, 1110));
    CShapeInfo* rounded = callout->makePolygon(6, 1, 0);
    rounded->units[0] = {-100, 50, CShapeUnit::kRoundRect};
    rounded->units[1] = {200, 1100, CShapeUnit::kData};
    rounded->units[2] = {-4000, -4000, CShapeUnit::kData};  // corner sizes: not points
    rounded->units[3] = {20, 30, CShapeUnit::kArcNoFlag};
    rounded->units[4] = {1300, 10, CShapeUnit::kData};
    rounded->units[5] = {-4000, -4000, CShapeUnit::kData};
    callout->recalcBoundary();
    EXPECT_EQ(RectText(callout->boundary), RectText(-100, 0, 1320, 1150));
    ShapePtr rect = Make(1);
    CShapeInfo* out = rect->makePolygon(1, 1, 0);
    out->units[0] = {5000, 5000, CShapeUnit::kLineTo};
    rect->recalcBoundary();
    EXPECT_EQ(RectText(rect->boundary), RectText(0, 0, 1000, 1000)) << "other types keep the unit square";
    EXPECT_EQ(RectText(rect->getBoundaryRect()), RectText(0, 0, 5000, 5000));
}

// A frame without extent has no aspect ratio: its presets take the square frame's rules
// rather than dividing nothing by nothing, and a negative side against a zero one counts by
// its length.
TEST_F(Shapes, FramesWithoutExtentTakeTheSquareRules)
{
    const struct {
        BRect frame;
        BRect twin;
    } frames[] = {
        {BRect(0, 0, 0, 0), BRect(0, 0, 1000, 1000)},
        {BRect(700, 300, 700, 300), BRect(0, 0, 1000, 1000)},
        {BRect(0, 0, -2000, 0), BRect(0, 0, 2000, 0)},
        {BRect(0, 0, 0, -2000), BRect(0, 0, 0, 2000)},
    };
    for (const auto& entry : kClassOfType) {
        for (const auto& f : frames) {
            const std::string what = "type " + std::to_string(entry.first) + " in " + RectText(f.frame);
            ShapePtr flat = Make(entry.first, f.frame);
            ShapePtr twin = Make(entry.first, f.twin);
            ASSERT_NE(flat, nullptr) << what;
            EXPECT_EQ(RectText(flat->textRect), RectText(twin->textRect)) << what;
            ASSERT_EQ(flat->unitLists.size(), twin->unitLists.size()) << what;
            for (uint32_t l = 0; l < flat->unitLists.size(); ++l) {
                const BArray<CShapeUnit>& got = flat->unitLists.at(l)->units;
                const BArray<CShapeUnit>& want = twin->unitLists.at(l)->units;
                ASSERT_EQ(got.count(), want.count()) << what;
                for (uint32_t i = 0; i < got.count(); ++i) {
                    EXPECT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y) << what << " unit " << i;
                }
            }
        }
    }
}

// ---- attribute and type helpers ----

TEST_F(Shapes, TypePredicates)
{
    std::map<int, int> arrow, art, sero;
    for (int t = -1; t <= 410; ++t) {
        arrow[t] =
            t == 19 || t == 20 || t == 32 || (t >= 41 && t <= 52) || (t >= 85 && t <= 88) || (t >= 178 && t <= 181);
        art[t] = t >= 136 && t <= 175;
        sero[t] = t == 67 || t == 68 || t == 70 || t == 97;
    }
    for (int t = -1; t <= 410; ++t) {
        ShapePtr shape = Make(t);
        if (shape->shapeType != t) {
            shape->shapeType = static_cast<int16_t>(t);  // the predicates read the type alone
        }
        EXPECT_EQ(shape->hasArrow(), arrow[t]) << t;
        EXPECT_EQ(shape->isWordArt(), art[t]) << t;
        EXPECT_EQ(shape->isTextSero(), sero[t]) << t;
    }
}

TEST_F(Shapes, SetAttrEmptiesTheFillOfLineLikePresetsOnly)
{
    for (const auto& entry : kClassOfType) {
        ShapePtr shape = Make(entry.first);
        shape->m_Brush.m_nFillType = 1;
        shape->m_Brush.m_nForeColor = 0x123456;
        shape->setAttr();
        bool lineLike = std::set<int>{19, 85, 86, 87, 88, 185, 186}.count(entry.first) != 0;
        EXPECT_EQ(shape->m_Brush.m_nForeColor, lineLike ? 0xFFFFFFFFu : 0x123456u) << entry.first;
    }
}

TEST_F(Shapes, TransparentWhenAnyListIsShadeSeven)
{
    ShapePtr shape = Make(0);
    EXPECT_EQ(shape->isTransparentShape(), 0);
    shape->makePolygon(1, 1, 3);
    EXPECT_EQ(shape->isTransparentShape(), 0);
    shape->makePolygon(1, 1, 7);
    EXPECT_EQ(shape->isTransparentShape(), 1);
    shape->reset();
    EXPECT_EQ(shape->unitLists.size(), 0u);
    EXPECT_EQ(shape->isTransparentShape(), 0);
}

TEST_F(Shapes, DisplayablePenAndBrush)
{
    struct Pen {
        uint32_t colour;
        uint8_t style, kind;
        int32_t width;
    };
    struct Case {
        Pen start;
        unsigned long colour;
        int style, width;
        Pen want;
    } cases[] = {
        {{0x00FF00, 2, 4, 30}, 0, 0, -1, {0, 0, 4, 0}},          // no line at all
        {{0x00FF00, 2, 4, 30}, 0, 0, 45, {0x00FF00, 2, 4, 45}},  // only the width
        {{0xFFFFFFFF, 0, 0, 0}, 0, 0, 0, {0, 1, 1, 1}},          // made visible
        {{0x00FF00, 2, 4, 30}, 0xFF, 3, -1, {0xFF, 3, 4, 30}},   // colour and style, width kept
        {{0xFFFFFFFF, 2, 0, 0}, 0, 5, 60, {0, 1, 1, 60}},        // kind 0 resets the style
        {{0x00FF00, 2, 4, 30}, 0xFFFFFFFF, 1, 0, {0, 1, 4, 1}},  // no colour becomes black
    };
    for (const Case& c : cases) {
        ShapePtr shape = Make(1);
        shape->m_Pen.m_nColor = c.start.colour;
        shape->m_Pen.m_nLineStyle = c.start.style;
        shape->m_Pen.m_nLineKind = c.start.kind;
        shape->m_Pen.m_nWidth = c.start.width;
        shape->makeDisplayablePen(c.colour, c.style, c.width);
        EXPECT_EQ(shape->m_Pen.m_nColor, c.want.colour) << c.colour << " " << c.style << " " << c.width;
        EXPECT_EQ(shape->m_Pen.m_nLineStyle, c.want.style) << c.colour << " " << c.style << " " << c.width;
        EXPECT_EQ(shape->m_Pen.m_nLineKind, c.want.kind) << c.colour << " " << c.style << " " << c.width;
        EXPECT_EQ(shape->m_Pen.m_nWidth, c.want.width) << c.colour << " " << c.style << " " << c.width;
    }
    ShapePtr shape = Make(1);
    shape->m_Brush.m_nFillType = 0;
    shape->makeDisplayableBrush(0x0000FF);
    EXPECT_EQ(shape->m_Brush.m_nForeColor, 0x0000FFu);
    EXPECT_EQ(shape->m_Brush.m_nFillType, 1);
    shape->makeDisplayableBrush(0xFFFFFFFF);
    EXPECT_EQ(shape->m_Brush.m_nFillType, 0);
}

TEST_F(Shapes, RuleInfoStoresOnlyTheTenAdjustProperties)
{
    ShapePtr shape = Make(0);
    shape->setRuleInfo(326, 5);
    shape->setRuleInfo(337, 6);
    for (uint8_t flag : shape->adjust.set) {
        EXPECT_EQ(flag, 0);
    }
    for (unsigned short id = 327; id <= 336; ++id) {
        shape->setRuleInfo(id, 0xFFFFFFF0u + id % 16);
        EXPECT_EQ(shape->adjust.value[id - 327], int32_t(0xFFFFFFF0u + id % 16)) << id;
        EXPECT_EQ(shape->adjust.set[id - 327], 1) << id;
    }
    EXPECT_DOUBLE_EQ(CShape::getRule(21600), 1000);
    EXPECT_DOUBLE_EQ(CShape::getRule(5400), 250);
    EXPECT_DOUBLE_EQ(CShape::getRule(-2160), -100);
}

TEST_F(Shapes, RcTextTruncatesTowardZero)
{
    ShapePtr shape = Make(0);
    shape->setRcText(1.9, -1.9, 999.99, -0.5);
    EXPECT_EQ(RectText(shape->textRect), RectText(1, -1, 999, 0));
}

TEST_F(Shapes, FreeingGeometryAttributesEmptiesTheList)
{
    long before = rt::HeapPoolBlocksInUse();
    {
        ShapePtr shape = Make(0);
        AddEveryAttribute(*shape, false);
        shape->freeGeometryAtts();
        EXPECT_EQ(shape->geometryAtts.count(), 0u);
        AddEveryAttribute(*shape, true);  // freed again by the destructor
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

// ---- geometry helpers ----

TEST_F(Shapes, VertexValuesDecodeByTheirHighWord)
{
    struct Case {
        uint32_t value;
        int kind;
        int32_t decoded;
    } cases[] = {{0x80000005, 1, 5},
                 {0x4000FFFF, 3, 0xFFFF},
                 {0xC0000001, 4, 1},
                 {0x20000002, 5, 2},
                 {0xA0000003, 6, 3},
                 {0x00001234, 0, 0x1234},
                 {0x80010005, 0, int32_t(0x80010005)},
                 {0xFFFFFFFF, 0, -1},
                 {0x60000001, 0, 0x60000001}};
    for (const Case& c : cases) {
        _tagShapeVertex v{-1, -1};
        CShape::setShapeVertiex(v, int(c.value));
        EXPECT_EQ(v.kind, c.kind) << std::hex << c.value;
        EXPECT_EQ(v.value, c.decoded) << std::hex << c.value;
    }
}

TEST_F(Shapes, ArcPointsRotationAndFlips)
{
    BPoint a, b;
    EXPECT_EQ(CShape::getArcPt(0, 0, 1000, 1000, 135, &a, 315, &b), 1);
    EXPECT_EQ(RectText(a.x, a.y, b.x, b.y), RectText(146, 146, 854, 854));
    EXPECT_EQ(CShape::getArcPt(100, 50, 200, 100, 90, &a, 0, nullptr), 1);
    EXPECT_EQ(a.x, 200);
    EXPECT_EQ(a.y, 50);
    ShapePtr shape = Make(0);
    BPoint p{110, 100};
    shape->rotatePoint(BPoint{100, 100}, p, 90);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 109) << "truncated: cos 90 is not exactly 0";
    BPoint q{130, 100};
    shape->rotatePoint(BPoint{100, 100}, q, 180);
    EXPECT_EQ(q.x, 71) << "30 x cos 180 lies just above -30 and truncates to -29";
    EXPECT_NEAR(CShape::getAngleInArcX(0, 100, 100), 0, 1e-9);
    EXPECT_NEAR(CShape::getAngleInArcX(0, 100, 50), 90, 1e-4);
    EXPECT_NEAR(CShape::getAngleInArcX(10, 100, 10), 180, 1e-4);
    EXPECT_DOUBLE_EQ(CShape::flipPoint(30, 100), 170);
    EXPECT_DOUBLE_EQ(CShape::flipPoint(-5, 0), 5);
}

void FreePoints(BArray<tagBPoint>* points)
{
    if (points != nullptr) {
        points->~BArray<tagBPoint>();
        TqFree(points);
    }
}

TEST_F(Shapes, EllipsePointsGoRoundTheEllipseInOrder)
{
    EXPECT_EQ(CShape::makeEllipse(0, 0, 0, 10), nullptr);
    EXPECT_EQ(CShape::makeEllipse(0, 0, 10, 0), nullptr);
    struct Case {
        int x, y, w, h;
    } cases[] = {{0, 0, 200, 100}, {10, 20, 41, 300}, {100, 100, -80, -60}, {0, 0, 2, 2}};
    for (const Case& c : cases) {
        BArray<tagBPoint>* points = CShape::makeEllipse(c.x, c.y, c.w, c.h);
        ASSERT_NE(points, nullptr);
        int x0 = c.w < 0 ? c.x + c.w : c.x, y0 = c.h < 0 ? c.y + c.h : c.y;
        int w = std::abs(c.w), h = std::abs(c.h);
        double cx = x0 + w / 2, cy = y0 + h / 2, a = w / 2, bb = h / 2;
        uint32_t n = points->count();
        ASSERT_GE(n, 4u);
        EXPECT_EQ((*points)[0].x, x0 + w / 2 + w / 2);
        EXPECT_EQ((*points)[0].y, y0 + h / 2) << "starts at angle 0";
        double turned = 0;
        double last = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const tagBPoint& p = (*points)[i];
            double ex = (p.x - cx) / a, ey = (p.y - cy) / bb;
            EXPECT_NEAR(ex * ex + ey * ey, 1.0, 2.5 / std::min(a, bb) + 0.05) << i;
            const tagBPoint& next = (*points)[(i + 1) % n];
            EXPECT_LE(std::abs(next.x - p.x), 1) << "neighbours touch, point " << i;
            EXPECT_LE(std::abs(next.y - p.y), 1) << "neighbours touch, point " << i;
            double angle = std::atan2(-(p.y - cy), p.x - cx);
            if (i > 0) {
                double d = std::remainder(angle - last, 2 * M_PI);
                EXPECT_GE(d, -1e-9) << "counter-clockwise on the screen, point " << i;
                turned += d;
            }
            last = angle;
        }
        EXPECT_NEAR(turned + std::remainder(std::atan2(0.0, 1.0) - last, 2 * M_PI), 2 * M_PI, 1e-6);
        FreePoints(points);
    }
}

TEST_F(Shapes, ArcPointsAreTheEllipsesFromTheStartAngle)
{
    BArray<tagBPoint>* ellipse = CShape::makeEllipse(0, 0, 400, 200);
    uint32_t n = ellipse->count();
    struct Case {
        int start, sweep;
    } cases[] = {{0, 90}, {90, 180}, {-90, 90}, {450, 45}, {0, -90}, {270, 360}, {10, 0}, {0, 720}};
    for (const Case& c : cases) {
        BArray<tagBPoint>* arc = CShape::makeArc(0, 0, 400, 200, c.start, c.sweep);
        ASSERT_NE(arc, nullptr);
        int64_t take = int64_t(n) * std::abs(c.sweep) / 360;
        ASSERT_EQ(arc->count(), uint32_t(take)) << c.start << " " << c.sweep;
        int64_t first = ((int64_t(c.start) * 16 % 5760 + 5760) % 5760) * n / 5760;
        for (int64_t i = 0; i < take; ++i) {
            int64_t j = ((c.sweep >= 0 ? first + i : first - i) % n + n) % n;
            ASSERT_EQ((*arc)[uint32_t(i)].x, (*ellipse)[uint32_t(j)].x) << c.start << " " << c.sweep << " " << i;
            ASSERT_EQ((*arc)[uint32_t(i)].y, (*ellipse)[uint32_t(j)].y) << c.start << " " << c.sweep << " " << i;
        }
        FreePoints(arc);
    }
    EXPECT_EQ(CShape::makeArc(0, 0, 0, 100, 0, 90), nullptr);
    FreePoints(ellipse);
}

TEST_F(Shapes, BezierPointsAddTruncatedTerms)
{
    tagBPoint p[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    tagBPoint r{};
    BezierComputePoint(0, p, &r);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    BezierComputePoint(1, p, &r);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 100);
    BezierComputePoint(0.5f, p, &r);
    EXPECT_EQ(r.x, 37 + 37) << "3 t (1-t)^2 x 100 and 3 t^2 (1-t) x 100, each 37.5 truncated";
    EXPECT_EQ(r.y, 37 + 12);
    tagBPoint q[4] = {{-10, 7}, {3, 3}, {3, 3}, {9, -9}};
    BezierComputePoint(0.3f, q, &r);
    double t = 0.3f, u = 1 - t;
    int want = int(u * u * u * -10) + int(3 * t * u * u * 3) + int(3 * t * t * u * 3) + int(t * t * t * 9);
    EXPECT_EQ(r.x, want);
}

TEST_F(Shapes, DrawablePointsScaleUnitsIntoTheRectangle)
{
    ShapePtr plate = Make(15);
    CShapeInfo* info = plate->unitLists.at(0);
    tagBPoint* all = info->getDrawablePoints(0.333, 0.5, BRect(10, 20, 343, 520), 0, 0);
    ASSERT_NE(all, nullptr);
    int want[5][2] = {
        {10, 20}, {int(10 + 0.333 * 750), 20}, {int(10 + 333.0), 270}, {int(10 + 0.333 * 750), 520}, {10, 520}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(all[i].x, want[i][0]) << i;
        EXPECT_EQ(all[i].y, want[i][1]) << i;
    }
    TqFree(all);
    tagBPoint* two = info->getDrawablePoints(1, 1, BRect(0, 0, 0, 0), 3, 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two[0].x, 750);
    EXPECT_EQ(two[1].y, 1000);
    TqFree(two);
    EXPECT_EQ(info->getDrawablePoints(1, 1, BRect(0, 0, 0, 0), 4, 2), nullptr) << "past the last unit";
    EXPECT_EQ(info->getDrawablePoints(1, 1, BRect(0, 0, 0, 0), -1, 1), nullptr);
    EXPECT_EQ(info->getDrawablePoints(1, 1, BRect(0, 0, 0, 0), 5, 0), nullptr);
}

}  // namespace
}  // namespace shape_tests
