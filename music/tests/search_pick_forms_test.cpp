// The search results' pick screens over the running app, reached from a real search against the
// service stand-in: the top and the similar results are one list of ticks under one select-all
// row; the basket takes the ticked entries only when all fit in its 400 and tells the refused
// ones; the ticked tracks go straight into a user album within 1000, the file judged by Python's
// xml.etree; the ticked albums' tracks are fetched one album after the other.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/form/search_form.h"
#include "music/form/search_pick_forms.h"
#include "music/form/select_my_album_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

constexpr FormType kTrackToMyAlbum = 18, kTrackToBasket = 19, kAlbumToMyAlbum = 20, kAlbumToBasket = 21;
constexpr const char* kPickAddPath = "/1.2/basket/additem";
constexpr const char* kPickAlbumTracksPath = "/1.2/release/tracks";

std::string SearchPickReply(const std::string& element, const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::string body = "<response status=\"ok\"><searchResults><page>1</page><totalItems>" +
                       std::to_string(rows.size()) + "</totalItems>";
    for (const auto& [id, title] : rows) {
        body += "<searchResult><" + element + " id=\"" + id + "\"><title>" + title +
                "</title><artist id=\"a1\"><name>Ann</name></artist>" +
                (element == "track" ? "<release id=\"r" + id + "\"><title>R</title></release>" : "") + "</" + element +
                "></searchResult>";
    }
    return body + "</searchResults></response>";
}
json SearchPickOk(const std::string& inner = "")
{
    return {{"body", "<response status=\"ok\">" + inner + "</response>"}};
}
json SearchPickRefused() { return {{"status", 500}, {"body", "no"}}; }

// A search for `keyword` answered with the albums b1 "Blue", b2 "Blue Moon", b3 "BLUE" or the
// tracks t1 "Blue", t2 "Blue Moon", t3 "Blues"; the basket B1 holding `basketItems`; "Mine"
// holding t1 and "Other" `otherTracks`; then the pick screen `pick` from the search's footer.
class SearchPickScreen : public StoreScreen {
public:
    SearchPickScreen(FormType pick, int basketItems = 0, int otherTracks = 0, const std::string& keyword = "blue")
        : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_SEARCH, &MakeForm<SearchForm>);
        FormManager::RegisterForm(kTrackToMyAlbum, &MakeForm<SearchTrackToMyAlbumForm>);
        FormManager::RegisterForm(kTrackToBasket, &MakeForm<SearchTrackToBasketForm>);
        FormManager::RegisterForm(kAlbumToMyAlbum, &MakeForm<SearchAlbumToMyAlbumForm>);
        FormManager::RegisterForm(kAlbumToBasket, &MakeForm<SearchAlbumToBasketForm>);
        FormManager::RegisterForm(FORM_TYPE_SELECT_MY_ALBUM, &MakeForm<SelectMyAlbumForm>);
        tracks_ = pick == kTrackToMyAlbum || pick == kTrackToBasket;
        app.OnApp([&] {
            StoreScreen::FillBasket(basketItems);
            DataManager::ms_this->SetBasketLoaded(true);
            StoreScreen::FillUserAlbums("t1", otherTracks);
        });
        const std::string reply =
            tracks_ ? SearchPickReply("track", {{"t1", "Blue"}, {"t2", "Blue Moon"}, {"t3", "Blues"}})
                    : SearchPickReply("release", {{"b1", "Blue"}, {"b2", "Blue Moon"}, {"b3", "BLUE"}});
        fixture.Script(tracks_ ? "/1.2/track/search" : "/1.2/release/search", json::array({{{"body", reply}}}));
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(FORM_TYPE_SEARCH);
        EXPECT_TRUE(app.host.WaitFor(
            [&] { return On<SearchForm>([](SearchForm& f) { return f.GetSearchBar() != nullptr; }); }));
        app.host.Type(keyword);
        if (tracks_) {
            TapControl(On<SearchForm>([](SearchForm& f) { return f.GetScopeButton(SEARCH_SCOPE_TRACKS); }));
        } else {
            TapControl(On<SearchForm>([](SearchForm& f) { return f.GetScopeButton(SEARCH_SCOPE_ALBUMS); }));
        }
        EXPECT_TRUE(app.host.WaitFor([&] { return PopupId() == 0 && SearchCalls() == 1; }));
        app.host.RunUntilIdle();
        TapFooter(pick == kTrackToMyAlbum || pick == kAlbumToMyAlbum ? 0 : 1);
        EXPECT_TRUE(app.host.WaitFor([&] {
            return app.CurrentType() == pick &&
                   On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView() != nullptr; });
        }));
    }
    static AppSetup Setup()
    {
        AppSetup setup = StoreScreen::PickSetup();
        for (const char* state : {"NORMAL", "PRESS", "SELECT"}) {
            for (const char* place : {"LEFT", "MID", "RIGHT"}) {
                setup.commonPictures.push_back(std::string("RES_COMMON_IMAGE_BUTTON_SEARCH_") + state + "_" + place);
            }
        }
        return setup;
    }
    std::size_t SearchCalls() { return Calls("/1.2/track/search") + Calls("/1.2/release/search"); }
    int RowCount()
    {
        return On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView()->GetItemCount(); });
    }
    // Back on the search screen: its notice once the pick screen's tooltip is shown.
    std::string SearchNotice()
    {
        EXPECT_TRUE(app.host.WaitFor([&] { return app.CurrentType() == FORM_TYPE_SEARCH; }));
        app.host.RunUntilIdle();
        return On<SearchForm>([](SearchForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); });
    }

private:
    bool tracks_ = false;
};

}  // namespace

TEST(SearchAlbumToBasketForm, TheTopAndSimilarResultsTickAsOneList)
{
    struct Row {
        const char* what;
        std::string keyword;
        std::vector<int> taps;
        std::vector<int> ticked;
    };
    const Row rows[] = {
        {"select all ticks both groups", "blue", {0}, {0, 1, 2, 3}},
        {"a similar one left out leaves select all", "blue", {0, 3}, {1, 2}},
        {"every row of both groups ticks select all", "blue", {1, 2, 3}, {0, 1, 2, 3}},
        {"no exact match: select all covers the similar ones", "blu", {0}, {0, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SearchPickScreen screen(kAlbumToBasket, 0, 0, row.keyword);
        EXPECT_EQ(screen.RowCount(), 4);
        if (&row == &rows[0]) {
            EXPECT_TRUE(screen.LooksLike("search_album_pick.png"));
        }
        ASSERT_TRUE(screen.TapRows(row.taps));
        EXPECT_EQ(screen.Ticked(), row.ticked);
    }
}

namespace {

struct BasketRow {
    const char* what;
    int held;
    std::vector<int> taps;
    std::vector<bool> answers;      // as the service is asked; they may come back in any order
    const char* notice;             // null: the limit box, nothing sent
    std::vector<std::string> sent;  // release ids, sorted
};

// Each row on a fresh pick screen `pick`: `trackIds` tells whether each add names its track
// (of the release "r" + track id) or a whole album (no track id).
void CheckBasketRows(FormType pick, bool trackIds, const std::vector<BasketRow>& rows)
{
    for (const BasketRow& row : rows) {
        SCOPED_TRACE(row.what);
        SearchPickScreen screen(pick, row.held);
        json answers = json::array();
        for (bool ok : row.answers) {
            answers.push_back(ok ? SearchPickOk("<basket id=\"B1\"/>") : SearchPickRefused());
        }
        screen.fixture.Script(kPickAddPath, answers);
        ASSERT_TRUE(screen.TapRows(row.taps));
        ASSERT_TRUE(screen.TapFooter(0));
        if (row.notice == nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
            EXPECT_EQ(screen.SearchNotice(), "");
        } else {
            EXPECT_EQ(screen.SearchNotice(), row.notice);
        }
        std::vector<std::string> sent;
        for (const json& request : screen.fixture.RequestsTo(kPickAddPath)) {
            const std::string release = StoreScreen::Param(request, "releaseid");
            const std::string track = StoreScreen::Param(request, "trackid");
            EXPECT_EQ(track, trackIds ? release.substr(1) : "(none)");
            EXPECT_EQ(StoreScreen::Param(request, "basketid"), "B1");
            sent.push_back(release);
        }
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, row.sent);
        // The search screen shows its results again without asking.
        EXPECT_EQ(screen.SearchCalls(), 1u);
    }
}

}  // namespace

TEST(SearchTrackToBasketForm, TheTickedTracksFitTheBasketOrNoneIsSentAndRefusalsAreTold)
{
    // Rows 1 to 3: t1 "Blue" on top, then t2 "Blue Moon" and t3 "Blues".
    CheckBasketRows(
        kTrackToBasket, true,
        {
            {"398 held take two", 398, {1, 2}, {true, true}, "Added to basket", {"rt1", "rt2"}},
            {"398 held take none of three", 398, {0}, {}, nullptr, {}},
            {"one of two refused", 0, {2, 3}, {true, false}, "1 could not be added", {"rt2", "rt3"}},
            {"the first of two refused", 0, {2, 3}, {false, true}, "1 could not be added", {"rt2", "rt3"}},
            {"all three refused", 0, {0}, {false, false, false}, "3 could not be added", {"rt1", "rt2", "rt3"}},
        });
}

TEST(SearchAlbumToBasketForm, TheTickedAlbumsGoWholeWithinTheBasketsLimitAndRefusalsAreTold)
{
    // Rows 1 to 3: b1 "Blue" and b3 "BLUE" on top, then b2 "Blue Moon".
    CheckBasketRows(
        kAlbumToBasket, false,
        {
            {"398 held take two", 398, {1, 3}, {true, true}, "Added to basket", {"b1", "b2"}},
            {"398 held take none of three", 398, {0}, {}, nullptr, {}},
            {"the first of three refused", 0, {0}, {false, true, true}, "1 albums not added", {"b1", "b2", "b3"}},
            {"two of three refused", 0, {0}, {true, false, false}, "2 albums not added", {"b1", "b2", "b3"}},
        });
}

TEST(SearchTrackToMyAlbumForm, TheTickedTracksGoStraightIntoTheChosenAlbumWithinTheLimit)
{
    struct Row {
        const char* what;
        int otherTracks;
        std::vector<int> taps;
        std::string mine;    // the album's tracks afterwards
        std::string notice;  // empty: the limit box
        bool written;
    };
    const Row rows[] = {
        {"999 in all take one", 998, {2}, "t1 t2 ", "Added to Mine", true},
        {"999 in all refuse two", 998, {2, 3}, "t1 ", "", false},
        {"one track the album holds", 0, {1}, "t1 ", "This track is already there", false},
        {"one held, one new", 0, {1, 3}, "t1 t3 ", "Added to Mine", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SearchPickScreen screen(kTrackToMyAlbum, 0, row.otherTracks);
        ASSERT_TRUE(screen.TapRows(row.taps));
        ASSERT_TRUE(screen.ChooseAlbum(0));
        if (row.notice.empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 1000 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        EXPECT_EQ(screen.SearchNotice(), row.notice);
        EXPECT_EQ(screen.UserAlbumTracks(0), row.mine);
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), row.written ? row.mine : "t1 ");
        EXPECT_EQ(screen.Calls(kPickAlbumTracksPath), 0u) << "the tracks are held: nothing is fetched";
    }
}

TEST(SearchTrackToMyAlbumForm, AWriteFailingAtAnyStepIsToldAndTheTracksStayUnsaved)
{
    const long steps = SearchPickScreen(kTrackToMyAlbum).PlaylistSaveSteps();
    ASSERT_GE(steps, 3);
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        SearchPickScreen screen(kTrackToMyAlbum);
        ASSERT_TRUE(screen.TapRows({2}));
        ASSERT_TRUE(screen.SaveFailureTold(n, [&] { return screen.ChooseAlbum(0); }));
        EXPECT_EQ(screen.SearchNotice(), "") << "no confirmation after a failed write";
        EXPECT_EQ(screen.UserAlbumTracks(0), "t1 t2 ");
        EXPECT_TRUE(screen.PlaylistUnsaved());
        // What a next start reads is whole: the old lists, or the new ones when only the last step failed.
        EXPECT_THAT(screen.UserAlbumOnDisk("Mine"), testing::AnyOf("t1 ", "t1 t2 "));
    }
}

TEST(SearchAlbumToMyAlbumForm, TheTicksOfBothGroupsRideThroughTheChoiceAndTheAlbumsTracksArrive)
{
    struct Row {
        const char* what;
        std::string keyword;
        std::vector<std::string> asked;  // the top results first, each group in the service's order
    };
    const Row rows[] = {
        {"two exact matches", "blue", {"b1", "b3", "b2"}},
        {"no exact match", "blu", {"b1", "b2", "b3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SearchPickScreen screen(kAlbumToMyAlbum, 0, 0, row.keyword);
        ASSERT_TRUE(screen.TapRows({0}));
        // The choice left without an album: every tick comes back, select-all too, nothing is sent.
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SELECT_MY_ALBUM; }));
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kAlbumToMyAlbum; }));
        EXPECT_EQ(screen.Ticked(), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(screen.Calls(kPickAlbumTracksPath), 0u);
        // One album's tracks at a time: its one track is named after it.
        json answers = json::array();
        for (const std::string& album : row.asked) {
            answers.push_back(SearchPickOk("<tracks><pageSize>200</pageSize><totalItems>1</totalItems><track id=\"x" +
                                           album + "\"><title>T</title><artist id=\"a1\"><name>Ann</name></artist>" +
                                           "<release id=\"" + album +
                                           "\"><title>R</title></release></track></tracks>"));
        }
        screen.fixture.Script(kPickAlbumTracksPath, answers);
        ASSERT_TRUE(screen.ChooseAlbum(0));
        EXPECT_EQ(screen.SearchNotice(), "Added to Mine");
        std::vector<std::string> asked;
        for (const json& sent : screen.fixture.RequestsTo(kPickAlbumTracksPath)) {
            asked.push_back(StoreScreen::Param(sent, "releaseid"));
        }
        EXPECT_EQ(asked, row.asked);
        std::string mine = "t1 ";
        for (const std::string& album : row.asked) {
            mine += "x" + album + " ";
        }
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), mine);
    }
}
