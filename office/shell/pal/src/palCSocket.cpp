#include "pal/palCSocket.h"

#include "framework/palCTimer.h"
#include "pal/network_results.h"
#include "pal/palCNetworkManager.h"
#include "pal/ref_counted.h"

namespace {

constexpr int kDrainPiece = 1024;

void KeepConnectionAlive()
{
    if (palCNetworkManager* manager = palCNetworkManager::Existing()) {
        manager->SetLingerTimer();
    }
}

}  // namespace

palCSocket::palCSocket()
{
    timer_ = new palCTimer;
    if (timer_ != nullptr) {
        timer_->AddRef();
    }
    if (palCNetworkManager* manager = palCNetworkManager::Instance()) {
        manager->RegisterSocket(this);
    }
}

palCSocket::~palCSocket()
{
    if (palCNetworkManager* manager = palCNetworkManager::Existing()) {
        manager->UnregisterSocket(this);
    }
    if (timer_ != nullptr) {
        timer_->Release();
        timer_ = nullptr;
    }
    if (handle_ != 0) {
        pl_ISocket_Close(handle_);
        handle_ = 0;
    }
}

tqResult palCSocket::AddRef() { return palref::AddRef(refs_); }

tqResult palCSocket::Release()
{
    const int32_t before = refs_;
    if (before <= 0) {
        return 0x40000000u;
    }
    --refs_;
    if (before == 2) {
        if (palCNetworkManager* manager = palCNetworkManager::Existing()) {
            manager->UnregisterSocket(this);
        }
    } else if (before == 1) {
        delete this;
    }
    return 0x40000000u;
}

tqResult palCSocket::QueryInterface(ECLSID id, void** out)
{
    return palref::Query(this, id, {kClassId, kUnknownId}, out);
}

// Connected 0, accept 1, closed 2, read 3, write 4, platform 5, bound write 6, listening write 7.
int palCSocket::EntryOf(uint32_t event)
{
    switch (event) {
        case kSocketEventAcceptable: return 1;
        case kSocketEventClosed: return 2;
        case kSocketEventReadable: return 3;
        case kSocketEventWritable: return 4;
        case kSocketEventPlatform: return 5;
        case kSocketEventBoundWritable: return 6;
        case kSocketEventListeningWritable: return 7;
        default: return 0;
    }
}

tqResult palCSocket::RegisterCB(EPAL_SocketEvent event, PAL_SOCKET_EVENT_CB callback, void* data)
{
    if (event == 0) {
        return palnet::kFailed;
    }
    Entry& entry = entries_[EntryOf(event)];
    const bool wasSet = entry.callback != nullptr;
    entry = {callback, data};
    if (callback != nullptr && !wasSet) {
        pl_ISocket_RegisterCB(handle_, static_cast<int32_t>(event), &palCNetworkManager::Fire_OnSocketMgr);
    } else if (callback == nullptr && wasSet) {
        pl_ISocket_RegisterCB(handle_, static_cast<int32_t>(event), nullptr);
    }
    return palnet::kOk;
}

tqResult palCSocket::OpenSocket(EPAL_SocketType type)
{
    palCNetworkManager* manager = palCNetworkManager::Existing();
    // Outside the register (the heap refused its place) no event would reach it.
    if (manager == nullptr || !manager->Registers(this)) {
        return palnet::kSocketNotOpen;
    }
    EPAL_NetworkPPPstate state = kNetStateUnknown;
    manager->GetNetState(&state);
    KeepConnectionAlive();
    handle_ = pl_ISocket_OpenSocket(type);
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    closeState_ = 0;
    AddRef();
    return palnet::kOk;
}

tqResult palCSocket::Connect(PAL_NET_SOCKADDR_IN* address)
{
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    KeepConnectionAlive();
    const tqResult answer = pl_ISocket_Connect(handle_, address);
    if (palnet::PlatformDone(answer)) {
        connected_ = 1;
    } else if (palnet::PlatformWouldBlock(answer)) {
        connected_ = 0;
    }
    return answer;
}

tqResult palCSocket::Close()
{
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    if (closeState_ != 1) {
        KeepConnectionAlive();
    }
    const tqResult answer = pl_ISocket_Close(handle_);
    if (palnet::PlatformWouldBlock(answer)) {
        closeState_ = 2;
        return answer;
    }
    handle_ = 0;
    closeState_ = 3;
    Release();  // the open reference
    return answer;
}

tqResult palCSocket::Send(unsigned char* data, int size, int* sent)
{
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    KeepConnectionAlive();
    return pl_ISocket_Send(handle_, data, size, sent);
}

tqResult palCSocket::Recv(unsigned char* buffer, int size, int* received)
{
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    KeepConnectionAlive();
    int32_t count = 0;
    const tqResult answer = pl_ISocket_Recv(handle_, buffer, size, &count);
    if (received != nullptr) {
        *received = count;
    }
    // The callback read: what else waits stays for its next read.
    readPending_ = 0;
    if (palnet::PlatformWouldBlock(answer)) {
        entries_[EntryOf(kSocketEventReadable)] = {};
    }
    return answer;
}

tqResult palCSocket::SetBlocking(unsigned char blocking)
{
    return handle_ == 0 ? palnet::kSocketNotOpen : pl_ISocket_SetBlocking(handle_, blocking);
}

tqResult palCSocket::IsOpenSocket() { return handle_ != 0 ? palnet::kOk : palnet::kFailed; }

tqResult palCSocket::SendTo(unsigned char* data, int size, PAL_NET_SOCKADDR_IN* address, int* sent)
{
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    KeepConnectionAlive();
    return pl_ISocket_SendTo(handle_, data, size, address, sent);
}

tqResult palCSocket::RecvFrom(unsigned char* buffer, int size, PAL_NET_SOCKADDR_IN* address, int* received)
{
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    readPending_ = 0;
    return pl_ISocket_RecvFrom(handle_, buffer, size, address, received);
}

tqResult palCSocket::Bind(PAL_NET_SOCKADDR_IN* address)
{
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    const tqResult answer = pl_ISocket_Bind(handle_, address);
    if (palnet::PlatformDone(answer)) {
        bound_ = 1;
    }
    return answer;
}

tqResult palCSocket::Listen(int backlog)
{
    if (handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    const tqResult answer = pl_ISocket_Listen(handle_, backlog);
    if (palnet::PlatformDone(answer)) {
        listening_ = 1;
    }
    return answer;
}

tqResult palCSocket::Accept(efISocket* socket, PAL_NET_SOCKADDR_IN* address)
{
    if (address == nullptr || handle_ == 0) {
        return palnet::kSocketNotOpen;
    }
    void* queried = nullptr;
    if (socket == nullptr || !common::Succeeded(socket->QueryInterface(kUnknownId, &queried))) {
        return palnet::kFailed;
    }
    auto* accepted = static_cast<palCSocket*>(static_cast<efISocket*>(queried));
    const tqResult answer = pl_ISocket_Accept(handle_, &accepted->handle_, address);
    if (palnet::PlatformDone(answer)) {
        KeepConnectionAlive();
        accepted->AddRef();
        accepted->connected_ = 1;
    }
    accepted->Release();  // the query's
    return answer;
}

void palCSocket::Resubscribe(uint32_t event)
{
    if (entries_[EntryOf(event)].callback != nullptr) {
        pl_ISocket_RegisterCB(handle_, static_cast<int32_t>(event), &palCNetworkManager::Fire_OnSocketMgr);
    }
}

void palCSocket::DispatchSocketEvent(uint32_t event)
{
    if (event == 0) {
        return;
    }
    common_IObjectGuard guard(this);
    readPending_ = 0;
    uint32_t told = event;
    int entry = 0;
    switch (event) {
        case kSocketEventConnected: connected_ = 1; break;
        case kSocketEventClosed:
            closeState_ = closeState_ == 0 ? 1 : closeState_;
            entry = 2;
            break;
        case kSocketEventAcceptable: entry = 1; break;
        case kSocketEventPlatform: entry = 5; break;
        case kSocketEventReadable:
            if (listening_ == 1) {
                told = kSocketEventAcceptable;
                entry = 1;
            } else if (connected_ == 1) {
                readPending_ = 1;
                entry = 3;
            } else {
                connected_ = 1;
                Resubscribe(kSocketEventReadable);
                told = kSocketEventConnected;
            }
            break;
        case kSocketEventWritable:
            if (bound_ == 1) {
                told = kSocketEventBoundWritable;
                entry = 6;
            } else if (listening_ == 1) {
                told = kSocketEventListeningWritable;
                entry = 7;
            } else if (connected_ == 1) {
                entry = 4;
            } else {
                connected_ = 1;
                Resubscribe(kSocketEventWritable);
                told = kSocketEventConnected;
            }
            break;
        default: break;
    }
    const Entry chosen = entries_[entry];
    if (chosen.callback != nullptr) {
        entries_[entry] = {};
        chosen.callback(static_cast<EPAL_SocketEvent>(told), chosen.data);
    }
    if (readPending_ == 1 && closeState_ != 2) {
        readPending_ = 0;
        DrainPendingData();
    }
}

void palCSocket::DrainPendingData()
{
    unsigned char piece[kDrainPiece];
    while (handle_ != 0) {
        int32_t count = 0;
        const tqResult answer = pl_ISocket_Recv(handle_, piece, kDrainPiece, &count);
        // A datagram longer than the piece fails with the part that fit: dropped all the same,
        // the socket still open.
        if (count > 0) {
            continue;
        }
        if (palnet::PlatformWouldBlock(answer)) {
            Resubscribe(kSocketEventReadable);
        } else {
            DispatchSocketEvent(kSocketEventClosed);
        }
        return;
    }
}

void palCSocket::CloseSocketByTimeout()
{
    if (!palnet::PlatformWouldBlock(Close())) {
        Fire_OnSocketEvent(kSocketEventClosed);
    }
}

unsigned int palCSocket::OnSocketTimer(void* data)
{
    static_cast<palCSocket*>(data)->CloseSocketByTimeout();
    return palnet::kOk;
}
