#include "drivers/core_services.h"

#include "base/debug.h"
#include "core_service_calls.h"

namespace {

// Zero-initialised, so a boot that has not registered yet finds every service missing.
DrvCoreServices registered;

// Neither the flash layer's result codes nor the USB start's answer use this: a caller that
// checks sees a failure, one that does not finds its buffer as it left it.
constexpr uint32_t kFlashServiceMissing = 0xFFFFFFFFu;
constexpr uint32_t kUsbNotStarted = 0;

uint32_t missing(const char* service, uint32_t failure)
{
    EdbgOutputDebugString("%s: not registered by the boot core\n", service);
    return failure;
}

}  // namespace

void Drv_RegisterCoreServices(const DrvCoreServices& services) { registered = services; }

uint32_t CoreFlashInit(char bForceFormat)
{
    if (!registered.pfnFlashInit)
        return missing("Flash_Init", kFlashServiceMissing);
    return registered.pfnFlashInit(bForceFormat);
}

uint32_t CoreFlashRead(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    if (!registered.pfnFlashRead)
        return missing("Flash_Read_Data", kFlashServiceMissing);
    return registered.pfnFlashRead(buffer, flash_address, nbytes);
}

uint32_t CoreStartUsb(uint32_t mode)
{
    if (!registered.pfnStartUsb)
        return missing("InitializeUSB", kUsbNotStarted);
    return registered.pfnStartUsb(mode);
}
