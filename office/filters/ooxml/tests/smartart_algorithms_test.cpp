// The diagram algorithms' arithmetic: the linear unit and row, the snake's grid, the cycle's
// circle and the composite root's aspect ratio, each with the zero divisors, missing nodes
// and hostile factors a file can bring.
#include <gtest/gtest.h>

#include <vector>

#include "ooxml/smartart_algorithms.h"
#include "ooxml/smartart_connector.h"
#include "smartart_fixture.h"

namespace {

using smartart_testing::kInf;
using smartart_testing::kNaN;
using smartart_testing::Widths;
using smartart_testing::Xs;

_tagXCONST Relative(double factor)
{
    _tagXCONST c;
    c.type = kXConstW;
    c.source = 256 + kXConstW;
    c.value = factor;
    return c;
}

TEST(SmartArtLinearTest, ThreeNodesAndTwoTransitionsShareTheRow)
{
    const std::vector<double> factors = {1, 0.25, 1, 0.25, 1};
    BCOfficeXLinearFactorSum sum;
    for (double f : factors)
        sum.Add(f);
    EXPECT_DOUBLE_EQ(sum.Sum(), 3.5);
    const int32_t unit = LinearUnit(5000, 0, sum.Sum());
    EXPECT_EQ(unit, 1428);
    std::vector<int32_t> lengths;
    for (double f : factors)
        lengths.push_back(LinearChildMainLength(Relative(f), false, unit, -1, 5000));
    EXPECT_EQ(lengths, (std::vector<int32_t>{1428, 357, 1428, 357, 1428}));
    EXPECT_EQ(LinearMainPositions(lengths, 0, 5000, false), (std::vector<int32_t>{0, 1428, 1785, 3213, 3570}));
    // fromR: the first child ends at the right edge and the next ones go leftwards.
    EXPECT_EQ(LinearMainPositions(lengths, 0, 5000, true), (std::vector<int32_t>{3572, 3215, 1787, 1430, 2}));
}

TEST(SmartArtLinearTest, NegativeFactorsReduceTheSumInsteadOfAddingToIt)
{
    struct Row {
        std::vector<double> factors;
        double sum;
    };
    const Row rows[] = {
        {{1, -0.5, 1}, 1.5},     {{1, -0.25, -0.25, 1}, 1.5},
        {{1, -2, 1}, 1},  // the pending overlap outweighs the next box and stays pending
        {{1, -2, 1, 3}, 3},      {{-1}, 0},
        {{1, kNaN, kInf, 1}, 2},
    };
    for (const Row& row : rows) {
        BCOfficeXLinearFactorSum sum;
        for (double f : row.factors)
            sum.Add(f);
        EXPECT_DOUBLE_EQ(sum.Sum(), row.sum);
    }
}

TEST(SmartArtLinearTest, AFactorSumOfZeroPlacesTheChildrenInTheFrame)
{
    EXPECT_EQ(LinearUnit(5000, 0, 0), 5000);
    EXPECT_EQ(LinearUnit(5000, 1000, 0), 4000);
    EXPECT_EQ(LinearUnit(5000, 0, kNaN), 5000);
    EXPECT_EQ(LinearUnit(5000, 0, kInf), 5000);
    EXPECT_EQ(LinearUnit(5000, 0, 1e-308), 5000) << "a unit past the frame is held to it";
    EXPECT_EQ(LinearUnit(5000, 0, -1e-308), 5000);
    EXPECT_EQ(LinearUnit(0, 0, 3), 0);
}

TEST(SmartArtLinearTest, ChildLengthsByKind)
{
    _tagXCONST absolute = Relative(10);
    absolute.kind = kXConstAbsolute;
    _tagXCONST infinite = Relative(0);
    infinite.kind = kXConstInfinite;
    _tagXCONST factorOnly = Relative(0.5);
    factorOnly.kind = kXConstFactorOnly;
    EXPECT_EQ(LinearChildMainLength(absolute, false, 1000, -1, 5000), 240);
    EXPECT_EQ(LinearChildMainLength(infinite, false, 1000, 777, 5000), 777);
    EXPECT_EQ(LinearChildMainLength(factorOnly, true, 1000, -1, 5000), 0);
    EXPECT_EQ(LinearChildMainLength(factorOnly, false, 1000, -1, 5000), 500);
    for (double hostile : {1e308, kInf, -kInf, kNaN}) {
        const int32_t length = LinearChildMainLength(Relative(hostile), false, 1000, -1, 5000);
        EXPECT_LE(std::abs(length), 5000) << hostile;
        absolute.value = hostile;
        EXPECT_LE(std::abs(LinearChildMainLength(absolute, false, 1000, -1, 5000)), 5000) << hostile;
    }
}

_tagCONSTCALC_INFO Snake(int32_t count, double f, double o)
{
    _tagCONSTCALC_INFO info;
    info.count = count;
    info.heightFactor = f;
    info.spacingFactor = o;
    return info;
}

TEST(SmartArtSnakeTest, EightNodesTakeFourColumnsOfTwoRows)
{
    _tagCONSTCALC_INFO info = Snake(8, 0.6, 0.1);
    FactToConstValue_SnakeAlg(info, 9000, 3000);
    EXPECT_EQ(info.columns, 4);
    EXPECT_EQ(info.rows, 2);
    EXPECT_DOUBLE_EQ(info.nodeWidth, 9000 / 4.3);
    EXPECT_DOUBLE_EQ(info.nodeHeight, 9000 / 4.3 * 0.6);
    EXPECT_DOUBLE_EQ(info.spacing, 0.1 * 9000 / 4.3);

    _tagCONSTCALC_INFO one = Snake(1, 0.6, 0.1);
    FactToConstValue_SnakeAlg(one, 9000, 3000);
    EXPECT_EQ(one.columns, 1);
    EXPECT_EQ(one.rows, 1);
}

_tagCONSTCALC_INFO Grid(int32_t count)
{
    _tagCONSTCALC_INFO info = Snake(count, 0.5, 0.1);
    info.columns = 4;
    info.rows = 2;
    info.nodeWidth = 1000;
    info.nodeHeight = 500;
    info.spacing = 100;
    return info;
}

TEST(SmartArtSnakeTest, TheGridIsCentredAndFilledFromItsCorner)
{
    const BCOfficeXConstBox frame{0, 0, 5000, 2000};
    struct Row {
        const char* name;
        BCOfficeXSnakeParams params;
        std::vector<int32_t> xs;
        int32_t firstY, lastY;
    };
    const Row rows[] = {
        {"top left", {}, {350, 1450, 2550, 3650, 350, 1450}, 450, 1050},
        {"centred last row", {kXSnakeTopLeft, false, false, true}, {350, 1450, 2550, 3650, 1450, 2550}, 450, 1050},
        {"serpentine", {kXSnakeTopLeft, false, true, false}, {350, 1450, 2550, 3650, 3650, 2550}, 450, 1050},
        {"bottom right", {kXSnakeBottomRight, false, false, false}, {3650, 2550, 1450, 350, 3650, 2550}, 1050, 450},
    };
    for (const Row& row : rows) {
        const std::vector<BCOfficeXConstBox> cells = SnakeCellBoxes(Grid(6), row.params, frame);
        ASSERT_EQ(cells.size(), 6u) << row.name;
        EXPECT_EQ(Xs(cells), row.xs) << row.name;
        EXPECT_EQ(cells.front().y, row.firstY) << row.name;
        EXPECT_EQ(cells.back().y, row.lastY) << row.name;
        EXPECT_EQ(cells.front().w, 1000) << row.name;
        EXPECT_EQ(cells.front().h, 500) << row.name;
    }
}

TEST(SmartArtSnakeTest, ColumnsFirstFillsDownwards)
{
    _tagCONSTCALC_INFO info = Grid(3);
    info.columns = 2;  // cells per column
    info.rows = 2;     // columns
    const std::vector<BCOfficeXConstBox> cells =
        SnakeCellBoxes(info, {kXSnakeTopLeft, true, false, false}, {0, 0, 3000, 3000});
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].x, cells[1].x);
    EXPECT_LT(cells[0].y, cells[1].y);
    EXPECT_GT(cells[2].x, cells[0].x);
    EXPECT_EQ(cells[0].w, 1000) << "a column's cells keep the node's width";
    EXPECT_EQ(cells[0].h, 500);
}

TEST(SmartArtSnakeTest, ABentConnectorBetweenRowsSpansTheRowItLeaves)
{
    _tagCONSTCALC_INFO info;
    info.columns = 4;
    info.nodeWidth = 2000;
    info.spacing = 200;
    const BCOfficeXConstBox under{7000, 1000, 2000, 200};
    struct Row {
        uint32_t begin, end;
        int32_t x, w;
    } const rows[] = {
        {0, 0, 7000, 600},                                      // the spacings only
        {kXConnPtBL, 0, 7000, 600 + 4000},                      // from the left of the last cell
        {kXConnPtBR, 0, 7000, 600 + 6000},                      // from its right
        {kXConnPtBCtr, 0, 7000, 600 + 5000},                    // from its middle
        {kXConnPtBCtr, kXConnPtTL, 7000, 600 + 5000 + 2000},    // into the next row's first cell, left
        {kXConnPtBCtr, kXConnPtTR, 9000, 600 + 5000},           // ... its right
        {kXConnPtBCtr, kXConnPtTCtr, 8000, 600 + 5000 + 1000},  // ... its middle
    };
    for (const Row& row : rows) {
        const BCOfficeXConstBox box = SnakeRowJoinBox(info, under, row.begin, row.end);
        EXPECT_EQ(box.x, row.x) << row.begin << "/" << row.end;
        EXPECT_EQ(box.w, row.w) << row.begin << "/" << row.end;
        EXPECT_EQ(box.y, under.y);
        EXPECT_EQ(box.h, under.h);
    }
    info.columns = 1;
    EXPECT_EQ(SnakeRowJoinBox(info, under, kXConnPtBL, 0).w, 0) << "one column: no negative width";
}

TEST(SmartArtSnakeTest, NoNodesOrHostileFactorsGiveAGridWithoutDividingByZero)
{
    struct Row {
        int32_t count;
        double f, o;
        int32_t width, height;
    };
    const Row rows[] = {
        {0, 0.6, 0.1, 9000, 3000},   {1, 0, 0, 9000, 3000},          {1, kNaN, kNaN, 9000, 3000},
        {5, kInf, kInf, 9000, 3000}, {5, 1e308, 1e308, 9000, 3000},  {5, 1e-308, -1, 9000, 3000},
        {5, 0.6, 0.1, 0, 0},         {100000, 0.6, 0.1, 9000, 3000},
    };
    for (const Row& row : rows) {
        _tagCONSTCALC_INFO info = Snake(row.count, row.f, row.o);
        FactToConstValue_SnakeAlg(info, row.width, row.height);
        const std::vector<BCOfficeXConstBox> cells = SnakeCellBoxes(info, {}, {0, 0, row.width, row.height});
        if (row.count == 0) {
            EXPECT_EQ(info.columns, 0);
            EXPECT_TRUE(cells.empty());
            continue;
        }
        EXPECT_EQ(cells.size(), static_cast<size_t>(row.count)) << row.count << " " << row.f;
        for (const BCOfficeXConstBox& c : cells) {
            EXPECT_GE(c.x, 0);
            EXPECT_LE(c.x + c.w, row.width);
        }
    }
}

TEST(SmartArtCycleTest, NodesStepClockwiseFromTheTop)
{
    const std::vector<BCOfficeXCyclePoint> full = CycleNodePoints(5, 1000, 0, 360);
    ASSERT_EQ(full.size(), 5u);
    EXPECT_EQ(full[0].x, 0);
    EXPECT_EQ(full[0].y, -1000);
    // 72 degrees clockwise on screen: right of the top and still above the centre.
    EXPECT_EQ(full[1].x, 951);
    EXPECT_EQ(full[1].y, -309);
    EXPECT_EQ(full[4].x, -951);

    EXPECT_EQ(CycleAngleDivisor(5, 180), 4);
    const std::vector<BCOfficeXCyclePoint> half = CycleNodePoints(5, 1000, 0, 180);
    EXPECT_EQ(half[1].x, 707);
    EXPECT_EQ(half[1].y, -707);
    EXPECT_EQ(half[2].x, 1000);
    EXPECT_EQ(half[4].y, 1000);

    const BCOfficeXCyclePoint started = CalcRotatePoint({0, -1000}, 0, 5, -90, 360);
    EXPECT_EQ(started.x, -1000);
}

TEST(SmartArtCycleTest, OneNodeOverPartOfACircleSitsAtTheStartAngle)
{
    EXPECT_EQ(CycleAngleDivisor(1, 180), 0);
    EXPECT_EQ(CycleAngleDivisor(0, 360), 0);
    EXPECT_EQ(CycleAngleDivisor(1, 360), 1);
    const std::vector<BCOfficeXCyclePoint> one = CycleNodePoints(1, 1000, 90, 180);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].x, 1000);
    EXPECT_EQ(one[0].y, 0);
    EXPECT_TRUE(CycleNodePoints(0, 1000, 0, 180).empty());
    const BCOfficeXCyclePoint far = CalcRotatePoint({INT32_MAX, INT32_MIN}, 7, 0, INT32_MAX, INT32_MIN);
    EXPECT_LE(std::abs(far.x), kXConstLengthLimit);
}

TEST(SmartArtCycleTest, TheFigureIsScaledIntoTheFrameWithTheFirstNodeOnTop)
{
    const BCOfficeXConstBox frame{1000, 1000, 9000, 6000};
    const BCOfficeXCycleFigure figure = MakeCycleFigure({}, 5, 0.25, 0, {{1, -1}}, frame);  // sibSp 0.25, nodes 1 wide
    ASSERT_EQ(figure.nodes.size(), 5u);
    EXPECT_EQ(figure.divisor, 5);
    // Bounds 33775 x 32627 in abstract units (radius 12500, nodes 10000): scaled, keeping their
    // shape, until they fill the frame's height; fitting the width alone ran past the frame.
    const BCOfficeXConstBox& top = figure.nodes[0];
    EXPECT_EQ(top.w, 1839);
    EXPECT_EQ(top.w, top.h);
    int32_t highest = INT32_MAX, lowest = INT32_MIN;
    for (const BCOfficeXConstBox& node : figure.nodes) {
        EXPECT_GE(node.x, frame.x);
        EXPECT_LE(node.x + node.w, frame.x + frame.w);
        highest = std::min(highest, node.y);
        lowest = std::max(lowest, node.y + node.h);
    }
    EXPECT_NEAR(highest, frame.y, 2) << "the figure fills the frame's height";
    EXPECT_NEAR(lowest, frame.y + frame.h, 2);
    EXPECT_NEAR(top.x + top.w / 2, frame.x + frame.w / 2, 1) << "straight above the centre";
    EXPECT_LT(top.y, figure.nodes[1].y);
    EXPECT_GT(figure.nodes[1].x, top.x) << "clockwise";
    EXPECT_LT(figure.nodes[4].x, top.x);
    EXPECT_NEAR(figure.nodes[1].y, figure.nodes[4].y, 1);
    EXPECT_EQ(figure.centre.x, 5500);
    EXPECT_EQ(figure.fullCircle.w, 6000 * 6000 / 6214);  // the fitted figure is 6214 wide

    const BCOfficeXCycleFigure centred =
        MakeCycleFigure({360, 0, true, false}, 5, 0.25, 0.1, {{1, -1}, {0.5, -1}}, frame);
    ASSERT_EQ(centred.nodes.size(), 5u);
    EXPECT_EQ(centred.divisor, 4);
    EXPECT_NEAR(centred.nodes[0].x + centred.nodes[0].w / 2, 5500, 1) << "the first node in the centre";
    EXPECT_NEAR(centred.nodes[1].w * 2, centred.nodes[0].w, 1);
}

TEST(SmartArtCycleTest, ConnectorsAreSizedFromTheRadiusAndGoAroundInTheFullCircle)
{
    // Four ring nodes 1000 wide round (5000, 5000) at radius 3000; the centre node 2000 wide.
    BCOfficeXCycleFigure figure;
    figure.nodes = {
        {4500, 1500, 1000, 1000}, {7500, 4500, 1000, 1000}, {4500, 7500, 1000, 1000}, {1500, 4500, 1000, 1000}};
    figure.centre = {5000, 5000};
    figure.radius = 3000;
    figure.spacingHeight = 400;
    figure.fullCircle = {2000, 2000, 6000, 6000};
    using Kind = BCOfficeXCycleConnectorKind;
    struct Row {
        Kind kind;
        bool centre;
        int32_t length;
    };
    const Row rows[] = {
        {{true, true, false, false}, false, 3000},   // both ends given: the whole radius
        {{true, false, false, false}, false, 2500},  // no end points: half the first ring node off
        {{false, true, false, false}, false, 3000},  // no begin points, no centre node: nothing off
        {{false, true, false, false}, true, 2500},   // ... with a centre node (the first, 1000 wide)
        {{false, false, false, false}, true, 2000},  // both off
    };
    for (const Row& row : rows) {
        const BCOfficeXCycleConnectorSize size = CycleConnectorSize(figure, row.centre, row.kind);
        EXPECT_EQ(size.length, row.length);
        EXPECT_EQ(size.height, 400);
    }
    const BCOfficeXCycleConnectorSize size{2000, 400};
    const BCOfficeXConstBox between = CycleConnectorBox(figure, false, {}, size, 1);
    EXPECT_EQ(between.x + between.w / 2, 6500) << "halfway between the first two nodes";
    EXPECT_EQ(between.y + between.h / 2, 3500);
    EXPECT_EQ(between.w, 2000);
    const BCOfficeXConstBox wrapped = CycleConnectorBox(figure, false, {}, size, 4);
    EXPECT_EQ(wrapped.x + wrapped.w / 2, 3500) << "the last joins the first";
    EXPECT_EQ(wrapped.y + wrapped.h / 2, 3500);
    const BCOfficeXConstBox around = CycleConnectorBox(figure, false, {false, false, true, false}, size, 2);
    EXPECT_EQ(around.x, 2000);
    EXPECT_EQ(around.w, 6000) << "all round: the full circle's square";
    // With a centre node (entry 0) the ring is entries 1 to 3: spokes out to them.
    const BCOfficeXConstBox spoke = CycleConnectorBox(figure, true, {}, size, 1);
    EXPECT_EQ(spoke.x + spoke.w / 2, 8000);
    EXPECT_EQ(spoke.y + spoke.h / 2, 5000);
    const BCOfficeXConstBox line = CycleConnectorBox(figure, true, {false, false, false, true}, size, 2);
    EXPECT_EQ(line.y, (8000 + 5000) / 2) << "a straight line starts halfway along its spoke";
    EXPECT_EQ(line.h, 0);
    EXPECT_EQ(CycleConnectorBox(BCOfficeXCycleFigure{}, true, {}, size, 3).w, 2000) << "no nodes: at the centre";
}

// The spacing height is a connector's height; a circle without sibling spacing has none, and
// its connectors take their own relative height in the figure's units instead of drawing
// nothing.
TEST(SmartArtCycleTest, ConnectorsWithoutSpacingTakeTheirOwnHeight)
{
    BCOfficeXCycleFigure figure;
    figure.nodes = {{4500, 1500, 1000, 1000}, {7500, 4500, 1000, 1000}};
    figure.radius = 3000;
    figure.unitHeight = 4;
    struct Row {
        const char* why;
        int32_t spacingHeight;
        double ownHeight;
        int32_t height;
    };
    const Row rows[] = {
        {"the spacing height", 400, 155, 400},      {"no spacing: the connector's own", 0, 155, 620},
        {"no spacing and no own height", 0, 0, 1},  {"an own height below 0", 0, -155, 1},
        {"an own height not a number", 0, kNaN, 1}, {"an own height beyond any frame, held", 0, 1e308, 4000000},
    };
    for (const Row& row : rows) {
        figure.spacingHeight = row.spacingHeight;
        const BCOfficeXCycleConnectorSize size = CycleConnectorSize(figure, false, {}, row.ownHeight);
        EXPECT_EQ(size.height, row.height) << row.why;
        EXPECT_EQ(size.length, 2500) << row.why;
    }
    // Nodes 0.1 wide and 0.06 high without sibling spacing: the unit is what sizes the nodes.
    const BCOfficeXCycleFigure fitted = MakeCycleFigure({}, 5, 0, 0, {{0.1, 0.06}}, {0, 0, 12000, 9600});
    EXPECT_EQ(fitted.spacingHeight, 0);
    ASSERT_FALSE(fitted.nodes.empty());
    EXPECT_NEAR(fitted.unitHeight * 0.06, fitted.nodes[0].h, 1);
}

TEST(SmartArtCycleTest, CloseNodesPushTheCircleOut)
{
    // Ten nodes of width 1 on a radius of 1: 6180 apart, 20000 wanted: the radius grows.
    const BCOfficeXCycleFigure figure = MakeCycleFigure({}, 10, 1, 0, {{1, -1}}, {0, 0, 100000, 100000});
    ASSERT_EQ(figure.nodes.size(), 10u);
    const int32_t apart =
        std::abs((figure.nodes[1].x + figure.nodes[1].w / 2) - (figure.nodes[0].x + figure.nodes[0].w / 2));
    EXPECT_GT(apart, figure.nodes[0].w) << "neighbours no longer overlap";
}

TEST(SmartArtCycleTest, HostileCyclesGiveAFigureWithoutDividingByZero)
{
    struct Row {
        BCOfficeXCycleParams params;
        int32_t nodes;
        double sibSp;
        std::vector<BCOfficeXCycleItem> items;
        size_t boxes;
    };
    const Row rows[] = {
        {{180, 0, false, false}, 1, 0.25, {{1, -1}}, 1},
        {{180, 0, false, true}, 1, 0.25, {{1, -1}}, 1},
        {{360, 0, true, false}, 1, 0.25, {{1, -1}}, 1},
        {{}, 0, 0.25, {{1, -1}}, 0},
        {{}, 3, kNaN, {{kInf, kNaN}}, 3},
        {{}, 3, 1e308, {{1e308, 1e308}}, 3},
        {{}, 3, 0, {}, 3},
        {{}, 3, 0, {{0, 0}}, 3},
        {{INT32_MAX, INT32_MIN, false, true}, 7, -5, {{-1, -1}}, 7},
        {{}, 100000, 0.25, {{1, -1}}, 100000},
    };
    for (const Row& row : rows) {
        const BCOfficeXCycleFigure figure =
            MakeCycleFigure(row.params, row.nodes, row.sibSp, 0, row.items, {0, 0, 9000, 6000});
        EXPECT_EQ(figure.nodes.size(), row.boxes) << row.nodes;
        for (const BCOfficeXConstBox& box : figure.nodes)
            EXPECT_LE(std::abs(box.x), kXConstLengthLimit);
    }
}

TEST(SmartArtCycleTest, ArcsRunBetweenNeighbours)
{
    // Five nodes over a whole turn: the arc after the first node starts at 270 and sweeps 72.
    EXPECT_EQ(CycleArcAngles({}, 1, 5).start, 270);
    EXPECT_EQ(CycleArcAngles({}, 1, 5).sweep, 72);
    EXPECT_EQ(CycleArcAngles({}, 5, 5).start, (270 + 288) % 360);
    EXPECT_EQ(CycleArcAngles({180, 0, false, false}, 1, 0).sweep, 0) << "one node over part of a turn";
}

TEST(SmartArtCompositeTest, TheAspectRatioCentresTheRoot)
{
    struct Row {
        BCOfficeXConstBox frame;
        double ratio;
        BCOfficeXConstBox box;
        int32_t dx, dy;
    };
    const Row rows[] = {
        {{0, 0, 6000, 3000}, 1, {1500, 0, 3000, 3000}, 1500, 0},
        {{100, 200, 3000, 6000}, 1, {100, 1700, 3000, 3000}, 0, 1500},
        {{0, 0, 6000, 3000}, 0, {0, 0, 6000, 3000}, 0, 0},
        {{0, 0, 6000, 3000}, kNaN, {0, 0, 6000, 3000}, 0, 0},
        {{0, 0, 6000, 3000}, kInf, {0, 0, 6000, 3000}, 0, 0},
        {{0, 0, 6000, 3000}, 1e308, {0, 1500, 6000, 0}, 0, 1500},
        {{0, 0, 6000, 3000}, 1e-308, {3000, 0, 0, 3000}, 3000, 0},
        {{0, 0, 6000, 0}, 2, {3000, 0, 0, 0}, 3000, 0},
    };
    for (const Row& row : rows) {
        const BCOfficeXAspectFit fit = CompositeAspectFit(row.frame, row.ratio);
        EXPECT_EQ(fit.box.x, row.box.x) << row.ratio;
        EXPECT_EQ(fit.box.y, row.box.y) << row.ratio;
        EXPECT_EQ(fit.box.w, row.box.w) << row.ratio;
        EXPECT_EQ(fit.box.h, row.box.h) << row.ratio;
        EXPECT_EQ(fit.offsetX, row.dx) << row.ratio;
        EXPECT_EQ(fit.offsetY, row.dy) << row.ratio;
    }
}

}  // namespace
