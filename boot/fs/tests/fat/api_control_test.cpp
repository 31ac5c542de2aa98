// The API's control requests on a mounted mkfs.fat image ("/dev/img0" at "/a/"): device
// requests by name, raw sectors through the mounted volume, refusals of raw writes and
// erases beneath it, and the volume requests (label, same directory, flush, caches).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fat/qfat_api.h"
#include "fs/qtl4_ioctl.h"
#include "fs/testing/fat_tools.h"
#include "mounted_image.h"

namespace {

class ApiControlTest : public ::testing::Test {
protected:
    ApiControlTest() : volume(8 * kMiB, 16) {}
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        ASSERT_EQ(volume.Mount(), 0);
    }
    // The API's answer: 0, or the error number it stored.
    static t_int32 Ioctl(const char16_t* name, t_qtl4_ioctl command, void* buffer)
    {
        return qtl4_ioctl(name, command, buffer) == 0 ? 0 : qtl4_get_errno();
    }
    static t_int32 Fsctl(const char16_t* name, t_fsctl_cmd command, void* buffer)
    {
        return qtl4_fsctl(name, command, buffer) == 0 ? 0 : qtl4_get_errno();
    }
    MountedImage volume;
};

std::vector<std::string> Listing(const char16_t* path)
{
    std::vector<std::string> names;
    t_DIR* dir = qtl4_opendir(path);
    EXPECT_NE(dir, nullptr);
    while (dir != nullptr && qtl4_readdir(dir) != nullptr)
        names.emplace_back(dir->stDent.d_name,
                           dir->stDent.d_name + std::char_traits<char16_t>::length(dir->stDent.d_name));
    if (dir != nullptr)
        qtl4_closedir(dir);
    return names;
}

TEST_F(ApiControlTest, CommandsOutsideTheTablesAndNullBuffersAreRefused)
{
    uint8_t buffer[64] = {};
    struct Case {
        const char16_t* name;
        t_qtl4_ioctl command;
        void* buffer;
        t_int32 expected;
    } cases[] = {
        {u"/dev/img", QTL4_IOCTL_QTL4_GET_INFO, nullptr, QTL4_EINVAL},
        {u"/dev/img", QTL4_IOCTL_PDEV_STAT, nullptr, QTL4_EINVAL},
        {u"/dev/img", QTL4_IOCTL_PDEV_READ_SECTOR | QTL4_IOCTL_PDEV_WRITE_SECTOR, buffer, QTL4_ENOSUPPORT},
        {u"/dev/img", QTL4_IOCTL_PDEV_INIT, buffer, QTL4_ENOSUPPORT},
        {u"/dev/img", QTL4_IOCTL_PDEV_OPEN, buffer, QTL4_ENOSUPPORT},
        {u"/dev/img", QTL4_IOCTL_PDEV_CLOSE, buffer, QTL4_ENOSUPPORT},
        {u"/dev/img0", QTL4_IOCTL_LDEV_READ_SECTOR | QTL4_IOCTL_LDEV_WRITE_SECTOR, buffer, QTL4_ENOSUPPORT},
        {u"/dev/img", 0x40000, buffer, QTL4_ENOSUPPORT},
        {u"/dev/img", enuIOCTL_NONE, buffer, 0},
        {u"/img", QTL4_IOCTL_PDEV_STAT, buffer, QTL4_EINVAL},
        // The device file system answers a name it does not hold with -9.
        {u"/dev/nothing", QTL4_IOCTL_PDEV_STAT, buffer, QTL4_ENODEV},
        {u"/dev/img1", QTL4_IOCTL_LDEV_READ_SECTOR, buffer, QTL4_ENODEV},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ioctl(c.name, c.command, c.buffer), c.expected) << std::hex << c.command;
}

TEST_F(ApiControlTest, GlobalInformationCountsWhatIsOpen)
{
    std::vector<t_int32> files;
    for (const char16_t* name : {u"/a/one", u"/a/two", u"/a/three"}) {
        files.push_back(qtl4_open(name, QTL4_O_RDWR | QTL4_O_CREAT));
        ASSERT_GE(files.back(), 0);
    }
    ASSERT_EQ(qtl4_mkdir(u"/a/sub", 0), 0);
    t_DIR* d1 = qtl4_opendir(u"/a/");
    t_DIR* d2 = qtl4_opendir(u"/a/sub");
    ASSERT_NE(d1, nullptr);
    ASSERT_NE(d2, nullptr);
    t_filesystem_info info{};
    // The name is not looked at.
    ASSERT_EQ(Ioctl(u"anything", QTL4_IOCTL_QTL4_GET_INFO, &info), 0);
    EXPECT_EQ(info.wMaxFiles, 495);
    EXPECT_EQ(info.wMaxOpenFiles, 495);
    EXPECT_EQ(info.wMaxOpenDirs, 48);
    EXPECT_EQ(info.wNumVolumes, 1);
    EXPECT_EQ(info.dwVolumeMap, 1u);  // "a"
    qtl4_closedir(d2);
    qtl4_closedir(d1);
    for (t_int32 fd : files)
        qtl4_close(fd);
}

TEST_F(ApiControlTest, DeviceAndPartitionStatus)
{
    t_physical_device_info device{};
    ASSERT_EQ(Ioctl(u"/dev/img", QTL4_IOCTL_PDEV_STAT, &device), 0);
    EXPECT_EQ(device.dwSectorSize, kSector);
    EXPECT_EQ(device.dwSectorCount, 8 * kMiB / kSector);
    t_logical_device_info partition{};
    ASSERT_EQ(Ioctl(u"/dev/img0", QTL4_IOCTL_LDEV_STAT, &partition), 0);
    EXPECT_EQ(partition.dwStartSector, 0u);
    EXPECT_EQ(partition.dwSectorCount, 8 * kMiB / kSector);
    EXPECT_EQ(partition.dwEndSector, partition.dwSectorCount - 1);
}

TEST_F(ApiControlTest, ADirectorySectorWrittenThroughTheVolumeIsWhatTheNextListingShows)
{
    ASSERT_EQ(WritePackageFile(u"/a/A.BIN", std::string(3000, 'a')), 0);
    ASSERT_TRUE(Has(Listing(u"/a/"), "A.BIN"));
    uint64_t at = RootEntryOffset(volume.Image(), "A       BIN");
    ASSERT_NE(at, 0u);
    std::vector<uint8_t> sector(kSector);
    t_ldev_ioctl request{static_cast<uint32_t>(at / kSector), 1, sector.data()};
    ASSERT_EQ(Ioctl(u"/dev/img0", QTL4_IOCTL_LDEV_READ_SECTOR, &request), 0);
    EXPECT_EQ(sector, volume.Image().Bytes(at / kSector * kSector, kSector));
    sector[at % kSector] = 'Z';
    ASSERT_EQ(Ioctl(u"/dev/img0", QTL4_IOCTL_LDEV_WRITE_SECTOR, &request), 0);
    std::vector<std::string> names = Listing(u"/a/");
    EXPECT_TRUE(Has(names, "Z.BIN"));
    EXPECT_FALSE(Has(names, "A.BIN"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(u"/a/Z.BIN", &bytes));
    EXPECT_EQ(bytes, std::string(3000, 'a'));
    ASSERT_EQ(volume.Unmount(), 0);
    EXPECT_TRUE(ImageFileBytes(volume.Path(), "Z.BIN", &bytes));
    EXPECT_TRUE(FsckClean(volume.Path()));
}

TEST_F(ApiControlTest, RawWritesAndErasesBeneathAMountedVolumeAreRefused)
{
    ASSERT_EQ(WritePackageFile(u"/a/KEEP.BIN", std::string(5000, 'k')), 0);
    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    std::vector<uint8_t> before = volume.Image().Bytes(0, 8 * kMiB);
    std::vector<uint8_t> zeros(4 * kSector);
    t_pdev_ioctl raw{0, 4, zeros.data()};
    t_ldev_ioctl erase{0, 4, nullptr};
    EXPECT_EQ(Ioctl(u"/dev/img", QTL4_IOCTL_PDEV_WRITE_SECTOR, &raw), QTL4_EBUSY);
    EXPECT_EQ(Ioctl(u"/dev/img", QTL4_IOCTL_PDEV_ERASE_SECTOR, &raw), QTL4_EBUSY);
    EXPECT_EQ(Ioctl(u"/dev/img0", QTL4_IOCTL_LDEV_ERASE_SECTOR, &erase), QTL4_EBUSY);
    // The whole device's logical disk holds no volume itself, but the mounted partition
    // lies inside it; the refusal comes before the device sees the request.
    const uint32_t calls = volume.Calls();
    EXPECT_EQ(Ioctl(u"/dev/img", QTL4_IOCTL_LDEV_ERASE_SECTOR, &erase), QTL4_EBUSY);
    EXPECT_EQ(volume.Calls(), calls);
    // Reads are harmless.
    EXPECT_EQ(Ioctl(u"/dev/img", QTL4_IOCTL_PDEV_READ_SECTOR, &raw), 0);
    EXPECT_EQ(zeros, volume.Image().Bytes(0, 4 * kSector));
    EXPECT_EQ(before, volume.Image().Bytes(0, 8 * kMiB));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(u"/a/KEEP.BIN", &bytes));
    EXPECT_EQ(bytes, std::string(5000, 'k'));
}

TEST_F(ApiControlTest, SectorRequestsNeedAMountedPartition)
{
    std::vector<uint8_t> sector(kSector);
    t_ldev_ioctl request{0, 1, sector.data()};
    ASSERT_EQ(qtl4_umount(u"/a/"), 0);
    // An unmount takes the partition's node away with its volume.
    EXPECT_EQ(Ioctl(u"/dev/img0", QTL4_IOCTL_LDEV_READ_SECTOR, &request), QTL4_ENODEV);
    t_ioctl_fat_clean_nand clean{2, 10};
    EXPECT_EQ(Ioctl(u"/dev/img", QTL4_IOCTL_FAT_CLEAN_NAND, &clean), QTL4_EACCES);
    EXPECT_EQ(Ioctl(u"/dev/none0", QTL4_IOCTL_FAT_CLEAN_NAND, &clean), QTL4_ENODEV);
}

TEST_F(ApiControlTest, VolumeLabelLengthsAreCheckedBeforeTheVolumeIsLookedUp)
{
    t_char name[13] = u"ABCDEFGHIJKL";
    t_fsctl_namei request{12, name};
    EXPECT_EQ(Fsctl(u"/z/", QTL4_FSCTL_SET_VOLUME_NAME, &request), QTL4_EINVAL);
    request.len = 0;
    EXPECT_EQ(Fsctl(u"/z/", QTL4_FSCTL_SET_VOLUME_NAME, &request), QTL4_EINVAL);
    EXPECT_EQ(Fsctl(u"/a/", QTL4_FSCTL_SET_VOLUME_NAME, nullptr), QTL4_EINVAL);
    name[11] = 0;
    request.len = 11;
    EXPECT_NE(Fsctl(u"/z/", QTL4_FSCTL_SET_VOLUME_NAME, &request), QTL4_EINVAL);
    ASSERT_EQ(Fsctl(u"/a/", QTL4_FSCTL_SET_VOLUME_NAME, &request), 0);

    t_char got[13] = {};
    t_fsctl_namei answer{0, got};
    ASSERT_EQ(Fsctl(u"/a/", QTL4_FSCTL_GET_VOLUME_NAME, &answer), 0);
    EXPECT_EQ(answer.len, 11);
    EXPECT_EQ(std::u16string(got), u"ABCDEFGHIJK");
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    std::string label;
    RunCommand("mlabel -s -i '" + volume.Path() + "' ::", &label);
    EXPECT_NE(label.find("ABCDEFGHIJK"), std::string::npos) << label;
}

TEST_F(ApiControlTest, SameDirectoryCompareAnswersEvenForClosedHandles)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/sub", 0), 0);
    t_DIR* a = qtl4_opendir(u"/a/sub");
    t_DIR* b = qtl4_opendir(u"/a/sub");
    t_DIR* root = qtl4_opendir(u"/a/");
    ASSERT_TRUE(a != nullptr && b != nullptr && root != nullptr);
    t_fsctl_dirCompare compare{a, b, false};
    ASSERT_EQ(Fsctl(nullptr, QTL4_FSCTL_IS_SAME_DIR, &compare), 0);
    EXPECT_TRUE(compare.isSame);
    compare = {a, root, true};
    ASSERT_EQ(Fsctl(nullptr, QTL4_FSCTL_IS_SAME_DIR, &compare), 0);
    EXPECT_FALSE(compare.isSame);
    t_Dir closed = *b;
    qtl4_closedir(b);
    compare = {a, &closed, true};
    ASSERT_EQ(Fsctl(nullptr, QTL4_FSCTL_IS_SAME_DIR, &compare), 0);
    EXPECT_FALSE(compare.isSame);
    compare = {a, nullptr, true};
    EXPECT_EQ(Fsctl(nullptr, QTL4_FSCTL_IS_SAME_DIR, &compare), QTL4_EINVAL);
    qtl4_closedir(root);
    qtl4_closedir(a);
}

TEST_F(ApiControlTest, VolumeRequestsReachTheirTargetOrFailClearly)
{
    ASSERT_EQ(WritePackageFile(u"/a/F.BIN", std::string(2000, 'f')), 0);
    EXPECT_EQ(Fsctl(u"/a/", QTL4_FSCTL_FLUSH_CACHE, nullptr), 0);
    EXPECT_EQ(Fsctl(u"/q/", QTL4_FSCTL_FLUSH_CACHE, nullptr), QTL4_EACCES);
    // Passed on: the FAT engine takes no such request.
    t_fsctl_statfs statfs{};
    EXPECT_EQ(Fsctl(u"/a/", QTL4_FSCTL_STATFS, &statfs), QTL4_ENOSUPPORT);
    EXPECT_EQ(Fsctl(u"/a/x/", 12, &statfs), QTL4_ENAMETOOLONG);

    uint8_t memory[4096];
    t_fsctl_add_cache cache{memory, sizeof memory, kSector};
    EXPECT_EQ(Fsctl(u"nofs", QTL4_FSCTL_ADD_CACHE, &cache), QTL4_EINVAL);
    EXPECT_EQ(Fsctl(u"dunx", QTL4_FSCTL_ADD_CACHE, nullptr), QTL4_EINVAL);
    // The mounted volume's sectors have their cache already.
    EXPECT_EQ(Fsctl(u"KFATFS", QTL4_FSCTL_ADD_CACHE, &cache), QTL4_EBUSY);

    t_fsctl_dec dec{nullptr, memory, sizeof memory};
    EXPECT_EQ(Fsctl(u"/a/", QTL4_FSCTL_DEC_SET, &dec), QTL4_EINVAL);
    t_Dir stale{QTL4_MAX_FILE_OPEN, {}};
    dec.pDir = &stale;
    EXPECT_EQ(Fsctl(u"/a/", QTL4_FSCTL_DEC_SET, &dec), QTL4_EBADF);
}

// The engine's sector caches: the one a mount made is reported; memory lent for another
// sector size becomes that size's cache until it is taken back.
TEST_F(ApiControlTest, SectorCachesAreReportedLentAndTakenBack)
{
    for (uint32_t command : {QFAT_FSCTL_ADD_CACHE, QFAT_FSCTL_REMOVE_CACHE, QFAT_FSCTL_CHK_CACHE})
        EXPECT_EQ(QFAT_FSCtl(command, nullptr, nullptr, nullptr), QFAT_EINVALID) << command;
    // A record without memory lends nothing; too little memory, or a sector size that is no
    // power of two, is refused.
    const QFatAddCache bad[] = {{nullptr, 64 * 1024, 2048}, {nullptr, 0, 2048}};
    for (QFatAddCache record : bad)
        EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_ADD_CACHE, &record, nullptr, nullptr), QFAT_EINVALID) << record.dwSize;
    std::vector<uint8_t> small(256);
    QFatAddCache tooSmall{small.data(), static_cast<int32_t>(small.size()), 2048};
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_ADD_CACHE, &tooSmall, nullptr, nullptr), QFAT_ENOMEM);
    std::vector<uint8_t> some(64 * 1024);
    QFatAddCache oddSector{some.data(), static_cast<int32_t>(some.size()), 1000};
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_ADD_CACHE, &oddSector, nullptr, nullptr), QFAT_EINVALID);

    t_fsctl_add_cache mounted{nullptr, 0, kSector};
    ASSERT_EQ(Fsctl(u"dunx", QTL4_FSCTL_CHK_CACHE, &mounted), 0);
    EXPECT_NE(mounted.pBuff, nullptr);

    std::vector<uint8_t> memory(64 * 1024);
    t_fsctl_add_cache lent{memory.data(), static_cast<t_uint32>(memory.size()), 2048};
    t_fsctl_add_cache check{nullptr, 0, 2048};
    EXPECT_EQ(Fsctl(u"dunx", QTL4_FSCTL_CHK_CACHE, &check), QTL4_ENOENT);
    ASSERT_EQ(Fsctl(u"dunx", QTL4_FSCTL_ADD_CACHE, &lent), 0);
    EXPECT_EQ(Fsctl(u"dunx", QTL4_FSCTL_ADD_CACHE, &lent), QTL4_EBUSY);
    ASSERT_EQ(Fsctl(u"dunx", QTL4_FSCTL_CHK_CACHE, &check), 0);
    EXPECT_GE(check.pBuff, memory.data());
    EXPECT_LT(check.pBuff, memory.data() + 8);
    // Only a cache the engine holds is taken back; its memory is then the caller's again.
    t_fsctl_add_cache stranger{memory.data() + 1024, 1024, 2048};
    EXPECT_EQ(Fsctl(u"dunx", QTL4_FSCTL_REMOVE_CACHE, &stranger), QTL4_EINVAL);
    EXPECT_EQ(Fsctl(u"dunx", QTL4_FSCTL_REMOVE_CACHE, &lent), 0);
    EXPECT_EQ(Fsctl(u"dunx", QTL4_FSCTL_CHK_CACHE, &check), QTL4_ENOENT);
    EXPECT_EQ(Fsctl(u"dunx", QTL4_FSCTL_REMOVE_CACHE, &lent), QTL4_EINVAL);
    // The mounted volume's own cache stays while the volume uses it.
    EXPECT_EQ(Fsctl(u"dunx", QTL4_FSCTL_REMOVE_CACHE, &mounted), QTL4_EBUSY);
    ASSERT_EQ(WritePackageFile(u"/a/STILL.BIN", std::string(3000, 's')), 0);
}

}  // namespace
