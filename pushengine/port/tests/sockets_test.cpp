// The engine's platform sockets against Python peers on loopback, and the platform's own
// trace of what each socket selected.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "network_fixture.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/port/qxv_async_socket.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

std::string text(const YxSockAddr& address)
{
    const YxSockAddrIN in(address, address.getPort());
    const YxString dotted = in.ntoa();
    std::string out;
    for (const char16_t* c = dotted.c_str(); *c; ++c)
        out += static_cast<char>(*c);
    return out + ":" + std::to_string(address.getPort());
}

// A port nobody listens on.
uint16_t closedPort(uint32_t address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t length = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    ::close(fd);
    return ntohs(at.sin_port);
}

std::vector<Kwd::Host::SocketSelection> selectionsOf(uint64_t serial)
{
    std::vector<Kwd::Host::SocketSelection> out;
    for (const auto& s : Kwd::Host::SocketTrace())
        if (s.socket == serial)
            out.push_back(s);
    return out;
}

// The trace's number for the socket whose addresses these are (its connected selection).
uint64_t serialOf(const std::string& local, const std::string& peer)
{
    for (const auto& s : Kwd::Host::SocketTrace())
        if (s.local == local && s.peer == peer)
            return s.socket;
    return 0;
}

struct Family {
    const char* name;
    uint32_t address;
    bool needsLink;
};
const Family kFamilies[] = {{"local", kLocalHost, false}, {"IPv4", kOtherHost, true}};

class Sockets : public NetworkTest {
public:
    ~Sockets() override
    {
        ui([&] { cleanup.clear(); });  // before the synchronizers they report to
    }
    std::vector<std::unique_ptr<YxAsyncSocketSynchronizer>> syncs;

    // An engine socket listening on 127.0.0.1; `then` runs on the UI thread right after.
    uint16_t listenLocally(SocketEvents& events, const std::function<void()>& then = {})
    {
        YxAsyncSocket* server = newSocket(events);
        YxSockAddrIN at;
        ui([&] {
            server->listen(YxSockAddrIN(kLocalHost, 0), 1);
            server->getSocketAddress(at);
            if (then)
                then();
        });
        return at.getPort();
    }
    // A plain POSIX peer connected to 127.0.0.1:port, -1 when the connect fails.
    static int connectPlain(uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(kLocalHost);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void connectTo(YxAsyncSocket* socket, SocketEvents& events, uint32_t address, uint16_t port)
    {
        YxResult r = yx::kFailed;
        ui([&] { r = socket->connect(YxSockAddrIN(address, port)); });
        ASSERT_EQ(r, yx::kOk);
        ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    }
};

}  // namespace

TEST_F(Sockets, SeededPacketsThroughTheSynchronizerComeBackByteExactOnEitherFamily)
{
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        if (family.needsLink) {
            ASSERT_EQ(establish(false), yx::kOk);
        }
        auto echo = peer("echo", family.address);
        SocketEvents& events = newEvents();
        YxAsyncSocket* socket = newSocket(events);
        auto& sync = *syncs.emplace_back(new YxAsyncSocketSynchronizer(4096, 2, 0, 0));
        ui([&] { sync.setSocket(socket); });
        connectTo(socket, events, family.address, echo.Port());
        ASSERT_EQ(events.events, std::vector<std::string>{"connect:00000000"});
        EXPECT_EQ(static_cast<YxQXVAsyncSocket*>(socket)->getBearerType(),
                  family.needsLink ? Kwd::Net::NET_BEARER_PS : Kwd::Net::NET_BEARER_NONE);

        std::mt19937 random(37);
        std::string sent;
        for (size_t size : {1u, 2u, 100u, 4095u, 4096u, 4097u, 65536u, 1u << 20}) {
            std::string packet(size, '\0');
            for (char& c : packet)
                c = static_cast<char>(random());
            sent += packet;
            ui([&] {
                ASSERT_EQ(sync.write(reinterpret_cast<const unsigned char*>(packet.data()), size), yx::kOk);
                sync.flush();
            });
        }
        ASSERT_TRUE(waitFor([&] { return sync.getAvailableBytes() >= sent.size(); }));
        std::string back;
        ui([&] {
            unsigned char buffer[8192];
            uint32_t got = 0;
            while (sync.read(buffer, sizeof buffer, &got) == yx::kOk)
                back.append(reinterpret_cast<char*>(buffer), got);
            sync.setSocket(nullptr);
        });
        EXPECT_TRUE(back == sent) << "came back: " << back.size() << " of " << sent.size() << " bytes";
        // The synchronizer passes on each block's dataSent; none may fail.
        for (size_t i = 1; i < events.events.size(); ++i)
            EXPECT_EQ(events.events[i], "sent:00000000") << i;
    }
}

TEST_F(Sockets, AnIPv4SocketNeedsTheDataConnectionAndALocalOneDoesNot)
{
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events);
    YxResult r = yx::kOk;
    ui([&] { r = socket->connect(YxSockAddrIN(kOtherHost, 9)); });
    EXPECT_EQ(r, yx::kInvalidState);
    EXPECT_TRUE(events.events.empty());
    ui([&] { r = socket->send(reinterpret_cast<const unsigned char*>("x"), 1); });
    EXPECT_EQ(r, yx::kInvalidState) << "no platform socket yet";
}

TEST_F(Sockets, ALargeSendGoesInSlicesAndEndsInOneDataSent)
{
    auto echo = peer("echo", kLocalHost);
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events);
    connectTo(socket, events, kLocalHost, echo.Port());
    const std::string data = pattern(50000);
    YxResult first = yx::kFailed, second = yx::kOk;
    ui([&] {
        first = socket->send(reinterpret_cast<const unsigned char*>(data.data()), 50000);
        second = socket->send(reinterpret_cast<const unsigned char*>(data.data()), 1);
    });
    EXPECT_EQ(first, yx::kOk);
    EXPECT_EQ(second, yx::kInvalidState) << "a second send before dataSent is refused";
    ASSERT_TRUE(waitFor([&] { return events.received.size() >= 50000 && events.events.size() >= 2; }));
    EXPECT_EQ(events.events, (std::vector<std::string>{"connect:00000000", "sent:00000000"}));
    EXPECT_TRUE(events.received == data);

    YxSockAddr local, remote;
    ui([&] {
        EXPECT_EQ(socket->getSocketAddress(local), yx::kOk);
        EXPECT_EQ(socket->getSocketPeerAddress(remote), yx::kOk);
    });
    EXPECT_EQ(remote.getPort(), 0) << "a plain address keeps no port";
    YxSockAddrIN localIn, remoteIn;
    ui([&] {
        socket->getSocketAddress(localIn);
        socket->getSocketPeerAddress(remoteIn);
    });
    EXPECT_EQ(remoteIn.getIPAddr(), kLocalHost);
    EXPECT_EQ(remoteIn.getPort(), echo.Port());
    const uint64_t serial = serialOf(text(localIn), text(remoteIn));
    ASSERT_NE(serial, 0u) << "the trace's addresses are the socket's own";
    size_t waits = 0;
    for (const auto& s : selectionsOf(serial))
        waits += s.events == 7;
    // 50,000 bytes at 20,480 per ready-to-send event: it waits at least twice.
    EXPECT_GE(waits, 2u);
}

TEST_F(Sockets, TheTraceShowsEachRoleAndTheAddressesTheSocketsReport)
{
    SocketEvents& serverEvents = newEvents();
    SocketEvents& clientEvents = newEvents();
    SocketEvents& boundEvents = newEvents();
    YxAsyncSocket* server = newSocket(serverEvents);
    YxAsyncSocket* client = newSocket(clientEvents);
    YxAsyncSocket* bound = newSocket(boundEvents);
    Kwd::Host::ClearSocketTrace();
    YxSockAddrIN listening;
    ui([&] {
        EXPECT_EQ(server->listen(YxSockAddrIN(kLocalHost, 0), 4), yx::kOk);
        server->getSocketAddress(listening);
        EXPECT_EQ(bound->bind(YxSockAddrIN(kLocalHost, 0)), yx::kOk);
        EXPECT_EQ(server->accept(), yx::kOk);
    });
    EXPECT_EQ(serverEvents.events, std::vector<std::string>{"listen:00000000"});
    EXPECT_EQ(boundEvents.events, std::vector<std::string>{"bind:00000000"});
    connectTo(client, clientEvents, kLocalHost, listening.getPort());
    ASSERT_TRUE(waitFor([&] { return serverEvents.accepted != nullptr; }));

    YxSockAddrIN clientLocal, clientPeer, acceptedLocal, acceptedPeer, boundAt;
    ui([&] {
        client->getSocketAddress(clientLocal);
        client->getSocketPeerAddress(clientPeer);
        serverEvents.accepted->getSocketAddress(acceptedLocal);
        serverEvents.accepted->getSocketPeerAddress(acceptedPeer);
        bound->getSocketAddress(boundAt);
    });
    EXPECT_EQ(text(clientPeer), text(listening));
    EXPECT_EQ(text(acceptedPeer), text(clientLocal));
    EXPECT_TRUE(serverEvents.accepted->isConnected());

    struct Row {
        const char* role;
        std::string local, peer;
        std::vector<unsigned long> events;
    };
    const Row rows[] = {
        {"listener", text(listening), "", {14}},
        {"bound", text(boundAt), "", {8}},
        {"client", text(clientLocal), text(clientPeer), {20, 6}},
        {"accepted", text(acceptedLocal), text(acceptedPeer), {6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.role);
        const uint64_t serial = serialOf(row.local, row.peer);
        ASSERT_NE(serial, 0u) << row.local << " " << row.peer;
        std::vector<unsigned long> events;
        for (const auto& s : selectionsOf(serial))
            events.push_back(s.events);
        EXPECT_EQ(events, row.events);
    }
}

TEST_F(Sockets, FailuresReachTheListenerTheWayItsFamilyReportsThem)
{
    ASSERT_EQ(establish(false), yx::kOk);
    struct Case {
        const char* name;
        const char* mode;  // the peer, or null: nobody listens
        uint32_t address;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"refused, local", nullptr, kLocalHost, {"connect:C0040004"}},
        {"refused, IPv4", nullptr, kOtherHost, {"connect:C0040004"}},
        {"closed, local", "greet-close", kLocalHost, {"connect:00000000", "closeIssued:C004000C"}},
        {"closed, IPv4", "greet-close", kOtherHost, {"connect:00000000", "received:C004000C"}},
        {"reset, local", "greet-reset", kLocalHost, {"connect:00000000", "closeIssued:C004000C"}},
        {"reset, IPv4", "greet-reset", kOtherHost, {"connect:00000000", "received:C004000C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<kwdhost::ServerProcess> server;
        uint16_t port = closedPort(c.address);
        if (c.mode) {
            server = std::make_unique<kwdhost::ServerProcess>(
                std::vector<std::string>{"python3", YX_JUDGES_DIR "/socket_peer.py", c.mode, "--host",
                                         c.address == kLocalHost ? "127.0.0.1" : "127.0.0.2", "--count", "3000"});
            port = server->Port();
        }
        SocketEvents& events = newEvents();
        YxAsyncSocket* socket = newSocket(events);
        YxResult r = yx::kFailed;
        ui([&] { r = socket->connect(YxSockAddrIN(c.address, port)); });
        ASSERT_EQ(r, yx::kOk);
        ASSERT_TRUE(waitFor([&] { return events.events.size() >= c.events.size(); }));
        EXPECT_EQ(events.events, c.events);
        if (c.mode) {
            EXPECT_TRUE(events.received == pattern(3000)) << "what the peer sent comes before its close";
        }
    }
}

TEST_F(Sockets, AnAcceptedSocketHearsItsPeerCloseAfterItsBytes)
{
    SocketEvents& serverEvents = newEvents();
    SocketEvents& acceptedEvents = newEvents();
    const int peer = connectPlain(listenLocally(serverEvents));
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(waitFor([&] { return serverEvents.accepted != nullptr; }));
    ui([&] { serverEvents.accepted->setAsyncSocketListener(&acceptedEvents); });
    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    ::close(peer);
    ASSERT_TRUE(waitFor([&] { return !acceptedEvents.events.empty(); }));
    EXPECT_EQ(acceptedEvents.received, "abc");
    EXPECT_EQ(acceptedEvents.events, std::vector<std::string>{"closeIssued:C004000C"});
    EXPECT_EQ(static_cast<YxQXVAsyncSocket*>(serverEvents.accepted.get())->getBearerType(), Kwd::Net::NET_BEARER_NONE);
}

// The platform may report a peer's close while its last bytes still wait unread: they reach
// the listener first, then the close, unless the listener closed the socket on them.
TEST_F(Sockets, BytesStillUnreadWhenThePeerClosesArriveBeforeTheClose)
{
    struct Listener : SocketEvents {
        bool closeOnData = false;
        void dataReceived(YxAsyncSocket* socket, YxResult r, const unsigned char* data, uint32_t length) override
        {
            SocketEvents::dataReceived(socket, r, data, length);
            if (closeOnData && yx::succeeded(r))
                socket->close(false);
        }
    };
    struct Case {
        const char* name;
        bool closeOnData;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"kept", false, {"closeIssued:C004000C"}},
        {"closed by the listener on its bytes", true, {"closeCompleted:00000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocketEvents& serverEvents = newEvents();
        Listener acceptedEvents;
        acceptedEvents.closeOnData = c.closeOnData;
        const int peer = connectPlain(listenLocally(serverEvents));
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(waitFor([&] { return serverEvents.accepted != nullptr; }));
        ui([&] {
            serverEvents.accepted->setAsyncSocketListener(&acceptedEvents);
            // The loop is held here, so the bytes wait unread until the close is reported.
            ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
            tcp_info info{};
            socklen_t length = sizeof info;
            for (int i = 0; i < 20000; ++i) {  // until the socket holds them (they are acknowledged)
                ::getsockopt(peer, IPPROTO_TCP, TCP_INFO, &info, &length);
                if (info.tcpi_unacked == 0)
                    break;
                ::usleep(1000);
            }
            ASSERT_EQ(info.tcpi_unacked, 0u);
            Kwd::Net::Sockets::Socket unused;
            static_cast<YxQXVAsyncSocket*>(serverEvents.accepted.get())
                ->OnSocketClosed(unused, Kwd::Net::Sockets::NET_SOCKET_CLOSED_REASON_NORMAL);
            EXPECT_EQ(acceptedEvents.received, "abc");
            EXPECT_EQ(acceptedEvents.events, c.events);
            serverEvents.accepted->setAsyncSocketListener(nullptr);
        });
        ::close(peer);
    }
}

TEST_F(Sockets, ASendStalledByAPeerThatStopsReadingFinishesOnceItDrains)
{
    const size_t total = 16u << 20;
    const std::string go = host.DeviceFolder() + "/go-" + std::to_string(::getpid());
    auto stall = peer("stall", kLocalHost, total, go);
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events);
    connectTo(socket, events, kLocalHost, stall.Port());
    const std::string data = pattern(total);
    Kwd::Host::ClearSocketTrace();
    ui([&] { ASSERT_EQ(socket->send(reinterpret_cast<const unsigned char*>(data.data()), total), yx::kOk); });
    EXPECT_FALSE(waitFor([&] { return events.events.size() > 1; }, std::chrono::milliseconds(500)))
        << "the send must stall while the peer reads nothing";
    bool waiting = false;
    for (const auto& s : Kwd::Host::SocketTrace())
        waiting = waiting || s.events == 7;
    EXPECT_TRUE(waiting) << "stalled, the socket waits to send";

    std::ofstream(go) << "go";
    // The peer answers once it has read everything, then closes.
    ASSERT_TRUE(waitFor([&] { return events.heard("closeIssued:C004000C"); }));
    EXPECT_EQ(events.events, (std::vector<std::string>{"connect:00000000", "sent:00000000", "closeIssued:C004000C"}));
    EXPECT_EQ(events.received, "ok " + std::to_string(total)) << "every byte once, in order";
}

TEST_F(Sockets, CloseReportsAtOnceAndALocalSocketLeavesTheLinkUp)
{
    ASSERT_EQ(establish(false), yx::kOk);
    auto echo = peer("echo", kLocalHost);
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events);
    connectTo(socket, events, kLocalHost, echo.Port());
    ui([&] { EXPECT_EQ(socket->close(true), yx::kOk); });
    EXPECT_EQ(events.events, (std::vector<std::string>{"connect:00000000", "closeCompleted:00000000"}));
    EXPECT_FALSE(socket->isConnected());
    host.RunUntilIdle();
    EXPECT_NE(manager->getNetConnection(), nullptr) << "a local socket never tears the link down";
}

// Bytes that arrive when no memory can hold them end the link: the engine hears it rather
// than waiting on a socket that tells it nothing more.
TEST_F(Sockets, AReceiveWithoutMemoryEndsTheLinkInsteadOfHangingIt)
{
    ASSERT_EQ(establish(false), yx::kOk);
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        auto echo = peer("echo", family.address);
        SocketEvents& events = newEvents();
        YxAsyncSocket* socket = newSocket(events);
        connectTo(socket, events, family.address, echo.Port());
        ui([&] {
            yx::testing::failAllocationsFrom(0);
            socket->send(reinterpret_cast<const unsigned char*>("ping"), 4);
        });
        ASSERT_TRUE(waitFor([&] { return events.events.size() >= 3; }));
        yx::testing::allowAllocations();
        EXPECT_EQ(events.events,
                  (std::vector<std::string>{"connect:00000000", "sent:00000000",
                                            family.needsLink ? "received:C0010001" : "closeIssued:C0010001"}));
        EXPECT_TRUE(events.received.empty());
    }
}

// A peer that resets in the middle of a long send: the engine hears it, as a failed send or as
// the close, and never waits on in silence.
TEST_F(Sockets, APeerResetDuringALongSendIsHeard)
{
    auto reset = peer("greet-reset", kLocalHost, 0);
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events);
    connectTo(socket, events, kLocalHost, reset.Port());
    const std::string data = pattern(16u << 20);
    ui([&] { socket->send(reinterpret_cast<const unsigned char*>(data.data()), static_cast<uint32_t>(data.size())); });
    ASSERT_TRUE(waitFor([&] { return events.events.size() >= 2; }));
    host.RunUntilIdle();
    ASSERT_GE(events.events.size(), 2u);
    const std::string& heard = events.events[1];
    EXPECT_TRUE(heard == "closeIssued:C004000C" || (heard.rfind("sent:", 0) == 0 && heard != "sent:00000000")) << heard;
}

// A packet flushed after the peer reset: the platform socket reports the failed send and
// returns it too; the synchronizer's listener hears it once, on either family.
TEST_F(Sockets, ASendOnAResetLinkFailsOnceThroughTheSynchronizer)
{
    ASSERT_EQ(establish(false), yx::kOk);
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        auto reset = peer("greet-reset", family.address, 0);
        SocketEvents& events = newEvents();
        YxAsyncSocket* socket = newSocket(events);
        auto& sync = *syncs.emplace_back(new YxAsyncSocketSynchronizer(4096, 2, 0, 0));
        ui([&] { sync.setSocket(socket); });
        connectTo(socket, events, family.address, reset.Port());
        ASSERT_TRUE(waitFor([&] { return events.events.size() >= 2; })) << "the reset is heard";
        ui([&] {
            sync.write(reinterpret_cast<const unsigned char*>("late"), 4);
            sync.flush();
        });
        host.RunUntilIdle();
        ASSERT_EQ(events.events.size(), 3u);
        EXPECT_EQ(events.events[2].substr(0, 7), "sent:C0") << events.events[2];
        ui([&] { sync.setSocket(nullptr); });
    }
}

// A connection that arrives when no memory is left for its socket: the listener hears the
// failure with no socket, and the peer sees the connection end rather than wait on it.
TEST_F(Sockets, AnAcceptWithoutMemoryFailsAndLetsThePeerGo)
{
    SocketEvents& serverEvents = newEvents();
    const int peer = connectPlain(listenLocally(serverEvents, [] { yx::testing::failAllocationsFrom(0); }));
    const bool heard = waitFor([&] { return serverEvents.events.size() >= 2; });
    yx::testing::allowAllocations();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(heard);
    EXPECT_EQ(serverEvents.events, (std::vector<std::string>{"listen:00000000", "accept:C0010001"}));
    EXPECT_EQ(serverEvents.accepted, nullptr);
    const timeval cap{20, 0};  // a connection left open fails here instead of hanging
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &cap, sizeof cap);
    char byte = 0;
    EXPECT_EQ(::recv(peer, &byte, 1, 0), 0) << "the refused connection is closed";
    ::close(peer);
}
