// The client instance (a workspace behind a handle), the nodes of its send chain and the
// callback interface through which answers and events leave the receive thread.
#pragma once

#include <memory>

#include "ipc/yx_packet.h"
#include "kwd/runtime/mutex.h"

namespace Yx::ADAPTER {

class CYxWaitObj;
class CYxQueue;

// Receives a packet, and with it the duty to release it (yxFreePacket).
class IYxCallback {
public:
    virtual ~IYxCallback() = default;
    virtual void CallbackFunc(yxPacket* packet) = 0;
};

struct yxWorkspace {
    IYxCallback* pEventCallback = nullptr;
    IYxCallback* pResponseCallback = nullptr;
    std::unique_ptr<CYxWaitObj> pWaitObj;
    std::unique_ptr<CYxQueue> pQueue;
    Kwd::Base::Runtime::Mutex pMutex;
    yxPacket* pSendPkt = nullptr;
    const char* pSendXmlData = nullptr;
    yxPacket* pRespPkt = nullptr;
    unsigned int IPC_ID = 0;
    unsigned int IPC_TOKEN = 0;

    yxWorkspace();
    ~yxWorkspace();
};

// One node of the send chain: composer, then socket manager.
class IChainHandle {
public:
    virtual ~IChainHandle() = default;
    virtual void PreDoIt() = 0;
    virtual int DoIt(void* workspace) = 0;
    virtual void AftDoIt() = 0;

    int DoRun(void* workspace)
    {
        PreDoIt();
        int r = DoIt(workspace);
        if (r == 0 && m_pNextChain != nullptr) {
            r = m_pNextChain->DoRun(workspace);
        }
        AftDoIt();
        return r;
    }
    void Destory() { m_pNextChain.reset(); }
    IChainHandle* Next() const { return m_pNextChain.get(); }
    void SetNext(std::unique_ptr<IChainHandle> next) { m_pNextChain = std::move(next); }

protected:
    std::unique_ptr<IChainHandle> m_pNextChain;
};

}  // namespace Yx::ADAPTER
