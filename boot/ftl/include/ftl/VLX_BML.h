// The block management layer: volumes of virtual units and pages over the NAND devices,
// bad blocks hidden behind each die's reservoir, the partition table, OTP, formatting,
// deferred chip errors turned into replacements, and the raw flash dump.
#pragma once

#include "ftl/VLX_Types.h"

#include <cstdint>

// Control codes of VLX_BML_IOCtl.
constexpr uint32_t VLX_BML_IOCTL_UNLOCK_WHOLEAREA = 0x40016, VLX_BML_IOCTL_LOCK_FOREVER = 0x40026,
                   VLX_BML_IOCTL_CHANGE_PART_ATTR = 0x40036, VLX_BML_IOCTL_GET_BMI = 0x40041,
                   VLX_BML_IOCTL_SET_WTIME4ERR = 0x40056, VLX_BML_IOCTL_GET_OTP_INFO = 0x40066,
                   VLX_BML_IOCTL_OTP_LOCK = 0x40076, VLX_BML_IOCTL_GET_SLC_BOUNDARY = 0x40089,
                   VLX_BML_IOCTL_FIX_SLC_BOUNDARY = 0x40096, VLX_BML_IOCTL_GET_OPMODE_STAT = 0x400A5,
                   VLX_BML_IOCTL_SET_NONBLOCKING = 0x400BA, VLX_BML_IOCTL_SET_BLOCKING = 0x400CA,
                   VLX_BML_IOCTL_GET_NUMOFERB = 0x400D1, VLX_BML_IOCTL_GET_PAIRED_BMI = 0x400E1;

constexpr uint32_t VLX_BML_OTP_1ST_BLK_LOCKED = 0x01, VLX_BML_OTP_1ST_BLK_UNLKED = 0x02,
                   VLX_BML_OTP_OTP_BLK_LOCKED = 0x10, VLX_BML_OTP_OTP_BLK_UNLKED = 0x20;
constexpr uint32_t VLX_BML_OTP_LOCK_1ST_BLK = 0x1, VLX_BML_OTP_LOCK_OTP_BLK = 0x2;
constexpr uint32_t VLX_BML_DUMP_OTP_PDEV_SHIFTBIT = 24, VLX_BML_DUMP_OTP_DIE_SHIFTBIT = 16,
                   VLX_BML_DUMP_OTP_MASK = 0xFF;

// Flash dump.
constexpr uint32_t VLX_DUMP_VOLUME = 0, VLX_DUMP_PARTITION = 1, VLX_DUMP_RESERVOIR_ONLY = 2;
constexpr uint32_t VLX_DUMP_SLC_BLOCK = 0, VLX_DUMP_MLC_BLOCK = 1;
constexpr uint32_t VLX_DUMP_HDR_VER = 0x01000000;
constexpr uint32_t VLX_DUMP_VOL_HDR_SIZE = 35652, VLX_DUMP_DIE_HDR_SIZE = 8892, VLX_DUMP_PENTRY_SIZE = 20,
                   VLX_DUMP_MAX_PENTRY = 442;

struct VLXDumpPEList {
    uint32_t nNumOfPEntry;
    VLXPartEntry stPEntry[VLX_BML_MAX_PARTENTRY];
};

VLXResult VLX_BML_Init(uint32_t nFlag);
VLXResult VLX_BML_Open(uint32_t nVol, uint32_t nFlag);
VLXResult VLX_BML_Close(uint32_t nVol, uint32_t nFlag);
VLXResult VLX_BML_GetVolSpec(uint32_t nVol, VLXVolSpec* pstVolSpec, uint32_t nFlag);
VLXResult VLX_BML_LoadPIEntry(uint32_t nVol, uint32_t nID, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit,
                              VLXPartEntry* pstPartEntry);
VLXResult VLX_BML_GetVirUnitInfo(uint32_t nVol, uint32_t nVun, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit);
VLXResult VLX_BML_GetFullPartI(uint32_t nVol, VLXPartI* pstPartI);
VLXResult VLX_BML_AcquireSM(uint32_t nVol);
VLXResult VLX_BML_ReleaseSM(uint32_t nVol);
uint32_t VLX_BML_GetPairedVPgOff(uint32_t nVol, uint32_t nVPgOff);
uint32_t VLX_BML_GetVPgOffOfLSBPg(uint32_t nVol, uint32_t nVPgOff);

VLXResult VLX_BML_Read(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                       uint32_t nFlag);
VLXResult VLX_BML_ReadScts(uint32_t nVol, uint32_t nVpn, uint32_t n1stSecOff, uint32_t nNumOfScts, uint8_t* pMBuf,
                           VLXSpareBuf* pSBuf, uint32_t nFlag);
VLXResult VLX_BML_Write(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                        uint32_t nFlag);
VLXResult VLX_BML_Erase(uint32_t nVol, uint32_t* pVun, uint32_t nNumOfUnits, uint32_t nFlag);
VLXResult VLX_BML_CopyBack(uint32_t nVol, BMLCpBkArg** pstBMLCpArg, uint32_t nFlag);
VLXResult VLX_BML_FlushOp(uint32_t nVol, uint32_t nFlag);

VLXResult VLX_BML_IOCtl(uint32_t nVol, uint32_t nCode, uint8_t* pBufIn, uint32_t nLenIn, uint8_t* pBufOut,
                        uint32_t nLenOut, uint32_t* pBytesReturned);
VLXResult VLX_BML_OTPRead(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                          uint32_t nFlag);
VLXResult VLX_BML_OTPWrite(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                           uint32_t nFlag);
VLXResult VLX_BML_Format(uint32_t nVol, VLXPartI* pstPartI, uint32_t nFlag);
VLXResult VLX_BML_AdjustPartInfo(uint32_t nVol, VLXPartI* pstPartIIn, VLXPartI* pstPartIOut, VLXFlashInfo* pstFlashInfo,
                                 uint32_t nFlag);
VLXResult VLX_BML_StorePIExt(uint32_t nVol, VLXPIExt* pPIExt, uint32_t nFlag);
VLXResult VLX_BML_LoadPIExt(uint32_t nVol, VLXPIExt* pPIExt, uint32_t nFlag);
VLXResult VLX_BML_EraseRefresh(uint32_t nVol, uint32_t nNumOfUnit, uint32_t nFlag);
VLXResult VLX_BML_SetPartAttrChg(uint32_t nVol, uint32_t nPartID, uint32_t bSet, uint32_t nFlag);
uint32_t VLX_BML_GetPartAttrChg(uint32_t nVol, uint32_t nPartID, uint32_t nFlag);
VLXResult VLX_BML_ResumeOp(uint32_t nVol);

VLXResult VLX_BML_Dump(uint32_t nVol, uint32_t nDumpType, uint32_t nDumpOrder, VLXDumpPEList* pstPEList, uint8_t* pBuf,
                       uint32_t* pBytesReturned);
VLXResult VLX_BML_GetDumpSize(uint32_t nVol, uint32_t* pnDumpSize);
