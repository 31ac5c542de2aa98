// The screens' looks against goldens, and the mended faults: a message sent as typed, a form
// that cannot be made is not shown, the conversations' order, the tick after a failed lock,
// the search word's highlight.
#include <algorithm>
#include <filesystem>

#include "app_fixture.h"
#include "imforms/account_list_form.h"
#include "imforms/buddy_list_form.h"
#include "kwdhost/golden.h"

namespace im::test {

namespace {

std::string Golden(const std::string& name) { return std::string(DRUVAN_GOLDEN_DIR) + "/" + name; }

}  // namespace

class ImScreens : public ImApp {
protected:
    void ToBuddyList(const std::vector<RosterEntry>& roster)
    {
        AnswerAccounts({EngineAccount(3, "me", "me@x", "msn", 283, 1, 1, nullptr, 3),
                        EngineAccount(2, "y", "y@y", "yahoo", 283, 2, 7)});
        AnswerRoster(roster);
        Start();
        ASSERT_TRUE(WaitForText("MSN (3)"));
        ASSERT_TRUE(WaitFor([&] { return !Animating(); }));
        ASSERT_TRUE(TapText("me@x"));
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    }
};

TEST_F(ImScreens, TheAccountListLooksAsItsGoldensInBothOrientations)
{
    AnswerAccounts({EngineAccount(3, "me", "me@x", "msn", 283, 1, 1, nullptr, 3),
                    EngineAccount(2, "y", "y@y", "yahoo", 283, 2, 7)});
    Start();
    ASSERT_TRUE(WaitForText("MSN (3)"));
    ASSERT_TRUE(WaitFor([&] { return !Animating(); }));
    ASSERT_TRUE(device->host.Snapshot(Shot("accounts.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot("accounts.png"), Golden("account_list.png")));

    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 800; }));
    ASSERT_TRUE(WaitForText("MSN network (3)")) << "landscape names MSN at length";
    const auto row = Find("me@x");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->x, 74) << "the second line starts after the icon";
    ASSERT_TRUE(device->host.Snapshot(Shot("accounts-landscape.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot("accounts-landscape.png"), Golden("account_list_landscape.png")));
}

TEST_F(ImScreens, TheBuddyListLooksAsItsGolden)
{
    RosterEntry amy = Entry("amy@x", "amy", 1);
    amy.group = "Work";
    ToBuddyList({amy});
    ASSERT_TRUE(WaitForGroup("Work", "(1/1)"));
    ASSERT_TRUE(device->host.Snapshot(Shot("buddies.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot("buddies.png"), Golden("buddy_list.png")));

    // Landscape: the rows are 800 wide, the count ends 12 pixels before the edge.
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_TRUE(WaitFor([&] {
        const auto count = Find("(1/1)");
        return Kwd::Host::Screen::Width() == 800 && count && count->x > 480;
    }));
    const auto count = Find("(1/1)");
    EXPECT_LE(count->x + count->width, 800 - 12);
    EXPECT_TRUE(ShowsGroup("Work", "(1/1)"));
    ASSERT_TRUE(device->host.Snapshot(Shot("buddies-landscape.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot("buddies-landscape.png"), Golden("buddy_list_landscape.png")));
}

TEST_F(ImScreens, AMessageIsSentAsTypedButForItsLineEnds)
{
    ToBuddyList({Entry("amy@x", "amy", 1)});
    const std::size_t since = engine.eventCount();
    Kwd::Base::String typed(L"a < b & c > d\r\n");
    OnApp([&] {
        ICL_Manager* icl = app->Controller();
        icl->account_Manager->current_account->SetChatBuddyID(Kwd::Base::String(L"amy@x"));
        icl->Event_Process_Send(&typed);
    });
    const json sent = engine.wait({{"kind", "request"}, {"cmd", "IM.Send"}}, 10000, since);
    ASSERT_FALSE(sent.is_null());
    const std::string dump = sent["data"].dump();
    EXPECT_NE(dump.find("a < b & c > d\\n\\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("&lt;"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("&amp;"), std::string::npos) << dump;
}

TEST_F(ImScreens, AFormThatCannotBeMadeLeavesThePreviousOneAndSaysSo)
{
    ToBuddyList({Entry("amy@x", "amy", 1)});
    UIBaseForm* before = nullptr;
    OnApp([&] { before = app->FormManager()->pBaseForm; });
    // A buddy list without an account cannot be made.
    Post([&] { app->FormManager()->im_form_change(STATE_BUDDYLIST, 0, nullptr); });
    ASSERT_TRUE(WaitForText("Unable to operate"));
    ASSERT_TRUE(TapText("OK"));
    UIBaseForm* after = nullptr;
    OnApp([&] { after = app->FormManager()->pBaseForm; });
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Shows("amy")) << "the buddy list stays on screen";
}

TEST_F(ImScreens, ATickWhoseLockFailsStillComesBack)
{
    ToBuddyList({Entry("amy@x", "amy", 1)});
    Kwd::Base::Runtime::Mutex notMade;  // never created: acquiring it fails
    Kwd::Base::Runtime::Mutex* real = nullptr;
    OnApp([&] {
        real = g_MUTEX;
        g_MUTEX = &notMade;
    });
    device->host.Advance(ICL_Manager::kTickMs * 2);
    OnApp([&] { g_MUTEX = real; });
    // An event after the failed ticks is still handled: a roster change redraws the list.
    RosterEntry away = Entry("amy@x", "amy", 2);
    SendEvent("Event.IMRosterUpdated", RosterUpdate(3, {away}));
    ASSERT_TRUE(WaitForText("Away"));
}

TEST_F(ImScreens, TypingInTheSearchBarListsTheMatchingBuddies)
{
    RosterEntry amy = Entry("amy@x", "amy", 1);
    amy.group = "Work";
    RosterEntry bob = Entry("bob@x", "bob", 2);
    bob.group = "Work";
    ToBuddyList({amy, bob});
    ASSERT_TRUE(WaitForGroup("Work", "(2/2)"));
    ASSERT_TRUE(TapText("Search buddy"));
    ASSERT_TRUE(device->host.Type("am"));
    // The result rows draw their names into pictures; their status lines are texts.
    ASSERT_TRUE(WaitFor([&] { return Shows("Available") && !Shows("Away") && !ShowsGroup("Work", "(2/2)"); }));
    const auto tab = [&] {
        int mode = -1;
        OnApp([&] { mode = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm)->TabMode(); });
        return mode;
    };
    EXPECT_EQ(tab(), BUDDYLIST_TAB_SEARCH);
    EXPECT_FALSE(Shows("Chats")) << "no header or footer while typing";

    // The keypad's action key ends the input and keeps the results; hiding the keypad with a
    // word typed brings the groups back.
    ASSERT_TRUE(TapText("done"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("done"); }));
    EXPECT_TRUE(Shows("Available"));
    EXPECT_FALSE(Shows("Away"));
    EXPECT_EQ(tab(), BUDDYLIST_TAB_SEARCH);
    EXPECT_TRUE(Shows("Chats")) << "the footer is back";
    ASSERT_TRUE(TapText("am"));
    ASSERT_TRUE(device->host.Type("y"));
    ASSERT_TRUE(TapText("hide"));
    ASSERT_TRUE(WaitForGroup("Work", "(2/2)"));
    EXPECT_EQ(tab(), BUDDYLIST_TAB_BUUDDIES);
    ASSERT_TRUE(TapText("Chats")) << "the footer's tabs work again";
    ASSERT_TRUE(WaitFor([&] { return tab() == BUDDYLIST_TAB_CONVERSATION; }));
}

// A tapped offline buddy asks first (No keeps the list, Yes opens the chat); a tapped
// invitation asks to add, and Yes reaches the engine as an accept.
TEST_F(ImScreens, TappingAnOfflineBuddyOrAnInvitationAsksFirst)
{
    RosterEntry amy = Entry("amy@x", "amy", 1);
    amy.group = "Work";
    RosterEntry bob = Entry("bob@x", "bob", 7);
    bob.group = "Work";
    ToBuddyList({amy, bob});
    ASSERT_TRUE(WaitForGroup("Work", "(1/2)"));
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(TapText("bob"));
        ASSERT_TRUE(WaitForText("bob is offline. Leave offline messages?"));
        ASSERT_TRUE(TapText(answer));
        ASSERT_TRUE(WaitFor([&] { return !Shows("bob is offline. Leave offline messages?"); }));
        EXPECT_TRUE(
            WaitFor([&] { return State() == (std::string(answer) == "Yes" ? STATE_CHATSCREEN : STATE_BUDDYLIST); }));
    }
    OnApp([&] {
        app->Controller()->im_state_prev();
        auto* invited = new Entry_Buddy();
        invited->SetBuddyID(Kwd::Base::String("eve@x"));
        invited->SetUserNickName(Kwd::Base::String("eve"));
        app->Controller()->account_Manager->current_account->InsertInviteBuddyList(invited);
        auto* list = dynamic_cast<IMUI_BuddyList*>(app->FormManager()->pBaseForm);
        ASSERT_NE(list, nullptr);
        list->OnActionPerformed(*list, EVENT_BUDDYLIST_CONVERSATION);
    });
    ASSERT_TRUE(WaitForText("eve"));
    const std::size_t since = engine.eventCount();
    ASSERT_TRUE(TapText("eve"));
    ASSERT_TRUE(WaitForText("Add eve to buddies?"));
    ASSERT_TRUE(TapText("Yes"));
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.ModifyRosterEntry"}}, 10000, since).is_null());
    EXPECT_TRUE(WaitFor([&] { return !Shows("eve"); })) << "the answer takes the invitation away";
}

TEST(ImBuddyOrder, ConversationsWithoutATimeSortLastAndTiesGoByName)
{
    IMUI_BuddyList list;
    Entry_Buddy dated;
    dated.SetUserNickName(Kwd::Base::String(L"zed"));
    auto* when = new Kwd::Base::DateTime();
    when->SetValue(2011, 3, 1, 9, 0, 0);
    dated.SetLastistDateTime(when);
    Entry_Buddy undatedA;
    undatedA.SetUserNickName(Kwd::Base::String(L"ann"));
    Entry_Buddy undatedB;
    undatedB.SetUserNickName(Kwd::Base::String(L"bea"));
    const Entry_Buddy* all[] = {&dated, &undatedA, &undatedB};
    auto cmp = [&](const Entry_Buddy& a, const Entry_Buddy& b) {
        int c = 0;
        list.Compare(a, b, c);
        return c;
    };
    for (const Entry_Buddy* a : all) {
        EXPECT_EQ(cmp(*a, *a), 0) << "irreflexive";
        for (const Entry_Buddy* b : all) {
            if (a != b) {
                EXPECT_EQ(cmp(*a, *b) < 0, cmp(*b, *a) > 0) << "asymmetric";
            }
        }
    }
    EXPECT_LT(cmp(dated, undatedA), 0) << "a dated conversation before an undated one";
    EXPECT_LT(cmp(undatedA, undatedB), 0) << "undated ones by name";
}

TEST(ImBuddySearch, TheSearchWordIsFoundAtEachStart)
{
    EXPECT_EQ(IMUI_BuddyList::Occurrences(Kwd::Base::String(L"banana"), Kwd::Base::String(L"an")),
              (std::vector<int>{1, 3}));
    EXPECT_TRUE(IMUI_BuddyList::Occurrences(Kwd::Base::String(L"banana"), Kwd::Base::String(L"AN")).empty())
        << "case-sensitive";
    EXPECT_EQ(IMUI_BuddyList::Occurrences(Kwd::Base::String(L"aaa"), Kwd::Base::String(L"aa")),
              (std::vector<int>{0, 1}));
    EXPECT_TRUE(IMUI_BuddyList::Occurrences(Kwd::Base::String(L"x"), Kwd::Base::String()).empty());
}

}  // namespace im::test
