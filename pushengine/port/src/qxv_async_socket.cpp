#include <cstring>
#include <memory>

#include "yx/base/allocator.h"
#include "yx/base/logger.h"
#include "yx/port/conversions.h"
#include "yx/port/qxv_async_socket.h"
#include "yx/port/qxv_net_manager.h"
#include "qxv_log.h"

using namespace Kwd::Net;
using namespace Kwd::Net::Sockets;

namespace {

constexpr YxResult kSocketConnectFailed = 0xC0040004;
constexpr YxResult kSocketError = 0xC004000C;
constexpr uint32_t kLoopback = 0x7F000001;

// Event sets: read and close once connected or accepted, plus ready-to-send while waiting to
// send more; accept, close and read when listening; connect and close while connecting.
constexpr unsigned long kConnectedEvents = NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE;
constexpr unsigned long kWaitingToSendEvents = kConnectedEvents | NET_SOCKET_EVENT_WRITE;
constexpr unsigned long kBindEvents = NET_SOCKET_EVENT_ACCEPT;
constexpr unsigned long kListenEvents = NET_SOCKET_EVENT_ACCEPT | NET_SOCKET_EVENT_CLOSE | NET_SOCKET_EVENT_READ;
constexpr unsigned long kConnectingEvents = NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE;

using yx::port::platLog;

const char* bearerName(NetBearerType bearer)
{
    switch (bearer) {
        case NET_BEARER_NONE: return "NET_BEARER_NONE";
        case NET_BEARER_PS: return "NET_BEARER_PS";
        case NET_BEARER_CS: return "NET_BEARER_CS";
        case NET_BEARER_WIFI: return "NET_BEARER_WIFI";
    }
    return "<unknown>";
}

NetEndPoint endPointOf(const YxSockAddr& address)
{
    return NetEndPoint(Ip4Address(address.getAddr().getIPv4()), address.getPort());
}

NetSocketAddressFamily familyFor(const YxSockAddr& address)
{
    return address.getAddr().getIPv4() == kLoopback ? NET_SOCKET_AF_LOCAL : NET_SOCKET_AF_IPV4;
}

YxResult fillAddress(const NetEndPoint* endPoint, YxSockAddr& address)
{
    if (!endPoint || !endPoint->GetAddress().IsValid())
        return yx::kInvalidState;
    YxHostAddress bytes;
    bytes.setIPv4(static_cast<uint32_t>(endPoint->GetAddress().GetAddress()));
    address.setFamily(YxSockAddr::kFamilyIPv4);
    address.setAddr(bytes);
    address.setPort(endPoint->GetPort());
    return yx::kOk;
}

}  // namespace

void* YxQXVAsyncSocket::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxQXVAsyncSocket::operator delete(void* block) noexcept { yx_free(block); }

YxQXVAsyncSocket::YxQXVAsyncSocket(YxQXVNetManager* manager, YxSocketType type) : type_(type), manager_(manager) {}

YxQXVAsyncSocket::~YxQXVAsyncSocket()
{
    if (socket_) {
        socket_->Close();
        delete socket_;
    }
    yx_free(receiveBuffer_);
}

YxResult YxQXVAsyncSocket::ensureSocketExists(NetSocketAddressFamily family)
{
    YxLogger* log = platLog();
    const bool datagram = type_ == Yx_SOCKET_DATAGRAM;
    const NetSocketType type = datagram ? NET_SOCKET_TYPE_DATAGRAM : NET_SOCKET_TYPE_STREAM;
    if (!socket_) {
        auto socket = std::make_unique<Socket>();
        Kwd::result r;
        if (family == NET_SOCKET_AF_LOCAL) {
            r = socket->Construct(NET_SOCKET_AF_LOCAL, type);
        } else {
            bearerType_ = NET_BEARER_NONE;
            NetConnection* connection = manager_ ? manager_->getNetConnection() : nullptr;
            if (!connection) {
                if (log)
                    log->error("ensureSocketExists: net connection is null");
                return yx::kInvalidState;
            }
            bearerType_ = connection->GetBearerType();
            if (log)
                log->info("Construct socket with bearer %s", bearerName(bearerType_));
            r = socket->Construct(*connection, NET_SOCKET_AF_IPV4, type,
                                  datagram ? NET_SOCKET_PROTOCOL_UDP : NET_SOCKET_PROTOCOL_TCP);
        }
        if (IsFailed(r))
            return kwdResultToYxResult(r);
        socket_ = socket.release();
    }
    Kwd::result r = socket_->AddSocketListener(*this);
    if (!IsFailed(r) && !datagram)
        r = socket_->SetSockOpt(NET_SOCKET_IPPROTO_TCP, NET_SOCKET_TCP_NODELAY, 1);
    if (log && log->isDebugEnabled()) {
        int sendBuffer = 0, receiveBuffer = 0;
        socket_->GetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_SNDBUF, sendBuffer);
        socket_->GetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_RCVBUF, receiveBuffer);
        log->debug("NEW SOCKET(0x%X): AF:%s NET_SOCKET_SO_SNDBUF:%d NET_SOCKET_SO_RCVBUF:%d", this,
                   family == NET_SOCKET_AF_LOCAL ? "NET_SOCKET_AF_LOCAL" : "NET_SOCKET_AF_IPV4 ", sendBuffer,
                   receiveBuffer);
    }
    return kwdResultToYxResult(r);
}

YxResult YxQXVAsyncSocket::select(unsigned long events, const char* what)
{
    const Kwd::result r = socket_->AsyncSelectByListener(events);
    if (IsFailed(r)) {
        if (YxLogger* log = platLog())
            log->error("Socket::AsyncSelectByListener(%s) failed! (result %d, %s)", what, r, GetErrorMessage(r));
        return kwdResultToYxResult(r);
    }
    return yx::kOk;
}

YxResult YxQXVAsyncSocket::connect(const YxSockAddr& address)
{
    YxResult result = ensureSocketExists(familyFor(address));
    if (yx::failed(result))
        return result;
    YxLogger* log = platLog();
    if (log)
        log->debug("connect tag bearer");
    if (manager_)
        manager_->setPreviousFailedConnectBearer(bearerType_);
    const NetEndPoint endPoint = endPointOf(address);
    const YxString text = YxSockAddrIN(address, address.getPort()).ntoa();
    if (log)
        log->info("attempting connect of Socket (0x%x) %ws:%d", this, text.c_str(), address.getPort());
    result = select(kConnectingEvents, "NET_SOCKET_EVENT_CONNECT|NET_SOCKET_EVENT_CLOSE");
    if (yx::failed(result))
        return result;
    const Kwd::result r = socket_->Connect(endPoint);
    if (r != E_SUCCESS && r != Kwd::E_WOULD_BLOCK) {
        if (log)
            log->error("Socket::Connect() failed! (result %d, %s)", r, GetErrorMessage(r));
        return kwdResultToYxResult(r);
    }
    if (log)
        log->info("Socket (0x%x) connecting to %ws:%d...", this, text.c_str(), address.getPort());
    connecting_ = true;
    return yx::kOk;
}

void YxQXVAsyncSocket::OnSocketConnected(Socket&)
{
    YxLogger* log = platLog();
    if (log)
        log->info("YxQXVAsyncSocket::OnSocketConnected(0x%x)", this);
    YxResult result = yx::kOk;
    const Kwd::result r = socket_->AsyncSelectByListener(kConnectedEvents);
    if (IsFailed(r)) {
        if (log)
            log->error("failed to set close & read event on socket: 0x%x, result: 0x%x", this, r);
        result = kwdResultToYxResult(r);
    }
    connecting_ = false;
    connected_ = true;
    if (listener_)
        listener_->connectCompleted(this, result);
    if (log)
        log->debug("clear tagged bearer");
    if (manager_)
        manager_->setPreviousFailedConnectBearer(NET_BEARER_NONE);
}

YxResult YxQXVAsyncSocket::send(const unsigned char* data, uint32_t length)
{
    // The logger is looked up on the refusals only: a flood of small packets passes here once each.
    if (!socket_) {
        if (YxLogger* log = platLog())
            log->error("YxQXVAsyncSocket::send returns Yx_E_INVALID_STATE due to socket is NULL.");
        return yx::kInvalidState;
    }
    if (sendData_) {
        if (YxLogger* log = platLog())
            log->error(
                "YxQXVAsyncSocket::send returns Yx_E_INVALID_STATE because the current buffer wasn't exhausted.");
        return yx::kInvalidState;
    }
    sendData_ = data;
    sendLength_ = length;
    sendOffset_ = 0;
    return sendMore();
}

void YxQXVAsyncSocket::forgetSendBuffer()
{
    sendData_ = nullptr;
    sendLength_ = sendOffset_ = 0;
}

YxResult YxQXVAsyncSocket::sendMore()
{
    if (!sendData_)
        return yx::kOk;  // a ready-to-send event after the buffer went
    YxLogger* log = platLog();
    Kwd::result r = E_SUCCESS;
    while (sendOffset_ < sendLength_) {
        if (sentSinceReady_ >= kSendSliceBytes) {
            r = Kwd::E_WOULD_BLOCK;
            break;
        }
        const uint32_t rest = sendLength_ - sendOffset_;
        const uint32_t slice = kSendSliceBytes - sentSinceReady_;
        int sent = 0;
        r = socket_->Send(sendData_ + sendOffset_, static_cast<int>(rest < slice ? rest : slice), sent);
        if (log && log->isTraceEnabled())
            log->trace("Socket::Send(0x%x, 0x%x, %u) returns result(%d, %s), lengthSent = %d", this,
                       sendData_ + sendOffset_, rest, r, GetErrorMessage(r), sent);
        if (IsFailed(r))
            break;
        sendOffset_ += static_cast<uint32_t>(sent);
        sentSinceReady_ += static_cast<uint32_t>(sent);
    }
    if (r == Kwd::E_WOULD_BLOCK) {
        sentSinceReady_ = 0;
        const Kwd::result selected = socket_->AsyncSelectByListener(kWaitingToSendEvents);
        if (!IsFailed(selected))
            return yx::kOk;  // on at OnSocketReadyToSend
        if (log)
            log->error("sendMore - select(0x%x) returns (%d, %s)", kWaitingToSendEvents, selected,
                       GetErrorMessage(selected));
        forgetSendBuffer();
        const YxResult failure = kwdResultToYxResult(selected);
        if (listener_)
            listener_->dataSent(this, failure);
        return failure;
    }
    forgetSendBuffer();
    if (IsFailed(r)) {
        if (log)
            log->error("Socket::Send(0x%x) failed (result=%d).", this, r);
        sentSinceReady_ = 0;
        const YxResult failure = kwdResultToYxResult(r);
        if (listener_)
            listener_->dataSent(this, failure);
        return failure;
    }
    if (listener_)
        listener_->dataSent(this, yx::kOk);
    return yx::kOk;
}

void YxQXVAsyncSocket::OnSocketReadyToSend(Socket&)
{
    sentSinceReady_ = 0;
    YxLogger* log = platLog();
    if (log && log->isTraceEnabled())
        log->trace("YxQXVAsyncSocket::OnSocketReadyToSend(0x%x), %d bytes left", this, sendLength_ - sendOffset_);
    const Kwd::result r = socket_->AsyncSelectByListener(kConnectedEvents);
    if (IsFailed(r) && log)
        log->error("failed to set close & read event on socket: 0x%x, result: 0x%x", this, r);
    sendMore();
}

unsigned long YxQXVAsyncSocket::bytesReady() const
{
    unsigned long ready = 0;
    if (!socket_ || IsFailed(socket_->Ioctl(NET_SOCKET_FIONREAD, ready)))
        return 0;
    return ready;
}

bool YxQXVAsyncSocket::receiveReady()
{
    YxLogger* log = platLog();
    const unsigned long ready = bytesReady();
    const bool datagram = type_ == Yx_SOCKET_DATAGRAM;
    if (ready == 0 && !datagram) {
        if (log)
            log->debug("socket has nothing to read? why bother us?");
        return true;
    }
    // A datagram may be empty, and is read whole or not at all.
    const uint32_t wanted = ready == 0 ? 1 : static_cast<uint32_t>(ready);
    if (wanted > receiveCapacity_) {
        unsigned char* grown = yx::reallocateArray(receiveBuffer_, wanted);
        if (!grown) {
            if (log) {
                log->error("Socket receive failure because out of memory");
                log->error("OnSocketReadyToReceive failed with %d", yx::kOutOfMemory);
            }
            reportBroken(yx::kOutOfMemory);
            return false;
        }
        receiveBuffer_ = grown;
        receiveCapacity_ = wanted;
    }
    int received = 0;
    Kwd::result r;
    if (datagram) {
        Kwd::Base::ByteBuffer buffer;
        r = buffer.Construct(static_cast<int>(wanted));
        NetEndPoint from;
        if (!IsFailed(r))
            r = socket_->ReceiveFrom(buffer, from);
        received = buffer.GetPosition();
        if (received > 0)
            std::memcpy(receiveBuffer_, buffer.GetPointer(), static_cast<size_t>(received));
    } else {
        r = socket_->Receive(receiveBuffer_, static_cast<int>(wanted), received);
    }
    if (IsFailed(r)) {
        // The link is gone: the engine must hear it rather than wait on a dead socket.
        if (log) {
            log->error("Socket receive failure  %d", r);
            log->error("OnSocketReadyToReceive failed with %d", r);
        }
        reportBroken(kSocketError);
        return false;
    }
    if (listener_)
        listener_->dataReceived(this, yx::kOk, receiveBuffer_, static_cast<uint32_t>(received));
    return true;
}

void YxQXVAsyncSocket::OnSocketReadyToReceive(Socket&)
{
    if (YxLogger* log = platLog(); log && log->isTraceEnabled())
        log->trace("YxQXVAsyncSocket::OnSocketReadyToReceive(0x%x)", this);
    sentSinceReady_ = 0;
    receiveReady();
}

void YxQXVAsyncSocket::reportBroken(YxResult result)
{
    connected_ = false;
    if (!listener_)
        return;
    if (bearerType_ != NET_BEARER_NONE) {
        static const unsigned char zero = 0;
        listener_->dataReceived(this, result, &zero, 1);
    } else {
        listener_->closeIssued(this, result);
    }
}

void YxQXVAsyncSocket::OnSocketClosed(Socket&, NetSocketClosedReason reason)
{
    YxLogger* log = platLog();
    if (log)
        log->info("YxQXVAsyncSocket::OnSocketClosed(0x%x, 0x%x)", this, reason);
    sentSinceReady_ = 0;
    if (connecting_) {
        connecting_ = false;
        if (listener_)
            listener_->connectCompleted(this, kSocketConnectFailed);
        return;
    }
    // What the peer sent before it went is the engine's, and comes before the close.
    while (bytesReady() > 0) {
        if (log)
            log->debug("YxQXVAsyncSocket::OnSocketClosed: some data still pending for read on close");
        if (!receiveReady())
            return;
    }
    if (!socket_)
        return;  // the listener closed it on the last bytes: that close was reported
    reportBroken(kSocketError);
}

YxResult YxQXVAsyncSocket::close(bool)
{
    Kwd::result r = E_SUCCESS;
    if (socket_) {
        r = socket_->Close();
        delete socket_;
        socket_ = nullptr;
    }
    forgetSendBuffer();
    sentSinceReady_ = 0;
    connected_ = connecting_ = false;
    const YxResult result = kwdResultToYxResult(r);
    if (listener_)
        listener_->closeCompleted(this, result);
    if (bearerType_ != NET_BEARER_NONE && !listening_ && manager_)
        manager_->teardownNetworkLink();
    return result;
}

YxResult YxQXVAsyncSocket::bind(const YxSockAddr& address)
{
    YxResult result = ensureSocketExists(familyFor(address));
    if (yx::failed(result))
        return result;
    result = kwdResultToYxResult(socket_->Bind(endPointOf(address)));
    // A datagram socket receives once bound; a stream socket waits for its listen or connect.
    if (yx::succeeded(result))
        result = type_ == Yx_SOCKET_DATAGRAM ? select(kConnectedEvents, "NET_SOCKET_EVENT_READ|NET_SOCKET_EVENT_CLOSE")
                                             : select(kBindEvents, "NET_SOCKET_EVENT_ACCEPT");
    if (listener_)
        listener_->bindCompleted(this, result);
    return result;
}

YxResult YxQXVAsyncSocket::listen(const YxSockAddr& address, int backlog)
{
    const YxString text = YxSockAddrIN(address, address.getPort()).ntoa();
    if (YxLogger* log = platLog())
        log->info("listen() on %ws:%d", text.c_str(), address.getPort());
    YxResult result = ensureSocketExists(familyFor(address));
    if (yx::failed(result))
        return result;
    Kwd::result r = socket_->SetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_REUSEADDR, 1);
    if (!IsFailed(r))
        r = socket_->Bind(endPointOf(address));
    if (!IsFailed(r))
        r = socket_->Listen(backlog);
    result = kwdResultToYxResult(r);
    // Selected once bound, so what the platform traces is the listening address.
    if (yx::succeeded(result))
        result = select(kListenEvents, "NET_SOCKET_EVENT_ACCEPT|NET_SOCKET_EVENT_CLOSE|NET_SOCKET_EVENT_READ");
    if (listener_)
        listener_->listenCompleted(this, result);
    listening_ = true;
    return result;
}

YxResult YxQXVAsyncSocket::accept() { return socket_ ? yx::kOk : yx::kInvalidState; }

YxResult YxQXVAsyncSocket::initialize(Socket* socket)
{
    socket_ = socket;
    connected_ = true;
    Kwd::result r = socket_->AddSocketListener(*this);
    if (!IsFailed(r))
        r = socket_->SetSockOpt(NET_SOCKET_IPPROTO_TCP, NET_SOCKET_TCP_NODELAY, 1);
    return kwdResultToYxResult(r);
}

void YxQXVAsyncSocket::OnSocketAccept(Socket&)
{
    YxLogger* log = platLog();
    if (log)
        log->info("YxQXVAsyncSocket::OnSocketAccept(0x%x)", this);
    Socket* accepted = socket_->AcceptN();
    if (!accepted) {
        if (log)
            log->error("AcceptN failed(%d)", kwdResultToYxResult(Kwd::GetLastResult()));
        return;
    }
    YxResult result = yx::kOk;
    auto* socket = new YxQXVAsyncSocket(manager_, Yx_SOCKET_STREAM);
    if (!socket) {
        if (log)
            log->error("new YxAsyncSocket failed");
        delete accepted;
        result = yx::kOutOfMemory;
    } else {
        result = socket->initialize(accepted);
        if (yx::succeeded(result))
            result = socket->select(kConnectedEvents, "NET_SOCKET_EVENT_READ|NET_SOCKET_EVENT_CLOSE");
    }
    if (listener_)
        listener_->acceptCompleted(this, result, socket);
    if (yx::failed(result))
        delete socket;
}

YxResult YxQXVAsyncSocket::getSocketAddress(YxSockAddr& address)
{
    if (!socket_)
        return yx::kInvalidState;
    std::unique_ptr<NetEndPoint> endPoint(socket_->GetLocalEndPointN());
    return fillAddress(endPoint.get(), address);
}

YxResult YxQXVAsyncSocket::getSocketPeerAddress(YxSockAddr& address)
{
    if (!socket_)
        return yx::kInvalidState;
    std::unique_ptr<NetEndPoint> endPoint(socket_->GetPeerEndPointN());
    return fillAddress(endPoint.get(), address);
}
