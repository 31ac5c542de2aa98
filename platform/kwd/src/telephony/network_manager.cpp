#include "kwd/telephony/network_manager.h"

#include "kwd/host/device.h"
#include "kwd/host/network.h"
#include "host/per_device.h"

namespace Kwd::Telephony {

namespace {

// What hosts set of the cellular network.
struct Cellular {
    int dataService = -1;  // -1: as the profile says
    result failure = E_SUCCESS;
};

Internal::PerDevice<Cellular>& TheCellular()
{
    static Internal::PerDevice<Cellular> cellular;
    return cellular;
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
    Cellular now = TheCellular().With([](Cellular& cellular) { return cellular; });
    if (IsFailed(now.failure)) {
        return now.failure;
    }
    status.dataService_ = now.dataService >= 0
                              ? now.dataService == 1
                              : Host::Device::Profile("telephony", "data_service").value_or("1") != "0";
    return E_SUCCESS;
}

}  // namespace Kwd::Telephony

namespace Kwd::Host {

void SetDataServiceAvailable(bool available)
{
    Telephony::TheCellular().With([&](Telephony::Cellular& cellular) { cellular.dataService = available ? 1 : 0; });
}

void FailNetworkStatus(result r)
{
    Telephony::TheCellular().With([&](Telephony::Cellular& cellular) { cellular.failure = r; });
}

}  // namespace Kwd::Host
