// Information and logic: the IS functions, TYPE, ERROR.TYPE, N, T, NOT, the constants and
// the sizes of references and arrays.
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_sheet.h"
#include "xls_function_library.h"

namespace info_functions {

template <bool (*Test)(const xlsValue& v)>
void Is(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    v->checkValue(evaluator);
    v->setLogical(Test(*v));
}

bool Na(const xlsValue& v) { return v.isNA(); }
bool Error(const xlsValue& v) { return v.isError(); }
bool Err(const xlsValue& v) { return v.isError() && !v.isNA(); }
bool Text(const xlsValue& v) { return v.isText(); }
bool NonText(const xlsValue& v) { return !v.isText(); }
bool Number(const xlsValue& v) { return v.isNumber(); }
bool Blank(const xlsValue& v) { return v.isEmpty(); }
bool Logical(const xlsValue& v) { return v.isLogical(); }

void IsRef(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    v->setLogical(v->isReference() || v->isRange3d());
}

void Type(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    if (v->isArray() || v->isRange()) {
        v->setNumber(64);
        return;
    }
    if (v->isRegion() || v->isRange3d()) {
        v->setNumber(16);
        return;
    }
    v->checkValue(evaluator);
    switch (v->getType()) {
        case xlsValue::kText: v->setNumber(2); break;
        case xlsValue::kLogical: v->setNumber(4); break;
        case xlsValue::kError: v->setNumber(16); break;
        default: v->setNumber(1); break;
    }
}

void ErrorType(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    v->checkValue(evaluator);
    if (v->isError() && v->getError() >= xlsValue::kNull && v->getError() <= xlsValue::kNA) {
        v->setNumber(v->getError());
    } else {
        v->setErrorCode(xlsValue::kNA);
    }
}

// A reference reads its top-left cell, an array its first element.
void TopLeft(xlsEvaluator* evaluator, xlsCalValue* v)
{
    xlsSheet* sheet = nullptr;
    xlsTRange range;
    if (v->getRectangle(&sheet, &range)) {
        if (sheet == nullptr) {
            v->setErrorCode(xlsValue::kRef);
        } else {
            v->setCalValue(evaluator->getCell(sheet, range.getRow1(), range.getCol1()));
        }
    } else if (v->isArray()) {
        xlsValue first;
        first.TqCopy(v->getArray()->getValue(0, 0));
        v->setCalValue(&first);
    } else {
        v->checkValue(evaluator);
    }
}

void N(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    TopLeft(evaluator, v);
    if (v->isLogical()) {
        v->setNumber(v->getLogical() ? 1 : 0);
    } else if (!v->isNumber() && !v->isError()) {
        v->setNumber(0);
    }
}

void T(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    TopLeft(evaluator, v);
    if (!v->isText() && !v->isError()) {
        v->setTextValue(BString(""));
    }
}

void Not(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    v->checkValue(evaluator);
    if (v->isText() && v->checkNumber(evaluator)) {
        v->setLogical(v->getNumber() == 0);
    } else if (!v->isError() && v->checkLogical(evaluator)) {
        v->setLogical(!v->getLogical());
    }
}

void True(xlsEvaluator* evaluator, int index, int) { xlsArg(evaluator, index, 0)->setLogical(true); }
void False(xlsEvaluator* evaluator, int index, int) { xlsArg(evaluator, index, 0)->setLogical(false); }
void Na(xlsEvaluator* evaluator, int index, int) { xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNA); }

template <bool Rows>
void Size(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    xlsSheet* sheet = nullptr;
    xlsTRange range;
    if (v->getRectangle(&sheet, &range)) {
        v->setNumber(Rows ? range.getRow2() - range.getRow1() + 1 : range.getCol2() - range.getCol1() + 1);
    } else if (v->isArray()) {
        v->setNumber(Rows ? v->getArray()->getRowCount() : v->getArray()->getColCount());
    } else if (v->isRegion() || v->isRange3d()) {
        v->setErrorCode(xlsValue::kRef);
    } else if (v->isText()) {
        v->setErrorCode(xlsValue::kValueError);
    } else if (!v->isError()) {
        v->setNumber(1);
    }
}

constexpr xlsFunctionEntry kEntries[] = {
    {2, Is<Na>},    {3, Is<Error>},     {10, Na},           {34, True},       {35, False},
    {38, Not},      {76, Size<true>},   {77, Size<false>},  {86, Type},       {105, IsRef},
    {126, Is<Err>}, {127, Is<Text>},    {128, Is<Number>},  {129, Is<Blank>}, {130, T},
    {131, N},       {190, Is<NonText>}, {198, Is<Logical>}, {261, ErrorType},
};

}  // namespace info_functions

std::span<const xlsFunctionEntry> xlsInfoFunctions() { return info_functions::kEntries; }
