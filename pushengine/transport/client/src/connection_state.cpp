// The connection state and its changes: the link steps of the connect and disconnect tasks,
// what entering a state records, and the pending action carried out once the state settles.
#include "connection_log.h"
#include "yx/base/scalars.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"

namespace {

constexpr YxResult kAccessPointInvalid = 0xC0040010;
constexpr YxResult kHostResolutionFailed = 0xC004000F;
constexpr int32_t kNotifyNextTransitionTime = 4;

}  // namespace

YxConnectionReason YxClientConnectionManagerImpl::getConnectionFailureFailureReason(YxResult result)
{
    return result == kHostResolutionFailed ? kReasonResolutionFailed : kReasonSocketError;
}

void YxClientConnectionManagerImpl::establishNetworkLink()
{
    lastDataActivity_ = 0;
    dataActivitySeen_ = false;
    updateConnectionState(Yx_CONNECTION_STATE_CONNECTING_FIRST, kReasonNone);
    context_->establishNetworkLinkPlat();
}

void YxClientConnectionManagerImpl::onEstablishNetworkLinkComplete(YxResult result)
{
    if (yx::succeeded(result) && yx::succeeded(connect(kReasonNone)))
        return;
    YxConnectionReason reason = kReasonNoLink;
    if (result == kAccessPointInvalid)
        reason = kReasonAccessPointInvalid;
    else if (yx::succeeded(result) || result == yx::kOutOfMemory)
        reason = kReasonConnectNotStarted;
    updateConnectionState(Yx_CONNECTION_STATE_DISCONNECTED, reason);
    finishConnectTask(Yx_TASK_STATE_FAILED, reason);
}

void YxClientConnectionManagerImpl::finishConnectTask(uint8_t status, YxConnectionReason reason)
{
    context_->finishTaskOfType(Yx_TASK_CONNECT, status, YxInteger(reason), YxError());
}

void YxClientConnectionManagerImpl::disconnectCleanup(YxResult result, YxConnectionReason reason)
{
    synchronizer_->setSocket(nullptr);
    updateConnectionState(Yx_CONNECTION_STATE_DISCONNECTED, reason);
    context_->finishTaskOfType(Yx_TASK_DISCONNECT,
                               yx::succeeded(result) ? Yx_TASK_STATE_COMPLETED : Yx_TASK_STATE_FAILED, YxObject(),
                               YxError());
}

void YxClientConnectionManagerImpl::updateConnectionState(uint8_t state, YxConnectionReason reason)
{
    if (state == Yx_CONNECTION_STATE_CONNECTED) {
        settings_.setLowBatteryDisconnect(false);
        settings_.setRoamingDisconnect(false);
        settings_.setIdleDisconnect(false);
    } else {
        settings_.setRoamingDisconnect(false);
    }
    const uint8_t previous = connectionState;
    if (previous != state) {
        updateReconnectWaitTimeForConnectionReason(state, reason);
        enterState(previous, state, reason);
        connectionState = state;
        lastStateChangeTime = YxDateTime::now(true);
        if (previous == Yx_CONNECTION_STATE_CONNECTED || state == Yx_CONNECTION_STATE_CONNECTED)
            if (YxClientTransportManager* transport = context_->getTransportManager())
                transport->setConnectionAvailableToDataProvider(state == Yx_CONNECTION_STATE_CONNECTED);
        if (YxClientObserverManager* observers = context_->getObserverManager())
            observers->handleConnectionEvent(static_cast<YxClientConnectionState>(state), reason);
        carryOutPendingAction(state);
    }
    context_->cancelTransportInactivityTaskIfPossible();
}

void YxClientConnectionManagerImpl::enterState(uint8_t previous, uint8_t state, YxConnectionReason reason)
{
    if (state == Yx_CONNECTION_STATE_DISCONNECTED) {
        if (YxClientTransportManager* transport = context_->getTransportManager())
            transport->keepaliveSendSucceeded(false);
        if (!(previous == Yx_CONNECTION_STATE_DISCONNECTING && reason == kReasonNone))
            lastDisconnectReason = reason;
        lastDisconnectTime_ = YxDateTime::now(true);
        settings_.checkCurrentProfileType();
        if (previous == Yx_CONNECTION_STATE_CONNECTED)
            lastConnectTime_ = lastDisconnectTime_;
    } else if (state == Yx_CONNECTION_STATE_CONNECTED) {
        lastConnectTime_ = YxDateTime::now(true);
        settings_.setIdleDisconnect(false);
    } else if (state == Yx_CONNECTION_STATE_DISCONNECTING) {
        if (previous == Yx_CONNECTION_STATE_CONNECTED)
            lastConnectTime_ = YxDateTime::now(true);
        if (settings_.smsTriggersEnabled() && (reason == kReasonInactivity || inactivityReached) &&
            getNumAccountsInPushWindow() > 0)
            settings_.setIdleDisconnect(true);
        lastDisconnectReason = reason;
    }
}

void YxClientConnectionManagerImpl::carryOutPendingAction(uint8_t state)
{
    const YxConnectionReason reason = pendingReason_;
    switch (pendingAction_) {
        case kPendingNone: scheduleNextConnectionTransition(); break;
        case kPendingConnect:
            if (state == Yx_CONNECTION_STATE_DISCONNECTED) {
                setPending(kPendingNone, 0);
                establishConnection(reason);
            } else if (state == Yx_CONNECTION_STATE_CONNECTED) {
                setPending(kPendingNone, 0);
                scheduleNextConnectionTransition();
            }
            break;
        case kPendingDisconnect:
            if (state == Yx_CONNECTION_STATE_CONNECTED) {
                setPending(kPendingNone, 0);
                terminateConnection(reason);
            } else if (state == Yx_CONNECTION_STATE_DISCONNECTED) {
                setPending(kPendingNone, 0);
                scheduleNextConnectionTransition();
            }
            break;
        default: break;
    }
}

void YxClientConnectionManagerImpl::scheduleNextConnectionTransition()
{
    if (settings_.updateNextConnectionTransitionInfo(YxDateTime::now(true)))
        setConnectionTransitionTimer(settings_.getNextTransitionTime());
    else if (settings_.getNextTransitionTime().isNull())
        cancelConnectionTransitionTimer();
    context_->notifyObservers(kNotifyNextTransitionTime, settings_.getNextTransitionTime());
}

void YxClientConnectionManagerImpl::setConnectionTransitionTimer(const YxDateTime& time)
{
    cancelConnectionTransitionTimer();
    transitionTaskId_ = context_->addLocalAsyncTaskAbs(Yx_TASK_CONN_MAN_TRANSITION_TIMER, YxObject(), time, false);
}

void YxClientConnectionManagerImpl::cancelConnectionTransitionTimer()
{
    if (transitionTaskId_ < kFirstTaskId)
        return;
    context_->cancelTask(transitionTaskId_);
    transitionTaskId_ = kNoTransitionTimer;
}

void YxClientConnectionManagerImpl::processConnectionTransition()
{
    const uint16_t kind = settings_.getTransitionKind();
    const YxConnectionReason reason = settings_.getTransitionReason();
    settings_.notifyConnectionTransitionTerminated();
    if (kind == Yx_TRANSITION_CONNECT)
        establishConnection(reason);
    else if (kind == Yx_TRANSITION_DISCONNECT)
        terminateConnection(reason);
    scheduleNextConnectionTransition();
}

int32_t YxClientConnectionManagerImpl::getNumAccountsInPushWindow()
{
    int32_t count = 0;
    const YxDateTime now = YxDateTime::now(true);
    for (int32_t i = 0; i < context_->getNumAccounts(false); ++i) {
        YxClientAccount* account = context_->getAccountByIndex(i, false, false);
        YxDateTime periodEnd;
        if (account && settings_.isTimeInProfilePushWindow(
                           account->getConnectionProfile(settings_.getCurrentProfileType()), now, periodEnd))
            ++count;
    }
    return count;
}
