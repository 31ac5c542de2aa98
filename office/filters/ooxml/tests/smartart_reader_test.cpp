// The SmartArt parts as read: points, property sets and connections of the data model (text
// bound and moved, parents whose links form a cycle), the layout definition's categories,
// nodes, algorithms, constraints, shapes and nesting, the conditions of `choose`, and the
// style labels with their colour lists. Hostile rows: cycles, deep nesting, many points.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "ooxml/drawingml_text_body.h"
#include "smartart_parts_fixture.h"

namespace {

using smartart_testing::Connection;
using smartart_testing::DataPart;
using smartart_testing::LayoutPart;
using smartart_testing::Parts;
using smartart_testing::Point;
using smartart_testing::PresPoint;

using SmartartReaderTest = ooxml_testing::OoxmlTest;

std::string TextOf(const BCOfficeXShapeText* text)
{
    std::string out;
    for (const auto& paragraph : text->paragraphs) {
        for (const auto& run : paragraph->runs) {
            out += ooxml_testing::Utf8(run->text);
        }
        out += "|";
    }
    return out;
}

TEST_F(SmartartReaderTest, PointTypesComeFromTheirLetters)
{
    struct Row {
        const char* type;
        uint8_t code;
    } const rows[] = {{"node", 0}, {"asst", 2}, {"doc", 3}, {"parTrans", 7}, {"sibTrans", 9},
                      {"pres", 8}, {"pxxx", 8}, {"zzz", 0}, {"", 0}};
    for (const Row& row : rows) {
        Parts parts;
        parts.Read(DataPart(Point("1", row.type)));
        const size_t all = parts.model.points.size() + parts.model.presPoints.size();
        ASSERT_EQ(all, 1u) << row.type;
        const BCOfficeXDMPoint* point =
            parts.model.points.empty() ? parts.model.presPoints.front().get() : parts.model.points.front().get();
        EXPECT_EQ(point->ptType, row.code) << row.type;
    }
}

TEST_F(SmartartReaderTest, PropertySetsRegisterNamesLabelsAndFrames)
{
    Parts parts;
    parts.Read(
        DataPart(Point("0", "doc") + Point("1") + Point("2") + PresPoint("p0", "0", "diagram", 1, "", "") +
                 PresPoint("p1", "1", "node", 2, "node1", " custAng='5' custFlipHor='0' phldr='0' phldrT='[T]'") +
                 PresPoint("p2", "2", "node", 2, "node1") + PresPoint("p3", "9", "sibTrans", 1, "sibTrans2D1")));
    const BCOfficeXDMDataProperty& model = parts.model;
    EXPECT_EQ(model.presNames, (std::vector<std::string>{"diagram", "node", "sibTrans"}));
    EXPECT_EQ(model.styleLabels, (std::vector<std::string>{"", "node1", "sibTrans2D1"}));
    EXPECT_EQ(model.GetRegPresName("missing"), -1);
    EXPECT_EQ(model.GetRegPresStyleLabel(nullptr), -1);
    ASSERT_EQ(model.frames.size(), 3u);
    EXPECT_EQ(parts.Frame("node").points.size(), 2u);
    const BCOfficeXPropertySet& set = *model.presPoints[1]->propertySet;
    EXPECT_EQ(set.presAssoc, model.points[1].get());
    EXPECT_EQ(set.custAng, 5);
    EXPECT_TRUE(set.custFlipHor) << "present, whatever the value";
    EXPECT_TRUE(set.phldr);
    EXPECT_EQ(set.phldrT, "[T]");
    EXPECT_EQ(set.presStyleCnt, 2);
    EXPECT_EQ(model.presPoints[3]->propertySet->presAssoc, nullptr) << "no point 9";
    EXPECT_EQ(model.GetDMNodePoint("2"), model.points[2].get());
    EXPECT_EQ(model.GetDMNodePoint("p1"), nullptr) << "presentation points are apart";
    EXPECT_EQ(model.GetDMPresPoint("p1"), model.presPoints[1].get());
    EXPECT_EQ(model.GetDMPresPoint(nullptr), nullptr);
}

TEST_F(SmartartReaderTest, AssociationFindsOnlyPointsReadBefore)
{
    Parts parts;
    parts.Read(DataPart(PresPoint("p1", "1", "node") + Point("1")));
    EXPECT_EQ(parts.model.presPoints[0]->propertySet->presAssoc, nullptr);
}

TEST_F(SmartartReaderTest, PointsWithoutModelIdAreSkipped)
{
    Parts parts;
    parts.Read(DataPart("<dgm:pt type='node'><dgm:t><a:p><a:r><a:t>x</a:t></a:r></a:p></dgm:t></dgm:pt>" + Point("1")));
    ASSERT_EQ(parts.model.points.size(), 1u);
    EXPECT_EQ(parts.model.points[0]->modelId, "1");
}

TEST_F(SmartartReaderTest, PresOfBindsAndMovesText)
{
    // Two sources for one presentation point: the destOrd 0 source's text comes first.
    Parts parts;
    parts.Read(DataPart(Point("1", "node", "first") + Point("2", "node", "second") + PresPoint("p", "2", "node"),
                        Connection("presOf", "2", "p", 1) + Connection("presOf", "1", "p", 0)));
    const BCOfficeXDMPresPoint& point = *parts.model.presPoints[0];
    EXPECT_NE(point.flags & BCOfficeXDMPresPoint::kBound, 0);
    ASSERT_EQ(point.Associated(), parts.model.points[0].get());
    EXPECT_EQ(TextOf(point.Associated()->text), "first|second|");
    EXPECT_TRUE(parts.model.points[1]->text->paragraphs.empty()) << "the giving body keeps no paragraph";

    Parts later;
    later.Read(DataPart(Point("1", "node", "first") + Point("2", "node", "second") + PresPoint("p", "1", "node"),
                        Connection("presOf", "1", "p", 0) + Connection("presOf", "2", "p", 1)));
    EXPECT_EQ(TextOf(later.model.presPoints[0]->Associated()->text), "first|second|");
}

TEST_F(SmartartReaderTest, PresOfSourcesOfOrderZeroLeadAFewTimesThenFollow)
{
    // Each order-0 source takes the whole text after its own: past a few, a source's text
    // follows instead, so that thousands of them do not move the text thousands of times.
    std::string points, connections, expected;
    constexpr int kSources = BCOfficeXDMPresPoint::kMaxTextLeads + 4;
    for (int i = 1; i <= kSources; ++i) {
        const std::string id = std::to_string(i);
        points += Point(id, "node", id);
        connections += Connection("presOf", id, "p", 0);
    }
    for (int i = BCOfficeXDMPresPoint::kMaxTextLeads + 1; i >= 1; --i)
        expected += std::to_string(i) + "|";
    for (int i = BCOfficeXDMPresPoint::kMaxTextLeads + 2; i <= kSources; ++i)
        expected += std::to_string(i) + "|";
    Parts parts;
    parts.Read(DataPart(points + PresPoint("p", "1", "node"), connections));
    const BCOfficeXDMPoint* bound = parts.model.presPoints[0]->Associated();
    ASSERT_EQ(bound, parts.model.points[BCOfficeXDMPresPoint::kMaxTextLeads].get());
    EXPECT_EQ(TextOf(bound->text), expected) << "every source's text, none lost";
}

TEST_F(SmartartReaderTest, PresParOfWithoutBindingHidesText)
{
    Parts parts;
    parts.Read(DataPart(
        Point("1", "node", "x") + PresPoint("p", "1", "node") + PresPoint("q", "1", "node"),
        Connection("presParOf", "p", "q") + Connection("presParOf", "1", "p") + "<dgm:cxn type='presOf' srcId='1'/>"));
    EXPECT_NE(parts.model.presPoints[1]->flags & BCOfficeXDMPresPoint::kNoOwnText, 0) << "source not a point";
    EXPECT_EQ(parts.model.presPoints[0]->flags & BCOfficeXDMPresPoint::kNoOwnText, 0) << "source is a point";
    EXPECT_EQ(parts.model.presPoints[0]->flags & BCOfficeXDMPresPoint::kBound, 0) << "no destId: ignored";
}

// Whether every walk up the parents ends: each walk stops at a point known to end, and is
// held to the number of points, so the check is linear and ends itself.
bool ParentsEnd(const BCOfficeXDMDataProperty& model)
{
    std::unordered_set<const BCOfficeXDMPoint*> ends;
    for (const auto& point : model.points) {
        std::vector<const BCOfficeXDMPoint*> walk;
        for (const BCOfficeXDMPoint* up = point.get(); up != nullptr && ends.count(up) == 0; up = up->parent) {
            walk.push_back(up);
            if (walk.size() > model.points.size()) {
                return false;
            }
        }
        ends.insert(walk.begin(), walk.end());
    }
    return true;
}

TEST_F(SmartartReaderTest, ParentCyclesAreCut)
{
    struct Row {
        const char* why;
        std::string connections;
    } const rows[] = {
        {"two points", Connection("parOf", "1", "2") + Connection("parOf", "2", "1")},
        {"three in a ring",
         Connection("parOf", "1", "2") + Connection("parOf", "2", "3") + Connection("parOf", "3", "1")},
        {"own parent", Connection("parOf", "2", "2")},
        {"ring below a root", Connection("parOf", "0", "1") + Connection("parOf", "1", "2") +
                                  Connection("parOf", "2", "3") + Connection("parOf", "3", "2")},
    };
    for (const Row& row : rows) {
        Parts parts;
        parts.Read(DataPart(Point("0", "doc") + Point("1") + Point("2") + Point("3"), row.connections));
        EXPECT_TRUE(ParentsEnd(parts.model)) << row.why;
    }
    Parts tree;
    tree.Read(DataPart(Point("0", "doc") + Point("1") + Point("2"),
                       Connection("parOf", "0", "1") + Connection("parOf", "1", "2")));
    EXPECT_EQ(tree.model.points[2]->parent, tree.model.points[1].get()) << "a tree keeps its links";
    EXPECT_EQ(tree.model.points[1]->parent, tree.model.points[0].get());
}

TEST_F(SmartartReaderTest, HundredThousandPointsReadInLinearTime)
{
    std::string points = Point("0", "doc");
    std::string connections;
    constexpr int kCount = 100000;
    for (int i = 1; i < kCount; ++i) {
        const std::string id = std::to_string(i);
        points += Point(id);
        connections += Connection("parOf", std::to_string(i - 1), id);
        if (i % 2 == 0) {
            points += PresPoint("p" + id, id, "node" + std::to_string(i % 7));
        }
    }
    connections += Connection("parOf", std::to_string(kCount - 1), "0");  // closes one long ring
    Parts parts;
    parts.Read(DataPart(points, connections));
    EXPECT_EQ(parts.model.points.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(parts.model.frames.size(), 7u);
    EXPECT_TRUE(ParentsEnd(parts.model));
}

TEST_F(SmartartReaderTest, BackgroundTakesTheFillOfBgAndTheLineOfWhole)
{
    Parts parts;
    parts.Read(DataPart(Point("0", "doc"), "",
                        "<dgm:bg><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill></dgm:bg>"
                        "<dgm:whole><a:ln w='12700'><a:solidFill><a:srgbClr val='00FF00'/></a:solidFill></a:ln>"
                        "</dgm:whole>"));
    ASSERT_NE(parts.model.background, nullptr);
    EXPECT_NE(parts.model.background->fill, nullptr);
    EXPECT_NE(parts.model.background->line, nullptr);

    Parts none;
    none.Read(DataPart(Point("0", "doc")));
    EXPECT_EQ(none.model.background, nullptr);
}

// A data model of one document point with `count` nodes under presentation name "node".
std::string NodesModel(int count, const std::string& category = "process")
{
    std::string points = "<dgm:pt modelId='0' type='doc'><dgm:prSet loCatId='" + category + "'/></dgm:pt>";
    points += PresPoint("root", "0", "diagram", 1, "");
    for (int i = 1; i <= count; ++i) {
        points += Point(std::to_string(i), "node", "n" + std::to_string(i));
    }
    for (int i = 1; i <= count; ++i) {
        points += PresPoint("p" + std::to_string(i), std::to_string(i), "node", count);
    }
    return DataPart(points);
}

TEST_F(SmartartReaderTest, CategoriesDecideWhichLayoutsAreAccepted)
{
    struct Row {
        const char* category;
        const char* cat;
        bool accepted;
        const char* why;
    } const rows[] = {
        {"process", "<dgm:cat type='process' pri='1000'/>", true, "201"},
        {"process", "<dgm:cat type='process' pri='24000'/>", false, "224 is left out"},
        {"hierarchy", "<dgm:cat type='hierarchy' pri='1000'/>", false, "hierarchy is never laid out"},
        {"process", "<dgm:cat pri='1000' type='process'/>", false, "pri before type: not stored"},
        {"list", "<dgm:cat type='list' pri='22500'/>", true, "122"},
        {"list", "<dgm:cat type='list' pri='23000'/>", false, "123"},
        {"cycle", "<dgm:cat type='cycle' pri='13000'/>", true, "313"},
        {"pyramid", "<dgm:cat type='pyramid' pri='4000'/>", true, "604"},
        {"relationship", "<dgm:cat type='relationship' pri='3000'/>", false, "503"},
        {"matrix", "<dgm:cat type='matrix' pri='3000'/>", true, "703"},
        {"convert", "<dgm:cat type='convert' pri='7000'/>", false, "807"},
        {"process", "<dgm:cat type='list' pri='1000'/>", false, "no category of the model's type"},
    };
    for (const Row& row : rows) {
        Parts parts;
        parts.Read(NodesModel(1, row.category), LayoutPart("<dgm:layoutNode name='diagram'/>", row.cat));
        EXPECT_EQ(parts.layout.CheckCatType(parts.model.catType), row.accepted) << row.why;
    }
}

TEST_F(SmartartReaderTest, LayoutNodesBindToTheirFrames)
{
    Parts parts;
    parts.Read(NodesModel(3),
               LayoutPart("<dgm:layoutNode name='diagram' chOrder='b' styleLbl='x'>"
                          "<dgm:varLst><dgm:chMax val='4'/><dgm:dir val='rev'/><dgm:hierBranch val='init'/>"
                          "<dgm:resizeHandles val='rel'/><dgm:bulletEnabled val='1'/></dgm:varLst>"
                          "<dgm:alg type='lin'><dgm:param type='linDir' val='fromT'/></dgm:alg>"
                          "<dgm:layoutNode name='unknown'><dgm:layoutNode name='node'/></dgm:layoutNode>"
                          "<dgm:forEach name='f' axis='ch' ptType='node'><dgm:layoutNode name='node'>"
                          "<dgm:alg type='tx'/><dgm:shape type='roundRect'/></dgm:layoutNode></dgm:forEach>"
                          "</dgm:layoutNode>"));
    ASSERT_NE(parts.layout.root, nullptr);
    const BCOfficeXLayoutNode& root = *parts.layout.root;
    EXPECT_EQ(root.chOrder, 1);
    EXPECT_EQ(root.styleLbl, "x");
    EXPECT_EQ(root.variables.chMax, 4);
    EXPECT_EQ(root.variables.dir, 1);
    EXPECT_EQ(root.variables.hierBranch, 2);
    EXPECT_EQ(root.variables.resizeHandles, 1);
    EXPECT_EQ(root.variables.bulletEnabled, 1);
    ASSERT_NE(root.algorithm, nullptr);
    EXPECT_EQ(root.algorithm->type, smartart_algorithm::kLinear);
    EXPECT_EQ(root.algorithm->params.Value(20, 0), 4) << "linDir fromT";
    ASSERT_EQ(root.children.size(), 1u) << "an unregistered name drops the node and its subtree";
    const BCOfficeXLayoutNode& node = *root.children[0];
    EXPECT_EQ(node.depth, 2) << "inside the forEach";
    EXPECT_EQ(parts.Frame("node").layoutNode, &node);
    EXPECT_EQ(parts.Frame("diagram").layoutNode, &root);
    EXPECT_EQ(root.GetDesLayoutNode(parts.model.GetRegPresName("node")), &node);
    EXPECT_EQ(root.GetDesLayoutNode(99), nullptr);
    ASSERT_EQ(parts.Frame("node").shapeNodes.size(), 1u);
    EXPECT_EQ(parts.Frame("node").shapeNodes[0]->type, 2);
}

TEST_F(SmartartReaderTest, AlgorithmTypesAndParameters)
{
    struct TypeRow {
        const char* type;
        uint8_t code;
    } const types[] = {{"composite", 1}, {"conn", 2},  {"cycle", 3}, {"hierChild", 4}, {"hierRoot", 5}, {"lin", 6},
                       {"pyra", 7},      {"snake", 8}, {"sp", 9},    {"tx", 10},       {"unknown", 0},  {"c", 0}};
    for (const TypeRow& row : types) {
        EXPECT_EQ(OfficeX_GetAlgorithmType(row.type), row.code) << row.type;
    }
    EXPECT_EQ(OfficeX_GetAlgorithmType(nullptr), 0);

    struct ParamRow {
        const char* type;
        const char* value;
        uint8_t id;
        int32_t stored;
    } const params[] = {
        {"chDir", "vert", 38, 1},
        {"secLinDir", "fromT", 9, 0},
        {"secLinDir", "vert", 9, 1},
        {"linDir", "fromR", 20, 3},
        {"grDir", "bR", 17, 3},
        {"grDir", "tL", 17, 0},
        {"hierAlign", "rCtrDes", 18, 10},
        {"off", "off", 27, 1},
        {"off", "ctr", 27, 0},
        {"begPts", "auto", 4, 0},
        {"begPts", "radial", 4, 64},
        {"endPts", "bCtr tR midL", 6, 1 + 512 + 16},
        {"begSty", "noArr", 5, 2},
        {"endSty", "auto", 7, 1},
        {"endSty", "arr", 7, 0},
        {"connRout", "stra", 10, 3},
        {"dim", "2D", 13, 2},
        {"fallback", "2D", 15, 1},
        {"stAng", "-90", 43, -90},
        {"spanAng", "360", 41, 360},
        {"txAnchorVert", "mid", 48, 1},
        {"txDir", "fromT", 51, 1},
        {"pyraAcctTxMar", "step", 32, 1},
        {"nodeVertAlign", "mid", 26, 2},
    };
    for (const ParamRow& row : params) {
        BCOfficeXAlgPara para;
        OfficeX_AddAlgorithmParameter(para, row.type, row.value);
        ASSERT_EQ(para.entries.size(), 1u) << row.type;
        EXPECT_EQ(para.entries[0].id, row.id) << row.type;
        EXPECT_EQ(para.Value(row.id, -1000), row.stored) << row.type << " " << row.value;
    }
    BCOfficeXAlgPara para;
    OfficeX_AddAlgorithmParameter(para, "ar", "0.75");
    OfficeX_AddAlgorithmParameter(para, "srcNode", "a1");
    OfficeX_AddAlgorithmParameter(para, "bogus", "1");
    EXPECT_EQ(para.entries.size(), 2u) << "unknown names are ignored";
    EXPECT_DOUBLE_EQ(para.Double(2, 0), 0.75);
    EXPECT_EQ(para.String(42), "a1");
    EXPECT_EQ(para.String(14), "");
}

TEST_F(SmartartReaderTest, ConstraintsAndRulesAsRead)
{
    Parts parts;
    parts.Read(NodesModel(2),
               LayoutPart("<dgm:layoutNode name='diagram'><dgm:constrLst>"
                          "<dgm:constr type='w' for='ch' forName='node' refType='w' fact='1500'/>"
                          "<dgm:constr type='h' refType='w' val='INF' op='gte'/>"
                          "<dgm:constr type='userB' forName='missing' ptType='sibTrans' refPtType='node' "
                          "refForName='node' for='des' refFor='self'/>"
                          "<dgm:constr type='nonsense' val='3'/>"
                          "<dgm:constr type='primFontSz' val='65' op='lte' fact='2'/>"
                          "</dgm:constrLst><dgm:ruleLst><dgm:rule type='primFontSz' val='5' fact='NaN' max='NaN'/>"
                          "<dgm:rule val='1'/></dgm:ruleLst></dgm:layoutNode>"));
    ASSERT_NE(parts.layout.root, nullptr);
    const auto& list = parts.layout.root->constraints.front();
    ASSERT_EQ(list.size(), 4u) << "type 0 dropped";
    EXPECT_EQ(list[0].type, 61);
    EXPECT_DOUBLE_EQ(list[0].fact, 1.5);
    EXPECT_DOUBLE_EQ(list[0].val, 1500);
    EXPECT_EQ(list[0].flags, _tagXCONSTATT::kFactorWasValue);
    EXPECT_EQ(list[0].forName, parts.model.GetRegPresName("node"));
    EXPECT_EQ(list[0].refType, 61);
    EXPECT_EQ(list[0].ptType, 255);
    EXPECT_EQ(list[0].op, 255);
    EXPECT_EQ(list[0].forRel, 0);
    EXPECT_DOUBLE_EQ(list[1].val, 6);
    EXPECT_EQ(list[1].flags, _tagXCONSTATT::kInfinite);
    EXPECT_EQ(list[1].op, 2);
    EXPECT_EQ(list[1].forName, -2) << "absent";
    EXPECT_EQ(list[2].type, 36);
    EXPECT_EQ(list[2].forName, -1) << "not registered";
    EXPECT_EQ(list[2].ptType, 9);
    EXPECT_EQ(list[2].refPtType, 0);
    EXPECT_EQ(list[2].forRel, 1);
    EXPECT_EQ(list[2].refFor, 2);
    EXPECT_EQ(list[3].type, 22);
    EXPECT_EQ(list[3].op, 4);
    ASSERT_EQ(parts.layout.root->rules.size(), 1u);
    EXPECT_EQ(parts.layout.root->rules[0].type, 22);
    EXPECT_DOUBLE_EQ(parts.layout.root->rules[0].val, 5);
}

TEST_F(SmartartReaderTest, VocabularyTables)
{
    struct Row {
        uint8_t (*read)(const char*);
        const char* value;
        uint8_t code;
    } const rows[] = {
        {OfficeX_SetConstraintType, "none", 0},   {OfficeX_SetConstraintType, "alignOff", 1},
        {OfficeX_SetConstraintType, "ctrX", 9},   {OfficeX_SetConstraintType, "tOff", 34},
        {OfficeX_SetConstraintType, "userA", 35}, {OfficeX_SetConstraintType, "userZ", 60},
        {OfficeX_SetConstraintType, "w", 61},     {OfficeX_SetConstraintType, "wOff", 63},
        {OfficeX_SetConstraintType, "width", 0},  {OfficeX_SetConstraintType, nullptr, 0},
        {OfficeX_SetAxisType, "ancst", 1},        {OfficeX_SetAxisType, "ancstOrSelf", 2},
        {OfficeX_SetAxisType, "ch", 3},           {OfficeX_SetAxisType, "des", 4},
        {OfficeX_SetAxisType, "desOrSelf", 5},    {OfficeX_SetAxisType, "follow", 6},
        {OfficeX_SetAxisType, "followSib", 7},    {OfficeX_SetAxisType, "par", 8},
        {OfficeX_SetAxisType, "precedSib", 10},   {OfficeX_SetAxisType, "root", 11},
        {OfficeX_SetAxisType, "self", 12},        {OfficeX_SetAxisType, "preced", 13},
        {OfficeX_SetAxisType, "none", 0},         {OfficeX_SetElementType, "all", 1},
        {OfficeX_SetElementType, "asst", 2},      {OfficeX_SetElementType, "nonAsst", 4},
        {OfficeX_SetElementType, "nonNorm", 5},   {OfficeX_SetElementType, "norm", 6},
        {OfficeX_SetElementType, "node", 0},      {OfficeX_SetElementType, "parTrans", 7},
        {OfficeX_SetElementType, "pres", 8},      {OfficeX_SetElementType, "sibTrans", 9},
        {OfficeX_SetConstRShipValue, "des", 1},   {OfficeX_SetConstRShipValue, "self", 2},
        {OfficeX_SetConstRShipValue, "ch", 0},    {OfficeX_GetHierBranchType, "hang", 1},
        {OfficeX_GetHierBranchType, "std", 5},    {OfficeX_GetHierBranchType, "x", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.read(row.value), row.code) << (row.value != nullptr ? row.value : "(null)");
    }
    EXPECT_EQ(OfficeX_SetDMCatType("process", 0), 200);
    EXPECT_EQ(OfficeX_SetDMCatType("pyramid", 0), 600);
    EXPECT_EQ(OfficeX_SetDMCatType("cycle", 0), 300);
    EXPECT_EQ(OfficeX_SetDMCatType("convert", 0), 800);
    EXPECT_EQ(OfficeX_SetDMCatType("zz", 123), 123);
    EXPECT_EQ(OfficeX_GetShpeType("rect"), 1);
    EXPECT_EQ(OfficeX_GetShpeType("pie"), 316);
    EXPECT_EQ(OfficeX_GetShpeType("nonesuch"), 1);
    EXPECT_EQ(static_cast<uint16_t>(OfficeX_GetShpeType("squareTabs")), 65535);
}

TEST_F(SmartartReaderTest, ShapesOfNodes)
{
    Parts parts;
    parts.Read(NodesModel(2),
               LayoutPart("<dgm:layoutNode name='diagram'>"
                          "<dgm:shape type='pie' rot='-90' zOrderOff='-2' hideGeom='1' r:blip='rId9'>"
                          "<dgm:adjLst><dgm:adj idx='2' val='0.5'/><dgm:adj idx='1' val='1e308'/></dgm:adjLst>"
                          "</dgm:shape><dgm:layoutNode name='node'><dgm:shape rot='5'/>"
                          "<dgm:shape type='chevron'><dgm:adjLst><dgm:adj idx='1' val='0.25'/></dgm:adjLst>"
                          "</dgm:shape></dgm:layoutNode></dgm:layoutNode>"));
    const BCOfficeXDMPresFrame& root = parts.Frame("diagram");
    ASSERT_EQ(root.shapeNodes.size(), 1u);
    const BCOfficeXShapeNode& pie = *root.shapeNodes[0];
    EXPECT_EQ(pie.type, 316);
    EXPECT_DOUBLE_EQ(pie.rot, -90);
    EXPECT_TRUE(pie.hideGeom);
    EXPECT_EQ(pie.blip, "rId9");
    EXPECT_EQ(pie.adjustments, (std::vector<int32_t>{30000, INT32_MAX})) << "pie angles by 60000, held to 32 bits";
    EXPECT_TRUE(parts.model.zOrder);
    const BCOfficeXDMPresFrame& nodes = parts.Frame("node");
    ASSERT_EQ(nodes.shapeNodes.size(), 1u) << "a shape without type is discarded";
    EXPECT_EQ(nodes.shapeNodes[0]->adjustments, (std::vector<int32_t>{25000}));
    EXPECT_EQ(nodes.GetShapeNode(*nodes.points[1]), nodes.shapeNodes[0].get());
}

TEST_F(SmartartReaderTest, ForEachIsReadOnceForItsNode)
{
    Parts parts;
    parts.Read(NodesModel(3),
               LayoutPart("<dgm:layoutNode name='diagram'><dgm:forEach name='a' axis='ch' ptType='node' st='2' "
                          "cnt='3' step='1' ref='r'><dgm:alg type='snake'/><dgm:constrLst><dgm:constr type='w'/>"
                          "</dgm:constrLst><dgm:forEach axis='self'><dgm:presOf axis='desOrSelf' ptType='node' "
                          "hideLastTrans='1'/></dgm:forEach></dgm:forEach></dgm:layoutNode>"));
    const BCOfficeXLayoutNode& root = *parts.layout.root;
    ASSERT_NE(root.algorithm, nullptr);
    EXPECT_EQ(root.algorithm->type, smartart_algorithm::kSnake);
    EXPECT_EQ(root.constraints.front().size(), 1u);
    ASSERT_NE(root.selection, nullptr);
    EXPECT_EQ(root.selection->axis, 5);
    EXPECT_TRUE(root.selection->hideLastTrans);
    ASSERT_NE(root.body->forEach, nullptr);
    EXPECT_EQ(root.body->forEach->ref, "r");
    EXPECT_EQ(root.body->forEach->selection.axis, 3);
    EXPECT_EQ(root.body->forEach->selection.st, 2);
    EXPECT_EQ(root.body->forEach->selection.cnt, 3);
}

// `depth` layers of `open` around a node, each closed by `close`.
std::string Nested(int depth, const std::string& open, const std::string& close, const std::string& inner)
{
    std::string xml;
    for (int i = 0; i < depth; ++i) {
        xml += open;
    }
    xml += inner;
    for (int i = 0; i < depth; ++i) {
        xml += close;
    }
    return xml;
}

TEST_F(SmartartReaderTest, DeepNestingIsRefused)
{
    struct Row {
        const char* why;
        int depth;
        std::string open;
        std::string close;
        bool refused;
    } const rows[] = {
        {"layout nodes 1,000 deep", 1000, "<dgm:layoutNode name='node'>", "</dgm:layoutNode>", true},
        {"forEach 1,000 deep", 1000, "<dgm:forEach axis='ch'>", "</dgm:forEach>", true},
        {"choose 1,000 deep", 1000, "<dgm:choose name='c'><dgm:else name='e'>", "</dgm:else></dgm:choose>", true},
        {"layout nodes 20 deep", 20, "<dgm:layoutNode name='node'>", "</dgm:layoutNode>", false},
        {"choose 20 deep", 20, "<dgm:choose name='c'><dgm:if name='i' func='cnt' op='gte' val='0'>",
         "</dgm:if></dgm:choose>", false},
    };
    for (const Row& row : rows) {
        Parts parts;
        parts.Read(NodesModel(2),
                   LayoutPart("<dgm:layoutNode name='diagram'><dgm:alg type='lin'/>" +
                              Nested(row.depth, row.open, row.close, "<dgm:alg type='sp'/>") + "</dgm:layoutNode>"));
        ASSERT_NE(parts.layout.root, nullptr) << row.why;
        EXPECT_EQ(parts.layout.tooDeep, row.refused) << row.why;
    }
}

// The root's shape nodes after a choose on a frame of three nodes ("node" with count 3).
struct ChooseRow {
    const char* why;
    std::string choose;
    std::vector<int16_t> shapeIndexes;  // of the three points
    std::vector<int16_t> types;         // of the frame's shape nodes, 0 for the null slot
};

std::vector<int16_t> Types(const BCOfficeXDMPresFrame& frame)
{
    std::vector<int16_t> types;
    for (const auto& node : frame.shapeNodes) {
        types.push_back(node != nullptr ? node->type : 0);
    }
    return types;
}

TEST_F(SmartartReaderTest, ChooseTakesOneBranch)
{
    const ChooseRow rows[] = {
        {"a second if after a taken one is skipped",
         "<dgm:choose name='c'><dgm:if name='a' func='cnt' op='gte' val='2'><dgm:shape type='ellipse'/></dgm:if>"
         "<dgm:if name='b' func='cnt' op='gte' val='1'><dgm:shape type='chevron'/></dgm:if>"
         "<dgm:else name='e'><dgm:shape type='rect'/></dgm:else></dgm:choose>",
         {0, 0, 0},
         {3}},
        {"a false if, then else",
         "<dgm:choose name='c'><dgm:if name='a' func='cnt' op='gt' val='3'><dgm:shape type='ellipse'/></dgm:if>"
         "<dgm:else name='e'><dgm:shape type='chevron'/></dgm:else></dgm:choose>",
         {0, 0, 0},
         {55}},
        {"pos equ 2 applies to the second point only and the next if is still evaluated",
         "<dgm:choose name='c'><dgm:if name='a' func='pos' op='equ' val='2'><dgm:shape type='ellipse'/></dgm:if>"
         "<dgm:if name='b' func='pos' op='equ' val='1'><dgm:shape type='chevron'/></dgm:if></dgm:choose>"
         "<dgm:shape type='rect'/>",
         {2, 1, 0},
         {1, 3, 55}},
        {"a choose without a name is not entered",
         "<dgm:choose><dgm:if name='a' func='cnt' op='gte' val='0'><dgm:shape type='ellipse'/></dgm:if>"
         "</dgm:choose>",
         {0, 0, 0},
         {}},
        {"the variable dir with val rev",
         "<dgm:choose name='c'><dgm:if name='a' func='var' arg='dir' op='equ' val='rev'>"
         "<dgm:shape type='ellipse'/></dgm:if><dgm:else name='e'><dgm:shape type='rect'/></dgm:else></dgm:choose>",
         {0, 0, 0},
         {3}},
        {"root maxDepth compares chMax",
         "<dgm:choose name='c'><dgm:if name='a' axis='root' func='maxDepth' op='gte' val='2'>"
         "<dgm:shape type='ellipse'/></dgm:if><dgm:else name='e'><dgm:shape type='rect'/></dgm:else></dgm:choose>",
         {0, 0, 0},
         {3}},
        {"root maxDepth with chMax below",
         "<dgm:choose name='c'><dgm:if name='a' axis='root' func='maxDepth' op='gte' val='5'>"
         "<dgm:shape type='ellipse'/></dgm:if><dgm:else name='e'><dgm:shape type='rect'/></dgm:else></dgm:choose>",
         {0, 0, 0},
         {1}},
    };
    for (const ChooseRow& row : rows) {
        Parts parts;
        parts.Read(NodesModel(3), LayoutPart("<dgm:layoutNode name='diagram'><dgm:layoutNode name='node'>"
                                             "<dgm:varLst><dgm:dir val='rev'/><dgm:chMax val='3'/></dgm:varLst>" +
                                             row.choose + "</dgm:layoutNode></dgm:layoutNode>"));
        const BCOfficeXDMPresFrame& frame = parts.Frame("node");
        EXPECT_EQ(Types(frame), row.types) << row.why;
        std::vector<int16_t> indexes;
        for (const BCOfficeXDMPresPoint* point : frame.points) {
            indexes.push_back(point->shapeIndex);
        }
        EXPECT_EQ(indexes, row.shapeIndexes) << row.why;
        EXPECT_EQ(parts.layout.root->children.at(0)->currentPoint, -1) << "reset at the end of the choose";
    }
}

TEST_F(SmartartReaderTest, ConstraintsOfAPositionBranchGoToThatPoint)
{
    Parts parts;
    parts.Read(NodesModel(3),
               LayoutPart("<dgm:layoutNode name='diagram'><dgm:layoutNode name='node'><dgm:choose name='c'>"
                          "<dgm:if name='a' func='pos' op='equ' val='3'><dgm:constrLst><dgm:constr type='h'/>"
                          "</dgm:constrLst></dgm:if></dgm:choose><dgm:constrLst><dgm:constr type='w'/>"
                          "</dgm:constrLst></dgm:layoutNode></dgm:layoutNode>"));
    const BCOfficeXLayoutNode& node = *parts.layout.root->children.at(0);
    ASSERT_EQ(node.constraints.size(), 2u);
    EXPECT_EQ(node.constraints[0].size(), 1u);
    EXPECT_EQ(node.constraints[0][0].type, 61);
    EXPECT_EQ(node.constraints[1][0].type, 16);
    EXPECT_EQ(parts.Frame("node").points[2]->constraintListIndex, 1);
    EXPECT_EQ(parts.Frame("node").points[0]->constraintListIndex, 0);
}

TEST_F(SmartartReaderTest, ConditionHelpers)
{
    struct Row {
        int32_t a, b;
        uint8_t op;
        bool result;
    } const rows[] = {{1, 1, 0, true}, {2, 1, 1, true}, {1, 1, 2, true},  {0, 1, 3, true},
                      {1, 1, 4, true}, {1, 2, 5, true}, {1, 1, 5, false}, {1, 1, 9, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(OfficeX_CheckValue(row.a, row.b, row.op), row.result) << int(row.op);
    }
    bool decided = false;
    EXPECT_TRUE(OfficeX_CheckValueForRevPos(3, 2, 0, decided));
    EXPECT_FALSE(decided) << "greater: true but undecided";
    EXPECT_FALSE(OfficeX_CheckValueForRevPos(1, 2, 0, decided));
    EXPECT_TRUE(decided);
    int after = -1;
    EXPECT_EQ(OfficeX_DigitValueIndex("node12tail", after), 4);
    EXPECT_EQ(after, 4);
    EXPECT_EQ(OfficeX_DigitValueIndex("node", after), -1);
}

TEST_F(SmartartReaderTest, SiblingCountsByName)
{
    Parts parts;
    parts.Read(DataPart(Point("1") + PresPoint("p0", "1", "root", 1) + PresPoint("p1", "1", "text1", 4) +
                        PresPoint("p2", "1", "text2", 4) + PresPoint("p3", "1", "text3", 4) +
                        PresPoint("p4", "1", "plain", 0) + PresPoint("p5", "1", "plain", 0)));
    EXPECT_EQ(parts.model.GetSblingCountByName(1, smartart_point::kNode), 3) << "text2 and text3, plus one";
    EXPECT_EQ(parts.model.GetSblingCountByName(4, smartart_point::kNode), 2) << "count 0: the points";
    EXPECT_EQ(parts.model.GetSblingCountByName(4, smartart_point::kDocument), 0);
    EXPECT_EQ(parts.model.GetSblingCountByName(99, smartart_point::kNode), 0);
}

const char* kQuickStyle =
    "<dgm:styleDef xmlns:dgm='urn:dgm' xmlns:a='urn:a'><dgm:styleLbl name='unused'><dgm:style>"
    "<a:lnRef idx='1'/></dgm:style></dgm:styleLbl><dgm:styleLbl name='node1'><dgm:scene3d/><dgm:style>"
    "<a:lnRef idx='2'><a:scrgbClr r='0' g='0' b='0'/></a:lnRef><a:fillRef idx='1'/></dgm:style></dgm:styleLbl>"
    "</dgm:styleDef>";

TEST_F(SmartartReaderTest, StyleLabelsOfTheDataModelOnly)
{
    Parts parts;
    parts.Read(NodesModel(2), "", kQuickStyle,
               "<dgm:colorsDef xmlns:dgm='urn:dgm' xmlns:a='urn:a'>"
               "<dgm:styleLbl name='node1'><dgm:fillClrLst meth='repeat'><a:srgbClr val='112233'/>"
               "<a:srgbClr val='445566'/><a:srgbClr val='778899'/></dgm:fillClrLst>"
               "<dgm:linClrLst meth='span' hueDir='ccw'/><dgm:linClrLst meth='cycle' hueDir='cw'>"
               "<a:schemeClr val='accent1'/></dgm:linClrLst><dgm:txFillClrLst/></dgm:styleLbl>"
               "<dgm:styleLbl name='unused'><dgm:fillClrLst><a:srgbClr val='FF0000'/></dgm:fillClrLst>"
               "</dgm:styleLbl></dgm:colorsDef>");
    ASSERT_EQ(parts.quickStyle.labels.size(), 1u) << "an unregistered label is skipped";
    const BCOfficeXStyleLabel& label = *parts.quickStyle.labels[0];
    EXPECT_EQ(label.index, parts.model.GetRegPresStyleLabel("node1"));
    EXPECT_EQ(parts.quickStyle.GetStryleLabelByName("node1"), &label);
    EXPECT_EQ(parts.quickStyle.GetStryleLabelByName("unused"), nullptr);
    EXPECT_EQ(parts.quickStyle.GetStryleLabelByIndex(77), nullptr);
    ASSERT_NE(label.style, nullptr);
    EXPECT_EQ(label.style->references.size(), 2u);
    const BCOfficeXColorList* fills = label.lists[BCOfficeXStyleLabel::kFill].get();
    ASSERT_NE(fills, nullptr);
    EXPECT_EQ(fills->colors.size(), 3u);
    EXPECT_EQ(fills->method, 0) << "repeat";
    const BCOfficeXColorList* lines = label.lists[BCOfficeXStyleLabel::kLine].get();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->colors.size(), 1u) << "the second list replaces the first";
    EXPECT_EQ(lines->method, BCOfficeXColorList::kMethodCycle);
    EXPECT_EQ(lines->hueDirection, BCOfficeXColorList::kHueClockwise);
    auto fill = OfficeX_MakeSolidFillStype(*fills, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color, fills->colors[0].get()) << "the first colour, shared";
    ASSERT_NE(label.lists[BCOfficeXStyleLabel::kTextFill], nullptr);
    EXPECT_EQ(OfficeX_MakeSolidFillStype(*label.lists[BCOfficeXStyleLabel::kTextFill], nullptr), nullptr)
        << "an empty list gives no fill";
}

}  // namespace
