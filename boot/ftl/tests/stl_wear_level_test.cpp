// Wear levelling under a skewed workload: nine writes in ten go to a tenth of the
// sectors, the rest to the lower half; the upper half stays as first written. The erase
// counts of data, log and free blocks, and of meta blocks, stay within the levelling
// threshold of each other, and blocks of static data do move.
//
// The steps of one levelling: a data block that holds live data is copied to the worn free
// block that takes its slot, and power lost at any program or erase of that swap leaves
// its pages readable; a log open for appends that moves keeps its place in the context's
// list of open logs.
#include "VLX_BML_Internal.h"
#include "VLX_STL_Internal.h"
#include "ftl/testing/power_cut_harness.h"
#include "stl_cluster_support.h"
#include "stl_test_support.h"

#include <algorithm>
#include <set>

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kWearLevelUnits = 60;
// A small threshold, so that a test-sized workload reaches it many times over.
constexpr uint32_t kThreshold = 4;

std::set<uint32_t> group_log_blocks(const STLZoneObj* z, uint32_t nFirstDgn, uint32_t nEndDgn)
{
    std::set<uint32_t> s;
    for (uint32_t d = nFirstDgn; d < nEndDgn; ++d) {
        const STLLogGrpHdl g = VLX_STL_GrpView(z, d);
        for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
            s.insert(VLX_STL_LogVbn(g, l));
    }
    return s;
}

class StlWearLevel : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlWearLevel, SkewedWritesKeepEraseCountsClose)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kWearLevelUnits, &info), VLX_STL_SUCCESS);
        GetSTLPart(0, VLX_PARTID_STL0)->stClstEV.nECDiffThreshold = kThreshold;
        const uint32_t nTotal = info.nTotalLogScts;
        SectorReference ref(nTotal);
        std::mt19937 rng(3);
        for (uint32_t nLsn = 0; nLsn < nTotal; nLsn += 64) {
            const auto d = sector_data(rng, 64);
            ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, 64, d.data(), 0), VLX_STL_SUCCESS);
            ref.write(nLsn, 64, d.data());
        }
        const STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        const uint32_t nHot = nTotal / 10;
        const uint32_t nGroups = z->pstZI->nMaxPMTDirEntry;
        // The upper half is written once and never again.
        const uint32_t nWarmEnd = nTotal / 2;
        const uint32_t nFirstStatic = nWarmEnd / 512 + 1;
        const std::set<uint32_t> staticBefore = group_log_blocks(z, nFirstStatic, nGroups);
        for (uint32_t op = 0; op < 1300; ++op) {
            const uint32_t n = 8 + rng() % 57;
            const bool bHot = rng() % 10 != 0;
            const uint32_t nLsn = bHot ? rng() % (nHot - n) : nHot + rng() % (nWarmEnd - nHot - n);
            const auto d = sector_data(rng, n);
            ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, n, d.data(), 0), VLX_STL_SUCCESS) << "write " << op;
            ref.write(nLsn, n, d.data());
        }
        Wear data, meta;
        wear_of(z, &data, &meta);
        EXPECT_GT(data.nMax, 2 * kThreshold + 2) << "the workload wore the blocks too little to judge: " << data.nMax;
        EXPECT_LE(data.nMax - data.nMin, 2 * kThreshold + 2) << "data blocks from " << data.nMin << " to " << data.nMax;
        EXPECT_LE(meta.nMax, data.nMax + kThreshold) << "meta blocks up to " << meta.nMax;
        const std::set<uint32_t> staticAfter = group_log_blocks(z, nFirstStatic, nGroups);
        std::vector<uint32_t> moved;
        std::set_difference(staticBefore.begin(), staticBefore.end(), staticAfter.begin(), staticAfter.end(),
                            std::back_inserter(moved));
        EXPECT_FALSE(moved.empty()) << "no block of static data moved";
        std::vector<uint8_t> got(size_t(512) * kSct);
        for (uint32_t nLsn = 0; nLsn < nTotal; nLsn += 512) {
            ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, nLsn, 512, got.data()), VLX_STL_SUCCESS);
            ASSERT_LT(ref.first_mismatch(nLsn, 512, got.data()), 0) << "at " << nLsn;
        }
    });
}

// --- One levelling step -----------------------------------------------------------------

constexpr uint32_t kSmallUnits = 36;
constexpr uint32_t kLiveLbn = 1;  // the logical block whose data block is cold

std::vector<uint8_t> block_data(uint32_t nLbn)
{
    std::mt19937 rng(700 + nLbn);
    return sector_data(rng, kSctsPerBlk);
}

void open_with_threshold_after_boot()
{
    ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    VLXStlInfo info{};
    ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
    GetSTLPart(0, P20)->stClstEV.nECDiffThreshold = kThreshold;
}

// Formatted with counts: the free block at the head of the list 0, the rest of the free
// list 30 and every other block 20. The first block a write takes is the least worn, and
// the next one worn well past it.
void format_with_counts()
{
    ASSERT_EQ(format_volume(three_partitions(kSmallUnits)), VLX_BML_SUCCESS);
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
    const VLXStlFmtInfo none{VLX_STL_FORMAT_NONE, 0, 0, 0, 0, nullptr};
    ASSERT_EQ(VLX_STL_Format(0, P20, &none), VLX_STL_SUCCESS);
    const STLZoneInfo& zi = VLX_STL_GetClstObj(0)->stRI.aZone[0];
    std::vector<uint32_t> counts(zi.nStartVbn + zi.nNumTotalBlks, 20);
    const uint32_t nFirstFree = zi.nStartVbn + zi.nNumMetaBlks + 1;
    counts[nFirstFree] = 0;
    for (uint32_t b = nFirstFree + 1; b < nFirstFree + STL_NUM_FREE_BLKS; ++b)
        counts[b] = 30;
    const VLXStlFmtInfo fi{VLX_STL_FORMAT_USE_ECNT, 0, 0, 0, uint32_t(counts.size()), counts.data()};
    ASSERT_EQ(VLX_STL_Format(0, P20, &fi), VLX_STL_SUCCESS);
    VLXStlInfo info{};
    ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
}

struct DataSlot {
    uint8_t* pBMT;
    uint32_t nSlot;
    const STLBMTOffsets* o;
    uint16_t Vbn() const { return le16_get(pBMT + o->nMapTbl + 2 * nSlot); }
    uint32_t EC() const { return le32_get(pBMT + o->nDBlksEC + 4 * nSlot); }
    bool Garbage() const { return (pBMT[o->nGBlkFlags + nSlot / 8] >> (nSlot % 8) & 1u) != 0; }
};

DataSlot slot_of(STLZoneObj* z, uint32_t nLbn)
{
    const STLZoneInfo& zi = *z->pstZI;
    return DataSlot{VLX_STL_BMTOf(z, nLbn >> zi.nDBlksPerLAShift), nLbn & (zi.nDBlksPerLA - 1u), &z->stBO};
}

// Logical block nLbn written whole into a log of its own, which then becomes the block's
// data block as a merge leaves one: the slot holds it with live data, the group no log.
// The slot's garbage block goes to the free list.
void make_live_data_block(uint32_t nLbn)
{
    const std::vector<uint8_t> d = block_data(nLbn);
    ASSERT_EQ(VLX_STL_Write(0, P20, nLbn * kSctsPerBlk, kSctsPerBlk, d.data(), 0), VLX_STL_SUCCESS);
    STLZoneObj* z = zone0();
    ASSERT_EQ(VLX_STL_FlushAllMetaInfo(z), VLX_STL_SUCCESS);
    ASSERT_EQ(VLX_STL_LoadLogGrp(z, nLbn), VLX_STL_SUCCESS);
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nLbn);
    ASSERT_EQ(VLX_STL_NumLogs(g), 1u);
    const uint32_t nLog = VLX_STL_HeadLog(g);
    for (uint32_t i = 0; i < kPgsPerBlk; ++i) {
        ASSERT_EQ(g.Map(i), (nLog << 6) + i) << "page " << i << " does not lie at its own offset";
        VLX_STL_ClearMap(g, i);
    }
    const uint32_t nVbn = VLX_STL_LogVbn(g, nLog), nEC = VLX_STL_LogEC(g, nLog);
    VLX_STL_RemoveLog(z, nLbn, nLog);
    const DataSlot s = slot_of(z, nLbn);
    ASSERT_TRUE(s.Garbage());
    ASSERT_EQ(VLX_STL_ReverseGC(z, 1), VLX_STL_SUCCESS);
    VLX_STL_AddFreeList(z, s.Vbn(), s.EC());
    VLX_STL_AddIBlks(z, -1);
    le16_put(s.pBMT + s.o->nMapTbl + 2 * s.nSlot, uint16_t(nVbn));
    le32_put(s.pBMT + s.o->nDBlksEC + 4 * s.nSlot, nEC);
    s.pBMT[s.o->nGBlkFlags + s.nSlot / 8] &= uint8_t(~(1u << (s.nSlot % 8)));
    VLX_STL_LoadBMT(z, nLbn >> z->pstZI->nDBlksPerLAShift);
    ASSERT_EQ(VLX_STL_StoreBMTCtx(z), VLX_STL_SUCCESS);
    ASSERT_EQ(VLX_STL_ReserveMetaPgs(z, 1), VLX_STL_SUCCESS);
    ASSERT_EQ(VLX_STL_StorePMTCtx(z, nLbn), VLX_STL_SUCCESS);
}

::testing::AssertionResult live_block_reads_back()
{
    SectorReference ref(kSctsPerBlk * (kLiveLbn + 1));
    ref.write(kLiveLbn * kSctsPerBlk, kSctsPerBlk, block_data(kLiveLbn).data());
    return reads_back(ref, P20, kLiveLbn * kSctsPerBlk, kSctsPerBlk);
}

class StlWearLevelStep : public ::testing::Test {
protected:
    // The cold block of the zone holds live data; the head of the free list is worn past it.
    void prepare()
    {
        run_checked(phone_, image_.path(), [](Board&) {
            format_with_counts();
            make_live_data_block(kLiveLbn);
            ASSERT_TRUE(live_block_reads_back());
            ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        });
    }

    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlWearLevelStep, ALiveDataBlockIsCopiedToTheWornBlockThatTakesItsSlot)
{
    prepare();
    run_checked(phone_, image_.path(), [](Board&) {
        open_with_threshold_after_boot();
        STLZoneObj* z = zone0();
        const DataSlot s = slot_of(z, kLiveLbn);
        const uint32_t nCold = s.Vbn(), nColdEC = s.EC();
        const uint32_t nHead = VLX_STL_FreeSlot(z, 0);
        const uint32_t nWorn = VLX_STL_FreeVbnAt(z, nHead), nWornEC = VLX_STL_FreeECAt(z, nHead);
        ASSERT_LT(nColdEC + kThreshold, nWornEC);
        ASSERT_EQ(VLX_STL_WearLevelFreeBlk(z, 1), VLX_STL_SUCCESS);
        EXPECT_EQ(s.Vbn(), nWorn);
        EXPECT_EQ(s.EC(), nWornEC + 1) << "the erase before the copy is not counted";
        EXPECT_FALSE(s.Garbage());
        EXPECT_EQ(VLX_STL_FreeVbnAt(z, nHead), nCold);
        EXPECT_EQ(VLX_STL_FreeECAt(z, nHead), nColdEC);
        EXPECT_TRUE(live_block_reads_back());
        expect_each_cluster_block_once(0);
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        VLXStlInfo info{};
        ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        EXPECT_TRUE(live_block_reads_back());
        EXPECT_EQ(slot_of(z, kLiveLbn).Vbn(), nWorn);
    });
}

// Both blocks a write reserves are levelled before it takes one: the first free block
// changes places with the live data block (count 1), the second with a slot's garbage
// block (count 20).
TEST_F(StlWearLevelStep, EachReservedBlockIsLevelled)
{
    prepare();
    run_checked(phone_, image_.path(), [](Board&) {
        open_with_threshold_after_boot();
        STLZoneObj* z = zone0();
        uint32_t nRsvd = 0;
        ASSERT_EQ(VLX_STL_ReserveYFreeBlks(z, STL_NO_DGN, 2, &nRsvd), VLX_STL_SUCCESS);
        EXPECT_EQ(nRsvd, 2u);
        EXPECT_EQ(VLX_STL_FreeECAt(z, VLX_STL_FreeSlot(z, 0)), 1u);
        EXPECT_EQ(VLX_STL_FreeECAt(z, VLX_STL_FreeSlot(z, 1)), 20u);
        EXPECT_EQ(VLX_STL_FreeECAt(z, VLX_STL_FreeSlot(z, 2)), 30u) << "a block not reserved was levelled";
        EXPECT_TRUE(live_block_reads_back());
        expect_each_cluster_block_once(0);
    });
}

class StlWearLevelStepCut : public StlWearLevelStep, public ::testing::WithParamInterface<hw::CutMode> {};

TEST_P(StlWearLevelStepCut, EveryCutOfALiveDataBlockSwap)
{
    prepare();
    SampledPowerCuts cuts;
    cuts.image = image_.path();
    cuts.mode = GetParam();
    cuts.operation = [](const Journal& journal) {
        open_with_threshold_after_boot();
        STLZoneObj* z = zone0();
        const uint16_t nCold = slot_of(z, kLiveLbn).Vbn();
        ASSERT_EQ(VLX_STL_WearLevelFreeBlk(z, 1), VLX_STL_SUCCESS);
        ASSERT_NE(slot_of(z, kLiveLbn).Vbn(), nCold) << "the data block did not move";
        journal.completed(1);
    };
    cuts.check = [](const CutPoint&) {
        open_with_threshold_after_boot();
        expect_each_cluster_block_once(0);
        EXPECT_TRUE(live_block_reads_back());
        // The layer goes on working on what the cut left.
        std::mt19937 rng(5);
        const auto more = sector_data(rng, 24);
        ASSERT_EQ(VLX_STL_Write(0, P20, 3 * kSctsPerBlk, 24, more.data(), 0), VLX_STL_SUCCESS);
        EXPECT_TRUE(live_block_reads_back());
        expect_each_cluster_block_once(0);
    };
    EXPECT_GT(sweep_sampled_power_cuts(cuts), uint32_t(kPgsPerBlk));
}

INSTANTIATE_TEST_SUITE_P(Modes, StlWearLevelStepCut,
                         ::testing::Values(hw::CutMode::Done, hw::CutMode::NotDone, hw::CutMode::Torn),
                         cut_mode_test_name);

// A program or erase that fails at each chip operation of a live data block's swap, the
// block layer's spares used up so that nothing repairs it: the swap reports the failure or
// completes, and either way, before and after a reboot, the block's data reads back and
// every block of the cluster has one owner.
TEST_F(StlWearLevelStep, AFailureAtEachStepOfALiveDataBlockSwapKeepsItsData)
{
    prepare();
    uint64_t nOps = 0;
    {
        // The phone runs in a process of its own: the count comes back through a journal.
        const std::string dry = image_.path() + ".work";
        hw::PlexnandImage::copy(image_.path(), dry);
        const Journal journal(dry + ".journal");
        journal.clear();
        run_checked(phone_, dry, [&](Board& board) {
            open_with_threshold_after_boot();
            const uint64_t before = board.get<hw::Plexnand>().image().plan().ops;
            ASSERT_EQ(VLX_STL_WearLevelFreeBlk(zone0(), 1), VLX_STL_SUCCESS);
            journal.completed(uint32_t(board.get<hw::Plexnand>().image().plan().ops - before));
        });
        const std::vector<uint32_t> v = journal.read();
        ASSERT_EQ(v.size(), 1u);
        nOps = v[0];
    }
    ASSERT_GT(nOps, uint64_t(kPgsPerBlk));
    for (uint64_t nAt = 1; nAt <= nOps; ++nAt) {
        SCOPED_TRACE(::testing::Message() << "chip operation " << nAt << " of " << nOps << " fails");
        const std::string work = image_.path() + ".work";
        hw::PlexnandImage::copy(image_.path(), work);
        run_checked(phone_, work, [&](Board& board) {
            open_with_threshold_after_boot();
            BmlReservoir* pR = GetDevCxt(0)->pstDie[0]->pstRsv;
            for (uint32_t n = 0; GetFreeRB(pR, &n);) {
            }
            hw::PlexnandFaultPlan& plan = board.get<hw::Plexnand>().image().plan();
            plan.failing_ops.insert(plan.ops + nAt);
            VLX_STL_WearLevelFreeBlk(zone0(), 1);
            EXPECT_TRUE(live_block_reads_back());
            expect_each_cluster_block_once(0);
        });
        run_checked(phone_, work, [&](Board&) {
            open_with_threshold_after_boot();
            EXPECT_TRUE(live_block_reads_back());
            expect_each_cluster_block_once(0);
        });
    }
}

// Three groups each with a log open for appends, in the context's list in the order they
// were opened; the first one's log is the coldest block and moves to a worn free block.
TEST_F(StlWearLevelStep, AMovedOpenLogKeepsItsPlaceInTheContextsList)
{
    run_checked(phone_, image_.path(), [](Board&) {
        format_with_counts();
        // No levelling while the logs are opened.
        GetSTLPart(0, P20)->stClstEV.nECDiffThreshold = 0x00FFFFFF;
        for (uint32_t nLbn = 0; nLbn < 3; ++nLbn) {
            std::mt19937 rng(nLbn);
            ASSERT_EQ(VLX_STL_Write(0, P20, nLbn * kSctsPerBlk, 40, sector_data(rng, 40).data(), 0), VLX_STL_SUCCESS);
        }
        STLZoneObj* z = zone0();
        ASSERT_EQ(VLX_STL_NumActLogs(z), 3u);
        auto entry = [z](uint32_t i) {
            const uint8_t* p = z->pCtx + STL_CTX_ACTLOG_OFFSET + STL_ACT_LOG_ENTRY_SIZE * i;
            return std::make_pair(le16_get(p), le16_get(p + 2));
        };
        const auto before = std::vector{entry(0), entry(1), entry(2)};
        ASSERT_EQ(before[0].first, 0u);
        const STLLogGrpHdl g = VLX_STL_GrpView(z, 0);
        ASSERT_EQ(VLX_STL_LogEC(g, VLX_STL_HeadLog(g)), 1u) << "group 0's log is not the least worn block";
        GetSTLPart(0, P20)->stClstEV.nECDiffThreshold = kThreshold;
        ASSERT_EQ(VLX_STL_WearLevelFreeBlk(z, 1), VLX_STL_SUCCESS);
        ASSERT_NE(VLX_STL_LogVbn(g, VLX_STL_HeadLog(g)), before[0].second) << "the log did not move";
        EXPECT_EQ(entry(0), std::make_pair(uint16_t(0), VLX_STL_LogVbn(g, VLX_STL_HeadLog(g))));
        EXPECT_EQ(entry(1), before[1]);
        EXPECT_EQ(entry(2), before[2]);
        expect_each_cluster_block_once(0);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
