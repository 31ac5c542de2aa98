#include "common/pl_net.h"

#include "common/pl_results.h"

extern "C" {

tqResult pl_INetMgr_Initialize() { return pl::kFailed; }
tqResult pl_INetMgr_Finailze() { return pl::kOk; }
tqResult pl_INetMgr_GetHostByName(const char*, uint32_t*) { return pl::kFailed; }
tqResult pl_INetMgr_NetOpen() { return pl::kNotProvided; }
tqResult pl_INetMgr_NetClose() { return pl::kNotProvided; }
tqResult pl_INetMgr_GetNetState(int32_t*) { return pl::kNotProvided; }

tqResult pl_INetUtil_InetAddr(const char*, uint32_t*) { return pl::kFailed; }
tqResult pl_INetUtil_NtoA(const uint8_t*, char*, int32_t) { return pl::kNotProvided; }
tqResult pl_INetUtil_NtoHS(uint16_t) { return pl::kOk; }
tqResult pl_INetUtil_HtoNS(uint16_t) { return pl::kOk; }
tqResult pl_INetUtil_NtoHL(uint32_t) { return pl::kOk; }
tqResult pl_INetUtil_HtoNL(uint32_t) { return pl::kOk; }

long pl_ISocket_OpenSocket(int32_t, int32_t, int32_t) { return 0; }
tqResult pl_ISocket_Close(long) { return pl::kSocketClosed; }
tqResult pl_ISocket_SetBlocking(long, int32_t) { return pl::kOk; }
tqResult pl_ISocket_Connect(long, uint32_t, uint16_t) { return pl::kFailed; }
tqResult pl_ISocket_Send(long, const void*, int32_t) { return pl::kFailed; }
tqResult pl_ISocket_Recv(long, void*, int32_t) { return pl::kFailed; }
tqResult pl_ISocket_RegisterCB(long, void*, void*) { return pl::kFailed; }
tqResult pl_ISocket_Listen(long, int32_t) { return pl::kFailed; }
tqResult pl_ISocket_Bind(long, uint32_t, uint16_t) { return pl::kFailed; }
tqResult pl_ISocket_Accept(long, long*) { return pl::kFailed; }
tqResult pl_ISocket_GetLocalIPAddress(uint32_t*) { return pl::kFailed; }
tqResult pl_ISocket_RemoteIP(long, uint32_t*) { return pl::kFailed; }
tqResult pl_ISocket_GetSocketName(long, uint32_t*, uint16_t*) { return pl::kFailed; }
tqResult pl_ISocket_SendTo(long, const void*, int32_t, uint32_t, uint16_t) { return pl::kFailed; }
tqResult pl_ISocket_RecvFrom(long, void*, int32_t, uint32_t*, uint16_t*) { return pl::kFailed; }

}  // extern "C"
