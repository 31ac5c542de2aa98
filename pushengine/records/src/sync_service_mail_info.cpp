#include "yx/records/sync_service_mail_info.h"

#include "yx/records/mail.h"
#include "yx/sync/folder.h"

YxString YxSyncServiceMailInfo::toShortString(const YxSyncItemData& data, uint16_t dataType) const
{
    if (dataType == YxFolder::kDataType)
        return YxFolder(data).toShortString();
    return YxMail(data).toShortString(8, 1);
}

bool YxSyncServiceMailInfo::isObjectValid(const YxSyncItemData& data, uint16_t dataType) const
{
    if (dataType == YxFolder::kDataType)
        return YxFolder(data).isValidObject();
    return YxMail(data).isValidObject();
}
