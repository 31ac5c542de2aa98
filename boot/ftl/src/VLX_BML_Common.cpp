#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

#include <cstring>

namespace {

BmlVolCxt g_stVolCxt[VLX_MAX_VOLS];
BmlDevCxt* g_pstDevCxt[VLX_MAX_DEVS];
VLXLowFuncTbl g_stLFT[VLX_MAX_VOLS];
uint32_t g_nGlobalSM[VLX_MAX_VOLS];
uint32_t g_aPAChgFlag[VLX_MAX_VOLS][VLX_PARTID_STL7 - VLX_PARTID_STL0 + 1];

}  // namespace

BmlVolCxt* GetVolCxt(uint32_t nVol) { return nVol < VLX_MAX_VOLS ? &g_stVolCxt[nVol] : nullptr; }
BmlDevCxt* GetDevCxt(uint32_t nDev) { return nDev < VLX_MAX_DEVS ? g_pstDevCxt[nDev] : nullptr; }
BmlDevCxt** GetDevCxtSlot(uint32_t nDev) { return &g_pstDevCxt[nDev]; }
VLXLowFuncTbl* GetLFT(uint32_t nVol) { return &g_stLFT[nVol]; }
uint32_t* GetGlobalSM(uint32_t nVol) { return &g_nGlobalSM[nVol]; }

uint32_t* GetPAChgFlag(uint32_t nVol, uint32_t nPartID)
{
    if (nVol >= VLX_MAX_VOLS || nPartID < VLX_PARTID_STL0 || nPartID > VLX_PARTID_STL7)
        return nullptr;
    return &g_aPAChgFlag[nVol][nPartID - VLX_PARTID_STL0];
}

bool IsOpenedDev(uint32_t nDev) { return GetDevCxt(nDev) != nullptr; }

int32_t GetPartIdx(const BmlVolCxt* pstVol, uint32_t nVun)
{
    const VLXPartI* pI = pstVol->pstPartI;
    if (!pI)
        return -1;
    const uint32_t n = pI->nNumOfPartEntry <= VLX_BML_MAX_PARTENTRY ? pI->nNumOfPartEntry : VLX_BML_MAX_PARTENTRY;
    for (int32_t i = int32_t(n) - 1; i >= 0; --i) {
        const VLXPartEntry& e = pI->stPEntry[i];
        if (nVun >= e.n1stVun && nVun < uint32_t(e.n1stVun) + e.nNumOfUnits)
            return i;
    }
    return -1;
}

bool GetPartID(const BmlVolCxt* pstVol, uint32_t nVun, uint32_t* pnID)
{
    const int32_t i = GetPartIdx(pstVol, nVun);
    if (i < 0)
        return false;
    *pnID = pstVol->pstPartI->stPEntry[i].nID;
    return true;
}

uint32_t GetShfValue(uint32_t n)
{
    if (n == 0)
        return 0;
    uint32_t s = 0;
    while (!(n & 1u)) {
        n >>= 1;
        ++s;
    }
    return s;
}

uint32_t SbnOfUnit(const BmlVolCxt* pstVol, uint32_t nDie, uint32_t nVun, uint32_t nPln)
{
    return nDie * pstVol->nNumOfBlksInDie + (nVun << pstVol->nSftNumOfPln) + nPln;
}

uint32_t MapSbn(const BmlVolCxt* pstVol, const BmlDieCxt* pstDie, uint32_t nSbn)
{
    const BmlReservoir* pR = pstDie->pstRsv;
    if (!pR || !pR->pBUMap)
        return nSbn;
    const uint32_t nUnit = (nSbn & (pstVol->nNumOfBlksInDie - 1)) / BML_BLKS_PER_BADUNIT;
    if (nUnit >= pR->nNumOfBUMap)
        return nSbn;
    const BmlBadUnit& bu = pR->pBUMap[nUnit];
    for (uint32_t i = bu.n1stBMFIdx; i < uint32_t(bu.n1stBMFIdx) + bu.nNumOfBMFs; ++i)
        if (pR->pstBMF[i].nSbn == nSbn)
            return pR->pstBMF[i].nRbn;
    return nSbn;
}

VLXResult Alloc(uint32_t nSize, void** ppMem)
{
    *ppMem = VLX_OAM_Malloc(nSize);
    if (!*ppMem)
        return VLX_BML_OAM_ACCESS_ERROR;
    if (!VLX_OAM_IsAligned(*ppMem))
        return VLX_OAM_MISALIGNED_MEMORY;
    return VLX_BML_SUCCESS;
}

void EncodePartI(const VLXPartI* pstPartI, uint8_t* p)
{
    std::memcpy(p, pstPartI->aSig, 8);
    le32_put(p + 8, pstPartI->nVer);
    le32_put(p + 12, pstPartI->nNumOfPartEntry);
    for (uint32_t i = 0; i < VLX_BML_MAX_PARTENTRY; ++i) {
        const VLXPartEntry& e = pstPartI->stPEntry[i];
        uint8_t* q = p + 16 + i * VLX_PARTENTRY_SIZE;
        le16_put(q, e.nID);
        le16_put(q + 2, e.nAttr);
        le16_put(q + 4, e.n1stVun);
        le16_put(q + 6, e.nNumOfUnits);
        le32_put(q + 8, e.nLoadAddr);
        le32_put(q + 12, e.nReserved);
    }
    std::memcpy(p + 496, pstPartI->aRsv, sizeof pstPartI->aRsv);
}

void DecodePartI(const uint8_t* p, VLXPartI* pstPartI)
{
    std::memcpy(pstPartI->aSig, p, 8);
    pstPartI->nVer = le32_get(p + 8);
    pstPartI->nNumOfPartEntry = le32_get(p + 12);
    for (uint32_t i = 0; i < VLX_BML_MAX_PARTENTRY; ++i) {
        VLXPartEntry& e = pstPartI->stPEntry[i];
        const uint8_t* q = p + 16 + i * VLX_PARTENTRY_SIZE;
        e.nID = le16_get(q);
        e.nAttr = le16_get(q + 2);
        e.n1stVun = le16_get(q + 4);
        e.nNumOfUnits = le16_get(q + 6);
        e.nLoadAddr = le32_get(q + 8);
        e.nReserved = le32_get(q + 12);
    }
    std::memcpy(pstPartI->aRsv, p + 496, sizeof pstPartI->aRsv);
}

void EncodePIExt(const VLXPIExt* pPIExt, uint8_t* p)
{
    le32_put(p, pPIExt->nID);
    le32_put(p + 4, pPIExt->nSizeOfData);
    std::memcpy(p + 8, pPIExt->nData, VLX_PIEXT_DATA_SIZE);
}

void DecodePIExt(const uint8_t* p, VLXPIExt* pPIExt)
{
    pPIExt->nID = le32_get(p);
    pPIExt->nSizeOfData = le32_get(p + 4);
    std::memcpy(pPIExt->nData, p + 8, VLX_PIEXT_DATA_SIZE);
}

VLXResult GetLockState(uint32_t nDev, uint32_t nPbn, uint32_t* pnState)
{
    const BmlVolCxt* pstVol = GetVolCxt(nDev / VLX_DEVS_PER_VOL);
    uint8_t in[4], out[4] = {};
    le32_put(in, nPbn);
    uint32_t nRet = 0;
    const VLXResult r = pstVol->stLFT.LLD_IOCtl(nDev, VLX_LLD_IOCTL_GET_LOCK_STAT, in, 4, out, 4, &nRet);
    *pnState = le32_get(out) & VLX_LLD_BLK_STAT_MASK;
    return r;
}

VLXResult LLDLock(uint32_t nDev, uint32_t nLLDCode, uint32_t nPbn)
{
    const BmlVolCxt* pstVol = GetVolCxt(nDev / VLX_DEVS_PER_VOL);
    uint8_t in[8], out[4];
    le32_put(in, nPbn);
    le32_put(in + 4, 1);
    uint32_t nRet = 0;
    return pstVol->stLFT.LLD_IOCtl(nDev, nLLDCode, in, 8, out, 4, &nRet);
}

uint32_t BML_OtpState(uint32_t nDev)
{
    const BmlVolCxt* pstVol = GetVolCxt(nDev / VLX_DEVS_PER_VOL);
    uint8_t out[4] = {};
    uint32_t nRet = 0;
    pstVol->stLFT.LLD_IOCtl(nDev, VLX_LLD_IOCTL_OTP_GET_INFO, nullptr, 0, out, 4, &nRet);
    return le32_get(out);
}

VLXResult ApplyLockToUnits(uint32_t nVol, uint32_t nLLDCode, uint32_t n1stVun, uint32_t nNumOfUnits)
{
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    for (uint32_t i = 0; i < pstVol->nNumOfDev; ++i) {
        const uint32_t nDev = nVol * VLX_DEVS_PER_VOL + i;
        BmlDevCxt* pstDev = GetDevCxt(nDev);
        if (!pstDev)
            continue;
        const bool bSkipOtpBlk0 = nLLDCode == VLX_LLD_IOCTL_UNLOCK_BLOCK && pstVol->b1stBlkOTP &&
                                  (BML_OtpState(nDev) & VLX_LLD_OTP_1ST_BLK_LOCKED);
        for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
            for (uint32_t nVun = n1stVun; nVun < n1stVun + nNumOfUnits; ++nVun) {
                for (uint32_t p = 0; p < pstVol->nNumOfPlane; ++p) {
                    const uint32_t nPbn = MapSbn(pstVol, pstDev->pstDie[nDie], SbnOfUnit(pstVol, nDie, nVun, p));
                    if (nPbn == 0 && bSkipOtpBlk0)
                        continue;
                    const VLXResult r = LLDLock(nDev, nLLDCode, nPbn);
                    if (r != VLX_LLD_SUCCESS)
                        return r;
                }
            }
        }
    }
    return VLX_BML_SUCCESS;
}
