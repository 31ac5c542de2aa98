// Services mainboot calls whose drivers and modes are not in this build yet. Each one
// notes that it was passed (the run's result lists them) and returns its neutral
// result; none of them pretends to do its work. A service leaves this list when its
// real implementation lands.
#pragma once

#include <cstdint>

// The home-download and factory flags kept in NAND (mask 1, 2, 4 or 8): until the flash
// layers are built no flag reads as set and none can be cleared. Weak, so that a test of
// boot-mode selection can stand in for the flash.
uint32_t OemCheckHomeDLFlag(uint32_t uNandFlag) __attribute__((weak));
uint32_t OemDisableHomeDLFlag(uint32_t uNandFlag) __attribute__((weak));
// The semaphore of the memory shared with the modem: nothing else takes it before the
// modem's boot is built, so it is always granted.
uint32_t Get_Twinara_Semaphore();
uint32_t Twinara_Release_Semaphore();
// Flash, USB, modem, operating system, update and download modes. The flash reads and the
// USB device start that drivers call are declared in boot/core_services.h.
uint32_t Flash_Unlock(uint32_t nVol);
void OTGDEV_SetSoftDisconnect();
void Fota_check();
void DRV_Modem_BootingStart();
void LaunchNucleus();
void UploadMain();
void DloadMain();
