#include "xls_function_library.h"

#include <algorithm>
#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"

xlsFunc::Evaluate xlsFunctionFor(int num)
{
    const std::span<const xlsFunctionEntry> families[] = {
        xlsMathFunctions(),       xlsInfoFunctions(),         xlsTextFunctions(),       xlsListFunctions(),
        xlsDateFunctions(),       xlsFinancialFunctions(),    xlsLookupFunctions(),     xlsMiscFunctions(),
        xlsStatisticFunctions(),  xlsDistributionFunctions(), xlsRegressionFunctions(), xlsDatabaseFunctions(),
        xlsNumberTextFunctions(),
    };
    for (auto family : families) {
        for (const xlsFunctionEntry& entry : family) {
            if (entry.num == num) {
                return entry.evaluate;
            }
        }
    }
    return nullptr;
}

xlsCalValue* xlsArg(xlsEvaluator* evaluator, int index, int i) { return evaluator->getSlot(index + i); }

bool xlsArgOmitted(xlsEvaluator* evaluator, int index, int count, int i)
{
    if (i >= count) {
        return true;
    }
    xlsCalValue* arg = xlsArg(evaluator, index, i);
    return arg->getKind() == xlsCalValue::kPlain && arg->isEmpty();
}

namespace function_args {

// The first error among the arguments before `i` wins over the one argument i gave.
bool Failed(xlsEvaluator* evaluator, int index, int i)
{
    xlsCalValue* arg = xlsArg(evaluator, index, i);
    int code = arg->getError();
    for (int j = 0; j < i; ++j) {
        if (xlsArg(evaluator, index, j)->isError()) {
            code = xlsArg(evaluator, index, j)->getError();
            break;
        }
    }
    xlsArg(evaluator, index, 0)->setErrorCode(code);
    return false;
}

}  // namespace function_args

bool xlsNumberArg(xlsEvaluator* evaluator, int index, int count, int i, double fallback, double* x)
{
    if (xlsArgOmitted(evaluator, index, count, i)) {
        *x = fallback;
        return true;
    }
    xlsCalValue* arg = xlsArg(evaluator, index, i);
    if (!arg->checkNumber(evaluator)) {
        return function_args::Failed(evaluator, index, i);
    }
    *x = arg->getNumber();
    return true;
}

bool xlsLogicalArg(xlsEvaluator* evaluator, int index, int count, int i, bool fallback, bool* on)
{
    if (xlsArgOmitted(evaluator, index, count, i)) {
        *on = fallback;
        return true;
    }
    xlsCalValue* arg = xlsArg(evaluator, index, i);
    if (!arg->checkLogical(evaluator)) {
        return function_args::Failed(evaluator, index, i);
    }
    *on = arg->getLogical();
    return true;
}

bool xlsWordArg(xlsEvaluator* evaluator, int index, int count, int i, int fallback, int* n)
{
    if (xlsArgOmitted(evaluator, index, count, i)) {
        *n = fallback;
        return true;
    }
    xlsCalValue* arg = xlsArg(evaluator, index, i);
    if (!arg->checkWord(evaluator)) {
        return function_args::Failed(evaluator, index, i);
    }
    *n = static_cast<int>(arg->getNumber());
    return true;
}

bool xlsTextArg(xlsEvaluator* evaluator, int index, int count, int i, BString* text)
{
    xlsCalValue* arg = xlsArg(evaluator, index, i);
    if (i >= count || !arg->checkText(evaluator)) {
        return i < count ? function_args::Failed(evaluator, index, i) : false;
    }
    *text = arg->getTextBuffer()->toString();
    return true;
}

bool xlsSizeArray(xlsValueArray* array, int64_t rows, int64_t cols)
{
    // Each element is a value object of its own: far fewer of them than of collected numbers,
    // one column of the largest grid (a whole sheet's block would be gigabytes).
    constexpr uint64_t kMostArrayValues = uint64_t{1} << 20;
    const uint64_t bound = std::min<uint64_t>(xlsMostCollectedNumbers(), kMostArrayValues);
    if (rows < 0 || cols < 0 || static_cast<uint64_t>(rows * cols) > bound) {
        return false;
    }
    array->setSize(static_cast<int>(rows), static_cast<int>(cols));
    return array->getRowCount() == rows && array->getColCount() == cols;
}

void setArrayError(xlsCalValue* into, int code)
{
    xlsValueArray* array = into->makeArray();
    if (xlsSizeArray(array, 1, 1)) {
        array->getValue(0, 0)->setError(code);
    } else {
        into->setErrorCode(code);
    }
}

void xlsSetNumber(xlsCalValue* into, double x)
{
    if (std::isfinite(x)) {
        into->setNumber(x);
    } else {
        into->setErrorCode(xlsValue::kNum);
    }
}

bool xlsArgAsArray(xlsEvaluator* evaluator, const xlsCalValue* v, xlsValueArray* out)
{
    xlsSheet* sheet = nullptr;
    xlsTRange r;
    if (v->getRectangle(&sheet, &r)) {
        if (sheet == nullptr) {
            return false;
        }
        if (!xlsSizeArray(out, int64_t{r.getRow2()} - r.getRow1() + 1, int64_t{r.getCol2()} - r.getCol1() + 1)) {
            return false;
        }
        for (int row = r.getRow1(); row <= std::min(r.getRow2(), sheet->getSize() - 1); ++row) {
            for (int col = r.getCol1(); col <= r.getCol2(); ++col) {
                if (const xlsCell* cell = evaluator->getCell(sheet, row, col)) {
                    out->getValue(row - r.getRow1(), col - r.getCol1())->TqCopy(cell);
                }
            }
        }
        return true;
    }
    if (v->isArray()) {
        out->copy(v->getArray());
        return true;
    }
    if (v->isRegion() || v->isRange3d()) {
        return false;
    }
    if (!xlsSizeArray(out, 1, 1)) {
        return false;
    }
    out->getValue(0, 0)->TqCopy(v);
    return true;
}

namespace function_args {

// 2^26 numbers: half a gigabyte of doubles at the most.
size_t g_mostCollected = size_t{1} << 26;

}  // namespace function_args

size_t xlsMostCollectedNumbers() { return function_args::g_mostCollected; }

void xlsSetMostCollectedNumbers(size_t n) { function_args::g_mostCollected = n; }
