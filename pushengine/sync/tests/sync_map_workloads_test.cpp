// Seeded workloads of adds, changes, deletes, prunes and re-associations, in both of the
// item manager's modes, through the manager and through the sync map, with restarts on the
// way: the map Python reads back from map.bin (and the journal a cut left) is the model's,
// every item is found by both keys, and every index slot leads to a record of its key. CI
// runs 300 adds per mode; YX_SYNCMAP_WORKLOAD_ITEMS=20000 is the whole run.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cut_sweep.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "sync_map_fixture.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_map_item.h"

using namespace yx::test;

namespace map_workloads {

uint32_t workloadItems()
{
    const char* items = std::getenv("YX_SYNCMAP_WORKLOAD_ITEMS");
    return items ? static_cast<uint32_t>(std::atoi(items)) : 300;
}

struct ModelItem {
    uint64_t native;
    std::string key;
    uint16_t flags;
    uint32_t folder;
};
using Model = std::map<uint32_t, ModelItem>;

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The line map_judge.py prints for a record, without its position and size.
std::string judgeLine(uint32_t syncId, uint16_t localCount, uint16_t remoteCount, uint16_t flags, uint32_t folder,
                      uint64_t nativeValue, const std::string& key)
{
    std::string native;
    for (int shift = 56; shift >= 0; shift -= 8)
        native += static_cast<char>(nativeValue >> shift);
    std::ostringstream line;
    line << syncId << " 3 " << localCount << " " << remoteCount << " " << flags << " " << folder << " " << hex(native)
         << " " << hex(key);
    return line.str();
}

std::string judgeLine(uint32_t syncId, const ModelItem& item)
{
    return judgeLine(syncId, 0, 0, item.flags, item.folder, item.native, item.key);
}

// What a workload's changes go through: the item manager itself, or the sync map over it.
// Each gets the item's state after the change as the model has it.
struct Driver {
    virtual ~Driver() = default;
    virtual YxResult nextSyncId(uint32_t* syncId) = 0;
    virtual YxResult add(uint32_t syncId, const ModelItem& item) = 0;
    virtual YxResult change(uint32_t syncId, const ModelItem& item) = 0;
    virtual YxResult reassociate(uint32_t syncId, uint64_t oldNative, const ModelItem& item) = 0;
    virtual YxResult remove(uint32_t syncId, const ModelItem& item, bool prune) = 0;
};

YxSyncMapItem* newMapItem(uint32_t syncId, const ModelItem& item)
{
    auto* native = new MapNativeId(item.native);
    auto* key = new MapChangeKey(item.key);
    auto* stored = new YxSyncMapItem(static_cast<int32_t>(item.folder), static_cast<int32_t>(syncId), native, key, 3);
    native->release();
    key->release();
    stored->setStateFlags(item.flags);
    return stored;
}

// Changes made on the stored item and handed to the manager as the sync map hands them.
struct ManagerDriver : Driver {
    explicit ManagerDriver(OpenedMap& opened) : map(opened) {}
    YxResult nextSyncId(uint32_t* syncId) override { return map.data->getNextSyncId(syncId); }
    YxResult add(uint32_t syncId, const ModelItem& item) override
    {
        YxSyncMapItem* stored = newMapItem(syncId, item);
        const YxResult result = map.manager->itemAdded(stored);
        stored->release();
        return result;
    }
    YxResult change(uint32_t syncId, const ModelItem& item) override
    {
        return onStored(syncId, item, [&](YxSyncMapItem* stored) { return map.manager->itemModified(stored); });
    }
    YxResult reassociate(uint32_t syncId, uint64_t, const ModelItem& item) override { return change(syncId, item); }
    // A prune is a removal and then a change, as the sync map makes it.
    YxResult remove(uint32_t syncId, const ModelItem& item, bool prune) override
    {
        return onStored(syncId, item, [&](YxSyncMapItem* stored) {
            const YxResult removed = map.manager->itemRemoved(stored);
            return removed == yx::kOk && prune ? map.manager->itemModified(stored) : removed;
        });
    }
    template <typename Store>
    YxResult onStored(uint32_t syncId, const ModelItem& item, Store store)
    {
        YxSyncMapItem* stored = nullptr;
        YxResult result = map.manager->getItem(syncId, &stored);
        if (result != yx::kOk)
            return result;
        auto* key = new MapChangeKey(item.key);
        stored->setChangeKey(key);
        key->release();
        if (!stored->nativeId() || static_cast<MapNativeId*>(stored->nativeId())->value != item.native) {
            auto* native = new MapNativeId(item.native);
            stored->setNativeId(native);
            native->release();
        }
        stored->setStateFlags(item.flags);
        result = store(stored);
        stored->release();
        return result;
    }
    OpenedMap& map;
};

// The same changes made as a content handler makes them, through the sync map. The map keeps
// references of its own to what it is given: the identifiers live on the heap.
struct SyncMapDriver : Driver {
    template <typename T>
    struct Owned {
        explicit Owned(T* object) : held(object) {}
        ~Owned() { held->release(); }
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
        T* held;
    };
    using Native = Owned<MapNativeId>;
    using Key = Owned<PrefixedKey>;

    explicit SyncMapDriver(YxSyncMap& syncMap) : map(syncMap) {}
    YxResult nextSyncId(uint32_t* syncId) override
    {
        int32_t id = 0;
        const YxResult result = map.getNextSyncId(&id);
        *syncId = static_cast<uint32_t>(id);
        return result;
    }
    YxResult add(uint32_t syncId, const ModelItem& item) override
    {
        Native native(new MapNativeId(item.native));
        Key key(new PrefixedKey(item.key));
        return map.itemAdded(static_cast<int32_t>(item.folder), static_cast<int32_t>(syncId), native.held, key.held, 3);
    }
    YxResult change(uint32_t syncId, const ModelItem& item) override
    {
        Native native(new MapNativeId(item.native));
        Key key(new PrefixedKey(item.key));
        return map.itemChanged(static_cast<int32_t>(item.folder), static_cast<int32_t>(syncId), native.held, key.held,
                               false, false);
    }
    YxResult reassociate(uint32_t, uint64_t oldNative, const ModelItem& item) override
    {
        Native old(new MapNativeId(oldNative)), native(new MapNativeId(item.native));
        return map.reassociateItem(old.held, native.held);
    }
    YxResult remove(uint32_t syncId, const ModelItem&, bool prune) override
    {
        return prune ? map.itemPruned(static_cast<int32_t>(syncId), false)
                     : map.itemDeleted(static_cast<int32_t>(syncId));
    }
    YxSyncMap& map;
};

// One seeded run of changes against a model of what the map must hold. Removals keep their
// record as a tombstone until 256 newer ones push it off the deleted-id list.
class Workload {
public:
    Workload(uint32_t seed, uint32_t adds, size_t tombstones = 256)
        : random_(seed), adds_(adds), tombstoneCapacity_(tombstones)
    {}

    bool done() const { return added_ >= adds_; }
    const Model& model() const { return model_; }

    enum Kind { kAdd, kChange, kReassociate, kDelete, kPrune };
    // What the next change will be.
    Kind nextKind() const
    {
        std::mt19937 ahead = random_;
        return kindOf(ahead() % 100);
    }

    // The next change, applied to the model and through the driver.
    YxResult step(Driver& driver)
    {
        const Kind kind = kindOf(random_() % 100);
        if (kind == kAdd)
            return add(driver);
        const size_t pick = random_() % live_.size();
        const uint32_t syncId = live_[pick];
        ModelItem& item = model_.at(syncId);
        if (kind == kChange) {
            item.key = newKey();
            item.flags |= YxSyncMapItem::kChanged;
            return driver.change(syncId, item);
        }
        if (kind == kReassociate) {
            const uint64_t old = item.native;
            item.native = newNative();
            return driver.reassociate(syncId, old, item);
        }
        const bool prune = kind == kPrune;
        item.key = newKey();
        item.flags = prune ? static_cast<uint16_t>((item.flags & ~(YxSyncMapItem::kQueued | YxSyncMapItem::kPruned)) |
                                                   YxSyncMapItem::kPruned)
                           : static_cast<uint16_t>(item.flags | YxSyncMapItem::kDeleted);
        live_[pick] = live_.back();
        live_.pop_back();
        tombstones_.push_back(syncId);
        const ModelItem removed = item;
        if (tombstones_.size() > tombstoneCapacity_) {
            model_.erase(tombstones_.front());
            tombstones_.pop_front();
        }
        return driver.remove(syncId, removed, prune);
    }
    YxResult step(OpenedMap& map)
    {
        ManagerDriver driver(map);
        return step(driver);
    }

private:
    Kind kindOf(uint32_t roll) const
    {
        if (live_.size() < 8 || roll < 45)
            return kAdd;
        return roll < 70 ? kChange : roll < 85 ? kReassociate : roll < 95 ? kDelete : kPrune;
    }
    YxResult add(Driver& driver)
    {
        uint32_t syncId = 0;
        const YxResult result = driver.nextSyncId(&syncId);
        if (result != yx::kOk)
            return result;
        ModelItem item{newNative(), newKey(), YxSyncMapItem::kAdded, random_() % 4 ? 0x80000001u : 0u};
        model_[syncId] = item;
        live_.push_back(syncId);
        ++added_;
        return driver.add(syncId, item);
    }
    // From 1 to 48 bytes: past the record's 32-byte room a change moves it.
    std::string newKey()
    {
        std::string key(1 + random_() % 48, '\0');
        for (char& c : key)
            c = static_cast<char>(random_());
        return key;
    }
    // Unique by the serial in the high half; the low half makes hash codes collide now and then.
    uint64_t newNative() { return ++nativeSerial_ << 32 | (random_() & 0xFFFF); }

    std::mt19937 random_;
    uint32_t adds_;
    size_t tombstoneCapacity_;
    uint32_t added_ = 0;
    uint64_t nativeSerial_ = 0;
    Model model_;
    std::vector<uint32_t> live_;
    std::deque<uint32_t> tombstones_;
};

struct Mode {
    bool fullRewrite;
    uint32_t cached;
    uint32_t tombstones = 256;

    std::string name() const
    {
        return (fullRewrite ? "full rewrite, cached " : "incremental, cached ") + std::to_string(cached);
    }
};

// The two modes: full rewrites with 768 items cached, incremental with 256. Short runs cache
// fewer in full-rewrite mode, so that they still cross into incremental updates.
std::vector<Mode> modes(uint32_t adds) { return {Mode{true, adds > 1536 ? 768u : adds / 3}, Mode{false, 256}}; }

class SyncMapWorkloads : public PortTest {
protected:
    SyncMapWorkloads() : PortTest("[storage]\nHome=50000000\n") {}

    static void wipe() { wipeSyncMapFiles(); }
    // Each file's bytes, or nothing where it does not exist.
    using Files = std::map<std::string, std::optional<std::string>>;
    Files files()
    {
        Files out;
        for (const char* file : kSyncMapFiles)
            out[file] = engineFile(file)->exists() ? std::optional<std::string>(hostBytes(file)) : std::nullopt;
        return out;
    }
    void restore(const Files& saved)
    {
        for (const auto& [file, bytes] : saved) {
            if (bytes)
                putHostBytes(file, *bytes);
            else
                engineFile(file)->deleteFile();
        }
    }
    // map.bin after the replay of a journal left whole, as Python reads it.
    std::vector<std::string> judgedMap()
    {
        return runPython("sync/tests/judges/map_judge.py '" + hostPath("/Home/map.bin") + "' --journal '" +
                         hostPath("/Home/journal.bin") + "' '" + hostPath("/Home/journal_tmp.bin") + "'");
    }
    // The valid records Python read, by sync id, without position and size; empty on a fault.
    static std::map<uint32_t, std::string> records(const std::vector<std::string>& lines)
    {
        std::map<uint32_t, std::string> out;
        for (const std::string& line : lines) {
            std::istringstream fields(line);
            std::string kind, position, size, rest;
            fields >> kind >> position >> size;
            std::getline(fields, rest);
            if (kind == "valid")
                out[static_cast<uint32_t>(std::stoul(rest.substr(1, rest.find(' ', 1))))] = rest.substr(1);
        }
        return out;
    }
    // The records one reading has and the other has not, for a failure's message.
    static std::string difference(const std::map<uint32_t, std::string>& got,
                                  const std::map<uint32_t, std::string>& wanted)
    {
        std::string out;
        for (const auto& [syncId, line] : got)
            if (!wanted.count(syncId) || wanted.at(syncId) != line)
                out += "\n  read:   " + line;
        for (const auto& [syncId, line] : wanted)
            if (!got.count(syncId) || got.at(syncId) != line)
                out += "\n  wanted: " + line;
        return out;
    }
    static std::map<uint32_t, std::string> expected(const Model& model)
    {
        std::map<uint32_t, std::string> out;
        for (const auto& [syncId, item] : model)
            out[syncId] = judgeLine(syncId, item);
        return out;
    }
    // The index judge's two lines for the records of map.bin: every key must be reached from
    // its home slot, every occupied slot hold one of their positions.
    static std::vector<std::string> indexLines(const std::vector<std::string>& lines, std::string bySync,
                                               std::string byNative)
    {
        for (const std::string& line : lines) {
            std::istringstream fields(line);
            std::string kind, position, size, syncId, type, lcc, rcc, flags, folder, native;
            fields >> kind >> position >> size >> syncId >> type >> lcc >> rcc >> flags >> folder >> native;
            if (kind != "valid")
                continue;
            bySync += " " + syncId + ":" + position;
            byNative += " " + std::to_string(nativeHash(std::stoull(native, nullptr, 16))) + ":" + position;
        }
        return {bySync, byNative};
    }
    void expectIndexesLeadToRecords(const std::vector<std::string>& lines)
    {
        for (const std::string& answer :
             askPython("sync/tests/judges/idix_judge.py",
                       indexLines(lines, hostPath("/Home/idix.bin"), hostPath("/Home/nidix.bin"))))
            EXPECT_EQ(answer.rfind("slots=", 0), 0u) << answer;
    }
    // The reopened map holds the model: Python's reading of the files, the engine's lookups by
    // both keys, and (in incremental mode) both indexes agree with it.
    void expectMapHolds(const Model& model, const Mode& mode)
    {
        const std::vector<std::string> lines = judgedMap();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "ok");
        EXPECT_EQ(records(lines), expected(model)) << difference(records(lines), expected(model));
        OpenedMap map = openMap(&info, mode.fullRewrite, mode.cached, mode.tombstones);
        ASSERT_EQ(map.result, yx::kOk);
        expectFound(map, model);
        EXPECT_EQ(map.manager->inFullRewriteMode(), model.size() <= mode.cached / 2 && mode.fullRewrite);
        if (!map.manager->inFullRewriteMode())
            expectIndexesLeadToRecords(judgedMap());
    }
    // The same, answered rather than expected.
    static bool holds(OpenedMap& map, const Model& model)
    {
        for (const auto& [syncId, item] : model) {
            YxSyncMapItem* stored = nullptr;
            if (map.manager->getItem(syncId, &stored) != yx::kOk)
                return false;
            const bool same = static_cast<MapChangeKey*>(stored->changeKey())->bytes == item.key &&
                              stored->stateFlags() == item.flags;
            stored->release();
            if (!same || map.manager->getItem(MapNativeId(item.native), &stored) != yx::kOk)
                return false;
            const bool found = static_cast<uint32_t>(stored->syncId()) == syncId;
            stored->release();
            if (!found)
                return false;
        }
        return true;
    }
    // The model's items and none that only the other model has (an add's map holds the one
    // before it too).
    static bool holdsOnly(OpenedMap& map, const Model& model, const Model& other)
    {
        for (const auto& [syncId, item] : other) {
            YxSyncMapItem* stored = nullptr;
            if (!model.count(syncId) && map.manager->getItem(syncId, &stored) != yx::kNotFound) {
                if (stored)
                    stored->release();
                return false;
            }
        }
        return holds(map, model);
    }
    static void expectFound(OpenedMap& map, const Model& model)
    {
        for (const auto& [syncId, item] : model) {
            YxSyncMapItem* stored = nullptr;
            ASSERT_EQ(map.manager->getItem(syncId, &stored), yx::kOk) << std::hex << syncId;
            EXPECT_EQ(static_cast<MapChangeKey*>(stored->changeKey())->bytes, item.key) << std::hex << syncId;
            EXPECT_EQ(stored->stateFlags(), item.flags) << std::hex << syncId;
            stored->release();
            ASSERT_EQ(map.manager->getItem(MapNativeId(item.native), &stored), yx::kOk) << std::hex << syncId;
            EXPECT_EQ(static_cast<uint32_t>(stored->syncId()), syncId);
            stored->release();
        }
    }

    // A change key as PrefixedKey stores it.
    static std::string prefixedBytes(YxSyncItemChangeKey* key)
    {
        const std::string& bytes = static_cast<MapChangeKey*>(key)->bytes;
        return static_cast<char>(bytes.size()) + bytes;
    }

    MapServiceInfo info;
    PrefixedKeyInfo prefixed;
};

TEST_F(SyncMapWorkloads, TheMapReadBackIsTheModelInBothModes)
{
    const uint32_t adds = workloadItems();
    for (const Mode& mode : modes(adds)) {
        SCOPED_TRACE(mode.name());
        wipe();
        Workload workload(93 + mode.cached, adds);
        uint32_t changes = 0;
        while (!workload.done()) {
            OpenedMap map = openMap(&info, mode.fullRewrite, mode.cached);
            ASSERT_EQ(map.result, yx::kOk);
            // A restart after about every fifth of the run.
            for (uint32_t n = 0; n <= adds / 2 && !workload.done(); ++n, ++changes)
                ASSERT_EQ(workload.step(map), yx::kOk) << "change " << changes;
        }
        expectMapHolds(workload.model(), mode);
        if (HasFailure())
            return;
    }
}

// The same seeded workload through the sync map, in both modes: the map reopened holds every
// item of the model by both keys, and Python reads from the files what it answers (its own
// counters, states and change keys included).
TEST_F(SyncMapWorkloads, TheSyncMapKeepsWhatPythonReadsInBothModes)
{
    const uint32_t adds = workloadItems();
    for (const Mode& mode : modes(adds)) {
        SCOPED_TRACE(mode.name());
        wipe();
        Workload workload(193 + mode.cached, adds);
        const auto open = [&](YxSyncMap& map) {
            return map.initialize(YxString(u"/Home/"), mode.fullRewrite, mode.cached, false);
        };
        while (!workload.done()) {
            YxSyncMap map(kYxSyncClientHandler, &prefixed, nullptr, false, false);
            ASSERT_EQ(open(map), yx::kOk);
            SyncMapDriver driver(map);
            for (uint32_t n = 0; n <= adds / 2 && !workload.done(); ++n)
                ASSERT_EQ(workload.step(driver), yx::kOk);
        }
        YxSyncMap map(kYxSyncClientHandler, &prefixed, nullptr, false, false);
        ASSERT_EQ(open(map), yx::kOk);
        std::map<uint32_t, std::string> answered;
        for (const auto& [syncId, item] : workload.model()) {
            SyncMapDriver::Native native(new MapNativeId(item.native));
            YxSyncMapItem* stored = map.getItem(static_cast<int32_t>(syncId));
            ASSERT_NE(stored, nullptr) << std::hex << syncId;
            ASSERT_NE(stored->nativeId(), nullptr) << std::hex << syncId;
            EXPECT_EQ(static_cast<MapNativeId*>(stored->nativeId())->value, item.native) << std::hex << syncId;
            EXPECT_EQ(stored->isRemoved(), (item.flags & (YxSyncMapItem::kDeleted | YxSyncMapItem::kPruned)) != 0);
            answered[syncId] = judgeLine(syncId, stored->localChangeCount(), stored->remoteChangeCount(),
                                         stored->stateFlags(), static_cast<uint32_t>(stored->parentSyncId()),
                                         item.native, prefixedBytes(stored->changeKey()));
            stored->release();
            YxSyncMapItem* byNative = map.getItem(native.held);
            ASSERT_NE(byNative, nullptr) << std::hex << syncId;
            EXPECT_EQ(static_cast<uint32_t>(byNative->syncId()), syncId);
            byNative->release();
        }
        const std::vector<std::string> lines = judgedMap();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "ok");
        EXPECT_EQ(records(lines), answered) << difference(records(lines), answered);
        if (engineFile("/Home/idix.bin")->exists())
            expectIndexesLeadToRecords(lines);
        if (HasFailure())
            return;
    }
}

// Cut at every write step of changes of each kind (and of those that move a record, drop a
// tombstone or compact the file) partway through a workload: Python's replay of the journal
// left over map.bin gives the map before or after the change, and the engine opens the same.
// CI sweeps three changes that free space (a drop, a compaction); YX_SYNCMAP_FULL_SWEEPS=1 nine.
TEST_F(SyncMapWorkloads, ACutChangeIsReplayedFromItsJournalOrNotAtAll)
{
    static const bool whole = std::getenv("YX_SYNCMAP_FULL_SWEEPS") != nullptr;
    const Mode mode{false, 64, 16};  // lookups reach the file; tombstones drop early
    wipe();
    Workload workload(931, 200, mode.tombstones);
    std::set<std::string> swept;
    // What each cut left, kept for the judges, which then read every cut in one run.
    struct Cut {
        std::string label;
        long step;
        size_t models;  // its map before the change; after it at models + 1
        bool engineSawAfter;
    };
    std::vector<Cut> cuts;
    std::vector<std::map<uint32_t, std::string>> models;
    struct KeptFolder {
        KeptFolder()
        {
            char name[] = "/tmp/yx_map_cuts_XXXXXX";
            if (mkdtemp(name))
                path = name;
        }
        ~KeptFolder()
        {
            if (!path.empty())
                std::filesystem::remove_all(path);
        }
        std::string path;
    } folder;
    const std::string& kept = folder.path;
    ASSERT_FALSE(kept.empty());
    const auto keep = [&](size_t cut, const char* file) {
        if (engineFile(file)->exists())
            std::ofstream(kept + "/" + std::to_string(cut) + std::string(file).substr(6), std::ios::binary)
                << hostBytes(file);
        return kept + "/" + std::to_string(cut) + std::string(file).substr(6);
    };
    const size_t kinds = whole ? 9 : 3;
    OpenedMap map = openMap(&info, mode.fullRewrite, mode.cached, mode.tombstones);
    for (uint32_t change = 0; !workload.done() && swept.size() < kinds; ++change) {
        const Files saved = change >= 60 ? files() : Files{};
        const Workload before = workload;
        const uint32_t size = map.manager->fileSize(), count = map.manager->recordCount();
        ASSERT_EQ(workload.step(map), yx::kOk) << change;
        std::string label = std::to_string(before.nextKind());
        if (map.manager->fileSize() < size)
            label += " compacted";
        else if (map.manager->fileSize() > size && before.nextKind() != Workload::kAdd)
            label += " moved";
        if (map.manager->recordCount() < count)
            label += " dropped";
        // CI sweeps the changes that free space; the whole run every kind.
        const bool crossing = label.find_first_of("cd") != std::string::npos;
        if (change < 60 || (!whole && !crossing) || !swept.insert(label).second)
            continue;
        map = {};
        const Files after = files();
        models.push_back(expected(before.model()));
        models.push_back(expected(workload.model()));
        for (long step = 1;; ++step) {
            restore(saved);
            Workload copy = before;
            if (!cutAt(step, [&] {
                    OpenedMap cut = openMap(&info, mode.fullRewrite, mode.cached, mode.tombstones);
                    return cut.result == yx::kOk && copy.step(cut) == yx::kOk;
                }))
                break;
            const size_t n = cuts.size();
            for (const char* file : {"/Home/map.bin", "/Home/journal.bin", "/Home/journal_tmp.bin"})
                keep(n, file);
            OpenedMap reopened = openMap(&info, mode.fullRewrite, mode.cached, mode.tombstones);
            ASSERT_EQ(reopened.result, yx::kOk) << label << ", step " << step;
            const bool sawBefore = holdsOnly(reopened, before.model(), workload.model());
            ASSERT_TRUE(sawBefore || holdsOnly(reopened, workload.model(), before.model()))
                << label << ", step " << step;
            keep(n, "/Home/idix.bin");
            keep(n, "/Home/nidix.bin");
            cuts.push_back({label, step, models.size() - 2, !sawBefore});
        }
        restore(after);
        map = openMap(&info, mode.fullRewrite, mode.cached, mode.tombstones);
        ASSERT_EQ(map.result, yx::kOk);
    }
    EXPECT_EQ(swept.size(), kinds);

    // Python replays each journal left over its map.bin: the map before or after the change,
    // the one the engine opened, and the engine's indexes lead to its records.
    std::vector<std::string> maps, indexes;
    int journalsLeft = 0;
    for (size_t n = 0; n < cuts.size(); ++n) {
        const std::string at = kept + "/" + std::to_string(n);
        maps.push_back(at + "map.bin " + at + "journal.bin " + at + "journal_tmp.bin");
        journalsLeft += std::ifstream(at + "journal.bin").good() && !std::ifstream(at + "journal_tmp.bin").good();
    }
    {
        std::ofstream list(kept + "/maps");
        for (const std::string& line : maps)
            list << line << "\n";
    }
    std::vector<std::vector<std::string>> answers(1);
    for (const std::string& line : runPython("sync/tests/judges/map_judge.py --batch < '" + kept + "/maps'")) {
        if (line == "end")
            answers.emplace_back();
        else
            answers.back().push_back(line);
    }
    answers.pop_back();
    ASSERT_EQ(answers.size(), cuts.size());
    for (size_t n = 0; n < cuts.size(); ++n) {
        const Cut& cut = cuts[n];
        const std::vector<std::string>& lines = answers[n];
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "ok") << cut.label << ", step " << cut.step;
        const auto rebuilt = records(lines);
        const auto& engine = models[cut.models + cut.engineSawAfter];
        EXPECT_TRUE(rebuilt == engine) << cut.label << ", step " << cut.step << difference(rebuilt, engine);
        const std::string at = kept + "/" + std::to_string(n);
        for (const std::string& line : indexLines(lines, at + "idix.bin", at + "nidix.bin"))
            indexes.push_back(line);
    }
    for (const std::string& answer : askPython("sync/tests/judges/idix_judge.py", indexes))
        EXPECT_EQ(answer.rfind("slots=", 0), 0u) << answer;
    EXPECT_GT(journalsLeft, 0);
    std::printf("%zu kinds of change, %zu cuts, %d journals left\n", swept.size(), cuts.size(), journalsLeft);
}

}  // namespace map_workloads
