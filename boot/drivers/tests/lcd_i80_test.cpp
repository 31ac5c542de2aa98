#include "display_test_support.h"

#include "drivers/syscon_driver_rk9x40.h"

namespace {

using Cycle = vorn::hw::DisplayController::ManualWrite;

class I80Test : public DisplayTest {
protected:
    I80Test() { start_display(); }
    vorn::hw::DisplayController& controller() { return board_->get<vorn::hw::DisplayController>(); }
};

TEST_F(I80Test, ManualWritesDriveTheControlSequenceOfEachPanel)
{
    struct Case {
        const char* what;
        LCD_STATUS (*put)(LCD_CPU_IF, uint32_t);
        LCD_CPU_IF panel;
        uint32_t select, strobe, idle;
    };
    const Case cases[] = {
        {"command, main", DQMX_Drv_PutCmdToLdiByManual, LCD_CPU_MAIN, 17, 19, 16},
        {"command, sub", DQMX_Drv_PutCmdToLdiByManual, LCD_CPU_SUB, 9, 11, 8},
        {"data, main", DQMX_Drv_PutDataToLdiByManual, LCD_CPU_MAIN, 113, 115, 16},
        {"data, sub", DQMX_Drv_PutDataToLdiByManual, LCD_CPU_SUB, 105, 107, 8},
    };
    for (const Case& c : cases) {
        const size_t before = controller().manual_cycles().size();
        ASSERT_EQ(c.put(c.panel, 0xA5), LCD_SUCCESS) << c.what;
        const std::vector<Cycle> cycles(controller().manual_cycles().begin() + before,
                                        controller().manual_cycles().end());
        EXPECT_EQ(cycles, (std::vector<Cycle>{{rSIFCCON0, c.select},
                                              {rSIFCCON0, c.strobe},
                                              {rSIFCCON1, 0xA5},
                                              {rSIFCCON0, c.select},
                                              {rSIFCCON0, c.idle}}))
            << c.what;
    }
}

TEST_F(I80Test, ManualReadsTakeTheReadDataUnderTheReadStrobe)
{
    reg_write32(DQMX_BASE + rSIFCCON2, 0x5A);
    uint32_t word = 0;
    ASSERT_EQ(DQMX_Drv_GetDataFromLdiByManual(LCD_CPU_MAIN, &word), LCD_SUCCESS);
    EXPECT_EQ(word, 0x5Au);
    EXPECT_EQ(controller().manual_cycles(),
              (std::vector<Cycle>{{rSIFCCON0, 113}, {rSIFCCON0, 117}, {rSIFCCON0, 113}, {rSIFCCON0, 16}}));
    ASSERT_EQ(DQMX_Drv_GetCmdFromLdiByManual(LCD_CPU_SUB, &word), LCD_SUCCESS);
    EXPECT_EQ(controller().manual_cycles()[5], (Cycle{rSIFCCON0, 13}));
    EXPECT_EQ(DQMX_Drv_GetCmdFromLdiByManual(LCD_CPU_SUB, nullptr), LCD_INVALID_POINTER);
    EXPECT_EQ(DQMX_Drv_PutCmdToLdiByManual(LCD_CPU_IF(2), 0), LCD_INVALID_VECTOR);
}

TEST_F(I80Test, TheCommandListHoldsEachCommandWithItsModeAndKind)
{
    ASSERT_EQ(DQMX_Drv_PutCmdToBuffer(0, 0x2C, LCD_NORMAL_CMD, 0), LCD_SUCCESS);
    ASSERT_EQ(DQMX_Drv_PutCmdToBuffer(11, 0x123456, LCD_AUTO_CMD, 1), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rLDI_CMD0), 0x2Cu);
    EXPECT_EQ(dqmx(rLDI_CMD0 + 44), 0x123456u);
    EXPECT_EQ(dqmx(rLDI_CMDCON0), 1u | 2u << 22);
    EXPECT_EQ(dqmx(rLDI_CMDCON1), 1u << 11);
    ASSERT_EQ(DQMX_Drv_ClearCmd(), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rLDI_CMDCON0), 0u);

    const uint32_t commands[] = {0x11, 0x29};
    ASSERT_EQ(DQMX_Drv_PutCmdToLdi(LCD_CPU_SUB, commands, 2, LCD_NORMAL_CMD), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rLDI_CMD0 + 4), 0x29u);
    EXPECT_EQ(dqmx(rLDI_CMDCON0), 1u | 1u << 2);
    EXPECT_EQ(dqmx(rI80IFCONB1) & 1u << 9, 1u << 9);
    EXPECT_EQ(dqmx(rI80IFCONB0) & 1u << 9, 0u);

    const unsigned before = controller().writes();
    const uint32_t too_wide[] = {0x11, 0x1000000};
    struct Case {
        const char* what;
        LCD_STATUS result, expected;
    };
    const Case cases[] = {
        {"index 12", DQMX_Drv_PutCmdToBuffer(12, 0, LCD_NORMAL_CMD, 0), LCD_INVALID_VECTOR},
        {"manual mode", DQMX_Drv_PutCmdToBuffer(0, 0, LCD_MANUAL_CMD, 0), LCD_INVALID_VECTOR},
        {"command beyond 24 bits", DQMX_Drv_PutCmdToBuffer(0, 0x1000000, LCD_NORMAL_CMD, 0), LCD_INVALID_SIZE},
        {"13 commands", DQMX_Drv_PutCmdToLdi(LCD_CPU_MAIN, commands, 13, LCD_NORMAL_CMD), LCD_INVALID_SIZE},
        {"a command too wide", DQMX_Drv_PutCmdToLdi(LCD_CPU_MAIN, too_wide, 2, LCD_NORMAL_CMD), LCD_INVALID_SIZE},
        {"no commands", DQMX_Drv_PutCmdToLdi(LCD_CPU_MAIN, nullptr, 1, LCD_NORMAL_CMD), LCD_INVALID_POINTER},
        {"odd rate", DQMX_Drv_SetAutoCmdRate(LCD_CPU_MAIN, 3), LCD_INVALID_SIZE},
        {"rate 32", DQMX_Drv_SetAutoCmdRate(LCD_CPU_MAIN, 32), LCD_INVALID_SIZE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(controller().writes(), before) << "the list untouched by refusals";
}

TEST_F(I80Test, AutoRateTriggerAndSize)
{
    ASSERT_EQ(DQMX_Drv_SetAutoCmdRate(LCD_CPU_MAIN, 30), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rI80IFCONB0) & 0xF, 15u);
    ASSERT_EQ(DQMX_Drv_SetAutoCmdRate(LCD_CPU_SUB, 4), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rI80IFCONB1) & 0xF, 2u);
    oLcdc.m_bTriggerNeeded = oLcdc.m_bTriggering = 1;
    ASSERT_EQ(DQMX_Drv_Trigger(), LCD_SUCCESS);
    EXPECT_EQ(oLcdc.m_bTriggerNeeded, 0u);
    EXPECT_EQ(oLcdc.m_bTriggering, 0u);
    const unsigned before = controller().writes();
    EXPECT_EQ(DQMX_Drv_SetLdiSize(480, 800), LCD_SUCCESS);
    EXPECT_EQ(controller().writes(), before);
}

TEST_F(I80Test, WithTheClockOffNoCycleRuns)
{
    SysCon_Drv_ClockGating(SYSCON_DQMX, 0);
    EXPECT_EQ(DQMX_Drv_PutCmdToLdiByManual(LCD_CPU_MAIN, 1), LCD_FAIL);
    EXPECT_EQ(DQMX_Drv_ClearCmd(), LCD_FAIL);
    EXPECT_TRUE(controller().manual_cycles().empty());
}

}  // namespace
