#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

struct LayoutRow {
    uint32_t nBytesPerVPg;
    uint32_t nMetaVersion, nK;
    uint32_t nDirHdrBufSize, nBMTBufSize, nCtxBufSize, nPMTBufSize;
    uint32_t nDirHdrSBM, nBMTCtxSBM, nCtxPMTSBM, nBMTSBM, nPMTSBM;
    uint32_t nMaxInaLogGrps;
    uint32_t nDBlksPerLA;
};

constexpr LayoutRow kLayouts[] = {
    {2048, STL_META_VER_2K, 8, 0x1800, 0x400, 0x200, 0x600, 0xF, 0x7, 0xF, 0x3, 0xE, 1024, 128},
    {4096, STL_META_VER_4K, 8, 0x3000, 0xE00, 0x200, 0xE00, 0xFF, 0xFF, 0xFF, 0x7F, 0xFE, 2048, 512},
    {8192, STL_META_VER_8K, 16, 0x6000, 0xE00, 0x400, 0x1C00, 0xFFFF, 0x1FF, 0xFFFF, 0x7F, 0xFFFC, 4096, 512},
    {16384, STL_META_VER_16K, 16, 0xC000, 0x3200, 0x400, 0x3C00, 0xFFFFFFFF, 0x7FFFFFF, 0xFFFFFFFF, 0x1FFFFFF,
     0xFFFFFFFC, 8192, 2048},
};

const LayoutRow* RowOfPageSize(uint32_t nBytesPerVPg)
{
    for (const LayoutRow& r : kLayouts)
        if (r.nBytesPerVPg == nBytesPerVPg)
            return &r;
    return nullptr;
}

// Bits 8-15 of the meta version name the page size in KiB.
const LayoutRow* RowOfMetaVersion(uint32_t nMetaVersion) { return RowOfPageSize(((nMetaVersion >> 8) & 0xFFu) << 10); }

constexpr uint32_t RoundUp4(uint32_t n) { return (n + 3u) & ~3u; }

void EncodeZoneInfo(const STLZoneInfo& z, uint8_t* p)
{
    const uint16_t head[] = {z.nStartVbn,       z.nNumTotalBlks,    z.nNumMetaBlks, z.nNumDirHdrPgs,
                             z.nMaxPMTDirEntry, z.nNumLogGrpPerPMT, z.nNumFBlks,    z.nNumUserBlks};
    for (uint32_t i = 0; i < 8; ++i)
        le16_put(p + 2 * i, head[i]);
    le32_put(p + 16, z.nNumUserScts);
    le32_put(p + 20, z.nNumUserPgs);
    le16_put(p + 24, z.nNumLA);
    le16_put(p + 26, z.nDBlksPerLA);
    le32_put(p + 28, z.nDBlksPerLAShift);
    for (uint32_t i = 0; i < STL_MAX_META_BLKS; ++i)
        le16_put(p + 32 + 2 * i, z.aMetaVbnList[i]);
}

void DecodeZoneInfo(const uint8_t* p, STLZoneInfo* z)
{
    uint16_t* head[] = {&z->nStartVbn,       &z->nNumTotalBlks,    &z->nNumMetaBlks, &z->nNumDirHdrPgs,
                        &z->nMaxPMTDirEntry, &z->nNumLogGrpPerPMT, &z->nNumFBlks,    &z->nNumUserBlks};
    for (uint32_t i = 0; i < 8; ++i)
        *head[i] = le16_get(p + 2 * i);
    z->nNumUserScts = le32_get(p + 16);
    z->nNumUserPgs = le32_get(p + 20);
    z->nNumLA = le16_get(p + 24);
    z->nDBlksPerLA = le16_get(p + 26);
    z->nDBlksPerLAShift = le32_get(p + 28);
    for (uint32_t i = 0; i < STL_MAX_META_BLKS; ++i)
        z->aMetaVbnList[i] = le16_get(p + 32 + 2 * i);
}

}  // namespace

VLXResult VLX_STL_MetaVersionOf(uint32_t nBytesPerVPg, uint32_t* pnMetaVersion, uint32_t* pnK)
{
    const LayoutRow* r = RowOfPageSize(nBytesPerVPg);
    if (r == nullptr)
        return VLX_STL_CRITICAL_ERROR;
    *pnMetaVersion = r->nMetaVersion;
    *pnK = r->nK;
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_InitMetaLayout(const STLLayoutShape& s, STLMetaLayout* ml)
{
    const LayoutRow* r = RowOfPageSize(s.nBytesPerVPg);
    if (r == nullptr)
        return VLX_STL_CRITICAL_ERROR;
    *ml = STLMetaLayout{r->nDirHdrBufSize,
                        r->nBMTBufSize,
                        r->nCtxBufSize,
                        r->nPMTBufSize,
                        r->nDirHdrSBM,
                        r->nBMTCtxSBM,
                        r->nCtxPMTSBM,
                        r->nBMTSBM,
                        r->nPMTSBM,
                        r->nMaxInaLogGrps,
                        r->nMaxInaLogGrps,
                        0,
                        0,
                        0};
    const uint32_t nK = 1u << s.nKShift;
    ml->nPagesPerLGMT = 1u << (s.nNShift + s.nPagesPerSbShift);
    ml->nBytesPerLogGrp = RoundUp4(24 + (2u << (s.nNShift + s.nKShift)) + (20u << s.nKShift) + (2u << s.nKShift) +
                                   (2u << (s.nKShift + s.nNumWaysShift)) + (2u << (s.nNShift + s.nPagesPerSbShift)));
    ml->nMaxFreeSlots = ((nK * 3 + 10) >> 2) << 2;
    return VLX_STL_SUCCESS;
}

void VLX_STL_InitZoneInfo(STLZoneInfo* pstZI)
{
    std::memset(pstZI, 0, sizeof(*pstZI));
    std::memset(pstZI->aMetaVbnList, 0xFF, sizeof(pstZI->aMetaVbnList));
}

void VLX_STL_EncodeRootInfo(const STLRootInfo& ri, uint8_t* p)
{
    std::memcpy(p, ri.aSignature, 8);
    le32_put(p + 8, ri.nVersion);
    le32_put(p + 12, ri.stAge.nHigh);
    le32_put(p + 16, ri.stAge.nLow);
    le32_put(p + 20, ri.nMetaVersion);
    const uint16_t words[] = {ri.nRootStartVbn, ri.nRootCPOffs, ri.nNumZone, ri.nNumRootBlks, ri.nN, ri.nK,
                              ri.nNShift,       ri.nKShift};
    for (uint32_t i = 0; i < 8; ++i)
        le16_put(p + 24 + 2 * i, words[i]);
    for (uint32_t i = 0; i < STL_NUM_ROOT_BLKS; ++i)
        le32_put(p + 40 + 4 * i, ri.aRootBlkEC[i]);
    for (uint32_t z = 0; z < STL_MAX_ZONES; ++z)
        EncodeZoneInfo(ri.aZone[z], p + STL_ROOT_ZONES_OFFSET + z * STL_ZONE_INFO_SIZE);
}

void VLX_STL_DecodeRootInfo(const uint8_t* p, STLRootInfo* ri)
{
    std::memcpy(ri->aSignature, p, 8);
    ri->nVersion = le32_get(p + 8);
    ri->stAge = {le32_get(p + 12), le32_get(p + 16)};
    ri->nMetaVersion = le32_get(p + 20);
    uint16_t* words[] = {&ri->nRootStartVbn, &ri->nRootCPOffs, &ri->nNumZone, &ri->nNumRootBlks, &ri->nN, &ri->nK,
                         &ri->nNShift,       &ri->nKShift};
    for (uint32_t i = 0; i < 8; ++i)
        *words[i] = le16_get(p + 24 + 2 * i);
    for (uint32_t i = 0; i < STL_NUM_ROOT_BLKS; ++i)
        ri->aRootBlkEC[i] = le32_get(p + 40 + 4 * i);
    for (uint32_t z = 0; z < STL_MAX_ZONES; ++z)
        DecodeZoneInfo(p + STL_ROOT_ZONES_OFFSET + z * STL_ZONE_INFO_SIZE, &ri->aZone[z]);
}

STLDirHdrOffsets VLX_STL_DirHdrOffsets(uint32_t M, uint32_t nNumLA, uint32_t G)
{
    const uint32_t L = (nNumLA + 1) & ~1u;
    STLDirHdrOffsets o{};
    o.nValidPgCnt = 2 * M;
    o.nMetaBlksEC = 4 * M;
    o.nBMTDir = 8 * M;
    o.nPMTMergeFlags = o.nBMTDir + 2 * L;
    o.nPMTDir = o.nPMTMergeFlags + G / 8;
    o.nPMTWLGrp = o.nPMTDir + 4 * G;
    o.nFm = o.nPMTWLGrp + (G & ~7u);
    o.nEnd = o.nFm + STL_DIRHDR_FM_SIZE;
    return o;
}

STLCtxOffsets VLX_STL_CtxOffsets(uint32_t F, uint32_t L)
{
    STLCtxOffsets o{};
    o.nFreeList = STL_CTX_FREELIST_OFFSET;
    o.nFBlksEC = o.nFreeList + 2 * F;
    o.nMinEC = o.nFreeList + 6 * F;
    o.nMinECIdx = o.nMinEC + 4 * L;
    o.nCfm = RoundUp4(o.nMinECIdx + 2 * L);
    o.nEnd = o.nCfm + STL_CFM_SIZE;
    return o;
}

STLBMTOffsets VLX_STL_BMTOffsets(uint32_t D)
{
    STLBMTOffsets o{};
    o.nMapTbl = STL_BMT_MAP_OFFSET;
    o.nDBlksEC = o.nMapTbl + 2 * D;
    o.nGBlkFlags = o.nDBlksEC + 4 * D;
    o.nCfm = RoundUp4(o.nGBlkFlags + D / 8);
    o.nEnd = o.nCfm + STL_CFM_SIZE;
    return o;
}

uint32_t VLX_STL_NumMetaBlks(uint32_t nNumBlks)
{
    uint32_t a = nNumBlks * 20 / 1000;
    a += (a & 1u) ? 1 : 2;  // the even number above
    if (a < STL_MIN_META_BLKS)
        return STL_MIN_META_BLKS;
    return a > STL_MAX_META_BLKS ? STL_MAX_META_BLKS : a;
}

VLXResult VLX_STL_SetupZoneInfo(const STLMetaLayout& ml, uint32_t nMetaVersion, const STLDevShape& dev,
                                uint32_t nStartVbn, uint32_t nNumBlks, STLZoneInfo* z)
{
    const LayoutRow* r = RowOfMetaVersion(nMetaVersion);
    if (r == nullptr)
        return VLX_STL_CRITICAL_ERROR;
    const uint32_t nMeta = VLX_STL_NumMetaBlks(nNumBlks);
    if (nNumBlks < STL_MIN_BLKS_PER_ZONE || nNumBlks > ml.nMaxBlksPerZone)
        return VLX_STL_INVALID_PARAM;
    VLX_STL_InitZoneInfo(z);
    z->nStartVbn = uint16_t(nStartVbn);
    z->nNumTotalBlks = uint16_t(nNumBlks);
    z->nNumMetaBlks = uint16_t(nMeta);
    z->nNumDirHdrPgs = uint16_t(ml.nDirHdrBufSize / r->nBytesPerVPg);
    z->nNumLogGrpPerPMT = uint16_t((ml.nPMTBufSize / ml.nBytesPerLogGrp) & ~1u);
    z->nNumFBlks = STL_NUM_FREE_BLKS;
    z->nNumUserBlks = uint16_t(nNumBlks - nMeta - STL_NUM_FREE_BLKS - 1);
    z->nNumUserPgs = uint32_t(z->nNumUserBlks) * dev.nPagesPerSBlk;
    z->nNumUserScts = uint32_t(z->nNumUserBlks) * dev.nSecPerSBlk;
    const uint32_t nGroups = uint32_t(z->nNumUserBlks) >> dev.nNShift;
    z->nMaxPMTDirEntry = uint16_t(nGroups < ml.nMaxInaLogGrps ? nGroups : ml.nMaxInaLogGrps);
    z->nDBlksPerLA = uint16_t(r->nDBlksPerLA);
    z->nDBlksPerLAShift = VLX_STL_GetShiftBit(r->nDBlksPerLA);
    z->nNumLA = uint16_t(((uint32_t(z->nNumUserBlks) - 1) >> z->nDBlksPerLAShift) + 1);
    for (uint32_t i = 0; i < nMeta; ++i)
        z->aMetaVbnList[i] = uint16_t(nStartVbn + i);
    return VLX_STL_SUCCESS;
}
