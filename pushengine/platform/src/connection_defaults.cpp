#include "yx/platform/connection_defaults.h"

#include <cstdint>
#include <limits>

#include "yx/platform/bounded_number.h"

namespace yx::platform {

namespace {

constexpr long kInWindowSeconds = 900;
constexpr long kOutsideWindowSeconds = 1800;

YxDateTime onTheHour(int32_t hour)
{
    YxDateTime t(int64_t{0});
    t.setDate(2002, 1, 1, hour, 0, 0, 0);
    return t;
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

YxConnectionProfile defaultHomeProfile(YxResourceManager& resources)
{
    namespace config = yx::config;
    YxConnectionProfile profile;
    setWindow(profile, true, config::get(resources, config::kWeekdayStart),
              config::get(resources, config::kWeekdayStop), alwaysOnOr(config::get(resources, config::kAlwaysOnHome)));
    setWindow(profile, false, config::get(resources, config::kWeekendStart),
              config::get(resources, config::kWeekendStop), Yx_CONNECTION_MODE_ON_DEMAND);
    return profile;
}

YxConnectionProfile defaultRoamingProfile(YxResourceManager& resources, const YxConnectionProfile& home)
{
    YxConnectionProfile roaming(YxIntArrayMap(home).deepClone());
    const YxConnectionMode inWindow = alwaysOnOr(yx::config::get(resources, yx::config::kAlwaysOnRoam));
    roaming.setMode(true, false, inWindow, false);
    roaming.setMode(false, false, inWindow, false);
    return roaming;
}

}  // namespace yx::platform
