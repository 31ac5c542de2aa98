// A slide's shape tree made into slide-model shapes: which DrawingML shape becomes which
// shape, the layout's shapes and `showMasterSp`, placeholders that inherit their anchor
// from the layout and then the master, style references into the theme, grey rectangles
// for frames that cannot be drawn, and groups.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_text_body.h"
#include "ppt/qbimporter.h"
#include "ppt/qbstyle.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_slide_importers.h"
#include "pptx_fixture.h"

namespace {

using pptx_testing::PptxTest;
using pptx_testing::PresentationParts;

class ShapeTree : public PptxTest {
protected:
    void TearDown() override
    {
        slide.reset();
        doc.reset();
        PptxTest::TearDown();
    }

    // Slide 1 of the parts imported after its master, as the slide document reads them.
    QbSlideX& Import(const PresentationParts& parts) { return Import(parts.Parts()); }
    // The same of parts that a test changed after the template wrote them.
    QbSlideX& Import(const std::map<std::string, std::string>& parts)
    {
        PptxImportManager& m = Open(parts);
        m.SetSlideMasterID(0, static_cast<uint32_t>(m.FindSlideMasterID("rIdS1")));
        QbSlideX master(&m, QbSlideX::Kind::kMaster, 1, 14400, 10800);
        master.ImportSlideX("rIdM1", nullptr);
        slide = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kSlide, 1, 14400, 10800);
        EXPECT_EQ(slide->ImportSlideX("rIdS1", layoutPath), 1);
        return *slide;
    }
    // The master of the parts imported alone.
    QbSlideX& ImportMaster(const PresentationParts& parts)
    {
        slide = std::make_unique<QbSlideX>(&Open(parts.Parts()), QbSlideX::Kind::kMaster, 1, 14400, 10800);
        EXPECT_EQ(slide->ImportSlideX("rIdM1", nullptr), 1);
        return *slide;
    }
    // The presentation of the parts opened, its presentation part read.
    PptxImportManager& Open(const std::map<std::string, std::string>& parts)
    {
        slide.reset();
        doc.reset();
        std::string path = WritePackage("t.pptx", parts);
        doc = std::make_unique<QbDocumentX>();
        EXPECT_EQ(doc->Initialize(path.data()), 1);
        EXPECT_EQ(doc->ReadPptxMain(), 1);
        return *doc->Manager();
    }

    static QbShape& At(QbSlideX& s, uint32_t i) { return *s.shapes.at(i); }
    static uint32_t Rgb(const QbColor& c) { return (c.red << 16) | (c.green << 8) | c.blue; }

    std::unique_ptr<QbDocumentX> doc;
    std::unique_ptr<QbSlideX> slide;
    char layoutPath[kPptxLayoutPathSize] = {};
};

std::string Sp(int id, const std::string& nvPr, const std::string& spPr, const std::string& rest = "")
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"s\"/><p:cNvSpPr/><p:nvPr>" + nvPr +
           "</p:nvPr></p:nvSpPr><p:spPr>" + spPr + "</p:spPr>" + rest + "</p:sp>";
}

std::string Xfrm(int x, int y, int cx, int cy, const std::string& attributes = "")
{
    return "<a:xfrm" + (attributes.empty() ? "" : " " + attributes) + "><a:off x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\"/><a:ext cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) +
           "\"/></a:xfrm>";
}

const char kRect[] = "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";

// A group at (1440, 1440) twips, 2880 × 1440, its children in its own units.
std::string Group(int id, const std::string& inner, const std::string& nvPr = "")
{
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr" +
           nvPr +
           "/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"914400\" "
           "y=\"914400\"/><a:ext cx=\"1828800\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1828800\" "
           "cy=\"914400\"/></a:xfrm></p:grpSpPr>" +
           inner + "</p:grpSp>";
}

// A chart frame at (0, 1440) twips, 1440 square: the engine draws its grey rectangle.
std::string ChartFrame(int id)
{
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"c\"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>"
           "<p:xfrm><a:off x=\"0\" y=\"914400\"/><a:ext cx=\"914400\" cy=\"914400\"/></p:xfrm>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
           "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId9\"/>"
           "</a:graphicData></a:graphic></p:graphicFrame>";
}
const char kOneParagraph[] = "<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>x</a:t></a:r></a:p></p:txBody>";

TEST_F(ShapeTree, ShapesBecomeTheirKindsInOrder)
{
    PresentationParts parts;
    parts.AddSlide(
        Sp(2, "",
           Xfrm(914400, 914400, 1828800, 914400) + kRect + "<a:solidFill><a:srgbClr val=\"FF8000\"/></a:solidFill>") +
        Sp(3, "", Xfrm(0, 0, 914400, 914400), kOneParagraph) + Sp(4, "<p:ph type=\"body\" idx=\"1\"/>", "") +
        Sp(5, "<p:ph type=\"pic\" idx=\"2\"/>", Xfrm(0, 0, 635, 635)) + ChartFrame(6));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 4u) << "the empty body placeholder is dropped";
    EXPECT_EQ(At(s, 0).shapeType, 1);
    EXPECT_EQ(At(s, 0).shapeId, 2u);
    EXPECT_EQ(At(s, 0).position, BPoint(1440, 1440));
    EXPECT_EQ(At(s, 0).width, 2880);
    ASSERT_NE(At(s, 0).fillStyle, nullptr);
    EXPECT_EQ(Rgb(At(s, 0).fillStyle->foreColor), 0xFF8000u);
    EXPECT_EQ(At(s, 1).shapeType, 202) << "no geometry, a paragraph: a text box";
    EXPECT_EQ(At(s, 2).shapeType, 202) << "an empty picture placeholder keeps its box";
    EXPECT_EQ(At(s, 2).shapeId, 5u);
    EXPECT_EQ(At(s, 3).shapeType, 1) << "a chart shows its grey rectangle";
    ASSERT_NE(At(s, 3).fillStyle, nullptr);
    EXPECT_EQ(Rgb(At(s, 3).fillStyle->foreColor), 0xF0F0F0u);
    EXPECT_EQ(At(s, 3).position, BPoint(0, 1440));
}

TEST_F(ShapeTree, UseBgFillIsAnXmlBoolean)
{
    const std::pair<const char*, uint8_t> cases[] = {
        {" useBgFill=\"1\"", 1},
        {" useBgFill=\"true\"", 1},
        {" useBgFill=\"0\"", 0},
        {" useBgFill=\"false\"", 0},
        {"", 0},
    };
    for (const auto& [attribute, expected] : cases) {
        std::string shape = Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect);
        shape.insert(std::string("<p:sp").size(), attribute);
        PresentationParts parts;
        parts.AddSlide(shape);
        QbSlideX& s = Import(parts);
        ASSERT_EQ(s.shapes.count(), 1u) << attribute;
        EXPECT_EQ(At(s, 0).backgroundFill, expected) << "a shape that says" << attribute;
    }
}

TEST_F(ShapeTree, ShowMasterSpZeroDropsTheLayoutsShapes)
{
    for (const bool shown : {true, false}) {
        PresentationParts parts;
        parts.layoutShapes = Sp(7, "", Xfrm(0, 0, 914400, 914400) + kRect);
        parts.AddSlide(Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect), shown ? "" : "showMasterSp=\"0\"");
        QbSlideX& s = Import(parts);
        ASSERT_EQ(s.shapes.count(), shown ? 2u : 1u) << shown;
        EXPECT_EQ(At(s, 0).shapeId, shown ? 7u : 2u) << "the layout's shapes come first";
    }
}

TEST_F(ShapeTree, EveryShapeMadeOfALayoutShapeIsMarkedAsTheLayouts)
{
    PresentationParts parts;
    parts.layoutShapes =
        Group(7, Sp(8, "", Xfrm(0, 0, 914400, 914400) + kRect) + Sp(9, "", Xfrm(914400, 0, 914400, 914400) + kRect)) +
        ChartFrame(10);
    parts.AddSlide(Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 5u) << "group frame, two members, chart rectangle, the slide's own";
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(At(s, i).fromLayout, 1) << "shape " << i << " (id " << At(s, i).shapeId << ")";
    }
    EXPECT_EQ(At(s, 4).fromLayout, 0);
    EXPECT_EQ(At(s, 4).shapeId, 2u);
}

TEST_F(ShapeTree, MasterShapesThatSayUserDrawnAreMarked)
{
    PresentationParts parts;
    parts.masterShapes = Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect) +
                         "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"s\"/><p:cNvSpPr/><p:nvPr userDrawn=\"1\"/>"
                         "</p:nvSpPr><p:spPr>" +
                         Xfrm(0, 0, 914400, 914400) + kRect + "</p:spPr></p:sp>" +
                         Group(4, Sp(5, "", Xfrm(0, 0, 914400, 914400) + kRect), " userDrawn=\"true\"");
    QbSlideX& master = ImportMaster(parts);
    EXPECT_EQ(master.masterUserDrawn, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(master.shapes.count(), 4u);
    const std::vector<uint8_t> expected = {0, 1, 1, 1};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(At(master, i).userDrawn, expected[i]) << "shape " << i << " (id " << At(master, i).shapeId << ")";
        EXPECT_EQ(At(master, i).fromLayout, 0);
    }
}

// A master's title and body placeholders carry the prompts a slide inherits from ("Click to
// edit..."): drawn under every slide they would show through its own shapes.
TEST_F(ShapeTree, AMastersContentPlaceholdersAreNotDrawnItsFootersAndOwnShapesAre)
{
    const std::string box = Xfrm(0, 0, 914400, 914400) + kRect;
    const std::string filled = box + "<a:solidFill><a:srgbClr val=\"FF8000\"/></a:solidFill>";
    struct Case {
        const char* placeholder;
        int visible;
    };
    const Case cases[] = {
        {"<p:ph type=\"title\"/>", 0},
        {"<p:ph type=\"body\" idx=\"1\"/>", 0},
        {"<p:ph idx=\"2\"/>", 0},
        {"<p:ph type=\"dt\" idx=\"3\"/>", 1},
        {"<p:ph type=\"ftr\" idx=\"4\"/>", 1},
        {"<p:ph type=\"sldNum\" idx=\"5\"/>", 1},
        {"", 1},
    };
    PresentationParts parts;
    int id = 2;
    for (const Case& c : cases) {
        parts.masterShapes += Sp(id++, c.placeholder, filled, kOneParagraph);
    }
    QbSlideX& master = ImportMaster(parts);
    ASSERT_EQ(master.shapes.count(), std::size(cases));
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(static_cast<int>(At(master, i).visible), cases[i].visible) << cases[i].placeholder;
    }
    // A slide's own placeholders of the same kinds are drawn.
    parts.AddSlide(Sp(20, "<p:ph type=\"title\"/>", filled, kOneParagraph) +
                   Sp(21, "<p:ph type=\"body\" idx=\"1\"/>", filled, kOneParagraph));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 2u);
    EXPECT_EQ(static_cast<int>(At(s, 0).visible), 1);
    EXPECT_EQ(static_cast<int>(At(s, 1).visible), 1);
}

TEST_F(ShapeTree, PlaceholdersTakeTheirAnchorFromTheLayoutThenTheMaster)
{
    const std::string title = "<p:ph type=\"title\"/>";
    const std::string body = "<p:ph type=\"body\" idx=\"1\"/>";
    PresentationParts parts;
    parts.masterShapes = Sp(2, title, Xfrm(914400, 0, 914400, 914400)) + Sp(3, body, Xfrm(0, 1828800, 914400, 457200));
    parts.layoutShapes = Sp(4, title, Xfrm(1828800, 0, 1828800, 914400)) + Sp(5, body, "");
    parts.AddSlide(Sp(8, title, "", kOneParagraph) + Sp(9, body, "", kOneParagraph));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 2u) << "layout placeholders are not drawn on the slide";
    EXPECT_EQ(At(s, 0).position, BPoint(2880, 0)) << "the layout's title";
    EXPECT_EQ(At(s, 0).width, 2880);
    EXPECT_EQ(At(s, 1).position, BPoint(0, 2880)) << "the layout's body has no box: the master's";
    EXPECT_EQ(At(s, 1).height, 720);
}

TEST_F(ShapeTree, StyleReferencesResolveThroughTheMastersTheme)
{
    PresentationParts parts;
    const std::string style =
        "<p:style><a:lnRef idx=\"1\"><a:schemeClr val=\"accent2\"/></a:lnRef><a:fillRef idx=\"1\"><a:schemeClr "
        "val=\"accent1\"><a:lumMod val=\"50000\"/></a:schemeClr></a:fillRef><a:effectRef idx=\"0\"><a:schemeClr "
        "val=\"accent1\"/></a:effectRef><a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></p:style>";
    parts.AddSlide(
        Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect, style) +
        Sp(3, "", Xfrm(0, 0, 914400, 914400) + kRect,
           style.substr(0, 9) + "<a:fillRef idx=\"2\"><a:schemeClr val=\"accent1\"/></a:fillRef></p:style>"));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 2u);
    ASSERT_NE(At(s, 0).fillStyle, nullptr);
    // accent1 4F81BD at half its lightness (colorsys: HLS 0.588, 0.525, 0.458 → 0.262).
    EXPECT_EQ(Rgb(At(s, 0).fillStyle->foreColor), 0x254061u);
    EXPECT_EQ(Rgb(At(s, 0).lineStyle.color), 0xC0504Du) << "the theme line in the reference's colour";
    ASSERT_NE(At(s, 1).fillStyle, nullptr);
    EXPECT_EQ(Rgb(At(s, 1).fillStyle->foreColor), 0x00FF00u) << "a theme fill of its own colour";
}

TEST_F(ShapeTree, RotatedShapesWithOneFlipStoreTheNegatedAngle)
{
    PresentationParts parts;
    parts.AddSlide(Sp(2, "", Xfrm(0, 0, 914400, 914400, "rot=\"1800000\" flipH=\"1\"") + kRect) +
                   Sp(3, "", Xfrm(0, 0, 914400, 914400, "rot=\"1800000\" flipH=\"1\" flipV=\"1\"") + kRect));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 2u);
    EXPECT_EQ(At(s, 0).rotation, 330);
    EXPECT_TRUE(At(s, 0).FlipH());
    EXPECT_EQ(At(s, 1).rotation, 30);
}

TEST_F(ShapeTree, GroupMembersAreShapesOfTheSlide)
{
    PresentationParts parts;
    parts.AddSlide(Group(10, Sp(11, "", Xfrm(0, 0, 914400, 914400) + kRect) +
                                 Group(12, Sp(13, "", Xfrm(914400, 0, 914400, 914400) + kRect))));
    QbSlideX& s = Import(parts);
    // Each group's frame shape, then its members.
    ASSERT_EQ(s.shapes.count(), 4u);
    EXPECT_TRUE(At(s, 0).IsGroup());
    EXPECT_EQ(At(s, 0).shapeId, 10u);
    EXPECT_EQ(At(s, 1).shapeId, 11u);
    EXPECT_EQ(At(s, 1).position, BPoint(1440, 1440)) << "placed in the group's box";
    EXPECT_EQ(At(s, 3).shapeId, 13u);
}

TEST_F(ShapeTree, GroupsNestedPastTheReadersDepthMakeNoRunawayShapes)
{
    std::string nested = Sp(99, "", Xfrm(0, 0, 635, 635) + kRect);
    for (int i = 0; i < 10000; ++i) {
        nested = "<p:grpSp><p:grpSpPr/>" + nested + "</p:grpSp>";
    }
    PresentationParts parts;
    parts.AddSlide(nested);
    const std::string path = WritePresentation("deep.pptx", parts);
    doc = std::make_unique<QbDocumentX>();
    ASSERT_EQ(doc->Initialize(const_cast<char*>(path.c_str())), 1);
    ASSERT_EQ(doc->ReadPptxMain(), 1);
    slide = std::make_unique<QbSlideX>(doc->Manager(), QbSlideX::Kind::kSlide, 1, 14400, 10800);
    // A refusal, or a page with no more than the reader's depth of groups.
    if (slide->ImportSlideX("rIdS1", layoutPath) == 1) {
        EXPECT_LE(slide->shapes.count(), 200u);
    }
}

TEST_F(ShapeTree, OleObjectsShowTheirLegacyDrawingsPreview)
{
    // A 1 x 1 PNG.
    static constexpr unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
        0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xfc, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x05, 0x02, 0x00,
        0x5f, 0xc8, 0xf1, 0xd2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const std::string png(reinterpret_cast<const char*>(kPng), sizeof kPng);
    for (const bool withDrawing : {true, false}) {
        PresentationParts parts;
        parts.AddSlide(
            "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"30\" name=\"o\"/><p:cNvGraphicFramePr/><p:nvPr/>"
            "</p:nvGraphicFramePr><p:xfrm><a:off x=\"914400\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/></p:xfrm>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/presentationml/2006/ole\">"
            "<p:oleObj spid=\"_x0000_s1025\" name=\"W\" r:id=\"rId5\" imgW=\"914400\" imgH=\"914400\" progId=\"P\">"
            "<p:embed/></p:oleObj></a:graphicData></a:graphic></p:graphicFrame>");
        auto written = parts.Parts();
        const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        std::string& rels = written["ppt/slides/_rels/slide1.xml.rels"];
        if (withDrawing) {
            rels.insert(rels.find("</Relationships>"), "<Relationship Id=\"rId4\" Type=\"" + type +
                                                           "vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/>");
        }
        written["ppt/drawings/vmlDrawing1.vml"] =
            "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
            "<v:shape id=\"_x0000_s1025\" style=\"position:absolute;width:72pt;height:72pt\"><v:imagedata "
            "o:relid=\"rId1\"/></v:shape></xml>";
        written["ppt/drawings/_rels/vmlDrawing1.vml.rels"] =
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
            "Id=\"rId1\" Type=\"" +
            type + "image\" Target=\"../media/image1.png\"/></Relationships>";
        written["ppt/media/image1.png"] = png;
        Import(written);
        ASSERT_EQ(slide->shapes.count(), 1u) << withDrawing;
        QbShape& shape = At(*slide, 0);
        if (withDrawing) {
            EXPECT_EQ(shape.shapeType, 75);
            EXPECT_EQ(shape.position, BPoint(1440, 0));
            ASSERT_NE(shape.picture, nullptr);
            EXPECT_EQ(shape.picture->rawSize, png.size());
        } else {
            EXPECT_EQ(shape.shapeType, 1) << "no legacy drawing: the grey rectangle";
            EXPECT_EQ(shape.picture, nullptr);
        }
    }
}

}  // namespace

namespace {

class ShapeText : public ShapeTree {
protected:
    // The characters of line `i` of shape `s`.
    std::string Line(QbShape& s, uint32_t i)
    {
        std::string out;
        if (s.textBox == nullptr || s.textBox->lines == nullptr || i >= s.textBox->lines->count()) {
            return "<none>";
        }
        const QbTextLine& line = *s.textBox->lines->at(i);
        for (int c = 0; c < line.length(); ++c) {
            const uint32_t ch = line.text(c).ch;
            out += ch == 0x0B ? '|' : ch < 0x80 ? static_cast<char>(ch) : '?';
        }
        return out;
    }
    const QbTextAtt& Attribute(QbShape& s, uint32_t line, int c)
    {
        return doc->Manager()->pptManager->TextAttributes().Get(s.textBox->lines->at(line)->text(c).attIndex);
    }
};

std::string Body(const std::string& paragraphs, const std::string& bodyPr = "<a:bodyPr/>")
{
    return "<p:txBody>" + bodyPr + "<a:lstStyle/>" + paragraphs + "</p:txBody>";
}

TEST_F(ShapeText, ATitleWithoutRunSizeTakesTheLayoutsSizeThenTheMastersThenEighteen)
{
    const std::string title = "<p:ph type=\"title\"/>";
    const struct {
        const char* name;
        std::string layoutList;
        std::string masterStyles;
        int32_t points;
    } rows[] = {
        {"layout", "<a:lstStyle><a:lvl1pPr><a:defRPr sz=\"4400\"/></a:lvl1pPr></a:lstStyle>",
         "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4000\"/></a:lvl1pPr></p:titleStyle></p:txStyles>", 44},
        {"master", "<a:lstStyle/>",
         "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4000\"/></a:lvl1pPr></p:titleStyle></p:txStyles>", 40},
        {"neither", "<a:lstStyle/>", "", 18},
    };
    for (const auto& row : rows) {
        PresentationParts parts;
        parts.masterChildren += row.masterStyles;
        parts.layoutShapes =
            Sp(4, title, Xfrm(0, 0, 914400, 914400), "<p:txBody><a:bodyPr/>" + row.layoutList + "<a:p/></p:txBody>");
        parts.AddSlide(Sp(8, title, "", Body("<a:p><a:r><a:t>T</a:t></a:r></a:p>")));
        QbSlideX& s = Import(parts);
        ASSERT_EQ(s.shapes.count(), 1u) << row.name;
        EXPECT_EQ(Line(At(s, 0), 0), "T") << row.name;
        EXPECT_EQ(Attribute(At(s, 0), 0, 0).size, row.points) << row.name;
    }
}

TEST_F(ShapeText, ParagraphsKeepRunsBreaksFieldsAndLinks)
{
    PresentationParts parts;
    parts.AddSlide(Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect,
                      Body("<a:p><a:r><a:rPr b=\"1\"/><a:t>ab</a:t></a:r><a:br/><a:r><a:t>c</a:t></a:r></a:p>"
                           "<a:p/>"
                           "<a:p><a:fld id=\"{1}\" type=\"slidenum\"><a:t>&#x2039;#&#x203A;</a:t></a:fld></a:p>")));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 1u);
    QbShape& shape = At(s, 0);
    ASSERT_NE(shape.textBox, nullptr);
    ASSERT_NE(shape.textBox->lines, nullptr);
    ASSERT_EQ(shape.textBox->lines->count(), 3u);
    EXPECT_EQ(Line(shape, 0), "ab|c");
    EXPECT_EQ(Line(shape, 1), "\n") << "an empty paragraph ends its line";
    EXPECT_EQ(Line(shape, 2), "1") << "the slide's number";
    EXPECT_EQ(shape.headerFooterKind, 3u);
    EXPECT_EQ(Attribute(shape, 0, 0).bold, 1);
    EXPECT_EQ(Attribute(shape, 0, 3).bold, 0);
}

TEST_F(ShapeText, AnchorsAndInsetsComeFromTheBodyProperties)
{
    PresentationParts parts;
    parts.AddSlide(Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect,
                      Body("<a:p><a:r><a:t>x</a:t></a:r></a:p>",
                           "<a:bodyPr anchor=\"b\" anchorCtr=\"1\" lIns=\"0\" wrap=\"none\"/>")));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 1u);
    ASSERT_NE(At(s, 0).textBox, nullptr);
    EXPECT_EQ(At(s, 0).textBox->anchor, 6) << "bottom centred, + 1";
    EXPECT_EQ(At(s, 0).textBox->insetLeft, 0);
    EXPECT_EQ(At(s, 0).textBox->wordWrap, 0);
}

TEST_F(ShapeText, NumberedParagraphsOfATextBoxCarryTheirNumbers)
{
    PresentationParts parts;
    const std::string numbered =
        "<a:pPr><a:buClr><a:srgbClr val=\"000000\"/></a:buClr><a:buSzPct val=\"45000\"/><a:buFont "
        "typeface=\"StarSymbol\"/><a:buAutoNum type=\"arabicPeriod\"/></a:pPr>";
    parts.AddSlide(Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect,
                      Body("<a:p>" + numbered + "<a:r><a:t>one</a:t></a:r></a:p><a:p>" + numbered +
                           "<a:r><a:t>two</a:t></a:r></a:p>")));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 1u);
    ASSERT_NE(At(s, 0).textBox, nullptr);
    ASSERT_NE(At(s, 0).textBox->lines, nullptr);
    ASSERT_EQ(At(s, 0).textBox->lines->count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const QbTextLine& line = *At(s, 0).textBox->lines->at(i);
        ASSERT_NE(line.number, nullptr) << i;
        EXPECT_EQ(line.number->number, static_cast<int32_t>(i + 1));
        EXPECT_EQ(line.number->type, 1);
    }
}

TEST_F(ShapeText, LinksBulletsAndLanguagesOfRuns)
{
    PresentationParts parts;
    parts.AddSlide(Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect,
                      Body("<a:p><a:pPr><a:buFont typeface=\"Wingdings\"/><a:buChar char=\"&#xF0A7;\"/></a:pPr>"
                           "<a:r><a:rPr lang=\"en-US\"><a:hlinkClick r:id=\"rIdL\"/></a:rPr><a:t>go</a:t></a:r>"
                           "<a:r><a:rPr lang=\"ko-KR\"><a:latin typeface=\"Arial\"/><a:ea typeface=\"Batang\"/></a:rPr>"
                           "<a:t>&#xAC00;</a:t></a:r><a:r><a:rPr lang=\"he-IL\"/><a:t>x</a:t></a:r></a:p>")));
    auto written = parts.Parts();
    std::string& rels = written["ppt/slides/_rels/slide1.xml.rels"];
    rels.insert(rels.find("</Relationships>"),
                "<Relationship Id=\"rIdL\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "hyperlink\" Target=\"http://example.com/\" TargetMode=\"External\"/>");
    Import(written);
    ASSERT_EQ(slide->shapes.count(), 1u);
    QbShape& shape = At(*slide, 0);
    ASSERT_NE(shape.textBox, nullptr);
    ASSERT_NE(shape.textBox->lines, nullptr);
    const QbTextLine& line = *shape.textBox->lines->at(0);
    ASSERT_EQ(line.length(), 4);
    ASSERT_NE(line.bullet, nullptr);
    EXPECT_EQ(line.bullet->ch, 0x00A7) << "a Wingdings bullet without its private-use page";
    EXPECT_EQ(line.bullet->fontName, BString("Wingdings"));
    ASSERT_EQ(line.hyperlinks.size(), 1u);
    EXPECT_EQ(line.hyperlinks[0].target, BString("http://example.com/"));
    EXPECT_EQ(line.hyperlinks[0].first, 0);
    EXPECT_EQ(line.hyperlinks[0].count, 2);
    const QbTextAtt& link = Attribute(shape, 0, 0);
    EXPECT_EQ(link.underline, 1);
    EXPECT_EQ(Rgb(link.color), 0x0000FFu) << "the theme's hyperlink colour";
    EXPECT_EQ(Attribute(shape, 0, 2).faceName, BString("Batang")) << "Korean text in its East Asian face";
    EXPECT_EQ(line.text(3).direction, 1) << "Hebrew runs right to left";
    EXPECT_EQ(line.text(0).direction, 0);
}

TEST_F(ShapeText, ACentredTitleWithTextSitsInTheMiddle)
{
    const struct {
        std::string body;
        uint16_t anchor;  // the box's: the drawing anchor + 1
    } rows[] = {
        {Body("<a:p><a:r><a:t>T</a:t></a:r></a:p>", "<a:bodyPr anchor=\"b\"/>"), 2},
        {Body("<a:p><a:r><a:t>T</a:t></a:r></a:p>", "<a:bodyPr anchor=\"t\" anchorCtr=\"1\"/>"), 5},
        {Body("<a:p><a:endParaRPr lang=\"en-US\"/></a:p>", "<a:bodyPr anchor=\"b\"/>"), 3},
    };
    for (const auto& row : rows) {
        PresentationParts parts;
        parts.AddSlide(Sp(2, "<p:ph type=\"ctrTitle\"/>", Xfrm(0, 0, 914400, 914400), row.body));
        QbSlideX& s = Import(parts);
        ASSERT_EQ(s.shapes.count(), 1u) << row.body;
        ASSERT_NE(At(s, 0).textBox, nullptr) << row.body;
        EXPECT_EQ(At(s, 0).textBox->anchor, row.anchor) << row.body;
    }
}

TEST_F(ShapeText, WordArtIsMadeAgainAsItsWarpWithOneText)
{
    PresentationParts parts;
    parts.AddSlide(Sp(2, "", Xfrm(0, 0, 914400, 914400) + kRect,
                      Body("<a:p><a:r><a:rPr b=\"1\" sz=\"3600\" strike=\"sngStrike\"/><a:t>Wo</a:t></a:r></a:p>"
                           "<a:p><a:r><a:t>rd</a:t></a:r></a:p>",
                           "<a:bodyPr><a:prstTxWarp prst=\"textArchUp\"><a:avLst/></a:prstTxWarp></a:bodyPr>")));
    QbSlideX& s = Import(parts);
    ASSERT_EQ(s.shapes.count(), 1u) << "the first pass's shape goes";
    QbShape& shape = At(s, 0);
    EXPECT_EQ(shape.shapeType, FennikOfficeXTextWarpShape("textArchUp"));
    EXPECT_TRUE(shape.isWordArt());
    EXPECT_EQ(shape.wordArtText, BString("Wo\x0Brd"));
    EXPECT_EQ(shape.defaultAtt.bold, 1);
    EXPECT_EQ(shape.defaultAtt.size, 36);
    EXPECT_EQ(shape.defaultAtt.styleBit8, 1);
    EXPECT_EQ(shape.shapeId, 2u) << "the second pass keeps the id";
}

}  // namespace

namespace {

std::string Cell(const std::string& text, const std::string& attributes = "", const std::string& tcPr = "")
{
    return "<a:tc" + attributes + "><a:txBody><a:bodyPr/><a:lstStyle/><a:p>" +
           (text.empty() ? "" : "<a:r><a:t>" + text + "</a:t></a:r>") + "</a:p></a:txBody><a:tcPr>" + tcPr +
           "</a:tcPr></a:tc>";
}

std::string TableFrame(const std::string& rows)
{
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"20\" name=\"t\"/><p:cNvGraphicFramePr/><p:nvPr/>"
           "</p:nvGraphicFramePr><p:xfrm><a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"2743200\" cy=\"1112520\"/>"
           "</p:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\">"
           "<a:tbl><a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{S}</a:tableStyleId></a:tblPr>"
           "<a:tblGrid><a:gridCol w=\"914400\"/><a:gridCol w=\"914400\"/><a:gridCol w=\"914400\"/></a:tblGrid>" +
           rows + "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}

std::string Row(const std::string& cells) { return "<a:tr h=\"370840\">" + cells + "</a:tr>"; }

std::string Part(const char* name, const char* rgb)
{
    return std::string("<a:") + name + "><a:tcStyle><a:fill><a:solidFill><a:srgbClr val=\"" + rgb +
           "\"/></a:solidFill></a:fill></a:tcStyle></a:" + name + ">";
}

TEST_F(ShapeTree, TablesBecomeCellShapesFilledByTheirStyle)
{
    PresentationParts parts;
    parts.tableStyles = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>") +
                        "<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" def=\"{S}\">"
                        "<a:tblStyle styleId=\"{S}\" styleName=\"s\">" +
                        Part("wholeTbl", "0000FF") + Part("band1H", "00FF00") + Part("firstRow", "FF0000") +
                        "</a:tblStyle></a:tblStyleLst>";
    parts.AddSlide(TableFrame(
        Row(Cell("a", " gridSpan=\"2\"") + Cell("", " hMerge=\"1\"") + Cell("b")) +
        Row(Cell("c", "", "<a:lnL w=\"12700\"><a:solidFill><a:srgbClr val=\"FF00FF\"/></a:solidFill></a:lnL>") +
            Cell("d") + Cell("e")) +
        Row(Cell("f") + Cell("g") + Cell("h"))));
    QbSlideX& s = Import(parts);
    ASSERT_GE(s.shapes.count(), 9u);
    QbShape& container = At(s, 0);
    EXPECT_EQ(container.shapeType, 0);
    EXPECT_EQ(container.shapeId, 20u);
    EXPECT_EQ(container.position, BPoint(1440, 1440));
    ASSERT_NE(container.tableProperty, nullptr);
    EXPECT_EQ(container.tableProperty->count, 3);
    std::vector<QbShape*> cells;
    for (uint32_t i = 1; i < s.shapes.count(); ++i) {
        if (At(s, i).shapeType == 1) {
            cells.push_back(&At(s, i));
        }
    }
    ASSERT_EQ(cells.size(), 8u) << "the merged pair is one cell";
    ASSERT_EQ(s.shapes.count(), 10u) << "the cells, then one border";
    QbShape& border = At(s, 9);
    EXPECT_EQ(border.shapeType, 20);
    EXPECT_EQ(border.position, BPoint(1440, 1440 + 584));
    EXPECT_EQ(border.width, 0);
    EXPECT_EQ(border.height, 584);
    EXPECT_EQ(Rgb(border.lineStyle.color), 0xFF00FFu);
    EXPECT_EQ(cells[0]->width, 2880) << "two grid columns of 914400 EMU";
    EXPECT_EQ(cells[0]->height, 584) << "a row of 370840 EMU";
    EXPECT_EQ(cells[1]->position, BPoint(1440 + 2880, 1440));
    const uint32_t expected[] = {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00, 0x0000FF, 0x0000FF, 0x0000FF};
    for (size_t i = 0; i < cells.size(); ++i) {
        ASSERT_NE(cells[i]->fillStyle, nullptr) << i;
        EXPECT_EQ(Rgb(cells[i]->fillStyle->foreColor), expected[i]) << "cell " << i;
    }
    ASSERT_NE(cells[0]->textBox, nullptr);
    ASSERT_NE(cells[0]->textBox->lines, nullptr);
    EXPECT_EQ(cells[0]->textBox->lines->count(), 1u);

    // The parts of the style the rows take: first row 6, first band 1, second band none 0.
    ASSERT_NE(s.importer, nullptr);
    ASSERT_NE(s.importer->shapes, nullptr);
    auto& frame = static_cast<BCOfficeXShapeGraphicFrame&>(*s.importer->shapes->shapes.at(0).shape);
    const BCOfficeXTable& table = *static_cast<BCOfficeXGraphicTable&>(*frame.graphicData).table;
    EXPECT_EQ(table.GetCellStyleTypeForFill(0, 0, 3, 3), 6);
    EXPECT_EQ(table.GetCellStyleTypeForFill(1, 0, 3, 3), 1);
    EXPECT_EQ(table.GetCellStyleTypeForFill(2, 0, 3, 3), 0);
}

// A cell's anchor: one not given sets the text at the top, as a cell without properties does.
TEST_F(ShapeTree, ACellWhoseAnchorIsNotGivenSetsItsTextAtTheTop)
{
    const struct {
        const char* tcPr;  // the attributes of the cell's properties; null: none at all
        uint16_t anchor;   // the box's: the drawing anchor + 1
    } rows[] = {
        {nullptr, 1},
        {"", 1},
        {" anchor=\"t\"", 1},
        {" anchor=\"ctr\"", 2},
        {" anchor=\"b\"", 3},
        {" anchor=\"just\"", 2},
        {" anchor=\"dist\"", 2},
        {" anchorCtr=\"1\"", 4},
        {" anchor=\"b\" anchorCtr=\"1\"", 6},
    };
    for (const auto& row : rows) {
        std::string cell = "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>a</a:t></a:r></a:p></a:txBody>";
        cell += row.tcPr != nullptr ? std::string("<a:tcPr") + row.tcPr + "/>" : "";
        cell += "</a:tc>";
        PresentationParts parts;
        parts.AddSlide(TableFrame(Row(cell + Cell("b") + Cell("c"))));
        QbSlideX& s = Import(parts);
        const std::string name = row.tcPr != nullptr ? std::string("<a:tcPr") + row.tcPr + "/>" : "no tcPr";
        ASSERT_GE(s.shapes.count(), 2u) << name;
        const QbShape& first = At(s, 1);
        ASSERT_NE(first.textBox, nullptr) << name;
        EXPECT_EQ(first.textBox->anchor, row.anchor) << name;
    }
}

TEST_F(ShapeTree, HostileTablesStayInsideTheirGrid)
{
    const struct {
        const char* name;
        std::string rows;
        size_t cells;
    } rows[] = {
        {"spans past the grid", Row(Cell("a", " gridSpan=\"99\" rowSpan=\"99\"") + Cell("b") + Cell("c")), 3},
        {"more cells than columns", Row(Cell("a") + Cell("b") + Cell("c") + Cell("d") + Cell("e")), 3},
        {"negative spans", Row(Cell("a", " gridSpan=\"-5\" rowSpan=\"-2147483648\"")), 1},
        {"no rows", "", 0},
        {"a row without cells", "<a:tr h=\"-370840\"/>", 0},
    };
    for (const auto& row : rows) {
        PresentationParts parts;
        parts.AddSlide(TableFrame(row.rows));
        QbSlideX& s = Import(parts);
        ASSERT_GE(s.shapes.count(), 1u) << row.name;
        size_t cells = 0;
        for (uint32_t i = 1; i < s.shapes.count(); ++i) {
            const QbShape& shape = At(s, i);
            EXPECT_GE(shape.position.x, 1440) << row.name;
            EXPECT_LE(int64_t{shape.position.x} + shape.width, 1440 + 3 * 1440) << row.name;
            cells += shape.shapeType == 1 ? 1 : 0;
        }
        EXPECT_EQ(cells, row.cells) << row.name;
    }
}

}  // namespace
