#include "yx/base/datetime.h"

#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"
#include "yx/base/timezone.h"

namespace {

constexpr int64_t kMillisPerDay = 86400000;

constexpr int32_t kDaysPer400Years = 146097;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
using yx::floorMod;

// Days since 1970-01-01 of a proleptic Gregorian date, counted in 400-year eras of 146097 days.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2;
    const int64_t era = floorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, int64_t* year, int32_t* month, int32_t* day)
{
    days += 719468;
    const int64_t era = floorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    *year = yearOfEra + era * 400 + (*month <= 2);
}

// Moves whole units of a field outside [0, size) into the next larger field.
void carry(int32_t& field, int32_t& larger, int32_t size)
{
    const int64_t over = floorDiv(field, size);
    field = static_cast<int32_t>(field - over * size);
    larger = static_cast<int32_t>(larger + over);
}

yx::LocalToUtc localToUtc = [](int64_t local) { return local; };

}  // namespace

void yx::setLocalToUtcConversion(LocalToUtc conversion) { localToUtc = conversion; }

int64_t YxTimeZone::convertCurrentTimeZoneToUTC(int64_t localMillis) { return localToUtc(localMillis); }

bool YxDateTimeData::isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t YxDateTimeData::daysInMonth(int32_t month, int32_t year)
{
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

void YxDateTimeData::validateDateComponents(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                                            int32_t& second, int32_t& millis)
{
    carry(millis, second, 1000);
    carry(second, minute, 60);
    carry(minute, hour, 60);
    carry(hour, day, 24);
    int32_t zeroBasedMonth = month - 1;
    carry(zeroBasedMonth, year, 12);
    month = zeroBasedMonth + 1;
    // Whole 400-year cycles first (their length never varies), so a huge day count takes
    // a few steps rather than one per month.
    const int32_t cycles = day / kDaysPer400Years;
    day -= cycles * kDaysPer400Years;
    year = static_cast<int32_t>(year + int64_t{cycles} * 400);
    while (day > daysInMonth(month, year)) {
        day -= daysInMonth(month, year);
        if (++month > 12)
            month = 1, ++year;
    }
    while (day < 1) {
        if (--month < 1)
            month = 12, --year;
        day += daysInMonth(month, year);
    }
}

int64_t YxDateTimeData::millisFromComponents(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                             int32_t second, int32_t millis)
{
    validateDateComponents(year, month, day, hour, minute, second, millis);
    // Unsigned, so a year far outside the count's range wraps rather than overflows.
    const uint64_t minutes =
        (static_cast<uint64_t>(daysFromCivil(year, month, day)) * 24 + uint64_t(hour)) * 60 + uint64_t(minute);
    return static_cast<int64_t>(minutes * 60000 + uint64_t(second) * 1000 + uint64_t(millis));
}

YxDateComponents YxDateTimeData::components() const
{
    YxDateComponents c;
    const int64_t days = floorDiv(value, kMillisPerDay);
    const int64_t inDay = floorMod(value, kMillisPerDay);
    c.millis = static_cast<int32_t>(inDay % 1000);
    c.second = static_cast<int32_t>(inDay / 1000 % 60);
    c.minute = static_cast<int32_t>(inDay / 60000 % 60);
    c.hour = static_cast<int32_t>(inDay / 3600000);
    c.dayOfWeek = static_cast<int32_t>(floorMod(days + 4, 7));
    int64_t year;
    civilFromDays(days, &year, &c.month, &c.day);
    c.year = static_cast<int32_t>(year);
    return c;
}

void YxDateTimeData::getDateComponents(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                                       int32_t* second, int32_t* millis, int32_t* dayOfWeek) const
{
    const YxDateComponents c = components();
    int32_t* outs[] = {year, month, day, hour, minute, second, millis, dayOfWeek};
    const int32_t values[] = {c.year, c.month, c.day, c.hour, c.minute, c.second, c.millis, c.dayOfWeek};
    for (int i = 0; i < 8; ++i)
        if (outs[i])
            *outs[i] = values[i];
}

void YxDateTimeData::setDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                             int32_t millis)
{
    value = millisFromComponents(year, month, day, hour, minute, second, millis);
}

namespace {

// Reads every component, changes the one at index, and sets the date again.
void setComponent(YxDateTimeData& dt, int index, int32_t v)
{
    YxDateComponents c = dt.components();
    int32_t* fields[] = {&c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second, &c.millis};
    *fields[index] = v;
    dt.setDate(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millis);
}

}  // namespace

void YxDateTimeData::setYear(int32_t v) { setComponent(*this, 0, v); }
void YxDateTimeData::setMonth(int32_t v) { setComponent(*this, 1, v); }
void YxDateTimeData::setDay(int32_t v) { setComponent(*this, 2, v); }
void YxDateTimeData::setHour(int32_t v) { setComponent(*this, 3, v); }
void YxDateTimeData::setMinute(int32_t v) { setComponent(*this, 4, v); }
void YxDateTimeData::setSecond(int32_t v) { setComponent(*this, 5, v); }
void YxDateTimeData::setMillis(int32_t v) { setComponent(*this, 6, v); }

void YxDateTimeData::roundDownToDateBounder() { value -= value % kMillisPerDay; }

void YxDateTimeData::addDays(int32_t n)
{
    const YxDateComponents c = components();
    setDate(c.year, c.month, static_cast<int32_t>(c.day + int64_t{n}), c.hour, c.minute, c.second, c.millis);
}

void YxDateTimeData::addMonths(int32_t n)
{
    const YxDateComponents c = components();
    int32_t zeroBasedMonth = static_cast<int32_t>(c.month - 1 + int64_t{n} % 12);
    int32_t year = static_cast<int32_t>(c.year + int64_t{n} / 12);
    carry(zeroBasedMonth, year, 12);
    const int32_t month = zeroBasedMonth + 1;
    const int32_t last = daysInMonth(month, year);
    setDate(year, month, c.day > last ? last : c.day, c.hour, c.minute, c.second, c.millis);
}

void YxDateTimeData::addYears(int32_t n)
{
    const YxDateComponents c = components();
    const int32_t year = static_cast<int32_t>(c.year + int64_t{n});
    const int32_t last = daysInMonth(c.month, year);
    setDate(year, c.month, c.day > last ? last : c.day, c.hour, c.minute, c.second, c.millis);
}

int32_t YxDateTimeData::timeOfDayOrder(const YxDateTimeData* other) const
{
    const YxDateComponents a = components(), b = other->components();
    const int32_t mine[] = {a.hour, a.minute, a.second, a.millis};
    const int32_t theirs[] = {b.hour, b.minute, b.second, b.millis};
    for (int i = 0; i < 4; ++i)
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? -1 : 1;
    return 0;
}

bool YxDateTimeData::isTimeEqual(const YxDateTimeData* other) const { return timeOfDayOrder(other) == 0; }
bool YxDateTimeData::isTimeBefore(const YxDateTimeData* other) const { return timeOfDayOrder(other) < 0; }
bool YxDateTimeData::isTimeAfter(const YxDateTimeData* other) const { return timeOfDayOrder(other) > 0; }

uint32_t YxDateTimeData::getHash() const
{
    unsigned char bytes[8];
    auto u = static_cast<uint64_t>(value);
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(u);
        u >>= 8;
    }
    return YxsuperFastHash(bytes, sizeof bytes);
}

int32_t YxDateTimeData::compare(const YxObjectData* other) const
{
    const int64_t theirs = static_cast<const YxDateTimeData*>(other)->value;
    return value < theirs ? -1 : value > theirs ? 1 : 0;
}

YxResult YxDateTimeData::serializeData(YxOutputStream* out) const { return out->writeLong(value); }

YxResult YxDateTimeData::appendDataToString(YxString& text) const
{
    const YxDateComponents c = components();
    return text.formatAppend(u"%d/%d/%d %d:%02d:%02d.%03d", c.year, c.month, c.day, c.hour, c.minute, c.second,
                             c.millis);
}

void YxDateTimeData::dump(YxWriter& writer) const
{
    writer.beginElement("datetime");
    writer.writeLong(value);
    writer.endElement();
}

YxDateTime::YxDateTime(uint32_t seconds, bool isUtc)
    : YxDateTime(isUtc ? int64_t{seconds} * 1000 : YxTimeZone::convertCurrentTimeZoneToUTC(int64_t{seconds} * 1000))
{}

YxDateTime YxDateTime::now(bool local) { return YxDateTime(YxObject(new YxDateTimeData(local))); }

int32_t YxDateTime::CompareDateTo(const YxDateTime& other) const
{
    const YxDateComponents a = dt()->components(), b = other.dt()->components();
    const int32_t mine[] = {a.year, a.month, a.day};
    const int32_t theirs[] = {b.year, b.month, b.day};
    for (int i = 0; i < 3; ++i)
        if (mine[i] != theirs[i])
            return mine[i] > theirs[i] ? 1 : -1;
    return 0;
}
