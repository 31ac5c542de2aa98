#include "drivers/fsa9480.h"

#include "drivers/gpio_driver_eint.h"
#include "base/intr.h"
#include "core_services_fake.h"
#include "drivers/core_services.h"
#include "hw/models/fsa9480.h"
#include "hw/models/gpio.h"
#include "i2c_test_support.h"
#include "irq_vectors.h"
#include "hw/models/max8998.h"

#include "hw/arm_cpu.h"
#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

namespace {

using Switch = vorn::hw::Fsa9480;

using drivers_test::kIrqOnlyVectors;

class UsbSwitch : public ::testing::Test {
protected:
    UsbSwitch()
    {
        I2C_GPIO_Drv_Line_Init();
        reset_core_services();
        fsa9480_device1 = fsa9480_device2 = fsa9480_adc = 0;
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        board_->install_vectors(0x42080000, &kIrqOnlyVectors);
        cp15_write(Cp15Reg::VBAR, 0x42080000);
        InitializeInterrupt();
        GPIO_Drv_InitExtInterrupt();
    }
    Switch& chip() { return board_->part<Switch>(); }
    void let_time_pass() { cpu_spin_loops(1000); }

    vorn::hw::LocalBoard board_;
};

TEST_F(UsbSwitch, EachCableIsIdentified)
{
    struct Case {
        const char* name;
        Switch::Cable cable;
        uint8_t device1, device2, adc;
        uint8_t jig, factory, uart;
    };
    const Case cases[] = {
        {"nothing", Switch::kNothing, 0, 0, 31, 0, 0, 1},
        {"USB host", Switch::kUsb, FSA9480_DEV_TY1_USB, 0, 31, 0, 0, 1},
        {"wall charger", Switch::kCharger, FSA9480_DEV_TY1_DED_CHG, 0, 31, 0, 0, 1},
        {"UART jig", Switch::kUartJig, 0, FSA9480_DEV_TY2_JIG_UART_OFF, 28, 1, 0, 0},
        {"factory jig", Switch::kFactoryJig, 0, FSA9480_DEV_TY2_JIG_UART_ON, 29, 1, 1, 0},
        {"USB jig, boot on", {25}, 0, FSA9480_DEV_TY2_JIG_USB_ON, 25, 1, 0, 1},
        {"USB jig, boot off", {24}, 0, FSA9480_DEV_TY2_JIG_USB_OFF, 24, 1, 0, 1},
        {"audio-video cable", {26}, 0, 0, 26, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chip().attach(c.cable);
        EXPECT_EQ(SetFSA9480(), c.device1);
        EXPECT_EQ(FSA9480_Get_DEV_TYP2(), c.device2);
        EXPECT_EQ(FSA9480_Get_ADC_Status(), c.adc);
        EXPECT_EQ(FSA9480_Get_JIG_Status(), c.jig);
        EXPECT_EQ(FSA9480_Get_FPM_Status(), c.factory);
        EXPECT_EQ(FSA9480_Get_UART_Status(), c.uart);
        EXPECT_EQ(chip().reg(Switch::CONTROL), 0x1E);
        EXPECT_EQ(chip().reg(Switch::IMASK_1), 0xFC);
        EXPECT_EQ(chip().reg(Switch::TIMING_1), 0x04);
        EXPECT_EQ(chip().reg(Switch::INT_1), 0) << "read, so cleared";
    }
    const std::string log = printed_since();
    EXPECT_EQ(count_of(log, "FSA9480 0x07 Register = 1d\r\n"), 1);
    EXPECT_EQ(count_of(log, "FSA9480 0x0A Register = 40\r\n"), 1);
}

TEST_F(UsbSwitch, TheAdcValueIsFiveBits)
{
    fsa9480_adc = 0x3D;
    EXPECT_EQ(FSA9480_Get_ADC_Status(), 29);
}

TEST_F(UsbSwitch, ChargerAndUsbStatusFromTheDeviceTypes)
{
    fsa9480_device1 = FSA9480_DEV_TY1_USB | FSA9480_DEV_TY1_DED_CHG;
    EXPECT_EQ(FSA9480_Get_CHG_Status(), 1);
    EXPECT_EQ(FSA9480_Get_TA_Status(), 1);
    EXPECT_EQ(FSA9480_Get_USB_Status(), 1);
    fsa9480_device1 = FSA9480_DEV_TY1_UART;
    EXPECT_EQ(FSA9480_Get_CHG_Status(), 0);
    fsa9480_device2 = FSA9480_DEV_TY2_JIG_USB_OFF;
    EXPECT_EQ(FSA9480_Get_USB_Status(), 1);
}

TEST_F(UsbSwitch, AnAttachRaisesTheInterruptAndReachesItsCallback)
{
    chip().attach(Switch::kNothing);
    SetFSA9480();
    EXPECT_EQ(GPIO_Drv_IsSetExtInterrupt(EINT2_7), 1);
    EXPECT_TRUE(board_->get<vorn::hw::Gpio>().input(GPIO_H2_7)) << "the line idles high";
    const uint64_t irqs = board_->cpu().irqs_taken;

    chip().attach(Switch::kUsb);
    let_time_pass();
    EXPECT_EQ(board_->cpu().irqs_taken - irqs, 1u);
    EXPECT_EQ(FSA9480_Get_DEV_TYP1(), FSA9480_DEV_TY1_USB);
    EXPECT_EQ(core_services().usb_starts, 1u);
    EXPECT_EQ(core_services().usb_mode, 0u);
    EXPECT_TRUE(board_->get<vorn::hw::Gpio>().input(GPIO_H2_7)) << "reading INT_1 released the line";
}

TEST_F(UsbSwitch, OnlyAUsbHostOrAUsbJigStartsTheUsbDevice)
{
    SetFSA9480();
    struct Case {
        Switch::Cable cable;
        unsigned starts;
    };
    const Case cases[] = {{Switch::kCharger, 0}, {{Switch::kAdcJigUsbOff}, 1}, {Switch::kFactoryJig, 0}};
    for (const Case& c : cases) {
        core_services().usb_starts = 0;
        chip().attach(c.cable);
        let_time_pass();
        EXPECT_EQ(FSA9480_Get_DEV_TYP1(), Switch::device_type_1(c.cable));
        EXPECT_EQ(FSA9480_Get_DEV_TYP2(), Switch::device_type_2(c.cable));
        EXPECT_EQ(core_services().usb_starts, c.starts) << int(c.cable.adc);
    }

    // Without the boot core's USB service the attach is still read; the log names the gap.
    Drv_RegisterCoreServices({});
    chip().attach(Switch::kUsb);
    let_time_pass();
    EXPECT_EQ(FSA9480_Get_DEV_TYP1(), FSA9480_DEV_TY1_USB);
    EXPECT_EQ(count_of(printed_since(), "InitializeUSB: not registered by the boot core\n"), 1);
}

TEST_F(UsbSwitch, ADetachLeavesTheStoredTypes)
{
    chip().attach(Switch::kCharger);
    SetFSA9480();
    chip().detach();
    let_time_pass();
    EXPECT_EQ(chip().reg(Switch::INT_1), 0) << "the callback read it";
    EXPECT_EQ(FSA9480_Get_DEV_TYP1(), FSA9480_DEV_TY1_DED_CHG);
}

TEST_F(UsbSwitch, UsbGoesToTheModemOnlyWithAUsbDevicePlugged)
{
    auto& pmic = board_->part<vorn::hw::Max8998>();
    chip().attach(Switch::kCharger);
    SetFSA9480();
    FSA9480_Enable_CP_USB(1);
    EXPECT_EQ(chip().reg(Switch::CONTROL), 0x1E);
    EXPECT_EQ(pmic.pm_reg(0x0D) >> 6, 2) << "the modem's USB supply off";

    chip().attach(Switch::kUsb);
    SetFSA9480();
    FSA9480_Enable_CP_USB(1);
    EXPECT_EQ(chip().reg(Switch::CONTROL), 0x1A);
    EXPECT_EQ(chip().reg(Switch::MANUAL_SW_1), 0x90);
    EXPECT_EQ(pmic.pm_reg(0x0D) >> 6, 1);

    FSA9480_Enable_CP_USB(0);
    EXPECT_EQ(chip().reg(Switch::CONTROL), 0x1E);
    EXPECT_EQ(pmic.pm_reg(0x0D) >> 6, 2);
}

// The switch is reset only when its interrupt line is stuck low; either way it is set up again.
TEST_F(UsbSwitch, ResetWhenTheInterruptLineIsLow)
{
    chip().attach(Switch::kUsb);
    SetFSA9480();
    FSA9480_Enable_CP_USB(1);
    GPIO_Drv_UnsetExtInterrupt(EINT2_7);

    FSA9480_ResetDevice();
    EXPECT_EQ(chip().reg(Switch::MANUAL_SW_1), 0x90) << "line high: no reset";
    EXPECT_EQ(chip().reg(Switch::CONTROL), 0x1E);

    chip().attach(Switch::kUsb);  // latched, unmasked: the line falls and stays low
    FSA9480_ResetDevice();
    EXPECT_EQ(chip().reg(Switch::MANUAL_SW_1), 0) << "reset";
    EXPECT_EQ(chip().reg(Switch::CONTROL), 0x1E);
    EXPECT_EQ(chip().reg(Switch::IMASK_1), 0xFC);
    EXPECT_EQ(chip().reg(Switch::TIMING_1), 0x04);
    EXPECT_EQ(count_of(printed_since(), "reset FSA9480\n"), 2);
}

}  // namespace
