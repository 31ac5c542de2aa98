#include "kwd/app/push_manager.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/device_log.h"
#include "host/device_state.h"
#include "host/per_device.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/device.h"
#include "kwd/host/push.h"
#include "kwd/system/secure_random.h"
#include "kwd/system/system_time.h"
#include "runtime/listeners.h"

namespace Kwd::App {

namespace {

constexpr const char* kStateFile = "push.ini";
constexpr const char* kRegistrations = "registrations";
constexpr int kRegistrationIdBytes = 16;

struct PushService {
    result registrationFailure = E_SUCCESS;
    unsigned long injected = 0;
};

Internal::PerDevice<PushService>& TheService()
{
    static Internal::PerDevice<PushService> service;
    return service;
}

Internal::Listeners<IPushEventListener, std::string>& RunningApps()
{
    static Internal::Listeners<IPushEventListener, std::string> listeners;
    return listeners;
}

std::string UnreadSection(const std::string& appId) { return "unread." + appId; }

std::string NewRegistrationId()
{
    byte bytes[kRegistrationIdBytes];
    if (IsFailed(Security::SecureRandom::GetBytes(bytes, kRegistrationIdBytes))) {
        return std::string();
    }
    std::string id;
    char hex[3];
    for (byte b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        id += hex;
    }
    return id;
}

// The app's registration id, made and kept on its first registration.
result Register(const std::string& appId, std::string& id)
{
    if (std::optional<std::string> kept = Internal::ReadDeviceState(kStateFile, kRegistrations, appId)) {
        id = *kept;
        return E_SUCCESS;
    }
    id = NewRegistrationId();
    if (id.empty()) {
        return Kwd::E_SYSTEM;
    }
    return Internal::WriteDeviceState(kStateFile, kRegistrations, appId, id);
}

result Unregister(const std::string& appId)
{
    if (!Internal::ReadDeviceState(kStateFile, kRegistrations, appId)) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    std::vector<std::string> unread;
    for (const auto& entry : Internal::ReadDeviceStateSection(kStateFile, UnreadSection(appId))) {
        unread.push_back(entry.first);
    }
    if (result r = Internal::RemoveDeviceStateValues(kStateFile, UnreadSection(appId), unread); IsFailed(r)) {
        return r;
    }
    return Internal::WriteDeviceState(kStateFile, kRegistrations, appId, std::nullopt);
}

Base::DateTime Now()
{
    Base::DateTime now;
    System::SystemTime::GetCurrentTime(System::UTC_TIME, now);
    return now;
}

Base::String ErrorText(result r) { return IsFailed(r) ? Base::String(GetErrorMessage(r)) : Base::String(); }

}  // namespace

// What the manager's pending outcomes reach: cleared when the manager goes.
struct PushManager::Link {
    std::shared_ptr<IPushManagerListener*> managerListener;
    IPushEventListener* eventListener = nullptr;
    std::weak_ptr<Internal::EventLoop> loop;
    RequestId nextRequest = 1;

    // Runs `tell` on the manager's loop on a later turn, unless the manager is gone.
    void Later(std::function<void(IPushManagerListener&)> tell)
    {
        std::weak_ptr<IPushManagerListener*> target = managerListener;
        if (auto l = loop.lock()) {
            l->Post([target, tell] {
                auto listener = target.lock();
                if (listener && *listener) {
                    tell(**listener);
                }
            });
        }
    }
};

PushManager::PushManager() = default;

PushManager::~PushManager()
{
    if (link_) {
        *link_->managerListener = nullptr;
        RunningApps().Remove(Host::Device::AppId(), *link_->eventListener);
    }
}

result PushManager::Construct(IPushManagerListener& managerListener, IPushEventListener& eventListener)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (link_ || loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    if (result r = RunningApps().Add(Host::Device::AppId(), eventListener); IsFailed(r)) {
        return r == Kwd::E_OBJ_ALREADY_EXIST ? Kwd::E_INVALID_STATE : r;
    }
    link_ = std::make_unique<Link>();
    link_->managerListener = std::make_shared<IPushManagerListener*>(&managerListener);
    link_->eventListener = &eventListener;
    link_->loop = loop->weak_from_this();
    return E_SUCCESS;
}

result PushManager::RegisterPushService(RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    reqId = link_->nextRequest++;
    std::string appId = Host::Device::AppId();
    std::string id;
    result r = TheService().With([](PushService& service) { return service.registrationFailure; });
    if (!IsFailed(r)) {
        r = Register(appId, id);
    }
    Internal::AppendDeviceLog("push", {"register", appId, std::to_string(reqId), GetErrorMessage(r)});
    link_->Later([reqId, id, r](IPushManagerListener& listener) {
        Base::String errorText = ErrorText(r);
        listener.OnPushServiceRegistered(reqId, Base::String(id.c_str()), r, errorText, errorText);
    });
    return E_SUCCESS;
}

result PushManager::UnregisterPushService(RequestId& reqId)
{
    if (!link_) {
        return Kwd::E_INVALID_STATE;
    }
    reqId = link_->nextRequest++;
    std::string appId = Host::Device::AppId();
    result r = Unregister(appId);
    Internal::AppendDeviceLog("push", {"unregister", appId, std::to_string(reqId), GetErrorMessage(r)});
    link_->Later([reqId, r](IPushManagerListener& listener) {
        Base::String errorText = ErrorText(r);
        listener.OnPushServiceUnregistered(reqId, r, errorText, errorText);
    });
    return E_SUCCESS;
}

Base::Collection::IList* PushManager::GetUnreadMessagesN()
{
    if (!link_) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    std::string section = UnreadSection(Host::Device::AppId());
    std::vector<std::pair<std::string, std::string>> unread = Internal::ReadDeviceStateSection(kStateFile, section);
    std::vector<std::string> keys;
    for (const auto& entry : unread) {
        keys.push_back(entry.first);
    }
    // Taken off the list, all in one write, before they are handed over: a failed removal
    // keeps every one of them for later.
    if (result r = Internal::RemoveDeviceStateValues(kStateFile, section, keys); IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    auto* list = new Base::Collection::ArrayList();
    for (const auto& [key, value] : unread) {
        std::size_t tab = value.find('\t');
        Base::DateTime received;
        received.SetValue(Base::TimeSpan(std::strtoll(value.c_str(), nullptr, 10)));
        std::string text = tab == std::string::npos ? std::string() : value.substr(tab + 1);
        list->Add(new PushMessage(Base::String(text.c_str()), received));
    }
    SetLastResult(E_SUCCESS);
    return list;
}

}  // namespace Kwd::App

namespace Kwd::Host {

result InjectPush(const std::string& appId, const std::string& text)
{
    using namespace App;
    if (!Internal::ReadDeviceState(kStateFile, kRegistrations, appId)) {
        Internal::AppendDeviceLog("push", {"dropped", appId, text});
        return Kwd::E_OBJ_NOT_FOUND;
    }
    Base::DateTime now = Now();
    PushMessage message(Base::String(text.c_str()), now);
    if (RunningApps().Tell(appId,
                           [message](IPushEventListener& listener) { listener.OnPushMessageReceived(message); }) > 0) {
        Internal::AppendDeviceLog("push", {"delivered", appId, text});
        return E_SUCCESS;
    }
    // Keys that sort in arrival order, unique across the device's processes.
    unsigned long n = TheService().With([](PushService& service) { return ++service.injected; });
    char key[64];
    std::snprintf(key, sizeof key, "%020lld-%d-%lu", now.GetTime().GetTicks(), static_cast<int>(::getpid()), n);
    result r = Internal::WriteDeviceState(kStateFile, UnreadSection(appId), key,
                                          std::to_string(now.GetTime().GetTicks()) + "\t" + text);
    Internal::AppendDeviceLog("push", {IsFailed(r) ? "lost" : "unread", appId, text});
    return r;
}

void FailPushRegistrations(result r)
{
    App::TheService().With([&](App::PushService& service) { service.registrationFailure = r; });
}

}  // namespace Kwd::Host
