// The track lists' pick screens over the running app, against the service stand-in: ticked tracks
// go to the basket one request each (the chart's screen refuses only a basket over its 400, the
// artist's counts the ticks too), refused adds are told; or straight into the chosen user album
// within the 1000 tracks, written to the play-list file (read by Python's xml.etree), a failed
// write told with no confirmation and the tracks kept unsaved.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/form/select_my_album_form.h"
#include "music/form/track_chart_list_form.h"
#include "music/form/track_chart_pick_forms.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

constexpr const char* kTrackPickAddPath = "/1.2/basket/additem";
constexpr FormType kChart = 8, kChartToMyAlbum = 9, kChartToBasket = 10;
constexpr FormType kArtist = 31, kArtistToMyAlbum = 32, kArtistToBasket = 33;

json TrackPickAnswer(bool ok)
{
    return ok ? json{{"body", "<response status=\"ok\"><basket id=\"B1\"/></response>"}}
              : json{{"status", 500}, {"body", "no"}};
}

// Six tracks s0 to s5 in the chart and in the artist a1's list, priced, with no cover; the basket
// holding `basketItems`; "Mine" holding s0 and "Other" `otherTracks`; then `browse` and `pick`.
class TrackPickScreen : public StoreScreen {
public:
    TrackPickScreen(FormType browse, FormType pick, int basketItems = 0, int otherTracks = 0) : StoreScreen(PickSetup())
    {
        FormManager::RegisterForm(kChart, &MakeForm<TopTracksForm>);
        FormManager::RegisterForm(kArtist, &MakeForm<ArtistTopTracksForm>);
        FormManager::RegisterForm(kChartToMyAlbum, &MakeForm<TopTracksToMyAlbumForm>);
        FormManager::RegisterForm(kChartToBasket, &MakeForm<TopTracksToBasketForm>);
        FormManager::RegisterForm(kArtistToMyAlbum, &MakeForm<ArtistTopTracksToMyAlbumForm>);
        FormManager::RegisterForm(kArtistToBasket, &MakeForm<ArtistTopTracksToBasketForm>);
        FormManager::RegisterForm(FORM_TYPE_SELECT_MY_ALBUM, &MakeForm<SelectMyAlbumForm>);
        app.OnApp([&] {
            StoreScreen::FillBasket(basketItems);
            DataManager& data = *DataManager::ms_this;
            data.SetBasketLoaded(true);
            data.SetCurrentArtistID(String(L"a1"));
            data.SetCurrentArtistName(String(L"Ann"));
            for (int i = 0; i < 6; ++i) {
                const std::string id = "s" + std::to_string(i);
                auto* track = new Track();
                track->strId = String(id.c_str());
                track->strTitle = String(("T" + id).c_str());
                track->strReleaseId = String(("r" + id).c_str());
                track->strFormattedPrice = String(L"0.79 GBP");
                track->fPrice = 0.79f;
                data.AddTrack(track);
                auto* entry = new TopTrack();
                entry->strId = String(id.c_str());
                data.AddTopTrack(entry);
                data.AddArtistTopTrack(String(id.c_str()));
            }
            StoreScreen::FillUserAlbums("s0", otherTracks);
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(browse);
        app.Open(pick);
    }
    std::string Notice()
    {
        app.host.RunUntilIdle();
        return On<TrackChartListForm>([](TrackChartListForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); });
    }
};

}  // namespace

TEST(TracksToBasketForm, EachTickedTrackIsAddedWithinTheBasketsLimit)
{
    struct Row {
        const char* what;
        FormType browse, pick;
        int held;
        std::vector<int> rows;
        std::vector<bool> answers;  // in the order they come
        const char* notice;         // null: the limit box, nothing sent
    };
    const Row rows[] = {
        {"chart, 400 held, all six", kChart, kChartToBasket, 400, {0}, std::vector<bool>(6, true), "Added to basket"},
        {"chart, 401 held", kChart, kChartToBasket, 401, {1}, {}, nullptr},
        {"artist, 395 held and five",
         kArtist,
         kArtistToBasket,
         395,
         {1, 2, 3, 4, 5},
         std::vector<bool>(5, true),
         "Added to basket"},
        {"artist, 395 held and six", kArtist, kArtistToBasket, 395, {0}, {}, nullptr},
        {"chart, one of two refused", kChart, kChartToBasket, 0, {1, 2}, {true, false}, "1 could not be added"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TrackPickScreen screen(row.browse, row.pick, row.held);
        json answers = json::array();
        for (bool ok : row.answers) {
            answers.push_back(TrackPickAnswer(ok));
        }
        screen.fixture.Script(kTrackPickAddPath, answers);
        ASSERT_TRUE(screen.TapRows(row.rows));
        ASSERT_TRUE(screen.TapFooter(0));
        if (row.notice == nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == row.browse; }));
        EXPECT_EQ(screen.Calls(kTrackPickAddPath), row.answers.size());
        for (const json& sent : screen.fixture.RequestsTo(kTrackPickAddPath)) {
            const std::string track = StoreScreen::Param(sent, "trackid");
            EXPECT_EQ(StoreScreen::Param(sent, "releaseid"), "r" + track);
        }
        if (row.notice != nullptr) {
            EXPECT_EQ(screen.Notice(), row.notice);
        }
    }
}

TEST(TracksToMyAlbumForm, TheTickedTracksJoinTheChosenAlbumWithinTheLimit)
{
    struct Row {
        const char* what;
        FormType browse, pick;
        int otherTracks;
        std::vector<int> rows;
        const char* mine;
        const char* notice;
        bool written;
    };
    // Mine holds s0: 995 in all with 994 in Other.
    const Row rows[] = {
        {"995 and five", kChart, kChartToMyAlbum, 994, {0, 1}, "s0 s1 s2 s3 s4 s5 ", "Added to Mine", true},
        {"995 and six", kArtist, kArtistToMyAlbum, 994, {0}, "s0 ", "", false},
        {"the one held", kArtist, kArtistToMyAlbum, 0, {1}, "s0 ", "This track is already there", false},
        {"one held, one new", kChart, kChartToMyAlbum, 0, {1, 2}, "s0 s1 ", "Added to Mine", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TrackPickScreen screen(row.browse, row.pick, 0, row.otherTracks);
        ASSERT_TRUE(screen.TapRows(row.rows));
        ASSERT_TRUE(screen.ChooseAlbum(0));
        if (!row.written && std::string(row.notice).empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 1000 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == row.browse; }));
        EXPECT_EQ(screen.UserAlbumTracks(0), row.mine);
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), row.written ? row.mine : "s0 ");
        EXPECT_EQ(screen.Notice(), row.notice);
        EXPECT_EQ(screen.PopupId(), 0);
        EXPECT_EQ(screen.Calls("/1.2/release/tracks"), 0u) << "the tracks are held: nothing is fetched";
    }
}

// A back made while the limit's box waits is the user's one back: the pick screen left does not
// go back again from the list the user came back to once the box is answered.
TEST(TracksToMyAlbumForm, ABackWhileTheLimitIsToldIsNotMadeTwice)
{
    TrackPickScreen screen(kArtist, kArtistToMyAlbum, 0, 994);
    ASSERT_TRUE(screen.TapRows({0}));
    ASSERT_TRUE(screen.ChooseAlbum(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 1000 tracks"); }));
    const std::vector<int> history = screen.app.History();
    screen.app.Back();
    ASSERT_EQ(screen.app.CurrentType(), kArtist);
    ASSERT_TRUE(screen.TapBoxOk());
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.app.CurrentType(), kArtist);
    EXPECT_EQ(screen.app.History(), std::vector<int>(history.begin(), history.end() - 1));
    EXPECT_EQ(screen.UserAlbumTracks(0), "s0 ");
}

TEST(TracksToMyAlbumForm, AWriteFailingAtAnyStepIsToldAndTheTracksStayUnsaved)
{
    const long steps = TrackPickScreen(kChart, kChartToMyAlbum).PlaylistSaveSteps();
    ASSERT_GE(steps, 3);
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        TrackPickScreen screen(kChart, kChartToMyAlbum);
        ASSERT_TRUE(screen.TapRows({2}));
        ASSERT_TRUE(screen.SaveFailureTold(n, [&] { return screen.ChooseAlbum(0); }));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kChart; }));
        EXPECT_EQ(screen.Notice(), "") << "no confirmation after a failed write";
        EXPECT_EQ(screen.UserAlbumTracks(0), "s0 s1 ");
        EXPECT_TRUE(screen.PlaylistUnsaved());
        screen.app.OnApp([] { MusicPlayer::ms_this->SavePlaylist(); });
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), "s0 s1 ");
    }
}
