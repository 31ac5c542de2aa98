// The sync id index on storage, judged by a Python reading of the slot format: rebuild sizes,
// collisions across deletions, damaged files rebuilt, the half-full rule, batches refused
// when not opened, the memory cache clearing itself when it degenerates, and an update that
// reports success only once its slot is on storage.
#include <functional>
#include <map>
#include <memory>

#include "cut_sweep.h"
#include "log_lines.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "yx/base/hash.h"
#include "yx/sync/id_hash_index.h"
#include "yx/sync/sync_item_identifier.h"

using namespace yx::test;

namespace {

constexpr const char* kIndexFile = "/Home/idix.bin";
constexpr const char* kIndexMarker = "/Home/idix2.bin";

// Records as the map would hold them: position to sync id.
struct Records : YxItemDataComparator {
    std::map<uint32_t, uint32_t> idAt;
    int comparisons = 0;
    YxResult compareItem(const void* context, uint32_t position, bool* match) override
    {
        ++comparisons;
        const auto found = idAt.find(position);
        *match = found != idAt.end() && found->second == *static_cast<const uint32_t*>(context);
        return yx::kOk;
    }
};

class IdHashIndex : public PortTest {
protected:
    std::unique_ptr<YxSyncIdHashIndex> makeIndex()
    {
        return std::make_unique<YxSyncIdHashIndex>(YxString(u"/Home/idix.bin"), YxString(u"/Home/idix2.bin"), false,
                                                   256, 512, 12);
    }
    // Builds an index of `count` items, sync id i + 1 at position 13 + 40 i.
    std::unique_ptr<YxSyncIdHashIndex> rebuilt(uint32_t count)
    {
        auto index = makeIndex();
        EXPECT_EQ(index->prepareForIndexRebuild(count), yx::kOk);
        for (uint32_t i = 0; i < count; ++i) {
            records.idAt[13 + 40 * i] = i + 1;
            EXPECT_EQ(index->addItem(i + 1, 13 + 40 * i, false), yx::kOk);
        }
        EXPECT_EQ(index->finalizeIndexRebuild(), yx::kOk);
        return index;
    }
    std::string judged()
    {
        std::string line = hostPath(kIndexFile);
        for (const auto& [position, id] : records.idAt)
            line += " " + std::to_string(id) + ":" + std::to_string(position);
        return askPython("sync/tests/judges/idix_judge.py", {line}).at(0);
    }
    YxResult find(YxSyncIdHashIndex& index, uint32_t id, uint32_t* position)
    {
        return index.getItemDataPosition(id, &records, &id, position);
    }
    bool exists(const char* path) { return engineFile(path)->exists(); }

    Records records;
};

TEST_F(IdHashIndex, ARebuildSizesTheIndexFourTimesTheHighestPowerOfTwoBelowTheCount)
{
    const struct {
        uint32_t items, slots;
    } rows[] = {{0, 256}, {100, 256}, {200, 512}, {1000, 2048}};
    for (const auto& row : rows) {
        records.idAt.clear();
        auto index = rebuilt(row.items);
        EXPECT_EQ(hostBytes(kIndexFile).size(), row.slots * 4u) << row.items;
        EXPECT_EQ(judged(),
                  "slots=" + std::to_string(row.slots) + " occupied=" + std::to_string(row.items) + " deleted=0");
        EXPECT_FALSE(exists(kIndexMarker));
        // Found again from storage by a new index, through the comparator.
        auto reopened = makeIndex();
        EXPECT_EQ(reopened->initialize(), yx::kOk);
        for (const auto& [position, id] : records.idAt) {
            uint32_t found = 0;
            ASSERT_EQ(find(*reopened, id, &found), yx::kOk) << id;
            EXPECT_EQ(found, position);
        }
        uint32_t none = 0;
        EXPECT_EQ(find(*reopened, 999999, &none), yx::kNotFound);
    }
    EXPECT_EQ(hostBytes(kIndexFile).substr(0, 4), std::string(4, '\0'));
}

TEST_F(IdHashIndex, ACollidingKeyIsFoundAfterTheFirstIsDeleted)
{
    // Two sync ids sharing a home slot of the 256.
    const uint32_t first = 1;
    uint32_t second = 2;
    while ((YxSyncIdHashIndex::hashOf(second) & 255) != (YxSyncIdHashIndex::hashOf(first) & 255))
        ++second;
    auto index = rebuilt(0);
    ASSERT_EQ(index->initialize(), yx::kOk);
    records.idAt = {{13, first}, {53, second}};
    ASSERT_EQ(index->prepareForSimpleUpdate(), yx::kOk);
    ASSERT_EQ(index->addItem(first, 13, false), yx::kOk);
    ASSERT_EQ(index->addItem(second, 53, true), yx::kOk);
    ASSERT_EQ(index->prepareForSimpleUpdate(), yx::kOk);
    ASSERT_EQ(index->removeItem(first, 13, true), yx::kOk);
    records.idAt.erase(13);
    EXPECT_EQ(judged(), "slots=256 occupied=1 deleted=1");
    EXPECT_FALSE(exists(kIndexMarker));
    for (YxSyncIdHashIndex* looking : {index.get(), static_cast<YxSyncIdHashIndex*>(nullptr)}) {
        std::unique_ptr<YxSyncIdHashIndex> fresh;
        if (!looking) {  // from storage, past the deleted slot
            fresh = makeIndex();
            ASSERT_EQ(fresh->initialize(), yx::kOk);
            looking = fresh.get();
        }
        uint32_t position = 0;
        EXPECT_EQ(find(*looking, second, &position), yx::kOk);
        EXPECT_EQ(position, 53u);
        EXPECT_EQ(find(*looking, first, &position), yx::kNotFound);
    }
}

TEST_F(IdHashIndex, ADamagedOrHalfWrittenIndexIsDeletedForARebuild)
{
    const struct {
        const char* name;
        std::string bytes;
        bool marker;
    } rows[] = {
        {"1,023 bytes", std::string(1023, '\0'), false},
        {"empty", "", false},
        {"beside its marker", std::string(1024, '\0'), true},
        {"255 slots, not a power of two", std::string(1020, '\0'), false},
        {"missing", "", false},
    };
    for (const auto& row : rows) {
        if (std::string(row.name) != "missing")
            putHostBytes(kIndexFile, row.bytes);
        if (row.marker)
            putHostBytes(kIndexMarker, "");
        auto index = makeIndex();
        EXPECT_EQ(index->initialize(), yx::kIndexRebuildRequired) << row.name;
        EXPECT_FALSE(exists(kIndexFile)) << row.name;
        EXPECT_FALSE(exists(kIndexMarker)) << row.name;
    }
    // A sound one is used.
    putHostBytes(kIndexFile, std::string(1024, '\0'));
    EXPECT_EQ(makeIndex()->initialize(), yx::kOk);
    // More than half full asks for a rebuild but stays.
    std::string crowded(1024, '\0');
    for (int i = 0; i < 129; ++i)
        crowded[4 * i + 3] = '\x80';
    putHostBytes(kIndexFile, crowded);
    EXPECT_EQ(makeIndex()->initialize(), yx::kIndexRebuildRequired);
}

TEST_F(IdHashIndex, AnAddPastHalfFullAsksForARebuildAndLeavesTheFile)
{
    auto index = rebuilt(64);  // 256 slots
    ASSERT_EQ(index->initialize(), yx::kOk);
    ASSERT_EQ(index->prepareForSimpleUpdate(), yx::kOk);
    for (uint32_t id = 65; id <= 128; ++id) {
        records.idAt[13 + 40 * (id - 1)] = id;
        ASSERT_EQ(index->addItem(id, 13 + 40 * (id - 1), id == 128), yx::kOk) << id;
    }
    EXPECT_EQ(judged(), "slots=256 occupied=128 deleted=0");
    const std::string before = hostBytes(kIndexFile);
    ASSERT_EQ(index->prepareForSimpleUpdate(), yx::kOk);
    EXPECT_EQ(index->addItem(129, 99999, true), yx::kIndexRebuildRequired);
    EXPECT_EQ(hostBytes(kIndexFile), before);
    // The marker stays: a start rebuilds over what the caller did not manage to refeed.
    EXPECT_TRUE(exists(kIndexMarker));
}

TEST_F(IdHashIndex, ChangesOutsideABatchAreRefusedAndChangeNothing)
{
    auto index = rebuilt(3);
    ASSERT_EQ(index->initialize(), yx::kOk);
    const std::string before = hostBytes(kIndexFile);
    EXPECT_EQ(index->removeItem(1, 13, true), yx::kInvalidState);
    EXPECT_EQ(index->updateItem(1, 13, 1, 500, true), yx::kInvalidState);
    EXPECT_EQ(index->addItem(9, 500, true), yx::kInvalidState);
    EXPECT_EQ(hostBytes(kIndexFile), before);
    // During a rebuild too, and a rebuild takes no more than it announced.
    ASSERT_EQ(index->prepareForIndexRebuild(1), yx::kOk);
    EXPECT_EQ(index->removeItem(1, 13, true), yx::kInvalidState);
    EXPECT_EQ(index->addItem(1, 13, false), yx::kOk);
    EXPECT_EQ(index->addItem(2, 53, false), yx::kInvalidData);
}

TEST_F(IdHashIndex, AnUpdateMovesAKeyToItsNewPosition)
{
    auto index = rebuilt(10);
    ASSERT_EQ(index->initialize(), yx::kOk);
    ASSERT_EQ(index->prepareForSimpleUpdate(), yx::kOk);
    ASSERT_EQ(index->updateItem(4, 13 + 40 * 3, 4, 900, true), yx::kOk);
    records.idAt.erase(13 + 40 * 3);
    records.idAt[900] = 4;
    EXPECT_EQ(judged(), "slots=256 occupied=10 deleted=0");  // the freed slot is reused
    uint32_t position = 0;
    EXPECT_EQ(find(*index, 4, &position), yx::kOk);
    EXPECT_EQ(position, 900u);
    EXPECT_FALSE(exists(kIndexMarker));
}

TEST_F(IdHashIndex, NineUnmatchedCacheSlotsClearTheCacheAndTheFileAnswers)
{
    // Ten sync ids with one home slot in the cache's 1,024 (and so in the file's 256).
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; ids.size() < 10; ++id)
        if ((YxSyncIdHashIndex::hashOf(id) & 1023) == (YxSyncIdHashIndex::hashOf(1) & 1023))
            ids.push_back(id);
    auto index = rebuilt(0);
    ASSERT_EQ(index->initialize(), yx::kOk);
    ASSERT_EQ(index->prepareForSimpleUpdate(), yx::kOk);
    for (size_t i = 0; i < ids.size(); ++i) {
        records.idAt[100 + static_cast<uint32_t>(i)] = ids[i];
        ASSERT_EQ(index->addItem(ids[i], 100 + static_cast<uint32_t>(i), i + 1 == ids.size()), yx::kOk);
    }
    LogLines& lines = *new LogLines("sync.index");
    uint32_t position = 0;
    EXPECT_EQ(find(*index, ids.back(), &position), yx::kOk);
    EXPECT_EQ(position, 109u);
    const auto logged = [&](const std::string& line) {
        return std::find(lines.lines.begin(), lines.lines.end(), line) != lines.lines.end();
    };
    EXPECT_TRUE(logged("More than 8 matches made in memory, clearing degenerated cache"));
    EXPECT_TRUE(logged("Item not found from cache (hash " + std::to_string(YxSyncIdHashIndex::hashOf(ids.back())) +
                       ") - looking from disk"));
    lines.detach();
    // Now alone in the cache, it is answered from memory at the first comparison.
    records.comparisons = 0;
    EXPECT_EQ(find(*index, ids.back(), &position), yx::kOk);
    EXPECT_EQ(records.comparisons, 1);
}

// The indexes of a compacted map are written before the map is replaced: until then a start
// must not trust them, as their positions are the new file's.
TEST_F(IdHashIndex, ARebuildCanStayMarkedUntilItsMapReplacesTheOld)
{
    auto index = makeIndex();
    ASSERT_EQ(index->prepareForIndexRebuild(2), yx::kOk);
    ASSERT_EQ(index->addItem(1, 13, false), yx::kOk);
    ASSERT_EQ(index->addItem(2, 53, false), yx::kOk);
    ASSERT_EQ(index->finalizeIndexRebuild(true), yx::kOk);
    EXPECT_TRUE(exists(kIndexMarker));
    records.idAt = {{13, 1}, {53, 2}};
    EXPECT_EQ(judged(), "slots=256 occupied=2 deleted=0");
    EXPECT_EQ(makeIndex()->initialize(), yx::kIndexRebuildRequired);  // a start before the rename
    EXPECT_FALSE(exists(kIndexFile));
    // Once the map is replaced, the marker goes and the index is used.
    ASSERT_EQ(index->prepareForIndexRebuild(2), yx::kOk);
    ASSERT_EQ(index->addItem(1, 13, false), yx::kOk);
    ASSERT_EQ(index->addItem(2, 53, false), yx::kOk);
    ASSERT_EQ(index->finalizeIndexRebuild(true), yx::kOk);
    index->removeModificationMarker();
    auto reopened = makeIndex();
    ASSERT_EQ(reopened->initialize(), yx::kOk);
    uint32_t position = 0;
    EXPECT_EQ(find(*reopened, 2, &position), yx::kOk);
    EXPECT_EQ(position, 53u);
}

TEST_F(IdHashIndex, AFullyCachedIndexAnswersAMissWithoutTheFile)
{
    auto index = rebuilt(0);
    ASSERT_EQ(index->initialize(), yx::kOk);
    ASSERT_EQ(index->prepareForSimpleUpdate(), yx::kOk);
    records.idAt[13] = 7;
    ASSERT_EQ(index->addItem(7, 13, true), yx::kOk);
    engineFile(kIndexFile)->deleteFile();  // a read of the file would fail
    uint32_t position = 0;
    EXPECT_EQ(find(*index, 8, &position), yx::kNotFound);
    EXPECT_EQ(find(*index, 7, &position), yx::kOk);
}

// Every step of each change fails in turn: the change reports it, and the marker stays, so
// a start never trusts an index whose last slot may not have reached storage.
TEST_F(IdHashIndex, AChangeSucceedsOnlyOnceItsSlotsAreOnStorage)
{
    enum Kind { kAdd, kRemove, kUpdate, kRebuild };
    for (Kind kind : {kAdd, kRemove, kUpdate, kRebuild}) {
        for (long step = 1;; ++step) {
            records.idAt.clear();
            engineFile(kIndexMarker)->deleteFile();
            auto index = rebuilt(4);
            ASSERT_EQ(index->initialize(), yx::kOk);
            if (kind != kRebuild) {
                ASSERT_EQ(index->prepareForSimpleUpdate(), yx::kOk);
            }
            const bool failed = failedAt(step, [&] {
                switch (kind) {
                    case kAdd: return index->addItem(50, 700, true) == yx::kOk;
                    case kRemove: return index->removeItem(2, 53, true) == yx::kOk;
                    case kUpdate: return index->updateItem(2, 53, 2, 800, true) == yx::kOk;
                    case kRebuild:
                        return index->prepareForIndexRebuild(1) == yx::kOk && index->addItem(1, 13, false) == yx::kOk &&
                               index->finalizeIndexRebuild() == yx::kOk;
                }
                return false;
            });
            if (!failed) {
                // The slots written, then the flush that puts them on storage.
                const long steps[] = {2, 2, 3, 2};
                EXPECT_EQ(step - 1, steps[kind]) << "kind " << kind;
                break;
            }
            EXPECT_TRUE(exists(kIndexMarker) || !exists(kIndexFile)) << "kind " << kind << " step " << step;
            EXPECT_EQ(makeIndex()->initialize(), yx::kIndexRebuildRequired) << "kind " << kind << " step " << step;
        }
    }
}

}  // namespace

namespace {

// A workload of every kind of change, each taking the index from one known set of keys to
// the next: a rebuild, a batch of two additions, a removal, a move, and a second rebuild.
class IdHashIndexCuts : public IdHashIndex {
protected:
    using Keys = std::map<uint32_t, uint32_t>;  // position to sync id
    struct Op {
        std::function<bool(YxSyncIdHashIndex&)> run;
        Keys after;
    };
    static std::vector<Op> workload()
    {
        const Keys four = {{13, 1}, {53, 2}, {93, 3}, {133, 4}};
        Keys six = four;
        six[173] = 5;
        six[213] = 6;
        Keys five = six;
        five.erase(53);
        Keys moved = five;
        moved.erase(93);
        moved[253] = 3;
        const Keys rebuiltKeys = {{13, 7}, {53, 8}, {93, 9}};
        const auto rebuild = [](const Keys& keys) {
            return [keys](YxSyncIdHashIndex& index) {
                bool ok = index.prepareForIndexRebuild(static_cast<uint32_t>(keys.size())) == yx::kOk;
                for (const auto& [position, id] : keys)
                    ok = ok && index.addItem(id, position, false) == yx::kOk;
                return ok && index.finalizeIndexRebuild() == yx::kOk;
            };
        };
        return {
            {rebuild(four), four},
            {[](YxSyncIdHashIndex& index) {
                 return index.prepareForSimpleUpdate() == yx::kOk && index.addItem(5, 173, false) == yx::kOk &&
                        index.addItem(6, 213, true) == yx::kOk;
             },
             six},
            {[](YxSyncIdHashIndex& index) {
                 return index.prepareForSimpleUpdate() == yx::kOk && index.removeItem(2, 53, true) == yx::kOk;
             },
             five},
            {[](YxSyncIdHashIndex& index) {
                 return index.prepareForSimpleUpdate() == yx::kOk && index.updateItem(3, 93, 3, 253, true) == yx::kOk;
             },
             moved},
            {rebuild(rebuiltKeys), rebuiltKeys},
        };
    }
    bool runAll(const std::vector<Op>& ops, std::vector<long>* stepsBefore)
    {
        auto index = makeIndex();
        for (const Op& op : ops) {
            if (stepsBefore)
                stepsBefore->push_back(Kwd::Host::WriteFaults::Steps());
            if (!op.run(*index))
                return false;
        }
        return true;
    }
    // The index on storage holds exactly these keys, by the judge and by lookups.
    void expectHolds(const Keys& keys, const std::string& where)
    {
        records.idAt = keys;
        EXPECT_EQ(judged().rfind("slots=", 0), 0u) << where << ": " << judged();
        auto index = makeIndex();
        ASSERT_EQ(index->initialize(), yx::kOk) << where;
        for (const auto& [position, id] : keys) {
            uint32_t found = 0;
            EXPECT_EQ(find(*index, id, &found), yx::kOk) << where << " id " << id;
            EXPECT_EQ(found, position) << where;
        }
    }
    void wipe()
    {
        engineFile(kIndexFile)->deleteFile();
        engineFile(kIndexMarker)->deleteFile();
    }
};

// A cut at any write step leaves either an index with a marker or none, which a start
// rebuilds, or the index of the last whole change, never a mixture that a start trusts.
TEST_F(IdHashIndexCuts, ACutAtAnyStepLeavesARebuildOrTheIndexBeforeOrAfterTheChange)
{
    const std::vector<Op> ops = workload();
    std::vector<long> stepsBefore;
    Kwd::Host::WriteFaults::Reset();
    ASSERT_TRUE(runAll(ops, &stepsBefore));
    const long total = Kwd::Host::WriteFaults::Steps();
    for (long step = 1; step <= total; ++step) {
        wipe();
        ASSERT_TRUE(cutAt(step, [&] { return runAll(ops, nullptr); })) << step;
        size_t cutOp = 0;
        while (cutOp + 1 < ops.size() && stepsBefore[cutOp + 1] < step)
            ++cutOp;
        const std::string where = "step " + std::to_string(step) + " in change " + std::to_string(cutOp);
        auto reopened = makeIndex();
        const YxResult opened = reopened->initialize();
        if (opened == yx::kIndexRebuildRequired) {
            EXPECT_FALSE(exists(kIndexFile)) << where;
            continue;
        }
        ASSERT_EQ(opened, yx::kOk) << where;
        // Whole: the keys before the cut change, or after it.
        const Keys& before = cutOp == 0 ? Keys{} : ops[cutOp - 1].after;
        records.idAt = before;
        expectHolds(judged().rfind("slots=", 0) == 0 ? before : ops[cutOp].after, where);
    }
}

}  // namespace

namespace {

// An identifier whose hash code is its number; equal numbers are the same identifier.
class NumberedId : public YxSyncItemIdentifier {
public:
    explicit NumberedId(uint32_t n) : number(n) {}
    uint32_t getHashCode() const override { return number; }
    bool equals(const YxSyncItemIdentifier* other) const override
    {
        return other && static_cast<const NumberedId*>(other)->number == number;
    }
    uint16_t getDataType() const override { return 101; }
    YxResult serialize(YxOutputStream*) const override { return yx::kOk; }
    YxResult deserialize(YxInputStream*) override { return yx::kOk; }
    uint32_t number;
};

// Records by native identifier: the context is the identifier looked for.
struct NativeRecords : YxItemDataComparator {
    std::map<uint32_t, uint32_t> numberAt;  // position to identifier number
    YxResult compareItem(const void* context, uint32_t position, bool* match) override
    {
        const auto found = numberAt.find(position);
        *match = found != numberAt.end() && found->second == static_cast<const NumberedId*>(context)->number;
        return yx::kOk;
    }
};

TEST_F(IdHashIndex, TheNativeIndexFilesAnIdentifierByItsHashCode)
{
    YxNativeIdHashIndex index(YxString(u"/Home/nidix.bin"), YxString(u"/Home/nidix2.bin"), false, 256, 512, 12);
    NativeRecords natives;
    ASSERT_EQ(index.prepareForIndexRebuild(300), yx::kOk);
    for (uint32_t n = 1; n <= 300; ++n) {
        natives.numberAt[13 + 50 * n] = n * 7919;
        NumberedId* id = new NumberedId(n * 7919);
        ASSERT_EQ(index.addItem(*id, 13 + 50 * n, false), yx::kOk);
        id->release();
    }
    ASSERT_EQ(index.finalizeIndexRebuild(), yx::kOk);
    std::string line = hostPath("/Home/nidix.bin");
    for (const auto& [position, number] : natives.numberAt)
        line += " " + std::to_string(number) + ":" + std::to_string(position);
    EXPECT_EQ(askPython("sync/tests/judges/idix_judge.py", {line}).at(0), "slots=1024 occupied=300 deleted=0");
    YxNativeIdHashIndex reopened(YxString(u"/Home/nidix.bin"), YxString(u"/Home/nidix2.bin"), false, 256, 512, 12);
    ASSERT_EQ(reopened.initialize(), yx::kOk);
    NumberedId* wanted = new NumberedId(150 * 7919);
    uint32_t position = 0;
    EXPECT_EQ(reopened.getItemDataPosition(*wanted, &natives, wanted, &position), yx::kOk);
    EXPECT_EQ(position, 13u + 50 * 150);
    wanted->number = 5;
    EXPECT_EQ(reopened.getItemDataPosition(*wanted, &natives, wanted, &position), yx::kNotFound);
    wanted->release();
}

}  // namespace
