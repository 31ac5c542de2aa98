// When the engine keeps its relay connection up, for one account or the whole engine: a
// typed integer-keyed map (so it is stored and crosses the device interfaces like any other
// value) holding, for weekdays and weekend days, the push window's start and stop time and
// a mode and frequency for the window and for the rest of the day (off-peak). Each value
// written also records whether it was forced by an operator or the server.
#pragma once

#include "yx/base/datetime.h"
#include "yx/base/maps.h"

enum YxConnectionMode : int32_t {
    Yx_CONNECTION_MODE_NONE = 0,
    Yx_CONNECTION_MODE_ON_DEMAND = 1,
    Yx_CONNECTION_MODE_PERIODIC = 2,
    Yx_CONNECTION_MODE_ALWAYS_ON = 3,
};

class YxConnectionProfile : public YxIntArrayMap {
public:
    static constexpr int32_t kWeekdayKey = 0x102C14;
    static constexpr int32_t kWeekendKey = 0x102C15;
    static constexpr int32_t kInWindowKey = 0x102C16;
    static constexpr int32_t kOffPeakKey = 0x102C17;
    static constexpr int32_t kStartTimeKey = 0x102C18;
    static constexpr int32_t kStopTimeKey = 0x102C19;
    static constexpr int32_t kForcedFlagsKey = 0x102C1A;
    static constexpr int32_t kDefaultValueKey = 0x102C1B;
    static constexpr int32_t kAllowGlobalOverrideKey = 0x102C1C;
    static constexpr int32_t kFrequencyKey = 0x102C24;
    static constexpr int32_t kModeKey = 0x102C25;

    YxConnectionProfile() = default;
    // Shares the other's map data; a value that is no integer-keyed map gives a profile that
    // holds none (its getters answer the defaults, its setters do nothing).
    explicit YxConnectionProfile(const YxObject& other);

    void setDayStartTime(bool weekday, const YxDateTime& time, bool forced);
    void setDayStopTime(bool weekday, const YxDateTime& time, bool forced);
    // Null when not stored; *forced (when given) false when no flag is stored.
    YxDateTime getDayStartTime(bool weekday, bool* forced) const;
    YxDateTime getDayStopTime(bool weekday, bool* forced) const;
    void setMode(bool weekday, bool offPeak, YxConnectionMode mode, bool forced);
    // On demand when not stored.
    YxConnectionMode getMode(bool weekday, bool offPeak, bool* forced) const;
    void setFrequencySecs(bool weekday, bool offPeak, long seconds, bool forced);
    // -1 when not stored.
    long getFrequencySecs(bool weekday, bool offPeak, bool* forced) const;
    void setDefaultValue(bool isDefault);
    bool isDefaultValue() const;
    void clearForcedFlags();
    void setAllowGlobalOverride(bool allow);
    bool getAllowGlobalOverride() const;
    // Modes, frequencies and the times of day of the four window bounds; nothing else.
    bool equals(const YxConnectionProfile& other) const;

    // "Always-on" for mode 3, "On-demand" for any other.
    static const char* modeName(int32_t mode);

private:
    // The key path of one value: day map, then the in-window or off-peak map (0: none).
    struct Path {
        int32_t day;
        int32_t inner;
        int32_t key;
    };
    static Path dayValue(bool weekday, int32_t key) { return {weekday ? kWeekdayKey : kWeekendKey, 0, key}; }
    static Path periodValue(bool weekday, bool offPeak, int32_t key)
    {
        return {weekday ? kWeekdayKey : kWeekendKey, offPeak ? kOffPeakKey : kInWindowKey, key};
    }
    void write(const Path& path, const YxObject& value, bool forced);
    YxObject read(const Path& path, bool* forced) const;
    // Stores the value under the path in the tree rooted at root, creating what is missing.
    static void putAt(YxIntArrayMap root, const Path& path, const YxObject& value);
    static YxObject getAt(const YxIntArrayMap& root, const Path& path);
};
