#include "display_test_support.h"

#include "drivers/syscon_driver_rk9x40.h"

namespace {

class BlendTest : public DisplayTest {
protected:
    BlendTest() { start_display(); }
};

TEST_F(BlendTest, ColourKeysWriteTheirWindowsKeyRegisters)
{
    struct Case {
        LCD_WINDOW win;
        uint32_t keycon0, keycon1;
    };
    for (const Case& c : {Case{WIN1, rW1KEYCON0, rW1KEYCON1}, Case{WIN4, 0x158, 0x15C}}) {
        SCOPED_TRACE(c.win);
        ASSERT_EQ(DQMX_Drv_SetColorKey(c.win, 1, 0x0F0F0F, 0x123456), LCD_SUCCESS);
        EXPECT_EQ(dqmx(c.keycon0), 1u << 31 | 1u << 24 | 0x0F0F0F) << "bit 31 of the set-up kept";
        EXPECT_EQ(dqmx(c.keycon1), 0x123456u);
        ASSERT_EQ(DQMX_Drv_SetColorKeyOnOff(c.win, 1), LCD_SUCCESS);
        EXPECT_EQ(dqmx(c.keycon0) & 1u << 25, 1u << 25);
        ASSERT_EQ(DQMX_Drv_SetColorKey(c.win, 0, 0, 0), LCD_SUCCESS);
        EXPECT_EQ(dqmx(c.keycon0), 1u << 31 | 1u << 25) << "a new key keeps it switched on";
    }
    ASSERT_EQ(DQMX_Drv_SetColorKeyAlpha(WIN2, 1, 0x808080), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rW1KEYALPHA + 4), 0x808080u);
    EXPECT_EQ(dqmx(rW1KEYCON0 + 8) & 1u << 26, 1u << 26);
    ASSERT_EQ(DQMX_Drv_SetColorKeyAlphaClear(WIN2), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rW1KEYALPHA + 4), 0u);
    EXPECT_EQ(dqmx(rW1KEYCON0 + 8) & 1u << 26, 0u);
    ASSERT_EQ(DQMX_Drv_SetColorKeyBlackOut(WIN3), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rW1KEYCON0 + 16), 1u << 31 | 1u << 25 | 1u << 24);
    EXPECT_EQ(dqmx(rW1KEYCON1 + 16), 0u);
    ASSERT_EQ(DQMX_Drv_SetAllWinColorKeyOnOff(0), LCD_SUCCESS);
    for (uint32_t w = 1; w <= 4; ++w)
        EXPECT_EQ(dqmx(rW1KEYCON0 + 8 * (w - 1)) & 1u << 25, 0u) << w;
}

TEST_F(BlendTest, KeysAndFactorsRefuseWindowZeroAndOversizedValues)
{
    const unsigned writes = board_->get<vorn::hw::DisplayController>().writes();
    struct Case {
        const char* what;
        LCD_STATUS result, expected;
    };
    const Case cases[] = {
        {"key on window 0", DQMX_Drv_SetColorKey(WIN0, 0, 0, 0), LCD_INVALID_VECTOR},
        {"key on window 5", DQMX_Drv_SetColorKeyOnOff(LCD_WINDOW(5), 1), LCD_INVALID_VECTOR},
        {"key alpha on window 0", DQMX_Drv_SetColorKeyAlpha(WIN0, 1, 0), LCD_INVALID_VECTOR},
        {"compare mask beyond 24 bits", DQMX_Drv_SetColorKey(WIN1, 0, 0x1000000, 0), LCD_INVALID_SIZE},
        {"key colour beyond 24 bits", DQMX_Drv_SetColorKey(WIN1, 0, 0, 0x1000000), LCD_INVALID_SIZE},
        {"direction neither 0 nor 1", DQMX_Drv_SetColorKey(WIN1, 2, 0, 0), LCD_INVALID_SIZE},
        {"key alpha beyond 24 bits", DQMX_Drv_SetColorKeyAlpha(WIN1, 1, 0x1000000), LCD_INVALID_SIZE},
        {"factors on window 0", DQMX_Drv_SetBlendingEquation(WIN0, 1, 1, 1, 1), LCD_INVALID_VECTOR},
        {"factor beyond 6 bits", DQMX_Drv_SetBlendingEquation(WIN1, 0x40, 0, 0, 0), LCD_INVALID_SIZE},
        {"alpha width 6", DQMX_Drv_SetAlphaValWidth(6), LCD_INVALID_VECTOR},
        {"blending type 2", DQMX_Drv_SetBlendingType(WIN1, LCD_BLENDING_TYPE(2)), LCD_INVALID_VECTOR},
        {"colour map beyond 24 bits", DQMX_Drv_SetColorMapValue(WIN1, 0x1000000), LCD_INVALID_SIZE},
        {"colour map on window 5", DQMX_Drv_SetColorMapOnOff(LCD_WINDOW(5), 1), LCD_INVALID_VECTOR},
        {"shadow of window 5", DQMX_Drv_SetWinShadowP(LCD_WINDOW(5), 1), LCD_INVALID_VECTOR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(board_->get<vorn::hw::DisplayController>().writes(), writes) << "refused before any register";
}

TEST_F(BlendTest, AlphaWidthFactorsAndTypeSetTheirBits)
{
    ASSERT_EQ(DQMX_Drv_SetAlphaValWidth(LCD_ALPHA_4BIT), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rBLENDCON), 0u);
    ASSERT_EQ(DQMX_Drv_SetAlphaValWidth(LCD_ALPHA_8BIT), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rBLENDCON), 1u);
    ASSERT_EQ(DQMX_Drv_SetBlendingEquation(WIN4, 2, 3, 4, 5), LCD_SUCCESS);
    EXPECT_EQ(dqmx(0x250), 2u | 3u << 6 | 4u << 12 | 5u << 18);
    ASSERT_EQ(DQMX_Drv_SetBlendingType(WIN4, LCD_BLEND_PER_PIXEL), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINCON4), 0x10015u | 0x40 | 0x2);
    ASSERT_EQ(DQMX_Drv_SetBlendingType(WIN4, LCD_BLEND_PER_PLANE), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINCON4), 0x10015u);
    ASSERT_EQ(DQMX_Drv_SetAlpha(WIN2, 0x111111, 0x222222, 0x333333), LCD_SUCCESS);
    ASSERT_EQ(DQMX_Drv_SetAlphaClear(WIN2), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDOSD2C), 0u);
    EXPECT_EQ(dqmx(rVIDW0ALPHA0 + 16), 0u);
    EXPECT_EQ(dqmx(rVIDW0ALPHA1 + 16), 0u);
}

TEST_F(BlendTest, AColourMapKeepsItsColourWhenSwitched)
{
    ASSERT_EQ(DQMX_Drv_SetColorMapValue(WIN3, 0xFF8000), LCD_SUCCESS);
    ASSERT_EQ(DQMX_Drv_SetColorMapOnOff(WIN3, 1), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWIN0MAP + 12), 1u << 24 | 0xFF8000);
    ASSERT_EQ(DQMX_Drv_SetColorMapValue(WIN3, 0x0000FF), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWIN0MAP + 12), 1u << 24 | 0xFF);
    ASSERT_EQ(DQMX_Drv_SetAllWinColorMapOnOff(0), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWIN0MAP + 12), 0xFFu);
}

TEST_F(BlendTest, WindowsSwitchTogetherAndShadowProtectionGuardsTheUpdate)
{
    ASSERT_EQ(DQMX_Drv_SetWinOnOffAll(1u << 1 | 1u << 3), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINSHMAP), 1u << 1 | 1u << 3);
    EXPECT_EQ(dqmx(rWINCON4) & 1, 0u) << "window 4 not in the mask: off";
    ASSERT_EQ(DQMX_Drv_SetAllWinOnOff(1), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINSHMAP), 0x1Fu);
    ASSERT_EQ(DQMX_Drv_SetAllWinOnOff(0), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINSHMAP), 0u);

    ASSERT_EQ(DQMX_Drv_SetWinShadowP(WIN2, 1), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINSHMAP), 1u << 12);
    ASSERT_EQ(DQMX_Drv_SetWinShadowP(WIN2, 0), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINSHMAP), 0u);

    ASSERT_EQ(DQMX_Drv_SetAllWinShadowP(1), LCD_SUCCESS);
    EXPECT_EQ(DQMX_Drv_UpdateShadowRegister(), LCD_FAIL);
    EXPECT_NE(log().find("[LCD}[Err] Shadow Registers are Protected\r\n"), std::string::npos);
    EXPECT_EQ(dqmx(rVIDCON0) & 1u << 14, 0u);
    ASSERT_EQ(DQMX_Drv_SetAllWinShadowP(0), LCD_SUCCESS);
    EXPECT_EQ(DQMX_Drv_UpdateShadowRegister(), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDCON0) & 1u << 14, 1u << 14);
}

TEST_F(BlendTest, WithTheClockOffNothingIsWritten)
{
    SysCon_Drv_ClockGating(SYSCON_DQMX, 0);
    const unsigned writes = board_->get<vorn::hw::DisplayController>().writes();
    EXPECT_EQ(DQMX_Drv_SetColorKeyOnOff(WIN1, 1), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_SetAlphaValWidth(LCD_ALPHA_4BIT), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_SetColorMapOnOff(WIN1, 1), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_UpdateShadowRegister(), LCD_FAIL);
    EXPECT_EQ(board_->get<vorn::hw::DisplayController>().writes(), writes);
    EXPECT_NE(log().find("[ERR] LCD clock(SYSCON_DQMX) is off\r\n"), std::string::npos);
}

}  // namespace
