// Seeded damage to each of the sync map's files: a load answers "Persistence corrupted" or a
// rebuild, or reads something the format allows, never crashes, and never asks the heap for
// more than the file could justify. YX_SYNCMAP_DAMAGE_CASES sets the cases per file (200).
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "port_fixture.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/sync/id_hash_index.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_file_format.h"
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
