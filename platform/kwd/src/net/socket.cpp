#include "kwd/net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "kwd/host/device.h"
#include "kwd/host/network.h"

#include "connection_up.h"
#include "runtime/event_loop.h"

namespace Kwd::Net::Sockets {

// What the socket's calls and its event handlers share; the handlers hold it weakly, so a
// deleted socket hears of nothing more. A call that may block holds it strongly: once Close
// has woken it, the socket may go before the call has returned.
struct Socket::State {
    int fd = -1;
    int wakeFd = -1;  // written by Close to wake blocked calls
    NetSocketAddressFamily family = NET_SOCKET_AF_LOCAL;
    NetSocketType type = NET_SOCKET_TYPE_STREAM;
    bool blocking = true;
    bool listening = false;
    bool connecting = false;
    bool readNotified = false;
    bool wantWrite = false;
    bool peerClosed = false;
    std::atomic<bool> closed{false};
    std::atomic<int> blockedCalls{0};
    unsigned long selected = 0;
    Socket* owner = nullptr;
    ISocketEventListener* listener = nullptr;
    std::weak_ptr<Internal::EventLoop> loop;
    std::unique_ptr<asio::posix::stream_descriptor> watch;
    bool waitingRead = false;
    bool waitingWrite = false;
    bool dropped = false;  // its data connection went: the close is a reset
    std::uint64_t serial = 0;
};

namespace {

using State = Socket::State;

constexpr std::size_t kTraceLength = 10000;

// What hosts read of the sockets (the event trace) and do to them (drop the family 2 ones).
struct SocketBook {
    std::mutex mutex;
    std::uint64_t nextSerial = 1;
    std::deque<Host::SocketSelection> trace;  // the latest kTraceLength selections
    std::vector<std::weak_ptr<State>> onConnections;
};

SocketBook& Book()
{
    static SocketBook book;
    return book;
}

result ErrnoToSocketResult(int error)
{
    switch (error) {
        case EAGAIN: return Kwd::E_WOULD_BLOCK;
        case EINPROGRESS: return Kwd::E_WOULD_BLOCK;
        case EALREADY: return Kwd::E_IN_PROGRESS;
        case EADDRINUSE:
        case EADDRNOTAVAIL: return Kwd::E_INVALID_ADDRESS;
        case ENOTCONN:
        case EPIPE:
        case ECONNRESET: return Kwd::E_NOT_CONNECTED;
        case EINVAL: return Kwd::E_INVALID_ARG;
        case EMSGSIZE: return Kwd::E_OUT_OF_RANGE;
        default: return Kwd::E_NETWORK_FAILED;
    }
}

sockaddr_in ToSockaddr(const NetEndPoint& endPoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endPoint.GetPort());
    address.sin_addr.s_addr = htonl(static_cast<uint32_t>(endPoint.GetAddress().GetAddress()));
    return address;
}

// The device profile's [loopback] section moves a well-known local port (a service the app
// reaches on this device, say 4006) to where a test's stand-in listens ("4006=45123"), so
// that tests run side by side while the app keeps its port. A service the app itself offers
// on such a port listens on the mapped one instead; there "0" lets the host pick a free one.
unsigned short LoopbackPort(const NetEndPoint& endPoint, bool binding)
{
    const unsigned short port = endPoint.GetPort();
    if (!endPoint.GetAddress().IsLoopback() || !Kwd::Host::Device::IsOpen()) {
        return port;
    }
    const std::optional<std::string> mapped = Kwd::Host::Device::Profile("loopback", std::to_string(port));
    if (!mapped) {
        return port;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(mapped->c_str(), &end, 10);
    const bool valid = end != mapped->c_str() && *end == '\0' && (value > 0 || binding) && value <= 65535;
    return valid ? static_cast<unsigned short>(value) : port;
}

NetEndPoint FromSockaddr(const sockaddr_in& address)
{
    return NetEndPoint(Ip4Address(ntohl(address.sin_addr.s_addr)), ntohs(address.sin_port));
}

// "a.b.c.d:port" of a socket's own or peer address, empty when it has none.
std::string AddressText(int fd, bool peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                   : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0) {
        return std::string();
    }
    NetEndPoint endPoint = FromSockaddr(address);
    return endPoint.GetAddress().ToString().ToUtf8() + ":" + std::to_string(endPoint.GetPort());
}

// Waits, for a blocking call, until the socket is ready or Close wakes it.
result WaitReady(State& state, short events)
{
    pollfd fds[2] = {{state.fd, events, 0}, {state.wakeFd, POLLIN, 0}};
    while (!state.closed) {
        int n = ::poll(fds, 2, -1);
        if (n < 0 && errno != EINTR) {
            return Kwd::E_NETWORK_FAILED;
        }
        if (fds[1].revents != 0 || state.closed) {
            break;
        }
        if (fds[0].revents != 0) {
            return E_SUCCESS;
        }
    }
    return Kwd::E_INVALID_STATE;
}

// Runs one socket call, waiting in blocking mode while the call would block. The count of
// blocked calls lets Close wait until every woken call has left before the descriptor goes.
// Counting the call before looking at `closed` (Close sets it before it reads the count)
// means Close either sees this call and waits for it, or the call sees the close.
template <typename Call>
result Retry(State& state, short events, Call call)
{
    ++state.blockedCalls;
    if (state.closed || state.fd < 0) {
        --state.blockedCalls;
        return Kwd::E_INVALID_STATE;
    }
    result r;
    for (;;) {
        r = call();
        if (r != Kwd::E_WOULD_BLOCK || !state.blocking) {
            break;
        }
        r = WaitReady(state, events);
        if (IsFailed(r)) {
            break;
        }
    }
    --state.blockedCalls;
    return r;
}

void Arm(const std::shared_ptr<State>& state);

// A wake-up with nothing to read is the peer's close only when the stream says so: a wait
// that another wait's receive overtook finds the socket empty but open. A reset shows as the
// peek's error, which the peek consumes: `error` keeps it.
bool PeerGone(int fd, int& error)
{
    char byte = 0;
    ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    error = n < 0 ? errno : 0;
    return n == 0 || (n < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR);
}

// A wake-up only says the socket was ready when the loop's wait looked: an event the loop
// gathered before a call on the socket (an accept, a send) may be handed to the wait armed
// after it. Acting on it as it stands would tell of a connection that is no longer queued, or
// of a connect still under way; so each wake-up looks again, without waiting.
bool StillReady(int fd, short events)
{
    pollfd now{fd, events, 0};
    return ::poll(&now, 1, 0) == 1 && (now.revents & (events | POLLERR | POLLHUP)) != 0;
}

void Deliver(const std::weak_ptr<State>& weak, bool readable)
{
    std::shared_ptr<State> state = weak.lock();
    if (!state || state->closed || state->listener == nullptr) {
        return;
    }
    Socket& socket = *state->owner;
    ISocketEventListener& listener = *state->listener;
    if (!readable) {
        state->waitingWrite = false;
        if (!StillReady(state->fd, POLLOUT)) {
            // a stale wake-up: the wait is armed again below
        } else if (state->connecting) {
            state->connecting = false;
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(state->fd, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error == 0) {
                listener.OnSocketConnected(socket);
            } else if (state->selected & NET_SOCKET_EVENT_CLOSE) {
                state->peerClosed = true;
                listener.OnSocketClosed(socket, NET_SOCKET_CLOSED_REASON_RESET);
            }
        } else if (state->wantWrite) {
            state->wantWrite = false;
            listener.OnSocketReadyToSend(socket);
        }
    } else if (state->connecting) {
        state->waitingRead = false;  // armed before the connect began: its event tells
    } else {
        state->waitingRead = false;
        int ready = 0;
        ::ioctl(state->fd, FIONREAD, &ready);
        if (state->listening) {
            if (StillReady(state->fd, POLLIN)) {
                state->readNotified = true;
                listener.OnSocketAccept(socket);
            }
        } else if (ready > 0 || state->type == NET_SOCKET_TYPE_DATAGRAM) {
            state->readNotified = true;
            listener.OnSocketReadyToReceive(socket);
        } else if (int error = 0; !state->peerClosed && PeerGone(state->fd, error)) {
            state->peerClosed = true;
            if (error == 0) {
                socklen_t length = sizeof error;
                ::getsockopt(state->fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
            if (state->selected & NET_SOCKET_EVENT_CLOSE) {
                listener.OnSocketClosed(socket, error == 0 && !state->dropped ? NET_SOCKET_CLOSED_REASON_NORMAL
                                                                              : NET_SOCKET_CLOSED_REASON_RESET);
            }
        }
    }
    if (!weak.expired()) {
        Arm(state);
    }
}

// The loop's waits hear of changes only, so a socket that is ready already (writable when
// ready-to-send is selected, say) is told at once, on its loop, rather than at the next
// change, which may never come.
void Await(const std::shared_ptr<State>& state, bool readable)
{
    std::weak_ptr<State> weak = state;
    pollfd now{state->fd, static_cast<short>(readable ? POLLIN : POLLOUT), 0};
    // POLLHUP alone (a socket not yet connected) is no readiness.
    if (auto loop = state->loop.lock(); loop && ::poll(&now, 1, 0) == 1 && (now.revents & now.events) != 0) {
        loop->Post([weak, readable] { Deliver(weak, readable); });
        return;
    }
    state->watch->async_wait(
        readable ? asio::posix::descriptor_base::wait_read : asio::posix::descriptor_base::wait_write,
        [weak, readable](const asio::error_code& error) {
            if (!error) {
                Deliver(weak, readable);
            }
        });
}

// Waits, on the owner's loop, for what the selected events need next.
void Arm(const std::shared_ptr<State>& state)
{
    if (!state->watch || state->closed) {
        return;
    }
    bool wantRead = !state->readNotified && !state->peerClosed && !state->connecting &&
                    (state->selected &
                     (state->listening ? NET_SOCKET_EVENT_ACCEPT : NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE));
    if (wantRead && !state->waitingRead) {
        state->waitingRead = true;
        Await(state, true);
    }
    bool wantWrite = (state->connecting && (state->selected & (NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE))) ||
                     (state->wantWrite && (state->selected & NET_SOCKET_EVENT_WRITE));
    if (wantWrite && !state->waitingWrite) {
        state->waitingWrite = true;
        Await(state, false);
    }
}

// Re-arms on the owner's loop after a call that may have changed what to wait for.
void Rearm(const std::shared_ptr<State>& state)
{
    if (auto loop = state->loop.lock()) {
        std::weak_ptr<State> weak = state;
        loop->Post([weak] {
            if (auto alive = weak.lock()) {
                Arm(alive);
            }
        });
    }
}

}  // namespace

Socket::Socket() : state_(std::make_shared<State>())
{
    state_->owner = this;
    std::lock_guard<std::mutex> lock(Book().mutex);
    state_->serial = Book().nextSerial++;
}

Socket::~Socket() { Close(); }

result Socket::Open(NetSocketAddressFamily family, NetSocketType type)
{
    if (state_->fd >= 0) {
        return Kwd::E_INVALID_STATE;
    }
    if (type != NET_SOCKET_TYPE_STREAM && type != NET_SOCKET_TYPE_DATAGRAM) {
        return Kwd::E_INVALID_ARG;
    }
    int fd = ::socket(AF_INET, (type == NET_SOCKET_TYPE_STREAM ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0 || wake < 0) {
        ::close(fd);
        ::close(wake);
        return Kwd::E_SYSTEM;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    state_->fd = fd;
    state_->wakeFd = wake;
    state_->family = family;
    state_->type = type;
    if (family == NET_SOCKET_AF_IPV4) {
        std::lock_guard<std::mutex> lock(Book().mutex);
        auto& sockets = Book().onConnections;
        std::erase_if(sockets, [](const std::weak_ptr<State>& s) { return s.expired(); });
        sockets.push_back(state_);
    }
    return E_SUCCESS;
}

result Socket::Construct(NetSocketAddressFamily family, NetSocketType type, NetSocketProtocol)
{
    if (family == NET_SOCKET_AF_IPV4) {
        return Kwd::E_INVALID_STATE;
    }
    return family == NET_SOCKET_AF_LOCAL ? Open(family, type) : Kwd::E_INVALID_ARG;
}

result Socket::Construct(const NetConnection& connection, NetSocketAddressFamily family, NetSocketType type,
                         NetSocketProtocol)
{
    if (family != NET_SOCKET_AF_IPV4 && family != NET_SOCKET_AF_LOCAL) {
        return Kwd::E_INVALID_ARG;
    }
    if (family == NET_SOCKET_AF_IPV4 && !Internal::IsUp(connection)) {
        return Kwd::E_INVALID_STATE;
    }
    return Open(family, type);
}

result Socket::AddSocketListener(ISocketEventListener& listener)
{
    state_->listener = &listener;
    return E_SUCCESS;
}

result Socket::RemoveSocketListener(ISocketEventListener& listener)
{
    if (state_->listener != &listener) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    state_->listener = nullptr;
    return E_SUCCESS;
}

result Socket::AsyncSelectByListener(unsigned long socketEventTypes)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (state_->fd < 0 || state_->closed || state_->listener == nullptr || loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    if (socketEventTypes & ~0x1FUL) {
        return Kwd::E_INVALID_ARG;
    }
    if (!state_->watch) {
        // The watch's own descriptor must not reach an app started later either: a child
        // holding it would keep the socket (and its port) after this app closed it.
        state_->watch =
            std::make_unique<asio::posix::stream_descriptor>(loop->Io(), ::fcntl(state_->fd, F_DUPFD_CLOEXEC, 0));
        state_->loop = loop->shared_from_this();
    }
    state_->blocking = false;
    state_->selected = socketEventTypes;
    {
        Host::SocketSelection selection{state_->serial, socketEventTypes, AddressText(state_->fd, false),
                                        AddressText(state_->fd, true)};
        std::lock_guard<std::mutex> lock(Book().mutex);
        Book().trace.push_back(std::move(selection));
        if (Book().trace.size() > kTraceLength) {
            Book().trace.pop_front();
        }
    }
    // A selection may be meant for what already waits: ask again.
    state_->readNotified = false;
    state_->wantWrite = (socketEventTypes & NET_SOCKET_EVENT_WRITE) != 0;
    Arm(state_);
    return E_SUCCESS;
}

result Socket::CheckAddress(const NetEndPoint& endPoint) const
{
    if (!endPoint.GetAddress().IsValid()) {
        return Kwd::E_INVALID_ADDRESS;
    }
    if (state_->family == NET_SOCKET_AF_LOCAL && !endPoint.GetAddress().IsLoopback()) {
        return Kwd::E_INVALID_ADDRESS;
    }
    return E_SUCCESS;
}

result Socket::Bind(const NetEndPoint& localEndPoint)
{
    result r = CheckAddress(localEndPoint);
    if (IsFailed(r) || state_->fd < 0) {
        return state_->fd < 0 ? Kwd::E_INVALID_STATE : r;
    }
    sockaddr_in address = ToSockaddr(localEndPoint);
    address.sin_port = htons(LoopbackPort(localEndPoint, true));
    return ::bind(state_->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? E_SUCCESS
                                                                                          : ErrnoToSocketResult(errno);
}

result Socket::Listen(int backlog)
{
    if (state_->fd < 0 || state_->type != NET_SOCKET_TYPE_STREAM) {
        return Kwd::E_INVALID_STATE;
    }
    if (::listen(state_->fd, backlog) != 0) {
        return ErrnoToSocketResult(errno);
    }
    state_->listening = true;
    Rearm(state_);
    return E_SUCCESS;
}

result Socket::Connect(const NetEndPoint& remoteEndPoint)
{
    const std::shared_ptr<State> state = state_;
    result r = CheckAddress(remoteEndPoint);
    if (IsFailed(r)) {
        return r;
    }
    sockaddr_in address = ToSockaddr(remoteEndPoint);
    address.sin_port = htons(LoopbackPort(remoteEndPoint, false));
    if (::connect(state->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        r = E_SUCCESS;
    } else {
        r = ErrnoToSocketResult(errno);
    }
    if (r == Kwd::E_WOULD_BLOCK && state->blocking) {
        r = Retry(*state, POLLOUT, [&] {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(state->fd, SOL_SOCKET, SO_ERROR, &error, &length);
            return error == 0 ? E_SUCCESS : ErrnoToSocketResult(error);
        });
        return r;
    }
    if (!state->blocking && (r == E_SUCCESS || r == Kwd::E_WOULD_BLOCK)) {
        // Finished or not, the connect event tells the listener on its loop.
        state->connecting = true;
        Rearm(state);
    }
    return r;
}

Socket* Socket::AcceptN()
{
    const std::shared_ptr<State> state = state_;
    int fd = -1;
    result r = Retry(*state, POLLIN, [&] {
        fd = ::accept4(state->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return fd >= 0 ? E_SUCCESS : ErrnoToSocketResult(errno);
    });
    state->readNotified = false;
    Rearm(state);
    if (IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    auto* accepted = new Socket();
    accepted->state_->fd = fd;
    accepted->state_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    accepted->state_->family = state->family;
    if (state->family == NET_SOCKET_AF_IPV4) {
        std::lock_guard<std::mutex> lock(Book().mutex);
        Book().onConnections.push_back(accepted->state_);
    }
    accepted->state_->type = NET_SOCKET_TYPE_STREAM;
    SetLastResult(E_SUCCESS);
    return accepted;
}

result Socket::Send(const void* buffer, int length, int& sentLength)
{
    const std::shared_ptr<State> state = state_;
    sentLength = 0;
    if (buffer == nullptr || length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    result r = Retry(*state, POLLOUT, [&] {
        ssize_t n = ::send(state->fd, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        sentLength = n > 0 ? static_cast<int>(n) : 0;
        return n >= 0 ? E_SUCCESS : ErrnoToSocketResult(errno);
    });
    if (r == Kwd::E_WOULD_BLOCK) {
        state->wantWrite = true;
        Rearm(state);
    }
    return r;
}

result Socket::Send(Base::ByteBuffer& buffer)
{
    int sent = 0;
    result r = Send(buffer.GetPointer() + buffer.GetPosition(), buffer.GetRemaining(), sent);
    buffer.SetPosition(buffer.GetPosition() + sent);
    return r;
}

result Socket::SendTo(Base::ByteBuffer& buffer, const NetEndPoint& remoteEndPoint)
{
    const std::shared_ptr<State> state = state_;
    result r = CheckAddress(remoteEndPoint);
    if (IsFailed(r)) {
        return r;
    }
    sockaddr_in address = ToSockaddr(remoteEndPoint);
    r = Retry(*state, POLLOUT, [&] {
        ssize_t n = ::sendto(state->fd, buffer.GetPointer() + buffer.GetPosition(),
                             static_cast<std::size_t>(buffer.GetRemaining()), MSG_NOSIGNAL | MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (n >= 0) {
            buffer.SetPosition(buffer.GetPosition() + static_cast<int>(n));
        }
        return n >= 0 ? E_SUCCESS : ErrnoToSocketResult(errno);
    });
    return r;
}

result Socket::Receive(void* buffer, int length, int& receivedLength)
{
    const std::shared_ptr<State> state = state_;
    receivedLength = 0;
    if (buffer == nullptr || length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    result r = Retry(*state, POLLIN, [&] {
        ssize_t n = ::recv(state->fd, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT);
        receivedLength = n > 0 ? static_cast<int>(n) : 0;
        return n >= 0 ? E_SUCCESS : ErrnoToSocketResult(errno);
    });
    state->readNotified = false;
    Rearm(state);
    return r;
}

result Socket::Receive(Base::ByteBuffer& buffer)
{
    int received = 0;
    result r = Receive(buffer.GetPointer() + buffer.GetPosition(), buffer.GetRemaining(), received);
    buffer.SetPosition(buffer.GetPosition() + received);
    return r;
}

result Socket::ReceiveFrom(Base::ByteBuffer& buffer, NetEndPoint& remoteEndPoint)
{
    const std::shared_ptr<State> state = state_;
    sockaddr_in from{};
    result r = Retry(*state, POLLIN, [&] {
        socklen_t length = sizeof from;
        ssize_t n = ::recvfrom(state->fd, buffer.GetPointer() + buffer.GetPosition(),
                               static_cast<std::size_t>(buffer.GetRemaining()), MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &length);
        if (n >= 0) {
            buffer.SetPosition(buffer.GetPosition() + static_cast<int>(n));
        }
        return n >= 0 ? E_SUCCESS : ErrnoToSocketResult(errno);
    });
    if (r == E_SUCCESS) {
        remoteEndPoint = FromSockaddr(from);
    }
    state->readNotified = false;
    Rearm(state);
    return r;
}

result Socket::Ioctl(NetSocketIoctlCmd command, unsigned long& argument)
{
    if (state_->fd < 0 || state_->closed) {
        return Kwd::E_INVALID_STATE;
    }
    switch (command) {
        case NET_SOCKET_FIONBIO: state_->blocking = argument == 0; return E_SUCCESS;
        case NET_SOCKET_FIONREAD: {
            int ready = 0;
            ::ioctl(state_->fd, FIONREAD, &ready);
            argument = static_cast<unsigned long>(ready);
            return E_SUCCESS;
        }
    }
    return Kwd::E_INVALID_ARG;
}

namespace {

bool HostOption(NetSocketOptLevel level, NetSocketOptName name, int& hostLevel, int& hostName)
{
    // clang-format off
    struct { NetSocketOptLevel level; NetSocketOptName name; int hostLevel; int hostName; } kOptions[] = {
        {NET_SOCKET_IPPROTO_TCP, NET_SOCKET_TCP_NODELAY,  IPPROTO_TCP, TCP_NODELAY},
        {NET_SOCKET_SOL_SOCKET,  NET_SOCKET_SO_RCVBUF,    SOL_SOCKET,  SO_RCVBUF},
        {NET_SOCKET_SOL_SOCKET,  NET_SOCKET_SO_REUSEADDR, SOL_SOCKET,  SO_REUSEADDR},
        {NET_SOCKET_SOL_SOCKET,  NET_SOCKET_SO_SNDBUF,    SOL_SOCKET,  SO_SNDBUF},
    };
    // clang-format on
    for (auto& option : kOptions) {
        if (option.level == level && option.name == name) {
            hostLevel = option.hostLevel;
            hostName = option.hostName;
            return true;
        }
    }
    return false;
}

}  // namespace

result Socket::SetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int value)
{
    int hostLevel = 0;
    int hostName = 0;
    if (!HostOption(level, name, hostLevel, hostName)) {
        return Kwd::E_INVALID_ARG;
    }
    return ::setsockopt(state_->fd, hostLevel, hostName, &value, sizeof value) == 0 ? E_SUCCESS
                                                                                    : ErrnoToSocketResult(errno);
}

result Socket::GetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int& value) const
{
    int hostLevel = 0;
    int hostName = 0;
    socklen_t length = sizeof value;
    if (!HostOption(level, name, hostLevel, hostName)) {
        return Kwd::E_INVALID_ARG;
    }
    return ::getsockopt(state_->fd, hostLevel, hostName, &value, &length) == 0 ? E_SUCCESS : ErrnoToSocketResult(errno);
}

result Socket::Close()
{
    State& state = *state_;
    if (state.fd < 0 || state.closed.exchange(true)) {
        return Kwd::E_INVALID_STATE;
    }
    std::uint64_t one = 1;
    ssize_t ignored = ::write(state.wakeFd, &one, sizeof one);
    (void)ignored;
    ::shutdown(state.fd, SHUT_RDWR);
    // A call woken on another thread still uses the descriptor until it returns.
    while (state.blockedCalls > 0) {
        std::this_thread::yield();
    }
    if (state.watch) {
        asio::error_code error;
        state.watch->cancel(error);
        state.watch->close(error);
        state.watch.reset();
    }
    ::close(state.fd);
    ::close(state.wakeFd);
    state.fd = state.wakeFd = -1;
    return E_SUCCESS;
}

NetEndPoint* Socket::GetLocalEndPointN() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (state_->fd < 0 || ::getsockname(state_->fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    return new NetEndPoint(FromSockaddr(address));
}

NetEndPoint* Socket::GetPeerEndPointN() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (state_->fd < 0 || ::getpeername(state_->fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    return new NetEndPoint(FromSockaddr(address));
}

}  // namespace Kwd::Net::Sockets

namespace Kwd::Internal {

// Each family 2 socket is shut on its own loop, where its events run, so the close reaches
// its listener as the peer's would.
void DropConnectionSockets()
{
    using Net::Sockets::Book;
    std::vector<std::shared_ptr<Net::Sockets::Socket::State>> sockets;
    {
        std::lock_guard<std::mutex> lock(Book().mutex);
        for (auto& weak : Book().onConnections) {
            if (auto state = weak.lock()) {
                sockets.push_back(state);
            }
        }
        Book().onConnections.clear();
    }
    for (auto& state : sockets) {
        std::weak_ptr<Net::Sockets::Socket::State> weak = state;
        auto shut = [weak] {
            if (auto alive = weak.lock(); alive && !alive->closed && alive->fd >= 0) {
                alive->dropped = true;
                ::shutdown(alive->fd, SHUT_RDWR);
            }
        };
        if (auto loop = state->loop.lock()) {
            loop->Post(shut);
        } else {
            shut();
        }
    }
}

}  // namespace Kwd::Internal

namespace Kwd::Host {

std::vector<SocketSelection> SocketTrace()
{
    std::lock_guard<std::mutex> lock(Net::Sockets::Book().mutex);
    return {Net::Sockets::Book().trace.begin(), Net::Sockets::Book().trace.end()};
}

void ClearSocketTrace()
{
    std::lock_guard<std::mutex> lock(Net::Sockets::Book().mutex);
    Net::Sockets::Book().trace.clear();
}

}  // namespace Kwd::Host
