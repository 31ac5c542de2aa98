// Path resolution: dots, symbolic links, reserved names and the path cache.
#include <string>

#include "fs/rz_pcache.h"
#include "fs_fixture.h"

namespace {
using PathTest = FsFixture;

TEST_F(PathTest, DotsAreOnlyAcceptedAsTheLastComponentOfALookup)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    MakeFile(u"/a/d/f");
    t_stat st{};
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/./d", &st), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/d/../d/f", &st), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_mkdir(u"/a/d/.", 0), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_mkdir(u"/a/d/..", 0), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_rmdir(u"/a/d/.."), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_unlink(u"/a/d/."), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_open(u"/a/d/.", QTL4_O_RDWR | QTL4_O_CREAT), QTL4_EINVAL);

    VOLUME_CONTROL_BLOCK* vcb = Volume();
    VNODE* root = VcbGetRoot(vcb);
    struct Case {
        const char16_t* path;
        bool isRoot;
    };
    for (Case c : {Case{u"/d/.", false}, Case{u"/d/", false}, Case{u"/d", false}, Case{u"/d/..", true},
                   Case{u"/..", true}, Case{u"", true}, Case{u"/", true}}) {
        VNODE* v = nullptr;
        ASSERT_EQ(DirLookupPath(c.path, vcb, root, &v, false), FERROR_NO_ERROR);
        EXPECT_EQ(v == root, c.isRoot);
        EXPECT_TRUE(VnodeIsDirectory(v));
        VnodeRelease(v);
    }
    EXPECT_EQ(qtl4_stat(u"/a/d/", &st), 0);
}

TEST_F(PathTest, LinksResolveFromTheVolumeRootUpToFourDeep)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/x", 0), 0);
    MakeFile(u"/a/x/y", "target");
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    ASSERT_EQ(qtl4_symlink(u"/a/x", u"/a/d/link"), 0);
    t_stat st{};
    ASSERT_EQ(qtl4_stat(u"/a/d/link/y", &st), 0);
    EXPECT_EQ(st.st_size, 6u);
    ASSERT_EQ(qtl4_lstat(u"/a/d/link", &st), 0);
    char16_t text[16] = {};
    EXPECT_EQ(qtl4_readlink(u"/a/d/link", text, 16), 2);
    EXPECT_EQ(std::u16string(text), u"/x");

    // l1 -> l2 -> l3 -> l4 -> x/y is four links; l0 adds a fifth.
    ASSERT_EQ(qtl4_symlink(u"/a/x/y", u"/a/l4"), 0);
    ASSERT_EQ(qtl4_symlink(u"/a/l4", u"/a/l3"), 0);
    ASSERT_EQ(qtl4_symlink(u"/a/l3", u"/a/l2"), 0);
    ASSERT_EQ(qtl4_symlink(u"/a/l2", u"/a/l1"), 0);
    ASSERT_EQ(qtl4_symlink(u"/a/l1", u"/a/l0"), 0);
    t_int32 fd = qtl4_open(u"/a/l1", QTL4_O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(qtl4_close(fd), 0);
    EXPECT_FAILS_WITH(qtl4_open(u"/a/l0", QTL4_O_RDONLY), QTL4_ENOSUPPORT);
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/l0", &st), QTL4_ENOSUPPORT);
    VNODE* v = nullptr;
    EXPECT_EQ(DirLookupPath(u"/l0", Volume(), VcbGetRoot(Volume()), &v, false), FERROR_MAX_SYMLINK_LOOP);

    // A link to itself never ends.
    ASSERT_EQ(qtl4_symlink(u"/a/self", u"/a/self"), 0);
    EXPECT_FAILS_WITH(qtl4_open(u"/a/self/z", QTL4_O_RDONLY), QTL4_ENOSUPPORT);
}

TEST_F(PathTest, LinksAcrossVolumesAreRefused)
{
    ASSERT_EQ(VolMountVolume(nullptr, u"/e", u"dunx", MOUNT_NORMAL), FERROR_NO_ERROR);
    MakeFile(u"/e/f");
    EXPECT_FAILS_WITH(qtl4_symlink(u"/e/f", u"/a/link"), QTL4_EXDEV);
    EXPECT_FAILS_WITH(qtl4_rename(u"/e/f", u"/a/f"), QTL4_EACCES);
}

TEST_F(PathTest, ReservedDeviceNamesAreRefusedOnlyAsAnExactLastComponent)
{
    struct Case {
        const char16_t* path;
        bool refused;
    };
    const Case cases[] = {
        {u"/a/CON", true},      {u"/a/LPT9", true},   {u"/a/COM1", true},  {u"/a/con", false},
        {u"/a/CON.txt", false}, {u"/a/COM10", false}, {u"/a/AUXX", false},
    };
    for (const Case& c : cases) {
        t_int32 fd = qtl4_open(c.path, QTL4_O_RDWR | QTL4_O_CREAT);
        if (c.refused) {
            EXPECT_EQ(fd, QTL4_EERROR) << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
            EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);
            EXPECT_FAILS_WITH(qtl4_mkdir(c.path, 0), QTL4_EINVAL);
        } else {
            ASSERT_GE(fd, 0);
            EXPECT_EQ(qtl4_close(fd), 0);
        }
    }
    EXPECT_EQ(qtl4_mkdir(u"/a/PRN/", 0), 0);  // followed by a separator: not reserved
    MakeFile(u"/a/plain");
    EXPECT_FAILS_WITH(qtl4_rename(u"/a/plain", u"/a/NUL"), QTL4_EINVAL);
}

TEST_F(PathTest, NamesAreLimitedPerComponentAndForDirectories)
{
    const std::u16string name244(244, u'd');
    EXPECT_FAILS_WITH(qtl4_mkdir((u"/a/" + name244).c_str(), 0), QTL4_ENAMETOOLONG);
    MakeFile((u"/a/" + name244).c_str());
    VNODE* v = nullptr;
    const std::u16string name256 = u"/" + std::u16string(256, u'n');
    EXPECT_EQ(DirLookupPath(name256.c_str(), Volume(), VcbGetRoot(Volume()), &v, false), FERROR_NAME_TOO_LONG);
    EXPECT_EQ(DirLookupPath(u"/a*b", Volume(), VcbGetRoot(Volume()), &v, false), FERROR_INVALID);
}

TEST_F(PathTest, RenamingADirectoryIntoItselfIsRefused)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/d/e", 0), 0);
    EXPECT_FAILS_WITH(qtl4_rename(u"/a/d", u"/a/d/e/f"), QTL4_EINVAL);
    EXPECT_FAILS_WITH(qtl4_rename(u"/a/d", u"/a/"), QTL4_EINVAL);
    EXPECT_EQ(qtl4_rename(u"/a/d/e", u"/a/e2"), 0);
    t_stat st{};
    EXPECT_EQ(qtl4_stat(u"/a/e2", &st), 0);
}

TEST_F(PathTest, TheCacheMatchesNamesByCaseOnACaseInsensitiveVolume)
{
    VOLUME_CONTROL_BLOCK* vcb = Volume();
    VNODE* root = VcbGetRoot(vcb);
    MakeFile(u"/a/other");
    EXPECT_EQ(PchLookup(root, u"OTHER", 5), nullptr);
    VcbSetCaseSensitivity(vcb, 2);
    MakeFile(u"/a/readme");
    VNODE* cached = PchLookup(root, u"README", 6);
    ASSERT_NE(cached, nullptr);
    VnodeRelease(cached);
}

TEST_F(PathTest, TheLeastRecentlyUsedNameMakesRoomAndLetsItsVnodeGo)
{
    VOLUME_CONTROL_BLOCK* vcb = Volume();
    for (uint32_t i = 0; i < PCACHE_ENTRY_COUNT + 1; ++i)
        MakeFile((u"/a/f" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'A' + i / 26)).c_str());
    // The first name was pushed out, and with it the last reference to its vnode.
    EXPECT_EQ(PchLookup(VcbGetRoot(vcb), u"fAA", 3), nullptr);
    EXPECT_EQ(VcbFindVnode(vcb, 1), nullptr);
    VNODE* last = PchLookup(VcbGetRoot(vcb), u"fYE", 3);
    ASSERT_NE(last, nullptr);
    VnodeRelease(last);
}
}  // namespace
