// The account's own screens against the fake engine: adding and blocking ids, the block and
// unblock lists, the profile and status, the display name and personal message, the
// settings with their switch (judged by configparser) and the buddy details. Each form's
// looks are held against goldens in both orientations.
#include "app_fixture.h"
#include "imforms/buddy_edit_forms.h"
#include "imforms/profile_forms.h"
#include "imforms/settings_form.h"
#include "imforms/settings_store.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/fork_server.h"
#include "kwdhost/golden.h"
#include "kwdhost/ini_judge.h"

#include <algorithm>
#include <chrono>

#include <unistd.h>

namespace im::test {

namespace {

using Kwd::Base::String;

std::string FormGolden(const std::string& name) { return std::string(DRUVAN_GOLDEN_DIR) + "/" + name; }

// What configparser reads from the switch's file: the Python expression `print` over it (`c`).
std::string ReadIni(const ImDevice& device, const std::string& print)
{
    const kwdhost::IniJudgement judged =
        kwdhost::JudgeIni(device.host.HostPath("/Home/DruvanIM.ini"), "print(" + print + ")");
    // A file that does not parse is compared as its error: the difference names it.
    return judged.ok ? judged.out : judged.error;
}

// The accounts the tests sign in to, one per network; ids 1 to 5 by network number + 1.
struct Network {
    int isp;
    const char* brand;
    const char* login;
};
const Network kNetworks[] = {{MSGTYPE_MSN, "msn", "me@x"},
                             {MSGTYPE_YAHOO, "yahoo", "me@y"},
                             {MSGTYPE_GTALK, "gmail", "me@g"},
                             {MSGTYPE_AIM, "aim", "me@a"},
                             {MSGTYPE_ICQ, "icq", "me@i"}};

}  // namespace

class ImAccountForms : public ImApp {
protected:
    // Signs in to the account of `isp` (presence `presence`) with amy (online), bob (offline)
    // and, blocked, cy and dee on the roster.
    void SignIn(int isp, int presence = 1, bool fewBuddies = false)
    {
        const Network& n = kNetworks[isp];
        std::vector<json> accounts;
        for (const Network& other : kNetworks) {
            accounts.push_back(EngineAccount(other.isp + 1, "Me", other.login, other.brand, 283,
                                             other.isp == isp ? 0 : 1, other.isp == isp ? presence : 1, "at work"));
        }
        AnswerAccounts(accounts);
        std::vector<RosterEntry> roster = {Entry("amy@x", "amy", 1), Entry("bob@x", "bob", 7), Entry("cy@x", "cy", 1),
                                           Entry("dee@x.y@z", "", 1), Entry("eve@x", "eve", 1)};
        if (fewBuddies) {
            roster.resize(2);
        }
        for (RosterEntry& entry : roster) {
            entry.group = "Work";
        }
        AnswerRoster(roster);
        Start();
        ASSERT_TRUE(WaitForText(n.login));
        ASSERT_TRUE(WaitFor([&] { return !Animating(); }));
        ASSERT_TRUE(TapText(n.login));
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        AwaitOwnPresence();
        Advance(500);
    }
    // The roster's arrival asks the engine for the account's own presence; this engine answers
    // it with no data, which leaves the account offline with no name or text. The answer comes
    // in real time, on a busy machine well after the list shows, and would undo what a test
    // sets on the account next: each test starts from it handled.
    void AwaitOwnPresence()
    {
        ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.GetRoster"}}).is_null());
        std::size_t afterRoster = 0;
        const json events = engine.events();
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].value("kind", "") == "request" && events[i].value("cmd", "") == "IM.GetRoster") {
                afterRoster = i + 1;
            }
        }
        ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.GetPresence"}}, 10000, afterRoster).is_null());
        ASSERT_TRUE(WaitFor([&] {
            int status = -1;
            OnApp([&] { status = Account()->GetStatus(); });
            return status == 0;
        })) << "the presence answer reaches the account";
    }
    Entry_Account* Account() { return app->Controller()->account_Manager->current_account; }
    // Makes the account of another network the current one (its buddies are not loaded).
    void UseAccount(int isp)
    {
        OnApp([&] {
            MGR_Account& accounts = *app->Controller()->account_Manager;
            accounts.current_account = accounts.GetAccountfromAID(isp + 1);
            ASSERT_NE(accounts.current_account, nullptr);
        });
    }
    // Marks the buddies blocked and lists them in the block list, in this order.
    void Block(std::initializer_list<const char*> ids)
    {
        OnApp([&] {
            GlobalLock lock;
            for (const char* id : ids) {
                Entry_Buddy* buddy = Account()->GetBuddy(String(id));
                ASSERT_NE(buddy, nullptr) << id;
                buddy->SetBlock(true);
                Account()->InsertBlockBuddiesList(buddy);
            }
        });
    }
    void Send(int event, int wParam, void* lParam)
    {
        OnApp([&] { app->FormManager()->im_event_process(event, wParam, lParam); });
    }
    template <typename Form>
    Form* Shown()
    {
        return dynamic_cast<Form*>(app->FormManager()->pBaseForm);
    }
    template <typename Form>
    void Open(int event, int state, bool withAccount = true)
    {
        Entry_Account* account = nullptr;
        OnApp([&] { account = Account(); });
        Send(event, 0, withAccount ? account : nullptr);
        ASSERT_TRUE(WaitFor([&] { return State() == state && Shown<Form>() != nullptr; })) << State();
    }
    bool Sent(const std::string& cmd, std::size_t since, json* seen = nullptr, int ms = 5000)
    {
        const json request = engine.wait({{"kind", "request"}, {"cmd", cmd}}, ms, since);
        if (seen != nullptr) {
            *seen = request;
        }
        return !request.is_null();
    }
    std::string FooterItem(int index)
    {
        std::string text;
        OnApp([&] {
            const auto* item = app->FormManager()->pBaseForm->GetFooter()->GetItemAt(index);
            text = item != nullptr ? item->GetText().ToUtf8() : std::string();
        });
        return text;
    }
    bool FooterEnabled(int index)
    {
        bool enabled = false;
        OnApp([&] { enabled = app->FormManager()->pBaseForm->GetFooter()->IsItemEnabled(index); });
        return enabled;
    }
    void Tap(int actionId)
    {
        OnApp([&] {
            auto* listener = dynamic_cast<Kwd::Ui::IActionEventListener*>(app->FormManager()->pBaseForm);
            ASSERT_NE(listener, nullptr);
            listener->OnActionPerformed(*app->FormManager()->pBaseForm, actionId);
        });
    }
    // Taps the last drawn text equal to `text` (a menu over the screen's own).
    bool TapLast(const std::string& text)
    {
        const std::vector<DrawnText> trace = Trace();
        for (auto t = trace.rbegin(); t != trace.rend(); ++t) {
            if (t->text == text) {
                return device->host.Tap(t->x + t->width / 2, t->y + t->height / 2);
            }
        }
        return false;
    }
    // Taps an action whose handler waits in a modal box: queued, not waited for.
    void PostTap(int actionId)
    {
        Post([this, actionId] {
            UIBaseForm* form = app->FormManager()->pBaseForm;
            if (auto* listener = dynamic_cast<Kwd::Ui::IActionEventListener*>(form)) {
                listener->OnActionPerformed(*form, actionId);
            }
        });
    }
    // Both orientations of the form on screen against its goldens.
    void LooksAsGoldens(const std::string& name)
    {
        Advance(200);
        ASSERT_TRUE(device->host.Snapshot(Shot(name + ".png")));
        EXPECT_TRUE(kwdhost::MatchesGolden(Shot(name + ".png"), FormGolden(name + ".png")));
        ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
        ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 800; }));
        Advance(200);
        ASSERT_TRUE(device->host.Snapshot(Shot(name + "_landscape.png")));
        EXPECT_TRUE(kwdhost::MatchesGolden(Shot(name + "_landscape.png"), FormGolden(name + "_landscape.png")));
        ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));
        ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 480; }));
    }
    std::string Ini() { return ReadIni(*device, "c['MSGTYPE_MSN']['ShowOffline']"); }
    long CountSent(const std::string& cmd, std::size_t since)
    {
        const std::vector<std::string> sent = Requests(since);
        return std::count(sent.begin(), sent.end(), cmd);
    }
    // The next `cmd` is answered, refused or not, only when the test completes `task`.
    void HoldAnswer(const std::string& cmd, int task, bool refused)
    {
        json answer = {{"queued", true}, {"task", task}, {"hold", true}};
        if (refused) {
            answer.update({{"code", 101}, {"result", 0xC0010002LL}, {"desc", "refused"}});
        }
        Answer(cmd, json::array({answer}));
    }
    void Complete(int task) { ASSERT_TRUE(engine.request({{"op", "complete"}, {"task", task}}).value("ok", false)); }
};

// Add buddy.

TEST_F(ImAccountForms, AddBuddyOpensWithTheKeypadUpAndSendsTheIdLowerCased)
{
    SignIn(MSGTYPE_MSN);
    Open<IMUI_AddBuddy>(EVENT_MOVE_ADDBUDDY, STATE_ADDBUDDY, false);
    OnApp([&] { EXPECT_TRUE(Shown<IMUI_AddBuddy>()->KeypadShown()); });
    EXPECT_EQ(FooterItem(1), "Hide");
    EXPECT_TRUE(WaitForText("Hide")) << "the screen shows it too";
    EXPECT_FALSE(Shows("Cancel"));
    EXPECT_FALSE(FooterEnabled(0)) << "Save waits for a character";
    ASSERT_TRUE(WaitForText("Enter email address"));
    ASSERT_TRUE(device->host.Type("Bob@Example.COM"));
    EXPECT_TRUE(FooterEnabled(0));
    const std::size_t since = engine.eventCount();
    Tap(EVENT_ADDBUDDY_DONE);
    json request;
    ASSERT_TRUE(Sent("IM.ModifyRosterEntry", since, &request));
    EXPECT_NE(request.dump().find("\"bob@example.com\""), std::string::npos) << request.dump();
    EXPECT_EQ(request.dump().find("Bob@"), std::string::npos);
    // The engine's answer reads the id back from the form and returns to the buddy list.
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
}

TEST_F(ImAccountForms, AddBuddyTakesFortyCharactersAndHidesTheKeypadBeforeItCancels)
{
    SignIn(MSGTYPE_MSN);
    Open<IMUI_AddBuddy>(EVENT_MOVE_ADDBUDDY, STATE_ADDBUDDY, false);
    ASSERT_TRUE(device->host.Type(std::string(45, 'a')));
    OnApp([&] { EXPECT_EQ(Shown<IMUI_AddBuddy>()->Field()->GetTextLength(), 40); });
    OnApp([&] { Shown<IMUI_AddBuddy>()->Field()->SetText(String()); });
    OnApp([&] { Shown<IMUI_AddBuddy>()->OnTextValueChanged(*Shown<IMUI_AddBuddy>()->Field()); });
    EXPECT_FALSE(FooterEnabled(0)) << "deleting the last character turns Save off";
    Tap(EVENT_BACK);
    EXPECT_EQ(State(), STATE_ADDBUDDY) << "the first Cancel only hides the keypad";
    OnApp([&] { EXPECT_FALSE(Shown<IMUI_AddBuddy>()->KeypadShown()); });
    EXPECT_EQ(FooterItem(1), "Cancel");
    Tap(EVENT_BACK);
    EXPECT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
}

// What each typed id leads to: the message shown, or the id sent.
TEST_F(ImAccountForms, AddBuddyChecksEachNetworksIds)
{
    struct Case {
        int isp;
        const char* typed;
        const char* box;   // null: sent
        const char* sent;  // the id the request carries
    };
    const Case cases[] = {
        {MSGTYPE_MSN, "AMY@x", "Buddy already exists in buddies", nullptr},
        {MSGTYPE_MSN, "cy@x", "Already blocked", nullptr},
        {MSGTYPE_AIM, "Zed@aol.example", nullptr, "\"zed\""},
        {MSGTYPE_ICQ, "Q1@x", nullptr, "\"q1\""},
        {MSGTYPE_ICQ, "12345", nullptr, "\"12345\""},
        {MSGTYPE_GTALK, "Kim", nullptr, "\"kim@g.example\""},
    };
    SignIn(MSGTYPE_MSN);
    Block({"cy@x"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UseAccount(c.isp);
        Open<IMUI_AddBuddy>(EVENT_MOVE_ADDBUDDY, STATE_ADDBUDDY, false);
        ASSERT_TRUE(device->host.Type(c.typed));
        const std::size_t since = engine.eventCount();
        if (c.box != nullptr) {
            PostTap(EVENT_ADDBUDDY_DONE);
            ASSERT_TRUE(WaitForText(c.box));
            ASSERT_TRUE(TapText("OK"));
            EXPECT_FALSE(Sent("IM.ModifyRosterEntry", since, nullptr, 300));
            EXPECT_EQ(State(), STATE_ADDBUDDY);
        } else {
            Tap(EVENT_ADDBUDDY_DONE);
            json request;
            ASSERT_TRUE(Sent("IM.ModifyRosterEntry", since, &request));
            EXPECT_NE(request.dump().find(c.sent), std::string::npos) << request.dump();
        }
        if (c.box != nullptr) {
            Send(EVENT_BACK, 0, nullptr);
        }
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        Advance(300);
    }
}

// Save tapped twice before the answer invites once; a refused invitation is over, so Retry
// invites again, and its answer goes back to the buddy list once.
TEST_F(ImAccountForms, AddBuddyInvitesOnceUntilTheAnswerAndAgainOnRetry)
{
    SignIn(MSGTYPE_MSN);
    Open<IMUI_AddBuddy>(EVENT_MOVE_ADDBUDDY, STATE_ADDBUDDY, false);
    ASSERT_TRUE(device->host.Type("zed@x"));
    OnApp([&] { Shown<IMUI_AddBuddy>()->Panel()->CloseOverlayWindow(); });
    HoldAnswer("IM.ModifyRosterEntry", 920, true);
    std::size_t since = engine.eventCount();
    Tap(EVENT_ADDBUDDY_DONE);
    Tap(EVENT_ADDBUDDY_DONE);
    ASSERT_TRUE(Sent("IM.ModifyRosterEntry", since));
    Advance(300);
    EXPECT_EQ(CountSent("IM.ModifyRosterEntry", since), 1) << "the second Save waits for the answer";
    HoldAnswer("IM.ModifyRosterEntry", 921, false);
    since = engine.eventCount();
    Complete(920);
    ASSERT_TRUE(WaitForText("Unable to invite"));
    ASSERT_TRUE(TapText("Retry"));
    ASSERT_TRUE(Sent("IM.ModifyRosterEntry", since)) << "the refusal left nothing pending";
    PostTap(EVENT_ADDBUDDY_DONE);
    Advance(300);
    EXPECT_EQ(CountSent("IM.ModifyRosterEntry", since), 1);
    Complete(921);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    Advance(500);
    EXPECT_EQ(State(), STATE_BUDDYLIST) << "one answer, one step back";
}

// Block and unblock.

TEST_F(ImAccountForms, AddBlockBuddyBlocksATypedIdOrAKnownBuddy)
{
    SignIn(MSGTYPE_YAHOO);
    Block({"cy@x"});
    struct Case {
        const char* typed;
        const char* sent;  // in the block request; none when a box answers instead
        const char* box;
    };
    const Case cases[] = {{"Zed@Y.example", "\"zed@y.example\"", nullptr},
                          {"AMY@X", "\"amy@x\"", nullptr},  // a known buddy, lower-cased
                          {"Cy@X", nullptr, "Already blocked"},
                          {"", nullptr, "No text entered"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open<IMUI_AddBlockBuddy>(EVENT_MOVE_ADDBLOCKBUDDY, STATE_ADDBLOCKBUDDY, false);
        ASSERT_TRUE(WaitForText("Enter ID or email address"));
        EXPECT_EQ(FooterItem(0), "Block");
        if (*c.typed != 0) {
            ASSERT_TRUE(device->host.Type(c.typed));
        }
        const std::size_t since = engine.eventCount();
        if (c.box == nullptr) {
            Tap(EVENT_ADDBLOCKBUDDY_DONE);
            json request;
            ASSERT_TRUE(Sent("IM.ModifyRosterEntry", since, &request));
            EXPECT_NE(request.dump().find(c.sent), std::string::npos) << request.dump();
            EXPECT_TRUE(WaitFor([&] { return State() != STATE_ADDBLOCKBUDDY; }));
            continue;
        }
        PostTap(EVENT_ADDBLOCKBUDDY_DONE);  // the box waits in the UI loop
        ASSERT_TRUE(WaitForText(c.box));
        ASSERT_TRUE(TapText("OK"));
        EXPECT_EQ(State(), STATE_ADDBLOCKBUDDY) << "the form stays";
        EXPECT_FALSE(Sent("IM.ModifyRosterEntry", since, nullptr, 300)) << "nothing is sent";
        Send(EVENT_BACK, 0, nullptr);
        ASSERT_TRUE(WaitFor([&] { return State() != STATE_ADDBLOCKBUDDY; }));
    }
}

TEST_F(ImAccountForms, TheBlockListOffersEachNetworksOptions)
{
    SignIn(MSGTYPE_MSN);
    Open<IMUI_BlockBuddyList>(EVENT_MOVE_BLOCKLIST, STATE_BLOCKLIST);
    ASSERT_TRUE(WaitForText("No contacts")) << "an empty block list";
    EXPECT_EQ(FooterItem(0), "") << "no unblock item without a blocked buddy";
    Send(EVENT_BACK, 0, nullptr);
    Block({"cy@x", "dee@x.y@z"});
    OnApp([&] {
        GlobalLock lock;
        Account()->GetBuddy(String("dee@x.y@z"))->SetUserNickName(String());
    });
    Open<IMUI_BlockBuddyList>(EVENT_MOVE_BLOCKLIST, STATE_BLOCKLIST);
    ASSERT_TRUE(WaitForText("cy"));
    EXPECT_TRUE(Shows("dee@x.y")) << "no nickname: the id up to its last @" << testing::PrintToString(Texts());
    EXPECT_EQ(FooterItem(0), "Unblock");
    EXPECT_EQ(FooterItem(1), "") << "no add item off Yahoo";
    ASSERT_TRUE(TapText("cy", true));
    ASSERT_TRUE(WaitForText("Delete"));
    EXPECT_TRUE(Shows("Unblock"));
    const std::size_t since = engine.eventCount();
    ASSERT_TRUE(TapLast("Unblock")) << "the menu's, drawn over the footer's";
    ASSERT_TRUE(Sent("IM.ModifyRosterEntry", since));
    OnApp([&] { EXPECT_EQ(app->FormManager()->pBaseForm->unblockCount, 1); });
    Advance(500);

    // The roster updates that follow take both off the block list: the list turns empty and
    // the unblock item goes.
    SendEvent("Event.IMRosterUpdated", RosterUpdate(1, {Entry("cy@x", "cy", 1), Entry("dee@x.y@z", "", 1)}));
    ASSERT_TRUE(WaitForText("No contacts"));
    EXPECT_EQ(FooterItem(0), "");

    // Yahoo: unblock only, with the add item.
    Send(EVENT_BACK, 0, nullptr);
    UseAccount(MSGTYPE_YAHOO);
    OnApp([&] {
        Entry_Account* yahoo = Account();
        GlobalLock lock;
        auto* buddy = new Entry_Buddy();
        buddy->SetBuddyID(String("yan@y"));
        buddy->SetUserNickName(String("yan"));
        buddy->SetBlock(true);
        yahoo->InsertBuddy(buddy);
        yahoo->InsertBlockBuddiesList(buddy);
    });
    Send(EVENT_MOVE_BLOCKLIST, 0, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Shown<IMUI_BlockBuddyList>() != nullptr; }));
    ASSERT_TRUE(WaitForText("yan"));
    EXPECT_EQ(FooterItem(0), "Unblock");
    EXPECT_EQ(FooterItem(1), "Add");
    ASSERT_TRUE(TapText("yan", true));
    ASSERT_TRUE(WaitForText("Unblock"));
    EXPECT_FALSE(Shows("Delete")) << "Yahoo rows offer no delete";
}

TEST_F(ImAccountForms, UnblockingRowsTwoAndFourSendsTwoAndClosesAfterTheSecondAnswer)
{
    SignIn(MSGTYPE_MSN);
    Block({"amy@x", "cy@x", "dee@x.y@z", "eve@x"});
    Open<IMUI_UnblockBuddyList>(EVENT_MOVE_UNBLOCKBUDDYLIST, STATE_UNBLOCKLIST);
    ASSERT_TRUE(WaitForText("No items selected"));
    EXPECT_FALSE(FooterEnabled(0));
    // Taps the row (its name drawn in the row).
    const char* const names[] = {"Select all", "amy", "cy", "dee", "eve"};
    auto check = [&](int row) {
        ASSERT_TRUE(TapText(names[row]));
        Advance(100);
    };
    check(2);
    ASSERT_TRUE(WaitForText("1 item selected"));
    check(4);
    ASSERT_TRUE(WaitForText("2 items selected"));
    EXPECT_TRUE(FooterEnabled(0));
    // Every row checked checks the select-all row; one unchecked clears it.
    check(1);
    check(3);
    OnApp([&] { EXPECT_TRUE(Shown<IMUI_UnblockBuddyList>()->List()->IsItemChecked(0)); });
    check(1);
    check(3);
    OnApp([&] { EXPECT_FALSE(Shown<IMUI_UnblockBuddyList>()->List()->IsItemChecked(0)); });
    // A turn keeps the marks.
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_TRUE(WaitForText("2 items selected"));
    OnApp([&] {
        auto* list = Shown<IMUI_UnblockBuddyList>()->List();
        EXPECT_EQ(std::vector<bool>(
                      {list->IsItemChecked(1), list->IsItemChecked(2), list->IsItemChecked(3), list->IsItemChecked(4)}),
                  std::vector<bool>({false, true, false, true}));
    });
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));

    Answer("IM.ModifyRosterEntry", json::array({{{"queued", true}, {"task", 900}, {"hold", true}},
                                                {{"queued", true}, {"task", 901}, {"hold", true}}}));
    const std::size_t since = engine.eventCount();
    Tap(EVENT_UNBLOCK);
    const auto progress = [&] {
        bool shown = false;
        OnApp([&] { shown = app->FormManager()->pBaseForm->HasProgressPopup(); });
        return shown;
    };
    ASSERT_TRUE(WaitFor(progress));
    const auto unblocks = [&] {
        std::vector<std::string> ids;
        for (const json& seen : engine.events(since)) {
            if (seen.value("kind", "") == "request" && seen.value("cmd", "") == "IM.ModifyRosterEntry") {
                ids.push_back(seen.dump());
            }
        }
        return ids;
    };
    ASSERT_TRUE(WaitFor([&] { return unblocks().size() == 2; }));
    const auto sent = unblocks();
    EXPECT_NE(sent[0].find("cy@x"), std::string::npos) << "row 2 is the block list's second entry";
    EXPECT_NE(sent[1].find("eve@x"), std::string::npos);
    ASSERT_TRUE(engine.request({{"op", "complete"}, {"task", 900}}).value("ok", false));
    Advance(300);
    EXPECT_EQ(State(), STATE_UNBLOCKLIST) << "one answer of two: the popup stays";
    EXPECT_TRUE(progress());
    ASSERT_TRUE(engine.request({{"op", "complete"}, {"task", 901}}).value("ok", false));
    Advance(300);
    // Opened from the buddy list here: the second answer goes back there.
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; })) << "the second answer closes it";
}

// Profile and status.

TEST_F(ImAccountForms, EachNetworkOffersItsStatusRows)
{
    SignIn(MSGTYPE_MSN);
    const int rows[] = {4, 3, 3, 3, 3};
    for (const Network& n : kNetworks) {
        SCOPED_TRACE(n.brand);
        UseAccount(n.isp);
        Open<IMUI_ChangeMyStatus>(EVENT_SETTING_SATAUS, STATE_SETTINGSTATUS);
        OnApp([&] { EXPECT_EQ(Shown<IMUI_ChangeMyStatus>()->StatusList()->GetItemCount(), rows[n.isp]); });
        Send(EVENT_BACK, 0, nullptr);
        Open<IMUI_MyProfile>(EVENT_MOVE_MYPROFILE, STATE_MYPROFILE);
        OnApp([&] { EXPECT_EQ(Shown<IMUI_MyProfile>()->StatusList()->GetItemCount(), rows[n.isp]); });
        Send(EVENT_BACK, 0, nullptr);
    }
    UseAccount(MSGTYPE_ICQ);
    Open<IMUI_ChangeMyStatus>(EVENT_SETTING_SATAUS, STATE_SETTINGSTATUS);
    ASSERT_TRUE(WaitForText("Disconnected"));
    EXPECT_TRUE(Shows("Online"));
}

// The row a presence shows checked and what choosing a row sets, both forms.
TEST_F(ImAccountForms, AwayOnABeRightBackAccountSendsAwayAndTheCheckedRowSendsNothing)
{
    SignIn(MSGTYPE_MSN, IM_YX_PRESENCE_BE_RIGHT_BACK);
    for (const bool profile : {false, true}) {
        SCOPED_TRACE(profile ? "profile" : "status");
        OnApp([&] { Account()->SetStatus(IM_YX_PRESENCE_BE_RIGHT_BACK); });
        if (profile) {
            Open<IMUI_MyProfile>(EVENT_MOVE_MYPROFILE, STATE_MYPROFILE);
        } else {
            Open<IMUI_ChangeMyStatus>(EVENT_SETTING_SATAUS, STATE_SETTINGSTATUS);
        }
        Kwd::Ui::Controls::CustomList* list = nullptr;
        Kwd::Ui::Controls::ICustomItemEventListener* form = nullptr;
        OnApp([&] {
            if (profile) {
                list = Shown<IMUI_MyProfile>()->StatusList();
                form = Shown<IMUI_MyProfile>();
            } else {
                list = Shown<IMUI_ChangeMyStatus>()->StatusList();
                form = Shown<IMUI_ChangeMyStatus>();
            }
            EXPECT_TRUE(list->IsItemChecked(1)) << "be-right-back shows Away checked";
        });
        std::size_t since = engine.eventCount();
        ASSERT_TRUE(TapText("Away"));
        json request;
        ASSERT_TRUE(Sent("IM.SetPresence", since, &request));
        EXPECT_NE(request.dump().find("\"v\":2"), std::string::npos) << "AWAY: " << request.dump();
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; })) << "the engine's answer goes back";
        int status = 0;
        OnApp([&] { status = Account()->GetStatus(); });
        EXPECT_EQ(status, IM_YX_PRESENCE_AWAY);

        // Away is the checked row now: choosing it again sends nothing.
        if (profile) {
            Open<IMUI_MyProfile>(EVENT_MOVE_MYPROFILE, STATE_MYPROFILE);
            OnApp([&] {
                list = Shown<IMUI_MyProfile>()->StatusList();
                form = Shown<IMUI_MyProfile>();
            });
        } else {
            Open<IMUI_ChangeMyStatus>(EVENT_SETTING_SATAUS, STATE_SETTINGSTATUS);
            OnApp([&] {
                list = Shown<IMUI_ChangeMyStatus>()->StatusList();
                form = Shown<IMUI_ChangeMyStatus>();
            });
        }
        since = engine.eventCount();
        OnApp([&] { form->OnItemStateChanged(*list, 1, 1, Kwd::Ui::ITEM_SELECTED); });
        EXPECT_FALSE(Sent("IM.SetPresence", since, nullptr, 300));
        Send(EVENT_BACK, 0, nullptr);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    }
}

// The profile edits a copy: a presence the engine never got never shows on the account.
// Both presence forms edit a copy: a presence the engine never got never shows on the
// account, and the same row chosen again once the network is back tries again.
TEST_F(ImAccountForms, TheProfileLeavesTheAccountAloneUntilTheEngineTakesThePresence)
{
    SignIn(MSGTYPE_MSN);
    // What the failure shows: each case waits for it, so that a refusal answered late does
    // not land in the next case (its box over the next one's, or its request answered by the
    // next script).
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        const char* shows;
    };
    const Case cases[] = {
        {"network down", [&] { OnApp([&] { Account()->SetnetworkStatus(false); }); }, "Net fail"},
        {"engine refuses",
         [&] {
             Answer("IM.SetPresence", json::array({{{"code", 101}, {"result", 0xC0010002LL}, {"desc", "refused"}}}));
         },
         "Unable to change status"},
    };
    int before = 0;
    OnApp([&] { before = Account()->GetStatus(); });
    for (const bool profile : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(profile ? "profile, " : "status, ") + c.what);
            if (profile) {
                Open<IMUI_MyProfile>(EVENT_MOVE_MYPROFILE, STATE_MYPROFILE);
            } else {
                Open<IMUI_ChangeMyStatus>(EVENT_SETTING_SATAUS, STATE_SETTINGSTATUS);
            }
            c.breakIt();
            const auto choose = [&] {
                OnApp([&] {
                    if (auto* form = Shown<IMUI_MyProfile>()) {
                        form->OnItemStateChanged(*form->StatusList(), 2, 2, Kwd::Ui::ITEM_SELECTED);
                    } else if (auto* status = Shown<IMUI_ChangeMyStatus>()) {
                        status->OnItemStateChanged(*status->StatusList(), 2, 2, Kwd::Ui::ITEM_SELECTED);
                    }
                });
            };
            choose();
            ASSERT_TRUE(WaitForText(c.shows));
            Advance(500);
            int status = 0;
            int edited = 0;
            OnApp([&] {
                status = Account()->GetStatus();
                if (auto* form = Shown<IMUI_MyProfile>()) {
                    edited = form->EditedAccount()->GetStatus();
                } else if (auto* form2 = Shown<IMUI_ChangeMyStatus>()) {
                    edited = form2->EditedAccount()->GetStatus();
                }
            });
            EXPECT_EQ(status, before) << "the account keeps what the engine has";
            EXPECT_EQ(edited, IM_YX_PRESENCE_BUSY) << "the choice stays on the form's copy";
            OnApp([&] { Account()->SetnetworkStatus(true); });
            // Boxes the controller showed are answered before the next step; one that stays
            // however often it is answered fails here rather than holding the run.
            for (int answered = 0; Shows("OK"); ++answered) {
                ASSERT_LT(answered, 100) << "a box stays: " << testing::PrintToString(Texts());
                TapTopmost("OK");
                Advance(100);
            }
            if (std::string(c.what) == "network down") {
                const std::size_t since = engine.eventCount();
                choose();
                EXPECT_TRUE(Sent("IM.SetPresence", since)) << "the same row again tries again";
                ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
                OnApp([&] {
                    EXPECT_EQ(Account()->GetStatus(), IM_YX_PRESENCE_BUSY) << "applied on the answer";
                    Account()->SetStatus(before);
                });
                continue;
            }
            Send(EVENT_BACK, 0, nullptr);
            ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
            Answer("IM.SetPresence", json::array({json::object()}));
        }
    }
}

// Display name and personal message.

TEST_F(ImAccountForms, TheDisplayNameGoesBackUnchangedAndSendsACaseChange)
{
    SignIn(MSGTYPE_MSN);
    OnApp([&] { Account()->SetDisplayName(String("Me")); });
    Open<IMUI_ChangeDisplayName>(EVENT_SETTING_NAME, STATE_SETTINGNAME);
    OnApp([&] {
        auto* form = Shown<IMUI_ChangeDisplayName>();
        EXPECT_TRUE(form->KeypadShown());
        EXPECT_EQ(form->Field()->GetText().ToUtf8(), "Me");
        EXPECT_EQ(form->Field()->GetLimitLength(), 130);
    });
    std::size_t since = engine.eventCount();
    Tap(EVENT_SETOWNERROSTER);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; })) << "unchanged: back without a request";
    EXPECT_FALSE(Sent("IM.SetOwnerRoster", since, nullptr, 300));

    Open<IMUI_ChangeDisplayName>(EVENT_SETTING_NAME, STATE_SETTINGNAME);
    OnApp([&] { Shown<IMUI_ChangeDisplayName>()->Field()->SetText(String("ME")); });
    since = engine.eventCount();
    Tap(EVENT_SETOWNERROSTER);
    ASSERT_TRUE(WaitFor([&] { return !Requests(since).empty(); })) << "a case change is a change";
    std::string name;
    OnApp([&] { name = Account()->GetDisplayName().ToUtf8(); });
    if (State() == STATE_SETTINGNAME) {
        EXPECT_EQ(name, "Me") << "the account changes on the engine's answer only";
    }
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; })) << "the answer goes back";
    OnApp([&] { name = Account()->GetDisplayName().ToUtf8(); });
    EXPECT_EQ(name, "ME");

    // Cancel leaves the account as it was.
    Open<IMUI_ChangeDisplayName>(EVENT_SETTING_NAME, STATE_SETTINGNAME);
    OnApp([&] { Shown<IMUI_ChangeDisplayName>()->Field()->SetText(String("other")); });
    Tap(EVENT_BACK);  // hides the keypad
    Tap(EVENT_BACK);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    OnApp([&] { name = Account()->GetDisplayName().ToUtf8(); });
    EXPECT_EQ(name, "ME");

    // Save tapped twice before the answer: one request.
    Open<IMUI_ChangeDisplayName>(EVENT_SETTING_NAME, STATE_SETTINGNAME);
    OnApp([&] { Shown<IMUI_ChangeDisplayName>()->Field()->SetText(String("Twice")); });
    since = engine.eventCount();
    OnApp([&] {
        auto* form = Shown<IMUI_ChangeDisplayName>();
        ASSERT_NE(form, nullptr);
        form->OnActionPerformed(*form, EVENT_SETOWNERROSTER);
        if (Shown<IMUI_ChangeDisplayName>() == form) {
            form->OnActionPerformed(*form, EVENT_SETOWNERROSTER);
        }
    });
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    Advance(300);
    const std::vector<std::string> sent = Requests(since);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "IM.SetOwnerRoster"), 1);
}

TEST_F(ImAccountForms, ThePersonalMessageAlwaysSendsAndTakesTwoHundredFifty)
{
    SignIn(MSGTYPE_YAHOO);
    OnApp([&] { Account()->SetStatusText(String("at work")); });
    Open<IMUI_ChangePersonalMessage>(EVENT_SETTING_PERSONALMESSAGE, STATE_SETTINGPERSONALMESSAGE);
    ASSERT_TRUE(WaitForText("Status message")) << "Yahoo's caption";
    OnApp([&] {
        auto* form = Shown<IMUI_ChangePersonalMessage>();
        EXPECT_EQ(form->Field()->GetLimitLength(), 250);
        EXPECT_EQ(form->Field()->GetText().ToUtf8(), "at work");
    });
    const std::size_t since = engine.eventCount();
    Tap(EVENT_PROCESS_CHANGEPERSONALMESSAGE);
    json request;
    ASSERT_TRUE(Sent("IM.SetPresence", since, &request)) << "unchanged, still sent";
    EXPECT_NE(request.dump().find("at work"), std::string::npos);
}

// Save tapped twice before the answer sends one SetPresence; a refused change is over, so the
// next Save sends again, and its answer goes back once and applies the message.
TEST_F(ImAccountForms, ThePersonalMessageSendsOnceUntilTheAnswerAndAgainAfterARefusal)
{
    SignIn(MSGTYPE_MSN);
    OnApp([&] { Account()->SetStatusText(String("at work")); });
    Open<IMUI_ChangePersonalMessage>(EVENT_SETTING_PERSONALMESSAGE, STATE_SETTINGPERSONALMESSAGE);
    OnApp([&] { Shown<IMUI_ChangePersonalMessage>()->Field()->SetText(String("out")); });
    struct Round {
        const char* what;
        int task;
        bool refused;
    };
    const Round rounds[] = {{"refused", 930, true}, {"taken", 931, false}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.what);
        HoldAnswer("IM.SetPresence", round.task, round.refused);
        const std::size_t since = engine.eventCount();
        Tap(EVENT_PROCESS_CHANGEPERSONALMESSAGE);
        Tap(EVENT_PROCESS_CHANGEPERSONALMESSAGE);
        ASSERT_TRUE(Sent("IM.SetPresence", since)) << "after a refusal, a Save sends again";
        Advance(300);
        EXPECT_EQ(CountSent("IM.SetPresence", since), 1) << "the second Save waits for the answer";
        Complete(round.task);
        std::string message;
        if (round.refused) {
            ASSERT_TRUE(WaitForText("Unable to change status"));
            ASSERT_TRUE(TapText("OK"));
            EXPECT_EQ(State(), STATE_SETTINGPERSONALMESSAGE);
            OnApp([&] { message = Account()->GetStatusText().ToUtf8(); });
            EXPECT_EQ(message, "at work");
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        Advance(500);
        EXPECT_EQ(State(), STATE_BUDDYLIST) << "one answer, one step back";
        OnApp([&] { message = Account()->GetStatusText().ToUtf8(); });
        EXPECT_EQ(message, "out");
    }
}

// Settings.

TEST_F(ImAccountForms, SettingsRowsFollowTheNetwork)
{
    SignIn(MSGTYPE_MSN);
    for (const int isp : {MSGTYPE_MSN, MSGTYPE_GTALK}) {
        SCOPED_TRACE(isp);
        UseAccount(isp);
        Open<IMUI_Setting>(EVENT_HEADER_SETTING, STATE_SETTING);
        const int rows = isp == MSGTYPE_MSN ? 3 : 2;
        OnApp([&] {
            auto* form = Shown<IMUI_Setting>();
            EXPECT_EQ(form->ProfileList()->GetItemCount(), rows);
            EXPECT_EQ(form->ProfileList()->GetHeight(), rows * 100);
            EXPECT_EQ(form->ShowOfflineSwitch()->GetY(), 68 + rows * 100);
            EXPECT_EQ(form->SignOutButton()->GetY(), 492 + rows * 100);
        });
        Send(EVENT_BACK, 0, nullptr);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    }
    // Each row and button leads to its screen.
    UseAccount(MSGTYPE_MSN);
    struct Way {
        const char* text;
        int state;
    };
    const Way ways[] = {{"Name", STATE_SETTINGNAME},
                        {"Personal message", STATE_SETTINGPERSONALMESSAGE},
                        {"Status", STATE_SETTINGSTATUS},
                        {"Restore conversations", STATE_SAVEDCONVERSATIONLIST}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.text);
        Open<IMUI_Setting>(EVENT_HEADER_SETTING, STATE_SETTING);
        ASSERT_TRUE(WaitForText(way.text));
        ASSERT_TRUE(TapText(way.text));
        ASSERT_TRUE(WaitFor([&] { return State() == way.state; })) << State();
        Send(EVENT_BACK, 0, nullptr);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_SETTING; }));
        Send(EVENT_BACK, 0, nullptr);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    }
}

TEST_F(ImAccountForms, TheSwitchWritesShowOfflineAtOnceAndTheListFollows)
{
    SignIn(MSGTYPE_MSN, 1, true);
    ASSERT_TRUE(WaitForText("bob"));
    Open<IMUI_Setting>(EVENT_HEADER_SETTING, STATE_SETTING);
    ASSERT_TRUE(WaitForText("Show offline contacts"));
    OnApp([&] { EXPECT_TRUE(Shown<IMUI_Setting>()->ShowOfflineSwitch()->IsSelected()); });
    ASSERT_TRUE(TapText("Show offline contacts"));
    EXPECT_EQ(Ini(), "0\n");
    ASSERT_TRUE(TapText("Show offline contacts"));
    EXPECT_EQ(Ini(), "1\n");
    ASSERT_TRUE(TapText("Show offline contacts"));
    EXPECT_EQ(Ini(), "0\n");
    // A turn rebuilds the switch from the file.
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 800; }));
    OnApp([&] { EXPECT_FALSE(Shown<IMUI_Setting>()->ShowOfflineSwitch()->IsSelected()); });
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));
    Send(EVENT_BACK, 0, nullptr);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    ASSERT_TRUE(WaitForText("amy"));
    EXPECT_FALSE(Shows("bob")) << "the buddy list hides the offline buddy";
}

// A failed write puts the switch back and says so: the file and the switch agree at each step.
TEST_F(ImAccountForms, AFailedSwitchWriteIsToldAndUndone)
{
    SignIn(MSGTYPE_MSN);
    Open<IMUI_Setting>(EVENT_HEADER_SETTING, STATE_SETTING);
    ASSERT_TRUE(WaitForText("Show offline contacts"));
    long steps = 0;
    OnApp([&] {
        Kwd::Host::WriteFaults::Reset();
        MyReg::RegSet(MSGTYPE_MSN, true);
        steps = Kwd::Host::WriteFaults::Steps();
    });
    ASSERT_GT(steps, 0);
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        OnApp([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
        });
        ASSERT_TRUE(TapText("Show offline contacts"));
        OnApp([&] { Kwd::Host::WriteFaults::FailAt(0); });
        ASSERT_TRUE(WaitForText("Unable to operate"));
        ASSERT_TRUE(TapText("OK"));
        OnApp([&] { EXPECT_TRUE(Shown<IMUI_Setting>()->ShowOfflineSwitch()->IsSelected()); });
        EXPECT_EQ(Ini(), "1\n") << "the file keeps the old value";
    }
}

// The MSN setting saved ("1:" on, "0:" off, then the cut's argument) with a cut at its step,
// in a child of the fork server (this process has the device's UI thread); 5 for a refusal.
constexpr char kSettingCutJob[] = "im-setting-cut";

static int SaveSettingCut(const std::string& argument)
{
    long step = 0;
    if (argument.size() < 2 || !ImDevice::OpenForCut(argument.substr(2), step)) {
        return 2;
    }
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::CutAt(step);
    return MyReg::RegSet(MSGTYPE_MSN, argument[0] == '1') ? 0 : 5;
}

const bool kSettingCutJobRegistered = kwdhost::RegisterForkJob(kSettingCutJob, SaveSettingCut);

// The switch's file under a power cut at each write, from the first use (no file yet) and
// from a file holding each value: configparser then reads all five networks whole, the
// network's value old or new, and new once the write returned true.
TEST(ImSettingsFile, ASwitchWriteCutAtEachStepLeavesTheOldValueOrTheNew)
{
    const auto values = [](const ImDevice& device) {
        return ReadIni(device, "' '.join(s + '=' + c[s]['ShowOffline'] for s in sorted(c.sections()))");
    };
    const auto file = [](int msn) {
        return "MSGTYPE_AIM=1 MSGTYPE_GTALK=1 MSGTYPE_ICQ=1 MSGTYPE_MSN=" + std::to_string(msn) + " MSGTYPE_YAHOO=1\n";
    };
    struct Case {
        const char* name;
        int before;  // -1: no file yet
        bool on;
    };
    const Case cases[] = {{"first use", -1, false}, {"off", 1, false}, {"on", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool finished = false;
        for (long step = 1; !finished; ++step) {
            SCOPED_TRACE(step);
            ASSERT_LT(step, 20);
            ImDevice device;
            if (c.before >= 0) {
                ASSERT_TRUE(MyReg::RegSet(MSGTYPE_MSN, c.before == 1));
            }
            const kwdhost::ProgramRun run = kwdhost::RunForkJob(
                kSettingCutJob,
                std::string(c.on ? "1:" : "0:") + kwdhost::CutArgument(step, device.host.DeviceFolder()),
                std::chrono::milliseconds(120000));
            const int code = run.exitCode;
            ASSERT_TRUE(code == 0 || code == Kwd::Host::WriteFaults::kCutExitCode) << code << " " << run.error;
            finished = code == 0;
            const std::string read = values(device);
            const bool whole = read == file(c.on ? 1 : 0) || read == file(c.before < 0 ? 1 : c.before) ||
                               (c.before < 0 && read == "\n");
            EXPECT_TRUE(whole) << read;
            if (finished) {
                EXPECT_EQ(read, file(c.on ? 1 : 0));
            }
            MyReg after;
            EXPECT_EQ(after.Get(MyReg::SectionOf(MSGTYPE_MSN)), read == file(0) ? 0 : 1) << "the app reads it back";
        }
    }
}

TEST_F(ImAccountForms, SignOutAsksAndYesSignsOut)
{
    SignIn(MSGTYPE_GTALK);
    Open<IMUI_Setting>(EVENT_HEADER_SETTING, STATE_SETTING);
    OnApp([&] { EXPECT_EQ(Shown<IMUI_Setting>()->CreateBuddySignOutPopup().ToUtf8(), "Sign out of Network G 'Me'?"); });
    PostTap(EVENT_SIGNOUT);
    ASSERT_TRUE(WaitForText("Sign out of Network G 'Me'?"));
    ASSERT_TRUE(TapText("No"));
    Advance(200);
    EXPECT_EQ(State(), STATE_SETTING);
    PostTap(EVENT_SIGNOUT);
    ASSERT_TRUE(WaitForText("Sign out of Network G 'Me'?"));
    // The screen goes while the question waits: Yes then asks nothing of it.
    Send(EVENT_BACK, 0, nullptr);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
    std::size_t since = engine.eventCount();
    ASSERT_TRUE(TapText("Yes"));
    Advance(300);
    EXPECT_EQ(State(), STATE_BUDDYLIST);
    EXPECT_TRUE(Requests(since).empty()) << "no sign-out from a form that went";

    Open<IMUI_Setting>(EVENT_HEADER_SETTING, STATE_SETTING);
    PostTap(EVENT_SIGNOUT);
    ASSERT_TRUE(WaitForText("Sign out of Network G 'Me'?"));
    since = engine.eventCount();
    ASSERT_TRUE(TapText("Yes"));
    EXPECT_TRUE(WaitFor([&] { return !Requests(since).empty(); })) << "the sign-out reaches the engine";
}

// Buddy details.

TEST_F(ImAccountForms, BuddyDetailsCutALongNameAndTurnToEightHundredByThreeTwelve)
{
    SignIn(MSGTYPE_MSN);
    const std::string longName(60, 'w');
    Entry_Buddy* amy = nullptr;
    OnApp([&] {
        GlobalLock lock;
        amy = Account()->GetBuddy(String("amy@x"));
        amy->SetUserNickName(String(longName.c_str()));
    });
    Send(EVENT_MOVE_DETAILVIEW, 0, amy);
    ASSERT_TRUE(WaitFor([&] { return Shown<IMUI_BuddyDetail>() != nullptr; }));
    ASSERT_TRUE(WaitForText("Display name"));
    const auto cut = [&](int width) {
        for (const DrawnText& t : Trace()) {
            if (t.size == 30 && t.text.rfind("www", 0) == 0) {
                EXPECT_EQ(t.text.substr(t.text.size() - 3), "...");
                EXPECT_LE(t.width, width - 24);
                return t.text.size();
            }
        }
        ADD_FAILURE() << "no name drawn";
        return std::size_t{0};
    };
    const std::size_t portrait = cut(364);
    EXPECT_TRUE(Shows("amy@x"));
    EXPECT_TRUE(Shows("Available"));
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 800; }));
    OnApp([&] {
        EXPECT_EQ(Shown<IMUI_BuddyDetail>()->Panel()->GetWidth(), 800);
        EXPECT_EQ(Shown<IMUI_BuddyDetail>()->Panel()->GetHeight(), 312);
    });
    EXPECT_GT(cut(684), portrait) << "the wider row fits more";

    // The roster drops amy while her card shows: the next build shows empty values.
    RosterEntry gone = Entry("amy@x", "amy", 1);
    gone.deleted = true;
    SendEvent("Event.IMRosterUpdated", RosterUpdate(1, {gone}));
    ASSERT_TRUE(WaitFor([&] {
        bool left = true;
        OnApp([&] {
            GlobalLock lock;
            left = Account()->GetBuddy(String("amy@x")) != nullptr;
        });
        return !left;
    }));
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));
    ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 480; }));
    EXPECT_TRUE(WaitForText("Email address"));
    EXPECT_FALSE(Shows("amy@x"));
}

// Looks.

TEST_F(ImAccountForms, EachFormLooksAsItsGoldens)
{
    SignIn(MSGTYPE_MSN);
    Block({"cy@x", "eve@x"});
    Entry_Buddy* amy = nullptr;
    OnApp([&] {
        amy = Account()->GetBuddy(String("amy@x"));
        Account()->SetDisplayName(String("Me Myself"));
        Account()->SetStatusText(String("at work"));
        Account()->SetStatus(IM_YX_PRESENCE_AVAILABLE);
    });
    struct Case {
        const char* name;
        int event;
        bool account;
        const char* shows;
    };
    const Case cases[] = {
        {"add_buddy", EVENT_MOVE_ADDBUDDY, false, "Enter email address"},
        {"block_list", EVENT_MOVE_BLOCKLIST, true, "eve"},
        {"unblock_list", EVENT_MOVE_UNBLOCKBUDDYLIST, true, "No items selected"},
        {"my_profile", EVENT_MOVE_MYPROFILE, true, "Display name"},
        {"change_status", EVENT_SETTING_SATAUS, true, "Available"},
        {"display_name", EVENT_SETTING_NAME, true, "My display name"},
        {"personal_message", EVENT_SETTING_PERSONALMESSAGE, true, "Personal message"},
        {"settings", EVENT_HEADER_SETTING, true, "Show offline contacts"},
        {"buddy_detail", EVENT_MOVE_DETAILVIEW, false, "Email address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry_Account* account = nullptr;
        OnApp([&] { account = Account(); });
        Send(c.event, 0, c.event == EVENT_MOVE_DETAILVIEW ? static_cast<void*>(amy) : c.account ? account : nullptr);
        ASSERT_TRUE(WaitForText(c.shows));
        OnApp([&] {
            if (auto* input = dynamic_cast<UIInputForm*>(app->FormManager()->pBaseForm)) {
                input->Panel()->CloseOverlayWindow();  // the keypad's look is the platform's
            }
        });
        LooksAsGoldens(c.name);
        Send(EVENT_BACK, 0, nullptr);
        Advance(300);
        if (State() == STATE_BLOCKLIST) {
            Send(EVENT_BACK, 0, nullptr);
        }
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; })) << State();
        Advance(300);
    }
}

}  // namespace im::test
