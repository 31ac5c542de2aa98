// Services mainboot calls whose drivers and modes are not in this build yet. Each one
// notes that it was passed (the run's result lists them) and returns its neutral
// result; none of them pretends to do its work. A service leaves this list when its
// real implementation lands.
#pragma once


#include <cstdint>

// The semaphore of the memory shared with the modem: nothing else takes it before the
// modem's boot is built, so it is always granted.
uint32_t Get_Twinara_Semaphore();
uint32_t Twinara_Release_Semaphore();
// The current NV record of the operating system's NV area: 1 and its address, or 0 when
// the area holds none (nvReadAddr then 0xFFFFFFFF).
uint32_t __GetNvPos(uint32_t* nvReadAddr, uint32_t* nvWriteAddr);
// The code image loaded into RAM at 0x40000000 for its digest check, once: 0 or 1.
uint32_t __SysSecBootLoadCode();
// File packages and container binaries.
uint32_t PfsParser(const uint8_t* data, uint32_t len);
void PfsSetFileInsertOnly();
void PfsShutDown();
uint32_t PfsNandFormat();
uint32_t PfsMassFormat();
uint32_t WPMProcessBIN(const uint8_t* data, uint32_t addr, uint32_t len);
// MMU and caches for the download mode's memory map.
extern uint32_t gMMUL1PageTable[4096];
uint32_t MemMMUCacheEnable(uint32_t* pL1PageTable, uint32_t mode);
// Modem, operating system, update and upload modes.
void Fota_check();
void DRV_Modem_BootingStart();
void LaunchNucleus();
void UploadMain();
