// The modem UART (channel 3): set-up and byte I/O for the modem's serial download.
#include "base/debug.h"
#include "core/dloadarm.h"
#include "core/mainboot.h"
#include "drivers/gpio_driver_port.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"

namespace {
constexpr uint32_t kUartFunction = 2;
constexpr uint32_t kRxErrorBits = 0xF;
// Polls of a busy transmitter before the byte is given up: many character times.
constexpr uint32_t kTxPolls = 50000;
}  // namespace

uint32_t g_pUARTReg;

void uart_init()
{
    g_pUARTReg = MODEM_UART_BASE;
    SysCon_Drv_PowerOn(SYSCON_UART3);
    GPIO_Set_PudPdn(GPIO_A1_2, 1);
    GPIO_Set_PudPdn(GPIO_A1_3, 0);
    for (GPIO_PIN_NUM_Type pin : {GPIO_A1_2, GPIO_A1_3}) {
        GPIO_Set_Config(pin, kUartFunction);
        GPIO_Set_DrvStrength(pin, GPIO_DRV_4X);
    }
    UartSetLine115200(g_pUARTReg);
}

void uart_transmit_byte(uint8_t ch)
{
    for (uint32_t polls = 0; !(reg_read32(g_pUARTReg + UART_UTRSTAT) & UART_TX_EMPTY); ++polls)
        if (polls == kTxPolls)
            return;
    reg_write32(g_pUARTReg + UART_UTXH, ch);
}

int uart_receive_byte()
{
    if (reg_read32(g_pUARTReg + UART_UERSTAT) & kRxErrorBits)
        return UART_RX_ERROR;
    if (!(reg_read32(g_pUARTReg + UART_UTRSTAT) & UART_RX_READY))
        return UART_RX_EMPTY;
    return int(reg_read32(g_pUARTReg + UART_URXH) & 0xFF);
}

int uart_receive_byte_fix(uint8_t* ch)
{
    const int got = uart_receive_byte();
    if (got < 0)
        return got;
    *ch = uint8_t(got);
    return UART_RX_STORED;
}

uint32_t uart_fifo_cnt_check()
{
    for (uint32_t polls = 0; polls < UART_RX_POLLS; ++polls)
        if (reg_read32(g_pUARTReg + UART_UTRSTAT) & UART_RX_READY)
            return 1;
    return 0;
}
