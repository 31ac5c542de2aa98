#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "kwd/runtime/thread.h"
#include "kwdhost/host.h"
#include "runtime/event_loop.h"
#include "runtime/fork_parking.h"
#include "testing/child_wait.h"

using Kwd::Internal::EventLoop;
using Kwd::Internal::kForkParkingPatience;

namespace {

// A hang guard, never an expectation: a child that allocates and exits takes milliseconds.
constexpr std::chrono::milliseconds kChildCap{20000};

// The child's exit code, or -1 when it had not exited by the cap (it is killed then).
int ExitCodeWithin(pid_t child, std::chrono::milliseconds cap)
{
    const child_wait::Ended ended = child_wait::Within(child, cap);
    return !ended.hung && WIFEXITED(ended.status) ? WEXITSTATUS(ended.status) : -1;
}

// Blocks of every size the allocator sorts into a class of its own, and one past them all,
// taken and given back: what a busy thread does to the allocator's locks.
void Churn(std::atomic<bool>& inside)
{
    inside = true;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t size = 16; size <= 512 * 1024; size += size / 2) {
        blocks.push_back(std::make_unique<char[]>(size));
    }
    blocks.clear();
    inside = false;
}

// How a thread runs the loop it churns on.
enum class RunKind { Run, RunNested, InnerLoop };

// A thread that churns in one posted task after another on a loop, run the given way, until it
// is stopped. `inside` says whether it is within a task: a parked thread never is.
class Churner {
public:
    explicit Churner(RunKind kind) : outer_(EventLoop::Create()), inner_(EventLoop::Create())
    {
        EventLoop& churned = kind == RunKind::InnerLoop ? *inner_ : *outer_;
        churned.Post([this, &churned] { Next(churned); });
        if (kind == RunKind::RunNested) {
            outer_->Post([this] { outer_->RunNested([this] { return stop_.load(); }); });
        } else if (kind == RunKind::InnerLoop) {
            outer_->Post([this] { inner_->Run(); });
        }
        thread_ = std::thread([this] { outer_->Run(); });
    }
    ~Churner()
    {
        stop_ = true;
        inner_->Quit();
        outer_->Quit();
        thread_.join();
    }
    std::atomic<bool> inside{false};

private:
    void Next(EventLoop& loop)
    {
        Churn(inside);
        loop.Post([this, &loop] { Next(loop); });
    }
    std::shared_ptr<EventLoop> outer_;
    std::shared_ptr<EventLoop> inner_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What a child checks and does before it exits: 0 when all went well.
int ChildOf(const std::array<Churner*, 3>& churners, bool forkAgain)
{
    for (Churner* churner : churners) {
        if (churner->inside) {
            return 3;
        }
    }
    std::atomic<bool> inside{false};
    Churn(inside);
    if (forkAgain) {
        // The fork handlers left their state whole: a fork in the child works as well.
        pid_t grandchild = fork();
        if (grandchild == 0) {
            Churn(inside);
            _exit(0);
        }
        return ExitCodeWithin(grandchild, kChildCap) == 0 ? 0 : 4;
    }
    return 0;
}

// Forks `count` children one after another; the exit codes of those that did not exit 0.
std::vector<int> ForkChildren(const std::array<Churner*, 3>& churners, int count)
{
    std::vector<int> failed;
    for (int i = 0; i < count; ++i) {
        pid_t child = fork();
        if (child == 0) {
            _exit(ChildOf(churners, i % 16 == 0));
        }
        if (int code = ExitCodeWithin(child, kChildCap); code != 0) {
            failed.push_back(code);
        }
    }
    return failed;
}

}  // namespace

// Children forked while other threads churn on their loops (run plainly, nested in a handler,
// and as a loop run from another loop's handler), from a plain thread and from the host's
// loop thread at once: each child finds every churner parked between tasks, and can allocate.
TEST(ForkParking, EveryChildOfAProcessBusyOnItsLoopsFindsThemParkedAndExits)
{
    kwdhost::Host host;
    Churner plain(RunKind::Run);
    Churner nested(RunKind::RunNested);
    Churner inner(RunKind::InnerLoop);
    const std::array<Churner*, 3> churners = {&plain, &nested, &inner};
    constexpr int kForksEach = 64;
    std::vector<int> failedFromLoop;
    std::thread fromLoop([&] { host.Call([&] { failedFromLoop = ForkChildren(churners, kForksEach); }); });
    std::vector<int> failedFromThread = ForkChildren(churners, kForksEach);
    fromLoop.join();
    // 3: a churner was mid-task at the fork; 4: the grandchild failed; -1: the child hung.
    EXPECT_EQ(failedFromThread, std::vector<int>());
    EXPECT_EQ(failedFromLoop, std::vector<int>());
}

// A loop whose task waits on the forking thread cannot park: the fork goes on without it, and
// the park it takes late, after the fork, lets the loop go on at once.
TEST(ForkParking, AForkGoesOnWithoutALoopThatWaitsOnItAndThatLoopGoesOn)
{
    auto loop = EventLoop::Create();
    std::thread runner([&] { loop->Run(); });
    std::promise<void> waiting;
    std::promise<void> forked;
    std::atomic<bool> gaveUp{false};
    loop->Post([&, done = forked.get_future().share()] {
        waiting.set_value();
        gaveUp = done.wait_for(kChildCap) != std::future_status::ready;
    });
    waiting.get_future().wait();
    pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    forked.set_value();
    EXPECT_EQ(ExitCodeWithin(child, kChildCap), 0);
    std::promise<void> later;
    loop->Post([&] { later.set_value(); });
    EXPECT_EQ(later.get_future().wait_for(kChildCap), std::future_status::ready);
    EXPECT_FALSE(gaveUp) << "the fork waited for the loop it could not park";
    loop->Quit();
    runner.join();
}

// A fork that begins while a loop's task is under way queues its park behind that task; when
// the task goes on to run another loop, the thread takes its work, and its park, from there.
// The child must find the thread between two of the inner loop's tasks.
TEST(ForkParking, ALoopRunFromATaskUnderWayWhenAForkBeganTakesThatForksPark)
{
    auto outer = EventLoop::Create();
    auto inner = EventLoop::Create();
    std::atomic<bool> inside{false};
    std::atomic<bool> started{false};
    std::atomic<bool> forking{false};
    std::function<void()> next = [&] {
        Churn(inside);
        inner->Post(next);
    };
    outer->Post([&] {
        started = true;
        while (!forking) {
            std::this_thread::yield();
        }
        // Long enough for the fork to have queued its park behind this task, well short of
        // its patience.
        std::this_thread::sleep_for(kForkParkingPatience / 4);
        inner->Post(next);
        inner->Run();
    });
    std::thread runner([&] { outer->Run(); });
    while (!started) {
        std::this_thread::yield();
    }
    forking = true;
    pid_t child = fork();
    if (child == 0) {
        _exit(inside ? 3 : 0);
    }
    EXPECT_EQ(ExitCodeWithin(child, kChildCap), 0) << "3: the inner loop was mid-task at the fork";
    inner->Quit();
    outer->Quit();
    runner.join();
}

namespace {

// An event-driven platform thread that churns the allocator all through its OnStart, before
// it begins its loop: what a thread's start-up does.
class ChurningStart : public Kwd::Base::Runtime::Thread {
public:
    explicit ChurningStart(bool runsLoop) : runsLoop_(runsLoop)
    {
        Construct(Kwd::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN);
    }
    bool OnStart() override
    {
        starting = true;
        const auto end = std::chrono::steady_clock::now() + kForkParkingPatience / 10;
        std::atomic<bool> inside{false};
        while (std::chrono::steady_clock::now() < end) {
            Churn(inside);
        }
        starting = false;
        return runsLoop_;
    }
    std::atomic<bool> starting{false};

private:
    bool runsLoop_;
};

}  // namespace

// A fork while a thread started for a loop is still starting up waits for it to begin the
// loop and park there: the child never finds it mid-start, where it holds the allocator's
// locks as often as in a task.
TEST(ForkParking, AForkWaitsForAThreadStillStartingItsLoop)
{
    ChurningStart thread(true);
    ASSERT_EQ(thread.Start(), Kwd::E_SUCCESS);
    while (!thread.starting) {
        std::this_thread::yield();
    }
    pid_t child = fork();
    if (child == 0) {
        std::atomic<bool> inside{false};
        const bool wasStarting = thread.starting;
        Churn(inside);
        _exit(wasStarting ? 3 : 0);
    }
    EXPECT_EQ(ExitCodeWithin(child, kChildCap), 0) << "3: the thread was mid-start at the fork; -1: the child hung";
    EXPECT_EQ(thread.Stop(), Kwd::E_SUCCESS);
    EXPECT_EQ(thread.Join(), Kwd::E_SUCCESS);
}

// A thread whose OnStart declines its loop is no longer waited for: a fork after it ended
// goes on at once, rather than after the patience it keeps for a thread that is starting.
TEST(ForkParking, AThreadThatNeverRunsItsLoopIsNotWaitedFor)
{
    ChurningStart thread(false);
    ASSERT_EQ(thread.Start(), Kwd::E_SUCCESS);
    ASSERT_EQ(thread.Join(), Kwd::E_SUCCESS);
    const auto before = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    const auto forkTook = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(ExitCodeWithin(child, kChildCap), 0);
    EXPECT_LT(forkTook, kForkParkingPatience) << "the fork waited for a loop no thread will run";
}
