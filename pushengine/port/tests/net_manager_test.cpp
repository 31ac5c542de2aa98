// The data connection the net manager chooses and what it reports as the device's network
// comes, fails and goes (set by kwdhost).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "network_fixture.h"
#include "yx/port/qxv_async_socket.h"

using namespace yx::test;

namespace {

class NetManager : public NetworkTest {
public:
    explicit NetManager(const std::string& profile = kNetworkProfile) : NetworkTest(profile) {}

    Kwd::Net::NetBearerType bearer()
    {
        Kwd::Net::NetBearerType b = Kwd::Net::NET_BEARER_NONE;
        ui([&] {
            if (Kwd::Net::NetConnection* c = manager->getNetConnection())
                b = c->GetBearerType();
        });
        return b;
    }
    int account()
    {
        int id = -1;
        ui([&] {
            if (Kwd::Net::NetConnection* c = manager->getNetConnection())
                id = c->GetNetAccountId();
        });
        return id;
    }
};

// A device with one profile per case.
struct Choice {
    const char* name;
    const char* profile;
    bool wifiAllowed;
    std::vector<std::string> heard;  // by the link and the manager's listeners
    int account;                     // the connection's account, -1: none
};

class BearerChoice : public testing::TestWithParam<Choice> {};

}  // namespace

TEST_P(BearerChoice, FollowsWifiThenSnsThenEMail)
{
    const Choice& c = GetParam();
    struct WithProfile : NetManager {
        explicit WithProfile(const std::string& profile) : NetManager(profile) {}
        void TestBody() override {}
    } t(c.profile);
    const YxResult r = t.establish(c.wifiAllowed);
    t.host.RunUntilIdle();
    EXPECT_EQ(t.link.events, c.heard);
    EXPECT_EQ(yx::succeeded(r), c.account >= 0);
    EXPECT_EQ(t.account(), c.account);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, BearerChoice,
    testing::Values(
        Choice{"WifiJoined", "[accounts]\nSNS=1:1\nWIFI=3:3\n[wifi]\nssid=AP\n", true, {"established:00000000"}, 3},
        Choice{
            "WifiNotAllowed", "[accounts]\nSNS=1:1\nWIFI=3:3\n[wifi]\nssid=AP\n", false, {"established:00000000"}, 1},
        Choice{"WifiOnButNotJoined",
               "[accounts]\nSNS=1:1\nWIFI=3:3\n[wifi]\nactivated=1\n",
               true,
               {"established:00000000"},
               1},
        Choice{"NoWifiAccount", "[accounts]\nSNS=1:1\n[wifi]\nssid=AP\n", true, {"established:00000000"}, 1},
        Choice{"EMailWithoutSns", "[accounts]\nEMail=2:1\n", true, {"established:00000000"}, 2},
        Choice{"SnsBeforeEMail", "[accounts]\nEMail=2:1\nSNS=1:1\n", true, {"established:00000000"}, 1},
        Choice{"NoAccountAtAll", "[accounts]\nOther=5:1\n", true, {"resumed:C0010004"}, -1},
        Choice{"NoDataService", "[accounts]\nSNS=1:1\n[telephony]\ndata_service=0\n", true, {"resumed:C0010004"}, -1}),
    [](const testing::TestParamInfo<Choice>& instance) { return std::string(instance.param.name); });

TEST_F(NetManager, ATaggedWifiFailureMakesOneResetSkipWifi)
{
    ASSERT_EQ(establish(true), yx::kOk);
    EXPECT_EQ(bearer(), Kwd::Net::NET_BEARER_WIFI);
    // A connect on Wi-Fi tags its bearer; refused, it never clears the tag.
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events);
    ui([&] { socket->connect(YxSockAddrIN(kOtherHost, 1)); });
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    EXPECT_EQ(events.events, std::vector<std::string>{"connect:C0040004"});
    int tagged = 0;
    ui([&] { tagged = manager->getPreviousFailedConnectBearer(); });
    EXPECT_EQ(tagged, Kwd::Net::NET_BEARER_WIFI);

    ASSERT_EQ(establish(true), yx::kOk);
    EXPECT_EQ(bearer(), Kwd::Net::NET_BEARER_PS) << "the reset after a Wi-Fi failure skips Wi-Fi";
    ui([&] { tagged = manager->getPreviousFailedConnectBearer(); });
    EXPECT_EQ(tagged, 0);
    ASSERT_EQ(establish(true), yx::kOk);
    EXPECT_EQ(bearer(), Kwd::Net::NET_BEARER_WIFI) << "once only";
}

TEST_F(NetManager, DataServiceFollowsTheNetworkStatusAndItsFailures)
{
    struct Row {
        Kwd::result failure;
        bool available;
    };
    const Row rows[] = {
        {E_SUCCESS, true},   {0xA0000961, false},    {0xA000057E, false},    {0xA0000B5A, false},
        {0xA0000B61, false}, {Kwd::E_TIMEOUT, true}, {Kwd::E_FAILURE, true}, {Kwd::E_INVALID_STATE, true},
    };
    for (const Row& row : rows) {
        Kwd::Host::FailNetworkStatus(row.failure);
        bool available = !row.available;
        ui([&] { available = manager->isDataServiceAvailable(); });
        EXPECT_EQ(available, row.available) << std::hex << row.failure;
    }
    Kwd::Host::FailNetworkStatus(E_SUCCESS);
    Kwd::Host::SetDataServiceAvailable(false);
    bool available = true;
    ui([&] { available = manager->isDataServiceAvailable(); });
    EXPECT_FALSE(available);
}

TEST_F(NetManager, ADropIsReportedOnceAndClosesTheIPv4Sockets)
{
    ASSERT_EQ(establish(false), yx::kOk);
    auto echo = peer("echo", kOtherHost);
    auto localEcho = peer("echo", kLocalHost);
    SocketEvents& remote = newEvents();
    SocketEvents& local = newEvents();
    YxAsyncSocket* remoteSocket = newSocket(remote);
    YxAsyncSocket* localSocket = newSocket(local);
    ui([&] {
        remoteSocket->connect(YxSockAddrIN(kOtherHost, echo.Port()));
        localSocket->connect(YxSockAddrIN(kLocalHost, localEcho.Port()));
    });
    ASSERT_TRUE(waitFor([&] { return !remote.events.empty() && !local.events.empty(); }));
    link.events.clear();
    Kwd::Host::DropDataConnections();
    ASSERT_TRUE(waitFor([&] { return remote.events.size() >= 2 && !link.events.empty(); }));
    host.RunUntilIdle();
    EXPECT_EQ(link.events, std::vector<std::string>{"lost"});
    EXPECT_EQ(remote.events, (std::vector<std::string>{"connect:00000000", "received:C004000C"}));
    EXPECT_EQ(local.events, std::vector<std::string>{"connect:00000000"}) << "local sockets need no link";
    EXPECT_EQ(manager->getNetConnection(), nullptr);
}

TEST_F(NetManager, ATeardownReleasesSilently)
{
    ASSERT_EQ(establish(false), yx::kOk);
    link.events.clear();
    YxResult r = yx::kFailed;
    ui([&] { r = manager->teardownNetworkLink(); });
    EXPECT_EQ(r, yx::kOk);
    host.RunUntilIdle();
    EXPECT_TRUE(link.events.empty());
    EXPECT_EQ(manager->getNetConnection(), nullptr);
    ui([&] { r = manager->teardownNetworkLink(); });
    EXPECT_EQ(r, yx::kInvalidState) << "nothing left to tear down";
}

// Torn down before the platform reported the start: its started and stopped events both come
// afterwards, and neither may read as news to the engine, which asked for the teardown.
TEST_F(NetManager, ATeardownBeforeTheStartIsReportedStaysSilent)
{
    YxResult established = yx::kFailed, tornDown = yx::kFailed;
    ui([&] {
        established = manager->establishNetworkLink(false);
        tornDown = manager->teardownNetworkLink();
    });
    EXPECT_EQ(established, yx::kOk);
    EXPECT_EQ(tornDown, yx::kOk);
    host.RunUntilIdle();
    EXPECT_EQ(link.events, std::vector<std::string>{});
    EXPECT_EQ(manager->getNetConnection(), nullptr);
    ASSERT_EQ(establish(false), yx::kOk);
    EXPECT_EQ(link.events, std::vector<std::string>{"established:00000000"}) << "a new link comes up as before";

    // A teardown whose connection is replaced before it stops leaves nothing behind: the new
    // link's loss is still heard.
    link.events.clear();
    ui([&] {
        EXPECT_EQ(manager->teardownNetworkLink(), yx::kOk);
        EXPECT_EQ(manager->establishNetworkLink(false), yx::kOk);
    });
    ASSERT_TRUE(waitFor([&] { return !link.events.empty(); }));
    Kwd::Host::DropDataConnections();
    ASSERT_TRUE(waitFor([&] { return link.events.size() >= 2; }));
    EXPECT_EQ(link.events, (std::vector<std::string>{"established:00000000", "lost"}));
}

TEST_F(NetManager, ClosingAnIPv4SocketTearsTheLinkDown)
{
    ASSERT_EQ(establish(false), yx::kOk);
    auto echo = peer("echo", kOtherHost);
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events);
    ui([&] { socket->connect(YxSockAddrIN(kOtherHost, echo.Port())); });
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    link.events.clear();
    ui([&] { socket->close(false); });
    host.RunUntilIdle();
    EXPECT_EQ(manager->getNetConnection(), nullptr);
    EXPECT_TRUE(link.events.empty());
}

TEST_F(NetManager, AStartTheNetworkRefusesReachesTheLinkListener)
{
    Kwd::Host::FailDataConnectionStarts(Kwd::E_NETWORK_UNAVAILABLE);
    ASSERT_EQ(establish(false), yx::kOk);
    ASSERT_EQ(link.events.size(), 1u);
    EXPECT_NE(link.events[0], "established:00000000");
    EXPECT_EQ(link.events[0].substr(0, 14), "established:C0");
    // The connection never started, so stopping it fails, and the teardown says so.
    YxResult r = yx::kOk;
    ui([&] { r = manager->teardownNetworkLink(); });
    EXPECT_TRUE(yx::failed(r));
}

TEST_F(NetManager, TheCurrentAddressIsKnownOnWifiOnly)
{
    YxHostAddress address;
    YxResult r = yx::kOk;
    ui([&] { r = manager->getCurrentAddress(address); });
    EXPECT_EQ(r, yx::kFailed) << "no connection";
    ASSERT_EQ(establish(true), yx::kOk);
    ui([&] { r = manager->getCurrentAddress(address); });
    EXPECT_EQ(r, yx::kOk);
    EXPECT_EQ(address.getIPv4(), 0x0A000007u);  // the profile's 10.0.0.7
    ui([&] { manager->teardownNetworkLink(); });
    host.RunUntilIdle();
    ASSERT_EQ(establish(false), yx::kOk);
    ui([&] { r = manager->getCurrentAddress(address); });
    EXPECT_EQ(r, yx::kFailed) << "packet data";
}

TEST_F(NetManager, ResumeAnswersAtOnceAndSocketsHonourTheirType)
{
    YxResult r = yx::kFailed;
    ui([&] { r = manager->resume(); });
    EXPECT_EQ(r, yx::kOk);
    EXPECT_EQ(link.events, std::vector<std::string>{"resumed:00000000"});
    EXPECT_FALSE(manager->isShuttingDown());
    manager->beginShutdown();
    EXPECT_TRUE(manager->isShuttingDown());
}

TEST_F(NetManager, ADatagramSocketReportsItsBindAndReceivesEachDatagram)
{
    SocketEvents& events = newEvents();
    YxAsyncSocket* socket = newSocket(events, Yx_SOCKET_DATAGRAM);
    YxSockAddrIN at;
    ui([&] {
        EXPECT_EQ(socket->bind(YxSockAddrIN(kLocalHost, 0)), yx::kOk);
        socket->getSocketAddress(at);
    });
    EXPECT_EQ(events.events, std::vector<std::string>{"bind:00000000"});
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(at.getPort());
    to.sin_addr.s_addr = htonl(kLocalHost);
    for (const char* datagram : {"trigger one", "two"})
        ::sendto(sender, datagram, strlen(datagram), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(sender);
    ASSERT_TRUE(waitFor([&] { return events.received.size() >= 14; }));
    EXPECT_EQ(events.received, "trigger onetwo");
}
