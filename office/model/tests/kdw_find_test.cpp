// Find on small pages: the marks and count of a page's first call, a page searched twice,
// direction changes, whole words, preparing and clearing marks, a sheet laid out as text,
// and the mended faults (an empty text, positions kept from another page).
#include <cstdint>
#include <vector>

#include "find_fixture.h"
#include "model/kdw_sheet.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"

namespace {

using find_testing::B;
using find_testing::Line;
using find_testing::Marks;
using find_testing::Page;

class KDWFind : public find_testing::FindTest {
protected:
    int Find(const std::u16string& text, unsigned direction, KDWPage* page, unsigned short flags = 0,
             bool wholeWord = false)
    {
        BString s = B(text);
        return doc().FindStr(s, wholeWord, false, direction, page, flags);
    }
    std::string MarksOf(KDWPage* page, int line) { return Marks(page->GetKDWData(static_cast<uint32_t>(line))); }
};

// The heap pool with no block left, and TqTerminate answering as while the painter prints:
// every request comes back null, and the caller goes on.
class FullHeap {
public:
    FullHeap()
    {
        gFennikEngineHooks.painterSuppressesTerminate = [] { return 1; };
        for (int size : {1 << 20, 10240, 1024, 64, 8}) {
            while (void* block = TqMalloc(size)) {
                blocks_.push_back(block);
            }
        }
    }
    ~FullHeap()
    {
        for (void* block : blocks_) {
            TqFree(block);
        }
        gFennikEngineHooks.painterSuppressesTerminate = nullptr;
    }
    FullHeap(const FullHeap&) = delete;
    FullHeap& operator=(const FullHeap&) = delete;

private:
    std::vector<void*> blocks_;
};

TEST_F(KDWFind, FirstCallMarksThePageAndCountsItOnce)
{
    KDWPage* page = Build({{'t', u"cat dog cat", {4}}, {'t', u"no", {}}, {'t', u"cat", {}}});
    StartSearch();
    StartPage(doc(), 0);
    ASSERT_EQ(Find(u"cat", 1, page), 1);
    EXPECT_EQ(MarksOf(page, 0), "22200000111");
    EXPECT_EQ(MarksOf(page, 2), "111");
    EXPECT_EQ(hitCount, 3);
    EXPECT_EQ(doc().hitLine, 0);
    EXPECT_EQ(doc().hitPos, 0);

    ASSERT_EQ(Find(u"cat", 1, page), 1) << "the next call makes the second occurrence current";
    EXPECT_EQ(MarksOf(page, 0), "11100000222");
    EXPECT_EQ(hitCount, 3) << "a counted page adds nothing";
    ASSERT_EQ(Find(u"cat", 1, page), 1);
    EXPECT_EQ(doc().hitLine, 2);
    EXPECT_EQ(MarksOf(page, 2), "222");
    EXPECT_EQ(Find(u"cat", 1, page), 0);

    // The painter comes back to the page (a wrap-around, or the page read again).
    StartPage(doc(), 0);
    ASSERT_EQ(Find(u"cat", 1, page), 1);
    EXPECT_EQ(hitCount, 3) << "a page searched twice is counted once";
    EXPECT_EQ(counted->count(), 1u) << "a page is listed once however often it is searched";
    StartPage(doc(), 1);
    ASSERT_EQ(Find(u"cat", 0, page), 1);
    EXPECT_EQ(hitCount, 6) << "another page number is another page";
}

TEST_F(KDWFind, LinesTheSearchLeavesOut)
{
    struct Case {
        const char* what;
        Line line;
        unsigned short flags;
        int found;
    } cases[] = {
        {"a text line", {'t', u"x cat", {}}, 0, 1},
        {"a generated bullet", {'b', u"cat", {}}, 0, 0},
        {"a glyph line", {'g', u"cat", {1}}, 0, 1},
        {"a line the fixed layout hides, in fixed layout", {'h', u"cat", {}}, 2, 0},
        {"the same line in the ordinary layout", {'h', u"cat", {}}, 0, 1},
        {"an object that is no line", {'o', u"", {}}, 0, 0},
    };
    for (const Case& c : cases) {
        KDWPage* page = Build({c.line});
        StartPage(doc(), 0);
        EXPECT_EQ(Find(u"cat", 1, page, c.flags), c.found) << c.what;
        StartPage(doc(), 0);
        EXPECT_EQ(Find(u"cat", 0, page, c.flags), c.found) << c.what << ", backward";
    }
}

// "cat" inside "concat" is no whole word, and must not hide the word "cat" after it, in
// either direction.
TEST_F(KDWFind, AWholeWordIsFoundPastTheSameLettersInsideAnotherWord)
{
    struct Case {
        const char* what;
        std::u16string line;
        unsigned direction;
        int pos;  // of the hit on line 0, or -1 for the hit on line 1
    } cases[] = {
        {"after, forward", u"concat cat", 1, 7},
        {"before, backward", u"cat concat", 0, 0},
        {"only inside words", u"concat cats", 1, -1},
    };
    for (const Case& c : cases) {
        KDWPage* page = c.pos >= 0 ? Build({{'t', c.line, {}}}) : Build({{'t', c.line, {}}, {'t', u"a cat.", {}}});
        StartPage(doc(), 0);
        ASSERT_EQ(Find(u"cat", c.direction, page, 0, true), 1) << c.what;
        if (c.pos >= 0) {
            EXPECT_EQ(doc().hitLine, 0) << c.what;
            EXPECT_EQ(doc().hitPos, c.pos) << c.what;
        } else {
            EXPECT_EQ(doc().hitLine, 1) << c.what;
            EXPECT_EQ(MarksOf(page, 0), std::string(c.line.size(), '0')) << c.what;
            EXPECT_EQ(MarksOf(page, 1), "002220") << c.what;
        }
    }
}

TEST_F(KDWFind, ADirectionChangeFindsTheAdjacentOccurrence)
{
    // Occurrences: line 0 at 0 and 4, line 2 at 1 (line 1 has none).
    struct Step {
        unsigned direction;
        int line;
        int pos;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"forward then back", {{1, 0, 0}, {1, 0, 4}, {1, 2, 1}, {0, 0, 4}, {0, 0, 0}}},
        {"back then forward", {{0, 2, 1}, {0, 0, 4}, {1, 2, 1}}},
        {"turning at every step", {{1, 0, 0}, {1, 0, 4}, {0, 0, 0}, {1, 0, 4}, {0, 0, 0}, {1, 0, 4}}},
    };
    for (const Case& c : cases) {
        KDWPage* page = Build({{'t', u"abc abc", {2}}, {'t', u"xyz", {}}, {'b', u"abc", {}}, {'t', u"_abc", {}}});
        // The bullet line (2) shifts the last line to data index 3.
        StartPage(doc(), 0);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            ASSERT_EQ(Find(u"ABC", s.direction, page), 1) << c.what << ", step " << i;
            EXPECT_EQ(doc().hitLine, s.line == 2 ? 3 : s.line) << c.what << ", step " << i;
            EXPECT_EQ(doc().hitPos, s.pos) << c.what << ", step " << i;
        }
    }
}

TEST_F(KDWFind, ASheetGridIsWalkedCellByCell)
{
    documentType = 10;
    KDWPage* page = BuildGrid({{u"aXa", std::nullopt, u"b"}, {}, {u"xx", u"a"}});
    StartSearch();
    StartPage(doc(), 0);
    struct Step {
        unsigned direction;
        int row;
        int cell;
        int pos;
    } steps[] = {{1, 0, 0, 0}, {1, 0, 0, 2}, {1, 2, 1, 0}, {0, 0, 0, 2}, {0, 0, 0, 0}};
    for (const Step& s : steps) {
        ASSERT_EQ(Find(u"A", s.direction, page), 1);
        EXPECT_EQ(doc().hitLine, s.row);
        EXPECT_EQ(doc().hitRun, s.cell);
        EXPECT_EQ(doc().hitPos, s.pos);
    }
    EXPECT_EQ(Find(u"A", 0, page), 0);
    EXPECT_EQ(hitCount, 3);
    KDWCell* first = page->GetSheet()->rows[0]->cells[0];
    ASSERT_EQ(first->hits.count(), 2u);
    EXPECT_EQ(first->hits[1].start, 2);
    EXPECT_EQ(doc().ResetFindMark(page, 1), 1);
    EXPECT_EQ(first->hits.count(), 0u);
    EXPECT_EQ(doc().hitLine, -1);
}

TEST_F(KDWFind, AnEmptyTextIsRefused)
{
    documentType = 10;
    KDWPage* page = Build({{'t', u"abc", {}}});
    BString empty;
    // A text of one combining mark stays one unit; only nothing at all is empty.
    for (unsigned direction : {1u, 0u}) {
        StartPage(doc(), 0);
        for (int call = 0; call < 3; ++call) {
            EXPECT_EQ(doc().FindStr(empty, false, false, direction, page, 0), 0);
            EXPECT_EQ(doc().FindStr(empty, false, false, direction, page, 2), 0);
            EXPECT_EQ(doc().FindStrFromFixedXls(empty, false, false, direction, page), 0);
        }
    }
    doc().PreFindStr(empty, false, false, 1, page, 0);
    EXPECT_EQ(MarksOf(page, 0), "000");
    EXPECT_EQ(page->searchPrepared, 0) << "nothing was prepared";
    EXPECT_EQ(hitCount, 0);
}

// Positions left by a search of another page, or of this page before it was read again,
// name lines, runs, cells and units that are not there: the search starts the page over.
TEST_F(KDWFind, PositionsFromAnotherPageStartThePageOver)
{
    struct Case {
        const char* what;
        int32_t lineIndex;
        int32_t searchPos;
        int32_t hitLine;
        int32_t hitPos;
        int32_t lastDirection;
        unsigned direction;
    } cases[] = {
        {"a line past the page's objects", 40, 3, 40, 2, 1, 1},
        {"a line past the objects, backward", 40, 3, 40, 2, 0, 0},
        {"a negative line", -7, 0, -1, 0, 1, 1},
        {"a place past the line's end", 0, 90, -1, 0, 1, 1},
        {"a place past the line's end, backward", 0, 90, -1, 0, 0, 0},
        {"a current hit past its line's end", 0, 1, 0, 60, 1, 1},
        {"a turn at a hit past the objects", 0, 1, 12, 1, 1, 0},
        {"the resumption marker at a line past the objects", 40, 0, -1, 0, -2, 1},
        {"a turn at a hit at the end of the int range", 0, 1, 0, INT32_MAX, 0, 1},
        {"a hit at the end of the int range", 0, 1, 0, INT32_MAX, 1, 1},
    };
    for (const Case& c : cases) {
        KDWPage* page = Build({{'t', u"ab", {}}, {'t', u"b", {}}});
        StartSearch();
        pageNumber = 5;
        doc().lastDirection = c.lastDirection;
        doc().lineIndex = c.lineIndex;
        doc().searchPos = c.searchPos;
        doc().hitLine = c.hitLine;
        doc().hitPos = c.hitPos;
        doc().hitLength = 1;
        ASSERT_EQ(Find(u"b", c.direction, page), 1) << c.what;
        EXPECT_EQ(doc().hitLine, c.direction == 1 ? 0 : 1) << c.what;
        EXPECT_EQ(hitCount, 2) << c.what << ": the page was searched whole";
    }

    documentType = 10;
    KDWPage* grid = BuildGrid({{u"b"}});
    doc().lastDirection = 1;
    doc().cellRow = 30;
    doc().cellColumn = 9;
    doc().hitLine = 30;
    doc().hitRun = 9;
    ASSERT_EQ(Find(u"b", 1, grid), 1) << "a grid position past the rows";
    EXPECT_EQ(doc().hitLine, 0);
    doc().lastDirection = 0;
    doc().cellRow = 0;
    doc().cellColumn = 55;
    ASSERT_EQ(Find(u"b", 0, grid), 1) << "a cell past the row's cells";
    doc().lastDirection = 0;
    doc().hitPos = INT32_MAX;
    ASSERT_EQ(Find(u"b", 1, grid), 1) << "a turn at a hit at the end of the int range";

    KDWPage* fixed = Build({{'t', u"b", {}}});
    for (int32_t row : {-50, 50}) {
        doc().lastDirection = 1;
        doc().cellRow = row;
        BString b = B(u"b");
        EXPECT_EQ(doc().FindStrFromFixedXls(b, false, false, row < 0 ? 1 : 0, fixed), 1) << row;
        EXPECT_EQ(doc().hitLine, 0);
    }
}

TEST_F(KDWFind, PreparingMarksEveryOccurrenceOnce)
{
    // The page's text is joined: "xa" + "ay" holds "aa" across the two lines.
    KDWPage* page = Build({{'t', u"xa", {}}, {'b', u"aa", {}}, {'g', u"ay", {}}, {'t', u"aaa", {1}}});
    BString aa = B(u"aa");
    doc().PreFindStr(aa, false, false, 1, page, 0);
    EXPECT_EQ(MarksOf(page, 0), "01");
    EXPECT_EQ(MarksOf(page, 1), "00") << "a bullet is not searched";
    EXPECT_EQ(MarksOf(page, 2), "10");
    EXPECT_EQ(MarksOf(page, 3), "111") << "occurrences one unit apart";
    BString x = B(u"x");
    doc().PreFindStr(x, false, false, 1, page, 0);
    EXPECT_EQ(MarksOf(page, 0), "01") << "a prepared page is left alone";
    doc().ResetFindMark(page, 1);
    doc().PreFindStr(x, false, false, 1, page, 0);
    EXPECT_EQ(MarksOf(page, 0), "10");

    documentType = 10;
    KDWPage* fixed = Build({{'t', u"aaa", {}}, {'h', u"aa", {}}});
    doc().PreFindStr(aa, false, false, 1, fixed, 2);
    EXPECT_EQ(MarksOf(fixed, 0), "110") << "in fixed layout the next search starts after an occurrence";
    EXPECT_EQ(MarksOf(fixed, 1), "00");
    KDWPage* grid = BuildGrid({{u"aaaa"}});
    doc().PreFindStr(aa, false, false, 1, grid, 0);
    KDWCell* cell = grid->GetSheet()->rows[0]->cells[0];
    ASSERT_EQ(cell->hits.count(), 2u);
    EXPECT_EQ(cell->hits[1].start, 2);
}

TEST_F(KDWFind, ASheetAsTextIsWalkedALineAtATime)
{
    documentType = 10;
    KDWPage* page = Build({{'t', u"a", {}}, {'t', u"b", {}}, {'h', u"a", {}}, {'t', u"a xa", {2}}});
    StartSearch();
    BString a = B(u"a");
    struct Step {
        unsigned direction;
        int found;
        int line;
        int pos;
    } steps[] = {{1, 1, 0, 0}, {1, 1, 3, 0}, {1, 0, -1, 0}, {0, 1, 3, 3}, {0, 1, 0, 0}, {0, 0, -1, 0}};
    doc().lastDirection = -1;
    for (const Step& s : steps) {
        ASSERT_EQ(doc().FindStrFromFixedXls(a, false, false, s.direction, page), s.found);
        EXPECT_EQ(doc().hitLine, s.line);
        if (s.found != 0) {
            EXPECT_EQ(doc().hitPos, s.pos);
            EXPECT_EQ(MarksOf(page, s.line)[static_cast<size_t>(s.pos)], '2');
        }
    }
    EXPECT_EQ(MarksOf(page, 2), "0") << "a line the fixed layout hides";
    EXPECT_EQ(hitCount, 3);
}

// Runs whose marks were never sized (as a filter leaves them) meet a full heap: the marks
// cannot grow, and no search step may write or read past them; once memory is back the
// same page is searched whole.
TEST_F(KDWFind, MarksThatCannotGrowAreNeverPassed)
{
    KDWPage* page = Build({{'g', u"cat cat", {4}}, {'t', u"a cat", {2}}, {'t', u"cat", {}}});
    for (int i = 0; i < page->GetDataSize(); ++i) {
        KDWData* line = page->GetKDWData(static_cast<uint32_t>(i));
        if (line->GetType() == kKDWBitmapFontTextLine) {
            auto* glyphs = static_cast<KDWBitmapFontTextLine*>(line);
            for (uint32_t r = 0; r < glyphs->runs.count(); ++r) {
                glyphs->runs[r]->marks.resize(0);
            }
        } else {
            auto* text = static_cast<KDWTextLine*>(line);
            for (uint32_t r = 0; r < text->runs.count(); ++r) {
                text->runs[r]->marks.resize(0);
            }
        }
    }
    BString cat = B(u"cat");
    StartSearch();
    {
        FullHeap full;
        struct Step {
            const char* what;
            void (*run)(KDWDoc& doc, BString& text, KDWPage* page);
        } steps[] = {
            {"a first call", [](KDWDoc& d, BString& t, KDWPage* p) { d.FindStr(t, false, false, 1, p, 0); }},
            {"a later call", [](KDWDoc& d, BString& t, KDWPage* p) { d.FindStr(t, false, false, 1, p, 0); }},
            {"a backward call", [](KDWDoc& d, BString& t, KDWPage* p) { d.FindStr(t, false, false, 0, p, 0); }},
            {"preparing", [](KDWDoc& d, BString& t, KDWPage* p) { d.PreFindStr(t, false, false, 1, p, 0); }},
            {"the fixed layout",
             [](KDWDoc& d, BString& t, KDWPage* p) { d.FindStrFromFixedXls(t, false, false, 1, p); }},
            {"clearing", [](KDWDoc& d, BString&, KDWPage* p) { d.ResetFindMark(p, 1); }},
            {"word navigation", [](KDWDoc& d, BString&, KDWPage* p) { d.FindWord(p, 3, 150, 250, 0); }},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            StartPage(doc(), 0);
            step.run(doc(), cat, page);
        }
    }
    ASSERT_EQ(hitCount, 0) << "nothing was found where nothing could be read";
    StartSearch();
    StartPage(doc(), 1);
    ASSERT_EQ(doc().FindStr(cat, false, false, 1, page, 0), 1);
    EXPECT_EQ(hitCount, 4);
    EXPECT_EQ(MarksOf(page, 0), "2220111");
}

}  // namespace
