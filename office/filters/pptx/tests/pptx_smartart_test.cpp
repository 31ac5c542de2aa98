// SmartArt graphic frames on a slide: the diagram's four parts read through the slide's
// relationships and laid out into the slide's own shapes, their text fitted by the face the
// slide draws it in; a refused layout keeps the frame's placeholder, and so does a diagram
// whose parts cannot all be read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/smartart_text_fit.h"
#include "ppt/qbshape.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_slide_importers.h"
#include "pptx_fixture.h"

namespace {

using pptx_testing::PptxTest;
using pptx_testing::PresentationParts;

constexpr const char* kCarlito = "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf";
constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr char kDiagramNamespaces[] =
    " xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A basic process of three nodes in the category given, their texts `word` and their numbers.
std::string DataPart(const std::string& category, const std::string& word = "n")
{
    std::string points = "<dgm:pt modelId=\"0\" type=\"doc\"><dgm:prSet loCatId=\"" + category + "\"/></dgm:pt>";
    std::string connections;
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        points += "<dgm:pt modelId=\"" + n + "\"><dgm:prSet/><dgm:t><a:bodyPr/><a:p><a:r><a:t>" + word + n +
                  "</a:t></a:r></a:p></dgm:t></dgm:pt>";
        connections += "<dgm:cxn modelId=\"c" + n + "\" srcId=\"0\" destId=\"" + n + "\"/>";
    }
    points += "<dgm:pt modelId=\"r\" type=\"pres\"><dgm:prSet presAssocID=\"0\" presName=\"diagram\"/></dgm:pt>";
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        points += "<dgm:pt modelId=\"p" + n + "\" type=\"pres\"><dgm:prSet presAssocID=\"" + n +
                  "\" presName=\"node\" presStyleLbl=\"node1\" presStyleIdx=\"" + std::to_string(i - 1) +
                  "\" presStyleCnt=\"3\"/></dgm:pt>";
        connections += "<dgm:cxn modelId=\"q" + n + "\" type=\"presOf\" srcId=\"" + n + "\" destId=\"p" + n + "\"/>";
    }
    return std::string("<dgm:dataModel") + kDiagramNamespaces + "><dgm:ptLst>" + points + "</dgm:ptLst><dgm:cxnLst>" +
           connections + "</dgm:cxnLst></dgm:dataModel>";
}

std::string LayoutPart(const std::string& category)
{
    return std::string("<dgm:layoutDef") + kDiagramNamespaces + "><dgm:catLst><dgm:cat type=\"" + category +
           "\" pri=\"1000\"/></dgm:catLst><dgm:layoutNode name=\"diagram\"><dgm:alg type=\"lin\"/><dgm:shape/>"
           "<dgm:constrLst><dgm:constr type=\"w\" for=\"ch\" forName=\"node\" refType=\"w\"/></dgm:constrLst>"
           "<dgm:forEach name=\"n\" axis=\"ch\" ptType=\"node\"><dgm:layoutNode name=\"node\"><dgm:alg type=\"tx\"/>"
           "<dgm:shape type=\"roundRect\"/></dgm:layoutNode></dgm:forEach></dgm:layoutNode></dgm:layoutDef>";
}

const char kFrame[] =
    "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"4\" name=\"Diagram\"/><p:cNvGraphicFramePr/><p:nvPr/>"
    "</p:nvGraphicFramePr><p:xfrm><a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"5486400\" cy=\"2743200\"/></p:xfrm>"
    "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\">"
    "<dgm:relIds xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" r:dm=\"rId11\" "
    "r:lo=\"rId12\" r:qs=\"rId13\" r:cs=\"rId14\"/></a:graphicData></a:graphic></p:graphicFrame>";

// The frame in a group with a square at the child space's corner: the children's box, (0, 0)
// to (6400800, 3657600), is drawn at (x, y) EMU, at half its size unless given another.
std::string GroupedFrame(int32_t x, int32_t y, int32_t cx = 3200400, int32_t cy = 1828800)
{
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"2\" name=\"Group\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr><a:xfrm><a:off x=\"" +
           std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" + std::to_string(cx) + "\" cy=\"" +
           std::to_string(cy) +
           "\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"6400800\" "
           "cy=\"3657600\"/></a:xfrm></p:grpSpPr><p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Corner\"/><p:cNvSpPr/>"
           "<p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/>"
           "</a:xfrm><a:prstGeom prst=\"ellipse\"/></p:spPr></p:sp>" +
           std::string(kFrame) + "</p:grpSp>";
}

class PptxSmartartTest : public PptxTest {
protected:
    void TearDown() override
    {
        doc.reset();
        PptxTest::TearDown();
    }

    // Slide 1 holding the frame, with the parts given (a part left empty is not written).
    std::unique_ptr<QbSlideX> Import(const std::string& category, bool withLayout = true,
                                     const std::string& shapes = kFrame)
    {
        PresentationParts presentation;
        if (!minorFace.empty()) {
            // The master's other text, a diagram's among it, draws in the theme's minor face.
            const std::string theme = presentation.theme;
            const std::string minor = "<a:minorFont><a:latin typeface=\"";
            const size_t at = theme.find(minor) + minor.size();
            presentation.theme = theme.substr(0, at) + minorFace + theme.substr(theme.find('"', at));
            presentation.masterChildren +=
                "<p:txStyles><p:otherStyle><a:lvl1pPr><a:defRPr><a:latin typeface=\"+mn-lt\"/></a:defRPr>"
                "</a:lvl1pPr></p:otherStyle></p:txStyles>";
        }
        presentation.AddSlide(shapes);
        std::map<std::string, std::string> parts = presentation.Parts();
        const std::string types = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        std::string rels;
        const char* const names[][2] = {{"rId11", "diagramData"},
                                        {"rId12", "diagramLayout"},
                                        {"rId13", "diagramQuickStyle"},
                                        {"rId14", "diagramColors"}};
        for (const auto& name : names) {
            rels += std::string("<Relationship Id=\"") + name[0] + "\" Type=\"" + types + name[1] +
                    "\" Target=\"../diagrams/" + name[1] + "1.xml\"/>";
        }
        std::string& slideRels = parts["ppt/slides/_rels/slide1.xml.rels"];
        slideRels.insert(slideRels.rfind("</Relationships>"), rels);
        parts["ppt/diagrams/diagramData1.xml"] = DataPart(category, word);
        if (withLayout) {
            parts["ppt/diagrams/diagramLayout1.xml"] = LayoutPart(category);
        }
        parts["ppt/diagrams/diagramQuickStyle1.xml"] = std::string("<dgm:styleDef") + kDiagramNamespaces + "/>";
        parts["ppt/diagrams/diagramColors1.xml"] = std::string("<dgm:colorsDef") + kDiagramNamespaces + "/>";
        std::string path = WritePackage("d.pptx", parts);
        doc = std::make_unique<QbDocumentX>();
        EXPECT_EQ(doc->Initialize(path.data()), 1);
        EXPECT_EQ(doc->ReadPptxMain(), 1);
        PptxImportManager& m = *doc->Manager();
        m.SetSlideMasterID(0, static_cast<uint32_t>(m.FindSlideMasterID("rIdS1")));
        auto master = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kMaster, 1, 14400, 10800);
        master->ImportSlideX("rIdM1", nullptr);
        auto slide = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kSlide, 1, 14400, 10800);
        slide->ImportSlideX("rIdS1", layoutPath);
        return slide;
    }

    std::unique_ptr<QbDocumentX> doc;
    char layoutPath[kPptxLayoutPathSize] = {};
    // The nodes' text before their numbers, and the theme's minor face (empty: the template's).
    std::string word = "n";
    std::string minorFace;
};

TEST_F(PptxSmartartTest, ADiagramBecomesTheSlidesShapes)
{
    std::unique_ptr<QbSlideX> slide = Import("process");
    ASSERT_EQ(slide->shapes.count(), 3u) << "one shape a node";
    int32_t lastLeft = INT32_MIN;
    for (uint32_t i = 0; i < slide->shapes.count(); ++i) {
        const BRect box = slide->shapes.at(i)->Box();
        EXPECT_GT(box.left, lastLeft) << "left to right";
        EXPECT_GE(box.left, 1440) << "inside the frame";
        EXPECT_LE(box.right, 1440 + 8640);
        lastLeft = box.left;
    }
}

constexpr ShapeType kRoundRectangle = 2;

// The boxes of the slide's shapes made of round rectangles (the diagram's nodes).
std::vector<BRect> NodeBoxes(const QbSlideX& slide)
{
    std::vector<BRect> boxes;
    for (uint32_t i = 0; i < slide.shapes.count(); ++i) {
        if (slide.shapes.at(i)->shapeType == kRoundRectangle) {
            boxes.push_back(slide.shapes.at(i)->Box());
        }
    }
    return boxes;
}

TEST_F(PptxSmartartTest, ADiagramInAGroupIsMappedAsTheGroupsChildren)
{
    std::unique_ptr<QbSlideX> alone = Import("process");
    const std::vector<BRect> laidOut = NodeBoxes(*alone);
    alone.reset();
    doc.reset();
    ASSERT_EQ(laidOut.size(), 3u);
    // The frame's box, (1440, 1440) in twips of the child space, is drawn from the group's
    // offset plus half its own, at half its size: every node with it. A frame mapped to -1
    // twips is a place like any other.
    const struct {
        int32_t x, y;                 // the group's offset, EMU
        int32_t frameLeft, frameTop;  // the frame's mapped corner, twips
    } rows[] = {{457200, 1371600, 1440, 2880}, {-457835, -457835, -1, -1}};
    for (const auto& row : rows) {
        std::unique_ptr<QbSlideX> grouped = Import("process", true, GroupedFrame(row.x, row.y));
        const std::vector<BRect> mapped = NodeBoxes(*grouped);
        ASSERT_EQ(mapped.size(), laidOut.size()) << row.x;
        for (size_t i = 0; i < mapped.size(); ++i) {
            EXPECT_NEAR(mapped[i].left, row.frameLeft + (laidOut[i].left - 1440) / 2, 1) << row.x << " " << i;
            EXPECT_NEAR(mapped[i].top, row.frameTop + (laidOut[i].top - 1440) / 2, 1) << row.x << " " << i;
            EXPECT_NEAR(mapped[i].right - mapped[i].left, (laidOut[i].right - laidOut[i].left) / 2, 1) << i;
            EXPECT_NEAR(mapped[i].bottom - mapped[i].top, (laidOut[i].bottom - laidOut[i].top) / 2, 1) << i;
        }
        grouped.reset();
        doc.reset();
    }
}

class PptxSmartartFaceTest : public PptxSmartartTest {
protected:
    void SetUp() override
    {
        PptxSmartartTest::SetUp();
        fonts_testing::SetPlatformFontFiles({kCarlito, kLiberationSans, kDejaVuSans});
        manager = createFontManager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        doc.reset();
        EndFontManager(manager);
        fonts_testing::SetPlatformFontFiles({});
        PptxSmartartTest::TearDown();
    }

    // What a node of the slide draws: its face and size (points), and the room of its box
    // between its insets at that size.
    struct DrawnNode {
        BString face;
        int32_t points = 0;
        int32_t room = 0;
    };
    std::vector<DrawnNode> DrawnNodes(const std::string& shapes)
    {
        std::vector<DrawnNode> drawn;
        std::unique_ptr<QbSlideX> slide = Import("process", true, shapes);
        for (uint32_t i = 0; i < slide->shapes.count(); ++i) {
            const QbShape& node = *slide->shapes.at(i);
            if (node.shapeType != kRoundRectangle || node.textBox == nullptr || node.textBox->lines == nullptr ||
                node.textBox->lines->count() == 0) {
                continue;
            }
            const QbTextLine& line = *node.textBox->lines->at(0);
            const QbTextAtt& att = doc->Manager()->pptManager->TextAttributes().Get(line.text(0).attIndex);
            const BRect box = node.Box();
            drawn.push_back(
                {att.faceName, att.size, box.right - box.left - node.textBox->insetLeft - node.textBox->insetRight});
        }
        slide.reset();
        doc.reset();
        return drawn;
    }

    _TqFontManager* manager = nullptr;
};

// A diagram's text is fitted by the face the slide draws it in, its theme's minor face, for a
// frame on the slide and one in a group that keeps its size: each node's word fits the room of its box at the
// size drawn, though at the size Carlito (which the fitting measured before) fits, it does not.
TEST_F(PptxSmartartFaceTest, ADiagramsTextIsFittedByTheFaceTheSlideDrawsItIn)
{
    word = "Upper";
    const std::string placements[] = {kFrame, GroupedFrame(0, 0, 6400800, 3657600)};
    minorFace = "Carlito";
    const std::vector<DrawnNode> carlito = DrawnNodes(kFrame);
    ASSERT_EQ(carlito.size(), 3u);
    for (const char* face : {"Liberation Sans", "DejaVu Sans"}) {
        minorFace = face;
        for (const std::string& shapes : placements) {
            const std::vector<DrawnNode> drawn = DrawnNodes(shapes);
            ASSERT_EQ(drawn.size(), carlito.size()) << face;
            for (size_t i = 0; i < drawn.size(); ++i) {
                const BString text((word + std::to_string(i + 1)).c_str());
                EXPECT_EQ(drawn[i].face, BString(face)) << i;
                EXPECT_LE(MeasureDiagramText(drawn[i].face, drawn[i].points * 20, text), drawn[i].room) << face << i;
                EXPECT_GT(MeasureDiagramText(drawn[i].face, carlito[i].points * 20, text), carlito[i].room)
                    << face << i << ": the box is tight";
            }
        }
    }
}

TEST_F(PptxSmartartTest, RefusedOrUnreadableDiagramsKeepThePlaceholder)
{
    struct Row {
        const char* why;
        const char* category;
        bool withLayout;
    } const rows[] = {{"hierarchy", "hierarchy", true}, {"no layout part", "process", false}};
    for (const Row& row : rows) {
        std::unique_ptr<QbSlideX> slide = Import(row.category, row.withLayout);
        ASSERT_EQ(slide->shapes.count(), 1u) << row.why;
        const BRect box = slide->shapes.at(0)->Box();
        EXPECT_EQ(box.left, 1440) << row.why;
        EXPECT_EQ(box.right - box.left, 8640) << row.why;
        slide.reset();
        doc.reset();
    }
}

}  // namespace
