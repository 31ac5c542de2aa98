// The user album screen over the running app, against the service stand-in: the selected album
// (not the first) with its footer, total and menu, a row playing the album from its track, and
// a basket button adding one track, refused by the basket's limit, by a track already held, or
// by the service.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/host/screen.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/data/data_manager.h"
#include "music/form/my_album_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

BaseForm* MakeMyAlbum() { return new MyAlbumForm(); }

constexpr const char* kAddPath = "/1.2/basket/additem";
const json kAddOk = {{"body",
                       "<response status=\"ok\" version=\"1.2\"><basket id=\"B1\"><basketItems><basketItem id=\"i9\">"
                       "<type>track</type><trackId>t2</trackId></basketItem></basketItems></basket></response>"}};

struct Tune {
    const char* title;
    const char* id;
};

// The app over the my-music probe with two user albums: "Other" holds one track, "Mine" (the
// selected one) holds `tunes`, priced 0.99 in `currency`. The basket holds `basketItems` items,
// the first holding the track "held0".
class MyAlbumScreen : public StoreScreen {
public:
    MyAlbumScreen(const std::vector<Tune>& tunes, int basketItems = 0, const wchar_t* currency = L"GBP")
        : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_MY_ALBUM, &MakeMyAlbum);
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Other"));
            player.AddStreamingMp3InfoToMyAlbum(0, Info("Elsewhere", "o1", currency), -1);
            player.CreateMyAlbum(String(L"Mine"));
            for (const Tune& tune : tunes) {
                player.AddStreamingMp3InfoToMyAlbum(1, Info(tune.title, tune.id, currency), -1);
            }
            player.m_selectedMyAlbumIndex = 1;
            DataManager& data = *DataManager::ms_this;
            data.SetBasketID(String(L"B1"));
            for (int i = 0; i < basketItems; ++i) {
                auto* item = new BasketItem();
                item->strId = String(("i" + std::to_string(i)).c_str());
                item->strType = String(L"track");
                item->strTrackId = String(("held" + std::to_string(i)).c_str());
                data.AddBasketItem(item);
            }
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(FORM_TYPE_MY_ALBUM);
    }
    static StreamingMp3AddInfo Info(const char* title, const char* id, const wchar_t* currency)
    {
        StreamingMp3AddInfo info;
        info.title = String(title);
        info.trackId = String(id);
        info.albumId = String(L"alb");
        info.artistName = String(L"Someone");
        info.currency = String(currency);
        info.formattedPrice = String(L"0.99");
        info.price = 0.99f;
        return info;
    }
    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                                "RES_COMMON_IMAGE_MELVORA_BAR_BG", "RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML",
                                "RES_COMMON_IMAGE_LOADING_SMALL", "RES_COMMON_IMAGE_NO_ITEMS_MUSIC"};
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
            On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(r.x + x, r.y + 100 * row + 50);
    }
    bool BasketEnabled(int row)
    {
        return On<MyAlbumForm>([row](MyAlbumForm& f) { return f.GetBasketRenderer(row)->GetEnable(); });
    }
    int FooterItems() { return On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetFooter()->GetItemCount(); }); }
};

}  // namespace

TEST(MyAlbumForm, AnEmptyAlbumShowsNoListNoMenuAndTheAddAndEditItems)
{
    MyAlbumScreen screen({});
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_ALBUM);
    EXPECT_TRUE(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetListView() == nullptr; }));
    EXPECT_TRUE(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetContextMenu() == nullptr; }));
    EXPECT_EQ(screen.FooterItems(), 2);
    EXPECT_EQ(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetHeader()->GetTitleText().ToUtf8(); }),
              "Mine");
    // No total: the only line at the total's size would be it.
    EXPECT_TRUE(screen.Drawn(32).empty());
    EXPECT_EQ(screen.Drawn(40), (std::vector<std::string>{StoreScreen::Text(L"STR_MUSIC_NO_TRACKS")}));
}

TEST(MyAlbumForm, TheSelectedAlbumsRowsTotalAndMenu)
{
    struct Case {
        const wchar_t* currency;
        const char* tail;
    };
    for (const Case& c : {Case{L"\u20ac", "1.98\u20ac"}, Case{L"GBP", "GBP1.98"}}) {
        MyAlbumScreen screen({{"alpha", "t1"}, {"beta", "t2"}}, 0, c.currency);
        EXPECT_EQ(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetListView()->GetItemCount(); }), 2);
        EXPECT_EQ(screen.FooterItems(), 3);
        const std::vector<std::string> titles = screen.Drawn(38);
        ASSERT_GE(titles.size(), 2u);
        EXPECT_EQ(titles[0], "alpha");
        // The other album's track would make 2.97.
        const std::vector<std::string> totals = screen.Drawn(32);
        ASSERT_FALSE(totals.empty());
        const std::string& total = totals.back();
        EXPECT_EQ(total.substr(total.size() - std::string(c.tail).size()), c.tail) << total;
    }
    MyAlbumScreen screen(std::vector<Tune>{{"alpha", "t1"}});
    ASSERT_TRUE(screen.TapFooter(2));  // "more"
    EXPECT_TRUE(screen.app.host.WaitFor(
        [&] { return screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetContextMenu()->GetShowState(); }); }));
}

TEST(MyAlbumForm, ARowPlaysTheSelectedAlbumFromItsTrack)
{
    MyAlbumScreen screen({{"alpha", "t1"}, {"beta", "t2"}});
    ASSERT_TRUE(screen.TapRow(1, 200));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PLAYER; }));
    std::string now;
    int album = -1;
    screen.app.OnApp([&] {
        const MP3Info* info = MusicPlayer::ms_this->GetNowMP3Info();
        now = info != nullptr ? info->trackId.ToUtf8() : "none";
        album = MusicPlayer::ms_this->m_myAlbumIndex;
    });
    EXPECT_EQ(now, "t2");
    EXPECT_EQ(album, 1);
}

TEST(MyAlbumForm, ABasketButtonAddsItsTrackOnceAndKeepsItsStateOnFailure)
{
    // Sent and answered: disabled; a disabled button asks nothing more.
    {
        MyAlbumScreen screen({{"alpha", "t1"}, {"beta", "t2"}});
        screen.fixture.Script(kAddPath, json::array({kAddOk}));
        ASSERT_TRUE(screen.TapRow(1, 440));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kAddPath) == 1 && screen.PopupId() == 0; }));
        EXPECT_EQ(StoreScreen::Param(screen.fixture.RequestsTo(kAddPath)[0], "trackid"), "t2");
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return !screen.BasketEnabled(1); }));
        EXPECT_TRUE(screen.BasketEnabled(0));
        ASSERT_TRUE(screen.TapRow(1, 440));
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(screen.Calls(kAddPath), 1u);
    }
    // Refused or dropped: the popup closes, the network is told, the button stays enabled.
    for (const json& answer : {json{{"status", 500}, {"body", "<response status=\"error\"/>"}},
                               json{{"kind", "drop"}}}) {
        SCOPED_TRACE(answer.dump());
        MyAlbumScreen screen(std::vector<Tune>{{"alpha", "t1"}});
        screen.fixture.Script(kAddPath, json::array({answer}));
        ASSERT_TRUE(screen.TapRow(0, 440));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kAddPath) == 1 && screen.PopupId() != 500; }));
        screen.app.host.RunUntilIdle();
        EXPECT_TRUE(screen.BasketEnabled(0));
    }
}

TEST(MyAlbumForm, AHeldTrackAndAFullBasketSendNothing)
{
    struct Case {
        const char* id;
        int held;
        bool box;
    };
    // held0 is in the basket; 400 items fill it; 399 leave room for one.
    for (const Case c : {Case{"held0", 1, false}, Case{"t1", 400, true}, Case{"t1", 399, false}}) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.held));
        MyAlbumScreen screen({{"alpha", c.id}}, c.held);
        screen.fixture.Script(kAddPath, json::array({kAddOk}));
        const bool held = std::string(c.id) == "held0";
        EXPECT_EQ(screen.BasketEnabled(0), !held);
        ASSERT_TRUE(screen.TapRow(0, 440));
        if (c.box) {
            EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
            screen.app.host.RunUntilIdle();
            ASSERT_TRUE(screen.TapBoxOk());
        }
        const std::size_t expected = held || c.box ? 0u : 1u;
        screen.app.host.WaitFor([&] { return screen.Calls(kAddPath) == expected && screen.PopupId() == 0; });
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(screen.Calls(kAddPath), expected);
    }
}
