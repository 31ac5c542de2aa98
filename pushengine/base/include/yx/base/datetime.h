// Instants as milliseconds since 1970-01-01 00:00:00 UTC on the proleptic Gregorian
// calendar, with their calendar components; divisions are floored, so -1 is 1969-12-31
// 23:59:59.999.
#pragma once

#include "yx/base/object.h"

namespace yx {

// Millisecond arithmetic on counts a peer may have sent: far outside the calendar the result
// wraps around instead of being undefined.
inline int64_t addWrapping(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// The remainder of a floored division by a positive b, without overflow.
inline int64_t floorMod(int64_t a, int64_t b) { return (a % b + b) % b; }

}  // namespace yx

// The calendar fields of an instant; dayOfWeek 0 is Sunday.
struct YxDateComponents {
    int32_t year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millis = 0, dayOfWeek = 4;
};

class YxDateTimeData : public YxObjectData {
public:
    explicit YxDateTimeData(int64_t millis = 0) : value(millis) {}
    // The current date-time, on the device's wall clock when local, else UTC; never earlier
    // than the last reading of its kind. Defined by the port.
    explicit YxDateTimeData(bool local);

    YxObjectData* clone() const override { return new YxDateTimeData(value); }
    YxObjectType getType() const override { return YX_TYPE_DATETIME; }
    uint8_t getSerialType() const override { return 7; }
    uint32_t getHash() const override;
    int32_t compare(const YxObjectData* other) const override;
    YxResult serializeData(YxOutputStream* out) const override;
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;

    virtual int32_t getYear() const { return components().year; }
    virtual int32_t getMonth() const { return components().month; }
    virtual int32_t getDay() const { return components().day; }
    virtual int32_t getHour() const { return components().hour; }
    virtual int32_t getMinute() const { return components().minute; }
    virtual int32_t getSecond() const { return components().second; }
    virtual int32_t getMillis() const { return components().millis; }
    virtual int32_t getDayOfWeek() const { return components().dayOfWeek; }
    virtual void setYear(int32_t v);
    virtual void setMonth(int32_t v);
    virtual void setDay(int32_t v);
    virtual void setHour(int32_t v);
    virtual void setMinute(int32_t v);
    virtual void setSecond(int32_t v);
    virtual void setMillis(int32_t v);
    virtual void roundDownToDateBounder();

    YxDateComponents components() const;
    void getDateComponents(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute, int32_t* second,
                           int32_t* millis, int32_t* dayOfWeek) const;
    // Components out of range carry into the next larger one (2011-02-30 is 2011-03-02).
    void setDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                 int32_t millis);
    void addMillis(int32_t n) { value = yx::addWrapping(value, n); }
    void addSeconds(int32_t n) { value = yx::addWrapping(value, int64_t{n} * 1000); }
    void addMinutes(int32_t n) { value = yx::addWrapping(value, int64_t{n} * 60000); }
    void addHours(int32_t n) { value = yx::addWrapping(value, int64_t{n} * 3600000); }
    void addDays(int32_t n);
    // The day is clamped to the target month (January 31 + 1 month is the end of February).
    void addMonths(int32_t n);
    void addYears(int32_t n);
    bool isTimeEqual(const YxDateTimeData* other) const;
    bool isTimeBefore(const YxDateTimeData* other) const;
    bool isTimeAfter(const YxDateTimeData* other) const;

    static int32_t daysInMonth(int32_t month, int32_t year);
    static void validateDateComponents(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                                       int32_t& second, int32_t& millis);
    static bool isLeapYear(int64_t year);
    static int64_t millisFromComponents(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                        int32_t second, int32_t millis);

    int64_t value;

private:
    int32_t timeOfDayOrder(const YxDateTimeData* other) const;
};

class YxDateTime : public YxObject {
public:
    YxDateTime() = default;
    explicit YxDateTime(int64_t millis) : YxObject(new YxDateTimeData(millis)) {}
    // Seconds since 1970; local seconds of the device's zone are turned into UTC.
    YxDateTime(uint32_t seconds, bool isUtc);
    explicit YxDateTime(const YxObject& other) : YxObject(other) {}

    int64_t getMillisValue() const { return dt()->value; }
    void getDateComponents(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute, int32_t* second,
                           int32_t* millis, int32_t* dayOfWeek) const
    {
        dt()->getDateComponents(year, month, day, hour, minute, second, millis, dayOfWeek);
    }
    void setDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t millis)
    {
        dt()->setDate(year, month, day, hour, minute, second, millis);
    }
    int32_t getYear() const { return dt()->getYear(); }
    int32_t getMonth() const { return dt()->getMonth(); }
    int32_t getDay() const { return dt()->getDay(); }
    int32_t getHour() const { return dt()->getHour(); }
    int32_t getMinute() const { return dt()->getMinute(); }
    int32_t getSecond() const { return dt()->getSecond(); }
    int32_t getMillis() const { return dt()->getMillis(); }
    int32_t getDayOfWeek() const { return dt()->getDayOfWeek(); }
    // Year, then month, then day only: 1, -1 or 0.
    int32_t CompareDateTo(const YxDateTime& other) const;
    static YxDateTime createFromDataStream(YxInputStream* in, YxResult* result);
    // The current date-time (local or UTC), or null when memory runs out.
    static YxDateTime now(bool local);
    // Milliseconds of the platform's tick counter, and the current UTC count: the port's.
    static int64_t getTicks();
    static int64_t getEpochOffset();

    YxDateTimeData* dt() const { return yx::dataOf<YxDateTimeData>(*this); }
};

namespace yx {

// How the device's local time becomes UTC: the port installs the platform's zone here;
// until it does, local time is UTC.
using LocalToUtc = int64_t (*)(int64_t localMillis);
void setLocalToUtcConversion(LocalToUtc conversion);
}  // namespace yx
