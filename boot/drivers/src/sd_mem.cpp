// The SD card API: channel checks, the bus pins, and every call turned into a call of the
// card driver layer with the channel's request record.
#include "drivers/sd_mem.h"

#include "base/debug.h"
#include "drivers/gpio_driver_port.h"
#include "drivers/sd_mem_driver.h"
#include "drivers/syscon_driver_rk9x40.h"

#include <cstring>

SD_CMD_REQUEST cmd_req[SD_CHANNEL_CNT];
SD_API_ErrorLOG_t SD_API_ErrorLOG[SD_CHANNEL_CNT];
char SD_API_logBuff[SD_API_NUM_MAX_ERROR_STRINGS][SD_API_NUM_MAX_ERROR_STRING_LEN];
uint8_t SD_API_logPosition;

namespace {

// Clock, command and data 0-3 of channels 0 and 2; the card-detect pins stay as they are.
const GPIO_PIN_NUM_Type kBusPins[] = {GPIO_G0_0, GPIO_G0_1, GPIO_G0_3, GPIO_G0_4, GPIO_G0_5, GPIO_G0_6,
                                      GPIO_G2_0, GPIO_G2_1, GPIO_G2_3, GPIO_G2_4, GPIO_G2_5, GPIO_G2_6};
constexpr uint32_t GPIO_CON_SD = 2;

bool channel_ok(uint32_t channel)
{
    if (channel < SDHC_HC_CHANNEL_CNT)
        return true;
    DbgAssertReport("channel < SDHC_HC_CHANNEL_CNT", __FILE__, __LINE__);
    return false;
}

bool pointer_ok(const void* pointer, const char* expression)
{
    if (pointer != nullptr)
        return true;
    DbgAssertReport(expression, __FILE__, __LINE__);
    return false;
}

struct Transfer {
    bool read;
    bool cacheable;
    SDHC_RESULT failure;
    const char* message;
};

const Transfer kRead{true, true, SDHC_FAIL_READ, "SDHC_Read() : E : SD_MEM_Read() return failed [CH%d]\r\n"};
const Transfer kReadNoncacheable{true, false, SDHC_FAIL_READ, kRead.message};
const Transfer kWrite{false, true, SDHC_FAIL_WRITE, "SDHC_Write() : E : SD_MEM_Write() return failed [CH%d]\r\n"};
const Transfer kWriteNoncacheable{false, false, SDHC_FAIL_WRITE, kWrite.message};

// A transfer longer than one request can carry goes as several requests.
SDHC_RESULT transfer_blocks(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, uint8_t* buffer, const Transfer& t)
{
    if (uBlocks == 0) {
        DbgAssertReport("uBlocks != 0", __FILE__, __LINE__);
        return t.failure;
    }
    const uint8_t ch = uint8_t(channel);
    while (uBlocks > 0) {
        const uint16_t blocks = uint16_t(uBlocks < SDHC_MAX_BLOCKS_PER_REQUEST ? uBlocks : SDHC_MAX_BLOCKS_PER_REQUEST);
        const uint8_t result = t.read ? SD_MEM_Read(ch, uStBlock, blocks, buffer, t.cacheable, &cmd_req[ch])
                                      : SD_MEM_Write(ch, uStBlock, blocks, buffer, t.cacheable, &cmd_req[ch]);
        if (result != SD_DRIVER_SUCCESS) {
            SD_Report(ch, t.failure, t.message, ch);
            return t.failure;
        }
        uStBlock += blocks;
        uBlocks -= blocks;
        buffer += uint32_t(blocks) * SD_MEM_BLOCK_SIZE;
    }
    return SDHC_SUCCESS;
}

SDHC_RESULT read_blocks(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, uint8_t* uTBufAddr, const Transfer& t)
{
    if (!channel_ok(channel) || !pointer_ok(uTBufAddr, "uTBufAddr != NULL"))
        return t.failure;
    return transfer_blocks(channel, uStBlock, uBlocks, uTBufAddr, t);
}

SDHC_RESULT write_blocks(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, const uint8_t* uSBufAddr,
                         const Transfer& t)
{
    if (!channel_ok(channel) || !pointer_ok(uSBufAddr, "uSBufAddr != NULL"))
        return t.failure;
    // The card driver layer takes the source as const again.
    return transfer_blocks(channel, uStBlock, uBlocks, const_cast<uint8_t*>(uSBufAddr), t);
}

}  // namespace

SDHC_RESULT SDHC_Init()
{
    SysCon_Drv_PowerOn(SYSCON_GPIO);
    for (GPIO_PIN_NUM_Type pin : kBusPins) {
        GPIO_Set_Config(pin, GPIO_CON_SD);
        GPIO_Set_Data(pin, 1);
        GPIO_Set_Pud(pin, GPIO_PUD_DISABLE);
        GPIO_Set_DrvStrength(pin, GPIO_DRV_3X);
    }
    SD_HostCtrl_Init();
    return SDHC_SUCCESS;
}

SDHC_RESULT SDHC_Open(uint32_t channel)
{
    EdbgOutputDebugString("+SDHC_Open(Ch%d)\n", channel);
    if (!channel_ok(channel))
        return SDHC_FAIL_OPEN;
    const uint8_t ch = uint8_t(channel);
    cmd_req[ch].sd_ch = SD_channel(ch);
    if (SD_MEM_Open(ch, &cmd_req[ch]) != SD_DRIVER_SUCCESS) {
        SD_Report(ch, SDHC_FAIL_OPEN, "SDHC_Open() : E : SD_MEM_Open() return failed [CH%d]\r\n", ch);
        EdbgOutputDebugString("-SDHC_Open(): E : SDHC_FAIL_OPEN\n");
        return SDHC_FAIL_OPEN;
    }
    EdbgOutputDebugString("-SDHC_Open(Ch%d)\n", ch);
    return SDHC_SUCCESS;
}

SDHC_RESULT SDHC_Close(uint32_t channel)
{
    EdbgOutputDebugString("+SDHC_Close(Ch%d)\n", channel);
    if (!channel_ok(channel))
        return SDHC_FAIL_CLOSE;
    const uint8_t ch = uint8_t(channel);
    if (SD_MEM_Close(ch, &cmd_req[ch]) != SD_DRIVER_SUCCESS) {
        SD_Report(ch, SDHC_FAIL_CLOSE, "SDHC_Close() : E : SD_MEM_Close() return failed [CH%d]\r\n", ch);
        EdbgOutputDebugString("-SDHC_Close(Ch%d) : E : SDHC_FAIL_CLOSE\n", ch);
        return SDHC_FAIL_CLOSE;
    }
    EdbgOutputDebugString("-SDHC_Close(Ch%d)\n", ch);
    return SDHC_SUCCESS;
}

SDHC_RESULT SDHC_Read(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, uint8_t* uTBufAddr)
{
    return read_blocks(channel, uStBlock, uBlocks, uTBufAddr, kRead);
}

SDHC_RESULT SDHC_Read_Noncacheable(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, uint8_t* uTBufAddr)
{
    return read_blocks(channel, uStBlock, uBlocks, uTBufAddr, kReadNoncacheable);
}

SDHC_RESULT SDHC_Write(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, const uint8_t* uSBufAddr)
{
    return write_blocks(channel, uStBlock, uBlocks, uSBufAddr, kWrite);
}

SDHC_RESULT SDHC_Write_Noncacheable(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, const uint8_t* uSBufAddr)
{
    return write_blocks(channel, uStBlock, uBlocks, uSBufAddr, kWriteNoncacheable);
}

int32_t SDHC_EraseAll() { return SD_MEM_Erase_All(SD_CHANNEL_0, &cmd_req[SD_CHANNEL_0]) == SD_DRIVER_SUCCESS ? 0 : -1; }

SDHC_RESULT SDHC_GetCardInformation(uint32_t channel, SDHC_Card_Info* Info_buff)
{
    if (!channel_ok(channel) || !pointer_ok(Info_buff, "Info_buff != NULL"))
        return SDHC_FAIL_GETCARTINFORMATION;
    const uint8_t ch = uint8_t(channel);
    if (SD_MEM_GetCardInformation(ch, Info_buff) != SD_DRIVER_SUCCESS) {
        SD_Report(ch, SDHC_FAIL_GETCARTINFORMATION,
                  "SDHC_GetCardInformation() : E : SD_MEM_GetCardInformation() return failed [CH%d]\r\n", ch);
        return SDHC_FAIL_GETCARTINFORMATION;
    }
    return SDHC_SUCCESS;
}

bool SDHC_IsOpened(uint32_t channel) { return channel_ok(channel) && SD_MEM_IsOpened(uint8_t(channel)); }

int32_t SDHC_is_existing()
{
    for (uint32_t attempt = 0; attempt < 2; ++attempt) {
        const bool opened = SDHC_Open(SD_TFLASH_CH) == SDHC_SUCCESS;
        SDHC_Close(SD_TFLASH_CH);
        if (opened)
            return 1;
    }
    return 0;
}

bool IsCardInserted(uint32_t) { return true; }

void SD_API_Save_ErrorLOG_Init(uint32_t channel)
{
    if (channel_ok(channel))
        memset(&SD_API_ErrorLOG[channel], 0, sizeof SD_API_ErrorLOG[channel]);
}

void SD_API_Save_ErrorLOG(uint32_t channel, uint32_t code)
{
    if (!channel_ok(channel))
        return;
    SD_API_ErrorLOG_t& log = SD_API_ErrorLOG[channel];
    log.Error[log.SD_API_ErrorPosition] = code;
    ++log.Error_CNT;
    if (++log.SD_API_ErrorPosition >= SD_API_NUM_MAX_ERRORS)
        log.SD_API_ErrorPosition = 0;
}

void SD_API_Save_PrintLOG(const char* text)
{
    char* line = SD_API_logBuff[SD_API_logPosition];
    memset(line, 0, SD_API_NUM_MAX_ERROR_STRING_LEN);
    strncpy(line, text, SD_API_NUM_MAX_ERROR_STRING_LEN - 1);
    if (++SD_API_logPosition >= SD_API_NUM_MAX_ERROR_STRINGS)
        SD_API_logPosition = 0;
}
