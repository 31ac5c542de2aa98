#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/geometry.h"

enum MusicPlayerState : std::uint8_t {
    MUSIC_PLAYER_STATE_STOPPED = 0,
    MUSIC_PLAYER_STATE_PLAYING = 1,
    MUSIC_PLAYER_STATE_PAUSED = 2,
    MUSIC_PLAYER_STATE_PREVIEW_LOCATION = 3,
    MUSIC_PLAYER_STATE_PREVIEW_DOWNLOADING = 4,
};
enum MusicPlayerType : std::uint8_t { MUSIC_PLAYER_TYPE_MAIN = 0, MUSIC_PLAYER_TYPE_PREVIEW = 1 };
enum PlaylistType : std::uint8_t { PLAYLIST_TYPE_NONE = 0 };

// The player's track record.
struct MP3Info : Kwd::Base::Object {
    std::uint8_t kind = 0;  // 1 a streamed store track, 2 a file on the phone
    Kwd::Base::String filePath, title, artistName, albumTitle, trackId, imageUrl3;
    // The network cache keys of its covers, image types 10 to 12.
    std::array<Kwd::Base::String, 3> imageKeys;
    long long durationMs = 0;
};

// A user album (my-album list): its name first, then its tracks.
struct MyAlbum : Kwd::Base::Object {
    Kwd::Base::String name;
    std::vector<std::unique_ptr<MP3Info>> tracks;
};

// A store track described for a play list.
struct StreamingMp3AddInfo : Kwd::Base::Object {
    Kwd::Base::String title, artistName, albumTitle, trackId, albumId, imageUrl1, imageUrl2, imageUrl3, currency,
        formattedPrice;
    float price = 0;
};

// A text style of the slider's texts.
struct TextInfo {
    int fontStyle = 1;
    int fontSize = 16;
    bool abbreviation = true;
    std::uint8_t horizontalAlignment = 1;
    std::uint8_t verticalAlignment = 2;
    Kwd::Graphics::Color color = Kwd::Graphics::Color(255, 255, 255, 255);
    bool operator==(const TextInfo& other) const;
    bool operator!=(const TextInfo& other) const { return !(*this == other); }
};

class IMusicPlayerEventListener {
public:
    virtual ~IMusicPlayerEventListener() = default;
    virtual void OnPlayerOpened(MusicPlayerType type, const MP3Info* info, Kwd::result r) = 0;
    virtual void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) = 0;
    virtual void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, Kwd::result r) = 0;
    virtual void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) = 0;
    virtual void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent,
                                                 long long received, long long total) = 0;
    virtual void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info) = 0;
    virtual void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType type, const MP3Info* info, Kwd::result r) = 0;
    virtual void OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType list) = 0;
    virtual void OnPlayerReadyToPlayNext() = 0;
};

// The player singleton as far as the store core drives it: its state and the current track's
// clock, its listeners, and the storage check. Playback of audio itself comes with the
// player's own forms.
class MusicPlayer {
public:
    static MusicPlayer* ms_this;
    static bool Create();
    static void Destroy();
    virtual ~MusicPlayer() = default;

    void AddMusicPlayerEventListener(IMusicPlayerEventListener& listener);
    void RemoveMusicPlayerEventListener(IMusicPlayerEventListener& listener);
    MusicPlayerState GetPlayerState() const { return state_; }

    bool Play();
    bool Pause();
    bool Stop();
    bool PlayNextMusic();
    bool PlayPrevMusic();
    long long GetDuration() const { return durationMs_; }
    long long GetPosition() const { return positionMs_; }
    bool SetPosition(long long milliseconds);
    bool SavePlaylist();

    // The user albums: all of them together hold at most kMaxMyAlbumTracks tracks.
    static constexpr int kMaxMyAlbumTracks = 1000;
    int CreateMyAlbum(const Kwd::Base::String& name);
    MyAlbum* GetMyAlbum(int index) const;
    int GetMyAlbumMp3Count() const;
    // 0 added, 1 no such album, 2 the album holds the track already, 3 the albums are full.
    int AddStreamingMp3InfoToMyAlbum(int album, const StreamingMp3AddInfo& info, int position);
    void RemoveAllPreviewPlaylist() { previewList_.clear(); }
    // Any position outside the list appends.
    bool AddStreamingMp3InfoToPreviewPlaylist(const StreamingMp3AddInfo& info, int position);
    int GetPreviewCount() const { return static_cast<int>(previewList_.size()); }
    const MP3Info* GetPreviewAt(int index) const;
    // Keeps a cover's cache key in every entry of the recently played list and the user albums
    // for that track.
    bool SetMp3BitmapID(int imageType, const Kwd::Base::String& ownerId, const Kwd::Base::String& key);
    Kwd::Graphics::Bitmap* GetMp3Bitmap(int imageType, const Kwd::Base::String& trackId) const;
    static bool CheckInternalMemorySpace(long long bytes);

    // The current list as the store core sees it: its length and which entry plays.
    void SetCurrentTrack(long long durationMs, int index, int count);
    int GetCurrentIndex() const { return index_; }

    MusicPlayerType m_playerType = MUSIC_PLAYER_TYPE_MAIN;
    bool m_bPreviewMode = false;
    int m_nBufferedPercent = 0;

private:
    MusicPlayer() = default;
    void ChangeState(MusicPlayerState state);
    bool MoveTo(int index);

    MusicPlayerState state_ = MUSIC_PLAYER_STATE_STOPPED;
    long long durationMs_ = 0, positionMs_ = 0;
    int index_ = -1, count_ = 0;
    std::vector<IMusicPlayerEventListener*> listeners_;
    std::vector<std::unique_ptr<MyAlbum>> myAlbums_;
    std::vector<std::unique_ptr<MP3Info>> previewList_;
    std::vector<std::unique_ptr<MP3Info>> recentlyPlayed_;
};
