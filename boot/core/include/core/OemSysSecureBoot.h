// The platform side of secure boot: SHA-1 on the SoC hash engine, where the boot
// loader's own image lies, and the platform hooks that have no work on this phone.
#pragma once

#include <cstdint>

// Registers of the security block's hash engine.
constexpr uint32_t SECBOOT_SSS_BASE = 0xEA000000u;
constexpr uint32_t SSS_FIFO_CONTROL = SECBOOT_SSS_BASE + 0x00C;
constexpr uint32_t SSS_INT_ENABLE = SECBOOT_SSS_BASE + 0x014;
constexpr uint32_t SSS_DMA_SOURCE = SECBOOT_SSS_BASE + 0x040;
constexpr uint32_t SSS_DMA_LENGTH = SECBOOT_SSS_BASE + 0x044;
constexpr uint32_t SSS_DMA_CONTROL = SECBOOT_SSS_BASE + 0x048;
constexpr uint32_t SSS_HASH_CONTROL = SECBOOT_SSS_BASE + 0x6000;
constexpr uint32_t SSS_HASH_DATA_SOURCE = SECBOOT_SSS_BASE + 0x6008;
constexpr uint32_t SSS_HASH_BYTE_SWAP = SECBOOT_SSS_BASE + 0x600C;
constexpr uint32_t SSS_HASH_STATUS = SECBOOT_SSS_BASE + 0x6010;
constexpr uint32_t SSS_HASH_MSG_LENGTH_LOW = SECBOOT_SSS_BASE + 0x6014;
constexpr uint32_t SSS_HASH_MSG_LENGTH_HIGH = SECBOOT_SSS_BASE + 0x6018;
constexpr uint32_t SSS_HASH_RESULT = SECBOOT_SSS_BASE + 0x6060;
constexpr uint32_t SSS_HASH_ENGINE_SHA1 = 0x10;
constexpr uint32_t SSS_HASH_STATUS_DONE = 1u << 6;

constexpr uint32_t SECBOOT_SHA1_SIZE = 20;
constexpr uint32_t SECBOOT_USB_IMAGE_ADDR = 0x42100000u;   // the boot loader's digest starts here
constexpr uint32_t SECBOOT_CODE_IMAGE_ADDR = 0x40000000u;  // the code image is loaded here for its check

// SHA-1 of `bufLen` bytes of RAM at physical address `pBuf` by the hash engine.
void SHA1_digest(uint8_t* pOut, uint32_t pBuf, uint32_t bufLen);
void OemSysSecBootSHA1(uint8_t* pCalculatedHash, uint32_t pAddress, uint32_t nHashRange);

uint32_t SysSecBootLoadUSB();
uint32_t SysSecBootKickWatchDog(uint32_t uArg);
uint32_t SysSecBootAcquireMutex(uint32_t uArg);
uint32_t SysSecBootReleaseMutex(uint32_t uArg);
uint32_t OemSysSecBootPreventErase(uint32_t uUnit);
uint32_t OemSysSecBootPreventWrite(uint32_t uUnit);
