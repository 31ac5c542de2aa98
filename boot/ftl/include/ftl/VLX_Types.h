// Status words, limits, flag words and the records every layer of the flash translation
// layer exchanges: partition table, volume geometry, spare buffer, copy-back arguments,
// control codes and the table of low-level driver operations.
#pragma once

#include <cstdint>

using VLXResult = int32_t;  // one status word: bit 31 failure, layer in 28-30, major, minor

constexpr VLXResult VLX_RETURN_VALUE(uint32_t err, uint32_t layer, uint32_t major, uint32_t minor)
{
    return VLXResult((err & 1u) << 31 | (layer & 7u) << 28 | (major & 0xFFFu) << 16 | (minor & 0xFFFFu));
}
constexpr uint32_t VLX_RETURN_MAJOR(VLXResult x) { return uint32_t(x) & 0xFFFF0000u; }
constexpr uint32_t VLX_RETURN_MINOR(VLXResult x) { return uint32_t(x) & 0x0000FFFFu; }
constexpr bool VLX_FAILED(VLXResult x) { return x < 0; }

constexpr uint32_t VLX_LAYER_STL = 0, VLX_LAYER_BML = 1, VLX_LAYER_LLD = 2, VLX_LAYER_PAM = 3, VLX_LAYER_OAM = 4;

// --- Block management layer (layer 1) ---
constexpr VLXResult VLX_BML_SUCCESS = VLX_RETURN_VALUE(0, 1, 0, 0);
constexpr VLXResult VLX_BML_READ_1WAY = VLX_BML_SUCCESS;
constexpr VLXResult VLX_BML_READ_2WAY = VLX_RETURN_VALUE(0, 1, 0, 1);
constexpr VLXResult VLX_BML_READ_3WAY = VLX_RETURN_VALUE(0, 1, 0, 2);
constexpr VLXResult VLX_BML_READ_4WAY = VLX_RETURN_VALUE(0, 1, 0, 3);
constexpr VLXResult VLX_BML_OTP_1STBLK = VLX_RETURN_VALUE(0, 1, 0, 4);
constexpr VLXResult VLX_BML_OTP_BLK = VLX_RETURN_VALUE(0, 1, 0, 5);
constexpr VLXResult VLX_BML_NO_PARTI = VLX_RETURN_VALUE(0, 1, 0, 0x20);
constexpr VLXResult VLX_BML_UNSUPPORTED_PARTENTRY = VLX_RETURN_VALUE(0, 1, 0, 0x21);
constexpr VLXResult VLX_BML_DUPLICATE_PARTID = VLX_RETURN_VALUE(0, 1, 0, 0x22);
constexpr VLXResult VLX_BML_INVALID_GLOBAL_WL = VLX_RETURN_VALUE(0, 1, 0, 0x23);
constexpr VLXResult VLX_BML_INVALID_NAND_TYPE = VLX_RETURN_VALUE(0, 1, 0, 0x24);
constexpr VLXResult VLX_BML_COEXIST_STL_DPW_ATTR = VLX_RETURN_VALUE(0, 1, 0, 0x25);
constexpr VLXResult VLX_BML_INVALID_LOCK_ATTR = VLX_RETURN_VALUE(0, 1, 0, 0x26);
constexpr VLXResult VLX_BML_USE_MULTI_CORE = VLX_RETURN_VALUE(1, 1, 0, 1);
constexpr VLXResult VLX_BML_UNSUPPORTED_ATTR = VLX_RETURN_VALUE(1, 1, 0, 0x27);
constexpr VLXResult VLX_BML_NO_UNITS = VLX_RETURN_VALUE(1, 1, 0, 0x28);
constexpr VLXResult VLX_BML_UNSUPPORTED_UNITS = VLX_RETURN_VALUE(1, 1, 0, 0x29);
constexpr VLXResult VLX_BML_OVERLAPPED_PARTITION = VLX_RETURN_VALUE(1, 1, 0, 0x2A);
constexpr VLXResult VLX_BML_UNUSED_AREA = VLX_RETURN_VALUE(1, 1, 0, 0x2B);
constexpr VLXResult VLX_BML_NO_STL_PARTID = VLX_RETURN_VALUE(1, 1, 0, 0x2C);
constexpr VLXResult VLX_BML_CRITICAL_ERROR = VLX_RETURN_VALUE(1, 1, 0x001, 0);
constexpr VLXResult VLX_BML_INVALID_PARAM = VLX_RETURN_VALUE(1, 1, 0x002, 0);
constexpr VLXResult VLX_BML_DEVICE_ACCESS_ERROR = VLX_RETURN_VALUE(1, 1, 0x003, 0);
constexpr VLXResult VLX_BML_VOLUME_NOT_OPENED = VLX_RETURN_VALUE(1, 1, 0x004, 0);
constexpr VLXResult VLX_BML_OAM_ACCESS_ERROR = VLX_RETURN_VALUE(1, 1, 0x005, 0);
constexpr VLXResult VLX_BML_PAM_ACCESS_ERROR = VLX_RETURN_VALUE(1, 1, 0x006, 0);
constexpr VLXResult VLX_BML_ACQUIRE_SM_ERROR = VLX_RETURN_VALUE(1, 1, 0x007, 0);
constexpr VLXResult VLX_BML_RELEASE_SM_ERROR = VLX_RETURN_VALUE(1, 1, 0x008, 0);
constexpr VLXResult VLX_BML_ALREADY_INITIALIZED = VLX_RETURN_VALUE(1, 1, 0x009, 0);
constexpr VLXResult VLX_BML_ALREADY_OPENED = VLX_RETURN_VALUE(1, 1, 0x00A, 0);
constexpr VLXResult VLX_BML_UNLOCK_ERROR = VLX_RETURN_VALUE(1, 1, 0x00B, 0);
constexpr VLXResult VLX_BML_READ_ERROR = VLX_RETURN_VALUE(1, 1, 0x00C, 0);
constexpr VLXResult VLX_BML_READ_DISTURBANCE_ERROR = VLX_RETURN_VALUE(1, 1, 0x00D, 0);
constexpr VLXResult VLX_BML_ERASE_ERROR = VLX_RETURN_VALUE(1, 1, 0x00E, 0);
constexpr VLXResult VLX_BML_WRITE_ERROR = VLX_RETURN_VALUE(1, 1, 0x00F, 0);
constexpr VLXResult VLX_BML_WR_PROTECT_ERROR = VLX_RETURN_VALUE(1, 1, 0x010, 0);
constexpr VLXResult VLX_BML_UNSUPPORTED_FUNCTION = VLX_RETURN_VALUE(1, 1, 0x011, 0);
constexpr VLXResult VLX_BML_NO_PIENTRY = VLX_RETURN_VALUE(1, 1, 0x012, 0);
constexpr VLXResult VLX_BML_STORE_PIEXT_ERROR = VLX_RETURN_VALUE(1, 1, 0x013, 0);
constexpr VLXResult VLX_BML_MAKE_RSVR_ERROR = VLX_RETURN_VALUE(1, 1, 0x014, 0);
constexpr VLXResult VLX_BML_UNSUPPORTED_IOCTL = VLX_RETURN_VALUE(1, 1, 0x015, 0);
constexpr VLXResult VLX_BML_CANT_LOCK_FOREVER = VLX_RETURN_VALUE(1, 1, 0x016, 0);
constexpr VLXResult VLX_BML_CANT_UNLOCK_WHOLEAREA = VLX_RETURN_VALUE(1, 1, 0x017, 0);
constexpr VLXResult VLX_BML_VOLUME_ALREADY_LOCKTIGHT = VLX_RETURN_VALUE(1, 1, 0x018, 0);
constexpr VLXResult VLX_BML_CANT_CHANGE_PART_ATTR = VLX_RETURN_VALUE(1, 1, 0x019, 0);
constexpr VLXResult VLX_BML_CANT_LOCK_BLOCK = VLX_RETURN_VALUE(1, 1, 0x01A, 0);
constexpr VLXResult VLX_BML_CANT_UNLOCK_BLOCK = VLX_RETURN_VALUE(1, 1, 0x01B, 0);
constexpr VLXResult VLX_BML_ALREADY_OTP_LOCKED = VLX_RETURN_VALUE(1, 1, 0x01C, 0);
constexpr VLXResult VLX_BML_CANT_FIND_PART_ID = VLX_RETURN_VALUE(1, 1, 0x01D, 0);
constexpr VLXResult VLX_BML_CANT_GET_RETURN_VALUE = VLX_RETURN_VALUE(1, 1, 0x01E, 0);
constexpr VLXResult VLX_BML_INVALID_PARTITION = VLX_RETURN_VALUE(1, 1, 0x01F, 0);
constexpr VLXResult VLX_BML_CANT_ADJUST_PARTINFO = VLX_RETURN_VALUE(1, 1, 0x020, 0);
constexpr VLXResult VLX_BML_NO_FREE_PAGE = VLX_RETURN_VALUE(1, 1, 0x021, 0);
constexpr VLXResult VLX_BML_PARTIION_RANGE_IS_NOT_SAME = VLX_RETURN_VALUE(1, 1, 0x022, 0);
constexpr VLXResult VLX_BML_MOUNT_FAILURE = VLX_RETURN_VALUE(1, 1, 0x030, 0);
constexpr VLXResult VLX_BML_CONSTRUCT_BMF_FAILURE = VLX_RETURN_VALUE(1, 1, 0x031, 0);
constexpr VLXResult VLX_BML_NO_LPCB = VLX_RETURN_VALUE(1, 1, 0x032, 0);
constexpr VLXResult VLX_BML_NO_UPCB = VLX_RETURN_VALUE(1, 1, 0x033, 0);
constexpr VLXResult VLX_BML_LOAD_PI_FAILURE = VLX_RETURN_VALUE(1, 1, 0x034, 0);
constexpr VLXResult VLX_BML_LOAD_UBMS_FAILURE = VLX_RETURN_VALUE(1, 1, 0x035, 0);
constexpr VLXResult VLX_BML_LOAD_LBMS_FAILURE = VLX_RETURN_VALUE(1, 1, 0x036, 0);
constexpr VLXResult VLX_BML_NO_RSV_BLK_POOL = VLX_RETURN_VALUE(1, 1, 0x037, 0);
constexpr VLXResult VLX_BML_MAKE_NEW_PCB_FAILURE = VLX_RETURN_VALUE(1, 1, 0x038, 0);
constexpr VLXResult VLX_BML_UPDATE_PIEXT_FAILURE = VLX_RETURN_VALUE(1, 1, 0x039, 0);
constexpr VLXResult VLX_BML_ERASE_REFRESH_FAILURE = VLX_RETURN_VALUE(1, 1, 0x03A, 0);
constexpr VLXResult VLX_BML_INVALID_PCB_AGE = VLX_RETURN_VALUE(1, 1, 0x03B, 0);
constexpr VLXResult VLX_BML_UPDATE_META_FAILURE = VLX_RETURN_VALUE(1, 1, 0x03C, 0);
constexpr VLXResult VLX_BML_PI_ALREADY_LOCKED = VLX_RETURN_VALUE(1, 1, 0x03D, 0);
constexpr VLXResult VLX_BML_TOO_MUCH_INIT_BAD_DEVICE = VLX_RETURN_VALUE(1, 1, 0x03E, 0);
constexpr VLXResult VLX_BML_DUMP_INCOMPLETE = VLX_RETURN_VALUE(1, 1, 0x050, 0);
constexpr VLXResult VLX_BML_DUMP_COMPLETE = VLX_RETURN_VALUE(1, 1, 0x051, 0);

// --- Low-level driver (layer 2) ---
constexpr VLXResult VLX_LLD_SUCCESS = VLX_RETURN_VALUE(0, 2, 0, 0);
constexpr VLXResult VLX_LLD_INIT_GOODBLOCK = VLX_RETURN_VALUE(0, 2, 0x001, 0);
constexpr VLXResult VLX_LLD_INIT_BADBLOCK = VLX_RETURN_VALUE(0, 2, 0x002, 0);
constexpr VLXResult VLX_LLD_IOCTL_NOT_SUPPORT = VLX_RETURN_VALUE(0, 2, 0x003, 0);
constexpr VLXResult VLX_LLD_PREV_READ_ERROR = VLX_RETURN_VALUE(1, 2, 0x001, 0);
constexpr VLXResult VLX_LLD_PREV_READ_DISTURBANCE = VLX_RETURN_VALUE(1, 2, 0x002, 0);
constexpr VLXResult VLX_LLD_ALREADY_INITIALIZED = VLX_RETURN_VALUE(1, 2, 0x003, 0);
constexpr VLXResult VLX_LLD_PREV_WRITE_ERROR = VLX_RETURN_VALUE(1, 2, 0x004, 0);
constexpr VLXResult VLX_LLD_PREV_ERASE_ERROR = VLX_RETURN_VALUE(1, 2, 0x005, 0);
constexpr VLXResult VLX_LLD_PREV_WR_PROTECT_ERROR = VLX_RETURN_VALUE(1, 2, 0x006, 0);
constexpr VLXResult VLX_LLD_INVALID_PARAM = VLX_RETURN_VALUE(1, 2, 0x007, 0);
constexpr VLXResult VLX_LLD_INIT_FAILURE = VLX_RETURN_VALUE(1, 2, 0x008, 0);
constexpr VLXResult VLX_LLD_OPEN_FAILURE = VLX_RETURN_VALUE(1, 2, 0x009, 0);
constexpr VLXResult VLX_LLD_WR_PROTECT_ERROR = VLX_RETURN_VALUE(1, 2, 0x00A, 0);
constexpr VLXResult VLX_LLD_NO_UNLOCKED_BLK = VLX_RETURN_VALUE(1, 2, 0x00B, 0);
constexpr VLXResult VLX_LLD_NO_RESPONSE = VLX_RETURN_VALUE(1, 2, 0x00C, 0);
constexpr VLXResult VLX_LLD_OAM_ACCESS_ERROR = VLX_RETURN_VALUE(1, 2, 0x00D, 0);
constexpr VLXResult VLX_LLD_PAM_ACCESS_ERROR = VLX_RETURN_VALUE(1, 2, 0x00E, 0);
constexpr VLXResult VLX_LLD_UNLOCKED_BLK_NOT_EXIST = VLX_RETURN_VALUE(1, 2, 0x00F, 0);
constexpr VLXResult VLX_LLD_PI_PROGRAM_ERROR = VLX_RETURN_VALUE(1, 2, 0x010, 0);
constexpr VLXResult VLX_LLD_PI_ERASE_ERROR = VLX_RETURN_VALUE(1, 2, 0x011, 0);
constexpr VLXResult VLX_LLD_BLK_PROTECTION_ERROR = VLX_RETURN_VALUE(1, 2, 0x012, 0);
constexpr VLXResult VLX_LLD_OTP_ALREADY_LOCKED = VLX_RETURN_VALUE(1, 2, 0x013, 0);
constexpr VLXResult VLX_LLD_ALREADY_OPEN = VLX_RETURN_VALUE(1, 2, 0x014, 0);
constexpr VLXResult VLX_LLD_MALLOC_FAIL = VLX_RETURN_VALUE(1, 2, 0x015, 0);
constexpr VLXResult VLX_LLD_INVALID_BLOCK_STATE = VLX_RETURN_VALUE(1, 2, 0x016, 0);
constexpr VLXResult VLX_LLD_PI_READ_ERROR = VLX_RETURN_VALUE(1, 2, 0x017, 0);

// Plane bits in the minor part of the driver's words.
constexpr uint32_t VLX_LLD_1STPLN_PREV_ERROR = 0x1, VLX_LLD_1STPLN_CURR_ERROR = 0x2, VLX_LLD_2NDPLN_PREV_ERROR = 0x4,
                   VLX_LLD_2NDPLN_CURR_ERROR = 0x8;
constexpr uint32_t VLX_LLD_BAD_BLK_1STPLN = 0x1, VLX_LLD_BAD_BLK_2NDPLN = 0x2;

// --- Platform and OS adaptation (layers 3 and 4) ---
constexpr VLXResult VLX_PAM_SUCCESS = VLX_RETURN_VALUE(0, 3, 0, 0);
constexpr VLXResult VLX_PAM_CRITICAL_ERROR = VLX_RETURN_VALUE(1, 3, 0x001, 0);
constexpr VLXResult VLX_PAM_NOT_INITIALIZED = VLX_RETURN_VALUE(1, 3, 0x002, 0);
constexpr VLXResult VLX_PAM_NAND_PROBE_FAILED = VLX_RETURN_VALUE(1, 3, 0x003, 0);
constexpr VLXResult VLX_PAM_LFT_NOT_LINKED = VLX_RETURN_VALUE(1, 3, 0x004, 0);
constexpr VLXResult VLX_OAM_SUCCESS = VLX_RETURN_VALUE(0, 4, 0, 0);
constexpr VLXResult VLX_OAM_MISALIGNED_MEMORY = VLX_RETURN_VALUE(1, 4, 0x006, 0);
constexpr VLXResult VLX_OAM_EVENT_FAILURE = VLX_RETURN_VALUE(1, 4, 0x001, 0);

// --- Sector translation layer (layer 0) ---
constexpr VLXResult VLX_STL_SUCCESS = 0x00000000;
constexpr VLXResult VLX_STL_CLEAN_PAGE = 0x00000001;
constexpr VLXResult VLX_STL_ERROR = VLXResult(0x80000000u);
constexpr VLXResult VLX_STL_ALREADY_INITIALIZED = VLXResult(0x80000001u);
constexpr VLXResult VLX_STL_UNFORMATTED = VLXResult(0x80000002u);
constexpr VLXResult VLX_STL_CRITICAL_ERROR = VLXResult(0x80010000u);
constexpr VLXResult VLX_STL_OUT_OF_MEMORY = VLXResult(0x80010001u);
constexpr VLXResult VLX_STL_META_BROKEN = VLXResult(0x80010002u);
constexpr VLXResult VLX_STL_PROHIBIT_FORMAT_BY_GWL = VLXResult(0x80010003u);
constexpr VLXResult VLX_STL_UNSUPPORTED_IOCTL = VLXResult(0x80020000u);
constexpr VLXResult VLX_STL_INVALID_PARAM = VLXResult(0x80030000u);
constexpr VLXResult VLX_STL_INVALID_VOLUME_ID = VLXResult(0x80030001u);
constexpr VLXResult VLX_STL_INVALID_PARTITION_ID = VLXResult(0x80030002u);
constexpr VLXResult VLX_STL_INVALID_PARAM_OPMODE = VLXResult(0x80030003u);
constexpr VLXResult VLX_STL_INVALID_PAGE = VLXResult(0x80030004u);
constexpr VLXResult VLX_STL_INVALID_PARAM_FLAG = VLXResult(0x80030005u);
constexpr VLXResult VLX_STL_PARTITION_ERROR = VLXResult(0x80040000u);
constexpr VLXResult VLX_STL_PARTITION_NOT_OPENED = VLXResult(0x80040001u);
constexpr VLXResult VLX_STL_PARTITION_ALREADY_OPENED = VLXResult(0x80040002u);
constexpr VLXResult VLX_STL_PARTITION_TOO_MANY_OPENED = VLXResult(0x80040003u);
constexpr VLXResult VLX_STL_PARTITION_READ_ONLY = VLXResult(0x80040004u);
constexpr VLXResult VLX_STL_PARTITION_LOCKED = VLXResult(0x80040005u);
constexpr VLXResult VLX_STL_SEMAPHORE_ERROR = VLXResult(0x80050000u);
constexpr VLXResult VLX_STL_ACQUIRE_SM_ERROR = VLXResult(0x80050001u);
constexpr VLXResult VLX_STL_RELEASE_SM_ERROR = VLXResult(0x80050002u);
constexpr VLXResult VLX_STL_USERDATA_ERROR = VLXResult(0x80060000u);
constexpr VLXResult VLX_STL_WB_IS_NULL = VLXResult(0x80070000u);
constexpr VLXResult VLX_STL_WB_IS_FULL = VLXResult(0x80070001u);
constexpr VLXResult VLX_STL_WB_IS_WORN_OUT = VLXResult(0x80070002u);
constexpr VLXResult VLX_STL_ALREADY_DEFRAGMENTED = VLXResult(0x81000001u);
constexpr VLXResult VLX_STL_ERR_NO_LOG = VLXResult(0x8F000000u);
constexpr VLXResult VLX_STL_ERR_LOGGRP = VLXResult(0x8F000001u);
constexpr VLXResult VLX_STL_ERR_NEW_LOGGRP = VLXResult(0x8F000002u);
constexpr VLXResult VLX_STL_ERR_PMT = VLXResult(0x8F000003u);
constexpr VLXResult VLX_STL_ERR_PMT_NO_ENTRY = VLXResult(0x8F000004u);

// --- Control-code word ---
constexpr uint32_t VLX_IOCTL_CODE(uint32_t module, uint32_t function, uint32_t method, uint32_t access)
{
    return (module & 0x3FFFu) << 18 | (function & 0x3FFFu) << 4 | (method & 3u) << 2 | (access & 3u);
}
constexpr uint32_t VLX_MODULE_STL = 0, VLX_MODULE_BML = 1, VLX_MODULE_LLD = 2;
constexpr uint32_t VLX_METHOD_BUFFERED = 0, VLX_METHOD_IN_DIRECT = 1, VLX_METHOD_OUT_DIRECT = 2,
                   VLX_METHOD_INOUT_DIRECT = 3;
constexpr uint32_t VLX_ANY_ACCESS = 0, VLX_READ_ACCESS = 1, VLX_WRITE_ACCESS = 2;

// --- Limits ---
constexpr uint32_t VLX_MAX_VOLS = 2, VLX_MAX_DEVS = 4, VLX_DEVS_PER_VOL = 2, VLX_MAX_DIES = 2, VLX_MAX_WAYS = 2,
                   VLX_MAX_PLANES = 2, VLX_MAX_PHY_SCTS = 8, VLX_SECTOR_SIZE = 512, VLX_SPARE_SIZE = 16,
                   VLX_MAX_PHY_PGS = 128, VLX_MAX_BAD_BLKS = 820, VLX_UID_SIZE = 16, VLX_BML_MAX_PARTENTRY = 30;

// --- Partition table (512 bytes on flash, little-endian) ---
constexpr uint32_t VLX_PARTID_STL0 = 20, VLX_PARTID_STL7 = 27;
constexpr uint16_t VLX_BML_PI_ATTR_RW = 0x0001, VLX_BML_PI_ATTR_RO = 0x0002, VLX_BML_PI_ATTR_PROCESSOR_ID0 = 0x0004,
                   VLX_BML_PI_ATTR_PROCESSOR_ID1 = 0x0008, VLX_BML_PI_ATTR_LOCK = 0x0010,
                   VLX_BML_PI_ATTR_LOCKTIGHTEN = 0x0020, VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP0 = 0x0040,
                   VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP1 = 0x0080, VLX_BML_PI_ATTR_STL = 0x0100,
                   VLX_BML_PI_ATTR_DPW = 0x0200, VLX_BML_PI_ATTR_ENTRYPOINT = 0x0400, VLX_BML_PI_ATTR_SLC = 0x1000,
                   VLX_BML_PI_ATTR_MLC = 0x2000, VLX_BML_PI_ATTR_BOOTLOADING = 0x4000,
                   VLX_BML_PI_ATTR_PREWRITING = 0x8000;
constexpr uint16_t VLX_BML_LOCK_ATTR_MASK =
    VLX_BML_PI_ATTR_RW | VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCK | VLX_BML_PI_ATTR_LOCKTIGHTEN;

struct VLXPartEntry {
    uint16_t nID;
    uint16_t nAttr;
    uint16_t n1stVun;
    uint16_t nNumOfUnits;
    uint32_t nLoadAddr;
    uint32_t nReserved;
};

struct VLXPartI {
    char aSig[8];  // "VLXPARTI", no terminator
    uint32_t nVer;
    uint32_t nNumOfPartEntry;
    VLXPartEntry stPEntry[VLX_BML_MAX_PARTENTRY];
    uint8_t aRsv[16];
};

constexpr uint32_t VLX_PARTI_SIZE = 512, VLX_PARTENTRY_SIZE = 16, VLX_PIEXT_SIZE = 512, VLX_PIEXT_DATA_SIZE = 504;

struct VLXPIExt {
    uint32_t nID;
    uint32_t nSizeOfData;
    uint8_t nData[VLX_PIEXT_DATA_SIZE];
};

struct VLXChangePA {
    uint32_t nPartID;
    uint32_t nNewAttr;
};

struct VLXSLCBoundary {
    uint32_t nNumOfDies;
    uint32_t nLastSLCBlkNum[2];
    uint32_t nPILockValue[2];
};

struct BmlBMF {
    uint16_t nSbn;  // the bad block
    uint16_t nRbn;  // its replacement
};

struct VLXRsvrInfo {
    uint16_t nUPCB, nLPCB, nTPCB, nREF, n1stBlkOfRsv, nLastBlkOfRsv;
};

struct VLXBMInfo {
    uint32_t nNumOfDies;
    BmlBMF* pstBMF[VLX_MAX_DIES];
    uint32_t nNumOfBMFs[VLX_MAX_DIES];
    VLXRsvrInfo stRsvInfo[VLX_MAX_DIES];
};

struct VLXPairedBMInfo {
    VLXBMInfo stBMInfo;
    uint16_t* pstRCB[VLX_MAX_DIES];
    uint32_t nNumOfRCBs[VLX_MAX_DIES];
};

// --- Volume geometry ---
constexpr uint16_t VLX_LLD_FLEX_PLEXNAND = 0, VLX_LLD_SLC_NAND = 1, VLX_LLD_MLC_NAND = 2, VLX_LLD_SLC_PLEXNAND = 3;
constexpr uint16_t VLX_BML_FEATURE_NONE = 0, VLX_BML_FEATURE_LSB_RECOVERY_LOAD = 0x0001;

struct VLXVolSpec {
    uint16_t nPgsPerSLCUnit;
    uint16_t nPgsPerMLCUnit;
    uint8_t nSctsPerPg;
    uint8_t nNumOfWays;
    uint16_t nNumOfUsUnits;
    uint32_t bVolOpen;
    uint16_t nSparePerSct;
    uint8_t nDiesPerDev;
    uint8_t nPlnsPerDie;
    uint16_t nNANDType;
    uint16_t nFeature;
    uint32_t nSLCTLoadTime;
    uint32_t nMLCTLoadTime;
    uint32_t nSLCTProgTime;
    uint32_t nMLCTProgTime[2];
    uint32_t nTEraseTime;
    uint32_t nSLCPECycle;
    uint32_t nMLCPECycle;
    uint32_t b1stBlkOTP;
    uint32_t nUserOTPScts;
    uint32_t nSizeOfDumpBuf;
    uint16_t nRsvrBlksPerDie;
    uint16_t nPad;
    uint8_t nUID[VLX_UID_SIZE];
};

struct VLXFlashInfo {
    VLXVolSpec stVolSpec;
    VLXSLCBoundary stSLCBoundary[4];
};

// --- Spare buffer: 48 bytes of user spare data per 4K page ---
constexpr uint16_t VLX_LLD_BBM_META_MARK = 0xA5A5;
constexpr uint32_t VLX_SPARE_BUF_SIZE_4KB_PAGE = 4 + 12 + 2 * 16;

struct VLXSpareBufBase {
    uint16_t nBadMark;
    uint16_t nBMLMetaBase0;
    uint32_t nSTLMetaBase0;
    uint32_t nSTLMetaBase1;
    uint32_t nSTLMetaBase2;
};

struct VLXSpareBufExt {
    uint32_t nSTLMetaExt0, nSTLMetaExt1, nSTLMetaExt2, nSTLMetaExt3;
};

struct VLXSpareBuf {
    VLXSpareBufBase* pstSpareBufBase;
    uint32_t nNumOfMetaExt;
    VLXSpareBufExt* pstSTLMetaExt;
};

// --- Copy-back arguments ---
constexpr uint16_t VLX_BML_CPBK_SPARE_START_OFFSET = 0x4000;
constexpr uint32_t VLX_BML_CPBK_MAX_RNDINARG = 16;
constexpr uint16_t VLX_BML_CPBK_INVAILD_DATA = 0xFFFF;

struct BMLRndInArg {
    uint16_t nOffset;
    uint16_t nNumOfBytes;
    void* pBuf;
};
using LLDRndInArg = BMLRndInArg;

struct BMLCpBkArg {
    uint16_t nSrcVun, nDstVun, nSrcPgOffset, nDstPgOffset;
    uint32_t nRndInCnt;
    BMLRndInArg* pstRndInArg;
};

struct LLDCpBkArg {
    uint16_t nSrcPbn, nSrcPgOffset, nDstPbn, nDstPgOffset;
    uint32_t nRndInCnt;
    LLDRndInArg* pstRndInArg;
};

// --- LLD flag word ---
constexpr uint32_t VLX_LLD_FLAG_CMDIDX_MASK = 0x7;
constexpr uint32_t VLX_LLD_FLAG_1X_LOAD = 1, VLX_LLD_FLAG_1X_PLOAD = 2, VLX_LLD_FLAG_2X_LOAD = 3,
                   VLX_LLD_FLAG_2X_PLOAD = 4, VLX_LLD_FLAG_LSB_RECOVERY_LOAD = 5;
constexpr uint32_t VLX_LLD_FLAG_1X_PROGRAM = 0, VLX_LLD_FLAG_1X_CACHEPGM = 1, VLX_LLD_FLAG_2X_PROGRAM = 2,
                   VLX_LLD_FLAG_2X_CACHEPGM = 3, VLX_LLD_FLAG_OTP_PROGRAM = 4;
constexpr uint32_t VLX_LLD_FLAG_1X_CPBK_LOAD = 1, VLX_LLD_FLAG_1X_CPBK_PROGRAM = 2, VLX_LLD_FLAG_2X_CPBK_LOAD = 3,
                   VLX_LLD_FLAG_2X_CPBK_PROGRAM = 4;
constexpr uint32_t VLX_LLD_FLAG_1X_ERASE = 0, VLX_LLD_FLAG_2X_ERASE = 1;
constexpr uint32_t VLX_LLD_FLAG_1X_CHK_BADBLOCK = 1, VLX_LLD_FLAG_2X_CHK_BADBLOCK = 2;
constexpr uint32_t VLX_LLD_FLAG_DUMP_ON = 0x8, VLX_LLD_FLAG_BBM_META_BLOCK = 0x10, VLX_LLD_FLAG_ENABLE_INT = 0x20,
                   VLX_LLD_FLAG_ECC_OFF = 0x40, VLX_LLD_FLAG_TRANSFER = 0x80;
constexpr uint32_t VLX_LLD_FLAG_WR_NOBADMARK = 0x000, VLX_LLD_FLAG_WR_EBADMARK = 0x100,
                   VLX_LLD_FLAG_WR_WBADMARK = 0x200, VLX_LLD_FLAG_WR_LBADMARK = 0x300,
                   VLX_LLD_FLAG_BADMARK_MASK = 0x300;
constexpr uint32_t VLX_LLD_FLAG_USE_SPAREBUF = 0x400, VLX_LLD_FLAG_BACKUP_DATA = 0x800, VLX_LLD_FLAG_READ_ONLY = 0x1000,
                   VLX_LLD_FLAG_REMAIN_PREOP_STAT = 0x2000;
constexpr uint32_t VLX_LLD_FLAG_1ST_SCT_OFFSET_SHIFT = 24, VLX_LLD_FLAG_LAST_SCT_OFFSET_SHIFT = 16;

// --- BML flag word ---
constexpr uint32_t VLX_BML_FLAG_NONE = 0, VLX_BML_FLAG_NO_SEMAPHORE = 0x1, VLX_BML_FLAG_REFRESH_ALL = 0x1,
                   VLX_BML_FLAG_DUMP_CONTINUE = 0x1, VLX_BML_FLAG_EMERGENCY_MODE = 0x4, VLX_BML_FLAG_USE_SPAREBUF = 0x8,
                   VLX_BML_FLAG_DO_NOT_REFRESH = 0x8, VLX_BML_FLAG_LSB_RECOVERY_LOAD = 0x10, VLX_BML_FLAG_DUMP = 0x20,
                   VLX_BML_FLAG_ECC_OFF = 0x40, VLX_BML_FLAG_INFORM_DISTURBANCE_ERROR = 0x80,
                   VLX_BML_FLAG_FORCED_ERASE_REFRESH = 0x100, VLX_BML_FLAG_IGNORE_READ_DISTURBANCE = 0x1000,
                   VLX_BML_FLAG_DUMP_FIRST = 0;
constexpr uint32_t VLX_BML_INIT_FORMAT = 0, VLX_BML_REPARTITION = 0x1, VLX_BML_AUTO_ADJUST_PARTINFO = 0x10,
                   VLX_BML_FORCED_INIT = 0x1;

// --- Device description and driver table ---
struct VLXDevSpec {
    uint16_t nNumOfBlks;
    uint16_t nNumOfPlanes;
    uint16_t nBlksForSLCArea[VLX_MAX_DIES];
    uint16_t nSparePerSct;
    uint16_t nSctsPerPG;
    uint16_t nNumOfBlksIn1stDie;
    uint16_t nDID;
    uint16_t nPgsPerBlkForSLC;
    uint16_t nPgsPerBlkForMLC;
    uint16_t nNumOfDies;
    uint16_t nUserOTPScts;
    uint32_t b1stBlkOTP;
    uint16_t nRsvBlksInDev;
    uint16_t nPad0;
    uint8_t* pPairedPgMap;
    uint8_t* pLSBPgMap;
    uint16_t nNANDType;
    uint16_t nPgBufToDataRAMTime;
    uint32_t bCachePgm;
    uint32_t nSLCTLoadTime;
    uint32_t nMLCTLoadTime;
    uint32_t nSLCTProgTime;
    uint32_t nMLCTProgTime[2];
    uint32_t nTEraseTime;
    uint32_t nWrTranferTime;
    uint32_t nRdTranferTime;
    uint32_t nSLCPECycle;
    uint32_t nMLCPECycle;
    uint8_t nUID[VLX_UID_SIZE];
};

struct LLDPlatformInfo {
    uint32_t nType;
    uint32_t nAddrOfCmdReg, nAddrOfAdrReg, nAddrOfReadIDReg, nAddrOfStatusReg;
    uint32_t nCmdOfReadID, nCmdOfReadPage, nCmdOfReadStatus, nMaskOfRnB;
};

struct VLXLLDStat {
    uint32_t nCounters[11];
};

struct LLDProtectionArg {
    uint32_t nStartBlk;
    uint32_t nBlks;
};

struct VlxVolParm;

struct VLXLowFuncTbl {
    VLXResult (*LLD_Init)(uint32_t nFlag);
    VLXResult (*LLD_Open)(uint32_t nDev, const VlxVolParm* pParam, uint32_t nFlag);
    VLXResult (*LLD_Close)(uint32_t nDev, uint32_t nFlag);
    VLXResult (*LLD_Erase)(uint32_t nDev, uint32_t* pnPbn, uint32_t nNumOfBlks, uint32_t nFlag);
    VLXResult (*LLD_ChkBadBlk)(uint32_t nDev, uint32_t nPbn, uint32_t nFlag);
    VLXResult (*LLD_FlushOp)(uint32_t nDev, uint32_t nDie, uint32_t nFlag);
    VLXResult (*LLD_GetDevSpec)(uint32_t nDev, VLXDevSpec* pstDevSpec, uint32_t nFlag);
    VLXResult (*LLD_Read)(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                          uint32_t nFlag);
    VLXResult (*LLD_ReadOptimal)(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                                 uint32_t nFlag);
    VLXResult (*LLD_Write)(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                           uint32_t nFlag);
    VLXResult (*LLD_CopyBack)(uint32_t nDev, LLDCpBkArg* pstCpArg, uint32_t nFlag);
    VLXResult (*LLD_GetPrevOpData)(uint32_t nDev, uint8_t* pMBuf, VLXSpareBuf* pSBuf, uint32_t nDie, uint32_t nFlag);
    VLXResult (*LLD_IOCtl)(uint32_t nDev, uint32_t nCode, uint8_t* pBufI, uint32_t nLenI, uint8_t* pBufO,
                           uint32_t nLenO, uint32_t* pByteRet);
    VLXResult (*LLD_InitLLDStat)();
    VLXResult (*LLD_GetStat)(VLXLLDStat* pstStat);
    VLXResult (*LLD_GetBlockInfo)(uint32_t nDev, uint32_t nPbn, uint32_t* pBlockType, uint32_t* pPgsPerBlk);
    VLXResult (*LLD_GetNANDCtrllerInfo)(uint32_t nDev, LLDPlatformInfo* pLLDPltInfo);
};
