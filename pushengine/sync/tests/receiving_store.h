// A data store for received-change tests: items and folders by native number, each with its
// data, every write giving a new change key; its answers (a failing add, a store not ready,
// folders gone) set by the test.
#pragma once

#include <map>
#include <set>
#include <string>

#include "sync_map_ids.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/sync/sync_keys.h"
#include "yx/sync/sync_package.h"

namespace yx::test {

// Items and folders by native number, each with its data; every write gives a new key.
struct ReceivingStore : YxSyncDataStore {
    // The key of the item data that tells duplicates apart.
    static constexpr int32_t kPayload = 0x7001;
    using NativeFolder = NumberedFolder<-1>;

    YxResult addItem(Folder*, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override
    {
        if (addAnswer == yx::kFailed)
            return addAnswer;
        const uint64_t value = next++;
        items[value] = data.deepClone();
        *outItem = new MapNativeId(value);
        *outKey = new PrefixedKey("k" + std::to_string(value));
        return addAnswer;
    }
    bool hasItem(Folder*, Item* item) override { return items.count(valueOf(item)) != 0; }
    YxResult getItem(Folder*, Item* item, YxSyncItemData& data, const YxSyncItemData&) override
    {
        if (!items.count(valueOf(item)))
            return yx::kNotFound;
        data = YxSyncItemData(items[valueOf(item)].deepClone());
        return yx::kOk;
    }
    YxResult updateItem(Folder*, Item* item, const YxSyncItemData& data, Folder*, Item** outItem,
                        ChangeKey** outKey) override
    {
        if (!items.count(valueOf(item)))
            return yx::kNotFound;
        items[valueOf(item)] = data.deepClone();
        *outItem = new MapNativeId(valueOf(item));
        *outKey = new PrefixedKey("u" + std::to_string(++writes));
        return yx::kOk;
    }
    YxResult deleteItem(Folder*, Item* item) override { return items.erase(valueOf(item)) ? yx::kOk : yx::kNotFound; }
    YxResult findDuplicate(Folder*, const YxSyncItemData& data, Item** outItem) override
    {
        for (const auto& [value, held] : items)
            if (held.getInt(kPayload, -1) == data.getInt(kPayload, -2)) {
                *outItem = new MapNativeId(value);
                return yx::kOk;
            }
        return yx::kNothingToDo;
    }
    YxResult mergeEntries(const YxSyncItemData& first, const YxSyncItemData& second, YxSyncItemData& merged) override
    {
        merged = YxSyncItemData(first.deepClone());
        merged.putInt(0x7002, second.getInt(0x7002, 0) + first.getInt(0x7002, 0) + 100);
        return yx::kOk;
    }
    YxResult processReceivedItemResponse(Folder* folder, Item* item, const YxSyncItemData& data, Item** outItem,
                                         ChangeKey** outKey) override
    {
        return updateItem(folder, item, data, nullptr, outItem, outKey);
    }
    // A reset starts the content afresh.
    YxResult resetData() override
    {
        items.clear();
        return yx::kOk;
    }
    YxResult prepareForProcessingReceivedItem(const YxSyncItem&) override
    {
        if (notReadyFor > 0) {
            --notReadyFor;
            return yx::sync::kTemporaryFailure;
        }
        return yx::kOk;
    }
    YxResult checkForUpdatesRequested() override
    {
        ++checks;
        return yx::kOk;
    }
    bool hasFolder(Folder* folder) override { return !goneFolders.count(valueOf(folder)); }
    YxResult deleteFolder(Folder*) override
    {
        ++foldersDeleted;
        return yx::kOk;
    }
    static uint64_t valueOf(Item* item) { return nativeNumberOf<NativeFolder>(item); }

    std::map<uint64_t, YxIntArrayMap> items;
    uint64_t next = 1000;
    int writes = 0;
    int foldersDeleted = 0;
    int checks = 0;
    int notReadyFor = 0;
    std::set<uint64_t> goneFolders;
    YxResult addAnswer = yx::kOk;
};

}  // namespace yx::test
