// Holds a re-entrant platform mutex for a scope.
#pragma once

#include "kwd/runtime/mutex.h"

namespace Yx::ADAPTER {

class Held {
public:
    explicit Held(Kwd::Base::Runtime::Mutex& mutex) : mutex_(mutex) { mutex_.Acquire(); }
    ~Held() { mutex_.Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    Kwd::Base::Runtime::Mutex& mutex_;
};

}  // namespace Yx::ADAPTER
