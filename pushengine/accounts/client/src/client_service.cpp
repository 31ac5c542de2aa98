#include "yx/client_accounts/client_service.h"

#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"

namespace {

YxLogger* serviceLog() { return YxLogger::getLogger("sdapi"); }

constexpr int32_t kRemoveServiceIdKey = 0;
constexpr int32_t kRemoveDataKey = 1;

}  // namespace

YxClientService::YxClientService(YxClientAccountImpl* account, uint16_t serviceId)
    : account_(account), serviceId_(serviceId)
{}

YxClientService::~YxClientService() { releaseAllTasks(); }

uint32_t YxClientService::getNextTaskId() { return account_->getNextTaskId(); }
YxAccountsContext* YxClientService::getContext() { return account_->getContext(); }
const YxAccountsContext* YxClientService::getContext() const
{
    return static_cast<const YxClientAccountImpl*>(account_)->getContext();
}
YxClientTaskProcessor* YxClientService::getParentProcessor() { return account_; }
const YxClientTaskProcessor* YxClientService::getParentProcessor() const { return account_; }

void YxClientService::processTask(YxClientTask* task)
{
    if (YxLogger* log = serviceLog())
        log->fineTrace("YxClientService::processTask - start -state %d -type %d", int{task->state},
                       static_cast<int>(task->type));
    switch (task->state) {
        case Yx_TASK_STATE_PENDING:
            switch (task->type) {
                case Yx_TASK_SERVICE_PREPARE_PAUSE:
                case Yx_TASK_SERVICE_PREPARE_RESUME: sysTaskFinished(task, yx::kOk, true); break;
                case Yx_TASK_SERVICE_INITIALIZE: startInitialization(task); break;
                case Yx_TASK_SERVICE_UNINITIALIZE: startUninitialization(task); break;
                default: break;
            }
            break;
        case Yx_TASK_STATE_IN_PROGRESS:
        case Yx_TASK_STATE_CANCELLING: endWaitingTask(task); break;
        case Yx_TASK_STATE_COMPLETED:
        case Yx_TASK_STATE_CANCELLED:
        case Yx_TASK_STATE_TIMED_OUT:
        case Yx_TASK_STATE_FAILED: taskFinished(task, true); break;
        default: break;
    }
    if (YxLogger* log = serviceLog())
        log->fineTrace("YxClientService::processTask - end");
}

void YxClientService::startInitialization(YxClientTask* task)
{
    task->setTaskResponseData(YxShort(account_->getAccountId()));
    const YxResult r = YxClientAccountImpl::initService(this);
    // What follows may release this service: the task ends first.
    sysTaskFinished(task, r, true);
    if (yx::failed(r)) {
        if (YxLogger* log = serviceLog())
            log->error("Error initializing service: %d, uninitializing now", int{serviceId_});
        account_->execSetServiceState(serviceId_, 3, false, r);
        startLocalBlockingTask(Yx_TASK_SERVICE_UNINITIALIZE, YxObject());
        return;
    }
    if (YxLogger* log = serviceLog())
        log->info("Service: %d is successfully initialized.", int{serviceId_});
    initialized_ = true;
    registerAsyncHandlers();
    account_->addLocalAsyncTask(Yx_TASK_SERVICE_ACTIVATED, YxShort(static_cast<int16_t>(serviceId_)), 0, true);
}

void YxClientService::startUninitialization(YxClientTask* task)
{
    const bool removeData = task->requestData.getType() != YX_TYPE_BOOLEAN || YxBoolean(task->requestData).getValue();
    sysTaskFinished(task, yx::kOk, true);
    YxIntArrayMap request;
    request.putShort(kRemoveServiceIdKey, static_cast<int16_t>(serviceId_));
    request.putBoolean(kRemoveDataKey, removeData);
    account_->startLocalBlockingTask(Yx_TASK_DEACTIVATE_SERVICE, request);
}

void YxClientService::prepareForPause()
{
    if (YxClientTask* resume = getTaskByType(Yx_TASK_SERVICE_PREPARE_RESUME, Yx_TASK_STATE_NONE))
        if (!resume->isDone())
            cancelTask(resume->id);
    addLocalAsyncTask(Yx_TASK_SERVICE_PREPARE_PAUSE, YxObject(), 0, true);
}

void YxClientService::prepareForResume()
{
    if (YxClientTask* pause = getTaskByType(Yx_TASK_SERVICE_PREPARE_PAUSE, Yx_TASK_STATE_NONE))
        if (!pause->isDone())
            cancelTask(pause->id);
    addLocalAsyncTask(Yx_TASK_SERVICE_PREPARE_RESUME, YxObject(), 0, true);
}

bool YxClientService::isPreparingForPause()
{
    const YxClientTask* pause = getTaskByType(Yx_TASK_SERVICE_PREPARE_PAUSE, Yx_TASK_STATE_NONE);
    return pause && !pause->isDone();
}
