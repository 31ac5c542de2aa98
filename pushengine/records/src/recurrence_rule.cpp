#include "yx/records/recurrence_rule.h"

#include <algorithm>
#include <array>
#include <bit>

#include "calendar_check.h"
#include "yx/base/logger.h"

namespace {

// The walk's position: a calendar day with its weekday and the counts of each weekday seen
// so far in its month, today included.
struct WalkDay {
    int32_t year, month, day, weekday;
    std::array<int32_t, 7> seen{};
    std::array<int32_t, 13> monthLength{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    WalkDay(int32_t y, int32_t m, int32_t d, int32_t w) : year(y), month(m), day(d), weekday(w)
    {
        setFebruary();
        for (int32_t past = 1; past <= d; ++past)
            ++seen[(past + w + 7 - (d % 7)) % 7];
    }
    void setFebruary() { monthLength[2] = YxDateTimeData::isLeapYear(year) ? 29 : 28; }
    bool isLastOfMonth() const { return day == monthLength[month]; }
    int32_t seenOf(uint8_t mask) const
    {
        int32_t sum = 0;
        for (int32_t w = 0; w < 7; ++w)
            sum += (mask >> w & 1) ? seen[w] : 0;
        return sum;
    }
};

int64_t unitDays(uint8_t frequency)
{
    static constexpr int64_t kDays[] = {1, 7, 31, 366};
    return kDays[frequency];
}

bool afterDate(const WalkDay& d, const YxDateTime& until)
{
    const int32_t y = until.getYear(), m = until.getMonth(), day = until.getDay();
    if (d.year != y)
        return d.year > y;
    if (d.month != m)
        return d.month > m;
    return d.day > day;
}

}  // namespace

YxDateTime YxRecurrenceRule::getNthOccurrence(const YxDateTime& start, uint32_t n, bool* pastEnd) const
{
    if (start.isNull())
        return start;
    bool past = false;
    const auto answer = [&](const YxDateTime& result) {
        if (pastEnd)
            *pastEnd = past;
        return result;
    };
    const auto none = [&] {
        past = true;
        return answer(start);
    };
    if (hasCount() && n > getCount())
        return none();

    const YxDateComponents at = start.dt()->components();
    WalkDay d(at.year, at.month, at.day, at.dayOfWeek);
    const int32_t weekStart = getFirstDayOfWeek();
    const uint8_t frequency = getFrequency();
    const int64_t interval = std::max<int32_t>(getInterval(), 1);
    if (frequency > Yx_RRULE_YEARLY) {
        if (YxLogger* log = YxLogger::getLogger("appcommon.appointment"))
            log->warning("Unknown recurrence frequency %d", frequency);
        return none();
    }
    // Capped before it can overflow: n and the interval come from the server, and
    // (2^32) x 366 x (2^31 - 1) is past 64 bits.
    const int64_t perStep = unitDays(frequency) * interval;
    const int64_t steps = int64_t{n} + 1;
    const int64_t horizon = steps > kMaxSearchDays / perStep ? kMaxSearchDays : steps * perStep;
    const bool byMonthDay = hasByMonthDay();
    const uint8_t mask = byMonthDay ? 0x7F : getDayOfWeekMask();
    const int32_t monthDay = getByMonthDay();
    const int32_t byMonth = hasByMonth() ? getByMonth() : at.month;
    const int32_t instance = getDayInstanceNumber();

    int64_t weeks = 0, months = 0, years = 0;
    bool pending = false;
    WalkDay candidate = d;
    // The K-th masked weekday of the month hits; the last one is only known at the month's end.
    const auto maskedDay = [&](bool period) {
        if (!(mask >> d.weekday & 1) || !period)
            return false;
        if (instance > 0)
            return d.seenOf(mask) == instance;
        candidate = d;
        pending = true;
        return false;
    };
    for (int64_t i = 0; i < horizon && n > 0; ++i) {
        bool hit = false;
        switch (frequency) {
            case Yx_RRULE_DAILY: hit = i % interval == 0; break;
            case Yx_RRULE_WEEKLY: hit = (mask >> d.weekday & 1) && weeks % interval == 0; break;
            case Yx_RRULE_MONTHLY:
                if (byMonthDay)
                    hit = months % interval == 0 && (d.day == monthDay || (d.isLastOfMonth() && monthDay > d.day));
                else
                    hit = maskedDay(months % interval == 0);
                break;
            default:
                if (byMonthDay) {
                    const int32_t length = byMonth >= 1 && byMonth <= 12 ? d.monthLength[byMonth] : 0;
                    hit = d.month == byMonth && years % interval == 0 &&
                          (d.day == monthDay || (monthDay > length && d.day == length));
                } else {
                    hit = maskedDay(d.month == byMonth && years % interval == 0);
                }
                break;
        }
        if (hit && --n == 0)
            break;
        d.weekday = (d.weekday + 1) % 7;
        if (d.weekday == weekStart)
            ++weeks;
        if (++d.day > d.monthLength[d.month]) {
            if (pending && --n != 0)
                pending = false;
            d.day = 1;
            ++months;
            d.seen.fill(0);
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
                ++years;
                d.setFebruary();
            }
        }
        ++d.seen[d.weekday];
    }
    if (n > 0)
        return none();
    if (pending)
        d = candidate;
    const YxDateTime until = getUntil();
    if (!until.isNull() && afterDate(d, until))
        return none();
    return answer(YxDateTime(
        YxDateTimeData::millisFromComponents(d.year, d.month, d.day, at.hour, at.minute, at.second, at.millis)));
}

int32_t YxRecurrenceRule::getNumOccurencesBetween(const YxDateTime& from, const YxDateTime& to) const
{
    if (from.isNull() || to.isNull() || from.getMillisValue() > to.getMillisValue())
        return 0;
    const int64_t interval = std::max<int32_t>(getInterval(), 1);
    const uint8_t frequency = getFrequency();
    const int64_t y1 = from.getYear(), m1 = from.getMonth(), d1 = from.getDay();
    const int64_t y2 = to.getYear(), m2 = to.getMonth(), d2 = to.getDay();
    const int64_t approxDays = 30 * (m2 - m1) + 365 * (y2 - y1) + (d2 - d1);
    const bool hasMask = !hasByMonthDay() && hasDayOfWeekMask();
    const int64_t perWeek = hasMask ? std::popcount(static_cast<unsigned>(getDayOfWeekMask() & 0x7F)) : 0;
    const bool hasMonth = hasByMonth();
    const int64_t byMonth = getByMonth();
    int64_t years = (y2 - y1) + (hasMonth && m1 < byMonth ? -1 : 1) + (hasMonth && m2 < byMonth ? -1 : 1);
    years = std::max<int64_t>(years, 0);
    const int64_t monthDays = hasMonth && byMonth >= 1 && byMonth <= 12
                                  ? YxDateTimeData::daysInMonth(static_cast<int32_t>(byMonth), static_cast<int32_t>(y1))
                                  : 0;
    int64_t e = 0;
    switch (frequency) {
        case Yx_RRULE_MONTHLY: e = approxDays / (30 * interval) * (hasMask ? perWeek : 1); break;
        case Yx_RRULE_WEEKLY:
            e = (hasMonth ? monthDays / (7 * interval) * years : approxDays / (7 * interval)) * (hasMask ? perWeek : 1);
            break;
        case Yx_RRULE_DAILY: e = hasMonth ? monthDays / interval * years : approxDays / interval; break;
        default: e = years; break;
    }
    e = e > 10 ? e * 95 / 100 : e / 2;
    return static_cast<int32_t>(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX));
}

bool YxRecurrenceRule::equalsIgnoreWeekStartAndLength(const YxRecurrenceRule& other) const
{
    return getFrequency() == other.getFrequency() && getInterval() == other.getInterval() &&
           getDayOfWeekMask() == other.getDayOfWeekMask() && getByMonthDay() == other.getByMonthDay() &&
           getByMonth() == other.getByMonth() && getDayInstanceNumber() == other.getDayInstanceNumber();
}

int32_t YxRecurrenceRule::getMaxValidReminderMinutes() const
{
    switch (getFrequency()) {
        case Yx_RRULE_WEEKLY: return 7 * 1440 - 1;
        case Yx_RRULE_MONTHLY: return 28 * 1440 - 1;
        case Yx_RRULE_YEARLY: return 364 * 1440 - 1;
        default: return 1440 - 1;
    }
}

bool YxRecurrenceRule::isValidObject() const
{
    static constexpr yx::calendar::KeyRule kRules[] = {
        {Yx_KEY_CALENDAR_RRULE_FREQUENCY, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_RRULE_FREQUENCY)"},
        {Yx_KEY_CALENDAR_RRULE_DOW_MASK, YX_TYPE_SHORT, "get(Yx_KEY_CALENDAR_RRULE_DOW_MASK)"},
        {Yx_KEY_CALENDAR_RRULE_BY_MONTH_DAY, YX_TYPE_SHORT, "get(Yx_KEY_CALENDAR_RRULE_BY_MONTH_DAY)"},
        {Yx_KEY_CALENDAR_RRULE_BY_MONTH, YX_TYPE_SHORT, "get(Yx_KEY_CALENDAR_RRULE_BY_MONTH)"},
        {Yx_KEY_CALENDAR_RRULE_DAY_INSTANCE, YX_TYPE_SHORT, "get(Yx_KEY_CALENDAR_RRULE_DAY_INSTANCE)"},
        {Yx_KEY_CALENDAR_RRULE_INTERVAL, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_RRULE_INTERVAL)"},
        {Yx_KEY_CALENDAR_RRULE_FIRST_DAY_OF_WEEK, YX_TYPE_SHORT, "get(Yx_KEY_CALENDAR_RRULE_FIRST_DAY_OF_WEEK)"},
        {Yx_KEY_CALENDAR_RRULE_COUNT, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_RRULE_COUNT)"},
        {Yx_KEY_CALENDAR_RRULE_UNTIL, YX_TYPE_DATETIME, "get(Yx_KEY_CALENDAR_RRULE_UNTIL)"},
    };
    return yx::calendar::checkRecord(*this, kRules);
}
