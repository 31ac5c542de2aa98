// One command (or event kind) as an object over its request record and its response data,
// and the call holder that keeps its request packet and its latest response packet.
#pragma once

#include <memory>

#include "ipc/yx_client.h"

namespace Yx::ADAPTER {

template <typename Req, typename Resp>
class CProtocolBase {
public:
    explicit CProtocolBase(int ipcCmd) : m_nIpcCmd(ipcCmd) {}
    virtual ~CProtocolBase() { Clear(); }
    CProtocolBase(const CProtocolBase&) = delete;
    CProtocolBase& operator=(const CProtocolBase&) = delete;

    // Fills the new, zeroed request record; false makes Init fail.
    virtual bool InitReqData() { return true; }
    // Releases what the request record points at.
    virtual void ClearReqData() {}

    bool Init()
    {
        if (m_pReqData) {
            return true;
        }
        m_pReqData = std::make_unique<Req>();
        if (!InitReqData()) {
            m_pReqData.reset();
            return false;
        }
        return true;
    }
    void Clear()
    {
        if (m_pReqData) {
            ClearReqData();
        }
        m_pReqData.reset();
    }

    int GetIPCCMD() const { return m_nIpcCmd; }
    void* GetReqDataPtr() const { return m_pReqData.get(); }
    void SetReqDataPtr(void* data) { m_pReqData.reset(static_cast<Req*>(data)); }
    void* GetRespDataPtr() const { return m_pRespData; }
    void SetRespDataPtr(void* data) { m_pRespData = static_cast<const Resp*>(data); }

protected:
    Req* Request() const { return m_pReqData.get(); }
    // A request setter: false without a request record.
    template <typename Field, typename Value, typename Record = Req>
    bool SetField(Field Record::*field, Value value)
    {
        if (!m_pReqData) {
            return false;
        }
        m_pReqData.get()->*field = static_cast<Field>(value);
        return true;
    }
    // A request value that is the whole record (an account id, a flag).
    bool SetValue(Req value)
    {
        if (!m_pReqData) {
            return false;
        }
        *m_pReqData = value;
        return true;
    }
    const Resp* Response() const { return m_pRespData; }

private:
    std::unique_ptr<Req> m_pReqData;
    const Resp* m_pRespData = nullptr;  // borrowed from the response packet the holder keeps
    int m_nIpcCmd;
};

enum YxIpcStatus { YX_IPC_CLEARED = 0, YX_IPC_INITIALISED, YX_IPC_SENDING, YX_IPC_SENT, YX_IPC_RESPONSE_HELD };

template <typename Command>
class CYxIPC {
public:
    explicit CYxIPC(CYxHandleObj& adapter) : m_hAdapter(adapter) {}
    ~CYxIPC() { Clear(); }
    CYxIPC(const CYxIPC&) = delete;
    CYxIPC& operator=(const CYxIPC&) = delete;

    bool Init()
    {
        m_pReqPacket = std::make_unique<yxPacket>();
        m_pIpcData = std::make_unique<Command>();
        if (!m_pIpcData->Init()) {
            m_pReqPacket.reset();
            return false;
        }
        m_pReqPacket->ipc_cmd = m_pIpcData->GetIPCCMD();
        m_pReqPacket->ipc_data = m_pIpcData->GetReqDataPtr();
        m_status = YX_IPC_INITIALISED;
        return true;
    }
    int SendRequest()
    {
        if (!CheckHandle() || !m_pReqPacket) {
            return -1;
        }
        m_status = YX_IPC_SENDING;
        const int r = m_hAdapter.SendPacket(m_pReqPacket.get());
        m_status = YX_IPC_SENT;
        return r;
    }
    // Takes the packet; the previous response is released.
    void SetRespPacket(yxPacket* packet)
    {
        ClearRespPacket();
        m_pRespPacket = packet;
        if (m_pIpcData) {
            m_pIpcData->SetRespDataPtr(packet != nullptr ? packet->ipc_data : nullptr);
        }
        m_status = YX_IPC_RESPONSE_HELD;
    }
    int GetRespResult() const { return m_pRespPacket != nullptr ? m_pRespPacket->ipc_err_result : 0; }
    int GetReqToken() const { return m_pReqPacket ? m_pReqPacket->ipc_token : 0; }
    int GetRespToken() const { return m_pRespPacket != nullptr ? m_pRespPacket->ipc_token : 0; }
    int GetIPCCMD() const { return m_pIpcData ? m_pIpcData->GetIPCCMD() : 0; }
    Command* GetIPCData() const { return m_pIpcData.get(); }
    int GetStatus() const { return m_status; }

    void ClearReqPacket()
    {
        if (m_pIpcData) {
            m_pIpcData->Clear();
        }
        m_pReqPacket.reset();
        m_status = YX_IPC_CLEARED;
    }
    void ClearRespPacket()
    {
        if (m_pIpcData) {
            m_pIpcData->SetRespDataPtr(nullptr);
        }
        if (m_pRespPacket != nullptr) {
            m_hAdapter.FreePacket(m_pRespPacket);
            m_pRespPacket = nullptr;
        }
    }
    void Clear()
    {
        ClearReqPacket();
        ClearRespPacket();
    }
    bool CheckHandle() const { return true; }

private:
    CYxHandleObj& m_hAdapter;
    std::unique_ptr<yxPacket> m_pReqPacket;
    yxPacket* m_pRespPacket = nullptr;
    std::unique_ptr<Command> m_pIpcData;
    int m_status = YX_IPC_CLEARED;
};

}  // namespace Yx::ADAPTER
