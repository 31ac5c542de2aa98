#include "boot/later_services.h"

#include "boot/core_services.h"
#include "boot/sd_card_supply.h"
#include "hw/unbuilt.h"

namespace {

constexpr uint32_t kFlashReadFailure = 6;

} // namespace

__attribute__((weak)) uint32_t OemCheckHomeDLFlag(uint32_t)
{
    board_unbuilt_service("OemCheckHomeDLFlag");
    return 0;
}
__attribute__((weak)) uint32_t OemDisableHomeDLFlag(uint32_t)
{
    board_unbuilt_service("OemDisableHomeDLFlag");
    return 0;
}
uint32_t Get_Twinara_Semaphore() { board_unbuilt_service("Get_Twinara_Semaphore"); return 1; }
uint32_t Twinara_Release_Semaphore() { board_unbuilt_service("Twinara_Release_Semaphore"); return 0; }
void SD_Card_Supply_SetVoltage() { board_unbuilt_service("SD_Card_Supply_SetVoltage"); }
void SD_Card_Supply_OnOff(uint8_t) { board_unbuilt_service("SD_Card_Supply_OnOff"); }
uint32_t Flash_Unlock(uint32_t) { board_unbuilt_service("Flash_Unlock"); return 0; }
uint32_t Flash_Init(char) { board_unbuilt_service("Flash_Init"); return 0; }
// Nothing is read: the resource area reads as absent, as an erased one would.
uint32_t Flash_Read_Data(uint8_t*, uint32_t, uint32_t) { board_unbuilt_service("Flash_Read_Data"); return kFlashReadFailure; }
uint32_t Flash_Write_Data(const uint8_t*, uint32_t, uint32_t) { board_unbuilt_service("Flash_Write_Data"); return 7; }
uint32_t Flash_Erase(uint16_t, uint32_t) { board_unbuilt_service("Flash_Erase"); return 8; }
uint32_t OemNandInfoUID(uint8_t*, uint32_t) { board_unbuilt_service("OemNandInfoUID"); return 0; }
uint32_t OemNandInfoRead(uint8_t*) { board_unbuilt_service("OemNandInfoRead"); return 0; }
uint32_t __SysSecBootLoadCode() { board_unbuilt_service("__SysSecBootLoadCode"); return 1; }
uint32_t InitializeUSB(uint32_t) { board_unbuilt_service("InitializeUSB"); return 0; }
void OTGDEV_SetSoftDisconnect() { board_unbuilt_service("OTGDEV_SetSoftDisconnect"); }
void Fota_check() { board_unbuilt_service("Fota_check"); }
void DRV_Modem_BootingStart() { board_unbuilt_service("DRV_Modem_BootingStart"); }
void LaunchNucleus() { board_unbuilt_service("LaunchNucleus"); }
void UploadMain() { board_unbuilt_service("UploadMain"); }
void DloadMain() { board_unbuilt_service("DloadMain"); }
