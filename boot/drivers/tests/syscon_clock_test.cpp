#include "hw/models/fixed_words.h"
#include "syscon_fixture.h"

#include <functional>

namespace {

using namespace SysCon_Reg;
using vorn::hw::Syscon;

std::string clock_frame(const std::string& message)
{
    const std::string dashes = "[SysCon]-------------------------- \r\n";
    return "\n\n" + dashes + message + dashes + "\n\n";
}

// ---------------------------------------------------------------------------------------
// Frequencies as the earlier boot stage leaves the clocks

TEST_F(SysconTest, BusClocksAfterResetFollowThePllsAndDividers)
{
    struct Case {
        SYSCON_DEVICE_ID_Type id;
        uint32_t khz;
        const char* why;
    };
    const Case cases[] = {
        {SYSCON_APLL, 800000, "APLL 0x80640301"},
        {SYSCON_MPLL, 667000, "MPLL 0x829B0C01"},
        {SYSCON_EPLL, 48000, "EPLL 0x80300303"},
        {SYSCON_VPLL, 54000, "VPLL 0x806C0603"},
        {SYSCON_ARMCLK, 800000, "APLL / (0 + 1)"},
        {SYSCON_A2M, 200000, "APLL / (3 + 1)"},
        {SYSCON_MSYSHCLK, 200000, "MUX200 on SCLKAPLL, / 1 / 4"},
        {SYSCON_MSYSPCLK, 100000, "/ 2"},
        {SYSCON_DSYSHCLK, 166750, "MUX166 on SCLKMPLL, / 4"},
        {SYSCON_DSYSPCLK, 83375, "/ 2"},
        {SYSCON_PSYSHCLK, 133400, "MUX133 on SCLKMPLL, / 5"},
        {SYSCON_PSYSPCLK, 66700, "/ 2"},
        {SYSCON_UART2, 66700, "SCLKMPLL / 10"},
        {SYSCON_MMC0, 47642, "SCLKMPLL / 14"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysCon_Drv_Get_kHz(c.id), c.khz) << c.why;
    EXPECT_EQ(printed(), "");
}

TEST_F(SysconTest, ArmClockIsTheCrystalWhenTheApllMultiplexerIsCleared)
{
    set_reg(CLK_SRC0, reg(CLK_SRC0) & ~1u);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_ARMCLK), 24000u);
    EXPECT_EQ(SysCon_Drv_Get_SCLKAPLL(SYSCON_FIN), 24000u);
}

// ---------------------------------------------------------------------------------------
// PLLs

struct PllRow {
    const char* pll;
    uint32_t khz;
    uint32_t con;   // the control word written
    uint32_t con1;  // APLL_CON1 or EPLL_CON1 after the write (0 for MPLL and VPLL)
};

// clang-format off
const PllRow kPllRows[] = {
    {"APLL", 200000, 0x80C80603, 0},          {"APLL", 400000, 0x80C80602, 0},
    {"APLL", 600000, 0x80640401, 0x80000010}, {"APLL", 800000, 0x80640301, 0},
    {"APLL", 1000000, 0x807D0301, 0},

    {"MPLL", 133000, 0x810A0603, 0},          {"MPLL", 166000, 0x814C0603, 0},
    {"MPLL", 266000, 0x810A0602, 0},          {"MPLL", 333000, 0x814D0602, 0},
    {"MPLL", 667000, 0x829B0C01, 0},          {"MPLL", 264000, 0x81080602, 0},

    {"EPLL", 48000, 0x80300303, 0},           {"EPLL", 96000, 0x80300302, 0},
    {"EPLL", 144000, 0x88480302, 0},          {"EPLL", 192000, 0x80300301, 0},
    {"EPLL", 288000, 0x88480301, 0},          {"EPLL", 84000, 0x802A0302, 0},
    {"EPLL", 50000, 0x80320303, 0},           {"EPLL", 80000, 0x88500303, 0},
    {"EPLL", 32768, 0x88410304, 35127},       {"EPLL", 49152, 0x80310303, 9961},
    {"EPLL", 67738, 0x88430303, 48366},       {"EPLL", 73728, 0x88490303, 47710},
    {"EPLL", 45158, 0x802D0303, 10355},

    {"VPLL", 54000, 0x806C0603, 0},           {"VPLL", 108000, 0x806C0602, 0},
    {"VPLL", 74250, 0x88C60803, 0},           {"VPLL", 148500, 0x88C60802, 0},
    {"VPLL", 222750, 0x81291001, 0},
};
// clang-format on

struct PllAccess {
    uint32_t con, con1;
    std::function<void(uint32_t)> set;
    std::function<uint32_t()> get;
    Syscon::Pll model_pll;
    uint32_t err_bit;
};

PllAccess access(const std::string& pll)
{
    if (pll == "APLL")
        return {APLL_CON,
                APLL_CON1,
                [](uint32_t k) { SysCon_Drv_Set_Apll(SYSCON_APLL_CLK_Type(k)); },
                [] { return SysCon_Drv_Get_SCLKAPLL(SYSCON_FIN); },
                Syscon::kApll,
                SYSCON_ERR_APLL_LOCK};
    if (pll == "MPLL")
        return {MPLL_CON,
                0,
                [](uint32_t k) { SysCon_Drv_Set_Mpll(SYSCON_MPLL_CLK_Type(k)); },
                [] { return SysCon_Drv_Get_SCLKMPLL(SYSCON_FIN); },
                Syscon::kMpll,
                SYSCON_ERR_MPLL_LOCK};
    if (pll == "EPLL")
        return {EPLL_CON,
                EPLL_CON1,
                [](uint32_t k) { SysCon_Drv_Set_Epll(SYSCON_EPLL_CLK_Type(k)); },
                [] { return SysCon_Drv_Get_SCLKEPLL(SYSCON_FIN); },
                Syscon::kEpll,
                SYSCON_ERR_EPLL_LOCK};
    return {VPLL_CON,
            0,
            [](uint32_t k) { SysCon_Drv_Set_Vpll(SYSCON_VPLL_CLK_Type(k)); },
            [] { return SysCon_Drv_Get_SCLKVPLL(SYSCON_FIN); },
            Syscon::kVpll,
            SYSCON_ERR_VPLL_LOCK};
}

TEST_F(SysconTest, EveryPllRowIsProgrammedLockedAndReadBack)
{
    for (const PllRow& row : kPllRows) {
        SCOPED_TRACE(std::string(row.pll) + " " + std::to_string(row.khz));
        PllAccess pll = access(row.pll);
        if (pll.con1)
            set_reg(pll.con1, 0xFFFF);  // the second word must be written, not kept

        const uint64_t took = elapsed([&] { pll.set(row.khz); });

        EXPECT_EQ(reg(pll.con), row.con | SYSCON_PLL_LOCKED);
        if (pll.con1) {
            EXPECT_EQ(reg(pll.con1), row.con1);
        }
        EXPECT_EQ(pll.get(), row.khz);
        // It waited for the lock (100 us after the write) and not much longer.
        EXPECT_GE(took, 100'000u);
        EXPECT_LT(took, 110'000u);
    }
    EXPECT_EQ(Err_SysCon, 0u);
    EXPECT_EQ(printed(), "");
}

TEST_F(SysconTest, ARequestWithNoTableRowPrintsAndWritesNothing)
{
    struct Case {
        const char* pll;
        uint32_t khz;
        const char* message;
    };
    const Case cases[] = {
        {"MPLL", 123, "[SYSCON][Err] SysCon_Drv_Set_Mpll() - No Matched PLL, MPLL_CLK: 0x7B/6 \n"},
        {"APLL", SYSCON_NO_APLL, "[SYSCON][Err] SysCon_Drv_Set_Apll() - No Matched PLL, APLL_CLK: 0x0/5 \n"},
        {"EPLL", 12345, "[SYSCON][Err] SysCon_Drv_Set_Epll() - No Matched PLL, EPLL_CLK: 0x3039/D \n"},
        {"VPLL", SYSCON_VPLL_396000, "[SYSCON][Err] SysCon_Drv_Set_Vpll() - No Matched PLL, VPLL_CLK: 0x60AE0/5 \n"},
        {"VPLL", SYSCON_VPLL_371250, "[SYSCON][Err] SysCon_Drv_Set_Vpll() - No Matched PLL, VPLL_CLK: 0x5AA32/5 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        forget_printed();
        PllAccess pll = access(c.pll);
        const uint32_t con = reg(pll.con), con1 = pll.con1 ? reg(pll.con1) : 0;
        pll.set(c.khz);
        EXPECT_EQ(printed(), c.message);
        EXPECT_EQ(reg(pll.con), con);
        EXPECT_TRUE(reg(pll.con) & SYSCON_PLL_LOCKED) << "no write, so no relock";
        if (pll.con1) {
            EXPECT_EQ(reg(pll.con1), con1);
        }
    }
    EXPECT_EQ(Err_SysCon, 0u);
}

TEST_F(SysconTest, AControlWordOutsideTheTableReadsZeroAndSoDoesEveryClockFromIt)
{
    set_reg(APLL_CON, 0x80640302);  // a valid 400 MHz setting, but not a table row
    EXPECT_EQ(SysCon_Drv_Get_SCLKAPLL(SYSCON_FIN), 0u);
    EXPECT_EQ(printed(), "[SYSCON][Err] SysCon_Drv_Get_FOUTAPLL() - No Matched PLL, reg_value: 0x80640302 \n");
    for (auto id : {SYSCON_APLL, SYSCON_ARMCLK, SYSCON_A2M, SYSCON_MSYSHCLK, SYSCON_MSYSPCLK})
        EXPECT_EQ(SysCon_Drv_Get_kHz(id), 0u) << int(id);

    forget_printed();
    set_reg(MPLL_CON, 0x81234567);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_PSYSPCLK), 0u);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_UART0), 0u);
    EXPECT_NE(printed().find("SysCon_Drv_Get_FOUTMPLL() - No Matched PLL, reg_value: 0x81230507 \n"), std::string::npos)
        << "the masked value is printed";
}

TEST_F(SysconTest, APllThatNeverLocksCostsTheFullWaitPrintsTheFrameAndSetsItsErrorBit)
{
    struct Case {
        const char* pll;
        uint32_t khz;
        const char* message;
    };
    const Case cases[] = {
        {"APLL", 400000, "[SysCon][Err] APLL Locking failed........   \r\n"},
        {"MPLL", 133000, "[SysCon][Err] MPLL Locking failed........   \r\n"},
        {"EPLL", 96000, "[SysCon][Err] EPLL Locking failed........   \r\n"},
        {"VPLL", 108000, "[SysCon][Err] VPLL Locking failed........   \r\n"},
    };
    uint32_t expected_err = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pll);
        forget_printed();
        PllAccess pll = access(c.pll);
        model().faults.pll_never_locks[pll.model_pll] = true;

        const uint64_t took = elapsed([&] { pll.set(c.khz); });

        expected_err |= pll.err_bit;
        EXPECT_EQ(Err_SysCon, expected_err);
        EXPECT_EQ(printed(), clock_frame(c.message));
        // 100000 polls with a microsecond's delay between them, at the current ARM clock.
        const uint64_t poll = loop_time(260);
        EXPECT_GE(took, 99'999 * poll);
        EXPECT_LT(took, 100'000 * (poll + 100));
    }
}

// ---------------------------------------------------------------------------------------
// ARM clock switch

TEST_F(SysconTest, ArmClockSwitchWritesTheApllAndWaitsForLock)
{
    struct Case {
        uint32_t mhz;
        uint32_t con;
        uint32_t board_khz;   // what the core runs at
        uint32_t driver_khz;  // what the driver reads back through its table
    };
    const Case cases[] = {
        {200, 0x80C80603, 200000, 200000},
        {400, 0x80C80602, 400000, 400000},
        // 800 MHz by M 200, P 6 is not the table's 800 MHz row: the read-back finds no row.
        {800, 0x80C80601, 800000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mhz);
        const uint64_t took = elapsed([&] { Sycon_ARMCLK_Change(c.mhz); });
        EXPECT_EQ(reg(APLL_CON), c.con | SYSCON_PLL_LOCKED);
        EXPECT_EQ(board->arm_clock_khz(), c.board_khz);
        EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_ARMCLK), c.driver_khz);
        EXPECT_GE(took, 100'000u);
    }
    EXPECT_EQ(Err_SysCon, 0u);
}

TEST_F(SysconTest, ArmClockSwitchToAnUnknownSpeedWritesNothingButStillWaitsForLock)
{
    set_reg(APLL_CON, 0x80640301);  // relocking for the next 100 us
    const uint64_t took = elapsed([] { Sycon_ARMCLK_Change(300); });
    EXPECT_EQ(reg(APLL_CON), 0x80640301u | SYSCON_PLL_LOCKED);
    EXPECT_GE(took, 99'000u);

    // Locked already: one look and back.
    EXPECT_LT(elapsed([] { Sycon_ARMCLK_Change(300); }), 1'000u);
}

TEST_F(SysconTest, ArmClockSwitchTimeOutIsSilent)
{
    model().faults.pll_never_locks[Syscon::kApll] = true;
    Sycon_ARMCLK_Change(200);
    EXPECT_EQ(reg(APLL_CON), 0x80C80603u);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(Err_SysCon, 0u);
}

// ---------------------------------------------------------------------------------------
// Dividers

TEST_F(SysconTest, DividerSetWritesItsFieldOnlyAndWaitsForItsStatus)
{
    const uint32_t before = reg(CLK_DIV4);
    const uint64_t took = elapsed([] { SysCon_Drv_Set_ClkDiv(SYSCON_MMC0, 7); });
    EXPECT_EQ(reg(CLK_DIV4), (before & ~0xFu) | 7u);
    EXPECT_EQ(SysCon_Drv_Get_ClkDiv(SYSCON_MMC0), 7u);
    EXPECT_EQ(reg(CLK_DIV_STAT0) & (1u << 24), 0u) << "returned only after the new ratio was applied";
    EXPECT_GE(took, Syscon::kDividerSettleNs);
    EXPECT_EQ(printed(), "");
}

TEST_F(SysconTest, DividerFieldsByDevice)
{
    struct Case {
        SYSCON_DEVICE_ID_Type id;
        uint32_t reg;
        uint32_t field;  // the field in its register
        uint32_t ratio;
    };
    const Case cases[] = {
        {SYSCON_CSIS, CLK_DIV1, 0xFu << 28, 9},       {SYSCON_DQCX, CLK_DIV1, 0xFu << 8, 3},
        {SYSCON_DQCX2_LCLK, CLK_DIV3, 0xFu << 20, 5}, {SYSCON_CLARIX_PWM, CLK_DIV3, 0x7Fu << 4, 0x55},
        {SYSCON_CLARIX, CLK_DIV3, 0xFu << 0, 2},      {SYSCON_CAM1, CLK_DIV1, 0xFu << 16, 4},
        {SYSCON_TBLK, CLK_DIV1, 0xFu << 0, 1},        {SYSCON_G2D, CLK_DIV2, 0xFu << 8, 6},
        {SYSCON_DQMX, CLK_DIV1, 0xFu << 20, 4},       {SYSCON_MMC2, CLK_DIV4, 0xFu << 8, 3},
        {SYSCON_UART3, CLK_DIV4, 0xFu << 28, 1},      {SYSCON_PWM, CLK_DIV5, 0xFu << 12, 8},
        {SYSCON_SPI1, CLK_DIV5, 0xFu << 4, 2},        {SYSCON_PLEXNAND, CLK_DIV6, 0x7u << 12, 5},
        {SYSCON_AUDIO1, CLK_DIV6, 0xFu << 4, 7},      {SYSCON_TWINARA, CLK_DIV6, 0xFu << 28, 3},
        {SYSCON_PWI, CLK_DIV6, 0xFu << 24, 2},        {SYSCON_HPM, CLK_DIV6, 0x7u << 20, 1},
        {SYSCON_COPY, CLK_DIV6, 0x7u << 16, 6},       {SYSCON_PSYSHCLK, CLK_DIV0, 0xFu << 24, 4},
        {SYSCON_DSYSPCLK, CLK_DIV0, 0x7u << 20, 1},   {SYSCON_A2M, CLK_DIV0, 0x7u << 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        const uint32_t before = reg(c.reg);
        const unsigned shift = __builtin_ctz(c.field);
        SysCon_Drv_Set_ClkDiv(c.id, c.ratio);
        EXPECT_EQ(reg(c.reg), (before & ~c.field) | (c.ratio << shift));
        EXPECT_EQ(SysCon_Drv_Get_ClkDiv(c.id), c.ratio);
    }
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(Err_SysCon, 0u);
}

TEST_F(SysconTest, ARatioAboveTheFieldIsReportedAndKeptInsideTheField)
{
    const uint32_t div4 = reg(CLK_DIV4);
    SysCon_Drv_Set_ClkDiv(SYSCON_MMC0, 0x1F);
    EXPECT_NE(printed().find("[ASSERT] ratio <= uMaskBits"), std::string::npos);
    EXPECT_EQ(reg(CLK_DIV4), (div4 & ~0xFu) | 0xFu) << "MMC1's field next to it is untouched";

    const uint32_t div6 = reg(CLK_DIV6);
    SysCon_Drv_Set_ClkDiv(SYSCON_PLEXNAND, 9);  // a 3-bit field
    EXPECT_EQ(reg(CLK_DIV6), (div6 & ~(0x7u << 12)) | (1u << 12));

    const uint32_t div0 = reg(CLK_DIV0);
    SysCon_Drv_Set_ClkDiv(SYSCON_PSYSPCLK, 0xFFFFFFFF);  // the top field: nothing may spill
    EXPECT_EQ(reg(CLK_DIV0), (div0 & ~(0x7u << 28)) | (0x7u << 28));
}

TEST_F(SysconTest, ADividerWhoseStatusNeverClearsCostsTheFullWait)
{
    model().faults.div_stat_stuck[0] = 1u << 28;  // UART0
    const uint64_t took = elapsed([] { SysCon_Drv_Set_ClkDiv(SYSCON_UART0, 3); });
    EXPECT_EQ(SysCon_Drv_Get_ClkDiv(SYSCON_UART0), 3u);
    EXPECT_EQ(Err_SysCon, SYSCON_ERR_DIVIDER);
    EXPECT_EQ(printed(), clock_frame("[SysCon][Err] Divider Status check failed........   \r\n"));
    EXPECT_GE(took, 99'999 * loop_time(260));
}

TEST_F(SysconTest, DeviceWithoutADividerIsReportedAndNothingIsWritten)
{
    const uint32_t div1 = reg(CLK_DIV1), div3 = reg(CLK_DIV3);
    SysCon_Drv_Set_ClkDiv(SYSCON_IPC, 1);
    EXPECT_EQ(printed().rfind("[SysCon_Drv_Set_ClkDiv] invalid clkdiv_id = 1 \r\n[ASSERT]", 0), 0u);
    EXPECT_EQ(reg(CLK_DIV1), div1);
    EXPECT_EQ(reg(CLK_DIV3), div3);

    forget_printed();
    EXPECT_EQ(SysCon_Drv_Get_ClkDiv(SYSCON_DPM), 0u);
    EXPECT_EQ(printed().rfind("[SysCon_Drv_Get_ClkDiv] Unknown clkdiv_id value = 102 \r\n[ASSERT]", 0), 0u);
}

TEST_F(SysconTest, PlainCameraInterfaceEntriesWriteTheSharedFieldThenReportTheStatusCheck)
{
    SysCon_Drv_Set_ClkDiv(SYSCON_DQCX0, 5);
    EXPECT_EQ((reg(CLK_DIV3) >> 12) & 0xF, 5u);
    EXPECT_EQ(SysCon_Drv_Get_ClkDiv(SYSCON_DQCX0_LCLK), 5u);
    EXPECT_EQ(printed().rfind("[SysCon_Drv_Check_DividerStatus] Unknown clkdiv_id value = 6 \r\n[ASSERT]", 0), 0u);
}

TEST_F(SysconTest, StatusOnlyDividersCanBeWaitedFor)
{
    SysCon_Drv_Check_DividerStatus(SYSCON_DPM);
    SysCon_Drv_Check_DividerStatus(SYSCON_DVSEM);
    EXPECT_EQ(printed(), "");
}

// ---------------------------------------------------------------------------------------
// Multiplexers

TEST_F(SysconTest, MultiplexerValueListsRoundTrip)
{
    struct Case {
        SYSCON_DEVICE_ID_Type id;
        SYSCON_CLKSRC_SRCS_Type src;
        uint32_t reg;
        uint32_t field;
        uint32_t value;
    };
    const Case cases[] = {
        {SYSCON_MMC0, SYSC_XXTICLK_SRC, CLK_SRC4, 0xFu << 0, 0},
        {SYSCON_MMC1, SYSC_XUSBXTICLK_SRC, CLK_SRC4, 0xFu << 4, 1},
        {SYSCON_MMC2, SYSC_SCLKHDMI27M_SRC, CLK_SRC4, 0xFu << 8, 2},
        {SYSCON_MMC3, SYSC_SCLK_USBPHY0_SRC, CLK_SRC4, 0xFu << 12, 3},
        {SYSCON_UART0, SYSC_SCLK_USBPHY1_SRC, CLK_SRC4, 0xFu << 16, 4},
        {SYSCON_UART1, SYSC_SCLK_HDMIPHY_SRC, CLK_SRC4, 0xFu << 20, 5},
        {SYSCON_UART2, SYSC_SCLKMPLL_SRC, CLK_SRC4, 0xFu << 24, 6},
        {SYSCON_UART3, SYSC_SCLKEPLL_SRC, CLK_SRC4, 0xFu << 28, 7},
        {SYSCON_DQMX, SYSC_SCLKVPLL_SRC, CLK_SRC1, 0xFu << 20, 8},
        {SYSCON_CSIS, SYSC_SCLKMPLL_SRC, CLK_SRC1, 0xFu << 24, 6},
        {SYSCON_CAM0, SYSC_SCLKEPLL_SRC, CLK_SRC1, 0xFu << 12, 7},
        {SYSCON_CLARIX_PWM, SYSC_SCLK_USBPHY1_SRC, CLK_SRC3, 0xFu << 4, 4},
        {SYSCON_DQCX1_LCLK, SYSC_SCLKMPLL_SRC, CLK_SRC3, 0xFu << 16, 6},
        {SYSCON_SPI2, SYSC_SCLKEPLL_SRC, CLK_SRC5, 0xFu << 8, 7},
        {SYSCON_PWM, SYSC_SCLKMPLL_SRC, CLK_SRC5, 0xFu << 12, 6},
        {SYSCON_G3D, SYSC_SCLKEPLL_SRC, CLK_SRC2, 0x3u << 0, 2},
        {SYSCON_MFC, SYSC_SCLKVPLL_SRC, CLK_SRC2, 0x3u << 4, 3},
        {SYSCON_G2D, SYSC_SCLKMPLL_SRC, CLK_SRC2, 0x3u << 8, 1},
        {SYSCON_TWINARA, SYSC_SCLKVPLL_SRC, CLK_SRC6, 0x3u << 24, 3},
        {SYSCON_PWI, SYSC_SCLKEPLL_SRC, CLK_SRC6, 0xFu << 20, 7},
        {SYSCON_AUDIO2, SYSC_PCMCDCLK0_SRC, CLK_SRC6, 0xFu << 8, 1},
        {SYSCON_AUDIO1, SYSC_IISCDCLK1_SRC, CLK_SRC6, 0xFu << 4, 0},
        {SYSCON_AUDIO1, SYSC_PCMCDCLK1_SRC, CLK_SRC6, 0xFu << 4, 1},
        {SYSCON_AUDIO0, SYSC_SCLKVPLL_SRC, CLK_SRC6, 0xFu << 0, 8},
        {SYSCON_SPDIF, SYSC_SCLK_AUDIO2_SRC, CLK_SRC6, 0x3u << 12, 2},
        {SYSCON_HDMI, SYSC_SCLK_HDMI_SRC, CLK_SRC1, 1u << 0, 1},
        {SYSCON_DAC, SYSC_SCLK_HDMI_SRC, CLK_SRC1, 1u << 8, 1},
        {SYSCON_MIXER, SYSC_SCLK_HDMI_SRC, CLK_SRC1, 1u << 4, 1},
        {SYSCON_PLEXNAND, SYSC_HCLKDSYS_SRC, CLK_SRC0, 1u << 28, 1},
        {SYSCON_MUX133, SYSC_SCLKA2M_SRC, CLK_SRC0, 1u << 24, 1},
        {SYSCON_MUX166, SYSC_SCLKA2M_SRC, CLK_SRC0, 1u << 20, 1},
        {SYSCON_MUX200, SYSC_SCLKMPLL_SRC, CLK_SRC0, 1u << 16, 1},
        {SYSCON_VPLLSRC, SYSC_SCLKHDMI27M_SRC, CLK_SRC1, 1u << 28, 1},
        {SYSCON_VPLL, SYSC_FINVPLL_SRC, CLK_SRC0, 1u << 12, 0},
        {SYSCON_EPLL, SYSC_FINPLL_SRC, CLK_SRC0, 1u << 8, 0},
        {SYSCON_MPLL, SYSC_FOUTMPLL_SRC, CLK_SRC0, 1u << 4, 1},
        {SYSCON_APLL, SYSC_FOUTAPLL_SRC, CLK_SRC0, 1u << 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        const uint32_t before = reg(c.reg);
        SysCon_Drv_Set_ClkSrc(c.id, c.src);
        EXPECT_EQ(reg(c.reg), (before & ~c.field) | (c.value << __builtin_ctz(c.field)));
        EXPECT_EQ(SysCon_Drv_Get_ClkSrc(c.id), c.src);
    }
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(Err_SysCon, 0u);
}

TEST_F(SysconTest, GlitchFreeMultiplexersAreWaitedFor)
{
    const uint64_t took = elapsed([] { SysCon_Drv_Set_ClkSrc(SYSCON_MUX200, SYSC_SCLKMPLL_SRC); });
    EXPECT_EQ(reg(CLK_MUX_STAT0) & (1u << 18), 0u);
    EXPECT_GE(took, Syscon::kMuxSettleNs);

    model().faults.mux_stat_stuck[1] = 1u << 7;  // MFC
    const uint64_t stuck = elapsed([] { SysCon_Drv_Set_ClkSrc(SYSCON_MFC, SYSC_SCLKEPLL_SRC); });
    EXPECT_EQ(Err_SysCon, SYSCON_ERR_MUX);
    EXPECT_EQ(printed(), clock_frame("[SysCon][Err] Glitch-Free MUX failed (clksrc_id = 17) \r\n"));
    EXPECT_GE(stuck, 99'999 * loop_time(260));
}

TEST_F(SysconTest, ASourceTheMultiplexerCannotSelectIsReportedAndSelectsZero)
{
    SysCon_Drv_Set_ClkSrc(SYSCON_MMC0, SYSC_SCLKA2M_SRC);
    EXPECT_EQ(printed().rfind("[SysCon_Drv_Set_ClkSrc] Invalid sel value \r\n[ASSERT]", 0), 0u);
    EXPECT_EQ(reg(CLK_SRC4) & 0xF, 0u);
    EXPECT_EQ(SysCon_Drv_Get_ClkSrc(SYSCON_MMC0), SYSC_XXTICLK_SRC);
}

TEST_F(SysconTest, DeviceWithoutAMultiplexerIsReportedAndNothingIsWritten)
{
    uint32_t before[7];
    for (uint32_t i = 0; i < 7; ++i)
        before[i] = reg(CLK_SRC0 + 4 * i);
    SysCon_Drv_Set_ClkSrc(SYSCON_TBLK, SYSC_SCLKMPLL_SRC);
    EXPECT_EQ(printed(), "[SysCon_Drv_Set_ClkSrc] Unknown clksrc_id value = 15 \r\n");
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(reg(CLK_SRC0 + 4 * i), before[i]);

    forget_printed();
    EXPECT_EQ(SysCon_Drv_Get_ClkSrc(SYSCON_IPC), SYSC_NO_CLK_SRC);
    EXPECT_EQ(printed(), "[SysCon_Drv_Get_ClkSrc] Unknown clksrc_id value = 1 \r\n");
}

TEST_F(SysconTest, AFieldValueWithNoSourceReadsAsNoSource)
{
    set_reg(CLK_SRC4, (reg(CLK_SRC4) & ~0xFu) | 9u);
    EXPECT_EQ(SysCon_Drv_Get_ClkSrc(SYSCON_MMC0), SYSC_NO_CLK_SRC);
    EXPECT_EQ(printed(), "[SysCon_Drv_Get_ClkSrc] Unknown reg value \r\n");

    forget_printed();
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_MMC0), 0u);
    EXPECT_EQ(printed().rfind("[SysCon_Drv_Get_ClkSrc] Unknown reg value \r\n"
                              "[SYSCON][Err] SysCon_Drv_Get_kHz - device_id = 52 \r\n[ASSERT]",
                              0),
              0u);
}

// ---------------------------------------------------------------------------------------
// Device frequencies

TEST_F(SysconTest, SdClockFromMpllWithRatio7)
{
    SysCon_Drv_Set_ClkSrc(SYSCON_MMC0, SYSC_SCLKMPLL_SRC);
    SysCon_Drv_Set_ClkDiv(SYSCON_MMC0, 7);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_MMC0), 83375u);
}

TEST_F(SysconTest, DeviceClocksFromEachKindOfSource)
{
    struct Case {
        SYSCON_DEVICE_ID_Type id;
        SYSCON_CLKSRC_SRCS_Type src;
        uint32_t ratio;
        uint32_t khz;
    };
    // clang-format off
    const Case cases[] = {
        {SYSCON_UART1, SYSC_XXTICLK_SRC, 1, 12000},      {SYSCON_UART1, SYSC_XUSBXTICLK_SRC, 0, 24000},
        {SYSCON_SPI0, SYSC_SCLKHDMI27M_SRC, 2, 9000},    {SYSCON_SPI0, SYSC_SCLK_HDMIPHY_SRC, 0, 27000},
        {SYSCON_PWM, SYSC_SCLK_USBPHY0_SRC, 3, 12000},   {SYSCON_PWM, SYSC_SCLK_USBPHY1_SRC, 0, 48000},
        {SYSCON_DQMX, SYSC_SCLKMPLL_SRC, 4, 133400},     {SYSCON_DQMX, SYSC_SCLKEPLL_SRC, 1, 24000},
        {SYSCON_CAM1, SYSC_SCLKVPLL_SRC, 1, 27000},      {SYSCON_G3D, SYSC_SCLKA2M_SRC, 1, 100000},
        {SYSCON_MFC, SYSC_SCLKMPLL_SRC, 0, 667000},      {SYSCON_TWINARA, SYSC_SCLKEPLL_SRC, 2, 16000},
        {SYSCON_CLARIX_PWM, SYSC_SCLKMPLL_SRC, 100, 6603}, {SYSCON_DQCX2_LCLK, SYSC_SCLKMPLL_SRC, 3, 166750},
        {SYSCON_AUDIO2, SYSC_PCMCDCLK0_SRC, 0, 0},       {SYSCON_AUDIO1, SYSC_IISCDCLK1_SRC, 0, 0},
        {SYSCON_AUDIO1, SYSC_PCMCDCLK1_SRC, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " from " + std::to_string(c.src));
        SysCon_Drv_Set_ClkSrc(c.id, c.src);
        SysCon_Drv_Set_ClkDiv(c.id, c.ratio);
        EXPECT_EQ(SysCon_Drv_Get_kHz(c.id), c.khz);
    }
    EXPECT_EQ(printed(), "") << "external audio clocks are 0 without a message";
}

TEST_F(SysconTest, SpdifTakesTheSelectedAudioClock)
{
    SysCon_Drv_Set_ClkSrc(SYSCON_AUDIO0, SYSC_SCLKEPLL_SRC);
    SysCon_Drv_Set_ClkDiv(SYSCON_AUDIO0, 1);
    SysCon_Drv_Set_ClkSrc(SYSCON_AUDIO1, SYSC_SCLKMPLL_SRC);
    SysCon_Drv_Set_ClkDiv(SYSCON_AUDIO1, 4);
    SysCon_Drv_Set_ClkSrc(SYSCON_AUDIO2, SYSC_SCLK_USBPHY0_SRC);
    SysCon_Drv_Set_ClkDiv(SYSCON_AUDIO2, 3);

    EXPECT_EQ(reg(CLK_SRC6) & (0x3u << 12), 0u);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_SPDIF), 24000u) << "field 0: AUDIO0";
    SysCon_Drv_Set_ClkSrc(SYSCON_SPDIF, SYSC_SCLK_AUDIO1_SRC);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_SPDIF), 133400u);
    SysCon_Drv_Set_ClkSrc(SYSCON_SPDIF, SYSC_SCLK_AUDIO2_SRC);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_SPDIF), 12000u);
    EXPECT_EQ(printed(), "");

    set_reg(CLK_SRC6, reg(CLK_SRC6) | (0x3u << 12));
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_SPDIF), 0u);
    EXPECT_EQ(printed().rfind("[SysCon_Drv_Get_ClkSrc] Unknown reg value \r\n"
                              "[SYSCON][Err] SysCon_Drv_Get_kHz - device_id = 89 \r\n[ASSERT]",
                              0),
              0u);
}

TEST_F(SysconTest, ClocksWithRulesOfTheirOwn)
{
    SysCon_Drv_Set_ClkDiv(SYSCON_DQCX, 4);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_DQCX), 133400u) << "MOUT166 on SCLKMPLL / 5";
    SysCon_Drv_Set_ClkSrc(SYSCON_MUX166, SYSC_SCLKA2M_SRC);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_DQCX), 40000u) << "MOUT166 on SCLKA2M / 5";
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_DSYSHCLK), 50000u) << "the display bus follows MUX166 too";

    SysCon_Drv_Set_ClkDiv(SYSCON_PLEXNAND, 1);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_PLEXNAND), 66700u) << "PSYS HCLK / 2";
    SysCon_Drv_Set_ClkSrc(SYSCON_PLEXNAND, SYSC_HCLKDSYS_SRC);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_PLEXNAND), 25000u) << "DSYS HCLK / 2";

    SysCon_Drv_Set_ClkDiv(SYSCON_TBLK, 1);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_PIXEL), 27000u) << "SCLKVPLL / 2";
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_HDMI), 27000u) << "the pixel clock";
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_DAC), 54000u) << "SCLKVPLL";
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_TVENC), 54000u);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_MIXER), 54000u) << "the DAC clock";

    SysCon_Drv_Set_ClkSrc(SYSCON_DAC, SYSC_SCLK_HDMI_SRC);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_DAC), 27000u);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_TVENC), 27000u);
    SysCon_Drv_Set_ClkSrc(SYSCON_MIXER, SYSC_SCLK_HDMI_SRC);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_MIXER), 27000u) << "the HDMI clock";
    EXPECT_EQ(printed(), "");

    SysCon_Drv_Set_ClkSrc(SYSCON_HDMI, SYSC_SCLK_HDMI_SRC);
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_HDMI), 0u);
    EXPECT_EQ(printed().rfind("[SYSCON][Err] SysCon_Drv_Get_kHz - device_id = 31 \r\n[ASSERT]", 0), 0u);
}

TEST_F(SysconTest, ADeviceWithNoClockIsReported)
{
    EXPECT_EQ(SysCon_Drv_Get_kHz(SYSCON_GPIO), 0u);
    EXPECT_EQ(printed().rfind("[SysCon_Drv_Get_kHz] Unknown device_id = 62 \r\n[ASSERT]", 0), 0u);
}

TEST_F(SysconTest, IdentifiersPastTheTablesAreReportedNeverLookedUp)
{
    for (int id = SYSCON_MAX_NUM_DEVICE_ID; id <= 255; ++id) {
        SCOPED_TRACE(id);
        const auto dev = SYSCON_DEVICE_ID_Type(id);
        forget_printed();
        const uint32_t div4 = reg(CLK_DIV4), src4 = reg(CLK_SRC4);
        SysCon_Drv_Set_ClkDiv(dev, 1);
        EXPECT_EQ(SysCon_Drv_Get_ClkDiv(dev), 0u);
        SysCon_Drv_Check_DividerStatus(dev);
        SysCon_Drv_Set_ClkSrc(dev, SYSC_SCLKMPLL_SRC);
        EXPECT_EQ(SysCon_Drv_Get_ClkSrc(dev), SYSC_NO_CLK_SRC);
        EXPECT_EQ(SysCon_Drv_Get_kHz(dev), 0u);
        EXPECT_EQ(reg(CLK_DIV4), div4);
        EXPECT_EQ(reg(CLK_SRC4), src4);
        const std::string n = std::to_string(id);
        const std::string out = printed();
        for (const std::string& message : {
                 "[SysCon_Drv_Set_ClkDiv] invalid clkdiv_id = " + n,
                 "[SysCon_Drv_Get_ClkDiv] Unknown clkdiv_id value = " + n,
                 "[SysCon_Drv_Check_DividerStatus] Unknown clkdiv_id value = " + n,
                 "[SysCon_Drv_Set_ClkSrc] Unknown clksrc_id value = " + n,
                 "[SysCon_Drv_Get_ClkSrc] Unknown clksrc_id value = " + n,
                 "[SysCon_Drv_Get_kHz] Unknown device_id = " + n,
             })
            EXPECT_NE(out.find(message), std::string::npos) << message;
    }
    EXPECT_EQ(Err_SysCon, 0u);
}

// ---------------------------------------------------------------------------------------
// Clock output pin and chip identity

TEST_F(SysconTest, ClockOutputRoutesOneClockOrTurnsOff)
{
    set_reg(OTHERS, 0x12345300);
    SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_SCLK_HDMIPHY, 1);
    EXPECT_EQ(reg(OTHERS), 0x12345000u);
    EXPECT_EQ((reg(CLK_OUT) >> 12) & 0x1F, 6u);
    SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_HPM, 1);
    EXPECT_EQ((reg(CLK_OUT) >> 12) & 0x1F, 16u);

    SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_XXTI, 1);
    EXPECT_EQ(reg(OTHERS), 0x12345200u);
    SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_XUSBXTI, 1);
    EXPECT_EQ(reg(OTHERS), 0x12345300u);

    const uint32_t clk_out = reg(CLK_OUT);
    SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_DOUT, 1);
    EXPECT_EQ(printed(), "DCLK is not supported yet\r\n");
    EXPECT_EQ(reg(CLK_OUT), clk_out);
    EXPECT_EQ(reg(OTHERS), 0x12345300u);

    set_reg(CLK_OUT, 0xFFFFFFFF);
    SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_FOUTAPLL_DIV4, 0);
    EXPECT_EQ(reg(CLK_OUT), 0xFFFF3FFEu) << "(CLK_OUT & 0xFFFE0FFE) | 0x13000";
    EXPECT_EQ(reg(OTHERS), 0x12345000u);
}

TEST_F(SysconTest, ClockOutputDividerStaysInItsField)
{
    set_reg(CLK_OUT, 0x13000);
    SysCon_Drv_Set_CLKOUT_Div(9);
    EXPECT_EQ(reg(CLK_OUT), 0x913000u);
    SysCon_Drv_Set_CLKOUT_Div(0xFF);
    EXPECT_EQ(reg(CLK_OUT), 0xF13000u);
}

TEST_F(SysconTest, SystemIdIsTheChipIdentificationRegister)
{
    EXPECT_EQ(SysCon_Drv_GetSystemId(), vorn::hw::ChipIdBlock::kProductId);
}

// ---------------------------------------------------------------------------------------
// The identifiers other drivers name hardware by

static_assert(SYSCON_CSIS == 0 && SYSCON_DQCX0_LCLK == 10 && SYSCON_TBLK == 15 && SYSCON_PDMA0 == 20 &&
              SYSCON_NFCON == 25 && SYSCON_USBOTG == 30 && SYSCON_MIXER == 35 && SYSCON_TZIC0 == 40 &&
              SYSCON_VIC2 == 45 && SYSCON_MMC2 == 50 && SYSCON_MODEM == 55 && SYSCON_PCM1 == 60 && SYSCON_WDT == 65 &&
              SYSCON_UART0 == 70 && SYSCON_SPI0 == 75 && SYSCON_I2C0 == 80 && SYSCON_AUDIO2 == 85 &&
              SYSCON_TZPC3 == 90 && SYSCON_IEM_APC == 95 && SYSCON_HPM == 100 && SYSCON_MUX166 == 105 &&
              SYSCON_MPLL == 110 && SYSCON_DSYSHCLK == 115 && SYSCON_FINVPLL == 120 && SYSCON_ARM == 122 &&
              SYSCON_MAX_NUM_DEVICE_ID == 123);
static_assert(SYSC_MOUT166_SRC == 10 && SYSC_SCLKMPLL_SRC == 15 && SYSC_SCLKEPLL_SRC == 20 && SYSC_SCLK_DAC_SRC == 25 &&
              SYSC_PCMCDCLK0_SRC == 30 && SYSC_IISCDCLK1_SRC == 32);
static_assert(SYSCON_CLKOUT_HPM == 16 && SYSCON_CLKOUT_XUSBXTI == 18 && SYSCON_CLKOUT_XXTI == 19);

}  // namespace
