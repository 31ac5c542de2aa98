// The agent connection over the real loopback link, with tools/gostrafix/agentlink.py playing
// the agent: what goes out for each command, what each answer completes, the acknowledgements,
// the check timer with a silent agent, and datagrams that must change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/gostra_util.h"
#include "store_harness.h"
#include "store_testing/agent_link_peer.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

// The peer first, so that the store's profile can name its ports.
struct AgentRig {
    explicit AgentRig(const std::string& moreProfile = "") : store("", true, {}, peer.ProfileLines() + moreProfile) {}
    AgentLinkPeer peer;
    StoreHarness store;

    CGostraNetBdConnection* Connection() { return store.engine->GetBDConnection(); }

    // The datagrams the peer has seen whose "class"/"type" match.
    std::vector<json> SeenOf(const std::string& kind, const std::string& type = "")
    {
        std::vector<json> of;
        for (const json& m : peer.Seen()) {
            if (m.value("class", "") == kind && (type.empty() || m.value("type", "") == type)) {
                of.push_back(m);
            }
        }
        return of;
    }
    std::vector<std::string> HexSeen()
    {
        std::vector<std::string> hex;
        for (const json& m : peer.Seen()) {
            hex.push_back(m.value("hex", ""));
        }
        return hex;
    }
    bool WaitSeen(std::size_t count)
    {
        return store.WaitFor([&] { return peer.Seen().size() >= count; });
    }
    // Sends a download of `productId` under a new transaction id, which it returns.
    int Download(const std::string& productId)
    {
        int tId = 0;
        store.OnApp([&] { tId = CGostraUtil::GetInstance()->GenerateUniqueTransactionId(); });
        CGostraReqAppBase app;
        app.SetTransactionId(tId);
        app.SetProductId(String(productId.c_str()));
        app.SetAppId(L"com.example.one");
        app.SetAppName(L"com.example.one.oap");
        app.SetAppUri(L"http://127.0.0.1:1/pkg/one.oap");
        app.SetContentSize(1.0e12);  // saturates, never wraps
        EXPECT_EQ(store.Send(EGOSTRA_INTERFACE_APP, app), E_SUCCESS);
        return tId;
    }
    // Lets the UI thread read what the peer's datagrams did.
    void Settle() { store.host.RunUntilIdle(); }
};

bool AgentLinkLogged(StoreHarness& store, const std::string& text)
{
    for (const std::string& line : store.LogLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

json Job(const std::string& productId, int status, int percentage)
{
    return {{"ProductId", productId},
            {"ReqStatus", status},
            {"DownloadPercentage", percentage},
            {"AppUri", "http://h/" + productId},
            {"ContentSize", 1000}};
}

}  // namespace

TEST(StoreAgentConnection, ThreeJobRecordsGiveOneReportOfThreeJobsUnderNewIds)
{
    AgentRig rig;
    ASSERT_TRUE(rig.peer.Started());
    rig.peer.AckRequests(true);
    rig.store.OnApp([&] { EXPECT_EQ(rig.store.engine->RequestBdPendingJobs(), E_SUCCESS); });
    ASSERT_TRUE(rig.WaitSeen(1));
    EXPECT_EQ(rig.HexSeen()[0], "000501");
    for (int i = 1; i <= 3; ++i) {
        rig.peer.Send({{"class", "response"},
                       {"type", "startQdv"},
                       {"TotalListCount", 3},
                       {"currentListCount", i},
                       {"Job", Job("P" + std::to_string(i), i == 2 ? 9 : 1, 61)}});
        if (i < 3) {
            rig.Settle();
            EXPECT_TRUE(rig.store.PendingReports().empty()) << "reported after record " << i;
        }
    }
    ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.store.PendingReports().empty(); }));
    rig.Settle();
    auto reports = rig.store.PendingReports();
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].size(), 3u);
    std::set<int> ids;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[0][i].productId, "P" + std::to_string(i + 1));
        ids.insert(reports[0][i].tId);
        bool held = false;
        rig.store.OnApp([&] { held = rig.store.engine->HasRequest(reports[0][i].tId); });
        EXPECT_TRUE(held);
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(reports[0][1].status, 9);
    EXPECT_EQ(reports[0][1].percentage, 61);
    // No acknowledgement answers a start-QDV answer: only the request went out.
    EXPECT_EQ(rig.peer.Seen().size(), 1u);

    // An empty answer still reaches every callback, with an empty list.
    rig.peer.Send({{"class", "response"}, {"type", "startQdv"}, {"TotalListCount", 0}, {"currentListCount", 0}});
    ASSERT_TRUE(rig.store.WaitFor([&] { return rig.store.PendingReports().size() == 2; }));
    EXPECT_TRUE(rig.store.PendingReports()[1].empty());
}

TEST(StoreAgentConnection, ADownloadGoesOutWholeAndItsAnswersCompleteItByTheirResult)
{
    AgentRig rig;
    int one = rig.Download("P1");
    ASSERT_TRUE(rig.WaitSeen(1));
    json sent = rig.SeenOf("request", "download").at(0);
    EXPECT_EQ(sent["ProductID"], "P1");
    EXPECT_EQ(sent["FilePath"], "com.example.one.oap");
    EXPECT_EQ(sent["ContentSize"], 2147483647);
    auto counts = [&] {
        std::pair<int, int> c;
        rig.store.OnApp([&] {
            c = {rig.Connection()->GetRequestCountInQueue(BDCOMM_REQTYPE_DOWNLOAD, false),
                 rig.Connection()->GetRequestCountInQueue(BDCOMM_REQTYPE_DOWNLOAD, true)};
        });
        return c;
    };
    EXPECT_EQ(counts(), std::make_pair(0, 1));  // sent at once, awaiting its answer
    // The agent's acknowledgement (its ack type is the request's) settles the command, and
    // the check timer no longer runs for it.
    rig.peer.Send({{"class", "ack"}, {"AckType", 0}, {"AckResult", 0}});
    ASSERT_TRUE(rig.store.WaitFor([&] { return counts().second == 0; }));
    rig.store.host.Advance(3000);
    rig.Settle();
    EXPECT_TRUE(rig.store.CompletionsOf(one).empty());
    rig.peer.AckRequests(true);

    rig.peer.Send({{"class", "progress"}, {"ReportType", 0}, {"ProductID", "P1"}, {"DownSize", 40}});
    rig.peer.Send({{"class", "progress"}, {"ReportType", 0}, {"ProductID", "nobody"}, {"DownSize", 40}});
    rig.peer.Send(
        {{"class", "response"}, {"type", "download"}, {"Result", 0}, {"ProductID", "P1"}, {"FilePath", "/x"}});
    ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.store.CompletionsOf(one).empty(); }));
    EXPECT_EQ(rig.store.CompletionsOf(one)[0].type, EGOSTRA_INTERFACE_APP);
    ASSERT_TRUE(rig.store.WaitFor([&] {
        for (const std::string& hex : rig.HexSeen()) {
            if (hex == "030b00") {
                return true;
            }
        }
        return false;
    }));

    // Failures, each its own product: a download, an install and a cancel answered with a
    // failing Result all complete their transaction as failed.
    struct Row {
        const char* product;
        json answer;
    };
    const Row rows[] = {
        {"P2", {{"class", "response"}, {"type", "download"}, {"Result", 3}, {"ProductID", "P2"}}},
        {"P3", {{"class", "response"}, {"type", "install"}, {"Result", 1}, {"ProductID", "P3"}}},
        {"P4", {{"class", "response"}, {"type", "cancel"}, {"Result", 1}, {"ProductID", "P4"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.product);
        int tId = rig.Download(row.product);
        rig.peer.Send(row.answer);
        ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.store.CompletionsOf(tId).empty(); }));
        EXPECT_EQ(rig.store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_ERROR);
    }
}

TEST(StoreAgentConnection, ACancelNamesTheProductAndItsAnswerEndsTheTransaction)
{
    AgentRig rig;
    rig.peer.AckRequests(true);
    int tId = rig.Download("P7");
    result r = E_FAILURE;
    rig.store.OnApp([&] { r = rig.store.engine->CancelRequest(tId); });
    EXPECT_EQ(r, E_SUCCESS);
    ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.SeenOf("request", "cancel").empty(); }));
    EXPECT_EQ(rig.SeenOf("request", "cancel")[0]["ProductID"], "P7");
    // Another id is no product's: nothing goes out for it.
    rig.store.OnApp([&] { r = rig.Connection()->CancelRequest(tId + 1000); });
    EXPECT_EQ(r, E_SUCCESS);
    rig.peer.Send(
        {{"class", "response"}, {"type", "pause"}, {"Result", 0}, {"ProductID", "P7"}, {"DownloadedSize", 5}});
    ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.store.CompletionsOf(tId).empty(); }));
    EXPECT_EQ(rig.store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_APP);
    EXPECT_TRUE(rig.store.WaitFor([&] {
        auto hex = rig.HexSeen();
        return std::find(hex.begin(), hex.end(), "030e00") != hex.end();
    }));
    EXPECT_EQ(rig.SeenOf("request", "cancel").size(), 1u);
    // The table is empty now: a cancel is refused.
    rig.store.OnApp([&] { r = rig.Connection()->CancelRequest(tId); });
    EXPECT_EQ(r, E_FAILURE);
}

TEST(StoreAgentConnection, ASilentAgentLosesItsCommandsIsStartedAndGetsASecondChance)
{
    AgentRig rig;
    int tId = rig.Download("P1");
    ASSERT_TRUE(rig.WaitSeen(1));
    rig.store.host.Advance(2999);
    rig.Settle();
    EXPECT_TRUE(rig.store.CompletionsOf(tId).empty());
    rig.store.host.Advance(1);
    // The dropped download fails at once: no form waits for an answer that cannot come.
    ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.store.CompletionsOf(tId).empty(); }));
    EXPECT_EQ(rig.store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_ERROR);
    EXPECT_TRUE(AgentLinkLogged(rig.store, "[GOSTRAENG][NET]Last error = E_OBJ_NOT_FOUND"));
    bool alive = true;
    int queued = -1;
    rig.store.OnApp([&] {
        alive = rig.Connection()->IsVODuvurAlive();
        queued = rig.Connection()->GetRequestCountInQueue(BDCOMM_REQTYPE_DOWNLOAD, true);
    });
    EXPECT_FALSE(alive);
    EXPECT_EQ(queued, 0);

    // The second silent period leaves the agent counted alive.
    rig.store.OnApp([&] { rig.store.engine->RequestBdPendingJobs(); });
    // Counted only once the peer has it: arriving late, it would pass for a datagram the
    // awake below brought.
    ASSERT_TRUE(rig.WaitSeen(2));
    rig.store.host.Advance(1500);
    rig.Settle();
    rig.store.OnApp([&] { alive = rig.Connection()->IsVODuvurAlive(); });
    EXPECT_TRUE(alive);
    // Awake while alive: nothing is sent.
    std::size_t before = rig.peer.Seen().size();
    rig.peer.Send({{"class", "awake"}});
    ASSERT_TRUE(
        rig.store.WaitFor([&] { return AgentLinkLogged(rig.store, "[GOSTRAENG][NET]VODuvur is aleady alived"); }));
    rig.Settle();
    EXPECT_EQ(rig.peer.Seen().size(), before);
}

// Every app may read the copy in the shared folder: the SNS consumer keys stay behind.
TEST(StoreAgentConnection, AnAwakeAgentNotCountedAliveGetsStartQdvAndTheConfiguration)
{
    AgentRig rig;
    const std::string config = rig.store.HostPath("/Home/GostraConfig.ini");
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string keys =
        "FacebookConsumerKey=fk1\nFacebookConsumerSecret=fs1\n"
        "TwitterConsumerKey=tk1\nTwitterConsumerSecret=ts1\n";
    ASSERT_NE(text.find("[Gostra]\n"), std::string::npos);
    text.insert(text.find("[Gostra]\n") + 9, keys);
    std::ofstream(config) << text;
    rig.store.OnApp([&] {
        CGostraUtil::GetInstance()->Config()->SetIsTransferGostraConfig(true, true);
        rig.store.engine->RequestBdPendingJobs();
    });
    // The first start-QDV reaches the peer before the awake, so the awake's is the second.
    ASSERT_TRUE(rig.WaitSeen(1));
    rig.store.host.Advance(1500);  // silent: not alive
    rig.Settle();
    rig.peer.Send({{"class", "awake"}});
    ASSERT_TRUE(rig.WaitSeen(3));
    EXPECT_EQ(rig.HexSeen(), (std::vector<std::string>{"000501", "000501", "0004"}));
    std::ifstream sharedFile(rig.store.HostPath("/Home/Share/GostraConfig.ini"));
    ASSERT_TRUE(sharedFile);
    std::string shared((std::istreambuf_iterator<char>(sharedFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(shared.find("HostAddr="), std::string::npos);
    for (const char* secret : {"fk1", "fs1", "tk1", "ts1", "ConsumerKey", "ConsumerSecret"}) {
        EXPECT_EQ(shared.find(secret), std::string::npos) << secret;
    }
    EXPECT_FALSE(std::filesystem::exists(rig.store.HostPath("/Home/GostraConfig.shared.ini")));
    std::ifstream kept(config);
    std::string own((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_NE(own.find("FacebookConsumerSecret=fs1"), std::string::npos);  // the store's own file keeps them
    bool pending = true;
    rig.store.OnApp([&] { pending = CGostraUtil::GetInstance()->Config()->transferGostraConfig; });
    EXPECT_FALSE(pending);
}

TEST(StoreAgentConnection, TheTemporaryFileListIsAcknowledgedOnceAfterItsLastEntry)
{
    AgentRig rig;
    rig.peer.Send({{"class", "response"},
                   {"type", "tempFileList"},
                   {"Total", 2},
                   {"TempFileListName", "a"},
                   {"TempFileListSize", 1}});
    rig.Settle();
    rig.store.host.RunUntilIdle();
    EXPECT_TRUE(rig.peer.Seen().empty());
    rig.peer.Send({{"class", "response"},
                   {"type", "tempFileList"},
                   {"Total", 2},
                   {"TempFileListName", "b"},
                   {"TempFileListSize", 2}});
    ASSERT_TRUE(rig.WaitSeen(1));
    EXPECT_EQ(rig.HexSeen(), std::vector<std::string>{"031200"});
    rig.peer.Send({{"class", "response"}, {"type", "tempFileList"}, {"Total", 0}});
    ASSERT_TRUE(rig.WaitSeen(2));
    EXPECT_EQ(rig.HexSeen()[1], "031200");
}

TEST(StoreAgentConnection, DatagramsThatMeanNothingChangeNothing)
{
    AgentRig rig;
    int tId = rig.Download("P1");
    ASSERT_TRUE(rig.WaitSeen(1));
    const char* hostile[] = {
        "",      // empty
        "01",    // a response without its type
        "0100",  // a download answer without its body
        "0100"
        "00"
        "ffffff7f"
        "00000000",  // a product id longer than the datagram
        "0100"
        "00"
        "02000000"
        "00000000"
        "5000",  // cut inside the product id
        "0102"
        "00"
        "02000000"
        "50003100",  // a cancel without its size
        "0104",
        "0106",
        "0109",  // answers the store does not act on
        "0105"
        "ffffffff"
        "01000000",  // a negative job count
        "0105"
        "00000100"
        "01000000",  // 65536 jobs announced
        "0105"
        "02000000"
        "03000000",  // record 3 of 2
        "0107"
        "00000001",                // 16 M temporary files
        "0002030000004100420043",  // a request echoed back
        "06",
        "05",
        "ff",  // classes the store ignores
        "02"
        "00"
        "05000000"
        "5000",  // progress cut short
        "03",    // acknowledgement cut short
    };
    for (const char* hex : hostile) {
        rig.peer.SendHex(hex);
    }
    rig.Settle();
    rig.store.host.RunUntilIdle();
    // Nothing was acknowledged, reported or completed.
    EXPECT_EQ(rig.peer.Seen().size(), 1u);
    EXPECT_TRUE(rig.store.CompletionsOf(tId).empty());
    EXPECT_TRUE(rig.store.PendingReports().empty());
    // The link still works afterwards.
    rig.peer.Send({{"class", "response"}, {"type", "download"}, {"Result", 0}, {"ProductID", "P1"}});
    ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.store.CompletionsOf(tId).empty(); }));
    EXPECT_EQ(rig.store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_APP);
}

TEST(StoreAgentConnection, TheUpgradeOrderAndTheRecommendationsGoOutWithoutATimer)
{
    AgentRig rig;
    CGostraReqUpgradeBase upgrade;
    upgrade.SetGostraUrl(L"http://h/qdv.oap");
    upgrade.SetBdUrl(L"http://h/bd.oap");
    upgrade.SetGostraSize(3000);
    upgrade.SetBdSize(2000);
    EXPECT_EQ(rig.store.Send(EGOSTRA_INTERFACE_UPGRADE, upgrade), E_SUCCESS);
    rig.store.OnApp([&] { rig.store.engine->RequestBdRegisterRecommendInfo(2, 30, String(L"user1")); });
    ASSERT_TRUE(rig.WaitSeen(2));
    json order = rig.SeenOf("upgrade").at(0);
    EXPECT_EQ(order["VODuvurDownUri"], "http://h/bd.oap");
    EXPECT_EQ(order["QdvDownUri"], "http://h/qdv.oap");
    EXPECT_EQ(order["VODuvurContentSize"], 2000);
    EXPECT_EQ(order["QdvContentSize"], 3000);
    json info = rig.SeenOf("request", "recommendInfo").at(0);
    EXPECT_EQ(info["UserId"], "user1");
    rig.store.host.Advance(3000);
    rig.Settle();
    EXPECT_FALSE(AgentLinkLogged(rig.store, "[GOSTRA BDCOMM] Timer Expired"));
}

TEST(StoreAgentConnection, AnAnswerThatStopsHalfWayIsReplacedByTheNextOne)
{
    AgentRig rig;
    // 3/1 and 3/2, then a new answer: its first record starts the list again.
    for (int i : {1, 2}) {
        rig.peer.Send({{"class", "response"},
                       {"type", "startQdv"},
                       {"TotalListCount", 3},
                       {"currentListCount", i},
                       {"Job", Job("OLD" + std::to_string(i), 1, 0)}});
    }
    for (int i : {1, 2}) {
        rig.peer.Send({{"class", "response"},
                       {"type", "startQdv"},
                       {"TotalListCount", 2},
                       {"currentListCount", i},
                       {"Job", Job("NEW" + std::to_string(i), 1, 0)}});
    }
    ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.store.PendingReports().empty(); }));
    rig.Settle();
    auto reports = rig.store.PendingReports();
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].size(), 2u);
    EXPECT_EQ(reports[0][0].productId, "NEW1");
    EXPECT_EQ(reports[0][1].productId, "NEW2");

    // A temporary-file list that changes its total mid-way starts anew: acknowledged once,
    // after the last entry of the new count.
    rig.peer.Send({{"class", "response"}, {"type", "tempFileList"}, {"Total", 3}, {"TempFileListName", "a"}});
    rig.peer.Send({{"class", "response"}, {"type", "tempFileList"}, {"Total", 2}, {"TempFileListName", "b"}});
    rig.Settle();
    EXPECT_TRUE(rig.peer.Seen().empty());
    rig.peer.Send({{"class", "response"}, {"type", "tempFileList"}, {"Total", 2}, {"TempFileListName", "c"}});
    ASSERT_TRUE(rig.WaitSeen(1));
    EXPECT_EQ(rig.HexSeen(), std::vector<std::string>{"031200"});
}

// Any local program may send to the store's port: only the agent's port speaks for the agent.
// Every kind of answer a forger could send changes nothing; the same answer from the agent
// then completes the transaction.
TEST(StoreAgentConnection, AnswersFromAnotherPortThanTheAgentsAreDropped)
{
    AgentRig rig;
    rig.peer.AckRequests(true);
    int tId = rig.Download("P1");
    ASSERT_TRUE(rig.WaitSeen(1));
    const json forgeries[] = {
        {{"class", "response"}, {"type", "download"}, {"Result", 0}, {"ProductID", "P1"}, {"FilePath", "/x"}},
        {{"class", "response"}, {"type", "install"}, {"Result", 1}, {"ProductID", "P1"}},
        {{"class", "response"}, {"type", "cancel"}, {"Result", 0}, {"ProductID", "P1"}},
        {{"class", "response"},
         {"type", "startQdv"},
         {"TotalListCount", 1},
         {"currentListCount", 1},
         {"Job", Job("FORGED", 1, 50)}},
        {{"class", "progress"}, {"ReportType", 0}, {"ProductID", "P1"}, {"DownSize", 99}},
        {{"class", "awake"}},
    };
    for (const json& forged : forgeries) {
        rig.peer.Control({{"cmd", "send"}, {"msg", forged}, {"stranger", true}});
    }
    ASSERT_TRUE(rig.store.WaitFor([&] {
        std::size_t dropped = 0;
        for (const std::string& line : rig.store.LogLines()) {
            dropped += line.find("[GOSTRA BDCOMM] Datagram from another sender dropped") != std::string::npos;
        }
        return dropped == std::size(forgeries);
    }));
    rig.Settle();
    EXPECT_TRUE(rig.store.CompletionsOf(tId).empty());
    EXPECT_TRUE(rig.store.PendingReports().empty());
    EXPECT_FALSE(AgentLinkLogged(rig.store, "BD Awake"));

    rig.peer.Send(forgeries[0]);
    ASSERT_TRUE(rig.store.WaitFor([&] { return !rig.store.CompletionsOf(tId).empty(); }));
    EXPECT_EQ(rig.store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_APP);
}
