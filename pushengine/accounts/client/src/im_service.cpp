#include "yx/client_accounts/im_service.h"

#include "yx/accounts/client_settings.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/packet_header.h"
#include "yx/transport/provisioning_content_handler.h"

#include "service_transport.h"

using namespace yx::im;

namespace {

constexpr YxSettingsNameSpace kSettingsNameSpace = Yx_SETTINGS_NAMESPACE_EXTERNAL;
using yx::services::kRequestPriority;
constexpr uint8_t kAckReason = 255;

YxLogger* imLog() { return YxLogger::getLogger("sdapi.im"); }

#define YX_IM_LOG(method, ...)        \
    do {                              \
        if (YxLogger* log = imLog())  \
            log->method(__VA_ARGS__); \
    } while (0)

// The multiplexer refuses a request without a token, so a request of no task carries the
// address of this object: never a task id, and looked up as none.
const char kNoTask = 0;

void* contextOfTask(uint32_t taskId)
{
    return taskId != 0 ? reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)) : const_cast<char*>(&kNoTask);
}
uint32_t taskIdOfContext(void* context)
{
    return context == &kNoTask ? 0 : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
}

YxClientContext* clientContextOf(const YxClientService* service)
{
    return static_cast<YxClientContext*>(const_cast<YxClientService*>(service)->getAccount()->getContext());
}

YxIntArrayMap readRecord(YxInputStream* in)
{
    YxResult result = yx::kOk;
    const YxObject value = YxObject::createFromStream(in, &result);
    return YxIntArrayMap(yx::succeeded(result) && value.getType() == YX_TYPE_INT_ARRAY_MAP ? value : YxObject());
}

char16_t lowered(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool sameText(const YxString& text, const char16_t* brand, bool ignoreCase)
{
    if (text.isNull())
        return false;
    const char16_t* chars = text.c_str();
    uint32_t i = 0;
    for (; i < text.length() && brand[i]; ++i)
        if (ignoreCase ? lowered(chars[i]) != lowered(brand[i]) : chars[i] != brand[i])
            return false;
    return i == text.length() && !brand[i];
}

bool isNotification(uint32_t type)
{
    switch (type) {
        case kTaskNewMessage:
        case kTaskRosterEntryChanged:
        case kTaskGatewayStatus:
        case kTaskOperationModeChanged:
        case kTaskNewMessageAlert:
        case kTaskInactiveAlert:
        case kTaskBuddySignedIn:
        case kTaskPresenceChanged:
        case kTaskOwnerInfoChanged: return true;
        default: return false;
    }
}

}  // namespace

// ---- the delivery observer ----

void YxInstantMessagingTransportDeliveryObserver::sendSucceeded(const YxTransportAddress* address, void* context)
{
    if (service_)
        service_->handleSendSucceed(address, context);
}

void YxInstantMessagingTransportDeliveryObserver::sendFailed(const YxTransportAddress* address, void* context,
                                                             uint8_t reason)
{
    if (service_)
        service_->handleSendFailed(address, context, reason);
}

void YxInstantMessagingTransportDeliveryObserver::sendTimedOut(const YxTransportAddress* address, void* context)
{
    if (service_)
        service_->handleSendTimedOut(address, context);
}

// ---- construction ----

YxClientInstantMessagingService::YxClientInstantMessagingService(YxClientAccountImpl* account)
    : YxClientService(account, kServiceId)
{
    for (uint32_t key : {kFirstUseSetting, kNewMessageAlertSetting, kInactiveAlertSetting})
        if (getSetting(key).isNull())
            setSetting(key, YxBoolean(true));
    readSettings();
    YxClientContext* context = clientContextOf(this);
    observer_ = new YxInstantMessagingTransportDeliveryObserver(this);
    if (!context->manageDeliveryObserver(observer_)) {
        delete observer_;
        observer_ = nullptr;
    }
    if (YxClientTransportManager* transport = context->getTransportManager())
        multiplexer_ = transport->getMultiplexer();
    if (multiplexer_)
        multiplexer_->setContentHandler(account->getInstanceId(), kServiceId, this);
    lastAccountStatus_ = account->getAccountStatus();
}

YxClientInstantMessagingService::~YxClientInstantMessagingService()
{
    if (observer_)
        observer_->disable();
    if (multiplexer_)
        multiplexer_->setContentHandler(getAccount()->getInstanceId(), kServiceId, nullptr);
}

void YxClientInstantMessagingService::readSettings()
{
    const YxObject presence = getSetting(kPresenceSetting);
    if (presence.getType() == YX_TYPE_INTEGER)
        presence_ = static_cast<YxPresenceType>(static_cast<uint8_t>(YxInteger(presence).getValue()));
    const YxObject inactive = getSetting(kInactivePresenceSetting);
    if (inactive.getType() == YX_TYPE_INTEGER)
        inactivePresence_ = static_cast<YxPresenceType>(static_cast<uint8_t>(YxInteger(inactive).getValue()));
    const auto text = [this](uint32_t key) {
        const YxObject value = getSetting(key);
        return YxString(value.getType() == YX_TYPE_STRING ? value : YxObject());
    };
    statusText_ = text(kStatusTextSetting);
    ownerNickname_ = text(kOwnerNicknameSetting);
    ownerAvatarPath_ = text(kOwnerAvatarPathSetting);
    inactiveStatusText_ = text(kInactiveStatusTextSetting);
}

YxObject YxClientInstantMessagingService::getSetting(uint32_t key) const
{
    YxClientSettings* settings = clientContextOf(this)->getSettings();
    return settings ? settings->getServiceInfo(getAccount()->getAccountId(), kServiceId, YxLong(key), nullptr,
                                               kSettingsNameSpace)
                    : YxObject();
}

YxResult YxClientInstantMessagingService::setSetting(uint32_t key, const YxObject& value)
{
    YxClientSettings* settings = clientContextOf(this)->getSettings();
    return settings ? settings->setServiceInfo(getAccount()->getAccountId(), kServiceId, YxLong(key), value, 0,
                                               kSettingsNameSpace, true)
                    : yx::kFailed;
}

// A roster save that never ran leaves the server's state behind ours: the next operation-mode
// request asks for a reset.
void YxClientInstantMessagingService::start()
{
    const YxObject savePending = getSetting(kRosterSavePendingSetting);
    if (savePending.getType() == YX_TYPE_BOOLEAN && YxBoolean(savePending).getValue())
        setSetting(kStateResetSetting, YxBoolean(true));
    setSetting(kRosterSavePendingSetting, YxBoolean(false));
}

// ---- brands ----

bool YxClientInstantMessagingService::brandIs(const char16_t* brand, bool ignoreCase) const
{
    const YxClientAccountRecord& record = getAccount()->record();
    if (record.getUsername().isNull())
        return false;
    return sameText(record.getAccountBrandId(), brand, ignoreCase);
}

bool YxClientInstantMessagingService::isYahooAccount() const { return brandIs(u"yahoo", false); }
bool YxClientInstantMessagingService::isGtalkAccount() const { return brandIs(u"gmail", true); }
bool YxClientInstantMessagingService::isMsnAccount() const { return brandIs(u"msn", true); }

// ---- tasks ----

bool YxClientInstantMessagingService::taskTypeRequiresConnection(uint32_t type) const
{
    switch (type) {
        case kTaskSendMessage:
        case kTaskSendPresence:
        case kTaskSendOperationMode:
        case kTaskModifyRoster:
        case kTaskKeepConnection:
        case kTaskSubscribeNetworkChange: return true;
        default: return YxClientService::taskTypeRequiresConnection(type);
    }
}

void YxClientInstantMessagingService::processTask(YxClientTask* task)
{
    if (task->state != Yx_TASK_STATE_PENDING) {
        processEndedTask(task);
        return;
    }
    if (isNotification(task->type)) {
        finishTask(task, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
        return;
    }
    switch (task->type) {
        case kTaskSendMessage: {
            // Anything but a map would go to the relay as a message: it is none.
            const YxObject message = task->requestData;
            sendTaskRequest(task, kMessageRequest, message.getType() == YX_TYPE_INT_ARRAY_MAP ? message : YxObject());
            break;
        }
        case kTaskModifyRoster: {
            const YxObject request = task->requestData;
            const YxIntArrayMap data(request.getType() == YX_TYPE_INT_ARRAY_MAP ? request : YxObject());
            YxRosterUpdateRequest update;
            YxObjectList roster;
            roster.add(data.getIntArrayMap(0));
            update.setRoster(roster);
            sendTaskRequest(task, kRosterRequest, update);
            break;
        }
        default: YxClientService::processTask(task); break;
    }
}

// Tasks 800 and 810: refused while the gateway is down or without a record, else sent and
// waiting for the answer.
void YxClientInstantMessagingService::sendTaskRequest(YxClientTask* task, uint16_t command, const YxObject& record)
{
    if (gatewayStatus_ >= Yx_GATEWAY_OFFLINE) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(kErrorGatewayDown, kInvalidState));
        return;
    }
    if (record.isNull()) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(YxClientTask::kErrorInternal, kInvalidData));
        return;
    }
    const YxResult sent = sendRequest(command, record, task->id, false);
    if (yx::failed(sent)) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(),
                   YxError(kErrorOffline, kInvalidState, YxString(u"Account or service is offline")));
        return;
    }
    taskInProgress(task, 60000, false);
}

void YxClientInstantMessagingService::processEndedTask(YxClientTask* task)
{
    switch (task->state) {
        case Yx_TASK_STATE_IN_PROGRESS: YxClientService::processTask(task); break;
        case Yx_TASK_STATE_CANCELLING: finishTask(task, Yx_TASK_STATE_CANCELLED, YxObject(), YxError()); break;
        case Yx_TASK_STATE_COMPLETED:
        case Yx_TASK_STATE_CANCELLED:
        case Yx_TASK_STATE_TIMED_OUT:
        case Yx_TASK_STATE_FAILED: taskFinished(task, true); break;
        default: YxClientService::processTask(task); break;
    }
}

// ---- the relay ----

YxResult YxClientInstantMessagingService::sendRequest(uint16_t command, const YxObject& object, uint32_t taskId,
                                                      bool forceSend)
{
    YX_IM_LOG(info, "YxClientInstantMessagingService::sendRequest with forceSend = %d", forceSend ? 1 : 0);
    YxClientAccountImpl* account = getAccount();
    if (!forceSend && !account->isServiceStateValidForDataExchange(kServiceId)) {
        YX_IM_LOG(info,
                  "Account 0x%04x Service 0x%04x is currently in problematic state 0x%04x, account status 0x%04x, "
                  "not scheduling send sync",
                  account->getAccountId(), kServiceId, account->getServiceState(kServiceId),
                  account->getAccountStatus());
        return kInvalidState;
    }
    if (!multiplexer_)
        return kInvalidState;
    YxObjectPayload payload(object);
    return multiplexer_->sendRequest(account->getInstanceId(), account->getEndpointAddress(), kServiceId, command,
                                     &payload, observer_, contextOfTask(taskId), false, kRequestPriority, false,
                                     nullptr);
}

YxClientTask* YxClientInstantMessagingService::taskOfContext(void* context, uint32_t type)
{
    const uint32_t id = taskIdOfContext(context);
    YxClientTask* task = id != 0 ? getTask(id) : nullptr;
    return task && !task->isDone() && task->type == type ? task : nullptr;
}

void YxClientInstantMessagingService::endRequestTask(void* context, uint8_t state, const YxError& error)
{
    YxClientTask* task = taskOfContext(context, kTaskSendMessage);
    if (!task)
        task = taskOfContext(context, kTaskModifyRoster);
    if (task)
        finishTask(task, state, YxObject(), error);
}

YxResult YxClientInstantMessagingService::responseReceived(void* context, const YxTransportPacketHeader*, uint16_t,
                                                           uint16_t commandId, YxInputStream* in)
{
    const uint32_t type = commandId == kMessageRequest + 1  ? kTaskSendMessage
                          : commandId == kRosterRequest + 1 ? kTaskModifyRoster
                                                            : 0;
    if (type == 0)
        return yx::kOk;
    const YxIntArrayMap response = readRecord(in);
    YxClientTask* task = taskOfContext(context, type);
    if (!task) {
        YX_IM_LOG(info, "IM response %d for task %u, which is gone: dropped", commandId, taskIdOfContext(context));
        return yx::kOk;
    }
    const YxError error =
        response.isNull() ? YxError(kErrorOffline, yx::kFailed) : YxInstantMessageResponse(response).getError();
    finishTask(task, error.isNull() ? Yx_TASK_STATE_COMPLETED : Yx_TASK_STATE_FAILED, response, error);
    return yx::kOk;
}

YxResult YxClientInstantMessagingService::dataReceived(void* context, const YxTransportPacketHeader* header, uint16_t,
                                                       uint16_t commandId, YxInputStream* in)
{
    if (commandId == kGatewayStatusData) {
        const YxGatewayStatusNotification notification(readRecord(in));
        if (!notification.isNull() && notification.hasGatewayStatus()) {
            gatewayStatus_ = notification.getGatewayStatus();
            YX_IM_LOG(info, yx::records::gatewayStatusLogFormat(gatewayStatus_), gatewayStatus_);
            YxObjectList data;
            data.add(notification);
            data.add(notification.getError());
            addLocalAsyncTask(kTaskGatewayStatus, data, 0, false);
        }
    }
    if (multiplexer_ && header)
        multiplexer_->acknowledge(header->getDestination().getInstanceId(), &header->getSource(), context, true,
                                  kAckReason);
    return yx::kOk;
}

void YxClientInstantMessagingService::handleSendFailed(const YxTransportAddress*, void* context, uint8_t code)
{
    endRequestTask(context, Yx_TASK_STATE_FAILED, YxError(code, yx::kFailed));
}

void YxClientInstantMessagingService::handleSendTimedOut(const YxTransportAddress*, void* context)
{
    endRequestTask(context, Yx_TASK_STATE_TIMED_OUT, YxError());
}
