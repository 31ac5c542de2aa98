#include "yx/sync/sync_attachment.h"

#include "yx/sync/record_check.h"

YxSyncAttachment::YxSyncAttachment(const YxString& filename, uint32_t fullSize, const YxString& contentType)
{
    setFilename(filename);
    YxPartialSyncDataInfo info;
    info.setFullSize(fullSize);
    setDataInfo(info);
    setContentType(contentType);
}

bool YxSyncAttachment::isValidObject() const
{
    static constexpr yx::sync::KeyRule kRules[] = {
        {Yx_KEY_SYNC_FILENAME, YX_TYPE_STRING, "get(Yx_KEY_SYNC_FILENAME)", false},
        {Yx_KEY_SYNC_CONTENT_TYPE, YX_TYPE_STRING, "get(Yx_KEY_SYNC_CONTENT_TYPE)", false},
        {Yx_KEY_SYNC_ATTACHMENT_DATA_INFO, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_SYNC_ATTACHMENT_DATA_INFO)", false},
        {Yx_KEY_SYNC_ATTACHMENT_DATA, YX_TYPE_BLOB, "get(Yx_KEY_SYNC_ATTACHMENT_DATA)", false},
    };
    if (!yx::sync::checkRecord(*this, kRules))
        return false;
    const YxPartialSyncDataInfo info = getDataInfo();
    return info.isNull() || info.isValidObject();
}

bool YxPartialSyncDataInfo::isValidObject() const
{
    static constexpr yx::sync::KeyRule kRules[] = {
        {Yx_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_PARTIAL_DATA_FULL_SIZE)", false},
        {Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE)", false},
        {Yx_KEY_SYNC_PARTIAL_DATA_START_POS, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_PARTIAL_DATA_START_POS)", false},
        {Yx_KEY_SYNC_PARTIAL_REQUESTED_SIZE, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_PARTIAL_REQUESTED_SIZE)", false},
    };
    return yx::sync::checkRecord(*this, kRules);
}

bool YxPartialSyncListInfo::isValidObject() const
{
    static constexpr yx::sync::KeyRule kRules[] = {
        {Yx_KEY_SYNC_PARTIAL_DATA_FULL_COUNT, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_PARTIAL_DATA_FULL_COUNT)", false},
        {Yx_KEY_SYNC_PARTIAL_DATA_START_INDEX, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_PARTIAL_DATA_START_INDEX)", false},
        {Yx_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT)",
         false},
    };
    return yx::sync::checkRecord(*this, kRules);
}
