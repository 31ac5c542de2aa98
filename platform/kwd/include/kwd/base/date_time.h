#pragma once

#include "kwd/base/string.h"

namespace Kwd::Base {

// A length of time in milliseconds.
class TimeSpan : public Object {
public:
    explicit TimeSpan(long long ticks = 0) : ticks_(ticks) {}
    TimeSpan(int days, int hours, int minutes, int seconds = 0, int milliseconds = 0);

    long long GetTicks() const { return ticks_; }
    int GetDays() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    int GetMilliseconds() const;

    bool Equals(const Object& other) const override;
    int GetHashCode() const override;
    friend bool operator==(const TimeSpan& a, const TimeSpan& b) { return a.ticks_ == b.ticks_; }

private:
    long long ticks_;
};

// A calendar instant in milliseconds since 0001-01-01 00:00:00 on the proleptic Gregorian
// calendar, without a zone: the caller knows whether it holds UTC or a wall time. The
// default value is that first instant; the last one is 9999-12-31 23:59:59.999.
class DateTime : public Object {
public:
    DateTime() = default;
    DateTime(const DateTime&) = default;
    DateTime& operator=(const DateTime&) = default;

    result SetValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    result SetValue(const TimeSpan& sinceMin);
    result SetValue(const DateTime& other);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetMillisecond() const;
    // 1 Sunday to 7 Saturday.
    int GetDayOfWeek() const;
    TimeSpan GetTime() const { return TimeSpan(ticks_); }
    TimeSpan GetTimeOfDay() const;

    result Add(const TimeSpan& span);
    result AddYears(int years);
    result AddMonths(int months);
    result AddDays(int days);
    result AddHours(int hours);
    result AddMinutes(int minutes);
    result AddSeconds(int seconds);
    result AddMilliseconds(long long milliseconds);

    int CompareTo(const DateTime& other) const;
    static int Compare(const DateTime& a, const DateTime& b) { return a.CompareTo(b); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend bool operator<(const DateTime& a, const DateTime& b) { return a.ticks_ < b.ticks_; }

    // "YYYY-MM-DD HH:MM:SS.mmm": fixed width, so texts sort as the instants do.
    String ToString() const;
    static result Parse(const String& text, DateTime& out);

    static bool IsLeapYear(int year);
    static int GetDaysInMonth(int year, int month);
    static DateTime GetMinValue();
    static DateTime GetMaxValue();

    // Milliseconds from 0001-01-01 to 1970-01-01.
    static constexpr long long kUnixEpochTicks = 62135596800000LL;

private:
    struct Fields {
        int year, month, day, hour, minute, second, millisecond;
    };
    Fields Split() const;
    result SetTicks(long long ticks);

    long long ticks_ = 0;
};

}  // namespace Kwd::Base
