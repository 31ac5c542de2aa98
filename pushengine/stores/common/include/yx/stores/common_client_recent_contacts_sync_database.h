// The recent-contacts store: the people the user used lately, newest first, at most 50,
// kept as contacts in an object database of their own ("rcdb"). It has one implicit folder
// and nothing of it goes to a server. A contact used again (same name, formatted name or
// e-mail address) keeps the fields it was first stored with; only its last-used time moves.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/stores/common_client_sync_database.h"

class YxSimpleDb;

class YxCommonClientRecentContactsSyncDatabase : public YxCommonClientSyncDatabase {
public:
    // The time an entry was last used (a date-time), the store's own key.
    static constexpr int32_t kLastUsedKey = 0x10201F;
    static constexpr int32_t kDefaultMaxEntries = 50;

    YxCommonClientRecentContactsSyncDatabase(YxCommonSyncDatabaseContext* context,
                                             YxCommonSyncDatabaseService* service);
    ~YxCommonClientRecentContactsSyncDatabase() override;

    YxResult initialize(const YxString& name) override;
    // Most recently used first.
    IdList getItemList(Folder* folder) override;
    // Public contact keys in the chain address the stored contact's values.
    IdList getItemList(Folder* folder, uint32_t sortKey, bool ascending, const YxCondition* chain, int32_t start,
                       int32_t limit) override;
    // Stamps the record's last-used time (the caller's record shares it); a duplicate only
    // has its time moved. The oldest entries past the limit go.
    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override;
    bool hasItem(Folder* folder, Item* item) override;
    // The data shares the cached record.
    YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& templateData) override;
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder, Item** outItem,
                        ChangeKey** outKey) override;
    YxResult deleteItem(Folder* folder, Item* item) override;
    // By name parts, else formatted name; then, when nothing was found, by e-mail address.
    YxResult findDuplicate(Folder* folder, const YxSyncItemData& data, Item** outItem) override;
    YxResult mergeEntries(const YxSyncItemData& first, const YxSyncItemData& second, YxSyncItemData& merged) override;
    YxResult pruneOldItems() override { return yx::kOk; }
    YxResult processReceivedItemResponse(Folder*, Item*, const YxSyncItemData&, Item**, ChangeKey**) override
    {
        return yx::kOk;
    }
    YxResult resetData() override;
    // The stored record with the update's last-used time (now, in UTC, when it has none).
    YxSyncItemData mergeSyncItems(const YxSyncItemData& stored, const YxSyncItemData& update) override;

    int32_t getMaxEntries() const { return maxEntries_; }

private:
    // Now, but always later than the last stamp handed out, so that entries used within one
    // millisecond still keep their order.
    YxDateTime nextLastUsedTime();
    YxResult fillOutputs(int64_t id, Item** outItem, ChangeKey** outKey);
    Item* firstMatch(Folder* folder, uint32_t sortKey, const YxCondition* chain);

    YxSimpleDb* database_ = nullptr;
    int32_t maxEntries_ = kDefaultMaxEntries;
    YxArrayMap cache_;
    int64_t lastStamp_ = 0;
};
