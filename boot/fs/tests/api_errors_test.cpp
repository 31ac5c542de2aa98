// Error numbers, descriptors and argument checks of the API frame.
#include <string>
#include <vector>

#include "fs_fixture.h"  // first: it brings in the host headers whose macros the API's header undoes
#include "api/qtl4_api_internal.h"

namespace {

struct Mapping {
    FERROR vfs;
    t_int32 api;
};

// Each VFS code and the API number it becomes, as the API's error list pairs them.
const Mapping kMappings[] = {
    {FERROR_NO_ERROR, 0},
    {FERROR_INSUFFICIENT_MEMORY, QTL4_ENOMEM},
    {FERROR_IO_ERROR, QTL4_EIO},
    {FERROR_NEGATIVE_FILE_SEEK, QTL4_EOVERFLOW},
    {FERROR_INVALID, QTL4_EINVAL},
    {FERROR_MAX_SYMLINK_LOOP, QTL4_ENOSUPPORT},
    {FERROR_NOT_SUPPORTED, QTL4_ENOSUPPORT},
    {FERROR_SYSTEM_PANIC, QTL4_EPANIC},
    {FERROR_DEVICE_NOT_FOUND, QTL4_ENODEV},
    {FERROR_BUSY, QTL4_EBUSY},
    {FERROR_INVALID_HANDLE, QTL4_EBADF},
    {FERROR_INVALID_BLOCK_SIZE, QTL4_EINVAL},
    {FERROR_ALREADY_EXISTS, QTL4_EEXIST},
    {FERROR_PATH_NOT_FOUND, QTL4_ENOENT},
    {FERROR_NO_MORE_ENTRIES, QTL4_ENOENT},
    {FERROR_ACCESS_DENIED, QTL4_EACCES},
    {FERROR_NAME_TOO_LONG, QTL4_ENAMETOOLONG},
    {FERROR_NOT_A_FILE, QTL4_EISDIR},
    {FERROR_MEDIA_EJECTED, QTL4_ENODEV},
    {FERROR_NOT_A_DIRECTORY, QTL4_ENOTDIR},
    {FERROR_TOO_MANY_OPEN_FILES, QTL4_EMFILE},
    {FERROR_READONLY_FS, QTL4_EROFS},
    {FERROR_NOT_EMPTY, QTL4_ENOTEMPTY},
    {FERROR_EXCLUSIVE_VOLUME, QTL4_EACCES},
    {FERROR_NO_FREE_SPACE, QTL4_ENOSPC},
    {FERROR_RECOVERY_FAILURE, QTL4_ERECOVERYFAIL},
    {FERROR_FILESYSTEM_CORRUPT, QTL4_ECORRUPT},
    {FERROR_ALREADY_INITIALIZED, QTL4_EINIT_ALREADY},
    {FERROR_NOT_INITIALIZED, QTL4_EINIT},
    {FERROR_DIR_FULL, QTL4_ENOSPC},
    {FERROR_FULL_XATTR, QTL4_ENOSPC},
    {FERROR_NO_XATTR, QTL4_ENOENT},
    {FERROR_RANGE, QTL4_ERANGE},
    {FERROR_SHARING_VIOLATION, QTL4_ENOSUPPORT},
    {FERROR_ACCESS_SYSTEMFILE, QTL4_EACCES},
    {FERROR_END_OF_FILE, QTL4_EACCES},
    {FERROR_FILE_NOT_FOUND, QTL4_ENOENT},
    // Codes outside the table must not index it: an internal failure.
    {FERROR_RETRY, QTL4_EPANIC},
    {-37, QTL4_EPANIC},
    {1, QTL4_EPANIC},
};

TEST(ApiErrorTable, EveryVfsCodeBecomesItsApiNumber)
{
    for (const Mapping& m : kMappings)
        EXPECT_EQ(TranslateError(m.vfs), m.api) << "VFS code " << m.vfs;
}

TEST(ApiLifecycle, CallsBeforeStartAndASecondStartFail)
{
    t_stat st{};
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/x", &st), QTL4_EINIT);
    ASSERT_EQ(qtl4_init(), 0);
    EXPECT_FAILS_WITH(qtl4_init(), QTL4_EINIT_ALREADY);
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/x", &st), QTL4_EACCES);  // nothing mounted at /a
    EXPECT_EQ(qtl4_get_errno(), QTL4_EACCES);
    EXPECT_EQ(qtl4_terminate(), 0);
    EXPECT_EQ(qtl4_terminate(), 0);
}

TEST(ApiLifecycle, VersionIsReportedWithOrWithoutOutputs)
{
    t_uint32 fs = 0, ftl = 0;
    EXPECT_STREQ(qtl4_version(&fs, &ftl), "QTL4_3.0.0p1_b017_VLX_1.2.1p1_b129");
    EXPECT_EQ(fs, 0x03000001u);
    EXPECT_EQ(ftl, 0x01020101u);
    EXPECT_STREQ(qtl4_version(nullptr, nullptr), "QTL4_3.0.0p1_b017_VLX_1.2.1p1_b129");
}

using ApiFrameTest = FsFixture;

TEST_F(ApiFrameTest, ErrorNumberSurvivesLaterSuccesses)
{
    t_stat st{};
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/missing", &st), QTL4_ENOENT);
    MakeFile(u"/a/present");
    EXPECT_EQ(qtl4_stat(u"/a/present", &st), 0);
    EXPECT_EQ(qtl4_get_errno(), QTL4_ENOENT);
}

TEST_F(ApiFrameTest, PathStringsAreCheckedBeforeUse)
{
    struct Case {
        std::u16string path;
        t_int32 error;
    };
    const std::u16string path259 = u"/a/" + std::u16string(128, u'n') + u"/" + std::u16string(127, u'n');
    const Case cases[] = {
        {u"", QTL4_EINVAL},
        {u"/1/x", QTL4_EINVAL},               // second character not a letter
        {u"a/x", QTL4_EINVAL},                // no leading slash
        {path259 + u"n", QTL4_ENAMETOOLONG},  // 260 characters
        {path259, QTL4_ENOENT},               // 259 characters pass the check
        {u"/a", QTL4_EACCES},                 // a slash and a letter alone
    };
    for (const Case& c : cases) {
        EXPECT_FAILS_WITH(qtl4_open(c.path.c_str(), QTL4_O_RDONLY), c.error);
    }
}

TEST_F(ApiFrameTest, TheFiveHundredAndFirstOpenIsRefused)
{
    MakeFile(u"/a/f");
    std::vector<t_int32> fds;
    for (int i = 0; i < QTL4_MAX_FILE_OPEN - 1; ++i) {
        t_int32 fd = qtl4_open(u"/a/f", QTL4_O_RDONLY);
        ASSERT_GE(fd, 0) << "open " << i;
        fds.push_back(fd);
    }
    t_DIR* dir = qtl4_opendir(u"/a/");  // the 500th, files and directories together
    ASSERT_NE(dir, nullptr);
    EXPECT_FAILS_WITH(qtl4_open(u"/a/f", QTL4_O_RDONLY), QTL4_EMFILE);
    EXPECT_EQ(qtl4_opendir(u"/a/"), nullptr);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EMFILE);
    ASSERT_EQ(qtl4_close(fds.back()), 0);
    EXPECT_GE(qtl4_open(u"/a/f", QTL4_O_RDONLY), 0);
    EXPECT_EQ(qtl4_closeall(), 0);
}

TEST_F(ApiFrameTest, DescriptorsAreCheckedAndStaleHandlesRefused)
{
    char byte = 0;
    EXPECT_FAILS_WITH(qtl4_read(-1, &byte, 1), QTL4_EBADF);
    EXPECT_FAILS_WITH(qtl4_read(QTL4_MAX_FILE_OPEN, &byte, 1), QTL4_EBADF);
    EXPECT_FAILS_WITH(qtl4_read(0, nullptr, 1), QTL4_EINVAL);
    MakeFile(u"/a/f");
    t_int32 fd = qtl4_open(u"/a/f", QTL4_O_RDONLY);
    ASSERT_GE(fd, 0);
    t_int32 handle = stFDInfo[fd].dwFD;
    ASSERT_EQ(qtl4_close(fd), 0);
    FILE_CONTROL_BLOCK* fcb = nullptr;
    EXPECT_EQ(EnterOpenFile(static_cast<FHANDLE>(handle), &fcb), QTL4_EBADF);
    EXPECT_EQ(EnterOpenFile(static_cast<FHANDLE>(QTL4_MAX_FILE_OPEN) << 16, &fcb), QTL4_EBADF);
}

TEST_F(ApiFrameTest, SeekLimitsAndEndOfFile)
{
    MakeFile(u"/a/f", "0123456789");
    t_int32 fd = qtl4_open(u"/a/f", QTL4_O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(qtl4_lseek(fd, 4, 0), 4);
    EXPECT_FAILS_WITH(qtl4_lseek(fd, -5, 1), QTL4_EINVAL);
    EXPECT_EQ(qtl4_ftell(fd), 4);
    EXPECT_FAILS_WITH(qtl4_lseek(fd, 0x7FFFFFFF, 1), QTL4_EOVERFLOW);
    EXPECT_FAILS_WITH(qtl4_lseek64(fd, 0, 3), QTL4_EINVAL);
    EXPECT_EQ(qtl4_lseek(fd, 0, 2), 10);
    EXPECT_EQ(qtl4_feof(fd), 1);
    char byte = 0;
    EXPECT_EQ(qtl4_read(fd, &byte, 0), 0);
    EXPECT_EQ(qtl4_read(fd, &byte, 1), 0);
    EXPECT_EQ(qtl4_close(fd), 0);
}

TEST_F(ApiFrameTest, OpenFlagsDecideCreationAndAccess)
{
    t_int32 fd = qtl4_open(u"/a/ro", QTL4_O_RDONLY | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    char byte = 'x';
    EXPECT_FAILS_WITH(qtl4_write(fd, &byte, 1), QTL4_EACCES);
    ASSERT_EQ(qtl4_close(fd), 0);
    t_stat st{};
    ASSERT_EQ(qtl4_stat(u"/a/ro", &st), 0);
    EXPECT_EQ(st.st_mode & READONLY_ATTR, READONLY_ATTR);

    EXPECT_FAILS_WITH(qtl4_open(u"/a/ro", QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_EXCL), QTL4_EEXIST);
    EXPECT_FAILS_WITH(qtl4_open(u"/a/none", QTL4_O_RDWR), QTL4_ENOENT);

    MakeFile(u"/a/t", "content");
    fd = qtl4_creat(u"/a/t", 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(qtl4_close(fd), 0);
    ASSERT_EQ(qtl4_stat(u"/a/t", &st), 0);
    EXPECT_EQ(st.st_size, 0u);
}

TEST_F(ApiFrameTest, DirectoryDescriptorsAndFileDescriptorsDoNotMix)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    t_DIR* dir = qtl4_opendir(u"/a/d");
    ASSERT_NE(dir, nullptr);
    EXPECT_FAILS_WITH(qtl4_close(dir->dwFd), QTL4_EBADF);
    EXPECT_EQ(qtl4_closedir(dir), 0);
    EXPECT_FAILS_WITH(qtl4_closedir(dir), QTL4_EBADF);
    MakeFile(u"/a/f");
    EXPECT_EQ(qtl4_opendir(u"/a/f"), nullptr);
    EXPECT_EQ(qtl4_get_errno(), QTL4_ENOTDIR);
    EXPECT_FAILS_WITH(qtl4_open(u"/a/d", QTL4_O_RDONLY), QTL4_EISDIR);
}

TEST_F(ApiFrameTest, ReadAndDeleteRemovesFilesOnlyAndStopsAtTheEnd)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    MakeFile(u"/a/d/one");
    ASSERT_EQ(qtl4_mkdir(u"/a/d/sub", 0), 0);
    MakeFile(u"/a/d/two");
    t_DIR* dir = qtl4_opendir(u"/a/d");
    ASSERT_NE(dir, nullptr);
    t_int32 result = 1;
    t_dirent* e = qtl4_readdir_unlink(dir, 0x20, &result);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::u16string(e->d_name), u"one");
    EXPECT_EQ(result, 0);
    e = qtl4_readdir_unlink(dir, 0x20, &result);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::u16string(e->d_name), u"two");
    EXPECT_EQ(qtl4_readdir_unlink(dir, 0x20, &result), nullptr);
    EXPECT_EQ(result, QTL4_ENOENT);
    EXPECT_EQ(qtl4_closedir(dir), 0);
    t_stat st{};
    EXPECT_EQ(qtl4_stat(u"/a/d/sub", &st), 0);
    EXPECT_FAILS_WITH(qtl4_stat(u"/a/d/one", &st), QTL4_ENOENT);
}

TEST_F(ApiFrameTest, OpenFilesCannotBeDeletedOrRenamed)
{
    MakeFile(u"/a/f");
    t_int32 fd = qtl4_open(u"/a/f", QTL4_O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FAILS_WITH(qtl4_unlink(u"/a/f"), QTL4_EBUSY);
    EXPECT_FAILS_WITH(qtl4_rename(u"/a/f", u"/a/g"), QTL4_EBUSY);
    ASSERT_EQ(qtl4_close(fd), 0);
    EXPECT_EQ(qtl4_unlink(u"/a/f"), 0);
}

TEST_F(ApiFrameTest, AccessTimesKeepOnlyTheDate)
{
    MakeFile(u"/a/f");
    t_stat set{};
    set.st_atime = 0x3B9F;  // 2009-12-31
    set.st_mtime = 0x3B9F7000;
    set.st_ctime = 0x3B9F7000;
    ASSERT_EQ(qtl4_stat_set(u"/a/f", &set), 0);
    t_stat st{};
    ASSERT_EQ(qtl4_stat(u"/a/f", &st), 0);
    EXPECT_EQ(st.st_atime, 0x3B9Fu);
    EXPECT_EQ(st.st_mtime, 0x3B9F7000u);
}
}  // namespace
