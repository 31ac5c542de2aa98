#include "kwd/social/lifelogger.h"

#include <string>

#include "host/device_log.h"
#include "host/device_state.h"

namespace Kwd::Social {

namespace {

constexpr const char* kStateFile = "lifelogger.ini";
constexpr const char* kSwitches = "switches";
constexpr const char* kLog = "lifelog";

const char* SwitchName(LifeLogType type)
{
    switch (type) {
        case LIFELOG_TYPE_APP_INSTALLATION: return "app-installation";
        case LIFELOG_TYPE_APP_USAGE: return "app-usage";
        case LIFELOG_TYPE_WEB_BROWSING: return "web-browsing";
        case LIFELOG_TYPE_WEB_SEARCH: return "web-search";
    }
    return nullptr;
}

std::string TextOf(const Base::String* text) { return text ? text->ToUtf8() : std::string(); }

}  // namespace

bool Lifelogger::IsLoggingEnabled(LifeLogType type) const
{
    const char* name = SwitchName(type);
    return name && Internal::ReadDeviceState(kStateFile, kSwitches, name).value_or("off") == "on";
}

result Lifelogger::SetLoggingEnabled(LifeLogType type, bool enable)
{
    const char* name = SwitchName(type);
    if (name == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    const char* value = enable ? "on" : "off";
    if (result r = Internal::WriteDeviceState(kStateFile, kSwitches, name, std::string(value)); IsFailed(r)) {
        return r;
    }
    Internal::AppendDeviceLog(kLog, {"switch", name, value});
    return E_SUCCESS;
}

result Lifelogger::WriteMusicLog(const Base::String& path, const Base::String& title, int duration, int playedTime,
                                 const Base::String& artist, const Base::String& album, const Base::String* genre,
                                 const Base::String* composer)
{
    if (duration < 0 || playedTime < 0) {
        return Kwd::E_INVALID_ARG;
    }
    Internal::AppendDeviceLog(
        kLog, {"music", path.ToUtf8(), title.ToUtf8(), std::to_string(duration), std::to_string(playedTime),
               artist.ToUtf8(), album.ToUtf8(), TextOf(genre), TextOf(composer)});
    return E_SUCCESS;
}

}  // namespace Kwd::Social
