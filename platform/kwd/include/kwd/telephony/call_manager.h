#pragma once

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Telephony {

enum CallType {
    TYPE_VOICE = 0,
    TYPE_VIDEO = 1,
};

enum CallStatus {
    CALL_STATUS_IDLE = 0,
    CALL_STATUS_COMMUNICATING = 1,
    CALL_STATUS_RINGING = 2,
    CALL_STATUS_DIALING = 3,
    CALL_STATUS_HOLDING = 4,
};

// The phone's current call as a host sets it (kwd/host/telephony.h); idle voice at start.
class CallManager : public Base::Object {
public:
    // E_INVALID_STATE when constructed before.
    result Construct();
    // The last result is E_INVALID_STATE before Construct (and the answer idle voice).
    CallStatus GetCurrentCallStatus() const;
    CallType GetCurrentCallType() const;

private:
    bool constructed_ = false;
};

}  // namespace Kwd::Telephony
