// Formula geometry: guide operations and references as a table, the divisions by zero and
// non-finite values a file can ask for, cycles, vertex kinds and aspect limits, and the
// point list kept across zooms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base_fixture.h"
#include "sheetshapes/xls_shape.h"

namespace {

// BArrays come from the engine heap.
class SheetShapeGuides : public base_testing::EngineBase {};

constexpr uint16_t kRefA = 0x2000;
constexpr uint16_t kRefB = 0x4000;
constexpr uint16_t kRefC = 0x8000;

// A shape whose template holds the given guides, vertices and limits, evaluated for a box.
class Geometry {
public:
    Geometry(std::vector<_tagCSCalculation> guides, std::vector<_tagShapeVertices> vertices,
             BRect rect = BRect(0, 0, 21600, 21600))
        : rect_(rect)
    {
        guides_.resize(static_cast<uint32_t>(guides.size()));
        for (size_t i = 0; i < guides.size(); ++i) {
            *guides_.at(static_cast<uint32_t>(i)) = guides[i];
        }
        vertices_.resize(static_cast<uint32_t>(vertices.size()));
        for (size_t i = 0; i < vertices.size(); ++i) {
            *vertices_.at(static_cast<uint32_t>(i)) = vertices[i];
        }
    }
    void Limit(int32_t x) { xLimit_ = x; }

    // The template taken, not evaluated yet: its guides are there to read.
    xlsShape& Load()
    {
        BArray<_tagShapeProperty> props;
        props.resize(0);
        const auto add = [&](int16_t type, intptr_t value) {
            const uint32_t n = props.count();
            props.resize(n + 1);
            *props.at(n) = {type, value};
        };
        add(1, reinterpret_cast<intptr_t>(&rect_));
        add(2, reinterpret_cast<intptr_t>(&guides_));
        add(3, reinterpret_cast<intptr_t>(&vertices_));
        if (xLimit_ != 0) {
            add(5, reinterpret_cast<intptr_t>(&xLimit_));
        }
        shape_.SetTmplProperty(&props);
        return shape_;
    }
    xlsShape& Build(BRect box)
    {
        Load().makeUnitShape(box);
        return shape_;
    }
    xlsShape& Shape() { return shape_; }

private:
    BRect rect_;
    BArray<_tagCSCalculation> guides_;
    BArray<_tagShapeVertices> vertices_;
    int32_t xLimit_ = 0;
    xlsShape shape_{nullptr};
};

_tagCSCalculation Op(int op, uint16_t refs, int16_t a, int16_t b, int16_t c)
{
    return {static_cast<uint16_t>(op | refs), {a, b, c}};
}

struct OpCase {
    int op;
    uint16_t refs;
    int16_t a, b, c;
    double expected;
};

TEST_F(SheetShapeGuides, EveryOperationAndReference)
{
    const OpCase cases[] = {
        {0, 0, 5, 7, 2, 10},         {14, 0, 5, 7, 2, 10},
        {1, 0, 6, 4, 3, 8},          {1, 0, 6, 1, 3, 2},  // b the literal 1: no product
        {1, 0, 6, 4, 0, 24},                              // c the literal 0: no division
        {1, 0, 6, 4, 1, 24},         {2, 0, 4, 8, 0, 6},
        {3, 0, -9, 0, 0, 9},         {4, 0, 3, 8, 0, 3},
        {5, 0, 3, 8, 0, 8},          {6, 0, 1, 8, 9, 8},
        {6, 0, 0, 8, 9, 9},          {7, 0, 2, 3, 6, 7},
        {8, 0, 0, 10, 0, 90},        {9, 0, 10, 90, 0, 10},
        {10, 0, 10, 0, 0, 10},       {13, 0, 49, 0, 0, 7},
        {15, 0, 0, 10, 5, 5},        {17, 0, 4, 8, 3, 4},
        {20, 0, 0, -5, 10, 0},       {20, 0, 0, 50, 10, 10},
        {20, 0, 0, 5, 10, 5},        {23, 0, 1, 2, 1, 65537},
        {128, 0, 3, 0, 5, 4},        {129, 0, 10800, 10800, 90, 10800},
        {99, 0, 1, 2, 3, 0},         {0, kRefA, 3, 0, 0, 3.141592653589793},  // reference 3 is pi
        {0, kRefA, 11, 0, 0, 21600}, {0, kRefA, 320, 0, 0, 0},
        {0, kRefA, 500, 0, 0, 500},  // an unknown reference is its own number
    };
    for (const OpCase& c : cases) {
        Geometry g({Op(c.op, c.refs, c.a, c.b, c.c)}, {{0, 0, 0, 0}});
        xlsShape& shape = g.Build(BRect(0, 0, 1000, 1000));
        const _tagCSCalculation guide = Op(c.op, c.refs, c.a, c.b, c.c);
        EXPECT_NEAR(shape.getEqutionValue(&guide), c.expected, 1e-6) << "op " << c.op << " a " << c.a;
    }
}

TEST_F(SheetShapeGuides, DivisionsByZeroAndNonFiniteValuesGiveZero)
{
    // Guide 0 is 0 (5 + 0 - 5); the others divide by it or take roots of negative numbers.
    const std::vector<_tagCSCalculation> guides = {
        Op(0, 0, 5, 0, 5),          Op(1, kRefC, 7, 3, 0x400),  // 7 x 3 / guide 0
        Op(17, kRefC, 7, 3, 0x400),                             // (7 + 3) / guide 0
        Op(15, kRefB, 7, 0x400, 3),                             // 3 x root(1 - (7 / guide 0)^2)
        Op(13, 0, -4, 0, 0),                                    // root of -4
        Op(22, 0, 1, 90, 0),                                    // tan of 90 degrees: huge, finite
    };
    Geometry g(guides, {{6, 1, 6, 2}, {6, 3, 1, 4}});
    xlsShape& shape = g.Load();
    EXPECT_EQ(shape.getEqutionValue(1), 0);
    EXPECT_EQ(shape.getEqutionValue(2), 0);
    EXPECT_EQ(shape.getEqutionValue(3), 3);  // the quotient 7 / 0 counts 0: 3 x root(1)
    EXPECT_EQ(shape.getEqutionValue(4), 0);
    EXPECT_TRUE(std::isfinite(shape.getEqutionValue(5)));
    // The vertices made from them are plain integers.
    shape.makeUnitShape(BRect(0, 0, 1000, 1000));
    ASSERT_EQ(shape.getPointList().count(), 2U);
    EXPECT_EQ(shape.getPointList().point(0).x, 0);
    EXPECT_EQ(shape.getPointList().point(0).y, 0);
    EXPECT_EQ(shape.getPointList().point(1).x, 3);
    EXPECT_EQ(shape.getPointList().point(1).y, 0);
}

TEST_F(SheetShapeGuides, HugeAndCyclicGuidesStayBounded)
{
    const std::vector<_tagCSCalculation> guides = {
        Op(0, kRefA, 0x401, 0, 0),  // guide 1
        Op(0, kRefA, 0x400, 0, 0),  // guide 0: a cycle
        Op(1, 0, 32767, 32767, 1),  // large products
        Op(1, kRefA | kRefB, 0x402, 0x402, 1),
        Op(1, kRefA | kRefB, 0x403, 0x403, 1),
        Op(1, kRefA | kRefB, 0x404, 0x404, 1),  // beyond the int range
    };
    Geometry g(guides, {{1, 0, 1, 5}});
    xlsShape& shape = g.Load();
    EXPECT_EQ(shape.getEqutionValue(0), 0);
    EXPECT_EQ(shape.getEqutionValue(9), 0);  // out of range
    shape.makeUnitShape(BRect(0, 0, 1000, 1000));
    ASSERT_EQ(shape.getPointList().count(), 1U);
    EXPECT_EQ(shape.getPointList().point(0).x, 0);
}

TEST_F(SheetShapeGuides, VertexKindsAndAspectLimit)
{
    // The geometry 21600 wide maps into the 1000 unit box through twips: 21600 x 720 / 1270.
    Geometry g({Op(0, 0, 10800, 0, 0)}, {{0, 21600, 0, 21600}, {1, 0, 4, 0}, {5, 77, 6, 0}});
    xlsShape& shape = g.Build(BRect(0, 0, 1000, 1000));
    ASSERT_EQ(shape.getPointList().count(), 3U);
    EXPECT_NEAR(shape.getPointList().point(0).x, 1000, 1);
    EXPECT_NEAR(shape.getPointList().point(1).x, 500, 1);
    EXPECT_NEAR(shape.getPointList().point(1).y, 500, 1);
    EXPECT_EQ(shape.getPointList().point(2).x, 77);
    EXPECT_EQ(shape.getPointList().point(2).y, 10800);  // kind 6: the guide itself

    // An x limit on a box twice as wide: the geometry's full width still reaches the right.
    Geometry wide({}, {{0, 21600, 0, 21600}, {0, 10800, 0, 0}});
    wide.Limit(10800);
    xlsShape& w = wide.Build(BRect(0, 0, 2000, 1000));
    EXPECT_NEAR(w.getPointList().point(0).x, 2000, 2);
    EXPECT_NEAR(w.getPointList().point(1).x, 500, 2);
    EXPECT_NEAR(w.getPointList().point(0).y, 1000, 2);
}

TEST_F(SheetShapeGuides, VerticesAreCappedAndEvaluatedOnce)
{
    std::vector<_tagShapeVertices> many(xlsShape::kMaxOutlinePoints + 50, {0, 1, 0, 1});
    Geometry g({}, many);
    xlsShape& shape = g.Build(BRect(0, 0, 1000, 1000));
    EXPECT_EQ(shape.getPointList().count(), static_cast<uint32_t>(xlsShape::kMaxOutlinePoints));
    // A second evaluation finds no vertices: the points stay those of the first.
    shape.makeUnitShape(BRect(0, 0, 10, 10));
    EXPECT_EQ(shape.getPointList().count(), static_cast<uint32_t>(xlsShape::kMaxOutlinePoints));
}

}  // namespace
