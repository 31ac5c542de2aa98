#include "yx/platform/connection_defaults.h"

#include <cstdint>
#include <limits>

#include "yx/base/scalars.h"
#include "yx/platform/bounded_number.h"

namespace yx::platform {

namespace {

constexpr long kInWindowSeconds = 900;
constexpr long kOutsideWindowSeconds = 1800;

YxDateTime onTheHour(int32_t hour)
{
    YxDateTime t(int64_t{0});
    if (!t.isNull())
        t.setDate(2002, 1, 1, hour, 0, 0, 0);
    return t;
}

// Both unset, or both set to the same time.
bool sameTime(const YxDateTime& a, const YxDateTime& b)
{
    return a.isNull() ? b.isNull() : !b.isNull() && a.getMillisValue() == b.getMillisValue();
}

// The mode stored for the period, or none when no mode is. getMode answers on demand for a
// missing one, so a mode whose value the heap refused passes for on demand there, and the
// profile would be stored without it.
YxConnectionMode storedMode(const YxConnectionProfile& profile, bool weekday, bool offPeak)
{
    using Keys = YxConnectionProfile;
    const YxIntArrayMap day = profile.isNull()
                                  ? YxIntArrayMap(YxObject())
                                  : profile.getIntArrayMap(weekday ? Keys::kWeekdayKey : Keys::kWeekendKey);
    const YxIntArrayMap period =
        day.isNull() ? YxIntArrayMap(YxObject()) : day.getIntArrayMap(offPeak ? Keys::kOffPeakKey : Keys::kInWindowKey);
    const YxObject mode = period.isNull() ? YxObject() : period.get(Keys::kModeKey);
    return mode.getType() == YX_TYPE_INTEGER ? static_cast<YxConnectionMode>(YxInteger(mode).getValue())
                                             : Yx_CONNECTION_MODE_NONE;
}

bool isAt(const YxDateTime& time, int32_t hour)
{
    const YxDateTime expected = onTheHour(hour);
    return !time.isNull() && !expected.isNull() && sameTime(time, expected);
}

// Whether `profile` holds `model`'s windows and frequencies and its off-peak modes, with
// `inWindow` as the in-window mode of both kinds of day. Every value is a small allocation
// whose refusal leaves the key out: a default stored half made would be kept by every later
// start as if it were the user's.
bool holdsWindowsOf(const YxConnectionProfile& profile, const YxConnectionProfile& model, YxConnectionMode inWindow)
{
    if (profile.isNull())
        return false;
    for (const bool weekday : {true, false}) {
        if (storedMode(profile, weekday, false) != inWindow ||
            storedMode(profile, weekday, true) != storedMode(model, weekday, true) ||
            !sameTime(profile.getDayStartTime(weekday, nullptr), model.getDayStartTime(weekday, nullptr)) ||
            !sameTime(profile.getDayStopTime(weekday, nullptr), model.getDayStopTime(weekday, nullptr)))
            return false;
        for (const bool offPeak : {false, true})
            if (profile.getFrequencySecs(weekday, offPeak, nullptr) !=
                model.getFrequencySecs(weekday, offPeak, nullptr))
                return false;
    }
    return true;
}

bool holdsWindow(const YxConnectionProfile& profile, bool weekday, int32_t startHour, int32_t stopHour,
                 YxConnectionMode inWindow)
{
    return isAt(profile.getDayStartTime(weekday, nullptr), startHour) &&
           isAt(profile.getDayStopTime(weekday, nullptr), stopHour) &&
           profile.getFrequencySecs(weekday, false, nullptr) == kInWindowSeconds &&
           profile.getFrequencySecs(weekday, true, nullptr) == kOutsideWindowSeconds &&
           storedMode(profile, weekday, false) == inWindow &&
           storedMode(profile, weekday, true) == Yx_CONNECTION_MODE_ON_DEMAND;
}

void setWindow(YxConnectionProfile& profile, bool weekday, int32_t startHour, int32_t stopHour,
               YxConnectionMode inWindow)
{
    profile.setDayStartTime(weekday, onTheHour(startHour), false);
    profile.setDayStopTime(weekday, onTheHour(stopHour), false);
    profile.setFrequencySecs(weekday, false, kInWindowSeconds, false);
    profile.setFrequencySecs(weekday, true, kOutsideWindowSeconds, false);
    profile.setMode(weekday, false, inWindow, false);
    profile.setMode(weekday, true, Yx_CONNECTION_MODE_ON_DEMAND, false);
}

YxConnectionMode alwaysOnOr(bool alwaysOn)
{
    return alwaysOn ? Yx_CONNECTION_MODE_ALWAYS_ON : Yx_CONNECTION_MODE_ON_DEMAND;
}

}  // namespace

uint32_t resourceMillis(YxResourceManager& resources, const yx::config::IntKey& secondsKey)
{
    constexpr int64_t kMaxSeconds = std::numeric_limits<int32_t>::max() / 1000;
    const int64_t seconds = boundedNumber(resources.getString(yx::config::kSection, secondsKey.key), 0, kMaxSeconds)
                                .value_or(secondsKey.fallback);
    return static_cast<uint32_t>(seconds) * 1000u;
}

uint16_t resourcePort(YxResourceManager& resources, const yx::config::IntKey& portKey)
{
    return static_cast<uint16_t>(
        boundedNumber(resources.getString(yx::config::kSection, portKey.key), 1, 65535).value_or(portKey.fallback));
}

RelayEndpoint chooseRelayEndpoint(YxResourceManager& resources, const YxString& storedHost, uint16_t storedPort)
{
    if (!storedHost.isNull() && storedHost.length() > 0)
        return {storedHost, storedPort};
    return {yx::config::get(resources, yx::config::kRelayHost), resourcePort(resources, yx::config::kRelayPort)};
}

RelayEndpoint completeRelayEndpoint(YxResourceManager& resources, RelayEndpoint relay)
{
    if (relay.host.isNull() || relay.host.length() == 0)
        relay.host = yx::config::get(resources, yx::config::kRelayHost);
    if (relay.port == 0)
        relay.port = resourcePort(resources, yx::config::kRelayPort);
    return relay;
}

YxConnectionProfile defaultHomeProfile(YxResourceManager& resources)
{
    namespace config = yx::config;
    const int32_t weekdayStart = config::get(resources, config::kWeekdayStart);
    const int32_t weekdayStop = config::get(resources, config::kWeekdayStop);
    const int32_t weekendStart = config::get(resources, config::kWeekendStart);
    const int32_t weekendStop = config::get(resources, config::kWeekendStop);
    const YxConnectionMode weekdayMode = alwaysOnOr(config::get(resources, config::kAlwaysOnHome));
    YxConnectionProfile profile;
    setWindow(profile, true, weekdayStart, weekdayStop, weekdayMode);
    setWindow(profile, false, weekendStart, weekendStop, Yx_CONNECTION_MODE_ON_DEMAND);
    if (profile.isNull() || !holdsWindow(profile, true, weekdayStart, weekdayStop, weekdayMode) ||
        !holdsWindow(profile, false, weekendStart, weekendStop, Yx_CONNECTION_MODE_ON_DEMAND))
        return YxConnectionProfile(YxObject());
    return profile;
}

YxConnectionProfile defaultRoamingProfile(YxResourceManager& resources, const YxConnectionProfile& home)
{
    YxConnectionProfile roaming(YxIntArrayMap(home).deepClone());
    const YxConnectionMode inWindow = alwaysOnOr(yx::config::get(resources, yx::config::kAlwaysOnRoam));
    roaming.setMode(true, false, inWindow, false);
    roaming.setMode(false, false, inWindow, false);
    return holdsWindowsOf(roaming, home, inWindow) ? roaming : YxConnectionProfile(YxObject());
}

}  // namespace yx::platform
