// Debug output: the formatted print every part of the boot loader reports through.
// Text always lands in a 5,120-byte ring and a 16 KB log; it leaves the phone on the
// debug UART only while a UART jig is attached.
#pragma once

#include <cstdarg>
#include <cstdint>

constexpr uint32_t UART_Reg = 0xE2900800u;  // debug UART, channel 2
constexpr uint32_t UART_ULCON = 0x00, UART_UCON = 0x04, UART_UFCON = 0x08, UART_UMCON = 0x0C, UART_UTRSTAT = 0x10,
                   UART_UTXH = 0x20, UART_URXH = 0x24, UART_UBRDIV = 0x28, UART_UDIVSLOT = 0x2C;
constexpr uint32_t UART_RX_READY = 1u << 0, UART_TX_EMPTY = 1u << 1;
constexpr uint32_t DEBUG_BAUDRATE = 115200;

constexpr uint32_t SZ_SPRINTF_SIZE = 5120;
constexpr uint32_t BOOT_DEBUG_BUFF_SIZE = 16384;
constexpr uint32_t BOOT_DEBUG_BUFF_START = 0x100;
constexpr uint32_t BOOT_DEBUG_HEADER_MAGIC = 0xB007A61Cu;
constexpr uint32_t BOOT_DEBUG_FLASH_ADDR = 0x012FC000u;

extern char szSprintf[SZ_SPRINTF_SIZE];
extern uint32_t szSprintf_pos;
extern uint8_t g_BootDebugBuff[BOOT_DEBUG_BUFF_SIZE];
extern uint32_t g_BootDebugBuffIndex;
extern uint8_t g_bUartConnected;  // set by boot-mode selection when a UART jig is attached
extern uint32_t g_DloaDebug;      // debug level of the download mode

void OEMWriteDebugByte(uint8_t ch);
int OEMReadDebugByte();
void printchar(char c);
int prints(const char* string, int width, int pad);
int printi(int i, int b, int sg, int width, int pad, int letbase);

// All integer arguments are 32-bit words; "%lu" and "%lx" take an unsigned long and
// print its low 32 bits, as the phone's 32-bit long would hold them.
void EdbgOutputDebugString(const char* format, ...) __attribute__((format(printf, 1, 2)));
void EdbgOutputDebugStringA(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void EdbgOutputDebugStringV(const char* format, va_list args);
#define DBGDLOAD EdbgOutputDebugStringA

void BootDebugBuffInit();
void BootDebugBuffWriteByte(uint8_t ch);
uint8_t* BootDebugBuffGet();

// A failed check of a driver's argument: reported, never stopping the caller.
void DbgAssertReport(const char* expression, const char* file, int line);
#define BOOT_ASSERT(expression) ((expression) ? (void)0 : DbgAssertReport(#expression, __FILE__, __LINE__))
