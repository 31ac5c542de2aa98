// Directory calls of the API: the open-directory pool, reading, emptying and closing.
#include <string>
#include <vector>

#include "fs_fixture.h"

namespace {
using ApiDirTest = FsFixture;

TEST_F(ApiDirTest, FiftyDirectoriesMayBeOpenAtOnce)
{
    std::vector<t_DIR*> dirs;
    for (int i = 0; i < QTL4_MAX_OPEN_DIR; ++i) {
        t_DIR* d = qtl4_opendir(u"/a/");
        ASSERT_NE(d, nullptr) << i;
        dirs.push_back(d);
    }
    EXPECT_EQ(qtl4_opendir(u"/a/"), nullptr);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EMFILE);
    EXPECT_EQ(qtl4_closedir(dirs.back()), 0);
    EXPECT_NE(qtl4_opendir(u"/a/"), nullptr);
    EXPECT_EQ(qtl4_closeall(), 0);
    EXPECT_FAILS_WITH(qtl4_closedir(dirs.front()), QTL4_EBADF);
    EXPECT_NE(qtl4_opendir(u"/a/"), nullptr);
}

TEST_F(ApiDirTest, ReadingEndsWithNoEntryAndRewindStartsOver)
{
    MakeFile(u"/a/only");
    t_DIR* d = qtl4_opendir(u"/a/");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(qtl4_readdir_stat(d, nullptr), nullptr);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EINVAL);
    t_dirent* e = qtl4_readdir(d);  // the failed call did not move the position
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::u16string(e->d_name), u"only");
    EXPECT_EQ(qtl4_readdir(d), nullptr);
    EXPECT_EQ(qtl4_get_errno(), QTL4_ENOENT);
    ASSERT_EQ(qtl4_rewinddir(d), 0);
    ASSERT_NE(qtl4_readdir(d), nullptr);
    EXPECT_EQ(qtl4_closedir(d), 0);
}

TEST_F(ApiDirTest, CleaningRemovesFilesAndKeepsSubdirectories)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/d/sub", 0), 0);
    MakeFile(u"/a/d/one");
    MakeFile(u"/a/d/two");
    t_int32 fd = qtl4_open(u"/a/d/two", QTL4_O_RDONLY);
    ASSERT_GE(fd, 0);
    t_DIR* d = qtl4_opendir(u"/a/d");
    ASSERT_NE(d, nullptr);
    EXPECT_FAILS_WITH(qtl4_cleandir(d), QTL4_EBUSY);
    ASSERT_EQ(qtl4_close(fd), 0);
    EXPECT_EQ(qtl4_cleandir(d), 0);
    EXPECT_EQ(qtl4_closedir(d), 0);
    t_stat st{};
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/d/one", &st), QTL4_ENOENT);
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/d/two", &st), QTL4_ENOENT);
    EXPECT_EQ(qtl4_stat(u"/a/d/sub", &st), 0);
}

TEST_F(ApiDirTest, ReadAndDeleteReportsEveryFailureInItsResult)
{
    t_int32 result = 0;
    EXPECT_EQ(qtl4_readdir_unlink(nullptr, 0, &result), nullptr);
    EXPECT_EQ(result, QTL4_EINVAL);
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    MakeFile(u"/a/d/f");
    t_DIR* d = qtl4_opendir(u"/a/d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(qtl4_readdir_unlink(d, -1, &result), nullptr);
    EXPECT_EQ(result, QTL4_EACCES);
    t_stat readOnly{};
    readOnly.st_mode = READONLY_ATTR;
    ASSERT_EQ(qtl4_stat_set(u"/a/d/f", &readOnly), 0);
    EXPECT_EQ(qtl4_readdir_unlink(d, READONLY_ATTR, &result), nullptr);  // a protected file stays
    EXPECT_EQ(result, QTL4_EACCES);
    EXPECT_EQ(qtl4_closedir(d), 0);
}
}  // namespace
