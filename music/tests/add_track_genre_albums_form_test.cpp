// A genre's albums on the way to filling a user album, over the running app against the service
// stand-in: the first visit asks both lists under the loading popup, the same genre again asks
// nothing, the new releases page one page at a time behind an animated loading row, and an
// album opens its tracks.
#include <string>

#include <gtest/gtest.h>

#include "kwd/host/screen.h"

#include "music/data/data_manager.h"
#include "music/form/add_track_genre_albums_form.h"
#include "music/resource/res_manager.h"
#include "store_screen.h"

using nlohmann::json;

namespace {

BaseForm* MakeGenreAlbums() { return new AddTrackGenreAlbumsForm(); }

constexpr const char* kTopPath = "/1.2/release/bytag/top";
constexpr const char* kNewPath = "/1.2/release/bytag/new";
constexpr const char* kGenreArtPath = "/files/genre-art.png";

// A page of tagged releases `prefix`first.. of `count`, of `total` in all.
json TaggedPage(const std::string& prefix, int first, int count, int total, int page, const std::string& art)
{
    std::string items = "<taggedResults><page>" + std::to_string(page) + "</page><totalItems>" + std::to_string(total) +
                        "</totalItems>";
    for (int i = first; i < first + count; ++i) {
        const std::string id = prefix + std::to_string(i);
        items += "<taggedItem><release id=\"" + id + "\"><title>R" + id +
                 "</title><artist id=\"a1\"><name>Ann</name></artist><image>" + art + "</image></release></taggedItem>";
    }
    return {{"body", "<response status=\"ok\">" + items + "</taggedResults></response>"}};
}

class GenreAlbumsScreen : public StoreScreen {
public:
    GenreAlbumsScreen() : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS, &MakeGenreAlbums);
        json pictures = json::array();
        for (int i = 0; i < 40; ++i) {
            pictures.push_back({{"kind", "file"}, {"path", app.host.HostPath("/Res/Common/tab.png")}});
        }
        fixture.Script(kGenreArtPath, pictures);
        art = "https://127.0.0.1:" + std::to_string(fixture.Port()) + kGenreArtPath;
        app.OnApp([] { DataManager::ms_this->m_currentGenre = 6; });
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(FORM_TYPE_ADD_TRACK_GENRES);
    }
    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_LOADING_SMALL", "RES_COMMON_IMAGE_LOADING_MIDDLE",
                                "RES_COMMON_IMAGE_TITLE_BG", "RES_COMMON_IMAGE_MELVORA_BAR_BG"};
        return setup;
    }
    template <typename Read>
    auto OnForm(Read read)
    {
        return On<AddTrackGenreAlbumsForm>(read);
    }
    // The art a fixture sent is cached only once the app has taken its reply, some time after
    // the fixture counted the request.
    bool NewArtCached(int count)
    {
        return app.host.WaitFor([&] {
            int cached = 0;
            app.OnApp([&] {
                const DataManager* data = DataManager::ms_this;
                for (int i = 0; i < data->GetListCount(DataManager::List::GenreNewAlbum); ++i) {
                    const Album* album = data->GetAlbum(data->GetListID(DataManager::List::GenreNewAlbum, i));
                    cached += album != nullptr && ResManager::ms_this->GetNetBitmap(album->strBitmapIdSmall) != nullptr;
                }
            });
            return cached == count;
        });
    }
    bool Counts(int icons, int rows)
    {
        return app.host.WaitFor([&] {
            return OnForm([&](AddTrackGenreAlbumsForm& f) {
                return f.GetIconListView()->GetItemCount() == icons && f.GetListView()->GetItemCount() == rows;
            });
        });
    }
    // The new releases scrolled to their end, from the top so that a list already there
    // reaches it again.
    void ReachTheEnd()
    {
        app.OnApp([] {
            auto* form = dynamic_cast<AddTrackGenreAlbumsForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            form->GetListView()->ScrollToItem(0);
            form->GetListView()->ScrollToItem(form->GetListView()->GetItemCount() - 1);
        });
        app.host.RunUntilIdle();
    }
    std::string art;
};

}  // namespace

TEST(AddTrackGenreAlbumsForm, TheFirstVisitAsksBothListsTheSameGenreAgainAsksNothing)
{
    GenreAlbumsScreen screen;
    screen.fixture.Script(kTopPath, json::array({TaggedPage("top", 0, 3, 3, 1, screen.art)}));
    screen.fixture.Script(kNewPath,
                          json::array({{{"kind", "hold"}, {"then", TaggedPage("new", 0, 4, 4, 1, screen.art)}}}));
    screen.app.Open(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kNewPath) == 1; }));
    EXPECT_EQ(screen.PopupId(), StoreFormParts::kProgressPopup) << "until the new releases are in";
    EXPECT_EQ(screen.CallsWith(kTopPath, "tags", "hip-hop-rap"), 1u);
    screen.fixture.Release();
    ASSERT_TRUE(screen.Counts(3, 4));
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0; }));
    // The top albums' captions (their artist) at the list's own text size.
    int captions = 0;
    screen.app.OnApp([&] {
        for (const auto& text : Kwd::Host::Screen::TextTrace()) {
            if (text.text == "Ann" && text.size == 26) {
                ++captions;
            }
        }
    });
    EXPECT_GT(captions, 0);

    // Back to the genres and into the same genre: the kept albums, no request, no popup.
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_ADD_TRACK_GENRES; }));
    screen.app.Open(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS);
    ASSERT_TRUE(screen.Counts(3, 4));
    EXPECT_EQ(screen.PopupId(), 0);
    EXPECT_EQ(screen.Calls(kTopPath), 1u);
    EXPECT_EQ(screen.Calls(kNewPath), 1u);

    // A new release's row opens its tracks.
    const Kwd::Graphics::Rectangle r =
        screen.OnForm([](AddTrackGenreAlbumsForm& f) { return f.GetListView()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 150));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_ADD_TRACK_TO_MY_ALBUM; }));
    std::string album;
    screen.app.OnApp([&] { album = DataManager::ms_this->GetCurrentAlbumID().ToUtf8(); });
    EXPECT_EQ(album, "new1");
}

TEST(AddTrackGenreAlbumsForm, TheSameGenreAgainAsksOnlyTheArtStillMissing)
{
    // The top albums' pictures fail the first time; the new releases' arrive.
    GenreAlbumsScreen screen;
    constexpr const char* kBrokenArtPath = "/files/broken-art.png";
    screen.fixture.Script(kBrokenArtPath, json::array({{{"status", 404}}, {{"status", 404}}}));
    const std::string broken = "https://127.0.0.1:" + std::to_string(screen.fixture.Port()) + kBrokenArtPath;
    screen.fixture.Script(kTopPath, json::array({TaggedPage("top", 0, 2, 2, 1, broken)}));
    screen.fixture.Script(kNewPath, json::array({TaggedPage("new", 0, 2, 2, 1, screen.art)}));
    screen.app.Open(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS);
    ASSERT_TRUE(screen.Counts(2, 2));
    ASSERT_TRUE(
        screen.app.host.WaitFor([&] { return screen.Calls(kBrokenArtPath) == 2 && screen.Calls(kGenreArtPath) == 2; }));
    ASSERT_TRUE(screen.NewArtCached(2));
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_ADD_TRACK_GENRES; }));
    screen.app.Open(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS);
    ASSERT_TRUE(screen.Counts(2, 2));
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kBrokenArtPath) == 4; })) << "asked again";
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.Calls(kGenreArtPath), 2u) << "the cached are not";
    EXPECT_EQ(screen.Calls(kTopPath), 1u);
    EXPECT_EQ(screen.Calls(kNewPath), 1u);
}

TEST(AddTrackGenreAlbumsForm, NewReleasesPageOneAtATimeBehindALoadingRow)
{
    GenreAlbumsScreen screen;
    screen.fixture.Script(kTopPath, json::array({TaggedPage("top", 0, 1, 1, 1, screen.art)}));
    screen.fixture.Script(kNewPath,
                          json::array({TaggedPage("new", 0, 20, 25, 1, screen.art),
                                       {{"kind", "hold"}, {"then", TaggedPage("new", 20, 5, 25, 2, screen.art)}}}));
    screen.app.Open(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS);
    ASSERT_TRUE(screen.Counts(1, 20));
    screen.ReachTheEnd();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kNewPath) == 2; }));
    EXPECT_TRUE(screen.OnForm([](AddTrackGenreAlbumsForm& f) { return f.IsLoading(); }));
    EXPECT_EQ(screen.OnForm([](AddTrackGenreAlbumsForm& f) { return f.GetListView()->GetItemCount(); }), 21)
        << "the loading row";
    EXPECT_EQ(screen.CallsWith(kNewPath, "page", "2"), 1u);
    // A second end (the loading row scrolled into view) asks no second page; the row's
    // animation moves a frame every 125 ms.
    screen.ReachTheEnd();
    EXPECT_EQ(screen.Calls(kNewPath), 2u);
    const auto frame = [&] {
        return screen.OnForm([](AddTrackGenreAlbumsForm& f) {
            const LoadingAnimationRenderer* animation = f.GetListProvider().GetLoadingAnimation();
            return animation != nullptr ? animation->GetLoadingFrame() : -1;
        });
    };
    int before = frame();
    ASSERT_GE(before, 0);
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(screen.app.host.Advance(AddTrackGenreAlbumsForm::kLoadingMs));
        const int now = frame();
        EXPECT_EQ(now, (before + 1) % LoadingAnimationRenderer::kFrameCount) << "tick " << tick;
        before = now;
    }
    screen.fixture.Release();
    ASSERT_TRUE(screen.Counts(1, 25));
    EXPECT_FALSE(screen.OnForm([](AddTrackGenreAlbumsForm& f) { return f.IsLoading(); }));
    // All 25 are in: the end asks nothing more.
    screen.ReachTheEnd();
    EXPECT_EQ(screen.Calls(kNewPath), 2u);
}

TEST(AddTrackGenreAlbumsForm, AFailedPageDropsItsLoadingRowAndTheNextEndAsksItAgain)
{
    GenreAlbumsScreen screen;
    screen.fixture.Script(kTopPath, json::array({TaggedPage("top", 0, 1, 1, 1, screen.art)}));
    screen.fixture.Script(kNewPath, json::array({TaggedPage("new", 0, 20, 25, 1, screen.art),
                                                 {{"body", "no"}, {"status", 500}},
                                                 TaggedPage("new", 20, 5, 25, 2, screen.art)}));
    screen.app.Open(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS);
    ASSERT_TRUE(screen.Counts(1, 20));
    screen.ReachTheEnd();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kNewPath) == 2; }));
    ASSERT_TRUE(screen.app.host.WaitFor(
        [&] { return screen.OnForm([](AddTrackGenreAlbumsForm& f) { return !f.IsLoading(); }); }));
    EXPECT_TRUE(screen.Counts(1, 20)) << "no loading row left behind";
    screen.ReachTheEnd();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kNewPath) == 3; }));
    EXPECT_EQ(screen.CallsWith(kNewPath, "page", "2"), 2u) << "the same page, once more";
    EXPECT_TRUE(screen.Counts(1, 25));
}

TEST(AddTrackGenreAlbumsForm, AFailedListClosesThePopupAndTellsTheNetwork)
{
    // An unreadable reply is a failed request (kind 1), told as the network's; a service error
    // and a dropped connection are other kinds, and only close the popup.
    const struct {
        json failure;
        bool networkBox;
    } rows[] = {{{{"body", "this is no reply"}}, true},
                {{{"body", "no"}, {"status", 500}}, false},
                {{{"kind", "drop"}}, false}};
    for (const auto& row : rows) {
        const json& failure = row.failure;
        SCOPED_TRACE(failure.dump());
        GenreAlbumsScreen screen;
        screen.fixture.Script(kTopPath, json::array({TaggedPage("top", 0, 1, 1, 1, screen.art)}));
        screen.fixture.Script(kNewPath, json::array({failure}));
        screen.app.Open(FORM_TYPE_ADD_TRACK_GENRE_ALBUMS);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kNewPath) == 1; }));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0; }));
        EXPECT_TRUE(screen.Counts(1, 0)) << "the new releases show their empty text";
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_ADD_TRACK_GENRE_ALBUMS);
        EXPECT_FALSE(screen.OnForm([](AddTrackGenreAlbumsForm& f) { return f.IsLoading(); }));
        if (row.networkBox) {
            EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
        } else {
            EXPECT_FALSE(screen.LogHolds("Message box"));
        }
    }
}
