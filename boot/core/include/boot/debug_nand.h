// The parts of the debug output that reach the flash: the log's copy in its flash record,
// the debug-key dump of the log, and the debug level and line routing kept in the NV record.
#pragma once

#include <cstdint>

constexpr uint32_t BOOT_DEBUG_HEADER_DOWNLOAD_CNT = 4, BOOT_DEBUG_HEADER_BUFF_INDEX = 8;
constexpr uint32_t NV_DEBUG_LEVEL_OFFSET = 8, NV_SWITCH_WORD_OFFSET = 12;
constexpr uint32_t NV_SWITCH_USB_TO_MODEM = 1, NV_SWITCH_UART_TO_MODEM = 2;
constexpr uint32_t NV_NOT_FOUND = 0xFFFFFFFFu;

extern uint8_t g_BootDebugBlockBuff[16384];

void BootDebugBuffNandWrite();
[[noreturn]] void BootDebugBuffError();

void UsbBoot_set_debug_level();
uint32_t get_uart_sw_nv();
uint32_t get_usb_sw_nv();
