// The worksheet functions beyond the engine's own IF, CHOOSE and SUM: each family keeps a
// table of function numbers and their evaluations, and the function table asks for them
// once, when it is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ebase/bstring.h"
#include "sheetformula/xls_func.h"

class xlsCalValue;
class xlsValueArray;
class xlsEvaluator;

struct xlsFunctionEntry {
    int16_t num;
    xlsFunc::Evaluate evaluate;
};

std::span<const xlsFunctionEntry> xlsMathFunctions();
std::span<const xlsFunctionEntry> xlsInfoFunctions();
std::span<const xlsFunctionEntry> xlsTextFunctions();
std::span<const xlsFunctionEntry> xlsListFunctions();
std::span<const xlsFunctionEntry> xlsDateFunctions();
std::span<const xlsFunctionEntry> xlsFinancialFunctions();
std::span<const xlsFunctionEntry> xlsLookupFunctions();
std::span<const xlsFunctionEntry> xlsMiscFunctions();
std::span<const xlsFunctionEntry> xlsStatisticFunctions();
std::span<const xlsFunctionEntry> xlsDistributionFunctions();
std::span<const xlsFunctionEntry> xlsRegressionFunctions();
std::span<const xlsFunctionEntry> xlsDatabaseFunctions();
std::span<const xlsFunctionEntry> xlsNumberTextFunctions();

// An add-in function: found by name, with its argument counts and classes.
struct xlsAddinEntry {
    const char* name;
    int min;
    int max;
    uint16_t argTypes;
    bool isVolatile;
    xlsFunc::Evaluate evaluate;
};
std::span<const xlsAddinEntry> xlsAddinFunctions();
std::span<const xlsAddinEntry> xlsBondFunctions();
std::span<const xlsAddinEntry> xlsEngineeringFunctions();
// The 360-day count between two serials (European or US method); false when either is no
// valid date.
bool xlsDays360(double first, double last, bool european, double* days);

// The evaluation of a function number, null when no family has one.
xlsFunc::Evaluate xlsFunctionFor(int num);

// Argument i (from 0) of a call whose first argument sits in slot `index`.
xlsCalValue* xlsArg(xlsEvaluator* evaluator, int index, int i);
// A trailing optional argument: absent (past `count`) or blank.
bool xlsArgOmitted(xlsEvaluator* evaluator, int index, int count, int i);
// The argument made a number, `fallback` when it is omitted; false leaves its error in the
// result slot (an earlier argument's error winning).
bool xlsNumberArg(xlsEvaluator* evaluator, int index, int count, int i, double fallback, double* x);
// As xlsNumberArg, for a logical (a number counts as one).
bool xlsLogicalArg(xlsEvaluator* evaluator, int index, int count, int i, bool fallback, bool* on);
// The argument as a word (0 to 65535), `fallback` when omitted.
bool xlsWordArg(xlsEvaluator* evaluator, int index, int count, int i, int fallback, int* n);
// The argument as text.
bool xlsTextArg(xlsEvaluator* evaluator, int index, int count, int i, BString* text);
// A number that is not finite is "#NUM!".
void xlsSetNumber(xlsCalValue* into, double x);
// An argument as an array of its values: a range's cells, an array as it is, a value as
// one element; false for a region, a span of sheets or a reference without a sheet.
bool xlsArgAsArray(xlsEvaluator* evaluator, const xlsCalValue* v, xlsValueArray* out);
// Sizes an array to rows x cols; false, with the array as it was or smaller, when the block
// is past the collecting bound, or has more than 2^20 elements, or memory ran out on the way.
bool xlsSizeArray(xlsValueArray* array, int64_t rows, int64_t cols);
// A 1 x 1 array holding the error code, or the error itself when no array can be had.
void setArrayError(xlsCalValue* into, int code);
// The most numbers one call collects; past it the call is "#NUM!". Settable for tests.
size_t xlsMostCollectedNumbers();
void xlsSetMostCollectedNumbers(size_t n);
