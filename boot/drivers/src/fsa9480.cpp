#include "drivers/fsa9480.h"

#include "core_service_calls.h"
#include "base/debug.h"
#include "drivers/gpio_driver_eint.h"
#include "drivers/i2c_gpio_driver.h"
#include "drivers/max8998.h"
#include "drivers/pwm_driver_delay.h"

#include <initializer_list>

EI2C_GPIOChannel USBSW_I2C_CH;
GPIO_PIN_NUM_Type USBSW_SCL, USBSW_SDA;
uint8_t fsa9480_device1, fsa9480_device2, fsa9480_adc;

namespace {

constexpr uint32_t kFrequency = 100000;
constexpr uint32_t kSettleUs = 10000;
constexpr uint32_t kResetHoldUs = 20000;
constexpr uint8_t kControlAutoSwitching = 0x1E, kControlManualSwitching = 0x1A;
constexpr uint8_t kOnlyAttachDetach = 0xFC;
constexpr uint8_t kTiming1 = 0x04;
constexpr uint8_t kUsbToModem = 0x90;
constexpr uint8_t kResetAssert = 0x09, kResetRelease = 0x08;
constexpr uint8_t kAdcMask = 0x1F;
constexpr uint32_t kEintFilterWidth = 63;
constexpr uint32_t TARVINE_USB = 0;

void settle() { PWM_Drv_Delay(kSettleUs); }
void open_switch() { I2C_GPIO_Drv_Open(USBSW_I2C_CH, USBSW_SCL, USBSW_SDA, kFrequency); }
void close_switch() { I2C_GPIO_Drv_Close(USBSW_I2C_CH); }
void write_reg(uint8_t reg, uint8_t value)
{
    I2C_GPIO_Drv_Write(USBSW_I2C_CH, I2C_GPIO_SLAVE_ADDRESS_FSA9480, reg, value);
}

// A failed read leaves the destination as it was.
void read_reg(uint8_t reg, uint8_t* value)
{
    I2C_GPIO_Drv_Read(USBSW_I2C_CH, I2C_GPIO_SLAVE_ADDRESS_FSA9480, reg, value);
}

void read_and_print(uint8_t reg, uint8_t* value, const char* format)
{
    read_reg(reg, value);
    EdbgOutputDebugString(format, unsigned(*value));
}

void set_up_interrupts()
{
    write_reg(FSA9480_REG_CONTROL, kControlAutoSwitching);
    write_reg(FSA9480_REG_IMASK_1, kOnlyAttachDetach);
    settle();
    write_reg(FSA9480_REG_TINING_1, kTiming1);
}

bool usb_jig(uint8_t device2) { return (device2 & (FSA9480_DEV_TY2_JIG_USB_ON | FSA9480_DEV_TY2_JIG_USB_OFF)) != 0; }

bool usb_identified() { return (fsa9480_device1 & FSA9480_DEV_TY1_USB) || usb_jig(fsa9480_device2); }

bool is_one_of(uint8_t adc, std::initializer_list<uint8_t> values)
{
    for (uint8_t v : values)
        if (adc == v)
            return true;
    return false;
}

}  // namespace

uint8_t SetFSA9480()
{
    USBSW_I2C_CH = E_I2C_GPIO_CHANNEL_6;
    USBSW_SCL = GPIO_J3_5;
    USBSW_SDA = GPIO_J3_4;
    settle();
    open_switch();
    settle();
    set_up_interrupts();
    settle();

    uint8_t int1 = 0;
    read_and_print(FSA9480_REG_INT_1, &int1, "FSA9480 0x03 Register = %x\r\n");
    settle();
    read_and_print(FSA9480_REG_DEV_TY_1, &fsa9480_device1, "FSA9480 0x0A Register = %x\r\n");
    settle();
    read_and_print(FSA9480_REG_DEV_TY_2, &fsa9480_device2, "FSA9480 0x0B Register = %x\r\n");
    settle();
    read_and_print(FSA9480_REG_ADC, &fsa9480_adc, "FSA9480 0x07 Register = %x\r\n");

    close_switch();
    GPIO_Drv_SetExtInterrupt(EINT2_7, Falling_Edge, eDLYFLT, kEintFilterWidth, FSA9480_ReadInfo);
    return fsa9480_device1;
}

uint8_t FSA9480_Get_DEV_TYP1() { return fsa9480_device1; }
uint8_t FSA9480_Get_DEV_TYP2() { return fsa9480_device2; }
uint8_t FSA9480_Get_ADC_Status() { return fsa9480_adc & kAdcMask; }

uint8_t FSA9480_Get_JIG_Status()
{
    return is_one_of(fsa9480_adc, {RID_FM_BOOT_OFF_USB, RID_FM_BOOT_ON_USB, RID_FM_BOOT_OFF_UART, RID_FM_BOOT_ON_UART});
}

uint8_t FSA9480_Get_FPM_Status() { return fsa9480_adc == RID_FM_BOOT_ON_UART ? 1 : 0; }

uint8_t FSA9480_Get_UART_Status()
{
    return is_one_of(fsa9480_adc, {RID_FM_BOOT_OFF_UART, RID_FM_BOOT_ON_UART}) ? 0 : 1;
}

uint8_t FSA9480_Get_CHG_Status()
{
    return (fsa9480_device1 & (FSA9480_DEV_TY1_USB | FSA9480_DEV_TY1_USB_CHG | FSA9480_DEV_TY1_DED_CHG)) ? 1 : 0;
}

uint8_t FSA9480_Get_USB_Status() { return usb_identified() ? 1 : 0; }

uint8_t FSA9480_Get_TA_Status() { return (fsa9480_device1 & FSA9480_DEV_TY1_DED_CHG) ? 1 : 0; }

// Runs in interrupt context when the switch's line falls.
void FSA9480_ReadInfo(uint32_t)
{
    open_switch();
    settle();
    write_reg(FSA9480_REG_CONTROL, kControlAutoSwitching);
    uint8_t int1 = 0, device1 = 0, device2 = 0;
    read_reg(FSA9480_REG_INT_1, &int1);
    settle();
    read_reg(FSA9480_REG_DEV_TY_1, &device1);
    settle();
    read_reg(FSA9480_REG_DEV_TY_2, &device2);
    if (int1 & FSA9480_INT1_ATTACH) {
        fsa9480_device1 = device1;
        fsa9480_device2 = device2;
        // Only a plain USB host (type 1 exactly USB) or a USB jig starts the device.
        if (fsa9480_device1 == FSA9480_DEV_TY1_USB || usb_jig(fsa9480_device2))
            CoreStartUsb(TARVINE_USB);
    }
    close_switch();
}

void FSA9480_Polling_ReadInfo(uint8_t* polling_reg)
{
    open_switch();
    const uint8_t regs[] = {FSA9480_REG_INT_1, FSA9480_REG_ADC, FSA9480_REG_DEV_TY_1, FSA9480_REG_DEV_TY_2};
    for (uint32_t i = 0; i < sizeof regs; ++i) {
        if (i > 0)
            settle();
        read_reg(regs[i], &polling_reg[i]);
    }
    close_switch();
}

void FSA9480_Enable_CP_USB(uint8_t enable)
{
    open_switch();
    if (enable && usb_identified()) {
        settle();
        write_reg(FSA9480_REG_CONTROL, kControlManualSwitching);
        settle();
        write_reg(FSA9480_REG_MANUAL_SW_1, kUsbToModem);
        maxim_cp_usb_enable(1);
    } else {
        settle();
        write_reg(FSA9480_REG_CONTROL, kControlAutoSwitching);
        maxim_cp_usb_enable(0);
    }
    close_switch();
}

void FSA9480_ResetDevice()
{
    open_switch();
    if (GPIO_Get_Data(GPIO_H2_7) == 0) {
        settle();
        write_reg(FSA9480_REG_RESET, kResetAssert);
        PWM_Drv_Delay(kResetHoldUs);
        write_reg(FSA9480_REG_RESET, kResetRelease);
    }
    settle();
    set_up_interrupts();
    close_switch();
    EdbgOutputDebugString("reset FSA9480\n");
}
