// The answer to the upgrade check (notices, the navigation lock, saved settings) and the
// sign-in through the platform account, judged by the stand-in's requests and the device's
// app-control log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/gostra_util.h"
#include "kwd/host/social.h"
#include "kwd/host/write_faults.h"
#include "shell/gostra_auto_login.h"
#include "shell/gostra_error_popup.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_notification_popup.h"
#include "shell/gostra_view_util.h"
#include "shell_harness.h"

using Kwd::Base::String;

namespace {

ShellSetup StoreAnswering(std::vector<std::pair<std::string, std::string>> upgrade, const std::string& settings = "",
                          const std::string& profile = "")
{
    ShellSetup setup;
    setup.settings =
        "CachedHostAddr=@STORE@\nLastMcc=450\nLastMnc=5\nLastCsc=EUR\nPrevMcc=450\nPrevMnc=5\n"
        "PrevCsc=EUR\nLastCountryCode=GBR\n" +
        settings;
    upgrade.emplace_back("freeStoreClsf", "1");
    upgrade.emplace_back("ClientType", "qdv");
    setup.answers = {{"checkAppUpgrade", OneAnswer(upgrade)}};
    setup.profile = profile;
    return setup;
}

struct Notice {
    std::string message;
    int returnValue = 0;
};

Notice OpenNotice(ShellHarness& shell)
{
    Notice notice;
    shell.OnApp([&] {
        auto* popup = dynamic_cast<GostraErrorPopup*>(GostraViewManager::Existing()->CurrentPopup());
        if (popup != nullptr) {
            notice.message = popup->Message().ToUtf8();
            notice.returnValue = popup->ReturnValue();
        }
    });
    return notice;
}

void PressOk(ShellHarness& shell)
{
    shell.OnApp([] {
        auto* popup = GostraViewManager::Existing()->CurrentPopup();
        ASSERT_NE(popup, nullptr);
        popup->OnActionPerformed(*popup, GOSTRA_BUTTON_OK);
    });
    shell.Settle();
}

void WaitForFeaturedList(ShellHarness& shell)
{
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
}

void WaitForNotice(ShellHarness& shell)
{
    shell.WaitFor([&] { return shell.PopupId() == GOSTRA_POPUP_ERROR; });
}

}  // namespace

TEST(StoreUpgradeAnswer, AnUpgradeOffWifiWarnsOfChargesAndLocksNavigationUntilAnswered)
{
    ShellHarness shell(StoreAnswering({{"upgrade", "1"}}));
    WaitForNotice(shell);
    const Notice notice = OpenNotice(shell);
    EXPECT_NE(notice.message.find("extra charges"), std::string::npos) << notice.message;
    EXPECT_EQ(notice.returnValue, GOSTRA_RETURN_UPGRADE_NOW);
    shell.OnApp([] {
        GostraViewManager& manager = *GostraViewManager::Existing();
        EXPECT_EQ(manager.StackForm(GOSTRA_FORM_ABOUT, nullptr), E_FAILURE);
        EXPECT_EQ(manager.SwitchForm(GOSTRA_FORM_TOP_LIST, nullptr), E_FAILURE);
        EXPECT_EQ(manager.RemoveForm(false), E_FAILURE);
        EXPECT_EQ(manager.FormCount(), 1);
    });
    PressOk(shell);
    shell.OnApp([] {
        GostraViewManager& manager = *GostraViewManager::Existing();
        EXPECT_FALSE(manager.NavigationLocked());
        EXPECT_EQ(manager.StackForm(GOSTRA_FORM_ABOUT, nullptr), E_SUCCESS);
    });
}

TEST(StoreUpgradeAnswer, AnUpgradeOnWifiAsksPlainly)
{
    ShellHarness shell(StoreAnswering({{"upgrade", "1"}}, "UsingWifi=1\n"));
    WaitForNotice(shell);
    const Notice notice = OpenNotice(shell);
    EXPECT_EQ(notice.message.find("extra charges"), std::string::npos) << notice.message;
    EXPECT_NE(notice.message.find("update of the store"), std::string::npos) << notice.message;
}

TEST(StoreUpgradeAnswer, AnOlderDisclaimerAsksForTheNewTermsAndOpensThem)
{
    ShellHarness shell(StoreAnswering({{"DisclaimerVersion", "1.1"}}, "DisclaimerVersion=1.0\n"));
    WaitForNotice(shell);
    EXPECT_EQ(OpenNotice(shell).returnValue, GOSTRA_RETURN_NEW_TERMS);
    // The stored version is cleared at once: the terms are asked again until accepted.
    EXPECT_NE(shell.ConfigFileText().find("DisclaimerVersion=\n"), std::string::npos) << shell.ConfigFileText();
    PressOk(shell);
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_DISCLAIMER);
}

TEST(StoreUpgradeAnswer, ANotificationTypeAsksForTheNotifications)
{
    ShellHarness shell(StoreAnswering({{"notificationType", "15"}}));
    shell.WaitFor([&] { return shell.RequestsNamed("getNotification").size() == 1; });
    EXPECT_EQ(shell.RequestsNamed("getNotification").size(), 1u);
    EXPECT_NE(shell.PopupId(), GOSTRA_POPUP_ERROR);
}

TEST(StoreUpgradeAnswer, NumbersOutOfRangeCountAsNothing)
{
    for (const char* bad : {"-5", "99999999999", "lots", "nan", "inf", "1e999", ""}) {
        SCOPED_TRACE(bad);
        ShellHarness shell(StoreAnswering(
            {{"ContentSizeLimitation", bad}, {"notificationType", bad}, {"minPrice", bad}, {"snsVal", bad}},
            "SizeLimitation=7\n"));
        shell.WaitFor([&] { return shell.ConfigFileText().find("SizeLimitation=0") != std::string::npos; });
        shell.Settle();
        EXPECT_NE(shell.ConfigFileText().find("SizeLimitation=0"), std::string::npos) << shell.ConfigFileText();
        EXPECT_TRUE(shell.RequestsNamed("getNotification").empty());
        // A price must be a finite amount of at least 0; a large one is still one.
        const double price = std::string(bad) == "99999999999" ? 99999999999.0 : 0.0;
        shell.OnApp([&] { EXPECT_EQ(CGostraUtil::ExistingConfig()->minPrice, price); });
    }
}

TEST(StoreUpgradeAnswer, TheShowSetDecidesWhichNotificationsMayShow)
{
    ShellHarness shell(StoreAnswering({}, "NotificationPopupShowSet=1;N1|0;P9\n"));
    shell.Settle();
    shell.OnApp([] {
        EXPECT_FALSE(GostraViewUtil::CheckShowNotiPopup(3, String(L"N1")));
        EXPECT_TRUE(GostraViewUtil::CheckShowNotiPopup(3, String(L"N2")));
        EXPECT_TRUE(GostraViewUtil::CheckShowNotiPopup(4, String(L"P9")));
        EXPECT_TRUE(GostraViewUtil::CheckShowNotiPopup(1, String(L"N1")));
        CGostraConfiguration* config = CGostraUtil::ExistingConfig();
        config->SetNotificationPopupShowSet(String(L"0;N1|1;P9"), false);
        EXPECT_TRUE(GostraViewUtil::CheckShowNotiPopup(3, String(L"N1")));
        EXPECT_FALSE(GostraViewUtil::CheckShowNotiPopup(4, String(L"P9")));
        config->SetNotificationPopupShowSet(String(), false);
        EXPECT_TRUE(GostraViewUtil::CheckShowNotiPopup(4, String(L"P9")));
    });
}

namespace {

const char* kSignedIn = "[identity]\nlogin_id=me@example.com\npassword=p&w<rd\n";

std::string SignInAnswers(const char* outcome)
{
    return std::string("[appcontrol-standins]\nkwd.appcontrol.SIGNIN/kwd.appcontrol.operation.TWO_PHASE_SIGNIN_QDV=") +
           outcome + "\n";
}

}  // namespace

TEST(StoreSignIn, ASignedOutAccountStartsThePlatformSignIn)
{
    ShellHarness shell(StoreAnswering({}, "", "[identity]\nlogin_id=me@example.com\n" + SignInAnswers("Canceled")));
    WaitForFeaturedList(shell);
    shell.OnApp([] { EXPECT_EQ(GostraViewManager::Existing()->CurrentForm()->Login(), E_SUCCESS); });
    shell.Settle();
    bool started = false;
    for (const std::string& line : shell.host.DeviceLog("appcontrol")) {
        started |=
            line.find("kwd.appcontrol.SIGNIN\tkwd.appcontrol.operation.TWO_PHASE_SIGNIN_QDV") != std::string::npos;
    }
    EXPECT_TRUE(started);
    // "Canceled": the wait popup goes, nothing is sent.
    EXPECT_EQ(shell.PopupId(), -1);
    EXPECT_TRUE(shell.RequestsNamed("login").empty());
}

TEST(StoreSignIn, ASucceededSignInLogsInOverHttpsWithThePasswordEscapedOnce)
{
    ShellHarness shell(StoreAnswering({}, "", kSignedIn + SignInAnswers("Succeeded")));
    WaitForFeaturedList(shell);
    shell.OnApp([] { GostraViewManager::Existing()->CurrentForm()->KwdLogin(); });
    shell.WaitFor([&] { return shell.RequestsNamed("login").size() == 1; });
    auto login = shell.RequestsNamed("login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0]["scheme"], "https");
    EXPECT_EQ(ShellHarness::Param(login[0], "emailID"), "me@example.com");
    EXPECT_EQ(ShellHarness::Param(login[0], "password"), "p&amp;w&lt;rd");
    EXPECT_EQ(ShellHarness::Param(login[0], "reqCardInfoYn"), "N");
    EXPECT_EQ(ShellHarness::Param(login[0], "imei"), "356938035643809");
    // The password reaches no log, and no file of the device but the platform's own account
    // record (the profile) holds it, in either form.
    EXPECT_FALSE(shell.LogHas("p&w<rd"));
    EXPECT_FALSE(shell.LogHas("p&amp;w"));
    shell.Settle();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shell.host.DeviceFolder())) {
        if (!entry.is_regular_file() || entry.path().filename() == "device.ini") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("p&w<rd"), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("p&amp;w"), std::string::npos) << entry.path();
    }
}

struct LoginAnswerRow {
    const char* name;
    const char* realAge;
    const char* flags;  // nameAuth and smartEnable, "1" or "0"
    const char* gender;
    int storedAge, storedGender;
    const char* lastLoginId;  // the account's login id is kept only for a known age
};

class StoreLoginAnswer : public testing::TestWithParam<LoginAnswerRow> {};

// Every value of an accepted login reaches the configuration; an unknown age stops before
// the account's login id is kept.
TEST_P(StoreLoginAnswer, KeepsEveryValueOfTheAnswer)
{
    const LoginAnswerRow& row = GetParam();
    ShellSetup setup = StoreAnswering({}, "", kSignedIn);
    const std::string flag(row.flags);
    setup.answers.emplace_back("login", OneAnswer({{"userID", "u-9"},
                                                   {"realAge", row.realAge},
                                                   {"nameAuth", flag.substr(0, 1)},
                                                   {"smartEnable", flag.substr(1, 1)},
                                                   {"gender", row.gender},
                                                   {"iranDebitUrl", "https://debit.example/p"}}));
    ShellHarness shell(setup);
    WaitForFeaturedList(shell);
    shell.OnApp([] { GostraViewManager::Existing()->CurrentForm()->SendLoginRequest(); });
    bool loggedIn = false;
    shell.WaitFor([&] {
        shell.OnApp([&] { loggedIn = CGostraUtil::ExistingConfig()->loggedIn; });
        return loggedIn;
    });
    shell.Settle();
    shell.OnApp([&] {
        const CGostraConfiguration& config = *CGostraUtil::ExistingConfig();
        EXPECT_EQ(config.GetUserId().ToUtf8(), "u-9");
        EXPECT_EQ(config.realAge, row.storedAge);
        EXPECT_EQ(config.nameAuth, flag[0] == '1');
        EXPECT_EQ(config.smartEnable, flag[1] == '1');
        EXPECT_EQ(config.gender, row.storedGender);
        EXPECT_EQ(config.GetIranDebitUrl().ToUtf8(), "https://debit.example/p");
        EXPECT_EQ(config.GetLastLoginId().ToUtf8(), row.lastLoginId);
    });
    // A known age with the smart flag: the user's values go on for the agent's recommendations.
    const bool registers = flag[1] == '1' && row.storedAge >= 0;
    const std::string registration = "Register recommend info gender = " + std::to_string(row.storedGender) +
                                     ", ageGroup = " + std::to_string(row.storedAge / 10) + ", userId = u-9";
    EXPECT_EQ(shell.LogHas(registration), registers) << registration;
    EXPECT_EQ(shell.LogHas("Register recommend info"), registers);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreLoginAnswer,
                         testing::Values(LoginAnswerRow{"AdultWoman", "31", "11", "1", 31, 1, "me@example.com"},
                                         LoginAnswerRow{"ChildMan", "9", "00", "0", 9, 0, "me@example.com"},
                                         LoginAnswerRow{"AgeUnknown", "-1", "10", "1", -1, 1, ""},
                                         LoginAnswerRow{"GenderNotANumber", "20", "01", "x", 20, 2, "me@example.com"}),
                         [](const testing::TestParamInfo<LoginAnswerRow>& p) { return std::string(p.param.name); });

// The smart-recommendation switch goes to the server with the configured gender, as digits.
TEST(StoreSignIn, TheSmartSwitchIsSentWithTheGender)
{
    ShellHarness shell(StoreAnswering({}, "", kSignedIn));
    WaitForFeaturedList(shell);
    for (const int gender : {1, 0}) {
        result r = E_FAILURE;
        shell.OnApp([&] {
            CGostraUtil::ExistingConfig()->SetGender(gender);
            r = GostraViewManager::Existing()->CurrentForm()->SendSmartEnableReqeust(gender == 1);
        });
        EXPECT_EQ(r, E_SUCCESS);
    }
    shell.WaitFor([&] { return shell.RequestsNamed("enableSmart").size() == 2; });
    const auto requests = shell.RequestsNamed("enableSmart");
    // The two requests travel side by side: they may arrive in either order.
    std::multiset<std::string> sent;
    for (const auto& request : requests) {
        sent.insert(ShellHarness::Param(request, "enable") + ShellHarness::Param(request, "gender"));
    }
    EXPECT_EQ(sent, (std::multiset<std::string>{"00", "11"}));
}

struct LoginRow {
    const char* name;
    const char* function;
    int code;
};

class StoreLoginCodes : public testing::TestWithParam<LoginRow> {};

TEST_P(StoreLoginCodes, DecideWhatFollows)
{
    const LoginRow& row = GetParam();
    ShellSetup setup = StoreAnswering({}, "", kSignedIn);
    nlohmann::json answer = nlohmann::json::array({{{"returnCode", row.code}}});
    setup.answers.emplace_back(row.function, answer);
    ShellHarness shell(setup);
    WaitForFeaturedList(shell);
    shell.OnApp([&] {
        GostraViewManager& manager = *GostraViewManager::Existing();
        GostraFormBase* form = manager.CurrentForm();
        if (std::string(row.function) == "login") {
            form->SendLoginRequest();
        } else {
            form->SendLogoutRequest();
            // A form over the sender, which the answer's 7016 takes away again.
            manager.StackForm(GOSTRA_FORM_ABOUT, nullptr);
        }
    });
    shell.WaitFor([&] { return shell.RequestsNamed(row.function).size() == 1; });
    shell.Settle();
    CGostraConfiguration* config = nullptr;
    switch (row.code) {
        case 3010: {
            bool needed = false, loggedIn = false;
            shell.WaitFor([&] {
                shell.OnApp([&] {
                    config = CGostraUtil::ExistingConfig();
                    needed = config->creditCardInfoNeeded;
                    loggedIn = config->loggedIn;
                });
                return needed && loggedIn;
            });
            EXPECT_TRUE(needed);
            EXPECT_TRUE(loggedIn);
            break;
        }
        case 3002:
            shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_ACCOUNT_REGISTER; });
            EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_ACCOUNT_REGISTER);
            break;
        case 5000: {
            WaitForNotice(shell);
            ASSERT_EQ(shell.PopupId(), GOSTRA_POPUP_ERROR);
            EXPECT_EQ(OpenNotice(shell).returnValue, GOSTRA_RETURN_LEAVE_TO_BOTTOM);
            shell.OnApp([&] { EXPECT_FALSE(CGostraUtil::ExistingConfig()->loggedIn); });
            PressOk(shell);
            // 7016 leaves the bottom form only (the about form was stacked over the error).
            int count = 0;
            shell.OnApp([&] { count = GostraViewManager::Existing()->FormCount(); });
            EXPECT_EQ(count, 1);
            EXPECT_TRUE(shell.AppRunning());
            break;
        }
        default: break;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreLoginCodes,
                         testing::Values(LoginRow{"CardInformationNeeded", "login", 3010},
                                         LoginRow{"NoAccountYet", "login", 3002},
                                         LoginRow{"SignInTimedOut", "logOut", 5000}),
                         [](const testing::TestParamInfo<LoginRow>& p) { return std::string(p.param.name); });

struct AutoSignInRow {
    const char* name;
    const char* autoLogin;  // the saved setting
    bool accountSignedIn;
    int answerCode;  // 0: the login is accepted
    bool loginSent;
    bool signedIn;
};

class StoreAutoSignIn : public testing::TestWithParam<AutoSignInRow> {};

// When the store becomes ready it signs in by itself, once, if it did before; the answer
// is its own: a refusal opens no form and no popup.
TEST_P(StoreAutoSignIn, SignsInWhenReadyOnlyIfItDidBefore)
{
    const AutoSignInRow& row = GetParam();
    ShellSetup setup = StoreAnswering({}, std::string("AutoLogin=") + row.autoLogin + "\n",
                                      std::string(row.accountSignedIn ? kSignedIn : "") + "[sns]\nfacebook=1\n");
    if (row.answerCode == 0) {
        setup.answers.emplace_back("login", OneAnswer({{"userID", "u-77"}, {"realAge", "31"}}));
    } else {
        setup.answers.emplace_back("login", nlohmann::json::array({{{"returnCode", row.answerCode}}}));
    }
    ShellHarness shell(setup);
    WaitForFeaturedList(shell);
    shell.WaitFor([&] { return !shell.RequestsNamed("checkAppUpgrade").empty(); });
    if (row.loginSent) {
        shell.WaitFor([&] { return !shell.RequestsNamed("login").empty(); });
    }
    shell.Settle();
    auto login = shell.RequestsNamed("login");
    ASSERT_EQ(login.size(), row.loginSent ? 1u : 0u);
    if (row.loginSent) {
        EXPECT_EQ(login[0]["scheme"], "https");
        EXPECT_EQ(ShellHarness::Param(login[0], "password"), "p&amp;w&lt;rd");
        EXPECT_EQ(ShellHarness::Param(login[0], "reqCardInfoYn"), "N");
    }
    if (row.autoLogin == std::string("1") && !row.accountSignedIn) {
        EXPECT_TRUE(shell.LogHas("Auto login fail"));
    }
    bool signedIn = !row.signedIn;
    std::string userId;
    shell.WaitFor([&] {
        shell.OnApp([&] {
            signedIn = CGostraUtil::ExistingConfig()->loggedIn;
            userId = CGostraUtil::ExistingConfig()->GetUserId().ToUtf8();
        });
        return signedIn == row.signedIn;
    });
    EXPECT_EQ(signedIn, row.signedIn);
    EXPECT_EQ(userId, row.signedIn ? "u-77" : "");
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
    EXPECT_EQ(shell.PopupId(), -1);
    // The upgrade check and the sign-in run once a run, whatever readiness says again.
    shell.OnApp([] { GostraViewManager::Existing()->SetReadyToUse(true); });
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("login").size(), row.loginSent ? 1u : 0u);
    EXPECT_EQ(shell.RequestsNamed("checkAppUpgrade").size(), 1u);
    // A store that does not sign in by itself forgets the SNS sign-ins once ready, and so
    // does one whose own sign-in is refused.
    const bool refused = row.loginSent && row.answerCode != 0;
    const bool keepsSns = row.autoLogin == std::string("1") && !refused;
    shell.WaitFor([&] { return Kwd::Host::SnsSignedIn("facebook") == keepsSns; });  // the refusal's turn
    EXPECT_EQ(Kwd::Host::SnsSignedIn("facebook"), keepsSns);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreAutoSignIn,
                         testing::Values(AutoSignInRow{"SignedInBefore", "1", true, 0, true, true},
                                         AutoSignInRow{"RefusedAnswer", "1", true, 3002, true, false},
                                         AutoSignInRow{"PlatformAccountSignedOut", "1", false, 0, false, false},
                                         AutoSignInRow{"NeverSignedIn", "0", true, 0, false, false}),
                         [](const testing::TestParamInfo<AutoSignInRow>& p) { return std::string(p.param.name); });

struct DisclaimerSignInRow {
    const char* name;
    const char* model;
    std::size_t loginsWhenReady;  // the special models sign in by themselves at readiness
    std::size_t loginsAfterSignIn;
};

class StoreDisclaimerSignIn : public testing::TestWithParam<DisclaimerSignInRow> {};

// On a special model, a platform sign-in finished over the new terms first signs the store in
// by itself, then lets the form log in as any form does.
TEST_P(StoreDisclaimerSignIn, ASpecialModelSignsInByItselfOverTheNewTerms)
{
    const DisclaimerSignInRow& row = GetParam();
    ShellSetup setup = StoreAnswering({}, "", kSignedIn + SignInAnswers("Succeeded"));
    setup.model = row.model;
    ShellHarness shell(setup);
    WaitForFeaturedList(shell);
    shell.WaitFor([&] { return shell.RequestsNamed("login").size() == row.loginsWhenReady; });
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("login").size(), row.loginsWhenReady);
    shell.OnApp([] { GostraViewManager::Existing()->StackForm(GOSTRA_FORM_DISCLAIMER, nullptr); });
    shell.Settle();
    shell.OnApp([] { GostraViewManager::Existing()->CurrentForm()->KwdLogin(); });
    shell.WaitFor([&] { return shell.RequestsNamed("login").size() == row.loginsAfterSignIn; });
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("login").size(), row.loginsAfterSignIn);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreDisclaimerSignIn,
                         testing::Values(DisclaimerSignInRow{"SpecialModel", "QR-M2470", 1, 3},
                                         DisclaimerSignInRow{"OtherModel", "QR-M2300", 0, 1}),
                         [](const testing::TestParamInfo<DisclaimerSignInRow>& p) {
                             return std::string(p.param.name);
                         });

namespace {

ShellSetup ReplacingWith(const nlohmann::json& fileAnswer)
{
    ShellSetup setup = StoreAnswering({{"QdvConfigurationId", "CFG2"}, {"upgrade", "1"}}, "GostraConfigId=CFG1\n");
    setup.answers.emplace_back("getQdvConfiguration", OneAnswer({{"qdvConfigurationUrl", "@STORE@/cfg/new.ini"}}));
    setup.answers.emplace_back("/cfg/new.ini", nlohmann::json::array({fileAnswer}));
    return setup;
}

ShellSetup Replacing(const std::string& body) { return ReplacingWith({{"body", body}}); }

}  // namespace

TEST(StoreConfigReplacement, ANewConfigurationReplacesTheFileAndEndsTheStore)
{
    ShellHarness shell(Replacing("[Gostra]\nGostraConfigId=CFG2\nDebugMode=0\n"));
    shell.WaitFor([&] { return shell.ConfigFileText().find("GostraConfigId=CFG2") != std::string::npos; });
    // The caution box waits five seconds on the phone's clock, then the store ends.
    for (int i = 0; i < 20 && shell.AppRunning(); ++i) {
        shell.host.Advance(1000);
    }
    EXPECT_TRUE(shell.WaitForEnd());
    EXPECT_EQ(shell.ConfigFileText(), "[Gostra]\nGostraConfigId=CFG2\nDebugMode=0\n");
    EXPECT_EQ(shell.RequestsNamed("getQdvConfiguration").size(), 1u);
    // A replacement that starts shows no notice, even for an upgrade.
    EXPECT_FALSE(shell.LogHas("[GostraView] Error: 0"));
}

TEST(StoreConfigReplacement, AFileThatIsNoConfigurationChangesNothing)
{
    for (const std::string& body : {std::string("not a configuration\n"),
                                    std::string("[Gostra]\nGostraConfigId=OTHER\n"), std::string(70000, 'x')}) {
        SCOPED_TRACE(body.substr(0, 30));
        ShellHarness shell(Replacing(body));
        shell.WaitFor([&] { return shell.LogHas("Configuration replacement failed"); });
        EXPECT_TRUE(shell.LogHas("Configuration replacement failed"));
        EXPECT_NE(shell.ConfigFileText().find("GostraConfigId=CFG1"), std::string::npos);
        EXPECT_TRUE(shell.AppRunning());
    }
}

// A hostile server's endless file is abandoned as it arrives: the phone's storage never holds
// more of it than the bound and a chunk.
TEST(StoreConfigReplacement, AnOversizedFileIsAbandonedWhileItArrives)
{
    ShellHarness shell(ReplacingWith({{"size", 8 * 1024 * 1024}}));
    shell.WaitFor([&] { return shell.LogHas("Configuration replacement failed"); });
    EXPECT_TRUE(shell.LogHas("Configuration replacement failed"));
    EXPECT_NE(shell.ConfigFileText().find("GostraConfigId=CFG1"), std::string::npos);
    shell.Settle();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shell.host.DeviceFolder())) {
        if (entry.is_regular_file()) {
            EXPECT_LT(entry.file_size(), 1024u * 1024u) << entry.path();
        }
    }
}

namespace {

nlohmann::json Notification(int category, const std::string& id)
{
    return nlohmann::json::array({nlohmann::json::array({"notificationType", std::to_string(category)}),
                                  nlohmann::json::array({"notificationID", id}),
                                  nlohmann::json::array({"notificationHeader", "Notice " + std::to_string(category)}),
                                  nlohmann::json::array({"notification", "Body of notice " + id}),
                                  nlohmann::json::array({"eventType", "1"}), nlohmann::json::array({"yesEvent", "1"})});
}

int OpenNotificationType(ShellHarness& shell)
{
    int type = -1;
    shell.OnApp([&] {
        GostraViewManager& manager = *GostraViewManager::Existing();
        if (manager.CurrentPopup() != nullptr && manager.CurrentPopup()->PopupId() == GOSTRA_POPUP_NOTIFICATION) {
            manager.CurrentPopup()->ViewParam().GetParam(VP_NOTI_TYPE, type);
        }
    });
    return type;
}

}  // namespace

TEST(StoreNotifications, EachCategoryShowsOncePerCloseAndTheBoxIsRemembered)
{
    ShellSetup setup = StoreAnswering({{"notificationType", "15"}});
    nlohmann::json answer = nlohmann::json::object();
    answer["items"] = nlohmann::json::array(
        {Notification(1, "11"), Notification(2, "22"), Notification(3, "1234"), Notification(4, "44")});
    setup.answers.emplace_back("getNotification", nlohmann::json::array({answer}));
    ShellHarness shell(setup);
    shell.WaitFor([&] { return OpenNotificationType(shell) == 1; });
    ASSERT_EQ(OpenNotificationType(shell), 1);
    // A system notice (category 1): OK asks for the new terms; their form closing goes on.
    PressOk(shell);
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_DISCLAIMER);
    shell.OnApp([] { GostraViewManager::Existing()->RemoveForm(false); });
    shell.Settle();
    EXPECT_EQ(OpenNotificationType(shell), 2);
    PressOk(shell);
    ASSERT_EQ(OpenNotificationType(shell), 3);
    shell.OnApp([] {
        auto* popup = static_cast<GostraNotificationPopup*>(GostraViewManager::Existing()->CurrentPopup());
        ASSERT_NE(popup->NeverShowAgain(), nullptr);
        popup->NeverShowAgain()->SetSelected(true);
    });
    PressOk(shell);
    EXPECT_NE(shell.ConfigFileText().find("NotificationPopupShowSet=1;1234|0;0"), std::string::npos)
        << shell.ConfigFileText();
    EXPECT_EQ(OpenNotificationType(shell), 4);
    PressOk(shell);
    EXPECT_EQ(shell.PopupId(), -1);
    shell.OnApp([] { EXPECT_EQ(GostraViewManager::Existing()->CheckNextNotification(), E_SUCCESS); });
    EXPECT_EQ(shell.PopupId(), -1);
}

namespace {

const char* kSnsSignIns = "[sns]\nfacebook=1\ntwitter=1\n";

std::filesystem::path MakeCookies(ShellHarness& shell)
{
    const std::filesystem::path folder = shell.host.HostPath("/Home/_WebPrivateData/Cookie");
    std::filesystem::create_directories(folder / "site");
    std::ofstream(folder / "site" / "cookies.txt") << "sid=1\n";
    return folder;
}

}  // namespace

struct SignOutRow {
    const char* name;
    bool cookies;        // the browser kept cookies
    bool cookiesLocked;  // the folder is a link out of the store's files: the platform refuses it
    result injected;     // what forgetting a provider's sign-in ends with
    bool succeeds;       // the sign-out
    bool signInsKept;
};

class StoreSignOut : public testing::TestWithParam<SignOutRow> {};

// Signing out of the store drops the SNS sign-ins and the browser's cookies with them; a
// provider that will not forget is reported, and the other one is forgotten all the same.
TEST_P(StoreSignOut, ForgetsTheSnsSignInsAndCookies)
{
    const SignOutRow& row = GetParam();
    ShellHarness shell(StoreAnswering({}, "AutoLogin=1\n", kSnsSignIns));
    WaitForFeaturedList(shell);
    const std::filesystem::path cookies = row.cookies ? MakeCookies(shell) : std::filesystem::path();
    const std::filesystem::path outside = shell.host.DeviceFolder() + "/outside-cookies";
    if (row.cookiesLocked) {
        std::filesystem::rename(cookies, outside);
        std::filesystem::create_directory_symlink(outside, cookies);
    }
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::SnsAuthenticator, row.injected);
    result r = E_FAILURE;
    shell.OnApp([&] { r = GostraViewManager::Existing()->CurrentForm()->FillLogoutForm(nullptr); });
    EXPECT_EQ(IsFailed(r), !row.succeeds) << Kwd::GetErrorMessage(r);
    if (IsFailed(row.injected)) {
        EXPECT_EQ(r, row.injected);
    }
    EXPECT_EQ(Kwd::Host::SnsSignedIn("facebook"), row.signInsKept);
    EXPECT_EQ(Kwd::Host::SnsSignedIn("twitter"), row.signInsKept);
    if (row.cookies) {
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(cookies)), row.cookiesLocked);
    }
    if (row.cookiesLocked) {
        EXPECT_TRUE(std::filesystem::exists(outside / "site" / "cookies.txt"));
    }
    EXPECT_EQ(shell.LogHas("Cookies stay"), row.cookiesLocked);
    shell.OnApp([] {
        const CGostraConfiguration& config = *CGostraUtil::ExistingConfig();
        EXPECT_FALSE(config.loggedIn);
        EXPECT_FALSE(config.autoLogin);
        EXPECT_EQ(config.gender, 2);
    });
    EXPECT_EQ(shell.LogHas("Sign-in to twitter stays"), IsFailed(row.injected));
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreSignOut,
                         testing::Values(SignOutRow{"CookiesAndSignIns", true, false, E_SUCCESS, true, false},
                                         SignOutRow{"NoCookiesKept", false, false, E_SUCCESS, true, false},
                                         // The sign-ins go though the cookies cannot.
                                         SignOutRow{"CookiesOutOfReach", true, true, E_SUCCESS, false, false},
                                         SignOutRow{"ProvidersRefuse", true, false, Kwd::E_SYSTEM, false, true}),
                         [](const testing::TestParamInfo<SignOutRow>& p) { return std::string(p.param.name); });

// The server's answer to the store's sign-out takes the same road.
TEST(StoreSignOut, TheLogOutAnswerForgetsTheSnsSignIns)
{
    ShellSetup setup = StoreAnswering({}, "AutoLogin=1\n", kSnsSignIns);
    setup.answers.emplace_back("logOut", OneAnswer({}));
    ShellHarness shell(setup);
    WaitForFeaturedList(shell);
    EXPECT_TRUE(Kwd::Host::SnsSignedIn("facebook"));
    shell.OnApp([] { GostraViewManager::Existing()->CurrentForm()->SendLogoutRequest(); });
    EXPECT_TRUE(
        shell.WaitFor([] { return !Kwd::Host::SnsSignedIn("facebook") && !Kwd::Host::SnsSignedIn("twitter"); }));
}

// A sign-out whose writes fail, one step at a time: it reports the failure, or the store's
// sign-in and the SNS sign-ins are gone for good (the next start does not sign in again);
// every other step is still taken.
TEST(StoreSignOut, AWriteFailingAtAnyStepIsReportedAndTheOtherStepsTaken)
{
    using Kwd::Host::WriteFaults;
    ShellHarness shell(StoreAnswering({}, "AutoLogin=1\n", kSnsSignIns));
    WaitForFeaturedList(shell);
    struct Left {
        bool autoLogin, facebook, twitter, cookies;
        int Count() const { return autoLogin + facebook + twitter + cookies; }
    };
    // Signed in again, then signed out with the `n`th write failing (0: none).
    auto signOutFailingAt = [&](long n, long* steps) {
        Kwd::Host::SetSnsSignedIn("facebook", true);
        Kwd::Host::SetSnsSignedIn("twitter", true);
        const std::filesystem::path cookies = MakeCookies(shell);
        result r = E_SUCCESS;
        Left left{};
        shell.OnApp([&] {
            ASSERT_TRUE(CGostraUtil::ExistingConfig()->SetAutoLogin(true, true));
            WriteFaults::Reset();
            WriteFaults::FailAt(n);
            r = GostraViewManager::Existing()->CurrentForm()->FillLogoutForm(nullptr);
            WriteFaults::FailAt(0);
            if (steps != nullptr) {
                *steps = WriteFaults::Steps();
            }
            // What the next start reads.
            CGostraConfiguration reloaded;
            ASSERT_EQ(reloaded.Construct(), E_SUCCESS);
            left.autoLogin = reloaded.autoLogin;
        });
        left.facebook = Kwd::Host::SnsSignedIn("facebook");
        left.twitter = Kwd::Host::SnsSignedIn("twitter");
        left.cookies = std::filesystem::exists(cookies);
        return std::make_pair(r, left);
    };
    long steps = 0;
    const auto [clean, none] = signOutFailingAt(0, &steps);
    ASSERT_EQ(clean, E_SUCCESS);
    EXPECT_EQ(none.Count(), 0);
    ASSERT_GE(steps, 3);  // the configuration and one sign-in per provider at the least
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n));
        const auto [r, left] = signOutFailingAt(n, nullptr);
        EXPECT_LE(left.Count(), 1) << "a failure stopped the other steps";
        if (!IsFailed(r)) {
            EXPECT_EQ(left.Count(), 0) << "auto " << left.autoLogin << " facebook " << left.facebook << " twitter "
                                       << left.twitter << " cookies " << left.cookies;
        }
    }
}

// On a special model "not a member" joins with the birth date split, then logs in once more;
// the object never sends a third login. A refusal of its own login saves the automatic
// sign-in off; a form's refused login leaves it on (the object hears every answer).
TEST(StoreAutoSignIn, JoinsOnceThenLogsInAgainAndActsOnlyOnItsOwnAnswers)
{
    ShellSetup setup = StoreAnswering({}, "AutoLogin=1\n", std::string(kSignedIn) + "user_name=19800512\n");
    setup.model = "QR-M2470";
    using nlohmann::json;
    const json user = json::array({json::array({"userID", "u-9"})});
    const json signedIn = json::array({json::array({"userID", "u-9"}), json::array({"realAge", "-1"})});
    setup.answers.emplace_back(
        "login", json::array({json::object({{"returnCode", 3001}, {"values", user}}),
                              json::object({{"values", signedIn}}), json::object({{"returnCode", 3002}})}));
    ShellHarness shell(setup);
    WaitForFeaturedList(shell);
    shell.WaitFor([&] { return shell.RequestsNamed("login").size() == 2; });
    shell.Settle();
    const auto joins = shell.RequestsNamed("joinRegister");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]["scheme"], "https");
    EXPECT_EQ(ShellHarness::Param(joins[0], "birthYear"), "1980");
    EXPECT_EQ(ShellHarness::Param(joins[0], "birthMonth"), "05");
    EXPECT_EQ(ShellHarness::Param(joins[0], "birthDay"), "12");
    EXPECT_EQ(ShellHarness::Param(joins[0], "userID"), "u-9");
    EXPECT_EQ(ShellHarness::Param(joins[0], "password"), "p&amp;w&lt;rd");
    EXPECT_EQ(ShellHarness::Param(joins[0], "rePassword"), "p&amp;w&lt;rd");
    EXPECT_EQ(shell.RequestsNamed("login").size(), 2u);
    bool loggedIn = false;
    shell.WaitFor([&] {
        shell.OnApp([&] { loggedIn = CGostraUtil::ExistingConfig()->loggedIn; });
        return loggedIn;
    });
    EXPECT_TRUE(loggedIn);
    // A form's login refused with 3002 is the form's: the automatic sign-in stays on.
    shell.OnApp([] { GostraViewManager::Existing()->CurrentForm()->SendLoginRequest(); });
    shell.WaitFor([&] { return shell.RequestsNamed("login").size() == 3; });
    // The form's answer is in once 3002 opened the account registration.
    EXPECT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_ACCOUNT_REGISTER; }));
    shell.Settle();
    EXPECT_EQ(shell.SavedSetting("AutoLogin"), "1");
    // One object sends two logins at most.
    std::vector<result> sent;
    GostraAutoLogin* probe = nullptr;
    shell.OnApp([&] {
        probe = new GostraAutoLogin();
        probe->Construct(GostraViewManager::Existing()->EngInterface());
    });
    for (std::size_t logins = 4; logins <= 6; ++logins) {
        shell.OnApp([&] { sent.push_back(probe->SendLoginRequest()); });
        shell.WaitFor([&] { return shell.RequestsNamed("login").size() == std::min<std::size_t>(logins, 5); });
        shell.Settle();
    }
    EXPECT_EQ(sent, (std::vector<result>{E_SUCCESS, E_SUCCESS, E_FAILURE}));
    EXPECT_EQ(shell.RequestsNamed("login").size(), 5u);
    shell.OnApp([&] { delete probe; });
}

// Refused, also "not a member" on a model that does not join: saved off, nothing joined.
TEST(StoreAutoSignIn, ARefusalOfItsOwnLoginSavesItOff)
{
    for (const int code : {3002, 3001}) {
        SCOPED_TRACE(code);
        ShellSetup setup = StoreAnswering({}, "AutoLogin=1\n", kSignedIn);
        setup.answers.emplace_back("login", nlohmann::json::array({{{"returnCode", code}}}));
        ShellHarness shell(setup);
        WaitForFeaturedList(shell);
        shell.WaitFor([&] { return !shell.RequestsNamed("login").empty(); });
        shell.WaitFor([&] { return shell.SavedSetting("AutoLogin") == "0"; });
        shell.Settle();
        EXPECT_EQ(shell.SavedSetting("AutoLogin"), "0");
        EXPECT_TRUE(shell.RequestsNamed("joinRegister").empty());
    }
}
