// The server's 500 mixed changes (adds, then changes and deletes of some of them) received in
// packages of 40, cut at each write of the map and the log in a child: after a restart the
// server sends again every package it had no acknowledgement for, and the store, the map and
// the log agree with what the server holds. The store keeps its items in a file it replaces
// whole on every write, as a database commits. One run keeps the files as each cut would
// leave them, and each restart starts from a copy. CI samples the steps;
// YX_SYNC_RECEIVED_FULL_SWEEP=1 runs every one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "cut_sweep.h"
#include "receiving_store.h"
#include "sync_handler_fixture.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"

using namespace yx::test;
using namespace sync_handler_tests;

namespace sync_received_cut_tests {

constexpr int32_t kFirstId = 4097;
constexpr int32_t kAdds = 350;
constexpr int32_t kChanges = 100;  // the first ones added
constexpr int32_t kDeletes = 50;   // from the 201st added on
constexpr int32_t kDeletedFrom = kFirstId + 200;
constexpr int32_t kChangedPayload = 100000;
constexpr size_t kAllItems = kAdds + kChanges + kDeletes;
constexpr size_t kPerPackage = 40;
constexpr long kSampledSteps = 16;

// The received-change store whose items outlive the process: every write replaces its file.
struct LastingStore : ReceivingStore {
    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override
    {
        return saved(ReceivingStore::addItem(folder, data, outItem, outKey));
    }
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* parent, Item** outItem,
                        ChangeKey** outKey) override
    {
        return saved(ReceivingStore::updateItem(folder, item, data, parent, outItem, outKey));
    }
    YxResult deleteItem(Folder* folder, Item* item) override { return saved(ReceivingStore::deleteItem(folder, item)); }
    YxResult resetData() override { return saved(ReceivingStore::resetData()); }

    YxResult saved(YxResult result)
    {
        const std::string twin = path + ".tmp";
        {
            std::ofstream out(twin, std::ios::trunc);
            out << next << "\n";
            for (const auto& [value, data] : items)
                out << value << " " << data.getInt(kPayload, -1) << "\n";
        }
        std::filesystem::rename(twin, path);
        return result;
    }
    void load()
    {
        items.clear();
        next = 1000;
        std::ifstream in(path);
        uint64_t value = 0;
        int32_t payload = 0;
        if (!(in >> next))
            return;
        while (in >> value >> payload) {
            YxSyncItemData data;
            data.setCompleteObject();
            data.putInt(kPayload, payload);
            items[value] = data;
        }
    }

    std::string path;
};

YxSyncItem change(int32_t id, uint32_t update, uint16_t rc, int32_t payload)
{
    YxSyncItem item(0, id, rc, 0, 101);
    item.setUpdateType(update);
    if (payload >= 0) {
        YxSyncItemData data;
        data.setCompleteObject();
        data.putInt(ReceivingStore::kPayload, payload);
        item.setItemData(data);
    }
    return item;
}

// The server's packages: the adds, then the changes and deletes interleaved, 40 a package.
std::vector<Bytes> serverPackages()
{
    std::vector<YxSyncItem> all;
    for (int32_t i = 0; i < kAdds; ++i)
        all.push_back(change(kFirstId + i, YX_SYNC_UPDATE_ADD, 1, kFirstId + i));
    for (int32_t i = 0; i < kChanges || i < kDeletes; ++i) {
        if (i < kChanges)
            all.push_back(change(kFirstId + i, YX_SYNC_UPDATE_CHANGE, 2, kChangedPayload + kFirstId + i));
        if (i < kDeletes)
            all.push_back(change(kDeletedFrom + i, YX_SYNC_UPDATE_DELETE, 2, -1));
    }
    std::vector<Bytes> packages;
    for (size_t at = 0; at < all.size(); at += kPerPackage) {
        const auto end = all.begin() + static_cast<long>(std::min(all.size(), at + kPerPackage));
        packages.push_back(serverPackage(YX_SYNC_PACKAGE_UPDATES, std::vector<YxSyncItem>(all.begin() + at, end)));
    }
    return packages;
}

class ReceivedCuts : public HandlerSending {
public:
    ReceivedCuts() : packages(serverPackages())
    {
        close();
        dataStore = &lasting;
    }

    // Opens and takes the packages from `first` on, each answered in full before the next;
    // `acknowledged` counts those done (the server sends the rest again).
    bool workload(size_t first, size_t* acknowledged)
    {
        lasting.load();
        if (!tryOpen())
            return false;
        for (size_t p = first; p < packages.size(); ++p) {
            std::unique_ptr<YxSyncPackage> received = receivedFrom(packages[p], handler.get());
            const YxObjectList results = processWhole(*received, handler.get());
            const size_t items = std::min(kPerPackage, kAllItems - p * kPerPackage);
            if (results.isNull() || results.getSize() != items)
                return false;  // every item answered, once
            *acknowledged = p + 1;
            writeAcknowledged(*acknowledged);
        }
        return true;
    }
    // What the server was told, kept beside the files so that a cut child's count survives.
    void writeAcknowledged(size_t count) { std::ofstream(hostPath(prefix + "acked")) << count; }
    size_t readAcknowledged()
    {
        size_t count = 0;
        std::ifstream(hostPath(prefix + "acked")) >> count;
        return count;
    }

    // Every live server id is mapped once, to a store item with the server's data; deleted ones
    // are gone; nothing is left to send. With `strict`, the store holds nothing else either.
    void checkAgreement(long step, bool strict)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        lasting.load();
        std::map<uint64_t, int32_t> mapped;  // native number -> server id
        YxSyncMapItemIterator* walk = handler->getSyncMap()->getMapIterator();
        ASSERT_NE(walk, nullptr);
        void* got = nullptr;
        while (walk->getNext(&got)) {
            auto* entry = static_cast<YxSyncMapItem*>(got);
            if (!entry->isRemoved() && entry->nativeId()) {
                EXPECT_TRUE(mapped.emplace(ReceivingStore::valueOf(entry->nativeId()), entry->syncId()).second);
            }
            entry->release();
        }
        walk->release();
        EXPECT_EQ(mapped.size(), static_cast<size_t>(kAdds - kDeletes)) << "each live server item mapped once";
        for (const auto& [value, id] : mapped) {
            const auto held = lasting.items.find(value);
            if (held == lasting.items.end()) {
                ADD_FAILURE() << "server item " << id << " is mapped to " << value << ", not in the store";
                continue;
            }
            const bool changed = id < kFirstId + kChanges;
            EXPECT_EQ(held->second.getInt(ReceivingStore::kPayload, -1), changed ? kChangedPayload + id : id) << id;
            EXPECT_FALSE(id >= kDeletedFrom && id < kDeletedFrom + kDeletes) << id << " was deleted";
        }
        if (strict) {
            for (const auto& [value, data] : lasting.items)
                EXPECT_TRUE(mapped.count(value)) << "store item " << value << " is in no map entry";
        }
        EXPECT_EQ(log->getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING) + log->getChangeCount(0, YX_SYNC_ITEM_STATE_SENT),
                  0u);
    }

    void startAt(const std::string& name)
    {
        prefix = "/Home/" + name + "_";
        lasting.path = hostPath(prefix + "store.txt");
        removeFilesOf(prefix);
    }

    void sweep(bool strict)
    {
        startAt("rcutdry");
        Kwd::Host::WriteFaults::Reset();
        size_t acknowledged = 0;
        ASSERT_TRUE(workload(0, &acknowledged));
        const long total = Kwd::Host::WriteFaults::Steps();
        checkAgreement(0, true);
        close();
        removeFilesOf(prefix);
        ASSERT_GT(total, 500);
        // One run keeps the files each cut would leave; each restart then starts from them.
        const std::vector<long> steps = sweepSteps(total, "YX_SYNC_RECEIVED_FULL_SWEEP", kSampledSteps);
        const std::filesystem::path home = hostPath("/Home/");
        const std::filesystem::path kept = host.DeviceFolder() + "/cuts";
        startAt("rcut");
        ASSERT_TRUE(keptAt(steps, home, kept, [&] {
            size_t done = 0;
            return workload(0, &done);
        }));
        close();
        for (long step : steps) {
            restoreKept(home, kept, step);
            size_t again = 0;
            ASSERT_TRUE(workload(readAcknowledged(), &again)) << step;
            checkAgreement(step, strict);
            close();
        }
    }

    LastingStore lasting;
    std::vector<Bytes> packages;
};

}  // namespace sync_received_cut_tests

using namespace sync_received_cut_tests;

TEST_F(ReceivedCuts, ACutAtAnyWriteEndsAfterTheServersResendWithMapAndLogAgreeingWithTheStore) { sweep(false); }

// A cut after the store took a received add and before the map recorded it leaves that item in
// the store unmapped: the server's resend must take it over, not add a second copy. A suite of
// its own, so that the two sweeps run side by side.
using ReceivedAddCuts = ReceivedCuts;
TEST_F(ReceivedAddCuts, ACutBetweenTheStoresAddAndTheMapsRecordLeavesNoSecondCopy) { sweep(true); }
