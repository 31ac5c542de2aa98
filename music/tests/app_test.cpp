// Orvane's start-up under the platform: the refusals that end it, the disclaimer, the launch
// arguments, and the headset events it hands to the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app_harness.h"
#include "kwdhost/lent_work_probe.h"
#include "kwdhost/test_folder.h"
#include "music_harness.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwd/host/device_events.h"
#include "music/app/orvane.h"
#include "music/data/data_manager.h"
#include "music/form/disclaimer_form.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;

namespace {

bool LogHas(AppHarness& app, const std::string& text)
{
    const auto lines = app.LogLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace

TEST(AppStartUp, EachRefusalShowsItsMessageForThreeSecondsThenEnds)
{
    struct Row {
        const char* name;
        std::string profile;
        const char* message;
    };
    const Row rows[] = {
        {"no SIM", "", "Insert a SIM card"},
        {"mass storage", "[sim]\nmcc=234\n[settings]\nUsbMode=MassStorage\n", "The phone is in mass storage mode"},
        {"a country the table lacks", "[sim]\nmcc=450\n", "Orvane is not offered here"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppSetup setup;
        setup.profile = row.profile;
        AppHarness app(setup);
        app.host.RunUntilIdle();
        std::string message;
        int shownType = 0;
        app.OnApp([&] {
            message = FormManager::ms_this->m_terminationMessage.ToUtf8();
            shownType = FormManager::ms_this->m_currentFormType;
        });
        EXPECT_EQ(shownType, FORM_TYPE_DUMMY);
        EXPECT_EQ(message, row.message);
        // The refusal does not cut the start short: the managers exist until the end.
        bool managers = false;
        app.OnApp([&] { managers = RequestManager::ms_this != nullptr && DataManager::ms_this != nullptr; });
        EXPECT_TRUE(managers);
        app.host.Advance(2900);
        EXPECT_TRUE(app.Running());
        app.host.Advance(200);
        EXPECT_TRUE(app.WaitForEnd());
    }
}

TEST(AppStartUp, TheServedCountryAndTheArgumentsChooseTheFirstForm)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        bool accepted;
        int first;
        int afterDisclaimer;
        bool purchasedAfterSignIn;
        bool searchLaunched;
    };
    const Row rows[] = {
        {"plain", {}, true, FORM_TYPE_FEATURED, 1, false, false},
        {"purchased list", {"PurchasedList"}, true, FORM_TYPE_SIGN_IN, 1, true, false},
        {"search with a keyword", {"search", "blue moon"}, true, FORM_TYPE_SEARCH, 1, false, true},
        {"search without one", {"search"}, true, FORM_TYPE_FEATURED, 1, false, false},
        {"something else", {"Player"}, true, FORM_TYPE_FEATURED, 1, false, false},
        {"disclaimer first", {}, false, FORM_TYPE_DISCLAIMER, 1, false, false},
        {"purchased list behind the disclaimer",
         {"PurchasedList"},
         false,
         FORM_TYPE_DISCLAIMER,
         FORM_TYPE_SIGN_IN,
         true,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppSetup setup;
        setup.arguments = row.arguments;
        setup.disclaimerAccepted = row.accepted;
        AppHarness app(setup);
        app.host.RunUntilIdle();
        int after = 0;
        bool purchased = false, searched = false;
        std::string country, shop, search;
        int kind = -1;
        app.OnApp([&] {
            after = FormManager::ms_this->m_formAfterDisclaimer;
            purchased = FormManager::ms_this->m_bPurchasedListAfterSignIn;
            searched = FormManager::ms_this->m_bSearchLaunched;
            country = DataManager::ms_this->GetCountryCode().ToUtf8();
            shop = DataManager::ms_this->GetShopID().ToUtf8();
            search = DataManager::ms_this->GetSearchText().ToUtf8();
            kind = DataManager::ms_this->m_searchKind;
        });
        EXPECT_EQ(app.CurrentType(), row.first);
        if (row.first != FORM_TYPE_DISCLAIMER) {
            EXPECT_EQ(FormEvents(), std::vector<std::string>{"shown " + std::to_string(row.first)});
        }
        EXPECT_EQ(after, row.afterDisclaimer);
        EXPECT_EQ(purchased, row.purchasedAfterSignIn);
        EXPECT_EQ(searched, row.searchLaunched);
        EXPECT_EQ(country, "GB");
        EXPECT_EQ(shop, "7");
        if (row.searchLaunched) {
            EXPECT_EQ(search, "blue moon");
            EXPECT_EQ(kind, 2);
        }
        EXPECT_TRUE(app.History().empty());
    }
}

TEST(AppStartUp, TheManagersAreSetUpForTheStoreCalls)
{
    AppHarness app;
    app.host.RunUntilIdle();
    app.OnApp([] {
        RequestManager& requests = *RequestManager::ms_this;
        for (RequestType type : {REQUEST_TOP_ALBUM, REQUEST_TOP_TRACK, REQUEST_NEW_RELEASE}) {
            EXPECT_TRUE(requests.GetCacheOn(type)) << int(type);
        }
        EXPECT_FALSE(requests.GetCacheOn(REQUEST_FEATURED_ALBUM));
        EXPECT_EQ(requests.GetCacheDir(REQUEST_IMAGE).ToUtf8(), "/Home/Share/cache/image");
        for (RequestType type : {REQUEST_FILE_DOWNLOAD, REQUEST_TRACK2, REQUEST_PREVIEW, REQUEST_PREVIEW_DOWNLOAD}) {
            EXPECT_TRUE(requests.IsGlobalRequest(type)) << int(type);
        }
        EXPECT_FALSE(requests.IsGlobalRequest(REQUEST_TOP_ALBUM));
        EXPECT_TRUE(ResManager::ms_this->IsLoaded(RES_GROUP_COMMON));
        // A second instance of any manager is refused.
        EXPECT_FALSE(FormManager::Create(FormManager::ms_this->m_pFrame));
        EXPECT_FALSE(MusicPlayer::Create());
    });
}

// The harness never leaves the test's work to run after OnApp returned.
TEST(AppHarnessWork, WorkAskedFromTheAppIsTakenBackWhenItsWaitRunsOut)
{
    AppHarness app;
    EXPECT_EQ(kwdhost::LateRunsOfWorkAskedFromTheApp([&](auto work, auto cap) { app.OnApp(work, cap); }), 0);
}

TEST(AppStartUp, ArgumentsThatArriveWhileRunningSwitchWithAHistoryEntry)
{
    AppHarness app;
    app.host.RunUntilIdle();
    auto relaunch = [&](std::vector<std::string> arguments) {
        app.OnApp([&] {
            auto* args = new Kwd::Base::Collection::ArrayList();
            for (const std::string& argument : arguments) {
                args->Add(*new String(argument.c_str()));
            }
            Kwd::App::Application::GetInstance()->SendUserEvent(Kwd::App::REQUEST_ID_RELAUNCH, args);
        });
        app.host.RunUntilIdle();
        app.OnApp([] {});
    };
    relaunch({"orvane", "launch", "PurchasedList"});
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_SIGN_IN);
    EXPECT_EQ(app.History(), std::vector<int>{FORM_TYPE_FEATURED});
    relaunch({"orvane", "launch", "PurchasedList"});  // already shown: no second entry
    EXPECT_EQ(app.History(), std::vector<int>{FORM_TYPE_FEATURED});
    app.OnApp([] { DataManager::ms_this->SetOauthAccessToken(String("token")); });
    relaunch({"orvane", "launch", "PurchasedList"});
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_PURCHASED_LIST);
    relaunch({"orvane", "launch", "Player"});
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_PLAYER);
    relaunch({"orvane", "launch", "search", "rain"});
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_SEARCH);
    relaunch({"orvane", "launch"});  // too few: only logged
    EXPECT_EQ(app.CurrentType(), FORM_TYPE_SEARCH);
    EXPECT_EQ(app.History(),
              (std::vector<int>{FORM_TYPE_FEATURED, FORM_TYPE_SIGN_IN, FORM_TYPE_PURCHASED_LIST, FORM_TYPE_PLAYER}));
    EXPECT_TRUE(LogHas(app, "Arg( 3 ) : rain"));
}

TEST(AppStartUp, MassStorageSwitchedOnWhileRunningEndsTheApp)
{
    AppHarness app;
    app.host.RunUntilIdle();
    Kwd::Host::SetSetting("UsbMode", "Charging");
    app.host.Advance(4000);
    EXPECT_TRUE(app.Running());
    Kwd::Host::SetSetting("UsbMode", "MassStorage");
    app.host.RunUntilIdle();
    EXPECT_TRUE(LogHas(app, "Setting changed event called : Key - UsbMode"));
    app.host.Advance(2900);
    EXPECT_TRUE(app.Running());
    app.host.Advance(200);
    EXPECT_TRUE(app.WaitForEnd());
}

TEST(AppHeadset, ListenersComeWithThePlayersFirstStartAndJumpsGrowByThreePercent)
{
    AppHarness app;
    app.host.RunUntilIdle();
    auto position = [&] {
        long long at = -1;
        app.OnApp([&] { at = MusicPlayer::ms_this->GetPosition(); });
        return at;
    };
    auto state = [&] {
        MusicPlayerState now = E_PLAYER_STATE_STOPPED;
        app.OnApp([&] { now = MusicPlayer::ms_this->GetPlayerState(); });
        return now;
    };
    // Two ten-second tracks on the phone, played from the recently played list.
    std::filesystem::create_directories(app.host.HostPath("/Media/Sounds"));
    for (const char* name : {"/Media/Sounds/one.mp3", "/Media/Sounds/two.mp3"}) {
        std::filesystem::copy_file(MakeMp3("ten", 10), app.host.HostPath(name));
    }
    long long duration = 0;
    app.OnApp([&] {
        ASSERT_TRUE(MusicPlayer::ms_this->AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/two.mp3"), -1));
        ASSERT_TRUE(MusicPlayer::ms_this->AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/one.mp3"), -1));
        duration = MusicPlayer::ms_this->GetRecentAt(0)->durationMs;
    });
    ASSERT_GE(duration, 10000);
    ASSERT_LT(duration, 10100);
    const long long step = duration * 3 / 100;
    // No listener yet: a removed wired headset changes nothing.
    Kwd::Host::SendDeviceEvent(Kwd::System::DEVICE_TYPE_WIRED_HEADSET, "Removed");
    app.host.RunUntilIdle();
    EXPECT_FALSE(LogHas(app, "Device event called"));
    app.OnApp([] { MusicPlayer::ms_this->PlayRecentTracks(0); });
    app.host.RunUntilIdle();
    ASSERT_EQ(state(), E_PLAYER_STATE_PLAYING);
    EXPECT_TRUE(LogHas(app, "Set BT listener."));
    // Paused, the clock does not move the position: only the jumps do.
    app.OnApp([] { MusicPlayer::ms_this->Pause(); });

    Kwd::Host::SendDeviceEvent(Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "FastForward");
    app.host.RunUntilIdle();
    EXPECT_EQ(position(), step);
    Kwd::Host::SendDeviceEvent(Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "FastForward");  // again: nothing
    app.host.RunUntilIdle();
    EXPECT_EQ(position(), step);
    app.host.Advance(500);
    EXPECT_EQ(position(), 3 * step);  // the second jump is twice the first
    app.host.Advance(500);
    EXPECT_EQ(position(), 6 * step);  // the third three times
    // "Forward" selects the next track and ends the fast-forward.
    Kwd::Host::SendDeviceEvent(Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "Forward");
    app.host.RunUntilIdle();
    int index = -1;
    bool forwarding = true;
    app.OnApp([&] {
        index = MusicPlayer::ms_this->GetNowMp3Index();
        forwarding = static_cast<Orvane*>(Kwd::App::Application::GetInstance())->m_bFastForwarding;
    });
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(forwarding);
    app.host.Advance(1000);
    EXPECT_EQ(position(), 0);
    app.OnApp([] { MusicPlayer::ms_this->Play(); });
    app.host.RunUntilIdle();
    ASSERT_EQ(state(), E_PLAYER_STATE_PLAYING);
    app.OnApp([] { MusicPlayer::ms_this->Pause(); });

    // A fast-forward that would pass the end seeks one second before it and stops.
    app.OnApp([] { MusicPlayer::ms_this->SetPosition(9800); });
    Kwd::Host::SendDeviceEvent(Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "FastForward");
    app.host.RunUntilIdle();
    EXPECT_EQ(position(), duration - 1000);
    app.host.Advance(1000);
    EXPECT_EQ(position(), duration - 1000);
    // A rewind that would pass the start seeks to 0.
    app.OnApp([] { MusicPlayer::ms_this->SetPosition(200); });
    Kwd::Host::SendDeviceEvent(Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "Rewind");
    app.host.RunUntilIdle();
    EXPECT_EQ(position(), 0);
    app.OnApp([] { MusicPlayer::ms_this->Play(); });
    app.host.RunUntilIdle();

    struct Row {
        Kwd::System::DeviceType type;
        const char* state;
        MusicPlayerState before, after;
    };
    const Row rows[] = {
        {Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "Pause", E_PLAYER_STATE_PLAYING, E_PLAYER_STATE_PAUSED},
        {Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "Resume", E_PLAYER_STATE_PAUSED, E_PLAYER_STATE_PLAYING},
        {Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "Disconnected", E_PLAYER_STATE_PLAYING, E_PLAYER_STATE_PAUSED},
        {Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "Play", E_PLAYER_STATE_PAUSED, E_PLAYER_STATE_PLAYING},
        {Kwd::System::DEVICE_TYPE_WIRED_HEADPHONE, "Removed", E_PLAYER_STATE_PLAYING, E_PLAYER_STATE_PAUSED},
        {Kwd::System::DEVICE_TYPE_WIRED_HEADSET, "Inserted", E_PLAYER_STATE_PAUSED, E_PLAYER_STATE_PAUSED},
        {Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "Stop", E_PLAYER_STATE_PAUSED, E_PLAYER_STATE_STOPPED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        ASSERT_EQ(state(), row.before);
        Kwd::Host::SendDeviceEvent(row.type, row.state);
        app.host.RunUntilIdle();
        EXPECT_EQ(state(), row.after);
    }
}

TEST(AppShutDown, TheCacheFoldersAreTrimmedAndThePlayListSaved)
{
    AppHarness app;
    app.host.RunUntilIdle();
    const std::string big = app.host.HostPath("/Home/Share/cache/image/big_album");
    std::filesystem::create_directories(big);
    for (int i = 0; i < 35; ++i) {
        std::ofstream(big + "/" + std::to_string(i)) << i;
        std::filesystem::last_write_time(big + "/" + std::to_string(i),
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(i));
    }
    Kwd::Host::RequestTerminate(false);
    ASSERT_TRUE(app.WaitForEnd());
    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(big)) {
        left += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(left, 30);
    EXPECT_TRUE(std::filesystem::exists(big + "/34"));
    EXPECT_FALSE(std::filesystem::exists(big + "/4"));
    EXPECT_TRUE(std::filesystem::exists(app.host.HostPath("/Home/playlist.xml")));
}

TEST(AppModule, ExportsKwdMainAndRefusesToRunWithoutASimUnderTheAppHost)
{
    const auto symbols = vorn::tools::run_command(std::string("readelf --dyn-syms -W ") + ORVANE_APP);
    EXPECT_NE(symbols.out.find(" KwdMain"), std::string::npos);
    const kwdhost::TestFolder folder;
    const std::string device = folder.File("device");
    const auto run = vorn::tools::run_command(std::string(KWD_APPHOST) + " --device " + device + " --app-id orvane " +
                                              ORVANE_APP + " 2>&1");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_NE(run.out.find("No sim card !!"), std::string::npos) << run.out;
}

TEST(Disclaimer, TheTextInTheLanguageOrEnglishAndItsTwoButtons)
{
    struct Row {
        const char* name;
        std::string profile;
        std::string file;
        std::string shown;  // empty: the form is not made
    };
    const std::string both = "<disclaimer><en>Use at your own risk\\nTerms & rules</en><ko>Korean</ko></disclaimer>";
    const Row rows[] = {
        {"english", "", both, "Use at your own risk\nTerms & rules"},
        {"the language's own", "[device]\nlocale=ko_KR\n", both, "Korean"},
        {"a language without its text", "[device]\nlocale=fr_FR\n", both, "Use at your own risk\nTerms & rules"},
        {"neither", "[device]\nlocale=fr_FR\n", "<disclaimer><de>x</de></disclaimer>", ""},
        {"another root", "", "<terms><en>x</en></terms>", ""},
        {"an empty file", "", " ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppSetup setup;
        setup.profile += row.profile;
        setup.disclaimer = row.file;
        setup.disclaimerAccepted = false;
        AppHarness app(setup);
        app.host.RunUntilIdle();
        std::string text = "<no form>";
        app.OnApp([&] {
            if (auto* form = dynamic_cast<DisclaimerForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                text = form->GetDisclaimer().ToUtf8();
            }
        });
        EXPECT_EQ(text, row.shown.empty() ? "<no form>" : row.shown);
    }
}

TEST(Disclaimer, AgreeingIsRememberedAndLeadsToTheChosenForm)
{
    for (bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agree" : "back");
        AppSetup setup;
        setup.arguments = {"PurchasedList"};
        setup.disclaimerAccepted = false;
        AppHarness app(setup);
        app.host.RunUntilIdle();
        ASSERT_EQ(app.CurrentType(), FORM_TYPE_DISCLAIMER);
        if (agree) {
            ASSERT_TRUE(app.host.Tap(180, 770));  // the footer's one item
            app.host.RunUntilIdle();
            EXPECT_EQ(app.CurrentType(), FORM_TYPE_SIGN_IN);
            bool flag = false;
            app.OnApp([&] { flag = FormManager::ms_this->m_bPurchasedListAfterSignIn; });
            EXPECT_TRUE(flag);
            EXPECT_TRUE(app.History().empty());
            Kwd::Host::RequestTerminate(false);
        } else {
            ASSERT_TRUE(app.host.Key(Kwd::Ui::KEY_BACK));
        }
        ASSERT_TRUE(app.WaitForEnd());
        std::ifstream registry(app.host.DeviceFolder() + "/apps/orvane/AppRegistry.ini");
        const std::string stored((std::istreambuf_iterator<char>(registry)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored.find("REG_ORVANE_DISCLAIMER=i:1") != std::string::npos, agree) << stored;
    }
}
