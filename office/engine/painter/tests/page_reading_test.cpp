// Pages read from page-stream files, through a filter and from the cache, the cache window,
// and the read-ahead; judged by the page model's Python codec where bytes are stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/read_ahead.h"
#include "page_judge.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"

namespace {

using painter_testing::PainterTest;

using painter_testing::Judge;
using painter_testing::Lines;
using painter_testing::Summary;

// A filter of filter mode 8 whose document has `g_pageCount` pages: page n is n x 100 by
// 2n x 100 twips with one graph at (n, 2n).
constexpr uint16_t kTestFilterMode = 8;
int g_pageCount = 100;
int g_filterCalls = 0;
int g_extrasAlive = 0;
std::vector<uint32_t> g_readOrder;
bool g_filterFails = false;

class CountedExtra : public PageExtra {
public:
    CountedExtra() { ++g_extrasAlive; }
    ~CountedExtra() override { --g_extrasAlive; }
};

int TestFilter(Painter*, const char*, uint32_t asked, KDWFilterInterfaceType* record)
{
    // Like the real filters, a page past the end reads as the last one.
    const uint32_t pageNumber = std::min<uint32_t>(asked, static_cast<uint32_t>(g_pageCount));
    ++g_filterCalls;
    g_readOrder.push_back(pageNumber);
    if (g_filterFails) {
        g_FennikThreadAtom.errorCode = -12;
        return 0;
    }
    // Handed over at once: an engine error while the page is filled unwinds past the filter.
    KDWPage* page = record->page = KDWNew<KDWPage>();
    std::unique_ptr<KDWGraph, void (*)(KDWGraph*)> owned(KDWNew<KDWGraph>(), KDWDelete<KDWGraph>);
    KDWGraph* graph = owned.get();
    graph->x = static_cast<int32_t>(pageNumber);
    graph->y = static_cast<int32_t>(2 * pageNumber);
    graph->width = 300;
    graph->height = 400;
    page->dataObjects.Add(graph);
    owned.release();
    page->property.width = static_cast<int32_t>(pageNumber) * 100;
    page->property.height = static_cast<int32_t>(pageNumber) * 200;
    record->document->property.pageCount = g_pageCount;
    record->document->AddPage(page);
    record->page = page;
    record->pageExtra = new CountedExtra;
    return 1;
}

class PageReading : public PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        g_pageCount = 100;
        g_filterCalls = 0;
        g_filterFails = false;
        ASSERT_TRUE(RegisterPageFilter(kTestFilterMode, TestFilter));
        ASSERT_EQ(checkDocumentFilename("/docs/test.pdf"), 1);
        painter.filterMode = kTestFilterMode;
    }
    void TearDown() override
    {
        UnregisterPageFilters();
        PainterTest::TearDown();
        EXPECT_EQ(g_extrasAlive, 0) << "a filter's page object outlived its stream";
    }

    KDWPage* Read(uint32_t page)
    {
        painter.curPage = page;
        return readPage_Painter(&painter, &page, nullptr);
    }

    std::vector<uint32_t> CachedPages()
    {
        std::vector<uint32_t> pages;
        for (uint32_t page = 1; page <= getTotalPages(); ++page) {
            if (HoldsPageStream(*CacheEntryOf(&painter, page))) {
                pages.push_back(page);
            }
        }
        return pages;
    }

    base_testing::ScratchFolder folder;
};

std::vector<uint32_t> Range(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> pages;
    for (uint32_t page = first; page <= last; ++page) {
        pages.push_back(page);
    }
    return pages;
}

TEST_F(PageReading, CacheWindowKeepsTenPagesAroundTheCurrentOne)
{
    // A window as large as the document evicts nothing.
    for (uint32_t page = 1; page <= 100; ++page) {
        ASSERT_NE(Read(page), nullptr) << page;
    }
    EXPECT_EQ(CachedPages(), Range(1, 100));
    Tqcontext.viewer.cacheWindow = 10;
    ASSERT_NE(Read(50), nullptr);
    EXPECT_EQ(CachedPages(), Range(45, 54));
    // Near the end the window would only slide back over the pages kept: nothing goes.
    ASSERT_NE(Read(95), nullptr);
    std::vector<uint32_t> expected = Range(45, 54);
    expected.push_back(95);
    EXPECT_EQ(CachedPages(), expected);
    // Reading forward page by page keeps the window moving with the reader.
    for (uint32_t page = 20; page <= 30; ++page) {
        ASSERT_NE(Read(page), nullptr) << page;
    }
    EXPECT_EQ(CachedPages(), Range(25, 30));
}

// The pages whose streams the window keeps, after each of a run of reads and reads ahead, are
// those a walk of every page's entry would keep: jumps both ways, page by page forward and
// back, the pages near the end, a document that grows and shrinks while it is read (pages past
// its end keep their streams until it grows again), windows of 1 to 100. Pages read for their
// text only are not stored but still move the window; a read its filter fails changes nothing.
TEST_F(PageReading, CacheWindowKeepsWhatAWalkOfEveryPageWouldKeep)
{
    enum How { kShow, kAhead, kText, kFailedShow, kFailedText };
    struct Step {
        uint32_t page;
        How how;
        int pageCount;  // the document's pages from this read on
    };
    std::vector<Step> steps = {{150, kShow, 300}, {1, kShow, 300},    {300, kShow, 300}, {295, kShow, 300},
                               {7, kAhead, 300},  {280, kAhead, 300}, {120, kShow, 300}, {299, kShow, 300},
                               {2, kShow, 300},   {298, kAhead, 300}, {60, kShow, 300},  {150, kAhead, 300},
                               {140, kShow, 300}, {140, kShow, 300},  {400, kShow, 500}, {150, kShow, 200},
                               {20, kShow, 200},  {10, kShow, 500}};
    for (uint32_t page = 40; page <= 70; ++page) {
        steps.push_back({page, page % 3 == 0 ? kText : page % 7 == 0 ? kFailedText : kShow, 500});
    }
    for (uint32_t page = 200; page <= 260; ++page) {
        steps.push_back({page, page % 11 == 0 ? kFailedShow : page % 13 == 0 ? kShow : kText, 500});
    }
    for (uint32_t page = 262; page >= 180; page -= 2) {
        steps.push_back({page, page % 5 == 0 ? kAhead : kText, 500});
    }
    for (uint32_t page = 70; page >= 30; page -= 3) {
        steps.push_back({page, kShow, 500});
    }
    for (const int32_t window : {1, 10, 100}) {
        SCOPED_TRACE(window);
        TearDown();  // a fresh document and cache
        SetUp();
        Tqcontext.viewer.cacheWindow = window;
        std::vector<bool> held(501, false);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.page);
            g_pageCount = step.pageCount;
            if (step.how == kAhead) {
                ASSERT_EQ(readCachePage_Painter(&painter, step.page, 1), 1);
                held[step.page] = true;
                continue;
            }
            const bool text = step.how == kText || step.how == kFailedText;
            // A page the cache holds is read from it, its filter not asked.
            g_filterFails = (step.how == kFailedShow || step.how == kFailedText) && !held[step.page];
            const bool read =
                FennikEscapePoint(-1, [&] {
                    uint32_t asked = step.page;
                    return (text ? ReadPageForItsText(&painter, &asked) : Read(step.page)) != nullptr ? 1 : 0;
                }) == 1;
            g_FennikThreadAtom.errorCode = 0;
            ASSERT_EQ(read, !g_filterFails);
            g_filterFails = false;
            const uint32_t total = getTotalPages();
            if (read) {
                held[step.page] = held[step.page] || !text;
                // The window rule, page by page over the whole document.
                const auto kept = static_cast<uint32_t>(std::min<int64_t>(window, total));
                if (step.page < total - kept) {
                    const CacheWindowRange range = CacheWindowAround(painter.curPage, total);
                    for (uint32_t page = 1; page <= total; ++page) {
                        held[page] = held[page] && page > range.start && page <= range.end;
                    }
                }
            }
            std::vector<uint32_t> expected;
            for (uint32_t page = 1; page <= total; ++page) {
                if (held[page]) {
                    expected.push_back(page);
                }
            }
            ASSERT_EQ(CachedPages(), expected);
        }
    }
}

TEST_F(PageReading, CachedPageIsShownAgainWithoutItsFilterAndDecodesInTheCodec)
{
    ASSERT_NE(Read(7), nullptr);
    ASSERT_NE(Read(8), nullptr);
    EXPECT_EQ(g_filterCalls, 2);
    KDWPage* page = Read(7);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(g_filterCalls, 2);
    EXPECT_EQ(Summary(page), "700x1400 m-1 57:7,14,300,400");
    EXPECT_EQ(painter.curPage, 7U);
    const _OnePageCacheStream* block = CacheEntryOf(&painter, 8)->stream;
    const std::string stored = folder.Write("page8.bin", std::string(PageStreamBytes(block), block->length));
    EXPECT_EQ(Judge("page '" + stored + "'"), "800x1600 m-1 57:8,16,300,400\n");
}

TEST_F(PageReading, PrintingNeitherReadsNorStoresTheCache)
{
    ASSERT_NE(Read(3), nullptr);
    painter.printing = 1;
    ASSERT_NE(Read(3), nullptr);
    EXPECT_EQ(g_filterCalls, 2);
    ASSERT_NE(Read(4), nullptr);
    EXPECT_EQ(CacheEntryOf(&painter, 4)->stream, nullptr);
}

TEST_F(PageReading, PageBeyondTheDocumentBecomesItsLast)
{
    g_pageCount = 5;
    uint32_t page = 0x7FFFFFFF;
    ASSERT_NE(readPage_Painter(&painter, &page, nullptr), nullptr);
    EXPECT_EQ(page, 5U);
    EXPECT_EQ(painter.curPage, 5U);
    EXPECT_EQ(getTotalPages(), 5U);
}

TEST_F(PageReading, FailuresLeaveTheirCodes)
{
    painter.filterMode = 4;  // no filter registered for it
    EXPECT_EQ(Read(1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -3);
    painter.filterMode = kTestFilterMode;
    g_filterFails = true;
    EXPECT_EQ(Read(1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -12);
    EXPECT_EQ(g_FennikThreadAtom.loadResult, -12);
    EXPECT_EQ(painter.page, nullptr);
}

// A filter that finds the file of another kind: it names mode 8 and leaves no error, or
// with `g_handOnFails` an error, and reads nothing.
constexpr uint16_t kHandingOnMode = 9;
bool g_handOnFails = false;

int HandingOnFilter(Painter* painter, const char*, uint32_t, KDWFilterInterfaceType*)
{
    painter->filterMode = kTestFilterMode;
    g_FennikThreadAtom.errorCode = g_handOnFails ? -4 : 1;
    return 0;
}

TEST_F(PageReading, AFilterThatNamesAnotherModeHandsTheFileOnOnce)
{
    ASSERT_TRUE(RegisterPageFilter(kHandingOnMode, HandingOnFilter));
    // With an error it reports, the error stands and nothing more is read.
    painter.filterMode = kHandingOnMode;
    g_handOnFails = true;
    EXPECT_EQ(Read(4), nullptr);
    EXPECT_EQ(g_filterCalls, 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    painter.filterMode = kHandingOnMode;
    g_handOnFails = false;
    KDWPage* page = Read(3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property.width, 300);
    EXPECT_EQ(painter.filterMode, kTestFilterMode);
    EXPECT_EQ(g_filterCalls, 1);
}

TEST_F(PageReading, FailureOfAKnownDocumentEndsTheOperation)
{
    ASSERT_NE(Read(1), nullptr);
    g_filterFails = true;
    const int result = FennikEscapePoint(7, [&] {
        Read(2);
        return 0;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
}

// The reflow view reads the current page again (here through its filter once its cached
// stream is gone); while the text player runs the zoom fits the whole page; a page that can
// no longer be read ends the operation before the zoom changes.
TEST_F(PageReading, ReloadReadsThePageAgainInTheReflowView)
{
    ASSERT_NE(Read(7), nullptr);
    const std::string shown = Summary(painter.page);
    EXPECT_EQ(reloadPage_Painter(&painter), painter.page);
    EXPECT_EQ(g_filterCalls, 1) << "outside the reflow view nothing is read";
    painter.viewFlags |= kViewReflow;
    DeleteThumbnailArray(&painter, 7, 0);
    KDWPage* again = reloadPage_Painter(&painter);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(g_filterCalls, 2);
    EXPECT_EQ(painter.curPage, 7U);
    EXPECT_EQ(Summary(again), "3456x5760 m-1 57:7,14,300,400")
        << "the same objects, the page reflowed to the screen: 480 x 800 pixels at 100 % and 200 dpi";
    EXPECT_NE(Summary(again), shown);
    // Page 7 is 700 x 1400 twips: 98 x 194 pixels at 100 % and 200 dpi, on 480 x 800.
    painter.viewFlags = kViewDefaultBits;
    ASSERT_NE(Read(7), nullptr);
    EXPECT_EQ(Summary(painter.page), shown);
    painter.viewFlags = kViewDefaultBits | kViewTextPlayer;
    ASSERT_NE(reloadPage_Painter(&painter), nullptr);
    EXPECT_EQ(painter.zoom,
              std::min(480 * 100 / getDocZoomWidth(&painter, 100, 0), 800 * 100 / getDocZoomHeight(&painter, 100, 0)));
    EXPECT_EQ(getDocZoomWidth(&painter, 100, 0), 98);
    EXPECT_EQ(getDocZoomHeight(&painter, 100, 0), 194);
    EXPECT_EQ(painter.zoom, 412);
    painter.viewFlags |= kViewReflow;
    painter.zoom = 100;
    DeleteThumbnailArray(&painter, 7, 0);
    g_filterFails = true;
    EXPECT_EQ(FennikEscapePoint(7, [&] { return reloadPage_Painter(&painter) != nullptr ? 1 : 0; }), 7);
    EXPECT_EQ(painter.zoom, 100);
}

TEST_F(PageReading, ReadAheadWalksForwardThenBackThroughTheWindow)
{
    Tqcontext.viewer.cacheWindow = 10;
    ASSERT_NE(Read(50), nullptr);
    g_readOrder.clear();
    int answer = 0;
    int steps = 0;
    const int before = g_filterCalls;
    while ((answer = ReadCachePage(&painter)) == 2) {
        ++steps;
        ASSERT_LT(steps, 20);
    }
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(g_filterCalls - before, 9);
    // Forward from the current page to the window's end, then back to its start (50, the
    // current page, is cached already).
    EXPECT_EQ(g_readOrder, (std::vector<uint32_t>{51, 52, 53, 54, 49, 48, 47, 46, 45}));
    EXPECT_EQ(CachedPages(), Range(45, 54));
    EXPECT_EQ(painter.cacheReadingPage, 0);
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
}

TEST_F(PageReading, ReadAheadQuestionsOfIndexesOutsideTheArray)
{
    ASSERT_NE(Read(3), nullptr);
    uint8_t inWindow = 1;
    struct IndexCase {
        int32_t index;
        int32_t answer;
    };
    const IndexCase cases[] = {{2, -1},  {3, 3},         {99, 99}, {100, 100}, {INT32_MAX, INT32_MAX},
                               {-1, -1}, {INT32_MIN, -1}};
    for (const IndexCase& c : cases) {
        EXPECT_EQ(GetReadCachePage(&painter, c.index, &inWindow), c.answer) << c.index;
        EXPECT_EQ(inWindow, 0);
    }
}

// A page read ahead with thumbnails on brings its thumbnail too, rendered from the page
// read (the page shown stays); one that has a thumbnail keeps it.
TEST_F(PageReading, APageReadAheadBringsItsThumbnail)
{
    Tqcontext.viewer.makeThumbnails = 1;
    Tqcontext.documentMinZoom = 20;
    ASSERT_NE(Read(2), nullptr);
    KDWPage* shown = painter.page;
    ASSERT_EQ(readCachePage_Painter(&painter, 3, 1), 1);
    EXPECT_TRUE(HoldsPageStream(*CacheEntryOf(&painter, 3)));
    const _OnePageThumbnailUnit* thumbnail = CacheEntryOf(&painter, 3)->thumbnail;
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(painter.page, shown);
    EXPECT_EQ(painter.curPage, 2U);
    EXPECT_EQ(readCachePage_Painter(&painter, 3, 1), 1);
    EXPECT_EQ(CacheEntryOf(&painter, 3)->thumbnail, thumbnail);
    Tqcontext.viewer.makeThumbnails = 0;
}

TEST_F(PageReading, HeapPoolRefusalsDuringAReadAndACacheReadLeakNothing)
{
    resetDoc_Painter(&painter);
    for (bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "read ahead, thumbnails on" : "read");
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            painter.doc = KDWNew<KDWDoc>(BString());
            painter.filterMode = kTestFilterMode;
            setTotalPages(0);
            Tqcontext.viewer.makeThumbnails = readAhead ? 1 : 0;
        };
        sweep.operation = [&] {
            if (readAhead) {
                setCacheArray(&painter, 100);
                readCachePage_Painter(&painter, 3, 0);
            } else {
                Read(2);
            }
            if (g_FennikThreadAtom.errorCode == kNoError) {
                g_FennikThreadAtom.errorCode = 0;  // the floor's idle word, as the sweep expects
            }
        };
        sweep.check = [&] { EXPECT_EQ(painter.cacheReadingPage, 0); };
        sweep.release = [&] {
            setCacheArray(&painter, 0);
            resetDoc_Painter(&painter);
        };
        sweep.escape = true;
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        EXPECT_EQ(g_extrasAlive, 0);
    }
    Tqcontext.viewer.makeThumbnails = 0;
}

TEST_F(PageReading, StreamCutAtAnyLengthIsReadOrRefused)
{
    ASSERT_NE(Read(9), nullptr);
    _OnePageCacheStream* block = CacheEntryOf(&painter, 9)->stream;
    const uint32_t length = block->length;
    for (uint32_t cut = 0; cut < length; ++cut) {
        block->length = cut;
        KDWDoc doc{BString()};
        KDWPage* page = ReadCachedPage(&doc, block);
        doc.PageReSize(0);
        KDWDelete(page);
    }
    block->length = length;
}

class PageStreamFile : public PainterTest {
protected:
    base_testing::ScratchFolder folder;
};

TEST_F(PageStreamFile, EveryPageOfAThreeHundredPageStreamReadsAsTheCodecWroteIt)
{
    const std::string path = folder.path() + "/long.kdw";
    Judge("make 300 '" + path + "'");
    const std::vector<std::string> expected = Lines(Judge("pages '" + path + "'"));
    ASSERT_EQ(expected.size(), 300U);
    ASSERT_EQ(checkDocumentFilename(path.c_str()), 1);
    KDWDelete(painter.doc);
    painter.doc = nullptr;
    painter.filterMode = getFilterMode();
    ASSERT_EQ(docInitialize_Painter(&painter, path.c_str(), 0), 1);
    EXPECT_EQ(painter.doc->property.pageCount, 300);
    EXPECT_EQ(readMasterPage_Painter(&painter), 1);
    EXPECT_EQ(painter.masterPageCount, 2);
    for (uint32_t page : {1U, 300U, 2U, 299U, 150U, 1U}) {
        uint32_t asked = page;
        KDWPage* read = readPage_Painter(&painter, &asked, nullptr);
        ASSERT_NE(read, nullptr) << page;
        EXPECT_EQ(std::to_string(page) + " " + Summary(read), expected[page - 1]);
    }
    // A page the stream does not hold leaves the current page as it is.
    uint32_t missing = 301;
    EXPECT_EQ(readPage_Painter(&painter, &missing, nullptr), painter.page);
}

TEST_F(PageStreamFile, HeapPoolRefusalsDuringAPageMoveLeakNothing)
{
    const std::string path = folder.path() + "/moves.kdw";
    Judge("make 9 '" + path + "'");
    KDWDelete(painter.doc);
    painter.doc = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        ASSERT_EQ(checkDocumentFilename(path.c_str()), 1);
        painter.filterMode = getFilterMode();
        setTotalPages(0);
        ASSERT_EQ(docInitialize_Painter(&painter, path.c_str(), 0), 1);
        uint32_t first = 1;
        ASSERT_NE(readPage_Painter(&painter, &first, nullptr), nullptr);
    };
    sweep.operation = [&] {
        uint32_t page = 7;
        if (readPage_Painter(&painter, &page, nullptr) != nullptr) {
            EXPECT_EQ(painter.curPage, 7U);
            g_FennikThreadAtom.errorCode = 0;  // the floor's idle word, as the sweep expects
        }
    };
    sweep.check = [] {};
    sweep.release = [&] { resetDoc_Painter(&painter); };
    sweep.escape = true;
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 2);
}

TEST_F(PageStreamFile, FilesThatAreNotPageStreamsFailWithMinusFour)
{
    const std::string path = folder.Write("not.kdw", "%PDF-1.4 not a page stream");
    ASSERT_EQ(checkDocumentFilename(path.c_str()), 1);
    KDWDelete(painter.doc);
    painter.doc = nullptr;
    EXPECT_EQ(docInitialize_Painter(&painter, path.c_str(), 0), 0);
    EXPECT_EQ(painter.doc, nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    EXPECT_EQ(g_FennikThreadAtom.loadResult, -4);
    // A stream file gone before its page is read.
    ASSERT_EQ(checkDocumentFilename((folder.path() + "/gone.kdw").c_str()), 1);
    uint32_t page = 1;
    EXPECT_EQ(readPage_Painter(&painter, &page, nullptr), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
}

// A web page as its filter gives it: one endless page, 12,000 twips wide, its width and
// height in twips, holding a graph at each of `g_htmlObjects` (top, height).
struct Extent {
    int32_t top;
    int32_t height;
};
std::vector<Extent> g_htmlObjects;
int8_t g_htmlType = 1;
constexpr int32_t kWebPageWidth = 12000;
constexpr int32_t kWebPageHeight = 1683800;
// 47 whole columns of 255 twips and a part one: the view holds the part one too.
constexpr int32_t kWebPageColumns = 48;
int32_t g_webPageWidth = kWebPageWidth;

bool g_htmlRefuses = false;

// Reads of a graph's place, counted.
int64_t g_placeReads = 0;
struct CountedGraph : KDWGraph {
    int32_t GetY(char reflow) override
    {
        ++g_placeReads;
        return KDWGraph::GetY(reflow);
    }
};

int WebPageFilter(Painter*, const char*, uint32_t asked, KDWFilterInterfaceType* record)
{
    ++g_filterCalls;
    if (g_htmlRefuses) {
        return 0;
    }
    // A later portion joins the page shown, its extent in twips again, as the word
    // processor's export does. A refused request fails the read, as a filter's does; the
    // page handed over goes with it.
    const bool joins = record->page != nullptr;
    KDWPage* page = joins ? record->page : (record->page = KDWNew<KDWPage>());
    if (page == nullptr) {
        return 0;
    }
    for (const Extent& extent : g_htmlObjects) {
        std::unique_ptr<KDWGraph, void (*)(KDWGraph*)> owned(KDWNew<CountedGraph>(), KDWDelete<KDWGraph>);
        if (owned == nullptr || page->dataObjects.Add(owned.get()) == nullptr) {
            return 0;
        }
        owned->x = static_cast<int32_t>(asked);
        owned->y = extent.top;
        owned->width = 300;
        owned->height = extent.height;
        owned.release();
    }
    page->property.width = g_webPageWidth;
    page->property.height = kWebPageHeight;
    record->document->property.type = g_htmlType;
    record->document->property.pageCount = 3;
    if (!joins) {
        record->document->AddPage(page);
    }
    return 1;
}

int SheetsOn(const KDWPage* page)
{
    int sheets = 0;
    for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
        sheets += page->GetKDWData(i)->GetType() == kKDWSheet ? 1 : 0;
    }
    return sheets;
}

class HtmlSheet : public PageReading {
protected:
    void SetUp() override
    {
        PageReading::SetUp();
        UnregisterPageFilters();
        ASSERT_TRUE(RegisterPageFilter(kTestFilterMode, WebPageFilter));
        ASSERT_EQ(checkDocumentFilename("/docs/page.html"), 1);
        g_htmlObjects = {{300, 400}};
        g_htmlType = 1;
        g_htmlRefuses = false;
        g_webPageWidth = kWebPageWidth;
    }
    void TearDown() override
    {
        Tqcontext.viewer.fixedWidthHtml = 0;
        PageReading::TearDown();
    }
    void FreshDocument(bool reset = true)
    {
        if (reset) {
            setCacheArray(&painter, 0);
            resetDoc_Painter(&painter);
        }
        painter.doc = KDWNew<KDWDoc>(BString());
        painter.filterMode = kTestFilterMode;
        setTotalPages(0);
    }
    // The sheet the page read became: one sheet object, the page's extent as counts of its
    // default cells, the view's size as its grid.
    void ExpectSheet(const KDWPage* page, int32_t rowsHoldingText, int32_t columns)
    {
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(SheetsOn(page), 1);
        const KDWSheet* grid = const_cast<KDWPage*>(page)->GetSheet();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(painter.sheetRowCount, kWebPageHeight / grid->defaultRowHeight);
        EXPECT_EQ(painter.sheetColCount, columns);
        EXPECT_EQ(page->property.height, painter.sheetRowCount);
        EXPECT_EQ(page->property.width, columns);
        EXPECT_EQ(painter.docHeightTwips, rowsHoldingText * grid->defaultRowHeight);
    }
};

// The sheet reaches as deep as the page's objects and as far again as the first one stands
// from the top, at least one row, at most the page's; objects above the top count from it.
TEST_F(HtmlSheet, AWebPageBecomesOneSheetAsDeepAsItsObjects)
{
    const struct {
        std::vector<Extent> objects;
        int32_t rows;
    } kCases[] = {
        {{{300, 400}}, 4},                            // 300 + 700 twips: 1000 over rows of 255
        {{{0, 255}}, 1},                              // one row exactly
        {{{0, 256}}, 2},                              // a twip into the next
        {{}, 1},                                      // no object: one row
        {{{-500, 100}}, 1},                           // wholly above the top
        {{{1000, 100}, {200, 50}, {5000, 10}}, 21},   // 200 + 5010 twips
        {{{2000000000, 100}}, kWebPageHeight / 255},  // past the page's end
        {{{100, -40}}, 1},                            // a damaged height
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.objects.size() << " objects, " << c.rows << " rows");
        FreshDocument();
        g_htmlObjects = c.objects;
        KDWPage* page = Read(1);
        ExpectSheet(page, c.rows, kWebPageColumns);
        EXPECT_EQ(painter.docWidthTwips, kWebPageColumns * 255);
    }
    // Web archives are sheets as well; a word document is not.
    for (const int8_t type : {int8_t{14}, int8_t{17}, int8_t{3}}) {
        SCOPED_TRACE(type);
        FreshDocument();
        g_htmlType = type;
        g_htmlObjects = {{300, 400}};
        KDWPage* page = Read(1);
        ASSERT_NE(page, nullptr);
        if (type == 3) {
            EXPECT_EQ(SheetsOn(page), 0);
            EXPECT_EQ(page->property.width, kWebPageWidth);
            EXPECT_EQ(page->property.height, kWebPageHeight);
        } else {
            ExpectSheet(page, 4, kWebPageColumns);
        }
    }
}

// The view is as wide as the page: its columns hold the whole width, a part column counted
// as one (an A4 page counted to whole ones lost 176 twips at its right edge).
TEST_F(HtmlSheet, TheColumnsHoldThePagesWholeWidth)
{
    const struct {
        int32_t width, columns;
    } kCases[] = {{11906, 47}, {11985, 47}, {11986, 48}, {255, 1}, {1, 1}, {0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.width);
        FreshDocument();
        g_webPageWidth = c.width;
        ExpectSheet(Read(1), 4, c.columns);
        EXPECT_GE(painter.docWidthTwips, c.width);
        EXPECT_LT(painter.docWidthTwips - c.width, 255);
    }
}

// A page shown again comes from the cache holding its sheet: not a second sheet, its counts
// not divided again. In the fixed-width view the page is one column wide and not stored.
TEST_F(HtmlSheet, ThePageReadAgainFromTheCacheKeepsItsOneSheet)
{
    ExpectSheet(Read(1), 4, kWebPageColumns);
    ASSERT_NE(Read(2), nullptr);
    ASSERT_EQ(g_filterCalls, 2);
    ExpectSheet(Read(1), 4, kWebPageColumns);
    EXPECT_EQ(g_filterCalls, 2) << "the page was not taken from the cache";
    EXPECT_EQ(painter.docWidthTwips, kWebPageColumns * 255);

    FreshDocument();
    Tqcontext.viewer.fixedWidthHtml = 1;
    painter.docWidthTwips = 777;
    for (int read = 1; read <= 2; ++read) {
        SCOPED_TRACE(read);
        ExpectSheet(Read(1), 4, 1);
        EXPECT_EQ(painter.docWidthTwips, 777) << "the fixed view's width is the screen's, not the grid's";
    }
    EXPECT_EQ(g_filterCalls, 4);
}

// Read on in the background, a web page grows: what the filter reads later joins the page
// shown, whose extent is counted in cells again and whose view reaches its new text. A page
// read whole, a refused read and the one-sheet view (its bridge's own) read nothing more.
TEST_F(HtmlSheet, TheRestOfAWebPageJoinsThePageShown)
{
    KDWPage* shown = Read(1);
    ExpectSheet(shown, 4, kWebPageColumns);
    painter.pagesLoading = 1;
    g_htmlObjects = {{20000, 400}};
    ASSERT_EQ(readHtmlRemainingData_Painter(&painter), 1);
    EXPECT_EQ(g_filterCalls, 2);
    EXPECT_EQ(painter.page, shown);
    EXPECT_EQ(shown->GetDataSize(), 3);
    ExpectSheet(shown, 82, kWebPageColumns);  // (20400 + 300) / 255 rows, rounded up

    g_htmlRefuses = true;
    EXPECT_EQ(readHtmlRemainingData_Painter(&painter), 0);
    ExpectSheet(shown, 82, kWebPageColumns);
    painter.pagesLoading = 0;
    EXPECT_EQ(readHtmlRemainingData_Painter(&painter), 1);
    EXPECT_EQ(g_filterCalls, 3);

    // In the reflow view the new objects are reflowed with the rest, as a page read is.
    g_htmlRefuses = false;
    FreshDocument();
    g_htmlObjects = {{300, 400}};
    shown = Read(1);
    ASSERT_NE(shown, nullptr);
    painter.viewFlags |= kViewReflow;
    painter.pagesLoading = 1;
    g_htmlObjects = {{20000, 400}};
    ASSERT_EQ(readHtmlRemainingData_Painter(&painter), 1);
    EXPECT_EQ(Summary(shown), "3456x5760 m-1 57:1,300,300,400 58:0,0,0,0 57:2,20000,300,400")
        << "the page reflowed to the screen: 480 x 800 pixels at 100 % and 200 dpi";
    painter.viewFlags = kViewDefaultBits;

    FreshDocument();
    g_htmlType = 17;
    ASSERT_NE(Read(1), nullptr);
    painter.pagesLoading = 1;
    EXPECT_EQ(readHtmlRemainingData_Painter(&painter), 0);
    EXPECT_EQ(g_filterCalls, 6);
}

// Read on in portions, the view's extent counts the objects each portion added, not every
// object of the page again: reads of the objects' places are counted, not timed, and do not
// grow per object as the page doubles. The extent is the one the whole page gives, also
// after the page lost objects (counted whole again) and for the next page read.
TEST_F(HtmlSheet, EachPortionCountsOnlyTheObjectsItAdded)
{
    constexpr int kPerPortion = 25;
    constexpr int32_t kPitch = 100;  // 10,000 objects within the page's height
    const auto rowsReaching = [](int32_t bottom) { return (bottom + 300 + 254) / 255; };
    for (const int n : {2500, 5000, 10000}) {
        SCOPED_TRACE(n);
        FreshDocument();
        g_htmlObjects = {{300, kPitch}};
        KDWPage* shown = Read(1);
        ASSERT_NE(shown, nullptr);
        painter.pagesLoading = 1;
        g_placeReads = 0;
        int32_t bottom = 300 + kPitch;
        for (int added = 1; added < n; added += kPerPortion) {
            g_htmlObjects.clear();
            for (int k = 0; k < kPerPortion; ++k) {
                g_htmlObjects.push_back({bottom, kPitch});
                bottom += kPitch;
            }
            ASSERT_EQ(readHtmlRemainingData_Painter(&painter), 1);
        }
        const double perObject = static_cast<double>(g_placeReads) / (shown->GetDataSize() - 1);
        EXPECT_LE(perObject, 2.0) << "reads of an object's place";
        ExpectSheet(shown, rowsReaching(bottom), kWebPageColumns);

        // The deepest objects gone: the page is counted whole again.
        for (int k = 0; k < 2 * kPerPortion; ++k) {
            KDWDelete(shown->dataObjects[shown->dataObjects.count() - 1]);
            shown->dataObjects.resize(shown->dataObjects.count() - 1);
        }
        bottom -= 2 * kPerPortion * kPitch;
        g_htmlObjects = {{300, 10}};
        ASSERT_EQ(readHtmlRemainingData_Painter(&painter), 1);
        ExpectSheet(shown, rowsReaching(bottom), kWebPageColumns);
    }
    // A new page counts its own objects only, wherever it stands.
    FreshDocument();
    g_htmlObjects = {{300, 400}};
    ExpectSheet(Read(1), 4, kWebPageColumns);
}

// A refusal at any heap request of the read, answered with null or unwound by the engine,
// leaves either the page with its one sheet or no page, and nothing allocated behind.
TEST_F(HtmlSheet, ARefusedRequestLeavesTheSheetWholeOrNoPage)
{
    resetDoc_Painter(&painter);
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { FreshDocument(false); };
    sweep.operation = [&] {
        KDWPage* page = Read(1);
        if (page != nullptr) {
            ExpectSheet(page, 4, kWebPageColumns);
        } else {
            EXPECT_EQ(painter.page, nullptr);
            EXPECT_NE(g_FennikThreadAtom.errorCode, kNoError);
        }
        if (g_FennikThreadAtom.errorCode == kNoError) {
            g_FennikThreadAtom.errorCode = 0;  // the floor's idle word, as the sweep expects
        }
    };
    sweep.check = [&] { EXPECT_EQ(g_extrasAlive, 0); };
    sweep.release = [&] {
        setCacheArray(&painter, 0);
        resetDoc_Painter(&painter);
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

}  // namespace
