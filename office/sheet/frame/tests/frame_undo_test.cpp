// Undo through the frame: edits typed into the sheet window and the frame's row records go
// into its history within the limit; undo and redo walk it and give back the same book;
// refusals come back with their codes and change nothing; the history goes before the view
// and the book its records point at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "book_text.h"
#include "cell_edit_frame_fixture.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_undo.h"

namespace frame_cell_edit {

class FrameUndo : public FrameCellEdit {
protected:
    std::string Dump()
    {
        frame->book()->recalc();
        return book_text::DumpBookWithEntries(frame->book());
    }
    // How many steps back the history goes from here (each taken).
    int UndoAll()
    {
        int steps = 0;
        while (frame->undo(0) == 1) {
            ++steps;
        }
        return steps;
    }
};

// The frame starts at 10 and keeps at most 50: one edit past the limit drops the oldest.
TEST_F(FrameUndo, OneEditPastTheLimitDropsTheOldest)
{
    for (int limit : {xlsFrame::kDefaultUndoLimit, xlsFrame::kMaxUndoLimit}) {
        SCOPED_TRACE(limit);
        frame->setUndoLimit(limit);
        Select(0, limit);
        for (int i = 0; i <= limit; ++i) {
            Type(std::to_string(i + 1));
            Key(13);
        }
        EXPECT_EQ(UndoAll(), limit);
        EXPECT_EQ(Sheet()->getNumber(0, limit, false), 1) << "the oldest edit can no longer be undone";
        EXPECT_EQ(Entry(1, limit), "");
        EXPECT_EQ(Entry(limit, limit), "");
    }
}

TEST_F(FrameUndo, UndoRedoUndoGiveTheSameBook)
{
    Enter(0, 0, "1");
    Enter(1, 0, "2");
    Enter(2, 0, "3");
    const std::string before = Dump();
    Enter(0, 1, "=SUM(A1:A3)");
    const std::string after = Dump();
    ASSERT_NE(before, after);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(frame->undo(0), 1);
        EXPECT_EQ(Dump(), before);
        ASSERT_EQ(frame->redo(), 1);
        EXPECT_EQ(Dump(), after);
    }
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Dump(), before);
}

TEST_F(FrameUndo, ANewEditDropsTheRedoChain)
{
    Enter(0, 0, "1");
    const std::string first = Dump();
    Enter(1, 0, "2");
    Enter(2, 0, "3");
    ASSERT_EQ(frame->undo(0), 1);
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Dump(), first);
    Enter(5, 5, "9");
    EXPECT_EQ(frame->redo(), 0) << "the undone edits went with the new one";
    EXPECT_EQ(Entry(1, 0), "");
    EXPECT_EQ(UndoAll(), 2);
    EXPECT_EQ(Entry(0, 0), "");
    EXPECT_EQ(Entry(5, 5), "");
    // An extended undo leaves nothing to redo.
    Enter(0, 0, "4");
    ASSERT_EQ(frame->undo(1), 1);
    EXPECT_EQ(frame->redo(), 0);
}

// Delete over two selected ranges records those ranges only: an undo gives back exactly
// their cells and leaves a cell changed outside them as it is.
TEST_F(FrameUndo, AnEditOnSelectedRangesRestoresExactlyThoseCells)
{
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c) {
            Sheet()->setNumber(r, c, 10 * r + c);
        }
    }
    Selection().setSelection(0, 0);
    Selection().extend(1, 0);
    Selection().add(3, 2, 4, 3);
    Key(46);
    ASSERT_EQ(Entry(0, 0), "");
    ASSERT_EQ(Entry(4, 3), "");
    Sheet()->setNumber(5, 3, 99);  // outside the ranges, after the edit
    Sheet()->setNumber(2, 0, 77);
    ASSERT_EQ(frame->undo(0), 1);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            const double expected = r == 5 && c == 3 ? 99 : r == 2 && c == 0 ? 77 : 10 * r + c;
            EXPECT_EQ(Sheet()->getNumber(r, c, false), expected);
        }
    }
}

// Refusals through the frame's road, each with its code, the book left as it was.
TEST_F(FrameUndo, RefusalsComeBackWithTheirCodesAndChangeNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<int()> act;
        int code;
    };
    const auto insertRow = [this] { return Rows(true, 4, 4); };
    const Case cases[] = {
        {"protected sheet", [this] { Sheet()->setEnableProtection(true, false); }, insertRow, xlsAction::kProtected},
        {"running cell edit", [this] { Type("5"); }, insertRow, xlsAction::kEditing},
        {"merged cells in the way", [this] { Sheet()->addMergeCell(new xlsMergedCells(4, 0, 5, 1)); },
         [this] {
             return controller->getAction()->insertRange(4, 1, 4, 1, xlsAction::kShiftDown,
                                                         frame->fireUndoableEdit(kUndoInsertRows));
         },
         xlsAction::kMergedInTheWay},
        {"the last row holds a value", [this] { Sheet()->setNumber(xlsSheet::kLastRow, 0, 1); }, insertRow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 1;
        ASSERT_EQ(frame->read(nullptr, nullptr, &status, true), 1);
        ASSERT_NE(frame->getPanel(), nullptr);
        controller = frame->getSheetController();
        Sheet()->setNumber(4, 0, 3);
        Sheet()->setNumber(6, 2, 4);
        c.arrange();
        const std::string before = Dump();
        EXPECT_EQ(c.act(), c.code);
        EXPECT_EQ(Dump(), before);
        Key(27);
    }
}

// The history's records point at the view and the book: a new book, an undo limit of 0 and
// the frame's end each drop the history before either goes (ASan would see a record
// reaching into a freed view or book).
TEST_F(FrameUndo, TheHistoryGoesBeforeTheViewAndTheBook)
{
    const auto edited = [this] {
        ASSERT_NE(frame->getPanel(), nullptr);
        controller = frame->getSheetController();
        Enter(0, 0, "1");
        ASSERT_EQ(Rows(true, 0, 1), 1);
        ASSERT_GT(frame->getUndoManager()->getEditCount(), 0);
    };
    edited();
    int status = 1;
    ASSERT_EQ(frame->read(nullptr, nullptr, &status, true), 1);  // the old view, then the old book
    EXPECT_EQ(frame->getUndoManager()->getEditCount(), 0);
    EXPECT_EQ(frame->undo(0), 0);
    EXPECT_EQ(frame->isModified(), 0);

    edited();
    frame->setUndoLimit(0);
    EXPECT_EQ(frame->getUndoManager(), nullptr);
    EXPECT_EQ(frame->undo(0), 0);
    Enter(1, 1, "2");
    EXPECT_EQ(frame->isModified(), 0) << "without a history the book never counts as modified";

    frame->setUndoLimit(xlsFrame::kDefaultUndoLimit);
    edited();
    frame.reset();  // the view, then the book, with the history
}

// Undo and redo move the change count: the book is modified until it is back where it was
// saved, and undoing past that point does not go below 0.
TEST_F(FrameUndo, TheChangeCountFollowsUndoAndRedo)
{
    Enter(0, 0, "1");
    Enter(1, 0, "2");
    EXPECT_EQ(frame->getUndoManager()->getChangeCount(), 2);
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(frame->isModified(), 1);
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(frame->isModified(), 0);
    ASSERT_EQ(frame->redo(), 1);
    EXPECT_EQ(frame->isModified(), 1);
}

// A rollback or an undo of a whole-book record lays new sheets over the book under the live
// view: the view binds the new sheet at once, so the selection, a repaint and the next edit
// read no freed sheet.
TEST_F(FrameUndo, AWholeBookSwapRebindsTheLiveView)
{
    const std::function<void()> rollback = [this] {
        ASSERT_TRUE(frame->book()->transactStart());
        Enter(0, 0, "2");
        frame->book()->transactRollback();
    };
    const std::function<void()> undo = [this] {
        ASSERT_NE(frame->fireUndoableEdit(xlsSSUndoableEdit::kWholeBook | xlsSSUndoableEdit::kSelectionRanges),
                  nullptr);
        ASSERT_EQ(Sheet()->enter(nullptr, 0, 0, BString("2")), 1);
        ASSERT_EQ(frame->undo(0), 1);
    };
    for (const auto& [name, swap] : {std::pair{"rollback", rollback}, std::pair{"undo", undo}}) {
        SCOPED_TRACE(name);
        Enter(0, 0, "1");
        Selection().setSelection(xlsTRange(1, 1, 2, 2));
        swap();
        xlsSSView* view = frame->getPanel()->getView();
        EXPECT_EQ(view->getSheet(), Sheet());
        EXPECT_EQ(Entry(0, 0), "1");
        xlsPaintTarget device;
        device.dc = target->dc();
        frame->getPanel()->getAdapter()->paint(device);
        EXPECT_FALSE(view->getSelectionRgn().bounds.isEmpty());
        Enter(3, 0, "=A1+1");
        EXPECT_EQ(Sheet()->getNumber(3, 0, false), 2);
    }
}

}  // namespace frame_cell_edit
