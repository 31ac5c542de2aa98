// The FSA9480 USB switch behind the micro-USB connector: it tells a USB host from a
// wall charger by the data lines and a jig or accessory by its ID-pin resistor (a 5-bit
// ADC value), routes the USB lines to the modem on request, and raises an external
// interrupt when something is plugged in. Read once during boot-mode selection.
#pragma once

#include "drivers/gpio_driver_port.h"
#include "drivers/i2c_gpio_line.h"

#include <cstdint>

// clang-format off
enum FSA9480_REG_ADDR : uint8_t {
    FSA9480_REG_DEVICE_ID = 0x01, FSA9480_REG_CONTROL = 0x02, FSA9480_REG_INT_1 = 0x03, FSA9480_REG_INT_2 = 0x04,
    FSA9480_REG_IMASK_1 = 0x05, FSA9480_REG_IMASK_2 = 0x06, FSA9480_REG_ADC = 0x07, FSA9480_REG_TINING_1 = 0x08,
    FSA9480_REG_TIMING_2 = 0x09, FSA9480_REG_DEV_TY_1 = 0x0A, FSA9480_REG_DEV_TY_2 = 0x0B, FSA9480_REG_BTN_1 = 0x0C,
    FSA9480_REG_BTN_2 = 0x0D, FSA9480_REG_CAR_KIT = 0x0E, FSA9480_REG_CAR_KIT_INT_1 = 0x0F,
    FSA9480_REG_CAR_KIT_INT_2 = 0x10, FSA9480_REG_CAR_KIT_IMASK_1 = 0x11, FSA9480_REG_CAR_KIT_IMASK_2 = 0x12,
    FSA9480_REG_MANUAL_SW_1 = 0x13, FSA9480_REG_MANUAL_SW_2 = 0x14,
};
// clang-format on
constexpr uint8_t FSA9480_REG_RESET = 0x1B;  // bit 0 resets the switch

// clang-format off
enum FSA9480_DEV_TY1_TYPE : uint8_t {
    FSA9480_DEV_TY1_NULL = 0x00, FSA9480_DEV_TY1_AUD_TY1 = 0x01, FSA9480_DEV_TY1_AUD_TY2 = 0x02,
    FSA9480_DEV_TY1_USB = 0x04, FSA9480_DEV_TY1_UART = 0x08, FSA9480_DEV_TY1_CAR_KIT = 0x10,
    FSA9480_DEV_TY1_USB_CHG = 0x20, FSA9480_DEV_TY1_DED_CHG = 0x40, FSA9480_DEV_TY1_USB_OTG = 0x80,
};
// clang-format on
enum FSA9480_DEV_TY2_TYPE : uint8_t {
    FSA9480_DEV_TY2_NULL = 0x00,
    FSA9480_DEV_TY2_JIG_USB_ON = 0x01,
    FSA9480_DEV_TY2_JIG_USB_OFF = 0x02,
    FSA9480_DEV_TY2_JIG_UART_ON = 0x04,
    FSA9480_DEV_TY2_JIG_UART_OFF = 0x08,
    FSA9480_DEV_TY2_PDD = 0x10,
    FSA9480_DEV_TY2_TTY = 0x20,
    FSA9480_DEV_TY2_AV = 0x40,
};
enum FSA9480_INT1_TYPE : uint8_t {
    FSA9480_INT1_ATTACH = 0x01,
    FSA9480_INT1_DETACH = 0x02,
    FSA9480_INT1_KP = 0x04,
    FSA9480_INT1_LKP = 0x08,
    FSA9480_INT1_LKR = 0x10,
    FSA9480_INT1_OVP_EN = 0x20,
    FSA9480_INT1_OCP_EN = 0x40,
    FSA9480_INT1_OVP_OCP_DIS = 0x80,
};
// The ID-resistor values the switch reads.
// clang-format off
enum FSA9480_RID_ENUM_TYPE : uint8_t {
    RID_USB_OTG_MODE = 0, RID_AUD_SEND_END_BTN, RID_AUD_REMOTE_S1_BTN, RID_AUD_REMOTE_S12_BTN = 13,
    RID_RESERVED_1, RID_RESERVED_5 = 18, RID_AUD_DEV_TY_2, RID_PHONE_PWD_DEV, RID_TTY_CONVERTER, RID_UART_CABLE,
    RID_CEA936A_TY_1, RID_FM_BOOT_OFF_USB, RID_FM_BOOT_ON_USB, RID_AUD_VDO_CABLE, RID_CEA936A_TY_2,
    RID_FM_BOOT_OFF_UART, RID_FM_BOOT_ON_UART, RID_AUD_DEV_TY_1_REMOTE, RID_AUD_DEV_TY_1_SEND = RID_AUD_DEV_TY_1_REMOTE,
    RID_USB_MODE = 31, RID_MAX,
};
// clang-format on

extern EI2C_GPIOChannel USBSW_I2C_CH;
extern GPIO_PIN_NUM_Type USBSW_SCL, USBSW_SDA;
extern uint8_t fsa9480_device1, fsa9480_device2, fsa9480_adc;

// Sets the switch up, identifies what is plugged in and arms its interrupt; the device
// type 1 found.
uint8_t SetFSA9480();
uint8_t FSA9480_Get_DEV_TYP1();
uint8_t FSA9480_Get_DEV_TYP2();
uint8_t FSA9480_Get_ADC_Status();
uint8_t FSA9480_Get_JIG_Status();
uint8_t FSA9480_Get_FPM_Status();
uint8_t FSA9480_Get_UART_Status();
uint8_t FSA9480_Get_CHG_Status();
uint8_t FSA9480_Get_USB_Status();
uint8_t FSA9480_Get_TA_Status();
// The external-interrupt callback: re-reads the switch after an attach or detach.
void FSA9480_ReadInfo(uint32_t level);
// INT_1, ADC, DEV_TY_1 and DEV_TY_2 into four consecutive bytes, 10 ms apart.
void FSA9480_Polling_ReadInfo(uint8_t* polling_reg);
void FSA9480_Enable_CP_USB(uint8_t enable);
void FSA9480_ResetDevice();
