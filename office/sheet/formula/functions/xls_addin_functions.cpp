// The add-in functions found by name: base conversions, DELTA, GESTEP, QUOTIENT, MROUND,
// SQRTPI, ISEVEN, ISODD, FACTDOUBLE, GCD, LCM, MULTINOMIAL, SERIESSUM, DOLLARDE,
// DOLLARFR, RANDBETWEEN, WEEKNUM, NETWORKDAYS, WORKDAY, FVSCHEDULE, XNPV, XIRR and
// SQL.REQUEST.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <limits>
#include <vector>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_date_time.h"
#include "xls_distribution_math.h"
#include "xls_function_library.h"
#include "xls_list_walk.h"

namespace addin_functions {

// Ten digits at most; the tenth marks a negative number in the base's complement.
constexpr int kDigits = 10;

struct Range {
    double low;
    double high;
};
constexpr Range kBinary = {-512, 511};
constexpr Range kOctal = {-536870912, 536870911};
constexpr Range kHex = {-549755813888.0, 549755813887.0};

// Digits of `base` read from the right, the tenth making the value negative.
bool DigitsValue(const std::vector<int>& digits, int base, double* value)
{
    if (digits.empty() || digits.size() > static_cast<size_t>(kDigits)) {
        return false;
    }
    double v = 0;
    for (int d : digits) {
        if (d >= base) {
            return false;
        }
        v = v * base + d;
    }
    if (digits.size() == static_cast<size_t>(kDigits) && digits[0] >= base / 2) {
        v -= std::pow(base, kDigits);
    }
    *value = v;
    return true;
}

// The first argument read as a number written in `base`, within the range.
bool checkBase(xlsEvaluator* evaluator, int index, int base, Range range, double* value)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    v->checkValue(evaluator);
    std::vector<int> digits;
    if (v->isEmpty()) {
        *value = 0;
        return true;
    }
    if (v->isError()) {
        return false;
    }
    if (v->isNumber()) {
        double x = v->getNumber();
        if (x < 0 || x != std::floor(x) || x >= 1e10) {
            v->setErrorCode(xlsValue::kNum);
            return false;
        }
        for (double rest = x; rest >= 1 || digits.empty(); rest = std::floor(rest / 10)) {
            digits.insert(digits.begin(), static_cast<int>(std::fmod(rest, 10)));
            if (rest < 1) {
                break;
            }
        }
    } else if (v->isText()) {
        BString text = v->getTextBuffer()->toString();
        for (uint32_t i = 0; i < text.length(); ++i) {
            uint16_t c = text.at(i).unicode;
            int d = c >= '0' && c <= '9'
                        ? c - '0'
                        : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99));
            digits.push_back(d);
        }
    } else {
        v->setErrorCode(xlsValue::kValueError);
        return false;
    }
    if (!DigitsValue(digits, base, value) || *value < range.low || *value > range.high) {
        v->setErrorCode(xlsValue::kNum);
        return false;
    }
    return true;
}

// The value written in `base`: ten complement digits when negative, else right-aligned
// in `places` (0: as many as needed); "#NUM!" when it does not fit.
void formatBase(double value, int base, int places, xlsCalValue* into)
{
    const char* kDigitChars = "0123456789ABCDEF";
    double n = std::trunc(value);
    std::string digits;
    if (n < 0) {
        double rest = -n - 1;
        for (int i = 0; i < kDigits; ++i) {
            digits.insert(digits.begin(), kDigitChars[base - 1 - static_cast<int>(std::fmod(rest, base))]);
            rest = std::floor(rest / base);
        }
    } else {
        for (double rest = n; rest >= 1 || digits.empty(); rest = std::floor(rest / base)) {
            digits.insert(digits.begin(), kDigitChars[static_cast<int>(std::fmod(rest, base))]);
            if (rest < 1) {
                break;
            }
        }
        if (digits.size() > static_cast<size_t>(places > 0 ? places : kDigits)) {
            into->setErrorCode(xlsValue::kNum);
            return;
        }
        digits.insert(0, static_cast<size_t>(std::max(0, places - static_cast<int>(digits.size()))), '0');
    }
    into->setTextValue(BString(digits.c_str()));
}

// Places, when given, 1 to 10.
bool Places(xlsEvaluator* evaluator, int index, int count, int* places)
{
    double p;
    if (!xlsNumberArg(evaluator, index, count, 1, 0, &p)) {
        return false;
    }
    p = std::trunc(p);
    if (!xlsArgOmitted(evaluator, index, count, 1) && (p < 1 || p > kDigits)) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNum);
        return false;
    }
    *places = static_cast<int>(p);
    return true;
}

template <int Base, const Range& In>
void ToDecimal(xlsEvaluator* evaluator, int index, int)
{
    double value;
    if (checkBase(evaluator, index, Base, In, &value)) {
        xlsArg(evaluator, index, 0)->setNumber(value);
    }
}

template <int From, int To, const Range& In>
void BaseToBase(xlsEvaluator* evaluator, int index, int count)
{
    int places;
    double value;
    if (Places(evaluator, index, count, &places) && checkBase(evaluator, index, From, In, &value)) {
        formatBase(value, To, places, xlsArg(evaluator, index, 0));
    }
}

template <int To, const Range& Out>
void FromDecimal(xlsEvaluator* evaluator, int index, int count)
{
    double value;
    int places;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &value) || !Places(evaluator, index, count, &places)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    value = std::trunc(value);
    if (value < Out.low || value > Out.high) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    formatBase(value, To, places, into);
}

// DELTA and GESTEP: a blank first argument counts 0, a blank second "#N/A".
template <bool Step>
void Compare(xlsEvaluator* evaluator, int index, int count)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double a, b;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &a)) {
        return;
    }
    if (count > 1 && xlsArgOmitted(evaluator, index, count, 1)) {
        into->setErrorCode(xlsValue::kNA);
        return;
    }
    if (!xlsNumberArg(evaluator, index, count, 1, 0, &b)) {
        return;
    }
    into->setNumber(Step ? (a >= b ? 1 : 0) : (a == b ? 1 : 0));
}

void Quotient(xlsEvaluator* evaluator, int index, int count)
{
    double n, d;
    if (xlsNumberArg(evaluator, index, count, 0, 0, &n) && xlsNumberArg(evaluator, index, count, 1, 0, &d)) {
        xlsCalValue* into = xlsArg(evaluator, index, 0);
        if (d == 0) {
            into->setErrorCode(xlsValue::kDivZero);
        } else {
            xlsSetNumber(into, std::trunc(n / d));
        }
    }
}

void MRound(xlsEvaluator* evaluator, int index, int count)
{
    double n, m;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &n) || !xlsNumberArg(evaluator, index, count, 1, 0, &m)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (n * m < 0) {
        into->setErrorCode(xlsValue::kNum);
    } else if (m == 0) {
        into->setNumber(0);
    } else {
        double q = std::floor(n / m);
        xlsSetNumber(into, m * (q + ((n - q * m) / m >= 0.499999999999999 ? 1 : 0)));
    }
}

void SqrtPi(xlsEvaluator* evaluator, int index, int count)
{
    double x;
    if (xlsNumberArg(evaluator, index, count, 0, 0, &x)) {
        xlsCalValue* into = xlsArg(evaluator, index, 0);
        if (x < 0) {
            into->setErrorCode(xlsValue::kNum);
        } else {
            into->setNumber(std::sqrt(x * 3.141592653589793));
        }
    }
}

template <bool Odd>
void Parity(xlsEvaluator* evaluator, int index, int count)
{
    double x;
    if (xlsNumberArg(evaluator, index, count, 0, 0, &x)) {
        bool odd = std::fabs(x) <= 33554431 && std::fmod(std::trunc(x), 2) != 0;
        xlsArg(evaluator, index, 0)->setLogical(Odd ? odd : !odd);
    }
}

void FactDouble(xlsEvaluator* evaluator, int index, int count)
{
    double x;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x)) {
        return;
    }
    double n = std::floor(x);
    if (n < 0 || n > 300) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNum);
        return;
    }
    double product = 1;
    for (double k = n; k > 1; k -= 2) {
        product *= k;
    }
    xlsSetNumber(xlsArg(evaluator, index, 0), product);
}

// GCD and LCM over every value, cells and arguments alike.
class xlsGCDListFunc : public xlsListArgsFunc {
public:
    explicit xlsGCDListFunc(bool lcm) : m_lcm(lcm) {}
    void init() override
    {
        m_error = 0;
        m_result = m_lcm ? 1 : 0;
        m_sawEmpty = false;
    }
    void Enum(const xlsValue* v) override
    {
        if (m_error != 0) {
            return;
        }
        if (!v->isNumber()) {
            m_error = xlsValue::kValueError;
            return;
        }
        double x = v->getNumber();
        if (x < 0) {
            m_error = xlsValue::kNum;
        } else if (x == 0) {
            m_result = m_lcm ? 0 : m_result;
        } else if (m_result == 0) {
            m_result = m_lcm ? 0 : x;
        } else if (std::fmax(m_result, x) >= kLargestExact) {
            m_error = xlsValue::kNum;
        } else {
            // Whole numbers are taken whole up to 2^63: cut at 32 bits they gave wrong divisors
            // and multiples past 2^31.
            auto a = static_cast<int64_t>(std::trunc(m_result)), b = static_cast<int64_t>(std::trunc(x));
            int64_t g = GCD(a, b);
            double multiple = static_cast<double>(a / g) * static_cast<double>(b);
            m_result = !m_lcm ? static_cast<double>(g) : (multiple < kLargestExact ? multiple : m_result);
            m_error = m_lcm && multiple >= kLargestExact ? xlsValue::kNum : 0;
        }
    }
    void Enum(xlsEvaluator*, xlsCalValue* v) override
    {
        if (v->isEmpty()) {
            m_sawEmpty = true;
        }
        Enum(static_cast<const xlsValue*>(v));
    }
    void finish(xlsCalValue* result) override
    {
        if (m_error != 0) {
            result->setErrorCode(m_error);
        } else {
            xlsSetNumber(result, m_result);
        }
    }
    static int64_t GCD(int64_t a, int64_t b)
    {
        while (b != 0) {
            int64_t r = a % b;
            a = b;
            b = r;
        }
        return a;
    }

private:
    static constexpr double kLargestExact = 9223372036854775808.0;
    bool m_lcm;
    int16_t m_error = 0;
    double m_result = 0;
    bool m_sawEmpty = false;
};

template <bool Lcm>
void Divisor(xlsEvaluator* evaluator, int index, int count)
{
    thread_local xlsGCDListFunc func(Lcm);
    xlsGeneralWalk(evaluator, index, count, &func, false);
}

// The numbers of every argument, in order; false leaves the error.
bool Numbers(xlsEvaluator* evaluator, int index, int count, std::vector<double>* out)
{
    class Collector : public xlsNumberListArgsFunc {
    public:
        explicit Collector(std::vector<double>* out) : m_out(out) {}
        void Enum(double x) override { m_out->push_back(x); }

    private:
        std::vector<double>* m_out;
    } collector(out);
    return xlsNumberWalk(evaluator, index, count, &collector);
}

// (Σ n)! / Π n! as the product of the binomials C(s + n, n) over the running sum s, each
// taken over its smaller side: exact while it fits in a double, and past the largest double
// after some thousand steps at most, where the lnΓ difference of the sums' magnitude would
// lose the last digits. Integer parts from 2^31 on are "#NUM!", as the integer conversion.
void Multinomial(xlsEvaluator* evaluator, int index, int count)
{
    std::vector<double> numbers;
    if (!Numbers(evaluator, index, count, &numbers)) {
        return;
    }
    constexpr double kFirstOutOfRange = 2147483648.0;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double sum = 0, result = 1;
    for (double x : numbers) {
        double n = std::trunc(x);
        if (n < 0 || n >= kFirstOutOfRange) {
            into->setErrorCode(xlsValue::kNum);
            return;
        }
        double steps = std::min(sum, n);
        for (double k = 1; k <= steps && std::isfinite(result); ++k) {
            result = result * (sum + n - steps + k) / k;
        }
        sum += n;
    }
    xlsSetNumber(into, std::round(result));
}

void SeriesSum(xlsEvaluator* evaluator, int index, int count)
{
    double x, n, m;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x) || !xlsNumberArg(evaluator, index, count, 1, 0, &n) ||
        !xlsNumberArg(evaluator, index, count, 2, 0, &m)) {
        return;
    }
    xlsValueArray coefficients;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (!xlsArgAsArray(evaluator, xlsArg(evaluator, index, 3), &coefficients)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    double sum = 0;
    int i = 0;
    for (int r = 0; r < coefficients.getRowCount(); ++r) {
        for (int c = 0; c < coefficients.getColCount(); ++c, ++i) {
            const xlsValue* a = coefficients.getValue(r, c);
            if (!a->isNumber()) {
                into->setErrorCode(xlsValue::kValueError);
                return;
            }
            sum += a->getNumber() * std::pow(x, n + i * m);
        }
    }
    xlsSetNumber(into, sum);
}

template <bool ToDecimal>
void Fraction(xlsEvaluator* evaluator, int index, int count)
{
    double x, f;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x) || !xlsNumberArg(evaluator, index, count, 1, 0, &f)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    f = std::trunc(f);
    if (f < 1) {
        into->setErrorCode(f == 0 ? xlsValue::kDivZero : xlsValue::kNum);
        return;
    }
    double h = f == 1 ? 0 : std::floor(std::log10(f)) + 1;
    double i = std::trunc(x);
    double scale = std::pow(10, h);
    xlsSetNumber(into, ToDecimal ? i + (x - i) * scale / f : i + (x - i) * f / scale);
}

void RandBetween(xlsEvaluator* evaluator, int index, int count)
{
    double low, high;
    if (count < 2) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNA);
        return;
    }
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &low) || !xlsNumberArg(evaluator, index, count, 1, 0, &high)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (low > high) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    low = std::ceil(low);
    high = std::max(std::floor(high), low);
    evaluator->rand();
    double r = evaluator->getTop()->getNumber();
    evaluator->decVal();
    into->setNumber(std::ceil(high + r * 0.999999999999999 * (low - 1 - high)));
}

void SqlRequest(xlsEvaluator* evaluator, int index, int) { xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNA); }

void WeekNum(xlsEvaluator* evaluator, int index, int count)
{
    double serial, type;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &serial) || !xlsNumberArg(evaluator, index, count, 1, 1, &type)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsDateTime date;
    serial = std::floor(serial);
    if ((type != 1 && type != 2) || !date.numberToDate(serial)) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    xlsDateTime first;
    first.setDate(1, 1, date.m_year);
    first.dateToNumber();
    double j = first.m_serial;
    first.numberToDate(j);
    // The weekday of 1 January counted from the week's first day (Sunday for type 1,
    // Monday for type 2): the days before it in its week push every later date on.
    int w = type == 1 ? first.m_weekday : (first.m_weekday == 1 ? 7 : first.m_weekday - 1);
    int d = static_cast<int>(serial - j);
    into->setNumber((d + w - 1) / 7 + 1);
}

class xlsFVScheduleListFunc : public xlsListArgsFunc {
public:
    void start(double principal) { m_principal = principal; }
    void init() override { m_error = 0; }
    void Enum(const xlsValue* v) override
    {
        if (m_error != 0 || v->isEmpty()) {
            return;
        }
        if (v->isNumber()) {
            m_principal *= 1 + v->getNumber();
        } else {
            m_error = xlsValue::kValueError;
        }
    }
    void Enum(xlsEvaluator*, xlsCalValue* v) override { Enum(static_cast<const xlsValue*>(v)); }
    void finish(xlsCalValue* result) override
    {
        if (m_error != 0) {
            result->setErrorCode(m_error);
        } else {
            xlsSetNumber(result, m_principal);
        }
    }

private:
    double m_principal = 0;
    int16_t m_error = 0;
};

void FVSchedule(xlsEvaluator* evaluator, int index, int count)
{
    double principal;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &principal)) {
        return;
    }
    thread_local xlsFVScheduleListFunc func;
    func.start(principal);
    if (xlsGeneralWalk(evaluator, index + 1, count - 1, &func, false)) {
        xlsArg(evaluator, index, 0)->copyFrom(xlsArg(evaluator, index, 1));
    } else {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsArg(evaluator, index, 1)->getError());
    }
}

// Values and dates of XNPV and XIRR, in row order; false leaves the error.
bool Flows(xlsEvaluator* evaluator, int index, int valuesAt, std::vector<double>* values, std::vector<double>* dates)
{
    xlsValueArray v, d;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (!xlsArgAsArray(evaluator, xlsArg(evaluator, index, valuesAt), &v) ||
        !xlsArgAsArray(evaluator, xlsArg(evaluator, index, valuesAt + 1), &d)) {
        into->setErrorCode(xlsValue::kValueError);
        return false;
    }
    int n = v.getRowCount() * v.getColCount();
    if (n != d.getRowCount() * d.getColCount()) {
        into->setErrorCode(xlsValue::kNum);
        return false;
    }
    for (int k = 0; k < n; ++k) {
        const xlsValue* x = v.getValue(k / v.getColCount(), k % v.getColCount());
        const xlsValue* t = d.getValue(k / d.getColCount(), k % d.getColCount());
        if (!x->isNumber() || !t->isNumber()) {
            into->setErrorCode(x->isError() ? x->getError() : (t->isError() ? t->getError() : xlsValue::kValueError));
            return false;
        }
        values->push_back(x->getNumber());
        dates->push_back(std::floor(t->getNumber()));
    }
    return true;
}

double getNPV(const std::vector<double>& values, const std::vector<double>& dates, double rate)
{
    double sum = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        sum += values[i] / std::pow(1 + rate, (dates[i] - dates[0]) / 365);
    }
    return sum;
}

void Xnpv(xlsEvaluator* evaluator, int index, int count)
{
    double rate;
    std::vector<double> values, dates;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &rate) || !Flows(evaluator, index, 1, &values, &dates)) {
        return;
    }
    xlsSetNumber(xlsArg(evaluator, index, 0), getNPV(values, dates, rate));
}

void Xirr(xlsEvaluator* evaluator, int index, int count)
{
    std::vector<double> values, dates;
    double guess;
    if (!xlsNumberArg(evaluator, index, count, 2, 0.1, &guess) || !Flows(evaluator, index, 0, &values, &dates)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    // Newton steps on the rate; the derivative in closed form.
    double rate = guess;
    for (int step = 0; step < 100; ++step) {
        double f = 0, slope = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            double t = (dates[i] - dates[0]) / 365;
            double g = std::pow(1 + rate, t);
            f += values[i] / g;
            slope -= t * values[i] / (g * (1 + rate));
        }
        if (slope == 0 || !std::isfinite(f)) {
            break;
        }
        double next = rate - f / slope;
        if (std::fabs(next - rate) < 1e-12 * std::max(1.0, std::fabs(rate))) {
            xlsSetNumber(into, next);
            return;
        }
        rate = next <= -1 ? (rate - 1) / 2 : next;
    }
    into->setErrorCode(xlsValue::kNum);
}

// Weekday of a serial: 1 Sunday to 7 Saturday.
int Weekday(double serial)
{
    xlsDateTime date;
    date.numberToDate(serial);
    return date.m_weekday;
}

bool IsWeekend(double serial)
{
    int w = Weekday(serial);
    return w == 1 || w == 7;
}

// The holidays that fall on working days, sorted and without repeats; false leaves the
// error in the result slot.
bool checkHolidays(xlsEvaluator* evaluator, int index, int count, int at, std::vector<double>* holidays)
{
    if (at >= count || xlsArgOmitted(evaluator, index, count, at)) {
        return true;
    }
    xlsValueArray array;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (!xlsArgAsArray(evaluator, xlsArg(evaluator, index, at), &array)) {
        into->setErrorCode(xlsValue::kValueError);
        return false;
    }
    for (int r = 0; r < array.getRowCount(); ++r) {
        for (int c = 0; c < array.getColCount(); ++c) {
            const xlsValue* v = array.getValue(r, c);
            if (v->isEmpty()) {
                continue;
            }
            if (!v->isNumber()) {
                into->setErrorCode(v->isError() ? v->getError() : xlsValue::kValueError);
                return false;
            }
            double day = std::floor(v->getNumber());
            xlsDateTime date;
            if (!date.numberToDate(day)) {
                into->setErrorCode(xlsValue::kNum);
                return false;
            }
            if (!IsWeekend(day)) {
                holidays->push_back(day);
            }
        }
    }
    std::sort(holidays->begin(), holidays->end());
    holidays->erase(std::unique(holidays->begin(), holidays->end()), holidays->end());
    return true;
}

void NetWorkDays(xlsEvaluator* evaluator, int index, int count)
{
    double start, end;
    std::vector<double> holidays;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &start) || !xlsNumberArg(evaluator, index, count, 1, 0, &end) ||
        !checkHolidays(evaluator, index, count, 2, &holidays)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    start = std::floor(start);
    end = std::floor(end);
    double sign = start > end ? -1 : 1;
    double a = std::min(start, end), b = std::max(start, end);
    xlsDateTime check;
    if (!check.numberToDate(a) || !check.numberToDate(b)) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    static const char kPartialWeek[] = "0123455512345545123443451233234512212345110123450";
    int cell = Weekday(a) * 7 + Weekday(b) - 8;
    double days = (kPartialWeek[cell] - '0') + std::floor((b - a) / 7) * 5;
    for (double h : holidays) {
        days -= h >= a && h <= b ? 1 : 0;
    }
    into->setNumber(sign * days);
}

// `n` working days on from `start` (back for negative n), weekends skipped.
double AddWorkdays(double start, double n)
{
    double step = n < 0 ? -1 : 1;
    double left = std::fabs(n);
    double day = start;
    double weeks = std::floor(left / 5);
    day += weeks * 7 * step;
    left -= weeks * 5;
    while (left > 0) {
        day += step;
        left -= IsWeekend(day) ? 0 : 1;
    }
    while (IsWeekend(day) && n != 0) {
        day += step;
    }
    return day;
}

void WorkDay(xlsEvaluator* evaluator, int index, int count)
{
    double start, days;
    std::vector<double> holidays;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &start) || !xlsNumberArg(evaluator, index, count, 1, 0, &days) ||
        !checkHolidays(evaluator, index, count, 2, &holidays)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    start = std::floor(start);
    days = std::trunc(days);
    xlsDateTime check;
    if (!check.numberToDate(start) || std::fabs(days) > 3e6) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    // Each holiday inside the span pushes the target one working day further, which may
    // take in more holidays: repeat until the count settles.
    double target = AddWorkdays(start, days), extra = 0;
    for (;;) {
        double inside = 0;
        for (double h : holidays) {
            bool within = days >= 0 ? (h > start && h <= target) : (h < start && h >= target);
            inside += within ? 1 : 0;
        }
        if (inside == extra) {
            break;
        }
        extra = inside;
        target = AddWorkdays(start, days + (days >= 0 ? extra : -extra));
    }
    if (!check.numberToDate(target)) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    into->setNumber(target);
}

// CONVERT's units: each group's units by their size in the group's first unit; the
// temperatures convert by their own formulas.
struct Unit {
    const char* name;
    int group;
    double size;
    bool prefixAllowed;
};
enum Group { kTemperature, kMass, kDistance, kTime, kPressure, kForce, kEnergy, kPower, kMagnetism, kVolume };
const Unit kUnits[] = {
    {"C", kTemperature, 0, false},
    {"F", kTemperature, 0, false},
    {"K", kTemperature, 0, true},
    {"g", kMass, 1, true},
    {"sg", kMass, 14593.9029372064, false},
    {"lbm", kMass, 453.59237, false},
    {"u", kMass, 1.66053906660e-24, true},
    {"ozm", kMass, 28.349523125, false},
    {"m", kDistance, 1, true},
    {"mi", kDistance, 1609.344, false},
    {"Nmi", kDistance, 1852, false},
    {"in", kDistance, 0.0254, false},
    {"ft", kDistance, 0.3048, false},
    {"yd", kDistance, 0.9144, false},
    {"ang", kDistance, 1e-10, true},
    {"Pica", kDistance, 0.0254 / 72, false},
    {"yr", kTime, 31557600, false},
    {"day", kTime, 86400, false},
    {"hr", kTime, 3600, false},
    {"mn", kTime, 60, false},
    {"sec", kTime, 1, true},
    {"Pa", kPressure, 1, true},
    {"atm", kPressure, 101325, true},
    {"mmHg", kPressure, 101325.0 / 760, true},
    {"N", kForce, 1, true},
    {"dyn", kForce, 1e-5, true},
    {"lbf", kForce, 4.4482216152605, false},
    {"J", kEnergy, 1, true},
    {"e", kEnergy, 1e-7, true},
    {"c", kEnergy, 4.184, true},
    {"cal", kEnergy, 4.1868, true},
    {"eV", kEnergy, 1.602176634e-19, true},
    {"HPh", kEnergy, 2684519.537696173, false},
    {"Wh", kEnergy, 3600, true},
    {"flb", kEnergy, 1.3558179483314004, false},
    {"BTU", kEnergy, 1055.05585262, false},
    {"HP", kPower, 745.69987158227022, false},
    {"W", kPower, 1, true},
    {"T", kMagnetism, 1, true},
    {"ga", kMagnetism, 1e-4, true},
    {"tsp", kVolume, 0.00492892159375e-3, false},
    {"tbs", kVolume, 0.01478676478125e-3, false},
    {"oz", kVolume, 0.0295735295625e-3, false},
    {"cup", kVolume, 0.2365882365e-3, false},
    {"pt", kVolume, 0.473176473e-3, false},
    {"qt", kVolume, 0.946352946e-3, false},
    {"gal", kVolume, 3.785411784e-3, false},
    {"l", kVolume, 1e-3, true},
};
const char kPrefixes[] = "EPTGMkhedcmunpfa";
const double kPrefixMultiplier[] = {1e18, 1e15, 1e12, 1e9,  1e6,  1e3,   100,   10,
                                    0.1,  0.01, 1e-3, 1e-6, 1e-9, 1e-12, 1e-15, 1e-18};

// The unit of a name, exact, from the last unit to the first; -1 when none.
int searchUnits(const std::string& name)
{
    for (int i = static_cast<int>(std::size(kUnits)) - 1; i >= 0; --i) {
        if (name == kUnits[i].name) {
            return i;
        }
    }
    return -1;
}

// A unit name with its optional prefix; false when it names no unit.
bool FindUnit(const BString& text, int* unit, double* multiplier)
{
    std::string name;
    for (uint32_t i = 0; i < text.length(); ++i) {
        name += static_cast<char>(text.at(i).unicode < 0x80 ? text.at(i).unicode : '?');
    }
    *multiplier = 1;
    *unit = searchUnits(name);
    if (*unit >= 0 || name.size() < 2) {
        return *unit >= 0;
    }
    const char* prefix = std::strchr(kPrefixes, name[0]);
    if (prefix == nullptr) {
        return false;
    }
    *unit = searchUnits(name.substr(1));
    if (*unit < 0 || !kUnits[*unit].prefixAllowed) {
        return false;
    }
    *multiplier = kPrefixMultiplier[prefix - kPrefixes];
    return true;
}

double Celsius(int unit, double x) { return unit == 0 ? x : (unit == 1 ? (x - 32) / 1.8 : x - 273.15); }
double FromCelsius(int unit, double c) { return unit == 0 ? c : (unit == 1 ? c * 1.8 + 32 : c + 273.15); }

void Convert(xlsEvaluator* evaluator, int index, int count)
{
    double x;
    BString from, to;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &x) || !xlsTextArg(evaluator, index, count, 1, &from) ||
        !xlsTextArg(evaluator, index, count, 2, &to)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    int a, b;
    double ma, mb;
    if (!FindUnit(from, &a, &ma) || !FindUnit(to, &b, &mb) || kUnits[a].group != kUnits[b].group) {
        into->setErrorCode(xlsValue::kNA);
        return;
    }
    if (kUnits[a].group == kTemperature) {
        xlsSetNumber(into, FromCelsius(b, Celsius(a, x * ma)) / mb);
        return;
    }
    xlsSetNumber(into, x * kUnits[a].size * ma / (kUnits[b].size * mb));
}

}  // namespace addin_functions

std::span<const xlsAddinEntry> xlsAddinFunctions()
{
    using namespace addin_functions;
    static const xlsAddinEntry kAddins[] = {
        {"Bin2dec", 1, 1, 0x0001, false, ToDecimal<2, kBinary>},
        {"Bin2hex", 1, 2, 0x0001, false, BaseToBase<2, 16, kBinary>},
        {"Bin2oct", 1, 2, 0x0001, false, BaseToBase<2, 8, kBinary>},
        {"Convert", 3, 3, 0x0000, false, Convert},
        {"Dec2bin", 1, 2, 0x0000, false, FromDecimal<2, kBinary>},
        {"Dec2hex", 1, 2, 0x0000, false, FromDecimal<16, kHex>},
        {"Dec2oct", 1, 2, 0x0000, false, FromDecimal<8, kOctal>},
        {"Delta", 1, 2, 0x0000, false, Compare<false>},
        {"Dollarde", 2, 2, 0x0000, false, Fraction<true>},
        {"Dollarfr", 2, 2, 0x0000, false, Fraction<false>},
        {"FactDouble", 1, 1, 0x0000, false, FactDouble},
        {"FVSchedule", 2, 2, 0x0004, false, FVSchedule},
        {"GCD", 1, 29, 0x5555, false, Divisor<false>},
        {"GEStep", 1, 2, 0x0000, false, Compare<true>},
        {"Hex2bin", 1, 2, 0x0001, false, BaseToBase<16, 2, kBinary>},
        {"Hex2dec", 1, 1, 0x0001, false, ToDecimal<16, kHex>},
        {"Hex2oct", 1, 2, 0x0001, false, BaseToBase<16, 8, kOctal>},
        {"LCM", 1, 29, 0x5555, false, Divisor<true>},
        {"MRound", 2, 2, 0x0000, false, MRound},
        {"Multinomial", 1, 29, 0x5555, false, Multinomial},
        {"Oct2bin", 1, 2, 0x0001, false, BaseToBase<8, 2, kBinary>},
        {"Oct2dec", 1, 1, 0x0001, false, ToDecimal<8, kOctal>},
        {"Oct2hex", 1, 2, 0x0001, false, BaseToBase<8, 16, kOctal>},
        {"Quotient", 2, 2, 0x0000, false, Quotient},
        {"Randbetween", 0, 2, 0x0000, true, RandBetween},
        {"SeriesSum", 4, 4, 0x0040, false, SeriesSum},
        {"SqrtPI", 1, 1, 0x0000, false, SqrtPi},
        {"NetWorkDays", 2, 3, 0x0010, false, NetWorkDays},
        {"Weeknum", 1, 2, 0x0000, false, WeekNum},
        {"Workday", 2, 3, 0x0010, false, WorkDay},
        {"Xirr", 2, 3, 0x0005, false, Xirr},
        {"Xnpv", 3, 3, 0x0014, false, Xnpv},
        {"IsEven", 1, 1, 0x0000, false, Parity<false>},
        {"IsOdd", 1, 1, 0x0000, false, Parity<true>},
        {"SQL.Request", 4, 5, 0x0000, false, SqlRequest},
    };
    return kAddins;
}
