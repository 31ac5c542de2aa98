// The engine's counters, its spin lock and the read/write locks embedded in volumes and
// nodes. The boot loader has one task: the calls stand at every site, and the read/write
// locks, which never get a lock attached, count and take nothing.
#pragma once

#include "qfat_types.h"

QFatErr qfat_atomic_init();
QFatErr qfat_atomic_terminate();
t_atomic32 qfat_atomic_inc32(t_atomic32* p);
t_atomic32 qfat_atomic_dec32(t_atomic32* p);
t_atomic16 qfat_atomic_inc16(t_atomic16* p);
t_atomic16 qfat_atomic_dec16(t_atomic16* p);

QFatErr qfat_lock_getAtomic();
QFatErr qfat_lock_putAtomic();
QFatErr qfat_lock_getFreeLock(QFatLock* ppLock);
QFatErr qfat_lock_releaseLock(QFatLock* ppLock);
QFatErr qfat_lock_getSpin();
QFatErr qfat_lock_putSpin();

QFatErr qfat_lock_initRWLock(ComRWLock* pRWLock);
QFatErr qfat_lock_terminateRWLock(ComRWLock* pRWLock);
QFatErr qfat_rwlock_getReadLock(ComRWLock* pRWLock);
QFatErr qfat_rwlock_putReadLock(ComRWLock* pRWLock);
QFatErr qfat_rwlock_getWriteLock(ComRWLock* pRWLock);
QFatErr qfat_rwlock_putWriteLock(ComRWLock* pRWLock);

// Holds a read or write lock for one scope; an empty hold takes nothing (the caller's own
// lock already covers the call).
class RWLockHold {
public:
    RWLockHold(ComRWLock* pRWLock, bool bWrite, bool bTake = true) : m_p(bTake ? pRWLock : nullptr), m_bWrite(bWrite)
    {
        if (m_p != nullptr)
            bWrite ? qfat_rwlock_getWriteLock(m_p) : qfat_rwlock_getReadLock(m_p);
    }
    ~RWLockHold()
    {
        if (m_p != nullptr)
            m_bWrite ? qfat_rwlock_putWriteLock(m_p) : qfat_rwlock_putReadLock(m_p);
    }
    RWLockHold(const RWLockHold&) = delete;
    RWLockHold& operator=(const RWLockHold&) = delete;

private:
    ComRWLock* m_p;
    bool m_bWrite;
};
