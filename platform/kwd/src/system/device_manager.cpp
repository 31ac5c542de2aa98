#include "kwd/system/device_manager.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "kwd/host/device_events.h"
#include "runtime/event_loop.h"

namespace Kwd::System {

namespace {

struct Registration {
    std::uint64_t id;
    DeviceType type;
    IDeviceEventListener* listener;
    std::weak_ptr<Internal::EventLoop> loop;
};

std::mutex registrationsMutex;
std::vector<Registration> registrations;
std::uint64_t nextId = 1;

bool IsRegistered(std::uint64_t id)
{
    std::lock_guard<std::mutex> lock(registrationsMutex);
    return std::any_of(registrations.begin(), registrations.end(), [id](const auto& r) { return r.id == id; });
}

}  // namespace

result DeviceManager::AddDeviceEventListener(DeviceType deviceType, IDeviceEventListener& listener)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    std::lock_guard<std::mutex> lock(registrationsMutex);
    for (const Registration& r : registrations) {
        if (r.type == deviceType && r.listener == &listener) {
            return Kwd::E_OBJ_ALREADY_EXIST;
        }
    }
    registrations.push_back({nextId++, deviceType, &listener, loop->weak_from_this()});
    return E_SUCCESS;
}

result DeviceManager::RemoveDeviceEventListener(DeviceType deviceType, IDeviceEventListener& listener)
{
    std::lock_guard<std::mutex> lock(registrationsMutex);
    auto it = std::find_if(registrations.begin(), registrations.end(),
                           [&](const auto& r) { return r.type == deviceType && r.listener == &listener; });
    if (it == registrations.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    registrations.erase(it);
    return E_SUCCESS;
}

result DeviceManager::RemoveAllDeviceEventListeners()
{
    std::lock_guard<std::mutex> lock(registrationsMutex);
    registrations.clear();
    return E_SUCCESS;
}

}  // namespace Kwd::System

namespace Kwd::Host {

void SendDeviceEvent(System::DeviceType deviceType, const std::string& state)
{
    using namespace System;
    std::lock_guard<std::mutex> lock(registrationsMutex);
    for (const Registration& r : registrations) {
        if (r.type != deviceType) {
            continue;
        }
        if (auto loop = r.loop.lock()) {
            // A listener removed before its turn hears nothing.
            loop->Post([id = r.id, listener = r.listener, deviceType, state] {
                if (IsRegistered(id)) {
                    listener->OnDeviceStateChanged(deviceType, Base::String(state.c_str()));
                }
            });
        }
    }
}

}  // namespace Kwd::Host
