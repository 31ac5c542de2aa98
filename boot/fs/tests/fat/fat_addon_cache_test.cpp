// The engine's caches on a mounted mkfs.fat image, with the device's FAT reads counted.
// Free-cluster cache: freed runs stay cached and dirty until the volume is synchronised,
// neighbours merge, allocation from cached runs reads no FAT sector, a full pool writes a
// short freed run at once, check disk sees every freed run written, a read-only volume
// keeps no cache. Fast seek: a repeated seek in a fragmented file reads no FAT sector and
// lands where the on-disk chain says, past the chain it answers the last mapped cluster,
// a cut map rebuilds only what it lost, and an empty file is never mapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "fat/qfat_addon_fastseek.h"
#include "fat/qfat_addon_fcc.h"
#include "fat/qfat_modules.h"
#include "fat/qfatfs_api.h"
#include "fat/qfat_api.h"
#include "mounted_image.h"

namespace {

// Counts the device's sector reads that fall in [dwFrom, dwTo).
struct RangeReadCounter {
    t_physical_device_op stInner{};
    uint32_t dwFrom = 0, dwTo = 0, dwReads = 0;
};
RangeReadCounter g_rangeCounter;

int32_t CountingRangeRead(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, uint32_t dwType, void* pUser)
{
    if (dwSector < g_rangeCounter.dwTo && dwSector + dwCount > g_rangeCounter.dwFrom)
        ++g_rangeCounter.dwReads;
    return g_rangeCounter.stInner.pfReadSector(dwSector, pBuf, dwCount, dwType, pUser);
}

using Cxt = EngineCxt;

std::vector<FccRun> Runs(QFatVol* pVol)
{
    std::vector<FccRun> runs(FCC_ENTRY_COUNT);
    runs.resize(static_cast<size_t>(qfat_fcc_getRuns(pVol, runs.data(), static_cast<int32_t>(runs.size()))));
    return runs;
}

class AddonCacheTest : public ::testing::Test {
protected:
    explicit AddonCacheTest(uint32_t fatBits = 16) : volume(fatBits == 32 ? 40 * kMiB : 8 * kMiB, fatBits, 1) {}
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        ASSERT_EQ(volume.Mount(), 0);
        root = volume.RootNode();
        ASSERT_NE(root, nullptr);
        vol = root->pVol;
        g_rangeCounter = RangeReadCounter{};
        g_rangeCounter.stInner = volume.Fault().stInner;
        volume.Fault().stInner.pfReadSector = CountingRangeRead;
    }
    void TearDown() override { volume.Fault().stInner = g_rangeCounter.stInner; }
    uint32_t ClusterBytes() const { return static_cast<uint32_t>(vol->stVolInfo.dwClusterSize); }
    // A file of n clusters in the root, written and closed.
    void MakeFile(const std::u16string& name, uint32_t clusters)
    {
        ASSERT_EQ(WritePackageFile(u"/a/" + name, std::string(clusters * ClusterBytes(), 'x')), 0);
    }
    // The FAT entry of a cluster as the medium holds it.
    uint32_t FatEntryOnDisk(uint32_t c) const
    {
        const FatVolInfo& vi = vol->stVolInfo;
        uint64_t at = static_cast<uint64_t>(vi.dwFirstFatSector) * 512;
        if (vi.dwFatType == QFAT_FAT32)
            return le32_get(volume.Image().Bytes(at + c * 4, 4).data()) & 0x0FFFFFFF;
        return le16_get(volume.Image().Bytes(at + c * 2, 2).data());
    }
    // The first cluster of a short name (11 bytes as on disk) in the root.
    uint32_t FirstClusterOf(const char* name11) const
    {
        uint64_t at = RootEntryOffset(volume.Image(), name11);
        EXPECT_NE(at, 0u) << name11;
        return at == 0 ? 0 : le16_get(volume.Image().Bytes(at + 26, 2).data());
    }
    // The cached run that holds a cluster; a run of 0 when none does.
    FccRun RunHolding(uint32_t c)
    {
        for (const FccRun& run : Runs(vol))
            if (run.dwCluster <= c && c < run.dwCluster + run.dwCount)
                return run;
        return FccRun{0, 0, false};
    }
    // Drops the FAT's sectors from the sector cache, so that a read of one reaches the device.
    void ForgetFat()
    {
        ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
        const FatVolInfo& vi = vol->stVolInfo;
        Cxt cxt;
        ASSERT_GE(QFATFS_DiscardCache(&vol->stVolInfo, vi.dwFirstFatSector,
                                      static_cast<int32_t>(vi.dwFatSize * vi.dwFatCount), &cxt),
                  0);
        g_rangeCounter.dwFrom = vi.dwFirstFatSector;
        g_rangeCounter.dwTo = vi.dwFirstFatSector + vi.dwFatSize * vi.dwFatCount;
        g_rangeCounter.dwReads = 0;
    }
    // Takes n clusters through the core's allocation, as a write would.
    std::vector<QFatVCE> Allocate(uint32_t n)
    {
        std::vector<QFatVCE> runs(QFAT_VC_ENTRIES);
        QFatVC vc{QFAT_VC_ENTRIES, VC_NO_OFFSET, 0, 0, runs.data()};
        uint32_t found = 0;
        Cxt cxt;
        EXPECT_EQ(qfat_misc_getFreeClusters(root, n, &vc, 0, &found, 0, &cxt), QFAT_OK);
        EXPECT_EQ(found, n);
        runs.resize(static_cast<size_t>(vc.dwValidEntryCount));
        return runs;
    }

    // A file of n clusters laid out in two-cluster pieces with other files' clusters
    // between them.
    void MakeFragmentedFile(const std::u16string& name, uint32_t clusters)
    {
        for (uint32_t i = 0; i < clusters; ++i)
            MakeFile(u"F" + Utf16Number(i) + u".BIN", 2);
        for (uint32_t i = 0; i < clusters; i += 2)
            ASSERT_EQ(qtl4_unlink((u"/a/F" + Utf16Number(i) + u".BIN").c_str()), 0);
        MakeFile(name, clusters);
    }
    // BIG.BIN made fragmented and opened for the engine's calls; its first cluster.
    QFatNode* OpenFragmentedFile(EngineNodes& nodes, uint32_t clusters, uint32_t* pFirst)
    {
        MakeFragmentedFile(u"BIG.BIN", clusters);
        *pFirst = FirstClusterOf("BIG     BIN");
        return nodes.Open(u"BIG.BIN");
    }
    static std::u16string Utf16Number(uint32_t n)
    {
        std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }
    // The cluster at a file's offset by the FAT as the medium holds it.
    uint32_t ClusterOnDisk(uint32_t first, uint32_t offset) const
    {
        uint32_t c = first;
        for (uint32_t i = offset / ClusterBytes(); i > 0; --i)
            c = FatEntryOnDisk(c);
        return c;
    }
    uint32_t ClusterOfOffset(QFatNode* node, uint32_t offset)
    {
        Cxt cxt;
        uint32_t c = 0;
        EXPECT_EQ(qfat_misc_getClusterOfOffset(node, offset, &c, nullptr, &cxt), QFAT_OK);
        return c;
    }

    // Counting the FAT through the API: the count is the medium's and feeds the cache, so
    // that a FAT sector inside a run and an allocation then read nothing.
    void ExpectCountingFeedsTheCache()
    {
        MakeFile(u"A.BIN", 3);
        {
            Cxt cxt;
            ASSERT_EQ(qfat_fcc_umount(vol, QFAT_MOUNT_NO_FLAG, &cxt), QFAT_OK);
            ASSERT_EQ(qfat_fcc_mount(vol), QFAT_OK);
        }
        vol->stVolInfo.stVolInfoCache.dwFreeClusterCount = QFATFS_FREE_CLUSTER_INVALID;
        ASSERT_TRUE(Runs(vol).empty());
        t_statfs st{};
        ASSERT_EQ(qtl4_statfs(u"/a/", &st), 0);
        uint32_t freeOnDisk = 0;
        for (uint32_t c = 2; c <= vol->stVolInfo.dwClusterCount + 1; ++c)
            freeOnDisk += FatEntryOnDisk(c) == 0 ? 1 : 0;
        EXPECT_EQ(st.f_bfree, freeOnDisk);
        ASSERT_FALSE(Runs(vol).empty());

        const FatVolInfo& vi = vol->stVolInfo;
        uint32_t sector = vi.dwFirstFatSector + vi.dwFatSize / 2;
        ForgetFat();
        uint32_t count = 0;
        {
            Cxt cxt;
            EXPECT_EQ(qfat_fcc_getFCCOfSector(vol, sector, &count, &cxt), QFAT_DONE);
        }
        EXPECT_EQ(count, static_cast<uint32_t>(vi.wClusterPerFatSector));
        Allocate(10);
        EXPECT_EQ(g_rangeCounter.dwReads, 0u);
    }

    MountedImage volume;
    QFatNode* root = nullptr;
    QFatVol* vol = nullptr;
};

TEST_F(AddonCacheTest, AFreedFileStaysCachedDirtyUntilTheVolumeIsSynchronised)
{
    MakeFile(u"A.BIN", 40);
    MakeFile(u"B.BIN", 2);
    uint32_t first = FirstClusterOf("A       BIN");
    ASSERT_EQ(qtl4_unlink(u"/a/A.BIN"), 0);
    FccRun freed = RunHolding(first);
    EXPECT_EQ(freed.dwCount, 40u);
    EXPECT_TRUE(freed.bDirty);
    EXPECT_NE(FatEntryOnDisk(first), 0u) << "written before the sync";

    ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
    EXPECT_FALSE(RunHolding(first).bDirty);
    for (uint32_t c = first; c < first + 40; ++c)
        EXPECT_EQ(FatEntryOnDisk(c), 0u) << c;
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

TEST_F(AddonCacheTest, NeighbouringFreedRunsMergeIntoOneCleanRun)
{
    std::vector<QFatVCE> one{{100, 10}}, two{{110, 10}};
    QFatVC a{1, VC_NO_OFFSET, 10, 1, one.data()}, b{1, VC_NO_OFFSET, 10, 1, two.data()};
    {
        Cxt cxt;
        ASSERT_EQ(qfat_fcc_addFreeClustersVC(vol, &a, &cxt), QFAT_OK);
        ASSERT_EQ(qfat_fcc_addFreeClustersVC(vol, &b, &cxt), QFAT_OK);
    }
    std::vector<FccRun> runs = Runs(vol);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].dwCluster, 100u);
    EXPECT_EQ(runs[0].dwCount, 20u);
    EXPECT_FALSE(runs[0].bDirty) << "a merge writes the run free";
    for (uint32_t c = 100; c < 120; ++c)
        EXPECT_EQ(FatEntryOnDisk(c), 0u) << c;

    std::vector<QFatVCE> taken = Allocate(5);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].dwCluster, 100u);
    EXPECT_EQ(taken[0].dwCount, 5u);
    runs = Runs(vol);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].dwCluster, 105u);
    EXPECT_EQ(runs[0].dwCount, 15u);
}

TEST_F(AddonCacheTest, AllocationFromCachedRunsReadsNoFatSector)
{
    MakeFile(u"A.BIN", 600);
    MakeFile(u"B.BIN", 1);
    ASSERT_EQ(qtl4_unlink(u"/a/A.BIN"), 0);
    ForgetFat();
    Allocate(300);
    EXPECT_EQ(g_rangeCounter.dwReads, 0u);

    // The same request with nothing cached searches the FAT at the device.
    {
        Cxt cxt;
        ASSERT_EQ(qfat_fcc_umount(vol, QFAT_MOUNT_NO_FLAG, &cxt), QFAT_OK);
        ASSERT_EQ(qfat_fcc_mount(vol), QFAT_OK);
    }
    ForgetFat();
    Allocate(300);
    EXPECT_GT(g_rangeCounter.dwReads, 0u);
}

TEST_F(AddonCacheTest, CountingTheFatFeedsTheCache) { ExpectCountingFeedsTheCache(); }

class AddonCacheFat32Test : public AddonCacheTest {
protected:
    AddonCacheFat32Test() : AddonCacheTest(32) {}
};

TEST_F(AddonCacheFat32Test, CountingTheFatFeedsTheCache) { ExpectCountingFeedsTheCache(); }

// The core's free-cluster search from cluster 2, as after a mount, behind a long file:
// the FAT is read ahead in a few growing requests, and what the sector cache holds dirty
// counts over the disk, so a cluster freed there and not yet written is found first.
TEST_F(AddonCacheFat32Test, ASearchBehindALongFileReadsTheFatInFewRequests)
{
    MakeFile(u"A.BIN", 3000);
    FatVolInfo* vi = &vol->stVolInfo;
    uint32_t expected = 2;
    while (FatEntryOnDisk(expected) != 0)
        ++expected;
    ForgetFat();
    Cxt cxt;  // after the sync that ForgetFat makes, which needs a context of its own
    auto firstFree = [vi, &cxt] {
        std::vector<QFatVCE> runs(QFAT_VC_ENTRIES);
        QFatVC vc{QFAT_VC_ENTRIES, VC_NO_OFFSET, 0, 0, runs.data()};
        EXPECT_EQ(QFATFS_GetFreeClusters(vi, 1, &vc, 2, false, &cxt), QFAT_OK);
        return vc.dwValidEntryCount == 1 ? runs[0].dwCluster : 0;
    };
    EXPECT_EQ(firstFree(), expected);
    const uint32_t sectors = (expected >> vi->wClusterPerFatSectorBits) + 1;
    EXPECT_GT(sectors, 16u);
    EXPECT_LE(g_rangeCounter.dwReads, 4 + sectors / 16) << sectors << " FAT sectors";  // 1, 2, 4, 8, then 16

    const uint32_t freed = expected - 1000;  // in A, in a FAT sector the search reads ahead
    ASSERT_EQ(QFATFS_UpdateCluster(vi, freed, 0, QFAT_CACHE_NONE, nullptr, &cxt), QFAT_OK);
    EXPECT_EQ(firstFree(), freed);
    ASSERT_EQ(QFATFS_UpdateCluster(vi, freed, freed + 1, QFAT_CACHE_NONE, nullptr, &cxt), QFAT_OK);
}

TEST_F(AddonCacheTest, ASearchKeepsWhatItFoundBeyondTheRequest)
{
    ASSERT_TRUE(Runs(vol).empty());
    std::vector<QFatVCE> taken = Allocate(3);
    std::vector<FccRun> runs = Runs(vol);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].dwCluster, taken.back().dwCluster + taken.back().dwCount);
    EXPECT_FALSE(runs[0].bDirty);
}

TEST_F(AddonCacheTest, WithThePoolFullAShorterFreedRunIsWrittenAtOnce)
{
    MakeFile(u"A.BIN", 1);
    MakeFile(u"B.BIN", 1);
    uint32_t first = FirstClusterOf("A       BIN");
    // Every entry holds a run longer than A's, far from where files are written.
    {
        Cxt cxt;
        for (uint32_t i = 0; i < FCC_ENTRY_COUNT; ++i)
            ASSERT_EQ(qfat_fcc_addFreeClusters(vol, 10000 + 3 * i, 2, &cxt), QFAT_OK);
    }
    std::vector<FccRun> before = Runs(vol);
    ASSERT_EQ(before.size(), FCC_ENTRY_COUNT);
    ASSERT_EQ(qtl4_unlink(u"/a/A.BIN"), 0);
    std::vector<FccRun> after = Runs(vol);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].dwCluster, before[i].dwCluster) << i;
    EXPECT_EQ(RunHolding(first).dwCount, 0u);
    EXPECT_EQ(FatEntryOnDisk(first), 0u) << "not written at once";
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

TEST_F(AddonCacheTest, CheckDiskSeesEveryFreedRunWritten)
{
    MakeFile(u"A.BIN", 20);
    MakeFile(u"B.BIN", 1);
    ASSERT_EQ(qtl4_unlink(u"/a/A.BIN"), 0);
    ASSERT_FALSE(Runs(vol).empty());
    ASSERT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), 0) << qtl4_get_errno();
    // The cache is rebuilt afterwards and serves allocations again.
    MakeFile(u"C.BIN", 5);
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

TEST_F(AddonCacheTest, CheckDiskDropsTheMapsItsRepairsCouldInvalidate)
{
    MakeFragmentedFile(u"BIG.BIN", 20);
    EngineNodes nodes(volume);
    QFatNode* node = nodes.Open(u"BIG.BIN");
    ASSERT_NE(node, nullptr);
    ClusterOfOffset(node, 19 * ClusterBytes());
    ASSERT_NE(node->stAddon.pGFS, nullptr);
    ASSERT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), 0) << qtl4_get_errno();
    EXPECT_EQ(node->stAddon.pGFS, nullptr);
}

TEST_F(AddonCacheTest, AReadOnlyVolumeKeepsNoCache)
{
    Cxt cxt;
    QFatMountFlag flag = QFAT_MOUNT_RDONLY;
    QFatVol* v = vol;
    ASSERT_EQ(qfat_vol_remount(v, &flag, &cxt), QFAT_OK);
    EXPECT_EQ(v->stAddon.pFCC, nullptr);
    flag = QFAT_MOUNT_NO_FLAG;
    ASSERT_EQ(qfat_vol_remount(v, &flag, &cxt), QFAT_OK);
    EXPECT_NE(v->stAddon.pFCC, nullptr);
}

TEST_F(AddonCacheTest, ARepeatedSeekToTheEndOfAFragmentedFileReadsNoFatSector)
{
    constexpr uint32_t kClusters = 120;
    MakeFragmentedFile(u"BIG.BIN", kClusters);
    uint32_t first = FirstClusterOf("BIG     BIN");
    uint32_t last = kClusters * ClusterBytes() - 1;
    uint32_t onDisk = ClusterOnDisk(first, last);
    ASSERT_NE(onDisk, first + kClusters - 1) << "the file is not fragmented";
    EngineNodes nodes(volume);
    QFatNode* node = nodes.Open(u"BIG.BIN");
    ASSERT_NE(node, nullptr);

    ForgetFat();
    EXPECT_EQ(ClusterOfOffset(node, last), onDisk);
    EXPECT_GT(g_rangeCounter.dwReads, 0u);
    ForgetFat();
    EXPECT_EQ(ClusterOfOffset(node, last), onDisk);
    EXPECT_EQ(ClusterOfOffset(node, last / 2), ClusterOnDisk(first, last / 2));
    EXPECT_EQ(g_rangeCounter.dwReads, 0u);

    // A cut map keeps what lies before the cut and rebuilds the rest from the FAT.
    uint32_t cut = 50 * ClusterBytes() + 7;
    ASSERT_EQ(qfat_fastseek_resetFrom(node, cut), QFAT_OK);
    ForgetFat();
    EXPECT_EQ(ClusterOfOffset(node, cut - 2 * ClusterBytes()), ClusterOnDisk(first, cut - 2 * ClusterBytes()));
    EXPECT_EQ(g_rangeCounter.dwReads, 0u);
    EXPECT_EQ(ClusterOfOffset(node, last), onDisk);
    EXPECT_GT(g_rangeCounter.dwReads, 0u);
}

// The chain from a cluster offset for n clusters as runs, by the FAT on the medium.
std::vector<QFatVCE> ChainRuns(const std::vector<uint32_t>& clusters)
{
    std::vector<QFatVCE> runs;
    for (uint32_t c : clusters) {
        if (!runs.empty() && runs.back().dwCluster + runs.back().dwCount == c)
            ++runs.back().dwCount;
        else
            runs.push_back(QFatVCE{c, 1});
    }
    return runs;
}

bool SameRuns(const std::vector<QFatVCE>& a, const QFatVC& vc)
{
    if (a.size() != static_cast<size_t>(vc.dwValidEntryCount))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].dwCluster != vc.pVCE[i].dwCluster || a[i].dwCount != vc.pVCE[i].dwCount)
            return false;
    return true;
}

TEST_F(AddonCacheTest, ARepeatedVectorOfAFragmentedFileReadsNoFatSector)
{
    constexpr uint32_t kClusters = 60;
    EngineNodes nodes(volume);
    uint32_t first = 0;
    QFatNode* node = OpenFragmentedFile(nodes, kClusters, &first);
    ASSERT_NE(node, nullptr);
    struct Case {
        uint32_t fromCluster, count;
        int32_t vectorRuns;  // room in the caller's vector
    } cases[] = {{0, kClusters, QFAT_VC_ENTRIES}, {7, 30, QFAT_VC_ENTRIES}, {3, 40, 4}, {59, 1, 1}};
    for (const Case& c : cases) {
        std::vector<uint32_t> onDisk;
        for (uint32_t i = 0; i < c.count; ++i)
            onDisk.push_back(ClusterOnDisk(first, (c.fromCluster + i) * ClusterBytes()));
        std::vector<QFatVCE> want = ChainRuns(onDisk);
        if (want.size() > static_cast<size_t>(c.vectorRuns))
            want.resize(static_cast<size_t>(c.vectorRuns));
        for (int pass = 0; pass < 2; ++pass) {
            ForgetFat();
            std::vector<QFatVCE> runs(static_cast<size_t>(c.vectorRuns));
            QFatVC vc{c.vectorRuns, c.fromCluster * ClusterBytes(), 0, 0, runs.data()};
            EXPECT_EQ(QFAT_GetNodeClusters(node, c.fromCluster * ClusterBytes(), c.count * ClusterBytes(), &vc),
                      QFAT_OK);
            EXPECT_TRUE(SameRuns(want, vc)) << "from " << c.fromCluster << " pass " << pass;
            if (pass == 1) {
                EXPECT_EQ(g_rangeCounter.dwReads, 0u) << "from " << c.fromCluster;
            }
        }
    }
}

TEST_F(AddonCacheTest, AVectorContinuesWhereTheCallersClustersEnd)
{
    EngineNodes nodes(volume);
    uint32_t first = 0;
    QFatNode* node = OpenFragmentedFile(nodes, 20, &first);
    ASSERT_NE(node, nullptr);
    std::vector<QFatVCE> runs(QFAT_VC_ENTRIES);
    QFatVC vc{QFAT_VC_ENTRIES, 0, 1, 1, runs.data()};
    runs[0] = QFatVCE{first, 1};
    uint32_t next = ClusterOnDisk(first, ClusterBytes()), count = 0;
    Cxt cxt;
    // Past the file's end the request is done; before it the vector goes on from cluster 1.
    ASSERT_EQ(qfat_fastseek_getVectoredCluster(node, 5, &vc, 0, &next, &count, nullptr, &cxt), QFAT_DONE);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(vc.dwTotalClusterCount, 6u);
    std::vector<uint32_t> onDisk;
    for (uint32_t i = 0; i < 6; ++i)
        onDisk.push_back(ClusterOnDisk(first, i * ClusterBytes()));
    EXPECT_TRUE(SameRuns(ChainRuns(onDisk), vc));

    // All of the chain (count 0) stops at the file's end.
    VC_INIT(&vc, 0);
    next = 0;
    ASSERT_EQ(qfat_fastseek_getVectoredCluster(node, 0, &vc, 0, &next, &count, nullptr, &cxt), QFAT_DONE);
    EXPECT_EQ(vc.dwTotalClusterCount, 20u);

    // A vector whose offset is not a cluster's is left to the caller.
    VC_INIT(&vc, 7);
    runs[0] = QFatVCE{first, 1};
    vc.dwValidEntryCount = 1;
    vc.dwTotalClusterCount = 1;
    next = ClusterOnDisk(first, ClusterBytes());
    uint32_t before = next;
    EXPECT_EQ(qfat_fastseek_getVectoredCluster(node, 5, &vc, 0, &next, &count, nullptr, &cxt), QFAT_OK);
    EXPECT_EQ(next, before);
    EXPECT_EQ(vc.dwTotalClusterCount, 1u);
}

TEST_F(AddonCacheTest, AllocationInARangeTakesCachedRunsInsideIt)
{
    MakeFile(u"B.BIN", 6);
    MakeFile(u"A.BIN", 40);
    const uint32_t b = FirstClusterOf("B       BIN"), a = FirstClusterOf("A       BIN");
    ASSERT_EQ(a, b + 6) << "the files are not laid out one after the other";
    ASSERT_EQ(qtl4_unlink(u"/a/A.BIN"), 0);
    ASSERT_GE(RunHolding(a).dwCount, 40u);
    const uint32_t from = a + 10, to = a + 19;
    struct Case {
        uint32_t hint, count, firstTaken;
    } cases[] = {
        {from + 3, 4, from},      // no run begins at the hint: the run holding the range's start
        {0, 3, from + 4},         // the first run at or after the range's start, which holds them all
        {from + 7, 2, from + 7},  // a run that begins at the hint
    };
    for (const Case& c : cases) {
        std::vector<QFatVCE> runs(QFAT_VC_ENTRIES);
        QFatVC vc{QFAT_VC_ENTRIES, VC_NO_OFFSET, 0, 0, runs.data()};
        uint32_t found = 0;
        ForgetFat();
        {
            Cxt cxt;
            EXPECT_EQ(qfat_fcc_getFreeClustersFromTo(vol, c.hint, from, to, c.count, &vc, &found, &cxt), QFAT_DONE);
        }
        EXPECT_EQ(found, c.count);
        ASSERT_EQ(vc.dwValidEntryCount, 1);
        EXPECT_EQ(runs[0].dwCluster, c.firstTaken);
        EXPECT_EQ(runs[0].dwCount, c.count);
        EXPECT_EQ(g_rangeCounter.dwReads, 0u);
        EXPECT_EQ(RunHolding(c.firstTaken).dwCount, 0u) << "taken clusters leave the cache";
    }
    // A range over B's clusters and two free ones: the cache serves what it has, then the
    // FAT search finds the same two and no more.
    std::vector<QFatVCE> runs(QFAT_VC_ENTRIES);
    QFatVC vc{QFAT_VC_ENTRIES, VC_NO_OFFSET, 0, 0, runs.data()};
    uint32_t found = 0;
    Cxt cxt;
    EXPECT_EQ(qfat_fcc_getFreeClustersFromTo(vol, b, b, a + 1, 5, &vc, &found, &cxt), QFAT_ENOSPC);
    EXPECT_EQ(found, 2u);
    ASSERT_EQ(vc.dwValidEntryCount, 1);
    EXPECT_EQ(runs[0].dwCluster, a);
    EXPECT_EQ(runs[0].dwCount, 2u);
    EXPECT_EQ(RunHolding(a).dwCount, 0u);
    // A full vector takes nothing.
    QFatVC full{1, VC_NO_OFFSET, 1, 1, runs.data()};
    EXPECT_EQ(qfat_fcc_getFreeClustersFromTo(vol, from, from, to, 1, &full, &found, &cxt), QFAT_ENOSPC);
}

TEST_F(AddonCacheTest, PastTheChainTheLastMappedClusterIsTheAnswer)
{
    EngineNodes nodes(volume);
    uint32_t first = 0;
    QFatNode* node = OpenFragmentedFile(nodes, 20, &first);
    ASSERT_NE(node, nullptr);
    Cxt cxt;
    uint32_t cluster = 0, offset = 0;
    EXPECT_EQ(qfat_fastseek_getClusterOfOffset(node, 100 * ClusterBytes(), &cluster, &offset, nullptr, &cxt), QFAT_OK);
    EXPECT_EQ(offset, 19 * ClusterBytes());
    EXPECT_EQ(cluster, ClusterOnDisk(first, offset));
}

TEST_F(AddonCacheTest, AnEmptyFileIsNeverMapped)
{
    ASSERT_EQ(WritePackageFile(u"/a/EMPTY.BIN", ""), 0);
    EngineNodes nodes(volume);
    QFatNode* node = nodes.Open(u"EMPTY.BIN");
    ASSERT_NE(node, nullptr);
    Cxt cxt;
    uint32_t cluster = 1, offset = 1;
    EXPECT_EQ(qfat_fastseek_getClusterOfOffset(node, 0, &cluster, &offset, nullptr, &cxt), QFAT_OK);
    EXPECT_EQ(cluster, 0u);
    EXPECT_EQ(node->stAddon.pGFS, nullptr);
}

// The root's names; they are ASCII here.
std::vector<std::string> RootListing()
{
    std::vector<std::string> names;
    t_DIR* dir = qtl4_opendir(u"/a/");
    EXPECT_NE(dir, nullptr);
    if (dir == nullptr)
        return names;
    while (t_dirent* e = qtl4_readdir(dir))
        names.emplace_back(e->d_name, e->d_name + std::char_traits<char16_t>::length(e->d_name));
    qtl4_closedir(dir);
    return names;
}

TEST_F(AddonCacheTest, ADirectorySectorWrittenRawIsWhatTheNextListingShows)
{
    MakeFile(u"A.BIN", 1);
    ASSERT_TRUE(Has(RootListing(), "A.BIN"));
    uint64_t at = RootEntryOffset(volume.Image(), "A       BIN");
    ASSERT_NE(at, 0u);
    uint32_t sector = static_cast<uint32_t>(at / 512);
    std::vector<uint8_t> bytes(512);
    {
        Cxt cxt;
        QFatLDevIO io{QFAT_IO_READ_SECTOR, sector, 1, bytes.data()};
        ASSERT_EQ(qfat_misc_ldevIO(vol, &io, &cxt), QFAT_OK);
        bytes[at % 512] = 'Z';
        io.dwFlag = QFAT_IO_WRITE_SECTOR;
        ASSERT_EQ(qfat_misc_ldevIO(vol, &io, &cxt), QFAT_OK);
    }
    std::vector<std::string> names = RootListing();
    EXPECT_TRUE(Has(names, "Z.BIN"));
    EXPECT_FALSE(Has(names, "A.BIN"));
}

TEST_F(AddonCacheTest, AFatSectorWrittenRawDropsTheCachedRunsAndMaps)
{
    MakeFragmentedFile(u"BIG.BIN", 20);
    EngineNodes nodes(volume);
    QFatNode* node = nodes.Open(u"BIG.BIN");
    ASSERT_NE(node, nullptr);
    ClusterOfOffset(node, 19 * ClusterBytes());
    ASSERT_NE(node->stAddon.pGFS, nullptr);
    ASSERT_FALSE(Runs(vol).empty());
    const FatVolInfo& vi = vol->stVolInfo;
    std::vector<uint8_t> bytes(512);
    Cxt cxt;
    QFatLDevIO io{QFAT_IO_READ_SECTOR, vi.dwFirstFatSector, 1, bytes.data()};
    ASSERT_EQ(qfat_misc_ldevIO(vol, &io, &cxt), QFAT_OK);
    io.dwFlag = QFAT_IO_WRITE_SECTOR;
    ASSERT_EQ(qfat_misc_ldevIO(vol, &io, &cxt), QFAT_OK);
    EXPECT_EQ(node->stAddon.pGFS, nullptr);
    EXPECT_TRUE(Runs(vol).empty());
    EXPECT_EQ(vi.stVolInfoCache.dwFreeClusterCount, QFATFS_FREE_CLUSTER_INVALID);
}

}  // namespace
