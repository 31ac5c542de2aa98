#include "ldi_serial.h"

#include "drivers/ldi_d9r41k8.h"
#include "drivers/pwm_driver_delay.h"

namespace {

constexpr uint32_t kUsPerMs = 1000;

void level(GPIO_PIN_NUM_Type pin, uint32_t high) { GPIO_Set_Data(pin, high ? GPIO_DAT_HIGH : GPIO_DAT_LOW); }

}  // namespace

void ldi_send_frame(uint32_t bits, uint32_t length)
{
    level(LDI_DATA, 1);
    level(MLCD_CS, 1);
    level(LDI_CLK, 1);
    level(MLCD_CS, 0);
    level(LDI_CLK, 0);
    for (uint32_t i = length; i-- > 0;) {
        level(LDI_CLK, 0);
        level(LDI_DATA, (bits >> i) & 1);
        level(LDI_CLK, 1);
    }
    level(MLCD_CS, 1);
}

void ldi_reset_pulse()
{
    level(LDI_RESET, 1);
    PWM_Drv_Delay(kUsPerMs);
    level(LDI_RESET, 0);
    PWM_Drv_Delay(kUsPerMs);
    level(LDI_RESET, 1);
}

void ldi_park_pins()
{
    for (GPIO_PIN_NUM_Type pin : {LDI_RESET, MLCD_CS, LDI_CLK, LDI_DATA}) {
        GPIO_Set_Data(pin, GPIO_DAT_LOW);
        GPIO_Set_DrvStrength(pin, GPIO_DRV_2X);
        GPIO_Set_Config(pin, GPIO_CON_OUTPUT);
        GPIO_Set_Pud(pin, GPIO_PUD_DISABLE);
    }
}

void ldi_run_script(const uint8_t* script, uint32_t length, LdiSender send)
{
    for (uint32_t at = 0; at + 1 < length;) {
        const uint8_t cmd = script[at], count = script[at + 1];
        if (cmd == LDI_WAIT) {
            PWM_Drv_Delay(count * kUsPerMs);
            at += 2;
            continue;
        }
        send(cmd, script + at + 2, count);
        at += 2u + count;
    }
}
