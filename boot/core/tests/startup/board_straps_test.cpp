// Board revision and panel type from the straps; the switches toward the modem.
#include "core/boot_mode_select.h"

#include "base/boot_mode.h"
#include "base/boot_shared.h"
#include "base/debug.h"
#include "drivers/fsa9480.h"
#include "drivers/i2c_gpio_line.h"
#include "core/drv_modem_booting.h"
#include "core/mainboot.h"
#include "hw/models/fsa9480.h"
#include "hw/models/gpio.h"

#include "hw/local_board.h"
#include "hw/reg_access.h"
#include "hw/scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BoardStraps : public ::testing::Test {
protected:
    BoardStraps()
    {
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        I2C_GPIO_Drv_Line_Init();
    }
    vorn::hw::Gpio& gpio() { return board_->get<vorn::hw::Gpio>(); }
    void straps(bool j0_2, bool j0_3, bool j0_4, bool j0_7)
    {
        gpio().set_input(GPIO_J0_2, j0_2);
        gpio().set_input(GPIO_J0_3, j0_3);
        gpio().set_input(GPIO_J0_4, j0_4);
        gpio().set_input(GPIO_J0_7, j0_7);
    }
    static std::string log()
    {
        const char* start = reinterpret_cast<const char*>(g_BootDebugBuff) + BOOT_DEBUG_BUFF_START;
        return std::string(start, g_BootDebugBuffIndex - BOOT_DEBUG_BUFF_START);
    }
    uint32_t panel_type() { return *phys_ptr<uint32_t>(LCD_TYPE_ADDR); }

    vorn::hw::LocalBoard board_;
};

TEST_F(BoardStraps, RevisionFromFourPins)
{
    struct Case {
        bool j0_2, j0_3, j0_4, j0_7;
        hw_version_type revision;
    };
    const Case cases[] = {
        {0, 1, 0, 0, M2370_REAL_REV01}, {1, 1, 0, 0, M2370_REAL_REV02}, {0, 0, 1, 0, M2330_REAL_REV03},
        {1, 0, 1, 0, M2330_REAL_REV06}, {0, 1, 1, 0, M2330_REAL_REV07},
    };
    for (const Case& c : cases) {
        straps(c.j0_2, c.j0_3, c.j0_4, c.j0_7);
        EXPECT_EQ(BootHWCheck(), c.revision);
    }
    EXPECT_EQ(log(), "");
    straps(1, 1, 1, 1);
    EXPECT_EQ(BootHWCheck(), M2370_REAL_REV01);
    EXPECT_EQ(log(), "BootHWCheck: UNKNOWN H/W...\n");
}

TEST_F(BoardStraps, PanelTypeFromRevisionAndTwoPins)
{
    struct Case {
        uint8_t revision;
        bool mp0_1_5, mp0_1_3;
        uint32_t type;
    };
    const Case cases[] = {
        {3, 0, 1, 0}, {3, 1, 0, 3}, {4, 0, 0, 0}, {4, 0, 1, 1}, {4, 1, 0, 2}, {4, 1, 1, 3}, {2, 1, 1, 0}, {0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        hwrev = c.revision;
        gpio().set_input(MP0_1_5, c.mp0_1_5);
        gpio().set_input(MP0_1_3, c.mp0_1_3);
        *phys_ptr<uint32_t>(LCD_TYPE_ADDR) = 0xFF;
        LCDTypeCheck();
        EXPECT_EQ(panel_type(), c.type) << int(c.revision) << c.mp0_1_5 << c.mp0_1_3;
    }
}

TEST_F(BoardStraps, TheSceneSetsTheStrapsTheBootLoaderReads)
{
    for (uint8_t revision = 0; revision <= 4; ++revision) {
        vorn::hw::Scene scene;
        scene.hw_revision = revision;
        scene.panel_type = 2;
        vorn::hw::apply_scene(*board_, scene);
        EXPECT_EQ(BootHWCheck(), revision);
        hwrev = revision;
        LCDTypeCheck();
        const uint32_t expected = revision == 4 ? 2 : revision == 3 ? 3 : 0;  // revision 3 reads the high strap alone
        EXPECT_EQ(panel_type(), expected);
    }
}

TEST_F(BoardStraps, UartGoesToTheModemWithItsLineLow)
{
    UARTSwitch(1);
    EXPECT_EQ(gpio().function(MP0_5_7), GPIO_CON_OUTPUT);
    EXPECT_FALSE(gpio().output(MP0_5_7));
    UARTSwitch(0);
    EXPECT_TRUE(gpio().output(MP0_5_7));
    EXPECT_EQ(log(), "UARTSwitch : CP \nWarring : AP UART disable !!!  \nUARTSwitch : AP \n");
}

TEST_F(BoardStraps, UsbGoesToTheModemThroughTheSwitch)
{
    board_->part<vorn::hw::Fsa9480>().attach(vorn::hw::Fsa9480::kUsb);
    SetFSA9480();
    USBSwitch(1);
    EXPECT_EQ(board_->part<vorn::hw::Fsa9480>().reg(vorn::hw::Fsa9480::MANUAL_SW_1), 0x90);
    EXPECT_NE(log().find("USBSwitch : CP \n"), std::string::npos);
}

TEST_F(BoardStraps, TheModemReadsTheBootModeAndTheRevision)
{
    *phys_ptr<uint32_t>(TWINARASEMAPHOREADDR) = 1;  // the modem has handed the shared memory back
    boot_mode = BOOT_MODE_UPLOAD;
    Boot_CPSide_Upload_Setting();
    EXPECT_EQ(*phys_ptr<uint32_t>(CP_BOOT_MODE_ADDR), RESET_DUMP_VALID_MAGIC_NUMBER);
    EXPECT_EQ(*phys_ptr<uint32_t>(TWINARASEMAPHOREADDR), 0u) << "handed to the modem again";
    *phys_ptr<uint32_t>(TWINARASEMAPHOREADDR) = 1;
    boot_mode = BOOT_MODE_LPM;
    Boot_CPSide_Upload_Setting();
    EXPECT_EQ(*phys_ptr<uint32_t>(CP_BOOT_MODE_ADDR), NORMAL_BOOT);
    hwrev = 4;
    Boot_CPSide_HW_Version_Setting();
    EXPECT_EQ(*phys_ptr<uint32_t>(CP_HW_VERSION_ADDR), 4u);
}

// A modem that keeps the shared memory cannot be told the mode: after 40 polls 10 ms
// apart the phone resets instead of waiting for ever.
TEST_F(BoardStraps, AModemThatKeepsTheSharedMemoryResetsThePhone)
{
    *phys_ptr<uint32_t>(TWINARASEMAPHOREADDR) = 0;
    *phys_ptr<uint32_t>(CP_BOOT_MODE_ADDR) = AP_CODE_COPY_COMPLETE;
    const uint64_t start = board_->clock().now_ns();
    const auto end = vorn::hw::run_end_of([] { Boot_CPSide_Upload_Setting(); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->end, vorn::hw::RunEnd::WatchdogReset);
    EXPECT_GE(board_->clock().now_ns() - start, uint64_t{CP_WAIT_POLLS} * CP_SEMAPHORE_WAIT_US * 1000);
    EXPECT_EQ(*phys_ptr<uint32_t>(CP_BOOT_MODE_ADDR), AP_CODE_COPY_COMPLETE) << "no mode word without the memory";
}

}  // namespace
