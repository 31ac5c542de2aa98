// The download agent itself (store/agent, run by the platform in a child kwd-apphost): started
// by the store's check timer, it answers the link, fetches the package from the stand-in and
// installs it; the store hears the completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/gostra_util.h"
#include "store_harness.h"
#include "store_testing/agent_link_peer.h"
#include "store_testing/package_judge.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

std::string AgentProfile() { return AgentAppProfile(VODUVUR_APP); }

bool Installed(StoreHarness& store, const std::string& appId)
{
    for (const std::string& line : store.host.DeviceLog("packages")) {
        if (line.find(appId) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The pid of the agent this test process started, or -1.
int AgentChild()
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        int parent = 0;
        if (!(stat >> pid >> name >> state >> parent) || parent != ::getpid()) {
            continue;
        }
        // A child gone between the open and the read fails the read (ESRCH): getline then
        // reads nothing, where a stream buffer iterator would throw out of the test.
        std::ifstream commandLine(entry.path() / "cmdline");
        std::string words;
        std::getline(commandLine, words);
        if (words.find(VODUVUR_APP) != std::string::npos && state != "Z") {
            return std::stoi(pid);
        }
    }
    return -1;
}

// Whether the platform counts the agent running (it refuses to start a second one).
bool AgentRunning(StoreHarness& store)
{
    bool running = true;
    store.OnApp([&] { running = CGostraUtil::IsApplicationRunning(String(STR_VODUVUR_APPID)); });
    return running;
}

// The agent's "awake" datagrams the store heard: one each time an agent came up.
std::size_t AwakesHeard(StoreHarness& store)
{
    std::size_t count = 0;
    for (const std::string& line : store.LogLines()) {
        count += line.find("[GOSTRAENG][NET]BD Awake!!") != std::string::npos;
    }
    return count;
}

// The one job a pending-jobs report gave back ends in the install of its app.
void ExpectTheJobBackAndInstalled(StoreHarness& store, const std::vector<StoreHarness::Job>& jobs,
                                  const std::string& product, const std::string& appId)
{
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].productId, product);
    ASSERT_TRUE(store.host.WaitFor([&] { return !store.CompletionsOf(jobs[0].tId).empty(); },
                                   std::chrono::milliseconds(20000)));
    EXPECT_EQ(store.CompletionsOf(jobs[0].tId)[0].type, EGOSTRA_INTERFACE_APP);
    ASSERT_TRUE(store.host.WaitFor([&] { return Installed(store, appId); }, std::chrono::milliseconds(20000)));
}

// A store whose agent is up (the pending-jobs request starts it and it reported none).
void StartAgent(StoreHarness& store)
{
    store.OnApp([&] { store.engine->RequestBdPendingJobs(); });
    store.host.Advance(1500);  // silent: the agent is started
    ASSERT_TRUE(store.host.WaitFor([&] { return !store.PendingReports().empty(); }, std::chrono::milliseconds(20000)));
}

// Orders a product's package of `size` bytes from the fixture's `path`; the transaction id.
int OrderPackage(StoreHarness& store, const std::string& product, const std::string& appId, const std::string& path,
                 int size, std::string fileName = "")
{
    fileName = fileName.empty() ? appId + ".oap" : fileName;
    int tId = 0;
    store.OnApp([&] { tId = CGostraUtil::GetInstance()->GenerateUniqueTransactionId(); });
    CGostraReqAppBase app;
    app.SetTransactionId(tId);
    app.SetProductId(String(product.c_str()));
    app.SetAppId(String(appId.c_str()));
    app.SetAppName(String(fileName.c_str()));
    app.SetAppUri(String((store.HttpBase() + path).c_str()));
    app.SetContentSize(size);
    EXPECT_EQ(store.Send(EGOSTRA_INTERFACE_APP, app), E_SUCCESS);
    return tId;
}

// The "Range" fields of the fixture's GETs of the path, in order ("" for none).
std::vector<std::string> RangesAsked(StoreHarness& store, const std::string& path)
{
    std::vector<std::string> ranges;
    for (const json& request : store.fixture.Requests()) {
        if (request.value("path", "") != path) {
            continue;
        }
        std::string range;
        for (const json& field : request["headers"]) {
            if (field[0] == "Range") {
                range = field[1];
            }
        }
        ranges.push_back(range);
    }
    return ranges;
}

// Brings a stopped agent up (the store's check starts it) and asks it for its jobs: its report.
std::vector<StoreHarness::Job> RestartAgent(StoreHarness& store)
{
    std::size_t awakes = AwakesHeard(store);
    store.OnApp([&] { store.engine->RequestBdPendingJobs(); });
    store.host.Advance(1500);
    EXPECT_TRUE(store.host.WaitFor([&] { return AwakesHeard(store) > awakes; }, std::chrono::milliseconds(20000)));
    std::size_t reports = store.PendingReports().size();
    store.OnApp([&] { store.engine->RequestBdPendingJobs(); });
    EXPECT_TRUE(
        store.host.WaitFor([&] { return store.PendingReports().size() > reports; }, std::chrono::milliseconds(20000)));
    return store.PendingReports().empty() ? std::vector<StoreHarness::Job>{} : store.PendingReports().back();
}

// Ends the agent this test started (a termination the platform asks for) and waits until the
// platform would start it again.
void StopAgent(StoreHarness& store)
{
    if (int agent = AgentChild(); agent > 0) {
        ::kill(agent, SIGTERM);
    }
    ASSERT_TRUE(store.host.WaitFor([&] { return AgentChild() < 0; }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(store.host.WaitFor([&] { return !AgentRunning(store); }, std::chrono::milliseconds(20000)));
}

// The link port `key` ("VODuvurLinkPort", "GostraLinkPort") of `profile`.
int ProfilePort(const std::string& profile, const std::string& key)
{
    return std::stoi(profile.substr(profile.find(key + "=") + key.size() + 1));
}

// A pause of `product`, sent by the store over its link (the agent heeds no other sender).
void SendPause(StoreHarness& store, const std::string& product)
{
    store.OnApp([&] { store.engine->GetBDConnection()->Communicator()->BDCommPauseDownload(String(product.c_str())); });
}

bool StoreLogHas(StoreHarness& store, const std::string& text)
{
    for (const std::string& line : store.LogLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether a part of the app's package lies in the agent's downloads.
bool PackageLeft(StoreHarness& store, const std::string& appId)
{
    return std::filesystem::exists(store.host.DeviceFolder() + "/apps/70bzx26k3m/Home/Downloads/" + appId + ".oap");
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
    ExpectTheJobBackAndInstalled(store, store.PendingReports()[1], "P9", "com.example.slow");
}

// A transfer cut at each step goes on from the bytes the agent kept; the installed package is
// the fixture's, byte for byte. A package that does not check out is never installed.
TEST(StoreDownloadAgent, ACutDownloadResumesAndOnlyTheExactPackageIsInstalled)
{
    const json whole = {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 5000}};
    auto cut = [&](int bytes) {
        json answer = whole;
        answer["kind"] = "truncated";
        answer["bytes"] = bytes;
        return answer;
    };
    json wholeIgnoringRanges = whole;
    wholeIgnoringRanges["ranges"] = false;
    json lyingRange = whole;
    lyingRange["range_start"] = 0;
    json shortRange = whole;
    shortRange["range_bytes"] = 1000;
    json longer = whole;
    longer["size"] = 6000;
    const json drop = {{"kind", "drop"}};
    struct Case {
        const char* name;
        json answers;  // an array
        bool installed;
        std::vector<std::string> ranges;  // the Range field of each GET
        int seed = 0;                     // of the package installed
    };
    auto version = [](json answer, const char* etag, int seed) {
        answer["etag"] = etag;
        answer["seed"] = seed;
        return answer;
    };
    const std::vector<Case> cases = {
        {"dropped before the header", json::array({drop, whole}), true, {"", ""}},
        {"cut after the header", json::array({cut(0), whole}), true, {"", ""}},
        {"cut mid-body", json::array({cut(2500), whole}), true, {"", "bytes=2500-"}},
        {"cut before the last byte", json::array({cut(4999), whole}), true, {"", "bytes=4999-"}},
        {"cut twice", json::array({cut(1000), cut(1000), whole}), true, {"", "bytes=1000-", "bytes=2000-"}},
        {"resumed whole by a server without ranges",
         json::array({cut(2500), wholeIgnoringRanges}),
         true,
         {"", "bytes=2500-"}},
        {"a resumed range that starts elsewhere", json::array({cut(2500), lyingRange}), false, {"", "bytes=2500-"}},
        {"a resumed range that stops short", json::array({cut(2500), shortRange}), false, {"", "bytes=2500-"}},
        {"more bytes than announced", json::array({longer}), false, {""}},
        {"no byte in three transfers", json::array({cut(0), cut(0), cut(0)}), false, {"", "", ""}},
        {"not found", json::array({{{"status", 404}}}), false, {""}},
        {"resumed on the same version",
         json::array({version(cut(2500), "\"v1\"", 0), version(whole, "\"v1\"", 0)}),
         true,
         {"", "bytes=2500-"}},
        {"a package changed since the cut comes whole",
         json::array({version(cut(2500), "\"v1\"", 0), version(whole, "\"v2\"", 7)}),
         true,
         {"", "bytes=2500-"},
         7},
    };
    StoreHarness store("", true, {}, AgentProfile());
    StartAgent(store);
    const std::string digest = FixturePackageDigest(5000);
    ASSERT_EQ(digest.size(), 64u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::string path = "/pkg/cut" + std::to_string(i) + ".oap";
        std::string appId = "com.example.cut" + std::to_string(i);
        store.fixture.Script(path, cases[i].answers);
        int tId = OrderPackage(store, "C" + std::to_string(i), appId, path, 5000);
        ASSERT_TRUE(
            store.host.WaitFor([&] { return !store.CompletionsOf(tId).empty(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(store.CompletionsOf(tId)[0].type,
                  cases[i].installed ? EGOSTRA_INTERFACE_APP : EGOSTRA_INTERFACE_ERROR);
        if (cases[i].installed) {
            ASSERT_TRUE(store.host.WaitFor([&] { return Installed(store, appId); }, std::chrono::milliseconds(20000)));
            EXPECT_EQ(InstalledDigest(store.host, appId),
                      cases[i].seed == 0 ? digest : FixturePackageDigest(5000, cases[i].seed));
        } else {
            EXPECT_FALSE(Installed(store, appId));
        }
        EXPECT_EQ(RangesAsked(store, path), cases[i].ranges);
    }
}

// An agent killed mid-download comes back (the store's check starts it again) with its job:
// it goes on from the bytes it kept and installs the exact package.
TEST(StoreDownloadAgent, AKilledAgentResumesItsJobFromTheBytesItKept)
{
    const json whole = {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 4000}};
    json cut = whole;
    cut["kind"] = "truncated";
    cut["bytes"] = 1500;
    StoreHarness store("", true, {}, AgentProfile());
    StartAgent(store);
    store.fixture.Script("/pkg/kill.oap",
                         json::array({cut, {{"kind", "hold"}, {"then", whole}}, {{"kind", "hold"}, {"then", whole}}}));
    OrderPackage(store, "K1", "com.example.kill", "/pkg/kill.oap", 4000);
    // Killed while its resumed GET is held: the cut answer too counts as in flight while it
    // goes out, so one GET in flight alone may still be the first.
    ASSERT_TRUE(store.host.WaitFor(
        [&] { return RangesAsked(store, "/pkg/kill.oap").size() == 2 && store.fixture.InFlight() == 1; },
        std::chrono::milliseconds(20000)));
    int agent = AgentChild();
    ASSERT_GT(agent, 0);
    ::kill(agent, SIGKILL);
    ASSERT_TRUE(store.host.WaitFor([&] { return AgentChild() < 0; }, std::chrono::milliseconds(20000)));
    store.fixture.Release();  // the held answer goes to no one
    // The platform lets the agent go a moment after it is reaped; until then it refuses to
    // start it again.
    ASSERT_TRUE(store.host.WaitFor([&] { return !AgentRunning(store); }, std::chrono::milliseconds(20000)));

    // The store's check, finding the agent silent, starts it again; it counts the agent alive
    // at once (its second chance), so only the next ask gets the job back. The agent's resumed
    // transfer is held meanwhile: released only once it has arrived, as a release counts for
    // the GETs already there.
    std::size_t awakes = AwakesHeard(store);
    store.OnApp([&] { store.engine->RequestBdPendingJobs(); });
    store.host.Advance(1500);
    ASSERT_TRUE(store.host.WaitFor([&] { return AwakesHeard(store) > awakes; }, std::chrono::milliseconds(20000)));
    store.OnApp([&] { store.engine->RequestBdPendingJobs(); });
    bool back =
        store.host.WaitFor([&] { return !store.PendingReports().back().empty(); }, std::chrono::milliseconds(20000));
    bool resumed = store.host.WaitFor([&] { return RangesAsked(store, "/pkg/kill.oap").size() == 3; },
                                      std::chrono::milliseconds(20000));
    store.fixture.Release();
    ASSERT_TRUE(back) << store.PendingReports().size() << " reports; agent " << AgentChild();
    ASSERT_TRUE(resumed);
    ExpectTheJobBackAndInstalled(store, store.PendingReports().back(), "K1", "com.example.kill");
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(InstalledDigest(store.host, "com.example.kill"), FixturePackageDigest(4000));
    EXPECT_EQ(RangesAsked(store, "/pkg/kill.oap"), (std::vector<std::string>{"", "bytes=1500-", "bytes=1500-"}));
}

// The agent's storage fills mid-download: the store hears the failure, nothing is installed and
// the agent keeps no part of the package.
TEST(StoreDownloadAgent, AWriteThatFailsMidDownloadInstallsNothing)
{
    StoreHarness store("", true, {}, AgentProfile() + "[storage]\nHome=65536\n");
    StartAgent(store);
    store.fixture.Script(
        "/pkg/full.oap",
        json::array({{{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 100000}}}));
    int tId = OrderPackage(store, "F1", "com.example.full", "/pkg/full.oap", 100000);
    ASSERT_TRUE(
        store.host.WaitFor([&] { return !store.CompletionsOf(tId).empty(); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_ERROR);
    EXPECT_FALSE(Installed(store, "com.example.full"));
    EXPECT_EQ(RangesAsked(store, "/pkg/full.oap").size(), 1u);  // a full disk is no cut to resume
    bool partLeft = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(store.host.DeviceFolder())) {
        partLeft = partLeft || entry.path().filename() == "com.example.full.oap";
    }
    EXPECT_FALSE(partLeft);
}

// A job the agent cannot keep on storage would not outlive it: the order is refused before any
// byte is fetched.
TEST(StoreDownloadAgent, AnOrderTheAgentCannotKeepIsRefused)
{
    StoreHarness store("", true, {}, AgentProfile());
    // The journal's name taken by a folder: neither read nor replaced.
    std::filesystem::create_directories(store.host.DeviceFolder() + "/apps/70bzx26k3m/Home/VODuvurJobs.ini");
    StartAgent(store);
    store.fixture.Script(
        "/pkg/kept.oap",
        json::array({{{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 3000}}}));
    int tId = OrderPackage(store, "J1", "com.example.kept", "/pkg/kept.oap", 3000);
    ASSERT_TRUE(
        store.host.WaitFor([&] { return !store.CompletionsOf(tId).empty(); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_ERROR);
    EXPECT_TRUE(RangesAsked(store, "/pkg/kept.oap").empty());
    EXPECT_FALSE(Installed(store, "com.example.kept"));
}

// A paused download stops with its bytes kept: the agent answers with the bytes it holds,
// reports the job paused (4) at its percentage, also after it was restarted, fetches nothing
// meanwhile, and, ordered again, asks for the rest only; what it installs is the server's
// package. A pause of a product it does not carry fails.
TEST(StoreDownloadAgent, APausedDownloadKeepsItsBytesAndGoesOnWhenOrderedAgain)
{
    const std::string profile = AgentProfile();
    const json whole = {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 4000}};
    json cut = whole;
    cut["kind"] = "truncated";
    cut["bytes"] = 1000;
    StoreHarness store("", true, {}, profile);
    StartAgent(store);
    store.fixture.Script("/pkg/pause.oap", json::array({cut, {{"kind", "hold"}, {"then", whole}}}));
    OrderPackage(store, "Q1", "com.example.pause", "/pkg/pause.oap", 4000);
    ASSERT_TRUE(store.host.WaitFor(
        [&] { return RangesAsked(store, "/pkg/pause.oap").size() == 2 && store.fixture.InFlight() == 1; },
        std::chrono::milliseconds(20000)));
    SendPause(store, "Q1");
    bool answered =
        store.host.WaitFor([&] { return StoreLogHas(store, "downloadSize = 1000"); }, std::chrono::milliseconds(20000));
    store.fixture.Release();  // the held answer goes to no one
    ASSERT_TRUE(answered);
    SendPause(store, "NOPE");
    EXPECT_TRUE(
        store.host.WaitFor([&] { return StoreLogHas(store, "Cancel = FAIL"); }, std::chrono::milliseconds(20000)));

    // The store gone and back: the agent, holding only a paused job, had ended with it; started
    // again it reports the job paused and fetches nothing.
    store.OnApp([&] {
        store.engine->ReleaseInterfaceCb(&store);
        delete store.engine;
        store.engine = nullptr;
    });
    ASSERT_TRUE(store.host.WaitFor([&] { return AgentChild() < 0; }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(store.host.WaitFor([&] { return !AgentRunning(store); }, std::chrono::milliseconds(20000)));
    store.OnApp([&] {
        store.engine = new CGostraEngInterface();
        ASSERT_EQ(store.engine->Construct(), E_SUCCESS);
        store.engine->AppendInterfaceCb(&store);
    });
    std::size_t reports = store.PendingReports().size();
    store.OnApp([&] { store.engine->RequestBdPendingJobs(); });
    store.host.Advance(1500);
    ASSERT_TRUE(
        store.host.WaitFor([&] { return store.PendingReports().size() > reports; }, std::chrono::milliseconds(20000)));
    const std::vector<StoreHarness::Job> jobs = store.PendingReports().back();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].productId, "Q1");
    EXPECT_EQ(jobs[0].status, 4);
    EXPECT_EQ(jobs[0].percentage, 25);
    store.host.Advance(3000);
    store.host.RunUntilIdle();
    EXPECT_EQ(RangesAsked(store, "/pkg/pause.oap").size(), 2u);

    // Ordered again under a new address (the old one may have expired): the rest from there.
    store.fixture.Script("/pkg/pause-again.oap", json::array({whole}));
    int tId = OrderPackage(store, "Q1", "com.example.pause", "/pkg/pause-again.oap", 4000);
    ASSERT_TRUE(
        store.host.WaitFor([&] { return !store.CompletionsOf(tId).empty(); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_APP);
    ASSERT_TRUE(
        store.host.WaitFor([&] { return Installed(store, "com.example.pause"); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(InstalledDigest(store.host, "com.example.pause"), FixturePackageDigest(4000));
    EXPECT_EQ(RangesAsked(store, "/pkg/pause.oap"), (std::vector<std::string>{"", "bytes=1000-"}));
    EXPECT_EQ(RangesAsked(store, "/pkg/pause-again.oap"), (std::vector<std::string>{"bytes=1000-"}));
}

// A pause the agent cannot record would not outlive it (started again, the job would fetch):
// it is refused and the download goes on to its install.
TEST(StoreDownloadAgent, APauseTheAgentCannotRecordIsRefused)
{
    const std::string profile = AgentProfile();
    const json whole = {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 4000}};
    json cut = whole;
    cut["kind"] = "truncated";
    cut["bytes"] = 1000;
    StoreHarness store("", true, {}, profile);
    StartAgent(store);
    store.fixture.Script("/pkg/unkept.oap", json::array({cut, {{"kind", "hold"}, {"then", whole}}}));
    OrderPackage(store, "U1", "com.example.unkept", "/pkg/unkept.oap", 4000);
    ASSERT_TRUE(store.host.WaitFor(
        [&] { return RangesAsked(store, "/pkg/unkept.oap").size() == 2 && store.fixture.InFlight() == 1; },
        std::chrono::milliseconds(20000)));
    // The journal's name taken by a folder: neither read nor replaced.
    const std::string journal = store.host.DeviceFolder() + "/apps/70bzx26k3m/Home/VODuvurJobs.ini";
    std::filesystem::remove(journal);
    std::filesystem::create_directories(journal);
    SendPause(store, "U1");
    bool answered =
        store.host.WaitFor([&] { return StoreLogHas(store, "downloadSize = "); }, std::chrono::milliseconds(20000));
    store.fixture.Release();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(StoreLogHas(store, "Cancel = FAIL"));
    ASSERT_TRUE(
        store.host.WaitFor([&] { return Installed(store, "com.example.unkept"); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(InstalledDigest(store.host, "com.example.unkept"), FixturePackageDigest(4000));
}

// Two products the server names with one file would share its bytes: the second order is
// refused while the first holds the file, and the first, cut and resumed meanwhile, installs
// its own package.
TEST(StoreDownloadAgent, AnOrderForAFileAnotherJobHoldsIsRefused)
{
    const json whole = {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 5000}};
    json cut = whole;
    cut["kind"] = "truncated";
    cut["bytes"] = 2500;
    json other = whole;
    other["seed"] = 5;
    StoreHarness store("", true, {}, AgentProfile());
    StartAgent(store);
    store.fixture.Script("/pkg/first.oap", json::array({cut, {{"kind", "hold"}, {"then", whole}}}));
    store.fixture.Script("/pkg/second.oap", json::array({other}));
    int first = OrderPackage(store, "S1", "com.example.first", "/pkg/first.oap", 5000, "same.oap");
    ASSERT_TRUE(store.host.WaitFor(
        [&] { return RangesAsked(store, "/pkg/first.oap").size() == 2 && store.fixture.InFlight() == 1; },
        std::chrono::milliseconds(20000)));
    int second = OrderPackage(store, "S2", "com.example.second", "/pkg/second.oap", 5000, "same.oap");
    bool refused =
        store.host.WaitFor([&] { return !store.CompletionsOf(second).empty(); }, std::chrono::milliseconds(20000));
    store.host.RunUntilIdle();
    store.fixture.Release();
    ASSERT_TRUE(refused);
    EXPECT_EQ(store.CompletionsOf(second)[0].type, EGOSTRA_INTERFACE_ERROR);
    ASSERT_TRUE(
        store.host.WaitFor([&] { return !store.CompletionsOf(first).empty(); }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(
        store.host.WaitFor([&] { return Installed(store, "com.example.first"); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(InstalledDigest(store.host, "com.example.first"), FixturePackageDigest(5000));
    EXPECT_FALSE(Installed(store, "com.example.second"));
    EXPECT_TRUE(RangesAsked(store, "/pkg/second.oap").empty());
}

namespace {

// One step of the agent's writes that fails, or before which its power goes.
struct AgentFault {
    const char* kind;  // "fail" or "cut"
    long step;         // from the agent's start; 0 for none
};

// The steps a sweep visits: every `stride`th with GOSTRA_AGENT_FAULT_STRIDE (1 for all),
// else four spread from the first to the last (CI's sample).
std::vector<long> SampledSteps(long steps)
{
    std::vector<long> sampled;
    if (const char* env = std::getenv("GOSTRA_AGENT_FAULT_STRIDE")) {
        for (long n = 1, stride = std::max(1L, std::atol(env)); n <= steps; n += stride) {
            sampled.push_back(n);
        }
    } else {
        for (long k = 0; k < 4; ++k) {
            sampled.push_back(1 + k * (steps - 1) / 3);
        }
    }
    if (sampled.empty() || sampled.back() != steps) {
        sampled.push_back(steps);
    }
    sampled.erase(std::unique(sampled.begin(), sampled.end()), sampled.end());
    return sampled;
}

// A package of the fixture's whole answer, ordered from an agent started with `fault`; after a
// cut the agent is started again and its job followed to its end. What the run left: the
// digest installed ("" for none) and whether the resumed job fetched anything.
struct FaultOutcome {
    std::string digest;
    bool cut = false;
    int statusBack = -1;  // the job's status in the report after the cut; -1: not reported
    std::size_t gets = 0;
    std::size_t installsAfterCut = 0;   // of the app, by the agent started again
    std::size_t installsBeforeCut = 0;  // of the app, by the agent cut
};

std::size_t InstallsOf(StoreHarness& store, const std::string& appId)
{
    std::size_t count = 0;
    for (const std::string& line : store.host.DeviceLog("packages")) {
        count += line.find("\t" + appId + "\t") != std::string::npos;
    }
    return count;
}

// The store's log lines that hold `text`.
std::size_t StoreLogCount(StoreHarness& store, const std::string& text)
{
    std::size_t count = 0;
    for (const std::string& line : store.LogLines()) {
        count += line.find(text) != std::string::npos;
    }
    return count;
}

// Whether the transaction has ended for good: failed, or downloaded and its install answered
// (the store completes a download before its install).
bool JobEnded(StoreHarness& store, int tId, std::size_t installsBefore)
{
    std::vector<Completion> done = store.CompletionsOf(tId);
    return !done.empty() &&
           (done[0].type != EGOSTRA_INTERFACE_APP || StoreLogCount(store, "INSTALL COMPLETED") > installsBefore);
}

FaultOutcome RunWithFault(StoreHarness& store, const AgentFault& fault, int run, int size)
{
    FaultOutcome outcome;
    const std::string faults = store.host.DeviceFolder() + "/write-faults";
    std::filesystem::create_directories(faults);
    if (fault.step > 0) {
        std::ofstream(faults + "/70bzx26k3m") << fault.kind << " " << fault.step << "\n";
    }
    const std::string tag = std::to_string(run);
    const std::string path = "/pkg/fault" + tag + ".oap", appId = "com.example.fault" + tag;
    const json whole = {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", size}};
    store.fixture.Script(path, json::array({whole, whole}));  // the second for a resume
    RestartAgent(store);
    std::size_t installs = StoreLogCount(store, "INSTALL COMPLETED");
    int tId = OrderPackage(store, "W" + tag, appId, path, size);
    EXPECT_TRUE(store.host.WaitFor([&] { return JobEnded(store, tId, installs) || AgentChild() < 0; },
                                   std::chrono::milliseconds(20000)));
    if (AgentChild() < 0) {
        outcome.cut = true;
        EXPECT_TRUE(store.host.WaitFor([&] { return !AgentRunning(store); }, std::chrono::milliseconds(20000)));
        installs = StoreLogCount(store, "INSTALL COMPLETED");
        const std::size_t installedBefore = InstallsOf(store, appId);
        outcome.installsBeforeCut = installedBefore;
        for (const StoreHarness::Job& job : RestartAgent(store)) {
            if (job.productId == "W" + tag) {
                outcome.statusBack = job.status;
                EXPECT_TRUE(store.host.WaitFor([&] { return JobEnded(store, job.tId, installs); },
                                               std::chrono::milliseconds(20000)));
            }
        }
        store.host.RunUntilIdle();
        outcome.installsAfterCut = InstallsOf(store, appId) - installedBefore;
    }
    store.host.RunUntilIdle();
    outcome.digest = InstalledDigest(store.host, appId);
    outcome.gets = RangesAsked(store, path).size();
    // However the job ended, none of its package stays behind.
    EXPECT_FALSE(PackageLeft(store, appId));
    StopAgent(store);
    // A job whose end the agent could not record would run again at its next start: each run
    // starts from an agent without jobs.
    std::filesystem::remove(store.host.DeviceFolder() + "/apps/70bzx26k3m/Home/VODuvurJobs.ini");
    return outcome;
}

}  // namespace

// The promise: only the server's package, byte for byte, is installed. A write of the agent
// that fails at any step of a download (the kept order, each part of the package, its flush,
// the install's record, the job's end) ends in a failure the store hears or in the exact
// package, and nothing of a failed package stays. The power going before any such step:
// started again, the agent carries on what it kept, from the bytes on storage, or, cut short
// while installing or ending a job, with the install alone (no byte fetched again, which
// covers a job killed in status 6); a job it had not kept yet is not installed at all.
TEST(StoreDownloadAgent, AWriteThatFailsOrACutAtAnyStepInstallsOnlyTheExactPackage)
{
    const int size = 40000;  // written in several parts
    StoreHarness store("", true, {}, AgentProfile());
    FaultOutcome clean = RunWithFault(store, {"fail", 0}, 0, size);
    ASSERT_EQ(clean.digest, FixturePackageDigest(size));
    std::ifstream stepsFile(store.host.DeviceFolder() + "/write-faults/70bzx26k3m.steps");
    long steps = 0;
    ASSERT_TRUE(stepsFile >> steps);
    ASSERT_GT(steps, 3);
    RecordProperty("steps", static_cast<int>(steps));
    int run = 0, failed = 0, reinstalled = 0, resumed = 0, cuts = 0;
    for (long n : SampledSteps(steps)) {
        SCOPED_TRACE("failing step " + std::to_string(n) + " of " + std::to_string(steps));
        FaultOutcome outcome = RunWithFault(store, {"fail", n}, ++run, size);
        EXPECT_FALSE(outcome.cut);
        EXPECT_TRUE(outcome.digest.empty() || outcome.digest == FixturePackageDigest(size));
        failed += outcome.digest.empty();
    }
    EXPECT_GT(failed, 0);
    for (long n : SampledSteps(steps)) {
        SCOPED_TRACE("cut before step " + std::to_string(n) + " of " + std::to_string(steps));
        FaultOutcome outcome = RunWithFault(store, {"cut", n}, ++run, size);
        cuts += outcome.cut;
        EXPECT_TRUE(outcome.digest.empty() || outcome.digest == FixturePackageDigest(size));
        if (!outcome.cut) {
            continue;  // the cut came after the job had ended
        }
        if (outcome.statusBack < 0 && outcome.installsAfterCut == 0) {
            EXPECT_EQ(outcome.gets, 0u);  // cut before the order was kept: nothing fetched
            continue;
        }
        EXPECT_EQ(outcome.digest, FixturePackageDigest(size));
        if (outcome.installsBeforeCut > 0) {
            EXPECT_EQ(outcome.gets, 1u);  // an installed package is never fetched again
        }
        if (outcome.gets == 1) {
            EXPECT_GT(outcome.installsAfterCut, 0u);  // the whole package lay on storage
            ++reinstalled;
        } else {
            EXPECT_EQ(outcome.gets, 2u);
            ++resumed;
        }
    }
    EXPECT_GT(cuts, 0);
    EXPECT_GT(reinstalled, 0);
    EXPECT_GT(resumed, 0);
}

namespace {

// A download order as the store's link writes it.
json DownloadOrder(StoreHarness& store, const std::string& product, const std::string& appId, const std::string& path,
                   int size)
{
    return {{"class", "request"},   {"type", "download"},         {"AppId", appId},
            {"ProductID", product}, {"FilePath", appId + ".oap"}, {"Uri", store.HttpBase() + path},
            {"ContentSize", size}};
}

// The answers of `class`/`type` (type may be empty) among `answers`.
std::vector<json> AnswersOf(const std::vector<json>& answers, const std::string& kind, const std::string& type = "")
{
    std::vector<json> of;
    for (const json& answer : answers) {
        if (answer.value("class", "") == kind && (type.empty() || answer.value("type", "") == type)) {
            of.push_back(answer);
        }
    }
    return of;
}

}  // namespace

// Orders reach the agent over loopback, where any program may send: it acts only on the
// store's port and inside the session the store's start QDV opened, and an order it has
// ended or still holds is answered with its state, never run twice. The datagrams are the
// Python codec's, sent beside the real store and agent.
TEST(StoreDownloadAgent, TheAgentHeedsOnlyTheStoresSessionAndRunsNoOrderTwice)
{
    const std::string profile = AgentProfile();
    const int agentPort = ProfilePort(profile, "VODuvurLinkPort");
    const int storePort = ProfilePort(profile, "GostraLinkPort");
    const json whole = {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 3000}};
    StoreHarness store("", true, {}, profile);
    store.fixture.Script("/pkg/one.oap", json::array({whole}));
    store.fixture.Script("/pkg/two.oap", json::array({whole}));
    store.fixture.Script("/pkg/held.oap", json::array({{{"kind", "hold"}, {"then", whole}}}));
    StartAgent(store);
    int tId = OrderPackage(store, "P1", "com.example.one", "/pkg/one.oap", 3000);
    ASSERT_TRUE(
        store.host.WaitFor([&] { return !store.CompletionsOf(tId).empty(); }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(
        store.host.WaitFor([&] { return Installed(store, "com.example.one"); }, std::chrono::milliseconds(20000)));
    OrderPackage(store, "P3", "com.example.held", "/pkg/held.oap", 3000);
    ASSERT_TRUE(store.host.WaitFor([&] { return store.fixture.InFlight() == 1; }, std::chrono::milliseconds(20000)));
    const json one = DownloadOrder(store, "P1", "com.example.one", "/pkg/one.oap", 3000);
    const json two = DownloadOrder(store, "P2", "com.example.two", "/pkg/two.oap", 3000);
    const json held = DownloadOrder(store, "P3", "com.example.held", "/pkg/held.oap", 3000);
    const json startQdv = {{"class", "request"}, {"type", "startQdv"}};

    // Forged: another port, while the store holds its own and its session is open.
    SendDatagramsTo(agentPort,
                    {two,
                     one,
                     {{"class", "request"}, {"type", "cancel"}, {"ProductID", "P3"}},
                     {{"class", "request"}, {"type", "stopQdv"}}},
                    0, 1.0);
    store.host.RunUntilIdle();
    EXPECT_TRUE(RangesAsked(store, "/pkg/two.oap").empty());
    EXPECT_EQ(InstallsOf(store, "com.example.one"), 1u);
    EXPECT_EQ(store.fixture.InFlight(), 1);  // the held job is not cancelled
    EXPECT_GT(AgentChild(), 0);              // nor the agent stopped

    // The store goes (its stop QDV ends the session) and its port comes free; the agent stays
    // for the held job. From the store's own port now: an order before start QDV is dropped.
    store.OnApp([&] {
        store.engine->ReleaseInterfaceCb(&store);
        delete store.engine;
        store.engine = nullptr;
    });
    store.host.RunUntilIdle();
    EXPECT_TRUE(SendDatagramsTo(agentPort, {two}, storePort, 1.0).empty());
    EXPECT_TRUE(RangesAsked(store, "/pkg/two.oap").empty());

    // Inside a session: the ended order is answered with its install's result, the held one
    // with its progress; neither is fetched or installed again.
    std::vector<json> answers = SendDatagramsTo(agentPort, {startQdv, one, held}, storePort, 1.0);
    std::vector<json> jobs = AnswersOf(answers, "response", "startQdv");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["Job"]["ProductId"], "P3");
    std::vector<json> installs = AnswersOf(answers, "response", "install");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0]["ProductID"], "P1");
    EXPECT_EQ(installs[0]["Result"], 0);
    std::vector<json> progress = AnswersOf(answers, "progress");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0]["ProductID"], "P3");
    EXPECT_EQ(progress[0]["ReportType"], 0);
    EXPECT_TRUE(AnswersOf(answers, "response", "download").empty());
    EXPECT_EQ(RangesAsked(store, "/pkg/one.oap").size(), 1u);
    EXPECT_EQ(RangesAsked(store, "/pkg/held.oap").size(), 1u);
    EXPECT_EQ(InstallsOf(store, "com.example.one"), 1u);

    // A new order in the session is carried to its install, once.
    answers = SendDatagramsTo(agentPort, {two}, storePort, 3.0);
    store.fixture.Release();
    installs = AnswersOf(answers, "response", "install");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0]["ProductID"], "P2");
    EXPECT_EQ(installs[0]["Result"], 0);
    EXPECT_EQ(InstalledDigest(store.host, "com.example.two"), FixturePackageDigest(3000));
    EXPECT_EQ(InstallsOf(store, "com.example.two"), 1u);
}
