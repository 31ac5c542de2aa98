// Block devices behind the SD host driver: the memory card on channel 2 ("/dev/mmc0") and
// the managed NAND on channel 0 ("/dev/ms"), each through the driver operation table.
#pragma once

#include <cstdint>

#include "fs/qtl4_pdev.h"

// Set by the boot core when the boot loader has taken an exception; the card is then left
// untouched and memory-card writes fail.
extern uint32_t gbExceptionOccured;

constexpr uint32_t CHANGE_BUS_WIDTH = 9999;

int32_t qtl4_pdev_mmc_mlp_get_op(t_physical_device_op* pOp);
int32_t qtl4_pdev_kelt_mlp_get_op(t_physical_device_op* pOp);

// The managed NAND's raw entries for a USB mass-storage server.
int32_t Qtl4PdevKeltReadSector4UMS(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount);
int32_t Qtl4PdevKeltWriteSector4UMS(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount);

// Consecutive host failures after which a card is given up until a restart.
constexpr uint32_t SD_PDEV_MAX_CONSECUTIVE_ERRORS = 10;
