#include "fork_parking.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "event_loop.h"

namespace Kwd::Internal {

namespace {

struct RunningLoop {
    EventLoop* loop;
    std::thread::id runner;
    // The round whose park was posted here and has not yet been counted (stale when older).
    std::uint64_t parkPosted = 0;
};

// A loop a thread was started to run, before that thread begins it.
struct ExpectedLoop {
    EventLoop* loop;
    // The round that waits for its runner (stale when older).
    std::uint64_t awaitedIn = 0;
};

// One round per fork: the forking thread posts a park to each other thread that runs a loop
// (to its innermost loop, the one it takes work from), waits until they are all parked or its
// patience is out, and releases them once the fork is done.
struct Parking {
    std::mutex mutex;
    std::condition_variable changed;
    // In the order the runs began: a thread's innermost loop is its last.
    std::vector<RunningLoop> running;
    std::vector<ExpectedLoop> expected;
    std::uint64_t round = 0;
    bool forking = false;
    std::size_t awaited = 0;
    std::size_t parked = 0;
};

// Never destroyed: loop threads may still run while the process's statics go.
Parking& State()
{
    static Parking& parking = *new Parking;
    return parking;
}

bool Pending(const Parking& p, const RunningLoop& entry) { return p.forking && entry.parkPosted == p.round; }

bool Awaited(const Parking& p, const ExpectedLoop& entry) { return p.forking && entry.awaitedIn == p.round; }

void Await(Parking& p, ExpectedLoop& entry)
{
    entry.awaitedIn = p.round;
    ++p.awaited;
}

// The runner the round waited for has begun the loop or given it up: what the round counts of
// it from now on is the park of its loop, if any.
bool TakeExpected(Parking& p, const EventLoop& loop)
{
    auto it = std::find_if(p.expected.begin(), p.expected.end(), [&](auto& entry) { return entry.loop == &loop; });
    if (it == p.expected.end()) {
        return false;
    }
    const bool awaited = Awaited(p, *it);
    p.expected.erase(it);
    return awaited;
}

void CountParked(Parking& p)
{
    ++p.parked;
    p.changed.notify_all();
}

// The calling thread waits for the round to end: it is as good as parked.
void CountCallingThread(Parking& p)
{
    const auto self = std::this_thread::get_id();
    for (RunningLoop& entry : p.running) {
        if (entry.runner == self && Pending(p, entry)) {
            entry.parkPosted = 0;
            CountParked(p);
        }
    }
}

void Park(std::uint64_t round)
{
    Parking& p = State();
    std::unique_lock<std::mutex> lock(p.mutex);
    if (!p.forking || p.round != round) {
        // Run after its round ended (the loop got to it late): nothing to wait for.
        return;
    }
    CountCallingThread(p);
    p.changed.wait(lock, [&] { return !p.forking || p.round != round; });
}

void PostPark(Parking& p, RunningLoop& entry)
{
    entry.parkPosted = p.round;
    asio::post(entry.loop->Io(), [round = p.round] { Park(round); });
}

RunningLoop* InnermostOf(Parking& p, std::thread::id runner)
{
    auto it = std::find_if(p.running.rbegin(), p.running.rend(), [&](auto& entry) { return entry.runner == runner; });
    return it == p.running.rend() ? nullptr : &*it;
}

void Prepare()
{
    Parking& p = State();
    std::unique_lock<std::mutex> lock(p.mutex);
    // Another thread's fork goes first.
    while (p.forking) {
        CountCallingThread(p);
        p.changed.wait(lock);
    }
    p.forking = true;
    ++p.round;
    p.awaited = 0;
    p.parked = 0;
    const auto self = std::this_thread::get_id();
    for (RunningLoop& entry : p.running) {
        if (entry.runner != self && InnermostOf(p, entry.runner) == &entry) {
            PostPark(p, entry);
            ++p.awaited;
        }
    }
    for (ExpectedLoop& entry : p.expected) {
        Await(p, entry);
    }
    p.changed.wait_until(lock, std::chrono::steady_clock::now() + kForkParkingPatience,
                         [&] { return p.parked >= p.awaited; });
    // Held across the fork, so that no other thread holds it in the child.
    lock.release();
}

void EndRound(Parking& p)
{
    p.forking = false;
    p.changed.notify_all();
}

void Parent()
{
    Parking& p = State();
    EndRound(p);
    p.mutex.unlock();
}

void Child()
{
    Parking& p = State();
    // Only the forking thread lives on. The lock and the condition may still count the threads
    // that are gone as holders or waiters: fresh ones replace them.
    new (&p.mutex) std::mutex;
    new (&p.changed) std::condition_variable;
    const auto self = std::this_thread::get_id();
    p.running.erase(
        std::remove_if(p.running.begin(), p.running.end(), [&](auto& entry) { return entry.runner != self; }),
        p.running.end());
    // Threads still starting were not copied into the child.
    p.expected.clear();
    p.forking = false;
}

void InstallHandlers()
{
    static std::once_flag installed;
    std::call_once(installed, [] { pthread_atfork(Prepare, Parent, Child); });
}

}  // namespace

void ExpectLoopRunner(EventLoop& loop)
{
    InstallHandlers();
    Parking& p = State();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.expected.push_back({&loop});
    if (p.forking) {
        // Started while a fork waits for its parks: the child must not catch it mid-start.
        Await(p, p.expected.back());
    }
}

void GiveUpLoopRunner(EventLoop& loop)
{
    Parking& p = State();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (TakeExpected(p, loop)) {
        CountParked(p);
    }
}

ForkParkingScope::ForkParkingScope(EventLoop& loop) : loop_(loop)
{
    InstallHandlers();
    Parking& p = State();
    std::lock_guard<std::mutex> lock(p.mutex);
    const auto self = std::this_thread::get_id();
    RunningLoop* outer = InnermostOf(p, self);
    const bool forking = p.forking;
    const bool awaitedRunner = TakeExpected(p, loop);
    if (forking) {
        // A fork waits for its parks: this thread takes its park here, where it now takes
        // work, rather than in the outer loop, or joins those the fork waits for (unless the
        // fork already waits for it as a thread that was starting).
        if (outer != nullptr && Pending(p, *outer)) {
            outer->parkPosted = 0;
        } else if (!awaitedRunner) {
            ++p.awaited;
        }
    }
    p.running.push_back({&loop, self});
    if (forking) {
        PostPark(p, p.running.back());
    }
}

ForkParkingScope::~ForkParkingScope()
{
    Parking& p = State();
    std::lock_guard<std::mutex> lock(p.mutex);
    const auto self = std::this_thread::get_id();
    auto it = std::find_if(p.running.rbegin(), p.running.rend(),
                           [&](auto& entry) { return entry.loop == &loop_ && entry.runner == self; });
    const bool pending = Pending(p, *it);
    p.running.erase(std::next(it).base());
    if (!pending) {
        return;
    }
    // The loop quit before it took its park: the outer loop takes it, or, with none, the round
    // stops waiting for a thread that no longer runs a loop.
    if (RunningLoop* outer = InnermostOf(p, self)) {
        PostPark(p, *outer);
    } else {
        CountParked(p);
    }
}

}  // namespace Kwd::Internal
