// Auto-sum: aggregate formulas (SUM, MAX, MIN, AVERAGE, COUNT) written next to the numbers
// the user selected or stands beside. One object serves one command; a repeated command
// over the same selection switches to another layout through the memory of the last one.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_trange.h"

class xlsJBook;
class xlsSelection;
class xlsSSController;
class xlsSSView;

class xlsAutoSum {
public:
    // Function types of the constructor.
    static constexpr int kSum = 3;
    static constexpr int kMax = 4;
    static constexpr int kMin = 5;
    static constexpr int kAverage = 6;
    static constexpr int kCount = 7;
    // Cell kinds of the scans.
    static constexpr int kOther = 0;
    static constexpr int kNumber = 1;
    static constexpr int kTextOrLogical = 2;
    static constexpr int kSumFormula = 3;
    // Answers of the scan table.
    static constexpr int kSkip = -1;
    static constexpr int kStop = 0;
    static constexpr int kCountIt = 1;

    xlsAutoSum(xlsJBook* book, bool selectionMode, int type);
    void setView(xlsSSView* view) { m_view = view; }
    // The controller whose cell edit takes the formula of one cell (selection mode).
    void setController(xlsSSController* controller) { m_controller = controller; }

    void doAutoSum();
    void doOneCell();
    void doCells();
    void doOneCol(int firstRow, int lastRow, int col);
    void doOneRow(int firstCol, int lastCol, int row);

    // "SUM(A1:A5)": the name and the range, no "=".
    BString getSumFormula(int r1, int c1, int r2, int c2) const;
    void setAutoSum(int r1, int c1, int r2, int c2);
    void setAutoSumRC(int row, int col, int r1, int c1, int r2, int c2);
    BString getCellStr(int row, int col) const;
    bool isValidSumRCCell(int row, int col) const;
    static int checkSumRange(BString& text);
    int getCellType(int row, int col) const;
    static int checkType(int state, int kind);

    // What the last call kept: the formula text (empty when none) and its range.
    const BString& getFormula() const { return m_formula; }
    const BString& getFunctionName() const { return m_name; }
    const xlsTRange& getRange() const { return m_range; }
    bool hasRange() const { return m_hasRange; }

    // The memory of the previous auto-sum, shared by every instance: the layout (-1 none)
    // and the selection it was made over.
    static int nPrevCalc;
    static int nPrevRow1;
    static int nPrevCol1;
    static int nPrevRow2;
    static int nPrevCol2;
    static int nPrevCol;
    static int nPrevRow;

private:
    // One line of cells (a column when `column`, else a row), the cross axis fixed.
    void DoOneLine(int first, int last, int fixed, bool column);
    // The scan towards index 0 from `from` along a column (or a row) at `fixed`: the first
    // index of the run found; whether anything was counted.
    int Scan(int from, int fixed, bool column, bool* counted) const;
    // The start of the run of numbers and sums before `from` across the line (towards 0).
    int RunStartAcross(int line, int from, bool column) const;
    // The start column (row) of a row (column) layout, or -1.
    int LayoutStart(int line, int from, bool column) const;
    int KindAt(int along, int across, bool column) const;
    void WriteLineSum(int target, int fixed, int first, int last, bool column);
    void Select(int r1, int c1, int r2, int c2);
    void Remember(int layout, int r1, int c1, int r2, int c2);
    void StartFormulaEdit(int row, int col);
    // The selection auto-sum reads and moves: the view's when it has one (the one its
    // pointing edit and the frame's commands see), else the one the book keeps.
    xlsSelection* CurrentSelection() const;

    xlsJBook* m_book;
    xlsSSView* m_view = nullptr;
    xlsSSController* m_controller = nullptr;
    bool m_selectionMode;
    int m_maxRow;
    BString m_name;
    BString m_formula;
    xlsTRange m_range;
    bool m_hasRange = false;
};
