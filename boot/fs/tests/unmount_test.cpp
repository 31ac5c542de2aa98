// Unmounting: open descriptors after a forced unmount, busy volumes, and write-back
// failures that must be reported rather than lost.
#include <cstring>

#include "fs/rz_misc.h"
#include "fs/rz_pcache.h"
#include "fs_fixture.h"

namespace {
using UnmountTest = FsFixture;

TEST_F(UnmountTest, AForcedUnmountLeavesOpenDescriptorsEjected)
{
    MakeFile(u"/a/f", "data");
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    t_int32 fd = qtl4_open(u"/a/f", QTL4_O_RDWR);
    ASSERT_GE(fd, 0);
    t_DIR* dir = qtl4_opendir(u"/a/d");
    ASSERT_NE(dir, nullptr);
    EXPECT_FAILS_WITH(qtl4_umount(u"/a/"), QTL4_EBUSY);

    ASSERT_EQ(qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE), 0);
    char buf[4];
    t_stat st{};
    EXPECT_FAILS_WITH(qtl4_read(fd, buf, sizeof buf), QTL4_EEJECTED);
    EXPECT_FAILS_WITH(qtl4_write(fd, buf, sizeof buf), QTL4_EEJECTED);
    EXPECT_FAILS_WITH(qtl4_fstat(fd, &st), QTL4_EEJECTED);
    EXPECT_EQ(qtl4_readdir(dir), nullptr);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EEJECTED);
    EXPECT_EQ(qtl4_close(fd), 0);
    EXPECT_EQ(qtl4_closedir(dir), 0);
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/f", &st), QTL4_EACCES);
}

TEST_F(UnmountTest, UnmountingNothingIsRefusedUnlessForced)
{
    EXPECT_FAILS_WITH(qtl4_umount(u"/e/"), QTL4_EACCES);
    EXPECT_EQ(qtl4_umount2(u"/e/", QTL4_UMOUNT_FORCE), 0);
    EXPECT_FAILS_WITH(qtl4_umount(u"/e"), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_umount(u"/ab/"), QTL4_EINVAL);
}

TEST_F(UnmountTest, ANormalUnmountFreesThePartitionForAnotherMount)
{
    ASSERT_EQ(qtl4_umount(u"/a/"), 0);
    EXPECT_EQ(Volume(), nullptr);
    EXPECT_EQ(qtl4_mount(u"/dev/ram0", u"/a/", u"KFATFS", QTL4_MOUNT_NO_FLAG, nullptr), 0);
}

TEST_F(UnmountTest, AForcedUnmountReportsAFailedWriteBack)
{
    t_int32 fd = qtl4_open(u"/a/f", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(qtl4_write(fd, "unsaved", 7), 7);
    disk.failWrites = true;
    EXPECT_FAILS_WITH(qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE), QTL4_EIO);
    char buf[7];
    EXPECT_FAILS_WITH(qtl4_read(fd, buf, sizeof buf), QTL4_EEJECTED);  // the volume is gone all the same
    EXPECT_EQ(qtl4_close(fd), 0);
    disk.failWrites = false;
}

TEST_F(UnmountTest, AReleasedVnodeKeepsDataItCouldNotWriteBack)
{
    FILE_CONTROL_BLOCK* fcb = nullptr;
    uint32_t created = 0;
    ASSERT_EQ(FileCreateFile(Volume(), u"/f", 0, FILE_ACCESS_READ | FILE_ACCESS_WRITE, FILE_CREATE, &created, &fcb),
              FERROR_NO_ERROR);
    uint32_t written = 0;
    ASSERT_EQ(FileWriteFile(fcb, reinterpret_cast<const uint8_t*>("kept"), 4, &written), FERROR_NO_ERROR);
    VNODE* v = FcbGetVnode(fcb);
    uint32_t first = memfs::FileBlock(VnodeGetIndex(v));
    RtlAtomicIncrement(&v->cRef);  // the test's own reference, now the only one
    ASSERT_EQ(FileClose(fcb), FERROR_NO_ERROR);
    PchInvalidateNode(v);
    ASSERT_EQ(VnodeGetRefCount(v), 1u);
    disk.failWrites = true;
    EXPECT_EQ(VnodeRelease(v), FERROR_IO_ERROR);  // the last reference: write-back fails and says so
    disk.failWrites = false;
    EXPECT_NE(std::memcmp(disk.Sector(first), "kept", 4), 0);
    ASSERT_EQ(qtl4_umount(u"/a/"), 0);  // the volume's flush writes what the vnode left behind
    EXPECT_EQ(std::memcmp(disk.Sector(first), "kept", 4), 0);
}
}  // namespace
