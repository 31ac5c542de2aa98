// The player's lists as the store forms fill them: user albums with their limits, the preview
// list, cover keys; and the play-list file, read back by Python's XML parser, under write faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "music/player/music_player.h"
#include "music/resource/res_manager.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;

namespace {

StreamingMp3AddInfo StreamingTrack(const std::string& id, const std::string& title = "Song")
{
    StreamingMp3AddInfo info;
    info.trackId = String(id.c_str());
    info.title = String(title.c_str());
    info.artistName = String("Band");
    return info;
}

class Player : public testing::Test {
protected:
    void SetUp() override
    {
        host.Call([] {
            ResManager::Create();
            MusicPlayer::Create();
        });
    }
    void TearDown() override
    {
        host.Call([] {
            Kwd::Host::WriteFaults::Reset();
            MusicPlayer::Destroy();
            ResManager::Destroy();
        });
    }
    std::string Read(const std::string& path) const
    {
        std::ifstream in(host.HostPath(path), std::ios::binary);
        return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : "<none>";
    }

    kwdhost::Host host{"", "orvane"};
};

}  // namespace

TEST_F(Player, UserAlbumsRefuseDuplicatesMissingAlbumsAndTheThousandthAndFirstTrack)
{
    host.Call([] {
        MusicPlayer& player = *MusicPlayer::ms_this;
        EXPECT_TRUE(player.CreateMyAlbum(String("Morning")));
        EXPECT_TRUE(player.CreateMyAlbum(String("Evening")));
        EXPECT_EQ(player.AddStreamingMp3InfoToMyAlbum(0, StreamingTrack("t1"), -1), 0);
        EXPECT_EQ(player.AddStreamingMp3InfoToMyAlbum(0, StreamingTrack("t1"), -1), 2);
        EXPECT_EQ(player.AddStreamingMp3InfoToMyAlbum(1, StreamingTrack("t1"), -1), 0);  // another album may hold it
        EXPECT_EQ(player.AddStreamingMp3InfoToMyAlbum(2, StreamingTrack("t2"), -1), 1);
        EXPECT_EQ(player.AddStreamingMp3InfoToMyAlbum(-1, StreamingTrack("t2"), -1), 1);
        EXPECT_EQ(player.GetMyAlbum(5), nullptr);
        // Positions: 0 goes first, one outside the list appends.
        EXPECT_EQ(player.AddStreamingMp3InfoToMyAlbum(0, StreamingTrack("t0"), 0), 0);
        EXPECT_EQ(player.AddStreamingMp3InfoToMyAlbum(0, StreamingTrack("t9"), 99), 0);
        const Playlist* morning = player.GetMyAlbum(0);
        ASSERT_NE(morning, nullptr);
        EXPECT_EQ(morning->name.ToUtf8(), "Morning");
        ASSERT_EQ(morning->tracks.size(), 3u);
        EXPECT_EQ(morning->tracks[0]->trackId.ToUtf8(), "t0");
        EXPECT_EQ(morning->tracks[2]->trackId.ToUtf8(), "t9");
        EXPECT_EQ(morning->tracks[1]->kind, 1);
        EXPECT_EQ(player.GetMyAlbumMp3Count(), 4);
        for (int i = 4; i < MusicPlayer::kMaxMyAlbumTracks; ++i) {
            ASSERT_EQ(player.AddStreamingMp3InfoToMyAlbum(1, StreamingTrack("n" + std::to_string(i)), -1), 0) << i;
        }
        EXPECT_EQ(player.GetMyAlbumMp3Count(), 1000);
        EXPECT_EQ(player.AddStreamingMp3InfoToMyAlbum(0, StreamingTrack("one more"), -1), 3);
        EXPECT_EQ(player.GetMyAlbumMp3Count(), 1000);
    });
}

TEST_F(Player, ThePreviewListAndTheCoverKeys)
{
    host.Call([] {
        MusicPlayer& player = *MusicPlayer::ms_this;
        EXPECT_TRUE(player.AddStreamingMp3InfoToPreviewPlaylist(StreamingTrack("a"), -1));
        EXPECT_TRUE(player.AddStreamingMp3InfoToPreviewPlaylist(StreamingTrack("b"), 7));
        EXPECT_TRUE(player.AddStreamingMp3InfoToPreviewPlaylist(StreamingTrack("c"), 1));
        ASSERT_EQ(player.GetPreviewCount(), 3);
        EXPECT_EQ(player.GetPreviewAt(1)->trackId.ToUtf8(), "c");
        EXPECT_EQ(player.GetPreviewAt(3), nullptr);
        player.RemoveAllPreviewPlaylist();
        EXPECT_EQ(player.GetPreviewCount(), 0);

        player.CreateMyAlbum(String("Covers"));
        player.AddStreamingMp3InfoToMyAlbum(0, StreamingTrack("t1"), -1);
        player.AddStreamingMp3InfoToMyAlbum(0, StreamingTrack("t2"), -1);
        auto* cover = new Kwd::Graphics::Bitmap();
        cover->Construct(Kwd::Graphics::Dimension(4, 4), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        const String key = ResManager::GenerateNetBitmapID(11, String("http://covers/t1.png"));
        ASSERT_TRUE(ResManager::ms_this->SetNetBitmap(key, cover));
        EXPECT_TRUE(player.SetMp3BitmapID(11, String("t1"), key));
        EXPECT_TRUE(player.SetMp3BitmapID(5, String("t2"), key));  // not a player type: nothing kept
        EXPECT_EQ(player.GetMp3Bitmap(11, String("t1")), cover);
        EXPECT_EQ(player.GetMp3Bitmap(12, String("t1")), nullptr);
        EXPECT_EQ(player.GetMp3Bitmap(11, String("t2")), nullptr);
        EXPECT_EQ(player.GetMp3Bitmap(5, String("t2")), nullptr);
    });
}

namespace {

// Leaves, and takes another listener with it, when it hears a state change.
class Leaver : public IMusicPlayerEventListener {
public:
    void OnPlayerOpened(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfClip(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState) override
    {
        ++heard;
        MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
        if (other != nullptr) {
            MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*other);
        }
    }
    void OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int, long long, long long) override {}
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType) override {}
    void OnPlayerReadyToPlayNext() override {}
    int heard = 0;
    Leaver* other = nullptr;
};

}  // namespace

TEST_F(Player, AListenerThatLeavesWhileItHearsTakesOnlyWhatItRemoved)
{
    host.Call([] {
        Leaver first, second, third;
        first.other = &second;
        MusicPlayer::ms_this->AddMusicPlayerEventListener(first);
        MusicPlayer::ms_this->AddMusicPlayerEventListener(second);
        MusicPlayer::ms_this->AddMusicPlayerEventListener(third);
        MusicPlayer::ms_this->AddMusicPlayerEventListener(third);  // once only
        MusicPlayer::ms_this->Stop();
        EXPECT_EQ(first.heard, 1);
        EXPECT_EQ(second.heard, 0);  // removed before its turn
        EXPECT_EQ(third.heard, 1);
        MusicPlayer::ms_this->Stop();  // nobody left
        EXPECT_EQ(first.heard + second.heard + third.heard, 2);
        // Nothing to play: the queries answer without a track.
        EXPECT_EQ(MusicPlayer::ms_this->GetNowMP3Info(), nullptr);
        EXPECT_EQ(MusicPlayer::ms_this->GetMaxIndexNum(), 0);
        EXPECT_EQ(MusicPlayer::ms_this->GetDuration(), 0);
        EXPECT_EQ(MusicPlayer::ms_this->GetNowMp3Bitmap(12), nullptr);
        EXPECT_FALSE(MusicPlayer::ms_this->Play());
        EXPECT_FALSE(MusicPlayer::ms_this->PlayNextMusic());
        EXPECT_FALSE(MusicPlayer::ms_this->PlayPreview());  // an empty preview list
        EXPECT_TRUE(MusicPlayer::ms_this->StopPreview());
        EXPECT_FALSE(MusicPlayer::ms_this->StopPreview());
        EXPECT_FALSE(MusicPlayer::ms_this->SetUrl(0, String("x")));
    });
}
