#include "sheetmodel/xls_sup_book.h"

#include <gtest/gtest.h>

#include "base_fixture.h"
#include "book_fixture.h"

namespace {

using ExternTables = base_testing::EngineBase;

struct Span {
    int first;
    int last;
};

Span SpanOf(const xlsExternSheet* sheet) { return {sheet->getFirst(), sheet->getLast()}; }

bool operator==(Span a, Span b) { return a.first == b.first && a.last == b.last; }

std::ostream& operator<<(std::ostream& out, Span s) { return out << s.first << ".." << s.last; }

}  // namespace

// Deleting sheets of an open book trims the spans that reach into them, marks the ones left
// without a sheet deleted, renumbers the positions after them, and leaves spans of other
// books alone.
TEST_F(ExternTables, SpansFollowDeletedSheets)
{
    struct Case {
        Span deleted;
        Span before;
        Span after;
    };
    const Case cases[] = {
        {{3, 4}, {2, 5}, {2, 3}},   {{4, 6}, {2, 5}, {2, 3}},     {{1, 3}, {2, 5}, {1, 2}}, {{2, 5}, {2, 5}, {-1, -1}},
        {{0, 7}, {2, 5}, {-1, -1}}, {{6, 7}, {2, 5}, {2, 5}},     {{0, 1}, {2, 5}, {0, 3}}, {{2, 2}, {2, 2}, {-1, -1}},
        {{5, 5}, {2, 5}, {2, 4}},   {{2, 2}, {-1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        auto book = book_testing::NewBook(8);
        auto other = book_testing::NewBook(8);
        xlsExternTables tables;
        xlsExternSheet* span = tables.makeExternSheet(book.get(), c.before.first, c.before.last, nullptr);
        xlsExternSheet* elsewhere = tables.makeExternSheet(other.get(), c.before.first, c.before.last, nullptr);
        tables.fixupSheets(book.get(), c.deleted.first, c.deleted.last, -(c.deleted.last - c.deleted.first + 1));
        EXPECT_EQ(SpanOf(span), c.after) << c.deleted << " from " << c.before;
        EXPECT_EQ(SpanOf(elsewhere), c.before);
        EXPECT_TRUE(tables.isSupBooksChanged());
    }
}

// Inserted sheets push the positions at and after them on.
TEST_F(ExternTables, InsertedSheetsRenumberTheSpans)
{
    struct Case {
        Span before;
        Span after;
    };
    for (const Case& c : {Case{{2, 5}, {2, 7}}, Case{{3, 5}, {5, 7}}, Case{{0, 2}, {0, 2}}, Case{{-1, -1}, {-1, -1}}}) {
        auto book = book_testing::NewBook(8);
        xlsExternTables tables;
        xlsExternSheet* span = tables.makeExternSheet(book.get(), c.before.first, c.before.last, nullptr);
        tables.fixupSheets(book.get(), 3, 4, 2);
        EXPECT_EQ(SpanOf(span), c.after) << c.before;
        EXPECT_TRUE(tables.isSupBooksChanged());
    }
}

// A move exchanges the two positions in every bound that names one of them.
TEST_F(ExternTables, MovedSheetSwapsItsPositions)
{
    struct Case {
        Span before;
        Span after;
    };
    const Case cases[] = {{{2, 2}, {4, 4}}, {{4, 4}, {2, 2}}, {{3, 3}, {3, 3}}, {{1, 2}, {1, 4}}, {{4, 6}, {2, 6}}};
    for (const Case& c : cases) {
        auto book = book_testing::NewBook(8);
        xlsExternTables tables;
        xlsExternSheet* span = tables.makeExternSheet(book.get(), c.before.first, c.before.last, nullptr);
        tables.fixupExternSheets(book.get(), 2, 4);
        EXPECT_EQ(SpanOf(span), c.after) << c.before;
    }
}

// A book that is not open keeps only the sheets its file named: spans past them are clamped
// to the last, ordered, or deleted when nothing is left; a whole-book span stays.
TEST_F(ExternTables, SpansOfClosedBooksClampedToTheirSheets)
{
    struct Case {
        Span before;
        Span after;
    };
    const Case cases[] = {{{5, 7}, {2, 2}},     {{1, 7}, {1, 2}},    {{2, 0}, {0, 2}},
                          {{-2, -2}, {-2, -2}}, {{-1, 3}, {-1, -1}}, {{0, 1}, {0, 1}}};
    for (const Case& c : cases) {
        xlsExternTables tables;
        xlsSupBook* closed = tables.makeSupBook(nullptr, false, BString("C:\\data\\b.xls"), nullptr);
        for (const char* name : {"One", "Two", "Three"}) {
            closed->makeSheet(BString(name));
        }
        xlsExternSheet* span = tables.makeExternSheet(closed, c.before.first, c.before.last);
        tables.checkSupBooks(nullptr);
        EXPECT_EQ(SpanOf(span), c.after) << c.before;
        EXPECT_FALSE(tables.isSupBooksChanged());
    }
}

// An equal entry is found again, with the dependant recorded once; a different flag or name
// makes a new one and asks for a refresh.
TEST_F(ExternTables, SupBooksFoundOrMade)
{
    auto own = book_testing::NewBook(2);
    auto user = book_testing::NewBook(1);
    xlsExternTables tables;
    xlsSupBook* link = tables.makeSupBook(nullptr, false, BString("b.xls"), user.get());
    EXPECT_TRUE(tables.isSupBooksChanged());
    tables.updateSupBooks(nullptr);
    EXPECT_EQ(tables.makeSupBook(nullptr, false, BString("b.xls"), user.get()), link);
    EXPECT_EQ(tables.makeSupBook(nullptr, false, BString("b.xls"), own.get()), link);
    EXPECT_FALSE(tables.isSupBooksChanged());
    EXPECT_EQ(link->getDependantBookCount(), 2);
    EXPECT_NE(tables.makeSupBook(nullptr, true, BString("b.xls"), nullptr), link);
    EXPECT_NE(tables.makeSupBook(nullptr, false, BString("B.xls"), nullptr), link);
    xlsSupBook* ownEntry = tables.makeSupBook(own.get(), false, BString(), own.get());
    EXPECT_EQ(tables.makeSupBook(own.get(), false, BString("anything"), nullptr), ownEntry);
    EXPECT_EQ(tables.getSupBookCount(), 4);
    EXPECT_EQ(tables.indexOf(ownEntry), 3);

    xlsExternSheet* span = tables.makeExternSheet(link, 0, 1);
    EXPECT_EQ(tables.makeExternSheet(link, 0, 1), span);
    EXPECT_NE(tables.makeExternSheet(link, 1, 1), span);
    EXPECT_EQ(tables.getExternSheetCount(), 2);

    // Names and sheets are found by their exact text; the last sheet of a name wins.
    EXPECT_EQ(link->makeExternName(BString("Rate")), link->makeExternName(BString("Rate")));
    EXPECT_NE(link->makeExternName(BString("rate")), link->makeExternName(BString("Rate")));
    EXPECT_EQ(link->makeSheet(BString("S")), 0);
    EXPECT_EQ(link->makeSheet(BString("S")), 0);
    EXPECT_EQ(link->findSheetIndex(BString("s")), -1);
}

// Marking a span used marks its book and the sheets it covers, and notes a deleted span.
TEST_F(ExternTables, UsedSpansMarkTheirBooksAndSheets)
{
    xlsExternTables tables;
    xlsSupBook* link = tables.makeSupBook(nullptr, false, BString("b.xls"), nullptr);
    for (const char* name : {"A", "B", "C", "D"}) {
        link->makeSheet(BString(name));
    }
    xlsExternSheet* middle = tables.makeExternSheet(link, 1, 2);
    xlsExternSheet* gone = tables.makeExternSheet(link, -1, -1);
    tables.setNewIndexToUnused();
    EXPECT_TRUE(link->isNewIndexUnused());
    tables.markUsed(middle);
    EXPECT_TRUE(middle->isNewIndexUsed());
    EXPECT_TRUE(link->isNewIndexUsed());
    EXPECT_TRUE(link->getSupSheet(0)->isNewIndexUnused());
    EXPECT_TRUE(link->getSupSheet(1)->isNewIndexUsed());
    EXPECT_TRUE(link->getSupSheet(2)->isNewIndexUsed());
    EXPECT_TRUE(link->getSupSheet(3)->isNewIndexUnused());
    EXPECT_FALSE(tables.isDeletedSheetWritten());
    tables.markUsed(gone);
    EXPECT_TRUE(tables.isDeletedSheetWritten());
    tables.setNewIndexToUnused();
    EXPECT_FALSE(tables.isDeletedSheetWritten());
}

// A second cache of a sheet takes the place of the first; cells read before any cache, or
// after a cache of another sheet took over, go nowhere.
TEST_F(ExternTables, SavedCellsKeptPerSheet)
{
    xlsSupBook link(nullptr, false, BString("b.xls"));
    link.readCacheCell({0, 0, 1, 9, BString()});
    EXPECT_TRUE(link.getCaches().empty());
    link.appendExternCache(2, 1);
    link.readCacheCell({3, 4, 1, 7, BString()});
    link.appendExternCache(1, 0);
    link.readCacheCell({0, 0, 4, 1, BString()});
    link.appendExternCache(1, 1);
    link.readCacheCell({5, 5, 2, 0, BString("x")});
    link.readCacheCell({5, 6, 1, 1, BString()});
    link.readCacheCell({5, 6, 1, 2, BString()});  // the same cell again: the last value
    ASSERT_EQ(link.getCaches().size(), 2u);
    EXPECT_EQ(link.getCaches().begin()->first, 0);
    EXPECT_EQ(link.findCache(1)->getValues().size(), 2u);
    EXPECT_EQ(link.findCache(1)->find(5, 6)->number, 2);
    ASSERT_NE(link.findCache(1), nullptr);
    EXPECT_EQ(link.findCache(1)->find(3, 4), nullptr);
    ASSERT_NE(link.findCache(1)->find(5, 5), nullptr);
    EXPECT_EQ(link.findCache(1)->find(5, 5)->type, 2);
    ASSERT_NE(link.findCache(0), nullptr);
    EXPECT_EQ(link.findCache(0)->find(0, 0)->number, 1);
    EXPECT_EQ(link.findCache(2), nullptr);
}
