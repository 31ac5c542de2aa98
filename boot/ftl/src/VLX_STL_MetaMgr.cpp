#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

uint16_t HdrField(const STLZoneObj* z, uint32_t nOff) { return le16_get(VLX_STL_HdrFm(z) + nOff); }
void SetHdrField(STLZoneObj* z, uint32_t nOff, uint16_t v) { le16_put(VLX_STL_HdrFm(z) + nOff, v); }

uint8_t* ValidCnt(const STLZoneObj* z, uint32_t nIdx) { return z->pDirHdrBuf + z->stHO.nValidPgCnt + 2 * nIdx; }
uint8_t* MetaEC(const STLZoneObj* z, uint32_t nIdx) { return z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * nIdx; }
uint8_t* BMTDir(const STLZoneObj* z, uint32_t nLan) { return z->pDirHdrBuf + z->stHO.nBMTDir + 2 * nLan; }

uint32_t NumMeta(const STLZoneObj* z) { return z->pstZI->nNumMetaBlks; }
uint32_t Shift(const STLZoneObj* z) { return VLX_STL_Dev(z).nPagesPerSbShift; }

void PushIdle(STLZoneObj* z, uint32_t nIdx)
{
    const uint32_t nHead = HdrField(z, HDR_IDLE_HEAD), nNum = HdrField(z, HDR_NUM_IDLE);
    le16_put(z->pDirHdrBuf + 2 * ((nHead + nNum) % NumMeta(z)), uint16_t(nIdx));
    SetHdrField(z, HDR_NUM_IDLE, uint16_t(nNum + 1));
}

uint32_t PopIdle(STLZoneObj* z)
{
    const uint32_t nHead = HdrField(z, HDR_IDLE_HEAD), nNum = HdrField(z, HDR_NUM_IDLE);
    const uint32_t nIdx = le16_get(z->pDirHdrBuf + 2 * nHead);
    SetHdrField(z, HDR_IDLE_HEAD, uint16_t((nHead + 1) % NumMeta(z)));
    SetHdrField(z, HDR_NUM_IDLE, uint16_t(nNum - 1));
    return nIdx;
}

bool IsIdle(const STLZoneObj* z, uint32_t nIdx)
{
    const uint32_t nHead = HdrField(z, HDR_IDLE_HEAD), nNum = HdrField(z, HDR_NUM_IDLE);
    for (uint32_t i = 0; i < nNum; ++i)
        if (le16_get(z->pDirHdrBuf + 2 * ((nHead + i) % NumMeta(z))) == nIdx)
            return true;
    return false;
}

// Set while a reclaim moves pages: the pages it stores carry the context's reclaim flag,
// and they take no reclaim of their own.
bool g_bReclaiming = false;

// Idle meta blocks kept in reserve: a power cut during a reclaim, and the fresh header
// block the open after it takes, leave one still idle.
constexpr uint32_t kIdleReserve = 2;

void DecCtxAge(STLZoneObj* z)
{
    STLAge a{le32_get(z->pCtx + CTX_AGE_HIGH), le32_get(z->pCtx + CTX_AGE_LOW)};
    VLX_STL_DecAge(&a);
    le32_put(z->pCtx + CTX_AGE_HIGH, a.nHigh);
    le32_put(z->pCtx + CTX_AGE_LOW, a.nLow);
    le16_put(z->pCtx + CTX_META_RECLAIM_FLAG, g_bReclaiming ? 1 : 0);
    VLX_STL_SetCfm(z->pCtx, z->stCO.nCfm);
}

// Appends the meta page buffer to the header block; nOld is the copy it supersedes.
VLXResult ProgramMetaPage(STLZoneObj* z, uint32_t nSData1, uint32_t nMetaType, uint16_t nOld, uint16_t* pnNew)
{
    const uint32_t nHdr = HdrField(z, HDR_HEADER_IDX), nPg = HdrField(z, HDR_CP_OFFS);
    const uint16_t nNew = uint16_t((nHdr << Shift(z)) + nPg);
    VFLParam p{};
    p.pData = z->pMetaPgBuf;
    p.bPgSizeBuf = 1;
    p.bSpare = 1;
    p.nSData1 = nSData1;
    p.nSData2 = 0xFFFFFFFFu;
    p.nSData3 = VLX_STL_PairWord(VLX_STL_SetPTF(z->nZoneID, TF_META, nMetaType, 0, 0));
    p.nBitmap = VLX_STL_Dev(z).nFullSBitmapPerVPg;
    p.nNumOfPgs = 1;
    STLCauseScope cause(z, STL_CAUSE_META);
    VLX_STL_NotePrograms(z, 1);
    const VLXResult r = VLX_STL_FlashProgram(&z->io, VLX_STL_MetaVpn(z, nNew), &p);
    if (r != VLX_BML_SUCCESS) {
        // The page may hold part of a copy: nothing is appended after it.
        SetHdrField(z, HDR_CP_OFFS, uint16_t(VLX_STL_MetaPgsPerBlk(z)));
        return r;
    }
    VLX_STL_UpdateValidPgCnt(z, nOld, nNew);
    *pnNew = nNew;
    return VLX_STL_SUCCESS;
}

// Copies the live pages of the meta block with the fewest of them into the header block,
// from the records in RAM, so that the block becomes idle; only a block whose pages fit in
// the room the header block has beyond nKeep pages. *pbFreed: a block became idle.
VLXResult VLX_STL_ReclaimMeta(STLZoneObj* z, uint32_t nKeep, bool* pbFreed)
{
    *pbFreed = false;
    const uint32_t nHdr = HdrField(z, HDR_HEADER_IDX), P = VLX_STL_MetaPgsPerBlk(z);
    if (nHdr >= NumMeta(z) || HdrField(z, HDR_CP_OFFS) + nKeep >= P)
        return VLX_STL_SUCCESS;
    const uint32_t nRoom = P - HdrField(z, HDR_CP_OFFS) - nKeep;
    uint32_t nVictim = 0xFFFF, nMin = 0xFFFF;
    for (uint32_t i = 0; i < NumMeta(z); ++i) {
        const uint32_t n = le16_get(ValidCnt(z, i));
        if (i != nHdr && n != 0 && n < nMin) {
            nMin = n;
            nVictim = i;
        }
    }
    if (nVictim == 0xFFFF || nMin > nRoom)
        return VLX_STL_SUCCESS;
    le32_put(VLX_STL_HdrFm(z) + HDR_VICTIM_IDX, nVictim);
    g_bReclaiming = true;
    VLXResult r = VLX_STL_SUCCESS;
    const uint32_t nSavedLan = z->nCurLan;
    for (uint32_t a = 0; a < z->pstZI->nNumLA && r == VLX_STL_SUCCESS; ++a)
        if (le16_get(BMTDir(z, a)) != NULL_POFFSET && (uint32_t(le16_get(BMTDir(z, a))) >> Shift(z)) == nVictim) {
            VLX_STL_LoadBMT(z, a);
            r = VLX_STL_StoreBMTCtx(z);
        }
    VLX_STL_LoadBMT(z, nSavedLan);
    const STLPMTDir d = VLX_STL_PMTDirOfZone(z);
    for (uint32_t g = 0; g < d.nMaxPMTDirEntry && r == VLX_STL_SUCCESS; g += d.nNumLogGrpPerPMT) {
        uint16_t nPOffs = NULL_POFFSET;
        if (VLX_STL_SearchMetaPg(d, g, &nPOffs) >= 0 && (uint32_t(nPOffs) >> Shift(z)) == nVictim)
            r = VLX_STL_StorePMTCtx(z, g);
    }
    g_bReclaiming = false;
    *pbFreed = r == VLX_STL_SUCCESS && le16_get(ValidCnt(z, nVictim)) == 0;
    if (*pbFreed)
        ++z->pstStats->nMetaReclaims;
    return r;
}

// Reclaims meta blocks into the header block while fewer than the reserve are idle and a
// victim fits beyond nKeep pages.
VLXResult ReclaimWhileShort(STLZoneObj* z, uint32_t nKeep)
{
    if (g_bReclaiming)
        return VLX_STL_SUCCESS;
    while (HdrField(z, HDR_NUM_IDLE) < kIdleReserve) {
        bool bFreed = false;
        const VLXResult r = VLX_STL_ReclaimMeta(z, nKeep, &bFreed);
        if (r != VLX_STL_SUCCESS || !bFreed)
            return r;
    }
    return VLX_STL_SUCCESS;
}

uint8_t* SlotIn(const STLZoneObj* z, uint8_t* pPage, uint32_t s)
{
    return pPage + z->pstML->nCtxBufSize + s * z->pstML->nBytesPerLogGrp;
}

// A page-map page holds: the context and every slot confirm (a torn program may have
// left the start of the page whole).
bool PMTPageConfirms(STLZoneObj* z)
{
    if (!VLX_STL_CheckCfm(z->pMetaPgBuf, z->stCO.nCfm))
        return false;
    for (uint32_t s = 0; s < z->pstZI->nNumLogGrpPerPMT; ++s)
        if (!VLX_STL_CheckCfm(SlotIn(z, z->pMetaPgBuf, s), z->stGO.nCfm))
            return false;
    return true;
}

}  // namespace

uint32_t VLX_STL_ReadMetaPage(STLZoneObj* z, uint32_t nVpn, bool* pbValid, VLXResult* pr)
{
    const STLMetaLayout& ml = *z->pstML;
    VFLParam p{};
    p.pData = z->pMetaPgBuf;
    p.bPgSizeBuf = 1;
    p.bSpare = 1;
    p.nBitmap = VLX_STL_Dev(z).nFullSBitmapPerVPg;
    p.nNumOfPgs = 1;
    VLX_STL_NoteReads(z, 1);
    *pr = VLX_STL_FlashRead(&z->io, nVpn, &p, 1);
    *pbValid = false;
    if (*pr == VLX_STL_CLEAN_PAGE)
        return 0;
    if (*pr != VLX_BML_SUCCESS && *pr != VLX_BML_READ_DISTURBANCE_ERROR)
        return 0xFFFF;
    const uint32_t nType = p.nSData1 >> 16;
    if (nType == MT_BMT && p.nSData1 == STL_SDATA1_BMT_CTX)
        *pbValid = VLX_STL_CheckCfm(z->pMetaPgBuf, z->stBO.nCfm) &&
                   VLX_STL_CheckCfm(z->pMetaPgBuf + ml.nBMTBufSize, z->stCO.nCfm);
    else if (nType == MT_PMT && p.nSData1 == STL_SDATA1_CTX_PMT)
        *pbValid = PMTPageConfirms(z);
    return nType;
}

uint32_t VLX_STL_MetaVpn(const STLZoneObj* z, uint16_t nMetaPOffs)
{
    const uint32_t nIdx = nMetaPOffs >> Shift(z);
    return (uint32_t(z->pstZI->aMetaVbnList[nIdx]) << Shift(z)) + (nMetaPOffs & (VLX_STL_Dev(z).nPagesPerSBlk - 1));
}

uint32_t VLX_STL_CtxOffsetIn(const STLZoneObj* z, uint32_t nType)
{
    return nType == MT_BMT ? z->pstML->nBMTBufSize : 0;
}

void VLX_STL_UpdateValidPgCnt(STLZoneObj* z, uint16_t nOld, uint16_t nNew)
{
    const uint32_t nNewBlk = nNew >> Shift(z);
    SetHdrField(z, HDR_LATEST_BLK_IDX, uint16_t(nNewBlk));
    SetHdrField(z, HDR_LATEST_POFFS, uint16_t(nNew & (VLX_STL_Dev(z).nPagesPerSBlk - 1)));
    le16_put(ValidCnt(z, nNewBlk), uint16_t(le16_get(ValidCnt(z, nNewBlk)) + 1));
    if (nOld != NULL_POFFSET) {
        const uint32_t nOldBlk = nOld >> Shift(z);
        const uint16_t n = uint16_t(le16_get(ValidCnt(z, nOldBlk)) - 1);
        le16_put(ValidCnt(z, nOldBlk), n);
        if (n == 0 && nOldBlk != HdrField(z, HDR_HEADER_IDX))
            PushIdle(z, nOldBlk);
    }
    SetHdrField(z, HDR_CP_OFFS, uint16_t(HdrField(z, HDR_CP_OFFS) + 1));
    VLX_STL_ResetCtxNote(z->pCtx);
}

void VLX_STL_CollectIdleMetaBlks(STLZoneObj* z)
{
    const uint32_t nHdr = HdrField(z, HDR_HEADER_IDX);
    for (uint32_t i = 0; i < NumMeta(z); ++i)
        if (i != nHdr && le16_get(ValidCnt(z, i)) == 0 && !IsIdle(z, i))
            PushIdle(z, i);
}

VLXResult VLX_STL_StoreDirHeader(STLZoneObj* z)
{
    // The block of the header before stays out of the idle queue until the new header
    // stands, so that it is never the block erased for it.
    if (HdrField(z, HDR_NUM_IDLE) == 0)
        return VLX_STL_CRITICAL_ERROR;
    const uint32_t nOld = HdrField(z, HDR_HEADER_IDX), nOldCP = HdrField(z, HDR_CP_OFFS);
    const uint32_t nHead = HdrField(z, HDR_IDLE_HEAD), nIdle = HdrField(z, HDR_NUM_IDLE);
    const uint32_t nDst = le16_get(z->pDirHdrBuf + 2 * nHead);
    // No wear-levelling exchange while the reserve is short: its pages after the header
    // would not be copies a renewal at open may drop.
    const uint32_t nSlot = nIdle > kIdleReserve ? VLX_STL_MetaWLFreeSlot(z, nDst) : STL_NO_SLOT;
    const uint32_t nVbn = nSlot != STL_NO_SLOT ? VLX_STL_FreeVbnAt(z, nSlot) : z->pstZI->aMetaVbnList[nDst];
    const uint32_t nOldEC = le32_get(MetaEC(z, nDst));
    const uint32_t nNewEC = (nSlot != STL_NO_SLOT ? VLX_STL_FreeECAt(z, nSlot) : nOldEC) + 1;
    {
        STLCauseScope cause(z, STL_CAUSE_META);
        VLX_STL_NoteErase(z);
        const VLXResult r = VLX_STL_FlashErase(&z->io, nVbn);
        if (r != VLX_BML_SUCCESS)
            return r;
        // The header states the block taken: it leaves the queue, and the exchange is made,
        // only once the header stands on flash.
        (void)PopIdle(z);
        SetHdrField(z, HDR_HEADER_IDX, uint16_t(nDst));
        le32_put(MetaEC(z, nDst), nNewEC);
        const STLDirHdr h{z->pstZI, z->pstML, z->pDirHdrBuf};
        VLX_STL_NotePrograms(z, z->pstZI->nNumDirHdrPgs);
        const VLXResult rp = VLX_STL_ProgramHeader(&z->io, h, nVbn);
        if (rp != VLX_STL_SUCCESS) {
            SetHdrField(z, HDR_IDLE_HEAD, uint16_t(nHead));
            SetHdrField(z, HDR_NUM_IDLE, uint16_t(nIdle));
            SetHdrField(z, HDR_HEADER_IDX, uint16_t(nOld));
            SetHdrField(z, HDR_CP_OFFS, uint16_t(nOldCP));
            // The erase stands: it is counted where the block belongs.
            if (nSlot != STL_NO_SLOT) {
                le32_put(MetaEC(z, nDst), nOldEC);
                VLX_STL_SetFreeAt(z, nSlot, nVbn, nNewEC);
            }
            return rp;
        }
    }
    if (nSlot != STL_NO_SLOT) {
        le32_put(MetaEC(z, nDst), nOldEC);
        VLX_STL_WearLevelMetaBlk(z, nDst, nSlot);
        le32_put(MetaEC(z, nDst), nNewEC);
    }
    if (nOld < NumMeta(z) && le16_get(ValidCnt(z, nOld)) == 0)
        PushIdle(z, nOld);
    if (nSlot != STL_NO_SLOT) {
        // The free list lives in the context, the list of meta blocks in the root.
        VLXResult r = VLX_STL_StoreBMTCtx(z);
        if (r == VLX_STL_SUCCESS) {
            STLCauseScope cause(z, STL_CAUSE_META);
            VLX_STL_NotePrograms(z, 1);
            r = VLX_STL_StlStatus(VLX_STL_StoreRootInfo(&z->io, z->pstRI));
        }
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    return ReclaimWhileShort(z, 0);
}

VLXResult VLX_STL_ReserveMetaPgs(STLZoneObj* z, uint32_t nPgs)
{
    // The reclaim starts while the header block still has room for it, so that the last
    // idle block is not taken with nothing moved out of the way.
    VLXResult r = ReclaimWhileShort(z, nPgs);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (HdrField(z, HDR_HEADER_IDX) < NumMeta(z) && HdrField(z, HDR_CP_OFFS) + nPgs <= VLX_STL_MetaPgsPerBlk(z))
        return VLX_STL_SUCCESS;
    return VLX_STL_StoreDirHeader(z);
}

VLXResult VLX_STL_StoreBMTCtx(STLZoneObj* z)
{
    // Every change to a block map is stored: the area's minimum follows it here.
    VLX_STL_UpdateBMTMinEC(z);
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLMetaLayout& ml = *z->pstML;
    uint8_t* pBMT = VLX_STL_BMTOf(z, z->nCurLan);
    VLX_STL_SetCfm(pBMT, z->stBO.nCfm);
    DecCtxAge(z);
    std::memset(z->pMetaPgBuf, 0xFF, VLX_STL_Dev(z).nBytesPerVPg);
    std::memcpy(z->pMetaPgBuf, pBMT, ml.nBMTBufSize);
    std::memcpy(z->pMetaPgBuf + ml.nBMTBufSize, z->pCtx, ml.nCtxBufSize);
    uint16_t nNew = NULL_POFFSET;
    r = ProgramMetaPage(z, STL_SDATA1_BMT_CTX, MT_BMT, le16_get(BMTDir(z, z->nCurLan)), &nNew);
    if (r == VLX_STL_SUCCESS)
        le16_put(BMTDir(z, z->nCurLan), nNew);
    return r;
}

VLXResult VLX_STL_StorePMTCtx(STLZoneObj* z, uint32_t nDgn)
{
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    // Groups of the set that RAM does not hold are written as the flash has them.
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_LoadPMT(z, nDgn);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLMetaLayout& ml = *z->pstML;
    const STLPMTDir d = VLX_STL_PMTDirOfZone(z);
    const uint32_t nFirst = nDgn - nDgn % d.nNumLogGrpPerPMT;
    DecCtxAge(z);
    std::memset(z->pMetaPgBuf, 0xFF, VLX_STL_Dev(z).nBytesPerVPg);
    std::memcpy(z->pMetaPgBuf, z->pCtx, ml.nCtxBufSize);
    // Every group RAM holds is written as RAM has it: RAM never runs ahead of what the
    // flash holds confirmed when a meta page is stored.
    for (uint32_t s = 0; s < d.nNumLogGrpPerPMT; ++s) {
        uint8_t* pSlot = SlotIn(z, z->pMetaPgBuf, s);
        uint8_t* pGrp = nFirst + s < d.nMaxPMTDirEntry ? VLX_STL_GrpInRAM(z, nFirst + s) : nullptr;
        if (pGrp != nullptr)
            VLX_STL_SetCfm(pGrp, z->stGO.nCfm);
        else
            pGrp = z->stPMT.pBuf + s * ml.nBytesPerLogGrp;
        std::memcpy(pSlot, pGrp, ml.nBytesPerLogGrp);
    }
    uint16_t nOld = NULL_POFFSET, nNew = NULL_POFFSET;
    VLX_STL_SearchMetaPg(d, nDgn, &nOld);
    r = ProgramMetaPage(z, STL_SDATA1_CTX_PMT, MT_PMT, nOld, &nNew);
    if (r != VLX_STL_SUCCESS) {
        z->stPMT.nSet = STL_NO_DGN;
        return r;
    }
    VLX_STL_SetPMTPage(z, nFirst, SlotIn(z, z->pMetaPgBuf, 0));
    VLX_STL_UpdatePMTDir(d, nDgn, nNew);
    VLX_STL_PointPMTSet(z, nDgn, SlotIn(z, z->pMetaPgBuf, 0), nNew);
    return VLX_STL_SUCCESS;
}

void VLX_STL_PointPMTSet(STLZoneObj* z, uint32_t nDgn, uint8_t* pSlots, uint16_t nMetaPOffs)
{
    const STLPMTDir d = VLX_STL_PMTDirOfZone(z);
    const uint32_t nFirst = nDgn - nDgn % d.nNumLogGrpPerPMT;
    for (uint32_t s = 0; s < d.nNumLogGrpPerPMT && nFirst + s < d.nMaxPMTDirEntry; ++s) {
        uint8_t* pSlot = pSlots + s * z->pstML->nBytesPerLogGrp;
        if (le16_get(pSlot + LG_DGN) != nFirst + s)
            continue;
        VLX_STL_UpdatePMTDir(d, nFirst + s, nMetaPOffs);
        VLX_STL_SetPMTCost(d, nFirst + s, VLX_STL_UpdatePMTCost(VLX_STL_SetLogGrpHdl(z, pSlot)));
    }
}
