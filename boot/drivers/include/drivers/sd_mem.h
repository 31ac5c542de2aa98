// The SD card API: the boot loader's only entry into the SD/MMC stack. Channel 0 is the
// managed NAND, channel 1 the SDIO slot (never opened here), channel 2 the removable
// microSD card. Blocks are 512 bytes and always numbered by block, whatever addressing
// the card uses.
#pragma once

#include "drivers/sd_host_driver.h"
#include "drivers/sd_mem_phy_driver.h"

#include <cstdint>

constexpr uint32_t SD_KELT_INAND_CH = SD_CHANNEL_0, SDHC_KELT_CHANNEL = SD_CHANNEL_0;
constexpr uint32_t SD_SDIO_CH = SD_CHANNEL_1;
constexpr uint32_t SD_TFLASH_CH = SD_CHANNEL_2;

using SDHC_RESULT = uint32_t;
constexpr SDHC_RESULT SDHC_SUCCESS = 0, SDHC_FAIL = 1, SDHC_FAIL_INITIALATION = 2, SDHC_FAIL_OPEN = 3,
                      SDHC_FAIL_CLOSE = 4, SDHC_FAIL_READ = 5, SDHC_FAIL_WRITE = 6, SDHC_FAIL_GETCARTINFORMATION = 7,
                      SDHC_FAIL_NOTIFYCARDSTATUS = 8, SDHC_FAIL_OBTAIN_SEMAPHORE = 9, SDHC_FAIL_PSD_CMD_REQUEST = 10,
                      SDHC_FAIL_CARD_REMOVED = 11, SDHC_CARD_INSERTED = 12;

using SDHC_Card_Info = SD_MEM_Phy_CardInfo;

// The largest block count one request carries (its field is 16 bits wide).
constexpr uint32_t SDHC_MAX_BLOCKS_PER_REQUEST = 0xFFFF;

constexpr uint32_t SD_API_NUM_MAX_ERRORS = 10;
constexpr uint32_t SD_API_NUM_MAX_ERROR_STRINGS = 20;
constexpr uint32_t SD_API_NUM_MAX_ERROR_STRING_LEN = 100;

struct SD_API_ErrorLOG_t {
    uint32_t Error[SD_API_NUM_MAX_ERRORS];
    uint32_t Error_CNT;
    uint8_t SD_API_ErrorPosition;
};

extern SD_CMD_REQUEST cmd_req[SD_CHANNEL_CNT];
extern SD_API_ErrorLOG_t SD_API_ErrorLOG[SD_CHANNEL_CNT];
extern char SD_API_logBuff[SD_API_NUM_MAX_ERROR_STRINGS][SD_API_NUM_MAX_ERROR_STRING_LEN];
extern uint8_t SD_API_logPosition;

SDHC_RESULT SDHC_Init();
SDHC_RESULT SDHC_Open(uint32_t channel);
SDHC_RESULT SDHC_Close(uint32_t channel);
SDHC_RESULT SDHC_Read(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, uint8_t* uTBufAddr);
SDHC_RESULT SDHC_Read_Noncacheable(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, uint8_t* uTBufAddr);
SDHC_RESULT SDHC_Write(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, const uint8_t* uSBufAddr);
SDHC_RESULT SDHC_Write_Noncacheable(uint32_t channel, uint32_t uStBlock, uint32_t uBlocks, const uint8_t* uSBufAddr);
int32_t SDHC_EraseAll();
SDHC_RESULT SDHC_GetCardInformation(uint32_t channel, SDHC_Card_Info* Info_buff);
bool SDHC_IsOpened(uint32_t channel);
int32_t SDHC_is_existing();
bool IsCardInserted(uint32_t channel);
void SD_API_Save_ErrorLOG_Init(uint32_t channel);
void SD_API_Save_ErrorLOG(uint32_t channel, uint32_t code);
void SD_API_Save_PrintLOG(const char* text);
