// Low-level driver of the 4K-page Plexnand chip. Every operation issues its command and
// returns; the next operation on the same die (or FlushOp) waits for the chip and reports
// how the earlier one ended, as a "previous operation" status word.
#pragma once

#include "ftl/VLX_Types.h"

#include <cstdint>

// Register offsets from the chip base (16-bit registers).
constexpr uint32_t VLX_ZPN_4K_DATA_MB00 = 0x00400, VLX_ZPN_4K_DATA_SB00 = 0x10020, VLX_ZPN_4K_MID = 0x1E000,
                   VLX_ZPN_4K_DID = 0x1E002, VLX_ZPN_4K_START_ADDR1 = 0x1E200, VLX_ZPN_4K_START_ADDR2 = 0x1E202,
                   VLX_ZPN_4K_START_ADDR8 = 0x1E20E, VLX_ZPN_4K_START_BUF = 0x1E400, VLX_ZPN_4K_CMD = 0x1E440,
                   VLX_ZPN_4K_SYS_CONF1 = 0x1E442, VLX_ZPN_4K_CTRL_STAT = 0x1E480, VLX_ZPN_4K_INT = 0x1E482,
                   VLX_ZPN_4K_START_BLK_ADDR = 0x1E498, VLX_ZPN_4K_WR_PROTECT_STAT = 0x1E49C,
                   VLX_ZPN_4K_ECC_STAT = 0x1FE00;
constexpr uint16_t VLX_ZPN_4K_START_BUF_DEFAULT = 0x0800;
constexpr uint32_t VLX_ZPN_4K_BUSYWAIT_TIME_LIMIT = 10000000, VLX_ZPN_4K_WR_PROTECT_TIME_LIMIT = 25000000;
constexpr uint16_t VLX_ZPN_4K_ECC_READ_DISTURBANCE = 0x0E0E;
constexpr uint32_t VLX_ZPN_4K_NUM_OF_BAD_MARK_PAGES = 2, VLX_ZPN_4K_OTP_PAGE_OFFSET = 49,
                   VLX_ZPN_4K_UID_PAGE_OFFSET = 60;
constexpr uint16_t VLX_ZPN_4K_VALID_BLK_MARK = 0xFFFF;
constexpr uint32_t VLX_ZPN_4K_PREOP_ERROR = 0xEEEEEEEEu;

// Commands.
constexpr uint16_t VLX_ZPN_4K_CMD_LOAD = 0x0000, VLX_ZPN_4K_CMD_SUPERLOAD = 0x0003, VLX_ZPN_4K_CMD_PROGRAM = 0x0080,
                   VLX_ZPN_4K_CMD_CACHE_PGM = 0x007F, VLX_ZPN_4K_CMD_ERASE = 0x0094,
                   VLX_ZPN_4K_CMD_UNLOCK_BLOCK = 0x0023, VLX_ZPN_4K_CMD_UNLOCK_ALLBLOCK = 0x0027,
                   VLX_ZPN_4K_CMD_LOCK_BLOCK = 0x002A, VLX_ZPN_4K_CMD_LOCK_TIGHT = 0x002C,
                   VLX_ZPN_4K_CMD_OTP_ACCESS = 0x0065, VLX_ZPN_4K_CMD_HOT_RESET = 0x00F3,
                   VLX_ZPN_4K_CMD_RST_NFCORE = 0x00F0, VLX_ZPN_4K_CMD_NONE = 0xFFFF;

// Pending-operation codes.
constexpr uint16_t VLX_ZPN_4K_PREOP_NONE = 0, VLX_ZPN_4K_PREOP_READ = 1, VLX_ZPN_4K_PREOP_CPBK_LOAD = 2,
                   VLX_ZPN_4K_PREOP_CACHE_PGM = 3, VLX_ZPN_4K_PREOP_PROGRAM = 4, VLX_ZPN_4K_PREOP_CPBK_PGM = 5,
                   VLX_ZPN_4K_PREOP_ERASE = 6, VLX_ZPN_4K_PREOP_IOCTL = 7, VLX_ZPN_4K_PREOP_HOTRESET = 8;

// Lock states.
constexpr uint16_t VLX_LLD_BLK_STAT_LOCKED_TIGHT = 1, VLX_LLD_BLK_STAT_LOCKED = 2, VLX_LLD_BLK_STAT_UNLOCKED = 4,
                   VLX_LLD_BLK_STAT_MASK = 7;

// Control codes.
constexpr uint32_t VLX_LLD_IOCTL_PI_READ = 0x8000D, VLX_LLD_IOCTL_PI_WRITE = 0x8001E, VLX_LLD_IOCTL_OTP_LOCK = 0x8005E,
                   VLX_LLD_IOCTL_OTP_GET_INFO = 0x8006D, VLX_LLD_IOCTL_LOCK_TIGHT = 0x8007E,
                   VLX_LLD_IOCTL_LOCK_BLOCK = 0x8008E, VLX_LLD_IOCTL_GET_LOCK_STAT = 0x8009D,
                   VLX_LLD_IOCTL_UNLOCK_BLOCK = 0x800AC, VLX_LLD_IOCTL_UNLOCK_ALLBLK = 0x800BC,
                   VLX_LLD_IOCTL_HOT_RESET = 0x800CC, VLX_LLD_IOCTL_CORE_RESET = 0x800DC,
                   VLX_LLD_IOCTL_OTP_ACCESS = 0x800EC, VLX_LLD_IOCTL_PI_ACCESS = 0x800FC;
constexpr uint32_t VLX_LLD_OTP_LOCK_1ST_BLK = 1, VLX_LLD_OTP_LOCK_OTP_BLK = 2;
constexpr uint32_t VLX_LLD_OTP_1ST_BLK_LOCKED = 0x01, VLX_LLD_OTP_1ST_BLK_UNLKED = 0x02,
                   VLX_LLD_OTP_OTP_BLK_LOCKED = 0x10, VLX_LLD_OTP_OTP_BLK_UNLKED = 0x20;

// Caller codes placed in bits 16-31 of the die argument of FlushOp.
constexpr uint32_t VLX_ZPN_4K_CALLER_READ = 1, VLX_ZPN_4K_CALLER_CPBK_LOAD = 2, VLX_ZPN_4K_CALLER_WRITE = 4,
                   VLX_ZPN_4K_CALLER_CPBK_PGM = 5, VLX_ZPN_4K_CALLER_ERASE = 6, VLX_ZPN_4K_CALLER_OTP_LOCK = 7;

struct VlxVolParm;

VLXResult VLX_ZPN_4K_Init(uint32_t nFlag);
VLXResult VLX_ZPN_4K_Open(uint32_t nDev, const VlxVolParm* pParam, uint32_t nFlag);
VLXResult VLX_ZPN_4K_Close(uint32_t nDev, uint32_t nFlag);
VLXResult VLX_ZPN_4K_Erase(uint32_t nDev, uint32_t* pnPbn, uint32_t nNumOfBlks, uint32_t nFlag);
VLXResult VLX_ZPN_4K_ChkBadBlk(uint32_t nDev, uint32_t nPbn, uint32_t nFlag);
VLXResult VLX_ZPN_4K_FlushOp(uint32_t nDev, uint32_t nDie, uint32_t nFlag);
VLXResult VLX_ZPN_4K_GetDevSpec(uint32_t nDev, VLXDevSpec* pstDevSpec, uint32_t nFlag);
VLXResult VLX_ZPN_4K_Read(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                          uint32_t nFlag);
VLXResult VLX_ZPN_4K_ReadOptimal(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                                 uint32_t nFlag);
VLXResult VLX_ZPN_4K_Write(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                           uint32_t nFlag);
VLXResult VLX_ZPN_4K_CopyBack(uint32_t nDev, LLDCpBkArg* pstCpArg, uint32_t nFlag);
VLXResult VLX_ZPN_4K_GetPrevOpData(uint32_t nDev, uint8_t* pMBuf, VLXSpareBuf* pSBuf, uint32_t nDie, uint32_t nFlag);
VLXResult VLX_ZPN_4K_IOCtl(uint32_t nDev, uint32_t nCode, uint8_t* pBufI, uint32_t nLenI, uint8_t* pBufO,
                           uint32_t nLenO, uint32_t* pByteRet);
VLXResult VLX_ZPN_4K_InitLLDStat();
VLXResult VLX_ZPN_4K_GetStat(VLXLLDStat* pstStat);
VLXResult VLX_ZPN_4K_GetBlockInfo(uint32_t nDev, uint32_t nPbn, uint32_t* pBlockType, uint32_t* pPgsPerBlk);
VLXResult VLX_ZPN_4K_GetPlatformInfo(uint32_t nDev, LLDPlatformInfo* pLLDPltInfo);
// Fills a volume's low-level function table with the driver's 17 operations, in the
// table's order.
void VLX_ZPN_4K_LinkLFT(VLXLowFuncTbl& t);

// The 48 bytes of user spare data of a page, spread as 6 bytes over each sector's spare.
void VLX_ZPN_4K_PackSpare(const VLXSpareBuf* pSBuf, uint8_t* pUser48);
void VLX_ZPN_4K_UnpackSpare(const uint8_t* pUser48, VLXSpareBuf* pSBuf);
