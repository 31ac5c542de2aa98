#include "xls_function_library.h"

#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"

xlsFunc::Evaluate xlsFunctionFor(int num)
{
    for (auto family : {xlsMathFunctions(), xlsInfoFunctions(), xlsTextFunctions(), xlsListFunctions(),
                        xlsDateFunctions(), xlsFinancialFunctions(), xlsLookupFunctions(), xlsMiscFunctions()}) {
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

void xlsSetNumber(xlsCalValue* into, double x)
{
    if (std::isfinite(x)) {
        into->setNumber(x);
    } else {
        into->setErrorCode(xlsValue::kNum);
    }
}
