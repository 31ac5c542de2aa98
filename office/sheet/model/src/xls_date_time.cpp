// Serial dates and their fields. Serial 60, 29 February 1900, is a day that never was: the
// system counts 1900 as a leap year, so from serial 61 on the days follow the Gregorian
// calendar one day later than a count from 31 December 1899 would.
#include "sheetmodel/xls_date_time.h"

#include <cmath>

#include "ebase/tq_file.h"

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr double kMillisecondsPerDay = 86400000;
constexpr int kFirstGregorianSerial = 61;

struct CivilDate {
    int year;
    int month;
    int day;
};

// The proleptic Gregorian date of a count of days from 1 January 1970.
CivilDate CivilFromDays(int64_t z)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

// 31 December 1899 in days from 1 January 1970.
constexpr int64_t kDayBeforeSerialOne = -25568;

}  // namespace

bool xlsDateTime::isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year == 1900 || year % 400 == 0); }

int xlsDateTime::getDaysInMonth(int month, int year)
{
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && isLeapYear(year) ? 29 : kDaysInMonth[month - 1];
}

void xlsDateTime::setDate(int month, int day, int year)
{
    m_month = static_cast<int16_t>(month);
    m_day = static_cast<int16_t>(day);
    m_year = static_cast<int16_t>(year);
}

void xlsDateTime::setTime(int hour, int minute, int second, int milliseconds)
{
    m_hour = static_cast<int16_t>(hour);
    m_minute = static_cast<int16_t>(minute);
    m_second = static_cast<int16_t>(second);
    m_fraction = static_cast<int16_t>(milliseconds);
}

void xlsDateTime::FromClock(bool date, bool time)
{
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    TqGetSystemTime(&year, &month, &day, &weekday, &hour, &minute, &second);
    if (year <= 0) {
        year = 2010, month = 6, day = 26, hour = 0, minute = 0, second = 0;
    }
    if (date) {
        setDate(month, day, year);
    }
    if (time) {
        setTime(hour, minute, second, 0);
        m_hour12 = static_cast<int16_t>(hour % 12 == 0 ? 12 : hour % 12);
    }
    dateTimeToNumber();
    if (date) {
        numberToDate();
    }
}

void xlsDateTime::getDateTime() { FromClock(true, true); }

void xlsDateTime::getDate() { FromClock(true, false); }

void xlsDateTime::getTime() { FromClock(false, true); }

bool xlsDateTime::dateToNumber()
{
    int year = fixYear(m_year);
    int month = m_month;
    if (year < 1900 || year > 9999) {
        return false;
    }
    for (; month > 12; month -= 12) {
        if (++year > 9999) {
            return false;
        }
    }
    for (; month < 1; month += 12) {
        if (--year < 1900) {
            return false;
        }
    }
    int h = year < 2002 ? 0 : (year - 2001) / 100 - (year - 2001) / 400;
    double serial = m_day + 365.0 * year + (year - 1897) / 4 + kDaysBeforeMonth[month - 1] +
                    (isLeapYear(year) && month > 2 ? 1 : 0) - h - 693500;
    if (!isValidDate(serial)) {
        return false;
    }
    m_serial = serial;
    return true;
}

bool xlsDateTime::timeToNumber()
{
    if (m_hour < 0 || m_minute < 0 || m_second < 0 || m_fraction < 0) {
        return false;
    }
    double time = (m_fraction + 1000.0 * (m_second + 60.0 * (m_minute + 60.0 * m_hour))) / kMillisecondsPerDay;
    if (!isValidTime(time)) {
        return false;
    }
    m_serial = time;
    return true;
}

bool xlsDateTime::dateTimeToNumber()
{
    if (m_month == 0 && m_day == 0 && m_year == 0) {
        return timeToNumber();
    }
    if (!dateToNumber()) {
        return false;
    }
    double date = m_serial;
    if (!timeToNumber() || !isValidDate(date + m_serial)) {
        m_serial = date;
        return false;
    }
    m_serial += date;
    return true;
}

bool xlsDateTime::DateFromSerial()
{
    if (!isValidDate(m_serial)) {
        return false;
    }
    int days = static_cast<int>(std::floor(m_serial));
    int weekday = (days - 1) % 7 + 1;
    m_weekday = static_cast<int16_t>(weekday <= 0 ? 7 - weekday : weekday);
    CivilDate date{1900, 1, days};
    if (days == 60) {
        date = {1900, 2, 29};
    } else if (days > 31 && days < 60) {
        date = {1900, 2, days - 31};
    } else if (days >= kFirstGregorianSerial) {
        date = CivilFromDays(kDayBeforeSerialOne + days - 1);
    }
    setDate(date.month, date.day, date.year);
    return true;
}

bool xlsDateTime::numberToDate() { return DateFromSerial(); }

bool xlsDateTime::TimeFromSerial(int precision)
{
    if (!isValidTime(m_serial)) {
        return false;
    }
    double days = std::floor(m_serial);
    auto milliseconds = static_cast<int64_t>(std::floor((m_serial - days) * kMillisecondsPerDay + 0.5));
    int unit = precision == 1 ? 100 : precision == 2 ? 10 : precision == 3 ? 1 : 1000;
    int64_t seconds = milliseconds / 1000;
    int64_t rest = (milliseconds % 1000 + unit / 2) / unit * unit;
    if (rest >= 1000) {
        ++seconds;
        rest = 0;
    }
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;  // the carry reached midnight
    }
    m_hour = static_cast<int16_t>(seconds / 3600);
    m_hour12 = static_cast<int16_t>(m_hour % 12 == 0 ? 12 : m_hour % 12);
    m_minute = static_cast<int16_t>(seconds / 60 % 60);
    m_second = static_cast<int16_t>(seconds % 60);
    m_fraction = static_cast<int16_t>(rest / unit);
    if (days != std::floor(m_serial)) {
        // A carry into the next day: the serial becomes that day, 00:00:00, so the elapsed
        // totals ("[h]" of 0.99999999999 is 24) count the day the fields show.
        m_serial = days;
    }
    return true;
}

bool xlsDateTime::numberToTime(int precision) { return TimeFromSerial(precision); }

bool xlsDateTime::numberToDateTime(int precision)
{
    return isValidDate(m_serial) && TimeFromSerial(precision) && DateFromSerial();
}

bool xlsDateTime::numberToDate(double serial)
{
    m_serial = serial;
    return numberToDate();
}

bool xlsDateTime::numberToTime(double serial, int precision)
{
    m_serial = serial;
    return numberToTime(precision);
}

bool xlsDateTime::numberToDateTime(double serial, int precision)
{
    m_serial = serial;
    return numberToDateTime(precision);
}

int xlsDateTime::getTotalHours() const { return m_hour + 24 * static_cast<int>(std::floor(m_serial)); }

int64_t xlsDateTime::getTotalMinutes() const { return m_minute + int64_t{60} * getTotalHours(); }

double xlsDateTime::getTotalSeconds() const { return m_second + 60.0 * static_cast<double>(getTotalMinutes()); }

int xlsDateTime::getDayOfYear() const
{
    if (m_month < 1 || m_month > 12) {
        return m_day;
    }
    return kDaysBeforeMonth[m_month - 1] + m_day + (isLeapYear(m_year) && m_month > 2 ? 1 : 0);
}
