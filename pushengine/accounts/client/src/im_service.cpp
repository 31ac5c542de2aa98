#include "yx/client_accounts/im_service.h"

#include "yx/accounts/client_settings.h"
#include "yx/accounts/client_settings_mediator.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/base/security_utils.h"
#include "yx/base/streams.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_profile.h"
#include "yx/core/ipc_services.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/packet_header.h"
#include "yx/transport/provisioning_content_handler.h"

#include "im_service_internal.h"
#include "service_transport.h"

using namespace yx::im;

namespace {

constexpr YxSettingsNameSpace kSettingsNameSpace = Yx_SETTINGS_NAMESPACE_EXTERNAL;
using yx::services::kRequestPriority;
constexpr uint8_t kAckReason = 255;

bool sameText(const YxString& text, const char16_t* brand, bool ignoreCase)
{
    if (text.isNull())
        return false;
    const char16_t* chars = text.c_str();
    uint32_t i = 0;
    for (; i < text.length() && brand[i]; ++i)
        if (ignoreCase ? lowerAscii(chars[i]) != lowerAscii(brand[i]) : chars[i] != brand[i])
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

// The account's mediator of the service's settings, when the account has one for it.
YxSettingsMediator* settingsMediatorOf(YxClientAccountImpl* account)
{
    YxClientSettingsMediator* mediator = account->getSettingsMediator();
    return mediator ? mediator->getExistingSettingsMediator(kServiceId) : nullptr;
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
    if (YxSettingsMediator* mediator = settingsMediatorOf(account))
        mediator->addStorageHandler(settingsHandler_.get());
    for (uint32_t key : {kFirstUseSetting, kNewMessageAlertSetting, kInactiveAlertSetting})
        if (getSetting(key).isNull())
            setSetting(key, YxBoolean(true));
    readSettings();
    initializeStoreKey();
    loadRoster();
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
    context->addClientObserver(this);
}

// The mediator is looked up again: the account may have made it anew meanwhile, and removing
// a handler it does not hold changes nothing.
YxClientInstantMessagingService::~YxClientInstantMessagingService()
{
    if (YxSettingsMediator* mediator = settingsMediatorOf(getAccount()))
        mediator->removeStorageHandler(settingsHandler_.get());
    clientContextOf(this)->removeClientObserver(this);
    if (observer_)
        observer_->disable();
    if (multiplexer_)
        multiplexer_->setContentHandler(getAccount()->getInstanceId(), kServiceId, nullptr);
    if (!storeKey_.isNull())
        YxSecurityUtils::wipe(storeKey_.getData(), storeKey_.getSize());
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
    if (key == kPasswordSetting)
        return storedPassword();
    YxClientSettings* settings = clientContextOf(this)->getSettings();
    return settings ? settings->getServiceInfo(getAccount()->getAccountId(), kServiceId, YxLong(key), nullptr,
                                               kSettingsNameSpace)
                    : YxObject();
}

YxResult YxClientInstantMessagingService::setSetting(uint32_t key, const YxObject& value)
{
    if (key == kPasswordSetting)
        return storePassword(value);
    YxClientSettings* settings = clientContextOf(this)->getSettings();
    return settings ? settings->setServiceInfo(getAccount()->getAccountId(), kServiceId, YxLong(key), value, 0,
                                               kSettingsNameSpace, true)
                    : yx::kFailed;
}

void YxClientInstantMessagingService::registerAsyncHandlers()
{
    YxClientXMLAdapterInterface* adapter = clientContextOf(this)->getExternalAdapter(kServiceId);
    YX_IM_LOG(info, "YxClientInstantMessagingService: register as async handler for content type %d on adapter 0x%x",
              int{kServiceId}, static_cast<unsigned>(reinterpret_cast<uintptr_t>(adapter)));
    if (adapter)
        adapter->registerServiceHandlers(this);
}

void YxClientInstantMessagingService::unregisterAsyncHandlers()
{
    if (YxClientXMLAdapterInterface* adapter = clientContextOf(this)->getExternalAdapter(kServiceId))
        adapter->unregisterServiceHandlers(this);
}

// A roster save that never ran leaves the server's state behind ours: the next operation-mode
// request asks for a reset.
void YxClientInstantMessagingService::start()
{
    const YxObject savePending = getSetting(kRosterSavePendingSetting);
    if (savePending.getType() == YX_TYPE_BOOLEAN && YxBoolean(savePending).getValue())
        setSetting(kStateResetSetting, YxBoolean(true));
    setSetting(kRosterSavePendingSetting, YxBoolean(false));
    const YxObject initialized = getSetting(kProfilesInitializedSetting);
    if (initialized.getType() != YX_TYPE_BOOLEAN || !YxBoolean(initialized).getValue())
        initializeConnectionProfiles();
    restartPruneTask(kFirstPruneDelayMillis);
    // Only offline stays offline: any other mode comes back as inactive.
    const YxObject last = getSetting(kLastOperationModeSetting);
    const bool wasOffline = last.getType() == YX_TYPE_INTEGER && YxInteger(last).getValue() == Yx_IM_MODE_OFFLINE;
    setOperationMode(wasOffline ? Yx_IM_MODE_OFFLINE : Yx_IM_MODE_INACTIVE, Yx_REASON_SERVICE_STARTING);
}

// An IM account is always on, whatever the device's window, unless the device keeps roaming on
// demand. The flag is written only once every profile is stored, so a failed store is done
// again at the next start.
void YxClientInstantMessagingService::initializeConnectionProfiles()
{
    YxDateTime midnight(int64_t{0});
    midnight.setDate(2002, 1, 1, 0, 0, 0, 0);
    YxConnectionProfile profile{YxIntArrayMap()};
    profile.setAllowGlobalOverride(false);
    const auto setModes = [&profile](YxConnectionMode mode) {
        for (bool weekday : {true, false})
            for (bool offPeak : {true, false})
                profile.setMode(weekday, offPeak, mode, false);
    };
    setModes(Yx_CONNECTION_MODE_ALWAYS_ON);
    for (bool weekday : {true, false}) {
        profile.setDayStartTime(weekday, midnight, false);
        profile.setDayStopTime(weekday, midnight, false);
    }
    YxClientAccountImpl* account = getAccount();
    YxResult stored = account->setConnectionProfile(kHomeProfileKey, profile, false);
    if (yx::succeeded(stored))
        stored = account->setConnectionProfile(kIMProfileKey, profile, false);
    const YxConnectionProfile roaming = clientContextOf(this)->getGlobalConnectionProfile(kRoamingProfileKey);
    if (roaming.getMode(true, false, nullptr) == Yx_CONNECTION_MODE_ON_DEMAND)
        setModes(Yx_CONNECTION_MODE_ON_DEMAND);
    if (yx::succeeded(stored))
        stored = account->setConnectionProfile(kRoamingProfileKey, profile, false);
    if (YxClientConnectionManager* manager = clientContextOf(this)->getConnectionManager())
        manager->scheduleNextConnectionTransition();
    if (yx::succeeded(stored))
        setSetting(kProfilesInitializedSetting, YxBoolean(true));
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
        case kTaskSendMessage:
            sendMessage(task);
            activityObserved();
            break;
        case kTaskModifyRoster: processRosterTask(task); break;
        case kTaskSendPresence: processPresenceTask(task); break;
        case kTaskSendPersonalInfo: processOwnerInfoTask(task); break;
        case kTaskPruneThreads: processPruneTask(task); break;
        case kTaskSaveRoster: processSaveRosterTask(task); break;
        case kTaskRetryAvatar: processRetryAvatarTask(task); break;
        case kTaskSubscribeNetworkChange: {
            const YxObject request = task->requestData;
            const YxResult sent = subscribeNetworkChange(
                YxSubscribeNetworkChangeRequest(request.getType() == YX_TYPE_INT_ARRAY_MAP ? request : YxObject()),
                task);
            if (yx::failed(sent))
                sysTaskFinished(task, sent, true);
            else
                taskInProgress(task, kAnswerTimeoutMillis, false);
            break;
        }
        case kTaskSendOperationMode:
        case kTaskInactivityTimer:
        case kTaskOperationModeTimeout:
        case Yx_TASK_SERVICE_PREPARE_PAUSE:
        case Yx_TASK_SERVICE_PREPARE_RESUME: processOperationModeTask(task); break;
        default: YxClientService::processTask(task); break;
    }
}

YxResult YxClientInstantMessagingService::subscribeNetworkChange(const YxSubscribeNetworkChangeRequest& request,
                                                                 YxClientTask* task)
{
    if (request.isNull())
        return kInvalidData;
    return sendRequest(kNetworkChangeRequest, request, task ? task->id : 0, false);
}

void YxClientInstantMessagingService::emitPresenceChangeNotification(const YxObjectList& entries)
{
    addLocalAsyncTask(kTaskPresenceChanged, entries, 0, false);
}

// The IPC clients hear of the change twice: as task 817's completion and as the event.
void YxClientInstantMessagingService::sendRosterUpdateNotification(const YxObjectList& entries)
{
    emitPresenceChangeNotification(entries);
    if (YxIPCDispatcherInterface* dispatcher = clientContextOf(this)->getIPCDispatcher())
        dispatcher->broadcastEvent(
            YxString(u"Event"), u"IMRosterUpdated",
            YxDeviceIPCIMRosterUpdatedEventData(static_cast<int16_t>(getAccount()->getAccountId()), entries));
}

void YxClientInstantMessagingService::emitOwnerInfoChangeNotification(const YxRosterEntry& owner)
{
    addLocalAsyncTask(kTaskOwnerInfoChanged, owner, 0, false);
}

void YxClientInstantMessagingService::notifyIfNeeded()
{
    const auto enabled = [this](uint32_t key) {
        const YxObject value = getSetting(key);
        return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue();
    };
    if (enabled(kNewMessageAlertSetting))
        addLocalAsyncTask(kTaskNewMessageAlert, YxObject(), 0, true);
    if (enabled(kInactiveAlertSetting) && operationMode_ == Yx_IM_MODE_INACTIVE)
        addLocalAsyncTask(kTaskInactiveAlert, YxObject(), 0, true);
}

void YxClientInstantMessagingService::processEndedTask(YxClientTask* task)
{
    if (task->type == kTaskModifyRoster && task->state != Yx_TASK_STATE_IN_PROGRESS &&
        task->state != Yx_TASK_STATE_CANCELLING)
        rosterChangeConfirmed(task);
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
    return sendRequestWithContext(command, object, contextOfTask(taskId), forceSend);
}

YxResult YxClientInstantMessagingService::sendRequestWithContext(uint16_t command, const YxObject& object,
                                                                 void* context, bool forceSend)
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
                                     &payload, observer_, context, false, kRequestPriority, false, nullptr);
}

YxClientTask* YxClientInstantMessagingService::requestTaskOfContext(void* context, uint32_t type)
{
    const uint32_t id = taskIdOfContext(context);
    YxClientTask* task = id != 0 ? getTask(id) : nullptr;
    if (task && task->type == type && !task->isDone() && task->state == Yx_TASK_STATE_IN_PROGRESS)
        return task;
    return nullptr;
}

void YxClientInstantMessagingService::endRequestTask(void* context, uint8_t state, const YxError& error)
{
    for (uint32_t type : {kTaskSendMessage, kTaskModifyRoster, kTaskSubscribeNetworkChange, kTaskSendPersonalInfo})
        if (YxClientTask* task = requestTaskOfContext(context, type)) {
            finishTask(task, state, YxObject(), error);
            return;
        }
}

YxResult YxClientInstantMessagingService::responseReceived(void* context, const YxTransportPacketHeader*, uint16_t,
                                                           uint16_t commandId, YxInputStream* in)
{
    YX_IM_LOG(fineTrace, "Received response to IM request");
    if (commandId == kAvatarRequest + 1) {
        avatarDataReceived(context, in);
        return yx::kOk;
    }
    if (commandId == kPersonalInfoRequest + 1) {
        personalInfoAnswered(context, in);
        return yx::kOk;
    }
    YxResult read = yx::kOk;
    const YxIMErrorResponse response(readRecord(in, &read));
    if (yx::failed(read))
        return read;
    // Only a message's or a roster change's answer has a task, and only one of its kind.
    const uint32_t type = commandId == kMessageRequest + 1         ? kTaskSendMessage
                          : commandId == kRosterRequest + 1        ? kTaskModifyRoster
                          : commandId == kNetworkChangeRequest + 1 ? kTaskSubscribeNetworkChange
                                                                   : 0;
    YxClientTask* task = type != 0 ? requestTaskOfContext(context, type) : nullptr;
    if (type != 0 && !task)
        YX_IM_LOG(info, "IM response %d for task %u, which is gone: dropped", commandId, taskIdOfContext(context));
    const YxError error = response.getError();
    if (!error.isNull()) {
        errorAnswered(task, error);
        return yx::kOk;
    }
    if (commandId == kOperationModeRequest + 1) {
        modeResends_ = 0;
        setSetting(kStateResetSetting, YxBoolean(false));
    }
    if (task)
        finishTask(task, Yx_TASK_STATE_COMPLETED, response, YxError());
    return yx::kOk;
}

// The error goes to the task that waits for it; an error of nothing waiting is the gateway's.
void YxClientInstantMessagingService::errorAnswered(YxClientTask* task, const YxError& error)
{
    if (task) {
        // Run again while in progress: the base completes it, with the error.
        finishTask(task, Yx_TASK_STATE_IN_PROGRESS, YxObject(), error);
        return;
    }
    const YxString description = error.getDescription();
    YX_IM_LOG(warning, "Received an error response to IM request: %d description: %ws", error.getCode(),
              description.isNull() ? u"(no description)" : description.c_str());
    if (operationMode_ != Yx_IM_MODE_OFFLINE)
        processGatewayStatus(error.getCode() == kErrorGatewayOvertaken ? Yx_GATEWAY_OVERTAKEN : Yx_GATEWAY_ERROR,
                             YxError());
}

YxResult YxClientInstantMessagingService::dataReceived(void* context, const YxTransportPacketHeader* header, uint16_t,
                                                       uint16_t commandId, YxInputStream* in)
{
    YxResult result = yx::kOk;
    if (commandId == kGatewayRecovery)
        attemptGatewayRecovery();
    else if (commandId == kGatewayStatusData)
        result = gatewayStatusReceived(in);
    else
        return yx::kOk;
    if (multiplexer_ && header)
        multiplexer_->acknowledge(header->getDestination().getInstanceId(), &header->getSource(), context, true,
                                  kAckReason);
    return result;
}

void YxClientInstantMessagingService::handleSendFailed(const YxTransportAddress*, void* context, uint8_t code)
{
    if (code == kSubscriptionExpired)
        handleSubscriptionExpired();
    if (isAvatarContext(context))
        avatarRequestEnded(context);
    else if (taskIdOfContext(context) != kOperationModeContext)
        endRequestTask(context, Yx_TASK_STATE_FAILED, YxError(code, yx::kFailed));
}

void YxClientInstantMessagingService::handleSendTimedOut(const YxTransportAddress*, void* context)
{
    if (isAvatarContext(context))
        avatarRequestEnded(context);
    else if (taskIdOfContext(context) == kOperationModeContext)
        modeRequestTimedOut();
    else
        endRequestTask(context, Yx_TASK_STATE_TIMED_OUT, YxError());
}
