#include "VLX_STL_Internal.h"

namespace {

uint32_t Lpo(const STLLogGrpHdl& g, uint32_t nLpn) { return nLpn & (g.nPagesPerLGMT - 1); }
uint32_t WayOf(const STLLogGrpHdl& g, uint32_t n) { return n & (g.nNumWays - 1); }
uint8_t* CntAt(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nWay)
{
    return g.p + g.o.nLogVPgCnt + 2 * ((nLog << g.nNumWaysShift) + nWay);
}

void AddToCount(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nWay, int32_t d)
{
    uint8_t* c = CntAt(g, nLog, nWay);
    le16_put(c, uint16_t(int32_t(le16_get(c)) + d));
}

}  // namespace

void VLX_STL_NoteLbn(const STLLogGrpHdl& g, uint32_t nLog, uint16_t nLbn)
{
    const uint32_t nN = g.nN;
    uint8_t* pList = g.p + g.o.nLbnList + 2 * nLog * nN;
    uint8_t* pCount = g.p + g.o.nNumDBlks + 2 * nLog;
    const uint16_t nUsed = le16_get(pCount);
    for (uint32_t i = 0; i < nUsed; ++i)
        if (le16_get(pList + 2 * i) == nLbn)
            return;
    if (nUsed < nN) {
        le16_put(pList + 2 * nUsed, nLbn);
        le16_put(pCount, uint16_t(nUsed + 1));
    }
}

uint32_t VLX_STL_NumLbns(const STLLogGrpHdl& g, uint32_t nLog) { return le16_get(g.p + g.o.nNumDBlks + 2 * nLog); }
uint16_t VLX_STL_LogLbn(const STLLogGrpHdl& g, uint32_t nLog, uint32_t i)
{
    return le16_get(g.p + g.o.nLbnList + 2 * (nLog * g.nN + i));
}

uint16_t STLLogGrpHdl::Map(uint32_t nLpo) const { return le16_get(p + o.nMapTbl + 2 * nLpo); }
uint16_t STLLogGrpHdl::VPgCnt(uint32_t nLog, uint32_t nWay) const { return le16_get(CntAt(*this, nLog, nWay)); }

uint32_t VLX_STL_GetWayCPOffset(uint32_t nNumWays, uint32_t nLogCPOffset, uint32_t nLpn)
{
    const uint32_t m = nNumWays - 1;
    return nLogCPOffset + (((nLpn & m) - (nLogCPOffset & m)) & m);
}

uint32_t VLX_STL_GetLogCPN(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nLpn)
{
    uint8_t* l = g.Log(nLog);
    const uint32_t nOff = VLX_STL_GetWayCPOffset(g.nNumWays, le16_get(l + LOG_CP_OFFS), nLpn);
    le16_put(l + LOG_CP_OFFS, uint16_t(nOff));
    return (uint32_t(le16_get(l + LOG_VBN)) << g.nPagesPerSbShift) + nOff;
}

void VLX_STL_ChangeLogState(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nLpn)
{
    uint8_t* l = g.Log(nLog);
    const uint32_t nLpo = Lpo(g, nLpn);
    const uint8_t nState = l[LOG_STATE] & LS_STATES_BIT_MASK;
    uint8_t nNew = nState;
    if (nState == LS_ALLOC) {
        nNew = (nLpn & (g.nPagesPerSBlk - 1)) == 0 ? LS_SEQ : LS_RANDOM;
    } else if (nState == LS_SEQ) {
        const bool bOneBlock = le16_get(g.p + g.o.nNumDBlks + 2 * nLog) <= 1;
        nNew = (bOneBlock && nLpo == uint32_t(le16_get(l + LOG_LAST_LPO)) + 1) ? LS_SEQ : LS_RANDOM;
    }
    l[LOG_STATE] = uint8_t((l[LOG_STATE] & ~LS_STATES_BIT_MASK) | nNew);
    le16_put(l + LOG_LAST_LPO, uint16_t(nLpo));
}

void VLX_STL_UpdatePMT(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nLpn, uint32_t nVpn)
{
    const uint32_t nLpo = Lpo(g, nLpn);
    const uint32_t nWay = WayOf(g, nLpo);
    uint8_t* pEntry = g.p + g.o.nMapTbl + 2 * nLpo;
    const uint16_t nOld = le16_get(pEntry);
    if (nOld != STL_NO_MAP)
        AddToCount(g, nOld >> g.nPagesPerSbShift, nWay, -1);
    le16_put(pEntry, uint16_t((nLog << g.nPagesPerSbShift) + (nVpn & (g.nPagesPerSBlk - 1))));
    AddToCount(g, nLog, nWay, +1);
    VLX_STL_NoteLbn(g, nLog, uint16_t(nLpn >> g.nPagesPerSbShift));
}

uint16_t VLX_STL_UpdatePMTCost(const STLLogGrpHdl& g)
{
    const uint32_t n = g.p[LG_NUM_LOGS];
    const uint8_t nHead = g.p[LG_HEAD_IDX];
    if (n == 0) {
        le16_put(g.p + LG_MIN_VPG_LOG_IDX, STL_NO_LOG);
        return 0xFFFF;
    }
    if (n == 1) {
        le16_put(g.p + LG_MIN_VPG_LOG_IDX, nHead);
        return 0x8000;
    }
    uint32_t nMinLog = STL_NO_LOG, m = 0xFFFFFFFFu;
    for (uint8_t i = g.p[LG_TAIL_IDX]; i != STL_NO_LOG && i != nHead; i = g.Log(i)[LOG_PREV_IDX]) {
        const uint32_t v = VLX_STL_LogValidPgs(g, i);
        if (v < m) {
            m = v;
            nMinLog = i;
        }
    }
    le16_put(g.p + LG_MIN_VPG_LOG_IDX, uint16_t(nMinLog));
    const uint32_t P = g.nPagesPerSBlk;
    const uint32_t nHeadRoom = P - le16_get(g.Log(nHead) + LOG_CP_OFFS);
    const uint32_t nBase = nHeadRoom < m ? 2 * P / n : m;
    return uint16_t(nBase + P - n);
}

uint32_t VLX_STL_FindAvailLog(const STLLogGrpHdl& g, uint32_t nLpn, uint32_t* pnNumAvailPgs)
{
    for (uint8_t i = g.p[LG_HEAD_IDX]; i != STL_NO_LOG; i = g.Log(i)[LOG_NEXT_IDX]) {
        const uint32_t nOff = VLX_STL_GetWayCPOffset(g.nNumWays, le16_get(g.Log(i) + LOG_CP_OFFS), nLpn);
        if (nOff < g.nPagesPerSBlk) {
            *pnNumAvailPgs = g.nPagesPerSBlk - nOff;
            return i;
        }
    }
    return STL_NO_LOG;
}
