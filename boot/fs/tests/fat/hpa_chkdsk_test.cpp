// Check disk on a volume with a hidden area: the area's own clusters (its maps and its
// information cluster, which no directory entry names) and its directory tree count as in
// use, so a sound area is clean, and damage to either is found.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "fs/testing/fat_tools.h"
#include "hpa_area.h"
#include "mounted_image.h"

namespace {

// FAT entry of a cluster set in every FAT copy of the image.
void SetEntry(const DiskImage& image, const ImageGeometry& g, uint32_t cluster, uint32_t value)
{
    for (uint32_t copy = 0; copy < g.dwFatCount; ++copy) {
        std::vector<uint8_t> b(4);
        le32_put(b.data(), value);
        image.Write((uint64_t{g.dwFirstFatSector} + uint64_t{copy} * g.dwFatSize) * g.dwSectorSize + 4ull * cluster, b);
    }
}

uint32_t FirstClusterOf(const DiskImage& image, const ImageGeometry& g, uint32_t dirCluster, const char* name11)
{
    const std::vector<uint8_t> d = ClusterBytes(image, g, dirCluster, g.dwSectorSize);
    for (uint32_t off = 0; off < g.dwSectorSize; off += 32)
        if (std::string(reinterpret_cast<const char*>(&d[off]), 11) == name11)
            return (uint32_t{le16_get(&d[off + 20])} << 16) | le16_get(&d[off + 26]);
    return 0;
}

// A free cluster well away from everything the tests made.
uint32_t SpareCluster(const ImageGeometry& g) { return g.dwClusterCount / 2; }

struct Damage {
    const char* name;
    std::function<void(const DiskImage&, const ImageGeometry&)> apply;
};

class HpaCheckDisk : public ::testing::TestWithParam<Damage> {};

TEST_P(HpaCheckDisk, FindsDamageToTheAreaAndNothingOnASoundOne)
{
    LoggedVolume v(LogLayout::kMkfsFat32);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/__hidden__/SUB", 0), 0);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/SUB/A.BIN", PatternBytes(3 * 512, 61)), 0);
    ASSERT_EQ(WritePackageFile(u"/a/OUT.BIN", PatternBytes(2 * 512, 62)), 0);
    EXPECT_EQ(v.CheckDisk(), 0) << "sound";
    ASSERT_EQ(v.Unmount(), 0);

    const ImageGeometry g = ReadGeometry(v.Image());
    ASSERT_EQ(FatEntry(v.Image(), g, SpareCluster(g)), 0u);
    GetParam().apply(v.Image(), g);
    ASSERT_EQ(v.Mount(QTL4_MOUNT_HPA), 0);
    EXPECT_NE(v.CheckDisk(), 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Damages, HpaCheckDisk,
                         ::testing::Values(Damage{"ClusterMapChainCutShort",
                                                  [](const DiskImage& image, const ImageGeometry& g) {
                                                      SetEntry(image, g, g.stLayout.dwCMCluster, 0x0FFFFFFF);
                                                  }},
                                           Damage{"FullSectorMapChainRunsOn",
                                                  [](const DiskImage& image, const ImageGeometry& g) {
                                                      SetEntry(image, g, g.stLayout.dwRootCluster - 1, SpareCluster(g));
                                                      SetEntry(image, g, SpareCluster(g), 0x0FFFFFFF);
                                                  }},
                                           Damage{"LostClusterNoEntryNames",
                                                  [](const DiskImage& image, const ImageGeometry& g) {
                                                      SetEntry(image, g, SpareCluster(g), 0x0FFFFFFF);
                                                  }},
                                           Damage{"FileInTheAreaLongerThanItsSize",
                                                  [](const DiskImage& image, const ImageGeometry& g) {
                                                      const uint32_t sub = FirstClusterOf(
                                                          image, g, g.stLayout.dwRootCluster, "SUB        ");
                                                      uint32_t c = FirstClusterOf(image, g, sub, "A       BIN");
                                                      while (FatEntry(image, g, c) < 0x0FFFFFF8)
                                                          c = FatEntry(image, g, c);
                                                      SetEntry(image, g, c, SpareCluster(g));
                                                      SetEntry(image, g, SpareCluster(g), 0x0FFFFFFF);
                                                  }}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
