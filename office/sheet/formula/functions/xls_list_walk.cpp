// The walks visit only the cells that exist, row by row, clipped to the sheet's used rows
// and columns: a whole column costs its filled cells, and nothing is allocated.
#include "xls_list_walk.h"

#include "sheetformula/xls_area_walk.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"

namespace list_walk {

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

// The walk both families share: every argument in order, references through their
// areas, arrays through their elements, `visitCell` taking each cell and `visit` each
// element (false ends the walk, its error in `error`) and `direct` each other argument.
template <typename VisitCell, typename Visit, typename Direct>
bool Walk(xlsEvaluator* evaluator, int index, int count, int* error, VisitCell visitCell, Visit visit, Direct direct)
{
    auto area = [evaluator, error, &visitCell](xlsSheet* sheet, const xlsTRange& r) {
        if (sheet == nullptr) {
            *error = xlsValue::kRef;
            return false;
        }
        return xlsEachCell(evaluator, sheet, r, [&visitCell](int, int, const xlsCell* cell) {
            return visitCell(static_cast<const xlsValue*>(cell));
        });
    };
    for (int i = index; i < index + count && *error == 0; ++i) {
        xlsCalValue* arg = evaluator->getSlot(i);
        if (IsReference(arg)) {
            EachArea(arg, area);
        } else if (arg->isArray()) {
            EachElement(arg->getArray(), visit);
        } else {
            direct(arg);
        }
    }
    return *error == 0;
}

// The walk's end: its error, or the accumulator's result, in slot `index`.
template <typename Func>
bool Finish(xlsEvaluator* evaluator, int index, int error, Func* func)
{
    xlsCalValue* result = evaluator->getSlot(index);
    if (error != 0) {
        result->setErrorCode(error);
        return false;
    }
    func->finish(result);
    return true;
}

}  // namespace list_walk

using list_walk::Finish;
using list_walk::Walk;

bool xlsNumberWalk(xlsEvaluator* evaluator, int index, int count, xlsNumberListArgsFunc* func)
{
    int error = 0;
    auto number = [func, &error](const xlsValue* v) {
        if (v->isNumber()) {
            func->Enum(v->getNumber());
        } else if (v->isError()) {
            error = v->getError();
        }
        return error == 0;
    };
    auto direct = [evaluator, func, &error](xlsCalValue* arg) {
        if (arg->isError()) {
            error = arg->getError();
        } else if (arg->checkNumber(evaluator)) {
            func->Enum(arg->getNumber());
        } else {
            error = arg->isError() ? arg->getError() : xlsValue::kValueError;
        }
    };
    // Under Lotus evaluation the cells that hold no number count, unless the function
    // takes only numbers there (eLotusConsider0): a text as 0, anything else as 1 or 0.
    bool cellsCount = evaluator->isLotusEvaluation() && (evaluator->getOptions() & xlsEvaluator::eLotusConsider0) == 0;
    auto cell = [func, &number, cellsCount](const xlsValue* v) {
        if (!cellsCount || v->isNumber() || v->isError()) {
            return number(v);
        }
        func->Enum(v->isText() || v->getNumber() == 0 ? 0.0 : 1.0);
        return true;
    };
    func->init();
    Walk(evaluator, index, count, &error, cell, number, direct);
    return Finish(evaluator, index, error, func);
}

bool xlsGeneralWalk(xlsEvaluator* evaluator, int index, int count, xlsListArgsFunc* func, bool errorsPass)
{
    int error = 0;
    auto value = [func, &error, errorsPass](const xlsValue* v) {
        if (v->isError() && !errorsPass) {
            error = v->getError();
            return false;
        }
        func->Enum(v);
        return true;
    };
    auto direct = [evaluator, func, &error, errorsPass](xlsCalValue* arg) {
        if (arg->isError() && !errorsPass) {
            error = arg->getError();
        } else {
            func->Enum(evaluator, arg);
        }
    };
    func->init();
    Walk(evaluator, index, count, &error, value, value, direct);
    return Finish(evaluator, index, error, func);
}
