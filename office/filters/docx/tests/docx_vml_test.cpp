// Legacy VML drawings: the records' rows fed through the XML glue, the path and formula
// language, the attribute and placement tables, and whole documents of drawings opened
// through the dispatch, hostile ones among them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../src/docx_kinds.h"
#include "docx/docx_conv.h"
#include "docx/docx_vml.h"
#include "docx/docx_vml_geometry.h"
#include "base_fixture.h"
#include "docx_fixture.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

namespace docx_testing {
namespace {

using namespace docx_kind;
using docx_vml::VmlPath;

class DocxVmlRecords : public base_testing::EngineBase {};

// The record of one drawing element read by the run's reader: its attributes and children.
template <typename Record>
void ReadDrawing(Record& record, const std::string& attributes, const std::string& children = "")
{
    struct Reader : TqCallbackBase {
        Record* target;
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
        {
            if constexpr (std::is_same_v<Record, CDocxShape>) {
                target->readDrawShapeInfo(info);
            } else if constexpr (std::is_same_v<Record, CDocxDraw>) {
                target->readDrawInfo(info);
            } else if constexpr (std::is_same_v<Record, CDocxDrawLine>) {
                target->readDrawLineInfo(info);
            } else if constexpr (std::is_same_v<Record, CDocxDrawPolyLine>) {
                target->readDrawPolyLineInfo(info);
            } else {
                target->readDrawGroupInfo(info);
            }
            info->handler = target;
            info->word1 = kVmlDrawing;
            return 1;
        }
    } reader;
    reader.target = &record;
    ASSERT_EQ(ParseInto(&reader, 0, "<v:x " + attributes + ">" + children + "</v:x>"), 1) << attributes;
}

TEST_F(DocxVmlRecords, StyleTextsGiveTheirValues)
{
    struct Row {
        const char* style;
        int32_t CDocxDrawStyle::*field;
        int32_t value;
    };
    for (const Row& r : {
             Row{"margin-left:10pt", &CDocxDrawStyle::marginLeft, 200},
             // The fraction of an inch is kept: 1.5in is 2160 twips, not 1440.
             Row{"width:1.5in", &CDocxDrawStyle::width, 2160},
             Row{"height:36", &CDocxDrawStyle::height, 36},
             Row{"top:-2.5pt", &CDocxDrawStyle::top, -50},
             Row{"rotation:-90", &CDocxDrawStyle::rotation, 270},
             Row{"rotation:5898240fd", &CDocxDrawStyle::rotation, 90},
             Row{"rotation:725", &CDocxDrawStyle::rotation, 5},
             Row{"z-index:-3", &CDocxDrawStyle::zIndex, -3},
             Row{"mso-position-horizontal:center", &CDocxDrawStyle::horizontalAlign, 5},
             Row{"mso-position-horizontal:sideways", &CDocxDrawStyle::horizontalAlign, 0},
             Row{"mso-position-horizontal-relative:page", &CDocxDrawStyle::horizontalRelative, 1},
             Row{"mso-position-vertical-relative:bottom-margin-area", &CDocxDrawStyle::verticalRelative, 8},
             Row{"mso-position-vertical:bottom", &CDocxDrawStyle::verticalAlign, 4},
             Row{"width:1e40pt", &CDocxDrawStyle::width, 1 << 28},
         }) {
        CDocxDrawStyle style(nullptr);
        style.readStyleInfo(r.style);
        EXPECT_EQ(style.*r.field, r.value) << r.style;
    }
    CDocxDrawStyle style(nullptr);
    style.readStyleInfo(" position : absolute ;flip:x y;visibility:hidden;;nonsense;margin-top:1in");
    EXPECT_EQ(style.position, 1);
    EXPECT_EQ(style.flipX, 1);
    EXPECT_EQ(style.flipY, 1);
    EXPECT_EQ(style.visible, 0);
    EXPECT_EQ(style.marginTop, 1440);
}

TEST_F(DocxVmlRecords, ShapeAttributesAndChildren)
{
    CDocxShape shape(nullptr, 1, 0);
    ReadDrawing(shape,
                "type='#_x0000_t202' coordsize=',500' adj='10800,,5400' stroked='false' filled='f' "
                "strokeweight='2pt' strokecolor='red' path='m0,0l10,10e' o:spid='_x0000_s1026'",
                "<v:f eqn='sum #0 0 10800 1'/><v:f eqn=''/><v:f eqn='productproductproduct @12345678901 w h'/>"
                "<v:fill type='gradient' color2='blue' focus='50' angle='-45' opacity='.5'/>"
                "<v:stroke dashstyle='dash' endarrow='classic' endarrowwidth='wide'/>"
                "<v:imagedata r:id='rId7' cropleft='.25'/><v:textpath string='Hi'/>"
                "<w10:wrap type='topAndBottom'/><w10:anchorlock/>");
    EXPECT_STREQ(shape.shapeType, "#_x0000_t202");
    EXPECT_EQ(shape.coordWidth, 0);
    EXPECT_EQ(shape.coordHeight, 500);
    EXPECT_EQ(shape.adjust, (std::vector<int32_t>{10800, 0, 5400}));
    EXPECT_EQ(shape.stroked, 1) << "only \"f\" turns a boolean off";
    EXPECT_EQ(shape.filled, 0);
    ASSERT_NE(shape.stroke, nullptr);
    EXPECT_EQ(shape.stroke->weight, 40);
    EXPECT_EQ(shape.stroke->color, "red");
    EXPECT_STREQ(shape.stroke->dashStyle, "dash");
    ASSERT_NE(shape.stroke->arrows, nullptr);
    EXPECT_STREQ(shape.stroke->arrows->endArrow, "classic");
    ASSERT_EQ(shape.formulas.size(), 3u);
    EXPECT_STREQ(shape.formulas[0].field[0], "sum");
    EXPECT_STREQ(shape.formulas[0].field[3], "10800") << "the fifth token is ignored";
    EXPECT_STREQ(shape.formulas[1].field[0], "") << "an empty formula has empty fields";
    // Longer tokens are cut to their nine characters.
    EXPECT_STREQ(shape.formulas[2].field[0], "productpr");
    EXPECT_STREQ(shape.formulas[2].field[1], "@12345678");
    ASSERT_NE(shape.fill, nullptr);
    EXPECT_STREQ(shape.fill->type, "gradient");
    ASSERT_NE(shape.fill->gradient, nullptr);
    EXPECT_EQ(shape.fill->gradient->focus, 50);
    EXPECT_EQ(shape.fill->gradient->angle, -45);
    ASSERT_NE(shape.imageData, nullptr);
    EXPECT_EQ(shape.imageData->relId, "rId7");
    EXPECT_EQ(shape.imageData->cropleft, ".25");
    ASSERT_NE(shape.textPath, nullptr);
    EXPECT_EQ(shape.textPath->string, "Hi");
    EXPECT_EQ(shape.wrap, 2);
    EXPECT_EQ(shape.anchorLock, 1);
}

TEST_F(DocxVmlRecords, LinesPolylinesAndTextBoxInsets)
{
    CDocxDrawLine line(0);
    ReadDrawing(line, "from='10pt,1in' to=',2.5in'");
    EXPECT_EQ(line.fromX, 200);
    EXPECT_EQ(line.fromY, 1440);
    EXPECT_EQ(line.toX, 0);
    EXPECT_EQ(line.toY, 3600);

    CDocxDrawPolyLine poly(0);
    ReadDrawing(poly, "points='0,0,10pt,5pt,20pt'");
    EXPECT_EQ(poly.points, (std::vector<int32_t>{0, 0, 200, 100})) << "a last x without its y is dropped";

    CDocxDrawStyle style(nullptr);
    struct Box : TqCallbackBase {
        CDocxDrawStyle* style;
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
        {
            style->readTextBoxInfo(info);
            return 1;
        }
    } box;
    box.style = &style;
    ASSERT_EQ(ParseInto(&box, 0, "<v:textbox inset='2.54mm,1.27mm,2.54mm,1.27mm' style='layout-flow:vertical'/>"), 1);
    ASSERT_NE(style.textBox, nullptr);
    EXPECT_EQ(style.textBox->inset, BRect(113, 57, 113, 57)) << "whole millimetres only";
    EXPECT_EQ(style.textBox->vertical, 1);
}

TEST_F(DocxVmlRecords, FormulaTokensAreCutToTheirBuffer)
{
    char buffer[4] = {'z', 'z', 'z', 'z'};
    int length = 0;
    const char* after = GetFormulaToken("  abcdefg h", buffer, 3, length);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(std::string(buffer, 4), "abcz") << "no terminator, nothing past the capacity";
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(after, " h");
    EXPECT_EQ(GetFormulaToken("   ", buffer, 3, length), nullptr);
}

TEST(DocxVmlGeometry, PathsGiveVerticesAndSegments)
{
    using V = shape_geometry::_tagShapeVertices;
    struct Row {
        const char* path;
        std::vector<std::pair<int32_t, int32_t>> vertices;
        std::vector<std::pair<uint16_t, uint32_t>> segments;
    };
    for (const Row& r : {
             Row{"m0,0l21600,0,21600,21600xe",
                 {{0, 0}, {21600, 0}, {21600, 21600}},
                 {{4, 1}, {1, 2}, {16, 0}, {17, 0}}},
             Row{"m10,10r5,0,0,5e", {{10, 10}, {15, 10}, {10, 15}}, {{4, 1}, {1, 2}, {17, 0}}},
             Row{"m0,0c1,1,2,2,3,3l4,4l5,5e",
                 {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
                 {{4, 1}, {2, 1}, {1, 2}, {17, 0}}},
             Row{"m,l5,x", {{0, 0}, {5, 0}}, {{4, 1}, {1, 1}, {16, 0}}},
             Row{"ar0,0,10,10,0,5,5,0nfns?e", {{0, 0}, {10, 10}, {0, 5}, {5, 0}}, {{9, 1}, {18, 0}, {19, 0}, {17, 0}}},
         }) {
        VmlPath path;
        docx_vml::ShapePathAnalyze(r.path, path);
        std::vector<std::pair<int32_t, int32_t>> vertices;
        for (const V& v : path.vertices) {
            vertices.emplace_back(v.x.value, v.y.value);
        }
        std::vector<std::pair<uint16_t, uint32_t>> segments;
        for (const auto& s : path.segments) {
            segments.emplace_back(s.type, s.count);
        }
        EXPECT_EQ(vertices, r.vertices) << r.path;
        EXPECT_EQ(segments, r.segments) << r.path;
    }
    VmlPath references;
    docx_vml::ShapePathAnalyze("m@3,#1l@99999999,", references);
    ASSERT_EQ(references.vertices.size(), 2u);
    EXPECT_EQ(references.vertices[0].x.kind, docx_vml::kVertexFormula);
    EXPECT_EQ(references.vertices[0].y.kind, docx_vml::kVertexAdjust);
    EXPECT_EQ(references.vertices[0].y.value, 1);
}

TEST(DocxVmlGeometry, HugeAndHostilePathsStayBounded)
{
    std::string path = "m0,0l";
    for (int i = 0; i < 200000; ++i) {
        path += std::to_string(i % 21600) + "," + std::to_string((i * 7) % 21600) + ",";
    }
    path += "xe";
    VmlPath huge;
    docx_vml::ShapePathAnalyze(path.c_str(), huge);
    EXPECT_LT(huge.vertices.size(), 200u) << "one command's parameters are cut back past 1024 characters";
    std::string commands = "m0,0";
    for (int i = 0; i < 200000; ++i) {
        commands += "l" + std::to_string(i % 977) + "," + std::to_string(i % 613);
    }
    VmlPath many;
    docx_vml::ShapePathAnalyze(commands.c_str(), many);
    EXPECT_EQ(many.vertices.size(), docx_vml::kMaxPathPoints);
    // A token past its length is cut back to a comma, never inside a number.
    VmlPath cut;
    docx_vml::ShapePathAnalyze(("m" + std::string(3000, '9')).c_str(), cut);
    EXPECT_TRUE(cut.vertices.empty());
    VmlPath junk;
    docx_vml::ShapePathAnalyze("#@,,,;;;", junk);
    EXPECT_TRUE(junk.vertices.empty());
}

TEST(DocxVmlGeometry, FormulasGiveTheirRecords)
{
    struct Row {
        const char* eqn[4];
        uint16_t flags;
        uint16_t operands[3];
    };
    for (const Row& r : {
             Row{{"sum", "#0", "0", "10800"}, 0x2000, {327, 0, 10800}},
             Row{{"product", "@2", "w", "h"}, 0xE001, {0x402, 322, 323}},
             Row{{"if", "#12", "-5", "width"}, 0xA006, {327, static_cast<uint16_t>(-5), 322}},
             Row{{"ellipse", "1", "2", "3"}, 0, {1, 2, 3}},
             Row{{"cos", "100000", "0", "0"}, 25, {32767, 0, 0}},
             Row{{"", "", "", ""}, 0, {0, 0, 0}},
             // A formula naming itself is a reference like any other: the engine's guides
             // evaluate it.
             Row{{"sum", "@0", "@0", "@0"}, 0xE000, {0x400, 0x400, 0x400}},
         }) {
        CDocxDrawFormula formula;
        for (int i = 0; i < 4; ++i) {
            std::snprintf(formula.field[i], sizeof(formula.field[i]), "%s", r.eqn[i]);
        }
        const auto record = docx_vml::FormulaRecord(formula);
        EXPECT_EQ(record.flags, r.flags) << r.eqn[0] << " " << r.eqn[1];
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(record.operand[i], r.operands[i]) << r.eqn[0] << " " << i;
        }
    }
}

TEST(DocxVmlAttributes, ValueTables)
{
    EXPECT_EQ(CDocxConv::opacityPercent(".5"), 50);
    EXPECT_EQ(CDocxConv::opacityPercent("32768f"), 50);
    EXPECT_EQ(CDocxConv::opacityPercent("0.5"), 0);
    EXPECT_EQ(CDocxConv::opacityPercent(""), 0);
    EXPECT_EQ(CDocxConv::opacityPercent("99999999999f"), 100);
    // The system dot of the other drawing language is VML's short dot ("1 1" too): 2.
    for (const char* dot : {"1 1", "dot", "shortDot", "SHORTDOT"}) {
        EXPECT_EQ(CDocxConv::getDashStyle(dot), 2) << dot;
    }
    EXPECT_EQ(CDocxConv::getDashStyle("longDashDotDot"), 8);
    EXPECT_EQ(CDocxConv::getDashStyle("solid"), 1);
    EXPECT_EQ(CDocxConv::getLineStyle("thickBetweenThin"), 5);
    EXPECT_EQ(CDocxConv::getLineStyle("single"), 1);
    EXPECT_EQ(CDocxConv::getArrowStyle("oval"), 5);
    EXPECT_EQ(CDocxConv::getArrowStyle("Oval"), 0) << "arrows compare exactly";
    EXPECT_EQ(CDocxConv::getArrowSize("narrow", "short"), 1);
    EXPECT_EQ(CDocxConv::getArrowSize("", ""), 5);
    EXPECT_EQ(CDocxConv::getArrowSize("wide", "long"), 9);
    EXPECT_EQ(CDocxConv::getTemplateType("#_x0000_t202"), 202);
    EXPECT_EQ(CDocxConv::getTemplateType("#other"), -1);
    EXPECT_EQ(CDocxConv::getTemplateType(nullptr), -1);
    EXPECT_EQ(CDocxConv::convertUnitValue("2pt", 0), 40);
    EXPECT_EQ(CDocxConv::convertUnitValue("10", 0), 25);
    EXPECT_EQ(CDocxConv::convertUnitValue("50%", 1000), 1252);
    EXPECT_EQ(CDocxConv::convertUnitValue("", 0), 0);
}

TEST(DocxVmlAttributes, GradientKinds)
{
    struct Row {
        const char* type;
        int focus;
        int angle;
        const char* ext;
        int kind;
    };
    for (const Row& r : {
             Row{"gradient", 50, 0, "", 6},
             Row{"gradient", 50, -135, "", 13},
             Row{"gradient", 100, -90, "", 0},
             Row{"gradient", -50, -45, "", 14},
             Row{"gradient", 0, -45, "", 11},
             Row{"gradient", 0, 30, "", 3},
             Row{"gradientRadial", 100, 0, "", 25},
             Row{"gradientRadial", 0, 0, "", 24},
             Row{"gradientRadial", 0, 0, "gradientCenter", 16},
         }) {
        CDocxDrawFill fill;
        std::snprintf(fill.type, sizeof(fill.type), "%s", r.type);
        fill.gradient = std::make_unique<CDocxDrawGradient>();
        fill.gradient->focus = r.focus;
        fill.gradient->angle = r.angle;
        fill.gradient->hasFocus = fill.gradient->hasAngle = true;
        CDocxDrawFillExt ext;
        std::snprintf(ext.type, sizeof(ext.type), "%s", r.ext);
        EXPECT_EQ(CDocxConv::getGradientKind(fill, &ext), r.kind) << r.type << " " << r.focus << " " << r.angle;
    }
    CDocxDrawFill plain;
    std::snprintf(plain.type, sizeof(plain.type), "gradient");
    EXPECT_EQ(CDocxConv::getGradientKind(plain, nullptr), 3);
}

TEST(DocxVmlPlacement, FloatingOffsetsByAlignmentAndBase)
{
    const DocxPageBox page{12240, 15840, 1800, 1200, 1440, 1000};
    const BRect frame(0, 0, 1999, 999);
    struct Row {
        int horizontalAlign, horizontalRelative, verticalAlign, verticalRelative;
        int32_t x, y;
        uint8_t horizontalBase, verticalBase;
    };
    for (const Row& r : {
             Row{5, 1, 5, 1, (12240 - 2000) / 2, (15840 - 1000) / 2, 0, 0},
             Row{0, 0, 0, 2, 100, 200, 1, 2},
             Row{3, 0, 4, 0, 12240 - 1200 - 1800 - 2000, 15840 - 1440 - 1000 - 1000, 1, 1},
             Row{1, 5, 2, 7, -1800, -1440, 1, 1},
             Row{0, 6, 0, 8, 12240 + 100 - 1200 - 1800, 15840 + 200 - 1000 - 1440, 1, 1},
             Row{5, 3, 5, 4, -1000, -500, 3, 3},
             Row{7, 1, 6, 1, 0, 0, 0, 0},
         }) {
        uint8_t hb = 9, vb = 9;
        int32_t x = -1, y = -1;
        CDocxConv::RealCalOrgXY(100, 200, r.horizontalAlign, r.verticalAlign, r.horizontalRelative, r.verticalRelative,
                                frame, page, hb, vb, x, y);
        EXPECT_EQ(x, r.x) << r.horizontalAlign << "/" << r.horizontalRelative;
        EXPECT_EQ(y, r.y) << r.verticalAlign << "/" << r.verticalRelative;
        EXPECT_EQ(hb, r.horizontalBase);
        EXPECT_EQ(vb, r.verticalBase);
    }
}

TEST_F(DocxVmlRecords, GroupsMapTheirChildren)
{
    CDocxGroup group(nullptr, 0);
    ReadDrawing(group,
                "style='position:absolute;left:100;top:200;width:1000;height:500' coordsize='2000,1000' "
                "coordorigin='-100,0'");
    CDocxDrawStyle child(nullptr);
    child.readStyleInfo("left:900;top:500;width:1000;height:-4");
    group.MakeRectDrawInGroup(child);
    EXPECT_EQ(child.left, 100 + (900 + 100) / 2);
    EXPECT_EQ(child.top, 200 + 250);
    EXPECT_EQ(child.width, 500);
    EXPECT_EQ(child.height, -4) << "only a positive size is scaled";

    // A group without coordsize maps its children unscaled, in its own size: no division
    // by the zero size.
    CDocxGroup plain(nullptr, 0);
    ReadDrawing(plain, "style='left:10;top:20;width:1000;height:500'");
    CDocxDrawStyle member(nullptr);
    member.readStyleInfo("left:30;top:40;width:300;height:200");
    plain.MakeRectDrawInGroup(member);
    EXPECT_EQ(member.left, 40);
    EXPECT_EQ(member.top, 60);
    EXPECT_EQ(member.width, 300);
    EXPECT_EQ(member.height, 200);
}

// Whole documents of VML drawings, through the dispatch.
class DocxVmlOpen : public DocxImport {
protected:
    std::vector<CFrame*> Drawings() const
    {
        std::vector<CFrame*> out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->m_nType == CFrame::kTextBox || f->m_nType == CFrame::kLine || f->m_nType == CFrame::kGroup ||
                f->m_nType == CFrame::kRect) {
                if (f->m_nType != CFrame::kTextBox || f->getShape() != nullptr) {
                    out.push_back(f);
                }
            }
        }
        return out;
    }
    static std::string Pict(const std::string& drawing)
    {
        return "<w:p><w:r><w:pict>" + drawing + "</w:pict></w:r></w:p>";
    }
};

// A rounded rectangle's corner is kept in the shape's adjust value (21,600ths of the shorter
// side) in each form VML writes it; one that names none has VML's default, a fifth.
TEST_F(DocxVmlOpen, TheRoundedCornerIsKeptInEachOfItsForms)
{
    const struct {
        const char* arcsize;
        int32_t adjust;
    } cases[] = {{"arcsize='20%'", 4320}, {"arcsize='10923f'", 3600},  {"arcsize='0.3'", 6480}, {"", 4320},
                 {"arcsize='7'", 4320},   {"arcsize='nonsense'", 4320}};
    std::string body;
    for (const auto& c : cases) {
        body += Pict(std::string("<v:roundrect ") + c.arcsize + " style='width:60pt;height:30pt'/>");
    }
    ASSERT_EQ(Open(MakeRawDocx("corners.docx", body), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), std::size(cases));
    for (size_t i = 0; i < frames.size(); ++i) {
        const CShape* shape = frames[i]->getShape();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->shapeType, 2) << cases[i].arcsize;
        EXPECT_EQ(shape->adjust.set[0], 1) << cases[i].arcsize;
        EXPECT_EQ(shape->adjust.value[0], cases[i].adjust) << cases[i].arcsize;
    }
}

TEST_F(DocxVmlOpen, EachKindBecomesItsFrame)
{
    const std::string body =
        Pict(
            "<v:rect style='position:absolute;margin-left:10pt;margin-top:20pt;width:100pt;height:50pt;"
            "mso-position-horizontal-relative:page;mso-position-vertical-relative:page' fillcolor='#FF0000'/>") +
        Pict(
            "<v:oval style='width:50pt;height:50pt;z-index:-4' fillcolor='#00FF00' stroked='f' "
            "o:allowoverlap='f'/>") +
        Pict("<v:roundrect arcsize='10923f' style='width:50pt;height:30pt'/>") +
        Pict(
            "<v:line from='0,0' to='100pt,50pt' strokecolor='#0000FF'><v:stroke dashstyle='dash' "
            "linestyle='thinThin'/></v:line>") +
        Pict("<v:shape type='#_x0000_t5' style='width:40pt;height:40pt' adj='5400'/>") +
        Pict(
            "<v:shape coordsize='21600,21600' path='m0,0l21600,0,21600,21600xe' style='width:40pt;height:40pt'>"
            "<v:f eqn='sum #0 0 10800'/></v:shape>") +
        Pict("<v:shape type='#_x0000_t75' style='width:40pt;height:40pt'/>") +
        Pict("<v:rect style='width:40pt;height:40pt;visibility:hidden'/>") +
        Pict(
            "<v:rect style='width:100pt;height:60pt'><v:textbox><w:txbxContent><w:p><w:r><w:t>Inside</w:t></w:r>"
            "</w:p></w:txbxContent></v:textbox></v:rect>") +
        Pict(
            "<v:group style='position:absolute;width:200pt;height:100pt' coordsize='2000,1000'>"
            "<v:rect style='position:absolute;left:0;top:0;width:1000;height:1000'/>"
            "<v:oval style='position:absolute;left:1000;top:0;width:1000;height:1000'/></v:group>");
    ASSERT_EQ(Open(MakeRawDocx("kinds.docx", body), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 8u) << "the picture frame type and the hidden rectangle make none";
    CFrame* rect = frames[0];
    EXPECT_EQ(rect->getShape()->shapeType, 1);
    EXPECT_FALSE(rect->isInline());
    EXPECT_EQ(rect->m_nOffsetX, 200);
    EXPECT_EQ(rect->m_nOffsetY, 400);
    EXPECT_EQ(rect->width(), 2000);
    EXPECT_EQ(rect->getShape()->m_Brush.m_nForeColor, 0x0000FFu);
    EXPECT_EQ(frames[1]->getShape()->shapeType, 3);
    EXPECT_TRUE(frames[1]->isInline());
    EXPECT_EQ(frames[1]->getShape()->m_Pen.m_nLineStyle, 0);
    EXPECT_NE(frames[1]->m_flags[0] & 0x02, 0) << "a negative z-index is behind the text";
    EXPECT_FALSE(frames[1]->allowsOverlap());
    EXPECT_TRUE(rect->allowsOverlap());
    EXPECT_EQ(frames[2]->getShape()->shapeType, 2);
    ASSERT_EQ(frames[3]->m_nType, CFrame::kLine);
    EXPECT_EQ(frames[3]->width(), 2000);
    // The dash where the page records read it (in the compound field it drew a double line).
    EXPECT_EQ(frames[3]->getDrawObj()->m_Pen.m_nLineStyle, 4) << "dash";
    EXPECT_EQ(frames[3]->getDrawObj()->m_Pen.m_nLineKind, 2) << "thinThin";
    EXPECT_EQ(frames[4]->getShape()->shapeType, 5);
    EXPECT_EQ(frames[4]->getShape()->adjust.value[0], 5400);
    CShape* free = frames[5]->getShape();
    EXPECT_EQ(free->shapeType, 100);
    EXPECT_EQ(free->geometryAtts.count(), 4u) << "view box, formulas, vertices, segments";
    EXPECT_EQ(LineText(frames[6]->getFirstLine()), "Inside");
    ASSERT_EQ(frames[7]->m_nType, CFrame::kGroup);
    CFrameList* members = frames[7]->getChildList();
    ASSERT_NE(members, nullptr);
    ASSERT_NE(members->getFirst(), nullptr);
    CFrame* second = members->getNext(members->getFirst());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_rcFrame.left, 2000) << "the child space's 1000 is the group's 100pt";
    EXPECT_EQ(second->width(), 2000);
}

// A text box as python-docx's source and LibreOffice's DOCX give it: its box as the style
// says, growing to its text only when the style says so (a fixed box read as growing shrank
// to its one line, 335 twips where the source says 1080).
TEST_F(DocxVmlOpen, ATextBoxKeepsItsStyledBoxAndGrowsOnlyWhenFitted)
{
    const auto box = [](const char* fit) {
        return Pict(std::string("<v:shape type='#_x0000_t202' style='position:absolute;margin-left:36pt;"
                                "margin-top:18pt;width:144pt;height:54pt;z-index:1;"
                                "mso-position-horizontal-relative:margin;mso-position-vertical-relative:paragraph' "
                                "fillcolor='#ffff00'><v:textbox") +
                    fit +
                    "><w:txbxContent><w:p><w:r><w:t>Inside the box</w:t></w:r>"
                    "</w:p></w:txbxContent></v:textbox></v:shape>");
    };
    const std::string body = Pict(
                                 "<v:shapetype id='_x0000_t202' coordsize='21600,21600' o:spt='202' "
                                 "path='m,l,21600r21600,l21600,xe'/>") +
                             box("") + box(" style='mso-fit-shape-to-text:t'");
    ASSERT_EQ(Open(MakeRawDocx("boxes.docx", body), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 2u);
    for (const CFrame* f : frames) {
        EXPECT_EQ(LineText(f->getFirstLine()), "Inside the box");
        EXPECT_EQ(f->m_nOffsetX, 720);
        EXPECT_EQ(f->m_nOffsetY, 360);
        EXPECT_EQ(f->width(), 2880);
    }
    EXPECT_EQ(frames[0]->height(), 1080);
    EXPECT_FALSE(frames[0]->heightFollowsText());
    EXPECT_TRUE(frames[1]->heightFollowsText());
}

// Groups and shapes alike: the engine draws a frame turned by about a quarter from its box
// held across; a shape's flips are the ones the engine draws.
TEST_F(DocxVmlOpen, GroupsAndShapesTurnedByAQuarterSwapTheirBox)
{
    const std::string body =
        Pict(
            "<v:group style='position:absolute;width:100pt;height:50pt;rotation:90' coordsize='100,50'>"
            "<v:rect style='left:0;top:0;width:100;height:50'/></v:group>") +
        Pict(
            "<v:group style='position:absolute;width:100pt;height:50pt;rotation:30' coordsize='100,50'>"
            "<v:rect style='left:0;top:0;width:100;height:50'/></v:group>") +
        Pict("<v:rect style='position:absolute;width:100pt;height:50pt;rotation:270;flip:y'/>") +
        Pict("<v:oval style='position:absolute;width:100pt;height:50pt;rotation:135;flip:x'/>") +
        Pict(
            "<v:group style='width:100pt;height:100pt' coordsize='100,100'><v:group style='left:0;top:0;"
            "width:100;height:50;rotation:-90' coordsize='100,50'><v:rect style='width:100;height:50'/></v:group>"
            "</v:group>");
    ASSERT_EQ(Open(MakeRawDocx("turned.docx", body), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0]->width(), 1000);
    EXPECT_EQ(frames[0]->height(), 2000);
    EXPECT_EQ(frames[0]->m_rcFrame.left - frames[1]->m_rcFrame.left, 500) << "swapped round its centre";
    EXPECT_EQ(frames[1]->width(), 2000);
    EXPECT_EQ(frames[1]->height(), 1000);
    EXPECT_EQ(frames[2]->width(), 1000);
    EXPECT_EQ(frames[2]->height(), 2000);
    EXPECT_EQ(frames[2]->getShape()->flipVertical, 1);
    EXPECT_EQ(frames[2]->getShape()->flipHorizontal, 0);
    EXPECT_EQ(frames[3]->width(), 2000) << "135 degrees keeps the box";
    EXPECT_EQ(frames[3]->getShape()->flipHorizontal, 1);
    EXPECT_EQ(frames[2]->getShape()->flipsAfterTurn, 1) << "VML mirrors after the turn";
    EXPECT_EQ(frames[3]->getShape()->flipsAfterTurn, 1);
    ASSERT_NE(frames[4]->getChildList(), nullptr);
    const CFrame* nested = frames[4]->getChildList()->getFirst();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->width(), 1000) << "a nested group turned by a quarter too";
    EXPECT_EQ(nested->height(), 2000);
}

TEST_F(DocxVmlOpen, PicturesComeFromThePackageOnly)
{
    // A one-pixel PNG as the package's picture, named by the first relationship (rId10).
    static const char kPng[] =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";
    const std::string body =
        Pict("<v:shape style='width:50pt;height:50pt'><v:imagedata r:id='rId10' cropleft='.25'/></v:shape>") +
        Pict("<v:shape style='width:50pt;height:50pt'><v:imagedata r:id='rId404'/></v:shape>") +
        Pict(
            "<v:rect style='width:50pt;height:50pt' fillcolor='#0000FF'><v:fill type='pattern' r:id='rId10' "
            "color2='#00FF00'/></v:rect>") +
        Pict("<v:rect style='width:50pt;height:40pt'><v:fill type='frame' r:id='rId10'/></v:rect>") +
        Pict("<v:oval style='width:50pt;height:40pt'><v:fill type='tile' r:id='rId10'/></v:oval>") +
        Pict("<v:shape type='#_x0000_t5' style='width:50pt;height:40pt'><v:fill type='frame' r:id='rId10'/></v:shape>");
    const std::string path = folder.path() + "/picture.docx";
    wordproc_testing::RunPython(
        "import zipfile, base64\n"
        "R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'\n"
        "with zipfile.ZipFile('" +
        path +
        "', 'w') as z:\n"
        "    z.writestr('[Content_Types].xml', '<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
        "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
        "ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd."
        "openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>')\n"
        "    z.writestr('_rels/.rels', '<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"' + R + '/officeDocument\" Target=\"word/"
        "document.xml\"/></Relationships>')\n"
        "    z.writestr('word/_rels/document.xml.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
        "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId10\" Type=\"' + R + '/image\" Target="
        "\"media/image1.png\"/><Relationship Id=\"rId404\" Type=\"' + R + '/image\" Target=\"../../../etc/passwd\" "
        "TargetMode=\"External\"/></Relationships>')\n"
        "    z.writestr('word/media/image1.png', base64.b64decode('" +
        kPng +
        "'))\n"
        "    z.writestr('word/document.xml', '<?xml version=\"1.0\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats."
        "org/wordprocessingml/2006/main\" xmlns:r=\"' + R + '\"><w:body>' + '''" +
        body + "''' + '</w:body></w:document>')\n");
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 6u);
    // A pattern picture that is none of the hatches leaves the fill solid, its back colour
    // the second colour.
    const CBrushObj& pattern = frames[2]->getShape()->m_Brush;
    EXPECT_EQ(pattern.m_nFillType, CBrushObj::kFillSolid);
    EXPECT_EQ(pattern.m_nForeColor, 0xFF0000u);
    EXPECT_EQ(pattern.m_nBackColor, 0x00FF00u);
    auto* picture = static_cast<CImageObject*>(frames[0]);
    EXPECT_TRUE(picture->isPictureFrame());
    EXPECT_GT(picture->m_nRawID, 0) << "the package's entry is the picture";
    EXPECT_DOUBLE_EQ(picture->m_dCrop[0], 0.25);
    auto* outside = static_cast<CImageObject*>(frames[1]);
    EXPECT_EQ(outside->m_nRawID, 0) << "an external target is never opened";
    // Shapes filled with the picture stay their shapes, filled with it (they became picture
    // rectangles).
    const struct {
        int shapeType;
        bool tiled;
    } filled[] = {{1, false}, {3, true}, {5, false}};
    for (size_t i = 0; i < std::size(filled); ++i) {
        SCOPED_TRACE(i);
        const auto* shape = dynamic_cast<const CImageObject*>(frames[3 + i]);
        ASSERT_NE(shape, nullptr) << "the fill's picture is the frame's";
        EXPECT_EQ(shape->m_nType, CFrame::kTextBox);
        EXPECT_FALSE(shape->isPictureFrame());
        ASSERT_NE(shape->getShape(), nullptr);
        EXPECT_EQ(shape->getShape()->shapeType, filled[i].shapeType);
        EXPECT_EQ(shape->getShape()->m_Brush.m_nFillType, CBrushObj::kFillByContext);
        EXPECT_GT(shape->m_nRawID, 0) << "the package's entry is the fill's picture";
        EXPECT_EQ((shape->m_nImageFlags & CImageObject::kTiled) != 0, filled[i].tiled);
    }
}

// A shape's line is VML's 0.75 pt where the shape names no weight (it was 0.25 pt), else
// the weight it names; in twips.
TEST_F(DocxVmlOpen, ALineWithoutAWeightIsThreeQuartersOfAPoint)
{
    const std::string body = Pict("<v:rect style='width:50pt;height:40pt'/>") +
                             Pict("<v:rect style='width:50pt;height:40pt' strokecolor='red'/>") +
                             Pict("<v:oval style='width:50pt;height:40pt'><v:stroke dashstyle='dash'/></v:oval>") +
                             Pict("<v:rect style='width:50pt;height:40pt' strokeweight='2pt'/>");
    ASSERT_EQ(Open(MakeRawDocx("weights.docx", body), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 4u);
    constexpr int32_t kWidths[] = {15, 15, 15, 40};
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(frames[i]->getShape(), nullptr);
        EXPECT_EQ(frames[i]->getShape()->m_Pen.m_nWidth, kWidths[i]);
    }
}

// A picture in a header names its relationship in the header's own list: the same picture
// as DrawingML, as VML image data and as a rectangle's picture fill, each found there (the
// document's list has no such id).
TEST_F(DocxVmlOpen, AHeaderPictureComesFromTheHeadersRelationships)
{
    const std::string path = MakeDocx(
        "header.docx",
        "from PIL import Image\n"
        "Image.new('RGB', (4, 2), (0, 0, 255)).save(folder + '/blue.png')\n"
        "header = d.sections[0].header\n"
        "header.paragraphs[0].add_run().add_picture(folder + '/blue.png', width=Pt(40))\n"
        "rid = header.part.relate_to(header.part.rels[list(header.part.rels)[0]].target_part, "
        "docx.opc.constants.RELATIONSHIP_TYPE.IMAGE)\n"
        "p = header.add_paragraph()\n"
        "p._p.append(docx.oxml.parse_xml('<w:r xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
        "main\"><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:r=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships\"><v:shape style=\"width:40pt;height:20pt\"><v:imagedata r:id=\"rId77\"/>"
        "</v:shape><v:rect style=\"width:40pt;height:20pt\"><v:fill type=\"frame\" r:id=\"rId77\"/></v:rect>"
        "</w:pict></w:r>'.replace('rId77', rid)))\n"
        "d.add_paragraph('body')\n");
    ASSERT_EQ(Open(path, INT_MAX), 1);
    std::vector<CImageObject*> pictures;
    std::vector<CFrame*> frames;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        frames.push_back(f);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (auto* picture = dynamic_cast<CImageObject*>(frames[i]);
            picture != nullptr && picture->getShape() != nullptr) {
            pictures.push_back(picture);
        }
        if (CFrameList* children = frames[i]->getChildList()) {
            for (CFrame* c = children->getFirst(); c != nullptr; c = children->getNext(c)) {
                frames.push_back(c);
            }
        }
    }
    ASSERT_EQ(pictures.size(), 3u) << "two picture frames and a rectangle filled with the picture";
    for (CImageObject* picture : pictures) {
        EXPECT_GT(picture->m_nRawID, 0) << "the header's own relationship names the picture";
    }
}

TEST_F(DocxVmlOpen, HostileDrawingsOpen)
{
    std::string deep;
    for (int i = 0; i < 1000; ++i) {
        // Each level far out and wide: places that add up level by level stay held.
        deep += "<v:group style='left:1e9in;top:-1e9in;width:1e9in;height:100' coordsize='1,1'>";
    }
    deep += "<v:rect style='width:10;height:10'/>";
    for (int i = 0; i < 1000; ++i) {
        deep += "</v:group>";
    }
    // 200,000 points, a command each: the shape keeps the first 65,536.
    std::string points = "m0,0";
    for (int i = 0; i < 200000; ++i) {
        points += "l" + std::to_string(i % 977) + "," + std::to_string(i % 613);
    }
    const std::string body =
        Pict(deep) +
        Pict(
            "<v:group style='width:100pt;height:100pt' coordsize='0,0'><v:rect style='left:5;top:5;"
            "width:50;height:50'/></v:group>") +
        Pict("<v:shape coordsize='0,-5' style='width:10pt;height:10pt' path='" + points +
             "e'>"
             "<v:f eqn='sum @0 @0 @0'/><v:f eqn='" +
             std::string(5000, 'x') + "'/></v:shape>") +
        Pict("<v:shape style='width:99999999in;height:-1e308pt;rotation:1e400fd' adj='" + std::string(300, ',') +
             "'/>") +
        Pict("<v:polyline points='" + std::string(2000, ',') + "'/><v:line from='1e30in,nan' to='-1e30pt,inf'/>");
    ASSERT_EQ(Open(MakeRawDocx("hostile.docx", body), INT_MAX), 1);
    EXPECT_TRUE(doc->isFullyLoaded());
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_FALSE(frames.empty());
    // Groups nest no deeper than the bound: the deeper ones are read as nothing.
    int depth = 0;
    for (CFrame* group = frames[0]; group != nullptr && group->getChildList() != nullptr;
         group = group->getChildList()->getFirst()) {
        ++depth;
    }
    EXPECT_EQ(depth, CDocxGroup::kMaxGroupDepth);
}

// Every refused heap request of an open of VML drawings (a sample in CI; VORN_EVERY_CASE
// names the sweep for each one), answered with null and unwound by the engine's escape: the
// open fails or has every drawing, and deleting the document frees what was made.
TEST_F(DocxVmlOpen, EveryRefusedHeapRequestOfAnOpenKeepsEveryDrawing)
{
    const std::string body =
        Pict(
            "<v:rect style='position:absolute;width:100pt;height:50pt' fillcolor='red'><v:fill type='gradient' "
            "color2='blue'/><v:shadow on='t' offset='2pt,2pt'/><v:textbox><w:txbxContent><w:p><w:r><w:t>box</w:t>"
            "</w:r></w:p></w:txbxContent></v:textbox></v:rect>") +
        Pict(
            "<v:shape coordsize='21600,21600' path='m0,0l21600,0,21600,21600xe' style='width:40pt;height:40pt'>"
            "<v:f eqn='sum #0 0 10800'/></v:shape>") +
        Pict("<v:line from='0,0' to='10pt,10pt'><v:stroke endarrow='block'/></v:line>") +
        Pict(
            "<v:group style='width:100pt;height:50pt' coordsize='100,50'><v:oval style='width:50;height:50'/>"
            "<v:polyline points='0,0,10,10,20,0'/></v:group>");
    const std::string path = MakeRawDocx("sweep.docx", body);
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const size_t drawings = Drawings().size();
    ASSERT_EQ(drawings, 4u);
    DropDocument();
    base_testing::FailureSweep sweep = OpenSweep(path, [&] {
        EXPECT_EQ(Drawings().size(), drawings);
        const std::vector<CFrame*> frames = Drawings();
        ASSERT_EQ(frames.size(), drawings);
        EXPECT_EQ(LineText(frames[0]->getFirstLine()), "box");
        EXPECT_EQ(frames[1]->getShape()->geometryAtts.count(), 4u);
        ASSERT_NE(frames[3]->getChildList(), nullptr);
        EXPECT_EQ(frames[3]->getChildList()->count(), 2);
    });
    sweep.stride = 48;
    sweep.sample = "DocxVmlOpen.EveryRefusedHeapRequestOfAnOpenKeepsEveryDrawing";
    // The text box's own lines refused read its paragraphs into the body (1073); a group's
    // child list was left behind when its shape was refused (1141), and frames when the
    // engine unwound past them (1109).
    sweep.kept = {1073, 1109, 1141};
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 20);
}

}  // namespace
}  // namespace docx_testing
