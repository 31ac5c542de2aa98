#pragma once

#include <memory>
#include <vector>

#include "music/data/records.h"
#include "music/request/request_event_listener.h"

// What the purchased-music forms hear of the downloads.
class IFileDownloaderEventListener {
public:
    virtual ~IFileDownloaderEventListener() = default;
    virtual void OnFileHeaderReceived(RequestData* data) = 0;
    virtual void OnFileProgress(long receivedBytes, long totalBytes, const Kwd::Base::String& trackId) = 0;
    virtual void OnFileDownloadCompleted(RequestData* data) = 0;
    virtual void OnFileAborted(RequestError error, RequestData* data) = 0;
};

// One queued or running download.
struct TrackDownloadInfo : Kwd::Base::Object {
    enum DOWNLOAD_STATUS : unsigned char { WAITING = 0, CONNECTING = 1, TRANSFERRING = 2 };
    Kwd::Base::String strAlbumId, strTrackId, strDownloadUrl, strMediaFolder, strFileFormat;
    long long iReceivedBytes = 0;
    long long iTotalBytes = 0;
    int iBitRate = 0;
    int iDuration = 0;
    bool bPartial = false;
    DOWNLOAD_STATUS status = WAITING;

    TrackDownloadInfo& operator=(const PurchasedTrackInfo& track);
};

// The tracks of one album added to the queue; the records are the queue's.
struct AlbumDownInfo : Kwd::Base::Object {
    Kwd::Base::String strAlbumId;
    int iTrackCount = 0;
    std::vector<TrackDownloadInfo*> listTracks;

    void Add_Track(TrackDownloadInfo* track);
    bool Remove_Track(const Kwd::Base::String& trackId);
    bool Stop_Track(const Kwd::Base::String& trackId);
    TrackDownloadInfo* GetTrackInfo(const Kwd::Base::String& trackId) const;
};

struct AlbumDownInfoArray {
    std::vector<std::unique_ptr<AlbumDownInfo>> albums;

    AlbumDownInfo* GetAlbumInfo(const Kwd::Base::String& albumId) const;
    TrackDownloadInfo* SearchTrackID(const Kwd::Base::String& trackId) const;
    bool AddTrackToDownList(TrackDownloadInfo* track);
    bool Complete_Track(const Kwd::Base::String& trackId);
    bool StopDownload(const Kwd::Base::String& trackId);

private:
    // Remove_Track or Stop_Track on the first album with the track; an emptied album goes.
    bool TakeOut(const Kwd::Base::String& trackId, bool stop);
};

struct TrackDownloadQueue {
    std::vector<std::unique_ptr<TrackDownloadInfo>> listWaiting;
    std::vector<std::unique_ptr<TrackDownloadInfo>> listDownloading;
    AlbumDownInfoArray albums;

    bool Enqueue(std::unique_ptr<TrackDownloadInfo> track);
    TrackDownloadInfo* Dequeue();
    TrackDownloadInfo* GetAt0() const;
    void ChangeDownloadFolderInWaitingList(const Kwd::Base::String& folder);
    void CompleteRequest(const Kwd::Base::String& trackId);
    bool StopRequest(const Kwd::Base::String& trackId, IRequestEventListener* listener);
    bool GetAlbumProgressInfo(const Kwd::Base::String& albumId, int& done, int& count, int& percent) const;
    int GetCountDownloading() const { return static_cast<int>(listDownloading.size()); }
    int GetCountWaitingTrack() const { return static_cast<int>(listWaiting.size()); }
    TrackDownloadInfo* GetTrackInfoInProgress(const Kwd::Base::String& trackId) const;
    bool GetTrackProgressInfo(const Kwd::Base::String& trackId, long long& received, long long& total) const;
};

// Downloads bought tracks one at a time into "/Media/Sounds/" or the card's
// "/Storagecard/Media/Sounds/": a temporary ".TMP" file in an artist/album folder, resumed by
// range, moved to its final name once complete and recorded in DownFileList.
class FileDownloader : public IRequestEventListener {
public:
    static constexpr const char* kInternalRoot = "/Media/Sounds/";
    static constexpr const char* kCardRoot = "/Storagecard/Media/Sounds/";
    static constexpr long long kDetailsThreshold = 31457280;  // 30 MiB

    static FileDownloader* ms_this;
    static bool Create();
    static void Destroy();
    ~FileDownloader() override;

    void AddFileDownloaderEventListener(IFileDownloaderEventListener* listener) { listener_ = listener; }
    void RemoveFileDownloaderEventListener() { listener_ = nullptr; }

    bool AddToWaitingQueue(PurchasedTrackInfo* track);
    bool RequestDownload(PurchasedTrackInfo* track);
    bool StopDownload(const Kwd::Base::String& trackId);
    void StopWaitingList();
    bool IsConnecting(const Kwd::Base::String& trackId) const;
    bool IsInProgress(const Kwd::Base::String& trackId) const;
    bool IsWaiting(const Kwd::Base::String& trackId) const;
    bool GetTrackDownProgress(const Kwd::Base::String& trackId, long long& received, long long& total) const;
    bool GetAlbumDownProgress(const Kwd::Base::String& albumId, int& done, int& count, int& percent) const;
    bool IsDownFileExist(const Kwd::Base::String& trackId, const Kwd::Base::String& fileFormat) const;
    // root + artist + "/" + album + "/" + title + "_" + id + "." + extension, from names made
    // safe; empty when a name is missing or nothing safe is left of it.
    Kwd::Base::String MakeDownloadFilePath(const Kwd::Base::String& root, const Kwd::Base::String& trackId,
                                           const Kwd::Base::String& extension) const;

    // (bit rate / 8) x duration x 1024 + 512,000 bytes.
    static long long SpaceNeeded(int bitRate, int duration);
    // A name part made safe for a folder or file name, at most this many bytes in UTF-8.
    static constexpr int kMaxNamePartBytes = 180;
    static Kwd::Base::String SafeName(const Kwd::Base::String& name);
    // A track id from the service kept to letters, digits, "-" and "_", for a file name.
    static Kwd::Base::String SafeTrackId(const Kwd::Base::String& id);

    const TrackDownloadQueue& Queue() const { return queue_; }

    // IRequestEventListener
    void OnRequestHeaderCompleted(RequestType type, RequestData* data) override;
    void OnRequestProgress(RequestType type, long received, long total, RequestData* data) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

private:
    FileDownloader();
    bool StartRequestDownload(TrackDownloadInfo* track);
    // The storage root for a download, or empty when it is cancelled.
    Kwd::Base::String GetDownloadMediaFolder(TrackDownloadInfo* track, long long need, bool partialOnCard);
    void CheckStorageSize(long long need, bool& internal, bool& card) const;
    bool MakeDirectory(const Kwd::Base::String& path) const;
    bool IsPartialFile(const Kwd::Base::String& path, const Kwd::Base::String& trackId) const;
    // 2 fresh, 1 partial (with its length), 0 complete or longer.
    int GetDownFileStatus(const Kwd::Base::String& path, const Kwd::Base::String& trackId, long long& length) const;
    void UpdateTrackStatus(const Kwd::Base::String& trackId);
    // Marks the track's row complete (writing the row when the header's was lost).
    bool RecordCompleted(const Kwd::Base::String& trackId, const RequestData& data, const Kwd::Base::String& finalPath);
    void NotifyMessage(const Kwd::Base::String& text) const;
    void CancelStart(const Kwd::Base::String& trackId);
    void OnTrackDetails(RequestData* data);
    // True for a file download's event; passes the downloader's track details on.
    bool IsFileReply(RequestType type, RequestData* data);
    void ReportAbort(RequestError error, const Kwd::Base::String& trackId);
    bool ShowMessage(const char* textId, bool yesNo) const;

    TrackDownloadQueue queue_;
    IFileDownloaderEventListener* listener_ = nullptr;
};
