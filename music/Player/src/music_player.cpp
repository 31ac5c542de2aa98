#include "music/player/music_player.h"

#include <algorithm>
#include <string>

#include "kwd/io/file.h"
#include "kwd/system/info.h"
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

void MusicPlayer::ChangeState(MusicPlayerState state)
{
    state_ = state;
    // A listener may leave while it hears the change: the others still hear it.
    const std::vector<IMusicPlayerEventListener*> listeners = listeners_;
    for (IMusicPlayerEventListener* listener : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
            listener->OnPlayerStateChanged(m_playerType, nullptr, state);
        }
    }
}

bool MusicPlayer::Play()
{
    if (state_ == MUSIC_PLAYER_STATE_PLAYING || index_ < 0) {
        return false;
    }
    ChangeState(MUSIC_PLAYER_STATE_PLAYING);
    return true;
}

bool MusicPlayer::Pause()
{
    if (state_ != MUSIC_PLAYER_STATE_PLAYING) {
        return false;
    }
    ChangeState(MUSIC_PLAYER_STATE_PAUSED);
    return true;
}

bool MusicPlayer::Stop()
{
    if (state_ == MUSIC_PLAYER_STATE_STOPPED) {
        return false;
    }
    positionMs_ = 0;
    ChangeState(MUSIC_PLAYER_STATE_STOPPED);
    return true;
}

bool MusicPlayer::MoveTo(int index)
{
    if (index < 0 || index >= count_) {
        return false;
    }
    index_ = index;
    positionMs_ = 0;
    return true;
}

bool MusicPlayer::PlayNextMusic() { return MoveTo(index_ + 1); }

bool MusicPlayer::PlayPrevMusic() { return MoveTo(index_ - 1); }

bool MusicPlayer::SetPosition(long long milliseconds)
{
    if (index_ < 0) {
        return false;
    }
    positionMs_ = std::clamp(milliseconds, 0LL, durationMs_);
    return true;
}

void MusicPlayer::SetCurrentTrack(long long durationMs, int index, int count)
{
    durationMs_ = durationMs;
    positionMs_ = 0;
    count_ = count;
    index_ = index < count ? index : -1;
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
    track->imageUrl3 = info.imageUrl3;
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
