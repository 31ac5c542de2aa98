// The reservation of free blocks: which active group it compacts first, which it leaves
// for a second pass, and when it gives up.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"
#include "stl_test_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kReserveUnits = 36;

void write_pgs(uint32_t nLbn, uint32_t nPgs, uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    const uint32_t n = nPgs * kSctsPerPg;
    ASSERT_EQ(VLX_STL_Write(0, P20, nLbn * kSctsPerBlk, n, sector_data(rng, n).data(), 0), VLX_STL_SUCCESS);
}

uint32_t logs_of(uint32_t nDgn) { return VLX_STL_NumLogs(VLX_STL_GrpView(zone0(), nDgn)); }

// More free blocks than garbage collection alone can give.
uint32_t beyond_collection() { return VLX_STL_NumFBlks(zone0()) + VLX_STL_NumIBlks(zone0()) + 1; }

// Three active groups of two logs each, oldest first: 0 and 1 whose older log still holds
// 16 pages, then 2 whose older log is full and holds none.
void three_active_groups()
{
    for (uint32_t nLbn : {0u, 1u}) {
        write_pgs(nLbn, 64, 10 + nLbn);
        write_pgs(nLbn, 48, 20 + nLbn);
    }
    write_pgs(2, 64, 30);
    write_pgs(2, 64, 31);
    for (uint32_t nLbn : {0u, 1u, 2u})
        ASSERT_EQ(logs_of(nLbn), 2u) << "group " << nLbn;
    ASSERT_EQ(zone0()->stActList.aDgn[0], 2u) << "group 2 is not the newest";
}

class StlReserve : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlReserve, AGroupWhoseEmptiestLogIsFullAndEmptyIsCompactedBeforeOlderOnes)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kReserveUnits, &info), VLX_STL_SUCCESS);
        three_active_groups();
        ASSERT_EQ(VLX_STL_ReserveFreeBlks(zone0(), STL_NO_DGN, beyond_collection()), VLX_STL_SUCCESS);
        EXPECT_EQ(logs_of(2), 1u) << "the group with an empty full log was not compacted";
        EXPECT_EQ(logs_of(0), 2u) << "the oldest group was compacted first";
    });
}

// In the first pass a group holding a block worn past the coldest one by more than the
// threshold is left alone: the blocks it gave back would be the next ones taken. The second
// pass takes the groups in the same order without looking at wear.
TEST_F(StlReserve, AGroupHoldingAWornBlockWaitsForTheSecondPass)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> worn;  // groups whose newest log is worn
        uint32_t nCompacted;
    };
    const Case cases[] = {{"the first in order worn", {2}, 0}, {"every group worn", {0, 1, 2}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchImage image;
        run_checked(phone_, image.path(), [&c](Board&) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(kReserveUnits, &info), VLX_STL_SUCCESS);
            three_active_groups();
            STLZoneObj* z = zone0();
            GetSTLPart(0, P20)->stClstEV.nECDiffThreshold = 4;
            for (uint32_t nDgn : c.worn) {
                const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
                le32_put(g.Log(VLX_STL_HeadLog(g)) + LOG_EC, 100);
            }
            ASSERT_EQ(VLX_STL_ReserveFreeBlks(z, STL_NO_DGN, beyond_collection()), VLX_STL_SUCCESS);
            for (uint32_t nDgn = 0; nDgn < 3; ++nDgn)
                EXPECT_EQ(logs_of(nDgn), nDgn == c.nCompacted ? 1u : 2u) << "group " << nDgn;
        });
    }
}

// Every group holds one log over a data block with no live data: nothing is a merge victim
// and nothing can be compacted. With no log open the reservation gives up after one pass;
// with one open it tries again, but not for ever.
TEST_F(StlReserve, WithNothingToCompactTheReservationGivesUp)
{
    for (const bool bOpenLog : {false, true}) {
        SCOPED_TRACE(bOpenLog ? "a log open" : "no log open");
        ScratchImage image;
        run_checked(phone_, image.path(), [bOpenLog](Board&) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(kReserveUnits, &info), VLX_STL_SUCCESS);
            for (uint32_t nLbn = 0; nLbn < 3; ++nLbn)
                write_pgs(nLbn, 64, 40 + nLbn);
            ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
            ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
            if (bOpenLog)
                write_pgs(3, 8, 50);
            STLZoneObj* z = zone0();
            ASSERT_EQ(VLX_STL_NumActLogs(z), bOpenLog ? 1u : 0u);
            const uint32_t nWant = beyond_collection();
            EXPECT_EQ(VLX_STL_ReserveFreeBlks(z, STL_NO_DGN, nWant), VLX_STL_CRITICAL_ERROR);
            EXPECT_EQ(VLX_STL_NumFBlks(z), nWant - 1) << "garbage collection did not run";
            for (uint32_t nLbn = 0; nLbn < 3; ++nLbn)
                EXPECT_EQ(logs_of(nLbn), 1u);
        });
    }
}

}  // namespace
}  // namespace vorn::ftl_test
