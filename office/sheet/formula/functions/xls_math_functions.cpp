// Mathematics and trigonometry: the one-number functions, the two-number ones, LOG and
// TRUNC.
#include <cmath>
#include <limits>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_math.h"
#include "xls_function_library.h"

namespace math_functions {

constexpr double kE = 2.718281828459045;

template <double (*F)(double)>
void OneNumber(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* x = xlsArg(evaluator, index, 0);
    if (x->checkNumber(evaluator)) {
        xlsSetNumber(x, F(x->getNumber()));
    }
}

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Atan(double x) { return std::atan(x); }
double Asin(double x) { return x < -1 || x > 1 ? kNoNumber : std::asin(x); }
double Acos(double x) { return x < -1 || x > 1 ? kNoNumber : std::acos(x); }
double Sinh(double x) { return (std::pow(kE, x) - std::pow(kE, -x)) / 2; }
double Cosh(double x) { return (std::pow(kE, x) + std::pow(kE, -x)) / 2; }
double Tanh(double x)
{
    if (x == 0) {
        return 0;
    }
    if (x < -100 || x > 100) {
        return x < 0 ? -1 : 1;
    }
    return Sinh(x) / Cosh(x);
}
double Asinh(double x) { return std::log(x + std::pow(1 + x * x, 0.5)); }
double Acosh(double x) { return std::log(x + std::pow(x * x - 1, 0.5)); }
double Atanh(double x) { return x >= 1 || x <= -1 ? kNoNumber : 0.5 * std::log((1 + x) / (1 - x)); }
double Sqrt(double x) { return x < 0 ? kNoNumber : std::sqrt(x); }
double Exp(double x) { return std::exp(x); }
double Ln(double x) { return x <= 0 ? kNoNumber : std::log(x); }
double Log10(double x) { return x <= 0 ? kNoNumber : std::log10(x); }
double Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
double Abs(double x) { return x < 0 ? -x : x; }
double Int(double x) { return std::floor(x); }
double Fact(double x)
{
    double n = std::trunc(x);
    if (n < 0 || n > 170) {
        return kNoNumber;
    }
    double product = 1;
    for (int i = 2; i <= static_cast<int>(n); ++i) {
        product *= i;
    }
    return product;
}
double Even(double x) { return 2 * xlsMath::roundUp(x / 2); }
double Odd(double x)
{
    double c = x >= 0 ? 0.5 : -0.5;
    return (std::ceil(x * c - 0.5) + 0.5) / c;
}

void Pi(xlsEvaluator* evaluator, int index, int) { xlsArg(evaluator, index, 0)->setNumber(3.141592653589793); }

void Rand(xlsEvaluator* evaluator, int index, int)
{
    // The generator pushes its number above the result slot, which takes it.
    evaluator->setTopIndex(index - 1);
    evaluator->rand();
}

// Both arguments as numbers, the first error winning.
template <void (*F)(xlsCalValue* into, double a, double b)>
void TwoNumbers(xlsEvaluator* evaluator, int index, int)
{
    if (evaluator->checkNumbers(2, index)) {
        F(xlsArg(evaluator, index, 0), xlsArg(evaluator, index, 0)->getNumber(),
          xlsArg(evaluator, index, 1)->getNumber());
    }
}

void Atan2(xlsCalValue* into, double x, double y)
{
    if (x == 0 && y == 0) {
        into->setErrorCode(xlsValue::kDivZero);
    } else {
        into->setNumber(std::atan2(y, x));
    }
}

void Mod(xlsCalValue* into, double n, double d)
{
    if (d == 0) {
        into->setErrorCode(xlsValue::kDivZero);
    } else {
        xlsSetNumber(into, n - d * std::floor(n / d));
    }
}

// Under Lotus evaluation MOD is the remainder of the integer parts, with the sign of n.
void LotusMod(xlsEvaluator* evaluator, int index, int count)
{
    if (!evaluator->isLotusEvaluation()) {
        TwoNumbers<Mod>(evaluator, index, count);
    } else if (evaluator->checkNumbers(2, index)) {
        xlsCalValue* into = xlsArg(evaluator, index, 0);
        double n = std::trunc(into->getNumber());
        double d = std::trunc(xlsArg(evaluator, index, 1)->getNumber());
        if (xlsArg(evaluator, index, 1)->getNumber() == 0) {
            into->setErrorCode(xlsValue::kDivZero);
        } else {
            xlsSetNumber(into, std::fmod(n, d));
        }
    }
}

void Floor(xlsCalValue* into, double x, double s)
{
    if (x * s < 0) {
        into->setErrorCode(xlsValue::kNum);
    } else if (s != 0) {
        xlsSetNumber(into, std::floor(x / s) * s);
    } else if (x != 0) {
        into->setErrorCode(xlsValue::kDivZero);
    } else {
        into->setNumber(0);
    }
}

void Ceiling(xlsCalValue* into, double x, double s)
{
    if (x * s < 0) {
        into->setErrorCode(xlsValue::kNum);
    } else {
        xlsSetNumber(into, s != 0 ? std::ceil(x / s) * s : 0);
    }
}

// Decimal places beyond the doubles' reach change nothing; the cut keeps them in an int.
int Places(double d) { return static_cast<int>(xlsMath::bound(-400.0, std::trunc(d), 400.0)); }

void Round(xlsCalValue* into, double x, double d) { xlsSetNumber(into, xlsMath::round(x, Places(d))); }
void RoundUp(xlsCalValue* into, double x, double d) { xlsSetNumber(into, xlsMath::roundUpDown(x, Places(d), true)); }
void RoundDown(xlsCalValue* into, double x, double d) { xlsSetNumber(into, xlsMath::roundUpDown(x, Places(d), false)); }

void Trunc(xlsEvaluator* evaluator, int index, int count)
{
    double x, digits;
    if (xlsNumberArg(evaluator, index, count, 0, 0, &x) && xlsNumberArg(evaluator, index, count, 1, 0, &digits)) {
        RoundDown(xlsArg(evaluator, index, 0), x, digits);
    }
}

void Log(xlsEvaluator* evaluator, int index, int count)
{
    double x, base;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x) || !xlsNumberArg(evaluator, index, count, 1, 10, &base)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (base == 1) {
        into->setErrorCode(xlsValue::kDivZero);
    } else if (x <= 0 || base <= 0) {
        into->setErrorCode(xlsValue::kNum);
    } else {
        xlsSetNumber(into, count < 2 ? std::log10(x) : std::log(x) / std::log(base));
    }
}

constexpr xlsFunctionEntry kEntries[] = {
    {15, OneNumber<Sin>},
    {16, OneNumber<Cos>},
    {17, OneNumber<Tan>},
    {18, OneNumber<Atan>},
    {19, Pi},
    {20, OneNumber<Sqrt>},
    {21, OneNumber<Exp>},
    {22, OneNumber<Ln>},
    {23, OneNumber<Log10>},
    {24, OneNumber<Abs>},
    {25, OneNumber<Int>},
    {26, OneNumber<Sign>},
    {27, TwoNumbers<Round>},
    {39, LotusMod},
    {63, Rand},
    {97, TwoNumbers<Atan2>},
    {98, OneNumber<Asin>},
    {99, OneNumber<Acos>},
    {109, Log},
    {184, OneNumber<Fact>},
    {197, Trunc},
    {212, TwoNumbers<RoundUp>},
    {213, TwoNumbers<RoundDown>},
    {229, OneNumber<Sinh>},
    {230, OneNumber<Cosh>},
    {231, OneNumber<Tanh>},
    {232, OneNumber<Asinh>},
    {233, OneNumber<Acosh>},
    {234, OneNumber<Atanh>},
    {279, OneNumber<Even>},
    {285, TwoNumbers<Floor>},
    {288, TwoNumbers<Ceiling>},
    {298, OneNumber<Odd>},
};

}  // namespace math_functions

std::span<const xlsFunctionEntry> xlsMathFunctions() { return math_functions::kEntries; }
