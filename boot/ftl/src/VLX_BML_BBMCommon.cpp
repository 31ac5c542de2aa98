#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

#include <cstring>

namespace {

uint32_t g_nWaitMSecForErError = 0;

constexpr uint32_t kReadAttempts = 4;

}  // namespace

void VLX_BBM_SetWaitTimeForErError(uint32_t nMSec) { g_nWaitMSecForErError = nMSec; }

void VLX_BBM_WaitUntilPowerDn()
{
    if (g_nWaitMSecForErError)
        VLX_OAM_WaitNMSec(g_nWaitMSecForErError);
}

uint32_t DevNo(const BmlDevCxt* pstDev) { return pstDev->nDevNo; }

uint32_t DieOfSbn(const BmlVolCxt* pstVol, uint32_t nSbn) { return (nSbn >> pstVol->nSftNumOfBlksInDie) & 1u; }

uint32_t RsvPerDie(const BmlVolCxt* pstVol) { return pstVol->nNumOfRsvrBlks >> pstVol->nSftDDP; }

bool ReadOK(VLXResult r)
{
    const uint32_t hi = uint32_t(r) >> 16;
    return hi == 0x2000 || hi == 0xA002;
}

VLXResult LLDRead(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf,
                  VLXSpareBuf* pSBuf, uint32_t, bool bRecovery, uint32_t nFlag)
{
    const uint32_t nLoad =
        (bRecovery ? VLX_LLD_FLAG_LSB_RECOVERY_LOAD : VLX_LLD_FLAG_1X_LOAD) | (nFlag & VLX_LLD_FLAG_ECC_OFF);
    VLXResult r = VLX_LLD_SUCCESS;
    for (uint32_t attempt = 0; attempt < kReadAttempts; ++attempt) {
        pstVol->stLFT.LLD_ReadOptimal(nPDev, nPbn, nPgOffset, pMBuf, pSBuf, nLoad);
        r = pstVol->stLFT.LLD_ReadOptimal(nPDev, nPbn, nPgOffset, pMBuf, pSBuf,
                                          nFlag | VLX_LLD_FLAG_TRANSFER | VLX_LLD_FLAG_USE_SPAREBUF);
        if ((uint32_t(r) >> 16) != 0xA001)
            break;
    }
    return r;
}

VLXResult LLDWrite(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf,
                   VLXSpareBuf* pSBuf, uint32_t nDataType, uint32_t nFlag)
{
    if (nDataType == BML_META_DATA) {
        if (pSBuf && pSBuf->pstSpareBufBase)
            pSBuf->pstSpareBufBase->nBMLMetaBase0 = VLX_LLD_BBM_META_MARK;
        nFlag |= VLX_LLD_FLAG_USE_SPAREBUF | VLX_LLD_FLAG_BBM_META_BLOCK;
    } else if (pSBuf && !(nFlag & VLX_LLD_FLAG_BADMARK_MASK)) {
        nFlag |= VLX_LLD_FLAG_USE_SPAREBUF;
    }
    VLXResult r = pstVol->stLFT.LLD_Write(nPDev, nPbn, nPgOffset, pMBuf, pSBuf, nFlag);
    if (r != VLX_LLD_SUCCESS)
        return r;
    const uint32_t nDie = DieOfSbn(pstVol, nPbn);
    return pstVol->stLFT.LLD_FlushOp(nPDev, nDie, 0);
}

VLXResult LLDErase(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn)
{
    uint32_t nBlk = nPbn;
    VLXResult r = pstVol->stLFT.LLD_Erase(nPDev, &nBlk, 1, VLX_LLD_FLAG_1X_ERASE);
    if (r == VLX_LLD_SUCCESS)
        r = pstVol->stLFT.LLD_FlushOp(nPDev, DieOfSbn(pstVol, nPbn), 0);
    if (r != VLX_LLD_SUCCESS)
        VLX_BBM_WaitUntilPowerDn();
    return r;
}

bool CmpData(const BmlVolCxt* pstVol, const uint8_t* pMain, const VLXSpareBuf* pSBuf, uint8_t nCmpData, bool bSpare)
{
    if (!bSpare) {
        for (uint32_t i = 0; i < pstVol->nSizeOfPage; ++i)
            if (pMain[i] != nCmpData)
                return false;
        return true;
    }
    uint8_t user[VLX_SPARE_BUF_SIZE_4KB_PAGE];
    VLX_ZPN_4K_PackSpare(pSBuf, user);
    for (uint8_t b : user)
        if (b != nCmpData)
            return false;
    return true;
}

bool InReservoir(const BmlReservoir* pstRsv, uint32_t nPbn)
{
    return nPbn >= pstRsv->n1stSbnOfRsvr && nPbn <= pstRsv->nLastSbnOfRsvr;
}

bool IsAllocRB(const BmlReservoir* pstRsv, uint32_t nPbn)
{
    const uint32_t i = nPbn - pstRsv->n1stSbnOfRsvr;
    return (pstRsv->pBABitMap[i / 8] & (0x80u >> (i % 8))) != 0;
}

void SetAllocRB(BmlReservoir* pstRsv, uint32_t nPbn)
{
    if (!InReservoir(pstRsv, nPbn))
        return;
    const uint32_t i = nPbn - pstRsv->n1stSbnOfRsvr;
    pstRsv->pBABitMap[i / 8] |= uint8_t(0x80u >> (i % 8));
}

uint32_t LookUpPartAttr(const BmlVolCxt* pstVol, uint32_t nDieIdx, uint32_t nSbn)
{
    const VLXPartI* pI = pstVol->pstPartI;
    const uint32_t nBase = nDieIdx * pstVol->nNumOfBlksInDie;
    for (uint32_t i = 0; pI && i < pI->nNumOfPartEntry && i < VLX_BML_MAX_PARTENTRY; ++i) {
        const VLXPartEntry& e = pI->stPEntry[i];
        const uint32_t n1st = (uint32_t(e.n1stVun) << pstVol->nSftNumOfPln) + nBase;
        const uint32_t nCnt = uint32_t(e.nNumOfUnits) << pstVol->nSftNumOfPln;
        if (nSbn < n1st || nSbn >= n1st + nCnt)
            continue;
        if (e.nAttr & VLX_BML_PI_ATTR_LOCKTIGHTEN)
            return VLX_LLD_BLK_STAT_LOCKED_TIGHT;
        if (e.nAttr & VLX_BML_PI_ATTR_LOCK)
            return VLX_LLD_BLK_STAT_LOCKED;
        return VLX_LLD_BLK_STAT_UNLOCKED;
    }
    return VLX_LLD_BLK_STAT_UNLOCKED;
}

void SortBMI(BmlReservoir* pstRsv)
{
    const uint32_t n = pstRsv->pstBMI->nNumOfBMFs;
    for (uint32_t i = 0; i + 1 < n; ++i) {
        uint32_t nMin = i;
        for (uint32_t j = i + 1; j < n; ++j)
            if (pstRsv->pstBMF[j].nSbn < pstRsv->pstBMF[nMin].nSbn)
                nMin = j;
        if (nMin != i) {
            const BmlBMF t = pstRsv->pstBMF[i];
            pstRsv->pstBMF[i] = pstRsv->pstBMF[nMin];
            pstRsv->pstBMF[nMin] = t;
        }
    }
}

void ReconstructBUMap(const BmlVolCxt* pstVol, BmlReservoir* pstRsv, uint32_t nDie)
{
    for (uint32_t u = 0; u < pstRsv->nNumOfBUMap; ++u)
        pstRsv->pBUMap[u] = BmlBadUnit{0, 0};
    const uint32_t nBase = nDie * pstVol->nNumOfBlksInDie;
    for (uint32_t i = 0; i < pstRsv->pstBMI->nNumOfBMFs; ++i) {
        const uint32_t nSbn = pstRsv->pstBMF[i].nSbn;
        if (nSbn < nBase)
            continue;
        const uint32_t u = (nSbn - nBase) >> 5;
        if (u >= pstRsv->nNumOfBUMap)
            continue;
        if (pstRsv->pBUMap[u].nNumOfBMFs == 0)
            pstRsv->pBUMap[u].n1stBMFIdx = uint16_t(i);
        ++pstRsv->pBUMap[u].nNumOfBMFs;
    }
}

bool RegBMF(BmlReservoir* pstRsv, uint32_t nSbn, uint32_t nRbn)
{
    BmlBMI& bmi = *pstRsv->pstBMI;
    const uint32_t nLimit = (pstRsv->nLastSbnOfRsvr - pstRsv->n1stSbnOfRsvr - 3) * 3 / 2;
    if (bmi.nNumOfBMFs >= nLimit || bmi.nNumOfBMFs >= pstRsv->nBMFCapacity)
        return false;
    BmlBMF* pExisting = nullptr;
    bool bOldListedBad = false;
    for (uint32_t i = 0; i < bmi.nNumOfBMFs; ++i)
        if (pstRsv->pstBMF[i].nSbn == nSbn)
            pExisting = &pstRsv->pstBMF[i];
    if (pExisting) {
        const uint16_t nOld = pExisting->nRbn;
        for (uint32_t i = 0; i < bmi.nNumOfBMFs; ++i)
            bOldListedBad |= pstRsv->pstBMF[i].nSbn == nOld;
        pExisting->nRbn = uint16_t(nRbn);
        SetAllocRB(pstRsv, nOld);
        if (!bOldListedBad)
            pstRsv->pstBMF[bmi.nNumOfBMFs++] = BmlBMF{nOld, uint16_t(nRbn)};
    } else {
        pstRsv->pstBMF[bmi.nNumOfBMFs++] = BmlBMF{uint16_t(nSbn), uint16_t(nRbn)};
    }
    SetAllocRB(pstRsv, nRbn);
    SortBMI(pstRsv);
    return true;
}

bool GetFreeRB(BmlReservoir* pstRsv, uint32_t* pnPbn)
{
    for (uint32_t nPbn = pstRsv->nLastSbnOfRsvr + 1; nPbn-- > pstRsv->n1stSbnOfRsvr;) {
        if (!IsAllocRB(pstRsv, nPbn)) {
            SetAllocRB(pstRsv, nPbn);
            *pnPbn = nPbn;
            return true;
        }
    }
    return false;
}

void MakeBadBlk(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn, uint16_t nMark)
{
    BmlDieCxt* pstDie = GetDevCxt(nPDev)->pstDie[DieOfSbn(pstVol, nPbn)];
    std::memset(pstDie->pMBuf, 0xFF, pstVol->nSizeOfPage);
    const uint32_t nFlag =
        (nMark == BML_BADMARKV_ERASEERR ? VLX_LLD_FLAG_WR_EBADMARK : VLX_LLD_FLAG_WR_WBADMARK) | VLX_LLD_FLAG_ECC_OFF;
    for (uint32_t nPg = 0; nPg < 2; ++nPg)
        LLDWrite(pstVol, nPDev, nPbn, nPg, pstDie->pMBuf, nullptr, BML_USER_DATA, nFlag);
}

void DeletePcb(BmlVolCxt* pstVol, uint32_t nPDev, uint32_t nPbn)
{
    BmlDieCxt* pstDie = GetDevCxt(nPDev)->pstDie[DieOfSbn(pstVol, nPbn)];
    std::memset(pstDie->pMBuf, 0x00, pstVol->nSizeOfPage);
    // Raw spare: the bad mark stays good, the BML and STL words become 0.
    uint8_t raw[VLX_SPARE_SIZE * VLX_MAX_PHY_SCTS];
    std::memset(raw, 0x00, sizeof raw);
    raw[0] = raw[1] = 0xFF;
    LLDWrite(pstVol, nPDev, nPbn, 0, pstDie->pMBuf, reinterpret_cast<VLXSpareBuf*>(raw), BML_USER_DATA,
             VLX_LLD_FLAG_DUMP_ON | VLX_LLD_FLAG_ECC_OFF);
}
