// One slide's import: the layout code, the flags of `sld` and `sldLayout`, the background
// of the slide, its layout or its master, and the colour maps; and the pages the slide
// document makes of slides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "ppt/qbstyle.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_slide_importers.h"
#include "pptx_fixture.h"

namespace {

using pptx_testing::PptxTest;
using pptx_testing::PresentationParts;

class SlideTest : public PptxTest {
protected:
    // The document's strings come from the engine's pool, which goes with the test.
    void TearDown() override
    {
        doc.reset();
        PptxTest::TearDown();
    }

    // The presentation opened and slide 1 (or the master with `master`) imported.
    std::unique_ptr<QbSlideX> Import(const PresentationParts& parts, bool master = false)
    {
        std::string path = WritePresentation("s.pptx", parts);
        doc = std::make_unique<QbDocumentX>();
        EXPECT_EQ(doc->Initialize(path.data()), 1);
        EXPECT_EQ(doc->ReadPptxMain(), 1);
        PptxImportManager& m = *doc->Manager();
        if (!master) {
            m.SetSlideMasterID(0, static_cast<uint32_t>(m.FindSlideMasterID("rIdS1")));
            // The master first, as the slide document reads it.
            auto read = std::make_unique<QbSlideX>(&m, QbSlideX::Kind::kMaster, 1, 14400, 10800);
            read->ImportSlideX("rIdM1", nullptr);
        }
        auto slide =
            std::make_unique<QbSlideX>(&m, master ? QbSlideX::Kind::kMaster : QbSlideX::Kind::kSlide, 1, 14400, 10800);
        imported = slide->ImportSlideX(master ? "rIdM1" : "rIdS1", layoutPath);
        return slide;
    }

    static uint32_t Rgb(const QbColor& c) { return (c.red << 16) | (c.green << 8) | c.blue; }

    std::unique_ptr<QbDocumentX> doc;
    char layoutPath[kPptxLayoutPathSize] = {};
    int imported = -1;
};

struct LayoutCase {
    const char* attributes;
    int32_t code;
};

TEST_F(SlideTest, LayoutsGetTheirCodeByTypeAndUserDrawn)
{
    const LayoutCase cases[] = {
        {"type=\"title\"", 0},
        {"type=\"tbl\"", 1},
        {"type=\"vertTx\"", 6},
        {"type=\"titleOnly\"", 7},
        {"type=\"txAndClipArt\"", 8},
        {"type=\"objOverTx\"", 9},
        {"type=\"txAndTwoObj\"", 10},
        {"type=\"twoObjAndObj\"", 11},
        {"type=\"twoObjOverTx\"", 13},
        {"type=\"fourObj\"", 14},
        {"type=\"objOnly\"", 15},
        {"type=\"blank\"", 16},
        {"type=\"noSuchLayout\"", 16},
        {"type=\"vertTitleAndTx\"", 17},
        {"type=\"vertTitleAndTxOverChart\"", 18},
        {"type=\"objTx\"", 31},
        {"type=\"picTx\"", 32},
        {"type=\"secHead\"", 33},
        {"type=\"twoTxTwoObj\"", 34},
        {"", -1},
        {"userDrawn=\"1\"", 50},
        {"userDrawn=\"true\"", 50},
        {"userDrawn=\"0\"", -1},
        {"userDrawn=\"false\"", -1},
        // The later attribute wins; a false `userDrawn` leaves the type's code alone.
        {"userDrawn=\"1\" type=\"title\"", 0},
        {"type=\"title\" userDrawn=\"1\"", 50},
        {"type=\"title\" userDrawn=\"0\"", 0},
        {"type=\"title\" userDrawn=\"false\"", 0},
    };
    for (const LayoutCase& c : cases) {
        PresentationParts parts;
        parts.layoutAttributes = c.attributes;
        parts.AddSlide("");
        std::unique_ptr<QbSlideX> slide = Import(parts);
        EXPECT_EQ(imported, 1) << c.attributes;
        EXPECT_EQ(slide->layoutGeometry, c.code) << c.attributes;
    }
}

TEST_F(SlideTest, TheLayoutPathIsCopiedForTheCaller)
{
    PresentationParts parts;
    parts.AddSlide("");
    Import(parts);
    EXPECT_STREQ(layoutPath, "ppt/slideLayouts/slideLayout1.xml");
}

struct FlagCase {
    const char* layout;
    const char* slide;
    uint8_t layoutShows;
    uint8_t slideShows;
    uint16_t pageFlags;
};

TEST_F(SlideTest, EitherShowMasterSpOfZeroHidesTheMastersShapes)
{
    const FlagCase cases[] = {
        {"", "", 1, 1, 7},
        {"showMasterSp=\"0\"", "", 0, 1, 6},
        {"", "showMasterSp=\"0\"", 1, 0, 6},
        {"", "showMasterSp=\"false\"", 1, 0, 6},
        {"showMasterSp=\"true\"", "showMasterSp=\"1\"", 1, 1, 7},
    };
    for (const FlagCase& c : cases) {
        PresentationParts parts;
        parts.layoutAttributes = c.layout;
        parts.AddSlide("", c.slide);
        std::unique_ptr<QbSlideX> slide = Import(parts);
        EXPECT_EQ(slide->layoutShowMasterSp, c.layoutShows) << c.layout << c.slide;
        EXPECT_EQ(slide->showMasterSp, c.slideShows) << c.layout << c.slide;

        KDWFilterInterfaceType out{};
        ASSERT_EQ(doc->ReadPptxSlide(1, 1, &out, 0), 1);
        ASSERT_NE(out.page, nullptr);
        EXPECT_EQ(out.page->property.masterFlags, c.pageFlags) << c.layout << c.slide;
        EXPECT_EQ(out.page->property.masterNumber, static_cast<int32_t>(2147483648u));
        ASSERT_NE(out.masterPage, nullptr);
        EXPECT_EQ(out.masterPage->property.masterNumber, out.page->property.masterNumber);
        KDWDelete(out.page);
        KDWDelete(out.document);
    }
}

struct BackgroundCase {
    const char* background;
    bool filled;
    uint32_t rgb;
};

TEST_F(SlideTest, BackgroundsComeFromTheirOwnFillOrTheThemesLists)
{
    const BackgroundCase cases[] = {
        {"<p:bgPr><a:solidFill><a:srgbClr val=\"102030\"/></a:solidFill><a:effectLst/></p:bgPr>", true, 0x102030},
        {"<p:bgPr><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill></p:bgPr>", true, 0x4F81BD},
        {"<p:bgPr><a:noFill/></p:bgPr>", false, 0},
        // 1 to 999 the fill list, with the reference's colour for phClr.
        {"<p:bgRef idx=\"1\"><a:srgbClr val=\"AABBCC\"/></p:bgRef>", true, 0xAABBCC},
        {"<p:bgRef idx=\"3\"><a:srgbClr val=\"AABBCC\"/></p:bgRef>", true, 0x0000FF},
        {"<p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef>", true, 0xFF0000},
        {"<p:bgRef idx=\"1002\"><a:srgbClr val=\"204060\"/></p:bgRef>", true, 0x102030},
        {"<p:bgRef idx=\"1003\"><a:srgbClr val=\"204060\"/></p:bgRef>", true, 0x123456},
        // No style: none at 0 and 1000, past the lists or without an index.
        {"<p:bgRef idx=\"0\"><a:srgbClr val=\"AABBCC\"/></p:bgRef>", false, 0},
        {"<p:bgRef idx=\"1000\"><a:srgbClr val=\"AABBCC\"/></p:bgRef>", false, 0},
        {"<p:bgRef idx=\"4\"><a:srgbClr val=\"AABBCC\"/></p:bgRef>", false, 0},
        {"<p:bgRef idx=\"1004\"><a:srgbClr val=\"AABBCC\"/></p:bgRef>", false, 0},
        {"<p:bgRef idx=\"-1\"><a:srgbClr val=\"AABBCC\"/></p:bgRef>", false, 0},
        {"<p:bgRef idx=\"2147483647\"><a:srgbClr val=\"AABBCC\"/></p:bgRef>", false, 0},
        {"<p:bgRef><a:srgbClr val=\"AABBCC\"/></p:bgRef>", false, 0},
    };
    for (const BackgroundCase& c : cases) {
        PresentationParts parts;
        parts.masterBackground = std::string("<p:bg>") + c.background + "</p:bg>";
        std::unique_ptr<QbSlideX> master = Import(parts, true);
        ASSERT_EQ(imported, 1) << c.background;
        ASSERT_EQ(master->background != nullptr, c.filled) << c.background;
        if (c.filled) {
            EXPECT_EQ(master->background->kind, kQbFillSolid) << c.background;
            EXPECT_EQ(Rgb(master->background->foreColor), c.rgb) << c.background;
        }
    }
}

TEST_F(SlideTest, GradientBackgroundsTakeTheirFirstTwoStops)
{
    PresentationParts parts;
    parts.layoutBackground =
        "<p:bg><p:bgPr><a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs>"
        "<a:gs pos=\"50000\"><a:srgbClr val=\"00FF00\"/></a:gs><a:gs pos=\"100000\">"
        "<a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst><a:lin ang=\"0\"/></a:gradFill>"
        "</p:bgPr></p:bg>";
    parts.AddSlide("");
    std::unique_ptr<QbSlideX> slide = Import(parts);
    ASSERT_NE(slide->background, nullptr);
    EXPECT_EQ(slide->background->kind, kQbFillGradient);
    ASSERT_NE(slide->background->effect, nullptr);
    ASSERT_NE(slide->background->effect->gradient, nullptr);
    EXPECT_EQ(Rgb(slide->background->effect->gradient->first), 0xFF0000u);
    EXPECT_EQ(Rgb(slide->background->effect->gradient->second), 0x00FF00u);
    // A slide without a background of its own shows its layout's, and says so.
    EXPECT_TRUE(slide->BackgroundFromLayout());
}

TEST_F(SlideTest, AGradientOfOneStopIsASolidFill)
{
    for (const char* stops : {"<a:gs pos=\"0\"><a:srgbClr val=\"336699\"/></a:gs>", ""}) {
        PresentationParts parts;
        parts.masterBackground =
            std::string("<p:bg><p:bgPr><a:gradFill><a:gsLst>") + stops + "</a:gsLst></a:gradFill></p:bgPr></p:bg>";
        std::unique_ptr<QbSlideX> master = Import(parts, true);
        ASSERT_NE(master->background, nullptr) << stops;
        if (*stops != '\0') {
            EXPECT_EQ(master->background->kind, kQbFillSolid);
            EXPECT_EQ(Rgb(master->background->foreColor), 0x336699u);
        } else {
            EXPECT_EQ(master->background->kind, kQbFillGradient);
        }
    }
}

TEST_F(SlideTest, ASlidesOwnBackgroundReplacesTheLayouts)
{
    PresentationParts parts;
    parts.layoutBackground = "<p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"111111\"/></a:solidFill></p:bgPr></p:bg>";
    parts.slides.push_back(std::string("<?xml version=\"1.0\"?><p:sld ") + pptx_testing::kPresentationNamespaces +
                           "><p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"222222\"/></a:solidFill>"
                           "</p:bgPr></p:bg><p:spTree/></p:cSld></p:sld>");
    std::unique_ptr<QbSlideX> slide = Import(parts);
    ASSERT_NE(slide->background, nullptr);
    EXPECT_EQ(Rgb(slide->background->foreColor), 0x222222u);
    EXPECT_FALSE(slide->BackgroundFromLayout());
}

TEST_F(SlideTest, AMasterWithoutAThemeMapsItsColoursByDefault)
{
    PresentationParts parts;
    parts.theme.clear();
    parts.masterChildren.clear();
    parts.masterBackground = "<p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>";
    parts.layoutBackground = "<p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"445566\"/></a:solidFill></p:bgPr></p:bg>";
    parts.AddSlide("");
    std::unique_ptr<QbSlideX> slide = Import(parts);
    EXPECT_EQ(imported, 1);
    ASSERT_NE(slide->background, nullptr);
    EXPECT_EQ(Rgb(slide->background->foreColor), 0x445566u);
    const PptxSlidePersistEntry* master = doc->Manager()->GetSlidePersistEntryAt(kPptxMasterList, 0);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->theme, nullptr);
    EXPECT_STREQ(master->colorMap.entries[0].name, "bg1");
    EXPECT_STREQ(slide->Entry()->colorMap.entries[1].name, "tx1");
}

TEST_F(SlideTest, ASlideOverridesItsMastersColourMap)
{
    PresentationParts parts;
    parts.slides.push_back(std::string("<?xml version=\"1.0\"?><p:sld ") + pptx_testing::kPresentationNamespaces +
                           "><p:cSld><p:bg><p:bgPr><a:solidFill><a:schemeClr val=\"bg1\"/></a:solidFill>"
                           "</p:bgPr></p:bg><p:spTree/></p:cSld><p:clrMapOvr><a:overrideClrMapping bg1=\"dk1\" "
                           "tx1=\"lt1\" bg2=\"dk2\" tx2=\"lt2\" accent1=\"accent1\" accent2=\"accent2\" "
                           "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" "
                           "hlink=\"hlink\" folHlink=\"folHlink\"/></p:clrMapOvr></p:sld>");
    std::unique_ptr<QbSlideX> slide = Import(parts);
    ASSERT_NE(slide->background, nullptr);
    EXPECT_EQ(Rgb(slide->background->foreColor), 0x000000u);
}

TEST_F(SlideTest, AMastersHeaderAndFooterFlagsAreRead)
{
    PresentationParts parts;
    parts.masterChildren += "<p:hf hdr=\"0\" ftr=\"0\" dt=\"1\"/>";
    Import(parts, true);
    const PptxSlidePersistEntry* master = doc->Manager()->GetSlidePersistEntryAt(kPptxMasterList, 0);
    EXPECT_EQ(master->showHeader, 0);
    EXPECT_EQ(master->showFooter, 0);
    EXPECT_EQ(master->showDate, 1);
    EXPECT_EQ(master->showSlideNumber, 1);
}

TEST_F(SlideTest, PlaceholdersOfTheLayoutGoToTheSlidesEntryAndTheMastersToItsOwn)
{
    const std::string placeholder =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title\"/><p:cNvSpPr/><p:nvPr>"
        "<p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"914400\" "
        "y=\"914400\"/><a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm></p:spPr></p:sp>";
    const std::string drawn =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Box\"/><p:cNvSpPr/><p:nvPr userDrawn=\"1\"/>"
        "</p:nvSpPr><p:spPr/></p:sp>";
    PresentationParts parts;
    parts.masterShapes = drawn + placeholder;
    parts.layoutShapes = placeholder + drawn;
    parts.AddSlide("");
    std::unique_ptr<QbSlideX> slide = Import(parts);
    const PptxSlidePersistEntry* master = doc->Manager()->GetSlidePersistEntryAt(kPptxMasterList, 0);
    ASSERT_EQ(master->placeholders.size(), 1u);
    ASSERT_EQ(slide->Entry()->placeholders.size(), 1u);
    EXPECT_EQ(master->GetPlaceHolderShape(16, 0, -1), master->placeholders[0].get());
    EXPECT_EQ(master->GetPlaceHolderShape(1, 0, -1), nullptr);
    // The group transform turned EMU into twips once, in the entry's copy too.
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_NE(slide->Entry()->placeholders[0]->GetPlaceHolderAnchor(x, y, cx, cy), 0);
    EXPECT_EQ(x, 1440);
    EXPECT_EQ(cx, 1440);
    EXPECT_EQ(cy, 720);

    std::unique_ptr<QbSlideX> reread =
        std::make_unique<QbSlideX>(doc->Manager(), QbSlideX::Kind::kMaster, 1, 14400, 10800);
    ASSERT_EQ(reread->ImportSlideX("rIdM1", nullptr), 1);
    EXPECT_EQ(reread->masterUserDrawn, std::vector<int32_t>{0});
}

TEST_F(SlideTest, SlideNumbersOutsideTheListShowTheFirstSlide)
{
    PresentationParts parts;
    parts.AddSlide("");
    parts.AddSlide("");
    parts.slideSize = "<p:sldSz cx=\"12192000\" cy=\"6858000\"/>";
    std::string path = WritePresentation("n.pptx", parts);
    QbDocumentX document;
    ASSERT_EQ(document.Initialize(path.data()), 1);
    ASSERT_EQ(document.ReadPptxMain(), 1);
    KDWDoc* viewer = nullptr;
    for (int n : {3, 0, -1, 2}) {
        KDWFilterInterfaceType out{};
        ASSERT_EQ(document.ReadPptxSlide(n, n, &out, 0), 1) << n;
        ASSERT_NE(out.page, nullptr);
        EXPECT_EQ(document.CurrentSlideIndex(), n == 2 ? 2u : 1u) << n;
        EXPECT_EQ(out.page->property.width, 19200);
        EXPECT_EQ(out.page->property.height, 10800);
        KDWDelete(out.page);
        // The caller's from the first page on, and the same for every later one.
        EXPECT_TRUE(viewer == nullptr || viewer == out.document);
        viewer = out.document;
    }
    KDWDelete(viewer);
}

TEST_F(SlideTest, APresentationWithoutSlidesShowsOneBlankPage)
{
    PresentationParts parts;
    std::string path = WritePresentation("empty.pptx", parts);
    QbDocumentX document;
    ASSERT_EQ(document.Initialize(path.data()), 1);
    ASSERT_EQ(document.ReadPptxMain(), 1);
    EXPECT_EQ(document.SlideCount(), 0u);
    KDWFilterInterfaceType out{};
    // Only once the viewer entry has called it an empty presentation.
    EXPECT_EQ(document.ReadPptxSlide(1, 1, &out, 0), 0);
    document.SetEmptyPresentation(true);
    ASSERT_EQ(document.ReadPptxSlide(1, 1, &out, 0), 1);
    ASSERT_NE(out.page, nullptr);
    EXPECT_EQ(out.page->property.width, 14400);
    EXPECT_EQ(out.page->property.height, 10800);
    ASSERT_NE(out.document, nullptr);
    EXPECT_EQ(out.document->property.pageCount, 1);
    KDWDelete(out.page);
    KDWDelete(out.document);
}

TEST_F(SlideTest, AMissingSlidePartGivesNoPage)
{
    PresentationParts parts;
    parts.AddSlide("");
    std::map<std::string, std::string> files = parts.Parts();
    files.erase("ppt/slides/slide1.xml");
    std::string path = WritePackage("gone.pptx", files);
    QbDocumentX document;
    ASSERT_EQ(document.Initialize(path.data()), 1);
    ASSERT_EQ(document.ReadPptxMain(), 1);
    KDWFilterInterfaceType out{};
    EXPECT_EQ(document.ReadPptxSlide(1, 1, &out, 0), 0);
    EXPECT_EQ(out.page, nullptr);
}

TEST_F(SlideTest, GroupsNestedTenThousandDeepGiveAPageOrARefusal)
{
    std::string shapes;
    constexpr int kDepth = 10000;
    for (int i = 0; i < kDepth; ++i) {
        shapes += "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(i + 10) +
                  "\" name=\"G\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>";
    }
    for (int i = 0; i < kDepth; ++i) {
        shapes += "</p:grpSp>";
    }
    PresentationParts parts;
    parts.AddSlide(shapes);
    parts.AddSlide("");
    std::string path = WritePresentation("deep.pptx", parts);
    QbDocumentX document;
    ASSERT_EQ(document.Initialize(path.data()), 1);
    ASSERT_EQ(document.ReadPptxMain(), 1);
    KDWDoc* viewer = nullptr;
    for (int n : {1, 2}) {
        KDWFilterInterfaceType out{};
        const int read = document.ReadPptxSlide(n, n, &out, 0);
        EXPECT_EQ(read != 0, out.page != nullptr) << n;
        // The deep slide's part is refused by the XML reader; the next slide reads.
        EXPECT_EQ(read, n == 2 ? 1 : 0) << n;
        KDWDelete(out.page);
        viewer = out.document != nullptr ? out.document : viewer;
    }
    KDWDelete(viewer);
}

// Hostile shape trees through the whole slide road (shapes, tables, pictures, frames): each
// gives a page, whatever the page then holds.
TEST_F(SlideTest, HostileShapesStillGiveAPage)
{
    const std::string frame =
        "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"5\" name=\"F\"/><p:cNvGraphicFramePr/>"
        "<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" "
        "cy=\"914400\"/></p:xfrm>";
    const std::string table = frame +
                              "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/"
                              "2006/table\"><a:tbl><a:tblPr firstRow=\"1\" bandRow=\"1\"/>";
    const char* tail = "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
    const std::string cell = "<a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:t>x</a:t></a:r></a:p></a:txBody></a:tc>";
    const std::vector<std::string> trees = {
        // Spans past the grid and the rows, more cells than columns, no columns at all.
        table +
            "<a:tblGrid><a:gridCol w=\"914400\"/><a:gridCol w=\"914400\"/></a:tblGrid><a:tr h=\"370840\">"
            "<a:tc gridSpan=\"9\" rowSpan=\"9\"><a:txBody><a:bodyPr/><a:p/></a:txBody></a:tc>" +
            cell + cell + cell + "</a:tr>" + tail,
        table + "<a:tblGrid/><a:tr h=\"-5\">" + cell +
            "</a:tr><a:tr h=\"2147483647\"><a:tc hMerge=\"1\" "
            "vMerge=\"1\"/></a:tr>" +
            tail,
        // Spans to the 32-bit limit from a cell past the first row and column.
        table + "<a:tblGrid><a:gridCol w=\"914400\"/><a:gridCol w=\"914400\"/></a:tblGrid><a:tr h=\"370840\">" + cell +
            cell + "</a:tr><a:tr h=\"370840\">" + cell +
            "<a:tc gridSpan=\"2147483647\" rowSpan=\"2147483647\"><a:txBody><a:bodyPr/><a:p/></a:txBody></a:tc>"
            "</a:tr>" +
            tail,
        // A frame without graphic data, a picture whose relationship is missing, a custom
        // geometry without a path, a connector without geometry.
        frame + "</p:graphicFrame>",
        "<p:pic><p:nvPicPr><p:cNvPr id=\"6\" name=\"P\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>"
        "<a:blip r:embed=\"rId99\"/><a:stretch/></p:blipFill><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
        "<a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"/></p:spPr></p:pic>",
        "<p:sp><p:nvSpPr><p:cNvPr id=\"7\" name=\"C\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm "
        "rot=\"-2147483648\" flipH=\"1\"><a:off x=\"2147483647\" y=\"-2147483648\"/><a:ext cx=\"2147483647\" "
        "cy=\"2147483647\"/></a:xfrm><a:custGeom><a:pathLst/></a:custGeom><a:gradFill><a:gsLst/></a:gradFill>"
        "</p:spPr></p:sp>",
        "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"8\" name=\"L\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr/>"
        "</p:cxnSp>",
        // A placeholder of every kind without a place, an index past belief.
        "<p:sp><p:nvSpPr><p:cNvPr id=\"9\" name=\"T\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"pic\" "
        "idx=\"4294967295\"/></p:nvPr></p:nvSpPr><p:spPr/></p:sp>",
    };
    for (const std::string& tree : trees) {
        PresentationParts parts;
        parts.AddSlide(tree);
        std::string path = WritePresentation("hostile.pptx", parts);
        QbDocumentX document;
        ASSERT_EQ(document.Initialize(path.data()), 1);
        ASSERT_EQ(document.ReadPptxMain(), 1);
        KDWFilterInterfaceType out{};
        EXPECT_EQ(document.ReadPptxSlide(1, 1, &out, 0), 1) << tree;
        KDWDelete(out.page);
        KDWDelete(out.document);
    }
}

}  // namespace

namespace {

struct RelationshipCase {
    const char* what;
    const char* part;    // the relationships part changed
    const char* target;  // the new target of its rId1
};

// Relationships that leave the package, name a missing part or name their own part: each
// slide either gives a page or is refused, and nothing outside the package is read.
TEST_F(SlideTest, RelationshipsOutOfThePackageOrToThemselvesGiveAPageOrARefusal)
{
    const RelationshipCase cases[] = {
        {"layout outside", "ppt/slides/_rels/slide1.xml.rels", "../../../../../../../../etc/passwd"},
        {"layout absolute", "ppt/slides/_rels/slide1.xml.rels", "/etc/passwd"},
        {"layout missing", "ppt/slides/_rels/slide1.xml.rels", "../slideLayouts/slideLayout9.xml"},
        {"layout is the slide", "ppt/slides/_rels/slide1.xml.rels", "slide1.xml"},
        {"layout is the master", "ppt/slides/_rels/slide1.xml.rels", "../slideMasters/slideMaster1.xml"},
        {"master is the layout", "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "slideLayout1.xml"},
        {"master missing", "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "../slideMasters/slideMaster7.xml"},
        {"master outside", "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "../../../../../../../etc/passwd"},
        {"master's layout is the master", "ppt/slideMasters/_rels/slideMaster1.xml.rels", "slideMaster1.xml"},
        {"master's layout is the slide", "ppt/slideMasters/_rels/slideMaster1.xml.rels", "../slides/slide1.xml"},
        {"empty target", "ppt/slides/_rels/slide1.xml.rels", ""},
    };
    for (const RelationshipCase& c : cases) {
        PresentationParts parts;
        parts.layoutShapes =
            "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"T\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr>"
            "</p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm>"
            "</p:spPr></p:sp>";
        parts.AddSlide(
            "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"T\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr>"
            "</p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:p><a:r><a:t>x</a:t></a:r></a:p></p:txBody></p:sp>");
        std::map<std::string, std::string> files = parts.Parts();
        std::string& rels = files[c.part];
        const std::string from = "Target=\"";
        const size_t start = rels.find(from) + from.size();
        rels.replace(start, rels.find('"', start) - start, c.target);
        std::string path = WritePackage("rels.pptx", files);
        QbDocumentX document;
        ASSERT_EQ(document.Initialize(path.data()), 1) << c.what;
        ASSERT_EQ(document.ReadPptxMain(), 1) << c.what;
        KDWFilterInterfaceType out{};
        const int read = document.ReadPptxSlide(1, 1, &out, 0);
        EXPECT_EQ(read != 0, out.page != nullptr) << c.what;
        KDWDelete(out.page);
        KDWDelete(out.document);
    }
}

}  // namespace
