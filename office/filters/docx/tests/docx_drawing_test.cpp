// DrawingML drawings of runs: the drawing and frame-property records' rows fed through the XML
// glue, the wrap distances, and whole documents of pictures, shapes, groups and charts opened
// through the dispatch, hostile ones among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "../src/docx_kinds.h"
#include "base_fixture.h"
#include "docx/docx_conv.h"
#include "docx/docx_drawing.h"
#include "docx_fixture.h"
#include "images/image_types.h"
#include "model/kdw_template.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/smartart_text_fit.h"
#include "shapes/kdw_shape.h"
#include "wordproc/bullet.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/pen_obj.h"

namespace docx_testing {
namespace {

using namespace docx_kind;

class DocxDrawingRecord : public base_testing::EngineBase {};

const char* kPrefixes = " xmlns:wp='wp' xmlns:a='a' xmlns:pic='pic' xmlns:c='c' xmlns:wps='wps' xmlns:wpg='wpg'";

// The children of a w:drawing, as the run's reader hands them over.
void Read(CDocxDrawing& drawing, const std::string& xml) { ASSERT_EQ(ParseInto(&drawing, kDrawing, xml), 1); }

TEST_F(DocxDrawingRecord, PlacementRows)
{
    CDocxDrawing d(nullptr);
    Read(d,
         "<wp:anchor behindDoc='1' allowOverlap='1' relativeHeight='7'>"
         "<wp:positionH relativeFrom='rightMargin'><wp:posOffset>914400</wp:posOffset></wp:positionH>"
         "<wp:positionV relativeFrom='line'><wp:align>center</wp:align></wp:positionV>"
         "<wp:align>right</wp:align><wp:posOffset>12700</wp:posOffset>"
         "<wp:extent cx='1828800' cy='914400'/><wp:effectExtent l='12700' t='0' r='25400' b='0'/>"
         "<wp:wrapTight wrapText='bothSides'/></wp:anchor>");
    EXPECT_EQ(d.anchored, 1);
    EXPECT_EQ(d.horizontalRelative, 6);
    EXPECT_EQ(d.xOffset, 1440) << "posOffset 914400 EMU";
    EXPECT_EQ(d.verticalRelative, 4);
    EXPECT_EQ(d.verticalAlign, 5) << "align center";
    EXPECT_EQ(d.horizontalAlign, 0) << "an align outside both position elements changes nothing";
    EXPECT_EQ(d.yOffset, 0);
    EXPECT_EQ(d.extentCx, 1828800);
    EXPECT_EQ(d.effectExtent.left, 20);
    EXPECT_EQ(d.effectExtent.right, 40);
    EXPECT_EQ(d.wrap, docx_wrap::kTight);
    EXPECT_EQ(d.behindDoc, 1);
    EXPECT_EQ(d.allowOverlap, 1);
    EXPECT_EQ(d.zOrder, 7);
    EXPECT_EQ(d.distance, BRect(180, 0, 180, 0)) << "not read from the XML";
}

TEST_F(DocxDrawingRecord, WrapsOverlapAndTheInlineDefaults)
{
    struct Row {
        const char* xml;
        int32_t wrap;
        uint8_t anchored, overlap;
        int32_t behind;
    };
    const Row rows[] = {
        {"<wp:inline/>", docx_wrap::kNotGiven, 0, 1, 0},
        {"<wp:anchor allowOverlap='0' behindDoc='true'><wp:wrapNone/></wp:anchor>", docx_wrap::kNone, 1, 0, 1},
        {"<wp:anchor allowOverlap='false' behindDoc='false'><wp:wrapSquare/></wp:anchor>", docx_wrap::kSquare, 1, 0, 0},
        {"<wp:anchor allowOverlap='1' behindDoc='0'><wp:wrapSquare/></wp:anchor>", docx_wrap::kSquare, 1, 1, 0},
        {"<wp:anchor><wp:wrapThrough/></wp:anchor>", docx_wrap::kThrough, 1, 1, 0},
        {"<wp:anchor behindDoc='1'><wp:wrapTopAndBottom/></wp:anchor>", docx_wrap::kTopAndBottom, 1, 1, 1},
    };
    for (const Row& row : rows) {
        CDocxDrawing d(nullptr);
        Read(d, row.xml);
        EXPECT_EQ(d.wrap, row.wrap) << row.xml;
        EXPECT_EQ(d.anchored, row.anchored) << row.xml;
        EXPECT_EQ(d.allowOverlap, row.overlap) << row.xml << ": only an off value (0, false) clears it";
        EXPECT_EQ(d.behindDoc, row.behind) << row.xml << ": a boolean";
    }
}

TEST_F(DocxDrawingRecord, ContentObjects)
{
    CDocxDrawing chart(nullptr);
    Read(chart,
         "<wp:inline><a:graphic><a:graphicData><c:chart xmlns:r='r' r:id='rId7'/></a:graphicData>"
         "</a:graphic></wp:inline>");
    ASSERT_NE(chart.chart, nullptr);
    EXPECT_EQ(chart.chart->relationshipId, "rId7") << "the id attribute whatever its prefix";
    CDocxDrawing diagram(nullptr);
    Read(diagram,
         "<wp:inline><wp:extent cx='914400' cy='457200'/><a:graphic><a:graphicData>"
         "<dgm:relIds xmlns:dgm='d' xmlns:r='r' r:dm='rId1' r:lo='rId2' r:qs='rId3' r:cs='rId4'/>"
         "</a:graphicData></a:graphic></wp:inline>");
    ASSERT_NE(diagram.diagram, nullptr);
    EXPECT_EQ(diagram.diagram->layoutId, "rId2");
    EXPECT_EQ(diagram.extentCx, 1440) << "the extent is made twips in place";
    EXPECT_EQ(diagram.diagramFrame->cx, static_cast<int32_t>((1440 - 0.5) * 635));
}

TEST(DocxFrameProperties, DefaultsValuesAndEquality)
{
    CDocxFramePr a;
    TQ_XML_Element_Data element{"w:framePr", nullptr, nullptr};
    const char* attributes[] = {"w:vAnchor", "page",   "w:xAlign",  "center",    "w:yAlign",
                                "inline",    "w:wrap", "notBeside", "w:dropCap", "drop-cap-far-too-long",
                                "w:w",       "2880",   nullptr};
    element.attributes = attributes;
    TQ_XML_Parser_Callback_Info info{&element, 0, nullptr, nullptr, 0, 0};
    a.readFramePrDataInfo(&info);
    EXPECT_EQ(a.hAnchor, 1) << "no w:hAnchor keeps the page";
    EXPECT_EQ(a.vAnchor, 1);
    EXPECT_EQ(a.xAlign, 5);
    EXPECT_EQ(a.yAlign, 8);
    EXPECT_EQ(a.wrap, 2);
    EXPECT_EQ(a.width, 2880);
    EXPECT_STREQ(a.dropCap, "drop-cap-") << "cut to nine characters";
    CDocxFramePr b;
    b.setData(a);
    EXPECT_TRUE(a == b);
    std::strcpy(b.dropCap, "margin");
    EXPECT_FALSE(a == b) << "records differing only in dropCap";
    CDocxFramePr fresh;
    EXPECT_EQ(fresh.hAnchor, 1);
    EXPECT_EQ(fresh.vAnchor, 0);
}

TEST(DocxDrawingPlacement, WrapDistancesNearThePageEdge)
{
    const DocxPageBox page{12240, 15840, 1440, 1440, 1440, 1440};
    struct Row {
        int32_t wrap, left, width, relative;
        BRect want;
    };
    const Row rows[] = {
        // A right edge 300 twips from the page's, the left distance smaller.
        {docx_wrap::kSquare, 9000, 12240 - 300 - 9000, 0, BRect(180, 0, 1701, 0)},
        {docx_wrap::kSquare, 9000, 12240 - 400 - 9000, 0, BRect(180, 0, 180, 0)},
        {docx_wrap::kTight, 9000, 12240 - 150 - 9000, 0, BRect(180, 0, TqMulDiv(150, 14400, 2540), 0)},
        {docx_wrap::kTight, 9000, 12240 - 300 - 9000, 0, BRect(180, 0, 180, 0)},
        // A page-based drawing 300 twips past the left margin.
        {docx_wrap::kSquare, 1740, 2000, 1, BRect(1701, 0, 180, 0)},
        {docx_wrap::kNone, 9000, 12240 - 300 - 9000, 0, BRect(180, 0, 180, 0)},
    };
    for (const Row& row : rows) {
        CDocxDrawing d(nullptr);
        d.wrap = row.wrap;
        d.horizontalRelative = row.relative;
        EXPECT_EQ(CDocxConv::wrapDistances(d, row.left, row.width, page), row.want) << row.wrap << " at " << row.left;
    }
}

TEST(DocxDrawingStyles, DashesArrowsAndGradients)
{
    // The shape model's dash codes: 3 dot, 11 sysDot, 2 dashDot, 7 solid, 0 none given.
    EXPECT_EQ(CDocxConv::drawingDash(11), 2);
    EXPECT_EQ(CDocxConv::drawingDash(3), 3);
    EXPECT_EQ(CDocxConv::drawingDash(2), 5);
    EXPECT_EQ(CDocxConv::drawingDash(9), 5);
    EXPECT_EQ(CDocxConv::drawingDash(7), 1);
    EXPECT_EQ(CDocxConv::drawingDash(0), 1);
    EXPECT_EQ(CDocxConv::drawingDash(8), 4);
    // Ends 5 triangle, 1 arrow, 4 stealth, 2 diamond, 3 oval.
    EXPECT_EQ(CDocxConv::getArrowType(5), 1);
    EXPECT_EQ(CDocxConv::getArrowType(1), 2);
    EXPECT_EQ(CDocxConv::getArrowType(4), 3);
    EXPECT_EQ(CDocxConv::getArrowType(2), 4);
    EXPECT_EQ(CDocxConv::getArrowType(3), 5);
    EXPECT_EQ(CDocxConv::getArrowType(0), 0);
    BCOfficeXGradientFillStyle g(nullptr);
    const std::pair<int, int> angles[] = {{0, 0},   {24, 0},  {25, 8},  {90, 2},   {135, 11},
                                          {180, 1}, {225, 9}, {270, 3}, {315, 10}, {340, 0}};
    for (const auto& [angle, kind] : angles) {
        g.angle = angle;
        EXPECT_EQ(CDocxConv::gradientKind(g), kind) << angle;
    }
    g.path = 2;
    g.fillToRect = {100, 0, 0, 100};
    EXPECT_EQ(CDocxConv::gradientKind(g), 17);
    g.path = 1;
    EXPECT_EQ(CDocxConv::gradientKind(g), 11);
    g.fillToRect = {10, 10, 10, 10};
    EXPECT_EQ(CDocxConv::gradientKind(g), 2);
    g.path = 3;
    EXPECT_EQ(CDocxConv::gradientKind(g), 25);
}

TEST(DocxDrawingStyles, ArrowSizesRunSmallToLarge)
{
    // The model's sizes: 0 lg, 1 med, 2 sm; the engine's index 1 + 3 x width + length.
    struct Row {
        uint8_t width, length;
        int index;
    };
    const Row rows[] = {{2, 2, 1}, {1, 1, 5}, {0, 0, 9}, {2, 0, 3}, {0, 2, 7}, {7, 9, 5}};
    for (const Row& row : rows) {
        FennikOfficeXLineEnd end;
        end.width = row.width;
        end.length = row.length;
        EXPECT_EQ(CDocxConv::arrowSize(&end), row.index) << int{row.width} << " by " << int{row.length};
    }
    EXPECT_EQ(CDocxConv::arrowSize(nullptr), 5) << "an end not given is medium";
}

TEST(DocxDrawingStyles, PresetNamesGiveTheEnginesShapeNumbers)
{
    const std::pair<const char*, int> rows[] = {{"accentBorderCallout1", 50},
                                                {"wedgeRoundRectCallout", 62},
                                                {"star4", 12},
                                                {"star32", 12},
                                                {"line", 20},
                                                {"rightArrowCallout", 78},
                                                {"ellipse", 3},
                                                {"flowChartOr", 124},
                                                {"actionButtonBlank", 189},
                                                {"curvedConnector5", 40},
                                                {"rect", 1},
                                                {"rightArrow", 1},
                                                {"roundRect", 1},
                                                {"triangle", 1},
                                                {"nonIsoscelesTrapezoid", 1},
                                                {"Ellipse", 1},
                                                {"ellipse2", 1},
                                                {"", 1},
                                                {"zzz", 1},
                                                {"a", 1}};
    for (const auto& [name, number] : rows) {
        EXPECT_EQ(CDocxConv::getPrstGeom(name), number) << name;
    }
    EXPECT_EQ(CDocxConv::getPrstGeom(nullptr), 1);
}

TEST(DocxDrawingStyles, CanvasTextScalesWithoutGrowing)
{
    struct Row {
        int32_t value;
        double ratio;
        int32_t margin, size;
    };
    const Row rows[] = {{144, 0.5, 72, 72}, {144, 2.0, 72, 72}, {144, 1.0, 144, 144},
                        {-1, 0.5, 0, -1},   {1, 0.25, 0, 1},    {144, 0.0, 144, 144}};
    for (const Row& row : rows) {
        EXPECT_EQ(CDocxConv::convertRatioInMarginLockedCanvas(row.value, row.ratio), row.margin)
            << row.value << " x " << row.ratio;
        EXPECT_EQ(CDocxConv::convertRatioFontSizeLockedCanvas(row.value, row.ratio), row.size)
            << "a size scaled to 0 keeps its value: " << row.value << " x " << row.ratio;
    }
}

// Whole documents of DrawingML drawings, through the dispatch; the package holds a 4 x 2
// PNG as rId10 and relationships that escape the package or are external, and the theme
// part `theme` when it is given.
class DocxDrawingOpen : public DocxImport {
protected:
    // `parts` are further entries (name, text), `relationships` further relationships of the
    // document part.
    std::string MakeDrawingDocx(const std::string& name, const std::string& body, const std::string& theme = "",
                                const std::string& relationships = "",
                                const std::vector<std::pair<std::string, std::string>>& parts = {})
    {
        const std::string path = folder.path() + "/" + name;
        std::string further;
        for (const auto& [entry, text] : parts) {
            further += "    z.writestr('" + entry + "', '''" + text + "''')\n";
        }
        wordproc_testing::RunPython(
            "import io, struct, zipfile\nfrom PIL import Image\n"
            "R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'\n"
            "P = 'http://schemas.openxmlformats.org/package/2006/relationships'\n"
            "png = io.BytesIO(); Image.new('RGB', (4, 2), (255, 0, 0)).save(png, 'PNG')\n"
            "rel = '<Relationship Id=\"%s\" Type=\"' + R + '/image\" Target=\"%s\"%s/>'\n"
            "with zipfile.ZipFile('" +
            path +
            "', 'w') as z:\n"
            "    z.writestr('[Content_Types].xml', '<?xml version=\"1.0\"?><Types xmlns=\"http://schemas."
            "openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
            "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/"
            "xml\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
            "officedocument.wordprocessingml.document.main+xml\"/></Types>')\n"
            "    z.writestr('_rels/.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"' + P + '\"><Relationship "
            "Id=\"rId1\" Type=\"' + R + '/officeDocument\" Target=\"word/document.xml\"/></Relationships>')\n"
            "    z.writestr('word/_rels/document.xml.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"' + P + "
            "'\">' + rel % ('rId10', 'media/image1.png', '') + rel % ('rId11', '../../x', '') + rel % ('rId12', "
            "'media/image1.png', ' TargetMode=\"External\"') + rel % ('rId13', 'media/image2.emf', '') + "
            "('<Relationship Id=\"rId14\" Type=\"' + R + '/theme\" Target=\"theme/theme1.xml\"/>' if '''" +
            theme + "''' else '') + '''" + relationships + "''' + '</Relationships>')\n" + further + "    if '''" +
            theme + "''': z.writestr('word/theme/theme1.xml', '''" + theme +
            "''')\n"
            "    z.writestr('word/media/image1.png', png.getvalue())\n"
            "    z.writestr('word/media/image2.emf', struct.pack('<II16x16xIII', 1, 108, 0x464D4520, 0x10000, 128) + "
            "bytes(56) + struct.pack('<IIIII', 14, 20, 0, 0, 20))\n"
            "    z.writestr('word/document.xml', '<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas."
            "openxmlformats.org/wordprocessingml/2006/main\" xmlns:r=\"' + R + '\"><w:body>' + '''" +
            body + "''' + '</w:body></w:document>')\n");
        return path;
    }
    static std::string Drawing(const std::string& placement, const std::string& graphic,
                               const char* extent = "<wp:extent cx='914400' cy='457200'/>")
    {
        const bool inlined = placement.empty();
        return "<w:p><w:r><w:drawing" + std::string(kPrefixes) + ">" +
               (inlined ? "<wp:inline>" : "<wp:anchor" + placement + ">") + extent + "<a:graphic><a:graphicData>" +
               graphic + "</a:graphicData></a:graphic>" + (inlined ? "</wp:inline>" : "</wp:anchor>") +
               "</w:drawing></w:r></w:p>";
    }
    static std::string Picture(const std::string& id, const std::string& crop = "")
    {
        return "<pic:pic><pic:blipFill><a:blip r:embed='" + id + "'/>" + crop +
               "</pic:blipFill><pic:spPr><a:prstGeom prst='rect'/></pic:spPr></pic:pic>";
    }
    static std::string Shape(const std::string& properties, const std::string& extra = "")
    {
        return "<wps:wsp><wps:spPr>" + properties + "</wps:spPr>" + extra + "<wps:bodyPr/></wps:wsp>";
    }
    std::vector<CFrame*> Drawings() const
    {
        std::vector<CFrame*> out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->getShape() != nullptr || f->m_nType == CFrame::kLine) {
                out.push_back(f);
            }
        }
        return out;
    }
};

TEST_F(DocxDrawingOpen, PicturesComeFromThePackageOnlyAndKeepTheirCrops)
{
    const std::string body =
        Drawing("", Picture("rId10", "<a:srcRect l='25000' r='25000'/>")) +
        Drawing("", Picture("rId10", "<a:srcRect l='60000' r='50000'/>")) + Drawing("", Picture("rId11")) +
        Drawing("", Picture("rId12")) + Drawing("", Picture("")) +
        Drawing(
            " behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>914400</wp:posOffset>"
            "</wp:positionH><wp:positionV relativeFrom='page'><wp:align>center</wp:align></wp:positionV>"
            "<wp:wrapSquare/",
            Picture("rId10"));
    ASSERT_EQ(Open(MakeDrawingDocx("pictures.docx", body), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 5u) << "a picture without a blip relationship makes no frame";
    auto* cropped = static_cast<CImageObject*>(frames[0]);
    EXPECT_TRUE(cropped->isInline());
    EXPECT_EQ(cropped->width(), 1440);
    EXPECT_EQ(cropped->m_rcDist, BRect(180, 0, 180, 0)) << "an inline drawing keeps its distances too";
    EXPECT_GT(cropped->m_nRawID, 0);
    EXPECT_EQ(cropped->m_bCropMode, 1);
    EXPECT_DOUBLE_EQ(cropped->m_dCrop[0] + cropped->m_dCrop[1], 0.5) << "half of the width is cut";
    auto* past = static_cast<CImageObject*>(frames[1]);
    EXPECT_EQ(past->m_bCropMode, 0) << "fractions summing past 1 leave the picture whole";
    EXPECT_EQ(static_cast<CImageObject*>(frames[2])->m_nRawID, 0) << "../../x names no entry";
    EXPECT_EQ(static_cast<CImageObject*>(frames[3])->m_nRawID, 0) << "an external target is never read";
    CFrame* floating = frames[4];
    EXPECT_FALSE(floating->isInline());
    EXPECT_EQ(floating->m_nOffsetX, 1440);
    EXPECT_EQ(floating->m_nOffsetY, (16838 - 720) / 2) << "centred on the page (A4: the document names none)";
    EXPECT_EQ((floating->m_flags[0] >> 4) & 3, 1) << "square wrapping flows around";
}

// An EMF picture (rId13) is kept as one: the picture table knows it by its header.
TEST_F(DocxDrawingOpen, AnEmfPictureIsKept)
{
    ASSERT_EQ(Open(MakeDrawingDocx("emf.docx", Drawing("", Picture("rId13"))), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 1u);
    auto* picture = static_cast<CImageObject*>(frames[0]);
    EXPECT_GT(picture->m_nRawID, 0);
    EXPECT_EQ(picture->m_nOpenType, kImageEmf);
}

// A line an inline picture makes taller than its text: the picture stands at the line's top
// and the line takes only the spacing beyond single, below it (half of it above lowered each
// picture, the lower the more lines before it).
TEST_F(DocxDrawingOpen, InlinePicturesStandAtTheTopOfTheirLines)
{
    auto pictures = [this](const char* name, const char* line) {
        const std::string spaced =
            "<w:p><w:pPr><w:spacing w:after='0' w:line='" + std::string(line) + "' w:lineRule='auto'/></w:pPr><w:r>";
        std::string body;
        for (int i = 0; i < 2; ++i) {
            std::string one = Drawing("", Picture("rId10"));
            one.replace(0, std::string("<w:p><w:r>").size(), spaced);
            body += one;
        }
        EXPECT_EQ(Open(MakeDrawingDocx(name, body), INT_MAX), 1);
        LayOutWhatIsLeft();
        std::vector<BRect> boxes;
        for (CFrame* f : Drawings()) {
            boxes.push_back(f->m_rcFrame);
        }
        return boxes;
    };
    const std::vector<BRect> single = pictures("single.docx", "240");
    const std::vector<BRect> wider = pictures("wider.docx", "360");
    ASSERT_EQ(single.size(), 2u);
    ASSERT_EQ(wider.size(), 2u);
    EXPECT_EQ(wider[0].top, single[0].top) << "no spacing above the first picture";
    EXPECT_EQ(single[1].top, single[0].bottom + 1) << "single spacing adds nothing to a picture's line";
    const int32_t gap = wider[1].top - wider[0].bottom - 1;
    EXPECT_GT(gap, 0) << "one and a half lines add below the picture";
    EXPECT_LT(gap, 720) << "the text's share of the spacing, not the picture's";
}

// A style's fill reference counts the theme's no-fill entry: it names the entry it counts,
// and a reference to the no-fill entry leaves the shape unfilled.
TEST_F(DocxDrawingOpen, FillReferencesNameTheThemeEntryTheyCount)
{
    const std::string theme =
        "<a:theme xmlns:a='a'><a:themeElements><a:clrScheme name='t'><a:accent1><a:srgbClr val='4F81BD'/>"
        "</a:accent1></a:clrScheme><a:fmtScheme name='t'><a:fillStyleLst><a:solidFill><a:srgbClr val='112233'/>"
        "</a:solidFill><a:noFill/><a:solidFill><a:srgbClr val='445566'/></a:solidFill></a:fillStyleLst>"
        "</a:fmtScheme></a:themeElements></a:theme>";
    const auto styled = [](int idx) {
        return Drawing("", Shape("<a:prstGeom prst='rect'/>",
                                 "<wps:style><a:lnRef idx='0'/><a:fillRef idx='" + std::to_string(idx) +
                                     "'><a:schemeClr val='accent1'/></a:fillRef><a:effectRef idx='0'/>"
                                     "<a:fontRef idx='minor'/></wps:style>"));
    };
    ASSERT_EQ(Open(MakeDrawingDocx("references.docx", styled(1) + styled(2) + styled(3), theme), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->getShape()->m_Brush.m_nFillType, CBrushObj::kFillSolid);
    EXPECT_EQ(frames[0]->getShape()->m_Brush.m_nForeColor, 0x332211u);
    EXPECT_EQ(frames[1]->getShape()->m_Brush.m_nFillType, CBrushObj::kFillNone) << "the no-fill entry";
    EXPECT_EQ(frames[2]->getShape()->m_Brush.m_nFillType, CBrushObj::kFillSolid);
    EXPECT_EQ(frames[2]->getShape()->m_Brush.m_nForeColor, 0x665544u) << "the entry after the no-fill one";
}

TEST_F(DocxDrawingOpen, ShapesTakeGeometryFillLineAndTurn)
{
    const std::string body =
        Drawing("", Shape("<a:xfrm rot='5400000' flipH='1'/><a:prstGeom prst='roundRect'/>"
                          "<a:solidFill><a:srgbClr val='102030'/></a:solidFill>"
                          "<a:ln w='25400' cmpd='dbl'><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill>"
                          "<a:prstDash val='sysDot'/></a:ln>")) +
        Drawing("", Shape("<a:prstGeom prst='straightConnector1'/><a:ln><a:prstDash val='dot'/>"
                          "<a:headEnd type='triangle'/><a:tailEnd type='stealth'/></a:ln>")) +
        Drawing("", Shape("<a:custGeom><a:pathLst><a:path w='100' h='100'><a:moveTo><a:pt x='0' y='0'/>"
                          "</a:moveTo><a:lnTo><a:pt x='100' y='100'/></a:lnTo></a:path></a:pathLst></a:custGeom>"
                          "<a:noFill/>")) +
        Drawing("", "<c:chart xmlns:r='r' r:id='rId5'/>") + Drawing("", "<a:tbl/>");
    ASSERT_EQ(Open(MakeDrawingDocx("shapes.docx", body), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 5u);
    CShape* round = frames[0]->getShape();
    EXPECT_EQ(round->shapeType, 2);
    EXPECT_EQ(round->groupMode1, 1) << "marked as DrawingML's: the engine maps its adjust values and defaults";
    EXPECT_EQ(round->m_nRotation, 270) << "90 degrees with flipH";
    EXPECT_EQ(round->m_bFlip2, 1);
    // A preset the engine maps as DrawingML's keeps its own box however it is turned.
    EXPECT_EQ(frames[0]->m_rcFrame, BRect(0, 0, 1440 - 1, 720 - 1));
    EXPECT_EQ(round->m_Brush.m_nFillType, CBrushObj::kFillSolid);
    EXPECT_EQ(round->m_Brush.m_nForeColor, 0x302010u);
    EXPECT_EQ(round->m_Pen.m_nColor, 0x0000FFu);
    // The dash where the page records read it (a dash in the compound field drew a dotted
    // line as a double one), the compound kind beside it.
    EXPECT_EQ(round->m_Pen.m_nLineStyle, 2) << "sysDot";
    EXPECT_EQ(round->m_Pen.m_nLineKind, 2) << "dbl";
    EXPECT_EQ(round->m_Pen.m_nWidth, 40);
    ASSERT_EQ(frames[1]->m_nType, CFrame::kLine) << "a straight connector is a line";
    const CPenObj& connector = frames[1]->getDrawObj()->m_Pen;
    EXPECT_EQ(connector.m_nLineStyle, 3) << "dot";
    EXPECT_EQ(connector.m_nLineKind, 1) << "a connector draws a single line";
    EXPECT_EQ(connector.getStartArrowSizeIndex(), 5) << "medium by medium";
    EXPECT_EQ(connector.getEndArrowSizeIndex(), 5);
    EXPECT_EQ(connector.getStartArrowType(), 1);
    EXPECT_EQ(connector.getEndArrowType(), 3);
    CShape* free = frames[2]->getShape();
    EXPECT_EQ(free->shapeType, 206);
    EXPECT_EQ(free->m_Brush.m_nFillType, CBrushObj::kFillNone);
    EXPECT_GE(free->geometryAtts.count(), 2u) << "the path's vertices and segments";
    for (CFrame* placeholder : {frames[3], frames[4]}) {
        EXPECT_EQ(placeholder->getShape()->m_Brush.m_nForeColor, 0xF0F0F0u) << "a chart or a table";
        EXPECT_EQ(placeholder->width(), 1440);
        EXPECT_EQ(placeholder->height(), 720);
    }
}

TEST_F(DocxDrawingOpen, GroupsHoldTheirMembersAndHostileNestsOpen)
{
    const std::string member =
        "<wps:wsp><wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/>"
        "</a:xfrm><a:prstGeom prst='ellipse'/></wps:spPr><wps:bodyPr/></wps:wsp>";
    const std::string group =
        "<wpg:wgp><wpg:grpSpPr><a:xfrm rot='5400000' flipH='1'><a:off x='0' y='0'/>"
        "<a:ext cx='914400' cy='457200'/><a:chOff x='0' y='0'/><a:chExt cx='0' cy='0'/>"
        "</a:xfrm></wpg:grpSpPr>" +
        member + member + "</wpg:wgp>";
    // Groups nested past the model's bound (the glue's own refuses 10,000 levels of any part).
    auto nest = [&member](int depth) {
        std::string deep;
        for (int i = 0; i < depth; ++i) {
            deep += "<wpg:grpSp>";
        }
        deep += member;
        for (int i = 0; i < depth; ++i) {
            deep += "</wpg:grpSp>";
        }
        return Drawing("", "<wpg:wgp>" + deep + "</wpg:wgp>");
    };
    EXPECT_GE(Open(MakeDrawingDocx("deeper.docx", nest(10000)), INT_MAX), 0);
    ASSERT_EQ(Open(MakeDrawingDocx("groups.docx", Drawing("", group) + nest(3000)), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_GE(frames.size(), 1u);
    CFrame* g = frames[0];
    ASSERT_EQ(g->m_nType, CFrame::kGroup);
    EXPECT_EQ(g->getShape()->m_nRotation, 270);
    ASSERT_NE(g->getChildList(), nullptr);
    int members = 0;
    for (CFrame* m = g->getChildList()->getFirst(); m != nullptr; m = g->getChildList()->getNext(m)) {
        ++members;
        EXPECT_EQ(m->getShape()->shapeType, 3);
        // A child extent of 0 maps its children unscaled (the quarter turn swaps the sides).
        EXPECT_EQ(std::max(m->width(), m->height()), 1440);
        EXPECT_EQ(std::min(m->width(), m->height()), 720);
    }
    EXPECT_EQ(members, 2);
    ASSERT_EQ(frames.size(), 2u) << "the deep nest still makes its group";
}

// The box the shape engine builds a turned shape's outline in is the shape's own unturned box,
// round its own centre, at every turn and in every container: on its own, in a group (which
// holds a member turned by a quarter across) and in a drawing canvas (which does not); for a
// preset the engine maps as DrawingML's and for a custom outline it does not. A preset turned
// by a quarter drew squashed into its unturned box, a custom member across it.
TEST_F(DocxDrawingOpen, TurnedShapesAreDrawnFromTheirOwnBoxes)
{
    InstallKDWShapeHooks();  // the export builds its templates' shapes through the engine
    // A member of 1440 x 720 twips round (1440, 1440) of a 2880-twip square space, whose
    // corners hold small squares so that a group's fit to its members keeps the space as it is.
    const auto square = [](const char* at) {
        return std::string("<wps:wsp><wps:spPr><a:xfrm><a:off x='") + at + "' y='" + at +
               "'/><a:ext cx='63500' cy='63500'/></a:xfrm><a:prstGeom prst='rect'/></wps:spPr><wps:bodyPr/></wps:wsp>";
    };
    const auto turned = [](const std::string& geometry, int degrees, const char* place) {
        return "<a:xfrm rot='" + std::to_string(degrees * 60000) + "'>" + place +
               "<a:ext cx='914400' cy='457200'/></a:xfrm>" + geometry;
    };
    const std::string preset = "<a:prstGeom prst='rightArrow'/>";
    const std::string outline =
        "<a:custGeom><a:pathLst><a:path w='100' h='100'><a:moveTo><a:pt x='50' y='0'/></a:moveTo><a:lnTo>"
        "<a:pt x='100' y='100'/></a:lnTo><a:lnTo><a:pt x='0' y='100'/></a:lnTo><a:close/></a:path></a:pathLst>"
        "</a:custGeom>";
    const char* space = "<a:off x='0' y='0'/><a:ext cx='1828800' cy='1828800'/>";
    const char* square2 = "<wp:extent cx='1828800' cy='1828800'/>";
    enum Container { kOwn, kGroup, kCanvas };
    for (const Container container : {kOwn, kGroup, kCanvas}) {
        for (const std::string* geometry : {&preset, &outline}) {
            for (const int degrees : {0, 30, 45, 90, 134, 135, 180, 250, 270, 300, 315}) {
                const std::string member = Shape(turned(*geometry, degrees, "<a:off x='457200' y='685800'/>"));
                const std::string members = square("0") + member + square("1765300");
                const std::string body =
                    container == kOwn ? Drawing("", Shape(turned(*geometry, degrees, "")))
                    : container == kGroup
                        ? Drawing("",
                                  "<wpg:wgp><wpg:grpSpPr><a:xfrm>" + std::string(space) +
                                      "<a:chOff x='0' y='0'/><a:chExt cx='1828800' cy='1828800'/></a:xfrm>"
                                      "</wpg:grpSpPr>" +
                                      members + "</wpg:wgp>",
                                  square2)
                        : Drawing("", "<wpc:wpc xmlns:wpc='wpc'><wpc:bg/><wpc:whole/>" + members + "</wpc:wpc>",
                                  square2);
                const std::string what = std::string(container == kOwn     ? "own"
                                                     : container == kGroup ? "group"
                                                                           : "canvas") +
                                         (geometry == &preset ? " preset " : " outline ") + std::to_string(degrees);
                ASSERT_EQ(Open(MakeDrawingDocx("turned.docx", body), INT_MAX), 1) << what;
                const std::vector<CFrame*> frames = Drawings();
                ASSERT_EQ(frames.size(), 1u) << what;
                CFrame* frame = frames[0];
                if (container != kOwn) {
                    CFrameList* list = frame->getChildList();
                    ASSERT_NE(list, nullptr) << what;
                    ASSERT_EQ(list->count(), 3) << what;
                    frame = list->getNext(list->getFirst());
                }
                ASSERT_NE(frame->getShape(), nullptr) << what;
                ASSERT_NE(frame->getShape()->shapeType, 1) << what << ": the member between the squares";
                CKDWExport exporter;
                ASSERT_EQ(exporter.AddKDWTemlpate(nullptr, nullptr, frame, 1), 1) << what;
                auto* tmpl = static_cast<KDWTemplate*>(frame->m_pKdwTemplate);
                ASSERT_NE(tmpl, nullptr) << what;
                const KDWShape* drawn = tmpl->CreateKDWShape(0);
                ASSERT_NE(drawn, nullptr) << what;
                const _TqShapeSizeInfo& box = drawn->sizeInfo;
                EXPECT_NEAR(box.width, 1440, 2) << what;
                EXPECT_NEAR(box.height, 720, 2) << what;
                // Round the frame's centre, which holding a box across keeps.
                const BRect& r = frame->m_rcFrame;
                EXPECT_NEAR(int64_t{box.origin.x} * 2 + box.width, int64_t{r.left} + r.right, 4) << what;
                EXPECT_NEAR(int64_t{box.origin.y} * 2 + box.height, int64_t{r.top} + r.bottom, 4) << what;
                DropDocument();
            }
        }
    }
}

// Numbers at the ends of their range in every place, size and turn: each drawing opens with
// a frame whose box is a box (the sanitizers judge the arithmetic on the way).
TEST_F(DocxDrawingOpen, ExtremeNumbersOpenAsFrames)
{
    const std::string lowest = "-2147483648", highest = "2147483647";
    auto placed = [](const std::string& offset, const std::string& align) {
        return " behindDoc='0'><wp:positionH relativeFrom='character'>" + offset + align +
               "</wp:positionH><wp:positionV relativeFrom='line'>" + offset + "</wp:positionV><wp:wrapSquare/";
    };
    auto member = [](const std::string& x, const std::string& cx) {
        return "<wps:wsp><wps:spPr><a:xfrm rot='" + x + "'><a:off x='" + x + "' y='" + x + "'/><a:ext cx='" + cx +
               "' cy='" + cx + "'/></a:xfrm><a:prstGeom prst='ellipse'/></wps:spPr><wps:bodyPr/></wps:wsp>";
    };
    auto group = [&](const std::string& off, const std::string& chExt, const std::string& inner,
                     const std::string& tag = "wpg:wgp") {
        return "<" + tag + "><wpg:grpSpPr><a:xfrm><a:off x='" + off + "' y='" + off +
               "'/><a:ext cx='914400' cy='914400'/><a:chOff x='" + off + "' y='" + off + "'/><a:chExt cx='" + chExt +
               "' cy='" + chExt + "'/></a:xfrm></wpg:grpSpPr>" + inner + "</" + tag + ">";
    };
    const std::string lowOffset = "<wp:posOffset>" + lowest + "</wp:posOffset>";
    const std::string highOffset = "<wp:posOffset>" + highest + "</wp:posOffset>";
    const std::string lowExtent = "<wp:extent cx='" + lowest + "' cy='" + lowest + "'/>";
    const std::string highExtent = "<wp:extent cx='" + highest + "' cy='" + highest + "'/>";
    const std::string diagram = "<dgm:relIds xmlns:dgm='d' r:dm='rId1' r:lo='rId2' r:qs='rId3' r:cs='rId4'/>";
    const std::string body =
        Drawing(placed(lowOffset, ""), diagram, lowExtent.c_str()) +
        Drawing(placed(highOffset, ""), diagram, highExtent.c_str()) +
        Drawing(placed(highOffset, "<wp:align>right</wp:align>"), Picture("rId10"), highExtent.c_str()) +
        Drawing(placed(lowOffset, "<wp:align>center</wp:align>"), Picture("rId10"), lowExtent.c_str()) +
        Drawing("", Picture("rId10", "<a:srcRect l='" + lowest + "' t='" + highest + "' r='" + highest + "' b='" +
                                         lowest + "'/>")) +
        Drawing("", group("0", "1", member(highest, highest) + member(lowest, highest))) +
        Drawing(
            "",
            group(lowest, highest, member(highest, lowest) + group(highest, "1", member(lowest, highest), "wpg:grpSp")),
            highExtent.c_str()) +
        Drawing("",
                Shape("<a:xfrm rot='" + lowest +
                      "' flipH='1'/><a:prstGeom prst='rightArrow'><a:avLst>"
                      "<a:gd name='adj1' fmla='val " +
                      highest +
                      "'/></a:avLst></a:prstGeom>"
                      "<a:ln w='" +
                      highest + "'/>"),
                highExtent.c_str()) +
        Drawing("",
                Shape("<a:custGeom><a:gdLst><a:gd name='g' fmla='*/ g " + highest +
                      " 0'/></a:gdLst><a:pathLst><a:path w='" + lowest + "' h='0'><a:moveTo><a:pt x='" + highest +
                      "' y='g'/></a:moveTo><a:arcTo wR='" + highest + "' hR='" + lowest + "' stAng='" + highest +
                      "' swAng='" + lowest +
                      "'/><a:cubicBezTo><a:pt x='g' y='g'/></a:cubicBezTo></a:path></a:pathLst></a:custGeom>"),
                lowExtent.c_str());
    ASSERT_EQ(Open(MakeDrawingDocx("extreme.docx", body), INT_MAX), 1);
    EXPECT_TRUE(doc->isFullyLoaded());
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 9u) << "each drawing is a frame";
    std::vector<CFrame*> all(frames);
    for (size_t i = 0; i < all.size(); ++i) {
        CFrame* f = all[i];
        EXPECT_LE(f->m_rcFrame.left, f->m_rcFrame.right) << i;
        EXPECT_LE(f->m_rcFrame.top, f->m_rcFrame.bottom) << i;
        if (CFrameList* members = f->getChildList()) {
            for (CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
                all.push_back(m);
            }
        }
    }
    EXPECT_EQ(all.size(), frames.size() + 5) << "the groups keep their members";
}

// Every refused heap request of an open of DrawingML drawings (a sample in CI; VORN_EVERY_CASE
// names the sweep for each one), answered with null and unwound by the engine's escape: the
// open fails or has every drawing whole, and deleting the document frees what was made.
TEST_F(DocxDrawingOpen, EveryRefusedHeapRequestOfAnOpenKeepsEveryDrawing)
{
    const std::string member =
        "<wps:wsp><wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='457200' cy='457200'/></a:xfrm>"
        "<a:prstGeom prst='ellipse'/></wps:spPr><wps:bodyPr/></wps:wsp>";
    const std::string body =
        Drawing("", Picture("rId10", "<a:srcRect l='25000' r='25000'/>")) +
        Drawing(
            " behindDoc='1'><wp:positionH relativeFrom='page'><wp:posOffset>914400</wp:posOffset>"
            "</wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>0</wp:posOffset></wp:positionV>"
            "<wp:wrapNone/",
            Shape("<a:custGeom><a:pathLst><a:path w='100' h='100'><a:moveTo><a:pt x='0' y='0'/></a:moveTo>"
                  "<a:lnTo><a:pt x='100' y='100'/></a:lnTo><a:close/></a:path></a:pathLst></a:custGeom>"
                  "<a:gradFill><a:gsLst><a:gs pos='0'><a:srgbClr val='FF0000'/></a:gs><a:gs pos='100000'>"
                  "<a:srgbClr val='0000FF'/></a:gs></a:gsLst><a:lin ang='5400000'/></a:gradFill>",
                  "<wps:txbx><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent></wps:txbx>")) +
        Drawing("", Shape("<a:prstGeom prst='straightConnector1'/><a:ln><a:headEnd type='triangle'/></a:ln>")) +
        Drawing("",
                "<wpg:wgp><wpg:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/>"
                "<a:chOff x='0' y='0'/><a:chExt cx='914400' cy='457200'/></a:xfrm></wpg:grpSpPr>" +
                    member + member + "</wpg:wgp>") +
        Drawing("", "<c:chart xmlns:r='r' r:id='rId5'/>");
    const std::string path = MakeDrawingDocx("sweep.docx", body);
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const std::vector<CFrame*> whole = Drawings();
    ASSERT_EQ(whole.size(), 5u);
    ASSERT_GT(static_cast<CImageObject*>(whole[0])->m_nRawID, 0);
    DropDocument();
    base_testing::FailureSweep sweep = OpenSweep(path, [&] {
        const std::vector<CFrame*> frames = Drawings();
        ASSERT_EQ(frames.size(), 5u);
        auto* picture = static_cast<CImageObject*>(frames[0]);
        EXPECT_GT(picture->m_nRawID, 0) << "the picture's bytes";
        EXPECT_EQ(picture->m_bCropMode, 1);
        ASSERT_NE(frames[1]->getShape(), nullptr);
        EXPECT_GE(frames[1]->getShape()->geometryAtts.count(), 2u) << "the custom geometry";
        EXPECT_EQ(frames[1]->getShape()->m_Brush.m_nFillType, CBrushObj::kFillGradient);
        EXPECT_EQ(LineText(frames[1]->getFirstLine()), "box");
        ASSERT_EQ(frames[2]->m_nType, CFrame::kLine);
        EXPECT_EQ(frames[2]->getDrawObj()->m_Pen.getStartArrowType(), 1);
        ASSERT_NE(frames[3]->getChildList(), nullptr);
        EXPECT_EQ(frames[3]->getChildList()->count(), 2);
        EXPECT_EQ(frames[4]->getShape()->m_Brush.m_nForeColor, 0xF0F0F0u);
    });
    sweep.stride = 48;
    sweep.sample = "DocxDrawingOpen.EveryRefusedHeapRequestOfAnOpenKeepsEveryDrawing";
    // A refusal in the picture's relationship lookup read as no picture and the open went on
    // without it (1241); the custom geometry's arrays refused were used as null (1382) or
    // leaked when unwound (1383).
    sweep.kept = {1241, 1380, 1382, 1383};
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 20);
}

// A word-processing shape of a group keeps its text box: its paragraphs and insets come into
// the member's frame as a shape's own do (they were dropped).
TEST_F(DocxDrawingOpen, ShapesInGroupsKeepTheirText)
{
    const std::string member =
        "<wps:wsp><wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/></a:xfrm>"
        "<a:prstGeom prst='rect'/></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>in the group</w:t></w:r>"
        "</w:p></w:txbxContent></wps:txbx><wps:bodyPr lIns='0' anchor='ctr'/></wps:wsp>";
    const std::string group =
        "<wpg:wgp><wpg:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='914400' cy='457200'/></a:xfrm></wpg:grpSpPr>" +
        member + "<wpg:grpSp><wpg:grpSpPr/>" + member + "</wpg:grpSp></wpg:wgp>";
    ASSERT_EQ(Open(MakeDrawingDocx("group-text.docx", Drawing("", group) + "<w:p><w:r><w:t>after</w:t></w:r></w:p>"),
                   INT_MAX),
              1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 1u);
    auto textOf = [](CFrame* f) {
        std::u16string text;
        for (const CLine* line = f->lineList() != nullptr ? f->lineList()->getFirst() : nullptr; line != nullptr;
             line = f->lineList()->getNext(const_cast<CLine*>(line))) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                if (line->getCharSet(i)->getLinkType() == 0 && line->getCharSet(i)->code >= 32) {
                    text.push_back(static_cast<char16_t>(line->getCharSet(i)->code));
                }
            }
        }
        return text;
    };
    CFrameList* members = frames[0]->getChildList();
    ASSERT_NE(members, nullptr);
    CFrame* first = members->getFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(first), u"in the group");
    EXPECT_EQ(first->m_rcInner.left, 0);
    EXPECT_EQ((first->m_flags[0] >> 2) & 3, 1) << "centred";
    CFrame* nested = members->getNext(first);
    ASSERT_NE(nested, nullptr);
    ASSERT_NE(nested->getChildList(), nullptr);
    ASSERT_NE(nested->getChildList()->getFirst(), nullptr);
    EXPECT_EQ(textOf(nested->getChildList()->getFirst()), u"in the group") << "a nested group's member too";
    EXPECT_NE(BodyText().find(u"after"), std::u16string::npos) << "the body's text goes on after the group";
    EXPECT_EQ(BodyText().find(u"in the group"), std::u16string::npos) << "the box's text stays in its frame";
}

// A group drawn at half its child space: each member's text is laid out in the member's drawn
// box, with its own insets as written (or the format's 0.1 by 0.05 inch when absent), neither
// scaled by the group nor taken from the child space.
TEST_F(DocxDrawingOpen, MembersOfAScaledGroupKeepTheirInsetsInTheirDrawnBoxes)
{
    auto member = [](const char* left, const char* body) {
        return std::string("<wps:wsp><wps:spPr><a:xfrm><a:off x='") + left +
               "' y='0'/><a:ext cx='914400' cy='914400'/></a:xfrm><a:prstGeom prst='rect'/></wps:spPr>"
               "<wps:txbx><w:txbxContent><w:p><w:r><w:t>member</w:t></w:r></w:p></w:txbxContent></wps:txbx>" +
               body + "</wps:wsp>";
    };
    const std::string group =
        "<wpg:wgp><wpg:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='1828800' cy='914400'/></a:xfrm></wpg:grpSpPr>" +
        member("0", "<wps:bodyPr lIns='182880' tIns='0' rIns='91440' bIns='0'/>") + member("914400", "<wps:bodyPr/>") +
        "</wpg:wgp>";
    ASSERT_EQ(Open(MakeDrawingDocx("scaled-group.docx", Drawing("", group)), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 1u);
    CFrameList* members = frames[0]->getChildList();
    ASSERT_NE(members, nullptr);
    CFrame* written = members->getFirst();
    ASSERT_NE(written, nullptr);
    CFrame* absent = members->getNext(written);
    ASSERT_NE(absent, nullptr);
    const BRect& group_box = frames[0]->m_rcFrame;
    for (CFrame* m : {written, absent}) {
        EXPECT_EQ(m->m_rcFrame.GetWidth(), group_box.GetWidth() / 2) << "half the group's drawn width";
        EXPECT_EQ(m->m_rcFrame.GetHeight(), group_box.GetHeight());
    }
    EXPECT_EQ(written->m_rcInner, BRect(288, 0, 144, 0)) << "twips as written";
    EXPECT_EQ(absent->m_rcInner, BRect(144, 72, 144, 72)) << "the format's default";
}

TEST_F(DocxDrawingOpen, LockedCanvasShapeTextComesIn)
{
    const std::string canvas =
        "<lc:lockedCanvas xmlns:lc='lc'><a:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='914400' cy='457200'/></a:xfrm></a:grpSpPr><a:sp><a:spPr><a:xfrm>"
        "<a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/></a:xfrm><a:prstGeom prst='rect'/></a:spPr>"
        "<a:txBody><a:bodyPr anchor='b' lIns='0'/><a:p><a:pPr algn='ctr'/><a:r><a:rPr sz='1200' "
        "cap='all'/><a:t>ab</a:t></a:r></a:p>"
        "</a:txBody></a:sp></lc:lockedCanvas>";
    ASSERT_EQ(Open(MakeDrawingDocx("canvas.docx", Drawing("", canvas)), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_NE(frames[0]->getChildList(), nullptr);
    CFrame* member = frames[0]->getChildList()->getFirst();
    ASSERT_NE(member, nullptr);
    ASSERT_NE(member->lineList(), nullptr);
    const CLine* line = member->lineList()->getFirst();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(LineText(line), "AB") << "capitals all";
    ASSERT_NE(doc->paraAttArray.getAttr(line->m_nParaAttrID), nullptr);
    EXPECT_EQ(doc->paraAttArray.getAttr(line->m_nParaAttrID)->alignment(), 2) << "centred";
    EXPECT_EQ(member->m_rcInner.left, 0);
    EXPECT_EQ((member->m_flags[0] >> 2) & 3, 2) << "anchored at the bottom";
}

// Bullets of a canvas shape's text: a character bullet puts its character at the line's start
// and one level in the document's table, an automatic number nine levels and no character;
// an equal bullet is found again, not added.
TEST_F(DocxDrawingOpen, CanvasTextBulletsComeIntoTheBulletTable)
{
    auto paragraph = [](const std::string& bullet, const char* text) {
        return "<a:p><a:pPr marL='228600' indent='-114300'>" + bullet + "</a:pPr><a:r><a:rPr sz='1000'/><a:t>" + text +
               "</a:t></a:r></a:p>";
    };
    const std::string dot = "<a:buFont typeface='Symbol'/><a:buChar char='&#8226;'/>";
    const std::string canvas =
        "<lc:lockedCanvas xmlns:lc='lc'><a:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='914400' cy='457200'/></a:xfrm></a:grpSpPr><a:sp><a:spPr><a:xfrm>"
        "<a:off x='0' y='0'/><a:ext cx='914400' cy='457200'/></a:xfrm><a:prstGeom prst='rect'/></a:spPr>"
        "<a:txBody><a:bodyPr/>" +
        paragraph(dot, "one") + paragraph(dot, "two") + paragraph("<a:buAutoNum type='arabicPeriod'/>", "three") +
        paragraph("<a:buNone/>", "four") + "</a:txBody></a:sp></lc:lockedCanvas>";
    ASSERT_EQ(Open(MakeDrawingDocx("bullets.docx", Drawing("", canvas)), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 1u);
    CFrame* member = frames[0]->getChildList() != nullptr ? frames[0]->getChildList()->getFirst() : nullptr;
    ASSERT_NE(member, nullptr);
    std::vector<const CLine*> lines;
    for (CLine* line = member->lineList()->getFirst(); line != nullptr; line = member->lineList()->getNext(line)) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_GT(lines[0]->m_nBulletID, 0);
    EXPECT_EQ(lines[1]->m_nBulletID, lines[0]->m_nBulletID) << "an equal bullet is found again";
    const CCharSet* mark = lines[0]->getCharSet(0);
    EXPECT_EQ(mark->code, 0x2022);
    EXPECT_EQ(mark->getSubType(), 8) << "a list character";
    const CBullet* dotted = doc->bulletArray.getAttr(lines[0]->m_nBulletID - 1);
    ASSERT_NE(dotted, nullptr);
    EXPECT_EQ(dotted->levelCount, 1);
    ASSERT_NE(dotted->getBulletItem(0), nullptr);
    EXPECT_EQ(dotted->getBulletItem(0)->character, 0x2022);
    EXPECT_EQ(dotted->getBulletItem(0)->numberType, CBulletItem::kBulletChar);
    EXPECT_EQ(dotted->getBulletItem(0)->leftMargin, 360) << "marL in twips";
    EXPECT_EQ(dotted->getBulletItem(0)->indent, 0) << "a negative indent counts 0";
    EXPECT_STREQ(dotted->getEngFaceName().latin1(), "Symbol");
    ASSERT_GT(lines[2]->m_nBulletID, 0);
    EXPECT_NE(lines[2]->m_nBulletID, lines[0]->m_nBulletID);
    const CBullet* numbered = doc->bulletArray.getAttr(lines[2]->m_nBulletID - 1);
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->levelCount, CBullet::kLevels);
    EXPECT_NE(lines[2]->getCharSet(0)->getSubType(), 8) << "no character for a number";
    EXPECT_EQ(lines[3]->m_nBulletID, 0) << "buNone";
}

TEST_F(DocxDrawingOpen, AnAlternateContentChoiceOfShapesIsReadInsteadOfItsFallback)
{
    const std::string drawing = Drawing("", Shape("<a:prstGeom prst='ellipse'/>"));
    const std::string shape =
        drawing.substr(drawing.find("<w:drawing"), drawing.find("</w:r>") - drawing.find("<w:drawing"));
    const std::string fallback =
        "<mc:Fallback><w:pict xmlns:v='v'><v:rect style='width:10pt;height:10pt'/></w:pict>"
        "</mc:Fallback>";
    auto alternate = [&](const char* needed) {
        return "<w:p><w:r><mc:AlternateContent><mc:Choice Requires='" + std::string(needed) + "'>" + shape +
               "</mc:Choice>" + fallback + "</mc:AlternateContent></w:r></w:p>";
    };
    ASSERT_EQ(Open(MakeDrawingDocx("alternate.docx", alternate("wps") + alternate("wp99")), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 2u) << "one drawing of each block";
    EXPECT_EQ(frames[0]->getShape()->shapeType, 3) << "the choice's ellipse";
    EXPECT_EQ(frames[1]->getShape()->shapeType, 1) << "an unknown requirement reads the fallback's rectangle";
}

}  // namespace
}  // namespace docx_testing

namespace {

using docx_testing::DocxDrawingOpen;

// A basic process of three nodes, and its layout, in the category given.
std::string DiagramData(const std::string& category)
{
    const std::string ns = " xmlns:dgm=\"urn:dgm\" xmlns:a=\"urn:a\"";
    std::string points = "<dgm:pt modelId=\"0\" type=\"doc\"><dgm:prSet loCatId=\"" + category + "\"/></dgm:pt>";
    std::string connections;
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        points += "<dgm:pt modelId=\"" + n + "\"><dgm:t><a:bodyPr/><a:p><a:r><a:t>n" + n +
                  "</a:t></a:r></a:p></dgm:t></dgm:pt>";
    }
    points += "<dgm:pt modelId=\"r\" type=\"pres\"><dgm:prSet presAssocID=\"0\" presName=\"diagram\"/></dgm:pt>";
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        points += "<dgm:pt modelId=\"p" + n + "\" type=\"pres\"><dgm:prSet presAssocID=\"" + n +
                  "\" presName=\"node\" presStyleCnt=\"3\"/></dgm:pt>";
        connections += "<dgm:cxn modelId=\"q" + n + "\" type=\"presOf\" srcId=\"" + n + "\" destId=\"p" + n + "\"/>";
    }
    return "<dgm:dataModel" + ns + "><dgm:ptLst>" + points + "</dgm:ptLst><dgm:cxnLst>" + connections +
           "</dgm:cxnLst></dgm:dataModel>";
}

std::string DiagramLayout(const std::string& category)
{
    return "<dgm:layoutDef xmlns:dgm=\"urn:dgm\"><dgm:catLst><dgm:cat type=\"" + category +
           "\" pri=\"1000\"/></dgm:catLst><dgm:layoutNode name=\"diagram\"><dgm:alg type=\"lin\"/><dgm:shape/>"
           "<dgm:constrLst><dgm:constr type=\"w\" for=\"ch\" forName=\"node\" refType=\"w\"/></dgm:constrLst>"
           "<dgm:forEach name=\"n\" axis=\"ch\" ptType=\"node\"><dgm:layoutNode name=\"node\"><dgm:alg type=\"tx\"/>"
           "<dgm:shape type=\"rect\"/></dgm:layoutNode></dgm:forEach></dgm:layoutNode></dgm:layoutDef>";
}

// The relationships and parts of the document's diagrams: rId21 lays a process out, rId31
// is a hierarchy (refused).
const char kDiagramRelationships[] =
    "<Relationship Id=\"rId20\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "diagramData\" Target=\"diagrams/data1.xml\"/><Relationship Id=\"rId21\" Type=\"http://schemas."
    "openxmlformats.org/officeDocument/2006/relationships/diagramLayout\" Target=\"diagrams/layout1.xml\"/>"
    "<Relationship Id=\"rId22\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "diagramQuickStyle\" Target=\"diagrams/quickStyle1.xml\"/><Relationship Id=\"rId23\" Type=\"http://schemas."
    "openxmlformats.org/officeDocument/2006/relationships/diagramColors\" Target=\"diagrams/colors1.xml\"/>"
    "<Relationship Id=\"rId31\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "diagramLayout\" Target=\"diagrams/layout2.xml\"/>";

std::vector<std::pair<std::string, std::string>> DiagramParts()
{
    return {{"word/diagrams/data1.xml", DiagramData("process")},
            {"word/diagrams/layout1.xml", DiagramLayout("process")},
            {"word/diagrams/layout2.xml", DiagramLayout("hierarchy")},
            {"word/diagrams/quickStyle1.xml", "<dgm:styleDef xmlns:dgm=\"urn:dgm\"/>"},
            {"word/diagrams/colors1.xml", "<dgm:colorsDef xmlns:dgm=\"urn:dgm\"/>"}};
}

std::string RelIds(const char* layout)
{
    return std::string("<dgm:relIds xmlns:dgm='urn:dgm' r:dm='rId20' r:lo='") + layout +
           "' r:qs='rId22' r:cs='rId23'/>";
}

// The members of a group frame, in their order.
std::vector<CFrame*> Members(CFrame* group)
{
    std::vector<CFrame*> out;
    CFrameList* members = group->getChildList();
    for (CFrame* m = members != nullptr ? members->getFirst() : nullptr; m != nullptr; m = members->getNext(m)) {
        out.push_back(m);
    }
    return out;
}

TEST_F(DocxDrawingOpen, DiagramsBecomeGroupFramesAtTheirExtent)
{
    const char* extent = "<wp:extent cx='5486400' cy='2743200'/>";
    const std::string body = Drawing("", RelIds("rId21"), extent) + Drawing("", RelIds("rId31"), extent);
    ASSERT_EQ(Open(MakeDrawingDocx("diagrams.docx", body, "", kDiagramRelationships, DiagramParts()), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 2u);
    for (CFrame* frame : frames) {
        EXPECT_EQ(frame->m_rcFrame.right - frame->m_rcFrame.left, 8640 - 1) << "the extent, right inclusive";
        EXPECT_EQ(frame->m_rcFrame.bottom - frame->m_rcFrame.top, 4320 - 1);
    }
    CFrameList* members = frames[0]->getChildList();
    ASSERT_NE(members, nullptr) << "a laid-out diagram is a group";
    int count = 0;
    int32_t lastLeft = INT32_MIN;
    for (CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
        EXPECT_GT(m->m_rcFrame.left, lastLeft) << "left to right";
        lastLeft = m->m_rcFrame.left;
        ++count;
        EXPECT_EQ(LineText(m->getFirstLine()), "n" + std::to_string(count)) << "the nodes' texts in their order";
    }
    EXPECT_EQ(count, 3) << "one member a node";
    const CFrameList* refused = frames[1]->getChildList();
    EXPECT_TRUE(refused == nullptr || refused->getFirst() == nullptr) << "hierarchy keeps the placeholder";
}

// A diagram in a group with a circle at the child space's corner: the children's box, (0, 0)
// to (6400800, 3657600), is drawn at half its size. The diagram's nodes follow its frame as
// the circle does, and stand in the drawing's space as every member does.
TEST_F(DocxDrawingOpen, ADiagramInAGroupIsMappedAsTheGroupsMembers)
{
    const std::string group =
        "<wpg:wgp><wpg:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='3200400' cy='1828800'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='6400800' cy='3657600'/></a:xfrm></wpg:grpSpPr>"
        "<wps:wsp><wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='914400'/></a:xfrm>"
        "<a:prstGeom prst='ellipse'/></wps:spPr><wps:bodyPr/></wps:wsp><wpg:graphicFrame><wpg:cNvPr id='5' "
        "name='d'/><wpg:cNvFrPr/><wpg:xfrm><a:off x='914400' y='914400'/><a:ext cx='5486400' cy='2743200'/>"
        "</wpg:xfrm><a:graphic><a:graphicData>" +
        RelIds("rId21") + "</a:graphicData></a:graphic></wpg:graphicFrame></wpg:wgp>";
    const std::string body = Drawing("", RelIds("rId21"), "<wp:extent cx='5486400' cy='2743200'/>") +
                             Drawing("", group, "<wp:extent cx='3200400' cy='1828800'/>");
    ASSERT_EQ(Open(MakeDrawingDocx("grouped.docx", body, "", kDiagramRelationships, DiagramParts()), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 2u);
    const std::vector<CFrame*> laidOut = Members(frames[0]);
    const std::vector<CFrame*> members = Members(frames[1]);
    ASSERT_EQ(laidOut.size(), 3u);
    ASSERT_EQ(members.size(), 2u) << "the circle and the diagram";
    const BRect drawn = frames[1]->m_rcFrame;
    EXPECT_EQ(members[0]->m_rcFrame.left - drawn.left, 0);
    EXPECT_EQ(members[0]->width(), 720);
    const BRect frame = members[1]->m_rcFrame;
    EXPECT_EQ(frame.left - drawn.left, 720) << "the frame's place in the child space, halved";
    EXPECT_EQ(frame.top - drawn.top, 720);
    const std::vector<CFrame*> nodes = Members(members[1]);
    ASSERT_EQ(nodes.size(), laidOut.size());
    const BRect alone = frames[0]->m_rcFrame;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const BRect& node = nodes[i]->m_rcFrame;
        const BRect& was = laidOut[i]->m_rcFrame;
        EXPECT_NEAR(node.left - frame.left, (was.left - alone.left) / 2, 1) << i;
        EXPECT_NEAR(node.top - frame.top, (was.top - alone.top) / 2, 1) << i;
        EXPECT_NEAR(nodes[i]->width(), laidOut[i]->width() / 2, 1) << i;
        EXPECT_NEAR(nodes[i]->height(), laidOut[i]->height() / 2, 1) << i;
    }
}

}  // namespace

namespace {

using docx_testing::DocxDrawingOpen;

// A hostile drawing holding two diagrams: the second replaces the first whole, its extent
// read once, and a refused or unreadable second one leaves the placeholder, not the first
// diagram's members whose shared fills and styles went with it.
TEST_F(DocxDrawingOpen, ASecondDiagramOfADrawingReplacesTheFirst)
{
    const char* extent = "<wp:extent cx='5486400' cy='2743200'/>";
    const std::string missing = "<dgm:relIds xmlns:dgm='urn:dgm' r:dm='rId99' r:lo='rId21' r:qs='rId22' r:cs='rId23'/>";
    struct Row {
        const char* why;
        std::string second;
        size_t members;
    } const rows[] = {
        {"laid out twice", RelIds("rId21"), 3},
        {"refused second", RelIds("rId31"), 0},
        {"unreadable second", missing, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const std::string body = Drawing("", RelIds("rId21") + row.second, extent);
        ASSERT_EQ(Open(MakeDrawingDocx("twice.docx", body, "", kDiagramRelationships, DiagramParts()), INT_MAX), 1);
        const std::vector<CFrame*> frames = Drawings();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0]->m_rcFrame.right - frames[0]->m_rcFrame.left, 8640 - 1) << "the extent converted once";
        EXPECT_EQ(Members(frames[0]).size(), row.members);
        for (CFrame* member : Members(frames[0])) {
            EXPECT_GT(member->width(), 100) << "laid out at the drawing's extent";
        }
    }
}

// A floating diagram stands at its position; its nodes are laid out as the inline one's, at
// the same places within the frame.
TEST_F(DocxDrawingOpen, AFloatingDiagramKeepsItsNodesInsideItsFrame)
{
    const char* extent = "<wp:extent cx='5486400' cy='2743200'/>";
    const std::string floating =
        " behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>914400</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom='page'><wp:posOffset>1828800</wp:posOffset></wp:positionV><wp:wrapSquare/";
    const std::string body = Drawing("", RelIds("rId21"), extent) + Drawing(floating, RelIds("rId21"), extent);
    ASSERT_EQ(Open(MakeDrawingDocx("floating.docx", body, "", kDiagramRelationships, DiagramParts()), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 2u);
    const std::vector<CFrame*> inlined = Members(frames[0]);
    const std::vector<CFrame*> placed = Members(frames[1]);
    ASSERT_EQ(inlined.size(), 3u);
    ASSERT_EQ(placed.size(), 3u);
    const BRect a = frames[0]->m_rcFrame, b = frames[1]->m_rcFrame;
    EXPECT_EQ(b.right - b.left, a.right - a.left);
    for (size_t i = 0; i < placed.size(); ++i) {
        const BRect& m = placed[i]->m_rcFrame;
        EXPECT_GE(m.left, b.left) << i;
        EXPECT_LE(m.right, b.right) << i;
        EXPECT_GE(m.top, b.top) << i;
        EXPECT_LE(m.bottom, b.bottom) << i;
        EXPECT_EQ(m.left - b.left, inlined[i]->m_rcFrame.left - a.left) << i;
        EXPECT_EQ(m.top - b.top, inlined[i]->m_rcFrame.top - a.top) << i;
        EXPECT_EQ(placed[i]->width(), inlined[i]->width()) << i;
    }
}

// A diagram's text is drawn in the theme's minor face, which its quick style's font
// reference names, and fitted by that face: at the size the page draws, the word fits the
// room of its box in Liberation Sans, wider than the Carlito the fitting measured before. A
// run's own face, or the theme font it refers to, goes before the reference's.
TEST_F(DocxDrawingOpen, ADiagramsTextIsDrawnAndFittedInTheThemesFace)
{
    const std::string theme =
        "<a:theme xmlns:a='a'><a:themeElements><a:fontScheme name='f'><a:majorFont><a:latin typeface='Carlito'/>"
        "</a:majorFont><a:minorFont><a:latin typeface='Liberation Sans'/></a:minorFont></a:fontScheme>"
        "</a:themeElements></a:theme>";
    struct Row {
        const char* properties;
        const char16_t* face;
    } const rows[] = {
        {"", u"Liberation Sans"},
        {"<a:rPr><a:latin typeface=\"+mj-lt\"/></a:rPr>", u"Carlito"},
        {"<a:rPr><a:latin typeface=\"Liberation Serif\"/></a:rPr>", u"Liberation Serif"},
    };
    std::vector<std::pair<std::string, std::string>> parts = DiagramParts();
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        parts[0].second = replaced(parts[0].second, "<a:r><a:t>n" + n,
                                   std::string("<a:r>") + rows[i - 1].properties + "<a:t>Upper" + n);
    }
    parts[0].second = replaced(parts[0].second, "presName=\"node\"", "presName=\"node\" presStyleLbl=\"node1\"");
    parts[3].second =
        "<dgm:styleDef xmlns:dgm=\"urn:dgm\" xmlns:a=\"urn:a\"><dgm:styleLbl name=\"node1\"><dgm:style>"
        "<a:lnRef idx=\"0\"/><a:fillRef idx=\"1\"/><a:effectRef idx=\"0\"/><a:fontRef idx=\"minor\"/>"
        "</dgm:style></dgm:styleLbl></dgm:styleDef>";
    const std::string body = Drawing("", RelIds("rId21"), "<wp:extent cx='5486400' cy='2743200'/>");
    ASSERT_EQ(Open(MakeDrawingDocx("faces.docx", body, theme, kDiagramRelationships, parts), INT_MAX), 1);
    const std::vector<CFrame*> frames = Drawings();
    ASSERT_EQ(frames.size(), 1u);
    const std::vector<CFrame*> nodes = Members(frames[0]);
    ASSERT_EQ(nodes.size(), 3u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const CLine* line = nodes[i]->getFirstLine();
        ASSERT_NE(line, nullptr);
        ASSERT_GT(line->getCharNum(), 0);
        const CTextAtt* att = doc->textAttArray.getAttr(line->getCharSet(0)->attrId);
        const uint16_t* face = doc->fontArray.getFaceName(att->engFontId);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(face)), rows[i].face) << i;
    }
    const int32_t room = nodes[0]->width() - nodes[0]->m_rcInner.left - nodes[0]->m_rcInner.right;
    const CTextAtt* att = doc->textAttArray.getAttr(nodes[0]->getFirstLine()->getCharSet(0)->attrId);
    EXPECT_LE(MeasureDiagramText(BString("Liberation Sans"), att->engSize, BString("Upper1")), room);
}

}  // namespace
