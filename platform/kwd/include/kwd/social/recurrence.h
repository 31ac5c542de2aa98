#pragma once

#include <optional>

#include "kwd/base/date_time.h"
#include "kwd/result.h"

namespace Kwd::Social {

enum RecurFrequency : int {
    FREQ_DAILY = 0,
    FREQ_WEEKLY = 1,
    FREQ_MONTHLY = 2,
    FREQ_YEARLY = 3,
};

// Days as bits of a mask, Sunday the lowest.
enum DayOfWeek {
    CAL_SUNDAY = 0x01,
    CAL_MONDAY = 0x02,
    CAL_TUESDAY = 0x04,
    CAL_WEDNESDAY = 0x08,
    CAL_THURSDAY = 0x10,
    CAL_FRIDAY = 0x20,
    CAL_SATURDAY = 0x40,
};

// The last week of a month, for SetWeekOfMonth.
inline constexpr int LAST_WEEK_OF_MONTH = 5;

// How an event repeats. A series ends after a number of occurrences or at a date, not both:
// setting one clears the other. Each setter answers E_INVALID_ARG for a value out of its
// range and keeps the old value then.
class Recurrence : public Base::Object {
public:
    result SetFrequency(RecurFrequency frequency);
    RecurFrequency GetFrequency() const { return frequency_; }
    // 1 to 255 periods between occurrences.
    result SetInterval(int interval);
    int GetInterval() const { return interval_; }
    // 0 (no count) to 999.
    result SetCounts(int counts);
    int GetCounts() const { return counts_; }
    // Null for no end date.
    result SetUntil(const Base::DateTime* pUntil);
    const Base::DateTime* GetUntil() const { return until_ ? &*until_ : nullptr; }
    // A mask of DayOfWeek bits; 0 for none.
    result SetDayOfWeek(int dayOfWeek);
    int GetDayOfWeek() const { return dayOfWeek_; }
    // 1 to 31; 0 for none.
    result SetDayOfMonth(int day);
    int GetDayOfMonth() const { return dayOfMonth_; }
    // 1 to 12; 0 for none.
    result SetMonthOfYear(int month);
    int GetMonthOfYear() const { return monthOfYear_; }
    // 1 to 4, or LAST_WEEK_OF_MONTH; 0 for none.
    result SetWeekOfMonth(int week);
    int GetWeekOfMonth() const { return weekOfMonth_; }
    // One DayOfWeek bit, or 0 for the calendar's default (Sunday).
    result SetWeekStart(int weekStart);
    int GetWeekStart() const { return weekStart_; }

    bool operator==(const Recurrence& other) const;

private:
    RecurFrequency frequency_ = FREQ_DAILY;
    int interval_ = 1;
    int counts_ = 0;
    std::optional<Base::DateTime> until_;
    int dayOfWeek_ = 0;
    int dayOfMonth_ = 0;
    int monthOfYear_ = 0;
    int weekOfMonth_ = 0;
    int weekStart_ = 0;
};

}  // namespace Kwd::Social
