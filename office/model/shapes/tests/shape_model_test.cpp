// The shape model: property records, the box turn, guides and their references, vertex
// words, the mapping into twips with locks and box fitting, the arc helpers and the page
// model's hooks.
#include "shapes_fixture.h"

#include <cmath>
#include <limits>

#include "ebase/tq_math.h"
#include "rt/mem_pool_seams.h"

namespace {

using namespace shapes_testing;

// A box whose width maps the 21600 grid one to one onto TqMulDiv2(g, 720, 1270) twips.
constexpr int32_t kUnitBox = 12246;

int32_t Twips(int32_t grid) { return TqMulDiv2(grid, 720, 1270); }

class ShapeModel : public ShapeTest {
protected:
    // A custom geometry property with guides, vertices and segments, applied and built.
    void Build(KDWShape& shape, const std::vector<_tagCSCalculation>& guides,
               const std::vector<std::pair<int32_t, int32_t>>& words, int8_t dml = 0)
    {
        std::vector<int32_t> flat;
        for (auto [x, y] : words) {
            flat.push_back(x);
            flat.push_back(y);
        }
        _tagCustomShapeAtts atts;
        atts.vertexWords = flat.data();
        atts.vertexCount = static_cast<int32_t>(words.size());
        atts.guides = guides.data();
        atts.guideCount = static_cast<int32_t>(guides.size());
        ASSERT_EQ(shape.setCustomAtts(&atts), 1);
        shape.fromDrawingML = static_cast<uint8_t>(dml);
        shape.makeUnitShape();
    }
    void TearDown() override
    {
        keep.clear();
        ShapeTest::TearDown();
    }
    std::vector<std::unique_ptr<KDWTmplProp>> keep;
};

TEST_F(ShapeModel, BoxTurnsAQuarterOnlyNear90And270ForBinaryShapes)
{
    struct Row {
        int16_t rotation;
        int8_t keepBox, dml;
        bool turned;
        int16_t after;
    };
    const Row rows[] = {
        {90, 0, 0, true, 90},    {44, 0, 0, false, 44},   {45, 0, 0, true, 45},     {134, 0, 0, true, 134},
        {135, 0, 0, false, 135}, {225, 0, 0, true, 225},  {314, 0, 0, true, 314},   {315, 0, 0, false, 315},
        {-30, 0, 0, false, 330}, {-90, 0, 0, true, 270},  {-400, 0, 0, false, -40}, {90, 1, 0, false, 90},
        {90, 0, 1, false, 90},   {-30, 0, 1, false, -30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotation);
        ShapePtr shape = Make(1, 1000, 2000, 4000, 2000);
        auto& rotate = Prop<KDWTmplPropRotate>(keep);
        rotate.value = static_cast<uint16_t>(row.rotation);
        shape->SetTmplProperty(&rotate, 0, 0);
        gKDWShapeHooks.finish(shape.get(), row.dml, row.keepBox);
        EXPECT_EQ(shape->rotation, row.after);
        const BRect box = shape->GetImageRect();
        if (row.turned) {
            EXPECT_EQ(box.left, 2000);
            EXPECT_EQ(box.top, 1000);
            EXPECT_EQ(shape->sizeInfo.width, 2000);
            EXPECT_EQ(shape->sizeInfo.height, 4000);
        } else {
            EXPECT_EQ(box.left, 1000);
            EXPECT_EQ(box.top, 2000);
            EXPECT_EQ(shape->sizeInfo.width, 4000);
        }
        EXPECT_EQ(shape->sizeInfo.centre.x, 3000) << "the centre is not recomputed";
    }
}

TEST_F(ShapeModel, PlainPolygonPresetsMapTheirGridOntoTheBox)
{
    struct Row {
        int16_t type;
        std::vector<int32_t> xy;
    };
    const std::vector<int32_t> rect = {0, 0, 21600, 0, 21600, 21600, 0, 21600, 0, 0};
    const Row rows[] = {
        {1, rect},
        {3, rect},
        {75, rect},
        {211, rect},
        {401, rect},
        {4, {10800, 0, 21600, 10800, 10800, 21600, 0, 10800, 10800, 0}},
        {20, {0, 0, 21600, 21600}},
        {56, {10800, 0, 0, 8260, 4230, 21600, 17370, 21600, 21600, 8260, 10800, 0}},
        {128, {0, 0, 21600, 0, 10800, 21600, 0, 0}},
        {315, {0,     7906,  2894,  2894,  7906,  0,     13694, 0,     18706, 2894,  21600, 7906,
               21600, 13694, 18706, 18706, 13694, 21600, 7906,  21600, 2894,  18706, 0,     13694}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        ShapePtr shape = Make(row.type, 300, 700, kUnitBox, kUnitBox);
        gKDWShapeHooks.finish(shape.get(), 0, 0);
        ASSERT_EQ(shape->points.count(), row.xy.size() / 2);
        EXPECT_EQ(shape->geometry.segments.count(), 0u);
        for (uint32_t i = 0; i < shape->points.count(); ++i) {
            EXPECT_EQ(shape->points.point(i).x, 300 + Twips(row.xy[2 * i])) << i;
            EXPECT_EQ(shape->points.point(i).y, 700 + Twips(row.xy[2 * i + 1])) << i;
        }
    }
    for (int16_t none : {0, 14, 100, 206, 212}) {
        ShapePtr shape = Make(none, 0, 0, kUnitBox, kUnitBox);
        gKDWShapeHooks.finish(shape.get(), 0, 0);
        EXPECT_EQ(shape->points.count(), 0u) << none << ": no built-in outline";
    }
}

// One guide: operation, parameters, which are references, and the value.
struct GuideRow {
    uint16_t op;
    int16_t p1, p2, p3;
    uint16_t refs;
    double expected;
};

_tagCSCalculation Guide(uint16_t op, int16_t p1, int16_t p2, int16_t p3, uint16_t refs = 0)
{
    return _tagCSCalculation{static_cast<uint16_t>(op | refs), {p1, p2, p3}};
}

TEST_F(ShapeModel, EveryGuideOperation)
{
    constexpr double deg = 0.017453292519943295;
    const GuideRow rows[] = {
        {0, 5, 3, 2, 0, 6},
        {14, 5, 3, 2, 0, 6},
        {1, 6, 4, 3, 0, 8},
        {1, 6, 4, 0, 0, 24},    // a constant divisor 0 multiplies only
        {1, 6, 4, 1, 0, 24},    // and 1
        {1, 6, 4, -1, 0, -24},  // -1 is 65535 unsigned: divides
        {2, 4, 6, 0, 0, 5},
        {3, -7, 0, 0, 0, 7},
        {4, 3, 5, 0, 0, 3},
        {4, 5, 3, 0, 0, 3},
        {5, 3, 5, 0, 0, 5},
        {5, 5, 3, 0, 0, 5},
        {6, 1, 7, 9, 0, 7},
        {6, 0, 7, 9, 0, 9},
        {7, 2, 3, 6, 0, 7},
        {8, 1, 1, 0, 0, 45},
        {8, 0, 1, 0, 0, 90},  // atan2(b, a): the order of the two counts
        {9, 10, 30, 0, 0, 10 * std::sin(30 * deg)},
        {10, 10, 60, 0, 0, 10 * std::cos(60 * deg)},
        {11, 10, 3, 4, 0, 6},
        {12, 10, 3, 4, 0, 8},
        {13, 16, 0, 0, 0, 4},
        {15, 3, 5, 10, 0, 8},
        {16, 1000, 1, 0, 0, 1000 * std::tan(1.0)},
        {17, 3, 5, 2, 0, 4},
        {18, 0, 1, 0, 0, std::atan2(1.0, 0.0)},
        {19, 100, 1, 0, 0, 100 * std::sin(1.0)},
        {20, 5, 3, 9, 0, 5},
        {20, 1, 10, 9, 0, 9},
        {20, 1, 4, 9, 0, 4},
        {21, 100, 1, 0, 0, 100 * std::cos(1.0)},
        {22, 100, 45, 0, 0, 100},
        {23, 1, 2, 1, 0, 65537},
        {24, 1000, 32767, 0, 0, 1000 * std::sin(32767.0 / 65536 * deg)},
        {25, 1000, 32767, 0, 0, 1000 * std::cos(32767.0 / 65536 * deg)},
        {128, 3, 0, 5, 0, 4},
        {129, 21600, 0, 90, 0, 0},
        {129, 0, 10800, 0, 0, 0},
        {130, 21600, 0, 90, 0, 0},
        {130, 0, 21600, 0, 0, 21600},
        {26, 1, 2, 3, 0, 0},
        {127, 1, 2, 3, 0, 0},
        {131, 1, 2, 3, 0, 0},
    };
    ShapePtr shape = Make(1);
    for (const GuideRow& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "op " << row.op << " (" << row.p1 << ", " << row.p2 << ", " << row.p3 << ")");
        _tagCSCalculation g = Guide(row.op, row.p1, row.p2, row.p3, row.refs);
        // The engine's own sine and cosine are within about 1e-8 of the library's.
        EXPECT_NEAR(shape->getEqutionValue(&g), row.expected, 1e-3);
    }
    // Bits 8 to 12 of the flags are not part of the operation.
    _tagCSCalculation high = Guide(static_cast<uint16_t>(0x1F00 | 2), 4, 6, 0);
    EXPECT_EQ(shape->getEqutionValue(&high), 5);
}

TEST_F(ShapeModel, ADivisorThatIsAReferenceDividesEvenByZero)
{
    ShapePtr shape = Make(1);
    const _tagCSCalculation guides[] = {Guide(0, 0, 0, 0), Guide(1, 6, 4, 0x400, 0x8000)};
    shape->geometry.guides.store(guides, sizeof(guides));
    EXPECT_TRUE(std::isinf(shape->getEqutionValue(1)));
}

TEST_F(ShapeModel, ParameterReferences)
{
    ShapePtr shape = Make(1);
    shape->scaleX = 0.25;
    shape->scaleY = 0.5;
    shape->geometry.width = 1000;
    shape->geometry.height = 2000;
    shape->xLockFactor = 2;
    shape->yLockFactor = 3;
    for (int i = 0; i < 10; ++i) {
        shape->adjust[i] = 100 + i;
    }
    const _tagCSCalculation guides[] = {Guide(0, 7, 0, 0), Guide(0, 11, 0, 0)};
    shape->geometry.guides.store(guides, sizeof(guides));
    struct Row {
        int16_t v;
        double expected;
    };
    const Row rows[] = {
        {1, 0.25},   {2, 0.5},    {3, 3.141592653589793},
        {11, 1000},  {12, 2000},  {320, 0},
        {321, 0},    {322, 2000}, {323, 6000},
        {327, 100},  {336, 109},  {0x400, 7},
        {0x401, 11}, {0x500, 7},  // guide 256 cannot be named: 0x500 is guide 0
        {0x4FF, 0},  {-1, 0},     {5, 5},
        {337, 337},  {326, 326},  {0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(shape->getEqutionConstValue(row.v, true), row.expected) << row.v;
    }
    EXPECT_EQ(shape->getEqutionConstValue(1, false), 1) << "a constant is its own value";
    EXPECT_EQ(shape->getEqutionValue(2), 0) << "a guide past the list";
}

TEST_F(ShapeModel, VertexWords)
{
    struct Row {
        uint32_t word;
        int16_t kind;
        int32_t value;
    };
    const Row rows[] = {
        {0x80000003u, 1, 3},  {0x40000010u, 3, 16},
        {0x20000010u, 5, 16}, {0xC0000003u, 4, 3},
        {0xA0000003u, 6, 3},  {0x00005460u, 0, 21600},
        {0xFFFFFFFFu, 0, -1}, {0x80010003u, 0, static_cast<int32_t>(0x80010003u)},
    };
    for (const Row& row : rows) {
        _tagShapeVertex v{-1, -1};
        KDWShape::setShapeVertiex(v, static_cast<int32_t>(row.word));
        EXPECT_EQ(v.kind, row.kind) << std::hex << row.word;
        EXPECT_EQ(v.value, row.value) << std::hex << row.word;
    }
    // Through a built shape: guide 3 is 10800; the box starts at (1000, 2000).
    ShapePtr shape = Make(0, 1000, 2000, kUnitBox, kUnitBox);
    const std::vector<_tagCSCalculation> guides = {Guide(0, 0, 0, 0), Guide(0, 0, 0, 0), Guide(0, 0, 0, 0),
                                                   Guide(0, 10800, 0, 0)};
    Build(*shape, guides,
          {{static_cast<int32_t>(0x80000003u), static_cast<int32_t>(0xC0000003u)},
           {0x20000010, 0x40000010},
           {static_cast<int32_t>(0xA0000003u), 21600}});
    ASSERT_EQ(shape->points.count(), 3u);
    EXPECT_EQ(shape->points.point(0).x, 1000 + Twips(10800)) << "guide 3 plus the origin";
    EXPECT_EQ(shape->points.point(0).y, Twips(10800)) << "guide 3 without the origin";
    EXPECT_EQ(shape->points.point(1).x, 16) << "16 twips from the page origin";
    EXPECT_EQ(shape->points.point(1).y, Twips(16)) << "a length, scaled";
    EXPECT_EQ(shape->points.point(2).x, 10800) << "the guide unscaled";
    EXPECT_EQ(shape->points.point(2).y, 2000 + kUnitBox);
    EXPECT_EQ(shape->geometry.vertices.count(), 0u) << "vertices are consumed";
    EXPECT_EQ(shape->geometry.guides.count(), 0u) << "guides are consumed";
}

TEST_F(ShapeModel, FlagBitZeroSwapsTheWordsOfEachPair)
{
    ShapePtr shape = Make(0, 0, 0, kUnitBox, kUnitBox);
    const int32_t words[] = {0x20000001, 0x20000002};
    _tagCustomShapeAtts atts;
    atts.vertexWords = words;
    atts.vertexCount = 1;
    atts.flags = kShapeSwapVertexWords;
    shape->setCustomAtts(&atts);
    shape->makeUnitShape();
    ASSERT_EQ(shape->points.count(), 1u);
    EXPECT_EQ(shape->points.point(0).x, 2);
    EXPECT_EQ(shape->points.point(0).y, 1);
}

TEST_F(ShapeModel, XLockScalesByTheHeightAndPutsTheGridWidthOnTheRightEdge)
{
    ShapePtr shape = Make(0, 100, 0, 2 * kUnitBox, kUnitBox);
    auto& geometry = Prop<KDWGeometryAtts>(keep);
    int32_t lock = 1;
    geometry.xLock = &lock;
    BArray<_tagShapeVertices> vertices;
    vertices.resize(3);
    vertices[0] = {0, 10800, 0, 0};
    vertices[1] = {0, 21600, 0, 21600};
    vertices[2] = {3, 10800, 0, 0};
    geometry.vertices = &vertices;
    geometry.owns = 0;
    shape->SetTmplProperty(&geometry, 0, 0);
    geometry.xLock = nullptr;
    geometry.vertices = nullptr;
    shape->makeUnitShape();
    EXPECT_DOUBLE_EQ(shape->xLockFactor, 2.0);
    ASSERT_EQ(shape->points.count(), 3u);
    EXPECT_NEAR(shape->points.point(0).x, 100 + kUnitBox / 2, 1) << "scaled by the height";
    EXPECT_NEAR(shape->points.point(1).x, 100 + 2 * kUnitBox, 1) << "the right edge";
    EXPECT_NEAR(shape->points.point(1).y, kUnitBox, 1);
    EXPECT_NEAR(shape->points.point(2).x, kUnitBox / 2, 1);
}

TEST_F(ShapeModel, FitFlagSizesTheBoxToTheGeometry)
{
    ShapePtr shape = Make(0, 0, 0, 2000, 1000);
    const int32_t words[] = {0, 0};
    _tagCustomShapeAtts atts;
    atts.vertexWords = words;
    atts.vertexCount = 1;
    atts.flags = kShapeFitBoxToGeometry;
    shape->setCustomAtts(&atts);
    shape->makeUnitShape();
    EXPECT_NEAR(shape->sizeInfo.width, 2000, 2);
    EXPECT_NEAR(shape->sizeInfo.height, 1000, 2);
    EXPECT_EQ(shape->customFlags, kShapeFitBoxToGeometry);
}

TEST_F(ShapeModel, GuidesInACycleEndAtTheGuideMetAgain)
{
    ShapePtr shape = Make(0, 0, 0, kUnitBox, kUnitBox);
    // guide 0 = guide 1 + 5, guide 1 = guide 0 + 7, guide 2 = guide 2 + 1.
    const std::vector<_tagCSCalculation> guides = {Guide(0, 0x401, 5, 0, 0x2000), Guide(0, 0x400, 7, 0, 0x2000),
                                                   Guide(0, 0x402, 1, 0, 0x2000)};
    Build(*shape, guides,
          {{static_cast<int32_t>(0xA0000000u), static_cast<int32_t>(0xA0000001u)},
           {static_cast<int32_t>(0xA0000002u), 0}});
    ASSERT_EQ(shape->points.count(), 2u);
    EXPECT_EQ(shape->points.point(0).x, 12) << "guide 1 meets guide 0 again: 0 + 7, then + 5";
    EXPECT_EQ(shape->points.point(0).y, 7);
    EXPECT_EQ(shape->points.point(1).x, 1);
    EXPECT_EQ(shape->guideCache, nullptr) << "the cache lives only during the conversion";
    // Outside a conversion there is no cache; the cycle still ends.
    shape->geometry.guides.store(guides.data(), static_cast<uint32_t>(guides.size() * sizeof(guides[0])));
    EXPECT_TRUE(std::isfinite(shape->getEqutionValue(0)));
    EXPECT_TRUE(std::isfinite(shape->getEqutionValue(2)));
    EXPECT_EQ(shape->guideCache, nullptr);
    // Forty guides of three references each to the next ones, round: each is computed
    // once, not three to the fortieth times.
    std::vector<_tagCSCalculation> web;
    for (int i = 0; i < 40; ++i) {
        web.push_back(Guide(0, static_cast<int16_t>(0x400 | ((i + 1) % 40)),
                            static_cast<int16_t>(0x400 | ((i + 2) % 40)), static_cast<int16_t>(0x400 | ((i + 3) % 40)),
                            0xE000));
    }
    shape->geometry.guides.store(web.data(), static_cast<uint32_t>(web.size() * sizeof(web[0])));
    EXPECT_TRUE(std::isfinite(shape->getEqutionValue(0)));
    Build(*shape, web, {{static_cast<int32_t>(0xA0000000u), static_cast<int32_t>(0xA0000027u)}});
    EXPECT_EQ(shape->points.count(), 1u);
}

TEST_F(ShapeModel, InfinitiesSaturateAndNotANumberCountsZero)
{
    ShapePtr shape = Make(0, 1000, 1000, kUnitBox, kUnitBox);
    // guide 0 = 0, guide 1 = 30000 x 30000 / guide 0 (+inf), guide 2 = -inf, guide 3 = sqrt(-1).
    const std::vector<_tagCSCalculation> guides = {Guide(0, 0, 0, 0), Guide(1, 30000, 30000, 0x400, 0x8000),
                                                   Guide(1, -30000, 30000, 0x400, 0x8000), Guide(13, -1, 0, 0)};
    Build(*shape, guides,
          {{static_cast<int32_t>(0x80000001u), static_cast<int32_t>(0x80000002u)},
           {static_cast<int32_t>(0xA0000001u), static_cast<int32_t>(0xA0000003u)},
           {static_cast<int32_t>(0xC0000003u), static_cast<int32_t>(0x80000003u)}});
    ASSERT_EQ(shape->points.count(), 3u);
    EXPECT_EQ(shape->points.point(0).x, TqMulDiv2(INT32_MAX, 720, 1270) + 1000);
    EXPECT_EQ(shape->points.point(0).y, TqMulDiv2(INT32_MIN, 720, 1270) + 1000);
    EXPECT_EQ(shape->points.point(1).x, INT32_MAX);
    EXPECT_EQ(shape->points.point(1).y, 0);
    EXPECT_EQ(shape->points.point(2).x, 0);
    EXPECT_EQ(shape->points.point(2).y, 1000);
}

TEST_F(ShapeModel, RebuildingRunsTheBuilderAgainButKeepsPropertyPoints)
{
    ShapePtr shape = Make(4, 0, 0, kUnitBox, kUnitBox);
    shape->makeUnitShape();
    shape->setBox(0, 0, 2 * kUnitBox, kUnitBox);
    shape->makeUnitShape();
    EXPECT_NEAR(shape->points.point(1).x, 2 * kUnitBox, 1) << "the preset follows the new box";

    ShapePtr line = Make(0, 0, 0, kUnitBox, kUnitBox);
    auto& points = Prop<KDWTmplLinePoints>(keep);
    points.PointsReSize(2);
    points.SetPoint(tagBPoint{500, 600}, 0);
    points.SetPoint(tagBPoint{900, 1000}, 1);
    line->SetTmplProperty(&points, 100, 200);
    line->makeUnitShape();
    ASSERT_EQ(line->points.count(), 2u);
    EXPECT_EQ(line->points.point(0).x, 400) << "line points less dx, unscaled";
    EXPECT_EQ(line->points.point(1).y, 800);
    line->makeUnitShape();
    EXPECT_EQ(line->points.count(), 2u) << "the previous points stay";
}

TEST_F(ShapeModel, PropertyRecordsFillTheirFields)
{
    ShapePtr shape = Make(1);
    auto& flip = Prop<KDWTmplPropFlip>(keep);
    flip.value = 2;
    auto& fill = Prop<KDWTmplPropFillType>(keep);
    fill.value = 3;
    auto& colour = Prop<KDWTmplPropFillColor>(keep);
    colour.value = 0x123456;
    auto& back = Prop<KDWTmplPropBackColor>(keep);
    back.value = 0x654321;
    auto& gradient = Prop<KDWTmplPropGradientType>(keep);
    gradient.gradientType = 2;
    gradient.gradientVariant = 3;
    auto& shadow = Prop<KDWTmplPropShadow>(keep);
    shadow.on = 1;
    shadow.values[0] = 0x00FF00;
    shadow.values[2] = 30;
    shadow.values[3] = 45;
    shadow.opacity = 128;
    auto& adjust = Prop<KDWTmplPropAdjust>(keep);
    adjust.index = 9;
    adjust.value = 777;
    auto& badAdjust = Prop<KDWTmplPropAdjust>(keep);
    badAdjust.index = 10;
    badAdjust.value = 5;
    auto& pattern = Prop<KDWTmplPropPattern>(keep);
    pattern.value = 12;
    auto& trans = Prop<KDWTmplPropSemiTrans>(keep);
    trans.value = 99;
    auto& dash = Prop<KDWTmplPropDashStyle>(keep);
    dash.value = 3;
    auto& style = Prop<KDWTmplPropLineStyle>(keep);
    style.value = 2;
    auto& lineColour = Prop<KDWTmplPropLineFColor>(keep);
    lineColour.value = 0xABCDEF;
    auto& width = Prop<KDWTmplPropLineWidth>(keep);
    width.value = 45;
    keep.push_back(std::make_unique<KDWTmplPropArrow>(char{1}));
    auto& endArrow = static_cast<KDWTmplPropArrow&>(*keep.back());
    endArrow.arrowKind = 1;
    endArrow.arrowSize = 5;
    auto& picture = Prop<KDWTmplPropImageInfo>(keep);
    picture.isFill = 0;
    picture.imageId = 4;
    picture.transparentColor = 0x1234;
    for (KDWTmplProp* p :
         {static_cast<KDWTmplProp*>(&flip), static_cast<KDWTmplProp*>(&fill), static_cast<KDWTmplProp*>(&colour),
          static_cast<KDWTmplProp*>(&back), static_cast<KDWTmplProp*>(&gradient), static_cast<KDWTmplProp*>(&shadow),
          static_cast<KDWTmplProp*>(&adjust), static_cast<KDWTmplProp*>(&badAdjust),
          static_cast<KDWTmplProp*>(&pattern), static_cast<KDWTmplProp*>(&trans), static_cast<KDWTmplProp*>(&dash),
          static_cast<KDWTmplProp*>(&style), static_cast<KDWTmplProp*>(&lineColour), static_cast<KDWTmplProp*>(&width),
          static_cast<KDWTmplProp*>(&endArrow), static_cast<KDWTmplProp*>(&picture)}) {
        shape->SetTmplProperty(p, 0, 0);
    }
    EXPECT_EQ(shape->flipH, 1);
    EXPECT_EQ(shape->flipV, 0);
    EXPECT_EQ(shape->getFigureFlipType(), 1);
    EXPECT_EQ(shape->fillType, 3);
    EXPECT_EQ(shape->fillColour, 0x123456u);
    EXPECT_EQ(shape->fillBackColour, 0x654321u);
    EXPECT_EQ(shape->gradientType, 2);
    EXPECT_EQ(shape->gradientVariant, 3);
    EXPECT_TRUE(shape->CanApplyShadow());
    EXPECT_EQ(shape->shadow.color, 0x00FF00u);
    EXPECT_EQ(shape->shadow.offsetX, 30);
    EXPECT_EQ(shape->shadow.offsetY, 45);
    EXPECT_EQ(shape->shadow.opacity, 128);
    EXPECT_EQ(shape->adjust[9], 777);
    EXPECT_EQ(shape->adjustGiven[9], 1);
    EXPECT_EQ(shape->fillPattern, 12);
    EXPECT_EQ(shape->transparency, 99);
    EXPECT_EQ(shape->penStyle, 3);
    EXPECT_EQ(shape->lineStyle, 2);
    EXPECT_EQ(shape->lineColour, 0xABCDEFu);
    EXPECT_EQ(shape->lineWidth, 45);
    EXPECT_EQ(shape->tailArrow[0], 1);
    EXPECT_EQ(shape->tailArrow[1], 5);
    EXPECT_EQ(shape->headArrow[0], 0);
    EXPECT_EQ(shape->ownPicture.imageId, 4);
    EXPECT_EQ(shape->ownPicture.transparentColor, 0x1234);
    EXPECT_EQ(shape->fillPicture.imageId, -1);

    struct BulletRow {
        int8_t kind;
        bool filled, lined;
    };
    for (const BulletRow& row :
         {BulletRow{1, true, false}, BulletRow{2, false, true}, BulletRow{6, false, true}, BulletRow{7, true, true}}) {
        ShapePtr bulletShape = Make(210);
        auto& bullet = Prop<KDWTmplPropBullet>(keep);
        bullet.bulletKind = row.kind;
        bullet.color = 0x0000FF;
        bullet.bulletValue = 0x2022;
        bulletShape->SetTmplProperty(&bullet, 0, 0);
        EXPECT_EQ(bulletShape->bulletKind, row.kind);
        EXPECT_EQ(bulletShape->bulletValue, 0x2022);
        EXPECT_EQ(bulletShape->fillType, row.filled ? 1 : 0) << int{row.kind};
        EXPECT_EQ(bulletShape->penStyle, row.lined ? 1 : 0) << int{row.kind};
    }
}

TEST_F(ShapeModel, CalloutDefaultsFillWhatTheTemplateLeftAndConvertDrawingML)
{
    ShapePtr binary = Make(41);
    binary->adjust[1] = 5;
    binary->adjustGiven[1] = 1;
    binary->setCalloutAdjustment_Default12(1);
    EXPECT_EQ(binary->adjust[0], -8280);
    EXPECT_EQ(binary->adjust[1], 5);
    EXPECT_EQ(binary->adjust[3], 4050);
    ShapePtr plain = Make(41);
    plain->setCalloutAdjustment_Default12(0);
    EXPECT_EQ(plain->adjust[0], -1800);
    ShapePtr dml = Make(41);
    dml->fromDrawingML = 1;
    dml->adjust[0] = 50000;
    dml->adjustGiven[0] = 1;
    dml->setCalloutAdjustment_Default4();
    EXPECT_EQ(dml->adjust[0], 10800) << "given values are converted too";
    EXPECT_EQ(dml->adjust[6], static_cast<int32_t>(112963.0 * 21600 / 100000));
    EXPECT_EQ(dml->adjust[7], static_cast<int32_t>(-8333.0 * 21600 / 100000));
    ShapePtr three = Make(43);
    three->setCalloutAdjustment_Default3();
    EXPECT_EQ(three->adjust[0], -10080);
    EXPECT_EQ(three->adjust[5], 4050);
}

TEST_F(ShapeModel, ArcAngles)
{
    struct Row {
        double x, y, degrees;
    };
    const Row rows[] = {{1, 0, 360}, {0, -1, 90},   {-1, 0, 180}, {0, 1, 270},
                        {1, -1, 45}, {-1, -1, 135}, {-1, 1, 225}, {1, 1, 315}};
    for (const Row& row : rows) {
        EXPECT_NEAR(getArcPointToDegree({10, 20}, {10 + row.x, 20 + row.y}), row.degrees, 1e-6)
            << row.x << "," << row.y;
    }
    double x = 0;
    double y = 0;
    getArcAngleToPoint(100, 50, 40, 20, 90, x, y);
    EXPECT_NEAR(x, 100, 1e-6);
    EXPECT_NEAR(y, 70, 1e-6) << "angles turn clockwise on the page";
    float start = 30;
    float end = 60;
    getAngleToArcAngle(0, 0, 200, 100, 0, 100, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    start = 30;
    end = 60;
    getAngleToArcAngle(0, 0, 100, 100, 100, 100, start, end);
    EXPECT_EQ(start, 30) << "a circle keeps its angles";
    start = 90;
    end = 180;
    getAngleToArcAngle(0, 0, 200, 100, 200, 100, start, end);
    EXPECT_EQ(start, 90);
    EXPECT_EQ(end, 180);
}

TEST_F(ShapeModel, WhichTypesHaveBuiltInGeometry)
{
    for (int16_t yes : {1, 99, 101, 135, 176, 202, 210, 211, 300, 327, 331, 337, 401}) {
        EXPECT_TRUE(isCustomAutoShape(yes)) << yes;
    }
    for (int16_t no : {0, 100, 136, 175, 203, 209, 212, 299, 328, 330, 338, 400, 402, -1}) {
        EXPECT_FALSE(isCustomAutoShape(no)) << no;
    }
}

TEST_F(ShapeModel, RotatePointTurnsClockwiseOnThePage)
{
    BPoint p(110, 100);
    KDWShape::rotatePoint(BPoint(100, 100), p, 90);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 110);
    BPointArray many;
    many.addPoint(110, 100);
    many.addPoint(100, 90);
    KDWShape::rotatePoints(BPoint(100, 100), many, 180);
    EXPECT_NEAR(many.point(0).x, 90, 1);
    EXPECT_NEAR(many.point(1).y, 110, 1);
}

TEST_F(ShapeModel, TemplatesBuildTheirShapesThroughTheHooks)
{
    KDWTemplate diamond;
    diamond.shapeType = 4;
    diamond.x = 100;
    diamond.y = 200;
    diamond.width = kUnitBox;
    diamond.height = kUnitBox;
    diamond.AddTmplProp(2);
    static_cast<KDWTmplPropFillType*>(diamond.props[0])->value = 1;
    KDWShape* shape = diamond.CreateKDWShape(0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->fillType, 1);
    ASSERT_EQ(shape->points.count(), 5u);
    EXPECT_EQ(shape->points.point(0).x, 100 + Twips(10800));
    EXPECT_EQ(shape->points.point(1).y, 200 + Twips(10800));

    KDWTemplate wordArt;
    wordArt.shapeType = 140;
    wordArt.width = 1000;
    wordArt.height = 500;
    KDWShape* art = wordArt.CreateKDWShape(0);
    ASSERT_NE(art, nullptr);
    EXPECT_NE(dynamic_cast<KDWShapeWordArt*>(art), nullptr);
    EXPECT_EQ(art->wordart.shapeType, 4) << "the WordArt style is the type less 136";
    EXPECT_EQ(art->points.count(), 0u) << "WordArt runs no builder";
}

// A template's own custom geometry, large enough that every array copy is a large request:
// each refused in turn ends the build, and the template frees what it had.
TEST_F(ShapeModel, EveryRefusedRequestOfATemplatesGeometryEndsTheBuild)
{
    constexpr uint32_t kVertices = 1400;
    constexpr uint32_t kGuides = 1300;
    BArray<_tagShapeVertices> vertices;
    BArray<_tagCSCalculation> guides;
    BArray<_tagShapeSegment> segments;
    BArray<int> shading;
    ASSERT_NE(vertices.resize(kVertices), 0);
    ASSERT_NE(guides.resize(kGuides), 0);
    ASSERT_NE(segments.resize(3), 0);
    ASSERT_NE(shading.resize(2600), 0);
    for (uint32_t i = 0; i < kVertices; ++i) {
        vertices[i] = {1, static_cast<int32_t>(i % 256), 0, static_cast<int32_t>(i * 15)};
    }
    for (uint32_t i = 0; i < kGuides; ++i) {
        guides[i] = Guide(0, static_cast<int16_t>(i * 10 % 20000), 100, 0);
    }
    segments[0] = {4, 1, 0};
    segments[1] = {1, static_cast<uint16_t>(kVertices - 1), 0};
    segments[2] = {17, 0, 0};
    std::unique_ptr<KDWTemplate> tmpl;
    base_testing::FailureSweep sweep;
    sweep.escape = true;
    sweep.prepare = [&] {
        tmpl = std::make_unique<KDWTemplate>();
        tmpl->shapeType = 0;
        tmpl->width = kUnitBox;
        tmpl->height = kUnitBox;
        tmpl->AddTmplProp(23);
        auto* geometry = static_cast<KDWGeometryAtts*>(tmpl->props[0]);
        geometry->owns = 0;
        geometry->vertices = &vertices;
        geometry->guides = &guides;
        geometry->segments = &segments;
        geometry->shading = &shading;
    };
    sweep.operation = [&] { tmpl->CreateKDWShape(0); };
    sweep.check = [&] {
        if (tmpl->shape != nullptr) {
            EXPECT_EQ(tmpl->shape->guideCache, nullptr);
        }
    };
    sweep.release = [&] { tmpl.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    // The whole build maps every vertex.
    sweep.prepare();
    KDWShape* shape = tmpl->CreateKDWShape(0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->points.count(), kVertices);
    EXPECT_EQ(shape->geometry.shading.count(), 2600u);
    sweep.release();
}

// Small geometries take small blocks, whose refusal ends the operation inside the pool;
// large ones (a guide cache or point list of 10,240 bytes or more) get null back, and the
// engine must end the operation itself rather than build an outline without them.
TEST_F(ShapeModel, EveryRefusedRequestOfMakeUnitShapeUnwindsWithoutLeaks)
{
    struct Row {
        int vertices;
        int guides;
    };
    for (const Row row : {Row{40, 8}, Row{1300, 1200}}) {
        SCOPED_TRACE(row.vertices);
        ShapePtr shape;
        std::vector<int32_t> words;
        for (int i = 0; i < row.vertices; ++i) {
            words.push_back(static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(i % row.guides % 256)));
            words.push_back(i * 500);
        }
        std::vector<_tagCSCalculation> guides;
        for (int i = 0; i < row.guides; ++i) {
            guides.push_back(
                Guide(0, static_cast<int16_t>(327 + i % 10), static_cast<int16_t>(i * 100 % 20000), 0, 0x2000));
        }
        const _tagShapeSegment segments[] = {{4, 1, 0}, {1, static_cast<uint16_t>(row.vertices - 1), 0}, {17, 0, 0}};
        base_testing::FailureSweep sweep;
        sweep.escape = true;
        sweep.prepare = [&] {
            shape = Make(0, 0, 0, kUnitBox, kUnitBox);
            _tagCustomShapeAtts atts;
            atts.vertexWords = words.data();
            atts.vertexCount = row.vertices;
            atts.guides = guides.data();
            atts.guideCount = row.guides;
            atts.segments = segments;
            atts.segmentCount = 3;
            shape->setCustomAtts(&atts);
        };
        sweep.operation = [&] { shape->makeUnitShape(); };
        sweep.check = [&] { EXPECT_EQ(shape->guideCache, nullptr); };
        sweep.release = [&] { shape.reset(); };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

}  // namespace
