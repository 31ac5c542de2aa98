// The erase counts of every block of a cluster, by block number: what the count query
// reports, and what a format that keeps the counts of an earlier format takes back.
#pragma once

#include "VLX_STL_Zone.h"

#include <cstdint>

// Set on the counts of blocks the layer keeps for itself: root, meta, buffer and
// temporary blocks.
constexpr uint32_t STL_EC_SYSTEM_BLK = 0x80000000u;

// Entries the count query can fill: every block of the cluster's zones and the root blocks.
uint32_t VLX_STL_ClusterECntEntries(const STLClstObj* c);
// The counts of the zone's blocks as little-endian words at pOut + 4 x block number; blocks
// at or past nNumBlks are left out. Zone 0 also gives the root blocks'.
void VLX_STL_GetAllBlksEC(const STLZoneObj* z, uint8_t* pOut, uint32_t nNumBlks);
// Every count of the cluster into nLenOut bytes (0xFF where no block is); the bytes filled.
uint32_t VLX_STL_ReadClusterECnt(const STLClstObj* c, uint8_t* pOut, uint32_t nLenOut);
