// Block devices behind the SD host driver: the memory card on channel 2 ("/dev/mmc0") and
// the managed NAND on channel 0 ("/dev/ms"), each through the driver operation table.
#pragma once

#include <cstdint>

#include "fs/qtl4_pdev.h"

// Set by the boot core when the boot loader has taken an exception; the card is then left
// untouched and memory-card writes fail.
extern uint32_t gbExceptionOccured;

constexpr uint32_t CHANGE_BUS_WIDTH = 9999;

// The memory card's statistics, with the fixed geometry the file system reports for it.
struct t_mmc_info {
    uint64_t uiDevSize;  // bytes
    uint32_t uiSectorSize;
    uint32_t uiNumSectors;
    uint8_t bSectorsPerTrack;
    uint8_t bTracks;
    uint16_t wCylinders;
    uint32_t uiWPGroupSize;
    uint32_t uiWPStatus;
    uint32_t uiProductSN;
    uint16_t wOemID;
    uint8_t bManID;
    uint8_t bProductRev;
    char chProductName[6];
    uint8_t bManDate;
    uint8_t bReserved;
};

// The statistics of the card the memory-card driver last initialised; 0.
int32_t mmc_get_stat(t_mmc_info* pBuf);

int32_t qtl4_pdev_mmc_mlp_get_op(t_physical_device_op* pOp);
int32_t qtl4_pdev_kelt_mlp_get_op(t_physical_device_op* pOp);

// The managed NAND's raw entries for a USB mass-storage server.
int32_t Qtl4PdevKeltReadSector4UMS(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount);
int32_t Qtl4PdevKeltWriteSector4UMS(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount);

// Consecutive host failures after which a card is given up until a restart.
constexpr uint32_t SD_PDEV_MAX_CONSECUTIVE_ERRORS = 10;
