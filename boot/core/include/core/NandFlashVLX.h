// The flash byte-address API: everything in the boot core that touches NAND goes through
// these calls, which take a byte address into volume 0 and route it by the flash map to
// the raw block layer, a sector-translated partition or the page-wise record area.
#pragma once

#include "ftl/VLX_Types.h"

#include <cstdint>

// Results of the byte-address calls.
constexpr uint32_t FLASH_SUCCESS = 0, FLASH_PAGEWISE_TOO_LONG = 4, FLASH_NOT_STARTED = 5, FLASH_READ_FAIL = 6,
                   FLASH_WRITE_FAIL = 7, FLASH_ERASE_FAIL = 8, FLASH_UNLOCK_FAIL = 9;

constexpr uint32_t FLASH_UNIT_SIZE = 0x40000, FLASH_UNIT_SHIFT = 18;
constexpr uint32_t FLASH_SECTOR_SIZE = 512, FLASH_PAGE_SIZE = 4096, FLASH_PAGES_PER_CHUNK = 8;
constexpr uint32_t FLASH_PAGEWISE_START = 0x1EC00000u, FLASH_PAGEWISE_END = 0x1F500000u;
constexpr uint32_t FLASH_PAGEWISE_MAX_READ = 0x500000u;
constexpr uint32_t FLASH_MAP_END = 0x1F500000u;
constexpr uint32_t FLASH_DIAG_LFS_ADDR = 0x03600000u, FLASH_DIAG_RSRCS_ADDR = 0x07700000u, FLASH_DIAG_SIZE = 512;

// The flash map that Flash_Init installs.
constexpr uint32_t FLASH_MAP_ENTRIES = 7;
constexpr uint32_t FLASH_MAP_VERSION = 0x20100106u;
constexpr uint32_t FLASH_STL_PARTITION_20 = 20, FLASH_STL_PARTITION_21 = 21;
extern const VLXPartEntry gFlashMapEntries[FLASH_MAP_ENTRIES];
void FlashBuildPartitionTable(VLXPartI* pstPartI);

// Module state.
extern uint32_t FlashFirstStart;
extern uint32_t gFlashFirstUse;
extern uint32_t gbBmlFormating;
extern VLXPartI stNandPartitionInfo;
constexpr uint32_t FLASH_ALIGNED_BUF_SIZE = 32 * 1024, FLASH_GAP_BUF_SIZE = 64 * 1024;
extern uint8_t FlashAlignedBuf[FLASH_ALIGNED_BUF_SIZE];
extern uint8_t FlashGapBuf[FLASH_GAP_BUF_SIZE];
// The first bytes of the last successful read of each resource image, for diagnosis.
extern uint8_t ghDebugLFSBuffer[FLASH_DIAG_SIZE], ghDebugRSRCSBuffer[FLASH_DIAG_SIZE];
extern uint8_t gnDebugLFSEntryCount, gnDebugRSRCSEntryCount;

// Bad blocks as the block layer replaced them, for the download mode's reports.
constexpr uint32_t BAD_BLOCK_INFO_RECORDS = 160;
struct BmlReplacedInfo {
    int16_t nBadBlock;
    int16_t nReplacedBlock;
    uint16_t iBadSectorIndexInBlock;
    uint16_t nBadMarking;
    uint8_t nBadArea;
    uint32_t uDetectionTime;
};
struct BadBlockInfo {
    uint32_t uMagic;
    uint32_t nNumBMFs;
    uint32_t nAge;
    BmlReplacedInfo aBadInfo[BAD_BLOCK_INFO_RECORDS];
    uint32_t uEndMagic;
};
extern BadBlockInfo gstBadBlockInfo;
extern BmlBMF gstBMF[VLX_MAX_BAD_BLKS];
int32_t BML_GetBadInfo(BadBlockInfo* pBadBlockInfo, uint32_t bUpdateHistory);

// 0 when the flash map is installed.
uint32_t Flash_Init(char bForceFormat);
// 0 on success; the flash layer's result code otherwise.
uint32_t Flash_Read_Data(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
uint32_t Flash_Write_Data(const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
uint32_t Flash_Erase(uint16_t block, uint32_t block_count);
uint32_t Flash_Unlock(uint32_t partition_id);
uint32_t Flash_Close();
uint32_t FlashGetUnitNum(uint32_t iFlashAddr);

// The page-wise record area, 0x1EC00000 up to 0x1F500000.
uint32_t Flash_Read_Data_4K(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
uint32_t Flash_Write_Data_4K(const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
uint32_t Flash_Erase_4K(uint16_t block, uint32_t block_count);

// Single thread: every flash operation is bracketed by these, which do nothing.
void FlashAcquireMutex();
void FlashReleaseMutex();
