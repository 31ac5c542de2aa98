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
// Flash, USB, modem, operating system, update and download modes.
uint32_t Flash_Unlock(uint32_t nVol);
void OTGDEV_SetSoftDisconnect();
void Fota_check();
void DRV_Modem_BootingStart();
void LaunchNucleus();
void UploadMain();
void DloadMain();
