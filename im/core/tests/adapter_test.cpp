// The engine adapter against the fake engine: replies into records, the operation chains as
// the engine's log shows them, refusals and late replies.
#include "core_fixture.h"

namespace im::test {
namespace {

using nlohmann::json;
using namespace Yx::ADAPTER;

TEST_F(ImCore, TheAccountsOfTheImServiceBecomeRecords)
{
    LoadAccounts({EngineAccount(1, "alice@x", "alice@x.net", "MSN", 283, 0, 2, "here"),
                  EngineAccount(2, nullptr, "bob", "yahoo", 283, 8, 1, "gone", 4),
                  EngineAccount(3, "carl", "carl@x", "aim", 280, 1),
                  EngineAccount(4, "dan", "dan@x", "msn-live", 283, 4)});
    GlobalLock lock;
    EXPECT_EQ(icl->account_Manager->GetAccountCount(), 3);
    EXPECT_EQ(AccountOf(3), nullptr) << "service 280 is not the IM service";
    const Entry_Account* alice = AccountOf(1);
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->GetAlias(), String("alice"));
    EXPECT_EQ(alice->GetUserID(), String("alice@x.net"));
    EXPECT_EQ(alice->GetISP(), MSGTYPE_MSN);
    EXPECT_EQ(alice->GetPresetStatus(), YX_IM_MODE_INACTIVE);
    EXPECT_TRUE(alice->GetSignIn());
    EXPECT_FALSE(alice->GetSignInTime().IsEmpty());
    EXPECT_EQ(alice->GetStatus(), 2);
    EXPECT_EQ(alice->GetStatusText(), String("here"));
    EXPECT_TRUE(alice->GetnetworkStatus());
    const Entry_Account* bob = AccountOf(2);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->GetAlias(), String("bob")) << "no name: the login's short name";
    EXPECT_EQ(bob->GetISP(), MSGTYPE_YAHOO);
    EXPECT_EQ(bob->GetPresetStatus(), YX_IM_MODE_OFFLINE);
    EXPECT_FALSE(bob->GetSignIn());
    EXPECT_EQ(bob->GetStatusText(), String());
    EXPECT_FALSE(bob->GetnetworkStatus());
    EXPECT_EQ(bob->GetNetDisableReason(), YX_UNREACHABLE_LOW_BATTERY);
    EXPECT_EQ(bob->GetunreadMessageCount(), 4);
    const Entry_Account* dan = AccountOf(4);
    ASSERT_NE(dan, nullptr);
    EXPECT_EQ(dan->GetISP(), MSGTYPE_NONE) << "an unknown brand is no network, never index 5";
    EXPECT_EQ(dan->GetNetDisableReason(), YX_UNREACHABLE_UNKNOWN);
}

TEST_F(ImCore, RequestsNeedTheAccountListFirst)
{
    int results[6] = {};
    OnUi([&] {
        Yx_Adapter& yx = *icl->yx;
        results[0] = yx.imYx_requestGetBuddyList(1);
        results[1] = yx.imYx_requestGetPresence(1);
        results[2] = yx.imYx_requestRemoveBuddy(1, String("b"));
        results[3] = yx.imYx_requestAddBuddy(1, String("b"));
        results[4] = yx.SendRequest(302);
        results[5] = yx.imYx_requestDormancyEnable(true);
    });
    EXPECT_EQ(results[0], -1);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(results[2], 0);
    EXPECT_EQ(results[3], -1);
    EXPECT_EQ(results[4], -1);
    EXPECT_GT(results[5], 0);
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    OnUi([&] {
        results[0] = icl->yx->imYx_requestAddBuddy(1, String());
        results[1] = icl->yx->imYx_requestRemoveBuddy(1, String());
        results[2] = icl->yx->imYx_processEndConversation(1, String("stranger"));
        results[3] = icl->yx->imYx_getprocessStatus();
    });
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], -1);
    EXPECT_EQ(results[2], -1) << "a buddy the account does not have";
    EXPECT_EQ(results[3], YxPROCESS_ENDCONVERSATION);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"Device.SetFastDormancyEnabled", "Application.GetAccounts"}));
}

TEST_F(ImCore, SignInRunsItsChainToTheRoster)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 2, 7)});
    const std::size_t since = engine.eventCount();
    Answer("IM.GetGatewayStatus", json::array({{{"data", Map({{1078290, "im_gatewayStatus", Int(1)}})}}}));
    int token = 0;
    OnUi([&] { token = icl->yx->imYx_processSignIn(1); });
    ASSERT_GT(token, 0);
    ASSERT_TRUE(AwaitEvent(YxPROCESS_SIGNIN));
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.SetOperationMode"}}, 10000, since).is_null());
    EXPECT_EQ(RequestData("IM.SetOperationMode", since), List({Short(1), Short(2)}));
    ASSERT_TRUE(device->host.WaitFor([&] { return icl->yx->GetListener()->getNextStep() == YxPROCESS_SIGNIN; }));
    SendEvent("Event.IMOperationMode", OperationMode(1, 2));
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.GetRoster"}}, 10000, since).is_null());
    ASSERT_TRUE(device->host.WaitFor([&] {
        GlobalLock lock;
        return icl->yx->imYx_getprocessStatus() == YxPROCESS_NONE;
    }));
    EXPECT_EQ(Requests(since), (std::vector<std::string>{"IM.GetGatewayStatus", "IM.GetPresence", "IM.SetOperationMode",
                                                         "IM.SetPresence", "IM.GetRoster"}));
    GlobalLock lock;
    EXPECT_TRUE(AccountOf(1)->GetSignIn());
    EXPECT_EQ(AccountOf(1)->GetPresetStatus(), YX_IM_MODE_ONLINE);
}

TEST_F(ImCore, AnUnreachableGatewayEndsTheSignIn)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    Answer("IM.GetGatewayStatus", json::array({{{"data", Map({{1078290, "im_gatewayStatus", Int(4)}})}}}));
    const std::size_t since = engine.eventCount();
    OnUi([&] { icl->yx->imYx_processSignIn(1); });
    ASSERT_TRUE(AwaitEvent(YxPROCESS_PROV_NETWORKDISABLE));
    GlobalLock lock;
    EXPECT_FALSE(AccountOf(1)->GetnetworkStatus());
    EXPECT_EQ(Requests(since), (std::vector<std::string>{"IM.GetGatewayStatus"}));
}

TEST_F(ImCore, TheBuddyListOfAnInactiveAccountBringsItOnlineFirst)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 0)});
    const std::size_t since = engine.eventCount();
    Answer("IM.GetRoster", json::array({{{"data", Roster({Entry("amy@x", "amy")})}}}));
    int result = 0;
    OnUi([&] { result = icl->yx->imYx_processGetBuddyList(1); });
    EXPECT_EQ(result, 1) << "a flag, not a token";
    ASSERT_TRUE(AwaitEvent(YxPROCESS_GETBUDDYLIST));
    EXPECT_EQ(Requests(since), (std::vector<std::string>{"IM.SetOperationMode", "IM.GetRoster"}));
    EXPECT_EQ(RequestData("IM.SetOperationMode", since), List({Short(1), Short(2)}));
    GlobalLock lock;
    EXPECT_TRUE(icl->yx->GetInactiveFlag());
    EXPECT_EQ(icl->yx->GetListener()->getNextStep(), YxPROCESS_GETBUDDYLIST);
    EXPECT_EQ(icl->yx->GetListener()->getWaitAccountID(), 1);
    ASSERT_NE(AccountOf(1)->GetBuddy(String("amy@x")), nullptr);
}

TEST_F(ImCore, SignOutSendsOfflineAndTheOperationModeEndsIt)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    const std::size_t since = engine.eventCount();
    OnUi([&] { EXPECT_GT(icl->yx->imYx_processSignOut(1), 0); });
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.SetOperationMode"}}, 10000, since).is_null());
    EXPECT_EQ(RequestData("IM.SetOperationMode", since), List({Short(1), Short(0)}));
    ASSERT_TRUE(device->host.WaitFor([&] {
        GlobalLock lock;
        return icl->yx->imYx_getprocessStatus() == YxPROCESS_NONE;
    }));
    EXPECT_FALSE(Seen(YxPROCESS_SIGNOUT));
    SendEvent("Event.IMOperationMode", OperationMode(1, 0));
    ASSERT_TRUE(AwaitEvent(YxPROCESS_SIGNOUT));
    GlobalLock lock;
    EXPECT_FALSE(AccountOf(1)->GetisSigningOut());
}

TEST_F(ImCore, ASendIsConfirmedOrFailedUnderItsOwnToken)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    Answer("IM.Send", json::array({{{"code", 101}, {"result", 0xC0010002LL}, {"desc", "refused"}}, {{"result", 0}}}));
    int refused = 0;
    OnUi([&] { refused = icl->yx->imYx_processSendMessage(1, String("amy@x"), String("hi")); });
    ASSERT_GT(refused, 0);
    ASSERT_TRUE(AwaitEvent(kEventRequestFailed, refused));
    for (const EventPacket& e : events) {
        if (e.GetEventID() == kEventRequestFailed) {
            EXPECT_NE(e.GetlParam(), nullptr) << "the failure names a message";
        }
    }
    int sent = 0;
    OnUi([&] {
        EXPECT_EQ(icl->yx->imYx_getprocessStatus(), YxPROCESS_SENDMESSAGE) << "a refusal leaves the operation";
        sent = icl->yx->imYx_processSendMessage(1, String("amy@x"), String("again"));
    });
    ASSERT_TRUE(AwaitEvent(YxPROCESS_SENDMESSAGE, sent));
    GlobalLock lock;
    EXPECT_EQ(icl->yx->imYx_getprocessStatus(), YxPROCESS_NONE);
    EXPECT_EQ(icl->yx->imYx_getCurrentAccountID(), 0);
}

TEST_F(ImCore, AReplyToAnOlderOperationUpdatesRecordsOnly)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    Answer("IM.GetRoster",
           json::array({{{"queued", true}, {"task", 500}, {"hold", true}, {"data", Roster({Entry("amy@x", "amy")})}}}));
    OnUi([&] { EXPECT_GT(icl->yx->imYx_processGetBuddyList(1), 0); });
    ASSERT_FALSE(engine.wait({{"kind", "queued"}, {"task", 500}}).is_null());
    Answer("IM.ClearThread", json::array({{{"queued", true}, {"task", 501}, {"hold", true}}}));
    OnUi([&] {
        AccountOf(1)->InsertBuddy([] {
            auto* eb = new Entry_Buddy;
            eb->SetBuddyID(String("zed@x"));
            return eb;
        }());
        EXPECT_GT(icl->yx->imYx_processEndConversation(1, String("zed@x")), 0);
    });
    ASSERT_TRUE(engine.request({{"op", "complete"}, {"task", 500}}).value("ok", false));
    ASSERT_TRUE(device->host.WaitFor([&] {
        GlobalLock lock;
        return AccountOf(1)->GetBuddy(String("amy@x")) != nullptr;
    }));
    Drain();
    EXPECT_FALSE(Seen(YxPROCESS_GETBUDDYLIST));
    EXPECT_FALSE(Seen(YxPROCESS_ENDCONVERSATION)) << "the older roster did not end the newer operation";
    {
        GlobalLock lock;
        EXPECT_EQ(icl->yx->imYx_getprocessStatus(), YxPROCESS_ENDCONVERSATION);
    }
    ASSERT_TRUE(engine.request({{"op", "complete"}, {"task", 501}}).value("ok", false));
    ASSERT_TRUE(AwaitEvent(YxPROCESS_ENDCONVERSATION));
}

TEST_F(ImCore, APresenceReplyOnTheBuddyListTellsTheFormOnce)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    Answer("IM.GetPresence", json::array({{{"data", Map({{1078281, "im_presenceType", Int(3)},
                                                         {1078282, "im_statusText", Str("busy, really")},
                                                         {1077272, "ipc_dcAccountId", Short(1)}})}}}));
    OnUi([&] {
        icl->current_state = STATE_BUDDYLIST;
        EXPECT_GT(icl->yx->imYx_processGetPresence(1), 0);
    });
    ASSERT_TRUE(AwaitEvent(YxPROCESS_GETPRESENCE));
    EXPECT_EQ(forms.events, std::vector<int>{EVENT_BUDDYLIST_TABREFRESH});
}

TEST_F(ImCore, AnAppTerminatingDropsReplies)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    OnUi([&] {
        icl->AppTerminatingFlag = true;
        EXPECT_GT(icl->yx->imYx_processGetAllActiveConversation(), 0);
    });
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.GetAllActiveConversations"}}).is_null());
    device->host.WaitFor([] { return false; }, std::chrono::milliseconds(300));
    Drain();
    EXPECT_FALSE(Seen(YxPROCESS_GETALLACTIVECONVERSATION));
}

TEST_F(ImCore, ALostEngineConnectionReachesTheControllerAsAnInternalError)
{
    ASSERT_TRUE(engine.request({{"op", "close"}}).value("ok", false));
    ASSERT_TRUE(AwaitEvent(YxPROCESS_INTERNALERROR));
}

}  // namespace
}  // namespace im::test
