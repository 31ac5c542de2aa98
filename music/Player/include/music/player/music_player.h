#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kwd/runtime/timer.h"
#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/geometry.h"
#include "kwd/media/player.h"
#include "music/player/all_tracks_map.h"
#include "music/request/request_data.h"

enum MusicPlayerState : std::uint8_t {
    E_PLAYER_STATE_STOPPED = 0,
    E_PLAYER_STATE_PLAYING = 1,
    E_PLAYER_STATE_PAUSED = 2,
    E_PLAYER_STATE_CONNECTING = 3,
    E_PLAYER_STATE_BUFFERING = 4,
};
enum MusicPlayerType : std::uint8_t { E_PLAYER_TYPE_BASIC = 0, E_PLAYER_TYPE_PREVIEW = 1 };
enum RepeatState : std::uint8_t { E_REPEAT_OFF = 0, E_REPEAT_ONE = 1, E_REPEAT_ALL = 2 };
enum ShuffleState : std::uint8_t { E_SHUFFLE_OFF = 0, E_SHUFFLE_ON = 1 };
enum PrevNextDir : std::uint8_t { E_DIR_NOW = 0, E_DIR_PREV = 1, E_DIR_NEXT = 2 };
// Which basic list plays.
enum PlaylistType : std::uint8_t {
    E_PLAYLIST_TYPE_NONE = 0,
    E_PLAYLIST_TYPE_ALL_TRACKS = 1,
    E_PLAYLIST_TYPE_RECENT = 2,
    E_PLAYLIST_TYPE_MY_ALBUM = 3,
    E_PLAYLIST_TYPE_DEVICE = 4,
    E_PLAYLIST_TYPE_DOWNLOAD = 5,
};

// What the listeners hear when a track cannot be played.
constexpr Kwd::result kPlayerErrorFileNotFound = 0xA0000643;
constexpr Kwd::result kPlayerErrorNetwork = 0xA0000960;
constexpr Kwd::result kPlayerErrorNoRoom = 0xA00009C9;

// The player's track record.
struct MP3Info : Kwd::Base::Object {
    std::uint8_t kind = 0;  // 1 a streamed store track, 2 a file on the phone
    // A local track's file; a store track's clip address once the service gave it.
    Kwd::Base::String filePath;
    Kwd::Base::String title, artistName, albumTitle, trackId, albumId, imageUrl1, imageUrl2, imageUrl3, currency,
        formattedPrice;
    float price = 0;
    // The network cache keys of its covers, image types 10 to 12.
    std::array<Kwd::Base::String, 3> imageKeys;
    long long durationMs = 0;
};

// A named list of tracks: a user album, the recently played list, the preview list or a page
// cache of the device and downloaded tracks. Copies are deep.
struct Playlist : Kwd::Base::Object {
    Playlist() = default;
    Playlist(const Playlist& other) : Kwd::Base::Object() { *this = other; }
    Playlist& operator=(const Playlist& other);
    int GetCount() const { return static_cast<int>(tracks.size()); }
    // Null outside the list.
    MP3Info* GetAt(int index) const;
    Kwd::Base::String name;
    std::vector<std::unique_ptr<MP3Info>> tracks;
};

// What the life log is told of the track that plays.
struct Mp3LogInfo : Kwd::Base::Object {
    Kwd::Base::String contentPath, title, album, artist;
    int playedTime = 0, duration = 0;  // whole seconds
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

// The one player of the app, over the platform's media player: the preview list of store
// clips (fetched and stored one at a time, then played), the user albums with their all-tracks
// index, the recently played list, page caches of the device and downloaded tracks, the current,
// previous and next positions (repeat and shuffle), and the listeners that follow it.
class MusicPlayer : public Kwd::Media::IPlayerEventListener,
                    public IRequestEventListener,
                    public Kwd::Base::Runtime::ITimerEventListener {
public:
    static MusicPlayer* ms_this;
    static bool Create();
    static void Destroy();
    ~MusicPlayer() override;

    void AddMusicPlayerEventListener(IMusicPlayerEventListener& listener);
    void RemoveMusicPlayerEventListener(IMusicPlayerEventListener& listener);
    // For tests and diagnostics.
    int ListenerCount() const { return static_cast<int>(m_listeners.size()); }
    MusicPlayerState GetPlayerState() const { return m_playerState; }

    bool Play();
    // Pauses, or remembers the wish while a track is still being fetched or opened.
    bool Pause();
    bool Stop();
    bool PlayNextMusic();
    bool PlayPrevMusic();
    bool PlayPreview();
    bool StopPreview();
    bool PlayMyAlbum(int album, int index);
    bool PlayRecentTracks(int index);
    bool PlayAllTracks(int group, int index);
    // Entry `index` of the device library or of the downloaded tracks; callers stop first.
    bool PlayLocalMusic(int index);
    bool PlayDownloadMusic(int index);
    // In milliseconds; a store track whose length is not known yet counts as 30 seconds.
    long long GetDuration() const;
    long long GetPosition() const;
    void SetPosition(long long milliseconds);
    void SetLooping(bool looping);
    void SetMute(bool mute);
    void SetRepeatState(RepeatState state);
    void SetShuffleState(ShuffleState state);

    const MP3Info* GetNowMP3Info() const;
    // The previous or next track; null for E_DIR_NOW.
    const MP3Info* GetMP3Info(PrevNextDir dir) const;
    int GetNowMp3Index() const;
    int GetNowMp3Type() const;
    Kwd::Base::String GetNowMp3Title() const;
    Kwd::Base::String GetNowMp3ArtistName() const;
    Kwd::Base::String GetNowMp3AlbumTitle() const;
    // The length of the list that plays.
    int GetMaxIndexNum() const;
    // The length of a list without making it current; album -1 sums the user albums.
    int GetMaxIndexNum(PlaylistType type, int album) const;
    Kwd::Graphics::Bitmap* GetNowMp3Bitmap(int imageType) const;
    Kwd::Graphics::Bitmap* GetMp3Bitmap(int imageType, PrevNextDir dir) const;
    // A store track's clip address and length at a position of the current list.
    bool SetUrl(int index, const Kwd::Base::String& url);
    bool SetDuration(int index, long long milliseconds);

    static constexpr int kMaxRecentTracks = 50;
    static constexpr long long kPauseStopMs = 300000;
    static constexpr long long kPreviewRoomBytes = 2097152;
    // What every change of the user albums needs free on the phone.
    static constexpr long long kAlbumChangeRoomBytes = 1048576;
    static constexpr int kMaxMyAlbumNameLength = 24;
    bool AddStreamingMp3InfoToRecentPlaylist(const StreamingMp3AddInfo& info, int position);
    // False when the file's tags cannot be read.
    bool AddLocalMp3InfoToRecentPlaylist(const Kwd::Base::String& path, int position);
    void RemoveAllRecentPlaylist() { recent_.tracks.clear(); }
    const Playlist* GetRecentPlaylist() const { return &recent_; }
    int GetRecentCount() const { return recent_.GetCount(); }
    const MP3Info* GetRecentAt(int index) const { return recent_.GetAt(index); }

    // The user albums: all of them together hold at most kMaxMyAlbumTracks tracks.
    static constexpr int kMaxMyAlbumTracks = 1000;
    bool CreateMyAlbum(const Kwd::Base::String& name);
    bool RenameMyAlbum(int album, const Kwd::Base::String& name);
    // A built-in list's name in any letter case, or an album's name as spelled.
    bool HasSameName(const Kwd::Base::String& name) const;
    Kwd::Base::String GetNewMyAlbumName() const;
    bool DeleteMyAlbum(int album);
    const Playlist* GetMyAlbum(int index) const;
    int GetMyAlbumCount() const { return static_cast<int>(myAlbums_.size()); }
    int GetMyAlbumMp3Count() const;
    const MP3Info* GetMyAlbumMP3Info(int album, int index) const;
    // The same record, for the library forms to keep the price the store told them.
    MP3Info* GetMyAlbumMP3Info(int album, int index)
    {
        return const_cast<MP3Info*>(static_cast<const MusicPlayer*>(this)->GetMyAlbumMP3Info(album, index));
    }
    // 0 added, 1 no such album, 2 the album holds the track already, 3 the albums are full.
    int AddStreamingMp3InfoToMyAlbum(int album, const StreamingMp3AddInfo& info, int position);
    bool DeleteMp3InMyAlbum(int album, int index);
    bool FindMp3InMyAlbum(int album, const Kwd::Base::String& trackId, const Kwd::Base::String& path) const;
    void RemoveAllMyAlbum();
    void RemoveAllPreviewPlaylist() { preview_.tracks.clear(); }
    // Any position outside the list appends.
    bool AddStreamingMp3InfoToPreviewPlaylist(const StreamingMp3AddInfo& info, int position);
    int GetPreviewCount() const { return preview_.GetCount(); }
    const MP3Info* GetPreviewAt(int index) const { return preview_.GetAt(index); }
    // Keeps a cover's cache key in every entry of the recently played list and the user albums
    // for that track.
    bool SetMp3BitmapID(int imageType, const Kwd::Base::String& ownerId, const Kwd::Base::String& key);
    Kwd::Graphics::Bitmap* GetMp3Bitmap(int imageType, const Kwd::Base::String& trackId) const;
    static bool CheckInternalMemorySpace(long long bytes);

    // The all-tracks index over the user albums.
    const AllTracksMap* GetAllTrackMap() const { return &allTracks_; }
    bool AddMp3ToAllTracksMap(int album, int index, const Kwd::Base::String& title, const Kwd::Base::String& trackId,
                              const Kwd::Base::String& path);
    bool DeleteMp3FromAllTracksMap(int album, int index, const Kwd::Base::String& title,
                                   const Kwd::Base::String& trackId, const Kwd::Base::String& path);
    void DeleteAllTracksMapMyAlbumIndex(int album) { allTracks_.DecreaseMyAlbumIndex(album); }
    void RemoveAllTracksMap() { allTracks_.RemoveAll(); }
    bool UpdateAllTracksMap();

    // The device library and the downloaded tracks, a page (20) at a time.
    static MP3Info* CreateLocalMp3InfoFromPath(const Kwd::Base::String& path);
    MP3Info CreateLocalMp3InfoFromIndex(int position) const;
    bool LoadLocalMp3Info(const Kwd::Base::String& sortColumn, int pageSize);
    bool LoadDownloadMp3Info(const Kwd::Base::String& sortColumn, int pageSize);
    // Page 1 is the first; any other value the page after those loaded.
    bool AddLocalMp3Info(int page, const Kwd::Base::String& sortColumn, int pageSize);
    bool AddDownloadMp3Info(int page, const Kwd::Base::String& sortColumn, int pageSize);
    void RemoveAllLocalPlaylist();
    void RemoveAllDownloadPlaylist();
    const Playlist* GetLocalPlaylist() const { return &device_.cache; }
    const Playlist* GetDownloadPlaylist() const { return &downloaded_.cache; }
    // The order in force ("Title", "Artist" or "Album") and the pages loaded of all there are.
    const Kwd::Base::String& GetLocalSortColumn() const { return device_.sortColumn; }
    const Kwd::Base::String& GetDownloadSortColumn() const { return downloaded_.sortColumn; }
    int GetLocalPagesLoaded() const { return device_.pagesLoaded; }
    int GetLocalTotalPages() const { return device_.totalPages; }
    int GetDownloadPagesLoaded() const { return downloaded_.pagesLoaded; }
    int GetDownloadTotalPages() const { return downloaded_.totalPages; }

    // "/Home/playlist.xml": the recently played list and the user albums. A damaged file is
    // set aside (PlaylistSetAsidePath) and never overwritten.
    bool SavePlaylist();
    // Whether the last save failed: the lists in memory hold changes the file does not.
    bool IsPlaylistUnsaved() const { return playlistUnsaved_; }
    bool LoadPlaylist();
    bool WasPlaylistSetAside() const { return playlistSetAside_; }
    static const wchar_t* PlaylistSetAsidePath();

    // The platform player's events.
    void OnPlayerOpened(Kwd::result r) override;
    void OnPlayerEndOfClip() override;
    void OnPlayerBuffering(int percent) override;
    void OnPlayerErrorOccurred(Kwd::Media::PlayerErrorReason reason) override;
    void OnPlayerInterrupted() override;
    void OnPlayerReleased() override;
    // The clip address (24) and clip download (25) requests.
    void OnRequestHeaderCompleted(RequestType type, RequestData* data) override;
    void OnRequestProgress(RequestType type, long received, long total, RequestData* data) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    // The pause timer: five minutes after a pause of the basic lists the player stops.
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    MusicPlayerType m_playerType = E_PLAYER_TYPE_BASIC;
    RepeatState m_repeatState = E_REPEAT_OFF;
    ShuffleState m_shuffleState = E_SHUFFLE_OFF;
    bool m_bPreviewMode = false;
    int m_bufferingPercent = 0;
    bool m_pausePending = false;
    // Set when a track the user asked to play could not be opened or fetched: a move to the
    // next or previous track then plays it, as it would had the failed one played.
    bool m_bPlayFailed = false;
    PlaylistType m_playlistType = E_PLAYLIST_TYPE_NONE;
    PlaylistType m_savedPlaylistType = E_PLAYLIST_TYPE_NONE;
    // The album the user-album forms show or edit.
    int m_selectedMyAlbumIndex = 0;
    int m_myAlbumIndex = 0;
    MP3Info m_nowLocalTrack, m_prevLocalTrack, m_nextLocalTrack;
    int m_nowIndex = -1, m_prevIndex = -1, m_nextIndex = -1;
    int m_previewNowIndex = -1, m_previewPrevIndex = -1, m_previewNextIndex = -1;
    Mp3LogInfo m_logInfo;

private:
    // A page cache of the device or downloaded tracks.
    struct LocalPages {
        Playlist cache;
        int pagesLoaded = 1, totalPages = 1, totalCount = 0, pageSize = 20;
        Kwd::Base::String sortColumn = Kwd::Base::String(L"Title");
    };
    MusicPlayer();
    void ChangePlayState(MusicPlayerState state);
    // Every listener registered when the walk starts and still registered when its turn comes.
    template <typename Call>
    void Notify(const Call& call);
    void NotifyOpenError(Kwd::result code);
    MP3Info* TrackAt(int index) const;
    MP3Info* NowTrack() const { return TrackAt(GetNowMp3Index()); }
    // The store track at a position of the current list, or null with a log line.
    MP3Info* StoreTrackAt(int index, const char* operation) const;
    int ListLength() const;
    // Both neighbours of the current position, and for the paged lists their records.
    void GenerateMp3Indexes();
    int GenerateNextMp3Index() const;
    int GeneratePrevMp3Index() const;
    static int GenerateRandomIndex(int count, int current);
    bool OpenMusicFile(int index);
    bool OpenStoreTrack(MP3Info& track);
    bool OpenStoredClip(MP3Info& track, const Kwd::Base::String& path);
    bool MoveBy(int step);
    void SwitchToBasicList(PlaylistType list);
    void AddMp3InfoToRecentPlaylist(const MP3Info* track);
    void InsertRecent(std::unique_ptr<MP3Info> track, int position);
    void StartPauseTimer();
    void StopPauseTimer();
    void PostNowPlaying(const MP3Info& track);
    static void RemoveNowPlaying();
    void FillLogInfo(const MP3Info& track);
    // Played time and duration from the platform player, whole seconds; `played` false takes
    // the duration as played (the clip's natural end).
    void WriteLifeLog(bool played);
    // Empties both preview folders: at most one clip is kept at a time.
    void DeletePreviewClips();
    static Kwd::Base::String StoredClipPath(const wchar_t* folder, const Kwd::Base::String& trackId);
    // The playing list stops and moves back to a valid place after it lost a track at `at`.
    void FollowRemovedTrack(int at);
    bool FillPage(LocalPages& pages, PlaylistType type, int page, int pageSize, bool reload);
    bool SearchDevice(int page, int pageSize, const Kwd::Base::String& sortColumn, int& totalPages, int& totalCount,
                      std::vector<Kwd::Base::String>& paths) const;
    bool ReadDownloaded(int page, int pageSize, const Kwd::Base::String& sortColumn, int& totalPages, int& totalCount,
                        std::vector<Kwd::Base::String>& paths) const;
    bool SetPlaylistAside();
    bool WritePlaylist();

    std::unique_ptr<Kwd::Media::Player> m_pPlayer;
    std::unique_ptr<Kwd::Base::Runtime::Timer> m_pPauseTimer;
    MusicPlayerState m_playerState = E_PLAYER_STATE_STOPPED;
    // The track whose whole clip the preview folders hold: ids alike in their safe characters
    // name one file.
    Kwd::Base::String storedClipId_;
    std::vector<IMusicPlayerEventListener*> m_listeners;
    AllTracksMap allTracks_;
    Playlist recent_;
    LocalPages device_, downloaded_;
    std::vector<std::unique_ptr<Playlist>> myAlbums_;
    Playlist preview_;
    // The file found damaged at start, while it could not be moved aside: never replaced.
    bool playlistSetAside_ = false, playlistStuck_ = false, playlistUnsaved_ = false;
};

template <typename Call>
inline void MusicPlayer::Notify(const Call& call)
{
    // A listener may leave, or call back in, while it hears an event: the others still hear it,
    // and each hears the track as it is at its turn.
    const std::vector<IMusicPlayerEventListener*> listeners = m_listeners;
    for (IMusicPlayerEventListener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            call(*listener, NowTrack());
        }
    }
}
