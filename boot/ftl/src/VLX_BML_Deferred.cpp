// Deferred chip errors: what a die's last operations were, and how a program or erase that
// failed after its call returned is repaired by replacing the block.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

#include <cstring>

namespace {

constexpr uint32_t kMaxRewriteAttempts = 4;

void CopySpare(VLXSpareBuf* pDst, const VLXSpareBuf* pSrc)
{
    std::memset(pDst->pstSpareBufBase, 0xFF, sizeof(VLXSpareBufBase));
    std::memset(pDst->pstSTLMetaExt, 0xFF, sizeof(VLXSpareBufExt) * 2);
    if (!pSrc)
        return;
    if (pSrc->pstSpareBufBase)
        *pDst->pstSpareBufBase = *pSrc->pstSpareBufBase;
    for (uint32_t i = 0; i < pSrc->nNumOfMetaExt && i < 2 && pSrc->pstSTLMetaExt; ++i)
        pDst->pstSTLMetaExt[i] = pSrc->pstSTLMetaExt[i];
}

struct Rewrite {
    BmlPreOpLog op;
    uint32_t nRestored;  // index of its data among the restored pages
};

VLXResult RecoverProgram(BmlVolCxt* pstVol, uint32_t nDev, uint32_t nDie, VLXResult nLLDRet)
{
    BmlDevCxt* pstDev = GetDevCxt(nDev);
    BmlDieCxt* pstDie = pstDev->pstDie[nDie];
    const BmlPreOpLog N = *pstDie->pstPreOp;
    const BmlPreOpLog O = *pstDie->pstNextPreOp;
    const uint32_t m = VLX_RETURN_MINOR(nLLDRet);
    const bool bPrev =
        (m & (VLX_LLD_1STPLN_PREV_ERROR | VLX_LLD_2NDPLN_PREV_ERROR)) != 0 && O.nOpType == BML_OP_PROGRAM;

    // Save both pages in the REF block from the die's own copies of what was programmed:
    // the caller may have refilled its buffer since the write returned.
    VLXResult r =
        VLX_BBM_BackupPrevData(pstVol, pstDev, nDie, pstDie->pPreOpMBuf, pstDie->pPreOpSBuf, BML_FLAG_PREV_DATA);
    if (r == VLX_BML_SUCCESS)
        r = VLX_BBM_BackupPrevData(pstVol, pstDev, nDie, pstDie->pNextPreOpMBuf, pstDie->pNextPreOpSBuf,
                                   BML_FLAG_NEXT_PREV_DATA);
    if (r != VLX_BML_SUCCESS)
        return r;

    Rewrite recs[2];
    uint32_t nRecs = 0;
    uint32_t nBlock;
    if (bPrev && O.nSbn != N.nSbn) {
        nBlock = O.nSbn;
        recs[nRecs++] = Rewrite{O, 1};
    } else {
        nBlock = N.nSbn;
        if (bPrev)
            recs[nRecs++] = Rewrite{O, 1};
        recs[nRecs++] = Rewrite{N, 0};
    }
    uint32_t nFirstPg = recs[0].op.nPgOffset;
    uint32_t nFlag = BML_HANDLE_WRITE_ERROR | (bPrev && O.nSbn == N.nSbn ? BML_RECOVER_PREV_ERROR : 0);
    uint32_t nFirstRec = 0;  // pages rewritten before a failed one are copied with the block
    for (uint32_t attempt = 0; attempt < kMaxRewriteAttempts; ++attempt) {
        r = VLX_BBM_HandleBadBlk(pstVol, pstDev, nBlock, nFirstPg + (nFlag & BML_RECOVER_PREV_ERROR ? 1 : 0), 1, nFlag);
        if (r != VLX_BML_SUCCESS)
            return r;
        BmlReservoir* pR = pstDie->pstRsv;
        VLXSpareBufBase base[2];
        VLXSpareBufExt ext[2][2];
        VLXSpareBuf sbuf[2] = {{&base[0], 2, ext[0]}, {&base[1], 2, ext[1]}};
        r = VLX_BBM_RestorePrevData(pstVol, pstDev, nDie, pR->pMBuf, sbuf, BML_FLAG_PREV_DATA);
        if (r != VLX_BML_SUCCESS)
            return r;
        const uint32_t nPbn = MapSbn(pstVol, pstDie, nBlock);
        bool bFailed = false;
        for (uint32_t i = nFirstRec; i < nRecs && !bFailed; ++i) {
            const Rewrite& w = recs[i];
            const uint32_t nWrFlag = (w.op.nFlag & (VLX_LLD_FLAG_USE_SPAREBUF | VLX_LLD_FLAG_ECC_OFF));
            uint8_t* pData = pR->pMBuf + w.nRestored * pstVol->nSizeOfPage;
            r = pstVol->stLFT.LLD_Write(nDev, nPbn, w.op.nPgOffset, pData, &sbuf[w.nRestored], nWrFlag);
            if (r == VLX_LLD_SUCCESS)
                r = pstVol->stLFT.LLD_FlushOp(nDev, nDie, 0);
            if (r != VLX_LLD_SUCCESS) {
                bFailed = true;
                nFirstPg = w.op.nPgOffset;
                nFlag = BML_HANDLE_WRITE_ERROR;
                nFirstRec = i;
            }
        }
        if (!bFailed) {
            pstDie->pstPreOp->nOpType = BML_OP_NONE;
            pstDie->pstNextPreOp->nOpType = BML_OP_NONE;
            return VLX_BML_SUCCESS;
        }
    }
    return VLX_BML_WRITE_ERROR;
}

// The block is replaced, and the replacement erased; one that fails its erase too is
// replaced in turn, as long as the reservoir has blocks.
VLXResult RecoverErase(BmlVolCxt* pstVol, uint32_t nDev, uint32_t nDie)
{
    BmlDevCxt* pstDev = GetDevCxt(nDev);
    BmlDieCxt* pstDie = pstDev->pstDie[nDie];
    pstVol->stLFT.LLD_FlushOp(nDev, nDie, 0);
    const uint32_t nSbn = pstDie->pstPreOp->nSbn;
    pstDie->pstPreOp->nOpType = BML_OP_NONE;
    for (;;) {
        const VLXResult r = VLX_BBM_HandleBadBlk(pstVol, pstDev, nSbn, 0, 1, BML_HANDLE_ERASE_ERROR);
        if (r != VLX_BML_SUCCESS)
            return r;
        if (LLDErase(pstVol, nDev, MapSbn(pstVol, pstDie, nSbn)) == VLX_LLD_SUCCESS)
            return VLX_BML_SUCCESS;
    }
}

}  // namespace

VLXResult HandlePrevError(BmlVolCxt* pstVol, uint32_t, uint32_t nDev, uint32_t nDie, VLXResult nLLDRet, bool)
{
    switch (VLX_RETURN_MAJOR(nLLDRet)) {
        case VLX_RETURN_MAJOR(VLX_LLD_SUCCESS): return VLX_BML_SUCCESS;
        case VLX_RETURN_MAJOR(VLX_LLD_PREV_WRITE_ERROR): return RecoverProgram(pstVol, nDev, nDie, nLLDRet);
        case VLX_RETURN_MAJOR(VLX_LLD_PREV_ERASE_ERROR):
            VLX_BBM_WaitUntilPowerDn();
            return RecoverErase(pstVol, nDev, nDie);
        case VLX_RETURN_MAJOR(VLX_LLD_WR_PROTECT_ERROR): return VLX_BML_WR_PROTECT_ERROR;
        case VLX_RETURN_MAJOR(VLX_LLD_PREV_READ_ERROR): return VLX_BML_READ_ERROR;
        case VLX_RETURN_MAJOR(VLX_LLD_PREV_READ_DISTURBANCE): return VLX_BML_SUCCESS;
        default: return VLX_BML_CRITICAL_ERROR;
    }
}

VLXResult BML_FlushDie(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nDev, uint32_t nDie, VLXResult* pnRaw)
{
    const VLXResult r = pstVol->stLFT.LLD_FlushOp(nDev, nDie, 0);
    if (pnRaw)
        *pnRaw = r;
    if (r == VLX_LLD_INVALID_PARAM)
        return VLX_BML_INVALID_PARAM;
    return HandlePrevError(pstVol, nVol, nDev, nDie, r, false);
}

VLXResult FlushVolume(uint32_t nVol)
{
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    for (uint32_t i = 0; i < pstVol->nNumOfDev; ++i) {
        const uint32_t nDev = nVol * VLX_DEVS_PER_VOL + i;
        BmlDevCxt* pstDev = GetDevCxt(nDev);
        if (!pstDev)
            continue;
        for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
            const VLXResult r = BML_FlushDie(pstVol, nVol, nDev, nDie);
            if (r != VLX_BML_SUCCESS)
                return r;
            pstDev->pstDie[nDie]->pstPreOp->nOpType = BML_OP_NONE;
        }
    }
    return VLX_BML_SUCCESS;
}

void RecordOp(BmlDieCxt* pstDie, uint16_t nOp, uint32_t nSbn, uint32_t nPg, uint32_t nFlag)
{
    *pstDie->pstPreOp = BmlPreOpLog{nOp, uint16_t(nSbn), nPg, nFlag};
}

void RecordProgram(BmlDieCxt* pstDie, uint32_t nSbn, uint32_t nPg, uint32_t nFlag, const uint8_t* pMBuf,
                   const VLXSpareBuf* pSBuf, uint32_t nSizeOfPage)
{
    *pstDie->pstNextPreOp = *pstDie->pstPreOp;
    pstDie->pNextPreOpMBuf = pstDie->pPreOpMBuf;
    pstDie->pNextPreOpSBuf = pstDie->pPreOpSBuf;
    const uint32_t k = pstDie->pPreOpMBuf == pstDie->apKeptMBuf[0] ? 1 : 0;
    pstDie->pPreOpMBuf = pstDie->apKeptMBuf[k];
    pstDie->pPreOpSBuf = pstDie->apKeptSBuf[k];
    if (pMBuf)
        std::memcpy(pstDie->pPreOpMBuf, pMBuf, nSizeOfPage);
    else
        std::memset(pstDie->pPreOpMBuf, 0xFF, nSizeOfPage);
    CopySpare(pstDie->pPreOpSBuf, pSBuf);
    RecordOp(pstDie, BML_OP_PROGRAM, nSbn, nPg, nFlag);
}
