// The slide document's road into the slide editor: the presentation part read with the
// editable document present summarises every layout's placeholders, and a slide asked for
// in the editor's mode becomes its editable page (its master's page made first) rather than
// a viewer page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ooxml/package_charts.h"
#include "painter/page_reading.h"
#include "python_judge.h"
#include "tools_common/run_command.h"
#include "wordproc/drawing/image_object.h"
#include "xlsx/xlsx_reader.h"
#include "pptx/pptx_importer.h"
#include "pptx_fixture.h"
#include "scratch_folder.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace {

using pptx_testing::PresentationParts;

const char kTitle[] =
    "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/>"
    "</p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"1828800\" "
    "cy=\"914400\"/></a:xfrm></p:spPr><p:txBody><a:bodyPr/><a:p><a:r><a:t>Title</a:t></a:r></a:p>"
    "</p:txBody></p:sp>";

class EditorRoad : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        doc->Init(20, -1, 0, 0, 1);
        doc->masterPages.deleteAll();
        doc->bodyPages.deleteAll();
    }

    void TearDown() override
    {
        presentation.reset();
        FaceDocument::TearDown();
    }

    int Open(const PresentationParts& parts)
    {
        pptx_testing::PptxTest::WriteZip(scratch.path() + "/e.pptx", parts.Parts());
        presentation = std::make_unique<QbDocumentX>();
        std::string path = scratch.path() + "/e.pptx";
        return presentation->Initialize(path.data()) != 0 ? presentation->ReadPptxMain() : 0;
    }

    base_testing::ScratchFolder scratch;
    std::unique_ptr<QbDocumentX> presentation;
};

TEST_F(EditorRoad, ThePresentationPartsReadSummarisesEachLayout)
{
    PresentationParts parts;
    parts.layoutAttributes = "type=\"titleOnly\"";
    parts.layoutShapes = kTitle;
    parts.AddSlide("");
    ASSERT_EQ(Open(parts), 1);
    ASSERT_EQ(doc->layoutPlaceholders.size(), 1u);
    EXPECT_EQ(doc->layoutPlaceholders[0].layoutNumber, 1);
    EXPECT_EQ(doc->layoutPlaceholders[0].layoutType, 7);
    EXPECT_EQ(doc->layoutPlaceholders[0].masterId, static_cast<int>(2147483648u));
    EXPECT_EQ(doc->layoutPlaceholders[0].types[0], 16) << "the title";
}

TEST_F(EditorRoad, ASlideInTheEditorsModeBecomesItsEditablePage)
{
    PresentationParts parts;
    parts.AddSlide(kTitle);
    ASSERT_EQ(Open(parts), 1);
    ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
    KDWFilterInterfaceType out{};
    out.filterWord2 = kPptxSlideEditorWord;
    ASSERT_EQ(presentation->ReadPptxSlide(1, 1, &out, 0), 1);
    EXPECT_EQ(out.page, nullptr) << "no viewer page in the editor";
    EXPECT_GE(doc->masterPages.count(), 1u) << "the master's page first";
    CPage* page = doc->bodyPages.getPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_nSlideIndex, 1);
    EXPECT_EQ(presentation->NotesSlide(), nullptr) << "the notes go with the request";
}

// The editable pages take the presentation's own size, wide or tall, not the PowerPoint 97
// document's (which a PPTX file has none of).
TEST_F(EditorRoad, EditablePagesTakeTheSlidesSize)
{
    struct SizeCase {
        const char* slideSize;
        int32_t width;
        int32_t height;
    };
    const SizeCase cases[] = {
        {"<p:sldSz cx=\"12192000\" cy=\"6858000\"/>", 19200, 10800},  // 16:9
        {"<p:sldSz cx=\"6858000\" cy=\"9144000\"/>", 10800, 14400},   // portrait
    };
    for (const SizeCase& c : cases) {
        doc->masterPages.deleteAll();
        doc->bodyPages.deleteAll();
        PresentationParts parts;
        parts.slideSize = c.slideSize;
        parts.AddSlide(kTitle);
        ASSERT_EQ(Open(parts), 1) << c.slideSize;
        ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
        KDWFilterInterfaceType out{};
        out.filterWord2 = kPptxSlideEditorWord;
        ASSERT_EQ(presentation->ReadPptxSlide(1, 1, &out, 0), 1) << c.slideSize;
        CPage* page = doc->bodyPages.getPage(1);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_paper.m_nWidth, c.width) << c.slideSize;
        EXPECT_EQ(page->m_paper.m_nHeight, c.height) << c.slideSize;
        ASSERT_GE(doc->masterPages.count(), 1u);
        CPage* master = doc->masterPages.getPage(1);
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(master->m_paper.m_nWidth, c.width) << "the master's page, " << c.slideSize;
        EXPECT_EQ(master->m_paper.m_nHeight, c.height) << "the master's page, " << c.slideSize;
    }
}

// A chart's frame becomes a picture frame of the editable page, its picture the chart drawn
// from its embedded workbook.
TEST_F(EditorRoad, AChartBecomesAPictureOfItsEditablePage)
{
    const std::string make = vorn::tools::shell_quoted(std::string(PPTX_TESTS_DIR) + "/chart_judge.py") + " make " +
                             vorn::tools::shell_quoted(scratch.path());
    ASSERT_EQ(base_testing::RunPythonJudge(make).exit_code, 0);
    RegisterXlsxReader();  // the charts' renderer, for this test alone
    struct Unregister {
        ~Unregister() { SetFennikChartRenderer(nullptr); }
    } unregister;
    presentation = std::make_unique<QbDocumentX>();
    std::string path = scratch.path() + "/chart.pptx";
    ASSERT_NE(presentation->Initialize(path.data()), 0);
    ASSERT_EQ(presentation->ReadPptxMain(), 1);
    ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
    KDWFilterInterfaceType out{};
    out.filterWord2 = kPptxSlideEditorWord;
    ASSERT_EQ(presentation->ReadPptxSlide(1, 1, &out, 0), 1);
    int pictures = 0;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        const auto* picture = dynamic_cast<const CImageObject*>(f);
        int32_t size = 0;
        const uint8_t* bytes =
            picture != nullptr && picture->isPictureFrame() ? picture->getRawImage(doc, &size) : nullptr;
        if (bytes != nullptr && size > 0) {
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 1);
}

}  // namespace
