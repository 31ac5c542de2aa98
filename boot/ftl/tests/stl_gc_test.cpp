// Garbage collection and its reverse over the logical areas of a zone: the GC scan bitmap
// that lets the collection skip the areas it found without garbage.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

// Two logical areas of 512 data-block slots.
constexpr uint32_t kTwoAreaUnits = 600;

class StlGC : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

bool scan_bit(const STLZoneObj* z, uint32_t nLan) { return (z->pGCScanBitmap[nLan >> 3] >> (nLan & 7) & 1u) != 0; }

// Data-block slots of an area that hold a block.
uint32_t slots_in_use(const STLZoneObj* z, uint32_t nLan)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < VLX_STL_SlotsOfArea(*z->pstZI, nLan); ++i)
        n += le16_get(VLX_STL_BMTOf(z, nLan) + z->stBO.nMapTbl + 2 * i) != STL_NO_VBN ? 1 : 0;
    return n;
}

uint16_t bmt_page(const STLZoneObj* z, uint32_t nLan) { return le16_get(z->pDirHdrBuf + z->stHO.nBMTDir + 2 * nLan); }

TEST_F(StlGC, TheCollectionSkipsAreasItFoundCleanAndStopsWithAFullFreeList)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kTwoAreaUnits, &info), VLX_STL_SUCCESS);
        STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        ASSERT_EQ(z->pstZI->nNumLA, 2u);
        EXPECT_TRUE(scan_bit(z, 0) && scan_bit(z, 1)) << "every area may hold garbage after set-up";
        const uint32_t nMax = z->pstML->nMaxFreeSlots;
        const uint32_t nArea0 = slots_in_use(z, 0), nArea1 = slots_in_use(z, 1);

        // Area 0 found clean before: its garbage stays; area 1's fills the free list.
        VLX_STL_UpdateGCScanBitmap(z, 0, false);
        const uint16_t nPage1 = bmt_page(z, 1);
        ASSERT_EQ(VLX_STL_GC(z), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_NumFBlks(z), nMax);
        EXPECT_EQ(slots_in_use(z, 0), nArea0);
        EXPECT_EQ(slots_in_use(z, 1), nArea1 - (nMax - z->pstZI->nNumFBlks));
        EXPECT_NE(bmt_page(z, 1), nPage1) << "the changed area is stored at once";
        EXPECT_TRUE(scan_bit(z, 1)) << "a collection stopped by a full free list leaves garbage behind";

        // Blocks parked by the reverse collection make their area one to scan again.
        VLX_STL_UpdateGCScanBitmap(z, 1, false);
        ASSERT_EQ(VLX_STL_ReverseGC(z, 8), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_NumFBlks(z), nMax - 8);
        EXPECT_TRUE(scan_bit(z, 1));
        EXPECT_FALSE(scan_bit(z, 0));
    });
}

TEST_F(StlGC, AnAreaCollectedToItsEndIsNotScannedAgain)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kTwoAreaUnits, &info), VLX_STL_SUCCESS);
        STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        // Area 1's slots go to the free list a free list at a time.
        VLX_STL_UpdateGCScanBitmap(z, 0, false);
        VLX_STL_LoadBMT(z, 1);
        for (uint32_t nRound = 0; slots_in_use(z, 1) != 0 && nRound < 64; ++nRound) {
            while (VLX_STL_NumFBlks(z) != 0) {
                uint32_t nVbn = 0, nEC = 0;
                ASSERT_EQ(VLX_STL_GetFreeBlk(z, &nVbn, &nEC), VLX_STL_SUCCESS);
            }
            ASSERT_EQ(VLX_STL_GC(z), VLX_STL_SUCCESS);
        }
        ASSERT_EQ(slots_in_use(z, 1), 0u);
        EXPECT_FALSE(scan_bit(z, 1));
        // With no area flagged, nothing is collected although area 0 holds garbage.
        while (VLX_STL_NumFBlks(z) != 0) {
            uint32_t nVbn = 0, nEC = 0;
            ASSERT_EQ(VLX_STL_GetFreeBlk(z, &nVbn, &nEC), VLX_STL_SUCCESS);
        }
        ASSERT_EQ(VLX_STL_GC(z), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_NumFBlks(z), 0u);
        EXPECT_GT(slots_in_use(z, 0), 0u);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
