// Wear levelling under a skewed workload: nine writes in ten go to a tenth of the
// sectors, the rest to the lower half; the upper half stays as first written. The erase
// counts of data, log and free blocks, and of meta blocks, stay within the levelling
// threshold of each other, and blocks of static data do move.
#include "VLX_STL_Internal.h"
#include "stl_cluster_support.h"

#include <algorithm>
#include <set>

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kUnits = 60;
// A small threshold, so that a test-sized workload reaches it many times over.
constexpr uint32_t kThreshold = 4;

std::set<uint32_t> log_blocks(const STLZoneObj* z, uint32_t nFirstDgn, uint32_t nEndDgn)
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
        ASSERT_EQ(stl_bring_up(kUnits, &info), VLX_STL_SUCCESS);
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
        const std::set<uint32_t> staticBefore = log_blocks(z, nFirstStatic, nGroups);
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
        const std::set<uint32_t> staticAfter = log_blocks(z, nFirstStatic, nGroups);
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

}  // namespace
}  // namespace vorn::ftl_test
