// The sector translation layer: each STL partition of a flash volume as an array of
// 512-byte sectors that can be read, written and deleted at random.
#pragma once

#include "ftl/VLX_Types.h"

#include <cstdint>

constexpr uint32_t VLX_MAX_STL_PARTITIONS = 8;
constexpr uint32_t VLX_STL_SECTOR_SIZE = 512;

// Open flags, partition flags and write flags.
constexpr uint32_t VLX_STL_FLAG_OPEN_READONLY = 0x40, VLX_STL_FLAG_OPEN_READWRITE = 0x80;
constexpr uint32_t VLX_STL_FLAG_RW_PARTITION = 1, VLX_STL_FLAG_RO_PARTITION = 2, VLX_STL_FLAG_LOCK_PARTITION = 4;
constexpr uint32_t VLX_STL_FLAG_WRITE_HOT_DATA = 1, VLX_STL_FLAG_WRITE_COLD_DATA = 2;

// Format options.
constexpr uint32_t VLX_STL_FORMAT_NONE = 1, VLX_STL_FORMAT_REMEMBER_ECNT = 2, VLX_STL_FORMAT_USE_ECNT = 4,
                   VLX_STL_FORMAT_HOT_SPOT = 8;

// Control codes of VLX_STL_IOCtl.
constexpr uint32_t VLX_STL_IOCTL_GET_WL_THRESHOLD = 0x19, VLX_STL_IOCTL_READ_ECNT = 0x29,
                   VLX_STL_IOCTL_GET_ECNT_BUFFER_SIZE = 0x39, VLX_STL_IOCTL_LOG_SECTS = 0x49,
                   VLX_STL_IOCTL_PAGE_SIZE = 0x59, VLX_STL_IOCTL_CHANGE_PART_ATTR = 0x86,
                   VLX_STL_IOCTL_RESET_STATS = 0x99, VLX_STL_IOCTL_GET_STATS = 0xA9, VLX_STL_IOCTL_FLUSH_WB = 0xB6;

struct VLXStlInfo {
    uint32_t nLogSctsPerPage;
    uint32_t nLogSctsPerUnit;
    uint32_t nTotalLogScts;
    uint32_t nTotalLogUnits;
};

struct VLXStlFmtInfo {
    uint32_t nOpt;
    uint32_t nStartSctsOfHot;
    uint32_t nNumOfSctsOfHot;
    uint32_t nAvgECnt;
    uint32_t nNumOfECnt;
    uint32_t* pnECnt;
};

// Every call checks, in this order: initialised, volume, partition id (20..27), then its own
// arguments; the status words are those of VLX_Types.h.
VLXResult VLX_STL_Init();
VLXResult VLX_STL_Format(uint32_t nVol, uint32_t nPartID, const VLXStlFmtInfo* pstFmtInfo);
VLXResult VLX_STL_Open(uint32_t nVol, uint32_t nPartID, VLXStlInfo* pstInfo, uint32_t nFlag);
VLXResult VLX_STL_Close(uint32_t nVol, uint32_t nPartID);
VLXResult VLX_STL_Read(uint32_t nVol, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf);
VLXResult VLX_STL_Write(uint32_t nVol, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts, const uint8_t* pBuf,
                        uint32_t nFlag);
VLXResult VLX_STL_Delete(uint32_t nVol, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts);
VLXResult VLX_STL_IOCtl(uint32_t nVol, uint32_t nPartID, uint32_t nCode, const uint8_t* pBufIn, uint32_t nLenIn,
                        uint8_t* pBufOut, uint32_t nLenOut, uint32_t* pBytesReturned);
VLXResult VLX_STL_ChangePartAttr(uint32_t nVol, uint32_t nPartID, uint32_t nNewAttr);
VLXResult VLX_STL_LockPartition(uint32_t nClstID);
VLXResult VLX_STL_Defragment_Safe(uint32_t nVol, uint32_t nPartID, uint32_t nFlag);
