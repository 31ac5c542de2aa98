// DruvanIM end to end against the fake engine: start-up, the account list, signing in to the
// buddy list, the engine's events on the tick, sign-out and the end, judged by the texts the
// screen draws.
#include <algorithm>
#include <fstream>

#include "app_fixture.h"
#include "imforms/buddy_list_form.h"
#include "kwdhost/lent_work_probe.h"
#include "kwdhost/ini_judge.h"

namespace im::test {

namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

int IndexOf(const std::vector<std::string>& texts, const std::string& text)
{
    const auto at = std::find(texts.begin(), texts.end(), text);
    return at == texts.end() ? -1 : static_cast<int>(at - texts.begin());
}

}  // namespace

TEST_F(ImApp, AccountListHasOneRowPerOfferedNetworkOnlineFirst)
{
    // MSN signed in with 3 unread, two signed-out Yahoo accounts, GTalk, AIM and ICQ none.
    AnswerAccounts({EngineAccount(1, "me", "me@x", "msn", 283, 1, 1, nullptr, 3),
                    EngineAccount(2, "y1", "bob@y", "yahoo", 283, 2, 7),
                    EngineAccount(3, "y2", "Al@y", "yahoo", 283, 2, 7)});
    Start();
    ASSERT_TRUE(WaitForText("MSN (3)"));
    const std::vector<std::string> texts = Texts();
    // Online first, then the other accounts, then the networks without one, in service order.
    const int msn = IndexOf(texts, "MSN (3)");
    const int yahoo = IndexOf(texts, "Yahoo");
    const int gtalk = IndexOf(texts, "Google Talk");
    const int aim = IndexOf(texts, "Network A");
    const int icq = IndexOf(texts, "Network I");
    ASSERT_GE(msn, 0);
    EXPECT_LT(msn, yahoo);
    EXPECT_LT(yahoo, gtalk);
    EXPECT_LT(gtalk, aim);
    EXPECT_LT(aim, icq);
    EXPECT_EQ(texts[static_cast<std::size_t>(msn + 1)], "me@x") << "the user id under the network";
    EXPECT_EQ(texts[static_cast<std::size_t>(yahoo + 1)], "2 accounts") << "two accounts: their count";
    EXPECT_TRUE(Contains(texts, "Instant messenger"));
    const auto second = Find("me@x");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size, 30);
    EXPECT_EQ(std::vector<unsigned>({second->red, second->green, second->blue}),
              std::vector<unsigned>({144, 148, 159}));
    const auto first = Find("MSN (3)");
    EXPECT_EQ(first->size, 44);
    EXPECT_EQ(first->red, 255u);
}

TEST_F(ImApp, AnEngineOutOfReachShowsServiceNotReadyAndEnds)
{
    engine.stop();
    Start();
    ASSERT_TRUE(WaitForText("Service not ready try later"));
    EXPECT_EQ(State(), STATE_STARTUP);
    ASSERT_TRUE(TapText("OK"));
    EXPECT_TRUE(WaitForEnd());
}

TEST_F(ImApp, AFailedAccountRequestAtStartShowsItsTextAndEnds)
{
    Answer("Application.GetAccounts", json::array({{{"code", 101}, {"result", 0xC0010002LL}, {"desc", "refused"}}}));
    Start();
    ASSERT_TRUE(WaitForText("Service not ready try later"));
    ASSERT_TRUE(TapText("OK"));
    EXPECT_TRUE(WaitForEnd());
}

TEST_F(ImAppWithoutSim, NoAccountAndNoSimShowsTheSimPopup)
{
    AnswerAccounts({});
    Start();
    ASSERT_TRUE(WaitForText("Yahoo"));
    ASSERT_TRUE(WaitFor([&] { return !Animating(); })) << "the accounts stop the animation";
    ASSERT_TRUE(TapText("Yahoo"));
    ASSERT_TRUE(WaitForText("Insert sim card"));
    ASSERT_TRUE(TapText("OK"));
    EXPECT_EQ(State(), STATE_ACCOUNTLIST);
    bool launched = false;
    OnApp([&] { launched = app->Controller()->gotoAppCtrl == GOTO_MYACCOUNT; });
    EXPECT_FALSE(launched) << "without a SIM the account application is not started";
}

// The platform's account application, answering its sign-in.
class ImAppWithAccountApplication : public ImApp {
protected:
    ImAppWithAccountApplication()
    {
        profileExtra = "[appcontrol-standins]\nkwd.appcontrol.native.app.MYACCOUNT=Succeeded\n";
    }
};

// A network picked on an empty account list starts the platform's account application with
// the network's bare name, and the app knows it went there.
TEST_F(ImAppWithAccountApplication, PickingANetworkStartsTheAccountApplicationWithItsName)
{
    AnswerAccounts({});
    Start();
    ASSERT_TRUE(WaitForText("Yahoo"));
    ASSERT_TRUE(WaitFor([&] { return !Animating(); }));
    ASSERT_TRUE(TapText("Yahoo"));
    ASSERT_TRUE(WaitFor([&] { return !device->host.DeviceLog("appcontrol").empty(); }));
    const std::vector<std::string> started = device->host.DeviceLog("appcontrol");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].find("kwd.appcontrol.native.app.MYACCOUNT"), std::string::npos) << started[0];
    EXPECT_NE(started[0].find("kwd.appcontrol.operation.SIGNIN"), std::string::npos) << started[0];
    EXPECT_TRUE(started[0].ends_with("yahoo")) << started[0];
    bool launched = false;
    OnApp([&] { launched = app->Controller()->gotoAppCtrl == GOTO_MYACCOUNT; });
    EXPECT_TRUE(launched);
}

TEST_F(ImApp, TappingAnAccountSignsInAndShowsItsBuddiesInGroups)
{
    // Two accounts: the first start opens none by itself (with one signed-in account it would).
    AnswerAccounts(
        {EngineAccount(1, "me", "me@x", "msn", 283, 0, 1), EngineAccount(2, "y", "y@y", "yahoo", 283, 2, 7)});
    RosterEntry amy = AtWork("amy@x", "amy", 1);
    RosterEntry bob = AtWork("bob@x", "bob", 7);
    RosterEntry cid = AtWork("cid@x", "cid", 2);
    AnswerRoster({amy, bob, cid});
    Start();
    ASSERT_TRUE(WaitForText("me@x"));
    ASSERT_TRUE(WaitFor([&] { return !Animating(); }));
    const std::size_t since = engine.eventCount();
    ASSERT_TRUE(TapText("me@x"));
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    const std::vector<std::string> chain = Requests(since);
    ASSERT_GE(chain.size(), 2u);
    EXPECT_EQ(chain[0], "IM.SetOperationMode");
    EXPECT_EQ(chain[1], "IM.GetRoster");
    ASSERT_TRUE(WaitForGroup("Work", "(2/3)")) << "online counts away and available, not offline";
    const std::vector<std::string> texts = Texts();
    // No conversation: the buddies tab, its members by nickname.
    EXPECT_TRUE(Contains(texts, "amy"));
    EXPECT_TRUE(Contains(texts, "bob")) << "offline buddies show while ShowOffline is 1";
    EXPECT_LT(IndexOf(texts, "amy"), IndexOf(texts, "cid"));
    EXPECT_TRUE(Contains(texts, "Buddies"));
    EXPECT_TRUE(Contains(texts, "Chats")) << testing::PrintToString(texts);

    // The settings file: five sections read back by configparser, each ShowOffline 1.
    const std::string ini = device->host.HostPath("/Home/DruvanIM.ini");
    const auto read = kwdhost::JudgeIni(ini, "print(' '.join(s+'='+c[s]['ShowOffline'] for s in c.sections()))");
    EXPECT_EQ(read.out, "MSGTYPE_GTALK=1 MSGTYPE_MSN=1 MSGTYPE_YAHOO=1 MSGTYPE_AIM=1 MSGTYPE_ICQ=1\n") << read.error;

    // ShowOffline 0 for the network: the next rebuild leaves the offline buddy out.
    ASSERT_TRUE(kwdhost::JudgeIni(ini,
                                  "c['MSGTYPE_MSN']['ShowOffline']='0'\n"
                                  "with open(path, 'w') as f: c.write(f, space_around_delimiters=False)")
                    .ok);
    OnApp([&] { app->FormManager()->pBaseForm->OnUserEventReceivedN(EVENT_BUDDYLIST_TABREFRESH, nullptr); });
    ASSERT_TRUE(WaitFor([&] { return !Shows("bob"); }));
    EXPECT_TRUE(ShowsGroup("Work", "(2/3)")) << "the count still counts every member";
    EXPECT_TRUE(Shows("amy"));
    // The row after the hidden one is still its own member's: cid's chat opens.
    ASSERT_TRUE(TapText("cid"));
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN; }));
    std::string chat;
    OnApp([&] { chat = app->Controller()->account_Manager->current_account->GetChatBuddyID().ToUtf8(); });
    EXPECT_EQ(chat, "cid@x");
}

TEST_F(ImApp, EngineEventsReachTheBuddyListOnTheTick)
{
    AnswerAccounts(
        {EngineAccount(3, "me", "me@x", "msn", 283, 0, 1), EngineAccount(2, "y", "y@y", "yahoo", 283, 2, 7)});
    RosterEntry amy = AtWork("amy@x", "amy", 1);
    RosterEntry ben = AtWork("B", "ben", 1);
    AnswerRoster({amy, ben});
    Start();
    ASSERT_TRUE(WaitForText("me@x"));
    ASSERT_TRUE(WaitFor([&] { return !Animating(); }));
    // A message from a buddy whose chat is not on screen: a ticker "4::3::B" and the badge.
    SendEvent("Event.IMNewMessage", NewMessage(3, "B", "hello"));
    // Its log line: "notify", the app, the badge number, the text, the launch argument.
    std::string badge;
    auto ticker = [&] {
        for (const std::string& line : device->host.DeviceLog("notifications")) {
            if (line.rfind("notify\t", 0) == 0 && line.find("\t4::3::B") != std::string::npos) {
                const std::size_t appField = line.find('\t');
                const std::size_t number = line.find('\t', appField + 1);
                badge = line.substr(number + 1, line.find('\t', number + 1) - number - 1);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(WaitFor(ticker)) << testing::PrintToString(device->host.DeviceLog("notifications"));
    EXPECT_EQ(badge, "1") << "the badge rises from none to one";

    ASSERT_TRUE(TapText("me@x"));
    ASSERT_TRUE(WaitForGroup("Work", "(2/2)"));

    // A buddy going offline: its row and the group's count change.
    RosterEntry gone = AtWork("amy@x", "amy", 7);
    SendEvent("Event.IMRosterUpdated", RosterUpdate(3, {gone}));
    ASSERT_TRUE(WaitForGroup("Work", "(1/2)"));

    // A message in the buddy list: its sender's conversation shows on the conversations tab.
    SendEvent("Event.IMNewMessage", NewMessage(3, "B", "hi there"));
    ASSERT_TRUE(WaitFor([&] {
        bool has = false;
        OnApp([&] { has = app->Controller()->account_Manager->current_account->conversation_List->GetCount() == 1; });
        return has;
    }));
    OnApp([&] {
        auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
        ASSERT_NE(list, nullptr);
        list->OnActionPerformed(*list, EVENT_BUDDYLIST_CONVERSATION);
    });
    // The message's own text: "ben" alone is on the buddy list already, before the tab is drawn.
    ASSERT_TRUE(WaitForText("hi there"));
    EXPECT_TRUE(Shows("ben"));
}

TEST_F(ImApp, SignOutAsksFirstThenShowsItsScreenForOneSecond)
{
    AnswerAccounts(
        {EngineAccount(3, "me", "me@x", "msn", 283, 1, 1), EngineAccount(2, "y", "y@y", "yahoo", 283, 2, 7)});
    AnswerRoster({Entry("amy@x", "amy", 1)});
    Start();
    ASSERT_TRUE(WaitForText("me@x"));
    ASSERT_TRUE(WaitFor([&] { return !Animating(); }));
    ASSERT_TRUE(TapText("me@x"));
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    IMUI_BuddyList* list = nullptr;
    OnApp([&] { list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm); });
    ASSERT_NE(list, nullptr);
    // No: nothing changes.
    Post([&] { list->OnActionPerformed(*list, EVENT_SIGNOUT); });
    ASSERT_TRUE(WaitForText("Sign out"));
    EXPECT_TRUE(Shows("Sign out of Network M 'me'?"));
    const std::size_t since = engine.eventCount();
    ASSERT_TRUE(TapText("No"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("No"); }));
    EXPECT_EQ(State(), STATE_BUDDYLIST);
    EXPECT_TRUE(Requests(since).empty());
    // Yes: the engine is asked to go offline; its operation mode ends it.
    Post([&] { list->OnActionPerformed(*list, EVENT_SIGNOUT); });
    ASSERT_TRUE(WaitForText("Sign out of Network M 'me'?"));
    ASSERT_TRUE(TapText("Yes"));
    ASSERT_TRUE(WaitFor([&] {
        return !engine.wait({{"kind", "request"}, {"cmd", "IM.SetOperationMode"}}, 100, since).is_null();
    }));
    EXPECT_EQ(engine.wait({{"kind", "request"}, {"cmd", "IM.SetOperationMode"}}, 100, since)["data"],
              List({Short(3), Short(0)}));
    SendEvent("Event.IMOperationMode", OperationMode(3, 0));
    ASSERT_TRUE(WaitForText("Signout done"));
    EXPECT_TRUE(Shows("me@x"));
    // The screen stays its second on the clock, then the account list.
    device->host.Advance(900);
    EXPECT_EQ(State(), STATE_SIGNOUT);
    device->host.Advance(150);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_ACCOUNTLIST; }));
    ASSERT_TRUE(WaitForText("me@x"));
    // Back from the account list ends the app.
    ASSERT_TRUE(device->host.Key(Kwd::Ui::KEY_BACK));
    EXPECT_TRUE(WaitForEnd());
}

// A failure answered late shows its box over the network popup, both with an "OK": the tap
// on the topmost one reaches the box on top, then the popup under it.
TEST_F(ImApp, AnOkTapReachesTheBoxOnTopOfTheNetworkPopup)
{
    AnswerAccounts({EngineAccount(1, "me", "me@x", "msn", 283, 1, 1)});
    Start();
    ASSERT_TRUE(WaitForText("me@x"));
    OnApp(
        [&] { app->FormManager()->CreateNetworkMsgPopup(Kwd::Base::String(L"Down"), Kwd::Base::String(L"Net fail")); });
    Post([&] {
        app->FormManager()->pBaseForm->CreateMsgPopup(Kwd::Base::String(), Kwd::Base::String(L"Late"),
                                                      Kwd::Ui::Controls::MSGBOX_STYLE_OK);
    });
    ASSERT_TRUE(WaitForText("Late"));
    ASSERT_TRUE(TapTopmost("OK"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("Late"); })) << "the box on top takes the tap";
    ASSERT_TRUE(Shows("Net fail"));
    ASSERT_TRUE(TapTopmost("OK"));
    EXPECT_TRUE(WaitFor([&] { return !Shows("OK"); }));
    EXPECT_FALSE(Shows("Net fail"));
}

// The fixture never leaves the test's work to run after OnApp returned.
TEST_F(ImApp, WorkAskedFromTheAppIsTakenBackWhenItsWaitRunsOut)
{
    Start();
    EXPECT_EQ(kwdhost::LateRunsOfWorkAskedFromTheApp([&](auto work, auto cap) { OnApp(work, cap); }), 0);
}

}  // namespace im::test
