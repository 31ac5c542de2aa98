// How arriving input becomes a task, when the transport's time-out check runs, when the
// radio may power down, and the manual send/receive flag.
#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_settings.h"
#include "yx/transport/multiplexer.h"
#include "core_logs.h"

namespace {

using yx::core::sdapiLog;

}  // namespace

YxResult YxClientContext::networkCallback(YxClientContext* context, bool moreData)
{
    if (!context)
        return yx::kUtilityError;
    YxClientTask* input = context->getTaskByType(Yx_TASK_PROCESS_TRANSPORT_INPUT, Yx_TASK_STATE_NONE);
    if (!input || input->isDone()) {
        const uint32_t id = context->addLocalAsyncTask(Yx_TASK_PROCESS_TRANSPORT_INPUT, YxBoolean(moreData), 0, false);
        return id < 100 ? yx::kUtilityError : yx::kOk;
    }
    if (moreData)
        input->setTaskRequestData(YxBoolean(true));
    return yx::kOk;
}

void YxClientContext::updateTransportInactivityTaskStateIfNeeded()
{
    YxTransportMultiplexer* mux = transportManager_ ? transportManager_->getMultiplexer() : nullptr;
    const bool unacknowledged = mux && mux->hasPendingData();
    // A check being cancelled ends without running: the deliveries sent meanwhile need one of
    // their own, or none would ever time out.
    const YxClientTask* check = getTaskByType(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK, Yx_TASK_STATE_NONE);
    const bool live = check && !check->isDone() && check->state != Yx_TASK_STATE_CANCELLING;
    YxLogger* log = sdapiLog();
    if (unacknowledged && !live) {
        if (log)
            log->debug(
                "In updateTransportInactivityTaskStateIfNeeded(), scheduling new Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK");
        addLocalAsyncTask(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK, YxObject(), kTransportCheckMillis, false);
    } else if (!unacknowledged && live) {
        if (log)
            log->debug(
                "In updateTransportInactivityTaskStateIfNeeded(), cancelling Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK");
        cancelLive(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK);
    }
}

void YxClientContext::cancelTransportInactivityTaskIfPossible()
{
    YxTransportMultiplexer* mux = transportManager_ ? transportManager_->getMultiplexer() : nullptr;
    if ((mux && mux->hasPendingData()) || !isLive(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK))
        return;
    if (YxLogger* log = sdapiLog())
        log->debug("In cancelTransportInactivityTaskIfPossible, cancelling Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK");
    cancelLive(Yx_TASK_NET_TRANSPORT_TIMEOUT_CHECK);
}

bool YxClientContext::hasPendingData(bool highPriority)
{
    YxTransportMultiplexer* mux = transportManager_ ? transportManager_->getMultiplexer() : nullptr;
    if (mux && mux->hasPendingData())
        return true;
    {
        YxLock lock(getGlobalLock());
        for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, true); ++i)
            if (account->hasPendingData(highPriority))
                return true;
    }
    YxClientUpgradeHandler* upgrade = transportManager_ ? transportManager_->getUpgradeHandler() : nullptr;
    return upgrade && upgrade->isDownloadingUpgrade();
}

bool YxClientContext::hasAnyTransactionRequiresConnect()
{
    if (!hasTaskRequiringConnection() && !hasPendingData(false))
        return false;
    if (YxLogger* log = sdapiLog())
        log->debug(
            "In hasAnyTransactionRequiresConnect(), either there are pending datas or tasks require connection, so we "
            "will not force disconnectioin");
    return true;
}

void YxClientContext::reduceNetworkPowerIfPossible()
{
    if (connectionManager_ && connectionManager_->sendInFlight)
        return;
    if (getTaskByType(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK, Yx_TASK_STATE_PENDING))
        return;
    if (hasPendingData(false))
        return;
    reducePlatformNetworkPowerIfPossible();
}

void YxClientContext::setManualSendReceive(bool on)
{
    YxLogger* log = sdapiLog();
    if (log)
        log->info("setManualSendReceive(%d)", on);
    manualSendReceive_ = on;
    if (on) {
        lastForcedConnectionTime_ = YxDateTime::now(true);
        return;
    }
    if (log)
        log->info("Reschedule a connection due send/receive ending");
    if (connectionManager_) {
        connectionManager_->updateReconnectWaitTime(true);
        connectionManager_->scheduleNextConnectionTransition();
    }
}

bool YxClientContext::isManualSendReceive()
{
    if (YxLogger* log = sdapiLog())
        log->debug("isManualSendReceive: %d", manualSendReceive_);
    return manualSendReceive_;
}

bool YxClientContext::forcedManualConnectionRecently()
{
    if (manualSendReceive_ || isLive(Yx_TASK_MANUAL_SEND_RECEIVE))
        return true;
    if (lastForcedConnectionTime_.isNull())
        return false;
    const YxDateTime now = YxDateTime::now(true);
    return !now.isNull() &&
           now.getMillisValue() < lastForcedConnectionTime_.getMillisValue() + getMinForcedConnectAliveTimeMs();
}

bool YxClientContext::isConnectionRestricted()
{
    return connectionManager_ && connectionManager_->profileHasRestrictedConnection();
}
