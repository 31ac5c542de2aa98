// Coupon schedules with the end-of-month rule and the day-count bases, the bonds priced on
// them (regular and odd periods, accrued interest), EDATE, EOMONTH, YEARFRAC, EFFECT,
// NOMINAL and the depreciations by period.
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

// Dates truncated, frequency 1, 2 or 4, basis 0 to 4, settlement before maturity.
bool MakeCouponArgs(double settlement, double maturity, double frequency, double basis, CouponArgs* a)
{
    a->settlement = std::trunc(settlement);
    a->maturity = std::trunc(maturity);
    a->frequency = static_cast<int>(std::trunc(frequency));
    a->basis = static_cast<int>(std::trunc(basis));
    Ymd s;
    return Split(a->settlement, &s) && Split(a->maturity, &a->maturityDate) && a->settlement < a->maturity &&
           (a->frequency == 1 || a->frequency == 2 || a->frequency == 4) && a->basis >= 0 && a->basis <= 4;
}

bool checkCouponArgs(xlsEvaluator* evaluator, int index, int count, CouponArgs* a)
{
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, 0, &v[i])) {
            return false;
        }
    }
    bool ok = MakeCouponArgs(v[0], v[1], v[2], v[3], a);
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

// The leading arguments as numbers, the basis (0 when omitted) last; false leaves the first
// error.
bool Numbers(xlsEvaluator* evaluator, int index, int count, int n, double* v)
{
    for (int i = 0; i < n; ++i) {
        if (!xlsNumberArg(evaluator, index, count, i, 0, &v[i])) {
            return false;
        }
    }
    return true;
}

bool ValidBasis(double basis) { return basis >= 0 && basis <= 4; }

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

// The yield whose price is the target: secant steps kept inside a widening bracket. `p`
// prices the bond at a yield (regular or odd first coupon).
template <class PriceAt>
double iteratePrice(PriceAt p, double target)
{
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
    bool ok = MakeCouponArgs(v[0], v[1], v[5], v[6], &a) && v[2] >= 0 && (Yield ? v[3] > 0 : v[3] >= 0) && v[4] > 0;
    if (!ok) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    Regular r = setupIterator(a);
    auto at = [&](double y) { return price(r, a.frequency, v[2], y, v[4]); };
    xlsSetNumber(into, Yield ? iteratePrice(at, v[3]) : at(v[3]));
}

// An odd coupon period's day counts, in quasi-coupon periods of the schedule ending at
// `a.maturity`: DC summed over the periods from `from` on, the accrued part A before the
// settlement and the remaining part DSC after it, each in periods.
struct OddPeriods {
    double dc = 0;
    double accrued = 0;
    double remaining = 0;
};

// The days from `from` to the next quasi-coupon date by the basis, with that period.
double DaysToNext(CouponArgs a, double from, Coupons* period)
{
    a.settlement = from;
    *period = Schedule(from, a.maturityDate, a.frequency);
    return coupDaysnc(a, *period);
}

OddPeriods QuasiPeriods(const CouponArgs& a, double from)
{
    OddPeriods sums;
    double start = Schedule(from, a.maturityDate, a.frequency).pcd;
    for (bool first = true; start < a.maturity; first = false) {
        Coupons period;
        double fromDate = first ? from : start;
        double days = DaysToNext(a, fromDate, &period);
        double e = coupDays(a, period);
        double dc = days / e;
        sums.dc += dc;
        if (a.settlement > period.ncd) {
            sums.accrued += dc;
        } else if (!first && a.settlement <= start) {
            sums.remaining += dc;
        } else {
            Coupons unused;
            double left = DaysToNext(a, a.settlement, &unused);
            sums.accrued += (days - left) / e;
            sums.remaining += left / e;
        }
        start = period.ncd;
    }
    return sums;
}

// A bond whose first coupon period is odd: its N regular coupons after the first one and
// the odd period counted in quasi-coupon periods from the issue to the first coupon. The
// first coupon is paid for the days it covers and the interest accrued since the issue
// is taken off, as for a regular bond.
struct OddFirst {
    double n;
    OddPeriods first;
};

OddFirst setupIterator(const CouponArgs& a, double issue, double firstCoupon)
{
    CouponArgs toFirst = a;
    toFirst.maturity = firstCoupon;
    Split(firstCoupon, &toFirst.maturityDate);
    return {static_cast<double>(Schedule(firstCoupon, a.maturityDate, a.frequency).count),
            QuasiPeriods(toFirst, issue)};
}

double price(const OddFirst& o, int frequency, double rate, double yield, double redemption)
{
    double c = 100 * rate / frequency, d = 1 + yield / frequency;
    double t = o.first.remaining;
    double sum = c * o.first.dc / std::pow(d, t);
    for (int k = 1; k <= static_cast<int>(o.n); ++k) {
        sum += c / std::pow(d, k + t);
    }
    return sum + redemption / std::pow(d, o.n + t) - c * o.first.accrued;
}

// ODDFPRICE(settlement, maturity, issue, first coupon, rate, yield, redemption, frequency,
// basis) and ODDFYIELD with the price in place of the yield.
template <bool Yield>
void OddFirstPriceOrYield(xlsEvaluator* evaluator, int index, int count)
{
    double v[9];
    if (!Numbers(evaluator, index, count, 9, v)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    CouponArgs a;
    double issue = std::trunc(v[2]), first = std::trunc(v[3]);
    Ymd i, f;
    bool ok = MakeCouponArgs(v[0], v[1], v[7], v[8], &a) && Split(issue, &i) && Split(first, &f) &&
              issue <= a.settlement && a.settlement < first && first < a.maturity && v[4] >= 0 &&
              (Yield ? v[5] > 0 : v[5] >= 0) && v[6] > 0;
    if (!ok) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    OddFirst o = setupIterator(a, issue, first);
    auto at = [&](double y) { return price(o, a.frequency, v[4], y, v[6]); };
    xlsSetNumber(into, Yield ? iteratePrice(at, v[5]) : at(v[5]));
}

// ODDLPRICE(settlement, maturity, last interest, rate, yield, redemption, frequency, basis)
// and ODDLYIELD with the price in place of the yield.
template <bool wantYield>
void oddLPriceYield(xlsEvaluator* evaluator, int index, int count)
{
    double v[8];
    if (!Numbers(evaluator, index, count, 8, v)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    CouponArgs a;
    double last = std::trunc(v[2]);
    Ymd l;
    double rate = v[3], yieldOrPrice = v[4], redemption = v[5];
    bool ok = MakeCouponArgs(v[0], v[1], v[6], v[7], &a) && Split(last, &l) && last <= a.settlement && rate >= 0 &&
              (wantYield ? yieldOrPrice > 0 : yieldOrPrice >= 0) && redemption > 0;
    if (!ok) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    OddPeriods s = QuasiPeriods(a, last);
    double f = a.frequency;
    double paid = redemption + s.dc * 100 * rate / f, accrued = s.accrued * 100 * rate / f;
    if (wantYield) {
        double dirty = yieldOrPrice + accrued;
        xlsSetNumber(into, (paid - dirty) / dirty * (f / s.remaining));
    } else {
        xlsSetNumber(into, paid / (s.remaining * yieldOrPrice / f + 1) - accrued);
    }
}

// ACCRINT(issue, first interest, settlement, rate, par, frequency, basis): the interest
// accrued from the issue to the settlement, period by period against the coupon schedule.
void AccrInt(xlsEvaluator* evaluator, int index, int count)
{
    double v[7];
    if (!Numbers(evaluator, index, count, 7, v)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double par = xlsArgOmitted(evaluator, index, count, 4) ? 1000 : v[4];
    double issue = std::trunc(v[0]), firstInterest = std::trunc(v[1]);
    Ymd i, fi;
    CouponArgs a;
    bool ok = Split(issue, &i) && Split(firstInterest, &fi) && MakeCouponArgs(v[2], v[2] + 1, v[5], v[6], &a) &&
              issue < a.settlement && v[3] > 0 && par > 0;
    if (!ok) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    Ymd reference = fi;
    if (firstInterest <= a.settlement) {
        Ymd s;
        Split(a.settlement, &s);
        reference = {s.year + 1, fi.month, std::min(fi.day, xlsDateTime::getDaysInMonth(fi.month, s.year + 1))};
    }
    a.maturityDate = reference;
    a.maturity = Serial(reference);
    double sum = 0, date = issue;
    Coupons period{};
    while (date < a.settlement) {
        double days = DaysToNext(a, date, &period);
        sum += days / coupDays(a, period);
        date = period.ncd;
    }
    if (date > a.settlement) {
        Coupons around;
        double days = DaysToNext(a, a.settlement, &around);
        sum -= days / coupDays(a, around);
    }
    xlsSetNumber(into, par * v[3] * sum / a.frequency);
}

// The checked arguments of AMORDEGRC and AMORLINC, with the first period's year fraction.
struct Depreciation {
    double cost;
    double salvage;
    double period;
    double rate;
    double firstFraction;
};

bool MakeDepreciation(xlsEvaluator* evaluator, int index, int count, Depreciation* d)
{
    double v[7];
    if (!Numbers(evaluator, index, count, 7, v)) {
        return false;
    }
    double purchase = std::trunc(v[1]), firstPeriod = std::trunc(v[2]), basis = std::trunc(v[6]);
    Ymd p, f;
    *d = {v[0], v[3], std::trunc(v[4]), v[5], 0};
    if (d->cost <= 0 || d->salvage < 0 || d->rate < 0 || d->period < 0 || basis == 2 || !ValidBasis(basis) ||
        !Split(purchase, &p) || !Split(firstPeriod, &f) || purchase >= firstPeriod) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNum);
        return false;
    }
    d->firstFraction = basis == 1 ? (firstPeriod - purchase) / (Leap(p.year) ? 366 : 365)
                                  : partYear(static_cast<int>(basis), purchase, firstPeriod);
    return true;
}

// The degressive depreciation of one period: a coefficient by the asset's life, amounts
// rounded to whole units, the last two periods taking half and then all of the rest.
void AmorDegrc(xlsEvaluator* evaluator, int index, int count)
{
    Depreciation d;
    if (!MakeDepreciation(evaluator, index, count, &d)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double life = 1 / d.rate;
    if (life < 3 || (life > 4 && life < 5)) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    double coefficient = life <= 4 ? 1.5 : (life <= 6 ? 2 : 2.5);
    double whole = std::floor(life), remaining = d.cost;
    for (double i = 0;; ++i) {
        double amount = i == whole - 1 ? remaining * 0.5
                        : i == whole   ? remaining
                                       : remaining * d.rate * (i == 0 ? d.firstFraction : 1) * coefficient;
        amount = std::floor(amount + 0.5);
        if (remaining < d.salvage || (remaining == 0 && i > whole)) {
            xlsSetNumber(into, 0);
            return;
        }
        if (i == d.period) {
            xlsSetNumber(into, amount);
            return;
        }
        if (amount == 0 && i > 0 && i + 1 < whole - 1) {
            // Nothing more is taken until the last two periods: skip to them.
            i = std::min(d.period, whole - 1) - 1;
        }
        remaining -= amount;
    }
}

// The linear depreciation of one period: the first period by its year fraction, then the
// same amount each period until only the salvage is left.
void AmorLinc(xlsEvaluator* evaluator, int index, int count)
{
    Depreciation d;
    if (!MakeDepreciation(evaluator, index, count, &d)) {
        return;
    }
    double step = d.cost * d.rate;
    double first = step * d.firstFraction;
    double amount = d.period == 0 ? first : step;
    double remaining = d.cost - first - (d.period == 0 ? 0 : d.period * step);
    if (remaining < d.salvage) {
        amount -= d.salvage - remaining;
    }
    xlsSetNumber(xlsArg(evaluator, index, 0), std::max(amount, 0.0));
}

enum class Discount { kDisc, kIntRate, kYieldDisc, kPriceDisc, kReceived };

// The discounted securities: settlement, maturity, two amounts, basis.
template <Discount D>
void Discounted(xlsEvaluator* evaluator, int index, int count)
{
    double v[5];
    if (!Numbers(evaluator, index, count, 5, v)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    Ymd s, m;
    double basis = std::trunc(v[4]);
    double settlement = std::trunc(v[0]), maturity = std::trunc(v[1]);
    if (!Split(settlement, &s) || !Split(maturity, &m) || settlement >= maturity || !ValidBasis(basis) || v[2] <= 0 ||
        v[3] <= 0) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    double yf = partYear(static_cast<int>(basis), settlement, maturity);
    double result = 0;
    switch (D) {
        case Discount::kDisc: result = (v[3] - v[2]) / (v[3] * yf); break;
        case Discount::kIntRate:
        case Discount::kYieldDisc: result = (v[3] - v[2]) / (v[2] * yf); break;
        case Discount::kPriceDisc: result = v[3] - v[2] * v[3] * yf; break;
        case Discount::kReceived: result = v[2] / (1 - v[3] * yf); break;
    }
    xlsSetNumber(into, result);
}

enum class Bill { kEq, kPrice, kYield };

template <Bill B>
void TBill(xlsEvaluator* evaluator, int index, int count)
{
    double v[3];
    if (!Numbers(evaluator, index, count, 3, v)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    Ymd s, m;
    double settlement = std::trunc(v[0]), maturity = std::trunc(v[1]);
    if (!Split(settlement, &s) || !Split(maturity, &m) || v[2] <= 0 || maturity < settlement ||
        partYear(1, settlement, maturity) > 1) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    double dsm = maturity - settlement;
    double x = v[2];
    switch (B) {
        case Bill::kEq: xlsSetNumber(into, 365 * x / (360 - x * dsm)); break;
        case Bill::kPrice: xlsSetNumber(into, 100 * (1 - x * dsm / 360)); break;
        case Bill::kYield: xlsSetNumber(into, (100 - x) / x * 360 / dsm); break;
    }
}

template <bool Principal>
void Cumulative(xlsEvaluator* evaluator, int index, int count)
{
    double v[6];
    if (!Numbers(evaluator, index, count, 6, v)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double rate = v[0], periods = std::trunc(v[1]), pv = v[2];
    double start = std::trunc(v[3]), end = std::trunc(v[4]), type = v[5];
    if (rate <= 0 || pv <= 0 || periods < 1 || (type != 0 && type != 1) || start < 1 || start > end || end > periods) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    double payment = pv * (-rate / (1 - std::pow(1 + rate, -periods)));
    payment = type == 1 ? payment / (1 + rate) : payment;
    double balance = pv, sum = 0;
    for (double i = 1; i <= end; ++i) {
        double interest = i == 1 && type == 1 ? 0 : -balance * rate;
        if (i >= start) {
            sum += Principal ? payment - interest : interest;
        }
        balance += payment - interest;
    }
    xlsSetNumber(into, sum);
}

template <bool Modified>
void Duration(xlsEvaluator* evaluator, int index, int count)
{
    double v[6];
    if (!Numbers(evaluator, index, count, 6, v)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    CouponArgs a;
    double coupon = v[2], yield = v[3];
    if (!MakeCouponArgs(v[0], v[1], v[4], v[5], &a) || coupon < 0 || yield < 0) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    Coupons c = Schedule(a.settlement, a.maturityDate, a.frequency);
    double n = c.count, t = coupDaysnc(a, c) / coupDays(a, c), d = 1 + yield / a.frequency;
    double p = 100 / std::pow(d, n - 1 + t), w = p * (n - 1 + t);
    for (int i = 0; i < static_cast<int>(n); ++i) {
        double ci = coupon * 100 / (a.frequency * std::pow(d, i + t));
        p += ci;
        w += ci * (i + t);
    }
    double duration = w / p / a.frequency;
    xlsSetNumber(into, Modified ? duration / d : duration);
}

void AccrIntM(xlsEvaluator* evaluator, int index, int count)
{
    double v[5];
    if (!Numbers(evaluator, index, count, 5, v)) {
        return;
    }
    double par = xlsArgOmitted(evaluator, index, count, 3) ? 1000 : v[3];
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    Ymd i, s;
    double issue = std::trunc(v[0]), settlement = std::trunc(v[1]), basis = std::trunc(v[4]);
    if (!Split(issue, &i) || !Split(settlement, &s) || issue >= settlement || v[2] <= 0 || par <= 0 ||
        !ValidBasis(basis)) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    xlsSetNumber(into, par * v[2] * partYear(static_cast<int>(basis), issue, settlement));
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
        {"Accrint", 6, 7, 0x0000, false, AccrInt},
        {"Accrintm", 3, 5, 0x0000, false, AccrIntM},
        {"Amordegrc", 6, 7, 0x0000, false, AmorDegrc},
        {"Amorlinc", 6, 7, 0x0000, false, AmorLinc},
        {"Oddfprice", 8, 9, 0x0000, false, OddFirstPriceOrYield<false>},
        {"Oddfyield", 8, 9, 0x0000, false, OddFirstPriceOrYield<true>},
        {"Oddlprice", 7, 8, 0x0000, false, oddLPriceYield<false>},
        {"Oddlyield", 7, 8, 0x0000, false, oddLPriceYield<true>},
        {"Cumipmt", 6, 6, 0x0000, false, Cumulative<false>},
        {"Cumprinc", 6, 6, 0x0000, false, Cumulative<true>},
        {"Disc", 4, 5, 0x0000, false, Discounted<Discount::kDisc>},
        {"Duration", 5, 6, 0x0000, false, Duration<false>},
        {"Intrate", 4, 5, 0x0000, false, Discounted<Discount::kIntRate>},
        {"Mduration", 5, 6, 0x0000, false, Duration<true>},
        {"Pricedisc", 4, 5, 0x0000, false, Discounted<Discount::kPriceDisc>},
        {"Received", 4, 5, 0x0000, false, Discounted<Discount::kReceived>},
        {"Tbilleq", 3, 3, 0x0000, false, TBill<Bill::kEq>},
        {"Tbillprice", 3, 3, 0x0000, false, TBill<Bill::kPrice>},
        {"Tbillyield", 3, 3, 0x0000, false, TBill<Bill::kYield>},
        {"Yielddisc", 4, 5, 0x0000, false, Discounted<Discount::kYieldDisc>},
        {"Yield", 6, 7, 0x0000, false, PriceOrYield<true>},
    };
    return kBonds;
}
