// The API's partition calls judged by sfdisk --dump, and the boot loader's rebuild of a
// device: partitions deleted, created and formatted one by one, judged by fsck.fat.
#include <gtest/gtest.h>

#include <sstream>

#include "fs/testing/fat_tools.h"
#include "fs/testing/disk_image.h"
#include "image_device.h"

namespace {

struct DumpedPartition {
    uint32_t slot, start, size, type;
    bool bootable;
};

// The table as sfdisk --dump prints it: "IMAGE1 : start=..., size=..., type=c, bootable".
std::vector<DumpedPartition> SfdiskDump(const std::string& image)
{
    std::string dump;
    RunCommand("sfdisk --dump '" + image + "' 2>/dev/null", &dump);
    std::vector<DumpedPartition> parts;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(image, 0) != 0 || line.find("start=") == std::string::npos)
            continue;
        DumpedPartition p{};
        p.slot = static_cast<uint32_t>(std::stoul(line.substr(image.size()))) - 1;
        p.start = static_cast<uint32_t>(NumberAfter(line, "start="));
        p.size = static_cast<uint32_t>(NumberAfter(line, "size="));
        p.type = static_cast<uint32_t>(std::stoul(line.substr(line.find("type=") + 5), nullptr, 16));
        p.bootable = line.find("bootable") != std::string::npos;
        parts.push_back(p);
    }
    return parts;
}

void ExpectSameTable(const std::vector<DumpedPartition>& dumped, const t_pinfo* records, t_int32 count)
{
    ASSERT_EQ(static_cast<size_t>(count), dumped.size());
    for (t_int32 i = 0; i < count; ++i) {
        const DumpedPartition& d = dumped[static_cast<size_t>(i)];
        EXPECT_EQ(records[i].dwPN, static_cast<t_int32>(d.slot));
        EXPECT_EQ(records[i].dwStartSector, d.start) << "slot " << d.slot;
        EXPECT_EQ(records[i].dwNumSectors, d.size) << "slot " << d.slot;
        EXPECT_EQ(records[i].bPartitionType, d.type) << "slot " << d.slot;
        EXPECT_EQ(records[i].bBootDescriptor, d.bootable ? 0x80 : 0) << "slot " << d.slot;
        EXPECT_EQ(records[i].dwPageSizeInSector, 1u);
    }
}

TEST(ApiPartitions, ReadsTheTableAsSfdiskDumpsIt)
{
    ImageDevice dev(64 * kMiB);
    ASSERT_TRUE(
        dev.Image().Partition("start=2048, size=20480, type=6, bootable\nstart=22528, size=40960, type=b\n"
                              "start=63488, size=4096, type=83\nstart=67584, size=40000, type=c\n"));
    ASSERT_EQ(dev.Start(), 0);
    t_pinfo records[20] = {};
    t_int32 count = 20;
    ASSERT_EQ(qtl4_fdisk_pinfo(u"/dev/img", records, &count, QTL4_PINFO_GET_ALL), 0) << qtl4_get_errno();
    ExpectSameTable(SfdiskDump(dev.Path()), records, count);

    t_int32 number = 0;
    ASSERT_EQ(qtl4_fdisk_pinfo(u"/dev/img", nullptr, &number, QTL4_PINFO_GET_COUNT), 0);
    EXPECT_EQ(number, 4);
    t_pinfo one{};
    number = 2;
    ASSERT_EQ(qtl4_fdisk_pinfo(u"/dev/img", &one, &number, QTL4_PINFO_GET_ONE), 0);
    EXPECT_EQ(one.dwPN, 2);
    EXPECT_EQ(one.dwStartSector, 63488u);
    ASSERT_EQ(qtl4_get_partition_info(u"/dev/img2", &one), 0);
    EXPECT_EQ(one.dwPN, 2);
    EXPECT_EQ(one.dwNumSectors, 4096u);
    EXPECT_EQ(one.dwPageSizeInSector, 1u);
}

TEST(ApiPartitions, ALonePartitionInTheSecondSlotKeepsItsNumber)
{
    ImageDevice dev(64 * kMiB);
    ASSERT_TRUE(dev.Image().Partition("label: dos\n2 : start=4096, size=8192, type=6\n"));
    ASSERT_EQ(dev.Start(), 0);
    t_pinfo records[20] = {};
    t_int32 count = 20;
    ASSERT_EQ(qtl4_fdisk_pinfo(u"/dev/img", records, &count, QTL4_PINFO_GET_ALL), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].dwPN, 1);
    EXPECT_EQ(records[0].dwStartSector, 4096u);
}

TEST(ApiPartitions, RefusedArguments)
{
    ImageDevice dev(64 * kMiB);
    ASSERT_TRUE(dev.Image().Partition("start=2048, size=40960, type=6\n"));
    ASSERT_EQ(dev.Start(), 0);
    ASSERT_EQ(qtl4_format(u"/dev/img0", u"KFATFS", u"FAT16", 0), 0);
    t_pinfo records[21] = {};
    t_int32 count = 21;
    EXPECT_EQ(qtl4_fdisk_pinfo(u"/dev/img", records, &count, QTL4_PINFO_GET_ALL), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);
    count = 1;
    EXPECT_EQ(qtl4_fdisk_pinfo(u"/dev/img", records, &count, QTL4_PINFO_GET_ALL | QTL4_PINFO_GET_COUNT), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);
    EXPECT_EQ(qtl4_fdisk_pinfo(u"/dev/img", records, &count, QTL4_PINFO_GET_EXT), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);
    t_pinfo fifth{4, 0, 0x0C, 100000, 1000, 0};
    EXPECT_EQ(qtl4_fdisk_new(u"/dev/img", &fifth), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);
    t_pinfo empty{1, 0, 0x0C, 100000, 0, 0};
    EXPECT_EQ(qtl4_fdisk_new(u"/dev/img", &empty), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);
    EXPECT_EQ(qtl4_fdisk_delete(u"/dev/img", -1), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);

    ASSERT_EQ(dev.Mount(), 0);
    EXPECT_EQ(qtl4_fdisk_delete(u"/dev/img", 0), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EBUSY);
    ASSERT_EQ(dev.Unmount(), 0);
    EXPECT_EQ(SfdiskDump(dev.Path()).size(), 1u);
}

// Partition 10, the seventh logical one, is found by its device's name without both
// digits.
TEST(ApiPartitions, FormatsATwoDigitPartition)
{
    ImageDevice dev(96 * kMiB);
    std::string script = "label: dos\nstart=2048, type=5\n";
    for (int i = 0; i < 7; ++i)
        script += "size=20480, type=6\n";
    ASSERT_TRUE(dev.Image().Partition(script));
    ASSERT_EQ(dev.Start(), 0);
    ASSERT_EQ(qtl4_format(u"/dev/img10", u"KFATFS", u"FAT16", 0), 0) << qtl4_get_errno();
    dev.Stop();
    std::vector<DumpedPartition> parts = SfdiskDump(dev.Path());
    ASSERT_EQ(parts.size(), 8u);
    const DumpedPartition& tenth = parts.back();
    ASSERT_EQ(tenth.slot, 10u);
    HostDir dir;
    ASSERT_TRUE(
        dev.Image().CopyOut(uint64_t{tenth.start} * kSector, uint64_t{tenth.size} * kSector, dir.Path() + "/part.img"));
    std::string report;
    EXPECT_TRUE(FsckClean(dir.Path() + "/part.img", &report)) << report;
    // Its neighbour was left alone.
    EXPECT_EQ(dev.Image().Bytes(uint64_t{parts[6].start} * kSector, kSector), std::vector<uint8_t>(kSector, 0));
}

// The managed-NAND rebuild: every partition deleted, four created from the device's
// size, each formatted; sfdisk sees the table, fsck.fat each volume.
TEST(ApiPartitions, RebuildsADevice)
{
    ImageDevice dev(104 * kMiB);
    ASSERT_TRUE(dev.Image().Partition("start=2048, size=100000, type=83\nstart=102048, size=4096, type=83\n"));
    ASSERT_EQ(dev.Start(), 0);
    for (t_int32 n = 0; n < QTL4_MAX_PRIMARY_PART_NUM; ++n)
        qtl4_fdisk_delete(u"/dev/img", n);
    EXPECT_TRUE(SfdiskDump(dev.Path()).empty());

    struct Plan {
        uint32_t sectors;
        uint8_t type;
        const char16_t* variant;
    };
    const Plan plan[] = {{16 * kMiB / kSector, 0x06, u"FAT16"},
                         {34 * kMiB / kSector, 0x0B, u"FAT32"},
                         {34 * kMiB / kSector, 0x0B, u"FAT32"},
                         {16 * kMiB / kSector, 0x06, u"FAT16"}};
    uint32_t start = 2048;
    for (t_int32 n = 0; n < 4; ++n) {
        t_pinfo p{n, static_cast<uint8_t>(n == 0 ? 0x80 : 0), plan[n].type, start, plan[n].sectors, 0};
        ASSERT_EQ(qtl4_fdisk_new(u"/dev/img", &p), 0) << "partition " << n << ": " << qtl4_get_errno();
        std::u16string name = u"/dev/img" + std::u16string(1, static_cast<char16_t>(u'0' + n));
        ASSERT_EQ(qtl4_format(name.c_str(), u"KFATFS", plan[n].variant, 0), 0) << "partition " << n;
        start += plan[n].sectors;
    }
    t_pinfo records[20] = {};
    t_int32 count = 20;
    ASSERT_EQ(qtl4_fdisk_pinfo(u"/dev/img", records, &count, QTL4_PINFO_GET_ALL), 0);
    dev.Stop();
    ExpectSameTable(SfdiskDump(dev.Path()), records, count);

    HostDir dir;
    for (const DumpedPartition& p : SfdiskDump(dev.Path())) {
        std::string path = dir.Path() + "/part.img";
        ASSERT_TRUE(dev.Image().CopyOut(uint64_t{p.start} * kSector, uint64_t{p.size} * kSector, path));
        std::string report;
        EXPECT_TRUE(FsckClean(path, &report)) << "slot " << p.slot << "\n" << report;
    }
}

}  // namespace
