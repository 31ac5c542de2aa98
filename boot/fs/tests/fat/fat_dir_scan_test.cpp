// Scans of a large directory through the file-system API: every scan walks the
// directory's chain once, however many entries it passes, so each cluster's FAT link is
// read once per scan (counted at the volume's FAT reader). A chain that loops is refused
// within a few links of entering the loop.
#include <gtest/gtest.h>

#include <memory>

#include "fat/qfat_core.h"
#include "fat/qfat_modules.h"
#include "fat/qfatfs_api.h"
#include "fs/testing/fat_damage.h"
#include "mounted_image.h"

namespace {

constexpr uint32_t kMiB = 1024 * 1024;
constexpr int kFiles = 1000;

// Stands in the volume's table of FAT operations and counts the links read.
struct LinkCounter {
    static QFatErr GetNext(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwNext)
    {
        ++reads;
        return inner->pfGetNextCluster(pVI, dwCluster, pdwNext);
    }
    static inline uint32_t reads = 0;
    static inline const FatVolOperation* inner = nullptr;
};

// Counts the links read from the mounted volume's FAT from its start to its end.
class CountedLinks {
public:
    explicit CountedLinks(MountedImage& volume) : pVI_(&volume.RootNode()->pVol->stVolInfo)
    {
        LinkCounter::inner = pVI_->pVolOp;
        counting_ = *pVI_->pVolOp;
        counting_.pfGetNextCluster = LinkCounter::GetNext;
        pVI_->pVolOp = &counting_;
        LinkCounter::reads = 0;
    }
    ~CountedLinks()
    {
        pVI_->pVolOp = LinkCounter::inner;
        LinkCounter::inner = nullptr;
    }
    CountedLinks(const CountedLinks&) = delete;
    CountedLinks& operator=(const CountedLinks&) = delete;

private:
    FatVolInfo* pVI_;
    FatVolOperation counting_{};
};

class LargeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        HostDir host;
        ASSERT_TRUE(RunCommand("mkdir -p '" + host.Path() + "/D'"));
        for (int i = 0; i < kFiles; ++i)
            WriteHostFile(host.Path() + "/D/F" + std::to_string(i) + ".TXT", "");
        ASSERT_TRUE(McopyIn(volume.Path(), host.Path()));
        ASSERT_EQ(volume.Mount(), 0);
        FatVolInfo* pVI = &volume.RootNode()->pVol->stVolInfo;
        uint32_t first = Fat16Patch(volume.Image()).EntryCluster("D          "), last = 0, after = 0;
        ComCxt cxt{};
        ASSERT_EQ(QFATFS_GetLastCluster(pVI, first, &last, &after, &cxt), QFAT_OK);
        clusters = after + 1;
        ASSERT_EQ(clusters, 63u);  // 1,002 entries of 32 bytes in 512-byte clusters
        counted = std::make_unique<CountedLinks>(volume);
    }
    void TearDown() override { counted.reset(); }
    MountedImage volume{8 * kMiB, 16, 1};
    std::unique_ptr<CountedLinks> counted;
    uint32_t clusters = 0;
};

TEST_F(LargeDirectoryTest, LookupReadsEachLinkOnce)
{
    t_stat st{};
    EXPECT_NE(qtl4_stat(u"/a/D/not there.txt", &st), 0);
    EXPECT_EQ(LinkCounter::reads, clusters);
    LinkCounter::reads = 0;
    EXPECT_EQ(qtl4_stat(u"/a/D/F3.TXT", &st), 0);
    EXPECT_EQ(LinkCounter::reads, clusters) << "a name found early still answers for the whole chain";
}

// A listing walks the chain once before its first name, then once more as it goes from
// read to read: at most two reads of each link for the whole listing, however long.
TEST_F(LargeDirectoryTest, ListingReadsEachLinkAtMostTwiceInAll)
{
    t_DIR* dir = qtl4_opendir(u"/a/D");
    ASSERT_NE(dir, nullptr);
    uint32_t names = 0;
    t_stat st{};
    while (qtl4_readdir_stat(dir, &st) != nullptr)
        ++names;
    qtl4_closedir(dir);
    EXPECT_EQ(names, kFiles + 2u);
    EXPECT_LE(LinkCounter::reads, 2 * clusters);
}

// A directory's size is its whole chain, the first cluster included.
TEST_F(LargeDirectoryTest, SizeCountsEveryClusterOfTheChain)
{
    ASSERT_EQ(qtl4_mkdir(u"/a/NEW", 0), 0);
    EngineNodes nodes(volume);
    QFatNode* dirs[] = {nodes.Open(u"D"), nodes.Open(u"NEW")};
    const uint32_t expected[] = {clusters * 512, 512};
    // The engine's own calls take the private stack the API's would.
    ComCxt cxt{};
    ASSERT_EQ(qfat_cxt_create(&cxt), QFAT_OK);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(dirs[i], nullptr);
        uint32_t size = 0;
        EXPECT_EQ(qfat_dir_getSize(dirs[i], &size, &cxt), QFAT_OK);
        EXPECT_EQ(size, expected[i]);
    }
    qfat_cxt_delete(&cxt);
}

// A creation is one scan: the create lookup finds the name free, room for the new set and
// the numeric tails in use, and its walk also tells where that room lies and where the
// chain ends, so that placing the set (growing the directory when it must) reads no link
// again. Each case lands the set elsewhere: in the room left at the end, in
// a gap of deleted entries, and past the chain's end in a new cluster; mtools and fsck.fat
// then read the file where the engine put it.
TEST_F(LargeDirectoryTest, CreatingReadsEachLinkOnce)
{
    struct Case {
        const char* name;
        int deleteFrom, deleteTo;  // files deleted first, to leave a gap
        bool grows;
    };
    const std::string longName(60, 'n');
    for (Case c :
         {Case{"one more file.txt", 0, 0, false}, Case{"gap.txt", 100, 120, false}, Case{nullptr, 0, 0, true}}) {
        std::string name = c.name != nullptr ? c.name : longName + ".txt";
        SCOPED_TRACE(name);
        for (int i = c.deleteFrom; i < c.deleteTo; ++i)
            ASSERT_EQ(qtl4_unlink(U16("/a/D/F" + std::to_string(i) + ".TXT").c_str()), 0);
        LinkCounter::reads = 0;
        t_int32 fd = qtl4_open(U16("/a/D/" + name).c_str(), QTL4_O_RDWR | QTL4_O_CREAT);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(LinkCounter::reads, clusters);
        EXPECT_EQ(qtl4_write(fd, name.data(), name.size()), static_cast<t_int32>(name.size()));
        EXPECT_EQ(qtl4_close(fd), 0);
        counted.reset();
        ASSERT_EQ(volume.Unmount(), 0);
        std::string bytes, report;
        EXPECT_TRUE(ImageFileBytes(volume.Path(), "D/" + name, &bytes));
        EXPECT_EQ(bytes, name);
        EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
        ASSERT_EQ(volume.Mount(), 0);
        counted = std::make_unique<CountedLinks>(volume);
        ComCxt cxt{};
        uint32_t last = 0, after = 0;
        FatVolInfo* pVI = &volume.RootNode()->pVol->stVolInfo;
        ASSERT_EQ(
            QFATFS_GetLastCluster(pVI, Fat16Patch(volume.Image()).EntryCluster("D          "), &last, &after, &cxt),
            QFAT_OK);
        EXPECT_EQ(after + 1, clusters + (c.grows ? 1 : 0)) << "only a set past the chain's end grows it";
    }
}

// Every operation that scans a looping directory answers "corrupt" within a few links,
// whether the loop closes on the directory's first cluster or inside a file's chain.
TEST(LoopingDirectoryTest, IsRefusedWithinAFewLinks)
{
    for (LoopingDirectory kind : {LoopingDirectory::kSelf, LoopingDirectory::kInsideFile}) {
        SCOPED_TRACE(kind == LoopingDirectory::kSelf ? "self" : "inside a file");
        MountedImage volume(4 * kMiB, 16, 1);
        ASSERT_TRUE(MakeLoopingDirectoryVolume(volume.Image(), kind));
        ASSERT_EQ(volume.Mount(), 0);
        CountedLinks counted(volume);
        t_stat st{};
        EXPECT_NE(qtl4_stat(u"/a/E/f1.txt", &st), 0);
        EXPECT_EQ(qtl4_get_errno(), QTL4_ECORRUPT);
        t_DIR* dir = qtl4_opendir(u"/a/E");
        ASSERT_NE(dir, nullptr);
        EXPECT_EQ(qtl4_readdir_stat(dir, &st), nullptr) << "no name before the refusal";
        EXPECT_EQ(qtl4_get_errno(), QTL4_ECORRUPT);
        qtl4_closedir(dir);
        EXPECT_NE(qtl4_mkdir(u"/a/E/new", 0), 0);
        EXPECT_EQ(qtl4_get_errno(), QTL4_ECORRUPT);
        EXPECT_LE(LinkCounter::reads, 3u * 8u);
        EXPECT_EQ(qtl4_stat(u"/a/KEPT.BIN", &st), 0);
        EXPECT_EQ(st.st_size, 3000u);
    }
}

}  // namespace
