// The SD card driver layer: per channel whether the card is open and selected, the open
// sequence from power-up to the transfer state, close, block reads and writes, the
// whole-device erase of the managed NAND, and the card-information query.
#pragma once

#include "drivers/sd_host_driver.h"
#include "drivers/sd_mem_phy_driver.h"

#include <cstdint>

struct SD_MEM_t {
    bool bOpened;
    bool bRead;
    bool bWrite;
};

enum SD_SLOT_STATE : uint32_t {
    SD_SLOT_STATE_NULL = 0,
    SD_SLOT_STATE_CARD_EJECTED = 1,
    SD_SLOT_STATE_CARD_INSERTED = 2,
    SD_SLOT_STATE_CARD_SELECTED = 3,
    SD_SLOT_STATE_CARD_DESELECTED = 4,
};

// Results of this layer.
constexpr uint8_t SD_DRIVER_SUCCESS = 0, SD_DRIVER_FAIL = 1, SD_NOT_OPENED = 99;
constexpr uint32_t SD_INVALID_ARGUMENT = 8;

constexpr uint32_t EMMC_MIN_SECTOR_BASE_ERASE = 4194304;  // blocks of a 2 GB byte-addressed device
constexpr uint32_t EMMC_ERASE_RETRY_COUNT = 5;

extern SD_MEM_t SD_MEM[SD_CHANNEL_CNT];
extern uint32_t u32_gSlotState[SD_CHANNEL_CNT];
extern bool b_gSetVoltage;

uint8_t SD_MEM_Open(uint8_t channel, SD_CMD_REQUEST* request);
uint8_t SD_MEM_Close(uint8_t channel, SD_CMD_REQUEST* request);
uint8_t SD_MEM_Read(uint8_t channel, uint32_t uStBlock, uint16_t uBlocks, uint8_t* uBufAddr, bool cacheable,
                    SD_CMD_REQUEST* request);
uint8_t SD_MEM_Write(uint8_t channel, uint32_t uStBlock, uint16_t uBlocks, const uint8_t* uBufAddr, bool cacheable,
                     SD_CMD_REQUEST* request);
uint8_t SD_MEM_Erase_All(uint8_t channel, SD_CMD_REQUEST* request);
uint8_t SD_MEM_GetCardInformation(uint8_t channel, SD_MEM_Phy_CardInfo* info);
bool SD_MEM_IsOpened(uint8_t channel);
void SD_MEM_Init();
uint32_t SD_MEM_ReInit();
uint32_t SysCon_Drv_Is_DeepIdle_SDMMC_InUse();
void SDHC_Drv_SaveState();
void SDHC_Drv_RestoreState();

uint8_t SD_MEM_Phy_ReadData(uint8_t channel, SD_CMD_REQUEST* request);
uint8_t SD_MEM_Phy_WriteData(uint8_t channel, SD_CMD_REQUEST* request);
uint32_t SD_MEM_Phy_GetCardState(uint8_t channel, uint16_t rca, SD_CMD_REQUEST* request);
uint32_t SD_MEM_Phy_Erase_Blk(uint8_t channel, uint32_t start, uint32_t end, SD_CMD_REQUEST* request);
uint32_t SD_MEM_Phy_Erase_All(uint8_t channel, SD_CMD_REQUEST* request);
void SD_MEM_Phy_CardInformation(uint8_t channel, SD_MEM_Phy_CardInfo* info);
uint32_t SD_MEM_Phy_ClockOn(uint8_t channel);
uint32_t SD_MEM_Phy_ClockOff(uint8_t channel);
