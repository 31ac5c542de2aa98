// A book of three sheets with the formula engine running, shown by a view whose controller
// holds the action, and an undo history the tests record into as the controller does: one
// snapshot record made before each change, wrapped and added after it.
#pragma once

#include <memory>
#include <string>

#include "base_fixture.h"
#include "book_fixture.h"
#include "book_text.h"
#include "inputless_ss_controller.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_undo.h"
#include "sheet_text.h"

namespace view_testing {

// The controller without input: whether a cell edit runs is the test's to say.
class ActionController : public InputlessSSController {
public:
    explicit ActionController(xlsSSView* view) : InputlessSSController(view), action(view, this) {}
    bool isEditing() const override { return editing; }

    xlsAction action;
    bool editing = false;

protected:
    void copyRange(const xlsTRange& target, const xlsTRange& source, int mode) override
    {
        action.copyRange(target, source, mode, false, mode);
    }
};

class ActionBook : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        OpenBook();
    }
    void TearDown() override
    {
        CloseBook();
        EngineBase::TearDown();
    }
    // A new book with its engine, view, controller and history; and all of them gone.
    void OpenBook()
    {
        book = book_testing::NewBook(3);
        engine = xlsCalCalcEngine::startFor(book.get());
        view = std::make_unique<xlsSSView>(book.get());
        controller = std::make_unique<ActionController>(view.get());
        undo = std::make_unique<xlsWndUndoManager>();
    }
    void CloseBook()
    {
        undo.reset();
        controller.reset();
        view.reset();
        book.reset();
        engine = nullptr;
    }

    xlsAction& Action() { return controller->action; }
    xlsSheet* Sheet(int i) const { return book->getSheet(i); }
    xlsSelection& Selection() { return *view->getSheetViewInfo()->getSelection(); }
    void SelectSheets(std::initializer_list<int> sheets)
    {
        for (int i = 0; i < book->getSheetCount(); ++i) {
            view->setTabSelected(i, false);
        }
        for (int i : sheets) {
            view->setTabSelected(i, true);
        }
    }
    // A formula ("=" first), a number or a text typed into the cell ("B3") of a sheet.
    void Type(int sheet, const std::string& cell, const std::string& entry)
    {
        int row = 0, col = 0;
        CellOf(cell, &row, &col);
        Sheet(sheet)->setEntry(row, col, BString(entry.c_str()));
    }
    std::string Entry(int sheet, const std::string& cell)
    {
        int row = 0, col = 0;
        CellOf(cell, &row, &col);
        return Utf8(Sheet(sheet)->getEntry(row, col));
    }
    static void CellOf(const std::string& name, int* row, int* col)
    {
        size_t i = 0;
        *col = 0;
        for (; i < name.size() && name[i] >= 'A' && name[i] <= 'Z'; ++i) {
            *col = *col * 26 + (name[i] - 'A' + 1);
        }
        *col -= 1;
        *row = std::stoi(name.substr(i)) - 1;
    }
    // One change as the controller records it: a record with the flags made first (with the
    // selection for selection-range records), the change, then the record in the history.
    template <class Change>
    int Record(int flags, Change change)
    {
        const bool withSelection = (flags & xlsSSUndoableEdit::kSelectionRanges) != 0;
        auto* edit = new xlsSSUndoableEdit(controller.get(), nullptr, withSelection ? &Selection() : nullptr, flags);
        const int result = change(edit);
        undo->addEdit(new xlsWndUndoableEdit(edit));
        return result;
    }
    // Every sheet's cells (values, texts, formats) and each cell's entry, formulas as typed,
    // after the recalculation the editor runs after each change.
    std::string Dump()
    {
        book->recalc();
        return book_text::DumpBookWithEntries(book.get());
    }

    std::unique_ptr<xlsBook> book;
    xlsCalCalcEngine* engine = nullptr;
    std::unique_ptr<xlsSSView> view;
    std::unique_ptr<ActionController> controller;
    std::unique_ptr<xlsWndUndoManager> undo;
};

}  // namespace view_testing
