// An attachment of a synchronised item and the partial-download information of a byte stream
// or a list. Records are handles over shared maps: a copy shares the map, clone copies it.
#pragma once

#include "yx/base/maps.h"
#include "yx/sync/record_values.h"
#include "yx/sync/sync_keys.h"

// How much of a byte stream (a body or an attachment) is present.
class YxPartialSyncDataInfo : public YxIntArrayMap {
public:
    YxPartialSyncDataInfo() = default;
    explicit YxPartialSyncDataInfo(const YxObject& data) : YxIntArrayMap(data) {}
    YxPartialSyncDataInfo clone() const { return YxPartialSyncDataInfo(deepClone()); }

    YxResult setFullSize(uint32_t size)
    {
        return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, size);
    }
    uint32_t getFullSize() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_FULL_SIZE); }
    bool hasFullSize() const { return containsKey(Yx_KEY_SYNC_PARTIAL_DATA_FULL_SIZE); }
    YxResult setEstSize(uint32_t size) { return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE, size); }
    uint32_t getEstSize() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE); }
    bool hasEstSize() const { return containsKey(Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE); }
    YxResult setStartPos(uint32_t offset)
    {
        return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_START_POS, offset);
    }
    uint32_t getStartPos() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_START_POS); }
    bool hasStartPos() const { return containsKey(Yx_KEY_SYNC_PARTIAL_DATA_START_POS); }
    YxResult setRequestedSize(int32_t size)
    {
        return yx::sync::putInt(*this, Yx_KEY_SYNC_PARTIAL_REQUESTED_SIZE, size);
    }
    int32_t getRequestedSize() const { return getInt(Yx_KEY_SYNC_PARTIAL_REQUESTED_SIZE, 0); }
    bool hasRequestedSize() const { return containsKey(Yx_KEY_SYNC_PARTIAL_REQUESTED_SIZE); }

    bool isValidObject() const;
};

// Which slice of a long list was fetched. The full count's reader is named getFullSize.
class YxPartialSyncListInfo : public YxIntArrayMap {
public:
    YxPartialSyncListInfo() = default;
    explicit YxPartialSyncListInfo(const YxObject& data) : YxIntArrayMap(data) {}
    YxPartialSyncListInfo clone() const { return YxPartialSyncListInfo(deepClone()); }

    YxResult setFullCount(uint32_t count)
    {
        return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_FULL_COUNT, count);
    }
    uint32_t getFullSize() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_FULL_COUNT); }
    bool hasFullSize() const { return containsKey(Yx_KEY_SYNC_PARTIAL_DATA_FULL_COUNT); }
    YxResult setStartIndex(uint32_t index)
    {
        return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_START_INDEX, index);
    }
    uint32_t getStartIndex() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_START_INDEX); }
    bool hasStartIndex() const { return containsKey(Yx_KEY_SYNC_PARTIAL_DATA_START_INDEX); }
    YxResult setRequestedCount(uint32_t count)
    {
        return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT, count);
    }
    uint32_t getRequestedCount() const
    {
        return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT);
    }
    bool hasRequestedCount() const { return containsKey(Yx_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT); }

    bool isValidObject() const;
};

class YxSyncAttachment : public YxIntArrayMap {
public:
    YxSyncAttachment() = default;
    explicit YxSyncAttachment(const YxObject& data) : YxIntArrayMap(data) {}
    // The file name, data info holding only the full size, and the content type.
    YxSyncAttachment(const YxString& filename, uint32_t fullSize, const YxString& contentType);
    YxSyncAttachment clone() const { return YxSyncAttachment(deepClone()); }

    YxResult setFilename(const YxString& name) { return yx::sync::putValue(*this, Yx_KEY_SYNC_FILENAME, name); }
    YxString getFilename() const { return getString(Yx_KEY_SYNC_FILENAME); }
    bool hasFilename() const { return containsKey(Yx_KEY_SYNC_FILENAME); }
    YxResult setDisplayName(const YxString& name)
    {
        return yx::sync::putValue(*this, Yx_KEY_SYNC_ATTACHMENT_DISPLAY_NAME, name);
    }
    YxString getDisplayName() const { return getString(Yx_KEY_SYNC_ATTACHMENT_DISPLAY_NAME); }
    bool hasDisplayName() const { return containsKey(Yx_KEY_SYNC_ATTACHMENT_DISPLAY_NAME); }
    YxResult setContentType(const YxString& type) { return yx::sync::putValue(*this, Yx_KEY_SYNC_CONTENT_TYPE, type); }
    YxString getContentType() const { return getString(Yx_KEY_SYNC_CONTENT_TYPE); }
    bool hasContentType() const { return containsKey(Yx_KEY_SYNC_CONTENT_TYPE); }
    YxResult setContentId(const YxString& id) { return yx::sync::putValue(*this, Yx_KEY_SYNC_CONTENT_ID, id); }
    YxString getContentId() const { return getString(Yx_KEY_SYNC_CONTENT_ID); }
    bool hasContentId() const { return containsKey(Yx_KEY_SYNC_CONTENT_ID); }
    YxResult setContentLocation(const YxString& location)
    {
        return yx::sync::putValue(*this, Yx_KEY_SYNC_CONTENT_LOCATION, location);
    }
    YxString getContentLocation() const { return getString(Yx_KEY_SYNC_CONTENT_LOCATION); }
    bool hasContentLocation() const { return containsKey(Yx_KEY_SYNC_CONTENT_LOCATION); }
    YxResult setContentURI(const YxString& uri) { return yx::sync::putValue(*this, Yx_KEY_SYNC_CONTENT_URI, uri); }
    YxString getContentURI() const { return getString(Yx_KEY_SYNC_CONTENT_URI); }
    bool hasContentURI() const { return containsKey(Yx_KEY_SYNC_CONTENT_URI); }
    YxResult setIsDownloaded(bool downloaded)
    {
        return yx::sync::putBoolean(*this, Yx_KEY_SYNC_IS_DOWNLOADED, downloaded);
    }
    bool getIsDownloaded() const { return getBoolean(Yx_KEY_SYNC_IS_DOWNLOADED, false); }
    YxResult setContentCanDownload(bool can)
    {
        return yx::sync::putBoolean(*this, Yx_KEY_SYNC_CONTENT_CAN_DOWNLOAD, can);
    }
    bool getContentCanDownload() const { return getBoolean(Yx_KEY_SYNC_CONTENT_CAN_DOWNLOAD, true); }
    bool hasContentCanDownload() const { return containsKey(Yx_KEY_SYNC_CONTENT_CAN_DOWNLOAD); }
    YxResult setDataInfo(const YxPartialSyncDataInfo& info)
    {
        return yx::sync::putValue(*this, Yx_KEY_SYNC_ATTACHMENT_DATA_INFO, info);
    }
    YxPartialSyncDataInfo getDataInfo() const
    {
        return YxPartialSyncDataInfo(getIntArrayMap(Yx_KEY_SYNC_ATTACHMENT_DATA_INFO));
    }
    bool hasDataInfo() const { return containsKey(Yx_KEY_SYNC_ATTACHMENT_DATA_INFO); }
    YxResult setData(const YxBlob& data) { return yx::sync::putValue(*this, Yx_KEY_SYNC_ATTACHMENT_DATA, data); }
    YxBlob getData() const { return getBlob(Yx_KEY_SYNC_ATTACHMENT_DATA); }
    bool hasData() const { return containsKey(Yx_KEY_SYNC_ATTACHMENT_DATA); }
    // The in-process reference of an open input stream that supplies the bytes; it means
    // nothing outside the running engine.
    YxResult setDataStream(int64_t stream)
    {
        return yx::sync::putLong(*this, Yx_KEY_SYNC_ATTACHMENT_DATA_STREAM, stream);
    }
    int64_t getDataStream() const { return getLong(Yx_KEY_SYNC_ATTACHMENT_DATA_STREAM, 0); }
    bool hasDataStream() const { return containsKey(Yx_KEY_SYNC_ATTACHMENT_DATA_STREAM); }

    bool isValidObject() const;
};
