// Where printed text goes: the ring of the last characters, the boot log, and the
// debug UART when a jig is attached.
#include "base/debug.h"

#include "hw/reg_access.h"

char szSprintf[SZ_SPRINTF_SIZE];
uint32_t szSprintf_pos;
uint8_t g_BootDebugBuff[BOOT_DEBUG_BUFF_SIZE];
uint32_t g_BootDebugBuffIndex;
uint8_t g_bUartConnected;
uint32_t g_DloaDebug;

void BootDebugBuffInit() {}

void BootDebugBuffWriteByte(uint8_t ch)
{
    if (g_BootDebugBuffIndex < BOOT_DEBUG_BUFF_START || g_BootDebugBuffIndex >= BOOT_DEBUG_BUFF_SIZE)
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
    g_BootDebugBuff[g_BootDebugBuffIndex++] = ch;
}

uint8_t* BootDebugBuffGet() { return g_BootDebugBuff + BOOT_DEBUG_BUFF_START - 1; }

void OEMWriteDebugByte(uint8_t ch)
{
    BootDebugBuffWriteByte(ch);
    if (!g_bUartConnected)
        return;
    while (!(reg_read32(UART_Reg + UART_UTRSTAT) & UART_TX_EMPTY)) {
    }
    reg_write32(UART_Reg + UART_UTXH, ch);
}

int OEMReadDebugByte()
{
    if (reg_read32(UART_Reg + UART_UTRSTAT) & UART_RX_READY)
        return int(reg_read32(UART_Reg + UART_URXH) & 0xFF);
    return -1;
}

void printchar(char c)
{
    szSprintf[szSprintf_pos++] = c;
    if (szSprintf_pos >= SZ_SPRINTF_SIZE)
        szSprintf_pos = 0;
    OEMWriteDebugByte(uint8_t(c));
}

void EdbgOutputDebugString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    EdbgOutputDebugStringV(format, args);
    va_end(args);
}

void EdbgOutputDebugStringA(uint32_t level, const char* format, ...)
{
    if (level > g_DloaDebug)
        return;
    va_list args;
    va_start(args, format);
    EdbgOutputDebugStringV(format, args);
    va_end(args);
}

void DbgAssertReport(const char* expression, const char* file, int line)
{
    EdbgOutputDebugString("[ASSERT] %s (%s:%d)\r\n", expression, file, line);
}
