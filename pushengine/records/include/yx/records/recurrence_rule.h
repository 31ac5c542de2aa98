// How an appointment repeats, and the occurrences that follow from it. The rule works on the
// calendar fields of the date-times as stored: it converts no zone.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/records/calendar_keys.h"
#include "yx/sync/record_values.h"

enum YxRecurrenceRuleFrequency : uint8_t {
    Yx_RRULE_DAILY = 0,
    Yx_RRULE_WEEKLY = 1,
    Yx_RRULE_MONTHLY = 2,
    Yx_RRULE_YEARLY = 3,
};

class YxRecurrenceRule : public YxIntArrayMap {
public:
    // The walk takes one step a day; a server's n and interval could ask for billions. No
    // rule needs more than this many days (800 Gregorian years) to reach an occurrence a
    // calendar shows; past it the answer is past-end.
    static constexpr int64_t kMaxSearchDays = 2 * 146097;

    YxRecurrenceRule() = default;
    explicit YxRecurrenceRule(const YxObject& data) : YxIntArrayMap(data) {}

    YxResult setFrequency(YxRecurrenceRuleFrequency f)
    {
        return yx::sync::putInt(*this, Yx_KEY_CALENDAR_RRULE_FREQUENCY, f);
    }
    uint8_t getFrequency() const { return static_cast<uint8_t>(getInt(Yx_KEY_CALENDAR_RRULE_FREQUENCY, 0)); }
    bool hasFrequency() const { return containsKey(Yx_KEY_CALENDAR_RRULE_FREQUENCY); }
    // Bit 0 Sunday to bit 6 Saturday.
    YxResult setDayOfWeekMask(uint8_t mask) { return yx::sync::putShort(*this, Yx_KEY_CALENDAR_RRULE_DOW_MASK, mask); }
    uint8_t getDayOfWeekMask() const { return static_cast<uint8_t>(getShort(Yx_KEY_CALENDAR_RRULE_DOW_MASK, 0)); }
    bool hasDayOfWeekMask() const { return containsKey(Yx_KEY_CALENDAR_RRULE_DOW_MASK); }
    YxResult setByMonthDay(uint8_t day) { return yx::sync::putShort(*this, Yx_KEY_CALENDAR_RRULE_BY_MONTH_DAY, day); }
    uint8_t getByMonthDay() const { return static_cast<uint8_t>(getShort(Yx_KEY_CALENDAR_RRULE_BY_MONTH_DAY, 0)); }
    bool hasByMonthDay() const { return containsKey(Yx_KEY_CALENDAR_RRULE_BY_MONTH_DAY); }
    YxResult setByMonth(uint8_t month) { return yx::sync::putShort(*this, Yx_KEY_CALENDAR_RRULE_BY_MONTH, month); }
    uint8_t getByMonth() const { return static_cast<uint8_t>(getShort(Yx_KEY_CALENDAR_RRULE_BY_MONTH, 0)); }
    bool hasByMonth() const { return containsKey(Yx_KEY_CALENDAR_RRULE_BY_MONTH); }
    // 1 the first masked weekday of the month, 2 the second ...; 0 or below the last.
    YxResult setDayInstanceNumber(int8_t k) { return yx::sync::putShort(*this, Yx_KEY_CALENDAR_RRULE_DAY_INSTANCE, k); }
    int8_t getDayInstanceNumber() const { return static_cast<int8_t>(getShort(Yx_KEY_CALENDAR_RRULE_DAY_INSTANCE, 1)); }
    bool hasDayInstanceNumber() const { return containsKey(Yx_KEY_CALENDAR_RRULE_DAY_INSTANCE); }
    YxResult setInterval(int32_t interval) { return yx::sync::putInt(*this, Yx_KEY_CALENDAR_RRULE_INTERVAL, interval); }
    int32_t getInterval() const { return getInt(Yx_KEY_CALENDAR_RRULE_INTERVAL, 1); }
    bool hasInterval() const { return containsKey(Yx_KEY_CALENDAR_RRULE_INTERVAL); }
    // 0 Sunday to 6 Saturday.
    YxResult setFirstDayOfWeek(int8_t day)
    {
        return yx::sync::putShort(*this, Yx_KEY_CALENDAR_RRULE_FIRST_DAY_OF_WEEK, day);
    }
    int8_t getFirstDayOfWeek() const
    {
        return static_cast<int8_t>(getShort(Yx_KEY_CALENDAR_RRULE_FIRST_DAY_OF_WEEK, 0));
    }
    YxResult setCount(uint32_t count) { return yx::sync::putUnsigned(*this, Yx_KEY_CALENDAR_RRULE_COUNT, count); }
    uint32_t getCount() const { return yx::sync::getUnsigned(*this, Yx_KEY_CALENDAR_RRULE_COUNT); }
    bool hasCount() const { return containsKey(Yx_KEY_CALENDAR_RRULE_COUNT); }
    // Only the calendar date counts.
    YxResult setUntil(const YxDateTime& until) { return yx::sync::putValue(*this, Yx_KEY_CALENDAR_RRULE_UNTIL, until); }
    YxDateTime getUntil() const { return getDateTime(Yx_KEY_CALENDAR_RRULE_UNTIL); }
    bool hasUntil() const { return containsKey(Yx_KEY_CALENDAR_RRULE_UNTIL); }

    // The n-th occurrence from `start` (the first matching day on or after it is 1, n = 0 the
    // start itself), at the start's time of day. Without one, the start with *pastEnd true.
    // A null start is answered as it is, *pastEnd unwritten.
    YxDateTime getNthOccurrence(const YxDateTime& start, uint32_t n, bool* pastEnd = nullptr) const;
    // A rough count of the occurrences between two dates, for choosing where to start a walk.
    int32_t getNumOccurencesBetween(const YxDateTime& from, const YxDateTime& to) const;
    // Frequency, interval, mask, month day, month and day instance as read; not week start,
    // count nor until.
    bool equalsIgnoreWeekStartAndLength(const YxRecurrenceRule& other) const;
    // A reminder further ahead would come before the previous occurrence.
    int32_t getMaxValidReminderMinutes() const;
    bool isValidObject() const;
};
