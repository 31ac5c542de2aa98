// The Application adapter's table, dispatch and commands, and the walk that reloads or updates
// every synchronised service of one account or of all under a single request.
#include "yx/ipc/application_adapter.h"

#include <memory>

#include "mail_adapter_access.h"
#include "provision_adapter_access.h"
#include "yx/accounts/client_task.h"
#include "yx/api/account_api.h"
#include "yx/api/calendar_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "yx/api/contacts_api.h"
#include "yx/api/im_api.h"
#include "yx/api/mail_api.h"
#include "yx/api/settings_api.h"
#include "yx/api/voicemail_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/core/client_context.h"
#include "yx/core/device_information.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/provision_adapter.h"
#include "yx/transport/transport_profile.h"
#include "yx/transport/upgrade_content_handler.h"
#include "yx/transport/upgrade_records.h"

using namespace yx::ipc::slots;
using yx::ipc::describe;

namespace yx::ipc::application {

using mail::Held;
using mail::isTrue;
using mail::kInbox;
using provision::kAccountBeingRemoved;
using provision::kCodeNoAccount;
using provision::kPingAccount;
using yx::ipc::lowByte;
using yx::ipc::plain;

YxLogger* applicationLog() { return YxLogger::getLogger("IPC.Application"); }

// Content ids.
constexpr uint16_t kMail = 256, kCalendar = 257, kContacts = 258, kContactSearch = 261, kVoicemail = 281,
                   kInstantMessaging = 283;
constexpr uint32_t kContactsBlockingTaskType = 504;

// Device-profile keys.
constexpr int32_t kProfileProvisioningId = 5, kProfileMSISDN = 105, kProfileIMSI = 112;
constexpr int32_t kProfileHiddenKeys[] = {200, 201, 202};
constexpr int32_t kProfileGroup = 0x420;

// Global settings SetRelayInfo writes.
constexpr uint32_t kSettingRelayFlag = 25, kSettingRelayText = 26;

// Summary keys.
namespace app {
constexpr int32_t kStatus = 0x102832, kStatusString = 0x102833, kPauseReason = 0x102C06, kInPushWindow = 0x102834,
                  kLowBatteryDisconnect = 0x102835, kRoamDisconnect = 0x102836, kIdleDisconnect = 0x102837;
}
namespace account {
constexpr int32_t kName = 0x10280C, kLoginUsername = 0x102801, kId = 0x10281B, kLoginEnterprise = 0x102800,
                  kIspType = 0x102822, kScope = 0x10280B, kStatus = 0x102824, kHasServiceProblems = 0x102825,
                  kEpStatus = 0x102827, kEpIsUp = 0x102828, kLastEpStatusGood = 0x102829,
                  kContactSearchEnabled = 0x10282B, kBrandId = 0x10282C, kLoginEmail = 0x102803, kOwaUrl = 0x102806,
                  kUnreadCount = 0x10282D, kTotalMsgCount = 0x10282E, kProblematicServices = 0x102826,
                  kServices = 0x10280E;
constexpr int32_t kVoicemailScope = 4, kInstantMessagingScope = 5;
}  // namespace account
namespace reset {
constexpr int32_t kAllAccounts = 0x107032, kAccountIx = 0x107033, kAccountId = 0x107034, kContentId = 0x107035,
                  kReload = 0x107036;
}

YxError notProvisioned()
{
    return plain(yx::ipc::kErrorBadRequest, yx::kInvalidState,
                 u"this api cannot be used when there are no accounts registered");
}

void putIfPresent(YxIntArrayMap& map, int32_t key, const YxString& text)
{
    if (!text.isNull() && text.length() > 0)
        map.put(key, text);
}
bool isDigitsOnly(const YxString& text)
{
    for (uint32_t i = 0; i < text.length(); ++i)
        if (text.c_str()[i] < u'0' || text.c_str()[i] > u'9')
            return false;
    return true;
}

// The content id that follows `contentId` in the walk's order; 0 after the last.
uint16_t nextContentId(uint16_t contentId)
{
    switch (contentId) {
        case 0: return kMail;
        case kMail: return kCalendar;
        case kCalendar: return kContacts;
        case kContacts: return kVoicemail;
        default: return 0;
    }
}

bool isVoicemailAccount(YxClientAccountImpl* impl) { return impl->record().getScope() == account::kVoicemailScope; }

// Voicemail rides a mail-class service: the account's service of the voicemail content when it
// has one, else a voicemail account's mail service, which then holds its voicemails.
YxClientService* voicemailServiceOf(YxClientAccountImpl* impl)
{
    if (YxClientService* voicemail = YxServiceGetActiveById(impl, kVoicemail))
        return voicemail;
    return isVoicemailAccount(impl) ? YxServiceGetActiveById(impl, kMail) : nullptr;
}

// The service the walk reloads or updates at that content's turn: a voicemail account's mail
// service waits for the voicemail's turn, so that it is refreshed once, as voicemail.
YxClientSyncService* dataServiceOf(YxClientAccountImpl* impl, uint16_t contentId)
{
    switch (contentId) {
        case kMail:
            return isVoicemailAccount(impl) ? nullptr : yx::ipc::mail::syncOf(YxServiceGetActiveById(impl, kMail));
        case kVoicemail: return yx::ipc::mail::syncOf(voicemailServiceOf(impl));
        default: return yx::ipc::mail::syncOf(YxServiceGetActiveById(impl, contentId));
    }
}

// The inbox counts of a mail-like service through the two counting calls; 0 and 0 without one.
template <typename Folder, typename Count>
void inboxCounts(YxClientService* service, Folder folderOf, Count unreadOf, Count totalOf, int32_t& unread,
                 int32_t& total)
{
    if (!service)
        return;
    Held<YxSyncFolderIdentifier> inbox(folderOf(service, kInbox));
    if (!inbox)
        return;
    unread = static_cast<int32_t>(unreadOf(service, inbox.get()));
    total = static_cast<int32_t>(totalOf(service, inbox.get()));
}

}  // namespace yx::ipc::application

using namespace yx::ipc::application;

const YxIPCFunctionDesc g_applicationFunctionDefs[22] = {
    describe(u"CancelRequest", kInt, kInt),
    describe(u"GetAccounts", kBoolOrNull, kBoolOrNull),
    describe(u"GetAppStatus"),
    describe(u"GetAppVersion"),
    describe(u"EnableConnectivity"),
    describe(u"PauseConnectivity", kInt),
    describe(u"CheckUpgrade"),
    describe(u"Upgrade"),
    describe(u"CancelUpgrade"),
    describe(u"GetIMSI"),
    describe(u"SetIMSI", kText),
    describe(u"GetMSISDN"),
    describe(u"SetMSISDN", kText),
    describe(u"ValidateMSISDN"),
    describe(u"Obliterate"),
    describe(u"ResetAllData", kShortOrNull),
    describe(u"UpdateAllData", kShortOrNull),
    describe(u"SendLogFiles", kShortOrNull, kMap),
    describe(u"GetDeviceProfile"),
    describe(u"PauseAccount", kShort),
    describe(u"ResumeAccount", kShort),
    describe(u"SetRelayInfo", kTextOrNull, kShortOrNull, kTextOrNull, kBoolOrNull, kTextOrNull),
};

using Application = YxDeviceIPCApplicationAdapter;

const yx::ipc::Route<Application> Application::kRoutes[22] = {
    {u"CancelRequest", &Application::handleCancelRequest},
    {u"GetAccounts", &Application::handleGetAccounts},
    {u"GetAppStatus", &Application::handleGetAppStatus},
    {u"GetAppVersion", &Application::handleGetAppVersion},
    {u"EnableConnectivity", &Application::handleEnableConnectivity},
    {u"PauseConnectivity", &Application::handlePauseConnectivity},
    {u"CheckUpgrade", &Application::handleCheckUpgrade},
    {u"Upgrade", &Application::handleUpgrade},
    {u"CancelUpgrade", &Application::handleCancelUpgrade},
    {u"GetIMSI", &Application::handleGetIMSI},
    {u"SetIMSI", &Application::handleSetIMSI},
    {u"GetMSISDN", &Application::handleGetMSISDN},
    {u"SetMSISDN", &Application::handleSetMSISDN},
    {u"ValidateMSISDN", &Application::handleValidateMSISDN},
    {u"Obliterate", &Application::handleObliterate},
    {u"ResetAllData", &Application::handleResetAllData},
    {u"UpdateAllData", &Application::handleUpdateAllData},
    {u"SendLogFiles", &Application::handleSendLogFiles},
    {u"GetDeviceProfile", &Application::handleGetDeviceProfile},
    {u"PauseAccount", &Application::handlePauseAccount},
    {u"ResumeAccount", &Application::handleResumeAccount},
    {u"SetRelayInfo", &Application::handleSetRelayInfo},
};

// ---- the walk's state ----

YxDeviceIPCDataResetState::YxDeviceIPCDataResetState(uint8_t accountId, bool reload)
{
    putBoolean(reset::kAllAccounts, accountId == 0);
    putInt(reset::kAccountIx, 0);
    putInt(reset::kAccountId, accountId);
    putInt(reset::kContentId, 0);
    putBoolean(reset::kReload, reload);
}

bool YxDeviceIPCDataResetState::isAllAccounts() const { return getBoolean(reset::kAllAccounts, false); }
bool YxDeviceIPCDataResetState::isReload() const { return getBoolean(reset::kReload, false); }
int32_t YxDeviceIPCDataResetState::getAccountIx() const { return getInt(reset::kAccountIx, 0); }
uint8_t YxDeviceIPCDataResetState::getAccountId() const
{
    return static_cast<uint8_t>(getInt(reset::kAccountId, 0) & 0xFF);
}
uint16_t YxDeviceIPCDataResetState::getContentId() const
{
    return static_cast<uint16_t>(getInt(reset::kContentId, 0) & 0xFFFF);
}
void YxDeviceIPCDataResetState::setAccountIx(int32_t index) { putInt(reset::kAccountIx, index); }
void YxDeviceIPCDataResetState::setAccountId(uint8_t accountId) { putInt(reset::kAccountId, accountId); }
void YxDeviceIPCDataResetState::setContentId(uint16_t contentId) { putInt(reset::kContentId, contentId); }

// ---- construction and dispatch ----

YxDeviceIPCApplicationAdapter::YxDeviceIPCApplicationAdapter(YxClientContext* context)
    : YxDeviceIPCServerAdapter(context, u"Application")
{
    setFunctionTable(g_applicationFunctionDefs, sizeof g_applicationFunctionDefs / sizeof g_applicationFunctionDefs[0]);
}

YxError YxDeviceIPCApplicationAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                        YxObject& result)
{
    if (const auto* route = yx::ipc::findRoute(kRoutes, function))
        return (this->*route->handler)(params, result);
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

// ---- accounts and status ----

YxError YxDeviceIPCApplicationAdapter::handleCancelRequest(const YxObjectList&, YxObject&) { return YxError::ok(); }

YxAccountStatusSummary YxDeviceIPCApplicationAdapter::summarise(YxClientAccountImpl* impl, bool counts, bool services)
{
    const YxClientAccountRecord& record = impl->record();
    const uint8_t id = impl->getAccountId();
    YxAccountStatusSummary summary;
    const YxString displayName = impl->getAccountDisplayName();
    if (displayName.isNull() || displayName.length() == 0) {
        YxString numbered;
        numbered.format(u"Account - %d", static_cast<int>(id));
        summary.put(account::kName, numbered);
    } else
        summary.put(account::kName, displayName);
    summary.put(account::kLoginUsername, record.getUsername());
    summary.putShort(account::kId, static_cast<int16_t>(id));
    summary.put(account::kLoginEnterprise, record.getEnterprise());
    summary.putInt(account::kIspType, record.getIspType());
    summary.putInt(account::kScope, record.getScope());
    summary.putInt(account::kStatus, impl->getAccountStatus());
    YxObjectList problems;
    summary.putBoolean(account::kHasServiceProblems, record.hasAnyServicesInProblemState(&problems));
    summary.putInt(account::kEpStatus, static_cast<uint8_t>(impl->getEndpointStatus()));
    summary.putBoolean(account::kEpIsUp, false);
    summary.putBoolean(account::kLastEpStatusGood, impl->lastEndpointStatusGood());
    summary.putBoolean(account::kContactSearchEnabled, YxServiceGetActiveById(impl, kContactSearch) != nullptr);
    putIfPresent(summary, account::kBrandId, record.getAccountBrandId());
    putIfPresent(summary, account::kLoginEmail, record.getEmailValue());
    putIfPresent(summary, account::kOwaUrl, record.getOWAUrl());
    if (counts) {
        int32_t unread = 0;
        int32_t total = 0;
        if (record.getScope() == account::kVoicemailScope)
            inboxCounts(voicemailServiceOf(impl), YxVoicemailGetSpecialFolderIdentifier, YxVoicemailGetUnreadCount,
                        YxVoicemailGetMessageCount, unread, total);
        else if (record.getScope() == account::kInstantMessagingScope) {
            if (YxClientService* im = YxServiceGetActiveById(impl, kInstantMessaging))
                unread = static_cast<int32_t>(YxGetIMUnreadMessageCount(im));
        } else
            inboxCounts(YxServiceGetActiveById(impl, kMail), YxMailGetSpecialFolderIdentifier, YxMailGetUnreadCount,
                        YxMailGetMessageCount, unread, total);
        summary.putInt(account::kUnreadCount, unread);
        summary.putInt(account::kTotalMsgCount, total);
    }
    if (problems.getSize() > 0)
        summary.put(account::kProblematicServices, problems);
    YxIntArrayMap serviceInfo;
    if (services && YxDeviceIPCProvisionAdapter::buildServiceList(getClientContext(), id, serviceInfo).getCode() == 0)
        summary.put(account::kServices, serviceInfo);
    return summary;
}

YxError YxDeviceIPCApplicationAdapter::handleGetAccounts(const YxObjectList& args, YxObject& result)
{
    YxClientContext* context = getClientContext();
    const bool counts = isTrue(args.getAt(0));
    const bool services = isTrue(args.getAt(1));
    YxObjectList accounts;
    const unsigned short count = YxAccountGetCount(context);
    for (unsigned short index = 0; index < count; ++index) {
        YxClientAccountImpl* impl = YxAccountGetByIndex(context, index, true);
        if (!impl || impl->getAccountStatus() == kAccountBeingRemoved || impl->getAccountId() == kPingAccount)
            continue;
        accounts.add(summarise(impl, counts, services));
    }
    result = accounts;
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handleGetAppStatus(const YxObjectList&, YxObject& result)
{
    YxClientContext* context = getClientContext();
    YxAppStatusSummary summary;
    summary.putInt(app::kStatus, YxGetClientAppStatus(context));
    summary.put(app::kStatusString, YxGetClientAppStatusString(context));
    summary.putInt(app::kPauseReason, static_cast<int32_t>(YxGetClientPauseReason(context)));
    summary.putBoolean(app::kInPushWindow, YxIsAnyAccountInPushWindow(context));
    summary.putBoolean(app::kLowBatteryDisconnect, YxConnectionLowBatteryDisconnect(context));
    summary.putBoolean(app::kRoamDisconnect, YxConnectionRoamingDisconnect(context));
    summary.putBoolean(app::kIdleDisconnect, YxConnectionIdleDisconnect(context));
    result = summary;
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handleGetAppVersion(const YxObjectList&, YxObject& result)
{
    YxClientTransportManager* transport = getClientContext()->getTransportManager();
    auto* upgrades = dynamic_cast<YxClientUpgradeContentHandler*>(transport ? transport->getUpgradeHandler() : nullptr);
    if (!upgrades)
        return plain(yx::ipc::kErrorFailed, yx::kFailed, u"cannot get upgrade handler");
    const std::unique_ptr<YxCheckUpdateAvailabilityRequest> current(upgrades->getPlatformCurrentVersion());
    if (!current)
        return plain(yx::ipc::kErrorFailed, yx::kFailed, u"unable to get current version");
    YxUpgradeVersion brand;
    current->getBrandVersion(&brand);
    YxObjectList version;
    version.add(brand.toString());
    version.add(YxString(__DATE__ " " __TIME__, -1, YxStringEncoding::UTF8));
    result = version;
    return YxError::ok();
}

// ---- connectivity and upgrades ----

YxError YxDeviceIPCApplicationAdapter::handleEnableConnectivity(const YxObjectList&, YxObject&)
{
    YxClientContext* context = getClientContext();
    if (!YxIsProvisioned(context))
        return notProvisioned();
    YxConnectionEnableConnectivity(context, true, true);
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handlePauseConnectivity(const YxObjectList& args, YxObject&)
{
    YxClientContext* context = getClientContext();
    if (!YxIsProvisioned(context))
        return notProvisioned();
    const int32_t interval = YxInteger(args.getAt(0)).getValue();
    if (interval < 0)
        return plain(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, u"invalid pause interval specified");
    YxConnectionDisableConnectivity(context, interval, static_cast<YxPauseReason>(1));
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handleCheckUpgrade(const YxObjectList&, YxObject& result)
{
    return createPendingTaskResponse(YxCheckForUpgrades(getClientContext(), true), YxObject(), result);
}

YxError YxDeviceIPCApplicationAdapter::handleUpgrade(const YxObjectList&, YxObject&)
{
    if (YxDownloadUpgrade(getClientContext()) != yx::kOk)
        return plain(yx::ipc::kErrorFailed, yx::kFailed, u"download upgrade failed");
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handleCancelUpgrade(const YxObjectList&, YxObject&)
{
    if (YxCancelDownloadUpgrade(getClientContext()) != yx::kOk)
        return plain(yx::ipc::kErrorFailed, yx::kFailed, u"cancel upgrade failed");
    return YxError::ok();
}

// ---- the device profile ----

YxString YxDeviceIPCApplicationAdapter::profileText(int32_t key)
{
    const YxTransportProfile profile = YxGetDeviceProfileInfo(getClientContext());
    if (profile.isNull())
        return YxString(u"");
    const YxObject value = profile.get(key);
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(u"");
}

YxError YxDeviceIPCApplicationAdapter::storeProfileText(int32_t key, const YxString& value, YxObject& result)
{
    YxClientContext* context = getClientContext();
    YxTransportProfile profile = YxGetDeviceProfileInfo(context);
    if (profile.isNull())
        return plain(yx::ipc::kErrorFailed, yx::kFailed, u"device profile is null");
    const YxObject stored = profile.get(key);
    if (stored.getType() == YX_TYPE_STRING && YxString(stored).equals(value))
        return YxError::ok();
    profile.put(key, value);
    YxSetDeviceProfileInfo(context, profile);
    return createPendingTaskResponse(YxSendPendingDeviceProfileInfoUpdates(context), YxObject(), result);
}

YxError YxDeviceIPCApplicationAdapter::handleGetIMSI(const YxObjectList&, YxObject& result)
{
    result = profileText(kProfileIMSI);
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handleSetIMSI(const YxObjectList& args, YxObject& result)
{
    return storeProfileText(kProfileIMSI, YxString(args.getAt(0)), result);
}

YxError YxDeviceIPCApplicationAdapter::handleGetMSISDN(const YxObjectList&, YxObject& result)
{
    result = profileText(kProfileMSISDN);
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handleSetMSISDN(const YxObjectList& args, YxObject& result)
{
    const YxString msisdn(args.getAt(0));
    if (!isDigitsOnly(msisdn)) {
        if (YxLogger* log = applicationLog())
            log->warning("Invaild input msisdn no = %ws", msisdn.c_str());
        return plain(yx::ipc::kErrorBadRequest, yx::kInvalidParameter,
                     u"msisdn should contain numeric character only.");
    }
    return storeProfileText(kProfileMSISDN, msisdn, result);
}

YxError YxDeviceIPCApplicationAdapter::handleValidateMSISDN(const YxObjectList&, YxObject& result)
{
    if (getClientContext()->getMSISDNValidationMethod() == Yx_MSISDN_VALIDATION_NONE)
        return YxError::ok();
    return startPhoneNumberValidation(YxObject(), result);
}

YxError YxDeviceIPCApplicationAdapter::handleGetDeviceProfile(const YxObjectList&, YxObject& result)
{
    const YxTransportProfile stored = YxGetDeviceProfileInfo(getClientContext());
    if (stored.isNull()) {
        result = YxObject();
        return YxError::ok();
    }
    YxObject copy = stored.clone();
    YxIntArrayMap map(copy);
    for (const int32_t key : kProfileHiddenKeys)
        map.remove(key);
    applyGroupToKeys(copy, kProfileGroup, false, 1, 1023);
    result = copy;
    return YxError::ok();
}

// ---- accounts and the whole engine ----

YxError YxDeviceIPCApplicationAdapter::handleObliterate(const YxObjectList&, YxObject&)
{
    YxObliterate(getClientContext());
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handlePauseAccount(const YxObjectList& args, YxObject&)
{
    YxClientAccountImpl* impl = YxAccountGetById(getClientContext(), lowByte(args.getAt(0)), false);
    if (!impl)
        return plain(kCodeNoAccount, yx::kNotFound, u"no such account.");
    YxAccountPause(impl);
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handleResumeAccount(const YxObjectList& args, YxObject&)
{
    YxClientAccountImpl* impl = YxAccountGetById(getClientContext(), lowByte(args.getAt(0)), false);
    if (!impl)
        return plain(kCodeNoAccount, yx::kNotFound, u"no such account.");
    YxAccountResume(impl);
    return YxError::ok();
}

YxError YxDeviceIPCApplicationAdapter::handleSetRelayInfo(const YxObjectList& args, YxObject&)
{
    YxClientContext* context = getClientContext();
    const YxObject port = args.getAt(1);
    const uint16_t portValue = port.getType() == YX_TYPE_SHORT ? static_cast<uint16_t>(YxShort(port).getValue()) : 0;
    const YxObject provisioningId = args.getAt(2);
    YxConnectionSetRelayInfo(context, YxString(args.getAt(0)), portValue,
                             provisioningId.getType() == YX_TYPE_STRING ? YxString(provisioningId) : YxString());
    const YxObject flag = args.getAt(3);
    if (flag.getType() == YX_TYPE_BOOLEAN)
        YxSettingsSetValue(context, 0, 0, kSettingRelayFlag, YxBoolean(!YxBoolean(flag).getValue()), true);
    const YxObject text = args.getAt(4);
    if (text.getType() == YX_TYPE_STRING)
        YxSettingsSetValue(context, 0, 0, kSettingRelayText, text, true);
    return YxError::ok();
}

// ---- the reload and update walk ----

YxError YxDeviceIPCApplicationAdapter::handleResetAllData(const YxObjectList& args, YxObject& result)
{
    return handleRefreshAllDataCommand(args.getAt(0), true, result);
}

YxError YxDeviceIPCApplicationAdapter::handleUpdateAllData(const YxObjectList& args, YxObject& result)
{
    return handleRefreshAllDataCommand(args.getAt(0), false, result);
}

YxError YxDeviceIPCApplicationAdapter::handleRefreshAllDataCommand(const YxObject& accountId, bool reload,
                                                                   YxObject& result)
{
    YxDeviceIPCDataResetState state(lowByte(accountId), reload);
    const YxError answer = continueRefreshAllDataServices(state, result);
    if (yx::ipc::isPending(answer))
        result = state;
    return answer;
}

YxError YxDeviceIPCApplicationAdapter::continueRefreshAllDataServices(YxDeviceIPCDataResetState& state,
                                                                      YxObject& result)
{
    YxClientContext* context = getClientContext();
    const bool allAccounts = state.isAllAccounts();
    const bool reload = state.isReload();
    int32_t index = state.getAccountIx();
    uint8_t accountId = state.getAccountId();
    uint16_t contentId = state.getContentId();
    uint32_t taskId = 0;
    YxResult outcome = yx::kNothingToDo;
    for (;;) {
        if (index >= static_cast<int32_t>(YxAccountGetCount(context))) {
            outcome = yx::kNothingToDo;
            break;
        }
        if (allAccounts) {
            YxClientAccountImpl* impl = YxAccountGetByIndex(context, static_cast<unsigned short>(index), true);
            accountId = impl ? impl->getAccountId() : 0;
        }
        contentId = nextContentId(contentId);
        outcome = doRefreshNextDataService(accountId, contentId, reload, taskId);
        if (outcome != yx::kNothingToDo || !allAccounts)
            break;
        contentId = 0;
        ++index;
    }
    switch (outcome) {
        case yx::ipc::kQueued:
            state.setAccountId(accountId);
            state.setAccountIx(index);
            state.setContentId(contentId);
            return createPendingTaskResponse(taskId, state, result);
        case yx::kOk:
        case yx::kNothingToDo: return YxError::ok();
        case yx::kNotFound: return plain(yx::ipc::kErrorBadRequest, yx::kNotFound, u"no such account");
        default: return plain(yx::ipc::kErrorFailed, outcome, u"data refresh failed");
    }
}

YxResult YxDeviceIPCApplicationAdapter::doRefreshNextDataService(uint8_t accountId, uint16_t& contentId, bool reload,
                                                                 uint32_t& taskId)
{
    YxClientContext* context = getClientContext();
    YxClientAccountImpl* impl = YxAccountGetById(context, accountId, false);
    if (!impl)
        return yx::kNotFound;
    YxClientSyncService* service = nullptr;
    for (uint16_t candidate = contentId; candidate != 0 && !service; candidate = nextContentId(candidate)) {
        service = dataServiceOf(impl, candidate);
        if (service)
            contentId = candidate;
    }
    if (!service)
        return yx::kNothingToDo;
    if (reload && contentId == kContacts) {
        const YxClientTask* blocking = service->getTaskByType(kContactsBlockingTaskType, Yx_TASK_STATE_PENDING);
        if (!blocking)
            blocking = service->getTaskByType(kContactsBlockingTaskType, Yx_TASK_STATE_NONE);
        if (blocking && (blocking->state == Yx_TASK_STATE_PENDING || blocking->state == Yx_TASK_STATE_NONE))
            return yx::ipc::kBusy;
        YxSettingsSetValue(context, accountId, kContacts, yx::ipc::kContactsReloadSetting, YxBoolean(true), true);
    }
    YxResult started = yx::kFailed;
    if (reload) {
        switch (contentId) {
            case kMail: started = YxMailReload(service); break;
            case kCalendar: started = YxCalendarReload(service); break;
            case kContacts: started = YxContactsReload(service); break;
            default: started = YxVoicemailReload(service); break;
        }
    } else {
        switch (contentId) {
            case kMail: started = YxMailGetUpdates(service); break;
            case kCalendar: started = YxCalendarGetUpdates(service); break;
            case kContacts: started = YxContactsGetUpdates(service); break;
            default: started = YxVoicemailGetUpdates(service); break;
        }
    }
    if (started != yx::kOk)
        return started;
    // The device calls answer only whether a task started; the walk follows it by its id.
    const uint32_t type = reload ? service->reloadTaskType() : static_cast<uint32_t>(Yx_TASK_MANUAL_SEND_RECEIVE);
    const YxClientTask* task = service->getTaskByType(type, Yx_TASK_STATE_NONE);
    taskId = task ? task->id : kTaskNotStarted;
    context->setManualSendReceive(true);
    return yx::ipc::kQueued;
}

void YxDeviceIPCApplicationAdapter::handleTaskCompletion(YxClientTask* task)
{
    YxClientContext* context = getClientContext();
    if (!context || !task || !hasPendingTaskId(task->id))
        return;
    const bool continues =
        (task->type == Yx_TASK_MANUAL_SEND_RECEIVE || task->type == YxClientSyncService::kReloadTaskType) &&
        task->state != Yx_TASK_STATE_CANCELLED && task->state != Yx_TASK_STATE_TIMED_OUT &&
        task->state != Yx_TASK_STATE_FAILED;
    if (!continues) {
        YxDeviceIPCServerAdapter::handleTaskCompletion(task);
        return;
    }
    YxDeviceIPCDataResetState state(getPendingTaskRequestState(task->id).clone());
    YxObject ignored;
    const YxError answer = continueRefreshAllDataServices(state, ignored);
    if (YxIPCServerManagerInterface* manager = context->getIPCServerManager())
        manager->updatePendingResponsePacket(task->id, answer,
                                             yx::ipc::isPending(answer) ? YxObject(state) : YxObject());
    removePendingTaskId(task->id);
}
