// Which log groups a zone holds in RAM: at most 8 active ones, the most recently written,
// and 16 cached inactive ones; every other group is read from its page map, and what it
// maps reads back.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"

#include <algorithm>

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kFilledGroups = 30;

std::vector<uint16_t> listed(const STLLogGrpList& l) { return {l.aDgn, l.aDgn + l.nNumLogGrps}; }
std::vector<uint16_t> down_from(uint32_t nFirst, uint32_t n)
{
    std::vector<uint16_t> v;
    for (uint32_t i = 0; i < n; ++i)
        v.push_back(uint16_t(nFirst - i));
    return v;
}

class StlLogGroupCache : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlLogGroupCache, EightActiveAndSixteenCachedGroupsTheRestFromFlash)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(200, &info), VLX_STL_SUCCESS);
        SectorReference ref(kFilledGroups * kSctsPerBlk);
        std::mt19937 rng(5);
        auto write = [&](uint32_t nLsn, uint32_t n) {
            const auto d = sector_data(rng, n);
            ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, n, d.data(), 0), VLX_STL_SUCCESS);
            ref.write(nLsn, n, d.data());
        };
        for (uint32_t g = 0; g < kFilledGroups; ++g)
            write(g * kSctsPerBlk + 3, 1);
        const STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        // Most recently written first; evicted groups go to the head of the cache.
        EXPECT_EQ(listed(z->stActList), down_from(kFilledGroups - 1, STL_MAX_ACT_GRPS));
        EXPECT_EQ(listed(z->stInaCache), down_from(kFilledGroups - 1 - STL_MAX_ACT_GRPS, STL_MAX_INA_GRPS));
        // A write to a cached group brings it back; the least recently written active
        // group leaves.
        write(10 * kSctsPerBlk + 9, 2);
        EXPECT_EQ(z->stActList.aDgn[0], 10u);
        EXPECT_FALSE(VLX_STL_IsActGrp(z, kFilledGroups - STL_MAX_ACT_GRPS));
        EXPECT_EQ(z->stInaCache.aDgn[0], kFilledGroups - STL_MAX_ACT_GRPS);
        // Group 0 is in neither list: its page map is read for the lookup, and a delete
        // brings it to the head of the cache.
        EXPECT_EQ(VLX_STL_GrpInRAM(z, 0), nullptr);
        std::vector<uint8_t> got(size_t(kFilledGroups) * kSctsPerBlk * kSct);
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, 0, kFilledGroups * kSctsPerBlk, got.data()), VLX_STL_SUCCESS);
        EXPECT_LT(ref.first_mismatch(0, kFilledGroups * kSctsPerBlk, got.data()), 0);
        ASSERT_EQ(VLX_STL_Delete(0, VLX_PARTID_STL0, 0, 8), VLX_STL_SUCCESS);
        ref.forget(0, 8);
        EXPECT_EQ(z->stInaCache.aDgn[0], 0u);
        EXPECT_LE(z->stInaCache.nNumLogGrps, STL_MAX_INA_GRPS);
        VLXStlInfo again{};
        ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &again, 0), VLX_STL_SUCCESS);
        EXPECT_EQ(z->stActList.nNumLogGrps + z->stInaCache.nNumLogGrps, 0u);
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, 0, kFilledGroups * kSctsPerBlk, got.data()), VLX_STL_SUCCESS);
        EXPECT_LT(ref.first_mismatch(0, kFilledGroups * kSctsPerBlk, got.data()), 0);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
