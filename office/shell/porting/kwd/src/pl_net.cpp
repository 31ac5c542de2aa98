// The porting API's data connection, name lookups and sockets on the app platform's. The
// platform tells everything on the loop of the thread that asked, which is the shell's: the
// callbacks run there, one at a time.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "common/pl_net.h"
#include "common/pl_results.h"
#include "kwd/net.h"

using Kwd::result;
using namespace Kwd::Net;
using Kwd::Net::Sockets::Socket;
using namespace Kwd::Net::Sockets;

namespace {

constexpr int32_t kOpen = 1;
constexpr int32_t kOpening = 2;
constexpr int32_t kClosed = 3;
constexpr int32_t kClosing = 4;

tqResult Answer(result r)
{
    if (r == E_SUCCESS) {
        return pl::kOk;
    }
    return r == Kwd::E_WOULD_BLOCK ? pl::kWouldBlock : pl::kFailed;
}

// The packet-data account, else the device's first: what an office document's links reach
// the network on.
NetAccountId DataAccount()
{
    NetAccountManager accounts;
    if (IsFailed(accounts.Construct())) {
        return INVALID_HANDLE;
    }
    NetAccountId id = accounts.GetNetAccountId(NET_BEARER_PS);
    if (id != INVALID_HANDLE) {
        return id;
    }
    std::unique_ptr<Kwd::Base::Collection::IList> names(accounts.GetNetAccountNamesN());
    if (names == nullptr || names->GetCount() == 0) {
        return INVALID_HANDLE;
    }
    const auto* first = dynamic_cast<const Kwd::Base::String*>(names->GetAt(0));
    id = first != nullptr ? accounts.GetAppNetAccountId(*first) : INVALID_HANDLE;
    names->RemoveAll(true);
    return id;
}

// The one data connection of the process and whom it tells.
class DataLink final : public INetConnectionEventListener {
public:
    tqResult Open(PL_NET_CALLBACK callback)
    {
        callback_ = callback;
        if (state_ == kOpen || state_ == kOpening) {
            return state_ == kOpen ? pl::kOk : pl::kWouldBlock;
        }
        const NetAccountId account = DataAccount();
        if (account == INVALID_HANDLE) {
            return pl::kFailed;
        }
        auto connection = std::make_unique<NetConnection>();
        if (IsFailed(connection->Construct(account)) || IsFailed(connection->AddNetConnectionListener(*this))) {
            return pl::kFailed;
        }
        ++starts_;
        if (IsFailed(connection->Start())) {
            return pl::kFailed;
        }
        connection_ = std::move(connection);
        state_ = kOpening;
        return pl::kWouldBlock;
    }

    tqResult Close(PL_NET_CALLBACK callback)
    {
        callback_ = callback;
        if (state_ == kClosing) {
            return pl::kWouldBlock;
        }
        if (connection_ == nullptr || state_ == kClosed) {
            state_ = kClosed;
            return pl::kOk;
        }
        if (state_ == kOpening || IsFailed(connection_->Stop())) {
            // A start not yet told: nothing is carried, so the connection just goes.
            Forget();
            return pl::kOk;
        }
        state_ = kClosing;
        return pl::kWouldBlock;
    }

    // Ends the connection without telling anyone.
    void Finish()
    {
        callback_ = nullptr;
        if (connection_ != nullptr && state_ != kClosed) {
            connection_->Stop();
        }
        Forget();
    }

    int32_t State() const { return state_; }
    uint32_t Starts() const { return starts_; }
    // The started connection, null while it is not open.
    const NetConnection* Up() const { return state_ == kOpen ? connection_.get() : nullptr; }

    void OnNetConnectionStarted(NetConnection&, result r) override
    {
        if (state_ != kOpening) {
            return;
        }
        if (r == E_SUCCESS) {
            state_ = kOpen;
            Tell(pl::kNetOpened);
        } else {
            Forget();
            Tell(pl::kNetClosed);
        }
    }

    void OnNetConnectionStopped(NetConnection&, result) override
    {
        if (state_ == kClosed) {
            return;
        }
        Forget();
        Tell(pl::kNetClosed);
    }

private:
    // The connection object goes on the loop's next turn: this may be its own event.
    void Forget()
    {
        state_ = kClosed;
        if (connection_ != nullptr) {
            connection_->RemoveNetConnectionListener(*this);
            connection_->Close();
            retired_ = std::move(connection_);
        }
    }

    void Tell(uint32_t event)
    {
        if (callback_ != nullptr) {
            callback_(event, nullptr);
        }
    }

    std::unique_ptr<NetConnection> connection_;
    std::unique_ptr<NetConnection> retired_;
    int32_t state_ = kClosed;
    PL_NET_CALLBACK callback_ = nullptr;
    uint32_t starts_ = 0;
};

DataLink& Link()
{
    static DataLink link;
    return link;
}

class Lookup;
// The lookups under way, which the network's end forgets untold.
std::list<std::unique_ptr<Lookup>>& Lookups()
{
    static std::list<std::unique_ptr<Lookup>> lookups;
    return lookups;
}

// One lookup under way: it tells its callback and goes.
class Lookup final : public IDnsEventListener {
public:
    Lookup(PL_NET_CALLBACK callback, const char* name) : callback_(callback), name_(name) {}

    result Start(const NetConnection& connection)
    {
        result r = dns_.Construct(connection, *this);
        return r == E_SUCCESS ? dns_.GetHostByName(Kwd::Base::String(name_.c_str())) : r;
    }

    void OnDnsResolutionCompletedN(IpHostEntry* entry, result r) override
    {
        std::unique_ptr<IpHostEntry> owned(entry);
        PAL_NET_DNS_DATA data{name_.data(), r == E_SUCCESS ? FirstIp4(entry) : 0};
        PL_NET_CALLBACK callback = callback_;
        std::unique_ptr<Lookup> self;
        auto& lookups = Lookups();
        for (auto it = lookups.begin(); it != lookups.end(); ++it) {
            if (it->get() == this) {
                self = std::move(*it);
                lookups.erase(it);
                break;
            }
        }
        callback(pl::kNetResolved, &data);
    }

private:
    static uint32_t FirstIp4(const IpHostEntry* entry)
    {
        const Kwd::Base::Collection::IList* addresses = entry != nullptr ? entry->GetAddressList() : nullptr;
        for (int k = 0; addresses != nullptr && k < addresses->GetCount(); ++k) {
            if (const auto* address = dynamic_cast<const Ip4Address*>(addresses->GetAt(k))) {
                return static_cast<uint32_t>(address->GetAddress());
            }
        }
        return 0;
    }

    PL_NET_CALLBACK callback_;
    std::string name_;
    Dns dns_;
};

bool DottedQuad(const char* text, uint32_t* address)
{
    Ip4Address parsed{Kwd::Base::String(text)};
    if (!parsed.IsValid()) {
        return false;
    }
    *address = static_cast<uint32_t>(parsed.GetAddress());
    return true;
}

constexpr uint32_t kEventBits[] = {pl::kSocketConnected, pl::kSocketClosedByPeer, pl::kSocketReadable,
                                   pl::kSocketWritable, pl::kSocketAcceptable};
constexpr unsigned long kPlatformEvents[] = {NET_SOCKET_EVENT_CONNECT, NET_SOCKET_EVENT_CLOSE, NET_SOCKET_EVENT_READ,
                                             NET_SOCKET_EVENT_WRITE, NET_SOCKET_EVENT_ACCEPT};
constexpr int kEventKinds = 5;

int KindOf(uint32_t bit)
{
    for (int k = 0; k < kEventKinds; ++k) {
        if (kEventBits[k] == bit) {
            return k;
        }
    }
    return -1;
}

NetEndPoint EndPoint(const PAL_NET_SOCKADDR_IN& address)
{
    return NetEndPoint(Ip4Address(address.address), address.port);
}

void Write(const NetEndPoint* endPoint, PAL_NET_SOCKADDR_IN* address)
{
    if (endPoint != nullptr && address != nullptr) {
        address->family = 2;
        address->port = endPoint->GetPort();
        address->address = static_cast<uint32_t>(endPoint->GetAddress().GetAddress());
    }
}

// One socket of the porting API: the platform's socket, the callback of each subscribed
// event, and the handle the callbacks are told.
class PortSocket final : public ISocketEventListener {
public:
    explicit PortSocket(long handle) : handle_(handle) { socket_.AddSocketListener(*this); }

    result Open(int32_t type)
    {
        const NetSocketType kind = type == pl::kSocketDatagram ? NET_SOCKET_TYPE_DATAGRAM : NET_SOCKET_TYPE_STREAM;
        const NetConnection* up = Link().Up();
        result r = up != nullptr ? socket_.Construct(*up, NET_SOCKET_AF_IPV4, kind, NET_SOCKET_PROTOCOL_NONE)
                                 : socket_.Construct(NET_SOCKET_AF_LOCAL, kind);
        unsigned long nonBlocking = 1;
        inUse_ = kind == NET_SOCKET_TYPE_DATAGRAM;
        return r == E_SUCCESS ? socket_.Ioctl(NET_SOCKET_FIONBIO, nonBlocking) : r;
    }

    result Adopt(Socket* accepted)
    {
        accepted_.reset(accepted);
        accepted->AddSocketListener(*this);
        inUse_ = true;
        return E_SUCCESS;
    }

    // A stream socket's events mean something once it connects or listens: before, the
    // platform would tell an unconnected socket's emptiness as a close.
    result Connect(const NetEndPoint& to) { return Begin(Platform().Connect(to)); }
    result Listen(int backlog) { return Begin(Platform().Listen(backlog)); }

    Socket& Platform() { return accepted_ != nullptr ? *accepted_ : socket_; }

    result Subscribe(uint32_t bit, PL_SOCKET_CALLBACK callback)
    {
        const int kind = KindOf(bit);
        if (kind < 0) {
            return Kwd::E_INVALID_ARG;
        }
        callbacks_[kind] = callback;
        unsigned long events = 0;
        for (int k = 0; k < kEventKinds; ++k) {
            events |= callbacks_[k] != nullptr ? kPlatformEvents[k] : 0;
        }
        // A refused connect and a peer's close show only as the platform's close.
        events_ = events | (events != 0 ? NET_SOCKET_EVENT_CLOSE : 0);
        return Select();
    }

    bool Subscribed() const { return events_ != 0; }

    void OnSocketConnected(Socket&) override { Tell(pl::kSocketConnected); }
    // Told as readable when only reads are subscribed: the read finds the end.
    void OnSocketClosed(Socket&, NetSocketClosedReason) override
    {
        Tell(callbacks_[KindOf(pl::kSocketClosedByPeer)] != nullptr ? pl::kSocketClosedByPeer : pl::kSocketReadable);
    }
    void OnSocketReadyToReceive(Socket&) override { Tell(pl::kSocketReadable); }
    void OnSocketReadyToSend(Socket&) override { Tell(pl::kSocketWritable); }
    void OnSocketAccept(Socket&) override { Tell(pl::kSocketAcceptable); }

private:
    result Select()
    {
        if (!inUse_ || (events_ == 0 && !selected_)) {
            return E_SUCCESS;
        }
        selected_ = true;
        return Platform().AsyncSelectByListener(events_);
    }

    result Begin(result r)
    {
        if (r == E_SUCCESS || r == Kwd::E_WOULD_BLOCK) {
            inUse_ = true;
            Select();
        }
        return r;
    }

    // The callback may close the socket: nothing of it is touched afterwards.
    void Tell(uint32_t bit)
    {
        const int kind = KindOf(bit);
        if (PL_SOCKET_CALLBACK callback = callbacks_[kind]) {
            callback(handle_, bit);
        }
    }

    long handle_;
    Socket socket_;
    std::unique_ptr<Socket> accepted_;
    PL_SOCKET_CALLBACK callbacks_[kEventKinds] = {};
    unsigned long events_ = 0;
    bool inUse_ = false;
    bool selected_ = false;
};

struct SocketTable {
    std::map<long, std::unique_ptr<PortSocket>> sockets;
    long next = 1;

    long Add(std::unique_ptr<PortSocket>& socket, long handle)
    {
        sockets.emplace(handle, std::move(socket));
        return handle;
    }

    long NextHandle()
    {
        // Handles travel in 32-bit words; after 2^31 sockets they start again past the live ones.
        while (next <= 0 || next > 0x7FFFFFFF || sockets.count(next) != 0) {
            next = next <= 0 || next > 0x7FFFFFFF ? 1 : next + 1;
        }
        return next++;
    }

    PortSocket* Find(long handle)
    {
        auto it = sockets.find(handle);
        return it != sockets.end() ? it->second.get() : nullptr;
    }
};

SocketTable& OpenSockets()
{
    static SocketTable table;
    return table;
}

long Make(const std::function<result(PortSocket&)>& open)
{
    SocketTable& table = OpenSockets();
    const long handle = table.NextHandle();
    auto socket = std::make_unique<PortSocket>(handle);
    if (open(*socket) != E_SUCCESS) {
        return 0;
    }
    return table.Add(socket, handle);
}

// A send or a receive of `size` bytes: the count moved is written even on failure.
template <typename Call>
tqResult Transfer(long socket, const void* bytes, int32_t size, int32_t* moved, Call call)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr || bytes == nullptr || size < 0) {
        return found == nullptr ? pl::kFailed : pl::kBadArgument;
    }
    int count = 0;
    const tqResult answer = Answer(call(found->Platform(), count));
    if (moved != nullptr) {
        *moved = count;
    }
    return answer;
}

}  // namespace

namespace porting {
uint32_t NetConnectionStarts() { return Link().Starts(); }
}  // namespace porting

extern "C" {

tqResult pl_INetMgr_Initialize() { return pl::kOk; }

tqResult pl_INetMgr_Finailze()
{
    Lookups().clear();
    OpenSockets().sockets.clear();
    Link().Finish();
    return pl::kOk;
}

tqResult pl_INetMgr_GetHostByName(PL_NET_CALLBACK callback, const char* name, uint32_t* address)
{
    if (callback == nullptr || name == nullptr || address == nullptr) {
        return pl::kBadArgument;
    }
    if (DottedQuad(name, address)) {
        return pl::kOk;
    }
    const NetConnection* up = Link().Up();
    if (up == nullptr || *name == '\0') {
        return pl::kFailed;
    }
    auto lookup = std::make_unique<Lookup>(callback, name);
    if (lookup->Start(*up) != E_SUCCESS) {
        return pl::kFailed;
    }
    Lookups().push_back(std::move(lookup));
    return pl::kWouldBlock;
}

tqResult pl_INetMgr_NetOpen(PL_NET_CALLBACK callback) { return Link().Open(callback); }

tqResult pl_INetMgr_NetClose(PL_NET_CALLBACK callback) { return Link().Close(callback); }

tqResult pl_INetMgr_GetNetState(int32_t* state)
{
    if (state == nullptr) {
        return pl::kBadArgument;
    }
    *state = Link().State();
    return pl::kOk;
}

long pl_ISocket_OpenSocket(int32_t type)
{
    if (type != pl::kSocketStream && type != pl::kSocketDatagram) {
        return 0;
    }
    return Make([type](PortSocket& socket) { return socket.Open(type); });
}

tqResult pl_ISocket_Close(long socket)
{
    SocketTable& table = OpenSockets();
    auto it = table.sockets.find(socket);
    if (it == table.sockets.end()) {
        return pl::kFailed;
    }
    std::unique_ptr<PortSocket> closing = std::move(it->second);
    table.sockets.erase(it);
    closing->Platform().Close();
    return pl::kOk;
}

tqResult pl_ISocket_SetBlocking(long socket, int32_t blocking)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr) {
        return pl::kFailed;
    }
    // The shell's thread must never wait in a socket whose events it takes.
    unsigned long nonBlocking = blocking == 0 || found->Subscribed() ? 1 : 0;
    return Answer(found->Platform().Ioctl(NET_SOCKET_FIONBIO, nonBlocking));
}

tqResult pl_ISocket_Connect(long socket, const PAL_NET_SOCKADDR_IN* address)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr || address == nullptr) {
        return found == nullptr ? pl::kFailed : pl::kBadArgument;
    }
    return Answer(found->Connect(EndPoint(*address)));
}

tqResult pl_ISocket_Send(long socket, const void* data, int32_t size, int32_t* sent)
{
    return Transfer(socket, data, size, sent,
                    [&](Socket& platform, int& count) { return platform.Send(data, size, count); });
}

tqResult pl_ISocket_Recv(long socket, void* buffer, int32_t size, int32_t* received)
{
    return Transfer(socket, buffer, size, received,
                    [&](Socket& platform, int& count) { return platform.Receive(buffer, size, count); });
}

tqResult pl_ISocket_RegisterCB(long socket, int32_t event, PL_SOCKET_CALLBACK callback)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr) {
        return pl::kFailed;
    }
    return Answer(found->Subscribe(static_cast<uint32_t>(event), callback));
}

tqResult pl_ISocket_Listen(long socket, int32_t backlog)
{
    PortSocket* found = OpenSockets().Find(socket);
    return found != nullptr ? Answer(found->Listen(backlog)) : pl::kFailed;
}

tqResult pl_ISocket_Bind(long socket, const PAL_NET_SOCKADDR_IN* address)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr || address == nullptr) {
        return found == nullptr ? pl::kFailed : pl::kBadArgument;
    }
    return Answer(found->Platform().Bind(EndPoint(*address)));
}

tqResult pl_ISocket_Accept(long socket, long* accepted, PAL_NET_SOCKADDR_IN* address)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr || accepted == nullptr) {
        return found == nullptr ? pl::kFailed : pl::kBadArgument;
    }
    std::unique_ptr<Socket> platform(found->Platform().AcceptN());
    if (platform == nullptr) {
        return Answer(Kwd::GetLastResult());
    }
    std::unique_ptr<NetEndPoint> peer(platform->GetPeerEndPointN());
    Write(peer.get(), address);
    Socket* taken = platform.release();
    *accepted = Make([taken](PortSocket& socket) { return socket.Adopt(taken); });
    return *accepted != 0 ? pl::kOk : pl::kFailed;
}

tqResult pl_ISocket_GetLocalIPAddress(uint32_t* address)
{
    if (address == nullptr) {
        return pl::kBadArgument;
    }
    const NetConnection* up = Link().Up();
    const NetConnectionInfo* info = up != nullptr ? up->GetNetConnectionInfo() : nullptr;
    *address = info != nullptr ? static_cast<uint32_t>(info->GetLocalAddress()->GetAddress()) : 0x7F000001u;
    return pl::kOk;
}

tqResult pl_ISocket_RemoteIP(long socket, uint32_t* address)
{
    PortSocket* found = OpenSockets().Find(socket);
    std::unique_ptr<NetEndPoint> peer(found != nullptr ? found->Platform().GetPeerEndPointN() : nullptr);
    if (peer == nullptr || address == nullptr) {
        return pl::kFailed;
    }
    *address = static_cast<uint32_t>(peer->GetAddress().GetAddress());
    return pl::kOk;
}

tqResult pl_ISocket_GetSocketName(long socket, uint32_t* address, uint16_t* port)
{
    PortSocket* found = OpenSockets().Find(socket);
    std::unique_ptr<NetEndPoint> local(found != nullptr ? found->Platform().GetLocalEndPointN() : nullptr);
    if (local == nullptr || address == nullptr || port == nullptr) {
        return pl::kFailed;
    }
    *address = static_cast<uint32_t>(local->GetAddress().GetAddress());
    *port = local->GetPort();
    return pl::kOk;
}

tqResult pl_ISocket_SendTo(long socket, const void* data, int32_t size, const PAL_NET_SOCKADDR_IN* address,
                           int32_t* sent)
{
    PortSocket* found = OpenSockets().Find(socket);
    Kwd::Base::ByteBuffer buffer;
    if (found == nullptr || data == nullptr || size < 0 || address == nullptr ||
        IsFailed(buffer.Construct(static_cast<const Kwd::byte*>(data), 0, size, size))) {
        return found == nullptr ? pl::kFailed : pl::kBadArgument;
    }
    const tqResult answer = Answer(found->Platform().SendTo(buffer, EndPoint(*address)));
    if (sent != nullptr) {
        *sent = buffer.GetPosition();
    }
    return answer;
}

tqResult pl_ISocket_RecvFrom(long socket, void* buffer, int32_t size, PAL_NET_SOCKADDR_IN* address, int32_t* received)
{
    PortSocket* found = OpenSockets().Find(socket);
    Kwd::Base::ByteBuffer bytes;
    if (found == nullptr || buffer == nullptr || size <= 0 || IsFailed(bytes.Construct(size))) {
        return found == nullptr ? pl::kFailed : pl::kBadArgument;
    }
    NetEndPoint from;
    const tqResult answer = Answer(found->Platform().ReceiveFrom(bytes, from));
    const int count = answer == pl::kOk ? bytes.GetPosition() : 0;
    std::memcpy(buffer, bytes.GetPointer(), static_cast<size_t>(count));
    if (answer == pl::kOk) {
        Write(&from, address);
    }
    if (received != nullptr) {
        *received = count;
    }
    return answer;
}

}  // extern "C"
