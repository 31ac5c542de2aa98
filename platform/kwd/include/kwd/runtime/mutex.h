#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "kwd/base/string.h"

namespace Kwd::Base::Runtime {

// A re-entrant lock: the owner may acquire it again and releases it as often.
class Mutex : public Object {
public:
    result Create();
    result Create(const String& name);
    result Acquire();
    // E_SUCCESS when taken, E_TIMEOUT when another thread holds it.
    result TryToAcquire();
    // E_INVALID_OPERATION when the caller does not hold it.
    result Release();

private:
    bool created_ = false;
    String name_;
    std::mutex state_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
};

}  // namespace Kwd::Base::Runtime
