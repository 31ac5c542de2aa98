// A formula as its pasted copy holds it: relative references keep their offsets, which the
// tokens store modulo the sheet's size, so one moved past the sheet's edge would wrap round
// to its far side; the copy gets #REF! there instead, as every spreadsheet's paste gives.
#include <memory>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_token.h"
#include "sheetmodel/xls_trange.h"

namespace {

// Whether a relative part (its stored offset, modulo the sheet) leaves the sheet when its
// cell moves from `from` by `delta`.
bool PartLeaves(bool relative, int stored, int from, int delta, int mask, int last)
{
    if (!relative) {
        return false;
    }
    const int moved = ((stored + from) & mask) + delta;
    return moved < 0 || moved > last;
}

bool LeavesSheet(const xlsToken* token, int fromRow, int fromCol, int rowDelta, int colDelta)
{
    constexpr int kLastRow = xlsTRange::kLastRow;
    constexpr int kLastCol = xlsTRange::kLastCol;
    if (const auto* ref = dynamic_cast<const xlsTokenRef*>(token)) {
        return PartLeaves(ref->isRowRelative(), ref->getStoredRow(), fromRow, rowDelta, kLastRow, kLastRow) ||
               PartLeaves(ref->isColRelative(), ref->getStoredCol(), fromCol, colDelta, kLastCol, kLastCol);
    }
    if (const auto* area = dynamic_cast<const xlsTokenArea*>(token)) {
        for (int corner = 0; corner < 2; ++corner) {
            if (PartLeaves(area->isRelative(2 * corner), area->getStoredRow(corner), fromRow, rowDelta, kLastRow,
                           kLastRow) ||
                PartLeaves(area->isRelative(2 * corner + 1), area->getStoredCol(corner), fromCol, colDelta, kLastCol,
                           kLastCol)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

const xlsCalcFormula* xlsCalCalcEngine::pastedFormula(const xlsCell* cell, int fromRow, int fromCol, int row, int col)
{
    const auto* formulaCell = dynamic_cast<const xlsCalcCell*>(cell);
    const xlsFormula* formula = formulaCell != nullptr ? formulaCell->getCalcFormula() : nullptr;
    if (formula == nullptr || (row == fromRow && col == fromCol)) {
        return nullptr;
    }
    const int rowDelta = row - fromRow;
    const int colDelta = col - fromCol;
    // The fix-up's copy-on-write walk replaces each such reference in one copy of the formula.
    m_fixup = FixupState();
    m_fixup.copyPending = true;
    m_fixup.formula = const_cast<xlsFormula*>(formula);
    for (xlsToken* token = const_cast<xlsToken*>(formula->getFirstToken()); token != nullptr; token = token->m_next) {
        if (LeavesSheet(token, fromRow, fromCol, rowDelta, colDelta)) {
            // The first replacement copies the formula; the walk goes on in the copy.
            m_fixup.token = token;
            copyFixupFormula(true);
            token = m_fixup.token;
        }
    }
    std::unique_ptr<xlsFormula> copy = std::move(m_fixup.copy);
    m_fixup = FixupState();
    return copy != nullptr ? getFormula(copy.release()) : nullptr;
}
