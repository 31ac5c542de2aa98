// The NAND flash under the file system: a sector-translated partition as a block device,
// "/dev/nf" (partition 20) and "/dev/nfa" (partition 21) of flash volume 0.
#pragma once

#include <cstdint>

#include "fs/qtl4_pdev.h"

int32_t qtl4_pdev_nand_vlx_get_op(t_physical_device_op* pOp);   // "/dev/nf"
int32_t qtl4_pdev_nand_vlx_get_op1(t_physical_device_op* pOp);  // "/dev/nfa"

// While I/O is off, reads still work; writes fail and erases are skipped.
int32_t qtl4_pdev_nand_vlx_disable_io();
int32_t qtl4_pdev_nand_vlx_enable_io();
bool qtl4_pdev_nand_vlx_io_is_enabled();

// Sectors requested per kind, counted while logging is on.
int32_t qtl4_pdev_nand_vlx_init_stat();
int32_t qtl4_pdev_nand_vlx_get_access_stat(uint32_t* pSTLWrReqs, uint32_t* pSTLRdReqs, uint32_t* pSTLDelReqs);
int32_t qtl4_pdev_nand_vlx_log_onoff(bool bOnOff);

// The partition's sector count as the flash layer reported it at the last open.
uint32_t Qtl4GetTotalLogScts();

// Formats sector partition 20 of volume 0 with no hot area and no erase counts.
int32_t qtl4_pdev_nand_vlx_stl_format();
