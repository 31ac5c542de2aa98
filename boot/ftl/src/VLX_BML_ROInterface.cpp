// Page and sector reads: loads of one page overlap with moving the page before it out of
// the chip; degraded pages queue their block for erase refresh.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

namespace {

constexpr uint32_t kMaxPgsPerPiece = 128;

struct WayState {
    bool bLoaded;
    uint32_t nDev, nDie, nSbn, nPbn, nPg;
    uint8_t* pMBuf;
    VLXSpareBuf* pSBuf;
    bool bFirstOfRequest;
    bool bLastOfRequest;
};

struct ReadState {
    bool bUncorrectable = false;
    bool bDisturbed = false;
    bool bErlChanged[VLX_MAX_DEVS][VLX_MAX_DIES] = {};
};

uint32_t SectorOffsets(uint32_t nFlag, bool bFirst, bool bLast)
{
    uint32_t f = 0;
    if (bFirst)
        f |= nFlag & 0xFF000000u;
    if (bLast)
        f |= nFlag & 0x00FF0000u;
    return f;
}

// The result of a load that just completed, for the page that load belonged to.
VLXResult NoteLoadResult(BmlVolCxt* pstVol, const WayState& w, VLXResult r, uint32_t nFlag, ReadState& st)
{
    switch (VLX_RETURN_MAJOR(r)) {
        case VLX_RETURN_MAJOR(VLX_LLD_SUCCESS): return VLX_BML_SUCCESS;
        case VLX_RETURN_MAJOR(VLX_LLD_PREV_READ_ERROR): st.bUncorrectable = true; return VLX_BML_SUCCESS;
        case VLX_RETURN_MAJOR(VLX_LLD_PREV_READ_DISTURBANCE):
            st.bDisturbed = true;
            if (!(nFlag & VLX_BML_FLAG_IGNORE_READ_DISTURBANCE)) {
                VLX_BBM_UpdateERL(pstVol, GetDevCxt(w.nDev), w.nDie, w.nSbn, BML_FLAG_ERL_UPDATE);
                st.bErlChanged[w.nDev][w.nDie] = true;
            }
            return VLX_BML_SUCCESS;
        default: return r;
    }
}

VLXResult ReadPiece(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf,
                    VLXSpareBuf* pSBuf, uint32_t nFlag, bool bFirstPiece, bool bLastPiece, ReadState& st)
{
    const uint32_t nLoadIdx =
        (nFlag & VLX_BML_FLAG_LSB_RECOVERY_LOAD) ? VLX_LLD_FLAG_LSB_RECOVERY_LOAD : VLX_LLD_FLAG_1X_LOAD;
    const uint32_t nBase =
        (nFlag & VLX_BML_FLAG_ECC_OFF) | ((nFlag & VLX_BML_FLAG_USE_SPAREBUF) ? VLX_LLD_FLAG_USE_SPAREBUF : 0);
    WayState ways[VLX_MAX_WAYS * VLX_DEVS_PER_VOL] = {};
    VLXResult r = VLX_BML_SUCCESS;
    for (uint32_t i = 0; i < nNumOfPgs; ++i) {
        const VAddr a = DecodeVpn(pstVol, nVol, nVpn + i);
        if (i == 0 && bFirstPiece) {
            for (uint32_t d = pstVol->nNumOfDieInDev; d-- > 0;) {
                r = BML_FlushDie(pstVol, nVol, a.nDev, d);
                if (r != VLX_BML_SUCCESS)
                    return r;
            }
            if (GetPartIdx(pstVol, a.nVun) < 0)
                return VLX_BML_CANT_FIND_PART_ID;
        }
        BmlDieCxt* pstDie = GetDevCxt(a.nDev)->pstDie[a.nDie];
        RecordOp(pstDie, BML_OP_READ, 0, 0, 0);
        WayState& w = ways[a.nWay];
        WayState next{};
        next.nDev = a.nDev;
        next.nDie = a.nDie;
        next.nSbn = SbnOfUnit(pstVol, a.nDie, a.nVun, 0);
        next.nPbn = MapSbn(pstVol, pstDie, next.nSbn);
        next.nPg = a.nPg;
        next.pMBuf = pMBuf ? pMBuf + i * pstVol->nSizeOfVPage : nullptr;
        next.pSBuf = pSBuf ? &pSBuf[i] : nullptr;
        next.bFirstOfRequest = bFirstPiece && i == 0;
        next.bLastOfRequest = bLastPiece && i + 1 == nNumOfPgs;
        next.bLoaded = true;
        VLXResult l;
        if (!w.bLoaded) {
            l = pstVol->stLFT.LLD_Read(a.nDev, next.nPbn, next.nPg, nullptr, nullptr, nBase | nLoadIdx);
            // What this first load completed belongs to no page of this request.
            if (VLX_RETURN_MAJOR(l) == VLX_RETURN_MAJOR(VLX_LLD_INVALID_PARAM))
                return l;
        } else {
            const uint32_t nSuper = nLoadIdx == VLX_LLD_FLAG_1X_LOAD ? VLX_LLD_FLAG_1X_PLOAD : nLoadIdx;
            l = pstVol->stLFT.LLD_Read(
                a.nDev, next.nPbn, next.nPg, w.pMBuf, w.pSBuf,
                nBase | VLX_LLD_FLAG_TRANSFER | nSuper | SectorOffsets(nFlag, w.bFirstOfRequest, w.bLastOfRequest));
            r = NoteLoadResult(pstVol, w, l, nFlag, st);
            if (r != VLX_BML_SUCCESS)
                return r;
        }
        w = next;
    }
    for (WayState& w : ways) {
        if (!w.bLoaded)
            continue;
        const VLXResult l = pstVol->stLFT.LLD_Read(
            w.nDev, w.nPbn, w.nPg, w.pMBuf, w.pSBuf,
            nBase | VLX_LLD_FLAG_TRANSFER | SectorOffsets(nFlag, w.bFirstOfRequest, w.bLastOfRequest));
        r = NoteLoadResult(pstVol, w, l, nFlag, st);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    return VLX_BML_SUCCESS;
}

VLXResult StoreRefreshLists(BmlVolCxt* pstVol, uint32_t nVol, uint32_t nFlag, ReadState& st)
{
    for (uint32_t nDev = 0; nDev < VLX_MAX_DEVS; ++nDev)
        for (uint32_t nDie = 0; nDie < VLX_MAX_DIES; ++nDie) {
            if (!st.bErlChanged[nDev][nDie])
                continue;
            BmlDevCxt* pstDev = GetDevCxt(nDev);
            VLXResult r = BML_FlushDie(pstVol, nVol, nDev, nDie);
            if (r == VLX_BML_SUCCESS)
                r = VLX_BBM_UpdateERL(pstVol, pstDev, nDie, 0, BML_FLAG_ERL_PROGRAM);
            if (r != VLX_BML_SUCCESS)
                return r;
            if (nFlag & VLX_BML_FLAG_FORCED_ERASE_REFRESH) {
                r = VLX_BBM_RefreshByErase(pstVol, pstDev, nDie, BML_FLAG_REFRESH_ALL);
                if (r == VLX_BML_READ_ERROR)
                    st.bUncorrectable = true;
            }
        }
    return VLX_BML_SUCCESS;
}

}  // namespace

VLXResult BML_ReadCore(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                       uint32_t nFlag)
{
    VLXResult r = CheckRange(nVol, nVpn, nNumOfPgs);
    if (r != VLX_BML_SUCCESS)
        return r;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    const uint32_t nScts = pstVol->nSctsPerPg * pstVol->nNumOfPlane;
    if (((nFlag >> 24) & 0xFF) >= nScts || ((nFlag >> 16) & 0xFF) >= nScts || (!pMBuf && !pSBuf))
        return VLX_BML_INVALID_PARAM;
    ReadState st;
    for (uint32_t nDone = 0; nDone < nNumOfPgs && r == VLX_BML_SUCCESS;) {
        const uint32_t n = nNumOfPgs - nDone < kMaxPgsPerPiece ? nNumOfPgs - nDone : kMaxPgsPerPiece;
        VLX_OAM_AcquireSM(pstVol->nSM, 1);
        r = ReadPiece(pstVol, nVol, nVpn + nDone, n, pMBuf ? pMBuf + nDone * pstVol->nSizeOfVPage : nullptr,
                      pSBuf ? pSBuf + nDone : nullptr, nFlag, nDone == 0, nDone + n == nNumOfPgs, st);
        VLX_OAM_ReleaseSM(pstVol->nSM, 1);
        nDone += n;
    }
    if (r == VLX_BML_SUCCESS)
        r = StoreRefreshLists(pstVol, nVol, nFlag, st);
    if (r != VLX_BML_SUCCESS)
        return r;
    if (st.bUncorrectable)
        return VLX_BML_READ_ERROR;
    if (st.bDisturbed && (nFlag & VLX_BML_FLAG_INFORM_DISTURBANCE_ERROR))
        return VLX_BML_READ_DISTURBANCE_ERROR;
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BML_Read(uint32_t nVol, uint32_t nVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                       uint32_t nFlag)
{
    return BML_ReadCore(nVol, nVpn, nNumOfPgs, pMBuf, pSBuf, nFlag);
}

VLXResult VLX_BML_ReadScts(uint32_t nVol, uint32_t nVpn, uint32_t n1stSecOff, uint32_t nNumOfScts, uint8_t* pMBuf,
                           VLXSpareBuf* pSBuf, uint32_t)
{
    if (nVol >= VLX_MAX_VOLS)
        return VLX_BML_INVALID_PARAM;
    if (!VolIsUsable(nVol))
        return VLX_BML_VOLUME_NOT_OPENED;
    const BmlVolCxt* v = GetVolCxt(nVol);
    const uint32_t S = v->nSctsPerPg * v->nNumOfPlane;
    const uint32_t nMask = (S == 4 || S == 8 || S == 16) ? S - 1 : 15;
    if (n1stSecOff >= S || (!pMBuf && !pSBuf) || nNumOfScts == 0)
        return VLX_BML_INVALID_PARAM;
    const uint32_t nLast = (S - n1stSecOff - nNumOfScts) & nMask;
    const uint32_t nPgs = ((n1stSecOff + nNumOfScts) >> GetShfValue(S)) + (nLast ? 1 : 0);
    return BML_ReadCore(nVol, nVpn, nPgs, pMBuf, pSBuf, n1stSecOff << 24 | nLast << 16);
}
