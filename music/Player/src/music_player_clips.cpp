// Store tracks play from their sample clip: its address asked of the service, the clip stored
// in one of two preview folders (one clip at a time), then opened like a local file.
#include "kwd/content/content.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/system/info.h"
#include "music/player/music_player.h"
#include "music/request/file_downloader.h"
#include "music/request/request_manager.h"
#include "music/util/device_util.h"
#include "music/util/log.h"
#include "music_player_log.h"

namespace {
constexpr const wchar_t* kInternalPreviewFolder = L"/Home/preview/";
constexpr const wchar_t* kCardPreviewFolder = L"/Storagecard/Media/Sounds/preview/";

bool HasRoom(const wchar_t* runtimeKey)
{
    long long available = 0;
    return !IsFailed(Kwd::System::RuntimeInfo::GetValue(Kwd::Base::String(runtimeKey), available)) &&
           available >= MusicPlayer::kPreviewRoomBytes;
}

long long ClipDuration(const Kwd::Base::String& path)
{
    std::unique_ptr<Kwd::Content::AudioMetadata> tags(Kwd::Content::ContentManagerUtil::GetAudioMetaN(path));
    return tags ? tags->GetDuration() : 0;
}

Kwd::result ClipErrorCode(RequestError error)
{
    return error == REQUEST_ERROR_INTERNAL_STORAGE || error == REQUEST_ERROR_EXTERNAL_STORAGE ? kPlayerErrorNoRoom
                                                                                              : kPlayerErrorNetwork;
}
}  // namespace

Kwd::Base::String MusicPlayer::StoredClipPath(const wchar_t* folder, const Kwd::Base::String& trackId)
{
    // The id comes from the service: only its safe characters name the file.
    Kwd::Base::String path(folder);
    path.Append(FileDownloader::SafeTrackId(trackId));
    path.Append(Kwd::Base::String(L".mp3"));
    return path;
}

void MusicPlayer::DeletePreviewClips()
{
    storedClipId_ = Kwd::Base::String();
    for (const wchar_t* folder : {kInternalPreviewFolder, kCardPreviewFolder}) {
        if (Kwd::Io::File::IsFileExist(Kwd::Base::String(folder))) {
            Util::DeleteAllFiles(Kwd::Base::String(folder));
        }
    }
}

bool MusicPlayer::OpenStoreTrack(MP3Info& track)
{
    m_bufferingPercent = 0;
    if (track.filePath.IsEmpty()) {
        if (RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RequestPreview(track.trackId);
        }
        ChangePlayState(E_PLAYER_STATE_CONNECTING);
        return true;
    }
    if (FileDownloader::SafeTrackId(track.trackId).IsEmpty()) {
        // Nothing of the id can name a clip file.
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        NotifyOpenError(kPlayerErrorFileNotFound);
        return false;
    }
    for (const wchar_t* folder : {kInternalPreviewFolder, kCardPreviewFolder}) {
        const Kwd::Base::String stored = StoredClipPath(folder, track.trackId);
        if (storedClipId_ == track.trackId && Kwd::Io::File::IsFileExist(stored)) {
            return OpenStoredClip(track, stored);
        }
    }
    for (const wchar_t* folder : {kInternalPreviewFolder, kCardPreviewFolder}) {
        Kwd::Io::Directory::Create(Kwd::Base::String(folder), true);
    }
    DeletePreviewClips();
    const bool internal = HasRoom(L"AvailableInternalStorage");
    if (!internal && !HasRoom(L"AvailableExternalStorage")) {
        // The next attempt asks for a fresh address.
        SetUrl(GetNowMp3Index(), Kwd::Base::String());
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        NotifyOpenError(kPlayerErrorNoRoom);
        return true;
    }
    const Kwd::Base::String target =
        StoredClipPath(internal ? kInternalPreviewFolder : kCardPreviewFolder, track.trackId);
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestPreviewDownload(track.trackId, track.filePath, target, internal);
    }
    ChangePlayState(E_PLAYER_STATE_BUFFERING);
    return true;
}

bool MusicPlayer::OpenStoredClip(MP3Info& track, const Kwd::Base::String& path)
{
    m_bufferingPercent = 100;
    if (const long long duration = ClipDuration(path); duration != 0) {
        track.durationMs = duration;
    }
    if (!m_pPlayer) {
        return false;
    }
    const Kwd::result r = m_pPlayer->OpenFile(path, true);
    if (IsFailed(r)) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        NotifyOpenError(r);
        // A damaged clip is fetched again next time.
        DeletePreviewClips();
        return false;
    }
    return true;
}

void MusicPlayer::OnRequestHeaderCompleted(RequestType, RequestData*) {}

void MusicPlayer::OnRequestProgress(RequestType type, long received, long total, RequestData*)
{
    if (type != REQUEST_PREVIEW_DOWNLOAD) {
        return;
    }
    MUSIC_LOG(LOGTYPE_INFO, kMusicPlayerTag, "Request progress -> request type: %d (%ld / %ld)", static_cast<int>(type),
              received, total);
    m_bufferingPercent =
        total > 0 ? static_cast<int>(static_cast<float>(received) * 100.0F / static_cast<float>(total)) : 0;
    const int percent = m_bufferingPercent;
    Notify([this, percent, received, total](IMusicPlayerEventListener& l, const MP3Info* track) {
        l.OnPlayerPreviewDownloadProgress(m_playerType, track, percent, received, total);
    });
}

void MusicPlayer::OnRequestCompleted(RequestType type, RequestData* data)
{
    if (type == REQUEST_PREVIEW) {
        if (data == nullptr) {
            return;
        }
        if (data->strParam2.IsEmpty()) {
            // An address the service did not give would be asked for again and again.
            ChangePlayState(E_PLAYER_STATE_STOPPED);
            NotifyOpenError(kPlayerErrorNetwork);
            return;
        }
        SetUrl(GetNowMp3Index(), data->strParam2);
        if (m_pausePending) {
            m_pausePending = false;
            ChangePlayState(E_PLAYER_STATE_PAUSED);
        } else {
            OpenMusicFile(GetNowMp3Index());
        }
        return;
    }
    if (type != REQUEST_PREVIEW_DOWNLOAD) {
        return;
    }
    m_bufferingPercent = 100;
    if (data != nullptr && m_pPlayer) {
        storedClipId_ = data->strParam1;
        const Kwd::Base::String path = data->strParam2;
        if (const long long duration = ClipDuration(path); duration != 0) {
            SetDuration(GetNowMp3Index(), duration);
        }
        if (m_pausePending) {
            m_pausePending = false;
            ChangePlayState(E_PLAYER_STATE_PAUSED);
        } else if (const Kwd::result r = m_pPlayer->OpenFile(path, true); IsFailed(r)) {
            ChangePlayState(E_PLAYER_STATE_STOPPED);
            NotifyOpenError(r);
            DeletePreviewClips();
        }
    }
    Notify([this](IMusicPlayerEventListener& l, const MP3Info* track) {
        l.OnPlayerPreviewDownloadCompleted(m_playerType, track);
    });
}

void MusicPlayer::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData*)
{
    const Kwd::result code = ClipErrorCode(error);
    if (type == REQUEST_PREVIEW) {
        ChangePlayState(E_PLAYER_STATE_STOPPED);
        NotifyOpenError(code);
        return;
    }
    if (type != REQUEST_PREVIEW_DOWNLOAD) {
        return;
    }
    SetUrl(GetNowMp3Index(), Kwd::Base::String());
    ChangePlayState(E_PLAYER_STATE_STOPPED);
    m_bPlayFailed = true;
    Notify([this, code](IMusicPlayerEventListener& l, const MP3Info* track) {
        l.OnPlayerPreviewDownloadErrorOccurred(m_playerType, track, code);
        l.OnPlayerOpenFileErrorOccurred(m_playerType, track, code);
    });
    DeletePreviewClips();
}
