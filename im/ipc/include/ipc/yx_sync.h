// The bounded event queue, the wait object of a blocking request, and tick arithmetic.
#pragma once

#include <functional>
#include <memory>

#include "ipc/yx_packet.h"
#include "kwd/runtime/mutex.h"
#include "kwd/runtime/semaphore.h"

namespace Yx::ADAPTER {

// A ring of received events for a client without an event callback. Full, it keeps the
// newest: each packet beyond the capacity releases the oldest.
class CYxQueue {
public:
    explicit CYxQueue(int capacity);
    ~CYxQueue();
    CYxQueue(const CYxQueue&) = delete;
    CYxQueue& operator=(const CYxQueue&) = delete;

    int getCapacity() const { return m_nCapacity - 1; }
    int getQueCount();
    // 0 stored (or null ignored); 1 when the oldest could not be released to make room.
    int Enqueue(yxPacket* packet);
    yxPacket* Dequeue();
    int IsFull();
    int RemoveAll();

private:
    Kwd::Base::Runtime::Mutex m_Mutex;
    std::unique_ptr<yxPacket*[]> m_Queue;
    int m_nHeadIdx = 0;
    int m_nTailIdx = 0;
    int m_nCapacity;
};

// Request state (1 while a blocking request waits for its answer), mode, wait and the
// semaphore the receive thread releases when the answer is stored.
class CYxWaitObj {
public:
    CYxWaitObj();
    int GetState();
    void SetState(int state);
    // 0 acquired, 1 timed out, 2 the platform's system failure.
    int Lock();
    int WaitTimeOut();
    int Unlock();
    // The receive thread's hand-over, one step under the lock: while the blocking request of
    // `token` waits and has no answer yet, stores `packet` in `slot` and wakes the waiter.
    // False when nobody waits for it any more: the packet stays the caller's.
    bool HandOver(int token, yxPacket* packet, yxPacket*& slot);
    // Ends the wait of the request holding the semaphore (`waited`: what WaitTimeOut gave, 1
    // for a request never written), under the same lock, so no answer lands after it: state 0
    // and the semaphore back to one count. 0 when an answer was handed over, even one that
    // came after the time-out but before this; 1 when none was.
    int Settle(int waited);
    // Runs on the waiting thread when a wait times out, before it is settled (tests land a
    // late answer in that window with it).
    static void SetTimedOutHook(std::function<void()> hook);
    void SetTimeOut(long milliseconds) { m_lTimeOutPrd = milliseconds; }
    void SetBlock() { m_nIsBlock = 1; }
    void SetNonBlock() { m_nIsBlock = 0; }
    int IsBlock() const { return m_nIsBlock; }
    // The token of the blocking request waiting now: an answer to an earlier one that timed
    // out is never taken for it.
    void SetToken(int token);

private:
    static int Mapped(Kwd::result r);
    Kwd::Base::Runtime::Mutex m_Mutex;
    Kwd::Base::Runtime::Semaphore m_Semaphore;
    int m_nState = 0;
    int m_nIsBlock = 0;
    long m_lTimeOutPrd = 0;
    int m_nToken = 0;
    bool m_bAnswered = false;  // an answer was handed over since the last Settle
};

using YxTimerHandle = long long;

class CYxTimer {
public:
    static YxTimerHandle Set();
    static long long Get(YxTimerHandle timer);
};

}  // namespace Yx::ADAPTER
