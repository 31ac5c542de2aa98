// Play control over the platform player: which track is current, previous and next, the
// platform player's events, the pause timer and the now-playing notice.
#include <algorithm>
#include <random>

#include "kwd/app/notification_manager.h"
#include "kwd/social/lifelogger.h"
#include "kwd/system/system_time.h"
#include "music/data/db_manager.h"
#include "music/player/music_player.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music_player_log.h"

namespace {
constexpr long long kUnknownClipLengthMs = 30000;
constexpr int kNowPlayingTitleLength = 256;

bool IsFetching(MusicPlayerState state)
{
    return state == E_PLAYER_STATE_CONNECTING || state == E_PLAYER_STATE_BUFFERING;
}
}  // namespace

void MusicPlayer::ChangePlayState(MusicPlayerState state)
{
    m_playerState = state;
    m_bPlayFailed = false;
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "basic state changed : %d", static_cast<int>(state));
    Notify([this, state](IMusicPlayerEventListener& l, const MP3Info* track) {
        l.OnPlayerStateChanged(m_playerType, track, state);
    });
}

void MusicPlayer::NotifyOpenError(Kwd::result code)
{
    m_bPlayFailed = true;
    Notify([this, code](IMusicPlayerEventListener& l, const MP3Info* track) {
        l.OnPlayerOpenFileErrorOccurred(m_playerType, track, code);
    });
}

MP3Info* MusicPlayer::TrackAt(int index) const
{
    if (m_playerType == E_PLAYER_TYPE_PREVIEW) {
        return preview_.GetAt(index);
    }
    switch (m_playlistType) {
        case E_PLAYLIST_TYPE_RECENT: return recent_.GetAt(index);
        case E_PLAYLIST_TYPE_MY_ALBUM:
            return m_myAlbumIndex >= 0 && m_myAlbumIndex < GetMyAlbumCount()
                       ? myAlbums_[static_cast<std::size_t>(m_myAlbumIndex)]->GetAt(index)
                       : nullptr;
        case E_PLAYLIST_TYPE_ALL_TRACKS: {
            const IndexedMp3Info* entry = allTracks_.GetAt(index);
            return entry != nullptr && entry->albumIndex >= 0 && entry->albumIndex < GetMyAlbumCount()
                       ? myAlbums_[static_cast<std::size_t>(entry->albumIndex)]->GetAt(entry->trackIndex)
                       : nullptr;
        }
        case E_PLAYLIST_TYPE_DEVICE:
        case E_PLAYLIST_TYPE_DOWNLOAD: {
            // These lists are paged: only the current, previous and next records are built.
            const MP3Info* local = index == m_nowIndex    ? &m_nowLocalTrack
                                   : index == m_nextIndex ? &m_nextLocalTrack
                                   : index == m_prevIndex ? &m_prevLocalTrack
                                                          : nullptr;
            return local != nullptr && index >= 0 && !local->filePath.IsEmpty() ? const_cast<MP3Info*>(local) : nullptr;
        }
        default: return nullptr;
    }
}

int MusicPlayer::ListLength() const
{
    if (m_playerType == E_PLAYER_TYPE_PREVIEW) {
        return GetPreviewCount();
    }
    switch (m_playlistType) {
        case E_PLAYLIST_TYPE_RECENT: return GetRecentCount();
        case E_PLAYLIST_TYPE_MY_ALBUM:
            return m_myAlbumIndex >= 0 && m_myAlbumIndex < GetMyAlbumCount()
                       ? myAlbums_[static_cast<std::size_t>(m_myAlbumIndex)]->GetCount()
                       : 0;
        case E_PLAYLIST_TYPE_ALL_TRACKS: return allTracks_.GetCount();
        case E_PLAYLIST_TYPE_DEVICE: return device_.totalCount;
        case E_PLAYLIST_TYPE_DOWNLOAD: return downloaded_.totalCount;
        default: return 0;
    }
}

int MusicPlayer::GetMaxIndexNum() const { return ListLength(); }

int MusicPlayer::GetNowMp3Index() const
{
    return m_playerType == E_PLAYER_TYPE_PREVIEW ? m_previewNowIndex : m_nowIndex;
}

const MP3Info* MusicPlayer::GetNowMP3Info() const
{
    const MP3Info* track = NowTrack();
    if (track == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "GetNowMp3Info failed : return null");
    }
    return track;
}

const MP3Info* MusicPlayer::GetMP3Info(PrevNextDir dir) const
{
    const bool preview = m_playerType == E_PLAYER_TYPE_PREVIEW;
    const int index = dir == E_DIR_PREV   ? (preview ? m_previewPrevIndex : m_prevIndex)
                      : dir == E_DIR_NEXT ? (preview ? m_previewNextIndex : m_nextIndex)
                                          : -1;
    const MP3Info* track = nullptr;
    if (index >= 0 && index < ListLength()) {
        const bool local =
            !preview && (m_playlistType == E_PLAYLIST_TYPE_DEVICE || m_playlistType == E_PLAYLIST_TYPE_DOWNLOAD);
        track = local ? (dir == E_DIR_PREV ? &m_prevLocalTrack : &m_nextLocalTrack) : TrackAt(index);
    }
    if (track == nullptr || (track->kind == 0 && track->filePath.IsEmpty())) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "GetMp3Info failed : return null");
        return nullptr;
    }
    return track;
}

int MusicPlayer::GetNowMp3Type() const
{
    const MP3Info* track = NowTrack();
    return track != nullptr ? track->kind : 0;
}

namespace {

Kwd::Base::String FieldOf(const MP3Info* track, Kwd::Base::String MP3Info::*field, const char* what)
{
    if (track == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "GetNowMp3%s failed : return empty", what);
        return Kwd::Base::String();
    }
    return track->*field;
}

}  // namespace

Kwd::Base::String MusicPlayer::GetNowMp3Title() const { return FieldOf(NowTrack(), &MP3Info::title, "Title"); }

Kwd::Base::String MusicPlayer::GetNowMp3ArtistName() const
{
    return FieldOf(NowTrack(), &MP3Info::artistName, "ArtistName");
}

Kwd::Base::String MusicPlayer::GetNowMp3AlbumTitle() const
{
    return FieldOf(NowTrack(), &MP3Info::albumTitle, "AlbumTitle");
}

int MusicPlayer::GetMaxIndexNum(PlaylistType type, int album) const
{
    switch (type) {
        case E_PLAYLIST_TYPE_ALL_TRACKS: return allTracks_.GetCount();
        case E_PLAYLIST_TYPE_RECENT: return GetRecentCount();
        case E_PLAYLIST_TYPE_MY_ALBUM:
            if (album == -1) {
                return GetMyAlbumMp3Count();
            }
            return album >= 0 && album < GetMyAlbumCount() ? myAlbums_[static_cast<std::size_t>(album)]->GetCount() : 0;
        case E_PLAYLIST_TYPE_DEVICE: {
            int pages = 0, count = 0;
            std::vector<Kwd::Base::String> paths;
            if (SearchDevice(1, 20, Kwd::Base::String(L"Title"), pages, count, paths)) {
                return count;
            }
            break;
        }
        case E_PLAYLIST_TYPE_DOWNLOAD: {
            int count = 0, pages = 0;
            if (DBManager::ms_this != nullptr && DBManager::ms_this->GetFileTotalCount(count, pages)) {
                return count;
            }
            break;
        }
        default: break;
    }
    MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "GetmaxIndexNum failed : return 0");
    return 0;
}

Kwd::Graphics::Bitmap* MusicPlayer::GetMp3Bitmap(int imageType, PrevNextDir dir) const
{
    const MP3Info* track = dir == E_DIR_NOW ? NowTrack() : GetMP3Info(dir);
    if (track == nullptr || imageType < 10 || imageType > 12 || ResManager::ms_this == nullptr) {
        return nullptr;
    }
    const Kwd::Base::String& key = track->imageKeys[static_cast<std::size_t>(imageType - 10)];
    return key.IsEmpty() ? nullptr : ResManager::ms_this->GetNetBitmap(key);
}

Kwd::Graphics::Bitmap* MusicPlayer::GetNowMp3Bitmap(int imageType) const
{
    const MP3Info* track = NowTrack();
    if (track == nullptr || imageType < 10 || imageType > 12 || ResManager::ms_this == nullptr) {
        return nullptr;
    }
    const Kwd::Base::String& key = track->imageKeys[static_cast<std::size_t>(imageType - 10)];
    return key.IsEmpty() ? nullptr : ResManager::ms_this->GetNetBitmap(key);
}

MP3Info* MusicPlayer::StoreTrackAt(int index, const char* operation) const
{
    MP3Info* track = TrackAt(index);
    if (track == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "%s : index failed.", operation);
    } else if (track->kind != 1) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "%s failed.", operation);
        track = nullptr;
    }
    return track;
}

bool MusicPlayer::SetUrl(int index, const Kwd::Base::String& url)
{
    MP3Info* track = StoreTrackAt(index, "SetUrl");
    if (track != nullptr) {
        track->filePath = url;
    }
    return track != nullptr;
}

bool MusicPlayer::SetDuration(int index, long long milliseconds)
{
    MP3Info* track = StoreTrackAt(index, "SetDuration");
    if (track != nullptr) {
        track->durationMs = milliseconds;
    }
    return track != nullptr;
}

long long MusicPlayer::GetDuration() const
{
    const MP3Info* track = NowTrack();
    if (track == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "GetDuration failed : return 0");
        return 0;
    }
    return track->kind == 1 && track->durationMs == 0 ? kUnknownClipLengthMs : track->durationMs;
}

long long MusicPlayer::GetPosition() const
{
    if (!m_pPlayer) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "GetPosition failed : return 0");
        return 0;
    }
    switch (m_pPlayer->GetState()) {
        case Kwd::Media::PLAYER_STATE_PAUSED:
        case Kwd::Media::PLAYER_STATE_PLAYING: return m_pPlayer->GetPosition();
        case Kwd::Media::PLAYER_STATE_ENDOFCLIP: return m_pPlayer->GetDuration();
        default: return 0;
    }
}

void MusicPlayer::SetPosition(long long milliseconds)
{
    if (m_pPlayer) {
        m_pPlayer->SeekTo(static_cast<long>(milliseconds));
    }
}

void MusicPlayer::SetLooping(bool looping)
{
    if (m_pPlayer) {
        m_pPlayer->SetLooping(looping);
    }
}

void MusicPlayer::SetMute(bool mute)
{
    if (m_pPlayer) {
        m_pPlayer->SetMute(mute);
    }
}

void MusicPlayer::SetRepeatState(RepeatState state)
{
    m_repeatState = state;
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "Repeat State : %d", static_cast<int>(state));
}

void MusicPlayer::SetShuffleState(ShuffleState state)
{
    m_shuffleState = state;
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "Shuffle State : %d", static_cast<int>(state));
}

int MusicPlayer::GenerateRandomIndex(int count, int current)
{
    if (count <= 1) {
        return 0;
    }
    long long ticks = 0;
    Kwd::System::SystemTime::GetTicks(ticks);
    std::minstd_rand random(static_cast<std::uint32_t>(ticks & 0xFFFFFFFF) | 1u);
    for (;;) {
        const int drawn = static_cast<int>(random() % static_cast<unsigned>(count));
        if (drawn != current || current == -1) {
            return drawn;
        }
    }
}

int MusicPlayer::GenerateNextMp3Index() const
{
    const int n = ListLength();
    if (m_playerType == E_PLAYER_TYPE_PREVIEW) {
        // The clips do not wrap: past the end the preview is over.
        return n == 1 ? 0 : (m_previewNowIndex + 1 < n ? m_previewNowIndex + 1 : -1);
    }
    if (n <= 1) {
        return n - 1;
    }
    if (m_shuffleState == E_SHUFFLE_ON) {
        return GenerateRandomIndex(n, m_nowIndex);
    }
    // Past the end: the first with repeat-all, else the last again.
    return m_nowIndex + 1 < n ? m_nowIndex + 1 : (m_repeatState == E_REPEAT_ALL ? 0 : n - 1);
}

int MusicPlayer::GeneratePrevMp3Index() const
{
    const int n = ListLength();
    if (m_playerType == E_PLAYER_TYPE_PREVIEW) {
        return n == 1 ? 0 : (m_previewNowIndex > 0 ? m_previewNowIndex - 1 : -1);
    }
    if (n <= 1) {
        return n - 1;
    }
    if (m_shuffleState == E_SHUFFLE_ON) {
        return GenerateRandomIndex(n, m_nowIndex);
    }
    return m_nowIndex >= 1 ? std::min(m_nowIndex - 1, n - 1) : (m_repeatState == E_REPEAT_ALL ? n - 1 : 0);
}

void MusicPlayer::GenerateMp3Indexes()
{
    const bool preview = m_playerType == E_PLAYER_TYPE_PREVIEW;
    (preview ? m_previewNextIndex : m_nextIndex) = GenerateNextMp3Index();
    (preview ? m_previewPrevIndex : m_prevIndex) = GeneratePrevMp3Index();
    if (!preview && (m_playlistType == E_PLAYLIST_TYPE_DEVICE || m_playlistType == E_PLAYLIST_TYPE_DOWNLOAD)) {
        m_prevLocalTrack = CreateLocalMp3InfoFromIndex(m_prevIndex);
        m_nextLocalTrack = CreateLocalMp3InfoFromIndex(m_nextIndex);
    }
}

void MusicPlayer::AddMp3InfoToRecentPlaylist(const MP3Info* track)
{
    // Playing from the recently played list never reorders it.
    if (track == nullptr || m_playlistType == E_PLAYLIST_TYPE_RECENT) {
        return;
    }
    if (track->kind == 1) {
        StreamingMp3AddInfo info;
        info.title = track->title;
        info.artistName = track->artistName;
        info.albumTitle = track->albumTitle;
        info.trackId = track->trackId;
        info.albumId = track->albumId;
        info.imageUrl1 = track->imageUrl1;
        info.imageUrl2 = track->imageUrl2;
        info.imageUrl3 = track->imageUrl3;
        info.currency = track->currency;
        info.formattedPrice = track->formattedPrice;
        info.price = track->price;
        AddStreamingMp3InfoToRecentPlaylist(info, -1);
    } else {
        AddLocalMp3InfoToRecentPlaylist(track->filePath, -1);
    }
}

bool MusicPlayer::Play()
{
    m_pausePending = false;
    if (m_playerType == E_PLAYER_TYPE_PREVIEW) {
        if (m_previewNowIndex == -1) {
            if (GetPreviewCount() == 0) {
                MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "Play failed : preview playlist count is 0");
                return false;
            }
            m_previewNowIndex = 0;
        }
    } else if (m_nowIndex == -1) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "Play failed : index is -1");
        return false;
    }
    AddMp3InfoToRecentPlaylist(NowTrack());
    if (m_playerState == E_PLAYER_STATE_PLAYING) {
        MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "music is already playing");
        return false;
    }
    if (!m_pPlayer) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "musicplayer instance is null");
        return false;
    }
    // The clip is on its way and plays when it arrives (the pending pause is dropped above):
    // asking again would start a second download into the same file.
    if (IsFetching(m_playerState)) {
        return true;
    }
    switch (m_pPlayer->GetState()) {
        case Kwd::Media::PLAYER_STATE_INITIALIZED:
        case Kwd::Media::PLAYER_STATE_CLOSED:
            if (!OpenMusicFile(GetNowMp3Index())) {
                MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "OpenMusicFile error");
                return false;
            }
            StopPauseTimer();
            return true;
        // An opened clip that a pending pause held back starts like a paused one.
        case Kwd::Media::PLAYER_STATE_OPENED:
        case Kwd::Media::PLAYER_STATE_ENDOFCLIP:
        case Kwd::Media::PLAYER_STATE_STOPPED:
        case Kwd::Media::PLAYER_STATE_PAUSED: {
            const Kwd::result r = m_pPlayer->Play();
            if (IsFailed(r)) {
                MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "Play() failed : %s", GetErrorMessage(r));
                ChangePlayState(E_PLAYER_STATE_STOPPED);
                return false;
            }
            ChangePlayState(E_PLAYER_STATE_PLAYING);
            StopPauseTimer();
            return true;
        }
        default: StopPauseTimer(); return true;
    }
}

bool MusicPlayer::Pause()
{
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "Player->Pause()");
    if (m_playerState != E_PLAYER_STATE_PLAYING || !m_pPlayer) {
        m_pausePending = true;
        return true;
    }
    m_pPlayer->Pause();
    if (m_playerType == E_PLAYER_TYPE_BASIC) {
        StartPauseTimer();
    }
    ChangePlayState(E_PLAYER_STATE_PAUSED);
    return true;
}

bool MusicPlayer::Stop()
{
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "Player->Stop()");
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RemoveRequest(REQUEST_PREVIEW);
        RequestManager::ms_this->RemoveRequest(REQUEST_PREVIEW_DOWNLOAD);
    }
    // A clip stopped part way lies under its stored name: played next time it would play cut.
    if (IsFetching(m_playerState)) {
        DeletePreviewClips();
    }
    m_pausePending = false;
    if (m_pPlayer) {
        if (m_playerType == E_PLAYER_TYPE_BASIC) {
            WriteLifeLog(true);
        }
        m_pPlayer->Stop();
        m_pPlayer->Close();
        RemoveNowPlaying();
    }
    ChangePlayState(E_PLAYER_STATE_STOPPED);
    return true;
}

bool MusicPlayer::MoveBy(int step)
{
    const bool preview = m_playerType == E_PLAYER_TYPE_PREVIEW;
    const int target =
        step > 0 ? (preview ? m_previewNextIndex : m_nextIndex) : (preview ? m_previewPrevIndex : m_prevIndex);
    const char* name = step > 0 ? "PlayNextMusic" : "PlayPrevMusic";
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, ">>>>>> %s", name);
    if (target < 0) {
        MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "%s : index failed", name);
        Stop();
        return false;
    }
    const bool playing = m_playerState == E_PLAYER_STATE_PLAYING || IsFetching(m_playerState) || m_bPlayFailed;
    Stop();
    if (!preview && (m_playlistType == E_PLAYLIST_TYPE_DEVICE || m_playlistType == E_PLAYLIST_TYPE_DOWNLOAD)) {
        m_nowLocalTrack = step > 0 ? m_nextLocalTrack : m_prevLocalTrack;
    }
    AddMp3InfoToRecentPlaylist(TrackAt(target));
    if (!playing) {
        (preview ? m_previewNowIndex : m_nowIndex) = target;
        GenerateMp3Indexes();
        return true;
    }
    if (!OpenMusicFile(target)) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "%s : openmusicfile failed", name);
        return false;
    }
    GenerateMp3Indexes();
    return true;
}

bool MusicPlayer::PlayNextMusic() { return MoveBy(1); }

bool MusicPlayer::PlayPrevMusic() { return MoveBy(-1); }

bool MusicPlayer::OpenMusicFile(int index)
{
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "OpenMusicFile entered.");
    const bool preview = m_playerType == E_PLAYER_TYPE_PREVIEW;
    if (index < 0 || index >= ListLength()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag,
                  preview ? "Openmusicfile : index failed" : "openmusicfile : index failed");
        return false;
    }
    (preview ? m_previewNowIndex : m_nowIndex) = index;
    MP3Info* track = TrackAt(index);
    if (track == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "OpenMusicFile : mp3 info load failed");
        return false;
    }
    if (track->kind == 1) {
        return OpenStoreTrack(*track);
    }
    m_bufferingPercent = 100;
    if (preview) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "Openmusicfile : player type error");
        return false;
    }
    if (!m_pPlayer) {
        return false;
    }
    const Kwd::result r = m_pPlayer->OpenFile(track->filePath, true);
    if (IsFailed(r)) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        NotifyOpenError(r);
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "OpenMusicFile ended.");
    return true;
}

bool MusicPlayer::PlayPreview()
{
    Stop();
    m_savedPlaylistType = m_playlistType;
    m_playlistType = E_PLAYLIST_TYPE_NONE;
    m_playerType = E_PLAYER_TYPE_PREVIEW;
    m_bPreviewMode = true;
    m_previewNowIndex = 0;
    GenerateMp3Indexes();
    return Play();
}

bool MusicPlayer::StopPreview()
{
    if (m_playerType != E_PLAYER_TYPE_PREVIEW) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "Stop preview failed : player type error");
        return false;
    }
    Stop();
    m_previewNowIndex = -1;
    m_playerType = E_PLAYER_TYPE_BASIC;
    m_bPreviewMode = false;
    m_playlistType = m_savedPlaylistType;
    return true;
}

void MusicPlayer::SwitchToBasicList(PlaylistType list)
{
    Stop();
    // The new list is current even when the entry asked for turns out not to exist.
    m_playlistType = list;
    m_playerType = E_PLAYER_TYPE_BASIC;
    m_bPreviewMode = false;
}

bool MusicPlayer::PlayMyAlbum(int album, int index)
{
    SwitchToBasicList(E_PLAYLIST_TYPE_MY_ALBUM);
    if (album < 0 || album >= static_cast<int>(myAlbums_.size()) || index < 0 ||
        index >= static_cast<int>(myAlbums_[static_cast<std::size_t>(album)]->tracks.size())) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "PlayMyAlbum : index failed");
        return false;
    }
    m_myAlbumIndex = album;
    m_nowIndex = index;
    GenerateMp3Indexes();
    return Play();
}

bool MusicPlayer::PlayAllTracks(int group, int index)
{
    SwitchToBasicList(E_PLAYLIST_TYPE_ALL_TRACKS);
    if (allTracks_.GetAt(group, index) == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "PlayAllTracks : index failed");
        return false;
    }
    m_nowIndex = allTracks_.GetIndex(group, index);
    GenerateMp3Indexes();
    return Play();
}

bool MusicPlayer::PlayLocalMusic(int index)
{
    m_playerType = E_PLAYER_TYPE_BASIC;
    m_bPreviewMode = false;
    m_playlistType = E_PLAYLIST_TYPE_DEVICE;
    m_nowIndex = index;
    m_nowLocalTrack = CreateLocalMp3InfoFromIndex(index);
    GenerateMp3Indexes();
    return Play();
}

bool MusicPlayer::PlayDownloadMusic(int index)
{
    m_playerType = E_PLAYER_TYPE_BASIC;
    m_bPreviewMode = false;
    m_playlistType = E_PLAYLIST_TYPE_DOWNLOAD;
    m_nowIndex = index;
    m_nowLocalTrack = CreateLocalMp3InfoFromIndex(index);
    GenerateMp3Indexes();
    return Play();
}

bool MusicPlayer::PlayRecentTracks(int index)
{
    SwitchToBasicList(E_PLAYLIST_TYPE_RECENT);
    if (index < 0 || index >= GetRecentCount()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "PlayRecentTracks : index failed");
        return false;
    }
    m_nowIndex = index;
    GenerateMp3Indexes();
    return Play();
}

void MusicPlayer::OnPlayerOpened(Kwd::result r)
{
    if (m_pPlayer && !IsFailed(r)) {
        if (m_pausePending) {
            m_pausePending = false;
            ChangePlayState(E_PLAYER_STATE_PAUSED);
        } else {
            const Kwd::result played = m_pPlayer->Play();
            if (IsFailed(played)) {
                MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "Play() failed : %s", GetErrorMessage(played));
                ChangePlayState(E_PLAYER_STATE_STOPPED);
                return;
            }
            ChangePlayState(E_PLAYER_STATE_PLAYING);
            if (m_playerType == E_PLAYER_TYPE_BASIC && NowTrack() != nullptr) {
                PostNowPlaying(*NowTrack());
                FillLogInfo(*NowTrack());
            }
        }
    }
    Notify([this](IMusicPlayerEventListener& l, const MP3Info* track) { l.OnPlayerOpened(m_playerType, track, 0); });
}

void MusicPlayer::OnPlayerEndOfClip()
{
    const bool last = GetNowMp3Index() + 1 >= ListLength();
    if (NowTrack() != nullptr) {
        Notify(
            [this](IMusicPlayerEventListener& l, const MP3Info* track) { l.OnPlayerEndOfClip(m_playerType, track); });
        if (GetNowMp3Index() + 1 == ListLength()) {
            MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, ">>>>>> MusicPlayer::OnPlayerEndOfPlaylist");
            const PlaylistType list = m_playlistType;
            Notify([this, list](IMusicPlayerEventListener& l, const MP3Info*) {
                l.OnPlayerEndOfPlaylist(m_playerType, list);
            });
        }
    }
    if (m_playerType == E_PLAYER_TYPE_BASIC) {
        RemoveNowPlaying();
        WriteLifeLog(false);
    }
    const bool goesOn =
        m_playerType == E_PLAYER_TYPE_BASIC && (m_repeatState == E_REPEAT_ALL || m_shuffleState == E_SHUFFLE_ON);
    if (last && !goesOn) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
    } else {
        PlayNextMusic();
    }
    Notify([](IMusicPlayerEventListener& l, const MP3Info*) { l.OnPlayerReadyToPlayNext(); });
}

void MusicPlayer::OnPlayerBuffering(int percent)
{
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "Player buffering : %d", percent);
}

void MusicPlayer::OnPlayerErrorOccurred(Kwd::Media::PlayerErrorReason reason)
{
    Stop();
    ChangePlayState(E_PLAYER_STATE_STOPPED);
    NotifyOpenError(kPlayerErrorFileNotFound);
    MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "(AudioPlayerOpen) pPlayer->OpenFile has failed: %d",
              static_cast<int>(reason));
}

void MusicPlayer::OnPlayerInterrupted()
{
    if (m_pPlayer) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
    }
}

void MusicPlayer::OnPlayerReleased()
{
    if (!m_pPlayer || m_pPlayer->GetState() != Kwd::Media::PLAYER_STATE_PAUSED) {
        return;
    }
    if (m_pausePending) {
        m_pausePending = false;
        ChangePlayState(E_PLAYER_STATE_PAUSED);
    } else {
        Play();
    }
}

void MusicPlayer::StartPauseTimer()
{
    StopPauseTimer();
    m_pPauseTimer = std::make_unique<Kwd::Base::Runtime::Timer>();
    if (IsFailed(m_pPauseTimer->Construct(*this)) || IsFailed(m_pPauseTimer->Start(static_cast<int>(kPauseStopMs)))) {
        m_pPauseTimer.reset();
    }
}

void MusicPlayer::StopPauseTimer()
{
    if (m_pPauseTimer) {
        m_pPauseTimer->Cancel();
    }
}

void MusicPlayer::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    if (&timer != m_pPauseTimer.get()) {
        return;
    }
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, ">>>>>> 5 minutes expired. Stop basic player !!!");
    if (m_pPlayer) {
        WriteLifeLog(true);
        m_pPlayer->Stop();
        m_pPlayer->Close();
    }
    // The stop belongs to the basic lists, whichever list plays now.
    const MusicPlayerType type = m_playerType;
    m_playerType = E_PLAYER_TYPE_BASIC;
    ChangePlayState(E_PLAYER_STATE_STOPPED);
    m_playerType = type;
}

void MusicPlayer::PostNowPlaying(const MP3Info& track)
{
    Kwd::Base::String message = StringTable::ms_this != nullptr
                                    ? StringTable::ms_this->GetString(Kwd::Base::String(L"STR_IS_NOW_PLAYING"))
                                    : Kwd::Base::String();
    Kwd::Base::String title = track.title;
    if (title.GetLength() > kNowPlayingTitleLength) {
        track.title.SubString(0, kNowPlayingTitleLength, title);
    }
    Kwd::Base::String text;
    if (message.IsEmpty() ||
        IsFailed(text.Format(message.GetLength() + title.GetLength() + 1, message.GetPointer(), title.GetPointer()))) {
        text = title;
    }
    Kwd::App::NotificationManager notices;
    if (!IsFailed(notices.Construct())) {
        notices.NotifyOngoingActivity(text, Kwd::Base::String(L"Player"));
    }
}

void MusicPlayer::RemoveNowPlaying()
{
    Kwd::App::NotificationManager notices;
    if (!IsFailed(notices.Construct())) {
        notices.RemoveOngoingActivityNotification();
    }
}

void MusicPlayer::FillLogInfo(const MP3Info& track)
{
    m_logInfo.contentPath = track.kind == 1 ? Kwd::Base::String() : track.filePath;
    m_logInfo.title = track.title;
    m_logInfo.album = track.albumTitle;
    m_logInfo.artist = track.artistName;
    m_logInfo.duration = static_cast<int>(GetDuration() / 1000);
    m_logInfo.playedTime = 0;
}

void MusicPlayer::WriteLifeLog(bool played)
{
    // Once a track that started: the many stops between tracks are no listening.
    if (!m_pPlayer || m_logInfo.title.IsEmpty()) {
        return;
    }
    const long duration = m_pPlayer->GetDuration();
    const long position = played ? m_pPlayer->GetPosition() : duration;
    m_logInfo.duration = static_cast<int>(std::max(0L, duration) / 1000);
    m_logInfo.playedTime = static_cast<int>(std::max(0L, position) / 1000);
    Kwd::Social::Lifelogger log;
    if (IsFailed(log.Construct()) ||
        IsFailed(log.WriteMusicLog(m_logInfo.contentPath, m_logInfo.title, m_logInfo.duration, m_logInfo.playedTime,
                                   m_logInfo.artist, m_logInfo.album))) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "The life log was not written.");
    }
    m_logInfo.title = Kwd::Base::String();
}
