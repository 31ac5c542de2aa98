// Raw sector access to a mounted volume with a hidden area, through the file-system API's
// logical-device requests: the area's FAT entries read as bad clusters and survive writes,
// its data can be neither read nor written, and everything else passes through unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "fs/qtl4_ioctl.h"
#include "fs/testing/fat_tools.h"
#include "hpa_area.h"
#include "mounted_image.h"

namespace {

t_int32 Raw(t_qtl4_ioctl command, uint32_t sector, uint32_t count, std::vector<uint8_t>* buffer)
{
    buffer->resize(static_cast<size_t>(count) * 512);
    t_ldev_ioctl request{sector, count, buffer->data()};
    return qtl4_ioctl(u"/dev/img0", command, &request) == 0 ? 0 : qtl4_get_errno();
}

t_int32 RawRead(uint32_t sector, uint32_t count, std::vector<uint8_t>* buffer)
{
    return Raw(QTL4_IOCTL_LDEV_READ_SECTOR, sector, count, buffer);
}

t_int32 RawWrite(uint32_t sector, std::vector<uint8_t> bytes)
{
    t_ldev_ioctl request{sector, static_cast<uint32_t>(bytes.size() / 512), bytes.data()};
    return qtl4_ioctl(u"/dev/img0", QTL4_IOCTL_LDEV_WRITE_SECTOR, &request) == 0 ? 0 : qtl4_get_errno();
}

// Where the area lies, for raw requests.
struct Medium : AreaOnMedium {
    using AreaOnMedium::AreaOnMedium;
    uint32_t FirstCluster(uint32_t sector) const
    {
        return ((sector - g.dwFirstFatSector) % g.dwFatSize) * g.dwClustersPerFatSector;
    }
    uint32_t LowestFull() const
    {
        for (uint32_t s = g.dwFirstFatSector;; ++s)
            if (FullSector(s))
                return s;
    }
    uint32_t DataSector(uint32_t c) const { return g.dwFirstDataSector + (c - 2) * g.dwSectorsPerCluster; }
};

class HpaRawAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_.Formatted());
        ASSERT_EQ(v_.Mount(kHpaCreate), 0);
        ASSERT_EQ(WritePackageFile(u"/a/__hidden__/A.BIN", PatternBytes(3 * 512, 51)), 0);
        ASSERT_EQ(WritePackageFile(u"/a/OUT.BIN", PatternBytes(2 * 512, 52)), 0);
        ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    }
    // The cluster of a short entry's first cluster in a one-cluster directory.
    uint32_t FirstClusterOf(uint32_t dirCluster, const char* name11)
    {
        const ImageGeometry g = ReadGeometry(v_.Image());
        const std::vector<uint8_t> d = ClusterBytes(v_.Image(), g, dirCluster, 512);
        for (uint32_t off = 0; off < 512; off += 32)
            if (std::string(reinterpret_cast<const char*>(&d[off]), 11) == name11)
                return (uint32_t{le16_get(&d[off + 20])} << 16) | le16_get(&d[off + 26]);
        return 0;
    }
    LoggedVolume v_{LogLayout::kMkfsFat32};
};

TEST_F(HpaRawAccess, FullSectorsReadAsBadClustersInBothFatsAndAreNeverWritten)
{
    const Medium m(v_.Image());
    const uint32_t fats = m.g.dwFatCount * m.g.dwFatSize;
    std::vector<uint8_t> got;
    ASSERT_EQ(RawRead(m.g.dwFirstFatSector, fats, &got), 0);
    const std::vector<uint8_t> onDisk = v_.Image().Dd(m.g.dwFirstFatSector, fats);
    uint32_t fullSeen = 0;
    for (uint32_t k = 0; k < fats; ++k) {
        const uint32_t s = m.g.dwFirstFatSector + k;
        for (uint32_t off = 0; off < 512; off += 4) {
            const uint32_t at = k * 512 + off;
            if (m.FullSector(s))
                ASSERT_EQ(le32_get(&got[at]), 0x0FFFFFF7u) << "sector " << s;
            else
                ASSERT_EQ(le32_get(&got[at]), le32_get(&onDisk[at])) << "sector " << s;
        }
        fullSeen += m.FullSector(s);
    }
    EXPECT_GE(fullSeen, 2u) << "in the first FAT and its mirror";

    const uint32_t full = m.LowestFull() + m.g.dwFatSize;
    const std::vector<uint8_t> before = v_.Image().Dd(full, 1);
    EXPECT_EQ(RawWrite(full, std::vector<uint8_t>(512, 0)), 0) << "succeeds";
    EXPECT_EQ(v_.Image().Dd(full, 1), before) << "and changes nothing";
    EXPECT_EQ(v_.CheckDisk(), 0);
}

TEST_F(HpaRawAccess, DataOfTheAreaIsOutOfReachAndTheRestPassesThrough)
{
    const Medium m(v_.Image());
    const uint32_t border = m.DataSector(m.FirstCluster(m.LowestFull()));
    std::vector<uint8_t> got;
    EXPECT_EQ(RawRead(border - 8, 8, &got), 0) << "up to one sector before the area";
    EXPECT_EQ(got, v_.Image().Dd(border - 8, 8));
    EXPECT_EQ(RawRead(border - 8, 9, &got), QTL4_EIO) << "one sector more";

    const uint32_t a = FirstClusterOf(m.g.stLayout.dwRootCluster, "A       BIN");
    const uint32_t out = FirstClusterOf(le32_get(v_.Image().Bytes(44, 4).data()), "OUT     BIN");
    ASSERT_NE(a, 0u);
    ASSERT_NE(out, 0u);
    for (uint32_t c : {m.g.stLayout.dwInfoCluster, m.g.stLayout.dwCMCluster, a})
        EXPECT_EQ(RawRead(m.DataSector(c), 1, &got), QTL4_EIO) << "cluster " << c;
    const std::vector<uint8_t> aBefore = v_.Image().Dd(m.DataSector(a), 1);
    EXPECT_EQ(RawWrite(m.DataSector(a), std::vector<uint8_t>(512, 0xEE)), QTL4_EIO);
    EXPECT_EQ(v_.Image().Dd(m.DataSector(a), 1), aBefore);
    EXPECT_EQ(RawRead(m.DataSector(out), 1, &got), 0);
    EXPECT_EQ(got, v_.Image().Dd(m.DataSector(out), 1));

    // One request over the boot sector, both FATs and the start of the data area.
    const uint32_t n = m.g.dwFirstDataSector + 4;
    ASSERT_EQ(RawRead(0, n, &got), 0);
    const std::vector<uint8_t> disk = v_.Image().Dd(0, n);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + m.g.dwFirstFatSector * 512, disk.begin()));
    EXPECT_TRUE(std::equal(got.end() - 4 * 512, got.end(), disk.end() - 4 * 512));
    const uint32_t fullAt = m.LowestFull() * 512;
    EXPECT_EQ(le32_get(&got[fullAt]), 0x0FFFFFF7u);
}

TEST_F(HpaRawAccess, PartialSectorsShowAndKeepOnlyTheAreasEntries)
{
    // Filling the volume turns the area's sectors partial; an area file then takes
    // clusters a truncation freed.
    t_statfs st{};
    ASSERT_EQ(qtl4_statfs(u"/a", &st), 0);
    const std::string fill = PatternBytes(st.f_bfree * st.f_bsize, 53);
    ASSERT_EQ(WritePackageFile(u"/a/FILL.BIN", fill), 0);
    ASSERT_EQ(qtl4_truncate(u"/a/FILL.BIN", static_cast<t_int32>(fill.size() - 10 * 512)), 0);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/B.BIN", PatternBytes(4 * 512, 54)), 0);
    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    const Medium m(v_.Image());
    const uint32_t b = FirstClusterOf(m.g.stLayout.dwRootCluster, "B       BIN");
    ASSERT_TRUE(m.Marked(b));
    const uint32_t s = m.g.dwFirstFatSector + b / m.g.dwClustersPerFatSector;
    ASSERT_FALSE(m.FullSector(s));

    std::vector<uint8_t> got;
    ASSERT_EQ(RawRead(s, 1, &got), 0);
    const std::vector<uint8_t> disk = v_.Image().Dd(s, 1);
    const uint32_t first = m.FirstCluster(s);
    const uint32_t entries = std::min(128u, m.g.stLayout.dwInfoCluster + 1 - first);
    uint32_t marked = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t want = m.Marked(first + i) ? 0x0FFFFFF7u : le32_get(&disk[i * 4]);
        EXPECT_EQ(le32_get(&got[i * 4]), want) << "cluster " << first + i;
        marked += m.Marked(first + i);
    }
    EXPECT_GE(marked, 4u);
    EXPECT_LT(marked, entries) << "a partial sector has normal clusters too";
    EXPECT_EQ(RawRead(m.DataSector(b), 1, &got), QTL4_EIO);

    // Zeroed entries free the normal clusters and leave the area's.
    ASSERT_EQ(RawWrite(s, std::vector<uint8_t>(512, 0)), 0);
    const std::vector<uint8_t> after = v_.Image().Dd(s, 1);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t want = m.Marked(first + i) ? (le32_get(&disk[i * 4]) & 0x0FFFFFFF) : 0;
        EXPECT_EQ(le32_get(&after[i * 4]) & 0x0FFFFFFF, want) << "cluster " << first + i;
    }
}

TEST_F(HpaRawAccess, AWriteRefusedAtTheAreasDataStillCountsWhatItWroteToTheFat)
{
    // One request over both FATs and the data up to the area: the FATs go out (one free
    // cluster marked used, as another host allocating would), then the area's data refuses
    // the rest. The engine must not go on trusting what it knew of the free clusters.
    const Medium m(v_.Image());
    t_statfs before{};
    ASSERT_EQ(qtl4_statfs(u"/a", &before), 0);
    const uint32_t first = m.g.dwFirstFatSector;
    const uint32_t count = m.DataSector(m.g.stLayout.dwInfoCluster) + 1 - first;
    const uint32_t fats = m.g.dwFatCount * m.g.dwFatSize;
    std::vector<uint8_t> bytes = v_.Image().Dd(first, fats);
    bytes.resize(static_cast<size_t>(count) * 512);
    uint32_t taken = 0;
    for (uint32_t c = 3; c < m.FirstCluster(m.LowestFull()) && taken == 0; ++c)
        if (le32_get(&bytes[c * 4]) == 0)
            taken = c;
    ASSERT_NE(taken, 0u);
    for (uint32_t copy = 0; copy < m.g.dwFatCount; ++copy)
        le32_put(&bytes[copy * m.g.dwFatSize * 512 + taken * 4], 0x0FFFFFFF);
    t_ldev_ioctl request{first, count, bytes.data()};
    ASSERT_NE(qtl4_ioctl(u"/dev/img0", QTL4_IOCTL_LDEV_WRITE_SECTOR, &request), 0);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EIO);
    ASSERT_EQ(FatEntry(v_.Image(), m.g, taken), 0x0FFFFFFFu) << "the FATs were written";

    t_statfs after{};
    ASSERT_EQ(qtl4_statfs(u"/a", &after), 0);
    EXPECT_EQ(after.f_bfree + 1, before.f_bfree) << "the cluster the write took is no longer free";
    ASSERT_EQ(WritePackageFile(u"/a/NEXT.BIN", PatternBytes(40 * 512, 55)), 0);
    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    const std::vector<uint32_t> chain = FileChain(v_.Image(), m.g, VolumeRootCluster(v_.Image()), "NEXT    BIN");
    EXPECT_EQ(std::count(chain.begin(), chain.end(), taken), 0) << "nor handed to a file";
    EXPECT_EQ(FatEntry(v_.Image(), m.g, taken), 0x0FFFFFFFu);
}

// FAT16 entries are 16 bits: the area's full sectors read as 0xFFF7 in every entry, and the
// fixed root area between the FATs and the data passes through in the same request.
TEST(HpaRawAccessFat16, FullSectorsReadAs16BitBadClustersAndTheRootAreaPassesThrough)
{
    LoggedVolume v(LogLayout::kEngineFat16);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/A.BIN", PatternBytes(3 * 512, 56)), 0);
    ASSERT_EQ(WritePackageFile(u"/a/OUT.BIN", PatternBytes(2 * 512, 57)), 0);
    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    const Medium m(v.Image());
    ASSERT_EQ(m.g.dwEntryBytes, 2u);
    ASSERT_NE(m.g.dwRootSectors, 0u);
    EXPECT_EQ(AreaPartition(v.Image(), {"A       BIN"}, {"OUT     BIN"}), "");

    const uint32_t n = m.g.dwFirstDataSector - m.g.dwFirstFatSector + 2;
    std::vector<uint8_t> got;
    ASSERT_EQ(RawRead(m.g.dwFirstFatSector, n, &got), 0);
    const std::vector<uint8_t> disk = v.Image().Dd(m.g.dwFirstFatSector, n);
    uint32_t fullSeen = 0;
    for (uint32_t k = 0; k < m.g.dwFatCount * m.g.dwFatSize; ++k) {
        const uint32_t s = m.g.dwFirstFatSector + k;
        for (uint32_t off = 0; off < 512; off += 2)
            ASSERT_EQ(le16_get(&got[k * 512 + off]), m.FullSector(s) ? 0xFFF7u : le16_get(&disk[k * 512 + off]))
                << "sector " << s;
        fullSeen += m.FullSector(s);
    }
    EXPECT_GE(fullSeen, 2u) << "in the first FAT and its mirror";
    EXPECT_TRUE(std::equal(got.begin() + (n - 2 - m.g.dwRootSectors) * 512, got.end(),
                           disk.begin() + (n - 2 - m.g.dwRootSectors) * 512))
        << "the root area and the first data sectors as they are";

    for (uint32_t c : {m.g.stLayout.dwInfoCluster, m.g.stLayout.dwRootCluster, m.g.stLayout.dwCMCluster})
        EXPECT_EQ(RawRead(m.DataSector(c), 1, &got), QTL4_EIO) << "cluster " << c;
    const uint32_t full = m.LowestFull();
    const std::vector<uint8_t> before = v.Image().Dd(full, 1);
    EXPECT_EQ(RawWrite(full, std::vector<uint8_t>(512, 0)), 0);
    EXPECT_EQ(v.Image().Dd(full, 1), before);
    EXPECT_EQ(v.CheckDisk(), 0);
}

}  // namespace
