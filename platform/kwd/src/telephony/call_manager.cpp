#include "kwd/telephony/call_manager.h"

#include "cellular.h"

namespace Kwd::Telephony {

result CallManager::Construct()
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    constructed_ = true;
    return E_SUCCESS;
}

CallStatus CallManager::GetCurrentCallStatus() const
{
    SetLastResult(constructed_ ? E_SUCCESS : Kwd::E_INVALID_STATE);
    return constructed_ ? CellularReading::Call() : CALL_STATUS_IDLE;
}

CallType CallManager::GetCurrentCallType() const
{
    SetLastResult(constructed_ ? E_SUCCESS : Kwd::E_INVALID_STATE);
    return constructed_ ? CellularReading::Type() : TYPE_VOICE;
}

}  // namespace Kwd::Telephony
