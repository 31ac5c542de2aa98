#include "ipc/sock_manager.h"

#include <cstring>
#include <vector>

#include "ipc/yx_client.h"
#include "ipc/yx_parse.h"
#include "ipc/yx_sync.h"
#include "kwd/base/byte_buffer.h"
#include "kwd/net/end_point.h"

namespace Yx::ADAPTER {

using namespace Kwd::Net::Sockets;

namespace {

std::function<void(CSockManager&)>& ConnectionLostHook()
{
    static std::function<void(CSockManager&)> hook;
    return hook;
}

}  // namespace

void CSockManager::SetConnectionLostHook(std::function<void(CSockManager&)> hook)
{
    ConnectionLostHook() = std::move(hook);
}

CSockManager::CSockManager()
{
    Construct("SocketRecvThread", Kwd::Base::Runtime::THREAD_TYPE_WORKER, 65536,
              Kwd::Base::Runtime::THREAD_PRIORITY_MID);
}

CSockManager::~CSockManager()
{
    // The composer closes the socket first; this only makes sure no thread outlives us.
    CloseSocket();
    JoinReceiver();
    Destory();
}

void CSockManager::SetSocketInfo(const char* ip, int port)
{
    m_szIp = ip != nullptr ? ip : "";
    m_nPort = static_cast<uint16_t>(port);
}

void CSockManager::SetParse(std::unique_ptr<CYxParse> parse) { m_pParse = std::move(parse); }

int CSockManager::CreateSocket()
{
    if (m_pSocket) {
        CloseSocket();
    }
    auto socket = std::make_unique<Socket>();
    const bool local = m_szIp == "127.0.0.1";
    const Kwd::result constructed =
        local ? socket->Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM)
              : socket->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    if (IsFailed(constructed)) {
        return 1;
    }
    unsigned long blocking = 0;
    const Kwd::result mode = socket->Ioctl(NET_SOCKET_FIONBIO, blocking);
    if (IsFailed(mode)) {
        return static_cast<int>(mode);
    }
    m_pSocket = std::move(socket);
    m_IsConnected = 0;
    const Kwd::Net::NetEndPoint endPoint(Kwd::Net::Ip4Address(Kwd::Base::String(m_szIp.c_str())), m_nPort);
    if (IsFailed(m_pSocket->Connect(endPoint))) {
        return 3;
    }
    m_IsConnected = 1;
    m_isTerminated = false;
    // A connection made after the receiving started gets its own reader, and its own filter
    // (the engine starts each connection with nothing blocked); without them its answers
    // would never be parsed and every declined event would come through.
    if (m_receiving && !StartReceiving()) {
        m_IsConnected = 0;
        return 3;
    }
    return 0;
}

bool CSockManager::StartReceiving()
{
    if (IsFailed(Start())) {
        return false;
    }
    m_receiving = true;
    SendData(kYxFirstPacket);
    return true;
}

void CSockManager::CloseSocket()
{
    if (!m_pSocket) {
        return;
    }
    m_isTerminated = true;
    if (IsFailed(m_pSocket->Close())) {
        return;
    }
    JoinReceiver();
    m_pSocket.reset();
    m_IsConnected = 0;
}

void CSockManager::JoinReceiver()
{
    // Joining an idle thread answers E_INVALID_STATE, which is no failure here.
    Join();
}

int CSockManager::SendData(const char* text)
{
    if (IsConnected() != 1 || !m_pSocket) {
        return 4;
    }
    const std::size_t length = text != nullptr ? std::strlen(text) + 1 : 1;
    Kwd::Base::ByteBuffer buffer;
    if (IsFailed(buffer.Construct(static_cast<int>(length)))) {
        return 4;
    }
    if (text != nullptr) {
        buffer.SetArray(reinterpret_cast<const Kwd::byte*>(text), 0, static_cast<int>(length));
    } else {
        buffer.SetByte(0);
    }
    buffer.Flip();
    while (buffer.GetPosition() < buffer.GetLimit()) {
        if (IsFailed(m_pSocket->Send(buffer))) {
            return 4;
        }
    }
    return 0;
}

void CSockManager::InitSendPkt(yxWorkspace& workspace)
{
    workspace.pSendPkt = nullptr;
    workspace.pSendXmlData = nullptr;
}

void CSockManager::PreDoIt()
{
    if (IsConnected() == 0) {
        CreateSocket();
    }
}

int CSockManager::DoIt(void* workspace)
{
    auto& ws = *static_cast<yxWorkspace*>(workspace);
    CYxWaitObj& wait = *ws.pWaitObj;
    const bool blocking = wait.IsBlock() != 0;
    if (blocking) {
        const int locked = wait.Lock();
        if (locked != 0) {
            InitSendPkt(ws);
            return locked == 2 ? 205 : 202;
        }
        wait.SetState(1);
    }
    int r = 0;
    if (SendData(ws.pSendXmlData) != 0) {
        r = 204;
        if (blocking) {
            wait.Settle(1);
        }
    } else if (blocking) {
        const int waited = wait.WaitTimeOut();
        if (waited == 0 || waited == 1) {
            r = wait.Settle(waited) == 0 ? 0 : 202;
        } else {
            r = 205;
        }
    }
    InitSendPkt(ws);
    return r;
}

Kwd::Base::Object* CSockManager::Run()
{
    ReceiveData();
    return nullptr;
}

void CSockManager::ReceiveData()
{
    Socket* socket = m_pSocket.get();
    std::vector<char> buffer(kReceiveBufferSize);
    for (;;) {
        std::fill(buffer.begin(), buffer.end(), 0);
        int received = 0;
        if (socket == nullptr || IsFailed(socket->Receive(buffer.data(), kReceiveBufferSize - 1, received)) ||
            received < 1) {
            break;
        }
        RecvTestDo(buffer.data(), received);
    }
    // Read before the connection is marked lost: from then on a request may connect again,
    // and its close of this connection is no close the user asked for.
    const bool closeAsked = CloseAsked();
    m_IsConnected = 0;
    if (ConnectionLostHook()) {
        ConnectionLostHook()(*this);
    }
    if (m_pParse) {
        m_pParse->Abandon();
    }
    if (m_pParse && !closeAsked) {
        m_pParse->FireInternalEvent(YX_INTERNALEVENT_LOCALSOCKET_DISCONNECTED);
    }
}

void CSockManager::RecvTestDo(const char* buffer, int length)
{
    if (!m_pParse) {
        return;
    }
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (buffer[i] == '\0') {
            yxRecvData slice{buffer + start, i - start + 1};
            m_pParse->DoParse(&slice);
            start = i + 1;
        }
    }
    if (start != length) {
        yxRecvData tail{buffer + start, length - start};
        m_pParse->AddXmlString(&tail);
    }
}

void CSockManager::RecvTest()
{
    static const char kSample[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><yx-int-map>"
        "<yx-entry key=\"1077258\" key-name=\"ipc_cmd\"><yx-string>IM.GetMessageThread</yx-string></yx-entry>"
        "<yx-entry key=\"1077259\" key-name=\"ipc_type\"><yx-int>1</yx-int></yx-entry>"
        "<yx-entry key=\"1077262\" key-name=\"ipc_data\"><yx-list>"
        "<yx-int-map><yx-entry key=\"1078298\" key-name=\"im_body\"><yx-string>hello</yx-string></yx-entry>"
        "</yx-int-map><yx-int-map><yx-entry key=\"1078298\" key-name=\"im_body\"><yx-string>again</yx-string>"
        "</yx-entry></yx-int-map></yx-list></yx-entry>"
        "<yx-entry key=\"1077263\" key-name=\"ipc_result\"><yx-err code=\"0\" result=\"0\"/></yx-entry></yx-int-map>";
    const int total = static_cast<int>(sizeof kSample);  // the text and its NUL
    for (int piece = 124; piece <= 127; ++piece) {
        for (int at = 0; at < total; at += piece) {
            RecvTestDo(kSample + at, std::min(piece, total - at));
        }
    }
}

}  // namespace Yx::ADAPTER
