// Boot-mode selection: why the phone was switched on (the power controller's power-on
// reason), what is plugged in (the USB switch), the keys held, the manual-reset line, the
// requests the operating system or an earlier download left in the power-on block, and
// the home-download and factory flags kept in NAND decide the boot mode once per boot.
// Also the board revision and panel type from the straps, and the switches that route
// the phone's USB and UART lines to the modem.
#pragma once

#include <cstdint>

enum hw_version_type : uint8_t {
    M2370_REAL_REV01 = 0,
    M2370_REAL_REV02 = 1,
    M2330_REAL_REV03 = 2,
    M2330_REAL_REV06 = 3,
    M2330_REAL_REV07 = 4,
};

// The key matrix, 3 x 3: index row x 3 + column; 1 = held.
constexpr uint32_t KEYPAD_BASE = 0xE1600000u;
constexpr uint32_t KEYPAD_COL_OFFSET = 0x08, KEYPAD_ROW_OFFSET = 0x0C;
constexpr uint32_t KEY_COUNT = 9;
extern uint8_t pressed_button[KEY_COUNT];

// NAND flags of the home download and the factory boot.
constexpr uint32_t FLASH_HOME_DOWNLOAD = 1, FLASH_FPM_FLAG = 8;

// Words in the memory shared with the modem.
constexpr uint32_t CP_BOOT_MODE_ADDR = 0x25FFF840u, CP_HW_VERSION_ADDR = 0x25FFF7F8u;
constexpr uint32_t NORMAL_BOOT = 0x12ABCDEFu;

hw_version_type BootHWCheck();
void LCDTypeCheck();

void KEYPAD_Drv_InitPort();
void KEYPAD_Drv_COL(uint8_t ucCOL, uint8_t ucCOLLEnable);
uint32_t KEYPAD_Drv_ROW();
void BootKeyCheck();
void BootKeyPressCheck();
bool BootFPMKeyCheck();
bool BootDebugKeyCheck();
bool BootDownLoadKeyCheck();
void BOOTFPMFlagClear();
bool BootSWCheck();

void SelectBootingMode();

void USBSwitch(uint32_t sel);
void UARTSwitch(uint32_t sel);
void Boot_CPSide_Upload_Setting();
void Boot_CPSide_HW_Version_Setting();
