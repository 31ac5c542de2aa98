#include "kwd/social/recurrence.h"

namespace Kwd::Social {

namespace {

result Within(int value, int smallest, int largest, int& field)
{
    if (value < smallest || value > largest) {
        return Kwd::E_INVALID_ARG;
    }
    field = value;
    return E_SUCCESS;
}

constexpr int kAllDays = 0x7F;

}  // namespace

result Recurrence::SetFrequency(RecurFrequency frequency)
{
    int value = 0;
    result r = Within(frequency, FREQ_DAILY, FREQ_YEARLY, value);
    frequency_ = static_cast<RecurFrequency>(IsFailed(r) ? frequency_ : value);
    return r;
}

result Recurrence::SetInterval(int interval) { return Within(interval, 1, 255, interval_); }

result Recurrence::SetCounts(int counts)
{
    result r = Within(counts, 0, 999, counts_);
    if (!IsFailed(r) && counts > 0) {
        until_.reset();
    }
    return r;
}

result Recurrence::SetUntil(const Base::DateTime* pUntil)
{
    if (pUntil == nullptr) {
        until_.reset();
        return E_SUCCESS;
    }
    until_ = *pUntil;
    counts_ = 0;
    return E_SUCCESS;
}

result Recurrence::SetDayOfWeek(int dayOfWeek) { return Within(dayOfWeek, 0, kAllDays, dayOfWeek_); }

result Recurrence::SetDayOfMonth(int day) { return Within(day, 0, 31, dayOfMonth_); }

result Recurrence::SetMonthOfYear(int month) { return Within(month, 0, 12, monthOfYear_); }

result Recurrence::SetWeekOfMonth(int week) { return Within(week, 0, LAST_WEEK_OF_MONTH, weekOfMonth_); }

result Recurrence::SetWeekStart(int weekStart)
{
    bool oneDay = weekStart > 0 && weekStart <= kAllDays && (weekStart & (weekStart - 1)) == 0;
    if (weekStart != 0 && !oneDay) {
        return Kwd::E_INVALID_ARG;
    }
    weekStart_ = weekStart;
    return E_SUCCESS;
}

bool Recurrence::operator==(const Recurrence& other) const
{
    bool sameUntil = until_.has_value() == other.until_.has_value() &&
                     (!until_ || until_->GetTime().GetTicks() == other.until_->GetTime().GetTicks());
    return frequency_ == other.frequency_ && interval_ == other.interval_ && counts_ == other.counts_ && sameUntil &&
           dayOfWeek_ == other.dayOfWeek_ && dayOfMonth_ == other.dayOfMonth_ && monthOfYear_ == other.monthOfYear_ &&
           weekOfMonth_ == other.weekOfMonth_ && weekStart_ == other.weekStart_;
}

}  // namespace Kwd::Social
