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
#include "music/form/my_album_tracks_to_basket_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

BaseForm* MakeMyAlbum() { return new MyAlbumForm(); }
BaseForm* MakeToBasket() { return new MyAlbumTracksToBasketForm(); }

constexpr const char* kAddPath = "/1.2/basket/additem";
constexpr const char* kArtPath = "/files/art.png";
constexpr const char* kPricePath = "/1.2/release/tracks";
const json kAddOk = {{"body",
                      "<response status=\"ok\" version=\"1.2\"><basket id=\"B1\"><basketItems><basketItem id=\"i9\">"
                      "<type>track</type><trackId>t2</trackId></basketItem></basketItems></basket></response>"}};

struct Tune {
    const char* title;
    const char* id;
    bool priced = true;
};

// The app over the my-music probe with two user albums: "Other" holds one track, "Mine" (the
// selected one) holds `tunes`, priced 0.99 in `currency`. The basket holds `basketItems` items,
// the first holding the track "held0".
class MyAlbumScreen : public StoreScreen {
public:
    MyAlbumScreen(const std::vector<Tune>& tunes, int basketItems = 0, const wchar_t* currency = L"GBP",
                  const json& priceAnswers = json())
        : StoreScreen(Setup())
    {
        if (!priceAnswers.is_null()) {
            fixture.Script(kPricePath, priceAnswers);
        }
        FormManager::RegisterForm(FORM_TYPE_MY_ALBUM, &MakeMyAlbum);
        FormManager::RegisterForm(FORM_TYPE_MY_ALBUM_TO_BASKET, &MakeToBasket);
        // The album's and every track's art, for each of the two forms: the pick form finds the
        // pictures held unless the list's downloads are still on their way when it opens (a slow
        // run), and then asks again. An unscripted request fails, and its network box would
        // stand over the box a test taps.
        json pictures = json::array();
        for (std::size_t i = 0; i < 2 * (tunes.size() + 1); ++i) {
            pictures.push_back({{"kind", "file"}, {"path", app.host.HostPath("/Res/Common/tab.png")}});
        }
        fixture.Script(kArtPath, pictures);
        art_ = "https://127.0.0.1:" + std::to_string(fixture.Port()) + kArtPath;
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Other"));
            player.AddStreamingMp3InfoToMyAlbum(0, Info("Elsewhere", "o1", currency), -1);
            player.CreateMyAlbum(String(L"Mine"));
            for (const Tune& tune : tunes) {
                StreamingMp3AddInfo info = Info(tune.title, tune.id, currency);
                if (!tune.priced) {
                    info.formattedPrice = info.currency = String();
                    info.price = 0;
                }
                player.AddStreamingMp3InfoToMyAlbum(1, info, -1);
            }
            player.m_selectedMyAlbumIndex = 1;
            StoreScreen::FillBasket(basketItems);
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(FORM_TYPE_MY_ALBUM);
    }
    StreamingMp3AddInfo Info(const char* title, const char* id, const wchar_t* currency) const
    {
        StreamingMp3AddInfo info;
        info.imageUrl1 = String(art_.c_str());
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
                                "RES_COMMON_IMAGE_MELVORA_BAR_BG",       "RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML",
                                "RES_COMMON_IMAGE_LOADING_SMALL",        "RES_COMMON_IMAGE_NO_ITEMS_MUSIC",
                                "RES_COMMON_IMAGE_SELECT_ALL_BG"};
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
    int FooterItems()
    {
        return On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetFooter()->GetItemCount(); });
    }

private:
    std::string art_;
};

}  // namespace

TEST(MyAlbumForm, AnEmptyAlbumShowsNoListNoMenuAndTheAddAndEditItems)
{
    MyAlbumScreen screen({});
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_MY_ALBUM);
    EXPECT_TRUE(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetListView() == nullptr; }));
    EXPECT_TRUE(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetContextMenu() == nullptr; }));
    EXPECT_EQ(screen.FooterItems(), 2);
    EXPECT_EQ(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetHeader()->GetTitleText().ToUtf8(); }), "Mine");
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
    for (const json& answer :
         {json{{"status", 500}, {"body", "<response status=\"error\"/>"}}, json{{"kind", "drop"}}}) {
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

TEST(MyAlbumTracksToBasketForm, TicksFollowTheSelectAllRowAndEveryAnswerIsAwaited)
{
    MyAlbumScreen screen({{"alpha", "t1"}, {"beta", "t2"}, {"gamma", "t3"}});
    const json refused = {{"status", 500}, {"body", "<response status=\"error\"><error code=\"9\"/></response>"}};
    screen.fixture.Script(kAddPath, json::array({kAddOk, refused, kAddOk}));
    ASSERT_TRUE(screen.TapFooter(0));  // "add to basket"
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return screen.On<MyAlbumTracksToBasketForm>(
            [](MyAlbumTracksToBasketForm& f) { return f.GetListView() != nullptr; });
    }));
    auto read = [&](auto reader) { return screen.On<MyAlbumTracksToBasketForm>(reader); };
    auto checked = [&] { return read([](MyAlbumTracksToBasketForm& f) { return f.GetCheckedCount(); }); };
    auto allMarked = [&] {
        return read([](MyAlbumTracksToBasketForm& f) { return f.GetListView()->IsItemChecked(0); });
    };
    auto addEnabled = [&] {
        return read([](MyAlbumTracksToBasketForm& f) { return f.GetFooter()->IsItemEnabled(0); });
    };
    auto tapRow = [&](int row) {
        const Kwd::Graphics::Rectangle r =
            read([](MyAlbumTracksToBasketForm& f) { return f.GetListView()->ScreenBounds(); });
        return screen.app.host.Tap(r.x + 200, r.y + 100 * row + 50);
    };
    EXPECT_EQ(read([](MyAlbumTracksToBasketForm& f) { return f.GetListView()->GetItemCount(); }), 4);
    EXPECT_FALSE(addEnabled());
    ASSERT_TRUE(tapRow(0));
    EXPECT_EQ(checked(), 3);
    EXPECT_TRUE(addEnabled());
    ASSERT_TRUE(tapRow(2));  // beta
    EXPECT_EQ(checked(), 2);
    EXPECT_FALSE(allMarked());
    ASSERT_TRUE(tapRow(2));
    EXPECT_TRUE(allMarked());
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
    // Back only after the third answer, with the one refused told, not "added".
    EXPECT_EQ(screen.Calls(kAddPath), 3u);
    EXPECT_EQ(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); }),
              "1 could not be added");
}

TEST(MyAlbumTracksToBasketForm, TicksPastTheLimitAreToldAndTheFormLeaves)
{
    MyAlbumScreen screen({{"alpha", "t1"}, {"beta", "t2"}, {"gamma", "t3"}}, 398);
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return screen.On<MyAlbumTracksToBasketForm>(
            [](MyAlbumTracksToBasketForm& f) { return f.GetListView() != nullptr; });
    }));
    const Kwd::Graphics::Rectangle r = screen.On<MyAlbumTracksToBasketForm>(
        [](MyAlbumTracksToBasketForm& f) { return f.GetListView()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 50));
    ASSERT_TRUE(screen.TapFooter(0));
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
    screen.app.host.RunUntilIdle();
    ASSERT_TRUE(screen.TapBoxOk());
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
    EXPECT_EQ(screen.Calls(kAddPath), 0u);
}

TEST(MyAlbumForm, AMissingPriceIsAskedAndShownOrStaysEmptyWhenRefused)
{
    const std::string priced =
        "<response status=\"ok\" version=\"1.2\"><tracks><totalItems>1</totalItems>"
        "<track id=\"t1\"><price><currency>EUR</currency><value>1.49</value>"
        "<formattedPrice>1.49 EUR</formattedPrice></price></track></tracks></response>";
    struct Case {
        json answer;
        const char* price;
        const char* totalTail;
    };
    for (const Case& c : {Case{{{"body", priced}}, "1.49 EUR", "EUR1.49"},
                          Case{{{"status", 500}, {"body", "<response status=\"error\"/>"}}, "", "0.00"}}) {
        SCOPED_TRACE(c.price);
        MyAlbumScreen screen(std::vector<Tune>{{"alpha", "t1", false}}, 0, L"", json::array({c.answer}));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kPricePath) == 1; }));
        auto price = [&] {
            return screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetBasketRenderer(0)->GetPrice().ToUtf8(); });
        };
        screen.app.host.WaitFor([&] { return std::string(c.price).empty() || price() == c.price; });
        screen.app.host.Advance(2500);
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(price(), c.price);
        const std::vector<std::string> totals = screen.Drawn(32);
        ASSERT_FALSE(totals.empty());
        const std::string& total = totals.back();
        EXPECT_EQ(total.substr(total.size() - std::string(c.totalTail).size()), c.totalTail) << total;
    }
}
