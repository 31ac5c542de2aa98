// The NV area the operating system writes (64 records of 4 KB at flash 0x1EC00000): the
// boot loader finds the current record and takes the debug level and the routing of the
// USB and UART lines from it before the operating system starts.
#pragma once

#include <cstdint>

constexpr uint32_t NV_AREA_ADDR = 0x1EC00000u;
constexpr uint32_t NV_RECORD_SIZE = 0x1000u;
constexpr uint32_t NV_RECORDS = 64;
constexpr uint32_t NV_AREA_END = NV_AREA_ADDR + NV_RECORDS * NV_RECORD_SIZE;
constexpr uint32_t NV_ERASED_WORD = 0xFFFFFFFFu;
constexpr uint32_t NV_DEBUG_LEVEL_OFFSET = 8;
constexpr uint32_t NV_SWITCH_OFFSET = 12;
constexpr uint32_t NV_SWITCH_USB_TO_MODEM = 1u << 0, NV_SWITCH_UART_TO_MODEM = 1u << 1;

extern uint8_t gNvData_USB[NV_RECORD_SIZE];

// 1 with the current record in gNvData_USB and its flash address and the next write
// position in the two words; 0 (read address 0xFFFFFFFF) when no record is valid.
uint32_t GetNvPos(uint32_t* nvReadAddr, uint32_t* nvWriteAddr);

// The NV debug level into `debugLevel` (and the dump arming of the power-on block).
void UsbBoot_set_debug_level();
// The switch word's UART bit (2 when the UART goes to the modem) and USB bit (1).
uint32_t get_uart_sw_nv();
uint32_t get_usb_sw_nv();
