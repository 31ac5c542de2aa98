#include "music/player/music_player.h"

#include <algorithm>
#include <string>

#include "kwd/content/content.h"
#include "kwd/io/file.h"
#include "kwd/system/info.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/util/log.h"
#include "music/util/util.h"

namespace {
constexpr const char* kTag = "MusicPlayer";
constexpr const wchar_t* kPlaylistPath = L"/Home/playlist.xml";
constexpr const wchar_t* kPlaylistBeside = L"/Home/playlist.xml.new";
}  // namespace

MusicPlayer* MusicPlayer::ms_this = nullptr;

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
        MUSIC_LOG(LOGTYPE_ERROR, kTag, "CreatePlayer() failed");
        m_pPlayer.reset();
    }
}

MusicPlayer::~MusicPlayer()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RemoveRequestEventListener(*this);
    }
    Stop();
    StopPauseTimer();
    listeners_.clear();
    m_pPlayer.reset();
    DeletePreviewClips();
}

void MusicPlayer::AddMusicPlayerEventListener(IMusicPlayerEventListener& listener)
{
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void MusicPlayer::RemoveMusicPlayerEventListener(IMusicPlayerEventListener& listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

namespace {

bool AppendTracks(Kwd::Base::String& text, const std::vector<std::unique_ptr<MP3Info>>& tracks)
{
    using Kwd::Base::String;
    for (const auto& track : tracks) {
        if (!Util::AppendOpenTag(text, 2, String(L"Track")) ||
            !Util::AppendTagData(text, 3, String(L"TrackId"), track->trackId) ||
            !Util::AppendTagData(text, 3, String(L"Title"), track->title) ||
            !Util::AppendTagData(text, 3, String(L"Artist"), track->artistName) ||
            !Util::AppendTagData(text, 3, String(L"Album"), track->albumTitle) ||
            !Util::AppendTagData(text, 3, String(L"Path"), track->filePath) ||
            !Util::AppendTagData(text, 3, String(L"Image"), track->imageUrl3) ||
            !Util::AppendCloseTag(text, 2, String(L"Track"))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool MusicPlayer::SavePlaylist()
{
    using Kwd::Base::String;
    String text;
    bool built = Util::AppendOpenTag(text, 0, String(L"Playlist"));
    for (const auto& album : myAlbums_) {
        built = built && Util::AppendOpenTag(text, 1, String(L"MyAlbum")) &&
                Util::AppendTagData(text, 2, String(L"Name"), album->name) && AppendTracks(text, album->tracks) &&
                Util::AppendCloseTag(text, 1, String(L"MyAlbum"));
    }
    built = built && Util::AppendOpenTag(text, 1, String(L"RecentlyPlayed")) && AppendTracks(text, recentlyPlayed_) &&
            Util::AppendCloseTag(text, 1, String(L"RecentlyPlayed")) &&
            Util::AppendCloseTag(text, 0, String(L"Playlist"));
    if (!built) {
        return false;
    }
    // Written whole beside the old list before it goes: a failed write keeps the old one.
    const std::string bytes = text.ToUtf8();
    const String path(kPlaylistPath), beside(kPlaylistBeside);
    Kwd::Io::File::Remove(beside);
    bool saved = false;
    {
        Kwd::Io::File file;
        saved = !IsFailed(file.Construct(beside, String(L"w"))) &&
                !IsFailed(file.Write(bytes.data(), static_cast<int>(bytes.size()))) && !IsFailed(file.Flush());
    }
    if (!saved) {
        Kwd::Io::File::Remove(beside);
    }
    saved = saved && (!Kwd::Io::File::IsFileExist(path) || !IsFailed(Kwd::Io::File::Remove(path))) &&
            !IsFailed(Kwd::Io::File::Move(beside, path));
    if (!saved) {
        MUSIC_LOG(LOGTYPE_ERROR, kTag, "Failed to save the play list.");
    }
    return saved;
}

bool MusicPlayer::CheckInternalMemorySpace(long long bytes)
{
    long long available = 0;
    if (IsFailed(Kwd::System::RuntimeInfo::GetValue(Kwd::Base::String(L"AvailableInternalStorage"), available))) {
        MUSIC_LOG(LOGTYPE_ERROR, kTag, "CheckInternalMemorySpace failed.");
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

int MusicPlayer::CreateMyAlbum(const Kwd::Base::String& name)
{
    auto album = std::make_unique<MyAlbum>();
    album->name = name;
    myAlbums_.push_back(std::move(album));
    return static_cast<int>(myAlbums_.size()) - 1;
}

MyAlbum* MusicPlayer::GetMyAlbum(int index) const
{
    if (index < 0 || index >= static_cast<int>(myAlbums_.size())) {
        MUSIC_LOG(LOGTYPE_ERROR, kTag, "No user album at %d (of %d).", index, static_cast<int>(myAlbums_.size()));
        return nullptr;
    }
    return myAlbums_[static_cast<std::size_t>(index)].get();
}

int MusicPlayer::GetMyAlbumMp3Count() const
{
    int count = 0;
    for (const auto& album : myAlbums_) {
        count += static_cast<int>(album->tracks.size());
    }
    return count;
}

int MusicPlayer::AddStreamingMp3InfoToMyAlbum(int album, const StreamingMp3AddInfo& info, int position)
{
    MyAlbum* target = GetMyAlbum(album);
    if (target == nullptr) {
        return 1;
    }
    const bool held = std::any_of(target->tracks.begin(), target->tracks.end(),
                                  [&info](const auto& track) { return track->trackId == info.trackId; });
    if (held) {
        return 2;
    }
    if (GetMyAlbumMp3Count() > kMaxMyAlbumTracks - 1) {
        return 3;
    }
    InsertAt(target->tracks, StreamedTrack(info), position);
    return 0;
}

bool MusicPlayer::AddStreamingMp3InfoToPreviewPlaylist(const StreamingMp3AddInfo& info, int position)
{
    InsertAt(previewList_, StreamedTrack(info), position);
    return true;
}

const MP3Info* MusicPlayer::GetRecentAt(int index) const
{
    return index >= 0 && index < GetRecentCount() ? recentlyPlayed_[static_cast<std::size_t>(index)].get() : nullptr;
}

void MusicPlayer::InsertRecent(std::unique_ptr<MP3Info> track, int position)
{
    const MP3Info& added = *track;
    auto same = [&added](const std::unique_ptr<MP3Info>& other) {
        return added.kind == 1 ? other->kind == 1 && other->trackId == added.trackId
                               : other->kind == 2 && other->filePath == added.filePath;
    };
    recentlyPlayed_.erase(std::remove_if(recentlyPlayed_.begin(), recentlyPlayed_.end(), same), recentlyPlayed_.end());
    if (position < 0 || position >= GetRecentCount()) {
        position = 0;
    }
    recentlyPlayed_.insert(recentlyPlayed_.begin() + position, std::move(track));
    if (GetRecentCount() > kMaxRecentTracks) {
        recentlyPlayed_.pop_back();
    }
}

bool MusicPlayer::AddStreamingMp3InfoToRecentPlaylist(const StreamingMp3AddInfo& info, int position)
{
    MUSIC_LOG(LOGTYPE_INFO, kTag, "AddStreamingMp3InfoToRecentPlaylist entered");
    InsertRecent(StreamedTrack(info), position);
    return true;
}

bool MusicPlayer::AddLocalMp3InfoToRecentPlaylist(const Kwd::Base::String& path, int position)
{
    if (path.IsEmpty()) {
        MUSIC_LOG(LOGTYPE_ERROR, kTag, "AddLocalMp3InfoToRecentPlaylist : strPath is null.");
        return false;
    }
    std::unique_ptr<Kwd::Content::AudioMetadata> tags(Kwd::Content::ContentManagerUtil::GetAudioMetaN(path));
    if (!tags) {
        MUSIC_LOG(LOGTYPE_ERROR, kTag, "AddLocalMp3InfoToRecentPlaylist failed.");
        return false;
    }
    auto track = std::make_unique<MP3Info>();
    track->kind = 2;
    track->filePath = path;
    track->title = tags->GetTitle();
    track->artistName = tags->GetArtist();
    track->albumTitle = tags->GetAlbumName();
    track->durationMs = tags->GetDuration();
    InsertRecent(std::move(track), position);
    return true;
}

const MP3Info* MusicPlayer::GetPreviewAt(int index) const
{
    return index >= 0 && index < GetPreviewCount() ? previewList_[static_cast<std::size_t>(index)].get() : nullptr;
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
    mark(recentlyPlayed_);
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
    if (Kwd::Graphics::Bitmap* cover = find(recentlyPlayed_)) {
        return cover;
    }
    for (const auto& album : myAlbums_) {
        if (Kwd::Graphics::Bitmap* cover = find(album->tracks)) {
            return cover;
        }
    }
    return nullptr;
}
