#include "yx/client_accounts/ping_service.h"

#include "yx/accounts/client_config.h"
#include "yx/base/logger.h"
#include "yx/base/mutex.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_services.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/packet_header.h"
#include "yx/transport/provisioning_content_handler.h"

#include "service_transport.h"

using namespace yx::ping;

namespace {

constexpr uint8_t kPingPriority = 1;
constexpr uint8_t kPingAckReason = 255;
constexpr YxResult kNoTransport = 0xC0010004;
constexpr int32_t kResponseError = 1, kResponseInstance = 30;
constexpr int32_t kErrorWrongTask = 300, kErrorRedirect = 308, kErrorLoginTimedOut = 105, kErrorStoring = 100;
constexpr uint8_t kAccountLoggingIn = 2;

YxLogger* pingLog() { return YxLogger::getLogger("sdapi.ping"); }

#define YX_PING_LOG(method, ...)       \
    do {                               \
        if (YxLogger* log = pingLog()) \
            log->method(__VA_ARGS__);  \
    } while (0)

void* pingTokenOf(uint32_t taskId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)); }
uint32_t pingTaskIdOf(void* token) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token)); }

const char16_t* textOf(const YxString& text) { return text.isNull() ? u"" : text.c_str(); }

YxString stringAt(const YxIntArrayMap& map, int32_t key)
{
    const YxObject value = map.isNull() ? YxObject() : map.get(key);
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(YxObject());
}

YxIntArrayMap readMessage(YxInputStream* in, YxResult* result)
{
    const YxObject value = YxObject::createFromStream(in, result);
    if (yx::succeeded(*result) && value.getType() != YX_TYPE_INT_ARRAY_MAP)
        *result = 0xC0020004;
    return yx::failed(*result) ? YxIntArrayMap(YxObject()) : YxIntArrayMap(value);
}

YxClientContext* contextOf(const YxClientService* service)
{
    return static_cast<YxClientContext*>(const_cast<YxClientService*>(service)->getAccount()->getContext());
}

}  // namespace

// ---- the delivery observer ----

void YxPingTransportDeliveryObserver::sendFailed(const YxTransportAddress*, void* token, uint8_t)
{
    fail(token, Yx_TASK_STATE_FAILED);
}

void YxPingTransportDeliveryObserver::sendTimedOut(const YxTransportAddress*, void* token)
{
    fail(token, Yx_TASK_STATE_TIMED_OUT);
}

void YxPingTransportDeliveryObserver::fail(void* token, uint8_t state)
{
    if (!service_) {
        YX_PING_LOG(error, "The ping service is NULL");
        return;
    }
    YxClientAccountImpl* account = service_->getAccount();
    if (!account || account->isBeingRemoved()) {
        YX_PING_LOG(error, "ping transport send timeout - invalid account");
        return;
    }
    YxClientTask* task = service_->getTask(pingTaskIdOf(token));
    if (task && !task->isDone() && task->type == kTaskRegister)
        service_->finishTask(task, state, YxObject(), YxError());
}

// ---- construction ----

YxClientPingService::YxClientPingService(YxClientAccountImpl* account) : YxClientService(account, kPingServiceId)
{
    YxClientContext* context = contextOf(this);
    observer_ = yx::services::keptObserver(context, new YxPingTransportDeliveryObserver(this));
    multiplexer_ = yx::services::attachContentHandler(context, account->getInstanceId(), kPingContent, this);
    logRegistrations();
}

YxClientPingService::~YxClientPingService()
{
    if (observer_)
        observer_->disable();
    if (multiplexer_)
        multiplexer_->setContentHandler(getAccount()->getInstanceId(), kPingContent, nullptr);
}

void YxClientPingService::logRegistrations() const
{
    const YxPingRegisterList list = getPingRegisterList();
    if (list.isNull() || list.isEmpty())
        return;
    YX_PING_LOG(info, "---------Register Ping apps------------");
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        const YxPingRegisterInfo info(list.getAt(i));
        YX_PING_LOG(info, "service description/key/status: %ws/%ws/%d.", textOf(info.getDescription()),
                    textOf(info.getKey()), info.getStatus());
    }
    YX_PING_LOG(info, "---------------------------------------");
}

// ---- the list ----

YxPingRegisterList YxClientPingService::getPingRegisterList() const
{
    YxClientConfig* config = getAccount()->getGlobalConfig();
    if (!config) {
        YX_PING_LOG(error, "Global configuration not available, unable to determine current service status");
        return YxPingRegisterList(YxObject());
    }
    return YxPingRegisterList(config->getPingRegisterInfoList());
}

bool YxClientPingService::setPingRegisterList(const YxPingRegisterList& list)
{
    YxClientConfig* config = getAccount()->getGlobalConfig();
    if (!config) {
        YX_PING_LOG(error, "Global configuration not available, unable to determine current service status");
        return false;
    }
    if (config->setPingRegisterInfoList(list))
        return true;
    // What the file did not take must not linger in memory for a later commit to write.
    config->rollbackAccounts();
    return false;
}

int32_t YxClientPingService::getPingRegisterListSize() const
{
    const YxPingRegisterList list = getPingRegisterList();
    return list.isNull() ? 0 : static_cast<int32_t>(list.getSize());
}

void YxClientPingService::filterInvalidPingMessage(YxIntArrayMap& message) const
{
    const YxObject packages = message.isNull() ? YxObject() : message.get(ping_packageList);
    if (packages.getType() != YX_TYPE_LIST)
        return;
    const YxPingRegisterList list = getPingRegisterList();
    YxObjectList entries(packages);
    for (uint32_t i = entries.getSize(); i-- > 0;) {
        const YxIntArrayMap entry(entries.getAt(i));
        const YxString description =
            entry.getType() == YX_TYPE_INT_ARRAY_MAP ? stringAt(entry, ping_serviceDescription) : YxString(YxObject());
        const YxString key =
            entry.getType() == YX_TYPE_INT_ARRAY_MAP ? stringAt(entry, ping_serviceKey) : YxString(YxObject());
        const bool registered =
            !description.isNull() && !key.isNull() && !list.isNull() && list.isValideSnsAccount(description, key);
        if (!registered)
            entries.removeAt(i);
    }
}

// ---- sending ----

YxResult YxClientPingService::send(bool request, uint16_t commandId, const YxIntArrayMap& record, uint32_t token)
{
    if (!multiplexer_)
        return kNoTransport;
    YxObjectPayload payload(record);
    const YxTransportAddress* peer = getAccount()->getEndpointAddress();
    const uint8_t instance = getAccount()->getInstanceId();
    if (request)
        return multiplexer_->sendRequest(instance, peer, kPingContent, commandId, &payload, observer_,
                                         pingTokenOf(token), false, kPingPriority, false, nullptr);
    return multiplexer_->sendData(instance, peer, kPingContent, commandId, &payload, observer_, pingTokenOf(token),
                                  false, false, kPingPriority, false, false, nullptr);
}

YxResult YxClientPingService::sendPingRegister(const YxIntArrayMap& request, uint32_t token)
{
    return send(true, kRegister, request, token);
}

YxResult YxClientPingService::sendPingUnregister(const YxIntArrayMap& request, uint32_t token)
{
    return send(false, kUnregister, request, token);
}

// ---- tasks ----

bool YxClientPingService::taskTypeRequiresConnection(uint32_t type) const
{
    return type == kTaskRegister || type == kTaskUnregister || YxClientService::taskTypeRequiresConnection(type);
}

void YxClientPingService::processTask(YxClientTask* task)
{
    const uint32_t type = task->type;
    if (type != kTaskRegister && type != kTaskUnregister && type != kTaskPingReceived) {
        YxClientService::processTask(task);
        return;
    }
    switch (task->state) {
        case Yx_TASK_STATE_PENDING:
            if (type == kTaskRegister)
                startRegister(task);
            else if (type == kTaskUnregister)
                startUnregister(task);
            else
                sysTaskFinished(task, yx::kOk, true);
            break;
        case Yx_TASK_STATE_IN_PROGRESS: endWaitingTask(task); break;
        case Yx_TASK_STATE_CANCELLING:
            task->updateTaskState(Yx_TASK_STATE_CANCELLED);
            taskFinished(task, true);
            break;
        case Yx_TASK_STATE_COMPLETED:
            if (type == kTaskRegister)
                completeRegister(task);
            else
                taskFinished(task, true);
            break;
        case Yx_TASK_STATE_CANCELLED:
        case Yx_TASK_STATE_TIMED_OUT:
        case Yx_TASK_STATE_FAILED: taskFinished(task, true); break;
        default: break;
    }
}

void YxClientPingService::startRegister(YxClientTask* task)
{
    YX_PING_LOG(info, "process Yx_TASK_PING_REGISTER");
    const YxObject request = task->getTaskRequestData();
    const YxResult sent =
        request.getType() == YX_TYPE_INT_ARRAY_MAP ? sendPingRegister(YxIntArrayMap(request), task->id) : kNoTransport;
    if (yx::succeeded(sent)) {
        taskInProgress(task, kRegisterTimeoutMillis, false);
        return;
    }
    YX_PING_LOG(error, "Error 0x%x encountered when sending login for account %d", static_cast<unsigned>(sent),
                int{getAccount()->getAccountId()});
    task->updateTaskState(Yx_TASK_STATE_FAILED);
    taskFinished(task, true);
}

void YxClientPingService::completeRegister(YxClientTask* task)
{
    const YxObject requestData = task->getTaskRequestData();
    if (requestData.getType() != YX_TYPE_INT_ARRAY_MAP) {
        const YxString text(u"Failed to get the taskRequestData of Yx_TASK_PING_REGISTER.");
        YX_PING_LOG(error, "Failed to get the taskRequestData of Yx_TASK_PING_REGISTER.");
        task->setError(YxError(kErrorStoring, kNoTransport, text));
        task->updateTaskState(Yx_TASK_STATE_FAILED);
        taskFinished(task, true);
        return;
    }
    const YxIntArrayMap request(requestData);
    YxPingRegisterList list = getPingRegisterList();
    if (list.isNull())
        list = YxPingRegisterList(YxObjectList());
    const YxString description = stringAt(request, kRequestDescription), key = stringAt(request, kRequestKey);
    const uint32_t before = list.getSize();
    list.addService(description, key);
    // A registration the configuration did not take is no registration: the caller hears so.
    // A commit can fail after its data reached the file; what the store holds then decides.
    if (list.getSize() != before && !setPingRegisterList(list) &&
        getPingRegisterList().getRegisterInfo(description, key).isNull()) {
        YX_PING_LOG(error, "Could not store the ping registration %ws/%ws", textOf(description), textOf(key));
        task->setError(YxError(kErrorStoring, yx::kFailed));
        task->updateTaskState(Yx_TASK_STATE_FAILED);
        taskFinished(task, true);
        return;
    }
    YX_PING_LOG(info, "Add service info %ws/%ws size %d", textOf(description), textOf(key),
                static_cast<int>(list.getSize()));
    taskFinished(task, true);
}

void YxClientPingService::startUnregister(YxClientTask* task)
{
    YX_PING_LOG(info, "process Yx_TASK_PING_UNREGISTER");
    YxPingRegisterList list = getPingRegisterList();
    const YxObject requestData = task->getTaskRequestData();
    if (!list.isNull() && requestData.getType() == YX_TYPE_INT_ARRAY_MAP) {
        const YxIntArrayMap request(requestData);
        const YxString description = stringAt(request, kRequestDescription), key = stringAt(request, kRequestKey);
        const YxPingRegisterInfo info = list.getRegisterInfo(description, key);
        if (info.isValid() && info.getStatus() == kStatusUnregistering) {
            const YxResult sent = sendPingUnregister(request, task->id);
            if (yx::failed(sent)) {
                YX_PING_LOG(error, "Error 0x%x encountered when sending logout for account %d",
                            static_cast<unsigned>(sent), int{getAccount()->getAccountId()});
                task->updateTaskState(Yx_TASK_STATE_FAILED);
                taskFinished(task, true);
                return;
            }
            list.RemoveService(description, key);
            YX_PING_LOG(info, "Remove service info %ws/%ws  size %d", textOf(description), textOf(key),
                        static_cast<int>(list.getSize()));
            setPingRegisterList(list);
        }
    }
    sysTaskFinished(task, yx::kOk, true);
}

// ---- receiving ----

YxResult YxClientPingService::responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                                               uint16_t commandId, YxInputStream* in)
{
    YxResult read = yx::kOk;
    const YxIntArrayMap response = readMessage(in, &read);
    if (yx::failed(read)) {
        YX_PING_LOG(error, "Failed to deserialize ping message: %s", "not a record");
        return yx::kOk;
    }
    if (contentId == kPingContent && commandId == kRegisterResponse)
        handleRegisterResponse(token, header, response);
    return yx::kOk;
}

void YxClientPingService::handleRegisterResponse(void* token, const YxTransportPacketHeader* header,
                                                 const YxIntArrayMap& response)
{
    YxClientAccountImpl* account = getAccount();
    if (account->getAccountStatus() == kAccountLoggingIn)
        account->setAccountStatus(YxClientAccount::kStatusActive, 0);
    const YxError error = response.getError(kResponseError);
    YxClientTask* task = getTask(pingTaskIdOf(token));
    if (task && !task->isDone()) {
        if (task->type != kTaskRegister) {
            finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(kErrorWrongTask));
        } else if (error.isNull()) {
            finishTask(task, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
        } else if (error.getCode() == kErrorRedirect) {
            YX_PING_LOG(info, "Received server login redirect, going to log in again with updated address information");
            if (!account->isBeingRemoved()) {
                const YxTransportAddress& source = header->getSource();
                const int16_t instance = response.getShort(kResponseInstance, 0);
                account->setEndpointAddress(
                    YxTransportAddress(source.getNOCId(), source.getHostId(), static_cast<uint8_t>(instance)));
            }
            finishTask(task, Yx_TASK_STATE_PENDING, YxObject(), YxError());
        } else if (error.getCode() == kErrorLoginTimedOut) {
            YX_PING_LOG(error, "Login timed out");
            finishTask(task, Yx_TASK_STATE_TIMED_OUT, YxObject(), error);
        } else {
            YX_PING_LOG(error, "Couldn't login, %ws", textOf(error.getDescription()));
            finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), error);
        }
    }
}

YxResult YxClientPingService::dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t,
                                           uint16_t commandId, YxInputStream* in)
{
    if (commandId != kPing)
        return yx::kOk;
    YxResult read = yx::kOk;
    YxIntArrayMap message = readMessage(in, &read);
    YxClientAccountImpl* account = getAccount();
    if (yx::failed(read)) {
        YX_PING_LOG(error, "Failed to deserialize ping message: %s", "not a record");
    } else if (account && !account->isBeingRemoved()) {
        filterInvalidPingMessage(message);
        const YxObject packages = message.get(ping_packageList);
        if (packages.getType() == YX_TYPE_LIST && !YxObjectList(packages).isEmpty())
            addLocalAsyncTask(kTaskPingReceived, message, 0, true);
    }
    if (multiplexer_)
        multiplexer_->acknowledge(header->getDestination().getInstanceId(), &header->getSource(), token, true,
                                  kPingAckReason);
    return yx::kOk;
}

// ---- the device API ----

namespace {

// Queues the device API's task under the context's lock.
uint32_t queuePingTask(YxClientPingService* service, uint32_t type, const YxString& description, const YxString& key,
                       const YxString& third, const YxString* fourth, const YxString& fifth)
{
    if (!service)
        return 0;
    YxLock lock(contextOf(service)->getGlobalLock());
    YxIntArrayMap request(5);
    request.put(kRequestDescription, description);
    request.put(kRequestKey, key);
    request.put(kRequestThird, third);
    if (fourth)
        request.put(kRequestFourth, *fourth);
    request.put(kRequestFifth, fifth);
    return service->addLocalAsyncTask(type, request, 0, true);
}

}  // namespace

uint32_t YxPingRegister(YxClientPingService* service, const YxString& description, const YxString& key,
                        const YxString& third, const YxString& fourth, const YxString& fifth)
{
    return queuePingTask(service, kTaskRegister, description, key, third, &fourth, fifth);
}

// The unregistration's fourth argument goes where the registration's fifth does.
uint32_t YxPingUnregister(YxClientPingService* service, const YxString& description, const YxString& key,
                          const YxString& third, const YxString& fourth)
{
    return queuePingTask(service, kTaskUnregister, description, key, third, nullptr, fourth);
}

int32_t YxPingGetRegisterListSize(YxClientPingService* service)
{
    return service ? service->getPingRegisterListSize() : 0;
}
