// The sector translation layer: each STL partition of a flash volume as an array of
// 512-byte sectors that can be read, written and deleted at random.
#pragma once

#include "boot/VLX_Types.h"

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
                   VLX_STL_IOCTL_RESET_STATS = 0x99, VLX_STL_IOCTL_GET_STATS = 0xA9,
                   VLX_STL_IOCTL_FLUSH_WB = 0xB6;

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
