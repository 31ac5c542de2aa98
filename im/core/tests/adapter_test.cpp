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

// Another account's operation-mode change arriving while a step is awaited: the step waits
// for its own account, at each chain that arms it.
TEST_F(ImCore, AnAwaitedStepRunsOnlyOnItsOwnAccountsOperationMode)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 2, 7), EngineAccount(2, "you", "you@x", "msn", 283, 1)});
    Answer("IM.GetGatewayStatus", json::array({{{"data", Map({{1078290, "im_gatewayStatus", Int(1)}})}}}));
    struct Chain {
        const char* name;
        int step;
        std::function<int()> start;
        int otherMode;
    };
    const Chain chains[] = {
        {"sign-in", YxPROCESS_SIGNIN, [&] { return icl->yx->imYx_processSignIn(1); }, 2},
        {"sign-out", YxPROCESS_SIGNOUT, [&] { return icl->yx->imYx_processSignOut(1); }, 0},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        Drain();
        events.clear();
        const std::size_t since = engine.eventCount();
        OnUi([&] { EXPECT_GT(chain.start(), 0); });
        ASSERT_TRUE(device->host.WaitFor([&] {
            GlobalLock lock;
            return icl->yx->GetListener()->getNextStep() == chain.step;
        }));
        SendEvent("Event.IMOperationMode", OperationMode(2, chain.otherMode));
        device->host.WaitFor([] { return false; }, std::chrono::milliseconds(200));
        {
            GlobalLock lock;
            EXPECT_EQ(icl->yx->GetListener()->getNextStep(), chain.step) << "still waiting for account 1";
        }
        Drain();
        if (chain.step == YxPROCESS_SIGNOUT) {
            EXPECT_FALSE(Seen(chain.step)) << "account 2's mode reports no sign-out of account 1";
        }
        EXPECT_EQ(Requests(since).back(), "IM.SetOperationMode") << "nothing sent for account 2";
        SendEvent("Event.IMOperationMode", OperationMode(1, chain.step == YxPROCESS_SIGNOUT ? 0 : 2));
        if (chain.step == YxPROCESS_SIGNIN) {
            const json presence = RequestData("IM.SetPresence", since);
            ASSERT_TRUE(presence.is_object()) << "the awaited account's mode runs the step";
            EXPECT_EQ(presence["v"][0], Short(1)) << "for the account signing in";
        } else {
            ASSERT_TRUE(AwaitEvent(YxPROCESS_SIGNOUT));
        }
        OnUi([&] { icl->yx->imYx_resetNextStep(); });
    }
}

// The awaited account's gateway coming online runs the sign-in's step once: the operation-mode
// change after it finds nothing armed.
TEST_F(ImCore, TheAwaitedAccountsGatewayRunsTheSignInStepOnce)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 2, 7)});
    Answer("IM.GetGatewayStatus", json::array({{{"data", Map({{1078290, "im_gatewayStatus", Int(1)}})}}}));
    const std::size_t since = engine.eventCount();
    OnUi([&] { EXPECT_GT(icl->yx->imYx_processSignIn(1), 0); });
    ASSERT_TRUE(device->host.WaitFor([&] {
        GlobalLock lock;
        return icl->yx->GetListener()->getNextStep() == YxPROCESS_SIGNIN;
    }));
    SendEvent("Event.IMGatewayStatus", Map({{1077272, "ipc_dcAccountId", Short(1)},
                                            {1077278, "ipc_dcData", Map({{1078290, "im_gatewayStatus", Int(1)}})}}));
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.GetRoster"}}, 10000, since).is_null());
    SendEvent("Event.IMOperationMode", OperationMode(1, 2));
    device->host.WaitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(Requests(since), (std::vector<std::string>{"IM.GetGatewayStatus", "IM.GetPresence", "IM.SetOperationMode",
                                                         "IM.SetPresence", "IM.GetRoster"}));
    GlobalLock lock;
    EXPECT_EQ(icl->yx->GetListener()->getWaitProcess(), 0);
}

TEST_F(ImCore, ARefusalAtAnyStepOfTheSignInEndsItWithTheFailureEvent)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 2, 7)});
    const std::vector<std::string> chain = {"IM.GetGatewayStatus", "IM.GetPresence", "IM.SetOperationMode",
                                            "IM.SetPresence", "IM.GetRoster"};
    const json refusal = json::array({{{"code", 101}, {"result", 0xC0010002LL}}});
    for (std::size_t failing = 0; failing < chain.size(); ++failing) {
        SCOPED_TRACE(chain[failing]);
        for (const std::string& cmd : chain) {
            Answer(cmd, cmd == chain[failing] ? refusal
                        : cmd == "IM.GetGatewayStatus"
                            ? json::array({{{"data", Map({{1078290, "im_gatewayStatus", Int(1)}})}}})
                            : json::array({{{"result", 0}}}));
        }
        Drain();
        events.clear();
        const std::size_t since = engine.eventCount();
        OnUi([&] { EXPECT_GT(icl->yx->imYx_processSignIn(1), 0); });
        if (failing >= 3) {
            ASSERT_TRUE(device->host.WaitFor([&] {
                GlobalLock lock;
                return icl->yx->GetListener()->getNextStep() == YxPROCESS_SIGNIN;
            }));
            SendEvent("Event.IMOperationMode", OperationMode(1, 2));
        }
        ASSERT_TRUE(AwaitEvent(kEventRequestFailed));
        device->host.WaitFor([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(Requests(since), std::vector<std::string>(chain.begin(), chain.begin() + failing + 1))
            << "the chain stops at its refused step";
        OnUi([&] {
            EXPECT_EQ(icl->yx->imYx_getprocessStatus(), YxPROCESS_SIGNIN) << "the controller's popup names it";
            icl->yx->imYx_resetNextStep();
        });
    }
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

// The presence an earlier buddy list asks for once its account comes online, answered while a
// newer sign-in waits for its gateway: records only, the sign-in's chain untouched.
TEST_F(ImCore, AStepOfAnEndedOperationAnsweredUnderANewerOneUpdatesRecordsOnly)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 0), EngineAccount(2, "you", "you@x", "msn", 283, 2)});
    Answer("IM.GetRoster", json::array({{{"data", Roster({Entry("amy@x", "amy")})}}}));
    OnUi([&] { EXPECT_EQ(icl->yx->imYx_processGetBuddyList(1), 1); });
    ASSERT_TRUE(AwaitEvent(YxPROCESS_GETBUDDYLIST));
    Answer("IM.GetGatewayStatus", json::array({{{"queued", true},
                                                {"task", 700},
                                                {"hold", true},
                                                {"data", Map({{1078290, "im_gatewayStatus", Int(1)}})}}}));
    Answer("IM.GetPresence", json::array({{{"data", Map({{1078281, "im_presenceType", Int(3)},
                                                         {1078282, "im_statusText", Str("back")},
                                                         {1077272, "ipc_dcAccountId", Short(1)}})}}}));
    const std::size_t since = engine.eventCount();
    OnUi([&] { EXPECT_GT(icl->yx->imYx_processSignIn(2), 0); });
    ASSERT_FALSE(engine.wait({{"kind", "queued"}, {"task", 700}}).is_null());
    Drain();
    events.clear();
    SendEvent("Event.IMOperationMode", OperationMode(1, 2));
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.GetPresence"}}, 10000, since).is_null());
    ASSERT_TRUE(device->host.WaitFor([&] {
        GlobalLock lock;
        return AccountOf(1)->GetStatusText() == String("back");
    })) << "the presence reaches the records";
    device->host.WaitFor([] { return false; }, std::chrono::milliseconds(200));
    Drain();
    EXPECT_FALSE(Seen(YxPROCESS_SIGNIN)) << "the sign-in has no presence of its own yet";
    EXPECT_FALSE(Seen(kEventRequestFailed));
    EXPECT_EQ(Requests(since), (std::vector<std::string>{"IM.GetGatewayStatus", "IM.GetPresence"}))
        << "nothing of the sign-in's chain before its gateway answers";
    ASSERT_TRUE(engine.request({{"op", "complete"}, {"task", 700}}).value("ok", false));
    ASSERT_TRUE(AwaitEvent(YxPROCESS_SIGNIN));
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.SetOperationMode"}}, 10000, since).is_null());
    EXPECT_EQ(Requests(since), (std::vector<std::string>{"IM.GetGatewayStatus", "IM.GetPresence", "IM.GetPresence",
                                                         "IM.SetOperationMode"}));
    EXPECT_EQ(RequestData("IM.SetOperationMode", since), List({Short(2), Short(2)}));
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

json Connector(const std::string& brand)
{
    return Map({{1050635, "prov_name", Str(brand)}, {1050673, "prov_ispBrandId", Str(brand)}});
}

TEST_F(ImCore, AddingAnAccountRunsFromItsConnectorToTheActivatedService)
{
    Answer(
        "Provision.GetAvailableConnectors",
        json::array({{{"data", Map({{1050660, "prov_connectors",
                                     List({Connector("yahoo-a"), Connector("msn-live"), Connector("Yahoo-b")})}})}}}));
    OnUi([&] { EXPECT_GT(icl->yx->imYx_processGetAllActiveConversation(), 0); });
    OnUi([&] { EXPECT_GT(icl->yx->imYx_requestGetAvailableConnectors(), 0); });
    ASSERT_TRUE(device->host.WaitFor([&] {
        GlobalLock lock;
        return icl->yx->GetIspAvailable(MSGTYPE_YAHOO) == 2;
    })) << "the later connector of a network wins";
    {
        GlobalLock lock;
        EXPECT_EQ(icl->yx->GetIspAvailable(MSGTYPE_MSN), 1) << "the brand's start decides";
        EXPECT_EQ(icl->yx->GetIspAvailable(MSGTYPE_AIM), -1);
        EXPECT_EQ(icl->yx->GetIspAvailable(7), -1);
    }
    Answer("Application.GetAccounts",
           json::array({{{"data", List({EngineAccount(9, "new", "new@x", "yahoo", 283, 0)})}}}));
    Answer("Provision.GetServices", json::array({{{"data", Map({{283, nullptr, Map({})}})}}}));
    const std::size_t since = engine.eventCount();
    int refused = 0;
    OnUi([&] {
        refused = icl->yx->imYx_processAddAccount(MSGTYPE_AIM, String("new@x"), String("pw"));
        icl->account_Manager->CreateTempAccount();
        icl->account_Manager->temp_account->SetUserID(String("new@x"));
        EXPECT_GT(icl->yx->imYx_processAddAccount(MSGTYPE_YAHOO, String("new@x"), String("pw")), 0);
    });
    EXPECT_EQ(refused, -1) << "no connector of that network";
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "Provision.ActivateService"}}, 10000, since).is_null());
    EXPECT_EQ(RequestData("Provision.ActivateService", since), List({Short(9), Short(283)}));
    ASSERT_TRUE(device->host.WaitFor([&] { return icl->yx->GetListener()->getNextStep() == YxPROCESS_ADDACCOUNT; }));
    SendEvent("Event.IMOperationMode", OperationMode(9, 1));
    ASSERT_TRUE(AwaitEvent(YxPROCESS_ADDACCOUNT));
    EXPECT_EQ(Requests(since), (std::vector<std::string>{"Provision.AddAccount", "Application.GetAccounts",
                                                         "Provision.GetServices", "Provision.ActivateService"}));
    GlobalLock lock;
    EXPECT_EQ(icl->account_Manager->temp_account, nullptr);
    ASSERT_NE(AccountOf(9), nullptr);
    EXPECT_EQ(icl->yx->imYx_getprocessStatus(), YxPROCESS_NONE);
}

TEST_F(ImCore, ARefusalAtAnyStepOfAddingAnAccountEndsItWithTheFailureEvent)
{
    Answer("Provision.GetAvailableConnectors",
           json::array({{{"data", Map({{1050660, "prov_connectors", List({Connector("yahoo-a")})}})}}}));
    OnUi([&] { EXPECT_GT(icl->yx->imYx_requestGetAvailableConnectors(), 0); });
    ASSERT_TRUE(device->host.WaitFor([&] {
        GlobalLock lock;
        return icl->yx->GetIspAvailable(MSGTYPE_YAHOO) == 0;
    }));
    const std::vector<std::string> chain = {"Provision.AddAccount", "Application.GetAccounts", "Provision.GetServices",
                                            "Provision.ActivateService"};
    const json refusal = json::array({{{"code", 101}, {"result", 0xC0010002LL}}});
    for (std::size_t failing = 0; failing < chain.size(); ++failing) {
        SCOPED_TRACE(chain[failing]);
        Answer("Provision.AddAccount", failing == 0 ? refusal : json::array({{{"result", 0}}}));
        Answer("Application.GetAccounts",
               failing == 1 ? refusal
                            : json::array({{{"data", List({EngineAccount(9, "new", "new@x", "yahoo", 283, 0)})}}}));
        Answer("Provision.GetServices",
               failing == 2 ? refusal : json::array({{{"data", Map({{283, nullptr, Map({})}})}}}));
        Answer("Provision.ActivateService", failing == 3 ? refusal : json::array({{{"result", 0}}}));
        Drain();
        events.clear();
        const std::size_t since = engine.eventCount();
        OnUi([&] {
            icl->account_Manager->CreateTempAccount();
            icl->account_Manager->temp_account->SetUserID(String("new@x"));
            EXPECT_GT(icl->yx->imYx_processAddAccount(MSGTYPE_YAHOO, String("new@x"), String("pw")), 0);
        });
        ASSERT_TRUE(AwaitEvent(kEventRequestFailed));
        device->host.WaitFor([] { return false; }, std::chrono::milliseconds(200));
        Drain();
        EXPECT_FALSE(Seen(YxPROCESS_ADDACCOUNT));
        EXPECT_EQ(Requests(since), std::vector<std::string>(chain.begin(), chain.begin() + failing + 1))
            << "the chain stops at its refused step";
        OnUi([&] {
            EXPECT_EQ(icl->yx->imYx_getprocessStatus(), YxPROCESS_ADDACCOUNT) << "the controller's popup names it";
            EXPECT_EQ(icl->yx->GetListener()->getNextStep(), 0) << "nothing awaited after a refusal";
            icl->yx->imYx_resetNextStep();
        });
    }
}

TEST_F(ImCore, AMessageThreadBecomesTheBuddysChatLines)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    OnUi([&] {
        auto* eb = new Entry_Buddy;
        eb->SetBuddyID(String("amy@x"));
        AccountOf(1)->InsertBuddy(eb);
    });
    // A received message names its sender.
    auto message = [](int type, const char* body, long long stamp) {
        std::vector<E> entries = {{1078292, "im_messageType", Int(type)},
                                  {1078298, "im_body", Str(body)},
                                  {1078280, "im_timestamp", V("date-time", stamp)}};
        if (type == 1) {
            entries.push_back({1078293, "im_fromUserId", Str("amy@x")});
        }
        return Map(std::move(entries));
    };
    Answer("IM.GetMessageThread", json::array({{{"data", List({message(0, "one", 1000000), message(1, "two", 2000000),
                                                               message(1, "three", 1300000000000LL)})}},
                                               {{"data", List({})}}}));
    OnUi([&] { EXPECT_GT(icl->yx->imYx_processGetMessageThread(1, String("amy@x")), 0); });
    ASSERT_TRUE(AwaitEvent(YxPROCESS_GETMESSAGETHREAD));
    {
        GlobalLock lock;
        Entry_Buddy* amy = AccountOf(1)->GetBuddy(String("amy@x"));
        ASSERT_EQ(amy->GetBuddyChatCount(), 3);
        EXPECT_EQ(amy->GetBuddyChatAt(0)->GetMessageType(), MSG_SENDTO);
        EXPECT_EQ(amy->GetBuddyChatAt(0)->GetFromUserID(), String("me@x"));
        EXPECT_EQ(amy->GetBuddyChatAt(2)->GetMessageType(), MSG_RECEIVEFROM);
        EXPECT_EQ(amy->GetBuddyChatAt(2)->GetBody(), String("three"));
        EXPECT_EQ(amy->GetLastChatTime(), amy->GetBuddyChatAt(2)->GetTimeStamp().ToString());
    }
    Drain();
    events.clear();
    OnUi([&] { EXPECT_GT(icl->yx->imYx_processGetMessageThread(1, String("nobody@x")), 0); });
    ASSERT_TRUE(AwaitEvent(kEventRequestFailed)) << "a buddy the store does not hold";
}

TEST_F(ImCore, ALostEngineConnectionReachesTheControllerAsAnInternalError)
{
    ASSERT_TRUE(engine.request({{"op", "close"}}).value("ok", false));
    ASSERT_TRUE(AwaitEvent(YxPROCESS_INTERNALERROR));
}

}  // namespace
}  // namespace im::test
