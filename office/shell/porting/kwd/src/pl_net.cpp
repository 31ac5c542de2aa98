// The porting API's data connection, name lookups and sockets on the app platform's. The
// platform tells everything on the loop of the thread that asked, which is the shell's: the
// callbacks run there, one at a time.
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/pl_net.h"
#include "common/pl_results.h"
#include "porting_kwd/net_platform.h"

using Kwd::result;
using Kwd::Net::Ip4Address;
using Kwd::Net::NetEndPoint;
using namespace Kwd::Net::Sockets;
namespace net = porting::net;

namespace {

constexpr int32_t kOpen = 1;
constexpr int32_t kOpening = 2;
constexpr int32_t kClosed = 3;
constexpr int32_t kClosing = 4;

net::Platform* g_platform = nullptr;

net::Platform& Platform() { return g_platform != nullptr ? *g_platform : net::DevicePlatform(); }

tqResult Answer(result r)
{
    if (r == E_SUCCESS) {
        return pl::kOk;
    }
    return r == Kwd::E_WOULD_BLOCK ? pl::kWouldBlock : pl::kFailed;
}

// What a callback closed while the platform was telling an event: the platform may still be
// inside that object's own dispatch, so it goes only when the next event begins, or at once
// when no event is being told.
class Retired {
public:
    template <typename T>
    static void Keep(std::unique_ptr<T> object)
    {
        if (object != nullptr && depth_ > 0) {
            kept().emplace_back(std::move(object));
        }
    }

    // While an event is told. The first one frees what the last kept.
    class Telling {
    public:
        Telling()
        {
            if (depth_++ == 0) {
                kept().clear();
            }
        }
        ~Telling() { --depth_; }
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;
    };

    static void Sweep()
    {
        if (depth_ == 0) {
            kept().clear();
        }
    }

private:
    static std::vector<std::shared_ptr<void>>& kept()
    {
        static std::vector<std::shared_ptr<void>> objects;
        return objects;
    }
    static inline int depth_ = 0;
};

// The one data connection of the process and whom it tells. Its caller hears of what happens
// inside its own call from the answer, never from a callback.
class DataLink final : public net::LinkListener {
public:
    tqResult Open(PL_NET_CALLBACK callback)
    {
        callback_ = callback;
        if (state_ == kOpen || state_ == kOpening) {
            return state_ == kOpen ? pl::kOk : pl::kWouldBlock;
        }
        // One still stopping stops unheard: only the new one speaks from now on.
        Forget();
        std::unique_ptr<net::Link> link = Platform().NewLink(*this);
        if (link == nullptr) {
            return pl::kFailed;
        }
        ++starts_;
        connection_ = std::move(link);
        state_ = kOpening;
        if (IsFailed(Call([this] { return connection_->Start(); }))) {
            Forget();
        }
        if (state_ == kOpening) {
            return pl::kWouldBlock;
        }
        return state_ == kOpen ? pl::kOk : pl::kFailed;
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
        if (state_ == kOpening) {
            // A start not yet told: nothing is carried, so the connection just goes.
            Forget();
            return pl::kOk;
        }
        state_ = kClosing;
        if (IsFailed(Call([this] { return connection_->Stop(); }))) {
            Forget();
        }
        return state_ == kClosing ? pl::kWouldBlock : pl::kOk;
    }

    // Ends the connection without telling anyone.
    void Finish()
    {
        callback_ = nullptr;
        if (connection_ != nullptr && state_ != kClosed) {
            Call([this] { return connection_->Stop(); });
        }
        Forget();
    }

    int32_t State() const { return state_; }
    uint32_t Starts() const { return starts_; }
    // The started connection, null while it is not open.
    const net::Link* Up() const { return state_ == kOpen ? connection_.get() : nullptr; }

    void OnLinkStarted(net::Link& link, result r) override
    {
        if (&link != connection_.get() || state_ != kOpening) {
            return;
        }
        Retired::Telling telling;
        if (r == E_SUCCESS) {
            state_ = kOpen;
            Tell(pl::kNetOpened);
        } else {
            Forget();
            Tell(pl::kNetClosed);
        }
    }

    void OnLinkStopped(net::Link& link, result) override
    {
        if (&link != connection_.get() || state_ == kClosed) {
            return;
        }
        Retired::Telling telling;
        Forget();
        Tell(pl::kNetClosed);
    }

private:
    template <typename Step>
    result Call(Step call)
    {
        const bool outer = inCall_;
        inCall_ = true;
        const result r = call();
        inCall_ = outer;
        return r;
    }

    void Forget()
    {
        state_ = kClosed;
        if (connection_ != nullptr) {
            connection_->Close();
            Retired::Keep(std::move(connection_));
        }
    }

    void Tell(uint32_t event)
    {
        if (callback_ != nullptr && !inCall_) {
            callback_(event, nullptr);
        }
    }

    std::unique_ptr<net::Link> connection_;
    int32_t state_ = kClosed;
    PL_NET_CALLBACK callback_ = nullptr;
    uint32_t starts_ = 0;
    bool inCall_ = false;
};

DataLink& Link()
{
    static DataLink link;
    return link;
}

// The first IPv4 address of an answer, 0 when it has none.
uint32_t FirstIp4(const Kwd::Net::IpHostEntry* entry)
{
    const Kwd::Base::Collection::IList* addresses = entry != nullptr ? entry->GetAddressList() : nullptr;
    for (int k = 0; addresses != nullptr && k < addresses->GetCount(); ++k) {
        if (const auto* address = dynamic_cast<const Ip4Address*>(addresses->GetAt(k))) {
            return static_cast<uint32_t>(address->GetAddress());
        }
    }
    return 0;
}

class NameLookup;
// The lookups under way, which the network's end forgets untold.
std::list<std::unique_ptr<NameLookup>>& Lookups()
{
    static std::list<std::unique_ptr<NameLookup>> lookups;
    return lookups;
}

// One lookup: an answer while it starts is the call's own; a later one tells its callback,
// and the lookup goes.
class NameLookup final : public net::LookupListener {
public:
    NameLookup(PL_NET_CALLBACK callback, const char* name) : callback_(callback), name_(name) {}

    bool Start(const net::Link& up)
    {
        starting_ = true;
        lookup_ = Platform().NewLookup(up, name_, *this);
        starting_ = false;
        return lookup_ != nullptr || answered_;
    }

    bool Answered() const { return answered_; }
    uint32_t Address() const { return address_; }
    // Forgotten untold: one kept through a callback may still be answered, and must not tell.
    void Cancel() { answered_ = true; }

    void OnLookupDone(Kwd::Net::IpHostEntry* entry, result r) override
    {
        std::unique_ptr<Kwd::Net::IpHostEntry> owned(entry);
        if (answered_) {
            return;
        }
        answered_ = true;
        address_ = r == E_SUCCESS ? FirstIp4(entry) : 0;
        if (starting_) {
            return;
        }
        Retired::Telling telling;
        auto& lookups = Lookups();
        for (auto it = lookups.begin(); it != lookups.end(); ++it) {
            if (it->get() == this) {
                Retired::Keep(std::move(*it));
                lookups.erase(it);
                break;
            }
        }
        PAL_NET_DNS_DATA data{name_.data(), address_};
        callback_(pl::kNetResolved, &data);
    }

private:
    PL_NET_CALLBACK callback_;
    std::string name_;
    std::unique_ptr<net::Lookup> lookup_;
    bool starting_ = false;
    bool answered_ = false;
    uint32_t address_ = 0;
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

int KindOfPlatform(unsigned long event)
{
    for (int k = 0; k < kEventKinds; ++k) {
        if (kPlatformEvents[k] == event) {
            return k;
        }
    }
    return -1;
}

NetEndPoint EndPoint(const PAL_NET_SOCKADDR_IN& address)
{
    return NetEndPoint(Ip4Address(address.address), address.port);
}

void Write(const NetEndPoint& endPoint, PAL_NET_SOCKADDR_IN* address)
{
    if (address != nullptr) {
        address->family = 2;
        address->port = endPoint.GetPort();
        address->address = static_cast<uint32_t>(endPoint.GetAddress().GetAddress());
    }
}

// One socket of the porting API: the platform's socket, the callback of each subscribed
// event, and the handle the callbacks are told.
class PortSocket final : public net::SocketListener {
public:
    PortSocket(long handle, std::unique_ptr<net::Socket> platform, bool datagram, bool inUse)
        : handle_(handle), platform_(std::move(platform)), datagram_(datagram), inUse_(inUse)
    {
        platform_->SetListener(this);
    }
    ~PortSocket() override { Shut(); }

    // Closed, it hears nothing more; what a callback still holds of it stays valid.
    void Shut()
    {
        if (!shut_) {
            shut_ = true;
            platform_->SetListener(nullptr);
            platform_->Close();
        }
    }

    // A stream socket's events mean something once it connects or listens: before, the
    // platform would tell an unconnected socket's emptiness as a close.
    result Connect(const NetEndPoint& to) { return Begin(platform_->Connect(to)); }
    result Listen(int backlog) { return Begin(platform_->Listen(backlog)); }

    net::Socket& Platform() { return *platform_; }
    bool Datagram() const { return datagram_; }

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

    void OnSocketEvent(unsigned long event) override
    {
        const int kind = KindOfPlatform(event);
        if (shut_ || kind < 0) {
            return;
        }
        Retired::Telling telling;
        uint32_t bit = kEventBits[kind];
        // Told as readable when only reads are subscribed: the read finds the end.
        if (bit == pl::kSocketClosedByPeer && callbacks_[kind] == nullptr) {
            bit = pl::kSocketReadable;
        }
        if (PL_SOCKET_CALLBACK callback = callbacks_[KindOf(bit)]) {
            callback(handle_, bit);
        }
    }

private:
    result Select()
    {
        if (!inUse_ || (events_ == 0 && !selected_)) {
            return E_SUCCESS;
        }
        selected_ = true;
        return platform_->Select(events_);
    }

    result Begin(result r)
    {
        if (r == E_SUCCESS || r == Kwd::E_WOULD_BLOCK) {
            inUse_ = true;
            Select();
        }
        return r;
    }

    long handle_;
    std::unique_ptr<net::Socket> platform_;
    bool datagram_;
    bool inUse_;
    PL_SOCKET_CALLBACK callbacks_[kEventKinds] = {};
    unsigned long events_ = 0;
    bool selected_ = false;
    bool shut_ = false;
};

struct SocketTable {
    std::map<long, std::unique_ptr<PortSocket>> sockets;
    long next = 1;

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

long Make(std::unique_ptr<net::Socket> platform, bool datagram, bool inUse)
{
    if (platform == nullptr) {
        return 0;
    }
    SocketTable& table = OpenSockets();
    const long handle = table.NextHandle();
    table.sockets.emplace(handle, std::make_unique<PortSocket>(handle, std::move(platform), datagram, inUse));
    return handle;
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
    const tqResult answer = call(*found, count);
    if (moved != nullptr) {
        *moved = count;
    }
    return answer;
}

// Larger than any datagram: a buffer this size holds whichever comes whole.
constexpr int32_t kLargestDatagram = 65535;

// One datagram into `size` bytes. One that does not fit fails, with what fit in the buffer:
// the platform drops the rest.
tqResult ReceiveDatagram(net::Socket& platform, void* buffer, int32_t size, NetEndPoint& from, int& count)
{
    if (size > kLargestDatagram) {
        return Answer(platform.ReceiveFrom(buffer, size, count, from));
    }
    std::vector<unsigned char> room(static_cast<size_t>(size) + 1);
    int got = 0;
    const result r = platform.ReceiveFrom(room.data(), size + 1, got, from);
    count = r == E_SUCCESS ? (got < size ? got : size) : 0;
    std::memcpy(buffer, room.data(), static_cast<size_t>(count));
    return r == E_SUCCESS && got > size ? pl::kFailed : Answer(r);
}

}  // namespace

namespace porting {
uint32_t NetConnectionStarts() { return Link().Starts(); }

namespace net {
void UsePlatform(Platform* platform) { g_platform = platform; }
}  // namespace net
}  // namespace porting

extern "C" {

tqResult pl_INetMgr_Initialize() { return pl::kOk; }

tqResult pl_INetMgr_Finailze()
{
    for (auto& lookup : Lookups()) {
        lookup->Cancel();
        Retired::Keep(std::move(lookup));
    }
    Lookups().clear();
    for (auto& [handle, socket] : OpenSockets().sockets) {
        socket->Shut();
        Retired::Keep(std::move(socket));
    }
    OpenSockets().sockets.clear();
    Link().Finish();
    Retired::Sweep();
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
    const net::Link* up = Link().Up();
    if (up == nullptr || *name == '\0') {
        return pl::kFailed;
    }
    auto lookup = std::make_unique<NameLookup>(callback, name);
    if (!lookup->Start(*up)) {
        return pl::kFailed;
    }
    if (lookup->Answered()) {
        // Answered inside the call: the answer is the call's, and no callback follows.
        *address = lookup->Address();
        return lookup->Address() != 0 ? pl::kOk : pl::kFailed;
    }
    Lookups().push_back(std::move(lookup));
    return pl::kWouldBlock;
}

tqResult pl_INetMgr_NetOpen(PL_NET_CALLBACK callback)
{
    Retired::Sweep();
    return Link().Open(callback);
}

tqResult pl_INetMgr_NetClose(PL_NET_CALLBACK callback)
{
    Retired::Sweep();
    return Link().Close(callback);
}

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
    Retired::Sweep();
    const bool datagram = type == pl::kSocketDatagram;
    std::unique_ptr<net::Socket> platform =
        Platform().NewSocket(Link().Up(), datagram ? NET_SOCKET_TYPE_DATAGRAM : NET_SOCKET_TYPE_STREAM);
    if (platform != nullptr && platform->SetNonBlocking(true) != E_SUCCESS) {
        platform->Close();
        platform.reset();
    }
    return Make(std::move(platform), datagram, datagram);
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
    closing->Shut();
    Retired::Keep(std::move(closing));
    return pl::kOk;
}

tqResult pl_ISocket_SetBlocking(long socket, int32_t blocking)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr) {
        return pl::kFailed;
    }
    // The shell's thread must never wait in a socket whose events it takes.
    return Answer(found->Platform().SetNonBlocking(blocking == 0 || found->Subscribed()));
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
                    [&](PortSocket& found, int& count) { return Answer(found.Platform().Send(data, size, count)); });
}

tqResult pl_ISocket_Recv(long socket, void* buffer, int32_t size, int32_t* received)
{
    return Transfer(socket, buffer, size, received, [&](PortSocket& found, int& count) {
        if (found.Datagram()) {
            NetEndPoint from;
            return ReceiveDatagram(found.Platform(), buffer, size, from, count);
        }
        return Answer(found.Platform().Receive(buffer, size, count));
    });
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
    result r = E_SUCCESS;
    std::unique_ptr<net::Socket> platform = found->Platform().Accept(r);
    if (platform == nullptr) {
        return IsFailed(r) ? Answer(r) : pl::kFailed;
    }
    // As an opened socket is: a peer that sends nothing must never hold the shell's thread.
    if (platform->SetNonBlocking(true) != E_SUCCESS) {
        platform->Close();
        return pl::kFailed;
    }
    // A peer the platform cannot name is written as 0.0.0.0:0, never left as it was.
    NetEndPoint peer;
    platform->PeerEndPoint(peer);
    Write(peer, address);
    *accepted = Make(std::move(platform), false, true);
    return *accepted != 0 ? pl::kOk : pl::kFailed;
}

tqResult pl_ISocket_GetLocalIPAddress(uint32_t* address)
{
    if (address == nullptr) {
        return pl::kBadArgument;
    }
    const net::Link* up = Link().Up();
    if (up == nullptr) {
        *address = 0x7F000001u;  // without the connection, this device only
        return pl::kOk;
    }
    return up->LocalAddress(*address) ? pl::kOk : pl::kFailed;
}

tqResult pl_ISocket_RemoteIP(long socket, uint32_t* address)
{
    PortSocket* found = OpenSockets().Find(socket);
    NetEndPoint peer;
    if (found == nullptr || address == nullptr || !found->Platform().PeerEndPoint(peer)) {
        return pl::kFailed;
    }
    *address = static_cast<uint32_t>(peer.GetAddress().GetAddress());
    return pl::kOk;
}

tqResult pl_ISocket_GetSocketName(long socket, uint32_t* address, uint16_t* port)
{
    PortSocket* found = OpenSockets().Find(socket);
    NetEndPoint local;
    if (found == nullptr || address == nullptr || port == nullptr || !found->Platform().LocalEndPoint(local)) {
        return pl::kFailed;
    }
    *address = static_cast<uint32_t>(local.GetAddress().GetAddress());
    *port = local.GetPort();
    return pl::kOk;
}

tqResult pl_ISocket_SendTo(long socket, const void* data, int32_t size, const PAL_NET_SOCKADDR_IN* address,
                           int32_t* sent)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr || data == nullptr || size < 0 || address == nullptr) {
        return found == nullptr ? pl::kFailed : pl::kBadArgument;
    }
    int count = 0;
    const tqResult answer = Answer(found->Platform().SendTo(data, size, EndPoint(*address), count));
    if (sent != nullptr) {
        *sent = count;
    }
    return answer;
}

tqResult pl_ISocket_RecvFrom(long socket, void* buffer, int32_t size, PAL_NET_SOCKADDR_IN* address, int32_t* received)
{
    PortSocket* found = OpenSockets().Find(socket);
    if (found == nullptr || buffer == nullptr || size <= 0) {
        return found == nullptr ? pl::kFailed : pl::kBadArgument;
    }
    NetEndPoint from;
    int count = 0;
    const tqResult answer = found->Datagram() ? ReceiveDatagram(found->Platform(), buffer, size, from, count)
                                              : Answer(found->Platform().ReceiveFrom(buffer, size, count, from));
    if (count > 0 || answer == pl::kOk) {
        Write(from, address);
    }
    if (received != nullptr) {
        *received = count;
    }
    return answer;
}

}  // extern "C"
