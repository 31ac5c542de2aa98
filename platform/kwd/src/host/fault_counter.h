#pragma once

#include <atomic>

#include "kwd/result.h"

namespace Kwd::Host {

// Counts the steps a seam sees and fails the one a test picked.
class FaultCounter {
public:
    void FailAt(long n, result r)
    {
        failure_ = r;
        failAt_ = n == 0 ? 0 : steps_ + n;
        onward_ = false;
    }
    // The nth step from now and every one after it.
    void FailFrom(long n, result r)
    {
        FailAt(n, r);
        onward_ = n != 0;
    }
    void Reset()
    {
        steps_ = 0;
        failAt_ = 0;
        onward_ = false;
    }
    long Steps() const { return steps_; }
    // Counts a step: its number, and whether it is the one to fail.
    long Count() { return ++steps_; }
    result Outcome(long step) const
    {
        const bool fails = step == failAt_ || (onward_ && step > failAt_);
        return fails ? failure_.load() : E_SUCCESS;
    }

private:
    std::atomic<long> steps_{0};
    std::atomic<long> failAt_{0};
    std::atomic<bool> onward_{false};
    std::atomic<result> failure_{Kwd::E_SYSTEM};
};

}  // namespace Kwd::Host
