// Seeded damage to each of the sync map's files, alone and as a whole map and journal under
// the item manager: a load answers "Persistence corrupted" or a rebuild, or reads something
// the format allows, never crashes, and never asks the heap for more than the file could
// justify. YX_SYNCMAP_DAMAGE_CASES sets the cases per file (200).
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "cut_sweep.h"
#include "port_fixture.h"
#include "sync_map_fixture.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/sync/id_hash_index.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_file_format.h"
#include "yx/sync/sync_map_item.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

int damageCases()
{
    const char* cases = std::getenv("YX_SYNCMAP_DAMAGE_CASES");
    return cases ? std::atoi(cases) : 200;
}

// Flips, overwrites with large values, cuts or extends the bytes; the counts at the front are
// hit most often, since those are what a reader sizes things from.
std::string damaged(std::string bytes, std::mt19937& random)
{
    const int kind = static_cast<int>(random() % 4);
    const auto at = [&](size_t limit) { return limit == 0 ? 0 : random() % limit; };
    if (kind == 0 && !bytes.empty()) {
        for (int i = 0; i < 1 + static_cast<int>(random() % 4); ++i)
            bytes[at(std::min<size_t>(bytes.size(), random() % 2 ? 24 : bytes.size()))] ^=
                static_cast<char>(1 + random() % 255);
    } else if (kind == 1 && bytes.size() >= 4) {
        const size_t where = at(std::min<size_t>(bytes.size() - 3, 32));
        for (int i = 0; i < 4; ++i)
            bytes[where + i] = static_cast<char>(random() % 2 ? 0xFF : random());
    } else if (kind == 2) {
        bytes.resize(at(bytes.size()));
    } else {
        bytes += std::string(1 + random() % 64, static_cast<char>(random()));
    }
    return bytes;
}

class DamagedSyncMapFiles : public PortTest {};

TEST_F(DamagedSyncMapFiles, AdditionalDataLoadsOrIsCorrupt)
{
    const std::string path = "/Home/add_data.bin";
    std::string sound;
    {
        YxSyncMapAdditionalDataManager data(YxString(u"/Home/add_data.bin"), YxString(u"/Home/add_data_tmp.bin"),
                                            0x80000000u, 0xFFFFFFFFu, 256, false);
        ASSERT_EQ(data.initialize(), yx::kOk);
        uint32_t dropped = 0;
        for (uint32_t id = 1; id <= 5; ++id)
            ASSERT_EQ(data.itemDeleted(id, &dropped), yx::kOk);
        sound = hostBytes(path);
    }
    std::mt19937 random(93);
    for (int i = 0; i < damageCases(); ++i) {
        const std::string bytes = damaged(sound, random);
        putHostBytes(path, bytes);
        YxSyncMapAdditionalDataManager data(YxString(u"/Home/add_data.bin"), YxString(u"/Home/add_data_tmp.bin"),
                                            0x80000000u, 0xFFFFFFFFu, 256, false);
        yx::testing::resetAllocationCount();
        const YxResult loaded = data.initialize();
        EXPECT_TRUE(loaded == yx::kOk || loaded == yx::kPersistenceCorrupted) << i << ": " << std::hex << loaded;
        EXPECT_LE(yx::testing::largestAllocation(), std::max<size_t>(4096, bytes.size() + 64)) << i;
        if (loaded == yx::kOk) {
            uint32_t id = 0;
            EXPECT_EQ(data.getNextSyncId(&id), yx::kOk) << i;
        }
    }
}

struct NoRecords : YxItemDataComparator {
    YxResult compareItem(const void*, uint32_t, bool* match) override
    {
        *match = false;
        return yx::kOk;
    }
};

TEST_F(DamagedSyncMapFiles, AnIndexLoadsOrAsksForARebuild)
{
    const std::string path = "/Home/idix.bin";
    std::string sound;
    {
        YxSyncIdHashIndex index(YxString(u"/Home/idix.bin"), YxString(u"/Home/idix2.bin"), false, 256, 512, 12);
        ASSERT_EQ(index.prepareForIndexRebuild(100), yx::kOk);
        for (uint32_t id = 1; id <= 100; ++id)
            ASSERT_EQ(index.addItem(id, 13 + 40 * id, false), yx::kOk);
        ASSERT_EQ(index.finalizeIndexRebuild(), yx::kOk);
        sound = hostBytes(path);
    }
    std::mt19937 random(115);
    NoRecords records;
    for (int i = 0; i < damageCases(); ++i) {
        putHostBytes(path, damaged(sound, random));
        YxSyncIdHashIndex index(YxString(u"/Home/idix.bin"), YxString(u"/Home/idix2.bin"), false, 256, 512, 12);
        yx::testing::resetAllocationCount();
        const YxResult loaded = index.initialize();
        EXPECT_TRUE(loaded == yx::kOk || loaded == yx::kIndexRebuildRequired) << i;
        EXPECT_LE(yx::testing::largestAllocation(), 4096u) << i;
        for (uint32_t id = 1; loaded == yx::kOk && id <= 120; id += 7) {
            uint32_t position = 0;
            const YxResult found = index.getItemDataPosition(id, &records, &id, &position);
            EXPECT_EQ(found, yx::kNotFound) << i;
        }
    }
}

TEST_F(DamagedSyncMapFiles, ARecordReadsOrIsCorruptWithoutTouchingTheHeap)
{
    YxDynamicBufferOutputStream out;
    const unsigned char native[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned char key[] = {9, 9, 9};
    ASSERT_EQ(YxSyncMapRecord::write(&out, YxSyncMapRecord::sizeFor(8, 3, true), 0x80000001u, 3, 1, 2, 1, 0, native, 8,
                                     key, 3, true),
              yx::kOk);
    const std::string sound(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
    std::mt19937 random(113);
    auto record = std::make_unique<YxSyncMapRecord>();
    for (int i = 0; i < damageCases() * 5; ++i) {
        const std::string bytes = damaged(sound, random);
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<uint32_t>(bytes.size()));
        yx::testing::resetAllocationCount();
        const YxResult read = record->read(&in);
        EXPECT_EQ(yx::testing::allocationCount(), 0) << i;
        ASSERT_TRUE(read == yx::kOk || read == yx::kPersistenceCorrupted || read == yx::kEndOfStream) << i;
        if (read == yx::kOk && record->status == YxSyncMapRecord::kValid) {
            EXPECT_LE(uint64_t{31} + record->nativeIdLength + record->changeKeyLength, record->recordSize) << i;
            EXPECT_LE(record->recordSize, bytes.size()) << i;
        }
    }
}

}  // namespace

namespace {

// Short of memory, each file's owner says so and touches nothing on storage.
TEST_F(DamagedSyncMapFiles, ShortOfMemoryTheFilesAreLeftAlone)
{
    for (int64_t nth = 1; nth <= 4; ++nth) {
        yx::testing::failOneAllocation(nth);
        YxSyncIdHashIndex index(YxString(u"/Home/idix.bin"), YxString(u"/Home/idix2.bin"), false, 256, 512, 12);
        yx::testing::allowAllocations();
        const YxResult loaded = index.initialize();
        EXPECT_TRUE(loaded == yx::kOutOfMemory || loaded == yx::kIndexRebuildRequired) << nth;
    }
    YxSyncIdHashIndex index(YxString(u"/Home/idix.bin"), YxString(u"/Home/idix2.bin"), false, 256, 512, 12);
    yx::testing::failAllocationsFrom(1);
    EXPECT_EQ(index.prepareForIndexRebuild(1000), yx::kOutOfMemory);
    yx::testing::allowAllocations();
    EXPECT_EQ(index.addItem(1, 13, true), yx::kInvalidState);                // no rebuild is open
    EXPECT_EQ(index.prepareForIndexRebuild(0xFFFFFFFFu), yx::kOutOfMemory);  // 2^34 slots are never asked for
    EXPECT_LE(yx::testing::largestAllocation(), 1u << 20);

    for (int64_t nth = 1; nth <= 3; ++nth) {
        yx::testing::failOneAllocation(nth);
        YxSyncMapAdditionalDataManager data(YxString(u"/Home/add_data.bin"), YxString(u"/Home/add_data_tmp.bin"),
                                            0x80000000u, 0xFFFFFFFFu, 256, false);
        yx::testing::allowAllocations();
        const YxResult loaded = data.initialize();
        EXPECT_TRUE(loaded == yx::kOutOfMemory || loaded == yx::kOk) << nth;
        if (loaded == yx::kOutOfMemory) {
            EXPECT_FALSE(engineFile("/Home/add_data.bin")->exists()) << nth;
        }
    }
}

}  // namespace

namespace {

// Whole maps and journals under the item manager: a map of records, tombstones and a moved
// record, its indexes sound, and a journal a cut left holding the next change.
class DamagedSyncMaps : public DamagedSyncMapFiles {
protected:
    static constexpr uint32_t kItems = 40;
    static constexpr size_t kFourth = 13 + 3 * 71;  // the first record still valid: 0x80000004

    OpenedMap open() { return openMap(&info, false, 16, 8); }
    void makeMap()
    {
        wipeSyncMapFiles();
        OpenedMap map = open();
        ASSERT_EQ(map.result, yx::kOk);
        for (uint32_t n = 1; n <= kItems; ++n) {
            auto* native = new MapNativeId(1000 + n);
            auto* key = new MapChangeKey("k" + std::to_string(n));
            auto* item = new YxSyncMapItem(0, static_cast<int32_t>(0x80000000u + n), native, key, 3);
            native->release();
            key->release();
            item->setStateFlags(YxSyncMapItem::kAdded);
            ASSERT_EQ(map.manager->itemAdded(item), yx::kOk);
            item->release();
        }
        for (uint32_t n = 1; n <= 3; ++n)
            ASSERT_EQ(change(map, 0x80000000u + n, n == 2), yx::kOk);
    }
    // Grows the item's change key past its record's room (a move), or removes it.
    static YxResult change(OpenedMap& map, uint32_t syncId, bool remove)
    {
        YxSyncMapItem* item = nullptr;
        YxResult result = map.manager->getItem(syncId, &item);
        if (result != yx::kOk)
            return result;
        auto* grown = new MapChangeKey(std::string(40, 'g'));
        item->setChangeKey(grown);
        grown->release();
        if (remove) {
            item->setStateFlags(YxSyncMapItem::kDeleted);
            result = map.manager->itemRemoved(item);
        } else {
            result = map.manager->itemModified(item);
        }
        item->release();
        return result;
    }
    // An open answers the map or "Persistence corrupted"; what it answers is looked up by
    // both keys without a crash; no allocation is larger than the files justify.
    void expectOpensOrIsCorrupt(const std::string& what, size_t fileBytes)
    {
        yx::testing::resetAllocationCount();
        OpenedMap map = open();
        EXPECT_TRUE(map.result == yx::kOk || map.result == yx::kPersistenceCorrupted)
            << what << ": " << std::hex << map.result;
        EXPECT_LE(yx::testing::largestAllocation(), std::max<size_t>(16384, 2 * fileBytes)) << what;
        for (uint32_t n = 1; map.result == yx::kOk && n <= kItems + 2; n += 3) {
            YxSyncMapItem* item = nullptr;
            const YxResult bySync = map.manager->getItem(0x80000000u + n, &item);
            EXPECT_TRUE(bySync == yx::kOk || bySync == yx::kNotFound || bySync == yx::kPersistenceCorrupted)
                << what << ": " << std::hex << bySync;
            if (item)
                item->release();
            item = nullptr;
            const YxResult byNative = map.manager->getItem(MapNativeId(1000 + n), &item);
            EXPECT_TRUE(byNative == yx::kOk || byNative == yx::kNotFound || byNative == yx::kPersistenceCorrupted)
                << what << ": " << std::hex << byNative;
            if (item)
                item->release();
        }
    }
    void putIndexes(const std::string& bySync, const std::string& byNative)
    {
        putHostBytes("/Home/idix.bin", bySync);
        putHostBytes("/Home/nidix.bin", byNative);
    }

    MapServiceInfo info;
};

TEST_F(DamagedSyncMaps, ADamagedMapOpensOrIsCorrupt)
{
    makeMap();
    const std::string sound = hostBytes("/Home/map.bin");
    const std::string bySync = hostBytes("/Home/idix.bin"), byNative = hostBytes("/Home/nidix.bin");
    // Counts and lengths grown far past the file, each alone.
    const auto at = [&](size_t offset, uint32_t value) {
        std::string bytes = sound;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"record count 2^32 - 1", at(1, 0xFFFFFFFFu)},
        {"record count one past the file", at(1, (static_cast<uint32_t>(sound.size()) - 13) / 27 + 1)},
        {"file size 2^32 - 1", at(5, 0xFFFFFFFFu)},
        {"wasted bytes past the file", at(9, static_cast<uint32_t>(sound.size()))},
        {"first record 10,240 bytes", at(13, 10240)},
        {"a valid record's native id 2^32 - 16 bytes", at(kFourth + 23, 0xFFFFFFF0u)},
        {"a valid record's change key 2^31 bytes", at(kFourth + 27, 0x80000000u)},
        {"a valid record 10,240 bytes", at(kFourth, 10240)},
        {"cut inside a record", sound.substr(0, sound.size() - 5)},
        {"cut inside the header", sound.substr(0, 9)},
        {"grown by a record's worth of 0xFF", sound + std::string(40, '\xFF')},
    };
    for (const auto& c : cases) {
        putHostBytes("/Home/map.bin", c.bytes);
        putIndexes(bySync, byNative);
        expectOpensOrIsCorrupt(c.what, c.bytes.size());
    }
    std::mt19937 random(931);
    for (int i = 0; i < damageCases(); ++i) {
        const std::string bytes = damaged(sound, random);
        putHostBytes("/Home/map.bin", bytes);
        putIndexes(bySync, byNative);
        expectOpensOrIsCorrupt("seeded case " + std::to_string(i), bytes.size());
    }
}

TEST_F(DamagedSyncMaps, ADamagedJournalIsReplayedDroppedOrCorrupt)
{
    makeMap();
    const std::map<std::string, std::optional<std::string>> sound = [&] {
        std::map<std::string, std::optional<std::string>> files;
        for (const char* file : kSyncMapFiles)
            files[file] = engineFile(file)->exists() ? std::optional<std::string>(hostBytes(file)) : std::nullopt;
        return files;
    }();
    const auto restore = [&] {
        for (const auto& [file, bytes] : sound) {
            if (bytes)
                putHostBytes(file, *bytes);
            else
                engineFile(file)->deleteFile();
        }
    };
    // The first cut that leaves the next change's journal whole, its marker gone.
    std::string journal;
    for (long step = 1; journal.empty(); ++step) {
        restore();
        ASSERT_TRUE(cutAt(step, [&] {
            OpenedMap map = open();
            return map.result == yx::kOk && change(map, 0x80000000u + 5, false) == yx::kOk;
        })) << "no step leaves a journal";
        if (engineFile("/Home/journal.bin")->exists() && !engineFile("/Home/journal_tmp.bin")->exists())
            journal = hostBytes("/Home/journal.bin");
    }
    const std::string map = hostBytes("/Home/map.bin");
    const uint32_t count = static_cast<uint32_t>(journal[0]) << 24 | static_cast<uint8_t>(journal[1]) << 16 |
                           static_cast<uint8_t>(journal[2]) << 8 | static_cast<uint8_t>(journal[3]);
    const auto counted = [&](uint32_t n, const std::string& body) {
        std::string bytes = body;
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(n >> (24 - 8 * i));
        return bytes;
    };
    const std::string ops = journal.substr(4);
    const struct {
        const char* what;
        std::string bytes;
        bool replayed;  // the batch reaches the map whole
    } cases[] = {
        {"the batch whole", journal, true},
        {"the batch twice", counted(2 * count, journal + ops), true},
        {"the batch and a torn repeat", counted(2 * count, journal + ops.substr(0, ops.size() / 2)), false},
        {"torn in its last write", journal.substr(0, journal.size() - 3), false},
        {"torn after its count", journal.substr(0, 4), false},
        {"a count 2^32 - 1", counted(0xFFFFFFFFu, journal), false},
        {"a count one too high", counted(count + 1, journal), false},
        {"a count one too low", counted(count - 1, journal), false},
    };
    for (const auto& c : cases) {
        putHostBytes("/Home/map.bin", map);
        putHostBytes("/Home/journal.bin", c.bytes);
        engineFile("/Home/journal_tmp.bin")->deleteFile();
        expectOpensOrIsCorrupt(c.what, c.bytes.size() + map.size());
        if (!c.replayed)
            continue;
        OpenedMap reopened = open();
        ASSERT_EQ(reopened.result, yx::kOk) << c.what;
        YxSyncMapItem* item = nullptr;
        ASSERT_EQ(reopened.manager->getItem(0x80000005u, &item), yx::kOk) << c.what;
        EXPECT_EQ(static_cast<MapChangeKey*>(item->changeKey())->bytes, std::string(40, 'g')) << c.what;
        item->release();
    }
    std::mt19937 random(111);
    for (int i = 0; i < damageCases(); ++i) {
        const std::string bytes = damaged(journal, random);
        putHostBytes("/Home/map.bin", map);
        putHostBytes("/Home/journal.bin", bytes);
        if (i % 4 == 0)
            putHostBytes("/Home/journal_tmp.bin", "");  // its marker still there: dropped
        else
            engineFile("/Home/journal_tmp.bin")->deleteFile();
        expectOpensOrIsCorrupt("seeded case " + std::to_string(i), bytes.size() + map.size());
    }
}

}  // namespace
