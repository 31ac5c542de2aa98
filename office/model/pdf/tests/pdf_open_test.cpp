// The PDF adapter as the Painter's ".pdf" filter, opened through the engine's scripted UI.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/event_loop.h"
#include "engine/gui_events.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine/search_call.h"
#include "engine_fixture.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "painter/find_and_go.h"
#include "painter/find_word.h"
#include "painter/page_cache.h"
#include "painter/page_composition.h"
#include "painter/screen_buffers.h"
#include "rt/mem_pool.h"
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
        WriteTestPdf(kind, path);
        return path;
    }
    // The three pages of "words" opened; its path in `path`.
    void OpenWords(std::string& path)
    {
        path = MakePdf("words");
        ASSERT_EQ(Open(path), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(B_GetPageCount(), 3);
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

// The words of each page as pdftotext -bbox finds them.
std::vector<std::vector<JudgedWord>> JudgedPageWords(const std::string& path, int pages)
{
    std::vector<std::vector<JudgedWord>> words;
    for (int page = 1; page <= pages; ++page) {
        words.push_back(JudgedWords(path, page, false));
    }
    return words;
}

// How far, in points, the document's current-hit rectangle (page units, 15 a point) lies
// from a box: the largest distance of the four edges.
double EdgeDistance(const int32_t* rect, const JudgedWord& box)
{
    const double edges[4] = {box.xMin, box.yMin, box.xMax, box.yMax};
    double worst = 0;
    for (int i = 0; i < 4; ++i) {
        worst = std::max(worst, std::abs(rect[i] / 15.0 - edges[i]));
    }
    return worst;
}

std::string Normalised(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string word; in >> word;) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// A page's text as pdftotext -raw reads it, whitespace aside.
std::string RawPageText(const std::string& path, int page)
{
    const std::string n = std::to_string(page);
    return Normalised(CheckedShell("pdftotext -f " + n + " -l " + n + " -raw '" + path + "' -"));
}

// The current hit's rectangle, in page units, as the page shows it: `drawn` is the document's
// hit rectangle that drawing the hit's rows records, `measured` the union of the rectangles
// findword gives the hit's characters without drawing (as a touched word is framed).
struct ShownHit {
    int32_t drawn[4] = {};
    int32_t measured[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};

ShownHit ShowCurrentHit()
{
    ShownHit shown;
    KDWPage* page = gpPaint->page;
    KDWTextLine* hitLine = nullptr;
    for (int i = 0; i < page->GetDataSize() && hitLine == nullptr; ++i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        if (object->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(object);
        for (uint32_t r = 0; r < line->runs.count() && hitLine == nullptr; ++r) {
            const KDWText* run = line->runs[r];
            for (uint32_t c = 0; c < run->marks.count(); ++c) {
                hitLine = run->marks[c] == 2 ? line : hitLine;
            }
        }
    }
    if (hitLine == nullptr) {
        ADD_FAILURE() << "no character marked as the current hit";
        return shown;
    }
    // The rows of the hit drawn as a frame the width of the page, from a little above them.
    Painter* engine = gpPaint;
    Painter view{};
    view.dpiX = view.dpiY = engine->dpiX;
    view.zoom = engine->zoom;
    view.doc = engine->doc;
    view.page = page;
    view.curPage = engine->curPage;
    const int32_t top = twips2DeviceY(hitLine->y - hitLine->height, view.zoom, 0, view.dpiY);
    view.ptView = BPoint(0, std::max(top - 10, 0));
    const int w = twips2DeviceX(page->property.width, view.zoom, view.dpiX);
    const int h = 60;
    view.paintRect = BRect(0, 0, w, h);
    gpPaint = &view;
    _tBITMAPINFOHEADER* bitmap = MakeDeviceDIB(w, h, 16);
    if (bindContext(paintContext_Painter(&view), bitmap) == 1) {
        makePagePixmap_Painter2(&view, bitmap);
    }
    std::copy(view.doc->selection, view.doc->selection + 4, shown.drawn);
    findword(&view, paintContext_Painter(&view), hitLine, page, BPoint(0, 0), 0);
    for (uint32_t r = 0; r < hitLine->runs.count(); ++r) {
        const KDWText* run = hitLine->runs[r];
        for (uint32_t c = 0; c < run->marks.count() && c < run->charRects.count(); ++c) {
            if (run->marks[c] == 2) {
                const _TqRect& box = run->charRects[c];
                shown.measured[0] = std::min(shown.measured[0], box.left);
                shown.measured[1] = std::min(shown.measured[1], box.top);
                shown.measured[2] = std::max(shown.measured[2], box.right);
                shown.measured[3] = std::max(shown.measured[3], box.bottom);
            }
        }
    }
    TqFree(bitmap);
    freeScreenBuffer_Painter(&view);
    gpPaint = engine;
    return shown;
}

// A whole-word, case-matching search for each word pdftotext finds shows, page by page, as
// many hits as pdftotext counts of that word there, and then comes back to its start. Each
// hit shown is framed, within a point on every edge, by the box of one of those words, and
// every box frames one hit.
TEST_F(PdfOpenTest, AWholeWordSearchFindsEachWordAsOftenAsPdftotext)
{
    std::string path;
    ASSERT_NO_FATAL_FAILURE(OpenWords(path));
    const int pages = B_GetPageCount();
    const auto judged = JudgedPageWords(path, pages);
    std::set<std::string> vocabulary;
    for (const auto& words : judged) {
        for (const JudgedWord& w : words) {
            vocabulary.insert(w.text);
        }
    }
    ASSERT_GE(vocabulary.size(), 5U);
    for (const std::string& word : vocabulary) {
        SCOPED_TRACE(word);
        std::vector<int> expected(static_cast<size_t>(pages));
        for (int page = 0; page < pages; ++page) {
            const auto& words = judged[static_cast<size_t>(page)];
            expected[static_cast<size_t>(page)] = static_cast<int>(
                std::count_if(words.begin(), words.end(), [&](const JudgedWord& w) { return w.text == word; }));
        }
        unsigned position = 0;
        ASSERT_EQ(setPage_Painter(gpPaint, 1, 0, &position), 1);
        std::vector<int> found(static_cast<size_t>(pages));
        std::set<const JudgedWord*> framed;
        int result = kFindShown;
        for (int n = 0; n < 200 && result == kFindShown; ++n) {
            FennikSearchRequest request{};
            request.requestCode = 45;
            request.text = word.c_str();
            request.options[0] = 1;  // match case
            request.options[1] = 1;  // whole word
            ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), engine_testing::RecordResult), 1);
            RunTimer();
            result = B_GetSearchResult();
            if (result != kFindShown) {
                continue;
            }
            ++found[gpPaint->curPage - 1];
            const ShownHit shown = ShowCurrentHit();
            const JudgedWord* nearest = nullptr;
            for (const JudgedWord& w : judged[gpPaint->curPage - 1]) {
                if (w.text == word &&
                    (nearest == nullptr || EdgeDistance(shown.drawn, w) < EdgeDistance(shown.drawn, *nearest))) {
                    nearest = &w;
                }
            }
            ASSERT_NE(nearest, nullptr);
            const auto where = [&](const int32_t* r) {
                std::ostringstream out;
                out << "page " << gpPaint->curPage << " (" << r[0] / 15.0 << ", " << r[1] / 15.0 << ")-(" << r[2] / 15.0
                    << ", " << r[3] / 15.0 << "), box (" << nearest->xMin << ", " << nearest->yMin << ")-("
                    << nearest->xMax << ", " << nearest->yMax << ")";
                return out.str();
            };
            EXPECT_LE(EdgeDistance(shown.drawn, *nearest), 1.0) << "drawn " << where(shown.drawn);
            EXPECT_LE(EdgeDistance(shown.measured, *nearest), 1.0) << "measured " << where(shown.measured);
            EXPECT_TRUE(framed.insert(nearest).second) << "a box framed twice";
        }
        EXPECT_EQ(result, kFindBackAtStart);
        EXPECT_EQ(found, expected);
        Send(51);
    }
}

// The text handed out piece by piece, from the start of page 1 and then on, is each page's
// text as pdftotext -raw reads it, whitespace aside; after the last page an empty piece.
TEST_F(PdfOpenTest, PiecesOfTextArePdftotextsRawTextPageByPage)
{
    std::string path;
    ASSERT_NO_FATAL_FAILURE(OpenWords(path));
    const int pages = B_GetPageCount();
    engine_testing::g_pieces.clear();
    for (int n = 0; n <= pages; ++n) {
        ASSERT_EQ(SendWords(57, {-1, n == 0 ? 0 : 1, 0, 0, 0, 0}), 1);
        RunTimer();
    }
    ASSERT_EQ(engine_testing::g_pieces.size(), static_cast<size_t>(pages + 1));
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(Normalised(engine_testing::g_pieces[static_cast<size_t>(page - 1)]), RawPageText(path, page))
            << "page " << page;
    }
    EXPECT_EQ(engine_testing::g_pieces.back(), "") << "nothing after the last page";
}

// After the text is read on to the last page, the viewer moves back a page at a time and
// then to each other page by number: each page shows its own text again. The pages read on are
// not in the page cache; a move to one reads it through the filter.
TEST_F(PdfOpenTest, MovesAfterReadingOnShowEachPageAgain)
{
    constexpr uint16_t kTextRequest = 57;
    constexpr uint16_t kPreviousPage = 6;
    constexpr uint16_t kGoToPage = 11;
    std::string path;
    ASSERT_NO_FATAL_FAILURE(OpenWords(path));
    const int pages = B_GetPageCount();
    std::vector<std::string> expected;
    for (int page = 1; page <= pages; ++page) {
        expected.push_back(RawPageText(path, page));
    }
    for (int n = 0; n <= pages; ++n) {
        ASSERT_EQ(SendWords(kTextRequest, {-1, n == 0 ? 0 : 1, 0, 0, 0, 0}), 1);
        RunTimer();
    }
    ASSERT_EQ(gpPaint->curPage, static_cast<uint32_t>(pages));
    for (int page = 2; page <= pages; ++page) {
        EXPECT_FALSE(HoldsPageStream(*CacheEntryOf(gpPaint, static_cast<uint32_t>(page)))) << page;
    }
    // The text of the page shown, read from its start.
    const auto shownText = [&] {
        engine_testing::g_pieces.clear();
        EXPECT_EQ(SendWords(kTextRequest, {-1, 0, 0, 0, 0, 0}), 1);
        RunTimer();
        return engine_testing::g_pieces.empty() ? std::string("(none)") : Normalised(engine_testing::g_pieces.back());
    };
    for (int page = pages - 1; page >= 1; --page) {
        ASSERT_EQ(SendWords(kPreviousPage, {}), 1) << page;
        RunTimer();
        EXPECT_EQ(gpPaint->curPage, static_cast<uint32_t>(page));
        EXPECT_EQ(shownText(), expected[static_cast<size_t>(page - 1)]) << "back to page " << page;
    }
    for (const int page : {3, 1, 2}) {  // a move to the page shown is refused
        ASSERT_EQ(SendWords(kGoToPage, {page}), 1) << page;
        RunTimer();
        EXPECT_EQ(gpPaint->curPage, static_cast<uint32_t>(page));
        EXPECT_EQ(shownText(), expected[static_cast<size_t>(page - 1)]) << "to page " << page;
    }
}

}  // namespace
}  // namespace pdf_testing
