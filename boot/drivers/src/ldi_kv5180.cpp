// The KV5180 panel chip: present for boards that carry it, never selected by the boot
// path. Each write is a register word (0x70 and the register) and a value word (0x72 and
// the value) on the panel's serial line.
#include "drivers/ldi_d9r41k8.h"

#include "base/debug.h"
#include "drivers/max8998.h"
#include "drivers/pwm_driver_delay.h"
#include "ldi_serial.h"

namespace {

constexpr uint32_t kUsPerMs = 1000;
constexpr uint8_t kRegisterStart = 0x70, kValueStart = 0x72;
constexpr uint8_t kNoRegister = 0x00;

// Register and value pairs; a register of 0 sends the value alone.
struct RegisterValue {
    uint8_t reg, value;
};
constexpr RegisterValue kPowerOn[] = {
    {0x31, 0x08}, {0x32, 0x14}, {0x30, 0x02}, {0x27, 0x01},        {0x12, 0x08}, {0x13, 0x08},
    {0x15, 0x00}, {0x16, 0x00}, {0xEF, 0xD0}, {kNoRegister, 0xE8}, {0x17, 0x22}, {0x18, 0x33},
    {0x19, 0x03}, {0x1A, 0x01}, {0x22, 0xA4}, {0x23, 0x00},        {0x26, 0xA0}, {0x1D, 0xA0},
};

void wait_ms(uint32_t ms) { PWM_Drv_Delay(ms * kUsPerMs); }

}  // namespace

void LDI_KV5180_RGB_write(uint8_t reg, uint8_t value)
{
    if (reg != kNoRegister)
        ldi_send_frame(uint32_t(kRegisterStart) << 8 | reg, 16);
    ldi_send_frame(uint32_t(kValueStart) << 8 | value, 16);
}

void LDI_KV5180_Power_On()
{
    EdbgOutputDebugString("LDI_KV5180 : LDI_KV5180_Power_On + \n");
    LCD_ldo_control(1);
    wait_ms(26);
    ldi_reset_pulse();
    wait_ms(1);
    wait_ms(21);
    for (const RegisterValue& rv : kPowerOn)
        LDI_KV5180_RGB_write(rv.reg, rv.value);
    wait_ms(85);
    EdbgOutputDebugString("LDI_KV5180 : LDI_KV5180_Power_On - \n");
}

void LDI_KV5180_Power_Off()
{
    LDI_KV5180_RGB_write(0x14, 0x00);
    wait_ms(1);
    LDI_KV5180_RGB_write(0x1D, 0xA1);
    wait_ms(210);
    GPIO_Set_Data(LDI_RESET, GPIO_DAT_HIGH);
    wait_ms(2);
    GPIO_Set_Data(LDI_RESET, GPIO_DAT_LOW);
    ldi_park_pins();
    EdbgOutputDebugString("LDI_KV5180 : LDI_KV5180_Power_Off - \n");
}

void LDI_KV5180_Set_Gamma(const Gamma_D9R41K8_data_type* ptr, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        LDI_KV5180_RGB_write(ptr[i].cmd, ptr[i].param);
}

void LDI_KV5180_Set_Brightness() {}
void LDI_KV5180_Set_Auto_Brightness() {}
void LDI_KV5180_Set_First_Backlight() {}
