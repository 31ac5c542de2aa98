// The sector translation layer's records, its objects in RAM and the functions its files
// share. Not for callers of the layer. The types and structures come first, each building
// only on those above it; then the functions, one section for each job of the layer, from
// the shared helpers and the flash accesses up to the work of a zone for a request.
#pragma once

#include "base/le_bytes.h"
#include "ftl/VLX_STL.h"

#include <cstdint>

// =======================================================================================
// Types and structures
// =======================================================================================

// ---------------------------------------------------------------------------------------
// Shared helpers

constexpr uint32_t TRUE32 = 1, FALSE32 = 0;

// Page-type field: kind of page in bits 4-7, zone in bits 0-3, code in bits 8-15.
constexpr uint32_t TF_LOG = 0, TF_BU = 1, TF_META = 2;
constexpr uint32_t MT_ROOT = 1, MT_HEADER = 2, MT_BMT = 4, MT_PMT = 8;
constexpr uint32_t MIDLSB = 1, ENDLSB = 2, MIDMSB = 4, ENDMSB = 8;

// The CRC of 512 bytes of 0xFF: what an erased sector carries.
constexpr uint32_t STL_ERASED_SECTOR_CRC = 0xBD7BC39Fu;

// Ages of root information, directory headers and contexts: 64 bits that count down from
// all ones, so the newest copy has the smallest age.
struct STLAge {
    uint32_t nHigh;
    uint32_t nLow;
};
constexpr STLAge STL_AGE_INIT = {0xFFFFFFFFu, 0xFFFFFFFFu};

// ---------------------------------------------------------------------------------------
// Meta layout and root information
// The sector translation layer's meta records on flash: the layout chosen by the page size,
// the root information with its zone records, the offsets of the directory header, context,
// block map and log group records, and the zone geometry derived from a zone's size.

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

// Context: free list of F slots and L logical areas.
struct STLCtxOffsets {
    uint32_t nFreeList, nFBlksEC, nMinEC, nMinECIdx, nCfm, nEnd;
};

// Block map of D data blocks per area.
struct STLBMTOffsets {
    uint32_t nMapTbl, nDBlksEC, nGBlkFlags, nCfm, nEnd;
};

// --- Zone geometry ---
struct STLDevShape {
    uint32_t nPagesPerSBlk;
    uint32_t nSecPerSBlk;
    uint32_t nNShift;
};

// ---------------------------------------------------------------------------------------
// Meta records of a zone

// Fields of the context head record (byte offsets).
constexpr uint32_t CTX_AGE_HIGH = 0, CTX_AGE_LOW = 4, CTX_MERGED_DGN = 8, CTX_MERGED_VBN = 10,
                   CTX_META_RECLAIM_FLAG = 12, CTX_MERGE_VICTIM_DGN = 14, CTX_MERGE_VICTIM_FLAG = 16,
                   CTX_MODIFIED_DGN = 18, CTX_MODIFIED_COST = 20, CTX_NUM_LBLKS = 22, CTX_NUM_FBLKS = 24,
                   CTX_FREE_LIST_HEAD = 26, CTX_MIN_EC_LAN = 28, CTX_BBLK_VBN = 30, CTX_BBLK_EC = 32, CTX_TBLK_EC = 36,
                   CTX_NUM_IBLKS = 40, CTX_TBLK_VBN = 44, CTX_ZONE_WL_MARK = 46, CTX_ZONE1_IDX = 48, CTX_ZONE2_IDX = 50,
                   CTX_ZONE1_VBN = 52, CTX_ZONE2_VBN = 54, CTX_ZONE1_EC = 56, CTX_ZONE2_EC = 60,
                   CTX_MIN_EC_PMT_IDX = 64, CTX_UPDATED_PMT_WLGRP_IDX = 66, CTX_UPDATED_PMT_WLGRP = 68;
static_assert(CTX_UPDATED_PMT_WLGRP + 8 == STL_CTX_FM_SIZE);

// Fields of the directory header's tail record, from its start.
constexpr uint32_t HDR_AGE_HIGH = 0, HDR_AGE_LOW = 4, HDR_VICTIM_IDX = 8, HDR_HEADER_IDX = 12, HDR_CP_OFFS = 14,
                   HDR_LATEST_BLK_IDX = 16, HDR_LATEST_POFFS = 18, HDR_IDLE_HEAD = 20, HDR_NUM_IDLE = 22,
                   HDR_MIN_EC_PMT_IDX = 24, HDR_PMT_ENTRY_CNT = 26;
static_assert(HDR_PMT_ENTRY_CNT + 2 == STL_DIRHDR_FM_SIZE);

// Fields of a log group's head record and of one log.
constexpr uint32_t LG_DGN = 0, LG_MIN_VPG_LOG_IDX = 2, LG_STATE = 4, LG_NUM_LOGS = 5, LG_HEAD_IDX = 6, LG_TAIL_IDX = 7,
                   LG_MIN_VBN = 8, LG_MIN_IDX = 10, LG_MIN_EC = 12;
static_assert(LG_MIN_EC + 4 == STL_LOGGRP_FM_SIZE);
constexpr uint32_t LOG_STATE = 0, LOG_SELF_IDX = 1, LOG_PREV_IDX = 2, LOG_NEXT_IDX = 3, LOG_VBN = 4, LOG_LAST_LPO = 6,
                   LOG_CP_OFFS = 8, LOG_LSB_OFFS = 10, LOG_NOP = 12, LOG_CS_OFFS = 14, LOG_EC = 16;
static_assert(LOG_EC + 4 == STL_LOG_SIZE);

// Where the parts of a log group lie for K logs, N data blocks, W ways, P pages per block.
struct STLLogGrpOffsets {
    uint32_t nLogList, nLbnList, nNumDBlks, nLogVPgCnt, nMapTbl, nCfm, nEnd;
};

// ---------------------------------------------------------------------------------------
// Partitions
// The sector layer's partition objects: one per (volume, partition id), grouped into
// clusters that share root blocks and split into zones that each keep their own meta data.

constexpr uint32_t STL_NUM_PART_OBJS = VLX_MAX_VOLS * VLX_MAX_STL_PARTITIONS;
constexpr uint32_t STL_NO_PART = 0xFFFFFFFFu;
constexpr uint32_t STL_MAX_ZONES_PER_PART = 8;

constexpr uint32_t RBW_DEVTYPE_SLC = 1, RBW_DEVTYPE_MLC = 2, RBW_DEVTYPE_PLEXNAND = 4, RBW_DEVTYPE_HYBRID_PLEXNAND = 8;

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

// A zone's share of a request: read, write or delete of a run of zone sectors.
using STLZoneOp = VLXResult (*)(uint32_t nClstID, uint32_t nZoneID, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf,
                                uint32_t nFlag);

// ---------------------------------------------------------------------------------------
// Flash access

constexpr uint32_t STL_MAX_EXT_SDATA = 32, STL_MAX_RNDIN = 32;
// Random-in offsets from here on address the spare record: 0x4004 the three sector-layer
// words, 0x4010 on the extension words.
constexpr uint16_t STL_RNDIN_SDATA_OFFSET = 0x4004, STL_RNDIN_EXT_OFFSET = 0x4010;
// Failures of the checking read that are retried before the last one is returned.
constexpr uint32_t STL_CHECK_READ_TRIES = 4;
// Read-disturbance results the checking read accepts before it gives up: the block layer's
// forced refresh normally ends them after the first.
constexpr uint32_t STL_CHECK_READ_MAX_DISTURBED = 16;

using VFLRndInArg = BMLRndInArg;

struct VFLExtParam {
    uint32_t aExtSData[STL_MAX_EXT_SDATA];
    VFLRndInArg astRndIn[STL_MAX_RNDIN];
    uint16_t nNumExtSData;
    uint16_t nNumRndIn;
    uint32_t nSrcVpn, nDstVpn;
};

struct VFLParam {
    uint8_t* pData;
    uint32_t nLpn;
    uint32_t bUserData;
    uint32_t bPgSizeBuf;
    uint32_t bSpare;
    uint32_t nSData1, nSData2, nSData3;
    uint32_t nBitmap;
    uint32_t nNumOfPgs;
    VFLExtParam* pExtParam;
};

constexpr uint32_t STL_MAX_BURST_PGS = 64;

// What the flash accesses of one zone need: its volume, its partition's environment and the
// cluster's scratch page, spare records and transaction flag.
struct STLFlashIO {
    uint32_t nVol;
    uint32_t nZoneID;
    uint32_t nNShift;
    const STLClstEnvVar* pstEnv;
    uint8_t* pTempPgBuf;  // one virtual page
    VLXSpareBufBase astSpare[STL_MAX_BURST_PGS];
    VLXSpareBuf astSBuf[STL_MAX_BURST_PGS];
    VLXSpareBufExt astExt[STL_MAX_EXT_SDATA / 4];
    uint8_t aSDataBytes[12];                   // spare words 0-2 as a copy-back piece
    uint8_t aExtBytes[STL_MAX_EXT_SDATA * 4];  // extension words as a copy-back piece
    BMLRndInArg astPieces[VLX_BML_CPBK_MAX_RNDINARG];
    uint32_t bTransBegin;
};

// ---------------------------------------------------------------------------------------
// Log groups

constexpr uint8_t STL_NO_LOG = 255;
constexpr uint16_t STL_NO_MAP = 0xFFFF;
constexpr uint8_t LS_FREE = 0, LS_ALLOC = 1, LS_SEQ = 2, LS_RANDOM = 3, LS_GARBAGE = 4;
constexpr uint8_t LS_STATES_BIT_MASK = 0x0F, LS_ACTIVE_SHIFT = 4;
// Bit 5 marks a log of an MLC device written in its fast mode: the devices here are Plexnand,
// so it stays clear.
constexpr uint8_t LS_MLC_FAST_MODE_SHIFT = 5;

// A log group in RAM: its buffer, laid out as the page map holds it (head record, the log
// list of nK log records read and written field by field through the LOG_ offsets, block
// lists, valid-page counts, map and confirm words), with the shape of its zone. The list a
// group is in keeps the order of its groups (STLLogGrpList): a group has no links of its own.
struct STLLogGrpHdl {
    uint8_t* p;
    STLLogGrpOffsets o;
    uint32_t nN;
    uint32_t nPagesPerSBlk, nPagesPerSbShift, nNumWays, nNumWaysShift, nPagesPerLGMT;

    uint8_t* Log(uint32_t i) const { return p + o.nLogList + i * STL_LOG_SIZE; }
    uint16_t Map(uint32_t nLpo) const;
    uint16_t VPgCnt(uint32_t nLog, uint32_t nWay) const;
};

// ---------------------------------------------------------------------------------------
// Page-map directory

struct STLPMTDir {
    uint8_t* pHdr;  // the directory header buffer
    STLDirHdrOffsets o;
    uint32_t nMaxPMTDirEntry;
    uint32_t nNumLogGrpPerPMT;
};

// ---------------------------------------------------------------------------------------
// Directory header

// The header buffer with the zone's shape.
struct STLDirHdr {
    const STLZoneInfo* pstZI;
    const STLMetaLayout* pstML;
    uint8_t* pBuf;  // nDirHdrBufSize bytes
};

// ---------------------------------------------------------------------------------------
// Clusters and zones
// The cluster object and its zones as the sector layer keeps them in RAM: the root
// information, the meta layout, and per zone the directory header, the current context,
// the block map of every logical area and the log group of every data group.

constexpr uint32_t STL_MAX_CLUSTERS = 16;
constexpr uint32_t STL_MAX_ACT_GRPS = 8, STL_MAX_INA_GRPS = 16;
constexpr uint16_t STL_NO_DGN = 0xFFFF, STL_NO_VBN = 0xFFFF, STL_NO_LAN = 0xFFFF;
constexpr uint32_t STL_NO_LPN = 0xFFFFFFFFu;
constexpr uint32_t STL_NO_SLOT = 0xFFFFFFFFu;  // no free-list slot

// Log groups held in RAM, most recently used first; each sits in one entry of its pool.
// A group of a list is named by its position in it.
constexpr uint8_t STL_NO_POOL_ENTRY = 0xFF;
struct STLLogGrpList {
    uint16_t aDgn[STL_MAX_INA_GRPS];
    uint8_t aSlot[STL_MAX_INA_GRPS];
    uint32_t nNumLogGrps;
    uint32_t nCap;
    uint8_t* pPool;  // nCap log groups of nBytesPerLogGrp
};

// The log groups of one page-map page as the flash holds them, slot by slot.
struct STLPMTHdl {
    uint32_t nNumLogGrps;  // slots of a page
    uint8_t* pBuf;
    uint32_t nBufSize;
    uint32_t nSet;  // the first data group of the set the page holds, STL_NO_DGN none
};

constexpr uint16_t STL_BUFSTATE_CLEAN = 0, STL_BUFSTATE_DIRTY = 1;

// The page parked in the zone's buffer block: which logical page, which of its sectors it
// holds and where it lies; and the buffer block's next free page.
struct STLBUCtxObj {
    uint16_t nBufState;
    uint32_t nValidSBitmap;
    uint16_t nBBlkCPOffset;
    uint16_t nBufferedDgn;
    uint32_t nBufferedLpn;
    uint32_t nBufferedVpn;
};

// What deletes changed in RAM and have not stored yet: the group whose map they changed, the
// logical area whose block map they changed, and a partly deleted page with its deleted
// sectors until the rest of it goes too. The group is found by its number where it is held.
struct STLDelCtxObj {
    uint16_t nDelPrevDgn;  // STL_NO_DGN none
    uint16_t nDelPrevLan;  // STL_NO_LAN none
    uint32_t nDelLpn;      // STL_NO_LPN none
    uint32_t nDelSBitmap;
};

// What the flash work of a cluster cost, by cause; the benchmark reads it.
enum STLCause : uint32_t { STL_CAUSE_USER = 0, STL_CAUSE_COMPACT, STL_CAUSE_WL, STL_CAUSE_META, STL_NUM_CAUSES };
struct STLStats {
    uint64_t anPgsProgrammed[STL_NUM_CAUSES];
    uint64_t nErases;
    uint64_t nPgsRead;
    uint64_t nMetaReclaims;  // meta blocks emptied by a reclaim
};

struct STLZoneObj {
    bool bOpened;
    bool bDamaged;  // a broken meta page was met during the replay
    uint32_t nClstID;
    uint32_t nZoneID;
    uint32_t nK;            // logs per group
    uint32_t nMaxWriteReq;  // pages of one burst program
    STLFlashIO io;
    const STLMetaLayout* pstML;
    STLRootInfo* pstRI;
    STLZoneInfo* pstZI;
    STLDirHdrOffsets stHO;
    STLCtxOffsets stCO;
    STLBMTOffsets stBO;
    STLLogGrpOffsets stGO;
    uint32_t nMemSize;  // bytes of the buffers below, kept across opens
    uint8_t* pMem;
    uint8_t* pDirHdrBuf;   // nDirHdrBufSize
    uint8_t* pCtx;         // nCtxBufSize
    uint8_t* pMetaPgBuf;   // one page
    uint8_t* pDataPgBuf;   // one page: partial user pages are completed here
    uint8_t* pBUPgBuf;     // one page: the parked page when its sectors are read
    STLPMTHdl stPMT;       // the page-map page last read or stored
    uint8_t* pEmptyGrp;    // a log group with no logs
    uint8_t* pFullBMTBuf;  // nBMTBufSize per logical area
    // One bit per logical area (bit lan & 7 of byte lan >> 3): the area may hold garbage
    // data blocks for garbage collection to take back.
    uint8_t* pGCScanBitmap;
    uint32_t nCurLan;
    // Groups being written, most recently written first: their RAM copy is ahead of the
    // flash until they leave the list.
    STLLogGrpList stActList;
    // Copies of groups that left the active list or were loaded for a lookup or a change.
    STLLogGrpList stInaCache;
    STLBUCtxObj stBU;
    STLDelCtxObj stDel;
    STLStats* pstStats;
    STLCause* peCause;
};

struct STLClstObj {
    bool bUsed;
    uint32_t nVolID;
    STLRootInfo stRI;
    STLMetaLayout stML;
    STLZoneObj astZone[STL_MAX_ZONES];
    STLClstEnvVar* pstEnvVar;
    uint8_t aTempPgBuf[16384];
    uint32_t nMaxWriteReq;
    STLStats stStats;
    STLCause eCause;  // what the flash work under way is for
};

// Sets the cause for the life of one scope and restores the one before.
class STLCauseScope {
public:
    STLCauseScope(STLZoneObj* z, STLCause e) : p_(z->peCause), old_(*p_) { *p_ = e; }
    ~STLCauseScope() { *p_ = old_; }
    STLCauseScope(const STLCauseScope&) = delete;
    STLCauseScope& operator=(const STLCauseScope&) = delete;

private:
    STLCause* p_;
    STLCause old_;
};

// ---------------------------------------------------------------------------------------
// Least-worn blocks

constexpr uint32_t STL_PMT_WLGRP_SIZE = 8, STL_DGNS_PER_WLGRP = 8;

struct STLPMTWLGrp {
    uint16_t nDgn, nMinVbn;
    uint32_t nMinEC;
};

// ---------------------------------------------------------------------------------------
// Free blocks

// Passes the reservation makes before it reports that no block can be freed.
constexpr uint32_t STL_MAX_RESERVE_PASSES = 64;

// ---------------------------------------------------------------------------------------
// Wear levelling

// One levelling step: the free-list slot it uses, the worn block that slot holds (the
// target) and the cold block that changes places with it, each with its erase count.
struct StlWLArg {
    uint32_t nFBlkIdx;
    uint32_t nTrgVbn, nMinVbn;
    uint32_t nTrgEC, nMinEC;
};

// ---------------------------------------------------------------------------------------
// Wear levelling across zones

constexpr uint16_t STL_GWL_IN_PROGRESS = 1, STL_GWL_DONE = 2, STL_GWL_NONE = 0xFFFF;

// ---------------------------------------------------------------------------------------
// Erase counts

// Set on the counts of blocks the layer keeps for itself: root, meta, buffer and
// temporary blocks.
constexpr uint32_t STL_EC_SYSTEM_BLK = 0x80000000u;

// ---------------------------------------------------------------------------------------
// Format

// Erase counts the format gives each block of the cluster, by block number.
struct STLFmtECs {
    uint32_t nAvg;
    uint32_t nNum;
    const uint32_t* pnECnt;
    uint32_t Of(uint32_t nVbn) const { return nVbn < nNum && pnECnt ? pnECnt[nVbn] & 0x7FFFFFFFu : nAvg; }
};

// ---------------------------------------------------------------------------------------
// Zone operations

// The sectors of a request that fall in logical page nLpn: first sector and count.
struct STLPageScts {
    uint32_t nFirst, nCount;
    bool Whole(uint32_t nSecPerVPg) const { return nFirst == 0 && nCount == nSecPerVPg; }
    uint32_t Bitmap() const { return ((nCount >= 32 ? 0u : 1u << nCount) - 1u) << nFirst; }
};

// =======================================================================================
// Functions
// =======================================================================================

// ---------------------------------------------------------------------------------------
// Shared helpers
// Helpers every part of the sector translation layer shares: CRC-32, zero-bit counts for
// the confirm words, sector bitmaps, page-type fields and the 64-bit ages of meta records.

uint32_t VLX_STL_CalcCRC32(const uint8_t* pBuf, uint32_t nSize);
uint32_t VLX_STL_GetZBC(const uint8_t* pBuf, uint32_t nCntSize);

uint32_t VLX_STL_SetSBitmap(uint32_t nLsn, uint32_t nSectors, uint32_t nSecPerVPg);
uint32_t VLX_STL_MarkSBitmap(uint32_t nSrcBitmap);
uint32_t VLX_STL_MakeCompSBitmap(uint32_t nSrcBitmap);
uint32_t VLX_STL_GetShiftBit(uint32_t n);
// Pages one burst program may take: what the scratch page allows, and always at least one.
uint32_t VLX_STL_MaxWriteReq(uint32_t nTempPgBufSize, uint32_t nSecPerSBlk);

uint16_t VLX_STL_SetPTF(uint32_t nZoneID, uint32_t nTypeField, uint32_t nMetaType, uint32_t nLSBOrMSB, uint32_t nValue);
// A 16-bit value stored with its complement below it, as page-type fields and page markers are.
constexpr uint32_t VLX_STL_PairWord(uint16_t v) { return uint32_t(v) << 16 | (~uint32_t(v) & 0xFFFFu); }
constexpr bool VLX_STL_IsPairWord(uint32_t w) { return (w >> 16) == (~w & 0xFFFFu); }

constexpr uint64_t VLX_STL_AgeValue(STLAge a) { return uint64_t(a.nHigh) << 32 | a.nLow; }
void VLX_STL_DecAge(STLAge* pAge);
// True when a copy of age `cand` should replace the chosen copy of age `chosen`: it is at
// least as new. On equal ages the later candidate wins.
constexpr bool VLX_STL_AgeNotOlder(STLAge cand, STLAge chosen)
{
    return VLX_STL_AgeValue(cand) <= VLX_STL_AgeValue(chosen);
}

// ---------------------------------------------------------------------------------------
// Meta layout and root information

VLXResult VLX_STL_InitMetaLayout(const STLLayoutShape& shape, STLMetaLayout* pstML);
// nK and the meta version for a page size; VLX_STL_CRITICAL_ERROR for other sizes.
VLXResult VLX_STL_MetaVersionOf(uint32_t nBytesPerVPg, uint32_t* pnMetaVersion, uint32_t* pnK);

void VLX_STL_InitZoneInfo(STLZoneInfo* pstZI);
void VLX_STL_EncodeRootInfo(const STLRootInfo& ri, uint8_t* p);
void VLX_STL_DecodeRootInfo(const uint8_t* p, STLRootInfo* pri);

STLDirHdrOffsets VLX_STL_DirHdrOffsets(uint32_t nNumMetaBlks, uint32_t nNumLA, uint32_t nMaxInaLogGrps);
STLCtxOffsets VLX_STL_CtxOffsets(uint32_t nMaxFreeSlots, uint32_t nNumLA);
STLBMTOffsets VLX_STL_BMTOffsets(uint32_t nDBlksPerLA);

VLXResult VLX_STL_SetupZoneInfo(const STLMetaLayout& ml, uint32_t nMetaVersion, const STLDevShape& dev,
                                uint32_t nStartVbn, uint32_t nNumBlks, STLZoneInfo* pstZI);
uint32_t VLX_STL_NumMetaBlks(uint32_t nNumBlks);

// ---------------------------------------------------------------------------------------
// Meta records of a zone
// The meta records of a zone in their format state, laid out as on flash, and the confirm
// words that close each record.

STLLogGrpOffsets VLX_STL_LogGrpOffsets(uint32_t K, uint32_t N, uint32_t W, uint32_t P);

// Confirm words over the bytes before nCfmOffset.
void VLX_STL_SetCfm(uint8_t* pRec, uint32_t nCfmOffset);
bool VLX_STL_CheckCfm(const uint8_t* pRec, uint32_t nCfmOffset);

// Data-block slots of logical area nLan: the last area has only what is left of the user blocks.
uint32_t VLX_STL_SlotsOfArea(const STLZoneInfo& z, uint32_t nLan);
void VLX_STL_InitDirHdr(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* pBuf);
void VLX_STL_InitCtx(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* pBuf);
void VLX_STL_InitBMT(const STLZoneInfo& z, uint32_t nLan, uint8_t* pBuf);
// Log nIdx of a group, unused and linked to no other.
void VLX_STL_InitLog(uint8_t* pLog, uint32_t nIdx);
void VLX_STL_InitLogGrp(const STLLogGrpOffsets& o, uint32_t K, uint8_t* pBuf);

// ---------------------------------------------------------------------------------------
// Partitions

// The partition object of (volume, partition id 20..27).
STLPart* GetSTLPart(uint32_t nVol, uint32_t nPartID);
// All partition objects as at initialisation: no partition, closed.
void ResetSTLParts();
// Partitions, clusters and zones of volume nVol from the block layer's partition table.
VLXResult SetSTLEnv(uint32_t nVol);

VLXResult VLX_STL_GetZoneLsn(const STLPart* pstPart, uint32_t nLsn, uint32_t* pnZone, uint32_t* pnZoneLsn);
// Cuts a request at unit boundaries and hands each piece to its zone, the buffer advancing
// with the sectors; the first failure ends the request. pBuf may be null (delete).
VLXResult VLX_STL_SplitToZones(const STLPart* pstPart, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf,
                               uint32_t nFlag, STLZoneOp op);
// Zones a partition of nUnits units is split into for its sectors per page; 0 when the
// page size has no zone size or more than 8 zones would be needed.
uint32_t VLX_STL_ZonesFor(uint32_t nUnits, uint32_t nSecPerVPg);

// ---------------------------------------------------------------------------------------
// Flash access
// Every flash access of the sector layer, turned into calls of the block management layer:
// reads with and without spare words, the checking read, programs of whole, partial and
// consecutive pages with their markers, erases and copies with replaced pieces. Addresses
// here are relative to the partition; the partition's first unit and page are added here.

VLXResult VLX_STL_FlashRead(STLFlashIO* io, uint32_t nVpn, VFLParam* p, uint32_t bCleanCheck);
VLXResult VLX_STL_FlashCheckRead(STLFlashIO* io, uint32_t nVpn, VFLParam* p, uint32_t bReadRefresh);
VLXResult VLX_STL_FlashProgram(STLFlashIO* io, uint32_t nVpn, VFLParam* p);
VLXResult VLX_STL_FlashErase(STLFlashIO* io, uint32_t nVbn);
VLXResult VLX_STL_FlashModiCopyback(STLFlashIO* io, uint32_t nSrcVpn, uint32_t nDstVpn, VFLParam* p);
uint32_t VLX_STL_FlashIsCleanPage(const STLFlashIO* io, const VFLParam* p);
uint32_t VLX_STL_FlashIsLSBPage(const STLFlashIO* io, uint32_t nVpn);
// The LPO marker a log page carries for its logical page.
uint32_t VLX_STL_LpoMarker(const STLFlashIO* io, uint32_t nLpn);

// ---------------------------------------------------------------------------------------
// Page writer
// What the page writer puts beside user data: the spare words of log and buffer-unit pages,
// the CRC words over a page's data, and the pieces a copy with replaced data is made of.

void VLX_STL_SetLogSData123(const STLFlashIO* io, uint32_t nLpn, uint32_t nDstVpn, VFLParam* p, uint32_t bConfirmPage);
void VLX_STL_SetBUSData123(const STLFlashIO* io, uint32_t nLpn, uint32_t nNumValidScts, VFLParam* p);
void VLX_STL_InitCRCs(VFLParam* p);
// CRC words of the page to be written: pDst's sectors (nBitmap) are new, the rest come from
// pSrc (null: none, the rest is erased). Source CRC words are reused when bCRCValid.
void VLX_STL_ComputeCRCs(const STLFlashIO* io, const VFLParam* pSrc, VFLParam* pDst, uint32_t bCRCValid);
// The data pieces of a copy-back that writes the parameter's sectors; the flash access adds
// the spare and CRC words.
VLXResult VLX_STL_Convert_ExtParam(const STLFlashIO* io, VFLParam* p);
// The sectors a parked page really holds: those that are not erased with an erased CRC.
uint32_t VLX_STL_HeldSectors(const STLFlashIO* io, const uint8_t* pPage, const uint32_t* pCrcWords);
// A page's data matches the CRC words it carries.
bool VLX_STL_CrcsMatch(const STLFlashIO* io, const uint8_t* pPage, const uint32_t* pCrc);
// Index of the CRC word of 1 KiB unit k on Plexnand devices.
constexpr uint32_t VLX_STL_PlexnandCrcIdx(uint32_t k) { return (k & ~1u) * 2 + (k & 1u); }

// ---------------------------------------------------------------------------------------
// Log groups
// A log group as it is kept on flash and in memory: its logs, their valid pages per way and
// the map of the group's logical pages to log pages; the bookkeeping after a page write and
// the cost that ranks groups as merge victims.

// Logical block nLbn joins the log's list of the blocks it has pages of, unless it is there.
void VLX_STL_NoteLbn(const STLLogGrpHdl& g, uint32_t nLog, uint16_t nLbn);
uint32_t VLX_STL_GetWayCPOffset(uint32_t nNumWays, uint32_t nLogCPOffset, uint32_t nLpn);
// The page of the log that nLpn goes to next: the log's next page moves to the first one on
// nLpn's way. The caller moves it past the page once the page is written.
uint32_t VLX_STL_GetLogCPN(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nLpn);
void VLX_STL_ChangeLogState(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nLpn);
void VLX_STL_UpdatePMT(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nLpn, uint32_t nVpn);
// Recomputes the group's emptiest log and returns its cost (smaller merges cheaper).
uint16_t VLX_STL_UpdatePMTCost(const STLLogGrpHdl& g);
// The first log from the head with room on nLpn's way, or STL_NO_LOG; *pnNumAvailPgs the
// pages left in it.
uint32_t VLX_STL_FindAvailLog(const STLLogGrpHdl& g, uint32_t nLpn, uint32_t* pnNumAvailPgs);

// ---------------------------------------------------------------------------------------
// Page-map directory
// The page-map directory in a zone's directory header: where each data group's page-map
// page lies, its merge cost, and the marks of groups that need a merge.

STLPMTDir VLX_STL_PMTDirOf(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* pHdr);
uint16_t VLX_STL_PMTCost(const STLPMTDir& d, uint32_t nDgn);
void VLX_STL_SetPMTCost(const STLPMTDir& d, uint32_t nDgn, uint16_t nCost);
// The group's own page-map page, or -1 when it has none.
int32_t VLX_STL_SearchPMTDir(const STLPMTDir& d, uint32_t nDgn, uint16_t* pnMetaPOffs);
// The page of the group's set (groups of a set share one page), or -1 when no group has one.
int32_t VLX_STL_SearchMetaPg(const STLPMTDir& d, uint32_t nDgn, uint16_t* pnMetaPOffs);
// Points the group, and every group of its set that has a page, at nMetaPOffs.
void VLX_STL_UpdatePMTDir(const STLPMTDir& d, uint32_t nDgn, uint16_t nMetaPOffs);
bool VLX_STL_MergeBit(const STLPMTDir& d, uint32_t nDgn);
void VLX_STL_SetMergeBit(const STLPMTDir& d, uint32_t nDgn, bool bSet);
// The cheapest group marked for a merge that is not active (cost 0xFFFF never), or 0xFFFF.
uint32_t VLX_STL_SearchMergeVictimGrp(const STLPMTDir& d, const uint16_t* pActiveDgns, uint32_t nActive);

// ---------------------------------------------------------------------------------------
// Merge marks
// The merge marks of a zone's data groups: a group is marked when it leaves the active list,
// or gets a new log, holding logs that only a merge can take back, and unmarked when a
// compaction leaves it none; the reservation of free blocks takes its merge victims from the
// marks. A mark changed in RAM is noted in the context, so that the meta page stored next
// carries it to flash before the next directory header does.

// The group has a page-map page and its mark is set.
bool VLX_STL_IsMergeVictimGrp(const STLZoneObj* z, uint32_t nDgn);
// Sets or clears the mark of a group that has a page-map page, with the context's note.
void VLX_STL_SetMergeVictimGrp(STLZoneObj* z, uint32_t nDgn, bool bSet);
// A group with more than one log, or with a log over a data block that still holds live
// data, needs a merge to give its logs back.
bool VLX_STL_CheckMergeVictimGrp(const STLZoneObj* z, const STLLogGrpHdl& g);
// The group in RAM is marked when it is a merge victim / unmarked when it no longer is.
void VLX_STL_MarkIfMergeVictim(STLZoneObj* z, uint32_t nDgn);
void VLX_STL_UnmarkIfNoMergeVictim(STLZoneObj* z, uint32_t nDgn);
// Open: the mark a replayed meta page's context notes.
void VLX_STL_ApplyMergeVictimNote(STLZoneObj* z);

// ---------------------------------------------------------------------------------------
// Directory header
// A zone's directory header on flash: written as the first pages of a meta block, read back
// in full, and chosen at open as the newest confirmed copy over all meta blocks.

STLAge VLX_STL_HeaderAge(const STLDirHdr& h);
uint8_t* VLX_STL_HeaderFm(const STLDirHdr& h);
VLXResult VLX_STL_ProgramHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t nHeaderVbn);
VLXResult VLX_STL_ReadHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t nHeaderVbn);
// The newest confirmed header over the zone's meta blocks, read in full into the buffer;
// *pnMetaIdx names its meta block. VLX_STL_META_BROKEN when there is none.
VLXResult VLX_STL_FindNewestHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t* pnMetaIdx);

// ---------------------------------------------------------------------------------------
// Root information
// The root information of a cluster on flash: one page per store, cycling through the four
// root blocks, and the search for the newest copy when the cluster is opened.

// The root information as format starts it, for the cluster's page size.
VLXResult VLX_STL_InitRootInfo(uint32_t nBytesPerVPg, STLRootInfo* pri);
VLXResult VLX_STL_StoreRootInfo(STLFlashIO* io, STLRootInfo* pri);
// The newest confirmed root information, with the next store sent to a fresh root block;
// VLX_STL_UNFORMATTED when there is none.
VLXResult VLX_STL_LoadRootInfo(STLFlashIO* io, STLRootInfo* pri);

// ---------------------------------------------------------------------------------------
// Clusters and zones

STLClstObj* VLX_STL_GetClstObj(uint32_t nClstID);
// Zone nZoneID of z's cluster: the zones of a cluster lie side by side in its object.
inline STLZoneObj* VLX_STL_ClstZone(STLZoneObj* z, uint32_t nZoneID) { return z - z->nZoneID + nZoneID; }
// Creates the cluster object on first use (its memory is kept for later opens).
VLXResult VLX_STL_InitCluster(uint32_t nClstID, uint32_t nVolID, STLClstEnvVar* pstEnv);
// Root information and meta layout from the page size, zones bound to them.
VLXResult VLX_STL_InitClusterLayout(STLClstObj* c);
// A zone of the cluster is open: some partition of it holds it open.
bool VLX_STL_ClusterIsMounted(const STLClstObj* c);
// Zone nZoneID bound to its cluster and closed; its memory block stays with it.
void VLX_STL_ResetZoneObj(STLClstObj* c, uint32_t nZoneID);
VLXResult VLX_STL_AllocZoneMem(STLZoneObj* z);
// The zone's RAM state as format leaves it.
void VLX_STL_InitZone(STLZoneObj* z);

// Makes the block map of logical area nLan the current one (every block map stays in RAM).
inline void VLX_STL_LoadBMT(STLZoneObj* z, uint32_t nLan) { z->nCurLan = nLan; }

// Views of a zone's records.
inline uint8_t* VLX_STL_HdrFm(const STLZoneObj* z) { return z->pDirHdrBuf + z->stHO.nFm; }
inline STLPMTDir VLX_STL_PMTDirOfZone(const STLZoneObj* z)
{
    return VLX_STL_PMTDirOf(*z->pstZI, *z->pstML, z->pDirHdrBuf);
}
inline uint8_t* VLX_STL_BMTOf(const STLZoneObj* z, uint32_t nLan)
{
    return z->pFullBMTBuf + nLan * z->pstML->nBMTBufSize;
}
inline const RBWDevInfo& VLX_STL_Dev(const STLZoneObj* z) { return z->io.pstEnv->stDevInfo; }
// Meta pages of a block: every page here (all LSB pages of the devices this system has).
inline uint32_t VLX_STL_MetaPgsPerBlk(const STLZoneObj* z) { return VLX_STL_Dev(z).nPagesPerSBlk; }

// A change that failed part way may leave RAM ahead of what the flash holds: the cluster
// takes no more changes until it is opened again, so that nothing stored later names a
// block RAM believed free.
inline VLXResult VLX_STL_LockOnFailure(const STLZoneObj* z, VLXResult r)
{
    if (r != VLX_STL_SUCCESS)
        VLX_STL_LockPartition(z->nClstID);
    return r;
}

// The block layer's success as the sector layer's.
inline VLXResult VLX_STL_StlStatus(VLXResult r) { return r == VLX_BML_SUCCESS ? VLX_STL_SUCCESS : r; }

// Accounting of flash work under the cause the cluster is working for.
inline void VLX_STL_NotePrograms(STLZoneObj* z, uint32_t nPgs) { z->pstStats->anPgsProgrammed[*z->peCause] += nPgs; }
inline void VLX_STL_NoteErase(STLZoneObj* z) { ++z->pstStats->nErases; }
inline void VLX_STL_NoteReads(STLZoneObj* z, uint32_t nPgs) { z->pstStats->nPgsRead += nPgs; }

// ---------------------------------------------------------------------------------------
// Log-group cache
// Which log groups a zone holds in RAM: the active list (groups being written, whose RAM
// copy runs ahead of the flash), the cache of inactive groups (copies of what the flash
// holds), and the one page-map page last read. Every other group is read from its
// page-map page when it is needed.

// A log group of the zone's shape over a buffer.
STLLogGrpHdl VLX_STL_SetLogGrpHdl(const STLZoneObj* z, uint8_t* p);

// The lists' own work. The position of group nDgn in the list, or -1.
int32_t VLX_STL_SearchLogGrp(const STLLogGrpList& l, uint32_t nDgn);
// A pool entry of the list that no group of it holds, emptied; STL_NO_POOL_ENTRY when the
// list is full.
uint8_t VLX_STL_AllocNewLogGrp(STLZoneObj* z, const STLLogGrpList& l);
// Group nDgn in pool entry nSlot joins the list at its head.
void VLX_STL_AddLogGrp(STLLogGrpList& l, uint32_t nDgn, uint8_t nSlot);
void VLX_STL_MoveLogGrp2Head(STLLogGrpList& l, uint32_t nPos);
// The group at nPos leaves the list; its pool entry is emptied and free.
void VLX_STL_RemoveLogGrp(STLZoneObj* z, STLLogGrpList& l, uint32_t nPos);

// The group as the zone knows it: the active or cached copy, else the flash's copy in the
// page-map page (an empty group when it has none). A failing page-map read is returned.
// The handle is for looking only: a group is changed after VLX_STL_LoadLogGrp.
VLXResult VLX_STL_PeekLogGrp(STLZoneObj* z, uint32_t nDgn, STLLogGrpHdl* pg);
// As the peek; a group whose page-map page cannot be read looks empty.
STLLogGrpHdl VLX_STL_GrpView(const STLZoneObj* z, uint32_t nDgn);
// Brings the group into RAM to be changed: the active copy, or the cached one (moved to the
// head of the cache), or a copy of the flash's put at the head of the cache (the cache's
// tail, a copy of what the flash holds, is dropped when the cache is full).
VLXResult VLX_STL_LoadLogGrp(STLZoneObj* z, uint32_t nDgn);
// Makes the page-map page of nDgn's set the one held in RAM.
VLXResult VLX_STL_LoadPMT(STLZoneObj* z, uint32_t nDgn);
// The set's page as the store that wrote it built it.
void VLX_STL_SetPMTPage(STLZoneObj* z, uint32_t nDgn, const uint8_t* pSlots);
// The group's copy in RAM (active or cached), or null.
uint8_t* VLX_STL_GrpInRAM(const STLZoneObj* z, uint32_t nDgn);

// Brings group nDgn to the head of the active list; the caller has made room.
VLXResult VLX_STL_NewActLogGrp(STLZoneObj* z, uint32_t nDgn);
// The group leaves the active list; its copy goes to the head of the inactive cache.
void VLX_STL_InsertIntoInaLogGrpCache(STLZoneObj* z, uint32_t nDgn);
bool VLX_STL_IsActGrp(const STLZoneObj* z, uint32_t nDgn);
// An active group becomes the most recently written.
void VLX_STL_TouchActGrp(STLZoneObj* z, uint32_t nDgn);
// The least recently written active group other than nSelfDgn (the only one when the list
// holds one), or STL_NO_DGN.
uint32_t VLX_STL_SelectVictimLogGrp(const STLZoneObj* z, uint32_t nSelfDgn);
// A list with no group in it; its pool stays bound.
void VLX_STL_InitLogGrpList(STLLogGrpList* l);
// Both lists empty, nothing cached.
void VLX_STL_ResetLogGrpLists(STLZoneObj* z);

// ---------------------------------------------------------------------------------------
// Mapping
// The mapping of a zone's logical pages: the logs of each data group, the lookup of the
// newest copy of a page, and the logs that are open for appends (the active logs, named
// in the context so that open can find pages written after the last meta page).

uint16_t VLX_STL_LogVbn(const STLLogGrpHdl& g, uint32_t nLog);
uint16_t VLX_STL_LogCPOffs(const STLLogGrpHdl& g, uint32_t nLog);
void VLX_STL_SetLogCPOffs(const STLLogGrpHdl& g, uint32_t nLog, uint32_t nCPOffs);
uint32_t VLX_STL_LogEC(const STLLogGrpHdl& g, uint32_t nLog);
uint32_t VLX_STL_LogValidPgs(const STLLogGrpHdl& g, uint32_t nLog);
bool VLX_STL_IsLogActive(const STLLogGrpHdl& g, uint32_t nLog);
inline uint32_t VLX_STL_NumLogs(const STLLogGrpHdl& g) { return g.p[LG_NUM_LOGS]; }
inline uint32_t VLX_STL_HeadLog(const STLLogGrpHdl& g) { return g.p[LG_HEAD_IDX]; }
inline uint32_t VLX_STL_NextLog(const STLLogGrpHdl& g, uint32_t nLog) { return g.Log(nLog)[LOG_NEXT_IDX]; }
// The logical blocks that have pages in a log: how many, and the i-th.
uint32_t VLX_STL_NumLbns(const STLLogGrpHdl& g, uint32_t nLog);
uint16_t VLX_STL_LogLbn(const STLLogGrpHdl& g, uint32_t nLog, uint32_t i);

// The changes below go to a group in RAM (VLX_STL_LoadLogGrp).
// Attaches block nVbn (erase count nEC) as the group's newest log, for pages of logical block
// nLbn (STL_NO_VBN: none yet); returns its index, STL_NO_LOG when the group has nK logs.
uint32_t VLX_STL_AddNewLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLbn, uint32_t nVbn, uint32_t nEC);
// Unlinks a log that no map entry points into any more; its block is the caller's.
void VLX_STL_RemoveLog(STLZoneObj* z, uint32_t nDgn, uint32_t nLog);
// The group's least-worn log block, after a log's block or count changed, and the zone's
// least-worn log blocks with it.
void VLX_STL_RefreshGrpMinEC(STLZoneObj* z, uint32_t nDgn);
uint32_t VLX_STL_SearchLog(const STLLogGrpHdl& g, uint32_t nVbn);
// Forgets that logical page offset nLpo has a copy in the logs.
void VLX_STL_ClearMap(const STLLogGrpHdl& g, uint32_t nLpo);

// Newest copy of a logical page: *pbDeleted when it holds no data.
VLXResult VLX_STL_GetLpn2Vpn(STLZoneObj* z, uint32_t nLpn, uint32_t* pnVpn, uint32_t* pbDeleted);

// Active logs: the context's list of (group, block). The group is in RAM.
void VLX_STL_AddActLogList(STLZoneObj* z, uint32_t nDgn, uint32_t nLog);
void VLX_STL_RemoveActLogList(STLZoneObj* z, uint32_t nDgn, uint32_t nLog);
// The log's pages now stand in block nVbn: it takes that block, and when it is open for
// appends, so does its entry in the context's list, where the entry stands.
void VLX_STL_MoveLogToBlk(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, uint32_t nVbn);
// From the oldest log on, the first that is open for appends (bActiveLog) or not.
uint32_t VLX_STL_SelectVictimLog(const STLLogGrpHdl& g, bool bActiveLog);
uint32_t VLX_STL_NumActLogs(const STLZoneObj* z);

// ---------------------------------------------------------------------------------------
// Least-worn blocks
// The least-worn blocks of a zone, kept up to date as blocks come and go so that wear
// levelling finds its cold block without visiting every group: per logical area the
// least-worn data block (in the context, with the area that holds the smallest), and per
// eight data groups the least-worn log block among them (a wear-level group in the
// directory header, with the group that holds the smallest).

uint32_t VLX_STL_NumPMTWLGrps(const STLZoneObj* z);
STLPMTWLGrp VLX_STL_GetPMTWLGrp(const STLZoneObj* z, uint32_t nIdx);
// The wear-level group with the smallest count.
uint32_t VLX_STL_MinECPMTIdx(const STLZoneObj* z);
// The area with the least-worn data block (STL_NO_LAN when no slot holds a counted block),
// and an area's least-worn block: its count and slot.
uint32_t VLX_STL_MinECLan(const STLZoneObj* z);
uint32_t VLX_STL_AreaMinEC(const STLZoneObj* z, uint32_t nLan);
uint32_t VLX_STL_AreaMinECIdx(const STLZoneObj* z, uint32_t nLan);

// The current area's minimum and the zone's least-worn area, after a slot of it changed.
void VLX_STL_UpdateBMTMinEC(STLZoneObj* z);
// Group nDgn, in RAM, has a new least-worn log (VLX_STL_RefreshGrpMinEC): its wear-level
// group and the zone's least-worn group follow. A group whose page-map page cannot be
// read counts as holding no logs.
void VLX_STL_UpdatePMTMinEC(STLZoneObj* z, uint32_t nDgn);
// Which wear-level group holds the smallest count.
void VLX_STL_UpdatePMTDirMinECGrp(STLZoneObj* z);
// The smallest erase count known of a data or log block over the open zones of the cluster.
uint32_t VLX_STL_FindMinEC(STLZoneObj* z);
// Every minimum recomputed from the block maps and the log groups, when the zone opens.
void VLX_STL_RebuildMinEC(STLZoneObj* z);

// ---------------------------------------------------------------------------------------
// Free blocks
// The free blocks of a zone: the circular free list in the context, garbage collection of
// data-block slots that hold no live data, the parking of surplus free blocks in empty
// slots, and the reservation that compacts log groups until enough blocks are free.

uint32_t VLX_STL_NumFBlks(const STLZoneObj* z);
// The free list has no room for another block.
uint32_t VLX_STL_CheckFullFreeList(const STLZoneObj* z);
// The context's nNumIBlks: data-block slots that hold a block marked garbage.
uint32_t VLX_STL_NumIBlks(const STLZoneObj* z);
void VLX_STL_AddIBlks(STLZoneObj* z, int32_t d);
// Erases the block at the head of the free list and takes it; the list is unchanged when
// the erase fails.
VLXResult VLX_STL_GetFreeBlk(STLZoneObj* z, uint32_t* pnVbn, uint32_t* pnEC);
// Appends a block at the tail; the caller has made room (VLX_STL_ReverseGC).
void VLX_STL_AddFreeList(STLZoneObj* z, uint32_t nVbn, uint32_t nEC);
// Free-list slot i counted from the head.
uint32_t VLX_STL_FreeSlot(const STLZoneObj* z, uint32_t i);
uint16_t VLX_STL_FreeVbnAt(const STLZoneObj* z, uint32_t nSlot);
uint32_t VLX_STL_FreeECAt(const STLZoneObj* z, uint32_t nSlot);
void VLX_STL_SetFreeAt(STLZoneObj* z, uint32_t nSlot, uint32_t nVbn, uint32_t nEC);
// Takes back the data blocks that hold no live data, in the areas the GC scan bitmap flags,
// until the free list is full.
VLXResult VLX_STL_GC(STLZoneObj* z);
// Sets or clears an area's bit in the GC scan bitmap; 0.
uint32_t VLX_STL_UpdateGCScanBitmap(STLZoneObj* z, uint32_t nLan, bool bSet);
// Makes room in the free list for nNumOfReservedSlots blocks: surplus free blocks are
// parked, as garbage, in empty data-block slots.
VLXResult VLX_STL_ReverseGC(STLZoneObj* z, uint32_t nNumOfReservedSlots);
// Makes at least nNumRsvdFBlks blocks free: garbage collection, then copy compaction of the
// cheapest merge victims, compaction of active groups, merges of the merge victims and of
// active groups, pass after pass. nDgn, the group being written (STL_NO_DGN: none), keeps
// its place in the active list.
VLXResult VLX_STL_ReserveFreeBlks(STLZoneObj* z, uint32_t nDgn, uint32_t nNumRsvdFBlks);
// The same, one block at a time, each reserved block levelled against the coldest one
// before it is taken; *pnNumRsvd (may be null) the blocks reserved and levelled.
VLXResult VLX_STL_ReserveYFreeBlks(STLZoneObj* z, uint32_t nDgn, uint32_t nNumRsvdFBlks, uint32_t* pnNumRsvd);

// ---------------------------------------------------------------------------------------
// Meta manager
// The meta manager of a zone: new copies of the block map with the context and of a
// page-map page with the context, appended to the meta block that holds the current
// directory header; a new header when that block is full, and the move of live meta pages
// out of an old meta block so that it can be used again.

// Makes sure nPgs meta pages can be written to the header block now.
VLXResult VLX_STL_ReserveMetaPgs(STLZoneObj* z, uint32_t nPgs);
// The block map of the current logical area with the context.
VLXResult VLX_STL_StoreBMTCtx(STLZoneObj* z);
// The page-map page of nDgn's set with the context.
VLXResult VLX_STL_StorePMTCtx(STLZoneObj* z, uint32_t nDgn);
// Points the page-map directory of every group in the set's slots at nMetaPOffs, with the
// cost of the group as the slot holds it (the slots' emptiest-log fields are refreshed).
void VLX_STL_PointPMTSet(STLZoneObj* z, uint32_t nDgn, uint8_t* pSlots, uint16_t nMetaPOffs);
// Opens the next idle meta block with a new directory header.
VLXResult VLX_STL_StoreDirHeader(STLZoneObj* z);
// Bookkeeping after a meta page moved from nOld to nNew (NULL_POFFSET: none before); the
// context's change note has gone to flash with it and is emptied.
void VLX_STL_UpdateValidPgCnt(STLZoneObj* z, uint16_t nOld, uint16_t nNew);
// The context's change note: nothing changed since the last meta page.
void VLX_STL_ResetCtxNote(uint8_t* pCtx);
// Meta blocks with no live page that are not yet idle become idle.
void VLX_STL_CollectIdleMetaBlks(STLZoneObj* z);
// Reads a meta page into the meta page buffer: its spare type (0 when the page is erased,
// 0xFFFF when the read failed, *pr the read's status) and *pbValid when its records confirm.
uint32_t VLX_STL_ReadMetaPage(STLZoneObj* z, uint32_t nVpn, bool* pbValid, VLXResult* pr);
// Where the context lies in a meta page of spare type nType.
uint32_t VLX_STL_CtxOffsetIn(const STLZoneObj* z, uint32_t nType);
uint32_t VLX_STL_MetaVpn(const STLZoneObj* z, uint16_t nMetaPOffs);

// ---------------------------------------------------------------------------------------
// Buffer unit
// The buffer unit of a zone: a partial page that would break a sequential log is parked
// in the zone's buffer block instead, and moved into its log later. The last page written
// to the buffer block tells open what is parked: a parked page, or an empty page written
// when the parked page was superseded, so that a stale page never comes back.

inline bool VLX_STL_BUIsDirty(const STLZoneObj* z) { return z->stBU.nBufState == STL_BUFSTATE_DIRTY; }
// The unit holds a page of nLpn / of data group nDgn.
bool VLX_STL_BUHolds(const STLZoneObj* z, uint32_t nLpn);
bool VLX_STL_BUHoldsGrp(const STLZoneObj* z, uint32_t nDgn);

// The sectors nBitmap of nLpn go to the buffer block rather than to log nLog: when they
// touch the parked sectors of the same page, or when they end before the page does in a
// request of at least a page and the log would otherwise stop being sequential.
bool VLX_STL_DetermineBufferWrite(const STLZoneObj* z, const STLLogGrpHdl& g, uint32_t nLog, uint32_t nLpn,
                                  uint32_t nBitmap, uint32_t nTrTotalSize);
// Parks sectors nBitmap of nLpn (pData holds the page from the first of them on), with the sectors
// of the page parked before and those of the older copy below the highest of them.
VLXResult VLX_STL_ParkPage(STLZoneObj* z, uint32_t nLpn, uint32_t nBitmap, const uint8_t* pData);
// Copies the parked sectors of nLpn over a page image.
VLXResult VLX_STL_ReadBufferedScts(STLZoneObj* z, uint32_t nLpn, uint8_t* pPage);
// Moves the parked page into its log as a confirm page. With bMarkClean the buffer block
// then records that nothing is parked; without it the caller renews the buffer block.
VLXResult VLX_STL_FlushBufferPage(STLZoneObj* z, bool bMarkClean);
// A log write of the parked page superseded it.
VLXResult VLX_STL_BUSuperseded(STLZoneObj* z);

// Nothing parked and the buffer block unwritten, as format leaves it.
void VLX_STL_InitBUCtx(STLBUCtxObj* b);
// Nothing is parked (RAM only).
void VLX_STL_BUInvalidate(STLZoneObj* z);
// Open: what the buffer block holds, before the active logs are scanned; after the scan,
// the parked sectors and, unless the cluster is locked, the page moved into its log.
VLXResult VLX_STL_ScanBufferBlk(STLZoneObj* z);
VLXResult VLX_STL_RecoverBufferUnit(STLZoneObj* z, bool bLocked);
// Close: the parked page into its log and a fresh buffer block.
VLXResult VLX_STL_CloseBufferUnit(STLZoneObj* z);

// ---------------------------------------------------------------------------------------
// Compaction
// Reclaiming log blocks of a data group: copy compaction moves the valid pages of one log
// into the clean pages of another log of the group; log compaction drops the emptiest log
// when it holds no valid page, otherwise moves its valid pages and those of the next
// emptiest log into one new log. Pages are copied before the group changes: a move that
// fails leaves every page where the map says it is, and locks the partition.

// *pnNewLog (may be null) names the log the valid pages moved to, STL_NO_LOG when the
// emptiest log had none. A failed move also returns the new block to the free list.
VLXResult VLX_STL_CompactLog(STLZoneObj* z, uint32_t nDgn, uint32_t* pnNewLog);
// A log of the group (an open one with bActiveDstOnly) whose clean pages can take, way by
// way, the valid pages of another: of all such pairs the source with the fewest.
bool VLX_STL_CheckCopyCompaction(const STLLogGrpHdl& g, uint32_t* pnSrcLogIdx, uint32_t* pnDstLogIdx,
                                 bool bActiveDstOnly);
// The same for data group nDirIdx as the zone knows it; a failing page-map read is returned.
VLXResult VLX_STL_CheckInaLogGrpCompaction(STLZoneObj* z, uint32_t nDirIdx, bool* pbCompaction, uint32_t* pnSrcLogIdx,
                                           uint32_t* pnDstLogIdx);
// Map-info store: a log of group nDgn whose pages were all superseded or deleted leaves the
// group and its block goes to the free list (with bMergeFlag, after a block map and context
// page, and with every other full log that holds no valid page); the group is stored.
VLXResult VLX_STL_StoreMapInfo(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, bool bMergeFlag);
// Copy compaction of a group in the active list. A destination that was not open is opened
// for the copies and closed again by the store that completes them.
VLXResult VLX_STL_CompactActLogGrp(STLZoneObj* z, uint32_t nDgn, uint32_t nSrcLogIdx, uint32_t nDstLogIdx);

// ---------------------------------------------------------------------------------------
// Wear levelling
// Wear levelling: a free block worn well past the coldest block of the cluster changes
// places with it (across zones through an exchange of free blocks), so that blocks that
// hold static data take their share of erases; and a meta block worn past the least-worn
// free block is swapped with that free block.

// Levels the first nNum free blocks of the list against the cluster's coldest block.
VLXResult VLX_STL_WearLevelFreeBlk(STLZoneObj* z, uint32_t nNum);
// Before a header opens meta block nIdx: swaps it with the least-worn free block when it is
// worn more than half the threshold past it; true when it did.
// The free-list slot whose block a new header should take in place of meta block nIdx,
// worn more than half the threshold past it; STL_NO_SLOT when none.
uint32_t VLX_STL_MetaWLFreeSlot(const STLZoneObj* z, uint32_t nIdx);
// Meta block nIdx and free-list slot nSlot change places, with their erase counts.
void VLX_STL_WearLevelMetaBlk(STLZoneObj* z, uint32_t nIdx, uint32_t nSlot);

// ---------------------------------------------------------------------------------------
// Wear levelling across zones
// Wear levelling across the zones of a cluster: a worn free block of one zone changes
// places with a cold free block of another. The exchange is noted in zone 0's context
// before either free list changes on flash, so that an open after a power loss can finish
// it in the zone whose stored list does not show it yet.

// Free-list slot nSlot1 of z1 and slot nSlot2 of z2 change blocks.
VLXResult VLX_STL_ExchangeFreeBlks(STLZoneObj* z1, uint32_t nSlot1, STLZoneObj* z2, uint32_t nSlot2);
// Finishes an exchange that zone 0's context shows in progress; nNumZone zones are open.
VLXResult VLX_STL_RecoverGWLInfo(STLZoneObj* z0, uint32_t nNumZone);

// ---------------------------------------------------------------------------------------
// Erase counts
// The erase counts of every block of a cluster, by block number: what the count query
// reports, and what a format that keeps the counts of an earlier format takes back.

// Entries the count query can fill: every block of the cluster's zones and the root blocks.
uint32_t VLX_STL_ClusterECntEntries(const STLClstObj* c);
// The counts of the zone's blocks as little-endian words at pOut + 4 x block number; blocks
// at or past nNumBlks are left out. Zone 0 also gives the root blocks'.
void VLX_STL_GetAllBlksEC(const STLZoneObj* z, uint8_t* pOut, uint32_t nNumBlks);
// Every count of the cluster into nLenOut bytes (0xFF where no block is); the bytes filled.
uint32_t VLX_STL_ReadClusterECnt(const STLClstObj* c, uint8_t* pOut, uint32_t nLenOut);

// ---------------------------------------------------------------------------------------
// Format
// Format of a cluster: root information, and per zone an erased meta area with the first
// directory header and the block map of every logical area.

STLFmtECs VLX_STL_FmtECsOf(const VLXStlFmtInfo& fi);

// aBlks: blocks of each zone, the four root blocks counted in zone 0's.
VLXResult VLX_STL_FormatCluster(STLClstObj* c, uint32_t nNumZone, const uint32_t* aBlks, const STLFmtECs& ec);

// ---------------------------------------------------------------------------------------
// Open and close
// Mount and unmount of a cluster: the newest root information, and per zone the newest
// directory header, the replay of the meta pages after it, the block maps and page maps it
// names, and the adoption of pages written into active logs after the last meta page.

VLXResult VLX_STL_OpenCluster(STLClstObj* c, uint32_t nNumZone, bool* pbLock);
// Everything RAM holds ahead of the flash goes to it: the parked page into its log with a
// fresh buffer block, and every active group, its logs closed and its merge mark set when it
// needs a merge, to the inactive cache and its page-map page. The first failure stops it.
VLXResult VLX_STL_FlushAllMetaInfo(STLZoneObj* z);
// Flushes all meta information, then marks the zone closed.
VLXResult VLX_STL_CloseZone(STLZoneObj* z);
// Pages an active log got after the page map that names it was stored: adopted up to the
// newest page that closed a request; the log takes no more pages.
// Adopts the pages of an open log written after its group's page map, up to the newest
// confirmed one; a damaged page among them sets *pbLock and gives VLX_STL_CRITICAL_ERROR.
VLXResult VLX_STL_ScanActLogBlock(STLZoneObj* z, uint32_t nDgn, uint32_t nLog, bool* pbLock);

// ---------------------------------------------------------------------------------------
// Zone operations
// The work of one zone for a request: write, read and delete of a run of zone sectors, and
// the helpers the three share.

// A read or write of zone nZoneID of cluster nClstID: the cluster (VLX_STL_INVALID_VOLUME_ID),
// the zone (VLX_STL_INVALID_PARTITION_ID), a buffer and a run of sectors inside the zone's
// user sectors (VLX_STL_INVALID_PARAM), the zone open (VLX_STL_PARTITION_NOT_OPENED).
VLXResult VLX_STL_CheckArguments(uint32_t nClstID, uint32_t nZoneID, uint32_t nLsn, uint32_t nNumOfScts,
                                 const uint8_t* pBuf);
VLXResult VLX_STL_WriteZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts, const uint8_t* pBuf);
// Room in the active list for one more group (and its log): the least recently written group
// other than nSelfDgn gives up its oldest open log (all of them with bEntireLogs) and, with
// none left open, moves to the inactive cache.
VLXResult VLX_STL_MakeRoomForActLogGrpList(STLZoneObj* z, uint32_t nSelfDgn, bool bEntireLogs);
VLXResult VLX_STL_ReadZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf);
// Whole pages of the run leave the maps in RAM; what changed goes to flash with the next
// stored deleted information.
VLXResult VLX_STL_DeleteZone(STLZoneObj* z, uint32_t nLsn, uint32_t nNumOfScts);
// Nothing pending.
void VLX_STL_InitDelCtx(STLDelCtxObj* c);
// Makes what deletes changed durable: the changed block map, then the changed group (which
// gives back a full log left without a valid page). The partly deleted page is forgotten.
VLXResult VLX_STL_StoreDeletedInfo(STLZoneObj* z);

STLPageScts VLX_STL_PageScts(const RBWDevInfo& d, uint32_t nLsn, uint32_t nNumOfScts, uint32_t nLpn);
// Reads the newest copy of a logical page whole into pPage (0xFF when it holds no data),
// the sectors parked in the buffer unit over the older copy.
VLXResult VLX_STL_ReadWholePage(STLZoneObj* z, uint32_t nLpn, uint8_t* pPage);
// Reads one page with its spare and CRC words; VLX_STL_CLEAN_PAGE when it is erased.
VLXResult VLX_STL_ReadPageWithSpare(STLZoneObj* z, uint32_t nVpn, uint8_t* pPage, VFLParam* p, VFLExtParam* x);
// Writes a whole page image of nLpn into its group's log as a confirm page.
VLXResult VLX_STL_WriteLogPage(STLZoneObj* z, uint32_t nLpn, const uint8_t* pPage);
// Every zone of the cluster in turn: what is pending goes to flash, every group leaves the
// active list and the cache, and every log group is compacted down to one log. The block
// bound is not used.
VLXResult VLX_STL_DefragmentClusterSafe(STLClstObj* c, uint32_t nBlkBound);
