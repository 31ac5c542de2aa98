// The sector layer against a plain reference of sector contents: long seeded random
// workloads of writes, reads, deletes, closes and reopens, on a roomy and on a nearly
// full partition, always read back what the reference holds.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"

#include <set>

namespace vorn::ftl_test {
namespace {

using hw::Board;

struct Workload {
    const char* name;
    uint32_t nUnits;    // of the sector partition
    uint32_t nFillPct;  // share of the sectors the writes go to
    uint32_t nOps;
    uint32_t nSeed;
    uint32_t nMinBlocks;  // logical blocks the writes must reach
};

void PrintTo(const Workload& w, std::ostream* os) { *os << w.name; }

class StlWorkload : public ::testing::TestWithParam<Workload> {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_P(StlWorkload, ReadsBackWhatTheReferenceHolds)
{
    const Workload w = GetParam();
    run_checked(phone_, image_.path(), [&](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(w.nUnits, &info), VLX_STL_SUCCESS);
        ASSERT_EQ(info.nLogSctsPerPage, 8u);
        const uint32_t nSpan = uint32_t(uint64_t(info.nTotalLogScts) * w.nFillPct / 100);
        SectorReference ref(info.nTotalLogScts);
        std::mt19937 rng(w.nSeed);
        std::set<uint32_t> blocks;
        for (uint32_t op = 0; op < w.nOps; ++op) {
            const uint32_t n = 1 + rng() % 64;
            const uint32_t nLsn = rng() % (nSpan - n);
            const uint32_t k = rng() % 100;
            SCOPED_TRACE(::testing::Message()
                         << "seed " << w.nSeed << ", operation " << op << " at " << nLsn << " of " << n);
            if (k < 60) {
                const auto data = sector_data(rng, n);
                ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, n, data.data(), 0), VLX_STL_SUCCESS);
                ref.write(nLsn, n, data.data());
                blocks.insert(nLsn / info.nLogSctsPerUnit);
            } else if (k < 85) {
                ASSERT_TRUE(reads_back(ref, VLX_PARTID_STL0, nLsn, n));
            } else if (k < 97) {
                ASSERT_EQ(VLX_STL_Delete(0, VLX_PARTID_STL0, nLsn, n), VLX_STL_SUCCESS);
                ref.forget(nLsn, n);
            } else {
                ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
                ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
            }
        }
        ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
        for (uint32_t nLsn = 0; nLsn < nSpan; nLsn += 512)
            ASSERT_TRUE(reads_back(ref, VLX_PARTID_STL0, nLsn, std::min<uint32_t>(512, nSpan - nLsn)))
                << "seed " << w.nSeed;
        ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
        // Far more groups than the zone holds in RAM: most are read from their page maps.
        EXPECT_GE(blocks.size(), w.nMinBlocks) << "seed " << w.nSeed;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Workloads, StlWorkload,
    ::testing::Values(Workload{"Roomy", 200, 30, 1000, 1, 3 * (STL_MAX_ACT_GRPS + STL_MAX_INA_GRPS) / 2},
                      Workload{"NearlyFull", 100, 95, 1200, 7, 0}, Workload{"SmallFull", 60, 99, 1000, 11, 0}),
    [](const ::testing::TestParamInfo<Workload>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vorn::ftl_test
