// The walks visit only the cells that exist, row by row, clipped to the sheet's used rows
// and columns: a whole column costs its filled cells, and nothing is allocated.
#include "xls_list_walk.h"

#include <algorithm>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"

namespace list_walk {

// Every existing cell of the area, row-major; the visitor answers false to stop.
template <typename Visit>
bool EachCell(xlsSheet* sheet, const xlsTRange& area, Visit visit)
{
    int lastRow = std::min(area.getRow2(), sheet->getSize() - 1);
    for (int row = area.getRow1(); row <= lastRow; ++row) {
        xlsRow* cells = sheet->getRow(row);
        if (cells == nullptr) {
            continue;
        }
        int lastCol = std::min(area.getCol2(), cells->getSize() - 1);
        for (int col = area.getCol1(); col <= lastCol; ++col) {
            if (xlsCell* cell = cells->getCell(col); cell != nullptr && !visit(static_cast<const xlsValue*>(cell))) {
                return false;
            }
        }
    }
    return true;
}

// Every rectangle a reference stands for with its sheet (null when it is gone).
template <typename Visit>
bool EachArea(const xlsCalValue* arg, Visit visit)
{
    switch (arg->getKind()) {
        case xlsCalValue::kCell:
        case xlsCalValue::kRange: return visit(arg->getSheet(), arg->getRange());
        case xlsCalValue::kRegion:
            for (const xlsTRange& r : arg->getRegion()) {
                if (!visit(arg->getSheet(), r)) {
                    return false;
                }
            }
            return true;
        case xlsCalValue::kRange3d:
            for (int s = arg->getFirstSheet(); s <= arg->getLastSheet(); ++s) {
                if (!visit(arg->getSheet()->getBook()->getSheet(s), arg->getRange())) {
                    return false;
                }
            }
            return true;
        default: return true;
    }
}

template <typename Visit>
bool EachElement(const xlsValueArray* array, Visit visit)
{
    for (int r = 0; r < array->getRowCount(); ++r) {
        for (int c = 0; c < array->getColCount(); ++c) {
            if (!visit(array->getValue(r, c))) {
                return false;
            }
        }
    }
    return true;
}

bool IsReference(const xlsCalValue* arg) { return arg->isReference() || arg->isRange3d(); }

}  // namespace list_walk

using list_walk::EachArea;
using list_walk::EachCell;
using list_walk::EachElement;
using list_walk::IsReference;

bool xlsNumberWalk(xlsEvaluator* evaluator, int index, int count, xlsNumberListArgsFunc* func)
{
    xlsCalValue* result = evaluator->getSlot(index);
    int error = 0;
    auto number = [func, &error](const xlsValue* v) {
        if (v->isNumber()) {
            func->Enum(v->getNumber());
        } else if (v->isError()) {
            error = v->getError();
        }
        return error == 0;
    };
    auto area = [&error, &number](xlsSheet* sheet, const xlsTRange& r) {
        if (sheet == nullptr) {
            error = xlsValue::kRef;
            return false;
        }
        return EachCell(sheet, r, number);
    };
    func->init();
    for (int i = index; i < index + count && error == 0; ++i) {
        xlsCalValue* arg = evaluator->getSlot(i);
        if (IsReference(arg)) {
            EachArea(arg, area);
        } else if (arg->isArray()) {
            EachElement(arg->getArray(), number);
        } else if (arg->isError()) {
            error = arg->getError();
        } else if (arg->checkNumber(evaluator)) {
            func->Enum(arg->getNumber());
        } else {
            error = arg->isError() ? arg->getError() : xlsValue::kValueError;
        }
    }
    if (error != 0) {
        result->setErrorCode(error);
        return false;
    }
    func->finish(result);
    return true;
}

bool xlsGeneralWalk(xlsEvaluator* evaluator, int index, int count, xlsListArgsFunc* func, bool errorsPass)
{
    xlsCalValue* result = evaluator->getSlot(index);
    int error = 0;
    auto value = [func, &error, errorsPass](const xlsValue* v) {
        if (v->isError() && !errorsPass) {
            error = v->getError();
            return false;
        }
        func->Enum(v);
        return true;
    };
    auto area = [&error, &value](xlsSheet* sheet, const xlsTRange& r) {
        if (sheet == nullptr) {
            error = xlsValue::kRef;
            return false;
        }
        return EachCell(sheet, r, value);
    };
    func->init();
    for (int i = index; i < index + count && error == 0; ++i) {
        xlsCalValue* arg = evaluator->getSlot(i);
        if (IsReference(arg)) {
            EachArea(arg, area);
        } else if (arg->isArray()) {
            EachElement(arg->getArray(), value);
        } else if (arg->isError() && !errorsPass) {
            error = arg->getError();
        } else {
            func->Enum(evaluator, arg);
        }
    }
    if (error != 0) {
        result->setErrorCode(error);
        return false;
    }
    func->finish(result);
    return true;
}
