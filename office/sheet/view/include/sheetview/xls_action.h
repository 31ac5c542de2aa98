// The action object: one editing operation applied to every selected sheet of the view's
// book, with the lock checks before it, the references of every formula following moved
// cells, and the undo record (when the caller gives one) hearing of every formula changed.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_format_iterator.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_trange.h"

class xlsBook;
class xlsBookListener;
class xlsBookViewInfo;
class xlsCell;
class xlsCharBuffer;
class xlsRow;
class xlsSelection;
class xlsSheet;
class xlsSSFormat;
class xlsSSController;
class xlsSSUndoableEdit;
class xlsSSView;

class xlsAction : public xlsObj {
public:
    // What the changing operations answer besides 1 (done) and 0 (nothing done): the
    // sheet's protection holds locked cells in the way, a cell edit is running, a merged
    // range would be cut by the shift.
    static constexpr int kProtected = -5;
    static constexpr int kEditing = -259;
    static constexpr int kMergedInTheWay = -3;
    static constexpr int kArrayInTheWay = -4;  // part of an array formula would change alone
    // Lock check flags: locked cells on a protected sheet; array formulas reaching out of
    // the range.
    static constexpr int kLockedCells = 1;
    static constexpr int kArrayFormulas = 2;
    // Shapes of insertRange and deleteRange.
    static constexpr int kShiftRight = 1;  // deleteRange: shift left
    static constexpr int kShiftDown = 2;   // deleteRange: shift up
    static constexpr int kWholeRows = 3;
    static constexpr int kWholeCols = 4;

    xlsAction(xlsSSView* view, xlsSSController* controller);
    const char* className() const override { return "xlsAction"; }
    xlsSSView* getView() const { return m_view; }

    // ---- the selected sheets ----
    void start();
    // The next selected sheet made current: 1, or 0 after the last.
    int getNext();
    xlsSheet* getSheet() const { return m_sheet; }
    bool contains(int index) const;
    bool contains(int first, int last) const;

    // ---- values (each on every selected sheet; 1, or a refusal) ----
    int setText(int row, int col, const BString& text);
    int setNumber(int row, int col, double value);
    int setLogical(int row, int col, bool value);
    // The text parsed at the cell of each sheet; 0 when it does not compile.
    int setFormula(int row, int col, bool arrayFormula, const BString& text, int options);
    // The typed text entered as the user's entry; the first sheet refusing it (0) stops.
    int enter(xlsBookListener* listener, int row, int col, const BString& buffer);
    int enterArrayFormula(xlsBookListener* listener, int row1, int col1, int row2, int col2, const BString& buffer);

    // ---- header texts, sizes, visibility, protection ----
    int setTopLeftText(const BString& text);
    int setRowText(int row, const BString& text);
    int setColText(int col, const BString& text);
    int setRowHidden(int first, int last, bool hidden);
    int setColHidden(int first, int last, bool hidden);
    int setRowHeight(int first, int last, int twips, bool useDefault, bool automatic);
    int setColWidth(int first, int last, int width, bool useDefault);
    int setColWidthInTwips(int first, int last, int twips, bool useDefault);
    int setHeaderWidth(int width);
    int setHeaderHeight(int height);
    int setDefaultRowHeight(int height, bool automatic);
    int setDefaultColWidth(int width);
    int setEnableProtection(bool on, bool markModified);

    // ---- drawing objects ----
    int objectSendToBack();
    int objectBringToFront();

    // ---- ranges ----
    // The source's cells onto the target within each sheet (mode & 3 == 2: the book
    // recalculates first).
    int copyRange(const xlsTRange& target, const xlsTRange& source, int a, bool b, int mode);
    // A range of another sheet onto the target range of each selected sheet.
    int copyRange(int row1, int col1, int row2, int col2, xlsSheet* source, int srcRow1, int srcCol1, int srcRow2,
                  int srcCol2, int mode);
    // Each selected range's first column (row) onto its other columns (rows).
    int copyRight();
    int copyDown();
    // kind 1 formats, 2 contents, 3 everything; the lock check first when lockFlags is set.
    int clearRange(int row1, int col1, int row2, int col2, bool deleteRows, int lockFlags, int kind, bool last);
    int clearRange(const xlsTRange& range, bool deleteRows, int lockFlags, int kind, bool last);
    // 1 when no selected sheet has a cell in the range.
    using xlsObj::isEmpty;
    int isEmpty(int row1, int col1, int row2, int col2);

    // ---- shifting cells ----
    // The block moved by the offsets on each sheet, every reference to it following (adjust:
    // ranges cut by a deletion shrink); the edit hears of the formulas changed.
    int moveRange(int row1, int col1, int row2, int col2, int rowOffset, int colOffset, bool insert, bool adjust,
                  xlsSSUndoableEdit* edit);
    // 0 when cells would be pushed off the sheet's edge.
    int insertRange(int row1, int col1, int row2, int col2, int kind, xlsSSUndoableEdit* edit);
    int deleteRange(int row1, int col1, int row2, int col2, int kind, xlsSSUndoableEdit* edit);

    // What the last auto-fill did: nothing is remembered here.
    static int getLastAutoFillDefault() { return 0; }
    static int getLastAutoFillCopy() { return 0; }
    static int getLastAutoFillSeries() { return 0; }

    // ---- auto-fill (src/xls_action_fill.cpp) ----
    // Fill types: nothing, copies of the source, a continued series.
    static constexpr int kNoFill = 0;
    static constexpr int kFillCopy = 1;
    static constexpr int kFillSeries = 2;
    // Cell kinds: none or empty, a text off every list, a list item, a number, a date or
    // time, any other value.
    static constexpr int kCellEmpty = 0;
    static constexpr int kCellText = 1;
    static constexpr int kCellListItem = 2;
    static constexpr int kCellNumber = 4;
    static constexpr int kCellDateTime = 5;
    static constexpr int kCellOther = 6;
    // Range kinds: every position filled (empty or other values), list items, numbers,
    // dates or times, mixed.
    static constexpr int kRangeFilled = 0;
    static constexpr int kRangeListItems = 2;
    static constexpr int kRangeNumbers = 3;
    static constexpr int kRangeDateTimes = 4;
    static constexpr int kRangeMixed = 5;
    // Value format types of dates and of times.
    static constexpr int kDateValueFormat = 3;
    static constexpr int kTimeValueFormat = 4;
    // The fill of the target from the source beside it (Control held or not).
    int getFillType(const xlsTRange& target, const xlsTRange& source, bool control);
    static int getNormalFillType(int count, int kind);
    static int getCtrlFillType(int count, int kind);
    // Decided by the range's first cell on the view's sheet.
    int getRangeType(const xlsTRange& range);
    int getCellType(const xlsCell* cell);
    bool isRegisteredStringRange(const xlsTRange& range);
    bool isNumericRange(const xlsTRange& range);
    bool isDateTimeRange(const xlsTRange& range);
    bool isNullRange(const xlsTRange& range);
    bool isAutoFillItem(const xlsCharBuffer& text);
    // The source's series continued over the target on every selected sheet: upwards
    // (target after the source) or downwards (target before it).
    int copyRangeWithNumericInc(const xlsTRange& target, const xlsTRange& source, int mode);
    int copyRangeWithNumericDec(const xlsTRange& target, const xlsTRange& source, int mode);
    // The book's list filler continues the list run ending at (row, col) on every
    // selected sheet.
    int autoFill(int row, int col, int rows, int cols, int rowSpan, int colSpan, int minimum);

    // ---- lock checks: 1 free, kProtected when a protected sheet holds locked cells there,
    // kArrayInTheWay when the range holds part of an array formula only ----
    int checkLocked(int flags);
    int checkLocked(int row1, int col1, int row2, int col2, int flags);
    int checkLocked(const xlsTRange& range, int flags);

private:
    // What refuses every change: a running cell edit.
    int Refusal() const;
    // Each selected range's first column (columns) or row onto its others.
    int CopyFirstLine(bool columns);
    // A merged range of a selected sheet cut by the block's edges across the shift.
    bool MergedInTheWay(const xlsTRange& block, bool rows);
    // The operation on every selected sheet, after the refusal checks; its last result.
    template <class Apply>
    int ForEachSheet(Apply apply)
    {
        const int refusal = Refusal();
        if (refusal != 1) {
            return refusal;
        }
        int result = 0;
        for (start(); getNext() != 0;) {
            result = apply(m_sheet);
        }
        return result;
    }
    // Whether every position of the range on the view's sheet holds a cell of the kind.
    template <class Kind>
    bool EveryCell(const xlsTRange& range, Kind kind);
    int NumericFill(const xlsTRange& target, const xlsTRange& source, bool increasing);
    int FillInBlocks(xlsSheet* sheet, const xlsTRange& target, const xlsTRange& source, bool increasing);
    // Each line of the source (along the fill) of dates stepping by whole months (or years)
    // continued by calendar months (src/xls_date_series.cpp); false when no line is one.
    bool FillByMonths(xlsSheet* sheet, const xlsTRange& target, const xlsTRange& source, bool increasing);
    bool FillLineByMonths(xlsSheet* sheet, const xlsTRange& target, const xlsTRange& source, int line, bool down,
                          bool increasing);

    xlsSSView* m_view;
    xlsSSController* m_controller;
    xlsBookViewInfo* m_bookViewInfo = nullptr;
    xlsBook* m_book = nullptr;
    xlsSelection* m_selection = nullptr;
    xlsSheet* m_sheet = nullptr;
    int m_index = -1;
};

// Walks every position of a range, making the cells that are missing.
class xlsBookIteratorWithFill : public xlsObj {
public:
    explicit xlsBookIteratorWithFill(xlsSheet* sheet);
    xlsBookIteratorWithFill(xlsSheet* sheet, int row1, int col1, int row2, int col2);
    xlsBookIteratorWithFill(xlsSheet* sheet, const xlsTRange& range);
    const char* className() const override { return "xlsBookIteratorWithFill"; }
    // The first position's cell; null when the range holds none.
    xlsCell* getFirst();
    // The next position's cell; null after the last.
    xlsCell* getNext();
    xlsCell* getCell() const { return m_cell; }
    int getRow() const { return m_row; }
    int getCol() const { return m_col; }

private:
    xlsCell* PrepareCell();

    xlsTRange m_range;
    xlsTRange m_walk;
    int m_row = 0;
    int m_col = 0;
    xlsRow* m_rowObject = nullptr;
    xlsSheet* m_sheet;
    xlsCell* m_cell = nullptr;
};

// Tidies the borders of inserted cells: a side that the neighbours before and after the
// insertion (the rows above and below inserted rows, the columns left and right of inserted
// columns) do not share is cleared, so an inserted row keeps only the lines it runs along.
class xlsBorderFixer : public xlsFormatIterator {
public:
    xlsBorderFixer(xlsSheet* sheet, const xlsTRange& range, bool rows);
    const char* className() const override { return "xlsBorderFixer"; }
    void changeFormat(xlsSSFormat* format) override;

private:
    xlsSheet* m_sheet;
    xlsTRange m_range;
    bool m_rows;
};
