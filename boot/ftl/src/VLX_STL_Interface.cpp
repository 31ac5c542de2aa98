#include "VLX_STL_Internal.h"
#include "ftl/VLX_BML.h"

namespace {

bool g_bInit = false;
uint32_t g_anVolOpen[VLX_MAX_VOLS];

VLXResult CheckCommon(uint32_t nVol, uint32_t nPartID)
{
    if (!g_bInit)
        return VLX_STL_CRITICAL_ERROR;
    if (nVol >= VLX_MAX_VOLS)
        return VLX_STL_INVALID_VOLUME_ID;
    if (nPartID < VLX_PARTID_STL0 || nPartID > VLX_PARTID_STL7)
        return VLX_STL_INVALID_PARTITION_ID;
    return VLX_STL_SUCCESS;
}

template <typename Fn>
void ForClusterParts(const STLPart* pFirst, Fn fn)
{
    for (uint32_t id = VLX_PARTID_STL0; id <= VLX_PARTID_STL7; ++id) {
        STLPart* p = GetSTLPart(pFirst->nVolID, id);
        if (p->nPart != STL_NO_PART && p->pst1stPart == pFirst)
            fn(p);
    }
}

bool ClusterOpen(const STLPart* pFirst)
{
    bool b = false;
    ForClusterParts(pFirst, [&b](STLPart* p) { b = b || p->nOpenCnt != 0; });
    return b;
}

// Blocks of each zone of the cluster: each partition's units split over its zones, the
// first zones taking the remainder; the cluster's first zone holds the root blocks.
uint32_t ZoneBlocks(const STLPart* pFirst, uint32_t* aBlks)
{
    uint32_t nZones = 0;
    ForClusterParts(pFirst, [&](STLPart* p) {
        const uint32_t nRoot = p == pFirst ? STL_NUM_ROOT_BLKS : 0;
        const uint32_t nUnits = p->nMaxUnit - nRoot;
        for (uint32_t i = 0; i < p->nNumZone; ++i)
            aBlks[p->nZoneID + i] = nUnits / p->nNumZone + (i < nUnits % p->nNumZone ? 1 : 0);
        aBlks[p->nZoneID] += nRoot;
        nZones += p->nNumZone;
    });
    return nZones;
}

void FillInfo(const STLPart* p, VLXStlInfo* pInfo)
{
    const STLClstObj* c = VLX_STL_GetClstObj(p->nClstID);
    const RBWDevInfo& d = p->stClstEV.stDevInfo;
    pInfo->nLogSctsPerPage = d.nSecPerVPg;
    pInfo->nLogSctsPerUnit = d.nSecPerSBlk;
    pInfo->nTotalLogScts = 0;
    pInfo->nTotalLogUnits = 0;
    for (uint32_t i = 0; i < p->nNumZone; ++i) {
        pInfo->nTotalLogScts += c->stRI.aZone[p->nZoneID + i].nNumUserScts;
        pInfo->nTotalLogUnits += c->stRI.aZone[p->nZoneID + i].nNumUserBlks;
    }
}

// The zones of a cluster that nothing holds open any more: flushed unless the cluster is
// locked (its flash stays as it is), and closed in RAM even when a flush fails. A cluster
// object outlives its close, and one with an open zone counts as mounted: the next open or
// format must find it unmounted and read or lay it out afresh, never flush what it held.
VLXResult CloseClusterZones(STLPart* pFirst, bool bFlush)
{
    STLClstObj* c = VLX_STL_GetClstObj(pFirst->nClstID);
    VLXResult r = VLX_STL_SUCCESS;
    for (uint32_t i = 0; c != nullptr && i < STL_MAX_ZONES; ++i) {
        STLZoneObj* z = &c->astZone[i];
        const VLXResult rz = bFlush && i < c->stRI.nNumZone ? VLX_STL_CloseZone(z) : VLX_STL_SUCCESS;
        z->bOpened = false;
        if (r == VLX_STL_SUCCESS)
            r = rz;
    }
    return r;
}

VLXResult MountCluster(STLPart* p)
{
    STLPart* pFirst = p->pst1stPart;
    VLXResult r = VLX_STL_InitCluster(p->nClstID, p->nVolID, &pFirst->stClstEV);
    if (r != VLX_STL_SUCCESS)
        return r;
    pFirst->stClstEV.nECDiffThreshold = 1000;
    uint32_t aBlks[STL_MAX_ZONES] = {};
    const uint32_t nZones = ZoneBlocks(pFirst, aBlks);
    bool bLock = false;
    r = VLX_STL_OpenCluster(VLX_STL_GetClstObj(p->nClstID), nZones, &bLock);
    if (r != VLX_STL_SUCCESS) {
        CloseClusterZones(pFirst, true);
        return r;
    }
    if (bLock)
        ForClusterParts(pFirst, [](STLPart* q) { q->nOpenFlag |= VLX_STL_FLAG_LOCK_PARTITION; });
    return VLX_STL_SUCCESS;
}

// A zone's run of sectors: the cluster, the zone, the run inside its user sectors (and a
// buffer where one is wanted), the zone open.
VLXResult CheckZoneRun(uint32_t nClstID, uint32_t nZoneID, uint32_t nLsn, uint32_t nNumOfScts, bool bBufOk)
{
    const STLClstObj* c = VLX_STL_GetClstObj(nClstID);
    if (c == nullptr)
        return VLX_STL_INVALID_VOLUME_ID;
    if (nZoneID >= c->stRI.nNumZone)
        return VLX_STL_INVALID_PARTITION_ID;
    const STLZoneObj* z = &c->astZone[nZoneID];
    const uint32_t nUser = z->pstZI->nNumUserScts;
    if (!bBufOk || nNumOfScts == 0 || nLsn >= nUser || nNumOfScts > nUser - nLsn)
        return VLX_STL_INVALID_PARAM;
    return z->bOpened ? VLX_STL_SUCCESS : VLX_STL_PARTITION_NOT_OPENED;
}

STLZoneObj* ZoneOf(uint32_t nClstID, uint32_t nZoneID) { return &VLX_STL_GetClstObj(nClstID)->astZone[nZoneID]; }

VLXResult ReadOp(uint32_t nClstID, uint32_t nZoneID, uint32_t nLsn, uint32_t n, uint8_t* pBuf, uint32_t)
{
    const VLXResult r = VLX_STL_CheckArguments(nClstID, nZoneID, nLsn, n, pBuf);
    return r != VLX_STL_SUCCESS ? r : VLX_STL_ReadZone(ZoneOf(nClstID, nZoneID), nLsn, n, pBuf);
}

// A failed change locks the cluster (VLX_STL_LockOnFailure).
VLXResult WriteOp(uint32_t nClstID, uint32_t nZoneID, uint32_t nLsn, uint32_t n, uint8_t* pBuf, uint32_t)
{
    const VLXResult r = VLX_STL_CheckArguments(nClstID, nZoneID, nLsn, n, pBuf);
    if (r != VLX_STL_SUCCESS)
        return r;
    STLZoneObj* z = ZoneOf(nClstID, nZoneID);
    return VLX_STL_LockOnFailure(z, VLX_STL_WriteZone(z, nLsn, n, pBuf));
}

VLXResult DeleteOp(uint32_t nClstID, uint32_t nZoneID, uint32_t nLsn, uint32_t n, uint8_t*, uint32_t)
{
    const VLXResult r = CheckZoneRun(nClstID, nZoneID, nLsn, n, true);
    if (r != VLX_STL_SUCCESS)
        return r;
    STLZoneObj* z = ZoneOf(nClstID, nZoneID);
    return VLX_STL_LockOnFailure(z, VLX_STL_DeleteZone(z, nLsn, n));
}

// The partition of a read, write or delete: open, the run inside it, and for changes
// writable. The whole run is checked before any zone sees a part of it.
VLXResult PartForIO(uint32_t nVol, uint32_t nPartID, uint32_t nLsn, uint32_t n, bool bChange, STLPart** pp)
{
    VLXResult r = CheckCommon(nVol, nPartID);
    if (r != VLX_STL_SUCCESS)
        return r;
    STLPart* p = GetSTLPart(nVol, nPartID);
    if (p->nPart == STL_NO_PART || p->nOpenCnt == 0)
        return VLX_STL_PARTITION_NOT_OPENED;
    VLXStlInfo info{};
    FillInfo(p, &info);
    if (n == 0 || nLsn >= info.nTotalLogScts || n > info.nTotalLogScts - nLsn)
        return VLX_STL_INVALID_PARAM;
    if (bChange && (p->pst1stPart->nOpenFlag & VLX_STL_FLAG_RO_PARTITION))
        return VLX_STL_PARTITION_READ_ONLY;
    if (bChange && (p->pst1stPart->nOpenFlag & VLX_STL_FLAG_LOCK_PARTITION))
        return VLX_STL_PARTITION_LOCKED;
    *pp = p;
    return VLX_STL_SUCCESS;
}

bool OutBufferOk(const uint8_t* pOut, uint32_t nLenOut, const uint32_t* pRet)
{
    return pOut != nullptr && nLenOut >= 4 && pRet != nullptr;
}

VLXResult PutWord(uint8_t* pOut, uint32_t nLenOut, uint32_t* pRet, uint32_t v)
{
    if (!OutBufferOk(pOut, nLenOut, pRet))
        return VLX_STL_INVALID_PARAM;
    le32_put(pOut, v);
    *pRet = 4;
    return VLX_STL_SUCCESS;
}

// The erase-count codes answer from the mounted cluster.
VLXResult ECntControl(const STLPart* p, uint32_t nCode, uint8_t* pOut, uint32_t nLenOut, uint32_t* pRet)
{
    if (!OutBufferOk(pOut, nLenOut, pRet))
        return VLX_STL_INVALID_PARAM;
    if (p->nPart == STL_NO_PART || !ClusterOpen(p->pst1stPart))
        return VLX_STL_PARTITION_NOT_OPENED;
    const STLClstObj* c = VLX_STL_GetClstObj(p->nClstID);
    if (nCode == VLX_STL_IOCTL_GET_ECNT_BUFFER_SIZE)
        return PutWord(pOut, nLenOut, pRet, VLX_STL_ClusterECntEntries(c));
    *pRet = VLX_STL_ReadClusterECnt(c, pOut, nLenOut);
    return VLX_STL_SUCCESS;
}

}  // namespace

VLXResult VLX_STL_CheckArguments(uint32_t nClstID, uint32_t nZoneID, uint32_t nLsn, uint32_t nNumOfScts,
                                 const uint8_t* pBuf)
{
    return CheckZoneRun(nClstID, nZoneID, nLsn, nNumOfScts, pBuf != nullptr);
}

VLXResult VLX_STL_Init()
{
    if (g_bInit)
        return VLX_STL_ALREADY_INITIALIZED;
    const VLXResult r = VLX_BML_Init(0);
    if (r != VLX_BML_SUCCESS && r != VLX_BML_ALREADY_INITIALIZED)
        return r;
    ResetSTLParts();
    g_anVolOpen[0] = g_anVolOpen[1] = 0;
    g_bInit = true;
    return VLX_STL_SUCCESS;
}

namespace {

// Opens the block layer's volume (its failure is returned, nothing left open) and finds
// the partition in the table; once `*pbVolOpened` is set the caller closes the volume.
VLXResult OpenVolumeForPart(uint32_t nVol, uint32_t nPartID, STLPart** pp, bool* pbVolOpened)
{
    const VLXResult r = VLX_BML_Open(nVol, 0);
    *pbVolOpened = r == VLX_BML_SUCCESS;
    if (!*pbVolOpened)
        return r;
    *pp = GetSTLPart(nVol, nPartID);
    if (g_anVolOpen[nVol] == 0)
        if (const VLXResult env = SetSTLEnv(nVol); env != VLX_STL_SUCCESS)
            return env;
    return (*pp)->nPart == STL_NO_PART ? VLX_STL_INVALID_PARTITION_ID : VLX_STL_SUCCESS;
}

}  // namespace

VLXResult VLX_STL_Format(uint32_t nVol, uint32_t nPartID, const VLXStlFmtInfo* pstFmtInfo)
{
    VLXResult r = CheckCommon(nVol, nPartID);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (pstFmtInfo == nullptr)
        return VLX_STL_INVALID_PARAM;
    STLPart* p = nullptr;
    bool bVolOpened = false;
    r = OpenVolumeForPart(nVol, nPartID, &p, &bVolOpened);
    if (!bVolOpened)
        return r;
    if (r == VLX_STL_SUCCESS && p->pst1stPart != p)
        r = VLX_STL_PROHIBIT_FORMAT_BY_GWL;
    else if (r == VLX_STL_SUCCESS && ClusterOpen(p))
        r = VLX_STL_PARTITION_ALREADY_OPENED;
    else if (r == VLX_STL_SUCCESS && (p->nOpenFlag & VLX_STL_FLAG_RO_PARTITION))
        r = VLX_STL_PARTITION_READ_ONLY;
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_InitCluster(p->nClstID, nVol, &p->stClstEV);
    if (r == VLX_STL_SUCCESS) {
        uint32_t aBlks[STL_MAX_ZONES] = {};
        const uint32_t nZones = ZoneBlocks(p, aBlks);
        r = VLX_STL_FormatCluster(VLX_STL_GetClstObj(p->nClstID), nZones, aBlks, VLX_STL_FmtECsOf(*pstFmtInfo));
    }
    VLX_BML_Close(nVol, 0);
    return r;
}

VLXResult VLX_STL_Open(uint32_t nVol, uint32_t nPartID, VLXStlInfo* pstInfo, uint32_t nFlag)
{
    VLXResult r = CheckCommon(nVol, nPartID);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (pstInfo == nullptr)
        return VLX_STL_INVALID_PARAM;
    STLPart* p = nullptr;
    bool bVolOpened = false;
    r = OpenVolumeForPart(nVol, nPartID, &p, &bVolOpened);
    if (!bVolOpened)
        return r;
    if (r == VLX_STL_SUCCESS &&
        ((nFlag == VLX_STL_FLAG_OPEN_READONLY && p->nNumPart >= 2) ||
         (nFlag != 0 && nFlag != VLX_STL_FLAG_OPEN_READONLY && nFlag != VLX_STL_FLAG_OPEN_READWRITE)))
        r = VLX_STL_INVALID_PARAM;
    if (r == VLX_STL_SUCCESS && p->nOpenCnt != 0)
        r = VLX_STL_PARTITION_ALREADY_OPENED;
    STLPart* pFirst = p->pst1stPart;
    if (r == VLX_STL_SUCCESS && !ClusterOpen(pFirst)) {
        pFirst->nInitOpenFlag = pFirst->nOpenFlag;
        r = MountCluster(p);
        if (r == VLX_STL_SUCCESS && nFlag != 0)
            pFirst->nOpenFlag =
                (pFirst->nOpenFlag & VLX_STL_FLAG_LOCK_PARTITION) |
                (nFlag == VLX_STL_FLAG_OPEN_READONLY ? VLX_STL_FLAG_RO_PARTITION : VLX_STL_FLAG_RW_PARTITION);
    }
    if (r != VLX_STL_SUCCESS) {
        VLX_BML_Close(nVol, 0);
        return r;
    }
    ForClusterParts(pFirst, [pFirst](STLPart* q) {
        const RBWDevInfo& d = pFirst->stClstEV.stDevInfo;
        q->nBlkSft = d.nPagesPerSbShift + d.nSecPerVPgShift;
        q->nBlkMsk = (1u << q->nBlkSft) - 1;
        q->nOpenFlag = pFirst->nOpenFlag;
        q->stClstEV = pFirst->stClstEV;
    });
    FillInfo(p, pstInfo);
    ++p->nOpenCnt;
    ++g_anVolOpen[nVol];
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_Close(uint32_t nVol, uint32_t nPartID)
{
    VLXResult r = CheckCommon(nVol, nPartID);
    if (r != VLX_STL_SUCCESS)
        return r;
    STLPart* p = GetSTLPart(nVol, nPartID);
    if (p->nPart == STL_NO_PART || p->nOpenCnt == 0)
        return VLX_STL_PARTITION_NOT_OPENED;
    --p->nOpenCnt;
    STLPart* pFirst = p->pst1stPart;
    if (!ClusterOpen(pFirst)) {
        r = CloseClusterZones(pFirst, !(pFirst->nOpenFlag & VLX_STL_FLAG_LOCK_PARTITION));
        const uint32_t nInit = pFirst->nInitOpenFlag;
        ForClusterParts(pFirst, [nInit](STLPart* q) { q->nOpenFlag = nInit; });
    }
    --g_anVolOpen[nVol];
    const VLXResult rb = VLX_BML_Close(nVol, 0);
    if (r != VLX_STL_SUCCESS)
        return r;
    return rb == VLX_BML_SUCCESS ? VLX_STL_SUCCESS : rb;
}

VLXResult VLX_STL_Read(uint32_t nVol, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf)
{
    STLPart* p = nullptr;
    VLXResult r = PartForIO(nVol, nPartID, nLsn, nNumOfScts, false, &p);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (pBuf == nullptr)
        return VLX_STL_INVALID_PARAM;
    return VLX_STL_SplitToZones(p, nLsn, nNumOfScts, pBuf, 0, ReadOp);
}

VLXResult VLX_STL_Write(uint32_t nVol, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts, const uint8_t* pBuf,
                        uint32_t nFlag)
{
    VLXResult r = CheckCommon(nVol, nPartID);
    if (r != VLX_STL_SUCCESS)
        return r;
    if ((nFlag & VLX_STL_FLAG_WRITE_HOT_DATA) && (nFlag & VLX_STL_FLAG_WRITE_COLD_DATA))
        return VLX_STL_INVALID_PARAM_FLAG;
    STLPart* p = nullptr;
    r = PartForIO(nVol, nPartID, nLsn, nNumOfScts, true, &p);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (pBuf == nullptr)
        return VLX_STL_INVALID_PARAM;
    // The zone work only reads the buffer.
    return VLX_STL_SplitToZones(p, nLsn, nNumOfScts, const_cast<uint8_t*>(pBuf), 0, WriteOp);
}

VLXResult VLX_STL_Delete(uint32_t nVol, uint32_t nPartID, uint32_t nLsn, uint32_t nNumOfScts)
{
    STLPart* p = nullptr;
    const VLXResult r = PartForIO(nVol, nPartID, nLsn, nNumOfScts, true, &p);
    if (r != VLX_STL_SUCCESS)
        return r;
    return VLX_STL_SplitToZones(p, nLsn, nNumOfScts, nullptr, 0, DeleteOp);
}

VLXResult VLX_STL_IOCtl(uint32_t nVol, uint32_t nPartID, uint32_t nCode, const uint8_t* pBufIn, uint32_t nLenIn,
                        uint8_t* pBufOut, uint32_t nLenOut, uint32_t* pBytesReturned)
{
    VLXResult r = CheckCommon(nVol, nPartID);
    if (r != VLX_STL_SUCCESS)
        return r;
    STLPart* p = GetSTLPart(nVol, nPartID);
    const STLClstObj* c = p->nPart == STL_NO_PART ? nullptr : VLX_STL_GetClstObj(p->nClstID);
    switch (nCode) {
        case VLX_STL_IOCTL_GET_WL_THRESHOLD:
            return PutWord(pBufOut, nLenOut, pBytesReturned, 2 * p->stClstEV.nECDiffThreshold);
        case VLX_STL_IOCTL_LOG_SECTS: {
            if (c == nullptr)
                return VLX_STL_PARTITION_NOT_OPENED;
            VLXStlInfo info{};
            FillInfo(p, &info);
            return PutWord(pBufOut, nLenOut, pBytesReturned, info.nTotalLogScts);
        }
        case VLX_STL_IOCTL_READ_ECNT:
        case VLX_STL_IOCTL_GET_ECNT_BUFFER_SIZE: return ECntControl(p, nCode, pBufOut, nLenOut, pBytesReturned);
        case VLX_STL_IOCTL_PAGE_SIZE:
            return PutWord(pBufOut, nLenOut, pBytesReturned, p->stClstEV.stDevInfo.nSecPerVPg * VLX_STL_SECTOR_SIZE);
        case VLX_STL_IOCTL_CHANGE_PART_ATTR: {
            if (pBufIn == nullptr || nLenIn < 4)
                return VLX_STL_INVALID_PARAM;
            if (pBytesReturned != nullptr)
                *pBytesReturned = 0;
            return VLX_STL_ChangePartAttr(nVol, nPartID, le32_get(pBufIn));
        }
        case VLX_STL_IOCTL_RESET_STATS:
        case VLX_STL_IOCTL_GET_STATS:
        case VLX_STL_IOCTL_FLUSH_WB: return VLX_STL_ERROR;
        default: return VLX_STL_INVALID_PARAM;
    }
}

VLXResult VLX_STL_ChangePartAttr(uint32_t nVol, uint32_t nPartID, uint32_t nNewAttr)
{
    VLXResult r = CheckCommon(nVol, nPartID);
    if (r != VLX_STL_SUCCESS)
        return r;
    STLPart* p = GetSTLPart(nVol, nPartID);
    if (p->nPart == STL_NO_PART)
        return VLX_STL_INVALID_PARTITION_ID;
    if (p->nNumPart > 1)
        return VLX_STL_PARTITION_ERROR;
    if (p->nOpenFlag & VLX_STL_FLAG_LOCK_PARTITION)
        return VLX_STL_PARTITION_LOCKED;
    const bool bToRO = nNewAttr == VLX_STL_FLAG_OPEN_READONLY;
    if (!bToRO && nNewAttr != VLX_STL_FLAG_OPEN_READWRITE)
        return VLX_STL_INVALID_PARAM;
    if (bToRO == ((p->nOpenFlag & VLX_STL_FLAG_RO_PARTITION) != 0))
        return VLX_STL_SUCCESS;
    uint8_t req[8];
    le32_put(req, nPartID);
    le32_put(req + 4, bToRO ? uint32_t(VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCK) : uint32_t(VLX_BML_PI_ATTR_RW));
    r = VLX_BML_IOCtl(nVol, VLX_BML_IOCTL_CHANGE_PART_ATTR, req, sizeof req, nullptr, 0, nullptr);
    if (r != VLX_BML_SUCCESS)
        return VLX_STL_ERROR;
    p->nOpenFlag ^= VLX_STL_FLAG_RO_PARTITION | VLX_STL_FLAG_RW_PARTITION;
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_LockPartition(uint32_t nClstID)
{
    if (nClstID >= STL_MAX_CLUSTERS || VLX_STL_GetClstObj(nClstID) == nullptr)
        return VLX_STL_INVALID_PARAM;
    const uint32_t nVol = nClstID / VLX_MAX_STL_PARTITIONS;
    bool bFound = false;
    for (uint32_t id = VLX_PARTID_STL0; id <= VLX_PARTID_STL7; ++id) {
        STLPart* p = GetSTLPart(nVol, id);
        if (p->nPart != STL_NO_PART && p->nClstID == nClstID) {
            p->nOpenFlag |= VLX_STL_FLAG_LOCK_PARTITION;
            bFound = true;
        }
    }
    return bFound ? VLX_STL_SUCCESS : VLX_STL_INVALID_PARTITION_ID;
}

VLXResult VLX_STL_Defragment_Safe(uint32_t nVol, uint32_t nPartID, uint32_t nBlkBound)
{
    VLXResult r = CheckCommon(nVol, nPartID);
    if (r != VLX_STL_SUCCESS)
        return r;
    STLPart* p = GetSTLPart(nVol, nPartID);
    if (p->nPart == STL_NO_PART || p->nOpenCnt == 0)
        return VLX_STL_PARTITION_NOT_OPENED;
    if (p->pst1stPart != p)
        return VLX_STL_ALREADY_DEFRAGMENTED;
    STLClstObj* c = VLX_STL_GetClstObj(p->nClstID);
    return VLX_STL_LockOnFailure(&c->astZone[0], VLX_STL_DefragmentClusterSafe(c, nBlkBound));
}
