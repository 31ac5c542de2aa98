// The porting API's connection, lookups and sockets on the platform: what each call answers
// before anything is under way, with bad arguments and for handles it never gave, and the
// connection's states as the device reports them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pl_net.h"
#include "common/pl_results.h"
#include "kwd/host/network.h"
#include "kwdhost/host.h"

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

    // A lookup tells the name and its address; one the device cannot answer tells 0.
    Kwd::Host::SetDnsAnswer("gone.test", "", Kwd::E_DNS);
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
        uint32_t local = 0;
        EXPECT_EQ(pl_ISocket_GetLocalIPAddress(&local), pl::kOk);
        EXPECT_NE(local, 0u);
    });
    ASSERT_TRUE(host.WaitFor([&] { return names.size() == 2; }));
    EXPECT_EQ(names, (std::vector<std::string>{"2097152 name.test 2130706437", "2097152 gone.test 0"}));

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

}  // namespace
