#include "kwd/telephony/network_manager.h"

#include <optional>

#include "cellular.h"
#include "host/per_device.h"
#include "kwd/host/device.h"
#include "kwd/host/telephony.h"
#include "runtime/listeners.h"

namespace Kwd::Telephony {

namespace {

// What hosts set of the cellular network; unset values are the profile's.
struct Cellular {
    std::optional<bool> callService;
    std::optional<bool> dataService;
    std::optional<bool> roaming;
    result failure = E_SUCCESS;
    CallType callType = TYPE_VOICE;
    CallStatus callStatus = CALL_STATUS_IDLE;
};

Internal::PerDevice<Cellular>& TheCellular()
{
    static Internal::PerDevice<Cellular> cellular;
    return cellular;
}

Internal::Listeners<ITelephonyNetworkEventListener, bool>& StatusListeners()
{
    static Internal::Listeners<ITelephonyNetworkEventListener, bool> listeners;
    return listeners;
}

bool ProfileFlag(const char* key, bool fallback)
{
    std::optional<std::string> value = Host::Device::Profile("telephony", key);
    return value ? *value != "0" : fallback;
}

Cellular Now()
{
    return TheCellular().With([](Cellular& cellular) { return cellular; });
}

// Applies a host's change and tells the listeners when the status it reads changed.
template <typename Change>
void ChangeStatus(Change change)
{
    NetworkStatus before;
    result readBefore = CellularReading::Status(before);
    TheCellular().With(change);
    NetworkStatus after;
    if (IsFailed(CellularReading::Status(after))) {
        return;
    }
    bool changed = IsFailed(readBefore) || before.IsCallServiceAvailable() != after.IsCallServiceAvailable() ||
                   before.IsDataServiceAvailable() != after.IsDataServiceAvailable() ||
                   before.IsRoaming() != after.IsRoaming();
    if (changed) {
        StatusListeners().Tell(true, [after](ITelephonyNetworkEventListener& listener) {
            listener.OnTelephonyNetworkStatusChanged(after);
        });
    }
}

}  // namespace

result CellularReading::Status(NetworkStatus& status)
{
    Cellular now = Now();
    if (IsFailed(now.failure)) {
        return now.failure;
    }
    status.callService_ = now.callService.value_or(ProfileFlag("call_service", true));
    status.dataService_ = now.dataService.value_or(ProfileFlag("data_service", true));
    status.roaming_ = now.roaming.value_or(ProfileFlag("roaming", false));
    return E_SUCCESS;
}

CallType CellularReading::Type() { return Now().callType; }

CallStatus CellularReading::Call() { return Now().callStatus; }

NetworkManager::~NetworkManager()
{
    if (listener_ != nullptr) {
        StatusListeners().Remove(true, *listener_);
    }
}

result NetworkManager::Construct() { return Construct(nullptr); }

result NetworkManager::Construct(ITelephonyNetworkEventListener* listener)
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (listener != nullptr) {
        if (result r = StatusListeners().Add(true, *listener); IsFailed(r)) {
            return r == Kwd::E_OBJ_ALREADY_EXIST ? Kwd::E_INVALID_STATE : r;
        }
        listener_ = listener;
    }
    constructed_ = true;
    return E_SUCCESS;
}

result NetworkManager::GetNetworkStatus(NetworkStatus& status) const
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    return CellularReading::Status(status);
}

}  // namespace Kwd::Telephony

namespace Kwd::Host {

using Telephony::Cellular;

void SetCallServiceAvailable(bool available)
{
    Telephony::ChangeStatus([&](Cellular& cellular) { cellular.callService = available; });
}

void SetDataServiceAvailable(bool available)
{
    Telephony::ChangeStatus([&](Cellular& cellular) { cellular.dataService = available; });
}

void SetRoaming(bool roaming)
{
    Telephony::ChangeStatus([&](Cellular& cellular) { cellular.roaming = roaming; });
}

void FailNetworkStatus(result r)
{
    Telephony::TheCellular().With([&](Cellular& cellular) { cellular.failure = r; });
}

void SetCall(Telephony::CallType type, Telephony::CallStatus status)
{
    Telephony::TheCellular().With([&](Cellular& cellular) {
        cellular.callType = type;
        cellular.callStatus = status;
    });
}

}  // namespace Kwd::Host
