#include "qfat_al.h"

// The boot loader runs one task and its semaphores never block: a lock of the pool is a
// handle and a list link, without an OS semaphore behind it (those would each take memory
// from the flash layer's pool, which never gives it back).
struct t_lock {
    t_lock* pNext;  // link in the free list
};

namespace {
struct t_lock_main {
    t_lock* pLocks;
    t_lock* pFree;
};
t_lock g_astLocks[LOCK_COUNT];
t_lock_main g_stLockMain;

void addLock(t_lock* pLock)
{
    pLock->pNext = g_stLockMain.pFree;
    g_stLockMain.pFree = pLock;
}

// Locks beyond the pool would be made here; this build makes none.
QFatErr dynamicLockCreation(QFatLock*) { return QFAT_ENOMEM; }
}  // namespace

QFatErr qfat_al_initLock()
{
    g_stLockMain = t_lock_main{g_astLocks, nullptr};
    for (t_lock& lock : g_astLocks)
        addLock(&lock);
    return QFAT_OK;
}

QFatErr qfat_al_terminateLock()
{
    g_stLockMain = t_lock_main{};
    return QFAT_OK;
}

QFatErr qfat_al_getFreeLock(QFatLock* ppLock)
{
    if (*ppLock != nullptr)
        return QFAT_OK;
    if (g_stLockMain.pFree == nullptr)
        return dynamicLockCreation(ppLock);
    *ppLock = g_stLockMain.pFree;
    g_stLockMain.pFree = g_stLockMain.pFree->pNext;
    return QFAT_OK;
}

QFatErr qfat_al_releaseLock(QFatLock* ppLock)
{
    if (*ppLock == nullptr)
        return QFAT_OK;
    addLock(*ppLock);
    *ppLock = nullptr;
    return QFAT_OK;
}

QFatErr qfat_al_getLock(QFatLock) { return QFAT_OK; }
QFatErr qfat_al_putLock(QFatLock) { return QFAT_OK; }
