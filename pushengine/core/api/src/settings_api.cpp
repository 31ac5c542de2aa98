#include "yx/api/settings_api.h"

#include <memory>
#include <utility>
#include <vector>

#include "api_access.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_sync_service.h"

using yx::api::kSettingForcedByServer;

namespace {

constexpr uint32_t kClientInfoKeys = 0xFFFF;
constexpr uint16_t kClientService = 0;
constexpr uint16_t kMailService = 256;
constexpr uint16_t kCalendarService = 257;
constexpr uint32_t kNoRoamingPushKey = 2;
constexpr uint32_t kWeekdayStartKey = 3;
constexpr uint32_t kWeekdayStopKey = 4;
constexpr uint32_t kWeekendStartKey = 5;
constexpr uint32_t kWeekendStopKey = 6;
constexpr uint32_t kWorkingDaysKey = 7;
constexpr uint32_t kLowPowerPushOffKey = 18;
constexpr uint32_t kTriggerSyncDelayKey = 21;
constexpr uint32_t kTriggersEnabledKey = 22;
constexpr uint32_t kMaxAgeKey = 1;
constexpr uint32_t kCalendarWindowEndKey = 3;
constexpr int32_t kMailMaxAgeDays = 120;
constexpr int32_t kCalendarMaxAgeDays = 180;
constexpr int32_t kPruneDelayMillis = 20000;
constexpr int32_t kMinutesPerDay = 24 * 60;
constexpr YxCfgAccountKey kConnectorTypeKey = Yx_CFG_ACCOUNT_ENTERPRISE_DISPLAY;

using Mediator = YxAccountSettingsMediator::SettingsMediator;

YxLogger* settingsLog() { return YxLogger::getLogger("settings"); }

bool isPushProperty(uint16_t service, uint32_t key)
{
    return service == kClientService && key >= kNoRoamingPushKey && key <= kWeekendStopKey;
}

bool isPushTime(uint32_t key) { return key >= kWeekdayStartKey && key <= kWeekendStopKey; }

YxSetting settingOf(uint16_t service, uint32_t key) { return YxSetting{service, 0, key}; }

YxResult firstFailure(YxResult first, YxResult second) { return yx::failed(first) ? first : second; }

YxClientAccountImpl* accountOf(YxClientContext* context, uint8_t accountId)
{
    return YxAccountGetById(context, accountId, false);
}

// The account's mediator for the service: the global one for service 0.
Mediator* mediatorOf(YxClientAccountImpl* account, uint16_t service)
{
    YxClientSettingsMediator* mediator = account ? account->getSettingsMediator() : nullptr;
    if (!mediator)
        return nullptr;
    return service == kClientService ? mediator->getGlobalSettingsMediator() : mediator->getSettingsMediator(service);
}

YxObject defaultValueOf(YxClientContext* context, uint8_t accountId, uint16_t service, uint32_t key)
{
    YxClientCommonResources* resources = context->getCommonResources();
    return resources ? resources->getDefaultSettingValue(accountId, service, YxLong(0, key)) : YxObject();
}

YxObject clientInfo(YxClientContext* context, uint8_t accountId, uint16_t service, uint32_t key)
{
    const YxInteger infoKey(static_cast<int32_t>(key));
    return accountId != 0 ? YxSettingsGetClientInfo(context, accountId, service, infoKey)
                          : YxSettingsGetClientInfo(context, infoKey);
}

YxResult setClientInfo(YxClientContext* context, uint8_t accountId, uint16_t service, uint32_t key,
                       const YxObject& value, bool commit)
{
    const YxInteger infoKey(static_cast<int32_t>(key));
    return accountId != 0 ? YxSettingsSetClientInfo(context, accountId, service, infoKey, value, commit)
                          : YxSettingsSetClientInfo(context, infoKey, value, commit);
}

// ---- the push properties on the connection profiles ----

// A profile of its own: a change reaches the configuration only when it is stored.
YxConnectionProfile copyOf(const YxConnectionProfile& profile)
{
    return YxConnectionProfile(profile.isNull() ? YxIntArrayMap() : YxIntArrayMap(YxIntArrayMap(profile).clone()));
}

struct PushProfiles {
    YxConnectionProfile roaming;
    YxConnectionProfile home;
    // For account 0: the accounts' roaming profiles that follow the global one.
    std::vector<std::pair<YxClientAccountImpl*, YxConnectionProfile>> accounts;
};

YxConnectionProfile accountProfile(YxClientAccountImpl* account, YxCfgAccountKey type)
{
    YxConnectionProfile profile;
    YxAccountGetConnectionProfile(account, type, profile);
    return copyOf(profile);
}

YxConnectionProfile globalProfile(YxClientContext* context, bool roaming)
{
    YxConnectionProfile profile;
    YxAccountGetGlobalConnectionProfile(context, profile, roaming);
    return copyOf(profile);
}

PushProfiles loadProfiles(YxClientContext* context, YxClientAccountImpl* account)
{
    if (account)
        return {accountProfile(account, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING),
                accountProfile(account, Yx_CFG_ACCOUNT_CONN_PROF),
                {}};
    return {globalProfile(context, true), globalProfile(context, false), {}};
}

bool noRoamingPush(const YxConnectionProfile& roaming)
{
    return roaming.getMode(true, false, nullptr) != Yx_CONNECTION_MODE_ALWAYS_ON &&
           roaming.getMode(false, false, nullptr) != Yx_CONNECTION_MODE_ALWAYS_ON;
}

YxObject pushTimeOf(const YxConnectionProfile& home, uint32_t key)
{
    const bool weekday = key == kWeekdayStartKey || key == kWeekdayStopKey;
    const bool start = key == kWeekdayStartKey || key == kWeekendStartKey;
    const YxDateTime time = start ? home.getDayStartTime(weekday, nullptr) : home.getDayStopTime(weekday, nullptr);
    if (time.isNull())
        return YxObject();
    return YxInteger(time.getHour() * 60 + time.getMinute());
}

YxObject readPushProperty(YxClientContext* context, YxClientAccountImpl* account, uint32_t key)
{
    const PushProfiles profiles = loadProfiles(context, account);
    if (key == kNoRoamingPushKey)
        return YxBoolean(noRoamingPush(profiles.roaming));
    return pushTimeOf(profiles.home, key);
}

// A minute of the day, or -1 for anything else.
int32_t minuteOfDay(const YxObject& value)
{
    if (value.getType() != YX_TYPE_INTEGER && value.getType() != YX_TYPE_SHORT && value.getType() != YX_TYPE_LONG)
        return -1;
    const int64_t minutes = value.getType() == YX_TYPE_INTEGER ? YxInteger(value).getValue()
                            : value.getType() == YX_TYPE_SHORT ? YxShort(value).getValue()
                                                               : YxLong(value).getValue();
    return minutes >= 0 && minutes < kMinutesPerDay ? static_cast<int32_t>(minutes) : -1;
}

// Checked before anything changes: a bad value must leave every profile as it was.
YxResult checkPushProperty(uint32_t key, const YxObject& value)
{
    if (isPushTime(key))
        return minuteOfDay(value) < 0 ? yx::kInvalidParameter : yx::kOk;
    return value.getType() == YX_TYPE_BOOLEAN ? yx::kOk : yx::kInvalidParameter;
}

void applyPushTime(PushProfiles& profiles, uint32_t key, const YxObject& value)
{
    const int32_t minutes = minuteOfDay(value);
    YxDateTime time(int64_t{0});
    time.setDate(2002, 1, 1, minutes / 60, minutes % 60, 0, 0);
    const bool weekday = key == kWeekdayStartKey || key == kWeekdayStopKey;
    const bool start = key == kWeekdayStartKey || key == kWeekendStartKey;
    bool forced = false;
    if (start)
        profiles.home.getDayStartTime(weekday, &forced);
    else
        profiles.home.getDayStopTime(weekday, &forced);
    if (forced)
        return;
    for (YxConnectionProfile* profile : {&profiles.home, &profiles.roaming}) {
        if (start)
            profile->setDayStartTime(weekday, time, false);
        else
            profile->setDayStopTime(weekday, time, false);
    }
}

// The home profile's copy, on demand in all four periods when roaming has no push.
YxConnectionProfile roamingFromHome(const YxConnectionProfile& home, bool noPush)
{
    YxConnectionProfile roaming = copyOf(home);
    if (noPush)
        for (const bool weekday : {true, false})
            for (const bool offPeak : {true, false})
                roaming.setMode(weekday, offPeak, Yx_CONNECTION_MODE_ON_DEMAND, false);
    return roaming;
}

// `onlyChanged`: the accounts whose own property already is the value are left alone.
void applyNoRoamingPush(YxClientContext* context, YxClientAccountImpl* account, PushProfiles& profiles, bool noPush,
                        bool onlyChanged)
{
    YxLogger* log = settingsLog();
    if (log)
        log->info("Yx_CLIENT_SETTING_PUSH_ROAMING was: %ws", profiles.roaming.toString().c_str());
    bool forced = false;
    profiles.roaming.getMode(true, false, &forced);
    if (forced)
        return;
    if (log)
        log->info("bNoPush: %d  globalAccount? %d", int{noPush}, int{account == nullptr});
    profiles.roaming = roamingFromHome(profiles.home, noPush);
    if (log)
        log->info("Yx_CLIENT_SETTING_PUSH_ROAMING is: %ws", profiles.roaming.toString().c_str());
    if (account)
        return;
    for (unsigned short i = 0; YxClientAccountImpl* each = YxAccountGetByIndex(context, i, false); ++i) {
        if (onlyChanged && noRoamingPush(accountProfile(each, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING)) == noPush)
            continue;
        profiles.accounts.emplace_back(each, roamingFromHome(accountProfile(each, Yx_CFG_ACCOUNT_CONN_PROF), noPush));
    }
}

// Every account's roaming copy is stored even when one fails; the first failure is the result.
YxResult storeAccountRoamings(const PushProfiles& profiles, bool reschedule)
{
    YxResult result = yx::kOk;
    for (const auto& [each, roaming] : profiles.accounts)
        result = firstFailure(
            result, YxAccountSetConnectionProfile(each, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING, roaming, true, reschedule));
    return result;
}

YxResult writePushProperty(YxClientContext* context, YxClientAccountImpl* account, uint32_t key, const YxObject& value)
{
    const YxResult checked = checkPushProperty(key, value);
    if (yx::failed(checked))
        return checked;
    PushProfiles profiles = loadProfiles(context, account);
    if (key == kNoRoamingPushKey) {
        applyNoRoamingPush(context, account, profiles, YxBoolean(value).getValue(), false);
        if (account)
            return YxAccountSetConnectionProfile(account, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING, profiles.roaming, true,
                                                 true);
        const YxResult stored = YxAccountSetGlobalConnectionProfile(context, profiles.roaming, true, true, true);
        return firstFailure(stored, storeAccountRoamings(profiles, true));
    }
    applyPushTime(profiles, key, value);
    if (account) {
        const YxResult roaming =
            YxAccountSetConnectionProfile(account, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING, profiles.roaming, true, true);
        return firstFailure(
            roaming, YxAccountSetConnectionProfile(account, Yx_CFG_ACCOUNT_CONN_PROF, profiles.home, true, true));
    }
    const YxResult home = YxAccountSetGlobalConnectionProfile(context, profiles.home, false, true, true);
    return firstFailure(home, YxAccountSetGlobalConnectionProfile(context, profiles.roaming, true, true, true));
}

// ---- the account's values through its mediator ----

// The sync-window limits of mail and calendar: days, never negative.
YxResult checkSyncWindow(uint16_t service, uint32_t key, const YxObject& value)
{
    if (value.isNull() || value.getType() != YX_TYPE_INTEGER || key != kMaxAgeKey)
        return yx::kOk;
    const int32_t days = YxInteger(value).getValue();
    const int32_t limit = service == kMailService       ? kMailMaxAgeDays
                          : service == kCalendarService ? kCalendarMaxAgeDays
                                                        : INT32_MAX;
    return days < 0 || days > limit ? yx::kInvalidParameter : yx::kOk;
}

bool prunesOnChange(uint16_t service, uint32_t key)
{
    return (service == kMailService && key == kMaxAgeKey) ||
           (service == kCalendarService && (key == kMaxAgeKey || key == kCalendarWindowEndKey));
}

bool narrows(const YxObject& current, const YxObject& next)
{
    if (current.isNull())
        return true;
    return current.getType() == YX_TYPE_INTEGER && next.getType() == YX_TYPE_INTEGER &&
           YxInteger(next).getValue() < YxInteger(current).getValue();
}

void askPruning(YxClientAccountImpl* account, uint16_t service)
{
    auto* sync = dynamic_cast<YxClientSyncService*>(account->getActiveServiceById(service));
    if (!sync)
        return;
    if (service == kMailService)
        sync->restartPruneTask(kPruneDelayMillis);
    else
        sync->startPruneTask(kPruneDelayMillis);
}

YxResult writeAccountValue(YxClientAccountImpl* account, const YxSetting& setting, const YxObject& value, bool commit)
{
    Mediator* mediator = mediatorOf(account, setting.serviceId);
    if (!mediator)
        return yx::kNotFound;
    const uint16_t service = setting.serviceId;
    const uint32_t key = setting.propertyId;
    const YxResult checked = checkSyncWindow(service, key, value);
    if (yx::failed(checked))
        return checked;
    const bool prune = !value.isNull() && prunesOnChange(service, key) &&
                       narrows(mediator->getLatestValue(setting.context, key, nullptr, nullptr), value);
    const YxResult set = mediator->setValue(setting.context, key, value, false, false, false);
    if (yx::failed(set))
        return set;
    // Pruning follows the value that was taken: pruning for a refused one would drop items
    // the window still keeps.
    if (prune)
        askPruning(account, service);
    if (commit) {
        const YxResult committed = mediator->commit();
        if (yx::failed(committed))
            return committed;
    }
    return set;
}

// ---- the client's own values ----

YxClientAccountImpl* serverOwnedWorkingDaysAccount(YxClientContext* context)
{
    YxClientConfig* config = context->getConfig();
    for (unsigned short i = 0; YxClientAccountImpl* each = YxAccountGetByIndex(context, i, false); ++i) {
        const YxObject type = config->getValue(each->getAccountId(), kConnectorTypeKey);
        if (type.getType() == YX_TYPE_STRING && YxString(type).text().equalsIgnoreCase(YxString(u"ee").text()))
            return each;
    }
    return nullptr;
}

YxResult writeWorkingDays(YxClientContext* context, const YxObject& value)
{
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    if (!config)
        return yx::kFailed;
    if (value.getType() != YX_TYPE_SHORT && value.getType() != YX_TYPE_INTEGER)
        return yx::kInvalidParameter;
    YxClientAccountImpl* owner = serverOwnedWorkingDaysAccount(context);
    Mediator* mediator = owner ? mediatorOf(owner, kClientService) : nullptr;
    if (mediator) {
        bool forced = false;
        mediator->getLatestValue(0, kWorkingDaysKey, nullptr, &forced);
        if (forced)
            return kSettingForcedByServer;
    }
    const int16_t days = static_cast<int16_t>(value.getType() == YX_TYPE_SHORT ? YxShort(value).getValue()
                                                                               : YxInteger(value).getValue());
    if (config->getWeekDays() == days)
        return yx::kOk;
    const bool wasDefault = config->isWeekDaysDefault();
    const YxResult stored = config->setWeekDays(days, false);
    if (yx::failed(stored)) {
        config->rollback();
        return stored;
    }
    if (!mediator)
        return yx::kOk;
    const YxResult set = mediator->setValue(0, kWorkingDaysKey, value, wasDefault, false, false);
    return yx::failed(set) ? set : mediator->commit();
}

YxResult writeLowPowerPushOff(YxClientContext* context, const YxObject& value)
{
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    if (!config)
        return yx::kFailed;
    const YxObject old = config->getValue(Yx_CFG_SMART_POWER_MGMT);
    config->setValue(Yx_CFG_SMART_POWER_MGMT, value);
    const YxResult committed = config->commit();
    if (yx::failed(committed)) {
        config->rollback();
        return committed;
    }
    const bool wasOff = old.getType() == YX_TYPE_BOOLEAN && !YxBoolean(old).getValue();
    const bool nowOn = value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue();
    if (wasOff && nowOn)
        if (YxDeviceInformation* device = yx::api::deviceOf(context))
            device->onBatteryLevelChanged(static_cast<uint8_t>(device->getBatteryLevel()));
    return yx::kOk;
}

YxResult writeClientValue(YxClientContext* context, const YxSetting& setting, const YxObject& value)
{
    switch (setting.propertyId) {
        case kLowPowerPushOffKey: return writeLowPowerPushOff(context, value);
        case kTriggerSyncDelayKey:
            if (value.getType() != YX_TYPE_INTEGER)
                return yx::kInvalidParameter;
            return YxConnectionSetTriggerSyncDelay(context, static_cast<unsigned long>(YxInteger(value).getValue()));
        case kWorkingDaysKey: return writeWorkingDays(context, value);
        default: {
            YxLock lock(context->getGlobalLock());
            return context->setGlobalSettingValue(static_cast<int32_t>(setting.propertyId), setting.serviceId, value,
                                                  false, false, true, 0);
        }
    }
}

YxObject readClientValue(YxClientContext* context, const YxSetting& setting)
{
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    switch (setting.propertyId) {
        case kWorkingDaysKey: {
            const YxObject days = config ? config->getValue(Yx_CFG_WEEKDAYS_ARRAY) : YxObject();
            return days.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(days).get(0) : YxObject();
        }
        case kLowPowerPushOffKey: return config ? config->getValue(Yx_CFG_SMART_POWER_MGMT) : YxObject();
        case kTriggerSyncDelayKey: return YxInteger(static_cast<int32_t>(YxConnectionGetTriggerSyncDelay(context)));
        case kTriggersEnabledKey: return YxBoolean(YxConnectionTriggersEnabled(context));
        default:
            return context->getGlobalSettingValue(static_cast<int32_t>(setting.propertyId), setting.serviceId, nullptr,
                                                  nullptr);
    }
}

// The value as its store holds it, before any resource default; `defaultable` tells whether a
// read may fall back to one.
YxObject storedValueOf(YxClientContext* context, uint8_t accountId, const YxSetting& setting, bool& defaultable)
{
    const uint16_t service = setting.serviceId;
    const uint32_t key = setting.propertyId;
    defaultable = true;
    if (key > kClientInfoKeys)
        return clientInfo(context, accountId, service, key);
    defaultable = false;
    if (isPushProperty(service, key)) {
        YxClientAccountImpl* account = accountId != 0 ? accountOf(context, accountId) : nullptr;
        return accountId != 0 && !account ? YxObject() : readPushProperty(context, account, key);
    }
    if (accountId == 0) {
        defaultable = true;
        return readClientValue(context, setting);
    }
    YxLock lock(context->getGlobalLock());
    Mediator* mediator = mediatorOf(accountOf(context, accountId), service);
    return mediator ? mediator->getLatestValue(setting.context, key, nullptr, nullptr) : YxObject();
}

// What a write in a batch changed, so that a failure in the batch can take it back.
struct Undo {
    uint32_t key;
    YxObject previous;
    bool forced = false;  // the flags of a global setting's previous value
    bool isDefault = false;
};

// The client's values that live in the global settings, with their flags.
bool isGlobalSetting(uint8_t accountId, uint16_t service, uint32_t key)
{
    return accountId == 0 && key <= kClientInfoKeys && !isPushProperty(service, key) && key != kWorkingDaysKey &&
           key != kLowPowerPushOffKey && key != kTriggerSyncDelayKey;
}

Undo undoOf(YxClientContext* context, uint8_t accountId, uint16_t service, uint32_t key)
{
    Undo undo{key, YxObject()};
    if (isPushProperty(service, key)) {
        undo.previous = clientInfo(context, accountId, service, key);
    } else if (isGlobalSetting(accountId, service, key)) {
        YxLock lock(context->getGlobalLock());
        undo.previous =
            context->getGlobalSettingValue(static_cast<int32_t>(key), service, &undo.forced, &undo.isDefault);
    } else {
        bool defaultable = false;
        undo.previous = storedValueOf(context, accountId, settingOf(service, key), defaultable);
    }
    return undo;
}

// A flagged value comes back with its flags; the write in between is removed first, since a
// default never replaces a value that is not one.
void putBackGlobalSetting(YxClientContext* context, uint16_t service, const Undo& undo)
{
    const auto key = static_cast<int32_t>(undo.key);
    if (undo.forced || undo.isDefault)
        context->setGlobalSettingValue(key, service, YxObject(), false, false, true, 0);
    context->setGlobalSettingValue(key, service, undo.previous, undo.forced, undo.isDefault, true, 0);
}

YxObject copied(const YxObject& value) { return value.isNull() ? value : value.clone(); }

// The stored connection profiles a push property may rewrite: the global pair and each
// account's own home and roaming ones, as the configuration holds them. A property cannot be
// written back through the API (a window that had no time has no minute to write), so a
// failed batch puts these back whole.
class ProfilesSnapshot {
public:
    explicit ProfilesSnapshot(YxClientContext* context) : context_(context)
    {
        YxClientConfig* config = context->getConfig();
        if (!config)
            return;
        home_ = copied(config->getValue(Yx_CFG_GLB_CONN_PROF));
        roaming_ = copied(config->getValue(Yx_CFG_GLB_CONN_PROF_ROAMING));
        for (unsigned short i = 0; YxClientAccountImpl* each = YxAccountGetByIndex(context, i, false); ++i)
            for (const YxCfgAccountKey type : {Yx_CFG_ACCOUNT_CONN_PROF, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING})
                accounts_.push_back({each->getAccountId(), type, copied(config->getValue(each->getAccountId(), type))});
    }
    void restore() const
    {
        YxClientConfig* config = context_->getConfig();
        if (!config)
            return;
        config->setValue(Yx_CFG_GLB_CONN_PROF, home_);
        config->setValue(Yx_CFG_GLB_CONN_PROF_ROAMING, roaming_);
        for (const Entry& entry : accounts_)
            config->setValue(entry.account, entry.type, entry.value);
        if (yx::failed(config->commit()))
            config->rollback();
        if (YxClientConnectionManager* manager = context_->getConnectionManager())
            manager->scheduleNextConnectionTransition();
    }

private:
    struct Entry {
        uint8_t account;
        YxCfgAccountKey type;
        YxObject value;
    };
    YxClientContext* context_;
    YxObject home_;
    YxObject roaming_;
    std::vector<Entry> accounts_;
};

bool touchesProfiles(uint16_t service, const YxIntArrayMap& values)
{
    for (int32_t i = 0; i < values.getCount(); ++i)
        if (isPushProperty(service, static_cast<uint32_t>(values.getKeyAt(i))))
            return true;
    return false;
}

// `queuedBefore`: the account's pending message for the service as the batch found it.
void takeBack(YxClientContext* context, uint8_t accountId, uint16_t service, const std::vector<Undo>& done,
              const ProfilesSnapshot* profiles, const YxAccountServiceMessage* queuedBefore)
{
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        const YxSetting setting = settingOf(service, it->key);
        if (isPushProperty(service, it->key)) {
            // The profiles come back below; account 0 also kept the value as client information.
            if (accountId == 0)
                setClientInfo(context, 0, service, it->key, it->previous, false);
            continue;
        }
        if (accountId != 0 && it->key <= kClientInfoKeys) {
            // Not yet committed: the queue as the batch found it is the whole undo.
            if (Mediator* mediator = mediatorOf(accountOf(context, accountId), service))
                mediator->restorePending(queuedBefore ? std::make_unique<YxAccountServiceMessage>(*queuedBefore)
                                                      : nullptr);
            continue;
        }
        if (isGlobalSetting(accountId, service, it->key))
            putBackGlobalSetting(context, service, *it);
        else
            YxSettingsSetValue2(context, accountId, setting, it->previous, false);
    }
    if (profiles)
        profiles->restore();
}

}  // namespace

// ---- reading ----

YxResult YxSettingsGetValue2(YxClientContext* context, unsigned char accountId, const YxSetting& setting,
                             YxObject& value)
{
    bool defaultable = true;
    value = storedValueOf(context, accountId, setting, defaultable);
    if (defaultable && value.isNull())
        value = defaultValueOf(context, accountId, setting.serviceId, setting.propertyId);
    return yx::kOk;
}

YxResult YxSettingsGetValue(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                            unsigned long key, YxObject& value)
{
    return YxSettingsGetValue2(context, accountId, settingOf(serviceId, static_cast<uint32_t>(key)), value);
}

YxResult YxSettingsGet(YxClientContext* context, unsigned char accountId, unsigned short serviceId, unsigned long key,
                       YxSettingsObject& result)
{
    const auto settingKey = static_cast<uint32_t>(key);
    YxObject value;
    const YxResult read = YxSettingsGetValue(context, accountId, serviceId, key, value);
    int32_t flags = 0;
    if (settingKey > kClientInfoKeys) {
        const YxResult again = YxSettingsGetValue(context, accountId, serviceId, key, value);
        if (again != yx::kOk)
            return again;
    } else if (accountId == 0) {
        YxLock lock(context->getGlobalLock());
        bool forced = false;
        bool isDefault = false;
        context->getGlobalSettingValue(static_cast<int32_t>(settingKey), serviceId, &forced, &isDefault);
        flags = (forced ? YxSettingsObject::kForcedFlag : 0) | (isDefault ? YxSettingsObject::kDefaultFlag : 0);
    } else {
        YxLock lock(context->getGlobalLock());
        if (Mediator* mediator = mediatorOf(accountOf(context, accountId), serviceId)) {
            bool forced = false;
            value = mediator->getLatestValue(0, settingKey, nullptr, &forced);
            flags = forced ? YxSettingsObject::kForcedFlag : 0;
        }
    }
    YxObject fallback = defaultValueOf(context, accountId, serviceId, settingKey);
    if (isPushTime(settingKey) && fallback.getType() == YX_TYPE_DATETIME)
        fallback = YxInteger(YxDateTime(fallback).getHour());
    if (result.isNull())
        result = YxSettingsObject(YxIntArrayMap());
    result.put(YxSettingsObject::kKeyKey, YxInteger(static_cast<int32_t>(settingKey)));
    result.put(YxSettingsObject::kValueKey, value);
    result.put(YxSettingsObject::kFlagsKey, YxInteger(flags));
    if (!fallback.isNull())
        result.put(YxSettingsObject::kDefaultKey, fallback);
    return read;
}

// ---- writing ----

YxResult YxSettingsSetValue2(YxClientContext* context, unsigned char accountId, const YxSetting& setting,
                             const YxObject& value, bool commit)
{
    const uint16_t service = setting.serviceId;
    const uint32_t key = setting.propertyId;
    if (key > kClientInfoKeys)
        return setClientInfo(context, accountId, service, key, value, commit);
    YxClientAccountImpl* account = accountId != 0 ? accountOf(context, accountId) : nullptr;
    if (accountId != 0 && !account)
        return yx::kNotFound;
    if (isPushProperty(service, key)) {
        const YxResult applied = writePushProperty(context, account, key, value);
        if (yx::failed(applied) || account)
            return yx::failed(applied) ? applied : yx::kOk;
        return setClientInfo(context, 0, service, key, value, commit);
    }
    if (account) {
        YxLock lock(context->getGlobalLock());
        return writeAccountValue(account, setting, value, commit);
    }
    return writeClientValue(context, setting, value);
}

YxResult YxSettingsSetValue(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                            unsigned long key, const YxObject& value, bool commit)
{
    return YxSettingsSetValue2(context, accountId, settingOf(serviceId, static_cast<uint32_t>(key)), value, commit);
}

YxResult YxSettingsSetAllValues(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                                const YxIntArrayMap& values, bool commit)
{
    if (values.isNull())
        return yx::kOk;
    std::vector<Undo> done;
    std::unique_ptr<ProfilesSnapshot> profiles;
    std::unique_ptr<YxAccountServiceMessage> queuedBefore;
    {
        YxLock lock(context->getGlobalLock());
        if (touchesProfiles(serviceId, values))
            profiles = std::make_unique<ProfilesSnapshot>(context);
        // Only a mediator that exists has anything queued; none is made here.
        YxClientAccountImpl* account = accountId != 0 ? accountOf(context, accountId) : nullptr;
        YxClientSettingsMediator* owner = account ? account->getSettingsMediator() : nullptr;
        Mediator* mediator = !owner                        ? nullptr
                             : serviceId == kClientService ? owner->getGlobalSettingsMediator()
                                                           : owner->getExistingSettingsMediator(serviceId);
        if (mediator)
            queuedBefore = mediator->copyOfPending();
    }
    YxResult result = yx::kOk;
    const int32_t count = values.getCount();
    for (int32_t i = 0; i < count; ++i) {
        const auto key = static_cast<uint32_t>(values.getKeyAt(i));
        Undo undo = undoOf(context, accountId, serviceId, key);
        result = YxSettingsSetValue(context, accountId, serviceId, key, values.getAt(i), commit && i == count - 1);
        // The failing entry is taken back too: a write whose commit failed keeps its value in
        // memory, and the next commit of anything would store it.
        done.push_back(std::move(undo));
        if (result != yx::kOk) {
            YxLock lock(context->getGlobalLock());
            takeBack(context, accountId, serviceId, done, profiles.get(), queuedBefore.get());
            return result;
        }
    }
    return result;
}

YxResult YxSettingsSetPushProperties(YxClientContext* context, unsigned char accountId, const YxIntArrayMap& properties)
{
    if (properties.isNull() || properties.getCount() == 0)
        return yx::kOk;
    YxClientAccountImpl* account = accountId != 0 ? accountOf(context, accountId) : nullptr;
    if (accountId != 0 && !account)
        return yx::kNotFound;
    for (int32_t i = 0; i < properties.getCount(); ++i) {
        const auto key = static_cast<uint32_t>(properties.getKeyAt(i));
        if ((key == kNoRoamingPushKey || isPushTime(key)) && yx::failed(checkPushProperty(key, properties.getAt(i))))
            return yx::kInvalidParameter;
    }
    PushProfiles profiles = loadProfiles(context, account);
    for (int32_t i = 0; i < properties.getCount(); ++i) {
        const auto key = static_cast<uint32_t>(properties.getKeyAt(i));
        if (isPushTime(key))
            applyPushTime(profiles, key, properties.getAt(i));
    }
    YxResult result = yx::kOk;
    const YxObject noPush = properties.get(static_cast<int32_t>(kNoRoamingPushKey));
    if (!noPush.isNull()) {
        applyNoRoamingPush(context, account, profiles, YxBoolean(noPush).getValue(), true);
        result = storeAccountRoamings(profiles, false);
    }
    // Every profile is stored even after one failed; the first failure is the answer.
    if (account) {
        result = firstFailure(result, YxAccountSetConnectionProfile(account, Yx_CFG_ACCOUNT_CONN_PROF_ROAMING,
                                                                    profiles.roaming, true, false));
        return firstFailure(
            result, YxAccountSetConnectionProfile(account, Yx_CFG_ACCOUNT_CONN_PROF, profiles.home, true, true));
    }
    result = firstFailure(result, YxAccountSetGlobalConnectionProfile(context, profiles.home, false, true, false));
    return firstFailure(result, YxAccountSetGlobalConnectionProfile(context, profiles.roaming, true, true, true));
}
