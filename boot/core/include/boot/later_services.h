// Services mainboot calls whose drivers and modes are not in this build yet. Each one
// notes that it was passed (the run's result lists them) and returns its neutral
// result; none of them pretends to do its work. A service leaves this list when its
// real implementation lands.
#pragma once

#include <cstdint>

// Boot-mode selection and board revision.
uint16_t BootHWCheck();
void LCDTypeCheck();
void SelectBootingMode();
// Power controller and USB switch.
void MAX8998_PM_init();
uint32_t maxim_detbat_status_check();
void maxim_charging_control(uint32_t type, uint32_t on);
void maxim_usb_ldo_control(uint32_t on);
void maxim_power_off();
void Set_MAX8998_WTSR_Ctrl(uint32_t on);
// The removable SD card's supply (LDO5): SD_Card_Supply_SetVoltage and
// SD_Card_Supply_OnOff, declared in boot/sd_card_supply.h for the SD stack.
void FSA9480_ResetDevice();
// Display controller and boot screens.
void DQMX_Drv_INITIALIZE();
void DQMX_Drv_InitWin(uint32_t bpp, uint32_t frameW, uint32_t frameH, uint32_t viewW, uint32_t viewH,
                      uint32_t offX, uint32_t offY, uint32_t frameBuffer, uint32_t win, uint32_t bufCount);
void DQMX_Drv_SetWinOnOff(uint32_t on, uint32_t win);
void disp_Normal_Init();
void disp_LPM_Init();
void disp_Alarm_Init();
void disp_Upload_Init();
void disp_Dload_Init();
void disp_Dload_User_Init();
void disp_FPM_Init();
void disp_Dload_Fail_Init();
// Flash byte-address API and the sector layer. Reads, writes and erases fail with their
// result codes (6, 7, 8) until the flash layers are built; nothing reaches a NAND.
uint32_t Flash_Unlock(uint32_t nVol);
uint32_t Flash_Init(char bForceFormat);
uint32_t Flash_Read_Data(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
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
// The code image loaded into RAM at 0x40000000 for its digest check, once: 0 or 1.
uint32_t __SysSecBootLoadCode();
// File packages, container binaries and the home-download flag.
uint32_t PfsParser(const uint8_t* data, uint32_t len);
void PfsSetFileInsertOnly();
void PfsShutDown();
uint32_t PfsNandFormat();
uint32_t PfsMassFormat();
uint32_t WPMProcessBIN(const uint8_t* data, uint32_t addr, uint32_t len);
uint32_t OemEnableHomeDLFlag(uint32_t flag);
uint32_t OemDisableHomeDLFlag(uint32_t flag);
// MMU and caches for the download mode's memory map.
extern uint32_t gMMUL1PageTable[4096];
uint32_t MemMMUCacheEnable(uint32_t* pL1PageTable, uint32_t mode);
// USB, modem, operating system, update and upload modes.
void Fota_check();
void DRV_Modem_BootingStart();
void LaunchNucleus();
void UploadMain();
