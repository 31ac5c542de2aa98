#pragma once

#include <chrono>

namespace Kwd::Internal {

class EventLoop;

// A process that forks while another of its threads is mid-work can hand the child a lock that
// thread held (the allocator's, above all), which nobody in the child will ever release. So a
// fork first parks every thread that runs a loop, in a task on its loop that waits until the
// fork is done. A thread that does not get to the task in time (a long task, or one waiting on
// the forking thread) is not waited for longer: the fork then goes on as it would without.
// A loop parks within milliseconds when its thread runs; the patience covers a thread the
// scheduler keeps off a core for a while, as on two cores under load, where 200 ms once let a
// fork go on while a loop thread was inside the allocator and the child waited for ever.
inline constexpr std::chrono::milliseconds kForkParkingPatience{1000};

// A thread being started to run `loop` is not yet parkable: until it begins the loop, it runs
// its start-up (the sanitizers' set-up of a thread, its first allocations, the platform's
// OnStart), where a fork can catch it inside the allocator just as well. So the starting
// thread declares the loop before the new thread exists, and a fork waits, as patiently as
// for a park, until that thread begins the loop and parks there, or gives the loop up.
void ExpectLoopRunner(EventLoop& loop);
// The thread declared for `loop` will not run it (its start failed, or it ended without
// running it); nothing once it has begun the loop.
void GiveUpLoopRunner(EventLoop& loop);

// Alive while the calling thread runs `loop` (nested runs on one thread included): a fork from
// any other thread parks this one; it ends what ExpectLoopRunner declared for the loop. The
// first scope, or the first loop expected, installs the fork handlers.
class ForkParkingScope {
public:
    explicit ForkParkingScope(EventLoop& loop);
    ~ForkParkingScope();
    ForkParkingScope(const ForkParkingScope&) = delete;
    ForkParkingScope& operator=(const ForkParkingScope&) = delete;

private:
    EventLoop& loop_;
};

}  // namespace Kwd::Internal
