// Time zones as twelve numbers: a bias and two yearly transition rules, with conversion
// between UTC and local time, and the built-in table of 86 named zones.
#pragma once

#include "yx/base/datetime.h"

// One yearly transition: month 0 means none; weekday -1 makes week the day of the month,
// otherwise week is the n-th such weekday (5: the last).
struct YxTimeZoneRule {
    uint16_t month = 0, week = 0;
    int16_t weekday = 0, hour = 0, minute = 0;
};

struct YxTimeZoneFields {
    int16_t bias = 0;  // minutes: UTC = standard local time + bias
    YxTimeZoneRule standard;
    int16_t daylightBias = 0;  // minutes: UTC = daylight local time + daylightBias
    YxTimeZoneRule daylight;
};

class YxTimeZoneData : public YxObjectData {
public:
    static constexpr int32_t kZoneCount = 86;

    YxTimeZoneData() = default;
    explicit YxTimeZoneData(const YxTimeZoneFields& f) : fields(f) {}
    // A zone of the table; all fields 0 for an index outside it.
    explicit YxTimeZoneData(int32_t index);

    YxObjectData* clone() const override { return new YxTimeZoneData(fields); }
    YxObjectType getType() const override { return YX_TYPE_TIMEZONE; }
    uint8_t getSerialType() const override { return 13; }
    uint32_t getHash() const override;
    int32_t compare(const YxObjectData* other) const override;
    YxResult serializeData(YxOutputStream* out) const override;
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;

    virtual bool isInDaylightSaving(int64_t millis) const;
    virtual int64_t convertToUTC(int64_t localMillis) const;
    virtual int64_t convertFromUTC(int64_t utcMillis) const;
    // The instant compared with its year's transition in its month: -1, 0 or 1.
    int32_t compareAbsoluteDate(int64_t millis) const;
    void getTimeZoneInformation(int16_t* bias, uint16_t* standardMonth, uint16_t* standardWeek,
                                int16_t* standardWeekday, int16_t* standardHour, int16_t* standardMinute,
                                int16_t* daylightBias, uint16_t* daylightMonth, uint16_t* daylightWeek,
                                int16_t* daylightWeekday, int16_t* daylightHour, int16_t* daylightMinute) const;

    YxTimeZoneFields fields;
};

class YxTimeZone : public YxObject {
public:
    YxTimeZone() = default;
    explicit YxTimeZone(int32_t index) : YxObject(new YxTimeZoneData(index)) {}
    explicit YxTimeZone(const YxTimeZoneFields& fields) : YxObject(new YxTimeZoneData(fields)) {}
    YxTimeZone(int16_t bias, uint16_t standardMonth, uint16_t standardWeek, int16_t standardWeekday,
               int16_t standardHour, int16_t standardMinute, int16_t daylightBias, uint16_t daylightMonth,
               uint16_t daylightWeek, int16_t daylightWeekday, int16_t daylightHour, int16_t daylightMinute);
    explicit YxTimeZone(const YxObject& other) : YxObject(other) {}

    const YxTimeZoneFields& getTimeZoneInformation() const { return zone()->fields; }
    bool isInDaylightSaving(const YxDateTime& t) const { return zone()->isInDaylightSaving(t.getMillisValue()); }
    YxDateTime convertToUTC(const YxDateTime& local) const
    {
        return YxDateTime(zone()->convertToUTC(local.getMillisValue()));
    }
    YxDateTime convertFromUTC(const YxDateTime& utc) const
    {
        return YxDateTime(zone()->convertFromUTC(utc.getMillisValue()));
    }
    static YxTimeZone createFromDataStream(YxInputStream* in, YxResult* result);
    // The table's zone of that name, ignoring case; null when there is none.
    static YxTimeZone getTimeZoneByName(const char* name);
    static const char* getTimeZoneName(int32_t index);
    // Local time of the device's current zone as UTC, through the conversion the port
    // installs (yx::setLocalToUtcConversion); UTC itself until then.
    static int64_t convertCurrentTimeZoneToUTC(int64_t localMillis);
    // The device's zone as the platform tells it; the table's "Pacific" when it cannot. The
    // port's.
    static YxTimeZone getCurrentTimeZone();

    YxTimeZoneData* zone() const { return yx::dataOf<YxTimeZoneData>(*this); }
};

namespace yx {

// A file time as the platform tells it (UTC) on the device's wall clock, in its current
// zone; unchanged where memory ran out (a null zone or time).
YxDateTime wallClockTime(const YxDateTime& utc);

}  // namespace yx
