#pragma once

#include "kwd/base/object.h"

namespace Kwd::Locales {

// How a time of day is meant: in UTC, in the zone's standard time, or on the wall clock
// (standard or daylight time, whichever is in force).
enum TimeMode { UTC_TIME = 0, STANDARD_TIME = 1, WALL_TIME = 2 };

// When in a year a daylight-saving period starts or ends: a fixed day of a month, the n-th
// (or last) day of the week in a month, or the first such day of the week on or after (or
// on or before) a day. Days of the week run 1 Sunday to 7 Saturday. The hour may fall
// outside 0 to 23 (the day before or after), as zone data sometimes has it.
class TimeRule : public Base::Object {
public:
    static constexpr int LAST_WEEK = -2;

    TimeRule() = default;
    // A fixed day.
    TimeRule(int month, int day, int hour, int minute, TimeMode timeMode = WALL_TIME);
    // Week 1 to 4 or LAST_WEEK.
    TimeRule(int month, int week, int dayOfWeek, int hour, int minute, TimeMode timeMode);
    TimeRule(int month, int day, int dayOfWeek, bool onOrAfterDay, int hour, int minute, TimeMode timeMode);

    int GetMonth() const { return month_; }
    int GetDay() const { return day_; }
    int GetWeek() const { return week_; }
    // 0 when the rule is a fixed day.
    int GetDayOfWeek() const { return dayOfWeek_; }
    int GetHour() const { return hour_; }
    int GetMinute() const { return minute_; }
    TimeMode GetTimeMode() const { return timeMode_; }
    bool IsOnOrAfterDay() const { return onOrAfter_; }

    // The rule's day in `year` as days since 0001-01-01 plus the minutes of its time.
    long long LocalMinutesInYear(int year) const;

    bool Equals(const Base::Object& other) const override;

private:
    int month_ = 0;
    int day_ = 0;
    int week_ = 0;
    int dayOfWeek_ = 0;
    bool onOrAfter_ = false;
    bool onOrBefore_ = false;
    int hour_ = 0;
    int minute_ = 0;
    TimeMode timeMode_ = WALL_TIME;
};

}  // namespace Kwd::Locales
