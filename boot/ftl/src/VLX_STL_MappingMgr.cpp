#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

constexpr uint8_t kActiveBit = 1u << LS_ACTIVE_SHIFT;

uint8_t* ActEntry(const STLZoneObj* z, uint32_t i)
{
    return z->pCtx + STL_CTX_ACTLOG_OFFSET + STL_ACT_LOG_ENTRY_SIZE * i;
}

}  // namespace

void VLX_STL_RefreshGrpMinEC(STLZoneObj* z, uint32_t nDgn)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    uint32_t nMin = 0xFFFFFFFFu, nIdx = 0;
    uint16_t nVbn = STL_NO_VBN;
    for (uint32_t i = VLX_STL_HeadLog(g); i != STL_NO_LOG; i = VLX_STL_NextLog(g, i))
        if (VLX_STL_LogEC(g, i) < nMin) {
            nMin = VLX_STL_LogEC(g, i);
            nIdx = i;
            nVbn = VLX_STL_LogVbn(g, i);
        }
    le32_put(g.p + LG_MIN_EC, nMin);
    le16_put(g.p + LG_MIN_VBN, nVbn);
    le16_put(g.p + LG_MIN_IDX, uint16_t(nIdx));
    VLX_STL_UpdatePMTMinEC(z, nDgn);
}

uint16_t VLX_STL_LogVbn(const STLLogGrpHdl& g, uint32_t nLog) { return le16_get(g.Log(nLog) + LOG_VBN); }
uint16_t VLX_STL_LogCPOffs(const STLLogGrpHdl& g, uint32_t nLog) { return le16_get(g.Log(nLog) + LOG_CP_OFFS); }
void VLX_STL_SetLogCPOffs(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nCPOffs)
{
    le16_put(g.Log(nLog) + LOG_CP_OFFS, uint16_t(nCPOffs));
}
uint32_t VLX_STL_LogEC(const STLLogGrpHdl& g, uint32_t nLog) { return le32_get(g.Log(nLog) + LOG_EC); }
bool VLX_STL_IsLogActive(const STLLogGrpHdl& g, uint32_t nLog) { return (g.Log(nLog)[LOG_STATE] & kActiveBit) != 0; }

uint32_t VLX_STL_LogValidPgs(const STLLogGrpHdl& g, uint32_t nLog)
{
    uint32_t n = 0;
    for (uint32_t w = 0; w < g.nNumWays; ++w)
        n += g.VPgCnt(nLog, w);
    return n;
}

uint32_t VLX_STL_AddNewLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLbn, uint32_t nVbn, uint32_t nEC)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    uint32_t i = 0;
    while (i < z->nK && VLX_STL_LogVbn(g, i) != STL_NO_VBN)
        ++i;
    if (i == z->nK)
        return STL_NO_LOG;
    uint8_t* l = g.Log(i);
    l[LOG_STATE] = LS_ALLOC;
    le16_put(l + LOG_VBN, uint16_t(nVbn));
    le16_put(l + LOG_LAST_LPO, 0xFFFF);
    le16_put(l + LOG_CP_OFFS, 0);
    le32_put(l + LOG_EC, nEC);
    if (nLbn != STL_NO_VBN)
        VLX_STL_NoteLbn(g, i, uint16_t(nLbn));
    const uint8_t nHead = g.p[LG_HEAD_IDX];
    l[LOG_PREV_IDX] = STL_NO_LOG;
    l[LOG_NEXT_IDX] = nHead;
    if (nHead != STL_NO_LOG)
        g.Log(nHead)[LOG_PREV_IDX] = uint8_t(i);
    else
        g.p[LG_TAIL_IDX] = uint8_t(i);
    g.p[LG_HEAD_IDX] = uint8_t(i);
    ++g.p[LG_NUM_LOGS];
    le16_put(g.p + LG_DGN, uint16_t(nDgn));
    // The new log is the emptiest unless an empty one is already named.
    const uint32_t nMin = le16_get(g.p + LG_MIN_VPG_LOG_IDX);
    if (nMin >= z->nK || VLX_STL_LogValidPgs(g, nMin) != 0)
        le16_put(g.p + LG_MIN_VPG_LOG_IDX, uint16_t(i));
    VLX_STL_RefreshGrpMinEC(z, nDgn);
    return i;
}

void VLX_STL_RemoveLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLog)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    uint8_t* l = g.Log(nLog);
    const uint8_t nPrev = l[LOG_PREV_IDX], nNext = l[LOG_NEXT_IDX];
    if (nPrev != STL_NO_LOG)
        g.Log(nPrev)[LOG_NEXT_IDX] = nNext;
    else
        g.p[LG_HEAD_IDX] = nNext;
    if (nNext != STL_NO_LOG)
        g.Log(nNext)[LOG_PREV_IDX] = nPrev;
    else
        g.p[LG_TAIL_IDX] = nPrev;
    std::memset(l, 0, STL_LOG_SIZE);
    l[LOG_SELF_IDX] = uint8_t(nLog);
    l[LOG_PREV_IDX] = l[LOG_NEXT_IDX] = STL_NO_LOG;
    le16_put(l + LOG_VBN, STL_NO_VBN);
    le16_put(l + LOG_LAST_LPO, 0xFFFF);
    std::memset(g.p + g.o.nLbnList + 2 * nLog * g.nN, 0xFF, 2 * g.nN);
    le16_put(g.p + g.o.nNumDBlks + 2 * nLog, 0);
    std::memset(g.p + g.o.nLogVPgCnt + 2 * (nLog << g.nNumWaysShift), 0, 2 * g.nNumWays);
    --g.p[LG_NUM_LOGS];
    VLX_STL_RefreshGrpMinEC(z, nDgn);
}

uint32_t VLX_STL_SearchLog(const STLLogGrpHdl& g, uint32_t nVbn)
{
    for (uint32_t i = VLX_STL_HeadLog(g); i != STL_NO_LOG; i = VLX_STL_NextLog(g, i))
        if (VLX_STL_LogVbn(g, i) == nVbn)
            return i;
    return STL_NO_LOG;
}

void VLX_STL_ClearMap(const STLLogGrpHdl& g, uint32_t nLpo)
{
    uint8_t* e = g.p + g.o.nMapTbl + 2 * nLpo;
    const uint16_t v = le16_get(e);
    if (v == STL_NO_MAP)
        return;
    uint8_t* c =
        g.p + g.o.nLogVPgCnt + 2 * (((v >> g.nPagesPerSbShift) << g.nNumWaysShift) + (nLpo & (g.nNumWays - 1)));
    le16_put(c, uint16_t(le16_get(c) - 1));
    le16_put(e, STL_NO_MAP);
}

VLXResult VLX_STL_GetLpn2Vpn(STLZoneObj* z, uint32_t nLpn, uint32_t* pnVpn, uint32_t* pbDeleted)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const uint32_t nLbn = nLpn >> d.nPagesPerSbShift;
    const uint32_t nOff = nLpn & (d.nPagesPerSBlk - 1);
    *pbDeleted = 0;
    STLLogGrpHdl g{};
    const VLXResult r = VLX_STL_PeekLogGrp(z, nLbn, &g);
    if (r != VLX_STL_SUCCESS) {
        *pnVpn = 0xFFFFFFFFu;
        return r;
    }
    const uint16_t e = g.Map(nOff);
    if (e != STL_NO_MAP) {
        *pnVpn =
            (uint32_t(VLX_STL_LogVbn(g, e >> d.nPagesPerSbShift)) << d.nPagesPerSbShift) + (e & (d.nPagesPerSBlk - 1));
        return VLX_STL_SUCCESS;
    }
    const STLZoneInfo& zi = *z->pstZI;
    const uint8_t* pBMT = VLX_STL_BMTOf(z, nLbn >> zi.nDBlksPerLAShift);
    const uint32_t nSlot = nLbn & (zi.nDBlksPerLA - 1u);
    const uint16_t nVbn = le16_get(pBMT + z->stBO.nMapTbl + 2 * nSlot);
    // A logical block without a data block was never written, or its block was taken back:
    // there is no copy, and no page stands for one (free blocks are erased only when taken,
    // so no page of the free list is known to be clean).
    if (nVbn == STL_NO_VBN) {
        *pbDeleted = 1;
        *pnVpn = 0xFFFFFFFFu;
        return VLX_STL_SUCCESS;
    }
    *pbDeleted = (pBMT[z->stBO.nGBlkFlags + (nSlot >> 3)] >> (nSlot & 7) & 1u) != 0 ? 1 : 0;
    *pnVpn = (uint32_t(nVbn) << d.nPagesPerSbShift) + nOff;
    return VLX_STL_SUCCESS;
}

uint32_t VLX_STL_NumActLogs(const STLZoneObj* z) { return le16_get(z->pCtx + CTX_NUM_LBLKS); }

void VLX_STL_AddActLogList(STLZoneObj* z, uint32_t nDgn, uint32_t nLog)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    g.Log(nLog)[LOG_STATE] |= kActiveBit;
    const uint32_t n = VLX_STL_NumActLogs(z);
    le16_put(ActEntry(z, n), uint16_t(nDgn));
    le16_put(ActEntry(z, n) + 2, VLX_STL_LogVbn(g, nLog));
    le16_put(z->pCtx + CTX_NUM_LBLKS, uint16_t(n + 1));
}

void VLX_STL_RemoveActLogList(STLZoneObj* z, uint32_t nDgn, uint32_t nLog)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    g.Log(nLog)[LOG_STATE] &= uint8_t(~kActiveBit);
    const uint32_t n = VLX_STL_NumActLogs(z);
    const uint16_t nVbn = VLX_STL_LogVbn(g, nLog);
    for (uint32_t i = 0; i < n; ++i) {
        if (le16_get(ActEntry(z, i)) != nDgn || le16_get(ActEntry(z, i) + 2) != nVbn)
            continue;
        std::memmove(ActEntry(z, i), ActEntry(z, i + 1), STL_ACT_LOG_ENTRY_SIZE * (n - 1 - i));
        std::memset(ActEntry(z, n - 1), 0xFF, STL_ACT_LOG_ENTRY_SIZE);
        le16_put(z->pCtx + CTX_NUM_LBLKS, uint16_t(n - 1));
        return;
    }
}

void VLX_STL_MoveLogToBlk(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, uint32_t nVbn)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    const uint16_t nOld = VLX_STL_LogVbn(g, nLog);
    le16_put(g.Log(nLog) + LOG_VBN, uint16_t(nVbn));
    if (!VLX_STL_IsLogActive(g, nLog))
        return;
    for (uint32_t i = 0; i < VLX_STL_NumActLogs(z); ++i)
        if (le16_get(ActEntry(z, i)) == nDgn && le16_get(ActEntry(z, i) + 2) == nOld)
            le16_put(ActEntry(z, i) + 2, uint16_t(nVbn));
}

uint32_t VLX_STL_SelectVictimLog(const STLLogGrpHdl& g, bool bActiveLog)
{
    for (uint32_t i = g.p[LG_TAIL_IDX]; i != STL_NO_LOG; i = g.Log(i)[LOG_PREV_IDX])
        if (VLX_STL_IsLogActive(g, i) == bActiveLog)
            return i;
    return STL_NO_LOG;
}
