#include "qfat_lock.h"

#include "qfat_al.h"

namespace {
QFatLock g_pSpinLock;
}  // namespace

QFatErr qfat_atomic_init() { return qfat_al_getFreeLock(&g_pSpinLock); }
QFatErr qfat_atomic_terminate() { return qfat_al_releaseLock(&g_pSpinLock); }

t_atomic32 qfat_atomic_inc32(t_atomic32* p) { return ++*p; }
t_atomic32 qfat_atomic_dec32(t_atomic32* p) { return --*p; }
t_atomic16 qfat_atomic_inc16(t_atomic16* p) { return ++*p; }
t_atomic16 qfat_atomic_dec16(t_atomic16* p) { return --*p; }

QFatErr qfat_lock_getAtomic() { return QFAT_OK; }
QFatErr qfat_lock_putAtomic() { return QFAT_OK; }
QFatErr qfat_lock_getFreeLock(QFatLock* ppLock) { return qfat_al_getFreeLock(ppLock); }
QFatErr qfat_lock_releaseLock(QFatLock* ppLock) { return *ppLock != nullptr ? qfat_al_releaseLock(ppLock) : QFAT_OK; }
QFatErr qfat_lock_getSpin() { return qfat_al_getLock(g_pSpinLock); }
QFatErr qfat_lock_putSpin() { return qfat_al_putLock(g_pSpinLock); }

QFatErr qfat_lock_initRWLock(ComRWLock* pRWLock)
{
    if (pRWLock->pLock != nullptr)
        return QFAT_OK;
    pRWLock->pLockRW = nullptr;
    pRWLock->dwRefCount = 0;
    return QFAT_OK;
}

QFatErr qfat_lock_terminateRWLock(ComRWLock* pRWLock)
{
    pRWLock->pLock = nullptr;
    pRWLock->pLockRW = nullptr;
    return QFAT_OK;
}

QFatErr qfat_rwlock_getReadLock(ComRWLock* pRWLock)
{
    if (pRWLock->pLock != nullptr)
        qfat_atomic_inc32(&pRWLock->dwRefCount);
    return QFAT_OK;
}

QFatErr qfat_rwlock_putReadLock(ComRWLock* pRWLock)
{
    if (pRWLock->pLock != nullptr)
        qfat_atomic_dec32(&pRWLock->dwRefCount);
    return QFAT_OK;
}

QFatErr qfat_rwlock_getWriteLock(ComRWLock* pRWLock)
{
    return pRWLock->pLockRW != nullptr ? qfat_al_getLock(pRWLock->pLockRW) : QFAT_OK;
}

QFatErr qfat_rwlock_putWriteLock(ComRWLock* pRWLock)
{
    return pRWLock->pLockRW != nullptr ? qfat_al_putLock(pRWLock->pLockRW) : QFAT_OK;
}
