#pragma once

#include <mutex>
#include <string>

#include "kwd/host/device.h"

namespace Kwd::Internal {

// What hosts set for the open device (answers, failures), forgotten when another device
// opens: each test's device starts as its profile says.
template <typename State>
class PerDevice {
public:
    // Runs `use` on the state under the lock.
    template <typename Use>
    auto With(Use use)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string device = Host::Device::Folder();
        if (device != device_) {
            device_ = device;
            state_ = State{};
        }
        return use(state_);
    }

private:
    std::mutex mutex_;
    std::string device_;
    State state_{};
};

}  // namespace Kwd::Internal
