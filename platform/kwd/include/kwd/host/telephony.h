#pragma once

#include <string>

#include "kwd/result.h"
#include "kwd/telephony/call_manager.h"

// The cellular network and the phone's call as a host steers them (tests, the simulator).
// The device starts as its profile says:
//   [telephony]
//   call_service=1   ; calls can be made (default 1)
//   data_service=1   ; the network carries data (default 1)
//   roaming=0        ; registered on a visited network (default 0)
//   imei=356938035643809
// A change of the network status reaches every ITelephonyNetworkEventListener.
namespace Kwd::Host {

void SetCallServiceAvailable(bool available);
void SetDataServiceAvailable(bool available);
void SetRoaming(bool roaming);
// A failure of the status reading itself (E_SUCCESS: none); listeners are not told.
void FailNetworkStatus(result r);
void SetCall(Telephony::CallType type, Telephony::CallStatus status);

}  // namespace Kwd::Host
