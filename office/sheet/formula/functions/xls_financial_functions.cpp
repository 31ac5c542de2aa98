// Annuities (present and future value, payment, periods, interest and principal parts, the
// rate by secant steps), net present value, the internal rate and straight-line and
// sum-of-years depreciation.
#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "xls_function_library.h"
#include "xls_list_walk.h"

namespace financial_functions {

// The leading arguments as numbers, then the optional number and the type flag that follow
// them; false leaves the first error in the result slot.
bool AnnuityArgs(xlsEvaluator* evaluator, int index, int count, int fixed, double* x, double* optional, bool* type)
{
    for (int i = 0; i < fixed; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, 0, &x[i])) {
            return false;
        }
    }
    return xlsNumberArg(evaluator, index, count, fixed, 0, optional) &&
           xlsLogicalArg(evaluator, index, count, fixed + 1, false, type);
}

// Each returns NaN where the answer is "#NUM!"; infinity where it is "#DIV/0!".
double Pv(double r, double n, double pmt, double fv, bool type)
{
    if (r == 0) {
        return -(n * pmt + fv);
    }
    double f = std::pow(1 + r, n);
    if (f == 0) {
        return INFINITY;
    }
    return -((type ? pmt * (1 + r) : pmt) * (f - 1) / r + fv) / f;
}

double Fv(double r, double n, double pmt, double pv, bool type)
{
    if (r == 0) {
        return -(n * pmt + pv);
    }
    double f = std::pow(1 + r, n);
    return -(f * pv + (f - 1) / r * (type ? pmt * (1 + r) : pmt));
}

double Pmt(double r, double n, double pv, double fv, bool type)
{
    if (n == 0) {
        return INFINITY;
    }
    if (r == 0) {
        return -(pv + fv) / n;
    }
    double f = std::pow(1 + r, n);
    double p = (pv + fv / f) * (-r / (1 - std::pow(1 + r, -n)));
    return type ? p / (1 + r) : p;
}

double Nper(double r, double pmt, double pv, double fv, bool type)
{
    if (r == 0) {
        return pmt == 0 ? INFINITY : -(pv + fv) / pmt;
    }
    double a = (type ? pmt * (1 + r) : pmt) / r;
    return std::log((a - fv) / (pv + a)) / std::log(1 + r);
}

double Ipmt(double r, double per, double n, double pv, double fv, bool type)
{
    if (per < 1 || n <= 0 || per > n) {
        return NAN;
    }
    if (type && per < 2) {
        return 0;
    }
    double p = Pmt(r, n, pv, fv, type);
    double interest = Fv(r, per - 1, p, pv, type) * r;
    return type ? interest / (1 + r) : interest;
}

double Ppmt(double r, double per, double n, double pv, double fv, bool type)
{
    return Pmt(r, n, pv, fv, type) - Ipmt(r, per, n, pv, fv, type);
}

void SetAnswer(xlsCalValue* into, double x)
{
    if (std::isinf(x)) {
        into->setErrorCode(xlsValue::kDivZero);
    } else {
        xlsSetNumber(into, x);
    }
}

template <double (*F)(double, double, double, double, bool)>
void ThreeAndOptional(xlsEvaluator* evaluator, int index, int count)
{
    double x[3], optional;
    bool type;
    if (AnnuityArgs(evaluator, index, count, 3, x, &optional, &type)) {
        SetAnswer(xlsArg(evaluator, index, 0), F(x[0], x[1], x[2], optional, type));
    }
}

template <double (*F)(double, double, double, double, double, bool)>
void FourAndOptional(xlsEvaluator* evaluator, int index, int count)
{
    double x[4], optional;
    bool type;
    if (AnnuityArgs(evaluator, index, count, 4, x, &optional, &type)) {
        SetAnswer(xlsArg(evaluator, index, 0), F(x[0], x[1], x[2], x[3], optional, type));
    }
}

// The balance of an annuity at a rate: 0 at the rate RATE looks for.
double annuity(double r, double n, double pmt, double pv, double fv, bool type)
{
    if (r == 0) {
        return pv + pmt * n + fv;
    }
    double f = std::pow(1 + r, n);
    return (f - 1) / r * (type ? pmt * (1 + r) : pmt) + pv * f + fv;
}

void Rate(xlsEvaluator* evaluator, int index, int count)
{
    double x[3], fv, guess;
    bool type;
    if (!AnnuityArgs(evaluator, index, count, 3, x, &fv, &type) ||
        !xlsNumberArg(evaluator, index, count, 5, 0.1, &guess)) {
        return;
    }
    guess = guess == 0 && !xlsArgOmitted(evaluator, index, count, 5) ? 0.001 : guess;
    auto balance = [&](double r) { return annuity(r, x[0], x[1], x[2], fv, type); };
    double previous = guess, current = 0.99 * guess;
    double previousValue = balance(previous), currentValue = balance(current);
    if (std::fabs(previousValue) < std::fabs(currentValue)) {
        std::swap(previous, current);
        std::swap(previousValue, currentValue);
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double firstStep = 0;
    for (int step = 0; step < 200; ++step) {
        double d = (previous - current) * currentValue / (currentValue - previousValue);
        firstStep = step == 0 ? d : firstStep;
        double clamped = std::fmax(-0.1, std::fmin(0.1, d));
        double next = current + clamped;
        double nextValue = balance(next);
        if (std::fabs(clamped) < 1e-13 || nextValue == 0 || nextValue == currentValue) {
            xlsSetNumber(into, next);
            return;
        }
        previous = current;
        previousValue = currentValue;
        current = next;
        currentValue = nextValue;
    }
    // Without meeting the stopping test the last estimate is no rate.
    into->setErrorCode(xlsValue::kNum);
}

class xlsNPVListFunc : public xlsNumberListArgsFunc {
public:
    void setFactor(double factor) { m_factor = factor; }
    void init() override
    {
        m_divisor = m_factor;
        m_sum = 0;
        m_count = 0;
    }
    void Enum(double x) override
    {
        m_sum += x / m_divisor;
        m_divisor *= m_factor;
        ++m_count;
    }
    void finish(xlsCalValue* result) override { xlsSetNumber(result, m_sum); }
    double sum() const { return m_sum; }
    int count() const { return m_count; }

private:
    double m_factor = 1;
    double m_divisor = 1;
    double m_sum = 0;
    int32_t m_count = 0;
};

void Npv(xlsEvaluator* evaluator, int index, int count)
{
    double rate;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &rate)) {
        return;
    }
    thread_local xlsNPVListFunc npv;
    npv.setFactor(1 + rate);
    if (count < 2) {
        xlsArg(evaluator, index, 0)->setNumber(0);
        return;
    }
    xlsCalValue* rateSlot = xlsArg(evaluator, index, 0);
    // The walk leaves its result in the first slot it walks.
    if (xlsNumberWalk(evaluator, index + 1, count - 1, &npv)) {
        rateSlot->copyFrom(xlsArg(evaluator, index, 1));
    } else {
        rateSlot->setErrorCode(xlsArg(evaluator, index, 1)->getError());
    }
}

// The internal rate: the first value undiscounted, the sum at a rate by the same walk.
class xlsIRRListFunc : public xlsNumberListArgsFunc {
public:
    void init() override
    {
        m_count = 0;
        m_sum = 0;
        m_divisor = 1;
    }
    void Enum(double x) override
    {
        ++m_count;
        m_sum += x / m_divisor;
        m_divisor *= m_factor;
    }
    // The net present value at `rate` into `sum`; false unless more than one number.
    bool npv(xlsEvaluator* evaluator, double rate, int index, xlsCalValue* scratch, double* sum)
    {
        m_factor = rate + 1;
        scratch->copyFrom(evaluator->getSlot(index));
        evaluator->getSlot(index)->copyFrom(scratch);
        bool walked = xlsNumberWalk(evaluator, index, 1, this);
        evaluator->getSlot(index)->copyFrom(scratch);
        *sum = m_sum;
        return walked && m_count > 1 && std::isfinite(m_sum);
    }

private:
    int32_t m_count = 0;
    double m_sum = 0;
    double m_divisor = 1;
    double m_factor = 1;
};

void Irr(xlsEvaluator* evaluator, int index, int count)
{
    double guess;
    xlsCalValue* values = xlsArg(evaluator, index, 0);
    if (values->isError()) {
        return;
    }
    if (!xlsNumberArg(evaluator, index, count, 1, 0.1, &guess)) {
        return;
    }
    thread_local xlsIRRListFunc irr;
    xlsCalValue scratch;
    double previous = guess, current = guess == 0 ? 0.05 : guess * 0.5;
    double previousValue, currentValue;
    if (!irr.npv(evaluator, previous, index, &scratch, &previousValue) ||
        !irr.npv(evaluator, current, index, &scratch, &currentValue)) {
        values->setErrorCode(xlsValue::kNum);
        return;
    }
    if (std::fabs(previousValue) < std::fabs(currentValue)) {
        std::swap(previous, current);
        std::swap(previousValue, currentValue);
    }
    for (int step = 0; step < 100; ++step) {
        double u = (previous - current) * currentValue / (currentValue - previousValue);
        double next = current + u;
        double nextValue;
        if (!std::isfinite(u) || !irr.npv(evaluator, next, index, &scratch, &nextValue)) {
            break;
        }
        if (std::fabs(u) < 1e-16 || nextValue == 0 || (nextValue == currentValue && std::fabs(u) < 1e-7)) {
            values->setNumber(next);
            return;
        }
        previous = current;
        previousValue = currentValue;
        current = next;
        currentValue = nextValue;
    }
    values->setErrorCode(xlsValue::kNum);
}

void Sln(xlsEvaluator* evaluator, int index, int)
{
    if (!evaluator->checkNumbers(3, index)) {
        return;
    }
    double c = xlsArg(evaluator, index, 0)->getNumber();
    double s = xlsArg(evaluator, index, 1)->getNumber();
    double l = xlsArg(evaluator, index, 2)->getNumber();
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (l == 0) {
        into->setErrorCode(xlsValue::kDivZero);
    } else {
        xlsSetNumber(into, (c - s) / l);
    }
}

void Syd(xlsEvaluator* evaluator, int index, int)
{
    if (!evaluator->checkNumbers(4, index)) {
        return;
    }
    double c = xlsArg(evaluator, index, 0)->getNumber();
    double s = xlsArg(evaluator, index, 1)->getNumber();
    double l = xlsArg(evaluator, index, 2)->getNumber();
    double p = xlsArg(evaluator, index, 3)->getNumber();
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (p <= 0 || l <= 0 || p > l || s < 0) {
        into->setErrorCode(xlsValue::kNum);
    } else {
        xlsSetNumber(into, (c - s) * (l - p + 1) / (l * (l + 1) * 0.5));
    }
}

constexpr xlsFunctionEntry kEntries[] = {
    {11, Npv},
    {56, ThreeAndOptional<Pv>},
    {57, ThreeAndOptional<Fv>},
    {58, ThreeAndOptional<Nper>},
    {59, ThreeAndOptional<Pmt>},
    {60, Rate},
    {62, Irr},
    {142, Sln},
    {143, Syd},
    {167, FourAndOptional<Ipmt>},
    {168, FourAndOptional<Ppmt>},
};

}  // namespace financial_functions

std::span<const xlsFunctionEntry> xlsFinancialFunctions() { return financial_functions::kEntries; }
