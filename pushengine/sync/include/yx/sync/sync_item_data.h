// The item data that every synchronised record (mail, contact, appointment, voicemail,
// folder) derives from, and the local-only data that never travels in a sync item.
#pragma once

#include "yx/sync/sync_attachment.h"

// 0 is the most urgent; an item without the key has 10.
using YxSyncUpdatePriority = uint8_t;

// Data that belongs to the device only.
class YxSyncItemLocalData : public YxIntArrayMap {
public:
    YxSyncItemLocalData() = default;
    explicit YxSyncItemLocalData(const YxObject& data) : YxIntArrayMap(data) {}
    // Shares the data with a reference of its own.
    explicit YxSyncItemLocalData(YxIntArrayMapData* data);
    YxSyncItemLocalData clone() const { return YxSyncItemLocalData(deepClone()); }

    // After sending, a copy of the mail goes to the sent folder.
    YxResult setCopyToSentFlag(bool copy) { return yx::sync::putBoolean(*this, Yx_KEY_SYNC_COPY_TO_SENT_FLAG, copy); }
    bool getCopyToSentFlag() const { return getBoolean(Yx_KEY_SYNC_COPY_TO_SENT_FLAG, false); }
    // The platform port's own data for the item.
    YxResult setPlatformLocalData(const YxIntArrayMap& data)
    {
        return yx::sync::putValue(*this, Yx_KEY_SYNC_PLATFORM_LOCAL_DATA, data);
    }
    YxIntArrayMap getPlatformLocalData() const { return getIntArrayMap(Yx_KEY_SYNC_PLATFORM_LOCAL_DATA); }
};

class YxSyncItemData : public YxIntArrayMap {
public:
    static constexpr uint32_t kCompleteObject = 1;
    static constexpr YxSyncUpdatePriority kDefaultUpdatePriority = 10;
    // What a size lookup answers for an attachment that carries no size.
    static constexpr uint32_t kNoSize = 0xFFFFFFFF;

    YxSyncItemData() = default;
    explicit YxSyncItemData(const YxObject& data) : YxIntArrayMap(data) {}
    // The read template that asks for the whole item: a null one. A template names the keys
    // it wants, so an empty one (the default) asks for none.
    static YxSyncItemData wholeItem() { return YxSyncItemData(YxObject()); }
    // Shares the data with a reference of its own.
    explicit YxSyncItemData(YxIntArrayMapData* data);
    YxSyncItemData(const YxSyncItemData&) = default;
    YxSyncItemData& operator=(const YxSyncItemData&) = default;
    virtual ~YxSyncItemData() = default;
    YxSyncItemData clone() const { return YxSyncItemData(deepClone()); }

    // Merging a received update into this record: the base takes nothing and succeeds.
    virtual YxResult applyAdds(const YxSyncItemData& update);
    virtual YxResult applyUpdates(const YxSyncItemData& update);
    virtual YxResult applyDeletes(const YxSyncItemData& update);
    // Logs the first fault on "sync.common".
    virtual bool isValidObject() const;
    virtual YxString toShortString() const;

    YxResult setDataFlags(uint32_t flags) { return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_DATA_FLAGS, flags); }
    uint32_t getDataFlags() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_DATA_FLAGS); }
    bool hasDataFlags() const { return containsKey(Yx_KEY_SYNC_DATA_FLAGS); }
    bool isCompleteObject() const { return (getDataFlags() & kCompleteObject) != 0; }
    YxResult setCompleteObject() { return setDataFlags(getDataFlags() | kCompleteObject); }
    YxResult setPartialObject() { return setDataFlags(getDataFlags() & ~kCompleteObject); }
    YxResult setRequestId(uint32_t id) { return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_REQUEST_ID, id); }
    uint32_t getRequestId() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_REQUEST_ID); }
    bool hasRequestId() const { return containsKey(Yx_KEY_SYNC_REQUEST_ID); }
    YxResult setIsResponseEnd(bool end) { return yx::sync::putBoolean(*this, Yx_KEY_SYNC_IS_RESPONSE_END, end); }
    bool isResponseEnd() const { return getBoolean(Yx_KEY_SYNC_IS_RESPONSE_END, false); }
    YxResult setUpdatePriority(YxSyncUpdatePriority priority)
    {
        return yx::sync::putShort(*this, Yx_KEY_SYNC_UPDATE_PRIORITY, priority);
    }
    YxSyncUpdatePriority getUpdatePriority() const
    {
        return static_cast<YxSyncUpdatePriority>(getShort(Yx_KEY_SYNC_UPDATE_PRIORITY, kDefaultUpdatePriority));
    }
    YxResult setLocalData(const YxSyncItemLocalData& data)
    {
        return yx::sync::putValue(*this, Yx_KEY_SYNC_LOCAL_DATA, data);
    }
    YxSyncItemLocalData getLocalData() const { return YxSyncItemLocalData(getIntArrayMap(Yx_KEY_SYNC_LOCAL_DATA)); }
    bool hasLocalData() const { return containsKey(Yx_KEY_SYNC_LOCAL_DATA); }

    // "Utility error" for an attachment without a file name; it is shared, not copied.
    YxResult addAttachment(const YxSyncAttachment& attachment);
    YxResult addAttachment(const YxString& filename, uint32_t fullSize, const YxString& contentType);
    // The first attachment of that exact name whose size is `size` or unknown, with its
    // position in *indexOut (kNoSize when none); an empty attachment when none matches, a
    // null one for a null name (indexOut untouched then).
    YxSyncAttachment getAttachment(const YxString& filename, uint32_t size, uint32_t* indexOut = nullptr) const;
    // Null when there is none.
    YxObjectList getAttachmentList() const { return getList(Yx_KEY_SYNC_ATTACHMENT_LIST); }
    bool hasAttachments() const { return containsKey(Yx_KEY_SYNC_ATTACHMENT_LIST); }
    // As getAttachment, sizes by the full size only; the match leaves the list.
    YxSyncAttachment removeAttachment(const YxString& filename, uint32_t size);
    // Replaces the attachment that has the same name and size.
    YxResult updateAttachment(const YxSyncAttachment& attachment);
    // The estimated size when known, else the full size, else the data's size, else kNoSize.
    static uint32_t getAttachmentSize(const YxSyncAttachment& attachment);
};
