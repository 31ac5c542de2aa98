#pragma once

#include "kwd/telephony/call_manager.h"
#include "kwd/telephony/network_manager.h"

namespace Kwd::Telephony {

// The cellular network and call as they stand: the profile's values overlaid by what hosts
// set. E_SUCCESS or the failure a host set for the status reading.
struct CellularReading {
    static result Status(NetworkStatus& status);
    static CallType Type();
    static CallStatus Call();
};

}  // namespace Kwd::Telephony
