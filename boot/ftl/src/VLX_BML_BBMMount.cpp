// Reservoir placement, table initialisation and the mount that finds, per die, the newest
// confirmed meta set of each pool control block.
#include "VLX_BML_Internal.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

#include <cstring>

namespace {

constexpr char BML_UPCH_SIG[4] = {'U', 'P', 'C', 'H'};
constexpr char BML_LPCH_SIG[4] = {'L', 'P', 'C', 'H'};
constexpr uint32_t kTpcbCheck = 4;

struct PcbHeader {
    uint32_t nKind;  // 0 when the page is no header
    uint16_t nREFPbn, nTPCBPbn;
    uint32_t nAge, nGlobalAge;
};

PcbHeader DecodeHeader(const uint8_t* p)
{
    PcbHeader h{};
    if (std::memcmp(p, BML_UPCH_SIG, 4) == 0)
        h.nKind = BML_TYPE_UPCB;
    else if (std::memcmp(p, BML_LPCH_SIG, 4) == 0)
        h.nKind = BML_TYPE_LPCB;
    h.nREFPbn = le16_get(p + 4);
    h.nTPCBPbn = le16_get(p + 6);
    h.nAge = le32_get(p + 12);
    h.nGlobalAge = le32_get(p + 16);
    return h;
}

struct DieIo {
    BmlVolCxt* pstVol;
    BmlDevCxt* pstDev;
    BmlDieCxt* pstDie;
    uint32_t nDie;
    uint32_t nDev() const { return DevNo(pstDev); }
    uint8_t* buf() const { return pstDie->pstRsv->pMBuf; }
    VLXSpareBuf* spare() const { return pstDie->pstRsv->pSBuf; }
    VLXResult read(uint32_t nPbn, uint32_t nPg) const
    {
        return LLDRead(pstVol, nDev(), nPbn, nPg, buf(), spare(), BML_META_DATA, false, 0);
    }
    bool is_meta() const
    {
        const VLXSpareBufBase* b = spare()->pstSpareBufBase;
        return b->nBadMark == BML_VALID_BLK_MARK && b->nBMLMetaBase0 == VLX_LLD_BBM_META_MARK;
    }
    bool blank() const
    {
        return CmpData(pstVol, buf(), nullptr, 0xFF, false) && CmpData(pstVol, buf(), spare(), 0xFF, true);
    }
};

// The newest confirmed meta set of a block: its first page, or -1. Also where the next set goes.
int32_t FindValidMetaData(const DieIo& io, uint32_t nPbn, uint32_t nKindCheck, uint16_t* pnNextPgOff)
{
    const uint32_t nPages = io.pstVol->nNumOfPgsInSLCBlk;
    int32_t nLast = -1;
    for (int32_t g = int32_t(nPages / BML_META_SET_PGS) - 1; g >= 0; --g) {
        io.read(nPbn, uint32_t(g) * BML_META_SET_PGS + 3);
        if (!io.blank()) {
            nLast = g * int32_t(BML_META_SET_PGS) + 3;
            break;
        }
    }
    *pnNextPgOff = uint16_t(nLast + 1);
    for (int32_t p = nLast; p >= int32_t(BML_NUM_OF_META_PGS); --p) {
        if (!ReadOK(io.read(nPbn, uint32_t(p))) || !CmpData(io.pstVol, io.buf(), nullptr, 0x00, false))
            continue;
        bool bValid = true;
        for (int32_t q = p - int32_t(BML_NUM_OF_META_PGS); q < p && bValid; ++q)
            bValid = ReadOK(io.read(nPbn, uint32_t(q)));
        if (bValid && (nKindCheck & kTpcbCheck)) {
            io.read(nPbn, uint32_t(p) - BML_NUM_OF_META_PGS);
            bValid = DecodeHeader(io.buf()).nKind == (nKindCheck & ~kTpcbCheck);
        }
        if (bValid)
            return p - int32_t(BML_NUM_OF_META_PGS);
    }
    return -1;
}

bool LoadBMS(const DieIo& io, const uint8_t* pSct)
{
    BmlReservoir* pR = io.pstDie->pstRsv;
    for (uint32_t i = 0; i < BML_BMFS_PER_BMS; ++i) {
        const uint16_t nSbn = le16_get(pSct + 4 + 4 * i);
        const uint16_t nRbn = le16_get(pSct + 6 + 4 * i);
        if (nSbn == 0xFFFF && nRbn == 0xFFFF)
            return true;
        if (pR->pstBMI->nNumOfBMFs >= pR->nBMFCapacity)
            return false;
        pR->pstBMF[pR->pstBMI->nNumOfBMFs++] = BmlBMF{nSbn, nRbn};
    }
    return true;
}

VLXResult LoadMetaData(const DieIo& io, uint32_t nPbn, uint32_t nPgOff, uint32_t nKind, VLXPartI* pstPI,
                       VLXPIExt* pstPExt, bool* pbDisturbed)
{
    BmlReservoir* pR = io.pstDie->pstRsv;
    BmlReservoirSh* pSh = io.pstDie->pstRsvSh;
    const uint32_t nScts = io.pstVol->nSctsPerPg;
    const VLXResult nFail = nKind == BML_TYPE_UPCB ? VLX_BML_LOAD_UBMS_FAILURE : VLX_BML_LOAD_LBMS_FAILURE;
    for (uint32_t pg = 0; pg < BML_NUM_OF_META_PGS; ++pg) {
        const VLXResult r = io.read(nPbn, nPgOff + pg);
        if (!ReadOK(r))
            return r;
        if ((uint32_t(r) >> 16) == 0xA002)
            *pbDisturbed = true;
        for (uint32_t s = 0; s < nScts; ++s) {
            const uint32_t nSct = pg * nScts + s;
            const uint8_t* p = io.buf() + s * VLX_SECTOR_SIZE;
            if (nSct == BML_PCH_SCT_OFF) {
                const PcbHeader h = DecodeHeader(p);
                if (nKind == BML_TYPE_UPCB) {
                    pSh->nUPcbAge = h.nAge;
                    pSh->nREFSbn = h.nREFPbn;
                } else {
                    pSh->nLPcbAge = h.nAge;
                }
                if (h.nGlobalAge > pSh->nGlobalPCBAge)
                    pSh->nGlobalPCBAge = h.nGlobalAge;
            } else if (nSct == BML_PIA_SCT_OFF) {
                if (nKind == BML_TYPE_LPCB && pstPI)
                    DecodePartI(p, pstPI);
                else if (nKind == BML_TYPE_UPCB && pstPExt)
                    DecodePIExt(p, pstPExt);
            } else if (nSct == BML_ERL_SCT_OFF && nKind == BML_TYPE_UPCB) {
                pR->pstERL->nCnt = le16_get(p);
                pR->pstERL->nRsv = le16_get(p + 2);
                for (uint32_t i = 0; i < BML_MAX_ERL_ITEM; ++i)
                    pR->pstERL->astERBlkInfo[i] = BmlERBlkInfo{le16_get(p + 4 + 4 * i), le16_get(p + 6 + 4 * i)};
            } else if (nSct == BML_BAB_SCT_OFF && nKind == BML_TYPE_UPCB) {
                std::memcpy(pR->pBABitMap, p, BML_BAB_BYTES_4KB_PG);
            } else if (nSct >= nScts && nSct < nScts + BML_NUM_OF_BMS_4KB_PG) {
                if (!LoadBMS(io, p))
                    return nFail;
            }
        }
    }
    return VLX_BML_SUCCESS;
}

// Of the reservoir blocks whose first page is a header of `nKind`, the newest that is older
// than `nBelow` (age, then block, as one key); false when there is none.
bool NextOlderPCB(const DieIo& io, uint32_t nKind, uint64_t nBelow, uint64_t* pnKey)
{
    const BmlReservoir* pR = io.pstDie->pstRsv;
    bool bFound = false;
    for (uint32_t nPbn = pR->n1stSbnOfRsvr; nPbn <= pR->nLastSbnOfRsvr; ++nPbn) {
        if (!ReadOK(io.read(nPbn, 0)) || !io.is_meta())
            continue;
        const PcbHeader h = DecodeHeader(io.buf());
        const uint64_t nKey = uint64_t(h.nAge) << 16 | nPbn;
        if (h.nKind == nKind && h.nAge != 0xFFFFFFFFu && nKey < nBelow && (!bFound || nKey > *pnKey)) {
            *pnKey = nKey;
            bFound = true;
        }
    }
    return bFound;
}

// Loads the newest confirmed set of one PCB kind. When the block with the newest header has
// none (power went while a copy was being written there), the copy before it is in an older
// block of the kind: usually the TPCB, or the block given up after a failed append, which
// keeps its sets until another copy is confirmed. They are tried newest first.
VLXResult MountPCB(const DieIo& io, uint32_t nKind, VLXPartI* pstPI, VLXPIExt* pstPExt)
{
    BmlReservoirSh* pSh = io.pstDie->pstRsvSh;
    uint16_t& nCur = nKind == BML_TYPE_LPCB ? pSh->nLPCBSbn : pSh->nUPCBSbn;
    uint16_t& nNext = nKind == BML_TYPE_LPCB ? pSh->nNextLPCBPgOff : pSh->nNextUPCBPgOff;
    const VLXResult nNone = nKind == BML_TYPE_LPCB ? VLX_BML_NO_LPCB : VLX_BML_NO_UPCB;
    const VLXResult nLoadFail = nKind == BML_TYPE_LPCB ? VLX_BML_LOAD_LBMS_FAILURE : VLX_BML_LOAD_UBMS_FAILURE;
    int32_t nSet = FindValidMetaData(io, nCur, nKind, &nNext);
    uint64_t nKey = UINT64_MAX;
    while (nSet < 0 && NextOlderPCB(io, nKind, nKey, &nKey)) {
        const uint16_t nPbn = uint16_t(nKey & 0xFFFF);
        if (nPbn == nCur)
            continue;
        nSet = FindValidMetaData(io, nPbn, nKind | kTpcbCheck, &nNext);
        if (nSet < 0)
            continue;
        // The unfinished copy's block becomes the spare the next fresh copy goes to.
        if (nPbn == pSh->nTPCBSbn)
            pSh->nTPCBSbn = nCur;
        nCur = nPbn;
    }
    if (nSet < 0)
        return nNone;
    bool bDisturbed = false;
    const VLXResult r = LoadMetaData(io, nCur, uint32_t(nSet), nKind, pstPI, pstPExt, &bDisturbed);
    if (r != VLX_BML_SUCCESS)
        return r == VLX_BML_LOAD_UBMS_FAILURE || r == VLX_BML_LOAD_LBMS_FAILURE ? r : nLoadFail;
    if (bDisturbed && nKind == BML_TYPE_UPCB) {
        VLXResult u = VLX_BBM_UnlockRsvr(io.pstVol, io.pstDev, io.nDie);
        if (u == VLX_BML_SUCCESS)
            u = VLX_BBM_UpdateERL(io.pstVol, io.pstDev, io.nDie, 0, BML_FLAG_ERL_FORCED_PROGRAM);
        return u;
    }
    return VLX_BML_SUCCESS;
}

VLXResult ScanReservoir(const DieIo& io)
{
    BmlReservoir* pR = io.pstDie->pstRsv;
    BmlReservoirSh* pSh = io.pstDie->pstRsvSh;
    pSh->nUPcbAge = pSh->nLPcbAge = 0;
    bool bUpch = false, bLpch = false;
    uint32_t nBestGlobal = 0;
    for (uint32_t nPbn = pR->n1stSbnOfRsvr; nPbn <= pR->nLastSbnOfRsvr; ++nPbn) {
        if (!ReadOK(io.read(nPbn, 0)) || !io.is_meta())
            continue;
        const PcbHeader h = DecodeHeader(io.buf());
        if (h.nKind == 0)
            continue;
        // A header whose age reads all ones was never written whole; one such block must
        // not cost the volume, so it is passed over like any unreadable one.
        if (h.nAge == 0xFFFFFFFFu)
            continue;
        if (h.nKind == BML_TYPE_UPCB && (!bUpch || h.nAge > pSh->nUPcbAge)) {
            bUpch = true;
            pSh->nUPcbAge = h.nAge;
            pSh->nUPCBSbn = uint16_t(nPbn);
        }
        if (h.nKind == BML_TYPE_LPCB && (!bLpch || h.nAge > pSh->nLPcbAge)) {
            bLpch = true;
            pSh->nLPcbAge = h.nAge;
            pSh->nLPCBSbn = uint16_t(nPbn);
        }
        if (h.nGlobalAge >= nBestGlobal) {
            nBestGlobal = h.nGlobalAge;
            pSh->nGlobalPCBAge = h.nGlobalAge;
            pSh->nTPCBSbn = h.nTPCBPbn;
        }
    }
    if (!bUpch)
        return VLX_BML_NO_UPCB;
    if (!bLpch)
        return VLX_BML_NO_LPCB;
    return VLX_BML_SUCCESS;
}

VLXResult MountDie(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie, VLXPartI* pstPI, VLXPIExt* pstPExt)
{
    const DieIo io{pstVol, pstDev, pstDev->pstDie[nDie], nDie};
    VLXResult r = ScanReservoir(io);
    if (r == VLX_BML_SUCCESS)
        r = MountPCB(io, BML_TYPE_LPCB, pstPI, nullptr);
    if (r == VLX_BML_SUCCESS)
        r = MountPCB(io, BML_TYPE_UPCB, nullptr, pstPExt);
    if (r != VLX_BML_SUCCESS)
        return r;
    BmlReservoir* pR = io.pstDie->pstRsv;
    SortBMI(pR);
    ReconstructBUMap(pstVol, pR, nDie);
    return VLX_BML_SUCCESS;
}

}  // namespace

void InitBBM(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie)
{
    BmlDieCxt* pstDie = pstDev->pstDie[nDie];
    BmlReservoir* pR = pstDie->pstRsv;
    std::memset(pstDie->pstRsvSh, 0, sizeof(BmlReservoirSh));
    *pR->pstBMI = BmlBMI{0, 0};
    std::memset(pR->pstBMF, 0xFF, sizeof(BmlBMF) * pR->nBMFCapacity);
    std::memset(pR->pBABitMap, 0, BML_BAB_BYTES_4KB_PG);
    std::memset(pR->pstERL, 0xFF, sizeof(BmlERL));
    pR->pstERL->nCnt = 0;
    const uint32_t B = pstVol->nNumOfBlksInDie;
    const uint32_t R = RsvPerDie(pstVol);
    pR->nRsvrType = BML_SLC_RESERVOIR;
    pR->nNumOfRsvrInSLC = R;
    pR->nNumOfRsvrInMLC = 0;
    pR->nLastSbnOfRsvr = (nDie + 1) * B - 1;
    pR->n1stSbnOfRsvr = pR->nLastSbnOfRsvr - R - 3;
    pR->n1stSbnOfMLC = pR->nLastSbnOfRsvr + 1;
    pstDev->nNumOfSLCBlksInDie[nDie] = B;
    std::memset(pR->pMBuf, 0xFF, BML_NUM_OF_META_PGS * pstVol->nSizeOfPage);
}

void SetVolCxt(BmlVolCxt* pstVol)
{
    const uint32_t U = pstVol->nNumOfBlksInDie - RsvPerDie(pstVol) - BML_RSV_META_BLKS;
    pstVol->nNumOfSLCUnit = U >> pstVol->nSftNumOfPln;
    pstVol->n1stVpnOfMLC = pstVol->nNumOfSLCUnit << (pstVol->nSftNumOfWays + pstVol->nSftSLC);
    pstVol->nLastVpn = pstVol->n1stVpnOfMLC - 1;
}

VLXResult VLX_BBM_Mount(BmlVolCxt* pstVol, BmlDevCxt* pstDev, VLXPartI* pstPI, VLXPIExt* pstPExt)
{
    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie)
        InitBBM(pstVol, pstDev, nDie);
    SetVolCxt(pstVol);
    const bool bFirstDev = pstDev->nDevNo % VLX_DEVS_PER_VOL == 0;
    for (uint32_t nDie = 0; nDie < pstVol->nNumOfDieInDev; ++nDie) {
        VLXPartI* pI = bFirstDev && nDie == 0 ? pstPI : nullptr;
        VLXPIExt* pX = bFirstDev && nDie == 0 ? pstPExt : nullptr;
        const VLXResult r = MountDie(pstVol, pstDev, nDie, pI, pX);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    return VLX_BML_SUCCESS;
}

VLXResult VLX_BBM_UnlockRsvr(BmlVolCxt* pstVol, BmlDevCxt* pstDev, uint32_t nDie)
{
    const BmlDieCxt* pstDie = pstDev->pstDie[nDie];
    const BmlReservoir* pR = pstDie->pstRsv;
    const BmlReservoirSh* pSh = pstDie->pstRsvSh;
    const uint32_t nDev = DevNo(pstDev);
    for (uint32_t nPbn = pR->n1stSbnOfRsvr; nPbn <= pR->nLastSbnOfRsvr; ++nPbn) {
        const bool bMeta =
            nPbn == pSh->nUPCBSbn || nPbn == pSh->nLPCBSbn || nPbn == pSh->nTPCBSbn || nPbn == pSh->nREFSbn;
        if (IsAllocRB(pR, nPbn) && !bMeta)
            continue;
        uint32_t nState = 0;
        if (GetLockState(nDev, nPbn, &nState) != VLX_LLD_SUCCESS)
            return VLX_BML_CRITICAL_ERROR;
        if (nState == VLX_LLD_BLK_STAT_LOCKED && LLDLock(nDev, VLX_LLD_IOCTL_UNLOCK_BLOCK, nPbn) != VLX_LLD_SUCCESS)
            return VLX_BML_CANT_UNLOCK_BLOCK;
    }
    return VLX_BML_SUCCESS;
}
