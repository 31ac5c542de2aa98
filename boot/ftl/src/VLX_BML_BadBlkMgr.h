// The bad-block manager: each die's reservoir of spare blocks, the pool control blocks that
// keep its tables on flash, replacement of blocks that fail, erase refresh, and the mount
// that finds the newest complete copy of every table.
#pragma once

#include "VLX_BML_Internal.h"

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
