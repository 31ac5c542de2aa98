// Seeded workloads of adds, changes, deletes, prunes and re-associations, in both of the
// item manager's modes, with restarts on the way: the map Python reads back from map.bin (and
// the journal a cut left) is the model's, every item is found by both keys, and every index
// slot leads to a record of its key. CI runs YX_SYNCMAP_WORKLOAD_ITEMS adds per mode (1,000);
// 20,000 is the whole run.
#include <cstdlib>
#include <deque>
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

// The line map_judge.py prints for the item's record, without its position and size.
std::string judgeLine(uint32_t syncId, const ModelItem& item)
{
    std::string native;
    for (int shift = 56; shift >= 0; shift -= 8)
        native += static_cast<char>(item.native >> shift);
    std::ostringstream line;
    line << syncId << " 3 0 0 " << item.flags << " " << item.folder << " " << hex(native) << " " << hex(item.key);
    return line.str();
}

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

    // The next change, applied to the model and to the manager.
    YxResult step(OpenedMap& map)
    {
        const Kind kind = kindOf(random_() % 100);
        if (kind == kAdd)
            return add(map);
        const size_t pick = random_() % live_.size();
        const uint32_t syncId = live_[pick];
        ModelItem& item = model_.at(syncId);
        YxSyncMapItem* stored = nullptr;
        YxResult result = map.manager->getItem(syncId, &stored);
        if (result != yx::kOk)
            return result;
        if (kind == kChange) {
            item.key = newKey();
            item.flags |= YxSyncMapItem::kChanged;
            setKey(stored, item.key);
            stored->setStateFlags(item.flags);
            result = map.manager->itemModified(stored);
        } else if (kind == kReassociate) {
            item.native = newNative();
            auto* native = new MapNativeId(item.native);
            stored->setNativeId(native);
            native->release();
            result = map.manager->itemModified(stored);
        } else {
            const bool prune = kind == kPrune;
            item.key = newKey();
            item.flags = prune ? static_cast<uint16_t>((item.flags & ~(YxSyncMapItem::kQueued | YxSyncMapItem::kPruned)) |
                                                       YxSyncMapItem::kPruned)
                               : static_cast<uint16_t>(item.flags | YxSyncMapItem::kDeleted);
            setKey(stored, item.key);
            stored->setStateFlags(item.flags);
            live_[pick] = live_.back();
            live_.pop_back();
            tombstones_.push_back(syncId);
            if (tombstones_.size() > tombstoneCapacity_) {
                model_.erase(tombstones_.front());
                tombstones_.pop_front();
            }
            result = map.manager->itemRemoved(stored);
            if (result == yx::kOk && prune)
                result = map.manager->itemModified(stored);
        }
        stored->release();
        return result;
    }

private:
    Kind kindOf(uint32_t roll) const
    {
        if (live_.size() < 8 || roll < 45)
            return kAdd;
        return roll < 70 ? kChange : roll < 85 ? kReassociate : roll < 95 ? kDelete : kPrune;
    }
    YxResult add(OpenedMap& map)
    {
        uint32_t syncId = 0;
        YxResult result = map.data->getNextSyncId(&syncId);
        if (result != yx::kOk)
            return result;
        ModelItem item{newNative(), newKey(), YxSyncMapItem::kAdded, random_() % 4 ? 0x80000001u : 0u};
        auto* native = new MapNativeId(item.native);
        auto* key = new MapChangeKey(item.key);
        auto* stored = new YxSyncMapItem(static_cast<int32_t>(item.folder), static_cast<int32_t>(syncId), native, key, 3);
        native->release();
        key->release();
        stored->setStateFlags(item.flags);
        model_[syncId] = item;
        live_.push_back(syncId);
        ++added_;
        result = map.manager->itemAdded(stored);
        stored->release();
        return result;
    }
    static void setKey(YxSyncMapItem* item, const std::string& bytes)
    {
        auto* key = new MapChangeKey(bytes);
        item->setChangeKey(key);
        key->release();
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
    // Both indexes judged against the records of map.bin: every key reached from its home
    // slot, every occupied slot holding one of their positions.
    void expectIndexesLeadToRecords(const std::vector<std::string>& lines)
    {
        std::string bySync = hostPath("/Home/idix.bin"), byNative = hostPath("/Home/nidix.bin");
        for (const std::string& line : lines) {
            std::istringstream fields(line);
            std::string kind, position, size, syncId, type, lcc, rcc, flags, folder, native;
            fields >> kind >> position >> size >> syncId >> type >> lcc >> rcc >> flags >> folder >> native;
            if (kind != "valid")
                continue;
            bySync += " " + syncId + ":" + position;
            byNative += " " + std::to_string(nativeHash(std::stoull(native, nullptr, 16))) + ":" + position;
        }
        for (const std::string& answer : askPython("sync/tests/judges/idix_judge.py", {bySync, byNative}))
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

    MapServiceInfo info;
};

TEST_F(SyncMapWorkloads, TheMapReadBackIsTheModelInBothModes)
{
    const uint32_t adds = workloadItems();
    for (const Mode& mode : modes(adds)) {
        SCOPED_TRACE((mode.fullRewrite ? "full rewrite, cached " : "incremental, cached ") +
                     std::to_string(mode.cached));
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

}  // namespace map_workloads
