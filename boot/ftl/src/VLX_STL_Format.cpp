#include "VLX_STL_Internal.h"

namespace {

// Erase counts of a zone's blocks in their format-state records.
void FillECs(STLZoneObj* z, const STLFmtECs& ec)
{
    const STLZoneInfo& zi = *z->pstZI;
    for (uint32_t i = 0; i < zi.nNumMetaBlks; ++i)
        le32_put(z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * i, ec.Of(zi.aMetaVbnList[i]));
    for (uint32_t i = 0; i < zi.nNumFBlks; ++i) {
        const uint32_t nVbn = le16_get(z->pCtx + z->stCO.nFreeList + 2 * i);
        le32_put(z->pCtx + z->stCO.nFBlksEC + 4 * i, ec.Of(nVbn));
    }
    const uint32_t nBBlk = le16_get(z->pCtx + CTX_BBLK_VBN);
    le32_put(z->pCtx + CTX_BBLK_EC, ec.Of(nBBlk) + 1);
    for (uint32_t a = 0; a < zi.nNumLA; ++a) {
        uint8_t* pBMT = VLX_STL_BMTOf(z, a);
        for (uint32_t i = 0; i < zi.nDBlksPerLA; ++i) {
            const uint16_t nVbn = le16_get(pBMT + z->stBO.nMapTbl + 2 * i);
            if (nVbn != STL_NO_VBN)
                le32_put(pBMT + z->stBO.nDBlksEC + 4 * i, ec.Of(nVbn));
        }
    }
}

VLXResult FormatZone(STLZoneObj* z, const STLFmtECs& ec)
{
    VLXResult r = VLX_STL_AllocZoneMem(z);
    if (r != VLX_STL_SUCCESS)
        return r;
    VLX_STL_InitZone(z);
    FillECs(z, ec);
    STLCauseScope cause(z, STL_CAUSE_META);
    // Every meta block is erased, so that no header of an earlier format is found at open.
    for (uint32_t i = 1; i < z->pstZI->nNumMetaBlks; ++i) {
        uint8_t* pEC = z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * i;
        le32_put(pEC, le32_get(pEC) + 1);
        VLX_STL_NoteErase(z);
        r = VLX_STL_FlashErase(&z->io, z->pstZI->aMetaVbnList[i]);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    r = VLX_STL_StoreDirHeader(z);
    for (uint32_t a = 0; a < z->pstZI->nNumLA && r == VLX_STL_SUCCESS; ++a) {
        VLX_STL_LoadBMT(z, a);
        r = VLX_STL_StoreBMTCtx(z);
    }
    if (r != VLX_STL_SUCCESS)
        return r;
    VLX_STL_NoteErase(z);
    return VLX_STL_StlStatus(VLX_STL_FlashErase(&z->io, le16_get(z->pCtx + CTX_BBLK_VBN)));
}

}  // namespace

STLFmtECs VLX_STL_FmtECsOf(const VLXStlFmtInfo& fi)
{
    if (fi.nOpt & VLX_STL_FORMAT_USE_ECNT)
        return STLFmtECs{fi.nAvgECnt, fi.nNumOfECnt, fi.pnECnt};
    if (fi.nOpt & VLX_STL_FORMAT_REMEMBER_ECNT)
        return STLFmtECs{fi.nAvgECnt, 0, nullptr};
    return STLFmtECs{0, 0, nullptr};
}

VLXResult VLX_STL_FormatCluster(STLClstObj* c, uint32_t nNumZone, const uint32_t* aBlks, const STLFmtECs& ec)
{
    STLRootInfo& ri = c->stRI;
    const RBWDevInfo& d = c->pstEnvVar->stDevInfo;
    const STLDevShape dev{d.nPagesPerSBlk, d.nSecPerSBlk, ri.nNShift};
    ri.nRootStartVbn = 0;
    uint32_t nStart = STL_NUM_ROOT_BLKS;
    VLXResult r = VLX_STL_SUCCESS;
    for (uint32_t i = 0; i < nNumZone && r == VLX_STL_SUCCESS; ++i) {
        const uint32_t nBlks = aBlks[i] - (i == 0 ? STL_NUM_ROOT_BLKS : 0);
        r = VLX_STL_SetupZoneInfo(c->stML, ri.nMetaVersion, dev, nStart, nBlks, &ri.aZone[i]);
        nStart += nBlks;
    }
    STLZoneObj* z0 = &c->astZone[0];
    for (uint32_t b = 0; b < STL_NUM_ROOT_BLKS && r == VLX_STL_SUCCESS; ++b) {
        ri.aRootBlkEC[b] = ec.Of(b);
        if (b == 0)
            continue;
        ++ri.aRootBlkEC[b];
        r = VLX_STL_StlStatus(VLX_STL_FlashErase(&z0->io, b));
    }
    ri.nNumZone = uint16_t(nNumZone);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_StlStatus(VLX_STL_StoreRootInfo(&z0->io, &ri));
    for (uint32_t i = 0; i < nNumZone && r == VLX_STL_SUCCESS; ++i)
        r = FormatZone(&c->astZone[i], ec);
    if (r != VLX_STL_SUCCESS)
        ri.nNumZone = 0;
    return r;
}
