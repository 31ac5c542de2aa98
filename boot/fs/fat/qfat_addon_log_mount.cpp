// Turning logging on and off: finding the log area (the reserved sectors a volume formatted
// here prepared, else the log file in the root), mending what a cut may have left of the
// log file's own creation and of the root's chain, replaying the log, freeing the chains
// of files unlinked while open, and leaving an empty log behind.
#include <cstring>
#include <initializer_list>

#include "qfat_addon_log.h"
#include "qfat_addon_xde.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr QFatCacheFlag kFatSync = QFAT_CACHE_DATA_FAT | QFAT_CACHE_SYNC | QFAT_CACHE_FORCE;
constexpr QFatCacheFlag kLogIO = QFAT_CACHE_DATA_LOG | QFAT_CACHE_DIRECT_IO;
constexpr char16_t kLogFileName[] = u"qtl4_300.log";
constexpr char kLogShortName[] = "QTL4_300LOG";

uint32_t SectorSize(const QFatVol* pVol) { return static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize); }
uint32_t LogFileSize(const QFatVol* pVol) { return LOG_SECTOR_COUNT << pVol->stVolInfo.wSectorSizeBits; }

// The log-creation record, changed by a callback and written straight back to the boot
// sector (and to a FAT32 volume's backup of it, which the tools hold equal).
template <typename Change>
QFatErr RewriteCreateInfo(QFatVol* pVol, ComCxt* pCxt, Change change)
{
    uint8_t rec[LOG_CREATE_INFO_SIZE];
    QFatErr r = qfat_addon_bpbIO(pVol, ADDON_BPB_LOG_INFO_OFFSET, rec, sizeof rec, true, QFAT_CACHE_NONE, pCxt);
    if (r < 0 || !change(rec))
        return r;
    return qfat_addon_bpbIO(pVol, ADDON_BPB_LOG_INFO_OFFSET, rec, sizeof rec, false, QFAT_CACHE_DIRECT_IO, pCxt);
}

QFatErr PutCreateInfo(QFatVol* pVol, const LogCreatInfo& info, ComCxt* pCxt)
{
    return RewriteCreateInfo(pVol, pCxt, [&](uint8_t* p) {
        qfat_log_putCreateInfo(p, &info);
        return true;
    });
}

QFatErr ClearCreateInfo(QFatVol* pVol, ComCxt* pCxt)
{
    return RewriteCreateInfo(pVol, pCxt, [](uint8_t* p) {
        LogCreatInfo info{};
        if (!qfat_log_getCreateInfo(p, &info))
            return false;
        qfat_log_clearCreateInfo(p);
        return true;
    });
}

// A FAT32 root whose last cluster lost its end mark to a cut gets it back.
QFatErr RepairRootChain(QFatVol* pVol, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    if (!VolIsFat32(pVol))
        return QFAT_OK;
    uint32_t c = pVol->pRoot->dwCluster, next = 0;
    for (uint32_t n = 0; n <= pVI->dwClusterCount; ++n) {
        QFatErr r = QFATFS_GetNextCluster(pVI, c, &next, pCxt);
        if (r < 0)
            return r;
        if (!IsDataCluster(pVI, next))
            break;
        c = next;
    }
    if (IsEndOfChain(pVI, next))
        return QFAT_OK;
    if (next != 0)
        return QFAT_EFAT;
    return QFATFS_UpdateCluster(pVI, c, pVI->dwEOC, kFatSync, nullptr, pCxt);
}

// A log file whose creation a cut interrupted: its clusters and entries go.
QFatErr UndoInterruptedCreation(QFatVol* pVol, ComCxt* pCxt)
{
    uint8_t rec[LOG_CREATE_INFO_SIZE];
    QFatErr rRead = qfat_addon_bpbIO(pVol, ADDON_BPB_LOG_INFO_OFFSET, rec, sizeof rec, true, QFAT_CACHE_NONE, pCxt);
    if (rRead < 0)
        return rRead;
    LogCreatInfo info{};
    if (!qfat_log_getCreateInfo(rec, &info))
        return QFAT_OK;
    FatVolInfo* pVI = &pVol->stVolInfo;
    if (info.dwStartCluster != 0) {
        if (!IsDataCluster(pVI, info.dwStartCluster))
            return QFAT_EINVALID;
        FatAllocate a{0, 0, 0, info.dwStartCluster, 0, nullptr};
        uint32_t dwFreed = 0;
        QFatErr r = QFATFS_DeallocateCluster(pVI, 0, &a, &dwFreed, nullptr, FAT_DEALLOCATE_FORCE,
                                             QFAT_CACHE_SYNC | QFAT_CACHE_FORCE, nullptr, pCxt);
        if (r < 0)
            return r;
    }
    if (info.dwDeCount > 0) {
        auto dwCount = static_cast<int32_t>(info.dwDeCount);
        uint32_t dwRoot = pVol->pRoot->dwCluster;
        uint32_t dwSfn = info.dwDeStartOffset + (info.dwDeCount - 1) * FAT_DE_SIZE;
        if (dwCount > FAT_DE_COUNT_MAX || info.dwDeStartOffset % FAT_DE_SIZE != 0 || dwSfn >= 0x200000)
            return QFAT_EINVALID;
        // Only the log file's own entries are taken away, never what took their place.
        FatDeSFN de{};
        QFatErr r = qfat_readDEs(pVol, dwRoot, 0, dwSfn, reinterpret_cast<uint8_t*>(&de), FAT_DE_SIZE,
                                 QFAT_CACHE_DATA_DE, nullptr, pCxt);
        if (r < 0)
            return r;
        if (std::memcmp(de.sName, kLogShortName, 11) == 0) {
            r = qfat_deleteDEs(pVol, dwRoot, info.dwDeStartOffset, 0, dwCount, false,
                               QFAT_CACHE_DATA_DE | QFAT_CACHE_SYNC, nullptr, pCxt);
            if (r < 0)
                return r;
        }
    }
    return ClearCreateInfo(pVol, pCxt);
}

// Log sectors 0 and 257 begin with the empty header or a batch's confirmation.
QFatErr CheckArea(QFatVol* pVol, ComCxt* pCxt)
{
    LocalBuffer s(SectorSize(pVol), pCxt);
    if (!s.Ok())
        return QFAT_ENOMEM;
    for (uint32_t i : {0u, LOG_SECTOR_COUNT - 1}) {
        QFatErr r = qfat_log_readWriteLogSectors(pVol, i, 1, s.As<uint8_t>(), true, pCxt);
        if (r < 0)
            return r;
        uint32_t v = le32_get(s.As<uint8_t>());
        if (v != _LOG_VERSION && v != _LLW_CONFIRM)
            return QFAT_EINVALID;
    }
    return QFAT_OK;
}

QFatErr UseReservedRegion(QFatVol* pVol, ComCxt* pCxt)
{
    uint32_t dwFirstFat = pVol->stVolInfo.dwFirstFatSector;
    if (dwFirstFat < LOG_RESERVED_MIN_FIRST_FAT)
        return QFAT_EINVALID;
    LogInfo* pLI = LI(pVol);
    for (uint32_t i = 0; i < LOG_SECTOR_COUNT; ++i)
        pLI->pdwSectors[i] = dwFirstFat - LOG_SECTOR_COUNT + i;
    pLI->dwFirstCluster = 0;
    return CheckArea(pVol, pCxt);
}

// The file's sectors in file order; a chain that does not hold all 258 fails.
QFatErr TakeFileSectors(QFatNode* pNode, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    LogInfo* pLI = LI(pVol);
    LocalVC vc(static_cast<int32_t>(LOG_SECTOR_COUNT), pCxt);
    if (!vc.Ok())
        return QFAT_ENOMEM;
    if (!IsDataCluster(&pVol->stVolInfo, pNode->dwCluster))
        return QFAT_ERR1;
    QFatErr r = QFATFS_GetVectoredCluster(&pVol->stVolInfo, pNode->dwCluster, ClustersForSize(pVol, LogFileSize(pVol)),
                                          vc.Get(), false, pCxt);
    // A FAT that cannot be read says nothing about the chain.
    if (r < 0)
        return r == QFAT_EIO || r == QFAT_ENOMEM ? r : QFAT_ERR1;
    const auto dwPerCluster = static_cast<uint32_t>(pVol->stVolInfo.wSectorPerCluster);
    uint32_t n = 0;
    for (int32_t i = 0; i < vc.Get()->dwValidEntryCount && n < LOG_SECTOR_COUNT; ++i) {
        const QFatVCE& run = vc.Get()->pVCE[i];
        if (!IsDataCluster(&pVol->stVolInfo, run.dwCluster) ||
            !IsDataCluster(&pVol->stVolInfo, run.dwCluster + run.dwCount - 1))
            return QFAT_ERR1;
        uint32_t dwFirst = qfat_misc_sectorOfCluster(pVol, run.dwCluster);
        for (uint32_t s = 0; s < run.dwCount * dwPerCluster && n < LOG_SECTOR_COUNT; ++s)
            pLI->pdwSectors[n++] = dwFirst + s;
    }
    // A chain too short would leave log sectors pointing at the boot sector.
    return n == LOG_SECTOR_COUNT ? QFAT_OK : QFAT_ERR1;
}

QFatErr CreateLogFile(QFatVol* pVol, QFatNode* pNode, ComCxt* pCxt)
{
    QFatNode* pRoot = pVol->pRoot;
    QFatErr r = PutCreateInfo(pVol, LogCreatInfo{}, pCxt);
    if (r < 0)
        return r;
    r = qfat_node_create(pRoot, pNode, kLogFileName,
                         QFAT_CREATE_NO_LOCK | QFAT_CREATE_ATTR_RO | QFAT_CREATE_ATTR_HIDDEN | QFAT_CREATE_ATTR_SYS,
                         nullptr, pCxt);
    if (r < 0)
        return r;
    r = qfat_file_changeSize(pNode, LogFileSize(pVol), QFAT_CHANGE_SIZE_NO_LOCK, QFAT_CACHE_SYNC, pCxt);
    if (r < 0) {
        qfat_file_unlink(pRoot, pNode, NODE_UNLINK_NO_LOG | NODE_UNLINK_NO_LOCK | NODE_UNLINK_SYNC, pCxt);
        ClearCreateInfo(pVol, pCxt);
        return r;
    }
    r = qfat_node_sync(pNode, LogFileSize(pVol), NODE_SYNC_NO_LOCK, pCxt);
    if (r >= 0)
        r = TakeFileSectors(pNode, pCxt);
    LocalBuffer s(SectorSize(pVol), pCxt);
    if (r >= 0 && !s.Ok())
        r = QFAT_ENOMEM;
    if (r >= 0) {
        std::memset(s.As<uint8_t>(), 0, SectorSize(pVol));
        le32_put(s.As<uint8_t>(), _LOG_VERSION);
    }
    for (uint32_t i = LOG_SECTOR_COUNT; r >= 0 && i-- > 0;)
        r = qfat_log_readWriteLogSectors(pVol, i, 1, s.As<uint8_t>(), false, pCxt);
    if (r >= 0)
        r = QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0)
        r = ClearCreateInfo(pVol, pCxt);
    if (r >= 0)
        LI(pVol)->dwFirstCluster = pNode->dwCluster;
    return r;
}

QFatErr UseLogFile(QFatVol* pVol, ComCxt* pCxt)
{
    LocalBuffer node(sizeof(QFatNode), pCxt);
    if (!node.Ok())
        return QFAT_ENOMEM;
    QFatNode* pNode = node.As<QFatNode>();
    QFatNode* pRoot = pVol->pRoot;
    QFatErr r = qfat_node_initNode(pVol, pRoot, pRoot->dwCluster, pNode, false);
    if (r < 0)
        return r;
    r = qfat_node_lookup(pRoot, pNode, kLogFileName, 0, QFAT_LOOKUP_FOR_CREATE | QFAT_LOOKUP_NO_LOCK, nullptr, pCxt);
    if (r >= 0 || r == QFAT_ENOENT)
        pNode->stAddon.dwFlag |= ADDON_NODE_LOG;
    if (r == QFAT_ENOENT) {
        r = CreateLogFile(pVol, pNode, pCxt);
    } else if (r >= 0) {
        if (NodeIsDir(pNode) || pNode->dwSize != LogFileSize(pVol))
            r = QFAT_ERR1;
        if (r >= 0)
            r = TakeFileSectors(pNode, pCxt);
        if (r >= 0)
            r = CheckArea(pVol, pCxt);
        if (r == QFAT_EINVALID)
            r = QFAT_ERR1;
        if (r >= 0)
            LI(pVol)->dwFirstCluster = pNode->dwCluster;
    }
    qfat_node_terminateNode(pNode);
    return r;
}

QFatErr OpenArea(QFatVol* pVol, ComCxt* pCxt)
{
    QFatErr r = RepairRootChain(pVol, pCxt);
    if (r >= 0)
        r = UndoInterruptedCreation(pVol, pCxt);
    if (r >= 0) {
        r = UseReservedRegion(pVol, pCxt);
        if (r == QFAT_EINVALID)
            r = UseLogFile(pVol, pCxt);
    }
    if (r < 0)
        QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt);
    return r;
}

QFatErr Disable(QFatVol* pVol, ComCxt* pCxt)
{
    if (!(pVol->dwFlag & VOL_ADDON_LOGGING) || LI(pVol) == nullptr)
        return QFAT_OK;
    QFatErr r = qfat_log_cleanReset(pVol, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0)
        r = qfat_log_commitOU(pVol, pCxt);
    if (r < 0)
        return r;
    qfat_log_releaseInfo(pVol);
    return QFAT_OK;
}

void NoLog(QFatMountFlag* pdwFlag) { *pdwFlag = (*pdwFlag & ~QFAT_MOUNT_LOG_MASK) | QFAT_MOUNT_NO_LOG; }

// A forced mount goes on without a log that cannot be replayed, but never leaves it
// behind: a later mount would replay it over what this one writes (the earlier records
// are redone unchecked). A log found in its area is emptied first, and the mount fails
// when that fails. A device error or a lack of memory says nothing against the log, and a
// replay cut short by one must be finished by the next mount; a log that waits for a mount
// asking for the hidden area stays for that mount. Both fail the mount as an ordinary one.
// Where no log area is found there is nothing to replay later.
QFatErr GoOnWithoutLog(QFatVol* pVol, bool bAreaFound, QFatErr r, ComCxt* pCxt)
{
    if (r == QFAT_EIO || r == QFAT_ENOMEM || r == QFAT_EACCESS)
        return r;
    return bAreaFound ? qfat_log_forget(pVol, pCxt) : QFAT_OK;
}

QFatErr Enable(QFatVol* pVol, QFatMountFlag* pdwFlag, bool bFirst, ComCxt* pCxt)
{
    *pdwFlag |= QFAT_MOUNT_LOG_LLW;
    QFatErr r = qfat_log_attachInfo(pVol);
    bool bAreaFound = false;
    if (r >= 0) {
        pVol->dwFlag &= ~VOL_ADDON_LOGGING;
        r = OpenArea(pVol, pCxt);
        if (r == QFAT_ENOSPC && bFirst) {
            qfat_log_releaseInfo(pVol);
            NoLog(pdwFlag);
            return QFAT_OK;
        }
        if (r == QFAT_ERR1)
            r = QFAT_EINVALID;
        bAreaFound = r >= 0;
    }
    int32_t dwValidSlots = 0;
    uint32_t udwSeq = 0;
    LogInfo* pLI = LI(pVol);
    if (r >= 0) {
        pLI->pLLW = qfat_log_lazyWriter();
        r = qfat_log_recovery(pVol, &dwValidSlots, &udwSeq, pCxt);
    }
    if (r >= 0) {
        pLI->udwSeqNum = udwSeq;
        // A log that held nothing stays as it is: slot 0 is not written again.
        if (dwValidSlots == 0)
            pLI->dwFlag |= LI_FLAG_NO_LOG;
        // The replayed log is emptied before the registry frees its chains: replayed again
        // after a cut in between, its records would link clusters freed since (the old end
        // of an open-unlinked file's chain) and lose them.
        r = qfat_log_reset(pVol, QFAT_CACHE_SYNC, pCxt);
    }
    if (r >= 0)
        r = qfat_log_commitOU(pVol, pCxt);
    if (r >= 0)
        r = QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0) {
        pLI->dwFlag |= LI_FLAG_NO_LOG;
        pLI->wCurSlot = 0;
        pLI->uwPrevDirtyFlag = 0;
        pVol->dwFlag |= VOL_ADDON_LOGGING | VOL_ADDON_LLW;
        if (*pdwFlag & QFAT_MOUNT_LOG_FULL_LLW)
            pVol->dwFlag |= VOL_ADDON_FULL_LLW;
        return QFAT_OK;
    }
    if (*pdwFlag & QFAT_MOUNT_FORCE)
        r = GoOnWithoutLog(pVol, bAreaFound, r, pCxt);
    qfat_log_releaseInfo(pVol);
    NoLog(pdwFlag);
    if (r >= 0)
        return QFAT_OK;
    // A log that holds runs of a hidden area's files refuses a mount that did not ask for
    // the area as the area itself would.
    return r == QFAT_ENOMEM || r == QFAT_EIO || r == QFAT_ENOSPC || r == QFAT_EACCESS ? r : QFAT_ERECOVERYFAIL;
}

}  // namespace

QFatErr qfat_log_mount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt)
{
    pVol->stAddon.pLI = nullptr;
    if (*pdwFlag & (QFAT_MOUNT_NO_LOG | QFAT_MOUNT_RDONLY)) {
        pVol->dwFlag &= ~VOL_ADDON_LOGGING;
        NoLog(pdwFlag);
        return QFAT_OK;
    }
    return Enable(pVol, pdwFlag, true, pCxt);
}

QFatErr qfat_log_remount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt)
{
    QFatErr r = Disable(pVol, pCxt);
    if (r < 0)
        return r;
    if (*pdwFlag & (QFAT_MOUNT_NO_LOG | QFAT_MOUNT_RDONLY)) {
        NoLog(pdwFlag);
        return QFAT_OK;
    }
    VolFlag dwRdOnly = pVol->dwFlag & VOL_RDONLY;
    pVol->dwFlag &= ~VOL_RDONLY;
    r = Enable(pVol, pdwFlag, false, pCxt);
    if (r != QFAT_OK)
        pVol->dwFlag |= dwRdOnly;
    return r;
}

QFatErr qfat_log_umount(QFatVol* pVol, ComCxt* pCxt) { return Disable(pVol, pCxt); }

QFatErr qfat_log_noteLogFileEntries(QFatNode* pChild, int32_t dwEntryCount, ComCxt* pCxt)
{
    const NodeDeInfo& d = pChild->stDeInfo;
    LogCreatInfo info{d.dwDeStartCluster, d.dwDeStartOffset, static_cast<uint32_t>(dwEntryCount), 0};
    return PutCreateInfo(pChild->pVol, info, pCxt);
}

QFatErr qfat_log_noteLogFileClusters(QFatNode* pNode, uint32_t dwFirstCluster, ComCxt* pCxt)
{
    return RewriteCreateInfo(pNode->pVol, pCxt, [&](uint8_t* p) {
        LogCreatInfo info{};
        if (!qfat_log_getCreateInfo(p, &info))
            return false;
        info.dwStartCluster = dwFirstCluster;
        qfat_log_putCreateInfo(p, &info);
        return true;
    });
}
