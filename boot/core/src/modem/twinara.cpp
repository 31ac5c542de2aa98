#include "core/twinara.h"

#include "core/drv_modem_booting.h"
#include "drivers/pwm_driver_delay.h"
#include "hw/reg_access.h"

volatile uint32_t& twinara_word(uint32_t addr) { return *phys_ptr<volatile uint32_t>(addr); }

uint32_t Get_Twinara_Semaphore() { return twinara_word(TWINARASEMAPHOREADDR); }

uint32_t Twinara_Release_Semaphore()
{
    if (Get_Twinara_Semaphore())
        twinara_word(TWINARASEMAPHOREADDR) = 0;
    return 0;
}

bool Twinara_Wait_Semaphore(uint32_t polls, uint32_t period_us)
{
    for (uint32_t i = 0; i < polls; ++i) {
        if (Get_Twinara_Semaphore())
            return true;
        PWM_Drv_Delay(period_us);
    }
    return Get_Twinara_Semaphore() != 0;
}
