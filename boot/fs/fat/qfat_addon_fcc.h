// The free-cluster cache: runs of free clusters per writable volume, kept in memory so that
// allocation does not read the FAT, and freed runs whose FAT entries are written free only
// when the volume is synchronised (dirty runs). One pool of entries serves all volumes.
#pragma once

#include "qfat_core.h"

constexpr uint32_t FCC_POOL_BYTES = 16384;
// As many entries as the pool block holds on the phone; kept fixed so that the host, with
// its wider pointers, caches the same number of runs.
constexpr uint32_t FCC_ENTRY_COUNT = 272;
constexpr uint32_t FCC_VOLUME_COUNT = 8;

QFatErr qfat_fcc_init();
QFatErr qfat_fcc_terminate();
QFatErr qfat_fcc_mount(QFatVol* pVol);
QFatErr qfat_fcc_umount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_fcc_syncVol(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_fcc_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                 uint32_t* pdwFreeCount, ComCxt* pCxt);
// Allocation inside the clusters dwFrom to dwTo, from the cache when it can serve, else
// from the FAT: QFAT_DONE with dwCount clusters, QFAT_ENOSPC with fewer.
QFatErr qfat_fcc_getFreeClustersFromTo(QFatVol* pVol, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo, uint32_t dwCount,
                                       QFatVC* pVC, uint32_t* pdwFreeCount, ComCxt* pCxt);
QFatErr qfat_fcc_deallocateCluster(QFatNode* pNode, uint32_t dwNewEOC, uint32_t* pdwFirstCluster, uint32_t dwCount,
                                   uint32_t* pdwDeallocCount, QFatVC* pVC, uint32_t dwFAFlag, QFatCacheFlag dwCacheFlag,
                                   ComCxt* pCxt);
QFatErr qfat_fcc_getFCCOfSector(QFatVol* pVol, uint32_t dwSector, uint32_t* pdwCount, ComCxt* pCxt);
QFatErr qfat_fcc_getVolumeStatus(QFatVol* pVol, ComCxt* pCxt);
QFatErr qfat_fcc_addFreeClusters(QFatVol* pVol, uint32_t dwCluster, uint32_t dwCount, ComCxt* pCxt);
QFatErr qfat_fcc_addFreeClustersVC(QFatVol* pVol, QFatVC* pVC, ComCxt* pCxt);

// For tests: the runs a volume holds, in cluster order, and whether each one is dirty.
struct FccRun {
    uint32_t dwCluster, dwCount;
    bool bDirty;
};
int32_t qfat_fcc_getRuns(QFatVol* pVol, FccRun* pRuns, int32_t dwMax);
