// The Ping adapter's commands, its queue of Register requests and the steps that make the ping
// account ready for each: created when missing, its ping service activated, registered with a
// connector when it is not yet, then the registration itself; pings arrive as events.
#include "yx/ipc/ping_adapter.h"

#include "adapter_values.h"
#include "provision_adapter_access.h"
#include "yx/accounts/client_task.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/device_api.h"
#include "yx/api/settings_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/ping_service.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/provision_adapter.h"
#include "yx/base/transport_address.h"

namespace slot = yx::ipc::slots;
using yx::ipc::describe;
using yx::ipc::isPending;
using yx::ipc::kBusy;
using yx::ipc::kErrorBadRequest;
using yx::ipc::kErrorFailed;
using yx::ipc::plain;
using yx::ipc::provision::equalsIgnoringCase;
using yx::ipc::provision::kAccountBeingRemoved;
using yx::ipc::provision::kCodeNoAccount;
using yx::ipc::provision::kCodeRefused;
using yx::ipc::provision::kGlobalSettingDirectoryLookup;
using yx::ipc::provision::kKeyConnectorId;
using yx::ipc::provision::kKeyHostId;
using yx::ipc::provision::kKeyIspServerId;
using yx::ipc::provision::kKeyNocId;

namespace yx::ipc::ping {

inline YxLogger* pingLog() { return YxLogger::getLogger("IPC.Ping"); }

constexpr uint8_t kStatusNew = 1, kStatusRegistered = 2, kStatusLoggedIn = 3;

YxError cancelledRequest() { return YxError(0, kCanceled, YxString(u"The request was cancelled.")); }

YxString textOf(const YxObject& value) { return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(u""); }

const char16_t* shown(const YxIntArrayMap& map, int32_t key)
{
    const YxObject value = map.get(key);
    return value.getType() == YX_TYPE_STRING ? YxString(value).c_str() : u"";
}

}  // namespace yx::ipc::ping

using namespace yx::ipc::ping;
using yx::ping::kRequestDescription;
using yx::ping::kRequestFifth;
using yx::ping::kRequestFourth;
using yx::ping::kRequestKey;
using yx::ping::kRequestThird;

const YxIPCFunctionDesc g_pingFunctionDefs[2] = {
    describe(u"Register", slot::kText, slot::kText, slot::kTextOrNull, slot::kTextOrNull, slot::kTextOrNull),
    describe(u"Unregister", slot::kText, slot::kText, slot::kTextOrNull, slot::kTextOrNull),
};

YxDeviceIPCPingAdapter::YxDeviceIPCPingAdapter(YxClientContext* context) : YxDeviceIPCServerAdapter(context, u"Ping")
{
    setFunctionTable(g_pingFunctionDefs, 2);
}

YxDeviceIPCPingAdapter::~YxDeviceIPCPingAdapter() = default;

YxError YxDeviceIPCPingAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result)
{
    YxLogger* log = pingLog();
    if (log)
        log->info("process request %ws", function.c_str());
    if (function.text() == YxString(u"Register").text())
        return handleRegister(params, result);
    if (function.text() == YxString(u"Unregister").text())
        return handleUnregister(params, result);
    if (log)
        log->info("request processed");
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

// ---- look-ups ----

bool YxDeviceIPCPingAdapter::lookupOrValidationUnderWay()
{
    YxClientContext* context = getClientContext();
    for (const uint32_t type : {static_cast<uint32_t>(Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP),
                                static_cast<uint32_t>(Yx_TASK_SEND_MSISDN_VALIDATION)}) {
        const YxClientTask* task = context->getTaskByType(type, Yx_TASK_STATE_NONE);
        if (task && !task->isDone())
            return true;
    }
    return false;
}

bool YxDeviceIPCPingAdapter::runPhoneNumberCheck()
{
    YxClientContext* context = getClientContext();
    if (context->getMSISDNValidationMethod() == Yx_MSISDN_VALIDATION_NONE)
        return false;
    if (context->taskTypeRequiresConnection(Yx_TASK_SEND_MSISDN_VALIDATION))
        enableConnectivityForManualRequest();
    YxSendMSISDNValidation(context);
    return true;
}

YxClientAccountImpl* YxDeviceIPCPingAdapter::pingAccount(bool includeRemoved)
{
    return YxAccountGetById(getClientContext(), kPingAccount, includeRemoved);
}

YxClientPingService* YxDeviceIPCPingAdapter::pingServiceOf(YxClientAccountImpl* account)
{
    return account ? dynamic_cast<YxClientPingService*>(YxServiceGetActiveById(account, kPingContent)) : nullptr;
}

// ---- commands ----

YxError YxDeviceIPCPingAdapter::handleRegister(const YxObjectList& args, YxObject& result)
{
    YxClientContext* context = getClientContext();
    YxIntArrayMap registration;
    const int32_t keys[] = {kRequestDescription, kRequestKey, kRequestThird, kRequestFourth, kRequestFifth};
    for (uint32_t i = 0; i < 5; ++i)
        registration.put(keys[i], args.getAt(i));
    if (YxLogger* log = pingLog())
        log->info("handleRegister %ws/%ws/%ws/%ws/%ws", shown(registration, kRequestDescription),
                  shown(registration, kRequestKey), shown(registration, kRequestThird),
                  shown(registration, kRequestFourth), shown(registration, kRequestFifth));
    if (queue_.size() >= kMaxQueuedRegistrations)
        return plain(kErrorFailed, kBusy, u"too many ping registrations are waiting");
    if (!lookupOrValidationUnderWay() && YxAccountGetCount(context) == 0) {
        YxObject lookup;
        YxSettingsGetValue(context, 0, 0, kGlobalSettingDirectoryLookup, lookup);
        if (lookup.getType() == YX_TYPE_BOOLEAN && YxBoolean(lookup).getValue())
            YxGlobalServiceDirectoryLookup(context);
        else
            runPhoneNumberCheck();
    }
    RegisterRequestInfo request;
    request.registration = registration;
    uint32_t delay = kQueuedDelayMillis;
    if (queue_.empty() && !lookupOrValidationUnderWay()) {
        if (YxLogger* log = pingLog())
            log->info("This is first Ping.Register and there was no GSD or MSISDN was running.");
        delay = 0;
        request.delayed = false;
    }
    request.taskId = context->addLocalAsyncTask(kTaskPingAccountCreate, registration, delay,
                                                context->taskTypeRequiresConnection(kTaskPingAccountCreate));
    const YxError pending = createPendingTaskResponse(request.taskId, YxObject(), result);
    if (isPending(pending))
        queue_.push_back(request);
    return pending;
}

YxError YxDeviceIPCPingAdapter::handleUnregister(const YxObjectList& args, YxObject&)
{
    const YxString description = textOf(args.getAt(0));
    const YxString key = textOf(args.getAt(1));
    const YxString third = textOf(args.getAt(2));
    const YxString fourth = textOf(args.getAt(3));
    if (YxLogger* log = pingLog())
        log->info("handleUnregister %ws/%ws/%ws/%ws", description.c_str(), key.c_str(), third.c_str(), fourth.c_str());
    bool removed = false;
    for (size_t i = queue_.size(); i-- > 0;) {
        const YxIntArrayMap& queued = queue_[i].registration;
        if (equalsIgnoringCase(textOf(queued.get(kRequestDescription)), description) &&
            equalsIgnoringCase(textOf(queued.get(kRequestKey)), key)) {
            cancelRequest(i, cancelledRequest());
            removed = true;
        }
    }
    YxClientAccountImpl* account = pingAccount(false);
    YxClientPingService* service = pingServiceOf(account);
    if (!service)
        return removed ? YxError::ok() : plain(kCodeNoAccount, yx::kNotFound, u"no such account or service");
    YxPingRegisterList list = service->getPingRegisterList();
    int32_t index = -1;
    YxPingRegisterInfo info = list.isNull() ? YxPingRegisterInfo() : list.getRegisterInfo(description, key, &index);
    if (index < 0 || !info.isValid())
        return removed ? YxError::ok() : plain(kErrorBadRequest, yx::kNotFound, u"service information is not found");
    if (info.getStatus() == yx::ping::kStatusUnregistering) {
        if (YxLogger* log = pingLog())
            log->info("SNS account: %ws/%ws is been removing. ", description.c_str(), key.c_str());
        return YxError::ok();
    }
    info.putInt(yx::ping::kInfoStatus, yx::ping::kStatusUnregistering);
    info.put(4, fourth);
    info.put(5, third);
    service->setPingRegisterList(list);
    enableConnectivityForManualRequest();
    YxPingUnregister(service, description, key, third, fourth);
    return YxError::ok();
}

// ---- task completions ----

void YxDeviceIPCPingAdapter::handleTaskCompletion(YxClientTask* task)
{
    YxClientContext* context = getClientContext();
    if (!context || !task)
        return;
    const bool ofPingService = dynamic_cast<YxClientPingService*>(task->processor) != nullptr;
    const bool watched =
        task->type == Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP || task->type == Yx_TASK_SEND_MSISDN_VALIDATION;
    if (!hasPendingTaskId(task->id) && !watched && !ofPingService)
        return;
    const YxError error = taskOutcome(task);
    switch (task->type) {
        case Yx_TASK_SEND_MSISDN_VALIDATION: afterPhoneNumberValidation(task, error); return;
        case Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP: afterDirectoryLookup(error); return;
        case kTaskPingAccountCreate:
            if (isHeadTask(task))
                afterAccountCheck(task);
            return;
        case Yx_TASK_GET_CONNECTORS:
            if (isHeadTask(task))
                afterConnectorList(task, error);
            return;
        case Yx_TASK_REGISTER_WITH_CONNECTOR:
            if (YxLogger* log = pingLog())
                log->info("YX_TASK_REGISTER_WITH_CONNECTOR callback");
            if (isHeadTask(task))
                afterRegistration(error);
            return;
        default: break;
    }
    if (ofPingService && task->type == yx::ping::kTaskRegister) {
        if (YxLogger* log = pingLog())
            log->info("handling YX_TASK_PING_REGISTER");
        if (isHeadTask(task))
            finish(error);
        return;
    }
    if (ofPingService && task->type == yx::ping::kTaskUnregister)
        afterUnregistration();
    else if (ofPingService && task->type == yx::ping::kTaskPingReceived)
        broadcastEvent(u"Ping", task->getTaskRequestData());
    else
        YxDeviceIPCServerAdapter::handleTaskCompletion(task);
    if (YxIPCServerManagerInterface* manager = context->getIPCServerManager())
        manager->updatePendingResponsePacket(task->id, error, task->getTaskResponseData());
}

bool YxDeviceIPCPingAdapter::isHeadTask(const YxClientTask* task)
{
    YxLogger* log = pingLog();
    if (queue_.empty()) {
        if (log)
            log->info("Current queue size is empty!");
        return false;
    }
    if (queue_.front().taskId != task->id) {
        if (log)
            log->info("Task id is not the same, top in queue: %d, current: %d", static_cast<int>(queue_.front().taskId),
                      static_cast<int>(task->id));
        return false;
    }
    return true;
}

void YxDeviceIPCPingAdapter::afterPhoneNumberValidation(YxClientTask* task, const YxError& error)
{
    YxError validation(error.isNull() ? 0 : error.getCode());
    if (validation.getCode() == 0) {
        const YxObject response = task->getTaskResponseData();
        validation = response.isNull() ? YxError(2099) : YxIntArrayMap(response).getError(1);
        if (validation.isNull())
            validation = YxError::ok();
    }
    if (validation.getCode() != 0 && getClientContext()->doesMSISDNValidationBlockUsage()) {
        cancelAll(validation);
        return;
    }
    if (validation.getCode() != 0)
        if (YxLogger* log = pingLog())
            log->warning("msisdn validation failed. blocksUsage=%d", 0);
    enableConnectivityForManualRequest();
    startNextRequest();
}

void YxDeviceIPCPingAdapter::afterDirectoryLookup(const YxError& error)
{
    if (error.getCode() != 0 && error.getResult() != yx::kUnsupported) {
        cancelAll(error);
        return;
    }
    enableConnectivityForManualRequest();
    if (runPhoneNumberCheck())
        return;
    if (YxLogger* log = pingLog())
        log->info("GSD look up was done - !bValidationRequired");
    startNextRequest();
}

void YxDeviceIPCPingAdapter::afterAccountCheck(YxClientTask* task)
{
    YxLogger* log = pingLog();
    const YxIntArrayMap registration(task->getTaskRequestData());
    if (registration.isNull()) {
        if (log)
            log->warning("Failed to get the taskRequestData of YX_TASK_PING_ACCOUNT_CREATE.");
        finish(plain(kErrorFailed, yx::kFailed, u"Failed to get the taskRequestData of YX_TASK_PING_ACCOUNT_CREATE."));
        return;
    }
    enableConnectivityForManualRequest();
    YxClientAccountImpl* account = pingAccount(true);
    if (!account) {
        if (log)
            log->info("Call YxAcountCreate.");
        account = YxAccountCreate(getClientContext(), nullptr, kPingScope, nullptr, nullptr, -1);
        if (!account) {
            finish(plain(kCodeRefused, yx::kFailed, u"failed to create account instance"));
            return;
        }
    }
    if (account->getAccountStatus() == kAccountBeingRemoved)
        account->setAccountStatus(kStatusNew, 0);
    YxClientPingService* service = pingServiceOf(account);
    if (!service) {
        YxServiceActivateLocal(account, kPingContent);
        service = pingServiceOf(account);
    }
    if (!service) {
        finish(plain(kCodeNoAccount, yx::kNotFound, u"no such account or service"));
        return;
    }
    if (log)
        log->info("Ping service activated.");
    const uint8_t status = account->getAccountStatus();
    if (status != kStatusRegistered && status != kStatusLoggedIn) {
        if (log)
            log->info("GetAvailableConnector for Ping.");
        YxObjectList scopes;
        scopes.add(YxInteger(kPingScope));
        moveOn(YxConnectorGetAvailableList(getClientContext(), false, scopes));
        return;
    }
    const YxString description = textOf(registration.get(kRequestDescription));
    const YxString key = textOf(registration.get(kRequestKey));
    if (log)
        log->info("Call PingRegister %ws/%ws/%ws/%ws/%ws", description.c_str(), key.c_str(),
                  shown(registration, kRequestThird), shown(registration, kRequestFourth),
                  shown(registration, kRequestFifth));
    YxPingRegisterList list = service->getPingRegisterList();
    int32_t index = -1;
    const YxPingRegisterInfo info =
        list.isNull() ? YxPingRegisterInfo() : list.getRegisterInfo(description, key, &index);
    if (index >= 0 && info.isValid() && info.getStatus() == yx::ping::kStatusUnregistering) {
        if (log)
            log->info("cancel previous unregister request service info %ws/%ws", description.c_str(), key.c_str());
        list.RemoveService(description, key);
        service->setPingRegisterList(list);
    }
    moveOn(YxPingRegister(service, description, key, textOf(registration.get(kRequestThird)),
                          textOf(registration.get(kRequestFourth)), textOf(registration.get(kRequestFifth))));
}

void YxDeviceIPCPingAdapter::afterConnectorList(YxClientTask* task, const YxError& error)
{
    YxLogger* log = pingLog();
    if (error.getCode() != 0) {
        finish(error);
        return;
    }
    const YxProvGetAvailConnectorsResponse response(task->getTaskResponseData());
    const YxObjectList connectors = response.isNull() ? YxObjectList(YxObject()) : response.getConnectors();
    const YxIntArrayMap connector(connectors.isNull() || connectors.getSize() == 0 ? YxObject() : connectors.getAt(0));
    if (connector.isNull()) {
        if (log)
            log->info("Get an empty available connector list.");
        finish(plain(kErrorFailed, yx::kFailed, u"get an empty available connector list"));
        return;
    }
    YxClientAccountImpl* account = pingAccount(false);
    if (!account) {
        if (log)
            log->warning("Failed to get the ping account");
        finish(plain(kCodeNoAccount, yx::kNotFound, u"no such account"));
        return;
    }
    account->record().setEnterprise(textOf(connector.get(kKeyConnectorId)));
    account->record().setScope(kPingScope);
    account->setEndpointAddress(YxTransportAddress(static_cast<uint32_t>(connector.getInt(kKeyNocId, -1)),
                                                   static_cast<uint32_t>(connector.getInt(kKeyHostId, -1)), 0));
    if (connector.containsKey(kKeyIspServerId))
        account->record().setServerId(connector.getInt(kKeyIspServerId, -1));
    moveOn(YxAccountRegister(account, nullptr));
}

void YxDeviceIPCPingAdapter::afterRegistration(const YxError& error)
{
    if (error.getCode() != 0) {
        finish(error);
        return;
    }
    if (YxLogger* log = pingLog())
        log->info("Account registered with connector");
    YxClientAccountImpl* account = pingAccount(false);
    if (!account) {
        finish(plain(kCodeNoAccount, yx::kNotFound, u"no such account"));
        return;
    }
    if (account->getAccountStatus() == kAccountBeingRemoved) {
        finish(plain(kCodeRefused, yx::kInvalidState, u"account is being removed"));
        return;
    }
    YxClientPingService* service = pingServiceOf(account);
    if (!service) {
        finish(plain(kCodeNoAccount, yx::kNotFound, u"no such account or service"));
        return;
    }
    const YxIntArrayMap& registration = queue_.front().registration;
    moveOn(YxPingRegister(service, textOf(registration.get(kRequestDescription)), textOf(registration.get(kRequestKey)),
                          textOf(registration.get(kRequestThird)), textOf(registration.get(kRequestFourth)),
                          textOf(registration.get(kRequestFifth))));
}

void YxDeviceIPCPingAdapter::afterUnregistration()
{
    if (!queue_.empty())
        return;
    YxClientAccountImpl* account = pingAccount(true);
    if (!account)
        return;
    YxClientPingService* service = pingServiceOf(account);
    if (!service || service->getPingRegisterListSize() == 0)
        YxAccountRemove(account);
}

// ---- the queue ----

void YxDeviceIPCPingAdapter::answer(uint32_t taskId, const YxError& error)
{
    if (YxIPCServerManagerInterface* manager = getClientContext()->getIPCServerManager())
        manager->updatePendingResponsePacket(taskId, error, YxObject());
    removePendingTaskId(taskId);
}

bool YxDeviceIPCPingAdapter::moveAnswer(uint32_t oldTaskId, uint32_t newTaskId)
{
    if (YxLogger* log = pingLog())
        log->info("Update request with new Task id: %d, old task id: %d", static_cast<int>(newTaskId),
                  static_cast<int>(oldTaskId));
    YxObject ignored;
    const YxError moved = createPendingTaskResponse(newTaskId, getPendingTaskRequestState(oldTaskId), ignored);
    answer(oldTaskId, moved);
    return isPending(moved);
}

void YxDeviceIPCPingAdapter::moveOn(uint32_t newTaskId)
{
    const uint32_t oldTaskId = queue_.front().taskId;
    queue_.front().taskId = newTaskId;
    // A step that started no task has answered its client with the reason: the next goes on.
    if (!moveAnswer(oldTaskId, newTaskId)) {
        queue_.erase(queue_.begin());
        startNextRequest();
    }
}

void YxDeviceIPCPingAdapter::finish(const YxError& error)
{
    if (YxLogger* log = pingLog())
        log->info("The top Register request was finished.");
    answer(queue_.front().taskId, error.isNull() ? YxError::ok() : error);
    queue_.erase(queue_.begin());
    startNextRequest();
}

void YxDeviceIPCPingAdapter::startNextRequest()
{
    while (!queue_.empty() && queue_.front().delayed) {
        YxClientContext* context = getClientContext();
        RegisterRequestInfo& head = queue_.front();
        YxCancelTask(context, head.taskId);
        const uint32_t oldTaskId = head.taskId;
        head.taskId = context->addLocalAsyncTask(kTaskPingAccountCreate, head.registration, 0,
                                                 context->taskTypeRequiresConnection(kTaskPingAccountCreate));
        head.delayed = false;
        if (YxLogger* log = pingLog())
            log->info("Start Ping.Register, queue size: %d, account: %ws/%ws.", static_cast<int>(queue_.size()),
                      shown(head.registration, kRequestDescription), shown(head.registration, kRequestKey));
        if (moveAnswer(oldTaskId, head.taskId))
            return;
        queue_.erase(queue_.begin());
    }
}

void YxDeviceIPCPingAdapter::cancelRequest(size_t index, const YxError& error)
{
    if (index >= queue_.size())
        return;
    const RegisterRequestInfo request = queue_[index];
    if (request.taskId != kTaskNotStarted) {
        YxCancelTask(getClientContext(), request.taskId);
        if (YxLogger* log = pingLog())
            log->info("Cancel Ping.Register, index: %d, account: %ws/%ws.", static_cast<int>(index),
                      shown(request.registration, kRequestDescription), shown(request.registration, kRequestKey));
        answer(request.taskId, error.isNull() ? cancelledRequest() : error);
    }
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index == 0)
        startNextRequest();
}

void YxDeviceIPCPingAdapter::cancelAll(YxError error)
{
    if (error.isNull())
        error = cancelledRequest();
    const std::vector<RegisterRequestInfo> cancelledRequests = std::move(queue_);
    queue_.clear();
    for (const RegisterRequestInfo& request : cancelledRequests) {
        YxCancelTask(getClientContext(), request.taskId);
        answer(request.taskId, error);
    }
}
