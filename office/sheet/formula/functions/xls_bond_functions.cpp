// Coupon schedules with the end-of-month rule and the day-count bases, EDATE, EOMONTH,
// YEARFRAC, EFFECT and NOMINAL.
#include <algorithm>
#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_date_time.h"
#include "xls_function_library.h"

namespace bond_functions {

// A date as year, month and day; months may carry past either end of the year.
struct Ymd {
    int year;
    int month;
    int day;
};

bool Split(double serial, Ymd* out)
{
    xlsDateTime date;
    if (serial < 1 || !date.numberToDate(std::trunc(serial))) {
        return false;
    }
    *out = {date.m_year, date.m_month, date.m_day};
    return true;
}

double Serial(Ymd d)
{
    xlsDateTime date;
    date.setDate(d.month, d.day, d.year);
    return date.dateToNumber() ? date.m_serial : NAN;
}

bool IsLastDay(Ymd d) { return d.day == xlsDateTime::getDaysInMonth(d.month, d.year); }

// `months` months from d; the day is the month's last when `endOfMonth`, else d's day cut
// to the month's length.
Ymd AddMonths(Ymd d, int months, bool endOfMonth)
{
    int total = d.year * 12 + (d.month - 1) + months;
    Ymd r{total / 12, total % 12 + 1, 0};
    int last = xlsDateTime::getDaysInMonth(r.month, r.year);
    r.day = endOfMonth ? last : std::min(d.day, last);
    return r;
}

struct Coupons {
    double pcd;
    double ncd;
    int count;
};

// The coupon dates around the settlement: stepped back from maturity by whole periods.
Coupons Schedule(double settlement, Ymd maturity, int frequency)
{
    int step = 12 / frequency;
    bool endOfMonth = IsLastDay(maturity);
    Ymd s;
    Split(settlement, &s);
    int k = std::max(0, ((maturity.year - s.year) * 12 + maturity.month - s.month) / step - 1);
    double date = Serial(AddMonths(maturity, -k * step, endOfMonth));
    while (date > settlement) {
        ++k;
        date = Serial(AddMonths(maturity, -k * step, endOfMonth));
    }
    return {date, Serial(AddMonths(maturity, -(k - 1) * step, endOfMonth)), k};
}

struct CouponArgs {
    double settlement;
    double maturity;
    Ymd maturityDate;
    int frequency;
    int basis;
};

bool checkCouponArgs(xlsEvaluator* evaluator, int index, int count, CouponArgs* a)
{
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, 0, &v[i])) {
            return false;
        }
    }
    a->settlement = std::trunc(v[0]);
    a->maturity = std::trunc(v[1]);
    a->frequency = static_cast<int>(std::trunc(v[2]));
    a->basis = static_cast<int>(std::trunc(v[3]));
    Ymd s;
    bool ok = Split(a->settlement, &s) && Split(a->maturity, &a->maturityDate) && a->settlement < a->maturity &&
              (a->frequency == 1 || a->frequency == 2 || a->frequency == 4) && a->basis >= 0 && a->basis <= 4;
    if (!ok) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNum);
    }
    return ok;
}

double coupDays(const CouponArgs& a, const Coupons& c)
{
    return a.basis == 1 ? c.ncd - c.pcd : (a.basis == 3 ? 365.0 : 360.0) / a.frequency;
}

double coupDaybs(const CouponArgs& a, const Coupons& c)
{
    if (a.basis == 0 || a.basis == 4) {
        double days = 0;
        xlsDays360(c.pcd, a.settlement, a.basis == 4, &days);
        Ymd s;
        Split(a.settlement, &s);
        if (a.basis == 0 && a.frequency == 1 && a.maturityDate.month == 2 && a.maturityDate.day > 27 && s.day == 31) {
            days += 1;
        }
        return std::max(days, 0.0);
    }
    return a.settlement - c.pcd;
}

double coupDaysnc(const CouponArgs& a, const Coupons& c)
{
    return a.basis == 0 || a.basis == 4 ? coupDays(a, c) - coupDaybs(a, c) : c.ncd - a.settlement;
}

enum class Coupon { kPcd, kNcd, kNum, kDays, kDaybs, kDaysnc };

template <Coupon C>
void CouponFunction(xlsEvaluator* evaluator, int index, int count)
{
    CouponArgs a;
    if (!checkCouponArgs(evaluator, index, count, &a)) {
        return;
    }
    Coupons c = Schedule(a.settlement, a.maturityDate, a.frequency);
    double result = 0;
    switch (C) {
        case Coupon::kPcd: result = c.pcd; break;
        case Coupon::kNcd: result = c.ncd; break;
        case Coupon::kNum: result = c.count; break;
        case Coupon::kDays: result = coupDays(a, c); break;
        case Coupon::kDaybs: result = coupDaybs(a, c); break;
        case Coupon::kDaysnc: result = coupDaysnc(a, c); break;
    }
    xlsSetNumber(xlsArg(evaluator, index, 0), result);
}

template <bool EndOfMonth>
void MonthsLater(xlsEvaluator* evaluator, int index, int count)
{
    double start, months;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &start) || !xlsNumberArg(evaluator, index, count, 1, 0, &months)) {
        return;
    }
    Ymd d;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (!Split(start, &d) || std::fabs(months) > 120000) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    xlsSetNumber(into, Serial(AddMonths(d, static_cast<int>(std::trunc(months)), EndOfMonth)));
}

bool Leap(int year) { return xlsDateTime::isLeapYear(year); }

// The year fraction between two dates by a day-count basis.
double partYear(int basis, double start, double end)
{
    if (end < start) {
        std::swap(start, end);
    }
    double days = 0;
    switch (basis) {
        case 0: xlsDays360(start, end, false, &days); return days / 360;
        case 2: return (end - start) / 360;
        case 3: return (end - start) / 365;
        case 4: xlsDays360(start, end, true, &days); return days / 360;
        default: break;
    }
    Ymd a, b;
    Split(start, &a);
    Split(end, &b);
    double d = end - start;
    if (a.year == b.year) {
        return d / (Leap(a.year) ? 366 : 365);
    }
    if (b.year == a.year + 1) {
        if (!Leap(a.year) && !Leap(b.year)) {
            return d / 365;
        }
        if (!Leap(a.year) && (d <= 365 || (d == 366 && a.month > 2))) {
            return d / ((b.month > 2 || (b.month == 2 && b.day == 29)) ? 366 : 365);
        }
        if (Leap(a.year) && (d <= 365 || (d == 366 && b.month <= 2))) {
            return d / (a.month < 3 ? 366 : 365);
        }
        return d / 365.5;
    }
    int leapYears = 0;
    for (int y = a.year; y <= b.year; ++y) {
        leapYears += Leap(y) ? 1 : 0;
    }
    return d / (365.0 + static_cast<double>(leapYears) / (b.year - a.year + 1));
}

void YearFrac(xlsEvaluator* evaluator, int index, int count)
{
    double start, end, basis;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &start) || !xlsNumberArg(evaluator, index, count, 1, 0, &end) ||
        !xlsNumberArg(evaluator, index, count, 2, 0, &basis)) {
        return;
    }
    Ymd a, b;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    basis = std::trunc(basis);
    if (!Split(start, &a) || !Split(end, &b) || basis < 0 || basis > 4) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    xlsSetNumber(into, partYear(static_cast<int>(basis), std::trunc(start), std::trunc(end)));
}

template <bool ToEffective>
void Rate(xlsEvaluator* evaluator, int index, int count)
{
    double r, n;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &r) || !xlsNumberArg(evaluator, index, count, 1, 0, &n)) {
        return;
    }
    n = std::trunc(n);
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (r <= 0 || n < 1) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    xlsSetNumber(into, ToEffective ? std::pow(1 + r / n, n) - 1 : n * (std::pow(1 + r, 1 / n) - 1));
}

// The regular coupon schedule's figures for PRICE and YIELD: N coupons, DSC/E and A/E.
struct Regular {
    double n;
    double dscOverE;
    double aOverE;
};

Regular setupIterator(const CouponArgs& a)
{
    Coupons c = Schedule(a.settlement, a.maturityDate, a.frequency);
    double e = coupDays(a, c);
    return {static_cast<double>(c.count), coupDaysnc(a, c) / e, coupDaybs(a, c) / e};
}

double price(const Regular& r, int frequency, double rate, double yield, double redemption)
{
    double c = 100 * rate / frequency, d = 1 + yield / frequency;
    double sum = 0;
    for (int k = 0; k < static_cast<int>(r.n); ++k) {
        sum += c / std::pow(d, k + r.dscOverE);
    }
    return sum + redemption / std::pow(d, r.n - 1 + r.dscOverE) - c * r.aOverE;
}

// The yield whose price is the target: secant steps kept inside a widening bracket.
double iteratePrice(const Regular& r, int frequency, double rate, double target, double redemption)
{
    auto p = [&](double y) { return price(r, frequency, rate, y, redemption); };
    double a = 0, pa = p(0), b = 0.1, pb = p(0.1), x = 0;
    for (int round = 0; round < 100; ++round) {
        x = a + (target - pa) * (b - a) / (pb - pa);
        if (x > b) {
            a = b, pa = pb;
            b = x, pb = p(x);
        } else if (x > a + 0.8 * (b - a)) {
            a = x, pa = p(x);
        } else if (x > a) {
            b = x, pb = p(x);
        } else if (x > 0) {
            b = a, pb = pa;
            a = x, pa = p(x);
        } else {
            b = a, pb = pa;
            a = 0, pa = p(0);
            x = 0;
        }
        if (std::fabs(pa - pb) < pa * 1e-14) {
            break;
        }
    }
    return x;
}

// PRICE(settlement, maturity, rate, yield, redemption, frequency, basis) and YIELD with the
// price in place of the yield.
template <bool Yield>
void PriceOrYield(xlsEvaluator* evaluator, int index, int count)
{
    double v[7];
    for (int i = 0; i < 7; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, 0, &v[i])) {
            return;
        }
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    CouponArgs a;
    a.settlement = std::trunc(v[0]);
    a.maturity = std::trunc(v[1]);
    a.frequency = static_cast<int>(std::trunc(v[5]));
    a.basis = static_cast<int>(std::trunc(v[6]));
    Ymd s;
    bool ok = Split(a.settlement, &s) && Split(a.maturity, &a.maturityDate) && a.settlement < a.maturity &&
              (a.frequency == 1 || a.frequency == 2 || a.frequency == 4) && a.basis >= 0 && a.basis <= 4 && v[2] >= 0 &&
              (Yield ? v[3] > 0 : v[3] >= 0) && v[4] > 0;
    if (!ok) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    Regular r = setupIterator(a);
    xlsSetNumber(into,
                 Yield ? iteratePrice(r, a.frequency, v[2], v[3], v[4]) : price(r, a.frequency, v[2], v[3], v[4]));
}

}  // namespace bond_functions

std::span<const xlsAddinEntry> xlsBondFunctions()
{
    using namespace bond_functions;
    static const xlsAddinEntry kBonds[] = {
        {"Coupdaybs", 3, 4, 0x0000, false, CouponFunction<Coupon::kDaybs>},
        {"Coupdays", 3, 4, 0x0000, false, CouponFunction<Coupon::kDays>},
        {"Coupdaysnc", 3, 4, 0x0000, false, CouponFunction<Coupon::kDaysnc>},
        {"Coupncd", 3, 4, 0x0000, false, CouponFunction<Coupon::kNcd>},
        {"Coupnum", 3, 4, 0x0000, false, CouponFunction<Coupon::kNum>},
        {"Couppcd", 3, 4, 0x0000, false, CouponFunction<Coupon::kPcd>},
        {"Effect", 2, 2, 0x0000, false, Rate<true>},
        {"Nominal", 2, 2, 0x0000, false, Rate<false>},
        {"Edate", 2, 2, 0x0000, false, MonthsLater<false>},
        {"Eomonth", 2, 2, 0x0000, false, MonthsLater<true>},
        {"YearFrac", 2, 3, 0x0000, false, YearFrac},
        {"Price", 6, 7, 0x0000, false, PriceOrYield<false>},
        {"Yield", 6, 7, 0x0000, false, PriceOrYield<true>},
    };
    return kBonds;
}
