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

// Alive while the calling thread runs `loop` (nested runs on one thread included): a fork from
// any other thread parks this one. The first scope installs the fork handlers.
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
