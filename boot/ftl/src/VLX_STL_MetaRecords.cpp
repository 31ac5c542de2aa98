#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

constexpr uint32_t RoundUp4(uint32_t n) { return (n + 3u) & ~3u; }

void Fill16(uint8_t* p, uint32_t nCount, uint16_t v)
{
    for (uint32_t i = 0; i < nCount; ++i)
        le16_put(p + 2 * i, v);
}

// Blocks of a zone after format: meta blocks, the buffer block, the free blocks, the data blocks.
uint32_t BufferBlock(const STLZoneInfo& z) { return uint32_t(z.nStartVbn) + z.nNumMetaBlks; }

}  // namespace

STLLogGrpOffsets VLX_STL_LogGrpOffsets(uint32_t K, uint32_t N, uint32_t W, uint32_t P)
{
    STLLogGrpOffsets o{};
    o.nLogList = STL_LOGGRP_FM_SIZE;
    o.nLbnList = o.nLogList + K * STL_LOG_SIZE;
    o.nNumDBlks = o.nLbnList + 2 * N * K;
    o.nLogVPgCnt = o.nNumDBlks + 2 * K;
    o.nMapTbl = o.nLogVPgCnt + 2 * K * W;
    o.nCfm = RoundUp4(o.nMapTbl + 2 * N * P);
    o.nEnd = o.nCfm + STL_CFM_SIZE;
    return o;
}

void VLX_STL_SetCfm(uint8_t* pRec, uint32_t nCfmOffset)
{
    const uint32_t nZBC = VLX_STL_GetZBC(pRec, nCfmOffset);
    le32_put(pRec + nCfmOffset, nZBC);
    le32_put(pRec + nCfmOffset + 4, ~nZBC);
}

bool VLX_STL_CheckCfm(const uint8_t* pRec, uint32_t nCfmOffset)
{
    const uint32_t nZBC = VLX_STL_GetZBC(pRec, nCfmOffset);
    return le32_get(pRec + nCfmOffset) == nZBC && le32_get(pRec + nCfmOffset + 4) == ~nZBC;
}

uint32_t VLX_STL_SlotsOfArea(const STLZoneInfo& z, uint32_t nLan)
{
    if (nLan + 1 < z.nNumLA)
        return z.nDBlksPerLA;
    return ((uint32_t(z.nNumUserBlks) - 1) & (uint32_t(z.nDBlksPerLA) - 1)) + 1;
}

void VLX_STL_InitDirHdr(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* p)
{
    const uint32_t M = z.nNumMetaBlks;
    const STLDirHdrOffsets o = VLX_STL_DirHdrOffsets(M, z.nNumLA, ml.nMaxInaLogGrps);
    std::memset(p, 0xFF, ml.nDirHdrBufSize);
    for (uint32_t i = 0; i < M; ++i)
        le16_put(p + 2 * i, uint16_t(i));
    std::memset(p + o.nValidPgCnt, 0, 6 * M);  // live pages and erase counts
    std::memset(p + o.nPMTMergeFlags, 0, ml.nMaxInaLogGrps / 8);
    uint8_t* f = p + o.nFm;
    le32_put(f + HDR_AGE_HIGH, STL_AGE_INIT.nHigh);
    le32_put(f + HDR_AGE_LOW, STL_AGE_INIT.nLow);
    le32_put(f + HDR_VICTIM_IDX, 0);
    le16_put(f + HDR_HEADER_IDX, 0xFFFF);
    const uint32_t aZero[] = {HDR_CP_OFFS,   HDR_LATEST_BLK_IDX, HDR_LATEST_POFFS,
                              HDR_IDLE_HEAD, HDR_MIN_EC_PMT_IDX, HDR_PMT_ENTRY_CNT};
    for (uint32_t off : aZero)
        le16_put(f + off, 0);
    le16_put(f + HDR_NUM_IDLE, uint16_t(M));
}

void VLX_STL_ResetCtxNote(uint8_t* p)
{
    const uint32_t aNone[] = {CTX_MERGED_DGN,    CTX_MERGED_VBN,     CTX_MERGE_VICTIM_DGN,     CTX_MODIFIED_DGN,
                              CTX_MODIFIED_COST, CTX_MIN_EC_PMT_IDX, CTX_UPDATED_PMT_WLGRP_IDX};
    for (uint32_t off : aNone)
        le16_put(p + off, 0xFFFF);
    le16_put(p + CTX_MERGE_VICTIM_FLAG, 0);
    std::memset(p + CTX_UPDATED_PMT_WLGRP, 0xFF, 8);
}

void VLX_STL_InitCtx(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* p)
{
    const uint32_t F = ml.nMaxFreeSlots, L = z.nNumLA;
    const STLCtxOffsets o = VLX_STL_CtxOffsets(F, L);
    std::memset(p, 0, ml.nCtxBufSize);
    le32_put(p + CTX_AGE_HIGH, STL_AGE_INIT.nHigh);
    le32_put(p + CTX_AGE_LOW, STL_AGE_INIT.nLow);
    VLX_STL_ResetCtxNote(p);
    const uint32_t aNone[] = {CTX_TBLK_VBN, CTX_ZONE1_IDX, CTX_ZONE2_IDX, CTX_ZONE1_VBN, CTX_ZONE2_VBN};
    for (uint32_t off : aNone)
        le16_put(p + off, 0xFFFF);
    le16_put(p + CTX_NUM_FBLKS, uint16_t(z.nNumFBlks));
    le16_put(p + CTX_MIN_EC_LAN, uint16_t(L - 1));
    le16_put(p + CTX_BBLK_VBN, uint16_t(BufferBlock(z)));
    le32_put(p + CTX_NUM_IBLKS, z.nNumUserBlks);
    std::memset(p + STL_CTX_ACTLOG_OFFSET, 0xFF, STL_MAX_ACT_LOGS * STL_ACT_LOG_ENTRY_SIZE);
    Fill16(p + o.nFreeList, F, 0xFFFF);
    for (uint32_t i = 0; i < z.nNumFBlks; ++i)
        le16_put(p + o.nFreeList + 2 * i, uint16_t(BufferBlock(z) + 1 + i));
    VLX_STL_SetCfm(p, o.nCfm);
}

void VLX_STL_InitBMT(const STLZoneInfo& z, uint32_t nLan, uint8_t* p)
{
    const uint32_t D = z.nDBlksPerLA;
    const STLBMTOffsets o = VLX_STL_BMTOffsets(D);
    std::memset(p, 0, o.nEnd);
    le16_put(p, uint16_t(nLan));
    le16_put(p + 2, uint16_t(~nLan));
    const uint32_t nFirstData = BufferBlock(z) + z.nNumFBlks + 1 + (nLan << z.nDBlksPerLAShift);
    const uint32_t nSlots = VLX_STL_SlotsOfArea(z, nLan);
    for (uint32_t i = 0; i < D; ++i)
        le16_put(p + o.nMapTbl + 2 * i, i < nSlots ? uint16_t(nFirstData + i) : uint16_t(0xFFFF));
    std::memset(p + o.nGBlkFlags, 0xFF, D / 8);
    VLX_STL_SetCfm(p, o.nCfm);
}

void VLX_STL_InitLog(uint8_t* l, uint32_t nIdx)
{
    std::memset(l, 0, STL_LOG_SIZE);
    l[LOG_SELF_IDX] = uint8_t(nIdx);
    l[LOG_PREV_IDX] = l[LOG_NEXT_IDX] = 255;
    le16_put(l + LOG_VBN, 0xFFFF);
    le16_put(l + LOG_LAST_LPO, 0xFFFF);
}

void VLX_STL_InitLogGrp(const STLLogGrpOffsets& o, uint32_t K, uint8_t* p)
{
    std::memset(p, 0, o.nEnd);
    le16_put(p + LG_DGN, 0xFFFF);
    le16_put(p + LG_MIN_VPG_LOG_IDX, 255);
    p[LG_HEAD_IDX] = p[LG_TAIL_IDX] = 255;
    le16_put(p + LG_MIN_VBN, 0xFFFF);
    le32_put(p + LG_MIN_EC, 0xFFFFFFFFu);
    for (uint32_t i = 0; i < K; ++i)
        VLX_STL_InitLog(p + o.nLogList + i * STL_LOG_SIZE, i);
    std::memset(p + o.nLbnList, 0xFF, o.nNumDBlks - o.nLbnList);
    std::memset(p + o.nMapTbl, 0xFF, o.nCfm - o.nMapTbl);
    VLX_STL_SetCfm(p, o.nCfm);
}
