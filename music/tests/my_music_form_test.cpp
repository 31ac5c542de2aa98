// The my-music tab over the running app: its rows for each count of my-albums, newest first,
// a row opening its library and its icon playing it (or nothing when it is empty), the
// buttons and the header's player button following the player.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/host/screen.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/my_music_form.h"
#include "music/string/string_table.h"
#include "music_harness.h"
#include "store_screen.h"

using Kwd::Base::String;
namespace fs = std::filesystem;

namespace {

BaseForm* MakeMyMusic() { return new MyMusicForm(); }

AppSetup MyMusicSetup(const std::string& missing = std::string())
{
    AppSetup setup;
    setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                            "RES_COMMON_IMAGE_MELVORA_BAR_BG", "RES_COMMON_IMAGE_MY_MUSIC_RECENT_TRACKS",
                            "RES_COMMON_IMAGE_PLAY_BUTTON_NORMAL"};
    for (const wchar_t* id : MyMusicForm::PlayerPictures()) {
        const std::string name = String(id).ToUtf8();
        if (name != missing &&
            std::find(setup.commonPictures.begin(), setup.commonPictures.end(), name) == setup.commonPictures.end()) {
            setup.commonPictures.push_back(name);
        }
    }
    return setup;
}

// The app over the featured tab with `albums` my-albums ("List 1" first made) and `recent`
// MP3s in the recently played list; the my-music tab registered.
class MyMusicScreen {
public:
    explicit MyMusicScreen(int albums, int recent, const std::string& missing = std::string())
        : app(MyMusicSetup(missing))
    {
        FormManager::RegisterForm(FORM_TYPE_MY_MUSIC, &MakeMyMusic);
        fs::create_directories(app.host.HostPath("/Media/Sounds"));
        for (int i = 0; i < recent; ++i) {
            fs::copy_file(MakeMp3("three", 3), app.host.HostPath("/Media/Sounds/r" + std::to_string(i) + ".mp3"),
                          fs::copy_options::overwrite_existing);
        }
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllRecentPlaylist();
            player.RemoveAllMyAlbum();
            for (int i = 0; i < recent; ++i) {
                player.AddLocalMp3InfoToRecentPlaylist(String(("/Media/Sounds/r" + std::to_string(i) + ".mp3").c_str()),
                                                       0);
            }
            for (int i = 1; i <= albums; ++i) {
                player.CreateMyAlbum(String(("List " + std::to_string(i)).c_str()));
            }
        });
        app.Open(FORM_TYPE_FEATURED, false);
        app.Open(FORM_TYPE_MY_MUSIC, false);
    }

    int Rows()
    {
        int rows = -1;
        app.OnApp([&] {
            if (auto* form = dynamic_cast<MyMusicForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                rows = form->GetListView()->GetItemCount();
            }
        });
        return rows;
    }
    // The texts drawn at `size`, top to bottom.
    std::vector<std::string> Drawn(int size)
    {
        app.host.RunUntilIdle();
        std::vector<Kwd::Host::Screen::DrawnText> texts;
        for (const auto& text : Kwd::Host::Screen::TextTrace()) {
            if (text.size == size) {
                texts.push_back(text);
            }
        }
        std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
        std::vector<std::string> out;
        for (const auto& text : texts) {
            out.push_back(text.text);
        }
        return out;
    }
    Kwd::Graphics::Rectangle ListBounds()
    {
        Kwd::Graphics::Rectangle r;
        app.OnApp([&] {
            if (auto* form = dynamic_cast<MyMusicForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                r = form->GetListView()->ScreenBounds();
            }
        });
        return r;
    }
    bool TapRow(int row, bool icon)
    {
        const Kwd::Graphics::Rectangle r = ListBounds();
        return app.host.Tap(r.x + (icon ? 56 : 300), r.y + 100 * row + 50);
    }
    bool PlayerButtonShown()
    {
        bool shown = false;
        app.OnApp([&] {
            shown = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetHeader()->IsButtonSet(
                Kwd::Ui::Controls::BUTTON_POSITION_LEFT);
        });
        return shown;
    }

    AppHarness app;
};

// The text of a string id in the running app; any other part as it stands.
std::string screen_text(MyMusicScreen& screen, const std::string& part)
{
    if (part.rfind("STR_", 0) != 0) {
        return part;
    }
    std::string out;
    screen.app.OnApp([&] { out = StringTable::Text(String(part.c_str()).GetPointer()).ToUtf8(); });
    return out;
}

}  // namespace

TEST(MyMusicForm, RowsStandForEachLibraryWithTheNewestAlbumFirst)
{
    struct Case {
        int albums;
        std::vector<std::string> titles;  // "STR_..." for a text of the table
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {0,
         {"STR_RECENT_PLAYED_TRACKS", "STR_ALL_TRACKS", "STR_DOWNLOADED", "STR_MY_DEVICE"},
         {"+ |STR_CREATE_PLAYLIST"}},
        {3,
         // Five rows fit the 482 pixels of the list.
         {"STR_RECENT_PLAYED_TRACKS", "STR_ALL_TRACKS", "List 3", "List 2", "List 1"},
         {"STR_MUSIC_CREATE_ALBUM", "STR_SELECTION_DELETE_TITLE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.albums);
        MyMusicScreen screen(c.albums, 0);
        ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_MUSIC);
        auto text = [&](const std::string& part) {
            const std::size_t bar = part.find('|');
            if (bar != std::string::npos) {
                return part.substr(0, bar) + screen_text(screen, part.substr(bar + 1));
            }
            return screen_text(screen, part);
        };
        std::vector<std::string> wanted;
        for (const std::string& t : c.titles) {
            wanted.push_back(text(t));
        }
        EXPECT_EQ(screen.Rows(), c.albums + 4);
        // 482 pixels of list: the rows that fit are drawn.
        std::vector<std::string> titles = screen.Drawn(38);
        titles.erase(std::remove_if(titles.begin(), titles.end(),
                                    [&](const std::string& t) {
                                        return std::find(wanted.begin(), wanted.end(), t) == wanted.end();
                                    }),
                     titles.end());
        EXPECT_EQ(titles, wanted);
        // The recent row, each album and the downloaded row (when it fits) tell their counts
        // through the text's conversion.
        const std::vector<std::string> descriptions = screen.Drawn(30);
        EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), "0 tracks"), c.albums == 0 ? 2 : 4);
        for (int row = 0; row < c.albums + 4; ++row) {
            int album = -2;
            const MyMusicType type = MyMusicForm::TypeOfRow(row, c.albums, album);
            if (row >= 2 && row <= c.albums + 1) {
                EXPECT_EQ(type, MY_MUSIC_TYPE_MY_ALBUM);
                EXPECT_EQ(album, c.albums - row + 1);
            }
        }
        std::string buttons;
        screen.app.OnApp([&] {
            Kwd::Ui::Controls::Panel* panel =
                FormManager::ms_this->m_pFrame->GetCurrentForm() != nullptr
                    ? static_cast<BaseForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())->GetBasePanel()
                    : nullptr;
            for (int i = 0; panel != nullptr && i < panel->GetControlCount(); ++i) {
                if (auto* b = dynamic_cast<Kwd::Ui::Controls::Button*>(panel->GetControl(i))) {
                    buttons += b->GetText().ToUtf8() + "|";
                }
            }
        });
        std::string expected;
        for (const std::string& b : c.buttons) {
            expected += text(b) + "|";
        }
        EXPECT_EQ(buttons, expected);
    }
}

TEST(MyMusicForm, AnIconPlaysItsLibraryAndAnEmptyOneDoesNothing)
{
    {
        MyMusicScreen screen(0, 0);
        // The empty recent list: the icon neither plays nor switches; the row opens its form.
        ASSERT_TRUE(screen.TapRow(0, true));
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_MUSIC);
        ASSERT_TRUE(screen.TapRow(0, false));
        EXPECT_TRUE(
            screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_RECENTLY_PLAYED_TRACKS; }));
    }
    MyMusicScreen screen(1, 2);
    EXPECT_FALSE(screen.PlayerButtonShown());
    ASSERT_TRUE(screen.TapRow(0, true));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PLAYER; }));
    int playlist = -1;
    screen.app.OnApp([&] { playlist = MusicPlayer::ms_this->m_playlistType; });
    EXPECT_EQ(playlist, E_PLAYLIST_TYPE_RECENT);
    // Back on the tab while it plays: the player button; stopped, it goes.
    screen.app.Open(FORM_TYPE_MY_MUSIC, false);
    screen.app.host.Advance(200);
    EXPECT_TRUE(screen.PlayerButtonShown());
    screen.app.OnApp([] { MusicPlayer::ms_this->Stop(); });
    screen.app.host.RunUntilIdle();
    EXPECT_FALSE(screen.PlayerButtonShown());
    // The empty album's row opens the album form with its number.
    ASSERT_TRUE(screen.TapRow(2, true));
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_MUSIC);
    ASSERT_TRUE(screen.TapRow(2, false));
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
    int selected = -1;
    screen.app.OnApp([&] { selected = MusicPlayer::ms_this->m_selectedMyAlbumIndex; });
    EXPECT_EQ(selected, 0);
}

TEST(MyMusicForm, AMissingPlayerPictureFailsTheForm)
{
    MyMusicScreen screen(0, 0, "RES_PLAYER_VOLUME_NOSOUND");
    bool logged = false;
    for (const std::string& line : screen.app.LogLines()) {
        logged = logged || line.find(">>>>>> LoadPlayerBitmap() failed") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}
