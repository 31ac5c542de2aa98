// Compaction of a log group: what a move that fails leaves behind.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"
#include "stl_test_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kCompactionUnits = 36;

class StlCompaction : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

// Logical block 0 rewritten from its start in ever shorter runs, each too long for the
// room its log has left: eight logs, the newest holding pages 0-35, each older one the four
// pages its successor's run fell short of (the oldest 60-63).
// Each run goes to the reference when bWrite is clear, to the partition when it is set.
void fill_eight_logs(SectorReference* pRef, bool bWrite)
{
    std::mt19937 rng(41);
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t nPgs = kPgsPerBlk - 4 * k;
        const auto d = sector_data(rng, nPgs * kSctsPerPg);
        pRef->write(0, nPgs * kSctsPerPg, d.data());
        if (bWrite) {
            ASSERT_EQ(VLX_STL_Write(0, P20, 0, nPgs * kSctsPerPg, d.data(), 0), VLX_STL_SUCCESS);
        }
    }
    if (!bWrite)
        return;
    const STLLogGrpHdl g = VLX_STL_GrpView(zone0(), 0);
    ASSERT_EQ(VLX_STL_NumLogs(g), 8u);
    for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
        ASSERT_EQ(VLX_STL_LogValidPgs(g, l), l == VLX_STL_HeadLog(g) ? 36u : 4u);
}

// Every page of logical block 0 reads back, but the unreadable one reports its failure.
void expect_block0_reads_back(const SectorReference& ref, uint32_t nUnreadablePg)
{
    std::vector<uint8_t> got(kSctsPerPg * kSct);
    for (uint32_t pg = 0; pg < kPgsPerBlk; ++pg) {
        const VLXResult r = VLX_STL_Read(0, P20, pg * kSctsPerPg, kSctsPerPg, got.data());
        if (pg == nUnreadablePg) {
            EXPECT_EQ(VLX_RETURN_MAJOR(r), VLX_RETURN_MAJOR(VLX_BML_READ_ERROR)) << "page " << pg;
            continue;
        }
        ASSERT_EQ(r, VLX_STL_SUCCESS) << "page " << pg;
        EXPECT_LT(ref.first_mismatch(pg * kSctsPerPg, kSctsPerPg, got.data()), 0) << "page " << pg;
    }
}

// A move whose source page cannot be read: the victims keep their pages, the block taken
// for the new log goes back to the free list, worn by its erase, and the partition takes no
// more writes; after a reboot every page but the unreadable one reads back.
TEST_F(StlCompaction, AFailedMoveKeepsTheVictimsAndLocksThePartition)
{
    SectorReference ref(5 * kPgsPerBlk * kSctsPerPg);
    fill_eight_logs(&ref, false);
    // The oldest log and the emptiest one from the newest on (pages 36-39) are the victims.
    constexpr uint32_t kBadPg = 37;
    run_checked(phone_, image_.path(), [&](Board& board) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kCompactionUnits, &info), VLX_STL_SUCCESS);
        fill_eight_logs(&ref, true);
        STLZoneObj* z = zone0();
        const STLLogGrpHdl g = VLX_STL_GrpView(z, 0);
        uint16_t aBlks[8];
        for (uint32_t l = 0; l < 8; ++l)
            aBlks[l] = VLX_STL_LogVbn(g, l);
        const uint32_t nSecond = VLX_STL_NextLog(g, VLX_STL_HeadLog(g));
        board.get<hw::Plexnand>().image().plan().flips[{kStlFirstUnit + VLX_STL_LogVbn(g, nSecond), kBadPg, 0}] = 8;
        const uint32_t nFree = VLX_STL_NumFBlks(z);
        const uint32_t nTaken = VLX_STL_FreeVbnAt(z, VLX_STL_FreeSlot(z, 0));
        const uint32_t nTakenEC = VLX_STL_FreeECAt(z, VLX_STL_FreeSlot(z, 0));

        // Thirty pages do not fit in the newest log's room: the eight logs make room first.
        std::vector<uint8_t> d(30 * kSctsPerPg * kSct, 0x5A);
        EXPECT_EQ(VLX_STL_Write(0, P20, 0, 30 * kSctsPerPg, d.data(), 0), VLX_BML_READ_ERROR);
        EXPECT_EQ(VLX_STL_Write(0, P20, 2000, 8, d.data(), 0), VLX_STL_PARTITION_LOCKED);
        EXPECT_EQ(VLX_STL_Delete(0, P20, 2000, 8), VLX_STL_PARTITION_LOCKED);

        ASSERT_EQ(VLX_STL_NumLogs(g), 8u);
        for (uint32_t l = 0; l < 8; ++l)
            EXPECT_EQ(VLX_STL_LogVbn(g, l), aBlks[l]) << "log " << l;
        ASSERT_EQ(VLX_STL_NumFBlks(z), nFree);
        const uint32_t nTail = VLX_STL_FreeSlot(z, nFree - 1);
        EXPECT_EQ(VLX_STL_FreeVbnAt(z, nTail), nTaken);
        EXPECT_EQ(VLX_STL_FreeECAt(z, nTail), nTakenEC + 1);
        expect_block0_reads_back(ref, kBadPg);
    });
    run_checked(phone_, image_.path(), [&](Board&) {
        ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXStlInfo info{};
        ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        expect_block0_reads_back(ref, kBadPg);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
