// Format through the API, judged by fsck.fat and the mtools: the layout of each FAT
// variant, alignment on a partition, labels, the refusals that must leave the device
// untouched and the failures that must leave nothing mountable.
#include <gtest/gtest.h>

#include <cstring>

#include "base/le_bytes.h"
#include "fs/testing/disk_image.h"
#include "fs/testing/fat_tools.h"
#include "image_device.h"
#include "mounted_image.h"

namespace {

std::string Fsck(const std::string& path, bool* clean)
{
    std::string report;
    *clean = FsckClean(path, &report, true);
    return report;
}

std::string Minfo(const std::string& path)
{
    std::string report;
    RunCommand("minfo -i '" + path + "' :: 2>&1", &report);
    return report;
}

struct Geometry {
    const char16_t* variant;
    long long sectorsPerCluster, reserved, fatSectors, rootSectors, firstData, clusters;
};

class FatFormatLayout : public ::testing::TestWithParam<Geometry> {};

// The whole 64 MiB image, no cluster size given: the engine's own layout, with the log's
// 258 sectors in the reserved region and the data area on a 16-sector boundary.
TEST_P(FatFormatLayout, SixtyFourMebibytesAsTheToolsSeeIt)
{
    const Geometry g = GetParam();
    ImageDevice dev(64 * kMiB);
    ASSERT_EQ(dev.Start(), 0);
    ASSERT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", g.variant, 0), 0) << qtl4_get_errno();
    dev.Stop();

    bool clean = false;
    std::string fsck = Fsck(dev.Path(), &clean);
    EXPECT_TRUE(clean) << fsck;
    EXPECT_EQ(NumberBefore(fsck, "bytes per cluster"), g.sectorsPerCluster * kSector) << fsck;
    EXPECT_EQ(NumberBefore(fsck, "reserved sectors"), g.reserved) << fsck;
    EXPECT_EQ(NumberAfter(fsck, "(= "), g.fatSectors) << fsck;
    EXPECT_EQ(NumberAfter(fsck, "Data area starts at byte "), g.firstData * kSector) << fsck;
    EXPECT_EQ(NumberBefore(fsck, "data clusters"), g.clusters) << fsck;

    std::string minfo = Minfo(dev.Path());
    EXPECT_EQ(NumberAfter(minfo, "cluster size: "), g.sectorsPerCluster) << minfo;
    EXPECT_EQ(NumberAfter(minfo, "reserved (boot) sectors: "), g.reserved) << minfo;
    EXPECT_EQ(NumberAfter(minfo, "max available root directory slots: "), g.rootSectors * kSector / 32) << minfo;
    if (g.rootSectors == 0)
        EXPECT_EQ(NumberAfter(minfo, "Big fatlen="), g.fatSectors) << minfo;
    else
        EXPECT_EQ(NumberAfter(minfo, "sectors per fat: "), g.fatSectors) << minfo;

    // Every sector of the log's area carries the empty header.
    std::vector<uint8_t> log = dev.Image().Bytes((g.reserved - 258) * kSector, 258 * kSector);
    for (uint32_t s = 0; s < 258; ++s) {
        ASSERT_EQ(le32_get(&log[s * kSector]), 0x3C5A0301u) << "log sector " << s;
        ASSERT_EQ(log[s * kSector + 4], 0) << "log sector " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, FatFormatLayout,
                         ::testing::Values(Geometry{u"FAT32", 1, 290, 1007, 0, 2304, 128768},
                                           Geometry{u"fat16", 4, 304, 128, 32, 592, 32620}));

// A label is kept in the root and in the boot sector alike, so fsck.fat finds the two
// equal; without one the boot sector says "NO NAME".
TEST(FatFormat, LabelIsWhereTheToolsLookForIt)
{
    for (const char16_t* variant : {u"FAT16", u"FAT32"}) {
        ImageDevice dev(64 * kMiB);
        ASSERT_EQ(dev.Start(), 0);
        t_char label[] = u"Vorn Data";
        t_char fat[6];
        std::memcpy(fat, variant, sizeof fat);
        t_fmt_param param{fat, label, 0};
        ASSERT_EQ(qtl4_format_ex(u"/dev/img0", u"kfatfs", &param), 0) << qtl4_get_errno();
        dev.Stop();
        bool clean = false;
        std::string fsck = Fsck(dev.Path(), &clean);
        EXPECT_TRUE(clean) << fsck;
        std::string label2;
        RunCommand("mlabel -s -i '" + dev.Path() + "' :: 2>&1", &label2);
        EXPECT_NE(label2.find("VORN DATA"), std::string::npos) << label2;
        EXPECT_NE(Minfo(dev.Path()).find("disk label=\"VORN DATA  \""), std::string::npos);
    }
}

// The engine mounts what it formatted, and files written through the API come out of
// the mtools unchanged.
TEST(FatFormat, MountsAndHoldsFiles)
{
    ImageDevice dev(64 * kMiB);
    ASSERT_EQ(dev.Start(), 0);
    ASSERT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", u"FAT32", 0), 0);
    ASSERT_EQ(dev.Mount(), 0);
    t_int32 fd = qtl4_open(u"/a/hello.txt", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(qtl4_write(fd, "hello", 5), 5);
    ASSERT_EQ(qtl4_close(fd), 0);
    ASSERT_EQ(dev.Unmount(), 0);
    dev.Stop();
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(dev.Path(), "/hello.txt", &bytes));
    EXPECT_EQ(bytes, "hello");
    EXPECT_TRUE(FsckClean(dev.Path()));
}

// On a partition that starts at sector 63 the data area still starts on a 16-sector
// boundary of the device.
TEST(FatFormat, AlignsTheDataAreaOnTheDevice)
{
    for (const char16_t* variant : {u"FAT16", u"FAT32"}) {
        ImageDevice dev(40 * kMiB);
        ASSERT_TRUE(dev.Image().Partition("start=63, size=" + std::to_string(36 * kMiB / kSector) + ", type=c\n"));
        ASSERT_EQ(dev.Start(), 0);
        ASSERT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", variant, 0), 0) << qtl4_get_errno();
        dev.Stop();
        std::vector<uint8_t> bs = dev.Image().Bytes(63 * kSector, kSector);
        uint32_t fat = le16_get(&bs[22]) != 0 ? le16_get(&bs[22]) : le32_get(&bs[36]);
        uint32_t firstData = le16_get(&bs[14]) + 2 * fat + le16_get(&bs[17]) * 32 / kSector;
        EXPECT_EQ((firstData + 63) % 16, 0u) << "first data sector " << firstData;

        HostDir dir;
        std::string path = dir.Path() + "/volume.img";
        ASSERT_TRUE(dev.Image().CopyOut(63 * kSector, 36 * kMiB, path));
        std::string report;
        EXPECT_TRUE(FsckClean(path, &report)) << report;
    }
}

// A FAT16 volume of up to 65,535 sectors counts them in the 16-bit field.
TEST(FatFormat, SmallFat16CountsSectorsInTheShortField)
{
    for (uint32_t sectors : {65535u, 65536u}) {
        ImageDevice dev(uint64_t{sectors} * kSector);
        ASSERT_EQ(dev.Start(), 0);
        ASSERT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", u"FAT16", 0), 0);
        dev.Stop();
        std::vector<uint8_t> bs = dev.Image().Bytes(0, kSector);
        EXPECT_EQ(le16_get(&bs[19]), sectors <= 0xFFFF ? sectors : 0u);
        EXPECT_EQ(le32_get(&bs[32]), sectors <= 0xFFFF ? 0u : sectors);
        EXPECT_TRUE(FsckClean(dev.Path()));
    }
}

struct Refusal {
    const char* what;
    uint64_t sectors;
    const char16_t* fs;
    const char16_t* variant;
    int32_t sectorsPerCluster;
    const char16_t* label;  // formats with qtl4_format_ex when set
    t_int32 error;
};

class FatFormatRefusal : public ::testing::TestWithParam<Refusal> {};

// Every refusal comes before the first write: the device keeps every byte, sector 0 and
// an old volume included.
TEST_P(FatFormatRefusal, LeavesTheDeviceAsItWas)
{
    const Refusal c = GetParam();
    ImageDevice dev(c.sectors * kSector);
    if (c.sectors <= 2 * 1024 * 1024)
        ASSERT_TRUE(MkfsFat(dev.Path(), "-F 16 -n OLDVOLUME"));
    else
        dev.Image().Write(0, std::vector<uint8_t>(kSector, 0xA5));
    const Snapshot before(dev.Path());
    ASSERT_EQ(dev.Start(), 0);
    t_int32 result;
    if (c.label != nullptr) {
        t_char variant[8] = {}, label[16] = {};
        std::memcpy(variant, c.variant, (std::char_traits<char16_t>::length(c.variant) + 1) * 2);
        std::memcpy(label, c.label, (std::char_traits<char16_t>::length(c.label) + 1) * 2);
        t_fmt_param param{variant, label, static_cast<t_uint32>(c.sectorsPerCluster)};
        result = qtl4_format_ex(u"/dev/img0", c.fs, &param);
    } else {
        result = qtl4_format(u"/dev/img0", c.fs, c.variant, c.sectorsPerCluster);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(qtl4_get_errno(), c.error);
    EXPECT_EQ(dev.Writes(), 0u);
    dev.Stop();
    EXPECT_TRUE(before.Matches()) << "the refused format wrote";
}

constexpr uint64_t kFat32Max = 67108864;  // 32 GiB: FATs of 2 x 16,376 sectors

INSTANTIATE_TEST_SUITE_P(
    Cases, FatFormatRefusal,
    ::testing::Values(Refusal{"Fat32TooSmall", 66600, u"KFATFS", u"FAT32", 0, nullptr, QTL4_EINVAL},
                      Refusal{"Fat16TooLarge", 4194305, u"KFATFS", u"FAT16", 0, nullptr, QTL4_EINVAL},
                      Refusal{"Fat32FatsTooLarge", kFat32Max, u"KFATFS", u"FAT32", 0, nullptr, QTL4_EINVAL},
                      Refusal{"LabelOfTwelve", 131072, u"KFATFS", u"FAT32", 0, u"ABCDEFGHIJKL", QTL4_EINVAL},
                      Refusal{"LabelWithDot", 131072, u"KFATFS", u"FAT16", 0, u"VORN.DATA", QTL4_EINVAL},
                      Refusal{"ThreeSectorsPerCluster", 131072, u"KFATFS", u"FAT16", 3, nullptr, QTL4_EINVAL},
                      Refusal{"OneTwentyEightSectorsPerCluster", 131072, u"KFATFS", u"FAT16", 128, nullptr,
                              QTL4_EINVAL},
                      Refusal{"UnknownVariant", 131072, u"KFATFS", u"FAT64", 0, nullptr, QTL4_EINVAL},
                      Refusal{"Fat12", 131072, u"KFATFS", u"FAT12", 0, nullptr, QTL4_EINVAL},
                      Refusal{"Fat16ClustersTooFew", 131072, u"KFATFS", u"FAT16", 64, nullptr, QTL4_EINVAL}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.what); });

TEST(FatFormat, RefusesAMountedPartition)
{
    ImageDevice dev(64 * kMiB);
    ASSERT_TRUE(MkfsFat(dev.Path(), "-F 16"));
    const std::vector<uint8_t> before = dev.Image().Bytes(0, 64 * kMiB);
    ASSERT_EQ(dev.Start(), 0);
    ASSERT_EQ(dev.Mount(), 0);
    EXPECT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", u"FAT32", 0), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EBUSY);
    ASSERT_EQ(dev.Unmount(), 0);
    dev.Stop();
    EXPECT_TRUE(dev.Image().Bytes(0, 64 * kMiB) == before);
}

// A format cut short at any write reports the failure and leaves no volume that mounts:
// the old one is gone with the first write, the new one comes with the last.
TEST(FatFormat, CutShortAtAnyWriteLeavesNothingMountable)
{
    ImageDevice probe(64 * kMiB);
    ASSERT_EQ(probe.Start(), 0);
    ASSERT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", u"FAT32", 0), 0);
    const uint32_t writes = probe.Writes();
    probe.Stop();
    ASSERT_GT(writes, 258u);
    for (uint32_t cut = 1; cut < writes; cut += cut < 12 ? 1 : 29) {
        ImageDevice dev(64 * kMiB);
        ASSERT_TRUE(MkfsFat(dev.Path(), "-F 16"));
        ASSERT_EQ(dev.Start(cut), 0);
        EXPECT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", u"FAT32", 0), -1) << "cut after write " << cut;
        EXPECT_EQ(qtl4_get_errno(), QTL4_EIO) << "cut after write " << cut;
        dev.Stop();
        ASSERT_EQ(dev.Start(), 0);
        EXPECT_NE(dev.Mount(), 0) << "cut after write " << cut;
    }
}

}  // namespace
