#include "base/le_bytes.h"
#include "ftl/VLX1PAM.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "ftl/testing/ftl_test_support.h"

#include <cstring>
#include <vector>

namespace vorn::ftl_test {
namespace {

using hw::Board;
using hw::Plexnand;

void open_device(uint32_t nDev = 0)
{
    ASSERT_EQ(VLX_PAM_Init(), VLX_PAM_SUCCESS);
    ASSERT_EQ(VLX_ZPN_4K_Init(0), VLX_LLD_SUCCESS);
    VlxVolParm parms[VLX_MAX_VOLS];
    ASSERT_EQ(VLX_PAM_GetPAParm(parms), VLX_PAM_SUCCESS);
    ASSERT_EQ(VLX_ZPN_4K_Open(nDev, &parms[0], 0), VLX_LLD_SUCCESS);
}

VLXResult lock_ioctl(uint32_t nCode, uint32_t nBlk, uint32_t* pnFail = nullptr)
{
    uint8_t in[8];
    le32_put(in, nBlk);
    le32_put(in + 4, 1);  // one block
    uint8_t out[4] = {};
    uint32_t nRet = 0;
    const VLXResult r = VLX_ZPN_4K_IOCtl(0, nCode, in, 8, out, 4, &nRet);
    if (pnFail)
        *pnFail = le32_get(out);
    return r;
}

struct Page {
    std::vector<uint8_t> main = std::vector<uint8_t>(4096);
    VLXSpareBufBase base{};
    VLXSpareBufExt ext[2]{};
    VLXSpareBuf spare{&base, 2, ext};
};

Page pattern_page(uint8_t seed)
{
    Page p;
    for (size_t i = 0; i < p.main.size(); ++i)
        p.main[i] = uint8_t(i * 7 + seed);
    p.base = {0xFFFF, 0xFFFF, 0x11223344u + seed, 0x55667788u, 0x99AABBCCu};
    p.ext[0] = {1u + seed, 2, 3, 4};
    p.ext[1] = {5, 6, 7, 8u + seed};
    return p;
}

VLXResult write_page(uint32_t nPbn, uint32_t nPg, Page& p, uint32_t nFlag = VLX_LLD_FLAG_USE_SPAREBUF)
{
    return VLX_ZPN_4K_Write(0, nPbn, nPg, p.main.data(), &p.spare, nFlag);
}

TEST(PlexnandDriver, PageOfAnUnlockedBlockRoundTripsDataAndSpareWords)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        open_device();
        ASSERT_EQ(lock_ioctl(VLX_LLD_IOCTL_UNLOCK_BLOCK, 100), VLX_LLD_SUCCESS);
        Page written = pattern_page(3);
        ASSERT_EQ(write_page(100, 5, written), VLX_LLD_SUCCESS);
        Page read;
        EXPECT_EQ(VLX_ZPN_4K_Read(0, 100, 5, read.main.data(), &read.spare, VLX_LLD_FLAG_USE_SPAREBUF),
                  VLX_LLD_SUCCESS);
        EXPECT_EQ(read.main, written.main);
        EXPECT_EQ(read.base.nBadMark, 0xFFFF);
        EXPECT_EQ(read.base.nBMLMetaBase0, 0xFFFF);
        EXPECT_EQ(read.base.nSTLMetaBase0, written.base.nSTLMetaBase0);
        EXPECT_EQ(read.base.nSTLMetaBase2, written.base.nSTLMetaBase2);
        EXPECT_EQ(read.ext[0].nSTLMetaExt0, 4u);
        EXPECT_EQ(read.ext[1].nSTLMetaExt3, 11u);
    });
    // On the cells: sector 0's spare begins with the bad mark and the BML word, then the STL's.
    hw::PlexnandImage cells = image.open();
    uint8_t page[hw::PlexnandImage::kPageBytes];
    cells.read_page(100, 5, page);
    const uint8_t* spare = page + 4096;
    EXPECT_EQ(spare[0], 0xFF);
    EXPECT_EQ(spare[4], 0x47);   // low byte of 0x11223347, the STL's first word
    EXPECT_EQ(spare[6], 0xFF);   // words 3-7 of each sector belong to the ECC
    EXPECT_EQ(spare[16], 0x22);  // sector 1 carries bytes 6-11 of the user spare data
}

TEST(PlexnandDriver, SectorOffsetsOfATransferPickTheMiddleOfThePage)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        open_device();
        ASSERT_EQ(lock_ioctl(VLX_LLD_IOCTL_UNLOCK_BLOCK, 7), VLX_LLD_SUCCESS);
        Page written = pattern_page(9);
        ASSERT_EQ(write_page(7, 0, written), VLX_LLD_SUCCESS);
        std::vector<uint8_t> out(4096, 0xEE);
        const uint32_t nFlag = 2u << VLX_LLD_FLAG_1ST_SCT_OFFSET_SHIFT | 1u << VLX_LLD_FLAG_LAST_SCT_OFFSET_SHIFT;
        EXPECT_EQ(VLX_ZPN_4K_Read(0, 7, 0, out.data(), nullptr, nFlag), VLX_LLD_SUCCESS);
        EXPECT_TRUE(std::equal(out.begin() + 1024, out.begin() + 1024 + 5 * 512, written.main.begin() + 1024));
        EXPECT_EQ(out[1023], 0xEE);
        EXPECT_EQ(out[1024 + 5 * 512], 0xEE);
    });
}

TEST(PlexnandDriver, ProgramIntoALockedBlockIsRefusedWithNothingPending)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board& board) {
        open_device();
        Page p = pattern_page(1);
        EXPECT_EQ(write_page(300, 0, p), VLXResult(0xA00A0002u));
        EXPECT_EQ(VLX_ZPN_4K_FlushOp(0, 0, 0), VLX_LLD_SUCCESS);
        uint32_t nPbn = 300;
        EXPECT_EQ(VLX_ZPN_4K_Erase(0, &nPbn, 1, 0), VLXResult(0xA00A0002u));
        EXPECT_EQ(board.get<Plexnand>().image().plan().ops, 0u);
    });
}

TEST(PlexnandDriver, AFailedProgramIsReportedByTheNextCallOnTheDie)
{
    ScratchImage image;
    {
        hw::PlexnandImage cells = image.open();
        cells.plan().once_program_pages.insert({40, 3});
        cells.save_plan();
    }
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        open_device();
        ASSERT_EQ(lock_ioctl(VLX_LLD_IOCTL_UNLOCK_BLOCK, 40), VLX_LLD_SUCCESS);
        Page p = pattern_page(2);
        EXPECT_EQ(write_page(40, 3, p), VLX_LLD_SUCCESS);
        EXPECT_EQ(write_page(40, 4, p), VLXResult(0xA0040002u));
        // The failed page's data is still in the chip's buffer for the caller to save.
        Page back;
        EXPECT_EQ(VLX_ZPN_4K_GetPrevOpData(0, back.main.data(), &back.spare, 0, 0), VLX_LLD_SUCCESS);
        EXPECT_EQ(back.main, p.main);
        EXPECT_EQ(write_page(40, 4, p), VLX_LLD_SUCCESS);
        EXPECT_EQ(VLX_ZPN_4K_FlushOp(0, 0, 0), VLX_LLD_SUCCESS);
    });
}

TEST(PlexnandDriver, ErrorsOfACacheProgramTellWhichPageFailed)
{
    // Page 0 of block 41 is programmed, then page 1; the failure of page 0 or 1 comes out of
    // the completion of page 1. A cache-programmed page 0 whose failure the chip tells only
    // with the next program is the previous page of a cache program (minor 0x1).
    struct Case {
        const char* name;
        uint32_t nIdx0, nIdx1;  // command index of each page
        bool bLate0, bFail1;
        VLXResult expected;
    };
    const Case cases[] = {
        {"plain program fails", VLX_LLD_FLAG_1X_PROGRAM, VLX_LLD_FLAG_1X_PROGRAM, false, true, VLXResult(0xA0040002u)},
        {"cache program fails", VLX_LLD_FLAG_1X_PROGRAM, VLX_LLD_FLAG_1X_CACHEPGM, false, true, VLXResult(0xA0040002u)},
        {"previous page of the cache program failed", VLX_LLD_FLAG_1X_CACHEPGM, VLX_LLD_FLAG_1X_PROGRAM, true, false,
         VLXResult(0xA0040001u)},
        {"both pages of the cache program failed", VLX_LLD_FLAG_1X_CACHEPGM, VLX_LLD_FLAG_1X_CACHEPGM, true, true,
         VLXResult(0xA0040003u)},
        {"nothing fails", VLX_LLD_FLAG_1X_CACHEPGM, VLX_LLD_FLAG_1X_PROGRAM, false, false, VLX_LLD_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchImage image;
        {
            hw::PlexnandImage cells = image.open();
            if (c.bLate0)
                cells.plan().late_cache_pages.insert({41, 0});
            if (c.bFail1)
                cells.plan().once_program_pages.insert({41, 1});
            cells.save_plan();
        }
        hw::Phone phone;
        run_checked(phone, image.path(), [&](Board&) {
            open_device();
            ASSERT_EQ(lock_ioctl(VLX_LLD_IOCTL_UNLOCK_BLOCK, 41), VLX_LLD_SUCCESS);
            Page p = pattern_page(2);
            ASSERT_EQ(write_page(41, 0, p, VLX_LLD_FLAG_USE_SPAREBUF | c.nIdx0), VLX_LLD_SUCCESS);
            ASSERT_EQ(write_page(41, 1, p, VLX_LLD_FLAG_USE_SPAREBUF | c.nIdx1), VLX_LLD_SUCCESS);
            EXPECT_EQ(VLX_ZPN_4K_FlushOp(0, 0, 0), c.expected);
        });
    }
}

TEST(PlexnandDriver, BadBlockCheckReadsTheMarksOfPagesZeroAndOne)
{
    ScratchImage image;
    {
        hw::PlexnandImage cells = image.open();
        cells.mark_factory_bad(12);
        const uint8_t eight_ones[2] = {0xFF, 0x00};  // exactly eight 1 bits still counts as good
        cells.program(13, 0, eight_ones, 4096, 2);
        const uint8_t seven_ones[2] = {0x7F, 0x00};
        cells.program(14, 0, seven_ones, 4096, 2);  // page 1 is still good
        cells.program(15, 0, seven_ones, 4096, 2);
        cells.program(15, 1, seven_ones, 4096, 2);
    }
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        open_device();
        struct Case {
            uint32_t block;
            VLXResult expected;
        };
        const Case cases[] = {
            {11, VLX_LLD_INIT_GOODBLOCK}, {12, VLXResult(0x20020001u)}, {13, VLX_LLD_INIT_GOODBLOCK},
            {14, VLX_LLD_INIT_GOODBLOCK}, {15, VLXResult(0x20020001u)},
        };
        for (const Case& c : cases)
            EXPECT_EQ(VLX_ZPN_4K_ChkBadBlk(0, c.block, 0), c.expected) << "block " << c.block;
    });
}

TEST(PlexnandDriver, EccReportsDisturbanceForTwoFlippedBitsAndErrorForMore)
{
    ScratchImage image;
    {
        hw::PlexnandImage cells = image.open();
        const uint8_t zeros[16] = {};
        for (uint32_t pg = 0; pg < 3; ++pg)
            cells.program(50, pg, zeros, 0, sizeof zeros);
        cells.plan().flips[{50, 0, 3}] = 1;
        cells.plan().flips[{50, 1, 3}] = 2;
        cells.plan().flips[{50, 2, 7}] = 3;
        cells.save_plan();
    }
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        open_device();
        std::vector<uint8_t> out(4096);
        EXPECT_EQ(VLX_ZPN_4K_Read(0, 50, 0, out.data(), nullptr, 0), VLX_LLD_SUCCESS);
        EXPECT_EQ(VLX_ZPN_4K_Read(0, 50, 1, out.data(), nullptr, 0), VLXResult(0xA0020002u));
        EXPECT_EQ(out[0], 0);  // corrected
        EXPECT_EQ(VLX_ZPN_4K_Read(0, 50, 2, out.data(), nullptr, 0), VLXResult(0xA0010002u));
        // With ECC off nothing is corrected and nothing reported.
        EXPECT_EQ(VLX_ZPN_4K_Read(0, 50, 1, out.data(), nullptr, VLX_LLD_FLAG_ECC_OFF), VLX_LLD_SUCCESS);
        EXPECT_EQ(out[1536], 0xFE);  // sector 3's first byte, erased, with one bit flipped
    });
}

TEST(PlexnandDriver, LockCommandsFollowTheBlockStates)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board& board) {
        open_device();
        uint32_t nFail = 0;
        EXPECT_EQ(lock_ioctl(VLX_LLD_IOCTL_LOCK_TIGHT, 21, &nFail), VLX_LLD_SUCCESS);  // locked -> tight
        EXPECT_EQ(board.get<Plexnand>().lock_state(21), Plexnand::LOCKED_TIGHT);
        EXPECT_EQ(lock_ioctl(VLX_LLD_IOCTL_UNLOCK_BLOCK, 21, &nFail), VLX_LLD_INVALID_BLOCK_STATE);
        EXPECT_EQ(nFail, 21u);
        EXPECT_EQ(lock_ioctl(VLX_LLD_IOCTL_UNLOCK_BLOCK, 22), VLX_LLD_SUCCESS);
        EXPECT_EQ(lock_ioctl(VLX_LLD_IOCTL_LOCK_TIGHT, 22, &nFail), VLX_LLD_INVALID_BLOCK_STATE);
        EXPECT_EQ(nFail, 22u);
        EXPECT_EQ(lock_ioctl(VLX_LLD_IOCTL_LOCK_BLOCK, 22), VLX_LLD_SUCCESS);
        EXPECT_EQ(board.get<Plexnand>().lock_state(22), Plexnand::LOCKED);
        uint8_t in[4] = {22, 0, 0, 0}, out[4] = {};
        uint32_t nRet = 0;
        EXPECT_EQ(VLX_ZPN_4K_IOCtl(0, VLX_LLD_IOCTL_GET_LOCK_STAT, in, 4, out, 4, &nRet), VLX_LLD_SUCCESS);
        EXPECT_EQ(out[0], VLX_LLD_BLK_STAT_LOCKED);
        EXPECT_EQ(nRet, 4u);
        EXPECT_EQ(VLX_ZPN_4K_IOCtl(0, VLX_LLD_IOCTL_GET_LOCK_STAT, in, 3, out, 4, &nRet), VLX_LLD_INVALID_PARAM);
        EXPECT_EQ(VLX_ZPN_4K_IOCtl(0, VLX_LLD_IOCTL_PI_READ, nullptr, 0, nullptr, 0, &nRet), VLX_LLD_IOCTL_NOT_SUPPORT);
    });
}

TEST(PlexnandDriver, LockControlsRefuseBlocksOutsideThePart)
{
    // The chip keeps only a block's bits within its die: block 4096 of a two-die part would
    // address die 0 block 0, where the boot code lives.
    ScratchImage image(2);
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board& board) {
        open_device();
        struct Case {
            uint32_t code, block, count;
            VLXResult expected;
        };
        const Case cases[] = {
            {VLX_LLD_IOCTL_LOCK_TIGHT, 4095, 1, VLX_LLD_SUCCESS},
            {VLX_LLD_IOCTL_LOCK_TIGHT, 4096, 1, VLX_LLD_INVALID_PARAM},
            {VLX_LLD_IOCTL_LOCK_TIGHT, 0xFFFFFFFFu, 1, VLX_LLD_INVALID_PARAM},
            {VLX_LLD_IOCTL_LOCK_TIGHT, 4094, 3, VLX_LLD_INVALID_PARAM},         // runs one past the end
            {VLX_LLD_IOCTL_LOCK_TIGHT, 2, 0xFFFFFFFFu, VLX_LLD_INVALID_PARAM},  // the end wraps
            {VLX_LLD_IOCTL_LOCK_BLOCK, 4096, 1, VLX_LLD_INVALID_PARAM},
            {VLX_LLD_IOCTL_UNLOCK_BLOCK, 4096 + 1, 1, VLX_LLD_INVALID_PARAM},
            {VLX_LLD_IOCTL_UNLOCK_BLOCK, 4094, 1, VLX_LLD_SUCCESS},
            {VLX_LLD_IOCTL_UNLOCK_BLOCK, 0x80000000u, 1, VLX_LLD_INVALID_PARAM},
            {VLX_LLD_IOCTL_GET_LOCK_STAT, 4095, 0, VLX_LLD_SUCCESS},
            {VLX_LLD_IOCTL_GET_LOCK_STAT, 4096, 0, VLX_LLD_INVALID_PARAM},
            {VLX_LLD_IOCTL_GET_LOCK_STAT, 0xFFFFFFFFu, 0, VLX_LLD_INVALID_PARAM},
            {VLX_LLD_IOCTL_UNLOCK_ALLBLK, 4096, 0, VLX_LLD_INVALID_PARAM},
            {VLX_LLD_IOCTL_UNLOCK_ALLBLK, 0xFFFFFFFFu, 0, VLX_LLD_INVALID_PARAM},
        };
        for (const Case& c : cases) {
            uint8_t in[8], out[4] = {};
            le32_put(in, c.block);
            le32_put(in + 4, c.count);
            const bool bRange = c.code != VLX_LLD_IOCTL_GET_LOCK_STAT && c.code != VLX_LLD_IOCTL_UNLOCK_ALLBLK;
            const bool bOut = c.code != VLX_LLD_IOCTL_UNLOCK_ALLBLK;
            uint32_t nRet = 0;
            EXPECT_EQ(VLX_ZPN_4K_IOCtl(0, c.code, in, bRange ? 8 : 4, bOut ? out : nullptr, bOut ? 4 : 0, &nRet),
                      c.expected)
                << "code 0x" << std::hex << c.code << " block 0x" << c.block << " count 0x" << c.count;
            if (c.expected != VLX_LLD_SUCCESS) {
                EXPECT_EQ(nRet, 0u);
            }
        }
        const Plexnand& chip = board.get<Plexnand>();
        EXPECT_EQ(chip.lock_state(4095), Plexnand::LOCKED_TIGHT);
        EXPECT_EQ(chip.lock_state(4094), Plexnand::UNLOCKED);
        for (uint32_t nBlk : {0u, 1u, 2u, 2048u})
            EXPECT_EQ(chip.lock_state(nBlk), Plexnand::LOCKED) << "block " << nBlk << " was reached";
    });
}

TEST(PlexnandDriver, OpenAcceptsInterruptIdsUpToSevenOrNone)
{
    ScratchImage image;
    hw::Phone phone;
    for (uint32_t nIntID : {0u, 7u, 0xFFFFu, 8u}) {
        run_checked(phone, image.path(), [nIntID](Board&) {
            ASSERT_EQ(VLX_PAM_Init(), VLX_PAM_SUCCESS);
            ASSERT_EQ(VLX_ZPN_4K_Init(0), VLX_LLD_SUCCESS);
            EXPECT_EQ(VLX_ZPN_4K_Init(0), VLX_LLD_ALREADY_INITIALIZED);
            VlxVolParm parms[VLX_MAX_VOLS];
            VLX_PAM_GetPAParm(parms);
            parms[0].nIntID[0] = nIntID;
            EXPECT_EQ(VLX_ZPN_4K_Open(0, &parms[0], 0), nIntID == 8 ? VLX_LLD_INVALID_PARAM : VLX_LLD_SUCCESS)
                << "interrupt id " << nIntID;
        });
    }
}

TEST(PlexnandDriver, DeviceSpecCarriesTheFactoryUniqueId)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        open_device();
        VLXDevSpec spec;
        ASSERT_EQ(VLX_ZPN_4K_GetDevSpec(0, &spec, 0), VLX_LLD_SUCCESS);
        EXPECT_EQ(spec.nNumOfBlks, 2048);
        EXPECT_EQ(spec.nNANDType, VLX_LLD_SLC_PLEXNAND);
        EXPECT_EQ(spec.nRsvBlksInDev, 40);
        EXPECT_EQ(spec.nRdTranferTime, (8u * 512 + 12) * 25 / 1000);
        EXPECT_EQ(0, std::memcmp(spec.nUID, hw::PlexnandImage::factory_uid(), 16));
    });
}

TEST(PlexnandDriver, OtpLockLocksTheOtpBlockOnce)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        open_device();
        uint8_t out[4] = {};
        uint32_t nRet = 0;
        ASSERT_EQ(VLX_ZPN_4K_IOCtl(0, VLX_LLD_IOCTL_OTP_GET_INFO, nullptr, 0, out, 4, &nRet), VLX_LLD_SUCCESS);
        EXPECT_EQ(out[0], VLX_LLD_OTP_1ST_BLK_UNLKED | VLX_LLD_OTP_OTP_BLK_UNLKED);
        uint8_t in[4] = {VLX_LLD_OTP_LOCK_OTP_BLK, 0, 0, 0};
        EXPECT_EQ(VLX_ZPN_4K_IOCtl(0, VLX_LLD_IOCTL_OTP_LOCK, in, 4, nullptr, 0, &nRet), VLX_LLD_SUCCESS);
        ASSERT_EQ(VLX_ZPN_4K_IOCtl(0, VLX_LLD_IOCTL_OTP_GET_INFO, nullptr, 0, out, 4, &nRet), VLX_LLD_SUCCESS);
        EXPECT_EQ(out[0], VLX_LLD_OTP_1ST_BLK_UNLKED | VLX_LLD_OTP_OTP_BLK_LOCKED);
        in[0] = VLX_LLD_OTP_LOCK_1ST_BLK;
        EXPECT_EQ(VLX_ZPN_4K_IOCtl(0, VLX_LLD_IOCTL_OTP_LOCK, in, 4, nullptr, 0, &nRet), VLX_LLD_OTP_ALREADY_LOCKED);
        in[0] = 4;
        EXPECT_EQ(VLX_ZPN_4K_IOCtl(0, VLX_LLD_IOCTL_OTP_LOCK, in, 4, nullptr, 0, &nRet), VLX_LLD_INVALID_PARAM);
    });
}

TEST(PlexnandDriver, TwoDiePartKeepsEachDiesDeferredErrorApart)
{
    ScratchImage image(2);
    {
        hw::PlexnandImage cells = image.open();
        cells.plan().once_program_pages.insert({60, 0});
        cells.save_plan();
    }
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        open_device();
        ASSERT_EQ(lock_ioctl(VLX_LLD_IOCTL_UNLOCK_BLOCK, 60), VLX_LLD_SUCCESS);
        Page p = pattern_page(4);
        ASSERT_EQ(write_page(60, 0, p), VLX_LLD_SUCCESS);  // die 0: its failure is still pending
        // Die 1 refuses a program into its locked block.
        EXPECT_EQ(write_page(2048 + 60, 0, p), VLXResult(0xA00A0002u));
        EXPECT_EQ(VLX_ZPN_4K_FlushOp(0, 0, 0), VLXResult(0xA0040002u));
        EXPECT_EQ(VLX_ZPN_4K_FlushOp(0, 1, 0), VLX_LLD_SUCCESS);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
