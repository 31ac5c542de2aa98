// The identifier under which one body or one attachment of one mail travels through the
// transfer service, which hands it back in every callback.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/string.h"

class YxMailAttachmentDataTransferIdentifier : public YxIntArrayMap {
public:
    static constexpr int32_t kMailId = 0x100C01;
    static constexpr int32_t kFileName = 0x100C11;
    static constexpr int32_t kContentUri = 0x100C26;
    static constexpr int32_t kFullSize = 0x100C32;
    static constexpr int32_t kEstimatedSize = 0x100C38;
    static constexpr int32_t kContentType = 0x10180A;

    YxMailAttachmentDataTransferIdentifier() = default;
    explicit YxMailAttachmentDataTransferIdentifier(const YxObject& id) : YxIntArrayMap(id) {}

    void setMailId(int32_t id) { putInt(kMailId, id); }
    int32_t getMailId() const { return getInt(kMailId, 0); }
    void setAttachmentName(const YxString& name) { put(kFileName, name); }
    YxString getAttachmentName() const { return getString(kFileName); }
    // A body's identifier names no file.
    bool isBodyRequest() const { return !containsKey(kFileName); }
    void setAttachmentSize(int32_t size) { putInt(kFullSize, size); }
    int32_t getAttachmentSize() const { return getInt(kFullSize, 0); }
    void setApproximateAttachmentSize(int32_t size) { putInt(kEstimatedSize, size); }
    int32_t getApproximateAttachmentSize() const { return getInt(kEstimatedSize, 0); }
    void setContentUri(const YxString& uri) { put(kContentUri, uri); }
    YxString getContentUri() const { return getString(kContentUri); }
    void setContentType(const YxString& type) { put(kContentType, type); }
    YxString getContentType() const { return getString(kContentType); }
};
