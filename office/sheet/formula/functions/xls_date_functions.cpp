// Dates and times on serial numbers: building them, taking them apart, reading them from
// text, the clock, weekdays and the 360-day count.
#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_date_time.h"
#include "xls_function_library.h"

namespace date_functions {

void Date(xlsEvaluator* evaluator, int index, int)
{
    if (!evaluator->checkNumbers(3, index)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = std::trunc(xlsArg(evaluator, index, i)->getNumber());
        if (parts[i] < -32768 || parts[i] > 32767) {
            into->setErrorCode(xlsValue::kValueError);
            return;
        }
    }
    int year = static_cast<int>(parts[0]);
    xlsDateTime date;
    date.setDate(static_cast<int>(parts[1]), static_cast<int>(parts[2]), year >= 0 && year < 1900 ? year + 1900 : year);
    if (date.dateToNumber()) {
        into->setNumber(date.m_serial);
    } else {
        into->setErrorCode(xlsValue::kNum);
    }
}

void Time(xlsEvaluator* evaluator, int index, int)
{
    if (!evaluator->checkNumbers(3, index)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    double h = xlsArg(evaluator, index, 0)->getNumber();
    double m = xlsArg(evaluator, index, 1)->getNumber();
    double s = xlsArg(evaluator, index, 2)->getNumber();
    double t = (h * 3600 + m * 60 + s) / 86400;
    if (h < 0 || m < 0 || s < 0 || !(t < 2958466)) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    into->setNumber(t >= 1 ? t - std::floor(t) : t);
}

enum class Part { kYear, kMonth, kDay, kHour, kMinute, kSecond };

template <Part P>
void Split(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    if (!v->checkNumber(evaluator)) {
        return;
    }
    xlsDateTime when;
    bool date = P == Part::kYear || P == Part::kMonth || P == Part::kDay;
    if (!(date ? when.numberToDate(v->getNumber()) : when.numberToTime(v->getNumber(), 0))) {
        v->setErrorCode(xlsValue::kNum);
        return;
    }
    switch (P) {
        case Part::kYear: v->setNumber(when.m_year); break;
        case Part::kMonth: v->setNumber(when.m_month); break;
        case Part::kDay: v->setNumber(when.m_day); break;
        case Part::kHour: v->setNumber(when.m_hour); break;
        case Part::kMinute: v->setNumber(when.m_minute); break;
        case Part::kSecond: v->setNumber(when.m_second); break;
    }
}

// DATEVALUE and TIMEVALUE: the text read as a date and time in the book's locale.
template <bool DatePart>
void FromText(xlsEvaluator* evaluator, int index, int count)
{
    // Under the sheet's Lotus evaluation DATEVALUE keeps a number and takes a logical's.
    if (DatePart && evaluator->isLotusEvaluation()) {
        xlsCalValue* v = xlsArg(evaluator, index, 0);
        v->checkValue(evaluator);
        if (v->isNumber() || v->isLogical()) {
            v->setNumber(v->getNumber());
            return;
        }
    }
    BString text;
    if (!xlsTextArg(evaluator, index, count, 0, &text)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsDateTime when;
    if (!when.stringToDateTime(xlsCharBuffer(text), nullptr)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    double whole = std::floor(when.m_serial);
    into->setNumber(DatePart ? whole : when.m_serial - whole);
}

template <bool WithTime>
void Clock(xlsEvaluator* evaluator, int index, int)
{
    xlsDateTime now;
    if (WithTime) {
        now.getDateTime();
        now.dateTimeToNumber();
    } else {
        now.getDate();
        now.dateToNumber();
    }
    xlsArg(evaluator, index, 0)->setNumber(now.m_serial);
}

void Weekday(xlsEvaluator* evaluator, int index, int count)
{
    double serial, type;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &serial) || !xlsNumberArg(evaluator, index, count, 1, 1, &type)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsDateTime date;
    if (!date.numberToDate(serial) || type < 1 || type > 3) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    // Sunday 1 to Saturday 7.
    int w = date.m_weekday;
    if (type == 1) {
        into->setNumber(w);
    } else if (type == 3) {
        into->setNumber(w == 1 ? 6 : w - 2);
    } else {
        into->setNumber(w == 1 ? 7 : w - 1);
    }
}

void Days360(xlsEvaluator* evaluator, int index, int count)
{
    double first, last;
    bool european;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &first) || !xlsNumberArg(evaluator, index, count, 1, 0, &last) ||
        !xlsLogicalArg(evaluator, index, count, 2, false, &european)) {
        return;
    }
    double days;
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (xlsDays360(first, last, european, &days)) {
        into->setNumber(days);
    } else {
        into->setErrorCode(xlsValue::kNum);
    }
}

constexpr xlsFunctionEntry kEntries[] = {
    {65, Date},
    {66, Time},
    {67, Split<Part::kDay>},
    {68, Split<Part::kMonth>},
    {69, Split<Part::kYear>},
    {70, Weekday},
    {71, Split<Part::kHour>},
    {72, Split<Part::kMinute>},
    {73, Split<Part::kSecond>},
    {74, Clock<true>},
    {140, FromText<true>},
    {141, FromText<false>},
    {220, Days360},
    {221, Clock<false>},
};

}  // namespace date_functions

std::span<const xlsFunctionEntry> xlsDateFunctions() { return date_functions::kEntries; }

bool xlsDays360(double first, double last, bool european, double* days)
{
    xlsDateTime start, end;
    if (!start.numberToDate(first) || !end.numberToDate(last)) {
        return false;
    }
    int d1 = start.m_day, m1 = start.m_month, y1 = start.m_year;
    int d2 = end.m_day, m2 = end.m_month, y2 = end.m_year;
    if (european) {
        d1 = d1 == 31 ? 30 : d1;
        d2 = d2 == 31 ? 30 : d2;
    } else {
        if (d1 == 31 || (m1 == 2 && d1 == xlsDateTime::getDaysInMonth(2, y1))) {
            d1 = 30;
        }
        if (d2 == 31) {
            if (d1 >= 30) {
                d2 = 30;
            } else {
                d2 = 1;
                m2 = m2 == 12 ? 1 : m2 + 1;
                y2 += m2 == 1 ? 1 : 0;
            }
        }
    }
    *days = (y2 * 360 + m2 * 30 + d2) - (y1 * 360 + m1 * 30 + d1);
    return true;
}
