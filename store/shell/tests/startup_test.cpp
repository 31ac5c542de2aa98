// The start-up sequence: the phone's checks, the country search, the terms and the first
// form, judged by what the store stand-in saw and what the store shows.
#include <gtest/gtest.h>

#include "engine/gostra_util.h"
#include "kwdhost/lent_work_probe.h"
#include "shell/gostra_error_popup.h"
#include "shell/gostra_form_base.h"
#include "shell_harness.h"

namespace {

nlohmann::json CountryAnswer(const std::string& url, const std::string& code = "GBR")
{
    return OneAnswer({{"countryURL", url}, {"countryCode", code}, {"freeStoreClsf", "0"}});
}

nlohmann::json TermsAnswer(const std::string& version) { return OneAnswer({{"disclaimerVersion", version}}); }

// The terms answer comes after the country's: the store sends both at once, and a terms answer
// that comes first takes the splash away with the country search it still waits for.
nlohmann::json LateTerms() { return nlohmann::json::array({{{"delay_ms", 300}}}); }

// The settings of a phone that ran the store before on the same SIM, with its store cached.
std::string CachedStore(const std::string& url, const std::string& lastMcc = "450")
{
    return "CachedHostAddr=" + url + "\nLastMcc=" + lastMcc +
           "\nLastMnc=5\nLastCsc=EUR\nPrevMcc=450\nPrevMnc=5\nPrevCsc=EUR\n";
}

}  // namespace

TEST(StoreStartUp, WithoutACachedHostSearchesTheCountryAndChecksTheTermsThenTheUpgradeOnce)
{
    ShellSetup setup;
    setup.settings = "PrevMcc=450\nPrevMnc=5\nPrevCsc=EUR\n";
    setup.answers = {{"countrySearchEx", CountryAnswer("@STORE@")}, {"termInformation", LateTerms()}};
    ShellHarness shell(setup);
    // The upgrade check leaves once the first form shows, and reaches the stand-in later.
    shell.WaitFor([&] { return shell.RequestsNamed("checkAppUpgrade").size() == 1; });
    shell.Settle();

    auto search = shell.RequestsNamed("countrySearchEx");
    ASSERT_EQ(search.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(search[0], "latestCountryCode"), "450");
    EXPECT_EQ(ShellHarness::Param(search[0], "whoAmI"), "qdv");
    auto terms = shell.RequestsNamed("termInformation");
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(terms[0], "flag"), "2");
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
    auto upgrade = shell.RequestsNamed("checkAppUpgrade");
    ASSERT_EQ(upgrade.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(upgrade[0], "preloadApp"), "8v7ev8a551@2.0.1@1||70bzx26k3m@0.0.9@4||");
    EXPECT_EQ(ShellHarness::Param(upgrade[0], "imei"), "356938035643809");
    // The country's store is cached for the next start, the SIM's values beside it.
    shell.WaitFor([&] { return shell.ConfigFileText().find("LastCountryCode=GBR") != std::string::npos; });
    const std::string config = shell.ConfigFileText();
    EXPECT_NE(config.find("CachedHostAddr=" + shell.StoreUrl()), std::string::npos) << config;
    EXPECT_NE(config.find("LastMcc=450"), std::string::npos) << config;
    EXPECT_NE(config.find("LastCountryCode=GBR"), std::string::npos) << config;

    // Ready again (a later start-up sequence would say so): the check is not sent twice.
    shell.OnApp([] { GostraViewManager::Existing()->SetReadyToUse(true); });
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("checkAppUpgrade").size(), 1u);
}

TEST(StoreStartUp, InMiniModeTheStoreIntroducesItselfAsTheMiniClient)
{
    ShellSetup setup;
    setup.settings = "MiniMode=1\n";
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.RequestsNamed("countrySearchEx").size() == 1; });
    EXPECT_EQ(ShellHarness::Param(shell.RequestsNamed("countrySearchEx")[0], "whoAmI"), "unc");
}

TEST(StoreStartUp, WithACachedHostOnlyTheTermsAreAsked)
{
    ShellSetup setup;
    setup.settings = CachedStore("@STORE@");
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.RequestsNamed("checkAppUpgrade").size() == 1; });
    shell.Settle();
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
    EXPECT_EQ(shell.RequestsNamed("termInformation").size(), 1u);
    EXPECT_TRUE(shell.RequestsNamed("countrySearchEx").empty());
    EXPECT_EQ(shell.RequestsNamed("checkAppUpgrade").size(), 1u);
}

TEST(StoreStartUp, ANewSimClearsTheCachedHostAndSearchesAgain)
{
    ShellSetup setup;
    setup.settings = CachedStore("http://127.0.0.1:1", "262");
    setup.answers = {{"countrySearchEx", CountryAnswer("@STORE@")}, {"termInformation", LateTerms()}};
    ShellHarness shell(setup);
    shell.WaitFor(
        [&] { return shell.ConfigFileText().find("CachedHostAddr=" + shell.StoreUrl()) != std::string::npos; });
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("countrySearchEx").size(), 1u);
    const std::string config = shell.ConfigFileText();
    EXPECT_NE(config.find("LastMcc=450"), std::string::npos) << config;
    EXPECT_NE(config.find("CachedHostAddr=" + shell.StoreUrl()), std::string::npos) << config;
}

// The phone's own checks: each failing one shows the error popup with its code, and OK on it
// ends the store.
struct PhoneCheck {
    const char* name;
    bool sim, imei;
    long long freeBytes;
    int code;  // 0: the check passes
    const char* codeLine;
};

class StoreStartUpChecks : public testing::TestWithParam<PhoneCheck> {};

TEST_P(StoreStartUpChecks, ShowTheirErrorOrPass)
{
    const PhoneCheck& check = GetParam();
    ShellSetup setup;
    setup.sim = check.sim;
    setup.imei = check.imei;
    setup.freeHomeBytes = check.freeBytes;
    ShellHarness shell(setup);
    shell.WaitFor(
        [&] { return shell.PopupId() == GOSTRA_POPUP_ERROR || !shell.RequestsNamed("termInformation").empty(); });
    shell.Settle();
    if (check.code == 0) {
        EXPECT_NE(shell.PopupId(), GOSTRA_POPUP_ERROR);
        EXPECT_EQ(shell.RequestsNamed("termInformation").size(), 1u);
        return;
    }
    ASSERT_EQ(shell.PopupId(), GOSTRA_POPUP_ERROR);
    std::string message;
    shell.OnApp([&] {
        auto* popup = static_cast<GostraErrorPopup*>(GostraViewManager::Existing()->CurrentPopup());
        message = popup->Message().ToUtf8();
    });
    EXPECT_NE(message.find(check.codeLine), std::string::npos) << message;
    EXPECT_TRUE(shell.RequestsNamed("termInformation").empty());
    // OK: the popup reports 7000 and the splash form removes every form, which ends the store.
    shell.OnApp([] {
        auto* popup = GostraViewManager::Existing()->CurrentPopup();
        popup->OnActionPerformed(*popup, GOSTRA_BUTTON_OK);
    });
    EXPECT_TRUE(shell.WaitForEnd());
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreStartUpChecks,
                         testing::Values(PhoneCheck{"OneByteShortOfTenMiB", true, true, 10485759, 65301, "(0xff15)"},
                                         PhoneCheck{"TenMiBFree", true, true, 10485760, 0, ""},
                                         PhoneCheck{"NoImei", true, false, -1, 65295, "(0xff0f)"},
                                         PhoneCheck{"NoSim", false, true, -1, 65285, "(0xff05)"}),
                         [](const testing::TestParamInfo<PhoneCheck>& p) { return std::string(p.param.name); });

struct TermsRow {
    const char* name;
    const char* server;
    const char* client;
    GostraFormId expected;
};

class StoreStartUpTerms : public testing::TestWithParam<TermsRow> {};

TEST_P(StoreStartUpTerms, CompareVersionsNumerically)
{
    const TermsRow& row = GetParam();
    ShellSetup setup;
    setup.settings = CachedStore("@STORE@") + "TermsVersion=" + row.client + "\n";
    setup.answers = {{"termInformation", TermsAnswer(row.server)}};
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == row.expected; });
    shell.Settle();
    EXPECT_EQ(shell.TopFormId(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreStartUpTerms,
                         testing::Values(TermsRow{"ServerTenAboveNine", "1.10.0", "1.9.9", GOSTRA_FORM_DISCLAIMER},
                                         TermsRow{"Same", "2.0.0", "2.0.0", GOSTRA_FORM_FEATURED_LIST},
                                         TermsRow{"ShortServerVersionIsNotCompared", "1.2", "",
                                                  GOSTRA_FORM_FEATURED_LIST},
                                         TermsRow{"NoClientVersion", "1.0.3", "", GOSTRA_FORM_DISCLAIMER}),
                         [](const testing::TestParamInfo<TermsRow>& p) { return std::string(p.param.name); });

TEST(StoreStartUp, TheTurkishStoreOffWifiShowsItsNoticeAndSavesTheBoxEitherWay)
{
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "box ticked" : "box left");
        ShellSetup setup;
        setup.settings = "PrevMcc=450\nPrevMnc=5\nPrevCsc=EUR\n";
        setup.answers = {{"countrySearchEx", CountryAnswer("@STORE@", "TUR")}, {"termInformation", LateTerms()}};
        ShellHarness shell(setup);
        shell.WaitFor([&] { return shell.PopupId() == GOSTRA_POPUP_ZIROZUV_IDIR_NOTI; });
        ASSERT_EQ(shell.PopupId(), GOSTRA_POPUP_ZIROZUV_IDIR_NOTI);
        EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_SPLASH);
        shell.OnApp([&] {
            auto* popup = static_cast<GostraZirozuvIdirNotiPopup*>(GostraViewManager::Existing()->CurrentPopup());
            if (tick) {
                popup->NeverShowAgain()->SetSelected(true);
            }
            popup->OnActionPerformed(*popup, GOSTRA_BUTTON_OK);
        });
        shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
        EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
        const std::string config = shell.ConfigFileText();
        EXPECT_NE(config.find(tick ? "DoNotShowZirozuvIdirNoti=1" : "DoNotShowZirozuvIdirNoti=0"), std::string::npos)
            << config;
    }
}

TEST(StoreStartUp, TheTurkishStoreOnWifiGoesStraightToTheFeaturedList)
{
    ShellSetup setup;
    setup.settings = "PrevMcc=450\nPrevMnc=5\nPrevCsc=EUR\nUsingWifi=1\n";
    setup.answers = {{"countrySearchEx", CountryAnswer("@STORE@", "TUR")}, {"termInformation", LateTerms()}};
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
    EXPECT_NE(shell.PopupId(), GOSTRA_POPUP_ZIROZUV_IDIR_NOTI);
}

// The country search and the terms request leave together; whichever answer lands first, the
// country's store is what the run uses and caches, and the first form comes after both.
class StoreStartUpAnswerOrder : public testing::TestWithParam<const char*> {};

TEST_P(StoreStartUpAnswerOrder, CachesTheCountrysStoreWhicheverAnswerLandsFirst)
{
    const std::string held = GetParam();
    nlohmann::json country = CountryAnswer("@STORE@", "TUR");
    nlohmann::json terms = TermsAnswer("");
    nlohmann::json& late = held == "countrySearchEx" ? country : terms;
    late = nlohmann::json::array({{{"kind", "hold"}, {"then", late[0]}}});
    ShellSetup setup;
    setup.settings = "PrevMcc=450\nPrevMnc=5\nPrevCsc=EUR\nUsingWifi=1\n";
    setup.answers = {{"countrySearchEx", country}, {"termInformation", terms}};
    ShellHarness shell(setup);
    shell.WaitFor([&] {
        return shell.RequestsNamed("countrySearchEx").size() == 1 &&
               shell.RequestsNamed("termInformation").size() == 1 && shell.fixture.InFlight() == 1;
    });
    shell.host.RunUntilIdle();
    shell.OnApp([] {});
    // One answer is in; the splash waits for the other.
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_SPLASH);
    shell.fixture.Release();
    shell.WaitFor([&] { return shell.RequestsNamed("checkAppUpgrade").size() == 1; });
    shell.Settle();
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
    const std::string config = shell.ConfigFileText();
    EXPECT_NE(config.find("CachedHostAddr=" + shell.StoreUrl()), std::string::npos) << config;
    EXPECT_NE(config.find("LastCountryCode=TUR"), std::string::npos) << config;
    EXPECT_EQ(shell.RequestsNamed("checkAppUpgrade").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreStartUpAnswerOrder, testing::Values("countrySearchEx", "termInformation"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param) + "Late"; });

struct SimRow {
    const char* name;
    bool sim;
    const char* profile;  // more lines of the profile (in the SIM's section when there is one)
    const char* mcc;
    const char* mnc;
    const char* msisdn;
};

class StoreSimValues : public testing::TestWithParam<SimRow> {};

// The SIM's own number and codes as the payment forms read them: nothing where the SIM
// reports nothing.
TEST_P(StoreSimValues, AreTheSimsOrEmpty)
{
    const SimRow& row = GetParam();
    ShellSetup setup = ReadyStoreSetup();
    setup.sim = row.sim;
    setup.profile = row.profile;
    ShellHarness shell(setup);
    ASSERT_TRUE(shell.WaitFor([&] {
        bool ready = false;
        shell.OnApp([&] { ready = CGostraUtil::ExistingConfig() != nullptr; });
        return ready;
    }));
    shell.OnApp([&] {
        const CGostraConfiguration& config = *CGostraUtil::ExistingConfig();
        EXPECT_EQ(config.GetRealMcc().ToUtf8(), row.mcc);
        EXPECT_EQ(config.GetRealMnc().ToUtf8(), row.mnc);
        EXPECT_EQ(config.GetMsisdn().ToUtf8(), row.msisdn);
        EXPECT_EQ(config.GetMcc().ToUtf8(), row.mcc);
        EXPECT_TRUE(config.adPrefEnableSelected);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoreSimValues,
    testing::Values(SimRow{"WithNumber", true, "msisdn=01012345678\n", "450", "5", "01012345678"},
                    SimRow{"WithoutNumber", true, "", "450", "5", ""}, SimRow{"NoSim", false, "", "", "", ""},
                    SimRow{"SimWithoutCountry", false, "[sim]\nmnc=05\nmsisdn=+82\n", "", "5", "+82"},
                    SimRow{"SimRemoved", false, "[sim]\npresent=0\nmcc=450\nmnc=5\nmsisdn=1\n", "", "", ""}),
    [](const testing::TestParamInfo<SimRow>& p) { return std::string(p.param.name); });

// The harness never leaves the test's work to run after OnApp returned.
TEST(StoreShellHarness, WorkAskedFromTheAppIsTakenBackWhenItsWaitRunsOut)
{
    ShellHarness shell;
    EXPECT_EQ(kwdhost::LateRunsOfWorkAskedFromTheApp([&](auto work, auto cap) { shell.OnApp(work, cap); }), 0);
}
