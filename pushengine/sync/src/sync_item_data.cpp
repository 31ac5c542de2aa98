#include "yx/sync/sync_item_data.h"

#include "yx/sync/record_check.h"
#include "yx/base/logger.h"

namespace {

bool sameName(const YxString& a, const YxString& b) { return !a.isNull() && !b.isNull() && a.text().equals(b.text()); }

// How removal sizes an element: the data info's full size, not its estimate.
uint32_t fullSizeOf(const YxSyncAttachment& attachment)
{
    if (attachment.hasDataInfo())
        return attachment.getDataInfo().getFullSize();
    if (attachment.hasData())
        return attachment.getData().getSize();
    return YxSyncItemData::kNoSize;
}

// The first element of that name whose size (by sizeOf) is `size` or unknown; -1 when none.
template <typename SizeOf>
int64_t findAttachment(const YxObjectList& list, const YxString& filename, uint32_t size, SizeOf sizeOf)
{
    if (list.isNull())
        return -1;
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        const YxSyncAttachment element(list.getAt(i));
        if (element.getType() != YX_TYPE_INT_ARRAY_MAP || !sameName(element.getFilename(), filename))
            continue;
        const uint32_t elementSize = sizeOf(element);
        if (elementSize == size || elementSize == YxSyncItemData::kNoSize)
            return i;
    }
    return -1;
}

}  // namespace

YxSyncItemData::YxSyncItemData(YxIntArrayMapData* data) : YxIntArrayMap(data)
{
    if (data)
        data->addRef();
}

YxSyncItemLocalData::YxSyncItemLocalData(YxIntArrayMapData* data) : YxIntArrayMap(data)
{
    if (data)
        data->addRef();
}

YxResult YxSyncItemData::applyAdds(const YxSyncItemData&) { return yx::kOk; }
YxResult YxSyncItemData::applyUpdates(const YxSyncItemData&) { return yx::kOk; }
YxResult YxSyncItemData::applyDeletes(const YxSyncItemData&) { return yx::kOk; }

YxString YxSyncItemData::toShortString() const { return YxString(u"<generic sync item>"); }

bool YxSyncItemData::isValidObject() const
{
    static constexpr yx::sync::KeyRule kRules[] = {
        {Yx_KEY_SYNC_DATA_FLAGS, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_DATA_FLAGS)", false},
        {Yx_KEY_SYNC_REQUEST_ID, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_REQUEST_ID)", false},
        {Yx_KEY_SYNC_IS_RESPONSE_END, YX_TYPE_BOOLEAN, "get(Yx_KEY_SYNC_IS_RESPONSE_END)", false},
        {Yx_KEY_SYNC_UPDATE_PRIORITY, YX_TYPE_SHORT, "get(Yx_KEY_SYNC_UPDATE_PRIORITY)", false},
        {Yx_KEY_SYNC_ATTACHMENT_LIST, YX_TYPE_LIST, "get(Yx_KEY_SYNC_ATTACHMENT_LIST)", false},
    };
    if (!yx::sync::checkRecord(*this, kRules))
        return false;
    const YxObjectList list = getAttachmentList();
    for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
        const YxSyncAttachment element(list.getAt(i));
        if (element.isNull() || !element.isValidObject())
            return false;
    }
    return true;
}

uint32_t YxSyncItemData::getAttachmentSize(const YxSyncAttachment& attachment)
{
    if (attachment.hasDataInfo()) {
        const YxPartialSyncDataInfo info = attachment.getDataInfo();
        if (info.isNull())
            return 0;
        return info.getEstSize() != 0 ? info.getEstSize() : info.getFullSize();
    }
    if (attachment.hasData())
        return attachment.getData().getSize();
    return kNoSize;
}

YxResult YxSyncItemData::addAttachment(const YxSyncAttachment& attachment)
{
    if (attachment.isNull() || attachment.getFilename().isNull())
        return yx::kUtilityError;
    YxObjectList list = getAttachmentList();
    if (list.isNull()) {
        list = YxObjectList(4);
        if (list.isNull())
            return yx::kOutOfMemory;
    }
    const YxResult added = list.add(attachment);
    if (yx::failed(added))
        return added;
    return yx::sync::putValue(*this, Yx_KEY_SYNC_ATTACHMENT_LIST, list);
}

YxResult YxSyncItemData::addAttachment(const YxString& filename, uint32_t fullSize, const YxString& contentType)
{
    return addAttachment(YxSyncAttachment(filename, fullSize, contentType));
}

YxSyncAttachment YxSyncItemData::getAttachment(const YxString& filename, uint32_t size, uint32_t* indexOut) const
{
    if (filename.isNull())
        return YxSyncAttachment(YxObject());
    if (indexOut)
        *indexOut = kNoSize;
    const YxObjectList list = getAttachmentList();
    const int64_t at = findAttachment(list, filename, size, getAttachmentSize);
    if (at < 0)
        return YxSyncAttachment();
    if (indexOut)
        *indexOut = static_cast<uint32_t>(at);
    return YxSyncAttachment(list.getAt(static_cast<uint32_t>(at)));
}

YxSyncAttachment YxSyncItemData::removeAttachment(const YxString& filename, uint32_t size)
{
    if (filename.isNull())
        return YxSyncAttachment(YxObject());
    YxObjectList list = getAttachmentList();
    const int64_t at = findAttachment(list, filename, size, fullSizeOf);
    if (at < 0)
        return YxSyncAttachment();
    const YxSyncAttachment removed(list.removeAt(static_cast<uint32_t>(at)));
    yx::sync::putValue(*this, Yx_KEY_SYNC_ATTACHMENT_LIST, list);
    return removed;
}

YxResult YxSyncItemData::updateAttachment(const YxSyncAttachment& attachment)
{
    if (attachment.isNull() || attachment.getFilename().isNull())
        return yx::kFailed;
    if (YxLogger* log = YxLogger::getLogger("sync.common"); log && log->isDebugEnabled())
        log->debug("YxSyncItemData::updateAttachment [attachment=%ws]", attachment.toString().c_str());
    YxObjectList list = getAttachmentList();
    const int64_t at = findAttachment(list, attachment.getFilename(), getAttachmentSize(attachment), getAttachmentSize);
    if (at < 0)
        return yx::kNotFound;
    const YxResult replaced = list.setAt(static_cast<uint32_t>(at), attachment);
    return yx::failed(replaced) ? replaced : yx::sync::putValue(*this, Yx_KEY_SYNC_ATTACHMENT_LIST, list);
}
