// The names of services and of their settings in the settings mediator's logs.
#include <cstddef>

#include "yx/accounts/account_settings_mediator.h"
#include "yx/base/logger.h"

namespace {

struct ServiceNames {
    uint16_t id;
    const char* name;
    const char* unknownProperty;  // null: the service has no property table
    const char* const* properties;
    std::size_t count;
};

// Each table is indexed by property id; null where the service has no such property.
constexpr const char* kClientSettings[] = {"Yx_CLIENT_SETTING_EXCLUSIVE_ACCOUNT",
                                           "Yx_CLIENT_SETTING_PUSH_HOME_NETWORK",
                                           "Yx_CLIENT_SETTING_PUSH_ROAMING",
                                           "Yx_CLIENT_SETTING_WEEKDAYS_START",
                                           "Yx_CLIENT_SETTING_WEEKDAYS_STOP",
                                           "Yx_CLIENT_SETTING_WEEKENDS_START",
                                           "Yx_CLIENT_SETTING_WEEKENDS_STOP",
                                           "Yx_CLIENT_SETTING_WORKING_DAYS",
                                           "Yx_CLIENT_SETTING_ALLOW_LOG_TRANSFER",
                                           "Yx_CLIENT_SETTING_EMAIL_ENCRYPTION",
                                           "Yx_CLIENT_SETTING_PASSWORD_TYPE_DEPRECATED",
                                           "Yx_CLIENT_SETTING_EMAIL_ENCRYPTION_LOCK_DELAY",
                                           "Yx_CLIENT_SETTING_SUPPORTED_PROPERTIES",
                                           "Yx_CLIENT_SETTING_PASSWORD_MIN_LENGTH_DEPRECATED",
                                           "Yx_CLIENT_SETTING_LOG_LEVEL",
                                           "Yx_CLIENT_SETTING_TRIGGERS",
                                           "Yx_CLIENT_SETTING_EE_RECOVERY_FLAG",
                                           "Yx_CLIENT_SETTING_DEVICE_TIME_ZONE",
                                           "Yx_CLIENT_SETTING_LOW_POWER_PUSH_OFF",
                                           "Yx_CLIENT_SETTING_DISABLE_BATTERY_LIFE_OPTIMIZATIONS",
                                           "Yx_CLIENT_SETTING_DEFAULT_TIME_ZONE",
                                           "Yx_CLIENT_SETTING_TRIGGER_SYNC_DELAY_SECS",
                                           "Yx_CLIENT_SETTING_SMS_TRIGGERS_ENABLED",
                                           "Yx_CLIENT_SETTING_PUSH_WEEKENDS",
                                           "Yx_CLIENT_SETTING_PUSH_NIGHTS"};
constexpr const char* kMailSettings[] = {"Yx_MAIL_SETTING_CONTEXT",
                                         "Yx_MAIL_SETTING_MAX_AGE",
                                         "Yx_MAIL_SETTING_TRUNCATION_LIMIT",
                                         "Yx_MAIL_SETTING_EMAIL_ADDRESS",
                                         "Yx_MAIL_SETTING_FOLDER_SYNC_MODE",
                                         "Yx_MAIL_SETTING_SYNC_FOLDER",
                                         "Yx_MAIL_SETTING_SIGNATURE",
                                         "Yx_MAIL_SETTING_USE_SIGNATURE",
                                         "Yx_MAIL_SETTING_SUPPORTED_CONTENT_TYPES_CLIENT",
                                         "Yx_MAIL_SETTING_SUPPORTED_CONTENT_TYPES_SERVER",
                                         "Yx_MAIL_SETTING_MAX_RECIPIENTS",
                                         "Yx_MAIL_SETTING_BLOCK_MAILING_LISTS",
                                         "Yx_MAIL_SETTING_BLOCK_SENDER_LIST",
                                         "Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_SPECIAL_FOLDER_IDS",
                                         "Yx_MAIL_SETTING_CLIENT_SUPPORTED_SPECIAL_FOLDER_IDS",
                                         "Yx_MAIL_SETTING_TO_ONLY",
                                         "Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES",
                                         "Yx_MAIL_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES",
                                         "Yx_MAIL_SETTING_MAX_MAIL_LIMIT_SERVER",
                                         "Yx_MAIL_SETTING_MAX_ATTACHMENT_SIZE",
                                         nullptr,
                                         "Yx_MAIL_SETTING_FOLDER_SYNC_TYPE",
                                         "Yx_MAIL_SETTING_NO_OF_MESSAGES"};
constexpr const char* kCalendarSettings[] = {"Yx_CALENDAR_SETTING_CONTEXT",
                                             "Yx_CALENDAR_SETTING_MAX_AGE",
                                             "Yx_CALENDAR_SETTING_TRUNCATION_LIMIT",
                                             "Yx_CALENDAR_SETTING_SYNC_WINDOW_END",
                                             "Yx_CALENDAR_SETTING_SYNC_RECURRENCE_EXCEPTIONS",
                                             "Yx_CALENDAR_SETTING_SYNC_FOLDER",
                                             "Yx_CALENDAR_SETTING_SYNC_MODE",
                                             "Yx_CALENDAR_CLIENT_FOLDER_SYNC_CAPABILITY_ENABLED",
                                             "Yx_CALENDAR_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES",
                                             "Yx_CALENDAR_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES"};
constexpr const char* kContactSettings[] = {"Yx_CONTACT_SETTING_CONTEXT",
                                            "Yx_CONTACT_SETTING_TRUNCATION_LIMIT",
                                            "Yx_CONTACT_SETTING_SYNCHRONIZE_DIST_LISTS",
                                            "Yx_CONTACT_SETTING_FIELD_CAPABILITIES",
                                            "Yx_CONTACT_SETTING_HOLD_SERVER_UPDATES",
                                            "Yx_CONTACT_SETTING_PARTIAL_SYNC",
                                            "Yx_CONTACT_SETTING_CLIENT_SUPPORTED_PHOTO_TYPES",
                                            "Yx_CONTACT_SETTING_CONNECTOR_SUPPORTED_PHOTO_TYPES",
                                            "Yx_CONTACT_SETTING_SYNCHRONIZE_PHOTOS",
                                            "Yx_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES",
                                            "Yx_CONTACT_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES"};
constexpr const char* kTaskSettings[] = {"Yx_TASKS_SETTING_CONTEXT",
                                         "Yx_TASKS_SETTING_MAX_AGE",
                                         "Yx_TASKS_SETTING_TRUNCATION_LIMIT",
                                         "Yx_TASKS_SETTING_CLIENT_SUPPORTS_RRULE",
                                         "Yx_TASKS_SETTING_SERVER_SUPPORTS_RRULE",
                                         "Yx_TASKS_SETTING_SYNCHRONIZE_DONE_TASKS"};
constexpr const char* kHttpProxySettings[] = {nullptr, "Yx_HTTP_PROXY_SETTING_SERVER_PATTERN_LIST",
                                              "Yx_HTTP_PROXY_SETTING_INTRANET_BOOKMARKS"};
constexpr const char* kTunnelingSettings[] = {nullptr, "Yx_TUNNELING_SETTING_MAPPINGS"};
constexpr const char* kVoicemailSettings[] = {"Yx_VOICEMAIL_SETTING_CONTEXT",
                                              "Yx_VOICEMAIL_SETTING_MAX_AGE",
                                              "Yx_VOICEMAIL_SETTING_TRUNCATION_LIMIT",
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              "Yx_VOICEMAIL_SETTING_SUPPORTED_CONTENT_TYPES_CLIENT",
                                              "Yx_VOICEMAIL_SETTING_SUPPORTED_CONTENT_TYPES_SERVER",
                                              "Yx_VOICEMAIL_SETTING_MAX_RECIPIENTS",
                                              nullptr,
                                              nullptr,
                                              "Yx_VOICEMAIL_SETTING_CONNECTOR_SUPPORTED_SPECIAL_FOLDER_IDS",
                                              "Yx_VOICEMAIL_SETTING_CLIENT_SUPPORTED_SPECIAL_FOLDER_IDS",
                                              nullptr,
                                              "Yx_VOICEMAIL_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES",
                                              "Yx_VOICEMAIL_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES"};
constexpr const char* kImSettings[] = {nullptr, "Yx_IM_SETTING_ANNOUNCE_WHEN_I_JOIN"};
constexpr const char* kDeviceManagementSettings[] = {nullptr,
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_DISK_SPACE_FREE_KB",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_DISK_SPACE_TOTAL_KB",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_MMC_SPACE_FREE_KB",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_MMC_SPACE_TOTAL_KB",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_RAM_FREE_KB",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_RAM_TOTAL_KB",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_FW_VERSION",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_LANGUAGE",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_DEVICE_TIME",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_TIMEZONE_OFFSET_MINS",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_WLAN_MAC",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_SENT_DATA_GPRS3G",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_RECEIVED_DATA_GPRS3G",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_SENT_DATA_WLAN",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INFO_RECEIVED_DATA_WLAN",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_INSTALLED_APPS",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_DEVICE_LOCK_TIMEOUT",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_DEVICE_LOCK_MAX_TIMEOUT",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_DEVICE_LOCK_MAX_ATTEMPTS",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_DEVICE_LOCK_EXPIRE_PASSWORD",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_DEVICE_LOCK_REQUIRE_CHARS_NUMBERS",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_DEVICE_LOCK_REQUIRE_UPPER_LOWER",
                                                     nullptr,
                                                     nullptr,
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_ROAMING_CONTROL_ENABLED",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_ROAMING_CONTROL_MESSAGE",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_AP_LIST",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_BLACKLISTED_APPS_MESSAGE",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_BLACKLISTED_APPS",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_REMOTE_INSTALLATION",
                                                     "Yx_DEVICE_MANAGEMENT_SETTING_SUPPORTED_PROPERTIES"};

template <std::size_t N>
constexpr ServiceNames withProperties(uint16_t id, const char* name, const char* unknown, const char* const (&table)[N])
{
    return {id, name, unknown, table, N};
}

constexpr ServiceNames kServices[] = {
    withProperties(0, "Yx_CONTENT_ID_NONE", "Unknown property in Yx_CONTENT_ID_NONE service", kClientSettings),
    withProperties(256, "Yx_CONTENT_ID_MAIL", "Unknown property in Yx_CONTENT_ID_MAIL service", kMailSettings),
    withProperties(257, "Yx_CONTENT_ID_CALENDAR", "Unknown property in Yx_CONTENT_ID_CALENDAR service",
                   kCalendarSettings),
    withProperties(258, "Yx_CONTENT_ID_CONTACTS", "Unknown property in Yx_CONTENT_ID_CONTACTS service",
                   kContactSettings),
    withProperties(259, "Yx_CONTENT_ID_TASKS", "Unknown property in Yx_CONTENT_ID_TASKS service", kTaskSettings),
    {260, "Yx_CONTENT_ID_TRIGGER", nullptr, nullptr, 0},
    {261, "Yx_CONTENT_ID_GAL", nullptr, nullptr, 0},
    {272, "Yx_CONTENT_ID_AUDIO", nullptr, nullptr, 0},
    {273, "Yx_CONTENT_ID_IMAGES", nullptr, nullptr, 0},
    {274, "Yx_CONTENT_ID_VIDEO", nullptr, nullptr, 0},
    withProperties(275, "Yx_CONTENT_ID_HTTP_PROXY", "Unknown property in Yx_CONTENT_ID_HTTP_PROXY service",
                   kHttpProxySettings),
    {276, "Yx_CONTENT_ID_SMS", nullptr, nullptr, 0},
    withProperties(277, "Yx_CONTENT_ID_TUNNELING", "Unknown property in Yx_CONTENT_ID_TUNNELING service",
                   kTunnelingSettings),
    {280, "Yx_CONTENT_ID_SOCKS_PROXY", nullptr, nullptr, 0},
    withProperties(281, "Yx_CONTENT_ID_VOICEMAIL", "Unknown property in Yx_CONTENT_ID_VOICEMAIL service",
                   kVoicemailSettings),
    withProperties(283, "Yx_CONTENT_ID_INSTANT_MESSAGING",
                   "Unknown property in Yx_CONTENT_ID_INSTANT_MESSAGING service", kImSettings),
    {284, "Yx_CONTENT_ID_PING", nullptr, nullptr, 0},
    withProperties(285, "Yx_CONTENT_ID_DEVICE_MANAGEMENT",
                   "Unknown property in Yx_CONTENT_ID_DEVICE_MANAGEMENT service", kDeviceManagementSettings),
    {288, "Yx_CONTENT_ID_HTTP_PUSH_CACHE", nullptr, nullptr, 0},
};

const ServiceNames* namesOf(uint16_t serviceId)
{
    for (const ServiceNames& service : kServices)
        if (service.id == serviceId)
            return &service;
    return nullptr;
}

}  // namespace

const char* YxAccountSettingsMediator::GetServiceName(uint16_t serviceId)
{
    const ServiceNames* service = namesOf(serviceId);
    return service ? service->name : "Unknown service";
}

const char* YxAccountSettingsMediator::GetSettingName(uint16_t serviceId, uint32_t propertyId)
{
    const ServiceNames* service = namesOf(serviceId);
    if (!service || !service->unknownProperty)
        return "Unknown content type";
    const char* name = propertyId < service->count ? service->properties[propertyId] : nullptr;
    return name ? name : service->unknownProperty;
}

void YxAccountSettingsMediator::logSettingValue(YxLogger* log, const char* what, const YxSettingValue& value,
                                                bool debug)
{
    if (!log)
        return;
    constexpr const char* kFormat =
        "%s for property %s (0x%08x) in context 0x%08x (service 0x%04x) with flags 0x%04x: '%ws'";
    const char* name = GetSettingName(value.serviceId, value.propertyId);
    const YxString shown = value.getValueString();
    if (debug)
        log->debug(kFormat, what, name, static_cast<unsigned>(value.propertyId), static_cast<unsigned>(value.context),
                   unsigned{value.serviceId}, unsigned{value.flags}, shown.c_str());
    else
        log->info(kFormat, what, name, static_cast<unsigned>(value.propertyId), static_cast<unsigned>(value.context),
                  unsigned{value.serviceId}, unsigned{value.flags}, shown.c_str());
}
