// Replacing blocks that fail, the erase-refresh list and refresh by erase, the REF block's
// scratch uses and the reservoir's lock handling.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "base/debug.h"

#include <cstring>
#include <initializer_list>

namespace {

struct DieRef {
    BmlVolCxt* pstVol;
    BmlDevCxt* pstDev;
    uint32_t nDie;
    BmlDieCxt* die() const { return pstDev->pstDie[nDie]; }
    BmlReservoir* rsv() const { return die()->pstRsv; }
    BmlReservoirSh* sh() const { return die()->pstRsvSh; }
    uint32_t dev() const { return DevNo(pstDev); }
};

VLXResult WriteUPCB(const DieRef& d, uint16_t nInf)
{
    return UpdatePCB(d.pstVol, d.pstDev, d.nDie, BML_TYPE_UPCB, nInf, nullptr);
}

int32_t FindERL(const BmlERL* pERL, uint32_t nSbn)
{
    for (uint32_t i = 0; i < pERL->nCnt && i < BML_MAX_ERL_ITEM; ++i)
        if (pERL->astERBlkInfo[i].nSbn == nSbn)
            return int32_t(i);
    return -1;
}

void RemoveERL(BmlERL* pERL, uint32_t nIdx)
{
    for (uint32_t i = nIdx; i + 1 < pERL->nCnt; ++i)
        pERL->astERBlkInfo[i] = pERL->astERBlkInfo[i + 1];
    if (pERL->nCnt > 0) {
        --pERL->nCnt;
        pERL->astERBlkInfo[pERL->nCnt] = BmlERBlkInfo{0xFFFF, 0xFFFF};
    }
}

// Copies pages [0, nPgLimit) of a block to another, skipping blank pages. Returns the
// driver's word of the first failing write (a read that fails stops the copy quietly).
VLXResult CopyPages(const DieRef& d, uint32_t nFrom, uint32_t nTo, uint32_t nPgLimit, bool bNoticeReadError,
                    bool* pbReadError)
{
    BmlReservoir* pR = d.rsv();
    for (uint32_t nPg = 0; nPg < nPgLimit; ++nPg) {
        uint32_t nFlag = 0;
        VLXResult r = LLDRead(d.pstVol, d.dev(), nFrom, nPg, pR->pMBuf, pR->pSBuf, BML_USER_DATA, false, 0);
        if ((uint32_t(r) >> 16) == 0xA001) {
            if (pbReadError)
                *pbReadError = true;
            if (bNoticeReadError)
                return VLX_BML_READ_ERROR;
            nFlag = VLX_LLD_FLAG_ECC_OFF;
            r = LLDRead(d.pstVol, d.dev(), nFrom, nPg, pR->pMBuf, pR->pSBuf, BML_USER_DATA, false, nFlag);
        }
        if (!ReadOK(r) && nFlag == 0)
            return VLX_BML_SUCCESS;
        if (CmpData(d.pstVol, pR->pMBuf, nullptr, 0xFF, false) && CmpData(d.pstVol, pR->pMBuf, pR->pSBuf, 0xFF, true))
            continue;
        r = LLDWrite(d.pstVol, d.dev(), nTo, nPg, pR->pMBuf, pR->pSBuf, BML_USER_DATA, nFlag);
        if (r != VLX_LLD_SUCCESS)
            return r;
    }
    return VLX_BML_SUCCESS;
}

VLXResult UnlockIfLocked(uint32_t nDev, uint32_t nPbn, bool* pbWasLocked)
{
    uint32_t nState = 0;
    *pbWasLocked = false;
    if (GetLockState(nDev, nPbn, &nState) != VLX_LLD_SUCCESS)
        return VLX_BML_CRITICAL_ERROR;
    if (nState != VLX_LLD_BLK_STAT_LOCKED)
        return VLX_BML_SUCCESS;
    *pbWasLocked = true;
    return LLDLock(nDev, VLX_LLD_IOCTL_UNLOCK_BLOCK, nPbn) == VLX_LLD_SUCCESS ? VLX_BML_SUCCESS
                                                                              : VLX_BML_CANT_UNLOCK_BLOCK;
}

// Erases the die's REF block, moving to another reservoir block while erasing fails.
VLXResult EraseREF(const DieRef& d)
{
    BmlReservoirSh* pSh = d.sh();
    for (;;) {
        if (LLDErase(d.pstVol, d.dev(), pSh->nREFSbn) == VLX_LLD_SUCCESS) {
            pSh->nNextREFPgOff = 0;
            return VLX_BML_SUCCESS;
        }
        const VLXResult r = VLX_BBM_HandleBadBlk(d.pstVol, d.pstDev, pSh->nREFSbn, 0, 1, BML_HANDLE_ERASE_ERROR);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
}

// Erases a listed block (replacing it while the erase fails) and writes the REF copy back.
VLXResult RestoreFromREF(const DieRef& d, uint32_t nSbn)
{
    for (;;) {
        const uint32_t nPbn = MapSbn(d.pstVol, d.die(), nSbn);
        VLXResult r = LLDErase(d.pstVol, d.dev(), nPbn);
        if (r == VLX_LLD_SUCCESS) {
            r = CopyPages(d, d.sh()->nREFSbn, nPbn, d.pstVol->nNumOfPgsInSLCBlk, false, nullptr);
            if (r == VLX_BML_SUCCESS)
                return r;
        }
        const uint32_t nHow = (uint32_t(r) >> 16) == 0xA005 ? BML_HANDLE_ERASE_ERROR : BML_HANDLE_WRITE_ERROR;
        r = VLX_BBM_HandleBadBlk(d.pstVol, d.pstDev, nSbn, 0, 1, nHow);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
}

// Finishes a listed block whose copy already sits in the REF block.
VLXResult FinishRefresh(const DieRef& d, uint32_t nSbn)
{
    bool bLocked = false;
    VLXResult r = UnlockIfLocked(d.dev(), MapSbn(d.pstVol, d.die(), nSbn), &bLocked);
    if (r == VLX_BML_SUCCESS)
        r = RestoreFromREF(d, nSbn);
    if (r != VLX_BML_SUCCESS)
        return r;
    const int32_t i = FindERL(d.rsv()->pstERL, nSbn);
    if (i >= 0)
        RemoveERL(d.rsv()->pstERL, uint32_t(i));
    r = WriteUPCB(d, BML_TYPE_UPDATE_ERL);
    if (r != VLX_BML_SUCCESS)
        return r;
    if (bLocked && LLDLock(d.dev(), VLX_LLD_IOCTL_LOCK_BLOCK, MapSbn(d.pstVol, d.die(), nSbn)) != VLX_LLD_SUCCESS)
        return VLX_BML_CANT_LOCK_BLOCK;
    return VLX_BML_SUCCESS;
}

VLXResult RefreshOne(const DieRef& d, uint32_t nIdx, bool bNotice, bool* pbReadError, bool* pbSkipped)
{
    BmlERL* pERL = d.rsv()->pstERL;
    const uint32_t nSbn = pERL->astERBlkInfo[nIdx].nSbn;
    const uint32_t nPbn = MapSbn(d.pstVol, d.die(), nSbn);
    uint32_t nState = 0;
    *pbSkipped = false;
    if (GetLockState(d.dev(), nPbn, &nState) != VLX_LLD_SUCCESS)
        return VLX_BML_CRITICAL_ERROR;
    if (nState == VLX_LLD_BLK_STAT_LOCKED_TIGHT) {
        RemoveERL(pERL, nIdx);
        *pbSkipped = true;
        return VLX_BML_SUCCESS;
    }
    bool bLocked = false;
    VLXResult r = UnlockIfLocked(d.dev(), nPbn, &bLocked);
    if (r != VLX_BML_SUCCESS)
        return r;
    for (;;) {
        r = EraseREF(d);
        if (r != VLX_BML_SUCCESS)
            return r;
        bool bReadError = false;
        r = CopyPages(d, nPbn, d.sh()->nREFSbn, d.pstVol->nNumOfPgsInSLCBlk, bNotice, &bReadError);
        if (r == VLX_BML_READ_ERROR) {
            *pbReadError = true;
            *pbSkipped = true;
            return VLX_BML_SUCCESS;
        }
        if (r == VLX_BML_SUCCESS)
            break;
        r = VLX_BBM_HandleBadBlk(d.pstVol, d.pstDev, d.sh()->nREFSbn, 0, 1, BML_HANDLE_WRITE_ERROR);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    pERL->astERBlkInfo[nIdx].nProgInfo = BML_PROGINFO_COPIED;
    r = WriteUPCB(d, BML_TYPE_UPDATE_ERL);
    if (r != VLX_BML_SUCCESS)
        return r;
    r = RestoreFromREF(d, nSbn);
    if (r != VLX_BML_SUCCESS)
        return r;
    const int32_t i = FindERL(pERL, nSbn);
    if (i >= 0)
        RemoveERL(pERL, uint32_t(i));
    r = WriteUPCB(d, BML_TYPE_UPDATE_ERL);
    if (r != VLX_BML_SUCCESS)
        return r;
    if (bLocked && LLDLock(d.dev(), VLX_LLD_IOCTL_LOCK_BLOCK, MapSbn(d.pstVol, d.die(), nSbn)) != VLX_LLD_SUCCESS) {
        WriteUPCB(d, BML_TYPE_UPDATE_ERL);
        return VLX_BML_CANT_LOCK_BLOCK;
    }
    return VLX_BML_SUCCESS;
}

}  // namespace

VLXResult VLX_BBM_HandleBadBlk(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nSbn, uint32_t nPgOff, uint32_t,
                               uint32_t nFlag)
{
    const uint32_t nDie = DieOfSbn(pstVol, nSbn);
    const DieRef d{pstVol, pstDev, nDie};
    BmlReservoir* pR = d.rsv();
    const uint32_t nDev = d.dev();
    const uint32_t nBad = MapSbn(pstVol, d.die(), nSbn);
    const uint32_t nAttr = LookUpPartAttr(pstVol, nDie, nSbn);
    const bool bRelock = nAttr == VLX_LLD_BLK_STAT_LOCKED && !pstVol->bPreProgram;
    if (bRelock)
        LLDLock(nDev, VLX_LLD_IOCTL_UNLOCK_BLOCK, nBad);
    const bool bWriteErr = (nFlag & 0xFFFFu) == BML_HANDLE_WRITE_ERROR;
    uint32_t nNew = 0;
    for (;;) {
        if (!GetFreeRB(pR, &nNew))
            return VLX_BML_NO_RSV_BLK_POOL;
        if (!bWriteErr)
            break;
        VLXResult r = LLDErase(pstVol, nDev, nNew);
        if (r == VLX_LLD_SUCCESS) {
            const uint32_t nLimit = (nFlag & BML_RECOVER_PREV_ERROR) && nPgOff > 0 ? nPgOff - 1 : nPgOff;
            r = CopyPages(d, nBad, nNew, nLimit, false, nullptr);
            if (r == VLX_BML_SUCCESS)
                break;
        }
        MakeBadBlk(pstVol, nDev, nNew, (uint32_t(r) >> 16) == 0xA005 ? BML_BADMARKV_ERASEERR : BML_BADMARKV_WRITEERR);
    }
    if (bWriteErr) {
        const int32_t i = FindERL(pR->pstERL, nSbn);
        if (i >= 0)
            RemoveERL(pR->pstERL, uint32_t(i));
    }
    if (!RegBMF(pR, nSbn, nNew))
        return VLX_BML_CRITICAL_ERROR;
    // A failed management block hands its role to the replacement.
    BmlReservoirSh* pSh = d.sh();
    for (uint16_t* pRole : {&pSh->nREFSbn, &pSh->nTPCBSbn})
        if (*pRole == nBad)
            *pRole = uint16_t(nNew);
    ReconstructBUMap(pstVol, pR, nDie);
    const uint16_t nInf = bWriteErr ? BML_TYPE_WRITE_ERR : BML_TYPE_ERASE_ERR;
    const uint32_t nKind = nAttr == VLX_LLD_BLK_STAT_LOCKED_TIGHT ? BML_TYPE_LPCB : BML_TYPE_UPCB;
    const VLXResult r = UpdatePCB(pstVol, pstDev, nDie, nKind, nInf, nullptr);
    if (r != VLX_BML_SUCCESS)
        return r;
    MakeBadBlk(pstVol, nDev, nBad, bWriteErr ? BML_BADMARKV_WRITEERR : BML_BADMARKV_ERASEERR);
    if (bRelock) {
        LLDLock(nDev, VLX_LLD_IOCTL_LOCK_BLOCK, nBad);
        LLDLock(nDev, VLX_LLD_IOCTL_LOCK_BLOCK, nNew);
    }
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BBM_UpdateERL(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t nSbn, uint32_t nFlag)
{
    const DieRef d{pstVol, pstDev, nDie};
    BmlERL* pERL = d.rsv()->pstERL;
    BmlReservoirSh* pSh = d.sh();
    switch (nFlag) {
        case BML_FLAG_ERL_UPDATE:
            if (FindERL(pERL, nSbn) < 0 && pERL->nCnt < BML_MAX_ERL_ITEM) {
                pERL->astERBlkInfo[pERL->nCnt++] = BmlERBlkInfo{uint16_t(nSbn), BML_PROGINFO_UPDATED};
                ++pSh->nERLCntInRAM;
            }
            return VLX_BML_SUCCESS;
        case BML_FLAG_ERL_PROGRAM:
            if (pSh->nERLCntInRAM == 0)
                return VLX_BML_SUCCESS;
            pSh->nERLCntInRAM = 0;
            return WriteUPCB(d, BML_TYPE_UPDATE_ERL);
        case BML_FLAG_ERL_DELETE: {
            const int32_t i = FindERL(pERL, nSbn);
            if (i >= 0)
                RemoveERL(pERL, uint32_t(i));
            return VLX_BML_SUCCESS;
        }
        case BML_FLAG_ERL_FORCED_PROGRAM: pSh->bKeepUPCB = 0; return WriteUPCB(d, BML_TYPE_UPDATE_ERL);
        case BML_FLAG_ERL_UPCB_DELETE: {
            const int32_t i = FindERL(pERL, nSbn);
            if (i >= 0)
                pERL->astERBlkInfo[i] = BmlERBlkInfo{0xFFFF, 0xFFFF};
            return VLX_BML_SUCCESS;
        }
        default: return VLX_BML_CRITICAL_ERROR;
    }
}

VLXResult VLX_BBM_RefreshByErase(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t nFlag)
{
    const DieRef d{pstVol, pstDev, nDie};
    BmlERL* pERL = d.rsv()->pstERL;
    uint32_t nTodo = pERL->nCnt;
    if ((nFlag & 0xFFFFu & BML_FLAG_REFRESH_USER) != 0)
        nTodo = nFlag >> 16;
    else if ((nFlag & 0x3u) == BML_FLAG_REFRESH_PARTIAL && nTodo > BML_PARTIAL_REFRESH_CNT)
        nTodo = BML_PARTIAL_REFRESH_CNT;
    const bool bNotice = (nFlag & BML_FLAG_NOTICE_READ_ERROR) != 0;
    bool bReadError = false;
    bool bDidAny = false;
    VLXResult r = VLX_BML_SUCCESS;
    uint32_t nIdx = 0;
    for (uint32_t n = 0; n < nTodo && nIdx < pERL->nCnt && pERL->astERBlkInfo[nIdx].nSbn != 0xFFFF; ++n) {
        bool bSkipped = false;
        r = RefreshOne(d, nIdx, bNotice, &bReadError, &bSkipped);
        bDidAny = true;
        if (r != VLX_BML_SUCCESS)
            break;
        if (bSkipped && FindERL(pERL, pERL->astERBlkInfo[nIdx].nSbn) == int32_t(nIdx))
            ++nIdx;
    }
    if (bDidAny && r == VLX_BML_SUCCESS)
        r = EraseREF(d);
    if (r != VLX_BML_SUCCESS && r != VLX_BML_NO_RSV_BLK_POOL && r != VLX_BML_CANT_UNLOCK_BLOCK &&
        r != VLX_BML_CANT_LOCK_BLOCK)
        return VLX_BML_ERASE_REFRESH_FAILURE;
    if (r == VLX_BML_SUCCESS && bReadError)
        return VLX_BML_READ_ERROR;
    return r;
}

VLXResult VLX_BBM_ChkRefreshBlk(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie)
{
    const DieRef d{pstVol, pstDev, nDie};
    BmlERL* pERL = d.rsv()->pstERL;
    for (uint32_t i = 0; i < pERL->nCnt;) {
        if (pERL->astERBlkInfo[i].nProgInfo != BML_PROGINFO_COPIED) {
            ++i;
            continue;
        }
        VLXResult r = FinishRefresh(d, pERL->astERBlkInfo[i].nSbn);
        if (r == VLX_BML_SUCCESS)
            r = EraseREF(d);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BBM_BackupPrevData(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, const uint8_t* pMBuf,
                                 VLXSpareBuf* pSBuf, uint32_t nFlag)
{
    const DieRef d{pstVol, pstDev, nDie};
    BmlReservoirSh* pSh = d.sh();
    if (nFlag == BML_FLAG_PREV_DATA) {
        const VLXResult r = EraseREF(d);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    BmlReservoir* pR = d.rsv();
    for (;;) {
        const uint32_t nPg = pSh->nNextREFPgOff;
        if (nPg >= pstVol->nNumOfPgsInSLCBlk)
            return VLX_BML_CRITICAL_ERROR;
        // Replacing a block copies through the reservoir's buffer: fill it again each time.
        std::memcpy(pR->pMBuf, pMBuf, pstVol->nSizeOfPage);
        if (LLDWrite(pstVol, d.dev(), pSh->nREFSbn, nPg, pR->pMBuf, pSBuf, BML_USER_DATA, 0) == VLX_LLD_SUCCESS) {
            ++pSh->nNextREFPgOff;
            return VLX_BML_SUCCESS;
        }
        VLXResult r;
        if (nFlag == BML_FLAG_NEXT_PREV_DATA) {
            // The pages already saved move with the REF role to the replacement; this one is
            // written there again at the same offset.
            r = VLX_BBM_HandleBadBlk(pstVol, pstDev, pSh->nREFSbn, nPg, 1, BML_HANDLE_WRITE_ERROR);
        } else {
            r = VLX_BBM_HandleBadBlk(pstVol, pstDev, pSh->nREFSbn, 0, 1, BML_HANDLE_ERASE_ERROR);
            if (r == VLX_BML_SUCCESS)
                r = EraseREF(d);
        }
        if (r != VLX_BML_SUCCESS)
            return r;
    }
}

VLXResult VLX_BBM_RestorePrevData(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint8_t* pMBuf,
                                  VLXSpareBuf* pSBuf, uint32_t nFlag)
{
    const DieRef d{pstVol, pstDev, nDie};
    const uint32_t nSaved = d.sh()->nNextREFPgOff;
    const uint32_t nPages = nFlag == BML_FLAG_PREV_DATA ? 2 : 1;
    if (nSaved < 2 || nSaved > pstVol->nNumOfPgsInSLCBlk)
        return VLX_BML_CRITICAL_ERROR;
    for (uint32_t i = 0; i < nPages; ++i) {
        const uint32_t nPg = nSaved - nPages + i;
        const VLXResult r = LLDRead(pstVol, d.dev(), d.sh()->nREFSbn, nPg, pMBuf + i * pstVol->nSizeOfPage,
                                    pSBuf ? &pSBuf[i] : nullptr, BML_USER_DATA, false, 0);
        if (!ReadOK(r) && (uint32_t(r) >> 16) != 0xA001)
            return VLX_BML_CRITICAL_ERROR;
    }
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BBM_EraseREFBlk(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie)
{
    return EraseREF(DieRef{pstVol, pstDev, nDie});
}

VLXResult VLX_BBM_LockTight(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie)
{
    const DieRef d{pstVol, pstDev, nDie};
    const uint32_t nPbn = d.sh()->nLPCBSbn;
    uint32_t nState = 0;
    if (GetLockState(d.dev(), nPbn, &nState) != VLX_LLD_SUCCESS)
        return VLX_BML_CANT_LOCK_FOREVER;
    if (nState == VLX_LLD_BLK_STAT_UNLOCKED && LLDLock(d.dev(), VLX_LLD_IOCTL_LOCK_BLOCK, nPbn) != VLX_LLD_SUCCESS)
        return VLX_BML_CANT_LOCK_FOREVER;
    if (LLDLock(d.dev(), VLX_LLD_IOCTL_LOCK_TIGHT, nPbn) != VLX_LLD_SUCCESS)
        return VLX_BML_CANT_LOCK_FOREVER;
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BBM_GetBMI(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, BmlBMF* pstBMF, uint32_t* pnBMFs,
                         uint16_t*, uint32_t* pnRCBs, uint32_t)
{
    const BmlReservoir* pR = pstDev->pstDie[nDie]->pstRsv;
    const uint32_t n = pR->pstBMI->nNumOfBMFs;
    if (pstBMF)
        for (uint32_t i = 0; i < n; ++i)
            pstBMF[i] = pR->pstBMF[i];
    if (pnBMFs)
        *pnBMFs = n;
    if (pnRCBs)
        *pnRCBs = 0;  // one plane: no candidates
    (void)pstVol;
    return VLX_BML_SUCCESS;
}

void VLX_BBM_PrintBMI(BmlVolCxt* pstVol, BmlDevCxt* pstDev)
{
    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
        const BmlReservoir* pR = pstDev->pstDie[nDie]->pstRsv;
        EdbgOutputDebugString("[BBM] dev %u die %u: %u bad blocks\r\n", DevNo(pstDev), nDie, pR->pstBMI->nNumOfBMFs);
        for (uint32_t i = 0; i < pR->pstBMI->nNumOfBMFs; ++i) {
            const BmlBMF& f = pR->pstBMF[i];
            const VLXResult r = LLDRead(pstVol, DevNo(pstDev), f.nSbn, 0, pR->pMBuf, pR->pSBuf, BML_USER_DATA, false,
                                        VLX_LLD_FLAG_ECC_OFF);
            EdbgOutputDebugString("[BBM]   %4u -> %4u  mark 0x%04X  read 0x%08X\r\n", f.nSbn, f.nRbn,
                                  pR->pSBuf->pstSpareBufBase->nBadMark, uint32_t(r));
        }
    }
}
