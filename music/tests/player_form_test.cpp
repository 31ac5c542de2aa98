// The now-playing screen over the running app: taps, swipes, holds and side keys on the
// phone's screen, against the player on the media model with MP3s made by sox and lame.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_harness.h"
#include "kwd/graphics/canvas.h"
#include "kwd/media/image.h"
#include "kwd/system/info.h"
#include "kwd/ui/controls/frame.h"
#include "music/control/simple_popup.h"
#include "music/form/form_manager.h"
#include "music/form/player_form.h"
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
    // The middle of a control of the screen, on the screen.
    Kwd::Graphics::Point Centre(Kwd::Ui::Control* (*pick)(PlayerForm&))
    {
        return OnForm([pick](PlayerForm& f, MusicPlayer&) {
            const Kwd::Graphics::Rectangle r = pick(f)->ScreenBounds();
            return Kwd::Graphics::Point(r.x + r.width / 2, r.y + r.height / 2);
        });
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
