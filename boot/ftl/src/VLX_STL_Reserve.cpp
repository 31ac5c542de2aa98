#include "VLX_STL_Internal.h"

#include <utility>

namespace {

bool Short(const STLZoneObj* z, uint32_t n) { return VLX_STL_NumFBlks(z) < n; }

uint32_t MergeVictim(const STLZoneObj* z)
{
    return VLX_STL_SearchMergeVictimGrp(VLX_STL_PMTDirOfZone(z), z->stActList.aDgn, z->stActList.nNumLogGrps);
}

// The cheapest merge victims whose logs fit into one another are brought into the active
// list and copy-compacted; the first that allows no copy compaction ends the step.
VLXResult CopyCompactMergeVictims(STLZoneObj* z, uint32_t nDgn, uint32_t n)
{
    while (Short(z, n)) {
        const uint32_t nVictim = MergeVictim(z);
        if (nVictim == STL_NO_DGN)
            return VLX_STL_SUCCESS;
        bool bCompaction = false;
        uint32_t nSrc = 0, nDst = 0;
        VLXResult r = VLX_STL_CheckInaLogGrpCompaction(z, nVictim, &bCompaction, &nSrc, &nDst);
        if (r != VLX_STL_SUCCESS || !bCompaction)
            return r;
        r = VLX_STL_MakeRoomForActLogGrpList(z, nDgn, true);
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_NewActLogGrp(z, nVictim);
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_CompactActLogGrp(z, nVictim, nSrc, nDst);
        if (r != VLX_STL_SUCCESS)
            return r;
        // The group came in for the copies alone: the flash holds it as RAM does, and it
        // goes back without a store of its own.
        if (VLX_STL_SelectVictimLog(VLX_STL_GrpView(z, nVictim), true) == STL_NO_LOG)
            VLX_STL_InsertIntoInaLogGrpCache(z, nVictim);
    }
    return VLX_STL_SUCCESS;
}

// An active group compacted: into one of its open logs when another fits there, else by
// a merge into a new log. With bLevelled a group that holds a block worn more than the
// threshold past the coldest one is left alone: the blocks it gave back would be the next
// ones taken.
VLXResult CompactActGrp(STLZoneObj* z, uint32_t nDgn, bool bLevelled)
{
    const STLLogGrpHdl g = VLX_STL_GrpView(z, nDgn);
    if (VLX_STL_NumLogs(g) <= g.nN)
        return VLX_STL_SUCCESS;
    if (bLevelled) {
        const uint32_t nMinEC = VLX_STL_FindMinEC(z);
        for (uint32_t l = VLX_STL_HeadLog(g); l != STL_NO_LOG; l = VLX_STL_NextLog(g, l))
            if (VLX_STL_LogEC(g, l) - nMinEC > z->io.pstEnv->nECDiffThreshold)
                return VLX_STL_SUCCESS;
    }
    if (VLX_STL_BUHoldsGrp(z, nDgn)) {
        const VLXResult r = VLX_STL_FlushBufferPage(z, true);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    uint32_t nSrc = 0, nDst = 0;
    if (VLX_STL_CheckCopyCompaction(g, &nSrc, &nDst, true))
        return VLX_STL_CompactActLogGrp(z, nDgn, nSrc, nDst);
    return VLX_STL_CompactLog(z, nDgn, nullptr);
}

// The active groups as the list holds them now, oldest first: compaction reorders the list.
uint32_t ActGrpsOldestFirst(const STLZoneObj* z, uint16_t* aDgn)
{
    const uint32_t n = z->stActList.nNumLogGrps;
    for (uint32_t i = 0; i < n; ++i)
        aDgn[i] = z->stActList.aDgn[n - 1 - i];
    return n;
}

// The active groups with more than one log, oldest first, those whose emptiest log is full
// and holds nothing ahead of those whose emptiest log still holds pages; none unless their
// logs beyond the first are more than two.
uint32_t ActGrpsToCompact(const STLZoneObj* z, uint16_t* aDgn)
{
    struct Candidate {
        uint16_t nDgn;
        bool bHolds, bFreeOnly;  // the emptiest log holds pages / is full and holds none
    };
    Candidate a[STL_MAX_ACT_GRPS];
    uint16_t aAll[STL_MAX_ACT_GRPS];
    const uint32_t nAll = ActGrpsOldestFirst(z, aAll);
    const RBWDevInfo& d = VLX_STL_Dev(z);
    uint32_t n = 0, nSurplus = 0;
    for (uint32_t i = 0; i < nAll; ++i) {
        const STLLogGrpHdl g = VLX_STL_GrpView(z, aAll[i]);
        if (VLX_STL_NumLogs(g) <= 1)
            continue;
        VLX_STL_UpdatePMTCost(g);
        const uint32_t nMin = le16_get(g.p + LG_MIN_VPG_LOG_IDX);
        const bool bHolds = VLX_STL_LogValidPgs(g, nMin) != 0;
        a[n++] = Candidate{aAll[i], bHolds, !bHolds && VLX_STL_LogCPOffs(g, nMin) + d.nNumWays + 1 >= d.nPagesPerSBlk};
        nSurplus += VLX_STL_NumLogs(g) - 1;
    }
    if (nSurplus <= 2)
        return 0;
    for (uint32_t nPass = 0; nPass < n; ++nPass)
        for (uint32_t i = 0; i + 1 < n; ++i)
            if (a[i].bHolds && a[i + 1].bFreeOnly)
                std::swap(a[i], a[i + 1]);
    for (uint32_t i = 0; i < n; ++i)
        aDgn[i] = a[i].nDgn;
    return n;
}

VLXResult CompactActGrps(STLZoneObj* z, uint32_t n)
{
    uint16_t aDgn[STL_MAX_ACT_GRPS];
    const uint32_t nGrps = ActGrpsToCompact(z, aDgn);
    for (const bool bLevelled : {true, false})
        for (uint32_t i = 0; i < nGrps && Short(z, n); ++i) {
            const VLXResult r = CompactActGrp(z, aDgn[i], bLevelled);
            if (r != VLX_STL_SUCCESS)
                return r;
        }
    return VLX_STL_SUCCESS;
}

// The cheapest merge victims, merged into a new log each; a merge that frees nothing ends
// the step.
VLXResult MergeVictims(STLZoneObj* z, uint32_t n)
{
    while (Short(z, n)) {
        const uint32_t nVictim = MergeVictim(z);
        const uint32_t nFree = VLX_STL_NumFBlks(z);
        if (nVictim == STL_NO_DGN)
            return VLX_STL_SUCCESS;
        const VLXResult r = VLX_STL_CompactLog(z, nVictim, nullptr);
        if (r != VLX_STL_SUCCESS || VLX_STL_NumFBlks(z) <= nFree)
            return r;
    }
    return VLX_STL_SUCCESS;
}

VLXResult MergeActGrps(STLZoneObj* z, uint32_t n)
{
    uint16_t aDgn[STL_MAX_ACT_GRPS];
    const uint32_t nGrps = ActGrpsOldestFirst(z, aDgn);
    for (uint32_t i = 0; i < nGrps && Short(z, n); ++i) {
        const VLXResult r = CompactActGrp(z, aDgn[i], false);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    return VLX_STL_SUCCESS;
}

}  // namespace

VLXResult VLX_STL_ReserveFreeBlks(STLZoneObj* z, uint32_t nDgn, uint32_t n)
{
    // A pass that frees too little while open logs remain is tried again, but not for ever.
    for (uint32_t nPass = 0; nPass < STL_MAX_RESERVE_PASSES && Short(z, n); ++nPass) {
        VLXResult r = VLX_STL_GC(z);
        if (r == VLX_STL_SUCCESS)
            r = CopyCompactMergeVictims(z, nDgn, n);
        if (r == VLX_STL_SUCCESS)
            r = CompactActGrps(z, n);
        if (r == VLX_STL_SUCCESS)
            r = MergeVictims(z, n);
        if (r == VLX_STL_SUCCESS)
            r = MergeActGrps(z, n);
        if (r != VLX_STL_SUCCESS)
            return r;
        if (Short(z, n) && VLX_STL_NumActLogs(z) == 0)
            break;
    }
    return Short(z, n) ? VLX_STL_CRITICAL_ERROR : VLX_STL_SUCCESS;
}

VLXResult VLX_STL_ReserveYFreeBlks(STLZoneObj* z, uint32_t nDgn, uint32_t n, uint32_t* pnNumRsvd)
{
    VLXResult r = VLX_STL_SUCCESS;
    uint32_t k = 0;
    while (k < n && r == VLX_STL_SUCCESS) {
        r = VLX_STL_ReserveFreeBlks(z, nDgn, k + 1);
        k = VLX_STL_NumFBlks(z) < n ? VLX_STL_NumFBlks(z) : n;
        if (r == VLX_STL_SUCCESS)
            r = VLX_STL_WearLevelFreeBlk(z, k);
    }
    if (pnNumRsvd != nullptr)
        *pnNumRsvd = k;
    return r;
}
