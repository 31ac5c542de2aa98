// mainboot's start-up: the boot modes, the globals every part reads, the start-up
// sequence and the platform set-up before the boot mode is acted on.
#pragma once

#include "base/boot_mode.h"

#include <cstdint>

constexpr uint32_t MAINBOOT_LOAD_ADDRESS = 0x42080000u;
constexpr uint32_t FRAME_BUFFER_ADDR = 0x4FA00000u;
constexpr uint32_t FRAME_WIDTH = 480, FRAME_HEIGHT = 800;
constexpr const char* BOOT_VERSION = "1.0";

// SoC registers the start-up touches.
constexpr uint32_t PS_HOLD_CONTROL_ADDR = 0xE010E81Cu;
constexpr uint32_t LPCON0_PHYSTATUS0_ADDR = 0xF0000040u, LPCON0_PHYCONTROL0_ADDR = 0xF0000018u;
constexpr uint32_t LPCON0_PHYSTATUS1_ADDR = 0xF1400040u, LPCON0_PHYCONTROL1_ADDR = 0xF1400018u;
constexpr uint32_t CLK_DIV0_ADDR = 0xE0100300u, CLK_DIV_STAT0_ADDR = 0xE0101000u, ARM_MCS_ADDR = 0xE0106100u;
constexpr uint32_t WDT_CON_ADDR = 0xE2700000u, WDT_RESET_VALUE = 0x13Du;

extern uint8_t hwrev;
extern uint32_t pmic_mr_reset;

extern "C" [[noreturn]] void ResetHandler();
void InitStackRegs();
[[noreturn]] void BootMain();
// Hands the drivers the flash and USB services they call back into; BootMain does it as soon
// as the zero-initialised region is cleared, before any screen or the USB switch is used.
void RegisterDriverServices();
void PlatformInit();
void DMCLock();
bool Plexnand_Init();
void InitializeDisplay();
[[noreturn]] void boot_hw_power_down();
void OEMInitDebugSerial();
// 8N1 at 115,200 baud from the peripheral clock, no FIFO, for the UART at `base`.
void UartSetLine115200(uint32_t base);
