// Auto-sum's scans and layouts. Lines (a column or a row of cells) share one code path:
// `column` tells along which axis the line runs, and every position is (along, across).
#include "sheetframe/xls_auto_sum.h"

#include <algorithm>

#include "sheetframe/xls_jbook.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"

int xlsAutoSum::nPrevCalc = -1;
int xlsAutoSum::nPrevRow1 = 0;
int xlsAutoSum::nPrevCol1 = 0;
int xlsAutoSum::nPrevRow2 = 0;
int xlsAutoSum::nPrevCol2 = 0;
int xlsAutoSum::nPrevCol = 0;
int xlsAutoSum::nPrevRow = 0;

namespace {

constexpr int kFormulaOptions = 256;

const char* FunctionName(int type)
{
    switch (type) {
        case xlsAutoSum::kSum: return "SUM";
        case xlsAutoSum::kMax: return "MAX";
        case xlsAutoSum::kMin: return "MIN";
        case xlsAutoSum::kAverage: return "AVERAGE";
        case xlsAutoSum::kCount: return "COUNT";
        default: return "";
    }
}

bool StartsWith(const BString& text, const char* prefix) { return text.startsWith(BString(prefix)); }

// A formula whose text sums other cells as a total does.
bool IsSumFormula(const BString& upper)
{
    if (StartsWith(upper, "SUBTOTAL")) {
        return true;
    }
    return StartsWith(upper, "SUM") && !StartsWith(upper, "SUMIF") && !StartsWith(upper, "SUMPRODUCT") &&
           !StartsWith(upper, "SUMSQ") && !StartsWith(upper, "SUMX");
}

bool IsNumberOrText(int kind) { return kind == xlsAutoSum::kNumber || kind == xlsAutoSum::kTextOrLogical; }

}  // namespace

xlsAutoSum::xlsAutoSum(xlsJBook* book, bool selectionMode, int type)
    : m_book(book), m_selectionMode(selectionMode), m_maxRow(book->getMaxRow()), m_name(FunctionName(type))
{
    m_range.set(-1, -1, -1, -1);
}

// ---- cells ----

int xlsAutoSum::getCellType(int row, int col) const
{
    xlsSheet* sheet = m_book->sheet();
    if (sheet == nullptr || xlsTCell(row, col).isInvalid()) {
        return kOther;
    }
    const int type = sheet->getType(row, col);
    const bool formula = type < 0;
    switch (formula ? -type : type) {
        case 1: {
            if (!formula) {
                return kNumber;
            }
            BString text = sheet->getFormula(row, col, 0);
            xlsCharBuffer upper(text);
            upper.toUpperCase();
            return IsSumFormula(upper.toString()) ? kSumFormula : kNumber;
        }
        case 2:
        case 3: return formula ? kOther : kTextOrLogical;
        default: return kOther;
    }
}

int xlsAutoSum::checkType(int state, int kind)
{
    // Rows by state, columns by kind. State 3 (a sum counted first) gathers further sums
    // over empty cells and stops at anything else, so that totals of subtotals add up.
    static constexpr int kTable[4][4] = {
        {kSkip, kCountIt, kSkip, kCountIt},
        {kStop, kCountIt, kSkip, kStop},
        {kStop, kStop, kStop, kStop},
        {kSkip, kStop, kStop, kCountIt},
    };
    if (state < 0 || state > 3 || kind < 0 || kind > 3) {
        return kStop;
    }
    return kTable[state][kind];
}

int xlsAutoSum::KindAt(int along, int across, bool column) const
{
    return column ? getCellType(along, across) : getCellType(across, along);
}

int xlsAutoSum::Scan(int from, int fixed, bool column, bool* counted) const
{
    *counted = false;
    int state = 0;
    for (int i = from; i >= 0; --i) {
        const int kind = KindAt(i, fixed, column);
        if (kind == kTextOrLogical) {
            return i + 1;
        }
        const int answer = checkType(state, kind);
        if (answer == kStop) {
            return i + 1;
        }
        if (answer == kCountIt) {
            *counted = true;
        }
        state = state == kSumFormula && answer == kSkip ? state : kind;
    }
    return 0;
}

BString xlsAutoSum::getCellStr(int row, int col) const { return xlsBook::formatRCNr(row, col); }

bool xlsAutoSum::isValidSumRCCell(int row, int col) const
{
    xlsSheet* sheet = m_book->sheet();
    const xlsMergedCells* merged = sheet != nullptr ? sheet->getMergedCells(row, col) : nullptr;
    return merged == nullptr || (merged->getRow1() == row && merged->getCol1() == col);
}

int xlsAutoSum::checkSumRange(BString& text)
{
    xlsCharBuffer lower(text);
    lower.toLowerCase();
    text = lower.toString();
    return 1;
}

// ---- the formula ----

BString xlsAutoSum::getSumFormula(int r1, int c1, int r2, int c2) const
{
    BString text = m_name;
    text += BString("(");
    text += getCellStr(r1, c1);
    if (r1 != r2 || c1 != c2) {
        text += BString(":");
        text += getCellStr(r2, c2);
    }
    text += BString(")");
    return text;
}

void xlsAutoSum::setAutoSum(int r1, int c1, int r2, int c2)
{
    if (m_selectionMode) {
        Select(r1, c1, r2, c2);
        if (m_controller != nullptr && m_controller->isEditing()) {
            m_controller->eatSelectionChanged();
        }
        return;
    }
    m_formula = getSumFormula(r1, c1, r2, c2);
    m_range.set(r1, c1, r2, c2);
    m_hasRange = true;
}

void xlsAutoSum::setAutoSumRC(int row, int col, int r1, int c1, int r2, int c2)
{
    m_formula = getSumFormula(r1, c1, r2, c2);
    m_range.set(r1, c1, r2, c2);
    m_hasRange = true;
    if (!isValidSumRCCell(row, col) || xlsTCell(row, col).isInvalid()) {
        return;
    }
    // The formula goes in as the engine compiles it: its text without the leading "=".
    if (m_controller != nullptr) {
        m_controller->getAction()->setFormula(row, col, false, m_formula, kFormulaOptions);
    } else {
        m_book->setFormula(m_book->getSheet(), row, col, m_formula);
    }
}

void xlsAutoSum::Select(int r1, int c1, int r2, int c2)
{
    xlsSelection* selection = CurrentSelection();
    // Ranges outside the sheet or reversed select nothing.
    if (selection == nullptr || r1 > r2 || c1 > c2 || xlsTCell(r1, c1).isInvalid() || xlsTCell(r2, c2).isInvalid()) {
        return;
    }
    selection->setSelection(r1, c1, r2, c2, selection->getActiveRow(), selection->getActiveCol());
}

xlsSelection* xlsAutoSum::CurrentSelection() const
{
    xlsSheetViewInfo* info = m_view != nullptr ? m_view->getSheetViewInfo() : m_book->sheetViewInfo();
    return info != nullptr ? info->getSelection() : nullptr;
}

void xlsAutoSum::Remember(int layout, int r1, int c1, int r2, int c2)
{
    nPrevCalc = layout;
    nPrevRow1 = r1;
    nPrevCol1 = c1;
    nPrevRow2 = r2;
    nPrevCol2 = c2;
}

// ---- one cell ----

void xlsAutoSum::StartFormulaEdit(int row, int col)
{
    xlsSheet* sheet = m_book->sheet();
    if (m_view != nullptr) {
        xlsF1Cell& previous = m_view->getPickedCell();
        previous.text = sheet->getEntry(row, col);
        previous.sheet = sheet->getIndex();
        previous.row = row;
        previous.col = col;
    }
    BString text("=");
    text += m_name;
    text += BString("()");
    m_book->setText(m_book->getSheet(), row, col, text);
    if (m_controller == nullptr || !m_controller->startEdit(false, false, false, BChar('='), text)) {
        return;
    }
    xlsCellEditInfo* record = m_controller->getEditInfo();
    xlsTextArea* area = record->m_activeArea != nullptr ? record->m_activeArea : m_controller->getEdit();
    if (area != nullptr) {
        area->setCaretPosition(static_cast<int>(text.length()) - 1);
    }
}

void xlsAutoSum::doOneCell()
{
    const xlsSelection* selection = CurrentSelection();
    if (selection == nullptr) {
        return;
    }
    const int row = selection->getActiveRow();
    const int col = selection->getActiveCol();
    if (m_selectionMode) {
        StartFormulaEdit(row, col);
    }
    bool upCounted = false;
    bool leftCounted = false;
    const int top = row >= 1 ? Scan(row - 1, col, true, &upCounted) : row;
    const int left = col >= 1 ? Scan(col - 1, row, false, &leftCounted) : col;
    // A scan that counted nothing gives no range: its start would lie past its end.
    if (upCounted) {
        setAutoSum(top, col, row - 1, col);
    } else if (leftCounted) {
        setAutoSum(row, left, row, col - 1);
    }
}

// ---- lines ----

int xlsAutoSum::RunStartAcross(int line, int from, bool column) const
{
    int start = -1;
    bool seenNumber = false;
    for (int i = from; i >= 0; --i) {
        const int kind = KindAt(line, i, column);
        if (kind == kNumber || kind == kSumFormula) {
            start = i;
            seenNumber |= kind == kNumber;
        } else if (kind != kOther || seenNumber) {
            break;
        }
    }
    return start;
}

int xlsAutoSum::LayoutStart(int line, int from, bool column) const
{
    if (from < 0) {
        return -1;
    }
    if (KindAt(line, from, column) == kSumFormula) {
        return from;
    }
    int numberAt = -1;
    int sumAt = -1;
    for (int i = from; i >= 0; --i) {
        const int kind = KindAt(line, i, column);
        if ((kind == kOther || kind == kSumFormula) && numberAt >= 0) {
            break;
        }
        if (kind == kNumber) {
            numberAt = i;
        } else if (kind == kSumFormula) {
            sumAt = i;
        }
    }
    return numberAt >= 0 ? numberAt : sumAt;
}

void xlsAutoSum::WriteLineSum(int target, int fixed, int first, int last, bool column)
{
    if (column) {
        setAutoSumRC(target, fixed, first, fixed, last, fixed);
    } else {
        setAutoSumRC(fixed, target, fixed, first, fixed, last);
    }
}

void xlsAutoSum::DoOneLine(int first, int last, int fixed, bool column)
{
    const int end = column ? m_maxRow : xlsTRange::kLastCol;
    int* prevFirst = column ? &nPrevRow1 : &nPrevCol1;
    int* prevLast = column ? &nPrevRow2 : &nPrevCol2;
    int* prevFixed = column ? &nPrevCol : &nPrevRow;
    auto SelectLine = [&](int from, int to) {
        if (column) {
            Select(from, fixed, to, fixed);
        } else {
            Select(fixed, from, fixed, to);
        }
    };
    auto RememberLine = [&](int layout) {
        nPrevCalc = layout;
        *prevFirst = first;
        *prevLast = last;
        *prevFixed = fixed;
    };
    // Each cell of the line gets the sum of the cells before it across the line.
    auto CrossSums = [&](int start) {
        for (int i = first; i <= last; ++i) {
            if (column) {
                setAutoSumRC(i, fixed, i, start, i, fixed - 1);
            } else {
                setAutoSumRC(fixed, i, start, i, fixed - 1, i);
            }
        }
    };
    const int lastKind = KindAt(last, fixed, column);
    const bool repeat = *prevFirst == first && *prevLast == last && *prevFixed == fixed;
    if (IsNumberOrText(lastKind)) {
        if (repeat && nPrevCalc == 1 && last > first) {
            WriteLineSum(last, fixed, first, last - 1, column);
            return;
        }
        if (repeat && nPrevCalc == 0) {
            const int start = RunStartAcross(first, fixed - 1, !column);
            if (start >= 0) {
                CrossSums(start);
            }
            return;
        }
        int target = last + 1;
        while (target <= end && IsNumberOrText(KindAt(target, fixed, column))) {
            ++target;
        }
        if (target > end) {
            return;
        }
        WriteLineSum(target, fixed, first, last, column);
        SelectLine(first, target);
        return;
    }
    bool restEmpty = true;
    for (int i = first; i < last && restEmpty; ++i) {
        const int kind = KindAt(i, fixed, column);
        restEmpty = kind == kOther || (lastKind == kSumFormula && kind == kSumFormula);
    }
    if (restEmpty && fixed >= 1) {
        const int start = LayoutStart(first, fixed - 1, !column);
        if (start >= 0) {
            CrossSums(start);
            RememberLine(0);
            return;
        }
    }
    if (last > first) {
        WriteLineSum(last, fixed, first, last - 1, column);
        SelectLine(first, last);
    }
    RememberLine(1);
}

void xlsAutoSum::doOneCol(int firstRow, int lastRow, int col) { DoOneLine(firstRow, lastRow, col, true); }

void xlsAutoSum::doOneRow(int firstCol, int lastCol, int row) { DoOneLine(firstCol, lastCol, row, false); }

// ---- a block ----

void xlsAutoSum::doCells()
{
    const xlsSelection* selection = CurrentSelection();
    if (selection == nullptr || selection->getRangeCount() == 0) {
        doOneRow(0, 0, 0);
        return;
    }
    const xlsTRange range = selection->getRange();
    const int r1 = range.getRow1();
    const int c1 = range.getCol1();
    const int r2 = range.getRow2();
    const int c2 = range.getCol2();
    if (r1 == r2) {
        doOneRow(c1, c2, r1);
        return;
    }
    if (c1 == c2) {
        doOneCol(r1, r2, c1);
        return;
    }
    int rmin = r2 + 1;
    int rmax = -1;
    int cmin = c2 + 1;
    int cmax = -1;
    for (int row = r1; row <= r2; ++row) {
        for (int col = c1; col <= c2; ++col) {
            if (IsNumberOrText(getCellType(row, col))) {
                rmin = std::min(rmin, row);
                rmax = std::max(rmax, row);
                cmin = std::min(cmin, col);
                cmax = std::max(cmax, col);
            }
        }
    }
    if (rmax < 0) {
        rmin = r1;
        rmax = r2 - 1;
        cmin = c1;
        cmax = c2 - 1;
    }
    auto RowSums = [&] {
        for (int j = rmin; j <= rmax; ++j) {
            setAutoSumRC(j, c2, j, cmin, j, c2 - 1);
        }
    };
    auto ColSums = [&] {
        for (int j = cmin; j <= cmax; ++j) {
            setAutoSumRC(r2, j, rmin, j, r2 - 1, j);
        }
    };
    auto Corner = [&] { setAutoSumRC(r2, c2, r2, cmin, r2, c2 - 1); };
    const bool lastColFree = cmax < c2;
    const bool lastRowFree = rmax < r2;
    if (lastColFree || lastRowFree) {
        if (lastColFree) {
            RowSums();
            Remember(0, r1, c1, r2, c2);
        }
        if (lastRowFree) {
            ColSums();
            Remember(1, r1, c1, r2, c2);
        }
        if (lastColFree && lastRowFree) {
            Corner();
            Select(rmin, cmin, rmax + 1, cmax + 1);
            Remember(2, r1, c1, r2, c2);
        }
        return;
    }
    if (nPrevRow1 == r1 && nPrevCol1 == c1 && nPrevRow2 == r2 && nPrevCol2 == c2 && nPrevCalc >= 0) {
        if (nPrevCalc == 0 || nPrevCalc == 2) {
            RowSums();
        }
        if (nPrevCalc == 1 || nPrevCalc == 2) {
            ColSums();
        }
        if (nPrevCalc == 2) {
            Corner();
        }
        return;
    }
    int p = 1;
    for (int row = rmin; row <= rmax; ++row) {
        while (c2 + p <= xlsTRange::kLastCol && IsNumberOrText(getCellType(row, c2 + p))) {
            ++p;
        }
        setAutoSumRC(row, c2 + p, row, c1, row, c2);
    }
    int q = 1;
    for (int col = cmin; col <= cmax; ++col) {
        while (r2 + q <= m_maxRow && IsNumberOrText(getCellType(r2 + q, col))) {
            ++q;
        }
        setAutoSumRC(r2 + q, col, r1, col, r2, col);
    }
    Select(r1, c1, r2 + q, c2 + p);
}

void xlsAutoSum::doAutoSum()
{
    const xlsSelection* selection = CurrentSelection();
    xlsSheet* sheet = m_book->sheet();
    if (selection == nullptr || sheet == nullptr) {
        return;
    }
    bool oneCell = selection->getRangeCount() == 0 || selection->getRange().isSingleCell();
    if (!oneCell && selection->getRangeCount() == 1) {
        const xlsTRange& range = selection->getRange();
        const xlsMergedCells* merged = sheet->getMergedCells(range.getRow1(), range.getCol1());
        oneCell = merged != nullptr && merged->getRow1() == range.getRow1() && merged->getCol1() == range.getCol1() &&
                  merged->getRow2() == range.getRow2() && merged->getCol2() == range.getCol2();
    }
    if (oneCell) {
        doOneCell();
    } else {
        doCells();
    }
}
