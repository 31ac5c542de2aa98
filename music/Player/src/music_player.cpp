#include "music/player/music_player.h"

#include <algorithm>
#include <string>

#include "kwd/io/file.h"
#include "kwd/system/info.h"
#include "music/util/log.h"
#include "music/util/util.h"

namespace {
constexpr const char* kTag = "MusicPlayer";
constexpr const wchar_t* kPlaylistPath = L"/Home/playlist.xml";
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

bool MusicPlayer::SavePlaylist()
{
    Kwd::Base::String text;
    if (!Util::AppendOpenTag(text, 0, Kwd::Base::String(L"Playlist")) ||
        !Util::AppendCloseTag(text, 0, Kwd::Base::String(L"Playlist"))) {
        return false;
    }
    const std::string bytes = text.ToUtf8();
    Kwd::Io::File file;
    if (IsFailed(file.Construct(Kwd::Base::String(kPlaylistPath), Kwd::Base::String(L"w"))) ||
        IsFailed(file.Write(bytes.data(), static_cast<int>(bytes.size()))) || IsFailed(file.Flush())) {
        MUSIC_LOG(LOGTYPE_ERROR, kTag, "Failed to save the play list.");
        return false;
    }
    return true;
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
