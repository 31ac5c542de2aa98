// A node's data transfer: a partial head, whole runs of consecutive clusters in one request
// each, and a partial tail; and the cache of the last run of clusters a node used.
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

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
                 uint8_t* pBuff, uint32_t dwRWFlag, QFatCacheFlag dwFlag, ComCxt* pCxt)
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

}  // namespace

int32_t qfat_node_readWriteInit(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, QFatVC* pVC,
                                uint32_t dwRWFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt)
{
    if (dwSize == 0)
        return 0;
    QFatVol* pVol = pNode->pVol;
    uint32_t cs = ClusterSize(pVol), dwBits = ClusterBits(pVol);
    Cursor c{pNode, pVC, pCxt};
    uint32_t dwCluster = 0;
    QFatErr r = ClusterAt(c, dwOffset, &dwCluster);
    if (r < 0)
        return r;
    if (!IsDataCluster(VI(pNode), dwCluster))
        return QFAT_EFAT;
    uint32_t dwDone = 0, dwPos = dwOffset;
    NodePAL pal{NODE_PAL_INVALID, 0, 0};
    while (dwDone < dwSize) {
        uint32_t dwIn = dwPos & (cs - 1), dwLeft = dwSize - dwDone, dwRun = 1, n;
        if (dwIn != 0 || dwLeft < cs) {
            n = cs - dwIn < dwLeft ? cs - dwIn : dwLeft;
        } else {
            r = ConsecutiveRun(c, dwCluster, dwLeft >> dwBits, &dwRun);
            if (r < 0)
                return r;
            n = dwRun << dwBits;
        }
        int32_t t = Transfer(pNode, dwCluster, dwIn, n, dwRun, pBuff == nullptr ? nullptr : pBuff + dwDone, dwRWFlag,
                             dwCacheFlag, pCxt);
        if (t < 0)
            return t;
        if (t == 0)
            return QFAT_ENOSPC;
        pal = {dwPos & ~(cs - 1), dwCluster, dwRun};
        dwDone += n;
        dwPos += n;
        dwCluster += dwRun - 1;
        if (dwDone < dwSize) {
            r = NextCluster(c, dwCluster, &dwCluster);
            if (r < 0)
                return r;
        }
    }
    qfat_node_setPAL(pNode, &pal);
    return static_cast<int32_t>(dwDone);
}

void qfat_node_resetPAL(QFatNode* pNode) { pNode->stPAL = {NODE_PAL_INVALID, 0, 0}; }

void qfat_node_getPAL(const QFatNode* pNode, NodePAL* pPAL) { *pPAL = pNode->stPAL; }

void qfat_node_setPAL(QFatNode* pNode, const NodePAL* pNew)
{
    if (pNew->dwOffset == NODE_PAL_INVALID || pNew->dwCount == 0)
        return;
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
