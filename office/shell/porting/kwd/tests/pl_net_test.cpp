// The porting API's connection, lookups and sockets on the platform: what each call answers
// before anything is under way, with bad arguments and for handles it never gave, and the
// connection's states as the device reports them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/pl_net.h"
#include "common/pl_results.h"
#include "kwd/host/network.h"
#include "kwdhost/host.h"
#include "scripted_net.h"

namespace {

std::vector<uint32_t> g_told;

void Told(uint32_t event, void*) { g_told.push_back(event); }

void SocketTold(long, uint32_t) {}

class PlNet : public ::testing::Test {
protected:
    void SetUp() override { g_told.clear(); }
    void TearDown() override
    {
        host.Call([] { pl_INetMgr_Finailze(); });
    }
    int32_t State()
    {
        int32_t state = 0;
        host.Call([&] { EXPECT_EQ(pl_INetMgr_GetNetState(&state), pl::kOk); });
        return state;
    }
    kwdhost::Host host{"[accounts]\nSNS=1:1\n[dns]\nname.test=127.0.0.5\n"};
};

TEST_F(PlNet, CallsAnswerAsTheyPromiseBeforeAndWithoutAConnection)
{
    host.Call([] {
        uint32_t address = 0;
        EXPECT_EQ(pl_INetMgr_GetNetState(nullptr), pl::kBadArgument);
        EXPECT_EQ(pl_INetMgr_GetHostByName(nullptr, "name.test", &address), pl::kBadArgument);
        EXPECT_EQ(pl_INetMgr_GetHostByName(&Told, nullptr, &address), pl::kBadArgument);
        EXPECT_EQ(pl_INetMgr_GetHostByName(&Told, "name.test", nullptr), pl::kBadArgument);
        // A dotted quad needs no lookup; a name needs the connection.
        EXPECT_EQ(pl_INetMgr_GetHostByName(&Told, "10.1.2.3", &address), pl::kOk);
        EXPECT_EQ(address, 0x0A010203u);
        EXPECT_EQ(pl_INetMgr_GetHostByName(&Told, "name.test", &address), pl::kFailed);
        EXPECT_EQ(pl_INetMgr_NetClose(&Told), pl::kOk) << "closed already";

        EXPECT_EQ(pl_ISocket_OpenSocket(0), 0);
        EXPECT_EQ(pl_ISocket_OpenSocket(3), 0);
        const long unknown = 12345;
        int32_t count = 7;
        char byte = 0;
        PAL_NET_SOCKADDR_IN at{2, 80, 0x7F000001};
        const std::pair<const char*, tqResult> answers[] = {
            {"Close", pl_ISocket_Close(unknown)},
            {"SetBlocking", pl_ISocket_SetBlocking(unknown, 0)},
            {"Connect", pl_ISocket_Connect(unknown, &at)},
            {"Send", pl_ISocket_Send(unknown, &byte, 1, &count)},
            {"Recv", pl_ISocket_Recv(unknown, &byte, 1, &count)},
            {"RegisterCB", pl_ISocket_RegisterCB(unknown, 4, &SocketTold)},
            {"Listen", pl_ISocket_Listen(unknown, 1)},
            {"Bind", pl_ISocket_Bind(unknown, &at)},
            {"SendTo", pl_ISocket_SendTo(unknown, &byte, 1, &at, &count)},
            {"RecvFrom", pl_ISocket_RecvFrom(unknown, &byte, 1, &at, &count)},
        };
        for (const auto& [name, answer] : answers) {
            EXPECT_EQ(answer, pl::kFailed) << name;
        }
        EXPECT_EQ(count, 7) << "nothing written for a handle never given";

        // Handles are small numbers, never 0; a closed one is forgotten.
        const long socket = pl_ISocket_OpenSocket(pl::kSocketStream);
        ASSERT_GT(socket, 0);
        EXPECT_LE(socket, 0x7FFFFFFF);
        EXPECT_EQ(pl_ISocket_Connect(socket, nullptr), pl::kBadArgument);
        EXPECT_EQ(pl_ISocket_Send(socket, nullptr, 1, &count), pl::kBadArgument);
        EXPECT_EQ(pl_ISocket_RegisterCB(socket, 64, &SocketTold), pl::kFailed) << "no such event";
        EXPECT_EQ(pl_ISocket_Close(socket), pl::kOk);
        EXPECT_EQ(pl_ISocket_Close(socket), pl::kFailed);
        uint32_t local = 0;
        EXPECT_EQ(pl_ISocket_GetLocalIPAddress(&local), pl::kOk);
        EXPECT_EQ(local, 0x7F000001u) << "without the connection, this device only";
    });
}

TEST_F(PlNet, TheConnectionsStatesFollowTheDevice)
{
    EXPECT_EQ(State(), 3);
    // The device tells the start on the loop's next turn.
    host.Call([] {
        int32_t state = 0;
        EXPECT_EQ(pl_INetMgr_NetOpen(&Told), pl::kWouldBlock);
        pl_INetMgr_GetNetState(&state);
        EXPECT_EQ(state, 2);
        EXPECT_EQ(pl_INetMgr_NetOpen(&Told), pl::kWouldBlock) << "one start";
    });
    ASSERT_TRUE(host.WaitFor([&] { return State() == 1; }));
    EXPECT_EQ(g_told, std::vector<uint32_t>{pl::kNetOpened});
    host.Call([] { EXPECT_EQ(pl_INetMgr_NetOpen(&Told), pl::kOk); });

    // A lookup tells the name and its address; one the device cannot answer, or answers with
    // no IPv4 address, tells 0.
    Kwd::Host::SetDnsAnswer("gone.test", "", Kwd::E_DNS);
    Kwd::Host::SetDnsAnswer("v6only.test", "::1");
    Kwd::Host::SetDnsAnswer("empty.test", "");
    static std::vector<std::string> names;
    names.clear();
    const auto heard = [](uint32_t event, void* data) {
        const auto* name = static_cast<const PAL_NET_DNS_DATA*>(data);
        names.push_back(std::to_string(event) + " " + name->hostName + " " + std::to_string(name->address));
    };
    host.Call([&] {
        uint32_t address = 0;
        EXPECT_EQ(pl_INetMgr_GetHostByName(heard, "name.test", &address), pl::kWouldBlock);
        EXPECT_EQ(pl_INetMgr_GetHostByName(heard, "gone.test", &address), pl::kWouldBlock);
        EXPECT_EQ(pl_INetMgr_GetHostByName(heard, "v6only.test", &address), pl::kWouldBlock);
        EXPECT_EQ(pl_INetMgr_GetHostByName(heard, "empty.test", &address), pl::kWouldBlock);
        uint32_t local = 0;
        EXPECT_EQ(pl_ISocket_GetLocalIPAddress(&local), pl::kOk);
        EXPECT_NE(local, 0u);
    });
    ASSERT_TRUE(host.WaitFor([&] { return names.size() == 4; }));
    EXPECT_EQ(names, (std::vector<std::string>{"2097152 name.test 2130706437", "2097152 gone.test 0",
                                               "2097152 v6only.test 0", "2097152 empty.test 0"}));

    g_told.clear();
    host.Call([] {
        int32_t state = 0;
        EXPECT_EQ(pl_INetMgr_NetClose(&Told), pl::kWouldBlock);
        pl_INetMgr_GetNetState(&state);
        EXPECT_EQ(state, 4);
    });
    ASSERT_TRUE(host.WaitFor([&] { return State() == 3; }));
    EXPECT_EQ(g_told, std::vector<uint32_t>{pl::kNetClosed});

    // A start the network refuses ends closed, and the caller hears it.
    g_told.clear();
    Kwd::Host::FailDataConnectionStarts(Kwd::E_NETWORK_UNAVAILABLE);
    host.Call([] { EXPECT_EQ(pl_INetMgr_NetOpen(&Told), pl::kWouldBlock); });
    ASSERT_TRUE(host.WaitFor([&] { return State() == 3; }));
    EXPECT_EQ(g_told, std::vector<uint32_t>{pl::kNetClosed});
    Kwd::Host::FailDataConnectionStarts(E_SUCCESS);
}

TEST_F(PlNet, ADatagramLargerThanTheBufferFailsOnTheDevicesSocketsToo)
{
    host.Call([] {
        const long receiver = pl_ISocket_OpenSocket(pl::kSocketDatagram);
        const long sender = pl_ISocket_OpenSocket(pl::kSocketDatagram);
        ASSERT_GT(receiver, 0);
        ASSERT_GT(sender, 0);
        const PAL_NET_SOCKADDR_IN any{2, 0, 0x7F000001};
        ASSERT_EQ(pl_ISocket_Bind(receiver, &any), pl::kOk);
        ASSERT_EQ(pl_ISocket_Bind(sender, &any), pl::kOk);
        PAL_NET_SOCKADDR_IN to{2, 0, 0x7F000001};
        uint16_t senderPort = 0;
        uint32_t ignored = 0;
        ASSERT_EQ(pl_ISocket_GetSocketName(receiver, &ignored, &to.port), pl::kOk);
        ASSERT_EQ(pl_ISocket_GetSocketName(sender, &ignored, &senderPort), pl::kOk);
        const char ten[] = "0123456789";
        for (const bool recvFrom : {true, false}) {
            for (const int length : {10, 4}) {
                int32_t sent = 0;
                ASSERT_EQ(pl_ISocket_SendTo(sender, ten, length, &to, &sent), pl::kOk);
                EXPECT_EQ(sent, length);
                char buffer[4] = {};
                int32_t count = -1;
                PAL_NET_SOCKADDR_IN from{};
                tqResult answer = pl::kWouldBlock;
                for (int tries = 0; answer == pl::kWouldBlock && tries < 1000; ++tries) {
                    answer = recvFrom ? pl_ISocket_RecvFrom(receiver, buffer, 4, &from, &count)
                                      : pl_ISocket_Recv(receiver, buffer, 4, &count);
                }
                EXPECT_EQ(answer, length > 4 ? pl::kFailed : pl::kOk) << length << " " << recvFrom;
                EXPECT_EQ(count, 4);
                EXPECT_EQ(std::string(buffer, 4), "0123");
                if (recvFrom) {
                    EXPECT_EQ(from.port, senderPort);
                    EXPECT_EQ(from.address, 0x7F000001u);
                }
            }
        }
        pl_ISocket_Close(receiver);
        pl_ISocket_Close(sender);
    });
}

// Against a scripted platform: what a device seldom does, or does in an order a real one
// cannot be made to, each where a fault would free, lose or misreport.
namespace scripted {

using Kwd::result;
using Kwd::Net::NetEndPoint;
using porting::net::ScriptedLink;
using porting::net::ScriptedLookup;
using porting::net::ScriptedNet;
using porting::net::ScriptedSocket;
using porting::net::Step;

std::vector<uint32_t> g_events;
std::vector<std::string> g_names;
std::vector<std::pair<long, uint32_t>> g_sockets;
std::function<void(uint32_t)> g_onEvent;
std::function<void(long, uint32_t)> g_onSocket;

void Heard(uint32_t event, void* data)
{
    if (event == pl::kNetResolved) {
        const auto* name = static_cast<const PAL_NET_DNS_DATA*>(data);
        g_names.push_back(std::string(name->hostName) + " " + std::to_string(name->address));
    }
    g_events.push_back(event);
    if (g_onEvent) {
        g_onEvent(event);
    }
}

void SocketHeard(long socket, uint32_t event)
{
    g_sockets.emplace_back(socket, event);
    if (g_onSocket) {
        g_onSocket(socket, event);
    }
}

class PlNetScripted : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        g_names.clear();
        g_sockets.clear();
        g_onEvent = nullptr;
        g_onSocket = nullptr;
    }
    void TearDown() override
    {
        g_onEvent = nullptr;
        g_onSocket = nullptr;
        pl_INetMgr_Finailze();
    }
    int32_t State()
    {
        int32_t state = 0;
        pl_INetMgr_GetNetState(&state);
        return state;
    }
    ScriptedLink& Opened()
    {
        EXPECT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kWouldBlock);
        ScriptedLink& link = *net.links.back();
        link.TellStarted(E_SUCCESS);
        EXPECT_EQ(State(), 1);
        g_events.clear();
        return link;
    }
    ScriptedNet net;
};

TEST_F(PlNetScripted, AFailedStartWhoseCallbackReopensAndClosesKeepsTheFirstThroughItsEvent)
{
    ASSERT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kWouldBlock);
    ScriptedLink* first = net.links.back();
    tqResult reopened = 0;
    tqResult closed = 0;
    g_onEvent = [&](uint32_t event) {
        if (event == pl::kNetClosed && reopened == 0) {
            reopened = pl_INetMgr_NetOpen(&Heard);
            closed = pl_INetMgr_NetClose(&Heard);
        }
    };
    // The platform touches the connection after its listener returns: freed, it would show.
    first->TellStarted(Kwd::E_NETWORK_UNAVAILABLE);
    EXPECT_EQ(reopened, pl::kWouldBlock);
    EXPECT_EQ(closed, pl::kOk) << "a start not yet told just goes";
    EXPECT_EQ(g_events, std::vector<uint32_t>{pl::kNetClosed});
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kWouldBlock) << "and the next open starts afresh";
    EXPECT_EQ(porting::NetConnectionStarts() > 0, true);
}

TEST_F(PlNetScripted, AnOpenWhileClosingHearsOnlyTheNewConnection)
{
    ScriptedLink& old = Opened();
    ASSERT_EQ(pl_INetMgr_NetClose(&Heard), pl::kWouldBlock);
    ASSERT_EQ(State(), 4);
    ASSERT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kWouldBlock);
    ASSERT_EQ(State(), 2);
    ASSERT_EQ(net.links.size(), 1u) << "the stopping one is let go";
    ScriptedLink* fresh = net.links.back();
    EXPECT_NE(fresh, &old);
    fresh->TellStarted(E_SUCCESS);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(g_events, std::vector<uint32_t>{pl::kNetOpened});
}

TEST_F(PlNetScripted, EventsInsideTheCallAnswerTheCallAndTellNoCallback)
{
    net.during = [](Step step, void* object) {
        if (step == Step::kStart) {
            static_cast<ScriptedLink*>(object)->TellStarted(E_SUCCESS);
        }
        if (step == Step::kStop) {
            static_cast<ScriptedLink*>(object)->TellStopped(E_SUCCESS);
        }
    };
    EXPECT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kOk);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(pl_INetMgr_NetClose(&Heard), pl::kOk);
    EXPECT_EQ(State(), 3);
    EXPECT_TRUE(g_events.empty());

    net.during = [](Step step, void* object) {
        if (step == Step::kStart) {
            static_cast<ScriptedLink*>(object)->TellStarted(Kwd::E_NETWORK_UNAVAILABLE);
        }
    };
    EXPECT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kFailed);
    EXPECT_EQ(State(), 3);
    EXPECT_TRUE(g_events.empty());
    pl_INetMgr_NetClose(&Heard);
    EXPECT_TRUE(net.links.empty()) << "kept only through its own event";

    net.during = nullptr;
    net.answer = [](Step step) { return step == Step::kStart ? Kwd::E_INVALID_STATE : E_SUCCESS; };
    EXPECT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kFailed);
    EXPECT_TRUE(net.links.empty());
}

TEST_F(PlNetScripted, ALookupAnsweredInsideItsCallAnswersTheCallAndStaysNowhere)
{
    Opened();
    struct Case {
        const char* addresses;
        result r;
        bool null;
        tqResult answer;
        uint32_t address;
    };
    const Case cases[] = {
        {"10.1.2.3", E_SUCCESS, false, pl::kOk, 0x0A010203u},
        {"::1,10.9.9.9", E_SUCCESS, false, pl::kOk, 0x0A090909u},
        {"::1", E_SUCCESS, false, pl::kFailed, 0},
        {"", E_SUCCESS, false, pl::kFailed, 0},
        {"", Kwd::E_DNS, false, pl::kFailed, 0},
        {"", E_SUCCESS, true, pl::kFailed, 0},
    };
    for (const Case& c : cases) {
        net.during = [&](Step step, void* object) {
            if (step == Step::kLookup) {
                auto* lookup = static_cast<ScriptedLookup*>(object);
                c.null ? lookup->AnswerNull() : lookup->Answer(c.addresses, c.r);
            }
        };
        uint32_t address = 77;
        EXPECT_EQ(pl_INetMgr_GetHostByName(&Heard, "sync.test", &address), c.answer) << c.addresses;
        if (c.answer == pl::kOk) {
            EXPECT_EQ(address, c.address) << c.addresses;
        }
        EXPECT_TRUE(net.lookups.empty()) << c.addresses;
    }
    EXPECT_TRUE(g_events.empty()) << "the call had the answer";

    net.during = nullptr;
    net.answer = [](Step step) { return step == Step::kLookup ? Kwd::E_INVALID_STATE : E_SUCCESS; };
    uint32_t address = 0;
    EXPECT_EQ(pl_INetMgr_GetHostByName(&Heard, "refused.test", &address), pl::kFailed);
    EXPECT_TRUE(net.lookups.empty());
}

TEST_F(PlNetScripted, ALaterAnswerTellsTheFirstIpv4AddressOrZeroOnce)
{
    Opened();
    struct Case {
        const char* name;
        const char* addresses;
        result r;
        bool null;
    };
    const Case cases[] = {
        {"v4.test", "10.1.2.3,10.4.4.4", E_SUCCESS, false},
        {"v6first.test", "::1,10.5.5.5", E_SUCCESS, false},
        {"v6only.test", "::1", E_SUCCESS, false},
        {"none.test", "", E_SUCCESS, false},
        {"null.test", "", E_SUCCESS, true},
        {"gone.test", "", Kwd::E_DNS, false},
    };
    for (const Case& c : cases) {
        uint32_t address = 0;
        ASSERT_EQ(pl_INetMgr_GetHostByName(&Heard, c.name, &address), pl::kWouldBlock) << c.name;
    }
    ASSERT_EQ(net.lookups.size(), std::size(cases));
    const std::vector<ScriptedLookup*> pending = net.lookups;
    for (size_t k = 0; k < pending.size(); ++k) {
        const Case& c = cases[k];
        c.null ? pending[k]->AnswerNull() : pending[k]->Answer(c.addresses, c.r);
    }
    EXPECT_EQ(g_names, (std::vector<std::string>{"v4.test 167838211", "v6first.test 168101125", "v6only.test 0",
                                                 "none.test 0", "null.test 0", "gone.test 0"}));
    EXPECT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kOk);
    EXPECT_TRUE(net.lookups.empty()) << "each goes once told, after its event";
}

TEST_F(PlNetScripted, ASocketClosedOrReopenedFromItsOwnCallbackLivesThroughTheEvent)
{
    const long socket = pl_ISocket_OpenSocket(pl::kSocketStream);
    ASSERT_GT(socket, 0);
    ScriptedSocket* platform = net.sockets.back();
    ASSERT_EQ(pl_ISocket_RegisterCB(socket, pl::kSocketReadable, &SocketHeard), pl::kOk);
    PAL_NET_SOCKADDR_IN at{2, 80, 0x7F000001};
    ASSERT_EQ(pl_ISocket_Connect(socket, &at), pl::kOk);
    long reopened = 0;
    g_onSocket = [&](long handle, uint32_t) {
        EXPECT_EQ(pl_ISocket_Close(handle), pl::kOk);
        reopened = pl_ISocket_OpenSocket(pl::kSocketStream);
    };
    // The platform touches the socket after its listener returns: freed, it would show.
    platform->Tell(Kwd::Net::Sockets::NET_SOCKET_EVENT_READ);
    EXPECT_EQ(g_sockets, (std::vector<std::pair<long, uint32_t>>{{socket, pl::kSocketReadable}}));
    EXPECT_TRUE(platform->Closed());
    EXPECT_GT(reopened, 0);
    EXPECT_NE(reopened, socket);
    EXPECT_EQ(pl_ISocket_Close(socket), pl::kFailed) << "the handle is forgotten";
    platform->Tell(Kwd::Net::Sockets::NET_SOCKET_EVENT_READ);
    EXPECT_EQ(g_sockets.size(), 1u) << "a closed socket hears nothing more";
}

TEST_F(PlNetScripted, AnAcceptedPeerAlwaysWritesItsAddress)
{
    const long listener = pl_ISocket_OpenSocket(pl::kSocketStream);
    ASSERT_EQ(pl_ISocket_Listen(listener, 1), pl::kOk);
    for (const bool known : {true, false}) {
        net.answer = [known](Step step) {
            return step == Step::kPeerKnown && !known ? Kwd::E_INVALID_STATE : E_SUCCESS;
        };
        net.during = [](Step step, void*) {};
        PAL_NET_SOCKADDR_IN address{0xABAB, 0xABAB, 0xABABABABu};
        long accepted = 0;
        ASSERT_EQ(pl_ISocket_Accept(listener, &accepted, &address), pl::kOk) << known;
        EXPECT_GT(accepted, 0);
        EXPECT_EQ(address.family, 2) << known;
        EXPECT_EQ(address.port, 0) << known;
        EXPECT_EQ(address.address, 0u) << known;
    }
    net.answer = [](Step step) { return step == Step::kAccept ? Kwd::E_WOULD_BLOCK : E_SUCCESS; };
    long accepted = 5;
    EXPECT_EQ(pl_ISocket_Accept(listener, &accepted, nullptr), pl::kWouldBlock);
}

// An accepted socket is made non-blocking as an opened one is, or a read with nothing sent
// would wait on the shell's thread; one the device cannot make so is refused, unnumbered.
TEST_F(PlNetScripted, AnAcceptedSocketNeverBlocksTheShell)
{
    const long listener = pl_ISocket_OpenSocket(pl::kSocketStream);
    ASSERT_EQ(pl_ISocket_Listen(listener, 1), pl::kOk);
    int madeNonBlocking = 0;
    net.during = [&madeNonBlocking](Step step, void*) { madeNonBlocking += step == Step::kNonBlocking ? 1 : 0; };
    long accepted = 0;
    ASSERT_EQ(pl_ISocket_Accept(listener, &accepted, nullptr), pl::kOk);
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(madeNonBlocking, 1);
    net.answer = [](Step step) { return step == Step::kNonBlocking ? Kwd::E_INVALID_STATE : E_SUCCESS; };
    long refused = 5;
    EXPECT_EQ(pl_ISocket_Accept(listener, &refused, nullptr), pl::kFailed);
    EXPECT_EQ(refused, 5);
    net.during = nullptr;
}

TEST_F(PlNetScripted, ADatagramLargerThanTheBufferFailsWithWhatFit)
{
    const long socket = pl_ISocket_OpenSocket(pl::kSocketDatagram);
    ASSERT_GT(socket, 0);
    ScriptedSocket* platform = net.sockets.back();
    const NetEndPoint sender(Kwd::Net::Ip4Address(0x0A000009u), 5353);
    struct Case {
        size_t length;
        bool recvFrom;
        tqResult answer;
        int32_t count;
    };
    const Case cases[] = {
        {0, true, pl::kOk, 0},         {3, true, pl::kOk, 3},  {4, true, pl::kOk, 4},      {5, true, pl::kFailed, 4},
        {70000, true, pl::kFailed, 4}, {4, false, pl::kOk, 4}, {5, false, pl::kFailed, 4}, {0, false, pl::kOk, 0},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(c.length);
        for (size_t k = 0; k < c.length; ++k) {
            bytes[k] = static_cast<unsigned char>(k + 1);
        }
        platform->datagrams.push_back({bytes, sender});
        unsigned char buffer[4] = {};
        int32_t count = -1;
        PAL_NET_SOCKADDR_IN from{};
        const tqResult answer = c.recvFrom ? pl_ISocket_RecvFrom(socket, buffer, 4, &from, &count)
                                           : pl_ISocket_Recv(socket, buffer, 4, &count);
        EXPECT_EQ(answer, c.answer) << c.length << " " << c.recvFrom;
        EXPECT_EQ(count, c.count) << c.length << " " << c.recvFrom;
        for (int32_t k = 0; k < count; ++k) {
            EXPECT_EQ(buffer[k], k + 1);
        }
        if (c.recvFrom) {
            EXPECT_EQ(from.address, 0x0A000009u) << c.length;
            EXPECT_EQ(from.port, 5353) << c.length;
        }
        EXPECT_TRUE(platform->datagrams.empty()) << "one datagram a read, the rest lost";
    }
    int32_t count = -1;
    unsigned char byte = 0;
    EXPECT_EQ(pl_ISocket_RecvFrom(socket, &byte, 1, nullptr, &count), pl::kWouldBlock);
    EXPECT_EQ(count, 0);
}

TEST_F(PlNetScripted, TheLocalAddressOfAConnectionThatHasNoneFails)
{
    Opened();
    uint32_t address = 0;
    EXPECT_EQ(pl_ISocket_GetLocalIPAddress(&address), pl::kOk);
    EXPECT_EQ(address, net.localAddress);
    net.answer = [](Step step) { return step == Step::kLocalKnown ? Kwd::E_INVALID_STATE : E_SUCCESS; };
    EXPECT_EQ(pl_ISocket_GetLocalIPAddress(&address), pl::kFailed);
}

TEST_F(PlNetScripted, LookupsTheEndForgetsFromACallbackTellNoOneWhenAnsweredLater)
{
    Opened();
    uint32_t address = 0;
    ASSERT_EQ(pl_INetMgr_GetHostByName(&Heard, "first.test", &address), pl::kWouldBlock);
    ASSERT_EQ(pl_INetMgr_GetHostByName(&Heard, "second.test", &address), pl::kWouldBlock);
    ASSERT_EQ(pl_INetMgr_GetHostByName(&Heard, "third.test", &address), pl::kWouldBlock);
    const std::vector<ScriptedLookup*> pending = net.lookups;
    ASSERT_EQ(pending.size(), 3u);
    g_onEvent = [](uint32_t) { pl_INetMgr_Finailze(); };
    pending[0]->Answer("10.0.0.1");
    g_onEvent = nullptr;
    // Kept through the event that ended the network, the others may still be answered
    // before anything frees them.
    ASSERT_EQ(net.lookups.size(), 3u);
    pending[1]->Answer("10.0.0.2");
    pending[2]->Answer("", Kwd::E_DNS);
    EXPECT_EQ(g_names, std::vector<std::string>{"first.test 167772161"});
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(pl_INetMgr_NetOpen(&Heard), pl::kWouldBlock);
    EXPECT_TRUE(net.lookups.empty()) << "the next call frees what the end kept";
}

TEST_F(PlNetScripted, ACloseOrOpenFromInsideTheStoppedEventStartsOnlyTheNewConnection)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        ScriptedLink& link = Opened();
        ASSERT_EQ(pl_INetMgr_NetClose(&Heard), pl::kWouldBlock) << cycle;
        tqResult closedAgain = 0;
        tqResult reopened = 0;
        g_onEvent = [&](uint32_t event) {
            if (event == pl::kNetClosed && closedAgain == 0) {
                closedAgain = pl_INetMgr_NetClose(&Heard);
                reopened = pl_INetMgr_NetOpen(&Heard);
            }
        };
        link.TellStopped(E_SUCCESS);
        g_onEvent = nullptr;
        EXPECT_EQ(closedAgain, pl::kOk) << cycle;
        EXPECT_EQ(reopened, pl::kWouldBlock) << cycle;
        EXPECT_EQ(g_events, std::vector<uint32_t>{pl::kNetClosed}) << cycle;
        EXPECT_EQ(State(), 2) << cycle;
        ScriptedLink* fresh = net.links.back();
        ASSERT_NE(fresh, &link) << cycle;
        EXPECT_TRUE(link.Closed()) << cycle << ": the stopped one tells nothing more";
        fresh->TellStarted(E_SUCCESS);
        EXPECT_EQ(State(), 1) << cycle;
        ASSERT_EQ(pl_INetMgr_NetClose(&Heard), pl::kWouldBlock) << cycle;
        net.links.back()->TellStopped(E_SUCCESS);
        EXPECT_EQ(State(), 3) << cycle;
        g_events.clear();
    }
}

TEST_F(PlNetScripted, TheEndFromASocketsCallbackKeepsEverySocketThroughTheEvent)
{
    Opened();
    const long first = pl_ISocket_OpenSocket(pl::kSocketStream);
    const long second = pl_ISocket_OpenSocket(pl::kSocketStream);
    ASSERT_GT(second, 0);
    ScriptedSocket* platform = net.sockets.front();
    ScriptedSocket* other = net.sockets.back();
    for (const long socket : {first, second}) {
        ASSERT_EQ(pl_ISocket_RegisterCB(socket, pl::kSocketReadable, &SocketHeard), pl::kOk);
        PAL_NET_SOCKADDR_IN at{2, 80, 0x0A000001};
        ASSERT_EQ(pl_ISocket_Connect(socket, &at), pl::kOk);
    }
    g_onSocket = [](long, uint32_t) { pl_INetMgr_Finailze(); };
    platform->Tell(Kwd::Net::Sockets::NET_SOCKET_EVENT_READ);
    g_onSocket = nullptr;
    ASSERT_EQ(net.sockets.size(), 2u) << "kept while the platform may still be inside one";
    EXPECT_TRUE(platform->Closed());
    EXPECT_TRUE(other->Closed());
    other->Tell(Kwd::Net::Sockets::NET_SOCKET_EVENT_READ);
    EXPECT_EQ(g_sockets, (std::vector<std::pair<long, uint32_t>>{{first, pl::kSocketReadable}}));
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(pl_ISocket_Close(second), pl::kFailed);
    EXPECT_GT(pl_ISocket_OpenSocket(pl::kSocketStream), 0);
    EXPECT_EQ(net.sockets.size(), 1u) << "the next call frees what the end kept";
}

}  // namespace scripted

}  // namespace
