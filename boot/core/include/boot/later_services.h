// Services mainboot calls whose drivers and modes are not in this build yet. Each one
// notes that it was passed (the run's result lists them) and returns its neutral
// result; none of them pretends to do its work. A service leaves this list when its
// real implementation lands.
#pragma once

#include "boot/core_services.h"

#include <cstdint>

// The home-download and factory flags kept in NAND (mask 1, 2, 4 or 8): until the flash
// layers are built no flag reads as set and none can be cleared. Defined weak, so that a
// test of boot-mode selection can stand in for the flash with its own definitions.
uint32_t OemCheckHomeDLFlag(uint32_t uNandFlag);
uint32_t OemDisableHomeDLFlag(uint32_t uNandFlag);
// The semaphore of the memory shared with the modem: nothing else takes it before the
// modem's boot is built, so it is always granted.
uint32_t Get_Twinara_Semaphore();
uint32_t Twinara_Release_Semaphore();
// The removable SD card's supply (LDO5): SD_Card_Supply_SetVoltage and
// SD_Card_Supply_OnOff, declared in boot/sd_card_supply.h for the SD stack.
// Flash, USB, modem, operating system, update and download modes. The flash map, the
// flash reads and the USB device start, which drivers call too, are in boot/core_services.h.
uint32_t Flash_Unlock(uint32_t nVol);
// The flash byte-address API: 0 on success, 6 read, 7 write, 8 erase failure.
uint32_t Flash_Write_Data(const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
uint32_t Flash_Erase(uint16_t block, uint32_t block_count);
// NAND information: the chip's unique identifier and the factory header (250 bytes, its
// product number at offset 150); 1 when read, 0 when not available.
constexpr uint32_t OEM_NAND_INFO_HEADER_SIZE = 250;
constexpr uint32_t OEM_NAND_INFO_PRODUCT_NUMBER_OFFSET = 150, OEM_NAND_INFO_PRODUCT_NUMBER_SIZE = 20;
uint32_t OemNandInfoUID(uint8_t* pUID, uint32_t nBufferSize);
uint32_t OemNandInfoRead(uint8_t* pstHeaderInfo);
// The code image loaded into RAM at 0x40000000 for its digest check, once: 0 or 1.
uint32_t __SysSecBootLoadCode();
void OTGDEV_SetSoftDisconnect();
void Fota_check();
void DRV_Modem_BootingStart();
void LaunchNucleus();
void UploadMain();
void DloadMain();
