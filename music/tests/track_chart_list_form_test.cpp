// The two track lists over the running app, against the service stand-in: the weekly chart steps
// back a day at a time when the service has none; a held list shows at once; the basket button
// adds one track within the basket's 400 and follows the basket and the price; a tap previews the
// row's clip; the artist's list is pulled page by page, and a screen made again over held pages
// asks for the page after them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/form/track_chart_list_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

BaseForm* MakeTopTracks() { return new TopTracksForm(); }
BaseForm* MakeArtistTopTracks() { return new ArtistTopTracksForm(); }

constexpr const char* kTrackListChartPath = "/1.2/track/chart";
constexpr const char* kTrackListArtistPath = "/1.2/artist/toptracks";
constexpr const char* kTrackListAddPath = "/1.2/basket/additem";
constexpr const char* kTrackListCoverPath = "/files/track-cover.png";
constexpr FormType kTopTracks = 8, kArtistTopTracks = 31;

json TrackListOk(const std::string& inner) { return {{"body", "<response status=\"ok\">" + inner + "</response>"}}; }

std::string TrackListXml(const std::string& id, const std::string& cover)
{
    return "<track id=\"" + id + "\"><title>T" + id + "</title><artist id=\"a1\"><name>Ann</name></artist>" +
           "<release id=\"r" + id + "\"><title>R</title><image>" + cover + "</image></release>" +
           "<price><currency>GBP</currency><value>0.79</value><formattedPrice>0.79 GBP</formattedPrice></price>" +
           "</track>";
}

// The app over my music, the basket B1 holding `basketItems` items, the artist a1 current.
class TrackListScreen : public StoreScreen {
public:
    explicit TrackListScreen(int basketItems = 0) : StoreScreen(Setup())
    {
        FormManager::RegisterForm(kTopTracks, &MakeTopTracks);
        FormManager::RegisterForm(kArtistTopTracks, &MakeArtistTopTracks);
        json pictures = json::array();
        for (int i = 0; i < 80; ++i) {
            pictures.push_back({{"kind", "file"}, {"path", app.host.HostPath("/Res/Common/tab.png")}});
        }
        fixture.Script(kTrackListCoverPath, pictures);
        cover = "http://127.0.0.1:" + std::to_string(fixture.Port()) + kTrackListCoverPath;
        app.OnApp([&] {
            StoreScreen::FillBasket(basketItems);
            DataManager& data = *DataManager::ms_this;
            data.SetBasketLoaded(true);
            data.SetCurrentArtistID(String(L"a1"));
            data.SetCurrentArtistName(String(L"Ann"));
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
    }
    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL",   "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                                "RES_COMMON_IMAGE_LOADING_SMALL",          "RES_COMMON_IMAGE_MELVORA_BAR_BG",
                                "RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML",  "RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED",
                                "RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED"};
        for (int i = 0; i < 10; ++i) {
            setup.commonPictures.push_back("RES_COMMON_IMAGE_PROCESSING_" + std::to_string(i));
        }
        return setup;
    }
    // The weekly chart held with the tracks `ids`, each priced `price` (none asked yet when empty).
    void HoldChart(const std::vector<std::string>& ids, const char* price = "0.79 GBP")
    {
        app.OnApp([&] {
            DataManager& data = *DataManager::ms_this;
            for (const std::string& id : ids) {
                auto* track = new Track();
                track->strId = String(id.c_str());
                track->strTitle = String(("T" + id).c_str());
                track->strReleaseId = String(("r" + id).c_str());
                track->strImageSmall = String(cover.c_str());
                track->strFormattedPrice = String(price);
                track->fPrice = std::string(price).empty() ? 0.0f : 0.79f;
                data.AddTrack(track);
                auto* entry = new TopTrack();
                entry->strId = String(id.c_str());
                data.AddTopTrack(entry);
            }
        });
    }
    std::string Chart(int from, int n) const
    {
        std::string items;
        for (int i = from; i < from + n; ++i) {
            items += "<chartItem><position>" + std::to_string(i + 1) + "</position>" +
                     TrackListXml("t" + std::to_string(i), cover) + "</chartItem>";
        }
        return "<chart>" + items + "</chart>";
    }
    // A page of the artist's tracks from `from`, `n` of them, of `total`.
    json ArtistPage(int from, int n, int total) const
    {
        std::string tracks = "<tracks><totalItems>" + std::to_string(total) + "</totalItems>";
        for (int i = from; i < from + n; ++i) {
            tracks += TrackListXml("s" + std::to_string(i), cover);
        }
        return TrackListOk(tracks + "</tracks>");
    }
    int Rows()
    {
        return On<TrackChartListForm>(
            [](TrackChartListForm& f) { return f.GetListView() != nullptr ? f.GetListView()->GetItemCount() : -1; });
    }
    // The basket button of row `row` (the list shows rows of 100 from its top).
    bool TapBasket(int row)
    {
        const auto r = On<TrackChartListForm>([](TrackChartListForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(r.x + r.width - 40, r.y + 100 * row + 40);
    }
    bool TapRow(int row)
    {
        const auto r = On<TrackChartListForm>([](TrackChartListForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(r.x + 200, r.y + 100 * row + 50);
    }
    bool BasketEnabled(int row)
    {
        return On<TrackChartListForm>([row](TrackChartListForm& f) {
            const TopTracksBasketRenderer* basket = f.GetBasketRenderer(row);
            return basket != nullptr && basket->GetEnable();
        });
    }
    // Pulls the list up until the artist screen asks one more page, or a few times.
    bool PullToEnd()
    {
        const std::size_t asked = Calls(kTrackListArtistPath);
        const auto r = On<TrackChartListForm>([](TrackChartListForm& f) { return f.GetListView()->ScreenBounds(); });
        for (int pull = 0; pull < 12 && Calls(kTrackListArtistPath) == asked; ++pull) {
            if (!app.host.Drag(240, r.y + r.height - 20, 240, r.y + 20, 8)) {
                return false;
            }
        }
        return true;
    }

    std::string cover;
};

}  // namespace

TEST(TopTracksForm, AChartWithoutEntriesIsAskedForTheDaysBefore)
{
    struct Row {
        const char* what;
        int emptyAnswers;
        std::vector<std::string> toDates;
    };
    const Row rows[] = {
        {"three days without", 3, {"20110301", "20110228", "20110227", "20110226"}},
        {"none for eleven days",
         12,
         {"20110301", "20110228", "20110227", "20110226", "20110225", "20110224", "20110223", "20110222", "20110221",
          "20110220", "20110219"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TrackListScreen screen;
        json answers = json::array();
        for (int i = 0; i < row.emptyAnswers; ++i) {
            answers.push_back(TrackListOk("<chart/>"));
        }
        answers.push_back(TrackListOk(screen.Chart(0, 2)));
        screen.fixture.Script(kTrackListChartPath, answers);
        screen.app.Open(kTopTracks);
        const bool exhausted = row.emptyAnswers > TopTracksForm::kMaxRetries;
        if (exhausted) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf("STR_TIME_SET_MSG")); }));
            ASSERT_TRUE(screen.TapBoxOk());
        } else {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Rows() == 2; }));
        }
        screen.app.host.Advance(300);
        EXPECT_EQ(screen.PopupId(), 0);
        std::vector<std::string> asked;
        for (const json& sent : screen.fixture.RequestsTo(kTrackListChartPath)) {
            asked.push_back(StoreScreen::Param(sent, "toDate"));
        }
        EXPECT_EQ(asked, row.toDates);
        EXPECT_EQ(
            screen.On<TrackChartListForm>([](TrackChartListForm& f) { return f.GetFooterBar()->IsItemEnabled(2); }),
            !exhausted)
            << "the picks open only with a list";
    }
}

TEST(TopTracksForm, TheBasketButtonAddsOneTrackWithinTheBasketsLimit)
{
    struct Row {
        const char* what;
        int held;
        const char* price;  // empty: asked by the screen, then 0.79 GBP
        bool inBasket;      // t1 is in the basket already
        bool enabled;       // the button once the row has its price
        bool sent;
    };
    const Row rows[] = {
        {"399 held", 399, "0.79 GBP", false, true, true},
        {"400 held: the limit told", 400, "0.79 GBP", false, true, false},
        {"no price", 0, "N/A", false, false, false},
        {"the track in the basket", 0, "0.79 GBP", true, false, false},
        {"the price asked, then the button", 0, "", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TrackListScreen screen(row.held);
        screen.HoldChart({"t0", "t1"}, row.price);
        if (row.inBasket) {
            screen.app.OnApp([] {
                auto* item = new BasketItem();
                item->strId = String(L"b1");
                item->strType = String(L"track");
                item->strTrackId = String(L"t1");
                DataManager::ms_this->AddBasketItem(item);
            });
        }
        // The two price requests go out together and reach the service in either order, so
        // each answer's page holds both tracks and each request finds its own there.
        const json page = {
            {"kind", "hold"},
            {"then", TrackListOk("<tracks><totalItems>2</totalItems>" + TrackListXml("t0", screen.cover) +
                                 TrackListXml("t1", screen.cover) + "</tracks>")}};
        const json prices = json::array({page, page});
        screen.fixture.Script("/1.2/release/tracks", prices);
        screen.fixture.Script(kTrackListAddPath,
                              json::array({TrackListOk("<basket id=\"B1\"><basketItems><basketItem id=\"n\"><type>"
                                                       "track</type><trackId>t1</trackId></basketItem></basketItems>"
                                                       "</basket>")}));
        screen.app.Open(kTopTracks);
        EXPECT_EQ(screen.PopupId(), 0) << "a held chart shows at once";
        EXPECT_EQ(screen.Calls(kTrackListChartPath), 0u);
        ASSERT_EQ(screen.Rows(), 2);
        if (std::string(row.price).empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls("/1.2/release/tracks") == 2; }));
            EXPECT_FALSE(screen.BasketEnabled(1)) << "no price yet";
            screen.fixture.Release();
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BasketEnabled(1); }));
            EXPECT_EQ(screen.Calls("/1.2/release/tracks"), 2u) << "one price request a track";
        } else {
            screen.app.host.RunUntilIdle();
            EXPECT_EQ(screen.Calls("/1.2/release/tracks"), 0u) << "held prices are not asked";
        }
        EXPECT_EQ(screen.BasketEnabled(1), row.enabled);
        ASSERT_TRUE(screen.TapBasket(1));
        if (row.held >= 400) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        if (row.sent) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kTrackListAddPath) == 1; }));
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0 && !screen.BasketEnabled(1); }));
            const json sent = screen.fixture.RequestsTo(kTrackListAddPath);
            EXPECT_EQ(StoreScreen::Param(sent[0], "trackid"), "t1");
            EXPECT_EQ(StoreScreen::Param(sent[0], "releaseid"), "rt1");
            EXPECT_EQ(screen.On<TrackChartListForm>(
                          [](TrackChartListForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); }),
                      "Added to basket");
        } else {
            screen.app.host.RunUntilIdle();
            EXPECT_EQ(screen.Calls(kTrackListAddPath), 0u);
        }
    }
}

TEST(TopTracksForm, ATapPreviewsPausesAndResumesTheRowsClipAndAFailedClipIsTold)
{
    TrackListScreen screen;
    screen.HoldChart({"t0", "t1", "t2"});
    const std::string clip = "http://127.0.0.1:" + std::to_string(screen.fixture.Port()) + "/clips/t0.mp3";
    screen.fixture.Script("/1.2/track/preview",
                          json::array({TrackListOk("<url>" + clip + "</url>"),
                                       {{"kind", "hold"}, {"then", TrackListOk("<url>" + clip + "</url>")}},
                                       {{"status", 500}, {"body", "no"}}}));
    const json file = {{"kind", "file"}, {"path", MakeMp3("four", 4)}};
    screen.fixture.Script("/clips/t0.mp3", json::array({file, file}));
    screen.app.Open(kTopTracks);
    const auto playState = [&](int row) {
        return screen.On<TrackChartListForm>([row](TrackChartListForm& f) {
            const TopTracksPlayRenderer* play = f.GetPlayRenderer(row);
            return play != nullptr ? static_cast<int>(play->GetState()) : -1;
        });
    };
    const auto playerState = [&] {
        MusicPlayerState state = E_PLAYER_STATE_STOPPED;
        screen.app.OnApp([&] { state = MusicPlayer::ms_this->GetPlayerState(); });
        return state;
    };
    const auto previewed = [&] {
        std::string id;
        screen.app.OnApp([&] {
            const MP3Info* now = MusicPlayer::ms_this->GetNowMP3Info();
            id = MusicPlayer::ms_this->m_bPreviewMode && now != nullptr ? now->trackId.ToUtf8() : "";
        });
        return id;
    };
    ASSERT_TRUE(screen.TapRow(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PLAYING; }));
    screen.app.host.Advance(TrackChartListForm::kPlayTimerMs * 3);
    EXPECT_EQ(playState(0), 1);
    EXPECT_GT(screen.On<TrackChartListForm>([](TrackChartListForm& f) { return f.GetRowRenderer(0)->GetDuration(); }),
              0)
        << "the bar follows the clip";
    ASSERT_TRUE(screen.TapRow(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PAUSED && playState(0) == 2; }));
    ASSERT_TRUE(screen.TapRow(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PLAYING && playState(0) == 1; }));

    // Another row takes the preview; the first is back to its cover.
    ASSERT_TRUE(screen.TapRow(2));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return previewed() == "t2" && playState(2) == 1; }));
    EXPECT_EQ(playState(0), 0);
    // A release only frees requests the service already holds.
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls("/1.2/track/preview") == 2; }));
    screen.fixture.Release();

    // A clip the service cannot give is told for three seconds and the row's bar is cleared.
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PLAYING; }));
    ASSERT_TRUE(screen.TapRow(1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Network connection error"); }));
    screen.app.host.Advance(3000);
    screen.app.OnApp([] {});
    EXPECT_EQ(screen.On<TrackChartListForm>([](TrackChartListForm& f) { return f.GetRowRenderer(1)->GetBuffering(); }),
              0);
    screen.app.Open(FORM_TYPE_PLAYER);
    EXPECT_EQ(previewed(), "") << "leaving the list ends the preview";
}

TEST(ArtistTopTracksForm, PagesFollowTheListsEndAndAScreenMadeAgainAsksTheNextOne)
{
    TrackListScreen screen;
    screen.fixture.Script(
        kTrackListArtistPath,
        json::array({screen.ArtistPage(0, 20, 45), screen.ArtistPage(20, 20, 45), screen.ArtistPage(40, 5, 45)}));
    screen.app.Open(kArtistTopTracks);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Rows() == 20; }));
    EXPECT_EQ(
        screen.On<TrackChartListForm>([](TrackChartListForm& f) { return f.GetHeader()->GetTitleText().ToUtf8(); }),
        "Ann");
    ASSERT_TRUE(screen.PullToEnd());
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Rows() == 40; }));
    // Made again over the forty held: the next asked is page 3, not page 2 again.
    screen.app.Open(FORM_TYPE_PLAYER);
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kArtistTopTracks; }));
    ASSERT_EQ(screen.Rows(), 40);
    ASSERT_TRUE(screen.PullToEnd());
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Rows() == 45; }));
    ASSERT_TRUE(screen.PullToEnd());
    screen.app.host.RunUntilIdle();
    const std::vector<std::string> pages = screen.PagesAsked(kTrackListArtistPath, "artistid", "a1");
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"})) << "at 45 of 45 nothing more is asked";
    EXPECT_EQ(screen.Rows(), 45);
}

TEST(ArtistTopTracksForm, AFailedPageTellsTheNetworkAndGoesBack)
{
    TrackListScreen screen;
    screen.fixture.Script(kTrackListArtistPath, json::array({{{"status", 500}, {"body", "no"}}}));
    screen.app.Open(kArtistTopTracks);
    ASSERT_NO_FATAL_FAILURE(screen.ExpectNetworkBoxThenBack(FORM_TYPE_MY_MUSIC));
}

// A back made while the failure's box waits is the user's one back: once the box returns, the
// list left does not go back a second time from the screen the user came back to.
TEST(ArtistTopTracksForm, ABackWhileItsFailureIsToldIsNotMadeTwice)
{
    TrackListScreen screen;
    screen.fixture.Script(kTrackListArtistPath, json::array({{{"status", 500}, {"body", "no"}}}));
    screen.app.Open(FORM_TYPE_PLAYER);
    screen.app.Open(kArtistTopTracks);
    ASSERT_TRUE(
        screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf("STR_NETWORK_CONNECTION_ERROR_MSG")); }));
    const std::vector<int> history = screen.app.History();
    screen.app.Back();
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_PLAYER);
    screen.app.host.Advance(5000);
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_PLAYER);
    EXPECT_EQ(screen.app.History(), std::vector<int>(history.begin(), history.end() - 1));
}
