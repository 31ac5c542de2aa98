// The relay's brand settings: named values that tune time-outs, roaming and the phone-number
// validation for the operator brand of the device. The context applies those it knows.
#include "core_logs.h"
#include "decimal_text.h"
#include "yx/core/client_context.h"
#include "yx/transport/multiplexer.h"

namespace {

bool sameText(const YxString& a, const char16_t* b) { return a.text() == YxWideString(b); }

// Seconds in milliseconds within 32 bits; false for what is no such number (a negative one, or
// one whose milliseconds do not fit), which the caller skips rather than wrap.
bool secondsToMillis(const YxString& text, uint32_t& millis)
{
    int64_t seconds = 0;
    if (!parseDecimal(text, seconds) || seconds < 0 || seconds > int64_t{UINT32_MAX} / 1000)
        return false;
    millis = static_cast<uint32_t>(seconds * 1000);
    return true;
}

bool toInt(const YxString& text, int32_t& value)
{
    int64_t parsed = 0;
    if (!parseDecimal(text, parsed) || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

YxResult YxClientContext::applyInstanceBrandSettings(const YxIntArrayMap& settings)
{
    YxLogger* log = sdapiLog();
    if (log)
        log->debug("got new instance branding:");
    if (settings.isNull() || settings.getCount() == 0)
        return yx::kOk;
    const YxObjectList names = settings.getList(0), values = settings.getList(1);
    if (names.isNull() || values.isNull() || names.getSize() != values.getSize()) {
        if (log)
            log->warning("got invalid settings value response - ignoring");
        return yx::kInvalidParameter;
    }
    for (uint32_t i = 0; i < names.getSize(); ++i) {
        const YxObject name = names.getAt(i), value = values.getAt(i);
        if (name.getType() != YX_TYPE_STRING || value.getType() != YX_TYPE_STRING) {
            if (log)
                log->warning("got invalid key or value - ignoring");
            continue;
        }
        if (log)
            log->trace("    %ls=%ls", YxString(name).c_str(), YxString(value).c_str());
        if (!applyBrandSetting(YxString(name), YxString(value)) && log)
            log->warning("got invalid key or value - ignoring");
    }
    return yx::kOk;
}

bool YxClientContext::applyBrandSetting(const YxString& name, const YxString& value)
{
    uint32_t millis = 0;
    int32_t number = 0;
    if (sameText(name, u"client.inactivity_timeout")) {
        if (!secondsToMillis(value, millis))
            return false;
        if (connectionManager_)
            connectionManager_->setSocketTimeoutWithTriggers(millis);
    } else if (sameText(name, u"client.inactivity_disconnect")) {
        if (!toInt(value, number))
            return false;
        if (connectionManager_)
            connectionManager_->triggersDisconnect = number != 0;
    } else if (sameText(name, u"client.keepalive_interval_max")) {
        if (!secondsToMillis(value, millis))
            return false;
        if (connectionManager_)
            connectionManager_->setMaxKeepaliveInterval(millis);
    } else if (sameText(name, u"client.push_always_on_roam")) {
        const YxResult stored = setGlobalSettingValue(kSettingDisconnectWhileRoaming, 0,
                                                      YxBoolean(!sameText(value, u"1")), false, false, true, 0);
        if (yx::failed(stored))
            if (YxLogger* log = sdapiLog())
                log->warning("failed to apply setting %ls. Err=%d", name.c_str(), static_cast<int>(stored));
    } else if (sameText(name, u"client.keepalive_timeout")) {
        if (!secondsToMillis(value, millis))
            return false;
        if (YxTransportMultiplexer* mux = transportManager_ ? transportManager_->getMultiplexer() : nullptr) {
            mux->setKeepaliveTimeout(millis);
            mux->setKeepaliveCheck(false);
        }
    } else if (sameText(name, u"client.msisdn_validation_at_startup")) {
        msisdn_.bValidationRequiredAtStartup = sameText(value, u"1");
    } else if (sameText(name, u"client.msisdn_validation_protocol")) {
        // Exactly as written: "HTTP" is no protocol here.
        msisdn_.validationMethod = sameText(value, u"http")  ? Yx_MSISDN_VALIDATION_HTTP
                                   : sameText(value, u"sms") ? Yx_MSISDN_VALIDATION_SMS
                                                             : Yx_MSISDN_VALIDATION_NONE;
    } else if (sameText(name, u"client.msisdn_validation_url")) {
        msisdn_.sValidationUrl = value;
    } else if (sameText(name, u"client.msisdn_validation_blocks_usage")) {
        msisdn_.bBlocksUsage = sameText(value, u"1");
    } else if (sameText(name, u"client.msisdn_validation_periodic_hours")) {
        if (!toInt(value, number))
            return false;
        msisdn_.nPeriodicCheckIntervalInHours = number;
    } else if (sameText(name, u"client.msisdn_validation_wait_time_minutes")) {
        if (!toInt(value, number))
            return false;
        msisdn_.nValidationTimeoutInMinutes = number;
    } else if (sameText(name, u"system.msisdn_validation_phonenumber")) {
        msisdn_.sValidationPhonenumber = value;
    } else if (sameText(name, u"system.msisdn_validation_keyword")) {
        msisdn_.sValidationKeyword = value;
    }
    return true;
}
