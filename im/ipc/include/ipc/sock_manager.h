// The last node of the send chain: the one stream socket to the engine, the sends, and the
// receive thread that cuts the incoming bytes into packets at NUL bytes.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ipc/chain_handle.h"
#include "kwd/net/socket.h"
#include "kwd/runtime/thread.h"

namespace Yx::ADAPTER {

class CYxParse;

// A slice of the receive buffer handed to the parser.
struct yxRecvData {
    const char* pszData = nullptr;
    int nLen = 0;
};

class CSockManager : public Kwd::Base::Runtime::Thread, public IChainHandle {
public:
    CSockManager();
    ~CSockManager() override;

    void SetSocketInfo(const char* ip, int port);
    void SetParse(std::unique_ptr<CYxParse> parse);
    CYxParse* GetParse() const { return m_pParse.get(); }
    // 0 connected; 1 no socket; the platform's result when blocking mode failed; 3 no connect.
    int CreateSocket();
    int IsConnected() const { return m_IsConnected.load(); }
    // Whether the current connection's close was asked for (by CloseSocket).
    bool CloseAsked() const { return m_isTerminated.load(); }
    // Closes the socket and joins the receive thread; never from the receive thread.
    void CloseSocket();
    // Sends the text with its NUL: 0 sent, 4 not.
    int SendData(const char* text);
    // Starts a receive thread for the current connection (one per connection) and sends the
    // client's first packet, the event filter, on it.
    bool StartReceiving();
    void InitSendPkt(yxWorkspace& workspace);

    void PreDoIt() override;
    int DoIt(void* workspace) override;
    void AftDoIt() override {}

    Kwd::Base::Object* Run() override;
    bool OnStart() override { return true; }
    void OnStop() override {}
    void ReceiveData();
    // Runs on the receive thread once it has marked its connection lost, before it tells of
    // the loss (tests reconnect in that window with it).
    static void SetConnectionLostHook(std::function<void(CSockManager&)> hook);

    // Feeds one slice as the receive loop does: a slice ending in NUL finishes a packet.
    void RecvTestDo(const char* buffer, int length);
    // Feeds a built-in answer to the parser in slices of 124 to 127 bytes (diagnostic).
    void RecvTest();

    static constexpr int kReceiveBufferSize = 8192;

private:
    void JoinReceiver();

    std::atomic<bool> m_isTerminated{false};
    std::string m_szIp;
    uint16_t m_nPort = 0;
    std::unique_ptr<Kwd::Net::Sockets::Socket> m_pSocket;
    std::atomic<int> m_IsConnected{0};
    std::unique_ptr<CYxParse> m_pParse;
    bool m_receiving = false;
};

}  // namespace Yx::ADAPTER
