// The album lists' pick screens over the running app, against the service stand-in: the ticks and
// the select-all row keep in step and the bar counts them; the basket takes the ticked albums one
// request each within its 400, telling how many it refused; the user-album variant goes through the
// album choice and back with its ticks, gathers every ticked album's tracks and adds them within the
// 1000 tracks of the user albums, and the play-list file (read by Python's xml.etree) holds them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/host/screen.h"
#include "kwd/host/write_faults.h"
#include "music/data/data_manager.h"
#include "music/form/album_chart_list_form.h"
#include "music/form/album_chart_pick_forms.h"
#include "music/form/select_my_album_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

constexpr const char* kPickAddPath = "/1.2/basket/additem";
constexpr const char* kPickTracksPath = "/1.2/release/tracks";
constexpr const char* kPickCoverPath = "/files/cover.png";
constexpr FormType kTopAlbums = 5, kTopAlbumsToMyAlbum = 6, kTopAlbumsToBasket = 7;
constexpr FormType kNewReleases = 11, kNewReleasesToBasket = 13, kFeaturedAlbums = 14, kFeaturedAlbumsToBasket = 16;

json PickOk(const std::string& inner) { return {{"body", "<response status=\"ok\">" + inner + "</response>"}}; }

json PickRefused() { return {{"status", 500}, {"body", "no"}}; }

// One page holding the tracks `ids` of a release.
// A page of a release's tracks `ids`, of `total` (the page's own count when 0).
json PickTracks(const std::vector<std::string>& ids, std::size_t total = 0)
{
    std::string tracks = "<tracks><pageSize>200</pageSize><totalItems>" +
                         std::to_string(total != 0 ? total : ids.size()) + "</totalItems>";
    for (const std::string& id : ids) {
        tracks += "<track id=\"" + id + "\"><title>T" + id +
                  "</title><artist id=\"a1\"><name>Ann</name></artist><release id=\"r" + id +
                  "\"><title>R</title></release><price><currency>GBP</currency><value>0.79</value>"
                  "<formattedPrice>0.79 GBP</formattedPrice></price></track>";
    }
    return PickOk(tracks + "</tracks>");
}

std::vector<std::string> PickIds(const std::string& prefix, int n)
{
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) {
        ids.push_back(prefix + std::to_string(i));
    }
    return ids;
}

// The app over my music with five albums a0 to a4 in each of the three album lists, the basket B1
// holding `basketItems` items, the user album "Mine" holding m0 and "Other" `otherTracks` tracks,
// then the browse form `browse` (as real) and its pick form `pick` opened over it.
class PickScreen : public StoreScreen {
public:
    PickScreen(FormType browse, FormType pick, int basketItems = 0, int otherTracks = 0,
               const std::string& profile = std::string())
        : StoreScreen(PickSetup(profile))
    {
        FormManager::RegisterForm(kTopAlbums, &MakeForm<TopAlbumsForm>);
        FormManager::RegisterForm(kNewReleases, &MakeForm<NewReleasesForm>);
        FormManager::RegisterForm(kFeaturedAlbums, &MakeForm<FeaturedAlbumsForm>);
        FormManager::RegisterForm(kTopAlbumsToMyAlbum, &MakeForm<TopAlbumsToMyAlbumForm>);
        FormManager::RegisterForm(kTopAlbumsToBasket, &MakeForm<TopAlbumsToBasketForm>);
        FormManager::RegisterForm(12, &MakeForm<NewReleasesToMyAlbumForm>);
        FormManager::RegisterForm(kNewReleasesToBasket, &MakeForm<NewReleasesToBasketForm>);
        FormManager::RegisterForm(15, &MakeForm<FeaturedAlbumsToMyAlbumForm>);
        FormManager::RegisterForm(kFeaturedAlbumsToBasket, &MakeForm<FeaturedAlbumsToBasketForm>);
        FormManager::RegisterForm(FORM_TYPE_SELECT_MY_ALBUM, &MakeForm<SelectMyAlbumForm>);
        json pictures = json::array();
        for (int i = 0; i < 60; ++i) {
            pictures.push_back({{"kind", "file"}, {"path", app.host.HostPath("/Res/Common/tab.png")}});
        }
        fixture.Script(kPickCoverPath, pictures);
        const std::string cover = "http://127.0.0.1:" + std::to_string(fixture.Port()) + kPickCoverPath;
        app.OnApp([&] {
            StoreScreen::FillBasket(basketItems);
            DataManager& data = *DataManager::ms_this;
            data.SetBasketLoaded(true);
            for (int i = 0; i < 5; ++i) {
                const String id(("a" + std::to_string(i)).c_str());
                auto* album = new Album();
                album->strId = id;
                album->strTitle = String(("Album " + std::to_string(i)).c_str());
                album->strArtistName = String(L"Ann");
                album->strImageSmall = String(cover.c_str());
                data.AddAlbum(album);
                auto* top = new TopAlbum();
                top->albumId = id;
                data.AddTopAlbum(top);
                data.AddNewRelease(id);
                auto* featured = new FeaturedAlbum();
                featured->releaseId = id;
                data.AddFeaturedAlbum(featured);
            }
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Mine"));
            player.CreateMyAlbum(String(L"Other"));
            player.AddStreamingMp3InfoToMyAlbum(0, Info("m0"), -1);
            for (int i = 0; i < otherTracks; ++i) {
                player.AddStreamingMp3InfoToMyAlbum(1, Info("o" + std::to_string(i)), -1);
            }
            player.SavePlaylist();
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(browse);
        app.Open(pick);
    }
    static StreamingMp3AddInfo Info(const std::string& id)
    {
        StreamingMp3AddInfo info;
        info.title = String(("T" + id).c_str());
        info.trackId = String(id.c_str());
        info.albumId = String(("r" + id).c_str());
        return info;
    }
    template <typename Read>
    auto OnPick(Read read)
    {
        return On<CataloguePickForm>(read);
    }
    // The notice the browse form shows once it is back.
    std::string Notice()
    {
        app.host.RunUntilIdle();
        return On<AlbumChartListForm>([](AlbumChartListForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); });
    }
};

// The ids, each followed by a space, after "m0 ".
std::string MineWith(const std::vector<std::vector<std::string>>& groups)
{
    std::string ids = "m0 ";
    for (const auto& group : groups) {
        for (const std::string& id : group) {
            ids += id + " ";
        }
    }
    return ids;
}

}  // namespace

TEST(CataloguePickForm, TheSelectAllRowAndTheBarFollowTheTicks)
{
    PickScreen screen(kTopAlbums, kTopAlbumsToBasket);
    ASSERT_TRUE(screen.ListShown());
    EXPECT_EQ(screen.OnPick([](CataloguePickForm& f) { return f.GetListView()->GetItemCount(); }), 6);
    struct Step {
        std::vector<int> taps;
        std::vector<int> ticked;
        const char* bar;
    };
    const Step steps[] = {
        {{}, {}, "No albums selected"},
        {{1}, {1}, "1 album selected"},
        {{2, 3, 4}, {1, 2, 3, 4}, "4 albums selected"},
        {{5}, {0, 1, 2, 3, 4, 5}, "5 albums selected"},  // the last album row ticks the select-all row
        {{3}, {1, 2, 4, 5}, "4 albums selected"},        // one unticked: select-all goes, the rest stay
        {{0}, {0, 1, 2, 3, 4, 5}, "5 albums selected"},
        {{0}, {}, "No albums selected"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("after " + std::to_string(step.taps.size()) + " taps to " + step.bar);
        ASSERT_TRUE(screen.TapRows(step.taps));
        EXPECT_EQ(screen.Ticked(), step.ticked);
        EXPECT_TRUE(screen.BarReads(step.bar));
        EXPECT_EQ(screen.AddEnabled(), !step.ticked.empty());
    }
    EXPECT_EQ(screen.Calls(kPickAddPath), 0u);
    ASSERT_TRUE(screen.TapFooter(1)) << "cancel";
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kTopAlbums; }));
    EXPECT_EQ(screen.Calls(kPickAddPath), 0u);
}

TEST(AlbumsToBasketForm, TheTickedAlbumsGoToTheBasketAndTheRefusedAreTold)
{
    struct Row {
        const char* what;
        FormType browse, pick;
        int held;                   // items in the basket already
        std::vector<int> rows;      // ticked
        std::vector<json> answers;  // of the adds, in the order they come
        std::vector<std::string> sent;
        const char* notice;  // on the browse form after; null when the limit box tells it
    };
    const Row rows[] = {
        {"400 held still take two",
         kTopAlbums,
         kTopAlbumsToBasket,
         400,
         {1, 3},
         {PickOk(""), PickOk("")},
         {"a0", "a2"},
         "Added to basket"},
        {"401 held take none", kNewReleases, kNewReleasesToBasket, 401, {1}, {}, {}, nullptr},
        {"one of three refused",
         kFeaturedAlbums,
         kFeaturedAlbumsToBasket,
         0,
         {2, 4, 5},
         {PickOk(""), PickRefused(), PickOk("")},
         {"a1", "a3", "a4"},
         "1 albums not added"},
        {"all refused",
         kTopAlbums,
         kTopAlbumsToBasket,
         0,
         {0},
         std::vector<json>(5, PickRefused()),
         {"a0", "a1", "a2", "a3", "a4"},
         "5 albums not added"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PickScreen screen(row.browse, row.pick, row.held);
        json answers = json::array();
        for (const json& answer : row.answers) {
            answers.push_back({{"kind", "hold"}, {"then", answer}});
        }
        screen.fixture.Script(kPickAddPath, answers);
        ASSERT_TRUE(screen.TapRows(row.rows));
        ASSERT_TRUE(screen.TapFooter(0));
        if (row.notice == nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        } else {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kPickAddPath) == row.sent.size(); }));
            EXPECT_EQ(screen.PopupId(), CataloguePickForm::kLoadingPopup) << "the popup stays until the last answer";
            EXPECT_EQ(screen.app.CurrentType(), row.pick);
            screen.fixture.Release();
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == row.browse; }));
        std::vector<std::string> albums;
        for (const json& sent : screen.fixture.RequestsTo(kPickAddPath)) {
            albums.push_back(StoreScreen::Param(sent, "releaseid"));
            EXPECT_EQ(StoreScreen::Param(sent, "basketid"), "B1");
            EXPECT_EQ(StoreScreen::Param(sent, "trackid"), "(none)") << "the whole album";
        }
        std::sort(albums.begin(), albums.end());
        EXPECT_EQ(albums, row.sent);
        EXPECT_EQ(screen.PopupId(), 0);
        if (row.notice != nullptr) {
            EXPECT_EQ(screen.Notice(), row.notice);
        }
    }
}

TEST(AlbumsToMyAlbumForm, TheTicksRideThroughTheAlbumChoiceAndBack)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "every row" : "two rows");
        PickScreen screen(kTopAlbums, kTopAlbumsToMyAlbum);
        ASSERT_TRUE(screen.TapRows(all ? std::vector<int>{0} : std::vector<int>{2, 4}));
        ASSERT_TRUE(screen.ChooseAlbum(-1));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kTopAlbumsToMyAlbum; }));
        ASSERT_TRUE(screen.ListShown());
        EXPECT_EQ(screen.Ticked(), all ? std::vector<int>({0, 1, 2, 3, 4, 5}) : std::vector<int>({2, 4}));
        EXPECT_TRUE(screen.AddEnabled());
        EXPECT_EQ(screen.Calls(kPickTracksPath), 0u) << "no album chosen, nothing asked";
        EXPECT_EQ(screen.app.History(), std::vector<int>({FORM_TYPE_MY_MUSIC, kTopAlbums}));
    }
}

// A back made while the batch's box waits is the user's one back: the pick screen left does not
// go back again from the list the user came back to once the box is answered.
TEST(AlbumsToMyAlbumForm, ABackWhileTheBatchsBoxWaitsIsNotMadeTwice)
{
    struct Row {
        const char* what;
        int otherTracks;
        std::vector<json> answers;
        const char* box;
    };
    const Row rows[] = {
        {"over the limit", 989, {PickTracks(PickIds("x", 5)), PickTracks(PickIds("y", 6))}, "Maximum 1000 tracks"},
        {"an album refused", 0, {PickTracks({"n1"}), PickRefused()}, "Network connection error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PickScreen screen(kNewReleases, 12, 0, row.otherTracks);
        screen.fixture.Script(kPickTracksPath, json(row.answers));
        ASSERT_TRUE(screen.TapRows({1, 2}));
        ASSERT_TRUE(screen.ChooseAlbum(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(row.box); }));
        const std::vector<int> history = screen.app.History();
        screen.app.Back();
        ASSERT_EQ(screen.app.CurrentType(), kNewReleases);
        ASSERT_TRUE(screen.TapBoxOk());
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(screen.app.CurrentType(), kNewReleases);
        EXPECT_EQ(screen.app.History(), std::vector<int>(history.begin(), history.end() - 1));
        EXPECT_EQ(screen.UserAlbumTracks(0), "m0 ");
    }
}

TEST(AlbumsToMyAlbumForm, TheTickedAlbumsTracksJoinTheChosenAlbumWithinTheLimit)
{
    struct Row {
        const char* what;
        int otherTracks;
        std::vector<int> rows;
        std::vector<json> answers;
        std::string mine;    // the user album after
        const char* notice;  // on the browse form; null when a box tells the end
        const char* box;
        bool written;
    };
    const Row rows[] = {
        {"990 held and ten more",
         989,
         {1, 2},
         {PickTracks(PickIds("x", 5)), PickTracks(PickIds("y", 5))},
         MineWith({PickIds("x", 5), PickIds("y", 5)}),
         "Added to Mine",
         nullptr,
         true},
        {"990 held and eleven more",
         989,
         {1, 2},
         {PickTracks(PickIds("x", 5)), PickTracks(PickIds("y", 6))},
         "m0 ",
         nullptr,
         "Maximum 1000 tracks",
         false},
        {"the one track held already",
         0,
         {3},
         {PickTracks({"m0"})},
         "m0 ",
         "This track is already there",
         nullptr,
         false},
        {"two tracks, one held", 0, {3}, {PickTracks({"m0", "n1"})}, "m0 n1 ", "Added to Mine", nullptr, true},
        // One album after the other: the pages of the first are not emptied by the second.
        {"an album of two pages, then another",
         0,
         {1, 2},
         {PickTracks(PickIds("p", 200), 201), PickTracks({"p200"}, 201), PickTracks({"q0", "q1"})},
         MineWith({PickIds("p", 201), {"q0", "q1"}}),
         "Added to Mine",
         nullptr,
         true},
        {"an album refused",
         0,
         {1, 2},
         {PickTracks({"n1"}), PickRefused()},
         "m0 ",
         nullptr,
         "Network connection error",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PickScreen screen(kNewReleases, 12, 0, row.otherTracks);
        screen.fixture.Script(kPickTracksPath, json(row.answers));
        ASSERT_TRUE(screen.TapRows(row.rows));
        screen.app.OnApp([] { Kwd::Host::WriteFaults::Reset(); });
        ASSERT_TRUE(screen.ChooseAlbum(0));
        if (row.box != nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(row.box); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kNewReleases; }));
        EXPECT_EQ(screen.Calls(kPickTracksPath), row.answers.size());
        // The albums in the order of their rows, each with its tracks in order.
        EXPECT_EQ(screen.UserAlbumTracks(0), row.mine);
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), row.written ? row.mine : "m0 ");
        long writes = 0;
        screen.app.OnApp([&writes] { writes = Kwd::Host::WriteFaults::Steps(); });
        EXPECT_EQ(writes > 0, row.written);
        EXPECT_EQ(screen.Notice(), row.notice != nullptr ? row.notice : "");
        EXPECT_EQ(screen.PopupId(), 0);
    }
}

TEST(AlbumsToMyAlbumForm, AWriteFailingAtAnyStepIsToldAndTheTracksStayUnsaved)
{
    const long steps = PickScreen(kFeaturedAlbums, 15).PlaylistSaveSteps();
    ASSERT_GE(steps, 3);
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        PickScreen screen(kFeaturedAlbums, 15);
        screen.fixture.Script(kPickTracksPath, json::array({PickTracks({"n1"})}));
        ASSERT_TRUE(screen.TapRows({1}));
        ASSERT_TRUE(screen.SaveFailureTold(n, [&] { return screen.ChooseAlbum(0); }));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kFeaturedAlbums; }));
        EXPECT_EQ(screen.Notice(), "") << "no confirmation after a failed write";
        EXPECT_EQ(screen.UserAlbumTracks(0), "m0 n1 ");
        EXPECT_TRUE(screen.PlaylistUnsaved());
        screen.app.OnApp([] { MusicPlayer::ms_this->SavePlaylist(); });
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), "m0 n1 ");
    }
}

TEST(AlbumsToMyAlbumForm, WithoutRoomTheFormStaysAndAsksNothing)
{
    PickScreen screen(kTopAlbums, kTopAlbumsToMyAlbum, 0, 0, "[storage]\nHome=500000\n");
    ASSERT_TRUE(screen.TapRows({1}));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Download msg disk full"); }));
    ASSERT_TRUE(screen.TapBoxOk());
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.app.CurrentType(), kTopAlbumsToMyAlbum);
    EXPECT_EQ(screen.Ticked(), std::vector<int>({1}));
    EXPECT_EQ(screen.Calls(kPickTracksPath), 0u);
}

TEST(AlbumChartListForm, TheFooterOpensBothPickFormsOverTheHeldList)
{
    PickScreen screen(kTopAlbums, kTopAlbumsToBasket);
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kTopAlbums; }));
    const std::pair<int, FormType> items[] = {{1, kTopAlbumsToMyAlbum}, {2, kTopAlbumsToBasket}};
    for (const auto& entry : items) {
        const int item = entry.first;
        const FormType opens = entry.second;
        ASSERT_TRUE(screen.app.host.WaitFor([&] {
            return screen.On<AlbumChartListForm>(
                [](AlbumChartListForm& f) { return f.GetFooterBar()->IsItemEnabled(1); });
        }));
        ASSERT_TRUE(screen.TapFooter(item));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == opens; }));
        ASSERT_TRUE(screen.ListShown());
        EXPECT_EQ(screen.OnPick([](CataloguePickForm& f) { return f.GetListView()->GetItemCount(); }), 6);
        screen.app.Back();
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kTopAlbums; }));
    }
}
