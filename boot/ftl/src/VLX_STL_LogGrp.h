// A log group as it is kept on flash and in memory: its logs, their valid pages per way and
// the map of the group's logical pages to log pages; the bookkeeping after a page write and
// the cost that ranks groups as merge victims.
#pragma once

#include "VLX_STL_MetaRecords.h"

#include <cstdint>

constexpr uint8_t STL_NO_LOG = 255;
constexpr uint16_t STL_NO_MAP = 0xFFFF;
constexpr uint8_t LS_FREE = 0, LS_ALLOC = 1, LS_SEQ = 2, LS_RANDOM = 3, LS_GARBAGE = 4;
constexpr uint8_t LS_STATES_BIT_MASK = 0x0F, LS_ACTIVE_SHIFT = 4;

// A log group's buffer with the shape of its zone.
struct STLLogGrpView {
    uint8_t* p;
    STLLogGrpOffsets o;
    uint32_t nN;
    uint32_t nPagesPerSBlk, nPagesPerSbShift, nNumWays, nNumWaysShift, nPagesPerLGMT;

    uint8_t* Log(uint32_t i) const { return p + o.nLogList + i * STL_LOG_SIZE; }
    uint16_t Map(uint32_t nLpo) const;
    uint16_t VPgCnt(uint32_t nLog, uint32_t nWay) const;
};

uint32_t VLX_STL_GetWayCPOffset(uint32_t nNumWays, uint32_t nLogCPOffset, uint32_t nLpn);
void VLX_STL_ChangeLogState(const STLLogGrpView& g, uint32_t nLog, uint32_t nLpn);
void VLX_STL_UpdatePMT(const STLLogGrpView& g, uint32_t nLog, uint32_t nLpn, uint32_t nVpn);
// Recomputes the group's emptiest log and returns its cost (smaller merges cheaper).
uint16_t VLX_STL_UpdatePMTCost(const STLLogGrpView& g);
// The first log from the head with room on nLpn's way, or STL_NO_LOG; *pnNumAvailPgs the
// pages left in it.
uint32_t VLX_STL_FindAvailLog(const STLLogGrpView& g, uint32_t nLpn, uint32_t* pnNumAvailPgs);
