// The engine-wide settings with their policy flags, the supported-properties record, the
// profile-update flags and the status code the applications show.
#include <type_traits>

#include "yx/accounts/client_settings.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_services.h"

namespace {

constexpr uint8_t kGlobalLevel = 0;
constexpr uint8_t kAccountStatusAttention = 6;
constexpr uint32_t kNoUpdatePending = 3;
constexpr int32_t kLastClearedSetting = 30;

YxLogger* settingsLog() { return YxLogger::getLogger("sdapi"); }

// Applications see every account but the internal ones.
bool isVisible(const YxClientAccount* account)
{
    return account->getAccountId() != YxClientConfig::kLocalAccount &&
           account->getAccountId() != YxClientConfig::kSystemAccount;
}

YxLong settingKey(int32_t key, uint16_t service) { return YxLong(service, static_cast<uint32_t>(key)); }

uint16_t flagsOf(bool forced, bool isDefault)
{
    return static_cast<uint16_t>((forced ? YxClientContext::kSettingForced : 0) |
                                 (isDefault ? YxClientContext::kSettingDefault : 0));
}

}  // namespace

YxObject YxClientContext::getGlobalSettingValue(int32_t key, uint16_t service, bool* forced, bool* isDefault)
{
    uint16_t flags = 0;
    const YxObject value =
        settings_ ? settings_->getInfo(kGlobalLevel, settingKey(key, service), &flags, Yx_SETTINGS_NAMESPACE_EXTERNAL)
                  : YxObject();
    if (value.isNull())
        flags = 0;
    if (forced)
        *forced = (flags & kSettingForced) != 0;
    if (isDefault)
        *isDefault = (flags & kSettingDefault) != 0;
    return value;
}

YxResult YxClientContext::setGlobalSettingValue(int32_t key, uint16_t service, const YxObject& value, bool forced,
                                                bool isDefault, bool commit, uint8_t accountId)
{
    if (!settings_)
        return yx::kFailed;
    bool currentForced = false, currentDefault = false;
    const YxObject current = getGlobalSettingValue(key, service, &currentForced, &currentDefault);
    if (isDefault && !current.isNull() && !currentDefault)
        return yx::kOk;
    if (!current.isNull() && !value.isNull() && current.equals(value) && currentForced == forced) {
        if (YxLogger* log = settingsLog())
            log->debug("Not setting the key %d because it has already the same value", static_cast<int>(key));
        return yx::kOk;
    }
    if (getNumAccounts(false) > 1 && accountId != 0) {
        for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, true); ++i) {
            if (account->getAccountId() == accountId && !account->isPolicyConnector()) {
                if (YxLogger* log = settingsLog())
                    log->debug("Not setting the global value because it didn't come from EE connector.");
                return yx::kOk;
            }
        }
    }
    const YxResult stored = settings_->setInfo(kGlobalLevel, settingKey(key, service), value,
                                               flagsOf(forced, isDefault), Yx_SETTINGS_NAMESPACE_EXTERNAL, commit);
    if (yx::failed(stored))
        return stored;
    globalSettingChanged(key, service, value, forced, isDefault);
    return yx::kOk;
}

void YxClientContext::globalSettingChanged(int32_t key, uint16_t service, const YxObject& value, bool forced,
                                           bool isDefault)
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, true); ++i)
        if (isVisible(account))
            account->globalSettingChanged(key, service, value, forced, isDefault);
}

// ---- the typed policy values ----

namespace {

// The setting's value as the type asks; "Not found", outputs untouched, when absent or of
// another type.
template <typename Value>
YxResult readSetting(YxClientContext& context, int32_t key, uint16_t service, YxObjectType type, Value& value,
                     bool& forced, bool& isDefault)
{
    bool f = false, d = false;
    const YxObject stored = context.getGlobalSettingValue(key, service, &f, &d);
    if (stored.getType() != type)
        return yx::kNotFound;
    if constexpr (std::is_same_v<Value, bool>)
        value = YxBoolean(stored).getValue();
    else if constexpr (std::is_same_v<Value, int16_t>)
        value = YxShort(stored).getValue();
    else
        value = Value(stored);
    forced = f;
    isDefault = d;
    return yx::kOk;
}

YxResult readFlag(YxClientContext& context, int32_t key, bool& value, bool& forced, bool& isDefault)
{
    return readSetting(context, key, 0, YX_TYPE_BOOLEAN, value, forced, isDefault);
}

YxResult readShort(YxClientContext& context, int32_t key, int16_t& value, bool& forced, bool& isDefault)
{
    return readSetting(context, key, 0, YX_TYPE_SHORT, value, forced, isDefault);
}

}  // namespace

YxResult YxClientContext::getPasswordProtection(bool& value, bool& forced, bool& isDefault)
{
    return readFlag(*this, kSettingPasswordProtection, value, forced, isDefault);
}

YxResult YxClientContext::getAllowLogTransfer(bool& value, bool& forced, bool& isDefault)
{
    return readFlag(*this, kSettingAllowLogTransfer, value, forced, isDefault);
}

YxResult YxClientContext::getPasswordType(int16_t& value, bool& forced, bool& isDefault)
{
    return readShort(*this, kSettingPasswordType, value, forced, isDefault);
}

YxResult YxClientContext::getPasswordMinLength(int16_t& value, bool& forced, bool& isDefault)
{
    return readShort(*this, kSettingPasswordMinLength, value, forced, isDefault);
}

YxResult YxClientContext::getPasswordLockDelay(int16_t& value, bool& forced, bool& isDefault)
{
    return readShort(*this, kSettingPasswordLockDelay, value, forced, isDefault);
}

YxResult YxClientContext::getLogLevel(int16_t& level, bool& forced, bool& isDefault)
{
    return readShort(*this, kSettingLogLevel, level, forced, isDefault);
}

YxResult YxClientContext::getBarSenderList(YxObjectList& value, bool& forced, bool& isDefault)
{
    return readSetting(*this, kSettingBarSenderList, kMailService, YX_TYPE_LIST, value, forced, isDefault);
}

YxResult YxClientContext::setPasswordProtection(bool value, bool forced, bool isDefault, uint8_t accountId)
{
    return setGlobalSettingValue(kSettingPasswordProtection, 0, YxBoolean(value), forced, isDefault, true, accountId);
}

YxResult YxClientContext::setAllowLogTransfer(bool value, bool forced, bool isDefault, uint8_t accountId)
{
    return setGlobalSettingValue(kSettingAllowLogTransfer, 0, YxBoolean(value), forced, isDefault, true, accountId);
}

YxResult YxClientContext::setPasswordType(int16_t value, bool forced, bool isDefault, uint8_t accountId)
{
    return setGlobalSettingValue(kSettingPasswordType, 0, YxShort(value), forced, isDefault, true, accountId);
}

YxResult YxClientContext::setPasswordMinLength(int16_t value, bool forced, bool isDefault, uint8_t accountId)
{
    return setGlobalSettingValue(kSettingPasswordMinLength, 0, YxShort(value), forced, isDefault, true, accountId);
}

YxResult YxClientContext::setPasswordLockDelay(int16_t value, bool forced, bool isDefault, uint8_t accountId)
{
    return setGlobalSettingValue(kSettingPasswordLockDelay, 0, YxShort(value), forced, isDefault, true, accountId);
}

YxResult YxClientContext::setLogLevel(int16_t level, bool forced, bool isDefault, uint8_t accountId)
{
    const YxResult r = setGlobalSettingValue(kSettingLogLevel, 0, YxShort(level), forced, isDefault, true, accountId);
    if (yx::succeeded(r) && YxLogger::getRootLogger())
        YxLogger::getRootLogger()->setLevel(static_cast<YxLogLevel>(level));
    return r;
}

void YxClientContext::clearForceFlags()
{
    if (config_) {
        for (const YxCfgGlobalKey key : {Yx_CFG_GLB_CONN_PROF, Yx_CFG_GLB_CONN_PROF_ROAMING}) {
            const YxObject stored = config_->getValue(key);
            if (stored.getType() != YX_TYPE_INT_ARRAY_MAP)
                continue;
            YxConnectionProfile profile(stored);
            profile.clearForcedFlags();
            config_->setValue(key, profile);
        }
        config_->commit();
    }
    if (!settings_)
        return;
    for (int32_t key = 0; key <= kLastClearedSetting; ++key) {
        uint16_t flags = 0;
        const YxObject value =
            settings_->getInfo(kGlobalLevel, settingKey(key, 0), &flags, Yx_SETTINGS_NAMESPACE_EXTERNAL);
        if (!value.isNull() && (flags & kSettingForced))
            settings_->setInfo(kGlobalLevel, settingKey(key, 0), value, static_cast<uint16_t>(flags & kSettingDefault),
                               Yx_SETTINGS_NAMESPACE_EXTERNAL, true);
    }
}

YxResult YxClientContext::setBarSenderList(const YxObjectList& list, bool forced, bool isDefault)
{
    return setGlobalSettingValue(kSettingBarSenderList, kMailService, list, forced, isDefault, true, 0);
}

// ---- supported properties and profile updates ----

void YxClientContext::setSupportedProperties(bool p8, bool p9, bool p10, bool p11, bool p13, bool p14)
{
    if (!config_)
        return;
    const bool given[] = {p8, p9, p10, p11};
    YxIntArrayMap record(15);
    for (int32_t key = 0; key <= 7; ++key)
        record.putBoolean(key, true);
    for (int32_t i = 0; i < 4; ++i)
        record.putBoolean(8 + i, given[i]);
    record.putBoolean(12, true);
    record.putBoolean(13, p13);
    record.putBoolean(14, p14);
    const YxObject before = config_->getValue(Yx_CFG_SUPPORTED_PROPERTIES);
    config_->setValue(Yx_CFG_SUPPORTED_PROPERTIES, record);
    config_->commit();
    if (!before.isNull() && before.equals(record))
        return;
    if (YxLogger* log = settingsLog())
        log->debug("YxClientContext::setSupportedProperties: Setting new supported properties");
    globalSettingChanged(12, 0, record, false, false);
}

YxResult YxClientContext::setProfileUpdatePending(bool pending, uint8_t accountId)
{
    if (!config_)
        return yx::kUtilityError;
    if (accountId != 0) {
        if (!config_->hasAccount(accountId))
            return yx::kUtilityError;
        config_->setValue(accountId, Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING, YxBoolean(pending));
        return config_->commit();
    }
    config_->setValue(Yx_CFG_GLB_PROF_PEND, YxBoolean(pending));
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, true); ++i)
        if (isVisible(account) && config_->hasAccount(account->getAccountId()))
            config_->setValue(account->getAccountId(), Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING, YxBoolean(pending));
    return config_->commit();
}

uint32_t YxClientContext::sendPendingGlobalProfileUpdates()
{
    const YxObject pending = config_ ? config_->getValue(Yx_CFG_GLB_PROF_PEND) : YxObject();
    if (pending.getType() == YX_TYPE_BOOLEAN && !YxBoolean(pending).getValue())
        return kNoUpdatePending;
    return addLocalAsyncTask(Yx_TASK_SEND_PROFILE_UPDATE, YxObject(), 0, false);
}

// ---- the status the applications show ----

int32_t YxClientContext::getClientAppStatus()
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, false); ++i)
        if (isVisible(account) && account->getAccountStatus() == kAccountStatusAttention)
            return 1;
    if (isPaused()) {
        switch (getPauseReason()) {
            case Yx_PAUSE_REASON_REGISTRATION_REFUSED: return 1;
            case Yx_PAUSE_REASON_REGISTRATION_FAILED: return 2;
            case Yx_PAUSE_REASON_STORAGE_FULL: return 15;
            default: return 3;
        }
    }
    if (YxClientUpgradeHandler* upgrades = transportManager_ ? transportManager_->getUpgradeHandler() : nullptr) {
        if (upgrades->isDownloadingUpgrade())
            return 4;
        if (upgrades->isUpgradeDownloaded())
            return 5;
        if (upgrades->isForcedUpgradeAvailable())
            return 6;
        if (upgrades->isUpgradeAvailable())
            return 7;
    }
    static constexpr int32_t kByConnectionState[] = {0, 10, 11, 12, 13, 14, 9};
    const int32_t state = getConnectionState();
    return state >= 0 && state <= 6 ? kByConnectionState[state] : 0;
}

// ---- requests to the relay ----

uint32_t YxClientContext::getAvailableConnectors(bool flag, const YxObjectList& connectors)
{
    YxIntArrayMap request(2);
    request.putBoolean(kConnectorsFlagKey, flag);
    request.put(kConnectorsListKey, connectors);
    return addLocalAsyncTask(Yx_TASK_GET_CONNECTORS, request, 0, true);
}

uint32_t YxClientContext::lookupConnector(int16_t service, const YxString& name)
{
    YxIntArrayMap request(2);
    request.putShort(kAccountScopeKey, service);
    request.put(kAccountNameKey, name);
    return addLocalAsyncTask(Yx_TASK_LOOKUP_CONNECTOR, request, 0, true);
}

uint32_t YxClientContext::validateURL(int16_t scope, const YxString& url)
{
    YxIntArrayMap request(2);
    request.putShort(kAccountScopeKey, scope < 0 ? kDefaultUrlScope : scope);
    request.put(kAccountOwaUrlKey, url);
    return addLocalAsyncTask(Yx_TASK_VALIDATE_URL, request, 0, true);
}

uint32_t YxClientContext::sendNewIspServer(const YxIntArrayMap& server)
{
    return addLocalAsyncTask(Yx_TASK_SEND_NEW_ISP_SERVER, server, 0, true);
}

uint32_t YxClientContext::sendMarketingMail(const YxString& text)
{
    return addLocalAsyncTask(Yx_TASK_SEND_MARKETING_MAIL, text, 0, true);
}

uint32_t YxClientContext::pingRelay(bool reconnectOnFailure)
{
    return addLocalAsyncTask(Yx_TASK_PING_RELAY, YxBoolean(reconnectOnFailure), 0, true);
}
