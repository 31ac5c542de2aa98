// The layout engine over a diagram's model: constraints analysed into the frames, children
// grouped by their points, and the root algorithms placing every point, with the hostile
// trees and factors a file can bring.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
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

// A linear root running `direction` over text children of the given point counts.
BCOfficeXLayoutNode* LinearRoot(DiagramBuilder& d, uint8_t direction,
                                std::initializer_list<std::pair<const char*, int>> children)
{
    d.Points("root", 1, smartart_point::kDocument);
    for (const auto& [name, points] : children)
        d.Points(name, points);
    BCOfficeXLayoutNode* root = d.Node("root", alg::kLinear);
    DiagramBuilder::Param(root, kXParamLinDir, direction);
    for (const auto& child : children)
        d.Node(child.first, alg::kText, root);
    return root;
}

// A snake root over eight nodes and the seven transitions between them.
BCOfficeXLayoutNode* SnakeOfEight(DiagramBuilder& d)
{
    d.Points("root", 1, smartart_point::kDocument);
    for (int k = 0; k < 8; ++k) {
        d.Points("node", 1);
        if (k < 7)
            d.Points("sibTrans", 1, smartart_point::kSiblingTransition);
    }
    return d.Node("root", alg::kSnake);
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

TEST(SmartArtLayoutUnitTest, AChildOfTheFontSizeReferenceIsDrawnBehindTheColumn)
{
    DiagramBuilder d(4000, 6000);
    BCOfficeXLayoutNode* root = LinearRoot(d, kXLinFromT, {{"back", 1}, {"item", 2}});
    // The root measures widths in font sizes; its column runs down.
    root->stdFact = std::make_unique<_tagCONST_STDFACT>(_tagCONST_STDFACT{kXConstW, kXConstPrimFontSz, kXConstW, 0, 0});
    root->constraints[0].push_back(d.Constraint(kXConstW, "back", kXConstW, nullptr, 0.5));
    root->constraints[0].push_back(d.Constraint(kXConstH, "item", kXConstH));
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    // The reference unit: 65 points (6000 / int(57 x 0.5) = 214 is more), 3685 twips; half of it.
    const std::vector<BCOfficeXConstBox> back = d.Boxes("back");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].w, 1842);
    EXPECT_EQ(back[0].h, 6000) << "the whole column's height";
    EXPECT_EQ(back[0].x, (4000 - 1842) / 2) << "centred across";
    EXPECT_EQ(back[0].y, 0);
    const BCOfficeXDMPresFrame* frame = d.model.GetPresFrame(d.model.GetRegPresName("back"));
    EXPECT_NE(frame->points[0]->flags & BCOfficeXDMPresPoint::kDrawBehind, 0) << "drawn behind";
    // The items share the column by their own (temporary) height unit, from its top.
    const std::vector<BCOfficeXConstBox> items = d.Boxes("item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].y, 0) << "the child behind does not move the column on";
    EXPECT_EQ(items[0].h, 3000);
    EXPECT_EQ(items[1].y, 3000);
}

TEST(SmartArtLayoutUnitTest, AFactorMeasuringAcrossStacksTheChildrenAcross)
{
    for (const uint8_t secondary : {kXConstW, kXConstH}) {
        DiagramBuilder d(4000, 2000);
        BCOfficeXLayoutNode* root = LinearRoot(d, kXLinFromL, {{"a", 1}, {"b", 1}});
        root->stdFact = std::make_unique<_tagCONST_STDFACT>(_tagCONST_STDFACT{kXConstW, kXConstW, secondary, 0, 0});
        for (const char* name : {"a", "b"}) {
            root->constraints[0].push_back(d.Constraint(kXConstW, name, kXConstW, nullptr, 0.5));
            root->constraints[0].push_back(d.Constraint(kXConstH, name, kXConstH, nullptr, 0.25));
        }
        ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
        const std::vector<BCOfficeXConstBox> a = d.Boxes("a"), b = d.Boxes("b");
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].x, 0);
        EXPECT_EQ(b[0].x, 2000);
        EXPECT_EQ(a[0].h, 1000);
        EXPECT_EQ(a[0].y, 500) << "the first is centred across";
        // Measuring across in heights, the next child starts below the first; else it is centred.
        EXPECT_EQ(b[0].y, secondary == kXConstH ? 1500 : 500) << int(secondary);
    }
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

TEST(SmartArtLayoutUnitTest, ACompositeConnectorJoinsTheEntriesBesideItUnlessItNamesItsEnds)
{
    for (const bool named : {false, true}) {
        DiagramBuilder d(8000, 4000);
        d.Points("root", 1, smartart_point::kDocument);
        d.Points("left", 1);
        d.Points("arrow", 1, smartart_point::kSiblingTransition);
        d.Points("right", 1);
        BCOfficeXLayoutNode* root = d.Node("root", alg::kComposite);
        d.Node("left", alg::kText, root);
        BCOfficeXLayoutNode* arrow = d.Node("arrow", alg::kConnector, root);
        d.Node("right", alg::kText, root);
        DiagramBuilder::Param(arrow, kXParamEndSty, kXConnArrow);
        if (named) {  // the arrow names its own ends: right to right
            OfficeX_AddAlgorithmParameter(arrow->algorithm->params, "srcNode", "right");
            OfficeX_AddAlgorithmParameter(arrow->algorithm->params, "dstNode", "right");
        }
        root->constraints[0].push_back(d.Constraint(kXConstW, "left", kXConstW, nullptr, 0.25));
        root->constraints[0].push_back(d.Constraint(kXConstW, "right", kXConstW, nullptr, 0.25));
        ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
        const BCOfficeXDMPresFrame* frame = d.model.GetPresFrame(d.model.GetRegPresName("arrow"));
        ASSERT_NE(frame->connParams, nullptr) << named;
        const BCOfficeXDMPresFrame* left = d.model.GetPresFrame(d.model.GetRegPresName("left"));
        const BCOfficeXDMPresFrame* right = d.model.GetPresFrame(d.model.GetRegPresName("right"));
        EXPECT_EQ(frame->connParams->source, named ? right : left) << named;
        EXPECT_EQ(frame->connParams->destination, right) << named;
    }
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

// The grid is measured in node widths, whatever share of the frame the node's own width is
// (0: no width of its own).
TEST(SmartArtLayoutUnitTest, EightSnakeNodesFillTwoRowsOfFour)
{
    for (const double widthFactor : {0.0, 1.0, 0.22, 0.5}) {
        DiagramBuilder d(9000, 3000);
        BCOfficeXLayoutNode* root = SnakeOfEight(d);
        DiagramBuilder::Param(root, kXParamOff, 0);
        d.Node("node", alg::kText, root);
        d.Node("sibTrans", alg::kSpace, root);
        if (widthFactor != 0)
            root->constraints[0].push_back(d.Constraint(kXConstW, "node", kXConstW, nullptr, widthFactor));
        root->constraints[0].push_back(d.Constraint(kXConstH, "node", kXConstW, "node", 0.6));
        _tagXCONSTATT sp = d.Constraint(kXConstSp, nullptr, kXConstW, "node", 0.1);
        root->constraints[0].push_back(sp);
        ASSERT_EQ(d.root->MakeLayoutUnit(), 1) << widthFactor;
        const std::vector<BCOfficeXConstBox> nodes = d.Boxes("node");
        ASSERT_EQ(nodes.size(), 8u) << widthFactor;
        EXPECT_EQ(nodes[0].w, 2093) << widthFactor;  // 9000 / 4.3
        EXPECT_EQ(nodes[0].h, 1255) << widthFactor;  // 0.6 of it
        EXPECT_EQ(nodes[0].y, nodes[3].y) << widthFactor;
        EXPECT_LT(nodes[3].y, nodes[4].y) << widthFactor;
        EXPECT_EQ(nodes[4].x, nodes[0].x) << widthFactor;
        EXPECT_EQ(d.Boxes("sibTrans").size(), 7u) << widthFactor;
    }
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

TEST(SmartArtLayoutUnitTest, CompositeChildrenAreMeasuredInTheirFactorsUnits)
{
    // Rows: the root's factor; the child's width and height from its values (w 0.25 of a width,
    // h 0.5 of a height, primFontSz 0.125 of a width) in the 8000 x 4000 root.
    struct Row {
        _tagCONST_STDFACT factor;
        int32_t width, height;
    } const rows[] = {
        // Unit W: the cross `h` of `h` is a share of H (as W it made boxes 0.56 of a frame, not 0.45).
        {{kXConstW, kXConstW, kXConstW, 0, 0}, 2000, 2000},
        {{kXConstH, kXConstH, kXConstH, 0, 0}, 2000, 2000},  // unit H: the cross `w` of `w` a share of W
        // Font-size units: the unit from the font size; the secondary value is the width.
        {{kXConstW, kXConstPrimFontSz, kXConstW, 0, 0}, 2000, 4000},
        // A primary of neither `w` nor `h`: its own value is the main length, along the width; the
        // cross `w` of `w`, in the unit W, the height.
        {{kXConstPrimFontSz, kXConstW, kXConstPrimFontSz, 0, 0}, 1000, 2000},
    };
    for (const Row& row : rows) {
        DiagramBuilder d(8000, 4000);
        d.Points("root", 1, smartart_point::kDocument);
        d.Points("box", 1);
        BCOfficeXLayoutNode* root = d.Node("root", alg::kComposite);
        d.Node("box", alg::kText, root);
        root->stdFact = std::make_unique<_tagCONST_STDFACT>(row.factor);
        root->constraints[0].push_back(d.Constraint(kXConstW, "box", kXConstW, nullptr, 0.25));
        root->constraints[0].push_back(d.Constraint(kXConstH, "box", kXConstH, nullptr, 0.5));
        root->constraints[0].push_back(d.Constraint(kXConstPrimFontSz, "box", kXConstW, nullptr, 0.125));
        ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
        const std::vector<BCOfficeXConstBox> boxes = d.Boxes("box");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].w, row.width) << int(row.factor.primaryType) << "/" << int(row.factor.referenceType);
        EXPECT_EQ(boxes[0].h, row.height) << int(row.factor.primaryType) << "/" << int(row.factor.referenceType);
    }
}

TEST(SmartArtLayoutUnitTest, ACompositeRootCentresChildrenLeftOfItsMiddle)
{
    // A child stands in the group once a point: it moves once, with all its points.
    for (int points : {1, 3}) {
        DiagramBuilder d(8000, 3000);
        d.Points("root", 1, smartart_point::kDocument);
        d.Points("box", points);
        BCOfficeXLayoutNode* root = d.Node("root", alg::kComposite);
        d.Node("box", alg::kText, root);
        root->constraints[0].push_back(d.Constraint(kXConstW, "box", kXConstW, nullptr, 0.25));
        ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
        const std::vector<BCOfficeXConstBox> boxes = d.Boxes("box");
        ASSERT_EQ(boxes.size(), static_cast<size_t>(points));
        for (const BCOfficeXConstBox& b : boxes) {
            EXPECT_EQ(b.w, 2000) << points;
            EXPECT_EQ(b.x, 3000) << points;
        }
    }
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
    // Hostile factors behind a column measured in font sizes, and stacked across a row.
    for (double hostile : {1e308, -1e308, kInf, kNaN, 0.0}) {
        DiagramBuilder d(4000, 6000);
        BCOfficeXLayoutNode* root = LinearRoot(d, kXLinFromT, {{"back", 1}, {"item", 2}});
        root->stdFact =
            std::make_unique<_tagCONST_STDFACT>(_tagCONST_STDFACT{kXConstW, kXConstPrimFontSz, kXConstH, 0, 0});
        root->constraints[0].push_back(d.Constraint(kXConstW, "back", kXConstW, nullptr, hostile));
        root->constraints[0].push_back(d.Constraint(kXConstH, "item", kXConstH, nullptr, hostile));
        root->constraints[0].push_back(d.Constraint(kXConstW, "item", kXConstW, nullptr, hostile));
        EXPECT_EQ(d.root->MakeLayoutUnit(), 1) << hostile;
        for (const BCOfficeXConstBox& b : d.Boxes("back")) {
            EXPECT_LE(b.w, 4000) << hostile;
            EXPECT_GE(b.w, 0) << hostile;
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

// Each operator constraint is searched for on every add and checked on every box: a frame
// keeps a few distinct ones, the first, however many a file gives.
TEST(SmartArtLayoutUnitTest, AFrameKeepsAFewDistinctOperatorConstraints)
{
    DiagramBuilder d(5000, 2000);
    BasicProcess(d, 3, 0.25);
    for (int k = 0; k < 1000; ++k) {
        _tagXCONSTATT c = d.Constraint(kXConstH, "node", kXConstW, "node", 0.5 + k * 1e-3);
        c.op = kXConstOpLte;
        d.root->constraints[0].push_back(c);
    }
    ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
    const BCOfficeXDMPresFrame& frame = *d.model.GetPresFrame(d.model.GetRegPresName("node"));
    ASSERT_EQ(frame.operatorConstraints.size(), BCOfficeXDMPresFrame::kMaxOperatorConstraints);
    EXPECT_DOUBLE_EQ(frame.operatorConstraints.front()->fact, 0.5);
    for (const BCOfficeXConstBox& b : d.Boxes("node"))
        EXPECT_LE(b.h, b.w / 2 + 1) << "the first constraint holds";
}

// A constraint for descendants visits every node below it: thousands of both would take
// minutes, so such a layout is refused; a large one of fewer still is laid out.
TEST(SmartArtLayoutUnitTest, ThousandsOfConstraintsOverThousandsOfNodesAreRefused)
{
    for (const auto& [count, made] : {std::pair{1000, 1}, std::pair{3000, 0}}) {
        DiagramBuilder d(5000, 2000);
        BasicProcess(d, 3, 0.25);
        for (int k = 0; k < count; ++k)
            d.Node("filler", alg::kSpace, d.root.get());
        for (int k = 0; k < count; ++k) {
            _tagXCONSTATT c = d.Constraint(kXConstW, "node", kXConstW, nullptr, 2);
            c.forRel = 1;  // descendants
            c.ptType = smartart_point::kNode;
            d.root->constraints[0].push_back(c);
        }
        EXPECT_EQ(d.root->MakeLayoutUnit(), made) << count;
    }
}

// The cycle's figure is fitted into its frame whatever the frame and the factors: a frame of
// no width or height gets nodes of no size at its centre, not the figure's abstract size.
TEST(SmartArtLayoutUnitTest, ACycleStaysInsideItsFrame)
{
    const struct {
        int32_t width, height;
        double factor, spacing;
        int32_t span;
    } rows[] = {{9000, 9000, 0.4, 0.25, 360},   {9000, 0, 0.4, 0.25, 360},      {0, 9000, 0.4, 0.25, 360},
                {0, 0, 0.4, 0.25, 180},         {9000, 3000, 1e308, 0.25, 360}, {9000, 3000, kNaN, kInf, 360},
                {9000, 3000, -1e308, -1, -360}, {300, 200, 0.001, 1e-9, 90},    {9000, 3000, 0.4, 1e308, 359}};
    for (const auto& row : rows) {
        DiagramBuilder d(row.width, row.height);
        d.Points("root", 1, smartart_point::kDocument);
        d.Points("node", 5);
        BCOfficeXLayoutNode* root = d.Node("root", alg::kCycle);
        DiagramBuilder::Param(root, kXParamSpanAng, row.span);
        DiagramBuilder::Param(root, kXParamRotPath, 1);
        d.Node("node", alg::kText, root);
        root->constraints[0].push_back(d.Constraint(kXConstW, "node", kXConstW, nullptr, row.factor));
        root->constraints[0].push_back(d.Constraint(kXConstSibSp, nullptr, kXConstW, "node", row.spacing));
        root->stdFact = std::make_unique<_tagCONST_STDFACT>(MakeDefaultStdFact(kXConstW, nullptr, 0));
        ASSERT_EQ(d.root->MakeLayoutUnit(), 1) << row.width << "x" << row.height << " " << row.factor;
        for (const BCOfficeXConstBox& b : d.Boxes("node")) {
            EXPECT_GE(b.x, 0) << row.width << "x" << row.height << " " << row.factor;
            EXPECT_GE(b.y, 0) << row.width << "x" << row.height << " " << row.factor;
            EXPECT_LE(b.x + b.w, row.width) << row.width << "x" << row.height << " " << row.factor;
            EXPECT_LE(b.y + b.h, row.height) << row.width << "x" << row.height << " " << row.factor;
        }
    }
}

// A snake's nodes fit its frame whatever the factors; its transitions are held to the frame
// across the row (centred on a row, they may stand out of it by half their height).
TEST(SmartArtLayoutUnitTest, ASnakeAndItsTransitionsStayByTheirFrame)
{
    const struct {
        int32_t width, height;
        double w, h, sp;
    } rows[] = {{9000, 3000, 0.22, 0.6, 0.1},   {9000, 3000, 1e-300, 0.6, 0.1}, {9000, 3000, 1e308, 1e308, 1e308},
                {9000, 3000, kNaN, kNaN, kNaN}, {9000, 3000, -1, -0.6, -0.1},   {9000, 3000, 0.22, 1e-300, 1e300},
                {9000, 0, 0.22, 0.6, 0.1},      {0, 3000, 0.22, 0.6, 0.1},      {9000, 3000, kInf, kInf, kInf}};
    for (const auto& row : rows) {
        DiagramBuilder d(row.width, row.height);
        BCOfficeXLayoutNode* root = SnakeOfEight(d);
        d.Node("node", alg::kText, root);
        d.Node("sibTrans", alg::kConnector, root);
        root->constraints[0].push_back(d.Constraint(kXConstW, "node", kXConstW, nullptr, row.w));
        root->constraints[0].push_back(d.Constraint(kXConstH, "node", kXConstW, "node", row.h));
        root->constraints[0].push_back(d.Constraint(kXConstSp, nullptr, kXConstW, "node", row.sp));
        root->constraints[0].push_back(d.Constraint(kXConstH, "sibTrans", kXConstW, "node", row.h));
        ASSERT_EQ(d.root->MakeLayoutUnit(), 1) << row.w;
        const int32_t out = row.height / 2;
        for (const BCOfficeXConstBox& b : d.Boxes("node")) {
            EXPECT_GE(b.x, 0) << row.width << "x" << row.height << " " << row.w;
            EXPECT_GE(b.y, 0) << row.width << "x" << row.height << " " << row.w;
            EXPECT_LE(b.x + b.w, row.width) << row.width << "x" << row.height << " " << row.w;
            EXPECT_LE(b.y + b.h, row.height) << row.width << "x" << row.height << " " << row.w;
        }
        for (const BCOfficeXConstBox& b : d.Boxes("sibTrans")) {
            EXPECT_LE(b.h, row.height) << row.width << "x" << row.height << " " << row.w;
            EXPECT_GE(b.y, -out) << row.width << "x" << row.height << " " << row.w;
            EXPECT_LE(b.y + b.h, row.height + out) << row.width << "x" << row.height << " " << row.w;
        }
    }
}

// Hostile values of each place, offset and size a composite child takes, with and without a
// unit of font sizes: the child stays within two frame extents of the frame.
TEST(SmartArtLayoutUnitTest, ACompositesChildrenStayNearTheirFrame)
{
    const uint8_t types[] = {kXConstL,    kXConstT,    kXConstR,    kXConstB,    kXConstCtrX, kXConstCtrY, kXConstLOff,
                             kXConstROff, kXConstHOff, kXConstBOff, kXConstWOff, kXConstW,    kXConstH};
    for (double hostile : {1e308, -1e308, kInf, -kInf, kNaN, 1e9}) {
        for (uint8_t type : types) {
            for (bool fontSizes : {false, true}) {
                DiagramBuilder d(8000, 4000);
                d.Points("root", 1, smartart_point::kDocument);
                d.Points("box", 1);
                d.Points("other", 1);
                BCOfficeXLayoutNode* root = d.Node("root", alg::kComposite);
                d.Node("box", alg::kText, root);
                d.Node("other", alg::kText, root);
                if (fontSizes)
                    root->stdFact = std::make_unique<_tagCONST_STDFACT>(
                        _tagCONST_STDFACT{kXConstH, kXConstPrimFontSz, kXConstH, 0, 0});
                root->constraints[0].push_back(d.Constraint(kXConstW, "box", kXConstW, nullptr, 0.5));
                root->constraints[0].push_back(d.Constraint(kXConstH, "box", kXConstH, nullptr, 0.5));
                root->constraints[0].push_back(d.Constraint(kXConstW, "other", kXConstW, nullptr, hostile));
                _tagXCONSTATT c = d.Constraint(type, "box", kXConstW, "other", hostile);
                c.val = hostile;
                root->constraints[0].push_back(c);
                ASSERT_EQ(d.root->MakeLayoutUnit(), 1);
                for (const char* name : {"box", "other"})
                    for (const BCOfficeXConstBox& b : d.Boxes(name)) {
                        const std::string why =
                            std::string(name) + " " + std::to_string(hostile) + " type " + std::to_string(type);
                        EXPECT_LE(std::abs(b.x), 2 * 8000) << why;
                        EXPECT_LE(std::abs(b.y), 2 * 4000) << why;
                        EXPECT_TRUE(b.w >= 0 && b.w <= 2 * 8000) << why;
                        EXPECT_TRUE(b.h >= 0 && b.h <= 2 * 4000) << why;
                    }
            }
        }
    }
}

// Every point joins the group of its name's first node in search order (a child's descendants
// before the child's later siblings), in the points' order; 20,000 names over as many nodes
// were searched for one name at a time (25 s under the sanitizers, now 0.3 s).
TEST(SmartArtLayoutUnitTest, EveryNameOfAWideLayoutJoinsItsFirstNodesGroup)
{
    constexpr int kChildren = 20000;
    DiagramBuilder d(5000, 4000);
    d.Points("root", 1, smartart_point::kDocument);
    for (int k = 0; k < kChildren; ++k)
        d.Points("c" + std::to_string(k), 1);
    d.Points("twin", 2);
    BCOfficeXLayoutNode* root = d.Node("root", alg::kLinear);
    std::vector<BCOfficeXLayoutNode*> children;
    for (int k = 0; k < kChildren; ++k)
        children.push_back(d.Node("c" + std::to_string(k), alg::kText, root));
    BCOfficeXLayoutNode* nestedTwin = d.Node("twin", alg::kText, children[1]);
    BCOfficeXLayoutNode* laterTwin = d.Node("twin", alg::kText, root);
    root->MakeNodeGenealogy();
    ASSERT_EQ(root->childGroups.size(), 1u);
    const std::vector<int16_t>& group = root->childGroups.front();
    ASSERT_EQ(group.size(), size_t{kChildren}) << "each child once, the later twin none";
    for (int k = 0; k < kChildren; ++k)
        ASSERT_EQ(group[static_cast<size_t>(k)], k) << "in the points' order";
    ASSERT_EQ(children[1]->childGroups.size(), 1u);
    EXPECT_EQ(children[1]->childGroups.front(), (std::vector<int16_t>{0, 0})) << "both twin points nested";
    EXPECT_TRUE(nestedTwin->childGroups.empty());
    EXPECT_TRUE(laterTwin->childGroups.empty());
}
