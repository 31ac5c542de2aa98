// Connecting and disconnecting as the context's tasks drive them: the one pending action a
// request leaves when it cannot be carried out at once, and the state changes.
#include "connection_log.h"
#include "yx/accounts/client_config.h"
#include "yx/base/allocator.h"
#include "yx/base/scalars.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/core/client_context.h"
#include "yx/transport/transport.h"

void* YxClientConnectionManagerImpl::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxClientConnectionManagerImpl::operator delete(void* block) noexcept { yx_free(block); }

YxClientConnectionManagerImpl::YxClientConnectionManagerImpl(YxClientContext* context)
    : context_(context),
      settings_(this),
      device_(context->createDeviceInformation()),
      synchronizer_(new YxAsyncSocketSynchronizer(4096, 2, 64, 120000))
{
    if (device_)
        device_->initializeDeviceInformation(this, &settings_);
    else if (YxLogger* log = yx::connection::logger())
        log->error("Creation of device information has failed");
}

YxClientConnectionManagerImpl::~YxClientConnectionManagerImpl()
{
    cancelConnectionTransitionTimer();
    delete resolver_;
    if (synchronizer_)
        synchronizer_->setSocket(nullptr);
    delete synchronizer_;
    delete dataSocket_;
    enableUDPTriggers(false);
    delete device_;
}

uint32_t YxClientConnectionManagerImpl::now() { return static_cast<uint32_t>(YxDateTime::getTicks()); }

bool YxClientConnectionManagerImpl::hasUnfinishedTask(uint32_t type)
{
    const YxClientTask* task = context_->getTaskByType(type, Yx_TASK_STATE_NONE);
    return task && !task->isDone();
}

void YxClientConnectionManagerImpl::cancelUnfinishedTask(uint32_t type)
{
    const YxClientTask* task = context_->getTaskByType(type, Yx_TASK_STATE_NONE);
    if (task && !task->isDone())
        context_->cancelTask(task->id);
}

YxTransportSettings* YxClientConnectionManagerImpl::transportSettings()
{
    YxClientTransportManager* transport = context_->getTransportManager();
    return transport ? transport->getTransportSettings() : nullptr;
}

YxSecurityUtils* YxClientConnectionManagerImpl::securityUtils()
{
    YxTransportSettings* settings = transportSettings();
    return settings ? settings->getSecurityUtils() : nullptr;
}

void YxClientConnectionManagerImpl::startRequestTask(uint32_t type, YxConnectionReason reason)
{
    context_->startLocalBlockingTask(type, YxInteger(reason));
    pendingAction_ = kPendingNone;
}

void YxClientConnectionManagerImpl::setPending(PendingAction action, YxConnectionReason reason)
{
    pendingAction_ = action;
    pendingReason_ = reason;
}

void YxClientConnectionManagerImpl::establishConnection(YxConnectionReason reason)
{
    if (connectionState == Yx_CONNECTION_STATE_DISCONNECTED) {
        if (hasUnfinishedTask(Yx_TASK_CONNECT)) {
            setPending(kPendingConnect, reason);
        } else if (device_ && device_->hasNetworkCoverage() && !device_->isEmergencyCallbackMode()) {
            cancelUnfinishedTask(Yx_TASK_DISCONNECT);
            startRequestTask(Yx_TASK_CONNECT, reason);
        } else {
            setPending(kPendingConnect, reason);
            updateReconnectWaitTime(false);
            scheduleNextConnectionTransition();
        }
    } else if (connectionState >= Yx_CONNECTION_STATE_CONNECTING_FIRST &&
               connectionState <= Yx_CONNECTION_STATE_CONNECTED) {
        if (linkIsEnding())
            setPending(kPendingConnect, reason);
        else
            cancelUnfinishedTask(Yx_TASK_DISCONNECT);
    } else {
        setPending(kPendingConnect, reason);
    }
}

namespace {

// Reasons that end a link which can no longer carry the client: the network, socket or relay
// failed it, or the relay moved (its address and keys are dropped as the link ends). The
// other reasons are choices (idle, battery, pause, roaming) that a new connect may overrule.
bool endsAnUnsoundLink(int32_t reason)
{
    switch (reason) {
        case kReasonNoLink:
        case kReasonResolutionFailed:
        case kReasonSocketError:
        case kReasonRelayInvalid:
        case kReasonRelayRetry:
        case kReasonApiRequest:
        case kReasonCoverageLost:
        case kReasonConnectNotStarted:
        case kReasonAccessPointInvalid: return true;
        default: return false;
    }
}

}  // namespace

// A disconnect under way that a connect request may not call off: one that ends a connect
// (ending the link cancelled its connect task), or one for a link that is unsound. Calling it
// off would leave the engine connecting, or connected on a dead socket or to a relay it has
// left, with no task to finish either, and the request lost.
bool YxClientConnectionManagerImpl::linkIsEnding()
{
    const YxClientTask* disconnect = context_->getTaskByType(Yx_TASK_DISCONNECT, Yx_TASK_STATE_NONE);
    if (!disconnect || disconnect->isDone())
        return false;
    if (connectionState != Yx_CONNECTION_STATE_CONNECTED)
        return true;
    return disconnect->requestData.getType() == YX_TYPE_INTEGER &&
           endsAnUnsoundLink(YxInteger(disconnect->requestData).getValue());
}

void YxClientConnectionManagerImpl::terminateConnection(YxConnectionReason reason)
{
    if (connectionState == Yx_CONNECTION_STATE_DISCONNECTED) {
        setPending(kPendingNone, 0);
        if (!hasUnfinishedTask(Yx_TASK_CONNECT))
            return;
    }
    if (hasUnfinishedTask(Yx_TASK_DISCONNECT)) {
        setPending(kPendingDisconnect, reason);
        return;
    }
    cancelUnfinishedTask(Yx_TASK_CONNECT);
    if (reason == kReasonAccessPointInvalid || reason == kReasonBatteryLow) {
        if (YxClientTask* blocking = context_->getBlockingTask())
            context_->cancelTask(blocking->id);
    }
    startRequestTask(Yx_TASK_DISCONNECT, reason);
}

void YxClientConnectionManagerImpl::reestablishConnection(YxConnectionReason reason)
{
    if (connectionState >= Yx_CONNECTION_STATE_CONNECTING_FIRST && connectionState <= Yx_CONNECTION_STATE_CONNECTED) {
        terminateConnection(reason);
        setPending(kPendingConnect, reason);
    } else {
        establishConnection(reason);
    }
}

void YxClientConnectionManagerImpl::enableConnectivity(bool forceManual, bool unPause)
{
    if (unPause)
        context_->setPaused(false, 1, -1);
    context_->setManualSendReceive(forceManual || profileHasRestrictedConnection());
    establishConnection(kReasonUserEnabled);
}

void YxClientConnectionManagerImpl::disableConnectivity(YxPauseReason reason, int duration)
{
    context_->setPaused(true, reason, duration);
}

// The client application status and the settings' own "may terminate" flag are not kept yet:
// with no transaction, forced connection or requirement holding it, the link may end.
bool YxClientConnectionManagerImpl::canTerminateConnection()
{
    return !context_->hasAnyTransactionRequiresConnect() && !context_->forcedManualConnectionRecently() &&
           connectionRequirements == 0;
}

// The roaming push switch of the client settings is not kept yet, so no profile restricts.
bool YxClientConnectionManagerImpl::profileHasRestrictedConnection() { return false; }
