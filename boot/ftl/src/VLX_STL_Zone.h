// The cluster object and its zones as the sector layer keeps them in RAM: the root
// information, the meta layout, and per zone the directory header, the current context,
// the block map of every logical area and the log group of every data group.
#pragma once

#include "VLX_STL_FlashIO.h"
#include "VLX_STL_LogGrp.h"
#include "VLX_STL_Meta.h"
#include "VLX_STL_MetaRecords.h"
#include "VLX_STL_PMTDir.h"

#include <cstdint>

constexpr uint32_t STL_MAX_CLUSTERS = 16;
constexpr uint32_t STL_MAX_ACT_GRPS = 8, STL_MAX_INA_GRPS = 16;
constexpr uint16_t STL_NO_DGN = 0xFFFF, STL_NO_VBN = 0xFFFF;
constexpr uint32_t STL_NO_LPN = 0xFFFFFFFFu;

// Log groups held in RAM, most recently used first; each sits in one entry of its pool.
struct STLLogGrpList {
    uint16_t aDgn[STL_MAX_INA_GRPS];
    uint8_t aSlot[STL_MAX_INA_GRPS];
    uint32_t nNumLogGrps;
    uint32_t nCap;
    uint8_t* pPool;  // nCap log groups of nBytesPerLogGrp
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

// What the flash work of a cluster cost, by cause; the benchmark reads it.
enum STLCause : uint32_t { STL_CAUSE_USER = 0, STL_CAUSE_COMPACT, STL_CAUSE_WL, STL_CAUSE_META, STL_NUM_CAUSES };
struct STLStats {
    uint64_t anPgsProgrammed[STL_NUM_CAUSES];
    uint64_t nErases;
    uint64_t nPgsRead;
};

struct STLZoneObj {
    bool bOpened;
    bool bDamaged;  // a broken meta page was met during the replay
    uint32_t nZoneID;
    uint32_t nK;  // logs per group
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
    uint8_t* pDirHdrBuf;  // nDirHdrBufSize
    uint8_t* pCtx;        // nCtxBufSize
    uint8_t* pMetaPgBuf;  // one page
    uint8_t* pDataPgBuf;  // one page: partial user pages are completed here
    uint8_t* pBUPgBuf;    // one page: the parked page when its sectors are read
    uint8_t* pPMTPg;      // the log groups of one page-map page as the flash holds them
    uint8_t* pEmptyGrp;   // a log group with no logs
    uint8_t* pFullBMTBuf; // nBMTBufSize per logical area
    uint32_t nPMTPgSet;   // first data group of the set in pPMTPg, STL_NO_DGN none
    uint32_t nCurLan;
    // Groups being written, most recently written first: their RAM copy is ahead of the
    // flash until they leave the list.
    STLLogGrpList stActList;
    // Copies of groups that left the active list or were loaded for a lookup or a change.
    STLLogGrpList stInaCache;
    STLBUCtxObj stBU;
    // A partly deleted page: its deleted sectors until the rest of it goes too.
    uint32_t nDelLpn, nDelSBitmap;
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

STLClstObj* VLX_STL_GetClstObj(uint32_t nClstID);
// Zone nZoneID of z's cluster: the zones of a cluster lie side by side in its object.
inline STLZoneObj* VLX_STL_ClstZone(STLZoneObj* z, uint32_t nZoneID) { return z - z->nZoneID + nZoneID; }
// Creates the cluster object on first use (its memory is kept for later opens).
VLXResult VLX_STL_InitCluster(uint32_t nClstID, uint32_t nVolID, STLClstEnvVar* pstEnv);
// Root information and meta layout from the page size, zones bound to them.
VLXResult VLX_STL_InitClusterLayout(STLClstObj* c);
VLXResult VLX_STL_AllocZoneMem(STLZoneObj* z);
// The zone's RAM state as format leaves it.
void VLX_STL_InitZone(STLZoneObj* z);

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

// The block layer's success as the sector layer's.
inline VLXResult VLX_STL_StlStatus(VLXResult r) { return r == VLX_BML_SUCCESS ? VLX_STL_SUCCESS : r; }

// Accounting of flash work under the cause the cluster is working for.
inline void VLX_STL_NotePrograms(STLZoneObj* z, uint32_t nPgs) { z->pstStats->anPgsProgrammed[*z->peCause] += nPgs; }
inline void VLX_STL_NoteErase(STLZoneObj* z) { ++z->pstStats->nErases; }
inline void VLX_STL_NoteReads(STLZoneObj* z, uint32_t nPgs) { z->pstStats->nPgsRead += nPgs; }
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
