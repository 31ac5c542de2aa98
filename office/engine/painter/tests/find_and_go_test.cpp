// The text search page by page over a document read through a filter: the pages visited and
// their order, wrap-around, the end codes, a stop from the UI, counted searches with their
// notices and zoom, refusals; the search state's reset and the end of the search mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/find_and_go.h"
#include "painter/page_reading.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

constexpr uint16_t kFindFilterMode = 8;
std::vector<std::u16string> g_findPages;  // one line of text per page
std::vector<uint32_t> g_findReads;
std::vector<int> g_notices;
std::vector<int32_t> g_searchedPages;  // the status record's search page at each notice

int FindFilter(Painter*, const char*, uint32_t asked, KDWFilterInterfaceType* record)
{
    const uint32_t number = std::min<uint32_t>(asked, static_cast<uint32_t>(g_findPages.size()));
    g_findReads.push_back(number);
    KDWPage* page = record->page = KDWNew<KDWPage>();
    page->property.width = 11906;
    page->property.height = 16838;
    auto* line = KDWNew<KDWTextLine>();
    line->x = 1440;
    line->y = 1800;
    line->width = 6000;
    line->height = 300;
    line->TextReSize(1);
    auto* run = KDWNew<KDWText>();
    line->runs[0] = run;
    for (char16_t c : g_findPages[number - 1]) {
        run->chars.Add(static_cast<uint16_t>(c));
    }
    run->charCount = static_cast<int16_t>(run->chars.count());
    run->ResizeMark();
    page->dataObjects.Add(line);
    record->document->property.pageCount = static_cast<int32_t>(g_findPages.size());
    record->document->AddPage(page);
    return 1;
}

void NoteNotice(const _tagBASEEVENTTYPE&, int code)
{
    g_notices.push_back(code);
    g_searchedPages.push_back(g_FennikThreadAtom.searchStartPage);
}

class FindAndGo : public painter_testing::PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        g_findReads.clear();
        g_notices.clear();
        g_searchedPages.clear();
        ASSERT_TRUE(RegisterPageFilter(kFindFilterMode, FindFilter));
        ASSERT_EQ(checkDocumentFilename("/docs/find.pdf"), 1);
        painter.filterMode = kFindFilterMode;
        RegisterSearchNotice(NoteNotice);
    }
    void TearDown() override
    {
        RegisterSearchNotice(nullptr);
        UnregisterPageFilters();
        PainterTest::TearDown();
    }
    // A document of these pages with page `current` read.
    void Open(std::vector<std::u16string> pages, uint32_t current)
    {
        g_findPages = std::move(pages);
        uint32_t page = current;
        painter.curPage = current;
        ASSERT_NE(readPage_Painter(&painter, &page, nullptr), nullptr);
        g_findReads.clear();
    }
    int Find(const char* text, char backward = 0, const FindRequest* request = nullptr)
    {
        return FindAndGo_Painter(&painter, text, 0, 0, backward, request);
    }
    // A counted search, whose notices name each page searched.
    int FindCounted(const char* text, char backward = 0)
    {
        FindRequest request;
        request.head.requestCode = kCountedSearchRequest;
        request.flags = 0x10;
        g_searchedPages.clear();
        return Find(text, backward, &request);
    }
    std::u16string ShownText() const
    {
        auto* line = static_cast<KDWTextLine*>(painter.page->dataObjects[0]);
        const KDWText* run = line->runs[0];
        return std::u16string(reinterpret_cast<const char16_t*>(&run->chars[0]), run->chars.count());
    }
};

TEST_F(FindAndGo, NothingFoundVisitsEveryPageOnceFromTheCurrentOne)
{
    Open({u"one", u"two", u"three", u"four", u"five"}, 3);
    EXPECT_EQ(FindCounted("zebra"), kFindNothing);
    EXPECT_EQ(g_searchedPages, (std::vector<int32_t>{3, 4, 5, 1, 2}));
    EXPECT_EQ(g_findReads, (std::vector<uint32_t>{4, 5, 1, 2})) << "page 3 searched as held, then from the cache";
    EXPECT_EQ(painter.curPage, 3U);
    EXPECT_EQ(ShownText(), u"three") << "the view's page read again";
    EXPECT_EQ(painter.findCursor, 0U);
    EXPECT_EQ(g_FennikThreadAtom.searchState, 8196);
}

TEST_F(FindAndGo, OneHitShowsThenEndsWith16ThenStartsAgain)
{
    Open({u"a", u"b", u"c", u"d", u"the hit"}, 1);
    EXPECT_EQ(Find("hit"), kFindShown);
    EXPECT_EQ(painter.curPage, 5U);
    EXPECT_STREQ(painter.findText, "hit");
    EXPECT_EQ(painter.findHitPos[6], 5);
    EXPECT_EQ(Find("hit"), kFindBackAtStart);
    EXPECT_EQ(painter.findState, 2);
    EXPECT_EQ(Find("hit"), kFindShown) << "a new search on the page after the end";
    EXPECT_EQ(painter.curPage, 5U);
}

TEST_F(FindAndGo, BackwardAfterAnEndedSearchOnPageOneStartsOnTheLast)
{
    Open({u"hit", u"b", u"c"}, 1);
    EXPECT_EQ(Find("hit"), kFindShown);
    EXPECT_EQ(Find("hit"), kFindBackAtStart);
    EXPECT_EQ(FindCounted("hit", 1), kFindShown);
    EXPECT_EQ(g_searchedPages, (std::vector<int32_t>{3, 2, 1})) << "from the last page back";
    EXPECT_EQ(painter.curPage, 1U);
}

TEST_F(FindAndGo, AStopFromTheUiIsSeenBeforeThePageIsSearched)
{
    struct Case {
        const char* why;
        uint8_t shown;
        int result;
    };
    const Case cases[] = {{"no hit shown yet", 0, kFindNothing}, {"after hits", 1, kFindBackAtStart}};
    for (const Case& c : cases) {
        Open({u"hit", u"hit"}, 1);
        painter.findState = c.shown;
        painter.findCursor = c.shown != 0 ? 1 : 0;
        g_FennikThreadAtom.searchState = 8195;
        EXPECT_EQ(Find("hit"), c.result) << c.why;
        EXPECT_EQ(painter.doc->lastDirection, -1) << c.why << ": the page was not searched";
        EXPECT_EQ(g_FennikThreadAtom.searchState, 8196) << c.why;
    }
}

TEST_F(FindAndGo, CountedSearchesNoticeEachPageAndShowAtZoom100UnlessKept)
{
    struct Case {
        uint16_t flags;
        int16_t zoomAfter;
    };
    for (const Case& c : {Case{0, 100}, Case{0x10, 50}}) {
        Open({u"a", u"b", u"hit"}, 1);
        painter.zoom = 50;
        g_notices.clear();
        FindRequest request;
        request.head.requestCode = kCountedSearchRequest;
        request.flags = c.flags;
        EXPECT_EQ(Find("hit", 0, &request), kFindShown);
        EXPECT_EQ(g_notices, (std::vector<int>{32, 32, 32})) << "one notice per page searched";
        EXPECT_EQ(painter.zoom, c.zoomAfter) << "flags " << c.flags;
        EXPECT_EQ(painter.findPassCount, 1);
        resetFindEvent(&painter, 1);
        painter.findCursor = 0;
        painter.findState = 0;
    }
}

TEST_F(FindAndGo, RefusalsAnswerNothingAndKeepTheRequest)
{
    Open({u"hit"}, 1);
    FindRequest request;
    request.head.requestCode = 13;
    request.flags = 7;
    EXPECT_EQ(FindAndGo_Painter(&painter, "", 0, 0, 0, &request), kFindNothing) << "empty text";
    EXPECT_EQ(painter.findRequest.flags, 7) << "the request is kept";
    EXPECT_EQ(FindAndGo_Painter(&painter, nullptr, 0, 0, 0, nullptr), kFindNothing);
    painter.filterMode = 16;
    EXPECT_EQ(Find("hit"), kFindNothing) << "a picture document";
    painter.filterMode = kFindFilterMode;
    EXPECT_TRUE(g_findReads.empty());
    EXPECT_EQ(Find("hit"), kFindShown) << "UTF-8 text";
}

// Every heap request of a search refused in turn: the refusal ends the call and leaves
// nothing behind (the blocks in use once page 1 is shown again equal those before), and the
// next search still finds the hit.
TEST_F(FindAndGo, EveryRefusedRequestOfASearchLeavesNothingBehind)
{
    Open({u"a", u"b", u"c hit"}, 1);
    ASSERT_EQ(Find("hit"), kFindShown);  // every page cached once
    const auto showFirstPage = [&] {
        Open({u"a", u"b", u"c hit"}, 1);
        resetFindEvent(&painter, 1);
        painter.findCursor = 0;
        painter.findState = 0;
    };
    bool refused = true;
    long n = 1;
    for (; refused && n < 300; ++n) {
        showFirstPage();
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        const int result = FennikEscapePoint(-1, [&] { return Find("hit"); });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        if (!refused) {
            EXPECT_EQ(result, kFindShown);
            break;
        }
        showFirstPage();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "request " << n;
        EXPECT_EQ(Find("hit"), kFindShown) << "request " << n << " refused, then searched again";
    }
    EXPECT_FALSE(refused);
    EXPECT_GT(n, 2);
}

// A page read again while a search shows a hit (the column reads pages as they come into
// view) gets every hit marked again, the search staying at the hit it showed; without a
// search nothing is marked.
TEST_F(FindAndGo, APageReadAgainDuringASearchHasItsHitsMarked)
{
    const std::u16string text = u"one hit, two hit";
    Open({text}, 1);
    ASSERT_EQ(Find("hit"), kFindShown);
    const auto marked = [&] {
        std::u16string shown;
        const auto* line = static_cast<KDWTextLine*>(painter.page->dataObjects[0]);
        const KDWText* run = line->runs[0];
        for (uint32_t i = 0; i < run->chars.count(); ++i) {
            shown += i < run->marks.count() && run->marks[i] != 0 ? static_cast<char16_t>(run->chars[i]) : u'.';
        }
        return shown;
    };
    const auto reread = [&] {
        uint32_t page = 1;
        KDWDelete(painter.page);
        painter.page = nullptr;
        ASSERT_NE(readPage_Painter(&painter, &page, nullptr), nullptr);
    };
    reread();
    const int32_t searchPos = painter.doc->searchPos;
    const int32_t hitPos = painter.doc->hitPos;
    ASSERT_EQ(marked(), std::u16string(text.size(), u'.')) << "a page read comes unmarked";
    ResearchCurrentPage(&painter);
    EXPECT_EQ(marked(), u"....hit......hit");
    EXPECT_EQ(painter.doc->searchPos, searchPos) << "the search stays at its hit";
    EXPECT_EQ(painter.doc->hitPos, hitPos);

    endSearchMode_Painter(&painter);
    reread();
    ResearchCurrentPage(&painter);
    EXPECT_EQ(marked(), std::u16string(text.size(), u'.')) << "no search, no marks";
}

// A workbook's sheet pages, as the sheet frame writes them: a grid of default-sized cells
// (1000 x 300 twips), the sheet of page 2 holding "the hit" at row 3, column 2.
int SheetFilter(Painter*, const char*, uint32_t asked, KDWFilterInterfaceType* record)
{
    const uint32_t number = std::min<uint32_t>(asked, 3);
    KDWPage* page = record->page = KDWNew<KDWPage>();
    auto* sheet = KDWNew<KDWSheet>();
    sheet->defaultColWidth = 1000;
    sheet->defaultRowHeight = 300;
    for (uint32_t r = 0; r < 4; ++r) {
        auto* row = KDWNew<KDWRow>();
        for (uint32_t c = 0; c < 3; ++c) {
            auto* cell = KDWNew<KDWCell>();
            cell->text = BString(number == 2 && r == 3 && c == 2 ? "the hit" : "cell");
            row->cells.Add(cell);
        }
        sheet->rows.Add(row);
    }
    page->property.width = 3;
    page->property.height = 4;
    page->dataObjects.Add(sheet);
    record->document->property.pageCount = 3;
    record->document->property.type = 10;
    record->document->AddPage(page);
    return 1;
}

// The viewer's find over a workbook's sheets: the hit is found in the grid of the sheet it
// lies on, its box is its cell's from the sheet's first cell, and the view goes to the cell.
TEST_F(FindAndGo, AHitInAWorkbooksSheetIsItsCellAndTheViewGoesThere)
{
    InstallFindModelHooks();
    UnregisterPageFilters();
    ASSERT_TRUE(RegisterPageFilter(kFindFilterMode, SheetFilter));
    uint32_t page = 1;
    painter.curPage = 1;
    ASSERT_NE(readPage_Painter(&painter, &page, nullptr), nullptr);
    painter.paintRect = BRect(0, 0, 400, 600);
    EXPECT_EQ(Find("hit"), kFindShown);
    EXPECT_EQ(painter.curPage, 2U);
    EXPECT_EQ(painter.findHitBox, BRect(2000, 900, 3000, 1200));
    EXPECT_EQ(painter.sheetLeftCol, 2) << "the hit's column first";
    EXPECT_EQ(painter.sheetTopRow, 0) << "its row half a screen down at most";
    setDocType(3);
}

// A reset clears the document's find state (and with `full` the Painter's counts and last
// hit); leaving the search mode clears the marks.
class FindState : public painter_testing::PainterTest {
protected:
    // A find state as a hit leaves it.
    void Found()
    {
        KDWDoc* doc = painter.doc;
        doc->lastDirection = 1;
        doc->searchPos = 7;
        doc->hitLength = doc->lineIndex = doc->runIndex = doc->hitPos = doc->cellRow = doc->cellColumn = 3;
        doc->hitLine = doc->hitRun = 2;
        doc->selection[2] = doc->selectionExtra[1] = 9;
        painter.findHitCount = 4;
        painter.findPassCount = 2;
        painter.findState = 1;
        painter.findCursor = 3;
        std::strcpy(painter.findText, "hit");
        painter.findHitPos[0] = 5;
    }
    void ExpectDocumentReset() const
    {
        const KDWDoc* doc = painter.doc;
        EXPECT_EQ(doc->lastDirection, -1);
        EXPECT_EQ(doc->searchPos, -1);
        for (int32_t w : {doc->hitLength, doc->lineIndex, doc->runIndex, doc->hitPos, doc->cellRow, doc->cellColumn}) {
            EXPECT_EQ(w, 0);
        }
        EXPECT_EQ(doc->hitLine, -1);
        EXPECT_EQ(doc->hitRun, -1);
        EXPECT_EQ(doc->selection[2], 0);
        EXPECT_EQ(doc->selectionExtra[1], 0);
    }
};

TEST_F(FindState, ResetClearsTheDocumentAndWhenFullThePainter)
{
    Found();
    resetFindEvent(&painter, 0);
    ExpectDocumentReset();
    EXPECT_EQ(painter.findHitCount, 4) << "the painter's counts are kept";
    EXPECT_STREQ(painter.findText, "hit");

    Found();
    resetFindEvent(&painter, 1);
    ExpectDocumentReset();
    EXPECT_EQ(painter.findHitCount, 0);
    EXPECT_EQ(painter.findPassCount, 0xFFFF);
    EXPECT_EQ(painter.findHitPos[0], -1);
    EXPECT_EQ(painter.findHitPos[1], -1);
    EXPECT_STREQ(painter.findText, "");
    EXPECT_EQ(painter.findCursor, 3U) << "the running search's start is the caller's";
}

TEST_F(FindState, EndingTheSearchModeInTheViewerAndTheEditors)
{
    struct Case {
        const char* why;
        uint8_t editor;
        bool page;
        int result;
    };
    const Case cases[] = {
        {"viewer with a page", kViewerMode, true, 1},
        {"viewer without a page", kViewerMode, false, 0},
        {"word editor", kWordEditorMode, false, 1},
    };
    for (const Case& c : cases) {
        if (c.page) {
            SetPage(1000, 1000);
        } else if (painter.page != nullptr) {
            KDWDelete(painter.page);
            painter.page = nullptr;
        }
        painter.editorMode = c.editor;
        Found();
        g_FennikThreadAtom.searchState = 8194;
        EXPECT_EQ(endSearchMode_Painter(&painter), c.result) << c.why;
        EXPECT_EQ(g_FennikThreadAtom.searchResult, 16) << c.why;
        EXPECT_EQ(g_FennikThreadAtom.searchState, 8192) << c.why;
        EXPECT_EQ(painter.findCursor, c.result == 1 ? 0U : 3U) << c.why;
        EXPECT_EQ(painter.findState, c.result == 1 ? 0 : 1) << c.why;
        EXPECT_STREQ(painter.findText, c.result == 1 ? "" : "hit") << c.why;
    }
    painter.editorMode = kViewerMode;
}

}  // namespace
