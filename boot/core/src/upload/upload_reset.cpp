#include "base/boot_shared.h"
#include "base/debug.h"
#include "core/mainboot.h"
#include "core/upload.h"
#include "drivers/pwm_driver_delay.h"
#include "hw/reg_access.h"

namespace {
constexpr uint32_t kSettleUs = 100000;
}  // namespace

void WatchdogReset()
{
    reg_write32(WDT_CON_ADDR, WDT_RESET_VALUE);
    for (;;)
        PWM_Drv_Delay(kSettleUs);  // until the watchdog bites
}

void UploadReset()
{
    BOOT_SHARED_POWER_ON* pPowerOn = BootShared_GetPowerOnAddr();
    pPowerOn->wDownloadMode = NO_DOWNLOAD_MAGIC;
    EdbgOutputDebugString("UploadReset \n");
    PWM_Drv_Delay(kSettleUs);
    pPowerOn->wRsetCheck = RESET_MAGIC_CODE;
    WatchdogReset();
}
