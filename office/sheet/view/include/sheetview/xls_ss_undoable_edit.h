// The sheet editor's one kind of undo record: before an action changes the book it copies
// exactly what the action may touch (ranges of cells, whole sheets, row and column runs,
// print and sheet settings, drawing objects, calculation settings, the whole book) with the
// view state; undo and redo are the same swap of the saved copies with the live book. A
// record keeps its view and book by pointer: the history holding it is discarded before
// either goes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_trange.h"
#include "sheetview/xls_undo.h"

class xlsBook;
class xlsCopyInfo;
class xlsBookViewInfo;
class xlsGRObject;
class xlsSelection;
class xlsSheet;
class xlsSheetViewInfo;
class xlsSSController;
class xlsSSView;

// The book-wide cut-sheet marker: the sheet a cut of cells came from, exchanged by undo.
extern xlsSheet* g_pXlsBookCutSheet;  // NOLINT: one marker for the editor, as the clipboard is one

class xlsSSUndoableEdit : public xlsObj,
                          public xlsUndoableEdit,
                          public xlsCalcFixupListener,
                          public xlsFormulaContainer {
public:
    // Scope flags: what the record saves. The low 18 bits carry the action's number.
    static constexpr int kCalcSettings = 0x40000;
    static constexpr int kSheetSettings = 0x80000;
    static constexpr int kPrintSettings = 0x100000;
    static constexpr int kObjects = 0x200000;
    static constexpr int kWholeSheets = 0x400000;
    static constexpr int kColInfos = 0x800000;
    static constexpr int kRowInfos = 0x1000000;
    static constexpr int kCurrentSheet = 0x2000000;
    static constexpr int kSelectedSheets = 0x4000000;
    static constexpr int kActiveCell = 0x8000000;
    static constexpr int kSelectionRanges = 0x10000000;
    static constexpr int kWholeBook = 0x20000000;
    static constexpr int kActionMask = 0x3FFFF;

    xlsSSUndoableEdit(xlsSSController* controller, int flags);
    xlsSSUndoableEdit(xlsSSController* controller, int flags, xlsGRObject* toggled);
    xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, int flags);
    xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, const xlsSelection* selection, int flags);
    xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, const xlsSelection* selection, int flags,
                      const BString& name);
    xlsSSUndoableEdit(const xlsSSUndoableEdit&) = delete;
    xlsSSUndoableEdit& operator=(const xlsSSUndoableEdit&) = delete;
    ~xlsSSUndoableEdit() override;

    const char* className() const override { return "xlsSSUndoableEdit"; }
    void setDef(xlsSSController* controller, const xlsTRange* range, const xlsSelection* selection, int flags,
                const BString& name);
    void init();
    void addRange(int row1, int col1, int row2, int col2);
    void addRanges(const xlsSelection* selection);
    // The saved ranges' cells (only those that exist), and whatever the flags add.
    using xlsObj::copy;
    void copy(xlsSheet* from, xlsSheet* to);
    // The saved copy and the live sheet exchange what the record holds.
    void swap(xlsSheet* saved, xlsSheet* live);
    void swap(bool redo);

    // xlsUndoableEdit
    void die() override;
    void undo() override { swap(false); }
    void redo() override { swap(true); }
    BString getPresentationName() const override { return m_name; }

    // xlsCalcFixupListener
    void changingFormula(xlsObj* holder, const xlsCalcFormula* formula) override;
    xlsObj* saveObject(xlsObj* object) override;
    // xlsFormulaContainer
    void setFormulasAsUsed() override;

    int getFlags() const { return m_flags; }
    bool isWhole() const { return m_whole; }
    xlsBook* getBook() const { return m_book; }
    const std::vector<xlsTRange>& getRanges() const { return m_ranges; }
    int getSavedSheetCount() const { return static_cast<int>(m_savedSheets.size()); }
    xlsSheet* getSavedSheet(int i) const { return m_savedSheets[static_cast<size_t>(i)].get(); }
    // The sheet deleted from the book: its copy dropped (true when none is left), later
    // sheets' copies renumbered.
    bool dropSheet(int index);
    // The cells the saved copies hold, for tests of what a record costs.
    int64_t getSavedCellCount() const;

private:
    struct xlsFormulaHolder {
        xlsObj* container;  // a defined name or validation rule; null for a cell, found by its place
        int sheet;
        int row;
        int col;
        const xlsCalcFormula* formula;
    };
    struct xlsObjectHolder {
        std::unique_ptr<xlsObj> snapshot;
        xlsObj* live;
    };
    xlsSheet* LiveSheet(int number) const;
    // The sheet's drawing objects made those of another, the objects kept where they can be.
    static void CopyObjects(xlsSheet* from, xlsSheet* to, xlsCopyInfo* info);
    // A sheet's copy leaves its objects, which a whole sheet's record keeps too: rows inserted
    // above an object move it, and their undo puts it back.
    static void CopyAllButCells(xlsSheet* from, xlsSheet* to, xlsCopyInfo* info);
    static bool IsPlain(const xlsGRObject* object);
    static xlsGRObject* CopyOrStandIn(const xlsGRObject* object, xlsSheet* to, xlsCopyInfo* info);
    // The rows and slots the exchange of the saved ranges' cells needs, on both sheets;
    // false, no cell moved, when the heap refused them.
    bool MakeRoom(xlsSheet* saved, xlsSheet* live) const;
    // Whether the copy holds room for every place either sheet holds and, for a whole sheet,
    // the live sheet's row slots (taking them now).
    bool RoomForTheSwap(xlsSheet* saved, xlsSheet* live) const;
    // The ranges whose cells the record holds: the whole sheet for whole-sheet records.
    std::vector<xlsTRange> CellRanges() const;
    // A new empty sheet of the book, outside its list, with the number given.
    std::unique_ptr<xlsSheet> NewSheet(int number) const;
    void SwapBook();
    void SwapCalcSettings();
    void SwapFormulas();
    void SwapObjects();
    void SwapViewState(bool redo);
    void Release();

    xlsSheet* m_cutSheet = nullptr;
    xlsSSController* m_controller = nullptr;
    xlsSSView* m_view = nullptr;
    xlsBook* m_book = nullptr;
    std::unique_ptr<xlsBookViewInfo> m_beforeBookView;
    std::unique_ptr<xlsBookViewInfo> m_afterBookView;
    std::unique_ptr<xlsSheetViewInfo> m_beforeSheetView;
    std::unique_ptr<xlsSheetViewInfo> m_afterSheetView;
    std::unique_ptr<xlsSelection> m_savedSelection;
    std::vector<xlsTRange> m_ranges;
    std::vector<std::unique_ptr<xlsSheet>> m_savedSheets;
    std::unique_ptr<xlsBook> m_savedBook;
    int m_flags = 0;
    BString m_name;
    // The book's calculation settings.
    struct CalcSettings {
        bool autoRecalc = true;
        bool iteration = false;
        bool precisionAsDisplayed = false;
        int iterationMax = 0;
        double maxChange = 0;
    };
    static CalcSettings CalcSettingsOf(const xlsBook* book);
    CalcSettings m_calcSettings;
    xlsGRObject* m_toggled = nullptr;
    std::vector<xlsFormulaHolder> m_formulaHolders;  // newest first
    std::vector<xlsObjectHolder> m_objectHolders;    // newest first
    bool m_registered = false;
    // Whether the copies were made whole: a record the heap cut short undoes nothing.
    bool m_whole = false;
};
