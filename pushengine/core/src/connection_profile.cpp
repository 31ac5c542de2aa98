#include "yx/core/connection_profile.h"

#include <initializer_list>

#include "yx/base/scalars.h"

namespace {

constexpr int32_t kDayCapacity = 3;
constexpr int32_t kPeriodCapacity = 2;

// The map under the key, or a new one of the capacity when there is none.
YxIntArrayMap fetchOrCreate(const YxIntArrayMap& parent, int32_t key, int32_t capacity)
{
    const YxIntArrayMap found = parent.getIntArrayMap(key);
    return found.isNull() ? YxIntArrayMap(capacity) : found;
}

}  // namespace

YxConnectionProfile::YxConnectionProfile(const YxObject& other)
    : YxIntArrayMap(other.getType() == YX_TYPE_INT_ARRAY_MAP ? other : YxObject())
{}

void YxConnectionProfile::putAt(YxIntArrayMap root, const Path& path, const YxObject& value)
{
    YxIntArrayMap day = fetchOrCreate(root, path.day, kDayCapacity);
    if (day.isNull())
        return;
    if (path.inner == 0) {
        day.put(path.key, value);
    } else {
        YxIntArrayMap inner = fetchOrCreate(day, path.inner, kPeriodCapacity);
        if (inner.isNull())
            return;
        inner.put(path.key, value);
        day.put(path.inner, inner);
    }
    root.put(path.day, day);
}

YxObject YxConnectionProfile::getAt(const YxIntArrayMap& root, const Path& path)
{
    if (root.isNull())
        return YxObject();
    const YxIntArrayMap day = root.getIntArrayMap(path.day);
    if (day.isNull())
        return YxObject();
    if (path.inner == 0)
        return day.get(path.key);
    const YxIntArrayMap inner = day.getIntArrayMap(path.inner);
    return inner.isNull() ? YxObject() : inner.get(path.key);
}

void YxConnectionProfile::write(const Path& path, const YxObject& value, bool forced)
{
    if (isNull())
        return;
    putAt(*this, path, value);
    YxIntArrayMap forcedRoot = fetchOrCreate(*this, kForcedFlagsKey, kDayCapacity);
    if (forcedRoot.isNull())
        return;
    putAt(forcedRoot, path, YxBoolean(forced));
    put(kForcedFlagsKey, forcedRoot);
}

YxObject YxConnectionProfile::read(const Path& path, bool* forced) const
{
    if (forced) {
        const YxObject flag = isNull() ? YxObject() : getAt(getIntArrayMap(kForcedFlagsKey), path);
        *forced = flag.getType() == YX_TYPE_BOOLEAN && YxBoolean(flag).getValue();
    }
    return getAt(*this, path);
}

void YxConnectionProfile::setDayStartTime(bool weekday, const YxDateTime& time, bool forced)
{
    write(dayValue(weekday, kStartTimeKey), time, forced);
}

void YxConnectionProfile::setDayStopTime(bool weekday, const YxDateTime& time, bool forced)
{
    write(dayValue(weekday, kStopTimeKey), time, forced);
}

YxDateTime YxConnectionProfile::getDayStartTime(bool weekday, bool* forced) const
{
    const YxObject v = read(dayValue(weekday, kStartTimeKey), forced);
    return v.getType() == YX_TYPE_DATETIME ? YxDateTime(v) : YxDateTime();
}

YxDateTime YxConnectionProfile::getDayStopTime(bool weekday, bool* forced) const
{
    const YxObject v = read(dayValue(weekday, kStopTimeKey), forced);
    return v.getType() == YX_TYPE_DATETIME ? YxDateTime(v) : YxDateTime();
}

void YxConnectionProfile::setMode(bool weekday, bool offPeak, YxConnectionMode mode, bool forced)
{
    write(periodValue(weekday, offPeak, kModeKey), YxInteger(mode), forced);
}

YxConnectionMode YxConnectionProfile::getMode(bool weekday, bool offPeak, bool* forced) const
{
    const YxObject v = read(periodValue(weekday, offPeak, kModeKey), forced);
    return v.getType() == YX_TYPE_INTEGER ? static_cast<YxConnectionMode>(YxInteger(v).getValue())
                                          : Yx_CONNECTION_MODE_ON_DEMAND;
}

void YxConnectionProfile::setFrequencySecs(bool weekday, bool offPeak, long seconds, bool forced)
{
    write(periodValue(weekday, offPeak, kFrequencyKey), YxInteger(static_cast<int32_t>(seconds)), forced);
}

long YxConnectionProfile::getFrequencySecs(bool weekday, bool offPeak, bool* forced) const
{
    const YxObject v = read(periodValue(weekday, offPeak, kFrequencyKey), forced);
    return v.getType() == YX_TYPE_INTEGER ? YxInteger(v).getValue() : -1;
}

void YxConnectionProfile::setDefaultValue(bool isDefault)
{
    if (!isNull())
        putBoolean(kDefaultValueKey, isDefault);
}

bool YxConnectionProfile::isDefaultValue() const { return !isNull() && getBoolean(kDefaultValueKey, false); }

void YxConnectionProfile::clearForcedFlags()
{
    if (!isNull())
        remove(kForcedFlagsKey);
}

void YxConnectionProfile::setAllowGlobalOverride(bool allow)
{
    if (!isNull())
        putBoolean(kAllowGlobalOverrideKey, allow);
}

bool YxConnectionProfile::getAllowGlobalOverride() const
{
    return isNull() || getBoolean(kAllowGlobalOverrideKey, true);
}

bool YxConnectionProfile::equals(const YxConnectionProfile& other) const
{
    if (isNull() || other.isNull())
        return isNull() == other.isNull();
    // Weekend before weekday, in window before off-peak.
    static constexpr bool kOrder[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& entry : kOrder)
        if (getMode(entry[0], entry[1], nullptr) != other.getMode(entry[0], entry[1], nullptr))
            return false;
    for (const auto& entry : kOrder)
        if (getFrequencySecs(entry[0], entry[1], nullptr) != other.getFrequencySecs(entry[0], entry[1], nullptr))
            return false;
    const auto sameTime = [](const YxDateTime& a, const YxDateTime& b) {
        return !a.isNull() && !b.isNull() && a.dt()->isTimeEqual(b.dt());
    };
    for (const bool weekday : {true, false})
        if (!sameTime(getDayStartTime(weekday, nullptr), other.getDayStartTime(weekday, nullptr)) ||
            !sameTime(getDayStopTime(weekday, nullptr), other.getDayStopTime(weekday, nullptr)))
            return false;
    return true;
}

const char* YxConnectionProfile::modeName(int32_t mode)
{
    return mode == Yx_CONNECTION_MODE_ALWAYS_ON ? "Always-on" : "On-demand";
}
