// What the account does when a setting changes (the server's or the user's): its exclusive
// flag, its connection profiles from the push settings, the context's policies and log
// settings, and the notifications the applications follow.
#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"

namespace {

YxLogger* observerLog() { return YxLogger::getLogger("sdapi"); }

enum ClientSetting : uint32_t {
    kExclusiveAccount = 0,
    kPushHomeNetwork = 1,
    kPushRoaming = 2,
    kWeekdaysStart = 3,
    kWeekdaysStop = 4,
    kWeekendsStart = 5,
    kWeekendsStop = 6,
    kWorkingDays = 7,
    kAllowLogTransfer = 8,
    kEmailEncryption = 9,
    kPasswordType = 10,
    kEncryptionLockDelay = 11,
    kPasswordMinLength = 13,
    kLogLevel = 14,
    kPushWeekends = 23,
    kPushNights = 24,
};
constexpr uint16_t kMailSettingsService = 0x100;
constexpr uint16_t kDeviceManagementService = 0x11D;
constexpr uint32_t kMailSignature = 6, kMailBlockSenders = 12, kMailSpecialFolders = 13, kMailExtraFeatures = 16;
constexpr int32_t kHomeProfile = 16, kRoamingProfile = 17;
constexpr uint16_t kScopeWithPushSettings = 1;

bool isPushSetting(uint32_t id)
{
    return (id >= kPushHomeNetwork && id <= kWeekendsStop) || id == kPushWeekends || id == kPushNights;
}

YxConnectionMode modeOf(const YxObject& value)
{
    return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue() ? Yx_CONNECTION_MODE_ALWAYS_ON
                                                                             : Yx_CONNECTION_MODE_ON_DEMAND;
}

bool booleanOf(const YxObject& value) { return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue(); }

int16_t shortOf(const YxObject& value)
{
    if (value.getType() == YX_TYPE_SHORT)
        return YxShort(value).getValue();
    return value.getType() == YX_TYPE_INTEGER ? static_cast<int16_t>(YxInteger(value).getValue()) : 0;
}

}  // namespace

// ---- reading the push settings ----

YxConnectionProfile YxClientAccountImpl::createConnectionProfileFromSettings(int32_t key)
{
    YxConnectionProfile profile = getConnectionProfile(key);
    auto* global = settingsMediator_ ? settingsMediator_->getGlobalSettingsMediator() : nullptr;
    if (!global || profile.isNull())
        return profile;
    const auto read = [&](uint32_t id, bool* isDefault) {
        bool flag = false;
        const YxObject value = global->getLocalValue(0, id, &flag);
        *isDefault = flag;
        return value;
    };
    bool pushDefault = false;
    const YxObject push = read(key == kHomeProfile ? kPushHomeNetwork : kPushRoaming, &pushDefault);
    if (!push.isNull()) {
        bool nightsDefault = false, weekendsDefault = false;
        const YxObject nights = read(kPushNights, &nightsDefault);
        const YxObject weekends = read(kPushWeekends, &weekendsDefault);
        profile.setMode(true, false, modeOf(push), pushDefault);
        if (key == kHomeProfile) {
            profile.setMode(true, true, modeOf(nights), nightsDefault);
            profile.setMode(
                false, true,
                booleanOf(nights) && booleanOf(weekends) ? Yx_CONNECTION_MODE_ALWAYS_ON : Yx_CONNECTION_MODE_ON_DEMAND,
                false);
            profile.setMode(false, false, modeOf(weekends), weekendsDefault);
        } else {
            profile.setMode(true, true, Yx_CONNECTION_MODE_ON_DEMAND, false);
            profile.setMode(false, true, Yx_CONNECTION_MODE_ON_DEMAND, false);
            profile.setMode(false, false, modeOf(push), pushDefault);
        }
    }
    const struct {
        uint32_t id;
        bool weekday, start;
    } times[] = {{kWeekdaysStart, true, true},
                 {kWeekdaysStop, true, false},
                 {kWeekendsStart, false, true},
                 {kWeekendsStop, false, false}};
    for (const auto& time : times) {
        bool isDefault = false;
        const YxObject value = read(time.id, &isDefault);
        if (value.getType() != YX_TYPE_DATETIME)
            continue;
        if (time.start)
            profile.setDayStartTime(time.weekday, YxDateTime(value), isDefault);
        else
            profile.setDayStopTime(time.weekday, YxDateTime(value), isDefault);
    }
    return profile;
}

// The account's own entries (the whole profile: the global one is not subtracted), then,
// when asked, the changed push settings to the server.
YxResult YxClientAccountImpl::setConnectionProfile(int32_t key, const YxConnectionProfile& profile, bool sendToServer)
{
    YxClientConfig* config = context_->getConfig();
    if (!config || profile.isNull())
        return yx::kInvalidParameter;
    const YxObject stored = config->getValue(getAccountId(), static_cast<YxCfgAccountKey>(key));
    const YxConnectionProfile previous(stored.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(stored).clone()
                                                                                 : YxObject());
    YxConnectionProfile own(YxIntArrayMap(profile).clone());
    own.clearForcedFlags();
    config->setValue(getAccountId(), static_cast<YxCfgAccountKey>(key), own);
    const YxResult committed = config->commit();
    if (yx::failed(committed))
        return committed;
    auto* global = settingsMediator_ ? settingsMediator_->getGlobalSettingsMediator() : nullptr;
    if (!sendToServer || !global || record_.getScope() != kScopeWithPushSettings)
        return yx::kOk;
    const bool isDefault = own.isDefaultValue();
    const bool everything = previous.isNull();
    const auto send = [&](uint32_t id, const YxObject& now, const YxObject& before) {
        if (everything || !now.equals(before))
            global->setValue(0, id, now, false, isDefault, false);
    };
    const auto push = [](const YxConnectionProfile& p, bool weekday, bool night) {
        return p.isNull() ? YxObject()
                          : YxObject(YxBoolean(p.getMode(weekday, night, nullptr) == Yx_CONNECTION_MODE_ALWAYS_ON));
    };
    const auto time = [](const YxConnectionProfile& p, bool weekday, bool start) {
        return p.isNull() ? YxObject()
                          : YxObject(start ? p.getDayStartTime(weekday, nullptr) : p.getDayStopTime(weekday, nullptr));
    };
    if (key == kHomeProfile) {
        send(kPushHomeNetwork, push(own, true, false), push(previous, true, false));
        send(kWeekdaysStart, time(own, true, true), time(previous, true, true));
        send(kWeekdaysStop, time(own, true, false), time(previous, true, false));
        send(kWeekendsStart, time(own, false, true), time(previous, false, true));
        send(kWeekendsStop, time(own, false, false), time(previous, false, false));
        send(kPushNights, push(own, true, true), push(previous, true, true));
        send(kPushWeekends, push(own, false, false), push(previous, false, false));
    } else {
        send(kPushRoaming, push(own, true, false), push(previous, true, false));
    }
    const YxResult sent = global->commit();
    if (yx::failed(sent) && sent != yx::kNothingToDo)
        if (YxLogger* log = observerLog())
            log->error("Failed to commit the push settings for %s profile. Error %s",
                       key == kHomeProfile ? "home" : "roaming", getYxErrorString(sent).c_str());
    return yx::kOk;
}

// ---- the observer ----

void YxClientAccountImpl::settingsChanged(unsigned char accountId, const YxObject& key, const YxObject& value)
{
    if (key.getType() != YX_TYPE_LONG)
        return;
    const uint64_t setting = static_cast<uint64_t>(YxLong(key).getValue());
    const uint16_t service = static_cast<uint16_t>(setting >> 32);
    const uint32_t id = static_cast<uint32_t>(setting);
    if (service == 0)
        clientSettingChanged(accountId, id, value);
    else if (service == kMailSettingsService)
        mailSettingChanged(id, value);
    else if (service == kDeviceManagementService) {
        if (id >= 17 && id <= 22)
            notify(37, YxObject());
        else if (id == 25 || id == 26)
            notify(38, YxObject());
        else if (id == 27)
            notify(40, YxObject());
        else if (id == 28 || id == 29)
            notify(39, YxObject());
    }
}

void YxClientAccountImpl::clientSettingChanged(uint8_t accountId, uint32_t id, const YxObject& value)
{
    YxLogger* log = observerLog();
    bool flag = false;
    const auto fromMediator = [&] {
        return settingsMediator_ ? settingsMediator_->getGlobalSettingsMediator()->getLocalValue(0, id, &flag) : value;
    };
    if (id == kExclusiveAccount) {
        const bool exclusive = booleanOf(value);
        if (exclusive == record_.isExclusive())
            return;
        if (log)
            log->info("Account %d has changed its exclusivity setting to %s", int{getAccountId()},
                      exclusive ? "exclusive" : "non-exclusive");
        record_.setAccountIsExclusive(exclusive);
        YxIntArrayMap event;
        event.putInt(0, getAccountId());
        event.putBoolean(1, exclusive);
        notify(15, event);
    } else if (isPushSetting(id)) {
        if (record_.getScope() != kScopeWithPushSettings)
            return;
        if (log)
            log->info(
                "Setting property %d changed: re-create connection profiles and schedule the next connection "
                "transition.",
                static_cast<int>(id));
        for (const int32_t kind : {kHomeProfile, kRoamingProfile}) {
            const YxConnectionProfile profile = createConnectionProfileFromSettings(kind);
            if (log)
                log->info(kind == kHomeProfile ? "homeProfile: %ws" : "roamingProfile: %ws",
                          profile.isNull() ? u"null" : YxIntArrayMap(profile).toString().c_str());
            if (profile.isNull())
                continue;
            // The transition is planned once, below.
            YxAccountSetGlobalConnectionProfile(context_, profile, kind == kRoamingProfile, true, false);
            setConnectionProfile(kind, profile, false);
        }
        if (YxClientConnectionManager* manager = connection())
            manager->scheduleNextConnectionTransition();
    } else if (id == kWorkingDays) {
        if (YxClientConfig* config = context_->getConfig())
            config->setWeekDays(shortOf(fromMediator()), false);
        if (YxClientConnectionManager* manager = connection())
            manager->scheduleNextConnectionTransition();
    } else if (id == kAllowLogTransfer) {
        const YxObject current = fromMediator();
        context_->setAllowLogTransfer(booleanOf(current), flag, false, accountId);
        notify(27, current);
    } else if (id == kEmailEncryption || id == kPasswordType || id == kEncryptionLockDelay ||
               id == kPasswordMinLength) {
        const YxObject current = fromMediator();
        if (id == kEmailEncryption)
            context_->setPasswordProtection(booleanOf(current), flag, false, accountId);
        else if (id == kPasswordType)
            context_->setPasswordType(shortOf(current), flag, false, accountId);
        else if (id == kEncryptionLockDelay)
            context_->setPasswordLockDelay(shortOf(current), flag, false, accountId);
        else
            context_->setPasswordMinLength(shortOf(current), flag, false, accountId);
        YxIntArrayMap event;
        event.putInt(0, static_cast<int32_t>(id));
        event.put(1, current);
        event.putShort(2, accountId);
        notify(20, event);
    } else if (id == kLogLevel) {
        const YxObject current = fromMediator();
        context_->setLogLevel(shortOf(current), flag, false, accountId);
        notify(23, current);
    }
}

void YxClientAccountImpl::mailSettingChanged(uint32_t id, const YxObject& value)
{
    YxIntArrayMap event;
    event.putInt(0, getAccountId());
    if (id == kMailSignature) {
        notify(16, event);
    } else if (id == kMailSpecialFolders) {
        const YxObjectList list(value.getType() == YX_TYPE_LIST ? value : YxObject());
        if (list.isNull() || list.getSize() == 0) {
            if (YxLogger* log = observerLog())
                log->info(
                    "Setting: Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_SPECIAL_FOLDER_IDS changed for account %d, but there "
                    "was no content",
                    int{getAccountId()});
            return;
        }
        notify(26, YxInteger(getAccountId()));
    } else if (id == kMailExtraFeatures && !value.isNull()) {
        notify(31, YxInteger(getAccountId()));
    } else if (id == kMailBlockSenders && value.getType() == YX_TYPE_LIST) {
        context_->setBarSenderList(YxObjectList(value), false, false);
    }
}

void YxClientAccountImpl::globalSettingChanged(int32_t key, uint16_t service, const YxObject& value, bool flag,
                                               bool isDefault)
{
    if (!settingsMediator_)
        return;
    auto* mediator = settingsMediator_->getSettingsMediator(service);
    bool reported = false;
    const YxObject latest = mediator->getLatestValue(service, static_cast<uint32_t>(key), nullptr, &reported);
    if (!latest.isNull() && !value.isNull() && latest.equals(value) && reported == flag)
        return;
    mediator->setValue(0, static_cast<uint32_t>(key), value, flag, isDefault, false);
    const YxResult committed = mediator->commit();
    if (yx::failed(committed))
        if (YxLogger* log = observerLog())
            log->error("Failed to commit the setting %d for account %d. Error %s", static_cast<int>(key),
                       int{getAccountId()}, getYxErrorString(committed).c_str());
}

bool YxClientAccountImpl::isServiceInPossibleEnabledState(uint16_t serviceId)
{
    if (!settingsMediator_)
        return false;
    const YxServiceStateType state = settingsMediator_->getLatestServiceState(serviceId);
    return state == 1 || state == 2;
}

void YxClientAccountImpl::consumeFullDataRecoveryProcessingData() { fullDataRecoveryData_.reset(); }
