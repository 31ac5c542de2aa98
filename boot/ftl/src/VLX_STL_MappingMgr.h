// The mapping of a zone's logical pages: the logs of each data group, the lookup of the
// newest copy of a page, and the logs that are open for appends (the active logs, named
// in the context so that open can find pages written after the last meta page).
#pragma once

#include "VLX_STL_LogGrpCache.h"
#include "VLX_STL_Zone.h"

#include <cstdint>

uint16_t VLX_STL_LogVbn(const STLLogGrpView& g, uint32_t nLog);
uint16_t VLX_STL_LogCPOffs(const STLLogGrpView& g, uint32_t nLog);
void VLX_STL_SetLogCPOffs(const STLLogGrpView& g, uint32_t nLog, uint32_t nCPOffs);
uint32_t VLX_STL_LogEC(const STLLogGrpView& g, uint32_t nLog);
uint32_t VLX_STL_LogValidPgs(const STLLogGrpView& g, uint32_t nLog);
bool VLX_STL_IsLogActive(const STLLogGrpView& g, uint32_t nLog);
inline uint32_t VLX_STL_NumLogs(const STLLogGrpView& g) { return g.p[LG_NUM_LOGS]; }
inline uint32_t VLX_STL_HeadLog(const STLLogGrpView& g) { return g.p[LG_HEAD_IDX]; }
inline uint32_t VLX_STL_NextLog(const STLLogGrpView& g, uint32_t nLog) { return g.Log(nLog)[LOG_NEXT_IDX]; }

// The changes below go to a group in RAM (VLX_STL_LoadLogGrp).
// Attaches block nVbn (erase count nEC) as the group's newest log; returns its index.
uint32_t VLX_STL_AddNewLog(STLZoneObj* z, uint32_t nDgn, uint32_t nVbn, uint32_t nEC);
// Unlinks a log that no map entry points into any more; its block is the caller's.
void VLX_STL_RemoveLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLog);
// The group's least-worn log block, after a log's block or count changed, and the zone's
// least-worn log blocks with it.
void VLX_STL_RefreshGrpMinEC(STLZoneObj* z, uint32_t nDgn);
uint32_t VLX_STL_SearchLog(const STLLogGrpView& g, uint32_t nVbn);
// Forgets that logical page offset nLpo has a copy in the logs.
void VLX_STL_ClearMap(const STLLogGrpView& g, uint32_t nLpo);

// Newest copy of a logical page: *pbDeleted when it holds no data.
VLXResult VLX_STL_GetLpn2Vpn(STLZoneObj* z, uint32_t nLpn, uint32_t* pnVpn, uint32_t* pbDeleted);

// Active logs: the context's list of (group, block). The group is in RAM.
void VLX_STL_AddActLogList(STLZoneObj* z, uint32_t nDgn, uint32_t nLog);
void VLX_STL_RemoveActLogList(STLZoneObj* z, uint32_t nDgn, uint32_t nLog);
uint32_t VLX_STL_ActiveLogOf(const STLZoneObj* z, uint32_t nDgn);
uint32_t VLX_STL_NumActLogs(const STLZoneObj* z);
