#include "yx/api/client_info_api.h"

#include "api_access.h"
#include "yx/api/device_api.h"
#include "yx/api/wide_text.h"
#include "yx/base/scalars.h"

using yx::api::deviceOf;
using yx::api::settingsKeyOf;

namespace {

constexpr YxSettingsNameSpace kClientNameSpace = static_cast<YxSettingsNameSpace>(0);

bool holdsAccount(YxClientContext* context, uint8_t accountId)
{
    YxClientConfig* config = context->getConfig();
    return config && config->hasAccount(accountId);
}

bool holdsService(YxClientContext* context, uint8_t accountId, uint16_t serviceId)
{
    YxClientConfig* config = context->getConfig();
    return config && config->hasService(accountId, serviceId);
}

}  // namespace

namespace yx::api {

YxLong settingsKeyOf(const YxObject& key)
{
    switch (key.getType()) {
        case YX_TYPE_INTEGER: return YxLong(static_cast<int64_t>(static_cast<uint32_t>(YxInteger(key).getValue())));
        case YX_TYPE_LONG: return YxLong(key);
        default: return YxLong(YxObject());
    }
}

}  // namespace yx::api

// ---- client information ----

namespace {

// A write to the settings store once its holder (the client, an account, a service) is
// known: "Not found" without the holder, "Failed" without a store.
template <typename Write>
YxResult writeInfo(YxClientContext* context, bool holderFound, const YxObject& key, Write write)
{
    if (!holderFound)
        return yx::kNotFound;
    YxClientSettings* settings = context->getSettings();
    if (!settings)
        return yx::kFailed;
    const YxLong storeKey = settingsKeyOf(key);
    return storeKey.isNull() ? yx::kInvalidParameter : write(*settings, storeKey);
}

// A read: a null object whenever something is missing.
template <typename Read>
YxObject readInfo(YxClientContext* context, bool holderFound, const YxObject& key, Read read)
{
    YxClientSettings* settings = context->getSettings();
    const YxLong storeKey = settingsKeyOf(key);
    return holderFound && settings && !storeKey.isNull() ? read(*settings, storeKey) : YxObject();
}

}  // namespace

YxObject YxSettingsGetClientInfo(YxClientContext* context, const YxObject& key)
{
    YxLock lock(context->getGlobalLock());
    return readInfo(context, true, key, [&](YxClientSettings& settings, const YxLong& storeKey) {
        return settings.getInfo(0, storeKey, nullptr, kClientNameSpace);
    });
}

YxObject YxSettingsGetClientInfo(YxClientContext* context, unsigned char accountId, const YxObject& key)
{
    YxLock lock(context->getGlobalLock());
    return readInfo(context, holdsAccount(context, accountId), key,
                    [&](YxClientSettings& settings, const YxLong& storeKey) {
                        return settings.getInfo(accountId, storeKey, nullptr, kClientNameSpace);
                    });
}

YxObject YxSettingsGetClientInfo(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                                 const YxObject& key)
{
    YxLock lock(context->getGlobalLock());
    return readInfo(context, holdsService(context, accountId, serviceId), key,
                    [&](YxClientSettings& settings, const YxLong& storeKey) {
                        return settings.getServiceInfo(accountId, serviceId, storeKey, nullptr, kClientNameSpace);
                    });
}

YxResult YxSettingsSetClientInfo(YxClientContext* context, const YxObject& key, const YxObject& value, bool commit)
{
    YxLock lock(context->getGlobalLock());
    return writeInfo(context, true, key, [&](YxClientSettings& settings, const YxLong& storeKey) {
        return settings.setInfo(0, storeKey, value, 0, kClientNameSpace, commit);
    });
}

YxResult YxSettingsSetClientInfo(YxClientContext* context, unsigned char accountId, const YxObject& key,
                                 const YxObject& value, bool commit)
{
    YxLock lock(context->getGlobalLock());
    return writeInfo(context, holdsAccount(context, accountId), key,
                     [&](YxClientSettings& settings, const YxLong& storeKey) {
                         return settings.setInfo(accountId, storeKey, value, 0, kClientNameSpace, commit);
                     });
}

YxResult YxSettingsSetClientInfo(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                                 const YxObject& key, const YxObject& value, bool commit)
{
    YxLock lock(context->getGlobalLock());
    return writeInfo(context, holdsService(context, accountId, serviceId), key,
                     [&](YxClientSettings& settings, const YxLong& storeKey) {
                         return settings.setServiceInfo(accountId, serviceId, storeKey, value, 0, kClientNameSpace,
                                                        commit);
                     });
}

YxResult YxSettingsCommitClientInfo(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxClientSettings* settings = context->getSettings();
    return settings ? settings->commit() : yx::kFailed;
}

// ---- the device profile and requests ----

YxResult YxSetDeviceProfileInfo(YxClientContext* context, const YxTransportProfile& profile)
{
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    if (!config)
        return yx::kFailed;
    config->setValue(Yx_CFG_DEV_PROF, profile);
    context->setProfileUpdatePending(true, 0);
    return config->commit();
}

YxTransportProfile YxGetDeviceProfileInfo(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    const YxObject stored = config ? config->getValue(Yx_CFG_DEV_PROF) : YxObject();
    return YxTransportProfile(stored.getType() == YX_TYPE_INT_ARRAY_MAP ? stored : YxObject());
}

uint32_t YxSendPendingDeviceProfileInfoUpdates(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return context->sendPendingProfileUpdates();
}

uint32_t YxAddIspServer(YxClientContext* context, const YxIntArrayMap& server)
{
    YxLock lock(context->getGlobalLock());
    return context->sendNewIspServer(server);
}

uint32_t YxSendMarketingMail(YxClientContext* context, const YxString& address)
{
    YxLock lock(context->getGlobalLock());
    return context->sendMarketingMail(address);
}

uint32_t YxGlobalServiceDirectoryLookup(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return context->doGlobalServiceDirectoryLookup();
}

uint32_t YxLookupIspConfiguration(YxClientContext* context, const YxString& email, const YxString& userName,
                                  const YxString& password)
{
    YxLock lock(context->getGlobalLock());
    return context->lookupIspConfiguration(email, userName, password);
}

// ---- upgrades and pings ----

uint32_t YxCheckForUpgrades(YxClientContext* context, bool force)
{
    YxLock lock(context->getGlobalLock());
    return context->checkForUpgrades(force);
}

void YxSetUpgradeCheckInterval(YxClientContext* context, unsigned long minutes)
{
    context->setUpgradeCheckInterval(minutes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(minutes));
}

void YxSendMSISDNValidation(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    context->sendMSISDNValidation(0);
}

void YxNotifyMSISDNValidationNotNeeded(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    context->notifyMSISDNValidationNotNeeded();
}

YxResult YxDownloadUpgrade(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return yx::api::simplified(context->downloadUpgrade());
}

YxResult YxCancelDownloadUpgrade(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return yx::api::simplified(context->cancelDownloadUpgrade());
}

uint32_t YxInstallDownloadedUpgrade(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return context->installDownloadedUpgrade();
}

uint32_t YxPingRelay(YxClientContext* context, bool flag)
{
    YxLock lock(context->getGlobalLock());
    return context->pingRelay(flag);
}

// ---- status ----

int32_t YxGetClientAppStatus(YxClientContext* context)
{
    return yx::api::lockedCall(context, &YxClientContext::getClientAppStatus);
}

YxString YxGetClientAppStatusString(YxClientContext* context)
{
    return yx::api::lockedCall(context, &YxClientContext::getClientAppStatusString);
}

bool YxIsClientPaused(YxClientContext* context) { return yx::api::lockedCall(context, &YxClientContext::isPaused); }

bool YxIsClientPermanentlyPaused(YxClientContext* context)
{
    return yx::api::lockedCall(context, &YxClientContext::isPermanentlyPaused);
}

YxPauseReason YxGetClientPauseReason(YxClientContext* context)
{
    return yx::api::lockedCall(context, &YxClientContext::getPauseReason);
}

void YxClientSetSupportedProperties(YxClientContext* context, bool p1, bool p2, bool p3, bool p4, bool p5, bool p6)
{
    YxLock lock(context->getGlobalLock());
    context->setSupportedProperties(p1, p2, p3, p4, p5, p6);
}

void YxClientSetMinimalSupportedProperties(YxClientContext* context)
{
    YxClientSetSupportedProperties(context, false, false, false, false, false, false);
}

YxIntArrayMap YxClientGetSupportedProperties(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    if (!config)
        return YxIntArrayMap(YxObject());
    if (config->getValue(Yx_CFG_SUPPORTED_PROPERTIES).isNull())
        YxClientSetMinimalSupportedProperties(context);
    const YxObject stored = config->getValue(Yx_CFG_SUPPORTED_PROPERTIES);
    return YxIntArrayMap(stored.getType() == YX_TYPE_INT_ARRAY_MAP ? stored : YxObject());
}

// ---- the phone's services ----

namespace {

template <typename Call>
YxResult onDevice(YxClientContext* context, Call call)
{
    YxLock lock(context->getGlobalLock());
    YxDeviceInformation* device = deviceOf(context);
    return device ? call(device) : yx::kUnsupported;
}

}  // namespace

bool YxInvokeSystemSrvcMakeVoiceCall(YxClientContext* context, const wchar_t* number)
{
    const YxString text = yx::api::fromWide(number);
    return onDevice(context, [&](YxDeviceInformation* d) { return d->makeVoiceCall(text.c_str()); }) == yx::kOk;
}

bool YxInvokeSystemSrvcSendSMS(YxClientContext* context, const wchar_t* number)
{
    const YxString text = yx::api::fromWide(number);
    onDevice(context, [&](YxDeviceInformation* d) { return d->sendSMS(text.c_str()); });
    return true;
}

bool YxInvokeSystemSrvcOpenFileInViewer(YxClientContext* context, const wchar_t* path)
{
    const YxString text = yx::api::fromWide(path);
    onDevice(context, [&](YxDeviceInformation* d) { return d->openFileInViewer(text.c_str()); });
    return true;
}

bool YxInvokeSystemSrvcShowURLInBrowser(YxClientContext* context, const wchar_t* url)
{
    const YxString text = yx::api::fromWide(url);
    onDevice(context, [&](YxDeviceInformation* d) { return d->showInBrowser(text.c_str()); });
    return true;
}

YxResult YxInvokeSystemSrvcSetFastDormancyEnabled(YxClientContext* context, bool enabled)
{
    return onDevice(context, [&](YxDeviceInformation* d) { return d->setFastDormancyEnabled(enabled); });
}

YxIntArrayMap YxGetTimeZoneMap(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    YxDeviceInformation* device = deviceOf(context);
    return device ? device->getTimeZoneMap() : YxIntArrayMap(YxObject());
}

bool YxHaveTimeZone(YxClientContext* context)
{
    bool have = false;
    onDevice(context, [&](YxDeviceInformation* d) { return d->haveTimeZone(have); });
    return have;
}
