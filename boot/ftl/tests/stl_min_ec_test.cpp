// The zone's erase-count minima (least-worn data block of each area, least-worn log block
// of each eight data groups, and which of those is smallest) stay equal to a recount over
// every block map and log group through a workload with wear levelling, deletes, closes
// and reopens; the recount lives here, not in the layer.
#include "VLX_STL_Internal.h"
#include "ftl/testing/power_cut_harness.h"
#include "stl_api_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;
using hw::CutMode;

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The least-worn log block of data groups [nFirst, nEnd), counted from the logs themselves.
uint32_t recount_log_min(STLZoneObj* z, uint32_t nFirst, uint32_t nEnd)
{
    uint32_t nMin = kNone;
    for (uint32_t d = nFirst; d < nEnd && d < z->pstZI->nMaxPMTDirEntry; ++d) {
        const STLLogGrpHdl g = VLX_STL_GrpView(z, d);
        for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
            nMin = std::min(nMin, VLX_STL_LogEC(g, l));
    }
    return nMin;
}

// The named log block really is in the named group with the named count.
bool holds_log(STLZoneObj* z, const STLPMTWLGrp& w)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, w.nDgn);
    const uint32_t l = VLX_STL_SearchLog(g, w.nMinVbn);
    return l != STL_NO_LOG && VLX_STL_LogEC(g, l) == w.nMinEC;
}

::testing::AssertionResult minima_match_recount(STLZoneObj* z)
{
    const STLZoneInfo& zi = *z->pstZI;
    uint32_t nZoneData = kNone;
    for (uint32_t a = 0; a < zi.nNumLA; ++a) {
        const uint8_t* pBMT = VLX_STL_BMTOf(z, a);
        uint32_t nMin = kNone;
        for (uint32_t i = 0; i < VLX_STL_SlotsOfArea(zi, a); ++i)
            if (le16_get(pBMT + z->stBO.nMapTbl + 2 * i) != STL_NO_VBN)
                nMin = std::min(nMin, le32_get(pBMT + z->stBO.nDBlksEC + 4 * i));
        if (VLX_STL_AreaMinEC(z, a) != nMin)
            return ::testing::AssertionFailure()
                   << "area " << a << " minimum " << VLX_STL_AreaMinEC(z, a) << ", recount " << nMin;
        const uint32_t i = VLX_STL_AreaMinECIdx(z, a);
        if (nMin != kNone && le32_get(pBMT + z->stBO.nDBlksEC + 4 * i) != nMin)
            return ::testing::AssertionFailure() << "area " << a << " names slot " << i << " for its minimum";
        nZoneData = std::min(nZoneData, nMin);
    }
    const uint32_t nLan = VLX_STL_MinECLan(z);
    const uint32_t nLanMin = nLan == STL_NO_LAN ? kNone : VLX_STL_AreaMinEC(z, nLan);
    if (nLanMin != nZoneData)
        return ::testing::AssertionFailure()
               << "least-worn area " << nLan << " has " << nLanMin << ", recount " << nZoneData;
    uint32_t nZoneLog = kNone;
    for (uint32_t w = 0; w < VLX_STL_NumPMTWLGrps(z); ++w) {
        const STLPMTWLGrp g = VLX_STL_GetPMTWLGrp(z, w);
        const uint32_t nMin = recount_log_min(z, w * STL_DGNS_PER_WLGRP, (w + 1) * STL_DGNS_PER_WLGRP);
        if (g.nMinEC != nMin)
            return ::testing::AssertionFailure()
                   << "wear-level group " << w << " minimum " << g.nMinEC << ", recount " << nMin;
        if (nMin != kNone && (g.nDgn / STL_DGNS_PER_WLGRP != w || !holds_log(z, g)))
            return ::testing::AssertionFailure() << "wear-level group " << w << " names group " << g.nDgn << " block "
                                                 << g.nMinVbn << ", which does not hold it";
        nZoneLog = std::min(nZoneLog, nMin);
    }
    const uint32_t nIdxMin = VLX_STL_GetPMTWLGrp(z, VLX_STL_MinECPMTIdx(z)).nMinEC;
    if (nIdxMin != nZoneLog)
        return ::testing::AssertionFailure()
               << "least-worn wear-level group has " << nIdxMin << ", recount " << nZoneLog;
    return ::testing::AssertionSuccess();
}

class StlMinEC : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlMinEC, MinimaMatchARecountThroughAWorkload)
{
    run_checked(phone_, image_.path(), [&](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(60, &info), VLX_STL_SUCCESS);
        // A small threshold, so that wear levelling moves cold blocks many times.
        GetSTLPart(0, VLX_PARTID_STL0)->stClstEV.nECDiffThreshold = 4;
        STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        ASSERT_TRUE(minima_match_recount(z)) << "after format";
        const uint32_t nTotal = info.nTotalLogScts;
        SectorReference ref(nTotal);
        const uint32_t nSeed = 11;
        std::mt19937 rng(nSeed);
        for (uint32_t nLsn = 0; nLsn + 64 <= nTotal; nLsn += 64) {
            const auto d = sector_data(rng, 64);
            ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, 64, d.data(), 0), VLX_STL_SUCCESS);
            ref.write(nLsn, 64, d.data());
        }
        ASSERT_TRUE(minima_match_recount(z)) << "after the fill";
        const uint32_t nHot = nTotal / 10;
        for (uint32_t op = 0; op < 400; ++op) {
            SCOPED_TRACE(::testing::Message() << "seed " << nSeed << ", operation " << op);
            const uint32_t n = 1 + rng() % 64;
            const uint32_t nLsn = rng() % 10 != 0 ? rng() % (nHot - n) : rng() % (nTotal - n);
            const uint32_t k = rng() % 100;
            if (k < 85) {
                const auto d = sector_data(rng, n);
                ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, n, d.data(), 0), VLX_STL_SUCCESS);
                ref.write(nLsn, n, d.data());
            } else if (k < 97) {
                ASSERT_EQ(VLX_STL_Delete(0, VLX_PARTID_STL0, nLsn, n), VLX_STL_SUCCESS);
                ref.forget(nLsn, n);
            } else {
                ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
                ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
            }
            ASSERT_TRUE(minima_match_recount(z));
        }
        for (uint32_t nLsn = 0; nLsn < nTotal; nLsn += 512)
            ASSERT_TRUE(reads_back(ref, VLX_PARTID_STL0, nLsn, std::min<uint32_t>(512, nTotal - nLsn)));
        ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
    });
}

// A power cut at any program or erase of writes that open new logs (and so change the
// least-worn log blocks): the zone that opens after it knows its minima exactly.
class StlMinECPowerCut : public ::testing::TestWithParam<CutMode> {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_P(StlMinECPowerCut, MinimaMatchARecountAfterACut)
{
    constexpr uint32_t kPartitionUnits = 60;
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kPartitionUnits, &info), VLX_STL_SUCCESS);
        std::mt19937 rng(5);
        for (uint32_t nLsn = 0; nLsn + 64 <= info.nTotalLogScts; nLsn += 64)
            ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, 64, sector_data(rng, 64).data(), 0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
    });
    PowerCutScenario s;
    s.image = image_.path();
    s.modes = {GetParam()};
    s.operation = [](const Journal& journal) {
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXStlInfo info{};
        ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
        std::mt19937 rng(6);
        // Rewrites of a full logical block: each opens a log in its group.
        for (uint32_t i = 0; i < 3; ++i) {
            ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, 512 * i, 64, sector_data(rng, 64).data(), 0), VLX_STL_SUCCESS);
            journal.completed(i);
        }
        ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
    };
    s.check = [](const std::vector<uint32_t>&) {
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXStlInfo info{};
        ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
        EXPECT_TRUE(minima_match_recount(&VLX_STL_GetClstObj(0)->astZone[0]));
    };
    EXPECT_GT(sweep_power_cuts(s), 3u);
}

INSTANTIATE_TEST_SUITE_P(Modes, StlMinECPowerCut, ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         cut_mode_test_name);

}  // namespace
}  // namespace vorn::ftl_test
