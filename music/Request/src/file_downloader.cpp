#include "music/request/file_downloader.h"

#include <algorithm>
#include <cmath>

#include "kwd/app/notification_manager.h"
#include "kwd/base/date_time.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/io/file_attributes.h"
#include "kwd/system/info.h"
#include "kwd/system/system_time.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/box_wait.h"
#include "music/data/data_manager.h"
#include "music/data/db_manager.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "request_parts.h"

using Kwd::Base::String;
using request_parts::FileLength;

namespace {

constexpr const char* kFileDownloaderTag = "FileDownloader";
constexpr int kDownloaderIndex = -100;  // marks the downloader's own track-details requests
constexpr const char* kLaunchArgument = "PurchasedList";

bool SameId(const TrackDownloadInfo* track, const String& id) { return track->strTrackId == id; }

bool ReadStorage(const char* key, long long& bytes)
{
    return !IsFailed(Kwd::System::RuntimeInfo::GetValue(String(key), bytes));
}

String Text(const char* id)
{
    return StringTable::ms_this != nullptr ? StringTable::ms_this->GetString(String(id)) : String(id);
}

// Letters, digits, "-" and "_" only: a service's track id names a file, never a path.
String RootPath(const String& root, const String& rest)
{
    String path(root);
    path.Append(rest);
    return path;
}

}  // namespace

TrackDownloadInfo& TrackDownloadInfo::operator=(const PurchasedTrackInfo& track)
{
    strAlbumId = track.strAlbumId;
    strTrackId = track.strTrackId;
    strDownloadUrl = track.strDownloadUrl;
    iBitRate = track.iBitRate;
    strFileFormat = track.strFileFormat;
    if (track.eStatus == PurchasedTrackInfo::PARTLY) {
        bPartial = true;
    }
    return *this;
}

void AlbumDownInfo::Add_Track(TrackDownloadInfo* track)
{
    listTracks.push_back(track);
    ++iTrackCount;
}

bool AlbumDownInfo::Remove_Track(const String& trackId)
{
    auto found = std::find_if(listTracks.begin(), listTracks.end(), [&](auto* t) { return SameId(t, trackId); });
    if (found == listTracks.end()) {
        return false;
    }
    listTracks.erase(found);
    return true;
}

bool AlbumDownInfo::Stop_Track(const String& trackId)
{
    if (!Remove_Track(trackId)) {
        return false;
    }
    --iTrackCount;
    return true;
}

TrackDownloadInfo* AlbumDownInfo::GetTrackInfo(const String& trackId) const
{
    auto found = std::find_if(listTracks.begin(), listTracks.end(), [&](auto* t) { return SameId(t, trackId); });
    return found != listTracks.end() ? *found : nullptr;
}

AlbumDownInfo* AlbumDownInfoArray::GetAlbumInfo(const String& albumId) const
{
    for (const auto& album : albums) {
        if (album->strAlbumId == albumId) {
            return album.get();
        }
    }
    return nullptr;
}

TrackDownloadInfo* AlbumDownInfoArray::SearchTrackID(const String& trackId) const
{
    for (const auto& album : albums) {
        if (TrackDownloadInfo* track = album->GetTrackInfo(trackId)) {
            return track;
        }
    }
    return nullptr;
}

bool AlbumDownInfoArray::AddTrackToDownList(TrackDownloadInfo* track)
{
    if (SearchTrackID(track->strTrackId) != nullptr) {
        return false;
    }
    AlbumDownInfo* album = GetAlbumInfo(track->strAlbumId);
    if (album == nullptr) {
        albums.push_back(std::make_unique<AlbumDownInfo>());
        album = albums.back().get();
        album->strAlbumId = track->strAlbumId;
    }
    album->Add_Track(track);
    return true;
}

bool AlbumDownInfoArray::TakeOut(const String& trackId, bool stop)
{
    for (auto it = albums.begin(); it != albums.end(); ++it) {
        AlbumDownInfo& album = **it;
        if (album.GetTrackInfo(trackId) == nullptr) {
            continue;
        }
        if (stop) {
            album.Stop_Track(trackId);
        } else {
            album.Remove_Track(trackId);
        }
        if (album.listTracks.empty()) {
            albums.erase(it);
        }
        return true;
    }
    return false;
}

bool AlbumDownInfoArray::Complete_Track(const String& trackId) { return TakeOut(trackId, false); }
bool AlbumDownInfoArray::StopDownload(const String& trackId) { return TakeOut(trackId, true); }

bool TrackDownloadQueue::Enqueue(std::unique_ptr<TrackDownloadInfo> track)
{
    if (!albums.AddTrackToDownList(track.get())) {
        return false;
    }
    listWaiting.push_back(std::move(track));
    return true;
}

TrackDownloadInfo* TrackDownloadQueue::Dequeue()
{
    if (listWaiting.empty()) {
        return nullptr;
    }
    listDownloading.push_back(std::move(listWaiting.front()));
    listWaiting.erase(listWaiting.begin());
    return listDownloading.back().get();
}

TrackDownloadInfo* TrackDownloadQueue::GetAt0() const
{
    return listWaiting.empty() ? nullptr : listWaiting.front().get();
}

void TrackDownloadQueue::ChangeDownloadFolderInWaitingList(const String& folder)
{
    for (auto& track : listWaiting) {
        track->strMediaFolder = folder;
    }
}

void TrackDownloadQueue::CompleteRequest(const String& trackId)
{
    albums.Complete_Track(trackId);
    auto found = std::find_if(listDownloading.begin(), listDownloading.end(),
                              [&](const auto& t) { return SameId(t.get(), trackId); });
    if (found != listDownloading.end()) {
        listDownloading.erase(found);
    }
}

bool TrackDownloadQueue::StopRequest(const String& trackId, IRequestEventListener*)
{
    bool inAlbum = albums.StopDownload(trackId);
    auto running = std::find_if(listDownloading.begin(), listDownloading.end(),
                                [&](const auto& t) { return SameId(t.get(), trackId); });
    if (running != listDownloading.end()) {
        if (RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RemoveRequest(REQUEST_FILE_DOWNLOAD);
        }
        listDownloading.erase(running);
        return true;
    }
    auto before = listWaiting.size();
    listWaiting.erase(
        std::remove_if(listWaiting.begin(), listWaiting.end(), [&](const auto& t) { return SameId(t.get(), trackId); }),
        listWaiting.end());
    return inAlbum || listWaiting.size() != before;
}

bool TrackDownloadQueue::GetAlbumProgressInfo(const String& albumId, int& done, int& count, int& percent) const
{
    AlbumDownInfo* album = albums.GetAlbumInfo(albumId);
    if (album == nullptr) {
        return false;
    }
    count = album->iTrackCount;
    done = count - static_cast<int>(album->listTracks.size());
    percent = 0;
    if (count <= 0) {
        return true;
    }
    percent = static_cast<int>(static_cast<float>(done) * 100.0f / static_cast<float>(count));
    for (const auto& running : listDownloading) {
        if (running->strAlbumId == albumId) {
            if (running->iTotalBytes > 0) {
                float share = static_cast<float>(static_cast<int>(static_cast<float>(running->iReceivedBytes) * 100.0f /
                                                                  static_cast<float>(running->iTotalBytes)));
                percent += static_cast<int>(share * (1.0f / static_cast<float>(count)));
            }
            break;
        }
    }
    return true;
}

TrackDownloadInfo* TrackDownloadQueue::GetTrackInfoInProgress(const String& trackId) const
{
    for (const auto& track : listDownloading) {
        if (SameId(track.get(), trackId)) {
            return track.get();
        }
    }
    return nullptr;
}

bool TrackDownloadQueue::GetTrackProgressInfo(const String& trackId, long long& received, long long& total) const
{
    TrackDownloadInfo* track = albums.SearchTrackID(trackId);
    if (track == nullptr) {
        return false;
    }
    received = track->iReceivedBytes;
    total = track->iTotalBytes;
    return true;
}

FileDownloader* FileDownloader::ms_this = nullptr;

bool FileDownloader::Create()
{
    if (ms_this != nullptr) {
        return false;
    }
    ms_this = new FileDownloader();
    return true;
}

void FileDownloader::Destroy()
{
    delete ms_this;
    ms_this = nullptr;
}

FileDownloader::FileDownloader()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_FILE_DOWNLOAD, *this);
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TRACK2, *this);
    }
}

FileDownloader::~FileDownloader()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RemoveRequestEventListener(*this);
    }
}

long long FileDownloader::SpaceNeeded(int bitRate, int duration)
{
    return static_cast<long long>(bitRate / 8) * duration * 1024 + 512000;
}

String FileDownloader::SafeTrackId(const String& id)
{
    String safe;
    for (int i = 0; i < id.GetLength(); ++i) {
        wchar_t c = id.GetPointer()[i];
        if ((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'-' ||
            c == L'_') {
            safe.Append(c);
        }
    }
    return safe;
}

String FileDownloader::SafeName(const String& name)
{
    String safe;
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name.GetPointer()[i];
        bool refused = c < 0x20 || c == 0x7F || c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' ||
                       c == L'"' || c == L'<' || c == L'>' || c == L'|';
        safe.Append(refused ? L'_' : c);
    }
    // A file name holds 255 bytes: a longer title could never be stored, so each part is cut
    // to leave room for the track id and the extension.
    int bytes = 0;
    for (int i = 0; i < safe.GetLength(); ++i) {
        const auto c = static_cast<unsigned long>(safe.GetPointer()[i]);
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > kMaxNamePartBytes) {
            safe.SetLength(i);
            break;
        }
    }
    safe.Trim();
    // "." and ".." would name the folder itself or its parent.
    if (safe == String(".") || safe == String("..")) {
        safe = String("_");
    }
    return safe;
}

String FileDownloader::MakeDownloadFilePath(const String& root, const String& trackId, const String& extension) const
{
    DataManager* data = DataManager::ms_this;
    Track* track = data != nullptr ? data->GetTrack(trackId) : nullptr;
    Album* album = track != nullptr ? data->GetAlbum(track->strReleaseId) : nullptr;
    String id = SafeTrackId(trackId);
    String artist = track != nullptr ? SafeName(track->strArtistName) : String();
    String albumName = album != nullptr ? SafeName(album->strTitle) : String();
    String title = track != nullptr ? SafeName(track->strTitle) : String();
    if (artist.IsEmpty() || albumName.IsEmpty() || id.IsEmpty() || SafeTrackId(extension) != extension ||
        extension.IsEmpty()) {
        return String();
    }
    String path(root);
    path.Append(artist);
    path.Append("/");
    path.Append(albumName);
    path.Append("/");
    path.Append(title);
    path.Append("_");
    path.Append(id);
    path.Append(".");
    path.Append(extension);
    return path;
}

bool FileDownloader::AddToWaitingQueue(PurchasedTrackInfo* track)
{
    if (track == nullptr) {
        return true;
    }
    auto info = std::make_unique<TrackDownloadInfo>();
    *info = *track;
    info->strMediaFolder = String(kInternalRoot);
    if (DataManager::ms_this != nullptr) {
        if (Track* record = DataManager::ms_this->GetTrack(track->strTrackId)) {
            info->iDuration = record->iDuration;
        }
    }
    if (!queue_.Enqueue(std::move(info))) {
        return false;
    }
    track->eStatus = PurchasedTrackInfo::QUEUED;
    if (listener_ != nullptr) {
        listener_->OnFileProgress(0, 0, track->strTrackId);
    }
    return true;
}

bool FileDownloader::RequestDownload(PurchasedTrackInfo* track)
{
    AddToWaitingQueue(track);
    if (!queue_.listDownloading.empty() || queue_.listWaiting.empty()) {
        return false;
    }
    TrackDownloadInfo* next = queue_.Dequeue();
    next->status = TrackDownloadInfo::CONNECTING;
    if (listener_ != nullptr) {
        listener_->OnFileProgress(0, 0, next->strTrackId);
    }
    long long available = 0;
    if (ReadStorage("AvailableMediaStorage", available) && available < kDetailsThreshold && next->iDuration == 0 &&
        RequestManager::ms_this != nullptr) {
        // Too little room to guess: the track's length decides the need.
        RequestManager::ms_this->RequestTrack2(next->strTrackId, kDownloaderIndex);
        return true;
    }
    StartRequestDownload(next);
    return true;
}

bool FileDownloader::IsFileReply(RequestType type, RequestData* data)
{
    // The downloader's own track-details call, done or failed, goes on with its start.
    if (type == REQUEST_TRACK2 && data->iIndex == kDownloaderIndex) {
        OnTrackDetails(data);
    }
    return type == REQUEST_FILE_DOWNLOAD;
}

void FileDownloader::OnTrackDetails(RequestData* data)
{
    TrackDownloadInfo* running = queue_.GetTrackInfoInProgress(data->strParam1);
    if (running == nullptr) {
        RequestDownload(nullptr);
        return;
    }
    if (DataManager::ms_this != nullptr) {
        if (Track* record = DataManager::ms_this->GetTrack(running->strTrackId)) {
            running->iDuration = record->iDuration;
        }
    }
    StartRequestDownload(running);
}

bool FileDownloader::IsPartialFile(const String& path, const String& trackId) const
{
    long long length = 0;
    return !path.IsEmpty() && GetDownFileStatus(path, trackId, length) == 1;
}

void FileDownloader::CheckStorageSize(long long need, bool& internal, bool& card) const
{
    long long available = 0;
    internal = ReadStorage("AvailableMediaStorage", available) && available > need;
    card = ReadStorage("AvailableExternalStorage", available) && available > need;
}

bool FileDownloader::ShowMessage(const char* textId, bool yesNo) const
{
    Kwd::Ui::Controls::MessageBox box;
    int answer = Kwd::Ui::Controls::MSGBOX_RESULT_CLOSE;
    if (IsFailed(box.Construct(String(), Text(textId),
                               yesNo ? Kwd::Ui::Controls::MSGBOX_STYLE_YESNO : Kwd::Ui::Controls::MSGBOX_STYLE_OK)) ||
        IsFailed(BoxWait::ShowAndWait(box, answer))) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloaderTag, "Message box not shown");
        return false;
    }
    return answer == Kwd::Ui::Controls::MSGBOX_RESULT_YES;
}

String FileDownloader::GetDownloadMediaFolder(TrackDownloadInfo* track, long long need, bool partialOnCard)
{
    bool internal = false;
    bool card = false;
    CheckStorageSize(need, internal, card);
    String internalRoot(kInternalRoot);
    String cardRoot(kCardRoot);
    String tempName = MakeDownloadFilePath(String(), track->strTrackId, String("TMP"));
    if (internal) {
        if (card && partialOnCard) {
            return cardRoot;
        }
        if (!card && partialOnCard && !tempName.IsEmpty()) {
            Kwd::Io::File::Remove(RootPath(cardRoot, tempName));
        }
        return internalRoot;
    }
    if (!card) {
        ShowMessage("STR_DOWNLOAD_MSG_DISK_FULL", false);
        return String();
    }
    bool toCard = partialOnCard || track->strMediaFolder == cardRoot;
    if (!toCard) {
        toCard = ShowMessage("STR_NOT_ENOUGH_MEMORY_MSG", true);
        if (!toCard) {
            return String();
        }
        queue_.ChangeDownloadFolderInWaitingList(cardRoot);
    }
    if (track->strMediaFolder != cardRoot && track->bPartial && !tempName.IsEmpty()) {
        Kwd::Io::File::Remove(RootPath(internalRoot, tempName));
    }
    return cardRoot;
}

bool FileDownloader::MakeDirectory(const String& path) const
{
    if (path.IsEmpty()) {
        return false;
    }
    Kwd::Io::Directory directory;
    Kwd::result r = directory.Construct(path);
    if (r == Kwd::E_FILE_NOT_FOUND) {
        r = Kwd::Io::Directory::Create(path, false);
    }
    return !IsFailed(r) || r == Kwd::E_FILE_ALREADY_EXIST;
}

int FileDownloader::GetDownFileStatus(const String& path, const String& trackId, long long& length) const
{
    long long listed = 0;
    length = FileLength(path);
    if (length < 0 || DBManager::ms_this == nullptr || !DBManager::ms_this->GetFileSizeFromDB(trackId, listed) ||
        listed < 0) {
        return 2;
    }
    return length < listed ? 1 : 0;
}

void FileDownloader::CancelStart(const String& trackId)
{
    StopDownload(trackId);
    StopWaitingList();
    ReportAbort(REQUEST_ERROR_STORAGE_FULL, trackId);
}

bool FileDownloader::StartRequestDownload(TrackDownloadInfo* track)
{
    String trackId = track->strTrackId;
    String tempName = MakeDownloadFilePath(String(), trackId, String("TMP"));
    bool partialOnCard = false;
    if (track->bPartial) {
        if (!IsPartialFile(RootPath(String(kInternalRoot), tempName), trackId)) {
            partialOnCard = IsPartialFile(RootPath(String(kCardRoot), tempName), trackId);
            track->bPartial = partialOnCard;
        }
    }
    long long need = SpaceNeeded(track->iBitRate, track->iDuration);
    String root = GetDownloadMediaFolder(track, need, partialOnCard);
    String tempPath = root.IsEmpty() || tempName.IsEmpty() ? String() : RootPath(root, tempName);
    bool folders = false;
    if (!tempPath.IsEmpty()) {
        track->strMediaFolder = root;
        int albumSlash = -1;
        int artistSlash = -1;
        tempPath.LastIndexOf(L'/', tempPath.GetLength() - 1, albumSlash);
        tempPath.LastIndexOf(L'/', albumSlash - 1, artistSlash);
        String artistFolder;
        String albumFolder;
        tempPath.SubString(0, artistSlash, artistFolder);
        tempPath.SubString(0, albumSlash, albumFolder);
        Kwd::Io::Directory::Create(String(root), true);
        folders = MakeDirectory(artistFolder) && MakeDirectory(albumFolder);
    }
    if (!folders) {
        CancelStart(trackId);
        return false;
    }
    long long length = 0;
    long long offset = GetDownFileStatus(tempPath, trackId, length) == 1 ? length : 0;
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestFileDownload(track->strDownloadUrl, tempPath, trackId, offset);
    }
    return true;
}

bool FileDownloader::StopDownload(const String& trackId)
{
    if (!queue_.StopRequest(trackId, this)) {
        return false;
    }
    UpdateTrackStatus(trackId);
    ReportAbort(REQUEST_ERROR_SERVER, trackId);
    return true;
}

void FileDownloader::StopWaitingList()
{
    while (TrackDownloadInfo* head = queue_.GetAt0()) {
        String trackId = head->strTrackId;
        queue_.StopRequest(trackId, this);
        UpdateTrackStatus(trackId);
    }
}

void FileDownloader::ReportAbort(RequestError error, const String& trackId)
{
    if (listener_ != nullptr) {
        RequestData data;
        data.strParam2 = trackId;
        listener_->OnFileAborted(error, &data);
    }
}

bool FileDownloader::IsConnecting(const String& trackId) const
{
    TrackDownloadInfo* track = queue_.GetTrackInfoInProgress(trackId);
    return track != nullptr && track->status == TrackDownloadInfo::CONNECTING;
}

bool FileDownloader::IsInProgress(const String& trackId) const
{
    TrackDownloadInfo* track = queue_.GetTrackInfoInProgress(trackId);
    return track != nullptr && track->status == TrackDownloadInfo::TRANSFERRING;
}

bool FileDownloader::IsWaiting(const String& trackId) const
{
    return queue_.GetTrackInfoInProgress(trackId) == nullptr;
}

bool FileDownloader::GetTrackDownProgress(const String& trackId, long long& received, long long& total) const
{
    return queue_.GetTrackProgressInfo(trackId, received, total);
}

bool FileDownloader::GetAlbumDownProgress(const String& albumId, int& done, int& count, int& percent) const
{
    return queue_.GetAlbumProgressInfo(albumId, done, count, percent);
}

bool FileDownloader::IsDownFileExist(const String& trackId, const String& fileFormat) const
{
    String name = MakeDownloadFilePath(String(), trackId, fileFormat);
    return !name.IsEmpty() && (Kwd::Io::File::IsFileExist(RootPath(String(kInternalRoot), name)) ||
                               Kwd::Io::File::IsFileExist(RootPath(String(kCardRoot), name)));
}

void FileDownloader::UpdateTrackStatus(const String& trackId)
{
    DataManager* data = DataManager::ms_this;
    PurchasedTrackInfo* track = data != nullptr ? data->GetPurchasedTrackInfoByTrackId(trackId) : nullptr;
    if (track == nullptr) {
        return;
    }
    int listed = -1;
    if (track->iRemainingDownloads <= 0) {
        track->eStatus = PurchasedTrackInfo::NO_DOWNLOADS_LEFT;
    } else if (IsDownFileExist(trackId, track->strFileFormat)) {
        track->eStatus = PurchasedTrackInfo::DOWNLOADED;
    } else if (DBManager::ms_this != nullptr && DBManager::ms_this->GetFileStatusFromDB(trackId, listed) &&
               listed == 0) {
        track->eStatus = PurchasedTrackInfo::PARTLY;
    } else {
        track->eStatus = PurchasedTrackInfo::DOWNLOADABLE;
    }
    if (track->eStatus == PurchasedTrackInfo::DOWNLOADED || track->eStatus == PurchasedTrackInfo::NO_DOWNLOADS_LEFT) {
        if (PurchasedAlbumInfo* album = data->GetPurchasedAlbumInfoByAlbumId(track->strAlbumId)) {
            ++album->iDoneCount;
        }
    }
}

void FileDownloader::NotifyMessage(const String& text) const
{
    Kwd::App::NotificationManager notices;
    if (!IsFailed(notices.Construct())) {
        notices.Notify(text, 0, String(kLaunchArgument));
    }
}

void FileDownloader::OnRequestHeaderCompleted(RequestType type, RequestData* data)
{
    if (type != REQUEST_FILE_DOWNLOAD) {
        return;
    }
    DataManager* manager = DataManager::ms_this;
    const String& trackId = data->strParam2;
    if (PurchasedTrackInfo* track = manager != nullptr ? manager->GetPurchasedTrackInfoByTrackId(trackId) : nullptr) {
        if (track->iRemainingDownloads > 0) {
            --track->iRemainingDownloads;
        }
    }
    String text;
    text.Append(queue_.GetCountDownloading());
    text.Append(" ");
    text.Append(Text("STR_DOWNLOADING"));
    NotifyMessage(text);
    Track* record = manager != nullptr ? manager->GetTrack(trackId) : nullptr;
    if (record != nullptr && DBManager::ms_this != nullptr) {
        Album* album = manager->GetAlbum(record->strReleaseId);
        Kwd::Base::DateTime now;
        Kwd::System::SystemTime::GetCurrentTime(Kwd::Locales::WALL_TIME, now);
        DBManager::ms_this->InsertFileInfoToDB(trackId, record->strArtistName,
                                               album != nullptr ? album->strTitle : String(), record->strTitle,
                                               data->strParam1, data->iTotal, now, 0);
    }
    if (TrackDownloadInfo* running = queue_.GetTrackInfoInProgress(trackId)) {
        running->status = TrackDownloadInfo::TRANSFERRING;
        running->iTotalBytes = data->iTotal;
        running->iReceivedBytes = 0;
    }
    if (listener_ != nullptr) {
        listener_->OnFileHeaderReceived(data);
    }
}

void FileDownloader::OnRequestProgress(RequestType type, long received, long total, RequestData* data)
{
    if (type == REQUEST_FILE_DOWNLOAD) {
        if (TrackDownloadInfo* running = queue_.GetTrackInfoInProgress(data->strParam2)) {
            running->iReceivedBytes = received;
            running->iTotalBytes = total;
        }
    }
    if (listener_ != nullptr) {
        listener_->OnFileProgress(received, total, data->strParam2);
    }
}

void FileDownloader::OnRequestCompleted(RequestType type, RequestData* data)
{
    if (!IsFileReply(type, data)) {
        return;
    }
    String trackId = data->strParam2;
    TrackDownloadInfo* running = queue_.GetTrackInfoInProgress(trackId);
    String root = running != nullptr ? running->strMediaFolder : String(kInternalRoot);
    String format = running != nullptr ? running->strFileFormat : String();
    String finalPath = MakeDownloadFilePath(root, trackId, format);
    Kwd::result moved = finalPath.IsEmpty() ? Kwd::E_INVALID_ARG : Kwd::Io::File::Move(data->strParam1, finalPath);
    queue_.CompleteRequest(trackId);
    // A final file is always a listed one: when the list cannot say so, the file goes back to
    // its temporary name for a later try.
    if (!IsFailed(moved) && !RecordCompleted(trackId, *data, finalPath)) {
        moved = Kwd::Io::File::Move(finalPath, data->strParam1);
        moved = IsFailed(moved) ? moved : Kwd::E_SYSTEM;
    }
    if (IsFailed(moved)) {
        // The bytes stay in the temporary file for a later try.
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloaderTag, "Failed to complete the download (%s)", GetErrorMessage(moved));
        UpdateTrackStatus(trackId);
        NotifyMessage(Text("STR_DOWNLOAD_FAILED"));
        StopWaitingList();
        if (listener_ != nullptr) {
            listener_->OnFileAborted(REQUEST_ERROR_SERVER, data);
        }
        return;
    }
    UpdateTrackStatus(trackId);
    if (listener_ != nullptr) {
        listener_->OnFileDownloadCompleted(data);
    }
    NotifyMessage(Text("STR_DOWNLOAD_COMPLETED"));
    RequestDownload(nullptr);
}

bool FileDownloader::RecordCompleted(const String& trackId, const RequestData& data, const String& finalPath)
{
    DBManager* list = DBManager::ms_this;
    if (list == nullptr) {
        return false;
    }
    int status = -1;
    list->UpdateDB_DownloadComplete(trackId, finalPath);
    if (list->GetFileStatusFromDB(trackId, status) && status == 1) {
        return true;
    }
    // The row of the header's time was not written: it is written now, complete.
    DataManager* manager = DataManager::ms_this;
    Track* record = manager != nullptr ? manager->GetTrack(trackId) : nullptr;
    Album* album = record != nullptr ? manager->GetAlbum(record->strReleaseId) : nullptr;
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::Locales::WALL_TIME, now);
    list->InsertFileInfoToDB(trackId, record != nullptr ? record->strArtistName : String(),
                             album != nullptr ? album->strTitle : String(),
                             record != nullptr ? record->strTitle : String(), finalPath, data.iTotal, now, 1);
    return list->GetFileStatusFromDB(trackId, status) && status == 1;
}

void FileDownloader::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    if (!IsFileReply(type, data)) {
        return;
    }
    String trackId = data->strParam2;
    queue_.CompleteRequest(trackId);
    DataManager* manager = DataManager::ms_this;
    PurchasedTrackInfo* track = manager != nullptr ? manager->GetPurchasedTrackInfoByTrackId(trackId) : nullptr;
    if (error == REQUEST_ERROR_DOWNLOAD_REFUSED && track != nullptr) {
        track->iRemainingDownloads = 0;
    }
    if (error == REQUEST_ERROR_ABORTED) {
        String text = Text("STR_NETWORK_CONNECTION_ERROR_MSG");
        text.Append(" ");
        text.Append(Text("STR_DOWNLOAD_FAILED"));
        Kwd::Ui::Controls::MessageBox box;
        int answer = 0;
        if (!IsFailed(box.Construct(String(), text, Kwd::Ui::Controls::MSGBOX_STYLE_OK))) {
            BoxWait::ShowAndWait(box, answer);
        }
    }
    UpdateTrackStatus(trackId);
    NotifyMessage(Text("STR_DOWNLOAD_FAILED"));
    StopWaitingList();
    if (listener_ != nullptr) {
        listener_->OnFileAborted(error, data);
    }
}
