// The repaint after a recalculation: only the spans of rows whose shown formula results
// changed are invalidated (with the empty neighbours a text runs into), repainting them over
// the last frame gives the frame a fresh view paints, and unchanged results repaint nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "plain_grid_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kRightAligned = 3;

class RecalcRepaint : public view_testing::PlainGrid {
protected:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 260;

    RecalcRepaint() : PlainGrid(kWidth, kHeight) {}

    // A formula cell showing `value`; its result is changed below as a recalculation would.
    xlsCell* Formula(int row, int col, double value, int alignment = 0)
    {
        sheet->setNumber(row, col, value);
        return MarkFormula(row, col, alignment);
    }
    xlsCell* FormulaText(int row, int col, const char* text, int alignment = 0)
    {
        sheet->setText(row, col, BString(text));
        return MarkFormula(row, col, alignment);
    }
    xlsCell* MarkFormula(int row, int col, int alignment)
    {
        xlsCell* cell = sheet->getCell(row, col);
        cell->setFlagWord(static_cast<uint16_t>(cell->getFlagWord() | xlsCell::kFormula));
        if (alignment != 0) {
            auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
            xf->setHorizontalAlignment(alignment);
            xf->setUsedFlags(true, true, true, true, true, true);
            cell->setFormat(book->newFormat(xf));
        }
        return cell;
    }
    void ShowView()
    {
        view = std::make_unique<xlsSSView>(book.get());
        view->getBookViewInfo()->setBorder(false);
        view->setBounds({0, 0, kWidth, kHeight});
        target->Clear();
        view->paint(dc.get(), 0, 0, kWidth, kHeight);
    }
    std::vector<uint32_t> Frame() const { return target->Pixels(); }
    std::vector<uint32_t> FreshFrame()
    {
        xlsSSView fresh(book.get());
        fresh.getBookViewInfo()->setBorder(false);
        fresh.setBounds({0, 0, kWidth, kHeight});
        target->Clear();
        fresh.paint(dc.get(), 0, 0, kWidth, kHeight);
        return Frame();
    }
    static int32_t RowTop(int row) { return 20 * row; }
};

struct Rect {
    int32_t left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

std::vector<Rect> Rects(const std::vector<xlsPixelRect>& rects)
{
    std::vector<Rect> out;
    for (const xlsPixelRect& r : rects) {
        out.push_back({r.left, r.top, r.right, r.bottom});
    }
    std::sort(out.begin(), out.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
    return out;
}

TEST_F(RecalcRepaint, OnlyChangedResultsRepaintAndTheFrameMatchesAFreshOne)
{
    // Columns 0 to 6 show (64 pixels each, the last in part), rows 20 pixels.
    xlsCell* number = Formula(0, 0, 1);
    xlsCell* growing = FormulaText(2, 0, "short");
    sheet->setNumber(2, 3, 5);  // where the growing text must stop
    sheet->setNumber(4, 2, 3);
    xlsCell* fromRight = FormulaText(4, 8, "x", kRightAligned);  // beyond the pane, reaching in
    Formula(1, 0, 9);  // unchanged, and with frozen panes the first result of a later pane
    Formula(6, 1, 7);  // recalculated to the same value
    xlsCell* farNumber = Formula(8, 9, 1, kRightAligned);  // a number cannot reach the pane
    sheet->setNumber(12, 1, 4);
    xlsCell* leftward = FormulaText(12, 3, "ab", kRightAligned);
    struct Look {
        const char* name;
        int32_t frozenRows;
        int32_t frozenCols;
    } const looks[] = {{"plain", 0, 0}, {"frozen row and column", 1, 1}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        sheet->getViewInfo()->setFixedRow1(0);
        sheet->getViewInfo()->setFixedRows(look.frozenRows);
        sheet->getViewInfo()->setFixedCol1(0);
        sheet->getViewInfo()->setFixedCols(look.frozenCols);
        number->setValue(1.0);
        growing->setText(BString("short"));
        fromRight->setText(BString("x"));
        farNumber->setValue(1.0);
        leftward->setText(BString("ab"));
        ShowView();

        view->startRecalc();
        number->setValue(2.0);
        growing->setText(BString("a longer text running on"));
        fromRight->setText(BString("a text long enough to reach the pane"));
        farNumber->setValue(2.0);
        leftward->setText(BString("a longer one"));
        view->endRecalc();

        const std::vector<Rect> rects = Rects(view->getInvalidRects());
        if (look.frozenRows == 0) {
            // A span reaches one pixel past the cell it ends at, and one row down.
            const std::vector<Rect> expected = {
                {0, RowTop(0), 64, RowTop(1)},       // the number's own cell
                {0, RowTop(2), 192, RowTop(3)},      // the text up to the next value cell
                {192, RowTop(4), 399, RowTop(5)},    // after the value cell, to the pane's end
                {128, RowTop(12), 256, kHeight - 1}  // leftwards to the value cell before it
            };
            EXPECT_EQ(rects, expected);
        }
        for (const Rect& r : rects) {
            for (int unchanged : {1, 6, 8}) {
                EXPECT_FALSE(r.top <= RowTop(unchanged) + 19 && r.bottom >= RowTop(unchanged) + 1)
                    << "row " << unchanged << " repainted by " << r.left << "," << r.top;
            }
        }
        view->updateView(dc.get());
        EXPECT_TRUE(view->getInvalidRects().empty());
        const std::vector<uint32_t> repainted = Frame();
        EXPECT_EQ(repainted, FreshFrame());
    }
}

TEST_F(RecalcRepaint, UnchangedResultsRepaintNothing)
{
    Formula(0, 0, 1);
    FormulaText(1, 0, "words that run over", 0);
    Formula(2, 4, 3, kRightAligned);
    ShowView();
    view->startRecalc();
    view->endRecalc();
    EXPECT_TRUE(view->getInvalidRects().empty());
    // A changed type is a change even where the text reads alike.
    view->startRecalc();
    sheet->getCell(0, 0)->setText(BString("1"));
    view->endRecalc();
    EXPECT_EQ(view->getInvalidRects().size(), 1u);
}

TEST_F(RecalcRepaint, APainterToBeMadeAgainInvalidatesTheWholeView)
{
    Formula(0, 0, 1);
    ShowView();
    view->invalidatePainter();
    view->startRecalc();
    const std::vector<Rect> whole = {{0, 0, kWidth - 1, kHeight - 1}};
    EXPECT_EQ(Rects(view->getInvalidRects()), whole);
    view->updateView(dc.get());
    // Laid out again by the paint: the next check compares cell by cell once more.
    view->startRecalc();
    view->endRecalc();
    EXPECT_TRUE(view->getInvalidRects().empty());
}

TEST_F(RecalcRepaint, InvalidatedRangesRowsAndCellsKeepOffTheHeaders)
{
    sheet->getViewInfo()->setShowRowHeading(true);
    sheet->getViewInfo()->setShowColHeading(true);
    ShowView();
    xlsSheetPainter* painter = view->getPainter();
    const int32_t rowHeader = painter->getColList().getHeaderEnd();
    const int32_t colHeader = painter->getRowList().getHeaderEnd();
    xlsPixelRect cells;
    ASSERT_TRUE(painter->getRect(2, 1, 3, 2, cells, true, true));
    xlsPixelRect corner;
    ASSERT_TRUE(painter->getRect(0, 0, 0, 0, corner, true, true));
    // Rows reach one pixel past the last column, inside the window, and 3 pixels up, 2 down.
    const xlsRCListEntry* lastCol = painter->getColList().getCell(painter->getColList().getEntryCount() - 1);
    const int32_t shownEnd = std::min(lastCol->end + 1, kWidth - 1);
    struct Case {
        const char* name;
        std::function<void()> invalidate;
        Rect expected;
    } const cases[] = {
        {"a range, grown by 3",
         [&] { view->invalidateRange(2, 1, 3, 2, false, false); },
         {cells.left - 3, cells.top - 3, cells.right + 3, cells.bottom + 3}},
        {"the first cell, not over the headers",
         [&] { view->invalidateRange(0, 0, 0, 0, false, false); },
         {rowHeader + 1, colHeader + 1, corner.right + 3, corner.bottom + 3}},
        {"rows after the row header",
         [&] { view->invalidateRows(2, 3, false); },
         {rowHeader + 1, cells.top - 3, shownEnd, cells.bottom + 2}},
        {"rows from the left edge",
         [&] { view->invalidateRows(2, 3, true); },
         {0, cells.top - 3, shownEnd, cells.bottom + 2}},
        {"every row", [&] { view->invalidateRows(); }, {0, colHeader + 1, kWidth - 1, kHeight - 1}},
        {"the cells", [&] { view->invalidateCells(); }, {rowHeader + 1, colHeader + 1, kWidth - 1, kHeight - 1}},
        {"everything", [&] { view->invalidateAll(); }, {0, 0, kWidth - 1, kHeight - 1}},
    };
    for (const Case& c : cases) {
        view->updateView(nullptr);
        c.invalidate();
        EXPECT_EQ(Rects(view->getInvalidRects()), std::vector<Rect>{c.expected}) << c.name;
    }
}

}  // namespace
