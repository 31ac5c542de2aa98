#include "VLX_BML_Internal.h"
#include "ftl/testing/bml_test_support.h"
#include "ftl/testing/power_cut_harness.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;
using hw::CutMode;

// Units 10.. belong to the raw partition: its first block is block 10.
constexpr uint32_t kVpnOfUnit10 = 10 * 64;
constexpr uint32_t kBaseline = kVpnOfUnit10 + 64;  // unit 11: data that was there before

class PowerCut : public ::testing::TestWithParam<CutMode> {
protected:
    // A formatted volume with a block of data in unit 11, then whatever `more` adds.
    void prepare(const std::function<void()>& more = {})
    {
        run_checked(phone_, image_.path(), [&](Board&) {
            ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            ASSERT_EQ(write_pages(kBaseline, 64), VLX_BML_SUCCESS);
            ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
            if (more)
                more();
            ASSERT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
        });
    }

    void fault(const std::function<void(hw::PlexnandFaultPlan&)>& edit)
    {
        hw::PlexnandImage cells = image_.open();
        edit(cells.plan());
        cells.save_plan();
    }

    uint32_t sweep(std::function<void(const Journal&)> operation,
                   std::function<void(const std::vector<uint32_t>&)> check)
    {
        PowerCutScenario s{image_.path(), std::move(operation), std::move(check), {GetParam()}};
        return sweep_power_cuts(s);
    }

    ScratchImage image_;
    hw::Phone phone_;
};

bool has(const std::vector<uint32_t>& steps, uint32_t step)
{
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

TEST_P(PowerCut, FormatLeavesEitherNoVolumeOrAWholeOne)
{
    const uint32_t ops = sweep([](const Journal&) { ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS); },
                               [](const std::vector<uint32_t>&) {
                                   VLXResult r = open_volume();
                                   if (r == VLX_BML_NO_UPCB || r == VLX_BML_NO_LPCB) {
                                       ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
                                       r = VLX_BML_Open(0, 0);
                                   }
                                   ASSERT_EQ(r, VLX_BML_SUCCESS);
                                   VLXPartI pi{};
                                   ASSERT_EQ(VLX_BML_GetFullPartI(0, &pi), VLX_BML_SUCCESS);
                                   EXPECT_EQ(pi.nNumOfPartEntry, 3u);
                                   EXPECT_EQ(write_pages(kVpnOfUnit10, 2), VLX_BML_SUCCESS);
                                   EXPECT_TRUE(pages_read_back(kVpnOfUnit10, 2));
                               });
    EXPECT_GT(ops, 44u);  // every reservoir block erased, then the pool control blocks written
}

TEST_P(PowerCut, ReplacingABlockThatFailsToProgramLosesNoCompletedWrite)
{
    prepare();
    fault([](hw::PlexnandFaultPlan& plan) { plan.once_program_pages.insert({10, 5}); });
    const uint32_t ops = sweep(
        [](const Journal& journal) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            ASSERT_EQ(write_pages(kVpnOfUnit10, 8), VLX_BML_SUCCESS);
            ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
            journal.completed(1);
        },
        [](const std::vector<uint32_t>& completed) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            EXPECT_TRUE(pages_read_back(kBaseline, 64));
            if (has(completed, 1)) {
                EXPECT_TRUE(pages_read_back(kVpnOfUnit10, 8));
            }
        });
    EXPECT_GT(ops, 12u);  // 8 programs, the REF back-up, the copy, the pool control block
}

TEST_P(PowerCut, ReplacingABlockThatFailsToEraseLosesNoCompletedWrite)
{
    prepare([] { ASSERT_EQ(write_pages(kVpnOfUnit10, 3), VLX_BML_SUCCESS); });
    fault([](hw::PlexnandFaultPlan& plan) { plan.bad_erase_blocks.insert(11); });
    sweep(
        [](const Journal& journal) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            uint32_t nVun = 11;
            ASSERT_EQ(VLX_BML_Erase(0, &nVun, 1, 0), VLX_BML_SUCCESS);
            ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
            journal.completed(1);
            ASSERT_EQ(write_pages(kBaseline, 2, 1), VLX_BML_SUCCESS);
            ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
            journal.completed(2);
        },
        [](const std::vector<uint32_t>& completed) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            EXPECT_TRUE(pages_read_back(kVpnOfUnit10, 3));
            if (has(completed, 2)) {
                EXPECT_TRUE(pages_read_back(kBaseline, 2, 1));
            }
        });
}

TEST_P(PowerCut, StoringTheRefreshListAfterADisturbedReadKeepsTheData)
{
    prepare();
    fault([](hw::PlexnandFaultPlan& plan) { plan.flips[{11, 3, 2}] = 2; });
    sweep(
        [](const Journal&) {
            ASSERT_EQ(open_volume(VLX_BML_FLAG_DO_NOT_REFRESH), VLX_BML_SUCCESS);
            EXPECT_TRUE(pages_read_back(kBaseline, 64));
        },
        [](const std::vector<uint32_t>&) {
            ASSERT_EQ(open_volume(VLX_BML_FLAG_DO_NOT_REFRESH), VLX_BML_SUCCESS);
            EXPECT_TRUE(pages_read_back(kBaseline, 64));
        });
}

TEST_P(PowerCut, EveryStepOfARefreshCanBeCutAndTheBlockSurvives)
{
    // Unit 12 holds four pages; its third reads with two flipped bits, so it is listed for
    // refresh, and the next open refreshes it.
    constexpr uint32_t kVpn = 12 * 64;
    prepare([] { ASSERT_EQ(write_pages(kVpn, 4), VLX_BML_SUCCESS); });
    fault([](hw::PlexnandFaultPlan& plan) { plan.flips[{12, 2, 5}] = 2; });
    run_checked(phone_, image_.path(), [](Board&) {
        ASSERT_EQ(open_volume(VLX_BML_FLAG_DO_NOT_REFRESH), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(kVpn, 4));
        uint8_t count[4] = {};
        uint32_t nRet = 0;
        ASSERT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_GET_NUMOFERB, nullptr, 0, count, 4, &nRet), VLX_BML_SUCCESS);
        EXPECT_EQ(count[0], 1);
    });
    const uint32_t ops = sweep([](const Journal&) { ASSERT_EQ(open_volume(), VLX_BML_SUCCESS); },
                               [](const std::vector<uint32_t>&) {
                                   // A refresh that power cut short is finished even when refreshing is not asked for.
                                   ASSERT_EQ(open_volume(VLX_BML_FLAG_DO_NOT_REFRESH), VLX_BML_SUCCESS);
                                   EXPECT_TRUE(pages_read_back(kVpn, 4));
                                   EXPECT_TRUE(pages_read_back(kBaseline, 64));
                               });
    EXPECT_GT(ops, 8u);  // the pages copied to the REF block and back, the list stored twice
}

TEST_P(PowerCut, StoringThePartitionExtensionKeepsTheOldOrTheNewOne)
{
    prepare();
    sweep(
        [](const Journal& journal) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            VLXPIExt ext{};
            ext.nID = 7;
            ext.nSizeOfData = 3;
            ext.nData[0] = 0xAB;
            ASSERT_EQ(VLX_BML_StorePIExt(0, &ext, 0), VLX_BML_SUCCESS);
            journal.completed(1);
        },
        [](const std::vector<uint32_t>& completed) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            VLXPIExt ext{};
            ASSERT_EQ(VLX_BML_LoadPIExt(0, &ext, 0), VLX_BML_SUCCESS);
            if (has(completed, 1)) {
                EXPECT_EQ(ext.nID, 7u);
            }
            EXPECT_TRUE(ext.nID == 7u || ext.nID == 0xFFFFFFFFu) << ext.nID;
            EXPECT_TRUE(pages_read_back(kBaseline, 64));
        });
}

VLXResult store_ext(uint32_t nID)
{
    VLXPIExt ext{};
    ext.nID = nID;
    ext.nSizeOfData = 4;
    return VLX_BML_StorePIExt(0, &ext, 0);
}

uint32_t loaded_ext()
{
    VLXPIExt ext{};
    EXPECT_EQ(VLX_BML_LoadPIExt(0, &ext, 0), VLX_BML_SUCCESS);
    return ext.nID;
}

TEST_P(PowerCut, APoolControlBlockThatFailsKeepsItsTablesUntilAnotherCopyIsWritten)
{
    // The first store after a mount writes a fresh UPCB copy, the second appends to it. That
    // append fails, and so does the erase of the first free block taken in its place: until
    // the next one holds a confirmed copy, the first store's tables are the newest.
    prepare();
    const std::string probe = image_.path() + ".probe";
    hw::PlexnandImage::copy(image_.path(), probe);
    const Journal where(probe + ".where");
    where.clear();
    run_checked(phone_, probe, [&](Board&) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        ASSERT_EQ(store_ext(1), VLX_BML_SUCCESS);
        const BmlDieCxt* pstDie = GetDevCxt(0)->pstDie[0];
        uint32_t nFree = pstDie->pstRsv->nLastSbnOfRsvr;  // free blocks are taken from the top down
        while (IsAllocRB(pstDie->pstRsv, nFree))
            --nFree;
        for (uint32_t n : {uint32_t(pstDie->pstRsvSh->nUPCBSbn), uint32_t(pstDie->pstRsvSh->nNextUPCBPgOff), nFree})
            where.completed(n);
    });
    const std::vector<uint32_t> at = where.read();
    ASSERT_EQ(at.size(), 3u);
    fault([&](hw::PlexnandFaultPlan& plan) {
        plan.once_program_pages.insert({at[0], at[1]});
        plan.once_erase_blocks.insert(at[2]);
    });
    const uint32_t ops = sweep(
        [](const Journal& journal) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            ASSERT_EQ(store_ext(1), VLX_BML_SUCCESS);
            journal.completed(1);
            ASSERT_EQ(store_ext(2), VLX_BML_SUCCESS);
            journal.completed(2);
        },
        [](const std::vector<uint32_t>& completed) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            const uint32_t nID = loaded_ext();
            if (has(completed, 2)) {
                EXPECT_EQ(nID, 2u);
            } else if (has(completed, 1)) {
                EXPECT_TRUE(nID == 1u || nID == 2u) << nID;
            }
            EXPECT_TRUE(pages_read_back(kBaseline, 64));
            EXPECT_EQ(store_ext(3), VLX_BML_SUCCESS);
            EXPECT_EQ(loaded_ext(), 3u);
        });
    EXPECT_GT(ops, 15u);  // a fresh copy, the failed append, the failed erase, the copy that holds
}

INSTANTIATE_TEST_SUITE_P(Modes, PowerCut, ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         cut_mode_test_name);

}  // namespace
}  // namespace vorn::ftl_test
