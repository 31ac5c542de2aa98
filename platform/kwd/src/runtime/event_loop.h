#pragma once

#include <asio.hpp>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace Kwd::Internal {

// One thread's event loop: an Asio io_context plus the loop's timers on the platform clock.
// Posted work runs in order; timers fire in the order they fall due, between posted work.
// Every loop registers itself, so that a host can find the next due timer of all of them and
// wait until all of them are idle.
class EventLoop : public std::enable_shared_from_this<EventLoop> {
public:
    // Loops are shared so that a host walking them never meets one that is being destroyed.
    static std::shared_ptr<EventLoop> Create();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The loop the calling thread runs, or null. SetCurrent makes a loop current before it
    // runs (an application's callbacks before its loop starts) and returns the previous one.
    static EventLoop* Current();
    static EventLoop* SetCurrent(EventLoop* loop);

    asio::io_context& Io() { return io_; }
    // Safe from any thread; work posted after Quit never runs.
    void Post(std::function<void()> work);
    // A timer that fires `fire` on this loop when the clock reaches `dueTicks`.
    std::uint64_t AddTimer(long long dueTicks, std::function<void()> fire);
    void CancelTimer(std::uint64_t id);

    // Runs on the calling thread until Quit.
    void Run();
    // From inside one of this loop's handlers: runs the loop's work and timers until `done`
    // holds or the loop quits (a modal box waiting on the UI thread). False when it quit.
    bool RunNested(const std::function<bool()>& done);
    // Tells hosts that a thread is about to run the loop (or, Abandon, that none will): work
    // posted meanwhile is then waited for instead of taken for idle.
    void WillRun();
    void Abandon();
    void Quit();
    bool IsQuitting() const { return quit_; }

    // For hosts: the earliest due timer, and a wait until the loop has run everything that
    // was posted before the call and found nothing more to do (true at once when the loop is
    // not running). False when `deadline` passed first.
    std::optional<long long> EarliestDue();
    // How much work was ever posted or scheduled on any loop: a host that sees it unchanged
    // across a wait knows no loop handed another new work meanwhile.
    static std::uint64_t PostCount();
    bool WaitIdle(std::chrono::steady_clock::time_point deadline);

private:
    EventLoop();

    struct PendingTimer {
        std::uint64_t id;
        std::function<void()> fire;
    };

    bool FireOneDueTimer();
    void ArmRealTimer();
    void PublishIdle();

    asio::io_context io_;
    asio::steady_timer wakeTimer_;
    std::atomic<bool> quit_{false};

    std::mutex timersMutex_;
    std::multimap<long long, PendingTimer> timers_;
    std::uint64_t nextTimerId_ = 1;

    std::mutex idleMutex_;
    std::condition_variable idleChanged_;
    bool running_ = false;
    std::uint64_t markPosted_ = 0;
    std::uint64_t markRun_ = 0;
    std::uint64_t markIdle_ = 0;
};

// Every loop that exists, for hosts.
void ForEachLoop(const std::function<void(EventLoop&)>& visit);

}  // namespace Kwd::Internal
