// The platform side of secure boot: SHA-1 on the SoC hash engine, where the boot
// loader's own image lies, and the platform hooks that have no work on this phone.
#pragma once

#include "drivers/hash_engine.h"

#include <cstdint>

constexpr uint32_t SECBOOT_SHA1_SIZE = SHA1_DIGEST_SIZE;
constexpr uint32_t SECBOOT_USB_IMAGE_ADDR = 0x42100000u;   // the boot loader's digest starts here
constexpr uint32_t SECBOOT_CODE_IMAGE_ADDR = 0x40000000u;  // the code image is loaded here for its check

void OemSysSecBootSHA1(uint8_t* pCalculatedHash, uint32_t pAddress, uint32_t nHashRange);

uint32_t SysSecBootLoadUSB();
uint32_t SysSecBootKickWatchDog(uint32_t uArg);
uint32_t SysSecBootAcquireMutex(uint32_t uArg);
uint32_t SysSecBootReleaseMutex(uint32_t uArg);
uint32_t OemSysSecBootPreventErase(uint32_t uUnit);
uint32_t OemSysSecBootPreventWrite(uint32_t uUnit);
