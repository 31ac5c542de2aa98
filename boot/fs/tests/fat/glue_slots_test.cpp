// The slots of the FAT engine's operation tables on a mkfs.fat volume: the API's directory
// and link calls that reach them, and the slots the VFS does not call itself (owners,
// extended attributes, name conversion, cluster reservation), called through the tables
// as a caller of the VFS would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fat/qfat_addon.h"
#include "fat/qfat_api.h"
#include "fs/rz_nativefs.h"
#include "fs/rz_vfs.h"
#include "mounted_image.h"

namespace {

class GlueSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        v.SetAddonFlags(MOUNT_FILE_GUID | MOUNT_FILE_XATTR);
        ASSERT_EQ(v.Mount(), 0);
        const wchar16* rest = u"/a";
        ASSERT_EQ(VlmFindVcb(&rest, &vcb), FERROR_NO_ERROR);
        root = VcbGetRoot(vcb);
        ASSERT_EQ(WritePackageFile(u"/a/A Long File Name.bin", PatternBytes(1500, 51)), 0);
    }
    // The file's vnode, held open by a descriptor for the length of the test.
    VNODE* FileVnode()
    {
        fd = qtl4_open(u"/a/A Long File Name.bin", QTL4_O_RDWR);
        EXPECT_GE(fd, 0);
        VNODE* file = nullptr;
        EXPECT_EQ(DirLookupPath(u"/A Long File Name.bin", vcb, root, &file, false), FERROR_NO_ERROR);
        if (file != nullptr)
            VnodeRelease(file);  // the descriptor keeps it
        return file;
    }
    void TearDown() override
    {
        if (fd >= 0)
            qtl4_close(fd);
    }

    MountedImage v{4 * kMiB, 16, 1};
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    VNODE* root = nullptr;
    t_int32 fd = -1;
};

TEST_F(GlueSlotsTest, DirectoryAndLinkCallsReachTheEngine)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/d/sub", 0), 0);
    ASSERT_EQ(WritePackageFile(u"/a/d/one.bin", "1"), 0);
    ASSERT_EQ(WritePackageFile(u"/a/d/a second file.bin", "2"), 0);
    t_DIR* d = qtl4_opendir(u"/a/d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(qtl4_cleandir(d), 0);
    EXPECT_EQ(qtl4_closedir(d), 0);
    t_stat st{};
    EXPECT_EQ(qtl4_stat(u"/a/d/one.bin", &st), -1);
    EXPECT_EQ(qtl4_stat(u"/a/d/a second file.bin", &st), -1);
    EXPECT_EQ(qtl4_stat(u"/a/d/sub", &st), 0);

    ASSERT_EQ(qtl4_symlink(u"/a/A Long File Name.bin", u"/a/link"), 0);
    t_char target[64] = {};
    ASSERT_EQ(qtl4_readlink(u"/a/link", target, 64), 21);
    EXPECT_EQ(std::u16string(target, 21), u"/A Long File Name.bin");
    std::string through;
    EXPECT_TRUE(ReadWholeFile(u"/a/link", &through));
    EXPECT_EQ(through, PatternBytes(1500, 51));
    ASSERT_EQ(v.Unmount(), 0);
    for (const std::string& f : FsckFindings(v.Path(), Expect::kClean))
        ADD_FAILURE() << f;
}

TEST_F(GlueSlotsTest, NamesConvertBothWays)
{
    wchar16 out[256] = {};
    const std::u16string longName = u"A Long File Name.bin";
    ASSERT_EQ(root->pVnodeOps->pfnConvertName(root, longName.data(), static_cast<uint32_t>(longName.size()), out, 256,
                                              FILE_NAME_LONG_TO_SHORT),
              FERROR_NO_ERROR);
    std::u16string shortName(out);
    EXPECT_EQ(shortName, u"ALONGF~1.BIN");
    ASSERT_EQ(root->pVnodeOps->pfnConvertName(root, shortName.data(), static_cast<uint32_t>(shortName.size()), out, 256,
                                              FILE_NAME_SHORT_TO_LONG),
              FERROR_NO_ERROR);
    EXPECT_EQ(std::u16string(out), longName);
    EXPECT_NE(root->pVnodeOps->pfnConvertName(root, shortName.data(), 4, out, 256, 3), FERROR_NO_ERROR);
    EXPECT_NE(root->pVnodeOps->pfnConvertName(root, u"missing.bin", 11, out, 256, FILE_NAME_LONG_TO_SHORT),
              FERROR_NO_ERROR);
}

TEST_F(GlueSlotsTest, OwnersAndExtendedAttributes)
{
    VNODE* file = FileVnode();
    ASSERT_NE(file, nullptr);
    const VNODE_OPERATIONS* ops = file->pVnodeOps;
    ASSERT_EQ(ops->pfnSetGuidMode(file, 1000, 100, 0640), FERROR_NO_ERROR);
    QFatExtendedDirEntryInfo owner{};
    ASSERT_EQ(qfat_addon_GetGUIDFromNode(static_cast<QFatNode*>(VnodeGetNative(file)), &owner), QFAT_OK);
    EXPECT_EQ(owner.dwUID, 1000u);
    EXPECT_EQ(owner.dwGID, 100u);
    EXPECT_EQ(owner.dwPerm & 0777u, 0640u);

    const char value[] = "a value";
    ASSERT_EQ(ops->pfnSetXAttribute(file, "user.note", value, sizeof value, 1, 0), FERROR_NO_ERROR);
    char back[32] = {};
    uint32_t size = 0;
    ASSERT_EQ(ops->pfnGetXAttribute(file, "user.note", back, sizeof back, 1, &size), FERROR_NO_ERROR);
    EXPECT_EQ(size, sizeof value);
    EXPECT_STREQ(back, value);
    char list[64] = {};
    ASSERT_EQ(ops->pfnListXAttributes(file, list, sizeof list, &size), FERROR_NO_ERROR);
    EXPECT_NE(std::string(list, size).find("note"), std::string::npos);
    ASSERT_EQ(ops->pfnRemoveXAttribute(file, "user.note", 1), FERROR_NO_ERROR);
    EXPECT_NE(ops->pfnGetXAttribute(file, "user.note", back, sizeof back, 1, &size), FERROR_NO_ERROR);
}

// Clusters joined to a file by an expansion read as zeroes, whatever the disk held there.
TEST_F(GlueSlotsTest, ExpandingJoinsZeroedClusters)
{
    ASSERT_EQ(WritePackageFile(u"/a/stale.bin", std::string(6000, 'S')), 0);
    ASSERT_EQ(qtl4_unlink(u"/a/stale.bin"), 0);
    VNODE* file = FileVnode();
    ASSERT_NE(file, nullptr);
    t_statfs before{}, after{};
    ASSERT_EQ(qtl4_statfs(u"/a/", &before), 0);
    EXPECT_EQ(file->pVnodeOps->pfnExpandClusters(file, 100), FERROR_NO_ERROR);  // below the size: nothing
    EXPECT_EQ(file->pVnodeOps->pfnExpandClusters(file, 0x100000000ull), FERROR_NOT_SUPPORTED);
    ASSERT_EQ(file->pVnodeOps->pfnExpandClusters(file, 10 * 512), FERROR_NO_ERROR);
    ASSERT_EQ(qtl4_statfs(u"/a/", &after), 0);
    EXPECT_EQ(before.f_bfree - after.f_bfree, 7u);
    EXPECT_EQ(VnodeGetSize(file), 10u * 512);
    qtl4_close(fd);
    fd = -1;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(u"/a/A Long File Name.bin", &bytes));
    EXPECT_EQ(bytes, PatternBytes(1500, 51) + std::string(10 * 512 - 1500, '\0'));
    ASSERT_EQ(v.Unmount(), 0);
    for (const std::string& f : FsckFindings(v.Path(), Expect::kClean))
        ADD_FAILURE() << f;
}

}  // namespace
