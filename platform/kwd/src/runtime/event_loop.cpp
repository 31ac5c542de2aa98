#include "event_loop.h"

#include <algorithm>
#include <vector>

#include "fork_parking.h"
#include "kwd/host/clock.h"

namespace Kwd::Internal {

namespace {

thread_local EventLoop* currentLoop = nullptr;
std::atomic<std::uint64_t> postCount{0};

std::mutex registryMutex;
std::vector<std::weak_ptr<EventLoop>>& Registry()
{
    static std::vector<std::weak_ptr<EventLoop>> loops;
    return loops;
}

}  // namespace

void ForEachLoop(const std::function<void(EventLoop&)>& visit)
{
    std::vector<std::shared_ptr<EventLoop>> loops;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto& registry = Registry();
        registry.erase(std::remove_if(registry.begin(), registry.end(), [](auto& weak) { return weak.expired(); }),
                       registry.end());
        for (auto& weak : registry) {
            if (auto loop = weak.lock()) {
                loops.push_back(std::move(loop));
            }
        }
    }
    for (auto& loop : loops) {
        visit(*loop);
    }
}

EventLoop::EventLoop() : wakeTimer_(io_) {}

EventLoop::~EventLoop() = default;

std::shared_ptr<EventLoop> EventLoop::Create()
{
    std::shared_ptr<EventLoop> loop(new EventLoop());
    std::lock_guard<std::mutex> lock(registryMutex);
    Registry().push_back(loop);
    return loop;
}

EventLoop* EventLoop::Current() { return currentLoop; }

EventLoop* EventLoop::SetCurrent(EventLoop* loop)
{
    EventLoop* previous = currentLoop;
    currentLoop = loop;
    return previous;
}

std::uint64_t EventLoop::PostCount() { return postCount; }

void EventLoop::Post(std::function<void()> work)
{
    if (!quit_) {
        ++postCount;
        asio::post(io_, std::move(work));
    }
}

std::uint64_t EventLoop::AddTimer(long long dueTicks, std::function<void()> fire)
{
    std::uint64_t id;
    {
        std::lock_guard<std::mutex> lock(timersMutex_);
        id = nextTimerId_++;
        timers_.emplace(dueTicks, PendingTimer{id, std::move(fire)});
    }
    ++postCount;
    // Wakes the loop so that it sees a timer that may be due sooner than the one it waits for.
    asio::post(io_, [] {});
    return id;
}

void EventLoop::CancelTimer(std::uint64_t id)
{
    std::lock_guard<std::mutex> lock(timersMutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.id == id) {
            timers_.erase(it);
            return;
        }
    }
}

std::optional<long long> EventLoop::EarliestDue()
{
    std::lock_guard<std::mutex> lock(timersMutex_);
    if (timers_.empty()) {
        return std::nullopt;
    }
    return timers_.begin()->first;
}

bool EventLoop::FireOneDueTimer()
{
    std::function<void()> fire;
    {
        std::lock_guard<std::mutex> lock(timersMutex_);
        if (timers_.empty() || timers_.begin()->first > Host::Clock::Ticks()) {
            return false;
        }
        fire = std::move(timers_.begin()->second.fire);
        timers_.erase(timers_.begin());
    }
    fire();
    return true;
}

void EventLoop::ArmRealTimer()
{
    std::optional<long long> due = EarliestDue();
    if (!due || Host::Clock::IsVirtual()) {
        wakeTimer_.cancel();
        return;
    }
    wakeTimer_.expires_after(std::chrono::milliseconds(std::max(0LL, *due - Host::Clock::Ticks())));
    wakeTimer_.async_wait([](const asio::error_code&) {});
}

void EventLoop::PublishIdle()
{
    std::lock_guard<std::mutex> lock(idleMutex_);
    markIdle_ = markRun_;
    idleChanged_.notify_all();
}

void EventLoop::Run()
{
    EventLoop* outer = currentLoop;
    currentLoop = this;
    WillRun();
    ForkParkingScope parking(*this);
    auto keepRunning = asio::make_work_guard(io_);
    while (!quit_) {
        io_.poll();
        if (quit_) {
            break;
        }
        if (FireOneDueTimer()) {
            continue;
        }
        PublishIdle();
        ArmRealTimer();
        io_.run_one();
    }
    wakeTimer_.cancel();
    Abandon();
    currentLoop = outer;
}

bool EventLoop::RunNested(const std::function<bool()>& done)
{
    while (!quit_ && !done()) {
        io_.poll_one();
        if (quit_ || done()) {
            break;
        }
        if (FireOneDueTimer()) {
            continue;
        }
        if (io_.poll_one() == 0) {
            PublishIdle();
            ArmRealTimer();
            io_.run_one();
        }
    }
    return !quit_;
}

void EventLoop::WillRun()
{
    std::lock_guard<std::mutex> lock(idleMutex_);
    running_ = true;
}

void EventLoop::Abandon()
{
    std::lock_guard<std::mutex> lock(idleMutex_);
    running_ = false;
    idleChanged_.notify_all();
}

void EventLoop::Quit()
{
    quit_ = true;
    asio::post(io_, [] {});
}

bool EventLoop::WaitIdle(std::chrono::steady_clock::time_point deadline)
{
    std::uint64_t mark;
    {
        std::lock_guard<std::mutex> lock(idleMutex_);
        if (!running_) {
            return true;
        }
        mark = ++markPosted_;
    }
    asio::post(io_, [this, mark] {
        std::lock_guard<std::mutex> lock(idleMutex_);
        markRun_ = std::max(markRun_, mark);
    });
    std::unique_lock<std::mutex> lock(idleMutex_);
    return idleChanged_.wait_until(lock, deadline, [&] { return !running_ || markIdle_ >= mark; });
}

}  // namespace Kwd::Internal
