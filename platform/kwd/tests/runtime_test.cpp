#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "kwd/base.h"
#include "kwd/host/clock.h"
#include "kwd/runtime.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Base::Collection;
using namespace Kwd::Base::Runtime;

namespace {

// Records which timer fired and the clock's tick count when it did.
struct FiringLog : ITimerEventListener {
    void OnTimerExpired(Timer& timer) override
    {
        fired.push_back({names.at(&timer), Host::Clock::Ticks()});
        if (onFire) {
            onFire(timer);
        }
    }
    std::map<Timer*, int> names;
    std::vector<std::pair<int, long long>> fired;
    std::function<void(Timer&)> onFire;
};

class RuntimeTest : public testing::Test {
protected:
    kwdhost::Host host;
};

}  // namespace

TEST_F(RuntimeTest, TimersFireInDueOrderAsTheClockAdvances)
{
    FiringLog log;
    Timer timers[4];
    long long start = 0;
    host.Call([&] {
        start = Host::Clock::Ticks();
        int durations[] = {300, 100, 200, 150};
        for (int i = 0; i < 4; ++i) {
            log.names[&timers[i]] = durations[i];
            ASSERT_EQ(timers[i].Construct(log), E_SUCCESS);
            ASSERT_EQ(timers[i].Start(durations[i]), E_SUCCESS);
        }
        EXPECT_EQ(timers[3].Cancel(), E_SUCCESS);
    });
    ASSERT_TRUE(host.Advance(99));
    EXPECT_TRUE(log.fired.empty());
    ASSERT_TRUE(host.Advance(1000));
    std::vector<std::pair<int, long long>> expected = {{100, start + 100}, {200, start + 200}, {300, start + 300}};
    EXPECT_EQ(log.fired, expected);
}

TEST_F(RuntimeTest, ATimerRestartedFromItsExpiryCountsFromTheExpiry)
{
    FiringLog log;
    Timer timer;
    int restarts = 3;
    log.onFire = [&](Timer& t) {
        if (--restarts > 0) {
            t.Start(50);
        }
    };
    long long start = 0;
    host.Call([&] {
        start = Host::Clock::Ticks();
        log.names[&timer] = 1;
        timer.Construct(log);
        timer.Start(50);
    });
    ASSERT_TRUE(host.Advance(1000));
    ASSERT_EQ(log.fired.size(), 3u);
    EXPECT_EQ(log.fired[2].second, start + 150);
}

TEST_F(RuntimeTest, TimerNeedsALoopAndAValidTimeOut)
{
    struct : ITimerEventListener {
        void OnTimerExpired(Timer&) override {}
    } listener;
    Timer outside;
    EXPECT_EQ(outside.Construct(listener), E_INVALID_STATE);  // the test thread runs no loop
    EXPECT_EQ(outside.Start(10), E_INVALID_STATE);
    host.Call([&] {
        Timer timer;
        ASSERT_EQ(timer.Construct(listener), E_SUCCESS);
        EXPECT_EQ(timer.Construct(listener), E_INVALID_STATE);
        EXPECT_EQ(timer.Start(-1), E_INVALID_ARG);
    });
}

TEST_F(RuntimeTest, ADeletedTimerNeverFires)
{
    FiringLog log;
    host.Call([&] {
        auto* timer = new Timer();
        log.names[timer] = 1;
        timer->Construct(log);
        timer->Start(10);
        delete timer;
    });
    ASSERT_TRUE(host.Advance(100));
    EXPECT_TRUE(log.fired.empty());
}

namespace {

// An event-driven thread that records its user events with the thread they arrived on.
class EventThread : public Thread {
public:
    void OnUserEventReceivedN(RequestId id, IList* args) override
    {
        int value = args ? static_cast<Integer*>(args->GetAt(0))->ToValue() : -1;
        received.push_back({id, value});
        onThread = onThread && GetCurrentThread() == this;
        if (args) {
            args->RemoveAll(true);
            delete args;
        }
    }
    std::vector<std::pair<RequestId, int>> received;
    bool onThread = true;
};

}  // namespace

TEST_F(RuntimeTest, AnEventDrivenThreadTakesUserEventsInOrder)
{
    EventThread thread;
    ASSERT_EQ(thread.Construct(String(L"events"), THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    // Sent before Start: they wait in the thread's queue.
    for (int i = 0; i < 50; ++i) {
        auto* args = new ArrayList();
        args->Add(*new Integer(i));
        ASSERT_EQ(thread.SendUserEvent(1000 + i, args), E_SUCCESS);
    }
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(thread.received.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(thread.received[i], std::make_pair(1000 + i, i));
    }
    EXPECT_TRUE(thread.onThread);
    EXPECT_EQ(thread.Stop(), E_SUCCESS);
    EXPECT_EQ(thread.Join(), E_SUCCESS);
    EXPECT_EQ(thread.SendUserEvent(1, nullptr), E_INVALID_STATE);
}

// A user event that never gets its turn (the thread ended first) takes its arguments with it.
TEST_F(RuntimeTest, UserEventsThatNeverRunDeleteTheirArguments)
{
    struct Counted : Object {
        explicit Counted(int& alive) : alive_(alive) { ++alive_; }
        ~Counted() override { --alive_; }
        int& alive_;
    };
    struct Refusing : Thread {
        bool OnStart() override { return false; }
    };
    int alive = 0;
    {
        Refusing thread;
        ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
        for (int i = 0; i < 3; ++i) {
            auto* args = new ArrayList();
            args->Add(*new Counted(alive));
            ASSERT_EQ(thread.SendUserEvent(i, args), E_SUCCESS);
        }
        EXPECT_EQ(alive, 3);
        ASSERT_EQ(thread.Start(), E_SUCCESS);
        ASSERT_EQ(thread.Join(), E_SUCCESS);
    }
    EXPECT_EQ(alive, 0);
}

TEST_F(RuntimeTest, AWorkerRunsItsBodyAndExitsWithACode)
{
    struct Worker : Thread {
        bool OnStart() override { return started = true; }
        Object* Run() override
        {
            ran = true;
            Exit(7);
            ran = false;  // not reached
            return nullptr;
        }
        void OnStop() override { stopped = true; }
        bool started = false, ran = false, stopped = false;
    } worker;
    EXPECT_EQ(worker.Start(), E_INVALID_STATE);  // not constructed
    ASSERT_EQ(worker.Construct(), E_SUCCESS);
    EXPECT_EQ(worker.SendUserEvent(1, nullptr), E_INVALID_OPERATION);
    ASSERT_EQ(worker.Start(), E_SUCCESS);
    ASSERT_EQ(worker.Join(), E_SUCCESS);
    int code = 0;
    worker.GetExitCode(code);
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(worker.started && worker.ran && worker.stopped);
    EXPECT_EQ(Thread::Exit(1), E_INVALID_OPERATION);  // not a platform thread
}

TEST(Mutex, IsReentrantAndOnlyItsOwnerReleasesIt)
{
    Mutex mutex;
    EXPECT_EQ(mutex.Acquire(), E_INVALID_STATE);
    ASSERT_EQ(mutex.Create(String(L"YxQueue")), E_SUCCESS);
    ASSERT_EQ(mutex.Acquire(), E_SUCCESS);
    ASSERT_EQ(mutex.Acquire(), E_SUCCESS);
    std::atomic<result> otherRelease{E_SUCCESS};
    std::atomic<result> otherTry{E_SUCCESS};
    std::thread other([&] {
        otherRelease = mutex.Release();
        otherTry = mutex.TryToAcquire();
    });
    other.join();
    EXPECT_EQ(otherRelease, E_INVALID_OPERATION);
    EXPECT_EQ(otherTry, E_TIMEOUT);
    EXPECT_EQ(mutex.Release(), E_SUCCESS);
    EXPECT_EQ(mutex.Release(), E_SUCCESS);
    EXPECT_EQ(mutex.Release(), E_INVALID_OPERATION);
    std::thread taker([&] {
        otherTry = mutex.TryToAcquire();
        mutex.Release();
    });
    taker.join();
    EXPECT_EQ(otherTry, E_SUCCESS);
}

TEST(Semaphore, ATimedAcquireAnswersTheTimeOutAndAReleaseWakesAWaiter)
{
    Semaphore semaphore;
    ASSERT_EQ(semaphore.Create(String(L"YxWaitObjSem"), 1), E_SUCCESS);
    ASSERT_EQ(semaphore.Acquire(), E_SUCCESS);
    EXPECT_EQ(semaphore.Acquire(1), E_TIMEOUT);
    EXPECT_EQ(semaphore.Acquire(-2), E_INVALID_ARG);
    std::atomic<result> waited{E_FAILURE};
    std::thread waiter([&] { waited = semaphore.Acquire(Semaphore::INFINITE); });
    EXPECT_EQ(semaphore.Release(), E_SUCCESS);
    waiter.join();
    EXPECT_EQ(waited, E_SUCCESS);
    EXPECT_EQ(semaphore.Release(), E_SUCCESS);
    EXPECT_EQ(semaphore.Release(), E_INVALID_OPERATION);  // past the count it was made with
}
