// The client's entry layer: one client instance behind a handle, one request at a time
// through the send chain, answers and events to two callbacks on the receive thread.
#pragma once

#include "ipc/chain_handle.h"

namespace Yx::ADAPTER {

using YxHANDLE = void*;

// Result codes of a send as the caller sees them (besides 0 and the composer's 203, -107).
enum YxSendResult {
    YX_SEND_BUSY = 201,
    YX_SEND_WAIT_FAILED = 202,
    YX_SEND_FAILED = 204,
    YX_SEND_WAIT_SYSTEM_FAILURE = 205,
    YX_SEND_NULL_PACKET = 206,
    YX_SEND_NO_CALLBACK = -10000,
};

YxHANDLE yxInit(void* eventCallback, void* responseCallback, const char* host, int port, int queueSize, int& result);
void yxTerm(YxHANDLE handle);
yxPacket* yxSendRequest(YxHANDLE handle, yxPacket* packet, long timeout, int& result);
int yxGetQueueCount(YxHANDLE handle);
yxPacket* yxGetPacketFromQueue(YxHANDLE handle);
int ReceiveStart();
void CloseSocket();
void TestCase();

// The fixed first packet: the event filter the client announces once connected.
extern const char kYxFirstPacket[];

class CYxHandleObj {
public:
    static constexpr int kProviderCount = 5;
    static const char* const kProviderIds[kProviderCount];

    CYxHandleObj();
    ~CYxHandleObj();
    CYxHandleObj(const CYxHandleObj&) = delete;
    CYxHandleObj& operator=(const CYxHandleObj&) = delete;

    int Construct(IYxCallback* eventCallback, IYxCallback* responseCallback, const char* host, int port, int queueSize);
    bool Connect();
    void Disconnect();
    void Test();
    int QueCount();
    yxPacket* Dequeue();
    int SendPacket(yxPacket* packet);
    yxPacket* SendPacket(yxPacket* packet, long timeout);
    int GetErrorCode() const { return m_nErrCode; }
    int FreePacket(yxPacket* packet);
    bool IsAvailable() const { return m_Handle != nullptr; }
    bool InitCSC();
    bool GetValue(const char* providerId, bool* value) const;
    bool IsGoogleMail() const;

private:
    YxHANDLE m_Handle = nullptr;
    int m_nErrCode = 0;
    int m_isCallback = 0;
    bool m_bCSCValue[kProviderCount];
};

}  // namespace Yx::ADAPTER
