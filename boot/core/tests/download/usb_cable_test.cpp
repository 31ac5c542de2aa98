// A PC's cable plugged in while the boot loader runs: the USB switch's driver sees the
// attach and starts the USB device through the service the boot core hands the drivers at
// start-up, the only way a driver reaches the boot core.
#include "base/intr.h"
#include "core/mainboot.h"
#include "core/testing/usb_fixture.h"
#include "core/usbs.h"
#include "drivers/fsa9480.h"
#include "drivers/gpio_driver_eint.h"
#include "drivers/i2c_gpio_line.h"
#include "hw/models/fsa9480.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

namespace {

using Switch = vorn::hw::Fsa9480;

TEST(UsbCable, AnAttachAtTheSwitchStartsTheUsbDeviceThroughTheCoresService)
{
    vorn::hw::LocalBoard board{usbtest::short_runs()};
    board->install_vectors(0x42080000, &usbtest::kVectors);
    cp15_write(Cp15Reg::VBAR, 0x42080000);
    I2C_GPIO_Drv_Line_Init();
    InitializeInterrupt();
    GPIO_Drv_InitExtInterrupt();
    RegisterDriverServices();
    SetFSA9480();
    g_DeviceMode = UINT8_MAX;  // neither mode, until InitializeUSB sets one

    board->part<Switch>().attach(Switch::kUsb);
    cpu_spin_loops(1000);

    EXPECT_EQ(FSA9480_Get_DEV_TYP1(), FSA9480_DEV_TY1_USB);
    EXPECT_EQ(g_DeviceMode, uint32_t(TARVINE_USB)) << "InitializeUSB ran for the attach";
    EXPECT_EQ(reg_read32(USBOTG_PHY_ENABLE_ADDR), 1u) << "the device's PHY is on";
}

}  // namespace
