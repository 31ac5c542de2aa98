// Reclaiming log blocks of a data group: the emptiest log is dropped when it holds no
// valid page, otherwise its valid pages and those of the next emptiest log move into one
// new log and both blocks become free.
#pragma once

#include "VLX_STL_Zone.h"

VLXResult VLX_STL_CompactLog(STLZoneObj* z, uint32_t nDgn);
// The group whose compaction copies least, or STL_NO_DGN when no group has two logs.
uint32_t VLX_STL_SelectCompactionVictim(STLZoneObj* z);
// Drops every full log that holds no valid page; *pnFreed counts them.
VLXResult VLX_STL_FreeEmptyLogs(STLZoneObj* z, uint32_t* pnFreed);
