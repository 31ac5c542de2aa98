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

void xlsCalCalcEngine::moveReferences(xlsBook* book, xlsSheet* sheet, const xlsTRange& block, int rowDelta,
                                      int colDelta)
{
    const int index = sheet->getIndex();
    const FixupBlock source{book, index, block.getRow1(), block.getCol1(), index, block.getRow2(), block.getCol2()};
    const FixupBlock destination{book,
                                 index,
                                 block.getRow1() + rowDelta,
                                 block.getCol1() + colDelta,
                                 index,
                                 block.getRow2() + rowDelta,
                                 block.getCol2() + colDelta};
    // A block moving back over cells deletes them: ranges reaching into them shrink.
    fixup(source, destination, rowDelta < 0 || colDelta < 0 ? kFixupShrink : 0, nullptr);
}
