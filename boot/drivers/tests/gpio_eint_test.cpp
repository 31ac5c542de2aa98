#include "drivers/gpio_driver_eint.h"

#include "gpio_test_fixture.h"
#include "irq_vectors.h"
#include "hw/models/vic_chain.h"

#include "base/intr.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include <vector>

namespace {

using vorn::hw::Board;
using vorn::hw::Gpio;
using vorn::hw::VicChain;

using drivers_test::kIrqOnlyVectors;
constexpr uint32_t kVectorBase = 0x42080000;

// What a callback saw: who it was, the level it was given, whether the interrupt
// controller line being watched was enabled and what the pending register being watched
// held at the time.
struct Call {
    int id;
    uint32_t level;
    bool line_enabled;
    uint32_t pending;
    bool operator==(const Call&) const = default;
};
std::vector<Call> g_calls;
uint32_t g_watched_line = 0;
uint32_t g_watched_pending = 0;

template <int kId>
void record(uint32_t level)
{
    Board& board = Board::current();
    g_calls.push_back({kId, level, board.get<VicChain>().enabled(g_watched_line),
                       board.get<Gpio>().reg(g_watched_pending - Gpio::kBase)});
}

const char* const kNoCallbackReport = "[GPIO][Err] HISR - EINT_NUM ";

class GpioEint : public GpioBoardTest {
protected:
    void SetUp() override
    {
        g_calls.clear();
        board_->install_vectors(kVectorBase, &kIrqOnlyVectors);
        cp15_write(Cp15Reg::VBAR, kVectorBase);
        InitializeInterrupt();
        GPIO_Drv_InitExtInterrupt();
    }

    VicChain& vic() { return board_->get<VicChain>(); }
    uint64_t irqs_taken() { return board_->cpu().irqs_taken; }
    // Time passes; the IRQ is taken at any of these points while it is pending.
    static void let_time_pass()
    {
        for (int i = 0; i < 20; ++i)
            cpu_spin_loops(100);
    }
    static void mask_irq() { cpsr_write(cpsr_read() | CPSR_I); }
    static void unmask_irq() { cpsr_write(cpsr_read() & ~CPSR_I); }
    static void watch(uint32_t line, GPIO_EINT_NUM_Type eint)
    {
        g_watched_line = line;
        g_watched_pending = GPIO_EINT_Info[eint].pend_address;
    }
    static bool masked(GPIO_EINT_NUM_Type eint)
    {
        const GPIO_EINT_Info_Type& info = GPIO_EINT_Info[eint];
        return (reg_read32(info.mask_address) >> info.mask_order) & 1u;
    }
    static bool pending(GPIO_EINT_NUM_Type eint)
    {
        const GPIO_EINT_Info_Type& info = GPIO_EINT_Info[eint];
        return (reg_read32(info.pend_address) >> info.pend_order) & 1u;
    }
};

// One interrupt on each road from a pin to its callback, with a sibling of the same group.
struct Path {
    const char* name;
    GPIO_EINT_NUM_Type eint, sibling;
    uint32_t line;
};
const Path kPaths[] = {
    {"GPIO group A0", GPA0_INT_3, GPA0_INT_4, GPIO_GPIOINT_LINE},
    {"GPIO group J4", GPJ4_INT_4, GPJ4_INT_1, GPIO_GPIOINT_LINE},  // J4_0 is an I2C line, pulled up
    {"wake-up line of its own", EINT1_2, EINT1_3, 10},
    {"EINT2 on the shared line", EINT2_7, EINT2_0, GPIO_EINT16_31_LINE},
    {"EINT3 on the shared line", EINT3_0, EINT3_5, GPIO_EINT16_31_LINE},
};

GPIO_PIN_NUM_Type pin_of(GPIO_EINT_NUM_Type eint) { return GPIO_EINT_Info[eint].GPIO_PIN_NUM; }

TEST_F(GpioEint, AnEdgeReachesItsCallbackThroughTheVicWithTheLineDisabled)
{
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        g_calls.clear();
        watch(p.line, p.eint);
        ASSERT_EQ(GPIO_Drv_SetExtInterrupt(p.eint, Rising_Edge, eDisFLT, 0, record<1>), 0);
        const uint64_t irqs = irqs_taken();

        gpio().set_input(pin_of(p.eint), true);
        let_time_pass();
        EXPECT_EQ(g_calls, (std::vector<Call>{{1, 1, false, 1u << GPIO_EINT_Info[p.eint].pend_order}}));
        EXPECT_EQ(irqs_taken() - irqs, 1u);
        EXPECT_FALSE(pending(p.eint));
        EXPECT_TRUE(vic().enabled(p.line));

        gpio().set_input(pin_of(p.eint), false);
        let_time_pass();
        EXPECT_EQ(g_calls.size(), 1u) << "a falling edge does not trigger a rising-edge interrupt";
        GPIO_Drv_UnsetExtInterrupt(p.eint);
    }
    EXPECT_EQ(log(), "");
}

// A pin held at its level with nobody to call would fire for ever; it is masked instead.
TEST_F(GpioEint, ALevelWithoutCallbackIsReportedOnceAndMaskedWithoutStorming)
{
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        ASSERT_EQ(GPIO_Drv_SetExtInterrupt(p.eint, High_Level, eDisFLT, 0, nullptr), 0);
        EXPECT_EQ(count_in_log("[ASSERT] CallbackFunction != NULL"), 1);
        const uint64_t irqs = irqs_taken();

        gpio().set_input(pin_of(p.eint), true);
        let_time_pass();
        EXPECT_EQ(irqs_taken() - irqs, 1u);
        EXPECT_EQ(count_in_log(kNoCallbackReport + std::to_string(p.eint) + " \n"), 1) << log();
        EXPECT_TRUE(masked(p.eint));
        GPIO_Drv_UnsetExtInterrupt(p.eint);
        gpio().set_input(pin_of(p.eint), false);
    }
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(GpioEint, MaskingAnUnclaimedInterruptLeavesItsSiblingsWorking)
{
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        g_calls.clear();
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        watch(p.line, p.sibling);
        GPIO_Drv_SetExtInterrupt(p.eint, Rising_Edge, eDisFLT, 0, nullptr);
        GPIO_Drv_SetExtInterrupt(p.sibling, Rising_Edge, eDisFLT, 0, record<2>);

        gpio().set_input(pin_of(p.eint), true);
        let_time_pass();
        EXPECT_TRUE(masked(p.eint));
        EXPECT_FALSE(masked(p.sibling));

        gpio().set_input(pin_of(p.sibling), true);
        let_time_pass();
        EXPECT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(count_in_log(kNoCallbackReport), 1) << log();
        for (GPIO_EINT_NUM_Type eint : {p.eint, p.sibling}) {
            GPIO_Drv_UnsetExtInterrupt(eint);
            gpio().set_input(pin_of(eint), false);
        }
    }
}

TEST_F(GpioEint, TwoPendingInOneGroupAreDispatchedLowerFirstAndClearedTogether)
{
    struct Case {
        GPIO_EINT_NUM_Type lower, higher;
        uint32_t line;
    };
    const Case cases[] = {{GPA0_INT_2, GPA0_INT_5, GPIO_GPIOINT_LINE}, {EINT2_1, EINT2_6, GPIO_EINT16_31_LINE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        g_calls.clear();
        watch(c.line, c.lower);
        GPIO_Drv_SetExtInterrupt(c.lower, Rising_Edge, eDisFLT, 0, record<1>);
        GPIO_Drv_SetExtInterrupt(c.higher, Rising_Edge, eDisFLT, 0, record<2>);
        const uint32_t both = 1u << GPIO_EINT_Info[c.lower].pend_order | 1u << GPIO_EINT_Info[c.higher].pend_order;

        mask_irq();
        gpio().set_input(pin_of(c.higher), true);
        gpio().set_input(pin_of(c.lower), true);
        const uint64_t irqs = irqs_taken();
        unmask_irq();
        EXPECT_EQ(g_calls, (std::vector<Call>{{1, 1, false, both}, {2, 1, false, both}}));
        EXPECT_EQ(irqs_taken() - irqs, 1u);
        EXPECT_EQ(reg_read32(GPIO_EINT_Info[c.lower].pend_address), 0u);
    }
    EXPECT_EQ(log(), "");
}

TEST_F(GpioEint, UnsetLeavesThePinAMaskedInputWithNothingPending)
{
    GPIO_Drv_SetExtInterrupt(EINT2_7, Rising_Edge, eDisFLT, 0, record<1>);
    mask_irq();
    gpio().set_input(GPIO_H2_7, true);
    ASSERT_TRUE(pending(EINT2_7));

    EXPECT_EQ(GPIO_Drv_UnsetExtInterrupt(EINT2_7), 0);
    EXPECT_EQ(gpio().function(GPIO_H2_7), GPIO_CON_INPUT);
    EXPECT_TRUE(masked(EINT2_7));
    EXPECT_FALSE(pending(EINT2_7));
    EXPECT_EQ(GPIO_Drv_IsSetExtInterrupt(EINT2_7), 0);

    unmask_irq();
    gpio().set_input(GPIO_H2_7, false);
    gpio().set_input(GPIO_H2_7, true);
    let_time_pass();
    EXPECT_TRUE(g_calls.empty());
}

// Registration sets the trigger field, the filter byte and nothing around them; a filter
// width too wide for its field is reported and cut to it.
TEST_F(GpioEint, RegistrationWritesTheTriggerAndFilterFields)
{
    struct Case {
        GPIO_EINT_NUM_Type eint;
        INT_eTYPE trigger;
        FLT_eTYPE filter;
        uint32_t width;
        uint32_t con_address, con_shift;
        uint32_t flt_address, flt_shift, flt_byte;
        const char* reports[2];
    };
    const Case cases[] = {
        {GPA0_INT_5, Both_Edge, eEnFLT, 0x10, 0xE0200700, 20, 0xE0200804, 8, 0x90, {}},
        {GPA0_INT_5, Rising_Edge, eDisFLT, 0x10, 0xE0200700, 20, 0xE0200804, 8, 0x00, {}},
        {GPA0_INT_5, Rising_Edge, eEnFLT, 0x181, 0xE0200700, 20, 0xE0200804, 8, 0x81, {"[ASSERT] uFltWidth <= 0x7F"}},
        {GPA0_INT_5,
         Rising_Edge,
         eDIGFLT,
         3,
         0xE0200700,
         20,
         0xE0200804,
         8,
         0x00,
         {"[ASSERT] eFltType <= eEnFLT", "[GPIO][Err] GPA0 ~ GPJ4 Filter Type \n"}},
        {GPJ4_INT_4, Falling_Edge, eEnFLT, 0x7F, 0xE0200754, 16, 0xE02008AC, 0, 0xFF, {}},
        {EINT1_2, Falling_Edge, eEnFLT, 9, 0xE0200E04, 8, 0xE0200E88, 16, 0x80, {}},
        {EINT1_2, Falling_Edge, eDLYFLT, 9, 0xE0200E04, 8, 0xE0200E88, 16, 0x80, {}},
        {EINT1_2, High_Level, eDIGFLT, 0x21, 0xE0200E04, 8, 0xE0200E88, 16, 0xE1, {}},
        {EINT1_2, High_Level, eDIGFLT, 0x141, 0xE0200E04, 8, 0xE0200E88, 16, 0xC1, {"[ASSERT] uFltWidth <= 0x3F"}},
        {EINT3_7,
         Rising_Edge,
         FLT_eTYPE(4),
         0,
         0xE0200E0C,
         28,
         0xE0200E9C,
         24,
         0x00,
         {"[ASSERT] (eFltType == eDisFLT) || (eFltType == eEnFLT) || (eFltType == eDLYFLT) || (eFltType == eDIGFLT)",
          "[GPIO][Err] EINT0 ~ EINT3 Filter Type \n"}},
        {EINT0_0, INT_eTYPE(5), eDisFLT, 0, 0xE0200E00, 0, 0xE0200E80, 0, 0x00, {"[ASSERT] uIntType <= Both_Edge"}},
    };
    mask_irq();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.eint) + " trigger " + std::to_string(c.trigger) + " filter " +
                     std::to_string(c.filter) + " width " + std::to_string(c.width));
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        reg_write32(c.con_address, 0xFFFFFFFF);
        reg_write32(c.flt_address, 0xFFFFFFFF);

        EXPECT_EQ(GPIO_Drv_SetExtInterrupt(c.eint, c.trigger, c.filter, c.width, record<1>), 0);
        EXPECT_EQ(reg_read32(c.con_address), ~(0x7u << c.con_shift) | uint32_t(c.trigger) << c.con_shift);
        EXPECT_EQ(reg_read32(c.flt_address), ~(0xFFu << c.flt_shift) | c.flt_byte << c.flt_shift);
        EXPECT_EQ(gpio().function(pin_of(c.eint)), GPIO_CON_EINT);
        EXPECT_FALSE(masked(c.eint));
        EXPECT_EQ(GPIO_Drv_IsSetExtInterrupt(c.eint), 1);
        if (!c.reports[0]) {
            EXPECT_EQ(log(), "");
            continue;
        }
        for (const char* report : c.reports) {
            if (report) {
                EXPECT_EQ(count_in_log(report), 1) << log();
            }
        }
    }
}

// Writing the pending register back as read would clear every other pending interrupt
// of the group before anyone saw it.
TEST_F(GpioEint, RegistrationKeepsTheOtherPendingInterruptsOfItsGroup)
{
    GPIO_Drv_SetExtInterrupt(GPA0_INT_3, Rising_Edge, eDisFLT, 0, record<1>);
    mask_irq();
    gpio().set_input(GPIO_A0_3, true);
    GPIO_Drv_SetExtInterrupt(GPA0_INT_5, Rising_Edge, eDisFLT, 0, record<2>);
    EXPECT_TRUE(pending(GPA0_INT_3));
    unmask_irq();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].id, 1);
}

TEST_F(GpioEint, GroupHandlerWithNothingUnmaskedPendingSaysSo)
{
    GPIO_Drv_SetExtInterrupt(GPA0_INT_3, Rising_Edge, eDisFLT, 0, record<1>);
    mask_irq();
    gpio().set_input(GPIO_A0_3, true);
    reg_set32(GPIO_EINT_Info[GPA0_INT_3].mask_address, 1u << 3);
    GPIO_Drv_GPIOINT_HISR_Handler();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(pending(GPA0_INT_3));
    EXPECT_EQ(count_in_log("[GPIO][Err] GPIO_Drv_GPIOINT_HISR_Handler no pending \n\r"), 1);
}

TEST_F(GpioEint, InitEnablesItsLinesAndForgetsEveryCallback)
{
    for (uint32_t line = 0; line < 32; ++line)
        EXPECT_EQ(vic().enabled(line), line <= 16 || line == 30) << line;
    GPIO_Drv_SetExtInterrupt(EINT2_7, Rising_Edge, eDisFLT, 0, record<1>);
    GPIO_Drv_InitExtInterrupt();
    EXPECT_EQ(GPIO_Drv_IsSetExtInterrupt(EINT2_7), 0);
}

TEST_F(GpioEint, PinOperationsReachTheInterruptsPin)
{
    GPIO_Drv_EINT_Set_Pud(EINT2_7, GPIO_PUD_PULLUP_ENABLE);
    EXPECT_EQ(gpio().pull(GPIO_H2_7), GPIO_PUD_PULLUP_ENABLE);
    GPIO_Drv_EINT_Set_ConfigPdn(GPA0_INT_3, GPIO_CONPDN_PREVIOUS_STATE);
    GPIO_Drv_EINT_Set_PudPdn(GPA0_INT_3, GPIO_PUDPDN_PULLDOWN_ENABLE);
    EXPECT_EQ(reg_read32(0xE0200010), 3u << 6);
    EXPECT_EQ(reg_read32(0xE0200014), 1u << 6);
    gpio().set_input(GPIO_H2_7, true);
    EXPECT_EQ(GPIO_Drv_EINT_Get_Data(EINT2_7), 1u);

    const unsigned writes = gpio().write_count();
    GPIO_Drv_EINT_Set_ConfigPdn(EINT2_7, GPIO_CONPDN_OUTPUT_HIGH);  // wake-up banks keep their state in sleep
    EXPECT_EQ(gpio().write_count(), writes);
}

// A number past the last interrupt is reported and refused before it indexes anything.
TEST_F(GpioEint, NumbersPastTheLastInterruptAreRefusedEverywhere)
{
    for (auto eint : {GPIO_EINT_NUM_Type(178), GPIO_EINT_NUM_Type(255)}) {
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        const unsigned writes = gpio().write_count();
        EXPECT_EQ(GPIO_Drv_SetExtInterrupt(eint, Rising_Edge, eDisFLT, 0, record<1>), -1);
        EXPECT_EQ(GPIO_Drv_UnsetExtInterrupt(eint), -1);
        EXPECT_EQ(GPIO_Drv_IsSetExtInterrupt(eint), 0);
        EXPECT_EQ(GPIO_Drv_EINT_Get_Data(eint), 0xFFFFFFFFu);
        GPIO_Drv_EINT_Set_Pud(eint, 1);
        GPIO_Drv_EINT_Set_ConfigPdn(eint, 1);
        GPIO_Drv_EINT_Set_PudPdn(eint, 1);
        EXPECT_EQ(gpio().write_count(), writes);
        EXPECT_EQ(count_in_log("[ASSERT] GPIO_EINT_NUM < GPIO_MAX_EINT_NUM"), 7) << log();
    }
}

TEST(GpioEintInfo, RowsFollowTheGroupRule)
{
    struct Case {
        GPIO_EINT_NUM_Type eint;
        GPIO_PIN_NUM_Type pin;
        uint8_t con_order, flt_order, bit;
        uint32_t con, flt, mask, pend;
    };
    const Case cases[] = {
        {GPA0_INT_0, GPIO_A0_0, 0, 0, 0, 0xE0200700, 0xE0200800, 0xE0200900, 0xE0200A00},
        {GPA0_INT_5, GPIO_A0_5, 20, 8, 5, 0xE0200700, 0xE0200804, 0xE0200900, 0xE0200A00},
        {GPJ0_INT_0, GPIO_J0_0, 0, 0, 0, 0xE0200744, 0xE0200888, 0xE0200944, 0xE0200A44},
        {GPJ4_INT_4, GPIO_J4_4, 16, 0, 4, 0xE0200754, 0xE02008AC, 0xE0200954, 0xE0200A54},
        {EINT0_0, GPIO_H0_0, 0, 0, 0, 0xE0200E00, 0xE0200E80, 0xE0200F00, 0xE0200F40},
        {EINT2_7, GPIO_H2_7, 28, 24, 7, 0xE0200E08, 0xE0200E94, 0xE0200F08, 0xE0200F48},
    };
    for (const Case& c : cases) {
        const GPIO_EINT_Info_Type& row = GPIO_EINT_Info[c.eint];
        EXPECT_EQ(row.GPIO_PIN_NUM, c.pin) << int(c.eint);
        EXPECT_EQ((std::array<uint32_t, 8>{row.con_order, row.flt_order, row.mask_order, row.pend_order,
                                           row.con_address, row.flt_address, row.mask_address, row.pend_address}),
                  (std::array<uint32_t, 8>{c.con_order, c.flt_order, c.bit, c.bit, c.con, c.flt, c.mask, c.pend}))
            << int(c.eint);
    }
}

}  // namespace
