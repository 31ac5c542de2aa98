#include "hw/models/gpio.h"
#include "hw/models/vic_chain.h"

#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorn::hw {
namespace {

// Pins used below, by flat number: bank A0 bit 3 (GPIO group 0), bank C0 bit 2, bank J4
// bit 4 (GPIO group 21), memory-port bank MP1_0 bit 3, bank H0 bit 5 and bank H2 bit 7.
constexpr unsigned kA0_3 = 3, kC0_2 = 22, kJ4_4 = 152, kMP1_0_3 = 208, kH0_5 = 380, kH1_2 = 385, kH2_7 = 398,
                   kH3_0 = 399;

uint32_t gpio_reg(uint32_t offset) { return reg_read32(Gpio::kBase + offset); }
void set_gpio_reg(uint32_t offset, uint32_t value) { reg_write32(Gpio::kBase + offset, value); }
uint32_t vic0_raw() { return reg_read32(VicChain::kBase + VicChain::RAWINTR); }

class GpioModel : public ::testing::Test {
protected:
    Gpio& gpio() { return board_->get<Gpio>(); }

    // Configures a pin of a bank at `bank` (bit `bit`) with a 4-bit function field.
    void set_function(uint32_t bank, unsigned bit, uint32_t function)
    {
        const uint32_t con = gpio_reg(bank + Gpio::CON);
        set_gpio_reg(bank + Gpio::CON, (con & ~(0xFu << (4 * bit))) | function << (4 * bit));
    }
    // Arms pin `bit` of the interrupt group whose control/mask/pending words are given.
    void arm(uint32_t bank, unsigned bit, uint32_t con, uint32_t mask, uint32_t trigger)
    {
        set_function(bank, bit, Gpio::kFunctionExtInt);
        set_gpio_reg(con, trigger << (4 * bit));
        set_gpio_reg(mask, gpio_reg(mask) & ~(1u << bit));
    }

    LocalBoard board_;
};

TEST_F(GpioModel, DataRegisterReadsTheOutsideLevelForInputsAndInterruptsAndTheLatchOtherwise)
{
    struct Case {
        uint32_t function;
        bool latch, outside, reads;
    };
    const Case cases[] = {
        {Gpio::kFunctionInput, true, false, false},  {Gpio::kFunctionInput, false, true, true},
        {Gpio::kFunctionExtInt, false, true, true},  {Gpio::kFunctionOutput, true, false, true},
        {Gpio::kFunctionOutput, false, true, false}, {0x2, true, false, true},
    };
    for (const Case& c : cases) {
        set_function(0x000, 3, c.function);
        set_gpio_reg(Gpio::DAT, c.latch ? 1u << 3 : 0);
        gpio().set_input(kA0_3, c.outside);
        EXPECT_EQ(gpio_reg(Gpio::DAT), c.reads ? 1u << 3 : 0u) << "function " << c.function;
        EXPECT_EQ(gpio().output(kA0_3), c.latch);
    }
}

TEST_F(GpioModel, RegistersABankLacksReadZeroAndIgnoreWrites)
{
    const uint32_t absent[] = {0x064, 0x070, 0x3C0, 0x3D0, 0x604, 0x610, 0xC10, 0xC14, 0x758, 0xA58, 0xF10};
    for (uint32_t offset : absent) {
        const unsigned writes = gpio().write_count();
        set_gpio_reg(offset, 0xFFFFFFFF);
        EXPECT_EQ(gpio_reg(offset), 0u) << std::hex << offset;
        EXPECT_EQ(gpio().write_count(), writes + 1);
    }
    set_gpio_reg(0x3CC, 0xC0);  // MP1_0 drive
    EXPECT_EQ(gpio_reg(0x3CC), 0xC0u);
}

TEST_F(GpioModel, SceneSeesEachBankKindsFields)
{
    set_gpio_reg(0x060 + Gpio::CON, 0x1u << 8);   // C0 bit 2 output
    set_gpio_reg(0x060 + Gpio::PUD, 0x2u << 4);   // C0 bit 2 pull-up
    set_gpio_reg(0x2C0 + Gpio::CON, 0xFu << 16);  // J4 bit 4 interrupt
    set_gpio_reg(0x2C0 + Gpio::DAT, 1u << 4);
    EXPECT_EQ(gpio().function(kC0_2), 1u);
    EXPECT_EQ(gpio().pull(kC0_2), 2u);
    EXPECT_FALSE(gpio().output(kC0_2));
    EXPECT_EQ(gpio().function(kJ4_4), 0xFu);
    EXPECT_TRUE(gpio().output(kJ4_4));
    EXPECT_EQ(gpio().function(kMP1_0_3), 0u);
    EXPECT_THROW(gpio().set_input(407, true), std::out_of_range);
    EXPECT_THROW((void)gpio().function(1000), std::out_of_range);
}

TEST_F(GpioModel, EveryInterruptSourceIsMaskedOutOfReset)
{
    EXPECT_EQ(gpio_reg(Gpio::EXT_INT_MASK), 0xFFu);           // A0: 8 pins
    EXPECT_EQ(gpio_reg(Gpio::EXT_INT_MASK + 4), 0x0Fu);       // A1: 4 pins
    EXPECT_EQ(gpio_reg(Gpio::EXT_INT_MASK + 4 * 21), 0x1Fu);  // J4: 5 pins
    EXPECT_EQ(gpio_reg(Gpio::WKUP_INT_MASK + 4 * 3), 0xFFu);
}

TEST_F(GpioModel, EdgeTriggersLatchPendingOnTheirEdgesOnly)
{
    struct Case {
        uint32_t trigger;
        bool from, to;
        bool pending;
    };
    const Case cases[] = {
        {Gpio::kRisingEdge, false, true, true},  {Gpio::kRisingEdge, true, false, false},
        {Gpio::kFallingEdge, true, false, true}, {Gpio::kFallingEdge, false, true, false},
        {Gpio::kBothEdges, false, true, true},   {Gpio::kBothEdges, true, false, true},
        {Gpio::kRisingEdge, true, true, false},  {5, false, true, false},
    };
    for (const Case& c : cases) {
        gpio().set_input(kA0_3, c.from);
        arm(0x000, 3, Gpio::EXT_INT_CON, Gpio::EXT_INT_MASK, c.trigger);
        set_gpio_reg(Gpio::EXT_INT_PEND, 0xFF);
        gpio().set_input(kA0_3, c.to);
        EXPECT_EQ(gpio_reg(Gpio::EXT_INT_PEND), c.pending ? 1u << 3 : 0u)
            << "trigger " << c.trigger << " from " << c.from << " to " << c.to;
    }
}

// A level trigger keeps latching while the pin sits at its level: a clear does not hold.
TEST_F(GpioModel, LevelTriggersLatchAgainAfterAClearWhileTheLevelHolds)
{
    struct Case {
        uint32_t trigger;
        bool level;
        bool pending;
    };
    const Case cases[] = {
        {Gpio::kHighLevel, true, true},
        {Gpio::kHighLevel, false, false},
        {Gpio::kLowLevel, false, true},
        {Gpio::kLowLevel, true, false},
    };
    for (const Case& c : cases) {
        arm(0x000, 3, Gpio::EXT_INT_CON, Gpio::EXT_INT_MASK, c.trigger);
        gpio().set_input(kA0_3, c.level);
        set_gpio_reg(Gpio::EXT_INT_PEND, 1u << 3);
        EXPECT_EQ(gpio_reg(Gpio::EXT_INT_PEND), c.pending ? 1u << 3 : 0u)
            << "trigger " << c.trigger << " level " << c.level;
    }
}

TEST_F(GpioModel, OnlyPinsConfiguredAsInterruptsLatch)
{
    arm(0x000, 3, Gpio::EXT_INT_CON, Gpio::EXT_INT_MASK, Gpio::kRisingEdge);
    set_function(0x000, 3, Gpio::kFunctionInput);
    set_gpio_reg(Gpio::EXT_INT_PEND, 0xFF);
    gpio().set_input(kA0_3, true);
    EXPECT_EQ(gpio_reg(Gpio::EXT_INT_PEND), 0u);
}

TEST_F(GpioModel, WritingOnesToPendingClearsOnlyThoseBits)
{
    arm(0x000, 3, Gpio::EXT_INT_CON, Gpio::EXT_INT_MASK, Gpio::kRisingEdge);
    set_function(0x000, 5, Gpio::kFunctionExtInt);
    set_gpio_reg(Gpio::EXT_INT_CON, Gpio::kRisingEdge << 12 | Gpio::kRisingEdge << 20);
    set_gpio_reg(Gpio::EXT_INT_PEND, 0xFF);
    gpio().set_input(kA0_3, true);
    gpio().set_input(5, true);
    ASSERT_EQ(gpio_reg(Gpio::EXT_INT_PEND), 0x28u);
    set_gpio_reg(Gpio::EXT_INT_PEND, 1u << 3);
    EXPECT_EQ(gpio_reg(Gpio::EXT_INT_PEND), 0x20u);
    reg_write8(Gpio::kBase + Gpio::EXT_INT_PEND, 0x20);
    EXPECT_EQ(gpio_reg(Gpio::EXT_INT_PEND), 0u);
}

// Which VIC line an unmasked pending source raises, and that masking or clearing drops it.
TEST_F(GpioModel, PendingUnmaskedSourcesDriveTheirVicLines)
{
    struct Case {
        unsigned pin;
        uint32_t bank;
        unsigned bit;
        uint32_t con, mask, pend;
        unsigned line;
    };
    const Case cases[] = {
        {kA0_3, 0x000, 3, Gpio::EXT_INT_CON, Gpio::EXT_INT_MASK, Gpio::EXT_INT_PEND, 30},
        {kJ4_4, 0x2C0, 4, Gpio::EXT_INT_CON + 84, Gpio::EXT_INT_MASK + 84, Gpio::EXT_INT_PEND + 84, 30},
        {kH0_5, 0xC00, 5, Gpio::WKUP_INT_CON, Gpio::WKUP_INT_MASK, Gpio::WKUP_INT_PEND, 5},
        {kH1_2, 0xC20, 2, Gpio::WKUP_INT_CON + 4, Gpio::WKUP_INT_MASK + 4, Gpio::WKUP_INT_PEND + 4, 10},
        {kH2_7, 0xC40, 7, Gpio::WKUP_INT_CON + 8, Gpio::WKUP_INT_MASK + 8, Gpio::WKUP_INT_PEND + 8, 16},
        {kH3_0, 0xC60, 0, Gpio::WKUP_INT_CON + 12, Gpio::WKUP_INT_MASK + 12, Gpio::WKUP_INT_PEND + 12, 16},
    };
    for (const Case& c : cases) {
        arm(c.bank, c.bit, c.con, c.mask, Gpio::kRisingEdge);
        gpio().set_input(c.pin, true);
        EXPECT_EQ(vic0_raw(), 1u << c.line) << "pin " << c.pin;
        set_gpio_reg(c.mask, 1u << c.bit);
        EXPECT_EQ(vic0_raw(), 0u) << "pin " << c.pin << " masked";
        EXPECT_EQ(gpio_reg(c.pend), 1u << c.bit) << "pin " << c.pin << " keeps its pending bit while masked";
        set_gpio_reg(c.mask, 0);
        EXPECT_EQ(vic0_raw(), 1u << c.line);
        set_gpio_reg(c.pend, 1u << c.bit);
        EXPECT_EQ(vic0_raw(), 0u) << "pin " << c.pin << " cleared";
        gpio().set_input(c.pin, false);
    }
}

}  // namespace
}  // namespace vorn::hw
