// The sequence the file-package writer of the download runs, end to end.
#include <cstring>
#include <set>
#include <string>

#include "fs_fixture.h"

namespace {
using PackageWriteTest = FsFixture;

std::string ReadAll(const char16_t* path)
{
    t_int32 fd = qtl4_open(path, QTL4_O_RDONLY);
    EXPECT_GE(fd, 0);
    std::string text(300, '\0');
    t_int32 n = qtl4_read(fd, text.data(), text.size());
    EXPECT_GE(n, 0);
    EXPECT_EQ(qtl4_close(fd), 0);
    text.resize(n < 0 ? 0 : n);
    return text;
}

TEST_F(PackageWriteTest, AppendsSyncsRenamesListsAndRemoves)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/Debug", 0), 0);
    const std::string lines[] = {"first package\n", "second package\n"};
    for (const std::string& line : lines) {
        t_int32 fd = qtl4_open(u"/a/Debug/PfsAddList.txt", QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_NO_INIT_CLUSTER);
        ASSERT_GE(fd, 0);
        ASSERT_GE(qtl4_lseek(fd, 0, 2), 0);
        ASSERT_EQ(qtl4_write(fd, line.data(), line.size()), static_cast<t_int32>(line.size()));
        ASSERT_EQ(qtl4_fsync(fd), 0);
        ASSERT_EQ(qtl4_close(fd), 0);
    }
    t_stat st{};
    ASSERT_EQ(qtl4_stat(u"/a/Debug/PfsAddList.txt", &st), 0);
    EXPECT_EQ(st.st_size, lines[0].size() + lines[1].size());
    EXPECT_TRUE(QTL4_IS_REG(st.st_mode));
    EXPECT_EQ(ReadAll(u"/a/Debug/PfsAddList.txt"), lines[0] + lines[1]);

    // The data went through the cache and reached the disk at fsync.
    uint64_t id = st.st_ino;
    EXPECT_EQ(std::memcmp(disk.Sector(memfs::FileBlock(id)), lines[0].data(), lines[0].size()), 0);

    ASSERT_EQ(qtl4_rename(u"/a/Debug/PfsAddList.txt", u"/a/Debug/PfsAddList.old"), 0);
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/Debug/PfsAddList.txt", &st), QTL4_ENOENT);
    MakeFile(u"/a/Debug/second.bin");

    t_DIR* dir = qtl4_opendir(u"/a/Debug");
    ASSERT_NE(dir, nullptr);
    std::set<std::u16string> names;
    while (t_dirent* e = qtl4_readdir_stat(dir, &st)) {
        names.insert(e->d_name);
        EXPECT_TRUE(QTL4_IS_REG(st.st_mode));
    }
    EXPECT_EQ(qtl4_get_errno(), QTL4_ENOENT);
    EXPECT_EQ(names, (std::set<std::u16string>{u"PfsAddList.old", u"second.bin"}));
    ASSERT_EQ(qtl4_rewinddir(dir), 0);
    while (t_dirent* e = qtl4_readdir(dir)) {
        std::u16string path = std::u16string(u"/a/Debug/") + e->d_name;
        ASSERT_EQ(qtl4_unlink(path.c_str()), 0);
    }
    ASSERT_EQ(qtl4_closedir(dir), 0);
    EXPECT_EQ(qtl4_rmdir(u"/a/Debug"), 0);
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/Debug", &st), QTL4_ENOENT);
}

TEST_F(PackageWriteTest, RemovingADirectoryWithFilesIsRefused)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    MakeFile(u"/a/d/f");
    EXPECT_FAILS_WITH(qtl4_rmdir(u"/a/d"), QTL4_ENOTEMPTY);
    t_stat st{};
    ASSERT_EQ(qtl4_stat(u"/a/d", &st), 0);
    EXPECT_TRUE(QTL4_IS_DIR(st.st_mode));
}
}  // namespace
