#include "yx/ipc/ipc_server.h"

#include <algorithm>

#include "ipc_logs.h"
#include "yx/accounts/client_task.h"
#include "yx/base/security_utils.h"
#include "yx/core/client_context.h"

namespace {

const YxString& currentHost()
{
    static const YxString text(u"current");
    return text;
}

bool isCurrent(const YxString& host) { return !host.isNull() && host.text() == currentHost().text(); }

YxResult currentAddress(YxClientContext* context, uint32_t* address)
{
    YxNetManager* net = context ? context->getNetManager() : nullptr;
    YxHostAddress current;
    const YxResult result = net ? net->getCurrentAddress(current) : yx::kFailed;
    if (yx::succeeded(result))
        *address = current.getIPv4();
    return result;
}

}  // namespace

// ---- server ----

YxDeviceIPCServer::YxDeviceIPCServer(YxClientContext* context, YxDeviceIPCDispatcher* dispatcher, uint16_t port,
                                     const YxString& host)
    : YxAsyncDeviceServer(port, context, host), dispatcher_(dispatcher)
{}

bool YxDeviceIPCServer::isLocalPeer(YxAsyncSocket* socket)
{
    YxSockAddrIN peer;
    if (yx::failed(socket->getSocketPeerAddress(peer)))
        return false;
    uint32_t current = 0;
    return peer.isLoopback() ||
           (yx::succeeded(currentAddress(getClientContext(), &current)) && peer.getIPAddr() == current);
}

YxDeviceIPCConnection* YxDeviceIPCServer::newConnection(YxAsyncSocket* socket, bool observed)
{
    if (!isLocalPeer(socket)) {
        socket->close(false);
        delete socket;
        return nullptr;
    }
    YxDeviceIPCPacketSerializer* serializer = createPacketSerializer();
    if (!serializer) {
        socket->close(false);
        delete socket;
        return nullptr;
    }
    auto* connection = new YxDeviceIPCConnection(socket, dispatcher_, serializer, getClientContext());
    serializer->release();
    YxClientContext* context = getClientContext();
    if (observed && context)
        if (auto* manager = dynamic_cast<YxDeviceIPCServerManager*>(context->getIPCServerManager()))
            connection->addObserver(manager);
    return connection;
}

YxAsyncDeviceConnection* YxDeviceIPCServer::CreateConnectionContext(YxAsyncSocket* socket)
{
    return newConnection(socket, true);
}

void YxDeviceIPCServer::handleSocketError(YxResult result)
{
    YxClientContext* context = getClientContext();
    if (yx::succeeded(result) || !context)
        return;
    auto* manager = dynamic_cast<YxDeviceIPCServerManager*>(context->getIPCServerManager());
    const int32_t count = retryCount_++;
    const uint32_t interval = manager ? manager->getIPCServerRetryInterval(count) : 1800000;
    if (YxLogger* log = yx::ipc::serverLog())
        log->info("Restart async server (%d retry): %d within %d milliseconds", count, getPort(), interval);
    YxObjectList request(2);
    request.addShort(static_cast<int16_t>(getPort()));
    request.add(getHost());
    context->addLocalAsyncTask(Yx_TASK_START_ASYNC_SERVER, request, interval, false);
}

YxResult YxDeviceIPCServer::broadcastPacket(const YxDeviceIPCPacket& packet)
{
    YxLogger* log = yx::ipc::serverLog();
    const YxString signature = YxDeviceIPCConnection::getEventSignature(packet);
    if (log && signature.length() > 0)
        log->fineTrace("event signature: '%ws'", signature.c_str());
    bool logged = false;
    for (YxAsyncDeviceConnection* each : connections()) {
        auto* connection = static_cast<YxDeviceIPCConnection*>(each);
        if (connection->filtered(signature)) {
            if (log)
                log->trace("event filtered out: '%ws'", signature.c_str());
            continue;
        }
        if (!logged) {
            connection->logPacket(yx::log::kTrace, "ipc.server", packet);
            logged = true;
        }
        const YxResult sent = connection->sendPacket(packet);
        if (yx::failed(sent) && log)
            log->warning("failed to broadcast packet to connection. Err=%d", sent);
    }
    return yx::kOk;
}

YxResult YxDeviceIPCServer::updatePendingResponsePacket(uint32_t taskId, const YxError& error, const YxObject& data)
{
    for (YxAsyncDeviceConnection* each : connections())
        static_cast<YxDeviceIPCConnection*>(each)->updatePendingResponsePacket(taskId, error, data);
    return yx::kOk;
}

void YxDeviceIPCServer::reapplyEventFilters()
{
    for (YxAsyncDeviceConnection* each : connections())
        static_cast<YxDeviceIPCConnection*>(each)->reapplyFilters();
}

YxDeviceIPCPacketSerializer* YxDeviceIPCBinaryObjectServer::createPacketSerializer()
{
    return new YxDeviceIPCBinaryPacketSerializer;
}

YxDeviceIPCPacketSerializer* YxDeviceIPCXMLObjectServer::createPacketSerializer()
{
    return new YxDeviceIPCXMLPacketSerializer(false);
}

// ---- manager ----

YxDeviceIPCServerManager::~YxDeviceIPCServerManager()
{
    stopServers();
    for (YxDeviceIPCServer* server : servers_)
        delete server;
}

void YxDeviceIPCServerManager::removeServer(YxDeviceIPCServer* server)
{
    servers_.erase(std::remove(servers_.begin(), servers_.end(), server), servers_.end());
}

uint32_t YxDeviceIPCServerManager::parseHostAddress(const YxString& text)
{
    uint32_t address = 0;
    const char16_t* at = text.isNull() ? u"" : text.c_str();
    for (int part = 0; part < 4 && *at; ++part) {
        uint32_t value = 0;
        for (; *at >= u'0' && *at <= u'9'; ++at)
            value = (value * 10 + static_cast<uint32_t>(*at - u'0')) & 0xFFFFFF;
        address = address << 8 | (value & 0xFF);
        while (*at && *at != u'.')
            ++at;
        if (*at == u'.')
            ++at;
    }
    return address;
}

YxResult YxDeviceIPCServerManager::startOnHost(YxDeviceIPCServer* server, const YxString& host)
{
    YxLogger* log = yx::ipc::serverLog();
    uint32_t address = 0;
    if (isCurrent(host)) {
        if (log)
            log->debug("starting ipc server on current host ip");
        if (yx::failed(currentAddress(context_, &address))) {
            if (log)
                log->warning("failed to get current address - ignoring this ipc server");
            return yx::kFailed;
        }
    } else {
        address = parseHostAddress(host);
    }
    return server->start(address);
}

YxResult YxDeviceIPCServerManager::startServers(const YxString& defaultHost, int16_t port, const YxString& host)
{
    YxResult result = yx::kOk;
    for (YxDeviceIPCServer* server : servers_) {
        const YxString& own = server->getHost();
        const YxString effective = own.isNull() || own.length() == 0 ? defaultHost : own;
        const bool chosen = port == 0 || static_cast<uint16_t>(port) == server->getPort() ||
                            (!host.isNull() && !effective.isNull() && host.text() == effective.text());
        if (!chosen)
            continue;
        if (YxLogger* log = yx::ipc::serverLog())
            log->debug("starting ipc server on %ws:%d", effective.isNull() ? u"" : effective.c_str(),
                       server->getPort());
        const YxResult started = startOnHost(server, effective);
        if (!(isCurrent(effective) && started == yx::kFailed))
            result = started;
    }
    return result;
}

YxResult YxDeviceIPCServerManager::stopServers()
{
    for (YxDeviceIPCServer* server : servers_) {
        const YxResult stopped = server->stop();
        if (yx::failed(stopped))
            if (YxLogger* log = yx::ipc::serverLog())
                log->warning("failed to stop async server listening on port %d. Err=%d", server->getPort(), stopped);
    }
    return yx::kOk;
}

YxResult YxDeviceIPCServerManager::restartServersHostedOnCurrentIp()
{
    YxResult result = yx::kOk;
    for (YxDeviceIPCServer* server : servers_) {
        if (!isCurrent(server->getHost()))
            continue;
        if (YxLogger* log = yx::ipc::serverLog())
            log->debug("restarting ipc server on current host ip");
        server->stop();
        const YxResult started = startOnHost(server, server->getHost());
        if (started != yx::kFailed)
            result = started;
    }
    return result;
}

YxResult YxDeviceIPCServerManager::broadcastPacket(const YxObject& packet)
{
    for (YxDeviceIPCServer* server : servers_)
        server->broadcastPacket(YxDeviceIPCPacket(packet));
    return yx::kOk;
}

YxResult YxDeviceIPCServerManager::updatePendingResponsePacket(uint32_t taskId, const YxError& error,
                                                               const YxObject& data)
{
    for (YxDeviceIPCServer* server : servers_)
        server->updatePendingResponsePacket(taskId, error, data);
    return yx::kOk;
}

void YxDeviceIPCServerManager::reapplyEventFilters()
{
    for (YxDeviceIPCServer* server : servers_)
        server->reapplyEventFilters();
}

uint32_t YxDeviceIPCServerManager::getIPCServerRetryInterval(int32_t n)
{
    unsigned char r = 0;
    YxSecurityUtils::getRandomBytes(&r, 1);
    if (n >= 1 && n <= 4)
        return 5000u * static_cast<uint32_t>(n) + 1000u * (r % 10u);
    if (n >= 5 && n <= 29)
        return 60000u * static_cast<uint32_t>(n) + 1000u * (r % 30u) - 240000u;
    return 1800000u;
}
