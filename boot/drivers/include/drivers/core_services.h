// The boot core's services the drivers need: the flash byte-address API the boot screens
// read their resource area through, and the USB device the USB switch starts when a USB
// cable is attached. The boot core sits above the drivers, so they cannot call it by name:
// it registers its functions here at start-up, before anything draws a screen or arms the
// USB switch's interrupt.
#pragma once

#include <cstdint>

struct DrvCoreServices {
    // 0 when the flash map is installed.
    uint32_t (*pfnFlashInit)(char bForceFormat);
    // 0 on success; the flash layer's result code otherwise.
    uint32_t (*pfnFlashRead)(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
    // Starts the USB device controller in `mode` (0: download/upload); 1 when started.
    uint32_t (*pfnStartUsb)(uint32_t mode);
};

// The drivers keep a copy of the table. A service left empty, or never registered, fails
// as the service itself fails (the flash does not start or read, the USB device does not
// start) and the debug log names it.
void Drv_RegisterCoreServices(const DrvCoreServices& services);
