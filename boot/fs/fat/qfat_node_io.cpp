// A node's data transfer: a partial head, whole runs of consecutive clusters in one request
// each, and a partial tail; and the cache of the last run of clusters a node used.
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

// Unaligned reads up to this size try one sector request first.
constexpr uint32_t kSectorPathReadLimit = 0x8000;

struct Cursor {
    QFatNode* pNode;
    QFatVC* pVC;
    ComCxt* pCxt;
};

QFatErr ClusterAt(Cursor& c, uint32_t dwOffset, uint32_t* pdwCluster)
{
    if (c.pVC != nullptr && !VC_IS_EMPTY(c.pVC) && c.pVC->dwClusterOffset != VC_NO_OFFSET) {
        int32_t dwIndex = 0;
        if (qfat_com_lookupOffsetInVC(dwOffset, c.pVC, &dwIndex, pdwCluster, ClusterBits(c.pNode->pVol)) >= 0)
            return QFAT_OK;
    }
    return qfat_misc_getClusterOfOffset(c.pNode, dwOffset, pdwCluster, nullptr, c.pCxt);
}

QFatErr NextCluster(Cursor& c, uint32_t dwCluster, uint32_t* pdwNext)
{
    if (c.pVC != nullptr && !VC_IS_EMPTY(c.pVC)) {
        int32_t dwIndex = 0;
        if (qfat_com_lookupNextClusterInVC(dwCluster, c.pVC, &dwIndex, pdwNext) >= 0)
            return QFAT_OK;
    }
    QFatErr r = qfat_misc_getNextCluster(c.pNode, dwCluster, pdwNext, c.pCxt);
    if (r < 0)
        return r;
    const FatVolInfo* pVI = VI(c.pNode);
    return IsEndOfChain(pVI, *pdwNext) || !IsDataCluster(pVI, *pdwNext) ? QFAT_EFAT : QFAT_OK;
}

// The data cluster holding dwOffset; QFAT_EFAT when the chain gives none.
QFatErr DataClusterAt(Cursor& c, uint32_t dwOffset, uint32_t* pdwCluster)
{
    QFatErr r = ClusterAt(c, dwOffset, pdwCluster);
    if (r < 0)
        return r;
    return IsDataCluster(VI(c.pNode), *pdwCluster) ? QFAT_OK : QFAT_EFAT;
}

// Whole clusters from dwCluster that follow one another on the disk, at most dwWant.
QFatErr ConsecutiveRun(Cursor& c, uint32_t dwCluster, uint32_t dwWant, uint32_t* pdwRun)
{
    uint32_t dwRun = 1;
    while (dwRun < dwWant) {
        uint32_t dwNext = 0;
        QFatErr r = NextCluster(c, dwCluster + dwRun - 1, &dwNext);
        if (r < 0)
            return r;
        if (dwNext != dwCluster + dwRun)
            break;
        ++dwRun;
    }
    *pdwRun = dwRun;
    return QFAT_OK;
}

int32_t Transfer(QFatNode* pNode, uint32_t dwCluster, uint32_t dwInOffset, uint32_t dwSize, uint32_t dwRun,
                 uint8_t* pBuff, QFatRWFlag dwRWFlag, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    bool bWhole = dwInOffset == 0 && dwSize == dwRun << ClusterBits(pVol);
    if (dwRWFlag & QFAT_RW_INIT) {
        if (bWhole) {
            int32_t r = qfat_initCluster(pVol, pNode, dwCluster, dwRun, dwFlag, pCxt);
            return r < 0 ? r : static_cast<int32_t>(dwSize);
        }
        return qfat_initPartialCluster(pVol, pNode, dwCluster, dwInOffset, dwSize, dwFlag, pCxt);
    }
    bool bRead = (dwRWFlag & QFAT_RW_READ) != 0;
    if (bWhole) {
        int32_t r = qfat_readWriteCluster(pVol, pNode, dwCluster, pBuff, dwRun, bRead, dwFlag, pCxt);
        return r < 0 ? r : static_cast<int32_t>(dwSize);
    }
    return qfat_readWritePartialCluster(pVol, pNode, dwCluster, dwInOffset, dwSize, pBuff, bRead, dwFlag, pCxt);
}

// One piece of a transfer: where it starts in the file and the buffer, and the run of
// clusters it used last, which the node's position cache learns at the end.
struct Piece {
    Cursor& c;
    QFatRWFlag dwRWFlag;
    QFatCacheFlag dwFlag;
    NodePAL stLearnt{NODE_PAL_INVALID, 0, 0};
    uint8_t* At(uint8_t* pBuff, uint32_t dwDone) const { return pBuff == nullptr ? nullptr : pBuff + dwDone; }
};

// A partial cluster: from dwOffset to the end of its cluster, or dwSize bytes if fewer.
int32_t _readWriteHeadTail(Piece& p, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize)
{
    QFatNode* pNode = p.c.pNode;
    uint32_t cs = ClusterSize(pNode->pVol), dwIn = dwOffset & (cs - 1);
    uint32_t dwCluster = 0;
    QFatErr r = DataClusterAt(p.c, dwOffset, &dwCluster);
    if (r < 0)
        return r;
    uint32_t n = cs - dwIn < dwSize ? cs - dwIn : dwSize;
    int32_t t = Transfer(pNode, dwCluster, dwIn, n, 1, pBuff, p.dwRWFlag, p.dwFlag, p.c.pCxt);
    if (t > 0)
        p.stLearnt = {dwOffset - dwIn, dwCluster, 1};
    return t;
}

// dwClusters whole clusters from a cluster-aligned offset, each run of consecutive ones in
// one request; a chain that ends before them is QFAT_EFAT.
int32_t _readWriteBody(Piece& p, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwClusters)
{
    QFatNode* pNode = p.c.pNode;
    uint32_t dwBits = ClusterBits(pNode->pVol);
    uint32_t dwCluster = 0;
    QFatErr r = DataClusterAt(p.c, dwOffset, &dwCluster);
    if (r < 0)
        return r;
    uint32_t dwDone = 0;
    while (dwDone < dwClusters) {
        uint32_t dwRun = 1;
        r = ConsecutiveRun(p.c, dwCluster, dwClusters - dwDone, &dwRun);
        if (r < 0)
            return r;
        int32_t t = Transfer(pNode, dwCluster, 0, dwRun << dwBits, dwRun, p.At(pBuff, dwDone << dwBits), p.dwRWFlag,
                             p.dwFlag, p.c.pCxt);
        if (t < 0)
            return t;
        p.stLearnt = {dwOffset + (dwDone << dwBits), dwCluster, dwRun};
        dwDone += dwRun;
        if (dwDone < dwClusters) {
            r = NextCluster(p.c, dwCluster + dwRun - 1, &dwCluster);
            if (r < 0)
                return r;
        }
    }
    return static_cast<int32_t>(dwClusters << dwBits);
}

// Reads the sectors holding [dwOffset, dwOffset + dwSize) of consecutive clusters from
// dwCluster in one request, through a buffer of the engine's heap; 0 when there is none.
int32_t _readWriteSectors(Piece& p, uint32_t dwCluster, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize)
{
    QFatNode* pNode = p.c.pNode;
    FatVolInfo* pVI = VI(pNode);
    uint32_t dwIn = dwOffset & (ClusterSize(pNode->pVol) - 1), dwBits = pVI->wSectorSizeBits;
    uint32_t dwFirst = FirstSectorOfCluster(pVI, dwCluster) + (dwIn >> dwBits);
    uint32_t dwCount = ((dwIn + dwSize - 1) >> dwBits) - (dwIn >> dwBits) + 1;
    uint32_t dwBytes = dwCount << dwBits;
    auto* pTemp = static_cast<uint8_t*>(qfat_common_allocMem(dwBytes, 0));
    if (pTemp == nullptr)
        return 0;
    QFatCacheInfo ci{pNode, pVI->pDevice, nullptr};
    int32_t r =
        QFATFS_ReadWriteSectors(pVI, dwFirst, static_cast<int32_t>(dwCount), pTemp, p.dwFlag, &ci, true, p.c.pCxt);
    if (r >= 0) {
        for (uint32_t i = 0; i < dwSize; ++i)
            pBuff[i] = pTemp[(dwIn & static_cast<uint32_t>(pVI->wSectorSizeMask)) + i];
        r = static_cast<int32_t>(dwSize);
    }
    qfat_common_freeMem(pTemp, dwBytes);
    return r;
}

// The whole request as one sector transfer, when the clusters it spans follow one another
// on the disk; 0 when they do not, and the caller goes cluster by cluster.
int32_t _readWriteWhole(Piece& p, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize)
{
    QFatNode* pNode = p.c.pNode;
    uint32_t cs = ClusterSize(pNode->pVol), dwIn = dwOffset & (cs - 1);
    uint32_t n = (dwIn + dwSize + cs - 1) >> ClusterBits(pNode->pVol);
    uint32_t dwCluster = 0, dwRun = 0;
    QFatErr r = DataClusterAt(p.c, dwOffset, &dwCluster);
    if (r < 0)
        return r;
    r = ConsecutiveRun(p.c, dwCluster, n, &dwRun);
    if (r < 0)
        return r;
    if (dwRun < n)
        return 0;
    int32_t t;
    if (p.dwRWFlag & QFAT_RW_READ) {
        t = _readWriteSectors(p, dwCluster, dwOffset, pBuff, dwSize);
    } else {
        QFatCacheInfo ci{pNode, VI(pNode)->pDevice, nullptr};
        t = QFATFS_ReadWritePartialCluster(VI(pNode), dwCluster, dwIn, dwSize, pBuff, false, p.dwFlag, &ci, p.c.pCxt,
                                           true);
    }
    if (t > 0)
        p.stLearnt = {dwOffset - dwIn, dwCluster, n};
    return t;
}

}  // namespace

int32_t qfat_node_readWriteInit(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, QFatVC* pVC,
                                QFatRWFlag dwRWFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    if (dwSize == 0)
        return 0;
    uint32_t cs = ClusterSize(pNode->pVol), dwBits = ClusterBits(pNode->pVol);
    Cursor c{pNode, pVC, pCxt};
    Piece p{c, dwRWFlag, dwCacheFlag};
    uint32_t dwDone = 0;
    if (dwOffset & (cs - 1)) {
        bool bDirectWrite = (dwRWFlag & QFAT_RW_WRITE) && (dwCacheFlag & QFAT_CACHE_DIRECT_IO) != 0;
        bool bSmallRead = (dwRWFlag & QFAT_RW_READ) && dwSize <= kSectorPathReadLimit;
        int32_t t = 0;
        if (bDirectWrite || bSmallRead) {
            t = _readWriteWhole(p, dwOffset, pBuff, dwSize);
            if (t < 0)
                return t;
        }
        if (t == 0)
            t = _readWriteHeadTail(p, dwOffset, pBuff, dwSize);
        if (t < 0)
            return t;
        if (t == 0)
            return QFAT_ENOSPC;
        dwDone = static_cast<uint32_t>(t);
    }
    uint32_t dwClusters = (dwSize - dwDone) >> dwBits;
    if (dwDone < dwSize && dwClusters > 0) {
        int32_t t = _readWriteBody(p, dwOffset + dwDone, p.At(pBuff, dwDone), dwClusters);
        if (t < 0)
            return t;
        dwDone += static_cast<uint32_t>(t);
    }
    if (dwDone < dwSize) {
        int32_t t = _readWriteHeadTail(p, dwOffset + dwDone, p.At(pBuff, dwDone), dwSize - dwDone);
        if (t < 0)
            return t;
        if (t == 0 && dwDone == 0)
            return QFAT_ENOSPC;
        dwDone += static_cast<uint32_t>(t);
    }
    qfat_node_setPAL(pNode, &p.stLearnt);
    return static_cast<int32_t>(dwDone);
}

void qfat_node_initPAL(QFatNode* pNode) { pNode->stPAL = {NODE_PAL_INVALID, 0, 0}; }

void qfat_node_getPAL(const QFatNode* pNode, NodePAL* pPAL)
{
    qfat_lock_getAtomic();
    *pPAL = pNode->stPAL;
    qfat_lock_putAtomic();
}

namespace {

void MergePAL(QFatNode* pNode, const NodePAL* pNew)
{
    NodePAL& old = pNode->stPAL;
    uint64_t cs = ClusterSize(pNode->pVol);
    if (old.dwOffset == NODE_PAL_INVALID) {
        old = *pNew;
        return;
    }
    uint64_t ao = old.dwOffset, lo = ao + old.dwCount * cs - 1;
    uint64_t an = pNew->dwOffset, ln = an + pNew->dwCount * cs - 1;
    bool bCovers = an <= ao && ln >= lo;
    bool bApart = lo + 1 < an || ln + 1 < ao;
    if (bCovers || bApart) {
        old = *pNew;
        return;
    }
    if (an >= ao && ln <= lo)
        return;
    // A new run that continues the old one (same clusters where they overlap) extends it.
    auto clusterAt = [cs](const NodePAL& p, uint64_t off) {
        return p.dwCluster + static_cast<uint32_t>((off - p.dwOffset) / cs);
    };
    bool bExtendsEnd = (an >= ao && an <= lo && pNew->dwCluster == clusterAt(old, an)) ||
                       (an == lo + 1 && pNew->dwCluster == old.dwCluster + old.dwCount);
    if (bExtendsEnd) {
        old.dwCount = static_cast<uint32_t>((ln - ao + 1) / cs);
        return;
    }
    bool bExtendsStart = (ln >= ao && ln <= lo && old.dwCluster == clusterAt(*pNew, ao)) ||
                         (ln + 1 == ao && pNew->dwCluster + pNew->dwCount == old.dwCluster);
    if (bExtendsStart) {
        old = {pNew->dwOffset, pNew->dwCluster, static_cast<uint32_t>((lo - an + 1) / cs)};
        return;
    }
    old = *pNew;
}

}  // namespace

void qfat_node_setPAL(QFatNode* pNode, const NodePAL* pNew)
{
    if (pNew->dwOffset == NODE_PAL_INVALID || pNew->dwCount == 0)
        return;
    qfat_lock_getAtomic();
    MergePAL(pNode, pNew);
    qfat_lock_putAtomic();
}
