// Unmounting an engine volume when the device stops taking writes: a forced unmount goes
// through and says what it could not write, a normal one refuses and leaves the volume
// whole and usable, and whatever happens the next open, read and mount do not fall over
// the state the unmount left behind.
#include <gtest/gtest.h>

#include "mounted_image.h"
#include "fat/qfat_api.h"

namespace {

const std::string& Kept()
{
    static const std::string bytes = PatternBytes(30000, 21);
    return bytes;
}

// The file that is on the medium before the mount, put there by mcopy.
bool PutKeptFile(const MountedImage& v)
{
    HostDir src;
    WriteHostFile(src.Path() + "/kept.bin", Kept());
    return McopyIn(v.Path(), src.Path());
}

bool KeptFileReadsBack()
{
    std::string bytes;
    return ReadWholeFile(u"/a/kept.bin", &bytes) && bytes == Kept();
}

class FatUnmountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        ASSERT_TRUE(PutKeptFile(volume));
        ASSERT_EQ(volume.Mount(), 0);
    }
    // A file created and written but never synced: its entry and FAT sectors are dirty.
    t_int32 OpenUnsyncedFile()
    {
        t_int32 fd = qtl4_open(u"/a/unsynced.bin", QTL4_O_RDWR | QTL4_O_CREAT);
        EXPECT_GE(fd, 0);
        std::string bytes = PatternBytes(9000, 22);
        EXPECT_EQ(qtl4_write(fd, bytes.data(), bytes.size()), static_cast<t_int32>(bytes.size()));
        return fd;
    }
    // The volume is gone: a path on it fails cleanly, and a new mount finds the synced file.
    void ExpectGoneThenRemountable()
    {
        EXPECT_EQ(qtl4_open(u"/a/kept.bin", QTL4_O_RDONLY), QTL4_EERROR);
        volume.Fault().bPowerLost = false;
        volume.Fault().dwIoErrorAtCall = 0;
        ASSERT_EQ(qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG, nullptr), 0);
        EXPECT_TRUE(KeptFileReadsBack());
    }
    MountedImage volume{4 * kMiB, 16, 1};
};

TEST_F(FatUnmountTest, AForcedUnmountAfterAPowerCutCompletesAndReportsIt)
{
    t_int32 fd = OpenUnsyncedFile();
    volume.Fault().bPowerLost = true;
    EXPECT_EQ(qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE), QTL4_EERROR);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EIO);
    char buf[4];
    EXPECT_EQ(qtl4_read(fd, buf, sizeof buf), QTL4_EERROR);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EEJECTED);
    EXPECT_EQ(qtl4_close(fd), 0);
    ExpectGoneThenRemountable();
}

// An I/O error at each device call of a forced unmount in turn, and a power cut after
// each of its writes: the unmount ends, the volume is gone, and a new mount reads the
// synced file.
TEST(FatForcedUnmountSweep, AFailureAtAnyStepStillLetsTheVolumeGo)
{
    std::string unsynced = PatternBytes(9000, 22);
    // Left open: a close would write the file, and the unmount would have nothing to write.
    t_int32 fd = -1;
    auto prepare = [&](MountedImage& v) {
        ASSERT_TRUE(PutKeptFile(v));
        ASSERT_EQ(v.Mount(), 0);
        fd = qtl4_open(u"/a/unsynced.bin", QTL4_O_RDWR | QTL4_O_CREAT);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(qtl4_write(fd, unsynced.data(), unsynced.size()), static_cast<t_int32>(unsynced.size()));
    };
    uint32_t calls = 0, writes = 0;
    {
        MountedImage v(4 * kMiB, 16, 1);
        prepare(v);
        uint32_t callsBefore = v.Fault().dwCalls, writesBefore = v.Fault().dwWrites;
        ASSERT_EQ(qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE), 0);
        calls = v.Fault().dwCalls - callsBefore;
        writes = v.Fault().dwWrites - writesBefore;
        EXPECT_EQ(qtl4_close(fd), 0);
    }
    ASSERT_GT(writes, 0u);
    struct Fault {
        bool powerCut;
        uint32_t at;
    };
    std::vector<Fault> faults;
    for (uint32_t k = 1; k <= calls; ++k)
        faults.push_back({false, k});
    for (uint32_t k = 0; k < writes; ++k)
        faults.push_back({true, k});
    for (const Fault& f : faults) {
        SCOPED_TRACE((f.powerCut ? "power cut after write " : "I/O error at call ") + std::to_string(f.at) +
                     " of the unmount");
        MountedImage v(4 * kMiB, 16, 1);
        prepare(v);
        if (f.powerCut && f.at == 0)
            v.Fault().bPowerLost = true;
        else if (f.powerCut)
            v.Fault().dwPowerCutAfterWrite = v.Fault().dwWrites + f.at;
        else
            v.Fault().dwIoErrorAtCall = v.Fault().dwCalls + f.at;
        t_int32 r = qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE);
        EXPECT_TRUE(r == 0 || qtl4_get_errno() == QTL4_EIO) << qtl4_get_errno();
        EXPECT_EQ(qtl4_open(u"/a/kept.bin", QTL4_O_RDONLY), QTL4_EERROR);
        EXPECT_EQ(qtl4_close(fd), 0);
        v.Fault() = t_fault_ctx{v.Fault().stInner, 0, 0, 0, 0, false, 0, false, 0, nullptr, nullptr};
        ASSERT_EQ(qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG, nullptr), 0);
        EXPECT_TRUE(KeptFileReadsBack());
    }
}

// The engine's own unmount, asked without force while its last write-back fails: it keeps
// the volume and everything not yet written, so that a later unmount can finish the job.
TEST_F(FatUnmountTest, ANormalUnmountWhoseWriteBackFailsKeepsTheVolumeUsable)
{
    QFatNode* root = volume.RootNode();
    ASSERT_NE(root, nullptr);
    QFatVol* vol = root->pVol;
    QFatNode made{};
    ASSERT_EQ(QFAT_Create(root, &made, u"made by the engine.txt", QFAT_CREATE_LOOKUP, nullptr), QFAT_OK);
    ASSERT_EQ(QFAT_Close(&made, QFAT_NODE_CLOSE_RELEASE_RESOURCE), QFAT_OK);
    volume.Fault().bPowerLost = true;
    EXPECT_EQ(QFAT_Umount(vol, 0), QFAT_EIO);
    EXPECT_TRUE(vol->dwFlag & VOL_MOUNTED);
    volume.Fault().bPowerLost = false;

    EXPECT_TRUE(KeptFileReadsBack());
    ASSERT_EQ(WritePackageFile(u"/a/after.bin", "written after the refusal"), 0);
    t_stat st{};
    EXPECT_EQ(qtl4_stat(u"/a/made by the engine.txt", &st), 0);
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    std::string bytes;
    EXPECT_TRUE(ImageFileBytes(volume.Path(), "/made by the engine.txt", &bytes));
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/after.bin", &bytes));
    EXPECT_EQ(bytes, "written after the refusal");
}

// What fsync returns for is on the device: a power cut right after it loses nothing.
TEST_F(FatUnmountTest, AFileIsWholeAfterAPowerCutOnceFsyncReturns)
{
    const std::string bytes = PatternBytes(9000, 22);
    t_int32 fd = qtl4_open(u"/a/synced.bin", QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_NO_INIT_CLUSTER);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(qtl4_write(fd, bytes.data(), bytes.size()), static_cast<t_int32>(bytes.size()));
    ASSERT_EQ(qtl4_fsync(fd), 0);
    volume.Fault().bPowerLost = true;
    qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE);
    ExpectGoneThenRemountable();
    std::string read;
    EXPECT_TRUE(ReadWholeFile(u"/a/synced.bin", &read) && read == bytes);
    EXPECT_EQ(qtl4_close(fd), 0);
}

// A volume sync whose file data cannot be written says so, though the volume's own
// write-back after it succeeds, and keeps the data to write.
TEST_F(FatUnmountTest, AVolumeSyncReportsAFileWriteThatFailed)
{
    t_int32 fd = OpenUnsyncedFile();
    volume.Fault().dwIoErrorAtCall = volume.Fault().dwCalls + 1;  // the file's data, written first
    EXPECT_EQ(qtl4_sync(u"/dev/img0"), QTL4_EERROR);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EIO);
    // What it could not write is still to be written: the next fsync does it.
    ASSERT_EQ(qtl4_fsync(fd), 0);
    volume.Fault().bPowerLost = true;
    qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE);
    ExpectGoneThenRemountable();
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(u"/a/unsynced.bin", &bytes) && bytes == PatternBytes(9000, 22));
    EXPECT_EQ(qtl4_close(fd), 0);
}

}  // namespace
