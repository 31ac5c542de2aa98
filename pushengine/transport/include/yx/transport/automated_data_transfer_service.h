// Large objects moved in chunks over the simple service, one service per content id:
// downloads, uploads and receptions, each a transfer file on disk (a blob builder) that
// survives a restart, a bounded window of chunk requests per direction, a chunk size and a
// window that shrink under the relay's refusals, and progress, stall, failure and completion
// reports to observers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "yx/base/transport_address.h"
#include "yx/transport/blob_builder.h"
#include "yx/transport/data_transfer.h"

class YxSimpleDataTransferServiceProvider;
class YxAutomatedDataTransferServiceProvider;

namespace yx::transfer {

inline constexpr uint32_t kInitialChunkSize = 32768;
inline constexpr uint32_t kChunkSizeFloor = 1024;
inline constexpr int32_t kInitialWindow = 4;
inline constexpr int32_t kWindowFloor = 1;
inline constexpr uint32_t kWindowResetDelayMillis = 300000;
inline constexpr uint32_t kPruneIntervalMillis = 86400000;
inline constexpr int64_t kReceptionAgeLimitMillis = 172800000;
inline constexpr int kUploadRestarts = 5;
// Receptions a peer may have in progress at once in one service; each costs two files.
inline constexpr size_t kMaxReceptionsInProgress = 16;
inline constexpr YxResult kNoFreeName = 0xC0080001;

}  // namespace yx::transfer

// Chooses the directory of the transfer files and the names of each new transfer's two files.
class YxAutomatedDataTransferServiceTemporaryFileCreator {
public:
    static constexpr uint32_t kNameCount = 0x10000;

    YxAutomatedDataTransferServiceTemporaryFileCreator() = default;
    // `nameCount` narrows the names to the first n (at most 65,536), so that a test can fill them all.
    explicit YxAutomatedDataTransferServiceTemporaryFileCreator(const YxString& directory,
                                                                uint32_t nameCount = kNameCount)
        : directory_(directory), nameCount_(nameCount == 0 || nameCount > kNameCount ? kNameCount : nameCount)
    {}
    virtual ~YxAutomatedDataTransferServiceTemporaryFileCreator() = default;
    // "adtsNNNN.nfo" and "adtsNNNN.dat" for a four-digit n that names neither file yet; after
    // one pass over all 65,536 names, 0xC0080001.
    virtual YxResult getTransferFilenames(YxString& transferFile, YxString& dataFile, YxObject id, uint16_t contentId);
    virtual YxString getTransferDirectory() const { return directory_; }
    virtual YxResult initialize(const YxString& directory);

private:
    YxString directory_;
    uint32_t nameCount_ = kNameCount;
};

class YxAutomatedDataTransferServiceImpl : public YxAutomatedDataTransferService,
                                           public YxDataTransferDownloadObserver,
                                           public YxDataTransferUploadObserver,
                                           public YxDataTransferDataReceiver,
                                           public YxDataTransferDataProvider {
public:
    enum TransferType : uint8_t { kDownload = 1, kUpload = 2, kReception = 3 };

    struct PendingChunk {
        uint32_t offset;
        uint32_t length;
    };

    // One transfer: what survives a restart lives in its transfer file, the requests in flight
    // in memory.
    class ActiveTransfer {
    public:
        explicit ActiveTransfer(const YxString& transferFile);
        ~ActiveTransfer();
        ActiveTransfer(const ActiveTransfer&) = delete;
        ActiveTransfer& operator=(const ActiveTransfer&) = delete;

        YxResult initialize(uint16_t builderId, TransferType type, YxObject id, YxObject localInfo,
                            const YxString& dataFile, int retryCount);
        YxResult initialize();
        YxResult setPaused(bool paused);
        YxResult setCanceled(bool canceled);
        YxResult setMetadata(YxObject metadata);
        YxResult setTotalSize(long size);
        YxResult getStatus(long* transferredBytes, long* totalBytes);
        bool isComplete();
        bool hasMetadata();
        bool hasAnyDataBeenTransfered();
        YxInputStream* getDataStream();
        YxAbstractFile* getDataFile();
        YxDateTime getLastModifiedDate();
        YxResult markForDeletion(bool withDataFile);
        bool getNextChunk(uint32_t maxLength, uint32_t* offset, uint32_t* length, bool* last);
        bool findNextChunk(uint32_t maxLength, uint32_t* offset, uint32_t* length);
        void cancelPendingChunk(uint32_t offset, uint32_t length);
        YxResult chunkDelivered(uint32_t offset, uint32_t length);
        YxResult chunkReceived(uint32_t offset, YxBlob data, long totalSize);

        uint16_t builderId = 0;
        TransferType type = kDownload;
        YxObject identifier;
        YxObject localInfo;
        YxObject metadata;
        bool paused = false;
        bool canceled = false;
        bool suspended = false;
        bool informationRequested = false;
        bool cancelRequested = false;
        int retryCount = 0;
        std::vector<PendingChunk> pendingChunks;  // by offset, ascending

    private:
        YxResult writeCustomInfo();
        YxResult addObjectSection(const YxBlob& sectionId, const YxObject& value);
        YxObject readObjectSection(const YxBlob& sectionId, YxResult* result);

        YxBlobBuilder builder_;
    };

    YxAutomatedDataTransferServiceImpl(YxAutomatedDataTransferServiceProvider* provider, uint16_t contentId,
                                       YxSimpleDataTransferService* simple, long chunkSize, long window);
    ~YxAutomatedDataTransferServiceImpl() override;
    YxAutomatedDataTransferServiceImpl(const YxAutomatedDataTransferServiceImpl&) = delete;
    YxAutomatedDataTransferServiceImpl& operator=(const YxAutomatedDataTransferServiceImpl&) = delete;

    YxResult initialize(YxAutomatedDataTransferServiceTemporaryFileCreator* creator);
    void setEndpointAvailable(bool available);
    void setConnectionAvailable(bool available);

    // The service as callers see it.
    YxResult activate() override;
    YxResult startDownload(YxObject id, YxObject localInfo) override;
    YxResult pauseDownload(YxObject id) override;
    YxResult resumeDownload(YxObject id) override;
    YxResult cancelDownload(YxObject id) override;
    YxResult getDownloadStatus(YxObject id, bool* paused, long* transferredBytes, long* totalBytes) override;
    YxObjectList getPendingDownloads() override;
    YxResult cancelAllDownloads() override;
    bool hasPendingDownloads() const override { return !downloads_.empty(); }
    YxResult startUpload(YxObject id, YxObject localInfo) override;
    YxResult pauseUpload(YxObject id) override;
    YxResult resumeUpload(YxObject id) override;
    YxResult cancelUpload(YxObject id) override;
    YxResult cancelAllUploads() override;
    YxResult getUploadStatus(YxObject id, bool* paused, long* transferredBytes, long* totalBytes) override;
    YxObjectList getPendingUploads() override;
    bool hasPendingUploads() const override { return !uploads_.empty(); }
    YxObjectList getReceivedObjects() override;
    YxResult getReceivedData(YxObject id, YxObject* localInfo, YxObject* metadata, YxInputStream** data,
                             long* size) override;
    YxResult consumeReceivedObject(YxObject id, YxAbstractFile** file) override;
    void addReceptionObserver(YxDataTransferReceptionObserver* observer) override;
    void removeReceptionObserver(YxDataTransferReceptionObserver* observer) override;
    void addTransmissionObserver(YxDataTransferTransmissionObserver* observer) override;
    void removeTransmissionObserver(YxDataTransferTransmissionObserver* observer) override;
    void addDataProvider(YxDataTransferDataProvider* provider) override;
    void removeDataProvider(YxDataTransferDataProvider* provider) override;

    // The simple service's answers.
    void infoDownloaded(YxObject id, long totalSize, YxObject metadata) override;
    void infoDownloadFailed(YxObject id, YxError error) override;
    void chunkDownloaded(YxObject id, long offset, YxBlob data, long totalSize, bool flag) override;
    void chunkDownloadFailed(YxObject id, long offset, long length, YxError error) override;
    void downloadCanceled(YxObject id) override;
    void downloadCancelFailed(YxObject id, YxError error) override;
    void infoUploaded(YxObject id, bool complete) override;
    void infoUploadFailed(YxObject id, YxError error) override;
    void chunkUploaded(YxObject id, long offset, long length, bool complete) override;
    void chunkUploadFailed(YxObject id, long offset, long length, YxError error) override;
    void uploadCanceled(YxObject id) override;
    void uploadCancelFailed(YxObject id, YxError error) override;

    // Receptions: the peer's objects.
    YxResult setObjectInfo(YxObject id, long totalSize, YxObject metadata, bool* complete) override;
    YxResult setObjectData(YxObject id, long offset, YxBlob data, long totalSize, bool last, bool* complete) override;
    YxResult releaseReceiverResources(YxObject id) override;

    // The registered providers, for the simple service and the upload pump.
    YxResult getObjectInfo(YxObject id, long* totalSize, YxObject* info) override;
    YxResult getObjectData(YxObject id, long offset, long length, YxBlob* data, long* totalSize, bool* flag) override;
    YxString getObjectIdString(YxObject id) override;
    YxResult releaseProviderResources(YxObject id) override;

    uint16_t getContentId() const { return contentId_; }
    uint32_t getChunkSize() const { return chunkSize_; }
    int32_t getWindow() const { return window_; }

private:
    struct Entry {
        YxObject key;  // a copy of the identifier
        ActiveTransfer* transfer;
    };
    enum Outcome { kRetry, kHandled };
    // A chunk request of a transfer that went while it was at the relay.
    struct AbandonedChunk {
        bool download;
        YxObject key;
        uint32_t offset;
    };

    ActiveTransfer* findIn(const std::vector<Entry>& table, const YxObject& id) const;
    void removeTransfer(std::vector<Entry>& table, const YxObject& id, bool deleteFiles);
    std::vector<Entry>& tableOf(bool download) { return download ? downloads_ : uploads_; }
    static YxObjectList keysOf(const std::vector<Entry>& table, bool (*keep)(ActiveTransfer&));
    // The chunk requests in flight in one direction, those of transfers gone included.
    size_t pendingChunks(bool download) const;
    // True when the answer is to a gone transfer's request: its place in the window is free.
    bool answersAbandoned(bool download, const YxObject& id, long offset);
    bool anythingOutstanding() const;
    YxResult makeDownloadRequests(const YxObject& id);
    YxResult makeUploadRequests(const YxObject& id);
    YxResult makeRequests(const YxObject& id, bool download);
    void continueTransfer(const YxObject& id, bool download);
    YxResult pause(const YxObject& id, bool download);
    YxResult resume(const YxObject& id, bool download);
    YxResult cancel(const YxObject& id, bool download);
    YxResult cancelAll(bool download);
    // Removes a canceled transfer and tells its observers.
    void dropCanceled(const YxObject& id, bool download);
    YxResult status(const YxObject& id, bool download, bool* paused, long* transferredBytes, long* totalBytes);
    // The live transfer an answer is for; null when gone (what waits is started then).
    ActiveTransfer* answered(const YxObject& id, bool download);
    ActiveTransfer* answeredChunk(const YxObject& id, bool download, long offset);
    // Tells the observers how far it is; the transfer, null when an observer ended it.
    ActiveTransfer* reportProgress(ActiveTransfer* t, const YxObject& id, bool download);
    void infoFailed(const YxObject& id, const YxError& error, bool download);
    void chunkFailed(const YxObject& id, long offset, long length, const YxError& error, bool download);
    void canceled(const YxObject& id, bool download);
    void cancelFailed(const YxObject& id, const YxError& error, bool download);
    YxResult pumpOutcome(ActiveTransfer* t, YxResult last, bool download);
    void decreaseNumberOfPendingChunks();
    void resetNumberOfPendingChunksIfNecessary();
    // `chunkLength`: of the refused chunk, 0 when the error is not a chunk's.
    Outcome processDownloadError(const YxObject& id, const YxError& error, uint32_t chunkLength = 0);
    Outcome processUploadError(const YxObject& id, const YxError& error, uint32_t chunkLength = 0);
    Outcome classify(const YxObject& id, const YxError& error, bool download, uint32_t chunkLength);
    void startPendingTransfersIfNecessary(bool clearSuspended);
    YxResult startUpload(YxObject id, YxObject localInfo, int retryCount);
    YxResult createTransfer(TransferType type, const YxObject& id, const YxObject& localInfo, int retryCount,
                            ActiveTransfer** made, const char* what);
    YxResult createReception(const YxObject& id, long totalSize, ActiveTransfer** made);
    void finishUpload(const YxObject& id);
    void pruneOldReceptionsIfNecessary();
    YxString nameOf(const YxObject& id, bool upload);
    void loadTransfers();

    // Events, to copies of the observer lists: an observer may unregister from its callback.
    bool tellReceptionStarted(const YxObject& id, const YxObject& localInfo, long total);
    template <typename Call>
    void tellReception(Call call);
    template <typename Call>
    void tellTransmission(Call call);

    YxAutomatedDataTransferServiceProvider* provider_;
    uint16_t contentId_;
    YxSimpleDataTransferService* simple_;
    uint32_t chunkSize_;
    int32_t window_;
    int32_t initialWindow_;
    uint32_t lastWindowLowering_ = 0;
    YxAutomatedDataTransferServiceTemporaryFileCreator* creator_ = nullptr;
    bool endpointAvailable_ = false;
    bool connectionAvailable_ = false;
    uint32_t lastPrune_ = 0;
    std::vector<Entry> downloads_;
    std::vector<Entry> uploads_;
    std::vector<AbandonedChunk> abandoned_;
    std::vector<YxDataTransferReceptionObserver*> receptionObservers_;
    std::vector<YxDataTransferTransmissionObserver*> transmissionObservers_;
    std::vector<YxDataTransferDataProvider*> providers_;
};

// One automated service per content id, over the simple provider's services.
class YxAutomatedDataTransferServiceProvider {
public:
    YxAutomatedDataTransferServiceProvider(YxSimpleDataTransferServiceProvider* simpleProvider,
                                           YxAutomatedDataTransferServiceTemporaryFileCreator* creator);
    virtual ~YxAutomatedDataTransferServiceProvider();
    YxAutomatedDataTransferServiceProvider(const YxAutomatedDataTransferServiceProvider&) = delete;
    YxAutomatedDataTransferServiceProvider& operator=(const YxAutomatedDataTransferServiceProvider&) = delete;

    YxAutomatedDataTransferServiceImpl* getAutomatedDataTransferService(uint16_t contentId);
    YxAutomatedDataTransferServiceImpl* getAutomatedDataTransferService(uint16_t contentId, uint8_t instance,
                                                                        const YxTransportAddress* peer);
    void setConnectionAvailable(bool available);
    void setEndpointAvailable(bool available);
    bool isConnectionAvailable() const { return connectionAvailable_; }
    bool isEndpointAvailable() const { return endpointAvailable_; }

private:
    YxSimpleDataTransferServiceProvider* simpleProvider_;
    YxAutomatedDataTransferServiceTemporaryFileCreator* creator_;
    std::vector<YxAutomatedDataTransferServiceImpl*> services_;  // owned
    bool endpointAvailable_ = false;
    bool connectionAvailable_ = false;
};
