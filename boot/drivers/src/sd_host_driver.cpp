// One command on an SD host channel: programming the registers, polling the status with
// the one-pass interrupt handler, the data phase by SDMA or programmed I/O, and the
// recovery after an error status.
#include "base/debug.h"
#include "base/le_bytes.h"
#include "drivers/sd_host_driver.h"

#include <cstdint>
#include <cstring>

const uint8_t SD_cmd_sfr_data[10] = {0x00, 0x00, 0x1A, 0x1B, 0x09, 0x02, 0x02, 0x1A, 0x1A, 0x1A};

namespace {

constexpr uint16_t INT_COMMAND_COMPLETE = 0x0001, INT_TRANSFER_COMPLETE = 0x0002, INT_DMA_BOUNDARY = 0x0008,
                   INT_BUFFER_WRITE_READY = 0x0010, INT_BUFFER_READ_READY = 0x0020, INT_CARD = 0x0100,
                   INT_ERROR = 0x8000;
constexpr uint16_t TRANS_DMA = 0x01, TRANS_BLOCK_COUNT = 0x02, TRANS_AUTO_CMD12 = 0x04, TRANS_READ = 0x10,
                   TRANS_MULTIPLE = 0x20;
constexpr uint16_t CMD_DATA_PRESENT = 0x20, CMD_TYPE_ABORT = 0xC0;
constexpr uint16_t ERR_CMD_LINE = 0x000F, ERR_DAT_LINE = 0x0070;
constexpr uint32_t PRESENT_CMD_INHIBIT = 0x1, PRESENT_DAT_INHIBIT = 0x2;

// The request a channel's status bits belong to while its command runs.
SD_CMD_REQUEST* gActiveRequest[SD_CHANNEL_CNT];

struct ErrorBit {
    uint16_t bit;
    const char* name;
    uint32_t code;
};

// From bit 9 down to bit 0, as the status is reported.
// clang-format off
const ErrorBit kErrorBits[] = {
    {1u << 9, "SD_ADMA2_ERROR", 20},       {1u << 8, "SD_AUTO_CMD12_ERROR", 21},
    {1u << 7, "SD_CURRENT_LIMIT_ERROR", 22}, {1u << 6, "SD_DATA_END_BIT_ERROR", 23},
    {1u << 5, "SD_DATA_CRC_ERROR", 24},    {1u << 4, "SD_DATA_TIME_OUT_ERROR", 25},
    {1u << 3, "SD_CMD_INDEX_ERROR", 26},   {1u << 2, "SD_CMD_END_BIT_ERROR", 27},
    {1u << 1, "SD_CMD_CRC_ERROR", 28},     {1u << 0, "SD_CMD_TIMEOUT_ERROR", 29},
};
// clang-format on

bool is_data_command(const SD_CMD_REQUEST* request) { return request->cType == SD_CMD_ADTC_TYPE; }

// SDMA reaches the phone's 32-bit physical space only, on word boundaries; any other
// buffer moves by programmed I/O. (Every buffer of the phone itself is below 4 GB.)
bool dma_address(const uint8_t* buffer, uint32_t& address)
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(buffer);
    if (p > UINT32_MAX)
        return false;
    address = uint32_t(p);
    return true;
}

void clear_normal(uint8_t channel, uint16_t bit) { SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT, bit); }

// One block through the data port. Bytes are stored one by one, so a buffer at any
// address takes the block; 1 to 3 trailing bytes travel in one more word.
void pio_read_block(uint8_t channel, SD_CMD_REQUEST* request)
{
    uint8_t* dst = request->uSysAddr;
    const uint32_t size = request->uBlkSize;
    for (uint32_t done = 0; done < size; done += 4) {
        uint8_t word[4];
        le32_put(word, SD_HostCtrl_ReadReg32(channel, SD_BUF_DAT_PORT));
        std::memcpy(dst + done, word, size - done < 4 ? size - done : 4);
    }
    request->u32BytesReadWrite += size;
    request->uSysAddr += size;
}

void pio_write_block(uint8_t channel, SD_CMD_REQUEST* request)
{
    const uint8_t* src = request->uSysAddr;
    const uint32_t size = request->uBlkSize;
    for (uint32_t done = 0; done < size; done += 4) {
        uint8_t word[4] = {};
        std::memcpy(word, src + done, size - done < 4 ? size - done : 4);
        SD_HostCtrl_WriteReg32(channel, SD_BUF_DAT_PORT, le32_get(word));
    }
    request->u32BytesReadWrite += size;
    request->uSysAddr += size;
}

void copy_response(uint8_t channel, SD_CMD_REQUEST* request)
{
    switch (request->rType) {
        case SD_RES_R1_TYPE:
        case SD_RES_R3_TYPE:
        case SD_RES_R4_TYPE:
        case SD_RES_R5_TYPE:
        case SD_RES_R6_TYPE:
        case SD_RES_R7_TYPE: request->response[0] = SD_HostCtrl_ReadReg32(channel, SD_RSP0); break;
        case SD_RES_R1B_TYPE: request->response[0] = SD_HostCtrl_ReadReg32(channel, SD_RSP3); break;
        case SD_RES_R2_TYPE:
            for (uint32_t i = 0; i < 4; ++i)
                request->response[i] = SD_HostCtrl_ReadReg32(channel, SD_RSP0 + 4 * i);
            break;
        case SD_RES_NO_TYPE: break;
        default:
            SD_Report(channel, SD_BAD_RESPONSE_TYPE, "SD_HostCtrl_CommandComplete() : E : response type %d",
                      request->rType);
            break;
    }
}

// Polls up to SD_TIMEOUT_COUNT reads while `bits` of a register stay set.
bool wait_while_set(uint8_t channel, uint32_t offset, uint32_t bits)
{
    for (uint32_t polls = 0; polls < SD_TIMEOUT_COUNT; ++polls)
        if (!(SD_HostCtrl_ReadReg32(channel, offset) & bits))
            return true;
    return false;
}

bool wait_for_line(uint8_t channel, uint32_t bit, uint32_t code, const char* line)
{
    if (wait_while_set(channel, SD_PRESENT_STAT, bit))
        return true;
    EdbgOutputDebugString("[SDHC][ERR] Not occured Present Status INT bit : %d, so Time out Error - Line: %d in %s\r\n",
                          int(bit), __LINE__, "SD_HostCtrl_IssueCommand");
    SD_Report(channel, code, "SD_HostCtrl_IssueCommand() : E : Check Command Inhibit (%s) [CH%d]\r\n", line, channel);
    return false;
}

// Programs one attempt's registers and returns the command register's value.
uint16_t program_command(uint8_t channel, SD_CMD_REQUEST* request, uint32_t dma_addr)
{
    SD_HostCtl_t& host = SD_HostCtl[channel];
    uint16_t command;
    if (request->uCmd == CMD52 || request->uCmd == CMD53) {
        command = SDIO_Host_SetCmdVariable(request);
    } else if (is_data_command(request)) {
        host.xfer = SD_HostCtrl_TransferMode(request);
        request->uArg = request->uStBlock;
        command = uint16_t(request->uCmd << 8 | SD_cmd_sfr_data[request->rType % 10] | CMD_DATA_PRESENT);
    } else if (request->cType == SD_CMD_RESERVED) {
        SD_Report(channel, SD_SDMEM_Host_SetCmdVariable_FAIL,
                  "SDMEM_Host_SetCmdVariable() : E : command type is reserved...CMD%d in CH%d\r\n", request->uCmd,
                  channel);
        command = 0;
    } else {
        command = uint16_t(request->uCmd << 8 | SD_cmd_sfr_data[request->rType % 10]);
    }
    if (request->uCmd == CMD12)
        command |= CMD_TYPE_ABORT;

    if (is_data_command(request)) {
        if (request->DmaEn)
            SD_HostCtrl_WriteReg32(channel, SD_SYS_ADDR, dma_addr);
        SD_HostCtrl_WriteReg16(channel, SD_TRANS_MODE, host.xfer);
        SD_HostCtrl_WriteReg16(channel, SD_BLK_SIZE, uint16_t(request->uBlkSize | SD_BLK_SIZE_BOUNDARY_512K));
        SD_HostCtrl_WriteReg16(channel, SD_BLK_COUNT, request->uBlocks);
    } else {
        SD_HostCtrl_WriteReg32(channel, SD_SYS_ADDR, 0);
        SD_HostCtrl_WriteReg16(channel, SD_TRANS_MODE, 0);
        SD_HostCtrl_WriteReg16(channel, SD_BLK_SIZE, 0);
        SD_HostCtrl_WriteReg16(channel, SD_BLK_COUNT, 0);
    }
    return command;
}

// Polls the status, handing each non-zero value to the handler, until a read gives 0
// after the status that ended the command. False when the reads ran out first.
bool poll_until_done(uint8_t channel, const SD_CMD_REQUEST* request)
{
    const bool data = is_data_command(request);
    bool ended = false;
    for (uint32_t polls = 0; polls < SD_TIMEOUT_COUNT; ++polls) {
        const uint16_t status = SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_STAT);
        if (status == 0) {
            if (ended)
                return true;
            continue;
        }
        SD_HostCtrl_ISR(channel);
        if (!data || (status & (INT_TRANSFER_COMPLETE | INT_ERROR)))
            ended = true;
    }
    EdbgOutputDebugString("[SDHC] after issuecommand, intterrupt is not occured during timeout\r\n");
    SD_Save_ErrorLOG(channel, SD_ISSUE_CMD_TIMEOUT_FAIL);
    return false;
}

void finish_command(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (channel != SD_CHANNEL_1 && request->rType != SD_RES_R1B_TYPE) {
        if (SD_Extra[channel].bSDClk_OnOff)
            SD_HostCtrl_ClockOff(channel);
        else
            EdbgOutputDebugString("SD_HostCtrl_IssueCommand[ch%d] not SDclk off, cmd%d, SD_CLK_CTRL:0x%x\r\n", channel,
                                  request->uCmd, SD_HostCtrl_ReadReg16(channel, SD_CLK_CTRL));
    }
    request->uCmd = CMD0;
    request->rw = SD_WRITE;
    request->uArg = 0;
    request->cType = SD_CMD_RESERVED;
    request->rType = SD_RES_RESERVED;
    request->uBlkSize = 0;
    request->uStBlock = 0;
    request->uBlocks = 0;
    request->DmaEn = false;
    request->cacheable = false;
    SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT_ENABLE,
                           uint16_t(SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_STAT_ENABLE) & ~0x3B));
}

}  // namespace

uint16_t SD_HostCtrl_TransferMode(const SD_CMD_REQUEST* request)
{
    uint16_t xfer = TRANS_BLOCK_COUNT;
    if (request->uBlocks != 1)
        xfer |= TRANS_MULTIPLE | TRANS_AUTO_CMD12;
    if (request->rw == SD_READ)
        xfer |= TRANS_READ;
    if (request->DmaEn)
        xfer |= TRANS_DMA;
    return xfer;
}

bool SD_HostCtrl_IssueCommand(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (channel >= SD_CHANNEL_CNT || request == nullptr) {
        BOOT_ASSERT(channel < SD_CHANNEL_CNT && request != nullptr);
        return false;
    }
    gActiveRequest[channel] = request;
    const bool data = is_data_command(request);

    uint32_t dma_addr = 0;
    if (data && request->DmaEn && (!dma_address(request->uSysAddr, dma_addr) || (dma_addr & 3) != 0)) {
        if (reinterpret_cast<uintptr_t>(request->uSysAddr) & 3)
            EdbgOutputDebugString(
                "[SDHC] In Bootloader, if buffer address is unaligned, DMA operation is not used. I/O operation\r\n");
        request->DmaEn = false;
    }
    // The mask follows the transfer the command will really make, DMA or programmed I/O.
    uint16_t mask = INT_ERROR | INT_COMMAND_COMPLETE;
    if (data)
        mask |= INT_TRANSFER_COMPLETE;
    if (request->DmaEn)
        mask |= INT_DMA_BOUNDARY;
    else
        mask |= request->rw == SD_READ ? INT_BUFFER_READ_READY : INT_BUFFER_WRITE_READY;

    // Every attempt starts from the caller's buffer: a retry after a failed programmed
    // transfer must not go on from where the failed one stopped.
    uint8_t* const buffer = request->uSysAddr;
    const uint32_t attempts = request->u32RetryCnt > 0 ? request->u32RetryCnt : 1;
    bool ok = false;
    for (uint32_t attempt = 1; attempt <= attempts; ++attempt) {
        request->bError = false;
        request->bCMDComplete = false;
        request->uSysAddr = buffer;
        request->u32BytesReadWrite = 0;
        const uint16_t command = program_command(channel, request, dma_addr);

        if (!wait_while_set(channel, SD_CONTROL4, SD_STATUS_BUSY))
            SD_Report(channel, SD_StatusBusy_TIMEOUT,
                      "SD_HostCtrl_IssueCommand() : E : Status Busy check TIME OUT in CONT4 reg - CMD%d [CH%d]\n",
                      request->uCmd, channel);
        if (!wait_for_line(channel, PRESENT_CMD_INHIBIT, SD_WAIT_FOR_PRESENT_STATUS_CMD_FAIL, "CMD") ||
            (data && !wait_for_line(channel, PRESENT_DAT_INHIBIT, SD_WAIT_FOR_PRESENT_STATUS_DAT_FAIL, "DAT"))) {
            gActiveRequest[channel] = nullptr;
            return false;
        }
        SD_HostCtrl_WriteReg16(channel, SD_NORMAL_INT_STAT_ENABLE, mask);
        SD_HostCtrl_WriteReg32(channel, SD_ARG, request->uArg);
        if (channel != SD_CHANNEL_1)
            SD_HostCtrl_ClockOn(channel);
        SD_HostCtrl_WriteReg16(channel, SD_COMMAND, command);

        if (poll_until_done(channel, request) && !request->bError) {
            ok = true;
            break;
        }
        EdbgOutputDebugString("[SDHC] Error or Timeout error, Issuecommand Retry : %d times, [CH%d]\r\n",
                              int(attempts - attempt), channel);
        SD_Save_ErrorLOG(channel, SD_ISSUE_CMD_TIMEOUT_FAIL);
    }
    finish_command(channel, request);
    request->bError = false;
    gActiveRequest[channel] = nullptr;
    return ok;
}

void SD_HostCtrl_ISR(uint8_t channel)
{
    if (channel >= SD_CHANNEL_CNT || gActiveRequest[channel] == nullptr)
        return;
    SD_CMD_REQUEST* request = gActiveRequest[channel];
    uint16_t status = SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_STAT);
    if (channel == SD_CHANNEL_1)
        status &= SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_SIGNAL_ENABLE) | INT_ERROR;
    if (status == 0)
        return;
    const bool card_interrupt_only = status == INT_CARD;
    const bool error = (status & INT_ERROR) != 0;
    if (error)
        SD_HostCtrl_DetectError(channel);
    if (status & INT_COMMAND_COMPLETE) {
        clear_normal(channel, INT_COMMAND_COMPLETE);
        copy_response(channel, request);
        request->bCMDComplete = true;
    }
    if (request->bCMDComplete) {
        if (status & INT_DMA_BOUNDARY) {
            clear_normal(channel, INT_DMA_BOUNDARY);
            SD_HostCtrl_WriteReg32(channel, SD_SYS_ADDR, SD_HostCtrl_ReadReg32(channel, SD_SYS_ADDR));
        }
        if (status & INT_BUFFER_READ_READY) {
            clear_normal(channel, INT_BUFFER_READ_READY);
            pio_read_block(channel, request);
        }
        if (status & INT_BUFFER_WRITE_READY) {
            clear_normal(channel, INT_BUFFER_WRITE_READY);
            pio_write_block(channel, request);
        }
    }
    bool transfer_complete = false;
    if (status & INT_TRANSFER_COMPLETE) {
        clear_normal(channel, INT_TRANSFER_COMPLETE);
        transfer_complete =
            request->DmaEn || request->u32BytesReadWrite == uint32_t(request->uBlkSize) * request->uBlocks;
    }
    if ((status & INT_CARD) && (SD_HostCtrl_ReadReg16(channel, SD_NORMAL_INT_SIGNAL_ENABLE) & INT_CARD) &&
        SD_HostCtl[channel].sdio_cb != nullptr)
        SD_HostCtl[channel].sdio_cb(channel);

    if (error) {
        request->bError = true;
        request->bCMDComplete = false;
    } else if (is_data_command(request) && !card_interrupt_only && request->bCMDComplete && transfer_complete) {
        request->bError = false;
        request->bCMDComplete = false;
    }
}

uint32_t SD_HostCtrl_DetectError(uint8_t channel)
{
    SD_CMD_REQUEST* request = gActiveRequest[channel];
    if (request != nullptr)
        request->bError = true;
    const uint16_t status = SD_HostCtrl_ReadReg16(channel, SD_ERROR_INT_STAT);
    const uint32_t command = request != nullptr ? request->uCmd : 0;
    if (status != 0) {
        SDHC_ERR("[SDHC][ERR] [ch%d] Command = %d, Error Status = ", channel,
                 (SD_HostCtrl_ReadReg16(channel, SD_COMMAND) >> 8) & 0x3F);
        for (const ErrorBit& e : kErrorBits) {
            if (!(status & e.bit))
                continue;
            SDHC_ERR("%s\r\n", e.name);
            SD_Save_PrintLOG(channel, "SD_HostCtrl_DetectError() : E : %s - CMD%d", e.name, int(command));
            SD_Save_ErrorLOG(channel, e.code);
        }
    }
    const uint16_t signal_enable = SD_HostCtrl_ReadReg16(channel, SD_ERROR_INT_SIGNAL_ENABLE);
    const uint16_t status_enable = SD_HostCtrl_ReadReg16(channel, SD_ERROR_INT_STAT_ENABLE);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_SIGNAL_ENABLE, 0);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_STAT_ENABLE, 0);
    if (status & ERR_CMD_LINE)
        SD_HostCtrl_SoftwareReset(channel, SD_SWReset_For_CMD);
    if (status & ERR_DAT_LINE)
        SD_HostCtrl_SoftwareReset(channel, SD_SWReset_For_DAT);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_STAT, status);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_SIGNAL_ENABLE, signal_enable);
    SD_HostCtrl_WriteReg16(channel, SD_ERROR_INT_STAT_ENABLE, status_enable);
    return 1;
}
