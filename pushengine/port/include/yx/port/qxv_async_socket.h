// The engine's asynchronous socket over a platform socket. Sockets to 127.0.0.1 are local
// (family 1) and need no data connection; all others run on the net manager's connection,
// whose link they ask to be torn down when they close.
#pragma once

#include "kwd/net/socket.h"
#include "yx/base/async_socket.h"

class YxQXVNetManager;

class YxQXVAsyncSocket : public YxAsyncSocket, public Kwd::Net::Sockets::ISocketEventListener {
public:
    // At most this many bytes go to the platform between two ready-to-send events, so one
    // large send does not hold the event loop.
    static constexpr uint32_t kSendSliceBytes = 20480;

    YxQXVAsyncSocket(YxQXVNetManager* manager, YxSocketType type);
    ~YxQXVAsyncSocket() override;
    YxQXVAsyncSocket(const YxQXVAsyncSocket&) = delete;
    YxQXVAsyncSocket& operator=(const YxQXVAsyncSocket&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    YxResult bind(const YxSockAddr& address) override;
    YxResult connect(const YxSockAddr& address) override;
    YxResult send(const unsigned char* data, uint32_t length) override;
    YxResult close(bool graceful) override;
    YxResult getSocketAddress(YxSockAddr& address) override;
    YxResult getSocketPeerAddress(YxSockAddr& address) override;
    YxResult listen(const YxSockAddr& address, int backlog) override;
    YxResult accept() override;
    bool isConnected() override { return connected_; }

    // Takes over an accepted platform socket.
    YxResult initialize(Kwd::Net::Sockets::Socket* socket);
    Kwd::Net::NetBearerType getBearerType() const { return bearerType_; }

    void OnSocketConnected(Kwd::Net::Sockets::Socket& socket) override;
    void OnSocketClosed(Kwd::Net::Sockets::Socket& socket, Kwd::Net::Sockets::NetSocketClosedReason reason) override;
    void OnSocketReadyToReceive(Kwd::Net::Sockets::Socket& socket) override;
    void OnSocketReadyToSend(Kwd::Net::Sockets::Socket& socket) override;
    void OnSocketAccept(Kwd::Net::Sockets::Socket& socket) override;

private:
    YxResult ensureSocketExists(Kwd::Net::Sockets::NetSocketAddressFamily family);
    YxResult select(unsigned long events, const char* what);
    YxResult sendMore();
    void forgetSendBuffer();
    unsigned long bytesReady() const;
    // Reads what is ready; false when the link broke and the listener was told.
    bool receiveReady();
    // The peer or the network ended the link: IPv4 sockets hear it as received data with a
    // failure, local and accepted ones as a close.
    void reportBroken(YxResult result);

    Kwd::Net::Sockets::Socket* socket_ = nullptr;  // owned
    YxSocketType type_;
    bool connecting_ = false;
    bool connected_ = false;
    const unsigned char* sendData_ = nullptr;  // the caller's, not copied
    uint32_t sendLength_ = 0;
    uint32_t sendOffset_ = 0;
    YxQXVNetManager* manager_;  // not owned
    Kwd::Net::NetBearerType bearerType_ = Kwd::Net::NET_BEARER_NONE;
    uint32_t sentSinceReady_ = 0;
    bool listening_ = false;
    unsigned char* receiveBuffer_ = nullptr;  // engine heap, grown to the largest arrival
    uint32_t receiveCapacity_ = 0;
};
