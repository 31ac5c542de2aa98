#include "drivers/univ_sd_mem.h"

#include "base/debug.h"
#include "drivers/gpio_driver_port.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/sd_card_supply.h"
#include "drivers/sd_host_driver.h"

namespace {

constexpr GPIO_PIN_NUM_Type MASSMEMORY_EN = GPIO_J2_7;

void drive_massmemory_en(uint32_t level)
{
    GPIO_Set_Pud(MASSMEMORY_EN, GPIO_PUD_DISABLE);
    GPIO_Set_Data(MASSMEMORY_EN, level);
    GPIO_Set_Config(MASSMEMORY_EN, GPIO_CON_OUTPUT);
}

}  // namespace

void univ_SD_MEM_Set_Voltage() { SD_Card_Supply_SetVoltage(); }

void univ_SD_MEM_PowerOnDevice(uint8_t channel)
{
    EdbgOutputDebugString("univ_SD_MEM_PowerOnDevice() : Power On\n");
    switch (channel) {
        case SD_CHANNEL_2:
            SD_Card_Supply_OnOff(1);
            PWM_Drv_Delay(5000);
            EdbgOutputDebugString("+++++++++++++++ univ_SD_MEM_PowerOnDevice(ch%d) : LDO5 Power On\n", channel);
            break;
        case SD_CHANNEL_0:
            drive_massmemory_en(GPIO_DAT_HIGH);
            PWM_Drv_Delay(500000);
            EdbgOutputDebugString("univ_SD_MEM_PowerOnDevice(ch%d) : MASSMEMORY_EN Power On\n", channel);
            break;
        default: EdbgOutputDebugString("univ_SD_MEM_PowerOnDevice(ch%d) : E : Invaild ch\n", channel); break;
    }
}

void univ_SD_MEM_PowerOffDevice(uint8_t channel)
{
    EdbgOutputDebugString("univ_SD_MEM_PowerOnDevice(ch%d) : Power Off\n", channel);
    switch (channel) {
        case SD_CHANNEL_2:
            SD_Card_Supply_OnOff(0);
            PWM_Drv_Delay(50000);
            EdbgOutputDebugString("----------- univ_SD_MEM_PowerOffDevice(ch%d) : LDO5 Power Off\n", channel);
            break;
        case SD_CHANNEL_0:
            drive_massmemory_en(GPIO_DAT_LOW);
            PWM_Drv_Delay(50000);
            EdbgOutputDebugString("univ_SD_MEM_PowerOffDevice(ch%d) : MASSMEMORY_EN Power Off\n", channel);
            break;
        default: EdbgOutputDebugString("univ_SD_MEM_PowerOffDevice(ch%d) : E : Invaild ch\n", channel); break;
    }
}
