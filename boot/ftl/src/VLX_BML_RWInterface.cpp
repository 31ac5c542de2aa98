// Programs, erases, copy-back and flush of an open volume.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

namespace {

constexpr uint32_t kMaxPgsPerPiece = 128;

// A unit that may not be written: the first block locked as OTP, or a read-only partition.
VLXResult CheckWritable(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nVun)
{
    if (nVun == 0 && pstVol->b1stBlkOTP && (BML_OtpState(nVol * VLX_DEVS_PER_VOL) & VLX_LLD_OTP_1ST_BLK_LOCKED))
        return VLX_BML_WR_PROTECT_ERROR;
    const int32_t i = GetPartIdx(pstVol, nVun);
    if (i < 0)
        return VLX_BML_CANT_FIND_PART_ID;
    if (!pstVol->bPreProgram && (pstVol->pstPartI->stPEntry[i].nAttr & VLX_BML_PI_ATTR_RO) && VLX_OAM_GetROLockFlag())
        return VLX_BML_WR_PROTECT_ERROR;
    return VLX_BML_SUCCESS;
}

uint32_t OrderBits(bool bFirst, bool bLast)
{
    return bLast ? 0 : bFirst ? BML_LLD_FLAG_FIRST_CALL : BML_LLD_FLAG_NEXT_CALL;
}

uint32_t BaseLLDFlag(uint32_t nFlag, bool bSpare)
{
    return (nFlag & VLX_BML_FLAG_ECC_OFF) |
           ((nFlag & VLX_BML_FLAG_USE_SPAREBUF) && bSpare ? VLX_LLD_FLAG_USE_SPAREBUF : 0);
}

VLXResult TranslateCall(VLXResult r)
{
    if (r == VLX_LLD_SUCCESS)
        return VLX_BML_SUCCESS;
    if (VLX_RETURN_MAJOR(r) == VLX_RETURN_MAJOR(VLX_LLD_WR_PROTECT_ERROR))
        return VLX_BML_WR_PROTECT_ERROR;
    return r;
}

VLXResult WritePiece(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf,
                     VLXSpareBuf* pSBuf, uint32_t nFlag, bool bFirstPiece, bool bLastPiece)
{
    for (uint32_t i = 0; i < nNumOfPgs; ++i) {
        const VAddr a = DecodeVpn(pstVol, nVol, nVpn + i);
        if (i == 0 || a.nPg == 0) {
            const VLXResult w = CheckWritable(pstVol, nVol, a.nVun);
            if (w != VLX_BML_SUCCESS)
                return w;
        }
        BmlDieCxt* pstDie = GetDevCxt(a.nDev)->pstDie[a.nDie];
        VLXResult r = BML_FlushDie(pstVol, nVol, a.nDev, a.nDie);
        if (r != VLX_BML_SUCCESS)
            return r;
        const uint32_t nSbn = SbnOfUnit(pstVol, a.nDie, a.nVun, 0);
        const uint32_t nLeft = nNumOfPgs - i;
        const bool bBlkLast = a.nPg == pstVol->nMaskSLCPgs;
        const uint32_t nIdx = (pstVol->bCachedProgram && nLeft > pstVol->nNumOfWays && !bBlkLast)
                                  ? VLX_LLD_FLAG_1X_CACHEPGM
                                  : VLX_LLD_FLAG_1X_PROGRAM;
        VLXSpareBuf* pPageSpare = pSBuf ? &pSBuf[i] : nullptr;
        // The driver marks the spare it is given; the caller's stays as it was.
        VLXSpareBufBase base{};
        VLXSpareBufExt ext[2]{};
        VLXSpareBuf copy{&base, 0, ext};
        if (pPageSpare) {
            if (pPageSpare->pstSpareBufBase)
                base = *pPageSpare->pstSpareBufBase;
            copy.nNumOfMetaExt = pPageSpare->nNumOfMetaExt < 2 ? pPageSpare->nNumOfMetaExt : 2;
            for (uint32_t e = 0; e < copy.nNumOfMetaExt && pPageSpare->pstSTLMetaExt; ++e)
                ext[e] = pPageSpare->pstSTLMetaExt[e];
        }
        const uint32_t nLLDFlag = BaseLLDFlag(nFlag, pPageSpare != nullptr) | nIdx |
                                  OrderBits(bFirstPiece && i == 0, bLastPiece && i + 1 == nNumOfPgs);
        uint8_t* pData = pMBuf ? pMBuf + i * pstVol->nSizeOfVPage : nullptr;
        const uint32_t nPbn = MapSbn(pstVol, pstDie, nSbn);
        r = pstVol->stLFT.LLD_Write(a.nDev, nPbn, a.nPg, pData, pPageSpare ? &copy : nullptr, nLLDFlag);
        if (r != VLX_LLD_SUCCESS)
            return TranslateCall(r);
        RecordProgram(pstDie, nSbn, a.nPg, nLLDFlag, pData, pPageSpare ? &copy : nullptr, pstVol->nSizeOfPage);
    }
    return VLX_BML_SUCCESS;
}

}  // namespace

VAddr DecodeVpn(const BmlVolCxt* v, uint32_t nVol, uint32_t nVpn)
{
    VAddr a;
    a.nWay = nVpn & (v->nNumOfWays - 1);
    a.nDie = nVpn & v->nDDPMask;
    a.nDev = nVol * VLX_DEVS_PER_VOL + ((nVpn >> v->nDDPMask) & v->nMaskPDev);
    a.nPg = (nVpn >> v->nSftNumOfWays) & v->nMaskSLCPgs;
    a.nVun = nVpn >> (v->nSftNumOfWays + v->nSftSLC);
    return a;
}

VLXResult CheckRange(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    const BmlVolCxt* v = GetVolCxt(nVol);
    if (nNumOfPgs == 0 || nVpn > v->nLastVpn || nNumOfPgs - 1 > v->nLastVpn - nVpn)
        return VLX_BML_INVALID_PARAM;
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BML_Write(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                        uint32_t nFlag)
{
    VLXResult r = CheckRange(nVol, nVpn, nNumOfPgs);
    if (r != VLX_BML_SUCCESS)
        return r;
    if (!pMBuf && !pSBuf)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    for (uint32_t nDone = 0; nDone < nNumOfPgs && r == VLX_BML_SUCCESS;) {
        const uint32_t n = nNumOfPgs - nDone < kMaxPgsPerPiece ? nNumOfPgs - nDone : kMaxPgsPerPiece;
        VLX_OAM_AcquireSM(pstVol->nSM, 1);
        r = WritePiece(pstVol, nVol, nVpn + nDone, n, pMBuf ? pMBuf + nDone * pstVol->nSizeOfVPage : nullptr,
                       pSBuf ? pSBuf + nDone : nullptr, nFlag, nDone == 0, nDone + n == nNumOfPgs);
        VLX_OAM_ReleaseSM(pstVol->nSM, 1);
        nDone += n;
    }
    return r;
}

VLXResult VLX_BML_Erase(uint32_t nVol, uint32_t* pVun, uint32_t nNumOfUnits, uint32_t nFlag)
{
    if (nVol >= VLX_MAX_VOLS || !pVun || nNumOfUnits == 0)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    for (uint32_t u = 0; u < nNumOfUnits; ++u) {
        const uint32_t nVun = pVun[u];
        if (nVun > pstVol->nLastUnit)
            return VLX_BML_INVALID_PARAM;
        VLXResult r = CheckWritable(pstVol, nVol, nVun);
        if (r != VLX_BML_SUCCESS)
            return r;
        VLX_OAM_AcquireSM(pstVol->nSM, 1);
        const uint32_t nCalls = pstVol->nNumOfDev * pstVol->nNumOfDieInDev;
        uint32_t nCall = 0;
        for (uint32_t i = 0; i < pstVol->nNumOfDev && r == VLX_BML_SUCCESS; ++i) {
            const uint32_t nDev = nVol * VLX_DEVS_PER_VOL + i;
            BmlDevCxt* pstDev = GetDevCxt(nDev);
            for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev && r == VLX_BML_SUCCESS; ++nDie, ++nCall) {
                r = BML_FlushDie(pstVol, nVol, nDev, nDie);
                if (r != VLX_BML_SUCCESS)
                    break;
                BmlDieCxt* pstDie = pstDev->pstDie[nDie];
                const uint32_t nSbn = SbnOfUnit(pstVol, nDie, nVun, 0);
                VLX_BBM_UpdateERL(pstVol, pstDev, nDie, nSbn, BML_FLAG_ERL_DELETE);
                uint32_t nPbn = MapSbn(pstVol, pstDie, nSbn);
                const uint32_t nLLDFlag =
                    (nFlag & VLX_BML_FLAG_ECC_OFF) | OrderBits(u == 0 && nCall == 0, nCall + 1 == nCalls);
                r = TranslateCall(pstVol->stLFT.LLD_Erase(nDev, &nPbn, 1, nLLDFlag));
                if (r == VLX_BML_SUCCESS)
                    RecordOp(pstDie, BML_OP_ERASE, nSbn, 0, 0);
            }
        }
        VLX_OAM_ReleaseSM(pstVol->nSM, 1);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BML_FlushOp(uint32_t nVol, uint32_t nFlag)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    const bool bSM = !(nFlag & VLX_BML_FLAG_NO_SEMAPHORE);
    if (bSM)
        VLX_OAM_AcquireSM(pstVol->nSM, 1);
    const VLXResult r = FlushVolume(nVol);
    if (bSM)
        VLX_OAM_ReleaseSM(pstVol->nSM, 1);
    return r;
}

namespace {

bool CopyBackArgValid(const BmlVolCxt* v, const BMLCpBkArg* a)
{
    if (a->nRndInCnt > VLX_BML_CPBK_MAX_RNDINARG || (a->nRndInCnt && !a->pstRndInArg))
        return false;
    for (uint32_t i = 0; i < a->nRndInCnt; ++i)
        if ((a->pstRndInArg[i].nOffset & 1u) || (a->pstRndInArg[i].nNumOfBytes & 1u))
            return false;
    return a->nSrcVun <= v->nLastUnit && a->nDstVun <= v->nLastUnit &&
           (uint32_t(a->nSrcPgOffset) >> v->nSftNumOfWays) < v->nNumOfPgsInSLCBlk &&
           (uint32_t(a->nDstPgOffset) >> v->nSftNumOfWays) < v->nNumOfPgsInSLCBlk;
}

}  // namespace

VLXResult VLX_BML_CopyBack(uint32_t nVol, BMLCpBkArg** pstBMLCpArg, uint32_t nFlag)
{
    if (nVol >= VLX_MAX_VOLS || !pstBMLCpArg)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    for (uint32_t w = 0; w < pstVol->nNumOfWays; ++w)
        if (pstBMLCpArg[w] && !CopyBackArgValid(pstVol, pstBMLCpArg[w]))
            return VLX_BML_INVALID_PARAM;
    // Every way is judged before the chip sees a command, so a refused copy changes nothing.
    for (uint32_t w = 0; w < pstVol->nNumOfWays; ++w) {
        const BMLCpBkArg* a = pstBMLCpArg[w];
        if (!a)
            continue;
        if (GetPartIdx(pstVol, a->nSrcVun) < 0)
            return VLX_BML_CANT_FIND_PART_ID;
        const VLXResult r = CheckWritable(pstVol, nVol, a->nDstVun);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    VLX_OAM_AcquireSM(pstVol->nSM, 1);
    VLXResult r = VLX_BML_SUCCESS;
    VLXResult nReadErr = VLX_BML_SUCCESS;
    for (uint32_t w = 0; w < pstVol->nNumOfWays && r == VLX_BML_SUCCESS; ++w) {
        const BMLCpBkArg* a = pstBMLCpArg[w];
        if (!a)
            continue;
        const uint32_t nDev = nVol * VLX_DEVS_PER_VOL + (w >> pstVol->nSftDDP);
        const uint32_t nDie = w & pstVol->nDDPMask;
        BmlDieCxt* pstDie = GetDevCxt(nDev)->pstDie[nDie];
        do {
            r = BML_FlushDie(pstVol, nVol, nDev, nDie);
            if (r != VLX_BML_SUCCESS)
                break;
            LLDCpBkArg arg{};
            arg.nSrcPbn = uint16_t(MapSbn(pstVol, pstDie, SbnOfUnit(pstVol, nDie, a->nSrcVun, 0)));
            arg.nSrcPgOffset = uint16_t(a->nSrcPgOffset >> pstVol->nSftNumOfWays);
            const uint32_t nDstSbn = SbnOfUnit(pstVol, nDie, a->nDstVun, 0);
            arg.nDstPbn = uint16_t(MapSbn(pstVol, pstDie, nDstSbn));
            arg.nDstPgOffset = uint16_t(a->nDstPgOffset >> pstVol->nSftNumOfWays);
            arg.nRndInCnt = a->nRndInCnt;
            arg.pstRndInArg = a->pstRndInArg;
            const uint32_t nBase = nFlag & VLX_BML_FLAG_ECC_OFF;
            VLXResult l = pstVol->stLFT.LLD_CopyBack(nDev, &arg, nBase | VLX_LLD_FLAG_1X_CPBK_LOAD);
            if (l != VLX_LLD_SUCCESS) {
                r = TranslateCall(l);
                break;
            }
            const VLXResult raw = pstVol->stLFT.LLD_CopyBack(nDev, &arg, nBase | VLX_LLD_FLAG_1X_CPBK_PROGRAM);
            if (VLX_RETURN_MAJOR(raw) == VLX_RETURN_MAJOR(VLX_LLD_PREV_READ_ERROR)) {
                nReadErr = VLX_BML_READ_ERROR | VLXResult(nDev + nDie);
                pstVol->stLFT.LLD_CopyBack(nDev, &arg, nBase | VLX_LLD_FLAG_1X_CPBK_PROGRAM);
            } else if (raw != VLX_LLD_SUCCESS &&
                       VLX_RETURN_MAJOR(raw) != VLX_RETURN_MAJOR(VLX_LLD_PREV_READ_DISTURBANCE)) {
                r = TranslateCall(raw);
                break;
            }
            pstVol->stLFT.LLD_GetPrevOpData(nDev, pstDie->pMBuf, pstDie->pSBuf, nDie, 0);
            RecordProgram(pstDie, nDstSbn, arg.nDstPgOffset, nBase | VLX_LLD_FLAG_USE_SPAREBUF, pstDie->pMBuf,
                          pstDie->pSBuf, pstVol->nSizeOfPage);
            // Completed at once: a failure is repaired from the page the chip still holds.
            r = BML_FlushDie(pstVol, nVol, nDev, nDie);
        } while (false);
    }
    VLX_OAM_ReleaseSM(pstVol->nSM, 1);
    if (r == VLX_BML_SUCCESS && nReadErr != VLX_BML_SUCCESS)
        return nReadErr;
    return r;
}
