// Mounting: the geometry of volumes made by mkfs.fat, as fsck.fat reports it, and the
// boot sectors that are refused, each with its code.
#include <gtest/gtest.h>

#include <regex>

#include "fat/qfatfs_api.h"
#include "fat/qfatfs_bs.h"
#include "fs/testing/fat_tools.h"
#include "support/fat_volume.h"

namespace {
uint32_t Reported(const std::string& report, const std::string& pattern)
{
    std::smatch m;
    std::regex re(pattern);
    return std::regex_search(report, m, re) ? static_cast<uint32_t>(std::stoul(m[1])) : 0xFFFFFFFFu;
}

struct MountLayout {
    const char* name;
    const char* mkfs;
    uint32_t sectorSize;
    uint64_t bytes;
    QFatFatType type;
};
const MountLayout kMountLayouts[] = {
    {"Fat16_512", "-F 16 -s 1", 512, 4ull << 20, QFAT_FAT16},
    {"Fat16_4096", "-F 16 -s 2 -f 1", 4096, 64ull << 20, QFAT_FAT16},
    {"Fat32_512", "-F 32 -s 1", 512, 34ull << 20, QFAT_FAT32},
    {"Fat32_4096", "-F 32 -s 1", 4096, 300ull << 20, QFAT_FAT32},
};

class GeometryTest : public ::testing::TestWithParam<MountLayout> {};

TEST_P(GeometryTest, MatchesWhatFsckReports)
{
    const MountLayout& l = GetParam();
    FatVolume v(l.bytes, l.sectorSize);
    ASSERT_TRUE(v.Format(l.mkfs));
    std::string report;
    FsckClean(v.Path(), &report, true);
    ASSERT_EQ(v.Mount(QFAT_MOUNT_FAT_MIRROR), QFAT_OK);
    const FatVolInfo& vi = v.vi;
    EXPECT_EQ(vi.dwFatType, l.type);
    EXPECT_EQ(static_cast<uint32_t>(vi.dwSectorSize), Reported(report, R"((\d+) bytes per logical sector)"));
    EXPECT_EQ(static_cast<uint32_t>(vi.dwClusterSize), Reported(report, R"((\d+) bytes per cluster)"));
    EXPECT_EQ(vi.dwFirstFatSector, Reported(report, R"(First FAT starts at byte \d+ \(sector (\d+)\))"));
    EXPECT_EQ(vi.dwFatCount, Reported(report, R"((\d+) FATs?, \d+ bit entries)"));
    EXPECT_EQ(vi.dwFatSize, Reported(report, R"(bytes per FAT \(= (\d+) sectors\))"));
    EXPECT_EQ(vi.dwFirstDataSector, Reported(report, R"(Data area starts at byte \d+ \(sector (\d+)\))"));
    EXPECT_EQ(vi.dwClusterCount, Reported(report, R"((\d+) data clusters)"));
    EXPECT_EQ(vi.dwSectorCount, Reported(report, R"((\d+) sectors total)"));
    if (l.type == QFAT_FAT16) {
        EXPECT_EQ(vi.dwRootCluster, QFATFS_FAT16_ROOT_CLUSTER);
        EXPECT_EQ(vi.dwFirstRootSector, Reported(report, R"(Root directory starts at byte \d+ \(sector (\d+)\))"));
        EXPECT_EQ(vi.wRootEntryCount, Reported(report, R"((\d+) root directory entries)"));
        EXPECT_EQ(vi.dwEOC, 0xFFFFu);
    } else {
        EXPECT_EQ(vi.dwRootCluster, Reported(report, R"(Root directory start at cluster (\d+))"));
        EXPECT_EQ(vi.dwFirstRootSector, FirstSectorOfCluster(&vi, vi.dwRootCluster));
        EXPECT_EQ(vi.dwEOC, 0x0FFFFFFFu);
    }
    EXPECT_EQ(vi.dwVIFlag, VI_FLAG_FAT_MIRROR);
    EXPECT_EQ(vi.stVolInfoCache.dwFreeClusterCount, QFATFS_FREE_CLUSTER_INVALID);
    // The free count, once counted, is what fsck.fat finds in use subtracted from the total.
    ASSERT_EQ(QFATFS_UpdateVolumeStatus(&v.vi, nullptr, 0, &v.cxt), QFAT_OK);
    uint32_t used = Reported(report, R"((\d+)/\d+ clusters)");
    EXPECT_EQ(vi.stVolInfoCache.dwFreeClusterCount, vi.dwClusterCount - used);
}

INSTANTIATE_TEST_SUITE_P(Layouts, GeometryTest, ::testing::ValuesIn(kMountLayouts),
                         [](const ::testing::TestParamInfo<MountLayout>& p) { return p.param.name; });

TEST(MountTest, Fat12VolumeIsRefused)
{
    FatVolume v(2ull << 20);
    ASSERT_TRUE(v.Format("-F 12 -s 1"));
    EXPECT_EQ(v.Mount(), QFAT_ENOSUPPORT);
}

// One field of sector 0 changed on a good volume: the offset, the bytes written there
// (little-endian), and the code the mount answers.
struct Malformed {
    const char* what;
    uint32_t offset;
    std::vector<uint8_t> bytes;
    QFatErr expected;
};

void ExpectRefusals(FatVolume& v, const std::vector<Malformed>& rows)
{
    const std::vector<uint8_t> good = v.Sector(0);
    for (const Malformed& row : rows) {
        std::vector<uint8_t> bad = good;
        std::copy(row.bytes.begin(), row.bytes.end(), bad.begin() + row.offset);
        v.WriteSector(0, bad);
        QFatErr r = v.Mount();
        EXPECT_EQ(r, row.expected) << row.what;
        if (r >= 0)
            v.Unmount();
        v.WriteSector(0, good);
    }
    EXPECT_EQ(v.Mount(), QFAT_OK);
}

const std::vector<Malformed> kCommonRows = {
    {"no signature", BS_SIG0_OFFSET, {0x00, 0x00}, QFAT_ENOSUPPORT},
    {"sector size 0", BPB_BYTES_PER_SEC, {0x00, 0x00}, QFAT_ENOSUPPORT},
    {"sector size 256", BPB_BYTES_PER_SEC, {0x00, 0x01}, QFAT_ENOSUPPORT},
    {"sector size 8192", BPB_BYTES_PER_SEC, {0x00, 0x20}, QFAT_ENOSUPPORT},
    {"sector size 1000", BPB_BYTES_PER_SEC, {0xE8, 0x03}, QFAT_ENOSUPPORT},
    {"sectors per cluster 0", BPB_SEC_PER_CLUS, {0}, QFAT_ENOSUPPORT},
    {"sectors per cluster 3", BPB_SEC_PER_CLUS, {3}, QFAT_ENOSUPPORT},
    {"cluster of 128 KiB", BPB_BYTES_PER_SEC, {0x00, 0x10, 0x20}, QFAT_ENOSUPPORT},
    {"no reserved sectors", BPB_RSVD_SEC_CNT, {0x00, 0x00}, QFAT_ENOSUPPORT},
    {"no FAT", BPB_NUM_FATS, {0}, QFAT_ENOSUPPORT},
    {"six FATs", BPB_NUM_FATS, {6}, QFAT_ENOSUPPORT},
};

TEST(MountTest, MalformedFat16BootSectorsAreRefused)
{
    FatVolume v(4ull << 20);
    ASSERT_TRUE(v.Format("-F 16 -s 1"));
    std::vector<Malformed> rows = kCommonRows;
    rows.push_back({"FAT size 0", BPB_FAT_SZ16, {0x00, 0x00}, QFAT_ENOSUPPORT});
    rows.push_back({"FAT larger than the volume", BPB_FAT_SZ16, {0xFF, 0xFF}, QFAT_ENOSUPPORT});
    rows.push_back({"count of a FAT12 volume", BPB_TOT_SEC16, {0x00, 0x10}, QFAT_ENOSUPPORT});
    rows.push_back({"count of a FAT32 volume under a FAT16 layout", BPB_TOT_SEC16, {0x00, 0x00}, QFAT_ENOSUPPORT});
    rows.push_back({"no root entries", BPB_ROOT_ENT_CNT, {0x00, 0x00}, QFAT_ENOSUPPORT});
    ExpectRefusals(v, rows);
}

TEST(MountTest, MalformedFat32BootSectorsAreRefused)
{
    FatVolume v(34ull << 20);
    ASSERT_TRUE(v.Format("-F 32 -s 1"));
    std::vector<Malformed> rows = kCommonRows;
    rows.push_back({"FAT size 0", BPB_FAT_SZ32, {0, 0, 0, 0}, QFAT_ENOSUPPORT});
    rows.push_back({"root cluster 0", BPB_ROOT_CLUS, {0, 0, 0, 0}, QFAT_EFAT});
    rows.push_back({"root cluster 1", BPB_ROOT_CLUS, {1, 0, 0, 0}, QFAT_EFAT});
    rows.push_back({"root cluster past the last", BPB_ROOT_CLUS, {0x00, 0x00, 0x02, 0x00}, QFAT_EFAT});
    rows.push_back({"count of a FAT16 volume", BPB_TOT_SEC32, {0x00, 0x00, 0x01, 0x00}, QFAT_ENOSUPPORT});
    rows.push_back({"more sectors than the device", BPB_TOT_SEC32, {0x00, 0x00, 0x02, 0x00}, QFAT_EINVALID});
    rows.push_back({"total below the FATs", BPB_TOT_SEC32, {0x00, 0x02, 0x00, 0x00}, QFAT_ENOSUPPORT});
    ExpectRefusals(v, rows);
}

TEST(MountTest, ValidBootSectorTest)
{
    FatVolume fat16(4ull << 20), fat32(34ull << 20), fat12(2ull << 20);
    ASSERT_TRUE(fat16.Format("-F 16 -s 1"));
    ASSERT_TRUE(fat32.Format("-F 32 -s 1"));
    ASSERT_TRUE(fat12.Format("-F 12 -s 1"));
    EXPECT_EQ(QFATFS_IsValidBootSector(fat16.Sector(0).data()), QFAT_OK);
    EXPECT_EQ(QFATFS_IsValidBootSector(fat32.Sector(0).data()), QFAT_OK);
    EXPECT_EQ(QFATFS_IsValidBootSector(fat12.Sector(0).data()), QFAT_EINVALID);
}
}  // namespace
