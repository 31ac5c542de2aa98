// Merge marks: the page-map directory's flags of the groups that need a merge, as the
// flash holds them, and the reservation that takes its merge victims from them.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"
#include "stl_test_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kMergeMarkUnits = 36;

class StlMergeMark : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

void write(uint32_t nLsn, uint32_t n, uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    ASSERT_EQ(VLX_STL_Write(0, P20, nLsn, n, sector_data(rng, n).data(), 0), VLX_STL_SUCCESS);
}

// Logical block nBlk written whole, then its first pages again: a second log.
void two_logs(uint32_t nBlk, uint32_t nSeed)
{
    write(nBlk * kSctsPerBlk, kSctsPerBlk, nSeed);
    write(nBlk * kSctsPerBlk, 80, nSeed + 1);
    ASSERT_EQ(VLX_STL_NumLogs(VLX_STL_GrpView(zone0(), nBlk)), 2u);
}

// The merge flags of groups 0..n-1 in the newest directory header on flash, read through
// the block layer in a boot that has not opened the sector layer.
std::vector<bool> flags_on_flash(uint32_t n)
{
    EXPECT_EQ(open_volume(), VLX_BML_SUCCESS);
    FlashIoRig rig;
    EXPECT_EQ(rig.attach(), VLX_BML_SUCCESS);
    rig.io.nZoneID = 0;
    STLRootInfo ri{};
    EXPECT_EQ(VLX_STL_LoadRootInfo(&rig.io, &ri), VLX_STL_SUCCESS);
    STLMetaLayout ml{};
    EXPECT_EQ(VLX_STL_InitMetaLayout({4096, 0, 3, 0, 6}, &ml), VLX_STL_SUCCESS);
    std::vector<uint8_t> hdr(ml.nDirHdrBufSize);
    uint32_t nIdx = 0;
    EXPECT_EQ(VLX_STL_FindNewestHeader(&rig.io, STLDirHdr{&ri.aZone[0], &ml, hdr.data()}, &nIdx), VLX_STL_SUCCESS);
    const STLPMTDir d = VLX_STL_PMTDirOf(ri.aZone[0], ml, hdr.data());
    std::vector<bool> v;
    for (uint32_t g = 0; g < n; ++g)
        v.push_back(VLX_STL_MergeBit(d, g));
    return v;
}

// Closed and opened again, the next meta page goes to a fresh meta block behind a new
// header: the header then holds the marks as RAM does.
void store_a_header()
{
    ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
    VLXStlInfo info{};
    ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
    write(4 * kSctsPerBlk, 8, 99);
}

// A group is marked when it gets a second log, and unmarked by the compaction that leaves
// it one; the header on flash follows.
TEST_F(StlMergeMark, TheFlagsOnFlashFollowTheGroupsThatNeedAMerge)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kMergeMarkUnits, &info), VLX_STL_SUCCESS);
        two_logs(0, 10);
        write(1 * kSctsPerBlk, kSctsPerBlk, 20);
        two_logs(2, 30);
        store_a_header();
    });
    run_checked(phone_, image_.path(), [](Board&) {
        EXPECT_EQ(flags_on_flash(4), (std::vector<bool>{true, false, true, false}));
    });
    run_checked(phone_, image_.path(), [](Board&) {
        stl_open_after_boot();
        ASSERT_EQ(VLX_STL_Defragment_Safe(0, P20, 0), VLX_STL_SUCCESS);
        EXPECT_FALSE(VLX_STL_IsMergeVictimGrp(zone0(), 0));
        store_a_header();
    });
    run_checked(phone_, image_.path(), [](Board&) {
        EXPECT_EQ(flags_on_flash(4), (std::vector<bool>{false, false, false, false}));
    });
}

// Without a new header the mark reaches flash in the context of the meta page stored with
// it: an open that replays that page has it.
TEST_F(StlMergeMark, AnOpenReplaysTheMarkTheContextNotes)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kMergeMarkUnits, &info), VLX_STL_SUCCESS);
        two_logs(3, 40);
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
    });
    run_checked(phone_, image_.path(), [](Board&) {
        EXPECT_EQ(flags_on_flash(4), (std::vector<bool>{false, false, false, false})) << "the header predates it";
    });
    run_checked(phone_, image_.path(), [](Board&) {
        stl_open_after_boot();
        EXPECT_TRUE(VLX_STL_IsMergeVictimGrp(zone0(), 3));
    });
}

// Of two groups that need a merge at the same cost, the reservation takes the marked one,
// not the one the cost alone would give.
TEST_F(StlMergeMark, TheReservationTakesItsMergeVictimsFromTheMarks)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kMergeMarkUnits, &info), VLX_STL_SUCCESS);
        two_logs(0, 50);
        two_logs(1, 60);
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        STLZoneObj* z = zone0();
        ASSERT_TRUE(VLX_STL_IsMergeVictimGrp(z, 0));
        ASSERT_TRUE(VLX_STL_IsMergeVictimGrp(z, 1));
        VLX_STL_SetMergeVictimGrp(z, 0, false);
        // Garbage collection alone cannot give that many.
        const uint32_t nWant = VLX_STL_NumFBlks(z) + VLX_STL_NumIBlks(z) + 1;
        ASSERT_EQ(VLX_STL_ReserveFreeBlks(z, STL_NO_DGN, nWant), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_NumLogs(VLX_STL_GrpView(z, 0)), 2u) << "the unmarked group was merged";
        EXPECT_EQ(VLX_STL_NumLogs(VLX_STL_GrpView(z, 1)), 1u) << "the marked group was not";
    });
}

}  // namespace
}  // namespace vorn::ftl_test
