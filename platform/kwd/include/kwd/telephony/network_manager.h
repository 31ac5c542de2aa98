#pragma once

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Telephony {

// The cellular network as the device sees it now.
class NetworkStatus {
public:
    bool IsCallServiceAvailable() const { return callService_; }
    bool IsDataServiceAvailable() const { return dataService_; }
    bool IsRoaming() const { return roaming_; }

private:
    friend class NetworkManager;
    friend struct CellularReading;
    bool callService_ = true;
    bool dataService_ = true;
    bool roaming_ = false;
};

// Told of every change of the network status, on the loop of the thread that constructed the
// manager, until the manager is destroyed.
class ITelephonyNetworkEventListener {
public:
    virtual ~ITelephonyNetworkEventListener() = default;
    virtual void OnTelephonyNetworkStatusChanged(const NetworkStatus& networkStatus) = 0;
};

// Reads the network status: the profile's [telephony] call_service, data_service and
// roaming, or what a host set (kwd/host/telephony.h), which may be a failure of the reading.
class NetworkManager : public Base::Object {
public:
    NetworkManager() = default;
    ~NetworkManager() override;
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // E_INVALID_STATE when constructed before or, with a listener, on a thread without a loop.
    result Construct();
    result Construct(ITelephonyNetworkEventListener* listener);
    result GetNetworkStatus(NetworkStatus& status) const;

private:
    bool constructed_ = false;
    ITelephonyNetworkEventListener* listener_ = nullptr;
};

}  // namespace Kwd::Telephony
