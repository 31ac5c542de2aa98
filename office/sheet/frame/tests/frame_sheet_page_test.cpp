// A workbook sheet written into its viewer page's record for the painter's sheet branch: the
// cells as shown, the sizes and merged ranges, written again after a change only, a sheet the
// frame's view paints left to it, and a short heap giving the paint back to the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "frame_fixture.h"
#include "cell_edit_frame_fixture.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/sheet_painting.h"
#include "painter/sheet_printing.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_frame.h"
#include "sheetframe/xls_kdw_write.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_sheet.h"
#include "viewer_records_view.h"

namespace {

class FrameSheetPage : public frame_cell_edit::FrameCellEdit {
protected:
    void SetUp() override
    {
        FrameCellEdit::SetUp();
        sheet = Sheet();
        RegisterSheetPainting();
        g_pXLSFrame = frame.get();  // the painter's hooks reach the frame through it
        setDocType(xlsKDWWrite::kSheetDocumentType);
        frame->book()->setColWidthInTwips(true);
        sheet->setNumber(0, 0, 1.5);
        sheet->setText(1, 2, BString("abc"));
        sheet->setRowHeight(1, 1, 600, false, false);
        sheet->setColWidth(2, 2, 2000, false);
        sheet->addMergeCell(new xlsMergedCells(xlsTRange(3, 0, 4, 1)));
        sheet->setText(3, 0, BString("merged"));
    }
    void TearDown() override
    {
        gSheetPaintingHooks = SheetPaintingHooks{};
        gSheetPrintHooks = SheetPrintHooks{};
        g_pXLSFrame = nullptr;
        record.Release();  // before the engine's heap goes
        setDocType(0);
        FrameCellEdit::TearDown();
    }
    // Sheet page 0 read as the painter reads it, its record the painter's page.
    void ReadPage()
    {
        ASSERT_EQ(xlsKDWWrite(frame->book()).GetPagePtr(0, record.get()), 1);
        painter.page = record.get()->page;
        painter.doc = record.get()->document;
        painter.dc = target->dc();
        painter.dpiX = painter.dpiY = 96;
        painter.zoom = 100;
    }
    static const CellView* CellAt(const SheetRecordView& view, int row, int col)
    {
        const auto at = std::find_if(view.cells.begin(), view.cells.end(),
                                     [&](const CellView& c) { return c.row == row && c.col == col; });
        return at != view.cells.end() ? &*at : nullptr;
    }
    // The size record that covers line `index`, or -1.
    static int32_t SizeOf(const SheetRecordView& view, bool rows, uint32_t index)
    {
        for (const RunView& run : view.runs) {
            if (run.isRow == rows && run.first <= index && index <= run.last) {
                return run.size;
            }
        }
        return -1;
    }

    xlsSheet* sheet = nullptr;
    frame_testing::Record record;
};

TEST_F(FrameSheetPage, TheRecordHoldsTheShownCellsTheirSizesAndTheMergedRanges)
{
    ReadPage();
    ASSERT_EQ(frame->writeSheetPage(&painter), 1);
    const SheetRecordView view = ViewOfSheet(painter.page);
    const CellView* number = CellAt(view, 0, 0);
    const CellView* text = CellAt(view, 1, 2);
    ASSERT_NE(number, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(number->text, "1.5");
    EXPECT_TRUE(number->numeric);
    EXPECT_EQ(text->text, "abc");
    EXPECT_FALSE(text->numeric);
    EXPECT_EQ(SizeOf(view, true, 1), 600);
    EXPECT_EQ(SizeOf(view, false, 2), 2000);
    EXPECT_EQ(SizeOf(view, true, 0), sheet->getRowHeight(0));
    EXPECT_EQ(view.merged, (std::vector<std::vector<int32_t>>{{3, 0, 4, 1}}));
    // The painter paints it, from the view's origin: the first row and column shown.
    painter.ptView = BPoint(0, 0);
    EXPECT_TRUE(PlaceWorkbookSheet_Painter(&painter));
    EXPECT_EQ(painter.sheetTopRow, 0);
    EXPECT_EQ(painter.sheetLeftCol, 0);
}

TEST_F(FrameSheetPage, TheViewsOriginGivesTheFirstRowAndColumnAndTheirOffsets)
{
    ReadPage();
    const int32_t row0 = sheet->getRowHeight(0) / 15;  // pixels at 96 dpi
    const struct {
        BPoint origin;
        int32_t topRow;
        int32_t offsetY;
    } cases[] = {{BPoint(0, 0), 0, 0},
                 {BPoint(0, row0 - 1), 0, row0 - 1},
                 {BPoint(0, row0), 1, 0},
                 {BPoint(0, row0 + 45), 2, 5}};  // row 1 is 40 pixels
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin.y);
        painter.ptView = c.origin;
        ASSERT_TRUE(PlaceWorkbookSheet_Painter(&painter));
        EXPECT_EQ(painter.sheetTopRow, c.topRow);
        EXPECT_EQ(painter.sheetOffsetY, c.offsetY);
    }
}

TEST_F(FrameSheetPage, ItIsWrittenAgainOnlyAfterAChange)
{
    ReadPage();
    ASSERT_EQ(frame->writeSheetPage(&painter), 1);
    // An edit of the book alone, which no command announced, is not seen yet.
    sheet->setText(1, 2, BString("new"));
    ASSERT_EQ(frame->writeSheetPage(&painter), 1);
    EXPECT_EQ(CellAt(ViewOfSheet(painter.page), 1, 2)->text, "abc");
    // A command is.
    ASSERT_EQ(frame->OnSetRowHeight(&painter, 30), 1);
    ASSERT_EQ(frame->writeSheetPage(&painter), 1);
    const SheetRecordView view = ViewOfSheet(painter.page);
    EXPECT_EQ(CellAt(view, 1, 2)->text, "new");
    EXPECT_EQ(SizeOf(view, true, 0), 600);
}

TEST_F(FrameSheetPage, ASheetWithDrawingObjectsStaysWithTheFramesView)
{
    frame_testing::AddObject(sheet, 5, 1, 7, 3);
    ReadPage();
    EXPECT_EQ(frame->writeSheetPage(&painter), 0);
    EXPECT_FALSE(PlaceWorkbookSheet_Painter(&painter));
    EXPECT_TRUE(ViewOfSheet(painter.page).cells.empty());
}

// Every heap request of the write refused in turn: quietly, the record then holds no cells
// and the frame paints, or the write was whole; the page is never ended nor an error left.
TEST_F(FrameSheetPage, AShortHeapGivesThePaintBackToTheFrame)
{
    ReadPage();
    bool refusedOne = false;
    for (long n = 1;; ++n) {
        SCOPED_TRACE(::testing::Message() << "request " << n << " refused");
        ASSERT_EQ(frame->OnSetRowHeight(&painter, n % 2 == 0 ? 20 : 21), 1);  // the next call writes
        rt::RefuseHeapPoolRequest(n);
        const int result = frame->writeSheetPage(&painter);
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
        const SheetRecordView view = ViewOfSheet(painter.page);
        if (!refused) {
            ASSERT_EQ(result, 1);
            EXPECT_NE(CellAt(view, 1, 2), nullptr);
            break;
        }
        refusedOne = true;
        if (result == 1) {
            // A refusal in the refresh of the document's fonts or formats, which keeps the
            // ones it had: the cells are whole.
            EXPECT_NE(CellAt(view, 1, 2), nullptr);
            EXPECT_EQ(view.merged.size(), 1u);
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(view.cells.empty());
        EXPECT_TRUE(view.merged.empty());
        // The frame paints the page instead.
        EXPECT_FALSE(PlaceWorkbookSheet_Painter(&painter));
    }
    EXPECT_TRUE(refusedOne);
}

// The print pages' questions answered from the frame's sheet and the record it writes.
TEST_F(FrameSheetPage, PrintPagesReadTheSheetsSizesContentsAndObjects)
{
    RegisterSheetPrinting();
    ASSERT_TRUE(SheetPrintHooksSet());
    ReadPage();
    gSheetPrintHooks.preparePrint(&painter);
    EXPECT_EQ(gSheetPrintHooks.sizeTwips(&painter, 1, true), 600);
    EXPECT_EQ(gSheetPrintHooks.sizeTwips(&painter, 2, false), 2000);
    EXPECT_TRUE(gSheetPrintHooks.cellHasContents(&painter, 1, 2));
    EXPECT_FALSE(gSheetPrintHooks.cellHasContents(&painter, 1, 1));
    EXPECT_FALSE(gSheetPrintHooks.printsObjects(&painter));
    frame_testing::AddObject(sheet, 5, 1, 7, 3);
    EXPECT_TRUE(gSheetPrintHooks.printsObjects(&painter));
}

// A print from the sheet editor paints the print page, the sheet from its first row and
// column; only the editor's screen keeps the row and column it is scrolled to.
TEST_F(FrameSheetPage, APrintFromTheEditorPaintsThePageNotTheEditorsScreen)
{
    ReadPage();
    painter.editorMode = kSheetEditorMode;
    painter.paintRect = BRect(0, 0, 200, 100);
    xlsSheetViewInfo* info = controller->getSheetViewInfo();
    ASSERT_NE(info, nullptr);
    for (const int printing : {0, 1}) {
        SCOPED_TRACE(printing);
        info->setScale(100);
        info->setTopRow(5);
        info->setLeftCol(2);
        painter.printing = static_cast<decltype(painter.printing)>(printing);
        frame->paint(&painter, 0, 0);
        EXPECT_EQ(info->getTopRow(), printing != 0 ? 0 : 5);
        EXPECT_EQ(info->getLeftCol(), printing != 0 ? 0 : 2);
    }
    painter.printing = 0;
}

}  // namespace
