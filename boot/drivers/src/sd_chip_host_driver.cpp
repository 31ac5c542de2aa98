// The SoC's side of the SD host controllers: the channel records, opening and closing a
// channel, the clock source and dividers in the system controller, the controller's own
// divisor and feedback clocks, bus width, and raw register access with its trace.
#include "base/debug.h"
#include "drivers/sd_host_driver.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"

SD_HostCtl_t SD_HostCtl[SD_CHANNEL_CNT];
SD_Extra_t SD_Extra[SD_CHANNEL_CNT];

namespace {

constexpr uint32_t SD_BUS_MAX_CLOCK = 49000000;
constexpr uint32_t SD_EXTCLK_HZ = 49000000;
constexpr uint32_t SD_MAX_DIVISOR = 256;  // an 8-bit divisor field holds divisor / 2
constexpr uint16_t SD_CLK_INTERNAL_ENABLE = 0x1, SD_CLK_INTERNAL_STABLE = 0x2, SD_CLK_SD_ENABLE = 0x4;

uint32_t reg_addr(uint8_t channel, uint32_t offset) { return SD_BASE_ADDR + channel * SD_CHANNEL_STRIDE + offset; }

const SYSCON_DEVICE_ID_Type kMmcClock[SD_CHANNEL_CNT] = {SYSCON_MMC0, SYSCON_MMC1, SYSCON_MMC2};

uint32_t ceil_div(uint32_t numerator, uint32_t denominator)
{
    return uint32_t((uint64_t{numerator} + denominator - 1) / denominator);
}

}  // namespace

uint8_t SD_HostCtrl_ReadReg8(uint8_t channel, uint32_t offset) { return reg_read8(reg_addr(channel, offset)); }
uint16_t SD_HostCtrl_ReadReg16(uint8_t channel, uint32_t offset) { return reg_read16(reg_addr(channel, offset)); }
uint32_t SD_HostCtrl_ReadReg32(uint8_t channel, uint32_t offset) { return reg_read32(reg_addr(channel, offset)); }

void SD_HostCtrl_WriteReg8(uint8_t channel, uint32_t offset, uint8_t value)
{
    reg_write8(reg_addr(channel, offset), value);
    SDHC_Reg_WRITE(channel, SD_REGS(offset), value);
}

void SD_HostCtrl_WriteReg16(uint8_t channel, uint32_t offset, uint16_t value)
{
    reg_write16(reg_addr(channel, offset), value);
    SDHC_Reg_WRITE(channel, SD_REGS(offset), value);
}

void SD_HostCtrl_WriteReg32(uint8_t channel, uint32_t offset, uint32_t value)
{
    reg_write32(reg_addr(channel, offset), value);
    SDHC_Reg_WRITE(channel, SD_REGS(offset), value);
}

void SD_HostCtrl_Init()
{
    for (uint8_t ch = 0; ch < SD_CHANNEL_CNT; ++ch) {
        SD_HostCtl[ch] = {};
        SD_HostCtl[ch].uBaseAddr = reg_addr(ch, 0);
        SD_HostCtl[ch].isSDClockSourceSet = false;
        SD_HostCtl[ch].clockSource = SD_MPLL;
        SD_HostCtl[ch].intOnOff = false;
        SD_Save_ErrorLOG_Init(ch);
        SD_Extra[ch].bSDClk_OnOff = true;
    }
}

void SD_HostCtrl_ReInitDataBase()
{
    SD_HostCtl[SD_CHANNEL_0].isSDClockSourceSet = false;
    SD_HostCtl[SD_CHANNEL_2].isSDClockSourceSet = false;
}

uint32_t SD_HostCtrl_Open(uint8_t channel)
{
    if (channel >= SD_CHANNEL_CNT) {
        EdbgOutputDebugString("SD_HostCtrl_Open() : E : Invalid channel[ch%d] - SysCon_Drv_PowerOn fail \r\n", channel);
        BOOT_ASSERT(channel < SD_CHANNEL_CNT);
        return 1;
    }
    SysCon_Drv_PowerOn(kMmcClock[channel]);
    SD_HostCtrl_WriteReg8(channel, SD_SOFTWARE_RESET, SD_SWReset_For_All);
    SD_HostCtrl_WriteReg32(channel, SD_CONTROL4, 0x00030000);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_STAT, SD_HostCtrl_ReadReg16(channel, SD_ERROR_INT_STAT));
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT, SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_STAT));
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT_ENABLE, 0);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_STAT_ENABLE, 0x007F);
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_SIGNAL_ENABLE, 0x803B);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_SIGNAL_ENABLE, 0x007F);
    const uint8_t timeout = SD_HostCtrl_ReadReg8(channel, SD_TIMEOUT_CTRL);
    SD_HostCtrl_WriteReg8(channel, SD_TIMEOUT_CTRL, uint8_t((timeout & 0xF0) | 0x0E));
    SD_HostCtrl_WriteReg8(channel, SD_HOST_CTRL, 0);
    if (SD_HostCtrl_ClockSupply(channel, 400000, SD_FeedBackClock_Disable, SD_FeedBackClock_Disable) != 0) {
        SD_Report(channel, SD_HostCtrl_ClockSupply_FAIL,
                  "SD_HostCtrl_Open() : E : Not supply Clock(SD Bus Clock < 400 KHz) [CH%d]\r\n", channel);
        return 1;
    }
    return 0;
}

void SD_HostCtrl_DeInit(uint8_t channel)
{
    if (channel >= SD_CHANNEL_CNT)
        return;
    SD_HostCtrl_WriteReg8(channel, SD_SOFTWARE_RESET, SD_SWReset_For_All);
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT_ENABLE, 0);
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_SIGNAL_ENABLE, 0);
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT, SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_STAT));
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_STAT_ENABLE, 0);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_SIGNAL_ENABLE, 0);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_STAT, SD_HostCtrl_ReadReg16(channel, SD_ERROR_INT_STAT));
    SD_HostCtrl_ClockOff(channel);
}

SD_clockSource SD_HostCtrl_SetBaseClock(uint8_t channel, SD_clockSource source)
{
    switch (source) {
        case SD_MPLL:
            if (channel >= SD_CHANNEL_CNT)
                EdbgOutputDebugString("SD_HostCtrl_SetBaseClock(ch%d) : E : channel is invalid...-SD_MPLL\r\n",
                                      channel);
            else
                SysCon_Drv_Set_ClkSrc(kMmcClock[channel], SYSC_SCLKMPLL_SRC);
            break;
        case SD_HCLK:
        case SD_EXTCLK: break;
        default:
            EdbgOutputDebugString("SD_HostCtrl_SetBaseClock(ch%d) : E : baseClock parameter is invalid...\r\n",
                                  channel);
            break;
    }
    return source;
}

uint32_t SD_HostCtrl_GetBaseClock(uint8_t channel, SD_clockSource source)
{
    switch (source) {
        case SD_HCLK: return 0;
        case SD_EXTCLK:
            EdbgOutputDebugString("[SDHC] SDHC(ch%d) source clock(USB OTG) : %d\r\n", channel, SD_EXTCLK_HZ);
            return SD_EXTCLK_HZ;
        case SD_MPLL: {
            if (channel >= SD_CHANNEL_CNT) {
                EdbgOutputDebugString("SD_HostCtrl_GetBaseClock(ch%d) : E : channel is invalid...-SD_MPLL\r\n",
                                      channel);
                return 0;
            }
            const uint32_t mpll = SysCon_Drv_Get_kHz(SYSCON_MPLL) * 1000;
            EdbgOutputDebugString("[SDHC] MPLL source clock from SYSCON : %dHz\r\n", mpll);
            const uint32_t div = ceil_div(mpll, SD_BUS_MAX_CLOCK);
            SysCon_Drv_Set_ClkDiv(kMmcClock[channel], div > 0 ? div - 1 : 0);
            const uint32_t hz = SysCon_Drv_Get_kHz(kMmcClock[channel]) * 1000;
            EdbgOutputDebugString("[SDHC] SDHC(ch%d) source clock from SYSCON : %dHz\r\n", channel, hz);
            if (hz == 0)
                SD_Report(channel, SD_SysCon_Drv_Get_kHz,
                          "SD_HostCtrl_GetBaseClock() : E : Source Freq is 0 from SysCon_Drv_Get_kHz() [CH%d]\r\n",
                          channel);
            return hz;
        }
        default: EdbgOutputDebugString("SD_HostCtrl_GetBaseClock() : E : clockSource is invalid...\r\n"); return 0;
    }
}

uint32_t SD_HostCtrl_ClockDivisor(uint32_t uSrcFreq, uint32_t uOperFreq)
{
    const uint32_t ratio = ceil_div(uSrcFreq, uOperFreq);
    uint32_t divisor = 1;
    while (divisor < ratio && divisor < SD_MAX_DIVISOR)
        divisor <<= 1;
    return divisor;
}

uint32_t SD_HostCtrl_ClockSupply(uint8_t channel, uint32_t uOperFreq, uint32_t uTxDelay, uint32_t uRxDelay)
{
    if (channel >= SD_CHANNEL_CNT)
        return 1;
    SD_HostCtl_t& host = SD_HostCtl[channel];
    if (!host.isSDClockSourceSet) {
        SD_HostCtrl_SetBaseClock(channel, host.clockSource);
        host.isSDClockSourceSet = true;
    }
    const uint32_t uSrcFreq = SD_HostCtrl_GetBaseClock(channel, host.clockSource);
    if (uSrcFreq == 0) {
        SD_Report(channel, SD_HostCtrl_GetBaseClock_FAIL, "SD_HostCtrl_ClockSupply() : E : Source Freq is 0 [CH%d]\r\n",
                  channel);
        return 1;
    }
    if (uOperFreq == 0) {
        EdbgOutputDebugString("SD_HostCtrl_UtilCeiling() : E : denominator = %d", uOperFreq);
        BOOT_ASSERT(uOperFreq != 0);
        return 1;
    }
    if (uOperFreq > uSrcFreq)
        uOperFreq = uSrcFreq;
    const uint32_t divisor = SD_HostCtrl_ClockDivisor(uSrcFreq, uOperFreq);
    EdbgOutputDebugString("[SDHC] SDHC(ch%d) Operating Clock : %dHz\r\n", channel, uSrcFreq / divisor);

    uint32_t control2 = SD_HostCtrl_ReadReg32(channel, SD_CONTROL2) &
                        ~(SD_TX_FEEDBACK_CLK | SD_RX_FEEDBACK_CLK | SD_ENCLKOUTHOLD_ENABLE);
    control2 |= uint32_t(host.clockSource & 3) << 4 | SD_ENCLKOUTHOLD_ENABLE;
    if (uTxDelay != SD_FeedBackClock_Disable)
        control2 |= SD_TX_FEEDBACK_CLK;
    if (uRxDelay != SD_FeedBackClock_Disable)
        control2 |= SD_RX_FEEDBACK_CLK;
    control2 |= SD_ENSTAASYNCCLR_ENABLE | SD_ENCMDCNFMSK_ENABLE | SD_FLTCLKSEL_MAX_iSDCLK | SD_DFCNT_64iSDCLK;
    SD_HostCtrl_WriteReg32(channel, SD_CONTROL2, control2);
    const uint32_t control3 = (uTxDelay != SD_FeedBackClock_Disable ? uTxDelay << 16 : 0) |
                              (uRxDelay != SD_FeedBackClock_Disable ? uRxDelay : 0);
    SD_HostCtrl_WriteReg32(channel, SD_CONTROL3, control3);

    SD_HostCtrl_WriteReg16(channel, SD_CLK_CTRL, uint16_t(((divisor >> 1) & 0xFF) << 8 | SD_CLK_INTERNAL_ENABLE));
    uint32_t polls = 0;
    while (!(SD_HostCtrl_ReadReg16(channel, SD_CLK_CTRL) & SD_CLK_INTERNAL_STABLE)) {
        if (++polls >= SD_TIMEOUT_COUNT) {
            SD_Report(channel, SD_NOT_READY_CLOCK,
                      "SD_HostCtrl_ClockSupply() : E :  SDHC internal clock is not ready [CH%d]\r\n", channel);
            return 2;
        }
    }
    if (channel == SD_CHANNEL_1)
        SD_HostCtrl_ClockOn(channel);
    return 0;
}

uint32_t SD_HostCtrl_ClockOn(uint8_t channel)
{
    SD_HostCtrl_WriteReg16(channel, SD_CLK_CTRL, SD_HostCtrl_ReadReg16(channel, SD_CLK_CTRL) | SD_CLK_SD_ENABLE);
    return 0;
}

uint32_t SD_HostCtrl_ClockOff(uint8_t channel)
{
    SD_HostCtrl_WriteReg16(channel, SD_CLK_CTRL,
                           uint16_t(SD_HostCtrl_ReadReg16(channel, SD_CLK_CTRL) & ~SD_CLK_SD_ENABLE));
    return 0;
}

void SD_HostCtrl_Set_SDClk_OnOff(uint8_t channel, bool on)
{
    if (channel < SD_CHANNEL_CNT)
        SD_Extra[channel].bSDClk_OnOff = on;
}

bool SD_HostCtrl_Is_Set_SDClk_OnOff(uint8_t channel)
{
    return channel < SD_CHANNEL_CNT && SD_Extra[channel].bSDClk_OnOff;
}

void SD_HostCtrl_SetBandwidth(uint8_t channel, uint8_t width)
{
    uint8_t ctrl = SD_HostCtrl_ReadReg8(channel, SD_HOST_CTRL) & uint8_t(~0x22);
    if (width == 8)
        ctrl |= 0x20;
    else if (width == 4)
        ctrl |= 0x02;
    SD_HostCtrl_WriteReg8(channel, SD_HOST_CTRL, ctrl);
}

void SD_HostCtrl_SetRCA(uint8_t channel, uint16_t rca)
{
    if (channel < SD_CHANNEL_CNT)
        SD_HostCtl[channel].uRCA = rca;
}

bool SD_HostCtrl_SoftwareReset(uint8_t channel, uint8_t mask)
{
    SD_HostCtrl_WriteReg8(channel, SD_SOFTWARE_RESET, mask);
    for (uint32_t polls = 0; polls < SD_RESET_POLLS; ++polls)
        if ((SD_HostCtrl_ReadReg8(channel, SD_SOFTWARE_RESET) & 0x3) == 0)
            break;
    return true;
}
