#include "drivers/chipid_driver.h"
#include "syscon_fixture.h"

namespace {

class PwmDelayTest : public SysconTest {
protected:
    PwmDelayTest() { chiprev = 0; }
};

TEST_F(PwmDelayTest, EachMicrosecondIsTheCalibratedLoopCount)
{
    EXPECT_EQ(elapsed([] { PWM_Drv_Delay(0); }), 0u);
    const uint64_t one = loop_time(260);
    EXPECT_EQ(elapsed([] { PWM_Drv_Delay(1); }), one);
    EXPECT_EQ(elapsed([] { PWM_Drv_Delay(1000); }), 1000 * one);
    EXPECT_EQ(one, 975u) << "260 loops of 3 cycles at 800 MHz: a microsecond as calibrated on the phone";
}

TEST_F(PwmDelayTest, NanosecondDelayScalesTheCount)
{
    struct Case {
        uint32_t nsec;
        uint32_t loops;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, "nothing"},
        {600, 0, "260 x 600 / 1000 = 156: below 158, no wait"},
        {607, 0, "157"},
        {608, 39, "158: a quarter"},
        {1000, 65, "260: a quarter"},
        {1250, 81, "325: still a quarter"},
        {1254, 489, "326: one and a half"},
        {2000, 780, "520: one and a half"},
        {20'000'000, 1'357'548, "the product wraps at 32 bits: 905032 loops, then one and a half"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const uint64_t expected = loop_time(c.loops);
        EXPECT_EQ(elapsed([&] { PWM_Drv_Delay_n(c.nsec); }), expected);
    }
}

TEST_F(PwmDelayTest, ALevelWithNoCountWaitsNotAtAll)
{
    PWM_Drv_SetDelaylevel(4);
    EXPECT_EQ(DelayCurrentLevel, 4u);
    EXPECT_EQ(elapsed([] { PWM_Drv_Delay(1000); }), 0u);
    EXPECT_EQ(elapsed([] { PWM_Drv_Delay_n(100000); }), 0u);
    EXPECT_EQ(printed(), "");
}

TEST_F(PwmDelayTest, ALevelPastTheTableIsReportedAndNeverRead)
{
    PWM_Drv_SetDelaylevel(NUM_DELAY_LEVEL_SET);
    EXPECT_NE(printed().find("[ASSERT] next_level < NUM_DELAY_LEVEL_SET"), std::string::npos);
    EXPECT_EQ(elapsed([] { PWM_Drv_Delay(10); }), 0u);
    DelayCurrentLevel = 0xFFFFFFFF;
    EXPECT_EQ(elapsed([] { PWM_Drv_Delay_n(5000); }), 0u);
}

TEST_F(PwmDelayTest, LevelsPickRowsOfTheCurrentTable)
{
    struct Case {
        const DelayTable* table;
        uint32_t level;
        uint32_t loops;
    };
    const Case cases[] = {
        {DelayLoopCountTable1, 0, 260}, {DelayLoopCountTable1, 1, 117}, {DelayLoopCountTable1, 2, 55},
        {DelayLoopCountTable1, 3, 25},  {DelayLoopCountTable2, 0, 325}, {DelayLoopCountTable2, 1, 240},
        {DelayLoopCountTable2, 2, 116}, {DelayLoopCountTable2, 3, 54},  {DelayLoopCountTable2, 4, 24},
        {DelayLoopCountTable2, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        DelayLoopCountTable = c.table;
        PWM_Drv_SetDelaylevel(c.level);
        const uint64_t expected = 3 * loop_time(c.loops);
        EXPECT_EQ(elapsed([] { PWM_Drv_Delay(3); }), expected);
    }
}

TEST_F(PwmDelayTest, TableFollowsTheArmClockOnRevisionZero)
{
    PWM_Drv_SetDelaylevel(2);
    PWM_Drv_SetDelayTable();
    EXPECT_EQ(DelayLoopCountTable, DelayLoopCountTable1) << "800 MHz after reset";

    Sycon_ARMCLK_Change(400);
    PWM_Drv_SetDelayTable();
    EXPECT_EQ(DelayLoopCountTable, DelayLoopCountTable2);

    Sycon_ARMCLK_Change(800);  // 800 MHz by a control word the driver's table does not know
    PWM_Drv_SetDelayTable();
    EXPECT_EQ(DelayLoopCountTable, DelayLoopCountTable2);
    EXPECT_EQ(DelayCurrentLevel, 2u) << "the level is not changed";
}

TEST_F(PwmDelayTest, TableFollowsTheEarlierStagesWordOnRevisionOne)
{
    chiprev = 1;
    EXPECT_EQ(board.always_on().inform[3], 800000u) << "left by the earlier stage";
    Sycon_ARMCLK_Change(400);
    PWM_Drv_SetDelayTable();
    EXPECT_EQ(DelayLoopCountTable, DelayLoopCountTable1) << "INFORM3 still says 800 MHz";

    board.always_on().inform[3] = 400000;
    PWM_Drv_SetDelayTable();
    EXPECT_EQ(DelayLoopCountTable, DelayLoopCountTable2);
}

TEST_F(PwmDelayTest, AtALowerArmClockTheSameCountLastsLonger)
{
    const uint64_t at_800 = elapsed([] { PWM_Drv_Delay(100); });
    Sycon_ARMCLK_Change(200);
    const uint64_t at_200 = elapsed([] { PWM_Drv_Delay(100); });
    EXPECT_EQ(at_200, 4 * at_800);
}

}  // namespace
