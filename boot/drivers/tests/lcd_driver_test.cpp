#include "display_test_support.h"

#include "drivers/clarix_driver.h"
#include "drivers/syscon_driver_rk9x40.h"

namespace {

// The panel's timing, as each panel type's registers must hold it after start-up.
TEST_F(DisplayTest, AfterStartUpTheTimingAndWindowRegistersHoldThePanelsValues)
{
    struct Case {
        uint32_t type;
        uint32_t vidtcon0, vidtcon1;
    };
    const Case cases[] = {
        {0, 1u << 24 | 1u << 16 | 28u << 8 | 0, 28u << 24 | 16u << 16 | 16u << 8 | 2},
        {1, 4u << 24 | 4u << 16 | 6u << 8 | 1, 6u << 24 | 40u << 16 | 10u << 8 | 4},
        {2, 8u << 24 | 8u << 16 | 8u << 8 | 2, 8u << 24 | 16u << 16 | 16u << 8 | 2},
        {3, 1u << 24 | 1u << 16 | 28u << 8 | 0, 28u << 24 | 16u << 16 | 16u << 8 | 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        set_panel_type(c.type);
        start_display();
        for (uint32_t base : {DQMX_BASE, IELCDC_BASE}) {
            EXPECT_EQ(reg_read32(base + rVIDTCON0), c.vidtcon0);
            EXPECT_EQ(reg_read32(base + rVIDTCON1), c.vidtcon1);
            EXPECT_EQ(reg_read32(base + rVIDTCON2), 799u << 11 | 479u);
            EXPECT_EQ(reg_read32(base + rVIDCON1), 0xF0u);
        }
        // MPLL 667 MHz / 4 for the display clock: divided by 6 towards 27 MHz, running.
        EXPECT_EQ(dqmx(rVIDCON0), 6u << 6 | 0x20 | 0x10 | 0x4 | 0x3);
        EXPECT_EQ(dqmx(rWINCON4), 0x10015u);
        EXPECT_EQ(dqmx(rVIDW00ADD0B0 + 8 * 4), 0x4FA00000u);
        EXPECT_EQ(dqmx(rVIDW00ADD1B0 + 8 * 4), 0x4FA00000u + 768000u);
        EXPECT_EQ(dqmx(rVIDW00ADD2 + 4 * 4), 960u);
        EXPECT_EQ(dqmx(rVIDOSD4A), 0u);
        EXPECT_EQ(dqmx(rVIDOSD4B), 479u << 11 | 799u);
        EXPECT_EQ(dqmx(rWINSHMAP), 1u << 4) << "window 4's channel on, no shadow protection left";
        EXPECT_EQ(dqmx(rWINCHMAP2), 0x7D517D51u);
        EXPECT_EQ(dqmx(rDUALCON), 3u);
        EXPECT_EQ(dqmx(rW1KEYCON0) >> 31, 1u);
        EXPECT_EQ(reg_read32(0xE0107008), 1u) << "through the image-enhancement engine";
        EXPECT_EQ(ielcdc(rWINCON0), 0x40002Du);
        EXPECT_EQ(ielcdc(0x278), 0x2FF47u) << "enhancement controller logic started";
        EXPECT_EQ(ielcdc(rVIDCON0) & 3, 3u);
        EXPECT_EQ(clarix(0x88) & 0x7FF, 480u);
        EXPECT_EQ(clarix(0x8C) & 0x7FF, 800u);
        EXPECT_EQ(clarix(0xB4), 0x3FFu) << "the UI table";
    }
    EXPECT_NE(log().find("Frame Rate:55\tSCLK_DQMX:166750 kHz \tClkDiv:6\n"), std::string::npos) << log();
}

TEST_F(DisplayTest, ThePanelReceivesItsStartUpSequenceDisplayOnLast)
{
    struct Case {
        uint32_t type;
        size_t commands;
        uint8_t first;
        unsigned frame_bits;
    };
    const Case cases[] = {{0, 23, 0xC1, 16}, {1, 17, 0x36, 9}, {2, 24, 0xF1, 9}, {3, 23, 0xC1, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        panel().clear();
        set_panel_type(c.type);
        start_display();
        const auto& commands = panel().commands();
        ASSERT_EQ(commands.size(), c.commands);
        EXPECT_EQ(commands.front().code, c.first);
        EXPECT_EQ(commands.back(), (vorn::hw::Panel::Command{0x29, {}})) << "display on, last";
        EXPECT_EQ(panel().malformed_frames(), 0u);
        EXPECT_EQ(panel().frames().front().length, c.frame_bits);
        EXPECT_GE(panel().resets(), 1u) << "the chip is reset before its sequence";
    }
}

TEST_F(DisplayTest, PanelZeroAndThreeShareASequenceWithTheirOwnValues)
{
    set_panel_type(3);
    start_display();
    const auto& commands = panel().commands();
    EXPECT_EQ(commands[12], (vorn::hw::Panel::Command{0xC3, {0x03, 0x04, 0x05, 0x06, 0x01}}));
    EXPECT_EQ(commands[14], (vorn::hw::Panel::Command{0xC5, {0x77}}));
    for (size_t i = 16; i <= 21; ++i)
        EXPECT_EQ(commands[i].params, (std::vector<uint8_t>{0x00, 0x01, 0x66, 0x26, 0x00, 0x00, 0x66, 0x31, 0x03}));
}

TEST_F(DisplayTest, AnUnknownPanelGetsItsPinsButNoCommand)
{
    set_panel_type(4);
    start_display();
    EXPECT_TRUE(panel().commands().empty());
    EXPECT_EQ(panel().resets(), 2u);
}

TEST_F(DisplayTest, WindowSetUpRefusesAndClipsAsTheControllerNeeds)
{
    start_display();
    const unsigned writes = board_->get<vorn::hw::DisplayController>().writes();
    EXPECT_EQ(DQMX_Drv_InitWin(RGB16, 480, 800, 480, 800, 0, 0, 0x4FA00000, WIN1, 5, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_INVALID_VECTOR);
    EXPECT_EQ(board_->get<vorn::hw::DisplayController>().writes(), writes) << "before any register";
    EXPECT_NE(log().find("LCD: [ERROR] Too many frame buffers!(5)\r\n"), std::string::npos);
    EXPECT_EQ(DQMX_Drv_InitWin(RGB16, 480, 800, 480, 800, 0, 0, 0, WIN1, 1, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_INVALID_POINTER);
    EXPECT_EQ(DQMX_Drv_InitWin(RGB16, 480, 800, 479, 800, 0, 0, 0x4F000000, WIN1, 1, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_INVALID_SIZE);
    EXPECT_EQ(DQMX_Drv_InitWin(CSPACE(9), 480, 800, 480, 800, 0, 0, 0x4F000000, WIN1, 1, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_UNAVAILABLE);

    EXPECT_EQ(DQMX_Drv_InitWin(RGB16, 480, 800, 480, 800, 1, 0, 0x4F000000, WIN1, 0, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_SUCCESS);
    EXPECT_NE(log().find("LCD: [ERROR] (View size + Offset) exceeds LCD size!(H:480:1/480, V:800:0/800\r\n"),
              std::string::npos);
    EXPECT_EQ(dqmx(rVIDOSD1A), 0u) << "moved back to X = 0";
    EXPECT_EQ(oLcdc.m_BufferInfo[WIN1].uiBufferCount, 1u) << "no buffers counts as one";
    EXPECT_EQ(dqmx(rVIDOSD1D), 480u * 800u);
    EXPECT_EQ(dqmx(rVIDOSD1C), 0xFFFFFFu);
    EXPECT_EQ(dqmx(rBLENDEQ1), 0xC2u);

    EXPECT_EQ(DQMX_Drv_InitWin(RGB24, 480, 800, 240, 400, 0, 0, 0x4F000000, WIN2, 2, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINCON2), 0x2Cu | 0x8000u);
    EXPECT_EQ(dqmx(rVIDW00ADD2 + 8), 960u | 960u << 13) << "page width, then the offset to the next line";
    EXPECT_EQ(oLcdc.m_BufferInfo[WIN2].uiBufferStartAddr[1], 0x4F000000u + 480 * 800 * 4);
}

TEST_F(DisplayTest, ASlowDisplayClockIsNotDivided)
{
    SysCon_Drv_Set_Mpll(SYSCON_MPLL_133000);
    start_display();
    EXPECT_EQ(dqmx(rVIDCON0) & (0xFF << 6 | 0x10), 0u) << "33,250 kHz gives div 1: undivided";
    EXPECT_NE(log().find("ClkDiv:1\n"), std::string::npos);
}

TEST_F(DisplayTest, EveryRegisterOperationNeedsTheDisplayClock)
{
    start_display();
    SysCon_Drv_ClockGating(SYSCON_DQMX, 0);
    g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
    EXPECT_EQ(DQMX_Drv_SetWinOnOff(0, WIN4), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_InitWin(RGB16, 480, 800, 480, 800, 0, 0, 0x4FA00000, WIN4, 0, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_FAIL);
    EXPECT_EQ(dqmx(rWINCON4) & 1, 1u) << "the window stays on";
    EXPECT_EQ(log(), "[ERR] LCD clock(SYSCON_DQMX) is off\r\n[ERR] LCD clock(SYSCON_DQMX) is off\r\n");
}

TEST_F(DisplayTest, WindowChannelsMustDiffer)
{
    start_display();
    EXPECT_EQ(DQMX_Drv_SetWindowChannel(LCD_CH0, LCD_CH1, LCD_CH1, LCD_CH3, LCD_CH4), LCD_FAIL);
    EXPECT_NE(log().find("[ERROR] in DQMX_Drv_SetWindowChannel (0,1,1,3,4)\r\n"), std::string::npos);
    EXPECT_EQ(dqmx(rWINCHMAP2), 0x7D517D51u);
    EXPECT_EQ(DQMX_Drv_SetWindowChannel(LCD_CH4, LCD_CH1, LCD_CH2, LCD_CH3, LCD_CH0), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINCHMAP2) & 7, 7u) << "window 0 on channel 4";
}

TEST_F(DisplayTest, TheModeCannotChangeWhileTheOutputRuns)
{
    start_display();
    EXPECT_EQ(DQMX_Drv_ChangeMode(DQMX_MODE_BYPASS_SINGLE), LCD_FAIL);
    EXPECT_NE(log().find("[Error] You should call LCD_Stop() before changing mode!!\r\n"), std::string::npos);
    EXPECT_EQ(DQMX_Drv_Stop(), LCD_SUCCESS);
    EXPECT_EQ(DQMX_Drv_ChangeMode(DQMX_MODE_BYPASS_SINGLE), LCD_SUCCESS);
    EXPECT_EQ(reg_read32(0xE0107008), 2u);
    EXPECT_EQ(ielcdc(0x278), 0u) << "the enhancement controller's logic stopped with the output";
}

}  // namespace
