#include "yx/sync/folder.h"

#include "yx/sync/record_check.h"

YxResult YxFolder::applyAdds(const YxSyncItemData&) { return yx::kOk; }
YxResult YxFolder::applyDeletes(const YxSyncItemData&) { return yx::kOk; }

YxResult YxFolder::applyUpdates(const YxSyncItemData& update)
{
    if (update.isNull())
        return yx::kOk;
    for (int32_t i = 0; i < update.getCount(); ++i) {
        if (update.getAt(i).isNull())
            continue;
        const YxResult put = yx::sync::putValue(*this, update.getKeyAt(i), update.getAt(i));
        if (yx::failed(put))
            return put;
    }
    return yx::kOk;
}

bool YxFolder::isValidObject() const
{
    static constexpr yx::sync::KeyRule kRules[] = {
        {Yx_KEY_SYNC_FOLDER_NAME, YX_TYPE_STRING, "get(Yx_KEY_SYNC_FOLDER_NAME)", false},
    };
    return YxSyncItemData::isValidObject() && yx::sync::checkRecord(*this, kRules);
}

YxString YxFolder::toShortString() const { return getFolderName(); }
