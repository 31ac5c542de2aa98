// Where the clusters of files go on a volume with a hidden area, judged from the medium
// alone: the area's clusters are those of its full FAT sectors and those marked in its
// cluster map, its files' clusters are all among them and no other file's are. Files of the
// area take over free sectors from the top, other files take the area's free clusters only
// when nothing else is left, and emptied sectors go back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "fs/testing/fat_tools.h"
#include "hpa_area.h"
#include "mounted_image.h"

namespace {

uint32_t Clusters(size_t bytes) { return static_cast<uint32_t>((bytes + 511) / 512); }

class HpaAllocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v_.Formatted());
        ASSERT_EQ(v_.Mount(kHpaCreate), 0);
        ASSERT_EQ(v_.Unmount(), 0);
        created_ = AreaOnMedium(v_.Image()).FullCount();
        ASSERT_EQ(v_.Mount(QTL4_MOUNT_HPA), 0);
    }
    std::string Partition(const std::vector<const char*>& inside, const std::vector<const char*>& outside)
    {
        return AreaPartition(v_.Image(), inside, outside);
    }
    uint32_t FreeBytes()
    {
        t_statfs st{};
        return qtl4_statfs(u"/a", &st) == 0 ? st.f_bfree * st.f_bsize : 0;
    }
    uint32_t AreaClusters()
    {
        t_statfs st{};
        return qtl4_statfs(u"/a", &st) == 0 ? st.stHPA.f_blocks : 0;
    }
    uint32_t Bookkeeping() const
    {
        const HPALayout& l = ReadGeometry(v_.Image()).stLayout;
        return l.dwInfoCluster - l.dwCMCluster + 1;
    }
    // Synced to the medium, then judged there.
    void Sync() { ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0); }

    LoggedVolume v_{LogLayout::kMkfsFat32};
    uint32_t created_ = 0;
};

TEST_F(HpaAllocation, AreaFilesTakeOverFreeSectorsFromTheTopAndGiveThemBack)
{
    // Three FAT sectors' worth of clusters: more than the full sectors of a new area hold.
    const std::string big = PatternBytes(3 * 128 * 512 + 1000, 41);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/BIG.BIN", big), 0);
    ASSERT_EQ(WritePackageFile(u"/a/OUT.BIN", PatternBytes(20000, 42)), 0);
    Sync();
    const AreaOnMedium grown(v_.Image());
    EXPECT_GE(grown.FullCount(), created_ + 3) << "the sectors taken over are full on the medium";
    EXPECT_FALSE(grown.AnyMarked()) << "nothing came from a normal sector";
    const std::vector<uint32_t> chain = FileChain(v_.Image(), grown.g, grown.g.stLayout.dwRootCluster, "BIG     BIN");
    ASSERT_EQ(chain.size(), Clusters(big.size()));
    EXPECT_GT(*std::min_element(chain.begin(), chain.end()), grown.g.dwClusterCount / 2) << "from the top";
    EXPECT_EQ(Partition({"BIG     BIN"}, {"OUT     BIN"}), "");
    EXPECT_EQ(AreaClusters(), Bookkeeping() + Clusters(big.size()));
    EXPECT_EQ(v_.CheckDisk(), 0);

    ASSERT_EQ(qtl4_unlink(u"/a/__hidden__/BIG.BIN"), 0);
    Sync();
    EXPECT_EQ(AreaOnMedium(v_.Image()).FullCount(), created_) << "emptied sectors return to the normal area";
    EXPECT_EQ(AreaClusters(), Bookkeeping());
    EXPECT_EQ(v_.CheckDisk(), 0);
}

TEST_F(HpaAllocation, OtherFilesTakeTheAreasFreeClustersLastAndAreaFilesThenMarkTheirs)
{
    const std::string a = PatternBytes(3 * 512, 43);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/A.BIN", a), 0);
    Sync();
    EXPECT_FALSE(AreaOnMedium(v_.Image()).AnyMarked()) << "A came from the area's own sectors";
    // Everything that is left, the area's free clusters last.
    const std::string fill = PatternBytes(FreeBytes(), 44);
    ASSERT_EQ(WritePackageFile(u"/a/FILL.BIN", fill), 0);
    EXPECT_EQ(FreeBytes(), 0u);
    Sync();
    const AreaOnMedium full(v_.Image());
    EXPECT_LT(full.FullCount(), created_) << "sectors with free clusters became partial";
    EXPECT_TRUE(full.AnyMarked()) << "their clusters in use stay the area's";
    EXPECT_EQ(Partition({"A       BIN"}, {"FILL    BIN"}), "");
    EXPECT_EQ(v_.CheckDisk(), 0);

    // Ten clusters freed inside one sector: no sector is entirely free to take over.
    ASSERT_EQ(qtl4_truncate(u"/a/FILL.BIN", static_cast<t_int32>(fill.size() - 10 * 512)), 0);
    const std::string b = PatternBytes(5 * 512, 45);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/B.BIN", b), 0);
    Sync();
    const AreaOnMedium after(v_.Image());
    for (uint32_t c : FileChain(v_.Image(), after.g, after.g.stLayout.dwRootCluster, "B       BIN")) {
        EXPECT_FALSE(after.FullIndex(c / after.g.dwClustersPerFatSector));
        EXPECT_TRUE(after.Marked(c)) << "cluster " << c << " of B";
    }
    EXPECT_EQ(Partition({"A       BIN", "B       BIN"}, {"FILL    BIN"}), "");
    EXPECT_EQ(AreaClusters(), Bookkeeping() + Clusters(a.size()) + Clusters(b.size()));
    EXPECT_EQ(v_.CheckDisk(), 0);

    // Freed, B's clusters lose their marks.
    ASSERT_EQ(qtl4_unlink(u"/a/__hidden__/B.BIN"), 0);
    Sync();
    EXPECT_EQ(AreaClusters(), Bookkeeping() + Clusters(a.size()));
    EXPECT_EQ(Partition({"A       BIN"}, {"FILL    BIN"}), "");
    EXPECT_EQ(v_.CheckDisk(), 0);
}

// The counts survive a remount: made afresh from the maps and the FAT.
TEST_F(HpaAllocation, TheAreasCountIsTheSameAfterARemount)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/__hidden__/DIR", 0), 0);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/DIR/C.BIN", PatternBytes(7 * 512, 46)), 0);
    const uint32_t before = AreaClusters();
    EXPECT_EQ(before, Bookkeeping() + 1 + 7);
    ASSERT_EQ(v_.Unmount(), 0);
    ASSERT_EQ(v_.Mount(QTL4_MOUNT_HPA), 0);
    EXPECT_EQ(AreaClusters(), before);
    EXPECT_EQ(v_.CheckDisk(), 0);
}

}  // namespace
