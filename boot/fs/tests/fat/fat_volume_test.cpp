// Engine volumes: what the mount options and the device make of a volume's write modes,
// read-only remounts, the label (refused under system naming, a full FAT32 root grown for
// it), the status's largest file, the geometry of a boot sector read without a mount, and
// the time stamp that makes a node of an earlier mount stale. A second engine volume on
// the mounted device serves the options the file-system API does not pass.
#include <gtest/gtest.h>

#include "mounted_image.h"
#include "base/le_bytes.h"
#include "fat/qfat_api.h"
#include "fat/qfat_modules.h"

namespace {

// The geometry as the boot sector states it, read by the test itself.
struct VolumeGeometry {
    uint32_t bytesPerSector, sectorsPerCluster, firstDataSector, clusters;
};
VolumeGeometry ReadVolumeGeometry(const DiskImage& image)
{
    std::vector<uint8_t> bs = image.Bytes(0, 512);
    uint32_t bps = le16_get(&bs[11]), spc = bs[13], reserved = le16_get(&bs[14]), fats = bs[16];
    uint32_t rootSectors = (le16_get(&bs[17]) * 32 + bps - 1) / bps;
    uint32_t fatSize = le16_get(&bs[22]) != 0 ? le16_get(&bs[22]) : le32_get(&bs[36]);
    uint32_t total = le16_get(&bs[19]) != 0 ? le16_get(&bs[19]) : le32_get(&bs[32]);
    uint32_t first = reserved + fats * fatSize + rootSectors;
    return {bps, spc, first, (total - first) / spc};
}

std::string Label(const std::string& image)
{
    std::string out;
    RunCommand("MTOOLS_SKIP_CHECK=1 mlabel -s -i '" + image + "' :: 2>&1", &out);
    return out;
}

class FatVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        HostDir src;
        WriteHostFile(src.Path() + "/kept.bin", PatternBytes(5000, 1));
        ASSERT_TRUE(McopyIn(volume.Path(), src.Path()));
        ASSERT_EQ(volume.Mount(), 0);
    }
    QFatVol* Vol() { return volume.RootNode()->pVol; }

    // A second engine volume on the device of the mounted one; it only reads.
    struct Second {
        QFatVol vol{};
        QFatNode root{};
    };
    QFatErr MountSecond(Second* s, QFatMountFlag flags, QFatDevFlag devFlags = QFAT_DEV_FLAG_NONE)
    {
        QFatLDevInfo info = *QFAT_GetLDevInfo(Vol());
        info.dwFlag |= devFlags;
        // It only reads: a log of its own would write behind the first mount's back.
        flags |= QFAT_MOUNT_NO_LOG;
        return QFAT_Mount(&s->vol, &s->root, &flags, &info, Vol()->stVolInfo.pDevice);
    }
    MountedImage volume{8 * kMiB, 16, 1};
};

TEST_F(FatVolumeTest, MountOptionsAndTheDeviceSetTheWriteModes)
{
    constexpr VolFlag kModes =
        VOL_FAT_MIRROR | VOL_RDONLY | VOL_SYNC_META | VOL_SYNC_USER | VOL_CASE_SENSITIVE | VOL_OS_SPECIFIC_CHAR;
    struct Case {
        const char* what;
        QFatMountFlag flags;
        QFatDevFlag device;
        VolFlag modes;
    } cases[] = {
        {"nothing asked", QFAT_MOUNT_NO_FLAG, QFAT_DEV_FLAG_NONE, 0},
        {"metadata written through", QFAT_MOUNT_SYNC_META, QFAT_DEV_FLAG_NONE, VOL_SYNC_META},
        {"a removable device writes everything through", QFAT_MOUNT_NO_FLAG, QFAT_DEV_REMOVABLE,
         VOL_SYNC_META | VOL_SYNC_USER},
        {"read-only", QFAT_MOUNT_RDONLY, QFAT_DEV_FLAG_NONE, VOL_RDONLY},
        {"mirrored FATs", QFAT_MOUNT_FAT_MIRROR, QFAT_DEV_FLAG_NONE, VOL_FAT_MIRROR},
        {"system naming", QFAT_MOUNT_CASE_SENSITIVE | QFAT_MOUNT_OS_SPECIFIC_CHAR, QFAT_DEV_FLAG_NONE, VOL_LFN_ONLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Second s;
        ASSERT_EQ(MountSecond(&s, c.flags, c.device), QFAT_OK);
        EXPECT_EQ(s.vol.dwFlag & kModes, c.modes);
        EXPECT_EQ(s.vol.dwFlag & (VOL_MOUNTED | VOL_MOUNTING), VOL_MOUNTED);
        EXPECT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);
        EXPECT_EQ(s.vol.dwFlag, VOL_FREE);
    }
}

TEST_F(FatVolumeTest, RemountSwitchesReadOnlyAndBack)
{
    Second s;
    ASSERT_EQ(MountSecond(&s, QFAT_MOUNT_NO_FLAG, QFAT_DEV_REMOVABLE), QFAT_OK);
    QFatMountFlag flags = QFAT_MOUNT_RDONLY | QFAT_MOUNT_FAT_MIRROR | QFAT_MOUNT_SYNC_META;
    ASSERT_EQ(QFAT_Remount(&s.vol, &flags), QFAT_OK);
    // Only the options a remount can change come back, and that it runs without a log.
    EXPECT_EQ(flags, QFAT_MOUNT_RDONLY | QFAT_MOUNT_NO_LOG);
    EXPECT_EQ(s.vol.dwFlag & (VOL_RDONLY | VOL_SYNC_META | VOL_SYNC_USER), VOL_RDONLY);
    ASSERT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);

    // The mounted volume refuses to create while read-only, and creates again after.
    flags = QFAT_MOUNT_RDONLY;
    ASSERT_EQ(QFAT_Remount(Vol(), &flags), QFAT_OK);
    EXPECT_EQ(qtl4_open(u"/a/new.txt", QTL4_O_RDWR | QTL4_O_CREAT), QTL4_EERROR);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EROFS);
    flags = QFAT_MOUNT_NO_FLAG;
    ASSERT_EQ(QFAT_Remount(Vol(), &flags), QFAT_OK);
    EXPECT_FALSE(Vol()->dwFlag & VOL_RDONLY);
    ASSERT_EQ(WritePackageFile(u"/a/new.txt", "writable again"), 0);
    ASSERT_EQ(volume.Unmount(), 0);
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/new.txt", &bytes));
    EXPECT_EQ(bytes, "writable again");
}

TEST_F(FatVolumeTest, TheLabelIsRefusedUnderSystemNamingOrReadOnlyAndSetOtherwise)
{
    for (QFatMountFlag naming : {QFAT_MOUNT_CASE_SENSITIVE, QFAT_MOUNT_OS_SPECIFIC_CHAR}) {
        Second s;
        ASSERT_EQ(MountSecond(&s, naming), QFAT_OK);
        EXPECT_EQ(QFAT_SetVolumeLabel(&s.vol, u"REFUSED"), QFAT_EINVALID);
        ASSERT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);
    }
    {
        Second s;
        ASSERT_EQ(MountSecond(&s, QFAT_MOUNT_RDONLY), QFAT_OK);
        EXPECT_EQ(QFAT_SetVolumeLabel(&s.vol, u"NOT HERE"), QFAT_EROFS);
        ASSERT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);
    }
    ASSERT_EQ(QFAT_SetVolumeLabel(Vol(), u"my disk"), QFAT_OK);
    wchar16 label[12] = {};
    ASSERT_EQ(QFAT_GetVolumeLabel(Vol(), label, 12), QFAT_OK);
    EXPECT_EQ(std::u16string(label), u"MY DISK");
    ASSERT_EQ(volume.Unmount(), 0);
    EXPECT_NE(Label(volume.Path()).find("MY DISK"), std::string::npos) << Label(volume.Path());
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

TEST_F(FatVolumeTest, AnUnmountedVolumeAnswersNothing)
{
    Second s;
    ASSERT_EQ(MountSecond(&s, QFAT_MOUNT_NO_FLAG), QFAT_OK);
    ASSERT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);
    QFatVolumeStatus st{};
    wchar16 label[12] = {};
    EXPECT_EQ(QFAT_GetVolumeStatus(&s.vol, &st, nullptr, 0), QFAT_EACCESS);
    EXPECT_EQ(QFAT_GetVolumeLabel(&s.vol, label, 12), QFAT_EACCESS);
    EXPECT_EQ(QFAT_SetVolumeLabel(&s.vol, u"X"), QFAT_EACCESS);
    EXPECT_EQ(QFAT_SyncVol(&s.vol), QFAT_EACCESS);
}

TEST_F(FatVolumeTest, ANodeOfAnEarlierMountIsStale)
{
    Second s;
    ASSERT_EQ(MountSecond(&s, QFAT_MOUNT_NO_FLAG), QFAT_OK);
    EXPECT_NE(s.vol.dwTimeStamp, Vol()->dwTimeStamp);
    QFatNode node{};
    ASSERT_EQ(QFAT_Lookup(&s.root, &node, u"kept.bin", QFAT_LOOKUP_NONE, nullptr), QFAT_OK);
    uint8_t byte = 0;
    ASSERT_EQ(QFAT_Read(&node, 0, &byte, 1, 0), 1);
    uint32_t stamp = s.vol.dwTimeStamp;
    ASSERT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);
    ASSERT_EQ(MountSecond(&s, QFAT_MOUNT_NO_FLAG), QFAT_OK);
    EXPECT_NE(s.vol.dwTimeStamp, stamp);
    EXPECT_EQ(QFAT_Read(&node, 0, &byte, 1, 0), QFAT_EXDEV);
    QFatNodeStatus status{};
    EXPECT_EQ(QFAT_GetNodeStatus(&node, &status), QFAT_EXDEV);
    ASSERT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);
}

// 65,536 mounts later the stamp has not come round again: the old node stays stale.
TEST_F(FatVolumeTest, ANodeStaysStaleAfterSixtyFiveThousandMounts)
{
    Second s;
    ASSERT_EQ(MountSecond(&s, QFAT_MOUNT_NO_FLAG), QFAT_OK);
    QFatNode node{};
    ASSERT_EQ(QFAT_Lookup(&s.root, &node, u"kept.bin", QFAT_LOOKUP_NONE, nullptr), QFAT_OK);
    const uint32_t stamp = s.vol.dwTimeStamp;
    ASSERT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);
    // The mounts in between, as a long run makes them: the counter moves on by as many.
    qfat_main_getMainInfo()->dwCurTimeStamp = stamp + 65535;
    ASSERT_EQ(MountSecond(&s, QFAT_MOUNT_NO_FLAG), QFAT_OK);
    EXPECT_EQ(s.vol.dwTimeStamp, stamp + 65536);
    uint8_t byte = 0;
    EXPECT_EQ(QFAT_Read(&node, 0, &byte, 1, 0), QFAT_EXDEV);
    ASSERT_EQ(QFAT_Umount(&s.vol, 0), QFAT_OK);
}

TEST_F(FatVolumeTest, TheBootSectorIsReadWithoutAMount)
{
    VolumeGeometry g = ReadVolumeGeometry(volume.Image());
    int32_t sector = 0, cluster = 0;
    uint32_t firstData = 0;
    void* device = Vol()->stVolInfo.pDevice;
    ASSERT_EQ(QFAT_GetBSInfoFromBS(device, 512, &sector, &cluster, &firstData), QFAT_OK);
    EXPECT_EQ(static_cast<uint32_t>(sector), g.bytesPerSector);
    EXPECT_EQ(static_cast<uint32_t>(cluster), g.bytesPerSector * g.sectorsPerCluster);
    EXPECT_EQ(firstData, g.firstDataSector);
    for (int32_t bad : {0, 100, 513, 65536})
        EXPECT_EQ(QFAT_GetBSInfoFromBS(device, bad, &sector, &cluster, &firstData), QFAT_EINVALID) << bad;
}

// The largest file is the format's limit, cut to what the data area holds.
TEST(FatVolumeStatusTest, TheLargestFileNeverExceedsTheDataArea)
{
    for (uint32_t fatBits : {16u, 32u}) {
        SCOPED_TRACE("FAT" + std::to_string(fatBits));
        MountedImage volume(fatBits == 16 ? 8 * kMiB : 40 * kMiB, fatBits, 1);
        ASSERT_TRUE(volume.Formatted());
        ASSERT_EQ(volume.Mount(), 0);
        VolumeGeometry g = ReadVolumeGeometry(volume.Image());
        QFatVolumeStatus st{};
        ASSERT_EQ(QFAT_GetVolumeStatus(volume.RootNode()->pVol, &st, nullptr, 0), QFAT_OK);
        EXPECT_EQ(st.dwFatType, fatBits == 16 ? QFAT_FAT16 : QFAT_FAT32);
        EXPECT_EQ(st.dwClusterCount, g.clusters);
        EXPECT_EQ(st.dwMaxFileSize, g.clusters * g.sectorsPerCluster * g.bytesPerSector);
        EXPECT_EQ(st.dwMaxNameLen, 255);
    }
}

// The root's one cluster holds 16 entries, all in use: the label needs a second cluster.
TEST(FatVolumeLabelTest, AFullFat32RootGrowsForTheLabel)
{
    MountedImage volume(40 * kMiB, 32, 1);
    ASSERT_TRUE(MkfsFat(volume.Path(), "-F 32 -s 1 -f 2"));  // no label entry in the root
    HostDir src;
    for (int i = 0; i < 16; ++i)
        WriteHostFile(src.Path() + "/F" + std::to_string(10 + i) + ".TXT", "x");
    ASSERT_TRUE(McopyIn(volume.Path(), src.Path()));
    std::vector<uint8_t> bs = volume.Image().Bytes(0, 512);
    uint64_t rootFatEntry = uint64_t{le16_get(&bs[14])} * 512 + le32_get(&bs[44]) * 4;
    ASSERT_GE(le32_get(volume.Image().Bytes(rootFatEntry, 4).data()) & 0x0FFFFFFF, 0x0FFFFFF8u);

    ASSERT_EQ(volume.Mount(), 0);
    uint32_t free = 0;
    {
        QFatVolumeStatus st{};
        ASSERT_EQ(QFAT_GetVolumeStatus(volume.RootNode()->pVol, &st, nullptr, 0), QFAT_OK);
        free = st.dwFreeClusterCount;
    }
    ASSERT_EQ(QFAT_SetVolumeLabel(volume.RootNode()->pVol, u"GROWN"), QFAT_OK);
    QFatVolumeStatus st{};
    ASSERT_EQ(QFAT_GetVolumeStatus(volume.RootNode()->pVol, &st, nullptr, 0), QFAT_OK);
    EXPECT_EQ(st.dwFreeClusterCount, free - 1);
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    EXPECT_NE(Label(volume.Path()).find("GROWN"), std::string::npos) << Label(volume.Path());
    EXPECT_LT(le32_get(volume.Image().Bytes(rootFatEntry, 4).data()) & 0x0FFFFFFF, 0x0FFFFFF8u);
    for (int i = 0; i < 16; ++i) {
        std::string bytes;
        EXPECT_TRUE(ImageFileBytes(volume.Path(), "/F" + std::to_string(10 + i) + ".TXT", &bytes)) << i;
    }
}

}  // namespace
