// The porting API's network, address and socket families. The office application does not
// use the network on this platform: each entry answers a fixed word and does nothing.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

namespace pl {
// Answered by `pl_ISocket_Close`.
constexpr uint32_t kSocketClosed = 0x80360400u;
}  // namespace pl

extern "C" {
// 0x80300000.
tqResult pl_INetMgr_Initialize();
// 0x40300000.
tqResult pl_INetMgr_Finailze();
// 0x80300000: no name is resolved.
tqResult pl_INetMgr_GetHostByName(const char* name, uint32_t* address);
// 0xC0300000.
tqResult pl_INetMgr_NetOpen();
tqResult pl_INetMgr_NetClose();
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

// 0: no socket is opened.
long pl_ISocket_OpenSocket(int32_t family, int32_t type, int32_t protocol);
// 0x80360400.
tqResult pl_ISocket_Close(long socket);
// 0x40300000.
tqResult pl_ISocket_SetBlocking(long socket, int32_t blocking);
// 0x80300000 each.
tqResult pl_ISocket_Connect(long socket, uint32_t address, uint16_t port);
tqResult pl_ISocket_Send(long socket, const void* data, int32_t size);
tqResult pl_ISocket_Recv(long socket, void* buffer, int32_t size);
tqResult pl_ISocket_RegisterCB(long socket, void* callback, void* context);
tqResult pl_ISocket_Listen(long socket, int32_t backlog);
tqResult pl_ISocket_Bind(long socket, uint32_t address, uint16_t port);
tqResult pl_ISocket_Accept(long socket, long* accepted);
tqResult pl_ISocket_GetLocalIPAddress(uint32_t* address);
tqResult pl_ISocket_RemoteIP(long socket, uint32_t* address);
tqResult pl_ISocket_GetSocketName(long socket, uint32_t* address, uint16_t* port);
tqResult pl_ISocket_SendTo(long socket, const void* data, int32_t size, uint32_t address, uint16_t port);
tqResult pl_ISocket_RecvFrom(long socket, void* buffer, int32_t size, uint32_t* address, uint16_t* port);
}
