// Scans of a large directory through the file-system API: every scan walks the
// directory's chain once, however many entries it passes, so each cluster's FAT link is
// read once per scan (counted at the volume's FAT reader). A chain that loops is refused
// within a few links of entering the loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fat/qfat_api.h"
#include "fat/qfat_core.h"
#include "fat/qfat_modules.h"
#include "fat/qfatfs_api.h"
#include "fs/testing/fat_damage.h"
#include "fs/testing/fat_tools.h"
#include "mounted_image.h"

namespace {

constexpr int kLargeDirFiles = 1000;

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
        ASSERT_TRUE(CopyInDirectoryOfEmptyFiles(volume.Path(), "D", kLargeDirFiles));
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

// A lookup that finds its name early still walks the chain to its end, so a looping
// directory is refused whatever entry it stopped at; one that reads on from there to the
// end (the directory-entry cache remembers what the first one read) walks it once more.
TEST_F(LargeDirectoryTest, LookupReadsEachLinkOnce)
{
    t_stat st{};
    EXPECT_EQ(qtl4_stat(u"/a/D/F3.TXT", &st), 0);
    EXPECT_EQ(LinkCounter::reads, clusters) << "a name found early still answers for the whole chain";
    LinkCounter::reads = 0;
    EXPECT_NE(qtl4_stat(u"/a/D/not there.txt", &st), 0);
    EXPECT_EQ(LinkCounter::reads, clusters);
}

// Every name of a listing of /a/D, read to its end from one handle; a callback may act
// after a given number of names.
std::vector<std::u16string> ListD(int actAfter = -1, const std::function<void()>& act = {})
{
    std::vector<std::u16string> names;
    t_DIR* dir = qtl4_opendir(u"/a/D");
    EXPECT_NE(dir, nullptr);
    if (dir == nullptr)
        return names;
    t_stat st{};
    while (const t_dirent* e = qtl4_readdir_stat(dir, &st)) {
        names.emplace_back(e->d_name);
        if (static_cast<int>(names.size()) == actAfter)
            act();
    }
    qtl4_closedir(dir);
    return names;
}

// A listing walks the chain once before its first name, recording its runs of
// consecutive clusters, then goes from read to read through them: one read of each link
// for the whole listing.
TEST_F(LargeDirectoryTest, ListingReadsEachLinkOnceInAll)
{
    EXPECT_EQ(ListD().size(), kLargeDirFiles + 2u);
    EXPECT_EQ(LinkCounter::reads, clusters);
    LinkCounter::reads = 0;
    EXPECT_EQ(ListD().size(), kLargeDirFiles + 2u) << "a second listing checks the chain again";
    EXPECT_EQ(LinkCounter::reads, clusters);
}

// Names that another handle adds while a listing goes on are listed once it gets there,
// whether they fill the room left in the last cluster or grow the directory.
TEST_F(LargeDirectoryTest, AListingSeesWhatTheDirectoryGrewBy)
{
    constexpr int kAdded = 20;
    std::vector<std::u16string> names = ListD(500, [] {
        for (int i = 0; i < kAdded; ++i)
            EXPECT_EQ(WritePackageFile(U16("/a/D/added " + std::to_string(i) + ".txt"), "x"), 0);
    });
    EXPECT_EQ(names.size(), kLargeDirFiles + 2u + kAdded);
    EXPECT_EQ(names.back(), U16("added " + std::to_string(kAdded - 1) + ".txt"));
}

// A FAT sector written behind the engine's back while a listing goes on (here: cutting /D's
// chain after its tenth cluster) is what the rest of the listing follows, not the runs it
// recorded before.
TEST_F(LargeDirectoryTest, AListingFollowsAChainRewrittenUnderIt)
{
    QFatVol* vol = volume.RootNode()->pVol;
    Fat16Patch fat(volume.Image());
    uint32_t tenth = fat.EntryCluster("D          ");
    for (int i = 1; i < 10; ++i)
        tenth = fat.Link(tenth);
    const FatVolInfo& vi = vol->stVolInfo;
    uint32_t sector = vi.dwFirstFatSector + tenth * 2 / 512;
    std::vector<uint8_t> bytes(512);
    auto cut = [&] {
        ComCxt cxt{};
        ASSERT_EQ(qfat_cxt_create(&cxt), QFAT_OK);
        QFatLDevIO io{QFAT_IO_READ_SECTOR, sector, 1, bytes.data()};
        EXPECT_EQ(qfat_misc_ldevIO(vol, &io, &cxt), QFAT_OK);
        bytes[tenth * 2 % 512] = 0xFF;
        bytes[tenth * 2 % 512 + 1] = 0xFF;
        io.dwFlag = QFAT_IO_WRITE_SECTOR;
        EXPECT_EQ(qfat_misc_ldevIO(vol, &io, &cxt), QFAT_OK);
        qfat_cxt_delete(&cxt);
    };
    std::vector<std::u16string> names = ListD(100, cut);
    EXPECT_EQ(names.size(), 10u * 16u) << "the ten clusters left, every entry in use";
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
// a gap of four deleted entries (too few for the long name after it), and past the chain's
// end in a new cluster; mtools and fsck.fat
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
         {Case{"one more file.txt", 0, 0, false}, Case{"gap.txt", 100, 104, false}, Case{nullptr, 0, 0, true}}) {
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

// The clusters of a directory's chain and its runs of consecutive clusters, read before
// any counting.
struct ChainShape {
    uint32_t clusters = 1, runs = 1;
};
ChainShape ShapeOfChain(FatVolInfo* pVI, uint32_t first)
{
    ChainShape shape;
    uint32_t cur = first, next = 0;
    while (pVI->pVolOp->pfGetNextCluster(pVI, cur, &next) >= 0 && !pVI->pVolOp->pfIsEOF(next)) {
        ++shape.clusters;
        shape.runs += next != cur + 1;
        cur = next;
    }
    return shape;
}

// A directory whose files hold data grows between their clusters, so its chain is in
// pieces, up to one a cluster: a listing goes through the pieces its first walk recorded,
// however many there are, and reads each link once; every name is listed. The cases span a
// chain in a few pieces and one in more than the record first makes room for (it grows).
TEST(FragmentedDirectoryTest, ListingGoesThroughEveryPiece)
{
    for (int files : {300, 1150, 2300}) {
        SCOPED_TRACE(files);
        MountedImage volume(8 * kMiB, 16, 1);
        ASSERT_TRUE(volume.Formatted());
        ASSERT_EQ(volume.Mount(), 0);
        ASSERT_EQ(qtl4_mkdir(u"/a/D", 0), 0);
        for (int i = 0; i < files; ++i) {
            t_int32 fd = qtl4_open(U16("/a/D/F" + std::to_string(i) + ".TXT").c_str(), QTL4_O_RDWR | QTL4_O_CREAT);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(qtl4_write(fd, "x", 1), 1);
            EXPECT_EQ(qtl4_close(fd), 0);
        }
        ASSERT_EQ(volume.Unmount(), 0);
        ASSERT_EQ(volume.Mount(), 0);
        FatVolInfo* pVI = &volume.RootNode()->pVol->stVolInfo;
        ChainShape chain = ShapeOfChain(pVI, Fat16Patch(volume.Image()).EntryCluster("D          "));
        ASSERT_GT(chain.runs, files / 32u) << "a chain in pieces";
        CountedLinks counted(volume);
        EXPECT_EQ(ListD().size(), files + 2u);
        EXPECT_EQ(LinkCounter::reads, chain.clusters) << chain.runs << " runs, " << chain.clusters;
        LinkCounter::reads = 0;
        EXPECT_EQ(ListD().size(), files + 2u) << "a record reused for the same directory";
        EXPECT_EQ(LinkCounter::reads, chain.clusters);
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

// A directory of 2 MiB, the most a directory may hold, in 4,096 clusters none of which
// follows the one before it: a listing's record of the chain holds a run for each, so the
// listing reads each link once, the next listing none it has not recorded, and each mount
// starts afresh.
TEST(ScatteredDirectoryTest, EveryPieceOfTheLargestDirectoryIsRecorded)
{
    constexpr uint32_t kClusters = 4096, kNames = kClusters - 1;
    MountedImage volume(8 * kMiB, 16, 1);
    ASSERT_TRUE(volume.Formatted());
    {
        HostDir host;
        ASSERT_TRUE(RunCommand("mkdir '" + host.Path() + "/D'"));
        ASSERT_TRUE(McopyIn(volume.Path(), host.Path()));
    }
    // The first cluster keeps "." and ".."; every cluster after it holds one name and
    // deleted entries, so that the listing goes to the chain's end.
    Fat16Patch fat(volume.Image());
    std::vector<uint32_t> chain = {fat.EntryCluster("D          ")};
    ASSERT_GE(chain[0], 2u);
    std::vector<uint8_t> first = volume.Image().Bytes(fat.ClusterOffset(chain[0]), 512);
    for (uint32_t e = 2; e < 16; ++e)
        first[32 * e] = 0xE5;
    volume.Image().Write(fat.ClusterOffset(chain[0]), first);
    for (uint32_t k = 1; k < kClusters; ++k) {
        chain.push_back(chain[0] + 1 + 2 * k);
        std::vector<uint8_t> cluster(512, 0);
        const std::string name = "F" + std::to_string(10000 + k).substr(1) + "   TXT";
        std::copy(name.begin(), name.end(), cluster.begin());
        cluster[11] = 0x20;
        for (uint32_t e = 1; e < 16; ++e)
            cluster[32 * e] = 0xE5;
        volume.Image().Write(fat.ClusterOffset(chain.back()), cluster);
    }
    fat.SetChain(chain);

    for (int mount = 0; mount < 2; ++mount) {
        SCOPED_TRACE(mount == 0 ? "first mount" : "second mount");
        ASSERT_EQ(volume.Mount(), 0);
        {
            CountedLinks counted(volume);
            std::vector<std::u16string> names = ListD();
            EXPECT_EQ(names.size(), kNames + 2u);
            EXPECT_EQ(names.back(), u"F4095.TXT");
            EXPECT_EQ(LinkCounter::reads, kClusters);
            LinkCounter::reads = 0;
            EXPECT_EQ(ListD().size(), kNames + 2u);
            EXPECT_EQ(LinkCounter::reads, kClusters);
        }
        ASSERT_EQ(volume.Unmount(), 0);
    }
}

}  // namespace
