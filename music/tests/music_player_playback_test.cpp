// The player over the platform player: store clips asked for, stored one at a time and played
// against the service stand-in, with every failure of the address, the download, the storage and
// the clip; local files from the recently played list; pauses, the pause stop and the lists' ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "kwd/host/media.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/test_folder.h"
#include "music/data/db_manager.h"
#include "music/player/music_player.h"
#include "music/resource/res_manager.h"
#include "music_harness.h"
#include "testing/case_sample.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string Hex(Kwd::result code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(code));
    return text;
}

// What the player told its listener, one line an event.
class PlayerListener : public IMusicPlayerEventListener {
public:
    void OnPlayerOpened(MusicPlayerType type, const MP3Info*, Kwd::result r) override
    {
        Add("opened " + std::to_string(type) + " " + std::to_string(r));
    }
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override
    {
        Add("end " + std::to_string(type) + " " + (info != nullptr ? info->trackId.ToUtf8() : "-"));
    }
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info*, Kwd::result r) override
    {
        Add("open-error " + std::to_string(type) + " " + Hex(r));
    }
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) override
    {
        Add("state " + std::to_string(type) + " " + std::to_string(state));
    }
    void OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int percent, long long, long long) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        percents_.push_back(percent);
    }
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info*) override
    {
        Add("downloaded " + std::to_string(type));
    }
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType type, const MP3Info*, Kwd::result r) override
    {
        Add("download-error " + std::to_string(type) + " " + Hex(r));
    }
    void OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType list) override
    {
        Add("list-end " + std::to_string(type) + " " + std::to_string(list));
    }
    void OnPlayerReadyToPlayNext() override { Add("ready"); }

    std::vector<std::string> Take() { return lines_.Take(); }
    bool Has(const std::string& line) { return lines_.Has(line); }
    std::vector<int> Percents()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return percents_;
    }

private:
    void Add(const std::string& line) { lines_.Add(line); }
    LineLog lines_;
    std::mutex lock_;
    std::vector<int> percents_;
};

StreamingMp3AddInfo StoreTrack(const std::string& id)
{
    StreamingMp3AddInfo info;
    info.trackId = String(id.c_str());
    info.title = String(("Song " + id).c_str());
    info.artistName = String("Band");
    return info;
}

std::string FileBytesOrNone(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : "<none>";
}

std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The service stand-in and the player; tracks are store tracks whose clips the stand-in serves.
class Playback {
public:
    explicit Playback(const std::string& storage = "Home=100000000\nStoragecard=100000000\n")
        : h("[storage]\n" + storage)
    {
        h.OnUi([this] {
            ResManager::Create();
            MusicPlayer::Create();
            MusicPlayer::ms_this->AddMusicPlayerEventListener(heard);
        });
    }
    ~Playback()
    {
        h.OnUi([] {
            MusicPlayer::Destroy();
            ResManager::Destroy();
        });
    }
    MusicPlayer& Player() const { return *MusicPlayer::ms_this; }
    // The service's address answer for the next clip, and that clip's answer.
    void ServeClip(const std::string& id, const json& clipAnswer)
    {
        h.fixture.Script("/1.2/track/preview", json{{"body", "<response status=\"ok\"><url>" + h.Base() + "/clips/" +
                                                                 id + ".mp3</url></response>"}});
        h.fixture.Script("/clips/" + id + ".mp3", clipAnswer);
    }
    void ServeMp3(const std::string& id) { ServeClip(id, json{{"kind", "file"}, {"path", Clip()}}); }
    static const std::string& Clip() { return MakeMp3("four", 4); }
    void Preview(const std::vector<std::string>& ids)
    {
        h.OnUi([&] {
            Player().RemoveAllPreviewPlaylist();
            for (const std::string& id : ids) {
                Player().AddStreamingMp3InfoToPreviewPlaylist(StoreTrack(id), -1);
            }
        });
    }
    MusicPlayerState State()
    {
        MusicPlayerState state = E_PLAYER_STATE_STOPPED;
        h.OnUi([&] { state = Player().GetPlayerState(); });
        return state;
    }
    bool WaitFor(const std::string& line)
    {
        return h.host.WaitFor([&] { return heard.Has(line); });
    }
    std::string NowId()
    {
        std::string id = "-";
        h.OnUi([&] {
            if (const MP3Info* now = Player().GetNowMP3Info()) {
                id = now->trackId.ToUtf8();
            }
        });
        return id;
    }

    MusicHarness h;
    PlayerListener heard;
};

constexpr const char* kHome = "/Home/preview";
constexpr const char* kCard = "/Storagecard/Media/Sounds/preview";

}  // namespace

TEST(PlayerPreview, EachClipIsAskedForStoredAloneAndPlayedThenTheListEnds)
{
    Playback p;
    p.ServeMp3("t1");
    p.ServeMp3("t2");
    p.Preview({"t1", "t2"});
    bool started = false;
    p.h.OnUi([&] { started = p.Player().PlayPreview(); });
    EXPECT_TRUE(started);
    ASSERT_TRUE(p.WaitFor("opened 1 0"));
    // The stop before the preview is the basic player's.
    EXPECT_EQ(p.heard.Take(), (std::vector<std::string>{"state 0 0", "state 1 3", "state 1 4", "downloaded 1",
                                                        "state 1 1", "opened 1 0"}));
    const std::vector<int> percents = p.heard.Percents();
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LE(percents.back(), 100);
    EXPECT_EQ(FileBytesOrNone(p.h.HostPath("/Home/preview/t1.mp3")), FileBytesOrNone(Playback::Clip()));
    json asked = p.h.fixture.RequestsTo("/1.2/track/preview");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["params"][0], json::parse(R"(["trackid","t1"])"));
    long long duration = 0;
    p.h.OnUi([&] {
        MusicPlayer& player = p.Player();
        EXPECT_EQ(player.GetMaxIndexNum(), 2);
        EXPECT_EQ(player.m_bufferingPercent, 100);
        EXPECT_TRUE(player.m_bPreviewMode);
        duration = player.GetDuration();
        // A previewed clip is the newest of the recently played list.
        ASSERT_EQ(player.GetRecentCount(), 1);
        EXPECT_EQ(player.GetRecentAt(0)->trackId.ToUtf8(), "t1");
    });
    EXPECT_EQ(p.NowId(), "t1");
    EXPECT_GE(duration, 4000);
    EXPECT_LT(duration, 4100);

    // The end of the first clip fetches the second; the first clip goes first.
    p.h.host.Advance(duration + 10);
    ASSERT_TRUE(p.WaitFor("opened 1 0"));
    EXPECT_EQ(p.NowId(), "t2");
    EXPECT_EQ(Files(p.h.HostPath(kHome)), std::vector<std::string>{"t2.mp3"});
    std::vector<std::string> lines = p.heard.Take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "end 1 t1");

    // The end of the last clip: end, end of list, stopped, then ready, in that order.
    p.h.host.Advance(duration + 10);
    ASSERT_TRUE(p.WaitFor("ready"));
    EXPECT_EQ(p.heard.Take(), (std::vector<std::string>{"end 1 t2", "list-end 1 0", "state 1 0", "ready"}));
    p.h.OnUi([&] {
        EXPECT_EQ(p.Player().GetRecentAt(0)->trackId.ToUtf8(), "t2");
        EXPECT_EQ(p.Player().GetRecentAt(1)->trackId.ToUtf8(), "t1");
        // The preview is over past its last clip.
        EXPECT_FALSE(p.Player().PlayNextMusic());
        EXPECT_TRUE(p.Player().StopPreview());
        EXPECT_FALSE(p.Player().m_bPreviewMode);
        EXPECT_FALSE(p.Player().StopPreview());
    });
    const std::vector<std::string> log = p.h.LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Stop preview failed : player type error") != std::string::npos;
    }));
}

TEST(PlayerPreview, EveryFailureStopsAndTellsItsCode)
{
    struct Case {
        const char* name;
        const char* storage;
        json address;  // the service's address reply; empty: the usual one
        json clip;     // "path" "mp3" is the real clip, "junk" bytes that are no MP3
        std::vector<std::string> heard;
        bool addressKept;
    };
    const std::string networkError = Hex(kPlayerErrorNetwork), noRoom = Hex(kPlayerErrorNoRoom);
    const Case cases[] = {
        {"address refused",
         "Home=100000000\n",
         json{{"body", "<response status=\"busy\"/>"}},
         json(),
         {"state 1 3", "state 1 0", "open-error 1 " + networkError},
         false},
        // Asked again it would be asked for ever.
        {"no address in the reply",
         "Home=100000000\n",
         json{{"body", "<response status=\"ok\"/>"}},
         json(),
         {"state 1 3", "state 1 0", "open-error 1 " + networkError},
         false},
        {"clip not found",
         "Home=100000000\n",
         json(),
         json{{"status", 404}},
         {"state 1 3", "state 1 4", "state 1 0", "download-error 1 " + networkError, "open-error 1 " + networkError},
         false},
        {"clip cut short",
         "Home=100000000\n",
         json(),
         json{{"kind", "file"}, {"path", "mp3"}, {"cut_at", 50000}},
         {"state 1 3", "state 1 4", "state 1 0", "download-error 1 " + networkError, "open-error 1 " + networkError},
         false},
        {"no room on either storage",
         "Home=2097151\nStoragecard=1000\n",
         json(),
         json(),
         {"state 1 3", "state 1 0", "open-error 1 " + noRoom},
         false},
        // Room for the threshold, not for the clip's announced length.
        {"the clip is longer than the room",
         "Home=2100000\n",
         json(),
         json{{"kind", "file"}, {"path", "big"}},
         {"state 1 3", "state 1 4", "state 1 0", "download-error 1 " + noRoom, "open-error 1 " + noRoom},
         false},
        {"a clip that is no MP3",
         "Home=100000000\n",
         json(),
         json{{"kind", "file"}, {"path", "junk"}},
         {"state 1 3", "state 1 4", "state 1 0", "open-error 1 " + Hex(Kwd::E_UNSUPPORTED_FORMAT), "downloaded 1"},
         true},
    };
    const kwdhost::TestFolder clips;
    const std::string junk = clips.File("junk-clip"), big = clips.File("big-clip");
    std::ofstream(junk, std::ios::binary) << std::string(40000, 'x');
    std::ofstream(big, std::ios::binary) << std::string(3000000, 'y');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playback p(c.storage);
        json clip = c.clip.is_null() ? json{{"kind", "file"}, {"path", "mp3"}} : c.clip;
        if (clip.contains("path")) {
            clip["path"] = clip["path"] == "mp3" ? Playback::Clip() : clip["path"] == "junk" ? junk : big;
        }
        p.ServeClip("t1", clip);
        if (!c.address.is_null()) {
            p.h.fixture.Control({{"cmd", "reset"}});
            p.h.fixture.Script("/1.2/track/preview", c.address);
        }
        p.Preview({"t1"});
        p.heard.Take();
        p.h.OnUi([&] { p.Player().PlayPreview(); });
        ASSERT_TRUE(
            p.h.host.WaitFor([&] { return p.State() == E_PLAYER_STATE_STOPPED && p.heard.Has(c.heard.back()); }));
        p.h.host.RunUntilIdle();
        std::vector<std::string> lines = p.heard.Take();
        lines.erase(lines.begin());  // the stop before the preview starts
        EXPECT_EQ(lines, c.heard);
        EXPECT_EQ(p.h.fixture.RequestsTo("/1.2/track/preview").size(), 1u);
        // Nothing of a failed clip stays to be played next time.
        EXPECT_EQ(Files(p.h.HostPath(kHome)), std::vector<std::string>{});
        EXPECT_EQ(Files(p.h.HostPath(kCard)), std::vector<std::string>{});
        p.h.OnUi([&] {
            const MP3Info* now = p.Player().GetNowMP3Info();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->filePath.IsEmpty(), !c.addressKept);
        });
    }
}

TEST(PlayerPreview, TheCardTakesTheClipWhenThePhoneIsFull)
{
    Playback p("Home=2097151\nStoragecard=2097152\n");
    p.ServeMp3("t1");
    p.Preview({"t1"});
    p.h.OnUi([&] { p.Player().PlayPreview(); });
    ASSERT_TRUE(p.WaitFor("opened 1 0"));
    EXPECT_EQ(Files(p.h.HostPath(kHome)), std::vector<std::string>{});
    EXPECT_EQ(FileBytesOrNone(p.h.HostPath(std::string(kCard) + "/t1.mp3")), FileBytesOrNone(Playback::Clip()));
}

TEST(PlayerPreview, AStoredClipPlaysAgainWithoutAskingAndAStrangeIdStaysInItsFolder)
{
    Playback p;
    const std::string id = "../../Home/x\ny";
    p.ServeClip(id, json{{"kind", "file"}, {"path", Playback::Clip()}});
    p.h.fixture.Control({{"cmd", "reset"}});
    p.h.fixture.Script("/1.2/track/preview",
                       json{{"body", "<response status=\"ok\"><url>" + p.h.Base() + "/clips/c.mp3</url></response>"}});
    p.h.fixture.Script("/clips/c.mp3", json{{"kind", "file"}, {"path", Playback::Clip()}});
    p.Preview({id});
    p.h.OnUi([&] { p.Player().PlayPreview(); });
    ASSERT_TRUE(p.WaitFor("opened 1 0"));
    EXPECT_EQ(Files(p.h.HostPath(kHome)), std::vector<std::string>{"Homexy.mp3"});
    std::vector<std::string> clips;
    for (const auto& entry : fs::recursive_directory_iterator(p.h.host.DeviceFolder())) {
        if (entry.path().extension() == ".mp3") {
            clips.push_back(fs::relative(entry.path(), p.h.host.DeviceFolder()).string());
        }
    }
    EXPECT_EQ(clips, std::vector<std::string>{"apps/orvane/Home/preview/Homexy.mp3"});
    // Stopped and played again: the stored clip plays, nothing is asked.
    const std::size_t asked = p.h.fixture.Requests().size();
    p.heard.Take();
    p.h.OnUi([&] {
        EXPECT_TRUE(p.Player().StopPreview());
        EXPECT_TRUE(p.Player().PlayPreview());
    });
    ASSERT_TRUE(p.WaitFor("opened 1 0"));
    EXPECT_EQ(p.heard.Take(), (std::vector<std::string>{"state 1 0", "state 0 0", "state 1 1", "opened 1 0"}));
    EXPECT_EQ(p.h.fixture.Requests().size(), asked);
}

TEST(PlayerPreview, APauseWhileFetchingHoldsTheClipUntilPlay)
{
    struct Case {
        const char* name;
        bool holdAddress;  // else the clip download is held
        const char* pausedAt;
    };
    const Case cases[] = {{"while asking for the address", true, "state 1 3"},
                          {"while downloading", false, "state 1 4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playback p;
        const std::string url = p.h.Base() + "/clips/t1.mp3";
        json address = json{{"body", "<response status=\"ok\"><url>" + url + "</url></response>"}};
        json clip = json{{"kind", "file"}, {"path", Playback::Clip()}};
        p.h.fixture.Script("/1.2/track/preview", c.holdAddress ? json{{"kind", "hold"}, {"then", address}} : address);
        p.h.fixture.Script("/clips/t1.mp3", c.holdAddress ? clip : json{{"kind", "hold"}, {"then", clip}});
        p.Preview({"t1"});
        p.h.OnUi([&] { p.Player().PlayPreview(); });
        ASSERT_TRUE(p.WaitFor(c.pausedAt));
        p.h.OnUi([&] { EXPECT_TRUE(p.Player().Pause()); });
        const std::string held = c.holdAddress ? "/1.2/track/preview" : "/clips/t1.mp3";
        ASSERT_TRUE(p.h.host.WaitFor([&] { return p.h.fixture.RequestsTo(held).size() == 1; }));
        p.h.fixture.Release();
        ASSERT_TRUE(p.WaitFor("state 1 2"));
        p.h.host.RunUntilIdle();
        EXPECT_EQ(p.State(), E_PLAYER_STATE_PAUSED);
        // Held at the address, the clip is not downloaded until Play.
        EXPECT_EQ(p.h.fixture.RequestsTo("/clips/t1.mp3").size(), c.holdAddress ? 0u : 1u);
        p.h.OnUi([&] { EXPECT_TRUE(p.Player().Play()); });
        ASSERT_TRUE(p.WaitFor("opened 1 0"));
        EXPECT_EQ(p.State(), E_PLAYER_STATE_PLAYING);
        EXPECT_EQ(p.h.fixture.RequestsTo("/clips/t1.mp3").size(), 1u);
        // In preview mode a pause starts no stop timer.
        p.h.OnUi([&] { p.Player().Pause(); });
        p.h.host.Advance(MusicPlayer::kPauseStopMs + 1000);
        EXPECT_EQ(p.State(), E_PLAYER_STATE_PAUSED);
    }
}

TEST(PlayerPreview, LeavingThePreviewWhileItDownloadsDropsTheRequestAndTheFile)
{
    Playback p;
    p.h.fixture.Script("/1.2/track/preview",
                       json{{"body", "<response status=\"ok\"><url>" + p.h.Base() + "/clips/t1.mp3</url></response>"}});
    p.h.fixture.Script("/clips/t1.mp3",
                       json{{"kind", "hold"}, {"then", {{"kind", "file"}, {"path", Playback::Clip()}}}});
    p.Preview({"t1"});
    p.h.OnUi([&] {
        p.Player().CreateMyAlbum(String("Mine"));
        p.Player().m_playlistType = E_PLAYLIST_TYPE_MY_ALBUM;
        p.Player().PlayPreview();
    });
    ASSERT_TRUE(p.WaitFor("state 1 4"));
    ASSERT_TRUE(p.h.host.WaitFor([&] { return p.h.fixture.RequestsTo("/clips/t1.mp3").size() == 1; }));
    fs::create_directories(p.h.HostPath(kCard));
    std::ofstream(p.h.HostPath(std::string(kCard) + "/old.mp3")) << "a clip left over";
    p.h.OnUi([&] {
        EXPECT_EQ(p.Player().m_playlistType, E_PLAYLIST_TYPE_NONE);
        EXPECT_TRUE(p.Player().StopPreview());
        EXPECT_EQ(p.Player().m_playlistType, E_PLAYLIST_TYPE_MY_ALBUM);
        EXPECT_EQ(p.Player().m_playerType, E_PLAYER_TYPE_BASIC);
    });
    EXPECT_EQ(Files(p.h.HostPath(kCard)), std::vector<std::string>{});
    p.heard.Take();
    p.h.fixture.Release();
    p.h.host.Advance(2000);
    p.h.host.RunUntilIdle();
    EXPECT_EQ(p.heard.Take(), std::vector<std::string>{});
    EXPECT_EQ(Files(p.h.HostPath(kHome)), std::vector<std::string>{});
}

TEST(PlayerBasic, AUserAlbumPlaysItsStoreTracksWithTheirCoversAndStaysAtItsEnds)
{
    Playback p;
    p.ServeMp3("t1");
    p.h.OnUi([&] {
        MusicPlayer& player = p.Player();
        player.CreateMyAlbum(String("Mine"));
        player.AddStreamingMp3InfoToMyAlbum(0, StoreTrack("t1"), -1);
        player.AddStreamingMp3InfoToMyAlbum(0, StoreTrack("t2"), -1);
        auto* cover = new Kwd::Graphics::Bitmap();
        cover->Construct(Kwd::Graphics::Dimension(4, 4), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        const String key = ResManager::GenerateNetBitmapID(12, String("http://covers/t1.png"));
        ASSERT_TRUE(ResManager::ms_this->SetNetBitmap(key, cover));
        player.SetMp3BitmapID(12, String("t1"), key);
        EXPECT_FALSE(player.PlayMyAlbum(0, 2));
        EXPECT_FALSE(player.PlayMyAlbum(1, 0));
        EXPECT_EQ(player.GetNowMP3Info(), nullptr);
        EXPECT_TRUE(player.PlayMyAlbum(0, 0));
        EXPECT_EQ(player.GetNowMp3Bitmap(12), cover);
        EXPECT_EQ(player.GetNowMp3Bitmap(11), nullptr);
        EXPECT_EQ(player.GetNowMp3Bitmap(5), nullptr);
        EXPECT_EQ(player.GetMaxIndexNum(), 2);
    });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    EXPECT_EQ(p.State(), E_PLAYER_STATE_PLAYING);
    p.h.OnUi([&] {
        MusicPlayer& player = p.Player();
        // Paused, previous at the first track selects it again; next at the last the last.
        player.Pause();
        EXPECT_TRUE(player.PlayPrevMusic());
        EXPECT_EQ(player.GetNowMp3Index(), 0);
        EXPECT_TRUE(player.PlayNextMusic());
        EXPECT_EQ(player.GetNowMp3Index(), 1);
        EXPECT_TRUE(player.PlayNextMusic());
        EXPECT_EQ(player.GetNowMp3Index(), 1);
        EXPECT_EQ(player.GetNowMp3Bitmap(12), nullptr);
        EXPECT_EQ(player.GetPlayerState(), E_PLAYER_STATE_STOPPED);
    });
}

TEST(PlayerBasic, APausedTrackStopsAfterFiveMinutesAndAPauseDuringTheOpenIsKept)
{
    Playback p;
    fs::create_directories(p.h.HostPath("/Media/Sounds"));
    fs::copy_file(Playback::Clip(), p.h.HostPath("/Media/Sounds/a.mp3"));
    p.h.OnUi([&] {
        ASSERT_TRUE(p.Player().AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/a.mp3"), -1));
        EXPECT_FALSE(p.Player().AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/none.mp3"), -1));
        EXPECT_FALSE(p.Player().AddLocalMp3InfoToRecentPlaylist(String(), -1));
        // Paused before the open completes: the clip opens and waits.
        EXPECT_TRUE(p.Player().PlayRecentTracks(0));
        EXPECT_TRUE(p.Player().Pause());
    });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    EXPECT_EQ(p.State(), E_PLAYER_STATE_PAUSED);
    // Play then starts it, and the clock moves it on.
    p.h.OnUi([&] { EXPECT_TRUE(p.Player().Play()); });
    EXPECT_EQ(p.State(), E_PLAYER_STATE_PLAYING);
    p.h.host.Advance(1000);
    long long at = 0;
    p.h.OnUi([&] { at = p.Player().GetPosition(); });
    EXPECT_GE(at, 1000);

    p.h.OnUi([&] { p.Player().Pause(); });
    p.heard.Take();
    p.h.host.Advance(MusicPlayer::kPauseStopMs - 1000);
    EXPECT_EQ(p.State(), E_PLAYER_STATE_PAUSED);
    p.h.host.Advance(2000);
    EXPECT_EQ(p.State(), E_PLAYER_STATE_STOPPED);
    EXPECT_EQ(p.heard.Take(), std::vector<std::string>{"state 0 0"});
    // Playing from the recently played list leaves it as it is.
    p.h.OnUi([&] { EXPECT_EQ(p.Player().GetRecentCount(), 1); });
}

TEST(PlayerBasic, AnInterruptionStopsAndTheReleaseResumesOrKeepsAPause)
{
    Playback p;
    fs::create_directories(p.h.HostPath("/Media/Sounds"));
    fs::copy_file(Playback::Clip(), p.h.HostPath("/Media/Sounds/a.mp3"));
    p.h.OnUi([&] {
        p.Player().AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/a.mp3"), -1);
        p.Player().PlayRecentTracks(0);
    });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    p.h.host.Advance(1000);
    for (bool pauseMeanwhile : {false, true}) {
        SCOPED_TRACE(pauseMeanwhile ? "paused while interrupted" : "not paused");
        Kwd::Host::InterruptMedia();
        p.h.host.RunUntilIdle();
        EXPECT_EQ(p.State(), E_PLAYER_STATE_STOPPED);
        long long at = 0;
        p.h.OnUi([&] {
            at = p.Player().GetPosition();
            if (pauseMeanwhile) {
                p.Player().Pause();
            }
        });
        EXPECT_GE(at, 1000);
        Kwd::Host::ReleaseMedia();
        p.h.host.RunUntilIdle();
        EXPECT_EQ(p.State(), pauseMeanwhile ? E_PLAYER_STATE_PAUSED : E_PLAYER_STATE_PLAYING);
        long long after = 0;
        p.h.OnUi([&] { after = p.Player().GetPosition(); });
        EXPECT_GE(after, at);
    }
}

TEST(PlayerPreview, AClipLeftByACrashIsNotPlayed)
{
    MusicHarness h("[storage]\nHome=100000000\n");
    fs::create_directories(h.HostPath(kHome));
    const std::string clip = FileBytesOrNone(Playback::Clip());
    std::ofstream(h.HostPath("/Home/preview/t1.mp3"), std::ios::binary) << clip.substr(0, clip.size() / 3);
    h.OnUi([] { MusicPlayer::Create(); });
    EXPECT_EQ(Files(h.HostPath(kHome)), std::vector<std::string>{});
    h.OnUi([] { MusicPlayer::Destroy(); });
}

// Every write of the clip's download failed in turn (a sample of the chunks in CI;
// ORVANE_DOWNLOAD_SWEEP_FULL=1 every step): the clip plays whole or not at all, and nothing of
// a failed one stays.
TEST(PlayerPreview, AFailedWriteAtAnyStepLeavesNoClip)
{
    const char* full = std::getenv("ORVANE_DOWNLOAD_SWEEP_FULL");
    const bool everyStep = full != nullptr && std::string(full) == "1";
    Playback p;
    auto run = [&](long failAt) {
        p.h.fixture.Control({{"cmd", "reset"}});
        p.ServeMp3("t1");
        p.Preview({"t1"});
        p.heard.Take();
        p.h.OnUi([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(failAt);
            p.Player().PlayPreview();
        });
        EXPECT_TRUE(p.h.host.WaitFor([&] {
            return p.heard.Has("opened 1 0") || (p.heard.Has("state 1 0") && p.State() == E_PLAYER_STATE_STOPPED);
        }));
        p.h.host.RunUntilIdle();
        long steps = 0;
        p.h.OnUi([&] {
            steps = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
        });
        const bool played = p.heard.Has("opened 1 0");
        if (played) {
            EXPECT_EQ(FileBytesOrNone(p.h.HostPath("/Home/preview/t1.mp3")), FileBytesOrNone(Playback::Clip()));
        } else {
            EXPECT_TRUE(p.heard.Has("download-error 1 " + Hex(kPlayerErrorNetwork)));
            EXPECT_EQ(Files(p.h.HostPath(kHome)), std::vector<std::string>{});
        }
        p.h.OnUi([&] {
            p.Player().StopPreview();
            p.Player().RemoveAllPreviewPlaylist();
        });
        fs::remove_all(p.h.HostPath(kHome));
        fs::remove_all(p.h.HostPath(kCard));
        return std::make_pair(played, steps);
    };
    const auto [clean, steps] = run(0);
    ASSERT_TRUE(clean);
    ASSERT_GT(steps, 2);
    int failed = 0;
    // The first two steps and the last three always; one in five of the others, moving on with
    // each commit (VORN_EVERY_CASE=PlayerPreview every one).
    const size_t count = static_cast<size_t>(steps);
    const case_sample::Sample sample(case_sample::CurrentTest(), count, everyStep ? 1 : 5,
                                     {0, 1, count - 3, count - 2, count - 1});
    for (const size_t index : sample.cases()) {
        const long step = static_cast<long>(index) + 1;
        SCOPED_TRACE(step);
        failed += run(step).first ? 0 : 1;
    }
    // The chunks come as the network cuts them: the last steps may not come in a run at all.
    EXPECT_GT(failed, 2);
}

TEST(PlayerBasic, TheRecentListPlaysToItsEndUnchangedAndAFileThatWentAwayIsReported)
{
    Playback p;
    fs::create_directories(p.h.HostPath("/Media/Sounds"));
    for (const char* name : {"/Media/Sounds/a.mp3", "/Media/Sounds/b.mp3"}) {
        fs::copy_file(Playback::Clip(), p.h.HostPath(name));
    }
    long long duration = 0;
    p.h.OnUi([&] {
        p.Player().AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/b.mp3"), -1);
        p.Player().AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/a.mp3"), -1);
        EXPECT_TRUE(p.Player().PlayRecentTracks(0));
        duration = p.Player().GetDuration();
    });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    p.heard.Take();
    p.h.host.Advance(duration + 10);
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    EXPECT_EQ(p.heard.Take(), (std::vector<std::string>{"end 0 ", "state 0 0", "ready", "state 0 1", "opened 0 0"}));
    p.h.host.Advance(duration + 10);
    ASSERT_TRUE(p.WaitFor("ready"));
    EXPECT_EQ(p.heard.Take(), (std::vector<std::string>{"end 0 ", "list-end 0 2", "state 0 0", "ready"}));
    p.h.OnUi([&] {
        EXPECT_EQ(p.Player().GetRecentAt(0)->filePath.ToUtf8(), "/Media/Sounds/a.mp3");
        EXPECT_EQ(p.Player().GetRecentAt(1)->filePath.ToUtf8(), "/Media/Sounds/b.mp3");
    });

    fs::remove(p.h.HostPath("/Media/Sounds/a.mp3"));
    p.h.OnUi([&] { EXPECT_FALSE(p.Player().PlayRecentTracks(0)); });
    p.h.host.RunUntilIdle();
    EXPECT_EQ(p.heard.Take(),
              (std::vector<std::string>{"state 0 0", "state 0 0", "open-error 0 " + Hex(Kwd::E_FILE_NOT_FOUND)}));
    EXPECT_EQ(p.State(), E_PLAYER_STATE_STOPPED);
}

TEST(PlayerPreview, PlayAgainWhileTheClipIsFetchedAsksOnce)
{
    for (bool holdAddress : {true, false}) {
        SCOPED_TRACE(holdAddress ? "asking for the address" : "downloading");
        Playback p;
        const std::string url = p.h.Base() + "/clips/t1.mp3";
        json address = json{{"body", "<response status=\"ok\"><url>" + url + "</url></response>"}};
        json clip = json{{"kind", "file"}, {"path", Playback::Clip()}};
        p.h.fixture.Script("/1.2/track/preview", holdAddress ? json{{"kind", "hold"}, {"then", address}} : address);
        p.h.fixture.Script("/clips/t1.mp3", holdAddress ? clip : json{{"kind", "hold"}, {"then", clip}});
        p.Preview({"t1"});
        p.h.OnUi([&] { p.Player().PlayPreview(); });
        const std::string held = holdAddress ? "/1.2/track/preview" : "/clips/t1.mp3";
        ASSERT_TRUE(p.h.host.WaitFor([&] { return p.h.fixture.RequestsTo(held).size() == 1; }));
        p.h.OnUi([&] {
            p.Player().Pause();
            EXPECT_TRUE(p.Player().Play());
            EXPECT_TRUE(p.Player().Play());
        });
        p.h.fixture.Release();
        ASSERT_TRUE(p.WaitFor("opened 1 0"));
        p.h.host.RunUntilIdle();
        EXPECT_EQ(p.State(), E_PLAYER_STATE_PLAYING);
        EXPECT_EQ(p.h.fixture.RequestsTo("/1.2/track/preview").size(), 1u);
        EXPECT_EQ(p.h.fixture.RequestsTo("/clips/t1.mp3").size(), 1u);
        EXPECT_EQ(FileBytesOrNone(p.h.HostPath("/Home/preview/t1.mp3")), FileBytesOrNone(Playback::Clip()));
    }
}

// A clip's download left part way (the player stopped, or moved to a local track and back):
// the part on disk is never played; the next play fetches the clip whole.
TEST(PlayerPreview, AClipLeftPartWayIsFetchedAgainNotPlayed)
{
    struct Case {
        const char* name;
        bool viaLocalTrack;  // else stopped and played again
    };
    const Case cases[] = {{"stopped, then played", false}, {"to a local track and back", true}};
    const std::string whole = FileBytesOrNone(Playback::Clip());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playback p;
        const std::string url = p.h.Base() + "/clips/t1.mp3";
        p.h.fixture.Script("/1.2/track/preview",
                           json{{"body", "<response status=\"ok\"><url>" + url + "</url></response>"}});
        p.h.fixture.Script("/clips/t1.mp3",
                           json::array({{{"kind", "file"}, {"path", Playback::Clip()}, {"hold_at", 40000}},
                                        {{"kind", "file"}, {"path", Playback::Clip()}}}));
        fs::create_directories(p.h.HostPath("/Media/Sounds"));
        fs::copy_file(Playback::Clip(), p.h.HostPath("/Media/Sounds/a.mp3"));
        p.h.OnUi([&] {
            p.Player().AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/a.mp3"), -1);
            p.Player().AddStreamingMp3InfoToRecentPlaylist(StoreTrack("t1"), -1);
            EXPECT_TRUE(p.Player().PlayRecentTracks(0));
        });
        const std::string stored = p.h.HostPath("/Home/preview/t1.mp3");
        ASSERT_TRUE(p.h.host.WaitFor([&] { return fs::exists(stored) && fs::file_size(stored) >= 40000; }));
        p.h.OnUi([&] {
            if (c.viaLocalTrack) {
                EXPECT_TRUE(p.Player().PlayNextMusic());
            } else {
                EXPECT_TRUE(p.Player().Stop());
            }
        });
        p.h.fixture.Release();
        if (c.viaLocalTrack) {
            ASSERT_TRUE(p.WaitFor("opened 0 0"));
        }
        p.heard.Take();
        p.h.OnUi([&] { EXPECT_TRUE(c.viaLocalTrack ? p.Player().PlayPrevMusic() : p.Player().Play()); });
        ASSERT_TRUE(p.WaitFor("opened 0 0"));
        EXPECT_EQ(p.NowId(), "t1");
        EXPECT_EQ(p.h.fixture.RequestsTo("/clips/t1.mp3").size(), 2u);
        const std::string played = FileBytesOrNone(stored);
        EXPECT_EQ(played.size(), whole.size());
        EXPECT_TRUE(played == whole);
    }
}

// Two ids that keep the same safe characters ("a.b", "ab") name one clip file: the clip stored
// for one is never played for the other.
TEST(PlayerPreview, AStoredClipPlaysOnlyForTheIdItWasFetchedFor)
{
    Playback p;
    const std::string& other = MakeMp3("two", 2);
    p.ServeClip("a.b", json{{"kind", "file"}, {"path", Playback::Clip()}});
    p.ServeClip("ab", json{{"kind", "file"}, {"path", other}});
    p.Preview({"a.b", "ab"});
    p.h.OnUi([&] { p.Player().PlayPreview(); });
    ASSERT_TRUE(p.WaitFor("opened 1 0"));
    p.heard.Take();
    p.h.OnUi([&] { EXPECT_TRUE(p.Player().PlayNextMusic()); });
    ASSERT_TRUE(p.WaitFor("opened 1 0"));
    EXPECT_EQ(p.NowId(), "ab");
    EXPECT_EQ(p.h.fixture.RequestsTo("/clips/ab.mp3").size(), 1u);
    EXPECT_TRUE(FileBytesOrNone(p.h.HostPath("/Home/preview/ab.mp3")) == FileBytesOrNone(other));
}

namespace {

// The device library: a 3 s and a 61 s MP3 in /Media/Sounds, sorted by title (the file name).
class DevicePlayback : public Playback {
public:
    DevicePlayback()
    {
        fs::create_directories(h.HostPath("/Media/Sounds"));
        fs::copy_file(MakeMp3("three", 3), h.HostPath("/Media/Sounds/a-short.mp3"));
        fs::copy_file(MakeMp3("sixtyone", 61), h.HostPath("/Media/Sounds/b-long.mp3"));
        h.OnUi([this] { EXPECT_TRUE(Player().LoadLocalMp3Info(String("Title"), 20)); });
    }
    // next and previous after selecting `now` in a stopped player.
    std::string Around(int now)
    {
        std::string out;
        h.OnUi([&] {
            MusicPlayer& p = Player();
            p.m_nowIndex = now;
            p.m_nextIndex = now;  // PlayNextMusic selects the next one: make it `now`
            p.m_nextLocalTrack = p.CreateLocalMp3InfoFromIndex(now);
            p.PlayNextMusic();
            out = std::to_string(p.m_prevIndex) + " " + std::to_string(p.m_nextIndex);
        });
        return out;
    }
    // Lines heard since the last call, without state reports of the stop.
    std::vector<std::string> Events()
    {
        std::vector<std::string> lines = heard.Take();
        return lines;
    }
};

// The length of an MP3 in milliseconds as Python's mutagen reads it.
long long MutagenMs(const std::string& path)
{
    const auto out = vorn::tools::run_command(
        "/usr/bin/python3 -c 'import sys,mutagen.mp3;"
        "print(int(mutagen.mp3.MP3(sys.argv[1]).info.length*1000))' " +
        path);
    EXPECT_EQ(out.exit_code, 0) << out.err;
    return std::atoll(out.out.c_str());
}

}  // namespace

TEST(PlayerDevice, NextAndPreviousFollowRepeatAndShuffleAtTheEnds)
{
    DevicePlayback p;
    p.h.OnUi([&] {
        MusicPlayer& player = p.Player();
        ASSERT_EQ(player.GetLocalPlaylist()->GetCount(), 2);
        EXPECT_EQ(player.GetMaxIndexNum(E_PLAYLIST_TYPE_DEVICE, -1), 2);
        EXPECT_EQ(player.GetLocalPlaylist()->GetAt(0)->title.ToUtf8(), "a-short.mp3");
        const long long shortMs = player.GetLocalPlaylist()->GetAt(0)->durationMs;
        const long long longMs = player.GetLocalPlaylist()->GetAt(1)->durationMs;
        EXPECT_NEAR(shortMs, MutagenMs(p.h.HostPath("/Media/Sounds/a-short.mp3")), 30);
        EXPECT_NEAR(longMs, MutagenMs(p.h.HostPath("/Media/Sounds/b-long.mp3")), 30);
        player.m_playlistType = E_PLAYLIST_TYPE_DEVICE;
    });
    struct Row {
        const char* name;
        RepeatState repeat;
        ShuffleState shuffle;
        int now;
        const char* prevNext;
    };
    const Row rows[] = {
        {"first, no repeat", E_REPEAT_OFF, E_SHUFFLE_OFF, 0, "0 1"},
        {"last, no repeat: the last again", E_REPEAT_OFF, E_SHUFFLE_OFF, 1, "0 1"},
        {"repeat one is the platform's loop", E_REPEAT_ONE, E_SHUFFLE_OFF, 1, "0 1"},
        {"last, repeat all wraps", E_REPEAT_ALL, E_SHUFFLE_OFF, 1, "0 0"},
        {"first, repeat all wraps", E_REPEAT_ALL, E_SHUFFLE_OFF, 0, "1 1"},
        {"shuffle on two: the other", E_REPEAT_OFF, E_SHUFFLE_ON, 0, "1 1"},
        {"shuffle on two, from the last", E_REPEAT_ALL, E_SHUFFLE_ON, 1, "0 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        p.h.OnUi([&] {
            p.Player().SetRepeatState(row.repeat);
            p.Player().SetShuffleState(row.shuffle);
        });
        for (int draw = 0; draw < (row.shuffle == E_SHUFFLE_ON ? 20 : 1); ++draw) {
            EXPECT_EQ(p.Around(row.now), row.prevNext);
        }
    }
    p.h.OnUi([&] {
        MusicPlayer& player = p.Player();
        player.SetShuffleState(E_SHUFFLE_OFF);
        player.SetRepeatState(E_REPEAT_OFF);
        // The neighbours' records are built for the forms.
        player.m_nowIndex = 0;
        player.m_nextIndex = 0;
        player.m_nextLocalTrack = player.CreateLocalMp3InfoFromIndex(0);
        player.PlayNextMusic();
        ASSERT_NE(player.GetMP3Info(E_DIR_NEXT), nullptr);
        EXPECT_EQ(player.GetMP3Info(E_DIR_NEXT)->title.ToUtf8(), "b-long.mp3");
        EXPECT_EQ(player.GetMP3Info(E_DIR_NOW), nullptr);
        EXPECT_EQ(player.GetNowMp3Title().ToUtf8(), "a-short.mp3");
        EXPECT_EQ(player.GetNowMp3Type(), 2);
    });
}

TEST(PlayerDevice, TheListEndsBeforeTheReadyCallAndRepeatAllStartsAgain)
{
    DevicePlayback p;
    for (const RepeatState repeat : {E_REPEAT_OFF, E_REPEAT_ALL}) {
        SCOPED_TRACE(repeat);
        p.h.OnUi([&] {
            p.Player().Stop();
            p.Player().SetRepeatState(repeat);
            EXPECT_TRUE(p.Player().PlayLocalMusic(0));
        });
        ASSERT_TRUE(p.WaitFor("opened 0 0"));
        EXPECT_EQ(p.State(), E_PLAYER_STATE_PLAYING);
        p.heard.Take();
        // The short track ends and the long one follows.
        p.h.host.Advance(3500);
        ASSERT_TRUE(p.WaitFor("opened 0 0"));
        std::vector<std::string> lines = p.heard.Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "end 0 ");
        EXPECT_EQ(lines.back(), "opened 0 0");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "list-end 0 4"), 0);
        p.h.OnUi([&] { EXPECT_EQ(p.Player().GetNowMp3Title().ToUtf8(), "b-long.mp3"); });
        p.h.host.Advance(61500);
        ASSERT_TRUE(p.WaitFor("ready"));
        p.h.host.RunUntilIdle();
        lines = p.heard.Take();
        const auto at = [&lines](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) - lines.begin();
        };
        ASSERT_LT(at("list-end 0 4"), static_cast<long>(lines.size())) << testing::PrintToString(lines);
        EXPECT_EQ(at("end 0 "), 0);
        EXPECT_LT(at("list-end 0 4"), at("ready"));
        if (repeat == E_REPEAT_OFF) {
            EXPECT_EQ(lines.back(), "ready");
            EXPECT_LT(at("state 0 0"), at("ready"));
            EXPECT_EQ(p.State(), E_PLAYER_STATE_STOPPED);
        } else {
            // Wrapped to the first track, opened after the ready call.
            p.h.OnUi([&] { EXPECT_EQ(p.Player().GetNowMp3Index(), 0); });
            if (at("opened 0 0") == static_cast<long>(lines.size())) {
                ASSERT_TRUE(p.WaitFor("opened 0 0"));
            }
            EXPECT_EQ(p.State(), E_PLAYER_STATE_PLAYING);
        }
    }
}

TEST(PlayerDevice, APausedTrackStopsOnTheFiveMinuteMark)
{
    DevicePlayback p;
    p.h.OnUi([&] { EXPECT_TRUE(p.Player().PlayLocalMusic(1)); });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    p.h.host.Advance(1000);
    p.h.OnUi([&] { p.Player().Pause(); });
    EXPECT_EQ(p.State(), E_PLAYER_STATE_PAUSED);
    p.heard.Take();
    p.h.host.Advance(MusicPlayer::kPauseStopMs - 1);
    EXPECT_EQ(p.State(), E_PLAYER_STATE_PAUSED);
    EXPECT_EQ(p.heard.Take(), std::vector<std::string>{});
    p.h.host.Advance(1);
    EXPECT_EQ(p.State(), E_PLAYER_STATE_STOPPED);
    EXPECT_EQ(p.heard.Take(), std::vector<std::string>{"state 0 0"});
    // Play starts the same track again.
    p.h.OnUi([&] { EXPECT_TRUE(p.Player().Play()); });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    p.h.OnUi([&] { EXPECT_EQ(p.Player().GetNowMp3Title().ToUtf8(), "b-long.mp3"); });
}

namespace {

std::vector<std::string> CachedTitles(const Playlist& cache)
{
    std::vector<std::string> titles;
    for (const auto& track : cache.tracks) {
        titles.push_back(track->title.ToUtf8());
    }
    return titles;
}

std::string Title(int i)
{
    char text[8];
    std::snprintf(text, sizeof text, "T%02d", i);
    return text;
}

}  // namespace

TEST(PlayerDevice, TheLibraryPagesByTwentyOverThePhoneAndTheCardInEachSortOrder)
{
    Playback p;
    MakeTaggedLibrary([&](const std::string& path) { return p.h.HostPath(path); }, 45);
    p.h.OnUi([&] {
        MusicPlayer& player = p.Player();
        ASSERT_TRUE(player.LoadLocalMp3Info(String("Title"), 20));
        const Playlist& cache = *player.GetLocalPlaylist();
        ASSERT_EQ(cache.GetCount(), 20);
        EXPECT_EQ(player.GetMaxIndexNum(E_PLAYLIST_TYPE_DEVICE, -1), 45);
        EXPECT_EQ(CachedTitles(cache).front(), "T00");
        EXPECT_EQ(CachedTitles(cache).back(), "T19");
        ASSERT_TRUE(player.AddLocalMp3Info(-1, String(), 20));
        ASSERT_EQ(cache.GetCount(), 40);
        EXPECT_EQ(cache.GetAt(39)->title.ToUtf8(), "T39");
        EXPECT_EQ(cache.GetAt(1)->filePath.ToUtf8(), "/Storagecard/Media/Sounds/f1.mp3");
        // Position 44 comes from page 3 and is not cached.
        player.m_playlistType = E_PLAYLIST_TYPE_DEVICE;
        EXPECT_EQ(player.CreateLocalMp3InfoFromIndex(44).title.ToUtf8(), "T44");
        EXPECT_EQ(player.CreateLocalMp3InfoFromIndex(45).filePath.ToUtf8(), "");
        EXPECT_EQ(cache.GetCount(), 40);
        // By artist the titles come the other way round.
        ASSERT_TRUE(player.LoadLocalMp3Info(String("Artist"), 20));
        EXPECT_EQ(cache.GetCount(), 20);
        EXPECT_EQ(cache.GetAt(0)->title.ToUtf8(), "T44");
        EXPECT_EQ(cache.GetAt(0)->artistName.ToUtf8(), "A00");
        ASSERT_TRUE(player.LoadLocalMp3Info(String("Album"), 20));
        EXPECT_EQ(cache.GetAt(0)->albumTitle.ToUtf8(), "L00");
        EXPECT_EQ(cache.GetAt(1)->albumTitle.ToUtf8(), "L01");
        EXPECT_FALSE(player.LoadLocalMp3Info(String("Nonsense"), 20));
    });
    // The playing track stays current at its place in a new order.
    p.h.OnUi([&] {
        ASSERT_TRUE(p.Player().LoadLocalMp3Info(String("Title"), 20));
        EXPECT_TRUE(p.Player().PlayLocalMusic(30));
    });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    p.h.OnUi([&] {
        MusicPlayer& player = p.Player();
        EXPECT_EQ(player.GetNowMp3Title().ToUtf8(), Title(30));
        ASSERT_TRUE(player.LoadLocalMp3Info(String("Artist"), 20));
        EXPECT_EQ(player.m_nowIndex, 44 - 30);
        EXPECT_EQ(player.GetNowMp3Title().ToUtf8(), Title(30));
        ASSERT_NE(player.GetMP3Info(E_DIR_NEXT), nullptr);
        EXPECT_EQ(player.GetMP3Info(E_DIR_NEXT)->title.ToUtf8(), Title(29));
    });
}

TEST(PlayerDownloaded, TheDownloadedListHoldsTheCompleteRowsAndPlaysThem)
{
    Playback p;
    MakeTaggedLibrary([&](const std::string& path) { return p.h.HostPath(path); }, 3);
    p.h.OnUi([&] {
        ASSERT_TRUE(DBManager::Create());
        Kwd::Base::DateTime when;
        when.SetValue(2011, 3, 1, 9, 0, 0);
        DBManager& db = *DBManager::ms_this;
        ASSERT_TRUE(db.InsertFileInfoToDB(String("d0"), String("A"), String("L"), String("b"),
                                          String("/Media/Sounds/f0.mp3"), 1, when, 1));
        ASSERT_TRUE(db.InsertFileInfoToDB(String("d1"), String("A"), String("L"), String("a"),
                                          String("/Storagecard/Media/Sounds/f1.mp3"), 1, when, 1));
        ASSERT_TRUE(db.InsertFileInfoToDB(String("d2"), String("A"), String("L"), String("c"),
                                          String("/Media/Sounds/f2.TMP"), 1, when, 0));  // still downloading
        MusicPlayer& player = p.Player();
        ASSERT_TRUE(player.LoadDownloadMp3Info(String("title"), 20));
        EXPECT_EQ(CachedTitles(*player.GetDownloadPlaylist()), (std::vector<std::string>{"T01", "T00"}));
        EXPECT_EQ(player.GetMaxIndexNum(E_PLAYLIST_TYPE_DOWNLOAD, -1), 2);
        EXPECT_TRUE(player.PlayDownloadMusic(1));
    });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    p.h.OnUi([&] {
        EXPECT_EQ(p.Player().GetNowMp3Title().ToUtf8(), "T00");
        EXPECT_EQ(p.Player().GetRecentAt(0)->filePath.ToUtf8(), "/Media/Sounds/f0.mp3");
        p.Player().Stop();
        DBManager::Destroy();
    });
}

TEST(PlayerDevice, TheLifeLogHasEachStartedTrackOnceWithItsPlayedTime)
{
    DevicePlayback p;
    p.h.OnUi([&] { EXPECT_TRUE(p.Player().PlayLocalMusic(0)); });
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    p.heard.Take();
    // The short track ends by itself: played as long as it lasts.
    p.h.host.Advance(3500);
    ASSERT_TRUE(p.WaitFor("opened 0 0"));
    p.h.host.Advance(10000);
    // The long one is stopped after ten seconds, then stopped again.
    p.h.OnUi([&] {
        p.Player().Stop();
        p.Player().Stop();
    });
    const std::vector<std::string> log = p.h.host.DeviceLog("lifelog");
    ASSERT_EQ(log.size(), 2u) << testing::PrintToString(log);
    EXPECT_EQ(log[0].rfind("music\t/Media/Sounds/a-short.mp3\ta-short.mp3\t3\t3\t", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("music\t/Media/Sounds/b-long.mp3\tb-long.mp3\t61\t10\t", 0), 0u) << log[1];
}
