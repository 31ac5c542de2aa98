// Numbers as text through number formats: TEXT with a format of its own, FIXED, DOLLAR
// (and WON), USDOLLAR with formats they build.
#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_math.h"
#include "sheetmodel/xls_value_format.h"
#include "xls_function_library.h"

namespace number_text_functions {

constexpr int kLongestText = xlsEvaluator::kLongestText;

// The value formatted with the code into `into`; "#VALUE!" when the code does not parse or
// the text would pass the longest text. TEXT shows the spaces the format leaves in front.
void Format(const xlsValue* value, const BString& code, xlsCalValue* into, bool spacesInFront = false)
{
    xlsValueFormat format;
    xlsCharBuffer text(code);
    xlsFormatBuffer out;
    if (!format.parse(nullptr, &text, nullptr, 0)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    format.format(nullptr, value, &out);
    if (out.getLength() >= kLongestText + 1) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    xlsCharBuffer shown;
    shown.repeatChar(BChar(' '), spacesInFront ? out.getSpaceCount() : 0);
    shown.append(&out);
    into->setTextValue(shown.toString());
}

void Text(xlsEvaluator* evaluator, int index, int count)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    v->checkValue(evaluator);
    BString code;
    if (v->isError() || !xlsTextArg(evaluator, index, count, 1, &code)) {
        evaluator->pop(count, index);
        return;
    }
    xlsValue value;
    value.TqCopy(v);
    if (v->isText()) {
        xlsValue number;
        if (number.stringToNumber(nullptr, v->getTextBuffer(), nullptr) && number.isNumber()) {
            value.setValue(number.getNumber());
        }
    }
    Format(&value, code, v, true);
}

// "0" with `decimals` zeros after a point, or the number rounded to the left of the point
// when `decimals` is negative.
bool Decimals(xlsCharBuffer* code, double* x, double count)
{
    if (count > 127) {
        return false;
    }
    // Rounding to more than 400 places before the point leaves 0 as surely as to 2^31.
    const int decimals = static_cast<int>(std::fmax(count, -400));
    if (decimals < 0) {
        *x = xlsMath::round(*x, decimals);
        return true;
    }
    if (decimals > 0) {
        code->append('.');
        code->repeatChar(BChar('0'), decimals);
    }
    return true;
}

void Fixed(xlsEvaluator* evaluator, int index, int count)
{
    double x, decimals;
    bool noCommas;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x) || !xlsNumberArg(evaluator, index, count, 1, 2, &decimals) ||
        !xlsLogicalArg(evaluator, index, count, 2, false, &noCommas)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsCharBuffer code;
    code.append(BString(noCommas ? "0" : "#,##0"));
    if (!Decimals(&code, &x, std::trunc(decimals))) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    xlsValue value;
    value.setValue(x);
    Format(&value, code.toString(), into);
}

template <bool UnitedStates>
void Dollar(xlsEvaluator* evaluator, int index, int count)
{
    const xlsLocalInfo* locale = xlsLocalInfo::getLocalInfo();
    double x, decimals;
    double fallback = UnitedStates ? 2 : (count < 2 ? 0 : locale->getCurrencyDigits());
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x) ||
        !xlsNumberArg(evaluator, index, count, 1, fallback, &decimals)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsCharBuffer digits;
    digits.append(BString("#,##0"));
    if (!Decimals(&digits, &x, std::trunc(decimals))) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    xlsCharBuffer code;
    if (UnitedStates) {
        code.append(BString("_(\"$\""));
        code.append(&digits);
        code.append(BString("_);\\(\"$\""));
        code.append(&digits);
        code.append(BString("\\)"));
    } else {
        code.append(locale->getPosPrefix(false, true));
        code.append(&digits);
        code.append(locale->getPosSuffix(false, true));
        code.append(';');
        code.append(locale->getNegPrefix(false, true));
        code.append(&digits);
        code.append(locale->getNegSuffix(false, true));
    }
    xlsValue value;
    value.setValue(x);
    Format(&value, code.toString(), into);
}

constexpr xlsFunctionEntry kEntries[] = {
    {13, Dollar<false>},
    {14, Fixed},
    {48, Text},
    {204, Dollar<true>},
};

}  // namespace number_text_functions

std::span<const xlsFunctionEntry> xlsNumberTextFunctions() { return number_text_functions::kEntries; }
