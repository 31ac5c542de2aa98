// The core's cluster and sector helpers on mounted mkfs.fat images: allocation in several
// passes and its roll-back when space runs out or a zero-fill fails, transfers of part of
// a cluster (placed, cut and counted in device calls), zeroing part of a metadata cluster
// through the sector cache, and raw sector I/O at the volume's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fat/qfat_api.h"
#include "fat/qfat_modules.h"
#include "fat/qfatfs_api.h"
#include "mounted_image.h"

namespace {

using Cxt = EngineCxt;

// The chain from a cluster, walked in the FAT; no other private stack may be open.
std::vector<uint32_t> ChainOf(QFatNode* node, uint32_t first)
{
    std::vector<uint32_t> chain;
    const FatVolInfo& vi = QFAT_GetVol(node)->stVolInfo;
    Cxt cxt;
    for (uint32_t c = first; c >= 2 && c <= vi.dwClusterCount + 1 && chain.size() <= vi.dwClusterCount;) {
        chain.push_back(c);
        if (qfat_misc_getNextCluster(node, c, &c, &cxt) != QFAT_OK)
            break;
    }
    return chain;
}

uint32_t FreeClusters()
{
    t_statfs st{};
    EXPECT_EQ(qtl4_statfs(u"/a/", &st), 0);
    return st.f_bfree;
}

TEST(AllocateTest, FragmentedSpaceTakesSeveralPassesAndYieldsOneChain)
{
    MountedImage v(4 * kMiB, 16, 1);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    // One-cluster files, every other one deleted: 300 holes of one cluster each, more
    // than the free-cluster cache and one pass of the search hold together.
    const std::string one = PatternBytes(512, 41);
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(WritePackageFile(U16("/a/d/f" + std::to_string(i) + ".bin"), one), 0);
    for (int i = 0; i < 600; i += 2)
        ASSERT_EQ(qtl4_unlink(U16("/a/d/f" + std::to_string(i) + ".bin").c_str()), 0);
    ASSERT_EQ(WritePackageFile(u"/a/empty.bin", ""), 0);
    EngineNodes nodes(v);
    QFatNode* node = nodes.Open(u"empty.bin");
    ASSERT_NE(node, nullptr);
    constexpr uint32_t kWanted = 300;
    std::vector<QFatVCE> runs(kWanted);
    QFatVC vc{static_cast<int32_t>(runs.size()), VC_NO_OFFSET, 0, 0, runs.data()};
    {
        Cxt cxt;
        ASSERT_EQ(qfat_misc_allocateCluster(node, 0, kWanted, &vc, nullptr, 0, QFAT_CACHE_NONE, &cxt), QFAT_OK);
    }
    EXPECT_GT(vc.dwValidEntryCount, 128) << "fewer runs than one pass holds";
    EXPECT_EQ(vc.dwTotalClusterCount, kWanted);
    std::vector<uint32_t> expected;
    for (int32_t i = 0; i < vc.dwValidEntryCount; ++i)
        for (uint32_t k = 0; k < runs[i].dwCount; ++k)
            expected.push_back(runs[i].dwCluster + k);
    EXPECT_EQ(ChainOf(node, runs[0].dwCluster), expected);
}

TEST(AllocateTest, RunningOutOfSpaceHalfwayTakesEverythingBack)
{
    MountedImage v(4 * kMiB, 16, 1);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(WritePackageFile(u"/a/short.bin", "x"), 0);
    uint32_t free = FreeClusters();
    {
        EngineNodes nodes(v);
        QFatNode* node = nodes.Open(u"short.bin");
        ASSERT_NE(node, nullptr);
        uint32_t last = node->dwCluster;
        std::vector<QFatVCE> runs(16);
        QFatVC vc{static_cast<int32_t>(runs.size()), VC_NO_OFFSET, 0, 0, runs.data()};
        {
            Cxt cxt;
            EXPECT_EQ(qfat_misc_allocateCluster(node, last, free + 5, &vc, nullptr, 0, QFAT_CACHE_NONE, &cxt),
                      QFAT_ENOSPC);
        }
        EXPECT_EQ(ChainOf(node, last), std::vector<uint32_t>{last}) << "the file's chain grew";
    }
    EXPECT_EQ(FreeClusters(), free);
    ASSERT_EQ(v.Unmount(), 0);
    for (const std::string& f : FsckFindings(v.Path(), Expect::kClean))
        ADD_FAILURE() << f;
}

// An I/O error at each device call of an allocation that zero-fills its clusters: a failed
// call leaves the chain ending where it ended and every cluster free, as fsck.fat finds.
TEST(AllocateTest, AFailedZeroFillTakesTheLinkedClustersBack)
{
    MountedImage v(4 * kMiB, 16, 1);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(WritePackageFile(u"/a/short.bin", "x"), 0);
    ASSERT_EQ(v.Unmount(), 0);
    const Snapshot base(v.Path());
    constexpr uint32_t kWanted = 8;
    // A run that meets no fault grows the chain past the file's size: it ends the sweep.
    bool failed = true;
    for (uint32_t at = 1; failed; ++at) {
        base.Restore();
        ASSERT_EQ(v.Mount(), 0);
        const uint32_t free = FreeClusters();
        {
            EngineNodes nodes(v);
            QFatNode* node = nodes.Open(u"short.bin");
            ASSERT_NE(node, nullptr);
            const uint32_t last = node->dwCluster;
            std::vector<QFatVCE> runs(16);
            QFatVC vc{static_cast<int32_t>(runs.size()), VC_NO_OFFSET, 0, 0, runs.data()};
            ArmFault(v, SweptFault::kIoError, at);
            QFatErr r = QFAT_OK;
            {
                Cxt cxt;
                r = qfat_misc_allocateCluster(node, last, kWanted, &vc, nullptr, FAT_ALLOCATE_INIT_CLUSTER,
                                              QFAT_CACHE_NONE, &cxt);
            }
            failed = v.Calls() >= v.Fault().dwIoErrorAtCall;
            v.Fault().dwIoErrorAtCall = 0;
            if (r == QFAT_OK) {
                EXPECT_EQ(ChainOf(node, last).size(), kWanted + 1) << "error at call " << at;
            } else {
                EXPECT_TRUE(failed) << "the allocation failed without a fault: " << r;
                EXPECT_EQ(ChainOf(node, last), std::vector<uint32_t>{last}) << "error at call " << at;
                EXPECT_EQ(FreeClusters(), free) << "error at call " << at;
            }
        }
        ASSERT_EQ(v.Unmount(), 0);
        if (!failed)
            break;
        for (const std::string& f : FsckFindings(v.Path(), Expect::kClean))
            ADD_FAILURE() << "error at call " << at << ": " << f;
    }
}

// A file of three 1024-byte clusters whose first cluster the transfers work on.
class PartialClusterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        ASSERT_EQ(v.Mount(), 0);
        ASSERT_EQ(WritePackageFile(u"/a/data.bin", data), 0);
        node = nodes.Open(u"data.bin");
        ASSERT_NE(node, nullptr);
        vol = QFAT_GetVol(node);
    }

    MountedImage v{8 * kMiB, 16, 2};
    const std::string data = PatternBytes(3000, 42);
    EngineNodes nodes{v};
    QFatNode* node = nullptr;
    QFatVol* vol = nullptr;
};

TEST_F(PartialClusterTest, RangesAreCutAtTheClusterAndMovedInFewCalls)
{
    struct Row {
        uint32_t offset, size, moved, deviceCalls;
    };
    const Row rows[] = {
        {510, 10, 10, 2},     // the end of one sector and the start of the next
        {0, 1024, 1024, 1},   // whole sectors in one transfer
        {100, 5000, 924, 2},  // cut at the cluster's end: a partial sector, then a whole one
        {1023, 1, 1, 1},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> buf(row.size, 0xEE);
        uint32_t before = v.Calls();
        Cxt cxt;
        EXPECT_EQ(qfat_readWritePartialCluster(vol, node, node->dwCluster, row.offset, row.size, buf.data(), true,
                                               QFAT_CACHE_DIRECT_IO, &cxt),
                  static_cast<int32_t>(row.moved))
            << row.offset << "+" << row.size;
        EXPECT_EQ(v.Calls() - before, row.deviceCalls) << row.offset << "+" << row.size;
        EXPECT_EQ(std::string(buf.begin(), buf.begin() + row.moved), data.substr(row.offset, row.moved));
    }
    uint8_t any[4] = {};
    Cxt cxt;
    uint32_t beyond = vol->stVolInfo.dwClusterCount + 2;
    EXPECT_EQ(qfat_readWritePartialCluster(vol, node, 1, 0, 4, any, true, QFAT_CACHE_NONE, &cxt), QFAT_EFAT);
    EXPECT_EQ(qfat_readWritePartialCluster(vol, node, beyond, 0, 4, any, true, QFAT_CACHE_NONE, &cxt), QFAT_EFAT);
    EXPECT_EQ(qfat_readWritePartialCluster(vol, node, node->dwCluster, 1024, 4, any, true, QFAT_CACHE_NONE, &cxt),
              QFAT_EINVALID);
}

// Metadata is zeroed in the sector cache: a sector cached before reads back as zeroes.
TEST_F(PartialClusterTest, ZeroedMetadataLeavesNoStaleCachedSector)
{
    std::vector<uint8_t> sector(512);
    {
        Cxt cxt;
        ASSERT_EQ(qfat_readWritePartialCluster(vol, nullptr, node->dwCluster, 512, 512, sector.data(), true,
                                               QFAT_CACHE_DATA_DE, &cxt),
                  512);
    }
    ASSERT_EQ(std::string(sector.begin(), sector.end()), data.substr(512, 512));
    {
        Cxt cxt;
        ASSERT_EQ(qfat_initPartialCluster(vol, nullptr, node->dwCluster, 0, 1024, QFAT_CACHE_DATA_DE, &cxt), 1024);
    }
    Cxt cxt;
    ASSERT_EQ(qfat_readWritePartialCluster(vol, nullptr, node->dwCluster, 512, 512, sector.data(), true,
                                           QFAT_CACHE_DATA_DE, &cxt),
              512);
    EXPECT_EQ(sector, std::vector<uint8_t>(512, 0));
}

TEST(RawIoTest, TheVolumesLastSectorAndNoFurther)
{
    MountedImage v(4 * kMiB, 16, 1);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    QFatVol* vol = QFAT_GetVol(v.RootNode());
    const uint32_t last = vol->stVolInfo.dwSectorCount - 1;
    std::vector<uint8_t> buf(1024);
    struct Row {
        QFatIOType type;
        uint32_t sector;
        int32_t count;
        QFatErr expected;
    };
    const Row rows[] = {
        {QFAT_IO_READ_SECTOR, last, 1, QFAT_OK},
        {QFAT_IO_WRITE_SECTOR, last, 1, QFAT_OK},
        {QFAT_IO_READ_SECTOR, last + 1, 1, QFAT_EINVALID},
        {QFAT_IO_READ_SECTOR, last, 2, QFAT_EINVALID},
        {QFAT_IO_WRITE_SECTOR, last + 1, 1, QFAT_EINVALID},
        {QFAT_IO_ERASE_SECTOR + 1, 0, 1, QFAT_EINVALID},
    };
    for (const Row& row : rows) {
        QFatLDevIO io{row.type, row.sector, row.count, buf.data()};
        Cxt cxt;
        EXPECT_EQ(qfat_misc_ldevIO(vol, &io, &cxt), row.expected) << row.type << " " << row.sector << "+" << row.count;
    }
}

}  // namespace
