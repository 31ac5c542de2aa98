// Row and column layout lists over a painter whose sizes are runs of equal pixels.
#include <gtest/gtest.h>

#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_sheet.h"

namespace {

using book_testing::NewBook;
using LayoutLists = base_testing::EngineBase;

constexpr int32_t kRows = xlsSheet::kLastRow;

// Runs of (last index, pixels), the last reaching the last row.
struct RunSizer : xlsSizer {
    std::vector<std::pair<int32_t, int32_t>> runs{{kRows, 20}};
    int32_t header = 0;
    mutable int calls = 0;
    int32_t getSize(int32_t index) override
    {
        ++calls;
        for (const auto& [last, size] : runs) {
            if (index <= last) {
                return size;
            }
        }
        return 0;
    }
    int32_t getHdrSize() override { return header; }
    int32_t getRunEnd(int32_t index) override
    {
        for (const auto& [last, size] : runs) {
            if (index <= last) {
                return last;
            }
        }
        return kRows;
    }
};

struct FakePainter : xlsPainter {
    xlsSheet* sheet = nullptr;
    RunSizer rows;
    RunSizer cols;
    int layouts = 0;
    xlsSheet* getSheet() const override { return sheet; }
    xlsSizer* getRowSizer() override { return &rows; }
    xlsSizer* getColSizer() override { return &cols; }
    void layoutChanged(xlsRCList*) override { ++layouts; }
};

struct Laid {
    FakePainter painter;
    xlsRCList list;
    explicit Laid(xlsSheet* sheet, int32_t extent = 100, bool printing = false, bool dropPartial = false)
    {
        painter.sheet = sheet;
        list.init(&painter, true, printing, kRows, dropPartial);
        list.setExtent(extent);
    }
    std::vector<int32_t> Indices()
    {
        std::vector<int32_t> out;
        for (int n = 0; n < list.getEntryCount(); ++n) {
            out.push_back(list.getCell(n)->index);
        }
        return out;
    }
};

TEST_F(LayoutLists, EntriesFillTheExtent)
{
    auto book = NewBook();
    struct Case {
        int32_t size;
        bool dropPartial;
        int entries;
        int32_t lastComplete;
    } cases[] = {{20, false, 5, 4}, {20, true, 5, 4}, {30, false, 4, 2}, {30, true, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " pixels, drop " << c.dropPartial);
        Laid laid(book->getSheet(0), 100, false, c.dropPartial);
        laid.painter.rows.runs = {{kRows, c.size}};
        laid.list.layout();
        EXPECT_EQ(laid.list.getEntryCount(), c.entries);
        EXPECT_EQ(laid.list.getLastCompleteRC(), c.lastComplete);
        EXPECT_EQ(laid.list.getCell(0)->start, 0);
        EXPECT_EQ(laid.list.getCell(0)->end, c.size - 1);
        EXPECT_FALSE(laid.list.needsLayout());
    }
    Laid twenty(book->getSheet(0));
    twenty.list.layout();
    EXPECT_EQ(twenty.list.getCell(4)->start, 80);
    EXPECT_EQ(twenty.list.getCell(4)->end, 99);
}

TEST_F(LayoutLists, HiddenRunsAreSkippedInOneStep)
{
    auto book = NewBook();
    Laid laid(book->getSheet(0));
    laid.painter.rows.runs = {{2, 20}, {999999, 0}, {kRows, 20}};
    laid.list.layout();
    EXPECT_EQ(laid.Indices(), (std::vector<int32_t>{0, 1, 2, 1000000, 1000001}));
    EXPECT_LT(laid.painter.rows.calls, 100);
    // Positions past the shown part are extrapolated run by run.
    laid.painter.rows.calls = 0;
    int32_t span[2];
    laid.list.getRCLPos(1048000, 1048000, span, false, false);
    EXPECT_EQ(span[0], 3 * 20 + (1048000 - 1000000) * 20);
    EXPECT_LT(laid.painter.rows.calls, 100);
}

TEST_F(LayoutLists, FrozenRowsStayBeforeTheScrolledOnes)
{
    auto book = NewBook();
    Laid laid(book->getSheet(0));
    laid.list.setFixedRCs(0, 2);
    laid.list.layoutFromStart(50);
    laid.list.layout();
    EXPECT_EQ(laid.Indices(), (std::vector<int32_t>{0, 1, 50, 51, 52}));
    EXPECT_EQ(laid.list.getCell(0)->marker, 0);
    EXPECT_EQ(laid.list.getCell(1)->marker, 1);
    EXPECT_EQ(laid.list.getFrozenEnd(), 39);
    EXPECT_EQ(laid.list.getFirstNonFixedRC(), 50);
}

// An offset kept while the sizes shrank (a smaller zoom) reaches past the first index: the
// layout starts where the offset lands, the frozen rows and a hidden run passed over.
TEST_F(LayoutLists, AnOffsetPastTheFirstIndexMovesTheFirstOn)
{
    auto book = NewBook();
    struct Case {
        const char* what;
        int32_t frozen;
        int32_t offset;
        int32_t first;
        int32_t firstStart;
    } cases[] = {
        {"within the first", 0, 19, 50, -19},  {"its whole size", 0, 20, 51, 0},     {"two and a half", 0, 50, 52, -10},
        {"over a hidden run", 0, 70, 55, -10}, {"after frozen rows", 2, 50, 52, 30}, {"below zero", 0, -5, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Laid laid(book->getSheet(0));
        laid.painter.rows.runs = {{52, 20}, {54, 0}, {kRows, 20}};
        laid.list.setFixedRCs(0, c.frozen);
        laid.list.setNewOffset(c.offset);
        laid.list.layoutFromStart(50);
        laid.list.layout();
        ASSERT_GT(laid.list.getEntryCount(), c.frozen);
        const xlsRCListEntry* first = laid.list.getCell(c.frozen);
        EXPECT_EQ(laid.list.getFirstRC(), c.first);
        EXPECT_EQ(first->index, c.first);
        EXPECT_EQ(first->start, c.firstStart);
        EXPECT_EQ(laid.list.getOffset(), laid.list.getFrozenEnd() + 1 - first->start);
    }
    // The highest index shows from its start.
    Laid last(book->getSheet(0));
    last.list.setNewOffset(70);
    last.list.layoutFromStart(kRows - 1);
    last.list.layout();
    EXPECT_EQ(last.list.getFirstRC(), kRows);
    EXPECT_EQ(last.list.getOffset(), 0);
}

TEST_F(LayoutLists, ManualBreaksMarkOrEndThePage)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->addRowPageBreak(10);
    Laid screen(sheet, 400);
    screen.list.layout();
    EXPECT_EQ(screen.list.getCell(9)->marker, 1);
    EXPECT_EQ(screen.list.getCell(8)->marker, 0);
    EXPECT_EQ(screen.list.getEntryCount(), 20);
    Laid page(sheet, 400, true);
    page.list.layout();
    EXPECT_EQ(page.list.getEntryCount(), 10);
    EXPECT_EQ(page.list.getLastRC(), 9);
}

TEST_F(LayoutLists, HitsSnapsAndShows)
{
    auto book = NewBook();
    Laid laid(book->getSheet(0));
    laid.list.layout();
    int32_t index = -1;
    EXPECT_TRUE(laid.list.getRCFromPos(45, &index, false));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(laid.list.getRCFromPos(150, &index, false));
    EXPECT_TRUE(laid.list.getRCFromPos(150, &index, true));
    EXPECT_EQ(index, 5);
    laid.list.calcRCFromLPos(45, 256, false);
    EXPECT_EQ(laid.list.getRCFromLPosRC(), 2);
    EXPECT_EQ(laid.list.getRCFromLPosOffset(), (10 + 256 * 5) / 20);
    // Just inside the lower half of row 2 (40 to 59): its end; the upper half: the line above.
    EXPECT_EQ(laid.list.pinPointToGrid(51, 256), 59);
    EXPECT_EQ(laid.list.pinPointToGrid(44, 256), 39);
    EXPECT_EQ(laid.list.showRC(3), 0);
    EXPECT_FALSE(laid.list.needsLayout());
    EXPECT_EQ(laid.list.showRC(30), 1);
    EXPECT_TRUE(laid.list.needsLayout());
    laid.list.layout();
    EXPECT_EQ(laid.list.getLastRC(), 30);
    EXPECT_EQ(laid.list.getLastCompleteRC(), 30);
}

TEST_F(LayoutLists, ScrollingReportsThePixelsToMove)
{
    auto book = NewBook();
    Laid laid(book->getSheet(0));
    laid.list.layout();
    laid.list.layoutFromStart(2);
    int32_t delta = 0;
    int32_t repaint[2];
    EXPECT_TRUE(laid.list.scroll(&delta, repaint));
    EXPECT_EQ(delta, -40);
    EXPECT_EQ(repaint[0], 0);
    EXPECT_EQ(repaint[1], 100);
    laid.list.layoutFromStart(2);
    EXPECT_FALSE(laid.list.scroll(&delta, repaint));
    laid.list.updateLastScrollRC();
    EXPECT_EQ(laid.list.getLastScrollRC(), kRows - 4);
    // Inserted rows move the shown indices.
    laid.list.offset(0, kRows, 3);
    EXPECT_EQ(laid.list.getFirstRC(), 5);
}

}  // namespace
