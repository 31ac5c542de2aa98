#include "base/intr.h"
#include "base/debug.h"
#include "hw/arm_cpu.h"
#include "hw/local_board.h"
#include "hw/reg_access.h"
#include "hw/models/vic_chain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vorn::hw::VicChain;

void no_vector() {}
const vorn::hw::VectorTable kVectors = {no_vector, no_vector, no_vector,      no_vector,
                                        no_vector, no_vector, ASM_IsrHandler, no_vector};

class Interrupts : public ::testing::Test {
protected:
    void SetUp() override
    {
        board_->install_vectors(0x42080000, &kVectors);
        cp15_write(Cp15Reg::VBAR, 0x42080000);
        InitializeInterrupt();
    }
    VicChain& vic() { return board_->get<VicChain>(); }
    std::string log() const
    {
        return std::string(reinterpret_cast<const char*>(g_BootDebugBuff) + 256, g_BootDebugBuffIndex - 256);
    }

    vorn::hw::LocalBoard board_;
};

uint32_t g_handled_line = 0;
int g_handled_count = 0;
void lower_and_count(uint32_t intNum)
{
    g_handled_line = intNum;
    ++g_handled_count;
    vorn::hw::Board::current().get<VicChain>().set_line(intNum, false);
}

TEST_F(Interrupts, EveryVectorAddressHoldsItsOwnNumber)
{
    for (unsigned n : {0u, 31u, 32u, 69u, 127u})
        EXPECT_EQ(vic().vector_address(n), n);
}

TEST_F(Interrupts, StartUpUnmasksIrqAndEnablesItsThreeLines)
{
    EXPECT_FALSE(board_->cpu().irq_masked());
    for (unsigned n = 0; n < VicChain::kLines; ++n)
        EXPECT_EQ(vic().enabled(n), n == 56 || n == 46 || n == 16) << n;
}

TEST_F(Interrupts, EnableAndDisableReachTheFirstThreeControllersOnly)
{
    VIC_InterruptEnable(69);
    EXPECT_TRUE(vic().enabled(69));
    VIC_InterruptDisable(69);
    EXPECT_FALSE(vic().enabled(69));
    VIC_InterruptEnable(100);
    EXPECT_FALSE(vic().enabled(100));
}

TEST_F(Interrupts, RegisteredHandlerIsCalledWithItsNumberAndAcknowledged)
{
    BOOT_Register_ISR(16, lower_and_count);
    const unsigned eoi_before = vic().end_of_interrupt_count();
    vic().set_line(16, true);
    (void)reg_read32(VIC0_BASE);
    EXPECT_EQ(g_handled_count, 1);
    EXPECT_EQ(g_handled_line, 16u);
    EXPECT_EQ(vic().end_of_interrupt_count() - eoi_before, 4u) << "all four controllers are acknowledged";
}

TEST_F(Interrupts, LineWithoutHandlerIsReportedAndAcknowledged)
{
    const unsigned eoi_before = vic().end_of_interrupt_count();
    vic().set_line(46, true);
    (void)reg_read32(VIC0_BASE);
    vic().set_line(46, false);
    EXPECT_NE(log().find("[BOOT][Err] Unknown IRQ (46) \n\r"), std::string::npos);
    EXPECT_EQ(vic().end_of_interrupt_count() - eoi_before, 4u);
}

TEST_F(Interrupts, RegistrationOutsideTheTableIsRefused)
{
    BOOT_Register_ISR(BOOT_ISR_HANDLER_COUNT, lower_and_count);
    EXPECT_NE(log().find("[ASSERT]"), std::string::npos);
}

}  // namespace
