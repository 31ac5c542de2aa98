#pragma once

#include <condition_variable>
#include <mutex>

#include "kwd/base/string.h"

namespace Kwd::Base::Runtime {

// A counting semaphore whose count never exceeds the count it was created with.
class Semaphore : public Object {
public:
    static constexpr long INFINITE = -1;

    result Create(int count = 1);
    result Create(const String& name, int count = 1);
    // Waits at most `timeout` milliseconds of real time (INFINITE: no limit); E_TIMEOUT when
    // the count stayed 0.
    result Acquire(long timeout = INFINITE);
    // E_INVALID_OPERATION when the count is already at its maximum.
    result Release();

private:
    bool created_ = false;
    String name_;
    std::mutex state_;
    std::condition_variable released_;
    int count_ = 0;
    int maximum_ = 0;
};

}  // namespace Kwd::Base::Runtime
