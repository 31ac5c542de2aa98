// The my-page tab and the sign-in and sign-up screens over the running app, by taps and typing, against the
// service stand-in, which checks every signed call with oauthlib.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_harness.h"
#include "kwd/host/write_faults.h"
#include "kwd/security/protected_storage.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/frame.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwdhost/golden.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/my_page_form.h"
#include "music/form/sign_in_form.h"
#include "music/form/sign_up_form.h"
#include "music/request/service_settings.h"
#include "music/string/string_table.h"
#include "music/util/registry_util.h"
#include "music_harness.h"
#include "store_screen.h"

using Kwd::Base::String;
namespace fs = std::filesystem;

namespace {

BaseForm* MakeSignInForm() { return new SignInForm(); }
BaseForm* MakeSignUpForm() { return new SignUpForm(); }
BaseForm* MakeMyPageForm() { return new MyPageForm(); }

const char* const kPassword = "zqxsecretpw";
// The bottom row of the overlay keypad: its left end is the form's first command button.
constexpr int kCommandRowY = 760;

struct AccountSetup {
    bool basketId = true;
    bool basketLoaded = true;
    std::string storedLoginId;
    std::string profile = AppSetup().profile;
    std::vector<std::string> pictures = {};
};

AppSetup AccountAppSetup(const AccountSetup& setup)
{
    AppSetup app;
    app.profile = setup.profile;
    app.commonPictures = setup.pictures;
    return app;
}

nlohmann::json ErrorReply(int status, const std::string& code)
{
    return {{"status", status},
            {"body", "<?xml version=\"1.0\"?>\n<response status=\"error\"><error code=\"" + code +
                         "\"><errorMessage>refused</errorMessage></error></response>"}};
}

// The app against the fixture, a probe my-page tab under the screen in the history.
class AccountScreen : public StoreScreen {
public:
    explicit AccountScreen(const AccountSetup& setup = AccountSetup())
        : StoreScreen(AccountAppSetup(setup), "PartnerSite=https://partner.example\n")
    {
        FormManager::RegisterForm(FORM_TYPE_SIGN_IN, &MakeSignInForm);
        FormManager::RegisterForm(FORM_TYPE_SIGN_UP, &MakeSignUpForm);
        app.OnApp([&] {
            if (setup.basketId) {
                DataManager::ms_this->SetBasketID(String("B1"));
            }
            DataManager::ms_this->SetBasketLoaded(setup.basketLoaded);
            if (!setup.storedLoginId.empty()) {
                Util::SetRegValue(String(SignInForm::kLoginIdKey), String(setup.storedLoginId.c_str()));
            }
        });
        app.Open(FORM_TYPE_MY_PAGE);
    }
    ~AccountScreen()
    {
        FormManager::RegisterForm(FORM_TYPE_SIGN_IN, &MakeSignInForm);
        FormManager::RegisterForm(FORM_TYPE_SIGN_UP, &MakeSignUpForm);
    }

    // Types into a field after a tap on it.
    bool Fill(Kwd::Ui::Controls::EditField* field, const std::string& text)
    {
        return TapControl(field) && (text.empty() || app.host.Type(text));
    }
    // The texts of ids joined by line breaks, as a message made of them.
    std::string TextsOf(const std::vector<std::string>& ids)
    {
        std::string text;
        for (const std::string& id : ids) {
            text += (text.empty() ? "" : "\n") + TextOf(id);
        }
        return text;
    }
    std::string Registry(const wchar_t* key)
    {
        std::string value;
        app.OnApp([&] { value = Util::GetRegValue(String(key), String(L"(none)")).ToUtf8(); });
        return value;
    }
    bool SignedIn()
    {
        bool in = false;
        app.OnApp([&] { in = DataManager::ms_this->IsSignedIn(); });
        return in;
    }

    // An open keypad of the sign-up screen, which covers its lower part, closed.
    bool CloseSignUpKeypad()
    {
        bool keypad = false;
        app.OnApp([&] {
            if (auto* form = dynamic_cast<SignUpForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                keypad = form->GetEmailField()->IsKeypadOpened() || form->GetPasswordField()->IsKeypadOpened() ||
                         form->GetConfirmField()->IsKeypadOpened();
            }
        });
        return !keypad || app.host.Key(Kwd::Ui::KEY_BACK);
    }
    // The sign-up screen's panel moved to its end, where a long description puts the tick box
    // and the terms link.
    void ScrollSignUpToEnd()
    {
        app.OnApp([&] {
            if (auto* form = dynamic_cast<SignUpForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                static_cast<Kwd::Ui::Controls::ScrollPanel*>(form->GetTermsLink()->GetParent())->ScrollToBottom();
            }
        });
    }
    bool TapFooterItem()
    {
        if (!CloseSignUpKeypad()) {
            return false;
        }
        Kwd::Graphics::Rectangle r;
        app.OnApp([&] { r = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter()->ScreenBounds(); });
        return app.host.Tap(r.x + 60, r.y + r.height / 2);
    }
};

}  // namespace

TEST(SignInForm, ASignInSignsTheThreeCallsAndKeepsOnlyWhatTheUserChose)
{
    struct Row {
        const char* name;
        bool remember;
        bool purchasedListAfter;
        const char* loginId;
        const char* passAfter;
        FormType endsOn;
    };
    const Row rows[] = {
        {"remembered", true, false, "o'brien+tag@mail.example", "(none)", FORM_TYPE_MY_PAGE},
        {"forgotten", false, false, "!@#$%^&*()", "!@#$%^&*()", FORM_TYPE_MY_PAGE},
        {"launched for the purchased list", false, true, "!@#$%^&*()", "!@#$%^&*()", FORM_TYPE_PURCHASED_LIST},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The stored address loses every blank marker when it fills the field.
        AccountScreen screen(AccountSetup{true, true, "o'brien!@#$%^&*()+tag@mail.example!@#$%^&*()"});
        screen.app.OnApp([&] { FormManager::ms_this->m_bPurchasedListAfterSignIn = row.purchasedListAfter; });
        screen.app.Open(FORM_TYPE_SIGN_IN);
        ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_SIGN_IN);
        EXPECT_EQ(screen.On<SignInForm>([](SignInForm& f) { return f.GetEmailField()->GetText().ToUtf8(); }),
                  "o'brien+tag@mail.example");
        EXPECT_TRUE(screen.On<SignInForm>([](SignInForm& f) { return f.GetEmailField()->IsKeypadOpened(); }));
        if (row.remember) {
            ASSERT_TRUE(screen.TapControl(screen.On<SignInForm>([](SignInForm& f) { return f.GetCheckBox(); })));
        }
        ASSERT_TRUE(screen.Fill(screen.On<SignInForm>([](SignInForm& f) { return f.GetPasswordField(); }), kPassword));
        ASSERT_TRUE(screen.app.host.Tap(10, kCommandRowY));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == row.endsOn; }));

        for (const char* path :
             {"/1.2/oauth/requesttoken", "/1.2/oauth/requestToken/authorise", "/1.2/oauth/accesstoken"}) {
            const auto sent = screen.fixture.RequestsTo(path);
            ASSERT_EQ(sent.size(), 1u) << path;
            EXPECT_TRUE(sent[0]["oauth"]["ok"].get<bool>()) << path << ": " << sent[0]["oauth"]["reason"];
            EXPECT_EQ(sent[0]["scheme"], "https");
        }
        const auto authorised = screen.fixture.RequestsTo("/1.2/oauth/requestToken/authorise")[0]["params"];
        EXPECT_NE(std::find(authorised.begin(), authorised.end(),
                            nlohmann::json::array({"username", "o'brien+tag@mail.example"})),
                  authorised.end());
        EXPECT_TRUE(screen.SignedIn());
        EXPECT_EQ(screen.Registry(SignInForm::kLoginIdKey), row.loginId);
        EXPECT_EQ(screen.Registry(SignInForm::kLoginPassKey), row.passAfter);
        int remember = -1;
        screen.app.OnApp([&] { remember = Util::GetRegValue(String(SignInForm::kRememberKey), -1); });
        EXPECT_EQ(remember, row.remember ? 1 : 0);
        // The password and the tokens live in memory only, and leave no trace in the logs.
        std::vector<std::string> secrets = {kPassword};
        screen.app.OnApp([&] {
            const DataManager& data = *DataManager::ms_this;
            for (const String* held :
                 {&data.GetOauthAccessToken(), &data.GetOauthAccessTokenSecret(), &data.GetOauthRequestTokenSecret()}) {
                secrets.push_back(held->ToUtf8());
            }
        });
        for (const std::string& secret : secrets) {
            ASSERT_GE(secret.size(), 6u);
            EXPECT_FALSE(screen.AnyFileHolds(secret)) << secret;
            EXPECT_FALSE(screen.LogHolds(secret)) << secret;
        }
        // Nothing of the sign-in is left to go back to.
        for (int type : screen.app.History()) {
            EXPECT_NE(type, FORM_TYPE_SIGN_IN);
        }
        bool flag = true;
        screen.app.OnApp([&] { flag = FormManager::ms_this->m_bPurchasedListAfterSignIn; });
        EXPECT_FALSE(flag);
    }
}

TEST(SignInForm, TheRememberBoxIsWrittenAtOnceAndCancelLeavesSignedOut)
{
    AccountScreen screen;
    screen.app.OnApp([] { DataManager::ms_this->SetSignedIn(true); });
    screen.app.Open(FORM_TYPE_SIGN_IN);
    auto rememberStored = [&] {
        int value = -1;
        screen.app.OnApp([&] { value = Util::GetRegValue(String(SignInForm::kRememberKey), -1); });
        return value;
    };
    auto markShown = [&] {
        return screen.On<SignInForm>([](SignInForm& f) { return f.GetCheckMark()->GetShowState(); });
    };
    EXPECT_FALSE(markShown());
    // The box, then the tick laid over it, each toggle.
    ASSERT_TRUE(screen.TapControl(screen.On<SignInForm>([](SignInForm& f) { return f.GetCheckBox(); })));
    EXPECT_EQ(rememberStored(), 1);
    EXPECT_TRUE(markShown());
    ASSERT_TRUE(screen.TapControl(screen.On<SignInForm>([](SignInForm& f) { return f.GetCheckMark(); })));
    EXPECT_EQ(rememberStored(), 0);
    EXPECT_FALSE(markShown());
    ASSERT_TRUE(screen.TapControl(screen.On<SignInForm>([](SignInForm& f) { return f.GetCheckBox(); })));
    // Cancel: the keypad's right command button.
    ASSERT_TRUE(screen.Fill(screen.On<SignInForm>([](SignInForm& f) { return f.GetEmailField(); }), "a@b.example"));
    ASSERT_TRUE(screen.app.host.Tap(470, kCommandRowY));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_PAGE; }));
    EXPECT_FALSE(screen.SignedIn());
    EXPECT_EQ(rememberStored(), 1);
    EXPECT_EQ(screen.Registry(SignInForm::kLoginIdKey), "");
    EXPECT_TRUE(screen.fixture.RequestsTo("/1.2/oauth/requesttoken").empty());
    // The next opening shows the choice kept.
    screen.app.Open(FORM_TYPE_SIGN_IN);
    EXPECT_TRUE(markShown());
    EXPECT_TRUE(screen.On<SignInForm>([](SignInForm& f) { return f.IsRemembered(); }));
}

TEST(SignInForm, EachFailureNamesItsCauseAndLeavesTheUserSignedOut)
{
    const std::string farDate = "Tue, 01 Mar 2011 09:00:00 GMT";  // the phone's own clock
    struct Row {
        const char* name;
        std::string email, password;
        std::vector<std::pair<std::string, nlohmann::json>> scripts;
        int popup;
        const char* message;
    };
    const Row rows[] = {
        {"no address", "", kPassword, {}, SignInForm::POPUP_EMAIL, "STR_SIGN_IN_MSG_ENTER_EMAIL"},
        {"no password", "a@b.example", "", {}, SignInForm::POPUP_PASSWORD, "STR_ENTER_PASSWD"},
        {"wrong address or password",
         "a@b.example",
         kPassword,
         {{"/1.2/oauth/requestToken/authorise", ErrorReply(200, "1002")}},
         SignInForm::POPUP_EMAIL,
         "STR_INCORRECT_EMAIL_PASSWD"},
        // The service's clock (its real one) is years from the phone's virtual 2011.
        {"401 with the clock a day off",
         "a@b.example",
         kPassword,
         {{"/1.2/oauth/accesstoken", ErrorReply(401, "401")}},
         SignInForm::POPUP_EMAIL,
         "STR_TIME_SET_MSG"},
        {"401 with the clocks together",
         "a@b.example",
         kPassword,
         {{"/1.2/oauth/requesttoken", {{"date", farDate}}}, {"/1.2/oauth/accesstoken", ErrorReply(401, "401")}},
         SignInForm::POPUP_EMAIL,
         "STR_SIGN_IN_MSG_ERROR"},
        {"server error",
         "a@b.example",
         kPassword,
         {{"/1.2/oauth/accesstoken", ErrorReply(500, "9")}},
         SignInForm::POPUP_EMAIL,
         "STR_SIGN_IN_MSG_ERROR"},
        {"unreadable reply",
         "a@b.example",
         kPassword,
         {{"/1.2/oauth/requesttoken", {{"body", "<response status=\"ok\"><oauth_request_token>"}}}},
         SignInForm::POPUP_EMAIL,
         "STR_SIGN_IN_MSG_ERROR"},
        {"an access token without its secret",
         "a@b.example",
         kPassword,
         {{"/1.2/oauth/accesstoken",
           {{"body",
             "<response status=\"ok\"><oauth_access_token><oauth_token>t</oauth_token>"
             "</oauth_access_token></response>"}}}},
         SignInForm::POPUP_EMAIL,
         "STR_SIGN_IN_MSG_ERROR"},
        // Last, as its held answer is let go only after it: the authorisation carries the password: sent once, it fails
        // at its time-out.
        {"no answer",
         "a@b.example",
         kPassword,
         {{"/1.2/oauth/requestToken/authorise", {{"kind", "hold"}}}},
         SignInForm::POPUP_EMAIL,
         "STR_NETWORK_CONNECTION_ERROR_MSG"},
    };
    AccountScreen screen;
    screen.app.Open(FORM_TYPE_SIGN_IN);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& script : row.scripts) {
            screen.fixture.Script(script.first, nlohmann::json::array({script.second}));
        }
        // A failure signs out a user who was signed in before.
        screen.app.OnApp([] { DataManager::ms_this->SetSignedIn(true); });
        screen.app.OnApp([&] {
            auto* form = dynamic_cast<SignInForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            form->GetEmailField()->SetText(String(row.email.c_str()));
            form->GetPasswordField()->SetText(String(row.password.c_str()));
        });
        ASSERT_TRUE(screen.TapControl(screen.On<SignInForm>([](SignInForm& f) { return f.GetPasswordField(); })));
        ASSERT_TRUE(screen.app.host.Tap(10, kCommandRowY));
        for (const auto& script : row.scripts) {
            if (script.second.value("kind", "") == "hold") {
                ASSERT_TRUE(screen.app.host.WaitFor([&] { return !screen.fixture.RequestsTo(script.first).empty(); }));
                // The client arms its time-out some real time after the request went out: the
                // clock goes on until the popup shows, not a fixed number of seconds.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (screen.PopupId() != row.popup && std::chrono::steady_clock::now() < deadline) {
                    screen.app.host.Advance(1000);
                }
            }
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == row.popup; }));
        screen.fixture.Release();
        EXPECT_EQ(screen.PopupText(), screen.TextOf(row.message));
        if (!row.scripts.empty()) {
            EXPECT_FALSE(screen.SignedIn());
        }
        // The typed texts stay; OK opens the keypad on the field named.
        EXPECT_EQ(screen.On<SignInForm>([](SignInForm& f) { return f.GetEmailField()->GetText().ToUtf8(); }),
                  row.email);
        ASSERT_TRUE(screen.TapPopupButton());
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0; }));
        EXPECT_TRUE(screen.On<SignInForm>([&](SignInForm& f) {
            return (row.popup == SignInForm::POPUP_PASSWORD ? f.GetPasswordField() : f.GetEmailField())
                ->IsKeypadOpened();
        }));
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_SIGN_IN);
        EXPECT_EQ(screen.Registry(SignInForm::kLoginIdKey), "");
    }
}

TEST(SignInForm, TheBasketIsPreparedOnlyWhenMissingAndItsFailureEndsTheApp)
{
    struct Row {
        const char* name;
        AccountSetup setup;
        std::string path;
        nlohmann::json answer;
        std::vector<std::string> box;  // the ids of the message's lines; none when the basket comes
        bool fileKept;
        bool pressOk;
    };
    const Row rows[] = {
        {"no basket: created", {false, false, ""}, "/1.2/basket/create", nullptr, {}, true, false},
        {"not loaded: asked for", {true, false, ""}, "/1.2/basket", nullptr, {}, true, false},
        {"loaded: nothing asked", {true, true, ""}, "", nullptr, {}, true, false},
        {"basket id refused",
         {true, false, ""},
         "/1.2/basket",
         ErrorReply(200, "7001"),
         {"STR_INVALID_INFO_OR_BASKETID_MSG"},
         false,
         true},
        {"info failed otherwise",
         {true, false, ""},
         "/1.2/basket",
         ErrorReply(500, "7002"),
         {"STR_NETWORK_ERROR", "STR_APPLICATION_WILL_BE_CLOSED"},
         true,
         true},
        {"create failed, box closed by back",
         {false, false, ""},
         "/1.2/basket/create",
         ErrorReply(500, "1"),
         {"STR_NETWORK_ERROR", "STR_APPLICATION_WILL_BE_CLOSED"},
         true,
         false},
        {"create unreadable, OK",
         {false, false, ""},
         "/1.2/basket/create",
         {{"body", "<response status=\"ok\">"}},
         {"STR_NETWORK_ERROR", "STR_APPLICATION_WILL_BE_CLOSED"},
         true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AccountScreen screen(row.setup);
        std::ofstream(screen.app.host.HostPath("/Home/basket.xml")) << "<basket id=\"B1\"/>";
        if (!row.answer.is_null()) {
            screen.fixture.Script(row.path, nlohmann::json::array({row.answer}));
        } else if (!row.path.empty()) {
            screen.fixture.Script(row.path, nlohmann::json::array({{{"body",
                                                                     "<?xml version=\"1.0\"?>\n<response "
                                                                     "status=\"ok\"><basket id=\"B2\"><basketItems/>"
                                                                     "</basket></response>"}}}));
        }
        screen.app.Open(FORM_TYPE_SIGN_IN);
        if (row.path.empty()) {
            EXPECT_EQ(screen.PopupId(), 0);
            screen.app.host.Advance(500);
            EXPECT_TRUE(screen.fixture.Requests().empty());
            continue;
        }
        if (row.box.empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0; }));
            EXPECT_EQ(screen.fixture.RequestsTo(row.path).size(), 1u);
            bool loaded = false;
            screen.app.OnApp([&] { loaded = DataManager::ms_this->IsBasketLoaded(); });
            EXPECT_TRUE(loaded);
            continue;
        }
        const std::string expected = screen.TextsOf(row.box);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(expected); }));
        EXPECT_EQ(screen.PopupId(), 0);
        EXPECT_EQ(fs::exists(screen.app.host.HostPath("/Home/basket.xml")), row.fileKept);
        if (row.pressOk) {
            ASSERT_TRUE(screen.TapBoxOk());
            EXPECT_TRUE(screen.app.WaitForEnd());
        } else {
            screen.app.OnApp([] {});
            ASSERT_TRUE(screen.app.host.Key(Kwd::Ui::KEY_BACK));
            screen.app.host.Advance(100);
            EXPECT_TRUE(screen.app.Running());
            EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_SIGN_IN);
        }
    }
}

TEST(SignInForm, ABasketThatCannotBeSavedIsDeletedAndEndsTheApp)
{
    AccountScreen screen(AccountSetup{true, false, "kept@mail.example"});
    std::ofstream(screen.app.host.HostPath("/Home/basket.xml")) << "<basket id=\"B1\"/>";
    screen.fixture.Script("/1.2/basket", nlohmann::json::array({{{"kind", "hold"},
                                                                 {"then",
                                                                  {{"body",
                                                                    "<?xml version=\"1.0\"?>\n<response "
                                                                    "status=\"ok\"><basket id=\"B1\">"
                                                                    "<basketItems/></basket></response>"}}}}}));
    // Read (and so written) before the form opens, so that the save is the next write.
    screen.app.OnApp([] { Util::GetRegValue(String(SignInForm::kRememberKey), 0); });
    screen.app.Open(FORM_TYPE_SIGN_IN);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return !screen.fixture.RequestsTo("/1.2/basket").empty(); }));
    screen.app.OnApp([] { Kwd::Host::WriteFaults::FailAt(1); });
    screen.fixture.Release();
    const std::string expected = screen.TextsOf({"STR_DOWNLOAD_MSG_DISK_FULL", "STR_APPLICATION_WILL_BE_CLOSED"});
    const bool shown = screen.app.host.WaitFor([&] { return screen.BoxShown(expected); });
    screen.app.OnApp([] { Kwd::Host::WriteFaults::Reset(); });
    ASSERT_TRUE(shown);
    EXPECT_FALSE(fs::exists(screen.app.host.HostPath("/Home/basket.xml")));
    ASSERT_TRUE(screen.TapBoxOk());
    EXPECT_TRUE(screen.app.WaitForEnd());
}

// A basket call that cannot be made fails inside the form's start; the box it tells waits in a
// nested loop, and a switch in that loop deletes the form (ASan judges what is touched after).
TEST(SignInForm, ABasketThatFailsAsTheFormStartsIsToldOnceTheFormIsUp)
{
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "left while the box waits" : "OK ends the app");
        AccountScreen screen;
        screen.ExpectBasketFailureToldAfterStart(FORM_TYPE_SIGN_IN, FORM_TYPE_MY_PAGE, leave);
    }
}

TEST(SignInForm, TheScreenMatchesItsPicture)
{
    AccountScreen screen(AccountSetup{true, true, "kept@mail.example"});
    screen.app.Open(FORM_TYPE_SIGN_IN);
    const std::string shot = screen.app.host.DeviceFolder() + "/sign_in.png";
    ASSERT_TRUE(screen.app.host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(ORVANE_GOLDEN_DIR) + "/sign_in.png"));
}

TEST(SignUpForm, TheChecksRunInOrderAndNothingIsSentUntilAllPass)
{
    struct Row {
        const char* email;
        const char* password;
        const char* confirm;
        bool agree;
        int popup;  // 0: all checks pass
        const char* message;
    };
    const Row rows[] = {
        {"", "pw", "pw", true, SignUpForm::POPUP_ENTER_EMAIL, "STR_SIGN_UP_MSG_ENTER_EMAIL"},
        {"ab", "pw", "pw", true, SignUpForm::POPUP_EMAIL_NOT_VALID, "STR_SIGN_UP_MSG_EMAIL_NOT_VALID"},
        {"@ab", "pw", "pw", true, SignUpForm::POPUP_EMAIL_NOT_VALID, "STR_SIGN_UP_MSG_EMAIL_NOT_VALID"},
        {"ab@", "pw", "pw", true, SignUpForm::POPUP_EMAIL_NOT_VALID, "STR_SIGN_UP_MSG_EMAIL_NOT_VALID"},
        {"a@@b", "", "pw", true, SignUpForm::POPUP_ENTER_PASSWORD, "STR_ENTER_PASSWD"},
        {"a@b", "pw", "", true, SignUpForm::POPUP_CONFIRM_PASSWORD, "STR_ENTER_AND_CONFIRM_PASSWORD"},
        {"a@b", "pw", "PW", true, SignUpForm::POPUP_NOT_MATCH, "STR_SIGN_UP_MSG_PASSWD_NOT_MATCH"},
        {"a@b", "pw", "pw", false, SignUpForm::POPUP_AGREE_TERMS, "STR_SIGN_UP_MSG_AGREE_TERMS"},
        {"new@mail.example", kPassword, kPassword, true, 0, "STR_SIGN_UP_MSG_SUCCESS"},
    };
    AccountScreen screen;
    screen.app.Open(FORM_TYPE_SIGN_UP);
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_SIGN_UP);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.email + std::string(" ") + row.message);
        screen.app.OnApp([&] {
            auto* form = dynamic_cast<SignUpForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            form->GetEmailField()->SetText(String(row.email));
            form->GetPasswordField()->SetText(String(row.password));
            form->GetConfirmField()->SetText(String(row.confirm));
        });
        ASSERT_TRUE(screen.CloseSignUpKeypad());
        screen.ScrollSignUpToEnd();
        if ((screen.On<SignUpForm>([](SignUpForm& f) { return f.GetAgreeFlag(); }) == 1) != row.agree) {
            ASSERT_TRUE(screen.TapControl(screen.On<SignUpForm>([](SignUpForm& f) { return f.GetCheckBox(); })));
        }
        ASSERT_TRUE(screen.TapFooterItem());
        // What was typed reaches the data manager before any check.
        std::string held;
        screen.app.OnApp([&] { held = DataManager::ms_this->GetLoginId().ToUtf8(); });
        EXPECT_EQ(held, row.email);
        if (row.popup != 0) {
            ASSERT_EQ(screen.PopupId(), row.popup);
            EXPECT_EQ(screen.PopupText(), screen.TextOf(row.message));
            ASSERT_TRUE(screen.TapPopupButton());
            EXPECT_TRUE(screen.fixture.RequestsTo("/1.2/user/signup").empty());
            continue;
        }
        // The account is made, the box says so, and the sign-in with it follows.
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf(row.message)); }));
        ASSERT_TRUE(screen.TapBoxOk());
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_PAGE; }));
        const auto sent = screen.fixture.RequestsTo("/1.2/user/signup");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0]["oauth"]["ok"].get<bool>()) << sent[0]["oauth"]["reason"];
        EXPECT_EQ(sent[0]["method"], "POST");
        EXPECT_EQ(sent[0]["scheme"], "https");
        const auto params = sent[0]["params"];
        EXPECT_NE(std::find(params.begin(), params.end(), nlohmann::json::array({"emailAddress", row.email})),
                  params.end());
        EXPECT_EQ(screen.fixture.RequestsTo("/1.2/oauth/accesstoken").size(), 1u);
        EXPECT_TRUE(screen.SignedIn());
        EXPECT_EQ(screen.Registry(SignInForm::kLoginIdKey), "(none)");
        EXPECT_FALSE(screen.LogHolds(kPassword));
    }
}

TEST(SignUpForm, ATakenAddressOrAFailedCallIsToldAndTheFieldsStay)
{
    struct Row {
        const char* name;
        std::string path;
        nlohmann::json answer;
        const char* message;
    };
    const Row rows[] = {
        {"address taken", "/1.2/user/signup", ErrorReply(200, "2003"), "STR_EMAIL_ADDRESS_ALREADY_REGISTERED"},
        {"sign-up refused otherwise", "/1.2/user/signup", ErrorReply(500, "2004"), "STR_NETWORK_CONNECTION_ERROR_MSG"},
        {"the sign-in after it fails", "/1.2/oauth/accesstoken", ErrorReply(500, "1"),
         "STR_NETWORK_CONNECTION_ERROR_MSG"},
    };
    AccountScreen screen;
    screen.app.Open(FORM_TYPE_SIGN_UP);
    screen.ScrollSignUpToEnd();
    ASSERT_TRUE(screen.TapControl(screen.On<SignUpForm>([](SignUpForm& f) { return f.GetCheckBox(); })));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen.fixture.Script(row.path, nlohmann::json::array({row.answer}));
        screen.app.OnApp([&] {
            auto* form = dynamic_cast<SignUpForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            form->GetEmailField()->SetText(String(L"taken@mail.example"));
            form->GetPasswordField()->SetText(String(kPassword));
            form->GetConfirmField()->SetText(String(kPassword));
        });
        ASSERT_TRUE(screen.TapFooterItem());
        if (row.path != "/1.2/user/signup") {
            ASSERT_TRUE(
                screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf("STR_SIGN_UP_MSG_SUCCESS")); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf(row.message)); }));
        ASSERT_TRUE(screen.TapBoxOk());
        screen.app.OnApp([] {});
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_SIGN_UP);
        EXPECT_EQ(screen.PopupId(), 0);
        EXPECT_FALSE(screen.SignedIn());
        std::string code = "?";
        screen.app.OnApp([&] { code = DataManager::ms_this->GetErrorCode().ToUtf8(); });
        EXPECT_EQ(code, "");
        EXPECT_EQ(screen.On<SignUpForm>([](SignUpForm& f) { return f.GetEmailField()->GetText().ToUtf8(); }),
                  "taken@mail.example");
    }
}

TEST(SignUpForm, TheTermsLinkOpensThePartnersPageWhereABrowserIs)
{
    for (bool browser : {true, false}) {
        SCOPED_TRACE(browser ? "browser" : "none");
        AccountSetup setup;
        if (browser) {
            setup.profile += "[appcontrol-standins]\nkwd.appcontrol.BROWSER=Succeeded\n";
        }
        AccountScreen screen(setup);
        screen.app.Open(FORM_TYPE_SIGN_UP);
        screen.ScrollSignUpToEnd();
        ASSERT_TRUE(screen.TapControl(screen.On<SignUpForm>([](SignUpForm& f) { return f.GetTermsLink(); })));
        screen.app.host.RunUntilIdle();
        const std::vector<std::string> expected = {
            "orvane\tkwd.appcontrol.BROWSER\tkwd.appcontrol.operation.VIEW\turl:https://partner.example/"
            "termsandconditions"};
        EXPECT_EQ(screen.app.host.DeviceLog("appcontrol"), browser ? expected : std::vector<std::string>());
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_SIGN_UP);
        EXPECT_EQ(screen.On<SignUpForm>([](SignUpForm& f) { return f.GetAgreeFlag(); }), 0);
    }
}

TEST(SignUpForm, TheScreenMatchesItsPicture)
{
    AccountScreen screen;
    screen.app.Open(FORM_TYPE_SIGN_UP);
    const std::string shot = screen.app.host.DeviceFolder() + "/sign_up.png";
    ASSERT_TRUE(screen.app.host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(ORVANE_GOLDEN_DIR) + "/sign_up.png"));
}

namespace {

// The my-page tab itself in the place of the probe, over the fixture-less app.
class MyPageScreen : public AccountScreen {
public:
    explicit MyPageScreen(const AccountSetup& setup = AccountSetup()) : AccountScreen(setup)
    {
        FormManager::RegisterForm(FORM_TYPE_MY_PAGE, &MakeMyPageForm);
    }
    ~MyPageScreen() { FormManager::RegisterForm(FORM_TYPE_MY_PAGE, &MakeMyPageForm); }
    void Show(bool signedIn, int albums = 0, int tracks = 0)
    {
        app.OnApp([&] {
            DataManager& data = *DataManager::ms_this;
            data.SetSignedIn(signedIn);
            data.SetLoginId(String(L"user@mail.example"));
            data.SetHelpUrl(String(L"https://help.example/orvane"));
            data.RemoveAllBasketItem();
            for (int i = 0; i < albums + tracks; ++i) {
                auto* item = new BasketItem();
                item->strId = String(("b" + std::to_string(i)).c_str());
                item->strType = String(i < albums ? "release" : "track");
                data.AddBasketItem(item);
            }
        });
        app.Open(FORM_TYPE_FEATURED, false);
        app.Open(FORM_TYPE_MY_PAGE, false);
    }
    bool TapRow(int row)
    {
        Kwd::Graphics::Rectangle r;
        app.OnApp([&] {
            if (auto* form = dynamic_cast<MyPageForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                r = form->GetListView()->ScreenBounds();
            }
        });
        return app.host.Tap(r.x + 200, r.y + MyPageForm::kRowHeight * row + MyPageForm::kRowHeight / 2);
    }
    // What the tab shows below the list, as names.
    std::vector<std::string> Below()
    {
        return On<MyPageForm>([](MyPageForm& f) {
            std::vector<std::string> shown;
            if (f.GetUserLabel() != nullptr) {
                shown.push_back("address " + f.GetUserLabel()->GetText().ToUtf8());
            }
            for (auto* button : {f.GetSignOutButton(), f.GetSignInButton(), f.GetSignUpButton()}) {
                if (button != nullptr) {
                    shown.push_back(button->GetText().ToUtf8());
                }
            }
            return shown;
        });
    }
};

}  // namespace

TEST(MyPageForm, TheRowsAndButtonsFollowTheSignedInFlag)
{
    struct Row {
        const char* name;
        bool signedIn;
        std::vector<bool> enabled;
        std::vector<std::string> below;
        // Where a tap on each row leads (4: nowhere).
        std::vector<int> leadsTo;
    };
    const Row rows[] = {
        {"signed out", false, {true, false, false, true}, {"Sign in", "My page btn signup"}, {59, 4, 4, 4}},
        {"signed in", true, {true, true, true, true}, {"address user@mail.example", "Sign out"}, {59, 61, 63, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MyPageScreen screen;
        screen.Show(row.signedIn);
        ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_PAGE);
        for (int i = 0; i < MyPageForm::ROW_COUNT; ++i) {
            EXPECT_EQ(screen.On<MyPageForm>([i](MyPageForm& f) { return f.GetListView()->IsItemEnabled(i); }),
                      row.enabled[static_cast<std::size_t>(i)])
                << i;
        }
        EXPECT_EQ(screen.Below(), row.below);
        for (int i = 0; i < MyPageForm::ROW_COUNT; ++i) {
            ASSERT_TRUE(screen.TapRow(i));
            screen.app.OnApp([] {});
            EXPECT_EQ(screen.app.CurrentType(), row.leadsTo[static_cast<std::size_t>(i)]) << i;
            if (screen.app.CurrentType() != FORM_TYPE_MY_PAGE) {
                screen.app.Back();
                ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_PAGE);
            }
        }
        // The help row has no browser on this phone: nothing happens.
        EXPECT_TRUE(screen.app.host.DeviceLog("appcontrol").empty());
        // The back key does nothing on a tab.
        ASSERT_TRUE(screen.app.host.Key(Kwd::Ui::KEY_BACK));
        screen.app.OnApp([] {});
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_PAGE);
    }
}

TEST(MyPageForm, SignOutDimsTheRowsAtOnceAndKeepsEverythingElse)
{
    AccountSetup setup;
    setup.profile += "[appcontrol-standins]\nkwd.appcontrol.BROWSER=Succeeded\n";
    MyPageScreen screen(setup);
    screen.app.OnApp([] {
        Util::SetRegValue(String(SignInForm::kLoginIdKey), String(L"user@mail.example"));
        DataManager::ms_this->SetOauthAccessToken(String(L"access1"));
    });
    screen.Show(true);
    ASSERT_TRUE(screen.TapControl(screen.On<MyPageForm>([](MyPageForm& f) { return f.GetSignOutButton(); })));
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_PAGE);
    EXPECT_FALSE(screen.SignedIn());
    EXPECT_EQ(screen.Below(), (std::vector<std::string>{"Sign in", "My page btn signup"}));
    EXPECT_FALSE(screen.On<MyPageForm>([](MyPageForm& f) { return f.GetListView()->IsItemEnabled(1); }));
    EXPECT_FALSE(screen.On<MyPageForm>([](MyPageForm& f) { return f.GetListView()->IsItemEnabled(2); }));
    std::string token, login;
    screen.app.OnApp([&] {
        token = DataManager::ms_this->GetOauthAccessToken().ToUtf8();
        login = DataManager::ms_this->GetLoginId().ToUtf8();
    });
    EXPECT_EQ(token, "access1");
    EXPECT_EQ(login, "user@mail.example");
    EXPECT_EQ(screen.Registry(SignInForm::kLoginIdKey), "user@mail.example");
    EXPECT_TRUE(screen.fixture.Requests().empty());
    // The purchased row no longer answers; the help row opens the help page.
    ASSERT_TRUE(screen.TapRow(MyPageForm::ROW_PURCHASED));
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_PAGE);
    ASSERT_TRUE(screen.TapRow(MyPageForm::ROW_HELP));
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.app.host.DeviceLog("appcontrol"),
              (std::vector<std::string>{
                  "orvane\tkwd.appcontrol.BROWSER\tkwd.appcontrol.operation.VIEW\turl:https://help.example/orvane"}));
    // The buttons lead to the account screens.
    ASSERT_TRUE(screen.TapControl(screen.On<MyPageForm>([](MyPageForm& f) { return f.GetSignUpButton(); })));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SIGN_UP; }));
    screen.app.Back();
    ASSERT_TRUE(screen.TapControl(screen.On<MyPageForm>([](MyPageForm& f) { return f.GetSignInButton(); })));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SIGN_IN; }));
}

TEST(MyPageForm, ThePlayerButtonFollowsThePlayersStateAndOpensThePlayer)
{
    AccountSetup setup;
    setup.pictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL"};
    MyPageScreen screen(setup);
    screen.Show(false);
    EXPECT_EQ(screen.On<MyPageForm>([](MyPageForm& f) { return f.GetHeader()->GetTitleText().ToUtf8(); }), "My page");
    auto leftSet = [&] {
        return screen.On<MyPageForm>(
            [](MyPageForm& f) { return f.GetHeader()->IsButtonSet(Kwd::Ui::Controls::BUTTON_POSITION_LEFT); });
    };
    auto tell = [&](MusicPlayerState state) {
        screen.On<MyPageForm>([state](MyPageForm& f) {
            f.OnPlayerStateChanged(E_PLAYER_TYPE_BASIC, nullptr, state);
            return 0;
        });
    };
    EXPECT_FALSE(leftSet());
    tell(E_PLAYER_STATE_PAUSED);
    EXPECT_FALSE(leftSet());
    tell(E_PLAYER_STATE_PLAYING);
    ASSERT_TRUE(leftSet());
    EXPECT_EQ(screen.On<MyPageForm>([](MyPageForm& f) {
        return f.GetHeader()->GetButton(Kwd::Ui::Controls::BUTTON_POSITION_LEFT)->GetActionId();
    }),
              MyPageForm::ACTION_PLAYER);
    tell(E_PLAYER_STATE_PLAYING);
    tell(E_PLAYER_STATE_STOPPED);
    EXPECT_FALSE(leftSet());
    tell(E_PLAYER_STATE_PLAYING);
    Kwd::Graphics::Rectangle button;
    screen.app.OnApp([&] {
        auto* form = FormManager::ms_this->m_pFrame->GetCurrentForm();
        // The left button takes the header's left end.
        const Kwd::Graphics::Rectangle header = form->GetHeader()->ScreenBounds();
        button = Kwd::Graphics::Rectangle(header.x + 10, header.y, 40, header.height);
    });
    ASSERT_TRUE(screen.app.host.Tap(button.x + button.width / 2, button.y + button.height / 2));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PLAYER; }));
}

TEST(MyPageForm, TheTabMatchesItsPictures)
{
    struct Row {
        const char* golden;
        bool signedIn;
        int albums, tracks;
    };
    for (const Row& row : {Row{"my_page_signed_out.png", false, 0, 0}, Row{"my_page_signed_in.png", true, 2, 3}}) {
        SCOPED_TRACE(row.golden);
        MyPageScreen screen;
        screen.Show(row.signedIn, row.albums, row.tracks);
        const std::string shot = screen.app.host.DeviceFolder() + "/" + row.golden;
        ASSERT_TRUE(screen.app.host.Snapshot(shot));
        EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(ORVANE_GOLDEN_DIR) + "/" + row.golden));
    }
}
