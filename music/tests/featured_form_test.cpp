// The store's start screen over the running app against the service stand-in: the strips wait
// for the basket, ask their lists once and draw from the data manager when the tab comes back,
// step a chart back a day at a time, and drop a featured album the service does not know.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwdhost/golden.h"
#include "music/data/data_manager.h"
#include "music/form/album_chart_list_form.h"
#include "music/form/featured_form.h"
#include "music/form/store_form_parts.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

BaseForm* MakeFeatured() { return new FeaturedForm(); }
BaseForm* MakeTopAlbums() { return new TopAlbumsForm(); }
BaseForm* MakeNewReleases() { return new NewReleasesForm(); }
BaseForm* MakeFeaturedAlbums() { return new FeaturedAlbumsForm(); }

constexpr const char* kAlbumChartPath = "/1.2/release/chart";
constexpr const char* kTrackChartPath = "/1.2/track/chart";
constexpr const char* kNewReleasePath = "/1.2/release/bydate";
constexpr const char* kFeaturedFeedPath = "/stores/assets/zirevivadirazedi/editorialdata.aspx";
constexpr const char* kFeaturedAlbumPath = "/1.2/release/details";
constexpr const char* kArtFolder = "/files/";

json FeaturedOk(const std::string& inner) { return {{"body", "<response status=\"ok\">" + inner + "</response>"}}; }

json FeaturedErrorReply(int status, const std::string& code)
{
    return {{"status", status},
            {"body", "<response status=\"error\"><error code=\"" + code +
                         "\"><errorMessage>refused</errorMessage></error></response>"}};
}

class FeaturedScreen : public StoreScreen {
public:
    explicit FeaturedScreen(bool basketId = true, bool basketLoaded = true) : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_FEATURED, &MakeFeatured);
        // Each record its own cover, as the service gives them, in the sizes the screen asks.
        const json picture = {{"kind", "file"}, {"path", app.host.HostPath("/Res/Common/tab.png")}};
        for (const char* id : {"c1", "c2", "n1", "n2", "rt1", "f1", "f2", "f3"}) {
            for (const char* size : {"_100.png", "_350.png"}) {
                fixture.Script(std::string(kArtFolder) + id + size, json::array({picture, picture, picture}));
            }
        }
        art = "http://127.0.0.1:" + std::to_string(fixture.Port()) + kArtFolder;
        app.OnApp([&] {
            if (basketId) {
                DataManager::ms_this->SetBasketID(String("B1"));
            }
            DataManager::ms_this->SetBasketLoaded(basketLoaded);
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
    }
    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_MELVORA_BAR_BG",
                                "RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL",
                                "RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS",
                                "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                                "RES_COMMON_IMAGE_GO_TO_BASKET_PRESS",
                                "RES_COMMON_IMAGE_FEATURED_FORM_LINE",
                                "RES_COMMON_IMAGE_ARROW_ICON",
                                "RES_COMMON_IMAGE_ALBUM_ICON",
                                "RES_COMMON_IMAGE_LOADING_BIG",
                                "RES_COMMON_IMAGE_TOP_ALBUM_TITLE_BG",
                                "RES_COMMON_IMAGE_NEW_ICON",
                                "RES_COMMON_IMAGE_LOADING_X_SMALL",
                                "RES_COMMON_IMAGE_MUSIC_ICON",
                                "RES_COMMON_IMAGE_LOADING_SMALL"};
        for (int i = 0; i < 10; ++i) {
            setup.commonPictures.push_back("RES_COMMON_IMAGE_PROCESSING_" + std::to_string(i));
        }
        return setup;
    }
    std::string Release(const std::string& id) const
    {
        return "<release id=\"" + id + "\"><title>R" + id +
               "</title><artist id=\"a1\"><name>Ann</name></artist><image>" + art + id + "_50.png</image></release>";
    }
    std::string TrackXml(const std::string& id) const
    {
        return "<track id=\"" + id + "\"><title>T" + id + "</title><artist id=\"a1\"><name>Ann</name></artist>" +
               Release("r" + id) + "</track>";
    }
    // Every list answered with two entries, the feed with the ids given.
    void ScriptLists(const std::vector<std::string>& feed)
    {
        fixture.Script(kAlbumChartPath,
                       json::array({FeaturedOk("<chart><chartItem><position>1</position>" + Release("c1") +
                                               "</chartItem><chartItem><position>2</position>" + Release("c2") +
                                               "</chartItem></chart>")}));
        fixture.Script(kTrackChartPath, json::array({FeaturedOk("<chart><chartItem><position>1</position>" +
                                                                TrackXml("t1") + "</chartItem></chart>")}));
        fixture.Script(kNewReleasePath,
                       json::array({FeaturedOk("<releases>" + Release("n1") + Release("n2") + "</releases>")}));
        std::string items;
        for (std::size_t i = 0; i < feed.size(); ++i) {
            items += "<a" + std::to_string(i) + " releaseid=\"" + feed[i] + "\"/>";
        }
        fixture.Script(kFeaturedFeedPath, json::array({{{"body", "<feed>" + items + "</feed>"}}}));
    }
    template <typename Read>
    auto OnForm(Read read)
    {
        return On<FeaturedForm>(read);
    }
    bool PanelsShown()
    {
        return OnForm([](FeaturedForm& f) { return f.GetScrollPanel() != nullptr; });
    }
    bool NothingLoading()
    {
        return app.host.WaitFor([&] {
            return OnForm([](FeaturedForm& f) {
                return f.GetTopAlbumsPanel() != nullptr && !f.GetTopAlbumsPanel()->IsLoading() &&
                       !f.GetTopTracksPanel()->IsLoading() && !f.GetNewReleasesPanel()->IsLoading() &&
                       !f.GetFeaturedAlbumPanel()->IsLoading();
            });
        });
    }
    // No request in flight and none new over a few frames.
    bool Settled()
    {
        std::size_t before = 0;
        for (int round = 0; round < 50; ++round) {
            if (!app.host.WaitFor([&] { return fixture.InFlight() == 0; })) {
                return false;
            }
            app.host.Advance(100);
            const std::size_t now = fixture.Requests().size();
            if (now == before && fixture.InFlight() == 0) {
                return true;
            }
            before = now;
        }
        return false;
    }
    std::vector<std::string> ParamsOf(const std::string& path, const std::string& name)
    {
        std::vector<std::string> values;
        for (const json& request : fixture.RequestsTo(path)) {
            values.push_back(Param(request, name));
        }
        return values;
    }
    std::string art;
};

}  // namespace

TEST(FeaturedForm, TheStripsComeOnlyOnceTheBasketIsKnown)
{
    struct Row {
        const char* name;
        bool basketId, basketLoaded;
        std::string path;  // the basket call; none when the basket is loaded
        json answer;
        std::string box;  // the message told; none when the basket came
        bool fileKept = true;
    };
    const std::string basketReply = "<response status=\"ok\"><basket id=\"B2\"><basketItems/></basket></response>";
    const Row rows[] = {
        {"loaded: no popup", true, true, "", nullptr, ""},
        {"no id: created", false, false, "/1.2/basket/create", {{"body", basketReply}}, ""},
        {"not loaded: asked", true, false, "/1.2/basket", {{"body", basketReply}}, ""},
        {"unknown basket", true, false, "/1.2/basket", FeaturedErrorReply(200, "7001"),
         "STR_INVALID_INFO_OR_BASKETID_MSG", false},
        {"create failed", false, false, "/1.2/basket/create", FeaturedErrorReply(500, "1"),
         "STR_NETWORK_ERROR\nSTR_APPLICATION_WILL_BE_CLOSED"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FeaturedScreen screen(row.basketId, row.basketLoaded);
        std::ofstream(screen.app.host.HostPath("/Home/basket.xml")) << "<basket id=\"B1\"/>";
        screen.ScriptLists({});
        if (!row.path.empty()) {
            screen.fixture.Script(row.path, json::array({{{"kind", "hold"}, {"then", row.answer}}}));
        }
        screen.app.Open(FORM_TYPE_FEATURED);
        if (row.path.empty()) {
            EXPECT_EQ(screen.PopupId(), 0);
            EXPECT_TRUE(screen.PanelsShown());
            continue;
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(row.path) == 1; }));
        EXPECT_EQ(screen.PopupId(), StoreFormParts::kProgressPopup);
        EXPECT_FALSE(screen.PanelsShown());
        screen.fixture.Release();
        if (row.box.empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PanelsShown(); }));
            EXPECT_EQ(screen.PopupId(), 0);
            continue;
        }
        std::string expected;
        for (std::size_t at = 0, next; at <= row.box.size(); at = next + 1) {
            next = row.box.find('\n', at);
            next = next == std::string::npos ? row.box.size() : next;
            expected += (expected.empty() ? "" : "\n") + screen.TextOf(row.box.substr(at, next - at));
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(expected); }));
        EXPECT_EQ(screen.PopupId(), 0);
        EXPECT_FALSE(screen.PanelsShown());
        EXPECT_EQ(fs::exists(screen.app.host.HostPath("/Home/basket.xml")), row.fileKept);
        ASSERT_TRUE(screen.TapBoxOk());
        EXPECT_TRUE(screen.app.WaitForEnd());
    }
}

// A basket call that cannot be made fails inside the tab's start: told once the tab is up, and
// nothing of the tab is touched once a switch while the box waits has deleted it (ASan judges).
TEST(FeaturedForm, ABasketThatFailsAsTheTabStartsIsToldOnceTheTabIsUp)
{
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "left while the box waits" : "OK ends the app");
        FeaturedScreen screen;
        screen.ExpectBasketFailureToldAfterStart(FORM_TYPE_FEATURED, FORM_TYPE_MY_MUSIC, leave);
    }
}

TEST(FeaturedForm, TheTabAgainWithEverythingHeldAsksNothing)
{
    FeaturedScreen screen;
    screen.ScriptLists({"f1", "f2", "f3"});
    screen.fixture.Script(kFeaturedAlbumPath,
                          json::array({FeaturedOk(screen.Release("f1")), FeaturedOk(screen.Release("f2"))}));
    screen.app.Open(FORM_TYPE_FEATURED);
    ASSERT_TRUE(screen.NothingLoading());
    EXPECT_EQ(screen.Calls(kAlbumChartPath), 1u);
    EXPECT_EQ(screen.Calls(kTrackChartPath), 1u);
    EXPECT_EQ(screen.Calls(kNewReleasePath), 1u);
    EXPECT_EQ(screen.Calls(kFeaturedFeedPath), 1u);
    std::vector<std::string> asked = screen.ParamsOf(kFeaturedAlbumPath, "releaseid");
    // The answers go in the order the two calls arrive: the first is refused.
    const std::string refused = asked.front();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"f1", "f2"}));
    EXPECT_EQ(screen.ParamsOf(kNewReleasePath, "fromDate"), std::vector<std::string>{"20110219"});
    EXPECT_EQ(screen.ParamsOf(kNewReleasePath, "toDate"), std::vector<std::string>{"20110301"});
    // Every cover asked has arrived before the tab is left.
    ASSERT_TRUE(screen.Settled());
    std::size_t covers = 0;
    for (const json& request : screen.fixture.Requests()) {
        covers += request["path"].get<std::string>().rfind(kArtFolder, 0) == 0 ? 1 : 0;
    }
    // Two chart albums, two new releases, a track and two featured albums (one of them asked
    // again when the other album's reply comes before its cover).
    EXPECT_GE(covers, 7u);
    const std::size_t seen = screen.fixture.Requests().size();
    EXPECT_TRUE(screen.LooksLike("featured_tab.png"));

    screen.app.Open(FORM_TYPE_MY_MUSIC, false);
    screen.app.Open(FORM_TYPE_FEATURED, false);
    EXPECT_TRUE(screen.PanelsShown());
    EXPECT_TRUE(screen.NothingLoading());
    screen.app.host.Advance(500);
    const json requests = screen.fixture.Requests();
    EXPECT_EQ(requests.size(), seen) << "the lists and covers are held; last: " << requests.back()["path"] << "?"
                                     << requests.back()["query"];
}

TEST(FeaturedForm, AChartWithoutEntriesStepsBackADayAtATimeTenTimesAtMost)
{
    FeaturedScreen screen;
    // Twelve answers ready, so that a twelfth request would be answered and seen.
    json empty = json::array();
    for (int i = 0; i < 12; ++i) {
        empty.push_back(FeaturedOk("<chart/>"));
    }
    screen.fixture.Script(kAlbumChartPath, empty);
    screen.fixture.Script(kTrackChartPath, empty);
    screen.app.Open(FORM_TYPE_FEATURED);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf("STR_TIME_SET_MSG")); }));
    const std::vector<std::string> days = {"20110301", "20110228", "20110227", "20110226", "20110225", "20110224",
                                           "20110223", "20110222", "20110221", "20110220", "20110219"};
    EXPECT_EQ(screen.ParamsOf(kAlbumChartPath, "todate"), days);
    ASSERT_TRUE(screen.TapBoxOk());
    ASSERT_TRUE(screen.NothingLoading());
    screen.app.host.Advance(500);
    EXPECT_EQ(screen.Calls(kAlbumChartPath), 11u) << "no twelfth day";
    // The track chart stops as quietly after the same days.
    EXPECT_EQ(screen.ParamsOf(kTrackChartPath, "toDate"), days);
    const bool arrow = screen.OnForm([](FeaturedForm& f) { return f.GetTopAlbumsPanel()->IsArrowVisible(); });
    EXPECT_TRUE(arrow);
}

TEST(FeaturedForm, AFeaturedAlbumTheServiceDoesNotKnowIsDroppedAndTheNextAsked)
{
    FeaturedScreen screen;
    screen.ScriptLists({"f1", "f2", "f3", "f4", "f5"});
    screen.app.OnApp([&] {
        // f3 is held already: moving up, it needs only its cover.
        auto* album = new Album();
        album->strId = String("f3");
        album->strTitle = String("Rf3");
        DataManager::ms_this->AddAlbum(album);
    });
    screen.fixture.Script(kFeaturedAlbumPath,
                          json::array({{{"kind", "hold"}, {"then", FeaturedErrorReply(200, "2002")}},
                                       {{"kind", "hold"}, {"then", FeaturedOk(screen.Release("f2"))}}}));
    screen.app.Open(FORM_TYPE_FEATURED);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kFeaturedAlbumPath) == 2; }));
    std::vector<std::string> asked = screen.ParamsOf(kFeaturedAlbumPath, "releaseid");
    // The answers go in the order the two calls arrive: the first is refused.
    const std::string refused = asked.front();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"f1", "f2"}));
    EXPECT_TRUE(screen.OnForm([](FeaturedForm& f) { return f.GetFeaturedAlbumPanel()->IsLoading(); }));
    screen.fixture.Release();
    ASSERT_TRUE(screen.NothingLoading());
    std::vector<std::string> feed;
    screen.app.OnApp([&] {
        for (int i = 0; i < DataManager::ms_this->GetFeaturedAlbumCount(); ++i) {
            feed.push_back(DataManager::ms_this->GetFeaturedAlbum(i)->releaseId.ToUtf8());
        }
    });
    std::vector<std::string> expected = {"f1", "f2", "f3", "f4", "f5"};
    expected.erase(std::find(expected.begin(), expected.end(), refused));
    EXPECT_EQ(feed, expected);
    EXPECT_EQ(screen.Calls(kFeaturedAlbumPath), 2u) << "the held album that moved up is not asked";
}

TEST(FeaturedForm, EachTapAreaOpensItsScreenAndTheGapsNothing)
{
    FeaturedScreen screen;
    screen.ScriptLists({"f1", "f2"});
    screen.fixture.Script(kFeaturedAlbumPath,
                          json::array({FeaturedOk(screen.Release("f1")), FeaturedOk(screen.Release("f2"))}));
    screen.app.Open(FORM_TYPE_FEATURED);
    ASSERT_TRUE(screen.NothingLoading());
    enum Strip { SEARCH, TOP_ALBUMS, NEW_RELEASES, TOP_TRACKS, FEATURED };
    struct Row {
        const char* name;
        Strip strip;
        int x, y;                  // in the strip
        int opens;                 // the form shown; 1 when nothing opens
        std::string album, track;  // the current ones after the tap
    };
    const Row rows[] = {
        {"search entry", SEARCH, 240, 36, FORM_TYPE_SEARCH, "", ""},
        {"top albums title", TOP_ALBUMS, 1, 31, 5, "", ""},
        {"between two covers", TOP_ALBUMS, 170, 100, FORM_TYPE_FEATURED, "", ""},
        {"second cover", TOP_ALBUMS, 177, 227, 25, "c2", ""},
        {"third cover, no album", TOP_ALBUMS, 400, 100, FORM_TYPE_FEATURED, "", ""},
        {"top tracks column", TOP_TRACKS, 167, 183, 8, "", ""},
        {"top track row 0", TOP_TRACKS, 300, 50, 25, "rt1", "t1"},
        {"top track row 1, none", TOP_TRACKS, 300, 150, FORM_TYPE_FEATURED, "", ""},
        {"between the rows", FEATURED, 300, 92, FORM_TYPE_FEATURED, "", ""},
        {"featured column", FEATURED, 50, 50, 14, "", ""},
        {"featured row 1", FEATURED, 479, 93, 25, "f2", ""},
        {"new releases column", NEW_RELEASES, 50, 50, 11, "", ""},
        {"new release row 0", NEW_RELEASES, 169, 1, 25, "n1", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_FEATURED);
        screen.app.OnApp([] {
            DataManager::ms_this->SetCurrentAlbumID(String());
            DataManager::ms_this->SetCurrentTrackID(String());
        });
        Kwd::Graphics::Rectangle r = screen.OnForm([&](FeaturedForm& f) {
            Kwd::Ui::Control* strip = row.strip == SEARCH ? static_cast<Kwd::Ui::Control*>(f.GetSearchTouchPanel())
                                      : row.strip == TOP_ALBUMS ? f.GetTopAlbumsPanel()
                                      : row.strip == TOP_TRACKS ? f.GetTopTracksPanel()
                                      : row.strip == FEATURED
                                          ? static_cast<Kwd::Ui::Control*>(f.GetFeaturedAlbumPanel())
                                          : f.GetNewReleasesPanel();
            // The strip moved up until the whole of it shows.
            f.GetScrollPanel()->SetScrollPosition(row.strip == NEW_RELEASES ? 276 : row.strip == FEATURED ? 92 : 0);
            return strip->ScreenBounds();
        });
        ASSERT_TRUE(screen.app.host.Tap(r.x + row.x, r.y + row.y));
        screen.app.host.Advance(100);
        EXPECT_EQ(screen.app.CurrentType(), row.opens);
        std::string album, track;
        screen.app.OnApp([&] {
            album = DataManager::ms_this->GetCurrentAlbumID().ToUtf8();
            track = DataManager::ms_this->GetCurrentTrackID().ToUtf8();
        });
        EXPECT_EQ(album, row.album);
        EXPECT_EQ(track, row.track);
        if (row.opens != FORM_TYPE_FEATURED) {
            screen.app.Back();
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_FEATURED; }));
        }
    }
    EXPECT_EQ(screen.Calls(kAlbumChartPath), 1u) << "the strips made again draw what is held";
}

TEST(FeaturedForm, ThePlayerButtonFollowsTheBasicPlayer)
{
    FeaturedScreen screen;
    screen.ScriptLists({});
    screen.app.Open(FORM_TYPE_FEATURED);
    auto playerButton = [&] {
        return screen.OnForm(
            [](FeaturedForm& f) { return f.GetHeader()->IsButtonSet(Kwd::Ui::Controls::BUTTON_POSITION_LEFT); });
    };
    EXPECT_FALSE(playerButton()) << "a stopped player has no button";
    screen.app.OnApp([] {
        auto* form = dynamic_cast<FeaturedForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
        form->OnPlayerStateChanged(E_PLAYER_TYPE_BASIC, nullptr, E_PLAYER_STATE_PLAYING);
    });
    EXPECT_TRUE(playerButton());
    screen.app.OnApp([] {
        auto* form = dynamic_cast<FeaturedForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
        form->OnPlayerStateChanged(E_PLAYER_TYPE_PREVIEW, nullptr, E_PLAYER_STATE_STOPPED);
    });
    EXPECT_TRUE(playerButton()) << "a clip's player leaves it";
    screen.app.OnApp([] {
        auto* form = dynamic_cast<FeaturedForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
        form->OnPlayerStateChanged(E_PLAYER_TYPE_BASIC, nullptr, E_PLAYER_STATE_STOPPED);
    });
    EXPECT_FALSE(playerButton());
}

TEST(AlbumChartListForm, AChartWithoutEntriesIsAskedForTheDaysBefore)
{
    struct Row {
        const char* name;
        FormType type;
        const char* path;
        int emptyAnswers;                             // then one with two albums, when fewer than eleven
        std::vector<std::string> toDates, fromDates;  // as recorded
        long long daysLater;                          // the clock moved on from 2011-03-01 before the form opens
        const char* golden;                           // the list's screen; none when no list shows
    };
    const Row rows[] = {
        {"top albums, three days without",
         5,
         kAlbumChartPath,
         3,
         {"20110301", "20110228", "20110227", "20110226"},
         {},
         0,
         "top_albums.png"},
        {"top albums, none for eleven days",
         5,
         kAlbumChartPath,
         12,
         {"20110301", "20110228", "20110227", "20110226", "20110225", "20110224", "20110223", "20110222", "20110221",
          "20110220", "20110219"},
         {},
         0,
         nullptr},
        {"new releases of 5 March, one step",
         11,
         kNewReleasePath,
         1,
         {"20110305", "20110304"},
         {"20110223", "20110222"},
         4,
         "new_releases.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FeaturedScreen screen;
        FormManager::RegisterForm(5, &MakeTopAlbums);
        FormManager::RegisterForm(11, &MakeNewReleases);
        if (row.daysLater > 0) {
            screen.app.host.Advance(row.daysLater * 24 * 3600 * 1000);
        }
        json answers = json::array();
        const std::string wrapper = row.type == 5 ? "chart" : "releases";
        for (int i = 0; i < row.emptyAnswers; ++i) {
            answers.push_back(FeaturedOk("<" + wrapper + "/>"));
        }
        const std::string albums = row.type == 5 ? "<chartItem><position>1</position>" + screen.Release("c1") +
                                                       "</chartItem><chartItem><position>2</position>" +
                                                       screen.Release("c2") + "</chartItem>"
                                                 : screen.Release("n1") + screen.Release("n2");
        answers.push_back(FeaturedOk("<" + wrapper + ">" + albums + "</" + wrapper + ">"));
        screen.fixture.Script(row.path, answers);
        screen.app.Open(row.type);
        const bool exhausted = row.emptyAnswers > AlbumChartListForm::kMaxRetries;
        if (exhausted) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf("STR_TIME_SET_MSG")); }));
            ASSERT_TRUE(screen.TapBoxOk());
        } else {
            ASSERT_TRUE(screen.app.host.WaitFor([&] {
                return screen.On<AlbumChartListForm>([](AlbumChartListForm& f) {
                    return f.GetListView() != nullptr && f.GetListView()->GetItemCount() == 2;
                });
            }));
        }
        screen.app.host.Advance(300);
        EXPECT_EQ(screen.PopupId(), 0);
        EXPECT_EQ(screen.ParamsOf(row.path, row.type == 5 ? "todate" : "toDate"), row.toDates);
        if (!row.fromDates.empty()) {
            EXPECT_EQ(screen.ParamsOf(row.path, "fromDate"), row.fromDates);
        }
        // The picks open only with a list to pick from.
        const bool picks =
            screen.On<AlbumChartListForm>([](AlbumChartListForm& f) { return f.GetFooterBar()->IsItemEnabled(1); });
        EXPECT_EQ(picks, !exhausted);
        if (row.golden != nullptr) {
            ASSERT_TRUE(screen.Settled());
            EXPECT_TRUE(screen.LooksLike(row.golden));
        }
    }
}

TEST(AlbumChartListForm, AHeldChartShowsAtOnceAndARowOpensItsAlbum)
{
    FeaturedScreen screen;
    FormManager::RegisterForm(5, &MakeTopAlbums);
    screen.fixture.Script(kAlbumChartPath,
                          json::array({FeaturedOk("<chart><chartItem><position>1</position>" + screen.Release("c1") +
                                                  "</chartItem><chartItem><position>2</position>" +
                                                  screen.Release("c2") + "</chartItem></chart>")}));
    screen.app.Open(5);
    ASSERT_TRUE(screen.app.host.WaitFor(
        [&] { return screen.On<TopAlbumsForm>([](TopAlbumsForm& f) { return f.GetListView() != nullptr; }); }));
    ASSERT_TRUE(screen.Settled());
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_MUSIC; }));
    screen.app.Open(5);
    EXPECT_EQ(screen.PopupId(), 0);
    EXPECT_TRUE(screen.On<TopAlbumsForm>([](TopAlbumsForm& f) { return f.GetListView() != nullptr; }));
    EXPECT_EQ(screen.Calls(kAlbumChartPath), 1u) << "the held chart is not asked again";

    const Kwd::Graphics::Rectangle r =
        screen.On<TopAlbumsForm>([](TopAlbumsForm& f) { return f.GetListView()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 150));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == 25; }));
    std::string album;
    screen.app.OnApp([&] { album = DataManager::ms_this->GetCurrentAlbumID().ToUtf8(); });
    EXPECT_EQ(album, "c2");
    EXPECT_EQ(screen.app.History().back(), 5);
}

TEST(AlbumChartListForm, FeaturedAlbumsWaitForTheMissingAndDropAnUnknownOne)
{
    FeaturedScreen screen;
    FormManager::RegisterForm(14, &MakeFeaturedAlbums);
    screen.ScriptLists({"f1", "f2", "f3", "f4", "f5"});
    screen.app.OnApp([&] {
        // Three of the five are held; f2 and f4 are not.
        for (const char* id : {"f1", "f3", "f5"}) {
            auto* album = new Album();
            album->strId = String(id);
            album->strTitle = String(id);
            DataManager::ms_this->AddAlbum(album);
        }
    });
    // Each call is answered by the album it asks for, in whichever order the two arrive: f4
    // is refused.
    screen.fixture.Script(kFeaturedAlbumPath,
                          json::array({{{"kind", "hold"}, {"then", FeaturedOk(screen.Release("f2"))}}}),
                          {{"releaseid", "f2"}});
    screen.fixture.Script(kFeaturedAlbumPath,
                          json::array({{{"kind", "hold"}, {"then", FeaturedErrorReply(200, "2002")}}}),
                          {{"releaseid", "f4"}});
    screen.app.Open(14);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kFeaturedAlbumPath) == 2; }));
    std::vector<std::string> asked = screen.ParamsOf(kFeaturedAlbumPath, "releaseid");
    const std::string refused = "f4";
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"f2", "f4"}));
    EXPECT_EQ(screen.PopupId(), AlbumChartListForm::kLoadingPopup);
    EXPECT_FALSE(screen.On<FeaturedAlbumsForm>([](FeaturedAlbumsForm& f) { return f.GetListView() != nullptr; }));
    EXPECT_FALSE(
        screen.On<FeaturedAlbumsForm>([](FeaturedAlbumsForm& f) { return f.GetFooterBar()->IsItemEnabled(2); }));
    screen.fixture.Release();
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return screen.On<FeaturedAlbumsForm>([](FeaturedAlbumsForm& f) { return f.GetListView() != nullptr; });
    }));
    EXPECT_EQ(screen.PopupId(), 0);
    EXPECT_EQ(screen.On<FeaturedAlbumsForm>([](FeaturedAlbumsForm& f) { return f.GetListView()->GetItemCount(); }), 4)
        << "the album unknown to the service is gone";
    bool listed = true;
    screen.app.OnApp([&] { listed = DataManager::ms_this->IsFeaturedAlbum(String(refused.c_str())); });
    EXPECT_FALSE(listed) << refused;
    EXPECT_TRUE(
        screen.On<FeaturedAlbumsForm>([](FeaturedAlbumsForm& f) { return f.GetFooterBar()->IsItemEnabled(2); }));
    EXPECT_EQ(screen.Calls(kFeaturedFeedPath), 1u);
    ASSERT_TRUE(screen.Settled());
    EXPECT_TRUE(screen.LooksLike("featured_albums.png"));
}
