#include "kwd/runtime/mutex.h"

namespace Kwd::Base::Runtime {

result Mutex::Create() { return Create(String()); }

result Mutex::Create(const String& name)
{
    if (created_) {
        return Kwd::E_INVALID_STATE;
    }
    name_ = name;
    created_ = true;
    return E_SUCCESS;
}

result Mutex::Acquire()
{
    if (!created_) {
        return Kwd::E_INVALID_STATE;
    }
    std::unique_lock<std::mutex> lock(state_);
    std::thread::id self = std::this_thread::get_id();
    released_.wait(lock, [&] { return depth_ == 0 || owner_ == self; });
    owner_ = self;
    ++depth_;
    return E_SUCCESS;
}

result Mutex::TryToAcquire()
{
    if (!created_) {
        return Kwd::E_INVALID_STATE;
    }
    std::lock_guard<std::mutex> lock(state_);
    std::thread::id self = std::this_thread::get_id();
    if (depth_ != 0 && owner_ != self) {
        return Kwd::E_TIMEOUT;
    }
    owner_ = self;
    ++depth_;
    return E_SUCCESS;
}

result Mutex::Release()
{
    if (!created_) {
        return Kwd::E_INVALID_STATE;
    }
    std::lock_guard<std::mutex> lock(state_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
        return Kwd::E_INVALID_OPERATION;
    }
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        released_.notify_one();
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Base::Runtime
