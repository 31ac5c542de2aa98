// The interfaces of data transfer: what the simple service reports to its observers and asks
// of its receivers and providers, what the automated service tells its own observers, and
// the simple service as the automated one drives it. Object identifiers and informations are
// any values the caller picks; they travel by shared handle.
#pragma once

#include <cstdint>

#include "yx/base/blob.h"
#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/object.h"
#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

class YxAbstractFile;
class YxInputStream;

namespace yx::transfer {

using yx::kPartialSuccess;
inline constexpr YxResult kCanceled = 0xC0010009;
inline constexpr YxResult kNotReady = 0xC001000C;
inline constexpr YxResult kTemporaryFailure = 0xC0010011;
inline constexpr YxResult kNoConnection = 0xC0030007;
inline constexpr YxResult kPacketTimedOut = 0xC0050006;
inline constexpr YxResult kRelayNack = 0xC005FF00;
inline constexpr int32_t kLocalErrorCode = 100;
inline constexpr int32_t kRefusedErrorCode = 104;
inline constexpr int32_t kTimedOutErrorCode = 105;
// The largest chunk asked for, sent or handed to a provider.
inline constexpr uint32_t kMaxChunkSize = 32768;
inline constexpr uint16_t kDataTransferContentId = 254;

}  // namespace yx::transfer

class YxDataTransferReceptionObserver {
public:
    virtual ~YxDataTransferReceptionObserver() {}
    virtual void receptionStarted(YxObject id, YxObject localInfo, long totalSize, bool* cancel) = 0;
    virtual void receptionProgressed(YxObject id, YxObject localInfo, long transferredBytes, long totalBytes) = 0;
    virtual void receptionCanceled(YxObject id, YxObject localInfo) = 0;
    virtual void receptionFinished(YxObject id, YxObject localInfo) = 0;
    virtual void receptionFailed(YxObject id, YxObject localInfo, YxError error) = 0;
    virtual void receptionStalled(YxObject id, YxObject localInfo, YxResult result) = 0;
};

class YxDataTransferTransmissionObserver {
public:
    virtual ~YxDataTransferTransmissionObserver() {}
    virtual void transmissionStarted(YxObject id, YxObject localInfo, long totalSize) = 0;
    virtual void transmissionProgressed(YxObject id, YxObject localInfo, long transferredBytes, long totalBytes) = 0;
    virtual void transmissionCanceled(YxObject id, YxObject localInfo) = 0;
    virtual void transmissionFinished(YxObject id, YxObject localInfo) = 0;
    virtual void transmissionFailed(YxObject id, YxObject localInfo, YxError error) = 0;
    virtual void transmissionStalled(YxObject id, YxObject localInfo, YxResult result) = 0;
};

// Supplies the bytes of objects; 0x00010001 for identifiers that are not its own.
class YxDataTransferDataProvider {
public:
    virtual ~YxDataTransferDataProvider() {}
    virtual YxResult getObjectInfo(YxObject id, long* totalSize, YxObject* info) = 0;
    virtual YxResult getObjectData(YxObject id, long offset, long length, YxBlob* data, long* totalSize,
                                   bool* flag) = 0;
    virtual YxString getObjectIdString(YxObject id) = 0;
    virtual YxResult releaseProviderResources(YxObject id) = 0;
};

// Takes the objects a peer sends.
class YxDataTransferDataReceiver {
public:
    virtual ~YxDataTransferDataReceiver() {}
    virtual YxResult setObjectInfo(YxObject id, long totalSize, YxObject metadata, bool* complete) = 0;
    virtual YxResult setObjectData(YxObject id, long offset, YxBlob data, long totalSize, bool last,
                                   bool* complete) = 0;
    virtual YxResult releaseReceiverResources(YxObject id) = 0;
};

class YxDataTransferDownloadObserver {
public:
    virtual ~YxDataTransferDownloadObserver() {}
    virtual void infoDownloaded(YxObject id, long totalSize, YxObject metadata) = 0;
    virtual void infoDownloadFailed(YxObject id, YxError error) = 0;
    virtual void chunkDownloaded(YxObject id, long offset, YxBlob data, long totalSize, bool flag) = 0;
    virtual void chunkDownloadFailed(YxObject id, long offset, long length, YxError error) = 0;
    virtual void downloadCanceled(YxObject id) = 0;
    virtual void downloadCancelFailed(YxObject id, YxError error) = 0;
};

class YxDataTransferUploadObserver {
public:
    virtual ~YxDataTransferUploadObserver() {}
    virtual void infoUploaded(YxObject id, bool complete) = 0;
    virtual void infoUploadFailed(YxObject id, YxError error) = 0;
    virtual void chunkUploaded(YxObject id, long offset, long length, bool complete) = 0;
    virtual void chunkUploadFailed(YxObject id, long offset, long length, YxError error) = 0;
    virtual void uploadCanceled(YxObject id) = 0;
    virtual void uploadCancelFailed(YxObject id, YxError error) = 0;
};

// Single requests to the peer behind the relay; each answer arrives later through the
// observers.
class YxSimpleDataTransferService {
public:
    virtual ~YxSimpleDataTransferService() {}
    virtual YxResult downloadInfo(YxObject id) = 0;
    virtual YxResult downloadChunk(YxObject id, long offset, long length) = 0;
    virtual YxResult cancelDownload(YxObject id) = 0;
    virtual YxResult uploadInfo(YxObject id, long totalSize, YxObject info) = 0;
    virtual YxResult uploadChunk(YxObject id, long offset, YxBlob data, long totalSize, bool last) = 0;
    virtual YxResult cancelUpload(YxObject id) = 0;
    virtual void addDownloadObserver(YxDataTransferDownloadObserver* observer) = 0;
    virtual void removeDownloadObserver(YxDataTransferDownloadObserver* observer) = 0;
    virtual void addUploadObserver(YxDataTransferUploadObserver* observer) = 0;
    virtual void removeUploadObserver(YxDataTransferUploadObserver* observer) = 0;
    virtual void addDataReceiver(YxDataTransferDataReceiver* receiver) = 0;
    virtual void removeDataReceiver(YxDataTransferDataReceiver* receiver) = 0;
    virtual void addDataProvider(YxDataTransferDataProvider* provider) = 0;
    virtual void removeDataProvider(YxDataTransferDataProvider* provider) = 0;
};

// The large-object service as its callers see it.
class YxAutomatedDataTransferService {
public:
    virtual ~YxAutomatedDataTransferService() {}
    virtual YxResult activate() = 0;
    virtual YxResult startDownload(YxObject id, YxObject localInfo) = 0;
    virtual YxResult pauseDownload(YxObject id) = 0;
    virtual YxResult resumeDownload(YxObject id) = 0;
    virtual YxResult cancelDownload(YxObject id) = 0;
    virtual YxResult getDownloadStatus(YxObject id, bool* paused, long* transferredBytes, long* totalBytes) = 0;
    virtual YxObjectList getPendingDownloads() = 0;
    virtual YxResult cancelAllDownloads() = 0;
    virtual bool hasPendingDownloads() const = 0;
    virtual YxResult startUpload(YxObject id, YxObject localInfo) = 0;
    virtual YxResult pauseUpload(YxObject id) = 0;
    virtual YxResult resumeUpload(YxObject id) = 0;
    virtual YxResult cancelUpload(YxObject id) = 0;
    virtual YxResult cancelAllUploads() = 0;
    virtual YxResult getUploadStatus(YxObject id, bool* paused, long* transferredBytes, long* totalBytes) = 0;
    virtual YxObjectList getPendingUploads() = 0;
    virtual bool hasPendingUploads() const = 0;
    virtual YxObjectList getReceivedObjects() = 0;
    virtual YxResult getReceivedData(YxObject id, YxObject* localInfo, YxObject* metadata, YxInputStream** data,
                                     long* size) = 0;
    virtual YxResult consumeReceivedObject(YxObject id, YxAbstractFile** file) = 0;
    virtual void addReceptionObserver(YxDataTransferReceptionObserver* observer) = 0;
    virtual void removeReceptionObserver(YxDataTransferReceptionObserver* observer) = 0;
    virtual void addTransmissionObserver(YxDataTransferTransmissionObserver* observer) = 0;
    virtual void removeTransmissionObserver(YxDataTransferTransmissionObserver* observer) = 0;
    virtual void addDataProvider(YxDataTransferDataProvider* provider) = 0;
    virtual void removeDataProvider(YxDataTransferDataProvider* provider) = 0;
};
