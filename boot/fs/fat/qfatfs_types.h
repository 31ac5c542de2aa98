// Records of the FAT engine's on-disk layer: the per-volume geometry, the directory-entry
// images, the directory search record and the allocation record.
#pragma once

#include "qfat_types.h"
#include "base/le_bytes.h"
#include "fs/ess_dlist.h"

constexpr uint32_t QFATFS_FREE_CLUSTER_INVALID = 0xFFFFFFFFu - 10;
constexpr uint32_t QFATFS_FAT16_ROOT_CLUSTER = 1;
constexpr uint32_t FAT_SECTOR_MAX_SIZE = 4096, FAT_CLUSTER_MAX_SIZE = 65536;

using VolInfoFlag = uint32_t;
constexpr VolInfoFlag VI_FLAG_NONE = 0, VI_FLAG_FAT_MIRROR = 0x1, VI_FLAG_CASE_SENSITIVE = 0x2,
                      VI_FLAG_OS_SPECIFIC_CHAR = 0x4, VI_FLAG_LFN_ONLY = 0x6;
// Set once this mount has marked the FSInfo free count and hint unknown.
constexpr VolInfoFlag VI_FLAG_FSINFO_UNKNOWN = 0x100;

struct FatVolInfo;
struct QFatfsCacheInfo;

// The FAT-type-specific entry operations of a volume.
struct FatVolOperation {
    QFatErr (*pfGetNextCluster)(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwNext);
    bool (*pfIsEOF)(uint32_t dwValue);
    QFatErr (*pfGetFreeFromTo)(FatVolInfo* pVI, uint32_t dwFrom, uint32_t dwTo, uint32_t dwCount, QFatVC* pVC,
                               uint32_t* pdwFound, bool bGetMoreCluster);
    QFatErr (*pfUpdateCluster)(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwValue, QFatCacheFlag dwFlag,
                               QFatNode* pNode);
};

struct FatVolInfoCache {
    uint32_t dwFreeClusterCount;
    uint32_t dwFreeClusterHint;
};

struct FatVolInfo {
    int32_t dwSectorSize;
    int16_t wSectorSizeBits, wSectorSizeMask;
    uint32_t dwSectorCount;
    int16_t wSectorPerCluster, wSectorPerClusterBits;
    int16_t wClusterPerFatSector, wClusterPerFatSectorBits;
    int32_t dwClusterSize, dwClusterSizeMask, dwClusterSizeBits;
    uint32_t dwClusterCount;
    uint32_t dwEOC, dwBAD;
    uint32_t dwFatSize, dwFatCount;
    uint32_t dwFirstFatSector;
    uint32_t dwLVFSOFF;
    uint32_t dwFirstDataSector;
    int32_t dwRootSectorCount;
    uint32_t dwFirstRootSector;
    uint16_t wRootEntryCount;
    uint32_t dwTimeStamp;
    uint32_t dwRootCluster;
    VolInfoFlag dwVIFlag;
    QFatFatType dwFatType;
    FatVolInfoCache stVolInfoCache;
    const FatVolOperation* pVolOp;
    QFatfsCacheInfo* pFatCache;
    EssDList dlFatCacheDirty;
    void* pDevice;
    ComCxt* pCxt;
};

inline uint32_t LastCluster(const FatVolInfo* pVI) { return pVI->dwClusterCount + 1; }
inline bool IsDataCluster(const FatVolInfo* pVI, uint32_t c) { return c >= 2 && c <= LastCluster(pVI); }
inline bool IsFat16Root(const FatVolInfo* pVI, uint32_t c)
{
    return c == QFATFS_FAT16_ROOT_CLUSTER && pVI->dwFatType == QFAT_FAT16;
}
inline uint32_t FirstSectorOfCluster(const FatVolInfo* pVI, uint32_t c)
{
    return IsDataCluster(pVI, c) ? pVI->dwFirstDataSector + ((c - 2) << pVI->wSectorPerClusterBits) : 0;
}
inline uint32_t FatSectorOfCluster(const FatVolInfo* pVI, uint32_t c)
{
    return pVI->dwFirstFatSector + (c >> pVI->wClusterPerFatSectorBits);
}
inline uint32_t FatIndexOfCluster(const FatVolInfo* pVI, uint32_t c)
{
    return c & static_cast<uint32_t>(pVI->wClusterPerFatSector - 1);
}
inline uint32_t ClusterOfSector(const FatVolInfo* pVI, uint32_t s)
{
    return ((s - pVI->dwFirstDataSector) >> (pVI->dwClusterSizeBits - pVI->wSectorSizeBits)) + 2;
}
// Adding to or taking from an unknown free count leaves it unknown.
inline void AddFreeClusters(FatVolInfo* pVI, int64_t n)
{
    uint32_t& c = pVI->stVolInfoCache.dwFreeClusterCount;
    if (c != QFATFS_FREE_CLUSTER_INVALID)
        c = static_cast<uint32_t>(static_cast<int64_t>(c) + n);
}

// ---- Directory entries: 32-byte images, accessed field by field -------------------------

constexpr uint32_t FAT_DE_SIZE = 32, FAT_DE_SIZE_BITS = 5;
constexpr uint8_t FAT_DE_END_OF_DIR = 0x00, FAT_DE_FREE = 0xE5, FAT_DE_CHAR_FOR_KANJI = 0x05;
constexpr uint8_t FAT_DE_LAST_LFNE_MASK = 0x40;
constexpr int32_t FAT_LFN_NAME1_CHAR = 5, FAT_LFN_NAME2_CHAR = 6, FAT_LFN_NAME3_CHAR = 2, FAT_LFN_CHAR = 13;
constexpr int32_t FAT_DE_LFN_COUNT_MAX = 20, FAT_DE_COUNT_MAX = 21;
constexpr int32_t FAT_SFN_NAME_PART_LEN = 8, FAT_SFN_EXT_PART_LEN = 3, FAT_SFN_NAME_CHAR = 11;
constexpr int32_t FAT_DE_SFN_MAX_LENGTH = 12, FAT_NAME_MAX_LENGTH = 255;
constexpr uint32_t FAT_DE_MAX = 65536, FAT_DIR_SIZE_MAX = FAT_DE_MAX * FAT_DE_SIZE;
constexpr uint8_t FAT_DE_DIRTY_SIZE = 0x01, FAT_DE_SFN_EXT_UPPER = 0x08, FAT_DE_SFN_NAME_UPPER = 0x10,
                  FAT_DE_SFN_ALL_LOWER = 0x18, FAT_DE_SFN_ALL_UPPER = 0x00, ADDON_SFNE_MARK_XDE = 0x40,
                  ADDON_SFNE_MARK_XATTR = 0x80;
inline constexpr char FAT_DE_DOT[] = ".          ";
inline constexpr char FAT_DE_DOTDOT[] = "..         ";

struct FatDeSFN {
    uint8_t sName[11];
    uint8_t bAttr;
    uint8_t bNTRes;
    uint8_t bCrtTimeTenth;
    uint8_t wCrtTime[2], wCrtDate[2], wLstAccDate[2], wFstClusHi[2], wWrtTime[2], wWrtDate[2], wFstClusLo[2];
    uint8_t dwFileSize[4];
};
struct FatDeLFN {
    uint8_t bOrder;
    uint8_t sName1[10];
    uint8_t bAttr;
    uint8_t bLongType;
    uint8_t bChecksum;
    uint8_t sName2[12];
    uint8_t wFstClusLo[2];
    uint8_t sName3[4];
};
static_assert(sizeof(FatDeSFN) == FAT_DE_SIZE && sizeof(FatDeLFN) == FAT_DE_SIZE);

inline bool DeIsLFN(const FatDeSFN* pDE) { return (pDE->bAttr & QFAT_ATTR_MASK) == QFAT_ATTR_LONG_NAME; }
inline FatDeLFN* AsLFN(FatDeSFN* pDE) { return reinterpret_cast<FatDeLFN*>(pDE); }
inline const FatDeLFN* AsLFN(const FatDeSFN* pDE) { return reinterpret_cast<const FatDeLFN*>(pDE); }
inline uint32_t DeGetCluster(const FatDeSFN* pDE, bool bFat32)
{
    uint32_t hi = bFat32 ? le16_get(pDE->wFstClusHi) : 0;
    return (hi << 16) | le16_get(pDE->wFstClusLo);
}
inline uint32_t DeGetSize(const FatDeSFN* pDE) { return le32_get(pDE->dwFileSize); }

using FatNameType = uint32_t;
constexpr FatNameType FAT_NAME_SFN = 0x100, FAT_NAME_LOWER = 0x200, FAT_NAME_UPPER = 0x400, FAT_NAME_DBCS = 0x800,
                      FAT_NAME_UNKNOWN = 0x1000, FAT_NAME_LFN_CHAR = 0x2000, FAT_NAME_NUMERIC_TAIL = 0x4000;

using FatGenNameFlag = uint32_t;
constexpr FatGenNameFlag FAT_GEN_NAME_LFN = 1, FAT_GEN_NAME_SFN = 2, FAT_GEN_NAME_MASK = 3;

using FatDeUpdateFlag = uint32_t;
constexpr FatDeUpdateFlag FAT_UPDATE_DE_NONE = 0, FAT_UPDATE_DE_ATIME = 0x1, FAT_UPDATE_DE_CTIME = 0x2,
                          FAT_UPDATE_DE_MTIME = 0x4, FAT_UPDATE_DE_ALL_TIME = 0x7, FAT_UPDATE_DE_SIZE = 0x8,
                          FAT_UPDATE_DE_ATTR = 0x10, FAT_UPDATE_DE_CLUSTER = 0x20, FAT_UPDATE_DE_ALL = 0x3F,
                          FAT_UPDATE_DE_WRITE_DE = 0x40, FAT_UPDATE_DE_FORCE = 0x80, FAT_UPDATE_DE_NEED_WRITE = 0x100,
                          FAT_UPDATE_REMOVE_DIRTY = 0x200, FAT_UPDATE_ONLY_DE_SIZE = 0x400;

// The runs of consecutive clusters of one directory's chain, recorded by a walk that goes
// from the chain's first cluster to its end, so that later walks of the same chain go
// through them reading no link. Its room, fixed at start-up, holds a run for every cluster
// the largest directory may have (2 MiB of 512-byte clusters), so that however fragmented
// the chain, it is recorded whole.
constexpr uint32_t kFatChainRunsMax = 4096;
struct FatChainRun {
    uint32_t dwFirst;
    uint32_t dwLength;
};
struct FatChainRuns {
    uint32_t dwFirst;     // the chain's first cluster; 0 while nothing is recorded
    uint32_t dwCount;     // runs recorded
    uint32_t dwClusters;  // clusters they hold, from the chain's start
    bool bOverflow;       // the chain went on past the runs that fit
    bool bComplete;       // the recording walk met the chain's end
    bool bWhole;          // and the runs reach it
    FatChainRun* pRun;    // room for dwCapacity runs, lent to the record and kept when it is cleared
    uint32_t dwCapacity;
};

// The record emptied for another chain, its room kept for it.
inline void FatRunsClear(FatChainRuns* pRuns)
{
    FatChainRun* pRun = pRuns->pRun;
    uint32_t dwCapacity = pRuns->dwCapacity;
    *pRuns = FatChainRuns{};
    pRuns->pRun = pRun;
    pRuns->dwCapacity = dwCapacity;
}

// A walk along one directory's cluster chain during a scan: where it stands, and the state
// that finds a loop (a cluster remembered at each power of two of steps; meeting it again
// means the chain went round). Zero-initialised it has not started; it starts at the
// directory's first cluster when first used.
struct FatChainWalk {
    uint32_t dwFirst;     // the directory's first cluster, 0 before the walk starts
    uint32_t dwIndex;     // position of dwCluster in the chain
    uint32_t dwCluster;   // cluster reached
    uint32_t dwPrevious;  // the cluster before it, 0 at the first
    uint32_t dwMark;      // cluster remembered for loop detection
    uint32_t dwNextMark;  // index at which the next cluster is remembered
    bool bEnded;          // dwCluster is the chain's last cluster
    // The clusters at positions dwKeepFrom and the two after it, kept as the walk passes
    // them (0 where it has not), so that a scan can hand on where its free room lies.
    uint32_t dwKeepFrom;
    uint32_t adwKept[3];
    // With runs: a walk that starts on an empty record fills it; one that starts on the
    // chain it records goes through it, and reads links only past it.
    FatChainRuns* pRuns;
    uint32_t dwRun, dwRunStart;  // the run that holds dwCluster, and its position
};

// From now on the walk keeps the clusters from position dwIndex on (the one it stands on
// when it is there already).
inline void FatWalkKeepFrom(FatChainWalk* pWalk, uint32_t dwIndex)
{
    pWalk->dwKeepFrom = dwIndex;
    pWalk->adwKept[0] = pWalk->adwKept[1] = pWalk->adwKept[2] = 0;
    if (pWalk->dwFirst != 0 && pWalk->dwIndex == dwIndex)
        pWalk->adwKept[0] = pWalk->dwCluster;
}

// What a directory search looks for, and where it found the entry set.
struct FatGetNodeDe {
    uint32_t dwCluster;
    uint32_t dwOffset;
    uint32_t dwClusterOfOffset;
    uint32_t dwDeStartCluster, dwDeStartOffset;
    uint32_t dwDeEndCluster, dwDeEndOffset;
    uint32_t dwDeSfnCluster, dwDeSfnOffset;
    FatDeSFN* pDE;
    int32_t dwEntryCount;
    int32_t dwTotalEntryCount;
    int32_t dwTargetEntryCount;
    const wchar16* psName;
    int32_t dwNameLen;
    const uint8_t* psShortName;
    bool bExactOffset;
    FatChainWalk stWalk;  // kept from one entry to the next of one scan
};

// ---- Allocation ------------------------------------------------------------------------

struct FatAllocate {
    int32_t dwCount;
    uint32_t dwHintCluster;
    uint32_t dwPrevEOF;
    uint32_t dwFirstCluster;
    uint32_t dwLastCluster;
    QFatVC* pVC;
};
using FatDeallocate = FatAllocate;

using FatAllocateFlag = uint32_t;
using FatDeallocateFlag = uint32_t;
constexpr FatAllocateFlag FAT_ALLOCATE_NONE = 0, FAT_ALLOCATE_GET_FIRST_FREE = 0x1, FAT_ALLOCATE_INIT_CLUSTER = 0x2,
                          FAT_ALLOCATE_FORCE = 0x4, FAT_DEALLOCATE_FORCE = 0x4, FAT_ALLOCATE_DIR = 0x100,
                          FAT_ALLOCATE_SECURE = 0x2000, FAT_DEALLOCATE_DISCARD_CACHE = 0x4000;
using FatUpdateFlag = uint32_t;
constexpr FatUpdateFlag FAT_UPDATE_NONE = 0, FAT_UPDATE_1ST = 1, FAT_UPDATE_2ND = 2, FAT_UPDATE_ALL = 3,
                        FAT_UPDATE_FORCE = 4;
