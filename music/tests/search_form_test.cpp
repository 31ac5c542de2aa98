// The search screen over the running app, against the service stand-in, whose decoded requests
// judge what was asked: one search per scope and keyword, the keyword encoded once, always the
// first page of 100; the exact matches on top; an empty keyword sends nothing; the results reused
// when the screen comes back; the launch search waits for the basket.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/form/search_form.h"
#include "music/resource/res_manager.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kAlbumSearchPath = "/1.2/release/search";
constexpr const char* kArtistSearchPath = "/1.2/artist/search";
constexpr const char* kTrackSearchPath = "/1.2/track/search";

std::string SearchResultsXml(const std::vector<std::string>& entries)
{
    std::string body = "<response status=\"ok\"><searchResults><page>1</page><totalItems>" +
                       std::to_string(entries.size()) + "</totalItems>";
    for (const std::string& entry : entries) {
        body += "<searchResult>" + entry + "</searchResult>";
    }
    return body + "</searchResults></response>";
}
std::string SearchAlbumXml(const std::string& id, const std::string& title)
{
    return "<release id=\"" + id + "\"><title>" + title +
           "</title><artist id=\"a1\"><name>Ann</name></artist></release>";
}
std::string SearchArtistXml(const std::string& id, const std::string& name)
{
    return "<artist id=\"" + id + "\"><name>" + name + "</name></artist>";
}
std::string SearchTrackXml(const std::string& id, const std::string& title)
{
    return "<track id=\"" + id + "\"><title>" + title + "</title><artist id=\"a1\"><name>Ann</name></artist>" +
           "<release id=\"r" + id + "\"><title>R</title></release></track>";
}
json SearchAnswer(const std::string& body) { return {{"body", body}}; }

// Orvane with the search screen real and the screens it opens as probes; the basket B1 loaded
// unless the test says otherwise.
class SearchScreen : public StoreScreen {
public:
    explicit SearchScreen(const std::vector<std::string>& arguments = {}, bool basketId = true)
        : StoreScreen(Setup(arguments))
    {
        FormManager::RegisterForm(FORM_TYPE_SEARCH, &MakeForm<SearchForm>);
        app.OnApp([&] {
            if (basketId) {
                StoreScreen::FillBasket(0);
            }
            DataManager::ms_this->SetBasketLoaded(basketId);
        });
    }
    static AppSetup Setup(const std::vector<std::string>& arguments)
    {
        AppSetup setup = StoreScreen::PickSetup();
        setup.arguments = arguments;
        for (const char* state : {"NORMAL", "PRESS", "SELECT"}) {
            for (const char* place : {"LEFT", "MID", "RIGHT"}) {
                setup.commonPictures.push_back(std::string("RES_COMMON_IMAGE_BUTTON_SEARCH_") + state + "_" + place);
            }
        }
        setup.commonPictures.push_back("RES_COMMON_IMAGE_TITLE_SEGMENT_BG");
        return setup;
    }
    // The search screen opened from a store screen, the keypad open on the bar.
    void OpenSearch()
    {
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(FORM_TYPE_SEARCH);
        ASSERT_TRUE(app.host.WaitFor([&] { return InputMode(); }));
    }
    bool InputMode()
    {
        return On<SearchForm>(
            [](SearchForm& f) { return f.GetSearchBar()->GetMode() == Kwd::Ui::Controls::SEARCH_BAR_MODE_INPUT; });
    }
    // The keypad's action key, at the right end of its bottom row.
    bool PressSearchKey() { return app.host.Tap(470, 790); }
    bool Search(const std::string& keyword)
    {
        if (!InputMode() && !TapControl(On<SearchForm>([](SearchForm& f) { return f.GetSearchBar(); }))) {
            return false;
        }
        app.OnApp([] {
            if (auto* form = dynamic_cast<SearchForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                form->GetSearchBar()->Clear();
            }
        });
        return app.host.Type(keyword) && PressSearchKey();
    }
    bool TapScope(std::uint8_t scope)
    {
        return TapControl(On<SearchForm>([scope](SearchForm& f) { return f.GetScopeButton(scope); }));
    }
    bool Settled()
    {
        return app.host.WaitFor([&] { return PopupId() == 0; });
    }
    std::size_t SearchCalls() { return Calls(kAlbumSearchPath) + Calls(kArtistSearchPath) + Calls(kTrackSearchPath); }
    // The two groups as the record ids they list.
    std::string Groups()
    {
        return On<SearchForm>([](SearchForm& f) {
            std::string text;
            const SearchResults::Groups& groups = f.GetGroups();
            for (const auto* group : {&groups.top, &groups.similar}) {
                text += group == &groups.similar ? " | " : "";
                for (int position : *group) {
                    text += SearchResults::IdAt(f.GetScope(), position).ToUtf8() + " ";
                }
            }
            return text;
        });
    }
    // A result's row tapped: group 0 the top results, 1 the similar ones (below their header).
    bool TapResult(int group, int index)
    {
        const auto r = On<SearchForm>([](SearchForm& f) { return f.GetResultList()->ScreenBounds(); });
        const int top = On<SearchForm>([](SearchForm& f) { return static_cast<int>(f.GetGroups().top.size()); });
        const int y = 32 + (group == 1 ? 100 * top + 32 : 0) + 100 * index + 50;
        return app.host.Tap(r.x + 200, r.y + y);
    }
    // The footer's items, each enabled or not.
    std::vector<bool> FooterItems()
    {
        std::vector<bool> enabled;
        app.OnApp([&] {
            const auto* footer = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter();
            for (int i = 0; i < footer->GetItemCount(); ++i) {
                enabled.push_back(footer->IsItemEnabled(i));
            }
        });
        return enabled;
    }
};

}  // namespace

TEST(SearchForm, EachScopeAsksTheFirstPageOfItsSearchWithTheKeywordEncodedOnce)
{
    struct Row {
        const char* what;
        std::uint8_t scope;
        const char* path;
        std::string reply;
        std::string groups;
    };
    const Row rows[] = {
        {"albums", SEARCH_SCOPE_ALBUMS, kAlbumSearchPath,
         SearchResultsXml({SearchAlbumXml("b1", "Blue Moon"), SearchAlbumXml("b2", "blue moon &amp; co")}),
         "b2  | b1 "},
        {"artists", SEARCH_SCOPE_ARTISTS, kArtistSearchPath,
         SearchResultsXml({SearchArtistXml("p1", "BLUE MOON &amp; CO")}), "p1  | "},
        {"tracks", SEARCH_SCOPE_TRACKS, kTrackSearchPath,
         SearchResultsXml({SearchTrackXml("t1", "Blue"), SearchTrackXml("t2", "Blue Moon")}), " | t1 t2 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SearchScreen screen;
        screen.fixture.Script(row.path, json::array({SearchAnswer(row.reply)}));
        ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
        ASSERT_TRUE(screen.app.host.Type("Blue Moon & Co"));
        ASSERT_TRUE(screen.TapScope(row.scope));
        ASSERT_TRUE(screen.Settled());
        ASSERT_EQ(screen.Calls(row.path), 1u);
        EXPECT_EQ(screen.SearchCalls(), 1u);
        const json request = screen.fixture.RequestsTo(row.path)[0];
        // Decoded once by the service, the keyword is what was typed.
        EXPECT_EQ(StoreScreen::Param(request, "q"), "Blue Moon & Co");
        EXPECT_EQ(request["query"].get<std::string>().rfind("q=Blue+Moon+%26+Co&", 0), 0u) << request["query"];
        EXPECT_EQ(StoreScreen::Param(request, "page"), "1");
        EXPECT_EQ(StoreScreen::Param(request, "pageSize"), "100");
        EXPECT_EQ(screen.Groups(), row.groups);
    }
}

TEST(SearchForm, AnEmptyKeywordSendsNothingAndAsksForOne)
{
    SearchScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
    ASSERT_TRUE(screen.PressSearchKey());
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Enter a keyword"); }));
    ASSERT_TRUE(screen.TapBoxOk());
    // The scope buttons only rebuild the empty list.
    ASSERT_TRUE(screen.TapScope(SEARCH_SCOPE_TRACKS));
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.SearchCalls(), 0u);
    EXPECT_EQ(screen.Groups(), " | ");
}

TEST(SearchForm, AKeywordIsCutAtThirtyCharacters)
{
    SearchScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
    ASSERT_TRUE(screen.app.host.Type(std::string(31, 'a')));
    EXPECT_EQ(screen.On<SearchForm>([](SearchForm& f) { return f.GetSearchBar()->GetText().ToUtf8(); }),
              std::string(30, 'a'));
}

TEST(SearchForm, AKeywordIsSentOncePerScopeAndANewOneDropsEveryScopesResults)
{
    SearchScreen screen;
    screen.fixture.Script(kAlbumSearchPath,
                          json::array({SearchAnswer(SearchResultsXml({SearchAlbumXml("b1", "Blue")})),
                                       SearchAnswer(SearchResultsXml({SearchAlbumXml("r1", "Red")}))}));
    screen.fixture.Script(kTrackSearchPath,
                          json::array({SearchAnswer(SearchResultsXml({SearchTrackXml("t1", "Blue")}))}));
    ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
    ASSERT_TRUE(screen.Search("blue"));
    ASSERT_TRUE(screen.Settled());
    ASSERT_TRUE(screen.TapScope(SEARCH_SCOPE_TRACKS));
    ASSERT_TRUE(screen.Settled());
    EXPECT_EQ(screen.Groups(), "t1  | ");
    // Back to the albums, and the same keyword searched again: nothing more is asked.
    ASSERT_TRUE(screen.TapScope(SEARCH_SCOPE_ALBUMS));
    ASSERT_TRUE(screen.Search("blue"));
    ASSERT_TRUE(screen.Settled());
    EXPECT_EQ(screen.Groups(), "b1  | ");
    EXPECT_EQ(screen.Calls(kAlbumSearchPath), 1u);
    EXPECT_EQ(screen.Calls(kTrackSearchPath), 1u);
    ASSERT_TRUE(screen.Search("red"));
    ASSERT_TRUE(screen.Settled());
    EXPECT_EQ(screen.Groups(), "r1  | ");
    EXPECT_EQ(screen.Calls(kAlbumSearchPath), 2u);
    int tracks = -1;
    screen.app.OnApp([&] { tracks = DataManager::ms_this->GetSearchTrackCount(); });
    EXPECT_EQ(tracks, 0);
}

TEST(SearchForm, NothingFoundOrAFailedSearchShowsTheNoMatchesPanel)
{
    struct Row {
        const char* what;
        json answer;
        bool networkError;
    };
    const Row rows[] = {
        {"no result", SearchAnswer(SearchResultsXml({})), false},
        {"unusable reply", SearchAnswer("<response status=\"bad\"/>"), true},
        {"service error", {{"status", 500}, {"body", "<response status=\"error\"/>"}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SearchScreen screen;
        screen.fixture.Script(kAlbumSearchPath, json::array({row.answer}));
        ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
        ASSERT_TRUE(screen.Search("zzz"));
        ASSERT_TRUE(screen.Settled());
        if (row.networkError) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Network connection error msg"); }));
        }
        EXPECT_TRUE(screen.On<SearchForm>([](SearchForm& f) {
            return !f.GetResultList()->GetShowState() && f.GetNoResultPanel()->GetShowState() &&
                   f.GetNoResultPanel()->GetSearchText() == String(L"zzz");
        }));
        EXPECT_EQ(screen.FooterItems(), (std::vector<bool>{false, false}));
        if (!row.networkError) {
            EXPECT_FALSE(screen.BoxShown("Network connection error msg"));
        }
        if (&row == &rows[0]) {
            EXPECT_TRUE(screen.LooksLike("search_no_result.png"));
        }
    }
}

TEST(SearchForm, TheFooterOffersThePicksOnlyForAlbumsAndTracks)
{
    SearchScreen screen;
    screen.fixture.Script(kAlbumSearchPath,
                          json::array({SearchAnswer(SearchResultsXml({SearchAlbumXml("b1", "Blue")}))}));
    screen.fixture.Script(kArtistSearchPath,
                          json::array({SearchAnswer(SearchResultsXml({SearchArtistXml("p1", "Blue")}))}));
    ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
    // The keypad takes the footer's place while the keyword is typed.
    auto footerShown = [&] {
        return screen.On<SearchForm>([](SearchForm& f) { return f.GetFooter()->GetShowState(); });
    };
    EXPECT_FALSE(footerShown());
    ASSERT_TRUE(screen.Search("blue"));
    ASSERT_TRUE(screen.Settled());
    EXPECT_TRUE(footerShown());
    const std::vector<bool> both = {true, true};
    EXPECT_EQ(screen.FooterItems(), both);
    ASSERT_TRUE(screen.TapScope(SEARCH_SCOPE_ARTISTS));
    ASSERT_TRUE(screen.Settled());
    EXPECT_EQ(screen.FooterItems(), std::vector<bool>());
    ASSERT_TRUE(screen.TapScope(SEARCH_SCOPE_ALBUMS));
    EXPECT_EQ(screen.FooterItems(), both);
    // The pick forms of the scope: albums to a user album (20) and to the basket (21).
    ASSERT_TRUE(screen.TapFooter(1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == 21; }));
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SEARCH; }));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == 20; }));
}

TEST(SearchForm, AResultOpensItsAlbumOrArtistAndTheWayBackAsksNothing)
{
    struct Row {
        const char* what;
        std::uint8_t scope;
        const char* path;
        std::string reply;
        FormType opens;
        std::string album, track, artist;
        bool artistListsKept;
    };
    const Row rows[] = {
        {"album", SEARCH_SCOPE_ALBUMS, kAlbumSearchPath, SearchResultsXml({SearchAlbumXml("b1", "Blue")}), 25, "b1", "",
         "", true},
        {"track", SEARCH_SCOPE_TRACKS, kTrackSearchPath, SearchResultsXml({SearchTrackXml("t1", "Blue")}), 25, "rt1",
         "t1", "", true},
        {"another artist", SEARCH_SCOPE_ARTISTS, kArtistSearchPath, SearchResultsXml({SearchArtistXml("p1", "Blue")}),
         FORM_TYPE_ARTIST_DETAIL, "", "", "p1", false},
        {"the current artist", SEARCH_SCOPE_ARTISTS, kArtistSearchPath,
         SearchResultsXml({SearchArtistXml("p0", "Blue")}), FORM_TYPE_ARTIST_DETAIL, "", "", "p0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SearchScreen screen;
        screen.app.OnApp([] {
            DataManager& data = *DataManager::ms_this;
            data.SetCurrentArtistID(String(L"p0"));
            data.AddArtistAlbum(String(L"held"));
        });
        screen.fixture.Script(row.path, json::array({SearchAnswer(row.reply)}));
        ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
        ASSERT_TRUE(screen.app.host.Type("blue"));
        ASSERT_TRUE(screen.TapScope(row.scope));
        ASSERT_TRUE(screen.Settled());
        const std::string groups = screen.Groups();
        ASSERT_TRUE(screen.TapResult(0, 0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == row.opens; }));
        std::string album, track, artist;
        int artistAlbums = -1;
        screen.app.OnApp([&] {
            const DataManager& data = *DataManager::ms_this;
            album = data.GetCurrentAlbumID().ToUtf8();
            track = data.GetCurrentTrackID().ToUtf8();
            artist = data.GetCurrentArtistID().ToUtf8();
            artistAlbums = data.GetArtistAlbumCount();
        });
        if (!row.album.empty()) {
            EXPECT_EQ(album, row.album);
        }
        if (!row.track.empty()) {
            EXPECT_EQ(track, row.track);
        }
        if (!row.artist.empty()) {
            EXPECT_EQ(artist, row.artist);
        }
        EXPECT_EQ(artistAlbums, row.artistListsKept ? 1 : 0);
        // Back: the same keyword, scope and groups, and no request.
        screen.app.Back();
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SEARCH; }));
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(screen.SearchCalls(), 1u);
        EXPECT_EQ(screen.On<SearchForm>([](SearchForm& f) { return static_cast<int>(f.GetScope()); }), row.scope);
        EXPECT_EQ(screen.On<SearchForm>([](SearchForm& f) { return f.GetSearchBar()->GetText().ToUtf8(); }), "blue");
        EXPECT_EQ(screen.Groups(), groups);
    }
}

TEST(SearchForm, TextTypedButNotSearchedGoesWhenTheListIsTouched)
{
    SearchScreen screen;
    screen.fixture.Script(kAlbumSearchPath,
                          json::array({SearchAnswer(SearchResultsXml({SearchAlbumXml("b1", "Blue")}))}));
    ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
    ASSERT_TRUE(screen.Search("blue"));
    ASSERT_TRUE(screen.Settled());
    EXPECT_TRUE(screen.LooksLike("search_results.png"));
    ASSERT_TRUE(screen.TapControl(screen.On<SearchForm>([](SearchForm& f) { return f.GetSearchBar(); })));
    ASSERT_TRUE(screen.app.host.Type("red"));
    const auto r = screen.On<SearchForm>([](SearchForm& f) { return f.GetResultList()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Press(r.x + 10, r.y + 10));
    ASSERT_TRUE(screen.app.host.Release(r.x + 10, r.y + 10));
    EXPECT_FALSE(screen.InputMode());
    EXPECT_EQ(screen.On<SearchForm>([](SearchForm& f) { return f.GetSearchBar()->GetText().ToUtf8(); }), "blue");
    EXPECT_EQ(screen.SearchCalls(), 1u);
}

TEST(SearchForm, ALaunchSearchWaitsForTheBasketAndSearchesTracks)
{
    struct Row {
        const char* what;
        bool basketId;
        const char* basketPath;
        json answer;
        std::string box;    // told when the basket fails; the app then ends on OK
        bool held = false;  // the keyword's tracks held already from a search before
    };
    const std::string basket = "<response status=\"ok\"><basket id=\"B2\"><basketItems/></basket></response>";
    const Row rows[] = {
        {"no basket id: created first", false, "/1.2/basket/create", SearchAnswer(basket), ""},
        {"not loaded: fetched first", true, "/1.2/basket", SearchAnswer(basket), ""},
        {"unknown basket",
         true,
         "/1.2/basket",
         {{"body",
           "<response status=\"error\"><error code=\"7001\"><errorMessage>x</errorMessage></error></response>"}},
         "Invalid info or basketid msg"},
        {"not loaded, the keyword's tracks held: shown without a search", true, "/1.2/basket", SearchAnswer(basket), "",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SearchScreen screen({"search", "blue moon"}, false);
        if (row.basketId) {
            screen.app.OnApp([] { DataManager::ms_this->SetBasketID(String(L"B1")); });
        }
        if (row.held) {
            screen.app.OnApp([] {
                DataManager& data = *DataManager::ms_this;
                auto* track = new Track();
                track->strId = String(L"t1");
                track->strTitle = String(L"Blue Moon");
                data.AddTrack(track);
                data.AddSearchTrack(track->strId);
            });
        }
        std::ofstream(screen.app.host.HostPath("/Home/basket.xml")) << "<basket id=\"B1\"/>";
        screen.fixture.Script(row.basketPath, json::array({{{"kind", "hold"}, {"then", row.answer}}}));
        screen.fixture.Script(kTrackSearchPath,
                              json::array({SearchAnswer(SearchResultsXml({SearchTrackXml("t1", "Blue Moon")}))}));
        screen.app.Open(FORM_TYPE_SEARCH, false);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(row.basketPath) == 1; }));
        EXPECT_EQ(screen.SearchCalls(), 0u);
        screen.fixture.Release();
        if (!row.box.empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(row.box); }));
            EXPECT_FALSE(fs::exists(screen.app.host.HostPath("/Home/basket.xml")));
            ASSERT_TRUE(screen.TapBoxOk());
            EXPECT_TRUE(screen.app.WaitForEnd());
            EXPECT_EQ(screen.SearchCalls(), 0u);
            continue;
        }
        if (row.held) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0; }));
            screen.app.host.RunUntilIdle();
            EXPECT_EQ(screen.SearchCalls(), 0u);
        } else {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kTrackSearchPath) == 1; }));
            ASSERT_TRUE(screen.Settled());
            EXPECT_EQ(StoreScreen::Param(screen.fixture.RequestsTo(kTrackSearchPath)[0], "q"), "blue moon");
        }
        EXPECT_EQ(screen.On<SearchForm>([](SearchForm& f) { return static_cast<int>(f.GetScope()); }),
                  SEARCH_SCOPE_TRACKS);
        EXPECT_EQ(screen.Groups(), "t1  | ");
    }
}

// The launch keyword's basket call cannot be made and fails inside the start: told once the form is
// up, and nothing of the form is touched once a switch while the box waits has deleted it.
TEST(SearchForm, ALaunchSearchsBasketThatFailsAsTheFormStartsIsToldOnceTheFormIsUp)
{
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "left while the box waits" : "OK ends the app");
        SearchScreen screen({"search", "blue moon"}, false);
        screen.ExpectBasketFailureToldAfterStart(FORM_TYPE_SEARCH, FORM_TYPE_MY_MUSIC, leave);
    }
}

TEST(SearchForm, ALaunchKeywordLongerThanTheBarIsSearchedAsTheBarHoldsIt)
{
    const std::string keyword = "the very long name of an album of forty";
    ASSERT_EQ(keyword.size(), 39u);
    SearchScreen screen({"search", keyword});
    screen.fixture.Script(kTrackSearchPath, json::array({SearchAnswer(SearchResultsXml({}))}));
    screen.app.Open(FORM_TYPE_SEARCH, false);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kTrackSearchPath) == 1; }));
    EXPECT_EQ(StoreScreen::Param(screen.fixture.RequestsTo(kTrackSearchPath)[0], "q"), keyword.substr(0, 30));
    EXPECT_EQ(screen.On<SearchForm>([](SearchForm& f) { return f.GetSearchBar()->GetText().ToUtf8(); }),
              keyword.substr(0, 30));
}

TEST(SearchForm, ResultPicturesAreAskedOnlyWhileTheyAreNotHeld)
{
    SearchScreen screen;
    const json picture = {{"kind", "file"}, {"path", screen.app.host.HostPath("/Res/Common/tab.png")}};
    const std::string art = "http://127.0.0.1:" + std::to_string(screen.fixture.Port()) + "/files/";
    std::vector<std::string> albums;
    for (const char* id : {"b1", "b2"}) {
        screen.fixture.Script(std::string("/files/") + id + "_100.png", json::array({picture, picture}));
        albums.push_back("<release id=\"" + std::string(id) + "\"><title>Blue</title><artist id=\"a1\"><name>Ann" +
                         "</name></artist><image>" + art + id + "_50.png</image></release>");
    }
    screen.fixture.Script(kAlbumSearchPath, json::array({SearchAnswer(SearchResultsXml(albums))}));
    ASSERT_NO_FATAL_FAILURE(screen.OpenSearch());
    ASSERT_TRUE(screen.Search("blue"));
    ASSERT_TRUE(screen.Settled());
    auto held = [&] {
        bool both = true;
        screen.app.OnApp([&] {
            for (int i = 0; i < 2; ++i) {
                const Album* album = DataManager::ms_this->GetSearchAlbum(i);
                both =
                    both && album != nullptr && ResManager::ms_this->GetNetBitmap(album->strBitmapIdSmall) != nullptr;
            }
        });
        return both;
    };
    ASSERT_TRUE(screen.app.host.WaitFor(held));
    // Away to an album and back: the same rows, the pictures held, nothing asked again.
    ASSERT_TRUE(screen.TapResult(0, 1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == 25; }));
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SEARCH; }));
    screen.app.host.RunUntilIdle();
    EXPECT_TRUE(held());
    EXPECT_EQ(screen.Calls("/files/b1_100.png") + screen.Calls("/files/b2_100.png"), 2u);
    EXPECT_EQ(screen.SearchCalls(), 1u);
}
