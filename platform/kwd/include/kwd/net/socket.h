#pragma once

#include <atomic>
#include <memory>

#include "kwd/base/byte_buffer.h"
#include "kwd/net/end_point.h"
#include "kwd/net/net_connection.h"

namespace Kwd::Net::Sockets {

// Family 1 sockets reach only this device (loopback: 127.0.0.1); family 2 sockets run on a
// started network connection.
enum NetSocketAddressFamily { NET_SOCKET_AF_LOCAL = 1, NET_SOCKET_AF_IPV4 = 2 };
enum NetSocketType { NET_SOCKET_TYPE_STREAM = 1, NET_SOCKET_TYPE_DATAGRAM = 2 };
enum NetSocketProtocol { NET_SOCKET_PROTOCOL_NONE = 0, NET_SOCKET_PROTOCOL_TCP = 1, NET_SOCKET_PROTOCOL_UDP = 2 };

// The events a listener selects, as bits.
enum NetSocketEvent {
    NET_SOCKET_EVENT_WRITE = 1,
    NET_SOCKET_EVENT_READ = 2,
    NET_SOCKET_EVENT_CLOSE = 4,
    NET_SOCKET_EVENT_ACCEPT = 8,
    NET_SOCKET_EVENT_CONNECT = 16,
};

enum NetSocketIoctlCmd { NET_SOCKET_FIONBIO = 1, NET_SOCKET_FIONREAD = 2 };

enum NetSocketOptLevel { NET_SOCKET_IPPROTO_TCP = 1, NET_SOCKET_SOL_SOCKET = 3 };
enum NetSocketOptName {
    NET_SOCKET_TCP_NODELAY = 1,
    NET_SOCKET_SO_RCVBUF = 15,
    NET_SOCKET_SO_REUSEADDR = 18,
    NET_SOCKET_SO_SNDBUF = 19,
};

// Apps look for the orderly close (1) to read what the peer sent before it went.
enum NetSocketClosedReason {
    NET_SOCKET_CLOSED_REASON_NORMAL = 1,  // the peer closed
    NET_SOCKET_CLOSED_REASON_RESET = 2,   // the connection broke or was refused
};

class Socket;

class ISocketEventListener {
public:
    virtual ~ISocketEventListener() = default;
    virtual void OnSocketConnected(Socket& socket) = 0;
    virtual void OnSocketClosed(Socket& socket, NetSocketClosedReason reason) = 0;
    virtual void OnSocketReadyToReceive(Socket& socket) = 0;
    virtual void OnSocketReadyToSend(Socket& socket) = 0;
    virtual void OnSocketAccept(Socket& socket) = 0;
};

// A socket. It blocks until AsyncSelectByListener (or FIONBIO) makes it non-blocking; then
// calls that cannot finish answer E_WOULD_BLOCK and the selected events reach the listener
// on the loop of the thread that selected them: a read event once per arrival until the
// listener receives, a close event when the peer closes. Close from any thread wakes a
// thread blocked in this socket's calls, which then fail with E_INVALID_STATE.
class Socket : public Base::Object {
public:
    Socket();
    ~Socket() override;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Family 1 only (E_INVALID_STATE for family 2: it needs a network connection).
    result Construct(NetSocketAddressFamily family, NetSocketType type,
                     NetSocketProtocol protocol = NET_SOCKET_PROTOCOL_NONE);
    // E_INVALID_STATE when the connection has not started.
    result Construct(const NetConnection& connection, NetSocketAddressFamily family, NetSocketType type,
                     NetSocketProtocol protocol);

    result AddSocketListener(ISocketEventListener& listener);
    result RemoveSocketListener(ISocketEventListener& listener);
    result AsyncSelectByListener(unsigned long socketEventTypes);

    // Local sockets take only loopback addresses (E_INVALID_ADDRESS).
    result Bind(const NetEndPoint& localEndPoint);
    result Listen(int backlog);
    // In non-blocking mode E_WOULD_BLOCK while it proceeds; the connect event tells the end.
    result Connect(const NetEndPoint& remoteEndPoint);
    // A new connected socket, or null (last result E_WOULD_BLOCK when none waits).
    Socket* AcceptN();

    // Moves the buffer's position past what was sent.
    result Send(Base::ByteBuffer& buffer);
    result Send(const void* buffer, int length, int& sentLength);
    result SendTo(Base::ByteBuffer& buffer, const NetEndPoint& remoteEndPoint);
    // Moves the buffer's position past what arrived; 0 bytes when a stream's peer closed.
    result Receive(Base::ByteBuffer& buffer);
    result Receive(void* buffer, int length, int& receivedLength);
    result ReceiveFrom(Base::ByteBuffer& buffer, NetEndPoint& remoteEndPoint);

    result Ioctl(NetSocketIoctlCmd command, unsigned long& argument);
    result SetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int value);
    result GetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int& value) const;
    result Close();

    // New end points (the caller deletes them), or null when unknown.
    NetEndPoint* GetLocalEndPointN() const;
    NetEndPoint* GetPeerEndPointN() const;

    struct State;

private:
    result Open(NetSocketAddressFamily family, NetSocketType type);
    result CheckAddress(const NetEndPoint& endPoint) const;

    std::shared_ptr<State> state_;
};

}  // namespace Kwd::Net::Sockets
