#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

uint16_t HdrField(const STLZoneObj* z, uint32_t nOff) { return le16_get(VLX_STL_HdrFm(z) + nOff); }
void SetHdrField(STLZoneObj* z, uint32_t nOff, uint16_t v) { le16_put(VLX_STL_HdrFm(z) + nOff, v); }
uint8_t* BMTDir(const STLZoneObj* z, uint32_t nLan) { return z->pDirHdrBuf + z->stHO.nBMTDir + 2 * nLan; }

uint8_t* SlotIn(const STLZoneObj* z, uint8_t* pPage, uint32_t s)
{
    return pPage + z->pstML->nCtxBufSize + s * z->pstML->nBytesPerLogGrp;
}

// The first data group of the set whose page this is, from its slots; STL_NO_DGN when no
// slot names its group.
uint32_t SetOfPage(const STLZoneObj* z, uint8_t* pPage)
{
    const uint32_t nPer = z->pstZI->nNumLogGrpPerPMT;
    for (uint32_t s = 0; s < nPer; ++s) {
        const uint32_t d = le16_get(SlotIn(z, pPage, s) + LG_DGN);
        if (d != STL_NO_DGN && d % nPer == s && d < z->pstZI->nMaxPMTDirEntry)
            return d - s;
    }
    return STL_NO_DGN;
}

// The directories take a meta page of the header block that confirmed.
void ApplyMetaPage(STLZoneObj* z, uint32_t nType, uint16_t nPOffs)
{
    const STLMetaLayout& ml = *z->pstML;
    SetHdrField(z, HDR_CP_OFFS, uint16_t(nPOffs & (VLX_STL_Dev(z).nPagesPerSBlk - 1)));
    std::memcpy(z->pCtx, z->pMetaPgBuf + VLX_STL_CtxOffsetIn(z, nType), ml.nCtxBufSize);
    VLX_STL_ApplyMergeVictimNote(z);
    if (nType == MT_BMT) {
        const uint32_t nLan = le16_get(z->pMetaPgBuf);
        if (nLan >= z->pstZI->nNumLA)
            return;
        VLX_STL_UpdateValidPgCnt(z, le16_get(BMTDir(z, nLan)), nPOffs);
        le16_put(BMTDir(z, nLan), nPOffs);
        return;
    }
    const uint32_t nFirst = SetOfPage(z, z->pMetaPgBuf);
    uint16_t nOld = NULL_POFFSET;
    if (nFirst != STL_NO_DGN)
        VLX_STL_SearchMetaPg(VLX_STL_PMTDirOfZone(z), nFirst, &nOld);
    VLX_STL_UpdateValidPgCnt(z, nOld, nPOffs);
    if (nFirst != STL_NO_DGN)
        VLX_STL_PointPMTSet(z, nFirst, z->pMetaPgBuf + ml.nCtxBufSize, nPOffs);
}

// The context of the newest meta page the header names: that of a header block with no
// page after its header.
VLXResult LoadLatestContext(STLZoneObj* z)
{
    const uint32_t S = VLX_STL_Dev(z).nPagesPerSbShift;
    const uint16_t nLatest = uint16_t((HdrField(z, HDR_LATEST_BLK_IDX) << S) + HdrField(z, HDR_LATEST_POFFS));
    bool bValid = false;
    VLXResult r = VLX_STL_SUCCESS;
    const uint32_t nType = VLX_STL_ReadMetaPage(z, VLX_STL_MetaVpn(z, nLatest), &bValid, &r);
    if (!bValid)
        return VLX_STL_META_BROKEN;
    std::memcpy(z->pCtx, z->pMetaPgBuf + VLX_STL_CtxOffsetIn(z, nType), z->pstML->nCtxBufSize);
    return VLX_STL_SUCCESS;
}

// *pbOnlyCopies: every page after the header was stored by a reclaim.
VLXResult ReplayHeaderBlock(STLZoneObj* z, uint32_t nHdrIdx, bool* pbLock, bool* pbOnlyCopies)
{
    const uint32_t P = VLX_STL_MetaPgsPerBlk(z), S = VLX_STL_Dev(z).nPagesPerSbShift;
    bool bCtx = false;
    for (uint32_t nPg = z->pstZI->nNumDirHdrPgs; nPg < P; ++nPg) {
        const uint16_t nPOffs = uint16_t((nHdrIdx << S) + nPg);
        bool bValid = false;
        VLXResult r = VLX_STL_SUCCESS;
        const uint32_t nType = VLX_STL_ReadMetaPage(z, VLX_STL_MetaVpn(z, nPOffs), &bValid, &r);
        if (r == VLX_STL_CLEAN_PAGE)
            break;
        if (!bValid) {
            z->bDamaged = true;
            continue;
        }
        // Broken meta data before a good page is not the trace of a power loss.
        if (z->bDamaged)
            *pbLock = true;
        if (le16_get(z->pMetaPgBuf + VLX_STL_CtxOffsetIn(z, nType) + CTX_META_RECLAIM_FLAG) != 1)
            *pbOnlyCopies = false;
        ApplyMetaPage(z, nType, nPOffs);
        bCtx = true;
    }
    // Nothing after the header: the context is that of the newest page before it.
    return bCtx ? VLX_STL_SUCCESS : LoadLatestContext(z);
}

// No meta block is idle, so the next meta page has nowhere to go. That happens only when a
// power cut came before the reclaim that followed the header's write had emptied a block:
// the header block then holds its header and copies of pages that are still in their own
// block. It is written afresh with the header as it was before the copies, whose originals
// its directories name; a cut during this leaves the header before it the newest, with
// the same directories.
VLXResult RenewHeaderBlock(STLZoneObj* z, uint32_t nHdrIdx)
{
    const STLDirHdr h{z->pstZI, z->pstML, z->pDirHdrBuf};
    const uint32_t nVbn = z->pstZI->aMetaVbnList[nHdrIdx];
    VLXResult r = VLX_STL_ReadHeader(&z->io, h, nVbn);
    if (r == VLX_STL_SUCCESS)
        r = LoadLatestContext(z);
    if (r != VLX_STL_SUCCESS)
        return r;
    uint8_t* pEC = z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * nHdrIdx;
    le32_put(pEC, le32_get(pEC) + 1);
    {
        STLCauseScope cause(z, STL_CAUSE_META);
        VLX_STL_NoteErase(z);
        r = VLX_STL_FlashErase(&z->io, nVbn);
        if (r != VLX_BML_SUCCESS)
            return r;
        SetHdrField(z, HDR_HEADER_IDX, uint16_t(nHdrIdx));
        VLX_STL_NotePrograms(z, z->pstZI->nNumDirHdrPgs);
        return VLX_STL_ProgramHeader(&z->io, h, nVbn);
    }
}

VLXResult LoadBMTs(STLZoneObj* z)
{
    for (uint32_t a = 0; a < z->pstZI->nNumLA; ++a) {
        const uint16_t nPOffs = le16_get(BMTDir(z, a));
        if (nPOffs == NULL_POFFSET)
            continue;
        bool bValid = false;
        VLXResult r = VLX_STL_SUCCESS;
        if (VLX_STL_ReadMetaPage(z, VLX_STL_MetaVpn(z, nPOffs), &bValid, &r) != MT_BMT || !bValid)
            return VLX_STL_META_BROKEN;
        std::memcpy(VLX_STL_BMTOf(z, a), z->pMetaPgBuf, z->pstML->nBMTBufSize);
    }
    return VLX_STL_SUCCESS;
}

// Logs the context names as open: their groups become the active groups again, with the
// pages written after their page map adopted.
VLXResult RescanActiveLogs(STLZoneObj* z, bool* pbLock)
{
    uint16_t aDgn[STL_MAX_ACT_LOGS], aVbn[STL_MAX_ACT_LOGS];
    uint32_t n = VLX_STL_NumActLogs(z);
    if (n > STL_MAX_ACT_LOGS)
        n = STL_MAX_ACT_LOGS;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = z->pCtx + STL_CTX_ACTLOG_OFFSET + STL_ACT_LOG_ENTRY_SIZE * i;
        aDgn[i] = le16_get(e);
        aVbn[i] = le16_get(e + 2);
    }
    std::memset(z->pCtx + STL_CTX_ACTLOG_OFFSET, 0xFF, STL_MAX_ACT_LOGS * STL_ACT_LOG_ENTRY_SIZE);
    le16_put(z->pCtx + CTX_NUM_LBLKS, 0);
    for (uint32_t i = n; i-- > 0;) {
        if (aDgn[i] >= z->pstZI->nMaxPMTDirEntry || VLX_STL_IsActGrp(z, aDgn[i]))
            continue;
        STLLogGrpHdl g{};
        VLXResult r = VLX_STL_PeekLogGrp(z, aDgn[i], &g);
        if (r != VLX_STL_SUCCESS)
            return r;
        const uint32_t nLog = VLX_STL_SearchLog(g, aVbn[i]);
        if (nLog == STL_NO_LOG)
            continue;
        r = VLX_STL_NewActLogGrp(z, aDgn[i]);
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_ScanActLogBlock(z, aDgn[i], nLog, pbLock);
        // A log that lost a page locks the cluster: the open goes on, for reading.
        if (r == VLX_STL_CRITICAL_ERROR && *pbLock)
            r = VLX_STL_SUCCESS;
        if (r != VLX_STL_SUCCESS)
            return r;
        VLX_STL_AddActLogList(z, aDgn[i], nLog);
    }
    return VLX_STL_SUCCESS;
}

VLXResult OpenZone(STLZoneObj* z, bool* pbLock)
{
    VLXResult r = VLX_STL_AllocZoneMem(z);
    if (r != VLX_STL_SUCCESS)
        return r;
    VLX_STL_InitZone(z);
    const STLDirHdr h{z->pstZI, z->pstML, z->pDirHdrBuf};
    uint32_t nHdrIdx = 0;
    r = VLX_STL_FindNewestHeader(&z->io, h, &nHdrIdx);
    if (r != VLX_STL_SUCCESS)
        return r;
    SetHdrField(z, HDR_HEADER_IDX, uint16_t(nHdrIdx));
    bool bOnlyCopies = true, bRenewed = false;
    r = ReplayHeaderBlock(z, nHdrIdx, pbLock, &bOnlyCopies);
    if (r == VLX_STL_SUCCESS && !*pbLock) {
        VLX_STL_CollectIdleMetaBlks(z);
        if (HdrField(z, HDR_NUM_IDLE) == 0 && bOnlyCopies) {
            r = RenewHeaderBlock(z, nHdrIdx);
            bRenewed = true;
        }
    }
    // What the context notes has been applied to the header.
    VLX_STL_ResetCtxNote(z->pCtx);
    if (r == VLX_STL_SUCCESS)
        r = LoadBMTs(z);
    // The replay used the meta page buffer: no page-map page is held.
    z->stPMT.nSet = STL_NO_DGN;
    if (r != VLX_STL_SUCCESS)
        return r;
    // The next meta page opens a fresh meta block: nothing is appended after a page that
    // a power loss may have cut. A renewed header block was just written afresh.
    if (!bRenewed)
        SetHdrField(z, HDR_CP_OFFS, uint16_t(VLX_STL_MetaPgsPerBlk(z)));
    VLX_STL_CollectIdleMetaBlks(z);
    VLX_STL_LoadBMT(z, 0);
    r = VLX_STL_ScanBufferBlk(z);
    if (r == VLX_STL_SUCCESS)
        r = RescanActiveLogs(z, pbLock);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_RecoverBufferUnit(z, *pbLock);
    if (r == VLX_STL_SUCCESS) {
        // The header on flash may predate the groups' newest pages: the minima are
        // recounted from what the zone now holds.
        VLX_STL_RebuildMinEC(z);
        z->bOpened = true;
    }
    return r;
}

}  // namespace

VLXResult VLX_STL_OpenCluster(STLClstObj* c, uint32_t nNumZone, bool* pbLock)
{
    if (nNumZone == 0 || nNumZone > STL_MAX_ZONES)
        return VLX_STL_INVALID_PARTITION_ID;
    VLXResult r = VLX_STL_LoadRootInfo(&c->astZone[0].io, &c->stRI);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (c->stRI.nNumZone != nNumZone)
        return VLX_STL_UNFORMATTED;
    for (uint32_t i = 0; i < nNumZone && r == VLX_STL_SUCCESS; ++i)
        r = OpenZone(&c->astZone[i], pbLock);
    // A locked cluster writes nothing: an exchange cut short stays noted for a later open.
    if (r == VLX_STL_SUCCESS && nNumZone >= 2 && !*pbLock)
        r = VLX_STL_RecoverGWLInfo(&c->astZone[0], nNumZone);
    return r;
}

VLXResult VLX_STL_FlushAllMetaInfo(STLZoneObj* z)
{
    STLCauseScope cause(z, STL_CAUSE_META);
    const VLXResult rb = VLX_STL_CloseBufferUnit(z);
    if (rb != VLX_STL_SUCCESS)
        return rb;
    while (z->stActList.nNumLogGrps != 0) {
        const uint32_t nDgn = z->stActList.aDgn[z->stActList.nNumLogGrps - 1];
        VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
        if (r != VLX_STL_SUCCESS)
            return r;
        const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
        for (uint32_t nLog = VLX_STL_SelectVictimLog(g, true); nLog != STL_NO_LOG;
             nLog = VLX_STL_SelectVictimLog(g, true))
            VLX_STL_RemoveActLogList(z, nDgn, nLog);
        VLX_STL_MarkIfMergeVictim(z, nDgn);
        VLX_STL_InsertIntoInaLogGrpCache(z, nDgn);
        r = VLX_STL_StorePMTCtx(z, nDgn);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_CloseZone(STLZoneObj* z)
{
    if (!z->bOpened)
        return VLX_STL_SUCCESS;
    VLXResult r = VLX_STL_StoreDeletedInfo(z);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_FlushAllMetaInfo(z);
    if (r == VLX_STL_SUCCESS)
        z->bOpened = false;
    return r;
}
