#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwd/host/network.h"
#include "kwd/net.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Net;

namespace {

// Records Wi-Fi and connection events as text, in the order they come.
struct WifiEvents : Wifi::IWifiManagerEventListener, INetConnectionEventListener {
    void OnWifiActivated(result) override { seen.push_back("activated"); }
    void OnWifiDeactivated(result) override { seen.push_back("deactivated"); }
    void OnWifiConnected(const String& ssid, result) override { seen.push_back("connected " + ssid.ToUtf8()); }
    void OnWifiDisconnected() override { seen.push_back("disconnected"); }
    void OnWifiRssiChanged(long rssi) override { seen.push_back("rssi " + std::to_string(rssi)); }
    void OnWifiScanCompletedN(const Collection::IList*, result) override { seen.push_back("scan"); }

    void OnNetConnectionStarted(NetConnection& c, result r) override { Note(c, "started", r); }
    void OnNetConnectionStopped(NetConnection& c, result r) override { Note(c, "stopped", r); }
    void OnNetConnectionSuspended(NetConnection& c) override { Note(c, "suspended", E_SUCCESS); }
    void OnNetConnectionResumed(NetConnection& c) override { Note(c, "resumed", E_SUCCESS); }
    void Note(NetConnection& c, const std::string& what, result r)
    {
        std::string bearer = c.GetBearerType() == NET_BEARER_WIFI ? "wifi " : "data ";
        seen.push_back(bearer + what + (r == E_SUCCESS ? "" : std::string(" ") + GetErrorMessage(r)));
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(seen);
        return taken;
    }
    std::vector<std::string> seen;
};

class NetWifi : public testing::Test {
protected:
    explicit NetWifi(const std::string& wifi = "activated=1\n")
        : host("[accounts]\nSNS=1:1\nWIFI=3:3\nEMail=2:1\n[network]\naddress=10.0.0.7\n[wifi]\n" + wifi, "wifi")
    {}

    // Applies a host change and returns what the listeners heard of it.
    std::vector<std::string> After(const std::function<void()>& change)
    {
        change();
        EXPECT_TRUE(host.RunUntilIdle());
        return events.Take();
    }

    kwdhost::Host host;
    WifiEvents events;
};

using Seen = std::vector<std::string>;

}  // namespace

TEST_F(NetWifi, TheManagerHearsEachChangeInOrder)
{
    Wifi::WifiManager manager;
    EXPECT_EQ(manager.Construct(events), E_INVALID_STATE);  // this thread runs no loop
    host.Call([&] { ASSERT_EQ(manager.Construct(events), E_SUCCESS); });
    EXPECT_TRUE(manager.IsActivated());
    EXPECT_FALSE(manager.IsConnected());
    // clang-format off
    struct { std::function<void()> change; Seen heard; bool activated; bool connected; } steps[] = {
        {[] { Host::SetWifiAccessPoint("HomeAP"); }, {"connected HomeAP"},                       true,  true},
        {[] { Host::SetWifiAccessPoint("HomeAP"); }, {},                                         true,  true},
        {[] { Host::SetWifiRssi(-71); },             {"rssi -71"},                               true,  true},
        {[] { Host::SetWifiRssi(-71); },             {},                                         true,  true},
        {[] { Host::SetWifiAccessPoint("Cafe"); },   {"disconnected", "connected Cafe"},          true,  true},
        {[] { Host::SetWifiActivated(false); },      {"disconnected", "deactivated"},            false, false},
        {[] { Host::SetWifiActivated(false); },      {},                                         false, false},
        {[] { Host::SetWifiRssi(-40); },             {},                                         false, false},
        {[] { Host::SetWifiAccessPoint("HomeAP"); }, {"activated", "connected HomeAP"},          true,  true},
        {[] { Host::SetWifiAccessPoint(""); },       {"disconnected"},                           true,  false},
    };
    // clang-format on
    for (const auto& step : steps) {
        EXPECT_EQ(After(step.change), step.heard);
        EXPECT_EQ(manager.IsActivated(), step.activated);
        EXPECT_EQ(manager.IsConnected(), step.connected);
    }
    // A manager deleted before a change reaches it hears nothing of it.
    auto gone = std::make_unique<Wifi::WifiManager>();
    EXPECT_EQ(After([&] {
                  host.Call([&] {
                      ASSERT_EQ(gone->Construct(events), E_SUCCESS);
                      Host::SetWifiAccessPoint("Late");
                      gone.reset();
                  });
              }),
              Seen{"connected Late"});
}

namespace {

class NetWifiJoined : public NetWifi {
protected:
    NetWifiJoined() : NetWifi("ssid=HomeAP\n") {}
};

}  // namespace

TEST_F(NetWifiJoined, TheProfilesAccessPointIsJoinedAtStart)
{
    Wifi::WifiManager manager;
    EXPECT_TRUE(manager.IsActivated());
    EXPECT_TRUE(manager.IsConnected());
}

TEST_F(NetWifi, AWifiConnectionNeedsAnAccessPointAndStopsWhenItGoes)
{
    NetAccountManager accounts;
    accounts.Construct();
    NetConnection wifi;
    NetConnection data;
    ASSERT_EQ(wifi.Construct(accounts.GetNetAccountId(NET_BEARER_WIFI)), E_SUCCESS);
    ASSERT_EQ(data.Construct(accounts.GetAppNetAccountId(String(L"SNS"))), E_SUCCESS);
    host.Call([&] {
        wifi.AddNetConnectionListener(events);
        data.AddNetConnectionListener(events);
        EXPECT_EQ(wifi.Start(), E_NETWORK_UNAVAILABLE);
        EXPECT_EQ(data.Start(), E_SUCCESS);
    });
    EXPECT_EQ(After([] {}), (Seen{"data started"}));
    Host::SetWifiAccessPoint("HomeAP");
    host.Call([&] { EXPECT_EQ(wifi.Start(), E_SUCCESS); });
    EXPECT_EQ(After([] {}), (Seen{"wifi started"}));
    EXPECT_EQ(After([] { Host::SetWifiAccessPoint(""); }), (Seen{"wifi stopped E_NETWORK_UNAVAILABLE"}));
    EXPECT_EQ(wifi.GetConnectionState(), NET_CONNECTION_STATE_STOPPED);
    EXPECT_EQ(data.GetConnectionState(), NET_CONNECTION_STATE_STARTED);
    EXPECT_EQ(After([] { Host::SetWifiAccessPoint("HomeAP"); }), Seen{});  // stopped for good
}

// The address is the profile's; information exists only while the connection is started.
TEST_F(NetWifi, AStartedConnectionTellsItsBearerAndAddress)
{
    Host::SetWifiAccessPoint("HomeAP");
    NetConnection wifi;
    NetConnection data;
    wifi.Construct(3);
    data.Construct(1);
    EXPECT_EQ(wifi.GetNetConnectionInfo(), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    host.Call([&] {
        wifi.Start();
        data.Start();
    });
    for (NetConnection* c : {&wifi, &data}) {
        const NetConnectionInfo* info = c->GetNetConnectionInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetBearerType(), c->GetBearerType());
        EXPECT_EQ(info->GetLocalAddress()->ToString(), String(L"10.0.0.7"));
    }
    host.Call([&] { data.Stop(); });
    EXPECT_EQ(data.GetNetConnectionInfo(), nullptr);
    Host::SetWifiAccessPoint("");
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(wifi.GetNetConnectionInfo(), nullptr);  // stopped with its access point
}

TEST_F(NetWifi, PacketDataIsSuspendedAndResumedUnderItsConnections)
{
    Host::SetWifiAccessPoint("HomeAP");
    NetConnection wifi;
    NetConnection data;
    wifi.Construct(3);
    data.Construct(1);
    host.Call([&] {
        wifi.AddNetConnectionListener(events);
        data.AddNetConnectionListener(events);
        wifi.Start();
        data.Start();
    });
    EXPECT_EQ(After([] {}), (Seen{"wifi started", "data started"}));
    EXPECT_EQ(After([] { Host::SetDataConnectionsSuspended(true); }), (Seen{"data suspended"}));
    EXPECT_EQ(data.GetConnectionState(), NET_CONNECTION_STATE_SUSPENDED);
    EXPECT_EQ(After([] { Host::SetDataConnectionsSuspended(true); }), Seen{});
    Sockets::Socket socket;  // a suspended connection still carries sockets
    EXPECT_EQ(socket.Construct(data, Sockets::NET_SOCKET_AF_IPV4, Sockets::NET_SOCKET_TYPE_STREAM,
                               Sockets::NET_SOCKET_PROTOCOL_TCP),
              E_SUCCESS);
    EXPECT_EQ(After([] { Host::SetDataConnectionsSuspended(false); }), (Seen{"data resumed"}));
    EXPECT_EQ(data.GetConnectionState(), NET_CONNECTION_STATE_RESUMED);
    host.Call([&] { EXPECT_EQ(data.Stop(), E_SUCCESS); });
    EXPECT_EQ(After([] { Host::SetDataConnectionsSuspended(true); }), (Seen{"data stopped"}));
}

TEST_F(NetWifi, TheAccountNamesComeInProfileOrder)
{
    NetAccountManager accounts;
    accounts.Construct();
    Collection::IList* names = accounts.GetNetAccountNamesN();
    ASSERT_NE(names, nullptr);
    std::vector<std::string> got;
    for (int i = 0; i < names->GetCount(); ++i) {
        got.push_back(static_cast<String*>(names->GetAt(i))->ToUtf8());
    }
    names->RemoveAll(true);
    delete names;
    EXPECT_EQ(got, (std::vector<std::string>{"SNS", "WIFI", "EMail"}));
}
