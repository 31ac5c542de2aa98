#include "music/player/music_player.h"

#include <algorithm>
#include <string>

#include "kwd/content/content.h"
#include "kwd/io/file.h"
#include "kwd/system/info.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/util.h"
#include "music_player_log.h"

MusicPlayer* MusicPlayer::ms_this = nullptr;

Playlist& Playlist::operator=(const Playlist& other)
{
    if (this != &other) {
        name = other.name;
        tracks.clear();
        for (const auto& track : other.tracks) {
            tracks.push_back(std::make_unique<MP3Info>(*track));
        }
    }
    return *this;
}

MP3Info* Playlist::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? tracks[static_cast<std::size_t>(index)].get() : nullptr;
}

namespace {

Kwd::Base::String StringText(const wchar_t* id)
{
    return StringTable::ms_this != nullptr ? StringTable::ms_this->GetString(Kwd::Base::String(id))
                                           : Kwd::Base::String();
}

}  // namespace

bool TextInfo::operator==(const TextInfo& other) const
{
    return fontStyle == other.fontStyle && fontSize == other.fontSize && abbreviation == other.abbreviation &&
           horizontalAlignment == other.horizontalAlignment && verticalAlignment == other.verticalAlignment &&
           color == other.color;
}

bool MusicPlayer::Create()
{
    if (ms_this != nullptr) {
        return false;
    }
    ms_this = new MusicPlayer();
    return true;
}

void MusicPlayer::Destroy()
{
    delete ms_this;
    ms_this = nullptr;
}

MusicPlayer::MusicPlayer()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_PREVIEW, *this);
        RequestManager::ms_this->AddRequestEventListener(REQUEST_PREVIEW_DOWNLOAD, *this);
    }
    // The player empties the preview folders when it ends: a clip found now is what a crash or
    // a power cut left behind, perhaps cut short, and would play as if whole.
    DeletePreviewClips();
    m_pPlayer = std::make_unique<Kwd::Media::Player>();
    if (IsFailed(m_pPlayer->Construct(*this)) || IsFailed(m_pPlayer->SetVolume(100))) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "CreatePlayer() failed");
        m_pPlayer.reset();
    }
    if (!LoadPlaylist()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "LoadData() failed.");
    }
}

MusicPlayer::~MusicPlayer()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RemoveRequestEventListener(*this);
    }
    Stop();
    StopPauseTimer();
    m_listeners.clear();
    m_pPlayer.reset();
    DeletePreviewClips();
}

void MusicPlayer::AddMusicPlayerEventListener(IMusicPlayerEventListener& listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end()) {
        m_listeners.push_back(&listener);
    }
}

void MusicPlayer::RemoveMusicPlayerEventListener(IMusicPlayerEventListener& listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener), m_listeners.end());
}

bool MusicPlayer::CheckInternalMemorySpace(long long bytes)
{
    long long available = 0;
    if (IsFailed(Kwd::System::RuntimeInfo::GetValue(Kwd::Base::String(L"AvailableInternalStorage"), available))) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "CheckInternalMemorySpace failed.");
        return false;
    }
    return available >= bytes;
}

namespace {

std::unique_ptr<MP3Info> StreamedTrack(const StreamingMp3AddInfo& info)
{
    auto track = std::make_unique<MP3Info>();
    track->kind = 1;
    track->title = info.title;
    track->artistName = info.artistName;
    track->albumTitle = info.albumTitle;
    track->trackId = info.trackId;
    track->albumId = info.albumId;
    track->imageUrl1 = info.imageUrl1;
    track->imageUrl2 = info.imageUrl2;
    track->imageUrl3 = info.imageUrl3;
    track->currency = info.currency;
    track->formattedPrice = info.formattedPrice;
    track->price = info.price;
    return track;
}

void InsertAt(std::vector<std::unique_ptr<MP3Info>>& list, std::unique_ptr<MP3Info> track, int position)
{
    if (position < 0 || position >= static_cast<int>(list.size())) {
        list.push_back(std::move(track));
    } else {
        list.insert(list.begin() + position, std::move(track));
    }
}

bool IsPlayerImage(int imageType) { return imageType >= 10 && imageType <= 12; }

}  // namespace

bool MusicPlayer::HasSameName(const Kwd::Base::String& name) const
{
    Kwd::Base::String lower;
    name.ToLower(lower);
    for (const wchar_t* builtIn : {L"STR_ALL_TRACKS", L"STR_RECENT_PLAYED_TRACKS", L"STR_MY_DEVICE"}) {
        Kwd::Base::String text = StringText(builtIn);
        Kwd::Base::String builtInLower;
        text.ToLower(builtInLower);
        if (!text.IsEmpty() && builtInLower == lower) {
            return true;
        }
    }
    return std::any_of(myAlbums_.begin(), myAlbums_.end(), [&name](const auto& album) { return album->name == name; });
}

Kwd::Base::String MusicPlayer::GetNewMyAlbumName() const
{
    const Kwd::Base::String stem = StringText(L"STR_PLAYLIST");
    for (int number = 1;; ++number) {
        Kwd::Base::String candidate = stem;
        candidate.Append(L" ");
        candidate.Append(std::to_wstring(number).c_str());
        Kwd::Base::String lower;
        candidate.ToLower(lower);
        const bool taken = std::any_of(myAlbums_.begin(), myAlbums_.end(), [&lower](const auto& album) {
            Kwd::Base::String other;
            album->name.ToLower(other);
            return other == lower;
        });
        if (!taken) {
            return candidate;
        }
    }
}

bool MusicPlayer::CreateMyAlbum(const Kwd::Base::String& name)
{
    if (HasSameName(name)) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "CreateMyAlbum failed : has same name");
        return false;
    }
    auto album = std::make_unique<Playlist>();
    album->name = name;
    myAlbums_.push_back(std::move(album));
    return true;
}

bool MusicPlayer::RenameMyAlbum(int album, const Kwd::Base::String& name)
{
    if (album < 0 || album >= GetMyAlbumCount()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "RenameMyAlbum failed.");
        return false;
    }
    Playlist& target = *myAlbums_[static_cast<std::size_t>(album)];
    if (target.name == name) {
        return true;
    }
    if (HasSameName(name)) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "RenameMyAlbum failed : has same name");
        return false;
    }
    target.name = name;
    return true;
}

bool MusicPlayer::DeleteMyAlbum(int album)
{
    const bool playing =
        m_playerType == E_PLAYER_TYPE_BASIC && m_playlistType == E_PLAYLIST_TYPE_MY_ALBUM && m_myAlbumIndex == album;
    if (album < 0 || album >= GetMyAlbumCount()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "DeleteMyAlbum failed.");
        return false;
    }
    if (playing) {
        Stop();
    }
    Playlist& target = *myAlbums_[static_cast<std::size_t>(album)];
    while (!target.tracks.empty()) {
        const int index = target.GetCount() - 1;
        const std::unique_ptr<MP3Info> track = std::move(target.tracks.back());
        target.tracks.pop_back();
        DeleteMp3FromAllTracksMap(album, index, track->title, track->kind == 1 ? track->trackId : Kwd::Base::String(),
                                  track->kind == 1 ? Kwd::Base::String() : track->filePath);
    }
    myAlbums_.erase(myAlbums_.begin() + album);
    DeleteAllTracksMapMyAlbumIndex(album);
    if (m_playlistType == E_PLAYLIST_TYPE_MY_ALBUM && m_myAlbumIndex > album) {
        --m_myAlbumIndex;
    }
    if (playing) {
        // The album is gone: the same index now names the next album, which must not start.
        m_nowIndex = -1;
    }
    GenerateMp3Indexes();
    return true;
}

const Playlist* MusicPlayer::GetMyAlbum(int index) const
{
    if (index < 0 || index >= GetMyAlbumCount()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "GetPlaylist : index failed.");
        return nullptr;
    }
    return myAlbums_[static_cast<std::size_t>(index)].get();
}

const MP3Info* MusicPlayer::GetMyAlbumMP3Info(int album, int index) const
{
    const MP3Info* track =
        album >= 0 && album < GetMyAlbumCount() ? myAlbums_[static_cast<std::size_t>(album)]->GetAt(index) : nullptr;
    if (track == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "GetMyAlbumMP3Info failed.");
    }
    return track;
}

void MusicPlayer::RemoveAllMyAlbum() { myAlbums_.clear(); }

int MusicPlayer::GetMyAlbumMp3Count() const
{
    int count = 0;
    for (const auto& album : myAlbums_) {
        count += album->GetCount();
    }
    return count;
}

bool MusicPlayer::FindMp3InMyAlbum(int album, const Kwd::Base::String& trackId, const Kwd::Base::String& path) const
{
    if (trackId.IsEmpty() && path.IsEmpty()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "FindMp3InMyAlbum : trackID and file path is null");
        return false;
    }
    if (album < 0 || album >= GetMyAlbumCount()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "FindMp3InMyAlbum : index failed");
        return false;
    }
    const auto& tracks = myAlbums_[static_cast<std::size_t>(album)]->tracks;
    const bool found = std::any_of(tracks.begin(), tracks.end(), [&](const auto& track) {
        return (!trackId.IsEmpty() && track->trackId == trackId) || (!path.IsEmpty() && track->filePath == path);
    });
    if (!found) {
        MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "FindMp3InMyAlbum failed");
    }
    return found;
}

int MusicPlayer::AddStreamingMp3InfoToMyAlbum(int album, const StreamingMp3AddInfo& info, int position)
{
    // The limit first: a full set of albums refuses even a track the album holds.
    if (GetMyAlbumMp3Count() > kMaxMyAlbumTracks - 1) {
        return 3;
    }
    if (album < 0 || album >= GetMyAlbumCount()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "AddStreamingMp3InfoToMyAlbum : index failed.");
        return 1;
    }
    if (FindMp3InMyAlbum(album, info.trackId, Kwd::Base::String())) {
        return 2;
    }
    Playlist& target = *myAlbums_[static_cast<std::size_t>(album)];
    if (position < 0 || position > target.GetCount()) {
        position = target.GetCount();
    }
    // The index names tracks by place: those after the new one move down a place first.
    allTracks_.IncreaseTrackIndex(album, position);
    InsertAt(target.tracks, StreamedTrack(info), position);
    AddMp3ToAllTracksMap(album, position, info.title, info.trackId, Kwd::Base::String());
    return 0;
}

bool MusicPlayer::DeleteMp3InMyAlbum(int album, int index)
{
    if (album < 0 || album >= GetMyAlbumCount() || index < 0 ||
        index >= myAlbums_[static_cast<std::size_t>(album)]->GetCount()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "DeleteMp3InMyAlbum : index failed.");
        return false;
    }
    auto& tracks = myAlbums_[static_cast<std::size_t>(album)]->tracks;
    const std::unique_ptr<MP3Info> track = std::move(tracks[static_cast<std::size_t>(index)]);
    tracks.erase(tracks.begin() + index);
    if (m_playerType == E_PLAYER_TYPE_BASIC && m_playlistType == E_PLAYLIST_TYPE_MY_ALBUM && m_myAlbumIndex == album) {
        FollowRemovedTrack(index);
    }
    return DeleteMp3FromAllTracksMap(album, index, track->title,
                                     track->kind == 1 ? track->trackId : Kwd::Base::String(),
                                     track->kind == 1 ? Kwd::Base::String() : track->filePath);
}

void MusicPlayer::FollowRemovedTrack(int at)
{
    if (at == m_nowIndex) {
        Stop();
        m_nowIndex = ListLength() > 0 ? 0 : -1;
    } else if (at < m_nowIndex) {
        --m_nowIndex;
    }
    GenerateMp3Indexes();
}

bool MusicPlayer::AddMp3ToAllTracksMap(int album, int index, const Kwd::Base::String& title,
                                       const Kwd::Base::String& trackId, const Kwd::Base::String& path)
{
    int flat = -1;
    const bool added = allTracks_.AddMp3Info(title, trackId, path, album, index, flat);
    if (flat >= 0 && m_playerType == E_PLAYER_TYPE_BASIC && m_playlistType == E_PLAYLIST_TYPE_ALL_TRACKS &&
        m_nowIndex >= flat) {
        ++m_nowIndex;
        if (m_shuffleState != E_SHUFFLE_ON) {
            GenerateMp3Indexes();
        }
    }
    return added;
}

bool MusicPlayer::DeleteMp3FromAllTracksMap(int album, int index, const Kwd::Base::String& title,
                                            const Kwd::Base::String& trackId, const Kwd::Base::String& path)
{
    int flat = -1;
    const bool deleted = allTracks_.DeleteMp3Info(title, trackId, path, album, index, flat);
    if (flat >= 0 && m_playerType == E_PLAYER_TYPE_BASIC && m_playlistType == E_PLAYLIST_TYPE_ALL_TRACKS) {
        if (flat == m_nowIndex || (flat < m_nowIndex && m_shuffleState != E_SHUFFLE_ON)) {
            FollowRemovedTrack(flat);
        } else if (flat < m_nowIndex) {
            --m_nowIndex;
        }
    }
    return deleted;
}

bool MusicPlayer::UpdateAllTracksMap()
{
    allTracks_.RemoveAll();
    for (int album = 0; album < GetMyAlbumCount(); ++album) {
        const Playlist& list = *myAlbums_[static_cast<std::size_t>(album)];
        for (int index = 0; index < list.GetCount(); ++index) {
            const MP3Info& track = *list.tracks[static_cast<std::size_t>(index)];
            int flat = -1;
            if (!allTracks_.AddMp3Info(track.title, track.kind == 1 ? track.trackId : Kwd::Base::String(),
                                       track.kind == 1 ? Kwd::Base::String() : track.filePath, album, index, flat)) {
                MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "UpdateAllTracksMap failed : return false");
                return false;
            }
        }
    }
    return true;
}

bool MusicPlayer::AddStreamingMp3InfoToPreviewPlaylist(const StreamingMp3AddInfo& info, int position)
{
    InsertAt(preview_.tracks, StreamedTrack(info), position);
    return true;
}

void MusicPlayer::InsertRecent(std::unique_ptr<MP3Info> track, int position)
{
    const MP3Info& added = *track;
    auto same = [&added](const std::unique_ptr<MP3Info>& other) {
        return added.kind == 1 ? other->kind == 1 && other->trackId == added.trackId
                               : other->kind == 2 && other->filePath == added.filePath;
    };
    recent_.tracks.erase(std::remove_if(recent_.tracks.begin(), recent_.tracks.end(), same), recent_.tracks.end());
    if (position < 0 || position >= GetRecentCount()) {
        position = 0;
    }
    recent_.tracks.insert(recent_.tracks.begin() + position, std::move(track));
    if (GetRecentCount() > kMaxRecentTracks) {
        recent_.tracks.pop_back();
    }
}

bool MusicPlayer::AddStreamingMp3InfoToRecentPlaylist(const StreamingMp3AddInfo& info, int position)
{
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "AddStreamingMp3InfoToRecentPlaylist entered");
    InsertRecent(StreamedTrack(info), position);
    return true;
}

bool MusicPlayer::AddLocalMp3InfoToRecentPlaylist(const Kwd::Base::String& path, int position)
{
    if (path.IsEmpty()) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "AddLocalMp3InfoToRecentPlaylist : strPath is null.");
        return false;
    }
    const std::unique_ptr<Kwd::Content::AudioMetadata> tags(Kwd::Content::ContentManagerUtil::GetAudioMetaN(path));
    std::unique_ptr<MP3Info> track(tags ? CreateLocalMp3InfoFromPath(path) : nullptr);
    if (!track) {
        MUSIC_LOG(LOGTYPE_ERROR, kMusicPlayerTag, "AddLocalMp3InfoToRecentPlaylist failed.");
        return false;
    }
    InsertRecent(std::move(track), position);
    return true;
}

bool MusicPlayer::SetMp3BitmapID(int imageType, const Kwd::Base::String& ownerId, const Kwd::Base::String& key)
{
    if (!IsPlayerImage(imageType)) {
        return true;
    }
    auto mark = [&](std::vector<std::unique_ptr<MP3Info>>& list) {
        for (auto& track : list) {
            if (track->trackId == ownerId) {
                track->imageKeys[static_cast<std::size_t>(imageType - 10)] = key;
            }
        }
    };
    mark(recent_.tracks);
    for (auto& album : myAlbums_) {
        mark(album->tracks);
    }
    return true;
}

Kwd::Graphics::Bitmap* MusicPlayer::GetMp3Bitmap(int imageType, const Kwd::Base::String& trackId) const
{
    if (!IsPlayerImage(imageType) || ResManager::ms_this == nullptr) {
        return nullptr;
    }
    auto find = [&](const std::vector<std::unique_ptr<MP3Info>>& list) -> Kwd::Graphics::Bitmap* {
        for (const auto& track : list) {
            const Kwd::Base::String& key = track->imageKeys[static_cast<std::size_t>(imageType - 10)];
            if (track->trackId == trackId && !key.IsEmpty()) {
                return ResManager::ms_this->GetNetBitmap(key);
            }
        }
        return nullptr;
    };
    if (Kwd::Graphics::Bitmap* cover = find(recent_.tracks)) {
        return cover;
    }
    for (const auto& album : myAlbums_) {
        if (Kwd::Graphics::Bitmap* cover = find(album->tracks)) {
            return cover;
        }
    }
    return nullptr;
}
