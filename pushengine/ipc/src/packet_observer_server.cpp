#include "yx/core/client_context.h"
#include "yx/ipc/ipc_server.h"

namespace {

constexpr int32_t kObservedDirection = 0;
constexpr int32_t kObservedPacket = 1;
constexpr int32_t kObservedPeer = 2;
constexpr int32_t kObservedPort = 3;

}  // namespace

YxDeviceIPCServerManager* YxDeviceIPCPacketObserverServer::hub() const
{
    YxClientContext* context = getClientContext();
    return context ? dynamic_cast<YxDeviceIPCServerManager*>(context->getIPCServerManager()) : nullptr;
}

YxResult YxDeviceIPCPacketObserverServer::start(uint32_t address)
{
    const YxResult result = YxDeviceIPCServer::start(address);
    if (result == yx::kOk)
        if (YxDeviceIPCServerManager* manager = hub()) {
            manager->removeObserver(this);
            manager->addObserver(this);
        }
    return result;
}

YxResult YxDeviceIPCPacketObserverServer::stop()
{
    const YxResult result = YxDeviceIPCServer::stop();
    if (yx::succeeded(result))
        if (YxDeviceIPCServerManager* manager = hub())
            manager->removeObserver(this);
    return result;
}

YxAsyncDeviceConnection* YxDeviceIPCPacketObserverServer::CreateConnectionContext(YxAsyncSocket* socket)
{
    return newConnection(socket, false);
}

YxDeviceIPCPacketSerializer* YxDeviceIPCPacketObserverServer::createPacketSerializer()
{
    return new YxDeviceIPCBinaryPacketSerializer;
}

YxResult YxDeviceIPCPacketObserverServer::broadcastPacket(const YxDeviceIPCPacket&) { return yx::kOk; }

void YxDeviceIPCPacketObserverServer::onPacketSent(YxDeviceIPCConnection* connection, const YxDeviceIPCPacket& packet)
{
    sendPacketEvent(0, connection, packet);
}

void YxDeviceIPCPacketObserverServer::onPacketReceived(YxDeviceIPCConnection* connection,
                                                       const YxDeviceIPCPacket& packet)
{
    sendPacketEvent(1, connection, packet);
}

YxDeviceIPCPacketObserverEventData::YxDeviceIPCPacketObserverEventData(int32_t direction,
                                                                       YxDeviceIPCConnection* connection,
                                                                       const YxDeviceIPCPacket& packet)
{
    // The receiving connection's handle is the engine's own business: never shown to a peer.
    YxDeviceIPCPacket observed(YxDeviceIPCConnection::logSafeCopy(packet));
    if (observed.containsKey(yx::ipc::kKeyConnection)) {
        observed = YxDeviceIPCPacket(observed.deepClone());
        observed.remove(yx::ipc::kKeyConnection);
    }
    putInt(kObservedDirection, direction);
    put(kObservedPacket, observed);
    if (YxAsyncSocket* socket = connection ? connection->getSocket() : nullptr) {
        YxSockAddrIN peer;
        YxSockAddrIN local;
        if (yx::succeeded(socket->getSocketPeerAddress(peer)))
            put(kObservedPeer, peer.ntoa());
        if (yx::succeeded(socket->getSocketAddress(local)))
            putShort(kObservedPort, static_cast<int16_t>(local.getPort()));
    }
}

void YxDeviceIPCPacketObserverServer::sendPacketEvent(int32_t direction, YxDeviceIPCConnection* connection,
                                                      const YxDeviceIPCPacket& packet)
{
    YxDeviceIPCPacket event;
    YxString command;
    command.format(u"%ws.%ws", u"Event", u"PacketObserved");
    event.put(yx::ipc::kKeyCommand, command);
    event.putInt(yx::ipc::kKeyType, yx::ipc::kEvent);
    event.setPacketData(YxDeviceIPCPacketObserverEventData(direction, connection, packet));
    YxDeviceIPCServer::broadcastPacket(event);
}
