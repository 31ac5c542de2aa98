// Filling a user album from the store over the running app, against the service stand-in: the
// genres, then a store album's tracks ticked with their summed price; ticked tracks join the
// selected album (one it holds passed over, or told when it was the only one), within the
// player's 1000 tracks and 1 MiB of room; the play-list file (read by Python's xml.etree) holds
// them, a write failing at any step is told with the change kept unsaved, and going back lands
// on the album's screen past the store screens.
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/host/screen.h"
#include "kwd/host/write_faults.h"
#include "music/data/data_manager.h"
#include "music/form/add_track_genre_albums_form.h"
#include "music/form/add_track_genres_form.h"
#include "music/form/add_track_to_my_album.h"
#include "music/form/my_album_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

BaseForm* MakeStoreGenres() { return new AddTrackGenresForm(); }
BaseForm* MakeStoreTrackPick() { return new AddTrackToMyAlbum(); }
BaseForm* MakeFilledAlbum() { return new MyAlbumForm(); }
BaseForm* MakeStoreGenreAlbums() { return new AddTrackGenreAlbumsForm(); }

constexpr const char* kReleaseTracksPath = "/1.2/release/tracks";
constexpr const char* kStoreArtPath = "/files/store-art.png";
// The genre albums screen is a probe here.
constexpr FormType kGenreAlbums = FORM_TYPE_ADD_TRACK_GENRE_ALBUMS;

// The release r1 of the tracks s1 (held by the user album already), n1 and n2, 0.79 GBP each.
std::string ReleaseReply(const std::string& art)
{
    std::string tracks = "<tracks><page>1</page><pageSize>200</pageSize><totalItems>3</totalItems>";
    for (const char* id : {"s1", "n1", "n2"}) {
        tracks += std::string("<track id=\"") + id + "\"><title>T" + id +
                  "</title><artist id=\"a1\"><name>Ann</name></artist><release id=\"r1\"><title>R</title><image>" +
                  art +
                  "</image></release><price><currency>GBP</currency><value>0.79</value>"
                  "<formattedPrice>0.79 GBP</formattedPrice></price></track>";
    }
    return "<?xml version=\"1.0\"?>\n<response status=\"ok\">" + tracks + "</tracks></response>";
}

// The app with the user albums "Mine" (selected, holding s1) and "Other" (holding `otherTracks`
// tracks), over my music, the album's screen, the genres and the genre albums probe; the track
// pick screen opened on release r1.
class AddTrackScreen : public StoreScreen {
public:
    explicit AddTrackScreen(int otherTracks = 0, const std::string& profile = std::string(),
                            const json& trackAnswer = json(), bool byTaps = false)
        : StoreScreen(PickSetup(profile))
    {
        if (byTaps) {
            FormManager::RegisterForm(kGenreAlbums, &MakeStoreGenreAlbums);
        }
        FormManager::RegisterForm(FORM_TYPE_ADD_TRACK_GENRES, &MakeStoreGenres);
        FormManager::RegisterForm(FORM_TYPE_ADD_TRACK_TO_MY_ALBUM, &MakeStoreTrackPick);
        FormManager::RegisterForm(FORM_TYPE_MY_ALBUM, &MakeFilledAlbum);
        json pictures = json::array();
        for (int i = 0; i < 16; ++i) {
            pictures.push_back({{"kind", "file"}, {"path", app.host.HostPath("/Res/Common/tab.png")}});
        }
        fixture.Script(kStoreArtPath, pictures);
        const std::string art = "https://127.0.0.1:" + std::to_string(fixture.Port()) + kStoreArtPath;
        fixture.Script(kReleaseTracksPath,
                       json::array({trackAnswer.is_null() ? json{{"body", ReleaseReply(art)}} : trackAnswer}));
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Mine"));
            player.CreateMyAlbum(String(L"Other"));
            player.AddStreamingMp3InfoToMyAlbum(0, Info("s1", art), -1);
            for (int i = 0; i < otherTracks; ++i) {
                player.AddStreamingMp3InfoToMyAlbum(1, Info("o" + std::to_string(i), art), -1);
            }
            player.m_selectedMyAlbumIndex = 0;
            player.SavePlaylist();
            DataManager::ms_this->SetCurrentAlbumID(String(L"r1"));
        });
        if (byTaps) {
            const std::string release =
                "<release id=\"r1\"><title>R</title><artist id=\"a1\"><name>Ann</name>"
                "</artist><image>" +
                art + "</image></release>";
            for (const char* path : {"/1.2/release/bytag/top", "/1.2/release/bytag/new"}) {
                fixture.Script(path, json::array({{{"body",
                                                    "<response status=\"ok\"><taggedResults><page>1</page>"
                                                    "<totalItems>1</totalItems><taggedItem>" +
                                                        release + "</taggedItem></taggedResults></response>"}}}));
            }
        }
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(FORM_TYPE_MY_ALBUM);
        if (byTaps) {
            return;
        }
        app.Open(FORM_TYPE_ADD_TRACK_GENRES);
        app.Open(kGenreAlbums);
        app.Open(FORM_TYPE_ADD_TRACK_TO_MY_ALBUM);
    }
    static StreamingMp3AddInfo Info(const std::string& id, const std::string& art)
    {
        StreamingMp3AddInfo info;
        info.title = String(("T" + id).c_str());
        info.trackId = String(id.c_str());
        info.albumId = String(L"r1");
        info.imageUrl1 = String(art.c_str());
        info.currency = String(L"GBP");
        info.formattedPrice = String(L"0.79 GBP");
        info.price = 0.79f;
        return info;
    }
    bool ListArrived()
    {
        return app.host.WaitFor(
            [&] { return On<AddTrackToMyAlbum>([](AddTrackToMyAlbum& f) { return f.GetListView() != nullptr; }); });
    }
    bool TapRows(const std::vector<int>& rows)
    {
        const Kwd::Graphics::Rectangle r =
            On<AddTrackToMyAlbum>([](AddTrackToMyAlbum& f) { return f.GetListView()->ScreenBounds(); });
        for (int row : rows) {
            if (!app.host.Tap(r.x + 200, r.y + 100 * row + 50)) {
                return false;
            }
        }
        return true;
    }
    std::string Notification()
    {
        return On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); });
    }
    bool BarHolds(const std::string& part)
    {
        bool found = false;
        app.OnApp([&] {
            for (const auto& text : Kwd::Host::Screen::TextTrace()) {
                found = found || text.text.find(part) != std::string::npos;
            }
        });
        return found;
    }
};

}  // namespace

TEST(AddTrackToMyAlbum, TheTickedStoreTracksJoinTheAlbumAndBackLandsOnIt)
{
    struct Row {
        const char* what;
        std::vector<int> rows;  // 1 is s1 (held), 2 n1, 3 n2
        const char* album;      // the user album after
        const char* bar;        // the count bar's end
        bool told;              // "already there" instead of "added to Mine"
    };
    const Row rows[] = {
        {"two new tracks", {2, 3}, "s1 n1 n2 ", "(GBP 1.58)", false},
        {"a held track with a new one", {1, 2}, "s1 n1 ", "(GBP 1.58)", false},
        {"the held track alone", {1}, "s1 ", "(GBP 0.79)", true},
        {"all, by the select-all row", {0}, "s1 n1 n2 ", "(GBP 2.37)", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AddTrackScreen screen;
        ASSERT_TRUE(screen.ListArrived());
        EXPECT_EQ(screen.PopupId(), 0) << "the loading popup closes with the list";
        EXPECT_TRUE(screen.BarHolds("(GBP 0.00)"));
        ASSERT_TRUE(screen.TapRows(row.rows));
        EXPECT_TRUE(screen.BarHolds(row.bar));
        screen.app.OnApp([] { Kwd::Host::WriteFaults::Reset(); });
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
        EXPECT_EQ(screen.app.History(), std::vector<int>({FORM_TYPE_MY_MUSIC}));
        EXPECT_EQ(screen.UserAlbumTracks(0), row.album);
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), row.album);
        long writes = 0;
        screen.app.OnApp([&writes] { writes = Kwd::Host::WriteFaults::Steps(); });
        if (row.told) {
            EXPECT_EQ(screen.Notification(), StoreScreen::Text(L"STR_THIS_TRACK_HAS_BEEN_ALREADY_ADDED"));
            EXPECT_EQ(writes, 0) << "an unchanged album is not written";
        } else {
            EXPECT_EQ(screen.Notification(), "Added to Mine");
            EXPECT_GT(writes, 0);
        }
    }
}

TEST(AddTrackToMyAlbum, ByTapsFromTheAlbumThroughAGenreAndBack)
{
    AddTrackScreen screen(0, "", json(), true);
    const auto tapRow = [&](auto* form, int row) {
        using Form = std::remove_pointer_t<decltype(form)>;
        if (!screen.app.host.WaitFor(
                [&] { return screen.On<Form>([](Form& f) { return f.GetListView() != nullptr; }); })) {
            return false;
        }
        const Kwd::Graphics::Rectangle r = screen.On<Form>([](Form& f) { return f.GetListView()->ScreenBounds(); });
        return screen.app.host.Tap(r.x + 200, r.y + 100 * row + 50);
    };
    ASSERT_TRUE(screen.app.host.WaitFor(
        [&] { return screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetListView() != nullptr; }); }));
    ASSERT_TRUE(screen.TapFooter(1)) << "add tracks";
    ASSERT_TRUE(tapRow(static_cast<AddTrackGenresForm*>(nullptr), 0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return screen.On<AddTrackGenreAlbumsForm>([](AddTrackGenreAlbumsForm& f) {
            return f.GetListView() != nullptr && f.GetListView()->GetItemCount() == 1;
        });
    }));
    ASSERT_TRUE(tapRow(static_cast<AddTrackGenreAlbumsForm*>(nullptr), 0));
    ASSERT_TRUE(screen.ListArrived());
    ASSERT_TRUE(screen.TapRows({3}));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
    EXPECT_EQ(screen.app.History(), std::vector<int>({FORM_TYPE_MY_MUSIC}));
    EXPECT_EQ(screen.UserAlbumTracks(0), "s1 n2 ");
    EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), "s1 n2 ");
    EXPECT_EQ(screen.Notification(), "Added to Mine");
    EXPECT_EQ(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetListView()->GetItemCount(); }), 2);
}

TEST(AddTrackToMyAlbum, NothingJoinsPastTheLimitsOrWithoutRoom)
{
    struct Row {
        const char* what;
        int otherTracks;
        const char* profile;
        std::vector<int> rows;
        const wchar_t* toldId;  // null: added
        FormType endsOn;
    };
    // 998 tracks in all: two more fit, three do not.
    const Row rows[] = {
        {"998 and two", 997, "", {2, 3}, nullptr, FORM_TYPE_MY_ALBUM},
        {"998 and three", 997, "", {0}, L"STR_MAXIMUM_NUMBER_OF_TRACKS", kGenreAlbums},
        {"under 1 MiB free",
         0,
         "[storage]\nHome=500000\n",
         {2},
         L"STR_DOWNLOAD_MSG_DISK_FULL",
         FORM_TYPE_ADD_TRACK_TO_MY_ALBUM},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AddTrackScreen screen(row.otherTracks, row.profile);
        ASSERT_TRUE(screen.ListArrived());
        ASSERT_TRUE(screen.TapRows(row.rows));
        ASSERT_TRUE(screen.TapFooter(0));
        if (row.toldId != nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
            const std::string told = row.endsOn == kGenreAlbums ? "Maximum 1000 tracks" : StoreScreen::Text(row.toldId);
            EXPECT_TRUE(screen.BoxShown(told));
            screen.app.host.RunUntilIdle();
            ASSERT_TRUE(screen.TapBoxOk());
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == row.endsOn; }));
        EXPECT_EQ(screen.UserAlbumTracks(0), row.toldId == nullptr ? "s1 n1 n2 " : "s1 ");
    }
}

// A back made while the limit's box waits is the user's one back: the form left does not go
// back again from the genre's albums once the box is answered.
TEST(AddTrackToMyAlbum, ABackWhileTheLimitIsToldIsNotMadeTwice)
{
    AddTrackScreen screen(997);
    ASSERT_TRUE(screen.ListArrived());
    ASSERT_TRUE(screen.TapRows({0}));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 1000 tracks"); }));
    const std::vector<int> history = screen.app.History();
    screen.app.Back();
    ASSERT_EQ(screen.app.CurrentType(), kGenreAlbums);
    ASSERT_TRUE(screen.TapBoxOk());
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.app.CurrentType(), kGenreAlbums);
    EXPECT_EQ(screen.app.History(), std::vector<int>(history.begin(), history.end() - 1));
    EXPECT_EQ(screen.UserAlbumTracks(0), "s1 ");
}

TEST(AddTrackToMyAlbum, AWriteFailingAtAnyStepIsToldAndTheChangeStaysUnsaved)
{
    const long steps = AddTrackScreen().PlaylistSaveSteps();
    ASSERT_GE(steps, 3);
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        AddTrackScreen screen;
        ASSERT_TRUE(screen.ListArrived());
        ASSERT_TRUE(screen.TapRows({2}));
        ASSERT_TRUE(screen.SaveFailureTold(n, [&] { return screen.TapFooter(0); }));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
        EXPECT_NE(screen.Notification(), "Added to Mine");
        EXPECT_EQ(screen.UserAlbumTracks(0), "s1 n1 ");
        EXPECT_TRUE(screen.PlaylistUnsaved());
        const std::string held = screen.UserAlbumOnDisk("Mine");
        EXPECT_TRUE(held == "s1 " || held == "s1 n1 ") << held;
        screen.app.OnApp([] { MusicPlayer::ms_this->SavePlaylist(); });
        EXPECT_FALSE(screen.PlaylistUnsaved());
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), "s1 n1 ");
    }
}

TEST(AddTrackToMyAlbum, AFailedTrackListClosesThePopupAndShowsNoList)
{
    AddTrackScreen screen(0, "", json{{"body", "no"}, {"status", 500}});
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kReleaseTracksPath) == 1; }));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0; }));
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_ADD_TRACK_TO_MY_ALBUM);
    EXPECT_FALSE(screen.On<AddTrackToMyAlbum>([](AddTrackToMyAlbum& f) { return f.GetListView() != nullptr; }));
    EXPECT_EQ(screen.UserAlbumTracks(0), "s1 ");
}

TEST(AddTrackGenresForm, AnotherGenreEmptiesTheKeptAlbumsTheSameKeepsThem)
{
    for (const int genre : {0, 3}) {
        SCOPED_TRACE("genre row " + std::to_string(genre));
        StoreScreen screen(StoreScreen::PickSetup());
        FormManager::RegisterForm(FORM_TYPE_ADD_TRACK_GENRES, &MakeStoreGenres);
        screen.app.OnApp([] {
            DataManager& data = *DataManager::ms_this;
            data.m_currentGenre = 0;
            data.AddGenreTopAlbum(String(L"top1"));
            data.AddGenreNewAlbum(String(L"new1"));
        });
        screen.app.Open(FORM_TYPE_MY_MUSIC, false);
        screen.app.Open(FORM_TYPE_ADD_TRACK_GENRES);
        ASSERT_TRUE(screen.app.host.WaitFor([&] {
            return screen.On<AddTrackGenresForm>([](AddTrackGenresForm& f) { return f.GetListView() != nullptr; });
        }));
        EXPECT_EQ(screen.On<AddTrackGenresForm>([](AddTrackGenresForm& f) { return f.GetListView()->GetItemCount(); }),
                  18);
        const Kwd::Graphics::Rectangle r =
            screen.On<AddTrackGenresForm>([](AddTrackGenresForm& f) { return f.GetListView()->ScreenBounds(); });
        ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 100 * genre + 50));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kGenreAlbums; }));
        int current = -1;
        int kept = -1;
        screen.app.OnApp([&] {
            const DataManager& data = *DataManager::ms_this;
            current = data.m_currentGenre;
            kept = data.GetListCount(DataManager::List::GenreTopAlbum) +
                   data.GetListCount(DataManager::List::GenreNewAlbum);
        });
        EXPECT_EQ(current, genre);
        EXPECT_EQ(kept, genre == 0 ? 2 : 0);
        EXPECT_EQ(screen.app.History().back(), FORM_TYPE_ADD_TRACK_GENRES);
    }
}
