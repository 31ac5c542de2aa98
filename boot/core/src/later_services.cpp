#include "boot/later_services.h"

#include "hw/unbuilt.h"

uint16_t BootHWCheck() { board_unbuilt_service("BootHWCheck"); return 0; }
void LCDTypeCheck() { board_unbuilt_service("LCDTypeCheck"); }
void SelectBootingMode() { board_unbuilt_service("SelectBootingMode"); }
void MAX8998_PM_init() { board_unbuilt_service("MAX8998_PM_init"); }
uint32_t maxim_detbat_status_check() { board_unbuilt_service("maxim_detbat_status_check"); return 0; }
void maxim_charging_control(uint32_t, uint32_t) { board_unbuilt_service("maxim_charging_control"); }
void maxim_usb_ldo_control(uint32_t) { board_unbuilt_service("maxim_usb_ldo_control"); }
void maxim_power_off() { board_unbuilt_service("maxim_power_off"); }
void Set_MAX8998_WTSR_Ctrl(uint32_t) { board_unbuilt_service("Set_MAX8998_WTSR_Ctrl"); }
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
void OTGDEV_SetSoftDisconnect() { board_unbuilt_service("OTGDEV_SetSoftDisconnect"); }
void Fota_check() { board_unbuilt_service("Fota_check"); }
void DRV_Modem_BootingStart() { board_unbuilt_service("DRV_Modem_BootingStart"); }
void LaunchNucleus() { board_unbuilt_service("LaunchNucleus"); }
void UploadMain() { board_unbuilt_service("UploadMain"); }
void DloadMain() { board_unbuilt_service("DloadMain"); }
