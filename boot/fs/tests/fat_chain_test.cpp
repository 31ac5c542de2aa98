// Cluster chains in the FAT: building, walking, searching and freeing, judged by fsck.fat
// on the volume afterwards, and the bounds that keep a corrupt FAT from hanging a walk or
// overrunning a buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fat/qfatfs_api.h"
#include "fat/qfatfs_de.h"
#include "fat/qfatfs_fat.h"
#include "support/fat_volume.h"

namespace {
struct ChainLayout {
    const char* name;
    const char* mkfs;
    uint64_t bytes;
};
const ChainLayout kFat16 = {"Fat16", "-F 16 -s 1", 4ull << 20};
const ChainLayout kFat32 = {"Fat32", "-F 32 -s 1", 34ull << 20};

class ChainTest : public ::testing::TestWithParam<ChainLayout> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Format(GetParam().mkfs));
        ASSERT_EQ(v.Mount(QFAT_MOUNT_FAT_MIRROR), QFAT_OK);
    }

    uint32_t Next(uint32_t c)
    {
        uint32_t n = 0;
        EXPECT_EQ(QFATFS_GetNextCluster(&v.vi, c, &n, &v.cxt), QFAT_OK);
        return n;
    }
    void Link(uint32_t c, uint32_t value)
    {
        ASSERT_EQ(QFATFS_UpdateCluster(&v.vi, c, value, QFAT_CACHE_NONE, nullptr, &v.cxt), QFAT_OK);
    }
    // Clusters of a chain, in order, by a plain walk.
    std::vector<uint32_t> Chain(uint32_t first)
    {
        std::vector<uint32_t> out;
        for (uint32_t c = first; IsDataCluster(&v.vi, c) && out.size() <= v.vi.dwClusterCount; c = Next(c))
            out.push_back(c);
        return out;
    }
    QFatErr Free(uint32_t prevEOF, uint32_t first, uint32_t* freed, FatDeallocateFlag flags = FAT_ALLOCATE_NONE)
    {
        FatAllocate a{0, 0, prevEOF, first, 0, nullptr};
        *freed = 0;
        return QFATFS_DeallocateCluster(&v.vi, 0, &a, freed, nullptr, flags, QFAT_CACHE_NONE, nullptr, &v.cxt);
    }

    FatVolume v{GetParam().bytes};
};

// A thousand builds, extensions, truncations and frees at random; the chains left are
// given directory entries, and fsck.fat finds the volume clean with both FATs equal.
TEST_P(ChainTest, ThousandRandomBuildsAndFreesLeaveACleanVolume)
{
    std::mt19937 rng(20261216);
    ASSERT_EQ(QFATFS_UpdateVolumeStatus(&v.vi, nullptr, 0, &v.cxt), QFAT_OK);
    const uint32_t initialFree = v.vi.stVolInfoCache.dwFreeClusterCount;
    std::vector<std::vector<uint32_t>> live;
    uint32_t used = 0;
    for (int op = 0; op < 1000; ++op) {
        uint32_t kind = rng() % 4;
        if (live.empty() || kind <= 1) {
            // Build a new chain or extend one, from free clusters found by the search.
            uint32_t want = 1 + rng() % 24;
            QFatVCE runs[8];
            QFatVC vc{8, VC_NO_OFFSET, 0, 0, runs};
            uint32_t hint = 2 + rng() % v.vi.dwClusterCount;
            QFatErr r = QFATFS_GetFreeClusters(&v.vi, want, &vc, hint, false, &v.cxt);
            ASSERT_TRUE(r == QFAT_OK || VC_IS_FULL(&vc)) << op;
            std::vector<uint32_t> got;
            for (int32_t i = 0; i < vc.dwValidEntryCount; ++i)
                for (uint32_t k = 0; k < runs[i].dwCount; ++k)
                    got.push_back(runs[i].dwCluster + k);
            bool extend = kind == 1 && !live.empty();
            std::vector<uint32_t>& chain = extend ? live[rng() % live.size()] : live.emplace_back();
            uint32_t prev = chain.empty() ? 0 : chain.back();
            if (rng() % 2 == 0) {
                ASSERT_EQ(
                    QFATFS_MakeClusterChainVC(&v.vi, prev, &vc, FAT_UPDATE_NONE, QFAT_CACHE_NONE, nullptr, &v.cxt),
                    QFAT_OK);
            } else {
                // The array form links in array order, sorted or not.
                std::shuffle(got.begin(), got.end(), rng);
                ASSERT_EQ(QFATFS_MakeClusterChain(&v.vi, prev, static_cast<int32_t>(got.size()), got.data(),
                                                  FAT_UPDATE_NONE, QFAT_CACHE_NONE, nullptr, &v.cxt),
                          QFAT_OK);
            }
            ASSERT_EQ(QFATFS_DecFreeClusterCount(&v.vi, static_cast<uint32_t>(got.size()), &v.cxt), QFAT_OK);
            chain.insert(chain.end(), got.begin(), got.end());
            used += static_cast<uint32_t>(got.size());
        } else {
            size_t i = rng() % live.size();
            std::vector<uint32_t>& chain = live[i];
            // Truncate after a random cluster, or free the whole chain.
            size_t keep = kind == 2 ? rng() % chain.size() : 0;
            uint32_t freed = 0;
            ASSERT_EQ(Free(keep == 0 ? 0 : chain[keep - 1], keep == 0 ? chain[0] : 0, &freed), QFAT_OK) << op;
            ASSERT_EQ(freed, chain.size() - keep) << op;
            used -= freed;
            chain.resize(keep);
            if (keep == 0)
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
        ASSERT_EQ(v.vi.stVolInfoCache.dwFreeClusterCount, initialFree - used) << op;
    }
    for (const std::vector<uint32_t>& chain : live)
        EXPECT_EQ(Chain(chain[0]), chain);

    // Files for what is left, in the root directory, so that no chain is lost.
    while (live.size() > 12) {
        uint32_t freed = 0;
        ASSERT_EQ(Free(0, live.back()[0], &freed), QFAT_OK);
        live.pop_back();
    }
    for (size_t i = 0; i < live.size(); ++i) {
        FatDeSFN de{};
        std::string name = "CHAIN" + std::to_string(i) + "    BIN";
        name.resize(11, ' ');
        std::copy(name.begin(), name.end(), de.sName);
        qfat_fs_de_setDeAttr(&de, QFAT_ATTR_ARCH);
        qfat_fs_de_setDeCluster(&de, live[i][0]);
        qfat_fs_de_setDeSize(&de, static_cast<uint32_t>(live[i].size() * static_cast<uint32_t>(v.vi.dwClusterSize)));
        qfat_fs_de_setDeTime(&de, FAT_UPDATE_DE_ALL_TIME, nullptr);
        ASSERT_EQ(QFATFS_WriteDE(&v.vi, v.vi.dwRootCluster, static_cast<uint32_t>(i * FAT_DE_SIZE),
                                 reinterpret_cast<uint8_t*>(&de), FAT_DE_SIZE, QFAT_CACHE_NONE, nullptr, &v.cxt),
                  QFAT_OK);
    }
    ASSERT_EQ(QFATFS_SyncVol(&v.vi, QFAT_CACHE_NONE, &v.cxt), QFAT_OK);
    ASSERT_EQ(v.Unmount(), QFAT_OK);
    std::string report;
    EXPECT_TRUE(v.FsckClean(&report)) << report;
    const FatVolInfo& vi = v.vi;
    for (uint32_t s = 0; s < vi.dwFatSize; ++s)
        ASSERT_EQ(v.Sector(vi.dwFirstFatSector + s), v.Sector(vi.dwFirstFatSector + vi.dwFatSize + s)) << s;
}

// A cycle in the FAT: every walk stops with QFAT_EFAT instead of going round for ever,
// and freeing it never writes past its map.
TEST_P(ChainTest, CyclesAreReportedAsCorruption)
{
    const uint32_t a = 10, b = 11, c = 300;
    Link(a, b);
    Link(b, c);
    Link(c, a);
    uint32_t last = 0, count = 0, out = 0;
    EXPECT_EQ(QFATFS_GetLastCluster(&v.vi, a, &last, &count, &v.cxt), QFAT_EFAT);
    EXPECT_EQ(QFATFS_GetClusterOfOffset(&v.vi, a, 0xFFFFF000u, &out, &v.cxt), QFAT_EFAT);
    QFatVCE runs[4];
    QFatVC vc{4, 0, 0, 0, runs};
    EXPECT_EQ(QFATFS_GetVectoredCluster(&v.vi, a, 0, &vc, false, &v.cxt), QFAT_OK);  // stops when full
    uint32_t freed = 0;
    EXPECT_EQ(Free(0, a, &freed), QFAT_EFAT);
    // Forced, the walk is taken as ending where the bound stopped it; the cycle is freed.
    EXPECT_EQ(Free(0, a, &freed, FAT_DEALLOCATE_FORCE), QFAT_OK);
    EXPECT_EQ(Next(a), 0u);
    EXPECT_EQ(Next(b), 0u);
    EXPECT_EQ(Next(c), 0u);
}

// A directory whose chain runs in a cycle ends the search with QFAT_EFAT.
TEST_P(ChainTest, DirectoryCycleEndsTheSearch)
{
    FatDeSFN de{};
    std::fill(std::begin(de.sName), std::end(de.sName), 'D');
    de.bAttr = QFAT_ATTR_DIR;
    const uint32_t dir = 40;
    // Fill a one-cluster directory with entries and point its chain at itself.
    std::vector<uint8_t> cluster(static_cast<size_t>(v.vi.dwClusterSize));
    for (size_t i = 0; i < cluster.size(); i += FAT_DE_SIZE) {
        std::copy(reinterpret_cast<uint8_t*>(&de), reinterpret_cast<uint8_t*>(&de) + FAT_DE_SIZE, &cluster[i]);
        cluster[i + 10] = static_cast<uint8_t>('0' + i / FAT_DE_SIZE % 10);
    }
    ASSERT_EQ(QFATFS_WriteDE(&v.vi, dir, 0, cluster.data(), static_cast<uint32_t>(cluster.size()), QFAT_CACHE_NONE,
                             nullptr, &v.cxt),
              QFAT_OK);
    Link(dir, dir);
    FatDeSFN set[FAT_DE_COUNT_MAX + 1];
    FatGetNodeDe q{};
    q.dwCluster = dir;
    q.pDE = set;
    std::u16string name = u"NOTHERE";
    q.psName = name.c_str();
    q.dwNameLen = static_cast<int32_t>(name.size());
    EXPECT_EQ(QFATFS_GetNodeDirEntry(&v.vi, &q, &v.cxt), QFAT_EFAT);
}

// Entries outside the data area are never written: they would land past the FAT.
TEST_P(ChainTest, UpdatesOutsideTheDataAreaAreRefused)
{
    const std::vector<uint8_t> before = v.Sector(v.vi.dwFirstFatSector + v.vi.dwFatSize - 1);
    for (uint32_t c : {0u, 1u, LastCluster(&v.vi) + 1, 0x0FFFFFF0u, 0xFFFFFFFFu})
        EXPECT_EQ(QFATFS_UpdateCluster(&v.vi, c, 7, QFAT_CACHE_NONE, nullptr, &v.cxt), QFAT_EFAT) << c;
    uint32_t bad[] = {5, LastCluster(&v.vi) + 100};
    EXPECT_EQ(QFATFS_MakeClusterChain(&v.vi, 0, 2, bad, FAT_UPDATE_NONE, QFAT_CACHE_NONE, nullptr, &v.cxt), QFAT_EFAT);
    ASSERT_EQ(QFATFS_SyncVol(&v.vi, QFAT_CACHE_NONE, &v.cxt), QFAT_OK);
    EXPECT_EQ(v.Sector(v.vi.dwFirstFatSector + v.vi.dwFatSize - 1), before);
    EXPECT_EQ(v.Sector(v.vi.dwFirstFatSector + 2 * v.vi.dwFatSize), std::vector<uint8_t>(512, 0));
}

TEST_P(ChainTest, FreeingEndsAndCountsAsTheFatSays)
{
    uint32_t freed = 0;
    // A chain of one cluster whose entry is the end of file frees exactly it.
    Link(20, v.vi.dwEOC);
    ASSERT_EQ(QFATFS_UpdateVolumeStatus(&v.vi, nullptr, 0, &v.cxt), QFAT_OK);
    uint32_t free = v.vi.stVolInfoCache.dwFreeClusterCount;
    EXPECT_EQ(Free(0, 20, &freed), QFAT_OK);
    EXPECT_EQ(freed, 1u);
    EXPECT_EQ(v.vi.stVolInfoCache.dwFreeClusterCount, free + 1);
    EXPECT_EQ(v.vi.stVolInfoCache.dwFreeClusterHint, 20u);
    // A previous end with nothing after it still reads end-of-chain afterwards.
    Link(30, 0);
    Link(31, v.vi.dwEOC);
    EXPECT_EQ(Free(31, 0, &freed), QFAT_OK);
    EXPECT_EQ(freed, 0u);
    EXPECT_EQ(Next(31), v.vi.dwEOC);
    // A cluster whose entry holds the bad-cluster mark is freed; the mark is not followed.
    Link(50, v.vi.dwBAD);
    EXPECT_EQ(Free(0, 50, &freed), QFAT_OK);
    EXPECT_EQ(freed, 1u);
    EXPECT_EQ(Next(50), 0u);
}

TEST_P(ChainTest, LongFragmentedChainIsFreedFromItsEnd)
{
    // Every other cluster: runs of one, so the map needs several segments.
    std::vector<uint32_t> clusters;
    for (uint32_t c = 100; clusters.size() < 700; c += 2)
        clusters.push_back(c);
    ASSERT_EQ(QFATFS_MakeClusterChain(&v.vi, 0, static_cast<int32_t>(clusters.size()), clusters.data(), FAT_UPDATE_NONE,
                                      QFAT_CACHE_NONE, nullptr, &v.cxt),
              QFAT_OK);
    EXPECT_EQ(Chain(100), clusters);
    uint32_t freed = 0;
    EXPECT_EQ(Free(0, 100, &freed), QFAT_OK);
    EXPECT_EQ(freed, clusters.size());
    for (uint32_t c : clusters)
        ASSERT_EQ(Next(c), 0u) << c;
}

TEST_P(ChainTest, FreeSearch)
{
    // Clusters 2 to 9 in use; 10 and 11 free; 12 in use; then free.
    for (uint32_t c = 2; c < 10; ++c)
        Link(c, v.vi.dwEOC);
    Link(12, v.vi.dwEOC);
    QFatVCE runs[1];
    QFatVC one{1, 0, 0, 0, runs};
    EXPECT_EQ(QFATFS_GetFreeClusters(&v.vi, 4, &one, 2, false, &v.cxt), QFAT_ENOSPC);
    EXPECT_EQ(one.dwValidEntryCount, 1);  // a full description: the caller tells this apart
    EXPECT_EQ(runs[0].dwCluster, 10u);
    EXPECT_EQ(runs[0].dwCount, 2u);
    QFatVCE more[4];
    QFatVC vc{4, 0, 0, 0, more};
    ASSERT_EQ(QFATFS_GetFreeClusters(&v.vi, 4, &vc, 2, false, &v.cxt), QFAT_OK);
    EXPECT_EQ(vc.dwValidEntryCount, 2);
    EXPECT_EQ(more[1].dwCluster, 13u);
    EXPECT_EQ(more[1].dwCount, 2u);
    // The vectored walk of 10 -> 11 -> 12 gives one run.
    Link(10, 11);
    Link(11, 12);
    QFatVC walk{4, 0, 0, 0, more};
    ASSERT_EQ(QFATFS_GetVectoredCluster(&v.vi, 10, 0, &walk, false, &v.cxt), QFAT_OK);
    EXPECT_EQ(walk.dwValidEntryCount, 1);
    EXPECT_EQ(walk.dwTotalClusterCount, 3u);
}

// Four FAT sectors in use but for a few clusters at their edges (a sector's first and last
// entry, the table's second entry) and one inside: a search from the start and one from inside
// a sector find each of them, in order, then the clusters past the four sectors.
TEST_P(ChainTest, FreeSearchFindsTheFreeEntriesAtEachSectorsEdges)
{
    const uint32_t per = v.vi.wClusterPerFatSector, end = 4 * per;
    const std::vector<uint32_t> freeOnes = {3, per - 1, per, 2 * per + 7, 3 * per - 1, 3 * per, end - 1};
    for (uint32_t c = 2; c < end; ++c)
        if (std::find(freeOnes.begin(), freeOnes.end(), c) == freeOnes.end())
            Link(c, v.vi.dwEOC);
    struct Search {
        uint32_t hint;
        std::vector<uint32_t> found;
    };
    for (const Search& s : {Search{2, {3, per - 1, per, 2 * per + 7, 3 * per - 1, 3 * per, end - 1, end, end + 1}},
                            Search{per + 1, {2 * per + 7, 3 * per - 1, 3 * per, end - 1, end}},
                            Search{3 * per - 1, {3 * per - 1, 3 * per, end - 1}}}) {
        SCOPED_TRACE(testing::Message() << "from cluster " << s.hint);
        QFatVCE runs[16];
        QFatVC vc{16, VC_NO_OFFSET, 0, 0, runs};
        const auto want = static_cast<uint32_t>(s.found.size());
        ASSERT_EQ(QFATFS_GetFreeClusters(&v.vi, want, &vc, s.hint, false, &v.cxt), QFAT_OK);
        std::vector<uint32_t> got;
        for (int32_t i = 0; i < vc.dwValidEntryCount; ++i)
            for (uint32_t k = 0; k < runs[i].dwCount; ++k)
                got.push_back(runs[i].dwCluster + k);
        EXPECT_EQ(got, s.found);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ChainTest, ::testing::Values(kFat16, kFat32),
                         [](const ::testing::TestParamInfo<ChainLayout>& p) { return p.param.name; });

// Chains of single-cluster runs that fill more than one group of 128 segments of 128 runs:
// the map opens further groups and each is walked again before it is freed from its end.
struct SegmentCase {
    const char* name;
    ChainLayout layout;
    uint32_t segments;
};
class SparseMapTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SparseMapTest, ChainsPastOneGroupAreFreedWhole)
{
    const SegmentCase& c = GetParam();
    FatVolume v(c.layout.bytes);
    ASSERT_TRUE(v.Format(c.layout.mkfs));
    ASSERT_EQ(v.Mount(QFAT_MOUNT_FAT_MIRROR), QFAT_OK);
    constexpr uint32_t kRunsPerSegment = 128, kFirst = 100;
    std::vector<uint32_t> clusters;
    for (uint32_t k = 0; k < c.segments * kRunsPerSegment; ++k)
        clusters.push_back(kFirst + 2 * k);
    ASSERT_LE(clusters.back(), v.vi.dwClusterCount + 1);
    ASSERT_EQ(QFATFS_MakeClusterChain(&v.vi, 0, static_cast<int32_t>(clusters.size()), clusters.data(), FAT_UPDATE_NONE,
                                      QFAT_CACHE_NONE, nullptr, &v.cxt),
              QFAT_OK);
    ASSERT_EQ(QFATFS_UpdateVolumeStatus(&v.vi, nullptr, 0, &v.cxt), QFAT_OK);
    uint32_t free = v.vi.stVolInfoCache.dwFreeClusterCount;
    FatAllocate a{0, 0, 0, kFirst, 0, nullptr};
    uint32_t freed = 0;
    ASSERT_EQ(
        QFATFS_DeallocateCluster(&v.vi, 0, &a, &freed, nullptr, FAT_ALLOCATE_NONE, QFAT_CACHE_NONE, nullptr, &v.cxt),
        QFAT_OK);
    EXPECT_EQ(freed, clusters.size());
    EXPECT_EQ(v.vi.stVolInfoCache.dwFreeClusterCount, free + clusters.size());
    for (uint32_t cl : clusters) {
        uint32_t next = 1;
        ASSERT_EQ(QFATFS_GetNextCluster(&v.vi, cl, &next, &v.cxt), QFAT_OK);
        ASSERT_EQ(next, 0u) << "cluster " << cl;
    }
    ASSERT_EQ(v.Unmount(), QFAT_OK);
    std::string report;
    EXPECT_TRUE(v.FsckClean(&report)) << report;
}

const ChainLayout kBigFat16 = {"Fat16", "-F 16 -s 1", 30ull << 20};
INSTANTIATE_TEST_SUITE_P(Groups, SparseMapTest,
                         ::testing::Values(SegmentCase{"Fat16OneGroupLessOne", kBigFat16, 127},
                                           SegmentCase{"Fat16OneGroup", kBigFat16, 128},
                                           SegmentCase{"Fat16OneSegmentPast", kBigFat16, 129},
                                           SegmentCase{"Fat32TwoGroupsAndMore", kFat32, 260}),
                         [](const ::testing::TestParamInfo<SegmentCase>& p) { return p.param.name; });

TEST(Fat32EntryTest, TopBitsAreNotPartOfTheValue)
{
    FatVolume v(34ull << 20);
    ASSERT_TRUE(v.Format("-F 32 -s 1"));
    ASSERT_EQ(v.Mount(), QFAT_OK);
    ASSERT_EQ(QFATFS_UpdateCluster(&v.vi, 5, 0xF0000000u, QFAT_CACHE_NONE, nullptr, &v.cxt), QFAT_OK);
    ASSERT_EQ(QFATFS_UpdateCluster(&v.vi, 6, 0xFFFFFFFFu, QFAT_CACHE_NONE, nullptr, &v.cxt), QFAT_OK);
    QFatVCE runs[1];
    QFatVC vc{1, 0, 0, 0, runs};
    uint32_t found = 0;
    ASSERT_EQ(QFATFS_GetFreeClustersFromTo(&v.vi, 5, 5, 6, 1, &vc, &found, false, &v.cxt), QFAT_OK);
    EXPECT_EQ(runs[0].dwCluster, 5u);
    uint32_t last = 0, count = 0;
    EXPECT_EQ(QFATFS_GetLastCluster(&v.vi, 6, &last, &count, &v.cxt), QFAT_OK);
    EXPECT_EQ(last, 6u);
}
// Runs of FAT entries as a check of the table reads them: values as the first FAT holds
// them, a FAT32 entry without its top bits, and a run that leaves the table or meets a
// failed read stopping there with the entries before it filled and none after.
struct EntriesLayout {
    ChainLayout layout;
    uint32_t sectorSize;
};

// A volume whose first FAT has every entry of every sector its own value, past the table too.
class PatternedFat {
public:
    explicit PatternedFat(const EntriesLayout& l) : v(l.layout.bytes, l.sectorSize) {}

    void FormatAndMount(const char* mkfs)
    {
        ASSERT_TRUE(v.Format(mkfs));
        // Where the first FAT lies, from the boot sector mkfs.fat wrote.
        const std::vector<uint8_t> boot = v.Sector(0);
        bFat32_ = le16_get(boot.data() + 22) == 0;
        dwFirstFat_ = le16_get(boot.data() + 14);
        const uint32_t fatSize = bFat32_ ? le32_get(boot.data() + 36) : le16_get(boot.data() + 22);
        for (uint32_t s = 0; s < fatSize; ++s) {
            std::vector<uint8_t> bytes = v.Sector(dwFirstFat_ + s);
            for (uint32_t i = 0; i < PerSector(); ++i) {
                const uint32_t c = s * PerSector() + i;
                if (c < 2)
                    continue;
                if (bFat32_)
                    le32_put(bytes.data() + 4 * i, c * 2654435761u);
                else
                    le16_put(bytes.data() + 2 * i, static_cast<uint16_t>(c * 40503u + 1));
            }
            v.WriteSector(dwFirstFat_ + s, bytes);
        }
        ASSERT_EQ(v.Mount(), QFAT_OK);
        ASSERT_EQ(v.vi.dwFirstFatSector, dwFirstFat_);
        ASSERT_EQ(static_cast<uint32_t>(v.vi.wClusterPerFatSector), PerSector());
    }

    uint32_t PerSector() const { return v.sectorSize / (bFat32_ ? 4 : 2); }
    // The entry of cluster c as the image holds it.
    uint32_t OnDisk(uint32_t c) const
    {
        const std::vector<uint8_t> bytes = v.Sector(dwFirstFat_ + c / PerSector());
        const uint32_t i = c % PerSector();
        return bFat32_ ? le32_get(bytes.data() + 4 * i) & FAT32_MASK : le16_get(bytes.data() + 2 * i);
    }

    FatVolume v;

private:
    bool bFat32_ = false;
    uint32_t dwFirstFat_ = 0;
};

TEST(FatEntriesTest, RunsReadAsTheTableHoldsThemAndStopAtItsEdge)
{
    const EntriesLayout layouts[] = {{kFat16, 512},
                                     {kFat32, 512},
                                     {{"Fat16", "-F 16 -s 1", 200ull << 20}, 4096},
                                     {{"Fat32", "-F 32 -s 1", 300ull << 20}, 4096}};
    for (const EntriesLayout& layout : layouts) {
        SCOPED_TRACE(::testing::Message() << layout.layout.name << ", sectors of " << layout.sectorSize);
        PatternedFat f(layout);
        ASSERT_NO_FATAL_FAILURE(f.FormatAndMount(layout.layout.mkfs));
        FatVolume& v = f.v;
        const uint32_t per = f.PerSector(), last = LastCluster(&v.vi);
        const uint32_t endOfLastSector = last | (per - 1);
        ASSERT_GT(endOfLastSector, last) << "the table should end inside its last sector";
        struct Row {
            const char* name;
            uint32_t first, count;
            QFatErr result;
            uint32_t filled;
            uint32_t failReadSector;  // of the FAT, UINT32_MAX for none
        };
        constexpr uint32_t kNone = UINT32_MAX;
        const Row rows[] = {
            {"no entry", 2, 0, QFAT_OK, 0, kNone},
            {"the first data cluster", 2, 1, QFAT_OK, 1, kNone},
            {"inside one sector", 5, 10, QFAT_OK, 10, kNone},
            {"up to the end of a sector", per - 3, 3, QFAT_OK, 3, kNone},
            {"across a sector's end", per - 2, 4, QFAT_OK, 4, kNone},
            {"over several sectors", per - 1, 3 * per + 2, QFAT_OK, 3 * per + 2, kNone},
            {"up to the last cluster", last - per - 3, per + 4, QFAT_OK, per + 4, kNone},
            {"the last cluster", last, 1, QFAT_OK, 1, kNone},
            {"past the last cluster into the next sector", last - 1, per + 1, QFAT_EFAT, endOfLastSector - last + 2,
             kNone},
            {"from past the last cluster", last + 1, 1, QFAT_EFAT, 0, kNone},
            {"from cluster 0", 0, 3, QFAT_EFAT, 0, kNone},
            {"from cluster 1", 1, 3, QFAT_EFAT, 0, kNone},
            {"far past the table", 0x0FFFFFF0u, 2, QFAT_EFAT, 0, kNone},
            {"wrapping round", 0xFFFFFFFFu, 4, QFAT_EFAT, 0, kNone},
            {"a failed read of the second sector", 10 * per - 2, per + 4, QFAT_EIO, 2, 10},
            {"a failed read of the first sector", 20 * per + 5, 3, QFAT_EIO, 0, 20},
        };
        constexpr uint32_t kUntouched = 0xDEADBEEFu;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            std::vector<uint32_t> got(row.count + 1, kUntouched);
            if (row.failReadSector != kNone)
                v.recorder.dwFailReadSector = v.vi.dwFirstFatSector + row.failReadSector;
            EXPECT_EQ(QFATFS_GetFatEntries(&v.vi, row.first, row.count, got.data(), &v.cxt), row.result);
            v.recorder.dwFailReadSector = kNone;
            for (uint32_t i = 0; i < row.filled; ++i)
                ASSERT_EQ(got[i], f.OnDisk(row.first + i)) << "cluster " << row.first + i;
            for (uint32_t i = row.filled; i <= row.count; ++i)
                ASSERT_EQ(got[i], kUntouched) << "entry " << i << " of the run";
        }
    }
}
}  // namespace
