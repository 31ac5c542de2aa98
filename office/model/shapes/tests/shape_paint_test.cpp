// Painting shapes into the drawing context: plain polygons, segment lists with their
// sub-paths, faces and arrows, brushes of every fill type, the shadow pass, and the
// context's settings put back however a draw ends.
#include "shapes_fixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <sstream>

#include "graphics/tq_brush.h"
#include "graphics/tq_kdw_pen.h"
#include "model/kdw_stream.h"
#include "model/kdw_template.h"
#include "rt/engine_context.h"

namespace {

using namespace shapes_testing;

constexpr uint32_t kBlack = 0x000000;

class ShapePaint : public ShapeTest {
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        Bind(64, 48);
    }
    // A shape whose box is (x, y, w, h) pixels.
    static ShapePtr Box(int16_t type, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return Make(type, Px(x), Px(y), Px(w), Px(h));
    }
    // Custom geometry in device pixels (unscaled twips words), then built.
    static void Custom(KDWShape& shape, const std::vector<std::pair<int32_t, int32_t>>& pixels,
                       const std::vector<_tagShapeSegment>& segments, const std::vector<int32_t>& shading = {},
                       uint32_t flags = 0)
    {
        std::vector<int32_t> words;
        for (auto [x, y] : pixels) {
            words.push_back(0x20000000 | Px(x));
            words.push_back(0x20000000 | Px(y));
        }
        _tagCustomShapeAtts atts;
        atts.vertexWords = words.data();
        atts.vertexCount = static_cast<int32_t>(pixels.size());
        atts.segments = segments.data();
        atts.segmentCount = static_cast<int32_t>(segments.size());
        atts.shading = shading.data();
        atts.shadingCount = static_cast<int32_t>(shading.size());
        atts.flags = flags;
        shape.setCustomAtts(&atts);
        shape.makeUnitShape();
    }
    static void Fill(KDWShape& shape, uint32_t colour)
    {
        shape.fillType = 1;
        shape.fillColour = colour;
    }
    static void Line(KDWShape& shape, uint32_t colour, uint16_t widthTwips = 15)
    {
        shape.penStyle = 1;
        shape.lineStyle = 1;
        shape.lineColour = colour;
        shape.lineWidth = widthTwips;
    }
    int Fills() const
    {
        return static_cast<int>(
            std::count_if(dc.paths.begin(), dc.paths.end(), [](const PathDraw& d) { return d.fill; }));
    }
    int Strokes() const { return static_cast<int>(dc.paths.size()) - Fills(); }
    bool Drew(const std::string& figure) const
    {
        return std::find(dc.figures.begin(), dc.figures.end(), figure) != dc.figures.end();
    }
};

TEST_F(ShapePaint, PlainTypesDrawAsTheirFigure)
{
    struct Row {
        int16_t type;
        std::string figure;
    };
    for (const Row& row :
         {Row{1, "rectangle"}, Row{3, "ellipse"}, Row{20, "line"}, Row{4, "polygon 5"}, Row{6, "polygon 4"}}) {
        SCOPED_TRACE(row.type);
        Bind(64, 48);
        dc.figures.clear();
        ShapePtr shape = Box(row.type, 8, 8, 40, 30);
        Fill(*shape, kRed);
        Line(*shape, kBlack);
        shape->makeUnitShape();
        Draw(*shape);
        EXPECT_TRUE(Drew(row.figure));
        if (row.type == 1) {
            EXPECT_EQ(Pixel(28, 22), To565(kRed)) << "inside";
            EXPECT_EQ(Pixel(4, 4), 0xFFFF) << "outside";
        }
        if (row.type == 3) {
            EXPECT_EQ(Pixel(28, 23), To565(kRed)) << "centre";
            EXPECT_EQ(Pixel(9, 9), 0xFFFF) << "the box's corner lies outside the ellipse";
        }
    }
}

TEST_F(ShapePaint, RotatedShapesTurnInTheContextAfterTheBoxTurn)
{
    struct Row {
        int16_t rotation;
        int32_t inkWidth, inkHeight;
    };
    // A 40 x 20 box: at 30 degrees the context turns its outline (45 x 37 across); at 90 the
    // box is first turned a quarter (20 x 40 about its centre) and the context's quarter
    // turn of that covers 40 x 20 again.
    for (const Row& row : {Row{0, 40, 20}, Row{90, 40, 20}, Row{30, 45, 37}}) {
        SCOPED_TRACE(row.rotation);
        Bind(64, 64);
        ShapePtr shape = Box(1, 12, 22, 40, 20);
        Fill(*shape, kRed);
        shape->rotation = row.rotation;
        shape->makeUnitShape();
        Draw(*shape);
        int32_t l = 64, t = 64, r = -1, b = -1;
        for (int32_t y = 0; y < 64; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                if (Pixel(x, y) != 0xFFFF) {
                    l = std::min(l, x);
                    t = std::min(t, y);
                    r = std::max(r, x);
                    b = std::max(b, y);
                }
            }
        }
        EXPECT_NEAR(r - l + 1, row.inkWidth, 2);
        EXPECT_NEAR(b - t + 1, row.inkHeight, 2);
        EXPECT_EQ(dc.rotationAngle, 0) << "put back";
    }
}

TEST_F(ShapePaint, AnOpenSubPathIsFilledAndStrokedOnceAtTheEnd)
{
    ShapePtr shape = Box(0, 0, 0, 64, 48);
    Fill(*shape, kRed);
    Line(*shape, kBlack);
    Custom(*shape, {{4, 4}, {40, 4}, {40, 40}, {4, 40}}, {{4, 1, 0}, {1, 3, 0}, {16, 0, 0}});
    Draw(*shape);
    EXPECT_EQ(Fills(), 1);
    EXPECT_EQ(Strokes(), 1);
    EXPECT_EQ(Pixel(20, 20), To565(kRed));

    // Two ended sub-paths: each filled and stroked; the second's flags 18 and 19 skip both.
    dc.paths.clear();
    ShapePtr two = Box(0, 0, 0, 64, 48);
    Fill(*two, kRed);
    Line(*two, kBlack);
    Custom(*two, {{2, 2}, {20, 2}, {20, 20}, {30, 30}, {50, 30}, {50, 44}},
           {{4, 1, 0}, {1, 2, 0}, {16, 0, 0}, {17, 0, 0}, {4, 1, 0}, {1, 2, 0}, {18, 0, 0}, {19, 0, 0}, {17, 0, 0}});
    Draw(*two);
    EXPECT_EQ(Fills(), 1);
    EXPECT_EQ(Strokes(), 1);
    EXPECT_EQ(Pixel(45, 38), 0xFFFF) << "the second sub-path is neither filled nor stroked";
}

TEST_F(ShapePaint, TheShadingListColoursSubPathsFromTheSecondUnlessFlagged)
{
    const std::vector<_tagShapeSegment> segments = {{4, 1, 0}, {1, 2, 0}, {16, 0, 0}, {17, 0, 0},
                                                    {4, 1, 0}, {1, 2, 0}, {16, 0, 0}, {17, 0, 0},
                                                    {4, 1, 0}, {1, 2, 0}, {16, 0, 0}, {17, 0, 0}};
    const std::vector<std::pair<int32_t, int32_t>> points = {{2, 2},   {20, 2}, {20, 20}, {22, 2}, {40, 2},
                                                             {40, 20}, {42, 2}, {60, 2},  {60, 20}};
    const uint32_t base = 0x3060C0;
    struct Row {
        uint32_t flags;
        std::vector<uint32_t> colours;
    };
    const Row rows[] = {
        {0, {base, light_TqBrush(base, 107), dark_TqBrush(base, 125)}},
        {kShapeShadingFromFirst, {light_TqBrush(base, 107), dark_TqBrush(base, 125), base}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        dc.paths.clear();
        ShapePtr shape = Box(0, 0, 0, 64, 48);
        Fill(*shape, base);
        Custom(*shape, points, segments, {1, 3}, row.flags);
        Draw(*shape);
        std::vector<uint32_t> used;
        for (const PathDraw& d : dc.paths) {
            if (d.fill) {
                used.push_back(d.brushColour);
            }
        }
        EXPECT_EQ(used, row.colours);
    }
    // Modes 0 and 6 keep the shape's brush; unknown modes keep the face brush as it was.
    dc.paths.clear();
    ShapePtr shape = Box(0, 0, 0, 64, 48);
    Fill(*shape, base);
    Custom(*shape, points, segments, {0, 6, 2}, kShapeShadingFromFirst);
    Draw(*shape);
    ASSERT_EQ(Fills(), 3);
    EXPECT_EQ(dc.paths[0].brushColour, base);
    EXPECT_EQ(dc.paths[1].brushColour, base);
    EXPECT_EQ(dc.paths[2].brushColour, light_TqBrush(base, 113));
}

TEST_F(ShapePaint, ArrowsGoToTheSubPathsThatCarryThem)
{
    ShapePtr shape = Box(0, 0, 0, 64, 48);
    Line(*shape, kBlack);
    shape->headArrow[0] = 1;
    shape->headArrow[1] = 5;
    shape->tailArrow[0] = 2;
    shape->tailArrow[1] = 5;
    shape->headArrowPath = 1;
    shape->tailArrowPath = 0;
    Custom(*shape, {{4, 4}, {30, 4}, {4, 30}, {30, 30}},
           {{4, 1, 0}, {1, 1, 0}, {17, 0, 0}, {4, 1, 0}, {1, 1, 0}, {17, 0, 0}});
    Draw(*shape);
    ASSERT_EQ(Strokes(), 2);
    EXPECT_EQ(dc.paths[0].head.kind, 0);
    EXPECT_EQ(dc.paths[0].tail.kind, 2);
    EXPECT_EQ(dc.paths[1].head.kind, 1);
    EXPECT_EQ(dc.paths[1].tail.kind, 0);
}

TEST_F(ShapePaint, AngleArcs)
{
    struct Row {
        std::string what;
        int32_t rx, ry, start, end;
        uint16_t kind;
        std::string figure;
        uint8_t direction;
    };
    const Row rows[] = {
        {"a full turn is an ellipse", 15, 10, 0, 360, 5, "ellipse", 0},
        {"720 degrees too", 15, 10, 90, 810, 7, "ellipse", 0},
        {"a zero radius draws nothing", 0, 10, 0, 90, 5, "", 0},
        {"counter-clockwise", 15, 10, 0, 90, 5, "arc", 1},
        {"clockwise", 15, 10, 0, 90, 8, "arc", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Bind(64, 48);
        dc.figures.clear();
        dc.arcDirections.clear();
        ShapePtr shape = Box(0, 0, 0, 64, 48);
        Line(*shape, kBlack);
        std::vector<int32_t> words = {0x20000000 | Px(30),     0x20000000 | Px(24),    0x20000000 | Px(row.rx),
                                      0x20000000 | Px(row.ry), 0x20000000 | row.start, 0x20000000 | row.end};
        _tagShapeSegment segments[] = {{static_cast<int16_t>(row.kind), 1, 0}, {17, 0, 0}};
        _tagCustomShapeAtts atts;
        atts.vertexWords = words.data();
        atts.vertexCount = 3;
        atts.segments = segments;
        atts.segmentCount = 2;
        shape->setCustomAtts(&atts);
        shape->makeUnitShape();
        Draw(*shape);
        const bool ellipse = Drew("ellipse");
        const bool arc = Drew("arc");
        EXPECT_EQ(ellipse, row.figure == "ellipse");
        EXPECT_EQ(arc, row.figure == "arc");
        if (row.figure.empty()) {
            EXPECT_EQ(Count(), 0);
        } else {
            EXPECT_GT(Count(), 0);
        }
        if (row.direction != 0) {
            ASSERT_EQ(dc.arcDirections.size(), 1u);
            EXPECT_EQ(dc.arcDirections[0], row.direction);
        }
    }
}

TEST_F(ShapePaint, BoxArcsOfADegenerateBoxDrawStraightLines)
{
    ShapePtr shape = Box(0, 0, 0, 64, 48);
    Line(*shape, kBlack);
    Custom(*shape, {{10, 10}, {10, 40}, {20, 10}, {50, 40}}, {{9, 1, 0}, {17, 0, 0}});
    Draw(*shape);
    EXPECT_FALSE(Drew("arc"));
    EXPECT_GT(Count(), 0);
    EXPECT_NE(Pixel(35, 25), 0xFFFF) << "the line from the third point to the fourth";
    // A real box draws an arc, in the direction of its kind.
    dc.figures.clear();
    dc.arcDirections.clear();
    ShapePtr arc = Box(0, 0, 0, 64, 48);
    Line(*arc, kBlack);
    Custom(*arc, {{10, 10}, {50, 40}, {50, 25}, {30, 10}}, {{11, 1, 0}, {17, 0, 0}});
    Draw(*arc);
    EXPECT_TRUE(Drew("arc"));
    ASSERT_EQ(dc.arcDirections.size(), 1u);
    EXPECT_EQ(dc.arcDirections[0], 2);
}

TEST_F(ShapePaint, QuadraticsContinueFromTheCurrentPointAndAreSkippedWithoutOne)
{
    ShapePtr first = Box(0, 0, 0, 64, 48);
    Line(*first, kBlack);
    Custom(*first, {{10, 40}, {30, 5}}, {{3, 1, 0}, {17, 0, 0}});
    Draw(*first);
    EXPECT_FALSE(Drew("curves 3")) << "no point before the list";
    EXPECT_EQ(Count(), 0);

    ShapePtr after = Box(0, 0, 0, 64, 48);
    Line(*after, kBlack);
    Custom(*after, {{10, 40}, {30, 5}, {50, 40}}, {{4, 1, 0}, {3, 1, 0}, {17, 0, 0}});
    Draw(*after);
    EXPECT_TRUE(Drew("curves 3"));
    EXPECT_GT(Count(), 0);
}

// A quadratic is drawn as the cubic of the same curve: control points two thirds of the way
// from each end towards the quadratic's own, so its top lies where the quadratic's does.
TEST_F(ShapePaint, QuadraticsFollowTheirCurve)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> points;  // the start, then control and end pairs
        std::vector<tagBPoint> cubic;                     // the control points and ends drawn
    };
    const Case cases[] = {
        {"an arch", {{10, 40}, {30, 5}, {50, 40}}, {{23, 17}, {37, 17}, {50, 40}}},
        {"leaning", {{4, 44}, {58, 8}, {40, 44}}, {{40, 20}, {52, 20}, {40, 44}}},
        {"on its chord", {{8, 24}, {32, 24}, {56, 24}}, {{24, 24}, {40, 24}, {56, 24}}},
        {"two in a run",
         {{4, 40}, {14, 10}, {24, 40}, {34, 10}, {44, 40}},
         {{11, 20}, {17, 20}, {24, 40}, {31, 20}, {37, 20}, {44, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dc.curvePoints.clear();
        ShapePtr shape = Box(0, 0, 0, 64, 48);
        Line(*shape, kBlack);
        const uint16_t pieces = static_cast<uint16_t>((c.points.size() - 1) / 2);
        Custom(*shape, c.points, {{4, 1, 0}, {3, pieces, 0}, {17, 0, 0}});
        Draw(*shape);
        ASSERT_EQ(dc.curvePoints.size(), 1u);
        const std::vector<tagBPoint>& drawn = dc.curvePoints[0];
        ASSERT_EQ(drawn.size(), c.cubic.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].x, c.cubic[i].x) << "point " << i;
            EXPECT_EQ(drawn[i].y, c.cubic[i].y) << "point " << i;
        }
    }
    // The arch's top at x 30 is the quadratic's, y 22.5 (halfway controls put it at 26.9).
    dc.curvePoints.clear();
    ShapePtr arch = Box(0, 0, 0, 64, 48);
    Line(*arch, kBlack);
    Custom(*arch, {{10, 40}, {30, 5}, {50, 40}}, {{4, 1, 0}, {3, 1, 0}, {17, 0, 0}});
    Draw(*arch);
    int top = -1;
    for (int y = 0; y < 48 && top < 0; ++y) {
        if (Pixel(30, y) != 0xFFFF) {
            top = y;
        }
    }
    EXPECT_GE(top, 21);
    EXPECT_LE(top, 24);
}

// A whole ellipse closes itself: the close after it draws nothing, whatever figure an earlier
// sub-path left the context (it drew a line from the page's corner to that figure's end).
TEST_F(ShapePaint, ACloseAfterAWholeEllipseAddsNoLine)
{
    ShapePtr shape = Box(0, 0, 0, 64, 48);
    Line(*shape, kBlack);
    // A triangle at the right, then the circle about (20, 24) of radius 8 (angles 0 to 5400).
    Custom(*shape, {{40, 30}, {60, 30}, {50, 44}, {20, 24}, {8, 8}, {0, 360}},
           {{4, 1, 0}, {1, 2, 0}, {16, 0, 0}, {17, 0, 0}, {5, 1, 0}, {16, 0, 0}, {17, 0, 0}});
    Draw(*shape);
    EXPECT_TRUE(Drew("ellipse"));
    int stray = 0;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 11; ++x) {
            stray += Pixel(x, y) != 0xFFFF ? 1 : 0;
        }
    }
    EXPECT_EQ(stray, 0) << "ink between the page's corner and the triangle";
    EXPECT_NE(Pixel(20, 16), 0xFFFF) << "the circle's top";
}

TEST_F(ShapePaint, QuadrantsTurnTheirAxisAsTheyGoRound)
{
    ShapePtr shape = Box(0, 0, 0, 64, 48);
    Fill(*shape, kRed);
    // The four quadrants of an ellipse from its top, leaving horizontally.
    Custom(*shape, {{32, 4}, {52, 24}, {32, 44}, {12, 24}, {32, 4}}, {{14, 5, 0}, {16, 0, 0}, {17, 0, 0}});
    Draw(*shape);
    EXPECT_EQ(std::count(dc.figures.begin(), dc.figures.end(), "curves 3"), 4);
    EXPECT_EQ(Pixel(32, 24), To565(kRed));
    EXPECT_EQ(Pixel(14, 6), 0xFFFF) << "outside the rounded outline";
    EXPECT_EQ(Pixel(50, 42), 0xFFFF);
    EXPECT_EQ(Pixel(45, 12), To565(kRed)) << "inside the bulge of the first quadrant";
}

TEST_F(ShapePaint, ConnectorsAreNeverFilled)
{
    ShapePtr shape = Box(32, 0, 0, 64, 48);
    Fill(*shape, kRed);
    Line(*shape, kBlack);
    Custom(*shape, {{4, 4}, {40, 4}, {40, 40}}, {{4, 1, 0}, {1, 2, 0}, {16, 0, 0}, {17, 0, 0}});
    Draw(*shape);
    ASSERT_EQ(Fills(), 1);
    EXPECT_EQ(dc.paths[0].brushKind, kTqBrushNone);
    EXPECT_EQ(Count(static_cast<int32_t>(kRed)), 0);
    EXPECT_GT(Count(), 0) << "the line is drawn";
}

TEST_F(ShapePaint, PatternsOneToFiftyNineAndAFallbackOutsideThem)
{
    for (int n = -1; n <= 61; ++n) {
        SCOPED_TRACE(n);
        Bind(24, 24);
        ShapePtr shape = Box(1, 0, 0, 16, 16);
        shape->fillType = 2;
        shape->fillPattern = n;
        shape->fillColour = kRed;
        shape->fillBackColour = kBlue;
        shape->makeUnitShape();
        Draw(*shape);
        int set = 0;
        if (n >= 1 && n <= 59) {
            for (uint8_t row : g_bPatterns[n - 1]) {
                set += std::popcount(row);
            }
        }
        const int inPattern = Count(static_cast<int32_t>(kBlue));
        const int rest = Count(static_cast<int32_t>(kRed));
        EXPECT_EQ(inPattern, 4 * set) << "the pattern's set bits take the back colour";
        EXPECT_EQ(inPattern + rest, 256);
    }
}

TEST_F(ShapePaint, FacesAgreeWithTheHsvArithmeticOfPythonsColorsys)
{
    std::mt19937 random(85);
    std::ostringstream table;
    for (int i = 0; i < 500; ++i) {
        const uint32_t colour = random() & 0xFFFFFF;
        table << colour;
        ShapePtr shape = Make(1);
        shape->fillColour = colour;
        for (int mode = 1; mode <= 4; ++mode) {
            TqKdwBrush brush;
            shape->setAddedPolygonBrushInfo(brush, mode, 0);
            table << ' ' << brush.getColor();
        }
        table << '\n';
    }
    const std::string verdict = RunPython("hsv_judge.py", table.str());
    EXPECT_EQ(verdict, "ok 500\n");
    // The shadow pass leaves a face brush alone.
    ShapePtr shape = Make(1);
    shape->fillColour = kRed;
    TqKdwBrush brush(kGreen);
    shape->setAddedPolygonBrushInfo(brush, 1, 1);
    EXPECT_EQ(brush.getColor(), kGreen);
}

TEST_F(ShapePaint, ShadowsOfFilledAndUnfilledShapes)
{
    // Filled: a solid shadow without outline where the painter's offset puts it.
    ShapePtr filled = Box(1, 4, 4, 20, 16);
    Fill(*filled, kRed);
    Line(*filled, kBlack, 60);
    filled->shadow.kind = 1;
    filled->shadow.color = kGreen;
    filled->makeUnitShape();
    Draw(*filled, 1, BPoint(10, 12));
    EXPECT_EQ(Pixel(24, 26), To565(kGreen));
    EXPECT_EQ(Count(static_cast<int32_t>(kGreen)), Count()) << "no outline, only the shadow colour";
    EXPECT_EQ(Count(static_cast<int32_t>(kRed)), 0);
    EXPECT_EQ(Pixel(8, 8), 0xFFFF) << "moved by the offset";

    // Unfilled: its outline in the shadow colour.
    Bind(64, 48);
    ShapePtr outline = Box(1, 4, 4, 20, 16);
    Line(*outline, kBlack, 30);
    outline->shadow.kind = 1;
    outline->shadow.color = kGreen;
    outline->makeUnitShape();
    Draw(*outline, 1, BPoint(10, 12));
    EXPECT_GT(Count(static_cast<int32_t>(kGreen)), 0);
    EXPECT_EQ(Count(static_cast<int32_t>(kBlack)), 0);
    EXPECT_EQ(Pixel(24, 24), 0xFFFF) << "not filled";
}

// Every heap-pool request of a draw refused in turn: the context's settings come back and
// nothing is left behind.
// Geometries no builder writes: counts far past the points, kinds outside the table,
// references past the guides, missing arrays, guides that are not numbers. Each is built
// and drawn whole (the sanitizers watch every read), with only what exists drawn.
TEST_F(ShapePaint, HostileGeometriesDrawOnlyWhatExists)
{
    const uint16_t kMany = 0xFFFF;
    const int32_t kGuide0 = static_cast<int32_t>(0x80000000u);
    const int32_t kPastGuides = static_cast<int32_t>(0x8000FFFFu);
    const int32_t kNaNUnscaled = static_cast<int32_t>(0xA0000001u);
    struct Row {
        const char* what;
        std::vector<int32_t> words;  // pairs; twips words unless they name guides
        int32_t vertexCount;         // as the record says
        std::vector<_tagShapeSegment> segments;
        std::vector<std::string> figures;
    };
    auto T = [](int32_t px) { return 0x20000000 | Px(px); };
    const std::vector<int32_t> three = {T(4), T(4), T(30), T(4), T(30), T(30)};
    const Row rows[] = {
        {"lines past the points", three, 3, {{4, 1, 0}, {1, kMany, 0}}, {"lines 2"}},
        {"cubics past the points", three, 3, {{4, 1, 0}, {2, kMany, 0}}, {}},
        {"quadratics past the points", three, 3, {{4, 1, 0}, {3, kMany, 0}}, {"curves 3"}},
        {"angle arcs past the points", three, 3, {{4, 1, 0}, {5, kMany, 0}, {8, kMany, 0}}, {}},
        {"box arcs past the points", three, 3, {{4, 1, 0}, {9, kMany, 0}, {12, kMany, 0}}, {}},
        {"quadrants past the points", three, 3, {{4, 1, 0}, {14, kMany, 0}}, {"curves 3", "curves 3"}},
        {"a skip past the points", three, 3, {{13, kMany, 0}, {1, 3, 0}}, {}},
        {"moves past the points", three, 3, {{4, kMany, 0}, {1, 1, 0}}, {}},
        {"kinds outside the table",
         three,
         3,
         {{0, 9, 0}, {20, 9, 0}, {-1, kMany, 0}, {4, 1, 0}, {1, 2, 0}},
         {"lines 2"}},
        {"a count the words do not hold", three, -3, {{4, 1, 0}, {1, 2, 0}}, {}},
        {"no vertex words", {}, 5, {{4, 1, 0}, {1, 4, 0}}, {}},
        {"references past the guides",
         {kPastGuides, kPastGuides, T(30), T(30)},
         2,
         {{4, 1, 0}, {1, 1, 0}},
         {"lines 1"}},
        {"guides that are not numbers", {kGuide0, kNaNUnscaled, T(30), T(30)}, 2, {{4, 1, 0}, {1, 1, 0}}, {"lines 1"}},
    };
    // guide 0 = sqrt(-1) (NaN); guide 1 = 30000 x 30000 / guide 2 (0): infinity
    const _tagCSCalculation guides[] = {{13, {-1, 0, 0}}, {1 | 0x8000, {30000, 30000, 0x402}}, {0, {0, 0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShapePtr s = Box(0, 2, 2, 50, 40);
        Fill(*s, kRed);
        Line(*s, kBlack);
        _tagCustomShapeAtts atts;
        atts.vertexWords = row.words.empty() ? nullptr : row.words.data();
        atts.vertexCount = row.vertexCount;
        atts.guides = guides;
        atts.guideCount = 3;
        atts.segments = row.segments.data();
        atts.segmentCount = static_cast<int32_t>(row.segments.size());
        s->setCustomAtts(&atts);
        s->makeUnitShape();
        Bind(64, 48);
        dc.figures.clear();
        Draw(*s);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
        EXPECT_EQ(dc.figures, row.figures);
    }
}

// A template's custom geometry as the page stream carries it, cut at every byte: each cut
// reads, builds and draws (the sanitizers watch every read), and the whole record draws its
// outline.
TEST_F(ShapePaint, ATemplatesGeometryCutAtEveryByteDrawsWhatItHolds)
{
    KDWTemplate whole;
    whole.shapeType = 0;
    whole.width = Px(40);
    whole.height = Px(30);
    static_cast<KDWTmplPropFillType*>(whole.AddTmplProp(2))->value = 1;
    static_cast<KDWTmplPropFillColor*>(whole.AddTmplProp(3))->value = kRed;
    auto* geometry = static_cast<KDWGeometryAtts*>(whole.AddTmplProp(23));
    geometry->rect = KDWNew<BRect>();
    *geometry->rect = BRect(0, 0, 21600, 21600);
    geometry->guides = KDWNew<BArray<_tagCSCalculation>>();
    geometry->guides->Add(_tagCSCalculation{0x2000 | 2, {0x400, 21600, 0}});  // refers to itself
    geometry->guides->Add(_tagCSCalculation{13, {-1, 0, 0}});                 // NaN
    geometry->vertices = KDWNew<BArray<_tagShapeVertices>>();
    for (const _tagShapeVertices v : {_tagShapeVertices{0, 0, 0, 0}, _tagShapeVertices{1, 0, 0, 21600},
                                      _tagShapeVertices{0, 21600, 1, 1}, _tagShapeVertices{6, 1, 0, 0}}) {
        geometry->vertices->Add(v);
    }
    geometry->segments = KDWNew<BArray<_tagShapeSegment>>();
    for (const _tagShapeSegment g : {_tagShapeSegment{4, 1, 0}, _tagShapeSegment{1, 3, 0}, _tagShapeSegment{16, 0, 0},
                                     _tagShapeSegment{17, 0, 0}}) {
        geometry->segments->Add(g);
    }
    geometry->shading = KDWNew<BArray<int>>();
    geometry->shading->Add(3);
    geometry->xLock = KDWNew<int32_t>();
    *geometry->xLock = 1;
    KDWMemStream out(nullptr, 1024);
    ASSERT_GT(whole.Write(&out), 4);
    const std::string bytes(out.GetDataBuf(), out.HighWaterMark());
    const auto length = static_cast<uint32_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 |
                                              static_cast<uint8_t>(bytes[2]) << 16);
    ASSERT_EQ(length + 4, bytes.size());
    for (uint32_t cut = 0; cut <= length; ++cut) {
        SCOPED_TRACE(cut);
        std::vector<char> body(bytes.begin() + 4, bytes.begin() + 4 + cut);
        KDWMemStream in(body.empty() ? nullptr : body.data(), cut);
        KDWTemplate back;
        back.Read(&in, cut);
        Bind(64, 48);
        if (KDWShape* shape = back.CreateKDWShape(0)) {
            Draw(*shape);
            if (cut == length) {
                EXPECT_EQ(shape->points.count(), 4u);
                EXPECT_GT(Count(), 0) << "the whole record draws";
            }
        }
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
    }
}

TEST_F(ShapePaint, EveryRefusedRequestOfADrawRestoresTheContext)
{
    SCOPED_TRACE("gradient faces");
    SweepDrawRestores(
        [&] {
            ShapePtr s = Box(0, 2, 2, 50, 40);
            s->fillType = 3;
            s->gradientType = 1;
            s->fillColour = kRed;
            s->fillBackColour = kBlue;
            Line(*s, kBlack, 30);
            s->rotation = 30;
            s->flipH = 1;
            s->transparency = 128;
            Custom(*s, {{4, 4}, {40, 4}, {40, 40}, {4, 40}, {50, 10}, {60, 20}, {30, 30}},
                   {{4, 1, 0}, {1, 3, 0}, {16, 0, 0}, {17, 0, 0}, {4, 1, 0}, {3, 1, 0}, {17, 0, 0}}, {2, 3});
            return s;
        },
        [&](KDWShape& s) { Draw(s); });
    SCOPED_TRACE("pattern ellipse");
    SweepDrawRestores(
        [&] {
            ShapePtr s = Box(3, 2, 2, 50, 40);
            s->fillType = 2;
            s->fillPattern = 12;
            s->makeUnitShape();
            return s;
        },
        [&](KDWShape& s) { Draw(s); });
    // Runs of 10,240 bytes or more are large requests: a refused one gives null, and the
    // draw must end rather than leave the outline out and report success.
    SCOPED_TRACE("a large outline");
    SweepDrawRestores(
        [&] {
            ShapePtr s = Box(0, 2, 2, 50, 40);
            Fill(*s, kRed);
            Line(*s, kBlack, 30);
            std::vector<std::pair<int32_t, int32_t>> zigzag;
            for (int i = 0; i < 1400; ++i) {
                zigzag.emplace_back(4 + i % 40, 4 + i % 7 * 5);
            }
            Custom(*s, zigzag, {{4, 1, 0}, {1, 1399, 0}, {17, 0, 0}});
            return s;
        },
        [&](KDWShape& s) { Draw(s); });
}

// Quadrant segments are quarter ellipses: four of them round a 200 x 140 pixel box, starting
// either way, fill the box's ellipse, each row's ink ending at the ellipse's edge within a
// pixel (the edge pixels blend) wherever the edge runs steeper than flat. Cubics leaving each end only halfway to the
// corner sagged inside the ellipse by up to 2.8 % of its radius: three pixels at the diagonal rows.
TEST_F(ShapePaint, QuadrantsFollowTheirQuarterEllipses)
{
    constexpr int32_t kLeft = 8, kTop = 8, kW = 200, kH = 140;
    const struct Case {
        int16_t kind;
        std::vector<std::pair<int32_t, int32_t>> points;
    } cases[] = {
        {15,
         {{kLeft + kW, kTop + kH / 2},
          {kLeft + kW / 2, kTop},
          {kLeft, kTop + kH / 2},
          {kLeft + kW / 2, kTop + kH},
          {kLeft + kW, kTop + kH / 2}}},
        {14,
         {{kLeft + kW / 2, kTop},
          {kLeft, kTop + kH / 2},
          {kLeft + kW / 2, kTop + kH},
          {kLeft + kW, kTop + kH / 2},
          {kLeft + kW / 2, kTop}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Bind(kW + 2 * kLeft, kH + 2 * kTop);
        ShapePtr shape = Box(0, 0, 0, kW + 2 * kLeft, kH + 2 * kTop);
        Fill(*shape, kRed);
        Custom(*shape, c.points, {{4, 1, 0}, {c.kind, 4, 0}, {16, 0, 0}, {17, 0, 0}});
        Draw(*shape);
        const std::vector<uint8_t> ink = Ink();
        const int32_t width = kW + 2 * kLeft;
        const double cx = kLeft + kW / 2.0;
        const double cy = kTop + kH / 2.0;
        int worst = 0;
        for (int32_t y = kTop; y < kTop + kH; ++y) {
            const double v = (y + 0.5 - cy) / (kH / 2.0);
            if (std::fabs(v) > 0.85) {
                continue;  // where the edge runs flat, a row's blended tail runs long
            }
            const double edge = cx + kW / 2.0 * std::sqrt(1 - v * v);
            int32_t last = -1;
            for (int32_t x = 0; x < width; ++x) {
                if (ink[static_cast<size_t>(y * width + x)] != 0) {
                    last = x;
                }
            }
            worst = std::max(worst, std::abs(last - static_cast<int32_t>(std::floor(edge))));
        }
        EXPECT_LE(worst, 1) << "pixels between a row's last ink and the ellipse's edge";
    }
}

// A slanted 8-pixel leader lies where the context strokes its whole-pixel device points:
// each point is its twips rounded to the pixel grid, and the stroke covers the plane with
// pixel i spanning [i, i + 1], as an exact outline does. Read as pixel centres (half a
// pixel down and right) it would lie 0.66 pixel off across the line.
TEST_F(ShapePaint, ASlantedLeaderCoversTheExactStrokeOfItsDevicePoints)
{
    constexpr int32_t kW = 160, kH = 260;
    Bind(kW, kH);
    ShapePtr shape = Box(41, 100, 80, 200, 140);
    shape->makeUnitShape();
    Line(*shape, kBlack, Px(8));
    std::vector<std::pair<double, double>> ends;  // the leader's points, left of the box
    for (uint32_t i = 0; i < shape->points.count(); ++i) {
        const BPoint p = shape->points.point(i);
        if (p.x < Px(100)) {
            ends.emplace_back(std::floor(p.x / 15.0 + 0.5), std::floor(p.y / 15.0 + 0.5));
        }
    }
    ASSERT_EQ(ends.size(), 2u);
    Draw(*shape);
    const std::vector<uint16_t> pixels = Pixels();
    const auto [x1, y1] = ends[0];
    const auto [x2, y2] = ends[1];
    const double run = std::hypot(x2 - x1, y2 - y1);
    const double ux = (x2 - x1) / run, uy = (y2 - y1) / run;
    constexpr int kSamples = 8;
    double both = 0, either = 0, across = 0, ink = 0;
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            int inside = 0;
            for (int i = 0; i < kSamples * kSamples; ++i) {
                const double px = x + (i % kSamples + 0.5) / kSamples - x1;
                const double py = y + (i / kSamples + 0.5) / kSamples - y1;
                const double along = px * ux + py * uy;
                inside += along >= 0 && along <= run && std::fabs(py * ux - px * uy) <= 4;
            }
            const double exact = inside / double(kSamples * kSamples);
            // Black over white at the stroke gamma: a pixel's ink is its coverage squared.
            const double green = ((pixels[static_cast<size_t>(y * kW + x)] >> 5) & 0x3F) / 63.0;
            const double ours = std::sqrt(1 - green);
            both += std::min(ours, exact);
            either += std::max(ours, exact);
            const double cx = x + 0.5 - x1, cy = y + 0.5 - y1;
            const double along = cx * ux + cy * uy;
            if (along > 8 && along < run - 8) {
                across += ours * (cy * ux - cx * uy);
                ink += ours;
            }
        }
    }
    EXPECT_GE(both / either, 0.98);
    ASSERT_GT(ink, 0);
    EXPECT_LE(std::fabs(across / ink), 0.1) << "pixels across the line between our ink and the exact stroke";
}

}  // namespace

// A plus whose arms are as wide as the box is the box: each of its corners is given twice
// (the arm's corner and the box's), and the fill still covers the box.
TEST_F(ShapePaint, APlusOfNoArmInsetFillsItsBox)
{
    Bind(216, 156);
    ShapePtr shape = Box(11, 8, 8, 200, 140);
    Fill(*shape, kRed);
    shape->adjust[0] = 0;
    shape->adjustGiven[0] = 1;
    shape->makeUnitShape();
    Draw(*shape);
    for (auto [x, y] : {std::pair{108, 78}, std::pair{10, 10}, std::pair{205, 145}}) {
        EXPECT_EQ(Pixel(x, y), To565(kRed)) << x << ", " << y;
    }
    EXPECT_EQ(Pixel(4, 4), 0xFFFF) << "outside";
}

// A VML shape turned and flipped is its turned outline mirrored about that outline's own
// middle; the context mirrors about the box's centre, which a triangle (apex at the top of
// its box) does not fill evenly: turned by 45 degrees its bounds' middle stands a third of
// its width off the centre, and the image stood that far the other side. A DrawingML shape
// stays mirrored about its box's centre.
TEST_F(ShapePaint, ATurnedFlipMirrorsAboutTheTurnedOutline)
{
    constexpr int32_t kSide = 112;
    constexpr int32_t kCentre = kSide / 2;
    struct Row {
        int16_t rotation;
        uint8_t flipH, flipV, drawingML;
    };
    const Row rows[] = {{45, 1, 0, 0}, {135, 0, 1, 0}, {225, 1, 0, 0}, {315, 0, 1, 0},
                        {30, 1, 0, 0}, {45, 1, 0, 1},  {135, 0, 1, 1}};
    auto inkOf = [&](const Row& row, bool flipped) {
        Bind(kSide, kSide);
        ShapePtr shape = Box(127, kCentre - 20, kCentre - 10, 40, 20);
        Fill(*shape, kRed);
        shape->rotation = row.rotation;
        shape->flipsAfterTurn = row.drawingML != 0 ? 0 : 1;
        shape->flipH = flipped ? row.flipH : 0;
        shape->flipV = flipped ? row.flipV : 0;
        shape->makeUnitShape();
        Draw(*shape);
        return Ink();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.rotation << (row.flipH != 0 ? " flipH" : " flipV")
                                          << (row.drawingML != 0 ? " DrawingML" : " VML"));
        const std::vector<uint8_t> plain = inkOf(row, false);
        const std::vector<uint8_t> flipped = inkOf(row, true);
        int32_t low = kSide, high = -1;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                if (plain[static_cast<size_t>(y * kSide + x)] != 0) {
                    const int32_t along = row.flipH != 0 ? x : y;
                    low = std::min(low, along);
                    high = std::max(high, along);
                }
            }
        }
        ASSERT_LE(low, high) << "the plain shape draws";
        // Twice the mirror's axis: the outline's middle, or the box's centre for DrawingML.
        const int32_t axis2 = row.drawingML != 0 ? 2 * kCentre - 1 : low + high;
        int both = 0, either = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const int32_t mx = row.flipH != 0 ? axis2 - x : x;
                const int32_t my = row.flipV != 0 ? axis2 - y : y;
                const bool mirrored =
                    mx >= 0 && mx < kSide && my >= 0 && my < kSide && plain[static_cast<size_t>(my * kSide + mx)] != 0;
                const bool drawn = flipped[static_cast<size_t>(y * kSide + x)] != 0;
                both += mirrored && drawn ? 1 : 0;
                either += mirrored || drawn ? 1 : 0;
            }
        }
        EXPECT_GE(static_cast<double>(both) / either, 0.85) << both << " of " << either;
    }
}
