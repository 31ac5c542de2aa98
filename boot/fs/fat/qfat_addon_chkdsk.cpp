// Check disk works in a fixed amount of memory: one bit per cluster of a 65,536-cluster
// window, one pass over the whole tree per window. A chain whose clusters reach past the
// window it was walked in is remembered and walked again in the later windows.
//
// Repairs never grow a file and never hand one file's clusters to another: a chain
// longer than its size is cut, a file that meets a cluster another chain holds keeps only
// the clusters before it, and what is cut off is freed with the lost clusters.
#include "qfat_addon_chkdsk.h"

#include <cstring>

#include "qfat_addon_hpa.h"
#include "qfat_addon_log.h"
#include "qfat_addon_xattr.h"
#include "qfat_al.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"
#include "fs/glue_oam.h"
#include "fs/rz_misc.h"

namespace {

constexpr uint32_t _CHKDSK_MEM_SIZE = 8192;
constexpr uint32_t kWindowClusters = _CHKDSK_MEM_SIZE * 8;
constexpr uint32_t _CLUSTER_HT_BUCKET_SIZE = 128, kUnfinishedEntries = 256;
constexpr uint32_t kDirSizeMax = 0x200000;  // 65,536 entries
constexpr int32_t kChkDirStackEntries = 32;
constexpr int32_t kNameUnits = 261, kMaxDirNameLen = 243, kMaxFileNameLen = 255;
constexpr uint16_t kNoEntry = 0xFFFF;

struct ChkdskRange {
    uint32_t dwRangeStart, dwRangeEnd;
};

// The first clusters of chains that reach beyond the window they were walked in.
struct _HashClusterEntry {
    uint16_t wNext;
    uint32_t dwCluster;
};
struct UnfinishedChains {
    uint16_t awBucket[_CLUSTER_HT_BUCKET_SIZE];
    _HashClusterEntry astEntry[kUnfinishedEntries];
    uint16_t wFree;
};

struct ChkDirStackEntry {
    uint32_t dwParentCluster, dwCluster, dwOffset;
};
struct ChkDirStack {
    ChkDirStackEntry astEntry[kChkDirStackEntries];
    ChkDirStack* pPrev;
    void* pRaw;  // the allocation, which the private stack aligns only to 4 bytes
};
constexpr uint32_t kChkDirStackAlloc = sizeof(ChkDirStack) + alignof(ChkDirStack);

// The run's working state: the check holds the volume's write lock and is not reentrant.
uint8_t* _gpMap;
ChkdskRange _gstRange;
UnfinishedChains* _gpUnFinishedChain;
uint32_t _gdwHTEntryCount;
// Set when the unfinished-chain set overflowed: chains from the first cluster of that
// window on are walked in every later window.
bool _gbUFCOverflow;
uint32_t _gdwUFCRangeEnd;
bool _bUpdated;

struct Run {
    QFatVol* pVol;
    FatVolInfo* pVI;
    QFatChkdskFlag dwFlag;
    ComCxt* pCxt;
    QFatNode* pNode;  // the entry under examination
    FatDeSFN* pSet;   // its entry set
    wchar16* psName;  // its long name
    uint8_t* psNameMB;
    bool bFixAll;  // "a" answered: every further lost cluster is freed without asking
    bool bNoted;   // a finding left for the end of the window
};

bool _NEED_REPAIR(QFatChkdskFlag f) { return (f & (QFAT_CHKDSK_REPAIR | QFAT_CHKDSK_REPAIR_INTERACTIVE)) != 0; }

template <typename... Args>
void Show(const Run& run, const char* psFormat, Args... args)
{
    if (run.dwFlag & QFAT_CHKDSK_SHOW)
        OamPrintf(psFormat, args...);
}

// ---- The unfinished-chain set ------------------------------------------------------------

void HashInit()
{
    UnfinishedChains* h = _gpUnFinishedChain;
    for (uint16_t& b : h->awBucket)
        b = kNoEntry;
    for (uint32_t i = 0; i < kUnfinishedEntries; ++i)
        h->astEntry[i].wNext = static_cast<uint16_t>(i + 1 < kUnfinishedEntries ? i + 1 : kNoEntry);
    h->wFree = 0;
    _gdwHTEntryCount = 0;
    _gbUFCOverflow = false;
    _gdwUFCRangeEnd = 0;
}

uint16_t* HashLink(uint32_t dwCluster)
{
    uint16_t* link = &_gpUnFinishedChain->awBucket[dwCluster & (_CLUSTER_HT_BUCKET_SIZE - 1)];
    while (*link != kNoEntry && _gpUnFinishedChain->astEntry[*link].dwCluster != dwCluster)
        link = &_gpUnFinishedChain->astEntry[*link].wNext;
    return link;
}

bool HashHas(uint32_t dwCluster) { return *HashLink(dwCluster) != kNoEntry; }

void HashRemove(uint32_t dwCluster)
{
    uint16_t* link = HashLink(dwCluster);
    if (*link == kNoEntry)
        return;
    uint16_t i = *link;
    *link = _gpUnFinishedChain->astEntry[i].wNext;
    _gpUnFinishedChain->astEntry[i].wNext = _gpUnFinishedChain->wFree;
    _gpUnFinishedChain->wFree = i;
    --_gdwHTEntryCount;
}

void HashAdd(uint32_t dwCluster)
{
    uint16_t* link = HashLink(dwCluster);
    if (*link != kNoEntry)
        return;
    if (_gdwHTEntryCount + 1 >= kUnfinishedEntries) {
        if (!_gbUFCOverflow) {
            _gbUFCOverflow = true;
            _gdwUFCRangeEnd = _gstRange.dwRangeStart;
        }
        if (_gdwHTEntryCount + 1 > kUnfinishedEntries)
            return;
    }
    uint16_t i = _gpUnFinishedChain->wFree;
    _gpUnFinishedChain->wFree = _gpUnFinishedChain->astEntry[i].wNext;
    _gpUnFinishedChain->astEntry[i] = _HashClusterEntry{kNoEntry, dwCluster};
    *link = i;
    ++_gdwHTEntryCount;
}

bool _markChainIsNeeded(uint32_t dwFirst)
{
    return dwFirst >= _gstRange.dwRangeStart || HashHas(dwFirst) || (_gbUFCOverflow && dwFirst >= _gdwUFCRangeEnd);
}

// ---- Marking -----------------------------------------------------------------------------

enum class MarkResult { kSet, kBeyond, kBefore, kCrossLink };

MarkResult _mark_set(uint32_t dwCluster)
{
    if (dwCluster > _gstRange.dwRangeEnd)
        return MarkResult::kBeyond;
    if (dwCluster < _gstRange.dwRangeStart)
        return MarkResult::kBefore;
    uint32_t i = dwCluster - _gstRange.dwRangeStart;
    uint8_t bit = static_cast<uint8_t>(1u << (i & 7));
    if (_gpMap[i >> 3] & bit)
        return MarkResult::kCrossLink;
    _gpMap[i >> 3] |= bit;
    return MarkResult::kSet;
}

bool IsMarked(uint32_t dwCluster)
{
    uint32_t i = dwCluster - _gstRange.dwRangeStart;
    return (_gpMap[i >> 3] >> (i & 7)) & 1;
}

QFatErr NextCluster(const Run& run, uint32_t dwCluster, uint32_t* pdwNext)
{
    return QFATFS_GetNextCluster(run.pVI, dwCluster, pdwNext, run.pCxt);
}

// Marks a chain and checks it against the expected number of clusters (0: any). On a
// finding (QFAT_EFAT), *pdwKeep is how many of its first clusters hold up: those before a
// cross-link, before a free link, up to a bad link, or as many as expected.
QFatErr _markChain(const Run& run, uint32_t dwFirst, uint32_t dwExpected, uint32_t* pdwKeep)
{
    const FatVolInfo* pVI = run.pVI;
    bool bAllMarked = true;
    uint32_t count = 0, c = dwFirst;
    QFatErr r = QFAT_OK;
    for (;;) {
        MarkResult m = _mark_set(c);
        if (m == MarkResult::kCrossLink) {
            Show(run, "chkdsk: cluster %u is used twice\n", c);
            *pdwKeep = count;
            r = QFAT_EFAT;
            break;
        }
        bAllMarked = bAllMarked && m != MarkResult::kBeyond;
        ++count;
        uint32_t next = 0;
        r = NextCluster(run, c, &next);
        if (r < 0)
            return r;
        if (IsEndOfChain(pVI, next)) {
            if (dwExpected != 0 && count != dwExpected) {
                *pdwKeep = count;
                r = QFAT_EFAT;
            }
            break;
        }
        if (!IsDataCluster(pVI, next)) {
            Show(run, "chkdsk: cluster %u links to %u\n", c, next);
            *pdwKeep = next == 0 ? count - 1 : count;
            r = QFAT_EFAT;
            break;
        }
        // A chain cannot be longer than the volume: it runs round a cycle.
        if ((dwExpected != 0 && count == dwExpected) || count > pVI->dwClusterCount) {
            *pdwKeep = dwExpected != 0 ? dwExpected : count;
            r = QFAT_EFAT;
            break;
        }
        c = next;
    }
    if (dwFirst <= _gstRange.dwRangeEnd) {
        if (bAllMarked)
            HashRemove(dwFirst);
        else
            HashAdd(dwFirst);
    }
    return r;
}

// ---- Findings and their repair -----------------------------------------------------------

enum class Verdict { kRepair, kNote, kStop };

// A finding is repaired on request (after a "y", or "a" for lost clusters, when asked),
// noted to fail the window when it may be, and otherwise ends the run. The check-only
// flag stops at the first finding, repair or not.
Verdict Decide(Run& run, bool bMayNote, bool bLostCluster)
{
    if ((run.dwFlag & QFAT_CHKDSK_CHECK_ONLY) || !_NEED_REPAIR(run.dwFlag))
        return (run.dwFlag & QFAT_CHKDSK_CHECK_ONLY) || !bMayNote ? Verdict::kStop : Verdict::kNote;
    if (!(run.dwFlag & QFAT_CHKDSK_REPAIR_INTERACTIVE) || (bLostCluster && run.bFixAll))
        return Verdict::kRepair;
    OamPrintf(bLostCluster ? "repair? (y/n/a) " : "repair? (y/n) ");
    int answer = qfat_getChar();
    if (bLostCluster && (answer == 'a' || answer == 'A'))
        run.bFixAll = true;
    if (answer == 'y' || answer == 'Y' || run.bFixAll)
        return Verdict::kRepair;
    return bMayNote ? Verdict::kNote : Verdict::kStop;
}

const char* NameForMessages(Run& run)
{
    int32_t len = 0;
    while (len < kNameUnits - 1 && run.psName[len] != 0)
        ++len;
    int32_t n = RtlWcsToMbs(nullptr, run.psName, len, run.psNameMB, kNameUnits * 2);
    run.psNameMB[n > 0 ? n : 0] = 0;
    return reinterpret_cast<const char*>(run.psNameMB);
}

// Keeps the first clusters of a file's chain: the chain ends after them (the rest is
// freed as lost clusters), and the size shrinks to what they hold.
QFatErr RepairFile(Run& run, uint32_t dwKeep)
{
    QFatNode* pNode = run.pNode;
    if (dwKeep == 0)
        return qfat_node_updateSFNE(
            pNode, 0, 0, 0, FAT_UPDATE_DE_SIZE | FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_WRITE_DE | FAT_UPDATE_DE_FORCE,
            QFAT_CACHE_DATA_DE, run.pCxt);
    uint32_t last = pNode->dwCluster;
    for (uint32_t i = 1; i < dwKeep; ++i) {
        QFatErr r = NextCluster(run, last, &last);
        if (r < 0)
            return r;
    }
    QFatErr r = QFATFS_UpdateCluster(run.pVI, last, run.pVI->dwEOC, QFAT_CACHE_DATA_FAT, pNode, run.pCxt);
    uint64_t kept = static_cast<uint64_t>(dwKeep) << ClusterBits(run.pVol);
    if (r >= 0 && pNode->dwSize > kept)
        r = qfat_file_changeSize(pNode, static_cast<uint32_t>(kept), QFAT_CHANGE_SIZE_NO_LOCK, QFAT_CACHE_NONE,
                                 run.pCxt);
    return r;
}

QFatErr _check_file(Run& run)
{
    QFatNode* pNode = run.pNode;
    const uint32_t first = pNode->dwCluster, size = pNode->dwSize;
    const bool bDirty = (pNode->dwFlag & NODE_DIRTY_SIZE) != 0;
    const uint32_t expected = bDirty ? 0 : ClustersForSize(run.pVol, size);
    uint32_t keep = 0;
    bool bFinding = false;
    if (first != 0) {
        uint32_t entry = 0;
        QFatErr r = NextCluster(run, first, &entry);
        if (r < 0)
            return r;
        if ((size != 0 || bDirty) && entry != 0) {
            if (!_markChainIsNeeded(first))
                return QFAT_OK;
            r = _markChain(run, first, expected, &keep);
            if (r < 0 && r != QFAT_EFAT)
                return r;
            bFinding = r == QFAT_EFAT;
        } else {
            bFinding = true;  // a cluster without a size, or a size whose first cluster is free
        }
    } else {
        bFinding = size != 0;
    }
    if (!bFinding)
        return QFAT_OK;
    Show(run, "chkdsk: %s: size %u does not match its clusters\n", NameForMessages(run), size);
    if (Decide(run, false, false) != Verdict::kRepair)
        return QFAT_EFAT;
    _bUpdated = true;
    return RepairFile(run, keep);
}

QFatErr _checkDir_dotdot(Run& run, const ChkDirStackEntry& dir)
{
    QFatNode* pNode = run.pNode;
    uint32_t expected = dir.dwParentCluster == run.pVI->dwRootCluster ? 0 : dir.dwParentCluster;
    if (pNode->dwCluster == expected)
        return QFAT_OK;
    Show(run, "chkdsk: \"..\" of the directory at cluster %u points at %u, not %u\n", dir.dwCluster, pNode->dwCluster,
         expected);
    switch (Decide(run, true, false)) {
        case Verdict::kStop: return QFAT_EFAT;
        case Verdict::kNote: run.bNoted = true; return QFAT_OK;
        case Verdict::kRepair: break;
    }
    _bUpdated = true;
    return qfat_node_updateSFNE(pNode, 0, 0, expected, FAT_UPDATE_DE_CLUSTER | FAT_UPDATE_DE_WRITE_DE,
                                QFAT_CACHE_DATA_DE, run.pCxt);
}

bool IsDotEntry(const QFatNode* pNode, const char* psName)
{
    return std::memcmp(pNode->stDE.sName, psName, FAT_SFN_NAME_CHAR) == 0;
}
bool IsDot(const QFatNode* pNode) { return IsDotEntry(pNode, FAT_DE_DOT); }
bool IsDotDot(const QFatNode* pNode) { return IsDotEntry(pNode, FAT_DE_DOTDOT); }

// An entry whose first cluster lies outside the data area, a directory whose first
// cluster is free or missing: the whole entry set goes on repair.
QFatErr _check_de(Run& run, const ChkDirStackEntry& dir, bool* pbDeleted)
{
    QFatNode* pNode = run.pNode;
    const uint32_t c = pNode->dwCluster;
    const bool bDir = NodeIsDir(pNode) && !IsDot(pNode) && !IsDotDot(pNode);
    bool bBad = false;
    if (c != 0 && !IsDataCluster(run.pVI, c)) {
        bBad = true;
    } else if (bDir && c == 0) {
        bBad = true;
    } else if (bDir) {
        uint32_t entry = 0;
        QFatErr r = NextCluster(run, c, &entry);
        if (r < 0)
            return r;
        bBad = entry == 0;
    }
    if (!bBad)
        return QFAT_OK;
    Show(run, "chkdsk: an entry in the directory at cluster %u has first cluster %u\n", dir.dwCluster, c);
    if (Decide(run, false, false) != Verdict::kRepair)
        return QFAT_EFAT;
    const NodeDeInfo& d = pNode->stDeInfo;
    QFatErr r = qfat_deleteDEs(run.pVol, dir.dwCluster, d.dwDeStartOffset, d.dwDeStartCluster, d.dwDeCount, false,
                               QFAT_CACHE_DATA_DE, nullptr, run.pCxt);
    if (r < 0)
        return QFAT_EFAT;
    _bUpdated = true;
    *pbDeleted = true;
    return QFAT_OK;
}

// A node's attribute list: its chain is in use like a file's (else it would be freed as
// lost clusters), and its entries must add up to what its header says.
QFatErr _checkEA(Run& run, QFatNode* pNode)
{
    if (!(run.pVol->dwFlag & VOL_ADDON_XATTR))
        return QFAT_OK;
    uint32_t first = 0;
    QFatErr r = qfat_ea_getEAFirstCluster(pNode, &first, run.pCxt);
    if (r == QFAT_ENOXATTR)
        return QFAT_OK;
    if (r == QFAT_EFAT)
        Show(run, "chkdsk: an attribute list in the directory at cluster %u is damaged\n", pNode->dwClusterOfParent);
    if (r < 0 || !_markChainIsNeeded(first))
        return r;
    uint32_t keep = 0;
    r = _markChain(run, first, 0, &keep);
    if (r >= 0)
        r = qfat_ea_checkEA(pNode, run.pCxt);
    if (r == QFAT_EFAT)
        Show(run, "chkdsk: the attribute list at cluster %u is damaged\n", first);
    return r;
}

// ---- The directory walk ------------------------------------------------------------------

// The path of directories being walked, in blocks of 32 taken from the run's private stack
// as the depth grows and given back, last first, when the walk ends.
class ChkDirStackMgr {
public:
    explicit ChkDirStackMgr(ComCxt* pCxt) : m_pCxt(pCxt) {}
    ~ChkDirStackMgr()
    {
        while (m_pLast != nullptr) {
            ChkDirStack* prev = m_pLast->pPrev;
            qfat_common_localFree(m_pLast->pRaw, kChkDirStackAlloc, m_pCxt);
            m_pLast = prev;
        }
    }
    ChkDirStackMgr(const ChkDirStackMgr&) = delete;
    ChkDirStackMgr& operator=(const ChkDirStackMgr&) = delete;

    bool Push(const ChkDirStackEntry& e)
    {
        if (m_dwDepth == m_dwBlocks * kChkDirStackEntries) {
            void* raw = qfat_common_localMalloc(kChkDirStackAlloc, m_pCxt);
            if (raw == nullptr)
                return false;
            uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + alignof(ChkDirStack) - 1) & ~(alignof(ChkDirStack) - 1);
            auto* block = reinterpret_cast<ChkDirStack*>(at);
            block->pPrev = m_pLast;
            block->pRaw = raw;
            m_pLast = block;
            ++m_dwBlocks;
        }
        *At(m_dwDepth++) = e;
        return true;
    }
    bool Pop(ChkDirStackEntry* pEntry)
    {
        if (m_dwDepth == 0)
            return false;
        *pEntry = *At(--m_dwDepth);
        return true;
    }
    // A directory already on the path would be walked for ever.
    bool Holds(uint32_t dwCluster)
    {
        for (int32_t i = 0; i < m_dwDepth; ++i)
            if (At(i)->dwCluster == dwCluster)
                return true;
        return false;
    }

private:
    ChkDirStackEntry* At(int32_t dwIndex)
    {
        ChkDirStack* block = m_pLast;
        for (int32_t b = m_dwBlocks - 1; b > dwIndex / kChkDirStackEntries; --b)
            block = block->pPrev;
        return &block->astEntry[dwIndex % kChkDirStackEntries];
    }

    ComCxt* m_pCxt;
    ChkDirStack* m_pLast = nullptr;
    int32_t m_dwBlocks = 0, m_dwDepth = 0;
};

QFatErr EndOfDirectory(Run& run, const ChkDirStackEntry& dir)
{
    if (dir.dwCluster == run.pVI->dwRootCluster && dir.dwParentCluster == 0) {
        QFatErr r = _checkEA(run, run.pVol->pRoot);
        if (r < 0)
            return r;
    }
    if (IsFat16Root(run.pVI, dir.dwCluster) || !_markChainIsNeeded(dir.dwCluster))
        return QFAT_OK;
    uint32_t keep = 0;
    QFatErr r = _markChain(run, dir.dwCluster, 0, &keep);
    if (r == QFAT_EFAT)
        Show(run, "chkdsk: the chain of the directory at cluster %u is damaged\n", dir.dwCluster);
    return r;
}

QFatErr ReadEntrySet(Run& run, const ChkDirStackEntry& dir, FatGetNodeDe* pNodeDE)
{
    if (dir.dwOffset > kDirSizeMax)
        return QFAT_EFAT;
    if (dir.dwOffset == kDirSizeMax)
        return QFAT_EEOF;
    *pNodeDE = FatGetNodeDe{};
    pNodeDE->dwCluster = dir.dwCluster;
    pNodeDE->dwOffset = dir.dwOffset;
    pNodeDE->pDE = run.pSet;
    return qfat_dir_getDirEntry(run.pVol, nullptr, pNodeDE, true, true, run.pCxt);
}

// The name comes from the long-name entries and the short entry alone: an extended entry
// that follows them is no part of it.
QFatErr CheckName(Run& run, const FatGetNodeDe& nde)
{
    int32_t len = kNameUnits;
    QFatErr r = QFATFS_GenNameFromDirEntry(run.pVI, run.pSet, nde.dwEntryCount, run.psName, &len, FAT_GEN_NAME_LFN);
    if (r < 0)
        return r;
    if (NodeIsDir(run.pNode) ? len > kMaxDirNameLen : len > kMaxFileNameLen)
        return QFAT_ETOOLONG;
    return QFAT_OK;
}

QFatErr _checkDir(Run& run, uint32_t dwCluster, uint32_t dwParentCluster)
{
    ChkDirStackMgr stack(run.pCxt);
    ChkDirStackEntry cur{dwParentCluster, dwCluster, 0};
    for (;;) {
        FatGetNodeDe nde;
        QFatErr r = ReadEntrySet(run, cur, &nde);
        if (r == QFAT_EEOF) {
            r = EndOfDirectory(run, cur);
            if (r < 0)
                return r;
            if (!stack.Pop(&cur))
                return QFAT_OK;
            continue;
        }
        if (r < 0)
            return r;
        cur.dwOffset = nde.dwDeEndOffset + FAT_DE_SIZE;
        r = qfat_node_initNode(run.pVol, nullptr, cur.dwCluster, run.pNode, false);
        if (r < 0)
            return r;
        qfat_node_fillNodeInfo(run.pNode, &nde, nullptr);
        run.pNode->dwFlag |= NODE_VALID;
        bool bDeleted = false;
        r = _check_de(run, cur, &bDeleted);
        if (r >= 0 && !bDeleted)
            r = CheckName(run, nde);
        if (r >= 0 && !bDeleted && !IsDot(run.pNode) && !IsDotDot(run.pNode))
            r = _checkEA(run, run.pNode);
        if (r >= 0 && !bDeleted) {
            if (!NodeIsDir(run.pNode))
                r = _check_file(run);
            else if (IsDotDot(run.pNode))
                r = _checkDir_dotdot(run, cur);
            else if (!IsDot(run.pNode) && (run.pNode->dwCluster == cur.dwCluster || stack.Holds(run.pNode->dwCluster)))
                r = QFAT_EFAT;  // a directory inside itself
            else if (!IsDot(run.pNode)) {
                ChkDirStackEntry sub{cur.dwCluster, run.pNode->dwCluster, 0};
                r = stack.Push(cur) ? QFAT_OK : QFAT_ENOSUPPORT;
                cur = sub;
            }
        }
        qfat_node_terminateNode(run.pNode);
        if (r < 0)
            return r;
    }
}

// ---- Lost clusters -----------------------------------------------------------------------

// Each window counts twice its clusters: once for the walk of the tree, once for the scan
// of its FAT entries.
void ReportProgress(const Run& run, uint32_t dwScanned)
{
    const uint64_t llWindow = static_cast<uint64_t>(_gstRange.dwRangeEnd) - _gstRange.dwRangeStart + 1;
    const uint64_t llDone = 2ull * _gstRange.dwRangeStart + llWindow + dwScanned;
    const uint64_t llTotal = 2ull * (static_cast<uint64_t>(LastCluster(run.pVI)) + 1);
    qfat_reportProgress("checking", static_cast<uint32_t>(llDone >> 1), static_cast<uint32_t>(llTotal >> 1));
}

// The entries are read a window at a time, each FAT sector once: a card's whole table
// looked up entry by entry in the sector cache was most of a check's time. Freeing a lost
// cluster changes its own entry only, so the rest of the window stays true.
QFatErr _checkFAT(Run& run)
{
    uint32_t from = _gstRange.dwRangeStart < 2 ? 2 : _gstRange.dwRangeStart;
    constexpr uint32_t kReportEvery = 4096;
    constexpr uint32_t kWindow = 64;
    uint32_t window[kWindow];
    uint32_t windowStart = 0, windowCount = 0;
    for (uint32_t c = from; c <= _gstRange.dwRangeEnd; ++c) {
        if ((c & (kReportEvery - 1)) == 0)
            ReportProgress(run, c - _gstRange.dwRangeStart);
        if (IsMarked(c))
            continue;
        if (c - windowStart >= windowCount) {
            windowStart = c;
            windowCount = _gstRange.dwRangeEnd - c < kWindow - 1 ? _gstRange.dwRangeEnd - c + 1 : kWindow;
            QFatErr r = QFATFS_GetFatEntries(run.pVI, windowStart, windowCount, window, run.pCxt);
            if (r < 0)
                return r;
        }
        const uint32_t entry = window[c - windowStart];
        // A cluster marked bad is kept out of use on purpose.
        if (entry == 0 || (entry & 0x0FFFFFFF) == run.pVI->dwBAD)
            continue;
        Show(run, "chkdsk: cluster %u is lost\n", c);
        switch (Decide(run, true, true)) {
            case Verdict::kStop: return QFAT_EFAT;
            case Verdict::kNote: run.bNoted = true; continue;
            case Verdict::kRepair: break;
        }
        QFatErr r = QFATFS_FreeClusters(run.pVI, 1, &c, QFAT_CACHE_DATA_FAT, FAT_ALLOCATE_NONE, nullptr, run.pCxt);
        if (r >= 0)
            r = QFATFS_IncFreeClusterCount(run.pVI, 1, run.pCxt);
        if (r < 0)
            return r;
        _bUpdated = true;
    }
    return QFAT_OK;
}

// The chains of files unlinked while open are owned by the log's registry, not lost.
QFatErr _markOpenUnlinked(Run& run)
{
    if (!(run.pVol->dwFlag & VOL_ADDON_LOGGING))
        return QFAT_OK;
    for (uint32_t i = 0;; ++i) {
        uint32_t first = 0;
        QFatErr r = qfat_log_nextOUEntry(run.pVol, &i, &first, run.pCxt);
        if (r == QFAT_ENOENT || r == QFAT_EINVALID)
            return QFAT_OK;
        if (r < 0)
            return r;
        if (!IsDataCluster(run.pVI, first) || !_markChainIsNeeded(first))
            continue;
        // The mount frees only what an entry names that is neither free already nor in use
        // (an entry naming a chain in use is dropped): the rest owns nothing.
        uint32_t link = 0;
        r = NextCluster(run, first, &link);
        if (r < 0)
            return r;
        if (link == 0)
            continue;
        r = qfat_log_checkRelease(run.pVol, LogRelease{0, first, nullptr, 0}, nullptr, 0, true, run.pCxt);
        if (r == QFAT_ERECOVERYFAIL)
            continue;
        if (r < 0)
            return r;
        uint32_t keep = 0;
        if (_markChain(run, first, 0, &keep) < 0)
            return QFAT_ENOSUPPORT;
    }
}

// The hidden area's own clusters have no directory entry: its maps and information cluster
// are marked from its record, each chain as long as its map.
QFatErr _markClustersHPA(Run& run)
{
    const HPAInfo* pHPA = VOL_HPA(run.pVol);
    if (qfat_hpa_getClusterBitmapSize(run.pVol) == 0 || pHPA == nullptr)
        return QFAT_OK;
    const struct {
        uint32_t dwFirst, dwClusters;
    } chains[] = {{pHPA->dwCMCluster, ClustersForSize(run.pVol, qfat_hpa_getClusterBitmapSize(run.pVol))},
                  {pHPA->dwFSMCluster, ClustersForSize(run.pVol, qfat_hpa_getBitmapSize(run.pVol))},
                  {pHPA->dwInfoCluster, 1}};
    for (const auto& chain : chains) {
        if (!_markChainIsNeeded(chain.dwFirst))
            continue;
        uint32_t keep = 0;
        QFatErr r = _markChain(run, chain.dwFirst, chain.dwClusters, &keep);
        if (r < 0) {
            Show(run, "chkdsk: the hidden area's chain at cluster %u is damaged\n", chain.dwFirst);
            return r;
        }
    }
    return QFAT_OK;
}

QFatErr CheckWindow(Run& run, uint32_t dwStart)
{
    std::memset(_gpMap, 0, _CHKDSK_MEM_SIZE);
    uint32_t last = LastCluster(run.pVI);
    _gstRange = ChkdskRange{dwStart, last - dwStart < kWindowClusters ? last : dwStart + kWindowClusters - 1};
    _mark_set(0);
    _mark_set(1);
    run.bNoted = false;
    QFatErr r = _markClustersHPA(run);
    if (r >= 0)
        r = _checkDir(run, run.pVI->dwRootCluster, 0);
    if (r >= 0 && qfat_hpa_isActivated(run.pVol))
        r = _checkDir(run, VOL_HPA(run.pVol)->dwRootCluster, 0);
    if (r >= 0)
        r = _markOpenUnlinked(run);
    if (r >= 0) {
        ReportProgress(run, 0);
        r = _checkFAT(run);
    }
    if (r >= 0)
        ReportProgress(run, _gstRange.dwRangeEnd - _gstRange.dwRangeStart + 1);
    return r >= 0 && run.bNoted ? QFAT_EFAT : r;
}

// A cut between the writes of a FAT sector's copies leaves them differing, and the first
// copy, which the engine reads, may already hold the whole repair. So a repair run ends,
// once its own changes are on disk, by making every other copy equal to the first.
QFatErr _alignFatCopies(const Run& run)
{
    const FatVolInfo* pVI = run.pVI;
    if (!(pVI->dwVIFlag & VI_FLAG_FAT_MIRROR) || pVI->dwFatCount < 2)
        return QFAT_OK;
    const uint32_t dwBits = static_cast<uint32_t>(pVI->wSectorSizeBits);
    const uint32_t dwSector = 1u << dwBits;
    const uint32_t dwChunk = dwBits >= 12 ? 1 : 4096u >> dwBits;
    LocalBuffer first(dwChunk << dwBits, run.pCxt);
    LocalBuffer copy(dwChunk << dwBits, run.pCxt);
    if (!first.Ok() || !copy.Ok())
        return QFAT_ENOMEM;
    QFatCacheInfo ci{nullptr, pVI->pDevice, nullptr};
    constexpr QFatCacheFlag kFat = QFAT_CACHE_DATA_FAT | QFAT_CACHE_META_IO;
    for (uint32_t s = 0; s < pVI->dwFatSize; s += dwChunk) {
        const auto n = static_cast<int32_t>(pVI->dwFatSize - s < dwChunk ? pVI->dwFatSize - s : dwChunk);
        if (qfat_al_readSector(pVI->dwFirstFatSector + s, first.As<uint8_t>(), n, kFat, &ci) != n)
            return QFAT_EIO;
        for (uint32_t k = 1; k < pVI->dwFatCount; ++k) {
            const uint32_t dwCopy = pVI->dwFirstFatSector + k * pVI->dwFatSize + s;
            if (qfat_al_readSector(dwCopy, copy.As<uint8_t>(), n, kFat, &ci) != n)
                return QFAT_EIO;
            for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
                const uint8_t* pFirst = first.As<uint8_t>() + (i << dwBits);
                if (std::memcmp(pFirst, copy.As<uint8_t>() + (i << dwBits), dwSector) == 0)
                    continue;
                Show(run, "chkdsk: FAT copy %u differs in sector %u\n", k + 1, s + i);
                if (qfat_al_writeSector(dwCopy + i, pFirst, 1, kFat, &ci) != 1)
                    return QFAT_EIO;
            }
        }
    }
    return QFAT_OK;
}

}  // namespace

QFatErr qfat_addon_chkdsk(QFatVol* pVol, QFatChkdskFlag dwFlag, ComCxt* pCxt)
{
    if (!(pVol->dwFlag & VOL_MOUNTED))
        return QFAT_EACCESS;
    if (VolIsRdOnly(pVol) && _NEED_REPAIR(dwFlag))
        return QFAT_EROFS;
    // The node first: the private stack keeps 4-byte alignment, the node needs pointer's.
    LocalBuffer node(sizeof(QFatNode), pCxt);
    LocalBuffer map(_CHKDSK_MEM_SIZE, pCxt);
    LocalBuffer hash(sizeof(UnfinishedChains), pCxt);
    LocalBuffer set(pVol->wMaxSizeDE + FAT_DE_SIZE, pCxt);
    LocalBuffer names(kNameUnits * sizeof(wchar16) + kNameUnits * 2 + 1, pCxt);
    if (!map.Ok() || !hash.Ok() || !node.Ok() || !set.Ok() || !names.Ok())
        return QFAT_ENOMEM;
    _gpMap = map.As<uint8_t>();
    _gpUnFinishedChain = hash.As<UnfinishedChains>();
    HashInit();
    _bUpdated = false;
    Run run{pVol,
            &pVol->stVolInfo,
            dwFlag,
            pCxt,
            node.As<QFatNode>(),
            set.As<FatDeSFN>(),
            names.As<wchar16>(),
            names.As<uint8_t>() + kNameUnits * sizeof(wchar16),
            false,
            false};
    QFatErr r = QFAT_OK;
    for (uint64_t start = 0; r >= 0 && start <= LastCluster(run.pVI); start += kWindowClusters)
        r = CheckWindow(run, static_cast<uint32_t>(start));
    _gpMap = nullptr;
    _gpUnFinishedChain = nullptr;
    if (_bUpdated) {
        QFatErr rs = qfat_vol_sync(pVol, false, pCxt);
        if (r >= 0 && rs < 0)
            r = rs;
    }
    if (r >= 0 && (dwFlag & QFAT_CHKDSK_REPAIR))
        r = _alignFatCopies(run);
    return r;
}
