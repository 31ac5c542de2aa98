// The frame's row, column, cell, clipboard and sheet commands on a painted window: rows
// inserted by count and refused for two ranges, sizes in points and their refusals, clears
// undone, a failed cut leaving no record, lines cut to the grid's edge and undone, each
// command under a short heap, page breaks toggled, protection, frozen panes, auto-sum,
// functions entered from their prototypes, and selected objects deleted and undone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_text.h"
#include "cell_edit_frame_fixture.h"
#include "chart_dump.h"
#include "red_png.h"
#include "saving_frame_fixture.h"
#include "biff_fixture.h"
#include "images/image_types.h"
#include "sheetbiff/xls_book_file.h"
#include "porting/host_text_clipboard.h"
#include "private_clipboard.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "sheetframe/sheet_ui_records.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_clipboard_data.h"
#include "sheetview/xls_text_area.h"
#include "sheetview/xls_undo.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_wnd_adapter.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetshapes/xls_shape.h"

namespace frame_cell_edit {

class FrameCommands : public FrameCellEdit {
protected:
    void TearDown() override
    {
        xlsClipboardData::staticDelete();
        FrameCellEdit::TearDown();
    }
    view_testing::PrivateClipboard clipboard;
    std::string Dump()
    {
        frame->book()->recalc();
        return book_text::DumpBookWithEntries(frame->book());
    }
    int Edits() { return frame->getUndoManager() != nullptr ? frame->getUndoManager()->getEditCount() : 0; }
    void Numbers(int col, int rows)
    {
        for (int row = 0; row < rows; ++row) {
            Sheet()->setNumber(row, col, row + 1);
        }
    }
    // The book's cells, sheets, entries and page breaks; not the sizes of the format and font
    // tables, which a refused format may leave grown (as its undo does) with no cell using
    // the entries added.
    std::string Cells()
    {
        const std::string text = Dump();
        const xlsPrintInfo* print = Sheet()->getPrintInfo();
        std::string lines = "breaks " + std::to_string(print->getRowBreaks()->getCount()) + " " +
                            std::to_string(print->getColBreaks()->getCount()) + "\nwidths";
        for (int col = 0; col < 4; ++col) {
            lines += " " + std::to_string(Sheet()->getColWidth(col));
        }
        lines += "\nheights";
        for (int row = 0; row < 6; ++row) {
            lines += " " + std::to_string(Sheet()->getRowHeight(row));
        }
        for (const xlsGRObject* object = Sheet()->getFirstGRObject(); object != nullptr;
             object = object->getNextObject()) {
            const xlsPosRange& at = object->getAnchor();
            lines += "\nobject " + std::to_string(at.getTopAsInt()) + " " + std::to_string(at.getLeftAsInt()) + " " +
                     std::to_string(at.getBottomAsInt()) + " " + std::to_string(at.getRightAsInt());
            if (auto* chart = dynamic_cast<xlsShapeChart*>(const_cast<xlsGRObject*>(object))) {
                lines += " " + ChartDump(chart);
            }
        }
        return text.substr(text.find('\n') + 1) + lines + "\n";
    }
    struct Command {
        const char* name;
        std::function<void()> run;
        long stride = 16;
    };
    // The block around A1 sorted by its first column.
    Command SortFromA1()
    {
        return {"sort", [this] {
                    Select(0, 0);
                    _tagFENNIKRANGE range{};
                    if (frame->GetSortRange(&range, 0) == 1) {
                        frame->OnSort(true, 1, 0, 0);
                    }
                }};
    }
    // Every `cat` replaced by `cow`, the search from A1: the texts the test's own, made before
    // any request is refused.
    Command ReplaceAll(BString& cat, BString& cow)
    {
        return {"replace all", [this, &cat, &cow] {
                    Select(0, 0);
                    frame->OnFind(cat, cow, nullptr, nullptr, xlsFindReplaceInfo::kReplaceAll, 1, 0, nullptr);
                    frame->OnFindEnd();
                }};
    }
    // Each command with every heap request refused in turn, answered with null and unwound
    // by the engine's escape: the book as it was, or changed and undone whole by the steps
    // the command left.
    void SweepUnderAShortHeap(const std::vector<Command>& commands)
    {
        frame->setUndoLimit(xlsFrame::kMaxUndoLimit);
        FillCommandCells();
        frame->getUndoManager()->discardAllEdits();
        for (const Command& command : commands) {
            SCOPED_TRACE(command.name);
            // Once whole first: what a command adds to the book for good (a number format, a
            // font) is there before the sweep, and the run shows the command changes the book.
            const std::string untouched = Cells();
            command.run();
            ASSERT_NE(Cells(), untouched) << "the command did nothing";
            while (frame->undo(0) == 1) {
            }
            ASSERT_EQ(Cells(), untouched) << "the command's steps did not undo it";
            frame->getUndoManager()->discardAllEdits();
            xlsClipboardData::staticDelete();
            const std::string before = Cells();
            base_testing::FailureSweep sweep;
            sweep.prepare = [] {};
            sweep.operation = command.run;
            // The book as it was, or the command's changes and the steps that undo them all.
            sweep.check = [&] {
                while (Cells() != before && frame->undo(0) == 1) {
                }
                EXPECT_EQ(Cells(), before) << "a step undid less than its command did";
            };
            sweep.release = [&] {
                while (frame->undo(0) == 1) {
                }
                frame->getUndoManager()->discardAllEdits();
                // What an escape left behind: an entry still open, a gesture not ended, the
                // find's state and the clipboard.
                frame->OnEndEdit(nullptr, true, true);
                EndGesture();
                frame->OnFindEnd();
                xlsClipboardData::staticDelete();
                DropDeletedObjects();
                // The cells made anew, so that each run starts from rows and slots alike: a
                // refused shift leaves a row's slots where a whole one and its undo shrink them.
                Sheet()->clearRange(0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, 3);
                FillCommandCells();
                frame->getUndoManager()->discardAllEdits();
            };
            sweep.release();
            // A spread in CI, every request with VORN_EVERY_CASE=FrameCommandRefusals.
            sweep.stride = command.stride;
            sweep.sample = std::string("FrameCommandRefusals/") + command.name;
            // The record's own requests, refused first of all.
            sweep.kept = {1, 2, 3};
            EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
            ASSERT_EQ(Cells(), before);
            EXPECT_FALSE(HasFailure());
        }
    }
    // A command the heap refused leaves the history as it found it: the step before it still
    // undoes and, where `redo` is set, the step undone before it still redoes.
    void RefusedCommandsKeepTheHistory(const std::vector<Command>& commands, bool redo)
    {
        frame->setUndoLimit(xlsFrame::kMaxUndoLimit);
        for (const Command& command : commands) {
            SCOPED_TRACE(command.name);
            std::string before;
            base_testing::FailureSweep sweep;
            sweep.prepare = [&] {
                Sheet()->clearRange(0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, 3);
                FillCommandCells();
                frame->getUndoManager()->discardAllEdits();
                Enter(7, 0, "5");
                Enter(8, 0, "6");
                ASSERT_EQ(frame->undo(0), 1);
                before = Cells();
            };
            sweep.operation = command.run;
            sweep.check = [&] {
                if (Cells() != before) {
                    ASSERT_EQ(frame->undo(0), 1);
                    ASSERT_EQ(Cells(), before);
                } else if (redo) {
                    EXPECT_EQ(frame->redo(), 1) << "the step undone before the refused command is gone";
                    EXPECT_EQ(Entry(8, 0), "6");
                    return;
                }
                EXPECT_EQ(frame->undo(0), 1) << "the step before the refused command is gone";
                EXPECT_EQ(Entry(7, 0), "");
            };
            sweep.release = [&] {
                frame->OnEndEdit(nullptr, true, true);
                EndGesture();
                frame->OnFindEnd();
                frame->getUndoManager()->discardAllEdits();
                xlsClipboardData::staticDelete();
                Sheet()->clearRange(0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, 3);
                FillCommandCells();
                frame->getUndoManager()->discardAllEdits();
            };
            sweep.prepare();
            sweep.release();
            sweep.stride = 3;
            sweep.kept = {1, 2, 3, 4, 5, 6, 7, 8};
            EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        }
    }
    // The pointer on the window, as a finger on the phone's screen gives it.
    void Pointer(int type, int32_t x, int32_t y)
    {
        xlsPaintTarget device;
        device.dc = target->dc();
        frame->getPanel()->getAdapter()->getStatus(device, frame->getPanel(), x, y, type, 1, true);
    }
    void Drag(int32_t x, int32_t y, int32_t toX, int32_t toY)
    {
        Repaint();
        Pointer(xlsFrame::kPointerDown, x, y);
        Pointer(xlsFrame::kPointerMove, toX, toY);
        Pointer(xlsFrame::kPointerUp, toX, toY);
    }
    // A gesture an escape cut off is let go of where it is.
    void EndGesture()
    {
        if (controller->curMouser() != nullptr) {
            Pointer(xlsFrame::kPointerUp, 0, 0);
        }
        frame->getPanel()->getView()->setAutoFillMode(false);
    }
    // The middle of a cell's pixels, and a header's.
    int32_t X(int col) const { return cells->getColList().getHeaderEnd() + 1 + 64 * col + 32; }
    int32_t Y(int row) const { return cells->getRowList().getHeaderEnd() + 1 + 20 * row + 10; }
    int32_t ColumnHeader() const { return cells->getRowList().getHeaderEnd() / 2; }
    int32_t RowHeader() const { return cells->getColList().getHeaderEnd() / 2; }
    // A rectangle over D3:E5.
    xlsGRObject* Rectangle()
    {
        xlsGRObject* object = Sheet()->createObj(xlsGRObject::kRectangle);
        xlsPosRange& anchor = object->getAnchor();
        anchor.set(2, 3, 4, 4);
        anchor.m_top = anchor.m_left = 0;
        anchor.m_bottom = 256;
        anchor.m_right = 1024;
        Repaint();
        return object;
    }
    // The middle of the sheet's first object as drawn: the live object each time, since an
    // undo may put back a copy of it.
    void ObjectMiddle(int32_t& x, int32_t& y)
    {
        Repaint();
        const xlsGRObjView* shown = cells->findGRObjView(Sheet()->getFirstGRObject());
        const xlsPixelRect rect = shown != nullptr ? shown->getObjectRect() : xlsPixelRect{};
        x = (rect.left + rect.right) / 2;
        y = (rect.top + rect.bottom) / 2;
    }
    // The sheet's first object dragged by its middle.
    void DragObject(int32_t dx, int32_t dy)
    {
        int32_t x = 0;
        int32_t y = 0;
        ObjectMiddle(x, y);
        Drag(x, y, x + dx, y + dy);
    }
    // A small block of numbers and texts with a formula, the cells the commands work on.
    void FillCommandCells()
    {
        for (int row = 0; row < 4; ++row) {
            Sheet()->setNumber(row, 0, 4 - row);
            Sheet()->setText(row, 1, BString(row % 2 == 0 ? "cat" : "dog"));
        }
        Enter(5, 2, "=A1+A2");
    }
};

TEST_F(FrameCommands, RowsInsertedByCountAndRefusedForTwoRanges)
{
    Numbers(0, 4);
    Selection().setSelection(1, 0, 1, xlsTRange::kLastCol, 1, 0);
    ASSERT_EQ(frame->OnInsertRow(3, 1), 1);
    EXPECT_EQ(Entry(0, 0), "1");
    EXPECT_EQ(Entry(1, 0), "");
    EXPECT_EQ(Entry(3, 0), "");
    EXPECT_EQ(Entry(4, 0), "2");
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Entry(1, 0), "2");

    Selection().setSelection(1, 0);
    Selection().add(xlsTRange(3, 0, 3, 0));
    const int before = Edits();
    EXPECT_EQ(frame->OnInsertRow(1, 1), 0);
    EXPECT_EQ(frame->OnInsertCol(1, 0), 0);
    EXPECT_EQ(Entry(1, 0), "2");
    EXPECT_EQ(Edits(), before);
    EXPECT_EQ(frame->rowColInsertDelete(BString("insertcellAction"), 1), 0);
}

TEST_F(FrameCommands, ColumnsDeletedByCount)
{
    for (int col = 0; col < 4; ++col) {
        Sheet()->setNumber(0, col, col + 1);
    }
    Selection().setSelection(0, 1, xlsTRange::kLastRow, 1, 0, 1);
    ASSERT_EQ(frame->OnInsertCol(2, 0), 1);
    EXPECT_EQ(Entry(0, 0), "1");
    EXPECT_EQ(Entry(0, 1), "4");
}

TEST_F(FrameCommands, CellsShiftAndOnlyTheFirstRangeRecords)
{
    Numbers(1, 3);
    Select(0, 1);
    const int before = Edits();
    ASSERT_EQ(frame->OnInsertCell(xlsAction::kShiftDown), 1);
    EXPECT_EQ(Entry(0, 1), "");
    EXPECT_EQ(Entry(1, 1), "1");
    ASSERT_EQ(frame->OnDeleteCell(xlsAction::kShiftDown), 1);
    EXPECT_EQ(Entry(0, 1), "1");
    Selection().setSelection(0, 1);
    Selection().add(xlsTRange(2, 1, 2, 1));
    ASSERT_EQ(frame->OnDeleteCell(xlsAction::kShiftRight), 1);
    EXPECT_EQ(Edits(), before + 3);
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Entry(0, 1), "1");
    EXPECT_EQ(Entry(2, 1), "3");
}

TEST_F(FrameCommands, SizesInPoints)
{
    Select(2, 0);
    for (unsigned short bad : {0, 1441}) {
        EXPECT_EQ(frame->OnSetRowHeight(&painter, bad), xlsFrame::kBadSize) << bad;
        EXPECT_EQ(frame->OnSetColWidth(&painter, bad), xlsFrame::kBadSize) << bad;
    }
    ASSERT_EQ(frame->OnSetRowHeight(&painter, 20), 1);
    EXPECT_EQ(Sheet()->getRowHeight(2), 400);
    controller->getSheetViewInfo()->setShowFormulas(true);
    ASSERT_EQ(frame->OnSetRowHeight(&painter, 20), 1);
    EXPECT_EQ(Sheet()->getRowHeight(2), 200);
    controller->getSheetViewInfo()->setShowFormulas(false);
    ASSERT_EQ(frame->OnSetColWidth(&painter, 30), 1);
    EXPECT_EQ(Sheet()->getColWidth(0), 600);
    Sheet()->setText(2, 0, BString("text"));
    EXPECT_EQ(frame->OnSetRowHeightAuto(&painter), 1);
    Type("7");
    ASSERT_TRUE(frame->isEditing());
    EXPECT_EQ(frame->OnSetRowHeight(&painter, 20), xlsFrame::kEditRunning);
    EXPECT_EQ(frame->OnSetColWidthAuto(&painter), xlsFrame::kEditRunning);
    frame->OnEndEdit(&painter, true, false);
    ASSERT_EQ(frame->undo(0), 1);
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnSetRowHeight(&painter, 20), xlsFrame::kProtected);
}

TEST_F(FrameCommands, HiddenAndShownRows)
{
    Selection().setSelection(3, 0, 4, 0, 3, 0);
    ASSERT_EQ(frame->OnHideRow(), 1);
    EXPECT_TRUE(Sheet()->isRowHidden(3));
    EXPECT_TRUE(Sheet()->isRowHidden(4));
    ASSERT_EQ(frame->OnShowRow(), 1);
    EXPECT_FALSE(Sheet()->isRowHidden(4));
    ASSERT_EQ(frame->OnHideCol(), 1);
    EXPECT_TRUE(Sheet()->isColHidden(0));
}

TEST_F(FrameCommands, AClearIsUndoneWithItsCells)
{
    Numbers(0, 3);
    Selection().setSelection(0, 0, 2, 0, 0, 0);
    ASSERT_EQ(frame->OnDeleteContent(), 1);
    EXPECT_EQ(Entry(1, 0), "");
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Entry(1, 0), "2");
    ASSERT_EQ(frame->OnDeleteAll(), 1);
    EXPECT_EQ(Sheet()->getCell(2, 0), nullptr);
}

TEST_F(FrameCommands, AFailedCutLeavesNoRecord)
{
    Numbers(0, 2);
    Selection().setSelection(0, 0);
    Selection().add(xlsTRange(1, 0, 1, 0));
    const int before = Edits();
    EXPECT_EQ(frame->cut(nullptr), -1);
    EXPECT_EQ(Edits(), before);
    EXPECT_EQ(Entry(0, 0), "1");
}

TEST_F(FrameCommands, CopyCutAndPasteThroughTheFrame)
{
    Numbers(0, 2);
    Selection().setSelection(0, 0, 1, 0, 0, 0);
    ASSERT_EQ(frame->cut(nullptr), 1);
    EXPECT_EQ(Entry(0, 0), "");
    Select(5, 2);
    EXPECT_EQ(frame->isCanPaste(), 1);
    ASSERT_EQ(frame->paste(nullptr), 1);
    EXPECT_EQ(Entry(6, 2), "2");
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Entry(6, 2), "");
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(frame->paste(nullptr), xlsFrame::kProtected);
    EXPECT_EQ(frame->isCanPaste(), xlsFrame::kProtected);
    EXPECT_EQ(frame->copy(nullptr), 1);
}

// A paste of the clipboard's cells or of another program's text over part of an array
// formula is refused whole with no undo step (the cells once passed for pasted unchanged, and
// the text was written into the array's cells one by one); over the whole array it goes in.
TEST_F(FrameCommands, APasteOverPartOfAnArrayIsRefusedAndRecordsNothing)
{
    struct Case {
        const char* what;
        const char* text;  // another program's text, or none for the cells copied
        int row, col;
        int result;
    };
    const Case cases[] = {
        {"cells into the array's middle", nullptr, 5, 1, xlsAction::kArrayInTheWay},
        {"a block reaching into its first cell", nullptr, 3, 0, xlsAction::kArrayInTheWay},
        {"text into the array's middle", "9", 5, 1, xlsAction::kArrayInTheWay},
        {"text whose second field lands in it", "9\t8", 5, 0, xlsAction::kArrayInTheWay},
        {"text over the whole array", "1\n2\n3\n4", 3, 1, 1},
        {"cells over the whole array", nullptr, 4, 1, 1},
    };
    Sheet()->setNumber(0, 0, 1);
    Sheet()->setNumber(1, 0, 2);
    ASSERT_EQ(controller->getAction()->enterArrayFormula(nullptr, 4, 1, 6, 1, BString("=A1*2")), 1);  // B5:B7
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection().setSelection(0, 0, 2, 1, 0, 0);  // A1:B3
        ASSERT_EQ(frame->copy(nullptr), 1);
        if (c.text != nullptr) {
            const std::vector<uint16_t> units(c.text, c.text + std::strlen(c.text));
            ASSERT_EQ(BSetClipboardText(units.data(), static_cast<int>(units.size())), 1);
        }
        const std::string before = Dump();
        const int edits = Edits();
        Select(c.row, c.col);
        EXPECT_EQ(frame->paste(nullptr), c.result);
        if (c.result != 1) {
            EXPECT_EQ(Dump(), before);
            EXPECT_EQ(Edits(), edits);
        } else {
            EXPECT_NE(Entry(5, 1, 0, true), "{=A1*2}") << "the whole array was pasted over";
            ASSERT_EQ(frame->undo(0), 1);
            EXPECT_EQ(Dump(), before);
        }
    }
}

// A cut, its paste (with a formula following the cells), and both undone give back the book
// as it was, and redone the book as it was after them.
TEST_F(FrameCommands, ACutAndPasteUndoneAndRedone)
{
    Numbers(0, 3);
    Enter(0, 2, "=SUM(A1:A3)");
    Sheet()->setColWidth(0, 0, 2000, false);
    const std::string before = Dump();
    Selection().setSelection(0, 0, 2, 0, 0, 0);
    ASSERT_EQ(frame->cut(nullptr), 1);
    Select(4, 1);
    ASSERT_EQ(frame->paste(nullptr), 1);
    EXPECT_EQ(Entry(0, 2), "=SUM(B5:B7)");
    const std::string after = Dump();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(frame->undo(0), 1);
        ASSERT_EQ(frame->undo(0), 1);
        EXPECT_EQ(Dump(), before) << round;
        ASSERT_EQ(frame->redo(), 1);
        ASSERT_EQ(frame->redo(), 1);
        EXPECT_EQ(Dump(), after) << round;
    }
}

// Whole columns and whole rows cut or copied and pasted with a cell at the grid's edge (and
// one short of it), then undone: the paste is undone whole, or refused (the heap cannot hold
// another copy of a sheet reaching its last row) with the book as it was. A whole column's
// cut and paste reaching the last row once left the paste in place on undo: its record, a
// copy of the sheet the heap had quietly cut short of its row slots, passed for whole.
TEST_F(FrameCommands, LinesCutOrCopiedToTheGridsEdgeAreUndoneWhole)
{
    struct Case {
        const char* what;
        bool rows;  // whole rows: the far cell in the last column (or one before)
        bool cut;
        int far;
    };
    const Case cases[] = {
        {"column cut, last row", false, true, xlsSheet::kLastRow},
        {"column copy, last row", false, false, xlsSheet::kLastRow},
        {"column cut, row before the last", false, true, xlsSheet::kLastRow - 1},
        {"row cut, last column", true, true, xlsSheet::kLastCol},
        {"row copy, last column", true, false, xlsSheet::kLastCol},
        {"row cut, column before the last", true, true, xlsSheet::kLastCol - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xlsClipboardData::staticDelete();
        Sheet()->clearRange(0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, 3);
        frame->getUndoManager()->discardAllEdits();
        // The line's first and far cells, and a cell of the line pasted onto.
        auto At = [&](int along, int line, double value) {
            c.rows ? Sheet()->setNumber(line, along, value) : Sheet()->setNumber(along, line, value);
        };
        auto SelectLine = [&](int line) {
            c.rows ? Selection().setSelection(line, 0, line, xlsSheet::kLastCol, line, 0)
                   : Selection().setSelection(0, line, xlsSheet::kLastRow, line, 0, line);
        };
        At(0, 0, 1);
        At(c.far, 0, 2);
        At(1, 2, 9);
        const std::string before = Dump();
        SelectLine(0);
        ASSERT_EQ(c.cut ? frame->cut(nullptr) : frame->copy(nullptr), 1);
        // A cut takes its cells out at once.
        const std::string taken = Dump();
        SelectLine(2);
        const int pasted = frame->paste(nullptr);
        if (pasted == 1) {
            EXPECT_NE(Dump(), taken);
        } else {
            EXPECT_EQ(pasted, xlsFrame::kNoMemory);
            EXPECT_EQ(Dump(), taken) << "a refused paste changed the book";
        }
        while (frame->undo(0) == 1) {
        }
        EXPECT_EQ(Dump(), before) << "pasted " << pasted;
    }
}

// Each sheet command with every heap request refused in turn, answered with null and unwound
// by the engine's escape: a command either leaves the book as it was or is undone whole by
// its steps. A command whose record the heap cut short once ran all the same, and its step
// undid nothing (a sort or an auto-sum refused at the first request, insert rows at a later
// one).
TEST_F(FrameCommands, ACommandUnderAShortHeapIsWholeOrChangesNothing)
{
    BString cat("cat");
    BString cow("cow");
    auto SelectBlock = [this] { Selection().setSelection(0, 0, 3, 1, 0, 0); };
    const std::vector<Command> commands = {
        SortFromA1(),
        {"auto-sum", [&] { Selection().setSelection(0, 0, 4, 0, 0, 0), frame->OnSetFunction(0); }},
        {"insert rows", [&] { Select(1, 0), frame->OnInsertRow(2, 1); }},
        {"insert cells", [&] { Select(1, 0), frame->OnInsertCell(xlsAction::kShiftDown); }},
        {"delete rows", [&] { Select(1, 0), frame->OnInsertRow(1, 0); }},
        {"clear", [&] { SelectBlock(), frame->OnDeleteAll(); }},
        {"row height", [&] { SelectBlock(), frame->OnSetRowHeight(&painter, 20); }},
        {"hide columns", [&] { SelectBlock(), frame->OnHideCol(); }},
        {"one decimal more", [&] { SelectBlock(), frame->format("floatplusAction", 1); }},
        {"text colour", [&] { SelectBlock(), frame->OnTextColor(255, 0, 0); }},
        {"merge", [&] { SelectBlock(), frame->OnMergeCells(); }},
        {"page break", [&] { Select(2, 1), frame->OnPageBreak(); }},
        ReplaceAll(cat, cow),
        {"cut and paste",
         [&] {
             SelectBlock();
             if (frame->cut(nullptr) == 1) {
                 Select(0, 4);
                 frame->paste(nullptr);
             }
         },
         128},
    };
    SweepUnderAShortHeap(commands);
}

// The edits the controller records itself under the same sweep: typed entries, fill from the
// active cell, the delete key, fill-handle drags, blocks of cells dragged by their border,
// columns and rows sized by their header's edge, and objects dragged. Each made its record
// after the change, and a record the heap cut short left the change with no whole step.
TEST_F(FrameCommands, AnEditTheControllerRecordsUnderAShortHeapIsWholeOrChangesNothing)
{
    xlsSSView* view = frame->getPanel()->getView();
    ASSERT_NE(Rectangle(), nullptr);
    const std::vector<Command> commands = {
        {"typed entry", [&] { Enter(1, 2, "=A1*3"); }},
        {"fill from the active cell",
         [&] {
             Selection().setSelection(0, 2, 3, 2, 0, 2);
             Type("7");
             Key(13, kControl);
         }},
        {"delete key", [&] { Selection().setSelection(0, 0, 3, 1, 0, 0), Key(46); }},
        {"fill handle",
         [&] {
             Selection().setSelection(xlsTRange(0, 0, 1, 0));
             view->setAutoFillMode(true);
             view->calcSelectionRgn();
             Drag(X(0), Y(1), X(0), Y(5));
         }},
        {"cells dragged",
         [&] {
             Selection().setSelection(0, 0, 1, 1, 0, 0);
             view->calcSelectionRgn();
             xlsPixelRect rect;
             if (cells->getRect(0, 0, 1, 1, rect, true, true)) {
                 Drag(rect.left - 2, Y(0), rect.left - 2, Y(2));
             }
         }},
        {"column width",
         [&] {
             Select(0, 0);
             const int32_t edge = cells->getColList().getHeaderEnd() + 64 * 2;
             Drag(edge, ColumnHeader(), edge + 16, ColumnHeader());
         }},
        {"row height",
         [&] {
             Select(0, 0);
             const int32_t edge = cells->getRowList().getHeaderEnd() + 20;
             Drag(RowHeader(), edge, RowHeader(), edge + 10);
         }},
        {"object dragged", [&] { DragObject(70, 45); }},
        {"objects cleared",
         [&] {
             Selection().setSelection(Sheet()->getFirstGRObject());
             frame->OnDeleteAll();
         }},
    };
    SweepUnderAShortHeap(commands);
}

// The chart wizard's two commands under the same sweep: a chart of the numbers inserted, and
// the chart already there turned from columns to a pie. A refused sheet name in the link's
// formula once read as a sheet of another book, and the chart kept a link to it.
TEST_F(FrameCommands, AChartInsertedOrChangedUnderAShortHeapIsWholeOrChangesNothing)
{
    auto Request = [](int16_t type) {
        _tagSHEETCHARTEVENTTYPE record{};
        record.chartType = type;
        record.range = {0, 0, 3, 0};
        record.seriesBy = 1;
        std::strcpy(record.title, "Counts");
        record.legend = 3;
        return record;
    };
    FillCommandCells();
    Select(0, 0);
    _tagSHEETCHARTEVENTTYPE columns = Request(0);
    ASSERT_EQ(frame->OnInsertChart(&columns), 1);
    xlsGRObject* chart = Sheet()->getFirstGRObject();
    ASSERT_NE(dynamic_cast<xlsShapeChart*>(chart), nullptr);
    const std::vector<Command> commands = {
        {"insert chart",
         [&] {
             Select(6, 3);
             _tagSHEETCHARTEVENTTYPE record = Request(3);
             record.range = {1, 0, 1, 0};  // the block around it proposed
             frame->OnInsertChart(&record);
         }},
        {"change chart type",
         [&] {
             Selection().setSelection(Sheet()->getFirstGRObject());
             _tagSHEETCHARTEVENTTYPE record = Request(2);
             frame->OnInsertChart(&record);
         }},
    };
    SweepUnderAShortHeap(commands);
}

TEST_F(FrameCommands, ARefusedCommandLeavesTheHistoryItFound)
{
    const std::vector<Command> commands = {
        SortFromA1(),
        {"delete key", [&] { Selection().setSelection(0, 0, 3, 1, 0, 0), Key(46); }},
    };
    RefusedCommandsKeepTheHistory(commands, true);
}

// A replace-all the heap stops partway, or a typed entry refused after its record was made,
// is taken back whole and the step undone before it can still be redone: the record, added
// before the change, once trimmed what was to redo (replace-all at request 55, entry at 49).
TEST_F(FrameCommands, ACommandTakenBackKeepsTheStepToRedo)
{
    BString cat("cat");
    BString cow("cow");
    RefusedCommandsKeepTheHistory({ReplaceAll(cat, cow), {"typed entry", [&] { Enter(1, 2, "=A1*3"); }}}, true);
}

TEST_F(FrameCommands, ACommandTakenBackKeepsTheStepBeforeIt)
{
    BString cat("cat");
    BString cow("cow");
    RefusedCommandsKeepTheHistory({ReplaceAll(cat, cow)}, false);
}

// A replace-all that finds nothing changes nothing, and the step undone before it can still
// be redone: its record, made before the walk and dropped after, once trimmed the step to
// redo.
TEST_F(FrameCommands, AReplaceAllThatFindsNothingKeepsTheStepToRedo)
{
    frame->setUndoLimit(10);
    Enter(8, 0, "6");
    ASSERT_EQ(frame->undo(0), 1);
    BString none("none");
    BString cow("cow");
    Select(0, 0);
    EXPECT_EQ(frame->OnFind(none, cow, nullptr, nullptr, xlsFindReplaceInfo::kReplaceAll, 1, 0, nullptr), 0);
    frame->OnFindEnd();
    EXPECT_EQ(frame->redo(), 1);
    EXPECT_EQ(Entry(8, 0), "6");
}

// A typed entry the heap refused at request 121, where the edit buffer takes the text, leaves
// the book as it was and no step in the history: the empty buffer was once entered, a step
// that undid nothing (and, on a cell holding a value, cleared it).
TEST_F(FrameCommands, ARefusedEntryLeavesNoStep)
{
    RefusedCommandsKeepTheHistory({{"typed entry", [&] { Enter(1, 2, "=A1*3"); }}}, false);
}

// An object dragged on the sheet is one step: undone, it is back where it was and drawn there;
// redone, where the drag left it. A plain object once left the step no copy to keep, so the
// undo deleted it and the painter went on with the views of the objects gone.
TEST_F(FrameCommands, AnObjectDragIsUndoneAndRedone)
{
    frame->setUndoLimit(10);
    ASSERT_NE(Rectangle(), nullptr);
    frame->getUndoManager()->discardAllEdits();
    const std::string before = Cells();
    DragObject(70, 45);
    const std::string moved = Cells();
    ASSERT_NE(moved, before) << "the drag did not move the object";
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Cells(), before);
    int32_t x = 0;
    int32_t y = 0;
    ObjectMiddle(x, y);
    EXPECT_GT(x, 0) << "the object put back is not drawn";
    ASSERT_EQ(frame->redo(), 1);
    EXPECT_EQ(Cells(), moved);
    // Dragged again from where the redo left it: the painter and the selection hold the
    // object the step put back.
    DragObject(-70, -45);
    EXPECT_NE(Cells(), moved) << "the object the redo put back did not move";
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Cells(), moved);
}

// A shape read from a file (a freeform, a picture frame: no class of its own here) dragged
// and undone is back where it was, not gone; and a deleted one comes back on undo.
TEST_F(FrameCommands, AShapeFromAFileIsUndoneAndRedone)
{
    frame->setUndoLimit(10);
    for (const int type : {int(xlsGRObject::kPolygon), int(xlsGRObject::kPicture)}) {
        SCOPED_TRACE(type);
        frame->getUndoManager()->discardAllEdits();
        // The shape of the type before is left deleted, as a delete leaves it.
        if (xlsGRObject* earlier = Sheet()->getFirstGRObject()) {
            earlier->setDeleted(true);
        }
        auto* shape = new xlsShape(Sheet(), type);
        xlsPosRange& anchor = shape->getAnchor();
        anchor.set(2, 3, 4, 4);
        anchor.m_top = anchor.m_left = 0;
        anchor.m_bottom = 256;
        anchor.m_right = 1024;
        shape->setBook(Sheet()->getBook());
        Sheet()->getObjList()->add(shape);
        Repaint();
        const std::string before = Cells();
        DragObject(70, 45);
        const std::string moved = Cells();
        ASSERT_NE(moved, before) << "the drag did not move the shape";
        ASSERT_EQ(frame->undo(0), 1);
        EXPECT_EQ(Cells(), before) << "the undo lost the shape";
        ASSERT_NE(Sheet()->getFirstGRObject(), nullptr) << "the undo deleted the shape";
        ASSERT_EQ(frame->redo(), 1);
        EXPECT_EQ(Cells(), moved);
        Selection().setSelection(Sheet()->getFirstGRObject());
        ASSERT_EQ(frame->OnDeleteAll(), 1);
        EXPECT_EQ(Sheet()->getFirstGRObject(), nullptr);
        ASSERT_EQ(frame->undo(0), 1);
        EXPECT_EQ(Cells(), moved) << "the undo of the delete did not bring the shape back";
    }
}

// Rows inserted above an object move it down and their undo puts it back, a plain object
// and a shape from a file alike: the record of whole sheets once kept no objects, and the
// undo left them two rows down.
TEST_F(FrameCommands, AnUndoneRowInsertPutsTheObjectsBack)
{
    frame->setUndoLimit(10);
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain object" : "shape from a file");
        if (xlsGRObject* earlier = Sheet()->getFirstGRObject()) {
            earlier->setDeleted(true);
        }
        if (plain) {
            Rectangle();
        } else {
            auto* shape = new xlsShape(Sheet(), xlsGRObject::kPolygon);
            shape->getAnchor().set(2, 3, 4, 4);
            shape->setBook(Sheet()->getBook());
            Sheet()->getObjList()->add(shape);
        }
        Repaint();
        const std::string before = Cells();
        Select(1, 0);
        ASSERT_EQ(frame->OnInsertRow(2, 1), 1);
        ASSERT_EQ(frame->undo(0), 1);
        EXPECT_EQ(Cells(), before);
    }
}

TEST_F(FrameCommands, PageBreaksToggleAtTheActiveCell)
{
    Select(4, 2);
    ASSERT_EQ(frame->OnPageBreak(), 1);
    const xlsPrintInfo* print = Sheet()->getPrintInfo();
    EXPECT_EQ(print->getRowBreaks()->getNextBreak(0), 4);
    EXPECT_EQ(print->getColBreaks()->getNextBreak(0), 2);
    EXPECT_TRUE(frame->isPageBreakSelected());
    ASSERT_EQ(frame->OnPageBreak(), 1);
    EXPECT_EQ(print->getRowBreaks()->getCount(), 0);
    EXPECT_EQ(print->getColBreaks()->getCount(), 0);
}

TEST_F(FrameCommands, ProtectionTogglesWithoutAPassword)
{
    Enter(0, 0, "1");
    ASSERT_GT(Edits(), 0);
    ASSERT_EQ(frame->OnProtectionSheet(), 1);
    EXPECT_TRUE(Sheet()->isProtected());
    EXPECT_EQ(Edits(), 0);
    ASSERT_EQ(frame->OnProtectionSheet(), 1);
    EXPECT_FALSE(Sheet()->isProtected());
    Sheet()->setProtectionVerifier(0x1234);
    EXPECT_EQ(frame->OnProtectionSheet(), xlsFrame::kProtected);
    EXPECT_FALSE(Sheet()->isProtected());
}

// While a cell is edited the sheet's protection is refused; it once answered 1 all the same,
// with the history dropped and a change counted, and the interface showed the lock.
TEST_F(FrameCommands, ProtectionIsRefusedWhileACellIsEdited)
{
    Enter(0, 0, "1");
    const int edits = Edits();
    const int changes = frame->getUndoManager()->getChangeCount();
    Select(1, 0);
    Type("2");
    ASSERT_TRUE(controller->isEditing());
    EXPECT_EQ(frame->OnProtectionSheet(), xlsAction::kEditing);
    EXPECT_FALSE(Sheet()->isProtected());
    EXPECT_EQ(Edits(), edits) << "the history stays";
    EXPECT_EQ(frame->getUndoManager()->getChangeCount(), changes);
    Key(13);
    EXPECT_EQ(frame->OnProtectionSheet(), 1) << "once the edit is over";
    EXPECT_TRUE(Sheet()->isProtected());
}

TEST_F(FrameCommands, PanesFreezeAboveAndLeftOfTheActiveCell)
{
    Select(4, 2);
    ASSERT_EQ(frame->OnFixFrame(), 1);
    const xlsSheetViewInfo* info = controller->getSheetViewInfo();
    EXPECT_EQ(info->getFixedRow1(), 0);
    EXPECT_EQ(info->getFixedRows(), 4);
    EXPECT_EQ(info->getFixedCol1(), 0);
    EXPECT_EQ(info->getFixedCols(), 2);
    ASSERT_EQ(frame->OnFixFrame(), 1);
    EXPECT_EQ(info->getFixedRows(), 0);
    EXPECT_EQ(info->getFixedCols(), 0);
    // At the top-left corner the split goes through the middle of what shows.
    Select(0, 0);
    ASSERT_EQ(frame->OnFixFrame(), 1);
    EXPECT_GT(info->getFixedRows(), 0);
    EXPECT_GT(info->getFixedCols(), 0);
}

TEST_F(FrameCommands, FunctionsFromTheirPrototypes)
{
    Select(0, 0);
    ASSERT_EQ(frame->OnFunctionInsert(&painter, BString("SUM(number1, number2, ...)")), 1);
    ASSERT_TRUE(frame->isEditing());
    xlsTextArea* edit = controller->getEdit();
    EXPECT_EQ(std::string(edit->getText().latin1()), "=SUM( )");
    EXPECT_EQ(edit->getSelectionStart(), 5);
    EXPECT_EQ(edit->getSelectionEnd(), 6);
    frame->OnEndEdit(&painter, true, false);
    Select(1, 0);
    EXPECT_EQ(frame->OnFunctionInsert(&painter, BString("PI()")), 1);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(Entry(1, 0), "=PI()");
}

// The formulas themselves are judged on the road (StructureRoad.AutoSumWritesItsFormulas); the
// command picks the function, records its undo and tells one cell's editor from a block.
TEST_F(FrameCommands, AutoSumByFunctionNumber)
{
    Numbers(0, 3);
    Select(3, 0);
    const int before = Edits();
    EXPECT_EQ(frame->OnSetFunction(5), xlsFrame::kBadFunction);
    EXPECT_EQ(frame->OnSetFunction(-1), xlsFrame::kBadFunction);
    EXPECT_EQ(Edits(), before);
    ASSERT_EQ(frame->OnSetFunction(0), xlsFrame::kFormulaInEditor);
    EXPECT_TRUE(frame->isEditing());
    EXPECT_EQ(Edits(), before + 1);
    frame->OnEndEdit(&painter, true, false);
    Selection().setSelection(0, 1, 3, 1, 0, 1);
    EXPECT_EQ(frame->OnSetFunction(1), 1);
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnSetFunction(0), xlsFrame::kProtected);
}

// A picture frame two columns wide over rows 2 to 4, drawn once and selected.
xlsGRObject* SelectedShape(xlsSheet* sheet)
{
    auto* shape = new xlsShape(sheet, xlsGRObject::kPicture);
    xlsPosRange& anchor = shape->getAnchor();
    anchor.set(2, 1, 4, 3);
    anchor.m_top = anchor.m_left = anchor.m_bottom = anchor.m_right = 0;
    shape->setBook(sheet->getBook());
    sheet->getObjList()->add(shape);
    return shape;
}

TEST_F(FrameCommands, SelectedObjectsAreDeletedAndComeBackOnUndo)
{
    frame->setUndoLimit(10);
    xlsGRObject* shape = SelectedShape(Sheet());
    Repaint();
    EXPECT_EQ(frame->OnDeleteObj(&painter), 0) << "no object selected";
    Selection().setSelection(shape);
    const std::string before = Cells();
    ASSERT_EQ(frame->OnDeleteObj(&painter), 1);
    EXPECT_EQ(Sheet()->getFirstGRObject(), nullptr);
    EXPECT_EQ(Selection().getObjectCount(), 0);
    EXPECT_EQ(Selection().getRangeCount(), 1) << "the selection back on its cells";
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Cells(), before);
    ASSERT_NE(Sheet()->getFirstGRObject(), nullptr);
    Selection().setSelection(Sheet()->getFirstGRObject());
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnDeleteObj(&painter), xlsFrame::kProtected);
    EXPECT_NE(Sheet()->getFirstGRObject(), nullptr);
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

// Sizes in millimetres end as pixels at 96 per inch through whole twips: 20 mm is 1,134
// twips, 76 pixels; 10 mm is 567 twips, 38 pixels.
TEST_F(FrameCommands, TheSelectedObjectTakesASizeInMillimetresAndComesBackOnUndo)
{
    frame->setUndoLimit(10);
    xlsGRObject* shape = SelectedShape(Sheet());
    Repaint();
    EXPECT_EQ(frame->OnSetObjAtt(&painter, 20, 10), 0) << "no object selected";
    Selection().setSelection(shape);
    const xlsPosRange before = shape->getAnchor();
    const xlsPixelRect was = cells->anchorPosition(shape);
    for (const auto& [width, height] : {std::pair{0, 10}, {20, 0}, {-3, 10}}) {
        EXPECT_EQ(frame->OnSetObjAtt(&painter, width, height), -1) << width << " x " << height;
    }
    EXPECT_EQ(Edits(), 0) << "a refused size records nothing";

    ASSERT_EQ(frame->OnSetObjAtt(&painter, 20, 10), 1);
    Repaint();
    const xlsPixelRect now = cells->anchorPosition(shape);
    EXPECT_EQ(now.left, was.left);
    EXPECT_EQ(now.top, was.top);
    EXPECT_EQ(now.right - now.left + 1, 76);
    EXPECT_EQ(now.bottom - now.top + 1, 38);
    EXPECT_EQ(shape->getAnchor().getRow1(), before.getRow1()) << "the top stays in its row";
    EXPECT_EQ(shape->getAnchor().getCol1(), before.getCol1());
    EXPECT_EQ(Edits(), 1);
    EXPECT_EQ(frame->OnSetObjAtt(&painter, 20, 10), 1) << "already that size";
    EXPECT_EQ(Edits(), 1) << "an unchanged size records nothing";

    ASSERT_EQ(frame->undo(0), 1);
    const xlsGRObject* back = Sheet()->getFirstGRObject();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getAnchor().getRow1(), before.getRow1());
    EXPECT_EQ(back->getAnchor().getRow2(), before.getRow2());
    EXPECT_EQ(back->getAnchor().getCol2(), before.getCol2());
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

int CountObjects(xlsSheet* sheet)
{
    int count = 0;
    for (xlsGRObject* o = sheet->getFirstGRObject(); o != nullptr; o = o->getNextObject()) {
        ++count;
    }
    return count;
}

TEST_F(FrameCommands, APictureFileGoesAtTheActiveCellAndItsBytesAreKeptOnce)
{
    const std::string dir = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    std::string path = dir + "/frame-picture-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(WriteRedPng(path));
    Repaint();
    Select(3, 2);  // C4
    ASSERT_EQ(frame->OnInsertImage(2, path.data()), 1);
    Select(3, 2);
    ASSERT_EQ(frame->OnInsertImage(2, path.data()), 1);
    std::remove(path.c_str());
    ASSERT_EQ(frame->book()->getImageCount(), 1) << "the same file stored once";
    const xlsImageStruct* image = frame->book()->getImage(0);
    EXPECT_EQ(image->m_refCount, 2);
    EXPECT_EQ(image->m_kind, 0x6E0);
    EXPECT_EQ(image->m_bytes.count(), sizeof(kPng));
    ASSERT_EQ(CountObjects(Sheet()), 2);
    Repaint();
    xlsPixelRect cell{};
    ASSERT_TRUE(cells->getRect(3, 2, 3, 2, cell, true, true));
    for (xlsGRObject* o = Sheet()->getFirstGRObject(); o != nullptr; o = o->getNextObject()) {
        EXPECT_EQ(o->getType(), xlsGRObject::kPicture);
        EXPECT_EQ(o->getBrush()->getImageIndex(), 0);
        EXPECT_EQ(o->getAnchor().getRow1(), 3);
        EXPECT_EQ(o->getAnchor().getCol1(), 2);
        const xlsPixelRect at = cells->anchorPosition(o);
        EXPECT_EQ(at.left, cell.left);
        EXPECT_EQ(at.top, cell.top);
        EXPECT_EQ(at.right - at.left + 1, 5) << "its own pixels, the last included";
        EXPECT_EQ(at.bottom - at.top + 1, 4);
    }
    // The picture's own pixels where it stands, the cells' around it.
    xlsGRObject* first = Sheet()->getFirstGRObject();
    const xlsPixelRect at = cells->anchorPosition(first);
    for (int32_t y = at.top - 1; y <= at.bottom + 1; ++y) {
        for (int32_t x = at.left - 1; x <= at.right + 1; ++x) {
            const bool inside = x >= at.left && x <= at.right && y >= at.top && y <= at.bottom;
            if (inside) {
                EXPECT_EQ(target->Pixel(x, y), view_testing::kRed) << x << "," << y;
            } else {
                EXPECT_NE(target->Pixel(x, y), view_testing::kRed) << x << "," << y;
            }
        }
    }

    // A file that is not there, no path, or a file that is not the picture it is said to be
    // (once an empty box of a pixel, answered inserted): no object is left behind.
    std::string missing = path + ".gone";
    EXPECT_EQ(frame->OnInsertImage(2, missing.data()), -3);
    EXPECT_EQ(frame->OnInsertImage(2, nullptr), -3);
    std::string text = path + ".txt";
    const unsigned char words[] = "not a picture at all";
    ASSERT_TRUE(WriteFile(text, words, sizeof words));
    for (int kind : {1, 2, 3, 4}) {
        EXPECT_EQ(frame->OnInsertImage(kind, text.data()), -3) << kind;
    }
    std::remove(text.c_str());
    EXPECT_EQ(CountObjects(Sheet()), 2);
    EXPECT_EQ(DeletedObjects(), 0) << "the picture never shown stays in the list, marked deleted";
    EXPECT_EQ(frame->book()->getImageCount(), 1);
    Sheet()->setEnableProtection(true, false);
    EXPECT_EQ(frame->OnInsertImage(2, path.data()), xlsFrame::kProtected);
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

// A picture inserted with each heap request refused in turn, answered with null and unwound
// by the escape: the picture whole, or no object and the store as it was. An escape once left
// a half-made picture object on the sheet.
TEST_F(FrameCommands, APictureInsertedUnderAShortHeapIsWholeOrLeavesNothing)
{
    const std::string dir = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    const std::string stem = dir + "/frame-picture-sweep-" + std::to_string(::getpid());
    std::vector<std::string> paths = {stem + "-a.png", stem + "-b.png"};
    for (const std::string& path : paths) {
        ASSERT_TRUE(WriteRedPng(path));
    }
    Repaint();
    const auto insert = [&](std::string& path) {
        Select(3, 2);
        frame->OnInsertImage(2, path.data());
    };
    const auto clearError = [] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
    };
    // Each file read into the store anew, its own file each way: a refused run leaves
    // neither an object nor a stored picture; the complete run's picture stays.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "unwound by the escape" : "answered with null");
        std::string& path = paths[escape ? 1 : 0];
        const int objects = CountObjects(Sheet());
        const int images = frame->book()->getImageCount();
        for (long n = 1;; ++n) {
            SCOPED_TRACE(n);
            clearError();
            rt::RefuseHeapPoolRequest(n);
            if (escape) {
                FennikEscapePoint(0, [&] {
                    insert(path);
                    return 1;
                });
            } else {
                insert(path);
            }
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            clearError();
            if (!refused) {
                break;
            }
            ASSERT_EQ(CountObjects(Sheet()), objects);
            ASSERT_EQ(DeletedObjects(), 0);
            ASSERT_EQ(frame->book()->getImageCount(), images);
        }
        ASSERT_EQ(CountObjects(Sheet()), objects + 1);
        ASSERT_EQ(frame->book()->getImageCount(), images + 1);
    }
    // A picture already stored: a refused run leaves its use count as it was; the picture
    // a complete run kept is taken away again with its use of the store.
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { insert(paths[0]); };
    sweep.check = [&] {
        EXPECT_EQ(CountObjects(Sheet()), 2);
        EXPECT_EQ(DeletedObjects(), 0);
        EXPECT_EQ(frame->book()->getImage(0)->m_refCount, 1);
    };
    sweep.release = [&] {
        xlsGRObject* kept = nullptr;
        for (xlsGRObject* o = Sheet()->getFirstGRObject(); o != nullptr; o = o->getNextObject()) {
            kept = o;
        }
        if (CountObjects(Sheet()) > 2) {
            const int index = kept->getBrush()->getImageIndex();
            Sheet()->getObjList()->remove(kept);
            --const_cast<xlsImageStruct*>(frame->book()->getImage(index))->m_refCount;
        }
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    for (const std::string& path : paths) {
        std::remove(path.c_str());
    }
    EXPECT_EQ(CountObjects(Sheet()), 2);
    EXPECT_EQ(frame->book()->getImage(0)->m_refCount, 1);
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

class FramePictureSave : public SavingFrame {};

// A bitmap file inserted and saved: the store's record holds the bitmap without its file
// header, as every reader of the record expects (a bitmap saved with its header was lost to
// them), and our reader reads back a picture of its size.
TEST_F(FramePictureSave, AnInsertedBitmapIsSavedAsTheStoresBitmap)
{
    const std::string dir = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    std::string path = dir + "/frame-bitmap-" + std::to_string(::getpid()) + ".bmp";
    const std::vector<unsigned char> file = RedBitmapFile();
    ASSERT_TRUE(WriteFile(path, file.data(), file.size()));
    Select(1, 1);
    ASSERT_EQ(frame->OnInsertImage(4, path.data()), 1);
    std::remove(path.c_str());
    ASSERT_EQ(frame->book()->getImage(0)->m_kind, 0x7A8);
    const std::string saved = biff_testing::ScratchFolder() + "/bitmap.xls";
    ASSERT_EQ(SaveAs(saved), 1);
    xlsBook read;
    xlsBookFile reader(&read);
    int error = 1;
    ASSERT_EQ(reader.read(BString(saved.c_str()), &error), 11);
    ASSERT_EQ(read.getImageCount(), 1);
    const xlsImageStruct* back = read.getImage(0);
    EXPECT_EQ(back->m_kind, 0x7A8);
    ASSERT_EQ(back->m_bytes.count(), file.size() - 14) << "the file header dropped";
    EXPECT_EQ(std::memcmp(back->m_bytes.at(0), file.data() + 14, file.size() - 14), 0);
    tagIMG_INFO info{};
    ASSERT_NE(GetImageInfoPtr(reinterpret_cast<const uint8_t*>(back->m_bytes.at(0)),
                              static_cast<int>(back->m_bytes.count()), &info),
              0);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 4);
}

}  // namespace frame_cell_edit
