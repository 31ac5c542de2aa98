#include "VLX_STL_Internal.h"

#include "ftl/VLX_BML.h"

#include <cstring>

namespace {

STLPart g_astPart[STL_NUM_PART_OBJS];

constexpr uint16_t kAttrReadOnlyOrLocked = VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCK | VLX_BML_PI_ATTR_LOCKTIGHTEN;
constexpr uint32_t kNoGroup = 0xFFFFFFFFu;
constexpr VLXResult kInvalidGlobalWL =
    VLXResult(uint32_t(VLX_BML_INVALID_PARTITION) | uint32_t(VLX_RETURN_MINOR(VLX_BML_INVALID_GLOBAL_WL)));

// The global wear-levelling group of an entry, kNoGroup, or a failure.
VLXResult GroupOf(const VLXPartEntry& e, uint32_t* pnGroup)
{
    const bool b0 = (e.nAttr & VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP0) != 0;
    const bool b1 = (e.nAttr & VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP1) != 0;
    *pnGroup = b0 ? 0 : (b1 ? 1 : kNoGroup);
    if ((b0 && b1) || (*pnGroup != kNoGroup && (e.nAttr & kAttrReadOnlyOrLocked) != 0))
        return kInvalidGlobalWL;
    return VLX_STL_SUCCESS;
}

RBWDevInfo DevInfoOf(const VLXVolSpec& vs, const VLXPartEntry& e, uint32_t nPgsPerUnit)
{
    RBWDevInfo d{};
    const bool bMLC = (e.nAttr & VLX_BML_PI_ATTR_MLC) != 0;
    d.nDeviceType =
        vs.nNANDType == VLX_LLD_SLC_PLEXNAND ? RBW_DEVTYPE_PLEXNAND : (bMLC ? RBW_DEVTYPE_MLC : RBW_DEVTYPE_SLC);
    d.nNumWays = vs.nNumOfWays;
    d.nLSBModeBranchPgOffset = d.nDeviceType == RBW_DEVTYPE_MLC ? d.nNumWays * 4 : 0;
    d.nNumWaysShift = VLX_STL_GetShiftBit(d.nNumWays);
    d.nPagesPerSBlk = nPgsPerUnit;
    d.nPagesPerSbShift = VLX_STL_GetShiftBit(nPgsPerUnit);
    d.nSecPerVPg = vs.nSctsPerPg;
    d.nSecPerVPgShift = VLX_STL_GetShiftBit(vs.nSctsPerPg);
    d.nSecPerSBlk = 1u << (d.nPagesPerSbShift + d.nSecPerVPgShift);
    d.nBytesPerVPg = 1u << (d.nSecPerVPgShift + 9);
    d.nFullSBitmapPerVPg = d.nSecPerVPg >= 32 ? 0xFFFFFFFFu : (1u << d.nSecPerVPg) - 1;
    return d;
}

// Partitions of one cluster share its root units: their counts are evened out once the
// cluster is complete.
void EndCluster(STLPart* pFirst, uint32_t nParts)
{
    if (pFirst == nullptr)
        return;
    const uint32_t nShare = 3 / nParts;
    for (STLPart& p : g_astPart)
        if (p.pst1stPart == pFirst) {
            p.nMaxUnit -= nShare;
            p.nNumPart = nParts;
        }
    pFirst->nMaxUnit += nShare * nParts;
}

struct ClusterWalk {
    STLPart* pFirst = nullptr;
    uint32_t nGroup = kNoGroup;
    uint32_t nParts = 0;
    uint32_t nZones = 0;
    uint32_t nNextClst;
    uint32_t aGroupsSeen = 0;  // bit g: group g had a cluster
};

VLXResult AddPartition(ClusterWalk& w, STLPart* p, const VLXPartEntry& e, uint32_t nGroup)
{
    const bool bJoin = w.pFirst != nullptr && nGroup != kNoGroup && nGroup == w.nGroup;
    if (!bJoin) {
        if (nGroup != kNoGroup && (w.aGroupsSeen >> nGroup & 1u) != 0)
            return kInvalidGlobalWL;  // a group split by other partitions
        EndCluster(w.pFirst, w.nParts);
        if (w.pFirst != nullptr)
            ++w.nNextClst;
        w.pFirst = p;
        w.nGroup = nGroup;
        w.nParts = 0;
        w.nZones = 0;
        if (nGroup != kNoGroup)
            w.aGroupsSeen |= 1u << nGroup;
    }
    p->nClstID = w.nNextClst;
    p->pst1stPart = w.pFirst;
    p->nZoneID = w.nZones;
    p->nMaxUnit = e.nNumOfUnits;
    p->nNumPart = 1;
    // The cluster's first partition decides whether the cluster is writable.
    if (w.pFirst == p)
        p->nOpenFlag = (e.nAttr & kAttrReadOnlyOrLocked) ? VLX_STL_FLAG_RO_PARTITION : VLX_STL_FLAG_RW_PARTITION;
    else
        p->nOpenFlag = w.pFirst->nOpenFlag;
    p->stClstEV.nStartVbn = w.pFirst->stClstEV.nStartVbn;
    p->stClstEV.nStartVpn = w.pFirst->stClstEV.nStartVpn;
    p->nNumZone = VLX_STL_ZonesFor(e.nNumOfUnits, p->stClstEV.stDevInfo.nSecPerVPg);
    if (p->nNumZone == 0 || w.nZones + p->nNumZone > STL_MAX_ZONES_PER_PART)
        return VLX_STL_PARTITION_ERROR;
    p->nZoneSft = VLX_STL_GetShiftBit(p->nNumZone);
    p->nZoneMsk = p->nNumZone - 1;
    w.nZones += p->nNumZone;
    ++w.nParts;
    return VLX_STL_SUCCESS;
}

}  // namespace

STLPart* GetSTLPart(uint32_t nVol, uint32_t nPartID)
{
    return &g_astPart[nVol * VLX_MAX_STL_PARTITIONS + (nPartID - VLX_PARTID_STL0)];
}

void ResetSTLParts()
{
    std::memset(g_astPart, 0xFF, sizeof g_astPart);
    for (STLPart& p : g_astPart) {
        p.nOpenCnt = 0;
        p.nSM = -1;
        p.pst1stPart = nullptr;
    }
}

VLXResult SetSTLEnv(uint32_t nVol)
{
    VLXVolSpec vs{};
    VLXResult r = VLX_BML_GetVolSpec(nVol, &vs, 0);
    if (r != VLX_BML_SUCCESS)
        return r;
    ClusterWalk w;
    w.nNextClst = nVol * VLX_MAX_STL_PARTITIONS;
    for (uint32_t id = VLX_PARTID_STL0; id <= VLX_PARTID_STL7; ++id) {
        STLPart* p = GetSTLPart(nVol, id);
        p->nVolID = nVol;
        p->nPart = STL_NO_PART;
        VLXPartEntry e{};
        uint32_t n1stVpn = 0, nPgsPerUnit = 0;
        if (VLX_BML_LoadPIEntry(nVol, id, &n1stVpn, &nPgsPerUnit, &e) != VLX_BML_SUCCESS ||
            (e.nAttr & VLX_BML_PI_ATTR_STL) == 0)
            continue;
        uint32_t nGroup = kNoGroup;
        r = GroupOf(e, &nGroup);
        if (r != VLX_STL_SUCCESS)
            return r;
        p->nPart = id - VLX_PARTID_STL0;
        p->stClstEV.nStartVbn = e.n1stVun;
        p->stClstEV.nStartVpn = n1stVpn;
        p->stClstEV.stDevInfo = DevInfoOf(vs, e, nPgsPerUnit);
        r = AddPartition(w, p, e, nGroup);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    EndCluster(w.pFirst, w.nParts);
    return VLX_STL_SUCCESS;
}
