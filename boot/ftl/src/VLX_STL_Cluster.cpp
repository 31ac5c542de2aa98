#include "VLX_STL_Internal.h"

#include "ftl/VLX1OAM.h"

#include <cstring>

namespace {

STLClstObj* g_apClst[STL_MAX_CLUSTERS];

uint32_t RoundUp4(uint32_t n) { return (n + 3u) & ~3u; }

// Log groups a zone holds: the active pool, the inactive cache, one page-map page and an
// empty group.
uint32_t NumGrpBufs(const STLZoneObj* z)
{
    return STL_MAX_ACT_GRPS + STL_MAX_INA_GRPS + z->pstZI->nNumLogGrpPerPMT + 1;
}

uint32_t GCScanBitmapBytes(uint32_t nNumLA) { return RoundUp4((nNumLA + 7u) / 8u); }
uint32_t GCScanBitmapSize(const STLZoneObj* z) { return GCScanBitmapBytes(z->pstZI->nNumLA); }

uint32_t ZoneMemSizeFor(const STLZoneObj* z, uint32_t nNumLA)
{
    const STLMetaLayout& ml = *z->pstML;
    const uint32_t nPg = VLX_STL_Dev(z).nBytesPerVPg;
    return RoundUp4(ml.nDirHdrBufSize) + RoundUp4(ml.nCtxBufSize) + 3 * nPg + ml.nBytesPerLogGrp * NumGrpBufs(z) +
           ml.nBMTBufSize * nNumLA + GCScanBitmapBytes(nNumLA);
}

uint32_t ZoneMemSize(const STLZoneObj* z) { return ZoneMemSizeFor(z, z->pstZI->nNumLA); }

// What the largest zone of the layout needs: a zone that outgrows its block takes this
// much, so that no later repartition takes more from the pool for it.
uint32_t LargestZoneMemSize(const STLZoneObj* z)
{
    return ZoneMemSizeFor(z, (z->pstML->nMaxBlksPerZone >> z->pstZI->nDBlksPerLAShift) + 1);
}

void BindList(STLLogGrpList* l, uint8_t* pPool, uint32_t nCap)
{
    l->pPool = pPool;
    l->nCap = nCap;
}

}  // namespace

STLClstObj* VLX_STL_GetClstObj(uint32_t nClstID) { return nClstID < STL_MAX_CLUSTERS ? g_apClst[nClstID] : nullptr; }

VLXResult VLX_STL_InitCluster(uint32_t nClstID, uint32_t nVolID, STLClstEnvVar* pstEnv)
{
    if (nClstID >= STL_MAX_CLUSTERS)
        return VLX_STL_INVALID_PARAM;
    if (nVolID >= VLX_MAX_VOLS)
        return VLX_STL_INVALID_VOLUME_ID;
    STLClstObj* c = g_apClst[nClstID];
    // A cluster with an open zone is mounted: it is kept as it stands. Its page parameters
    // are locals of each flash call, so there is no parameter pool to reset.
    if (c != nullptr && VLX_STL_ClusterIsMounted(c))
        return VLX_STL_SUCCESS;
    if (c == nullptr) {
        void* p = VLX_OAM_Malloc(sizeof(STLClstObj) + VLX_OAM_AlignSlack<STLClstObj>());
        if (p == nullptr)
            return VLX_STL_OUT_OF_MEMORY;
        if (!VLX_OAM_IsAligned(p))
            return VLX_OAM_MISALIGNED_MEMORY;
        c = VLX_OAM_AlignFor<STLClstObj>(p);
        std::memset(c, 0, sizeof(*c));
        g_apClst[nClstID] = c;
    }
    c->bUsed = true;
    c->nVolID = nVolID;
    c->pstEnvVar = pstEnv;
    c->eCause = STL_CAUSE_USER;
    for (STLZoneObj& z : c->astZone)
        z.nClstID = nClstID;
    return VLX_STL_InitClusterLayout(c);
}

VLXResult VLX_STL_InitClusterLayout(STLClstObj* c)
{
    const RBWDevInfo& d = c->pstEnvVar->stDevInfo;
    if (d.nBytesPerVPg > sizeof c->aTempPgBuf)
        return VLX_STL_CRITICAL_ERROR;
    VLXResult r = VLX_STL_InitRootInfo(d.nBytesPerVPg, &c->stRI);
    if (r != VLX_STL_SUCCESS)
        return r;
    const STLLayoutShape shape{d.nBytesPerVPg, c->stRI.nNShift, c->stRI.nKShift, d.nNumWaysShift, d.nPagesPerSbShift};
    r = VLX_STL_InitMetaLayout(shape, &c->stML);
    if (r != VLX_STL_SUCCESS)
        return r;
    c->nMaxWriteReq = VLX_STL_MaxWriteReq(d.nBytesPerVPg, d.nSecPerSBlk);
    for (uint32_t i = 0; i < STL_MAX_ZONES; ++i)
        VLX_STL_ResetZoneObj(c, i);
    return VLX_STL_SUCCESS;
}

bool VLX_STL_ClusterIsMounted(const STLClstObj* c)
{
    for (const STLZoneObj& z : c->astZone)
        if (z.bOpened)
            return true;
    return false;
}

// Binds zone nZoneID to its cluster's volume, device, root information and layout, closed.
// The zone keeps its memory block for its next open: the pool never takes memory back.
void VLX_STL_ResetZoneObj(STLClstObj* c, uint32_t nZoneID)
{
    STLZoneObj& z = c->astZone[nZoneID];
    z.bOpened = false;
    z.bDamaged = false;
    z.nZoneID = nZoneID;
    z.nK = c->stRI.nK;
    z.nMaxWriteReq = c->nMaxWriteReq;
    z.io.nVol = c->nVolID;
    z.io.nZoneID = nZoneID;
    z.io.nNShift = c->stRI.nNShift;
    z.io.pstEnv = c->pstEnvVar;
    z.io.pTempPgBuf = c->aTempPgBuf;
    z.pstML = &c->stML;
    z.pstRI = &c->stRI;
    z.pstZI = &c->stRI.aZone[nZoneID];
    z.pstStats = &c->stStats;
    z.peCause = &c->eCause;
}

VLXResult VLX_STL_AllocZoneMem(STLZoneObj* z)
{
    const STLMetaLayout& ml = *z->pstML;
    const STLZoneInfo& zi = *z->pstZI;
    const uint32_t nNeed = ZoneMemSize(z);
    if (z->pMem == nullptr || z->nMemSize < nNeed) {
        // The pool never takes memory back: a zone keeps its block for later opens, and a
        // zone that outgrows it takes the largest zone's block at once, so a zone takes at
        // most two blocks from the pool. A failed allocation leaves the zone its old block.
        const uint32_t nLargest = LargestZoneMemSize(z);
        const uint32_t nTake = z->pMem == nullptr || nLargest < nNeed ? nNeed : nLargest;
        auto* pNew = static_cast<uint8_t*>(VLX_OAM_Malloc(nTake));
        if (pNew == nullptr)
            return VLX_STL_OUT_OF_MEMORY;
        if (!VLX_OAM_IsAligned(pNew))
            return VLX_OAM_MISALIGNED_MEMORY;
        z->pMem = pNew;
        z->nMemSize = nTake;
    }
    uint8_t* p = z->pMem;
    z->pDirHdrBuf = p;
    p += RoundUp4(ml.nDirHdrBufSize);
    z->pCtx = p;
    p += RoundUp4(ml.nCtxBufSize);
    const uint32_t nPg = VLX_STL_Dev(z).nBytesPerVPg;
    z->pMetaPgBuf = p;
    z->pDataPgBuf = p + nPg;
    z->pBUPgBuf = p + 2 * nPg;
    p += 3 * nPg;
    BindList(&z->stActList, p, STL_MAX_ACT_GRPS);
    p += ml.nBytesPerLogGrp * STL_MAX_ACT_GRPS;
    BindList(&z->stInaCache, p, STL_MAX_INA_GRPS);
    p += ml.nBytesPerLogGrp * STL_MAX_INA_GRPS;
    z->stPMT.pBuf = p;
    z->stPMT.nNumLogGrps = zi.nNumLogGrpPerPMT;
    z->stPMT.nBufSize = ml.nBytesPerLogGrp * zi.nNumLogGrpPerPMT;
    p += ml.nBytesPerLogGrp * zi.nNumLogGrpPerPMT;
    z->pEmptyGrp = p;
    p += ml.nBytesPerLogGrp;
    z->pFullBMTBuf = p;
    p += ml.nBMTBufSize * zi.nNumLA;
    z->pGCScanBitmap = p;
    z->stHO = VLX_STL_DirHdrOffsets(zi.nNumMetaBlks, zi.nNumLA, ml.nMaxInaLogGrps);
    z->stCO = VLX_STL_CtxOffsets(ml.nMaxFreeSlots, zi.nNumLA);
    z->stBO = VLX_STL_BMTOffsets(zi.nDBlksPerLA);
    const RBWDevInfo& d = VLX_STL_Dev(z);
    z->stGO = VLX_STL_LogGrpOffsets(z->nK, 1, d.nNumWays, d.nPagesPerSBlk);
    return VLX_STL_SUCCESS;
}

void VLX_STL_InitZone(STLZoneObj* z)
{
    const STLZoneInfo& zi = *z->pstZI;
    const STLMetaLayout& ml = *z->pstML;
    VLX_STL_InitDirHdr(zi, ml, z->pDirHdrBuf);
    VLX_STL_InitCtx(zi, ml, z->pCtx);
    for (uint32_t a = 0; a < zi.nNumLA; ++a)
        VLX_STL_InitBMT(zi, a, VLX_STL_BMTOf(z, a));
    VLX_STL_ResetLogGrpLists(z);
    VLX_STL_LoadBMT(z, 0);
    std::memset(z->pGCScanBitmap, 0xFF, GCScanBitmapSize(z));
    VLX_STL_InitBUCtx(&z->stBU);
    VLX_STL_InitDelCtx(&z->stDel);
    z->bDamaged = false;
}
