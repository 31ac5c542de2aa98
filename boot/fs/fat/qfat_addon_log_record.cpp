// One log record per metadata operation, built after the core has prepared the operation
// and before it writes any entry or FAT sector. The cache-flag word tells the core how to
// write: through (the record cannot redo it) or behind the lazy writer's batch.
#include <cstring>

#include "qfat_addon_log.h"
#include "qfat_addon_xattr.h"
#include "qfat_addon_xde.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

using NodeAccessFlag = uint32_t;
constexpr NodeAccessFlag NODE_ACCESS_CREATE = 0x1, NODE_ACCESS_UNLINK = 0x2, NODE_ACCESS_TRUNCATE = 0x4,
                         NODE_ACCESS_WRITE = 0x8, NODE_ACCESS_SET_STAT = 0x10, NODE_ACCESS_RENAME = 0x20,
                         NODE_ACCESS_DELETE_NODE = 0x40, NODE_ACCESS_MASK = 0x1FF;

// A sector-sized record on the call's private stack.
class RecordBuffer {
public:
    RecordBuffer(QFatVol* pVol, LogType dwType, QFatCacheFlag dwCache, ComCxt* pCxt)
        : m_buf(static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize), pCxt)
    {
        if (m_buf.Ok())
            qfat_log_startRecord(&rec, m_buf.As<uint8_t>(), pVol->stVolInfo.dwSectorSize, dwType,
                                 (dwCache & QFAT_CACHE_SYNC) != 0);
    }
    bool Ok() const { return m_buf.Ok(); }
    LogRecord rec{};

private:
    LocalBuffer m_buf;
};

uint32_t HpaType(const QFatNode* pNode) { return (pNode->stAddon.dwFlag & ADDON_NODE_HPA) ? _HPA : _Normal; }

bool PrevComplete(const QFatVol* pVol) { return (LI(pVol)->uwPrevDirtyFlag & LM_FLAG_SYNC) != 0; }

// Before a change that gets no record of its own: the last record still in the log goes
// first, with the metadata it describes. Replayed after a cut it would redo or undo its own
// change over this one (a new entry where it deleted one, older owners over newer ones).
QFatErr RetireLastRecord(QFatVol* pVol, ComCxt* pCxt)
{
    const LogInfo* pLI = LI(pVol);
    if ((pLI->dwFlag & LI_FLAG_NO_LOG) || pLI->udwPrevLogType == LM_LOG_CONFIRM)
        return QFAT_OK;
    return qfat_log_reset(pVol, QFAT_CACHE_SYNC, pCxt);
}

// A change written through without a record of its own.
QFatErr WriteThroughUnlogged(QFatVol* pVol, QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    *pdwCache |= QFAT_CACHE_SYNC;
    return RetireLastRecord(pVol, pCxt);
}

// Finishes a recorded operation: writes the record and tells the core how to write.
QFatErr Commit(QFatVol* pVol, LogRecord* pRec, QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    QFatErr r = qfat_log_writeRecord(pVol, pRec, pCxt);
    if (r < 0)
        return r;
    LogLazyWriter* pLLW = LI(pVol)->pLLW;
    if (pRec->Flag() & LM_FLAG_SYNC)
        *pdwCache |= QFAT_CACHE_SYNC;
    else if (pLLW != nullptr && pLLW->pVol == pVol)
        *pdwCache |= QFAT_CACHE_SYNC_CALLBACK;
    return QFAT_OK;
}

// Where a node's entry set lies, its first cluster completed from the parent's chain.
LogDeSet SetOf(QFatNode* pNode, int32_t dwCount, ComCxt* pCxt)
{
    const NodeDeInfo& d = pNode->stDeInfo;
    LogDeSet s{};
    s.dwCluster = pNode->dwClusterOfParent;
    s.dwDeStartCluster = d.dwDeStartCluster;
    s.dwDeStartOffset = d.dwDeStartOffset;
    s.dwDeCount = dwCount;
    s.udwUid = pNode->stAddon.stXDE.dwUID;
    s.udwGid = pNode->stAddon.stXDE.dwGID;
    s.uwPerm = static_cast<uint16_t>(pNode->stAddon.stXDE.dwPerm);
    s.stDE = pNode->stDE;
    if (s.dwDeStartCluster == 0 && s.dwCluster != QFATFS_FAT16_ROOT_CLUSTER) {
        uint32_t c = 0;
        if (QFATFS_GetClusterOfOffset(VI(pNode), s.dwCluster, s.dwDeStartOffset, &c, pCxt) >= 0)
            s.dwDeStartCluster = c;
    }
    return s;
}

// The short entry after a size change: size, first cluster and times.
FatDeSFN NewEntry(const QFatNode* pNode, uint32_t dwSize, uint32_t dwCluster)
{
    FatDeSFN de = pNode->stDE;
    QFATFS_SetDeSize(&de, dwSize);
    QFATFS_SetDeCluster(&de, dwCluster);
    QFATFS_SetDeTime(&de, FAT_UPDATE_DE_MTIME | FAT_UPDATE_DE_ATIME, nullptr);
    return de;
}

uint32_t FirstOf(const QFatVC* pVC) { return pVC != nullptr && !VC_IS_EMPTY(pVC) ? pVC->pVCE[0].dwCluster : 0; }
// Logging is being turned on: the only file made now is the log file itself.
bool MakingLogFile(const QFatVol* pVol) { return LI(pVol) != nullptr && !(pVol->dwFlag & VOL_ADDON_LOGGING); }

// The clusters a shrink gives up: the given list, else the chain after the new end.
QFatErr ListFreed(QFatNode* pNode, uint32_t dwSize, uint32_t dwEOC, const QFatVC* pVC, QFatVC* pOut, ComCxt* pCxt)
{
    VC_INIT(pOut, VC_NO_OFFSET);
    if (pVC != nullptr && !VC_IS_EMPTY(pVC)) {
        for (int32_t i = 0; i < pVC->dwValidEntryCount && i < pOut->dwTotalEntryCount; ++i)
            pOut->pVCE[i] = pVC->pVCE[i];
        pOut->dwValidEntryCount =
            pVC->dwValidEntryCount < pOut->dwTotalEntryCount ? pVC->dwValidEntryCount : pOut->dwTotalEntryCount;
        return QFAT_OK;
    }
    FatVolInfo* pVI = VI(pNode);
    uint32_t dwFirst = pNode->dwCluster;
    if (dwSize != 0) {
        if (!IsDataCluster(pVI, dwEOC))
            return QFAT_OK;
        QFatErr r = QFATFS_GetNextCluster(pVI, dwEOC, &dwFirst, pCxt);
        if (r < 0)
            return r;
    }
    if (!IsDataCluster(pVI, dwFirst) || IsEndOfChain(pVI, dwFirst))
        return QFAT_OK;
    return QFATFS_GetVectoredCluster(pVI, dwFirst, 0, pOut, false, pCxt);
}

bool OpenUnlinked(const QFatNode* pNode) { return (pNode->dwFlag & NODE_OPEN_UNLINK) != 0; }

// A size change or write: [UPDATE_DE old -> new], then the cluster run.
void GenSizeChange(LogRecord* pRec, QFatNode* pNode, const FatDeSFN* pNew, uint16_t uwFatType, const LogFatRun* pRun)
{
    if (!OpenUnlinked(pNode)) {
        qfat_log_genUpdateDe(pRec, pNode->stDeInfo.dwDeClusterSFNE, pNode->stDeInfo.dwDeOffsetSFNE, &pNode->stDE, pNew,
                             false);
        pRec->AddFlag(LM_FLAG_DE_DIRTY);
    }
    qfat_log_genFat(pRec, uwFatType, pRun, _RSVD_SIZE_LOG_TAIL, true);
    // A run without extents still redoes from the FAT: it is replayed like the others.
    if (!(pRec->Flag() & LM_FLAG_SYNC))
        pRec->AddFlag(LM_FLAG_FAT_DIRTY);
}

bool HasAttributeList(QFatNode* pNode, ComCxt* pCxt)
{
    uint32_t dwFirst = 0;
    return (pNode->pVol->dwFlag & VOL_ADDON_XATTR) && qfat_ea_getEAFirstCluster(pNode, &dwFirst, pCxt) >= 0;
}

// The release of a node's attribute list, when it has one: its chain listed into a record
// (a list too long for it is freed through: the record is written through). The list's
// first cluster, 0 when there is none.
QFatErr AttributeRun(QFatNode* pNode, LogRecord* pRec, int32_t dwReserve, ComCxt* pCxt, uint32_t* pdwFirst,
                     bool bLast = false)
{
    *pdwFirst = 0;
    if (!(pNode->pVol->dwFlag & VOL_ADDON_XATTR))
        return QFAT_OK;
    QFatErr r = qfat_ea_getEAFirstCluster(pNode, pdwFirst, pCxt);
    if (r == QFAT_ENOXATTR) {
        *pdwFirst = 0;
        return QFAT_OK;
    }
    if (r < 0)
        return r;
    LocalVC vc(QFAT_VC_ENTRIES, pCxt);
    if (!vc.Ok())
        return QFAT_ENOMEM;
    uint32_t dwCount = 0;
    if (QFATFS_GetVectoredCluster(VI(pNode), *pdwFirst, 0, vc.Get(), false, pCxt) >= 0 && !VC_IS_FULL(vc.Get()))
        dwCount = VC_CLUSTER_TOTAL(vc.Get());
    else
        pRec->AddFlag(LM_FLAG_SYNC);
    LogFatRun run{*pdwFirst, 0, dwCount, *pdwFirst, HpaType(pNode), vc.Get()};
    qfat_log_genFat(pRec, LM_SUBLOG_DEALLOC_FAT, &run, dwReserve, bLast);
    return QFAT_OK;
}

}  // namespace

bool qfat_log_isLogNode(const QFatNode* pNode)
{
    const QFatVol* pVol = pNode->pVol;
    return LogIsOn(pVol) && LI(pVol)->dwFirstCluster != 0 && pNode->dwCluster == LI(pVol)->dwFirstCluster;
}

QFatErr qfat_log_isAccessable(const QFatNode* pNode, uint32_t dwFlag)
{
    bool bLogNode = qfat_log_isLogNode(pNode) || (pNode->stAddon.dwFlag & ADDON_NODE_LOG) != 0;
    return bLogNode && (dwFlag & NODE_ACCESS_MASK) ? QFAT_EACCLOGFILE : QFAT_OK;
}

void qfat_log_initNode(QFatNode* pNode)
{
    pNode->stAddon.stOUI[LogOUInfo::dwOUEntryIndex] = _INVALID_ENTRY_INDEX;
    pNode->stAddon.stOUI[LogOUInfo::dwEAEntryIndex] = _INVALID_ENTRY_INDEX;
}

QFatErr qfat_log_create(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, int32_t dwEntryCount,
                        QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pParent->pVol;
    if (!LogIsOn(pVol))
        return MakingLogFile(pVol) ? qfat_log_noteLogFileEntries(pChild, dwEntryCount, pCxt) : QFAT_OK;
    if (qfat_log_isAccessable(pParent, NODE_ACCESS_CREATE) < 0)
        return QFAT_EACCLOGFILE;
    // Every creation is recorded, even one whose entries share a sector: a write torn
    // inside that sector leaves part of the set, which only the record can take back.
    bool bDir = NodeIsDir(pChild);
    RecordBuffer b(pVol, LM_LOG_CREATE_NEW, *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    LogDeSet set = SetOf(pChild, dwEntryCount, pCxt);
    bool bSfn = (pChild->dwFlag & NODE_NAME_SFN) != 0;
    qfat_log_genCreateDe(&b.rec, &set, bSfn ? nullptr : psName, bSfn ? 0 : pChild->wNameLen,
                         bDir ? 40 : _RSVD_SIZE_LOG_TAIL, !bDir);
    if (bDir) {
        QFatVCE e{pChild->dwCluster, 1};
        QFatVC vc{1, VC_NO_OFFSET, 1, 1, &e};
        LogFatRun run{0, 0, 1, pChild->dwCluster, HpaType(pChild), &vc};
        qfat_log_genFat(&b.rec, LM_SUBLOG_ALLOC_FAT, &run, _RSVD_SIZE_LOG_TAIL, true);
    }
    return Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
}

// A link's entry set and its body's clusters in one record: a cut anywhere leaves the
// whole link or nothing, never an empty or unmarked file where the link was.
QFatErr qfat_log_createSymlink(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, int32_t dwEntryCount,
                               const QFatVC* pVC, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pParent->pVol;
    if (!LogIsOn(pVol)) {
        *pdwCacheFlag |= QFAT_CACHE_SYNC;
        return QFAT_OK;
    }
    if (qfat_log_isAccessable(pParent, NODE_ACCESS_CREATE) < 0)
        return QFAT_EACCLOGFILE;
    RecordBuffer b(pVol, LM_LOG_CREATE_SYMLINK, *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    LogDeSet set = SetOf(pChild, dwEntryCount, pCxt);
    bool bSfn = (pChild->dwFlag & NODE_NAME_SFN) != 0;
    qfat_log_genCreateDe(&b.rec, &set, bSfn ? nullptr : psName, bSfn ? 0 : pChild->wNameLen, 40, false);
    uint32_t dwFirst = pVC->dwValidEntryCount > 0 ? pVC->pVCE[0].dwCluster : 0;
    LogFatRun run{0, 0, VC_CLUSTER_TOTAL(pVC), dwFirst, HpaType(pChild), pVC};
    qfat_log_genFat(&b.rec, LM_SUBLOG_ALLOC_FAT, &run, _RSVD_SIZE_LOG_TAIL, true);
    return Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
}

QFatErr qfat_log_unlink(QFatNode* pNode, QFatVC* pVC, NodeUnlinkFlag dwNUFlag, QFatCacheFlag* pdwCacheFlag,
                        ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (!LogIsOn(pVol))
        return QFAT_OK;
    if (dwNUFlag & NODE_UNLINK_NO_LOG) {
        *pdwCacheFlag |= QFAT_CACHE_SYNC;
        return QFAT_OK;
    }
    if (qfat_log_isAccessable(pNode, NODE_ACCESS_UNLINK) < 0)
        return QFAT_EACCLOGFILE;
    if (NodeIsDir(pNode))
        *pdwCacheFlag |= QFAT_CACHE_SYNC;
    bool bOpen = (dwNUFlag & NODE_UNLINK_OPEN) != 0;
    RecordBuffer b(pVol, LM_LOG_UNLINK | (bOpen ? LM_LOG_OPEN_UNLINK : 0), *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    uint32_t dwEAFirst = 0;
    QFatErr rEA = AttributeRun(pNode, &b.rec, 92, pCxt, &dwEAFirst);
    if (rEA < 0)
        return rEA;
    uint32_t dwCount = 0;
    VC_INIT(pVC, VC_NO_OFFSET);
    if (pNode->dwCluster != 0 && IsDataCluster(VI(pNode), pNode->dwCluster)) {
        if (QFATFS_GetVectoredCluster(VI(pNode), pNode->dwCluster, 0, pVC, false, pCxt) < 0)
            b.rec.AddFlag(LM_FLAG_SYNC);
        dwCount = VC_CLUSTER_TOTAL(pVC);
        if (VC_IS_FULL(pVC) || dwCount < ClustersForSize(pVol, pNode->dwSize)) {
            b.rec.AddFlag(LM_FLAG_SYNC);
            dwCount = 0;
        }
    }
    LogFatRun run{pNode->dwCluster, 0, dwCount, pNode->dwCluster, HpaType(pNode), pVC};
    qfat_log_genFat(&b.rec, LM_SUBLOG_DEALLOC_FAT, &run, 56, false);
    LogDeSet set = SetOf(pNode, pNode->stDeInfo.dwDeCount, pCxt);
    qfat_log_genDeleteDe(&b.rec, &set, true);
    b.rec.AddFlag(LM_FLAG_DE_DIRTY);
    QFatErr r = Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
    if (r >= 0 && bOpen)
        r = qfat_log_registerOU(pNode, pNode->dwCluster, dwEAFirst, pCxt);
    return r;
}

QFatErr qfat_log_changeSize(QFatNode* pNode, uint32_t dwSize, uint32_t dwEOC, QFatVC* pVC, uint32_t dwCSFlag,
                            QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (!LogIsOn(pVol)) {
        bool bFirst = MakingLogFile(pVol) && pNode->dwCluster == 0 && FirstOf(pVC) != 0;
        return bFirst ? qfat_log_noteLogFileClusters(pNode, FirstOf(pVC), pCxt) : QFAT_OK;
    }
    if (qfat_log_isAccessable(pNode, NODE_ACCESS_TRUNCATE) < 0)
        return QFAT_EACCLOGFILE;
    bool bGrow = dwSize > pNode->dwSize;
    if (!bGrow && dwSize == pNode->dwSize && !(dwCSFlag & QFAT_CHANGE_SIZE_RECOVERY_DIRTY_SIZE))
        return QFAT_OK;
    if (PrevComplete(pVol) && (pVC == nullptr || VC_IS_EMPTY(pVC)) && bGrow)
        return WriteThroughUnlogged(pVol, pdwCacheFlag, pCxt);
    LogType t = bGrow ? LM_LOG_EXTEND | ((dwCSFlag & QFAT_CHANGE_SIZE_LAZY_SYNC) ? LM_LOG_FLAG_LLW : 0) : LM_LOG_SHRINK;
    RecordBuffer b(pVol, t, *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    bool bFull = pVC != nullptr && VC_IS_FULL(pVC);
    if (bFull)
        b.rec.AddFlag(LM_FLAG_SYNC);
    uint32_t dwFirst = pNode->dwCluster;
    if (bGrow) {
        uint32_t dwNewFirst = dwFirst != 0 ? dwFirst : FirstOf(pVC);
        FatDeSFN de = NewEntry(pNode, dwSize, dwNewFirst);
        LogFatRun run{dwFirst, dwEOC, VC_CLUSTER_TOTAL(pVC), FirstOf(pVC), HpaType(pNode), pVC};
        GenSizeChange(&b.rec, pNode, &de, LM_SUBLOG_ALLOC_FAT, &run);
    } else {
        // The chain past the new end is listed: the clusters a cut leaves half freed are
        // all known to the redo, whatever the FAT shows of them then.
        LocalVC freed(QFAT_VC_ENTRIES, pCxt);
        if (!freed.Ok())
            return QFAT_ENOMEM;
        QFatErr r = ListFreed(pNode, dwSize, dwEOC, pVC, freed.Get(), pCxt);
        if (r < 0)
            return r;
        if (VC_IS_FULL(freed.Get()))
            b.rec.AddFlag(LM_FLAG_SYNC);
        FatDeSFN de = NewEntry(pNode, dwSize, dwSize == 0 ? 0 : dwFirst);
        uint32_t dwPrevEOF = dwSize == 0 ? 0 : dwEOC;
        LogFatRun run{dwFirst,        dwPrevEOF,  VC_CLUSTER_TOTAL(freed.Get()), FirstOf(freed.Get()),
                      HpaType(pNode), freed.Get()};
        GenSizeChange(&b.rec, pNode, &de, LM_SUBLOG_DEALLOC_FAT, &run);
    }
    QFatErr r = Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
    if (r >= 0 && bGrow && OpenUnlinked(pNode) && dwFirst == 0)
        r = qfat_log_registerOU(pNode, FirstOf(pVC), 0, pCxt);
    if (r >= 0 && !bGrow && OpenUnlinked(pNode) && dwSize == 0)
        r = qfat_log_dropOU(pNode, pCxt);
    return r;
}

QFatErr qfat_log_writeFile(QFatNode* pNode, uint32_t dwLastOffset, uint32_t dwPrevEOF, QFatVC* pVCNew,
                           uint32_t dwWriteFlag, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (!LogIsOn(pVol))
        return QFAT_OK;
    if (qfat_log_isAccessable(pNode, NODE_ACCESS_WRITE) < 0)
        return QFAT_EACCLOGFILE;
    if (pVCNew == nullptr || VC_IS_EMPTY(pVCNew))
        return QFAT_OK;
    RecordBuffer b(pVol, LM_LOG_WRITE | LM_LOG_FLAG_LLW, *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    if (VC_IS_FULL(pVCNew))
        b.rec.AddFlag(LM_FLAG_SYNC);
    uint32_t dwFirst = pNode->dwCluster;
    uint32_t dwSize = dwFirst != 0 && pNode->dwSize > dwLastOffset ? pNode->dwSize : dwLastOffset;
    QFatErr r = QFAT_OK;
    if (OpenUnlinked(pNode) && dwFirst == 0)
        r = qfat_log_registerOU(pNode, FirstOf(pVCNew), 0, pCxt);
    if (r < 0)
        return r;
    (void)dwWriteFlag;
    FatDeSFN de = NewEntry(pNode, dwSize, dwFirst != 0 ? dwFirst : FirstOf(pVCNew));
    LogFatRun run{dwFirst, dwPrevEOF, VC_CLUSTER_TOTAL(pVCNew), FirstOf(pVCNew), HpaType(pNode), pVCNew};
    GenSizeChange(&b.rec, pNode, &de, LM_SUBLOG_ALLOC_FAT, &run);
    return Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
}

QFatErr qfat_log_rename(QFatNode* pSrcParent, QFatNode* pSrc, QFatNode* pDesParent, QFatNode* pDes, QFatNode* pNew,
                        const wchar16* psName, uint32_t dwFlag, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pSrc->pVol;
    if (!LogIsOn(pVol))
        return QFAT_OK;
    bool bTarget = pDes != nullptr && (pDes->dwFlag & NODE_VALID) && !qfat_node_isSameNode(pSrc, pDes);
    if (qfat_log_isAccessable(pSrc, NODE_ACCESS_RENAME) < 0 ||
        (bTarget && qfat_log_isAccessable(pDes, NODE_ACCESS_RENAME) < 0))
        return QFAT_EACCLOGFILE;
    bool bOpen = (dwFlag & QFAT_RENAME_TARGET_OPENED) != 0;
    RecordBuffer b(pVol, LM_LOG_RENAME | (bOpen ? LM_LOG_OPEN_UNLINK : 0), *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    LogDeSet src = SetOf(pSrc, pSrc->stDeInfo.dwDeCount, pCxt);
    qfat_log_genDeleteDe(&b.rec, &src, false);
    if (bTarget) {
        LogDeSet des = SetOf(pDes, pDes->stDeInfo.dwDeCount, pCxt);
        qfat_log_genDeleteDe(&b.rec, &des, false);
    }
    // A directory moved to another parent gets its ".." entry pointed at the new parent.
    bool bMovedDir = NodeIsDir(pSrc) && pSrc->dwCluster != 0 && pSrc->dwClusterOfParent != pDesParent->dwCluster;
    if (bMovedDir) {
        FatDeSFN dotdot[1];
        QFatErr r = qfat_readDEs(pVol, pSrc->dwCluster, pSrc->dwCluster, FAT_DE_SIZE,
                                 reinterpret_cast<uint8_t*>(dotdot), FAT_DE_SIZE, QFAT_CACHE_DATA_DE, nullptr, pCxt);
        if (r < 0)
            return r;
        FatDeSFN de = dotdot[0];
        uint32_t dwParent = pDesParent->dwCluster == QFATFS_FAT16_ROOT_CLUSTER ? 0 : pDesParent->dwCluster;
        if (dwParent == pVol->pRoot->dwCluster)
            dwParent = 0;
        QFATFS_SetDeCluster(&de, dwParent);
        qfat_log_genUpdateDe(&b.rec, pSrc->dwCluster, FAT_DE_SIZE, &dotdot[0], &de, false);
    }
    LogDeSet set = SetOf(pNew, pNew->stDeInfo.dwDeCount, pCxt);
    bool bSfn = (pNew->dwFlag & NODE_NAME_SFN) != 0;
    int32_t dwReserve = bTarget && !bOpen ? 40 : _RSVD_SIZE_LOG_TAIL;
    qfat_log_genCreateDe(&b.rec, &set, bSfn ? nullptr : psName, bSfn ? 0 : pNew->wNameLen, dwReserve,
                         !(bTarget && !bOpen));
    if (b.rec.Flag() & LM_FLAG_SYNC) {
        // The name that did not fit goes to the extra slot; without it the record cannot
        // rebuild the new entries, and the rename writes through.
        uint8_t* p = b.rec.p + b.rec.UsedSize() - SUBLOG_CREATE_DE_SIZE;
        uint32_t dwSectorSize = static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize);
        LocalBuffer extra(dwSectorSize, pCxt);
        if (!bSfn && extra.Ok() && static_cast<uint32_t>(pNew->wNameLen + 1) * 2 <= dwSectorSize) {
            std::memset(extra.As<uint8_t>(), 0, dwSectorSize);
            for (int32_t i = 0; i < pNew->wNameLen; ++i)
                le16_put(extra.As<uint8_t>() + 2 * i, psName[i]);
            if (qfat_log_readWriteLogSectors(pVol, LOG_MAX_SLOT, 1, extra.As<uint8_t>(), false, pCxt) >= 0) {
                le16_put(p + 30, static_cast<uint16_t>(pNew->wNameLen));
                le16_put(p + 32, 1);
                le16_put(p + 34, 0);
            }
        }
    }
    b.rec.AddFlag(LM_FLAG_DE_DIRTY);
    if (bTarget && !bOpen) {
        LocalVC vc(QFAT_VC_ENTRIES, pCxt);
        if (!vc.Ok())
            return QFAT_ENOMEM;
        uint32_t dwCount = 0;
        if (pDes->dwCluster != 0 && QFATFS_GetVectoredCluster(VI(pDes), pDes->dwCluster, 0, vc.Get(), false, pCxt) >= 0)
            dwCount = VC_CLUSTER_TOTAL(vc.Get());
        if (VC_IS_FULL(vc.Get())) {
            b.rec.AddFlag(LM_FLAG_SYNC);
            dwCount = 0;
        }
        bool bEA = HasAttributeList(pDes, pCxt);
        LogFatRun run{pDes->dwCluster, 0, dwCount, pDes->dwCluster, HpaType(pDes), vc.Get()};
        qfat_log_genFat(&b.rec, LM_SUBLOG_DEALLOC_FAT, &run, bEA ? 40 : _RSVD_SIZE_LOG_TAIL, !bEA);
        if (bEA) {
            uint32_t dwEAFirst = 0;
            QFatErr rEA = AttributeRun(pDes, &b.rec, _RSVD_SIZE_LOG_TAIL, pCxt, &dwEAFirst, true);
            if (rEA < 0)
                return rEA;
        }
    }
    uint32_t dwEAOpen = 0;
    if (bTarget && bOpen && qfat_ea_getEAFirstCluster(pDes, &dwEAOpen, pCxt) < 0)
        dwEAOpen = 0;
    QFatErr r = Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
    if (r >= 0 && bTarget && bOpen)
        r = qfat_log_registerOU(pDes, pDes->dwCluster, dwEAOpen, pCxt);
    return r;
}

namespace {
// On a volume with extended entries the write bits follow the read-only attribute: the
// owner record after the status change, when it changes.
bool OwnerAfterStatus(const QFatNode* pNode, uint32_t dwAttr, XDEInfo* pNew)
{
    if (!(pNode->pVol->dwFlag & VOL_ADDON_XDE) || !(pNode->stDE.bNTRes & ADDON_SFNE_MARK_XDE))
        return false;
    *pNew = pNode->stAddon.stXDE;
    return qfat_xde_permAfterStatus(pNew->dwPerm, dwAttr, &pNew->dwPerm);
}
}  // namespace

QFatErr qfat_log_setStatus(QFatNode* pNode, const QFatNodeStatus* pStatus, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (!LogIsOn(pVol))
        return QFAT_OK;
    // The log file keeps its attributes; the times a read leaves behind may change.
    bool bSameAttr = (pStatus->dwAttr & 0x3F) == (pNode->stDE.bAttr & 0x3F);
    if (!bSameAttr && qfat_log_isAccessable(pNode, NODE_ACCESS_SET_STAT) < 0)
        return QFAT_EACCLOGFILE;
    if (OpenUnlinked(pNode))
        return QFAT_OK;
    XDEInfo stOwner{};
    bool bOwner = OwnerAfterStatus(pNode, pStatus->dwAttr, &stOwner);
    if (PrevComplete(pVol) && !bOwner)
        return WriteThroughUnlogged(pVol, pdwCacheFlag, pCxt);
    RecordBuffer b(pVol, LM_LOG_SET_STATE, *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    FatDeSFN de = pNode->stDE;
    le16_put(de.wCrtDate, static_cast<uint16_t>(pStatus->dwCTime >> 16));
    le16_put(de.wCrtTime, static_cast<uint16_t>(pStatus->dwCTime));
    le16_put(de.wWrtDate, static_cast<uint16_t>(pStatus->dwMTime >> 16));
    le16_put(de.wWrtTime, static_cast<uint16_t>(pStatus->dwMTime));
    le16_put(de.wLstAccDate, static_cast<uint16_t>(pStatus->dwATime >> 16));
    de.bCrtTimeTenth = static_cast<uint8_t>(pStatus->dwCTimeTenth);
    de.bAttr = static_cast<uint8_t>((de.bAttr & ~0x3F) | (pStatus->dwAttr & 0x3F));
    qfat_log_genUpdateDe(&b.rec, pNode->stDeInfo.dwDeClusterSFNE, pNode->stDeInfo.dwDeOffsetSFNE, &pNode->stDE, &de,
                         true, bOwner ? &pNode->stAddon.stXDE : nullptr, bOwner ? &stOwner : nullptr);
    b.rec.AddFlag(LM_FLAG_DE_DIRTY);
    return Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
}

namespace {
// A directory's chain grown or cut at its end: written through, the record holding only
// where the chain ends, the run itself read from the FAT at recovery.
QFatErr DirChainRecord(QFatNode* pNode, LogType dwType, uint16_t uwFatType, uint32_t dwEnd, const QFatVC* pNew,
                       QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (!LogIsOn(pVol))
        return QFAT_OK;
    *pdwCacheFlag |= QFAT_CACHE_SYNC;
    RecordBuffer b(pVol, dwType, *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    const bool bNew = pNew != nullptr && !VC_IS_EMPTY(pNew);
    LogFatRun run{pNode->dwCluster, dwEnd,  bNew ? pNew->dwTotalClusterCount : 0, bNew ? pNew->pVCE[0].dwCluster : 0,
                  HpaType(pNode),   nullptr};
    qfat_log_genFat(&b.rec, uwFatType, &run, _RSVD_SIZE_LOG_TAIL, true);
    return Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
}
}  // namespace

QFatErr qfat_log_expandDir(QFatNode* pNode, uint32_t dwPrevEOF, const QFatVC* pNew, QFatCacheFlag* pdwCacheFlag,
                           ComCxt* pCxt)
{
    return DirChainRecord(pNode, LM_LOG_EXPAND_DIR, LM_SUBLOG_ALLOC_FAT, dwPrevEOF, pNew, pdwCacheFlag, pCxt);
}

QFatErr qfat_log_truncateDir(QFatNode* pNode, uint32_t dwNewEOC, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    return DirChainRecord(pNode, LM_LOG_TRUNCATE_DIR, LM_SUBLOG_DEALLOC_FAT, dwNewEOC, nullptr, pdwCacheFlag, pCxt);
}

QFatErr qfat_log_hpa(QFatVol* pVol, LogType dwLogType, ComCxt* pCxt)
{
    if (!LogIsOn(pVol))
        return QFAT_OK;
    QFatCacheFlag dwCache = QFAT_CACHE_SYNC;
    RecordBuffer b(pVol, dwLogType, dwCache, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    qfat_log_genNone(&b.rec, true);
    return Commit(pVol, &b.rec, &dwCache, pCxt);
}

namespace {

bool IsRootDir(const QFatNode* pNode) { return (pNode->dwFlag & NODE_ROOT_DIR) != 0; }

uint32_t LastOf(const QFatVC* pVC)
{
    if (pVC == nullptr || VC_IS_EMPTY(pVC))
        return 0;
    const QFatVCE& e = pVC->pVCE[pVC->dwValidEntryCount - 1];
    return e.dwCluster + e.dwCount - 1;
}

// A short entry whose creation fields hold an attribute list's first cluster, marked.
FatDeSFN MarkedEntry(const QFatNode* pNode, uint32_t dwFirst)
{
    FatDeSFN de = pNode->stDE;
    le16_put(de.wCrtTime, static_cast<uint16_t>(dwFirst & 0xFFFF));
    le16_put(de.wCrtDate, static_cast<uint16_t>(dwFirst >> 16));
    de.bNTRes |= ADDON_SFNE_MARK_XATTR;
    return de;
}

// The list's anchor moving from one first cluster to another: the root's in the boot
// sector, any other node's in its short entry (an open-unlinked node has none).
void GenAnchor(LogRecord* pRec, const QFatNode* pNode, uint32_t dwOld, uint32_t dwNew)
{
    if (IsRootDir(pNode)) {
        qfat_log_genUpdateRootEA(pRec, dwOld, dwNew, false);
    } else if (!OpenUnlinked(pNode)) {
        FatDeSFN de = MarkedEntry(pNode, dwNew);
        qfat_log_genUpdateDe(pRec, pNode->stDeInfo.dwDeClusterSFNE, pNode->stDeInfo.dwDeOffsetSFNE, &pNode->stDE, &de,
                             false);
    }
}

// Attribute-list records are written through and replayed only as the last transaction.
// Their cluster runs keep their extents where they fit: the replay then frees exactly the
// clusters the operation took and checks each of them first.
QFatErr CommitThrough(QFatVol* pVol, LogRecord* pRec, QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    pRec->AddFlag(LM_FLAG_SYNC);
    return Commit(pVol, pRec, pdwCache, pCxt);
}

// A new list's run closes its record, which is written through; an open-unlinked node
// registers the new list for release at its last close.
QFatErr CommitNewList(QFatNode* pNode, LogRecord* pRec, const QFatVC* pVC, QFatCacheFlag* pdwCache, ComCxt* pCxt)
{
    LogFatRun run{pNode->dwCluster, 0, VC_CLUSTER_TOTAL(pVC), FirstOf(pVC), HpaType(pNode), pVC};
    qfat_log_genFat(pRec, LM_SUBLOG_ALLOC_FAT, &run, _RSVD_SIZE_LOG_TAIL, true);
    QFatErr r = CommitThrough(pNode->pVol, pRec, pdwCache, pCxt);
    if (r >= 0 && OpenUnlinked(pNode))
        r = qfat_log_registerOU(pNode, 0, FirstOf(pVC), pCxt);
    return r;
}

// The start of an attribute-list record: QFAT_OK to build it, QFAT_DONE when logging is
// off (the change is written through), or a refusal.
QFatErr OpenAttributeRecord(QFatNode* pNode, const RecordBuffer& b, QFatCacheFlag* pdwCache)
{
    if (!LogIsOn(pNode->pVol)) {
        *pdwCache |= QFAT_CACHE_SYNC;
        return QFAT_DONE;
    }
    if (qfat_log_isAccessable(pNode, NODE_ACCESS_WRITE) < 0)
        return QFAT_EACCLOGFILE;
    return b.Ok() ? QFAT_OK : QFAT_ENOMEM;
}

}  // namespace

QFatErr qfat_log_updateXDE(QFatNode* pNode, const XDEInfo* pNewXDE, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (!LogIsOn(pVol) || OpenUnlinked(pNode))
        return QFAT_OK;
    if (qfat_log_isAccessable(pNode, NODE_ACCESS_SET_STAT) < 0)
        return QFAT_EACCLOGFILE;
    bool bWrites = (pNewXDE->dwPerm & QFAT_XDE_WRITES) != 0, bReadOnly = (pNode->stDE.bAttr & QFAT_ATTR_RO) != 0;
    // Owners alone are one write inside one entry; with the read-only attribute two.
    if (bWrites != bReadOnly)
        return RetireLastRecord(pVol, pCxt);
    RecordBuffer b(pVol, LM_LOG_SET_STATE, *pdwCacheFlag, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    FatDeSFN de = pNode->stDE;
    de.bAttr = static_cast<uint8_t>(bWrites ? de.bAttr & ~QFAT_ATTR_RO : de.bAttr | QFAT_ATTR_RO);
    XDEInfo stNew{pNewXDE->dwUID, pNewXDE->dwGID, pNewXDE->dwPerm & (QFAT_XDE_RWX | QFAT_XDE_EXTRA_ALL)};
    qfat_log_genUpdateDe(&b.rec, pNode->stDeInfo.dwDeClusterSFNE, pNode->stDeInfo.dwDeOffsetSFNE, &pNode->stDE, &de,
                         true, &pNode->stAddon.stXDE, &stNew);
    b.rec.AddFlag(LM_FLAG_DE_DIRTY);
    return Commit(pVol, &b.rec, pdwCacheFlag, pCxt);
}

QFatErr qfat_log_createEA(QFatNode* pNode, const QFatVC* pVC, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    RecordBuffer b(pVol, LM_LOG_EA_CREATE, QFAT_CACHE_NONE, pCxt);
    if (QFatErr r = OpenAttributeRecord(pNode, b, pdwCacheFlag); r != QFAT_OK)
        return r == QFAT_DONE ? QFAT_OK : r;
    GenAnchor(&b.rec, pNode, 0, FirstOf(pVC));
    return CommitNewList(pNode, &b.rec, pVC, pdwCacheFlag, pCxt);
}

QFatErr qfat_log_setEA(QFatNode* pNode, const QFatVC* pVCOld, const QFatVC* pVCNew, uint32_t udwDelOffset,
                       uint32_t udwInsOffset, const EAMain* pMain, const EAEntry* pOldEntry,
                       QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    RecordBuffer b(pVol, LM_LOG_EA_SET, QFAT_CACHE_NONE, pCxt);
    if (QFatErr r = OpenAttributeRecord(pNode, b, pdwCacheFlag); r != QFAT_OK)
        return r == QFAT_DONE ? QFAT_OK : r;
    bool bGrow = pVCNew != nullptr && !VC_IS_EMPTY(pVCNew);
    qfat_log_genEA(&b.rec, LM_SUBLOG_SET_EA, FirstOf(pVCOld), udwDelOffset, udwInsOffset, pMain, pOldEntry, !bGrow);
    if (bGrow) {
        LogFatRun run{FirstOf(pVCOld), LastOf(pVCOld), VC_CLUSTER_TOTAL(pVCNew),
                      FirstOf(pVCNew), HpaType(pNode), pVCNew};
        qfat_log_genFat(&b.rec, LM_SUBLOG_ALLOC_FAT, &run, _RSVD_SIZE_LOG_TAIL, true);
    }
    return CommitThrough(pVol, &b.rec, pdwCacheFlag, pCxt);
}

QFatErr qfat_log_deleteEA(QFatNode* pNode, uint32_t udwFirstCluster, uint32_t udwDelOffset, const EAMain* pMain,
                          const EAEntry* pEntry, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    RecordBuffer b(pVol, LM_LOG_EA_DELETE, QFAT_CACHE_NONE, pCxt);
    if (QFatErr r = OpenAttributeRecord(pNode, b, pdwCacheFlag); r != QFAT_OK)
        return r == QFAT_DONE ? QFAT_OK : r;
    qfat_log_genEA(&b.rec, LM_SUBLOG_DELETE_EA, udwFirstCluster, udwDelOffset, 0, pMain, pEntry, true);
    return CommitThrough(pVol, &b.rec, pdwCacheFlag, pCxt);
}

QFatErr qfat_log_compactEA(QFatNode* pNode, const QFatVC* pVCOld, const QFatVC* pVCNew, QFatCacheFlag* pdwCacheFlag,
                           ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    RecordBuffer b(pVol, LM_LOG_EA_COMPACTION, QFAT_CACHE_NONE, pCxt);
    if (QFatErr r = OpenAttributeRecord(pNode, b, pdwCacheFlag); r != QFAT_OK)
        return r == QFAT_DONE ? QFAT_OK : r;
    GenAnchor(&b.rec, pNode, FirstOf(pVCOld), FirstOf(pVCNew));
    LogFatRun old{pNode->dwCluster, 0, VC_CLUSTER_TOTAL(pVCOld), FirstOf(pVCOld), HpaType(pNode), pVCOld};
    qfat_log_genFat(&b.rec, LM_SUBLOG_DEALLOC_FAT, &old, 40, false);
    return CommitNewList(pNode, &b.rec, pVCNew, pdwCacheFlag, pCxt);
}
