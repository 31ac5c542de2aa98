// The album screen over the running app, against the service stand-in: an album of 250 tracks
// comes as pages 1 and 2 and is shown once with its similar albums; a failed album and a failed
// track request in a row tell the network once and step back once; a track row previews its clip
// through the player and a clip that fails is told for three seconds; the header and track
// basket buttons follow the basket and its 400; the album joins a user album once its tracks are in.
// Its pick screens tick its tracks and similar albums in one list: to the basket within its 400,
// tracks as tracks and albums whole; to a user album, the ticked tracks first, then the similar
// albums' tracks fetched, within the 1000, the play-list file read back by Python's xml.etree.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "kwd/host/write_faults.h"
#include "music/form/album_detail_form.h"
#include "music/form/album_detail_pick_forms.h"
#include "music/form/select_my_album_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

constexpr FormType kAlbumDetail = 25, kAlbumToMyAlbum = 26, kAlbumToBasket = 27;
constexpr const char* kAlbumDetailsPath = "/1.2/release/details";
constexpr const char* kAlbumTracksPath = "/1.2/release/tracks";
constexpr const char* kAlbumSimilarPath = "/1.2/release/recommend";
constexpr const char* kAlbumBasketAddPath = "/1.2/basket/additem";
constexpr const char* kAlbumPreviewPath = "/1.2/track/preview";

json DetailOk(const std::string& inner) { return {{"body", "<response status=\"ok\">" + inner + "</response>"}}; }
const json kDetailRefused = {{"status", 500}, {"body", "no"}};

std::string AlbumReleaseXml(const std::string& id, bool complete = true)
{
    std::string xml = "<release id=\"" + id + "\"><title>Album " + id +
                      "</title><artist id=\"a1\"><name>Ann</name></artist><releaseDate>2011-03-05T00:00:00Z"
                      "</releaseDate>";
    if (complete) {
        xml +=
            "<label><name>Label</name></label><price><currency>GBP</currency><value>7.99</value>"
            "<formattedPrice>7.99 GBP</formattedPrice></price>";
    }
    return xml + "</release>";
}

std::string AlbumTrackXml(int i, const char* price = "0.79 GBP")
{
    const std::string id = "t" + std::to_string(i);
    return "<track id=\"" + id + "\"><title>Song " + id + "</title><artist id=\"a1\"><name>Ann</name></artist>" +
           "<release id=\"r1\"><title>Album r1</title></release><price><currency>GBP</currency><value>" +
           (std::string(price) == "N/A" ? "0" : "0.79") + "</value><formattedPrice>" + price +
           "</formattedPrice></price></track>";
}

json AlbumTracksPage(int from, int n, int total)
{
    std::string xml = "<tracks><totalItems>" + std::to_string(total) + "</totalItems>";
    for (int i = from; i < from + n; ++i) {
        xml += AlbumTrackXml(i);
    }
    return DetailOk(xml + "</tracks>");
}

json AlbumSimilarPage(int page, int n, int total)
{
    std::string xml = "<recommendations><page>" + std::to_string(page) + "</page><totalItems>" + std::to_string(total) +
                      "</totalItems>";
    for (int i = 0; i < n; ++i) {
        xml += "<recommendedItem>" + AlbumReleaseXml("s" + std::to_string(page) + "-" + std::to_string(i), false) +
               "</recommendedItem>";
    }
    return DetailOk(xml + "</recommendations>");
}

// The app over my music with the album r1 current and the basket B1 holding `basketItems`.
class AlbumScreen : public StoreScreen {
public:
    explicit AlbumScreen(int basketItems = 0) : StoreScreen(Setup())
    {
        FormManager::RegisterForm(kAlbumDetail, &MakeForm<AlbumDetailForm>);
        app.OnApp([&] {
            StoreScreen::FillBasket(basketItems);
            DataManager& data = *DataManager::ms_this;
            data.SetBasketLoaded(true);
            data.SetCurrentAlbumID(String(L"r1"));
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
    }
    static AppSetup Setup()
    {
        AppSetup setup = StoreScreen::PickSetup();
        for (const char* id :
             {"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML", "RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED",
              "RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED", "RES_COMMON_IMAGE_ALBUM_ADD_ALL_NORMAL",
              "RES_COMMON_IMAGE_ALBUM_ADD_ALL_PRESSED", "RES_COMMON_IMAGE_ALBUM_INFO_NORMAL",
              "RES_COMMON_IMAGE_ALBUM_INFO_PRESSED", "RES_COMMON_IMAGE_ARTIST_INFO_NORMAL",
              "RES_COMMON_IMAGE_ARTIST_INFO_PRESSED", "RES_COMMON_IMAGE_ALBUM_PLAY", "RES_COMMON_IMAGE_ALBUM_PAUSE"}) {
            setup.commonPictures.push_back(id);
        }
        return setup;
    }
    // The album and its tracks answered at once: `tracks` on one page, no similar albums.
    void ScriptAlbum(int tracks, const char* price = "0.79 GBP")
    {
        fixture.Script(kAlbumDetailsPath, json::array({DetailOk(AlbumReleaseXml("r1"))}));
        std::string xml = "<tracks><totalItems>" + std::to_string(tracks) + "</totalItems>";
        for (int i = 0; i < tracks; ++i) {
            xml += AlbumTrackXml(i, price);
        }
        fixture.Script(kAlbumTracksPath, json::array({DetailOk(xml + "</tracks>")}));
        fixture.Script(kAlbumSimilarPath, json::array({AlbumSimilarPage(1, 0, 0)}));
    }
    int Items(int group)
    {
        return On<AlbumDetailForm>([group](AlbumDetailForm& f) {
            return f.GetListView() != nullptr ? f.GetListView()->GetItemCountAt(group) : -1;
        });
    }
    bool Shown() { return app.CurrentType() == kAlbumDetail && PopupId() == 0 && Items(1) > 0; }
    // Track `i` (of the first few, as the list shows from its top: the header row is 193 high).
    bool TapTrack(int i, int x = 200)
    {
        const auto r = On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(r.x + x, r.y + 193 + 100 * i + 50);
    }
    bool TapTrackBasket(int i) { return TapTrack(i, 480 - 40); }
    bool TapHeader(int x, int y)
    {
        const auto r = On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(r.x + x, r.y + y);
    }
    bool TrackBasketEnabled(int i)
    {
        return On<AlbumDetailForm>([i](AlbumDetailForm& f) {
            const AlbumDetailTrackBasketRenderer* basket = f.GetTrackBasketRenderer(i);
            return basket != nullptr && basket->GetEnable();
        });
    }
    bool HeaderBasketEnabled()
    {
        return On<AlbumDetailForm>([](AlbumDetailForm& f) {
            return f.GetAlbumRenderer() != nullptr && f.GetAlbumRenderer()->GetBasketEnable();
        });
    }
    std::vector<std::string> Asked(const char* path, const char* name)
    {
        std::vector<std::string> values;
        for (const json& sent : fixture.RequestsTo(path)) {
            values.push_back(StoreScreen::Param(sent, name));
        }
        return values;
    }
};

}  // namespace

TEST(AlbumDetailForm, TracksComeByPagesAndShowOnceWithTheSimilarAlbums)
{
    AlbumScreen screen;
    screen.fixture.Script(kAlbumDetailsPath, json::array({DetailOk(AlbumReleaseXml("r1"))}));
    screen.fixture.Script(kAlbumTracksPath, json::array({AlbumTracksPage(0, 200, 250), AlbumTracksPage(200, 50, 250)}));
    screen.fixture.Script(kAlbumSimilarPath, json::array({{{"kind", "hold"}, {"then", AlbumSimilarPage(1, 3, 3)}}}));
    screen.app.Open(kAlbumDetail);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kAlbumSimilarPath) == 1; }));
    // The list waits for the similar albums that follow the last track page: one rebuild.
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.Items(1), 0) << "no rows before the one rebuild";
    screen.fixture.Release();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Shown(); }));
    EXPECT_EQ(screen.Items(1), 250);
    EXPECT_EQ(screen.Items(2), 3);
    EXPECT_EQ(screen.Asked(kAlbumTracksPath, "page"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(screen.Asked(kAlbumTracksPath, "releaseid"), (std::vector<std::string>{"r1", "r1"}));
    EXPECT_EQ(screen.Asked(kAlbumSimilarPath, "page"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(screen.Calls(kAlbumDetailsPath), 1u);
    EXPECT_EQ(screen.On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetHeader()->GetTitleText().ToUtf8(); }),
              "Album r1");
    EXPECT_TRUE(screen.On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetFooterBar()->IsItemEnabled(2); }));

    // Made again over the album held: nothing is asked, the rows show at once.
    screen.app.Open(FORM_TYPE_PLAYER);
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Shown(); }));
    EXPECT_EQ(screen.Items(1), 250);
    EXPECT_EQ(screen.Calls(kAlbumTracksPath), 2u);
    EXPECT_EQ(screen.Calls(kAlbumDetailsPath), 1u);
    EXPECT_FALSE(screen.On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.IsWaitingForTracks(); }));
}

TEST(AlbumDetailForm, AFailedAlbumOrTrackRequestTellsOnceAndStepsBackOnce)
{
    struct Row {
        const char* what;
        bool albumFails, tracksFail;
    };
    const Row rows[] = {
        {"both fail", true, true},
        {"the album fails", true, false},
        {"the tracks fail", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlbumScreen screen;
        screen.app.Open(FORM_TYPE_PLAYER);
        screen.fixture.Script(kAlbumDetailsPath,
                              json::array({row.albumFails ? kDetailRefused : DetailOk(AlbumReleaseXml("r1"))}));
        screen.fixture.Script(kAlbumTracksPath,
                              json::array({row.tracksFail ? kDetailRefused : AlbumTracksPage(0, 2, 2)}));
        screen.fixture.Script(kAlbumSimilarPath, json::array({AlbumSimilarPage(1, 0, 0)}));
        screen.app.Open(kAlbumDetail);
        const std::string network = screen.TextOf("STR_NETWORK_CONNECTION_ERROR_MSG");
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(network); }));
        screen.app.host.Advance(5000);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PLAYER; }));
        screen.app.host.RunUntilIdle();
        screen.app.host.Advance(5000);
        screen.app.host.RunUntilIdle();
        EXPECT_FALSE(screen.BoxShown(network)) << "one message";
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_PLAYER) << "one step back";
        EXPECT_EQ(screen.PopupId(), 0);
    }
}

TEST(AlbumDetailForm, ATrackTapPreviewsItsClipAndAFailedClipIsToldForThreeSeconds)
{
    AlbumScreen screen;
    screen.ScriptAlbum(3);
    const std::string clip = "http://127.0.0.1:" + std::to_string(screen.fixture.Port()) + "/clips/t0.mp3";
    screen.fixture.Script(kAlbumPreviewPath, json::array({DetailOk("<url>" + clip + "</url>"), kDetailRefused}));
    screen.fixture.Script("/clips/t0.mp3", json::array({{{"kind", "file"}, {"path", MakeMp3("four", 4)}}}));
    screen.app.Open(kAlbumDetail);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Shown(); }));
    const auto playState = [&](int i) {
        return screen.On<AlbumDetailForm>([i](AlbumDetailForm& f) {
            const AlbumDetailTrackPlayRenderer* play = f.GetTrackPlayRenderer(i);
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
    ASSERT_TRUE(screen.TapTrack(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PLAYING && playState(0) == 1; }));
    EXPECT_EQ(previewed(), "t0");
    screen.app.host.Advance(AlbumDetailForm::kPlayTimerMs * 3);
    EXPECT_GT(screen.On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetTrackRenderer(0)->GetDuration(); }), 0)
        << "the bar follows the clip";
    ASSERT_TRUE(screen.TapTrack(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PAUSED && playState(0) == 2; }));
    ASSERT_TRUE(screen.TapTrack(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PLAYING && playState(0) == 1; }));

    // The service cannot give the second clip: told for three seconds, the bar cleared.
    ASSERT_TRUE(screen.TapTrack(1));
    ASSERT_TRUE(
        screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf("STR_NETWORK_CONNECTION_ERROR")); }));
    EXPECT_EQ(playState(0), 0) << "the first row is back to play";
    screen.app.host.Advance(3000);
    screen.app.OnApp([] {});
    EXPECT_EQ(screen.On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetTrackRenderer(1)->GetBuffering(); }), 0);
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kAlbumDetail; }));
    screen.app.Open(FORM_TYPE_PLAYER);
    EXPECT_EQ(previewed(), "") << "leaving the album ends the preview";
}

TEST(AlbumDetailForm, ATrackThePlayerPlaysOutsideAPreviewShowsNoPreviewOnItsRow)
{
    AlbumScreen screen;
    screen.ScriptAlbum(3);
    const std::string clip = "http://127.0.0.1:" + std::to_string(screen.fixture.Port()) + "/clips/t0.mp3";
    screen.fixture.Script(kAlbumPreviewPath, json::array({DetailOk("<url>" + clip + "</url>")}));
    screen.fixture.Script("/clips/t0.mp3", json::array({{{"kind", "file"}, {"path", MakeMp3("four", 4)}}}));
    // t0 of the album, from a user album, in the player's own list.
    screen.app.OnApp([] {
        MusicPlayer& player = *MusicPlayer::ms_this;
        player.RemoveAllMyAlbum();
        player.CreateMyAlbum(String(L"Mine"));
        StreamingMp3AddInfo info;
        info.trackId = String(L"t0");
        info.albumId = String(L"r1");
        player.AddStreamingMp3InfoToMyAlbum(0, info, -1);
        player.PlayMyAlbum(0, 0);
    });
    const auto playing = [&] {
        bool on = false;
        screen.app.OnApp([&] {
            const MusicPlayer& player = *MusicPlayer::ms_this;
            const MP3Info* now = player.GetNowMP3Info();
            on = !player.m_bPreviewMode && now != nullptr && now->trackId == String(L"t0") &&
                 player.GetPlayerState() != E_PLAYER_STATE_STOPPED;
        });
        return on;
    };
    ASSERT_TRUE(screen.app.host.WaitFor(playing));
    screen.app.Open(kAlbumDetail);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Shown(); }));
    ASSERT_TRUE(playing());
    EXPECT_EQ(screen.On<AlbumDetailForm>([](AlbumDetailForm& f) {
        return static_cast<int>(f.GetTrackPlayRenderer(0)->GetState()) + (f.GetTrackRenderer(0)->GetPlay() ? 10 : 0);
    }),
              0)
        << "the row offers its own preview";
}

TEST(AlbumDetailForm, TheBasketButtonsFollowTheBasketAndItsLimit)
{
    struct Row {
        const char* what;
        int held;
        const char* price;
        bool header;  // the tap is the header's album button, else track 1's
        bool enabled;
        bool sent;
    };
    const Row rows[] = {
        {"a track, 399 held", 399, "0.79 GBP", false, true, true},
        {"a track, 400 held: the limit told", 400, "0.79 GBP", false, true, false},
        {"a track without a price", 0, "N/A", false, false, false},
        {"the album, 399 held", 399, "0.79 GBP", true, true, true},
        {"the album, 400 held: the limit told", 400, "0.79 GBP", true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlbumScreen screen(row.held);
        screen.ScriptAlbum(2, row.price);
        screen.fixture.Script(kAlbumBasketAddPath,
                              json::array({DetailOk("<basket id=\"B1\"><basketItems/></basket>")}));
        screen.app.Open(kAlbumDetail);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Shown(); }));
        EXPECT_EQ(row.header ? screen.HeaderBasketEnabled() : screen.TrackBasketEnabled(1), row.enabled);
        ASSERT_TRUE(row.header ? screen.TapHeader(268 + 30, 53 + 26) : screen.TapTrackBasket(1));
        if (row.held >= 400) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        if (!row.sent) {
            screen.app.host.RunUntilIdle();
            EXPECT_EQ(screen.Calls(kAlbumBasketAddPath), 0u);
            continue;
        }
        ASSERT_TRUE(
            screen.app.host.WaitFor([&] { return screen.Calls(kAlbumBasketAddPath) == 1 && screen.PopupId() == 0; }));
        const json sent = screen.fixture.RequestsTo(kAlbumBasketAddPath);
        EXPECT_EQ(StoreScreen::Param(sent[0], "releaseid"), "r1");
        EXPECT_EQ(StoreScreen::Param(sent[0], "trackid"), row.header ? "(none)" : "t1");
        EXPECT_EQ(screen.On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); }),
                  "Added to basket");
    }
}

TEST(AlbumDetailForm, TheAlbumsTracksJoinTheChosenUserAlbumAlsoWhenChosenBeforeTheyCame)
{
    struct Row {
        const char* what;
        int tracks;       // of the album
        int otherTracks;  // in the user album "Other" already
        bool heldTrack;   // "Mine" holds t0 already
        bool early;       // the choice comes back before the tracks
        std::string mine;
        const char* notice;  // null when a box tells the end
    };
    const Row rows[] = {
        {"two tracks", 2, 0, false, false, "t0 t1 ", "Added to Mine"},
        {"chosen while the tracks load", 2, 0, false, true, "t0 t1 ", "Added to Mine"},
        {"the one track held already", 1, 0, true, false, "t0 ", "This track is already there"},
        {"up to the 1000", 2, 998, false, false, "t0 t1 ", "Added to Mine"},
        {"past the 1000", 2, 999, false, false, "", nullptr},
        {"past the 1000, chosen while the tracks load", 2, 999, false, true, "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlbumScreen screen;
        screen.app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Mine"));
            player.CreateMyAlbum(String(L"Other"));
            StreamingMp3AddInfo info;
            if (row.heldTrack) {
                info.trackId = String(L"t0");
                player.AddStreamingMp3InfoToMyAlbum(0, info, -1);
            }
            for (int i = 0; i < row.otherTracks; ++i) {
                info.trackId = String(("o" + std::to_string(i)).c_str());
                player.AddStreamingMp3InfoToMyAlbum(1, info, -1);
            }
            player.SavePlaylist();
        });
        screen.fixture.Script(kAlbumDetailsPath, json::array({DetailOk(AlbumReleaseXml("r1"))}));
        screen.fixture.Script(kAlbumTracksPath,
                              json::array({{{"kind", "hold"}, {"then", AlbumTracksPage(0, row.tracks, row.tracks)}}}));
        screen.fixture.Script(kAlbumSimilarPath, json::array({AlbumSimilarPage(1, 0, 0)}));
        screen.app.Open(kAlbumDetail);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kAlbumTracksPath) == 1; }));
        // The user album chosen on form 41 comes back through the history record.
        // Posted, not waited for: the choice may end in a box that waits for its OK.
        const auto chooseMine = [&] {
            screen.app.Post([] {
                auto* form = dynamic_cast<AlbumDetailForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
                ASSERT_NE(form, nullptr);
                FormManager::ms_this->m_selectedMyAlbumIndex = 0;
                HistoryFormData record;
                form->OnHistoryBack(&record);
            });
            screen.app.host.RunUntilIdle();
        };
        if (row.early) {
            chooseMine();
            EXPECT_EQ(screen.On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetPendingMyAlbumIndex(); }), 0);
            EXPECT_EQ(screen.UserAlbumTracks(0), "") << "nothing before the tracks";
        }
        screen.fixture.Release();
        if (!row.early || row.notice != nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Shown(); }));
        }
        if (!row.early) {
            chooseMine();
        }
        if (row.notice == nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 1000 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        } else {
            ASSERT_TRUE(screen.app.host.WaitFor([&] {
                return screen.On<AlbumDetailForm>(
                           [](AlbumDetailForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); }) == row.notice;
            }));
        }
        EXPECT_EQ(screen.UserAlbumTracks(0), row.mine);
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), row.mine) << "what the file holds";
        EXPECT_EQ(screen.app.CurrentType(), kAlbumDetail) << "the form stays";
    }
}

namespace {

// The album screen over r1 with the tracks t0 to t2 and `similar` similar albums s1-0, s1-1...,
// the user albums "Mine" (holding t0 when `mineHoldsT0`) and "Other" (`otherTracks` tracks), and
// the pick screen `pick` opened from its footer.
class AlbumPickScreen : public AlbumScreen {
public:
    AlbumPickScreen(FormType pick, int similar, int basketItems = 0, int otherTracks = 0, bool mineHoldsT0 = false)
        : AlbumScreen(basketItems)
    {
        FormManager::RegisterForm(kAlbumToMyAlbum, &MakeForm<AlbumDetailToMyAlbumForm>);
        FormManager::RegisterForm(kAlbumToBasket, &MakeForm<AlbumDetailToBasketForm>);
        FormManager::RegisterForm(FORM_TYPE_SELECT_MY_ALBUM, &MakeForm<SelectMyAlbumForm>);
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Mine"));
            player.CreateMyAlbum(String(L"Other"));
            StreamingMp3AddInfo info;
            if (mineHoldsT0) {
                info.trackId = String(L"t0");
                player.AddStreamingMp3InfoToMyAlbum(0, info, -1);
            }
            for (int i = 0; i < otherTracks; ++i) {
                info.trackId = String(("o" + std::to_string(i)).c_str());
                player.AddStreamingMp3InfoToMyAlbum(1, info, -1);
            }
            player.SavePlaylist();
        });
        fixture.Script(kAlbumDetailsPath, json::array({DetailOk(AlbumReleaseXml("r1"))}));
        fixture.Script(kAlbumTracksPath, json::array({AlbumTracksPage(0, 3, 3)}));
        fixture.Script(kAlbumSimilarPath, json::array({AlbumSimilarPage(1, similar, similar)}));
        app.Open(kAlbumDetail);
        EXPECT_TRUE(app.host.WaitFor([&] { return Shown(); }));
        // The footer: search, to a user album, to the basket.
        EXPECT_TRUE(TapFooter(pick == kAlbumToMyAlbum ? 1 : 2));
        EXPECT_TRUE(app.host.WaitFor([&] { return app.CurrentType() == pick; }));
        EXPECT_TRUE(ListShown());
    }
    // The notice of the album screen once it is back.
    std::string Notice()
    {
        EXPECT_TRUE(app.host.WaitFor([&] { return app.CurrentType() == kAlbumDetail; }));
        app.host.RunUntilIdle();
        return On<AlbumDetailForm>([](AlbumDetailForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); });
    }
    std::size_t TrackRequestsAfterTheScreens() { return Calls(kAlbumTracksPath) - 1; }
};

}  // namespace

TEST(AlbumDetailToMyAlbumForm, TracksAndSimilarAlbumsTickAsOneListOfItems)
{
    struct Step {
        std::vector<int> taps;
        std::vector<int> ticked;
        const char* bar;
    };
    // Rows 1 to 3 the tracks, 4 and 5 the similar albums.
    const Step steps[] = {
        {{}, {}, "No items selected"},
        {{1}, {1}, "1 item selected"},
        {{2, 3, 4}, {1, 2, 3, 4}, "4 items selected"},
        {{5}, {0, 1, 2, 3, 4, 5}, "5 items selected"},  // the last similar album ticks select-all
        {{5}, {1, 2, 3, 4}, "4 items selected"},        // unticked: only select-all goes with it
        {{0}, {0, 1, 2, 3, 4, 5}, "5 items selected"},
        {{0}, {}, "No items selected"},
    };
    {
        AlbumPickScreen screen(kAlbumToMyAlbum, 2);
        EXPECT_EQ(screen.On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView()->GetItemCount(); }),
                  6);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.bar);
            ASSERT_TRUE(screen.TapRows(step.taps));
            EXPECT_EQ(screen.Ticked(), step.ticked);
            EXPECT_TRUE(screen.BarReads(step.bar));
            EXPECT_EQ(screen.AddEnabled(), !step.ticked.empty());
        }
    }
    // Without similar albums the tracks alone make every row.
    AlbumPickScreen tracksOnly(kAlbumToBasket, 0);
    EXPECT_EQ(tracksOnly.On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView()->GetItemCount(); }),
              4);
    ASSERT_TRUE(tracksOnly.TapRows({1, 2, 3}));
    EXPECT_EQ(tracksOnly.Ticked(), std::vector<int>({0, 1, 2, 3}));
}

TEST(AlbumDetailToMyAlbumForm, BackWithoutAChoiceKeepsTheTicksOfBothGroupsAndAsksNothing)
{
    const std::vector<int> taps[] = {{2, 5}, {0}};
    for (const std::vector<int>& tap : taps) {
        AlbumPickScreen screen(kAlbumToMyAlbum, 2);
        ASSERT_TRUE(screen.TapRows(tap));
        const std::vector<int> ticked = screen.Ticked();
        ASSERT_TRUE(screen.ChooseAlbum(-1));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kAlbumToMyAlbum; }));
        ASSERT_TRUE(screen.ListShown());
        EXPECT_EQ(screen.Ticked(), ticked);
        EXPECT_TRUE(screen.AddEnabled());
        EXPECT_EQ(screen.TrackRequestsAfterTheScreens(), 0u);
        EXPECT_EQ(screen.On<AlbumDetailToMyAlbumForm>([](AlbumDetailToMyAlbumForm& f) {
            std::unique_ptr<HistoryFormData> record(f.CreateFormData());
            return record->albumId.ToUtf8();
        }),
                  "r1");
    }
}

TEST(AlbumDetailToMyAlbumForm, TheTickedTracksComeFirstThenTheSimilarAlbumsTracksWithinTheLimit)
{
    const auto tracks = [](int from, int n) {
        std::string ids;
        for (int i = from; i < from + n; ++i) {
            ids += "t" + std::to_string(i) + " ";
        }
        return ids;
    };
    struct Row {
        const char* what;
        int otherTracks;
        bool mineHoldsT0;
        std::vector<int> taps;
        std::vector<json> answers;  // of the similar albums' tracks, in turn
        std::vector<std::string> asked;
        std::string mine;
        const char* notice;  // null when a box tells the end
        const char* box;
        bool written;
    };
    const Row rows[] = {
        {"two tracks and a similar album of eight",
         0,
         false,
         {1, 2, 4},
         {AlbumTracksPage(10, 8, 8)},
         {"s1-0"},
         "t0 t1 " + tracks(10, 8),
         "Added to Mine",
         nullptr,
         true},
        {"tracks only: nothing is fetched", 0, false, {1, 3}, {}, {}, "t0 t2 ", "Added to Mine", nullptr, true},
        {"two similar albums, one after the other",
         0,
         false,
         {4, 5},
         {AlbumTracksPage(10, 2, 2), AlbumTracksPage(20, 1, 1)},
         {"s1-0", "s1-1"},
         "t10 t11 t20 ",
         "Added to Mine",
         nullptr,
         true},
        {"990 held and ten more",
         990,
         false,
         {1, 2, 3, 4},
         {AlbumTracksPage(10, 7, 7)},
         {"s1-0"},
         "t0 t1 t2 " + tracks(10, 7),
         "Added to Mine",
         nullptr,
         true},
        {"990 held and eleven more",
         990,
         false,
         {1, 2, 3, 4},
         {AlbumTracksPage(10, 8, 8)},
         {"s1-0"},
         "",
         nullptr,
         "Maximum 1000 tracks",
         false},
        {"the one track held already", 0, true, {1}, {}, {}, "t0 ", "This track is already there", nullptr, false},
        {"a similar album refused",
         0,
         false,
         {1, 4},
         {kDetailRefused},
         {"s1-0"},
         "",
         nullptr,
         "Network connection error",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlbumPickScreen screen(kAlbumToMyAlbum, 2, 0, row.otherTracks, row.mineHoldsT0);
        screen.fixture.Script(kAlbumTracksPath, json(row.answers));
        ASSERT_TRUE(screen.TapRows(row.taps));
        screen.app.OnApp([] { Kwd::Host::WriteFaults::Reset(); });
        ASSERT_TRUE(screen.ChooseAlbum(0));
        if (row.box != nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(row.box); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        EXPECT_EQ(screen.Notice(), row.notice != nullptr ? row.notice : "");
        std::vector<std::string> asked = screen.Asked(kAlbumTracksPath, "releaseid");
        asked.erase(asked.begin());
        EXPECT_EQ(asked, row.asked);
        const std::string before = row.mineHoldsT0 ? "t0 " : "";
        EXPECT_EQ(screen.UserAlbumTracks(0), row.mine.empty() ? before : row.mine);
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), row.written ? row.mine : before) << "what the file holds";
        long writes = 0;
        screen.app.OnApp([&writes] { writes = Kwd::Host::WriteFaults::Steps(); });
        EXPECT_EQ(writes > 0, row.written);
        EXPECT_EQ(screen.PopupId(), 0);
    }
}

TEST(AlbumDetailToMyAlbumForm, AWriteFailingAtAnyStepIsToldAndTheTracksStayUnsaved)
{
    const long steps = AlbumPickScreen(kAlbumToMyAlbum, 2).PlaylistSaveSteps();
    ASSERT_GE(steps, 3);
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        // "Mine" holds t0 already: the file before the save is not an empty album.
        AlbumPickScreen screen(kAlbumToMyAlbum, 2, 0, 0, true);
        screen.fixture.Script(kAlbumTracksPath, json::array({AlbumTracksPage(10, 1, 1)}));
        ASSERT_TRUE(screen.TapRows({1, 4}));
        ASSERT_TRUE(screen.SaveFailureTold(n, [&] { return screen.ChooseAlbum(0); }));
        EXPECT_EQ(screen.Notice(), "") << "no confirmation after a failed write";
        EXPECT_EQ(screen.UserAlbumTracks(0), "t0 t10 ");
        EXPECT_TRUE(screen.PlaylistUnsaved());
        // What a next start reads is whole: the old lists, or the new ones when only the last step failed.
        EXPECT_THAT(screen.UserAlbumOnDisk("Mine"), testing::AnyOf("t0 ", "t0 t10 "));
        screen.app.OnApp([] { MusicPlayer::ms_this->SavePlaylist(); });
        EXPECT_EQ(screen.UserAlbumOnDisk("Mine"), "t0 t10 ");
    }
}

namespace {

// Form 26 noting the rows it builds, on the app's thread.
class RowNotingAlbumPick : public AlbumDetailToMyAlbumForm {
public:
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override
    {
        built.push_back(index);
        return AlbumDetailToMyAlbumForm::CreateItem(index, itemWidth);
    }
    static inline std::vector<int> built;
};

}  // namespace

TEST(AlbumDetailToMyAlbumForm, TheAlbumsOwnCoverRedrawsEveryTrackRowAndASimilarOnesItsOwn)
{
    AlbumScreen screen;
    FormManager::RegisterForm(kAlbumToMyAlbum, &MakeForm<RowNotingAlbumPick>);
    screen.fixture.Script(kAlbumDetailsPath, json::array({DetailOk(AlbumReleaseXml("r1"))}));
    screen.fixture.Script(kAlbumTracksPath, json::array({AlbumTracksPage(0, 3, 3)}));
    screen.fixture.Script(kAlbumSimilarPath, json::array({AlbumSimilarPage(1, 2, 2)}));
    screen.app.Open(kAlbumDetail);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Shown(); }));
    // Covers that only the pick screen asks for, held until it has built its rows: the album's own
    // and the second similar album's.
    const std::string port = std::to_string(screen.fixture.Port());
    for (const char* path : {"/covers/r1.png", "/covers/s1-1.png"}) {
        screen.fixture.Script(
            path,
            json::array({{{"kind", "hold"},
                          {"then", {{"kind", "file"}, {"path", screen.app.host.HostPath("/Res/Common/tab.png")}}}}}));
    }
    screen.app.OnApp([&] {
        DataManager& data = *DataManager::ms_this;
        data.GetAlbum(String(L"r1"))->strImageSmall = String(("http://127.0.0.1:" + port + "/covers/r1.png").c_str());
        data.GetAlbum(String(L"s1-1"))->strImageSmall =
            String(("http://127.0.0.1:" + port + "/covers/s1-1.png").c_str());
    });
    ASSERT_TRUE(screen.TapFooter(1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kAlbumToMyAlbum; }));
    ASSERT_TRUE(screen.ListShown());
    ASSERT_TRUE(screen.app.host.WaitFor(
        [&] { return screen.Calls("/covers/r1.png") == 1 && screen.Calls("/covers/s1-1.png") == 1; }));
    std::size_t before = 0;
    screen.app.OnApp([&] { before = RowNotingAlbumPick::built.size(); });
    const auto rebuilt = [&] {
        std::vector<int> rows;
        screen.app.OnApp([&] {
            rows.assign(RowNotingAlbumPick::built.begin() + static_cast<std::ptrdiff_t>(before),
                        RowNotingAlbumPick::built.end());
        });
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Rows 1 to 3 the tracks, 4 and 5 the similar albums: the album's own cover is on every track
    // row, the second similar album's on its row alone.
    const std::vector<int> expected = {1, 2, 3, 5};
    screen.fixture.Release();
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return rebuilt() == expected; }));
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(rebuilt(), expected);
    screen.app.OnApp([] { RowNotingAlbumPick::built.clear(); });
}

TEST(AlbumDetailToBasketForm, TracksGoAsTracksAndSimilarAlbumsWholeWithinTheBasketsLimit)
{
    using Sent = std::pair<std::string, std::string>;  // release, track
    struct Row {
        const char* what;
        int held;
        std::vector<int> taps;
        std::vector<json> answers;
        std::vector<Sent> sent;
        const char* notice;
    };
    const json ok = DetailOk("");
    const std::vector<Sent> five = {{"r1", "t0"}, {"r1", "t1"}, {"r1", "t2"}, {"s1-0", "(none)"}, {"s1-1", "(none)"}};
    const Row rows[] = {
        {"395 held take three tracks and two albums", 395, {0}, {ok, ok, ok, ok, ok}, five, "Added to basket"},
        {"396 held take none of five", 396, {0}, {}, {}, nullptr},
        {"one of five refused is told", 395, {0}, {ok, ok, kDetailRefused, ok, ok}, five, "1 items not added"},
        {"one similar album", 0, {5}, {ok}, {{"s1-1", "(none)"}}, "Added to basket"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlbumPickScreen screen(kAlbumToBasket, 2, row.held);
        screen.fixture.Script(kAlbumBasketAddPath, json(row.answers));
        ASSERT_TRUE(screen.TapRows(row.taps));
        ASSERT_TRUE(screen.TapFooter(0));
        if (row.notice == nullptr) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        EXPECT_EQ(screen.Notice(), row.notice != nullptr ? row.notice : "");
        std::vector<Sent> sent;
        for (const json& request : screen.fixture.RequestsTo(kAlbumBasketAddPath)) {
            sent.emplace_back(StoreScreen::Param(request, "releaseid"), StoreScreen::Param(request, "trackid"));
        }
        // Sent at once: they may reach the service in any order.
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, row.sent);
        EXPECT_EQ(screen.PopupId(), 0);
    }
}
