// Setting up the debug UART: route it to this processor, clock it, pin it, 8N1 at
// 115,200 baud from the peripheral clock.
#include "base/debug.h"
#include "drivers/gpio_driver_port.h"
#include "core/mainboot.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"

namespace {

constexpr uint32_t kLineControl8N1 = 3;
constexpr uint32_t kUartControl = 0x305;
constexpr uint32_t kUartFunction = 2;
constexpr double kSixteenTimesBaud = 1843200.0;  // 115,200 x 16
// The SoC's slot patterns for sixteenths of a divisor.
constexpr uint32_t kDivSlotTable[16] = {0x0000, 0x0080, 0x0808, 0x0888, 0x2222, 0x4924, 0x4A52, 0x54AA,
                                        0x5555, 0xD555, 0xD5D5, 0xDDD5, 0xDDDD, 0xDFDD, 0xDFDF, 0xFFDF};

}  // namespace

void UartSetLine115200(uint32_t base)
{
    reg_write32(base + UART_ULCON, kLineControl8N1);
    reg_write32(base + UART_UCON, kUartControl);
    reg_write32(base + UART_UFCON, 0);
    reg_write32(base + UART_UMCON, 0);

    const double pclkHz = double(SysCon_Drv_Get_kHz(SYSCON_PSYSPCLK)) * 1000.0;
    const double divisor = pclkHz / kSixteenTimesBaud - 1.0;
    const uint32_t whole = uint32_t(divisor);
    const uint32_t sixteenths = uint32_t((divisor - double(whole)) * 16.0);
    reg_write32(base + UART_UBRDIV, whole);
    reg_write32(base + UART_UDIVSLOT, kDivSlotTable[sixteenths & 0xF]);
}

void OEMInitDebugSerial()
{
    GPIO_Set_Data(MP0_5_7, GPIO_DAT_HIGH);
    GPIO_Set_Config(MP0_5_7, GPIO_CON_OUTPUT);
    PWM_Drv_Delay(1000);

    SysCon_Drv_PowerOn(SYSCON_UART2);
    GPIO_Set_PudPdn(GPIO_A1_0, 1);
    GPIO_Set_PudPdn(GPIO_A1_1, 0);
    GPIO_Set_Config(GPIO_A1_0, kUartFunction);
    GPIO_Set_Config(GPIO_A1_1, kUartFunction);

    UartSetLine115200(UART_Reg);

    BootDebugBuffInit();
}
