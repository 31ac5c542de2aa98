// Building each die's reservoir when a volume is formatted, writing a new partition table
// into it, and storing the partition-table extension.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

#include <initializer_list>

namespace {

bool IsBad(BmlVolCxt* pstVol, uint32_t nDev, uint32_t nPbn)
{
    return pstVol->stLFT.LLD_ChkBadBlk(nDev, nPbn, VLX_LLD_FLAG_1X_CHK_BADBLOCK) != VLX_LLD_INIT_GOODBLOCK;
}

// Sorted by first unit, the entries must tile the units from 0 without gap or overlap and end
// inside the volume.
VLXResult CheckPartInfo(const BmlVolCxt* pstVol, const VLXPartI* pstPI)
{
    const uint32_t n = pstPI->nNumOfPartEntry <= VLX_BML_MAX_PARTENTRY ? pstPI->nNumOfPartEntry : 0;
    uint8_t order[VLX_BML_MAX_PARTENTRY];
    for (uint32_t i = 0; i < n; ++i)
        order[i] = uint8_t(i);
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t j = i + 1; j < n; ++j)
            if (pstPI->stPEntry[order[j]].n1stVun < pstPI->stPEntry[order[i]].n1stVun) {
                const uint8_t t = order[i];
                order[i] = order[j];
                order[j] = t;
            }
    uint32_t nEnd = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const VLXPartEntry& e = pstPI->stPEntry[order[k]];
        if (e.n1stVun > nEnd)
            return VLX_BML_INVALID_PARTITION | VLXResult(VLX_RETURN_MINOR(VLX_BML_UNUSED_AREA));
        if (e.n1stVun < nEnd)
            return VLX_BML_INVALID_PARTITION | VLXResult(VLX_RETURN_MINOR(VLX_BML_OVERLAPPED_PARTITION));
        nEnd = uint32_t(e.n1stVun) + e.nNumOfUnits;
    }
    if (nEnd == 0 || nEnd - 1 > pstVol->nLastUnit)
        return VLX_BML_INVALID_PARTITION | VLXResult(VLX_RETURN_MINOR(VLX_BML_UNSUPPORTED_UNITS));
    return VLX_BML_SUCCESS;
}

VLXResult FormatDie(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t* pnInitBad)
{
    BmlDieCxt* pstDie = pstDev->pstDie[nDie];
    BmlReservoir* pR = pstDie->pstRsv;
    BmlReservoirSh* pSh = pstDie->pstRsvSh;
    const uint32_t nDev = DevNo(pstDev);
    for (uint32_t nPbn = pR->n1stSbnOfRsvr; nPbn <= pR->nLastSbnOfRsvr; ++nPbn) {
        bool bBad = IsBad(pstVol, nDev, nPbn);
        if (!bBad) {
            if (LLDLock(nDev, VLX_LLD_IOCTL_UNLOCK_BLOCK, nPbn) != VLX_LLD_SUCCESS)
                return VLX_BML_CANT_UNLOCK_BLOCK;
            bBad = LLDErase(pstVol, nDev, nPbn) != VLX_LLD_SUCCESS;
        }
        if (bBad) {
            SetAllocRB(pR, nPbn);
            ++*pnInitBad;
        }
    }
    uint32_t nBlk = 0;
    for (uint16_t* pRole : {&pSh->nREFSbn, &pSh->nLPCBSbn, &pSh->nUPCBSbn, &pSh->nTPCBSbn}) {
        if (!GetFreeRB(pR, &nBlk))
            return VLX_BML_NO_RSV_BLK_POOL;
        *pRole = uint16_t(nBlk);
    }
    // Factory bad blocks of the user area get their replacements now.
    const uint32_t n1st = nDie * pstVol->nNumOfBlksInDie;
    const uint32_t nLast = n1st + pstVol->nNumOfBlksInDie - RsvPerDie(pstVol) - BML_RSV_META_BLKS - 1;
    for (uint32_t nPbn = n1st; nPbn <= nLast; ++nPbn) {
        if (!IsBad(pstVol, nDev, nPbn))
            continue;
        ++*pnInitBad;
        if (!GetFreeRB(pR, &nBlk) || !RegBMF(pR, nPbn, nBlk))
            return VLX_BML_CONSTRUCT_BMF_FAILURE;
    }
    if (*pnInitBad > pstVol->nNumOfBlksInDie / 50)
        return VLX_BML_TOO_MUCH_INIT_BAD_DEVICE;
    ReconstructBUMap(pstVol, pR, nDie);
    if (LLDErase(pstVol, nDev, pSh->nREFSbn) != VLX_LLD_SUCCESS)
        return VLX_BML_MAKE_NEW_PCB_FAILURE;
    if (UpdatePCB(pstVol, pstDev, nDie, BML_TYPE_LPCB, BML_TYPE_INIT_CREATE, nullptr) != VLX_BML_SUCCESS ||
        UpdatePCB(pstVol, pstDev, nDie, BML_TYPE_UPCB, BML_TYPE_INIT_CREATE, nullptr) != VLX_BML_SUCCESS)
        return VLX_BML_MAKE_NEW_PCB_FAILURE;
    return VLX_BML_SUCCESS;
}

}  // namespace

VLXResult VLX_BBM_Format(BmlVolCxt* pstVol, BmlDevCxt* pstDev, VLXPartI* pstPI)
{
    VLXResult r = CheckPartInfo(pstVol, pstPI);
    if (r != VLX_BML_SUCCESS)
        return r;
    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie)
        InitBBM(pstVol, pstDev, nDie);
    *pstVol->pstPartI = *pstPI;
    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
        uint32_t nInitBad = 0;
        r = FormatDie(pstVol, pstDev, nDie, &nInitBad);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    SetVolCxt(pstVol);
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BBM_Repartition(BmlVolCxt* pstVol, BmlDevCxt* pstDev, VLXPartI* pstPI)
{
    const VLXPartI* pOld = pstVol->pstPartI;
    auto covered = [](const VLXPartI* pFrom, const VLXPartI* pTo) -> VLXResult {
        for (uint32_t i = 0; i < pFrom->nNumOfPartEntry; ++i) {
            const VLXPartEntry& a = pFrom->stPEntry[i];
            bool bFound = false;
            for (uint32_t j = 0; j < pTo->nNumOfPartEntry && !bFound; ++j) {
                const VLXPartEntry& b = pTo->stPEntry[j];
                if (a.n1stVun < b.n1stVun || uint32_t(a.n1stVun) + a.nNumOfUnits > uint32_t(b.n1stVun) + b.nNumOfUnits)
                    continue;
                bFound = true;
                if ((a.nAttr ^ b.nAttr) & VLX_BML_PI_ATTR_LOCKTIGHTEN)
                    return VLX_BML_PARTIION_RANGE_IS_NOT_SAME;
            }
            if (!bFound)
                return VLX_BML_CRITICAL_ERROR;
        }
        return VLX_BML_SUCCESS;
    };
    VLXResult r = covered(pOld, pstPI);
    if (r == VLX_BML_SUCCESS)
        r = covered(pstPI, pOld);
    if (r != VLX_BML_SUCCESS)
        return r;
    *pstVol->pstPartI = *pstPI;
    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
        if (VLX_BBM_UnlockRsvr(pstVol, pstDev, nDie) != VLX_BML_SUCCESS)
            return VLX_BML_CANT_UNLOCK_BLOCK;
        pstDev->pstDie[nDie]->pstRsvSh->bKeepLPCB = 0;
        if (UpdatePCB(pstVol, pstDev, nDie, BML_TYPE_LPCB, BML_TYPE_INIT_CREATE, nullptr) != VLX_BML_SUCCESS)
            return VLX_BML_MAKE_NEW_PCB_FAILURE;
    }
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BBM_UpdatePIExt(BmlVolCxt* pstVol, BmlDevCxt* pstDev, VLXPIExt* pPIExt)
{
    if (UpdatePCB(pstVol, pstDev, 0, BML_TYPE_UPCB, BML_TYPE_UPDATE_PIEXT, pPIExt) != VLX_BML_SUCCESS)
        return VLX_BML_UPDATE_PIEXT_FAILURE;
    return VLX_BML_SUCCESS;
}
