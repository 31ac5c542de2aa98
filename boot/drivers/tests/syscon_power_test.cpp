#include "syscon_fixture.h"

#include <array>

namespace {

using namespace SysCon_Reg;
using vorn::hw::run_end_of;
using vorn::hw::RunEnd;

constexpr uint32_t bit(unsigned n) { return 1u << n; }

std::string power_frame(const std::string& message)
{
    const std::string dashes = "[SysCon]-------------------------- \n\n";
    return "\n\n" + dashes + message + dashes + "\n\n";
}

// The gate registers, in the order of CLK_GATE_IP0..IP4, CLK_SRC_MASK0/1, CLK_GATE_BLOCK.
using Gates = std::array<uint32_t, 8>;
constexpr uint32_t kGateRegs[8] = {CLK_GATE_IP0, CLK_GATE_IP1,  CLK_GATE_IP2,  CLK_GATE_IP3,
                                   CLK_GATE_IP4, CLK_SRC_MASK0, CLK_SRC_MASK1, CLK_GATE_BLOCK};
enum { IP0, IP1, IP2, IP3, IP4, MASK0, MASK1, BLOCK };

class SysconPowerTest : public SysconTest {
protected:
    Gates gates()
    {
        Gates g{};
        for (size_t i = 0; i < g.size(); ++i)
            g[i] = reg(kGateRegs[i]);
        return g;
    }
    void set_gates(const Gates& g)
    {
        for (size_t i = 0; i < g.size(); ++i)
            set_reg(kGateRegs[i], g[i]);
    }
    void all_gates_off() { set_gates({}); }
    bool runs(SYSCON_DEVICE_ID_Type id) { return SysCon_Drv_IsClockGating(id) == 1; }
};

// ---------------------------------------------------------------------------------------
// Initial set-up

TEST_F(SysconPowerTest, InitLeavesTheGatesClockOutputAndPowerAsTheBootLoaderWantsThem)
{
    set_gates({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    set_reg(CLK_OUT, 0xFFFFFFFF);
    set_reg(OTHERS, 0x300);
    set_reg(NORMAL_CFG, 0xFF);

    EXPECT_EQ(SysCon_Drv_Init(), 0);

    EXPECT_EQ(gates(), (Gates{0x123, 0x01000003, 0xFF800FFF, 0x0C890000, 0x1E8, 0x000840A0, 0x1, 0x549}));
    EXPECT_EQ(reg(BODY_BIAS_CON), 0x800000u);
    EXPECT_EQ(reg(CLK_OUT), 0xFFFF3FFEu) << "clock output off";
    EXPECT_EQ(reg(OTHERS) & 0x300, 0u);
    EXPECT_EQ(reg(NORMAL_CFG), 0xCu);
}

// ---------------------------------------------------------------------------------------
// Clock gates

struct GateRow {
    SYSCON_DEVICE_ID_Type id;
    Gates on;  // the bits "on" sets, from all gates off
};

constexpr uint32_t N = 0;
const GateRow kGateRows[] = {
    //                  IP0        IP1       IP2       IP3       IP4     MASK0            MASK1   BLOCK
    {SYSCON_CSIS, {bit(31), N, N, N, N, bit(6), N, bit(2)}},
    {SYSCON_IPC, {bit(30), N, N, N, N, N, N, bit(2)}},
    {SYSCON_ROT, {bit(29), N, N, N, N, N, N, bit(2)}},
    {SYSCON_JPEG, {bit(28), N, N, N, N, N, N, bit(2)}},
    {SYSCON_DQCX2, {bit(26), N, N, N, N, N, bit(4), bit(2)}},
    {SYSCON_DQCX1, {bit(25), N, N, N, N, N, bit(3), bit(2)}},
    {SYSCON_DQCX0, {bit(24), N, N, N, N, N, bit(2), bit(2)}},
    {SYSCON_CLARIX_PWM, {N, N, N, N, N, N, bit(1), N}},
    {SYSCON_CLARIX, {N, bit(1), N, N, N, N, bit(0), bit(3)}},
    {SYSCON_CAM1, {N, N, N, N, N, bit(4), N, N}},
    {SYSCON_CAM0, {N, N, N, N, N, bit(3), N, N}},
    {SYSCON_G2D, {bit(12), N, N, N, N, N, N, bit(3)}},
    {SYSCON_MFC, {bit(16), N, N, N, N, N, N, bit(1)}},
    {SYSCON_G3D, {bit(8), N, N, N, N, N, N, bit(0)}},
    {SYSCON_IMEM, {bit(5), N, N, N, N, N, N, N}},
    {SYSCON_PDMA0, {bit(3), N, N, N, N, N, N, N}},
    {SYSCON_PDMA1, {bit(4) | bit(3), N, N, N, N, N, N, N}},
    {SYSCON_MDMA, {bit(2), N, N, N, N, N, N, N}},
    {SYSCON_DMC0, {bit(0), N, N, N, N, N, N, N}},
    {SYSCON_DMC1, {bit(1), N, N, N, N, N, N, N}},
    {SYSCON_NFCON, {N, bit(28), N, N, N, N, N, N}},
    {SYSCON_SROMC, {N, bit(26), N, N, N, N, N, N}},
    {SYSCON_CFCON, {N, bit(25), N, N, N, N, N, N}},
    {SYSCON_NANDXL, {N, bit(24), N, N, N, N, N, N}},
    {SYSCON_USBHOST, {N, bit(17), N, N, N, N, N, bit(5)}},
    {SYSCON_USBOTG, {N, bit(16), N, N, N, N, N, bit(5)}},
    {SYSCON_HDMI, {N, bit(11), N, N, N, bit(0), N, bit(4)}},
    {SYSCON_TVENC, {N, bit(10), N, N, N, bit(2) | bit(1), N, bit(4)}},
    {SYSCON_DAC, {N, N, N, N, N, bit(2), N, N}},
    {SYSCON_MIXER, {N, bit(9), N, N, N, bit(2) | bit(1), N, bit(4)}},
    {SYSCON_VP, {N, bit(8), N, N, N, bit(2) | bit(1), N, bit(4)}},
    {SYSCON_DSIM, {N, bit(2), N, N, N, N, N, bit(3)}},
    {SYSCON_MIE, {N, bit(1), N, N, N, N, N, bit(3)}},
    {SYSCON_DQMX, {N, bit(0), N, N, N, bit(5), N, bit(3)}},
    {SYSCON_TZIC0, {N, N, bit(28), N, N, N, N, bit(10)}},
    {SYSCON_TZIC1, {N, N, bit(29), N, N, N, N, bit(10)}},
    {SYSCON_TZIC2, {N, N, bit(30), N, N, N, N, bit(10)}},
    {SYSCON_TZIC3, {N, N, bit(31), N, N, N, N, bit(10)}},
    {SYSCON_VIC3, {N, N, bit(27), N, N, N, N, bit(10)}},
    {SYSCON_VIC2, {N, N, bit(26), N, N, N, N, bit(10)}},
    {SYSCON_VIC1, {N, N, bit(25), N, N, N, N, bit(10)}},
    {SYSCON_VIC0, {N, N, bit(24), N, N, N, N, bit(10)}},
    {SYSCON_TSI, {N, N, bit(20), N, N, N, N, bit(9)}},
    {SYSCON_MMC3, {N, N, bit(19), N, N, bit(11), N, bit(9)}},
    {SYSCON_MMC2, {N, N, bit(18), N, N, bit(10), N, bit(9)}},
    {SYSCON_MMC1, {N, N, bit(17), N, N, bit(9), N, bit(9)}},
    {SYSCON_MMC0, {N, N, bit(16), N, N, bit(8), N, bit(9)}},
    {SYSCON_SECJTAG, {N, N, bit(11), N, N, N, N, bit(7)}},
    {SYSCON_HOSTIF, {N, N, bit(10), N, N, N, N, bit(8)}},
    {SYSCON_MODEM, {N, N, bit(9), N, N, N, N, bit(8)}},
    {SYSCON_CORESIGHT, {N, N, bit(8), N, N, N, N, bit(8)}},
    {SYSCON_SDM, {N, N, bit(1), N, N, N, N, N}},
    {SYSCON_SECSS, {N, N, bit(0), N, N, N, N, bit(7)}},
    {SYSCON_PCM2, {N, N, N, bit(30), N, bit(26), N, N}},
    {SYSCON_PCM1, {N, N, N, bit(29), N, bit(25), N, N}},
    {SYSCON_PCM0, {N, N, N, bit(28), N, bit(24), N, N}},
    {SYSCON_GPIO, {N, N, N, bit(26), N, N, N, N}},
    {SYSCON_TSADC, {N, N, N, bit(24), N, N, N, N}},
    {SYSCON_PWM, {N, N, N, bit(23), N, bit(19), N, N}},
    {SYSCON_WDT, {N, N, N, bit(22), N, N, N, N}},
    {SYSCON_KEYPAD, {N, N, N, bit(21), N, N, N, N}},
    {SYSCON_UART3, {N, N, N, bit(20), N, bit(15), N, N}},
    {SYSCON_UART2, {N, N, N, bit(19), N, bit(14), N, N}},
    {SYSCON_UART1, {N, N, N, bit(18), N, bit(13), N, N}},
    {SYSCON_UART0, {N, N, N, bit(17), N, bit(12), N, N}},
    {SYSCON_SYSTIMER, {N, N, N, bit(16), N, N, N, N}},
    {SYSCON_RTC, {N, N, N, bit(15), N, N, N, N}},
    {SYSCON_SPI2, {N, N, N, bit(14), N, bit(18), N, N}},
    {SYSCON_SPI1, {N, N, N, bit(13), N, bit(17), N, N}},
    {SYSCON_SPI0, {N, N, N, bit(12), N, bit(16), N, N}},
    {SYSCON_I2C_HDMI_PHY, {N, N, N, bit(11), N, N, N, N}},
    {SYSCON_I2C_HDMI_DDC, {N, N, N, bit(10), N, N, N, N}},
    {SYSCON_I2C2, {N, N, N, bit(9), N, N, N, N}},
    {SYSCON_I2C1, {N, N, N, bit(8), N, N, N, N}},
    {SYSCON_I2C0, {N, N, N, bit(7), N, N, N, N}},
    {SYSCON_I2S2, {N, N, N, bit(6), N, bit(26), N, N}},
    {SYSCON_I2S1, {N, N, N, bit(5), N, bit(25), N, N}},
    {SYSCON_I2S0, {N, N, N, bit(4), N, bit(24), N, N}},
    {SYSCON_AC97, {N, N, N, bit(1), N, N, N, N}},
    {SYSCON_SPDIF, {N, N, N, bit(0), N, bit(27), N, N}},
    {SYSCON_TZPC3, {N, N, N, N, bit(8), N, N, N}},
    {SYSCON_TZPC2, {N, N, N, N, bit(7), N, N, N}},
    {SYSCON_TZPC1, {N, N, N, N, bit(6), N, N, N}},
    {SYSCON_TZPC0, {N, N, N, N, bit(5), N, N, N}},
    {SYSCON_SECKEY, {N, N, N, N, bit(3), N, N, N}},
    {SYSCON_IEM_APC, {N, N, N, N, bit(2), N, N, N}},
    {SYSCON_IEM_IEC, {N, N, N, N, bit(1), N, N, N}},
    {SYSCON_CHIPID, {N, N, N, N, bit(0), N, N, N}},
    {SYSCON_PWI, {N, N, N, N, N, bit(29), N, N}},
    {SYSCON_SYSCON, {N, N, N, bit(27), N, N, N, N}},
};

TEST_F(SysconPowerTest, EachDeviceGatesExactlyItsBitsOnAndOff)
{
    for (const GateRow& row : kGateRows) {
        SCOPED_TRACE(int(row.id));
        all_gates_off();
        SysCon_Drv_ClockGating(row.id, 1);
        EXPECT_EQ(gates(), row.on);
        SysCon_Drv_ClockGating(row.id, 0);
        EXPECT_EQ(gates(), Gates{}) << "alone in its block, it takes the block bit with it";
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(SysconPowerTest, DevicesWithoutAGateChangeNothing)
{
    // clang-format off
    const SYSCON_DEVICE_ID_Type no_gate[] = {
        SYSCON_DQCX,   SYSCON_DQCX2_LCLK, SYSCON_DQCX1_LCLK, SYSCON_DQCX0_LCLK, SYSCON_TBLK,  SYSCON_PIXEL,
        SYSCON_PLEXNAND, SYSCON_AUDIO2,   SYSCON_AUDIO1,     SYSCON_AUDIO0,     SYSCON_TWINARA, SYSCON_HPM,
        SYSCON_COPY,   SYSCON_MUX200,     SYSCON_APLL,       SYSCON_ARMCLK,     SYSCON_FINVPLL, SYSCON_ARM,
        SYSCON_DEVICE_ID_Type(123), SYSCON_DEVICE_ID_Type(255),
    };
    // clang-format on
    const Gates before = gates();
    for (SYSCON_DEVICE_ID_Type id : no_gate) {
        SCOPED_TRACE(int(id));
        for (uint8_t on : {1, 0}) {
            forget_printed();
            SysCon_Drv_ClockGating(id, on);
            EXPECT_EQ(printed(), "No appropriate clock gate is found in SetClockGate()\n");
            EXPECT_EQ(gates(), before);
        }
    }
}

TEST_F(SysconPowerTest, ASharedBlockBitStaysWhileAnotherDeviceOfItsListRuns)
{
    struct Case {
        SYSCON_DEVICE_ID_Type off;
        SYSCON_DEVICE_ID_Type still_running;
        unsigned block;
        bool block_stays;
        const char* why;
    };
    const Case cases[] = {
        {SYSCON_MMC0, SYSCON_MMC2, 9, true, "memory cards"},
        {SYSCON_TSI, SYSCON_MMC3, 9, true, "TSI shares the memory-card block"},
        {SYSCON_DQMX, SYSCON_G2D, 3, true, "display"},
        {SYSCON_G2D, SYSCON_CLARIX, 3, true, "display"},
        {SYSCON_CLARIX, SYSCON_DSIM, 3, true, "the image engine's short list"},
        {SYSCON_CLARIX, SYSCON_G2D, 3, false, "G2D is not on the image engine's list"},
        {SYSCON_CSIS, SYSCON_DQCX0, 2, true, "camera"},
        {SYSCON_DQCX1, SYSCON_IPC, 2, true, "camera"},
        {SYSCON_VP, SYSCON_HDMI, 4, true, "TV"},
        {SYSCON_USBOTG, SYSCON_USBHOST, 5, true, "USB"},
        {SYSCON_VIC0, SYSCON_TZIC3, 10, true, "interrupt controllers"},
        {SYSCON_HOSTIF, SYSCON_SECJTAG, 8, true, "host interface counts the secure JTAG"},
        {SYSCON_SECSS, SYSCON_SECJTAG, 7, false, "security block: cleared without a check"},
        {SYSCON_MFC, SYSCON_G3D, 1, false, "MFC: cleared without a check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        all_gates_off();
        SysCon_Drv_ClockGating(c.still_running, 1);
        SysCon_Drv_ClockGating(c.off, 1);
        SysCon_Drv_ClockGating(c.off, 0);
        EXPECT_FALSE(runs(c.off));
        EXPECT_TRUE(runs(c.still_running));
        EXPECT_EQ((reg(CLK_GATE_BLOCK) & bit(c.block)) != 0, c.block_stays);
    }
}

TEST_F(SysconPowerTest, LastMemoryCardOffClearsTheBlock)
{
    all_gates_off();
    SysCon_Drv_ClockGating(SYSCON_MMC2, 1);
    SysCon_Drv_ClockGating(SYSCON_MMC0, 1);
    SysCon_Drv_ClockGating(SYSCON_MMC0, 0);
    EXPECT_EQ(reg(CLK_GATE_IP2), bit(18)) << "IP2.16 cleared";
    EXPECT_EQ(reg(CLK_SRC_MASK0), bit(10)) << "MASK0.8 cleared";
    EXPECT_EQ(reg(CLK_GATE_BLOCK), bit(9));
    SysCon_Drv_ClockGating(SYSCON_MMC2, 0);
    EXPECT_EQ(gates(), Gates{});
}

TEST_F(SysconPowerTest, PdmaSharedBitFollowsWhoAskedForIt)
{
    all_gates_off();
    SysCon_Drv_ClockGating(SYSCON_PDMA1, 1);
    SysCon_Drv_ClockGating(SYSCON_PDMA0, 1);
    SysCon_Drv_ClockGating(SYSCON_PDMA1, 0);
    EXPECT_EQ(reg(CLK_GATE_IP0), bit(3)) << "PDMA0 asked for IP0.3 itself";
    EXPECT_EQ(bIsClkONbyDma0, 1u);

    all_gates_off();
    SysCon_Drv_ClockGating(SYSCON_PDMA0, 1);
    SysCon_Drv_ClockGating(SYSCON_PDMA1, 1);
    SysCon_Drv_ClockGating(SYSCON_PDMA0, 0);
    EXPECT_EQ(reg(CLK_GATE_IP0), bit(4) | bit(3)) << "PDMA1 still needs IP0.3";
    EXPECT_EQ(bIsClkONbyDma0, 0u);
    SysCon_Drv_ClockGating(SYSCON_PDMA1, 0);
    EXPECT_EQ(reg(CLK_GATE_IP0), 0u);
}

TEST_F(SysconPowerTest, RunningStateComesFromTheGateOrForCameraAndAudioFromTheSourceMask)
{
    all_gates_off();
    set_reg(CLK_SRC_MASK0, bit(3) | bit(25));
    set_reg(CLK_GATE_IP3, bit(19));
    EXPECT_EQ(SysCon_Drv_IsClockGating(SYSCON_CAM0), 1u);
    EXPECT_EQ(SysCon_Drv_IsClockGating(SYSCON_CAM1), 0u);
    EXPECT_EQ(SysCon_Drv_IsClockGating(SYSCON_AUDIO0), 0u);
    EXPECT_EQ(SysCon_Drv_IsClockGating(SYSCON_AUDIO1), 1u);
    EXPECT_EQ(SysCon_Drv_IsClockGating(SYSCON_AUDIO2), 0u);
    EXPECT_EQ(SysCon_Drv_IsClockGating(SYSCON_UART2), 1u);
    EXPECT_EQ(SysCon_Drv_IsClockGating(SYSCON_UART3), 0u);
    EXPECT_EQ(printed(), "");

    for (auto id : {SYSCON_TBLK, SYSCON_DAC, SYSCON_ARM, SYSCON_DEVICE_ID_Type(200)}) {
        forget_printed();
        EXPECT_EQ(SysCon_Drv_IsClockGating(id), 0u);
        EXPECT_EQ(printed(), "[SysCon_Drv_IsClockGating] invalid device_id \r\n") << int(id);
    }
}

TEST_F(SysconPowerTest, MfcAndG2dHelpers)
{
    all_gates_off();
    SysCon_Drv_MfcClockOn();
    EXPECT_EQ(gates(), (Gates{bit(16), N, N, N, N, N, N, bit(1)}));
    SysCon_Drv_G2dClockOn();
    EXPECT_EQ(reg(CLK_GATE_IP0), bit(16) | bit(12));
    SysCon_Drv_MfcClockOff();
    EXPECT_EQ(gates(), (Gates{bit(12), N, N, N, N, N, N, N}));
    SysCon_Drv_G2dClockOff();
    EXPECT_EQ(gates(), Gates{});
}

// ---------------------------------------------------------------------------------------
// Power domains

TEST_F(SysconPowerTest, EveryDeviceBelongsToItsDomain)
{
    struct Case {
        uint8_t domain;
        std::vector<SYSCON_DEVICE_ID_Type> devices;
    };
    const Case cases[] = {
        {2, {SYSCON_MFC}},
        {3, {SYSCON_G3D}},
        {4, {SYSCON_I2S0, SYSCON_AUDIO0}},
        {5, {SYSCON_CLARIX, SYSCON_G2D, SYSCON_DSIM, SYSCON_MIE, SYSCON_DQMX}},
        {6, {SYSCON_HDMI, SYSCON_PIXEL, SYSCON_TVENC, SYSCON_MIXER, SYSCON_VP}},
        {7,
         {SYSCON_CSIS, SYSCON_IPC, SYSCON_ROT, SYSCON_JPEG, SYSCON_DQCX2, SYSCON_DQCX1, SYSCON_DQCX0, SYSCON_DQCX,
          SYSCON_DQCX2_LCLK, SYSCON_DQCX1_LCLK, SYSCON_DQCX0_LCLK, SYSCON_CAM0, SYSCON_CAM1}},
        {8, {SYSCON_SYSTIMER}},
        {10, {SYSCON_GPIO}},
        {11, {SYSCON_RTC}},
    };
    std::array<uint8_t, SYSCON_DEVICE_TABLE_SIZE> expected;
    expected.fill(9);
    for (const Case& c : cases)
        for (SYSCON_DEVICE_ID_Type id : c.devices)
            expected[id] = c.domain;
    for (uint32_t id = 0; id < SYSCON_DEVICE_TABLE_SIZE; ++id) {
        EXPECT_EQ(SysCon_PowerDomain_Table[id].uDomain, expected[id]) << id;
        EXPECT_EQ(SysCon_PowerDomain_Table[id].uReserved, 0) << id;
    }
}

TEST_F(SysconPowerTest, LastDisplayDeviceOffPowersTheDisplayDomainOffAndWaitsForIt)
{
    SysCon_Drv_ClockGating(SYSCON_MIE, 0);  // IP1.1, also the image engine's bit
    ASSERT_FALSE(runs(SYSCON_DSIM));
    ASSERT_NE(reg(BLK_PWR_STAT) & bit(3), 0u);

    const uint64_t took = elapsed([] { SysCon_Drv_PowerOff(SYSCON_DQMX); });
    EXPECT_EQ(reg(NORMAL_CFG) & bit(3), 0u);
    EXPECT_EQ(reg(BLK_PWR_STAT) & bit(3), 0u) << "returned after the domain reported";
    EXPECT_GE(took, Syscon::kPowerSettleNs);
    EXPECT_EQ(SysCon_Drv_IsPowerGating(5), -1);

    SysCon_Drv_PowerOn(SYSCON_DQMX);
    EXPECT_NE(reg(NORMAL_CFG) & bit(3), 0u);
    EXPECT_NE(reg(BLK_PWR_STAT) & bit(3), 0u);
    EXPECT_EQ(SysCon_Drv_IsPowerGating(5), 0);
    EXPECT_EQ(Err_SysCon, 0u);
    EXPECT_EQ(printed(), "");
}

TEST_F(SysconPowerTest, ADisplayDeviceStillRunningKeepsTheDomainOn)
{
    ASSERT_TRUE(runs(SYSCON_MIE));
    SysCon_Drv_PowerOff(SYSCON_DQMX);
    EXPECT_NE(reg(NORMAL_CFG) & bit(3), 0u);
    EXPECT_FALSE(runs(SYSCON_DQMX));
    EXPECT_NE(reg(CLK_GATE_BLOCK) & bit(3), 0u);
}

TEST_F(SysconPowerTest, DomainsSwitchWithTheirDevices)
{
    struct Case {
        SYSCON_DEVICE_ID_Type device;
        uint8_t domain;
        unsigned cfg_bit;
    };
    const Case cases[] = {
        {SYSCON_MFC, 2, 1}, {SYSCON_G3D, 3, 2},  {SYSCON_I2S0, 4, 7},
        {SYSCON_VP, 6, 4},  {SYSCON_CAM0, 7, 5}, {SYSCON_JPEG, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.device));
        all_gates_off();
        SysCon_Drv_PowerOn(c.device);
        EXPECT_TRUE(runs(c.device));
        EXPECT_NE(reg(NORMAL_CFG) & bit(c.cfg_bit), 0u);
        EXPECT_NE(reg(BLK_PWR_STAT) & bit(c.cfg_bit), 0u);
        EXPECT_EQ(SysCon_Drv_IsPowerGating(c.domain), 0);
        SysCon_Drv_PowerOff(c.device);
        EXPECT_FALSE(runs(c.device));
        EXPECT_EQ(reg(NORMAL_CFG) & bit(c.cfg_bit), 0u);
        EXPECT_EQ(reg(BLK_PWR_STAT) & bit(c.cfg_bit), 0u);
        EXPECT_EQ(SysCon_Drv_IsPowerGating(c.domain), -1);
        EXPECT_EQ(gates(), Gates{}) << "the MFC and TV domains' own clock bits are off again";
    }
    EXPECT_EQ(Err_SysCon, 0u);
    EXPECT_EQ(printed(), "");
}

TEST_F(SysconPowerTest, TvDomainSwitchesOnWithItsClocksRunningAndRestoresThem)
{
    all_gates_off();
    set_reg(CLK_GATE_IP1, bit(28));
    set_reg(CLK_SRC_MASK0, bit(12));
    SysCon_Drv_ClockGating(SYSCON_MIXER, 1);
    SysCon_Drv_PowerGating(6);
    EXPECT_NE(reg(NORMAL_CFG) & bit(4), 0u);
    EXPECT_EQ(reg(CLK_GATE_IP1), bit(28) | bit(9)) << "IP1 8, 10 and 11 back as they were";
    EXPECT_EQ(reg(CLK_SRC_MASK0), bit(12) | bit(2) | bit(1));
}

TEST_F(SysconPowerTest, AudioClockAloneDoesNotPowerTheAudioDomain)
{
    all_gates_off();
    set_reg(NORMAL_CFG, 0);
    SysCon_Drv_PowerOn(SYSCON_AUDIO0);
    EXPECT_EQ(printed(), "No appropriate clock gate is found in SetClockGate()\n");
    EXPECT_EQ(reg(NORMAL_CFG) & bit(7), 0u) << "the domain follows I2S0";
}

TEST_F(SysconPowerTest, ADomainThatNeverReportsCostsOneHundredPollsOnce)
{
    SysCon_Drv_ClockGating(SYSCON_MIE, 0);
    model().faults.power_stat_stuck = bit(3);

    const uint64_t took = elapsed([] { SysCon_Drv_PowerOff(SYSCON_DQMX); });
    EXPECT_EQ(printed(), power_frame("[SysCon][Err] Off PowerGating's patience \n\n"));
    EXPECT_EQ(Err_SysCon, bit(5));
    const uint64_t poll = loop_time(10 * 260);
    EXPECT_GE(took, 99 * poll);
    EXPECT_LT(took, 100 * poll + 100 * 1000);

    // Later calls go on normally.
    forget_printed();
    SysCon_Drv_PowerOn(SYSCON_DQMX);  // the stuck bit still reads "on"
    SysCon_Drv_PowerOff(SYSCON_MFC);
    SysCon_Drv_PowerOn(SYSCON_MFC);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(Err_SysCon, bit(5));

    model().faults.power_stat_stuck = bit(1);
    SysCon_Drv_PowerOff(SYSCON_MFC);
    EXPECT_EQ(printed(), power_frame("[SysCon][Err] Off PowerGating's patience \n\n"));
    EXPECT_EQ(Err_SysCon, bit(5) | bit(2));
    EXPECT_FALSE(runs(SYSCON_MFC)) << "the MFC clock goes off again after the wait";

    model().faults.power_stat_stuck = 0;
    SysCon_Drv_PowerOff(SYSCON_MFC);
    forget_printed();
    model().faults.power_stat_stuck = bit(1);
    SysCon_Drv_PowerOn(SYSCON_MFC);
    EXPECT_EQ(printed(), power_frame("[SysCon][Err] On PowerGating's patience \n\n"));
}

TEST_F(SysconPowerTest, DomainNumbersOutsideTheSwitchedOnes)
{
    const uint32_t cfg = reg(NORMAL_CFG);
    for (uint8_t domain : {0, 12, 13, 255}) {
        forget_printed();
        SysCon_Drv_PowerGating(domain);
        EXPECT_EQ(printed(), "[SYSCON][Err] SysCon_Drv_PowerGating - power_domain: " + std::to_string(domain) + " \n");
    }
    forget_printed();
    for (uint8_t domain : {1, 8, 9, 10, 11})
        SysCon_Drv_PowerGating(domain);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(reg(NORMAL_CFG), cfg);

    for (uint8_t domain : {0, 1, 8, 11, 12}) {
        forget_printed();
        EXPECT_EQ(SysCon_Drv_IsPowerGating(domain), -1);
        EXPECT_EQ(printed(), "[SysCon_Drv_IsPowerGating] invalid power domain:" + std::to_string(domain) + "\r\n");
    }
    // After reset NORMAL_CFG is 0xC: G3D and display powered.
    EXPECT_EQ(SysCon_Drv_IsPowerGating(3), 0);
    EXPECT_EQ(SysCon_Drv_IsPowerGating(5), 0);
    EXPECT_EQ(SysCon_Drv_IsPowerGating(2), -1);
    EXPECT_EQ(SysCon_Drv_IsPowerGating(7), -1);
}

TEST_F(SysconPowerTest, PowerOffExceptDisplayDoesNotWait)
{
    const uint64_t took = elapsed([] { Sycon_Power_off_exceptLCD(); });
    EXPECT_EQ(reg(NORMAL_CFG), 0x8u);
    EXPECT_LT(took, Syscon::kPowerSettleNs);
}

// ---------------------------------------------------------------------------------------
// Power hold and single-bit controls

TEST_F(SysconPowerTest, ReleasingThePowerHoldPowersThePhoneOff)
{
    EXPECT_EQ(reg(PS_HOLD_CONTROL), 0x5201u);
    EXPECT_FALSE(run_end_of([] { SysCon_Drv_PSHOLD_Control(0); })) << "the power key still holds it";
    EXPECT_FALSE(run_end_of([] { SysCon_Drv_PSHOLD_Control(1); }));
    EXPECT_EQ(reg(PS_HOLD_CONTROL), 0x5301u);

    auto end = run_end_of([] { SysCon_Drv_PSHOLD_Control(0); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end, RunEnd::PowerOff);
    EXPECT_EQ(reg(PS_HOLD_CONTROL), 0x5201u);
}

TEST_F(SysconPowerTest, SingleBitControls)
{
    set_reg(USB_PHY_CONTROL, 0xF0);
    SysCon_Drv_USB_PHY(1);
    EXPECT_EQ(reg(USB_PHY_CONTROL), 0xF1u);
    SysCon_Drv_USB_PHY(0);
    EXPECT_EQ(reg(USB_PHY_CONTROL), 0xF0u);

    set_reg(OSC_CON, 0x5);
    SysCon_Drv_USB_Oscillator(1);
    EXPECT_EQ(reg(OSC_CON), 0x7u);
    SysCon_Drv_USB_Oscillator(0);
    EXPECT_EQ(reg(OSC_CON), 0x5u);

    SysCon_Drv_SetVideoMixOut(7);
    EXPECT_EQ(reg(MIXER_OUT_SEL), 1u);
    SysCon_Drv_SetVideoMixOut(0);
    EXPECT_EQ(reg(MIXER_OUT_SEL), 0u);

    SysCon_Drv_Set_DISPLAY_CONTROL(2);
    EXPECT_EQ(reg(DISPLAY_CONTROL), 2u);
}

}  // namespace
