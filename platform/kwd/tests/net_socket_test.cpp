#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

#include "kwd/net.h"
#include "kwd/runtime.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Net;
using namespace Kwd::Net::Sockets;

namespace {

const Ip4Address kLoopback(String(L"127.0.0.1"));

unsigned short PortOf(const Socket& socket)
{
    NetEndPoint* local = socket.GetLocalEndPointN();
    unsigned short port = local ? local->GetPort() : 0;
    delete local;
    return port;
}

// Records the events of its sockets as "name:event" and answers them as an echo server or
// a client would.
struct EventLog : ISocketEventListener {
    void OnSocketConnected(Socket& s) override { Note(s, "connect"); }
    void OnSocketClosed(Socket& s, NetSocketClosedReason) override { Note(s, "close"); }
    void OnSocketReadyToSend(Socket& s) override { Note(s, "send"); }
    void OnSocketAccept(Socket& s) override
    {
        Note(s, "accept");
        accepted.reset(s.AcceptN());
        names[accepted.get()] = "served";
        accepted->AddSocketListener(*this);
        accepted->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
    }
    void OnSocketReadyToReceive(Socket& s) override
    {
        Note(s, "read");
        char bytes[64] = {};
        int n = 0;
        s.Receive(bytes, sizeof bytes, n);
        if (&s == accepted.get()) {
            int sent = 0;
            s.Send(bytes, n, sent);  // the echo
        } else {
            received.append(bytes, static_cast<std::size_t>(n));
        }
    }
    void Note(Socket& s, const char* event) { events.push_back(names[&s] + ":" + event); }

    std::map<Socket*, std::string> names;
    std::vector<std::string> events;
    std::unique_ptr<Socket> accepted;
    std::string received;
};

class NetSockets : public testing::Test {
protected:
    NetSockets() : host("[accounts]\nSNS=1:1\nWIFI=3:3\n", "net") {}
    kwdhost::Host host;
};

}  // namespace

TEST_F(NetSockets, AnAsyncEchoShowsTheEventsInOrder)
{
    EventLog log;
    Socket server;
    Socket client;
    log.names[&server] = "server";
    log.names[&client] = "client";
    host.Call([&] {
        ASSERT_EQ(server.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
        server.AddSocketListener(log);
        ASSERT_EQ(
            server.AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE),
            E_SUCCESS);
        ASSERT_EQ(server.Bind(NetEndPoint(kLoopback, 0)), E_SUCCESS);
        ASSERT_EQ(server.Listen(5), E_SUCCESS);
        ASSERT_EQ(client.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
        client.AddSocketListener(log);
        client.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE);
        result r = client.Connect(NetEndPoint(kLoopback, PortOf(server)));
        EXPECT_TRUE(r == E_SUCCESS || r == E_WOULD_BLOCK) << GetErrorMessage(r);
    });
    ASSERT_TRUE(host.WaitFor([&] { return log.accepted && log.events.size() >= 2; }));
    host.Call([&] {
        client.AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
        int sent = 0;
        EXPECT_EQ(client.Send("ping", 4, sent), E_SUCCESS);
        EXPECT_EQ(sent, 4);
    });
    ASSERT_TRUE(host.WaitFor([&] { return log.received == "ping"; }));
    host.Call([&] { client.Close(); });
    ASSERT_TRUE(host.WaitFor([&] { return log.events.back() == "served:close"; }));
    std::vector<std::string> expected = {"client:connect", "server:accept", "served:read", "client:read",
                                         "served:close"};
    std::sort(expected.begin(), expected.begin() + 2);
    std::vector<std::string> events = log.events;
    std::sort(events.begin(), events.begin() + 2);  // connect and accept race each other
    EXPECT_EQ(events, expected);
    host.Call([&] {
        log.accepted.reset();
        server.Close();
    });
}

// How the peer went shows in the close reason: an orderly close, after which what it sent is
// still there to read, or a reset; a refused connect is a reset too.
TEST_F(NetSockets, TheCloseReasonTellsAnOrderlyCloseFromAReset)
{
    struct Closes : ISocketEventListener {
        void OnSocketConnected(Socket&) override {}
        void OnSocketClosed(Socket&, NetSocketClosedReason reason) override { reasons.push_back(reason); }
        void OnSocketReadyToReceive(Socket& s) override
        {
            char bytes[16];
            int n = 0;
            s.Receive(bytes, sizeof bytes, n);
            received.append(bytes, static_cast<std::size_t>(n));
        }
        void OnSocketReadyToSend(Socket&) override {}
        void OnSocketAccept(Socket& s) override
        {
            served.reset(s.AcceptN());
            served->AddSocketListener(*this);
            served->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
        }
        std::vector<NetSocketClosedReason> reasons;
        std::string received;
        std::unique_ptr<Socket> served;
    };
    for (bool reset : {false, true}) {
        Closes closes;
        Socket server;
        host.Call([&] {
            ASSERT_EQ(server.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
            server.AddSocketListener(closes);
            server.AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT);
            ASSERT_EQ(server.Bind(NetEndPoint(kLoopback, 0)), E_SUCCESS);
            ASSERT_EQ(server.Listen(1), E_SUCCESS);
        });
        // The peer: a plain host socket that sends a little and goes.
        int peer = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(PortOf(server));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        ASSERT_TRUE(host.WaitFor([&] { return closes.served != nullptr; }));
        if (reset) {
            linger abort{1, 0};
            ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        } else {
            ASSERT_EQ(::send(peer, "bye", 3, 0), 3);
        }
        ::close(peer);
        ASSERT_TRUE(host.WaitFor([&] { return !closes.reasons.empty(); }));
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(closes.reasons, std::vector<NetSocketClosedReason>{reset ? NET_SOCKET_CLOSED_REASON_RESET
                                                                           : NET_SOCKET_CLOSED_REASON_NORMAL});
        EXPECT_EQ(closes.received, reset ? "" : "bye");
        host.Call([&] {
            closes.served.reset();
            server.Close();
        });
    }
    Closes refused;
    Socket client;
    Socket unused;  // a port that nobody listens on any more
    ASSERT_EQ(unused.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
    ASSERT_EQ(unused.Bind(NetEndPoint(kLoopback, 0)), E_SUCCESS);
    unsigned short port = PortOf(unused);
    unused.Close();
    host.Call([&] {
        ASSERT_EQ(client.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
        client.AddSocketListener(refused);
        client.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE);
        client.Connect(NetEndPoint(kLoopback, port));
    });
    ASSERT_TRUE(host.WaitFor([&] { return !refused.reasons.empty(); }));
    EXPECT_EQ(refused.reasons, std::vector<NetSocketClosedReason>{NET_SOCKET_CLOSED_REASON_RESET});
}

namespace {

// A Python server on loopback that sends NUL-cut packets and then keeps the connection open
// until the client goes.
struct PythonPacketServer {
    PythonPacketServer()
    {
        pipe = popen(
            "python3 -c \"import socket, sys\n"
            "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(1)\n"
            "print(s.getsockname()[1], flush=True)\n"
            "c, _ = s.accept()\n"
            "c.sendall(b'<a/>\\0<b>x</b>\\0<c'); c.sendall(b'/>\\0')\n"
            "c.recv(1)\n\"",
            "r");
        if (std::fscanf(pipe, "%hu", &port) != 1) {
            port = 0;
        }
    }
    ~PythonPacketServer() { pclose(pipe); }
    FILE* pipe;
    unsigned short port = 0;
};

// DruvanIM's receive loop: blocking receives on a worker, packets cut at NUL bytes.
class ReceiveThread : public Runtime::Thread {
public:
    explicit ReceiveThread(Socket& socket) : socket_(socket) {}
    Object* Run() override
    {
        char buffer[8192];
        std::string pending;
        for (;;) {
            int n = 0;
            lastResult = socket_.Receive(buffer, sizeof buffer - 1, n);
            if (IsFailed(lastResult) || n < 1) {
                break;
            }
            for (int i = 0; i < n; ++i) {
                if (buffer[i] == '\0') {
                    std::lock_guard<std::mutex> lock(mutex);
                    packets.push_back(pending);
                    pending.clear();
                } else {
                    pending.push_back(buffer[i]);
                }
            }
        }
        return nullptr;
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return packets.size();
    }
    std::mutex mutex;
    std::vector<std::string> packets;
    std::atomic<result> lastResult{E_SUCCESS};

private:
    Socket& socket_;
};

}  // namespace

TEST_F(NetSockets, CloseFromTheUiThreadWakesABlockedReceiveSoJoinReturns)
{
    PythonPacketServer server;
    ASSERT_NE(server.port, 0);
    Socket socket;
    ASSERT_EQ(socket.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
    unsigned long blocking = 0;
    ASSERT_EQ(socket.Ioctl(NET_SOCKET_FIONBIO, blocking), E_SUCCESS);
    ASSERT_EQ(socket.Connect(NetEndPoint(kLoopback, server.port)), E_SUCCESS);
    ReceiveThread receiver(socket);
    receiver.Construct(String(L"SocketRecvThread"));
    ASSERT_EQ(receiver.Start(), E_SUCCESS);
    ASSERT_TRUE(host.WaitFor([&] { return receiver.Count() == 3; }));
    EXPECT_EQ(receiver.packets, (std::vector<std::string>{"<a/>", "<b>x</b>", "<c/>"}));
    // The receiver now blocks for more; the server sends nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // well into the wait
    host.Call([&] { EXPECT_EQ(socket.Close(), E_SUCCESS); });
    EXPECT_EQ(receiver.Join(), E_SUCCESS);
    EXPECT_EQ(receiver.lastResult, E_INVALID_STATE);
    EXPECT_EQ(socket.Close(), E_INVALID_STATE);
}

namespace {

// One blocking call on a worker thread, kept until Close (or deleting the socket) wakes it.
class BlockedCall : public Runtime::Thread {
public:
    explicit BlockedCall(std::function<result()> call) : call_(std::move(call)) {}
    Object* Run() override
    {
        entered = true;
        outcome = call_();
        return nullptr;
    }
    std::atomic<bool> entered{false};
    std::atomic<result> outcome{E_SUCCESS};

private:
    std::function<result()> call_;
};

// A blocking socket in the state where `call` blocks: a stream socket connected to a peer that
// neither sends nor reads, a bound datagram socket, a listening socket.
struct Blocking {
    const char* name;
    NetSocketType type;
    std::function<result(Socket& socket, Socket& peer)> setUp;
    std::function<result(Socket& socket)> call;
};

result ConnectToListener(Socket& socket, Socket& listener, NetSocketType type)
{
    if (IsFailed(listener.Construct(NET_SOCKET_AF_LOCAL, type)) || IsFailed(listener.Bind(NetEndPoint(kLoopback, 0)))) {
        return E_FAILURE;
    }
    if (type == NET_SOCKET_TYPE_STREAM && IsFailed(listener.Listen(1))) {
        return E_FAILURE;
    }
    return socket.Connect(NetEndPoint(kLoopback, PortOf(listener)));
}

}  // namespace

// Close from another thread wakes every call blocked in the socket, and the woken call
// answers that the socket is closed; a socket deleted while a call blocks in it (its
// destructor closes it) is left alone by the woken call.
TEST_F(NetSockets, CloseWakesEveryBlockedCall)
{
    static std::vector<char> big(4 << 20);
    const Blocking cases[] = {
        {"receive", NET_SOCKET_TYPE_STREAM,
         [](Socket& s, Socket& peer) { return ConnectToListener(s, peer, NET_SOCKET_TYPE_STREAM); },
         [](Socket& s) {
             char byte = 0;
             int n = 0;
             return s.Receive(&byte, 1, n);
         }},
        {"receive from", NET_SOCKET_TYPE_DATAGRAM, [](Socket& s, Socket&) { return s.Bind(NetEndPoint(kLoopback, 0)); },
         [](Socket& s) {
             ByteBuffer in;
             in.Construct(16);
             NetEndPoint from;
             return s.ReceiveFrom(in, from);
         }},
        {"accept", NET_SOCKET_TYPE_STREAM,
         [](Socket& s, Socket&) {
             result r = s.Bind(NetEndPoint(kLoopback, 0));
             return IsFailed(r) ? r : s.Listen(1);
         },
         [](Socket& s) {
             std::unique_ptr<Socket> accepted(s.AcceptN());
             return accepted ? E_SUCCESS : GetLastResult();
         }},
        {"send to a peer that does not read", NET_SOCKET_TYPE_STREAM,
         [](Socket& s, Socket& peer) { return ConnectToListener(s, peer, NET_SOCKET_TYPE_STREAM); },
         [](Socket& s) {
             int sent = 0;
             result r = E_SUCCESS;
             while (!IsFailed(r)) {
                 r = s.Send(big.data(), static_cast<int>(big.size()), sent);
             }
             return r;
         }},
    };
    for (bool deleteIt : {false, true}) {
        for (const Blocking& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (deleteIt ? ", deleted" : ", closed"));
            auto socket = std::make_unique<Socket>();
            Socket peer;
            ASSERT_EQ(socket->Construct(NET_SOCKET_AF_LOCAL, c.type), E_SUCCESS);
            unsigned long blocking = 0;
            ASSERT_EQ(socket->Ioctl(NET_SOCKET_FIONBIO, blocking), E_SUCCESS);
            ASSERT_EQ(c.setUp(*socket, peer), E_SUCCESS);
            Socket* raw = socket.get();
            BlockedCall caller([raw, &c] { return c.call(*raw); });
            caller.Construct();
            ASSERT_EQ(caller.Start(), E_SUCCESS);
            ASSERT_TRUE(host.WaitFor([&] { return caller.entered.load(); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // into the wait
            host.Call([&] {
                if (deleteIt) {
                    socket.reset();
                } else {
                    EXPECT_EQ(socket->Close(), E_SUCCESS);
                }
            });
            EXPECT_EQ(caller.Join(), E_SUCCESS);
            EXPECT_EQ(caller.outcome, E_INVALID_STATE) << GetErrorMessage(caller.outcome);
        }
    }
}

TEST_F(NetSockets, ADatagramTellsItsSendersAddress)
{
    Socket receiver;
    Socket sender;
    ASSERT_EQ(receiver.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_DATAGRAM), E_SUCCESS);
    ASSERT_EQ(receiver.Bind(NetEndPoint(kLoopback, 0)), E_SUCCESS);
    ASSERT_EQ(sender.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_DATAGRAM), E_SUCCESS);
    ASSERT_EQ(sender.Bind(NetEndPoint(kLoopback, 0)), E_SUCCESS);
    ByteBuffer out;
    out.Construct(5);
    out.SetArray(reinterpret_cast<const byte*>("awake"), 0, 5);
    out.Flip();
    ASSERT_EQ(sender.SendTo(out, NetEndPoint(kLoopback, PortOf(receiver))), E_SUCCESS);
    ByteBuffer in;
    in.Construct(64);
    NetEndPoint from;
    ASSERT_EQ(receiver.ReceiveFrom(in, from), E_SUCCESS);
    EXPECT_EQ(in.GetPosition(), 5);
    EXPECT_EQ(from.GetAddress().ToString(), String(L"127.0.0.1"));
    EXPECT_EQ(from.GetPort(), PortOf(sender));
}

TEST_F(NetSockets, LocalSocketsStayOnLoopbackAndIpv4NeedsAStartedConnection)
{
    Socket local;
    ASSERT_EQ(local.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_DATAGRAM), E_SUCCESS);
    EXPECT_EQ(local.Bind(NetEndPoint(Ip4Address(String(L"0.0.0.0")), 0)), E_INVALID_ADDRESS);
    EXPECT_EQ(local.Connect(NetEndPoint(Ip4Address(String(L"10.1.2.3")), 80)), E_INVALID_ADDRESS);
    EXPECT_EQ(local.Connect(NetEndPoint(Ip4Address(String(L"not an address")), 80)), E_INVALID_ADDRESS);

    Socket ipv4;
    EXPECT_EQ(ipv4.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_INVALID_STATE);
    struct Started : INetConnectionEventListener {
        void OnNetConnectionStarted(NetConnection&, result r) override { started = r == E_SUCCESS; }
        void OnNetConnectionStopped(NetConnection&, result) override {}
        bool started = false;
    } listener;
    NetConnection connection;
    NetAccountManager accounts;
    accounts.Construct();
    EXPECT_EQ(accounts.GetNetAccountId(NET_BEARER_WIFI), 3);
    EXPECT_EQ(accounts.GetAppNetAccountId(String(L"EMail")), INVALID_HANDLE);
    ASSERT_EQ(connection.Construct(accounts.GetAppNetAccountId(String(L"SNS"))), E_SUCCESS);
    EXPECT_EQ(ipv4.Construct(connection, NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP),
              E_INVALID_STATE);
    host.Call([&] {
        connection.AddNetConnectionListener(listener);
        EXPECT_EQ(connection.Start(), E_SUCCESS);
        EXPECT_EQ(connection.Start(), E_INVALID_STATE);
    });
    ASSERT_TRUE(host.WaitFor([&] { return listener.started; }));
    EXPECT_EQ(ipv4.Construct(connection, NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP),
              E_SUCCESS);
}

TEST_F(NetSockets, DnsAnswersOnTheAskingLoop)
{
    struct Answers : IDnsEventListener {
        void OnDnsResolutionCompletedN(IpHostEntry* entry, result r) override
        {
            results.push_back(r);
            if (entry != nullptr) {
                first = static_cast<const Ip4Address*>(entry->GetAddressList()->GetAt(0))->ToString();
                delete entry;
            }
        }
        std::vector<result> results;
        String first;
    } answers;
    NetConnection connection;
    Dns dns;
    EXPECT_EQ(dns.Construct(connection, answers), E_INVALID_STATE);  // not started
    connection.Construct(1);
    host.Call([&] { connection.Start(); });
    ASSERT_EQ(dns.Construct(connection, answers), E_SUCCESS);
    EXPECT_EQ(dns.GetHostByName(String(L"localhost")), E_INVALID_STATE);  // the test thread runs no loop
    host.Call([&] {
        EXPECT_EQ(dns.GetHostByName(String(L"localhost")), E_SUCCESS);
        EXPECT_EQ(dns.GetHostByName(String(L"no-such-host.invalid")), E_SUCCESS);
        EXPECT_EQ(dns.GetHostByName(String()), E_INVALID_ARG);
    });
    ASSERT_TRUE(host.WaitFor([&] { return answers.results.size() == 2; }));
    std::sort(answers.results.begin(), answers.results.end());
    EXPECT_EQ(answers.results, (std::vector<result>{E_SUCCESS, E_DNS}));
    EXPECT_EQ(answers.first, String(L"127.0.0.1"));
}

// The profile's [loopback] section sends a local port to where a test's stand-in listens.
TEST(NetSocketsLoopbackMap, APortInTheProfileIsReachedWhereItIsMapped)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ::fcntl(listener, F_SETFL, O_NONBLOCK);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    struct Case {
        const char* name;
        std::string profile;
        unsigned short target;
        bool reached;
    };
    const Case cases[] = {
        {"mapped", "[loopback]\n4006=" + port + "\n", 4006, true},
        {"another port is not mapped", "[loopback]\n4006=" + port + "\n", 4007, false},
        {"a mapping that is no port is ignored", "[loopback]\n4006=" + port + "x\n", 4006, false},
        {"no section", "", 4006, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kwdhost::Host host(c.profile);
        Socket client;
        ASSERT_EQ(client.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
        const bool connected = client.Connect(NetEndPoint(kLoopback, c.target)) == E_SUCCESS;
        // Whatever else may listen on the unmapped port, only the mapped one reaches ours.
        const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
        EXPECT_EQ(accepted >= 0, c.reached);
        EXPECT_TRUE(!c.reached || connected);
        if (accepted >= 0) {
            ::close(accepted);
        }
    }
    ::close(listener);
}

// A service the app offers on a mapped port listens where the profile says ("0": a free port
// the host picks), so a test's device never takes the well-known port of the host.
TEST(NetSocketsLoopbackMap, AServiceOnAMappedPortListensWhereItIsMapped)
{
    unsigned short free = 0;
    {
        kwdhost::Host host("");
        Socket probe;
        ASSERT_EQ(probe.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
        ASSERT_EQ(probe.Bind(NetEndPoint(kLoopback, 0)), E_SUCCESS);
        free = PortOf(probe);
    }
    const std::string port = std::to_string(free);
    for (const char* mapping : {"4006=", "4006=0"}) {
        const bool picked = std::string(mapping) == "4006=0";
        SCOPED_TRACE(mapping);
        kwdhost::Host host(std::string("[loopback]\n") + mapping + (picked ? "" : port) + "\n");
        Socket server;
        ASSERT_EQ(server.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
        ASSERT_EQ(server.Bind(NetEndPoint(kLoopback, 4006)), E_SUCCESS);
        ASSERT_EQ(server.Listen(1), E_SUCCESS);
        const unsigned short listening = PortOf(server);
        EXPECT_NE(listening, 4006);
        EXPECT_TRUE(picked ? listening != 0 : listening == free);
        // The app's own clients still reach it by the well-known port.
        if (!picked) {
            Socket client;
            ASSERT_EQ(client.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM), E_SUCCESS);
            EXPECT_EQ(client.Connect(NetEndPoint(kLoopback, 4006)), E_SUCCESS);
        }
    }
}
