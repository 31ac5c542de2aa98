// A frame over a new book with its own sheet controller, painted once into a window of 400
// by 300 over cells of 64 by 20 pixels, and an interface whose formula field and name box
// the tests read: where the user's keys and taps go in.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "device_target.h"
#include "frame_fixture.h"
#include "painter/painter.h"
#include "sheetframe/sheet_ui_callbacks.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace frame_cell_edit {

// The book's first three sheets named A, B and C and loaded, sheets added to make three.
inline void NameThreeSheets(xlsBook* book)
{
    while (book->getSheetCount() < 3) {
        ASSERT_EQ(book->insertSheets(book->getSheetCount(), 1), 1);
    }
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        book->getSheet(i)->setName(BString(names[i]));
        book->getSheet(i)->setLoadMark(true);
    }
}

// The interface's formula field and name box: what the engine last showed in them.
struct Field {
    std::string text;
    std::string nameBox;
    int start = 0;
    int end = 0;
};
inline Field gField;  // NOLINT: the callbacks are plain functions

inline const SheetUICallbacks kCallbacks = [] {
    SheetUICallbacks calls;
    calls.setNameBoxText = [](const char* utf8) { gField.nameBox = utf8 != nullptr ? utf8 : ""; };
    calls.getFormulaFieldText = [](char* buffer) {
        std::strncpy(buffer, gField.text.c_str(), kFormulaFieldBytes - 1);
        return static_cast<int>(gField.text.size());
    };
    calls.setFormulaFieldText = [](const char* utf8) { gField.text = utf8; };
    calls.getFormulaFieldSelection = [](int* start, int* end) {
        *start = gField.start;
        *end = gField.end;
    };
    calls.setFormulaFieldSelection = [](int start, int end) {
        gField.start = start;
        gField.end = end;
    };
    return calls;
}();

// Modifier flags of key messages: shift, control.
inline constexpr unsigned kShift = 0x8;
inline constexpr unsigned kControl = 0x10;

// A frame over a new book (or the workbook a test opens) in edit mode, the interface's
// fields the tests read, and a device the painter paints into: nothing has made the frame's
// view yet.
class OpenedFrame : public frame_testing::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        gField = Field{};
        SetSheetUICallbacks(&kCallbacks);
        view_testing::StartFonts();
        target = std::make_unique<view_testing::DeviceTarget>(400, 300);
        painter.dc = target->dc();
        frame = std::make_unique<xlsFrame>();
        frame->FrameInit();
        int status = 1;
        const std::string opened = BookToOpen();
        if (opened.empty()) {
            ASSERT_EQ(frame->read(nullptr, nullptr, &status, true), 1);
        } else {
            ASSERT_EQ(frame->read(nullptr, opened.c_str(), &status, false), 1);
            ASSERT_NE(frame->readPage(0, &status), 0);
        }
        frame->OnSetEditViewMode(xlsFrame::kEditMode, 0, 0, 0);
    }
    // The workbook opened as the user opens a file, or none for a new book.
    virtual std::string BookToOpen() const { return {}; }
    void TearDown() override
    {
        frame.reset();
        target.reset();
        view_testing::EndFonts();
        SetSheetUICallbacks(nullptr);
        FrameTest::TearDown();
    }

    std::unique_ptr<xlsFrame> frame;
    Painter painter{};
    std::unique_ptr<view_testing::DeviceTarget> target;
};

class FrameCellEdit : public OpenedFrame {
protected:
    void SetUp() override
    {
        OpenedFrame::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NE(frame->getPanel(), nullptr);
        controller = frame->getSheetController();
        ASSERT_NE(controller, nullptr);
        // A window of 400 by 300 over cells of 64 by 20 pixels, painted once as the painter
        // would, so that the view is laid out and taps land on cells.
        xlsSheet* on = Sheet();
        on->getBook()->setColWidthInTwips(true);
        on->setColWidth(0, xlsTRange::kLastCol, 960, false);
        on->setRowHeight(0, xlsTRange::kLastRow, 300, false, false);
        frame->getPanel()->getView()->setBounds({0, 0, 400, 300});
        xlsPaintTarget device;
        device.dc = target->dc();
        xlsWndAdapter* window = frame->getPanel()->getAdapter();
        window->setClientSize(400, 300);
        window->setRepaint(true);
        window->paint(device);
        cells = frame->getPanel()->getView()->getPainter();
        ASSERT_NE(cells, nullptr);
    }
    // The window painted again in full, its objects' views made anew.
    // An object whose insertion was undone stays in the sheet's list marked deleted (views
    // and the selection may still point at it) until the book goes: freed here, once the
    // history that could bring it back is gone, so that each run starts from the same heap.
    int DeletedObjects()
    {
        int deleted = 0;
        for (int id = 1; id < 256; ++id) {
            const xlsGRObject* object = Sheet()->getObjList()->findShapeID(id);
            deleted += object != nullptr && object->isDeleted() ? 1 : 0;
        }
        return deleted;
    }
    void DropDeletedObjects()
    {
        xlsGRObjList* objects = Sheet()->getObjList();
        for (int id = 1; id < 256; ++id) {
            xlsGRObject* object = objects->findShapeID(id);
            if (object != nullptr && object->isDeleted()) {
                objects->remove(object);
            }
        }
    }
    void Repaint()
    {
        xlsPaintTarget device;
        device.dc = target->dc();
        xlsWndAdapter* window = frame->getPanel()->getAdapter();
        cells->invalidateObjects();
        window->setRepaint(true);
        window->paint(device);
    }
    void Type(const std::string& text)
    {
        for (char c : text) {
            frame->keyTyped(&painter, static_cast<unsigned char>(c), 0);
        }
    }
    void Key(unsigned code, unsigned flags = 0) { frame->keyPressed(&painter, code, flags); }
    xlsSheet* Sheet(int index = 0) { return frame->book()->getSheet(index); }
    xlsSelection& Selection() { return *controller->getSelection(); }
    std::string Entry(int row, int col, int sheet = 0, bool braces = false)
    {
        xlsCharBuffer text;
        Sheet(sheet)->getCellText(row, col, braces, &text);
        return text.toString().latin1();
    }
    void Select(int row, int col) { Selection().setSelection(row, col); }
    // The entry typed into the cell and committed with Enter (and the modifiers given).
    void Enter(int row, int col, const std::string& text, unsigned flags = 0)
    {
        Select(row, col);
        Type(text);
        Key(13, flags);
    }
    // Whole rows first to last inserted or deleted on the selected sheets, recorded for undo
    // as the frame's row commands record it before the action runs: the action's answer.
    static constexpr int kUndoInsertRows = 0x4400017;
    static constexpr int kUndoDeleteRows = 0x4400018;
    int Rows(bool insert, int first, int last)
    {
        xlsSSUndoableEdit* edit = frame->fireUndoableEdit(insert ? kUndoInsertRows : kUndoDeleteRows);
        xlsAction* action = controller->getAction();
        return insert ? action->insertRange(first, 0, last, 0, xlsAction::kWholeRows, edit)
                      : action->deleteRange(first, 0, last, 0, xlsAction::kWholeRows, edit);
    }
    // The sheet at index made current, as a tap on its tab would.
    void OnSheet(int index)
    {
        frame->OnSelectSheetCommand(static_cast<unsigned>(index));
        ASSERT_NE(frame->getPanel(), nullptr);
        controller = frame->getSheetController();
    }
    // The first sheets selected together.
    void SelectSheets(int count)
    {
        xlsBookViewInfo* sheets = controller->getBookViewInfo();
        sheets->setSheetsSelectedSize(frame->book()->getSheetCount());
        for (int i = 0; i < count; ++i) {
            sheets->setSheetSelected(i, true);
        }
    }

    xlsSSController* controller = nullptr;
    xlsSheetPainter* cells = nullptr;
};

}  // namespace frame_cell_edit
