// A selected card made ready for 512-byte transfers: high speed where the card has it,
// the host clock for that speed, the bus width on both sides, and the block length.
#include "base/debug.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/sd_mem_phy_driver.h"

namespace {

constexpr uint32_t SD_SWITCH_CHECK_HIGH_SPEED = 0x00FFFF01, SD_SWITCH_SET_HIGH_SPEED = 0x80FFFF01;
constexpr uint32_t MMC_SWITCH_HS_TIMING = 0x03B90100;  // EXT_CSD byte 185 = 1
constexpr uint32_t MMC_SWITCH_BUS_WIDTH = 0x03B70000;  // EXT_CSD byte 183, value in bits 15:8
constexpr uint32_t TRANSFER_STATE_ROUNDS = 200;
constexpr uint32_t SD_SWITCH_STATUS_SIZE = 64, SD_SCR_SIZE = 8;

uint8_t gScr[SD_SCR_SIZE];
uint8_t gSwitchStatus[SD_SWITCH_STATUS_SIZE];

uint32_t rca_arg(uint8_t channel) { return uint32_t(SD_MEM_Phy[channel].uRca) << 16; }

bool send_r1(uint8_t channel, SD_CMD_REQUEST* request, CMD_INDEX cmd, uint32_t arg)
{
    return SD_MEM_Phy_SendCommand(channel, request, cmd, arg, SD_CMD_AC_TYPE, SD_RES_R1_TYPE);
}

bool send_r1b(uint8_t channel, SD_CMD_REQUEST* request, CMD_INDEX cmd, uint32_t arg)
{
    return SD_MEM_Phy_SendCommand(channel, request, cmd, arg, SD_CMD_AC_TYPE, SD_RES_R1B_TYPE);
}

// The card may be busy for a while after a switch; the SD clock must keep running for it
// to finish, so it is not stopped between the status polls.
uint32_t wait_with_clock_running(uint8_t channel, SD_CMD_REQUEST* request)
{
    SD_HostCtrl_Set_SDClk_OnOff(channel, false);
    const uint32_t result = SD_MEM_Phy_WaitforTransferState(channel, request);
    SD_HostCtrl_Set_SDClk_OnOff(channel, true);
    return result;
}

bool switch_status_has_high_speed() { return (gSwitchStatus[13] & 0x02) != 0; }

// SD card: the SCR tells the SD_SPEC version; from version 1.10 on, SWITCH_FUNC tells
// (and sets) high speed.
uint32_t sd_high_speed(uint8_t channel, SD_CMD_REQUEST* request)
{
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    if (!send_r1(channel, request, CMD16, SD_SCR_SIZE)) {
        SD_Report(channel, 116, "SD_MEM_Phy_TransferState() : E : CMD16 - Set Block Length( 8Byte ) [CH%d]\r\n",
                  channel);
        return SD_FAIL_CMD + CMD16;
    }
    if (!send_r1(channel, request, CMD55, rca_arg(channel))) {
        SD_Report(channel, 94, "SD_MEM_Phy_TransferState() : E : CMD55 - Send APP_CMD(for ACMD51) [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD55;
    }
    if (!SD_MEM_Phy_ReadRegister(channel, request, CMD51, 0, gScr, SD_SCR_SIZE)) {
        SD_Report(channel, 151, "SD_MEM_Phy_TransferState() : E : ACMD51 - Send SCR(for SD Spec) [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD51;
    }
    const uint8_t sd_spec = gScr[0] & 0x0F;
    if (sd_spec != 1 && sd_spec != 2) {
        card.SD_Spec = 0;
        card.bCARD_Highspeed = false;
        return 0;
    }
    card.SD_Spec = sd_spec;
    if (!send_r1(channel, request, CMD16, SD_SWITCH_STATUS_SIZE)) {
        SD_Report(channel, 98, "SD_MEM_Phy_TransferState() : E : CMD16 - Set Block Length( 64Byte ) [CH%d]\r\n",
                  channel);
        return SD_FAIL_CMD + CMD16;
    }
    if (!SD_MEM_Phy_ReadRegister(channel, request, CMD6, SD_SWITCH_CHECK_HIGH_SPEED, gSwitchStatus,
                                 SD_SWITCH_STATUS_SIZE)) {
        SD_Report(channel, 106, "SD_MEM_Phy_TransferState() : E : CMD6 - SWITCH_FUNC(Check function) [CH%d]\r\n",
                  channel);
        return SD_FAIL_CMD + CMD6;
    }
    if (!switch_status_has_high_speed()) {
        EdbgOutputDebugString("This Media can't support high speed mode.\r\n");
        card.bCARD_Highspeed = false;
        return 0;
    }
    EdbgOutputDebugString("This Media support high speed mode.\r\n");
    card.bCARD_Highspeed = true;
    if (!SD_MEM_Phy_ReadRegister(channel, request, CMD6, SD_SWITCH_SET_HIGH_SPEED, gSwitchStatus,
                                 SD_SWITCH_STATUS_SIZE)) {
        SD_Report(channel, 106, "SD_MEM_Phy_TransferState() : E : CMD6 - SWITCH_FUNC(Switch function) [CH%d]\r\n",
                  channel);
        return SD_FAIL_CMD + CMD6;
    }
    if (switch_status_has_high_speed()) {
        EdbgOutputDebugString("SDHC controller will be setting high speed mode.\r\n");
    } else {
        EdbgOutputDebugString("SDHC controller will be setting normal speed mode.\r\n");
        card.bCARD_Highspeed = false;
    }
    return 0;
}

// eMMC: HS_TIMING on, then wait out the switch's busy time.
uint32_t mmc_high_speed(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (!SD_MEM_Phy[channel].bCARD_Highspeed) {
        EdbgOutputDebugString(
            "[SDHC][Err] Old version MMC card can not support working frequency higher than 20MHz\r\n");
        return 1;
    }
    if (!send_r1b(channel, request, CMD6, MMC_SWITCH_HS_TIMING)) {
        SD_Report(channel, 90, "SD_MEM_Phy_SetMmcSpeedMode() : E : CMD6 - SD_MEM_Phy_SetMmcSpeedMode [CH%d]\r\n",
                  channel);
        return 1;
    }
    wait_with_clock_running(channel, request);
    return 0;
}

const char* delay_name(uint32_t delay)
{
    switch (delay) {
        case SD_FeedBackClock_BasicDelay: return "SD_FeedBackClock_BasicDelay";
        case SD_FeedBackClock_BasicDelay_2ns: return "SD_FeedBackClock_BasicDelay_2ns";
        case SD_FeedBackClock_InverterDelay: return "SD_FeedBackClock_InverterDelay";
        case SD_FeedBackClock_InverterDelay_2ns: return "SD_FeedBackClock_InverterDelay_2ns";
        default: return "SD_FeedBackClock_Disable";
    }
}

struct BusClock {
    uint32_t hz;
    uint32_t tx, rx;
};

BusClock bus_clock_for(const t_SD_MEM_Phy& card)
{
    BusClock clock{SDMMC_NORMAL_SPEED_CLK, SD_FeedBackClock_Disable, SD_FeedBackClock_Disable};
    if (card.Card_Type == SD_CARD) {
        clock = {card.bCARD_Highspeed ? SDMMC_HIGH_SPEED_CLK : SDMMC_NORMAL_SPEED_CLK, SD_FeedBackClock_BasicDelay,
                 SD_FeedBackClock_InverterDelay};
    } else if (card.Card_Type == MMC_CARD && card.bCARD_Highspeed) {
        clock = {SDMMC_HIGH_SPEED_CLK, SD_FeedBackClock_BasicDelay,
                 card.bGardnand ? uint32_t(SD_FeedBackClock_InverterDelay) : uint32_t(SD_FeedBackClock_BasicDelay)};
    }
    return clock;
}

uint32_t set_bus_clock(uint8_t channel)
{
    const BusClock clock = bus_clock_for(SD_MEM_Phy[channel]);
    const char* speed = clock.hz == SDMMC_HIGH_SPEED_CLK ? "High" : "Normal";
    EdbgOutputDebugString("SD_MEM_Phy_TransferState(ch%d) :%s: Tx : %s\r\n", channel, speed, delay_name(clock.tx));
    EdbgOutputDebugString("SD_MEM_Phy_TransferState(ch%d) :%s: Rx : %s\r\n", channel, speed, delay_name(clock.rx));
    if (SD_HostCtrl_ClockSupply(channel, clock.hz, clock.tx, clock.rx) != 0) {
        SD_Report(channel, 36, "SD_MEM_Phy_TransferState() : E : Not supply Clock - Set Clock(24 or 48 MMz) [CH%d]\r\n",
                  channel);
        return 1;
    }
    return 0;
}

// Tells the card the bus width it is to use; the host follows afterwards.
uint32_t card_bus_width(uint8_t channel, SD_CMD_REQUEST* request)
{
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    if (card.Card_Type == SD_CARD && card.uBandwidth == 8)
        card.uBandwidth = 4;
    if (card.uBandwidth != 1 && card.uBandwidth != 4 && card.uBandwidth != 8)
        card.uBandwidth = 1;

    if (card.Card_Type == SD_CARD) {
        if (SD_MEM_Phy_WaitforTransferState(channel, request) != 0) {
            SD_Report(channel, 54, "SD_MEM_Phy_TransferState(CH%d) : E : SD_MEM_Phy_WaitforTransferState()#1\r\n",
                      channel);
            return 54;
        }
        if (!send_r1(channel, request, CMD55, rca_arg(channel))) {
            SD_Report(channel, 95, "SD_MEM_Phy_TransferState() : E : CMD55 - Send APP_CMD(for ACMD6) [CH%d]\r\n",
                      channel);
            return SD_FAIL_CMD + CMD55;
        }
        if (!send_r1(channel, request, CMD6, card.uBandwidth == 4 ? 2 : 0)) {
            SD_Report(channel, 95, "SD_MEM_Phy_TransferState() : E : ACMD6 - Set Bus Width [CH%d]\r\n", channel);
            return SD_FAIL_CMD + CMD6;
        }
        return 0;
    }
    if (card.MMC_Spec < 4) {
        card.uBandwidth = 1;
        return 0;
    }
    const uint32_t width_code = card.uBandwidth == 8 ? 2 : card.uBandwidth == 4 ? 1 : 0;
    if (!send_r1b(channel, request, CMD6, MMC_SWITCH_BUS_WIDTH | width_code << 8)) {
        SD_Report(channel, 95, "SD_MEM_Phy_TransferState() : E : CMD6 - SWITCH Bandwidth to 4 bit [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD6;
    }
    return 0;
}

}  // namespace

uint32_t SD_MEM_Phy_TransferState(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    const uint32_t speed =
        card.Card_Type == SD_CARD ? sd_high_speed(channel, request) : mmc_high_speed(channel, request);
    if (speed != 0)
        return speed;
    if (const uint32_t failed = set_bus_clock(channel))
        return failed;
    if (const uint32_t failed = card_bus_width(channel, request))
        return failed;
    SD_HostCtrl_SetBandwidth(channel, card.uBandwidth);
    if (wait_with_clock_running(channel, request) != 0) {
        SD_Report(channel, 54, "SD_MEM_Phy_TransferState(CH%d) : E : SD_MEM_Phy_WaitforTransferState()#2\r\n", channel);
        return 54;
    }
    if (!send_r1(channel, request, CMD16, SD_MEM_BLOCK_SIZE)) {
        SD_Report(channel, 92, "SD_MEM_Phy_TransferState() : E : CMD16 - Set Block Length( 512Byte ) [CH%d]\r\n",
                  channel);
        return SD_FAIL_CMD + CMD16;
    }
    return 0;
}

uint32_t SD_MEM_Phy_WaitforTransferState(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    for (uint32_t round = 0; round < TRANSFER_STATE_ROUNDS; ++round) {
        if (!send_r1(channel, request, CMD13, rca_arg(channel))) {
            SD_Report(channel, 92, "SD_MEM_Phy_TransferState() : E : CMD13 - WaitForCard2TransferState [CH%d]\r\n",
                      channel);
            return SD_FAIL_CMD + CMD13;
        }
        switch ((request->response[0] >> 9) & 0xF) {
            case SDHC_TRAN_STATE: return 0;
            case SDHC_DATA_STATE: PWM_Drv_Delay(10); break;
            case SDHC_RCV_STATE:
            case SDHC_PRG_STATE: break;
            default:
                SD_Report(channel, 60, "SD_MEM_Phy_TransferState() : E : card status is not SDHC_TRAN_STATE [CH%d]\r\n",
                          channel);
                return SD_NOT_TRANSFERSTATE;
        }
    }
    SD_Report(channel, 79, "SD_MEM_Phy_WaitforTransferState(CH%d) : E : Wait timeout about TransferState\r\n", channel);
    return 79;
}
