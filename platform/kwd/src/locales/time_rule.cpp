#include "kwd/locales/time_rule.h"

#include "kwd/base/date_time.h"

namespace Kwd::Locales {

namespace {

constexpr long long kMinutesPerDay = 24 * 60;

long long DaysSinceYearOne(int year, int month, int day)
{
    Base::DateTime date;
    date.SetValue(year, month, day);
    return date.GetTime().GetTicks() / (kMinutesPerDay * 60000);
}

// 1 Sunday to 7 Saturday.
int DayOfWeek(long long days) { return static_cast<int>((days + 1) % 7) + 1; }

}  // namespace

TimeRule::TimeRule(int month, int day, int hour, int minute, TimeMode timeMode)
    : month_(month), day_(day), hour_(hour), minute_(minute), timeMode_(timeMode)
{}

TimeRule::TimeRule(int month, int week, int dayOfWeek, int hour, int minute, TimeMode timeMode)
    : month_(month), week_(week), dayOfWeek_(dayOfWeek), hour_(hour), minute_(minute), timeMode_(timeMode)
{}

TimeRule::TimeRule(int month, int day, int dayOfWeek, bool onOrAfterDay, int hour, int minute, TimeMode timeMode)
    : month_(month),
      day_(day),
      dayOfWeek_(dayOfWeek),
      onOrAfter_(onOrAfterDay),
      onOrBefore_(!onOrAfterDay),
      hour_(hour),
      minute_(minute),
      timeMode_(timeMode)
{}

long long TimeRule::LocalMinutesInYear(int year) const
{
    long long days = 0;
    int monthDays = Base::DateTime::GetDaysInMonth(year, month_);
    if (dayOfWeek_ == 0) {
        days = DaysSinceYearOne(year, month_, day_ > monthDays ? monthDays : day_);
    } else if (onOrAfter_ || onOrBefore_) {
        days = DaysSinceYearOne(year, month_, day_ > monthDays ? monthDays : day_);
        int step = onOrAfter_ ? 1 : -1;
        while (DayOfWeek(days) != dayOfWeek_) {
            days += step;
        }
    } else if (week_ == LAST_WEEK) {
        days = DaysSinceYearOne(year, month_, monthDays);
        while (DayOfWeek(days) != dayOfWeek_) {
            --days;
        }
    } else {
        days = DaysSinceYearOne(year, month_, 1);
        while (DayOfWeek(days) != dayOfWeek_) {
            ++days;
        }
        days += 7 * (week_ - 1);
    }
    return days * kMinutesPerDay + hour_ * 60 + minute_;
}

bool TimeRule::Equals(const Base::Object& other) const
{
    const auto* rule = dynamic_cast<const TimeRule*>(&other);
    return rule != nullptr && rule->month_ == month_ && rule->day_ == day_ && rule->week_ == week_ &&
           rule->dayOfWeek_ == dayOfWeek_ && rule->onOrAfter_ == onOrAfter_ && rule->onOrBefore_ == onOrBefore_ &&
           rule->hour_ == hour_ && rule->minute_ == minute_ && rule->timeMode_ == timeMode_;
}

}  // namespace Kwd::Locales
