// The device file system: registered devices and their partitions as nodes under "/dev".
#include "fs/qtl4_ldev.h"
#include "fs_fixture.h"

namespace {

class DevfsTest : public FsFixture {
protected:
    VOLUME_CONTROL_BLOCK* Dev() { return Volume(u"/dev"); }

    FERROR Lookup(const char16_t* name, VNODE** v) { return DirLookupPath(name, Dev(), VcbGetRoot(Dev()), v, false); }
};

TEST_F(DevfsTest, RegisteredDevicesAndMountedPartitionsAreNodesUnderDev)
{
    RamDisk second(u"/dev/mmc", 1024);
    ASSERT_EQ(qtl4_pdev_reg(&second.op, true, true), 0);
    struct Case {
        const char16_t* name;
        FERROR result;
    };
    const Case cases[] = {
        {u"/ram", FERROR_NO_ERROR},                                               // the whole device
        {u"/ram0", FERROR_NO_ERROR},                                              // the partition mounted at /a
        {u"/mmc", FERROR_NO_ERROR},         {u"/mmc0", FERROR_DEVICE_NOT_FOUND},  // not mounted, so no logical disk
        {u"/nf0", FERROR_DEVICE_NOT_FOUND}, {u"/0", FERROR_DEVICE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        VNODE* v = nullptr;
        EXPECT_EQ(Lookup(c.name, &v), c.result);
        if (v == nullptr)
            continue;
        EXPECT_EQ(VnodeGetAttr(v), VNODE_ATTR_DEVICE | VNODE_ATTR_SYSTEM);
        auto* logical = static_cast<LOGICAL_DISK*>(VnodeGetNative(v));
        ASSERT_NE(logical, nullptr);
        EXPECT_EQ(logical->pVnode, v);
        VnodeRelease(v);
        EXPECT_EQ(logical->pVnode, nullptr);  // the node goes with its last reference
    }
    VNODE* mounted = nullptr;
    ASSERT_EQ(Lookup(u"/ram0", &mounted), FERROR_NO_ERROR);
    EXPECT_EQ(static_cast<LOGICAL_DISK*>(VnodeGetNative(mounted))->pVcb, Volume());
    VNODE* again = nullptr;
    ASSERT_EQ(Lookup(u"/ram0", &again), FERROR_NO_ERROR);
    EXPECT_EQ(again, mounted);
    VnodeRelease(again);
    VnodeRelease(mounted);
    EXPECT_EQ(qtl4_pdev_unreg(u"/dev/mmc", true, false), 0);
}

TEST_F(DevfsTest, DevicesOpenButCannotBeReadOrListed)
{
    FILE_CONTROL_BLOCK* fcb = nullptr;
    uint32_t created = 0;
    ASSERT_EQ(FileCreateFile(Dev(), u"/ram", 0, FILE_ACCESS_READ, FILE_DONT_CREATE, &created, &fcb), FERROR_NO_ERROR);
    uint8_t byte = 0;
    uint32_t read = 0;
    EXPECT_EQ(FileReadFile(fcb, &byte, 1, &read), FERROR_NOT_SUPPORTED);
    EXPECT_EQ(FileClose(fcb), FERROR_NO_ERROR);
    t_DIR* dir = qtl4_opendir(u"/dev/");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(qtl4_readdir(dir), nullptr);
    EXPECT_EQ(qtl4_get_errno(), QTL4_ENOSUPPORT);
    EXPECT_EQ(qtl4_closedir(dir), 0);
    VOLUME_INFORMATION info;
    EXPECT_EQ(VolGetVolumeInformation(Dev(), &info), FERROR_NOT_SUPPORTED);
}

TEST_F(DevfsTest, MountingChecksTheDeviceAndThePartition)
{
    EXPECT_FAILS_WITH(qtl4_mount(u"/dev/ram0", u"/b/", u"KFATFS", 0, nullptr), QTL4_EBUSY);
    EXPECT_FAILS_WITH(qtl4_mount(u"/dev/ram", u"/b/", u"KFATFS", 0, nullptr), QTL4_ENODEV);
    EXPECT_FAILS_WITH(qtl4_mount(u"/dev/ram1", u"/b/", u"nofs", 0, nullptr), QTL4_EINVAL);
    VNODE* v = nullptr;
    EXPECT_EQ(Lookup(u"/ram1", &v), FERROR_DEVICE_NOT_FOUND);  // the failed mount left no disk behind
    EXPECT_FAILS_WITH(qtl4_mount(u"/dev/ram1", u"/b/", u"KFATFS", QTL4_MOUNT_LOG | QTL4_MOUNT_NO_LOG, nullptr),
                      QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_mount(u"/dev/ram1", u"/bc/", u"KFATFS", 0, nullptr), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_mount(u"/dev/ram1", u"/b/c", u"KFATFS", 0, nullptr), QTL4_ENAMETOOLONG);
    EXPECT_FAILS_WITH(qtl4_mount(u"/dev/ram1", u"/1/", u"KFATFS", 0, nullptr), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_mount(u"/xyz/ram1", u"/b/", u"KFATFS", 0, nullptr), QTL4_EINVAL);
    // The upper-case prefix passes the name check, but devices are registered by exact name.
    EXPECT_FAILS_WITH(qtl4_mount(u"/DEV/ram1", u"/b/", u"KFATFS", 0, nullptr), QTL4_ENODEV);
    // The blank device is one volume: its sector 0 is the file system's, so it has no partition 1.
    EXPECT_FAILS_WITH(qtl4_mount(u"/dev/ram1", u"/b/", u"kfatfs", QTL4_MOUNT_FORCE, nullptr), QTL4_EINVAL);
    EXPECT_EQ(MountSecondDisk(u"/b/", QTL4_MOUNT_FORCE), 0);
    EXPECT_FAILS_WITH(qtl4_pdev_unreg(u"/dev/ram", true, false), QTL4_EBUSY);
}

TEST_F(DevfsTest, VolumeInformationOfAnyPathOnTheDrive)
{
    t_statfs fs{};
    ASSERT_EQ(qtl4_statfs(u"/a/Debug/PfsAddList.txt", &fs), 0);
    EXPECT_EQ(fs.f_type, FS_FAT16);
    EXPECT_EQ(fs.f_bsize, 2048u);
    EXPECT_EQ(fs.f_bsizebits, 11u);
    EXPECT_EQ(fs.f_files, 100u);
    t_volume_ex_info info{};
    ASSERT_EQ(qtl4_get_volume_info(u"/a/", &info), 0);
    EXPECT_EQ(std::u16string(info.sFileSysType), u"FAT16");
    EXPECT_EQ(std::u16string(info.sVolLab), u"MEMFS");
    EXPECT_FAILS_WITH(qtl4_sync(u"/dev/nf0"), QTL4_ENODEV);
}
}  // namespace

namespace {
using DeviceRegistrationTest = FsFixture;

TEST_F(DeviceRegistrationTest, TablesAreCheckedAndThePoolHoldsThreeDevices)
{
    RamDisk second(u"/dev/ms", 64), third(u"/dev/mmc", 64), fourth(u"/dev/usb", 64);
    t_physical_device_op noStatus = second.op;
    noStatus.pfReadStatus = nullptr;
    EXPECT_FAILS_WITH(qtl4_pdev_reg(&noStatus, true, true), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_pdev_reg(&disk.op, true, true), QTL4_EBUSY);  // "/dev/ram" again
    t_physical_device_op noWrite = second.op;
    noWrite.pfWriteSector = nullptr;
    EXPECT_FAILS_WITH(qtl4_pdev_reg(&noWrite, true, true), QTL4_EINVAL);
    ASSERT_EQ(qtl4_pdev_reg(&second.op, true, true), 0);  // nothing of the refused ones stayed
    ASSERT_EQ(qtl4_pdev_reg(&third.op, false, false), 0);
    EXPECT_FAILS_WITH(qtl4_pdev_reg(&fourth.op, true, true), QTL4_ENOMEM);
    EXPECT_FAILS_WITH(qtl4_pdev_unreg(u"/dev/usb", true, true), QTL4_ENODEV);
    EXPECT_FAILS_WITH(qtl4_pdev_unreg(u"/usb", true, true), QTL4_EINVAL);
    EXPECT_EQ(qtl4_pdev_unreg(u"/dev/mmc", true, false), 0);
    EXPECT_EQ(qtl4_pdev_reg(&fourth.op, true, true), 0);
}

TEST_F(DeviceRegistrationTest, ForcedUnregistrationUnmountsThePartitions)
{
    t_int32 fd = qtl4_open(u"/a/f", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    EXPECT_FAILS_WITH(qtl4_pdev_unreg(u"/dev/ram", true, false), QTL4_EBUSY);
    EXPECT_EQ(qtl4_pdev_unreg(u"/dev/ram", true, true), 0);
    char byte = 0;
    EXPECT_FAILS_WITH(qtl4_read(fd, &byte, 1), QTL4_EEJECTED);
    EXPECT_EQ(qtl4_close(fd), 0);
    EXPECT_EQ(Volume(), nullptr);
}
}  // namespace
