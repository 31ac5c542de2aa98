// The power-on block: RAM at 0x4FF00000 that neither the boot loader's nor the
// operating system's start-up clears, through which the two leave each other requests
// and state across resets. Its layout is shared with the operating system.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t BOOT_SHARED_BASE = 0x4FF00000u;
constexpr uint32_t BOOT_SHARED_POWER_ON_ADDR = 0x4FF00004u;
constexpr uint32_t BOOT_SHARED_MAGIC = 0xB0078AEDu;
constexpr uint32_t BOOT_SHARED_ITEM_MAGIC = 0xB00717E3u;
constexpr uint32_t RESET_DUMP_VALID_MAGIC_NUMBER = 0xABCDEF12u;
constexpr uint32_t RESET_MAGIC_CODE = 0x12345678u;
constexpr uint32_t DOWNLOAD_MAGIC = 0xCAFECAFEu;
constexpr uint32_t USER_DOWNLOAD_MAGIC = 0xCEBACEBAu;
constexpr uint32_t NO_DOWNLOAD_MAGIC = 0xFDABFDABu;
constexpr uint32_t ALARM_MAGIC_CODE = 0xA5A55A5Au;
constexpr uint32_t BOOT_MAGIC_NUMBER = 0xACED0205u;

struct BOOT_SHARED_POWER_ON {
    uint32_t wMagic;
    uint32_t wMobileResetDump;
    uint32_t wRsetCheck;
    uint32_t wPowerOnStatus;
    uint32_t wDownloadMode;
    uint32_t wLPMStatus;
    uint32_t wRotateStatus;
    uint32_t wFPMStatus;
    uint32_t wCheckLCDFocus;
    uint32_t wAlarmStatus;
    uint32_t wBootSwDetect;
    uint32_t wUSBUartNVstatus;
    uint32_t wHWVersion;
    uint32_t wSilent_reset;
    uint32_t wCPbootloader;
    uint32_t wKeyPress;
    uint32_t wBootDebugLevel;
    uint32_t wBootResetStatus;
    uint32_t wLSIInform4;
    uint32_t wPSHOLDCONTROL;
    uint32_t wLSIInform1;
    uint32_t wPowerOnStatusIsValid;
};

struct BOOT_SHARED_INFO {
    uint32_t wMagic;
    BOOT_SHARED_POWER_ON PowerOn;
};

// The block is the operating system's layout in RAM, word for word on a little-endian core.
static_assert(sizeof(BOOT_SHARED_POWER_ON) == 88);
static_assert(sizeof(BOOT_SHARED_INFO) == 92);
static_assert(offsetof(BOOT_SHARED_INFO, PowerOn) == BOOT_SHARED_POWER_ON_ADDR - BOOT_SHARED_BASE);
static_assert(offsetof(BOOT_SHARED_POWER_ON, wDownloadMode) == 0x14 - 4);
static_assert(offsetof(BOOT_SHARED_POWER_ON, wPowerOnStatusIsValid) == 0x58 - 4);

// The three words after the block, in the same never-cleared RAM.
constexpr uint32_t DEBUG_LEVEL_ADDR = 0x4FF0005Cu;
constexpr uint32_t BUILD_INFO_ADDR = 0x4FF00060u;
constexpr uint32_t LCD_TYPE_ADDR = 0x4FF00064u;

// SoC registers the block keeps copies of.
constexpr uint32_t SYSCON_RESET_STATUS_ADDR = 0xE010A000u;
constexpr uint32_t LSI_INFORM1 = 0xE010F004u;
constexpr uint32_t LSI_INFORM4 = 0xE010F010u;

void BootShared_BootInit();
bool BootShared_GetPowerOn(BOOT_SHARED_POWER_ON** pPowerOn);
BOOT_SHARED_POWER_ON* BootShared_GetPowerOnAddr();
void BootShared_SavePowerOnStatus();
void BootShared_PrintPowerOnStatus();
void HW_Get_Reset_status();
void Unset_Upload_Mode();
uint32_t Get_DRV_hwversion();
uint32_t Get_DRV_Alarm_booting_status();
void hw_set_boot_state(bool state);
bool hw_get_boot_state();
