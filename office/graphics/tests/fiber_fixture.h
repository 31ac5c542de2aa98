// Code that yields, run on an engine fiber beside a second fiber that counts its turns:
// how often the code lets others run, and whether it unwinds cleanly when stopped
// between two of its yields.
#pragma once

#include <cstdint>
#include <functional>

#include "rt/thread.h"

namespace fiber_testing {

// A fiber whose body is a function.
class FunctionThread : public FennikThreadImpl {
public:
    FunctionThread(FennikThreadAppContext& owner, std::function<void()> body, uint8_t id = 2);
    void Run(FennikThreadAppContext&) override;

private:
    std::function<void()> body_;
};

// Runs `work` on the long-process fiber (id 2) while the general fiber (id 0) counts its
// turns, until the work ends or, with `stopAt` above 0, until the counter's turn `stopAt`:
// then `whenStopped` looks at the work suspended inside its call, and the work is
// terminated if it still runs. Returns the counter's turns.
int RunBesideCounter(const std::function<void()>& work, int stopAt = 0,
                     const std::function<void()>& whenStopped = nullptr);

}  // namespace fiber_testing
