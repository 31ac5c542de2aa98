// The sector translation layer's meta records on flash: the layout chosen by the page size,
// the root information with its zone records, the offsets of the directory header, context,
// block map and log group records, and the zone geometry derived from a zone's size.
#pragma once

#include "VLX_STL_Common.h"

#include <cstdint>

constexpr uint32_t STL_META_VER_2K = 0x12000200u, STL_META_VER_4K = 0x12000400u, STL_META_VER_8K = 0x12000800u,
                   STL_META_VER_16K = 0x12001000u;
constexpr uint16_t NULL_POFFSET = 0xFFFF;
constexpr uint32_t STL_NUM_ROOT_BLKS = 4, STL_MAX_ZONES = 8, STL_MAX_META_BLKS = 96, STL_MIN_META_BLKS = 16,
                   STL_NUM_FREE_BLKS = 10, STL_MIN_BLKS_PER_ZONE = 28, STL_MAX_ACT_LOGS = 8;

// Spare word 0 of the two map-page kinds: the meta type over its complement.
constexpr uint32_t STL_SDATA1_BMT_CTX = 0x0004FFFBu, STL_SDATA1_CTX_PMT = 0x0008FFF7u;

struct STLMetaLayout {
    uint32_t nDirHdrBufSize, nBMTBufSize, nCtxBufSize, nPMTBufSize;
    uint32_t nDirHdrSBM, nBMTCtxSBM, nCtxPMTSBM, nBMTSBM, nPMTSBM;
    uint32_t nMaxInaLogGrps, nMaxBlksPerZone;
    uint32_t nPagesPerLGMT, nBytesPerLogGrp, nMaxFreeSlots;
};

// The shape a cluster's layout is derived from.
struct STLLayoutShape {
    uint32_t nBytesPerVPg;
    uint32_t nNShift, nKShift, nNumWaysShift, nPagesPerSbShift;
};

VLXResult VLX_STL_InitMetaLayout(const STLLayoutShape& shape, STLMetaLayout* pstML);
// nK and the meta version for a page size; VLX_STL_CRITICAL_ERROR for other sizes.
VLXResult VLX_STL_MetaVersionOf(uint32_t nBytesPerVPg, uint32_t* pnMetaVersion, uint32_t* pnK);

// --- Root information: 1848 bytes of a 2048-byte page buffer ---
struct STLZoneInfo {
    uint16_t nStartVbn, nNumTotalBlks, nNumMetaBlks, nNumDirHdrPgs, nMaxPMTDirEntry, nNumLogGrpPerPMT, nNumFBlks,
        nNumUserBlks;
    uint32_t nNumUserScts, nNumUserPgs;
    uint16_t nNumLA, nDBlksPerLA;
    uint32_t nDBlksPerLAShift;
    uint16_t aMetaVbnList[STL_MAX_META_BLKS];
};

struct STLRootInfo {
    char aSignature[8];
    uint32_t nVersion;
    STLAge stAge;
    uint32_t nMetaVersion;
    uint16_t nRootStartVbn, nRootCPOffs, nNumZone, nNumRootBlks, nN, nK, nNShift, nKShift;
    uint32_t aRootBlkEC[STL_NUM_ROOT_BLKS];
    STLZoneInfo aZone[STL_MAX_ZONES];
};

constexpr uint32_t STL_ZONE_INFO_SIZE = 32 + 2 * STL_MAX_META_BLKS;
constexpr uint32_t STL_ROOT_ZONES_OFFSET = 56;
constexpr uint32_t STL_ROOT_INFO_SIZE = STL_ROOT_ZONES_OFFSET + STL_MAX_ZONES * STL_ZONE_INFO_SIZE;
constexpr uint32_t STL_ROOT_INFO_BUF_SIZE = 2048;
static_assert(STL_ZONE_INFO_SIZE == 224);
static_assert(STL_ROOT_INFO_SIZE == 1848);
static_assert(STL_ROOT_INFO_SIZE <= STL_ROOT_INFO_BUF_SIZE);

void VLX_STL_InitZoneInfo(STLZoneInfo* pstZI);
void VLX_STL_EncodeRootInfo(const STLRootInfo& ri, uint8_t* p);
void VLX_STL_DecodeRootInfo(const uint8_t* p, STLRootInfo* pri);

// --- Fixed parts of the other records (offsets inside each) ---
// Directory header tail record.
constexpr uint32_t STL_DIRHDR_FM_SIZE = 28;
// Context head record, then the active log list of 8 (group, block) pairs.
constexpr uint32_t STL_CTX_FM_SIZE = 76, STL_ACT_LOG_ENTRY_SIZE = 4;
constexpr uint32_t STL_CTX_ACTLOG_OFFSET = STL_CTX_FM_SIZE;
constexpr uint32_t STL_CTX_FREELIST_OFFSET = STL_CTX_ACTLOG_OFFSET + STL_MAX_ACT_LOGS * STL_ACT_LOG_ENTRY_SIZE;
static_assert(STL_CTX_FREELIST_OFFSET == 108);
// Log group head record and one log of its list.
constexpr uint32_t STL_LOGGRP_FM_SIZE = 16, STL_LOG_SIZE = 20;
// Block map: area number and its complement, then the map.
constexpr uint32_t STL_BMT_MAP_OFFSET = 4;
// Confirm words: zero-bit count and its complement.
constexpr uint32_t STL_CFM_SIZE = 8;

// Directory header: where each part of the buffer starts, for M meta blocks, L logical
// areas (rounded up to even) and G data groups.
struct STLDirHdrOffsets {
    uint32_t nValidPgCnt, nMetaBlksEC, nBMTDir, nPMTMergeFlags, nPMTDir, nPMTWLGrp, nFm, nEnd;
};
STLDirHdrOffsets VLX_STL_DirHdrOffsets(uint32_t nNumMetaBlks, uint32_t nNumLA, uint32_t nMaxInaLogGrps);

// Context: free list of F slots and L logical areas.
struct STLCtxOffsets {
    uint32_t nFreeList, nFBlksEC, nMinEC, nMinECIdx, nCfm, nEnd;
};
STLCtxOffsets VLX_STL_CtxOffsets(uint32_t nMaxFreeSlots, uint32_t nNumLA);

// Block map of D data blocks per area.
struct STLBMTOffsets {
    uint32_t nMapTbl, nDBlksEC, nGBlkFlags, nCfm, nEnd;
};
STLBMTOffsets VLX_STL_BMTOffsets(uint32_t nDBlksPerLA);

// --- Zone geometry ---
struct STLDevShape {
    uint32_t nPagesPerSBlk;
    uint32_t nSecPerSBlk;
    uint32_t nNShift;
};
VLXResult VLX_STL_SetupZoneInfo(const STLMetaLayout& ml, uint32_t nMetaVersion, const STLDevShape& dev,
                                uint32_t nStartVbn, uint32_t nNumBlks, STLZoneInfo* pstZI);
uint32_t VLX_STL_NumMetaBlks(uint32_t nNumBlks);
