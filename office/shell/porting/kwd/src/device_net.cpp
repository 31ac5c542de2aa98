// The porting API's network on the device's: its data connection, lookups and sockets.
#include <cstring>
#include <memory>

#include "kwd/net.h"
#include "porting_kwd/net_platform.h"

namespace porting::net {

namespace {

using namespace Kwd::Net;
using namespace Kwd::Net::Sockets;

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

class DeviceLink final : public Link, private INetConnectionEventListener {
public:
    explicit DeviceLink(LinkListener& listener) : listener_(listener) {}

    bool Construct(NetAccountId account)
    {
        return !IsFailed(connection_.Construct(account)) && !IsFailed(connection_.AddNetConnectionListener(*this));
    }

    const NetConnection& Connection() const { return connection_; }

    result Start() override { return connection_.Start(); }
    result Stop() override { return connection_.Stop(); }
    void Close() override
    {
        connection_.RemoveNetConnectionListener(*this);
        connection_.Close();
    }
    bool LocalAddress(uint32_t& address) const override
    {
        const NetConnectionInfo* info = connection_.GetNetConnectionInfo();
        const Ip4Address* local = info != nullptr ? info->GetLocalAddress() : nullptr;
        if (local == nullptr) {
            return false;
        }
        address = static_cast<uint32_t>(local->GetAddress());
        return true;
    }

private:
    void OnNetConnectionStarted(NetConnection&, result r) override { listener_.OnLinkStarted(*this, r); }
    void OnNetConnectionStopped(NetConnection&, result r) override { listener_.OnLinkStopped(*this, r); }

    LinkListener& listener_;
    NetConnection connection_;
};

class DeviceLookup final : public Lookup, private IDnsEventListener {
public:
    explicit DeviceLookup(LookupListener& listener) : listener_(listener) {}

    result Start(const NetConnection& connection, const std::string& name)
    {
        result r = dns_.Construct(connection, *this);
        return r == E_SUCCESS ? dns_.GetHostByName(Kwd::Base::String(name.c_str())) : r;
    }

private:
    void OnDnsResolutionCompletedN(IpHostEntry* entry, result r) override { listener_.OnLookupDone(entry, r); }

    LookupListener& listener_;
    Dns dns_;
};

class DeviceSocket final : public Socket, private ISocketEventListener {
public:
    DeviceSocket() : platform_(std::make_unique<Sockets::Socket>()) {}
    explicit DeviceSocket(Sockets::Socket* accepted) : platform_(accepted) {}

    result Construct(const NetConnection* up, NetSocketType type)
    {
        return up != nullptr ? platform_->Construct(*up, NET_SOCKET_AF_IPV4, type, NET_SOCKET_PROTOCOL_NONE)
                             : platform_->Construct(NET_SOCKET_AF_LOCAL, type);
    }

    void SetListener(SocketListener* listener) override
    {
        listener_ = listener;
        if (listener != nullptr) {
            platform_->AddSocketListener(*this);
        } else {
            platform_->RemoveSocketListener(*this);
        }
    }
    result Select(unsigned long events) override { return platform_->AsyncSelectByListener(events); }
    result SetNonBlocking(bool nonBlocking) override
    {
        unsigned long argument = nonBlocking ? 1 : 0;
        return platform_->Ioctl(NET_SOCKET_FIONBIO, argument);
    }
    result Bind(const NetEndPoint& local) override { return platform_->Bind(local); }
    result Listen(int backlog) override { return platform_->Listen(backlog); }
    result Connect(const NetEndPoint& remote) override { return platform_->Connect(remote); }
    std::unique_ptr<Socket> Accept(result& r) override
    {
        Sockets::Socket* accepted = platform_->AcceptN();
        r = accepted != nullptr ? E_SUCCESS : Kwd::GetLastResult();
        return accepted != nullptr ? std::make_unique<DeviceSocket>(accepted) : nullptr;
    }
    result Send(const void* bytes, int size, int& sent) override { return platform_->Send(bytes, size, sent); }
    result Receive(void* buffer, int size, int& received) override
    {
        return platform_->Receive(buffer, size, received);
    }
    result SendTo(const void* bytes, int size, const NetEndPoint& remote, int& sent) override
    {
        Kwd::Base::ByteBuffer buffer;
        sent = 0;
        result r = buffer.Construct(static_cast<const Kwd::byte*>(bytes), 0, size, size);
        if (r != E_SUCCESS) {
            return r;
        }
        r = platform_->SendTo(buffer, remote);
        sent = buffer.GetPosition();
        return r;
    }
    result ReceiveFrom(void* buffer, int size, int& received, NetEndPoint& from) override
    {
        Kwd::Base::ByteBuffer bytes;
        received = 0;
        result r = bytes.Construct(size);
        if (r != E_SUCCESS) {
            return r;
        }
        r = platform_->ReceiveFrom(bytes, from);
        received = r == E_SUCCESS ? bytes.GetPosition() : 0;
        if (received > 0) {
            std::memcpy(buffer, bytes.GetPointer(), static_cast<size_t>(received));
        }
        return r;
    }
    bool LocalEndPoint(NetEndPoint& local) const override { return Copy(platform_->GetLocalEndPointN(), local); }
    bool PeerEndPoint(NetEndPoint& peer) const override { return Copy(platform_->GetPeerEndPointN(), peer); }
    void Close() override
    {
        platform_->RemoveSocketListener(*this);
        platform_->Close();
    }

private:
    static bool Copy(NetEndPoint* made, NetEndPoint& into)
    {
        std::unique_ptr<NetEndPoint> owned(made);
        if (owned != nullptr) {
            into = *owned;
        }
        return owned != nullptr;
    }

    void Tell(unsigned long event)
    {
        if (listener_ != nullptr) {
            listener_->OnSocketEvent(event);
        }
    }
    void OnSocketConnected(Sockets::Socket&) override { Tell(NET_SOCKET_EVENT_CONNECT); }
    void OnSocketClosed(Sockets::Socket&, NetSocketClosedReason) override { Tell(NET_SOCKET_EVENT_CLOSE); }
    void OnSocketReadyToReceive(Sockets::Socket&) override { Tell(NET_SOCKET_EVENT_READ); }
    void OnSocketReadyToSend(Sockets::Socket&) override { Tell(NET_SOCKET_EVENT_WRITE); }
    void OnSocketAccept(Sockets::Socket&) override { Tell(NET_SOCKET_EVENT_ACCEPT); }

    std::unique_ptr<Sockets::Socket> platform_;
    SocketListener* listener_ = nullptr;
};

class Device final : public Platform {
public:
    std::unique_ptr<Link> NewLink(LinkListener& listener) override
    {
        const NetAccountId account = DataAccount();
        auto link = std::make_unique<DeviceLink>(listener);
        return account != INVALID_HANDLE && link->Construct(account) ? std::move(link) : nullptr;
    }

    std::unique_ptr<Lookup> NewLookup(const Link& up, const std::string& name, LookupListener& listener) override
    {
        auto lookup = std::make_unique<DeviceLookup>(listener);
        const auto& link = static_cast<const DeviceLink&>(up);
        return lookup->Start(link.Connection(), name) == E_SUCCESS ? std::move(lookup) : nullptr;
    }

    std::unique_ptr<Socket> NewSocket(const Link* up, NetSocketType type) override
    {
        auto socket = std::make_unique<DeviceSocket>();
        const NetConnection* connection = up != nullptr ? &static_cast<const DeviceLink*>(up)->Connection() : nullptr;
        return socket->Construct(connection, type) == E_SUCCESS ? std::move(socket) : nullptr;
    }
};

}  // namespace

Platform& DevicePlatform()
{
    static Device device;
    return device;
}

}  // namespace porting::net
