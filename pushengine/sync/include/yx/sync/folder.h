// A folder as a synchronised record (data type 1). Its text form is the map's full one.
#pragma once

#include "yx/sync/sync_item_data.h"

class YxFolder : public YxSyncItemData {
public:
    // Sync folder ids 0 to 256 name the stores' special folders; the sync map allots the rest.
    static constexpr uint32_t kLastPredefinedFolderId = 0x100;
    static constexpr uint16_t kDataType = 1;

    YxFolder() = default;
    explicit YxFolder(const YxObject& data) : YxSyncItemData(data) {}
    YxFolder clone() const { return YxFolder(deepClone()); }

    YxResult applyAdds(const YxSyncItemData& update) override;
    // Every entry of the update whose value is not null replaces the folder's.
    YxResult applyUpdates(const YxSyncItemData& update) override;
    YxResult applyDeletes(const YxSyncItemData& update) override;
    bool isValidObject() const override;
    // The folder name.
    YxString toShortString() const override;

    YxResult setFolderName(const YxString& name) { return yx::sync::putValue(*this, Yx_KEY_SYNC_FOLDER_NAME, name); }
    YxString getFolderName() const { return getString(Yx_KEY_SYNC_FOLDER_NAME); }
    bool hasFolderName() const { return containsKey(Yx_KEY_SYNC_FOLDER_NAME); }

    static bool isPredefinedFolderId(uint32_t id) { return id <= kLastPredefinedFolderId; }
};
