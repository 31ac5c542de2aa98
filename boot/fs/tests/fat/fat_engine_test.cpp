// The engine's behaviour through the file-system API on mkfs.fat images: a volume running
// full, renames and unlinks of open and closed files, names that already exist, short
// names with numeric tails, power cuts in the middle of an unlink or a rename, and a
// damaged directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fat/fat_volume.h"
#include "fat/qfat_api.h"

namespace {

constexpr uint32_t kMiB = 1024 * 1024;

uint32_t FreeBytes() {
    t_statfs st{};
    EXPECT_EQ(qtl4_statfs(u"/a/", &st), 0);
    return st.f_bfree * st.f_bsize;
}

std::string Listing(const std::string& image, const std::string& dir = "::/") {
    std::string out;
    RunCommand("MTOOLS_SKIP_CHECK=1 mdir -a -i '" + image + "' '" + dir + "' 2>&1", &out);
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class FatEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(volume.Formatted());
        ASSERT_EQ(volume.Mount(), 0);
    }
    void ExpectCleanAfterUnmount() {
        ASSERT_EQ(volume.Unmount(), 0);
        std::string report;
        EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    }
    FatVolume volume{8 * kMiB, 16, 1};
};

TEST_F(FatEngineTest, WriteOnAFullVolumeReturnsWhatFitAndLeavesItClean) {
    ASSERT_EQ(WritePackageFile(u"/a/first.bin", PatternBytes(1000, 1)), 0);
    uint32_t free = FreeBytes();
    std::string big = PatternBytes(free + 5000, 2);
    t_int32 fd = qtl4_open(u"/a/big.bin", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(qtl4_write(fd, big.data(), big.size()), static_cast<t_int32>(free));
    EXPECT_EQ(qtl4_write(fd, big.data(), 10), QTL4_EERROR);
    EXPECT_EQ(qtl4_get_errno(), QTL4_ENOSPC);
    ASSERT_EQ(qtl4_close(fd), 0);
    EXPECT_EQ(FreeBytes(), 0u);
    ExpectCleanAfterUnmount();
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/big.bin", &bytes));
    EXPECT_EQ(bytes, big.substr(0, free));
}

TEST_F(FatEngineTest, RenameAcrossFoldersAndOverAnExistingName) {
    ASSERT_EQ(qtl4_mkdir(u"/a/from", 0), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/to", 0), 0);
    ASSERT_EQ(WritePackageFile(u"/a/from/moving file.dat", PatternBytes(70000, 3)), 0);
    ASSERT_EQ(WritePackageFile(u"/a/to/old.dat", PatternBytes(90000, 4)), 0);
    uint32_t freeBefore = FreeBytes();
    ASSERT_EQ(qtl4_rename(u"/a/from/moving file.dat", u"/a/to/old.dat"), 0);
    // The replaced file's clusters are free again.
    EXPECT_EQ(FreeBytes(), freeBefore + 90112);
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(u"/a/from/moving file.dat", &bytes));
    ASSERT_TRUE(ReadWholeFile(u"/a/to/old.dat", &bytes));
    EXPECT_EQ(bytes, PatternBytes(70000, 3));
    // A directory moved into another one points its ".." at the new parent.
    ASSERT_EQ(qtl4_rename(u"/a/from", u"/a/to/sub"), 0);
    ExpectCleanAfterUnmount();
    EXPECT_NE(Listing(volume.Path(), "::/to/sub").find(".."), std::string::npos);
}

TEST_F(FatEngineTest, RenamedOpenFileKeepsTakingWrites) {
    ASSERT_EQ(qtl4_mkdir(u"/a/dir", 0), 0);
    t_int32 fd = qtl4_open(u"/a/open.txt", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    std::string head = PatternBytes(3000, 5), tail = PatternBytes(2000, 6);
    ASSERT_EQ(qtl4_write(fd, head.data(), head.size()), 3000);
    ASSERT_EQ(qtl4_rename(u"/a/open.txt", u"/a/dir/renamed.txt"), 0);
    ASSERT_EQ(qtl4_write(fd, tail.data(), tail.size()), 2000);
    ASSERT_EQ(qtl4_close(fd), 0);
    ExpectCleanAfterUnmount();
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/dir/renamed.txt", &bytes));
    EXPECT_EQ(bytes, head + tail);
}

TEST_F(FatEngineTest, UnlinkedOpenFileStaysReadableUntilItsLastClose) {
    std::string content = PatternBytes(50000, 7);
    ASSERT_EQ(WritePackageFile(u"/a/gone.bin", content), 0);
    uint32_t freeWithFile = FreeBytes();
    t_int32 fd = qtl4_open(u"/a/gone.bin", QTL4_O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(qtl4_unlink(u"/a/gone.bin"), 0);
    t_stat st{};
    EXPECT_EQ(qtl4_stat(u"/a/gone.bin", &st), QTL4_EERROR);
    EXPECT_EQ(FreeBytes(), freeWithFile);
    std::string back(content.size(), '\0');
    ASSERT_EQ(qtl4_read(fd, back.data(), back.size()), static_cast<t_int32>(content.size()));
    EXPECT_EQ(back, content);
    ASSERT_EQ(qtl4_close(fd), 0);
    EXPECT_EQ(FreeBytes(), freeWithFile + 50176);
    ExpectCleanAfterUnmount();
}

TEST_F(FatEngineTest, CreatingANameThatExistsIsRefused) {
    ASSERT_EQ(WritePackageFile(u"/a/EXIST.TXT", "x"), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/dir", 0), 0);
    EXPECT_EQ(qtl4_open(u"/a/exist.txt", QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_EXCL), QTL4_EERROR);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EEXIST);
    EXPECT_EQ(qtl4_mkdir(u"/a/DIR", 0), QTL4_EERROR);
    EXPECT_EQ(qtl4_get_errno(), QTL4_EEXIST);
    // The engine's own create-with-lookup must not make a second entry for the name.
    QFatNode child{};
    EXPECT_EQ(QFAT_Create(volume.RootNode(), &child, u"Exist.txt", QFAT_CREATE_LOOKUP, nullptr), QFAT_EEXIST);
    ExpectCleanAfterUnmount();
    EXPECT_EQ(Count(Listing(volume.Path()), "EXIST    TXT"), 1u);
}

TEST_F(FatEngineTest, LongNamesGetTheLowestFreeNumericTail) {
    for (const char16_t* name : {u"/a/longfilename1.txt", u"/a/longfilename2.txt", u"/a/longfilename3.txt"})
        ASSERT_EQ(WritePackageFile(name, "t"), 0);
    ASSERT_EQ(qtl4_unlink(u"/a/longfilename1.txt"), 0);
    ASSERT_EQ(WritePackageFile(u"/a/longfilename4.txt", "t"), 0);
    ExpectCleanAfterUnmount();
    std::string list = Listing(volume.Path());
    EXPECT_EQ(Count(list, "LONGFI~1 TXT"), 1u) << list;
    EXPECT_EQ(Count(list, "LONGFI~2 TXT"), 1u) << list;
    EXPECT_EQ(Count(list, "LONGFI~3 TXT"), 1u) << list;
    EXPECT_NE(list.find("longfilename4.txt"), std::string::npos) << list;
}

// A power cut at every write of the operation: afterwards the file is there with all its
// bytes, or it is gone; its clusters are never free while an entry points to them.
class PowerCutTest : public ::testing::Test {
protected:
    std::string Prepare(FatVolume& v) {
        HostDir src;
        RunCommand("mkdir -p '" + src.Path() + "/d1' '" + src.Path() + "/d2'");
        WriteHostFile(src.Path() + "/d1/victim.bin", content);
        WriteHostFile(src.Path() + "/keep.bin", PatternBytes(9000, 9));
        EXPECT_TRUE(McopyIn(v.Path(), src.Path()));
        return src.Path();
    }
    template <typename Op>
    uint32_t CountWrites(Op op) {
        FatVolume v(4 * kMiB, 16, 1);
        Prepare(v);
        EXPECT_EQ(v.Mount(), 0);
        op();
        EXPECT_EQ(v.Unmount(), 0);
        return v.Writes();
    }
    template <typename Op, typename Check>
    void Sweep(Op op, Check check) {
        uint32_t total = CountWrites(op);
        ASSERT_GT(total, 0u);
        for (uint32_t cut = 1; cut <= total; ++cut) {
            FatVolume v(4 * kMiB, 16, 1);
            Prepare(v);
            ASSERT_EQ(v.Mount(cut), 0);
            op();
            v.Unmount();
            SCOPED_TRACE("power cut after write " + std::to_string(cut));
            check(v.Path());
            std::string bytes;
            ASSERT_TRUE(ImageFileBytes(v.Path(), "/keep.bin", &bytes));
            EXPECT_EQ(bytes, PatternBytes(9000, 9));
        }
    }
    bool Intact(const std::string& image, const std::string& path) {
        std::string bytes;
        return ImageFileBytes(image, path, &bytes) && bytes == content;
    }
    bool Absent(const std::string& image, const std::string& path) {
        return Listing(image, "::" + path).find("not found") != std::string::npos;
    }
    std::string content = PatternBytes(20000, 8);
};

TEST_F(PowerCutTest, UnlinkLeavesTheFileWholeOrGone) {
    Sweep([] { qtl4_unlink(u"/a/d1/victim.bin"); },
          [&](const std::string& image) {
              EXPECT_TRUE(Intact(image, "/d1/victim.bin") || Absent(image, "/d1/victim.bin"));
          });
}

TEST_F(PowerCutTest, RenameNeverLosesTheFile) {
    Sweep([] { qtl4_rename(u"/a/d1/victim.bin", u"/a/d2/a new long name.bin"); },
          [&](const std::string& image) {
              EXPECT_TRUE(Intact(image, "/d1/victim.bin") || Intact(image, "/d2/a new long name.bin"));
          });
}

// 21 long-name entries are one more than any name has: the backward search takes them for
// the short entry's set, the forward search refuses them. Listing the directory must end.
TEST(FatDamagedDirectoryTest, OverlongLongNameSetDoesNotStallADirectoryRead) {
    FatVolume volume(4 * kMiB, 16, 1);
    ASSERT_TRUE(volume.Formatted());
    std::vector<uint8_t> bs = volume.Image().Bytes(0, 512);
    uint32_t reserved = bs[14] | (bs[15] << 8), fats = bs[16], fatSize = bs[22] | (bs[23] << 8);
    uint64_t root = uint64_t{reserved + fats * fatSize} * 512;
    std::vector<uint8_t> dir(23 * 32, 0);
    uint8_t sfn[11];
    std::memcpy(sfn, "X       TXT", 11);
    uint8_t sum = 0;
    for (uint8_t c : sfn) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + c);
    for (int i = 0; i < 21; ++i) {
        uint8_t* e = &dir[(1 + i) * 32];
        e[0] = static_cast<uint8_t>((21 - i) | (i == 0 ? 0x40 : 0));
        for (int k : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30}) e[k] = 'a';
        e[11] = 0x0F;
        e[13] = sum;
    }
    std::memcpy(&dir[22 * 32], sfn, 11);
    dir[22 * 32 + 11] = 0x20;
    std::vector<uint8_t> label = volume.Image().Bytes(root, 32);
    std::copy(label.begin(), label.end(), dir.begin());
    volume.Image().Write(root, dir);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool found = false;
        if (volume.Mount() == 0) {
            t_DIR* d = qtl4_opendir(u"/a/");
            t_stat st{};
            while (d != nullptr && qtl4_readdir_stat(d, &st) != nullptr) found = true;
            if (d != nullptr) qtl4_closedir(d);
        }
        _exit(found ? 0 : 3);
    }
    int status = 0;
    for (int i = 0; i < 200 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(100000);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the directory read did not end";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
