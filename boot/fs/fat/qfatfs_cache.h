// The engine's write-back cache of metadata sectors (FAT, directory and boot sectors).
// One cache serves every mounted volume of a sector size; entries are keyed by sector and
// mount stamp, so a later mount of the same device never sees an earlier mount's sectors.
#pragma once

#include "qfatfs_types.h"
#include "fs/ess_containers.h"

using QFatfsCacheInfoFlag = uint16_t;
constexpr QFatfsCacheInfoFlag QFATFS_CIFLAG_NONE = 0, QFATFS_CIFLAG_USER = 1, QFATFS_CIFLAG_AUTO_ADD = 2;
constexpr uint32_t QFATFS_CACHE_HASH_BUCKETS = 128;
constexpr uint32_t QFATFS_CACHE_SLOTS = 8;
// Sectors per vectored write-back request: what 1,024 bytes of request records hold on the
// phone. The host keeps the same count so that batches are the phone's.
constexpr int32_t QFATFS_SYNC_BATCH_SECTORS = 85;
constexpr int32_t QFATFS_SYNC_ROUND_ENTRIES = 256;

struct QFatfsCacheEntry {
    EssDList stDListVol;
    QFatCacheFlag dwFlag;
    EssDList dlDirty;
    EssHashEntry stHashEntry;
    EssLruEntry stLruEntry;
    FatVolInfo* pVolInfo;
    uint32_t dwSectorNo;
    uint8_t* pBuff;
    uint32_t dwTimeStamp;
    QFatNode* pNode;
};

struct QFatfsCacheInfo {
    uint16_t wSectorSize;
    uint8_t bSectorSizeBits;
    uint8_t bSig;
    int16_t wRefCount;
    QFatfsCacheInfoFlag wFlag;
    EssHash stHash;
    EssLru stLru;
    EssDList dlDirty;
    EssDList dlCache;
    int32_t dwEntryCount;
    QFatfsCacheEntry* pEntries;
};

using PFN_CACHE_CALLBACK = QFatErr (*)(FatVolInfo* pVI, uint32_t dwSector, QFatCacheFlag dwFlag, ComCxt* pCxt);

QFatErr qfat_fs_cache_init();
QFatErr qfat_fs_cache_terminate();
QFatfsCacheInfo* qfat_fs_cache_getCache(int32_t dwSectorSize);
QFatErr qfat_fs_cache_putCache(QFatfsCacheInfo* pCache);
QFatErr qfat_fs_cache_addCache(void* pBuff, int32_t dwSize, int32_t dwSectorSize);
QFatErr qfat_fs_cache_removeCache(void* pBuff, ComCxt* pCxt);
bool qfat_fs_cache_checkCache(int32_t dwSectorSize, QFatfsCacheInfo** ppCache);
QFatErr qfat_fs_cache_callback(PFN_CACHE_CALLBACK pfCallBack, bool bReg);

QFatErr qfat_fs_cache_getSector(uint32_t dwSector, QFatCacheFlag dwFlag, QFatfsCacheEntry** ppEntry, FatVolInfo* pVI);
QFatErr qfat_fs_cache_putSector(FatVolInfo* pVI, QFatfsCacheEntry* pEntry, QFatCacheFlag dwFlag, QFatNode* pNode);
int32_t qfat_fs_cache_readSector(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                                 FatVolInfo* pVI);
int32_t qfat_fs_cache_writeSector(uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                                  FatVolInfo* pVI, QFatNode* pNode);
QFatErr qfat_fs_cache_update(FatVolInfo* pVI, uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount,
                             QFatCacheFlag dwFlag);
QFatErr qfat_fs_cache_discard(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount);

QFatErr qfat_fs_cache_syncEntry(QFatfsCacheInfo* pCache, FatVolInfo* pVI, QFatfsCacheEntry* pEntry,
                                QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_fs_cache_syncVol(FatVolInfo* pVI, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_fs_cache_syncNode(FatVolInfo* pVI, QFatNode* pNode, QFatCacheFlag dwFlag);
QFatErr qfat_fs_cache_sync(QFatfsCacheInfo* pCache, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_fs_cache_syncAll(QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_fs_cache_flushVol(FatVolInfo* pVI, QFatCacheFlag dwFlag);
// Forgets every sector the volume has in the cache, dirty ones unwritten.
void qfat_fs_cache_dropVol(FatVolInfo* pVI);
