// The layout engine over a diagram's model: constraints analysed into the frames, children
// grouped by their points, and the root algorithms placing every point, with the hostile
// trees and factors a file can bring.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "ooxml/smartart_params.h"
#include "smartart_diagram_builder.h"
#include "smartart_fixture.h"

namespace {

using smartart_testing::DiagramBuilder;
using smartart_testing::kInf;
using smartart_testing::kNaN;
using smartart_testing::Widths;
using smartart_testing::Xs;
namespace alg = smartart_algorithm;

// A basic process: `count` nodes of width factor 1 and transitions of `gap`, in a row.
void BasicProcess(DiagramBuilder& d, int count, double gap)
{
    d.Points("root", 1, smartart_point::kDocument);
    for (int k = 0; k < count; ++k) {
        d.Points("node", 1);
        if (k + 1 < count)
            d.Points("sibTrans", 1, smartart_point::kSiblingTransition);
    }
    BCOfficeXLayoutNode* root = d.Node("root", alg::kLinear);
    DiagramBuilder::Param(root, kXParamLinDir, kXLinFromL);
    d.Node("node", alg::kText, root);
    d.Node("sibTrans", alg::kSpace, root);
    root->constraints[0].push_back(d.Constraint(kXConstW, "node", kXConstW));
    root->constraints[0].push_back(d.Constraint(kXConstW, "sibTrans", kXConstW, "node", gap));
}

TEST(SmartArtLayoutUnitTest, ABasicProcessLaysItsNodesEdgeToEdge)
{
    DiagramBuilder d(5000, 2000);
    BasicProcess(d, 3, 0.25);
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    EXPECT_EQ(Widths(d.Boxes("node")), (std::vector<int32_t>{1428, 1428, 1428}));
    EXPECT_EQ(Widths(d.Boxes("sibTrans")), (std::vector<int32_t>{357, 357}));
    EXPECT_EQ(Xs(d.Boxes("node")), (std::vector<int32_t>{0, 1785, 3570})) << "edge to edge from the left";
    EXPECT_EQ(Xs(d.Boxes("sibTrans")), (std::vector<int32_t>{1428, 3213}));
    ASSERT_EQ(d.root->childGroups.size(), 1u);
    EXPECT_EQ(d.root->childGroups[0], (std::vector<int16_t>{0, 1, 0, 1, 0}));
    // The transition's width refers to the node's: 0.25 of it, sourced from the node frame.
    const _tagXCONST* w = d.model.GetPresFrame(2)->GetConst(0, kXConstW, false);
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->value, 0.25);
    EXPECT_EQ(w->SourceNameIndex(), 1);
}

TEST(SmartArtLayoutUnitTest, AUnitOfFontSizesTakesTheSmallerOfTheFrameAndTheSize)
{
    DiagramBuilder d(5000, 2000);
    BasicProcess(d, 3, 0.25);
    _tagXCONSTATT size = d.Constraint(kXConstPrimFontSz, nullptr);
    size.val = 12;
    d.root->constraints[0].push_back(size);
    d.root->stdFact =
        std::make_unique<_tagCONST_STDFACT>(_tagCONST_STDFACT{kXConstW, kXConstPrimFontSz, kXConstW, 0, 0});
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    // 2000 / int(57 x 3.5) = 10 points fit, fewer than 12: 10 x 14400 / 254 twips a unit.
    EXPECT_EQ(Widths(d.Boxes("node")), (std::vector<int32_t>{567, 567, 567}));
    EXPECT_EQ(Widths(d.Boxes("sibTrans")), (std::vector<int32_t>{141, 141}));
}

TEST(SmartArtLayoutUnitTest, APerpendicularChildRowGivesTheUnitByItsLines)
{
    DiagramBuilder d(9000, 3000);
    d.Points("root", 1, smartart_point::kDocument);
    d.Points("column", 1);
    d.Points("item", 3);
    BCOfficeXLayoutNode* root = d.Node("root", alg::kLinear);
    DiagramBuilder::Param(root, kXParamLinDir, kXLinFromL);
    BCOfficeXLayoutNode* column = d.Node("column", alg::kLinear, root);
    DiagramBuilder::Param(column, kXParamLinDir, kXLinFromT);
    d.Node("item", alg::kText, column);
    column->constraints[0].push_back(d.Constraint(kXConstW, "item", kXConstH, nullptr, 1.5));
    column->constraints[0].push_back(d.Constraint(kXConstH, "item", kXConstH));
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    // Three lines share the 3000 high frame: a unit of 1000, the column 1.5 units wide.
    const std::vector<BCOfficeXConstBox> columns = d.Boxes("column");
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].w, 1500);
}

TEST(SmartArtLayoutUnitTest, ConnectorsJoinTheNodesBesideThem)
{
    DiagramBuilder d(5000, 2000);
    BasicProcess(d, 3, 0.25);
    BCOfficeXLayoutNode* transition = d.root->children[1].get();
    transition->algorithm->type = alg::kConnector;
    DiagramBuilder::Param(transition, kXParamBegSty, kXConnNoArrow);
    DiagramBuilder::Param(transition, kXParamEndSty, kXConnNoArrow);
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    const std::vector<BCOfficeXConstBox> connectors = d.Boxes("sibTrans");
    ASSERT_EQ(connectors.size(), 2u);
    // A rectangle from the first node's centre to the next node's left edge.
    EXPECT_EQ(connectors[0].x, 714);
    EXPECT_EQ(connectors[0].w, 1785 - 714);
    EXPECT_EQ(connectors[1].x, 1785 + 714);
    EXPECT_EQ(connectors[1].w, 3570 - 2499);
    const BCOfficeXDMPresFrame* frame = d.model.GetPresFrame(2);
    ASSERT_NE(frame->connParams, nullptr);
    EXPECT_EQ(frame->connParams->shapeType, kXShapeRect);
    EXPECT_TRUE(frame->connParams->Bound());
}

TEST(SmartArtLayoutUnitTest, NodeAlignmentsMoveNarrowerChildrenToOneEdge)
{
    // A column of 0.5 and 0.25 of the unit (2000) across: 1000 and 500 wide, centred; then to
    // the left edge of the wider or the right edge.
    for (const auto& [align, wideX, narrowX] :
         {std::tuple{0, 2000, 2250}, std::tuple{2, 2000, 2000}, std::tuple{3, 2000, 2500}}) {
        DiagramBuilder d(5000, 4000);
        d.Points("root", 1, smartart_point::kDocument);
        d.Points("wide", 1);
        d.Points("narrow", 1);
        BCOfficeXLayoutNode* root = d.Node("root", alg::kLinear);
        DiagramBuilder::Param(root, kXParamLinDir, kXLinFromT);
        if (align != 0)
            DiagramBuilder::Param(root, kXParamNodeHorzAlign, align);
        d.Node("wide", alg::kText, root);
        d.Node("narrow", alg::kText, root);
        root->constraints[0].push_back(d.Constraint(kXConstW, "wide", kXConstW, nullptr, 0.5));
        root->constraints[0].push_back(d.Constraint(kXConstW, "narrow", kXConstW, nullptr, 0.25));
        root->constraints[0].push_back(d.Constraint(kXConstH, "wide", kXConstH));
        root->constraints[0].push_back(d.Constraint(kXConstH, "narrow", kXConstH));
        ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
        ASSERT_EQ(d.Boxes("wide").size(), 1u);
        ASSERT_EQ(d.Boxes("narrow").size(), 1u);
        EXPECT_EQ(d.Boxes("wide")[0].x, wideX) << align;
        EXPECT_EQ(d.Boxes("narrow")[0].x, narrowX) << align;
        EXPECT_EQ(d.Boxes("narrow")[0].y, 2000) << "a column";
    }
}

TEST(SmartArtLayoutUnitTest, AnOperatorConstraintHoldsTheNodesHeight)
{
    DiagramBuilder d(5000, 2000);
    BasicProcess(d, 3, 0.25);
    _tagXCONSTATT square = d.Constraint(kXConstH, "node", kXConstW, "node");
    square.op = kXConstOpLte;
    d.root->constraints[0].push_back(square);
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    for (const BCOfficeXConstBox& b : d.Boxes("node"))
        EXPECT_LE(b.h, 2000);
}

TEST(SmartArtLayoutUnitTest, EightSnakeNodesFillTwoRowsOfFour)
{
    DiagramBuilder d(9000, 3000);
    d.Points("root", 1, smartart_point::kDocument);
    for (int k = 0; k < 8; ++k) {
        d.Points("node", 1);
        if (k < 7)
            d.Points("sibTrans", 1, smartart_point::kSiblingTransition);
    }
    BCOfficeXLayoutNode* root = d.Node("root", alg::kSnake);
    DiagramBuilder::Param(root, kXParamOff, 0);
    d.Node("node", alg::kText, root);
    d.Node("sibTrans", alg::kSpace, root);
    root->constraints[0].push_back(d.Constraint(kXConstH, "node", kXConstW, "node", 0.6));
    _tagXCONSTATT sp = d.Constraint(kXConstSp, nullptr, kXConstW, "node", 0.1);
    root->constraints[0].push_back(sp);
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    const std::vector<BCOfficeXConstBox> nodes = d.Boxes("node");
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes[0].w, 2093);  // 9000 / 4.3
    EXPECT_EQ(nodes[0].y, nodes[3].y);
    EXPECT_LT(nodes[3].y, nodes[4].y);
    EXPECT_EQ(nodes[4].x, nodes[0].x);
    EXPECT_EQ(d.Boxes("sibTrans").size(), 7u);
}

TEST(SmartArtLayoutUnitTest, FiveCycleNodesGoRoundClockwise)
{
    DiagramBuilder d(9000, 9000);
    d.Points("root", 1, smartart_point::kDocument);
    for (int k = 0; k < 5; ++k)
        d.Points("node", 1);
    BCOfficeXLayoutNode* root = d.Node("root", alg::kCycle);
    d.Node("node", alg::kText, root);
    root->constraints[0].push_back(d.Constraint(kXConstW, "node", kXConstW, nullptr, 0.4));
    root->constraints[0].push_back(d.Constraint(kXConstSibSp, nullptr, kXConstW, "node", 0.25));
    root->stdFact = std::make_unique<_tagCONST_STDFACT>(MakeDefaultStdFact(kXConstW, nullptr, 0));
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    const std::vector<BCOfficeXConstBox> nodes = d.Boxes("node");
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_NEAR(nodes[0].x + nodes[0].w / 2, 4500, 1) << "the first straight above the centre";
    EXPECT_LT(nodes[0].y, nodes[1].y);
    EXPECT_GT(nodes[1].x, nodes[0].x);
    EXPECT_LT(nodes[4].x, nodes[0].x);
}

TEST(SmartArtLayoutUnitTest, ACycleOfArcsJoinsEveryNodeToTheNext)
{
    DiagramBuilder d(9000, 9000);
    d.Points("root", 1, smartart_point::kDocument);
    for (int k = 0; k < 5; ++k) {
        d.Points("node", 1);
        d.Points("sibTrans", 1, smartart_point::kSiblingTransition);
    }
    BCOfficeXLayoutNode* root = d.Node("root", alg::kCycle);
    d.Node("node", alg::kText, root);
    BCOfficeXLayoutNode* arc = d.Node("sibTrans", alg::kConnector, root);
    DiagramBuilder::Param(arc, kXParamConnRout, kXConnCurve);
    DiagramBuilder::Param(arc, kXParamDim, kXConnOneDimension);
    d.model.GetPresFrame(2)->SetShapeNode(-1, std::make_unique<BCOfficeXShapeNode>());
    root->constraints[0].push_back(d.Constraint(kXConstW, "node", kXConstW, nullptr, 0.4));
    root->constraints[0].push_back(d.Constraint(kXConstSibSp, nullptr, kXConstW, "node", 0.25));
    root->stdFact = std::make_unique<_tagCONST_STDFACT>(MakeDefaultStdFact(kXConstW, nullptr, 0));
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    EXPECT_EQ(d.Boxes("node").size(), 5u);
    ASSERT_EQ(d.Boxes("sibTrans").size(), 5u);
    const BCOfficeXDMPresFrame& arcs = *d.model.GetPresFrame(2);
    const BCOfficeXShapeNode* shape = arcs.shapeNodes.front().get();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->type, kXShapeArc);
    EXPECT_EQ(shape->adjustments.size(), 2u);
    int rotated = 0;
    for (const BCOfficeXDMPresPoint* point : arcs.points)
        rotated += (point->flags & BCOfficeXDMPresPoint::kOwnAngle) != 0 ? 1 : 0;
    EXPECT_GE(rotated, 4) << "each arc turned towards its place on the circle";
}

TEST(SmartArtLayoutUnitTest, ACompositeRootKeepsItsAspectRatio)
{
    DiagramBuilder d(6000, 3000);
    d.Points("root", 1, smartart_point::kDocument);
    d.Points("box", 1);
    BCOfficeXLayoutNode* root = d.Node("root", alg::kComposite);
    DiagramBuilder::DoubleParam(root, kXParamAr, 1);
    d.Node("box", alg::kText, root);
    _tagXCONSTATT left = d.Constraint(kXConstL, "box", kXConstW, nullptr, 0.25);
    root->constraints[0].push_back(left);
    root->constraints[0].push_back(d.Constraint(kXConstW, "box", kXConstW, nullptr, 0.5));
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    const std::vector<BCOfficeXConstBox> roots = d.Boxes("root");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].x, 1500);
    EXPECT_EQ(roots[0].w, 3000);
    EXPECT_EQ(roots[0].h, 3000);
    const std::vector<BCOfficeXConstBox> boxes = d.Boxes("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x, 1500 + 750);
    EXPECT_EQ(boxes[0].w, 1500);
}

TEST(SmartArtLayoutUnitTest, CompositeOffsetsMoveAndGrowTheirChild)
{
    DiagramBuilder d(8000, 4000);
    d.Points("root", 1, smartart_point::kDocument);
    d.Points("box", 1);
    BCOfficeXLayoutNode* root = d.Node("root", alg::kComposite);
    d.Node("box", alg::kText, root);
    root->constraints[0].push_back(d.Constraint(kXConstW, "box", kXConstW, nullptr, 1));
    root->constraints[0].push_back(d.Constraint(kXConstH, "box", kXConstH, nullptr, 0.5));
    root->constraints[0].push_back(d.Constraint(kXConstT, "box", kXConstH, nullptr, 0.25));
    _tagXCONSTATT grow = d.Constraint(kXConstHOff, "box", 0);
    grow.val = 200;  // an absolute 200 twips
    root->constraints[0].push_back(grow);
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    const std::vector<BCOfficeXConstBox> boxes = d.Boxes("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].y, 1000 - 100) << "up by half the offset";
    EXPECT_EQ(boxes[0].h, 2000 + 200);
}

TEST(SmartArtLayoutUnitTest, ACompositeRootCentresChildrenLeftOfItsMiddle)
{
    DiagramBuilder d(8000, 3000);
    d.Points("root", 1, smartart_point::kDocument);
    d.Points("box", 1);
    BCOfficeXLayoutNode* root = d.Node("root", alg::kComposite);
    d.Node("box", alg::kText, root);
    root->constraints[0].push_back(d.Constraint(kXConstW, "box", kXConstW, nullptr, 0.25));
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    const std::vector<BCOfficeXConstBox> boxes = d.Boxes("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].w, 2000);
    EXPECT_EQ(boxes[0].x, 3000);
}

TEST(SmartArtLayoutUnitTest, HostileDiagramsGiveADiagramWithoutCrashing)
{
    for (double hostile : {1e308, -1e308, kInf, kNaN, 0.0}) {
        DiagramBuilder d(5000, 2000);
        BasicProcess(d, 3, hostile);
        d.root->constraints[0].push_back(d.Constraint(kXConstH, "node", kXConstW, nullptr, hostile));
        EXPECT_EQ(d.root->MakeLayoutUnit(), 1) << hostile;
        for (const BCOfficeXConstBox& b : d.Boxes("sibTrans")) {
            EXPECT_LE(std::abs(b.x), 10000) << hostile;
            EXPECT_LE(b.w, 5000) << hostile;
        }
    }
    for (uint8_t type : {alg::kSnake, alg::kCycle, alg::kLinear, alg::kComposite}) {
        for (int nodes : {0, 1}) {
            DiagramBuilder d(5000, 0);
            d.Points("root", 1, smartart_point::kDocument);
            d.Points("node", nodes);
            BCOfficeXLayoutNode* root = d.Node("root", type);
            DiagramBuilder::Param(root, kXParamSpanAng, 180);
            d.Node("node", alg::kText, root);
            root->constraints[0].push_back(d.Constraint(kXConstW, "node", kXConstW));
            root->stdFact = std::make_unique<_tagCONST_STDFACT>(MakeDefaultStdFact(kXConstW, nullptr, 0));
            d.root->MakeLayoutUnit();
            EXPECT_EQ(d.Boxes("node").size(), static_cast<size_t>(nodes)) << int(type);
        }
    }
}

}  // namespace

namespace {

// A frame of more points than 16 bits count places each once and then refuses, never
// wrapping its cursor to a point before the first.
TEST(SmartArtLayoutUnitTest, AFrameOfMorePointsThanSixteenBitsPlacesEachOnce)
{
    DiagramBuilder d(6000, 3000);
    constexpr int kPoints = INT16_MAX + 2;
    d.Points("node", kPoints);
    BCOfficeXDMPresFrame& frame = *d.model.GetPresFrame(d.model.GetRegPresName("node"));
    int placed = 0;
    while (placed <= kPoints && frame.SetPresPointOffset(placed, 0, 10, 10))
        ++placed;
    EXPECT_EQ(placed, kPoints);
    ASSERT_NE(frame.GetPresPointOffset(), nullptr);
    EXPECT_EQ(frame.GetPresPointOffset()->x, kPoints - 1) << "the last point at the cursor";
    EXPECT_EQ(frame.GetPresPointOffset(kPoints - 1), frame.points.back());
}

}  // namespace
