// How long the link stays up: when a keep-alive is due, when the next check runs, and when
// an idle link may end; re-planned after every activity rather than polled.
#include "connection_log.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/core/client_context.h"
#include "yx/transport/multiplexer.h"

namespace {

constexpr uint32_t kCheckSlackMillis = 1000;
constexpr uint32_t kNetworkNoticeIntervalMillis = 15000;
constexpr int32_t kConnectionModeOne = 1;

}  // namespace

uint32_t YxClientConnectionManagerImpl::getSocketInactivityTimeout()
{
    return settings_.smsTriggersEnabled() ? inactivityTimeoutWithTriggers_ : inactivityTimeoutWithoutTriggers_;
}

bool YxClientConnectionManagerImpl::inactivityPeriodReached()
{
    return dataActivitySeen_ && now() - lastDataActivity_ > getSocketInactivityTimeout();
}

void YxClientConnectionManagerImpl::updateSocketActivityTime(uint8_t instanceId)
{
    noteDataActivity();
    rescheduleSocketTimeoutCheck();
    if (instanceId == 0)
        return;
    for (int32_t i = 0;; ++i) {
        YxClientAccount* account = context_->getAccountByIndex(i, false, false);
        if (!account)
            break;
        if (account->getAccountId() == instanceId) {
            account->transportActivitySeen();
            break;
        }
    }
}

void YxClientConnectionManagerImpl::notifyNetworkActivity()
{
    YxLogger* log = yx::connection::logger();
    if (keepAlivePhase_ != kPhaseFellBack) {
        if (log)
            log->debug("notifyNetworkActivity called but still seeking optimal interval");
        return;
    }
    const uint32_t current = now();
    if (networkActivitySeen_ && current - lastNetworkActivity_ < kNetworkNoticeIntervalMillis) {
        if (log)
            log->debug("notifyNetworkActivity rejecting, too soon");
        return;
    }
    lastNetworkActivity_ = current;
    networkActivitySeen_ = true;
    rescheduleSocketTimeoutCheck();
}

void YxClientConnectionManagerImpl::rescheduleSocketTimeoutCheck()
{
    if (hasUnfinishedTask(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK)) {
        if (!context_->platformSuportsOptimizedTaskCancel())
            return;
        cancelUnfinishedTask(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK);
    }
    const int32_t delay = checkSocketInactivity();
    if (delay > 0)
        context_->addLocalAsyncTask(Yx_TASK_NET_SOCKET_TIMEOUT_CHECK, YxObject(), static_cast<uint32_t>(delay), false);
}

// Sends a keep-alive when one is due and answers the delay until the next check.
uint32_t YxClientConnectionManagerImpl::planKeepalive(uint32_t remaining, bool alwaysOn)
{
    if (!settings_.shouldSendKeepAlive())
        return remaining;
    const uint32_t current = now();
    const uint32_t sinceData = current - lastDataActivity_;
    const uint32_t sinceKeepalive = keepAliveSentSeen_ ? current - lastKeepAliveSent_ : sinceData;
    const uint32_t idle = sinceData < sinceKeepalive ? sinceData : sinceKeepalive;
    bool send = false;
    if (!hasUnfinishedTask(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK)) {
        if (idle >= keepAlivePeriod_) {
            send = true;
        } else if (networkActivitySeen_) {
            // Activity later than this share of the period after the last traffic: the radio
            // is awake anyway, so the keep-alive costs little now.
            const uint32_t advanceAfter =
                static_cast<uint32_t>(uint64_t{keepAlivePeriod_} * keepAliveAdvancePercent_ / 100);
            send = lastNetworkActivity_ - (current - idle) > advanceAfter &&
                   lastNetworkActivity_ - (current - idle) <= idle;
            if (YxLogger* log = yx::connection::logger())
                log->debug(send ? "recent network activity, advancing keepalive"
                                : "recent network activity, not advancing keepalive");
        }
    }
    if (send && connectionState == Yx_CONNECTION_STATE_CONNECTED) {
        YxClientTransportManager* transport = context_->getTransportManager();
        YxTransportMultiplexer* mux = transport ? transport->getMultiplexer() : nullptr;
        const YxResult sent = mux ? mux->sendLinkKeepalive() : yx::kInvalidState;
        const uint32_t timeout = yx::succeeded(sent) && mux ? mux->getKeepaliveTimeout() : 0;
        if (yx::failed(sent)) {
            if (YxLogger* log = yx::connection::logger())
                log->warning("Failed to send keepalive message, scheduling the timeout check with %d timeout", 0);
        }
        context_->addLocalAsyncTask(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK, YxObject(), timeout, false);
        lastKeepAliveSent_ = current;
        keepAliveSentSeen_ = true;
        return alwaysOn || keepAlivePeriod_ < remaining ? keepAlivePeriod_ : remaining;
    }
    const uint32_t untilDue = idle >= keepAlivePeriod_ ? 0 : keepAlivePeriod_ - idle;
    return alwaysOn || untilDue < remaining ? untilDue : remaining;
}

int32_t YxClientConnectionManagerImpl::checkSocketInactivity()
{
    YxLogger* log = yx::connection::logger();
    const uint32_t timeout = getSocketInactivityTimeout();
    const uint32_t sinceData = now() - lastDataActivity_;
    const bool reached = sinceData > timeout || inactivityReached;
    const uint32_t remaining = sinceData <= timeout ? timeout - sinceData : timeout;
    const bool triggers = settings_.smsTriggersEnabled();
    const bool inWindow = settings_.isCurrentTimeInPushWindow();
    const bool alwaysOn = inWindow && !triggers;
    const bool batteryBad = device_ && device_->isBatteryBad();
    const bool required = context_->hasAnyTransactionRequiresConnect();

    const uint32_t next = planKeepalive(remaining, alwaysOn);

    const bool mustStay = inWindow && (!triggers || !triggersDisconnect) && !context_->isPaused() && !batteryBad;
    const bool mayEnd = !mustStay && connectionRequirements == 0 && connectionState == Yx_CONNECTION_STATE_CONNECTED &&
                        dataSocket_ && dataSocket_->isConnected();
    if (reached) {
        if (mayEnd && !required) {
            if (log)
                log->info("Disabling connection due to connection variables");
            const bool modeOne = settings_.getCurrentConnectionMode() == kConnectionModeOne;
            terminateConnection(modeOne && !triggers ? 9 : batteryBad ? kReasonBatteryLow : kReasonInactivity);
        } else {
            inactivityReached = true;
            if (log)
                log->info("Inactivity period reached but not disconnecting due to connection variables");
        }
        if (context_->isManualSendReceive())
            context_->setManualSendReceive(false);
    }
    if (triggers && reached && !triggersDisconnect) {
        if (log)
            log->info("Inactivity period already reached; no more checking");
        if (getNumAccountsInPushWindow() > 0 || required)
            return 0;
        if (log)
            log->info("forcing disconnect - inactivity reach and no accounts inside the push window");
        terminateConnection(9);
        inactivityReached = false;
        return 0;
    }
    if (log)
        log->debug("Next possible timeout check in %d seconds", static_cast<int>((next + kCheckSlackMillis) / 1000));
    return static_cast<int32_t>(next + kCheckSlackMillis);
}
