// The item manager cut at every write step of a workload that crosses full rewrites, the
// switch to incremental mode, journaled adds and moves, drops, a compaction and the switch
// back: a reopened map holds the items before or after the cut change, each found by both
// keys. A failed step fails that change only.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cut_sweep.h"
#include "kwd/host/read_faults.h"
#include "port_fixture.h"
#include "sync_map_fixture.h"
#include "yx/base/streams.h"
#include "yx/sync/binary_file_journalizer.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"
#include "yx/sync/sync_map_item_manager.h"
#include "yx/sync/sync_service_info.h"

using namespace yx::test;

namespace {

using Model = std::map<uint32_t, std::string>;  // sync id to change key of each record

class ItemManagerCuts : public PortTest {
protected:
    using Opened = OpenedMap;
    Opened open() { return openMap(&info, true, 8, 1); }
    struct Change {
        std::function<YxResult(YxSyncMapItemManager&)> run;
        Model after;
    };
    // Nine adds (the ninth leaves full rewrites), a move, removals down to a compaction and on
    // until the map fits in memory again.
    static std::vector<Change> workload()
    {
        std::vector<Change> changes;
        Model model;
        const auto add = [&](uint32_t n) {
            model[n] = "k" + std::to_string(n);
            changes.push_back({[n](YxSyncMapItemManager& m) {
                                   auto* id = new MapNativeId(1000 + n);
                                   auto* key = new MapChangeKey("k" + std::to_string(n));
                                   auto* item = new YxSyncMapItem(0, static_cast<int32_t>(n), id, key, 3);
                                   id->release();
                                   key->release();
                                   const YxResult r = m.itemAdded(item);
                                   item->release();
                                   return r;
                               },
                               model});
        };
        const auto modify = [&](uint32_t n, const std::string& key) {
            model[n] = key;
            changes.push_back({[n, key](YxSyncMapItemManager& m) {
                                   YxSyncMapItem* item = nullptr;
                                   YxResult r = m.getItem(n, &item);
                                   if (r != yx::kOk)
                                       return r;
                                   auto* grown = new MapChangeKey(key);
                                   item->setChangeKey(grown);
                                   grown->release();
                                   r = m.itemModified(item);
                                   item->release();
                                   return r;
                               },
                               model});
        };
        uint32_t lastRemoved = 0;
        const auto remove = [&](uint32_t n) {
            if (lastRemoved)
                model.erase(lastRemoved);
            lastRemoved = n;
            changes.push_back({[n](YxSyncMapItemManager& m) {
                                   YxSyncMapItem* item = nullptr;
                                   YxResult r = m.getItem(n, &item);
                                   if (r != yx::kOk)
                                       return r;
                                   item->setStateFlags(YxSyncMapItem::kDeleted);
                                   r = m.itemRemoved(item);
                                   item->release();
                                   return r;
                               },
                               model});
        };
        for (uint32_t n = 1; n <= 12; ++n)
            add(0x80000000u + n);
        modify(0x80000002u, std::string(50, 'g'));
        for (uint32_t n = 1; n <= 9; ++n)
            remove(0x80000000u + n);
        return changes;
    }
    // With stepsBefore, also notes the changes that switch the mode or rewrite the file.
    bool runAll(const std::vector<Change>& changes, std::vector<long>* stepsBefore,
                std::vector<bool>* crossing = nullptr)
    {
        Opened o = open();
        if (o.result != yx::kOk)
            return false;
        for (const Change& change : changes) {
            if (stepsBefore)
                stepsBefore->push_back(Kwd::Host::WriteFaults::Steps());
            const bool mode = o.manager->inFullRewriteMode();
            const uint32_t size = o.manager->fileSize();
            if (change.run(*o.manager) != yx::kOk)
                return false;
            if (crossing)
                crossing->push_back(mode != o.manager->inFullRewriteMode() || o.manager->fileSize() < size);
        }
        return true;
    }
    // Every record of the model found by both keys with its change key, and no other.
    static bool holds(YxSyncMapItemManager& manager, const Model& model)
    {
        for (uint32_t n = 0x80000001u; n <= 0x8000000Du; ++n) {
            YxSyncMapItem* item = nullptr;
            const YxResult bySync = manager.getItem(n, &item);
            const auto expected = model.find(n);
            if (expected == model.end()) {
                if (item)
                    item->release();
                if (bySync != yx::kNotFound)
                    return false;
                continue;
            }
            if (bySync != yx::kOk)
                return false;
            const bool keyed = static_cast<MapChangeKey*>(item->changeKey())->bytes == expected->second;
            item->release();
            const MapNativeId native(1000 + n);
            if (!keyed || manager.getItem(native, &item) != yx::kOk)
                return false;
            const bool same = static_cast<uint32_t>(item->syncId()) == n;
            item->release();
            if (!same)
                return false;
        }
        return true;
    }
    static void wipe() { wipeSyncMapFiles(); }

    // The workload run clean once: where each change's write steps begin, which changes switch
    // the mode or compact, and how many steps there are.
    struct Plan {
        std::vector<Change> changes = workload();
        std::vector<long> stepsBefore;
        std::vector<bool> crossing;
        long total = 0;

        size_t changeAt(long step) const
        {
            size_t change = 0;
            while (change + 1 < changes.size() && stepsBefore[change + 1] < step)
                ++change;
            return change;
        }
        // Every step when asked; in CI every sixth (from `phase` and an offset that moves on
        // with each commit), and every step of the changes that switch the mode or compact.
        bool sampled(long step, long phase) const
        {
            static const bool whole = std::getenv("YX_SYNCMAP_FULL_SWEEPS") != nullptr;
            const std::string sweep = case_sample::CurrentTest();
            const case_sample::Steps spread = case_sample::Spread(sweep, whole ? 1 : 6);
            const auto takes = [&](long s) {
                return spread.stride == 1 || (s + spread.first) % spread.stride == phase || crossing[changeAt(s)];
            };
            if (step == total) {  // a sweep asks of each step in turn: its count, once
                long taken = 0;
                for (long s = 1; s <= total; ++s)
                    taken += takes(s);
                case_sample::Record(sweep, static_cast<size_t>(taken), static_cast<size_t>(total));
            }
            return takes(step);
        }
        Model before(size_t change) const { return change == 0 ? Model{} : changes[change - 1].after; }
    };
    // A fresh map after the changes before `failing`, with the steps counted from the start as
    // in the plan's run; o.result tells whether all went as there.
    Opened openBefore(const Plan& p, size_t failing)
    {
        wipe();
        Kwd::Host::WriteFaults::Reset();
        Opened o = open();
        for (size_t i = 0; i < failing && o.result == yx::kOk; ++i)
            o.result = p.changes[i].run(*o.manager);
        if (o.result == yx::kOk && Kwd::Host::WriteFaults::Steps() != p.stepsBefore[failing])
            o.result = yx::kFailed;
        return o;
    }
    Plan plan()
    {
        Plan p;
        wipe();
        Kwd::Host::WriteFaults::Reset();
        EXPECT_TRUE(runAll(p.changes, &p.stepsBefore, &p.crossing));
        EXPECT_GE(std::count(p.crossing.begin(), p.crossing.end(), true), 3);  // two switches, a compaction
        p.total = Kwd::Host::WriteFaults::Steps();
        return p;
    }

    MapServiceInfo info;
};

TEST_F(ItemManagerCuts, ACutAtAnyStepLeavesTheMapBeforeOrAfterTheChange)
{
    const Plan p = plan();
    {
        Opened o = open();
        ASSERT_EQ(o.result, yx::kOk);
        EXPECT_TRUE(holds(*o.manager, p.changes.back().after));
    }
    // One run keeps the files each cut would leave; each start then opens a copy of them.
    std::vector<long> steps;
    for (long step = 1; step <= p.total; ++step) {
        if (p.sampled(step, 0))
            steps.push_back(step);
    }
    const std::filesystem::path home = hostPath("/Home/");
    const std::filesystem::path kept = host.DeviceFolder() + "/cuts";
    wipe();
    ASSERT_TRUE(keptAt(steps, home, kept, [&] { return runAll(p.changes, nullptr); }));
    for (long step : steps) {
        const size_t cut = p.changeAt(step);
        restoreKept(home, kept, step);
        Opened o = open();
        ASSERT_EQ(o.result, yx::kOk) << "step " << step << " in change " << cut;
        EXPECT_TRUE(holds(*o.manager, p.changes[cut].after) || holds(*o.manager, p.before(cut)))
            << "step " << step << " in change " << cut;
    }
}

}  // namespace

namespace {

// A failing write step fails the change it falls in, and only that one: the map the next
// start finds is the one before that change or after it, and the session goes on from there.
// A failed write of a batch's apply is the exception: the journal on storage is applied again
// at once, and the change is stored.
TEST_F(ItemManagerCuts, AFailedStepFailsThatChangeOnly)
{
    const Plan p = plan();
    const std::vector<Change>& changes = p.changes;
    for (long step = 1; step <= p.total; ++step) {
        if (!p.sampled(step, 1))
            continue;
        const size_t failing = p.changeAt(step);
        wipe();
        size_t reached = 0;
        long steps = 0;
        const bool failed = failedAt(step, [&] {
            Opened o = open();
            if (o.result != yx::kOk)
                return false;
            for (reached = 0; reached < changes.size(); ++reached)
                if (changes[reached].run(*o.manager) != yx::kOk)
                    return false;
            steps = Kwd::Host::WriteFaults::Steps();
            return true;
        });
        Opened o = open();
        ASSERT_EQ(o.result, yx::kOk) << "step " << step;
        if (!failed) {
            // Only a batch whose apply failed is mended in the session, by applying its journal
            // again: steps the clean run never took.
            EXPECT_GT(steps, p.total) << "step " << step << " failed unnoticed";
            EXPECT_TRUE(holds(*o.manager, changes.back().after)) << "step " << step;
            continue;
        }
        EXPECT_EQ(reached, failing) << "step " << step << ": another change failed";
        EXPECT_TRUE(holds(*o.manager, p.before(failing)) || holds(*o.manager, changes[failing].after))
            << "step " << step << " in change " << failing;
    }
}

}  // namespace

namespace {

// After a failed step the session is not over: the map it goes on with must be the one on
// storage. An item added and every item rewritten in place afterwards are all there at the
// next start, with nothing of the failed change half applied under them. Only a compacted map
// that could not take the map's name stops the changes until the next start finishes it.
TEST_F(ItemManagerCuts, TheSessionGoesOnAfterAFailedStep)
{
    const Plan p = plan();
    const std::vector<Change>& changes = p.changes;
    constexpr uint32_t kFresh = 0x8000000Du;
    for (long step = 1; step <= p.total; ++step) {
        if (!p.sampled(step, 2))
            continue;
        const size_t failing = p.changeAt(step);
        wipe();
        Model expected;
        bool refused = false;
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        {
            Opened o = open();
            if (o.result != yx::kOk)
                continue;  // a failed start: the sweeps above open again
            size_t reached = 0;
            while (reached < changes.size() && changes[reached].run(*o.manager) == yx::kOk)
                ++reached;
            Kwd::Host::WriteFaults::Reset();
            if (reached == changes.size())
                continue;  // a batch's apply, done again from its journal: swept below
            ASSERT_EQ(reached, failing) << "step " << step;
            // A batch whose apply failed was applied again from its journal; a full rewrite
            // whose twin lost its rename is mended by the next full rewrite.
            EXPECT_FALSE(o.journal->awaitsReplay()) << "step " << step;
            refused = !engineFile("/Home/map.bin")->exists() && !o.manager->inFullRewriteMode();
            const bool after = holds(*o.manager, changes[failing].after);
            EXPECT_TRUE(refused || after || holds(*o.manager, p.before(failing))) << "step " << step;
            expected = after ? changes[failing].after : p.before(failing);
            const auto expect = [&](YxResult result) {
                EXPECT_EQ(result, refused ? yx::kInvalidState : yx::kOk) << "step " << step;
            };
            auto* id = new MapNativeId(1000 + kFresh);
            auto* key = new MapChangeKey("fresh");
            auto* item = new YxSyncMapItem(0, static_cast<int32_t>(kFresh), id, key, 3);
            id->release();
            key->release();
            expect(o.manager->itemAdded(item));
            item->release();
            for (auto& [syncId, keyText] : expected) {
                YxSyncMapItem* stored = nullptr;
                if (o.manager->getItem(syncId, &stored) != yx::kOk) {
                    EXPECT_TRUE(refused) << "step " << step;  // a record half applied may not be read
                    continue;
                }
                keyText[0] = static_cast<char>(keyText[0] + 1);  // same length: rewritten in place
                auto* changed = new MapChangeKey(keyText);
                stored->setChangeKey(changed);
                changed->release();
                expect(o.manager->itemModified(stored));
                stored->release();
            }
            expected[kFresh] = "fresh";
        }
        Opened o = open();
        ASSERT_EQ(o.result, yx::kOk) << "step " << step << " in change " << failing;
        if (refused) {
            EXPECT_TRUE(holds(*o.manager, changes[failing].after) || holds(*o.manager, p.before(failing)))
                << "step " << step << " in change " << failing;
        } else {
            EXPECT_TRUE(holds(*o.manager, expected)) << "step " << step << " in change " << failing;
        }
    }
}

}  // namespace

namespace {

// What a walk meets: each item's change key, or nothing when an item is met twice or the walk
// stops on a failure.
std::optional<Model> walked(YxSyncMapItemManager& manager)
{
    YxSyncMapItemIterator* walk = manager.iterateItems();
    if (!walk)
        return std::nullopt;
    Model met;
    bool once = true;
    void* got = nullptr;
    while (walk->getNext(&got)) {
        auto* item = static_cast<YxSyncMapItem*>(got);
        once = met.emplace(static_cast<uint32_t>(item->syncId()), static_cast<MapChangeKey*>(item->changeKey())->bytes)
                   .second &&
               once;
        item->release();
    }
    const bool whole = walk->lastError() == yx::kOk;
    walk->release();
    return once && whole ? std::optional<Model>(met) : std::nullopt;
}

// A failed write while a batch is applied leaves the map file holding part of the batch and
// the counts, caches and indexes none of it, with the whole batch in the journal on storage.
// Whatever the session does next must be true of the map the next start finds: lookups by both
// keys and a walk, the rest of the workload (its compaction and both switches), the restart.
TEST_F(ItemManagerCuts, ABatchWhoseApplyFailsIsWholeForTheRestOfTheSession)
{
    const Plan p = plan();
    const std::vector<Change>& changes = p.changes;
    long applySteps = 0;
    for (long step = p.stepsBefore[0] + 1; step <= p.total; ++step) {
        if (!p.sampled(step, 1))
            continue;
        const size_t failing = p.changeAt(step);
        {
            Opened o = openBefore(p, failing);
            ASSERT_EQ(o.result, yx::kOk) << "step " << step;
            Kwd::Host::WriteFaults::FailAt(step - p.stepsBefore[failing]);
            const YxResult result = changes[failing].run(*o.manager);
            Kwd::Host::WriteFaults::Reset();
            // The batch's apply: its journal left for a replay, or applied again (the only
            // way a failed step can end in success).
            if (!o.journal->awaitsReplay() && result != yx::kOk)
                continue;
            ++applySteps;
            SCOPED_TRACE("step " + std::to_string(step) + " in change " + std::to_string(failing));
            EXPECT_EQ(result, yx::kOk);
            EXPECT_TRUE(holds(*o.manager, changes[failing].after));
            EXPECT_EQ(walked(*o.manager), changes[failing].after);
            for (size_t i = failing + 1; i < changes.size(); ++i)
                EXPECT_EQ(changes[i].run(*o.manager), yx::kOk) << "then change " << i;
            EXPECT_TRUE(holds(*o.manager, changes.back().after));
            EXPECT_EQ(walked(*o.manager), changes.back().after);
        }
        Opened o = open();
        ASSERT_EQ(o.result, yx::kOk) << "step " << step;
        EXPECT_TRUE(holds(*o.manager, changes.back().after)) << "step " << step << " in change " << failing;
    }
    EXPECT_GT(applySteps, 10) << "the sweep met too few applies";
}

}  // namespace

namespace {

// When the journal cannot be applied again at once either (here it cannot be read), the file
// under the session holds part of a batch until the next start: what the session still
// answers must be true of the map that start finds, or be a failure.
TEST_F(ItemManagerCuts, ABatchLeftHalfAppliedGivesNoFalseAnswer)
{
    const Plan p = plan();
    const std::vector<Change>& changes = p.changes;
    long halfApplied = 0;
    for (long step = p.stepsBefore[0] + 1; step <= p.total; ++step) {
        if (!p.sampled(step, 0))
            continue;
        const size_t failing = p.changeAt(step);
        for (long read = 1; read <= 4; ++read) {
            Kwd::Host::ReadFaults::Reset();
            Opened o = openBefore(p, failing);
            ASSERT_EQ(o.result, yx::kOk) << "step " << step;
            Kwd::Host::WriteFaults::FailAt(step - p.stepsBefore[failing]);
            Kwd::Host::ReadFaults::FailAt(read);
            const YxResult result = changes[failing].run(*o.manager);
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::ReadFaults::Reset();
            if (!o.journal->awaitsReplay())
                continue;
            ++halfApplied;
            SCOPED_TRACE("step " + std::to_string(step) + ", read " + std::to_string(read));
            EXPECT_NE(result, yx::kOk);
            const Model& after = changes[failing].after;  // what the next start replays
            const Model before = p.before(failing);
            for (uint32_t n = 0x80000001u; n <= 0x8000000Du; ++n) {
                YxSyncMapItem* item = nullptr;
                const YxResult found = o.manager->getItem(n, &item);
                if (found == yx::kOk) {
                    const auto expected = after.find(n);
                    const auto earlier = before.find(n);
                    const std::string& key = static_cast<MapChangeKey*>(item->changeKey())->bytes;
                    // The failed change's own item may still show the change the caller made.
                    EXPECT_TRUE((expected != after.end() && expected->second == key) ||
                                (earlier != before.end() && earlier->second == key))
                        << std::hex << n << " " << key;
                    item->release();
                } else if (found == yx::kNotFound) {
                    EXPECT_FALSE(after.count(n) && before.count(n)) << std::hex << n << " not found";
                }
            }
            if (const std::optional<Model> met = walked(*o.manager)) {
                EXPECT_TRUE(*met == after || *met == before) << "the walk";
            }
            // Nothing more reaches the file until the next start replays the batch.
            for (size_t i = failing + 1; i < changes.size(); ++i)
                changes[i].run(*o.manager);
            Opened reopened = open();
            ASSERT_EQ(reopened.result, yx::kOk);
            EXPECT_TRUE(holds(*reopened.manager, after));
            break;
        }
    }
    EXPECT_GT(halfApplied, 0) << "no step left a batch half applied";
}

}  // namespace
