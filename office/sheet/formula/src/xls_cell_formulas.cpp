// What the sheet asks of the engine for its cells: typed formulas compiled into cells, their
// text, the function a formula calls, and references re-pointed after a block moved.
#include <algorithm>
#include <memory>
#include <vector>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_fast_tokens.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_token.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_sheet.h"

bool xlsCalCalcEngine::compileCellFormula(xlsSheet* sheet, int row, int col, const BString& text, bool arrayFormula,
                                          bool store)
{
    int error = 0;
    std::unique_ptr<xlsFormula> formula(parse(sheet, text, row, col, &error, arrayFormula));
    if (formula == nullptr) {
        return false;
    }
    if (!store) {
        return true;
    }
    if (arrayFormula) {
        formula->setArrayRange(this, row, col, row, col);
    }
    if (!PlaceCell(sheet, row, col, getFormula(formula.release()))) {
        return false;
    }
    invalidateOrder(sheet->getBook());
    return true;
}

BString xlsCalCalcEngine::getCellFormulaText(const xlsCell* cell, int row, int col)
{
    const auto* formulaCell = dynamic_cast<const xlsCalcCell*>(cell);
    if (formulaCell == nullptr || formulaCell->getCalcFormula() == nullptr) {
        return BString();
    }
    return unparse(formulaCell->getCalcFormula(), cell->getSheet(), row, col);
}

int xlsCalCalcEngine::getCalledFunction(const xlsCell* cell)
{
    const auto* formulaCell = dynamic_cast<const xlsCalcCell*>(cell);
    const xlsToken* token = formulaCell != nullptr && formulaCell->getCalcFormula() != nullptr
                                ? formulaCell->getCalcFormula()->getFirstToken()
                                : nullptr;
    while (token != nullptr && token->m_next != nullptr) {
        token = token->m_next;
    }
    return token != nullptr && token->getFunc() != nullptr ? token->getFuncNum() : -1;
}

bool xlsCalCalcEngine::evaluateFormula(const xlsCalcFormula* formula, xlsSheet* sheet, int row, int col,
                                       xlsValue* result)
{
    result->setEmpty();
    const auto* compiled = dynamic_cast<const xlsFormula*>(formula);
    if (compiled == nullptr || sheet == nullptr) {
        return false;
    }
    if (const xlsCalValue* value = evaluate(compiled, sheet, row, col, true)) {
        result->TqCopy(value);
    }
    return true;
}

void xlsCalCalcEngine::evaluateRegion(const xlsCalcFormula* formula, xlsSheet* sheet, int row, int col,
                                      xlsBRegion& region)
{
    region.clear();
    const auto* compiled = dynamic_cast<const xlsFormula*>(formula);
    const xlsCalValue* value =
        compiled != nullptr && sheet != nullptr ? evaluate(compiled, sheet, row, col, false) : nullptr;
    if (value == nullptr || !value->isReference()) {
        return;
    }
    std::vector<xlsTRange> ranges = value->isRegion() ? value->getRegion() : std::vector<xlsTRange>{value->getRange()};
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (i == 0) {
            region.set(value->getSheet(), ranges[0].getRow1(), ranges[0].getCol1(), ranges[0].getRow2(),
                       ranges[0].getCol2());
        } else if (xlsTRange* added = region.grow()) {
            *added = ranges[i];
        }
    }
}

namespace {

// One axis of the shift: the block's extent on it and the delta.
struct Axis {
    int first;
    int last;
    int delta;
    int limit;

    bool inBlock(int x) const { return x >= first && x <= last; }
    int moved(int x) const { return inBlock(x) ? x + delta : x; }
    // The cells the block lands on without covering them itself, whose contents are gone:
    // the deleted rows or columns of a deletion, an empty span when the delta is 0.
    int lostFirst() const { return delta < 0 ? std::max(first + delta, 0) : std::max(last + 1, first + delta); }
    int lostLast() const { return delta < 0 ? std::min(first - 1, last + delta) : std::min(last + delta, limit); }
    bool lost(int x) const { return delta != 0 && x >= lostFirst() && x <= lostLast(); }
};

// Where a reference lands after the shift, in cells of the sheet; `gone` when what it
// named no longer exists.
struct Landing {
    int row1, col1, row2, col2;
    bool gone;
};

class Repointer {
public:
    Repointer(const xlsTRange& block, int rowDelta, int colDelta)
        : m_rows{block.getRow1(), block.getRow2(), rowDelta, xlsSheet::kLastRow},
          m_cols{block.getCol1(), block.getCol2(), colDelta, xlsSheet::kLastCol}
    {}

    Landing cell(int row, int col) const
    {
        if (inBlock(row, col)) {
            int r = row + m_rows.delta;
            int c = col + m_cols.delta;
            bool onSheet = r >= 0 && r <= xlsSheet::kLastRow && c >= 0 && c <= xlsSheet::kLastCol;
            return {r, c, r, c, !onSheet};
        }
        return {row, col, row, col, inLost(row, col)};
    }

    // A range that the shift runs along keeps the part of it that survives, so a deletion
    // shrinks it; one it cuts across keeps its corners' cells.
    Landing range(int row1, int col1, int row2, int col2) const
    {
        bool alongRows = m_cols.delta == 0 && col1 >= m_cols.first && col2 <= m_cols.last;
        bool alongCols = m_rows.delta == 0 && row1 >= m_rows.first && row2 <= m_rows.last;
        if (m_rows.delta != 0 && alongRows) {
            auto [first, last, gone] = Along(m_rows, row1, row2);
            return {first, col1, last, col2, gone};
        }
        if (m_cols.delta != 0 && alongCols) {
            auto [first, last, gone] = Along(m_cols, col1, col2);
            return {row1, first, row2, last, gone};
        }
        Landing start = cell(row1, col1);
        Landing end = cell(row2, col2);
        bool allLost = inLost(row1, col1) && inLost(row2, col2) && !Overlaps(row1, col1, row2, col2);
        auto clampRow = [](int r) { return std::clamp(r, 0, static_cast<int>(xlsSheet::kLastRow)); };
        auto clampCol = [](int c) { return std::clamp(c, 0, static_cast<int>(xlsSheet::kLastCol)); };
        return {clampRow(start.row1), clampCol(start.col1), clampRow(end.row1), clampCol(end.col1), allLost};
    }

private:
    struct Extent {
        int first, last;
        bool gone;
    };

    static Extent Along(const Axis& axis, int first, int last)
    {
        if (axis.lost(first) && axis.lost(last)) {
            return {first, last, true};
        }
        int from = axis.lost(first) ? axis.moved(axis.lostLast() + 1) : axis.moved(first);
        int to = axis.lost(last) ? axis.moved(axis.lostFirst() - 1) : axis.moved(last);
        return {std::clamp(from, 0, axis.limit), std::clamp(to, 0, axis.limit), from > axis.limit};
    }

    bool inBlock(int row, int col) const { return m_rows.inBlock(row) && m_cols.inBlock(col); }
    // Inside the block's destination but outside the block.
    bool inLost(int row, int col) const
    {
        bool inDestination = row >= m_rows.first + m_rows.delta && row <= m_rows.last + m_rows.delta &&
                             col >= m_cols.first + m_cols.delta && col <= m_cols.last + m_cols.delta;
        return inDestination && !inBlock(row, col);
    }
    bool Overlaps(int row1, int col1, int row2, int col2) const
    {
        return row1 <= m_rows.last && row2 >= m_rows.first && col1 <= m_cols.last && col2 >= m_cols.first;
    }

    Axis m_rows;
    Axis m_cols;
};

// Whether the token names cells of the moved sheet: its own sheet's, or a 3-D one spanning it.
template <class Token>
bool OnSheet(const Token* token, int ownSheet, int movedSheet)
{
    if constexpr (requires { token->getExternSheet(); }) {
        return token->getExternSheet() == nullptr && token->getSheet() <= movedSheet &&
               token->getLastSheet() >= movedSheet;
    } else {
        return ownSheet == movedSheet;
    }
}

// A stored part (an offset when relative) read at the old cell and written for the new one.
int Absolute(int stored, bool relative, int at, int mask) { return relative ? (stored + at) & mask : stored; }
int Stored(int absolute, bool relative, int at) { return relative ? absolute - at : absolute; }

// Where the formula was and where it is now. A defined name has no place: the relative
// parts of its references are offsets from whichever cell uses it, so they stay.
struct Places {
    int oldRow, oldCol, newRow, newCol;
    bool relativeStays = false;
};

// #REF! where the reference stood; one fused with its operator or call keeps that step.
xlsToken* RefError(const xlsToken* token)
{
    xlsValue error;
    error.setError(xlsValue::kRef);
    const auto* valueRef = dynamic_cast<const xlsTokenRefV*>(token);
    xlsToken* step = valueRef != nullptr ? valueRef->newFusedStep() : nullptr;
    if (step == nullptr) {
        return new xlsTokenValue(&error, token->getAttributes());
    }
    auto* value = new xlsTokenValue(&error, 0);
    value->m_next = step;
    return value;
}

// True when a reference of the formula changed; one whose cells are gone becomes #REF!.
bool Repoint(xlsFormula* formula, const Repointer& shift, const Places& at, int ownSheet, int movedSheet)
{
    // References off the moved sheet keep their cells, even where the formula's cell moved.
    static const Repointer still(xlsTRange(0, 0, 0, 0), 0, 0);
    bool changed = false;
    std::vector<xlsToken*> gone;
    for (auto* token = const_cast<xlsToken*>(formula->getFirstToken()); token != nullptr; token = token->m_next) {
        // The specialised and fused reference tokens are references too.
        if (auto* ref = dynamic_cast<xlsTokenRef*>(token)) {
            if (at.relativeStays && (ref->isRowRelative() || ref->isColRelative())) {
                continue;
            }
            auto* ref3d = dynamic_cast<xlsTokenRef3d*>(token);
            bool moved = ref3d != nullptr ? OnSheet(ref3d, ownSheet, movedSheet) : OnSheet(ref, ownSheet, movedSheet);
            Landing to = (moved ? shift : still)
                             .cell(Absolute(ref->getStoredRow(), ref->isRowRelative(), at.oldRow, xlsSheet::kLastRow),
                                   Absolute(ref->getStoredCol(), ref->isColRelative(), at.oldCol, xlsSheet::kLastCol));
            int row = Stored(to.row1, ref->isRowRelative(), at.newRow);
            int col = Stored(to.col1, ref->isColRelative(), at.newCol);
            changed |= to.gone || row != ref->getStoredRow() || col != ref->getStoredCol();
            ref->setStored(row, col);
            if (to.gone) {
                gone.push_back(token);
            }
        } else if (auto* area = dynamic_cast<xlsTokenArea*>(token)) {
            if (at.relativeStays &&
                (area->isRelative(0) || area->isRelative(1) || area->isRelative(2) || area->isRelative(3))) {
                continue;
            }
            auto* area3d = dynamic_cast<xlsTokenArea3d*>(token);
            bool moved =
                area3d != nullptr ? OnSheet(area3d, ownSheet, movedSheet) : OnSheet(area, ownSheet, movedSheet);
            int rows[2], cols[2];
            for (int corner = 0; corner < 2; ++corner) {
                rows[corner] =
                    Absolute(area->getStoredRow(corner), area->isRelative(corner * 2), at.oldRow, xlsSheet::kLastRow);
                cols[corner] = Absolute(area->getStoredCol(corner), area->isRelative(corner * 2 + 1), at.oldCol,
                                        xlsSheet::kLastCol);
            }
            // Corners as stored may be in either order; the shift sees the rectangle.
            int top = rows[0] <= rows[1] ? 0 : 1;
            int left = cols[0] <= cols[1] ? 0 : 1;
            Landing to = (moved ? shift : still).range(rows[top], cols[left], rows[1 - top], cols[1 - left]);
            rows[top] = to.row1;
            rows[1 - top] = to.row2;
            cols[left] = to.col1;
            cols[1 - left] = to.col2;
            for (int corner = 0; corner < 2; ++corner) {
                int row = Stored(rows[corner], area->isRelative(corner * 2), at.newRow);
                int col = Stored(cols[corner], area->isRelative(corner * 2 + 1), at.newCol);
                changed |= row != area->getStoredRow(corner) || col != area->getStoredCol(corner);
                area->setStored(corner, row, col);
            }
            changed |= to.gone;
            if (to.gone) {
                gone.push_back(token);
            }
        }
    }
    for (xlsToken* token : gone) {
        formula->replaceToken(token, RefError(token));
    }
    return changed;
}

// Names point where their cells went, as the cells' formulas do. A name's references without
// a sheet are its own sheet's, or the first sheet's for a book-wide name, as it was parsed.
void RepointNames(xlsBook* book, const Repointer& shift, int movedSheet)
{
    static const Places nowhere{0, 0, 0, 0, true};
    for (int i = 0; i < book->getDefinedNameCount(); ++i) {
        xlsDefinedName* name = book->getDefinedName(i);
        const auto* compiled = name != nullptr ? dynamic_cast<const xlsFormula*>(name->getFormula()) : nullptr;
        if (compiled == nullptr) {
            continue;
        }
        std::unique_ptr<xlsFormula> copy(compiled->cloneFormula());
        int ownSheet = std::max(name->getSheetNumber() - 1, 0);
        if (Repoint(copy.get(), shift, nowhere, ownSheet, movedSheet)) {
            delete name->swapFormula(copy.release());
        }
    }
}

}  // namespace

void xlsCalCalcEngine::moveReferences(xlsBook* book, xlsSheet* sheet, const xlsTRange& block, int rowDelta,
                                      int colDelta)
{
    int movedSheet = sheet->getIndex();
    const Repointer shift(block, rowDelta, colDelta);
    for (int s = 0; s < book->getSheetCount(); ++s) {
        xlsSheet* own = book->getSheet(s);
        for (int r = 0; own != nullptr && r < own->getSize(); ++r) {
            xlsRow* cells = own->getRow(r);
            for (int c = 0; cells != nullptr && c < cells->getSize(); ++c) {
                auto* cell = dynamic_cast<xlsCalcCell*>(cells->getCell(c));
                if (cell == nullptr || cell->getCalcFormula() == nullptr) {
                    continue;
                }
                Places at{cell->getRow(), cell->getCol(), r, c};
                std::unique_ptr<xlsFormula> copy(cell->getCalcFormula()->cloneFormula());
                if (!Repoint(copy.get(), shift, at, s, movedSheet)) {
                    cell->setRC(r, c);
                    continue;
                }
                auto* moved = new xlsCalcCell(own, r, c, getFormula(copy.release()), cell->getFormat());
                moved->copyValue(cell);
                cells->clear(c);
                cells->setCell(c, moved);
            }
        }
    }
    RepointNames(book, shift, movedSheet);
    invalidateOrder(book);
    invalidateRecalc(book);
}
