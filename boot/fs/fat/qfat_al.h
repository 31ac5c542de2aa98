// The FAT engine's OS abstraction (configuration, memory, local time) and its block I/O
// glue: every sector it moves goes through the VFS buffer cache of the volume, and erases
// and format's writes go to the logical disk directly.
#pragma once

#include "qfat_types.h"

struct LOGICAL_DISK;

QFatErr qfat_al_init();
QFatErr qfat_al_terminate();
QFatConfig* qfat_al_getConfig();
void* qfat_al_allocMem(uint32_t dwSize, uint32_t dwFlag);
void qfat_al_freeMem(void* p, uint32_t dwSize);
QFatErr qfat_localTime(QFatTime* pTime);
int qfat_getChar();
// How far a format or a check has come, for whoever shows it.
void qfat_reportProgress(const char* psStep, uint32_t dwDone, uint32_t dwTotal);

// The lock pool: two locks, none made on demand.
constexpr int32_t LOCK_COUNT = 2;
QFatErr qfat_al_initLock();
QFatErr qfat_al_terminateLock();
QFatErr qfat_al_getFreeLock(QFatLock* ppLock);
QFatErr qfat_al_releaseLock(QFatLock* ppLock);
QFatErr qfat_al_getLock(QFatLock pLock);
QFatErr qfat_al_putLock(QFatLock pLock);

QFatErr qfat_bc_sync(QFatCacheFlag dwFlag, const QFatCacheInfo* pCI);
QFatErr qfat_al_syncDev(QFatCacheFlag dwFlag, const QFatCacheInfo* pCI);

// Each answers the count moved or a failure translated from the VFS.
int32_t qfat_al_readSector(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                           const QFatCacheInfo* pCI);
int32_t qfat_al_readSector2(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                            const QFatCacheInfo* pCI);
int32_t qfat_al_readSectorVS(QFatVS* pVS, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI);
int32_t qfat_al_writeSector(uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                            const QFatCacheInfo* pCI);
int32_t qfat_al_writeSectorVS(QFatVS* pVS, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI);
int32_t qfat_al_eraseSector(uint32_t dwSector, int32_t dwCount, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI);
int32_t qfat_ldev_writeSector(LOGICAL_DISK* pDevice, uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount);
int32_t qfat_ldev_eraseSector(LOGICAL_DISK* pDevice, uint32_t dwSector, int32_t dwCount);

// While one is set, the sector writes and erases of its device are held by it and the
// device's reads see what it holds: the log's recovery replays into memory and judges the
// result before the medium sees any of it.
struct QFatSectorOverlay {
    const void* pDev;
    void* pOwner;
    // Sectors [dwSector, dwSector + dwCount) as the device holds them, made what is held.
    void (*pfPatch)(void* pOwner, uint32_t dwSector, uint8_t* pBuff, int32_t dwCount);
    QFatErr (*pfHold)(void* pOwner, uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount);
    QFatErr (*pfHoldErase)(void* pOwner, uint32_t dwSector, int32_t dwCount);
};
void qfat_al_setOverlay(QFatSectorOverlay* pOverlay);
// A read past the overlay: what the medium holds.
int32_t qfat_al_readDevice(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, const QFatCacheInfo* pCI);

// Buffer-cache request flags for engine cache flags, and engine codes for VFS errors.
BCM_OP_FLAG qfat_al_bcmFlags(QFatCacheFlag dwFlag);
QFatErr qfat_al_fromFerror(FERROR err);
