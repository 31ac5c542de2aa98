// The buffer unit: a partial last page of a sequential write is parked in the buffer block,
// read together with the older copy, superseded, flushed, moved to a fresh block when the
// buffer block fills, and found again after a close or a power cut.
#include "VLX_STL_Internal.h"
#include "stl_api_support.h"
#include "stl_test_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kBufferUnitUnits = 200;
constexpr uint32_t kBlock2 = 2 * kSctsPerBlk;
constexpr uint32_t kParkedLpn = 2 * 64 + 1;  // page 1 of logical block 2

class StlBufferUnit : public ::testing::Test {
protected:
    void write(uint32_t nLsn, uint32_t n)
    {
        const auto d = sector_data(rng_, n);
        ASSERT_EQ(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, n, d.data(), 0), VLX_STL_SUCCESS) << "at " << nLsn;
        ref_.write(nLsn, n, d.data());
    }
    void erase(uint32_t nLsn, uint32_t n)
    {
        ASSERT_EQ(VLX_STL_Delete(0, VLX_PARTID_STL0, nLsn, n), VLX_STL_SUCCESS);
        ref_.forget(nLsn, n);
    }
    // Sectors that must read erased: deleted before anything was written over them.
    void expect_erased(uint32_t nLsn, uint32_t n)
    {
        std::vector<uint8_t> got(size_t(n) * kSct);
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, nLsn, n, got.data()), VLX_STL_SUCCESS);
        for (uint8_t b : got)
            ASSERT_EQ(b, 0xFF) << "sectors " << nLsn << " to " << nLsn + n;
    }
    void expect_reads_back(uint32_t nLsn, uint32_t n)
    {
        std::vector<uint8_t> got(size_t(n) * kSct);
        ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, nLsn, n, got.data()), VLX_STL_SUCCESS);
        EXPECT_LT(ref_.first_mismatch(nLsn, n, got.data()), 0) << "reading " << n << " at " << nLsn;
    }
    // Every sector of the first four logical blocks, in runs that start and end inside pages.
    void expect_all_read_back()
    {
        for (uint32_t nLsn = 0; nLsn < 4 * kSctsPerBlk; nLsn += 61)
            expect_reads_back(nLsn, std::min<uint32_t>(61, 4 * kSctsPerBlk - nLsn));
        expect_reads_back(0, 4 * kSctsPerBlk);
    }
    void reopen()
    {
        VLXStlInfo info{};
        ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
    }
    void bring_up_with_block2_written()
    {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kBufferUnitUnits, &info), VLX_STL_SUCCESS);
        for (uint32_t nLsn = kBlock2; nLsn < kBlock2 + kSctsPerBlk; nLsn += 64)
            write(nLsn, 64);
    }
    // Page 0 of a new log of block 2, then sectors 0-3 of page 1: those are parked.
    void park_sectors_0_to_3()
    {
        write(kBlock2, 12);
        ASSERT_TRUE(VLX_STL_BUHolds(zone0(), kParkedLpn));
        EXPECT_EQ(zone0()->stBU.nValidSBitmap, 0x0Fu);
    }

    ScratchImage image_;
    hw::Phone phone_;
    SectorReference ref_{4 * kSctsPerBlk};
    std::mt19937 rng_{17};
};

TEST_F(StlBufferUnit, ParkedSectorsReadWithTheOlderCopyOrAsErased)
{
    for (const bool bOlderDeleted : {false, true}) {
        SCOPED_TRACE(bOlderDeleted ? "older copy deleted" : "older copy in the data");
        run_checked(phone_, image_.path(), [&](Board&) {
            bring_up_with_block2_written();
            if (bOlderDeleted)
                erase(kBlock2 + kSctsPerPg, kSctsPerPg);
            park_sectors_0_to_3();
            expect_reads_back(kBlock2 + kSctsPerPg, 4);
            expect_reads_back(kBlock2, 3 * kSctsPerPg);  // the run of whole pages stops at the parked one
            expect_reads_back(kBlock2 + kSctsPerPg + 2, 6);
            if (bOlderDeleted)
                expect_erased(kBlock2 + kSctsPerPg + 4, 4);
            reopen();
            EXPECT_FALSE(VLX_STL_BUIsDirty(zone0()));
            expect_all_read_back();
            if (bOlderDeleted)
                expect_erased(kBlock2 + kSctsPerPg + 4, 4);
        });
    }
}

TEST_F(StlBufferUnit, WritesOverTheParkedPage)
{
    struct Case {
        const char* what;
        int32_t nOffset;  // from the start of the parked page
        uint32_t n;
        bool bStillParked;
        uint32_t nBitmap;  // parked afterwards
    };
    const Case cases[] = {
        {"the whole page alone is parked again", 0, kSctsPerPg, true, 0xFF},
        {"sectors shared with the parked ones are parked again", 2, 3, true, 0x1F},
        {"the other sectors of the page go to the log with the parked ones", 4, 4, false, 0},
        {"the page and the next one supersede it", 0, 2 * kSctsPerPg, false, 0},
        {"a run from the page before through it supersedes it", 4 - int32_t(kSctsPerPg), kSctsPerPg + 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_checked(phone_, image_.path(), [&](Board&) {
            bring_up_with_block2_written();
            park_sectors_0_to_3();
            write(uint32_t(int32_t(kBlock2 + kSctsPerPg) + c.nOffset), c.n);
            EXPECT_EQ(VLX_STL_BUHolds(zone0(), kParkedLpn), c.bStillParked);
            if (c.bStillParked) {
                EXPECT_EQ(zone0()->stBU.nValidSBitmap, c.nBitmap);
            }
            expect_all_read_back();
            reopen();
            expect_all_read_back();
        });
    }
}

TEST_F(StlBufferUnit, AParkedPageThenWritesOfOtherPages)
{
    run_checked(phone_, image_.path(), [&](Board&) {
        bring_up_with_block2_written();
        park_sectors_0_to_3();
        // A one-sector write elsewhere goes to its log; the parked page stays.
        write(kBlock2 + 40 * kSctsPerPg + 3, 1);
        EXPECT_TRUE(VLX_STL_BUHolds(zone0(), kParkedLpn));
        // A write that parks another page moves the first into its log.
        write(3 * kSctsPerBlk, 12);
        EXPECT_TRUE(VLX_STL_BUHolds(zone0(), 3 * 64 + 1));
        expect_all_read_back();
        // A delete of the parked page's sectors.
        erase(3 * kSctsPerBlk + kSctsPerPg + 1, 2);
        EXPECT_FALSE(VLX_STL_BUIsDirty(zone0()));
        expect_all_read_back();
        reopen();
        expect_all_read_back();
    });
}

TEST_F(StlBufferUnit, AFullBufferBlockChangesPlacesWithTheHeadFreeBlock)
{
    run_checked(phone_, image_.path(), [&](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kBufferUnitUnits, &info), VLX_STL_SUCCESS);
        STLZoneObj* z = zone0();
        const uint32_t nFirstBBlk = le16_get(z->pCtx + CTX_BBLK_VBN);
        // Runs of a page and a half, each starting on the page after the last one: every
        // run parks its last page and moves the page parked before into its log.
        uint32_t nRuns = 0;
        for (uint32_t nLsn = 0; le16_get(z->pCtx + CTX_BBLK_VBN) == nFirstBBlk && nLsn < 4 * kSctsPerBlk;
             nLsn += 2 * kSctsPerPg) {
            write(nLsn, 12);
            ASSERT_TRUE(VLX_STL_BUHolds(z, nLsn / kSctsPerPg + 1)) << "run " << nRuns;
            ++nRuns;
        }
        ASSERT_NE(le16_get(z->pCtx + CTX_BBLK_VBN), nFirstBBlk) << "the buffer block never filled";
        bool bOldIsFree = false;
        for (uint32_t i = 0; i < z->pstML->nMaxFreeSlots; ++i)
            bOldIsFree |= le16_get(z->pCtx + z->stCO.nFreeList + 2 * i) == nFirstBBlk;
        EXPECT_TRUE(bOldIsFree) << "the full buffer block did not go to the free list";
        EXPECT_EQ(z->stBU.nBBlkCPOffset, 1u);
        EXPECT_GT(nRuns, 2u);
        expect_all_read_back();
        reopen();
        expect_all_read_back();
    });
}

// A parked page whose older copy is deleted holds only the sectors written to it, here 3
// and 5: open finds them by what the page holds, not as the lowest sectors of the page.
TEST_F(StlBufferUnit, AParkedPageWithSectorsThreeAndFiveSurvives)
{
    for (const bool bClose : {true, false}) {
        SCOPED_TRACE(bClose ? "closed and opened again" : "power cut right after the park");
        ScratchImage image;
        // Made here: each run is a process of its own.
        const std::vector<uint8_t> data = sector_data(rng_, 3);  // sectors 3, 4 (not written) and 5
        run_checked(phone_, image.path(), [&](Board&) {
            VLXStlInfo info{};
            ASSERT_EQ(stl_bring_up(kBufferUnitUnits, &info), VLX_STL_SUCCESS);
            ASSERT_EQ(VLX_STL_ParkPage(zone0(), kParkedLpn, 0b101000, data.data()), VLX_STL_SUCCESS);
            ASSERT_EQ(zone0()->stBU.nValidSBitmap, 0b101000u);
            if (bClose) {
                ASSERT_EQ(VLX_STL_Close(0, VLX_PARTID_STL0), VLX_STL_SUCCESS);
            }
        });
        run_checked(phone_, image.path(), [&](Board&) {
            ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            VLXStlInfo info{};
            ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
            std::vector<uint8_t> got(size_t(kSctsPerPg) * kSct);
            ASSERT_EQ(VLX_STL_Read(0, VLX_PARTID_STL0, kParkedLpn * kSctsPerPg, kSctsPerPg, got.data()),
                      VLX_STL_SUCCESS);
            for (uint32_t s = 0; s < kSctsPerPg; ++s) {
                const uint8_t* p = got.data() + s * kSct;
                if (s == 3 || s == 5)
                    EXPECT_EQ(std::memcmp(p, data.data() + (s - 3) * kSct, kSct), 0) << "sector " << s;
                else
                    EXPECT_EQ(size_t(std::count(p, p + kSct, 0xFF)), size_t(kSct)) << "sector " << s;
            }
        });
    }
}

}  // namespace
}  // namespace vorn::ftl_test
