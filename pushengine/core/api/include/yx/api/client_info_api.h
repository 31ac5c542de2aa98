// The device API's client information (settings of the client, an account or a service), the
// device profile, the requests to the relay, upgrades, the client's status and the services
// the engine asks of the phone.
#pragma once

#include "yx/base/maps.h"
#include "yx/base/string.h"
#include "yx/core/client_context.h"
#include "yx/transport/transport_profile.h"

// A key is a YxInteger (the setting) or a YxLong (the service in the high half, the setting in
// the low one). The getters never fail: what is missing reads as a null object.
YxObject YxSettingsGetClientInfo(YxClientContext* context, const YxObject& key);
YxObject YxSettingsGetClientInfo(YxClientContext* context, unsigned char accountId, const YxObject& key);
YxObject YxSettingsGetClientInfo(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                                 const YxObject& key);
// "Failed" without a settings store; "Not found" (nothing written) for an account or service
// the configuration does not hold.
YxResult YxSettingsSetClientInfo(YxClientContext* context, const YxObject& key, const YxObject& value, bool commit);
YxResult YxSettingsSetClientInfo(YxClientContext* context, unsigned char accountId, const YxObject& key,
                                 const YxObject& value, bool commit);
YxResult YxSettingsSetClientInfo(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                                 const YxObject& key, const YxObject& value, bool commit);
YxResult YxSettingsCommitClientInfo(YxClientContext* context);

// Stored as configuration value 0 and marked to be sent; the commit's result.
YxResult YxSetDeviceProfileInfo(YxClientContext* context, const YxTransportProfile& profile);
YxTransportProfile YxGetDeviceProfileInfo(YxClientContext* context);
// The id of the engine's own profile update task.
uint32_t YxSendPendingDeviceProfileInfoUpdates(YxClientContext* context);
uint32_t YxAddIspServer(YxClientContext* context, const YxIntArrayMap& server);
uint32_t YxSendMarketingMail(YxClientContext* context, const YxString& address);
// Each queues the context's task and answers its id.
uint32_t YxGlobalServiceDirectoryLookup(YxClientContext* context);
uint32_t YxLookupIspConfiguration(YxClientContext* context, const YxString& email, const YxString& userName,
                                  const YxString& password);

// A pending check's id or a new one's.
uint32_t YxCheckForUpgrades(YxClientContext* context, bool force);
// Takes no lock; saturates rather than wrapping past 32 bits of milliseconds.
void YxSetUpgradeCheckInterval(YxClientContext* context, unsigned long minutes);
// Asks for a phone-number validation now.
void YxSendMSISDNValidation(YxClientContext* context);
// No validation is needed: connectors are allowed.
void YxNotifyMSISDNValidationNotNeeded(YxClientContext* context);
YxResult YxDownloadUpgrade(YxClientContext* context);
YxResult YxCancelDownloadUpgrade(YxClientContext* context);
uint32_t YxInstallDownloadedUpgrade(YxClientContext* context);
uint32_t YxPingRelay(YxClientContext* context, bool flag);

int32_t YxGetClientAppStatus(YxClientContext* context);
YxString YxGetClientAppStatusString(YxClientContext* context);
bool YxIsClientPaused(YxClientContext* context);
bool YxIsClientPermanentlyPaused(YxClientContext* context);
YxPauseReason YxGetClientPauseReason(YxClientContext* context);
void YxClientSetSupportedProperties(YxClientContext* context, bool p1, bool p2, bool p3, bool p4, bool p5, bool p6);
void YxClientSetMinimalSupportedProperties(YxClientContext* context);
// Configuration value 21; the minimal one is stored first when there is none.
YxIntArrayMap YxClientGetSupportedProperties(YxClientContext* context);

// True when the phone took the call.
bool YxInvokeSystemSrvcMakeVoiceCall(YxClientContext* context, const wchar_t* number);
bool YxInvokeSystemSrvcSendSMS(YxClientContext* context, const wchar_t* number);
bool YxInvokeSystemSrvcOpenFileInViewer(YxClientContext* context, const wchar_t* path);
bool YxInvokeSystemSrvcShowURLInBrowser(YxClientContext* context, const wchar_t* url);
YxResult YxInvokeSystemSrvcSetFastDormancyEnabled(YxClientContext* context, bool enabled);
YxIntArrayMap YxGetTimeZoneMap(YxClientContext* context);
bool YxHaveTimeZone(YxClientContext* context);

namespace yx::api {
// The settings store's key for a client-information key; null for any other type.
YxLong settingsKeyOf(const YxObject& key);
}  // namespace yx::api
