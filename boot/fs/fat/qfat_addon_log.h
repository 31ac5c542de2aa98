// The transaction log: 258 sectors (in the reserved region before the first FAT, or in the
// file "qtl4_300.log") holding 64 record slots, one extra name slot and 64 slots of the
// open-unlink registry. Every metadata change of a logged volume is described there before
// its first sector reaches the medium; the next mount redoes or undoes what a power cut
// interrupted.
#pragma once

#include "qfat_core.h"

struct LOGICAL_DISK;
struct EAMain;
struct EAEntry;

constexpr uint32_t LOG_MAX_SLOT = 64, LOG_EXT_SLOT = 1, LOG_OPEN_UNLINK_SLOT = 64;
constexpr uint32_t LOG_SLOT_COUNT = LOG_MAX_SLOT + LOG_EXT_SLOT + LOG_OPEN_UNLINK_SLOT;
constexpr uint32_t LOG_SECTOR_COUNT = LOG_SLOT_COUNT << 1;
constexpr uint32_t _OU_LOG_SLOT_BASE = LOG_MAX_SLOT + LOG_EXT_SLOT;
constexpr uint32_t _LOG_VERSION = 0x3C5A0301;
constexpr uint32_t _LLW_CONFIRM = ~_LOG_VERSION;
constexpr uint32_t _MAX_SEQNUM = 0xFFFFFFFFu;
// The record header: version, type, sequence number, flags, used size and padding.
constexpr uint32_t LOG_HEADER_SIZE = 20;
constexpr uint32_t LOG_TAIL_SIZE = 4;
constexpr uint32_t LOG_CONFIRM_SIZE = 8;
constexpr uint32_t LOG_LLW_CACHE_SIZE = 4096;
// The reserved region is a log area only when the first FAT lies at least this far in.
constexpr uint32_t LOG_RESERVED_MIN_FIRST_FAT = 290;

// The log-creation record in the boot sector's add-on area.
constexpr uint32_t ADDON_BPB_LOG_INFO_OFFSET = 176;
constexpr uint32_t QFAT_LOG_CREATE_INFO_SIGNATURE_SIZE = 12;
inline constexpr char QFAT_LOG_CREATE_INFO_SIGNATURE[] = ".dunx?LogCre";
constexpr uint32_t LOG_CREATE_INFO_SIZE = 28;
struct LogCreatInfo {
    uint32_t dwDeStartCluster, dwDeStartOffset, dwDeCount, dwStartCluster;
};

using LogType = uint32_t;
constexpr LogType LM_LOG_NONE = 0, LM_LOG_CREATE_NEW = 0x1, LM_LOG_UNLINK = 0x2, LM_LOG_EXTEND = 0x4,
                  LM_LOG_SHRINK = 0x8, LM_LOG_WRITE = 0x10, LM_LOG_RENAME = 0x20, LM_LOG_SET_STATE = 0x40,
                  LM_LOG_TRUNCATE_DIR = 0x80, LM_LOG_EXPAND_DIR = 0x100, LM_LOG_CONFIRM = 0x200,
                  LM_LOG_HPA_CREATE = 0x400, LM_LOG_EA_CREATE = 0x800, LM_LOG_EA_SET = 0x1000,
                  LM_LOG_EA_DELETE = 0x2000, LM_LOG_EA_COMPACTION = 0x4000, LM_LOG_CREATE_SYMLINK = 0x8000;
constexpr LogType LM_LOG_OPEN_UNLINK = 0x01000000, LM_LOG_FLAG_LLW = 0x02000000, LM_LOG_FLAG_LLW_BEGIN = 0x04000000,
                  LM_LOG_FLAG_BACKUP = 0x08000000, LM_LOG_FLAG_MASK = 0x0B000000, LM_LOG_LLW_FLAG_MASK = 0x14,
                  LM_LOG_MASK = 0x7FFFFFFF;
constexpr uint32_t _MAX_LOG_TYPE = 19;

using LogDirtyFlag = uint32_t;
constexpr LogDirtyFlag LM_FLAG_SYNC = 0x1, LM_FLAG_DE_DIRTY = 0x2, LM_FLAG_FAT_DIRTY = 0x4, LM_FLAG_DIRTY = 0x6;
constexpr LogDirtyFlag LM_FLAG_LLW_BEGIN = 0x04000000;

constexpr uint16_t LM_SUBLOG_FLAG_CONTINUE = 1, LM_SUBLOG_FLAG_LAST = 2;
constexpr uint16_t LM_SUBLOG_NONE = 1, LM_SUBLOG_ALLOC_FAT = 2, LM_SUBLOG_DEALLOC_FAT = 4, LM_SUBLOG_UPDATE_DE = 8,
                   LM_SUBLOG_CREATE_DE = 0x10, LM_SUBLOG_DELETE_DE = 0x20, LM_SUBLOG_SET_EA = 0x40,
                   LM_SUBLOG_DELETE_EA = 0x80, LM_SUBLOG_UPDATE_ROOT_EA = 0x100;
constexpr uint32_t _Normal = 1, _HPA = 2;

// Sizes of the sub-logs with their 4-byte header, and the reserves of those still to come.
constexpr int32_t _MIN_FAT_SUBLOG_SIZE = 36, SUBLOG_FAT_SIZE = 28, SUBLOG_UPDATE_DE_SIZE = 104,
                  SUBLOG_CREATE_DE_SIZE = 68, SUBLOG_DELETE_DE_SIZE = 52, SUBLOG_EA_SIZE = 44,
                  SUBLOG_UPDATE_ROOT_EA_SIZE = 12, SUBLOG_NONE_SIZE = 4;
constexpr int32_t _RSVD_SIZE_ALLOCATE_FAT = _MIN_FAT_SUBLOG_SIZE, _RSVD_SIZE_DEALLOCATE_FAT = _MIN_FAT_SUBLOG_SIZE,
                  _RSVD_SIZE_CREATE_DE = SUBLOG_CREATE_DE_SIZE, _RSVD_SIZE_UPDATE_DE = SUBLOG_UPDATE_DE_SIZE,
                  _RSVD_SIZE_DELETE_DE = SUBLOG_DELETE_DE_SIZE, _RSVD_SIZE_EA = SUBLOG_EA_SIZE,
                  _RSVD_SIZE_UPDTE_ROOT_EA = SUBLOG_UPDATE_ROOT_EA_SIZE, _RSVD_SIZE_LOG_TAIL = LOG_TAIL_SIZE;

// The open-unlink slots.
constexpr uint32_t LOG_OPEN_UNLINK_HEADER_SIZE = 32, LOG_OPEN_UNLINK_ENTRY_SLOT = 120, LOG_OPEN_UNLINK_BITMAP_BYTE = 15;
constexpr uint32_t LOG_MAX_OPEN_UNILNK_ENTRY = LOG_OPEN_UNLINK_SLOT * LOG_OPEN_UNLINK_ENTRY_SLOT;
constexpr uint32_t _INVALID_ENTRY_INDEX = 0x7FFFFFFF;

// Results of reading a record header besides QFAT_OK and QFAT_EINVALID.
constexpr QFatErr _ENO_VALID_LOG = QFAT_OK1, _EINVALID_LOG_VER = QFAT_OK2;

using LogInfoFlag = uint32_t;
constexpr LogInfoFlag LI_FLAG_NO_LOG = 1;
constexpr int16_t _LLW_SLOT_NOT_ASSIGNED = -1;

struct LogLazyWriter {
    QFatVol* pVol;
    int16_t wLogSlot;
    int16_t wRecentLLSize;
    uint8_t* pCurPtr;
    uint8_t pBuff[LOG_LLW_CACHE_SIZE];
};

struct LogInfo {
    LogInfoFlag dwFlag;
    uint32_t udwSeqNum;
    int16_t wCurSlot;
    LogType udwPrevLogType;
    LogDirtyFlag uwPrevDirtyFlag;
    uint32_t pdwSectors[LOG_SECTOR_COUNT];
    uint32_t dwFirstCluster;
    uint32_t udwOUFreeSectorHint;
    LogLazyWriter* pLLW;
};

inline LogInfo* LI(const QFatVol* pVol) { return static_cast<LogInfo*>(pVol->stAddon.pLI); }
inline bool LogIsOn(const QFatVol* pVol) { return (pVol->dwFlag & VOL_ADDON_LOGGING) != 0 && LI(pVol) != nullptr; }

// ---- The on-disk format ----------------------------------------------------------------
// Byte offsets of the records' fields, each read and written on its own (little-endian).
namespace LogHeader {
constexpr uint32_t udwLogVer = 0, udwLogType = 4, udwSeqNum = 8, uwFlag = 12, wUsedSize = 16, wDummy = 18;
}
namespace LogTail {
constexpr uint32_t udwInvertedSeqNum = 0;  // from the record's used size minus 4
}
namespace LogConfirm {
constexpr uint32_t udwInvertedLogVer = 0, dwLogSize = 4;
}
// Every sub-log begins with its continuation mark (_SubLogFlag) and its type (_SubLogType).
namespace SubLogHeader {
constexpr uint32_t uwNextSLFlag = 0, uwSublogType = 2;
}
namespace SubLogFat {
constexpr uint32_t udwCluster = 4, udwPrevEOF = 8, dwCount = 12, udwFirstCluster = 16, udwHPAType = 20,
                   dwValidEntryCount = 24, pVCE = 28;
}
namespace SubLogUpdateDe {
constexpr uint32_t dwClusterSFNE = 4, dwOffsetSFNE = 8, stOldDE = 12, stNewDE = 44, bUpdateXDE = 76, stOldXDEInfo = 80,
                   stNewXDEInfo = 92;
}
namespace SubLogCreateDe {
constexpr uint32_t dwCluster = 4, dwDeStartCluster = 8, dwDeStartOffset = 12, dwDeCount = 16, udwUid = 20, udwGid = 24,
                   uwPerm = 28, wNameLen = 30, wNameInExtra = 32, wExtraNo = 34, stDE = 36, psName = 68;
}
namespace SubLogDeleteDe {
constexpr uint32_t udwCluster = 4, dwDeStartCluster = 8, dwDeStartOffset = 12, dwDeCount = 16, stDE = 20;
}
// Attribute-list sub-logs: a set or removal, with the list's header and the affected
// attribute's head as they were before it; the root's anchor moving to a new list.
namespace SubLogEA {
constexpr uint32_t udwFirstCluster = 4, udwDelOffset = 8, udwInsOffset = 12, stEAMain = 16, stEAEntry = 32;
}
namespace SubLogUpdateRootEA {
constexpr uint32_t udwOldFirstCluster = 4, udwNewFirstCluster = 8;
}
namespace OULogHeader {
constexpr uint32_t udwLogVer = 0, udwLogType = 4, udwValidEntry = 8, reserved = 12, pBitmap = 16, reserved1 = 31;
}
using _SubLogFlag = uint16_t;
using _SubLogType = uint16_t;
using _HPAType = uint32_t;

// Classifies a record header: QFAT_OK, _ENO_VALID_LOG, _EINVALID_LOG_VER or QFAT_EINVALID.
QFatErr qfat_log_checkHeader(const uint8_t* pRecord);
// The log id of a type: log2 of its operation value plus 1, 19 for type 0.
uint32_t qfat_log_logId(LogType dwType);
bool qfat_log_isSuccessor(uint32_t udwPrev, uint32_t udwNext);
// A record of a slot: a valid header, a used size inside the sector, the tail, and a
// sub-log chain that stays inside the record and ends with its last mark.
QFatErr qfat_log_checkSlotRecord(const uint8_t* pRecord, uint32_t dwSectorSize);
// A lazy batch read from its first slot (dwSize bytes): QFAT_OK and its size with the
// confirmation record, else QFAT_ENOENT.
QFatErr qfat_log_checkBatch(const uint8_t* pBatch, uint32_t dwSize, uint32_t* pdwLogSize);

// One sub-log in a record, checked to lie within the record's used size.
struct SubLogView {
    uint16_t uwNextSLFlag;
    uint16_t uwSublogType;
    const uint8_t* p;  // its header
    uint32_t dwSize;
};
// The sub-log at *pdwOffset, which advances past it: QFAT_OK, or QFAT_EINVALID for a type
// not known, a size past the record, or counts out of range.
QFatErr qfat_log_nextSubLog(const uint8_t* pRecord, uint32_t dwUsedSize, uint32_t* pdwOffset, SubLogView* pView);

// The log-creation record, its 28 bytes as they lie at offset 176 of the boot sector.
bool qfat_log_getCreateInfo(const uint8_t* pRecord, LogCreatInfo* pInfo);
void qfat_log_putCreateInfo(uint8_t* pRecord, const LogCreatInfo* pInfo);
void qfat_log_clearCreateInfo(uint8_t* pRecord);

// A record under construction in a sector-sized buffer.
struct LogRecord {
    uint8_t* p;
    int32_t dwSectorSize;
    int16_t UsedSize() const;
    void SetUsedSize(int32_t n);
    LogType Type() const;
    void SetType(LogType t);
    uint32_t Flag() const;
    void AddFlag(uint32_t f);
    void ClearFlag(uint32_t f);
};
void qfat_log_startRecord(LogRecord* pRec, uint8_t* pBuff, int32_t dwSectorSize, LogType dwType, bool bSync);
// Writes the next sub-log's continuation mark and type; the caller writes its body.
uint8_t* qfat_log_beginSubLog(LogRecord* pRec, uint16_t uwType, bool bLast);
void qfat_log_genNone(LogRecord* pRec, bool bLast);
// A cluster run: the extents of the list go in when they fit with the reserve, else the
// record is marked to be written through.
struct LogFatRun {
    uint32_t udwCluster, udwPrevEOF, dwCount, udwFirstCluster, udwHPAType;
    const QFatVC* pVC;
};
void qfat_log_genFat(LogRecord* pRec, uint16_t uwType, const LogFatRun* pRun, int32_t dwReserve, bool bLast);
// With owners given, the extended entry after the short entry changes with it.
void qfat_log_genUpdateDe(LogRecord* pRec, uint32_t dwCluster, uint32_t dwOffset, const FatDeSFN* pOld,
                          const FatDeSFN* pNew, bool bLast, const XDEInfo* pOldOwner = nullptr,
                          const XDEInfo* pNewOwner = nullptr);
struct LogDeSet {
    uint32_t dwCluster, dwDeStartCluster, dwDeStartOffset;
    int32_t dwDeCount;
    uint32_t udwUid, udwGid;
    uint16_t uwPerm;
    FatDeSFN stDE;
};
// A new entry set; the name goes inline when it fits (for a short name it is left out),
// else the record is written through.
void qfat_log_genCreateDe(LogRecord* pRec, const LogDeSet* pSet, const wchar16* psName, int32_t dwNameLen,
                          int32_t dwReserve, bool bLast);
void qfat_log_genDeleteDe(LogRecord* pRec, const LogDeSet* pSet, bool bLast);
void qfat_log_genEA(LogRecord* pRec, uint16_t uwType, uint32_t udwFirstCluster, uint32_t udwDelOffset,
                    uint32_t udwInsOffset, const EAMain* pMain, const EAEntry* pEntry, bool bLast);
void qfat_log_genUpdateRootEA(LogRecord* pRec, uint32_t udwOldFirstCluster, uint32_t udwNewFirstCluster, bool bLast);

// ---- The open-unlink slot codec ------------------------------------------------------------
struct OULogSlot {
    uint32_t udwValidEntry;
    uint8_t pBitmap[LOG_OPEN_UNLINK_BITMAP_BYTE];
    uint32_t pdwEntries[LOG_OPEN_UNLINK_ENTRY_SLOT];
};
// False when the sector holds no valid slot (it then counts as empty).
bool qfat_log_decodeOUSlot(const uint8_t* pSector, OULogSlot* pSlot);
void qfat_log_encodeOUSlot(const OULogSlot* pSlot, uint8_t* pSector, uint32_t dwSectorSize);

// ---- Format -------------------------------------------------------------------------------
// Writes the empty header (the rest of the sector zero) into every sector from the first
// to the last, inclusive, straight to the logical disk past every cache.
QFatErr qfat_log_initLogArea(QFatVol* pVol, LOGICAL_DISK* pDevice, uint32_t dwStartSector, uint32_t dwEndSector,
                             ComCxt* pCxt);

// ---- The write protocol (engine-wide state and per-volume slot ring) -----------------------
QFatErr qfat_log_init();
QFatErr qfat_log_terminate();
QFatErr qfat_log_attachInfo(QFatVol* pVol);
void qfat_log_releaseInfo(QFatVol* pVol);
LogLazyWriter* qfat_log_lazyWriter();
// Puts a built record into the log ahead of its metadata (a slot or the lazy writer).
QFatErr qfat_log_writeRecord(QFatVol* pVol, LogRecord* pRec, ComCxt* pCxt);
// Writes one record alone into a slot, sequence number and tail added.
QFatErr qfat_log_writeSlot(QFatVol* pVol, int32_t dwSlot, LogRecord* pRec, ComCxt* pCxt);
QFatErr qfat_log_reset(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_log_cleanReset(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_log_flushLLW(QFatVol* pVol, ComCxt* pCxt);
// Reads or writes log sectors by index, cache flags 0x1018.
QFatErr qfat_log_readWriteLogSectors(QFatVol* pVol, uint32_t dwIndex, uint32_t dwCount, uint8_t* pBuff, bool bRead,
                                     ComCxt* pCxt);
QFatErr qfat_log_confirm(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_log_operationFail(QFatVol* pVol, LogType dwType, QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_log_syncVol(QFatVol* pVol, ComCxt* pCxt);
QFatErr qfat_log_afterSyncVol(QFatVol* pVol, QFatCacheFlag dwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_cacheCallBack(QFatVol* pVol, ComCxt* pCxt);

// ---- Operation records -----------------------------------------------------------------------
bool qfat_log_isLogNode(const QFatNode* pNode);
QFatErr qfat_log_isAccessable(const QFatNode* pNode, uint32_t dwFlag);
void qfat_log_initNode(QFatNode* pNode);
QFatErr qfat_log_create(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, int32_t dwEntryCount,
                        QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_createSymlink(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, int32_t dwEntryCount,
                               const QFatVC* pVC, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_unlink(QFatNode* pNode, QFatVC* pVC, NodeUnlinkFlag dwNUFlag, QFatCacheFlag* pdwCacheFlag,
                        ComCxt* pCxt);
QFatErr qfat_log_changeSize(QFatNode* pNode, uint32_t dwSize, uint32_t dwEOC, QFatVC* pVC, uint32_t dwCSFlag,
                            QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_writeFile(QFatNode* pNode, uint32_t dwLastOffset, uint32_t dwPrevEOF, QFatVC* pVCNew,
                           uint32_t dwWriteFlag, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_rename(QFatNode* pSrcParent, QFatNode* pSrc, QFatNode* pDesParent, QFatNode* pDes, QFatNode* pNew,
                        const wchar16* psName, uint32_t dwFlag, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_setStatus(QFatNode* pNode, const struct QFatNodeStatus* pStatus, QFatCacheFlag* pdwCacheFlag,
                           ComCxt* pCxt);
// Owners and permissions of a node whose read-only attribute follows them.
QFatErr qfat_log_updateXDE(QFatNode* pNode, const XDEInfo* pNewXDE, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
// Attribute lists: each record is written through and stands alone as the last transaction.
QFatErr qfat_log_createEA(QFatNode* pNode, const QFatVC* pVC, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_setEA(QFatNode* pNode, const QFatVC* pVCOld, const QFatVC* pVCNew, uint32_t udwDelOffset,
                       uint32_t udwInsOffset, const EAMain* pMain, const EAEntry* pOldEntry,
                       QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_deleteEA(QFatNode* pNode, uint32_t udwFirstCluster, uint32_t udwDelOffset, const EAMain* pMain,
                          const EAEntry* pEntry, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_log_compactEA(QFatNode* pNode, const QFatVC* pVCOld, const QFatVC* pVCNew, QFatCacheFlag* pdwCacheFlag,
                           ComCxt* pCxt);
// The new clusters are named by their first: a cut after they were chained but before the
// link that joins them leaves them on no chain, where only the record finds them.
QFatErr qfat_log_expandDir(QFatNode* pNode, uint32_t dwPrevEOF, const QFatVC* pNew, QFatCacheFlag* pdwCacheFlag,
                           ComCxt* pCxt);
QFatErr qfat_log_truncateDir(QFatNode* pNode, uint32_t dwNewEOC, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
// A hidden-area transaction (LM_LOG_HPA_CREATE): written through with metadata flushed
// before it, so that it stands alone as the last transaction until the volume is synced.
QFatErr qfat_log_hpa(QFatVol* pVol, LogType dwLogType, ComCxt* pCxt);

// ---- Mount, placement and recovery -----------------------------------------------------------
QFatErr qfat_log_mount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt);
QFatErr qfat_log_remount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt);
QFatErr qfat_log_umount(QFatVol* pVol, ComCxt* pCxt);
// While the log file is made (logging is off then), the log-creation record follows it:
// where its entries go, then its first cluster, each before the core writes them.
QFatErr qfat_log_noteLogFileEntries(QFatNode* pChild, int32_t dwEntryCount, ComCxt* pCxt);
QFatErr qfat_log_noteLogFileClusters(QFatNode* pNode, uint32_t dwFirstCluster, ComCxt* pCxt);
// The last record written to a slot, replayed now as the next mount would replay it: an
// operation that failed half way is finished or taken back from its own description.
// QFAT_ENOENT when no slot holds it (no log, or the record went to the lazy writer).
QFatErr qfat_log_replayLastRecord(QFatVol* pVol, ComCxt* pCxt);
// Replays the log: the number of valid slots and the newest sequence number.
QFatErr qfat_log_recovery(QFatVol* pVol, int32_t* pdwValidSlots, uint32_t* pudwSeqNum, ComCxt* pCxt);
// Empties a log that is not to be replayed, so that no later mount replays it over newer
// writes: what the cache holds goes to the medium, then the empty record to slot 0, numbered
// past every record in the ring. A slot that cannot be read fails the call, the log kept.
QFatErr qfat_log_forget(QFatVol* pVol, ComCxt* pCxt);

// ---- What a release may not take -------------------------------------------------------
// Entries a replayed record removes or rewrites: they count as the record leaves them. A set
// is named by its directory's first cluster (1: the FAT16 root area), an updated short entry
// by the cluster that holds it (bHolder); both by their byte offsets [dwOffset, dwEnd).
struct LogClaimEdit {
    uint32_t dwDir, dwOffset, dwEnd;
    bool bHolder;
    // stDE stands at the place once the record is replayed.
    bool bReplaced;
    FatDeSFN stDE;
};
// Clusters about to be freed: the extents, or (none listed) the chain from dwFirst to its
// end; the chain that reaches them through dwPrevEOF ends there.
struct LogRelease {
    uint32_t dwPrevEOF, dwFirst;
    const QFatVCE* pVCE;
    uint32_t dwExtents;
};
// QFAT_ERECOVERYFAIL when the root directory's chain, the log file's or (bTree) a chain an
// entry of the directory tree reaches still holds a cluster of the release.
QFatErr qfat_log_checkRelease(QFatVol* pVol, const LogRelease& rel, const LogClaimEdit* pEdits, uint32_t dwEdits,
                              bool bTree, ComCxt* pCxt);

// ---- The open-unlink registry ---------------------------------------------------------------
// A node's references into the registry live in its add-on record's stOUI: one for its data
// chain, one for its attribute list, each (slot << 16) | entry or _INVALID_ENTRY_INDEX.
namespace LogOUInfo {
constexpr int dwOUEntryIndex = 0, dwEAEntryIndex = 1;
}
QFatErr qfat_log_registerOU(QFatNode* pNode, uint32_t dwOUCluster, uint32_t dwEACluster, ComCxt* pCxt);
QFatErr qfat_log_dropOU(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_log_commitOU(QFatVol* pVol, ComCxt* pCxt);
QFatErr qfat_log_unlinkOpenUnlinkedNode(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_log_afterUnlinkOpenUnlinkedNode(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_log_getClusterOfOUEntry(QFatVol* pVol, uint32_t dwIndex, uint32_t* pdwCluster, ComCxt* pCxt);
// The first live entry from *pdwIndex on, each slot read once: QFAT_OK with its index and
// cluster, QFAT_ENOENT past the last.
QFatErr qfat_log_nextOUEntry(QFatVol* pVol, uint32_t* pdwIndex, uint32_t* pdwCluster, ComCxt* pCxt);
