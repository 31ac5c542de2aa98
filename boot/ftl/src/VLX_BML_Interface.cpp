// Initialisation, the volume's devices, opening and closing a volume and the queries.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

#include <cstring>

namespace {

bool g_bBmlInit = false;

constexpr uint32_t kMaxRsvBlks4Scts = 508, kMaxRsvBlks8Scts = 1270;

uint32_t MaskOf(uint32_t n) { return n == 1 ? 0 : n == 2 ? 1 : 2; }

bool FuncTableComplete(const VLXLowFuncTbl& t)
{
    return t.LLD_Init && t.LLD_Open && t.LLD_Close && t.LLD_Erase && t.LLD_ChkBadBlk && t.LLD_FlushOp &&
           t.LLD_GetDevSpec && t.LLD_Read && t.LLD_ReadOptimal && t.LLD_Write && t.LLD_CopyBack &&
           t.LLD_GetPrevOpData && t.LLD_IOCtl && t.LLD_InitLLDStat && t.LLD_GetStat && t.LLD_GetBlockInfo &&
           t.LLD_GetNANDCtrllerInfo;
}

bool DevSpecUsable(const VLXDevSpec& s)
{
    if (s.nNANDType != VLX_LLD_MLC_NAND) {
        for (uint32_t d = 0; d < s.nNumOfDies && d < VLX_MAX_DIES; ++d)
            if (s.nBlksForSLCArea[d] == 0)
                return false;
        if (s.nPgsPerBlkForSLC != 64)
            return false;
        if (s.nNANDType == VLX_LLD_FLEX_PLEXNAND && s.nPgsPerBlkForMLC != 128)
            return false;
    } else if (s.nPgsPerBlkForMLC != 128) {
        return false;
    }
    if (s.nSctsPerPG != 4 && s.nSctsPerPG != 8)
        return false;
    const uint32_t nMaxRsv = s.nSctsPerPG == 4 ? kMaxRsvBlks4Scts : kMaxRsvBlks8Scts;
    if (s.nRsvBlksInDev == 0 || s.nRsvBlksInDev >= s.nNumOfBlks / 4u || s.nRsvBlksInDev > nMaxRsv)
        return false;
    return s.nNumOfBlks != 0 && (s.nNumOfDies == 1 || s.nNumOfDies == 2) &&
           (s.nNumOfPlanes == 1 || s.nNumOfPlanes == 2);
}

VLXSpareBuf* MakeSpareBuf()
{
    VLXSpareBuf* p = nullptr;
    VLXSpareBufBase* b = nullptr;
    VLXSpareBufExt* x = nullptr;
    if (AllocOf(&p) != VLX_BML_SUCCESS || AllocOf(&b) != VLX_BML_SUCCESS || AllocOf(&x, 2) != VLX_BML_SUCCESS)
        return nullptr;
    std::memset(b, 0xFF, sizeof *b);
    std::memset(x, 0xFF, 2 * sizeof *x);
    *p = VLXSpareBuf{b, 2, x};
    return p;
}

VLXResult MakeReservoir(BmlVolCxt* pstVol, BmlDieCxt* pstDie, uint32_t R, uint32_t B)
{
    BmlReservoir* pR = nullptr;
    VLXResult r = AllocOf(&pR);
    if (r != VLX_BML_SUCCESS)
        return r;
    std::memset(pR, 0, sizeof *pR);
    pstDie->pstRsv = pR;
    pR->nBMFCapacity = (R + (pstVol->nNumOfPlane == 2 ? R / 2 : 0) + 3) & ~3u;
    pR->nNumOfBUMap = B / BML_BLKS_PER_BADUNIT ? B / BML_BLKS_PER_BADUNIT : 1;
    const uint32_t nBUAlloc = (pR->nNumOfBUMap + 3) & ~3u;
    void* p = nullptr;
    if ((r = AllocOf(&pstDie->pstRsvSh)) != VLX_BML_SUCCESS || (r = AllocOf(&pR->pstBMI)) != VLX_BML_SUCCESS ||
        (r = AllocOf(&pR->pstBMF, pR->nBMFCapacity)) != VLX_BML_SUCCESS ||
        (r = AllocOf(&pR->pstERL)) != VLX_BML_SUCCESS || (r = AllocOf(&pR->pBABitMap, 108)) != VLX_BML_SUCCESS ||
        (r = AllocOf(&pR->pBUMap, nBUAlloc)) != VLX_BML_SUCCESS ||
        (r = Alloc(BML_NUM_OF_META_PGS * pstVol->nSizeOfPage, &p)) != VLX_BML_SUCCESS)
        return r;
    pR->pMBuf = static_cast<uint8_t*>(p);
    pR->pSBuf = MakeSpareBuf();
    return pR->pSBuf ? VLX_BML_SUCCESS : VLX_BML_OAM_ACCESS_ERROR;
}

VLXResult MakeDie(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, uint32_t R)
{
    BmlDieCxt* pstDie = nullptr;
    VLXResult r = AllocOf(&pstDie);
    if (r != VLX_BML_SUCCESS)
        return r;
    std::memset(pstDie, 0, sizeof *pstDie);
    pstDev->pstDie[nDie] = pstDie;
    void* p = nullptr;
    if ((r = AllocOf(&pstDie->pstPreOp)) != VLX_BML_SUCCESS ||
        (r = AllocOf(&pstDie->pstNextPreOp)) != VLX_BML_SUCCESS ||
        (r = AllocOf(&pstDie->pnRetOfPartI, VLX_BML_MAX_PARTENTRY)) != VLX_BML_SUCCESS ||
        (r = Alloc(pstVol->nSizeOfVPage, &p)) != VLX_BML_SUCCESS)
        return r;
    pstDie->pMBuf = static_cast<uint8_t*>(p);
    std::memset(pstDie->pstPreOp, 0, sizeof(BmlPreOpLog));
    std::memset(pstDie->pstNextPreOp, 0, sizeof(BmlPreOpLog));
    for (uint32_t i = 0; i < VLX_BML_MAX_PARTENTRY; ++i)
        pstDie->pnRetOfPartI[i] = VLX_BML_SUCCESS;
    pstDie->pSBuf = MakeSpareBuf();
    if (!pstDie->pSBuf)
        return VLX_BML_OAM_ACCESS_ERROR;
    for (uint32_t i = 0; i < 2; ++i) {
        if ((r = Alloc(pstVol->nSizeOfVPage, &p)) != VLX_BML_SUCCESS)
            return r;
        pstDie->apKeptMBuf[i] = static_cast<uint8_t*>(p);
        pstDie->apKeptSBuf[i] = MakeSpareBuf();
        if (!pstDie->apKeptSBuf[i])
            return VLX_BML_OAM_ACCESS_ERROR;
    }
    pstDie->pPreOpMBuf = pstDie->pNextPreOpMBuf = pstDie->pMBuf;
    pstDie->pPreOpSBuf = pstDie->pNextPreOpSBuf = pstDie->pSBuf;
    pstDie->nPrevPartID = 0xFFFF;
    pstDie->nNumOfLLDOp = 1;
    return MakeReservoir(pstVol, pstDie, R, pstVol->nNumOfBlksInDie);
}

void CopyDevSpec(BmlVolCxt* v, const VLXDevSpec& s)
{
    v->nNumOfPlane = s.nNumOfPlanes;
    v->nNumOfDieInDev = s.nNumOfDies;
    v->nNumOfBlksInDev = s.nNumOfBlks;
    v->nNumOfPgsInSLCBlk = s.nPgsPerBlkForSLC;
    v->nNumOfPgsInMLCBlk = s.nPgsPerBlkForMLC;
    v->nSctsPerPg = s.nSctsPerPG;
    v->nSparePerSct = s.nSparePerSct;
    v->nNumOfRsvrBlks = s.nRsvBlksInDev;
    v->pPairedPgMap = s.pPairedPgMap;
    v->pLSBPgMap = s.pLSBPgMap;
    v->nNANDType = s.nNANDType;
    v->nPgBufToDataRAMTime = s.nPgBufToDataRAMTime;
    v->bCachedProgram = s.bCachePgm;
    v->nSLCTLoadTime = s.nSLCTLoadTime;
    v->nMLCTLoadTime = s.nMLCTLoadTime;
    v->nSLCTProgTime = s.nSLCTProgTime;
    v->nMLCTProgTime[0] = s.nMLCTProgTime[0];
    v->nMLCTProgTime[1] = s.nMLCTProgTime[1];
    v->nTEraseTime = s.nTEraseTime;
    v->nWrTranferTime = s.nWrTranferTime;
    v->nRdTranferTime = s.nRdTranferTime;
    v->nSLCPECycle = s.nSLCPECycle;
    v->nMLCPECycle = s.nMLCPECycle;
    v->b1stBlkOTP = s.b1stBlkOTP;
    v->nUserOTPScts = s.nUserOTPScts;
    v->nDID = s.nDID;
    std::memcpy(v->nUID, s.nUID, VLX_UID_SIZE);
    v->nSftDDP = GetShfValue(s.nNumOfDies);
    v->nNumOfBlksInDie = s.nNumOfBlks >> v->nSftDDP;
}

void DeriveGeometry(BmlVolCxt* v)
{
    v->nDDPMask = v->nNumOfDieInDev == 2 ? 1 : 0;
    v->nNumOfWays = v->nNumOfDev * v->nNumOfDieInDev;
    v->nMaskPDev = MaskOf(v->nNumOfDev);
    v->nMaskWays = MaskOf(v->nNumOfWays);
    v->nMaskSLCPgs = v->nNumOfPgsInSLCBlk - 1;
    v->nMaskMLCPgs = v->nNumOfPgsInMLCBlk ? v->nNumOfPgsInMLCBlk - 1 : 0;
    v->nSftNumOfBlksInDie = GetShfValue(v->nNumOfBlksInDie);
    v->nSftNumOfWays = GetShfValue(v->nNumOfWays);
    v->nSftNumOfDev = GetShfValue(v->nNumOfDev);
    v->nSftNumOfPln = GetShfValue(v->nNumOfPlane);
    v->nSftSLC = GetShfValue(v->nNumOfPgsInSLCBlk);
    v->nSftMLC = GetShfValue(v->nNumOfPgsInMLCBlk);
    v->nSizeOfPage = v->nSctsPerPg * VLX_SECTOR_SIZE;
    v->nSizeOfVPage = v->nSizeOfPage * v->nNumOfPlane;
    const uint32_t R = v->nNumOfRsvrBlks >> v->nSftDDP;
    v->nNumOfUsBlks = v->nNumOfDev * (v->nNumOfBlksInDev - v->nNumOfDieInDev * (R + BML_RSV_META_BLKS));
    v->nLastUnit = (v->nNumOfUsBlks >> (v->nSftNumOfPln + v->nSftNumOfWays)) - 1;
    // Until a reservoir is mounted or formatted, the geometry of an all-SLC volume.
    SetVolCxt(v);
}

VLXResult OpenDevice(BmlVolCxt* pstVol, uint32_t nVol, uint32_t i, const VlxVolParm& parm)
{
    const uint32_t nDev = nVol * VLX_DEVS_PER_VOL + i;
    VLXResult r = pstVol->stLFT.LLD_Open(nDev, &parm, 0);
    if (r != VLX_LLD_SUCCESS && r != VLX_LLD_ALREADY_OPEN)
        return r;
    VLXDevSpec spec;
    if (pstVol->stLFT.LLD_GetDevSpec(nDev, &spec, 0) != VLX_LLD_SUCCESS || !DevSpecUsable(spec))
        return VLX_BML_DEVICE_ACCESS_ERROR;
    CopyDevSpec(pstVol, spec);
    if (spec.nRsvBlksInDev & 1u)
        return VLX_BML_DEVICE_ACCESS_ERROR;
    BmlDevCxt* pstDev = nullptr;
    if ((r = AllocOf(&pstDev)) != VLX_BML_SUCCESS)
        return r;
    std::memset(pstDev, 0, sizeof *pstDev);
    pstDev->nDevNo = uint16_t(nDev);
    *GetDevCxtSlot(nDev) = pstDev;
    pstVol->nSizeOfPage = pstVol->nSctsPerPg * VLX_SECTOR_SIZE;
    pstVol->nSizeOfVPage = pstVol->nSizeOfPage * pstVol->nNumOfPlane;
    const uint32_t R = pstVol->nNumOfRsvrBlks >> pstVol->nSftDDP;
    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
        pstDev->nNumOfSLCBlksInDie[nDie] = spec.nBlksForSLCArea[nDie];
        if ((r = MakeDie(pstVol, pstDev, nDie, R)) != VLX_BML_SUCCESS)
            return r;
    }
    return VLX_BML_SUCCESS;
}

}  // namespace

VLXResult OpenDevices(uint32_t nVol)
{
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    pstVol->nNumOfDev = 0;
    pstVol->nNumOfUsBlks = 0;
    pstVol->bNonBlkMode = 0;
    VlxVolParm parms[VLX_MAX_VOLS];
    if (VLX_PAM_GetPAParm(parms) != VLX_PAM_SUCCESS || parms[nVol].nDevsInVol == 0)
        return VLX_BML_PAM_ACCESS_ERROR;
    const VlxVolParm& parm = parms[nVol];
    if (!parm.bProcessorSynchronization && !pstVol->nSM && !VLX_OAM_CreateSM(&pstVol->nSM, 1))
        return VLX_BML_OAM_ACCESS_ERROR;
    VLXLowFuncTbl* pTables[VLX_MAX_VOLS] = {GetLFT(0), GetLFT(1)};
    if (VLX_PAM_RegLFT(pTables) != VLX_PAM_SUCCESS || !FuncTableComplete(*GetLFT(nVol)))
        return VLX_BML_PAM_ACCESS_ERROR;
    pstVol->stLFT = *GetLFT(nVol);
    pstVol->stLFT.LLD_Read = pstVol->stLFT.LLD_ReadOptimal;
    if ((parm.nIntID[0] > 7 && parm.nIntID[0] != 0xFFFF) ||
        (parm.nIntID[1] == parm.nIntID[0] && parm.nIntID[0] != 0xFFFF))
        return VLX_BML_PAM_ACCESS_ERROR;
    for (uint32_t i = 0; i < parm.nDevsInVol; ++i) {
        const VLXResult r = OpenDevice(pstVol, nVol, i, parm);
        if (r != VLX_BML_SUCCESS)
            return r;
        ++pstVol->nNumOfDev;
    }
    DeriveGeometry(pstVol);
    VLXResult r;
    void* p = nullptr;
    if ((r = AllocOf(&pstVol->pstAddr, pstVol->nNumOfWays)) != VLX_BML_SUCCESS ||
        (r = AllocOf(&pstVol->pstDumpLog)) != VLX_BML_SUCCESS || (r = AllocOf(&pstVol->pstNBCxt)) != VLX_BML_SUCCESS ||
        (r = Alloc(VLX_PARTI_SIZE, &p)) != VLX_BML_SUCCESS)
        return r;
    pstVol->pstPartI = static_cast<VLXPartI*>(p);
    if ((r = Alloc(VLX_PIEXT_SIZE, &p)) != VLX_BML_SUCCESS)
        return r;
    pstVol->pPIExt = static_cast<VLXPIExt*>(p);
    std::memset(pstVol->pstPartI, 0, VLX_PARTI_SIZE);
    std::memset(pstVol->pPIExt, 0xFF, VLX_PIEXT_SIZE);
    std::memset(pstVol->pstNBCxt, 0, sizeof(BmlNBCxt));
    std::memset(pstVol->pstDumpLog, 0, sizeof(BmlDumpLog));
    if (parm.bProcessorSynchronization && pstVol->pbUseSharedMemory) {
        *pstVol->pbUseSharedMemory = 1;
        ++*pstVol->pnSharedOpenCnt;
    }
    return VLX_BML_SUCCESS;
}

VLXResult CloseDevices(uint32_t nVol)
{
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    VLXResult r = VLX_BML_SUCCESS;
    for (uint32_t i = 0; i < VLX_DEVS_PER_VOL; ++i) {
        const uint32_t nDev = nVol * VLX_DEVS_PER_VOL + i;
        if (!IsOpenedDev(nDev))
            continue;
        if (pstVol->stLFT.LLD_Close(nDev, 0) != VLX_LLD_SUCCESS)
            r = VLX_BML_CRITICAL_ERROR;
        *GetDevCxtSlot(nDev) = nullptr;
    }
    pstVol->pstPartI = nullptr;
    pstVol->pPIExt = nullptr;
    pstVol->pstAddr = nullptr;
    pstVol->pstNBCxt = nullptr;
    pstVol->pstDumpLog = nullptr;
    pstVol->bVolOpen = 0;
    pstVol->nOpenCnt = 0;
    return r;
}

bool VolIsUsable(uint32_t nVol)
{
    const BmlVolCxt* v = GetVolCxt(nVol);
    return v && v->bVolOpen;
}

VLXResult VLX_BML_Init(uint32_t nFlag)
{
    if (g_bBmlInit && nFlag != VLX_BML_FORCED_INIT)
        return VLX_BML_ALREADY_INITIALIZED;
    if (VLX_PAM_Init() != VLX_PAM_SUCCESS)
        return VLX_BML_PAM_ACCESS_ERROR;
    if (VLX_OAM_Init() != VLX_OAM_SUCCESS || VLX_OAM_InitDMA() != VLX_OAM_SUCCESS)
        return VLX_BML_OAM_ACCESS_ERROR;
    VlxVolParm parms[VLX_MAX_VOLS];
    if (VLX_PAM_GetPAParm(parms) != VLX_PAM_SUCCESS)
        return VLX_BML_PAM_ACCESS_ERROR;
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v)
        std::memset(GetLFT(v), 0, sizeof(VLXLowFuncTbl));
    VLXLowFuncTbl* pTables[VLX_MAX_VOLS] = {GetLFT(0), GetLFT(1)};
    VLX_PAM_RegLFT(pTables);
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v)
        for (uint32_t id = VLX_PARTID_STL0; id <= VLX_PARTID_STL7; ++id)
            *GetPAChgFlag(v, id) = 0;
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v) {
        if (parms[v].nDevsInVol == 0)
            continue;
        BmlVolCxt* pstVol = GetVolCxt(v);
        std::memset(pstVol, 0, sizeof *pstVol);
        const uint32_t nMemType = parms[v].bProcessorSynchronization ? 1 : 0;
        pstVol->pbUseSharedMemory = static_cast<uint32_t*>(VLX_OAM_MallocExt(v * 2, 4, nMemType));
        pstVol->pnSharedOpenCnt = static_cast<uint32_t*>(VLX_OAM_MallocExt(v * 2, 4, nMemType));
        if (!pstVol->pbUseSharedMemory || !pstVol->pnSharedOpenCnt)
            return VLX_BML_OAM_ACCESS_ERROR;
        if (!VLX_PAM_CreateSL(GetGlobalSM(v), 1))
            return VLX_BML_OAM_ACCESS_ERROR;
        if (parms[v].bProcessorSynchronization)
            pstVol->nSM = *GetGlobalSM(v);
        if (!VLX_PAM_AcquireSL(*GetGlobalSM(v), 1))
            return VLX_BML_ACQUIRE_SM_ERROR;
        if (!GetLFT(v)->LLD_Init)
            return VLX_BML_PAM_ACCESS_ERROR;
        const VLXResult r = GetLFT(v)->LLD_Init(0);
        if (r != VLX_LLD_SUCCESS && r != VLX_LLD_ALREADY_INITIALIZED)
            return r;
        for (uint32_t i = 0; i < VLX_DEVS_PER_VOL; ++i)
            *GetDevCxtSlot(v * VLX_DEVS_PER_VOL + i) = nullptr;
        if (*pstVol->pnSharedOpenCnt == 0 || *pstVol->pnSharedOpenCnt == parms[v].nSharedMemoryInitCycle)
            *pstVol->pbUseSharedMemory = 0;
        if (!VLX_PAM_ReleaseSL(*GetGlobalSM(v), 1))
            return VLX_BML_RELEASE_SM_ERROR;
        VLX_OAM_SetMResetPoint(parms[v].nMemoryChunkID);
    }
    g_bBmlInit = true;
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BML_Open(uint32_t nVol, uint32_t nFlag)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    if (!VLX_PAM_AcquireSL(*GetGlobalSM(nVol), 1))
        return VLX_BML_ACQUIRE_SM_ERROR;
    VLXResult r = VLX_BML_SUCCESS;
    if (pstVol->bVolOpen) {
        ++pstVol->nOpenCnt;
    } else {
        r = OpenDevices(nVol);
        for (uint32_t i = 0; i < pstVol->nNumOfDev && r == VLX_BML_SUCCESS; ++i)
            r = VLX_BBM_Mount(pstVol, GetDevCxt(nVol * VLX_DEVS_PER_VOL + i), i == 0 ? pstVol->pstPartI : nullptr,
                              i == 0 ? pstVol->pPIExt : nullptr);
        if (r != VLX_BML_SUCCESS) {
            CloseDevices(nVol);
        } else {
            r = [&]() -> VLXResult {
                const VLXPartI* pI = pstVol->pstPartI;
                for (uint32_t i = 0; i < pI->nNumOfPartEntry && i < VLX_BML_MAX_PARTENTRY; ++i) {
                    const VLXPartEntry& e = pI->stPEntry[i];
                    if (e.nAttr & (VLX_BML_PI_ATTR_LOCK | VLX_BML_PI_ATTR_LOCKTIGHTEN))
                        continue;
                    const VLXResult u = ApplyLockToUnits(nVol, VLX_LLD_IOCTL_UNLOCK_BLOCK, e.n1stVun, e.nNumOfUnits);
                    if (u != VLX_BML_SUCCESS)
                        return u;
                }
                for (uint32_t i = 0; i < pstVol->nNumOfDev; ++i)
                    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
                        const VLXResult u = VLX_BBM_UnlockRsvr(pstVol, GetDevCxt(nVol * VLX_DEVS_PER_VOL + i), nDie);
                        if (u != VLX_BML_SUCCESS)
                            return u;
                    }
                return VLX_BML_SUCCESS;
            }();
        }
        if (r == VLX_BML_SUCCESS) {
            if (nVol == 0 &&
                (pstVol->nNANDType == VLX_LLD_FLEX_PLEXNAND || pstVol->nNANDType == VLX_LLD_SLC_PLEXNAND)) {
                pstVol->bOTPEnable = 1;
                GetDevCxt(0)->nOTPStatus = BML_OtpState(0);
            }
            pstVol->bPreProgram = 0;
            pstVol->bVolOpen = 1;
            pstVol->nOpenCnt = 1;
            // An interrupted refresh is always finished: the block it erased may hold nothing
            // but the copy in the REF block, which any later use of the REF block would lose.
            for (uint32_t i = 0; i < pstVol->nNumOfDev && r == VLX_BML_SUCCESS; ++i) {
                BmlDevCxt* pstDev = GetDevCxt(nVol * VLX_DEVS_PER_VOL + i);
                for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev && r == VLX_BML_SUCCESS; ++nDie) {
                    VLXResult u = VLX_BBM_ChkRefreshBlk(pstVol, pstDev, nDie);
                    if (u == VLX_BML_SUCCESS && !(nFlag & VLX_BML_FLAG_DO_NOT_REFRESH))
                        u = VLX_BBM_RefreshByErase(
                            pstVol, pstDev, nDie,
                            (nFlag & VLX_BML_FLAG_REFRESH_ALL) ? BML_FLAG_REFRESH_ALL : BML_FLAG_REFRESH_PARTIAL);
                    if (u == VLX_BML_CANT_UNLOCK_BLOCK)
                        r = u;
                    else if (u == VLX_BML_NO_RSV_BLK_POOL)
                        r = VLX_BML_CRITICAL_ERROR;
                }
            }
            // A failed open leaves the volume closed: otherwise every later open would
            // only count up and report success over the failure.
            if (r != VLX_BML_SUCCESS) {
                pstVol->bVolOpen = 0;
                pstVol->nOpenCnt = 0;
                CloseDevices(nVol);
            }
        }
    }
    if (!VLX_PAM_ReleaseSL(*GetGlobalSM(nVol), 1))
        r = VLX_BML_RELEASE_SM_ERROR;
    return r;
}

VLXResult VLX_BML_Close(uint32_t nVol, uint32_t)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    if (!pstVol->bVolOpen)
        return VLX_BML_VOLUME_NOT_OPENED;
    if (pstVol->nOpenCnt-- > 1)
        return VLX_BML_SUCCESS;
    VLX_PAM_AcquireSL(*GetGlobalSM(nVol), 1);
    const VLXResult rFlush = FlushVolume(nVol);
    const VLXResult rClose = CloseDevices(nVol);
    VLX_PAM_ReleaseSL(*GetGlobalSM(nVol), 1);
    if (rFlush != VLX_BML_SUCCESS)
        return rClose != VLX_BML_SUCCESS ? VLX_BML_CRITICAL_ERROR : rFlush;
    return rClose;
}

VLXResult VLX_BML_GetVolSpec(uint32_t nVol, VLXVolSpec* pstVolSpec, uint32_t)
{
    if (nVol >= VLX_MAX_VOLS || !pstVolSpec)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    VLX_PAM_AcquireSL(*GetGlobalSM(nVol), 1);
    const uint32_t bWasOpen = pstVol->bVolOpen;
    VLXResult r = bWasOpen ? VLX_BML_SUCCESS : OpenDevices(nVol);
    if (r == VLX_BML_SUCCESS) {
        VLXVolSpec& s = *pstVolSpec;
        std::memset(&s, 0, sizeof s);
        const uint32_t nPW = pstVol->nNumOfPlane * pstVol->nNumOfWays;
        s.nPgsPerSLCUnit = uint16_t(pstVol->nNumOfPgsInSLCBlk * pstVol->nNumOfWays);
        s.nPgsPerMLCUnit = uint16_t(pstVol->nNumOfPgsInMLCBlk * pstVol->nNumOfWays);
        s.nSctsPerPg = uint8_t(pstVol->nSctsPerPg * pstVol->nNumOfPlane);
        s.nNumOfWays = uint8_t(pstVol->nNumOfWays);
        s.nNumOfUsUnits = uint16_t(pstVol->nNumOfUsBlks / nPW);
        s.bVolOpen = bWasOpen;
        s.nSparePerSct = uint16_t(pstVol->nSparePerSct);
        s.nDiesPerDev = uint8_t(pstVol->nNumOfDieInDev);
        s.nPlnsPerDie = uint8_t(pstVol->nNumOfPlane);
        s.nNANDType = pstVol->nNANDType;
        s.nFeature =
            pstVol->nNANDType == VLX_LLD_FLEX_PLEXNAND ? VLX_BML_FEATURE_LSB_RECOVERY_LOAD : VLX_BML_FEATURE_NONE;
        s.nSLCTLoadTime = pstVol->nSLCTLoadTime;
        s.nMLCTLoadTime = pstVol->nMLCTLoadTime;
        s.nSLCTProgTime = pstVol->nSLCTProgTime;
        s.nMLCTProgTime[0] = pstVol->nMLCTProgTime[0];
        s.nMLCTProgTime[1] = pstVol->nMLCTProgTime[1];
        s.nTEraseTime = pstVol->nTEraseTime;
        s.nSLCPECycle = pstVol->nSLCPECycle;
        s.nMLCPECycle = pstVol->nMLCPECycle;
        s.b1stBlkOTP = pstVol->b1stBlkOTP;
        s.nUserOTPScts = pstVol->nUserOTPScts;
        const uint32_t nPgs = pstVol->nNumOfPgsInSLCBlk > pstVol->nNumOfPgsInMLCBlk ? pstVol->nNumOfPgsInSLCBlk
                                                                                    : pstVol->nNumOfPgsInMLCBlk;
        s.nSizeOfDumpBuf = nPgs * (pstVol->nSizeOfPage + pstVol->nSparePerSct * pstVol->nSctsPerPg);
        s.nRsvrBlksPerDie = uint16_t(pstVol->nNumOfRsvrBlks / pstVol->nNumOfDieInDev);
        std::memcpy(s.nUID, pstVol->nUID, VLX_UID_SIZE);
        if (!bWasOpen) {
            const VLXResult c = CloseDevices(nVol);
            if (c != VLX_BML_SUCCESS)
                r = c;
        }
    } else if (!bWasOpen) {
        CloseDevices(nVol);
    }
    VLX_PAM_ReleaseSL(*GetGlobalSM(nVol), 1);
    return r;
}

namespace {

void UnitPages(const BmlVolCxt* v, uint32_t nVun, bool bSLC, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit)
{
    if (bSLC) {
        *pnPgsPerUnit = v->nNumOfWays * v->nNumOfPgsInSLCBlk;
        *pn1stVpn = nVun * *pnPgsPerUnit;
    } else {
        *pnPgsPerUnit = v->nNumOfWays * v->nNumOfPgsInMLCBlk;
        *pn1stVpn = v->n1stVpnOfMLC + (nVun - v->nNumOfSLCUnit) * *pnPgsPerUnit;
    }
}

}  // namespace

VLXResult VLX_BML_LoadPIEntry(uint32_t nVol, uint32_t nID, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit,
                              VLXPartEntry* pstPartEntry)
{
    if (nVol >= VLX_MAX_VOLS || !pn1stVpn || !pnPgsPerUnit || !pstPartEntry)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    const BmlVolCxt* v = GetVolCxt(nVol);
    for (uint32_t i = 0; i < v->pstPartI->nNumOfPartEntry && i < VLX_BML_MAX_PARTENTRY; ++i) {
        const VLXPartEntry& e = v->pstPartI->stPEntry[i];
        if (e.nID != nID)
            continue;
        *pstPartEntry = e;
        UnitPages(v, e.n1stVun, (e.nAttr & 0x3000) == VLX_BML_PI_ATTR_SLC, pn1stVpn, pnPgsPerUnit);
        return VLX_BML_SUCCESS;
    }
    return VLX_BML_NO_PIENTRY;
}

VLXResult VLX_BML_GetVirUnitInfo(uint32_t nVol, uint32_t nVun, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit)
{
    if (nVol >= VLX_MAX_VOLS || !pn1stVpn || !pnPgsPerUnit)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    const BmlVolCxt* v = GetVolCxt(nVol);
    UnitPages(v, nVun, nVun < v->nNumOfSLCUnit, pn1stVpn, pnPgsPerUnit);
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BML_GetFullPartI(uint32_t nVol, VLXPartI* pstPartI)
{
    if (nVol >= VLX_MAX_VOLS || !pstPartI)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    *pstPartI = *GetVolCxt(nVol)->pstPartI;
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BML_AcquireSM(uint32_t nVol)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    return VLX_OAM_AcquireSM(GetVolCxt(nVol)->nSM, 1) ? VLX_BML_SUCCESS : VLX_BML_ACQUIRE_SM_ERROR;
}

VLXResult VLX_BML_ReleaseSM(uint32_t nVol)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    return VLX_OAM_ReleaseSM(GetVolCxt(nVol)->nSM, 1) ? VLX_BML_SUCCESS : VLX_BML_RELEASE_SM_ERROR;
}

namespace {

uint32_t MappedOffset(uint32_t nVol, uint32_t nVPgOff, bool bPaired)
{
    const BmlVolCxt* v = GetVolCxt(nVol);
    if (!v || (v->nNANDType != VLX_LLD_FLEX_PLEXNAND && v->nNANDType != VLX_LLD_MLC_NAND))
        return nVPgOff;
    const uint8_t* pMap = bPaired ? v->pPairedPgMap : v->pLSBPgMap;
    if (!pMap)
        return nVPgOff;
    return (nVPgOff & v->nMaskWays) + (uint32_t(pMap[nVPgOff >> v->nSftNumOfWays]) << v->nSftNumOfWays);
}

}  // namespace

uint32_t VLX_BML_GetPairedVPgOff(uint32_t nVol, uint32_t nVPgOff) { return MappedOffset(nVol, nVPgOff, true); }
uint32_t VLX_BML_GetVPgOffOfLSBPg(uint32_t nVol, uint32_t nVPgOff) { return MappedOffset(nVol, nVPgOff, false); }
