#pragma once

#include <optional>
#include <string>

#include "kwd/app/app_manager.h"
#include "kwd/base/string.h"

namespace Kwd::App {

// The device's notifications for an app: its badge number (kept by the device between runs),
// tickers with the arguments that launch the app from them, and one ongoing activity. Each
// lands in the device's notification log. E_INVALID_STATE before Construct, E_INVALID_ARG for
// a negative badge number.
class NotificationManager : public Base::Object {
public:
    NotificationManager();
    ~NotificationManager() override;

    result Construct();
    result Notify(int badgeNumber);
    result Notify(const Base::String& messageText);
    result Notify(const Base::String& messageText, int badgeNumber);
    result Notify(const Base::String& messageText, int badgeNumber, const Base::String& launchArguments);
    // The badge of another app of the device (E_INVALID_ARG for an empty id).
    result NotifyByAppId(const AppId& appId, int badgeNumber);
    // The badge number, 0 when none; last result E_INVALID_STATE before Construct.
    int GetBadgeNumber() const;
    int GetBadgeNumber(const AppId& appId) const;
    result NotifyOngoingActivity(const Base::String& messageText);
    result NotifyOngoingActivity(const Base::String& messageText, const Base::String& launchArguments);
    // E_OBJ_NOT_FOUND when the app has no ongoing activity.
    result RemoveOngoingActivityNotification();

private:
    result Post(const std::string& appId, const Base::String* messageText, std::optional<int> badgeNumber,
                const Base::String& launchArguments);

    bool constructed_ = false;
};

}  // namespace Kwd::App
