// The download's format: the NAND volume becomes FAT16, the managed NAND is partitioned by
// the layout table for its size and each partition formatted; packages then reach them.
#include <string>
#include <vector>

#include "core/Qtl4PfsHDL.h"
#include "package_fixture.h"

namespace {

using vorn::dload::package_bytes;

std::string Minfo(const std::string& image)
{
    std::string out;
    EXPECT_TRUE(RunCommand("MTOOLS_SKIP_CHECK=1 minfo -i '" + image + "' :: 2>&1", &out)) << out;
    return out;
}

TEST_F(PackageTest, TheNandVolumeIsFormattedFat16)
{
    ASSERT_EQ(PfsNandFormat(), 1u);
    EXPECT_NE(Minfo(nand->Path()).find("disk type=\"FAT16"), std::string::npos) << Minfo(nand->Path());
    std::string report;
    EXPECT_TRUE(FsckClean(nand->Path(), &report)) << report;
}

TEST_F(PackageTest, FormattingTheNandDropsAPackageHalfWayAndAMountedVolume)
{
    FormatNand();
    const std::vector<uint8_t> package = package_bytes({File(u"\\a.bin", std::string(10000, 'a'))});
    ASSERT_EQ(PfsParser(package.data(), 5000), 0u);
    ASSERT_EQ(PfsNandFormat(), 1u) << "formatted though the parser had it mounted";
    ASSERT_EQ(Send(package_bytes({File(u"\\b.bin", "b")}), 32768), 0u) << "a new package, not the rest of the old";
    ShutDown();
    EXPECT_EQ(NandFile("/b.bin"), "b");
    EXPECT_EQ(NandFile("/a.bin"), "");
}

TEST_F(PackageTest, TheNandFormatFailsWhenTheDeviceDoes)
{
    Devices().ioErrorAtCall = 1;
    EXPECT_EQ(PfsNandFormat(), 0u);
    Devices().nand = nullptr;
    EXPECT_EQ(PfsNandFormat(), 0u) << "no device";
    EXPECT_EQ(PfsMassFormat(), 0u) << "no managed NAND";
}

struct MassCase {
    uint32_t sectors;
    std::vector<SfdiskPartition> expected;
};

class MassFormat : public PackageTest, public ::testing::WithParamInterface<MassCase> {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        mass = std::make_unique<DiskImage>(uint64_t{GetParam().sectors} * 512);
        ASSERT_EQ(
            qtl4_pdev_host_image_attach(&mass->ctx, mass->Path().c_str(), u"/dev/ms", HOST_IMAGE_DEFAULT_SECTOR_SIZE),
            0);
        Devices().mass = mass.get();
    }
    void TearDown() override
    {
        PackageTest::TearDown();
        qtl4_pdev_host_image_detach(&mass->ctx);
    }
    std::string Partition(uint32_t index) const
    {
        const SfdiskPartition& p = GetParam().expected[index];
        return mass->Path() + "@@" + std::to_string(uint64_t{p.start} * 512);
    }
    std::unique_ptr<DiskImage> mass;
};

TEST_P(MassFormat, TheCardIsPartitionedByTheLayoutTableAndPackagesReachIt)
{
    FormatNand();
    ASSERT_EQ(PfsMassFormat(), 1u);
    EXPECT_EQ(Devices().massErases, 1u);
    const std::vector<SfdiskPartition> parts = mass->SfdiskJson();
    const std::vector<SfdiskPartition>& expected = GetParam().expected;
    ASSERT_EQ(parts.size(), expected.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i].start, expected[i].start);
        EXPECT_EQ(parts[i].size, expected[i].size);
        EXPECT_EQ(parts[i].type, expected[i].type);
        const std::string info = Minfo(Partition(uint32_t(i)));
        EXPECT_NE(info.find(expected[i].type == 6 ? "disk type=\"FAT16" : "disk type=\"FAT32"), std::string::npos)
            << info;
    }

    ASSERT_EQ(Send(package_bytes({File(u"\\Media\\a.mp3", "tune"), Dir(u"\\User\\Mass"),
                                  File(u"\\User\\Mass\\m.txt", "mass"), Dir(u"\\Kwd"), File(u"\\Kwd\\k", "k")}),
                   32768),
              0u);
    ShutDown();
    std::string bytes;
    EXPECT_TRUE(ImageFileBytes(Partition(1), "/a.mp3", &bytes) && bytes == "tune")
        << "\\Media\\a.mp3 lands as /g/a.mp3";
    EXPECT_TRUE(ImageFileBytes(Partition(0), "/Mass/m.txt", &bytes) && bytes == "mass");
    EXPECT_TRUE(ImageFileBytes(Partition(2), "/nuvra/k", &bytes) && bytes == "k");
}

// The 0x7A8000-sector row leaves 0x3D3FFF sectors, under 0x400000, for the third
// partition: FAT16 by the type rule. A size no row names keeps the configured sizes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MassFormat,
    ::testing::Values(
        MassCase{0x7A8000,
                 {{1, 1, 0x24C000, 6, false}, {2, 0x24C001, 0x188000, 6, false}, {3, 0x3D4001, 0x3D3FFF, 6, false}}},
        MassCase{
            0x800000,
            {{1, 1, 0x126000, 6, false}, {2, 0x126001, 0xC4000, 6, false}, {3, 0x1EA001, 0x615FFF, 0x0B, false}}}));

}  // namespace
