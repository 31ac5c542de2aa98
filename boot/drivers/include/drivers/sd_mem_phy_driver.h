// Card identification and set-up: from power-up to the transfer state on one channel.
// Tells SD cards (standard and high capacity) from MMC/eMMC devices, negotiates voltage
// and addressing, reads CID, CSD and EXT_CSD, derives the geometry, selects the card,
// switches to high speed where it can and programs clock, bus width and block length.
// Also the block transfers, the card-state query and the erase the card layer drives.
#pragma once

#include "drivers/sd_host_driver.h"

#include <cstdint>

enum SD_Device_Type : uint8_t { SD_CARD = 0, MMC_CARD = 1, CE_ATA_CARD = 2, SDIO_CARD = 3, COMBO_CARD = 4 };
enum SD_Transfer_Mode_Type : uint8_t { SD_BYTE_MODE = 0, SD_BLOCK_MODE = 1 };
enum SD_MEM_Phy_State_Type : uint8_t {
    SD_Null_State = 0,
    SD_Idle_State,
    SD_Ready_State,
    SD_Identification_State,
    SD_Standby_State,
    SD_Transfer_State,
    SD_Sending_data_State,
    SD_Receive_data_State,
    SD_Programming_State,
    SD_Disconnect_State,
};

// R1 CURRENT_STATE values.
constexpr uint32_t SDHC_IDLE_STATE = 0, SDHC_READY_STATE = 1, SDHC_IDENT_STATE = 2, SDHC_STBY_STATE = 3,
                   SDHC_TRAN_STATE = 4, SDHC_DATA_STATE = 5, SDHC_RCV_STATE = 6, SDHC_PRG_STATE = 7, SDHC_DIS_STATE = 8;
constexpr uint32_t R1_CURRENT_STATE_PRG = SDHC_PRG_STATE;
constexpr uint32_t R1_READY_FOR_DATA = 1u << 8;

constexpr uint32_t SDMMC_NORMAL_SPEED_CLK = 24500000;
constexpr uint32_t SDMMC_HIGH_SPEED_CLK = 49000000;
constexpr uint32_t SD_MEM_BLOCK_SIZE = 512;

// Result codes of the card layers.
constexpr uint32_t SD_TIMEOUT_CMD = 10;
constexpr uint32_t SD_NOT_TRANSFERSTATE = 9;
constexpr uint32_t SD_NULL_PSD_CMD_REQUEST = 18;
constexpr uint32_t SD_FAIL_CMD = 1000;  // + the index of the command that failed

struct t_SD_MEM_Phy {
    uint8_t uBandwidth;
    uint8_t SD_Spec;
    uint8_t MMC_Spec;
    SD_Device_Type Card_Type;
    SD_Transfer_Mode_Type TransMode;
    uint16_t uRca;
    uint32_t uCSDVersion;
    uint32_t uSD_C_SIZE;
    uint64_t uSD_Total_Capa_Byte;
    uint32_t uSD_Total_Capa_MByte;
    uint16_t uReadBlockLen;
    uint32_t uSD_One_Block_Size;
    uint32_t uSD_Total_Block_Count;
    uint16_t uCSizeMult;
    uint16_t uCSize;
    uint32_t uMMC_One_Block_Size;
    uint32_t uMMC_Total_Block_Count;
    uint64_t uMMC_Total_Capa_Byte;
    uint32_t uMMC_Total_Capa_MByte;
    uint32_t uMMC_PRV;
    uint32_t uMMC_PERM_WRITE_PROTECT;
    bool bCARD_Highspeed;
    uint32_t uCardID_register[4];
    bool biNAND;
    bool bGardnand;
};

// Block size and count of an open card (the same record as SDHC_Card_Info).
struct SD_MEM_Phy_CardInfo {
    uint32_t OneBlockSize;
    uint32_t Card_Total_Block_Count;
};

constexpr uint32_t SD_SAFE_MODE_EVENTS = 10;
struct SD_MEM_MMC_SafeMode_t {
    uint32_t uCID_TimeTick[SD_SAFE_MODE_EVENTS];
    uint32_t uCID_INDEX;
    uint32_t uCSD_TimeTick[SD_SAFE_MODE_EVENTS];
    uint32_t uCSD_INDEX;
};

constexpr uint32_t SD_MEM_TYPE_LABEL_LEN = 20;

extern t_SD_MEM_Phy SD_MEM_Phy[SD_CHANNEL_CNT];
extern SD_MEM_MMC_SafeMode_t SD_MEM_MMC_SafeMode;
extern char SD_MEM_MemoryType[SD_MEM_TYPE_LABEL_LEN];
extern uint8_t SD_MEM_ExtCSD[SD_MEM_BLOCK_SIZE];

void SD_MEM_Phy_Open(uint8_t channel);
void SD_MEM_Phy_DeInit(uint8_t channel);
uint32_t SD_MEM_Phy_CardIdentification(uint8_t channel, SD_CMD_REQUEST* request);
uint32_t SD_MEM_Phy_SDCardId(uint8_t channel, SD_CMD_REQUEST* request);
bool IsValidSDSPEC20Card(uint8_t channel, SD_CMD_REQUEST* request, uint32_t mask);
bool SetIdleStateByCMD0(uint8_t channel, SD_CMD_REQUEST* request);
uint32_t GetSDCardOperationVoltageRange(uint32_t ocr, uint32_t window, uint32_t desired);
uint32_t SD_MEM_Phy_CMD2(uint8_t channel, SD_CMD_REQUEST* request);
void SD_MEM_Phy_Check_Gardnand_Version(uint8_t channel);
uint32_t SD_MEM_Phy_CMD3(uint8_t channel, SD_CMD_REQUEST* request);
uint32_t SD_MEM_Phy_StandbyState(uint8_t channel, SD_CMD_REQUEST* request);
void SD_MEM_Phy_GetCardInformation(uint8_t channel, const uint32_t* response);
void SD_MEM_Phy_MMC_PEM_WRITE_PROTECT(uint8_t channel, const uint32_t* response);
uint32_t SD_MEM_Phy_TransferState(uint8_t channel, SD_CMD_REQUEST* request);
uint32_t SD_MEM_Phy_WaitforTransferState(uint8_t channel, SD_CMD_REQUEST* request);

// A field of a CID or CSD as the host stored it (bits `high`..`low` of the published
// layout; the CRC byte is not kept).
uint32_t SD_MEM_Phy_RegisterBits(const uint32_t* response, uint32_t high, uint32_t low);

// Sends one command without a data phase: 4 attempts, no DMA.
bool SD_MEM_Phy_SendCommand(uint8_t channel, SD_CMD_REQUEST* request, CMD_INDEX cmd, uint32_t arg, SD_CommandType type,
                            SD_ResponseType response);
// Reads a short card register (SCR, switch status, EXT_CSD) as one block by programmed I/O.
bool SD_MEM_Phy_ReadRegister(uint8_t channel, SD_CMD_REQUEST* request, CMD_INDEX cmd, uint32_t arg, uint8_t* buffer,
                             uint16_t size);
