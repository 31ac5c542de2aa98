// The shapes a SmartArt diagram assembles from its laid-out presentation points: the
// background, which points draw, styles, fills and lines from the labels, text, boxes with
// their turns, and the drawing order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_text_body.h"
#include "smartart_parts_fixture.h"

namespace {

using smartart_testing::Connection;
using smartart_testing::DataPart;
using smartart_testing::LayoutPart;
using smartart_testing::Parts;
using smartart_testing::Point;
using smartart_testing::PresPoint;

using SmartartAssemblyTest = ooxml_testing::OoxmlTest;

TEST_F(SmartartAssemblyTest, RotateBoxRows)
{
    struct Row {
        int32_t x, y, cx, cy, angle;
        int32_t ex, ey, ecx, ecy;
    } const rows[] = {
        {0, 0, 100, 50, 90, 25, -25, 50, 100},
        {0, 0, 100, 50, 270, 25, -25, 50, 100},
        {0, 0, 100, 50, 180, 0, 0, 100, 50},
        {10, 20, 100, 50, 0, 10, 20, 100, 50},
    };
    for (const Row& row : rows) {
        int32_t x = row.x, y = row.y, cx = row.cx, cy = row.cy;
        BCOfficeXGraphicDiagram::RotateBox(x, y, cx, cy, row.angle);
        EXPECT_EQ((std::vector<int32_t>{x, y, cx, cy}), (std::vector<int32_t>{row.ex, row.ey, row.ecx, row.ecy}))
            << row.angle;
    }
    // Any other angle keeps the centre and stays inside the turned box.
    int32_t x = 0, y = 0, cx = 1000, cy = 500;
    BCOfficeXGraphicDiagram::RotateBox(x, y, cx, cy, 45);
    EXPECT_NEAR(x + cx / 2, 500, 1);
    EXPECT_NEAR(y + cy / 2, 250, 1);
    EXPECT_GE(cx, 0);
    EXPECT_GE(cy, 0);
}

// A diagram of the parts given, read into the diagram's own importers in the diagram's order,
// in a frame of 6000 × 3000 twips, and assembled.
struct Assembled {
    Assembled(const std::string& data, const std::string& layout, const std::string& quick = "",
              const std::string& colors = "")
        : diagram(nullptr, nullptr)
    {
        diagram.dataModel->SetBox(0, 0, 6000, 3000);
        EXPECT_EQ(ooxml_testing::Parse(data, diagram.dataModel.get()), 1);
        EXPECT_EQ(ooxml_testing::Parse(layout, diagram.layout.get()), 1);
        if (!quick.empty()) {
            EXPECT_EQ(ooxml_testing::Parse(quick, diagram.quickStyle.get()), 1);
        }
        if (!colors.empty()) {
            EXPECT_EQ(ooxml_testing::Parse(colors, diagram.colors.get()), 1);
        }
        made = diagram.MakeDiagramPro();
    }

    // The text of each shape ("" for none), in drawing order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& shape : diagram.shapes) {
            std::string text;
            if (BCOfficeXShapeText* body = shape->GetShapeText()) {
                for (const auto& paragraph : body->paragraphs) {
                    for (const auto& run : paragraph->runs) {
                        text += ooxml_testing::Utf8(run->text);
                    }
                }
            }
            texts.push_back(text);
        }
        return texts;
    }

    BCOfficeXGraphicDiagram diagram;
    int made = 0;
};

// A basic process: a document point, `count` nodes "n1" … and the sibling transitions
// between them, in the layout of a row of boxes with arrows.
std::string ProcessData(int count, const std::string& category = "process", const std::string& extra = "")
{
    std::string points = "<dgm:pt modelId='0' type='doc'><dgm:prSet loCatId='" + category + "'/></dgm:pt>";
    std::string connections;
    for (int i = 1; i <= count; ++i) {
        points += Point(std::to_string(i), "node", "n" + std::to_string(i));
        connections += Connection("parOf", "0", std::to_string(i));
    }
    points += PresPoint("root", "0", "diagram", 1, "");
    for (int i = 1; i <= count; ++i) {
        const std::string id = std::to_string(i);
        points += PresPoint("p" + id, id, "node", count, "node1");
        connections += Connection("presOf", id, "p" + id);
    }
    return DataPart(points, connections, extra);
}

std::string ProcessLayout(const std::string& categories = "<dgm:cat type='process' pri='1000'/>",
                          const std::string& shape = "<dgm:shape type='roundRect'/>")
{
    return LayoutPart(
        "<dgm:layoutNode name='diagram'><dgm:alg type='lin'/><dgm:shape/>"
        "<dgm:constrLst><dgm:constr type='w' for='ch' forName='node' refType='w'/></dgm:constrLst>"
        "<dgm:forEach name='nodes' axis='ch' ptType='node'><dgm:layoutNode name='node'>"
        "<dgm:alg type='tx'/>" +
            shape + "</dgm:layoutNode></dgm:forEach></dgm:layoutNode>",
        categories);
}

TEST_F(SmartartAssemblyTest, ABasicProcessBecomesOneShapePerNode)
{
    Assembled a(ProcessData(3), ProcessLayout());
    ASSERT_EQ(a.made, 1);
    EXPECT_EQ(a.Texts(), (std::vector<std::string>{"n1", "n2", "n3"}));
    int32_t lastX = INT32_MIN;
    for (const auto& shape : a.diagram.shapes) {
        const BCOfficeXShapeProperty* p = shape->GetShapeProperty();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->preset, nullptr);
        EXPECT_EQ(p->preset->shapeNumber, 2) << "roundRect";
        EXPECT_GT(p->x, lastX) << "left to right";
        EXPECT_GE(p->x, 0);
        EXPECT_LE(static_cast<int64_t>(p->x) + p->cx, 6000) << "inside the frame";
        lastX = p->x;
    }
}

// How the diagram of ProcessWithTransitions lays its nodes out: in a row, or round a circle
// whose last transition joins the last node to the first, with more constraints.
struct TransitionLayout {
    std::string algorithm = "<dgm:alg type='lin'/>";
    bool lastShown = false;
    std::string constraints;
};

// Three nodes joined by their sibling transitions, each transition's presentation point after
// its node's, in a row whose transitions are a quarter of a node wide and drawn by the connector
// algorithm `conn` with the parameters given in a shape of `shape`.
std::pair<std::string, std::string> ProcessWithTransitions(const std::string& params, const std::string& shape,
                                                           const TransitionLayout& how = {})
{
    std::string points = "<dgm:pt modelId='0' type='doc'><dgm:prSet loCatId='process'/></dgm:pt>" +
                         PresPoint("root", "0", "diagram", 1, "");
    std::string connections;
    std::string presented;
    for (int i = 1; i <= 3; ++i) {
        const std::string id = std::to_string(i), transition = "s" + id;
        points += Point(id, "node", "n" + id) + Point(transition, "sibTrans");
        connections += Connection("parOf", "0", id);
        presented += PresPoint("p" + id, id, "node", 3, "node1");
        connections += Connection("presOf", id, "p" + id);
        if (i < 3 || how.lastShown) {
            presented += PresPoint("t" + id, transition, "sibTrans", how.lastShown ? 3 : 2, "sibTrans2D1");
            connections += Connection("presOf", transition, "t" + id);
        }
    }
    const std::string layout = LayoutPart(
        "<dgm:layoutNode name='diagram'>" + how.algorithm +
        "<dgm:shape/><dgm:constrLst>"
        "<dgm:constr type='w' for='ch' forName='node' refType='w'/>"
        "<dgm:constr type='w' for='ch' forName='sibTrans' refType='w' refFor='ch' refForName='node' fact='0.25'/>" +
        how.constraints +
        "</dgm:constrLst><dgm:forEach name='nodes' axis='ch' ptType='node'><dgm:layoutNode name='node'>"
        "<dgm:alg type='tx'/><dgm:shape type='roundRect'/></dgm:layoutNode>"
        "<dgm:forEach name='arrows' axis='followSib' ptType='sibTrans' cnt='1'" +
        (how.lastShown ? " hideLastTrans='0'" : "") +
        "><dgm:layoutNode name='sibTrans'>"
        "<dgm:alg type='conn'>" +
        params + "</dgm:alg><dgm:shape type='" + shape +
        "'/></dgm:layoutNode></dgm:forEach></dgm:forEach></dgm:layoutNode>");
    return {DataPart(points + presented, connections), layout};
}

// The boxes of an assembled ProcessWithTransitions diagram: its nodes (round rectangles) and
// the connectors between them, each in drawing order; a shape without a box or a geometry
// fails the test.
struct NodesAndConnectors {
    std::vector<const BCOfficeXShapeProperty*> nodes, connectors;
};
NodesAndConnectors Boxes(const Assembled& a)
{
    NodesAndConnectors boxes;
    for (const auto& shape : a.diagram.shapes) {
        const BCOfficeXShapeProperty* p = shape->GetShapeProperty();
        if (p == nullptr || p->preset == nullptr) {
            ADD_FAILURE() << "a shape without a box or a geometry";
            continue;
        }
        (p->preset->shapeNumber == 2 ? boxes.nodes : boxes.connectors).push_back(p);
    }
    return boxes;
}

// A connector's shape comes from its styles, or where they choose none and the layout leaves
// the shape to the connector (`conn`), an arrow to its end; a connector without parameters is
// one of all the defaults (straight, two-dimensional, an arrow at its end only).
TEST_F(SmartartAssemblyTest, TransitionsDrawTheirConnectorsShapeBetweenTheNodes)
{
    struct Row {
        const char* why;
        std::string params, shape;
        int16_t preset;
    } const rows[] = {
        {"no parameters, the connector's shape", "", "conn", 13},
        {"an arrow at the end only, the connector's shape",
         "<dgm:param type='begSty' val='noArr'/><dgm:param type='endSty' val='arr'/>", "conn", 13},
        {"no parameters, the layout's own shape", "", "chevron", 55},
        {"no arrows", "<dgm:param type='begSty' val='noArr'/><dgm:param type='endSty' val='noArr'/>", "conn", 1},
        {"arrows at both ends", "<dgm:param type='begSty' val='arr'/><dgm:param type='endSty' val='arr'/>", "conn", 69},
    };
    for (const Row& row : rows) {
        const auto [data, layout] = ProcessWithTransitions(row.params, row.shape);
        Assembled a(data, layout);
        ASSERT_EQ(a.made, 1) << row.why;
        const auto [nodes, transitions] = Boxes(a);
        ASSERT_EQ(nodes.size(), 3u) << row.why;
        ASSERT_EQ(transitions.size(), 2u) << row.why;
        for (size_t k = 0; k < transitions.size(); ++k) {
            const BCOfficeXShapeProperty& t = *transitions[k];
            EXPECT_EQ(t.preset->shapeNumber, row.preset) << row.why;
            EXPECT_GT(t.cx, 0) << row.why;
            // (a bar starts in its node's middle, behind it)
            EXPECT_GT(t.x + t.cx, nodes[k]->x + nodes[k]->cx) << row.why << ": past node " << k + 1;
            if (row.preset != 1) {
                EXPECT_GE(t.x, nodes[k]->x + nodes[k]->cx) << row.why << ": after node " << k + 1;
            }
            EXPECT_LE(t.x + t.cx, nodes[k + 1]->x) << row.why << ": before node " << k + 2;
        }
    }
}

// A cycle turns each arrow halfway between the nodes it joins: the turn is the shape's, about
// the unturned box the layout placed; as a text rotation it reached no drawing. Without
// sibling spacing an arrow takes its own height rather than none.
TEST_F(SmartartAssemblyTest, ACyclesArrowsTurnBetweenTheirNodes)
{
    const std::string ownHeight =
        "<dgm:constr type='h' for='ch' forName='sibTrans' refType='w' refFor='ch' refForName='sibTrans' fact='0.5'/>";
    const auto [data, layout] = ProcessWithTransitions("", "conn", {"<dgm:alg type='cycle'/>", true, ownHeight});
    Assembled a(data, layout);
    ASSERT_EQ(a.made, 1);
    const auto [nodes, arrows] = Boxes(a);
    ASSERT_EQ(nodes.size(), 3u);
    ASSERT_EQ(arrows.size(), 3u);
    const int32_t turns[] = {60, 180, 300};  // halfway between nodes at 0, 120 and 240 degrees
    for (size_t k = 0; k < arrows.size(); ++k) {
        const BCOfficeXShapeProperty& arrow = *arrows[k];
        EXPECT_EQ(arrow.preset->shapeNumber, 13) << "an arrow";
        EXPECT_EQ(arrow.rotation, turns[k]) << "arrow " << k + 1;
        EXPECT_GT(arrow.cx, arrow.cy) << "the unturned box runs along the arrow";
        EXPECT_GE(arrow.cy, arrow.cx / 4) << "arrow " << k + 1 << " is high enough to draw";
    }
}

// A column's arrows turn to point down; turned about its centre, each arrow stays in the gap
// between the nodes it joins, where the row's placement put its box.
TEST_F(SmartartAssemblyTest, AColumnsArrowsTurnDownInTheirGaps)
{
    const auto [data, layout] = ProcessWithTransitions(
        "", "conn",
        {"<dgm:alg type='lin'><dgm:param type='linDir' val='fromT'/></dgm:alg>", false,
         "<dgm:constr type='h' for='ch' forName='node' refType='w' refFor='ch' refForName='node' fact='0.6'/>"
         "<dgm:constr type='h' for='ch' forName='sibTrans' refType='h' refFor='ch' refForName='node' fact='0.3'/>"});
    Assembled a(data, layout);
    ASSERT_EQ(a.made, 1);
    const auto [nodes, arrows] = Boxes(a);
    ASSERT_EQ(nodes.size(), 3u);
    ASSERT_EQ(arrows.size(), 2u);
    for (size_t k = 0; k < arrows.size(); ++k) {
        const BCOfficeXShapeProperty& arrow = *arrows[k];
        EXPECT_EQ(arrow.rotation, 90) << "arrow " << k + 1;
        // Turned a quarter, the arrow covers its box's height across and its width down.
        const int64_t top = int64_t{arrow.y} + arrow.cy / 2 - arrow.cx / 2;
        EXPECT_GE(top, int64_t{nodes[k]->y} + nodes[k]->cy) << "arrow " << k + 1 << " below node " << k + 1;
        EXPECT_LE(top + arrow.cx, nodes[k + 1]->y) << "arrow " << k + 1 << " above node " << k + 2;
    }
}

TEST_F(SmartartAssemblyTest, RefusedLayoutsMakeNoShapes)
{
    struct Row {
        const char* why;
        std::string data;
        std::string layout;
    } const rows[] = {
        {"hierarchy", ProcessData(3, "hierarchy"), ProcessLayout("<dgm:cat type='hierarchy' pri='1000'/>")},
        {"an unknown root algorithm", ProcessData(3),
         LayoutPart("<dgm:layoutNode name='diagram'><dgm:alg type='hierRoot'/></dgm:layoutNode>")},
        {"no root node", ProcessData(3), LayoutPart("")},
        {"a root whose name is unknown", ProcessData(3),
         LayoutPart("<dgm:layoutNode name='other'><dgm:alg type='lin'/></dgm:layoutNode>")},
    };
    for (const Row& row : rows) {
        Assembled a(row.data, row.layout);
        EXPECT_EQ(a.made, 0) << row.why;
        EXPECT_TRUE(a.diagram.shapes.empty()) << row.why;
    }
}

TEST_F(SmartartAssemblyTest, BackgroundComesFirstAndDrawBehindGoesBehindIt)
{
    Assembled a(ProcessData(2, "process", "<dgm:bg><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill></dgm:bg>"),
                ProcessLayout());
    ASSERT_EQ(a.made, 1);
    ASSERT_EQ(a.diagram.shapes.size(), 3u);
    const BCOfficeXShapeProperty* background = a.diagram.shapes[0]->GetShapeProperty();
    EXPECT_EQ((std::vector<int32_t>{background->x, background->y, background->cx, background->cy}),
              (std::vector<int32_t>{0, 0, 6000, 3000}));
    EXPECT_EQ(background->preset->shapeNumber, 1);
    EXPECT_NE(background->fill, nullptr);
    EXPECT_EQ(a.Texts(), (std::vector<std::string>{"", "n1", "n2"}));
}

TEST_F(SmartartAssemblyTest, ZOrderOffsetsOrderTheShapes)
{
    const std::string layout = LayoutPart(
        "<dgm:layoutNode name='diagram'><dgm:alg type='lin'/><dgm:shape/>"
        "<dgm:forEach name='nodes' axis='ch' ptType='node'><dgm:layoutNode name='node'><dgm:alg type='tx'/>"
        "<dgm:choose name='c'><dgm:if name='first' func='pos' op='equ' val='1'>"
        "<dgm:shape type='ellipse' zOrderOff='5'/></dgm:if></dgm:choose><dgm:shape type='rect'/>"
        "</dgm:layoutNode></dgm:forEach></dgm:layoutNode>");
    Assembled a(ProcessData(3), layout);
    ASSERT_EQ(a.made, 1);
    EXPECT_EQ(a.Texts(), (std::vector<std::string>{"n2", "n3", "n1"})) << "key 5 after the keys 0";
}

TEST_F(SmartartAssemblyTest, StyleLabelsGiveStylesFillsAndLines)
{
    const std::string quick =
        "<dgm:styleDef xmlns:dgm='urn:dgm' xmlns:a='urn:a'><dgm:styleLbl name='node1'><dgm:style>"
        "<a:lnRef idx='2'/><a:fillRef idx='1'/></dgm:style></dgm:styleLbl></dgm:styleDef>";
    const std::string colors =
        "<dgm:colorsDef xmlns:dgm='urn:dgm' xmlns:a='urn:a'><dgm:styleLbl name='node1'>"
        "<dgm:fillClrLst meth='repeat'><a:srgbClr val='112233'/><a:srgbClr val='445566'/>"
        "<a:srgbClr val='778899'/></dgm:fillClrLst><dgm:linClrLst><a:srgbClr val='AABBCC'/></dgm:linClrLst>"
        "<dgm:txFillClrLst><a:srgbClr val='FFFFFF'/></dgm:txFillClrLst></dgm:styleLbl></dgm:colorsDef>";
    Assembled a(ProcessData(2), ProcessLayout(), quick, colors);
    ASSERT_EQ(a.made, 1);
    ASSERT_EQ(a.diagram.shapes.size(), 2u);
    for (const auto& shape : a.diagram.shapes) {
        auto* normal = static_cast<BCOfficeXShapeNormal*>(shape.get());
        EXPECT_NE(normal->style, nullptr);
        EXPECT_NE(normal->ownership & BCOfficeXShapeNormal::kSharedStyle, 0) << "the label's, shared";
        const BCOfficeXShapeProperty* p = normal->GetShapeProperty();
        ASSERT_NE(p->fill, nullptr);
        uint8_t r = 0, g = 0, b = 0;
        ASSERT_EQ(p->fill->GetColor(r, g, b, nullptr, nullptr), 1);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0x11, 0x22, 0x33})) << "the first colour for both";
        ASSERT_NE(p->line, nullptr);
        ASSERT_NE(p->line->fill, nullptr);
        const BCOfficeXTextRunProp* run = normal->textBody->paragraphs.at(0)->runs.at(0)->rPr.get();
        ASSERT_NE(run, nullptr);
        EXPECT_NE(run->fill, nullptr) << "text fill from the label";
    }
}

TEST_F(SmartartAssemblyTest, PointsThatDrawNothing)
{
    // Count 0 outside a text node, a preset that draws nothing, and a frame without a node.
    const std::string data =
        DataPart("<dgm:pt modelId='0' type='doc'><dgm:prSet loCatId='process'/></dgm:pt>" + Point("1", "node", "a") +
                 Point("2", "node", "b") + PresPoint("root", "0", "diagram", 1, "") + PresPoint("p1", "1", "box", 0) +
                 PresPoint("p2", "2", "tabs", 1) + PresPoint("p3", "2", "orphan", 1) + PresPoint("p4", "9", "box", 1));
    const std::string layout = LayoutPart(
        "<dgm:layoutNode name='diagram'><dgm:alg type='lin'/><dgm:shape/>"
        "<dgm:layoutNode name='box'><dgm:alg type='sp'/><dgm:shape type='rect'/></dgm:layoutNode>"
        "<dgm:layoutNode name='tabs'><dgm:alg type='sp'/><dgm:shape type='squareTabs'/></dgm:layoutNode>"
        "</dgm:layoutNode>");
    Assembled a(data, layout);
    ASSERT_EQ(a.made, 1);
    EXPECT_TRUE(a.diagram.shapes.empty());
}

TEST_F(SmartartAssemblyTest, HostileDiagramsDrawOrRefuse)
{
    struct Row {
        const char* why;
        std::string data;
        std::string layout;
    } const rows[] = {
        {"no nodes", ProcessData(0), ProcessLayout()},
        {"one node", ProcessData(1), ProcessLayout()},
        {"a factor of 1e308", ProcessData(3),
         LayoutPart("<dgm:layoutNode name='diagram'><dgm:alg type='lin'/><dgm:shape/><dgm:constrLst>"
                    "<dgm:constr type='w' for='ch' forName='node' refType='w' fact='1e308'/>"
                    "<dgm:constr type='h' for='ch' forName='node' refType='h' fact='NaN'/>"
                    "<dgm:constr type='sp' val='INF'/></dgm:constrLst>"
                    "<dgm:forEach name='n' axis='ch' ptType='node'><dgm:layoutNode name='node'><dgm:alg type='tx'/>"
                    "<dgm:shape type='rect' rot='1e308'/></dgm:layoutNode></dgm:forEach></dgm:layoutNode>")},
        {"snake of no node", ProcessData(0),
         LayoutPart("<dgm:layoutNode name='diagram'><dgm:alg type='snake'/><dgm:shape/></dgm:layoutNode>")},
        {"cycle of one node over 180", ProcessData(1, "cycle"),
         LayoutPart("<dgm:layoutNode name='diagram'><dgm:alg type='cycle'><dgm:param type='spanAng' val='180'/>"
                    "</dgm:alg><dgm:shape/><dgm:forEach name='n' axis='ch' ptType='node'>"
                    "<dgm:layoutNode name='node'><dgm:alg type='tx'/><dgm:shape type='ellipse'/></dgm:layoutNode>"
                    "</dgm:forEach></dgm:layoutNode>",
                    "<dgm:cat type='cycle' pri='1000'/>")},
    };
    for (const Row& row : rows) {
        Assembled a(row.data, row.layout);
        for (const auto& shape : a.diagram.shapes) {
            const BCOfficeXShapeProperty* p = shape->GetShapeProperty();
            EXPECT_GE(p->cx, 0) << row.why;
            EXPECT_GE(p->cy, 0) << row.why;
        }
    }
}

}  // namespace

namespace {

// A process whose root node carries `rootExtra` (constraints, a choose, parameters) and whose
// node carries `nodeExtra`, over three nodes of ProcessData.
std::string HostileLayout(const std::string& algorithm, const std::string& rootExtra, const std::string& nodeExtra)
{
    return LayoutPart("<dgm:layoutNode name='diagram'>" + algorithm + "<dgm:shape/>" + rootExtra +
                          "<dgm:forEach name='n' axis='ch' ptType='node'><dgm:layoutNode name='node'>"
                          "<dgm:alg type='tx'/>" +
                          nodeExtra + "</dgm:layoutNode></dgm:forEach></dgm:layoutNode>",
                      "<dgm:cat type='process' pri='1000'/><dgm:cat type='cycle' pri='1000'/>");
}

TEST_F(SmartartAssemblyTest, HostileAttributesDrawInsideTheFrameOrRefuse)
{
    const std::string both =
        "<dgm:constrLst><dgm:constr type='w' for='ch' forName='node' refType='w'/>"
        "<dgm:constr type='w' for='ch' forName='x' refType='w'/>"
        "<dgm:constr type='w' for='ch' forName='y' refType='w'/></dgm:constrLst>";
    const std::string nodes = ProcessData(3);
    const std::string threeFrames =
        DataPart("<dgm:pt modelId='0' type='doc'><dgm:prSet loCatId='process'/></dgm:pt>" + Point("1", "node", "a") +
                     PresPoint("root", "0", "diagram", 1, "") + PresPoint("p1", "1", "node") +
                     PresPoint("px", "1", "x") + PresPoint("py", "1", "y"),
                 Connection("parOf", "0", "1") + Connection("presOf", "1", "p1"));
    struct Row {
        const char* why;
        std::string data;
        std::string layout;
        bool mayRefuse = false;  // a diagram with no node to lay out keeps the placeholder
    } const rows[] = {
        {"a count of the whole range after a start", threeFrames,
         HostileLayout("<dgm:alg type='lin'/>",
                       both + "<dgm:choose name='c'><dgm:if name='i' axis='ch' ptType='node' func='cnt' op='gte' "
                              "val='1' st='2' cnt='2147483647'><dgm:shape type='rect'/></dgm:if></dgm:choose>",
                       "<dgm:shape type='rect'/>")},
        {"a cycle of one node over 180", ProcessData(1, "cycle"),
         HostileLayout("<dgm:alg type='cycle'><dgm:param type='spanAng' val='180'/></dgm:alg>",
                       "<dgm:constrLst><dgm:constr type='w' for='ch' forName='node' refType='w' fact='0.1'/>"
                       "<dgm:constr type='h' for='ch' forName='node' refType='w' refFor='ch' refForName='node' "
                       "fact='0.6'/><dgm:constr type='sp' refType='w' refFor='ch' refForName='node' fact='0.4'/>"
                       "</dgm:constrLst>",
                       "<dgm:shape type='ellipse'/>")},
        {"a cycle of one node over 180 around a centre", ProcessData(1, "cycle"),
         HostileLayout("<dgm:alg type='cycle'><dgm:param type='spanAng' val='180'/>"
                       "<dgm:param type='ctrShpMap' val='fNode'/></dgm:alg>",
                       "<dgm:constrLst><dgm:constr type='w' for='ch' forName='node' refType='w' fact='0.1'/>"
                       "<dgm:constr type='h' for='ch' forName='node' refType='w' refFor='ch' refForName='node' "
                       "fact='0.6'/><dgm:constr type='sp' refType='w' refFor='ch' refForName='node' fact='0.4'/>"
                       "</dgm:constrLst>",
                       "<dgm:shape type='ellipse'/>")},
        {"a snake of no node", ProcessData(0),
         HostileLayout("<dgm:alg type='snake'/>",
                       "<dgm:constrLst><dgm:constr type='w' for='ch' forName='node' refType='w' fact='0.1'/>"
                       "<dgm:constr type='h' for='ch' forName='node' refType='w' refFor='ch' refForName='node' "
                       "fact='0.6'/><dgm:constr type='sp' refType='w' refFor='ch' refForName='node' fact='0.4'/>"
                       "</dgm:constrLst>",
                       "<dgm:shape type='rect'/>"),
         true},
        {"a snake of one node in a box of height 0", ProcessData(1),
         HostileLayout("<dgm:alg type='snake'/>",
                       "<dgm:constrLst><dgm:constr type='w' for='ch' forName='node' refType='w'/>"
                       "<dgm:constr type='h' for='ch' forName='node' val='0'/></dgm:constrLst>",
                       "<dgm:shape type='rect'/>")},
        {"a line of no node", ProcessData(0), HostileLayout("<dgm:alg type='lin'/>", both, "<dgm:shape type='rect'/>"),
         true},
        {"a forEach of step 0 and huge start", nodes,
         LayoutPart("<dgm:layoutNode name='diagram'><dgm:alg type='lin'/><dgm:shape/>"
                    "<dgm:forEach name='n' axis='ch' ptType='node' st='2147483647' step='0' cnt='-2147483648'>"
                    "<dgm:layoutNode name='node'><dgm:alg type='tx'/><dgm:shape type='rect'/></dgm:layoutNode>"
                    "</dgm:forEach></dgm:layoutNode>")},
        {"cycle angles at the ends of 32 bits", ProcessData(3, "cycle"),
         HostileLayout("<dgm:alg type='cycle'><dgm:param type='spanAng' val='2147483647'/>"
                       "<dgm:param type='stAng' val='2147483647'/><dgm:param type='rotPath' val='alongPath'/>"
                       "</dgm:alg>",
                       "<dgm:constrLst><dgm:constr type='w' for='ch' forName='node' refType='w' fact='0.1'/>"
                       "<dgm:constr type='h' for='ch' forName='node' refType='w' refFor='ch' refForName='node' "
                       "fact='0.6'/><dgm:constr type='sp' refType='w' refFor='ch' refForName='node' fact='0.4'/>"
                       "</dgm:constrLst>",
                       "<dgm:shape type='ellipse'/>")},
        {"composite aspect ratios not finite", nodes,
         HostileLayout("<dgm:alg type='composite'><dgm:param type='ar' val='NaN'/></dgm:alg>", "",
                       "<dgm:shape type='rect'/>")},
        {"composite aspect ratio infinite", nodes,
         HostileLayout("<dgm:alg type='composite'><dgm:param type='ar' val='INF'/></dgm:alg>", "",
                       "<dgm:shape type='rect'/>")},
        {"composite aspect ratio huge", nodes,
         HostileLayout("<dgm:alg type='composite'><dgm:param type='ar' val='1e308'/></dgm:alg>", "",
                       "<dgm:shape type='rect'/>")},
        {"composite aspect ratio tiny", nodes,
         HostileLayout("<dgm:alg type='composite'><dgm:param type='ar' val='1e-308'/></dgm:alg>", "",
                       "<dgm:shape type='rect'/>")},
        {"custom sizes and angles at the ends of 32 bits",
         DataPart("<dgm:pt modelId='0' type='doc'><dgm:prSet loCatId='process'/></dgm:pt>" + Point("1", "node", "a") +
                      PresPoint("root", "0", "diagram", 1, "") +
                      PresPoint("p1", "1", "node", 1, "node1",
                                " custAng='-2147483648' custSzX='2147483647' custSzY='-2147483648' "
                                "custScaleX='2147483647' custScaleY='-2147483648' custLinFactX='1e308' "
                                "custLinFactNeighborY='NaN' custT='1'"),
                  Connection("parOf", "0", "1") + Connection("presOf", "1", "p1")),
         ProcessLayout()},
        {"constraints of every extreme", nodes,
         HostileLayout("<dgm:alg type='lin'/>",
                       "<dgm:constrLst><dgm:constr type='l' for='ch' forName='node' val='1e308'/>"
                       "<dgm:constr type='t' for='ch' forName='node' val='-1e308'/>"
                       "<dgm:constr type='w' for='ch' forName='node' val='-INF'/>"
                       "<dgm:constr type='h' for='ch' forName='node' val='NaN'/>"
                       "<dgm:constr type='primFontSz' for='ch' forName='node' val='1e308'/>"
                       "<dgm:constr type='sp' refType='w' fact='-1e308'/>"
                       "<dgm:constr type='tMarg' for='ch' forName='node' refType='primFontSz' fact='1e308'/>"
                       "<dgm:constr type='begPad' refType='connDist' fact='INF'/></dgm:constrLst>",
                       "<dgm:shape type='rect' rot='NaN' zOrderOff='-2147483648'/>")},
        {"rules of every extreme", nodes,
         HostileLayout("<dgm:alg type='lin'/>",
                       "<dgm:ruleLst><dgm:rule type='w' for='ch' forName='node' val='NaN' fact='1e308' "
                       "max='-INF'/><dgm:rule type='primFontSz' val='0' fact='NaN' max='1e308'/></dgm:ruleLst>",
                       "<dgm:shape type='rect'/>")},
        {"a snake of every extreme parameter", nodes,
         HostileLayout("<dgm:alg type='snake'><dgm:param type='bkpt' val='fixed'/>"
                       "<dgm:param type='bkPtFixedVal' val='-2147483648'/></dgm:alg>",
                       "<dgm:constrLst><dgm:constr type='sp' refType='w' refFor='ch' refForName='node' "
                       "fact='1e308'/><dgm:constr type='h' for='ch' forName='node' refType='w' fact='-1e308'/>"
                       "</dgm:constrLst>",
                       "<dgm:shape type='rect'/>")},
        {"a document shape keyed at the bottom of 32 bits",
         DataPart("<dgm:pt modelId='0' type='doc'><dgm:prSet loCatId='process'/></dgm:pt>" + Point("1", "node", "a") +
                      PresPoint("root", "0", "diagram", 1, "") + PresPoint("d1", "0", "under") +
                      PresPoint("d2", "0", "lowest") + PresPoint("p1", "1", "node"),
                  Connection("parOf", "0", "1") + Connection("presOf", "1", "p1")),
         LayoutPart("<dgm:layoutNode name='diagram'><dgm:alg type='lin'/><dgm:shape/>"
                    "<dgm:layoutNode name='under'><dgm:alg type='sp'/><dgm:shape type='rect'/></dgm:layoutNode>"
                    "<dgm:layoutNode name='lowest'><dgm:alg type='sp'/>"
                    "<dgm:shape type='rect' zOrderOff='-2147483648'/></dgm:layoutNode>"
                    "<dgm:forEach name='n' axis='ch' ptType='node'><dgm:layoutNode name='node'><dgm:alg type='tx'/>"
                    "<dgm:shape type='rect'/></dgm:layoutNode></dgm:forEach></dgm:layoutNode>")},
        {"connectors naming no node", nodes,
         LayoutPart("<dgm:layoutNode name='diagram'><dgm:alg type='lin'/><dgm:shape/>"
                    "<dgm:forEach name='n' axis='ch' ptType='node'><dgm:layoutNode name='node'><dgm:alg type='tx'/>"
                    "<dgm:shape type='rect'/></dgm:layoutNode><dgm:forEach name='s' axis='followSib' "
                    "ptType='sibTrans' cnt='1'><dgm:layoutNode name='sib'><dgm:alg type='conn'>"
                    "<dgm:param type='srcNode' val='nothing'/><dgm:param type='dstNode' val=''/>"
                    "<dgm:param type='begPts' val='radial'/><dgm:param type='endPts' val='2147483647'/>"
                    "</dgm:alg><dgm:shape type='rightArrow'/></dgm:layoutNode></dgm:forEach></dgm:forEach>"
                    "</dgm:layoutNode>")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Assembled a(row.data, row.layout);
        EXPECT_TRUE(a.made == 1 || row.mayRefuse) << "laid out, not refused";
        for (const auto& shape : a.diagram.shapes) {
            const BCOfficeXShapeProperty* p = shape->GetShapeProperty();
            ASSERT_NE(p, nullptr);
            EXPECT_GE(p->cx, 0);
            EXPECT_GE(p->cy, 0);
            EXPECT_LE(p->cx, 6000 * 2);
            EXPECT_LE(p->cy, 3000 * 2);
            EXPECT_GE(p->x, -6000);
            EXPECT_GE(p->y, -3000);
            EXPECT_LE(p->x, 12000);
            EXPECT_LE(p->y, 6000);
        }
    }
}

}  // namespace
