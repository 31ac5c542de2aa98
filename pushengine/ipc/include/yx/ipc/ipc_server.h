// The IPC servers (binary on the current address, XML on the configured host, the packet
// observer) and the manager that starts, restarts and fans out to all of them.
#pragma once

#include <vector>

#include "yx/core/ipc_services.h"
#include "yx/ipc/ipc_connection.h"

namespace yx::ipc {
inline constexpr uint16_t kBinaryServerPort = 4005;
inline constexpr uint16_t kXMLServerPort = 4006;
inline constexpr uint16_t kPacketObserverPort = 4050;
}  // namespace yx::ipc

class YxDeviceIPCServer : public YxAsyncDeviceServer {
public:
    YxDeviceIPCServer(YxClientContext* context, YxDeviceIPCDispatcher* dispatcher, uint16_t port, const YxString& host);

    YxAsyncDeviceConnection* CreateConnectionContext(YxAsyncSocket* socket) override;
    void handleSocketError(YxResult result) override;
    virtual YxDeviceIPCPacketSerializer* createPacketSerializer() = 0;
    virtual YxResult broadcastPacket(const YxDeviceIPCPacket& packet);
    virtual YxResult updatePendingResponsePacket(uint32_t taskId, const YxError& error, const YxObject& data);
    void reapplyEventFilters();
    int32_t getRetryCount() const { return retryCount_; }

protected:
    // Only peers on the phone itself: 127.0.0.1 or the phone's current address.
    bool isLocalPeer(YxAsyncSocket* socket);
    YxDeviceIPCConnection* newConnection(YxAsyncSocket* socket, bool observed);
    YxDeviceIPCDispatcher* dispatcher() const { return dispatcher_; }

private:
    YxDeviceIPCDispatcher* dispatcher_;
    int32_t retryCount_ = 1;
};

class YxDeviceIPCBinaryObjectServer : public YxDeviceIPCServer {
public:
    YxDeviceIPCBinaryObjectServer(YxClientContext* context, YxDeviceIPCDispatcher* dispatcher, uint16_t port,
                                  const YxString& host)
        : YxDeviceIPCServer(context, dispatcher, port, host)
    {}
    YxDeviceIPCPacketSerializer* createPacketSerializer() override;
};

class YxDeviceIPCXMLObjectServer : public YxDeviceIPCServer {
public:
    YxDeviceIPCXMLObjectServer(YxClientContext* context, YxDeviceIPCDispatcher* dispatcher, uint16_t port)
        : YxDeviceIPCServer(context, dispatcher, port, YxString())
    {}
    YxDeviceIPCPacketSerializer* createPacketSerializer() override;
};

class YxDeviceIPCServerManager : public YxDeviceIPCConnectionObserver, public YxIPCServerManagerInterface {
public:
    explicit YxDeviceIPCServerManager(YxClientContext* context) : context_(context) {}
    ~YxDeviceIPCServerManager() override;
    YxDeviceIPCServerManager(const YxDeviceIPCServerManager&) = delete;
    YxDeviceIPCServerManager& operator=(const YxDeviceIPCServerManager&) = delete;

    void addServer(YxDeviceIPCServer* server) { servers_.push_back(server); }
    void removeServer(YxDeviceIPCServer* server);
    YxResult startServers(const YxString& defaultHost, int16_t port, const YxString& host) override;
    YxResult stopServers();
    YxResult restartServersHostedOnCurrentIp() override;
    YxResult broadcastPacket(const YxObject& packet) override;
    YxResult updatePendingResponsePacket(uint32_t taskId, const YxError& error, const YxObject& data) override;
    void reapplyEventFilters() override;
    virtual uint32_t getIPCServerRetryInterval(int32_t retryCount);
    const std::vector<YxDeviceIPCServer*>& servers() const { return servers_; }

    // "a.b.c.d": each number modulo 256, shifted in from the right.
    static uint32_t parseHostAddress(const YxString& text);

private:
    YxResult startOnHost(YxDeviceIPCServer* server, const YxString& host);

    YxClientContext* context_;
    std::vector<YxDeviceIPCServer*> servers_;  // owned
};

// One observation: the direction (0 sent to a client, 1 received), the packet in its
// log-safe form, and the client's address and the server's port when there is a socket.
class YxDeviceIPCPacketObserverEventData : public YxIntArrayMap {
public:
    YxDeviceIPCPacketObserverEventData(int32_t direction, YxDeviceIPCConnection* connection,
                                       const YxDeviceIPCPacket& packet);
};

// Mirrors every packet the other servers' connections send or receive to its own clients, as
// "Event.PacketObserved"; its own connections are not observed.
class YxDeviceIPCPacketObserverServer : public YxDeviceIPCServer, public YxDeviceIPCConnectionObserver {
public:
    YxDeviceIPCPacketObserverServer(YxClientContext* context, YxDeviceIPCDispatcher* dispatcher, uint16_t port)
        : YxDeviceIPCServer(context, dispatcher, port, YxString())
    {}
    YxResult start(uint32_t address) override;
    YxResult stop() override;
    YxAsyncDeviceConnection* CreateConnectionContext(YxAsyncSocket* socket) override;
    YxDeviceIPCPacketSerializer* createPacketSerializer() override;
    YxResult broadcastPacket(const YxDeviceIPCPacket& packet) override;
    void onPacketSent(YxDeviceIPCConnection* connection, const YxDeviceIPCPacket& packet) override;
    void onPacketReceived(YxDeviceIPCConnection* connection, const YxDeviceIPCPacket& packet) override;
    void sendPacketEvent(int32_t direction, YxDeviceIPCConnection* connection, const YxDeviceIPCPacket& packet);

private:
    YxDeviceIPCServerManager* hub() const;
};
