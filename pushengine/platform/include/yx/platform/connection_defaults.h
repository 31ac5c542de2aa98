// What the start-up makes of the resource configuration: times in milliseconds, the relay
// endpoint when none is stored, and the default push windows.
#pragma once

#include <cstdint>

#include "yx/base/config_defaults.h"
#include "yx/base/string.h"
#include "yx/core/connection_profile.h"

namespace yx::platform {

// The key's seconds as milliseconds. A value that would not fit 32 bits signed once in
// milliseconds, or is negative, keeps the key's default: it would wrap into a short time.
uint32_t resourceMillis(YxResourceManager& resources, const yx::config::IntKey& secondsKey);
// A port from 1 to 65,535; any other value keeps the key's default.
uint16_t resourcePort(YxResourceManager& resources, const yx::config::IntKey& portKey);

struct RelayEndpoint {
    YxString host;
    uint16_t port;
};
// The stored endpoint when it has a host (its port kept as stored), else the configuration's.
RelayEndpoint chooseRelayEndpoint(YxResourceManager& resources, const YxString& storedHost, uint16_t storedPort);
// The endpoint with an empty host taken from the configuration, and a port of 0 too.
RelayEndpoint completeRelayEndpoint(YxResourceManager& resources, RelayEndpoint relay);

// Weekdays from "push.default.weekday_start" to "..._stop" o'clock always on (on demand when
// "push.default.always_on_home" is off), on demand outside; weekends on demand; 900 s inside
// and 1,800 s outside each window.
YxConnectionProfile defaultHomeProfile(YxResourceManager& resources);
// A copy of the home profile whose in-window modes are always on ("push.default.always_on_roam"),
// else on demand.
YxConnectionProfile defaultRoamingProfile(YxResourceManager& resources, const YxConnectionProfile& home);

}  // namespace yx::platform
