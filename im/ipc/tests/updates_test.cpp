// Update and provisioning command objects: what their setters make the engine read.
#include "ipc/update_classes.h"
#include "support/client_fixture.h"

namespace im::test {
namespace {

using namespace Yx::ADAPTER;
using nlohmann::json;

// Sends a call holder's request and gives what the engine read as its data.
template <typename Command>
json Sent(FakeEngine& engine, Recorder& responses, CYxIPC<Command>& call, const char* cmd)
{
    const std::size_t since = engine.eventCount();
    EXPECT_EQ(call.SendRequest(), 0);
    call.SetRespPacket(responses.Take(call.GetIPCCMD()));
    const json seen = engine.wait({{"kind", "request"}, {"cmd", cmd}}, 10000, since);
    return seen.is_null() ? json() : seen["data"];
}

TEST_F(ClientTest, RosterChangesWriteTheEntryTheEngineExpects)
{
    Start();
    CYxIPC<IM::CModifyRosterEntry> call(*handle_);
    ASSERT_TRUE(call.Init());
    IM::CModifyRosterEntry& entry = *call.GetIPCData();
    struct RosterChange {
        const char* name;
        std::function<bool()> set;
        json map;
    };
    const RosterChange rows[] = {
        {"invite", [&] { return entry.InviteBuddy(2, "amy"); },
         Map({{1078278, "im_userId", Str("amy")}, {1078284, "im_toSubscription", Int(3)}})},
        {"accept", [&] { return entry.AcceptBuddy(2, "amy"); },
         Map({{1078278, "im_userId", Str("amy")}, {1078283, "im_fromSubscription", Int(1)}})},
        {"decline", [&] { return entry.DeclineBuddy(2, "amy"); },
         Map({{1078278, "im_userId", Str("amy")}, {1078283, "im_fromSubscription", Int(0)}})},
        {"block", [&] { return entry.BlockBuddy(2, "amy"); },
         Map({{1078278, "im_userId", Str("amy")}, {1078283, "im_fromSubscription", Int(2)}})},
        {"unblock", [&] { return entry.UnblockBuddy(2, "amy"); },
         Map({{1078278, "im_userId", Str("amy")}, {1078283, "im_fromSubscription", Int(1)}})},
        {"remove", [&] { return entry.RemoveBuddy(2, "amy"); },
         Map({{1078278, "im_userId", Str("amy")}, {1078277, "im_isDeleteRequest", Bool(true)}})},
        {"rename", [&] { return entry.RenameBuddy(2, "amy", "Amy <3"); },
         Map({{1078278, "im_userId", Str("amy")}, {1078279, "im_nickName", Str("Amy <3")}})},
    };
    for (const RosterChange& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.set());
        EXPECT_EQ(Sent(engine_, responses_, call, "IM.ModifyRosterEntry"), List({Short(2), row.map}));
    }
    EXPECT_FALSE(entry.InviteBuddy(2, nullptr));
    EXPECT_EQ(engine_.violations(), json::array());
}

TEST_F(ClientTest, MessagesAndPresenceGoOutAsSet)
{
    Start();
    CYxIPC<IM::CSendMessage> send(*handle_);
    ASSERT_TRUE(send.Init());
    EXPECT_FALSE(send.GetIPCData()->SetMessage(nullptr));
    ASSERT_TRUE(send.GetIPCData()->SetAccountId(1) && send.GetIPCData()->SetToUserId("amy") &&
                send.GetIPCData()->SetMessage("hi"));
    EXPECT_EQ(Sent(engine_, responses_, send, "IM.Send"), List({Short(1), Str("amy"), Str("hi")}));

    CYxIPC<IM::CSetPresence> presence(*handle_);
    ASSERT_TRUE(presence.Init());
    IM::CSetPresence& p = *presence.GetIPCData();
    ASSERT_TRUE(p.SetAccountId(1) && p.SetPresence(YX_PRESENCE_AWAY) && p.SetStatus("out") &&
                p.SetInactivatePresence(YX_PRESENCE_OFFLINE));
    EXPECT_EQ(Sent(engine_, responses_, presence, "IM.SetPresence"), List({Short(1), Short(2), Str("out"), Short(7)}));
    ASSERT_TRUE(p.SetStatus(nullptr));
    EXPECT_EQ(Sent(engine_, responses_, presence, "IM.SetPresence"), List({Short(1), Short(2), Str(""), Short(7)}));
    EXPECT_EQ(engine_.violations(), json::array());
}

TEST_F(ClientTest, AnAccountIsAddedWithAConnectorFromTheConnectorsAnswer)
{
    Start();
    Answer("Provision.GetAvailableConnectors",
           json::array({{{"data", Map({{1050660, "prov_connectors",
                                        List({Map({{1050634, "prov_scope", Short(5)},
                                                   {1050635, "prov_name", Str("Chat")},
                                                   {1050640, "prov_nocId", Int(3)}})})}})}}}));
    CYxIPC<PROVISION::CGetAvailableConnectors> connectors(*handle_);
    ASSERT_TRUE(connectors.Init());
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(
            connectors.GetIPCData()->AddConnectorType(PROVISION::CGetAvailableConnectors::YX_ENTERPRISE_SCOPE_IM));
    }
    EXPECT_FALSE(connectors.GetIPCData()->AddConnectorType(PROVISION::CGetAvailableConnectors::YX_ENTERPRISE_SCOPE_WE));
    EXPECT_EQ(Sent(engine_, responses_, connectors, "Provision.GetAvailableConnectors"),
              List({List({Int(5), Int(5), Int(5), Int(5), Int(5), Int(5)})}));
    ASSERT_EQ(connectors.GetIPCData()->GetResponseConnectorsSize(), 1);

    CYxIPC<PROVISION::CAddAccount> add(*handle_);
    ASSERT_TRUE(add.Init());
    ASSERT_TRUE(add.GetIPCData()->SetConnectorObj(connectors.GetIPCData()->GetConnectorObjPtr(0)));
    ASSERT_TRUE(add.GetIPCData()->SetMailId("me@example.net"));
    EXPECT_FALSE(add.GetIPCData()->SetMailPw(nullptr));
    const json data = Sent(engine_, responses_, add, "Provision.AddAccount");
    ASSERT_TRUE(data.is_object());
    const json& map = data["v"][0]["v"];
    EXPECT_EQ(map[0], json({{"key", 1050634}, {"name", "prov_scope"}, {"v", Short(5)}}));
    EXPECT_EQ(map[2]["v"], Str("Chat"));
    EXPECT_EQ(map[4]["v"], Int(3));
    EXPECT_EQ(map[9]["v"], Str("me@example.net"));
    EXPECT_EQ(map[10]["v"], Null());
    EXPECT_EQ(engine_.violations(), json::array());
}

}  // namespace
}  // namespace im::test
