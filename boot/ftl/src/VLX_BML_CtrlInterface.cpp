// Control codes, the OTP block, the partition-table extension, erase refresh on request and
// the attribute-change marks of the sector layer's partitions.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

#include <cstring>

namespace {

constexpr uint16_t kRoTight = VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCKTIGHTEN;
constexpr uint16_t kRoLock = VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCK;

uint32_t FirstBlockState(BmlVolCxt* pstVol, uint32_t nVol, const VLXPartEntry& e, uint32_t* pnState)
{
    const uint32_t nDev = nVol * VLX_DEVS_PER_VOL;
    const uint32_t nPbn = MapSbn(pstVol, GetDevCxt(nDev)->pstDie[0], SbnOfUnit(pstVol, 0, e.n1stVun, 0));
    return GetLockState(nDev, nPbn, pnState);
}

VLXResult LockUnits(uint32_t nVol, uint32_t nCode, const VLXPartEntry& e)
{
    return ApplyLockToUnits(nVol, nCode, e.n1stVun, e.nNumOfUnits);
}

VLXResult ChangePartAttr(BmlVolCxt* pstVol, uint32_t nVol, const VLXChangePA& req)
{
    const uint32_t a = req.nNewAttr;
    const bool bAllowed = a == 0 || a == 1 || (a & ~uint32_t(kRoTight)) == 0 || (a & ~uint32_t(kRoLock)) == 0;
    if (!bAllowed)
        return VLX_BML_INVALID_PARAM;
    VLXPartI* pI = pstVol->pstPartI;
    int32_t nIdx = -1;
    for (uint32_t i = 0; i < pI->nNumOfPartEntry && i < VLX_BML_MAX_PARTENTRY && nIdx < 0; ++i)
        if (pI->stPEntry[i].nID == req.nPartID)
            nIdx = int32_t(i);
    if (nIdx < 0)
        return VLX_BML_CANT_FIND_PART_ID;
    const uint16_t nGroup =
        pI->stPEntry[nIdx].nAttr & (VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP0 | VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP1);
    uint32_t nFirst = uint32_t(nIdx), nLast = uint32_t(nIdx);
    if (nGroup) {
        nFirst = 0;
        while (!(pI->stPEntry[nFirst].nAttr & nGroup))
            ++nFirst;
        nLast = nFirst;
        while (nLast + 1 < pI->nNumOfPartEntry && (pI->stPEntry[nLast + 1].nAttr & nGroup))
            ++nLast;
    }
    for (uint32_t i = nFirst; i <= nLast; ++i) {
        VLXPartEntry& e = pI->stPEntry[i];
        uint32_t nState = 0;
        if (FirstBlockState(pstVol, nVol, e, &nState) != VLX_LLD_SUCCESS)
            return VLX_BML_CANT_CHANGE_PART_ATTR;
        VLXResult r;
        if (nState == VLX_LLD_BLK_STAT_LOCKED_TIGHT || (a & VLX_BML_PI_ATTR_LOCKTIGHTEN)) {
            if (!(a & VLX_BML_PI_ATTR_LOCKTIGHTEN))
                return VLX_BML_CANT_CHANGE_PART_ATTR;
            r = VLX_BML_SUCCESS;
            if (nState == VLX_LLD_BLK_STAT_UNLOCKED)
                r = LockUnits(nVol, VLX_LLD_IOCTL_LOCK_BLOCK, e);
            if (r == VLX_BML_SUCCESS && nState != VLX_LLD_BLK_STAT_LOCKED_TIGHT)
                r = LockUnits(nVol, VLX_LLD_IOCTL_LOCK_TIGHT, e);
        } else {
            r = LockUnits(nVol, (a & VLX_BML_PI_ATTR_LOCK) ? VLX_LLD_IOCTL_LOCK_BLOCK : VLX_LLD_IOCTL_UNLOCK_BLOCK, e);
        }
        if (r != VLX_BML_SUCCESS)
            return r;
        e.nAttr = uint16_t(e.nAttr & ~VLX_BML_LOCK_ATTR_MASK);
        if (a & VLX_BML_PI_ATTR_RW)
            e.nAttr |= VLX_BML_PI_ATTR_RW;
        else
            e.nAttr |= uint16_t(VLX_BML_PI_ATTR_RO | (a & (VLX_BML_PI_ATTR_LOCK | VLX_BML_PI_ATTR_LOCKTIGHTEN)));
    }
    return VLX_BML_SUCCESS;
}

VLXResult LockForever(BmlVolCxt* pstVol, uint32_t nVol)
{
    const VLXPartI* pI = pstVol->pstPartI;
    bool bAny = false;
    for (uint32_t i = 0; i < pI->nNumOfPartEntry && i < VLX_BML_MAX_PARTENTRY; ++i) {
        const VLXPartEntry& e = pI->stPEntry[i];
        if (!(e.nAttr & VLX_BML_PI_ATTR_LOCKTIGHTEN))
            continue;
        bAny = true;
        uint32_t nState = 0;
        VLXResult r = FirstBlockState(pstVol, nVol, e, &nState);
        if (r == VLX_LLD_SUCCESS && nState == VLX_LLD_BLK_STAT_UNLOCKED)
            r = LockUnits(nVol, VLX_LLD_IOCTL_LOCK_BLOCK, e);
        if (r == VLX_LLD_SUCCESS || r == VLX_BML_SUCCESS)
            r = LockUnits(nVol, VLX_LLD_IOCTL_LOCK_TIGHT, e);
        if (r != VLX_BML_SUCCESS && r != VLX_LLD_SUCCESS)
            return r;
    }
    if (!bAny)
        return VLX_BML_SUCCESS;
    for (uint32_t i = 0; i < pstVol->nNumOfDev; ++i)
        for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
            const VLXResult r = VLX_BBM_LockTight(pstVol, GetDevCxt(nVol * VLX_DEVS_PER_VOL + i), nDie);
            if (r != VLX_BML_SUCCESS)
                return r;
        }
    return VLX_BML_SUCCESS;
}

VLXResult OtpLock(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nReq)
{
    if (!pstVol->bOTPEnable)
        return VLX_BML_UNSUPPORTED_FUNCTION;
    const uint32_t nDev = nVol * VLX_DEVS_PER_VOL;
    const uint32_t nState = BML_OtpState(nDev);
    if ((nReq & VLX_BML_OTP_LOCK_OTP_BLK) && (nState & VLX_BML_OTP_OTP_BLK_LOCKED))
        return VLX_BML_ALREADY_OTP_LOCKED | VLX_RETURN_MINOR(VLX_BML_OTP_BLK);
    if ((nReq & VLX_BML_OTP_LOCK_1ST_BLK) && (nState & VLX_BML_OTP_1ST_BLK_LOCKED))
        return VLX_BML_ALREADY_OTP_LOCKED | VLX_RETURN_MINOR(VLX_BML_OTP_1STBLK);
    uint8_t in[4];
    le32_put(in, nReq & 3u);
    uint32_t nRet = 0;
    const VLXResult r = pstVol->stLFT.LLD_IOCtl(nDev, VLX_LLD_IOCTL_OTP_LOCK, in, 4, nullptr, 0, &nRet);
    return r == VLX_LLD_SUCCESS ? VLX_BML_SUCCESS : r;
}

VLXResult GetBMI(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nIdx, uint8_t* pOut, bool bPaired)
{
    if (nIdx > 1 || nIdx >= pstVol->nNumOfDev)
        return VLX_BML_INVALID_PARAM;
    BmlDevCxt* pstDev = GetDevCxt(nVol * VLX_DEVS_PER_VOL + nIdx);
    VLXBMInfo* pInfo =
        bPaired ? &reinterpret_cast<VLXPairedBMInfo*>(pOut)->stBMInfo : reinterpret_cast<VLXBMInfo*>(pOut);
    pInfo->nNumOfDies = pstVol->nNumOfDieInDev;
    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
        uint32_t nRCBs = 0;
        VLX_BBM_GetBMI(pstVol, pstDev, nDie, pInfo->pstBMF[nDie], &pInfo->nNumOfBMFs[nDie], nullptr, &nRCBs,
                       bPaired ? BML_FLAG_GET_PAIRED_BMI : BML_FLAG_GET_BMI);
        const BmlDieCxt* d = pstDev->pstDie[nDie];
        pInfo->stRsvInfo[nDie] = VLXRsvrInfo{d->pstRsvSh->nUPCBSbn,
                                             d->pstRsvSh->nLPCBSbn,
                                             d->pstRsvSh->nTPCBSbn,
                                             d->pstRsvSh->nREFSbn,
                                             uint16_t(d->pstRsv->n1stSbnOfRsvr),
                                             uint16_t(d->pstRsv->nLastSbnOfRsvr)};
        if (bPaired)
            reinterpret_cast<VLXPairedBMInfo*>(pOut)->nNumOfRCBs[nDie] = nRCBs;
    }
    return VLX_BML_SUCCESS;
}

struct IoctlShape {
    uint32_t nCode;
    uint32_t nLenIn;   // 0: no input
    uint32_t nLenOut;  // 0: no output
};

constexpr IoctlShape kShapes[] = {
    {VLX_BML_IOCTL_UNLOCK_WHOLEAREA, 0, 0}, {VLX_BML_IOCTL_LOCK_FOREVER, 0, 0},
    {VLX_BML_IOCTL_CHANGE_PART_ATTR, 8, 0}, {VLX_BML_IOCTL_GET_BMI, 4, sizeof(VLXBMInfo)},
    {VLX_BML_IOCTL_SET_WTIME4ERR, 4, 0},    {VLX_BML_IOCTL_GET_OTP_INFO, 0, 4},
    {VLX_BML_IOCTL_OTP_LOCK, 4, 0},         {VLX_BML_IOCTL_GET_SLC_BOUNDARY, 4, sizeof(VLXSLCBoundary)},
    {VLX_BML_IOCTL_FIX_SLC_BOUNDARY, 0, 0}, {VLX_BML_IOCTL_GET_OPMODE_STAT, 0, 4},
    {VLX_BML_IOCTL_SET_NONBLOCKING, 4, 0},  {VLX_BML_IOCTL_SET_BLOCKING, 0, 0},
    {VLX_BML_IOCTL_GET_NUMOFERB, 0, 4},     {VLX_BML_IOCTL_GET_PAIRED_BMI, 4, sizeof(VLXPairedBMInfo)},
};

}  // namespace

VLXResult VLX_BML_IOCtl(uint32_t nVol, uint32_t nCode, uint8_t* pBufIn, uint32_t nLenIn, uint8_t* pBufOut,
                        uint32_t nLenOut, uint32_t* pBytesReturned)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    const IoctlShape* pShape = nullptr;
    for (const IoctlShape& s : kShapes)
        if (s.nCode == nCode)
            pShape = &s;
    if (!pShape)
        return VLX_BML_UNSUPPORTED_IOCTL;
    if ((pShape->nLenIn && (!pBufIn || nLenIn != pShape->nLenIn)) ||
        (pShape->nLenOut && (!pBufOut || nLenOut != pShape->nLenOut)))
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    VLXResult r = VLX_BML_FlushOp(nVol, VLX_BML_FLAG_NO_SEMAPHORE);
    if (r != VLX_BML_SUCCESS)
        return r;
    uint32_t nReturned = 0;
    switch (nCode) {
        case VLX_BML_IOCTL_UNLOCK_WHOLEAREA:
            for (uint32_t i = 0; i < pstVol->pstPartI->nNumOfPartEntry && r == VLX_BML_SUCCESS; ++i)
                r = LockUnits(nVol, VLX_LLD_IOCTL_UNLOCK_BLOCK, pstVol->pstPartI->stPEntry[i]);
            if (r == VLX_BML_SUCCESS)
                pstVol->bPreProgram = 1;
            break;
        case VLX_BML_IOCTL_LOCK_FOREVER: r = LockForever(pstVol, nVol); break;
        case VLX_BML_IOCTL_CHANGE_PART_ATTR:
            r = ChangePartAttr(pstVol, nVol, VLXChangePA{le32_get(pBufIn), le32_get(pBufIn + 4)});
            break;
        case VLX_BML_IOCTL_GET_BMI:
        case VLX_BML_IOCTL_GET_PAIRED_BMI:
            r = GetBMI(pstVol, nVol, le32_get(pBufIn), pBufOut, nCode == VLX_BML_IOCTL_GET_PAIRED_BMI);
            nReturned = r == VLX_BML_SUCCESS ? pShape->nLenOut : 0;
            break;
        case VLX_BML_IOCTL_SET_WTIME4ERR: VLX_BBM_SetWaitTimeForErError(le32_get(pBufIn)); break;
        case VLX_BML_IOCTL_GET_OTP_INFO:
            if (!pstVol->bOTPEnable)
                return VLX_BML_UNSUPPORTED_FUNCTION;
            le32_put(pBufOut, BML_OtpState(nVol * VLX_DEVS_PER_VOL));
            nReturned = 4;
            break;
        case VLX_BML_IOCTL_OTP_LOCK: r = OtpLock(pstVol, nVol, le32_get(pBufIn)); break;
        case VLX_BML_IOCTL_GET_SLC_BOUNDARY:
        case VLX_BML_IOCTL_FIX_SLC_BOUNDARY: r = VLX_BML_UNSUPPORTED_FUNCTION; break;
        case VLX_BML_IOCTL_GET_OPMODE_STAT:
            le32_put(pBufOut, pstVol->bNonBlkMode ? 1 : 0);
            nReturned = 4;
            break;
        case VLX_BML_IOCTL_SET_NONBLOCKING: r = NBM_SetNonBlocking(nVol, pBufIn[0]); break;
        case VLX_BML_IOCTL_SET_BLOCKING: r = NBM_SetBlocking(nVol); break;
        case VLX_BML_IOCTL_GET_NUMOFERB: {
            uint32_t nCnt = 0;
            for (uint32_t i = 0; i < pstVol->nNumOfDev; ++i)
                for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie)
                    nCnt += GetDevCxt(nVol * VLX_DEVS_PER_VOL + i)->pstDie[nDie]->pstRsv->pstERL->nCnt;
            le32_put(pBufOut, nCnt);
            nReturned = 4;
            break;
        }
        default: return VLX_BML_UNSUPPORTED_IOCTL;
    }
    if (pBytesReturned)
        *pBytesReturned = nReturned;
    return r == VLX_LLD_SUCCESS ? VLX_BML_SUCCESS : r;
}

namespace {

struct OtpTarget {
    uint32_t nDev, nDie, nPg;
    uint32_t nLLDFlag;
};

VLXResult OtpCheck(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, const uint8_t* pMBuf, const VLXSpareBuf* pSBuf,
                   uint32_t nFlag, OtpTarget* t)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    const BmlVolCxt* v = GetVolCxt(nVol);
    if (!v->bOTPEnable)
        return VLX_BML_UNSUPPORTED_FUNCTION;
    t->nPg = nVpn & (v->nNumOfPgsInSLCBlk - 1);
    if (nNumOfPgs == 0 || t->nPg + nNumOfPgs > v->nNumOfPgsInSLCBlk || (!pMBuf && !pSBuf))
        return VLX_BML_INVALID_PARAM;
    t->nLLDFlag =
        (nFlag & VLX_BML_FLAG_ECC_OFF) | ((nFlag & VLX_BML_FLAG_USE_SPAREBUF) ? VLX_LLD_FLAG_USE_SPAREBUF : 0);
    t->nDev = nVol * VLX_DEVS_PER_VOL;
    t->nDie = 0;
    if (nFlag & VLX_BML_FLAG_DUMP) {
        t->nDev = nVpn >> VLX_BML_DUMP_OTP_PDEV_SHIFTBIT;
        t->nDie = (nVpn >> VLX_BML_DUMP_OTP_DIE_SHIFTBIT) & VLX_BML_DUMP_OTP_MASK;
        t->nLLDFlag |= VLX_LLD_FLAG_DUMP_ON;
        if (!IsOpenedDev(t->nDev) || t->nDie >= v->nNumOfDieInDev)
            return VLX_BML_INVALID_PARAM;
    }
    return VLX_BML_SUCCESS;
}

VLXResult EnterOtp(BmlVolCxt* pstVol, uint32_t nVol, const OtpTarget& t)
{
    for (uint32_t d = pstVol->nNumOfDieInDev; d-- > 0;) {
        const VLXResult r = BML_FlushDie(pstVol, nVol, t.nDev, d);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    uint8_t in[4];
    le32_put(in, t.nDie);
    uint32_t nRet = 0;
    const VLXResult r = pstVol->stLFT.LLD_IOCtl(t.nDev, VLX_LLD_IOCTL_OTP_ACCESS, in, 4, nullptr, 0, &nRet);
    return r == VLX_LLD_SUCCESS ? VLX_BML_SUCCESS : r;
}

VLXResult LeaveOtp(BmlVolCxt* pstVol, const OtpTarget& t, VLXResult r)
{
    uint32_t nRet = 0;
    const VLXResult c = pstVol->stLFT.LLD_IOCtl(t.nDev, VLX_LLD_IOCTL_CORE_RESET, nullptr, 0, nullptr, 0, &nRet);
    return c != VLX_LLD_SUCCESS ? c : r;
}

}  // namespace

VLXResult VLX_BML_OTPRead(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                          uint32_t nFlag)
{
    OtpTarget t{};
    VLXResult r = OtpCheck(nVol, nVpn, nNumOfPgs, pMBuf, pSBuf, nFlag, &t);
    if (r != VLX_BML_SUCCESS)
        return r;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    VLX_OAM_AcquireSM(pstVol->nSM, 1);
    r = EnterOtp(pstVol, nVol, t);
    const uint32_t nBlk = t.nDie * pstVol->nNumOfBlksInDie;
    for (uint32_t i = 0; i < nNumOfPgs && r == VLX_BML_SUCCESS; ++i) {
        uint8_t* pM = pMBuf ? pMBuf + i * pstVol->nSizeOfVPage : nullptr;
        VLXSpareBuf* pS = pSBuf ? &pSBuf[i] : nullptr;
        pstVol->stLFT.LLD_ReadOptimal(t.nDev, nBlk, t.nPg + i, nullptr, nullptr, t.nLLDFlag | VLX_LLD_FLAG_1X_LOAD);
        const VLXResult l =
            pstVol->stLFT.LLD_ReadOptimal(t.nDev, nBlk, t.nPg + i, pM, pS, t.nLLDFlag | VLX_LLD_FLAG_TRANSFER);
        if (l != VLX_LLD_SUCCESS && VLX_RETURN_MAJOR(l) != VLX_RETURN_MAJOR(VLX_LLD_PREV_READ_DISTURBANCE))
            r = l;
    }
    r = LeaveOtp(pstVol, t, r);
    VLX_OAM_ReleaseSM(pstVol->nSM, 1);
    return r;
}

VLXResult VLX_BML_OTPWrite(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                           uint32_t nFlag)
{
    OtpTarget t{};
    VLXResult r = OtpCheck(nVol, nVpn, nNumOfPgs, pMBuf, pSBuf, nFlag & ~VLX_BML_FLAG_DUMP, &t);
    if (r != VLX_BML_SUCCESS)
        return r;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    VLX_OAM_AcquireSM(pstVol->nSM, 1);
    r = EnterOtp(pstVol, nVol, t);
    if (r == VLX_BML_SUCCESS && (BML_OtpState(t.nDev) & VLX_BML_OTP_OTP_BLK_LOCKED))
        r = VLX_BML_WR_PROTECT_ERROR;
    for (uint32_t i = 0; i < nNumOfPgs && r == VLX_BML_SUCCESS; ++i) {
        uint8_t* pM = pMBuf ? pMBuf + i * pstVol->nSizeOfVPage : nullptr;
        VLXSpareBuf* pS = pSBuf ? &pSBuf[i] : nullptr;
        VLXResult l = pstVol->stLFT.LLD_Write(t.nDev, 0, t.nPg + i, pM, pS, t.nLLDFlag | VLX_LLD_FLAG_OTP_PROGRAM);
        if (l == VLX_LLD_SUCCESS)
            l = pstVol->stLFT.LLD_FlushOp(t.nDev, 0, 0);
        if (l != VLX_LLD_SUCCESS)
            r = l;
    }
    r = LeaveOtp(pstVol, t, r);
    VLX_OAM_ReleaseSM(pstVol->nSM, 1);
    return r;
}

VLXResult VLX_BML_StorePIExt(uint32_t nVol, VLXPIExt* pPIExt, uint32_t)
{
    if (nVol >= VLX_MAX_VOLS || !pPIExt)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    VLXResult r = VLX_BML_FlushOp(nVol, VLX_BML_FLAG_NONE);
    if (r != VLX_BML_SUCCESS)
        return r;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    VLX_OAM_AcquireSM(pstVol->nSM, 1);
    r = VLX_BBM_UpdatePIExt(pstVol, GetDevCxt(nVol * VLX_DEVS_PER_VOL), pPIExt);
    if (r == VLX_BML_SUCCESS) {
        if (pPIExt->nSizeOfData > VLX_PIEXT_DATA_SIZE)
            pPIExt->nSizeOfData = VLX_PIEXT_DATA_SIZE;
        std::memcpy(pstVol->pPIExt, pPIExt, VLX_PIEXT_SIZE);
    }
    VLX_OAM_ReleaseSM(pstVol->nSM, 1);
    return r;
}

VLXResult VLX_BML_LoadPIExt(uint32_t nVol, VLXPIExt* pPIExt, uint32_t)
{
    if (nVol >= VLX_MAX_VOLS || !pPIExt)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    std::memcpy(pPIExt, GetVolCxt(nVol)->pPIExt, VLX_PIEXT_SIZE);
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BML_EraseRefresh(uint32_t nVol, uint32_t nNumOfUnit, uint32_t nFlag)
{
    if (nVol >= VLX_MAX_VOLS || nFlag != 0)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    if (nNumOfUnit == 0)
        return VLX_BML_SUCCESS;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    VLXResult r = VLX_BML_FlushOp(nVol, VLX_BML_FLAG_NONE);
    VLX_OAM_AcquireSM(pstVol->nSM, 1);
    for (uint32_t n = 0; n < nNumOfUnit && r == VLX_BML_SUCCESS;) {
        BmlDevCxt* pBest = nullptr;
        uint32_t nBestDie = 0, nBestCnt = 0;
        for (uint32_t i = 0; i < pstVol->nNumOfDev; ++i) {
            BmlDevCxt* pstDev = GetDevCxt(nVol * VLX_DEVS_PER_VOL + i);
            for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
                const uint32_t nCnt = pstDev->pstDie[nDie]->pstRsv->pstERL->nCnt;
                if (nCnt && nCnt >= nBestCnt) {
                    pBest = pstDev;
                    nBestDie = nDie;
                    nBestCnt = nCnt;
                }
            }
        }
        if (!pBest)
            break;
        r = VLX_BBM_RefreshByErase(pstVol, pBest, nBestDie,
                                   1u << 16 | BML_FLAG_REFRESH_USER | BML_FLAG_NOTICE_READ_ERROR);
        ++n;
    }
    VLX_OAM_ReleaseSM(pstVol->nSM, 1);
    return r;
}

VLXResult VLX_BML_SetPartAttrChg(uint32_t nVol, uint32_t nPartID, uint32_t bSet, uint32_t)
{
    uint32_t* p = GetPAChgFlag(nVol, nPartID);
    if (!p)
        return VLX_BML_INVALID_PARAM;
    *p = bSet;
    return VLX_BML_SUCCESS;
}

uint32_t VLX_BML_GetPartAttrChg(uint32_t nVol, uint32_t nPartID, uint32_t)
{
    const uint32_t* p = GetPAChgFlag(nVol, nPartID);
    return p ? *p : 0;
}
