#pragma once

#include "kwd/base/string.h"

namespace Kwd::Telephony {

// The SIM card, from the profile's [sim] section:
//   [sim]
//   present=1            ; 0: no card in the phone (default 1 when the section has a value)
//   mcc=450
//   mnc=5
//   msisdn=+821055501234
//   imsi=450051234567890
//   iccid=8982050000000000001
//   operator=Tarvine
// A device whose profile has no [sim] section has no card.
class SimInfo : public Base::Object {
public:
    // Whether the phone holds a card; answers without Construct.
    bool IsAvailable() const;
    // E_DEVICE_UNAVAILABLE without a card, E_INVALID_STATE when constructed before.
    result Construct();

    // -1 (and the last result E_INVALID_STATE) before a successful Construct; -1 with
    // E_INVALID_FORMAT for a profile value that is no number from 0 to 999.
    int GetMcc() const;
    int GetMnc() const;
    // Empty, with the last result E_INVALID_STATE, before a successful Construct.
    Base::String GetPhoneNumber() const;
    Base::String GetImsi() const;
    Base::String GetIccId() const;
    Base::String GetOperatorName() const;

private:
    int Code(const char* key) const;
    Base::String Text(const char* key) const;

    bool constructed_ = false;
};

}  // namespace Kwd::Telephony
