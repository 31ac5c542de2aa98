// A sync database in memory for the tests of the stores and of their users: identifiers of
// 8 bytes, items as maps, every change reported to the handlers as a platform store reports
// it, items a test makes unreadable, and the calls it received in order.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "yx/base/streams.h"
#include "yx/stores/client_sync_database.h"

namespace yx::test {

// Serves as item and folder identifier; 16 hexadecimal characters in text.
class TestId : public YxSyncFolderIdentifier {
public:
    explicit TestId(uint64_t v = 0) : value(v) {}
    uint32_t getHashCode() const override { return static_cast<uint32_t>(value); }
    bool equals(const YxSyncItemIdentifier* other) const override
    {
        return other && static_cast<const TestId*>(other)->value == value;
    }
    uint16_t getDataType() const override { return 101; }
    YxResult serialize(YxOutputStream* out) const override { return out->writeLong(static_cast<int64_t>(value)); }
    YxResult deserialize(YxInputStream* in) override { return in->readLong(&value); }
    bool isFolderPredefined() const override { return value <= 0x100; }
    uint64_t value;
};

class TestKey : public YxSyncItemChangeKey {
public:
    uint32_t getHashCode() const override { return 0; }
    bool equals(const YxSyncItemChangeKey* other) const override { return other == this; }
    YxResult serialize(YxOutputStream*) const override { return yx::kOk; }
    YxResult deserialize(YxInputStream*) override { return yx::kOk; }
};

// Handles that release their identifier.
struct Held {
    explicit Held(uint64_t v) : id(new TestId(v)) {}
    ~Held() { id->release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    TestId* operator->() const { return id; }
    operator TestId*() const { return id; }
    TestId* id;
};

class MemoryDatabase : public YxClientSyncDatabase {
public:
    // Records under their ids, in id order (the folder list form's order).
    std::map<uint64_t, YxSyncItemData> items;
    std::set<uint64_t> unreadable;
    std::vector<std::string> calls;
    YxClientSyncService* service = nullptr;
    int reads = 0;

    using YxClientSyncDatabase::createItemIdentifier;
    using YxClientSyncDatabase::getItemList;

    static uint64_t idOf(const YxSyncItemIdentifier* id) { return static_cast<const TestId*>(id)->value; }

    IdList getItemList(Folder*) override
    {
        IdList list;
        for (const auto& entry : items) {
            auto* id = new TestId(entry.first);
            list.add(id);
            id->release();
        }
        return list;
    }
    Item* createItemIdentifier() override { return new TestId; }
    YxResult getSyncItemIdentifier(Item* item, int32_t* syncId) override
    {
        *syncId = static_cast<int32_t>(idOf(item));
        return yx::kOk;
    }
    Folder* createFolderIdentifier() override { return new TestId; }
    ChangeKey* createItemChangeKey() override { return new TestKey; }
    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey**) override
    {
        const uint64_t id = items.empty() ? 1 : items.rbegin()->first + 1;
        items[id] = YxSyncItemData(data.deepClone());
        calls.push_back("add " + std::to_string(id));
        auto* made = new TestId(id);
        if (outItem)
            *outItem = made;
        const YxResult r = notifyHandlers(service, made, folder, folder, Yx_SYNC_OP_ADDED, nullptr, &data);
        if (!outItem)
            made->release();
        return r;
    }
    bool hasItem(Folder*, Item* item) override { return items.count(idOf(item)) != 0; }
    YxResult getItem(Folder*, Item* item, YxSyncItemData& data, const YxSyncItemData&) override
    {
        ++reads;
        const auto at = items.find(idOf(item));
        if (at == items.end() || unreadable.count(at->first))
            return yx::kNotFound;
        data = at->second;
        return yx::kOk;
    }
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder, Item**,
                        ChangeKey**) override
    {
        items[idOf(item)] = YxSyncItemData(data.deepClone());
        calls.push_back("update " + std::to_string(idOf(item)));
        return notifyHandlers(service, item, folder, newFolder ? newFolder : folder, Yx_SYNC_OP_CHANGED, nullptr,
                              &data);
    }
    YxResult deleteItem(Folder* folder, Item* item) override
    {
        items.erase(idOf(item));
        calls.push_back("delete " + std::to_string(idOf(item)));
        return notifyHandlers(service, item, folder, folder, Yx_SYNC_OP_DELETED, nullptr, nullptr);
    }
    YxResult processReceivedItemResponse(Folder*, Item* item, const YxSyncItemData&, Item**, ChangeKey**) override
    {
        calls.push_back("response " + std::to_string(idOf(item)));
        return yx::kOk;
    }
    YxResult resetData() override
    {
        items.clear();
        calls.push_back("reset");
        return notifyHandlers(service, yx::stores::allItemsItem(), yx::stores::allItemsFolder(),
                              yx::stores::allItemsFolder(), Yx_SYNC_OP_DELETED, nullptr, nullptr);
    }
};

inline std::vector<uint64_t> idsOf(const YxSyncItemIdentifierList& list)
{
    std::vector<uint64_t> ids;
    for (int32_t i = 0; i < list.size(); ++i)
        ids.push_back(MemoryDatabase::idOf(list.get(i)));
    return ids;
}

}  // namespace yx::test
