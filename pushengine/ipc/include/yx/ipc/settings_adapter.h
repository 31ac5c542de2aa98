// The adapter "Settings": the engine's log level and log size limit, its settings one at a
// time or in groups (with the flags the store keeps of them), the built-in time zones, an
// account's display name and whether an account pushes. It holds no setting itself: every
// value goes through the device API's settings calls.
#pragma once

#include <cstdint>
#include <functional>

#include "yx/ipc/server_adapter.h"

extern const YxIPCFunctionDesc g_settingsFunctionDefs[13];

// The engine-wide settings: their keys with account 0 and content 0.
enum YxClientSettingKey : uint32_t {
    YX_CLIENT_SETTING_EXCLUSIVE_ACCOUNT,
    YX_CLIENT_SETTING_PUSH_HOME_NETWORK,
    YX_CLIENT_SETTING_PUSH_ROAMING,
    YX_CLIENT_SETTING_WEEKDAYS_START,
    YX_CLIENT_SETTING_WEEKDAYS_STOP,
    YX_CLIENT_SETTING_WEEKENDS_START,
    YX_CLIENT_SETTING_WEEKENDS_STOP,
    YX_CLIENT_SETTING_WORKING_DAYS,
    YX_CLIENT_SETTING_ALLOW_LOG_TRANSFER,
    YX_CLIENT_SETTING_EMAIL_ENCRYPTION,
    YX_CLIENT_SETTING_PASSWORD_TYPE_DEPRECATED,
    YX_CLIENT_SETTING_EMAIL_ENCRYPTION_LOCK_DELAY,
    YX_CLIENT_SETTING_SUPPORTED_PROPERTIES,
    YX_CLIENT_SETTING_PASSWORD_MIN_LENGTH_DEPRECATED,
    YX_CLIENT_SETTING_LOG_LEVEL,
    YX_CLIENT_SETTING_TRIGGERS,
    YX_CLIENT_SETTING_EE_RECOVERY_FLAG,
    YX_CLIENT_SETTING_DEVICE_TIME_ZONE,
    YX_CLIENT_SETTING_LOW_POWER_PUSH_OFF,
    YX_CLIENT_SETTING_DISABLE_BATTERY_LIFE_OPTIMIZATIONS,
    YX_CLIENT_SETTING_DEFAULT_TIME_ZONE,
    YX_CLIENT_SETTING_TRIGGER_SYNC_DELAY_SECS,
    YX_CLIENT_SETTING_SMS_TRIGGERS_ENABLED,
    YX_CLIENT_SETTING_PUSH_WEEKENDS,
    YX_CLIENT_SETTING_PUSH_NIGHTS,
};

class YxDeviceIPCSettingsAdapter : public YxDeviceIPCServerAdapter {
public:
    explicit YxDeviceIPCSettingsAdapter(YxClientContext* context);

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    static const yx::ipc::Route<YxDeviceIPCSettingsAdapter> kRoutes[13];

    YxError handleSetLogLevel(const YxObjectList& args, YxObject& result);
    YxError handleGetLogLevel(const YxObjectList& args, YxObject& result);
    YxError handleSetValue(const YxObjectList& args, YxObject& result);
    YxError handleSetValues(const YxObjectList& args, YxObject& result);
    YxError handleGetValue(const YxObjectList& args, YxObject& result);
    YxError handleGetValues(const YxObjectList& args, YxObject& result);
    YxError handleGetSetting(const YxObjectList& args, YxObject& result);
    YxError handleGetSettings(const YxObjectList& args, YxObject& result);
    YxError handleGetTimeZones(const YxObjectList& args, YxObject& result);
    YxError handleGetTimeZone(const YxObjectList& args, YxObject& result);
    YxError handleSetAccountInfo(const YxObjectList& args, YxObject& result);
    YxError handleSetPushSyncEnabled(const YxObjectList& args, YxObject& result);
    YxError handleGetPushSyncEnabled(const YxObjectList& args, YxObject& result);

    // Account 0 (the engine's own settings) or an account that exists; else "no such account".
    YxError checkAccount(uint8_t accountId);
    // A GetValues or GetSettings: after the account and key checks, each key read in list
    // order into one map; the first failing read ends it and nothing is returned.
    using GroupRead = std::function<YxError(uint8_t accountId, uint16_t contentId, uint32_t key, YxObject& value)>;
    YxError readGroup(const YxObjectList& args, YxObject& result, const GroupRead& read);
    // A GetValue or GetSetting: the account check, then the one key read.
    YxError readOne(const YxObjectList& args, YxObject& result, const GroupRead& read);
    YxError readSetting(uint8_t accountId, uint16_t contentId, uint32_t key, YxObject& value);
    // The keys written one after another, the last committed; the first refusal ends it.
    YxError writeInOrder(uint8_t accountId, uint16_t contentId, const YxIntArrayMap& values);
};

// The order GetTimeZones lists zones in: by bias, east of UTC first.
int tzComparatorFunction(const void* a, const void* b);
