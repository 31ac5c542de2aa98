// The FAT table: the engine's only reader and writer of FAT entries. Entries, chain walks,
// vectored clusters, the free-cluster search, chain building and freeing, free counts.
// Every FAT sector is reached through the sector cache; only the first FAT is addressed
// here, the cache writes the other copies of a mirroring volume.
#pragma once

#include "qfatfs_types.h"

constexpr uint32_t FAT16_FREE = 0x0000, FAT16_RESERVED = 0xFFF0, FAT16_BAD = 0xFFF7, FAT16_EOF = 0xFFF8,
                   FAT16_EOC = 0xFFFF;
constexpr uint32_t FAT32_FREE = 0, FAT32_RESERVED = 0x0FFFFFF0, FAT32_BAD = 0x0FFFFFF7, FAT32_EOF = 0x0FFFFFF8,
                   FAT32_EOC = 0x0FFFFFFF, FAT32_MASK = 0x0FFFFFFF;
constexpr uint32_t FAT16_MAX_FILE_SIZE = 2147483647u, FAT32_MAX_FILE_SIZE = 4294967295u;
constexpr int32_t QFATFS_DEALLOC_VC_RUNS = 128;
constexpr int32_t FAT_SC1_MAX = 256, FAT_SC2_MAX = 128;

QFatErr qfat_fs_fat_init();
QFatErr qfat_fs_fat_terminate();

// The FAT entries of dwCount clusters from dwFirst on, each FAT sector taken once.
QFatErr qfat_fs_fat_getEntries(FatVolInfo* pVI, uint32_t dwFirst, uint32_t dwCount, uint32_t* pdwEntries);
QFatErr qfat_fs_fat_getNextCluster16(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwNext);
QFatErr qfat_fs_fat_getNextCluster32(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwNext);
bool qfat_fs_fat_isEOF16(uint32_t dwValue);
bool qfat_fs_fat_isEOF32(uint32_t dwValue);
QFatErr qfat_fs_fat_updateCluster16(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwValue, QFatCacheFlag dwFlag,
                                    QFatNode* pNode);
QFatErr qfat_fs_fat_updateCluster32(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwValue, QFatCacheFlag dwFlag,
                                    QFatNode* pNode);
QFatErr qfat_fs_fat_getFreeFromTo16(FatVolInfo* pVI, uint32_t dwFrom, uint32_t dwTo, uint32_t dwCount, QFatVC* pVC,
                                    uint32_t* pdwFound, bool bGetMoreCluster);
QFatErr qfat_fs_fat_getFreeFromTo32(FatVolInfo* pVI, uint32_t dwFrom, uint32_t dwTo, uint32_t dwCount, QFatVC* pVC,
                                    uint32_t* pdwFound, bool bGetMoreCluster);
bool qfat_fs_fat_isBad(const FatVolInfo* pVI, uint32_t dwValue);

QFatErr qfat_fs_fat_forwardCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwSteps, uint32_t* pdwCluster);
QFatErr qfat_fs_fat_getClusterOfOffset(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t* pdwCluster);
QFatErr qfat_fs_fat_getLastCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t* pdwLast, uint32_t* pdwCount);

// A directory's chain, walked once per scan (FatChainWalk). A directory holds at most 2 MiB
// of entries, so its chain is never longer than the clusters they fill (nor than the
// volume); a longer chain, a link out of the data area or a loop is QFAT_EFAT.
uint32_t qfat_fs_fat_dirClusterLimit(const FatVolInfo* pVI);
// The cluster at a position of the chain that starts at dwFirst: forward from where the walk
// stands, from the start when it stood further on or on another chain. QFAT_EEOF when the
// chain ends before it.
QFatErr qfat_fs_fat_walkTo(FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t dwFirst, uint32_t dwIndex,
                           uint32_t* pdwCluster);
// The next cluster of the walk; QFAT_EEOF at the chain's end.
QFatErr qfat_fs_fat_walkNext(FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t* pdwCluster);
// Walks on to the chain's end, so that a scan that stopped early still answers for the
// whole chain; the last cluster and the chain's length in clusters when asked.
QFatErr qfat_fs_fat_walkFinish(FatVolInfo* pVI, FatChainWalk* pWalk, uint32_t dwFirst, uint32_t* pdwLast = nullptr,
                               uint32_t* pdwCount = nullptr);
QFatErr qfat_fs_fat_getVectoredCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwCount, bool bGetContiguous,
                                       QFatVC* pVC);
QFatErr qfat_fs_fat_getFreeClusters(FatVolInfo* pVI, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                    bool bGetMoreCluster);
QFatErr qfat_fs_fat_getFreeClustersFromTo(FatVolInfo* pVI, uint32_t dwHint, uint32_t dwFrom, uint32_t dwTo,
                                          uint32_t dwCount, QFatVC* pVC, uint32_t* pdwFound, bool bGetMoreCluster);
QFatErr qfat_fs_fat_makeClusterChain(FatVolInfo* pVI, uint32_t dwPrevEOF, int32_t dwCount, const uint32_t* pClusters,
                                     FatUpdateFlag dwUpdateFlag, QFatCacheFlag dwCacheFlag, QFatNode* pNode);
QFatErr qfat_fs_fat_makeClusterChainVC(FatVolInfo* pVI, uint32_t dwPrevEOF, QFatVC* pVC, FatUpdateFlag dwUpdateFlag,
                                       QFatCacheFlag dwCacheFlag, QFatNode* pNode);

QFatErr qfat_fs_fat_getFreeClusterCountAt(FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCount);
QFatErr qfat_fs_fat_getFCCOfSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCount);
QFatErr qfat_fs_fat_updateStatus(FatVolInfo* pVI, uint8_t* pBuff, int32_t dwSize);
QFatErr qfat_fs_fat_isFreeFatSector(FatVolInfo* pVI, uint32_t dwSector, QFatCacheFlag dwFlag);
QFatErr qfat_fs_fat_getFirstClusterOfFatSector(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCluster);
QFatErr qfat_fs_fat_getLastClusterOfFatSector(const FatVolInfo* pVI, uint32_t dwSector, uint32_t* pdwCluster);

// Freeing.
QFatErr qfat_fs_fat_freeClustersVC(FatVolInfo* pVI, QFatVC* pVC, uint32_t* pdwFreed, FatDeallocateFlag dwFlag,
                                   QFatCacheFlag dwCacheFlag, QFatNode* pNode);
QFatErr qfat_fs_fat_freeClusters(FatVolInfo* pVI, int32_t dwCount, const uint32_t* pClusters, QFatCacheFlag dwCacheFlag,
                                 FatDeallocateFlag dwFlag, QFatNode* pNode);
QFatErr qfat_fs_fat_deallocateClusterFromTo(FatVolInfo* pVI, uint32_t dwPostEOF, uint32_t dwFirst, uint32_t dwCount,
                                            uint32_t* pdwFreed, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag,
                                            QFatNode* pNode);
QFatErr qfat_fs_fat_deallocateCluster(FatVolInfo* pVI, int32_t dwCount, FatAllocate* pAlloc, uint32_t* pdwFreed,
                                      uint32_t* pdwFirstFreed, FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag,
                                      QFatNode* pNode);
QFatErr qfat_fs_fat_deallocateWithSC(FatVolInfo* pVI, QFatVC* pVC, uint32_t dwFirst, uint32_t* pdwFreed,
                                     FatDeallocateFlag dwFlag, QFatCacheFlag dwCacheFlag, QFatNode* pNode);
QFatErr makeClusterChainRollBackVC(FatVolInfo* pVI, uint32_t dwPrevEOF, int32_t dwRunIndex, uint32_t dwOffsetInRun,
                                   QFatVC* pVC, QFatCacheFlag dwCacheFlag, QFatNode* pNode);
