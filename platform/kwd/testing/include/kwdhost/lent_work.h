#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "kwdhost/callable_ref.h"

namespace kwdhost {

// A test's callable lent to the app's UI thread for the length of one harness call. The
// harness takes it back before it returns, whether the work ran or the wait for it ran out:
// once TakeBack returns the callable is never called again, so a wait that ran out, a call
// nested in another app work or work still queued when the test ends leaves nothing that can
// reach the test's dead frame.
class LentWork {
public:
    explicit LentWork(CallableRef<void()> work) : work_(work) {}
    LentWork(const LentWork&) = delete;
    LentWork& operator=(const LentWork&) = delete;

    // On the UI thread: runs the work, unless the harness took it back first.
    void Run();
    bool Done() const;
    // On the test's thread: work not yet started never starts; work running is waited for, up
    // to `cap`, after which the program ends (a test whose work never ends cannot go on while
    // that work may still touch its frame).
    void TakeBack(std::chrono::milliseconds cap = std::chrono::minutes(1));

private:
    enum class State { Lent, Running, Done, TakenBack };
    CallableRef<void()> work_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    State state_ = State::Lent;
};

}  // namespace kwdhost
