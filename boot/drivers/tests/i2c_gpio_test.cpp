#include "drivers/i2c_gpio_driver.h"

#include "hw/models/gpio.h"
#include "i2c_test_support.h"

#include "hw/local_board.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vorn::hw::Gpio;
using vorn::hw::I2cBus;

constexpr EI2C_GPIOChannel kCh = E_I2C_GPIO_CHANNEL_1;
constexpr GPIO_PIN_NUM_Type kScl = GPIO_J4_3, kSda = GPIO_J4_0;
constexpr uint8_t kChip = 0x98;

// The power controller's bus with a register chip of our own beside the power controller.
class I2cGpio : public ::testing::Test {
protected:
    I2cGpio() : bus_(board_->part<I2cBus>()), transcript_(bus_)
    {
        I2C_GPIO_Drv_Line_Init();
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        bus_.attach(chip_);
    }

    Gpio& gpio() { return board_->get<Gpio>(); }
    int32_t open(uint32_t frequency = 100000) { return I2C_GPIO_Drv_Open(kCh, kScl, kSda, frequency); }
    // An input with its pull-up on. (Its latch is written 0, but the data register's
    // read-modify-write for the other line copies an input's level into its latch.)
    bool parked(GPIO_PIN_NUM_Type pin)
    {
        return gpio().function(pin) == GPIO_CON_INPUT && gpio().pull(pin) == GPIO_PUD_PULLUP_ENABLE;
    }

    vorn::hw::LocalBoard board_;
    I2cBus& bus_;
    I2cTranscript transcript_;
    RegisterChip chip_{kChip};
};

TEST_F(I2cGpio, OpeningAgainWithTheSameSettingsAddsAClient)
{
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(I2C_GPIO_Drv_Info[kCh].I2C_GPIO_NSEC, 5000u);
    EXPECT_EQ(gpio().function(kScl), GPIO_CON_OUTPUT);
    EXPECT_TRUE(gpio().output(kSda)) << "both lines are driven high until the first condition";
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(count_of(printed_since(), "[II2C_GPIO_Line_Open] Ch(1) Add Client(2) \n"), 1);

    EXPECT_EQ(I2C_GPIO_Drv_Close(kCh), 0);
    EXPECT_FALSE(parked(kScl)) << "one client still holds the channel";
    EXPECT_EQ(I2C_GPIO_Drv_Close(kCh), 0);
    EXPECT_TRUE(parked(kScl));
    EXPECT_TRUE(parked(kSda));
    EXPECT_EQ(I2C_GPIO_Drv_Close(kCh), -1);
    EXPECT_EQ(count_of(printed_since(), "[I2C_GPIO_Line_Close] Not Opened: Ch(1) \n"), 1);
}

TEST_F(I2cGpio, OpeningWithOtherSettingsFailsAndChangesNothing)
{
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(open(400000), -1);
    EXPECT_EQ(I2C_GPIO_Drv_Open(kCh, kScl, GPIO_J4_1, 100000), -1);
    EXPECT_EQ(count_of(printed_since(), "[I2C_GPIO_Line_Open] Open Fail - Already Opened: Ch(1) \n"), 2);
    EXPECT_EQ(I2C_GPIO_Drv_Info[kCh].numOfClient, 1);
    EXPECT_EQ(I2C_GPIO_Drv_Info[kCh].I2C_GPIO_FREQ, 100000u);
    EXPECT_EQ(I2C_GPIO_Drv_Info[kCh].I2C_SDA_GPIO_PIN, kSda);
}

TEST_F(I2cGpio, HalfPeriodFollowsTheFrequency)
{
    ASSERT_EQ(I2C_GPIO_Drv_Open(E_I2C_GPIO_CHANNEL_3, GPIO_J2_0, GPIO_J2_1, 400000), 0);
    EXPECT_EQ(I2C_GPIO_Drv_Info[E_I2C_GPIO_CHANNEL_3].I2C_GPIO_NSEC, 1250u);
}

TEST_F(I2cGpio, RegisterWriteThenRegisterRead)
{
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(I2C_GPIO_Drv_Write(kCh, kChip, 0x05, 0xA7), 0);
    uint8_t value = 0;
    EXPECT_EQ(I2C_GPIO_Drv_Read(kCh, kChip, 0x05, &value), 0);
    EXPECT_EQ(chip_.regs[0x05], 0xA7);
    EXPECT_EQ(value, 0xA7);
    EXPECT_EQ(transcript_.text(), "S 98+ 05+ A7+ P S 98+ 05+ S 99+ A7- P");
}

// One transaction shape per row: what the bus must carry.
TEST_F(I2cGpio, TransactionsCarryTheirBytesBetweenStartAndStop)
{
    chip_.regs[0x10] = 0x11;
    chip_.regs[0x11] = 0x22;
    chip_.regs[0x12] = 0x33;
    chip_.regs[0x13] = 0x44;
    struct Case {
        std::vector<uint8_t> tx;
        uint32_t rx;
        const char* transcript;
    };
    const Case cases[] = {
        {{}, 2, "S 99+ 11+ 22- P"},  // the register pointer left at 0x10 by the row before
        {{0x10}, 4, "S 98+ 10+ S 99+ 11+ 22+ 33+ 44- P"},
        {{}, 0, "S P"},  // the STOP drives SDA low while SCL is still high from the last STOP
        {{0x20, 1, 2}, 0, "S 98+ 20+ 01+ 02+ P"},
    };
    ASSERT_EQ(open(), 0);
    uint8_t pointer = 0x10;
    ASSERT_EQ(I2C_GPIO_Drv_TxRx(kCh, kChip, &pointer, nullptr, 1, 0), 0);
    for (const Case& c : cases) {
        transcript_.clear();
        uint8_t rx[4] = {};
        EXPECT_EQ(I2C_GPIO_Drv_TxRx(kCh, kChip, c.tx.data(), rx, uint32_t(c.tx.size()), c.rx), 0);
        EXPECT_EQ(transcript_.text(), c.transcript);
    }
    EXPECT_EQ(chip_.regs[0x20], 1);
    EXPECT_EQ(chip_.regs[0x21], 2);
}

TEST_F(I2cGpio, MissingAcknowledgesFailTheTransactionAndStillStop)
{
    ASSERT_EQ(open(), 0);
    chip_.refuse_byte(1);
    EXPECT_EQ(I2C_GPIO_Drv_Write(kCh, kChip, 0x05, 0xA7), -1);
    EXPECT_EQ(transcript_.text(), "S 98+ 05- P");
    EXPECT_EQ(count_of(printed_since(), "[I2C_GPIO1] write error:no ack-reg data-[0]\n\r"), 1);

    transcript_.clear();
    uint8_t value = 0x5A;
    EXPECT_EQ(I2C_GPIO_Drv_Read(kCh, 0xA0, 0x05, &value), -1);
    EXPECT_EQ(transcript_.text(), "S A0- P");
    EXPECT_EQ(count_of(printed_since(), "[I2C_GPIO1] write error:no ack-slave addr-[0xa0]\n\r"), 1);
    EXPECT_EQ(value, 0x5A);

    transcript_.clear();
    chip_.refuse_byte(0);
    EXPECT_EQ(I2C_GPIO_Drv_TxRx(kCh, kChip, nullptr, &value, 0, 1), -1);
    EXPECT_EQ(transcript_.text(), "S 99- P");
    EXPECT_EQ(count_of(printed_since(), "[I2C_GPIO1] read error:no ack-slave addr-[0x98]\n\r"), 1);
}

TEST_F(I2cGpio, MultiByteCallsTakeSixteenExtraBytesAtMost)
{
    ASSERT_EQ(open(), 0);
    uint8_t data[17];
    for (uint8_t i = 0; i < 17; ++i)
        data[i] = uint8_t(0x40 + i);
    EXPECT_EQ(I2C_GPIO_Drv_WriteMulti(kCh, kChip, 0x80, data, 16), 0);
    EXPECT_EQ(chip_.regs[0x80], 0x40);
    EXPECT_EQ(chip_.regs[0x8F], 0x4F);
    EXPECT_EQ(count_of(transcript_.text(), "+"), 18);

    transcript_.clear();
    EXPECT_EQ(I2C_GPIO_Drv_WriteMulti(kCh, kChip, 0x80, data, 17), -1);
    uint8_t rx[2];
    EXPECT_EQ(I2C_GPIO_Drv_ReadMulti(kCh, kChip, 0x80, data, rx, 17, 2), -1);
    EXPECT_EQ(transcript_.text(), "") << "refused before the bus is touched";
    EXPECT_EQ(count_of(printed_since(), "[I2C_GPIO][Err] Number of Tx Data \n"), 2);
}

TEST_F(I2cGpio, AClosedChannelIsReportedAndLeavesThePinsAlone)
{
    const unsigned writes = gpio().write_count();
    uint8_t value = 0;
    EXPECT_EQ(I2C_GPIO_Drv_Read(kCh, kChip, 0x05, &value), -1);
    EXPECT_EQ(I2C_GPIO_Drv_Condition_WriteByte(kCh, 0x12), -1);
    EI2C_GPIO_Level level;
    EXPECT_EQ(I2C_GPIO_Drv_Line_GetSCL(kCh, &level), -1);
    EXPECT_EQ(gpio().write_count(), writes);
    const std::string log = printed_since();
    EXPECT_EQ(count_of(log, "[I2C_GPIO_Condition_Start] Not Opened: Ch(1) \n"), 1);
    EXPECT_EQ(count_of(log, "[I2C_GPIO_Condition_WriteByte] Not Opened: Ch(1) \n"), 1);
    EXPECT_EQ(count_of(log, "[I2C_GPIO_Drv_Line_GetSCL] Not Opened: Ch(1) \n"), 1);
}

TEST_F(I2cGpio, AChannelPastTheTableIsReportedAndRefused)
{
    const auto past = EI2C_GPIOChannel(E_I2C_GPIO_CHANNEL_MAX);
    EXPECT_EQ(I2C_GPIO_Drv_Open(past, kScl, kSda, 100000), -1);
    EXPECT_EQ(I2C_GPIO_Drv_Close(past), -1);
    uint8_t value = 0;
    EXPECT_EQ(I2C_GPIO_Drv_Read(past, kChip, 0, &value), -1);
    EXPECT_EQ(count_of(printed_since(), "channel < E_I2C_GPIO_CHANNEL_MAX"), 3);
}

TEST_F(I2cGpio, AClockHeldLowIsWaitedForThenTheTransferGoesOn)
{
    ASSERT_EQ(open(), 0);
    I2C_GPIO_Drv_Line_SCLHIGH(kCh);
    bus_.hold_scl_low(true);
    const uint64_t before = board_->clock().now_ns();
    EXPECT_EQ(I2C_GPIO_Drv_Line_SCLCHECK(kCh), int32_t(I2C_GPIO_Retry_CNT));
    EXPECT_GE(board_->clock().now_ns() - before, 290'000'000ull) << "300,000 polls of about 1 us";
    EXPECT_EQ(count_of(printed_since(), "[I2C_GPIO_Line_Check] Reach Max retry: Ch(1) \n"), 1);

    bus_.hold_scl_low(false);
    EXPECT_EQ(I2C_GPIO_Drv_Line_SCLCHECK(kCh), 0);
}

// Above 100 kHz a bit loses its waits after the falling clock edge and a START its extra T.
TEST_F(I2cGpio, AFastBusDropsTheSlowBusWaits)
{
    auto duration_of_write = [&](uint32_t frequency) {
        EXPECT_EQ(open(frequency), 0);
        const uint64_t before = board_->clock().now_ns();
        EXPECT_EQ(I2C_GPIO_Drv_Write(kCh, kChip, 0x05, 0xA7), 0);
        const uint64_t taken = board_->clock().now_ns() - before;
        I2C_GPIO_Drv_Close(kCh);
        return taken;
    };
    const uint64_t slow = duration_of_write(100000), fast = duration_of_write(400000);
    EXPECT_EQ(transcript_.text(), "S 98+ 05+ A7+ P S 98+ 05+ A7+ P");
    EXPECT_LT(fast * 4, slow) << "a quarter of the period and fewer waits";
}

}  // namespace
