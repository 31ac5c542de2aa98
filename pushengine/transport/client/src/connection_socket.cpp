// The relay socket: the net manager resumed, the relay host resolved, the socket bound when
// asked and connected, handed to the synchronizer the multiplexer works over, and closed;
// its traffic, and the UDP socket wake-up triggers arrive on.
#include <cstring>

#include "connection_log.h"
#include "yx/accounts/client_config.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/core/client_context.h"

namespace {

constexpr YxResult kSocketError = 0xC004000C;
constexpr YxResult kBufferFull = 0xC0030003;
constexpr YxResult kCannotCreate = 0xC0040002;
constexpr YxResult kNoNetManager = 0xC0010001;
constexpr YxResult kNoTriggerSocket = 0xC0020001;
constexpr int32_t kRelayHostEntry = 0x102C01;
constexpr int32_t kRelayPortEntry = 0x102C02;
constexpr int32_t kClientAddressEntry = 107;
constexpr int32_t kTriggerPortEntry = 108;
constexpr uint32_t kMaxTriggerBytes = 255;

}  // namespace

// ---- the relay's address ----

bool YxClientConnectionManagerImpl::isConnectionInfoSet()
{
    YxClientConfig* config = context_->getConfig();
    const YxObject stored = config ? config->getValue(Yx_CFG_REL_ADDR_INFO) : YxObject();
    return stored.getType() == YX_TYPE_INT_ARRAY_MAP && YxIntArrayMap(stored).getCount() > 0;
}

YxString YxClientConnectionManagerImpl::getConnectionHost()
{
    if (!relayHost_.isNull() && relayHost_.length() > 0)
        return relayHost_;
    YxClientConfig* config = context_->getConfig();
    const YxObject stored = config ? config->getValue(Yx_CFG_REL_ADDR_INFO) : YxObject();
    const YxObject host =
        stored.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(stored).get(kRelayHostEntry) : YxObject();
    return host.getType() == YX_TYPE_STRING ? YxString(host) : YxString();
}

uint16_t YxClientConnectionManagerImpl::getConnectionPort()
{
    if (relayPort_ != 0)
        return relayPort_;
    YxClientConfig* config = context_->getConfig();
    const YxObject stored = config ? config->getValue(Yx_CFG_REL_ADDR_INFO) : YxObject();
    const YxObject port =
        stored.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(stored).get(kRelayPortEntry) : YxObject();
    return port.getType() == YX_TYPE_SHORT ? static_cast<uint16_t>(YxShort(port).getValue()) : 0;
}

void YxClientConnectionManagerImpl::setConnectionInfo(const YxString& host, uint16_t port)
{
    YxClientConfig* config = context_->getConfig();
    const YxObject stored = config ? config->getValue(Yx_CFG_REL_ADDR_INFO) : YxObject();
    const YxIntArrayMap map(stored.getType() == YX_TYPE_INT_ARRAY_MAP ? stored : YxObject());
    const YxObject storedHost = map.isNull() ? YxObject() : map.get(kRelayHostEntry);
    const YxObject storedPort = map.isNull() ? YxObject() : map.get(kRelayPortEntry);
    const bool sameHost = storedHost.getType() == YX_TYPE_STRING && YxString(storedHost).text() == host.text();
    const bool samePort =
        storedPort.getType() == YX_TYPE_SHORT && static_cast<uint16_t>(YxShort(storedPort).getValue()) == port;
    if (config && (!sameHost || !samePort)) {
        // Short of memory the stored endpoint stays as it was rather than half replaced: the
        // next start sets it again.
        YxIntArrayMap entry(2);
        const YxShort portValue(static_cast<int16_t>(port));
        if (!entry.isNull() && !portValue.isNull()) {
            entry.put(kRelayHostEntry, host);
            entry.put(kRelayPortEntry, portValue);
            if (entry.getCount() == 2)
                storeConfig(Yx_CFG_REL_ADDR_INFO, entry);
        }
    }
    relayHost_ = host;
    relayPort_ = port;
    updateReconnectWaitTime(true);
}

// ---- connecting ----

YxResult YxClientConnectionManagerImpl::connect(YxConnectionReason reason)
{
    if (!netManager_) {
        netManager_ = context_->getNetManager();
        if (!netManager_)
            return kNoNetManager;
    }
    netManager_->setNetManagerListener(this);
    if (reason == kReasonNone)
        reason = settings_.getTransitionReason();
    updateConnectionState(3, reason);
    return netManager_->resume();
}

void YxClientConnectionManagerImpl::netManagerResumed(YxNetManager*, YxResult result)
{
    if (yx::failed(result)) {
        if (YxLogger* l = yx::connection::logger())
            l->error("Connection manager resume failed");
        finishConnectTask(Yx_TASK_STATE_FAILED, getConnectionFailureFailureReason(result));
        return;
    }
    // The phone's address may have changed with the network: the local servers bound to it
    // move along.
    if (YxIPCServerManagerInterface* servers = context_ ? context_->getIPCServerManager() : nullptr)
        servers->restartServersHostedOnCurrentIp();
    if (!resolver_)
        resolver_ = netManager_->newResolver();
    if (!resolver_) {
        hostNameResolved(nullptr, kCannotCreate);
        return;
    }
    resolver_->setHostResolverListener(this);
    const YxResult started = resolver_->getByName(getConnectionHost(), &resolvedAddress_);
    if (yx::failed(started))
        hostNameResolved(resolver_, started);
}

void YxClientConnectionManagerImpl::hostNameResolved(YxHostResolver*, YxResult result)
{
    if (yx::failed(result)) {
        connectCompleted(dataSocket_, result);
        return;
    }
    if (!dataSocket_)
        dataSocket_ = netManager_->newSocket(Yx_SOCKET_STREAM);
    if (!dataSocket_) {
        connectCompleted(nullptr, kCannotCreate);
        return;
    }
    dataSocket_->setAsyncSocketListener(this);
    YxClientConfig* config = context_->getConfig();
    const uint32_t bindAddress = config ? config->getLocalBindAddr() : 0;
    if (bindAddress == 0) {
        startSocketConnect(dataSocket_);
        return;
    }
    const YxResult bound = dataSocket_->bind(YxSockAddrIN(bindAddress, 0));
    if (yx::failed(bound))
        connectCompleted(dataSocket_, bound);
}

void YxClientConnectionManagerImpl::startSocketConnect(YxAsyncSocket* socket)
{
    const YxResult started = socket->connect(YxSockAddrIN(resolvedAddress_, getConnectionPort()));
    if (yx::failed(started))
        connectCompleted(socket, started);
}

void YxClientConnectionManagerImpl::bindCompleted(YxAsyncSocket* socket, YxResult result)
{
    if (socket == triggerSocket_ && socket) {
        if (YxLogger* l = yx::connection::logger())
            l->info(yx::succeeded(result) ? "Trigger socket bound successfully" : "Binding the trigger socket failed");
        context_->finishTaskOfType(Yx_TASK_ENABLE_TRIGGERS,
                                   yx::succeeded(result) ? Yx_TASK_STATE_COMPLETED : Yx_TASK_STATE_FAILED, YxObject(),
                                   YxError());
        return;
    }
    if (yx::succeeded(result)) {
        startSocketConnect(socket);
        return;
    }
    if (YxLogger* l = yx::connection::logger())
        l->error("Binding the data socket failed");
    finishConnectTask(Yx_TASK_STATE_FAILED, getConnectionFailureFailureReason(result));
}

void YxClientConnectionManagerImpl::connectCompleted(YxAsyncSocket* socket, YxResult result)
{
    if (yx::failed(result) || !socket) {
        if (YxLogger* l = yx::connection::logger())
            l->error("Could Not Connect to Socket: keep on connecting");
        finishConnectTask(Yx_TASK_STATE_FAILED, getConnectionFailureFailureReason(result));
        return;
    }
    inactivityReached = false;
    updateConnectionState(Yx_CONNECTION_STATE_CONNECTING_LAST, kReasonNone);
    noteClientAddress(socket);
    synchronizer_->setSocket(socket);
}

// The relay reaches a disconnected client at this address and trigger port.
void YxClientConnectionManagerImpl::noteClientAddress(YxAsyncSocket* socket)
{
    YxSockAddrIN local;
    YxClientConfig* config = context_->getConfig();
    if (!config || yx::failed(socket->getSocketAddress(local)))
        return;
    const YxObject stored = config->getValue(Yx_CFG_DEV_PROF);
    if (stored.getType() != YX_TYPE_INT_ARRAY_MAP)
        return;
    YxIntArrayMap profile(stored);
    const YxString address = local.ntoa();
    const YxObject known = profile.get(kClientAddressEntry);
    if (known.getType() == YX_TYPE_STRING && YxString(known).text() == address.text())
        return;
    profile.put(kClientAddressEntry, address);
    profile.put(kTriggerPortEntry, YxInteger(getTriggerPort()));
    storeConfig(Yx_CFG_DEV_PROF, profile);
    if (YxLogger* l = yx::connection::logger())
        l->info("New client IP address is %ws", address.c_str());
}

// ---- disconnecting ----

YxResult YxClientConnectionManagerImpl::disconnect(YxConnectionReason reason)
{
    if (resolver_)
        resolver_->cancelGetByName();
    if (dataSocket_) {
        if (reason == kReasonNone)
            reason = settings_.getTransitionReason();
        updateConnectionState(Yx_CONNECTION_STATE_DISCONNECTING, reason);
        const YxResult closed = dataSocket_->close(true);
        if (yx::failed(closed))
            closeCompleted(dataSocket_, closed);
        return closed;
    }
    if (connectionState == Yx_CONNECTION_STATE_CONNECTING_FIRST)
        context_->cancelEstablishNetworkLinkPlat();
    else
        disconnectCleanup(kSocketError, reason);
    return kSocketError;
}

void YxClientConnectionManagerImpl::closeIssued(YxAsyncSocket* socket, YxResult result)
{
    const uint8_t status = yx::succeeded(result) ? Yx_TASK_STATE_COMPLETED : Yx_TASK_STATE_FAILED;
    if (socket && socket == triggerSocket_) {
        context_->finishTaskOfType(Yx_TASK_DISABLE_TRIGGERS, status, YxObject(), YxError());
        return;
    }
    // A failed close nobody asked for is the peer or the network ending the link: left as
    // it is, the engine would stay "connected" on a dead socket.
    if (yx::failed(result) && connectionState != Yx_CONNECTION_STATE_DISCONNECTING) {
        if (YxLogger* l = yx::connection::logger())
            l->error("Socket error %08lx, disconnecting", static_cast<unsigned long>(result));
        terminateConnection(kReasonSocketError);
        return;
    }
    synchronizer_->setSocket(nullptr);
    context_->finishTaskOfType(Yx_TASK_DISCONNECT, status, YxObject(), YxError());
}

void YxClientConnectionManagerImpl::closeCompleted(YxAsyncSocket* socket, YxResult result)
{
    if (socket && socket == triggerSocket_) {
        context_->finishTaskOfType(Yx_TASK_DISABLE_TRIGGERS,
                                   yx::succeeded(result) ? Yx_TASK_STATE_COMPLETED : Yx_TASK_STATE_FAILED, YxObject(),
                                   YxError());
        return;
    }
    disconnectCleanup(result, yx::succeeded(result) ? kReasonNone : kReasonSocketError);
}

// ---- traffic ----

void YxClientConnectionManagerImpl::processReceivedInput(bool moreData)
{
    if (inputBusy_)
        return;
    inputBusy_ = true;
    YxClientContext::networkCallback(context_, moreData);
    inputBusy_ = false;
}

void YxClientConnectionManagerImpl::dataReceived(YxAsyncSocket* socket, YxResult result, const unsigned char* data,
                                                 uint32_t length)
{
    if (socket && socket == dataSocket_) {
        if (yx::succeeded(result)) {
            processReceivedInput(false);
            return;
        }
        if (result == kBufferFull) {
            if (!inputBusy_) {
                if (YxLogger* l = yx::connection::logger())
                    l->warning("Receive buffer overflow, processing buffer contents before disconnecting");
                processReceivedInput(true);
            }
            socket->closeInput();
        }
        if (YxLogger* l = yx::connection::logger())
            l->error("Socket error %08lx, disconnecting", static_cast<unsigned long>(result));
        terminateConnection(kReasonSocketError);
        return;
    }
    if (socket && socket == triggerSocket_ && udpTriggersOn_) {
        if (yx::succeeded(result))
            receiveTrigger(data, length);
        return;
    }
    if (YxLogger* l = yx::connection::logger())
        l->info("Received other data");
    context_->reduceNetworkPowerIfPossible();
}

void YxClientConnectionManagerImpl::dataSent(YxAsyncSocket*, YxResult result)
{
    if (yx::failed(result)) {
        terminateConnection(kReasonSocketError);
        return;
    }
    if (YxLogger* l = yx::connection::logger())
        l->debug("Pending data was sent out.");
    context_->reduceNetworkPowerIfPossible();
}

// ---- UDP triggers ----

// Closing through the socket also ends the data bearer it was made on; a socket that never
// bound is only deleted, which leaves the bearer to the data connection.
void YxClientConnectionManagerImpl::dropTriggerSocket(bool close)
{
    if (!triggerSocket_)
        return;
    triggerSocket_->setAsyncSocketListener(nullptr);
    if (close)
        triggerSocket_->close(false);
    delete triggerSocket_;
    triggerSocket_ = nullptr;
}

YxResult YxClientConnectionManagerImpl::enableUDPTriggers(bool on)
{
    if (!on) {
        udpTriggersOn_ = false;
        dropTriggerSocket(true);
        return yx::kOk;
    }
    if (!netManager_)
        netManager_ = context_->getNetManager();
    if (!netManager_)
        return kNoNetManager;
    if (!triggerSocket_) {
        triggerSocket_ = netManager_->newSocket(Yx_SOCKET_DATAGRAM);
        if (!triggerSocket_)
            return kNoTriggerSocket;
        triggerSocket_->setAsyncSocketListener(this);
        // Kept unbound, the socket would make the next call report success while no
        // trigger can ever reach it.
        const YxResult bound = triggerSocket_->bind(YxSockAddrIN(0u, getTriggerPort()));
        if (yx::failed(bound)) {
            dropTriggerSocket(false);
            return bound;
        }
    }
    udpTriggersOn_ = true;
    return yx::kOk;
}

void YxClientConnectionManagerImpl::receiveTrigger(const unsigned char* data, uint32_t length)
{
    if (YxLogger* l = yx::connection::logger())
        l->info("Received UDP trigger");
    const uint32_t n = length < kMaxTriggerBytes ? length : kMaxTriggerBytes;
    processTrigger(YxString(reinterpret_cast<const char*>(data), static_cast<int32_t>(n), YxStringEncoding::ISO88591));
}
