#include "boot/later_services.h"
#include "boot/sd_card_supply.h"

#include "hw/unbuilt.h"

// The flash services may be replaced by a test's own doubles.
#define REPLACEABLE __attribute__((weak))

namespace {
constexpr uint32_t FLASH_READ_FAIL = 6, FLASH_WRITE_FAIL = 7, FLASH_ERASE_FAIL = 8;
constexpr uint32_t NAK_FAILED_CODE = 7;
} // namespace

uint16_t BootHWCheck() { board_unbuilt_service("BootHWCheck"); return 0; }
void LCDTypeCheck() { board_unbuilt_service("LCDTypeCheck"); }
void SelectBootingMode() { board_unbuilt_service("SelectBootingMode"); }
void MAX8998_PM_init() { board_unbuilt_service("MAX8998_PM_init"); }
uint32_t maxim_detbat_status_check() { board_unbuilt_service("maxim_detbat_status_check"); return 0; }
void maxim_charging_control(uint32_t, uint32_t) { board_unbuilt_service("maxim_charging_control"); }
void maxim_usb_ldo_control(uint32_t) { board_unbuilt_service("maxim_usb_ldo_control"); }
void maxim_power_off() { board_unbuilt_service("maxim_power_off"); }
void Set_MAX8998_WTSR_Ctrl(uint32_t) { board_unbuilt_service("Set_MAX8998_WTSR_Ctrl"); }
void SD_Card_Supply_SetVoltage() { board_unbuilt_service("SD_Card_Supply_SetVoltage"); }
void SD_Card_Supply_OnOff(uint8_t) { board_unbuilt_service("SD_Card_Supply_OnOff"); }
void FSA9480_ResetDevice() { board_unbuilt_service("FSA9480_ResetDevice"); }
void DQMX_Drv_INITIALIZE() { board_unbuilt_service("DQMX_Drv_INITIALIZE"); }
void DQMX_Drv_InitWin(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)
{
    board_unbuilt_service("DQMX_Drv_InitWin");
}
void DQMX_Drv_SetWinOnOff(uint32_t, uint32_t) { board_unbuilt_service("DQMX_Drv_SetWinOnOff"); }
void disp_Normal_Init() { board_unbuilt_service("disp_Normal_Init"); }
void disp_LPM_Init() { board_unbuilt_service("disp_LPM_Init"); }
void disp_Alarm_Init() { board_unbuilt_service("disp_Alarm_Init"); }
void disp_Upload_Init() { board_unbuilt_service("disp_Upload_Init"); }
void disp_Dload_Init() { board_unbuilt_service("disp_Dload_Init"); }
void disp_Dload_User_Init() { board_unbuilt_service("disp_Dload_User_Init"); }
void disp_FPM_Init() { board_unbuilt_service("disp_FPM_Init"); }
void disp_Dload_Fail_Init() { board_unbuilt_service("disp_Dload_Fail_Init"); }
uint32_t Flash_Unlock(uint32_t) { board_unbuilt_service("Flash_Unlock"); return 0; }
REPLACEABLE uint32_t OemNandInfoUID(uint8_t*, uint32_t) { board_unbuilt_service("OemNandInfoUID"); return 0; }
REPLACEABLE uint32_t OemNandInfoRead(uint8_t*) { board_unbuilt_service("OemNandInfoRead"); return 0; }
REPLACEABLE uint32_t __SysSecBootLoadCode() { board_unbuilt_service("__SysSecBootLoadCode"); return 1; }
void Fota_check() { board_unbuilt_service("Fota_check"); }
void DRV_Modem_BootingStart() { board_unbuilt_service("DRV_Modem_BootingStart"); }
void LaunchNucleus() { board_unbuilt_service("LaunchNucleus"); }
void UploadMain() { board_unbuilt_service("UploadMain"); }
REPLACEABLE uint32_t Flash_Init(char) { board_unbuilt_service("Flash_Init"); return 0; }
REPLACEABLE uint32_t Flash_Read_Data(uint8_t*, uint32_t, uint32_t)
{
    board_unbuilt_service("Flash_Read_Data");
    return FLASH_READ_FAIL;
}
REPLACEABLE uint32_t Flash_Write_Data(const uint8_t*, uint32_t, uint32_t)
{
    board_unbuilt_service("Flash_Write_Data");
    return FLASH_WRITE_FAIL;
}
REPLACEABLE uint32_t Flash_Erase(uint16_t, uint32_t) { board_unbuilt_service("Flash_Erase"); return FLASH_ERASE_FAIL; }
REPLACEABLE uint32_t Flash_Close() { board_unbuilt_service("Flash_Close"); return 0; }
REPLACEABLE int32_t tarvine_stl_open(uint32_t) { board_unbuilt_service("tarvine_stl_open"); return -1; }
REPLACEABLE int32_t tarvine_stl_close(uint32_t) { board_unbuilt_service("tarvine_stl_close"); return -1; }
REPLACEABLE int32_t tarvine_stl_format(uint32_t) { board_unbuilt_service("tarvine_stl_format"); return -1; }
REPLACEABLE int32_t tarvine_stl_defragment(uint32_t, uint32_t) { board_unbuilt_service("tarvine_stl_defragment"); return -1; }
uint32_t PfsParser(const uint8_t*, uint32_t) { board_unbuilt_service("PfsParser"); return NAK_FAILED_CODE; }
void PfsSetFileInsertOnly() { board_unbuilt_service("PfsSetFileInsertOnly"); }
void PfsShutDown() { board_unbuilt_service("PfsShutDown"); }
uint32_t PfsNandFormat() { board_unbuilt_service("PfsNandFormat"); return 0; }
uint32_t PfsMassFormat() { board_unbuilt_service("PfsMassFormat"); return 0; }
uint32_t WPMProcessBIN(const uint8_t*, uint32_t, uint32_t) { board_unbuilt_service("WPMProcessBIN"); return NAK_FAILED_CODE; }
uint32_t OemEnableHomeDLFlag(uint32_t) { board_unbuilt_service("OemEnableHomeDLFlag"); return 0; }
uint32_t OemDisableHomeDLFlag(uint32_t) { board_unbuilt_service("OemDisableHomeDLFlag"); return 0; }
uint32_t gMMUL1PageTable[4096];
uint32_t MemMMUCacheEnable(uint32_t*, uint32_t) { board_unbuilt_service("MemMMUCacheEnable"); return 0; }
