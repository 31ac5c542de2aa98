#include "spawning_thread.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace kwdhost {

namespace {

class SpawningThread {
public:
    // Never destroyed: a server may be started while static objects are torn down, and the
    // thread must not end before the process does.
    static SpawningThread& Get()
    {
        static SpawningThread* const thread = new SpawningThread;
        return *thread;
    }

    void Run(const std::function<void()>& job)
    {
        std::packaged_task<void()> task(job);
        std::future<void> done = task.get_future();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(task));
        }
        wake_.notify_one();
        done.get();
    }

private:
    // With every signal blocked: the thread must take none of the signals meant for the
    // test's own threads (one a test waits for with sigwait, say).
    SpawningThread()
    {
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        std::thread([this] {
            pthread_setname_np(pthread_self(), "kwdhost-spawner");
            Serve();
        }).detach();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    [[noreturn]] void Serve()
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            std::packaged_task<void()> task = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> jobs_;
};

}  // namespace

void RunOnSpawningThread(const std::function<void()>& spawn) { SpawningThread::Get().Run(spawn); }

}  // namespace kwdhost
