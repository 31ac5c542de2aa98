#include "vexel_app_fixture.h"

#include "forms/form_about.h"
#include "forms/form_buddy_detail.h"
#include "forms/form_facebook.h"
#include "forms/form_friends.h"
#include "forms/form_inbox.h"
#include "forms/form_settings.h"

#include <mutex>

namespace {

// The events the application received, in order (recorded on its UI thread).
class Received {
public:
    Received()
    {
        TestVexel::onEvent = [this](Kwd::RequestId id) {
            std::lock_guard<std::mutex> hold(lock_);
            ids_.push_back(id);
        };
    }
    int Count(Kwd::RequestId id) const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return static_cast<int>(std::count(ids_.begin(), ids_.end(), id));
    }

private:
    mutable std::mutex lock_;
    std::vector<Kwd::RequestId> ids_;
};

std::string Kept(const char* name)
{
    Kwd::Security::ProtectedStorage storage;
    storage.Construct();
    String value;
    return IsFailed(storage.GetValue(String(name), value)) ? std::string("(none)") : value.ToUtf8();
}

class VexelPeople : public VexelSignedIn {
protected:
    void SignIn(const char* id, const char* password)
    {
        OnApp([&] {
            Web2Mobile::GetRunning()->SetSignInRequestedFacebookIdPwd(String(id), String(password));
            ASSERT_TRUE(Web2Mobile::GetRunning()->SendUserEventToWorker(USER_EVENT_FACEBOOK_SIGN_IN));
        });
    }
    bool SignedIn()
    {
        bool on = false;
        OnApp([&] { on = Web2Mobile::GetRunning()->IsSignedInFacebook(); });
        return on;
    }
    std::pair<std::string, std::string> Account()
    {
        std::pair<std::string, std::string> account;
        OnApp([&] { account = {Kept("FACEBOOK_ID"), Kept("FACEBOOK_PWD")}; });
        return account;
    }
};

// Sign-in and sign-out run on the worker; the account lives in protected storage only (no
// other file of the device, no registry value, no log line holds the password), the next
// start signs in with it, and a sign-out leaves "-".
TEST_F(VexelPeople, FacebookSignInKeepsTheAccountInProtectedStorageOnly)
{
    SecretPlaces places(host.DeviceFolder());
    Kwd::Host::SetSnsAccount("facebook", "fay@x.example", "Pw-9sEcret");
    Received received;
    SignIn("fay@x.example", "wrong-Pw");
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_FACEBOOK_SIGN_IN_FAILED) == 1; }));
    EXPECT_FALSE(SignedIn());
    EXPECT_EQ(Account(), (std::pair<std::string, std::string>{"-", "-"}));

    SignIn("fay@x.example", "Pw-9sEcret");
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_FACEBOOK_SIGNED_IN) == 1; }));
    EXPECT_TRUE(SignedIn());
    EXPECT_EQ(Account(), (std::pair<std::string, std::string>{"fay@x.example", "Pw-9sEcret"}));
    Stop();
    EXPECT_EQ(places.Holding("Pw-9sEcret"), std::vector<std::string>{});

    // The next start signs in with the kept account, on the worker.
    Kwd::Host::SetSnsSignedIn("facebook", false);
    Received again;
    Start();
    ASSERT_TRUE(host.WaitFor([&] { return again.Count(USER_EVENT_FACEBOOK_SIGNED_IN) == 1; }));
    EXPECT_TRUE(SignedIn());
    EXPECT_TRUE(Kwd::Host::SnsSignedIn("facebook"));

    OnApp([] { Web2Mobile::GetRunning()->SendUserEventToWorker(USER_EVENT_FACEBOOK_SIGN_OUT); });
    ASSERT_TRUE(host.WaitFor([&] { return again.Count(USER_EVENT_FACEBOOK_SIGNED_OUT) == 1; }));
    EXPECT_FALSE(SignedIn());
    EXPECT_FALSE(Kwd::Host::SnsSignedIn("facebook"));
    EXPECT_EQ(Account(), (std::pair<std::string, std::string>{"-", "-"}));
    Stop();
    EXPECT_EQ(places.Holding("Pw-9sEcret"), std::vector<std::string>{});
}

// A start whose kept account the service refuses stays signed out; a failed sign-out
// leaves the account signed in and kept.
TEST_F(VexelPeople, RefusedSignInsAndSignOutsChangeNothing)
{
    Kwd::Host::SetSnsAccount("facebook", "fay@x.example", "Pw-1");
    SignIn("fay@x.example", "Pw-1");
    ASSERT_TRUE(host.WaitFor([&] { return SignedIn(); }));
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::SnsGateway, Kwd::E_SNS_NETWORK_ERROR);
    Received received;
    OnApp([] { Web2Mobile::GetRunning()->SendUserEventToWorker(USER_EVENT_FACEBOOK_SIGN_OUT); });
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_FACEBOOK_SIGN_OUT_FAILED) == 1; }));
    EXPECT_TRUE(SignedIn());
    EXPECT_EQ(Account(), (std::pair<std::string, std::string>{"fay@x.example", "Pw-1"}));
    Stop();
    Start();
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_FACEBOOK_SIGN_IN_FAILED) == 1; }));
    EXPECT_FALSE(SignedIn());
}

// 9720 downloads the list and then the profiles (9974); a failing service is asked three
// times in all before the form hears of it.
TEST_F(VexelPeople, TheBuddyListIsRetriedTwiceThenReported)
{
    Kwd::Host::SetBuddies({{"ann", "Ann", "+1", "ann@x", "http://p/ann"}});
    Received received;
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_GET_BUDDY_LIST, nullptr); });
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_BUDDY_PROFILES_DONE) == 1; }));
    EXPECT_EQ(received.Count(USER_EVENT_GET_BUDDY_PROFILES), 1);
    const auto rows = vorn::tools::run_command(
        "sqlite3 -batch " + vorn::tools::shell_quoted(host.HostPath("/Home/vexel_buddies.db3")) +
        " 'SELECT userid, fullname, hrefthumb, phonenum, emailaddr FROM buddies'");
    EXPECT_EQ(rows.out, "ann|Ann|http://p/ann|+1;|ann@x;\n");

    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::Buddy, Kwd::E_SNS_SERVER_ERROR);
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_GET_BUDDY_LIST, nullptr); });
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_BUDDY_LIST_FAILED) == 3; }));
    host.RunUntilIdle();
    EXPECT_EQ(received.Count(USER_EVENT_GET_BUDDY_LIST), 4);
    EXPECT_EQ(received.Count(USER_EVENT_BUDDY_LIST_FAILED), 3);
    const auto kept = vorn::tools::run_command("sqlite3 -batch " +
                                               vorn::tools::shell_quoted(host.HostPath("/Home/vexel_buddies.db3")) +
                                               " 'SELECT userid, hrefthumb FROM buddies'");
    EXPECT_EQ(kept.out, "ann|http://p/ann\n");
}

// A profile load is followed by the searchable load while that one is needed.
TEST_F(VexelPeople, AProfileLoadBringsTheSearchableSettingAlong)
{
    Kwd::Host::SetMyProfile({"u-77", "Ann", "+1", "ann@x", ""});
    Received received;
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_LOAD_PROFILE, nullptr); });
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_LOAD_SEARCHABLE_DONE) == 1; }));
    EXPECT_EQ(received.Count(USER_EVENT_LOAD_SEARCHABLE), 1);
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_LOAD_PROFILE, nullptr); });
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_LOAD_PROFILE_DONE) == 2; }));
    host.RunUntilIdle();
    EXPECT_EQ(received.Count(USER_EVENT_LOAD_SEARCHABLE), 1);
}

}  // namespace

namespace {

class VexelFacebookForms : public VexelPeople {
protected:
    // Types into the sign-in form's fields and acts as the keypad's sign-in key would.
    void TypeAndSignIn(const char* email, const char* password)
    {
        OnApp([&] {
            auto* form = Current<FormFacebookSignin>();
            ASSERT_NE(form, nullptr);
            form->Email()->SetText(String(email));
            form->OnTextValueChanged(*form->Email());
            form->Password()->SetText(String(password));
            form->OnKeypadActionPerformed(*form->Password(), Kwd::Ui::KEYPAD_ACTION_SIGN_IN);
        });
    }
    std::pair<int, int> Screen()
    {
        std::pair<int, int> shown;
        OnApp([&] {
            shown = {Web2Mobile::GetFormMain()->GetCurrentFormType(), Web2Mobile::GetFormMain()->GetPreviousFormType()};
        });
        return shown;
    }
};

// Input errors keep the user in the form with a box naming what is wrong.
TEST_F(VexelFacebookForms, InputErrorsAreNamedAndNothingIsSent)
{
    Switch(FORM_TYPE_FACEBOOK_SIGNIN, nullptr, -1, FORM_TYPE_SETTINGS);
    Received received;
    const std::pair<const char*, const char*> inputs[] = {
        {"   ", "pw"}, {"not-an-address", "pw"}, {"fay@x.example", "   "}};
    for (const auto& [email, password] : inputs) {
        TypeAndSignIn(email, password);
    }
    host.RunUntilIdle();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Facebook|Enter your e-mail address.", "Facebook|Invalid e-mail address",
                                               "Facebook|Enter your password."}));
    EXPECT_EQ(received.Count(USER_EVENT_FACEBOOK_SIGN_IN_FAILED), 0);
    EXPECT_EQ(Screen().first, FORM_TYPE_FACEBOOK_SIGNIN);
}

// A refused sign-in asks to try again: OK signs in again with the same account; refusing
// removes the kept account ("-" both).
TEST_F(VexelFacebookForms, ARefusedRetryClearsTheKeptAccount)
{
    Kwd::Host::SetSnsAccount("facebook", "fay@x.example", "New-Pw");
    OnApp([] { Web2Mobile::GetRunning()->GetProfileManager()->SetFacebookAccountToReg(L"fay@x.example", L"Old-Pw"); });
    int asked = 0;
    OnApp([&] {
        Web2Mobile::GetFormMain()->SetBoxAnswer([&](const String& title, const String& text) {
            boxes.push_back(title.ToUtf8() + "|" + text.ToUtf8());
            return ++asked == 1 ? 1 : 2;
        });
    });
    Switch(FORM_TYPE_FACEBOOK_SIGNIN, nullptr, -1, FORM_TYPE_SETTINGS);
    Received received;
    TypeAndSignIn("fay@x.example", "Old-Pw");
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_FACEBOOK_SIGN_IN_FAILED) == 2; }));
    host.RunUntilIdle();
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "Facebook|Failed to sign in.\nTry again?")));
    EXPECT_EQ(Account(), (std::pair<std::string, std::string>{"-", "-"}));
    OnApp([] { EXPECT_FALSE(Current<FormFacebookSignin>()->IsBusy()); });
}

// From settings: signed in, on to the account form (back to settings); signing out there
// returns to the sign-in form, whose back goes to settings again.
TEST_F(VexelFacebookForms, SignInLeadsToTheAccountFormAndSignOutBack)
{
    Kwd::Host::SetSnsAccount("facebook", "fay@x.example", "Pw-2");
    Switch(FORM_TYPE_FACEBOOK_SIGNIN, nullptr, -1, FORM_TYPE_SETTINGS);
    TypeAndSignIn(" fay@x.example ", "Pw-2");
    ASSERT_TRUE(host.WaitFor([&] { return Screen().first == FORM_TYPE_FACEBOOK; }));
    EXPECT_EQ(Screen().second, FORM_TYPE_SETTINGS);
    OnApp([] { EXPECT_EQ(Current<FormFacebook>()->GetShownEmail().ToUtf8(), "fay@x.example"); });
    EXPECT_EQ(Account(), (std::pair<std::string, std::string>{"fay@x.example", "Pw-2"}));
    OnApp([] {
        auto* form = Current<FormFacebook>();
        form->OnActionPerformed(*form->SignOutButton(), FormFacebook::kActionSignOut);
    });
    ASSERT_TRUE(host.WaitFor([&] { return Screen().first == FORM_TYPE_FACEBOOK_SIGNIN; }));
    EXPECT_EQ(Screen().second, FORM_TYPE_SETTINGS);
    EXPECT_EQ(Account(), (std::pair<std::string, std::string>{"-", "-"}));
    EXPECT_FALSE(SignedIn());

    // Opened while signed in, the sign-in form leaves at once.
    SignIn("fay@x.example", "Pw-2");
    ASSERT_TRUE(host.WaitFor([&] { return SignedIn(); }));
    Switch(FORM_TYPE_FACEBOOK_SIGNIN, nullptr, -1, FORM_TYPE_SETTINGS);
    ASSERT_TRUE(host.WaitFor([&] { return Screen().first == FORM_TYPE_FACEBOOK; }));
}

}  // namespace

namespace {

// The inbox by taps: three requests, two ticked and accepted in one answer, the list
// reloaded from the service afterwards; a failed load and a failed answer are reported.
class VexelInbox : public VexelPeople {
protected:
    void Open()
    {
        OnApp([] { Web2Mobile::GetRunning()->GetBuddyManager()->SetDirtyReceivedBuddyRequestList(true); });
        Switch(FORM_TYPE_INBOX, nullptr, -1, FORM_TYPE_FRIENDS);
        ASSERT_TRUE(host.WaitFor([&] {
            int count = -1;
            OnApp([&] { count = Current<FormInbox>() ? Current<FormInbox>()->GetItemCount() : -1; });
            return count == expected;
        }));
        host.RunUntilIdle();
    }
    // Taps the row `index` of the list.
    void TapRow(int index)
    {
        Kwd::Graphics::Rectangle area;
        OnApp([&] { area = Current<FormInbox>()->GetClientAreaBounds(); });
        ASSERT_TRUE(host.Tap(240, area.y + 50 + 100 * index));
    }
    std::string State()
    {
        std::string text;
        OnApp([&] { text = Current<FormInbox>()->StateText().ToUtf8(); });
        return text;
    }
    bool AcceptEnabled()
    {
        bool enabled = false;
        OnApp([&] { enabled = Current<FormInbox>()->GetFooter()->IsItemEnabled(0); });
        return enabled;
    }
    int expected = 3;
};

TEST_F(VexelInbox, TickedRequestsAreAnsweredTogetherAndTheListReloads)
{
    Kwd::Host::SetReceivedBuddyRequests(
        {{"r1", "Rae", "", "", ""}, {"r2", "Roy", "", "", ""}, {"r3", "Ria", "", "", ""}});
    Open();
    EXPECT_FALSE(AcceptEnabled());
    TapRow(0);
    EXPECT_TRUE(AcceptEnabled());
    TapRow(0);
    EXPECT_FALSE(AcceptEnabled());
    TapRow(0);
    TapRow(2);
    host.RunUntilIdle();
    const std::string shot = host.DeviceFolder() + "/inbox.png";
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(VEXEL_GOLDEN_DIR) + "/inbox.png"));
    OnApp([] {
        auto* form = Current<FormInbox>();
        form->OnActionPerformed(*form, Marlo::FormHelper::ACTION_ACCEPT);
    });
    ASSERT_TRUE(host.WaitFor([&] {
        int count = -1;
        OnApp([&] { count = Current<FormInbox>()->GetItemCount(); });
        return count == 1;
    }));
    host.RunUntilIdle();
    OnApp([] { EXPECT_EQ(Current<FormInbox>()->List()->IsItemChecked(0), false); });
    EXPECT_FALSE(AcceptEnabled());
    // Accepted ones are buddies now.
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_GET_BUDDY_LIST, nullptr); });
    host.RunUntilIdle();
    const auto rows = vorn::tools::run_command("sqlite3 -batch " +
                                               vorn::tools::shell_quoted(host.HostPath("/Home/vexel_buddies.db3")) +
                                               " 'SELECT userid FROM buddies ORDER BY userid'");
    EXPECT_EQ(rows.out, "r1\nr3\n");
}

TEST_F(VexelInbox, AnEmptyInboxAndAFailedLoadSaySo)
{
    expected = 0;
    Open();
    EXPECT_EQ(State(), "No requests");
    EXPECT_FALSE(AcceptEnabled());
    // A reload (as a shake asks for it) that the service fails.
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::Buddy, Kwd::E_SNS_NETWORK_ERROR);
    OnApp([] { Web2Mobile::GetRunning()->SendUserEventToActiveForm(USER_EVENT_GET_RECEIVED_REQUESTS, nullptr); });
    ASSERT_TRUE(host.WaitFor([&] { return State() == "Network delayed. Try again later."; }));
    EXPECT_FALSE(AcceptEnabled());
}

// A refused answer (r1 was withdrawn meanwhile) ends the batch and reloads: the list shows
// what the service still holds, r2.
TEST_F(VexelInbox, ARefusedAnswerReloadsWhatTheServiceHolds)
{
    Kwd::Host::SetReceivedBuddyRequests({{"r1", "Rae", "", "", ""}, {"r2", "Roy", "", "", ""}});
    expected = 2;
    Open();
    TapRow(0);
    TapRow(1);
    Kwd::Host::SetReceivedBuddyRequests({{"r2", "Roy", "", "", ""}});
    OnApp([] {
        auto* form = Current<FormInbox>();
        form->OnActionPerformed(*form, Marlo::FormHelper::ACTION_DECLINE);
    });
    ASSERT_TRUE(host.WaitFor([&] {
        int count = -1;
        OnApp([&] { count = Current<FormInbox>()->GetItemCount(); });
        return count == 1;
    }));
    host.RunUntilIdle();
    OnApp([] {
        EXPECT_EQ(
            Web2Mobile::GetRunning()->GetBuddyManager()->GetReceivedBuddyRequestList()[0].GetRequesterId().ToUtf8(),
            "r2");
    });
    EXPECT_EQ(Kwd::Host::SentBuddyRequests().size(), 0u);
}

}  // namespace

namespace {

// A phone with an e-mail account; the extension's download page is a setting.
class VexelAbout : public VexelApp {
protected:
    VexelAbout() : VexelApp(kSignedInProfile + "[email]\naccount=me@vorn.example\n")
    {
        GiveSettings("DOWNLOAD_PAGE_URL=s:https://store.example/vexeldownload.html\n");
    }
    void SendTo(const char* address)
    {
        OnApp([&] {
            auto* form = Current<FormAboutVexel>();
            ASSERT_NE(form, nullptr);
            form->Email()->SetText(String(address));
            form->OnKeypadActionPerformed(*form->Email(), Kwd::Ui::KEYPAD_ACTION_SEND);
        });
        host.RunUntilIdle();
    }
    std::vector<std::string> Sends()
    {
        std::vector<std::string> sends;
        for (const std::string& line : host.DeviceLog("email")) {
            if (line.find("send") != std::string::npos) {
                sends.push_back(line);
            }
        }
        return sends;
    }
};

// The extension e-mail goes to the typed address with the download page in its body; bad
// addresses send nothing; a failed send keeps the user on the form.
TEST_F(VexelAbout, TheExtensionEmailReachesTheMessagingLog)
{
    Switch(FORM_TYPE_ABOUT, nullptr, -1, FORM_TYPE_INBOX);
    SendTo("   ");
    SendTo("no-at-sign");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vexel|Enter your e-mail address.", "Vexel|Invalid e-mail address"}));
    EXPECT_TRUE(Sends().empty());

    Kwd::Host::FailMessageSends(Kwd::Host::MessageChannel::Email, Kwd::E_NETWORK_FAILED);
    SendTo(" ann@x.example ");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(boxes.back(), "Vexel|Failed to send e-mail");
    OnApp([] { EXPECT_NE(Current<FormAboutVexel>(), nullptr); });

    Kwd::Host::FailMessageSends(Kwd::Host::MessageChannel::Email, Kwd::E_SUCCESS);
    SendTo("ann@x.example");
    const auto sends = Sends();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_NE(sends[1].find("ann@x.example"), std::string::npos) << sends[1];
    EXPECT_NE(sends[1].find("Welcome to Vexel"), std::string::npos);
    EXPECT_NE(sends[1].find("https://store.example/vexeldownload.html"), std::string::npos);
    EXPECT_EQ(sends[1].find("%s"), std::string::npos);
    EXPECT_EQ(boxes.back(), "Vexel|Sent successfully");
    int shown = -1;
    OnApp([&] { shown = Web2Mobile::GetFormMain()->GetCurrentFormType(); });
    EXPECT_EQ(shown, FORM_TYPE_INBOX);
}

TEST_F(VexelAbout, WithoutAnAccountTheFormSaysSo)
{
    Kwd::Host::RefuseMessageSends(Kwd::Host::MessageChannel::Email, Kwd::E_ACCOUNT_NOT_SET);
    Switch(FORM_TYPE_ABOUT, nullptr, 1, -1);
    SendTo("ann@x.example");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vexel|Set up an e-mail account first."}));
    // First-launch mode: Skip leads on to the content box.
    OnApp([] {
        auto* form = Current<FormAboutVexel>();
        form->OnActionPerformed(*form, FormAboutVexel::kActionSkip);
    });
    int shown = -1;
    OnApp([&] { shown = Web2Mobile::GetFormMain()->GetCurrentFormType(); });
    EXPECT_EQ(shown, FORM_TYPE_CONTENT_BOX);
}

}  // namespace

namespace {

int NotificationSetting()
{
    int setting = -1;
    Web2Mobile::GetRunning()->GetNotificationFromReg(setting);
    return setting;
}

// The settings list's switch writes "NOTIFICATION" and asks for the change; it does not move
// while no change is possible.
TEST_F(VexelSignedIn, TheSettingsSwitchWritesTheNotificationSetting)
{
    Switch(FORM_TYPE_SETTINGS, nullptr, -1, -1);
    host.RunUntilIdle();
    Kwd::Graphics::Rectangle area;
    OnApp([&] { area = Current<FormSettings>()->GetClientAreaBounds(); });
    const int switchY = area.y + 12 + 100 * FormSettings::kNotificationRow + 50;
    ASSERT_TRUE(host.Tap(240, switchY));
    host.RunUntilIdle();
    OnApp([] { EXPECT_EQ(NotificationSetting(), 1); });
    EXPECT_EQ(PushRegistrations(), 0);

    OnApp([] { Web2Mobile::GetRunning()->OnUserEventReceivedN(USER_EVENT_REGISTER_PUSH, nullptr); });
    host.RunUntilIdle();
    EXPECT_EQ(PushRegistrations(), 1);
    const std::string shot = host.DeviceFolder() + "/settings.png";
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(VEXEL_GOLDEN_DIR) + "/settings.png"));
    for (const int expected : {0, 1}) {
        ASSERT_TRUE(host.Tap(240, switchY));
        host.RunUntilIdle();
        OnApp([&] {
            EXPECT_EQ(NotificationSetting(), expected);
            EXPECT_EQ(Current<FormSettings>()->List()->IsItemChecked(FormSettings::kNotificationRow), expected == 1);
        });
    }
    EXPECT_EQ(PushRegistrations(), 3);
    EXPECT_TRUE(boxes.empty());
    // Row 5 opens the Facebook sign-in while signed out.
    int explanation = 0;
    OnApp([&] {
        const String text = Marlo::Util::GetStringRes(FormSettings::NotificationTextId());
        explanation =
            std::max(1, Web2Mobile::GetLines(L"CHARACTER", text, 30, 432, Kwd::Graphics::FONT_STYLE_PLAIN)) * 30 + 24;
    });
    ASSERT_TRUE(host.Tap(240, area.y + 12 + 100 * 4 + explanation + 40));
    host.RunUntilIdle();
    int shown = -1;
    OnApp([&] { shown = Web2Mobile::GetFormMain()->GetCurrentFormType(); });
    EXPECT_EQ(shown, FORM_TYPE_FACEBOOK_SIGNIN);
}

}  // namespace

namespace {

// The friends tab: buddies grouped by letter under the new ones, by the buddy manager's
// database; the context action deletes a buddy on the service after the box's OK.
TEST_F(VexelPeople, TheFriendsTabGroupsTheBuddiesAndDeletesOne)
{
    Kwd::Host::SetBuddies({{"b1", "Bob", "", "", ""}, {"b2", "alice", "", "", ""}, {"b3", "1st", "", "", ""}});
    Received received;
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_GET_BUDDY_LIST, nullptr); });
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_BUDDY_PROFILES_DONE) == 1; }));
    OnApp([] {
        BuddyManager* buddies = Web2Mobile::GetRunning()->GetBuddyManager();
        buddies->ClearNewBuddyList();
        buddies->AddToNewBuddyIdList(L"b1");
    });
    Switch(FORM_TYPE_FRIENDS, nullptr, -1, -1);
    host.RunUntilIdle();
    std::vector<std::string> titles;
    OnApp([&] {
        for (const String& title : *Current<FormFriends>()->Groups().titles) {
            titles.push_back(title.ToUtf8());
        }
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"New", "A", "B", "#"}));
    String index;
    FormFriends::GetFastScrollIndexList(index, false);
    EXPECT_EQ(index.ToUtf8(), "ABCDEFGHIGKLMNOPQRSTUVWXYZ#");
    FormFriends::GetFastScrollIndexList(index, true);
    EXPECT_EQ(index.GetLength(), 14 + 27);
    EXPECT_EQ(static_cast<int>(index[13]), 0x1112);
    const std::string shot = host.DeviceFolder() + "/friends.png";
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(VEXEL_GOLDEN_DIR) + "/friends.png"));

    // Cancel keeps the buddy; OK deletes "alice" (group 1, item 0) on the service.
    for (const int answer : {2, 1}) {
        boxAnswer = answer;
        OnApp([] {
            // As the list reports the context element chosen (the handler reads only the indexes).
            Kwd::Ui::Controls::GroupedListView list;
            Current<FormFriends>()->OnGroupedListViewContextItemStateChanged(
                list, 1, 0, FormFriends::kContextDelete, Kwd::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
        });
        host.RunUntilIdle();
    }
    EXPECT_EQ(received.Count(USER_EVENT_DELETE_BUDDY_DONE), 1);
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "Vexel|Delete the selected friend?")));
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_GET_BUDDY_LIST, nullptr); });
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_BUDDY_PROFILES_DONE) == 2; }));
    host.RunUntilIdle();
    titles.clear();
    OnApp([&] {
        for (const String& title : *Current<FormFriends>()->Groups().titles) {
            titles.push_back(title.ToUtf8());
        }
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"New", "B", "#"}));
}

}  // namespace

namespace {

// A buddy's details as the database holds them (one trailing ";" dropped, two run
// together); share selects that buddy for the content select form; back returns.
TEST_F(VexelPeople, TheBuddyDetailShowsTheRowAndSharesWithTheBuddy)
{
    Kwd::Host::SetBuddies({{"ann", "Ann", "+1", "ann@x", ""}});
    Received received;
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_GET_BUDDY_LIST, nullptr); });
    ASSERT_TRUE(host.WaitFor([&] { return received.Count(USER_EVENT_BUDDY_PROFILES_DONE) == 1; }));
    Switch(FORM_TYPE_FRIENDS, nullptr, -1, -1);
    Switch(FORM_TYPE_BUDDY_DETAIL, L"ann", -1, -1);
    host.RunUntilIdle();
    OnApp([] {
        auto* form = Current<FormBuddyListDetail>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ShownName().ToUtf8(), "Ann");
        EXPECT_EQ(form->ShownEmail().ToUtf8(), "ann@x");
        EXPECT_EQ(form->ShownPhone().ToUtf8(), "+1");
        EXPECT_EQ(WithoutTrailingSeparators(L"+1;+2;").ToUtf8(), "+1+2");
        EXPECT_EQ(WithoutTrailingSeparators(L"+1;+2").ToUtf8(), "+1;+2");
        form->OnActionPerformed(*form, FormBuddyListDetail::kActionShare);
    });
    host.RunUntilIdle();
    OnApp([] {
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), FORM_TYPE_CONTENT_SELECT);
        ASSERT_EQ(FormContentSelect::SelectedBuddies().size(), 1u);
        EXPECT_EQ(FormContentSelect::SelectedBuddies()[0].ToUtf8(), "ann");
    });
    // A user id without a row shows nothing; back goes to the form it was opened from.
    Switch(FORM_TYPE_BUDDY_DETAIL, L"nobody", -1, -1);
    OnApp([] {
        auto* form = Current<FormBuddyListDetail>();
        EXPECT_TRUE(form->ShownName().IsEmpty());
        form->OnActionPerformed(*form, FormBuddyListDetail::kActionBack);
    });
    host.RunUntilIdle();
    OnApp([] { EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), FORM_TYPE_CONTENT_SELECT); });
}

}  // namespace
