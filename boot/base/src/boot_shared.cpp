#include "base/boot_shared.h"

#include "base/debug.h"
#include "hw/reg_access.h"

#include <cstring>

namespace {

BOOT_SHARED_INFO* shared_info() { return phys_ptr<BOOT_SHARED_INFO>(BOOT_SHARED_BASE); }

}  // namespace

void BootShared_BootInit()
{
    BOOT_SHARED_INFO* info = shared_info();
    if (info->PowerOn.wMagic == BOOT_SHARED_ITEM_MAGIC && info->wMagic == BOOT_SHARED_MAGIC)
        return;
    std::memset(info, 0, sizeof *info);
    info->wMagic = BOOT_SHARED_MAGIC;
    info->PowerOn.wMagic = BOOT_SHARED_ITEM_MAGIC;
}

bool BootShared_GetPowerOn(BOOT_SHARED_POWER_ON** pPowerOn)
{
    *pPowerOn = BootShared_GetPowerOnAddr();
    return (*pPowerOn)->wMagic == BOOT_SHARED_ITEM_MAGIC;
}

BOOT_SHARED_POWER_ON* BootShared_GetPowerOnAddr() { return phys_ptr<BOOT_SHARED_POWER_ON>(BOOT_SHARED_POWER_ON_ADDR); }

void BootShared_SavePowerOnStatus() {}

void BootShared_PrintPowerOnStatus()
{
    const uint32_t* words = phys_ptr<const uint32_t>(BOOT_SHARED_POWER_ON_ADDR);
    for (uint32_t i = 0; i < sizeof(BOOT_SHARED_POWER_ON) / sizeof(uint32_t); ++i)
        EdbgOutputDebugString("\t pPowerOn %d = 0x%x \n", int(i), words[i]);
}

void HW_Get_Reset_status()
{
    BOOT_SHARED_POWER_ON* p = BootShared_GetPowerOnAddr();
    p->wBootResetStatus = reg_read32(SYSCON_RESET_STATUS_ADDR);
    p->wLSIInform4 = reg_read32(LSI_INFORM4);
    p->wLSIInform1 = reg_read32(LSI_INFORM1);
}

void Unset_Upload_Mode() { BootShared_GetPowerOnAddr()->wMobileResetDump = 0; }

uint32_t Get_DRV_hwversion() { return BootShared_GetPowerOnAddr()->wHWVersion; }

uint32_t Get_DRV_Alarm_booting_status()
{
    return BootShared_GetPowerOnAddr()->wAlarmStatus == ALARM_MAGIC_CODE ? 1 : 0;
}

void hw_set_boot_state(bool state) { BootShared_GetPowerOnAddr()->wSilent_reset = state ? BOOT_MAGIC_NUMBER : 0; }

bool hw_get_boot_state()
{
    BOOT_SHARED_POWER_ON* p = BootShared_GetPowerOnAddr();
    if (p->wSilent_reset != BOOT_MAGIC_NUMBER)
        return false;
    p->wSilent_reset = 0;
    return true;
}
