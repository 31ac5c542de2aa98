// The block management layer's contexts and the functions its files share: address
// translation, deferred errors, locks, the non-blocking mode and the bad-block manager with
// the helpers of its reservoir files. Not for callers of the layer.
#pragma once

#include "base/le_bytes.h"
#include "ftl/VLX1OAM.h"
#include "ftl/VLX1PAM.h"
#include "ftl/VLX_BML.h"

#include <cstdint>

// Last operations of a die (Part of the deferred-error handling).
constexpr uint16_t BML_OP_NONE = 0, BML_OP_PROGRAM = 1, BML_OP_ERASE = 2, BML_OP_READ = 4;

// Order bits the layer adds to driver flags of a request's calls.
constexpr uint32_t BML_LLD_FLAG_FIRST_CALL = 0x4000, BML_LLD_FLAG_NEXT_CALL = 0x8000;

// Bad-block manager constants.
constexpr uint32_t BML_HANDLE_WRITE_ERROR = 1, BML_HANDLE_ERASE_ERROR = 2, BML_RECOVER_PREV_ERROR = 0x10000;
constexpr uint16_t BML_BADMARKV_ERASEERR = 0x2222, BML_BADMARKV_WRITEERR = 0x4444, BML_VALID_BLK_MARK = 0xFFFF;
constexpr uint32_t BML_META_DATA = 1, BML_USER_DATA = 2;
constexpr uint32_t BML_FLAG_ERL_UPDATE = 1, BML_FLAG_ERL_PROGRAM = 2, BML_FLAG_ERL_DELETE = 3,
                   BML_FLAG_ERL_FORCED_PROGRAM = 4, BML_FLAG_ERL_UPCB_DELETE = 5;
constexpr uint32_t BML_FLAG_REFRESH_PARTIAL = 1, BML_FLAG_REFRESH_ALL = 2, BML_FLAG_NOTICE_READ_ERROR = 4,
                   BML_FLAG_REFRESH_USER = 8;
constexpr uint32_t BML_TYPE_LPCB = 1, BML_TYPE_UPCB = 2, BML_TYPE_TPCB = 4;
constexpr uint16_t BML_TYPE_INIT_CREATE = 0x0000, BML_TYPE_WRITE_ERR = 0x0011, BML_TYPE_ERASE_ERR = 0x0022,
                   BML_TYPE_LOCK_ERR = 0x0044, BML_TYPE_UPDATE_PIEXT = 0x1100, BML_TYPE_UPDATE_ERL = 0x2200;
constexpr uint16_t BML_PROGINFO_UPDATED = 1, BML_PROGINFO_COPIED = 2;
constexpr uint32_t BML_FLAG_PREV_DATA = 2, BML_FLAG_NEXT_PREV_DATA = 1;
constexpr uint32_t BML_FLAG_GET_BMI = 1, BML_FLAG_GET_PAIRED_BMI = 2;
constexpr uint32_t BML_SLC_RESERVOIR = 1, BML_MLC_RESERVOIR = 2, BML_HYBRID_RESERVOIR = 3;
constexpr uint32_t BML_RSV_PCB_BLKS = 3, BML_RSV_REF_BLKS = 1, BML_RSV_META_BLKS = 4;
constexpr uint32_t BML_NUM_OF_META_PGS = 3, BML_META_SET_PGS = 4;
constexpr uint32_t BML_PCH_SCT_OFF = 0, BML_PIA_SCT_OFF = 1, BML_ERL_SCT_OFF = 2, BML_BAB_SCT_OFF = 3;
constexpr uint32_t BML_NUM_OF_BMS_4KB_PG = 10, BML_BMFS_PER_BMS = 127, BML_MAX_ERL_ITEM = 127;
constexpr uint32_t BML_BAB_BYTES_4KB_PG = 106;
constexpr uint32_t BML_BLKS_PER_BADUNIT = 32;
constexpr uint32_t BML_PARTIAL_REFRESH_CNT = 16;

// Non-blocking modes: the operations whose last call on a way ends with an interrupt.
constexpr uint8_t VLX_BML_NBM_ALL_OPS = 15, VLX_BML_NBM_NO_READ = 14;

struct BmlPreOpLog {
    uint16_t nOpType;
    uint16_t nSbn;
    uint32_t nPgOffset;
    uint32_t nFlag;
};

struct BmlBMI {
    uint16_t nNumOfBMFs;
    uint16_t nNumOfRCBs;
};

struct BmlBadUnit {
    uint16_t n1stBMFIdx;
    uint16_t nNumOfBMFs;
};

struct BmlERBlkInfo {
    uint16_t nSbn;
    uint16_t nProgInfo;
};

struct BmlERL {
    uint16_t nCnt;
    uint16_t nRsv;
    BmlERBlkInfo astERBlkInfo[BML_MAX_ERL_ITEM];
};

struct BmlReservoirSh {
    uint16_t nUPCBSbn, nLPCBSbn, nTPCBSbn, nREFSbn;
    uint32_t nGlobalPCBAge, nUPcbAge, nLPcbAge;
    uint16_t nNextUPCBPgOff, nNextLPCBPgOff, nNextREFPgOff;
    uint8_t nFirstUpdateUPCB, nFirstUpdateLPCB;
    uint16_t nERLCntInRAM;
    uint32_t bKeepLPCB, bKeepUPCB;
};

struct BmlReservoir {
    BmlBMI* pstBMI;
    BmlBMF* pstBMF;  // sorted by nSbn
    uint32_t nBMFCapacity;
    uint8_t* pBABitMap;  // one bit per reservoir block, most significant first
    uint32_t nNumOfBUMap;
    BmlBadUnit* pBUMap;
    BmlERL* pstERL;
    uint32_t n1stSbnOfRsvr, nLastSbnOfRsvr, n1stSbnOfMLC;
    uint32_t nRsvrType;
    uint32_t nNumOfRsvrInSLC, nNumOfRsvrInMLC;
    uint8_t* pMBuf;
    VLXSpareBuf* pSBuf;
};

struct BmlDieCxt {
    BmlPreOpLog* pstPreOp;
    uint8_t* pPreOpMBuf;
    VLXSpareBuf* pPreOpSBuf;
    BmlPreOpLog* pstNextPreOp;
    uint8_t* pNextPreOpMBuf;
    VLXSpareBuf* pNextPreOpSBuf;
    BmlReservoirSh* pstRsvSh;
    BmlReservoir* pstRsv;
    uint32_t nCntRDErr;
    uint16_t nNumOfLLDOp;
    uint16_t nPrevPartID;
    VLXResult* pnRetOfPartI;
    uint32_t bPrevErr;
    VLXResult nPrevErrRet;
    uint16_t nCurPbn[VLX_MAX_PLANES];
    uint16_t nCurSbn[VLX_MAX_PLANES];
    uint8_t* pMBuf;
    VLXSpareBuf* pSBuf;
    // The die's own copies of the pages its two last programs wrote, so a deferred failure
    // is repaired with the data that was programmed, whatever the caller has done since.
    uint8_t* apKeptMBuf[2];
    VLXSpareBuf* apKeptSBuf[2];
};

struct BmlDevCxt {
    uint16_t nDevNo;
    uint16_t nRsvBits;
    uint32_t nOTPStatus;
    uint32_t nNumOfSLCBlksInDie[VLX_MAX_DIES];
    BmlDieCxt* pstDie[VLX_MAX_DIES];
};

struct BmlAddrLog {
    uint32_t nPDev, nPgOffset, nDieIdx, nRdFlag;
    uint8_t* pMBuf;
    uint8_t* pExtraMBuf;
    VLXSpareBuf* pSBuf;
    VLXSpareBuf stExtraSBuf;
};

struct BmlNBCxt {
    uint32_t nIntBit;
    uint32_t nStartWay;
};

struct BmlDumpLog {
    uint16_t nPDev, nDieIdx;
    uint32_t nSeqOrder;
    uint32_t bOTPBlk, bPIBlk, bDataBlk;
    uint32_t nPEntryNum;
    uint32_t nPbn;
    uint8_t* pPageBuf;
    uint8_t* pHeader;
    uint32_t bOpenedDevices;
    uint32_t nDumpType;
};

struct BmlVolCxt {
    uint32_t* pbUseSharedMemory;
    uint32_t* pnSharedOpenCnt;
    uint32_t n1stVpnOfMLC;
    uint32_t nSftDDP, nDDPMask;
    uint32_t nNumOfDev, nNumOfPlane, nNumOfDieInDev, nNumOfBlksInDie, nNumOfBlksInDev;
    uint32_t nNumOfWays, nNumOfSLCUnit, nNumOfUsBlks, nNumOfPgsInSLCBlk, nNumOfPgsInMLCBlk;
    uint32_t nLastVpn, nLastUnit, nSctsPerPg;
    uint32_t nMaskPDev, nMaskWays, nMaskSLCPgs, nMaskMLCPgs;
    uint32_t nSftNumOfBlksInDie, nSftNumOfWays, nSftNumOfDev, nSftNumOfPln, nSftSLC, nSftMLC;
    uint32_t bVolOpen, nOpenCnt;
    uint32_t nSizeOfVPage, nSizeOfPage, nSparePerSct;
    uint32_t bPreProgram, bOTPEmul, bOTPEnable, b1stBlkOTP;
    uint8_t* pPairedPgMap;
    uint8_t* pLSBPgMap;
    uint32_t nSM, nNBEvent, nNumOfRsvrBlks, bCachedProgram, bNonBlkMode;
    uint16_t nNANDType, nPgBufToDataRAMTime;
    uint32_t nSLCTLoadTime, nMLCTLoadTime, nSLCTProgTime, nMLCTProgTime[2], nTEraseTime;
    uint32_t nWrTranferTime, nRdTranferTime, nSLCPECycle, nMLCPECycle;
    uint8_t nUID[VLX_UID_SIZE];
    uint32_t bUseSM;
    uint16_t nDID, nUserOTPScts;
    VLXPartI* pstPartI;
    VLXPIExt* pPIExt;
    BmlAddrLog* pstAddr;
    BmlNBCxt* pstNBCxt;
    BmlDumpLog* pstDumpLog;
    VLXLowFuncTbl stLFT;  // the read slot holds the driver's optimal read
    uint32_t bPIAdjusted;
};

// Where a virtual page lives: way, device, die, unit and page in the block.
struct VAddr {
    uint32_t nWay, nDie, nDev, nPg, nVun;
};

// Global records.
BmlVolCxt* GetVolCxt(uint32_t nVol);
BmlDevCxt* GetDevCxt(uint32_t nDev);
BmlDevCxt** GetDevCxtSlot(uint32_t nDev);
VLXLowFuncTbl* GetLFT(uint32_t nVol);
uint32_t* GetGlobalSM(uint32_t nVol);
uint32_t* GetPAChgFlag(uint32_t nVol, uint32_t nPartID);
bool IsOpenedDev(uint32_t nDev);
bool GetPartID(const BmlVolCxt* pstVol, uint32_t nVun, uint32_t* pnID);
// The entry index holding `nVun`, scanning from the last entry, or -1.
int32_t GetPartIdx(const BmlVolCxt* pstVol, uint32_t nVun);
uint32_t GetShfValue(uint32_t n);

// Devices of a volume: opened for open, get-spec, format and dump; closed again.
VLXResult OpenDevices(uint32_t nVol);
VLXResult CloseDevices(uint32_t nVol);
bool VolIsUsable(uint32_t nVol);

// Address translation.
uint32_t SbnOfUnit(const BmlVolCxt* pstVol, uint32_t nDie, uint32_t nVun, uint32_t nPln);
uint32_t MapSbn(const BmlVolCxt* pstVol, const BmlDieCxt* pstDie, uint32_t nSbn);
VAddr DecodeVpn(const BmlVolCxt* pstVol, uint32_t nVol, uint32_t nVpn);
// Volume number, open volume and a page range inside the volume.
VLXResult CheckRange(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs);

// Deferred errors.
VLXResult BML_FlushDie(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nDev, uint32_t nDie, VLXResult* pnRaw = nullptr);
VLXResult HandlePrevError(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nDev, uint32_t nDie, VLXResult nLLDRet,
                          bool bInWrite);
VLXResult FlushVolume(uint32_t nVol);
void RecordProgram(BmlDieCxt* pstDie, uint32_t nSbn, uint32_t nPg, uint32_t nFlag, const uint8_t* pMBuf,
                   const VLXSpareBuf* pSBuf, uint32_t nSizeOfPage);
void RecordOp(BmlDieCxt* pstDie, uint16_t nOp, uint32_t nSbn, uint32_t nPg, uint32_t nFlag);

// Lock codes applied to the units of a partition entry.
VLXResult ApplyLockToUnits(uint32_t nVol, uint32_t nLLDCode, uint32_t n1stVun, uint32_t nNumOfUnits);
VLXResult GetLockState(uint32_t nDev, uint32_t nPbn, uint32_t* pnState);
VLXResult LLDLock(uint32_t nDev, uint32_t nLLDCode, uint32_t nPbn);
uint32_t BML_OtpState(uint32_t nDev);
VLXResult CheckPartInfoTable(const BmlVolCxt* pstVol, const VLXPartI* pstPartI);

// On-flash records, field by field, little-endian.
void EncodePartI(const VLXPartI* pstPartI, uint8_t* p);
void DecodePartI(const uint8_t* p, VLXPartI* pstPartI);
void EncodePIExt(const VLXPIExt* pPIExt, uint8_t* p);
void DecodePIExt(const uint8_t* p, VLXPIExt* pPIExt);

// Non-blocking mode: wrappers of the driver's data operations that end each request's last
// call on a way with an interrupt and wait for it.
VLXResult NBM_SetNonBlocking(uint32_t nVol, uint8_t nMode);
VLXResult NBM_SetBlocking(uint32_t nVol);

VLXResult VLX_NBM_Read(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                       uint32_t nFlag);
VLXResult VLX_NBM_Write(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                        uint32_t nFlag);
VLXResult VLX_NBM_CopyBack(uint32_t nDev, LLDCpBkArg* pstCpArg, uint32_t nFlag);
VLXResult VLX_NBM_Erase(uint32_t nDev, uint32_t* pnPbn, uint32_t nNumOfBlks, uint32_t nFlag);

// The bad-block manager: each die's reservoir of spare blocks, the pool control blocks that
// keep its tables on flash, replacement of blocks that fail, erase refresh, and the mount
// that finds the newest complete copy of every table.
VLXResult VLX_BBM_Mount(BmlVolCxt* pstVol, BmlDevCxt* pstDev, VLXPartI* pstPI, VLXPIExt* pstPExt);
VLXResult VLX_BBM_Format(BmlVolCxt* pstVol, BmlDevCxt* pstDev, VLXPartI* pstPI);
VLXResult VLX_BBM_Repartition(BmlVolCxt* pstVol, BmlDevCxt* pstDev, VLXPartI* pstPI);
VLXResult VLX_BBM_UnlockRsvr(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie);
VLXResult VLX_BBM_UpdatePIExt(BmlVolCxt* pstVol, BmlDevCxt* pstDev, VLXPIExt* pPIExt);
VLXResult VLX_BBM_HandleBadBlk(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nSbn, uint32_t nPgOff,
                               uint32_t nNumOfBlks, uint32_t nFlag);
VLXResult VLX_BBM_UpdateERL(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t nSbn, uint32_t nFlag);
VLXResult VLX_BBM_RefreshByErase(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t nFlag);
VLXResult VLX_BBM_ChkRefreshBlk(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie);
VLXResult VLX_BBM_LockTight(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie);
VLXResult VLX_BBM_GetBMI(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, BmlBMF* pstBMF, uint32_t* pnBMFs,
                         uint16_t* pRCB, uint32_t* pnRCBs, uint32_t nFlag);
void VLX_BBM_PrintBMI(BmlVolCxt* pstVol, BmlDevCxt* pstDev);
VLXResult VLX_BBM_BackupPrevData(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, const uint8_t* pMBuf,
                                 VLXSpareBuf* pSBuf, uint32_t nFlag);
VLXResult VLX_BBM_RestorePrevData(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint8_t* pMBuf,
                                  VLXSpareBuf* pSBuf, uint32_t nFlag);
VLXResult VLX_BBM_EraseREFBlk(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie);
void VLX_BBM_SetWaitTimeForErError(uint32_t nMSec);
void VLX_BBM_WaitUntilPowerDn();

// Shared by the reservoir files.
uint32_t DevNo(const BmlDevCxt* pstDev);
uint32_t DieOfSbn(const BmlVolCxt* pstVol, uint32_t nSbn);
VLXResult LLDRead(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf,
                  VLXSpareBuf* pSBuf, uint32_t nDataType, bool bRecovery, uint32_t nFlag);
VLXResult LLDWrite(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf,
                   VLXSpareBuf* pSBuf, uint32_t nDataType, uint32_t nFlag);
VLXResult LLDErase(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn);
bool ReadOK(VLXResult r);
bool CmpData(const BmlVolCxt* pstVol, const uint8_t* pMain, const VLXSpareBuf* pSBuf, uint8_t nCmpData, bool bSpare);
bool IsAllocRB(const BmlReservoir* pstRsv, uint32_t nPbn);
void SetAllocRB(BmlReservoir* pstRsv, uint32_t nPbn);
bool InReservoir(const BmlReservoir* pstRsv, uint32_t nPbn);
uint32_t LookUpPartAttr(const BmlVolCxt* pstVol, uint32_t nDieIdx, uint32_t nSbn);
void SortBMI(BmlReservoir* pstRsv);
void ReconstructBUMap(const BmlVolCxt* pstVol, BmlReservoir* pstRsv, uint32_t nDie);
bool RegBMF(BmlReservoir* pstRsv, uint32_t nSbn, uint32_t nRbn);
bool GetFreeRB(BmlReservoir* pstRsv, uint32_t* pnPbn);
void MakeBadBlk(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn, uint16_t nMark);
void DeletePcb(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn);
VLXResult UpdatePCB(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t nKind, uint16_t nInf,
                    const VLXPIExt* pPIExt);
void InitBBM(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie);
void SetVolCxt(BmlVolCxt* pstVol);
uint32_t RsvPerDie(const BmlVolCxt* pstVol);

// Memory from the pools, with the layer's alignment check.
VLXResult Alloc(uint32_t nSize, void** ppMem);
// The pools hand out 4-byte aligned blocks, enough on the phone; records that hold host
// pointers are moved up to their own alignment inside a slightly larger block.
template <typename T>
VLXResult AllocOf(T** pp, uint32_t nCount = 1)
{
    void* p = nullptr;
    const VLXResult r = Alloc(uint32_t(sizeof(T) * nCount + VLX_OAM_AlignSlack<T>()), &p);
    *pp = VLX_OAM_AlignFor<T>(p);
    return r;
}
