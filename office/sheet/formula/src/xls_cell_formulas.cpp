// What the sheet asks of the engine for its cells: typed formulas compiled into cells, their
// text, the function a formula calls, and references re-pointed after a block moved.
#include <memory>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_token.h"
#include "sheetmodel/xls_book.h"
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

namespace {

// One reference re-pointed: the cell it names, read where the formula was, moved when it lies
// in the block, written back relative to where the formula is now.
struct Repointer {
    const xlsTRange& block;
    int rowDelta;
    int colDelta;
    int oldRow;
    int oldCol;
    int newRow;
    int newCol;

    void point(int storedRow, int storedCol, bool rowRelative, bool colRelative, bool onMovedSheet, int* row,
               int* col) const
    {
        int r = rowRelative ? (storedRow + oldRow) & xlsSheet::kLastRow : storedRow;
        int c = colRelative ? (storedCol + oldCol) & xlsSheet::kLastCol : storedCol;
        if (onMovedSheet && block.contains(r, c)) {
            r += rowDelta;
            c += colDelta;
        }
        *row = rowRelative ? r - newRow : r;
        *col = colRelative ? c - newCol : c;
    }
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

// True when a reference of the chain changed.
bool Repoint(xlsToken* first, const Repointer& at, int ownSheet, int movedSheet)
{
    bool changed = false;
    for (xlsToken* token = first; token != nullptr; token = token->m_next) {
        // The specialised and fused reference tokens are references too.
        if (auto* ref = dynamic_cast<xlsTokenRef*>(token)) {
            auto* ref3d = dynamic_cast<xlsTokenRef3d*>(token);
            bool moved = ref3d != nullptr ? OnSheet(ref3d, ownSheet, movedSheet) : OnSheet(ref, ownSheet, movedSheet);
            int row, col;
            at.point(ref->getStoredRow(), ref->getStoredCol(), ref->isRowRelative(), ref->isColRelative(), moved, &row,
                     &col);
            changed |= row != ref->getStoredRow() || col != ref->getStoredCol();
            ref->setStored(row, col);
        } else if (auto* area = dynamic_cast<xlsTokenArea*>(token)) {
            auto* area3d = dynamic_cast<xlsTokenArea3d*>(token);
            bool moved =
                area3d != nullptr ? OnSheet(area3d, ownSheet, movedSheet) : OnSheet(area, ownSheet, movedSheet);
            for (int corner = 0; corner < 2; ++corner) {
                int row, col;
                at.point(area->getStoredRow(corner), area->getStoredCol(corner), area->isRelative(corner * 2),
                         area->isRelative(corner * 2 + 1), moved, &row, &col);
                changed |= row != area->getStoredRow(corner) || col != area->getStoredCol(corner);
                area->setStored(corner, row, col);
            }
        }
    }
    return changed;
}

}  // namespace

void xlsCalCalcEngine::moveReferences(xlsBook* book, xlsSheet* sheet, const xlsTRange& block, int rowDelta,
                                      int colDelta)
{
    int movedSheet = sheet->getIndex();
    for (int s = 0; s < book->getSheetCount(); ++s) {
        xlsSheet* own = book->getSheet(s);
        for (int r = 0; own != nullptr && r < own->getSize(); ++r) {
            xlsRow* cells = own->getRow(r);
            for (int c = 0; cells != nullptr && c < cells->getSize(); ++c) {
                auto* cell = dynamic_cast<xlsCalcCell*>(cells->getCell(c));
                if (cell == nullptr || cell->getCalcFormula() == nullptr) {
                    continue;
                }
                Repointer at{block, rowDelta, colDelta, cell->getRow(), cell->getCol(), r, c};
                std::unique_ptr<xlsFormula> copy(cell->getCalcFormula()->cloneFormula());
                if (!Repoint(const_cast<xlsToken*>(copy->getFirstToken()), at, s, movedSheet)) {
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
    invalidateOrder(book);
    invalidateRecalc(book);
}
