// Annuities (present and future value, payment, periods, interest and principal parts, the
// rate by secant steps), net present value, the internal rate and straight-line and
// sum-of-years depreciation.
#include <algorithm>
#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_math.h"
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

// The sum of the values walked, each discounted once more than the one before at the
// factor (rate + 1); the first is discounted once, or not at all when `firstUndiscounted`.
class xlsDiscountListFunc : public xlsNumberListArgsFunc {
public:
    void setFactor(double factor, bool firstUndiscounted = false)
    {
        m_factor = factor;
        m_firstUndiscounted = firstUndiscounted;
    }
    void init() override
    {
        m_divisor = m_firstUndiscounted ? 1 : m_factor;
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
    bool m_firstUndiscounted = false;
};

void Npv(xlsEvaluator* evaluator, int index, int count)
{
    double rate;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &rate)) {
        return;
    }
    thread_local xlsDiscountListFunc npv;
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

// The net present value at `rate` into `sum`, the first value undiscounted; false unless
// more than one number.
bool IrrNpv(xlsEvaluator* evaluator, double rate, int index, xlsCalValue* scratch, double* sum)
{
    thread_local xlsDiscountListFunc walk;
    walk.setFactor(rate + 1, true);
    scratch->copyFrom(evaluator->getSlot(index));
    bool walked = xlsNumberWalk(evaluator, index, 1, &walk);
    evaluator->getSlot(index)->copyFrom(scratch);
    *sum = walk.sum();
    return walked && walk.count() > 1 && std::isfinite(walk.sum());
}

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
    xlsCalValue scratch;
    double previous = guess, current = guess == 0 ? 0.05 : guess * 0.5;
    double previousValue, currentValue;
    if (!IrrNpv(evaluator, previous, index, &scratch, &previousValue) ||
        !IrrNpv(evaluator, current, index, &scratch, &currentValue)) {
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
        if (!std::isfinite(u) || !IrrNpv(evaluator, next, index, &scratch, &nextValue)) {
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

// MIRR: the negative flows discounted at the finance rate, the positive ones at the
// reinvestment rate, position by position over the numbers.
class xlsMIRRListFunc : public xlsNumberListArgsFunc {
public:
    void setFactors(double finance, double reinvest)
    {
        m_finance = finance;
        m_reinvest = reinvest;
    }
    void init() override
    {
        m_financeDivisor = m_finance;
        m_reinvestDivisor = m_reinvest;
        m_negative = m_positive = 0;
        m_count = 0;
    }
    void Enum(double x) override
    {
        if (x < 0) {
            m_negative -= x / m_financeDivisor;
        } else {
            m_positive += x / m_reinvestDivisor;
        }
        ++m_count;
        m_financeDivisor *= m_finance;
        m_reinvestDivisor *= m_reinvest;
    }
    double negative() const { return m_negative; }
    double positive() const { return m_positive; }
    int count() const { return m_count; }

private:
    double m_finance = 1, m_reinvest = 1, m_financeDivisor = 1, m_reinvestDivisor = 1;
    double m_negative = 0, m_positive = 0;
    int32_t m_count = 0;
};

void mirr(xlsEvaluator* evaluator, int index, int count)
{
    xlsCalValue* values = xlsArg(evaluator, index, 0);
    double f, r;
    if (values->isError() || !xlsNumberArg(evaluator, index, count, 1, 0, &f) ||
        !xlsNumberArg(evaluator, index, count, 2, 0, &r)) {
        return;
    }
    thread_local xlsMIRRListFunc walk;
    walk.setFactors(1 + f, 1 + r);
    xlsCalValue keep;
    keep.copyFrom(values);
    if (!xlsNumberWalk(evaluator, index, 1, &walk)) {
        return;
    }
    double n = walk.count();
    if (walk.negative() == 0 || walk.positive() == 0) {
        values->setErrorCode(xlsValue::kDivZero);
        return;
    }
    xlsSetNumber(values, std::pow(walk.positive() * std::pow(1 + r, n) / (walk.negative() * (1 + f)), 1 / (n - 1)) - 1);
}

// Declining balance with a fixed rate rounded to three places; the first period counts
// `month` months.
void Db(xlsEvaluator* evaluator, int index, int count)
{
    double cost, salvage, life, periodArg, monthArg;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &cost) || !xlsNumberArg(evaluator, index, count, 1, 0, &salvage) ||
        !xlsNumberArg(evaluator, index, count, 2, 0, &life) ||
        !xlsNumberArg(evaluator, index, count, 3, 0, &periodArg) ||
        !xlsNumberArg(evaluator, index, count, 4, 12, &monthArg)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (periodArg < 0 || periodArg > 65535 || monthArg < 0 || monthArg > 65535) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    int period = static_cast<int>(periodArg), month = static_cast<int>(monthArg);
    bool periodOk = period >= 1 && (month < 12 ? period <= life + 1 : period <= life);
    if (cost < 0 || salvage < 0 || life <= 0 || !periodOk || month < 1 || month > 12) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    if (cost == 0 || cost == salvage) {
        into->setNumber(0);
        return;
    }
    double rate = xlsMath::round(1 - std::pow(salvage / cost, 1 / life), 3);
    double total = cost * rate * month / 12;
    double depreciation = total;
    for (int i = 2; i <= period; ++i) {
        depreciation = (cost - total) * rate;
        if (i > life) {
            depreciation *= (12.0 - month) / 12;
        }
        total += depreciation;
    }
    xlsSetNumber(into, depreciation);
}

// The declining-balance total at period t, linear between whole periods.
double DecliningTotal(double cost, double q, double t, bool atEnd)
{
    double whole = std::floor(t);
    double low = cost * (1 - std::pow(q, whole));
    double high = cost * (1 - std::pow(q, whole + 1));
    double weight = atEnd ? t - whole : whole + 1 - t;
    return atEnd ? low + (high - low) * weight : high - (high - low) * weight;
}

// Depreciation from `start` to `end`, switching to straight line when that gives more.
double vdb(double cost, double salvage, double life, double start, double end, double factor, bool noSwitch)
{
    if (cost < 0 || salvage < 0 || factor <= 0 || life <= 0 || start < 0 || start > end || end > life) {
        return NAN;
    }
    double q = 1 - factor / life;
    double limit = cost - salvage;
    auto total = [&](double t, bool atEnd) { return std::min(DecliningTotal(cost, q, t, atEnd), limit); };
    bool switches = false;
    double s = 0;
    if (!noSwitch) {
        s = factor > 1 ? std::floor(life - life / factor) + 1 : 0;
        if (end > s) {
            switches = true;
            if (salvage > 0) {
                double m = factor / (life - factor) + 1;
                double ms = std::pow(m, s);
                while (s < end && !(factor / life <= (1 - salvage / cost * ms) / (life - s))) {
                    s += 1;
                    ms *= m;
                }
                switches = s < end;
            }
        }
    }
    double declineEnd = switches ? std::min(end, s) : end;
    double d = start < declineEnd ? total(declineEnd, true) - total(start, false) : 0;
    if (switches) {
        double from = std::max(start, s);
        double line = (end - from) / (life - s) * (limit - total(s, true));
        d += line > 0 ? line : 0;
    }
    return d;
}

void Vdb(xlsEvaluator* evaluator, int index, int count)
{
    double v[6];
    bool noSwitch;
    for (int i = 0; i < 5; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, 0, &v[i])) {
            return;
        }
    }
    if (!xlsNumberArg(evaluator, index, count, 5, 2, &v[5]) ||
        !xlsLogicalArg(evaluator, index, count, 6, false, &noSwitch)) {
        return;
    }
    xlsSetNumber(xlsArg(evaluator, index, 0), vdb(v[0], v[1], v[2], v[3], v[4], v[5], noSwitch));
}

void Ddb(xlsEvaluator* evaluator, int index, int count)
{
    double v[4], factor;
    for (int i = 0; i < 4; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, 0, &v[i])) {
            return;
        }
    }
    if (!xlsNumberArg(evaluator, index, count, 4, 2, &factor)) {
        return;
    }
    xlsSetNumber(xlsArg(evaluator, index, 0), vdb(v[0], v[1], v[2], v[3] - 1, v[3], factor, true));
}

constexpr xlsFunctionEntry kEntries[] = {
    {11, Npv},
    {61, mirr},
    {144, Ddb},
    {222, Vdb},
    {247, Db},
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
