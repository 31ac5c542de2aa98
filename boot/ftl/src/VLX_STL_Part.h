// The sector layer's partition objects: one per (volume, partition id), grouped into
// clusters that share root blocks and split into zones that each keep their own meta data.
#pragma once

#include "VLX_STL_Common.h"

#include <cstdint>

constexpr uint32_t STL_NUM_PART_OBJS = VLX_MAX_VOLS * VLX_MAX_STL_PARTITIONS;
constexpr uint32_t STL_NO_PART = 0xFFFFFFFFu;
constexpr uint32_t STL_MAX_ZONES_PER_PART = 8;

constexpr uint32_t RBW_DEVTYPE_SLC = 1, RBW_DEVTYPE_MLC = 2, RBW_DEVTYPE_PLEXNAND = 4,
                   RBW_DEVTYPE_HYBRID_PLEXNAND = 8;

struct RBWDevInfo {
    uint32_t nDeviceType;
    uint32_t nLSBModeBranchPgOffset;
    uint32_t nNumWays;
    uint32_t nPagesPerSBlk;
    uint32_t nSecPerSBlk;
    uint32_t nSecPerVPg;
    uint32_t nBytesPerVPg;
    uint32_t nFullSBitmapPerVPg;
    uint32_t nNumWaysShift, nSecPerVPgShift, nPagesPerSbShift;
};

struct STLClstEnvVar {
    uint32_t nECDiffThreshold;
    uint32_t nStartVpn;
    uint32_t nStartVbn;
    RBWDevInfo stDevInfo;
};

struct STLPart {
    uint32_t nVolID;
    uint32_t nPart;  // 0..7, or STL_NO_PART when the partition table lacks it
    uint32_t nOpenCnt;
    uint32_t nOpenFlag;
    uint32_t nInitOpenFlag;
    uint32_t nClstID;
    uint32_t nZoneID;
    uint32_t nNumZone;
    uint32_t nNumPart;
    uint32_t nMaxUnit;
    STLPart* pst1stPart;
    int32_t nSM;
    uint32_t nBlkSft, nBlkMsk;
    uint32_t nZoneSft, nZoneMsk;
    STLClstEnvVar stClstEV;
};

// The partition object of (volume, partition id 20..27).
STLPart* GetSTLPart(uint32_t nVol, uint32_t nPartID);
// All partition objects as at initialisation: no partition, closed.
void ResetSTLParts();
// Partitions, clusters and zones of volume nVol from the block layer's partition table.
VLXResult SetSTLEnv(uint32_t nVol);

// A zone's share of a request: read, write or delete of a run of zone sectors.
using STLZoneOp = VLXResult (*)(uint32_t nClstID, uint32_t nZoneID, uint32_t nLsn, uint32_t nNumOfScts,
                                uint8_t* pBuf, uint32_t nFlag);

VLXResult VLX_STL_GetZoneLsn(const STLPart* pstPart, uint32_t nLsn, uint32_t* pnZone, uint32_t* pnZoneLsn);
// Cuts a request at unit boundaries and hands each piece to its zone, the buffer advancing
// with the sectors; the first failure ends the request. pBuf may be null (delete).
VLXResult VLX_STL_SplitToZones(const STLPart* pstPart, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf,
                               uint32_t nFlag, STLZoneOp op);
// Zones a partition of nUnits units is split into for its sectors per page; 0 when the
// page size has no zone size or more than 8 zones would be needed.
uint32_t VLX_STL_ZonesFor(uint32_t nUnits, uint32_t nSecPerVPg);
