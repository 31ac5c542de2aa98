#include "boot/later_services.h"

#include "hw/unbuilt.h"

// The flash services and the NAND flags may be replaced by a test's own doubles.
#define REPLACEABLE __attribute__((weak))

namespace {
constexpr uint32_t FLASH_READ_FAIL = 6, FLASH_WRITE_FAIL = 7, FLASH_ERASE_FAIL = 8;
constexpr uint32_t NAK_FAILED_CODE = 7;
} // namespace

uint32_t Get_Twinara_Semaphore() { board_unbuilt_service("Get_Twinara_Semaphore"); return 1; }
uint32_t Twinara_Release_Semaphore() { board_unbuilt_service("Twinara_Release_Semaphore"); return 0; }
uint32_t Flash_Unlock(uint32_t) { board_unbuilt_service("Flash_Unlock"); return 0; }
REPLACEABLE uint32_t OemNandInfoUID(uint8_t*, uint32_t) { board_unbuilt_service("OemNandInfoUID"); return 0; }
REPLACEABLE uint32_t OemNandInfoRead(uint8_t*) { board_unbuilt_service("OemNandInfoRead"); return 0; }
void DRV_Modem_BootingStart() { board_unbuilt_service("DRV_Modem_BootingStart"); }
void UploadMain() { board_unbuilt_service("UploadMain"); }
REPLACEABLE uint32_t Flash_Init(char) { board_unbuilt_service("Flash_Init"); return 0; }
// Nothing is read: the resource area reads as absent, as an erased one would.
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
REPLACEABLE uint32_t OemCheckHomeDLFlag(uint32_t) { board_unbuilt_service("OemCheckHomeDLFlag"); return 0; }
REPLACEABLE uint32_t OemEnableHomeDLFlag(uint32_t) { board_unbuilt_service("OemEnableHomeDLFlag"); return 0; }
REPLACEABLE uint32_t OemDisableHomeDLFlag(uint32_t) { board_unbuilt_service("OemDisableHomeDLFlag"); return 0; }
