// The debug serial port the stage prints on, and the flash layer's prints through it.
#include "nandboot/nandboot.h"

#include "base/debug.h"
#include "ftl/VLX_DBG_Zone.h"
#include "hw/reg_access.h"

#include <cstdarg>

namespace {

constexpr uint32_t kGpioA1Con = 0xE0200020u, kUartPinsMask = 0xFF, kUartPinsFunction = 0x22;
constexpr uint32_t kLineControl8N1 = 3, kUartControl = 0x305;
// 115,200 baud from the 66.7 MHz peripheral clock preboot sets: 35 and 3/16.
constexpr uint32_t kBaudDivisor = 35, kBaudSlots = 0x0808;

void print_if(uint32_t zones, const char* format, va_list args)
{
    if (VLX_DBG_GetDbgZoneMask() & zones)
        EdbgOutputDebugStringV(format, args);
}

}  // namespace

void OEMInitDebugSerial(uint32_t)
{
    reg_write32(kGpioA1Con, (reg_read32(kGpioA1Con) & ~kUartPinsMask) | kUartPinsFunction);
    reg_write32(UART_Reg + UART_ULCON, kLineControl8N1);
    reg_write32(UART_Reg + UART_UCON, kUartControl);
    reg_write32(UART_Reg + UART_UFCON, 0);
    reg_write32(UART_Reg + UART_UMCON, 0);
    reg_write32(UART_Reg + UART_UBRDIV, kBaudDivisor);
    reg_write32(UART_Reg + UART_UDIVSLOT, kBaudSlots);
    // This stage always speaks on the port; nothing here knows whether a jig listens.
    g_bUartConnected = 1;
}

void NandbootError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    print_if(VLX_DBZ_ERROR, format, args);
    va_end(args);
}

void NandbootProgress(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    print_if(VLX_DBZ_ERROR | VLX_DBZ_INF, format, args);
    va_end(args);
}

void VLX_OAM_DbgMsg(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    EdbgOutputDebugStringV(format, args);
    va_end(args);
}
