// What the stack answers when the device fails under it: a sync writes what no vnode owns
// and reports what it could not write, a normal unmount that cannot write keeps the
// volume, a forced device unregistration reports lost writes, and failed lookups give
// their node slots back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fat/qfat_api.h"
#include "fs/rz_bcache.h"
#include "fs/rz_vfs.h"
#include "mounted_image.h"

namespace {

VOLUME_CONTROL_BLOCK* VolumeA()
{
    const wchar16* rest = u"/a";
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    return VlmFindVcb(&rest, &vcb) == FERROR_NO_ERROR ? vcb : nullptr;
}

// A block of the free data area, left in the buffer cache dirty and owned by no vnode, as
// the native file system's metadata and the data of a vnode released without its
// write-back are.
class VolumeOwnedBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        ASSERT_EQ(v.Mount(), 0);
        vcb = VolumeA();
        ASSERT_NE(vcb, nullptr);
        blockSize = VcbGetBlockSize(vcb);
        block = static_cast<uint32_t>(vcb->llVolumeSize / blockSize / 2) & ~63u;
        bytes.assign(blockSize, 0);
        std::string pattern = PatternBytes(blockSize, 31);
        std::copy(pattern.begin(), pattern.end(), bytes.begin());
        ASSERT_EQ(BcmWriteBuffer(vcb, nullptr, block, 1, bytes.data(), BCM_OP_NONE), FERROR_NO_ERROR);
    }
    bool OnDisk() const { return v.Image().Bytes(uint64_t{block} * blockSize, blockSize) == bytes; }

    MountedImage v{4 * kMiB, 16, 1};
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    uint32_t blockSize = 0, block = 0;
    std::vector<uint8_t> bytes;
};

TEST_F(VolumeOwnedBlock, SyncWritesIt)
{
    EXPECT_FALSE(OnDisk());
    EXPECT_EQ(qtl4_sync(u"/dev/img0"), 0);
    EXPECT_TRUE(OnDisk());
}

TEST_F(VolumeOwnedBlock, SyncThatCannotWriteItSaysSoAndTriesAgainLater)
{
    v.Fault().dwIoErrorAtCall = v.Calls() + 1;
    EXPECT_EQ(qtl4_sync(u"/dev/img0"), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EIO);
    EXPECT_FALSE(OnDisk());
    EXPECT_EQ(qtl4_sync(u"/dev/img0"), 0);
    EXPECT_TRUE(OnDisk());
}

TEST_F(VolumeOwnedBlock, UnmountThatCannotWriteItKeepsTheVolume)
{
    v.Fault().dwIoErrorAtCall = v.Calls() + 1;
    EXPECT_EQ(qtl4_umount(u"/a/"), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EIO);
    ASSERT_EQ(VolumeA(), vcb) << "the volume went with a block it could not write";
    EXPECT_EQ(qtl4_umount(u"/a/"), 0);
    EXPECT_TRUE(OnDisk());
}

// A forced unregistration takes the volume with it even when its writes fail, and says
// that they were lost; the volume is gone, not left reading a freed device.
TEST(ForcedUnregisterTest, ReportsLostWritesAndLeavesNoVolumeBehind)
{
    MountedImage v(4 * kMiB, 16, 1);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    t_int32 fd = qtl4_open(u"/a/pending.bin", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    const std::string data = PatternBytes(5000, 32);
    ASSERT_EQ(qtl4_write(fd, data.data(), data.size()), static_cast<t_int32>(data.size()));
    v.Fault().bPowerLost = true;
    EXPECT_EQ(qtl4_pdev_unreg(u"/dev/img", true, true), -1);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EIO);
    t_statfs st{};
    EXPECT_EQ(qtl4_statfs(u"/a/", &st), -1);
    EXPECT_EQ(VolumeA(), nullptr);
}

// A file written and then cut from its device by a forced unmount: its node cannot be
// closed cleanly, yet its slot goes back to the fixed pool. More rounds than the pool has
// slots: a slot lost per round would fail a mount or an open before the end.
TEST(NodeSlotTest, NodesThatCannotCloseGiveTheirSlotsBack)
{
    MountedImage v(4 * kMiB, 16, 1);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(qtl4_umount(u"/a/"), 0);
    const std::string data = PatternBytes(700, 34);
    // Metadata written through at once, so that the node's last close meets the device.
    constexpr t_mount_attr kMountFlags = QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG | QTL4_MOUNT_SYNC_META;
    for (uint32_t round = 0; round < QFAT_MAX_NODE_COUNT + 10; ++round) {
        v.Fault().bPowerLost = false;
        ASSERT_EQ(qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", kMountFlags, nullptr), 0)
            << "round " << round << ": " << qtl4_get_errno();
        t_int32 fd = qtl4_open(u"/a/written.bin", QTL4_O_RDWR | QTL4_O_CREAT);
        ASSERT_GE(fd, 0) << "round " << round << ": " << qtl4_get_errno();
        ASSERT_EQ(qtl4_write(fd, data.data(), data.size()), static_cast<t_int32>(data.size()));
        v.Fault().bPowerLost = true;
        // The forced unmount reports the writes it lost, and the volume goes all the same.
        EXPECT_EQ(qtl4_umount2(u"/a/", 2), -1);
        ASSERT_EQ(VolumeA(), nullptr);
        qtl4_close(fd);
    }
    v.Fault().bPowerLost = false;
}

}  // namespace
