// The recently played screen over the running app, against the service stand-in: store tracks
// with their price and basket button beside files of the phone without, the basket's limit, and
// the list made again in the player's new order when a file starts.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/host/screen.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/data/data_manager.h"
#include "music/form/recently_played_tracks_form.h"
#include "music_harness.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

BaseForm* MakeRecent() { return new RecentlyPlayedTracksForm(); }

// The app over the featured probe with, newest first, the store track "s1" (priced 0.99) and
// the files a.mp3 and b.mp3 in the recently played list; the basket holds `basketItems`.
class RecentScreen : public StoreScreen {
public:
    explicit RecentScreen(bool filled = true, int basketItems = 0) : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_RECENTLY_PLAYED_TRACKS, &MakeRecent);
        fs::create_directories(app.host.HostPath("/Media/Sounds"));
        for (const char* name : {"a", "b"}) {
            fs::copy_file(MakeMp3("three", 3), app.host.HostPath(std::string("/Media/Sounds/") + name + ".mp3"),
                          fs::copy_options::overwrite_existing);
        }
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllRecentPlaylist();
            if (filled) {
                player.AddLocalMp3InfoToRecentPlaylist(String(L"/Media/Sounds/b.mp3"), 0);
                player.AddLocalMp3InfoToRecentPlaylist(String(L"/Media/Sounds/a.mp3"), 0);
                StreamingMp3AddInfo info;
                info.title = String(L"Store song");
                info.trackId = String(L"s1");
                info.albumId = String(L"alb");
                info.artistName = String(L"Someone");
                info.formattedPrice = String(L"0.99");
                info.price = 0.99f;
                player.AddStreamingMp3InfoToRecentPlaylist(info, 0);
            }
            DataManager& data = *DataManager::ms_this;
            data.SetBasketID(String(L"B1"));
            for (int i = 0; i < basketItems; ++i) {
                auto* item = new BasketItem();
                item->strId = String(("i" + std::to_string(i)).c_str());
                item->strType = String(L"track");
                data.AddBasketItem(item);
            }
        });
        app.Open(FORM_TYPE_FEATURED, false);
        app.Open(FORM_TYPE_RECENTLY_PLAYED_TRACKS);
    }
    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                                "RES_COMMON_IMAGE_MELVORA_BAR_BG", "RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML",
                                "RES_COMMON_IMAGE_LOADING_SMALL"};
        return setup;
    }
    std::vector<std::string> Drawn(int size)
    {
        app.host.RunUntilIdle();
        std::vector<std::string> out;
        for (const auto& text : Kwd::Host::Screen::TextTrace()) {
            if (text.size == size) {
                out.push_back(text.text);
            }
        }
        return out;
    }
    bool TapRow(int row, int x)
    {
        const Kwd::Graphics::Rectangle r =
            On<RecentlyPlayedTracksForm>([](RecentlyPlayedTracksForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(r.x + x, r.y + 100 * row + 50);
    }
};

}  // namespace

TEST(RecentlyPlayedTracksForm, StoreTracksHaveAPriceAndABasketButtonFilesHaveNeither)
{
    RecentScreen screen;
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_RECENTLY_PLAYED_TRACKS);
    EXPECT_EQ(screen.On<RecentlyPlayedTracksForm>(
                  [](RecentlyPlayedTracksForm& f) { return f.GetListView()->GetItemCount(); }),
              3);
    // One price is drawn: the store track's.
    EXPECT_EQ(screen.Drawn(25), (std::vector<std::string>{"0.99"}));
    screen.fixture.Script("/1.2/basket/additem",
                          json::array({{{"body",
                                         "<response status=\"ok\" version=\"1.2\"><basket id=\"B1\"><basketItems>"
                                         "<basketItem id=\"i9\"><type>track</type><trackId>s1</trackId>"
                                         "</basketItem></basketItems></basket></response>"}}}));
    ASSERT_TRUE(screen.TapRow(0, 440));
    ASSERT_TRUE(
        screen.app.host.WaitFor([&] { return screen.Calls("/1.2/basket/additem") == 1 && screen.PopupId() == 0; }));
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return !screen.On<RecentlyPlayedTracksForm>(
            [](RecentlyPlayedTracksForm& f) { return f.GetBasketRenderer(0)->GetEnable(); });
    }));
}

TEST(RecentlyPlayedTracksForm, AnEmptyListShowsNoListAndTheLimitStopsABasketTap)
{
    {
        RecentScreen screen(false);
        EXPECT_TRUE(screen.On<RecentlyPlayedTracksForm>(
            [](RecentlyPlayedTracksForm& f) { return f.GetListView() == nullptr; }));
        EXPECT_EQ(screen.On<RecentlyPlayedTracksForm>(
                      [](RecentlyPlayedTracksForm& f) { return f.GetFooter()->GetItemCount(); }),
                  0);
    }
    RecentScreen screen(true, 400);
    ASSERT_TRUE(screen.TapRow(0, 440));
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
    screen.app.host.RunUntilIdle();
    ASSERT_TRUE(screen.TapBoxOk());
    EXPECT_EQ(screen.Calls("/1.2/basket/additem"), 0u);
}

TEST(RecentlyPlayedTracksForm, AFileStartedWhileShownRemakesTheListInThePlayersOrder)
{
    RecentScreen screen;
    // Row 2 is b.mp3; started from the device list, it moves to the top of the recent list.
    screen.app.OnApp([] {
        MusicPlayer& player = *MusicPlayer::ms_this;
        player.RemoveAllLocalPlaylist();
        player.AddLocalMp3Info(1, String(), 20);
        for (int i = 0; i < player.GetLocalPlaylist()->GetCount(); ++i) {
            if (player.GetLocalPlaylist()->GetAt(i)->filePath == String(L"/Media/Sounds/b.mp3")) {
                player.PlayLocalMusic(i);
            }
        }
    });
    screen.app.host.Advance(500);
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        std::string first;
        screen.app.OnApp([&] { first = MusicPlayer::ms_this->GetRecentAt(0)->filePath.ToUtf8(); });
        return first == "/Media/Sounds/b.mp3";
    }));
    screen.app.host.Advance(100);
    EXPECT_EQ(screen.On<RecentlyPlayedTracksForm>(
                  [](RecentlyPlayedTracksForm& f) { return f.GetListView()->GetItemCount(); }),
              3);
    // The rows were made again: without, the store track made first would still head the list.
    const std::vector<std::string> titles = screen.Drawn(38);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "b.mp3");
}
