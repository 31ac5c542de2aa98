#include "kwd/telephony/sim_info.h"

#include <optional>
#include <string>

#include "kwd/host/device.h"

namespace Kwd::Telephony {

namespace {

std::optional<std::string> SimValue(const char* key) { return Host::Device::Profile("sim", key); }

}  // namespace

bool SimInfo::IsAvailable() const
{
    if (Host::Device::ProfileKeys("sim").empty()) {
        return false;
    }
    return SimValue("present").value_or("1") != "0";
}

result SimInfo::Construct()
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (!IsAvailable()) {
        return Kwd::E_DEVICE_UNAVAILABLE;
    }
    constructed_ = true;
    return E_SUCCESS;
}

int SimInfo::Code(const char* key) const
{
    if (!constructed_) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return -1;
    }
    std::string text = SimValue(key).value_or("");
    bool digits = !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string::npos;
    SetLastResult(digits ? E_SUCCESS : Kwd::E_INVALID_FORMAT);
    return digits ? std::stoi(text) : -1;
}

Base::String SimInfo::Text(const char* key) const
{
    SetLastResult(constructed_ ? E_SUCCESS : Kwd::E_INVALID_STATE);
    return constructed_ ? Base::String(SimValue(key).value_or("").c_str()) : Base::String();
}

int SimInfo::GetMcc() const { return Code("mcc"); }
int SimInfo::GetMnc() const { return Code("mnc"); }
Base::String SimInfo::GetPhoneNumber() const { return Text("msisdn"); }
Base::String SimInfo::GetImsi() const { return Text("imsi"); }
Base::String SimInfo::GetIccId() const { return Text("iccid"); }
Base::String SimInfo::GetOperatorName() const { return Text("operator"); }

}  // namespace Kwd::Telephony
