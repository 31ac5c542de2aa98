#include "kwdhost/lent_work.h"

#include <cstdio>
#include <cstdlib>

namespace kwdhost {

void LentWork::Run()
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (state_ != State::Lent) {
            return;
        }
        state_ = State::Running;
    }
    work_();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        state_ = State::Done;
    }
    ended_.notify_all();
}

bool LentWork::Done() const
{
    std::lock_guard<std::mutex> hold(mutex_);
    return state_ == State::Done;
}

void LentWork::TakeBack(std::chrono::milliseconds cap)
{
    std::unique_lock<std::mutex> hold(mutex_);
    if (state_ == State::Lent) {
        state_ = State::TakenBack;
        return;
    }
    if (!ended_.wait_for(hold, cap, [this] { return state_ == State::Done; })) {
        std::fprintf(stderr, "kwdhost: the test's work still runs on the app's thread after its wait ran out\n");
        std::abort();
    }
}

}  // namespace kwdhost
