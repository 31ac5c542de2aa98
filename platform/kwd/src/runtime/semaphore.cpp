#include "kwd/runtime/semaphore.h"

#include <chrono>

namespace Kwd::Base::Runtime {

result Semaphore::Create(int count) { return Create(String(), count); }

result Semaphore::Create(const String& name, int count)
{
    if (created_) {
        return Kwd::E_INVALID_STATE;
    }
    if (count < 1) {
        return Kwd::E_INVALID_ARG;
    }
    name_ = name;
    count_ = maximum_ = count;
    created_ = true;
    return E_SUCCESS;
}

result Semaphore::Acquire(long timeout)
{
    if (!created_) {
        return Kwd::E_INVALID_STATE;
    }
    if (timeout < INFINITE) {
        return Kwd::E_INVALID_ARG;
    }
    std::unique_lock<std::mutex> lock(state_);
    auto available = [&] { return count_ > 0; };
    if (timeout == INFINITE) {
        released_.wait(lock, available);
    } else if (!released_.wait_for(lock, std::chrono::milliseconds(timeout), available)) {
        return Kwd::E_TIMEOUT;
    }
    --count_;
    return E_SUCCESS;
}

result Semaphore::Release()
{
    if (!created_) {
        return Kwd::E_INVALID_STATE;
    }
    std::lock_guard<std::mutex> lock(state_);
    if (count_ >= maximum_) {
        return Kwd::E_INVALID_OPERATION;
    }
    ++count_;
    released_.notify_one();
    return E_SUCCESS;
}

}  // namespace Kwd::Base::Runtime
