// The account's services as the configuration holds their states. No service kind is built
// yet: creating any is refused, which stores the service in error state.
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"

namespace {

YxLogger* servicesLog() { return YxLogger::getLogger("sdapi"); }

constexpr YxServiceStateType kStateDisabled = 0;
constexpr YxServiceStateType kStateEnabled = 1;
constexpr YxServiceStateType kStateSemiEnabled = 2;
constexpr YxServiceStateType kStateError = 3;
constexpr YxServiceStateType kStatePaused = 4;
constexpr int32_t kServiceIdKey = 0;
constexpr int32_t kServiceFlagKey = 1;

YxIntArrayMap serviceRequest(uint16_t serviceId, bool flag)
{
    YxIntArrayMap request;
    request.putShort(kServiceIdKey, static_cast<int16_t>(serviceId));
    request.putBoolean(kServiceFlagKey, flag);
    return request;
}

YxIntArrayMap serviceEvent(uint8_t accountId, uint16_t serviceId)
{
    YxIntArrayMap event;
    event.putInt(0, accountId);
    event.putShort(1, static_cast<int16_t>(serviceId));
    return event;
}

}  // namespace

YxResult YxClientAccountImpl::createService(uint16_t serviceId)
{
    if (YxLogger* log = servicesLog())
        log->warning("Service of content id %#x cannot be created", unsigned{serviceId});
    return yx::kUnsupported;
}

YxResult YxClientAccountImpl::activateService(uint16_t serviceId)
{
    if (YxLogger* log = servicesLog())
        log->info("Activating service 0x%04x for account %d", unsigned{serviceId}, int{getAccountId()});
    if (getAccountId() == YxClientConfig::kLocalAccount)
        return execSetServiceState(serviceId, kStateEnabled, true, yx::kOk);
    // Other accounts ask their connector through the settings mediator, which is not built.
    return yx::kUnsupported;
}

YxResult YxClientAccountImpl::deactivateService(uint16_t serviceId, bool)
{
    if (YxLogger* log = servicesLog())
        log->info("Deactivating service 0x%04x for account %d", unsigned{serviceId}, int{getAccountId()});
    if (getAccountId() == YxClientConfig::kLocalAccount)
        return execSetServiceState(serviceId, kStateDisabled, true, yx::kOk);
    notify(Yx_NOTIFY_SERVICE_REMOVED, serviceEvent(getAccountId(), serviceId));
    return yx::kUnsupported;
}

YxResult YxClientAccountImpl::setServiceState(uint16_t serviceId, YxServiceStateType state)
{
    return execSetServiceState(serviceId, state, true, yx::kOk);
}

YxResult YxClientAccountImpl::execSetServiceState(uint16_t serviceId, YxServiceStateType state, bool fromServer,
                                                  YxResult result)
{
    YxClientConfig* config = context_->getConfig();
    YxLogger* log = servicesLog();
    if (!config) {
        if (log)
            log->error("Global configuration not available, unable to determine current service status");
        return yx::kInvalidState;
    }
    if (state == config->getServiceState(getAccountId(), serviceId) && state != kStateDisabled)
        return yx::kOk;
    if (fromServer && state == kStateError) {
        if (log)
            log->warning("Service state error reported from server for account id %d, content id %d",
                         int{getAccountId()}, int{serviceId});
        state = kStateSemiEnabled;
    } else if (fromServer && state == kStateSemiEnabled) {
        return yx::kOk;
    }
    const YxResult stored = config->setServiceState(getAccountId(), serviceId, state, result);
    if (yx::failed(stored))
        return stored;
    switch (state) {
        case kStateEnabled: {
            const YxResult activated = execActivateService(serviceId);
            const uint32_t announced =
                addLocalAsyncTask(Yx_TASK_SERVICE_ACTIVATED, YxShort(static_cast<int16_t>(serviceId)), 0, false);
            if (YxClientTask* task = getLocalAsyncTask(announced)) {
                task->setTaskResponseData(YxShort(getAccountId()));
                finishTask(task, activated == kNothingToDo ? Yx_TASK_STATE_CANCELLED : Yx_TASK_STATE_FAILED, YxObject(),
                           YxError(YxClientTask::kErrorInternal, activated));
            }
            addLocalAsyncTask(Yx_TASK_SERVICE_RECONNECT, serviceRequest(serviceId, false), 0, false);
            if (activated != kNothingToDo) {
                // A service that cannot be made is kept in error state, with why.
                config->setServiceState(getAccountId(), serviceId, kStateError, activated);
                state = kStateError;
            }
            break;
        }
        case kStateDisabled:
            if (log)
                log->info(
                    "Couldn't find service of content id %#x to disable. The service may have already been "
                    "disabled.",
                    unsigned{serviceId});
            break;
        case kStatePaused: break;
        default:
            if (log)
                log->warning("Warning, client state change to error state of type: %d, not changing activation state",
                             int{state});
            break;
    }
    const YxResult committed = config->commit();
    if (yx::failed(committed)) {
        config->rollback();
        return committed;
    }
    YxIntArrayMap event = serviceEvent(getAccountId(), serviceId);
    event.putShort(2, state);
    notify(Yx_NOTIFY_SERVICE_STATE_CHANGED, event);
    return yx::kOk;
}

YxResult YxClientAccountImpl::execActivateService(uint16_t serviceId)
{
    YxClientConfig* config = context_->getConfig();
    if (config->isServiceActive(getAccountId(), serviceId))
        return kNothingToDo;
    config->activateService(getAccountId(), serviceId);
    const YxResult created = createService(serviceId);
    if (yx::failed(created)) {
        config->deactivateService(getAccountId(), serviceId);
        return created;
    }
    return yx::kOk;
}

YxResult YxClientAccountImpl::execDeactivateService(uint16_t serviceId, bool)
{
    YxClientConfig* config = context_->getConfig();
    if (!config->isServiceActive(getAccountId(), serviceId))
        return kNothingToDo;
    // Active in the configuration but never running: nothing of it is in memory to stop.
    return yx::kNotFound;
}

void YxClientAccountImpl::startServiceActivated(YxClientTask* task)
{
    task->setTaskResponseData(YxShort(getAccountId()));
    const uint16_t serviceId =
        static_cast<uint16_t>(task->requestData.getType() == YX_TYPE_SHORT ? YxShort(task->requestData).getValue() : 0);
    endTask(task, Yx_TASK_STATE_COMPLETED, yx::kOk);
    if (getAccountStatus() == Yx_ACCOUNT_BEING_REMOVED)
        return;
    notify(Yx_NOTIFY_SERVICE_ACTIVATED, serviceEvent(getAccountId(), serviceId));
    addLocalAsyncTask(Yx_TASK_SERVICE_RECONNECT, serviceRequest(serviceId, false), 0, false);
}

void YxClientAccountImpl::startDeactivation(YxClientTask* task)
{
    task->setTaskResponseData(YxShort(getAccountId()));
    const YxIntArrayMap request(task->requestData.getType() == YX_TYPE_INT_ARRAY_MAP ? task->requestData : YxObject());
    const uint16_t serviceId = static_cast<uint16_t>(request.isNull() ? 0 : request.getShort(kServiceIdKey, 0));
    const YxResult result =
        execDeactivateService(serviceId, !request.isNull() && request.getBoolean(kServiceFlagKey, false));
    if (result == kNothingToDo) {
        endTask(task, Yx_TASK_STATE_CANCELLED, yx::kOk);
        return;
    }
    if (result == kNotFinished) {
        addLocalAsyncTask(Yx_TASK_DEACTIVATE_SERVICE, request, kDeactivateRetryMillis, false);
        endTask(task, Yx_TASK_STATE_COMPLETED, yx::kOk);
        return;
    }
    endTask(task, yx::failed(result) ? Yx_TASK_STATE_FAILED : Yx_TASK_STATE_COMPLETED, result);
}
