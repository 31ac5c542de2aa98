// Sector and cluster transfers of the on-disk layer. Metadata (cache flags with a
// QFAT_CACHE_DATA_META bit) goes through the sector cache; user data goes straight to the
// block I/O glue.
#pragma once

#include "qfatfs_types.h"

int32_t qfat_fs_misc_readWriteSectors(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount, uint8_t* pBuff,
                                      QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead);
int32_t qfat_fs_misc_readWritePartialSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t dwOffset, uint32_t dwSize,
                                            uint8_t* pBuff, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead);
int32_t qfat_fs_misc_initPartialSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t dwOffset, uint32_t dwSize,
                                       uint8_t* pScratch, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI);
int32_t qfat_fs_fat_readWriteCluster(FatVolInfo* pVI, uint32_t dwCluster, uint8_t* pBuff, int32_t dwCount,
                                     QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead);
int32_t qfat_fs_fat_readWritePartialCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwSize,
                                            uint8_t* pBuff, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead,
                                            bool bSectors);
QFatErr qfat_fs_fat_initCluster(FatVolInfo* pVI, uint32_t dwCluster, int32_t dwCount, uint8_t* pBuff, int32_t dwSize,
                                QFatCacheFlag dwFlag, const QFatCacheInfo* pCI);
QFatErr qfat_fs_fat_initPartialCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwSize,
                                       QFatCacheFlag dwFlag, const QFatCacheInfo* pCI);
