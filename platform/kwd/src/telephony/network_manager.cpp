#include "kwd/telephony/network_manager.h"

#include <mutex>
#include <string>

#include "kwd/host/device.h"
#include "kwd/host/network.h"

namespace Kwd::Telephony {

namespace {

// What hosts set, for the device it was set on; reset when another device opens.
struct Cellular {
    std::mutex mutex;
    std::string device;
    int dataService = -1;  // -1: as the profile says
    result failure = E_SUCCESS;
};

Cellular& TheCellular()
{
    static Cellular cellular;
    return cellular;
}

void Refresh(Cellular& cellular)
{
    std::string device = Host::Device::Folder();
    if (device != cellular.device) {
        cellular.device = device;
        cellular.dataService = -1;
        cellular.failure = E_SUCCESS;
    }
}

}  // namespace

result NetworkManager::Construct()
{
    constructed_ = true;
    return E_SUCCESS;
}

result NetworkManager::GetNetworkStatus(NetworkStatus& status) const
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    Cellular& cellular = TheCellular();
    std::lock_guard<std::mutex> lock(cellular.mutex);
    Refresh(cellular);
    if (IsFailed(cellular.failure)) {
        return cellular.failure;
    }
    status.dataService_ = cellular.dataService >= 0
                              ? cellular.dataService == 1
                              : Host::Device::Profile("telephony", "data_service").value_or("1") != "0";
    return E_SUCCESS;
}

}  // namespace Kwd::Telephony

namespace Kwd::Host {

void SetDataServiceAvailable(bool available)
{
    Telephony::Cellular& cellular = Telephony::TheCellular();
    std::lock_guard<std::mutex> lock(cellular.mutex);
    Telephony::Refresh(cellular);
    cellular.dataService = available ? 1 : 0;
}

void FailNetworkStatus(result r)
{
    Telephony::Cellular& cellular = Telephony::TheCellular();
    std::lock_guard<std::mutex> lock(cellular.mutex);
    Telephony::Refresh(cellular);
    cellular.failure = r;
}

}  // namespace Kwd::Host
