// The meta records of a zone in their format state, laid out as on flash, and the confirm
// words that close each record.
#pragma once

#include "VLX_STL_Meta.h"

#include <cstdint>

// Fields of the context head record (byte offsets).
constexpr uint32_t CTX_AGE_HIGH = 0, CTX_AGE_LOW = 4, CTX_MERGED_DGN = 8, CTX_MERGED_VBN = 10,
                   CTX_META_RECLAIM_FLAG = 12, CTX_MERGE_VICTIM_DGN = 14, CTX_MERGE_VICTIM_FLAG = 16,
                   CTX_MODIFIED_DGN = 18, CTX_MODIFIED_COST = 20, CTX_NUM_LBLKS = 22, CTX_NUM_FBLKS = 24,
                   CTX_FREE_LIST_HEAD = 26, CTX_MIN_EC_LAN = 28, CTX_BBLK_VBN = 30, CTX_BBLK_EC = 32,
                   CTX_TBLK_EC = 36, CTX_NUM_IBLKS = 40, CTX_TBLK_VBN = 44, CTX_ZONE_WL_MARK = 46,
                   CTX_ZONE1_IDX = 48, CTX_ZONE2_IDX = 50, CTX_ZONE1_VBN = 52, CTX_ZONE2_VBN = 54,
                   CTX_ZONE1_EC = 56, CTX_ZONE2_EC = 60, CTX_MIN_EC_PMT_IDX = 64, CTX_UPDATED_PMT_WLGRP_IDX = 66,
                   CTX_UPDATED_PMT_WLGRP = 68;
static_assert(CTX_UPDATED_PMT_WLGRP + 8 == STL_CTX_FM_SIZE);

// Fields of the directory header's tail record, from its start.
constexpr uint32_t HDR_AGE_HIGH = 0, HDR_AGE_LOW = 4, HDR_VICTIM_IDX = 8, HDR_HEADER_IDX = 12, HDR_CP_OFFS = 14,
                   HDR_LATEST_BLK_IDX = 16, HDR_LATEST_POFFS = 18, HDR_IDLE_HEAD = 20, HDR_NUM_IDLE = 22,
                   HDR_MIN_EC_PMT_IDX = 24, HDR_PMT_ENTRY_CNT = 26;
static_assert(HDR_PMT_ENTRY_CNT + 2 == STL_DIRHDR_FM_SIZE);

// Fields of a log group's head record and of one log.
constexpr uint32_t LG_DGN = 0, LG_MIN_VPG_LOG_IDX = 2, LG_STATE = 4, LG_NUM_LOGS = 5, LG_HEAD_IDX = 6,
                   LG_TAIL_IDX = 7, LG_MIN_VBN = 8, LG_MIN_IDX = 10, LG_MIN_EC = 12;
static_assert(LG_MIN_EC + 4 == STL_LOGGRP_FM_SIZE);
constexpr uint32_t LOG_STATE = 0, LOG_SELF_IDX = 1, LOG_PREV_IDX = 2, LOG_NEXT_IDX = 3, LOG_VBN = 4,
                   LOG_LAST_LPO = 6, LOG_CP_OFFS = 8, LOG_LSB_OFFS = 10, LOG_NOP = 12, LOG_CS_OFFS = 14, LOG_EC = 16;
static_assert(LOG_EC + 4 == STL_LOG_SIZE);

// Where the parts of a log group lie for K logs, N data blocks, W ways, P pages per block.
struct STLLogGrpOffsets {
    uint32_t nLogList, nLbnList, nNumDBlks, nLogVPgCnt, nMapTbl, nCfm, nEnd;
};
STLLogGrpOffsets VLX_STL_LogGrpOffsets(uint32_t K, uint32_t N, uint32_t W, uint32_t P);

// Confirm words over the bytes before nCfmOffset.
void VLX_STL_SetCfm(uint8_t* pRec, uint32_t nCfmOffset);
bool VLX_STL_CheckCfm(const uint8_t* pRec, uint32_t nCfmOffset);

// Data-block slots of logical area nLan: the last area has only what is left of the user blocks.
uint32_t VLX_STL_SlotsOfArea(const STLZoneInfo& z, uint32_t nLan);
void VLX_STL_InitDirHdr(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* pBuf);
void VLX_STL_InitCtx(const STLZoneInfo& z, const STLMetaLayout& ml, uint8_t* pBuf);
void VLX_STL_InitBMT(const STLZoneInfo& z, uint32_t nLan, uint8_t* pBuf);
void VLX_STL_InitLogGrp(const STLLogGrpOffsets& o, uint32_t K, uint8_t* pBuf);
