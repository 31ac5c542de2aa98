// The Provision adapter's table and dispatch, the connector, service, removal, password and
// ISP-lookup commands, and the routing of every finished task to the step that follows it.
#include "yx/ipc/provision_adapter.h"

#include "provision_adapter_access.h"
#include "yx/accounts/client_config.h"
#include "yx/accounts/client_task.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/im_api.h"
#include "yx/api/settings_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/im_service.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/records/im_records.h"
#include "yx/transport/transport_ids.h"

using namespace yx::ipc::provision;
using namespace yx::ipc::slots;
using yx::ipc::describe;

const YxIPCFunctionDesc g_provisionFunctionDefs[11] = {
    describe(u"GetAvailableConnectors", kList, kBoolOrNull),
    describe(u"GetServices", kShort),
    describe(u"ActivateService", kShort, kShort),
    describe(u"DeactivateService", kShort, kShort, kBoolOrNull),
    describe(u"PauseService", kShort, kShort),
    describe(u"AddAccount", kMap, kBoolOrNull),
    describe(u"AddAccountEx", kBool, kList),
    describe(u"RemoveAccount", kShort),
    describe(u"SendMarketingMail", kText),
    describe(u"UpdatePassword", kShort, kText, kBoolOrNull, kBoolOrNull),
    describe(u"LookupIspConfiguration", kText, kTextOrNull, kTextOrNull),
};

using Provision = YxDeviceIPCProvisionAdapter;

const yx::ipc::Route<Provision> Provision::kRoutes[11] = {
    {u"GetAvailableConnectors", &Provision::handleGetAvailableConnectors},
    {u"GetServices", &Provision::handleGetServices},
    {u"ActivateService", &Provision::handleActivateService},
    {u"DeactivateService", &Provision::handleDeactivateService},
    {u"PauseService", &Provision::handlePauseService},
    {u"AddAccount", &Provision::handleAddAccountCommand},
    {u"AddAccountEx", &Provision::handleAddAccountExCommand},
    {u"RemoveAccount", &Provision::handleRemoveAccount},
    {u"SendMarketingMail", &Provision::handleSendMarketingMail},
    {u"UpdatePassword", &Provision::handleUpdatePassword},
    {u"LookupIspConfiguration", &Provision::handleLookupIspConfiguration},
};

// ---- the typed views ----

YxObjectList YxProvConnectorMap::GetISPServerList() const { return getList(kKeyIspServers); }

int32_t YxProvISPServerMap::getServerId() const { return getInt(kKeyIspServerId, -1); }

YxObjectList YxProvGetAvailConnectorsResponse::getConnectors() const { return getList(kKeyConnectors); }

// ---- construction and dispatch ----

void YxDeviceIPCProvisionAdapter::TimerRelease::operator()(YxTimer* timer) const
{
    if (timer)
        timer->release();
}

YxDeviceIPCProvisionAdapter::YxDeviceIPCProvisionAdapter(YxClientContext* context)
    : YxDeviceIPCServerAdapter(context, u"Provision"), timer_(YxTimer::newTimer())
{
    setFunctionTable(g_provisionFunctionDefs, sizeof g_provisionFunctionDefs / sizeof g_provisionFunctionDefs[0]);
}

YxDeviceIPCProvisionAdapter::~YxDeviceIPCProvisionAdapter()
{
    // The timer's entries name masters by id only; nothing they point at goes with them.
    if (timer_)
        while (timer_->takeNext()) {
        }
}

void YxDeviceIPCProvisionAdapter::setAliasDomains(const YxString& first, const YxString& second)
{
    aliasDomainA_ = first;
    aliasDomainB_ = second;
}

YxError YxDeviceIPCProvisionAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                      YxObject& result)
{
    if (const auto* route = yx::ipc::findRoute(kRoutes, function))
        return (this->*route->handler)(params, result);
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

// ---- connectors ----

YxError YxDeviceIPCProvisionAdapter::handleGetAvailableConnectors(const YxObjectList& args, YxObject& result)
{
    YxClientContext* context = getClientContext();
    const YxObjectList scopes(args.getAt(0));
    const YxObject refresh = args.getAt(1);
    const YxObject first = scopes.getSize() > 0 ? scopes.getAt(0) : YxObject();
    if (first.getType() == YX_TYPE_INTEGER && YxInteger(first).getValue() == 6019)
        return YxError(6019, yx::kOk, YxString(u"There are no Druvan instances available for this user/device"));

    bool checkPhone = false;
    if (context->getNumAccounts(false) > 0) {
        checkPhone = context->isPaused() && context->getPauseReason() == kPauseReasonPhoneNumber;
    } else {
        YxObject lookup;
        const YxResult read = YxSettingsGetValue(context, 0, 0, kGlobalSettingDirectoryLookup, lookup);
        if (yx::succeeded(read) && booleanOr(lookup, false)) {
            YxIntArrayMap state;
            state.put(kKeyScopes, scopes);
            state.put(kKeyRefresh, refresh);
            return createPendingTaskResponse(YxGlobalServiceDirectoryLookup(context), state, result);
        }
        checkPhone = true;
    }
    if (checkPhone) {
        bool started = false;
        YxError checked = checkPhoneNumber(scopes, result, started);
        if (started)
            return checked;
    }
    return startConnectorList(booleanOr(refresh, false), scopes, YxObject(), result);
}

YxError YxDeviceIPCProvisionAdapter::startConnectorList(bool refresh, const YxObjectList& scopes, const YxObject& state,
                                                        YxObject& result)
{
    enableConnectivityForManualRequest();
    return createPendingTaskResponse(YxConnectorGetAvailableList(getClientContext(), refresh, scopes), state, result);
}

YxError YxDeviceIPCProvisionAdapter::checkPhoneNumber(const YxObject& state, YxObject& result, bool& started)
{
    YxClientContext* context = getClientContext();
    started = false;
    if (context->getMSISDNValidationMethod() == Yx_MSISDN_VALIDATION_NONE)
        return YxError::ok();
    started = true;
    return startPhoneNumberValidation(state, result);
}

YxError YxDeviceIPCProvisionAdapter::continueAfterDirectoryLookup(const YxObject& stateObject, YxObject& result)
{
    enableConnectivityForManualRequest();
    const YxIntArrayMap state(stateObject);
    const YxObjectList scopes = state.getList(kKeyScopes);
    bool started = false;
    YxError outcome = checkPhoneNumber(scopes, result, started);
    if (started)
        return outcome;
    if (YxLogger* log = provisionLog())
        log->info("GSD look up was done - get available connectors scope : %ws", scopes.toString().c_str());
    return startConnectorList(booleanOr(state.get(kKeyRefresh), false), scopes, stateObject, result);
}

YxError YxDeviceIPCProvisionAdapter::continueAfterPhoneNumber(YxClientTask* task, const YxError& outcome,
                                                              YxObject& result)
{
    YxError validation(outcome.isNull() ? 0 : outcome.getCode());
    if (validation.getCode() == 0) {
        const YxObject response = task->getTaskResponseData();
        validation = response.isNull() ? YxError(2099) : YxIntArrayMap(response).getError(1);
        if (validation.isNull())
            validation = YxError::ok();
    }
    YxClientContext* context = getClientContext();
    if (validation.getCode() != 0) {
        if (context->doesMSISDNValidationBlockUsage())
            return validation;
        if (YxLogger* log = provisionLog())
            log->warning("msisdn validation failed. blocksUsage=%d", 0);
    }
    const YxObjectList scopes(getPendingTaskRequestState(task->id));
    if (YxLogger* log = provisionLog())
        log->info("MSISDN validation was done - get available connectors scope : %ws", scopes.toString().c_str());
    return startConnectorList(false, scopes, YxObject(), result);
}

// ---- services ----

YxError YxDeviceIPCProvisionAdapter::buildServiceList(YxClientContext* context, uint8_t accountId, YxIntArrayMap& out)
{
    YxClientConfig* config = context->getConfig();
    if (!config)
        return YxError(yx::ipc::kErrorFailed, kNoClientConfig);
    YxClientAccountImpl* account = YxAccountGetById(context, accountId, false);
    if (!account)
        return YxError(kCodeNoAccount, yx::kNotFound);
    const YxIntArrayMap available = config->getAvailableServices(accountId);
    YxIntArrayMap services;
    for (int32_t i = 0; i < available.getCount(); ++i) {
        const uint16_t contentId = static_cast<uint16_t>(available.getKeyAt(i));
        if (!YxServiceIsAvailableById(account, contentId))
            continue;
        YxDeviceIPCServiceInfo info;
        info.putBoolean(0x10283C, YxServiceIsInPossibleEnabledState(account, contentId));
        info.put(0x10283D, contentIdToString(contentId));
        YxClientService* im = contentId == yx::im::kServiceId ? YxServiceGetActiveById(account, contentId) : nullptr;
        if (im) {
            namespace keys = yx::records::im;
            const YxRosterEntry presence = YxGetIMPresence(im);
            const YxRosterEntry inactive = YxGetIMInactivePresence(im);
            info.putInt(keys::kPresenceType, presence.getPresenceType());
            info.put(keys::kStatusText, presence.getStatusText());
            info.putInt(0x107421, inactive.getPresenceType());
            info.put(0x107422, inactive.getStatusText());
            info.putShort(0x107413, static_cast<int16_t>(YxGetIMOperationMode(im)));
            info.putInt(0x107412, YxGetGatewayStatus(im));
            info.putAll(YxGetIMLoginInfo(im));
        }
        services.put(contentId, info);
    }
    out = services;
    return YxError::ok();
}

YxError YxDeviceIPCProvisionAdapter::handleGetServices(const YxObjectList& args, YxObject& result)
{
    YxIntArrayMap services;
    const YxError built = buildServiceList(getClientContext(), lowByte(args.getAt(0)), services);
    if (built.getCode() == kCodeNoAccount)
        return YxError(kCodeNoAccount, yx::kNotFound, YxString(u"no such account"));
    if (built.getCode() != 0)
        return YxError(yx::ipc::kErrorFailed, built.getResult(), YxString(u"failed to get service list"));
    result = services;
    return YxError::ok();
}

namespace {

YxError noSuchAccount() { return YxError(kCodeNoAccount, yx::kNotFound, YxString(u"no such account")); }

YxError noActiveService()
{
    return YxError(yx::ipc::kErrorBadRequest, yx::kNotFound,
                   YxString(u"there is no active service for the specified content id"));
}

}  // namespace

YxError YxDeviceIPCProvisionAdapter::handleDeactivateService(const YxObjectList& args, YxObject&)
{
    YxClientAccountImpl* account = YxAccountGetById(getClientContext(), lowByte(args.getAt(0)), false);
    if (!account)
        return noSuchAccount();
    const uint16_t contentId = yx::ipc::contentIdOf(args.getAt(1));
    if (!YxServiceGetActiveById(account, contentId))
        return noActiveService();
    enableConnectivityForManualRequest();
    YxServiceDeactivate(account, contentId, booleanOr(args.getAt(2), true));
    return YxError::ok();
}

YxError YxDeviceIPCProvisionAdapter::handlePauseService(const YxObjectList& args, YxObject&)
{
    const uint8_t id = lowByte(args.getAt(0));
    YxClientAccountImpl* account = YxAccountGetById(getClientContext(), id, false);
    if (!account)
        return noSuchAccount();
    if (id == kPingAccount)
        return YxError(yx::ipc::kErrorBadRequest, yx::kFailed, YxString(u"ping service doesn't support pause"));
    const uint16_t contentId = yx::ipc::contentIdOf(args.getAt(1));
    if (!YxServiceGetActiveById(account, contentId))
        return noActiveService();
    YxServicePause(account, contentId);
    return YxError::ok();
}

// ---- removal, marketing mail, passwords and the ISP lookup ----

YxError YxDeviceIPCProvisionAdapter::handleRemoveAccount(const YxObjectList& args, YxObject& result)
{
    const uint8_t id = lowByte(args.getAt(0));
    if (id < 1 || id > 126)
        return YxError::create(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, u"invalid account id %d",
                               static_cast<int>(id));
    YxClientAccountImpl* account = YxAccountGetById(getClientContext(), id, true);
    if (!account)
        return noSuchAccount();
    enableConnectivityForManualRequest();
    if (account->getAccountStatus() == kAccountBeingRemoved)
        return YxError::ok();
    return createPendingTaskResponse(YxAccountRemove(account), YxObject(), result);
}

YxError YxDeviceIPCProvisionAdapter::handleSendMarketingMail(const YxObjectList& args, YxObject& result)
{
    return createPendingTaskResponse(YxSendMarketingMail(getClientContext(), YxString(args.getAt(0))), YxObject(),
                                     result);
}

YxError YxDeviceIPCProvisionAdapter::handleUpdatePassword(const YxObjectList& args, YxObject& result)
{
    YxClientAccountImpl* account = YxAccountGetById(getClientContext(), lowByte(args.getAt(0)), true);
    if (!account)
        return noSuchAccount();
    const YxString password(args.getAt(1));
    YxAccountSetPassword(account, password, booleanOr(args.getAt(2), false));
    const YxObject reRegister = args.getAt(3);
    if (reRegister.getType() == YX_TYPE_BOOLEAN && !YxBoolean(reRegister).getValue())
        return YxError::ok();
    enableConnectivityForManualRequest();
    return createPendingTaskResponse(YxAccountRegister(account, wide(password).c_str()), YxObject(), result);
}

YxError YxDeviceIPCProvisionAdapter::handleLookupIspConfiguration(const YxObjectList& args, YxObject& result)
{
    const uint32_t task = YxLookupIspConfiguration(getClientContext(), YxString(args.getAt(0)), YxString(args.getAt(1)),
                                                   YxString(args.getAt(2)));
    return createPendingTaskResponse(task, YxObject(), result);
}

// ---- task completion ----

void YxDeviceIPCProvisionAdapter::handleTaskCompletion(YxClientTask* task)
{
    YxClientContext* context = getClientContext();
    if (!context || !task || !hasPendingTaskId(task->id))
        return;
    YxError outcome = taskOutcome(task);
    YxObject data = task->getTaskResponseData();
    uint32_t newTaskId = 0;
    const auto movedTo = [&](const YxError& error) {
        if (yx::ipc::isPending(error) && !error.getNestedError().isNull())
            newTaskId = static_cast<uint32_t>(error.getNestedError().getCode());
        return error;
    };
    switch (task->type) {
        case Yx_TASK_GET_CONNECTORS: applyGroupToKeys(data, kGroup, false, 1, 1023); break;
        case Yx_TASK_LOOKUP_CONNECTOR:
        case Yx_TASK_SEND_NEW_ISP_SERVER:
        case Yx_TASK_VALIDATE_URL:
        case Yx_TASK_REGISTER_WITH_CONNECTOR:
        case Yx_TASK_ACCOUNT_LOGIN: outcome = movedTo(continueAccountCreation(task, outcome, data)); break;
        case Yx_TASK_ACCOUNT_REMOVE:
            if (YxLogger* log = provisionLog())
                log->info("YxDeviceIPCProvisionAdapter::handleTaskCompletion for task type YX_TASK_ACCOUNT_REMOVE");
            if (context->isPaused() && context->getPauseReason() == Yx_PAUSE_REASON_STORAGE_FULL)
                restartStorageMonitor();
            break;
        case Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP:
            if (!outcome.isNull() && (outcome.getCode() == 0 || outcome.getResult() == yx::kUnsupported)) {
                YxObject ignored;
                outcome = movedTo(continueAfterDirectoryLookup(getPendingTaskRequestState(task->id), ignored));
            }
            break;
        case Yx_TASK_SEND_MSISDN_VALIDATION: {
            YxObject ignored;
            outcome = movedTo(continueAfterPhoneNumber(task, outcome, ignored));
            break;
        }
        default: break;
    }
    const YxObject master = subTasks_.get(static_cast<int32_t>(task->id));
    if (!master.isNull()) {
        updateMasterTask(static_cast<uint32_t>(YxInteger(master).getValue()), newTaskId, task->id, outcome, data);
        subTasks_.remove(static_cast<int32_t>(task->id));
    } else if (YxIPCServerManagerInterface* manager = context->getIPCServerManager())
        manager->updatePendingResponsePacket(task->id, outcome, data);
    removePendingTaskId(task->id);
    if (task->type == Yx_TASK_GET_CONNECTORS)
        applyGroupToKeys(data, kGroup, true, 1, 1023);
}
