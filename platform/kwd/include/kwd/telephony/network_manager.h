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
    bool callService_ = true;
    bool dataService_ = true;
    bool roaming_ = false;
};

// Reads the network status: the profile's [telephony] data_service, or what a host set
// (kwd/host/network.h), which may be a failure of the reading.
class NetworkManager : public Base::Object {
public:
    result Construct();
    result GetNetworkStatus(NetworkStatus& status) const;

private:
    bool constructed_ = false;
};

}  // namespace Kwd::Telephony
