// The document's text in pieces: the reset call, length limits with and without whole words,
// the no-break space, line by line, marks of the delivered characters, going on across
// pages, and the refusals.
#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/text_extraction.h"
#include "painter/underlines_and_notes.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

constexpr uint16_t kExtractionFilterMode = 8;
std::vector<std::vector<std::u16string>> g_extractionPages;  // the lines of each page
// Where each line of page 1 stands (x, y), when given; else a row of its own each.
// Where page 1's text lines stand, and how wide each is.
struct ExtractionPlace {
    int32_t x, y;
    int32_t width = 6000;
};
std::vector<ExtractionPlace> g_extractionPlaces;

struct DeliveredPiece {
    bool null;
    std::string text;
    int32_t cut;
};
std::vector<DeliveredPiece> g_delivered;
std::vector<uint32_t> g_filterReads;  // the pages the filter was asked for

int ExtractionFilter(Painter*, const char*, uint32_t asked, KDWFilterInterfaceType* record)
{
    const uint32_t number = std::min<uint32_t>(asked, static_cast<uint32_t>(g_extractionPages.size()));
    g_filterReads.push_back(number);
    KDWPage* page = record->page = KDWNew<KDWPage>();
    page->property.width = 11906;
    page->property.height = 16838;
    int32_t y = 1800;
    size_t k = 0;
    for (const std::u16string& text : g_extractionPages[number - 1]) {
        auto* line = KDWNew<KDWTextLine>();
        const bool placed = number == 1 && k < g_extractionPlaces.size();
        line->x = placed ? g_extractionPlaces[k].x : 1440;
        line->y = placed ? g_extractionPlaces[k].y : y;
        line->width = placed ? g_extractionPlaces[k].width : 6000;
        ++k;
        line->height = 300;
        y += 400;
        line->TextReSize(1);
        auto* run = KDWNew<KDWText>();
        line->runs[0] = run;
        for (char16_t c : text) {
            run->chars.Add(static_cast<uint16_t>(c));
        }
        run->charCount = static_cast<int16_t>(run->chars.count());
        page->dataObjects.Add(line);
    }
    record->document->property.pageCount = static_cast<int32_t>(g_extractionPages.size());
    record->document->AddPage(page);
    return 1;
}

void NoteExtractionReport(FennikResultCallback, uint32_t request, uint32_t type, uint32_t, const void* payload)
{
    ASSERT_EQ(request, kInternalStringReportRequest);
    ASSERT_EQ(type, kInternalStringReportType);
    const auto* piece = static_cast<const InternalStringPiece*>(payload);
    g_delivered.push_back({piece->text == nullptr,
                           piece->text == nullptr ? std::string() : std::string(piece->text, piece->count),
                           piece->cut});
}

class TextExtraction : public painter_testing::PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        g_delivered.clear();
        g_filterReads.clear();
        g_extractionPlaces.clear();
        ASSERT_TRUE(RegisterPageFilter(kExtractionFilterMode, ExtractionFilter));
        ASSERT_EQ(checkDocumentFilename("/docs/text.pdf"), 1);
        painter.filterMode = kExtractionFilterMode;
        RegisterPainterReport(NoteExtractionReport);
        g_FennikThreadAtom.internalStringPage = 0;
        for (int32_t& position : g_FennikThreadAtom.internalStringPositions) {
            position = -1;
        }
    }
    void TearDown() override
    {
        setDocType(0);
        RegisterPainterReport(nullptr);
        UnregisterPageFilters();
        PainterTest::TearDown();
    }
    void Open(std::vector<std::vector<std::u16string>> pages)
    {
        g_extractionPages = std::move(pages);
        uint32_t page = 1;
        painter.curPage = 1;
        ASSERT_NE(readPage_Painter(&painter, &page, nullptr), nullptr);
    }
    int Send(uint16_t options, int32_t limit, int mode)
    {
        return sendInternalString_Painter(&painter, options, limit, mode, 0, 0, 0, 0, nullptr);
    }
    // Pieces asked on (mode 0, then 1) until an empty one.
    std::vector<DeliveredPiece> ReadAll(uint16_t options, int32_t limit)
    {
        g_delivered.clear();
        int mode = kExtractFromStart;
        for (int guard = 0; guard < 100; ++guard) {
            EXPECT_EQ(Send(options, limit, mode), 1);
            if (g_delivered.empty() || g_delivered.back().null) {
                break;
            }
            mode = kExtractNext;
        }
        return g_delivered;
    }
    KDWText* Run(int object) { return static_cast<KDWTextLine*>(painter.page->dataObjects[object])->runs[0]; }
    // A workbook page: a sheet on an empty page, read in the page view.
    KDWSheet* OpenSheet()
    {
        Open({{}});
        auto* sheet = KDWNew<KDWSheet>();
        painter.page->dataObjects.Add(sheet);
        setDocType(10);
        return sheet;
    }
    static void Put(KDWSheet* sheet, uint32_t row, uint32_t col, const BString& text)
    {
        if (sheet->rows.count() <= row) {
            ASSERT_EQ(sheet->RowReSize(row + 1), 1);
        }
        if (sheet->rows[row] == nullptr) {
            sheet->rows[row] = KDWNew<KDWRow>();
        }
        KDWRow* cells = sheet->rows[row];
        if (cells->cells.count() <= col) {
            ASSERT_EQ(cells->CellReSize(static_cast<int16_t>(col + 1)), 1);
        }
        cells->cells[col] = KDWNew<KDWCell>();
        cells->cells[col]->text = text;
    }
    int SendAt(uint16_t options, int32_t limit, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        return sendInternalString_Painter(&painter, options, limit, kExtractFromStart, x1, y1, x2, y2, nullptr);
    }
};

std::string Joined(const std::vector<DeliveredPiece>& pieces)
{
    std::string all;
    for (const DeliveredPiece& p : pieces) {
        all += p.text;
    }
    return all;
}

TEST_F(TextExtraction, AResetCallDeliversNothingAndForgetsThePosition)
{
    Open({{u"alpha beta gamma"}});
    for (auto [options, limit] : {std::pair<uint16_t, int32_t>{kExtractReset, 5}, {0, 0}}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(Send(0, 5, kExtractFromStart), 1);
        ASSERT_EQ(g_delivered.back().text, "alpha");
        ASSERT_EQ(g_FennikThreadAtom.internalStringPage, 1);
        g_delivered.clear();
        EXPECT_EQ(Send(options, limit, kExtractNext), 1);
        ASSERT_EQ(g_delivered.size(), 1U);
        EXPECT_TRUE(g_delivered[0].null);
        EXPECT_EQ(g_delivered[0].text.size(), 0U);
        EXPECT_EQ(g_delivered[0].cut, 0);
        EXPECT_EQ(g_FennikThreadAtom.internalStringPage, 0);
        for (int32_t position : g_FennikThreadAtom.internalStringPositions) {
            EXPECT_EQ(position, -1);
        }
        // Forgotten: going on starts at the page's beginning again.
        g_delivered.clear();
        ASSERT_EQ(Send(0, 5, kExtractNext), 1);
        EXPECT_EQ(g_delivered.back().text, "alpha");
    }
}

TEST_F(TextExtraction, ALimitCutsPiecesAndWholeWordsNeverSplitAWord)
{
    const std::u16string text = u"alpha beta gamma delta epsilonzetaeta x";
    Open({{text}});
    struct Case {
        uint16_t options;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {0, {"alpha beta", " gamma del", "ta epsilon", "zetaeta x"}},
        // A word longer than the limit is cut where the limit falls.
        {kExtractWholeWords, {"alpha ", "beta ", "gamma ", "delta ", "epsilonzet", "aeta x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::vector<DeliveredPiece> got = ReadAll(c.options, 10);
        ASSERT_EQ(got.size(), c.pieces.size() + 1);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(got[i].text, c.pieces[i]);
            EXPECT_EQ(got[i].cut, i + 1 < c.pieces.size() ? 1 : 0) << i;
        }
        EXPECT_TRUE(got.back().null);
        EXPECT_EQ(Joined(got), "alpha beta gamma delta epsilonzetaeta x");
    }
}

TEST_F(TextExtraction, ANoBreakSpaceArrivesAsALineFeedAndTextAsUtf8)
{
    Open({{u"caf\u00e9\u00a0\u4e2d"}});
    ASSERT_EQ(Send(0, -1, kExtractFromStart), 1);
    ASSERT_EQ(g_delivered.size(), 1U);
    EXPECT_EQ(g_delivered[0].text, "caf\xc3\xa9\n\xe4\xb8\xad");
    EXPECT_EQ(g_delivered[0].cut, 0);
}

// A line's stretches apart (a tab's gap, a link's own text line) and a row left without its
// line end read a blank between them; a blank already on either side is not doubled, and
// a stretch further left on the same row that reaches the one before (a line of
// right-to-left order) is read as it is, one with room between them (two shapes side by
// side, the right one drawn first) with a blank.
TEST_F(TextExtraction, StretchesOfALineAndRowsWithoutTheirEndReadABlankBetween)
{
    const struct {
        const char* what;  // the case, as the failure names it
        std::vector<std::u16string> texts;
        std::vector<ExtractionPlace> places;
        const char* expected;
    } rows[] = {
        {"a tab's gap", {u"name", u"value"}, {{1440, 1800}, {4000, 1800}}, "name value"},
        {"a link's own line", {u"ends with", u"a link"}, {{1440, 1800}, {2600, 1800}}, "ends with a link"},
        {"a blank before the gap", {u"ends with ", u"a link"}, {{1440, 1800}, {2600, 1800}}, "ends with a link"},
        {"a blank after it", {u"name", u" value"}, {{1440, 1800}, {4000, 1800}}, "name value"},
        {"the next row", {u"a link 0", u"Paragraph 1"}, {{1440, 1800}, {1440, 2200}}, "a link 0 Paragraph 1"},
        {"a row ended", {u"first\n", u"second"}, {{1440, 1800}, {1440, 2200}}, "first\nsecond"},
        {"further left on the row", {u"two", u"one"}, {{4000, 1800}, {1440, 1800}}, "twoone"},
        {"a shape further left", {u"South", u"West"}, {{7000, 1800, 1500}, {1440, 1800, 1500}}, "South West"},
        {"one reaching the one before", {u"two", u"one"}, {{4000, 1800, 1500}, {2500, 1800, 1500}}, "twoone"},
        // Past a gap a blank is read beside punctuation too; a stretch going on where the one
        // before ended takes none beside it.
        {"a list number's tab", {u"1.", u"Market"}, {{1440, 1800, 200}, {1800, 1800}}, "1. Market"},
        {"a bullet's tab", {u"\u00b7", u"Item"}, {{1440, 1800, 150}, {1800, 1800}}, "\u00b7 Item"},
        {"a link between brackets",
         {u"see (", u"link", u")"},
         {{1440, 1800, 500}, {1940, 1800, 400}, {2340, 1800}},
         "see (link)"},
    };
    // One page: each case in a band of its own, ended with a line end.
    std::vector<std::u16string> texts;
    std::string expected;
    int32_t band = 0;
    for (const auto& row : rows) {
        for (size_t k = 0; k < row.texts.size(); ++k) {
            texts.push_back(row.texts[k] + (k + 1 == row.texts.size() ? u"\n" : u""));
            g_extractionPlaces.push_back({row.places[k].x, row.places[k].y + band, row.places[k].width});
        }
        expected += std::string(row.expected) + "\n";
        band += 2000;
    }
    Open({texts});
    ASSERT_EQ(Send(0, -1, kExtractFromStart), 1);
    ASSERT_EQ(g_delivered.size(), 1U);
    EXPECT_EQ(g_delivered[0].text, expected);
}

TEST_F(TextExtraction, GoingOnPassesToTheNextPagesAndEndsAfterTheLast)
{
    Open({{u"one"}, {}, {u"three"}});
    const std::vector<DeliveredPiece> got = ReadAll(0, -1);
    ASSERT_EQ(got.size(), 3U);
    EXPECT_EQ(got[0].text, "one");
    EXPECT_EQ(got[1].text, "three");  // the empty page 2 passed over
    EXPECT_TRUE(got[2].null);
    EXPECT_EQ(painter.curPage, 3U);
}

// Pages read on for their text are not stored in the page cache; a page the cache holds is
// read from it, and a move back to a page read on shows it again through its filter.
TEST_F(TextExtraction, ReadingOnStoresNoPageAndAMoveBackShowsItAgain)
{
    Open({{u"one"}, {u"two"}, {u"three"}, {u"four"}});
    uint32_t page = 3;
    ASSERT_NE(readPage_Painter(&painter, &page, nullptr), nullptr);  // shown: stored
    page = 1;
    ASSERT_NE(readPage_Painter(&painter, &page, nullptr), nullptr);
    g_filterReads.clear();
    const std::vector<DeliveredPiece> got = ReadAll(0, -1);
    ASSERT_EQ(got.size(), 5U);
    EXPECT_EQ(got[3].text, "four");
    EXPECT_EQ(g_filterReads, (std::vector<uint32_t>{2, 4}));  // page 3 from the cache
    for (const uint32_t read : {1U, 3U}) {
        EXPECT_TRUE(HoldsPageStream(*CacheEntryOf(&painter, read))) << read;
    }
    for (const uint32_t readOn : {2U, 4U}) {
        EXPECT_EQ(CacheEntryOf(&painter, readOn)->stream, nullptr) << readOn;
    }
    // Back to each page, as the viewer moves: the same text, the pages read on by their filter.
    g_filterReads.clear();
    const char16_t* texts[] = {u"one", u"two", u"three", u"four"};
    for (uint32_t back = 4; back >= 1; --back) {
        SCOPED_TRACE(back);
        page = back;
        painter.curPage = back;
        ASSERT_NE(readPage_Painter(&painter, &page, nullptr), nullptr);
        EXPECT_EQ(painter.curPage, back);
        KDWText* run = Run(0);
        std::u16string text;
        for (uint32_t i = 0; i < run->chars.count(); ++i) {
            text += static_cast<char16_t>(run->chars[i]);
        }
        EXPECT_EQ(text, texts[back - 1]);
    }
    EXPECT_EQ(g_filterReads, (std::vector<uint32_t>{4, 2}));
    // Shown now, they are stored: reading on again takes every page from the cache.
    g_filterReads.clear();
    ASSERT_EQ(ReadAll(0, -1).size(), 5U);
    EXPECT_TRUE(g_filterReads.empty());
}

TEST_F(TextExtraction, LineByLineSkipsLinesOfOnlyBreakCharacters)
{
    Open({{u"Hello", u". , ;", u"  ", u"World"}, {u"-", u"Again"}});
    const std::vector<DeliveredPiece> got = ReadAll(kExtractLineByLine, 3);
    ASSERT_EQ(got.size(), 4U);
    EXPECT_EQ(got[0].text, "Hello");  // no limit line by line
    EXPECT_EQ(got[1].text, "World");
    EXPECT_EQ(got[2].text, "Again");
    EXPECT_TRUE(got[3].null);
}

TEST_F(TextExtraction, MarksCoverExactlyTheDeliveredCharacters)
{
    Open({{u"alpha beta gamma"}});
    ASSERT_EQ(Send(kExtractMark | kExtractWholeWords, 8, kExtractFromStart), 1);
    ASSERT_EQ(g_delivered.back().text, "alpha ");
    KDWText* run = Run(0);
    for (uint32_t i = 0; i < run->chars.count(); ++i) {
        EXPECT_EQ(run->marks[i], i < 6 ? 2 : 0) << i;  // "be" taken back with its marks
    }
    EXPECT_EQ(g_FennikThreadAtom.internalStringPositions[0], 0);
    EXPECT_EQ(g_FennikThreadAtom.internalStringPositions[2], 0);
    // The next piece clears the last one's marks.
    ASSERT_EQ(Send(kExtractMark | kExtractWholeWords, 8, kExtractNext), 1);
    ASSERT_EQ(g_delivered.back().text, "beta ");
    for (uint32_t i = 0; i < run->chars.count(); ++i) {
        EXPECT_EQ(run->marks[i], i >= 6 && i < 11 ? 2 : 0) << i;
    }
}

// Marked and unmarked pieces in turn: a marked piece's marks are its characters' whatever
// pieces came unmarked before it, and an unmarked piece clears them.
TEST_F(TextExtraction, MarksOfAMarkedPieceAfterUnmarkedOnes)
{
    Open({{u"alpha beta gamma delta"}});
    const struct {
        bool marked;
        const char* text;
        uint32_t first, end;  // the marked characters
    } pieces[] = {{false, "alpha ", 0, 0}, {true, "beta ", 6, 11}, {false, "gamma ", 0, 0},
                  {false, "delta", 0, 0},  {true, "alpha ", 0, 6}, {true, "beta ", 6, 11}};
    for (size_t k = 0; k < sizeof pieces / sizeof pieces[0]; ++k) {
        SCOPED_TRACE(k);
        const auto& piece = pieces[k];
        const uint16_t options = kExtractWholeWords | (piece.marked ? kExtractMark : 0);
        ASSERT_EQ(Send(options, 8, k == 0 || k == 4 ? kExtractFromStart : kExtractNext), 1);
        ASSERT_EQ(g_delivered.back().text, piece.text);
        const KDWText* run = Run(0);
        if (piece.marked) {
            ASSERT_EQ(run->marks.count(), run->chars.count());
        }
        for (uint32_t i = 0; i < run->marks.count(); ++i) {
            EXPECT_EQ(run->marks[i], i >= piece.first && i < piece.end ? 2 : 0) << i;
        }
    }
}

// The piece before the last one: a table of pieces read forward (mode 0, then 1) and the one
// mode 2 gives after them.
TEST_F(TextExtraction, ThePreviousPieceEndsWhereTheLastOneBegan)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::u16string>> pages;
        uint16_t options;
        int32_t limit;
        int forward;  // pieces read before mode 2
        const char* previous;
        uint32_t page;  // current after mode 2
    };
    const Case cases[] = {
        {"whole words", {{u"alpha beta gamma delta"}}, kExtractWholeWords, 6, 3, "beta ", 1},
        {"cut anywhere", {{u"alpha beta gamma delta"}}, 0, 5, 3, " beta", 1},
        {"top of page 1", {{u"alpha beta gamma delta"}}, kExtractWholeWords, 6, 1, "alpha ", 1},
        {"back to the page before", {{u"one"}, {u"two"}}, 0, -1, 2, "one", 1},
        {"line by line", {{u"Hello", u". ,", u"World", u"Again"}}, kExtractLineByLine, -1, 3, "World", 1},
        {"line by line, page before", {{u"Hello", u"- -"}, {u"World"}}, kExtractLineByLine, -1, 2, "Hello", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // a fresh document: the page cache keeps the last one's pages
        SetUp();
        Open(c.pages);
        for (int i = 0; i < c.forward; ++i) {
            ASSERT_EQ(Send(c.options, c.limit, i == 0 ? kExtractFromStart : kExtractNext), 1);
            ASSERT_FALSE(g_delivered.back().null) << i;
        }
        ASSERT_EQ(Send(c.options, c.limit, kExtractPrevious), 1);
        EXPECT_EQ(g_delivered.back().text, c.previous);
        EXPECT_EQ(painter.curPage, c.page);
    }
}

// With 0x0100 the view moves so that the piece's first line shows 20 pixels (at 100 %) from
// the screen's top-left corner, the margin scaled with the zoom.
TEST_F(TextExtraction, ScrollingShowsThePieceTwentyPixelsFromTheCorner)
{
    Open({{u"first", u"second"}});
    for (int16_t zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        painter.zoom = zoom;
        painter.ptView = BPoint(0, 0);
        ASSERT_EQ(Send(kExtractScroll, -1, kExtractFromStart), 1);
        const int32_t margin = 20 * zoom / 100;
        EXPECT_EQ(painter.ptView.x, twips2DeviceX(1440, zoom, painter.dpiX) - margin);
        EXPECT_EQ(painter.ptView.y, twips2DeviceY(1800, zoom, 0, painter.dpiY) - margin);
    }
}

// Each allocation of a call refused in turn (the text, the marks, the next page, the UTF-8
// buffer): nothing delivered, nothing leaked, and the position not moved on, so that asking
// again gives the piece the failed call would have given.
TEST_F(TextExtraction, AFailedAllocationAtAnyStepLosesNoText)
{
    bool refused = true;
    long n = 1;
    for (; refused && n < 300; ++n) {
        Open({{u"alpha beta"}, {u"gamma"}});
        ASSERT_EQ(Send(kExtractMark | kExtractWholeWords, 6, kExtractFromStart), 1);
        ASSERT_EQ(g_delivered.back().text, "alpha ");
        g_delivered.clear();
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(-1, [&] { return Send(kExtractMark | kExtractWholeWords, 6, kExtractNext); });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        if (!refused) {
            EXPECT_EQ(g_delivered.back().text, "beta");
            break;
        }
        EXPECT_TRUE(g_delivered.empty()) << "request " << n;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "request " << n;
        const uint32_t page = painter.curPage;
        ASSERT_EQ(Send(kExtractMark | kExtractWholeWords, 6, kExtractNext), 1);
        ASSERT_FALSE(g_delivered.empty());
        EXPECT_EQ(g_delivered.back().text, page == 1 ? "beta" : "gamma") << "request " << n;
    }
    EXPECT_FALSE(refused);
    EXPECT_GT(n, 2);
}

// The engine's entry: refused while a document loads or a search runs; a limit of 0 resets
// whatever the options.
TEST_F(TextExtraction, TheEngineEntryRefusesWhileBusyAndResetsOnLimitZero)
{
    Open({{u"alpha beta"}});
    struct Busy {
        int32_t FennikThreadAtom::*field;
        int32_t value;
    };
    for (Busy busy :
         {Busy{&FennikThreadAtom::loadState, kLoadStarted}, Busy{&FennikThreadAtom::searchState, kSearchIdle + 2}}) {
        const int32_t kept = g_FennikThreadAtom.*busy.field;
        g_FennikThreadAtom.*busy.field = busy.value;
        EXPECT_EQ(B_SendInternalString(&painter, 0, -1, kExtractFromStart, 0, 0, 0, 0, nullptr), 0);
        g_FennikThreadAtom.*busy.field = kept;
    }
    EXPECT_TRUE(g_delivered.empty());

    ASSERT_EQ(B_SendInternalString(&painter, 0, 5, kExtractFromStart, 0, 0, 0, 0, nullptr), 1);
    ASSERT_EQ(g_delivered.back().text, "alpha");
    ASSERT_EQ(B_SendInternalString(&painter, kExtractWholeWords, 0, kExtractNext, 0, 0, 0, 0, nullptr), 1);
    EXPECT_TRUE(g_delivered.back().null) << "limit 0 resets";
    EXPECT_EQ(g_FennikThreadAtom.internalStringPage, 0);
}

TEST_F(TextExtraction, RefusedWithoutADocumentAndForPictures)
{
    Open({{u"text"}});
    painter.filterMode = 16;
    EXPECT_EQ(Send(0, -1, kExtractFromStart), 0);
    EXPECT_TRUE(g_delivered.empty());
    Painter empty;
    EXPECT_EQ(sendInternalString_Painter(&empty, 0, -1, 0, 0, 0, 0, 0, nullptr), 0);
}

}  // namespace

// The position kept between calls outlives the page it was taken on (a page read again with
// less text, a status record left over): hostile values in each of its six words, going on
// or back, with each kind of request and limit, deliver only the page's own characters, and
// a read from the start afterwards delivers the page whole.
TEST_F(TextExtraction, AKeptPositionOutsideThePageIsNeverFollowedOutOfIt)
{
    Open({{u"alpha beta", u"gamma"}});
    const std::string whole = Joined(ReadAll(0, -1));
    ASSERT_FALSE(whole.empty());
    const int32_t hostile[] = {INT32_MIN, -7, 2, 3, 1000, INT32_MAX};
    const uint16_t kinds[] = {0, kExtractLineByLine, kExtractWholeWords | kExtractMark};
    const int32_t limits[] = {-5, 1, 3, INT32_MAX};
    for (size_t word = 0; word < kInternalStringPositions; ++word) {
        for (const int32_t value : hostile) {
            for (const int mode : {kExtractNext, kExtractPrevious}) {
                for (const uint16_t options : kinds) {
                    for (const int32_t limit : limits) {
                        SCOPED_TRACE(testing::Message() << "word " << word << " = " << value << ", mode " << mode
                                                        << ", options " << options << ", limit " << limit);
                        // A position reached on the page, one word of it then made hostile.
                        ASSERT_EQ(Send(0, 3, kExtractFromStart), 1);
                        g_FennikThreadAtom.internalStringPositions[word] = value;
                        g_delivered.clear();
                        EXPECT_EQ(Send(options, limit, mode), 1);
                        ASSERT_EQ(g_delivered.size(), 1U);
                        for (const char c : g_delivered[0].text) {
                            EXPECT_NE(whole.find(c), std::string::npos) << g_delivered[0].text;
                        }
                        EXPECT_LE(g_delivered[0].text.size(), whole.size());
                    }
                }
            }
        }
    }
    EXPECT_EQ(Joined(ReadAll(0, -1)), whole);
}

// A workbook page in the page view is read cell by cell, row by row: a whole cell is
// followed by a space, a no-break space arrives as a line feed, empty and missing cells and
// rows are passed over; the limit cuts (whole words back to the last break, the space after
// a cell among them), line by line gives each cell, marks are the cells' search ranges and
// scrolling puts the first cell at the view's corner.
TEST_F(TextExtraction, AWorkbookPageIsReadCellByCell)
{
    KDWSheet* sheet = OpenSheet();
    const auto put = [&](uint32_t row, uint32_t col, const BString& text) { Put(sheet, row, col, text); };
    put(0, 0, "alpha beta");
    put(0, 2, "gamma");
    put(0, 3, "");
    BString nbsp("delta");
    nbsp += BChar(static_cast<uint16_t>(0xA0));
    nbsp += BString("x");
    put(2, 1, nbsp);
    struct Case {
        uint16_t options;
        int32_t limit;
        std::vector<std::string> pieces;
        std::vector<int32_t> cuts;
    } cases[] = {
        {0, -1, {"alpha beta gamma delta\nx "}, {0}},
        {0, 7, {"alpha b", "eta gam", "ma delt", "a\nx "}, {1, 1, 1, 0}},
        // Seven characters with the cell: the piece ends there, without the space.
        {kExtractWholeWords, 7, {"alpha ", "beta ", "gamma ", "delta\nx"}, {1, 1, 1, 1}},
        {kExtractWholeWords,
         3,
         {"alp", "ha ", "bet", "a ", "gam", "ma ", "del", "ta\n", "x "},
         {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {kExtractLineByLine, -1, {"alpha beta", "gamma", "delta\nx"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << c.options << ", limit " << c.limit);
        const std::vector<DeliveredPiece> pieces = ReadAll(c.options, c.limit);
        ASSERT_EQ(pieces.size(), c.pieces.size() + 1);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].text, c.pieces[i]) << i;
            EXPECT_EQ(pieces[i].cut, c.cuts[i]) << i;
        }
        EXPECT_TRUE(pieces.back().null);
    }

    // Marked and scrolled to: the second piece's cells carry its ranges, the view starts
    // at its first cell; a reset clears the marks.
    ASSERT_EQ(Send(kExtractMark, 7, kExtractFromStart), 1);
    ASSERT_EQ(Send(kExtractMark | kExtractScroll, 7, kExtractNext), 1);
    KDWCell* first = sheet->rows[0]->cells[0];
    KDWCell* third = sheet->rows[0]->cells[2];
    EXPECT_FALSE(first->InSearchRange(6));
    EXPECT_TRUE(first->InSearchRange(7));
    EXPECT_TRUE(first->InSearchRange(9));
    EXPECT_TRUE(third->InSearchRange(2));
    EXPECT_FALSE(third->InSearchRange(3));
    EXPECT_EQ(painter.sheetTopRow, 0);
    EXPECT_EQ(painter.sheetLeftCol, 0);
    ASSERT_EQ(Send(kExtractMark | kExtractScroll, 7, kExtractNext), 1);
    EXPECT_EQ(painter.sheetLeftCol, 2) << "the piece starts in the third column";
    ASSERT_EQ(Send(kExtractReset, 7, kExtractNext), 1);
    EXPECT_FALSE(third->InSearchRange(2));

    // A kept end outside the sheet reads nothing past it.
    for (const int32_t value : {INT32_MIN, -7, 3, 1000, INT32_MAX}) {
        for (const int word : {5, 6, 7}) {
            SCOPED_TRACE(testing::Message() << "word " << word << " = " << value);
            ASSERT_EQ(Send(0, 7, kExtractFromStart), 1);
            g_FennikThreadAtom.internalStringPositions[word] = value;
            g_delivered.clear();
            ASSERT_EQ(Send(0, 7, kExtractNext), 1);
            ASSERT_EQ(g_delivered.size(), 1U);
            EXPECT_LE(g_delivered[0].text.size(), 7U);
        }
    }
}

namespace {

// The workbook of the tap and region tests, at a twip a pixel: columns of 100, rows of 40.
//        0             1              2     3
//   0    "alpha beta"  "gamma"        ""    "zeta"
//   1                  "delta\u00a0x" "eta"
//   2    "theta"       "iota kappa"
struct SheetCellText {
    uint32_t row;
    uint32_t col;
    const char* text;       // as the cell holds it (a no-break space as "~")
    const char* delivered;  // as it arrives
};
const SheetCellText kTapSheet[] = {
    {0, 0, "alpha beta", "alpha beta"},
    {0, 1, "gamma", "gamma"},
    {0, 2, "", ""},
    {0, 3, "zeta", "zeta"},
    {1, 1, "delta~x", "delta\nx"},
    {1, 2, "eta", "eta"},
    {2, 0, "theta", "theta"},
    {2, 1, "iota kappa", "iota kappa"},
};
constexpr int32_t kTapColWidth = 100;
constexpr int32_t kTapRowHeight = 40;

BString CellTextOf(const char* text)
{
    BString cell;
    for (const char* c = text; *c != 0; ++c) {
        cell += BChar(static_cast<uint16_t>(*c == '~' ? 0xA0 : static_cast<unsigned char>(*c)));
    }
    return cell;
}

class SheetTaps : public TextExtraction {
protected:
    void SetUp() override
    {
        TextExtraction::SetUp();
        sheet = OpenSheet();
        for (const SheetCellText& cell : kTapSheet) {
            Put(sheet, cell.row, cell.col, CellTextOf(cell.text));
        }
        sheet->defaultColWidth = kTapColWidth;
        sheet->defaultRowHeight = kTapRowHeight;
        painter.dpiX = painter.dpiY = 1440;
        painter.zoom = 100;
        // A sheet larger than the screen, scrolled: the view's corner is the screen's.
        painter.docWidthTwips = painter.docHeightTwips = 100000;
        painter.ptView = BPoint(50, 30);
    }
    void View(int32_t topRow, int32_t leftCol, int32_t offsetX, int32_t offsetY, int32_t endCol)
    {
        painter.sheetTopRow = topRow;
        painter.sheetLeftCol = leftCol;
        painter.sheetOffsetX = offsetX;
        painter.sheetOffsetY = offsetY;
        painter.sheetEndCol = endCol;
    }
    // The one piece a request delivers; "(null)" for an empty one.
    std::string Piece(uint16_t options, int32_t limit, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        g_delivered.clear();
        EXPECT_EQ(SendAt(options, limit, x1, y1, x2, y2), 1);
        EXPECT_EQ(g_delivered.size(), 1U);
        if (g_delivered.size() != 1) {
            return "(none)";
        }
        return g_delivered[0].null ? "(null)" : g_delivered[0].text;
    }

    KDWSheet* sheet = nullptr;
};

// A tap reads from the cell under it on to the sheet's last row, in the columns from its own
// to the view's last; a region reads the cells it meets, however it was dragged. Both lay
// the cells out from the view's first row and column and its offsets, and the view's
// corner is where the page lies on the screen.
TEST_F(SheetTaps, ATapReadsFromItsCellAndARegionTheCellsItMeets)
{
    struct Case {
        const char* name;
        uint16_t options;
        int32_t x1, y1, x2, y2;
        int32_t topRow, leftCol, offsetX, offsetY, endCol;
        int32_t limit;
        const char* piece;
        int32_t cut;
    };
    const Case cases[] = {
        {"tap, first cell", kExtractAtPoint, 10, 10, 0, 0, 0, 0, 0, 0, 0, -1,
         "alpha beta gamma zeta delta\nx eta theta iota kappa ", 0},
        {"tap, later rows from its column", kExtractAtPoint, 150, 50, 0, 0, 0, 0, 0, 0, 0, -1,
         "delta\nx eta iota kappa ", 0},
        {"tap on an empty cell", kExtractAtPoint, 210, 10, 0, 0, 0, 0, 0, 0, 0, -1, "zeta eta ", 0},
        {"tap, the view's end column", kExtractAtPoint, 10, 10, 0, 0, 0, 0, 0, 0, 2, -1,
         "alpha beta gamma delta\nx theta iota kappa ", 0},
        {"tap, cut", kExtractAtPoint | kExtractWholeWords, 10, 10, 0, 0, 0, 0, 0, 0, 0, 8, "alpha ", 1},
        // The view starts at row 1, column 1, 30 and 10 pixels into them.
        {"tap, scrolled view", kExtractAtPoint, 60, 25, 0, 0, 1, 1, 30, 10, 0, -1, "delta\nx eta iota kappa ", 0},
        {"tap past the offset", kExtractAtPoint, 75, 5, 0, 0, 1, 1, 30, 10, 0, -1, "eta ", 0},
        {"region", kExtractRegion, 10, 10, 150, 50, 0, 0, 0, 0, 0, -1, "alpha beta gamma delta\nx ", 0},
        {"region dragged up", kExtractRegion, 150, 50, 10, 10, 0, 0, 0, 0, 0, -1, "alpha beta gamma delta\nx ", 0},
        {"region dragged left", kExtractRegion, 150, 10, 10, 50, 0, 0, 0, 0, 0, -1, "alpha beta gamma delta\nx ", 0},
        {"region in one cell", kExtractRegion, 110, 5, 120, 6, 0, 0, 0, 0, 0, -1, "gamma ", 0},
        {"region past the screen", kExtractRegion, 250, 0, 2000, 5000, 0, 0, 0, 0, 0, -1, "zeta eta ", 0},
        {"region, cut", kExtractRegion, 10, 10, 150, 50, 0, 0, 0, 0, 0, 7, "alpha b", 1},
        {"region, scrolled view", kExtractRegion, 75, 5, 75, 35, 1, 1, 30, 10, 0, -1, "eta ", 0},
        {"region over the view's first cell", kExtractRegion, 0, 0, 69, 29, 1, 1, 30, 10, 0, -1, "delta\nx ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View(c.topRow, c.leftCol, c.offsetX, c.offsetY, c.endCol);
        EXPECT_EQ(Piece(c.options, c.limit, c.x1, c.y1, c.x2, c.y2), c.piece);
        EXPECT_EQ(g_delivered.back().cut, c.cut);
    }

    // Every tap inside a cell, at each of its corners, starts the piece with that cell's
    // text; a region of exactly the cell gives that cell alone.
    View(0, 0, 0, 0, 0);
    for (const SheetCellText& cell : kTapSheet) {
        if (*cell.text == 0) {
            continue;
        }
        const int32_t left = static_cast<int32_t>(cell.col) * kTapColWidth;
        const int32_t top = static_cast<int32_t>(cell.row) * kTapRowHeight;
        const int32_t right = left + kTapColWidth - 1;
        const int32_t bottom = top + kTapRowHeight - 1;
        for (const BPoint at : {BPoint(left, top), BPoint(right, top), BPoint(left, bottom), BPoint(right, bottom)}) {
            SCOPED_TRACE(testing::Message() << cell.text << " at " << at.x << ", " << at.y);
            EXPECT_EQ(Piece(kExtractAtPoint, -1, at.x, at.y, 0, 0).rfind(cell.delivered, 0), 0U);
        }
        EXPECT_EQ(Piece(kExtractRegion, -1, left, top, right, bottom), std::string(cell.delivered) + " ");
    }
}

// A tap's piece is marked in its cells and scrolled to, and the reading goes on from it.
TEST_F(SheetTaps, ATapsPieceIsMarkedScrolledToAndReadOn)
{
    ASSERT_EQ(Piece(kExtractAtPoint | kExtractMark | kExtractScroll, 7, 150, 50, 0, 0), "delta\nx");
    EXPECT_TRUE(sheet->rows[1]->cells[1]->InSearchRange(0));
    EXPECT_TRUE(sheet->rows[1]->cells[1]->InSearchRange(6));
    EXPECT_FALSE(sheet->rows[0]->cells[0]->InSearchRange(0));
    EXPECT_EQ(painter.sheetTopRow, 1);
    EXPECT_EQ(painter.sheetLeftCol, 1);
    g_delivered.clear();
    ASSERT_EQ(Send(0, 7, kExtractNext), 1);
    EXPECT_EQ(g_delivered.back().text, "eta the");
}

// Taps and regions off the sheet, off the screen, or in a view whose first cell lies outside
// the sheet give an empty piece and forget the reading.
TEST_F(SheetTaps, TapsAndRegionsOffTheSheetGiveAnEmptyPiece)
{
    struct Case {
        const char* name;
        uint16_t options;
        int32_t x1, y1, x2, y2;
        int32_t topRow, leftCol;
    };
    const Case cases[] = {
        {"below the last row", kExtractAtPoint, 10, 130, 0, 0, 0, 0},
        {"right of every cell", kExtractAtPoint, 450, 10, 0, 0, 0, 0},
        {"left of the screen", kExtractAtPoint, -1, 10, 0, 0, 0, 0},
        {"above the screen", kExtractAtPoint, 10, -1, 0, 0, 0, 0},
        {"right of the screen", kExtractAtPoint, 480, 10, 0, 0, 0, 0},
        {"below the screen", kExtractAtPoint, 10, 800, 0, 0, 0, 0},
        {"least point", kExtractAtPoint, INT32_MIN, INT32_MIN, 0, 0, 0, 0},
        {"greatest point", kExtractAtPoint, INT32_MAX, INT32_MAX, 0, 0, 0, 0},
        {"view before the first row", kExtractAtPoint, 10, 10, 0, 0, -1, 0},
        {"view before the first column", kExtractAtPoint, 10, 10, 0, 0, 0, INT32_MIN},
        {"view past the last row", kExtractAtPoint, 10, 10, 0, 0, INT32_MAX, 0},
        {"view past the last column", kExtractAtPoint, 10, 10, 0, 0, 0, INT32_MAX},
        {"region below the rows", kExtractRegion, 0, 130, 479, 799, 0, 0},
        {"region left of the screen", kExtractRegion, INT32_MIN, INT32_MIN, -1, INT32_MAX, 0, 0},
        {"region right of the screen", kExtractRegion, 480, 0, INT32_MAX, 10, 0, 0},
        {"region above the screen", kExtractRegion, 0, -50, 479, -1, 0, 0},
        {"region in a view past the sheet", kExtractRegion, 0, 0, 479, 799, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View(c.topRow, c.leftCol, 0, 0, 0);
        ASSERT_EQ(Piece(0, 5, 10, 10, 0, 0), "alpha");  // a reading to forget
        EXPECT_EQ(Piece(c.options, -1, c.x1, c.y1, c.x2, c.y2), "(null)");
        EXPECT_EQ(g_delivered.back().cut, 0);
        EXPECT_EQ(g_FennikThreadAtom.internalStringPage, 0);
        EXPECT_EQ(painter.curPage, 1U);
    }
}

// Row and column records with hostile sizes (none, negative, the greatest, hidden) and
// hostile view offsets: taps and regions over the whole screen deliver only the sheet's own
// text, never more of it than it holds (ASan and UBSan judge every read and sum).
TEST_F(SheetTaps, HostileSizesAndOffsetsReadNothingPastTheSheet)
{
    View(0, 0, 0, 0, 0);
    const std::string whole = Piece(kExtractAtPoint, -1, 0, 0, 0, 0);
    ASSERT_FALSE(whole.empty());
    const int32_t sizes[] = {0, -50, INT32_MIN, 1, INT32_MAX};
    const int32_t offsets[] = {INT32_MIN, -1, 0, 39, INT32_MAX};
    const BPoint points[] = {{0, 0}, {1, 1}, {99, 39}, {100, 40}, {479, 0}, {0, 799}, {479, 799}};
    for (const int32_t size : sizes) {
        for (const int8_t hidden : {int8_t{0}, int8_t{1}}) {
            for (const int8_t isRow : {int8_t{0}, int8_t{1}}) {
                auto* info = KDWNew<KDWRCInfo>();
                info->isRow = isRow;
                info->first = 0;
                info->last = 1;
                info->size = size;
                info->hidden = hidden;
                sheet->rcInfos.Add(info);
                for (const int32_t offset : offsets) {
                    View(0, 0, offset, offset, 0);
                    for (const BPoint& at : points) {
                        for (const uint16_t options : {kExtractAtPoint, kExtractRegion}) {
                            SCOPED_TRACE(testing::Message()
                                         << "size " << size << (hidden ? " hidden" : "")
                                         << (isRow ? " rows" : " columns") << ", offset " << offset << ", at " << at.x
                                         << ", " << at.y << ", options " << options);
                            const std::string piece = Piece(options, -1, 0, 0, at.x, at.y);
                            if (piece == "(null)") {
                                continue;
                            }
                            EXPECT_LE(piece.size(), whole.size());
                            for (const char ch : piece) {
                                EXPECT_NE(whole.find(ch), std::string::npos) << piece;
                            }
                        }
                    }
                }
                sheet->rcInfos.RemoveAt(sheet->rcInfos.count() - 1);
                KDWDelete(info);
            }
        }
    }
}

}  // namespace

namespace {

// The blank read between two stretches of a row is a character of the piece: a limit that
// falls on it holds, with whole words or without.
TEST_F(TextExtraction, TheBlankBetweenStretchesCountsTowardsTheLimit)
{
    g_extractionPlaces = {{1440, 1800}, {4000, 1800}};
    Open({{u"alpha", u"beta\n"}});
    const struct {
        uint16_t options;
        int32_t limit;
        std::vector<std::string> pieces;
    } cases[] = {
        {0, 6, {"alpha ", "beta\n"}},
        {0, 7, {"alpha b", "eta\n"}},
        {kExtractWholeWords, 6, {"alpha ", "beta\n"}},
        {kExtractWholeWords, 7, {"alpha ", "beta\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " " << c.limit);
        const std::vector<DeliveredPiece> got = ReadAll(c.options, c.limit);
        ASSERT_EQ(got.size(), c.pieces.size() + 1);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(got[i].text, c.pieces[i]);
        }
    }
}

}  // namespace
