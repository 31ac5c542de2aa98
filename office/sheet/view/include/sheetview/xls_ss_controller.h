// The controller of the interactive sheet view: it picks the pointer handler of each press,
// interprets the navigation and command keys, runs cell edits (start, reference pointing,
// commit, cancel), moves the active cell, and keeps the format painter and the copying of
// drawing objects between sheets, which the frame's clipboard uses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_trange.h"
#include "sheetview/xls_controller.h"

class xlsAction;
class xlsBook;
class xlsBookViewInfo;
class xlsCellEditInfo;
class xlsCharBuffer;
class xlsControllerListener;
class xlsCopyInfo;
class xlsGRObject;
class xlsSelection;
class xlsSheet;
class xlsSheetPainter;
class xlsSheetViewInfo;
class xlsSSUndoableEdit;
class xlsSSView;
class xlsTextArea;
class xlsSelectMouser;
class xlsSelectIconMouser;
class xlsClickerMouser;
class xlsColWidthMouser;
class xlsFillMouser;
class xlsMoveMouser;
class xlsRowHeightMouser;
class xlsPanningMouser;
class xlsObjClickerMouser;
class xlsObjMouser;

// The empty item list the auto-fill's lookups take as a placeholder.
class xlsSSItems : public xlsObj {
public:
    const char* className() const override { return "xlsSSItems"; }
};

// A place in the sheet's pixels at 100 % and 96 dots an inch, from the sheet's corner.
struct xlsSheetPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class xlsSSController : public xlsController {
public:
    // Class numbers: every controller, a controller with sheet tabs, the sheet's own.
    static constexpr int kController = 105;
    static constexpr int kTabController = 121;
    static constexpr int kSSController = 119;
    // Reported codes: the format painter needs exactly one selected range; the sheet takes
    // no more drawing objects; the selected sheets are not one run.
    static constexpr int kNeedsOneRange = 14;
    static constexpr int kObjectListFull = 36;
    static constexpr int kSheetsNotOneRun = 35;
    // The copy of formats only.
    static constexpr int kCopyFormats = 4;
    // A paint from a click onto more than this many positions...
    static constexpr int64_t kClickPositions = 99;
    // ...stops when more than this many of them hold no cell.
    static constexpr int64_t kClickEmptyPositions = 100;
    // Where Enter moves the active cell (`setAdvanceCellType`), used once.
    static constexpr int16_t kAdvanceDefault = 0;
    static constexpr int16_t kAdvanceNone = 1;
    static constexpr int16_t kAdvanceDown = 2;
    static constexpr int16_t kAdvanceRight = 3;
    static constexpr int16_t kAdvanceUp = 4;
    static constexpr int16_t kAdvanceLeft = 5;

    explicit xlsSSController(xlsSSView* view);
    ~xlsSSController() override;
    xlsSSController(const xlsSSController&) = delete;
    xlsSSController& operator=(const xlsSSController&) = delete;
    // The edit field is drawn again at the next check; no handler is current until the next
    // pick.
    void init();
    int instanceof () const override { return kSSController; }

    // Undo codes: a value entered, an array formula entered, a selection filled with one
    // value, cells and objects cleared, column widths and row heights set.
    static constexpr int kUndoEntry = 0x0C000000;
    static constexpr int kUndoArrayEntry = 0x14000001;
    static constexpr int kUndoFill = 0x1200001C;
    static constexpr int kUndoClearCells = 0x14000006;
    static constexpr int kUndoClearObjects = 0x0220001A;
    static constexpr int kUndoColWidth = 0x04800003;
    static constexpr int kUndoRowHeight = 0x05000002;

    // ---- what it works on ----
    xlsSSView* getView() const override { return m_view; }
    // Made on first use.
    xlsAction* getAction();
    // The one rule of every edit recorded for undo, the controller's own and the frame's
    // commands alike: the snapshot of the range (null: the selection's ranges; with a
    // selection given, its ranges and objects too) is made and kept by the history before the
    // book changes. kNone: no listener keeps edits; kRefused: the heap cut the snapshot short
    // or the history could not keep it, nothing is kept and the edit must change nothing;
    // kKept: newestRecord() is the record, which takeBackRecord() drops if nothing changed.
    enum class Record { kNone, kKept, kRefused };
    Record beginRecord(const xlsTRange* range, const xlsSelection* selection, int code,
                       const BString& name = BString());
    xlsSSUndoableEdit* newestRecord() const { return m_newestRecord; }
    void takeBackRecord();
    // A snapshot of a change that did not happen, let go of.
    void discardEdit(std::unique_ptr<xlsSSUndoableEdit> edit);
    xlsCellEditInfo* getEditInfo();
    // The own record's in-cell text area; the area of the edit that runs (null otherwise).
    xlsTextArea* getEdit();
    xlsTextArea* getCurCellEdit() const;
    xlsBook* getBook() const;
    xlsBook* book() const { return getBook(); }
    xlsBookViewInfo* getBookViewInfo() const;
    xlsSheet* getSheet() const;
    xlsSheet* sheet() const { return getSheet(); }
    xlsSheetViewInfo* getSheetViewInfo() const;
    xlsSelection* getSelection() const;
    xlsSheetPainter* painter() const;

    // ---- the edit's state: false while no edit runs ----
    bool isEditing() const override;
    bool isEditingMode() const;
    bool isEditingFormula() const override;
    bool isEditingChart() const;
    bool canEatSelection() const override;
    bool getFormulaReference(xlsTRange& range) const override;
    // Modes 1 to 9, 101 and 102 create drawing objects.
    static bool isCreateMode(int mode);
    // The current sheet is the one the edit started on.
    bool isFormulaSheet() const;

    // ---- the selected sheets ----
    int getNrSelectedSheets() const;
    // Their indexes, ascending.
    std::vector<int> getSelectedSheetIndexes() const;
    // The first and last selected index when they are one run; else kSheetsNotOneRun is
    // reported and false returned.
    bool getSingleSheetSelection(int pair[2]) const;
    // Whether protection is on for any selected sheet (the view's own when none is marked):
    // what refuses commands that change cells.
    bool isSelectedSheetProtected() const;
    // Whether on a protected selected sheet the active cell's format is locked.
    bool isCurCellLocked() const;

    // ---- listeners ----
    void addControllerListener(xlsControllerListener* listener);
    void removeControllerListener(xlsControllerListener* listener);
    void notifyCancelEdit();
    // True when a listener vetoed.
    bool notifyEndEdit(xlsCharBuffer* text);
    bool notifyStartEdit(xlsCharBuffer* text);
    void notifyObjectClicked(xlsGRObject* object);
    void notifyObjectDoubleClicked(xlsGRObject* object);
    void addMousetPopupMenuListener(xlsMouserListener* listener);
    void fireMouserRBtnPressEvent(xlsMouser* mouser, const BString& menu, int32_t x, int32_t y);

    // ---- pointer and keys (xls_key_input.cpp) ----
    xlsMouser* curMouser() override { return m_curMouser; }
    // While a find runs (the book's find state exists) every press pans the view.
    void setFindActive(bool on) { m_findActive = on; }
    bool isFindActive() const { return m_findActive; }
    void pickMouser() override;
    bool mouseDown(xlsComponent* component, int32_t x, int32_t y) override;
    bool mouseUp(xlsComponent*, int32_t, int32_t) override { return true; }
    bool mouseMove(xlsComponent*, int32_t, int32_t) override { return true; }
    bool mouseDblClk(xlsComponent*, int32_t, int32_t) override { return true; }
    int keyPressed(xlsComponent* component, unsigned code) override;
    void keyReleased(xlsComponent*, unsigned) override {}
    void keyTyped(WindowType* window, BChar character) override;
    void focusGained(xlsComponent* component) override;
    void focusLost(xlsComponent*) override {}
    void textValueChanged() {}
    void OnFocusInputField() override;
    bool isAltDown() const;
    bool isControlDown() const;
    bool isShiftDown() const;
    int getMouseButton() const;
    void setAdvanceCellType(int16_t type) { m_advanceType = type; }
    int16_t getAdvanceCellType() const { return m_advanceType; }

    // ---- the active cell (xls_active_cell.cpp) ----
    void moveActiveCellRelative(int32_t rows, int32_t cols, bool extend);
    void moveActiveCellAbsolute(int32_t row, int32_t col, bool extend, bool noScroll);
    void moveCurExtent(int32_t row, int32_t col, bool noScroll);
    // One step that would stay inside a merged range leaves it.
    void checkMergedCells(int32_t& rows, int32_t& cols, bool extend, xlsTCell& cell) const;
    void advanceActiveCell(bool alongRow, bool backward);
    void advanceActiveCell(int16_t type);
    // Kinds 1 one forward, 2 one back, 3 a page back, 4 a page forward.
    bool scroll(bool vertical, int kind, int32_t amount, bool flag);
    // The selection filled with the cell's value (Ctrl+Enter): never a formula.
    void fillValueRange(int32_t row, int32_t col);
    // Kinds 1 formats, 2 contents, 3 everything (the selected objects too).
    void editClear(int kind, int lockFlags);
    int checkValidFunction(int32_t row, int32_t col, const BString& text, bool flag) const;
    // The range grown until every merged range of the sheet it touches lies inside it.
    void GrowByMergedCells(xlsTRange& range) const;
    void setNewImageName(const BString& name) { m_newImageName = name; }
    const BString& getNewImageName() const { return m_newImageName; }

    // ---- the cell edit (xls_cell_edit.cpp, xls_reference_pointing.cpp) ----
    // Whether an edit runs afterwards.
    bool startEdit(bool replace, bool preferBar, bool enterMode, BChar key, const BString& text);
    void InsertSpecialChar(BChar character);
    // Whether no edit runs afterwards.
    bool endEdit(bool commit, bool arrayFormula) override;
    void cancelEdit() override;
    // The chart wizard's pick of a data range: an edit of the range's text, which a selection
    // made with the pointer replaces whole; false when another edit runs or none could start.
    bool startChartEdit(const BString& rangeText);
    // The pick ended, nothing entered into the cell: the text picked, empty when no pick ran.
    BString endChartEdit();
    // 1 when the edit is finished, 0 when it stays open.
    int checkEnterValue(bool commit, bool arrayFormula);
    // One ")" appended to the area's text when a formula's parentheses do not balance.
    static void fixupSyntex(xlsCellEditInfo* record, xlsTextArea* area);
    bool eatSelectionChanged() override;
    void changeAbsRel();
    void setEdit(xlsTextArea* area);
    void setCurCellEdit(xlsTextArea* area);
    void updateEdit();
    void checkEdit();
    void invalidateEdit() { m_editRefresh = true; }
    bool isEditRefresh() const { return m_editRefresh; }
    void updateCell2EditInfoBuffer();
    void updateEditFocus();
    void showError(const BString& text);
    // The text and caret the viewer's field holds, taken over before an edit ends.
    void setEditText(const BString& text) override;
    void setEditSelection(int start, int end) override;
    // The edit's enter-mode and area-choice flags and the active cell kept before a move,
    // for the auto-fill's suggestion after it (src/xls_auto_fill_suggest.cpp): armed when
    // auto-fill is allowed and an edit runs. After the move, when the active cell went one
    // row down or one column right and a list run ends in the kept cell, an edit starts in
    // the new cell with the run's next item, selected so that typing replaces it.
    void saveStateForAutoFill();
    void checkForAutoFill();
    const xlsTCell& getCellBeforeMove() const { return m_cellBeforeMove; }
    // The cancel counter: raised by every cancel, so that a key sees one that happened
    // while it ended an edit.
    int getCancelCount() const { return m_cancelCount; }

    // ---- the format painter (xls_format_painter.cpp) ----
    // Armed with a copy of the one selected range; anything else reports kNeedsOneRange.
    void startFormatPaint();
    void cancelFormatPaint() override { m_formatSource.reset(); }
    bool isFormatPainting() const { return m_formatSource != nullptr; }
    const xlsTRange* getFormatSource() const { return m_formatSource.get(); }
    // Paints the source's formats onto the selected range of every selected sheet and
    // disarms. A click onto a large stretch of empty cells does not paint: the user most
    // likely picked a whole row or column by mistake.
    void doFormatPaint(bool fromClick);

    // ---- drawing objects between sheets (xls_object_copies.cpp) ----
    // A copy of the object added to the sheet, placed by its anchor's pixels (byRange) or
    // moved by (dx, dy) sheet pixels; null when the object cannot be copied or the sheet
    // has no identifier left.
    xlsGRObject* copy(xlsSheet* sheet, xlsGRObject* object, bool byRange, int32_t dx, int32_t dy, xlsCopyInfo* info);
    // The smallest left and top of the selected ranges and drawing objects; (0, 0) when
    // nothing is selected.
    xlsSheetPoint getSelectionOffset();
    // The selected objects copied into the target, the group moved to start at its corner.
    void copySelectedObjectsToSheet(xlsSheet* target);
    // Every object of the source copied into the view's sheet at the selection, the copies
    // selected: 1, or 0 when the source has none.
    int copyAllObjectsFromSheet(xlsSheet* source);
    // Draws the object handler's feedback again when that handler is current.
    void checkInvertedObject(xlsWindowDC* dc) override;

protected:
    // The selected sheets, the view's own when none is marked.
    std::vector<xlsSheet*> getSelectedSheets() const;
    // The source's cells copied onto the target on every selected sheet in the mode (4 the
    // formats only).
    virtual void copyRange(const xlsTRange& target, const xlsTRange& source, int mode);

private:
    xlsSelection* Selection() const { return getSelection(); }
    // Whether the click paint onto the target should stop: too many empty positions.
    bool TooManyEmptyPositions(const xlsTRange& target, const std::vector<xlsSheet*>& sheets) const;
    // The pointer handler picks of `pickMouser`: the first whose hit test succeeds.
    bool PickFirstHit(std::initializer_list<xlsMouser*> mousers);
    // The navigation keys 33 to 40.
    int NavigationKey(unsigned code, bool arrayEnter);
    int EnterKey(bool arrayEnter, bool ctrl, bool shift, bool allowSel, bool hasRanges, bool pointing);
    int TabKey(bool arrayEnter, bool shift, bool allowSel, bool hasRanges);
    int DeleteKey();
    int PageKey(bool down, bool ctrl, bool shift, bool scrollMode);
    // The active cell's edit target: the first cell of the merged range holding it.
    xlsTCell EditedCell() const;
    // The text is entered on every selected sheet (as an array formula over the current
    // range): whether every sheet took it.
    bool EnterValue(const xlsTCell& cell, const BString& text, bool arrayFormula);
    // An emptied entry: the cell's contents go, its format stays.
    void ClearEditedCell(const xlsTCell& cell);
    // The lock checks of an entry; the clear kind of contents only.
    static constexpr int kEntryLocks = 3;
    static constexpr int kClearContents = 2;
    // The reference text a pointed selection gives.
    void PointedReference(xlsCharBuffer& out) const;
    // The part of a refused formula to correct selected in the area.
    void SelectPartToCorrect(xlsTextArea* area);
    // The selection set to one range and active cell, the edit told.
    void SetSelection(const xlsTRange& range, const xlsTCell& active, bool noScroll);

    xlsSSView* m_view;
    std::vector<xlsControllerListener*> m_listeners;
    std::vector<xlsMouserListener*> m_menuListeners;
    std::unique_ptr<xlsMouser> m_defaultMouser;
    xlsMouser* m_curMouser = nullptr;
    bool m_findActive = false;
    std::unique_ptr<xlsSelectMouser> m_selectMouser;
    std::unique_ptr<xlsSelectIconMouser> m_selectIconMouser;
    std::unique_ptr<xlsClickerMouser> m_clickerMouser;
    std::unique_ptr<xlsColWidthMouser> m_colWidthMouser;
    std::unique_ptr<xlsFillMouser> m_fillMouser;
    std::unique_ptr<xlsMoveMouser> m_moveMouser;
    std::unique_ptr<xlsRowHeightMouser> m_rowHeightMouser;
    std::unique_ptr<xlsObjClickerMouser> m_objClickerMouser;
    std::unique_ptr<xlsPanningMouser> m_panningMouser;
    std::unique_ptr<xlsObjMouser> m_objMouser;
    std::unique_ptr<xlsTRange> m_formatSource;
    std::unique_ptr<xlsCellEditInfo> m_editInfo;
    std::unique_ptr<xlsAction> m_action;
    // The record beginRecord kept last, while the history still holds it newest.
    xlsSSUndoableEdit* m_newestRecord = nullptr;
    xlsCellEditInfo* m_curEditInfo = nullptr;
    bool m_editRefresh = true;
    // The auto-fill state saved before a move.
    bool m_savedEnterMode = false;
    bool m_savedAreaChoice = false;
    bool m_autoFillArmed = false;
    xlsTCell m_cellBeforeMove;
    int m_cancelCount = 0;
    int16_t m_advanceType = kAdvanceDefault;
    BString m_newImageName;
};
