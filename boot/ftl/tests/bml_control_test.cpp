#include "base/le_bytes.h"
#include "ftl/testing/bml_test_support.h"
#include "ftl/VLX1OAM.h"
#include "ftl/VLX1PAM.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "VLX_BML_Internal.h"

// The interrupt and event set-up of non-blocking mode, standing in for the boot loader's
// stubs: each step is counted, and the step numbered nFailAt (from 1) fails.
// Clearing an interrupt counts as a step the first time after its OS-side set-up only:
// taking it down again clears it too.
namespace nbm_setup {
uint32_t nSteps, nFailAt, nIntsUp, nEventsUp;
bool abCleared[8];
bool Step() { return ++nSteps != nFailAt; }
}  // namespace nbm_setup

VLXResult VLX_PAM_InitInt(uint32_t)
{
    if (!nbm_setup::Step())
        return VLX_PAM_CRITICAL_ERROR;
    ++nbm_setup::nIntsUp;
    return VLX_PAM_SUCCESS;
}
VLXResult VLX_PAM_DeinitInt(uint32_t)
{
    --nbm_setup::nIntsUp;
    return VLX_PAM_SUCCESS;
}
VLXResult VLX_OAM_InitInt(uint32_t nInt)
{
    if (!nbm_setup::Step())
        return VLX_OAM_EVENT_FAILURE;
    nbm_setup::nIntsUp += 0x100;
    nbm_setup::abCleared[nInt] = false;
    return VLX_OAM_SUCCESS;
}
VLXResult VLX_OAM_DeinitInt(uint32_t)
{
    nbm_setup::nIntsUp -= 0x100;
    return VLX_OAM_SUCCESS;
}
VLXResult VLX_OAM_ClrNDisableInt(uint32_t nInt)
{
    if (nbm_setup::abCleared[nInt])
        return VLX_OAM_SUCCESS;
    nbm_setup::abCleared[nInt] = true;
    return nbm_setup::Step() ? VLX_OAM_SUCCESS : VLX_OAM_EVENT_FAILURE;
}
uint32_t VLX_OAM_CreateEvent(uint32_t* pHandle)
{
    if (!nbm_setup::Step())
        return 0;
    *pHandle = 7;
    ++nbm_setup::nEventsUp;
    return VLX_OAM_TRUE;
}
uint32_t VLX_OAM_DeleteEvent(uint32_t)
{
    --nbm_setup::nEventsUp;
    return VLX_OAM_TRUE;
}

namespace vorn::ftl_test {
namespace {

// First page of the raw partition (units 10..).
constexpr uint32_t kRawVpn = 10 * 64;

using hw::Board;
using hw::Plexnand;

class BmlControl : public ::testing::Test {
protected:
    hw::RunResult run(const std::function<void(Board&)>& body) { return run_checked(phone_, image_.path(), body); }
    static void format_and_open(VLXPartI pi = three_partitions())
    {
        ASSERT_EQ(format_volume(pi), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    }
    static VLXResult ioctl_in(uint32_t nCode, uint32_t nValue, uint32_t nLen = 4)
    {
        uint8_t in[8] = {};
        le32_put(in, nValue);
        return VLX_BML_IOCtl(0, nCode, in, nLen, nullptr, 0, nullptr);
    }
    static uint32_t ioctl_out(uint32_t nCode)
    {
        uint8_t out[4] = {};
        uint32_t nRet = 0;
        EXPECT_EQ(VLX_BML_IOCtl(0, nCode, nullptr, 0, out, 4, &nRet), VLX_BML_SUCCESS);
        EXPECT_EQ(nRet, 4u);
        return le32_get(out);
    }
    static VLXResult change_attr(uint32_t nID, uint32_t nAttr)
    {
        uint8_t in[8];
        le32_put(in, nID);
        le32_put(in + 4, nAttr);
        return VLX_BML_IOCtl(0, VLX_BML_IOCTL_CHANGE_PART_ATTR, in, 8, nullptr, 0, nullptr);
    }

    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(BmlControl, OpenCountsAndOnlyTheLastCloseCloses)
{
    run([](Board&) {
        format_and_open();
        ASSERT_EQ(VLX_BML_Open(0, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(write_pages(640, 1), VLX_BML_SUCCESS);
        EXPECT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(write_pages(640, 1), VLX_BML_VOLUME_NOT_OPENED);
        EXPECT_EQ(VLX_BML_Close(0, 0), VLX_BML_VOLUME_NOT_OPENED);
        VLXVolSpec spec{};
        EXPECT_EQ(VLX_BML_GetVolSpec(0, &spec, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(spec.bVolOpen, 0u);
        EXPECT_EQ(spec.nNumOfUsUnits, 2004);
        EXPECT_EQ(0, std::memcmp(spec.nUID, hw::PlexnandImage::factory_uid(), 16));
        EXPECT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_VOLUME_NOT_OPENED) << "get-spec left the volume closed";
        EXPECT_EQ(VLX_BML_Open(2, 0), VLX_BML_INVALID_PARAM);
    });
}

TEST_F(BmlControl, PartitionLookupsGiveFirstPageAndPagesPerUnit)
{
    run([](Board&) {
        format_and_open();
        uint32_t n1stVpn = 0, nPgs = 0;
        VLXPartEntry e{};
        ASSERT_EQ(VLX_BML_LoadPIEntry(0, 20, &n1stVpn, &nPgs, &e), VLX_BML_SUCCESS);
        EXPECT_EQ(n1stVpn, 30u * 64);
        EXPECT_EQ(nPgs, 64u);
        EXPECT_EQ(e.nNumOfUnits, 1974);
        VLXPartEntry untouched{0xABCD, 0, 0, 0, 0, 0};
        EXPECT_EQ(VLX_BML_LoadPIEntry(0, 99, &n1stVpn, &nPgs, &untouched), VLX_BML_NO_PIENTRY);
        EXPECT_EQ(untouched.nID, 0xABCD);
        ASSERT_EQ(VLX_BML_GetVirUnitInfo(0, 7, &n1stVpn, &nPgs), VLX_BML_SUCCESS);
        EXPECT_EQ(n1stVpn, 7u * 64);
    });
}

TEST_F(BmlControl, PartitionTablesAreCheckedBeforeFormatting)
{
    struct Case {
        const char* what;
        std::function<void(VLXPartI&)> edit;
        VLXResult expected;
    };
    const Case cases[] = {
        {"31 entries", [](VLXPartI& p) { p.nNumOfPartEntry = 31; }, VLXResult(0x901F0021u)},
        {"two entries with one id", [](VLXPartI& p) { p.stPEntry[1].nID = 1; }, VLXResult(0x901F0022u)},
        {"no SLC bit on an SLC part", [](VLXPartI& p) { p.stPEntry[0].nAttr = VLX_BML_PI_ATTR_RW; },
         VLXResult(0x901F0024u)},
        {"STL with DPW", [](VLXPartI& p) { p.stPEntry[2].nAttr |= VLX_BML_PI_ATTR_DPW; }, VLXResult(0x901F0025u)},
        {"STL with id 19", [](VLXPartI& p) { p.stPEntry[2].nID = 19; }, VLXResult(0x901F002Cu)},
        {"read-write and locked", [](VLXPartI& p) { p.stPEntry[0].nAttr |= VLX_BML_PI_ATTR_LOCK; },
         VLXResult(0x901F0026u)},
        {"no units", [](VLXPartI& p) { p.stPEntry[1].nNumOfUnits = 0; }, VLXResult(0x901F0028u)},
        {"past the last unit", [](VLXPartI& p) { p.stPEntry[2].nNumOfUnits = 1975; }, VLXResult(0x901F0029u)},
    };
    run([&](Board&) {
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        for (const Case& c : cases) {
            VLXPartI pi = three_partitions(), out{};
            c.edit(pi);
            EXPECT_EQ(VLX_BML_AdjustPartInfo(0, &pi, &out, nullptr, 0), c.expected) << c.what;
        }
        VLXPartI pi = three_partitions();
        EXPECT_EQ(VLX_BML_Format(0, &pi, VLX_BML_INIT_FORMAT), VLX_BML_CANT_ADJUST_PARTINFO);
    });
}

TEST_F(BmlControl, AdjustingFillsGapsWithNewReadWriteEntries)
{
    run([](Board&) {
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        VLXPartI pi = three_partitions();
        pi.stPEntry[2].n1stVun = 120;  // units 100..119... and 30..119 are left out
        pi.stPEntry[2].nNumOfUnits = 1884;
        pi.stPEntry[1].nNumOfUnits = 90;  // units 10..99
        VLXPartI out{};
        ASSERT_EQ(VLX_BML_AdjustPartInfo(0, &pi, &out, nullptr, 0), VLX_BML_SUCCESS);
        ASSERT_EQ(out.nNumOfPartEntry, 4u);
        EXPECT_EQ(out.stPEntry[3].nID, 0xFFD0);
        EXPECT_EQ(out.stPEntry[3].n1stVun, 100);
        EXPECT_EQ(out.stPEntry[3].nNumOfUnits, 20);
        EXPECT_EQ(out.stPEntry[3].nAttr, VLX_BML_PI_ATTR_RW | VLX_BML_PI_ATTR_SLC);
        // The adjusted table can now be formatted as it is.
        EXPECT_EQ(VLX_BML_Format(0, &out, VLX_BML_INIT_FORMAT), VLX_BML_SUCCESS);
    });
}

TEST_F(BmlControl, LockTightIsNeverUndone)
{
    run([](Board& board) {
        format_and_open();
        EXPECT_EQ(change_attr(2, VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCKTIGHTEN), VLX_BML_SUCCESS);
        for (uint32_t b : {10u, 19u, 29u})
            EXPECT_EQ(board.get<Plexnand>().lock_state(b), Plexnand::LOCKED_TIGHT) << "block " << b;
        EXPECT_EQ(board.get<Plexnand>().lock_state(30), Plexnand::UNLOCKED);
        VLXPartI pi{};
        ASSERT_EQ(VLX_BML_GetFullPartI(0, &pi), VLX_BML_SUCCESS);
        EXPECT_EQ(pi.stPEntry[1].nAttr & VLX_BML_LOCK_ATTR_MASK, 0x22);
        EXPECT_EQ(change_attr(2, VLX_BML_PI_ATTR_RW), VLX_BML_CANT_CHANGE_PART_ATTR);
        ASSERT_EQ(VLX_BML_GetFullPartI(0, &pi), VLX_BML_SUCCESS);
        EXPECT_EQ(pi.stPEntry[1].nAttr & VLX_BML_LOCK_ATTR_MASK, 0x22);
        EXPECT_EQ(change_attr(1, VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCK), VLX_BML_SUCCESS);
        EXPECT_EQ(board.get<Plexnand>().lock_state(3), Plexnand::LOCKED);
        EXPECT_EQ(change_attr(1, VLX_BML_PI_ATTR_RW), VLX_BML_SUCCESS);
        EXPECT_EQ(board.get<Plexnand>().lock_state(3), Plexnand::UNLOCKED);
        EXPECT_EQ(change_attr(1, 0x44), VLX_BML_INVALID_PARAM);
        EXPECT_EQ(change_attr(77, VLX_BML_PI_ATTR_RW), VLX_BML_CANT_FIND_PART_ID);
    });
}

TEST_F(BmlControl, OtpPagesAreWrittenReadAndLockedOnce)
{
    run([](Board&) {
        format_and_open();
        EXPECT_EQ(ioctl_out(VLX_BML_IOCTL_GET_OTP_INFO), VLX_BML_OTP_1ST_BLK_UNLKED | VLX_BML_OTP_OTP_BLK_UNLKED);
        std::vector<uint8_t> page = page_pattern(4242), back(4096);
        ASSERT_EQ(VLX_BML_OTPWrite(0, 10, 1, page.data(), nullptr, 0), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_OTPRead(0, 10, 1, back.data(), nullptr, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(back, page);
        EXPECT_EQ(VLX_BML_OTPRead(0, 63, 2, back.data(), nullptr, 0), VLX_BML_INVALID_PARAM);
        // The array's block 0 is untouched by OTP pages.
        EXPECT_EQ(VLX_BML_Read(0, 10, 1, back.data(), nullptr, 0), VLX_BML_SUCCESS);
        EXPECT_NE(back, page);
        EXPECT_EQ(ioctl_in(VLX_BML_IOCTL_OTP_LOCK, VLX_BML_OTP_LOCK_OTP_BLK), VLX_BML_SUCCESS);
        EXPECT_EQ(ioctl_out(VLX_BML_IOCTL_GET_OTP_INFO), VLX_BML_OTP_1ST_BLK_UNLKED | VLX_BML_OTP_OTP_BLK_LOCKED);
        EXPECT_EQ(VLX_BML_OTPWrite(0, 11, 1, page.data(), nullptr, 0), VLX_BML_WR_PROTECT_ERROR);
        EXPECT_EQ(ioctl_in(VLX_BML_IOCTL_OTP_LOCK, VLX_BML_OTP_LOCK_OTP_BLK), VLXResult(0x901C0005u));
        ASSERT_EQ(VLX_BML_OTPRead(0, 10, 1, back.data(), nullptr, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(back, page);
    });
    run([](Board&) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_EQ(ioctl_out(VLX_BML_IOCTL_GET_OTP_INFO), VLX_BML_OTP_1ST_BLK_UNLKED | VLX_BML_OTP_OTP_BLK_LOCKED)
            << "the lock is in the cells";
    });
}

TEST_F(BmlControl, ControlCodesCheckTheirBuffers)
{
    run([](Board&) {
        format_and_open();
        uint8_t buf[64] = {};
        uint32_t nRet = 0;
        EXPECT_EQ(VLX_BML_IOCtl(0, 0x40FF6, nullptr, 0, nullptr, 0, &nRet), VLX_BML_UNSUPPORTED_IOCTL);
        EXPECT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_GET_OTP_INFO, nullptr, 0, buf, 3, &nRet), VLX_BML_INVALID_PARAM);
        EXPECT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_GET_OTP_INFO, nullptr, 0, nullptr, 4, &nRet), VLX_BML_INVALID_PARAM);
        EXPECT_EQ(ioctl_in(VLX_BML_IOCTL_GET_BMI, 1, 4), VLX_BML_INVALID_PARAM);
        EXPECT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_GET_SLC_BOUNDARY, buf, 4, buf, sizeof(VLXSLCBoundary), &nRet),
                  VLX_BML_UNSUPPORTED_FUNCTION);
        EXPECT_EQ(ioctl_in(VLX_BML_IOCTL_SET_WTIME4ERR, 3), VLX_BML_SUCCESS);
    });
}

TEST_F(BmlControl, ABadNonBlockingRequestLeavesTheVolumeBlocking)
{
    run([](Board&) {
        format_and_open();
        EXPECT_EQ(ioctl_in(VLX_BML_IOCTL_SET_NONBLOCKING, 13), VLX_BML_INVALID_PARAM);
        EXPECT_EQ(ioctl_out(VLX_BML_IOCTL_GET_OPMODE_STAT), 0u);
        EXPECT_EQ(ioctl_in(VLX_BML_IOCTL_SET_NONBLOCKING, 15), VLX_BML_SUCCESS);
        EXPECT_EQ(ioctl_out(VLX_BML_IOCTL_GET_OPMODE_STAT), 1u);
        // The wrappers wait on events that succeed at once: the data path works as before.
        EXPECT_EQ(write_pages(640, 3), VLX_BML_SUCCESS);
        uint32_t nVun = 11;
        EXPECT_EQ(VLX_BML_Erase(0, &nVun, 1, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(640, 3));
        EXPECT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_SET_BLOCKING, nullptr, 0, nullptr, 0, nullptr), VLX_BML_SUCCESS);
        EXPECT_EQ(ioctl_out(VLX_BML_IOCTL_GET_OPMODE_STAT), 0u);
        EXPECT_TRUE(pages_read_back(640, 3));
    });
}

// Every step of the set-up (8 interrupts on the platform and OS sides, then the event)
// fails in turn: the volume stays blocking with nothing left set up, and a retry really
// sets everything up again.
TEST_F(BmlControl, AFailedNonBlockingSetUpIsUndoneAndRetried)
{
    run([](Board&) {
        format_and_open();
        const VLXLowFuncTbl plain = GetVolCxt(0)->stLFT;
        constexpr uint32_t kSetUpSteps = 8 * 3 + 1;
        for (uint32_t at = 1; at <= kSetUpSteps; ++at) {
            SCOPED_TRACE("set-up step " + std::to_string(at) + " fails");
            nbm_setup::nSteps = 0;
            nbm_setup::nFailAt = at;
            const VLXResult expected =
                at < kSetUpSteps && at % 3 == 1 ? VLX_BML_PAM_ACCESS_ERROR : VLX_BML_OAM_ACCESS_ERROR;
            EXPECT_EQ(ioctl_in(VLX_BML_IOCTL_SET_NONBLOCKING, 15), expected);
            EXPECT_EQ(nbm_setup::nSteps, at);
            EXPECT_EQ(nbm_setup::nIntsUp, 0u) << "an interrupt was left set up";
            EXPECT_EQ(nbm_setup::nEventsUp, 0u) << "the event was left";
            EXPECT_EQ(ioctl_out(VLX_BML_IOCTL_GET_OPMODE_STAT), 0u);
            EXPECT_EQ(GetVolCxt(0)->stLFT.LLD_Write, plain.LLD_Write);
            EXPECT_EQ(GetVolCxt(0)->stLFT.LLD_Read, plain.LLD_Read);
            EXPECT_EQ(write_pages(640 + at * 3, 3), VLX_BML_SUCCESS);

            nbm_setup::nSteps = 0;
            nbm_setup::nFailAt = 0;
            EXPECT_EQ(ioctl_in(VLX_BML_IOCTL_SET_NONBLOCKING, 14), VLX_BML_SUCCESS);
            EXPECT_EQ(nbm_setup::nSteps, kSetUpSteps) << "the retry did not set up again";
            EXPECT_EQ(nbm_setup::nIntsUp, 8u * 0x101);
            EXPECT_EQ(nbm_setup::nEventsUp, 1u);
            EXPECT_EQ(ioctl_out(VLX_BML_IOCTL_GET_OPMODE_STAT), 1u);
            EXPECT_EQ(GetVolCxt(0)->stLFT.LLD_Write, VLX_NBM_Write);
            EXPECT_EQ(GetVolCxt(0)->stLFT.LLD_Read, plain.LLD_Read) << "mode 14 leaves reads blocking";
            EXPECT_TRUE(pages_read_back(640 + at * 3, 3));
            EXPECT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_SET_BLOCKING, nullptr, 0, nullptr, 0, nullptr), VLX_BML_SUCCESS);
            EXPECT_EQ(nbm_setup::nIntsUp, 0u);
            EXPECT_EQ(nbm_setup::nEventsUp, 0u);
        }
    });
}

TEST_F(BmlControl, ThePartitionExtensionIsKeptOnFlash)
{
    run([](Board&) {
        format_and_open();
        VLXPIExt ext{};
        ext.nID = 0x1234;
        ext.nSizeOfData = 600;
        ext.nData[503] = 0x77;
        ASSERT_EQ(VLX_BML_StorePIExt(0, &ext, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(ext.nSizeOfData, 504u);
    });
    run([](Board&) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXPIExt ext{};
        ASSERT_EQ(VLX_BML_LoadPIExt(0, &ext, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(ext.nID, 0x1234u);
        EXPECT_EQ(ext.nSizeOfData, 504u);
        EXPECT_EQ(ext.nData[503], 0x77);
    });
}

TEST_F(BmlControl, APoolControlBlockThatFillsUpMovesToItsSpare)
{
    // Each store appends a four-page set to the UPCB; sixteen fill its block, and the
    // seventeenth goes to a fresh copy in the spare block.
    run([](Board&) {
        format_and_open();
        for (uint32_t i = 1; i <= 20; ++i) {
            VLXPIExt ext{};
            ext.nID = i;
            ext.nSizeOfData = 4;
            ASSERT_EQ(VLX_BML_StorePIExt(0, &ext, 0), VLX_BML_SUCCESS) << "store " << i;
        }
    });
    run([](Board&) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXPIExt ext{};
        ASSERT_EQ(VLX_BML_LoadPIExt(0, &ext, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(ext.nID, 20u);
    });
}

TEST_F(BmlControl, APoolControlHeaderWithAnImpossibleAgeIsPassedOver)
{
    run([](Board&) {
        ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_Open(0, 0), VLX_BML_SUCCESS);
        ASSERT_EQ(write_pages(kRawVpn, 2), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
    });
    {
        // A free reservoir block made to look like a UPCB whose age field reads all ones.
        hw::PlexnandImage cells = image_.open();
        uint8_t page[hw::PlexnandImage::kPageBytes];
        std::memset(page, 0xFF, sizeof page);
        std::memcpy(page, "UPCH", 4);
        page[4096 + 2] = 0xA5;
        page[4096 + 3] = 0xA5;
        cells.program(2010, 0, page, 0, sizeof page);
    }
    run([](Board&) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(kRawVpn, 2));
        EXPECT_EQ(write_pages(kRawVpn + 2, 1), VLX_BML_SUCCESS);
    });
}

TEST_F(BmlControl, AttributeChangeMarksBelongToTheSectorLayersPartitions)
{
    run([](Board&) {
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        EXPECT_EQ(VLX_BML_SetPartAttrChg(0, 21, 1, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(VLX_BML_GetPartAttrChg(0, 21, 0), 1u);
        EXPECT_EQ(VLX_BML_GetPartAttrChg(0, 22, 0), 0u);
        EXPECT_EQ(VLX_BML_SetPartAttrChg(0, 19, 1, 0), VLX_BML_INVALID_PARAM);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
