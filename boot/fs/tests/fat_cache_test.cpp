// The sector cache's write-back: the order and size of its batches, FAT copies of a
// mirroring volume, failed writes that stay dirty and are reported, node ownership, and
// mounts that never see each other's sectors.
#include <gtest/gtest.h>

#include <algorithm>

#include "fat/qfatfs_api.h"
#include "fat/qfatfs_cache.h"
#include "fat/qfatfs_fat.h"
#include "support/fat_volume.h"

namespace {
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(v.Format("-F 16 -s 1")); }

    // Cluster whose FAT entry lies in the k-th FAT sector.
    uint32_t ClusterInFatSector(uint32_t k) const { return std::max<uint32_t>(2, k << v.vi.wClusterPerFatSectorBits); }
    // Dirties the first n FAT sectors, sector 0 first, and forgets the writes so far.
    void DirtyFatSectors(uint32_t n, QFatNode* node = nullptr)
    {
        for (uint32_t k = 0; k < n; ++k)
            ASSERT_EQ(QFATFS_UpdateCluster(&v.vi, ClusterInFatSector(k), v.vi.dwEOC, QFAT_CACHE_NONE, node, &v.cxt),
                      QFAT_OK);
        v.recorder.sectors.clear();
        v.recorder.dwWrites = 0;
    }
    // The FAT sectors k = from down to to (inclusive), with their copies when mirrored.
    std::vector<uint32_t> Expected(uint32_t from, uint32_t to, bool mirrored) const
    {
        std::vector<uint32_t> out;
        for (uint32_t k = from + 1; k-- > to;) {
            out.push_back(v.vi.dwFirstFatSector + k);
            if (mirrored)
                out.push_back(v.vi.dwFirstFatSector + v.vi.dwFatSize + k);
        }
        return out;
    }
    QFatErr Sync(QFatCacheFlag flags = QFAT_CACHE_NONE) { return QFATFS_SyncVol(&v.vi, flags, &v.cxt); }

    FatVolume v{30ull << 20};
};

// Most recently dirtied first, 85 sectors a request; with mirroring every FAT sector is
// written twice and a batch closes before an entry whose copies would not fit (42 entries,
// 84 sectors). A failure in the second request leaves exactly its entries and those
// behind it dirty for the next write-back.
struct BatchRow {
    const char* what;
    QFatMountFlag mount;
    uint32_t dirty, failWrite;
    uint32_t firstDone;  // FAT sectors from dirty - 1 down to this one are written before the failure
};

TEST_F(CacheTest, BatchesWriteMostRecentlyDirtiedFirst)
{
    const BatchRow rows[] = {
        {"both FATs written", QFAT_MOUNT_FAT_MIRROR, 60, 85, 18},
        {"one FAT written", QFAT_MOUNT_NO_FLAG, 150, 86, 65},
    };
    for (const BatchRow& row : rows) {
        const bool mirrored = row.mount == QFAT_MOUNT_FAT_MIRROR;
        ASSERT_EQ(v.Mount(row.mount), QFAT_OK);
        DirtyFatSectors(row.dirty);
        v.recorder.dwFailWrite = row.failWrite;
        EXPECT_EQ(Sync(), QFAT_EIO) << row.what;
        EXPECT_EQ(v.recorder.sectors, Expected(row.dirty - 1, row.firstDone, mirrored)) << row.what;
        v.recorder.dwFailWrite = 0;
        v.recorder.sectors.clear();
        EXPECT_EQ(Sync(), QFAT_OK) << row.what;
        EXPECT_EQ(v.recorder.sectors, Expected(row.firstDone - 1, 0, mirrored)) << row.what;
        v.recorder.sectors.clear();
        EXPECT_EQ(Sync(), QFAT_OK) << row.what;
        EXPECT_TRUE(v.recorder.sectors.empty()) << row.what;
        ASSERT_EQ(v.Unmount(), QFAT_OK);
        for (uint32_t s = 0; mirrored && s < v.vi.dwFatSize; ++s)
            ASSERT_EQ(v.Sector(v.vi.dwFirstFatSector + s), v.Sector(v.vi.dwFirstFatSector + v.vi.dwFatSize + s)) << s;
    }
}

// Forced, the write-back goes on past a failed batch, but the failure is the answer and
// the failed batch's entries stay dirty for the next write-back.
TEST_F(CacheTest, ForcedWriteBackReportsAndKeepsFailedBatches)
{
    ASSERT_EQ(v.Mount(), QFAT_OK);
    DirtyFatSectors(180);
    v.recorder.dwFailWrite = 86;
    EXPECT_EQ(Sync(QFAT_CACHE_FORCE), QFAT_EIO);
    std::vector<uint32_t> written = Expected(179, 95, false), last = Expected(9, 0, false);
    written.insert(written.end(), last.begin(), last.end());
    EXPECT_EQ(v.recorder.sectors, written);
    v.recorder.dwFailWrite = 0;
    v.recorder.sectors.clear();
    EXPECT_EQ(Sync(), QFAT_OK);
    EXPECT_EQ(v.recorder.sectors, Expected(94, 10, false));
}

// Unmounting drops every cached sector; a write that failed on the way is reported.
TEST_F(CacheTest, UnmountReportsFailedWrites)
{
    ASSERT_EQ(v.Mount(), QFAT_OK);
    DirtyFatSectors(5);
    v.recorder.dwFailWrite = 2;
    v.recorder.bFailOnward = true;
    EXPECT_EQ(v.Unmount(), QFAT_EIO);
    EXPECT_EQ(v.recorder.sectors, Expected(4, 4, false));
    v.recorder.dwFailWrite = 0;
    ASSERT_EQ(v.Mount(), QFAT_OK);
    uint32_t next = 0;
    ASSERT_EQ(QFATFS_GetNextCluster(&v.vi, ClusterInFatSector(3), &next, &v.cxt), QFAT_OK);
    EXPECT_EQ(next, 0u);  // what was not written is gone, not served from the cache
}

TEST_F(CacheTest, SyncNodeWritesTheOwnersAndTheSharedEntries)
{
    ASSERT_EQ(v.Mount(), QFAT_OK);
    auto* a = reinterpret_cast<QFatNode*>(0x1000);
    auto* b = reinterpret_cast<QFatNode*>(0x2000);
    auto* c = reinterpret_cast<QFatNode*>(0x3000);
    // Sector 1 dirtied by a, then handed back dirty by b: it is b's.
    ASSERT_EQ(QFATFS_UpdateCluster(&v.vi, ClusterInFatSector(1), 7, QFAT_CACHE_NONE, a, &v.cxt), QFAT_OK);
    ASSERT_EQ(QFATFS_UpdateCluster(&v.vi, ClusterInFatSector(1) + 1, 7, QFAT_CACHE_NONE, b, &v.cxt), QFAT_OK);
    // Sector 2 read on behalf of b, then dirtied by a: shared.
    QFatfsCacheEntry* e = nullptr;
    ASSERT_EQ(qfat_fs_cache_getSector(v.vi.dwFirstFatSector + 2, QFAT_CACHE_DATA_FAT | QFAT_CACHE_LOCK, &e, &v.vi),
              QFAT_OK);
    ASSERT_EQ(qfat_fs_cache_putSector(&v.vi, e, QFAT_CACHE_DATA_FAT | QFAT_CACHE_UNLOCK, b), QFAT_OK);
    ASSERT_EQ(QFATFS_UpdateCluster(&v.vi, ClusterInFatSector(2), 7, QFAT_CACHE_NONE, a, &v.cxt), QFAT_OK);
    v.recorder.sectors.clear();
    EXPECT_EQ(QFATFS_SyncNode(&v.vi, a, QFAT_CACHE_NONE, &v.cxt), QFAT_OK);
    EXPECT_EQ(v.recorder.sectors, std::vector<uint32_t>{v.vi.dwFirstFatSector + 2});
    EXPECT_EQ(QFATFS_SyncNode(&v.vi, c, QFAT_CACHE_NONE, &v.cxt), QFAT_OK);
    EXPECT_EQ(v.recorder.sectors.size(), 1u);
    EXPECT_EQ(QFATFS_SyncNode(&v.vi, b, QFAT_CACHE_NONE, &v.cxt), QFAT_OK);
    EXPECT_EQ(v.recorder.sectors, (std::vector<uint32_t>{v.vi.dwFirstFatSector + 2, v.vi.dwFirstFatSector + 1}));
}

// A second mount of the same device never gets a sector cached under the first.
TEST_F(CacheTest, MountsDoNotShareCachedSectors)
{
    ASSERT_EQ(v.Mount(), QFAT_OK);
    uint32_t next = 0;
    ASSERT_EQ(QFATFS_GetNextCluster(&v.vi, 600, &next, &v.cxt), QFAT_OK);
    ASSERT_EQ(next, 0u);
    uint32_t sector = FatSectorOfCluster(&v.vi, 600);
    std::vector<uint8_t> bytes = v.Sector(sector);
    bytes[(600 & 255) * 2] = 0x34;
    bytes[(600 & 255) * 2 + 1] = 0x12;
    v.WriteSector(sector, bytes);
    FatVolInfo second{};
    ASSERT_EQ(v.MountInto(&second), QFAT_OK);
    EXPECT_NE(second.dwTimeStamp, v.vi.dwTimeStamp);
    ASSERT_EQ(QFATFS_GetNextCluster(&second, 600, &next, &v.cxt), QFAT_OK);
    EXPECT_EQ(next, 0x1234u);
    EXPECT_EQ(QFATFS_Umount(&second, QFAT_CACHE_NONE, &v.cxt), QFAT_OK);
}

// Sectors read in one call: cached ones from the cache, the rest from the device, in
// rounds of 256 when more than 64 are asked for.
TEST_F(CacheTest, ReadManySectorsMixesCachedAndDeviceSectors)
{
    ASSERT_EQ(v.Mount(), QFAT_OK);
    DirtyFatSectors(3);
    std::vector<uint8_t> buf(300 * 512);
    ASSERT_EQ(qfat_fs_cache_readSector(v.vi.dwFirstFatSector, buf.data(), 300, QFAT_CACHE_DATA_FAT, &v.vi), 300);
    // Sector 1's entry was changed in the cache only; the device still has the old one.
    uint32_t c = ClusterInFatSector(1);
    EXPECT_EQ(le16_get(&buf[512 + (c & 255) * 2]), 0xFFFFu);
    EXPECT_EQ(le16_get(v.Sector(v.vi.dwFirstFatSector + 1).data() + (c & 255) * 2), 0u);
    for (uint32_t s = 3; s < 300; ++s)
        ASSERT_TRUE(
            std::equal(buf.begin() + s * 512, buf.begin() + (s + 1) * 512, v.Sector(v.vi.dwFirstFatSector + s).begin()))
            << s;
}

TEST(CacheLifeTest, CallerCachesAndTheCallbackSlot)
{
    FatVolume v(4ull << 20);
    ASSERT_TRUE(v.Format("-F 16 -s 1"));
    ASSERT_EQ(v.Mount(), QFAT_OK);
    alignas(8) static uint8_t tiny[1024], small[4096], block[64 * 1024];
    EXPECT_EQ(QFATFS_AddCache(block, sizeof block, 512, &v.cxt), QFAT_EBUSY);      // the engine's own exists
    EXPECT_EQ(QFATFS_AddCache(tiny, sizeof tiny, 2048, &v.cxt), QFAT_ENOMEM);      // not even one sector
    EXPECT_EQ(QFATFS_AddCache(small, sizeof small, 2048, &v.cxt), QFAT_EINVALID);  // fewer than two entries
    ASSERT_EQ(QFATFS_AddCache(block, sizeof block, 1024, &v.cxt), QFAT_OK);
    QFatCheckCache check{nullptr, 0, 1024};
    EXPECT_EQ(QFATFS_ChkCache(&check, &v.cxt), 1);
    EXPECT_EQ(check.pBuff, static_cast<void*>(block));
    EXPECT_EQ(QFATFS_RemoveCache(small, &v.cxt), QFAT_EINVALID);
    EXPECT_EQ(QFATFS_RemoveCache(block, &v.cxt), QFAT_OK);
    check.pBuff = nullptr;
    EXPECT_EQ(QFATFS_ChkCache(&check, &v.cxt), 0);
    auto cb = [](FatVolInfo*, uint32_t, QFatCacheFlag, ComCxt*) -> QFatErr { return QFAT_OK; };
    EXPECT_EQ(QFATFS_RegisterCacheCallback(cb, true, &v.cxt), QFAT_OK);
    EXPECT_EQ(QFATFS_RegisterCacheCallback(cb, true, &v.cxt), QFAT_ENOENT);
    EXPECT_EQ(QFATFS_RegisterCacheCallback(cb, false, &v.cxt), QFAT_OK);
    EXPECT_EQ(QFATFS_Init(false), QFAT_EINIT_ALREADY);
}
}  // namespace
