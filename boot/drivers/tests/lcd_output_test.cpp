#include "display_test_support.h"

#include "drivers/syscon_driver_rk9x40.h"

namespace {

class OutputTest : public DisplayTest {
protected:
    OutputTest() { start_display(); }
    vorn::hw::DisplayController& controller() { return board_->get<vorn::hw::DisplayController>(); }
};

TEST_F(OutputTest, ClockSourceDividerAndOutputPathLandInVidcon0)
{
    ASSERT_EQ(DQMX_Drv_SetClkVal(9), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) & (0xFFu << 6 | 0x10), 9u << 6 | 0x10);
    ASSERT_EQ(DQMX_Drv_SetClkVal(0), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) & (0xFFu << 6 | 0x10), 0u) << "0 clears the divider and its enable";
    EXPECT_EQ(DQMX_Drv_SetClkVal(256), LCD_INVALID_SIZE);

    ASSERT_EQ(DQMX_Drv_SetClkSrc(SRC_HCLK), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) & 4, 0u);
    ASSERT_EQ(DQMX_Drv_SetClkSrc(SRC_SCLK_DQMX), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) & 4, 4u);
    EXPECT_EQ(DQMX_Drv_SetClkSrc(LCD_CLK_SRC(2)), LCD_INVALID_VECTOR);

    ASSERT_EQ(DQMX_Drv_SetOutputPath(LCD_CLARIX_IF), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) >> 26 & 7, 6u);
    ASSERT_EQ(DQMX_Drv_SetOutputPath(LCD_RGB_IF), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) >> 26 & 7, 0u);
    EXPECT_EQ(DQMX_Drv_SetOutputPath(LCD_LOCAL_OUTPUT(7)), LCD_INVALID_VECTOR);
    EXPECT_EQ(dqmx(rVIDCON0) & 3, 3u) << "the output keeps running";
}

TEST_F(OutputTest, TheDividerIsComputedFromTheDisplayClock)
{
    struct Case {
        uint32_t target_khz, clkval, clkdir;
    };
    // The display clock runs at 166,750 kHz.
    const Case cases[] = {{27000, 6, 1}, {83375, 2, 1}, {100000, 0, 0}, {166750, 0, 0}, {200000, 0, 0}};
    for (const Case& c : cases) {
        uint32_t clkval = 99, clkdir = 99;
        ASSERT_EQ(DQMX_Drv_GetClkValAndClkDir2(c.target_khz, &clkval, &clkdir), LCD_SUCCESS) << c.target_khz;
        EXPECT_EQ(clkval, c.clkval) << c.target_khz;
        EXPECT_EQ(clkdir, c.clkdir) << c.target_khz;
    }
    uint32_t value = 0;
    EXPECT_EQ(DQMX_Drv_GetClkValAndClkDir2(0, &value, &value), LCD_INVALID_SIZE) << "no division by zero";
    EXPECT_EQ(DQMX_Drv_GetClkValAndClkDir2(27000, nullptr, &value), LCD_INVALID_POINTER);
}

TEST_F(OutputTest, DitheringSetsEachColoursDepth)
{
    ASSERT_EQ(DQMX_Drv_EnableDithering(1, DITHER_6BIT, DITHER_8BIT, DITHER_5BIT), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rDITHMODE), 1u << 5 | 2u << 3 | 0u << 1 | 1);
    ASSERT_EQ(DQMX_Drv_EnableDithering(0, DITHER_6BIT, DITHER_6BIT, DITHER_6BIT), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rDITHMODE), 1u << 5 | 1u << 3 | 1u << 1);
    EXPECT_EQ(DQMX_Drv_EnableDithering(1, LCD_DITHER_MODE(3), DITHER_5BIT, DITHER_5BIT), LCD_INVALID_VECTOR);
}

TEST_F(OutputTest, InterruptsAreSelectedAndCleared)
{
    const uint32_t before = dqmx(rVIDINTCON0);
    ASSERT_EQ(DQMX_Drv_InitInt(LCD_FRAME_INT, FINT_FRONTPORCH), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDINTCON0), before | 1 | 1u << 12 | 3u << 15);
    ASSERT_EQ(DQMX_Drv_InitInt(LCD_FRAME_INT, FINT_VSYNC), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDINTCON0) >> 15 & 3, 1u) << "the frame point replaced";
    ASSERT_EQ(DQMX_Drv_InitInt(LCD_FIFO_INT, FINT_BACKPORCH), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDINTCON0) >> 15 & 3, 1u) << "other sources leave the frame point";
    EXPECT_EQ(dqmx(rVIDINTCON0) & 2, 2u);
    EXPECT_EQ(DQMX_Drv_InitInt(LCD_INT(4), FINT_VSYNC), LCD_INVALID_VECTOR);
    EXPECT_EQ(DQMX_Drv_EnableInt(), LCD_SUCCESS);
    EXPECT_EQ(DQMX_Drv_DisableInt(), LCD_SUCCESS);

    struct Case {
        LCD_INT source;
        uint32_t pending;
    };
    for (const Case& c :
         {Case{LCD_FIFO_INT, 1}, Case{LCD_FRAME_INT, 2}, Case{LCD_SYSIF_INT, 4}, Case{LCD_VP_INT, 32}}) {
        controller().raise_interrupts(0x27);
        ASSERT_EQ(DQMX_Drv_ClearInt(c.source), LCD_SUCCESS);
        EXPECT_EQ(dqmx(rVIDINTCON1), 0x27u & ~c.pending) << c.source << ": only its own bit cleared";
        controller().raise_interrupts(0x27);
    }
}

TEST_F(OutputTest, WithTheClockOffNothingIsWritten)
{
    SysCon_Drv_ClockGating(SYSCON_DQMX, 0);
    const unsigned writes = controller().writes();
    EXPECT_EQ(DQMX_Drv_SetClkVal(3), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_SetOutputPath(LCD_RGB_IF), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_EnableDithering(1, DITHER_5BIT, DITHER_5BIT, DITHER_5BIT), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_ClearInt(LCD_FRAME_INT), LCD_FAIL);
    EXPECT_EQ(controller().writes(), writes);
}

}  // namespace
