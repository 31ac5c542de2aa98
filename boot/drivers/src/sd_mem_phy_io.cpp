// Card commands of an open card: block reads and writes, the card-state query, the
// erase of a block range and of the whole managed NAND, and the geometry it reports.
#include "base/debug.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/sd_mem_driver.h"

namespace {

constexpr uint32_t SD_READ_ISSUE_FAIL = 81, SD_WRITE_ISSUE_FAIL = 80, SD_MEM_Phy_GetCardState_FAIL = 93;
constexpr uint32_t SD_ISSUE_CMD35_FAIL = 135, SD_ISSUE_CMD36_FAIL = 136, SD_ISSUE_CMD38_FAIL = 138;
constexpr uint32_t SD_DATA_ATTEMPTS = 3;
// The status poll after an erase: one CMD13 a millisecond for at most a minute, and
// at most this many CMD13s in a row that get no answer.
constexpr uint32_t EMMC_ERASE_POLL_US = 1000, EMMC_ERASE_POLLS = 60000, EMMC_ERASE_STATUS_FAILURES = 10;

struct DataDirection {
    SD_TransferDirection rw;
    CMD_INDEX single, multiple;
    uint32_t code;
    const char* failure;
};

const DataDirection kRead{SD_READ, CMD17, CMD18, SD_READ_ISSUE_FAIL,
                          "SD_MEM_Phy_ReadData() : E : Issue CMD%d [CH%d]\r\n"};
const DataDirection kWrite{SD_WRITE, CMD24, CMD25, SD_WRITE_ISSUE_FAIL,
                           "SD_MEM_Phy_WriteData() : E : Issue CMD%d [CH%d]\r\n"};

uint8_t transfer_data(uint8_t channel, SD_CMD_REQUEST* request, const DataDirection& dir)
{
    if (request == nullptr)
        return uint8_t(SD_NULL_PSD_CMD_REQUEST);
    const CMD_INDEX cmd = request->uBlocks == 1 ? dir.single : dir.multiple;
    if (SD_MEM_Phy[channel].TransMode == SD_BYTE_MODE) {
        // A byte-addressed card takes 32-bit byte addresses: blocks past 4 GB cannot be
        // named, and a wrapped address would hit the wrong blocks.
        const uint64_t end = (uint64_t{request->uStBlock} + request->uBlocks) * SD_MEM_BLOCK_SIZE;
        if (end > (uint64_t{1} << 32)) {
            SD_Report(channel, dir.code, dir.failure, cmd, channel);
            return SD_DRIVER_FAIL;
        }
        request->uStBlock *= SD_MEM_BLOCK_SIZE;
    }
    SD_HostCtrl_Set_SDClk_OnOff(channel, true);
    request->uCmd = cmd;
    request->cType = SD_CMD_ADTC_TYPE;
    request->rType = SD_RES_R1_TYPE;
    request->rw = dir.rw;
    request->uBlkSize = SD_MEM_BLOCK_SIZE;
    request->DmaEn = true;
    request->u32RetryCnt = SD_DATA_ATTEMPTS;
    if (!SD_HostCtrl_IssueCommand(channel, request)) {
        SD_Report(channel, dir.code, dir.failure, cmd, channel);
        return SD_DRIVER_FAIL;
    }
    return SD_DRIVER_SUCCESS;
}

bool erase_command(uint8_t channel, SD_CMD_REQUEST* request, CMD_INDEX cmd, uint32_t arg, SD_ResponseType response,
                   uint32_t code)
{
    if (SD_MEM_Phy_SendCommand(channel, request, cmd, arg, SD_CMD_AC_TYPE, response))
        return true;
    SD_Report(channel, code, "SD_MEM_Phy_Erase_Blk() : E : Issue CMD%d [CH%d]\r\n", cmd, channel);
    return false;
}

// Polls CMD13 until the card is ready for data and out of the programming state; the
// card's state then, or 1013 when the card stopped answering.
uint32_t wait_erase_done(uint8_t channel, SD_CMD_REQUEST* request)
{
    uint32_t failures = 0;
    for (uint32_t poll = 0; poll < EMMC_ERASE_POLLS; ++poll) {
        const uint32_t state = SD_MEM_Phy_GetCardState(channel, SD_MEM_Phy[channel].uRca, request);
        if (state == SD_FAIL_CMD + CMD13) {
            if (++failures >= EMMC_ERASE_STATUS_FAILURES)
                return state;
        } else {
            failures = 0;
            if ((request->response[0] & R1_READY_FOR_DATA) && state != R1_CURRENT_STATE_PRG)
                return state;
        }
        PWM_Drv_Delay(EMMC_ERASE_POLL_US);
    }
    return SD_FAIL_CMD + CMD13;
}

}  // namespace

uint8_t SD_MEM_Phy_ReadData(uint8_t channel, SD_CMD_REQUEST* request) { return transfer_data(channel, request, kRead); }

uint8_t SD_MEM_Phy_WriteData(uint8_t channel, SD_CMD_REQUEST* request)
{
    return transfer_data(channel, request, kWrite);
}

uint32_t SD_MEM_Phy_GetCardState(uint8_t channel, uint16_t rca, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    if (!SD_MEM_Phy_SendCommand(channel, request, CMD13, uint32_t(rca) << 16, SD_CMD_AC_TYPE, SD_RES_R1_TYPE)) {
        SD_Report(channel, SD_MEM_Phy_GetCardState_FAIL, "SD_MEM_Phy_GetCardState() : E : CMD13 [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD13;
    }
    return (request->response[0] >> 9) & 0xF;
}

uint32_t SD_MEM_Phy_Erase_Blk(uint8_t channel, uint32_t start, uint32_t end, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    bool erased = erase_command(channel, request, CMD35, start, SD_RES_R1_TYPE, SD_ISSUE_CMD35_FAIL);
    erased = erase_command(channel, request, CMD36, end, SD_RES_R1_TYPE, SD_ISSUE_CMD36_FAIL) && erased;
    erased = erase_command(channel, request, CMD38, 0, SD_RES_R1B_TYPE, SD_ISSUE_CMD38_FAIL) && erased;
    const uint32_t state = wait_erase_done(channel, request);
    // A card back in the transfer state has not erased anything when a command of the
    // sequence failed.
    return erased ? state : SD_DRIVER_FAIL;
}

uint32_t SD_MEM_Phy_Erase_All(uint8_t channel, SD_CMD_REQUEST* request)
{
    const t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    uint32_t size = card.uMMC_Total_Block_Count;
    if (size <= EMMC_MIN_SECTOR_BASE_ERASE) {
        if (size == 0) {
            SD_Report(channel, SD_INVALID_ARGUMENT, "SD_MEM_Phy_Erase_All() : E : Card Size is not valid [CH%d]\r\n",
                      channel);
            return SD_INVALID_ARGUMENT;
        }
        size *= card.uMMC_One_Block_Size;  // a byte-addressed device: byte addresses
    }
    SD_HostCtrl_Set_SDClk_OnOff(channel, true);
    // One pass that leaves the card back in the transfer state has erased the device.
    for (uint32_t pass = 0; pass < EMMC_ERASE_RETRY_COUNT; ++pass)
        if (SD_MEM_Phy_Erase_Blk(channel, 0, size - 1, request) == SDHC_TRAN_STATE)
            return SD_DRIVER_SUCCESS;
    return SD_DRIVER_FAIL;
}

void SD_MEM_Phy_CardInformation(uint8_t channel, SD_MEM_Phy_CardInfo* info)
{
    const t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    if (card.Card_Type == SD_CARD) {
        info->OneBlockSize = card.uSD_One_Block_Size;
        info->Card_Total_Block_Count = card.uSD_Total_Block_Count;
    } else {
        info->OneBlockSize = card.uMMC_One_Block_Size;
        info->Card_Total_Block_Count = card.uMMC_Total_Block_Count;
    }
}

uint32_t SD_MEM_Phy_ClockOn(uint8_t channel)
{
    if (SD_HostCtrl_ClockOn(channel) != 0) {
        SD_Report(channel, 71, "SD_MEM_Phy_ClockOn() : E : Fail - SD_HostCtrl_ClockOn() [CH%d]\r\n", channel);
        return 1;
    }
    return 0;
}

uint32_t SD_MEM_Phy_ClockOff(uint8_t channel)
{
    if (SD_HostCtrl_ClockOff(channel) != 0) {
        SD_Report(channel, 72, "SD_MEM_Phy_ClockOff() : E : Fail - SD_HostCtrl_ClockOff() [CH%d]\r\n", channel);
        return 1;
    }
    return 0;
}
