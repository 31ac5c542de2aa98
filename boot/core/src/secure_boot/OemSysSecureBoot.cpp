#include "core/OemSysSecureBoot.h"

#include "base/le_bytes.h"
#include "hw/reg_access.h"

void OemSysSecBootSHA1(uint8_t* pCalculatedHash, uint32_t pAddress, uint32_t nHashRange)
{
    SHA1_digest(pCalculatedHash, pAddress, nHashRange);
}

uint32_t SysSecBootLoadUSB() { return SECBOOT_USB_IMAGE_ADDR; }

uint32_t SysSecBootKickWatchDog(uint32_t uArg) { return uArg; }
uint32_t SysSecBootAcquireMutex(uint32_t uArg) { return uArg; }
uint32_t SysSecBootReleaseMutex(uint32_t uArg) { return uArg; }
uint32_t OemSysSecBootPreventErase(uint32_t uUnit) { return uUnit; }
uint32_t OemSysSecBootPreventWrite(uint32_t uUnit) { return uUnit; }
