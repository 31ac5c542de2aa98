// Pool control blocks: how a meta set is laid out on flash, and how the LPCB and UPCB are
// rewritten so that the old copy stays whole until the new one is confirmed.
#include "VLX_BML_Internal.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr char BML_UPCH_SIG[4] = {'U', 'P', 'C', 'H'};
constexpr char BML_LPCH_SIG[4] = {'L', 'P', 'C', 'H'};

uint8_t* Sector(uint8_t* pPage, uint32_t nSct) { return pPage + nSct * VLX_SECTOR_SIZE; }

void EncodeHeader(const BmlVolCxt* pstVol, const BmlReservoirSh* pSh, uint32_t nKind, uint8_t* p)
{
    std::memset(p, 0xFF, VLX_SECTOR_SIZE);
    std::memcpy(p, nKind == BML_TYPE_LPCB ? BML_LPCH_SIG : BML_UPCH_SIG, 4);
    le16_put(p + 4, pSh->nREFSbn);
    le16_put(p + 6, pSh->nTPCBSbn);
    le16_put(p + 8, 0);
    le16_put(p + 10, 0xFFFF);
    le32_put(p + 12, nKind == BML_TYPE_LPCB ? pSh->nLPcbAge : pSh->nUPcbAge);
    le32_put(p + 16, pSh->nGlobalPCBAge);
    le32_put(p + 20, pstVol->nNumOfPlane);
    le32_put(p + 24, pstVol->nNumOfDieInDev);
    le32_put(p + 28, pstVol->nNumOfBlksInDie);
    le32_put(p + 32, pstVol->nNumOfBlksInDev);
}

void EncodeERL(const BmlERL* pERL, uint8_t* p)
{
    le16_put(p, pERL->nCnt);
    le16_put(p + 2, pERL->nRsv);
    for (uint32_t i = 0; i < BML_MAX_ERL_ITEM; ++i) {
        le16_put(p + 4 + 4 * i, pERL->astERBlkInfo[i].nSbn);
        le16_put(p + 6 + 4 * i, pERL->astERBlkInfo[i].nProgInfo);
    }
}

// The block-map sectors of one PCB kind: the entries of blocks in lock-tight partitions
// belong to the LPCB, all others to the UPCB.
void EncodeBMS(const BmlVolCxt* pstVol, const BmlReservoir* pR, uint32_t nDie, uint32_t nKind, uint16_t nInf,
               uint8_t* pSets /* 3 pages */)
{
    uint32_t nSct = pstVol->nSctsPerPg;
    uint32_t nInSct = 0;
    for (uint32_t i = 0; i < pR->pstBMI->nNumOfBMFs; ++i) {
        const BmlBMF& f = pR->pstBMF[i];
        const bool bTight = LookUpPartAttr(pstVol, nDie, f.nSbn) == 1;
        if (bTight != (nKind == BML_TYPE_LPCB))
            continue;
        if (nInSct == BML_BMFS_PER_BMS) {
            ++nSct;
            nInSct = 0;
        }
        if (nSct >= pstVol->nSctsPerPg + BML_NUM_OF_BMS_4KB_PG)
            return;
        uint8_t* p = Sector(pSets, nSct);
        if (nInSct == 0) {
            le16_put(p, nInf);
            le16_put(p + 2, 0xFFFF);
        }
        le16_put(p + 4 + 4 * nInSct, f.nSbn);
        le16_put(p + 6 + 4 * nInSct, f.nRbn);
        ++nInSct;
    }
}

void EncodeMetaSet(const BmlVolCxt* pstVol, const BmlDevCxt* pstDev, uint32_t nDie, uint32_t nKind, uint16_t nInf,
                   const VLXPIExt* pPIExt, uint8_t* pSets)
{
    const BmlDieCxt* pstDie = pstDev->pstDie[nDie];
    const BmlReservoir* pR = pstDie->pstRsv;
    std::memset(pSets, 0xFF, BML_NUM_OF_META_PGS * pstVol->nSizeOfPage);
    EncodeHeader(pstVol, pstDie->pstRsvSh, nKind, Sector(pSets, BML_PCH_SCT_OFF));
    if (nKind == BML_TYPE_LPCB) {
        EncodePartI(pstVol->pstPartI, Sector(pSets, BML_PIA_SCT_OFF));
    } else if (pPIExt) {
        VLXPIExt ext = *pPIExt;
        if (ext.nSizeOfData > VLX_PIEXT_DATA_SIZE)
            ext.nSizeOfData = VLX_PIEXT_DATA_SIZE;
        EncodePIExt(&ext, Sector(pSets, BML_PIA_SCT_OFF));
    }
    EncodeERL(pR->pstERL, Sector(pSets, BML_ERL_SCT_OFF));
    std::memcpy(Sector(pSets, BML_BAB_SCT_OFF), pR->pBABitMap, BML_BAB_BYTES_4KB_PG);
    EncodeBMS(pstVol, pR, nDie, nKind, nInf, pSets);
}

void MetaSpare(VLXSpareBuf* pSBuf)
{
    std::memset(pSBuf->pstSpareBufBase, 0xFF, sizeof(VLXSpareBufBase));
    std::memset(pSBuf->pstSTLMetaExt, 0xFF, sizeof(VLXSpareBufExt) * pSBuf->nNumOfMetaExt);
    pSBuf->pstSpareBufBase->nBadMark = BML_VALID_BLK_MARK;
    pSBuf->pstSpareBufBase->nBMLMetaBase0 = VLX_LLD_BBM_META_MARK;
}

// Three pages of tables, then the all-zero confirm page that makes the set count.
VLXResult WriteMetaSet(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t nPbn, uint32_t nPgOff,
                       uint32_t nKind, uint16_t nInf, const VLXPIExt* pPIExt)
{
    BmlDieCxt* pstDie = pstDev->pstDie[nDie];
    BmlReservoirSh* pSh = pstDie->pstRsvSh;
    if (nKind == BML_TYPE_LPCB)
        ++pSh->nLPcbAge;
    else
        ++pSh->nUPcbAge;
    ++pSh->nGlobalPCBAge;
    uint8_t* pSets = pstDie->pstRsv->pMBuf;
    EncodeMetaSet(pstVol, pstDev, nDie, nKind, nInf, pPIExt, pSets);
    VLXSpareBuf* pSBuf = pstDie->pstRsv->pSBuf;
    for (uint32_t i = 0; i < BML_META_SET_PGS; ++i) {
        uint8_t* pPage = pSets + i * pstVol->nSizeOfPage;
        if (i == BML_NUM_OF_META_PGS) {
            pPage = pSets;
            std::memset(pPage, 0x00, pstVol->nSizeOfPage);
        }
        MetaSpare(pSBuf);
        const VLXResult r = LLDWrite(pstVol, DevNo(pstDev), nPbn, nPgOff + i, pPage, pSBuf, BML_META_DATA, 0);
        if (r != VLX_LLD_SUCCESS)
            return r;
    }
    return VLX_BML_SUCCESS;
}

uint16_t& CurrentOf(BmlReservoirSh* pSh, uint32_t nKind)
{
    return nKind == BML_TYPE_LPCB ? pSh->nLPCBSbn : pSh->nUPCBSbn;
}
uint16_t& NextOffOf(BmlReservoirSh* pSh, uint32_t nKind)
{
    return nKind == BML_TYPE_LPCB ? pSh->nNextLPCBPgOff : pSh->nNextUPCBPgOff;
}
uint32_t& KeepOf(BmlReservoirSh* pSh, uint32_t nKind)
{
    return nKind == BML_TYPE_LPCB ? pSh->bKeepLPCB : pSh->bKeepUPCB;
}

uint16_t BadMarkOf(VLXResult r)
{
    return (uint32_t(r) & 0xFFFF0000u) == uint32_t(VLX_LLD_PREV_ERASE_ERROR) ? BML_BADMARKV_ERASEERR
                                                                             : BML_BADMARKV_WRITEERR;
}

// A pool control block that failed: marked bad, and its sets made unreadable to a mount.
void InvalidatePcb(BmlVolCxt* pstVol, uint32_t nDev, uint16_t nPbn, uint16_t nMark)
{
    MakeBadBlk(pstVol, nDev, nPbn, nMark);
    DeletePcb(pstVol, nDev, nPbn);
}

}  // namespace

VLXResult UpdatePCB(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t nKind, uint16_t nInf,
                    const VLXPIExt* pPIExt)
{
    BmlDieCxt* pstDie = pstDev->pstDie[nDie];
    BmlReservoirSh* pSh = pstDie->pstRsvSh;
    BmlReservoir* pR = pstDie->pstRsv;
    const uint32_t nDev = DevNo(pstDev);
    if (nKind == BML_TYPE_LPCB && !pSh->nFirstUpdateLPCB) {
        pSh->nFirstUpdateLPCB = 1;
        pSh->bKeepLPCB = 0;
    } else if (nKind == BML_TYPE_UPCB && !pSh->nFirstUpdateUPCB) {
        pSh->nFirstUpdateUPCB = 1;
        pSh->bKeepUPCB = 0;
    }
    // The UPCB carries the extension; keep what RAM holds unless a new one is given.
    if (nKind == BML_TYPE_UPCB && !pPIExt && nDie == 0 && pstDev->nDevNo % VLX_DEVS_PER_VOL == 0)
        pPIExt = pstVol->pPIExt;
    uint16_t& nCur = CurrentOf(pSh, nKind);
    uint16_t& nOff = NextOffOf(pSh, nKind);
    VLXResult r;
    if (nOff != 0 && nOff + BML_META_SET_PGS <= pstVol->nNumOfPgsInSLCBlk && KeepOf(pSh, nKind)) {
        r = WriteMetaSet(pstVol, pstDev, nDie, nCur, nOff, nKind, nInf, pPIExt);
        if (r == VLX_BML_SUCCESS) {
            nOff = uint16_t(nOff + BML_META_SET_PGS);
            return r;
        }
    } else {
        if (nOff != 0) {
            const uint16_t nOld = nCur;
            nCur = pSh->nTPCBSbn;
            pSh->nTPCBSbn = nOld;
        }
        nOff = 0;
        r = LLDErase(pstVol, nDev, nCur);
        if (r == VLX_LLD_SUCCESS)
            r = WriteMetaSet(pstVol, pstDev, nDie, nCur, 0, nKind, nInf, pPIExt);
        if (r == VLX_BML_SUCCESS) {
            nOff = BML_META_SET_PGS;
            KeepOf(pSh, nKind) = 1;
            return r;
        }
    }
    // The block failed: move this kind to a free reservoir block until a copy is written. An
    // append failed under the sets already in the block, and the newest of them stays the
    // one a mount finds until another copy is confirmed: only then is that block given up.
    const uint16_t nHeld = nCur;
    const uint16_t nHeldMark = BadMarkOf(r);
    for (;;) {
        uint32_t nNew = 0;
        if (!GetFreeRB(pR, &nNew))
            return VLX_BML_NO_RSV_BLK_POOL;
        const uint16_t nFailed = nCur;
        const uint16_t nMark = BadMarkOf(r);
        if (!RegBMF(pR, nFailed, nNew))
            return VLX_BML_CRITICAL_ERROR;
        ReconstructBUMap(pstVol, pR, nDie);
        nCur = uint16_t(nNew);
        nOff = 0;
        r = LLDErase(pstVol, nDev, nNew);
        if (r == VLX_LLD_SUCCESS)
            r = WriteMetaSet(pstVol, pstDev, nDie, nNew, 0, nKind, nInf, pPIExt);
        if (nFailed != nHeld)
            InvalidatePcb(pstVol, nDev, nFailed, nMark);
        if (r == VLX_BML_SUCCESS) {
            InvalidatePcb(pstVol, nDev, nHeld, nHeldMark);
            nOff = BML_META_SET_PGS;
            KeepOf(pSh, nKind) = 1;
            return r;
        }
    }
}
