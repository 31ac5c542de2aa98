// The PDF adapter as the Painter's ".pdf" filter, opened through the engine's scripted UI.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "pdf_fixture.h"

extern "C" int B_GetPageCount();

namespace pdf_testing {
namespace {

class PdfOpenTest : public engine_testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(RegisterPdfDocumentFilter());
        ASSERT_EQ(Start(), 1);
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        DezizEvavido_Close_Pdf();
    }

    std::string MakePdf(const std::string& kind)
    {
        const std::string path = folder + "/" + kind + ".pdf";
        CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " + PDF_TESTS_DIR + "/make_pdfs.py " + kind + " '" + path +
                     "'");
        return path;
    }
};

TEST_F(PdfOpenTest, ReportsThePageCount)
{
    ASSERT_EQ(Open(MakePdf("pages3")), 1);
    RunTimer();
    const auto opened = engine_testing::ResultsOfType(kResultOpened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(engine_testing::ResultsOfType(kResultOpenFailed).empty());
    EXPECT_EQ(B_GetPageCount(), 3);
}

TEST_F(PdfOpenTest, LockedAndDamagedFilesFailWithTheirErrors)
{
    const std::string plain = MakePdf("pages2");
    const std::string locked = folder + "/locked.pdf";
    CheckedShell("qpdf --encrypt secret secret 256 -- '" + plain + "' '" + locked + "'");
    const std::string damaged = folder + "/damaged.pdf";
    CheckedShell("head -c 300 '" + plain + "' > '" + damaged + "'");
    const struct {
        std::string path;
        int error;
    } cases[] = {{locked, kPdfErrorPassword}, {damaged, kPdfErrorOpen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        engine_testing::g_results.clear();
        ASSERT_EQ(Open(c.path), 1);
        RunTimer();
        const auto failed = engine_testing::ResultsOfType(kResultOpenFailed);
        // The engine tells a failure again when it closes the document (not for a refused
        // password): each report carries the filter's error.
        ASSERT_FALSE(failed.empty());
        for (const auto& report : failed) {
            EXPECT_EQ(report.values[0], c.error);
        }
        EXPECT_TRUE(engine_testing::ResultsOfType(kResultOpened).empty());
        Send(kRequestClose);
        RunTimer();
    }
}

// What pdfinfo reads of each page: its media box in points and its rotation.
struct PdfinfoPage {
    double width;
    double height;
    int rotation;
};

std::vector<PdfinfoPage> PdfinfoPages(const std::string& path, int* count)
{
    const std::string out = CheckedShell("pdfinfo -f 1 -l 1000 '" + path + "'");
    std::vector<PdfinfoPage> pages;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        double width = 0;
        double height = 0;
        int rotation = 0;
        if (std::sscanf(line.c_str(), "Pages: %d", count) == 1) {
            continue;
        }
        if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &number, &width, &height) == 3) {
            pages.push_back({width, height, 0});
        } else if (std::sscanf(line.c_str(), "Page %d rot: %d", &number, &rotation) == 2 && !pages.empty()) {
            pages.back().rotation = rotation;
        }
    }
    return pages;
}

// Pages of mixed sizes and rotations: the count and every page's size, reached by page moves,
// are pdfinfo's in points times 15, a page turned a quarter shown turned.
TEST_F(PdfOpenTest, PageCountAndSizesArePdfinfosInPointsTimesFifteen)
{
    const std::string path = MakePdf("mixed");
    int count = 0;
    const std::vector<PdfinfoPage> expected = PdfinfoPages(path, &count);
    ASSERT_EQ(count, 6);
    ASSERT_EQ(expected.size(), 6U);
    ASSERT_EQ(Open(path), 1);
    RunTimer();
    ASSERT_EQ(engine_testing::ResultsOfType(kResultOpened).size(), 1U);
    EXPECT_EQ(B_GetPageCount(), count);
    for (int page = 1; page <= count; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        if (page > 1) {
            ASSERT_EQ(SendWords(8, {}), 1) << "the next page";
            RunTimer();
        }
        ASSERT_NE(gpPaint->page, nullptr);
        ASSERT_EQ(gpPaint->curPage, static_cast<uint32_t>(page));
        const PdfinfoPage& info = expected[static_cast<size_t>(page - 1)];
        const bool quarter = info.rotation % 180 != 0;
        EXPECT_EQ(gpPaint->page->property.width, static_cast<int32_t>((quarter ? info.height : info.width) * 15));
        EXPECT_EQ(gpPaint->page->property.height, static_cast<int32_t>((quarter ? info.width : info.height) * 15));
    }
    // And back from the last page to the first.
    ASSERT_EQ(SendWords(5, {}), 1);
    RunTimer();
    EXPECT_EQ(gpPaint->curPage, 1U);
    EXPECT_EQ(gpPaint->page->property.width, static_cast<int32_t>(expected[0].width * 15));
}

// The page's runs name fonts by their index in the adapter's table: the Painter's document
// holds that table, entry for entry, with its default font after it.
TEST_F(PdfOpenTest, RunsFindTheirFontsInThePaintersDocument)
{
    ASSERT_EQ(Open(MakePdf("text")), 1);
    RunTimer();
    ASSERT_NE(gpPaint, nullptr);
    ASSERT_NE(gpPaint->page, nullptr);
    const KDWDoc* adapter = gpPDFDoc->getKDWDoc();
    const KDWDoc* shown = gpPaint->doc;
    ASSERT_NE(adapter, nullptr);
    ASSERT_GE(adapter->fonts.count(), 2U) << "two faces at least";
    ASSERT_GE(shown->fonts.count(), adapter->fonts.count());
    for (uint32_t i = 0; i < adapter->fonts.count(); ++i) {
        EXPECT_EQ(std::memcmp(&shown->fonts[i], &adapter->fonts[i], sizeof(KDWFont)), 0) << "font " << i;
    }
    int runs = 0;
    for (int i = 0; i < gpPaint->page->GetDataSize(); ++i) {
        KDWData* data = gpPaint->page->dataObjects[i];
        if (data->GetType() != kKDWTextLine) {
            continue;
        }
        const auto* line = static_cast<const KDWTextLine*>(data);
        for (int k = 0; k < line->GetTextSize(); ++k) {
            EXPECT_LT(static_cast<uint32_t>(line->GetText(k)->fontId), adapter->fonts.count());
            ++runs;
        }
    }
    EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace pdf_testing
