// The porting API's network, address and socket families. The address helpers answer fixed
// words; the data connection, name lookups and sockets ride on the app platform's (the
// office_porting_kwd library), and every notification reaches its callback on the loop of
// the thread that made the call.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

namespace pl {
// A request under way: its callback will be told the outcome.
constexpr uint32_t kWouldBlock = 0x80360400u;

// What the connection's callback is told (the data word in brackets).
constexpr uint32_t kNetOpened = 0x000000u;    // (0)
constexpr uint32_t kNetClosed = 0x040000u;    // (0)
constexpr uint32_t kNetResolved = 0x200000u;  // (a PAL_NET_DNS_DATA, the caller's for the call)

// Socket events, one bit each, as subscribed and told.
constexpr uint32_t kSocketConnected = 1;
constexpr uint32_t kSocketClosedByPeer = 2;
constexpr uint32_t kSocketReadable = 4;
constexpr uint32_t kSocketWritable = 8;
constexpr uint32_t kSocketAcceptable = 16;

// Socket types: a stream or a datagram socket.
constexpr int32_t kSocketStream = 1;
constexpr int32_t kSocketDatagram = 2;
}  // namespace pl

// A host name resolved: its address in host order, 0 when the name has none.
struct PAL_NET_DNS_DATA {
    char* hostName;
    uint32_t address;
};

// An IPv4 end point; address and port in host order.
struct PAL_NET_SOCKADDR_IN {
    uint16_t family;
    uint16_t port;
    uint32_t address;
};

using PL_NET_CALLBACK = void (*)(uint32_t event, void* data);
// (socket, event bit).
using PL_SOCKET_CALLBACK = void (*)(long socket, uint32_t event);

extern "C" {
// Success.
tqResult pl_INetMgr_Initialize();
// Stops the data connection without telling anyone; success.
tqResult pl_INetMgr_Finailze();
// A dotted quad answers at once; a name needs the connection open and answers
// `pl::kWouldBlock`: `callback` is told `pl::kNetResolved` with the name and its first IPv4
// address (0 when the lookup failed or found none). One the platform answers at once answers
// the call instead: success with the address, 0x80300000 without one. 0x80320101 for a null
// argument, 0x80300000 without a connection.
tqResult pl_INetMgr_GetHostByName(PL_NET_CALLBACK callback, const char* name, uint32_t* address);
// Starts the data connection on the device's packet-data account (else its first): success
// when it is open already, `pl::kWouldBlock` while it starts (the callback is told
// `pl::kNetOpened`, or `pl::kNetClosed` when the network refused it), 0x80300000 when it cannot
// start.
tqResult pl_INetMgr_NetOpen(PL_NET_CALLBACK callback);
// Success when closed already; `pl::kWouldBlock` while it stops (the callback is told
// `pl::kNetClosed`). The last callback given is the one told, also of a connection the device
// drops.
tqResult pl_INetMgr_NetClose(PL_NET_CALLBACK callback);
// 1 open, 2 opening, 3 closed, 4 closing.
tqResult pl_INetMgr_GetNetState(int32_t* state);

// 0x80300000: no text is parsed.
tqResult pl_INetUtil_InetAddr(const char* text, uint32_t* address);
// 0xC0300000: nothing is written.
tqResult pl_INetUtil_NtoA(const uint8_t* address, char* text, int32_t size);
// 0x40300000: the byte-order helpers convert nothing.
tqResult pl_INetUtil_NtoHS(uint16_t value);
tqResult pl_INetUtil_HtoNS(uint16_t value);
tqResult pl_INetUtil_NtoHL(uint32_t value);
tqResult pl_INetUtil_HtoNL(uint32_t value);

// A new socket's handle (a small number, never 0), or 0. With the data connection open it
// reaches any address on it; without, only this device (127.0.0.1).
long pl_ISocket_OpenSocket(int32_t type);
// Closes at once and forgets the handle: success; 0x80300000 for an unknown one.
tqResult pl_ISocket_Close(long socket);
// A socket with subscribed events never blocks; success.
tqResult pl_ISocket_SetBlocking(long socket, int32_t blocking);
// `pl::kWouldBlock` while it connects: kSocketConnected tells the end, kSocketClosedByPeer a
// refusal.
tqResult pl_ISocket_Connect(long socket, const PAL_NET_SOCKADDR_IN* address);
// Success with the count moved; `pl::kWouldBlock` when nothing could be (kSocketWritable tells
// when it can); 0x80300000 on failure.
tqResult pl_ISocket_Send(long socket, const void* data, int32_t size, int32_t* sent);
// Success with the count received (0: the peer closed); `pl::kWouldBlock` when nothing waits.
// On a datagram socket one datagram a call: one larger than the buffer fails, with the part
// that fit and its count (as RecvFrom does); the rest is lost.
tqResult pl_ISocket_Recv(long socket, void* buffer, int32_t size, int32_t* received);
// Subscribes `event` (one bit) with `callback`, or unsubscribes it with null; each
// subscribed event is told once per arrival, until the socket is read or written again.
tqResult pl_ISocket_RegisterCB(long socket, int32_t event, PL_SOCKET_CALLBACK callback);
tqResult pl_ISocket_Listen(long socket, int32_t backlog);
tqResult pl_ISocket_Bind(long socket, const PAL_NET_SOCKADDR_IN* address);
// A waiting connection as a new socket in `*accepted`, its peer in `address` (0.0.0.0:0 when
// the platform cannot name it).
tqResult pl_ISocket_Accept(long socket, long* accepted, PAL_NET_SOCKADDR_IN* address);
// The device's address on the open connection (0x80300000 when it has none known), else
// 127.0.0.1.
tqResult pl_ISocket_GetLocalIPAddress(uint32_t* address);
tqResult pl_ISocket_RemoteIP(long socket, uint32_t* address);
tqResult pl_ISocket_GetSocketName(long socket, uint32_t* address, uint16_t* port);
tqResult pl_ISocket_SendTo(long socket, const void* data, int32_t size, const PAL_NET_SOCKADDR_IN* address,
                           int32_t* sent);
tqResult pl_ISocket_RecvFrom(long socket, void* buffer, int32_t size, PAL_NET_SOCKADDR_IN* address, int32_t* received);
}

namespace porting {
// Starts of the data connection the platform was asked for since the process began.
uint32_t NetConnectionStarts();
}  // namespace porting
