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

// ---- fetching and refreshing ----

namespace {
constexpr uint32_t kBrandFetchTimeoutMillis = 60000;
constexpr YxResult kAlreadyLive = 3;
// The relay refused the fetch for good (negative acknowledgement 28).
constexpr uint32_t kBrandRefusedNack = 0x1C;
}  // namespace

bool YxClientContext::brandSettingsInvalid()
{
    const YxObject value = config_ ? config_->getValue(Yx_CFG_BRAND_UPDATE_REQUIRED) : YxObject();
    return value.getType() != YX_TYPE_BOOLEAN || YxBoolean(value).getValue();
}

uint32_t YxClientContext::getInstanceBrandSettings()
{
    const YxClientTask* live = getTaskByType(Yx_TASK_GET_INSTANCE_BRAND_SETTINGS, Yx_TASK_STATE_NONE);
    if (live && !live->isDone())
        return kAlreadyLive;
    return startLocalBlockingTask(Yx_TASK_GET_INSTANCE_BRAND_SETTINGS, YxObject());
}

void YxClientContext::exchangeUpdatedBrandAndProfileSettings()
{
    if (YxLogger* log = sdapiLog())
        log->info("exchangeUpdatedBrandAndProfileSettings");
    if (brandSettingsInvalid() && getInstanceBrandSettings() >= 100)
        return;  // the profile updates follow the fetch
    sendPendingGlobalProfileUpdates();
}

void YxClientContext::startBrandSettingsFetch(YxClientTask* task)
{
    const YxIntArrayMap profile(config_ ? config_->getValue(Yx_CFG_DEV_PROF) : YxObject());
    const YxString brand = profile.getType() == YX_TYPE_INT_ARRAY_MAP && profile.get(5).getType() == YX_TYPE_STRING
                               ? profile.getString(5)
                               : YxString(u"");
    YxClientProvisioningContentHandler* provisioning = transportManager_->getProvisioningHandler();
    startProvisioningSend(task,
                          provisioning ? provisioning->sendGetInstanceBrandSettings(task->id, brand) : yx::kFailed,
                          kBrandFetchTimeoutMillis);
}

void YxClientContext::brandSettingsFetched(YxClientTask* task)
{
    if (YxLogger* log = sdapiLog())
        log->debug("successfully retrieved settings from relay");
    const YxObject reply = task->getTaskResponseData();
    const YxIntArrayMap settings(reply.getType() == YX_TYPE_INT_ARRAY_MAP ? reply : YxObject());
    if (applyInstanceBrandSettings(settings) == yx::kOk && config_) {
        config_->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(false));
        config_->setValue(Yx_CFG_LAST_BRAND_UPDATE, YxDateTime::now(false));
        config_->commit();
    }
    sendPendingGlobalProfileUpdates();
    scheduleNextBrandSettingsUpdate(false);
}

void YxClientContext::brandSettingsFetchFailed(YxClientTask* task)
{
    const YxError error = task->getError();
    if (YxLogger* log = sdapiLog())
        log->warning("failed to get instance brand settings from server. Err=%ls",
                     error.isNull() ? u"null" : error.toString().c_str());
    task->setTaskResponseData(YxObject());
    const YxResult result = error.isNull() ? yx::kOk : error.getResult();
    if (yx::failed(result) && (result & 0xFFu) == kBrandRefusedNack && config_) {
        config_->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(false));
        config_->commit();
    }
    sendPendingGlobalProfileUpdates();
}

void YxClientContext::setInstanceBrandSettingsUpdatePeriod(uint32_t millis)
{
    brandSettingsUpdatePeriodMillis_ = millis;
    scheduleNextBrandSettingsUpdate(true);
}

void YxClientContext::scheduleNextBrandSettingsUpdate(bool force)
{
    YxLogger* log = sdapiLog();
    if (log)
        log->debug("scheduleNextBrandSettingsUpdate");
    YxClientTask* live = getTaskByType(Yx_TASK_INVALIDATE_BRAND_SETTINGS, Yx_TASK_STATE_NONE);
    if (live && !live->isDone()) {
        if (!force) {
            if (log)
                log->trace("task for invalidating brand settings already scheduled");
            return;
        }
        cancelTask(live->id);
    }
    if (brandSettingsInvalid()) {
        if (log)
            log->trace("brand settings already invalidated, so no need to re-schedule");
        return;
    }
    const YxObject last = config_ ? config_->getValue(Yx_CFG_LAST_BRAND_UPDATE) : YxObject();
    const YxDateTime now = YxDateTime::now(false);
    const int64_t from = last.getType() == YX_TYPE_DATETIME ? YxDateTime(last).getMillisValue() : now.getMillisValue();
    const int64_t due = from + brandSettingsUpdatePeriodMillis_;
    const int64_t left = due - now.getMillisValue();
    const uint32_t delay = left <= 0 ? 0 : left >= int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(left);
    if (log)
        log->info("next check for updated brand settings will occur at: %lld (%lldms from now)",
                  static_cast<long long>(due), static_cast<long long>(delay));
    addLocalAsyncTask(Yx_TASK_INVALIDATE_BRAND_SETTINGS, YxObject(), delay, true);
}

void YxClientContext::invalidateBrandSettings(YxClientTask* task)
{
    if (YxLogger* log = sdapiLog())
        log->debug("invalidating instance brand settings");
    if (config_) {
        config_->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(true));
        config_->commit();
    }
    if (isConnected())
        getInstanceBrandSettings();
    sysTaskFinished(task, yx::kOk, true);
}
