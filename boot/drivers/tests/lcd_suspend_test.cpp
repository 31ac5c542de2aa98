#include "display_test_support.h"

#include "drivers/syscon_driver_rk9x40.h"

namespace {

class SuspendTest : public DisplayTest {
protected:
    SuspendTest() { start_display(); }
    vorn::hw::DisplayController& controller() { return board_->get<vorn::hw::DisplayController>(); }
};

TEST_F(SuspendTest, ResumeBringsTheSetUpBackWithTheOutputRunning)
{
    ASSERT_EQ(DQMX_Drv_SetColorKey(WIN2, 1, 0x00FF00, 0x123456), LCD_SUCCESS);
    const uint32_t checked[] = {rVIDTCON0,      rVIDTCON1,      rWINCON4,           rWINSHMAP,
                                rWINCHMAP2,     rVIDOSD4B,      rVIDW00ADD0B0 + 32, rVIDW00ADD2 + 16,
                                rW1KEYCON0 + 8, rW1KEYCON1 + 8, rBLENDCON};
    std::vector<uint32_t> before;
    for (uint32_t offset : checked)
        before.push_back(dqmx(offset));
    const uint32_t vidcon0 = dqmx(rVIDCON0);

    ASSERT_EQ(DQMX_Drv_Suspend(), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) & 1, 0u) << "stopped";
    EXPECT_EQ(SysCon_Drv_IsClockGating(SYSCON_DQMX), 0u) << "clock gated";

    // What power-off lost.
    for (uint32_t offset : checked)
        reg_write32(DQMX_BASE + offset, 0);
    reg_write32(DQMX_BASE + rVIDCON1, 0xABCD0000);

    ASSERT_EQ(DQMX_Drv_Resume(), LCD_SUCCESS);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(dqmx(checked[i]), before[i]) << std::hex << checked[i];
    EXPECT_EQ(dqmx(rVIDCON1), 0xABCD00F0u) << "only the low byte written back";
    EXPECT_EQ(dqmx(rVIDCON0), vidcon0) << "restored stopped, then started";
    EXPECT_EQ(lcd_save[0].reg, uint32_t(rVIDCON1));
}

TEST_F(SuspendTest, RegistersComeBackWithTheOutputOff)
{
    ASSERT_EQ(DQMX_Drv_SaveRegs(), LCD_SUCCESS);
    ASSERT_EQ(DQMX_Drv_RestoreRegs(), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) & 3, 0u);
    EXPECT_EQ(dqmx(rVIDCON0) & ~3u, 6u << 6 | 0x20 | 0x10 | 0x4);
}

TEST_F(SuspendTest, WithTheClockOffNothingIsSavedOrRestored)
{
    ASSERT_EQ(DQMX_Drv_SaveRegs(), LCD_SUCCESS);
    const sleep_save first = lcd_save[0];
    SysCon_Drv_ClockGating(SYSCON_DQMX, 0);
    const unsigned writes = controller().writes();
    EXPECT_EQ(DQMX_Drv_Suspend(), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_RestoreRegs(), LCD_FAIL);
    EXPECT_EQ(controller().writes(), writes);
    EXPECT_EQ(lcd_save[0].val, first.val);
}

}  // namespace
