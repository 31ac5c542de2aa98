// The download agent itself (store/agent, run by the platform in a child kwd-apphost): started
// by the store's check timer, it answers the link, fetches the package from the stand-in and
// installs it; the store hears the completion.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/gostra_util.h"
#include "store_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

int FreeUdpPort()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string AgentProfile()
{
    return "[system]\nVODuvurLinkPort=" + std::to_string(FreeUdpPort()) +
           "\nGostraLinkPort=" + std::to_string(FreeUdpPort()) + "\n[apps]\n70bzx26k3m=" + VODUVUR_APP + "\n";
}

bool Installed(StoreHarness& store, const std::string& appId)
{
    for (const std::string& line : store.host.DeviceLog("packages")) {
        if (line.find(appId) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(StoreDownloadAgent, TheAgentStartedByTheStoreDownloadsAndInstallsAPackage)
{
    StoreHarness store("", true, {}, AgentProfile());
    store.fixture.Script(
        "/pkg/app.oap", json::array({{{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 5000}}}));
    store.OnApp([&] { store.engine->RequestBdPendingJobs(); });
    store.host.Advance(1500);  // silent: the agent is started
    ASSERT_TRUE(store.host.WaitFor([&] { return !store.PendingReports().empty(); }, std::chrono::milliseconds(20000)));
    EXPECT_TRUE(store.PendingReports()[0].empty());

    int tId = 0;
    store.OnApp([&] { tId = CGostraUtil::GetInstance()->GenerateUniqueTransactionId(); });
    CGostraReqAppBase app;
    app.SetTransactionId(tId);
    app.SetProductId(L"P1");
    app.SetAppId(L"com.example.app");
    app.SetAppName(L"com.example.app.oap");
    app.SetAppUri(String((store.HttpBase() + "/pkg/app.oap").c_str()));
    app.SetContentSize(5000);
    ASSERT_EQ(store.Send(EGOSTRA_INTERFACE_APP, app), E_SUCCESS);
    ASSERT_TRUE(
        store.host.WaitFor([&] { return !store.CompletionsOf(tId).empty(); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_APP);
    EXPECT_TRUE(
        store.host.WaitFor([&] { return Installed(store, "com.example.app"); }, std::chrono::milliseconds(20000)));
    bool sawGet = false;
    for (const json& request : store.fixture.Requests()) {
        sawGet = sawGet || request.value("path", "") == "/pkg/app.oap";
    }
    EXPECT_TRUE(sawGet);
}

TEST(StoreDownloadAgent, AStoreRestartedMidDownloadGetsTheJobBack)
{
    StoreHarness store("", true, {}, AgentProfile());
    json held = {{"kind", "hold"},
                 {"then", {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 4000}}}};
    store.fixture.Script("/pkg/slow.oap", json::array({held}));
    store.OnApp([&] { store.engine->RequestBdPendingJobs(); });
    store.host.Advance(1500);
    ASSERT_TRUE(store.host.WaitFor([&] { return !store.PendingReports().empty(); }, std::chrono::milliseconds(20000)));
    int tId = 0;
    store.OnApp([&] { tId = CGostraUtil::GetInstance()->GenerateUniqueTransactionId(); });
    CGostraReqAppBase app;
    app.SetTransactionId(tId);
    app.SetProductId(L"P9");
    app.SetAppId(L"com.example.slow");
    app.SetAppName(L"com.example.slow.oap");
    app.SetAppUri(String((store.HttpBase() + "/pkg/slow.oap").c_str()));
    app.SetContentSize(4000);
    ASSERT_EQ(store.Send(EGOSTRA_INTERFACE_APP, app), E_SUCCESS);
    ASSERT_TRUE(store.host.WaitFor([&] { return store.fixture.InFlight() == 1; }, std::chrono::milliseconds(20000)));
    // The store goes (its session stops; the agent keeps the download) and comes back.
    store.OnApp([&] {
        store.engine->ReleaseInterfaceCb(&store);
        delete store.engine;
        store.engine = nullptr;
    });
    store.host.RunUntilIdle();  // the old link's socket is let go
    store.OnApp([&] {
        store.engine = new CGostraEngInterface();
        ASSERT_EQ(store.engine->Construct(), E_SUCCESS);
        store.engine->AppendInterfaceCb(&store);
        store.engine->RequestBdPendingJobs();
    });
    bool got = store.host.WaitFor([&] { return store.PendingReports().size() == 2; }, std::chrono::milliseconds(20000));
    store.fixture.Release();
    ASSERT_TRUE(got);
    auto jobs = store.PendingReports()[1];
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].productId, "P9");
    ASSERT_TRUE(store.host.WaitFor([&] { return !store.CompletionsOf(jobs[0].tId).empty(); },
                                   std::chrono::milliseconds(20000)));
    EXPECT_EQ(store.CompletionsOf(jobs[0].tId)[0].type, EGOSTRA_INTERFACE_APP);
    EXPECT_TRUE(
        store.host.WaitFor([&] { return Installed(store, "com.example.slow"); }, std::chrono::milliseconds(20000)));
}
