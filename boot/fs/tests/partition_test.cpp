// Partition tables on 64 MB images, judged by sfdisk and dd.
#include <gtest/gtest.h>

#include <vector>

#include "base/le_bytes.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_mbrpart.h"
#include "fs/qtl4_storage.h"
#include "fs/testing/disk_image.h"

namespace {
constexpr uint64_t kPartitionedImageBytes = 64ull << 20;
constexpr uint32_t kImageSectors = static_cast<uint32_t>(kPartitionedImageBytes / 512);

const char kFourPrimaries[] =
    "label: dos\n"
    "start=2048, size=20480, type=83, bootable\n"
    "size=30720, type=c\n"
    "size=40960, type=83\n"
    "type=6\n";

const char kWithExtended[] =
    "label: dos\n"
    "size=20480, type=83\n"
    "size=20480, type=c, bootable\n"
    "type=5\n"
    "size=10240, type=83\n"
    "size=10240, type=c\n"
    "type=83\n";

// Slot of a partition by its device-node number: 1-4 are slots 0-3, 5 and up follow the
// chain from slot 4.
uint32_t SlotOf(uint32_t number) { return number - 1; }

class PartitionTest : public ::testing::Test {
protected:
    explicit PartitionTest(bool random = false) : image(kPartitionedImageBytes, random) {}

    void SetUpDevice()
    {
        device = image.Register();
        ASSERT_NE(device, nullptr);
        whole = PdevFindLogicalDisk(device, QTL4_WHOLE_LDEV_INDEX);
        ASSERT_NE(whole, nullptr);
    }

    std::vector<PARTITION_INFO_MBR> Table(uint32_t* count)
    {
        std::vector<PARTITION_INFO_MBR> slots(MBR_PART_SLOT_COUNT);
        EXPECT_EQ(FduGetPartitionInfo(whole, slots.data(), count, PART_INFO_GET_ALL), 0);
        return slots;
    }

    // The table read through the device layer equals sfdisk's, slot by slot.
    void ExpectTableMatchesSfdisk()
    {
        std::vector<SfdiskPartition> expected = image.SfdiskJson();
        ASSERT_FALSE(expected.empty());
        uint32_t count = 0;
        std::vector<PARTITION_INFO_MBR> slots = Table(&count);
        EXPECT_EQ(count, expected.size());
        std::vector<bool> used(MBR_PART_SLOT_COUNT);
        for (const SfdiskPartition& p : expected) {
            uint32_t slot = SlotOf(p.number);
            ASSERT_LT(slot, MBR_PART_SLOT_COUNT);
            used[slot] = true;
            SCOPED_TRACE("partition " + std::to_string(p.number));
            EXPECT_EQ(slots[slot].dwLbaStartSector, p.start);
            EXPECT_EQ(slots[slot].dwLbaNumSectors, p.size);
            EXPECT_EQ(slots[slot].bPartitionType, p.type);
            EXPECT_EQ(slots[slot].bBootable, p.bootable ? 0x80 : 0x00);
            EXPECT_EQ(slots[slot].isEBR != 0, p.type == 0x05);
        }
        for (uint32_t s = 0; s < MBR_PART_SLOT_COUNT; ++s) {
            if (!used[s]) {
                EXPECT_TRUE(slots[s].dwLbaNumSectors == 0 || slots[s].bPartitionType == 0) << "slot " << s;
            }
        }
    }

    // Sizes the logical disk of a partition index as a mount does.
    LOGICAL_DISK* MountDisk(uint32_t index, int32_t* err)
    {
        LOGICAL_DISK* disk = PdevAddLdev(device, index);
        *err = StgUpdateLdevInfo(device, index, true);
        return disk;
    }

    DiskImage image;
    BLOCK_DEVICE* device = nullptr;
    LOGICAL_DISK* whole = nullptr;
};

TEST_F(PartitionTest, FourPrimariesAsSfdiskReportsThem)
{
    ASSERT_TRUE(image.Partition(kFourPrimaries));
    SetUpDevice();
    ExpectTableMatchesSfdisk();
}

TEST_F(PartitionTest, ExtendedChainAsSfdiskReportsIt)
{
    ASSERT_TRUE(image.Partition(kWithExtended));
    SetUpDevice();
    ExpectTableMatchesSfdisk();
}

// A logical partition's disk is sized from the chain, not from whatever the primary
// lookup left behind.
TEST_F(PartitionTest, LogicalPartitionsAreSizedFromTheChain)
{
    ASSERT_TRUE(image.Partition(kWithExtended));
    SetUpDevice();
    std::vector<SfdiskPartition> parts = image.SfdiskJson();
    for (const SfdiskPartition& p : parts) {
        if (p.number < 5)
            continue;
        int32_t err = 0;
        LOGICAL_DISK* disk = MountDisk(SlotOf(p.number), &err);
        ASSERT_NE(disk, nullptr);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(disk->dwStartSectorNum, p.start) << p.number;
        EXPECT_EQ(disk->dwNumSectors, p.size) << p.number;
    }
    int32_t err = 0;
    MountDisk(7, &err);  // the chain holds three logical partitions, slots 4-6
    EXPECT_EQ(err, QTL4_ENODEV);
    MountDisk(20, &err);
    EXPECT_EQ(err, QTL4_EINVAL);
}

// An extended partition that ends before the last primary, with two logical partitions:
// records at 43008 and 55296, logical partitions at 45056 and 57344, 10240 sectors each.
const char kExtendedInTheMiddle[] =
    "label: dos\n"
    "size=20480, type=83\n"
    "size=20480, type=c\n"
    "size=40960, type=5\n"
    "type=83\n"
    "size=10240, type=83\n"
    "size=10240, type=83\n";
constexpr uint32_t kFirstRecord = 43008, kSecondRecord = 55296, kExtendedSectors = 40960;

// A crafted extended chain is refused as a whole: no logical disk may lie over a primary
// partition, over another logical one or over the records of the chain.
TEST_F(PartitionTest, CraftedExtendedChainsAreRefused)
{
    struct Patch {
        uint32_t record, entry, start, size;
    };
    struct Case {
        const char* what;
        Patch patch;
        int32_t expected;
        uint32_t copySecondRecordTo = 0;
    } cases[] = {
        {"the chain as sfdisk wrote it", {kFirstRecord, 0, 2048, 10240}, 0},
        {"a logical start that wraps onto the first primary",
         {kFirstRecord, 0, static_cast<uint32_t>(0x100000000ull - kFirstRecord + 2048), 10240},
         QTL4_EINVAL},
        {"a logical partition running past the extended one into the last primary",
         {kSecondRecord, 0, 2048, kExtendedSectors},
         QTL4_EINVAL},
        {"a logical partition over its own record", {kFirstRecord, 0, 0, 10240}, QTL4_EINVAL},
        {"a logical start that wraps back into the previous logical partition",
         {kSecondRecord, 0, static_cast<uint32_t>(-8192), 10240},
         QTL4_EINVAL},
        {"a logical partition over the previous one", {kFirstRecord, 1, 1024, 12288}, QTL4_EINVAL, kFirstRecord + 1024},
        {"a logical partition over the next record", {kFirstRecord, 0, 2048, 20480}, QTL4_EINVAL},
        {"a link that wraps onto the first primary",
         {kFirstRecord, 1, static_cast<uint32_t>(0x100000000ull - kFirstRecord + 2048), 12288},
         QTL4_EINVAL},
        {"a link past the extended partition", {kFirstRecord, 1, kExtendedSectors, 12288}, QTL4_EINVAL},
        {"a link into a logical partition", {kFirstRecord, 1, 4096, 12288}, QTL4_EINVAL},
        {"a link back to the first record", {kFirstRecord, 1, 0, 12288}, QTL4_EINVAL},
    };
    ASSERT_TRUE(image.Partition(kExtendedInTheMiddle));
    SetUpDevice();
    std::vector<uint8_t> pristine = image.Bytes(0, uint64_t{kSecondRecord + 1} * 512);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.Write(0, pristine);
        if (c.copySecondRecordTo != 0)
            image.Write(uint64_t{c.copySecondRecordTo} * 512, image.Bytes(uint64_t{kSecondRecord} * 512, 512));
        std::vector<uint8_t> entry(8);
        le32_put(&entry[0], c.patch.start);
        le32_put(&entry[4], c.patch.size);
        image.Write(uint64_t{c.patch.record} * 512 + 0x1BE + 16 * c.patch.entry + 8, entry);
        uint32_t count = 0;
        std::vector<PARTITION_INFO_MBR> slots(MBR_PART_SLOT_COUNT);
        EXPECT_EQ(FduGetPartitionInfo(whole, slots.data(), &count, PART_INFO_GET_ALL), c.expected);
        int32_t err = 0;
        MountDisk(4, &err);
        EXPECT_EQ(err, c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(count, 6u);
            EXPECT_EQ(slots[4].dwLbaStartSector, kFirstRecord + 2048);
            EXPECT_EQ(slots[5].dwLbaStartSector, kSecondRecord + 2048);
        }
    }
}

class RandomImagePartitionTest : public PartitionTest {
protected:
    RandomImagePartitionTest() : PartitionTest(true) {}
};

TEST_F(RandomImagePartitionTest, ReadOfPartitionTwoEqualsDd)
{
    ASSERT_TRUE(image.Partition(kFourPrimaries));
    SetUpDevice();
    std::vector<SfdiskPartition> parts = image.SfdiskJson();
    ASSERT_GE(parts.size(), 3u);
    const SfdiskPartition& third = parts[2];  // partition index 2 is the third primary
    int32_t err = 0;
    LOGICAL_DISK* disk = MountDisk(2, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(disk->dwNumSectors, third.size);
    for (uint32_t first : {0u, 1u, third.size - 64}) {
        std::vector<uint8_t> ours(64 * 512);
        ASSERT_EQ(LdevReadWriteSectors(disk, first, 64, ours.data(), LDEV_READ), FERROR_NO_ERROR);
        EXPECT_EQ(ours, image.Dd(third.start + first, 64)) << "from sector " << first;
    }
    std::vector<uint8_t> buf(512);
    EXPECT_EQ(LdevReadWriteSectors(disk, third.size, 1, buf.data(), LDEV_READ), FERROR_INVALID);
    EXPECT_EQ(LdevReadWriteSectors(disk, third.size - 1, 2, buf.data(), LDEV_READ), FERROR_INVALID);
    EXPECT_EQ(LdevReadWriteSectors(disk, 0xFFFFFFFFu, 2, buf.data(), LDEV_READ), FERROR_INVALID);
    EXPECT_EQ(LdevReadWriteSectors(disk, 0, 0, buf.data(), LDEV_READ), FERROR_INVALID);
}

TEST_F(PartitionTest, FdiskCreatesWhatSfdiskReadsBack)
{
    SetUpDevice();
    uint32_t count = 0;
    std::vector<PARTITION_INFO_MBR> slots = Table(&count);
    EXPECT_EQ(count, 1u);  // a blank device is one pseudo-partition
    EXPECT_EQ(slots[0].dwLbaStartSector, 0u);
    EXPECT_EQ(slots[0].dwLbaNumSectors, kImageSectors);

    const PARTITION_INFO_MBR created[] = {
        {0x80, 0x0C, 0, 2048, 40960, 0}, {0x00, 0x83, 0, 43008, 20480, 0}, {0x00, 0x06, 0, 63488, 65536, 0}};
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(FduAddPartition(whole, i, &created[i]), 0) << i;
    std::vector<SfdiskPartition> parts = image.SfdiskJson();
    ASSERT_EQ(parts.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].number, i + 1);
        EXPECT_EQ(parts[i].start, created[i].dwLbaStartSector);
        EXPECT_EQ(parts[i].size, created[i].dwLbaNumSectors);
        EXPECT_EQ(parts[i].type, created[i].bPartitionType);
        EXPECT_EQ(parts[i].bootable, created[i].bBootable == 0x80);
    }
    ExpectTableMatchesSfdisk();
}

TEST_F(PartitionTest, RefusedRequestsLeaveTheTableAlone)
{
    ASSERT_TRUE(image.Partition("label: dos\nstart=10000, size=10000, type=83\nstart=40000, size=20000, type=c\n"));
    SetUpDevice();
    std::vector<uint8_t> before = image.Bytes(0, 512);
    struct Case {
        const char* what;
        uint32_t index;
        PARTITION_INFO_MBR part;
        int32_t error;
    };
    const Case cases[] = {
        {"last sector inside an existing one", 2, {0, 0x83, 0, 5000, 5001, 0}, QTL4_EBUSY},
        {"first sector inside an existing one", 2, {0, 0x83, 0, 19999, 5000, 0}, QTL4_EBUSY},
        {"encloses an existing one", 2, {0, 0x83, 0, 30000, 40000, 0}, QTL4_EBUSY},
        {"lies inside an existing one", 2, {0, 0x83, 0, 41000, 1000, 0}, QTL4_EBUSY},
        {"ends past the device", 2, {0, 0x83, 0, kImageSectors - 100, 101, 0}, QTL4_EINVAL},
        {"wraps around", 2, {0, 0x83, 0, 0xFFFFFF00u, 0x200, 0}, QTL4_EINVAL},
        {"63 sectors", 2, {0, 0x83, 0, 70000, 63, 0}, QTL4_EINVAL},
        {"one sector", 2, {0, 0x83, 0, 70000, 1, 0}, QTL4_EINVAL},
        {"slot 4", 4, {0, 0x83, 0, 70000, 1000, 0}, QTL4_EINVAL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FduAddPartition(whole, c.index, &c.part), c.error) << c.what;
        EXPECT_EQ(image.Bytes(0, 512), before) << c.what;
    }
    EXPECT_EQ(FduAddPartition(whole, 2, nullptr), QTL4_EINVAL);
    EXPECT_EQ(FduDeletePartition(whole, 4), QTL4_EINVAL);
    PARTITION_INFO_MBR one{};
    uint32_t slot = MBR_PART_SLOT_COUNT;
    EXPECT_EQ(FduGetPartitionInfo(whole, &one, &slot, PART_INFO_GET_ONE), QTL4_EINVAL);
    slot = 1;
    ASSERT_EQ(FduGetPartitionInfo(whole, &one, &slot, PART_INFO_GET_ONE), 0);
    EXPECT_EQ(one.dwLbaStartSector, 40000u);
    EXPECT_EQ(FduGetPartitionInfo(whole, &one, &slot, PART_INFO_GET_EXT), QTL4_EINVAL);
    // Exactly adjacent is no overlap.
    PARTITION_INFO_MBR adjacent{0, 0x83, 0, 20000, 20000, 0};
    EXPECT_EQ(FduAddPartition(whole, 2, &adjacent), 0);
}

TEST_F(PartitionTest, ReplacingAndDeletingClearTheOldBootSector)
{
    ASSERT_TRUE(image.Partition("label: dos\nstart=2048, size=20480, type=c\nstart=30000, size=20000, type=83\n"));
    SetUpDevice();
    image.Write(2048ull * 512, std::vector<uint8_t>(512, 0xEB));
    image.Write(30000ull * 512, std::vector<uint8_t>(512, 0xEB));
    PARTITION_INFO_MBR moved{0, 0x0C, 0, 60000, 20000, 0};
    ASSERT_EQ(FduAddPartition(whole, 0, &moved), 0);
    EXPECT_EQ(image.Bytes(2048ull * 512, 512), std::vector<uint8_t>(512, 0));
    ASSERT_EQ(image.SfdiskJson().size(), 2u);
    EXPECT_EQ(image.SfdiskJson()[0].start, 60000u);

    ASSERT_EQ(FduDeletePartition(whole, 1), 0);
    EXPECT_EQ(image.Bytes(30000ull * 512, 512), std::vector<uint8_t>(512, 0));
    ASSERT_EQ(image.SfdiskJson().size(), 1u);
    // The last partition deleted leaves no table at all.
    ASSERT_EQ(FduDeletePartition(whole, 0), 0);
    EXPECT_EQ(image.Bytes(0, 512), std::vector<uint8_t>(512, 0));
}

// Sector 0 written by hand: the analysis before a mount.
class SectorZeroTest : public PartitionTest {
protected:
    void WriteSectorZero(const std::vector<std::vector<uint8_t>>& entries, bool signature = true)
    {
        std::vector<uint8_t> sector(512, 0);
        sector[0] = 0xEB;  // not blank, so the test file system does not claim it
        for (size_t i = 0; i < entries.size(); ++i)
            std::copy(entries[i].begin(), entries[i].end(), sector.begin() + 0x1BE + 16 * i);
        if (signature)
            sector[510] = 0x55, sector[511] = 0xAA;
        image.Write(0, sector);
    }

    static std::vector<uint8_t> Entry(uint8_t boot, uint8_t type, uint32_t start, uint32_t count)
    {
        std::vector<uint8_t> e = {boot, 254, 0xFF, 0xFF, type, 254, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
        le32_put(&e[8], start);
        le32_put(&e[12], count);
        return e;
    }
};

TEST_F(SectorZeroTest, BareDeviceCannotBeMounted)
{
    WriteSectorZero({}, false);
    SetUpDevice();
    int32_t err = 0;
    MountDisk(0, &err);
    EXPECT_EQ(err, QTL4_ENODEV);
    EXPECT_EQ(StgUpdateLdevInfo(device, 0, false), 0);
}

TEST_F(SectorZeroTest, BlankSectorIsTheFileSystemsBootSector)
{
    SetUpDevice();
    int32_t err = 0;
    LOGICAL_DISK* disk = MountDisk(0, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(disk->dwStartSectorNum, 0u);
    EXPECT_EQ(disk->dwNumSectors, kImageSectors);
    MountDisk(1, &err);
    EXPECT_EQ(err, QTL4_EINVAL);
}

TEST_F(SectorZeroTest, InvalidTablesAreRefused)
{
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> entries;
        int32_t error;
    };
    const Case cases[] = {
        {"boot indicator 0x01", {Entry(0x01, 0x83, 2048, 1000)}, QTL4_EACCES},
        {"two extended partitions", {Entry(0, 0x05, 2048, 1000), Entry(0, 0x0F, 4096, 1000)}, QTL4_EINVAL},
        {"overlapping primaries", {Entry(0, 0x83, 2048, 1000), Entry(0, 0x83, 2500, 1000)}, QTL4_EINVAL},
        {"enclosing primaries", {Entry(0, 0x83, 2048, 10000), Entry(0, 0x83, 3000, 100)}, QTL4_EINVAL},
        {"start past the device", {Entry(0, 0x83, kImageSectors, 100)}, QTL4_EACCES},
    };
    SetUpDevice();
    for (const Case& c : cases) {
        WriteSectorZero(c.entries);
        int32_t err = StgUpdateLdevInfo(device, QTL4_WHOLE_LDEV_INDEX, true);
        EXPECT_EQ(err, c.error) << c.what;
    }
}

TEST_F(SectorZeroTest, EntryPastTheEndIsCutShort)
{
    WriteSectorZero({Entry(0x80, 0x83, 2048, kImageSectors)});
    SetUpDevice();
    int32_t err = 0;
    LOGICAL_DISK* disk = MountDisk(0, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(disk->dwStartSectorNum, 2048u);
    EXPECT_EQ(disk->dwStartSectorNum + disk->dwNumSectors - 1, kImageSectors - 1 - 2);
    MountDisk(1, &err);
    EXPECT_EQ(err, QTL4_ENODEV);  // an empty slot
}

TEST_F(PartitionTest, LogicalDiskErasesAndControlStayInTheWindow)
{
    ASSERT_TRUE(image.Partition(kFourPrimaries));
    SetUpDevice();
    int32_t err = 0;
    LOGICAL_DISK* disk = MountDisk(0, &err);
    ASSERT_EQ(err, 0);
    DISK_SECTOR_RANGE inside{100, 20};
    EXPECT_EQ(LdevEraseSectors(disk, &inside), FERROR_NO_ERROR);
    EXPECT_EQ(inside.dwSectorNum, 2048u + 100);
    DISK_SECTOR_RANGE past{20480 - 10, 11};
    EXPECT_EQ(LdevEraseSectors(disk, &past), FERROR_INVALID);
    EXPECT_EQ(past.dwSectorNum, 20480u - 10);  // a refused range is not rebased
    EXPECT_EQ(LdevEraseSectors(disk, nullptr), FERROR_INVALID);

    t_logical_device_info info{};
    EXPECT_EQ(LdevIoControl(disk, IOCTL_LDEV_GET_INFO, &info, 0, nullptr, 8), FERROR_INVALID);
    ASSERT_EQ(LdevIoControl(disk, IOCTL_LDEV_GET_INFO, &info, 0, nullptr, sizeof info), FERROR_NO_ERROR);
    EXPECT_EQ(info.dwStartSector, 2048u);
    EXPECT_EQ(info.dwEndSector, 2048u + 20480 - 1);
    EXPECT_EQ(info.dwSectorCount, 20480u);
    std::vector<uint8_t> buf(512);
    t_ldev_ioctl req{20480, 1, buf.data()};
    EXPECT_EQ(LdevIoControl(disk, IOCTL_LDEV_READ_SECTOR, &req, sizeof req, nullptr, 0), FERROR_INVALID);
    req.dwSectorNo = 0;
    EXPECT_EQ(LdevIoControl(disk, IOCTL_LDEV_READ_SECTOR, &req, sizeof req, nullptr, 0), FERROR_NO_ERROR);
    EXPECT_EQ(buf, image.Dd(2048, 1));
}
}  // namespace
