// Services mainboot calls whose drivers and modes are not in this build yet. Each one
// notes that it was passed (the run's result lists them) and returns its neutral
// result; none of them pretends to do its work. A service leaves this list when its
// real implementation lands.
#pragma once

#include "boot/core_services.h"

#include <cstdint>

// The semaphore of the memory shared with the modem: nothing else takes it before the
// modem's boot is built, so it is always granted.
uint32_t Get_Twinara_Semaphore();
uint32_t Twinara_Release_Semaphore();
// Flash byte-address API and the sector layer. Reads, writes and erases fail with their
// result codes (6, 7, 8) until the flash layers are built; nothing reaches a NAND.
// Flash_Init and Flash_Read_Data, which drivers call too, are in boot/core_services.h.
uint32_t Flash_Unlock(uint32_t nVol);
uint32_t Flash_Write_Data(const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
uint32_t Flash_Erase(uint16_t block, uint32_t block_count);
uint32_t Flash_Close();
int32_t tarvine_stl_open(uint32_t nPartID);
int32_t tarvine_stl_close(uint32_t nPartID);
int32_t tarvine_stl_format(uint32_t nPartID);
int32_t tarvine_stl_defragment(uint32_t nVol, uint32_t nPartID);
// NAND information: the chip's unique identifier and the factory header (250 bytes, its
// product number at offset 150); 1 when read, 0 when not available.
constexpr uint32_t OEM_NAND_INFO_HEADER_SIZE = 250;
constexpr uint32_t OEM_NAND_INFO_PRODUCT_NUMBER_OFFSET = 150, OEM_NAND_INFO_PRODUCT_NUMBER_SIZE = 20;
uint32_t OemNandInfoUID(uint8_t* pUID, uint32_t nBufferSize);
uint32_t OemNandInfoRead(uint8_t* pstHeaderInfo);
// File packages, container binaries and the home-download and factory flags kept in NAND
// (mask 1, 2, 4 or 8): until the flash layers are built no flag reads as set and none
// can be changed.
uint32_t PfsParser(const uint8_t* data, uint32_t len);
void PfsSetFileInsertOnly();
void PfsShutDown();
uint32_t PfsNandFormat();
uint32_t PfsMassFormat();
uint32_t WPMProcessBIN(const uint8_t* data, uint32_t addr, uint32_t len);
uint32_t OemCheckHomeDLFlag(uint32_t uNandFlag);
uint32_t OemEnableHomeDLFlag(uint32_t flag);
uint32_t OemDisableHomeDLFlag(uint32_t flag);
// Modem and upload modes.
void DRV_Modem_BootingStart();
void UploadMain();
