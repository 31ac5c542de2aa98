// Cell edits as the user makes them: characters and keys given to the frame, the sheet's own
// controller committing, cancelling and moving, the formula field and name box following
// the active cell.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cell_edit_frame_fixture.h"
#include "device_target.h"
#include "frame_fixture.h"
#include "painter/painter.h"
#include "sheetframe/sheet_ui_callbacks.h"
#include "sheetframe/xls_frame.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_controller_listener.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace frame_cell_edit {

TEST_F(FrameCellEdit, AnOpenParenthesisIsClosedOnEnter)
{
    Select(0, 1);
    Type("=SUM(A1");
    EXPECT_TRUE(frame->isEditing());
    EXPECT_EQ(gField.text, "=SUM(A1");
    Key(13);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(Entry(0, 1), "=SUM(A1)");
    EXPECT_EQ(Selection().getActiveRow(), 1);  // Enter moves down
    EXPECT_EQ(Selection().getActiveCol(), 1);
}

TEST_F(FrameCellEdit, AFormulaTheSheetRefusesStaysOpenWithItsArgumentsSelected)
{
    Select(0, 1);
    Type("=SUM((A1");
    Key(13);
    ASSERT_TRUE(frame->isEditing());
    EXPECT_EQ(gField.text, "=SUM((A1)");
    EXPECT_EQ(gField.start, 5);  // after the first "("...
    EXPECT_EQ(gField.end, 8);    // ...to the first ")"
    EXPECT_EQ(Entry(0, 1), "");
    EXPECT_EQ(Selection().getActiveRow(), 0);
    // Over a formula the refused one leaves that formula in the cell.
    Key(27);
    Sheet()->setNumber(0, 2, 3);
    Enter(0, 1, "=C1*2");
    Select(0, 1);
    Type("=SUM((C1");
    Key(13);
    ASSERT_TRUE(frame->isEditing());
    EXPECT_EQ(Entry(0, 1), "=C1*2");
    Key(27);
    EXPECT_EQ(Entry(0, 1), "=C1*2");
}

TEST_F(FrameCellEdit, ControlShiftEnterCommitsAnArrayFormulaInPlace)
{
    Sheet()->setNumber(0, 0, 2);
    Select(0, 1);
    Type("=A1*3");
    Key(13, kControl | kShift);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_TRUE(Sheet()->isArrayFormula(0, 1));
    EXPECT_EQ(Entry(0, 1), "=A1*3");
    EXPECT_EQ(Entry(0, 1, 0, true), "{=A1*3}") << "an array formula shows in braces";
    EXPECT_EQ(Selection().getActiveRow(), 0);  // the active cell stays
    EXPECT_EQ(Sheet()->getNumber(0, 1, true), 6);
}

TEST_F(FrameCellEdit, ANumberTypedWithThreeSheetsSelectedLandsInAllThree)
{
    xlsBook* book = frame->book();
    while (book->getSheetCount() < 3) {
        ASSERT_EQ(book->insertSheets(book->getSheetCount(), 1), 1);
    }
    SelectSheets(3);
    Enter(2, 2, "42");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(book->getSheet(i)->getNumber(2, 2, false), 42);
    }
}

TEST_F(FrameCellEdit, EscapeCancelsAndTheCellKeepsItsValue)
{
    Sheet()->setNumber(0, 0, 7);
    Type("99");
    Key(27);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(Sheet()->getNumber(0, 0, false), 7);
    EXPECT_EQ(gField.text, "7");  // the field shows the cell again
}

TEST_F(FrameCellEdit, TheEditBarFollowsTheActiveCell)
{
    Sheet()->setText(0, 1, BString("hello"));
    Sheet()->setNumber(1, 1, 5);
    Key(39);  // right: B1
    EXPECT_EQ(gField.nameBox, "B1");
    EXPECT_EQ(gField.text, "hello");
    Key(40);  // down: B2
    EXPECT_EQ(gField.nameBox, "B2");
    EXPECT_EQ(gField.text, "5");
    Key(37);  // left: A2, empty
    EXPECT_EQ(gField.nameBox, "A2");
    EXPECT_EQ(gField.text, "");
}

TEST_F(FrameCellEdit, TypingThenAnArrowCommitsAndMoves)
{
    Type("12");
    Key(39);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(Sheet()->getNumber(0, 0, false), 12);
    EXPECT_EQ(Selection().getActiveCol(), 1);
}

TEST_F(FrameCellEdit, TheAdvanceTypeServesOneEnter)
{
    controller->setAdvanceCellType(xlsSSController::kAdvanceRight);
    Type("1");
    Key(13);
    EXPECT_EQ(Selection().getActiveCol(), 1);
    EXPECT_EQ(Selection().getActiveRow(), 0);
    Type("2");
    Key(13);  // the default rule again: down
    EXPECT_EQ(Selection().getActiveCol(), 1);
    EXPECT_EQ(Selection().getActiveRow(), 1);
}

TEST_F(FrameCellEdit, WithAltHeldKeysAreLeftAlone)
{
    const unsigned kAlt = 0x20;
    Key(40, kAlt);
    EXPECT_EQ(Selection().getActiveRow(), 0);
}

TEST_F(FrameCellEdit, HomeGoesToColumnAAndControlHomeToA1)
{
    Select(5, 4);
    Key(36);
    EXPECT_EQ(Selection().getActiveRow(), 5);
    EXPECT_EQ(Selection().getActiveCol(), 0);
    Select(5, 4);
    Key(36, kControl);
    EXPECT_EQ(Selection().getActiveRow(), 0);
    EXPECT_EQ(Selection().getActiveCol(), 0);
}

TEST_F(FrameCellEdit, GoingDownFromAMergedBlockLandsBelowIt)
{
    Sheet()->addMergeCell(new xlsMergedCells(xlsTRange(0, 0, 2, 0)));
    Key(40);
    EXPECT_EQ(Selection().getActiveRow(), 3);
}

TEST_F(FrameCellEdit, AnArrowPassesHiddenRows)
{
    Sheet()->setRowHidden(1, 2, true);
    Key(40);
    EXPECT_EQ(Selection().getActiveRow(), 3);
    Key(38);
    EXPECT_EQ(Selection().getActiveRow(), 0);
}

TEST_F(FrameCellEdit, ALockedCellOfAProtectedSheetTakesNoEdit)
{
    Sheet()->setEnableProtection(true, false);
    Type("5");
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(Entry(0, 0), "");
}

TEST_F(FrameCellEdit, AnEmptiedCellLosesItsContents)
{
    Sheet()->setNumber(0, 0, 3);
    Type("x");
    gField.text.clear();  // the user deletes what the field holds
    Key(13);
    EXPECT_EQ(Entry(0, 0), "");
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

TEST_F(FrameCellEdit, OnlyAnEntryThatLandsRecordsAnUndoEdit)
{
    frame->setUndoLimit(10);
    Select(0, 1);
    Type("=SUM((A1");
    Key(13);  // refused: the edit stays open
    EXPECT_EQ(frame->isModified(), 0);
    Key(27);
    Type("5");
    Key(13);
    EXPECT_EQ(frame->isModified(), 1);
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

// Taps on cells of the painted window.
class FramePointing : public FrameCellEdit {
protected:
    void Tap(int row, int col)
    {
        const int32_t x = cells->getColList().getHeaderEnd() + 1 + 64 * col + 32;
        const int32_t y = cells->getRowList().getHeaderEnd() + 1 + 20 * row + 10;
        frame->getStatus(&painter, tagBPoint{x, y}, xlsFrame::kPointerDown, 1, false);
        frame->getStatus(&painter, tagBPoint{x, y}, xlsFrame::kPointerUp, 1, false);
    }
};

TEST_F(FramePointing, TappedCellsGoIntoTheFormulaBeingTyped)
{
    Select(0, 0);
    Type("=");
    Tap(1, 1);
    EXPECT_EQ(gField.text, "=B2");
    Tap(2, 2);  // right after: replaces it
    EXPECT_EQ(gField.text, "=C3");
    Type("+");
    Tap(3, 3);  // after an operator: appended
    EXPECT_EQ(gField.text, "=C3+D4");
    Key(13);
    EXPECT_EQ(Entry(0, 0), "=C3+D4");  // in the cell the edit started in
}

TEST_F(FramePointing, ATapAfterADigitCommitsInstead)
{
    Select(0, 0);
    Type("=1");
    Tap(2, 2);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(Entry(0, 0), "=1");
    EXPECT_EQ(Selection().getActiveRow(), 2);
}

TEST_F(FramePointing, AMergedBlockTouchedWidensThePointedRange)
{
    Sheet()->addMergeCell(new xlsMergedCells(xlsTRange(1, 1, 3, 1)));
    Select(0, 0);
    Type("=SUM(");
    const int32_t x1 = cells->getColList().getHeaderEnd() + 1 + 32;
    const int32_t y1 = cells->getRowList().getHeaderEnd() + 1 + 20 * 2 + 10;
    const int32_t x2 = x1 + 64;
    frame->getStatus(&painter, tagBPoint{x1, y1}, xlsFrame::kPointerDown, 1, false);
    frame->getStatus(&painter, tagBPoint{x2, y1}, xlsFrame::kPointerMove, 1, false);
    frame->getStatus(&painter, tagBPoint{x2, y1}, xlsFrame::kPointerUp, 1, false);
    EXPECT_EQ(gField.text, "=SUM(A2:B4");  // A3:B3 grown to the whole of B2:B4
}

TEST_F(FramePointing, TheFormatRecordWhileAFormulaIsTypedIsThePointedRanges)
{
    Sheet()->setText(0, 0, BString("t"));
    Sheet()->setNumber(1, 2, 2);  // C2:C3, bold numbers
    Sheet()->setNumber(2, 2, 3);
    Selection().setSelection(1, 2, 2, 2, 1, 2);
    ASSERT_EQ(frame->format("boldCHKAction", 1), 1);
    Select(0, 1);
    Type("=SUM(");
    const int32_t x = cells->getColList().getHeaderEnd() + 1 + 64 * 2 + 32;
    const int32_t y1 = cells->getRowList().getHeaderEnd() + 1 + 20 + 10;
    frame->getStatus(&painter, tagBPoint{x, y1}, xlsFrame::kPointerDown, 1, false);
    frame->getStatus(&painter, tagBPoint{x, y1 + 20}, xlsFrame::kPointerMove, 1, false);
    frame->getStatus(&painter, tagBPoint{x, y1 + 20}, xlsFrame::kPointerUp, 1, false);
    ASSERT_EQ(gField.text, "=SUM(C2:C3");
    _tagFENNIKSHEETFORMATINFO info{};
    ASSERT_EQ(frame->GetFormatInfo(&painter, &info), 1);
    EXPECT_EQ(info.contentKind, 1) << "two numbers, not the edited cell";
    EXPECT_EQ(info.bold, 1);
    Key(13);
    Select(0, 0);
    ASSERT_EQ(frame->GetFormatInfo(&painter, &info), 1);
    EXPECT_EQ(info.contentKind, 2) << "no formula typed: the selection's text";
    EXPECT_EQ(info.bold, 0);
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

TEST_F(FrameCellEdit, ARunningEditRefusesEveryOtherAction)
{
    Type("5");
    ASSERT_TRUE(frame->isEditing());
    xlsAction* action = controller->getAction();
    EXPECT_EQ(action->setNumber(3, 3, 1), xlsAction::kEditing);
    EXPECT_EQ(action->clearRange(0, 0, 9, 9, false, 0, 3, true), xlsAction::kEditing);
    EXPECT_EQ(action->setColWidth(0, 0, 2000, false), xlsAction::kEditing);
    EXPECT_EQ(Sheet()->getColWidth(0), 960);
    Key(13);  // the edit's own entry is not refused
    EXPECT_EQ(Sheet()->getNumber(0, 0, false), 5);
    EXPECT_EQ(action->setNumber(3, 3, 1), 1);
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

// A listener that may veto, and writes down what it heard.
struct Listener : xlsControllerListener {
    void cancelEdit() override { heard.emplace_back("cancel"); }
    int endEdit(xlsCharBuffer* text) override
    {
        heard.push_back("end " + std::string(text->toString().latin1()));
        return vetoEnd ? 1 : 0;
    }
    void objectClicked(xlsGRObject*) override {}
    void objectDoubleClicked(xlsGRObject*) override {}
    int startEdit(xlsCharBuffer*) override
    {
        heard.emplace_back("start");
        return vetoStart ? 1 : 0;
    }
    std::vector<std::string> heard;
    bool vetoStart = false;
    bool vetoEnd = false;
};

TEST_F(FrameCellEdit, ListenersHearTheEditAndMayVetoIt)
{
    Listener listener;
    controller->addControllerListener(&listener);
    listener.vetoStart = true;
    Type("1");
    EXPECT_FALSE(frame->isEditing());
    listener.vetoStart = false;
    listener.vetoEnd = true;
    Type("2");
    Key(13);
    EXPECT_TRUE(frame->isEditing());  // vetoed: still open
    EXPECT_EQ(Entry(0, 0), "");
    listener.vetoEnd = false;
    Key(13);
    EXPECT_EQ(Entry(0, 0), "2");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"start", "start", "end 2", "end 2"}));
    Key(38);  // back up to A1
    Type("2");
    Key(13);  // unchanged: nothing entered, the listeners hear a cancel
    EXPECT_EQ(listener.heard.back(), "cancel");
    controller->addControllerListener(&listener);
    controller->removeControllerListener(&listener);  // both entries go
    listener.heard.clear();
    Type("3");
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(FrameCellEdit, ControlEnterFillsTheSelectionWithTheValue)
{
    Sheet()->setNumber(0, 0, 4);
    Selection().setSelection(0, 0, 2, 1, 0, 0);
    Type("=2*4");
    Key(13, kControl);
    for (int row = 0; row <= 2; ++row) {
        for (int col = 0; col <= 1; ++col) {
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
            EXPECT_EQ(Sheet()->getNumber(row, col, true), 8);
            EXPECT_EQ(Entry(row, col), "8");  // the value, even where the formula was
        }
    }
    Selection().setSelection(xlsTRange(0, 0, 3, xlsTRange::kLastCol));
    Type("9");
    Key(13, kControl);
    EXPECT_EQ(Entry(0, 0), "9");
    EXPECT_EQ(Entry(3, 5), "");  // whole rows are left alone
}

TEST_F(FrameCellEdit, DeleteClearsTheSelectedCells)
{
    Sheet()->setNumber(0, 0, 1);
    Sheet()->setNumber(1, 1, 2);
    Sheet()->setNumber(3, 3, 3);
    Selection().setSelection(0, 0, 1, 1, 0, 0);
    Key(46);
    EXPECT_EQ(Entry(0, 0), "");
    EXPECT_EQ(Entry(1, 1), "");
    EXPECT_EQ(Entry(3, 3), "3");
    Type("7");
    Key(46);  // while editing Delete belongs to the text
    EXPECT_TRUE(frame->isEditing());
}

TEST_F(FrameCellEdit, TabMovesAlongTheRowAndEndAnswersNothing)
{
    Type("1");
    Key(9);
    EXPECT_EQ(Entry(0, 0), "1");
    EXPECT_EQ(Selection().getActiveCol(), 1);
    Key(9, kShift);
    EXPECT_EQ(Selection().getActiveCol(), 0);
    Sheet()->setNumber(0, 1, 1);
    Key(36);                                            // Home: the modifiers let go
    EXPECT_EQ(controller->keyPressed(nullptr, 35), 0);  // End moves, yet answers 0
    EXPECT_EQ(Selection().getActiveCol(), 1);
}

TEST_F(FrameCellEdit, SheetsPointedMustBeOneRun)
{
    xlsBook* book = frame->book();
    while (book->getSheetCount() < 3) {
        ASSERT_EQ(book->insertSheets(book->getSheetCount(), 1), 1);
    }
    xlsBookViewInfo* sheets = controller->getBookViewInfo();
    sheets->setSheetsSelectedSize(3);
    sheets->setSheetSelected(0, true);
    sheets->setSheetSelected(1, false);
    sheets->setSheetSelected(2, true);
    int pair[2] = {-1, -1};
    EXPECT_FALSE(controller->getSingleSheetSelection(pair));
    EXPECT_EQ(pair[0], -1);
    sheets->setSheetSelected(1, true);
    EXPECT_TRUE(controller->getSingleSheetSelection(pair));
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 2);
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

TEST_F(FrameCellEdit, ATextLongerThanTheFieldHoldsIsEnteredWhole)
{
    // 2,000 characters of three UTF-8 bytes each: the field holds only the first 1,024.
    for (int i = 0; i < 2000; ++i) {
        frame->keyTyped(&painter, 0x4E00, 0);
    }
    EXPECT_LT(gField.text.size(), static_cast<size_t>(kFormulaFieldBytes));
    Key(13);
    xlsCharBuffer entry;
    Sheet()->getCellText(0, 0, false, &entry);
    EXPECT_EQ(entry.getLength(), 2000);
}

TEST_F(FrameCellEdit, WhatTheUserChangedInTheFieldIsTaken)
{
    Type("abc");
    gField.text = "abd";  // typed into the interface's field
    Key(13);
    EXPECT_EQ(Entry(0, 0), "abd");
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

TEST_F(FrameCellEdit, PageDownKeepsTheCellsPlaceOnTheNextPage)
{
    Select(2, 1);
    const int32_t firstBefore = cells->getRowList().getFirstRC();
    Key(34);
    const int32_t firstAfter = cells->getRowList().getFirstRC();
    ASSERT_GT(firstAfter, firstBefore);
    EXPECT_EQ(Selection().getActiveRow(), firstAfter + 2);
    EXPECT_EQ(Selection().getActiveCol(), 1);
    Key(33);
    EXPECT_EQ(cells->getRowList().getFirstRC(), firstBefore);
    EXPECT_EQ(Selection().getActiveRow(), 2);
}

TEST_F(FrameCellEdit, EscapeAlsoDisarmsTheFormatPainter)
{
    controller->startFormatPaint();
    ASSERT_TRUE(controller->isFormatPainting());
    Key(27);
    EXPECT_FALSE(controller->isFormatPainting());
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

TEST_F(FrameCellEdit, TheInterfacesDoneSaysWhereTheCellMoves)
{
    unsigned short key = xlsSSController::kAdvanceRight;
    Type("4");
    EXPECT_EQ(frame->OnTextInput(&painter, key), 1);
    EXPECT_EQ(Sheet()->getNumber(0, 0, false), 4);
    EXPECT_EQ(Selection().getActiveCol(), 1);
    EXPECT_EQ(Selection().getActiveRow(), 0);
    Type("=SUM((B1");
    EXPECT_EQ(frame->OnTextInput(&painter, key), xlsFrame::kEntryOpen);
    EXPECT_TRUE(frame->isEditing());
    key = xlsFrame::kTextInputCancel;
    EXPECT_EQ(frame->OnTextInput(&painter, key), 1);
    EXPECT_FALSE(frame->isEditing());
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

// In panning mode a drag the painter also reports as a flick pans the view once: the flick
// moves it, and the pointer's moves of the same finger do not move it again.
TEST_F(FramePointing, ADragThatIsAlsoAFlickPansOnce)
{
    frame->OnSetEditViewMode(xlsFrame::kPanningMode, 0, 0, 0);
    ASSERT_EQ(frame->getOffset(1), 0);
    const auto drag = [this](bool flick, bool pointer) {
        frame->getStatus(&painter, tagBPoint{200, 150}, xlsFrame::kPointerDown, 1, false);
        if (flick) {
            ASSERT_EQ(frame->startFlick(&painter), 1);
        }
        for (int step = 1; step <= 5; ++step) {
            if (pointer) {
                frame->getStatus(&painter, tagBPoint{200, 150 - 10 * step}, xlsFrame::kPointerMove, 1, false);
            }
            if (flick) {
                frame->changeFlick(&painter, 0, 10);
            }
        }
        if (flick) {
            frame->killFlick(&painter);
        } else {
            frame->getStatus(&painter, tagBPoint{200, 100}, xlsFrame::kPointerUp, 1, false);
        }
    };
    drag(false, true);
    EXPECT_EQ(frame->getOffset(1), 50) << "the pointer alone pans";
    drag(true, false);
    EXPECT_EQ(frame->getOffset(1), 100) << "the flick alone pans";
    drag(true, true);
    EXPECT_EQ(frame->getOffset(1), 150) << "both for one drag pan once";
    EXPECT_EQ(Selection().getActiveRow(), 0) << "and no drag selected a cell";
}

}  // namespace frame_cell_edit

namespace frame_cell_edit {

// Nothing has painted the frame yet, as when the viewer paints a workbook from its page's
// record: the frame's own view is still to be made.
using UnpaintedFrame = OpenedFrame;

// The interface's formula field focused, filled and done: the active cell takes what it holds.
TEST_F(UnpaintedFrame, TheFocusedFormulaFieldsTextIsEnteredOnDone)
{
    EXPECT_EQ(frame->OnFocusInputField(), 1);
    EXPECT_TRUE(frame->isEditing());
    gField.text = "41.5";  // typed into the interface's field
    unsigned short key = xlsSSController::kAdvanceDown;
    EXPECT_EQ(frame->OnTextInput(&painter, key), 1);
    EXPECT_FALSE(frame->isEditing());
    EXPECT_EQ(frame->sheet()->getNumber(0, 0, false), 41.5);
}

}  // namespace frame_cell_edit
