#include "yx/records/message_task_data.h"

YxString YxCommonClientMessageSoftDeleteTaskData::getItemId() const
{
    const YxObject id = isNull() ? YxObject() : get(kItemId);
    return YxString(id.getType() == YX_TYPE_STRING ? id : YxObject());
}

YxObjectList YxCommonClientBuildMessageConversationTaskData::getItemIds() const
{
    const YxObject ids = isNull() ? YxObject() : get(kItemIds);
    return YxObjectList(ids.getType() == YX_TYPE_LIST ? ids : YxObject());
}
