// The OEM flash services: the boot core's only door to the flash translation layer.
// Volume 0 only; every call answers 0 or -1 (or the layer's own status word where said)
// and keeps the last failing layer status in gErrorOemVlxFlash. None of them stops the
// boot loader.
#pragma once

#include "ftl/VLX_Types.h"

#include <cstdint>

constexpr uint32_t FLASH_UNLOCK_OP = 1, FLASH_LOCK_OP = 2, FLASH_LOCKTIGHT_OP = 3;
constexpr int32_t TARVINE_BAD_LOCK_OPCODE = -15;
constexpr uint32_t OEM_FLASH_PAGE_SIZE = 4096;

extern uint32_t gErrorOemVlxFlash;
extern uint32_t Ftl_Init_Flag;

// Block management layer.
int32_t tarvine_ftl_init();
int32_t tarvine_bml_open();
int32_t tarvine_bml_close();
int32_t tarvine_bml_format(VLXPartI* pstVLXPartI);
int32_t tarvine_bml_repartition(VLXPartI* pstVLXPartI);
int32_t tarvine_bml_erase(uint32_t nVun, uint32_t nNumOfUnits);
int32_t tarvine_bml_unlock_wholearea();
int32_t tarvine_bml_read(uint32_t nStartScts, uint32_t nNumOfScts, uint8_t* pMBuf, VLXSpareBuf* pSBuf);
int32_t tarvine_bml_write(uint32_t nStartVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf);
int32_t tarvine_bml_parti(uint32_t nPartID, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit, VLXPartEntry* pstPartEntry);
int32_t tarvine_get_full_bmlparti(VLXPartI* pstPartI);
int32_t tarvine_bml_get_vir_unit_info(uint32_t nVun, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit);
int32_t tarvine_block_count();
int32_t tarvine_block_size();
int32_t tarvine_page_size();
int32_t tarvine_is_page_erased(uint32_t nPage);
int32_t tarvine_otp_read(uint32_t page, uint8_t* page_buf);
int32_t tarvine_otp_write(uint32_t page, uint8_t* page_buf);
int32_t tarvine_get_dumpsize(uint32_t* pnDumpSize);
int32_t tarvine_dump_img(uint32_t* pnSizeOfDumpImage);
int32_t bml_format();

// Sector translation layer.
int32_t tarvine_stl_init();
int32_t tarvine_stl_open(uint32_t nPartID);
int32_t tarvine_stl_close(uint32_t nPartID);
int32_t tarvine_stl_format(uint32_t nPartID);
int32_t tarvine_stl_read(uint32_t nLsn, uint32_t nImgSize, uint8_t* pBuf, uint32_t nPartID);
int32_t tarvine_stl_write(uint32_t nLsn, uint32_t nImgSize, const uint8_t* pBuf, uint32_t nPartID);
int32_t tarvine_stl_delete(uint32_t nLsn, uint32_t nNumOfScts, uint32_t nPartID);
int32_t tarvine_stl_defragment(uint32_t nVol, uint32_t nPartID);
int32_t tarvine_stl_get_logscts(uint32_t nPartID);

// Physical blocks through the low-level driver, for the download writer and the NAND
// information; each call leaves the chip in an ordinary read state.
int32_t tarvine_lld_read(uint32_t nPbn, uint32_t nPageOffset, uint32_t nSize, uint8_t* pMBuf);
int32_t tarvine_lld_write(uint32_t nPbn, uint32_t nPageOffset, uint32_t nSize, const uint8_t* pMBuf);
int32_t tarvine_lld_erase(uint32_t nPbn, uint32_t nNumOfBlocks);
// Unlocks one physical block for the writes above. The block layer's unlock of the whole
// area reaches the blocks that stand for its units, so a block it has replaced stays
// locked: the boot block's own block 0, which the boot ROM reads whatever the block layer
// has mapped in its place, is unlocked through this.
int32_t tarvine_lld_unlock(uint32_t nPbn);
int32_t tarvine_lld_chkbadblk(uint32_t nPbn);
void tarvine_dummy_read();
uint32_t tarvine_retrieve_ID();
int32_t tarvine_retrieve_UID(uint8_t* pUID);
int32_t tarvine_get_badblockinfo(BmlBMF* stBMF);
int32_t tarvine_bml_lock_op(uint32_t nStartUnit, uint32_t nNumOfUnits, uint32_t nOpcode);

// Pages together with their spare areas, on device nDev: each page takes in pBuf its main
// data (sectors x 512 bytes) and then its spare area (sectors x spare bytes per sector),
// each sector's spare starting with the user bytes the driver exchanges for it, 0xFF
// after them.
int32_t tarvine_lld_read_ext(uint32_t nDev, uint32_t nPbn, uint32_t nPageOffset, uint32_t nNumOfPgs, uint8_t* pBuf);
int32_t tarvine_lld_write_ext(uint32_t nDev, uint32_t nPbn, uint32_t nPageOffset, uint32_t nNumOfPgs, uint8_t* pBuf);

// Calibration-data backup: the blocks of a partition that the block layer replaced by
// reservoir blocks, copied raw with their spare areas, one whole block after another.
// gstDataInfo[nID] is the backup's index: word d counts the blocks of device d, words
// OEM_RFDATA_DEVICES + OEM_RFDATA_MAX_BLOCKS x d + i name the i-th block's replaced block.
constexpr uint32_t OEM_RFDATA_PARTITIONS = 30, OEM_RFDATA_DEVICES = 2, OEM_RFDATA_MAX_BLOCKS = 820;
constexpr uint32_t OEM_RFDATA_INDEX_WORDS = OEM_RFDATA_DEVICES * (1 + OEM_RFDATA_MAX_BLOCKS);
extern uint32_t gstDataInfo[OEM_RFDATA_PARTITIONS][OEM_RFDATA_INDEX_WORDS];
// *pnSizeOfBuf gives pBuf's size and comes back as the bytes backed up; a backup that
// would not fit fails with -1.
int32_t tarvine_backup_rfdata(uint32_t nID, uint8_t* pBuf, uint32_t* pnSizeOfBuf);
// Programs the blocks of the last backup of nID from pBuf back into their reservoir
// blocks (which must be erased), in the backup's order.
int32_t tarvine_restore_rfdata(uint32_t nID, uint8_t* pBuf);

// Services this boot loader has no use for; they succeed without touching the flash.
int32_t tarvine_bml_write_ext();
int32_t tarvine_bml_read_ext();
int32_t tarvine_set_fs_rebuild();
int32_t tarvine_reset_fs_rebuild();
int32_t tarvine_init_fs();
int32_t tarvine_dump_bootimg();
int32_t tarvine_smem_init();
int32_t tarvine_smem_flash_spin_lock();
int32_t tarvine_smem_flash_spin_unlock();
