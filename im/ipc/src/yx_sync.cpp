#include "ipc/yx_sync.h"

#include <algorithm>

#include "held.h"
#include "kwd/system/system_time.h"

namespace Yx::ADAPTER {

using Kwd::Base::Runtime::Semaphore;

// A negative size is taken as none: the ring arithmetic needs at least its one free slot.
CYxQueue::CYxQueue(int capacity)
    : m_Queue(new yxPacket*[std::max(capacity, 0) + 1]()), m_nCapacity(std::max(capacity, 0) + 1)
{
    m_Mutex.Create("YxQueue");
}

CYxQueue::~CYxQueue() { RemoveAll(); }

int CYxQueue::getQueCount()
{
    Held held(m_Mutex);
    return (m_nCapacity + m_nTailIdx - m_nHeadIdx) % m_nCapacity;
}

int CYxQueue::IsFull() { return getQueCount() == getCapacity() ? 1 : 0; }

int CYxQueue::Enqueue(yxPacket* packet)
{
    if (packet == nullptr) {
        return 0;
    }
    if (getCapacity() == 0) {
        // No room at all: the newest is also the oldest, and it goes at once.
        yxFreePacket(packet);
        return 0;
    }
    Held held(m_Mutex);
    if (IsFull() != 0) {
        yxPacket* oldest = m_Queue[m_nHeadIdx];
        m_Queue[m_nHeadIdx] = nullptr;
        m_nHeadIdx = (m_nHeadIdx + 1) % m_nCapacity;
        if (yxFreePacket(oldest) != 0) {
            return 1;
        }
    }
    m_Queue[m_nTailIdx] = packet;
    m_nTailIdx = (m_nTailIdx + 1) % m_nCapacity;
    return 0;
}

yxPacket* CYxQueue::Dequeue()
{
    Held held(m_Mutex);
    if (m_nHeadIdx == m_nTailIdx) {
        return nullptr;
    }
    yxPacket* packet = m_Queue[m_nHeadIdx];
    m_Queue[m_nHeadIdx] = nullptr;
    m_nHeadIdx = (m_nHeadIdx + 1) % m_nCapacity;
    return packet;
}

int CYxQueue::RemoveAll()
{
    int released = 0;
    while (getQueCount() != 0) {
        yxFreePacket(Dequeue());
        ++released;
    }
    return released;
}

CYxWaitObj::CYxWaitObj()
{
    m_Mutex.Create("YxWaitObjMutex");
    m_Semaphore.Create("YxWaitObjSem", 1);
}

int CYxWaitObj::GetState()
{
    Held held(m_Mutex);
    return m_nState;
}

void CYxWaitObj::SetState(int state)
{
    Held held(m_Mutex);
    m_nState = state;
}

void CYxWaitObj::SetToken(int token)
{
    Held held(m_Mutex);
    m_nToken = token;
}

int CYxWaitObj::Mapped(Kwd::result r)
{
    if (r == Kwd::E_TIMEOUT) {
        return 1;
    }
    return r == Kwd::E_SYSTEM ? 2 : 0;
}

int CYxWaitObj::Lock() { return Mapped(m_Semaphore.Acquire(Semaphore::INFINITE)); }

namespace {

std::function<void()>& TimedOutHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void CYxWaitObj::SetTimedOutHook(std::function<void()> hook) { TimedOutHook() = std::move(hook); }

int CYxWaitObj::WaitTimeOut()
{
    const int waited = Mapped(m_Semaphore.Acquire(m_lTimeOutPrd));
    if (waited == 1 && TimedOutHook()) {
        TimedOutHook()();
    }
    return waited;
}

int CYxWaitObj::Unlock() { return m_Semaphore.Release() == Kwd::E_SYSTEM ? 2 : 0; }

bool CYxWaitObj::HandOver(int token, yxPacket* packet, yxPacket*& slot)
{
    Held held(m_Mutex);
    if (m_nState != 1 || m_nToken != token || slot != nullptr) {
        return false;
    }
    slot = packet;
    m_bAnswered = true;
    Unlock();
    return true;
}

int CYxWaitObj::Settle(int waited)
{
    Held held(m_Mutex);
    const bool answered = m_bAnswered;
    // The sender holds the count its Lock took. A wait that took the hand-over's count gives
    // one back; after a time-out the hand-over's own count, if any, already restored it.
    if (waited == 0 || !answered) {
        Unlock();
    }
    m_bAnswered = false;
    m_nState = 0;
    return answered ? 0 : 1;
}

YxTimerHandle CYxTimer::Set()
{
    long long ticks = 0;
    return IsFailed(Kwd::System::SystemTime::GetTicks(ticks)) ? 0 : ticks;
}

long long CYxTimer::Get(YxTimerHandle timer)
{
    const YxTimerHandle now = Set();
    return now != 0 && now - timer > 0 ? now - timer : 0;
}

}  // namespace Yx::ADAPTER
