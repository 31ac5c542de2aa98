// The network manager and its sockets on a device whose packet-data account opens a real
// connection: a Python asyncio echo server stands behind the loopback port the profile
// maps, names come from the profile's [dns], and the linger countdown runs on the virtual
// clock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "common/pl_results.h"
#include "framework/palCClassFactory.h"
#include "kwd/host/network.h"
#include "kwd/net/socket.h"
#include "pal/pal_classes.h"
#include "kwdhost/server_process.h"
#include "pal/network_results.h"
#include "pal/palCNetworkManager.h"
#include "pal/palCSocket.h"
#include "window_fixture.h"

namespace {

constexpr uint16_t kEchoPort = 4006;      // the service the app knows, mapped to the echo server
constexpr uint16_t kRefusingPort = 4007;  // mapped to a port where nothing listens
constexpr uint32_t kLoopback = 0x7F000001;

// What the callbacks heard, in order: "who event" lines.
std::vector<std::string> g_heard;

std::string Hex(uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", word);
    return text;
}

unsigned int NetHeard(EPAL_NetworkEvent event, void* who)
{
    g_heard.push_back(std::string(static_cast<const char*>(who)) + " " + Hex(event));
    return palnet::kOk;
}

// A lookup's callback is told the name's record: "name address".
unsigned int NameHeard(EPAL_NetworkEvent event, void* data)
{
    const auto* name = static_cast<const PAL_NET_DNS_DATA*>(data);
    g_heard.push_back(event == kNetEventResolved && name != nullptr
                          ? std::string(name->hostName) + " " + Hex(name->address)
                          : "? " + Hex(event));
    return palnet::kOk;
}

// A client of one socket: its callbacks count each event kind, read what arrives in small
// pieces and ask for the next arrival, so that whatever the platform sends more often shows.
struct Client {
    palCSocket* socket = nullptr;
    std::string received;
    std::vector<std::string> events;
    int readPiece = 7;
    bool reads = true;

    int Count(const std::string& event) const
    {
        int n = 0;
        for (const std::string& e : events) {
            n += e == event ? 1 : 0;
        }
        return n;
    }
};

unsigned int SocketHeard(EPAL_SocketEvent event, void* data)
{
    auto* client = static_cast<Client*>(data);
    client->events.push_back(Hex(event));
    if (event == kSocketEventReadable && client->reads) {
        std::vector<unsigned char> piece(static_cast<size_t>(client->readPiece));
        int got = 0;
        if (palnet::PlatformDone(client->socket->Recv(piece.data(), client->readPiece, &got)) && got > 0) {
            client->received.append(reinterpret_cast<const char*>(piece.data()), static_cast<size_t>(got));
        }
        client->socket->RegisterCB(kSocketEventReadable, &SocketHeard, client);
    }
    return palnet::kOk;
}

// A loopback port where nothing listens: bound by the host, then let go.
uint16_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(kLoopback);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Byte i is i mod 251: a byte lost, doubled or moved shows.
std::string Pattern(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

class NetworkManager : public WindowTest {
public:
    NetworkManager() : WindowTest(Profile()) {}
    explicit NetworkManager(const std::string& profile) : WindowTest(profile) {}

    static void SetUpTestSuite()
    {
        echo_ = std::make_unique<kwdhost::ServerProcess>(
            std::vector<std::string>{VORN_SYSTEM_PYTHON, PAL_TESTS_DIR "/echo_server.py"});
        refusing_ = FreePort();
    }
    static void TearDownTestSuite() { echo_.reset(); }

    static std::string Profile()
    {
        return "[accounts]\nSNS=1:1\n[loopback]\n" + std::to_string(kEchoPort) + "=" + std::to_string(echo_->Port()) +
               "\n" + std::to_string(kRefusingPort) + "=" + std::to_string(refusing_) +
               "\n[dns]\necho.test=127.0.0.1\nother.test=127.0.0.3\n";
    }

    void SetUp() override
    {
        ASSERT_NE(echo_->Port(), 0);
        g_heard.clear();
        OnDevice([&] {
            Up();
            manager = palCNetworkManager::Instance();
        });
        ASSERT_NE(manager, nullptr);
    }

    void TearDown() override
    {
        host.Call([&] {
            ForgetClients();
            delete manager;
            manager = nullptr;
        });
        Kwd::Host::FailDataConnectionStarts(E_SUCCESS);
        WindowTest::TearDown();
    }

    // On the UI thread: every client's socket closed and let go.
    void ForgetClients()
    {
        for (Client* client : clients) {
            if (client->socket != nullptr) {
                client->socket->Close();
                client->socket->Release();
            }
            delete client;
        }
        clients.clear();
    }

    // The cases' tables reach these through the fixture.
    using WindowTest::host;

    tqResult Open(const char* who)
    {
        tqResult answer = 0;
        host.Call([&] { answer = manager->NetOpen(&NetHeard, const_cast<char*>(who)); });
        return answer;
    }

    // Opens the connection and waits until the platform reports it open.
    void OpenConnection()
    {
        ASSERT_EQ(Open("opener"), palnet::kWouldBlock);
        ASSERT_TRUE(host.WaitFor([&] { return State() == kNetStateOpen; }));
        g_heard.clear();
    }

    EPAL_NetworkPPPstate State()
    {
        EPAL_NetworkPPPstate state = kNetStateUnknown;
        host.Call([&] { state = manager->State(); });
        return state;
    }

    int32_t PlatformState()
    {
        int32_t state = 0;
        host.Call([&] { pl_INetMgr_GetNetState(&state); });
        return state;
    }

    // A client with an open stream socket (counted by the client) and callbacks for the
    // connection's events.
    Client* NewClient(bool subscribe = true)
    {
        auto* client = new Client;
        clients.push_back(client);
        host.Call([&] {
            client->socket = new palCSocket;
            if (client->socket == nullptr) {
                return;  // the heap refused it
            }
            client->socket->AddRef();
            const tqResult opened = client->socket->OpenSocket(kSocketTypeStream);
            if (expectOpen) {
                EXPECT_EQ(opened, palnet::kOk);
            }
            if (subscribe) {
                for (EPAL_SocketEvent event : {kSocketEventConnected, kSocketEventClosed, kSocketEventReadable}) {
                    client->socket->RegisterCB(event, &SocketHeard, client);
                }
            }
        });
        return client;
    }

    // A new client connected to the echo server (null, the test failed, when it did not).
    Client* Connected()
    {
        Client* client = NewClient();
        if (Connect(client, kEchoPort) != palnet::kWouldBlock ||
            !host.WaitFor([&] { return client->Count("1") == 1; })) {
            ADD_FAILURE() << "not connected";
            return nullptr;
        }
        return client;
    }

    tqResult Connect(Client* client, uint16_t port, uint32_t address = kLoopback)
    {
        tqResult answer = 0;
        PAL_NET_SOCKADDR_IN to{2, port, address};
        host.Call([&] { answer = client->socket != nullptr ? client->socket->Connect(&to) : palnet::kFailed; });
        return answer;
    }

    // Sends all of `bytes`, waiting for room when the platform takes only part.
    void SendAll(Client* client, const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            int sent = 0;
            tqResult answer = 0;
            host.Call([&] {
                answer = client->socket->Send(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data() + done)),
                                              static_cast<int>(bytes.size() - done), &sent);
            });
            ASSERT_TRUE(palnet::PlatformDone(answer) || palnet::PlatformWouldBlock(answer)) << Hex(answer);
            done += static_cast<size_t>(sent);
            if (palnet::PlatformWouldBlock(answer)) {
                host.Advance(10);
            }
        }
    }

    bool Heard(const std::string& line) const
    {
        for (const std::string& h : g_heard) {
            if (h == line) {
                return true;
            }
        }
        return false;
    }

    palCNetworkManager* manager = nullptr;
    std::vector<Client*> clients;
    bool expectOpen = true;  // false while the heap refuses
    static inline std::unique_ptr<kwdhost::ServerProcess> echo_;
    static inline uint16_t refusing_ = 0;
};

TEST_F(NetworkManager, TheConnectionOpensOnceForTwoWaitingCallers)
{
    const uint32_t startsBefore = porting::NetConnectionStarts();
    // Two components ask in the same turn of the loop, one of them twice.
    host.Call([&] {
        EXPECT_EQ(manager->NetOpen(&NetHeard, const_cast<char*>("first")), palnet::kWouldBlock);
        EXPECT_EQ(manager->NetOpen(&NetHeard, const_cast<char*>("second")), palnet::kWouldBlock);
        EXPECT_EQ(manager->NetOpen(&NetHeard, const_cast<char*>("second")), palnet::kWouldBlock);
        EXPECT_EQ(manager->State(), kNetStateOpening);
        EXPECT_EQ(manager->WaitingToOpen(), 2);
    });
    ASSERT_TRUE(host.WaitFor([&] { return State() == kNetStateOpen; }));
    host.RunUntilIdle();
    EXPECT_EQ(porting::NetConnectionStarts() - startsBefore, 1u);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"first 0", "second 0"}));
    // Open already: answered at once, and the caller is not called back.
    g_heard.clear();
    EXPECT_EQ(Open("third"), palnet::kOk);
    host.RunUntilIdle();
    EXPECT_TRUE(g_heard.empty());
    host.Call([&] { EXPECT_EQ(manager->WaitingToOpen(), 0); });
    EXPECT_EQ(porting::NetConnectionStarts() - startsBefore, 1u);

    // The close is told to its caller once the platform has stopped; closed, it answers at once.
    host.Call([&] { EXPECT_EQ(manager->NetClose(&NetHeard, const_cast<char*>("closer")), palnet::kWouldBlock); });
    ASSERT_TRUE(host.WaitFor([&] { return State() == kNetStateClosed; }));
    host.RunUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"closer 40000"});
    EXPECT_EQ(PlatformState(), 3);
    host.Call([&] { EXPECT_EQ(manager->NetClose(&NetHeard, const_cast<char*>("closer")), palnet::kOk); });
}

TEST_F(NetworkManager, CallbackListsKeepOneRecordPerPair)
{
    host.Call([&] {
        void* a = const_cast<char*>("a");
        void* b = const_cast<char*>("b");
        EXPECT_EQ(manager->AddOpenCallbackList(&NetHeard, a), 1);
        EXPECT_EQ(manager->AddOpenCallbackList(&NetHeard, a), 0);
        EXPECT_EQ(manager->AddOpenCallbackList(&NetHeard, b), 1);
        EXPECT_EQ(manager->WaitingToOpen(), 2);
        EXPECT_EQ(manager->RemoveOpenCallbackList(&NetHeard, a), 1);
        EXPECT_EQ(manager->RemoveOpenCallbackList(&NetHeard, a), 0);
        manager->RemoveAllOpenCallbackList();
        EXPECT_EQ(manager->WaitingToOpen(), 0);

        // Closed: a state listener waits for the open only.
        EPAL_NetworkPPPstate state = kNetStateUnknown;
        EXPECT_EQ(manager->GetNetState(&state), palnet::kOk);
        EXPECT_EQ(state, kNetStateClosed);
        EXPECT_EQ(manager->GetNetState(nullptr), palnet::kBadArgument);
        EXPECT_EQ(manager->SetNetStateCallback(&NetHeard, a), palnet::kOk);
        EXPECT_EQ(manager->WaitingToOpen(), 1);
        EXPECT_EQ(manager->WaitingToClose(), 0);
        EXPECT_EQ(manager->RemoveNetStateCallback(&NetHeard, a), palnet::kOk);
        EXPECT_EQ(manager->RemoveNetStateCallback(&NetHeard, a), palnet::kFailed);
        EXPECT_EQ(manager->WaitingToOpen(), 0);
        EXPECT_EQ(manager->NetOpen(nullptr, a), palnet::kBadArgument);
        EXPECT_EQ(manager->NetClose(nullptr, a), palnet::kBadArgument);
    });
}

TEST_F(NetworkManager, EchoedBytesArriveInOrderAndEachEventKindIsToldOncePerRegistration)
{
    OpenConnection();
    // The echo server by the name the device's [dns] gives it.
    uint32_t address = 0;
    host.Call(
        [&] { EXPECT_EQ(manager->GetHostByName(&NameHeard, "echo.test", &address, nullptr), palnet::kWouldBlock); });
    ASSERT_TRUE(host.WaitFor([&] { return Heard("echo.test 7F000001"); }));
    host.Call([&] { EXPECT_EQ(manager->GetHostByName(&NameHeard, "echo.test", &address, nullptr), palnet::kOk); });
    Client* client = NewClient();
    Kwd::Host::ClearSocketTrace();
    EXPECT_EQ(Connect(client, kEchoPort, address), palnet::kWouldBlock);
    ASSERT_TRUE(host.WaitFor([&] { return client->Count("1") == 1; }));
    host.Call([&] { client->socket->RegisterCB(kSocketEventWritable, &SocketHeard, client); });
    ASSERT_TRUE(host.WaitFor([&] { return client->Count("8") == 1; }));

    const std::string bytes = Pattern(200000) + "quit";
    SendAll(client, bytes);
    ASSERT_TRUE(host.WaitFor([&] { return client->Count("2") == 1; }));
    host.RunUntilIdle();
    EXPECT_EQ(client->received.size(), bytes.size());
    EXPECT_TRUE(client->received == bytes) << "the echo came back changed";
    // Writable stayed ready and the peer's close was seen once: each kind told once for its
    // one registration; the reads once per registration, never more.
    EXPECT_EQ(client->Count("1"), 1);
    EXPECT_EQ(client->Count("8"), 1);
    EXPECT_EQ(client->Count("2"), 1);
    EXPECT_GT(client->Count("4"), 0);
    // The platform saw the socket's selections on the echo server's own port.
    bool onTheEchoServer = false;
    for (const Kwd::Host::SocketSelection& selection : Kwd::Host::SocketTrace()) {
        onTheEchoServer |= selection.peer == "127.0.0.1:" + std::to_string(echo_->Port()) &&
                           (selection.events & Kwd::Net::Sockets::NET_SOCKET_EVENT_READ) != 0;
    }
    EXPECT_TRUE(onTheEchoServer);
    host.Call([&] { EXPECT_EQ(client->socket->CloseState(), 1); });
}

TEST_F(NetworkManager, AReadableEventNobodyReadsIsDrainedAndThePeersCloseFollows)
{
    OpenConnection();
    Client* client = Connected();
    ASSERT_NE(client, nullptr);
    client->reads = false;
    SendAll(client, Pattern(5000) + "quit");
    ASSERT_TRUE(host.WaitFor([&] { return client->Count("2") == 1; }));
    host.RunUntilIdle();
    EXPECT_EQ(client->Count("4"), 1);  // one-shot: told once, then drained
    EXPECT_EQ(client->Count("2"), 1);
    int got = -1;
    unsigned char byte = 0;
    host.Call([&] { client->socket->Recv(&byte, 1, &got); });
    EXPECT_EQ(got, 0) << "drained data still waited";
}

// A datagram is one read: one longer than the drain's piece is dropped whole, and the
// socket stays open.
TEST_F(NetworkManager, UnreadDatagramsLongerThanTheDrainsPieceLeaveTheSocketOpen)
{
    auto* client = new Client;
    clients.push_back(client);
    client->reads = false;
    long sender = 0;
    PAL_NET_SOCKADDR_IN to{2, 0, kLoopback};
    host.Call([&] {
        client->socket = new palCSocket;
        client->socket->AddRef();
        ASSERT_EQ(client->socket->OpenSocket(kSocketTypeDatagram), palnet::kOk);
        PAL_NET_SOCKADDR_IN local{2, 0, kLoopback};
        ASSERT_TRUE(palnet::PlatformDone(client->socket->Bind(&local)));
        uint32_t ignored = 0;
        ASSERT_EQ(pl_ISocket_GetSocketName(client->socket->Handle(), &ignored, &to.port), pl::kOk);
        for (EPAL_SocketEvent event : {kSocketEventConnected, kSocketEventClosed, kSocketEventReadable}) {
            client->socket->RegisterCB(event, &SocketHeard, client);
        }
        sender = pl_ISocket_OpenSocket(pl::kSocketDatagram);
        ASSERT_GT(sender, 0);
    });
    // The first arrival tells the unconnected socket it is connected; the later ones find
    // it readable, and the callback leaves them to the drain.
    const std::string datagram = Pattern(2000);
    for (int k = 0; k < 3; ++k) {
        host.Call([&] {
            int32_t sent = 0;
            const auto size = static_cast<int32_t>(datagram.size());
            EXPECT_EQ(pl_ISocket_SendTo(sender, datagram.data(), size, &to, &sent), pl::kOk);
        });
        host.RunUntilIdle();
        host.Call([&] { client->socket->RegisterCB(kSocketEventReadable, &SocketHeard, client); });
    }
    host.RunUntilIdle();
    EXPECT_GE(client->Count("4"), 1);
    EXPECT_EQ(client->Count("2"), 0);
    host.Call([&] {
        EXPECT_EQ(client->socket->CloseState(), 0);
        unsigned char byte = 0;
        int got = -1;
        EXPECT_TRUE(palnet::PlatformWouldBlock(client->socket->Recv(&byte, 1, &got))) << "drained";
        pl_ISocket_Close(sender);
    });
}

TEST_F(NetworkManager, TheConnectionClosesAfterTheLingerTimeOfIdleness)
{
    host.Call([&] { EXPECT_EQ(manager->SetLingerTimerMode(1, 3), palnet::kOk); });
    OpenConnection();
    Client* client = Connected();
    ASSERT_NE(client, nullptr);
    // Each socket operation starts the countdown again. The echo comes back in real time and
    // reading it is an operation too: it is read before the clock moves on, or a late echo
    // would start the idle countdown again in the middle of it.
    for (int second = 0; second < 5; ++second) {
        ASSERT_TRUE(host.Advance(1000));
        SendAll(client, "x");
        ASSERT_TRUE(host.WaitFor([&] { return client->received.size() == static_cast<size_t>(second + 1); }));
        EXPECT_EQ(State(), kNetStateOpen) << "closed while busy, after " << second + 1 << " s";
    }
    // Idle: the countdown runs down once a second and closes below 0 (the ticks come a
    // little after each whole second).
    ASSERT_TRUE(host.Advance(2500));
    EXPECT_EQ(State(), kNetStateOpen);
    ASSERT_TRUE(host.Advance(2000));
    host.RunUntilIdle();
    EXPECT_EQ(State(), kNetStateClosed);
    EXPECT_EQ(PlatformState(), 3);
    host.Call([&] {
        EXPECT_EQ(client->socket->IsOpenSocket(), palnet::kFailed) << "the close left a socket open";
        EXPECT_EQ(manager->WaitingToClose(), 0);
        client->socket->Release();
        client->socket = nullptr;
        EXPECT_EQ(manager->RegisteredSockets(), 0);
    });

    // Opened again with no socket, it lingers the whole time again, not what was left.
    ASSERT_EQ(Open("again"), palnet::kWouldBlock);
    ASSERT_TRUE(host.WaitFor([&] { return State() == kNetStateOpen; }));
    ASSERT_TRUE(host.Advance(3500));
    EXPECT_EQ(State(), kNetStateOpen) << "closed before its linger time";
    ASSERT_TRUE(host.Advance(1000));
    host.RunUntilIdle();
    EXPECT_EQ(State(), kNetStateClosed);
}

TEST_F(NetworkManager, ASecondLookupOfANameComesFromTheCache)
{
    OpenConnection();
    uint32_t address = 0;
    tqResult answer = 0;
    host.Call([&] { answer = manager->GetHostByName(&NameHeard, "echo.test", &address, const_cast<char*>("a")); });
    EXPECT_EQ(answer, palnet::kWouldBlock);
    ASSERT_TRUE(host.WaitFor([&] { return Heard("echo.test 7F000001"); }));
    host.Call([&] { EXPECT_EQ(manager->CachedNames(), 1); });

    // Held answers would keep a new lookup waiting: the cache answers at once.
    Kwd::Host::HoldDnsAnswers();
    address = 0;
    host.Call([&] { answer = manager->GetHostByName(&NameHeard, "echo.test", &address, const_cast<char*>("b")); });
    EXPECT_EQ(answer, palnet::kOk);
    EXPECT_EQ(address, kLoopback);
    EXPECT_EQ(Kwd::Host::HeldDnsAnswers(), 0);
    // Names compare exactly.
    Kwd::Host::SetDnsAnswer("Echo.test", "127.0.0.9");
    host.Call([&] { answer = manager->GetHostByName(&NameHeard, "Echo.test", &address, const_cast<char*>("c")); });
    EXPECT_EQ(answer, palnet::kWouldBlock);
    // The same request again while it waits asks the platform no more.
    host.Call([&] { answer = manager->GetHostByName(&NameHeard, "Echo.test", &address, const_cast<char*>("c")); });
    EXPECT_EQ(answer, palnet::kWouldBlock);
    EXPECT_EQ(Kwd::Host::HeldDnsAnswers(), 1);
    Kwd::Host::ReleaseDnsAnswers();
    ASSERT_TRUE(host.WaitFor([&] { return Heard("Echo.test 7F000009"); }));
    host.RunUntilIdle();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"echo.test 7F000001", "Echo.test 7F000009"}));

    // Two callers asking for one new name each get the platform's answer; the name is kept
    // once, with the answer that came last.
    g_heard.clear();
    Kwd::Host::HoldDnsAnswers();
    // The platform's address moves between the two questions.
    for (const auto& ask : {std::pair{"d", "127.0.0.7"}, std::pair{"e", "127.0.0.8"}}) {
        const char* caller = ask.first;
        Kwd::Host::SetDnsAnswer("twice.test", ask.second);
        host.Call(
            [&] { answer = manager->GetHostByName(&NameHeard, "twice.test", &address, const_cast<char*>(caller)); });
        EXPECT_EQ(answer, palnet::kWouldBlock);
    }
    ASSERT_EQ(Kwd::Host::HeldDnsAnswers(), 2);
    Kwd::Host::ReleaseDnsAnswers();
    ASSERT_TRUE(host.WaitFor([&] { return g_heard.size() == 2; }));
    host.RunUntilIdle();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"twice.test 7F000007", "twice.test 7F000007"}));
    host.Call([&] {
        EXPECT_EQ(manager->CachedNames(), 3) << "the same name cached twice";
        EXPECT_EQ(manager->GetHostByName(&NameHeard, "twice.test", &address, const_cast<char*>("f")), palnet::kOk);
    });
    EXPECT_EQ(address, 0x7F000008u) << "the older answer kept";
}

TEST_F(NetworkManager, FailuresAtEachStepAreReportedAndLeaveNothingBehind)
{
    struct Case {
        const char* name;
        std::function<void(NetworkManager&)> run;
    };
    const Case cases[] = {
        {"the network refuses the open: waiting callers hear 0x20000, the state is closed",
         [](NetworkManager& t) {
             Kwd::Host::FailDataConnectionStarts(Kwd::E_NETWORK_UNAVAILABLE);
             t.host.Call([&] {
                 EXPECT_EQ(t.manager->NetOpen(&NetHeard, const_cast<char*>("first")), palnet::kWouldBlock);
                 EXPECT_EQ(t.manager->NetOpen(&NetHeard, const_cast<char*>("second")), palnet::kWouldBlock);
             });
             ASSERT_TRUE(t.host.WaitFor([&] { return t.State() == kNetStateClosed; }));
             t.host.RunUntilIdle();
             EXPECT_EQ(g_heard, (std::vector<std::string>{"first 20000", "second 20000"}));
         }},
        {"offline: the open is refused without asking the platform",
         [](NetworkManager& t) {
             const uint32_t starts = porting::NetConnectionStarts();
             t.host.Call([&] { t.manager->SetOfflineMode(1); });
             EXPECT_EQ(t.Open("first"), palnet::kFailed);
             EXPECT_EQ(porting::NetConnectionStarts(), starts);
         }},
        {"a refused connect: closed is told once, connected never",
         [](NetworkManager& t) {
             t.OpenConnection();
             Client* client = t.NewClient();
             EXPECT_EQ(t.Connect(client, kRefusingPort), palnet::kWouldBlock);
             ASSERT_TRUE(t.host.WaitFor([&] { return client->Count("2") == 1; }));
             t.host.RunUntilIdle();
             EXPECT_EQ(client->events, std::vector<std::string>{"2"});
         }},
        {"without the connection a socket reaches only this device",
         [](NetworkManager& t) {
             Client* elsewhere = t.NewClient();
             EXPECT_EQ(t.Connect(elsewhere, kEchoPort, 0x0A000009), palnet::kFailed);
             EXPECT_TRUE(elsewhere->events.empty());
             Client* local = t.NewClient();
             EXPECT_EQ(t.Connect(local, kEchoPort), palnet::kWouldBlock);
             ASSERT_TRUE(t.host.WaitFor([&] { return local->Count("1") == 1; }));
         }},
        {"the platform closes a connected socket: its closed is told once, the waiting close "
         "callers hear the connection go",
         [](NetworkManager& t) {
             t.OpenConnection();
             Client* client = t.Connected();
             ASSERT_NE(client, nullptr);
             t.host.Call([&] { t.manager->AddCloseCallbackList(&NetHeard, const_cast<char*>("watcher")); });
             Kwd::Host::DropDataConnections();
             ASSERT_TRUE(t.host.WaitFor([&] { return client->Count("2") == 1 && t.State() == kNetStateClosed; }));
             t.host.RunUntilIdle();
             EXPECT_EQ(client->Count("2"), 1);
             EXPECT_EQ(g_heard, std::vector<std::string>{"watcher 40000"});
         }},
        {"a send refused half way: what went before arrives in order, the rest is refused",
         [](NetworkManager& t) {
             t.OpenConnection();
             Client* client = t.Connected();
             ASSERT_NE(client, nullptr);
             const std::string first = Pattern(3000);
             t.SendAll(client, first);
             ASSERT_TRUE(t.host.WaitFor([&] { return client->received.size() == first.size(); }));
             Kwd::Host::DropDataConnections();
             ASSERT_TRUE(t.host.WaitFor([&] { return client->Count("2") == 1; }));
             tqResult answer = 0;
             int sent = -1;
             unsigned char rest[16] = {};
             t.host.Call([&] { answer = client->socket->Send(rest, sizeof rest, &sent); });
             EXPECT_FALSE(palnet::PlatformDone(answer)) << Hex(answer);
             EXPECT_EQ(sent, 0);
             EXPECT_TRUE(client->received == first);
         }},
        {"a lookup that fails tells address 0 and caches nothing",
         [](NetworkManager& t) {
             t.OpenConnection();
             Kwd::Host::SetDnsAnswer("nowhere.test", "", Kwd::E_DNS);
             uint32_t address = 5;
             tqResult answer = 0;
             t.host.Call([&] {
                 answer = t.manager->GetHostByName(&NameHeard, "nowhere.test", &address, const_cast<char*>("n"));
             });
             EXPECT_EQ(answer, palnet::kWouldBlock);
             ASSERT_TRUE(t.host.WaitFor([&] { return t.Heard("nowhere.test 0"); }));
             t.host.Call([&] {
                 EXPECT_EQ(t.manager->CachedNames(), 0);
                 EXPECT_EQ(t.manager->PendingNames(), 0);
                 EXPECT_EQ(t.manager->GetHostByName(&NameHeard, "nowhere.test", &address, const_cast<char*>("n")),
                           palnet::kWouldBlock);
             });
         }},
        {"a lookup without the connection is refused",
         [](NetworkManager& t) {
             uint32_t address = 0;
             t.host.Call([&] {
                 EXPECT_EQ(t.manager->GetHostByName(&NameHeard, "echo.test", &address, const_cast<char*>("n")),
                           palnet::kFailed);
                 EXPECT_EQ(t.manager->GetHostByName(nullptr, "echo.test", &address, nullptr), palnet::kBadArgument);
                 EXPECT_EQ(t.manager->PendingNames(), 0);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_heard.clear();
        c.run(*this);
        // Each case on its own connection and sockets.
        host.Call([&] {
            ForgetClients();
            manager->SetOfflineMode(0);
            manager->NetClose(&OnDumyNetClose, nullptr);
        });
        Kwd::Host::FailDataConnectionStarts(E_SUCCESS);
        ASSERT_TRUE(host.WaitFor([&] { return PlatformState() == 3; }));
        host.RunUntilIdle();
        host.Call([&] { EXPECT_EQ(manager->RegisteredSockets(), 0); });
    }
}

TEST_F(NetworkManager, BindMarksTheSocketBoundOnlyWhenThePlatformBoundIt)
{
    struct Case {
        const char* name;
        uint32_t address;
        bool bound;
    };
    // Without the connection a socket may bind only this device's address.
    const Case cases[] = {
        {"a loopback address", kLoopback, true},
        {"another device's address: the platform refuses", 0x0A000007, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client* client = NewClient(false);
        host.Call([&] {
            PAL_NET_SOCKADDR_IN at{2, 0, c.address};
            const tqResult answer = client->socket->Bind(&at);
            EXPECT_EQ(palnet::PlatformDone(answer), c.bound) << Hex(answer);
            EXPECT_EQ(client->socket->Bound(), c.bound);
            // A bound socket's writable event is told as 128, an unbound one's as 8.
        });
    }
    // The port the echo server holds is taken.
    OpenConnection();
    Client* taken = NewClient(false);
    host.Call([&] {
        PAL_NET_SOCKADDR_IN at{2, echo_->Port(), kLoopback};
        EXPECT_FALSE(palnet::PlatformDone(taken->socket->Bind(&at)));
        EXPECT_FALSE(taken->socket->Bound());
    });
}

TEST_F(NetworkManager, AListeningSocketAcceptsAConnectionThatThenCarriesBytes)
{
    Client* listener = NewClient(false);
    uint16_t port = 0;
    host.Call([&] {
        PAL_NET_SOCKADDR_IN any{2, 0, kLoopback};
        ASSERT_TRUE(palnet::PlatformDone(listener->socket->Bind(&any)));
        ASSERT_TRUE(palnet::PlatformDone(listener->socket->Listen(4)));
        EXPECT_TRUE(listener->socket->Listening());
        listener->socket->RegisterCB(kSocketEventAcceptable, &SocketHeard, listener);
        uint32_t address = 0;
        ASSERT_EQ(pl_ISocket_GetSocketName(listener->socket->Handle(), &address, &port), pl::kOk);
    });
    ASSERT_NE(port, 0);
    Client* caller = NewClient();
    ASSERT_EQ(Connect(caller, port), palnet::kWouldBlock);
    ASSERT_TRUE(host.WaitFor([&] { return caller->Count("1") == 1 && listener->Count("10") == 1; }));

    auto* accepted = new Client;
    clients.push_back(accepted);
    host.Call([&] {
        accepted->socket = new palCSocket;
        accepted->socket->AddRef();
        PAL_NET_SOCKADDR_IN peer{};
        EXPECT_EQ(listener->socket->Accept(accepted->socket, nullptr), palnet::kSocketNotOpen);
        ASSERT_TRUE(palnet::PlatformDone(listener->socket->Accept(accepted->socket, &peer)));
        EXPECT_EQ(peer.address, kLoopback);
        EXPECT_TRUE(accepted->socket->Connected());
        EXPECT_EQ(accepted->socket->IsOpenSocket(), palnet::kOk);
        accepted->socket->RegisterCB(kSocketEventReadable, &SocketHeard, accepted);
    });
    SendAll(caller, "through the accepted socket");
    ASSERT_TRUE(host.WaitFor([&] { return accepted->received == "through the accepted socket"; }));
    EXPECT_EQ(listener->Count("10"), 1);
}

TEST_F(NetworkManager, AnUnopenedSocketRefusesEveryOperation)
{
    host.Call([&] {
        auto* socket = new palCSocket;
        socket->AddRef();
        unsigned char byte = 0;
        int count = 0;
        PAL_NET_SOCKADDR_IN at{2, kEchoPort, kLoopback};
        auto* other = new palCSocket;
        other->AddRef();
        const std::pair<const char*, tqResult> answers[] = {
            {"Connect", socket->Connect(&at)},
            {"Close", socket->Close()},
            {"Send", socket->Send(&byte, 1, &count)},
            {"Recv", socket->Recv(&byte, 1, &count)},
            {"SetBlocking", socket->SetBlocking(0)},
            {"SendTo", socket->SendTo(&byte, 1, &at, &count)},
            {"RecvFrom", socket->RecvFrom(&byte, 1, &at, &count)},
            {"Bind", socket->Bind(&at)},
            {"Listen", socket->Listen(1)},
            {"Accept", socket->Accept(other, &at)},
        };
        for (const auto& [name, answer] : answers) {
            EXPECT_EQ(answer, palnet::kSocketNotOpen) << name;
        }
        EXPECT_EQ(socket->IsOpenSocket(), palnet::kFailed);
        EXPECT_FALSE(socket->Bound());
        EXPECT_EQ(socket->RegisterCB(static_cast<EPAL_SocketEvent>(0), &SocketHeard, nullptr), palnet::kFailed);
        EXPECT_EQ(manager->RegisteredSockets(), 2);
        other->Release();
        socket->Release();
        EXPECT_EQ(manager->RegisteredSockets(), 0) << "the register let them go with their last client";
    });
}

TEST_F(NetworkManager, GarbageSocketsGoAndTheTakenOnesStayWhereverTheyStand)
{
    host.Call([&] {
        // Garbage first, last and side by side: a socket nobody took holds only the register.
        const bool taken[] = {false, true, false, false, true, false};
        std::vector<palCSocket*> sockets;
        for (const bool client : taken) {
            auto* socket = new palCSocket;
            if (client) {
                socket->AddRef();
                sockets.push_back(socket);
            }
        }
        ASSERT_EQ(manager->RegisteredSockets(), 3) << "each registration sweeps what it finds";
        auto* last = new palCSocket;
        last->AddRef();
        EXPECT_EQ(manager->RegisteredSockets(), 3);
        new palCSocket;
        EXPECT_EQ(manager->RegisteredSockets(), 4);
        manager->DeleteGarbageSocket();
        EXPECT_EQ(manager->RegisteredSockets(), 3);
        for (palCSocket* socket : sockets) {
            EXPECT_TRUE(manager->Registers(socket));
            socket->Release();
        }
        EXPECT_TRUE(manager->Registers(last));
        last->Release();
        EXPECT_EQ(manager->RegisteredSockets(), 0);
    });
}

TEST_F(NetworkManager, TheClassFactoryMakesTheOneManagerAndNewSockets)
{
    host.Call([&] {
        pal::RegisterClasses();
        common_IUnknown* first = palCClassFactory::CreateInstance(palCNetworkManager::kClassId);
        common_IUnknown* again = palCClassFactory::CreateInstance(palCNetworkManager::kClassId);
        EXPECT_EQ(first, static_cast<efINetManager*>(manager));
        EXPECT_EQ(again, first);
        void* out = nullptr;
        EXPECT_EQ(manager->QueryInterface(palCNetworkManager::kClassId, &out), palnet::kOk);
        EXPECT_EQ(manager->QueryInterface(palCSocket::kClassId, &out), palnet::kFailed);
        EXPECT_EQ(out, nullptr);

        auto* socket =
            static_cast<palCSocket*>(static_cast<efISocket*>(palCClassFactory::CreateInstance(palCSocket::kClassId)));
        ASSERT_NE(socket, nullptr);
        socket->AddRef();
        auto* another = palCClassFactory::CreateInstance(palCSocket::kClassId);
        another->AddRef();
        EXPECT_NE(static_cast<common_IUnknown*>(static_cast<efISocket*>(socket)), another);
        for (ECLSID id : {palCSocket::kClassId, palCSocket::kUnknownId}) {
            out = nullptr;
            EXPECT_EQ(socket->QueryInterface(id, &out), palnet::kOk) << id;
            EXPECT_EQ(out, static_cast<efISocket*>(socket));
            socket->Release();  // the query's
        }
        EXPECT_EQ(socket->QueryInterface(palCNetworkManager::kClassId, &out), palnet::kFailed);
        another->Release();
        socket->Release();
        EXPECT_EQ(manager->RegisteredSockets(), 0);
    });
}

// Every component-heap request of an open for two callers, a lookup and a socket's echo
// refused in turn: each caller told once or refused at once, no notification lost, no block
// left behind.
TEST_F(NetworkManager, ARefusedHeapAtAnyStepLosesNoNotificationAndNoBlock)
{
    host.Call([&] {
        delete manager;
        manager = nullptr;
    });
    expectOpen = false;
    for (long n = 1; n <= 60; ++n) {
        SCOPED_TRACE("request " + std::to_string(n) + " refused");
        g_heard.clear();
        long before = 0;
        tqResult first = 0;
        tqResult second = 0;
        host.Call([&] {
            before = common::ComponentHeapBlocksInUse();
            manager = palCNetworkManager::Instance();
            common::RefuseComponentHeapRequest(n);
            first = manager->NetOpen(&NetHeard, const_cast<char*>("first"));
            second = manager->NetOpen(&NetHeard, const_cast<char*>("second"));
        });
        ASSERT_TRUE(host.WaitFor([&] { return State() == kNetStateOpen || State() == kNetStateClosed; }));
        host.RunUntilIdle();
        std::vector<std::string> told;
        for (const auto& [who, answer] : {std::pair{"first", first}, std::pair{"second", second}}) {
            ASSERT_TRUE(answer == palnet::kWouldBlock || answer == palnet::kFailed) << who << " " << Hex(answer);
            if (answer == palnet::kWouldBlock) {
                told.push_back(std::string(who) + " 0");
            }
        }
        EXPECT_EQ(g_heard, told);

        if (State() == kNetStateOpen) {
            g_heard.clear();
            uint32_t address = 0;
            tqResult looked = 0;
            host.Call(
                [&] { looked = manager->GetHostByName(&NameHeard, "echo.test", &address, const_cast<char*>("a")); });
            if (looked == palnet::kWouldBlock) {
                ASSERT_TRUE(host.WaitFor([&] { return Heard("echo.test 7F000001"); }));
            } else {
                EXPECT_EQ(looked, palnet::kFailed);
            }
            Client* client = NewClient();
            if (Connect(client, kEchoPort) == palnet::kWouldBlock) {
                ASSERT_TRUE(host.WaitFor([&] { return client->Count("1") == 1; }));
                SendAll(client, "abcdefghij");
                ASSERT_TRUE(host.WaitFor([&] { return client->received == "abcdefghij"; }));
            }
        }
        host.Call([&] {
            common::RefuseComponentHeapRequest(0);
            ForgetClients();
            manager->NetClose(&OnDumyNetClose, nullptr);
        });
        ASSERT_TRUE(host.WaitFor([&] { return PlatformState() == 3; }));
        host.RunUntilIdle();
        host.Call([&] {
            delete manager;
            manager = nullptr;
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before);
        });
    }
}

// A device without a data account: the platform cannot even start.
class NetworkWithoutAccounts : public NetworkManager {
public:
    NetworkWithoutAccounts() : NetworkManager("[dns]\necho.test=127.0.0.1\n") {}
};

TEST_F(NetworkWithoutAccounts, AnOpenThePlatformRefusesIsRefusedAndTheWaitingHearIt)
{
    host.Call([&] {
        manager->AddOpenCallbackList(&NetHeard, const_cast<char*>("waiting"));
        EXPECT_EQ(manager->NetOpen(&NetHeard, const_cast<char*>("opener")), palnet::kFailed);
        EXPECT_EQ(manager->State(), kNetStateClosed);
        EXPECT_EQ(manager->WaitingToOpen(), 0);
    });
    host.RunUntilIdle();
    // The opener hears its answer, not a callback.
    EXPECT_EQ(g_heard, std::vector<std::string>{"waiting 20000"});
}

}  // namespace
