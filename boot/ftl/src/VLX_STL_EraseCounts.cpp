#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

struct ECntOut {
    uint8_t* p;
    uint32_t nNumBlks;
    void Put(uint32_t nVbn, uint32_t nEC) const
    {
        if (nVbn < nNumBlks)
            le32_put(p + 4 * nVbn, nEC);
    }
};

void PutSystemBlks(const STLZoneObj* z, const ECntOut& out)
{
    const STLZoneInfo& zi = *z->pstZI;
    if (z->nZoneID == 0)
        for (uint32_t b = 0; b < STL_NUM_ROOT_BLKS; ++b)
            out.Put(z->pstRI->nRootStartVbn + b, z->pstRI->aRootBlkEC[b] | STL_EC_SYSTEM_BLK);
    for (uint32_t i = 0; i < zi.nNumMetaBlks; ++i)
        out.Put(zi.aMetaVbnList[i], le32_get(z->pDirHdrBuf + z->stHO.nMetaBlksEC + 4 * i) | STL_EC_SYSTEM_BLK);
    out.Put(le16_get(z->pCtx + CTX_BBLK_VBN), le32_get(z->pCtx + CTX_BBLK_EC) | STL_EC_SYSTEM_BLK);
    const uint32_t nTBlk = le16_get(z->pCtx + CTX_TBLK_VBN);
    if (nTBlk != STL_NO_VBN)
        out.Put(nTBlk, le32_get(z->pCtx + CTX_TBLK_EC) | STL_EC_SYSTEM_BLK);
}

void PutUserBlks(const STLZoneObj* z, const ECntOut& out)
{
    const STLZoneInfo& zi = *z->pstZI;
    for (uint32_t i = 0; i < VLX_STL_NumFBlks(z); ++i) {
        const uint32_t s = VLX_STL_FreeSlot(z, i);
        out.Put(VLX_STL_FreeVbnAt(z, s), VLX_STL_FreeECAt(z, s));
    }
    for (uint32_t d = 0; d < zi.nMaxPMTDirEntry; ++d) {
        const STLLogGrpHdl g = VLX_STL_GrpView(z, d);
        for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
            out.Put(VLX_STL_LogVbn(g, l), VLX_STL_LogEC(g, l));
    }
    for (uint32_t a = 0; a < zi.nNumLA; ++a) {
        const uint8_t* pBMT = VLX_STL_BMTOf(z, a);
        for (uint32_t i = 0; i < zi.nDBlksPerLA; ++i) {
            const uint16_t nVbn = le16_get(pBMT + z->stBO.nMapTbl + 2 * i);
            if (nVbn != STL_NO_VBN)
                out.Put(nVbn, le32_get(pBMT + z->stBO.nDBlksEC + 4 * i));
        }
    }
}

}  // namespace

uint32_t VLX_STL_ClusterECntEntries(const STLClstObj* c)
{
    uint32_t n = STL_NUM_ROOT_BLKS;
    for (uint32_t i = 0; i < c->stRI.nNumZone; ++i)
        n += c->stRI.aZone[i].nNumTotalBlks;
    return n;
}

void VLX_STL_GetAllBlksEC(const STLZoneObj* z, uint8_t* pOut, uint32_t nNumBlks)
{
    const ECntOut out{pOut, nNumBlks};
    PutSystemBlks(z, out);
    PutUserBlks(z, out);
}

uint32_t VLX_STL_ReadClusterECnt(const STLClstObj* c, uint8_t* pOut, uint32_t nLenOut)
{
    std::memset(pOut, 0xFF, nLenOut);
    for (uint32_t i = 0; i < c->stRI.nNumZone; ++i)
        if (c->astZone[i].bOpened)
            VLX_STL_GetAllBlksEC(&c->astZone[i], pOut, nLenOut / 4);
    return nLenOut & ~3u;
}
