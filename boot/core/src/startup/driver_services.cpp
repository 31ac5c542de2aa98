// The boot core's services the drivers call back into, handed to them at start-up.
#include "core/NandFlashVLX.h"
#include "core/mainboot.h"
#include "core/usbs.h"
#include "drivers/core_services.h"

void RegisterDriverServices()
{
    Drv_RegisterCoreServices(
        {.pfnFlashInit = Flash_Init, .pfnFlashRead = Flash_Read_Data, .pfnStartUsb = InitializeUSB});
}
