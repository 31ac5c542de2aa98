// The engine's behaviour through the file-system API on mkfs.fat images: a volume running
// full, renames and unlinks of open and closed files, names that already exist, short
// names with numeric tails, power cuts in the middle of an unlink or a rename, and a
// damaged directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "mounted_image.h"
#include "base/le_bytes.h"
#include "fat/qfat_api.h"
#include "testing/child_exit.h"

namespace {

uint32_t FreeBytes()
{
    t_statfs st{};
    EXPECT_EQ(qtl4_statfs(u"/a/", &st), 0);
    return st.f_bfree * st.f_bsize;
}

std::string MdirListing(const std::string& image, const std::string& dir = "::/")
{
    std::string out;
    RunCommand("MTOOLS_SKIP_CHECK=1 mdir -a -i '" + image + "' '" + dir + "' 2>&1", &out);
    return out;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class FatEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        ASSERT_EQ(volume.Mount(), 0);
    }
    void ExpectCleanAfterUnmount()
    {
        ASSERT_EQ(volume.Unmount(), 0);
        std::string report;
        EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    }
    MountedImage volume{8 * kMiB, 16, 1};
};

TEST_F(FatEngineTest, WriteOnAFullVolumeReturnsWhatFitAndLeavesItClean)
{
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

TEST_F(FatEngineTest, RenameAcrossFoldersAndOverAnExistingName)
{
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
    EXPECT_NE(MdirListing(volume.Path(), "::/to/sub").find(".."), std::string::npos);
}

// The VFS refuses to rename or unlink a file it holds open; the engine itself serves both,
// so they are driven here through its own interface.
class OpenNodeTest : public FatEngineTest {
protected:
    QFatNode* Create(QFatNode* parent, const char16_t* name, const std::string& bytes)
    {
        nodes.emplace_back(std::make_unique<QFatNode>());
        QFatNode* n = nodes.back().get();
        EXPECT_EQ(QFAT_Create(parent, n, name, QFAT_CREATE_LOOKUP, nullptr), QFAT_OK);
        EXPECT_EQ(QFAT_Open(n, nullptr), QFAT_OK);
        EXPECT_EQ(QFAT_Write(n, 0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0),
                  static_cast<int32_t>(bytes.size()));
        return n;
    }
    QFatNode* Lookup(QFatNode* parent, const char16_t* name)
    {
        nodes.emplace_back(std::make_unique<QFatNode>());
        EXPECT_EQ(QFAT_Lookup(parent, nodes.back().get(), name, QFAT_LOOKUP_NONE, nullptr), QFAT_OK);
        return nodes.back().get();
    }
    std::vector<std::unique_ptr<QFatNode>> nodes;
};

TEST_F(OpenNodeTest, RenamedOpenFileKeepsTakingWrites)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/dir", 0), 0);
    QFatNode* root = volume.RootNode();
    QFatNode* dir = Lookup(root, u"dir");
    std::string head = PatternBytes(3000, 5), tail = PatternBytes(2000, 6);
    QFatNode* file = Create(root, u"open.txt", head);
    QFatNode target{};
    ASSERT_EQ(QFAT_Rename(root, file, dir, &target, u"renamed.txt", QFAT_RENAME_LOOKUP), QFAT_OK);
    ASSERT_EQ(QFAT_Write(file, 3000, reinterpret_cast<const uint8_t*>(tail.data()), 2000, 0), 2000);
    ASSERT_EQ(QFAT_Close(file, QFAT_NODE_CLOSE_DEC_REFERENCE | QFAT_NODE_CLOSE_RELEASE_RESOURCE), QFAT_OK);
    ExpectCleanAfterUnmount();
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/dir/renamed.txt", &bytes));
    EXPECT_EQ(bytes, head + tail);
    EXPECT_FALSE(ImageFileBytes(volume.Path(), "/open.txt", &bytes));
}

TEST_F(OpenNodeTest, UnlinkedOpenFileKeepsItsClustersUntilItsFinalRemoval)
{
    QFatNode* root = volume.RootNode();
    std::string content = PatternBytes(50000, 7);
    QFatNode* file = Create(root, u"gone.bin", content);
    ASSERT_EQ(QFAT_SyncNode(file, content.size()), QFAT_OK);
    uint32_t freeWithFile = FreeBytes();
    ASSERT_EQ(QFAT_Unlink(root, file, true), QFAT_OK);
    QFatNode probe{};
    EXPECT_EQ(QFAT_Lookup(root, &probe, u"gone.bin", QFAT_LOOKUP_NONE, nullptr), QFAT_ENOENT);
    EXPECT_EQ(FreeBytes(), freeWithFile);
    std::string back(content.size(), '\0');
    ASSERT_EQ(QFAT_Read(file, 0, reinterpret_cast<uint8_t*>(back.data()), back.size(), 0),
              static_cast<int32_t>(content.size()));
    EXPECT_EQ(back, content);
    // The last user gone, the node's clusters are freed.
    ASSERT_EQ(QFAT_Unlink(nullptr, file, false), QFAT_OK);
    ASSERT_EQ(QFAT_Close(file, QFAT_NODE_CLOSE_DEC_REFERENCE | QFAT_NODE_CLOSE_RELEASE_RESOURCE), QFAT_OK);
    EXPECT_EQ(FreeBytes(), freeWithFile + 50176);
    ExpectCleanAfterUnmount();
}

TEST_F(OpenNodeTest, RenameOverAnOpenTargetFreesItsClustersOnlyAtItsRemoval)
{
    QFatNode* root = volume.RootNode();
    QFatNode* src = Create(root, u"new.bin", PatternBytes(10000, 12));
    QFatNode* dst = Create(root, u"old.bin", PatternBytes(30000, 13));
    ASSERT_EQ(QFAT_SyncNode(src, 10000), QFAT_OK);
    ASSERT_EQ(QFAT_SyncNode(dst, 30000), QFAT_OK);
    uint32_t freeBefore = FreeBytes();
    ASSERT_EQ(QFAT_Rename(root, src, root, dst, u"old.bin", QFAT_RENAME_TARGET_OPENED), QFAT_OK);
    EXPECT_EQ(FreeBytes(), freeBefore);
    ASSERT_EQ(QFAT_Unlink(nullptr, dst, false), QFAT_OK);
    EXPECT_EQ(FreeBytes(), freeBefore + 30208);
    for (QFatNode* n : {src, dst})
        QFAT_Close(n, QFAT_NODE_CLOSE_DEC_REFERENCE | QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    ExpectCleanAfterUnmount();
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/old.bin", &bytes));
    EXPECT_EQ(bytes, PatternBytes(10000, 12));
}

TEST_F(FatEngineTest, CreatingANameThatExistsIsRefused)
{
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
    EXPECT_EQ(Count(MdirListing(volume.Path()), "EXIST    TXT"), 1u);
}

TEST_F(FatEngineTest, LongNamesGetTheLowestFreeNumericTail)
{
    for (const char16_t* name : {u"/a/longfilename1.txt", u"/a/longfilename2.txt", u"/a/longfilename3.txt"})
        ASSERT_EQ(WritePackageFile(name, "t"), 0);
    ASSERT_EQ(qtl4_unlink(u"/a/longfilename1.txt"), 0);
    ASSERT_EQ(WritePackageFile(u"/a/longfilename4.txt", "t"), 0);
    ExpectCleanAfterUnmount();
    std::string list = MdirListing(volume.Path());
    EXPECT_EQ(Count(list, "LONGFI~1 TXT"), 1u) << list;
    EXPECT_EQ(Count(list, "LONGFI~2 TXT"), 1u) << list;
    EXPECT_EQ(Count(list, "LONGFI~3 TXT"), 1u) << list;
    EXPECT_NE(list.find("longfilename4.txt"), std::string::npos) << list;
}

// A power cut at every write of the operation: afterwards the file is there with all its
// bytes, or it is gone; its clusters are never free while an entry points to them.
class PowerCutTest : public ::testing::Test {
protected:
    std::string Prepare(MountedImage& v)
    {
        HostDir src;
        RunCommand("mkdir -p '" + src.Path() + "/d1' '" + src.Path() + "/d2'");
        WriteHostFile(src.Path() + "/d1/victim.bin", content);
        WriteHostFile(src.Path() + "/keep.bin", PatternBytes(9000, 9));
        EXPECT_TRUE(McopyIn(v.Path(), src.Path()));
        return src.Path();
    }
    template <typename Op>
    uint32_t CountWrites(Op op)
    {
        MountedImage v(4 * kMiB, 16, 1);
        Prepare(v);
        EXPECT_EQ(v.Mount(), 0);
        op();
        EXPECT_EQ(v.Unmount(), 0);
        return v.Writes();
    }
    template <typename Op, typename Check>
    void Sweep(Op op, Check check)
    {
        uint32_t total = CountWrites(op);
        ASSERT_GT(total, 0u);
        for (uint32_t cut = 1; cut <= total; ++cut) {
            MountedImage v(4 * kMiB, 16, 1);
            Prepare(v);
            // After a power cut the stack cannot be shut down cleanly; each cut runs in
            // its own process, as each boot of the phone does.
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (v.Mount(cut) == 0)
                    op();
                v.Unmount();
                _exit(0);
            }
            ASSERT_TRUE(child_wait::Exited(child, "the power cut after write " + std::to_string(cut)));
            SCOPED_TRACE("power cut after write " + std::to_string(cut));
            check(v.Path());
            std::string bytes;
            ASSERT_TRUE(ImageFileBytes(v.Path(), "/keep.bin", &bytes));
            EXPECT_EQ(bytes, PatternBytes(9000, 9));
        }
    }
    bool Intact(const std::string& image, const std::string& path)
    {
        std::string bytes;
        return ImageFileBytes(image, path, &bytes) && bytes == content;
    }
    bool Absent(const std::string& image, const std::string& path)
    {
        return MdirListing(image, "::" + path).find("not found") != std::string::npos;
    }
    std::string content = PatternBytes(20000, 8);
};

TEST_F(PowerCutTest, UnlinkLeavesTheFileWholeOrGone)
{
    Sweep([] { qtl4_unlink(u"/a/d1/victim.bin"); },
          [&](const std::string& image) {
              EXPECT_TRUE(Intact(image, "/d1/victim.bin") || Absent(image, "/d1/victim.bin"));
          });
}

// A rename, of the file or of its folder, after a cut: the file is whole under one path,
// or under none when the cut came after the old entries went and before the new ones were
// written, and then fsck.fat salvages its bytes from the unclaimed chain; never do two
// entries share its clusters.
TEST_F(PowerCutTest, RenameKeepsTheFileUnderOnePathOrSalvageable)
{
    struct Case {
        const char16_t* from;
        const char16_t* to;
        std::string oldPath, newPath;
    };
    const Case cases[] = {
        {u"/a/d1/victim.bin", u"/a/d2/a new long name.bin", "/d1/victim.bin", "/d2/a new long name.bin"},
        {u"/a/d1", u"/a/d2/moved folder", "/d1/victim.bin", "/d2/moved folder/victim.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newPath);
        Sweep([&] { qtl4_rename(c.from, c.to); },
              [&](const std::string& image) {
                  bool atOld = !Absent(image, c.oldPath), atNew = !Absent(image, c.newPath);
                  EXPECT_FALSE(atOld && atNew) << "the file under both paths";
                  if (atOld || atNew)
                      EXPECT_TRUE(Intact(image, atOld ? c.oldPath : c.newPath));
                  else
                      EXPECT_TRUE(SalvagesChainOf(image, content)) << "the file is gone with its bytes";
                  std::string report;
                  FsckClean(image, &report);
                  EXPECT_EQ(report.find("share clusters"), std::string::npos) << report;
              });
    }
}

// 21 long-name entries are one more than any name has: the backward search takes them for
// the short entry's set, the forward search refuses them. MdirListing the directory must end.
TEST(FatDamagedDirectoryTest, OverlongLongNameSetDoesNotStallADirectoryRead)
{
    MountedImage volume(4 * kMiB, 16, 1);
    ASSERT_TRUE(volume.Formatted());
    std::vector<uint8_t> bs = volume.Image().Bytes(0, 512);
    uint32_t reserved = le16_get(&bs[14]), fats = bs[16], fatSize = le16_get(&bs[22]);
    uint64_t root = uint64_t{reserved + fats * fatSize} * 512;
    std::vector<uint8_t> dir(23 * 32, 0);
    uint8_t sfn[11];
    std::memcpy(sfn, "X       TXT", 11);
    uint8_t sum = 0;
    for (uint8_t c : sfn)
        sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + c);
    for (int i = 0; i < 21; ++i) {
        uint8_t* e = &dir[(1 + i) * 32];
        e[0] = static_cast<uint8_t>((21 - i) | (i == 0 ? 0x40 : 0));
        for (int k : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30})
            e[k] = 'a';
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
            while (d != nullptr && qtl4_readdir_stat(d, &st) != nullptr)
                found = true;
            if (d != nullptr)
                qtl4_closedir(d);
        }
        _exit(found ? 0 : 3);
    }
    EXPECT_EQ(child_wait::ExitCode(child, "the directory read", std::chrono::seconds(20)), 0);
}

}  // namespace

// The plain accessors answer what the boot sector and the entries on disk say.
TEST_F(OpenNodeTest, AccessorsAnswerWhatTheVolumeHolds)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/dir", 0), 0);
    ASSERT_EQ(WritePackageFile(u"/a/dir/NOTE.TXT", std::string(5000, 'n')), 0);
    QFatNode* dir = Lookup(volume.RootNode(), u"dir");
    QFatNode* file = Lookup(dir, u"NOTE.TXT");
    QFatVol* vol = QFAT_GetVol(file);

    EXPECT_TRUE(QFAT_NodeIsFile(file));
    EXPECT_FALSE(QFAT_NodeIsFile(dir));
    EXPECT_FALSE(QFAT_NodeIsSymbolicFile(file));
    EXPECT_EQ(QFAT_GetAttribute(dir) & 0x10, 0x10);
    EXPECT_EQ(QFAT_GetParentCluster(file), QFAT_GetCluster(dir));
    EXPECT_EQ(QFAT_GetInode(file), QFAT_NodeGetInode(file));
    EXPECT_EQ(QFAT_GetLastAccessTime(file), 0);
    QFatNode root{};
    ASSERT_EQ(QFAT_GetRootNode(vol, &root), QFAT_OK);
    EXPECT_TRUE(QFAT_NodeIsRoot(&root));

    int32_t bits = 0;
    EXPECT_EQ(QFAT_GetClusterSizeBits(nullptr, nullptr, &bits), QFAT_EINVALID);
    ASSERT_EQ(QFAT_GetClusterSizeBits(nullptr, file, &bits), QFAT_OK);
    EXPECT_EQ(1 << bits, QFAT_GetClusterSize(vol));
    int32_t perCluster = 0, mask = 0;
    ASSERT_EQ(QFAT_GetSectorPerCluster(vol, nullptr, &perCluster), QFAT_OK);
    ASSERT_EQ(QFAT_GetSectorSizeMask(vol, nullptr, &mask), QFAT_OK);
    EXPECT_EQ(mask, QFAT_GetSectorSize(vol) - 1);
    EXPECT_EQ(1 << QFAT_GetSectorSizeBits(vol), QFAT_GetSectorSize(vol));

    const uint32_t cluster = QFAT_GetCluster(file);
    const uint32_t fatSector = QFAT_GetFatSectorOfCluster(file);
    const uint32_t offset = QFAT_GetOffsetOfFatSector(file);
    const uint32_t deCluster = QFAT_GetDeStartCluster(file);
    const uint32_t deOffset = QFAT_GetDeStartOffset(file);
    uint32_t deSector = 0;
    ASSERT_EQ(QFAT_GetSectorOfCluster(vol, deCluster, &deSector), QFAT_OK);
    const uint16_t writeDate = QFAT_GetWriteDate(file), writeTime = QFAT_GetWriteTime(file);
    const uint16_t createDate = QFAT_GetCreateDate(file), createTime = QFAT_GetCreateTime(file);
    const uint16_t accessDate = QFAT_GetLastAccessDate(file);
    const uint32_t dataSector = QFAT_GetFirstDataSector(vol);
    const uint32_t sectorSizeSeen = uint32_t(QFAT_GetSectorSize(vol));
    ExpectCleanAfterUnmount();

    // Judged from the image's own bytes.
    const std::vector<uint8_t> disk = volume.Image().Bytes(0, 8 * kMiB);
    const auto le16 = [&](size_t at) { return uint16_t(disk[at] | disk[at + 1] << 8); };
    const uint32_t sectorSize = le16(11), reserved = le16(14), rootEntries = le16(17), fatSize = le16(22);
    EXPECT_EQ(uint32_t(perCluster), disk[13]);
    EXPECT_EQ(sectorSizeSeen, sectorSize);
    EXPECT_EQ(dataSector, reserved + disk[16] * fatSize + rootEntries * 32 / sectorSize);
    EXPECT_EQ(fatSector, reserved + cluster * 2 / sectorSize);
    EXPECT_EQ(offset, cluster % (sectorSize / 2));
    const size_t entry = size_t(deSector) * sectorSize + deOffset;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&disk[entry]), 11), "NOTE    TXT");
    EXPECT_EQ(le16(entry + 26), cluster);
    EXPECT_EQ(le16(entry + 14), createTime);
    EXPECT_EQ(le16(entry + 16), createDate);
    EXPECT_EQ(le16(entry + 18), accessDate);
    EXPECT_EQ(le16(entry + 22), writeTime);
    EXPECT_EQ(le16(entry + 24), writeDate);
}
