// The core the local servers share: a listening socket, the accepted connections each over
// a socket synchronizer that buffers its bytes, and the fixed reaction to socket events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "yx/base/async_socket.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/base/string.h"
#include "yx/ipc/ipc_packet.h"

class YxClientContext;

class YxAsyncDeviceConnection : public YxAsyncSocketListener {
public:
    // The synchronizer's buffers, each bounded: a peer that sends without end is cut off, and
    // what a peer that never reads is sent stops at the bound, instead of filling the memory.
    static constexpr uint32_t kBufferBlockBytes = 4096;
    static constexpr uint32_t kMaxBufferBlocks = (16u << 20) / kBufferBlockBytes + 16;

    explicit YxAsyncDeviceConnection(YxAsyncSocket* socket);
    ~YxAsyncDeviceConnection() override;
    YxAsyncDeviceConnection(const YxAsyncDeviceConnection&) = delete;
    YxAsyncDeviceConnection& operator=(const YxAsyncDeviceConnection&) = delete;

    void bindCompleted(YxAsyncSocket*, YxResult) override {}
    void connectCompleted(YxAsyncSocket* socket, YxResult result) override;
    void dataReceived(YxAsyncSocket* socket, YxResult result, const unsigned char* data, uint32_t length) override;
    void dataSent(YxAsyncSocket* socket, YxResult result) override;
    void closeIssued(YxAsyncSocket* socket, YxResult result) override;
    void closeCompleted(YxAsyncSocket* socket, YxResult result) override;
    void listenCompleted(YxAsyncSocket*, YxResult) override {}
    void acceptCompleted(YxAsyncSocket*, YxResult, YxAsyncSocket*) override {}

    virtual YxResult OnDataReceived() = 0;
    virtual void OnConnect(YxResult) {}
    virtual void OnDisconnect() {}

    YxAsyncSocket* getSocket() const { return socket_; }
    bool isConnected() const { return socket_ && socket_->isConnected(); }
    // Ends the link: the peer misbehaved, or a send failed.
    void closeConnection();

protected:
    YxAsyncSocketSynchronizer* stream() const { return synchronizer_.get(); }

private:
    YxAsyncSocket* socket_;  // owned
    std::unique_ptr<YxAsyncSocketSynchronizer> synchronizer_;
};

// Cuts the byte stream into packets at each zero byte and hands each to the subclass.
class YxXMLAsyncDeviceConnection : public YxAsyncDeviceConnection {
public:
    using YxAsyncDeviceConnection::YxAsyncDeviceConnection;
    YxResult OnDataReceived() override;
    // The stream holds exactly the packet's bytes; what it leaves unread is skipped.
    virtual YxResult OnCommandReceived(YxInputStream* stream) = 0;

private:
    uint32_t length_ = 0;
};

class YxAsyncDeviceServer : public YxAsyncSocketListener {
public:
    // The connections a server holds at once; a peer accepted past them is closed at once.
    static constexpr size_t kMaxConnections = 8;

    YxAsyncDeviceServer(uint16_t port, YxClientContext* context, const YxString& host);
    ~YxAsyncDeviceServer() override;
    YxAsyncDeviceServer(const YxAsyncDeviceServer&) = delete;
    YxAsyncDeviceServer& operator=(const YxAsyncDeviceServer&) = delete;

    void bindCompleted(YxAsyncSocket*, YxResult) override {}
    void connectCompleted(YxAsyncSocket*, YxResult) override {}
    void dataReceived(YxAsyncSocket*, YxResult, const unsigned char*, uint32_t) override {}
    void dataSent(YxAsyncSocket*, YxResult) override {}
    void closeIssued(YxAsyncSocket*, YxResult) override {}
    void closeCompleted(YxAsyncSocket*, YxResult) override {}
    void listenCompleted(YxAsyncSocket* socket, YxResult result) override;
    void acceptCompleted(YxAsyncSocket* socket, YxResult result, YxAsyncSocket* accepted) override;

    virtual YxResult start(uint32_t address);
    virtual YxResult stop();
    virtual bool isRunning();
    virtual uint32_t getNumConnections();
    // Null refuses the socket (the subclass closed or deleted it).
    virtual YxAsyncDeviceConnection* CreateConnectionContext(YxAsyncSocket* socket) = 0;
    virtual void handleSocketError(YxResult) {}
    virtual void cleanupDeadConnections();

    uint16_t getPort() const { return port_; }
    const YxString& getHost() const { return host_; }
    YxClientContext* getClientContext() const { return context_; }
    // The port the platform really listens on (another when the device maps it).
    uint16_t getListeningPort();

protected:
    const std::vector<YxAsyncDeviceConnection*>& connections() const { return connections_; }
    // Whether cleanupDeadConnections keeps this connection although it is no longer connected.
    virtual bool keepsDeadConnection(const YxAsyncDeviceConnection*) const { return false; }
    YxNetManager* netManager() const { return netManager_; }

private:
    uint16_t port_;
    YxAsyncSocket* socket_ = nullptr;  // owned
    // The platform's socket says nothing of listening through isConnected.
    bool listening_ = false;
    YxNetManager* netManager_ = nullptr;
    YxClientContext* context_;
    YxString host_;
    std::vector<YxAsyncDeviceConnection*> connections_;  // owned
};

class YxAsyncDeviceClient : public YxHostResolverListener {
public:
    YxAsyncDeviceClient(YxNetManager* manager, const char* host, uint16_t port);
    ~YxAsyncDeviceClient() override;
    YxAsyncDeviceClient(const YxAsyncDeviceClient&) = delete;
    YxAsyncDeviceClient& operator=(const YxAsyncDeviceClient&) = delete;

    YxResult connect();
    void hostNameResolved(YxHostResolver* resolver, YxResult result) override;
    void disconnect();

protected:
    virtual YxAsyncDeviceConnection* createConnection(YxAsyncSocket* socket) = 0;

private:
    YxNetManager* manager_;
    YxString host_;
    uint16_t port_;
    YxAsyncDeviceConnection* connection_ = nullptr;  // owned
    YxHostResolver* resolver_ = nullptr;             // owned
    YxHostAddress address_;
};
