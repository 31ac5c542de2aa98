// Fast seek. An entry covers a stretch of a node's chain as up to eight runs of
// consecutive clusters; a node's entries are kept in ascending offset order. A map is only
// ever a shortcut: whatever it cannot answer, the caller walks in the FAT.
#include "qfat_addon_fastseek.h"

#include <new>

#include "fs/ess_dlist.h"
#include "qfatfs_api.h"

namespace {

constexpr uint16_t _GFS_VPE = QFAT_ADDON_GFS_VCE_PER_ENTRY;
constexpr uint16_t _GFS_PASS_THROUGH_ADD_COUNT = 0;  // 0: the entry count
constexpr uint16_t _GFS_PASS_THROUGH_HIT_TRIGGER = 100, _GFS_PASS_THROUGH_MISS_TRIGGER = 100;
constexpr uint32_t GFS_READ_AHEAD = 64;
constexpr int32_t GFS_BUILD_VC_RUNS = 128;

struct GFSNodeHead {
    EssDList dlEntries;
    EssDList dlFree;
    QFatNode* pNode;
};

struct _GFSEntry {
    EssDList dlLru;
    EssDList stDListNode;
    uint32_t dwOffset;
    uint32_t dwTotalClusterCount;
    uint16_t wValidEntryCount;
    QFatVCE* pVCE;
    GFSNodeHead* pHead;
};

struct _GFSNHStorage {
    GFSNodeHead stHeads[QFAT_ADDON_GFS_NODE_COUNT];
};

struct _GFSMain {
    EssDList dlGFSELru;
    EssDList dlGFSEFree;
    _GFSEntry* pGFSE;
    QFatVCE* pRuns;
    _GFSNHStorage* slGFSNHS;
    EssDList dlFreeNodeHead;
    uint32_t dwReadAhead;
    uint16_t wPassThrough;
    uint16_t wEntryCount;
    uint16_t wHit, wMiss;
};

_GFSMain* g_pGFS = nullptr;

GFSNodeHead* HeadOf(QFatNode* pNode) { return static_cast<GFSNodeHead*>(pNode->stAddon.pGFS); }
uint32_t Bits(QFatNode* pNode) { return static_cast<uint32_t>(pNode->pVol->stVolInfo.dwClusterSizeBits); }
uint32_t FirstIndex(const _GFSEntry* e, uint32_t dwBits) { return e->dwOffset >> dwBits; }
uint32_t EndIndex(const _GFSEntry* e, uint32_t dwBits) { return FirstIndex(e, dwBits) + e->dwTotalClusterCount; }
uint32_t LastClusterOf(const _GFSEntry* e)
{
    const QFatVCE& run = e->pVCE[e->wValidEntryCount - 1];
    return run.dwCluster + run.dwCount - 1;
}
_GFSEntry* EntryOfNodeLink(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, _GFSEntry, stDListNode); }

void _heuristicGFS(bool bHit)
{
    _GFSMain* m = g_pGFS;
    if (bHit && ++m->wHit > _GFS_PASS_THROUGH_HIT_TRIGGER && m->wPassThrough < m->wEntryCount) {
        ++m->wPassThrough;
        m->wHit = 0;
    } else if (!bHit && ++m->wMiss > _GFS_PASS_THROUGH_MISS_TRIGGER && m->wPassThrough > 0) {
        --m->wPassThrough;
        m->wMiss = 0;
    }
}

// An entry back to the free list; a node left without entries gives its head back.
void ReleaseEntry(_GFSEntry* e)
{
    GFSNodeHead* pHead = e->pHead;
    ESS_DLIST_DEL_INIT(&e->stDListNode);
    ESS_DLIST_MOVE_TAIL(&g_pGFS->dlGFSEFree, &e->dlLru);
    e->pHead = nullptr;
    e->wValidEntryCount = 0;
    e->dwTotalClusterCount = 0;
    if (pHead != nullptr && ESS_DLIST_IS_EMPTY(&pHead->dlEntries)) {
        pHead->pNode->stAddon.pGFS = nullptr;
        pHead->pNode->stAddon.dwFlag &= ~ADDON_NODE_GFS;
        pHead->pNode = nullptr;
        ESS_DLIST_ADD_TAIL(&g_pGFS->dlFreeNodeHead, &pHead->dlFree);
    }
}

// A free entry, or the least recently used one of any node, linked into the node's list
// after pPrev (at its front without one).
QFatErr _allocGFSE(QFatNode* pNode, _GFSEntry* pPrev, uint32_t dwOffset, _GFSEntry** ppEntry)
{
    _GFSMain* m = g_pGFS;
    EssDList* pLink =
        ESS_DLIST_IS_EMPTY(&m->dlGFSEFree) ? ESS_DLIST_GET_TAIL(&m->dlGFSELru) : ESS_DLIST_GET_TAIL(&m->dlGFSEFree);
    _GFSEntry* e = ESS_DLIST_GET_ENTRY(pLink, _GFSEntry, dlLru);
    if (e == pPrev)
        return QFAT_ENOMEM;
    if (e->pHead != nullptr)
        ReleaseEntry(e);
    GFSNodeHead* pHead = HeadOf(pNode);
    if (pHead == nullptr) {
        if (ESS_DLIST_IS_EMPTY(&m->dlFreeNodeHead))
            return QFAT_ENOMEM;
        pHead = ESS_DLIST_GET_ENTRY(ESS_DLIST_GET_TAIL(&m->dlFreeNodeHead), GFSNodeHead, dlFree);
        ESS_DLIST_DEL_INIT(&pHead->dlFree);
        ESS_DLIST_INIT(&pHead->dlEntries);
        pHead->pNode = pNode;
        pNode->stAddon.pGFS = pHead;
        pNode->stAddon.dwFlag |= ADDON_NODE_GFS;
    }
    e->pHead = pHead;
    e->dwOffset = dwOffset;
    e->dwTotalClusterCount = 0;
    e->wValidEntryCount = 0;
    if (pPrev != nullptr)
        ESS_DLIST_ADD(&pPrev->stDListNode, pPrev->stDListNode.pNext, &e->stDListNode);
    else
        ESS_DLIST_ADD_HEAD(&pHead->dlEntries, &e->stDListNode);
    ESS_DLIST_MOVE_HEAD(&m->dlGFSELru, &e->dlLru);
    *ppEntry = e;
    return QFAT_OK;
}

// Adds a run to an entry, joining it to the last run when it continues it; false when the
// entry has no run left.
bool AppendRun(_GFSEntry* e, const QFatVCE& run)
{
    if (e->wValidEntryCount > 0 && LastClusterOf(e) + 1 == run.dwCluster) {
        e->pVCE[e->wValidEntryCount - 1].dwCount += run.dwCount;
    } else {
        if (e->wValidEntryCount == _GFS_VPE)
            return false;
        e->pVCE[e->wValidEntryCount++] = run;
    }
    e->dwTotalClusterCount += run.dwCount;
    return true;
}

bool Covers(const _GFSEntry* e, uint32_t dwIndex, uint32_t dwBits)
{
    return FirstIndex(e, dwBits) <= dwIndex && dwIndex < EndIndex(e, dwBits);
}

// The node's entry covering the cluster index, else the last one ending before it.
_GFSEntry* FindEntry(GFSNodeHead* pHead, uint32_t dwIndex, uint32_t dwBits, bool* pbHit)
{
    *pbHit = false;
    _GFSEntry* pBefore = nullptr;
    if (pHead == nullptr)
        return nullptr;
    EssDList* pos = nullptr;
    ESS_DLIST_FOR_EACH(pos, &pHead->dlEntries)
    {
        _GFSEntry* e = EntryOfNodeLink(pos);
        if (Covers(e, dwIndex, dwBits)) {
            *pbHit = true;
            return e;
        }
        if (FirstIndex(e, dwBits) > dwIndex)
            break;
        pBefore = e;
    }
    return pBefore;
}

// Where the next entry after pPrev begins: building stops there so that the list stays in
// offset order.
uint32_t NextEntryIndex(QFatNode* pNode, _GFSEntry* pPrev, uint32_t dwBits)
{
    GFSNodeHead* pHead = HeadOf(pNode);
    if (pHead == nullptr)
        return UINT32_MAX;
    EssDList* pNext = pPrev != nullptr ? pPrev->stDListNode.pNext : pHead->dlEntries.pNext;
    return pNext == &pHead->dlEntries ? UINT32_MAX : FirstIndex(EntryOfNodeLink(pNext), dwBits);
}

struct BuildState {
    QFatNode* pNode;
    uint32_t dwBits, dwTarget;
    _GFSEntry* pEntry;  // the entry being filled
    _GFSEntry* pHit;    // the entry holding the target once built
    uint32_t dwPassed;
};

// Files one mapped run into entries, opening a new entry when the current one is full.
QFatErr FileRun(BuildState* s, uint32_t dwIndex, const QFatVCE& run)
{
    if (s->pEntry == nullptr || !AppendRun(s->pEntry, run)) {
        _GFSEntry* pPrev = s->pEntry;
        bool bPassOver = pPrev != nullptr && pPrev != s->pHit && s->dwPassed >= g_pGFS->wPassThrough;
        if (bPassOver) {
            // Too many stretches already passed on the way: this one is reused.
            pPrev->dwOffset = dwIndex << s->dwBits;
            pPrev->dwTotalClusterCount = 0;
            pPrev->wValidEntryCount = 0;
        } else {
            if (pPrev != nullptr && pPrev != s->pHit)
                ++s->dwPassed;
            QFatErr r = _allocGFSE(s->pNode, pPrev, dwIndex << s->dwBits, &s->pEntry);
            if (r < 0)
                return r;
        }
        AppendRun(s->pEntry, run);
    }
    if (s->pHit == nullptr && Covers(s->pEntry, s->dwTarget, s->dwBits))
        s->pHit = s->pEntry;
    return QFAT_OK;
}

// Maps the chain from the remembered entry (or the node's start) up to the target cluster
// and read-ahead clusters beyond it.
QFatErr _buildGFS(QFatNode* pNode, uint32_t dwOffset, uint32_t dwWant, _GFSEntry* pPrev, _GFSEntry** ppEntry,
                  ComCxt* pCxt)
{
    FatVolInfo* pVI = VI(pNode);
    BuildState s{pNode, Bits(pNode), dwOffset >> Bits(pNode), pPrev, nullptr, 0};
    uint32_t dwIndex = 0, dwCur = 0;
    if (pPrev != nullptr) {
        QFatErr r = QFATFS_GetNextCluster(pVI, LastClusterOf(pPrev), &dwCur, pCxt);
        if (r < 0)
            return r;
        dwIndex = EndIndex(pPrev, s.dwBits);
    } else {
        dwCur = pNode->dwCluster;
    }
    uint32_t dwAhead = dwWant > g_pGFS->dwReadAhead ? dwWant : g_pGFS->dwReadAhead;
    uint64_t llStop = static_cast<uint64_t>(s.dwTarget) + 1 + dwAhead;
    uint32_t dwNext = NextEntryIndex(pNode, pPrev, s.dwBits);
    if (dwNext < llStop)
        llStop = dwNext;
    LocalVC tmp(GFS_BUILD_VC_RUNS, pCxt);
    if (!tmp.Ok())
        return QFAT_ENOMEM;
    QFatVC* pVC = tmp.Get();
    while (IsDataCluster(pVI, dwCur) && dwIndex < llStop) {
        VC_INIT(pVC, VC_NO_OFFSET);
        QFatErr r = QFATFS_GetVectoredCluster(pVI, dwCur, static_cast<uint32_t>(llStop - dwIndex), pVC, false, pCxt);
        if (r < 0)
            return r;
        if (VC_IS_EMPTY(pVC))
            return QFAT_EFAT;
        for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
            r = FileRun(&s, dwIndex, pVC->pVCE[i]);
            if (r < 0)
                return r;
            dwIndex += pVC->pVCE[i].dwCount;
        }
        r = QFATFS_GetNextCluster(pVI, VC_LAST_CLUSTER(pVC), &dwCur, pCxt);
        if (r < 0)
            return r;
    }
    bool bHit = false;
    *ppEntry = FindEntry(HeadOf(pNode), s.dwTarget, s.dwBits, &bHit);
    return bHit ? QFAT_OK : QFAT_ENOENT;
}

QFatErr _getGFSE(QFatNode* pNode, uint32_t dwOffset, bool bBuild, uint32_t dwWant, _GFSEntry** ppEntry, ComCxt* pCxt)
{
    uint32_t dwBits = Bits(pNode);
    bool bHit = false;
    _GFSEntry* e = FindEntry(HeadOf(pNode), dwOffset >> dwBits, dwBits, &bHit);
    _heuristicGFS(bHit);
    if (bHit) {
        ESS_DLIST_MOVE_HEAD(&g_pGFS->dlGFSELru, &e->dlLru);
        *ppEntry = e;
        return QFAT_OK;
    }
    if (!bBuild) {
        *ppEntry = e;
        return QFAT_ENOENT;
    }
    if (e == nullptr && !IsDataCluster(VI(pNode), pNode->dwCluster))
        return QFAT_ENOENT;
    return _buildGFS(pNode, dwOffset, dwWant, e, ppEntry, pCxt);
}

// The run of an entry holding the offset and the byte offset where that run starts,
// searched from the nearer end.
QFatErr _getIndexOfOffsetGFS(const _GFSEntry* e, uint32_t dwOffset, uint32_t dwBits, int32_t* pdwRun,
                             uint32_t* pdwRunOffset)
{
    uint32_t dwIndex = (dwOffset - e->dwOffset) >> dwBits;
    if (dwOffset < e->dwOffset || dwIndex >= e->dwTotalClusterCount)
        return QFAT_ENOENT;
    uint32_t dwStart = 0;
    int32_t i = 0;
    if (dwIndex <= e->dwTotalClusterCount / 2) {
        while (dwStart + e->pVCE[i].dwCount <= dwIndex)
            dwStart += e->pVCE[i++].dwCount;
    } else {
        i = e->wValidEntryCount - 1;
        dwStart = e->dwTotalClusterCount - e->pVCE[i].dwCount;
        while (dwStart > dwIndex)
            dwStart -= e->pVCE[--i].dwCount;
    }
    *pdwRun = i;
    *pdwRunOffset = e->dwOffset + (dwStart << dwBits);
    return QFAT_OK;
}

QFatErr _resetFromGFS(QFatNode* pNode, uint32_t dwOffset)
{
    GFSNodeHead* pHead = HeadOf(pNode);
    if (g_pGFS == nullptr || pHead == nullptr)
        return QFAT_OK;
    uint32_t dwBits = Bits(pNode), dwCut = dwOffset >> dwBits;
    EssDList *pos = nullptr, *n = nullptr;
    ESS_DLIST_FOR_EACH_SAFE(pos, n, &pHead->dlEntries)
    {
        _GFSEntry* e = EntryOfNodeLink(pos);
        if ((static_cast<uint64_t>(EndIndex(e, dwBits) - 1) << dwBits) < dwOffset)
            continue;
        if (e->dwOffset >= dwOffset || dwCut <= FirstIndex(e, dwBits)) {
            ReleaseEntry(e);
            continue;
        }
        uint32_t dwKeep = dwCut - FirstIndex(e, dwBits), dwSeen = 0;
        uint16_t wRuns = 0;
        while (wRuns < e->wValidEntryCount && dwSeen < dwKeep) {
            QFatVCE& run = e->pVCE[wRuns++];
            if (dwSeen + run.dwCount > dwKeep)
                run.dwCount = dwKeep - dwSeen;
            dwSeen += run.dwCount;
        }
        e->wValidEntryCount = wRuns;
        e->dwTotalClusterCount = dwKeep;
    }
    return QFAT_OK;
}

}  // namespace

QFatErr qfat_fastseek_init(bool bForce)
{
    if (g_pGFS != nullptr && !bForce)
        return QFAT_EINIT_ALREADY;
    qfat_fastseek_terminate();
    _GFSMain* m = new (std::nothrow) _GFSMain{};
    if (m == nullptr)
        return QFAT_ENOMEM;
    m->pGFSE = new (std::nothrow) _GFSEntry[QFAT_ADDON_GFS_ENTRY_COUNT];
    m->pRuns = new (std::nothrow) QFatVCE[QFAT_ADDON_GFS_ENTRY_COUNT * _GFS_VPE];
    m->slGFSNHS = new (std::nothrow) _GFSNHStorage;
    g_pGFS = m;
    if (m->pGFSE == nullptr || m->pRuns == nullptr || m->slGFSNHS == nullptr) {
        qfat_fastseek_terminate();
        return QFAT_ENOMEM;
    }
    ESS_DLIST_INIT(&m->dlGFSELru);
    ESS_DLIST_INIT(&m->dlGFSEFree);
    ESS_DLIST_INIT(&m->dlFreeNodeHead);
    for (uint32_t i = 0; i < QFAT_ADDON_GFS_ENTRY_COUNT; ++i) {
        _GFSEntry* e = &m->pGFSE[i];
        *e = _GFSEntry{};
        e->pVCE = &m->pRuns[i * _GFS_VPE];
        ESS_DLIST_INIT(&e->stDListNode);
        ESS_DLIST_ADD_TAIL(&m->dlGFSEFree, &e->dlLru);
    }
    for (GFSNodeHead& h : m->slGFSNHS->stHeads) {
        h.pNode = nullptr;
        ESS_DLIST_INIT(&h.dlEntries);
        ESS_DLIST_ADD_TAIL(&m->dlFreeNodeHead, &h.dlFree);
    }
    m->dwReadAhead = GFS_READ_AHEAD;
    m->wEntryCount = static_cast<uint16_t>(QFAT_ADDON_GFS_ENTRY_COUNT);
    m->wPassThrough = _GFS_PASS_THROUGH_ADD_COUNT == 0 ? m->wEntryCount : _GFS_PASS_THROUGH_ADD_COUNT;
    return QFAT_OK;
}

QFatErr qfat_fastseek_terminate()
{
    if (g_pGFS == nullptr)
        return QFAT_OK;
    delete[] g_pGFS->pGFSE;
    delete[] g_pGFS->pRuns;
    delete g_pGFS->slGFSNHS;
    delete g_pGFS;
    g_pGFS = nullptr;
    return QFAT_OK;
}

QFatErr qfat_fastseek_umount(QFatVol*) { return QFAT_OK; }

QFatErr qfat_fastseek_initNode(QFatNode* pNode)
{
    pNode->stAddon.pGFS = nullptr;
    pNode->stAddon.dwFlag &= ~ADDON_NODE_GFS;
    return QFAT_OK;
}

QFatErr qfat_fastseek_terminateNode(QFatNode* pNode) { return _resetFromGFS(pNode, 0); }
QFatErr qfat_fastseek_deallocateGFSE(QFatNode* pNode) { return _resetFromGFS(pNode, 0); }

QFatErr qfat_fastseek_rename(QFatNode* pSrc, QFatNode* pDes, QFatNode*)
{
    _resetFromGFS(pSrc, 0);
    if (pDes != nullptr)
        _resetFromGFS(pDes, 0);
    return QFAT_OK;
}

QFatErr qfat_fastseek_afterRename(QFatNode* pSrc, QFatNode* pDes, QFatNode* pNew)
{
    qfat_fastseek_rename(pSrc, pDes, pNew);
    if (pNew != nullptr && pNew != pSrc && HeadOf(pNew) == nullptr)
        qfat_fastseek_initNode(pNew);
    return QFAT_OK;
}

QFatErr qfat_fastseek_resetFrom(QFatNode* pNode, uint32_t dwOffset) { return _resetFromGFS(pNode, dwOffset); }

QFatErr qfat_fastseek_getClusterOfOffset(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwCluster, uint32_t* pdwOffset,
                                         NodePAL* pPAL, ComCxt* pCxt)
{
    if (g_pGFS == nullptr)
        return QFAT_OK;
    *pdwCluster = pNode->dwCluster;
    *pdwOffset = 0;
    _GFSEntry* e = nullptr;
    QFatErr r = _getGFSE(pNode, dwOffset, true, 1, &e, pCxt);
    uint32_t dwBits = Bits(pNode);
    if (r >= 0) {
        int32_t i = 0;
        uint32_t dwRunOffset = 0;
        if (_getIndexOfOffsetGFS(e, dwOffset, dwBits, &i, &dwRunOffset) < 0)
            return QFAT_OK;
        const QFatVCE& run = e->pVCE[i];
        *pdwCluster = run.dwCluster + ((dwOffset - dwRunOffset) >> dwBits);
        *pdwOffset = dwOffset;
        if (pPAL != nullptr)
            *pPAL = NodePAL{dwRunOffset, run.dwCluster, run.dwCount};
        return QFAT_DONE;
    }
    if (r == QFAT_ENOENT) {
        bool bHit = false;
        e = FindEntry(HeadOf(pNode), dwOffset >> dwBits, dwBits, &bHit);
        if (e != nullptr && e->wValidEntryCount > 0) {
            *pdwCluster = LastClusterOf(e);
            *pdwOffset = (EndIndex(e, dwBits) - 1) << dwBits;
        }
        return QFAT_OK;
    }
    if (r == QFAT_ENOMEM || r == QFAT_EFAT)
        return QFAT_OK;
    return r;
}

namespace {

struct VectorRequest {
    QFatNode* pNode;
    QFatVC* pVC;
    uint32_t dwBits;
    uint32_t dwStart;      // byte offset of the next cluster wanted
    uint32_t dwRemaining;  // clusters still wanted
    NodePAL stLast;        // the run last appended
};

bool PastFileEnd(const VectorRequest& q)
{
    return !NodeIsDir(q.pNode) && (q.dwStart >= q.pNode->dwSize || q.dwStart == 0);
}

// Appends the entry's clusters from the request's start on, run by run; QFAT_DONE when the
// request is complete, QFAT_OK when the entry is used up, QFAT_ENOSPC when the vector is full.
QFatErr TakeFromEntry(VectorRequest& q, const _GFSEntry* e)
{
    int32_t i = 0;
    uint32_t dwRunOffset = 0;
    if (_getIndexOfOffsetGFS(e, q.dwStart, q.dwBits, &i, &dwRunOffset) < 0)
        return QFAT_OK;
    for (; i < e->wValidEntryCount; ++i) {
        const QFatVCE& run = e->pVCE[i];
        uint32_t dwSkip = (q.dwStart - dwRunOffset) >> q.dwBits;
        uint32_t n = run.dwCount - dwSkip < q.dwRemaining ? run.dwCount - dwSkip : q.dwRemaining;
        QFatVCE take{run.dwCluster + dwSkip, n};
        QFatVC* pVC = q.pVC;
        if (!VC_IS_EMPTY(pVC) && VC_LAST_CLUSTER(pVC) + 1 == take.dwCluster) {
            pVC->pVCE[pVC->dwValidEntryCount - 1].dwCount += n;
        } else {
            if (VC_IS_FULL(pVC))
                return QFAT_ENOSPC;
            pVC->pVCE[pVC->dwValidEntryCount++] = take;
        }
        pVC->dwTotalClusterCount += n;
        q.stLast = NodePAL{q.dwStart, take.dwCluster, n};
        q.dwStart += n << q.dwBits;
        q.dwRemaining -= n;
        if (q.dwRemaining == 0 || PastFileEnd(q))
            return QFAT_DONE;
        dwRunOffset = q.dwStart;
    }
    return QFAT_OK;
}

// Where the caller goes on alone: the cluster after the last one appended, unless the chain
// ends there, which completes the request.
QFatErr HandBack(VectorRequest& q, uint32_t* pdwCluster, uint32_t* pdwCount, ComCxt* pCxt)
{
    *pdwCount = q.dwRemaining;
    if (VC_IS_EMPTY(q.pVC))
        return QFAT_OK;
    uint32_t dwNext = 0;
    QFatErr r = QFATFS_GetNextCluster(VI(q.pNode), VC_LAST_CLUSTER(q.pVC), &dwNext, pCxt);
    if (r < 0)
        return r;
    if (!IsDataCluster(VI(q.pNode), dwNext)) {
        *pdwCount = 0;
        return QFAT_DONE;
    }
    *pdwCluster = dwNext;
    return QFAT_OK;
}

}  // namespace

QFatErr qfat_fastseek_getVectoredCluster(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwOffset,
                                         uint32_t* pdwCluster, uint32_t* pdwCount, NodePAL* pPAL, ComCxt* pCxt)
{
    if (g_pGFS == nullptr)
        return QFAT_OK;
    VectorRequest q{pNode, pVC, Bits(pNode), 0, 0, NodePAL{NODE_PAL_INVALID, 0, 0}};
    const uint32_t dwMask = (1u << q.dwBits) - 1;
    if (*pdwCluster != 0) {
        if (pVC->dwClusterOffset == VC_NO_OFFSET || (pVC->dwClusterOffset & dwMask) != 0)
            return QFAT_OK;
        q.dwStart = pVC->dwClusterOffset + (pVC->dwTotalClusterCount << q.dwBits);
        if (!VC_IS_EMPTY(pVC) && PastFileEnd(q)) {
            *pdwCount = 0;
            return QFAT_DONE;
        }
    } else {
        q.dwStart = dwOffset & ~dwMask;
    }
    q.dwRemaining = dwCount != 0 ? dwCount : VI(pNode)->dwClusterCount;
    QFatErr r = QFAT_OK;
    while (r == QFAT_OK) {
        _GFSEntry* e = nullptr;
        r = _getGFSE(pNode, q.dwStart, true, q.dwRemaining, &e, pCxt);
        if (r < 0)
            break;
        r = TakeFromEntry(q, e);
    }
    if (r == QFAT_DONE) {
        *pdwCount = 0;
        if (pPAL != nullptr)
            *pPAL = q.stLast;
        return QFAT_DONE;
    }
    if (r == QFAT_ENOSPC || r == QFAT_ENOENT || r == QFAT_ENOMEM)
        return HandBack(q, pdwCluster, pdwCount, pCxt);
    return r;
}

QFatErr qfat_fastseek_dropVol(QFatVol* pVol)
{
    if (g_pGFS == nullptr)
        return QFAT_OK;
    EssDList *pos = nullptr, *n = nullptr;
    ESS_DLIST_FOR_EACH_SAFE(pos, n, &g_pGFS->dlGFSELru)
    {
        _GFSEntry* e = ESS_DLIST_GET_ENTRY(pos, _GFSEntry, dlLru);
        if (e->pHead != nullptr && e->pHead->pNode->pVol == pVol)
            ReleaseEntry(e);
    }
    return QFAT_OK;
}
