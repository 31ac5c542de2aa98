// The record of one body or attachment download that IPC clients follow: answered when the
// download is asked for, changed in place as the transfer reports, and sent as the data of
// every "DownloadProgress" event.
#pragma once

#include <cstdint>

#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/string.h"

enum YxDeviceIPCObjectDownloadStatusType : int32_t {
    Yx_DOWNLOAD_STARTED = 1,
    Yx_DOWNLOAD_IN_PROGRESS = 2,
    Yx_DOWNLOAD_CANCELED = 3,
    Yx_DOWNLOAD_FINISHED = 4,
    Yx_DOWNLOAD_STALLED = 5,
    Yx_DOWNLOAD_FAILED = 6,
};

class YxDeviceIPCObjectDownloadInfo : public YxIntArrayMap {
public:
    static constexpr int32_t kAccountId = 0x10701F;
    static constexpr int32_t kContentId = 0x107020;
    static constexpr int32_t kItemId = 0x107021;
    static constexpr int32_t kItemFolderId = 0x107022;
    static constexpr int32_t kStatus = 0x107023;
    static constexpr int32_t kCurrentSize = 0x107024;
    static constexpr int32_t kTotalSize = 0x107025;
    static constexpr int32_t kError = 0x107026;
    static constexpr int32_t kIsBody = 0x107027;
    static constexpr int32_t kAttachmentIndex = 0x107028;
    static constexpr int32_t kDestinationPath = 0x107029;
    static constexpr int32_t kFileName = 0x10702A;

    YxDeviceIPCObjectDownloadInfo() = default;
    // A view of that map: changes go to it.
    explicit YxDeviceIPCObjectDownloadInfo(const YxObject& map) : YxIntArrayMap(map) {}

    void setAccountId(uint8_t id) { putShort(kAccountId, id); }
    void setContentId(uint16_t id) { putShort(kContentId, static_cast<int16_t>(id)); }
    void setItemId(const YxString& id) { put(kItemId, id); }
    void setReceptionStatus(YxDeviceIPCObjectDownloadStatusType status) { putInt(kStatus, status); }
    void setCurrentSize(uint32_t size) { putInt(kCurrentSize, static_cast<int32_t>(size)); }
    void setTotalSize(uint32_t size) { putInt(kTotalSize, static_cast<int32_t>(size)); }
    void setReceptionError(const YxError& error) { put(kError, error); }
    void setIsBody(bool body) { putBoolean(kIsBody, body); }
    // Null when the client named no file.
    YxString getDestinationFilePath() const { return getString(kDestinationPath); }
};
