// Deletes, defragmentation and the limits of the free-block reservation.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kDeleteUnits = 60;

class StlDelete : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

::testing::AssertionResult reads(uint32_t nLsn, const std::vector<uint8_t>& want)
{
    std::vector<uint8_t> got(want.size());
    const VLXResult r = VLX_STL_Read(0, P20, nLsn, uint32_t(want.size() / kSct), got.data());
    if (r != VLX_STL_SUCCESS)
        return ::testing::AssertionFailure() << "read gave 0x" << std::hex << r;
    for (size_t s = 0; s < want.size() / kSct; ++s)
        if (std::memcmp(&got[s * kSct], &want[s * kSct], kSct) != 0)
            return ::testing::AssertionFailure() << "sector " << nLsn + s << " differs: byte 0 is "
                                                 << int(got[s * kSct]) << ", not " << int(want[s * kSct]);
    return ::testing::AssertionSuccess();
}

// A log that loses its last valid page does not take the block's other pages with it.
TEST_F(StlDelete, APageRewrittenUntilItsLogIsFullThenDeletedLeavesTheOtherPages)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kDeleteUnits, &info), VLX_STL_SUCCESS);
        std::mt19937 rng(17);
        const auto block = sector_data(rng, 512);
        ASSERT_EQ(VLX_STL_Write(0, P20, 0, 512, block.data(), 0), VLX_STL_SUCCESS);
        for (uint32_t i = 0; i < 140; ++i) {
            const auto page = sector_data(rng, 8);
            ASSERT_EQ(VLX_STL_Write(0, P20, 5 * 8, 8, page.data(), 0), VLX_STL_SUCCESS);
        }
        ASSERT_EQ(VLX_STL_Delete(0, P20, 5 * 8, 8), VLX_STL_SUCCESS);
        const std::vector<uint8_t> before(block.begin(), block.begin() + 5 * 8 * kSct);
        const std::vector<uint8_t> after(block.begin() + 6 * 8 * kSct, block.end());
        EXPECT_TRUE(reads(0, before));
        EXPECT_TRUE(reads(6 * 8, after));
        // Also once the space of the emptied logs has been taken back, and after a reopen.
        for (uint32_t i = 0; i < 300; ++i) {
            const auto other = sector_data(rng, 64);
            ASSERT_EQ(VLX_STL_Write(0, P20, 512 + (i % 20) * 512, 64, other.data(), 0), VLX_STL_SUCCESS);
        }
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        EXPECT_TRUE(reads(0, before));
        EXPECT_TRUE(reads(6 * 8, after));
        std::vector<uint8_t> erased(8 * kSct, 0xFF);
        EXPECT_TRUE(reads(5 * 8, erased)) << "a deleted page reads erased";
    });
}

TEST_F(StlDelete, APartlyDeletedPageStaysUntilTheRestGoes)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kDeleteUnits, &info), VLX_STL_SUCCESS);
        std::mt19937 rng(23);
        const auto pages = sector_data(rng, 16);
        ASSERT_EQ(VLX_STL_Write(0, P20, 80, 16, pages.data(), 0), VLX_STL_SUCCESS);
        // The two parts of page 10 deleted one after the other: the page is gone.
        ASSERT_EQ(VLX_STL_Delete(0, P20, 80, 3), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Delete(0, P20, 83, 5), VLX_STL_SUCCESS);
        EXPECT_TRUE(reads(80, std::vector<uint8_t>(8 * kSct, 0xFF)));
        // Part of page 11 only: its data stays.
        ASSERT_EQ(VLX_STL_Delete(0, P20, 90, 3), VLX_STL_SUCCESS);
        EXPECT_TRUE(reads(88, std::vector<uint8_t>(pages.begin() + 8 * kSct, pages.end())));
    });
}

TEST_F(StlDelete, DefragmentationLeavesOneLogPerGroupAndTheData)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kDeleteUnits, &info), VLX_STL_SUCCESS);
        std::mt19937 rng(29);
        SectorReference ref(4 * 512);
        for (uint32_t i = 0; i < 200; ++i) {
            const uint32_t n = 1 + rng() % 64, nLsn = rng() % (4 * 512 - n);
            const auto d = sector_data(rng, n);
            ASSERT_EQ(VLX_STL_Write(0, P20, nLsn, n, d.data(), 0), VLX_STL_SUCCESS);
            ref.write(nLsn, n, d.data());
        }
        ASSERT_EQ(VLX_STL_Defragment_Safe(0, P20, 0), VLX_STL_SUCCESS);
        const STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        for (uint32_t d = 0; d < 4; ++d)
            EXPECT_LE(VLX_STL_NumLogs(VLX_STL_GrpView(z, d)), 1u) << "group " << d;
        std::vector<uint8_t> got(size_t(4) * 512 * kSct);
        ASSERT_EQ(VLX_STL_Read(0, P20, 0, 4 * 512, got.data()), VLX_STL_SUCCESS);
        EXPECT_LT(ref.first_mismatch(0, 4 * 512, got.data()), 0);
        EXPECT_EQ(VLX_STL_Defragment_Safe(0, 21, 0), VLX_STL_PARTITION_NOT_OPENED);
    });
}

// A delete changes the maps in RAM; the next request stores it. A group left without a valid
// page gives its full logs back then, and the partition keeps that after a power loss.
TEST_F(StlDelete, AGroupLeftWithoutValidPagesGivesItsFullLogsBackWhenTheDeleteIsStored)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kDeleteUnits, &info), VLX_STL_SUCCESS);
        std::mt19937 rng(31);
        ASSERT_EQ(VLX_STL_Write(0, P20, 0, 512, sector_data(rng, 512).data(), 0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Write(0, P20, 0, 64, sector_data(rng, 64).data(), 0), VLX_STL_SUCCESS);
        STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        const STLLogGrpHdl g = VLX_STL_GrpView(z, 0);
        ASSERT_EQ(VLX_STL_NumLogs(g), 2u);
        const uint32_t nFull = VLX_STL_LogVbn(g, VLX_STL_SelectVictimLog(g, false));
        const uint32_t nFree = VLX_STL_NumFBlks(z);
        ASSERT_EQ(VLX_STL_Delete(0, P20, 0, 512), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_NumLogs(g), 2u) << "the delete itself stores nothing";
        EXPECT_TRUE(reads(0, std::vector<uint8_t>(512 * kSct, 0xFF)));
        EXPECT_EQ(VLX_STL_NumLogs(VLX_STL_GrpView(z, 0)), 1u) << "the read stored the delete";
        EXPECT_EQ(VLX_STL_NumFBlks(z), nFree + 1);
        EXPECT_EQ(VLX_STL_FreeVbnAt(z, VLX_STL_FreeSlot(z, nFree)), nFull);
    });
    run_checked(phone_, image_.path(), [](Board&) {
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXStlInfo info{};
        ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_NumLogs(VLX_STL_GrpView(&VLX_STL_GetClstObj(0)->astZone[0], 0)), 1u);
        EXPECT_TRUE(reads(0, std::vector<uint8_t>(512 * kSct, 0xFF)));
    });
}

// Groups of one log each: a defragmentation moves no page and takes no block.
TEST_F(StlDelete, DefragmentingGroupsOfOneLogMovesNothing)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kDeleteUnits, &info), VLX_STL_SUCCESS);
        std::mt19937 rng(37);
        for (uint32_t b = 0; b < 4; ++b)
            ASSERT_EQ(VLX_STL_Write(0, P20, b * 512, 512, sector_data(rng, 512).data(), 0), VLX_STL_SUCCESS);
        STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        uint16_t aVbn[4];
        for (uint32_t d = 0; d < 4; ++d)
            aVbn[d] = VLX_STL_LogVbn(VLX_STL_GrpView(z, d), VLX_STL_HeadLog(VLX_STL_GrpView(z, d)));
        const STLStats before = *z->pstStats;
        ASSERT_EQ(VLX_STL_Defragment_Safe(0, P20, 0), VLX_STL_SUCCESS);
        for (uint32_t d = 0; d < 4; ++d) {
            const STLLogGrpHdl g = VLX_STL_GrpView(z, d);
            ASSERT_EQ(VLX_STL_NumLogs(g), 1u);
            EXPECT_EQ(VLX_STL_LogVbn(g, VLX_STL_HeadLog(g)), aVbn[d]) << "group " << d;
        }
        for (const STLCause c : {STL_CAUSE_USER, STL_CAUSE_COMPACT, STL_CAUSE_WL})
            EXPECT_EQ(z->pstStats->anPgsProgrammed[c], before.anPgsProgrammed[c]) << "cause " << c;
    });
}

// With no free block and nothing to compact, a write that needs a block fails at once.
TEST_F(StlDelete, AReservationThatCannotFreeABlockGivesUp)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kDeleteUnits, &info), VLX_STL_SUCCESS);
        STLZoneObj* z = &VLX_STL_GetClstObj(0)->astZone[0];
        le16_put(z->pCtx + CTX_NUM_FBLKS, 0);
        le32_put(z->pCtx + CTX_NUM_IBLKS, 0);
        std::vector<uint8_t> d(8 * kSct, 0x11);
        EXPECT_EQ(VLX_STL_Write(0, P20, 0, 8, d.data(), 0), VLX_STL_CRITICAL_ERROR);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
