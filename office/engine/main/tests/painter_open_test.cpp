// Documents opened and paged through the scripted UI, judged by the page model's codec: the
// page the engine shows after each move is the page the codec reads from the stream.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <algorithm>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "engine/event_loop.h"
#include "engine/gui_events.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine_fixture.h"
#include "model/kdw_page.h"
#include "page_judge.h"
#include "painter/page_layout.h"
#include "painter/screen_rect.h"

namespace engine_testing {
namespace {

using painter_testing::Judge;
using painter_testing::Lines;
using painter_testing::Summary;

constexpr uint16_t kFirstPage = 5;
constexpr uint16_t kPreviousPage = 6;
constexpr uint16_t kNextPage = 8;
constexpr uint16_t kLastPage = 10;
constexpr uint16_t kGoToPage = 11;

class PainterOpenTest : public EngineTest {
protected:
    // The open through the request, run until its results are in.
    void OpenAndRun(const std::string& path)
    {
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(Open(path), 1);
        RunTimer();
    }

    // The document shown in the continuous column, through the display-mode request.
    void ShowInTheColumn()
    {
        FennikWordsRequest request{};
        request.requestCode = 56;
        request.value = 1;
        ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(gpPaint->layout->displayMode, kContinuousMode);
    }

    // The summary of the page shown, in the judge's "<page> <summary>" form.
    static std::string Shown()
    {
        return gpPaint != nullptr && gpPaint->page != nullptr
                   ? std::to_string(gpPaint->curPage) + " " + Summary(gpPaint->page)
                   : std::string("no page");
    }
};

TEST_F(PainterOpenTest, EveryPageOfAThreeHundredPageStreamIsReachedByPageMoves)
{
    ASSERT_EQ(Start(), 1);
    const std::string path = WritePageStream("long.kdw", 300);
    const std::vector<std::string> expected = Lines(Judge("pages '" + path + "'"));
    ASSERT_EQ(expected.size(), 300U);
    OpenAndRun(path);
    ASSERT_EQ(ResultsOfType(kResultOpened).size(), 1U);
    EXPECT_EQ(B_GetPageCount(), 300);
    EXPECT_EQ(gpPaint->masterPageCount, 2);
    EXPECT_EQ(Shown(), expected[0]);

    struct Move {
        const char* what;
        uint16_t request;
        int32_t page;
        int result;
        uint32_t shown;
    } moves[] = {
        {"first at the first page", kFirstPage, 0, -257, 1},
        {"last", kLastPage, 0, 1, 300},
        {"last at the last page", kLastPage, 0, -257, 300},
        {"to page 0x7FFFFFFF", kGoToPage, 0x7FFFFFFF, -257, 300},
        {"first", kFirstPage, 0, 1, 1},
        {"to page 150", kGoToPage, 150, 1, 150},
    };
    for (const Move& move : moves) {
        g_results.clear();
        EXPECT_EQ(SendWords(move.request, {move.page}), move.result) << move.what;
        RunTimer();
        EXPECT_EQ(gpPaint->curPage, move.shown) << move.what;
        EXPECT_EQ(Shown(), expected[move.shown - 1]) << move.what;
    }
    // The Painter's own page move bounds a page past the last to the last.
    unsigned position = 0;
    EXPECT_EQ(setPage_Painter(gpPaint, 0x7FFFFFFF, 0, &position), 1);
    EXPECT_EQ(Shown(), expected[299]);

    // Back to the first page, one move at a time, then forward again: every page is shown
    // as the codec reads it.
    for (uint32_t page = 299; page >= 1; --page) {
        ASSERT_EQ(SendWords(kPreviousPage, {}), 1) << page;
        RunTimer();
        ASSERT_EQ(Shown(), expected[page - 1]);
    }
    for (uint32_t page = 2; page <= 300; page += 37) {
        ASSERT_EQ(SendWords(kGoToPage, {static_cast<int32_t>(page)}), 1) << page;
        RunTimer();
        ASSERT_EQ(Shown(), expected[page - 1]);
    }
    const auto moved = ResultsOfType(kResultPageMove);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back().values[2], 300) << "each move tells the page count";
}

// The open shows a portrait page at its fit width at least, however the screen is turned;
// a saved page is where the open starts.
TEST_F(PainterOpenTest, PortraitPageNeverOpensBelowFitWidth)
{
    for (const auto& [width, height] : {std::pair{320, 480}, std::pair{480, 320}, std::pair{1200, 200}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ASSERT_EQ(Start(width, height), 1);
        OpenAndRun(WritePageStream("portrait.kdw", 3, 2));
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(gpPaint->documentShown, 1);
        EXPECT_EQ(gpPaint->curPage, 2U) << "the saved page";
        EXPECT_GE(gpPaint->zoom, getPageZoomScale_Painter(gpPaint, kFitWidth));
        B_Finalize();
        g_results.clear();
    }
}

// An open that gives the screen it is shown on (a page area below the UI's title bar) gets
// its frames at that size, the page laid out for it; one that gives none keeps the screen.
TEST_F(PainterOpenTest, AnOpenGivingItsScreenGetsItsFramesAtThatSize)
{
    const struct Case {
        int width, height;
        int expectWidth, expectHeight;
    } cases[] = {{320, 432, 320, 432}, {0, 0, 320, 432}, {300, 480, 300, 480}};
    ASSERT_EQ(Start(320, 480), 1);
    const std::string path = WritePageStream("portrait.kdw", 3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        g_results.clear();
        FennikOpenRequest request{};
        request.requestCode = kRequestOpen;
        request.path = path.c_str();
        request.screenWidth = c.width;
        request.screenHeight = c.height;
        ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult), 1);
        RunTimer();
        const std::vector<Recorded> frames = ResultsOfType(kResultBitmap);
        ASSERT_FALSE(frames.empty());
        for (const Recorded& frame : frames) {
            EXPECT_EQ(frame.values[0], c.expectWidth);
            EXPECT_EQ(frame.values[1], c.expectHeight);
        }
    }
}

// A file that is no page stream, or one cut short, fails the open with -4; the document is
// closed and nothing of it stays.
TEST_F(PainterOpenTest, FileThatIsNoPageStreamFailsWithMinusFour)
{
    ASSERT_EQ(Start(), 1);
    const std::string whole = WritePageStream("whole.kdw", 3);
    std::string bytes;
    {
        std::FILE* file = std::fopen(whole.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            bytes.append(buffer, got);
        }
        std::fclose(file);
    }
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"text", "%PDF-1.4 not a page stream"},
        {"empty", ""},
        {"the first 40 bytes of a stream", bytes.substr(0, 40)},
        {"a stream without its pages", bytes.substr(0, bytes.size() / 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE* file = std::fopen("broken.kdw", "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(c.content.data(), 1, c.content.size(), file);
        std::fclose(file);
        g_results.clear();
        OpenAndRun("broken.kdw");
        const auto failed = ResultsOfType(kResultOpenFailed);
        ASSERT_FALSE(failed.empty());
        EXPECT_EQ(failed[0].values[0], -4);
        EXPECT_TRUE(ResultsOfType(kResultOpened).empty());
        EXPECT_EQ(gpPaint, nullptr) << "the timer closes the failed document";
    }
}

// The builders read the Painter's view: its zoom within its limits, its rotation, and the
// scroll information of the page shown.
TEST_F(PainterOpenTest, BuildersSeeThePaintersView)
{
    ASSERT_EQ(Start(), 1);
    OpenAndRun(WritePageStream("view.kdw", 3));
    ASSERT_NE(gFennikBuilderHooks.viewState, nullptr);
    const FennikViewState* view = gFennikBuilderHooks.viewState();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->zoom, gpPaint->zoom);
    EXPECT_LE(view->minimumZoom, view->zoom);
    EXPECT_GE(view->maximumZoom, view->zoom);
    EXPECT_EQ(view->scrollInfo & kScrollPreviousPage, 0U) << "the first page";

    constexpr uint16_t kZoomTo100 = 18;
    ASSERT_EQ(Send(kZoomTo100), 1);
    RunTimer();
    EXPECT_EQ(gpPaint->zoom, 100);
    EXPECT_EQ(gFennikBuilderHooks.viewState()->zoom, 100);
    // An A4 page at 100 % is larger than the screen, shown from its top-left corner.
    const uint32_t info = gFennikBuilderHooks.viewState()->scrollInfo;
    EXPECT_EQ(info & (kScrollLeft | kScrollUp | kScrollRight | kScrollDown), kScrollRight | kScrollDown);

    constexpr uint16_t kRotateTo = 30;
    ASSERT_EQ(SendWords(kRotateTo, {90}), 1);
    RunTimer();
    EXPECT_EQ(gFennikBuilderHooks.viewState()->rotation, 90);
}

// A PNG opens through the request from its file and from the UI's memory block, as one page
// fitted to the screen; a damaged one fails the open and leaves no document.
TEST_F(PainterOpenTest, PicturesOpenAsOnePageFromTheirFileOrFromMemory)
{
    ASSERT_EQ(Start(320, 480), 1);
    const std::string bytes = WritePicture("picture.png", 3, 40, 20);
    ASSERT_FALSE(bytes.empty());

    const auto expectPicturePage = [] {
        EXPECT_FALSE(ResultsOfType(kResultOpened).empty());
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_NE(gpPaint->page, nullptr);
        EXPECT_EQ(gpPaint->page->GetImageSize(), 1);
        EXPECT_EQ(gpPaint->page->property.width, Device2twips(320, 100, gpPaint->dpiX));
        EXPECT_EQ(gpPaint->page->property.height, Device2twips(160, 100, gpPaint->dpiX));
        EXPECT_EQ(Tqcontext.config.totalPages, 1);
    };
    OpenAndRun("picture.png");
    expectPicturePage();

    g_results.clear();
    FennikOpenRequest request{};
    request.requestCode = kRequestOpen;
    request.openFlags = 1;
    request.path = "in-memory.png";  // no such file: only the block holds the picture
    request.buffer = bytes.data();
    request.length = static_cast<int32_t>(bytes.size());
    ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult), 1);
    RunTimer();
    expectPicturePage();

    g_results.clear();
    std::FILE* file = std::fopen("damaged.png", "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, 30, file);
    std::fclose(file);
    OpenAndRun("damaged.png");
    const auto failed = ResultsOfType(kResultOpenFailed);
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed[0].values[0], -4);
    EXPECT_EQ(gpPaint, nullptr);
}

// In the continuous column a redraw reads every page the screen shows through the long
// process, each the page the codec reads at that number, and renders them all.
TEST_F(PainterOpenTest, ColumnRedrawReadsAndRendersThePagesShown)
{
    ASSERT_EQ(Start(), 1);
    const std::string path = WritePageStream("column.kdw", 12);
    const std::vector<std::string> expected = Lines(Judge("pages '" + path + "'"));
    ASSERT_EQ(expected.size(), 12U);
    OpenAndRun(path);
    ASSERT_NE(gpPaint, nullptr);
    ASSERT_EQ(gpPaint->layout->SetDisplayMode(kContinuousMode), kDisplayModeSet);
    gpPaint->layout->CntSetpage(1, 1);
    gpPaint->layout->CntScroll(0, 300);  // pages 1 and 2 on the screen
    ASSERT_EQ(SendWords(kRequestRedraw, {}), 1);
    RunTimer();
    PageLayoutManager& layout = *gpPaint->layout;
    int shown = 0;
    for (int32_t i = 0; i < layout.pages.count(); ++i) {
        const PagePainter* p = layout.pages.GetPagePainter(i);
        if (!Overlaps(p->screenRect, layout.screenRect)) {
            continue;
        }
        SCOPED_TRACE(p->pageNo);
        ++shown;
        ASSERT_NE(p->page, nullptr);
        EXPECT_EQ(std::to_string(p->pageNo) + " " + Summary(p->page), expected[static_cast<size_t>(p->pageNo - 1)]);
        EXPECT_TRUE(p->IsDrawComplete(layout.screenRect));
    }
    EXPECT_GE(shown, 2);
    EXPECT_FALSE(ResultsOfType(kResultBitmap).empty()) << "the frames went to the UI";
}

// The UI switches the display mode with request 56: each answer reaches it, a one-page
// document refuses the column, and the way back keeps the scroll position.
TEST_F(PainterOpenTest, DisplayModeRequestSwitchesAndReports)
{
    ASSERT_EQ(Start(), 1);
    const auto change = [](int mode) {
        FennikWordsRequest request{};
        request.requestCode = 56;
        request.value = static_cast<uint16_t>(mode);
        return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
    };
    const auto lastAnswer = [] {
        const std::vector<Recorded> answers = ResultsOfType(kResultChangeDisplay);
        return answers.empty() ? 0 : answers.back().values[0];
    };
    OpenAndRun(WritePageStream("one.kdw", 1));
    ASSERT_EQ(change(1), 1);
    RunTimer();
    EXPECT_EQ(lastAnswer(), kDisplayModeOnePage);
    EXPECT_EQ(gpPaint->layout->displayMode, kSinglePageMode);
    ASSERT_EQ(Send(kRequestClose), 1);
    RunTimer();

    OpenAndRun(WritePageStream("many.kdw", 6));
    gpPaint->zoom = 100;
    ASSERT_EQ(change(1), 1);
    RunTimer();
    EXPECT_EQ(lastAnswer(), kDisplayModeSet);
    ASSERT_EQ(gpPaint->layout->displayMode, kContinuousMode);
    ASSERT_EQ(change(1), 1);
    RunTimer();
    EXPECT_EQ(lastAnswer(), kDisplayModeUnchanged);
    gpPaint->layout->CntScroll(0, 200);
    const BRect shown = gpPaint->layout->pages(static_cast<int32_t>(gpPaint->curPage))->screenRect;
    ASSERT_EQ(change(0), 1);
    RunTimer();
    EXPECT_EQ(lastAnswer(), kDisplayModeSet);
    EXPECT_EQ(gpPaint->layout->displayMode, kSinglePageMode);
    EXPECT_EQ(gpPaint->ptView.y, -shown.top) << "the scroll position is kept";
    EXPECT_NE(gpPaint->page, nullptr);
    // A document closed in the column frees its pages once (the sanitizer's judgement).
    ASSERT_EQ(change(1), 1);
    RunTimer();
    ASSERT_EQ(gpPaint->layout->displayMode, kContinuousMode);
    ASSERT_EQ(Send(kRequestClose), 1);
    RunTimer();
    EXPECT_EQ(ResultsOfType(kResultCloseDoc).size(), 2U);
}

// Page moves in the column: the jump puts the page at the top, the long process reads the
// pages the screen then shows (each the page the codec reads) and renders them.
TEST_F(PainterOpenTest, PageMovesInTheColumnReadTheirPagesAtTheirOwnSizes)
{
    ASSERT_EQ(Start(), 1);
    const std::string path = WritePageStream("jumps.kdw", 12);
    const std::vector<std::string> expected = Lines(Judge("pages '" + path + "'"));
    OpenAndRun(path);
    ShowInTheColumn();
    PageLayoutManager& layout = *gpPaint->layout;
    for (int32_t page : {7, 12, 2, 11, 1, 12, 6, 12}) {
        SCOPED_TRACE(page);
        ASSERT_EQ(SendWords(kGoToPage, {page}), 1);
        RunTimer();
        EXPECT_EQ(gpPaint->curPage, static_cast<uint32_t>(page));
        const PagePainter* shown = layout.pages(page);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->page, nullptr);
        EXPECT_EQ(std::to_string(page) + " " + Summary(shown->page), expected[static_cast<size_t>(page - 1)]);
        EXPECT_TRUE(shown->IsDrawComplete(layout.screenRect));
        // The stream's pages alternate between two shapes; each read page keeps its own.
        for (int32_t i = 0; i < layout.pages.count(); ++i) {
            const PagePainter* p = layout.pages.GetPagePainter(i);
            if (p->page == nullptr) {
                continue;
            }
            const double own = static_cast<double>(p->page->property.height) / p->page->property.width;
            const BSize size = SizeOf(p->screenRect);
            EXPECT_NEAR(static_cast<double>(size.height) / size.width, own, 0.01) << "page " << p->pageNo;
        }
        if (page == 12) {
            EXPECT_EQ(
                shown->screenRect.bottom,
                layout.screenRect.bottom - layout.GetTopAndBottomGapSize(gpPaint->zoom, Tqcontext.documentMinZoom))
                << "the last page rests on the bottom";
        }
    }
}

// A page of the column that can no longer be read (the stream cut short after it was
// opened) has no page to stay on: the stream is not the one it claimed, and the document
// ends with the fatal error reported, never a page shown as read that was not.
TEST_F(PainterOpenTest, AColumnPageThatFailsToReadEndsTheDocumentWithItsError)
{
    ASSERT_EQ(Start(), 1);
    const std::string path = WritePageStream("cut.kdw", 12);
    OpenAndRun(path);
    ShowInTheColumn();
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 100U);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 3));
    }
    g_results.clear();
    ASSERT_EQ(SendWords(kGoToPage, {12}), 1);
    RunTimer();
    EXPECT_FALSE(ResultsOfType(kResultFatalError).empty());
    EXPECT_EQ(gpPaint, nullptr) << "the timer closes the document";
}

}  // namespace
}  // namespace engine_testing
