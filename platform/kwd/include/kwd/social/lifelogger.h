#pragma once

#include "kwd/base/string.h"

namespace Kwd::Social {

// What the device's life log may record of the user's activity.
enum LifeLogType : int {
    LIFELOG_TYPE_APP_INSTALLATION,
    LIFELOG_TYPE_APP_USAGE,
    LIFELOG_TYPE_WEB_BROWSING,
    LIFELOG_TYPE_WEB_SEARCH,
};

// The device's life log: switches kept across runs in the device folder (each off until
// turned on), and entries written to the device's lifelog log.
class Lifelogger : public Base::Object {
public:
    result Construct() { return E_SUCCESS; }

    // False for a type outside the enumeration or a switch that cannot be read.
    bool IsLoggingEnabled(LifeLogType type) const;
    // E_INVALID_ARG for a type outside the enumeration; a failed write leaves the switch.
    result SetLoggingEnabled(LifeLogType type, bool enable);

    // A track listened to: durations in whole seconds. `genre` and `composer` may be null.
    // E_INVALID_ARG for a negative time.
    result WriteMusicLog(const Base::String& path, const Base::String& title, int duration, int playedTime,
                         const Base::String& artist, const Base::String& album, const Base::String* genre = nullptr,
                         const Base::String* composer = nullptr);
};

}  // namespace Kwd::Social
