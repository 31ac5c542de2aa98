// One account made from a connector: checked, prepared at the server as its scope asks (a
// connector lookup, the user's mail servers, a web-mail URL), created, registered with its
// connector and logged in, each step an engine task whose end starts the next. A password is
// never logged: the request state that carries it from step to step is masked wherever a
// packet shows it.
#include "provision_adapter_access.h"
#include "yx/accounts/client_config.h"
#include "yx/accounts/client_task.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/wide_text.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/provision_adapter.h"

using namespace yx::ipc::provision;

std::wstring yx::ipc::provision::wide(const YxString& text)
{
    std::wstring out(yx::api::wideLength(text) + 1, L'\0');
    yx::api::toWide(text, out.data());
    out.resize(out.size() - 1);
    return out;
}

namespace {

// Mail-server settings keys.
constexpr int32_t kKeyMailKind = 0x101003;
constexpr int32_t kKeyMailAddress = 0x101004;
constexpr int32_t kKeyIncomingServer = 0x101005;
constexpr int32_t kKeyOutgoingServer = 0x101006;
constexpr int32_t kKeyMailPassword = 0x101007;
constexpr int32_t kKeySmtpPassword = 0x101008;
constexpr int32_t kKeySmtpUserName = 0x101009;
constexpr int32_t kKeyUseSmtpAuth = 0x10100A;
constexpr int32_t kKeyUseSslIncoming = 0x10100B;
constexpr int32_t kKeyUseSslOutgoing = 0x10100C;
constexpr int32_t kKeyMailUserName = 0x10100D;
constexpr int32_t kKeyIncomingPort = 0x10100E;
constexpr int32_t kKeyOutgoingPort = 0x10100F;
constexpr int32_t kKeyUseNtlmAuth = 0x101010;

// What a connector lookup answers.
constexpr int32_t kKeyLookupScope = 0x10280B;
constexpr int32_t kKeyLookupNoc = 0x102814;
constexpr int32_t kKeyLookupHost = 0x102815;
constexpr int32_t kKeyLookupRelay = 0x102816;

// The services a new account is offered, in this order.
constexpr uint16_t kNewAccountServices[] = {256, 257, 258, 261, 273, 127, 281, 283};

bool isEmpty(const YxString& text) { return text.isNull() || text.length() == 0; }

YxError invalid(const char16_t* text)
{
    return YxError(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, YxString(text));
}

bool succeeded(const YxError& outcome)
{
    return !outcome.isNull() && outcome.getCode() == 0 && outcome.getResult() == yx::kOk;
}

// A flag rewritten as a boolean, whatever the connector sent.
void rewriteFlag(YxIntArrayMap& settings, int32_t key) { settings.putBoolean(key, settings.getBoolean(key, false)); }

YxClientAccountImpl* accountOfTask(const YxClientTask* task)
{
    return dynamic_cast<YxClientAccountImpl*>(task->processor);
}

// A registration or login that failed takes the account it was for with it, when the flow made
// that account; the step's error is the answer.
YxError removedAfterFailure(YxClientAccountImpl* account, const YxIntArrayMap& state, const YxError& outcome)
{
    if (account && state.getBoolean(kKeyRemoveOnFailure, false))
        YxAccountRemove(account);
    return outcome;
}

}  // namespace

YxError YxDeviceIPCProvisionAdapter::handleAddAccountCommand(const YxObjectList& args, YxObject& result)
{
    return handleAddAccount(args.getAt(0), args.getAt(1), result, nullptr);
}

YxError YxDeviceIPCProvisionAdapter::handleAddAccount(YxObject connectorObject, const YxObject& savePasswordArg,
                                                      YxObject& out, uint32_t* taskIdOut)
{
    if (taskIdOut)
        *taskIdOut = 0;
    applyGroupToKeys(connectorObject, kGroup, true, 1, 1023);
    YxProvConnectorMap connector(connectorObject);
    const YxString user = connector.getString(kKeyUserName);
    const YxString password = connector.getString(kKeyPassword);
    const YxString connectorId = connector.getString(kKeyConnectorId);
    const YxString email = connector.getString(kKeyEmail);
    const int32_t serverId = connector.getInt(kKeyIspServerId, -1);
    const int32_t noc = connector.getInt(kKeyNocId, -1);
    const int32_t host = connector.getInt(kKeyHostId, -1);
    const int16_t scope = connector.getShort(kKeyScope, -1);
    const YxString brand = connector.getString(kKeyBrandId);
    const YxString nickname = connector.getString(kKeyNickname, isEmpty(user) ? email : user);
    const bool savePassword = booleanOr(savePasswordArg, false);

    if (isEmpty(connectorId) || isEmpty(password) || isEmpty(user))
        return invalid(u"connectorID, username and password cannot be empty");
    if (isEmpty(brand))
        return invalid(u"brandId cannot be missing or have a zero length");
    if (equalsExactly(brand, YxString(u"msn")) && !savePassword)
        return YxError::create(yx::ipc::kErrorBadRequest, kPasswordRequired, kPasswordMustBeStored);

    enableConnectivityForManualRequest();
    YxIntArrayMap state;
    state.putBoolean(kKeyRemoveOnFailure, true);
    state.putShort(kKeyScope, scope);
    state.putInt(kKeyNocId, noc);
    state.put(kKeyUserName, user);
    state.put(kKeyPassword, password);
    state.put(kKeyConnectorId, connectorId);
    state.put(kKeyEmail, email);
    state.put(kKeyNickname, nickname);
    state.put(kKeyBrandId, brand);
    state.putInt(kKeyHostId, host);
    state.putInt(kKeyIspServer, serverId);
    state.putBoolean(kKeySavePassword, savePassword);
    for (const int32_t key : {kKeyMasterId, kKeyIndex})
        if (connector.containsKey(key))
            state.put(key, connector.get(key));

    YxClientContext* context = getClientContext();
    uint32_t task = 0;
    // The first ISP server the connector offers, when it offers one.
    const auto firstServer = [&] {
        const YxObjectList servers = connector.GetISPServerList();
        const YxObject first = servers.getSize() > 0 ? servers.getAt(0) : YxObject();
        return first.isNull() ? serverId : YxProvISPServerMap(first).getServerId();
    };
    switch (scope) {
        case 0:
        case 1:
            if (serverId != -1)
                return provRegisterAccount(state, out, taskIdOut);
            task = YxConnectorLookup(context, static_cast<unsigned short>(scope), wide(connectorId).c_str());
            break;
        case 2:
        case 4: {
            state.putInt(kKeyIspServer, firstServer());
            state.putInt(kKeyIspType, connector.getInt(kKeyIspType, 1));
            YxIntArrayMap settings = connector.getIntArrayMap(kKeyMailSettings);
            if (settings.isNull())
                return provRegisterAccount(state, out, taskIdOut);
            state.put(kKeyMailSettings, settings);
            const bool pop = equalsIgnoringCase(brand, YxString(u"pop"));
            settings.putShort(kKeyMailKind, pop ? 0 : 1);
            settings.put(kKeyMailAddress, email);
            settings.put(kKeyMailUserName, user);
            settings.put(kKeyMailPassword, password);
            rewriteFlag(settings, kKeyUseSslIncoming);
            rewriteFlag(settings, kKeyUseSslOutgoing);
            if (isEmpty(settings.getString(kKeyIncomingServer)) || isEmpty(settings.getString(kKeyOutgoingServer)) ||
                settings.getShort(kKeyIncomingPort, 0) < 1 || settings.getShort(kKeyOutgoingPort, 0) < 1)
                return invalid(u"Inbound/Outbound server/port cannot be empty");
            if (!pop) {
                rewriteFlag(settings, kKeyUseSmtpAuth);
                rewriteFlag(settings, kKeyUseNtlmAuth);
                if (settings.getBoolean(kKeyUseSmtpAuth, false) &&
                    (isEmpty(settings.getString(kKeySmtpUserName)) || isEmpty(settings.getString(kKeySmtpPassword)))) {
                    settings.put(kKeySmtpUserName, user);
                    settings.put(kKeySmtpPassword, password);
                }
            }
            task = YxAddIspServer(context, settings);
            break;
        }
        case 3: {
            state.putInt(kKeyIspServer, firstServer());
            const YxString url = connector.getString(kKeyUrl);
            if (url.isNull())
                return invalid(u"URL must be specified for OWA account");
            state.putBoolean(kKeySelfSignedCert, connector.getBoolean(kKeySelfSignedCert, false));
            state.put(kKeyUrl, url);
            task = YxConnectorValidateURL(context, 3, wide(url).c_str());
            break;
        }
        default: return provRegisterAccount(state, out, taskIdOut);
    }
    if (taskIdOut)
        *taskIdOut = task;
    return createPendingTaskResponse(task, state, out);
}

YxError YxDeviceIPCProvisionAdapter::provRegisterAccount(YxIntArrayMap& state, YxObject& out, uint32_t* taskIdOut)
{
    if (taskIdOut)
        *taskIdOut = 0;
    YxClientContext* context = getClientContext();
    const YxString connectorId = state.getString(kKeyConnectorId, YxString(u""));
    const YxString user = state.getString(kKeyUserName, YxString(u""));
    const YxString password = state.getString(kKeyPassword, YxString(u""));
    const YxString email = state.getString(kKeyEmail, YxString(u""));
    const YxString nickname = state.getString(kKeyNickname, YxString(u""));
    const YxString brand = state.getString(kKeyBrandId, YxString(u""));
    const int32_t noc = state.getInt(kKeyNocId, 0);
    const int32_t host = state.getInt(kKeyHostId, 0);
    const int16_t scope = state.getShort(kKeyScope, 0);
    const int32_t serverId = state.getInt(kKeyIspServer, -1);
    const int16_t relayId = state.getShort(kKeyRelayId, 0);
    const int32_t masterId = state.getInt(kKeyMasterId, 0);

    if (const YxResult validated = context->validateAccount(nickname); validated != yx::kOk)
        return YxError(kCodeRefused, validated, YxString(u"account validation failed"));
    if (isDuplicatedAccount(state))
        return YxError(kCodeRefused, kAccountExists, YxString(u"account already exists"));
    YxClientAccountImpl* account =
        YxAccountCreate(context, wide(connectorId).c_str(), static_cast<unsigned short>(scope), wide(user).c_str(),
                        wide(email).c_str(), serverId);
    if (!account)
        return YxError(kCodeRefused, yx::kFailed, YxString(u"failed to create account instance"));
    const uint8_t id = account->getAccountId();
    if (masterId > 0) {
        YxIntArrayMap entry = masterEntry(static_cast<uint32_t>(masterId), state.getInt(kKeyIndex, -1));
        if (!entry.isNull())
            entry.putShort(kKeyCreatedAccount, static_cast<int16_t>(id));
    }
    if (YxLogger* log = provisionLog()) {
        log->info(
            ">> CREATE ACCOUNT: conn id: %ws scp: %d user: %ws email: %ws servid: %d noc: %d host: %d iid: %d "
            "sid=%d",
            connectorId.c_str(), scope, user.c_str(), email.c_str(), serverId, noc, host, id, relayId);
        log->info(">> ACCOUNT Nickname: %ws", nickname.c_str());
        log->info(">> ACCOUNT Brand ID: %ws", brand.c_str());
    }
    account->setEndpointAddress(
        YxTransportAddress(static_cast<uint32_t>(noc), static_cast<uint32_t>(host), static_cast<uint8_t>(relayId)));
    account->record().setAccountDisplayName(nickname);
    account->record().setAccountBrandId(brand);
    YxIntArrayMap services;
    for (const uint16_t service : kNewAccountServices)
        services.put(service, YxIntArrayMap());
    if (YxClientConfig* config = context->getConfig())
        config->setAvailableServices(id, services);
    if (scope == 3) {
        const YxString url = state.getString(kKeyUrl, YxString(u""));
        account->record().setOWAUrl(url);
        account->record().setAllowSelfSignedCertificate(state.getBoolean(kKeySelfSignedCert, false));
        if (YxLogger* log = provisionLog())
            log->info(">> ACCOUNT Provision URL: %ws", url.c_str());
    } else if (scope == 2) {
        account->record().setIspType(state.getInt(kKeyIspType, 1));
    }
    if (account->getAccountStatus() == kAccountBeingRemoved)
        return YxError(kCodeRefused, yx::kInvalidState, YxString(u"account is being removed"));
    const uint32_t task = YxAccountRegister(account, wide(password).c_str());
    if (YxLogger* log = provisionLog())
        log->info("provRegisterAccount: taskId from YxAccountRegister()=%d", task);
    if (taskIdOut)
        *taskIdOut = task;
    return createPendingTaskResponse(task, state, out);
}

YxError YxDeviceIPCProvisionAdapter::continueAccountCreation(YxClientTask* task, const YxError& outcome, YxObject& data)
{
    YxIntArrayMap state(getPendingTaskRequestState(task->id));
    if (task->type == Yx_TASK_REGISTER_WITH_CONNECTOR)
        return afterRegistration(task, outcome, state, data);
    if (task->type == Yx_TASK_ACCOUNT_LOGIN)
        return afterLogin(task, outcome, state, data);
    if (!succeeded(outcome))
        return outcome;
    const YxObject response = task->getTaskResponseData();
    if (response.isNull() || state.isNull()) {
        data = YxObject();
        if (state.isNull())
            return YxError(yx::ipc::kErrorFailed, yx::kInvalidState, YxString(u"failed to get task request object"));
        if (task->type == Yx_TASK_VALIDATE_URL)
            return YxError(yx::ipc::kErrorFailed, yx::kInvalidState, YxString(u"URL validation did not return data"));
        if (task->type == Yx_TASK_SEND_NEW_ISP_SERVER)
            return YxError(yx::ipc::kErrorFailed, yx::kInvalidState,
                           YxString(u"Add new ISP server did not return data"));
        return YxError(yx::ipc::kErrorFailed, yx::kInvalidState);
    }
    const YxIntArrayMap answer(response);
    switch (task->type) {
        case Yx_TASK_VALIDATE_URL: state.put(kKeyUrl, answer.get(kKeyUrl)); break;
        case Yx_TASK_SEND_NEW_ISP_SERVER:
            state.putInt(kKeyIspServer, answer.getInt(kKeyIspServerId, 0));
            if (answer.containsKey(kKeyConnectorId))
                state.put(kKeyConnectorId, answer.get(kKeyConnectorId));
            break;
        default:
            if (answer.containsKey(kKeyLookupScope))
                state.put(kKeyScope, answer.get(kKeyLookupScope));
            state.put(kKeyNocId, answer.get(kKeyLookupNoc));
            state.put(kKeyHostId, answer.get(kKeyLookupHost));
            state.putShort(kKeyRelayId, answer.getShort(kKeyLookupRelay, 0));
            break;
    }
    data = YxObject();
    return provRegisterAccount(state, data, nullptr);
}

YxError YxDeviceIPCProvisionAdapter::afterRegistration(YxClientTask* task, const YxError& outcome, YxIntArrayMap& state,
                                                       YxObject& data)
{
    YxClientAccountImpl* account = accountOfTask(task);
    if (!succeeded(outcome))
        return removedAfterFailure(account, state, outcome);
    if (YxLogger* log = provisionLog())
        log->info("Account registered with connector");
    data = YxObject();
    if (!account || account->getAccountStatus() == kAccountBeingRemoved)
        return YxError(kCodeRefused, yx::kInvalidState, YxString(u"account is being removed"));
    return createPendingTaskResponse(YxAccountLogin(account, false), state, data);
}

YxError YxDeviceIPCProvisionAdapter::afterLogin(YxClientTask* task, const YxError& outcome, const YxIntArrayMap& state,
                                                YxObject& data)
{
    YxClientAccountImpl* account = accountOfTask(task);
    if (!succeeded(outcome))
        return removedAfterFailure(account, state, outcome);
    if (!account)
        return outcome;
    data = YxShort(static_cast<int16_t>(account->getAccountId()));
    if (state.getBoolean(kKeySavePassword, false))
        YxAccountSetPassword(account, state.getString(kKeyPassword, YxString(u"")), true);
    return outcome;
}
