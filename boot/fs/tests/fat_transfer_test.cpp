// Sector and cluster transfers: byte ranges cut to their cluster, head and tail sectors
// around whole ones, metadata through the sector cache and user data past it, and zeroed
// clusters that leave no stale copy in the cache.
#include <gtest/gtest.h>

#include "fat/qfatfs_api.h"
#include "support/fat_volume.h"

namespace {
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Format("-F 16 -s 4"));
        ASSERT_EQ(v.Mount(), QFAT_OK);
        ci = QFatCacheInfo{nullptr, v.vcb, nullptr};
    }
    std::vector<uint8_t> OnDisk(uint32_t cluster)
    {
        std::vector<uint8_t> out;
        for (int32_t s = 0; s < v.vi.wSectorPerCluster; ++s) {
            std::vector<uint8_t> sector = v.Sector(FirstSectorOfCluster(&v.vi, cluster) + static_cast<uint32_t>(s));
            out.insert(out.end(), sector.begin(), sector.end());
        }
        return out;
    }
    static std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
    {
        std::vector<uint8_t> p(n);
        for (size_t i = 0; i < n; ++i)
            p[i] = static_cast<uint8_t>(seed + i * 7);
        return p;
    }

    FatVolume v{16ull << 20};
    QFatCacheInfo ci{};
};

TEST_F(TransferTest, PartialClusterRangesAreCutAndPlaced)
{
    const uint32_t cluster = 100, size = static_cast<uint32_t>(v.vi.dwClusterSize);
    struct Row {
        QFatCacheFlag flags;
        uint32_t offset, size, moved;
    } rows[] = {
        {QFAT_CACHE_SYNC, 100, 3000, size - 100},  // user data, cut at the cluster's end
        {QFAT_CACHE_SYNC, 512, 1024, 1024},        // whole sectors only
        {QFAT_CACHE_SYNC, 0, size, size},          // the whole cluster
        {QFAT_CACHE_DATA_DE, 30, 700, 700},        // metadata: head, whole and tail sectors
        {QFAT_CACHE_DATA_DE, 1536, 9000, size - 1536},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> before = OnDisk(cluster), data = Pattern(row.size, static_cast<uint8_t>(row.offset));
        ASSERT_EQ(QFATFS_ReadWritePartialCluster(&v.vi, cluster, row.offset, row.size, data.data(), false, row.flags,
                                                 &ci, &v.cxt, false),
                  static_cast<int32_t>(row.moved));
        if (row.flags & QFAT_CACHE_DATA_META) {
            ASSERT_EQ(QFATFS_SyncVol(&v.vi, QFAT_CACHE_NONE, &v.cxt), QFAT_OK);
        }
        std::vector<uint8_t> expected = before;
        std::copy(data.begin(), data.begin() + row.moved, expected.begin() + row.offset);
        EXPECT_EQ(OnDisk(cluster), expected) << row.offset;
        std::vector<uint8_t> back(row.moved);
        ASSERT_EQ(QFATFS_ReadWritePartialCluster(&v.vi, cluster, row.offset, row.moved, back.data(), true, row.flags,
                                                 &ci, &v.cxt, false),
                  static_cast<int32_t>(row.moved));
        EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin())) << row.offset;
    }
    std::vector<uint8_t> any(16);
    EXPECT_EQ(
        QFATFS_ReadWritePartialCluster(&v.vi, cluster, size, 1, any.data(), true, QFAT_CACHE_NONE, &ci, &v.cxt, false),
        QFAT_EINVALID);
    EXPECT_EQ(QFATFS_ReadWritePartialCluster(&v.vi, 1, 0, 1, any.data(), true, QFAT_CACHE_NONE, &ci, &v.cxt, false),
              QFAT_EFAT);
    EXPECT_EQ(QFATFS_ReadWriteCluster(&v.vi, LastCluster(&v.vi) + 1, any.data(), 1, true, QFAT_CACHE_NONE, &ci, &v.cxt),
              QFAT_EFAT);
}

TEST_F(TransferTest, ZeroedClustersLeaveNoCachedCopy)
{
    const uint32_t cluster = 200, size = static_cast<uint32_t>(v.vi.dwClusterSize);
    std::vector<uint8_t> data = Pattern(3 * size, 9);
    ASSERT_EQ(QFATFS_ReadWriteCluster(&v.vi, cluster, data.data(), 3, false, QFAT_CACHE_DATA_DE, &ci, &v.cxt), 3);
    ASSERT_EQ(QFATFS_InitCluster(&v.vi, cluster, 3, nullptr, 0, QFAT_CACHE_NONE, &ci, &v.cxt), QFAT_OK);
    std::vector<uint8_t> back(3 * size, 0xAA);
    ASSERT_EQ(QFATFS_ReadWriteCluster(&v.vi, cluster, back.data(), 3, true, QFAT_CACHE_DATA_DE, &ci, &v.cxt), 3);
    EXPECT_EQ(back, std::vector<uint8_t>(3 * size, 0));
    ASSERT_EQ(QFATFS_SyncVol(&v.vi, QFAT_CACHE_NONE, &v.cxt), QFAT_OK);  // nothing dirty is left to undo it
    for (uint32_t c = cluster; c < cluster + 3; ++c)
        EXPECT_EQ(OnDisk(c), std::vector<uint8_t>(size, 0)) << c;

    std::vector<uint8_t> full = Pattern(size, 3);
    ASSERT_EQ(QFATFS_ReadWriteCluster(&v.vi, cluster, full.data(), 1, false, QFAT_CACHE_SYNC, &ci, &v.cxt), 1);
    ASSERT_EQ(QFATFS_InitPartialCluster(&v.vi, cluster, 300, 1000, QFAT_CACHE_SYNC, &ci, &v.cxt), QFAT_OK);
    std::fill(full.begin() + 300, full.begin() + 1300, 0);
    EXPECT_EQ(OnDisk(cluster), full);
}
}  // namespace
