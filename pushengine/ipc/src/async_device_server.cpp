#include "yx/ipc/async_device_server.h"

#include <algorithm>

#include "ipc_logs.h"
#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"

namespace {

constexpr int32_t kNotifyServerListening = 32;
constexpr int32_t kNotifyConnectionAccepted = 28;

void notify(YxClientContext* context, int32_t notification)
{
    if (context && context->getObserverManager())
        context->getObserverManager()->handleClientNotification(notification, YxObject());
}

}  // namespace

// ---- connection ----

YxAsyncDeviceConnection::YxAsyncDeviceConnection(YxAsyncSocket* socket)
    : socket_(socket), synchronizer_(new YxAsyncSocketSynchronizer(kBufferBlockBytes, 1, kMaxBufferBlocks, 0))
{
    socket_->setAsyncSocketListener(this);
    if (synchronizer_)
        synchronizer_->setSocket(socket_);
}

YxAsyncDeviceConnection::~YxAsyncDeviceConnection()
{
    if (synchronizer_)
        synchronizer_->setSocket(nullptr);
    delete socket_;
}

void YxAsyncDeviceConnection::closeConnection()
{
    if (socket_->isConnected())
        socket_->close(false);
}

void YxAsyncDeviceConnection::connectCompleted(YxAsyncSocket*, YxResult result)
{
    if (YxLogger* log = yx::ipc::asyncServerLog())
        log->info("YxAsyncDeviceConnection::connectCompleted");
    OnConnect(result);
}

void YxAsyncDeviceConnection::dataReceived(YxAsyncSocket*, YxResult result, const unsigned char*, uint32_t)
{
    // A failure here is the link breaking or the receive buffer overflowing: either way
    // nothing more from this peer can be read in order.
    if (yx::failed(result)) {
        closeConnection();
        return;
    }
    while (synchronizer_ && synchronizer_->getAvailableBytes() > 0 && socket_->isConnected())
        if (OnDataReceived() != yx::kOk)
            break;
}

void YxAsyncDeviceConnection::dataSent(YxAsyncSocket*, YxResult result)
{
    if (yx::succeeded(result))
        return;
    if (YxLogger* log = yx::ipc::asyncServerLog())
        log->info("YxAsyncDeviceConnection::dataSent() failed to send data; closing connection on socket %08x",
                  socket_);
    closeConnection();
}

void YxAsyncDeviceConnection::closeIssued(YxAsyncSocket*, YxResult)
{
    if (YxLogger* log = yx::ipc::asyncServerLog())
        log->debug("YxAsyncDeviceConnection::closeIssued on connection object %08x", this);
    OnDisconnect();
}

void YxAsyncDeviceConnection::closeCompleted(YxAsyncSocket*, YxResult)
{
    if (YxLogger* log = yx::ipc::asyncServerLog())
        log->debug("YxAsyncDeviceConnection::closeCompleted on connection object %08x", this);
    OnDisconnect();
}

// ---- zero-byte framing ----

YxResult YxXMLAsyncDeviceConnection::OnDataReceived()
{
    YxAsyncSocketSynchronizer* in = stream();
    if (length_ == 0)
        in->mark(0);
    YxResult result = yx::kNothingToDo;
    unsigned char byte = 0;
    while (in->getAvailableBytes() > 0 && yx::succeeded(in->readByte(&byte))) {
        if (byte != 0) {
            if (++length_ > yx::ipc::kMaxPacketBytes) {
                closeConnection();
                return yx::kBufferFull;
            }
            continue;
        }
        if (length_ > 0) {
            in->resetToMark();
            YxLimitingInputStream packet(in, length_);
            result = OnCommandReceived(&packet);
            packet.skipToLimit();
            in->skipAll(1);
        }
        in->mark(0);
        length_ = 0;
    }
    return result;
}

// ---- server ----

YxAsyncDeviceServer::YxAsyncDeviceServer(uint16_t port, YxClientContext* context, const YxString& host)
    : port_(port), context_(context), host_(host)
{}

YxAsyncDeviceServer::~YxAsyncDeviceServer() { YxAsyncDeviceServer::stop(); }

YxResult YxAsyncDeviceServer::start(uint32_t address)
{
    if (!socket_) {
        if (!netManager_ && context_)
            netManager_ = context_->getNetManager();
        socket_ = netManager_ ? netManager_->newSocket(Yx_SOCKET_STREAM) : nullptr;
        if (!socket_)
            return yx::kOutOfMemory;
        socket_->setAsyncSocketListener(this);
    }
    if (isRunning())
        return yx::kNothingToDo;
    return socket_->listen(YxSockAddrIN(address, port_), -1);
}

YxResult YxAsyncDeviceServer::stop()
{
    delete socket_;
    socket_ = nullptr;
    listening_ = false;
    for (YxAsyncDeviceConnection* connection : connections_)
        delete connection;
    connections_.clear();
    return yx::kOk;
}

bool YxAsyncDeviceServer::isRunning() { return socket_ && (listening_ || socket_->isConnected()); }

uint32_t YxAsyncDeviceServer::getNumConnections()
{
    return static_cast<uint32_t>(std::count_if(connections_.begin(), connections_.end(),
                                               [](YxAsyncDeviceConnection* c) { return c->isConnected(); }));
}

uint16_t YxAsyncDeviceServer::getListeningPort()
{
    YxSockAddrIN address;
    return socket_ && yx::succeeded(socket_->getSocketAddress(address)) ? address.getPort() : 0;
}

void YxAsyncDeviceServer::listenCompleted(YxAsyncSocket*, YxResult result)
{
    YxLogger* log = yx::ipc::asyncServerLog();
    if (yx::failed(result)) {
        if (log)
            log->error("async server listen failed: %d", result);
        handleSocketError(result);
        return;
    }
    listening_ = true;
    if (log)
        log->info("async server now accepting connection");
    socket_->accept();
    notify(context_, kNotifyServerListening);
}

void YxAsyncDeviceServer::acceptCompleted(YxAsyncSocket*, YxResult result, YxAsyncSocket* accepted)
{
    cleanupDeadConnections();
    YxLogger* log = yx::ipc::asyncServerLog();
    if (!accepted) {
        if (log)
            log->error("async server accept failed: %d", result);
        handleSocketError(yx::failed(result) ? result : yx::kFailed);
        return;
    }
    if (connections_.size() >= kMaxConnections) {
        // Each connection may hold a frame's worth of bytes: past the count, a peer that opens
        // connections without end would grow the engine without bound.
        if (log)
            log->warning("async server already serves %d connections; refusing socket %08x",
                         static_cast<int>(connections_.size()), accepted);
        accepted->close(false);
        delete accepted;
    } else if (YxAsyncDeviceConnection* connection = CreateConnectionContext(accepted)) {
        connections_.push_back(connection);
    }
    if (log)
        log->info("acceptCompleted for async socket object %08x", accepted);
    if (socket_)
        socket_->accept();
    notify(context_, kNotifyConnectionAccepted);
}

void YxAsyncDeviceServer::cleanupDeadConnections()
{
    for (size_t i = 0; i < connections_.size();) {
        YxAsyncDeviceConnection* connection = connections_[i];
        if (connection->isConnected() || keepsDeadConnection(connection)) {
            ++i;
            continue;
        }
        if (YxLogger* log = yx::ipc::asyncServerLog())
            log->debug("removing dead client connection object %08x", connection);
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
        delete connection;
    }
}

// ---- client ----

YxAsyncDeviceClient::YxAsyncDeviceClient(YxNetManager* manager, const char* host, uint16_t port)
    : manager_(manager), host_(host, -1, YxStringEncoding::UTF8), port_(port)
{}

YxAsyncDeviceClient::~YxAsyncDeviceClient()
{
    delete resolver_;
    delete connection_;
}

YxResult YxAsyncDeviceClient::connect()
{
    if (YxLogger* log = yx::ipc::asyncServerLog())
        log->info("YxAsyncDeviceClient::connect() [this: %08x ]", this);
    delete connection_;
    connection_ = nullptr;
    YxAsyncSocket* socket = manager_ ? manager_->newSocket(Yx_SOCKET_STREAM) : nullptr;
    if (socket)
        connection_ = createConnection(socket);
    if (!resolver_ && manager_) {
        resolver_ = manager_->newResolver();
        if (resolver_)
            resolver_->setHostResolverListener(this);
    }
    if (!resolver_)
        return yx::kFailed;
    return resolver_->getByName(host_, &address_);
}

void YxAsyncDeviceClient::hostNameResolved(YxHostResolver*, YxResult result)
{
    if (yx::succeeded(result) && connection_)
        connection_->getSocket()->connect(YxSockAddrIN(address_, port_));
}

void YxAsyncDeviceClient::disconnect()
{
    if (YxLogger* log = yx::ipc::asyncServerLog())
        log->info("YxAsyncDeviceClient::disconnect() [this: %08x ]", this);
    if (connection_)
        connection_->closeConnection();
}
