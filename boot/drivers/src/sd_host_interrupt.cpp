// Status, interrupt and clock helpers of the SD host channels, and the interrupt entries.
// The boot loader polls every command to its end and installs none of the entries; they
// serve an interrupt-driven build and the SDIO channel.
#include "base/debug.h"
#include "drivers/sd_host_driver.h"

namespace {

constexpr uint16_t INT_CARD = 0x0100;
constexpr uint16_t CLK_INTERNAL_ENABLE = 0x1, CLK_INTERNAL_STABLE = 0x2, CLK_SD_ENABLE = 0x4, CLK_EXTERNAL_STABLE = 0x8;

void clear_pending(uint8_t channel, uint32_t status_reg)
{
    SD_HostCtrl_WriteReg16(channel, status_reg, SD_HostCtrl_ReadReg16(channel, status_reg));
}

void set_bits16(uint8_t channel, uint32_t offset, uint16_t bits, bool on)
{
    const uint16_t value = SD_HostCtrl_ReadReg16(channel, offset);
    SD_HostCtrl_WriteReg16(channel, offset, on ? uint16_t(value | bits) : uint16_t(value & ~bits));
}

// Sets or clears a clock bit, then waits for the matching stable bit to follow.
uint32_t switch_clock(uint8_t channel, uint16_t bit, bool on, uint16_t stable)
{
    set_bits16(channel, SD_CLK_CTRL, bit, on);
    for (uint32_t polls = 0; polls < SD_TIMEOUT_COUNT; ++polls)
        if (((SD_HostCtrl_ReadReg16(channel, SD_CLK_CTRL) & stable) != 0) == on)
            return 0;
    SD_Save_ErrorLOG(channel, SD_NOT_READY_CLOCK);
    return SD_NOT_READY_CLOCK;
}

void enter_interrupt(uint8_t channel)
{
    SD_HostCtl_t& host = SD_HostCtl[channel];
    if (host.intOnOff)
        ++host.uHisrBusy;
    host.intOnOff = true;
}

void run_interrupt(uint8_t channel)
{
    SD_HostCtrl_ISR(channel);
    SD_HostCtl[channel].intOnOff = false;
}

}  // namespace

void SD_HostCtrl_ClearErrInterruptAll(uint8_t channel) { clear_pending(channel, SD_ERROR_INT_STAT); }

void SD_HostCtrl_ClearNormalInterruptBit(uint8_t channel, uint16_t bit)
{
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT, bit);
}

bool SD_HostCtrl_WaitNormalInterruptBit(uint8_t channel, uint16_t bit)
{
    for (uint32_t polls = 0; polls < SD_TIMEOUT_COUNT; ++polls)
        if (SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_STAT) & bit)
            return true;
    SD_Report(channel, SD_WaitNormalInterruptBit_FAIL,
              "***** Not occured Normal Interrupt bit : %d,, so Time out Error : Line: %d [CH%d]\r\n", bit, __LINE__,
              channel);
    return false;
}

void SD_HostCtrl_NormalInterruptAllDisable(uint8_t channel)
{
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT_ENABLE, 0);
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_SIGNAL_ENABLE, 0);
    clear_pending(channel, SD_NORMAL_INT_STAT);
}

void SD_HostCtrl_ErrorInterruptAllDisable(uint8_t channel)
{
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_STAT_ENABLE, 0);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_SIGNAL_ENABLE, 0);
    clear_pending(channel, SD_ERROR_INT_STAT);
}

void SD_HostCtrl_SetSdhcCardIntEnable(uint8_t channel, bool on)
{
    set_bits16(channel, SD_NORMAL_INT_STAT_ENABLE, INT_CARD, on);
}

void SD_HostCtrl_CardInterruptEnable(uint8_t channel)
{
    set_bits16(channel, SD_NORMAL_INT_STAT_ENABLE, INT_CARD, true);
    set_bits16(channel, SD_NORMAL_INT_SIGNAL_ENABLE, INT_CARD, true);
}

void SD_HostCtrl_CardInterruptDisable(uint8_t channel)
{
    set_bits16(channel, SD_NORMAL_INT_STAT_ENABLE, INT_CARD, false);
    set_bits16(channel, SD_NORMAL_INT_SIGNAL_ENABLE, INT_CARD, false);
}

bool SD_HostCtrl_RegisterCardInterruptCB(uint8_t channel, SD_CardInterruptCB callback)
{
    if (channel >= SD_CHANNEL_CNT)
        return false;
    if (callback == nullptr) {
        EdbgOutputDebugString("[CORVIX_SD] (ch[%d]) card callback value is NULL(%d) in %s\r\n", channel, 0, __func__);
        return false;
    }
    SD_HostCtl[channel].sdio_cb = callback;
    return true;
}

void SD_HostCtrl_RemoveCardInterruptCB(uint8_t channel)
{
    if (channel < SD_CHANNEL_CNT)
        SD_HostCtl[channel].sdio_cb = nullptr;
}

void SD_HostCtrl_CardInsertRemoveCB(uint32_t param)
{
    EdbgOutputDebugString("SD_HostCtrl_CardInsertRemoveCB: param=%d \n", param);
}

uint16_t SD_HostCtrl_GetIntNormalStatus(uint8_t channel) { return SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_STAT); }

bool SD_HostCtrl_Is_InternalClk_ON(uint8_t channel)
{
    return (SD_HostCtrl_ReadReg16(channel, SD_CLK_CTRL) & CLK_INTERNAL_STABLE) != 0;
}

uint32_t SD_HostCtrl_InternalClk_ON(uint8_t channel)
{
    return switch_clock(channel, CLK_INTERNAL_ENABLE, true, CLK_INTERNAL_STABLE);
}

uint32_t SD_HostCtrl_InternalClk_OFF(uint8_t channel)
{
    return switch_clock(channel, CLK_INTERNAL_ENABLE, false, CLK_INTERNAL_STABLE);
}

uint32_t SD_HostCtrl_ExternalClk_On(uint8_t channel)
{
    return switch_clock(channel, CLK_SD_ENABLE, true, CLK_EXTERNAL_STABLE);
}

uint32_t SD_HostCtrl_Clk_ON(uint8_t channel)
{
    if (const uint32_t failed = SD_HostCtrl_InternalClk_ON(channel))
        return failed;
    return SD_HostCtrl_ExternalClk_On(channel);
}

bool SDMMC_IsTCardInserted() { return true; }

uint16_t SDIO_Host_SetCmdVariable(const SD_CMD_REQUEST* request)
{
    switch (request->uCmd) {
        case CMD52: return 0x341A;
        case CMD53: return 0x353A;
        default:
            EdbgOutputDebugString("SDIO_Host_SetCmdVariable() : E : CMD_INDEX(CMD%d) error\n", request->uCmd);
            return 0;
    }
}

void SDIO_Host_SetTransferVariable(uint8_t channel, const SD_CMD_REQUEST* request)
{
    if (channel < SD_CHANNEL_CNT)
        SD_HostCtl[channel].xfer = SD_HostCtrl_TransferMode(request);
}

void SD0_LISR() { enter_interrupt(SD_CHANNEL_0); }
void SD1_LISR() { enter_interrupt(SD_CHANNEL_1); }
void SD2_LISR() { enter_interrupt(SD_CHANNEL_2); }
void SDHC_SD0_HISR_Handler() { run_interrupt(SD_CHANNEL_0); }
void SDHC_SD1_HISR_Handler() { run_interrupt(SD_CHANNEL_1); }
void SDHC_SD2_HISR_Handler() { run_interrupt(SD_CHANNEL_2); }
