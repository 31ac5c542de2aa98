#include "kwd/app/notification_manager.h"

#include <cstdlib>

#include "host/device_log.h"
#include "host/device_state.h"
#include "kwd/host/device.h"

namespace Kwd::App {

namespace {

constexpr const char* kNotificationsFile = "notifications.ini";

int StoredBadge(const std::string& appId)
{
    return std::atoi(Internal::ReadDeviceState(kNotificationsFile, "badges", appId).value_or("0").c_str());
}

}  // namespace

NotificationManager::NotificationManager() = default;
NotificationManager::~NotificationManager() = default;

result NotificationManager::Construct()
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    constructed_ = true;
    return E_SUCCESS;
}

// A ticker when there is a text, the badge when one is given: one log line for the request.
result NotificationManager::Post(const std::string& appId, const Base::String* messageText,
                                 std::optional<int> badgeNumber, const Base::String& launchArguments)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if ((badgeNumber && *badgeNumber < 0) || appId.empty()) {
        return Kwd::E_INVALID_ARG;
    }
    std::string badge = badgeNumber ? std::to_string(*badgeNumber) : std::string();
    if (badgeNumber) {
        if (result r = Internal::WriteDeviceState(kNotificationsFile, "badges", appId, badge); IsFailed(r)) {
            return r;
        }
    }
    if (messageText == nullptr) {
        Internal::AppendDeviceLog("notifications", {"badge", appId, badge});
    } else {
        Internal::AppendDeviceLog("notifications",
                                  {"notify", appId, badge, messageText->ToUtf8(), launchArguments.ToUtf8()});
    }
    return E_SUCCESS;
}

result NotificationManager::Notify(int badgeNumber)
{
    return Post(Host::Device::AppId(), nullptr, badgeNumber, Base::String());
}

result NotificationManager::Notify(const Base::String& messageText)
{
    return Post(Host::Device::AppId(), &messageText, std::nullopt, Base::String());
}

result NotificationManager::Notify(const Base::String& messageText, int badgeNumber)
{
    return Post(Host::Device::AppId(), &messageText, badgeNumber, Base::String());
}

result NotificationManager::Notify(const Base::String& messageText, int badgeNumber,
                                   const Base::String& launchArguments)
{
    return Post(Host::Device::AppId(), &messageText, badgeNumber, launchArguments);
}

result NotificationManager::NotifyByAppId(const AppId& appId, int badgeNumber)
{
    return Post(appId.ToUtf8(), nullptr, badgeNumber, Base::String());
}

int NotificationManager::GetBadgeNumber() const { return GetBadgeNumber(Base::String(Host::Device::AppId().c_str())); }

int NotificationManager::GetBadgeNumber(const AppId& appId) const
{
    SetLastResult(constructed_ ? E_SUCCESS : Kwd::E_INVALID_STATE);
    return constructed_ ? StoredBadge(appId.ToUtf8()) : 0;
}

result NotificationManager::NotifyOngoingActivity(const Base::String& messageText)
{
    return NotifyOngoingActivity(messageText, Base::String());
}

result NotificationManager::NotifyOngoingActivity(const Base::String& messageText, const Base::String& launchArguments)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    std::string appId = Host::Device::AppId();
    if (result r = Internal::WriteDeviceState(kNotificationsFile, "ongoing", appId, messageText.ToUtf8());
        IsFailed(r)) {
        return r;
    }
    Internal::AppendDeviceLog("notifications", {"ongoing", appId, messageText.ToUtf8(), launchArguments.ToUtf8()});
    return E_SUCCESS;
}

result NotificationManager::RemoveOngoingActivityNotification()
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    std::string appId = Host::Device::AppId();
    if (!Internal::ReadDeviceState(kNotificationsFile, "ongoing", appId)) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    if (result r = Internal::WriteDeviceState(kNotificationsFile, "ongoing", appId, std::nullopt); IsFailed(r)) {
        return r;
    }
    Internal::AppendDeviceLog("notifications", {"ongoing-removed", appId});
    return E_SUCCESS;
}

}  // namespace Kwd::App
