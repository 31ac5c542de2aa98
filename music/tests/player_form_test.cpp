// The now-playing screen over the running app: taps, swipes, holds and side keys on the
// phone's screen, against the player on the media model with MP3s made by sox and lame.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_harness.h"
#include "kwd/graphics/canvas.h"
#include "kwd/host/device_events.h"
#include "kwd/media/image.h"
#include "kwd/security/protected_storage.h"
#include "kwd/system/info.h"
#include "kwd/ui/controls/frame.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/player_form.h"
#include "music/request/service_settings.h"
#include "music/resource/res_manager.h"
#include "music_harness.h"

using Kwd::Base::String;
namespace fs = std::filesystem;

namespace {

// Every picture the screen asks for; a test leaves one out to see the screen refuse.
const std::vector<std::string> kPlayerPictures = {
    "RES_COMMON_IMAGE_NO_IMAGE",
    "RES_PLAYER_IMAGE_PLAY_CONTROL_BG",
    "RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG",
    "RES_PLAYER_IMAGE_LABEL_BG_2",
    "RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_INFO_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_INFO_BUTTON_DIM",
    "RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS",
    "RES_PLAYER_VOLUME_BUTTON_NORMAL",
    "RES_PLAYER_VOLUME_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_PREV_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_PREV_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_NEXT_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS",
    "RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_NORMAL",
    "RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_PRESS",
    "RES_PLAYER_PLAY_PANEL_BG",
    "RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT",
    "RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ",
    "RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT",
    "RES_PLAYER_PLAY_PANEL_BAR_LEFT",
    "RES_PLAYER_PLAY_PANEL_BAR_HORZ",
    "RES_PLAYER_PLAY_PANEL_BAR_RIGHT",
    "RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_LEFT",
    "RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_HORZ",
    "RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_RIGHT",
    "RES_PLAYER_SLIDE_PROGRESS_BUTTON",
    "RES_PLAYER_VOLUME_SLIDER_BG",
    "RES_PLAYER_VOLUME_SLIDER_BAR_BG_TOP",
    "RES_PLAYER_VOLUME_SLIDER_BAR_BG_VERT",
    "RES_PLAYER_VOLUME_SLIDER_BAR_BG_BOTTOM",
    "RES_PLAYER_VOLUME_SLIDER_BAR_TOP",
    "RES_PLAYER_VOLUME_SLIDER_BAR_VERT",
    "RES_PLAYER_VOLUME_SLIDER_BAR_BOTTOM",
    "RES_PLAYER_VOLUME_NUM_BG",
    "RES_PLAYER_VOLUME_DOWN",
    "RES_PLAYER_VOLUME_UP",
    "RES_PLAYER_VOLUME_NOSOUND",
};

BaseForm* MakePlayerForm() { return new PlayerForm(); }

struct ScreenSetup {
    int tracks = 3;
    int seconds = 3;
    std::string missingPicture;
    bool open = true;
};

// The app with the screen's pictures, `tracks` MP3s in the recently played list and the
// first of them playing, the player screen opened over a probe form.
class PlayerScreen {
public:
    explicit PlayerScreen(const ScreenSetup& setup = ScreenSetup()) : app(AppSetup())
    {
        AddPictures(setup.missingPicture);
        FormManager::RegisterForm(FORM_TYPE_PLAYER, &MakePlayerForm);
        fs::create_directories(app.host.HostPath("/Media/Sounds"));
        const std::string& clip = MakeMp3(setup.seconds == 3 ? "three" : "sixtyone", setup.seconds);
        for (int i = 0; i < setup.tracks; ++i) {
            fs::copy_file(clip, app.host.HostPath("/Media/Sounds/t" + std::to_string(i) + ".mp3"),
                          fs::copy_options::overwrite_existing);
        }
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllRecentPlaylist();
            // The newest goes first: t0 ends up at the top.
            for (int i = setup.tracks - 1; i >= 0; --i) {
                player.AddLocalMp3InfoToRecentPlaylist(String(("/Media/Sounds/t" + std::to_string(i) + ".mp3").c_str()),
                                                       0);
            }
            if (setup.tracks > 0) {
                player.PlayRecentTracks(0);
            }
        });
        app.host.Advance(100);
        if (setup.open) {
            app.Open(FORM_TYPE_PLAYER);
        }
    }

    ~PlayerScreen() { FormManager::RegisterForm(FORM_TYPE_PLAYER, &MakePlayerForm); }

    template <typename Read>
    auto OnForm(Read read)
    {
        decltype(read(*static_cast<PlayerForm*>(nullptr), *MusicPlayer::ms_this)) value{};
        app.OnApp([&] {
            auto* form = dynamic_cast<PlayerForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            if (form != nullptr) {
                value = read(*form, *MusicPlayer::ms_this);
            }
        });
        return value;
    }

    int Index()
    {
        return OnForm([](PlayerForm&, MusicPlayer& p) { return p.GetNowMp3Index(); });
    }
    int State()
    {
        return OnForm([](PlayerForm&, MusicPlayer& p) { return static_cast<int>(p.GetPlayerState()); });
    }
    bool TapButton(int actionId)
    {
        const Kwd::Graphics::Point at = ButtonCentre(actionId);
        return app.host.Tap(at.x, at.y);
    }
    Kwd::Graphics::Point ButtonCentre(int actionId)
    {
        return OnForm([actionId](PlayerForm& f, MusicPlayer&) {
            Kwd::Graphics::Point centre(-1, -1);
            Kwd::Ui::Controls::Panel* panel = f.GetBasePanel();
            for (int i = 0; i < panel->GetControlCount(); ++i) {
                auto* button = dynamic_cast<Kwd::Ui::Controls::Button*>(panel->GetControl(i));
                if (button != nullptr && button->GetActionId() == actionId) {
                    const Kwd::Graphics::Rectangle r = button->ScreenBounds();
                    centre = Kwd::Graphics::Point(r.x + r.width / 2, r.y + r.height / 2);
                }
            }
            return centre;
        });
    }

    AppHarness app;

private:
    void AddPictures(const std::string& missing)
    {
        app.host.Call([] {
            Kwd::Media::Image codec;
            codec.Construct();
            Kwd::Graphics::Canvas canvas;
            canvas.Construct(Kwd::Graphics::Rectangle(0, 0, 16, 16));
            canvas.FillRectangle(Kwd::Graphics::Color(60, 60, 60), Kwd::Graphics::Rectangle(0, 0, 16, 16));
            Kwd::Graphics::Bitmap picture;
            picture.Construct(canvas, Kwd::Graphics::Rectangle(0, 0, 16, 16));
            codec.EncodeToFile(picture, Kwd::Media::IMG_FORMAT_PNG, String("/Home/piece.png"), true);
        });
        fs::create_directories(app.host.HostPath("/Res/Player"));
        fs::copy_file(app.host.HostPath("/Home/piece.png"), app.host.HostPath("/Res/Player/piece.png"),
                      fs::copy_options::overwrite_existing);
        const std::string path = app.host.HostPath("/Res/resource.xml");
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string group = "<Player><Image>";
        for (const std::string& id : kPlayerPictures) {
            if (id != missing) {
                group += "<" + id + ">/Res/Player/piece.png</" + id + ">";
            }
        }
        group += "</Image></Player>";
        text.insert(text.rfind("</Resource>"), group);
        std::ofstream(path) << text;
    }
};

}  // namespace

TEST(PlayerForm, TheButtonsDriveThePlayerAndTheScreenFollowsIt)
{
    PlayerScreen screen;
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_PLAYER);
    EXPECT_EQ(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetTitleLabel() != nullptr; }), true);
    EXPECT_EQ(screen.State(), E_PLAYER_STATE_PLAYING);
    screen.app.host.Advance(1200);
    EXPECT_EQ(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetProgressBar()->GetPos(); }), 1);

    // Play/pause, then the moves along the list with the ends of a list without repeat.
    ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_PLAY));
    EXPECT_EQ(screen.State(), E_PLAYER_STATE_PAUSED);
    ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_PLAY));
    EXPECT_EQ(screen.State(), E_PLAYER_STATE_PLAYING);
    ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_NEXT));
    screen.app.host.Advance(100);
    EXPECT_EQ(screen.Index(), 1);
    EXPECT_EQ(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetProgressBar()->GetPos(); }), 0);
    ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_PREV));
    screen.app.host.Advance(100);
    EXPECT_EQ(screen.Index(), 0);

    // Shuffle toggles; repeat goes off, all, one (looping), off.
    ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_SHUFFLE));
    EXPECT_EQ(screen.OnForm([](PlayerForm&, MusicPlayer& p) { return static_cast<int>(p.m_shuffleState); }),
              E_SHUFFLE_ON);
    ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_SHUFFLE));
    EXPECT_EQ(screen.OnForm([](PlayerForm&, MusicPlayer& p) { return static_cast<int>(p.m_shuffleState); }),
              E_SHUFFLE_OFF);
    for (RepeatState expected : {E_REPEAT_ALL, E_REPEAT_ONE, E_REPEAT_OFF}) {
        ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_REPEAT));
        EXPECT_EQ(screen.OnForm([](PlayerForm&, MusicPlayer& p) { return static_cast<int>(p.m_repeatState); }),
                  expected);
    }
    // A local track has the information button; the basket item is only for store tracks.
    EXPECT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetInfoButton()->IsEnabled(); }));
    EXPECT_FALSE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.HasBasketItem(); }));
}

TEST(PlayerForm, TheEndOfTheLastTrackStopsUnlessRepeatAll)
{
    struct Row {
        const char* name;
        ShuffleState shuffle;
        RepeatState repeat;
        int state;
    };
    // The player alone goes on after the last track with shuffle; the screen stops it there.
    const Row rows[] = {
        {"plain", E_SHUFFLE_OFF, E_REPEAT_OFF, E_PLAYER_STATE_STOPPED},
        {"shuffle", E_SHUFFLE_ON, E_REPEAT_OFF, E_PLAYER_STATE_STOPPED},
        {"repeat all", E_SHUFFLE_OFF, E_REPEAT_ALL, E_PLAYER_STATE_PLAYING},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerScreen screen(ScreenSetup{2, 3, "", true});
        ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_NEXT));
        screen.app.host.Advance(100);
        ASSERT_EQ(screen.Index(), 1);
        screen.app.OnApp([&] {
            MusicPlayer::ms_this->SetShuffleState(row.shuffle);
            MusicPlayer::ms_this->SetRepeatState(row.repeat);
        });
        screen.app.host.Advance(3500);
        EXPECT_EQ(screen.State(), row.state);
        EXPECT_EQ(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetProgressBar()->GetPos(); }), 0);
    }
}

TEST(PlayerForm, OnlyALongFlatSwipeChangesTheTrack)
{
    struct Row {
        const char* name;
        int startIndex;
        int dx, dy;
        int index;
    };
    const Row rows[] = {
        {"49 pixels left", 0, -49, 0, 0},
        {"steeper than 45 degrees", 0, -60, 61, 0},
        {"left: next", 0, -120, 20, 1},
        {"right: previous", 1, 120, 0, 0},
        {"left at the last track", 2, -120, 0, 2},
        {"right at the first track", 0, 120, 0, 0},
    };
    // One screen for all rows (an app start each would cost more than the rows): each row
    // first walks to its start with the buttons.
    PlayerScreen screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        while (screen.Index() != row.startIndex) {
            ASSERT_TRUE(
                screen.TapButton(screen.Index() < row.startIndex ? PlayerForm::ACTION_NEXT : PlayerForm::ACTION_PREV));
        }
        screen.app.host.Advance(100);
        ASSERT_TRUE(screen.app.host.Drag(240, 300, 240 + row.dx, 300 + row.dy));
        screen.app.host.Advance(50);
        EXPECT_FALSE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.IsSliding(); }));
        EXPECT_EQ(screen.Index(), row.index);
        // A swipe is no tap: the top controls stay.
        EXPECT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.AreTopControlsShown(); }));
    }
}

TEST(PlayerForm, HoldingNextSeeksByGrowingStepsAndNeverPastTheEnd)
{
    PlayerScreen screen(ScreenSetup{1, 61, "", true});
    screen.app.host.Advance(500);
    const long long duration = screen.OnForm([](PlayerForm&, MusicPlayer& p) { return p.GetDuration(); });
    ASSERT_GT(duration, 60000);
    const Kwd::Graphics::Point next = screen.ButtonCentre(PlayerForm::ACTION_NEXT);
    ASSERT_TRUE(screen.app.host.Press(next.x, next.y));
    ASSERT_TRUE(screen.app.host.Advance(900));  // the long press
    long long last = screen.OnForm([](PlayerForm&, MusicPlayer& p) { return p.GetPosition(); });
    std::vector<long long> jumps;
    for (int tick = 0; tick < 8; ++tick) {
        screen.app.host.Advance(500);
        const long long now = screen.OnForm([](PlayerForm&, MusicPlayer& p) { return p.GetPosition(); });
        jumps.push_back(now - last);
        last = now;
        EXPECT_LE(now, duration - 1000 + 600) << "tick " << tick;
    }
    ASSERT_TRUE(screen.app.host.Release(next.x, next.y));
    // Steps of 3 %, 6 %, 9 % of the duration (plus the half second played) until the end is
    // near; the first came within the long press, the measured ones are the second on.
    const long long step = duration * 3 / 100;
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(static_cast<double>(jumps[static_cast<std::size_t>(i)]), static_cast<double>(step * (i + 2) + 500),
                    120.0)
            << "jump " << i;
    }
    EXPECT_GE(last, duration - 1000);
    // The hold was no tap: the track did not change, and the seeking stopped with the finger.
    EXPECT_EQ(screen.Index(), 0);
    const long long released = screen.OnForm([](PlayerForm&, MusicPlayer& p) { return p.GetPosition(); });
    screen.app.host.Advance(500);
    EXPECT_LE(screen.OnForm([](PlayerForm&, MusicPlayer& p) { return p.GetPosition(); }), released + 600);
}

TEST(PlayerForm, SideKeysMoveTheVolumeWithinItsBoundsAndTheBarHidesAfterThreeSeconds)
{
    struct Row {
        int start;
        Kwd::Ui::KeyCode key;
        int level;
    };
    const Row rows[] = {
        {9, Kwd::Ui::KEY_SIDE_UP, 10},
        {9, Kwd::Ui::KEY_SIDE_DOWN, 8},
        {15, Kwd::Ui::KEY_SIDE_UP, 15},
        {0, Kwd::Ui::KEY_SIDE_DOWN, 0},
    };
    PlayerScreen screen(ScreenSetup{1, 3, "", true});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + " key " + std::to_string(row.key));
        screen.app.OnApp([&] { Kwd::System::SettingInfo::SetVolume(String(L"MediaSoundVolume"), row.start); });
        ASSERT_TRUE(screen.app.host.Key(row.key));
        int level = -1;
        screen.app.OnApp([&] { Kwd::System::SettingInfo::GetValue(String(L"MediaSoundVolume"), level); });
        EXPECT_EQ(level, row.level);
        EXPECT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetVolumeBar()->GetShowState(); }));
        EXPECT_EQ(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetVolumeBar()->GetPos(); }), row.level);
        screen.app.host.Advance(3100);
        EXPECT_FALSE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetVolumeBar()->GetShowState(); }));
    }
}

TEST(PlayerForm, WithoutATrackItSaysSoAndThePlayButtonsDoNothing)
{
    PlayerScreen screen(ScreenSetup{0, 3, "", true});
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_PLAYER);
    int popup = 0;
    screen.app.OnApp([&] {
        popup = SimplePopup::ms_pGlobalSimplePopup != nullptr ? SimplePopup::ms_pGlobalSimplePopup->GetPopupId() : 0;
        SimplePopup::ClosePopup();
    });
    EXPECT_EQ(popup, PlayerForm::kErrorPopupId);
    EXPECT_FALSE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetTitleLabel() != nullptr; }));
    for (int action : {PlayerForm::ACTION_PLAY, PlayerForm::ACTION_NEXT, PlayerForm::ACTION_PREV}) {
        ASSERT_TRUE(screen.TapButton(action));
        EXPECT_EQ(screen.State(), E_PLAYER_STATE_STOPPED);
    }
}

TEST(PlayerForm, AMissingPictureStopsTheScreenWithItsLogLine)
{
    struct Row {
        const char* picture;
        const char* line;
    };
    const Row rows[] = {
        {"RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG", "Get upper / lower panel image failed"},
        {"RES_PLAYER_IMAGE_LABEL_BG_2", "Get label image failed"},
        {"RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS", "Get button image failed"},
        {"RES_PLAYER_PLAY_PANEL_BAR_HORZ", "Get upper / lower panel image failed"},
        {"RES_PLAYER_VOLUME_UP", "Get volume control image failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picture);
        PlayerScreen screen(ScreenSetup{1, 3, row.picture, true});
        // The screen stands unfinished (the platform shows a form whatever its start gave);
        // its buttons must still not reach past what was made.
        ASSERT_TRUE(screen.app.host.Tap(240, 642));
        ASSERT_TRUE(screen.app.host.Tap(300, 300));
        ASSERT_TRUE(screen.app.host.Key(Kwd::Ui::KEY_SIDE_UP));
        screen.app.host.Advance(3500);
        bool logged = false;
        for (const std::string& line : screen.app.LogLines()) {
            logged = logged || line.find(row.line) != std::string::npos;
        }
        EXPECT_TRUE(logged);
    }
}

TEST(PlayerForm, ThePlayListButtonOpensTheListBeingPlayed)
{
    {
        PlayerScreen screen(ScreenSetup{2, 3, "", true});
        ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_PLAYLIST));
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_RECENTLY_PLAYED_TRACKS);
    }
    {
        // A user album: its form opens on that album.
        PlayerScreen screen(ScreenSetup{0, 3, "", false});
        screen.app.OnApp([] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            StreamingMp3AddInfo track;
            track.title = String("Song");
            track.trackId = String("t1");
            for (const char* name : {"First", "Second"}) {
                player.CreateMyAlbum(String(name));
            }
            player.AddStreamingMp3InfoToMyAlbum(1, track, -1);
            player.m_playlistType = E_PLAYLIST_TYPE_MY_ALBUM;
            player.m_myAlbumIndex = 1;
            player.m_selectedMyAlbumIndex = 0;
        });
        screen.app.Open(FORM_TYPE_PLAYER);
        screen.app.OnApp([] { SimplePopup::ClosePopup(); });
        ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_PLAYLIST));
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_ALBUM);
        int selected = -1;
        screen.app.OnApp([&] { selected = MusicPlayer::ms_this->m_selectedMyAlbumIndex; });
        EXPECT_EQ(selected, 1);
    }
}

TEST(PlayerForm, ATapOnTheArtTogglesTheTopControlsAndClosesTheVolumeBarFirst)
{
    PlayerScreen screen(ScreenSetup{1, 3, "", true});
    ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_VOLUME));
    EXPECT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetVolumeBar()->GetShowState(); }));
    ASSERT_TRUE(screen.app.host.Tap(300, 300));
    EXPECT_FALSE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetVolumeBar()->GetShowState(); }));
    EXPECT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.AreTopControlsShown(); }));
    ASSERT_TRUE(screen.app.host.Tap(300, 300));
    EXPECT_FALSE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.AreTopControlsShown(); }));
    EXPECT_FALSE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetProgressBar()->GetShowState(); }));
    ASSERT_TRUE(screen.app.host.Tap(300, 300));
    EXPECT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.AreTopControlsShown(); }));
}

TEST(PlayerForm, TheBasketItemIsOnlyForAStoreTrackNotYetInTheBasket)
{
    struct Row {
        const char* name;
        const char* basketType;  // what the basket holds of the track, "" for nothing
        bool item;
    };
    const Row rows[] = {
        {"not in the basket", "", true},
        {"the track is in it", "track", false},
        {"its album is in it", "release", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerScreen screen(ScreenSetup{0, 3, "", false});
        screen.app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            StreamingMp3AddInfo track;
            track.title = String("Song");
            track.trackId = String("t1");
            track.albumId = String("r1");
            player.AddStreamingMp3InfoToRecentPlaylist(track, 0);
            // The track is current as after a start whose clip is still asked for.
            player.m_playlistType = E_PLAYLIST_TYPE_RECENT;
            player.m_nowIndex = 0;
            if (*row.basketType != '\0') {
                auto* item = new BasketItem();
                item->strId = String("b1");
                item->strType = String(row.basketType);
                item->strTrackId = String("t1");
                item->strReleaseId = String("r1");
                DataManager::ms_this->AddBasketItem(item);
            }
        });
        screen.app.Open(FORM_TYPE_PLAYER);
        EXPECT_EQ(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.HasBasketItem(); }), row.item);
        // A store track has no information to show.
        EXPECT_FALSE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetInfoButton()->IsEnabled(); }));
        screen.app.OnApp([] { DataManager::ms_this->RemoveAllBasketItem(); });
    }
}

TEST(PlayerForm, ATrackThatCannotBeOpenedIsReportedAndTheScreenResets)
{
    PlayerScreen screen(ScreenSetup{2, 3, "", true});
    fs::remove(screen.app.host.HostPath("/Media/Sounds/t1.mp3"));
    ASSERT_TRUE(screen.TapButton(PlayerForm::ACTION_NEXT));
    screen.app.host.Advance(200);
    int popup = 0;
    screen.app.OnApp([&] {
        popup = SimplePopup::ms_pGlobalSimplePopup != nullptr ? SimplePopup::ms_pGlobalSimplePopup->GetPopupId() : 0;
    });
    EXPECT_EQ(popup, PlayerForm::kErrorPopupId);
    EXPECT_NE(screen.State(), E_PLAYER_STATE_PLAYING);
    EXPECT_EQ(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetProgressBar()->GetPos(); }), 0);
}

TEST(PlayerForm, AFourHundredthBasketTrackIsRefusedAndAFailedAddKeepsTheItem)
{
    struct Row {
        int held;
        bool asked;
    };
    // No service here: an add that is asked fails, its waiting popup closes and the network
    // error box times out; the track is not in the basket, so its item stays.
    for (const Row& row : {Row{399, true}, Row{400, false}}) {
        SCOPED_TRACE(row.held);
        PlayerScreen screen(ScreenSetup{0, 3, "", false});
        screen.app.OnApp([&] {
            StreamingMp3AddInfo track;
            track.title = String("Song");
            track.trackId = String("t1");
            track.albumId = String("r1");
            MusicPlayer::ms_this->AddStreamingMp3InfoToRecentPlaylist(track, 0);
            MusicPlayer::ms_this->m_playlistType = E_PLAYLIST_TYPE_RECENT;
            MusicPlayer::ms_this->m_nowIndex = 0;
            for (int i = 0; i < row.held; ++i) {
                auto* item = new BasketItem();
                item->strId = String(("b" + std::to_string(i)).c_str());
                item->strType = String("track");
                item->strTrackId = String(("other" + std::to_string(i)).c_str());
                DataManager::ms_this->AddBasketItem(item);
            }
        });
        screen.app.Open(FORM_TYPE_PLAYER);
        ASSERT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.HasBasketItem(); }));
        const Kwd::Graphics::Rectangle footer =
            screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetFooter()->ScreenBounds(); });
        ASSERT_TRUE(screen.app.host.Tap(footer.x + 60, footer.y + footer.height / 2));
        if (!row.asked) {
            // The limit's message box waits for the user.
            ASSERT_TRUE(screen.app.host.Key(Kwd::Ui::KEY_BACK));
        }
        screen.app.host.Advance(2500);
        int asked = 0;
        for (const std::string& line : screen.app.LogLines()) {
            asked += line.find("Add to basket request") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(asked, row.asked ? 1 : 0);
        int popup = -1;
        screen.app.OnApp([&] {
            popup =
                SimplePopup::ms_pGlobalSimplePopup != nullptr ? SimplePopup::ms_pGlobalSimplePopup->GetPopupId() : 0;
        });
        EXPECT_EQ(popup, 0);
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_PLAYER);
        EXPECT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.HasBasketItem(); }));
    }
}

TEST(PlayerForm, AnAddedTrackLosesItsBasketItemAndTheUserIsTold)
{
    PlayerScreen screen(ScreenSetup{0, 3, "", false});
    MelvoraFixture fixture;
    std::ofstream(screen.app.host.HostPath("/Home/OrvaneConfig.ini"))
        << "[Orvane]\nApiHost=127.0.0.1:" << fixture.Port() << "\nConsumerKey=" << MusicHarness::kConsumerKey << "\n";
    fs::copy_file(fixture.CertificatePath(), screen.app.host.DeviceFolder() + "/trusted-certs.pem",
                  fs::copy_options::overwrite_existing);
    fixture.Script("/1.2/basket/additem",
                   nlohmann::json::array({{{"status", 200},
                                           {"body",
                                            "<?xml version=\"1.0\"?>\n<response status=\"ok\"><basket id=\"B1\">"
                                            "<basketItems><basketItem id=\"i1\"><type>track</type>"
                                            "<trackId>t1</trackId><releaseId>r1</releaseId></basketItem>"
                                            "</basketItems></basket></response>"}}}));
    screen.app.OnApp([] {
        Kwd::Security::ProtectedStorage storage;
        storage.Construct();
        storage.SetValue(String(ServiceSettings::kSecretName), String(MusicHarness::kConsumerSecret));
        ServiceSettings::Current().Load();
        DataManager::ms_this->SetBasketID(String("B1"));
        StreamingMp3AddInfo track;
        track.title = String("Song");
        track.trackId = String("t1");
        track.albumId = String("r1");
        MusicPlayer::ms_this->AddStreamingMp3InfoToRecentPlaylist(track, 0);
        MusicPlayer::ms_this->m_playlistType = E_PLAYLIST_TYPE_RECENT;
        MusicPlayer::ms_this->m_nowIndex = 0;
    });
    screen.app.Open(FORM_TYPE_PLAYER);
    ASSERT_TRUE(screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.HasBasketItem(); }));
    const Kwd::Graphics::Rectangle footer =
        screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetFooter()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Tap(footer.x + 60, footer.y + footer.height / 2));
    ASSERT_TRUE(screen.app.host.WaitFor(
        [&] { return !screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.HasBasketItem(); }); }));
    const auto sent = fixture.RequestsTo("/1.2/basket/additem");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0]["query"].get<std::string>().find("basketid=B1&releaseid=r1&trackid=t1"), std::string::npos);
    int popup = -1;
    screen.app.OnApp([&] {
        popup = SimplePopup::ms_pGlobalSimplePopup != nullptr ? SimplePopup::ms_pGlobalSimplePopup->GetPopupId() : 0;
    });
    const bool told = screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetNotifyPanel()->GetShowState(); });
    EXPECT_EQ(popup, 0);
    EXPECT_TRUE(told);
}

TEST(PlayerForm, AHeadsetForwardRenewsTheTrackTexts)
{
    PlayerScreen screen(ScreenSetup{2, 3, "", true});
    auto title = [&] {
        return screen.OnForm([](PlayerForm& f, MusicPlayer&) { return f.GetTitleLabel()->GetText().ToUtf8(); });
    };
    const std::string before = title();
    Kwd::Host::SendDeviceEvent(Kwd::System::DEVICE_TYPE_BLUETOOTH_HEADSET, "Forward");
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.Index(), 1);
    EXPECT_NE(title(), before);
    EXPECT_EQ(title(), screen.OnForm([](PlayerForm&, MusicPlayer& p) { return p.GetNowMp3Title().ToUtf8(); }));
}

TEST(PlayerForm, AStoreTracksLargeArtIsAskedForAndShownWhenItArrives)
{
    PlayerScreen screen(ScreenSetup{0, 3, "", false});
    MelvoraFixture fixture;
    screen.app.host.Call([] {
        Kwd::Media::Image codec;
        codec.Construct();
        Kwd::Graphics::Canvas canvas;
        canvas.Construct(Kwd::Graphics::Rectangle(0, 0, 64, 64));
        canvas.FillRectangle(Kwd::Graphics::Color(200, 30, 30), Kwd::Graphics::Rectangle(0, 0, 64, 64));
        Kwd::Graphics::Bitmap picture;
        picture.Construct(canvas, Kwd::Graphics::Rectangle(0, 0, 64, 64));
        codec.EncodeToFile(picture, Kwd::Media::IMG_FORMAT_PNG, String("/Home/cover.png"), true);
    });
    fixture.Script("/img/large.png",
                   nlohmann::json{{"kind", "file"}, {"path", screen.app.host.HostPath("/Home/cover.png")}});
    const std::string url = "http://127.0.0.1:" + std::to_string(fixture.Port()) + "/img/large.png";
    screen.app.OnApp([&] {
        StreamingMp3AddInfo track;
        track.title = String("Song");
        track.trackId = String("t1");
        track.albumId = String("r1");
        track.imageUrl3 = String(url.c_str());
        MusicPlayer::ms_this->AddStreamingMp3InfoToRecentPlaylist(track, 0);
        MusicPlayer::ms_this->m_playlistType = E_PLAYLIST_TYPE_RECENT;
        MusicPlayer::ms_this->m_nowIndex = 0;
    });
    screen.app.Open(FORM_TYPE_PLAYER);
    auto showsCover = [&] {
        return screen.OnForm([](PlayerForm& f, MusicPlayer&) {
            const Kwd::Graphics::Bitmap* art = f.GetBackgroundBitmap();
            return art != nullptr && art != ResManager::ms_this->GetBitmap(String(L"RES_COMMON_IMAGE_NO_IMAGE"));
        });
    };
    // The picture comes after the screen was made: its completion retakes the art.
    ASSERT_TRUE(screen.app.host.WaitFor(showsCover));
    EXPECT_GE(fixture.RequestsTo("/img/large.png").size(), 1u);
}
