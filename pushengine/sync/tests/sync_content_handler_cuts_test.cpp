// The sending path's writes (the map and the transaction log, through adds, a send, a change,
// a delete, the server's results, a second send whose delivery fails, and a third) cut at
// each write step in a child, or failing at each: after reopening, every change whose report
// returned is still there or was acknowledged, none is both pending and sent, the map reads
// back whole, and resending until the server has everything empties the log. CI samples the
// steps; YX_SYNC_HANDLER_FULL_SWEEP=1 runs every one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <tuple>

#include "cut_sweep.h"
#include "sync_handler_fixture.h"
#include "yx/sync/sync_map_item_iterator.h"

using namespace yx::test;
using namespace sync_handler_tests;

namespace sync_handler_cut_tests {

constexpr uint64_t kItems = 6;
constexpr uint64_t kChanged = 2;
constexpr uint64_t kDeleted = 3;
constexpr uint64_t kRefused = 5;  // the server answers it with a temporary failure
constexpr long kSampledSteps = 24;

class HandlerCuts : public HandlerSending {
public:
    HandlerCuts()
    {
        close();
        for (uint64_t value = 1; value <= kItems; ++value) {
            YxSyncItemData data;
            data.setCompleteObject();
            data.putInt(kHandlerPayload, static_cast<int32_t>(value));
            store.items[value] = data;
        }
    }

    // Opening and the operations, each ended by a mark of the write steps taken so far; false
    // at the first that failed.
    bool workload(std::vector<long>* ends)
    {
        const auto mark = [&] {
            if (ends)
                ends->push_back(Kwd::Host::WriteFaults::Steps());
        };
        if (!tryOpen())
            return false;
        mark();
        for (uint64_t value = 1; value <= kItems; ++value) {
            if (!report(value, "k" + std::to_string(value)))
                return false;
            mark();
        }
        handler->sendPendingChanges(true);
        if (transport.sent.empty() || handler->getPackagesInDeliveryCount() != 1)
            return false;
        mark();
        if (!report(kChanged, "changed"))
            return false;
        mark();
        MapNativeId deleted(kDeleted);
        if (handler->itemDeleted(nullptr, &deleted) != yx::kOk)
            return false;
        mark();
        const SentPackage sent = transport.sent.back();
        std::vector<YxResult> codes;
        for (const YxSyncItem& item : sent.items)
            codes.push_back(item.getId() == syncIdOf(kRefused) ? yx::sync::kTemporaryFailure : yx::kOk);
        answer(sent, codes);
        if (handler->getPackagesInDeliveryCount() != 0)
            return false;
        mark();
        handler->sendPendingChanges(true);
        if (handler->getPackagesInDeliveryCount() != 1)
            return false;
        mark();
        // The second package is confirmed, then fails: its changes are pending again at once.
        const SentPackage second = transport.sent.back();
        handler->sendSucceeded(nullptr, second.token);
        handler->sendTimedOut(nullptr, second.token);
        if (handler->getPackagesInDeliveryCount() != 0 || sentState() != 0)
            return false;
        mark();
        handler->sendPendingChanges(true);
        mark();
        return true;
    }
    bool report(uint64_t value, const std::string& key)
    {
        MapNativeId* id = new MapNativeId(value);
        PrefixedKey* changeKey = new PrefixedKey(key);
        const YxResult result =
            handler->itemChanged(nullptr, id, changeKey, nullptr, YxSyncItemData(store.items[value]), 0);
        id->release();
        changeKey->release();
        return result == yx::kOk;
    }

    // What must hold after a reopen once the operations before `completed` returned.
    void checkAfterRestart(size_t completed, long step)
    {
        SCOPED_TRACE("step " + std::to_string(step) + ", operations done " + std::to_string(completed));
        transport.sent.clear();
        ASSERT_TRUE(tryOpen());
        EXPECT_EQ(sentState(), 0u);  // sent changes came back to pending

        // The log: no change twice.
        std::set<std::tuple<int32_t, uint16_t, uint16_t>> seen;
        std::map<int32_t, uint32_t> changesOf;
        const YxObjectList all = log->getAllChanges(0);
        for (uint32_t i = 0; !all.isNull() && i < all.getSize(); ++i) {
            const YxSyncItem item(YxIntArrayMap(all.getAt(i)).getIntArrayMap(YxSyncTxLog::kEntryChange));
            EXPECT_TRUE(seen.insert({item.getId(), item.getLocalChangeCount(), item.getRemoteChangeCount()}).second)
                << item.getId();
            ++changesOf[item.getId()];
        }

        // The map reads back whole: every entry found again by its native id.
        YxSyncMap* map = handler->getSyncMap();
        YxSyncMapItemIterator* walk = map->getMapIterator();
        ASSERT_NE(walk, nullptr);
        void* got = nullptr;
        while (walk->getNext(&got)) {
            auto* entry = static_cast<YxSyncMapItem*>(got);
            if (entry->nativeId()) {
                YxSyncMapItem* again = map->getItem(entry->nativeId());
                EXPECT_NE(again, nullptr) << entry->syncId();
                if (again) {
                    EXPECT_EQ(again->syncId(), entry->syncId());
                    again->release();
                }
            }
            entry->release();
        }
        walk->release();

        // Every report that returned is in the map, and still logged unless acknowledged.
        const size_t addsDone = completed > 1 ? std::min<size_t>(completed - 1, kItems) : 0;
        // Once the results began, those they answer with success may be gone.
        const bool resultsBegun = completed >= kItems + 4;
        for (uint64_t value = 1; value <= addsDone; ++value) {
            const int32_t syncId = syncIdOf(value);
            ASSERT_NE(syncId, 0) << value;
            const bool acknowledged = resultsBegun && value != kChanged && value != kDeleted && value != kRefused;
            if (!acknowledged) {
                EXPECT_GE(changesOf[syncId], 1u) << value;
            }
        }

        // The server takes whatever comes until the log is empty.
        for (int round = 0; round < 5 && pending(); ++round) {
            handler->sendPendingChanges(true);
            ASSERT_FALSE(transport.sent.empty());
            answer(transport.sent.back(), {yx::kOk});
        }
        EXPECT_EQ(logged(), "");
        close();
    }

    size_t completedBefore(long step) const
    {
        size_t done = 0;
        while (done < marks.size() && marks[done] < step)
            ++done;
        return done;
    }

    // One run to its end counts the steps and marks where each operation ended.
    long measure()
    {
        prefix = "/Home/cutdry_";
        Kwd::Host::WriteFaults::Reset();
        EXPECT_TRUE(workload(&marks));
        const long total = Kwd::Host::WriteFaults::Steps();
        close();
        removeFilesOf(prefix);
        transport.sent.clear();
        return total;
    }

    std::vector<long> marks;
};

}  // namespace sync_handler_cut_tests

using namespace sync_handler_cut_tests;

TEST_F(HandlerCuts, ACutAtAnyWriteOfTheSendingPathLosesNoChangeAndSendsNoneTwice)
{
    const long total = measure();
    ASSERT_GT(total, 10);
    for (long step : sweepSteps(total, "YX_SYNC_HANDLER_FULL_SWEEP", kSampledSteps)) {
        prefix = "/Home/cut" + std::to_string(step) + "_";
        ASSERT_TRUE(cutAt(step, [&] { return workload(nullptr); })) << step;
        checkAfterRestart(completedBefore(step), step);
        removeFilesOf(prefix);
    }
}

TEST_F(HandlerCuts, AFailedWriteAtAnyStepLosesNoChangeThatWasReportedDone)
{
    const long total = measure();
    for (long step : sweepSteps(total, "YX_SYNC_HANDLER_FULL_SWEEP", kSampledSteps)) {
        prefix = "/Home/fail" + std::to_string(step) + "_";
        std::vector<long> reached;
        const bool failed = failedAt(step, [&] { return workload(&reached); });
        close();
        // Operations that returned success before the failing one are what must survive; the
        // failing one may have landed or not.
        const size_t done = failed ? reached.size() : marks.size();
        checkAfterRestart(done, step);
        removeFilesOf(prefix);
    }
}
