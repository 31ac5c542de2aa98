#include "hw/local_board.h"
#include "hw/reg_access.h"
#include "hw/models/syscon.h"

#include <gtest/gtest.h>

namespace vorn::hw {
namespace {

constexpr uint32_t syscon_reg(uint32_t offset) { return Syscon::kBase + offset; }

class SysconModelTest : public ::testing::Test {
protected:
    Syscon& syscon() { return board->get<Syscon>(); }
    void wait_ns(uint64_t ns) { board->tick(ns); }

    LocalBoard board;
};

TEST_F(SysconModelTest, ResetStateIsWhatTheEarlierStageLeaves)
{
    struct Case {
        uint32_t offset;
        uint32_t value;
    };
    // clang-format off
    const Case cases[] = {
        {Syscon::APLL_CON, 0xA0640301},      {Syscon::MPLL_CON, 0xA29B0C01},
        {Syscon::EPLL_CON, 0xA0300303},      {Syscon::VPLL_CON, 0xA06C0603},
        {Syscon::CLK_SRC0, 0x1111},          {Syscon::CLK_SRC4, 0x66666666},
        {Syscon::CLK_DIV0, 0x14131330},      {Syscon::CLK_DIV_STAT0, 0},
        {Syscon::CLK_MUX_STAT0, 0},          {Syscon::CLK_GATE_IP0, 0x123},
        {Syscon::CLK_GATE_IP3, 0x0C890000},  {Syscon::CLK_GATE_BLOCK, 0x549},
        {Syscon::CLK_SRC_MASK0, 0x000840A0}, {Syscon::NORMAL_CFG, 0xC},
        {Syscon::BLK_PWR_STAT, 0xC},         {Syscon::PS_HOLD_CONTROL, 0x5201},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(reg_read32(syscon_reg(c.offset)), c.value) << std::hex << c.offset;
    EXPECT_EQ(board->arm_clock_khz(), 800000u);
    EXPECT_EQ(board.always_on().inform[3], 800000u);
}

TEST_F(SysconModelTest, ApllOutputFromItsFields)
{
    struct Case {
        uint32_t con;
        uint32_t khz;
    };
    const Case cases[] = {
        {0x80640301, 800000},  {0x80C80601, 800000}, {0x80C80602, 400000}, {0x80C80603, 200000},
        {0x807D0301, 1000000}, {0x80640401, 600000}, {0x00640301, 0},      {0x80640001, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Syscon::apll_fout_khz(c.con), c.khz) << std::hex << c.con;
}

TEST_F(SysconModelTest, ArmClockFollowsApllDividerAndMultiplexer)
{
    reg_write32(syscon_reg(Syscon::APLL_CON), 0x80C80602);
    EXPECT_EQ(board->arm_clock_khz(), 400000u);
    reg_write32(syscon_reg(Syscon::CLK_DIV0), 0x14131331);
    EXPECT_EQ(board->arm_clock_khz(), 200000u);
    reg_write32(syscon_reg(Syscon::CLK_SRC0), 0x1110);
    EXPECT_EQ(board->arm_clock_khz(), 12000u);

    // Busy loops take the time of the clock the registers select.
    const uint64_t before = board->clock().now_ns();
    cpu_spin_loops(12000);
    EXPECT_EQ(board->clock().now_ns() - before, 3'000'000u);
}

TEST_F(SysconModelTest, APllWriteDropsTheLockForTheLockTime)
{
    reg_write32(syscon_reg(Syscon::MPLL_CON), 0x810A0603 | Syscon::kPllLocked);
    EXPECT_EQ(syscon().reg(Syscon::MPLL_CON), 0x810A0603u) << "the lock bit cannot be written";
    wait_ns(99'000);
    EXPECT_EQ(syscon().reg(Syscon::MPLL_CON) & Syscon::kPllLocked, 0u);
    wait_ns(1'000);
    EXPECT_NE(syscon().reg(Syscon::MPLL_CON) & Syscon::kPllLocked, 0u);

    reg_write32(syscon_reg(Syscon::EPLL_LOCK), 240);  // 10 us of the crystal
    reg_write32(syscon_reg(Syscon::EPLL_CON), 0x80300302);
    wait_ns(10'000);
    EXPECT_NE(syscon().reg(Syscon::EPLL_CON) & Syscon::kPllLocked, 0u);

    reg_write32(syscon_reg(Syscon::VPLL_CON), 0x006C0603);  // disabled
    wait_ns(1'000'000);
    EXPECT_EQ(syscon().reg(Syscon::VPLL_CON) & Syscon::kPllLocked, 0u);
}

TEST_F(SysconModelTest, APllThatNeverLocks)
{
    syscon().faults.pll_never_locks[Syscon::kApll] = true;
    EXPECT_NE(syscon().reg(Syscon::APLL_CON) & Syscon::kPllLocked, 0u) << "locked until written";
    reg_write32(syscon_reg(Syscon::APLL_CON), 0x80C80603);
    wait_ns(1'000'000'000);
    EXPECT_EQ(syscon().reg(Syscon::APLL_CON), 0x80C80603u);
}

TEST_F(SysconModelTest, ADividerChangeRaisesItsStatusBitForAWhile)
{
    reg_write32(syscon_reg(Syscon::CLK_DIV0), 0x14131300);  // A2M 3 -> 0, nothing else changes
    EXPECT_EQ(syscon().reg(Syscon::CLK_DIV_STAT0), 1u << 1);
    wait_ns(Syscon::kDividerSettleNs);
    EXPECT_EQ(syscon().reg(Syscon::CLK_DIV_STAT0), 0u);

    struct Case {
        uint32_t div;
        uint32_t field;
        uint32_t stat;
        uint32_t bit;
    };
    const Case cases[] = {
        {Syscon::CLK_DIV1, 0xFu << 20, Syscon::CLK_DIV_STAT0, 13},  // display
        {Syscon::CLK_DIV2, 0xFu << 8, Syscon::CLK_DIV_STAT1, 20},   // G2D
        {Syscon::CLK_DIV3, 0x7Fu << 4, Syscon::CLK_DIV_STAT0, 19},  // image engine PWM
        {Syscon::CLK_DIV4, 0xFu << 0, Syscon::CLK_DIV_STAT0, 24},   // MMC0
        {Syscon::CLK_DIV5, 0xFu << 12, Syscon::CLK_DIV_STAT1, 3},   // PWM
        {Syscon::CLK_DIV6, 0x7u << 12, Syscon::CLK_DIV_STAT1, 11},  // NAND
    };
    for (const Case& c : cases) {
        reg_write32(syscon_reg(c.div), syscon().reg(c.div) ^ c.field);
        EXPECT_EQ(syscon().reg(c.stat), 1u << c.bit) << std::hex << c.div;
        wait_ns(Syscon::kDividerSettleNs);
    }

    syscon().faults.div_stat_stuck[1] = 1u << 3;
    reg_write32(syscon_reg(Syscon::CLK_DIV5), 0x1000);
    wait_ns(1'000'000);
    EXPECT_EQ(syscon().reg(Syscon::CLK_DIV_STAT1), 1u << 3);
    EXPECT_EQ(syscon().reg(Syscon::CLK_DIV5), 0x1000u);
}

TEST_F(SysconModelTest, OnlyTheGlitchFreeMultiplexersReportTheirChange)
{
    reg_write32(syscon_reg(Syscon::CLK_SRC0), 0x01011111);  // MUX133 and MUX200
    EXPECT_EQ(syscon().reg(Syscon::CLK_MUX_STAT0), (1u << 26) | (1u << 18));
    reg_write32(syscon_reg(Syscon::CLK_SRC2), 0x201);  // G2D and G3D
    EXPECT_EQ(syscon().reg(Syscon::CLK_MUX_STAT1), (1u << 27) | (1u << 3));
    reg_write32(syscon_reg(Syscon::CLK_SRC4), 0);
    wait_ns(Syscon::kMuxSettleNs);
    EXPECT_EQ(syscon().reg(Syscon::CLK_MUX_STAT0), 0u);
    EXPECT_EQ(syscon().reg(Syscon::CLK_MUX_STAT1), 0u);

    syscon().faults.mux_stat_stuck[0] = 1u << 30;
    reg_write32(syscon_reg(Syscon::CLK_SRC0), 0x11011111);
    wait_ns(1'000'000);
    EXPECT_EQ(syscon().reg(Syscon::CLK_MUX_STAT0), 1u << 30);
}

TEST_F(SysconModelTest, PowerStatusFollowsNormalCfgAfterAFewMicroseconds)
{
    reg_write32(syscon_reg(Syscon::NORMAL_CFG), 0x8A);
    EXPECT_EQ(syscon().reg(Syscon::BLK_PWR_STAT), 0xCu);
    wait_ns(Syscon::kPowerSettleNs);
    EXPECT_EQ(syscon().reg(Syscon::BLK_PWR_STAT), 0x8Au);

    syscon().faults.power_stat_stuck = 1u << 3;
    reg_write32(syscon_reg(Syscon::NORMAL_CFG), 0x82);
    wait_ns(1'000'000);
    EXPECT_EQ(syscon().reg(Syscon::BLK_PWR_STAT), 0x8Au) << "bit 3 never reports";
    reg_write32(syscon_reg(Syscon::BLK_PWR_STAT), 0);
    EXPECT_EQ(syscon().reg(Syscon::BLK_PWR_STAT), 0x8Au) << "read-only";
}

TEST_F(SysconModelTest, InformRegistersAndResetStatusLiveInTheAlwaysOnBlock)
{
    reg_write32(syscon_reg(Syscon::INFORM0), 0x11);
    reg_write32(syscon_reg(Syscon::INFORM7), 0x77);
    reg_write8(syscon_reg(Syscon::INFORM0 + 1), 0xAB);
    EXPECT_EQ(board.always_on().inform[0], 0xAB11u);
    EXPECT_EQ(board.always_on().inform[7], 0x77u);
    board.always_on().inform[4] = 0x4444;
    EXPECT_EQ(reg_read32(syscon_reg(Syscon::INFORM0 + 0x10)), 0x4444u);

    EXPECT_EQ(reg_read32(syscon_reg(Syscon::RST_STAT)), AlwaysOn::kResetPowerOn);
    board.always_on().reset_status = AlwaysOn::kResetWatchdog;
    EXPECT_EQ(reg_read32(syscon_reg(Syscon::RST_STAT)), AlwaysOn::kResetWatchdog);
    reg_write32(syscon_reg(Syscon::RST_STAT), 0);
    EXPECT_EQ(reg_read32(syscon_reg(Syscon::RST_STAT)), AlwaysOn::kResetWatchdog);
}

TEST_F(SysconModelTest, DroppingThePowerHoldEndsTheRunWithPowerOff)
{
    EXPECT_FALSE(run_end_of([] { reg_write32(syscon_reg(Syscon::PS_HOLD_CONTROL), Syscon::kPsHoldOff); }))
        << "the hold was never on";
    EXPECT_FALSE(run_end_of([] { reg_write32(syscon_reg(Syscon::PS_HOLD_CONTROL), Syscon::kPsHoldOn); }));
    EXPECT_FALSE(run_end_of([] { reg_write8(syscon_reg(Syscon::PS_HOLD_CONTROL + 1), 0x53); })) << "still driven high";

    auto end = run_end_of([] { reg_write32(syscon_reg(Syscon::PS_HOLD_CONTROL), Syscon::kPsHoldOff); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end, RunEnd::PowerOff);
    EXPECT_NE(end->detail.find("0x5201"), std::string::npos);
}

TEST_F(SysconModelTest, PlainRegistersKeepWhatIsWritten)
{
    reg_write32(syscon_reg(Syscon::ARM_MCS), 0x3);
    reg_write16(syscon_reg(Syscon::CLK_OUT + 2), 0x00F0);
    EXPECT_EQ(reg_read32(syscon_reg(Syscon::ARM_MCS)), 0x3u);
    EXPECT_EQ(reg_read32(syscon_reg(Syscon::CLK_OUT)), 0x00F03000u);
}

}  // namespace
}  // namespace vorn::hw
