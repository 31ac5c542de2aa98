// The phone-number validation as the platform context runs it: its parameters from the
// configuration, the check at start-up (a new SIM, validation at every start), and what a
// validation's outcome does to the stored number and to the accounts.
#include "yx/api/client_info_api.h"
#include "yx/api/settings_api.h"
#include "yx/base/logger.h"
#include "yx/core/device_information.h"
#include "yx/platform/common_platform_context.h"

namespace {

YxLogger* sdapi() { return YxLogger::getLogger("sdapi"); }

constexpr unsigned long kValidatedImsiSetting = 0x10000014;
constexpr int32_t kProfileMobileNumberKey = 105;
constexpr uint8_t kAccountActive = 3;
constexpr uint8_t kAccountRequiresAttention = 8;

YxMSISDNValidationMethod methodOf(const YxString& protocol)
{
    if (protocol.text().equalsIgnoreCase(YxWideString(u"http")))
        return Yx_MSISDN_VALIDATION_HTTP;
    if (protocol.text().equalsIgnoreCase(YxWideString(u"sms")))
        return Yx_MSISDN_VALIDATION_SMS;
    return Yx_MSISDN_VALIDATION_NONE;
}

bool present(const YxString& text) { return !text.isNull() && text.length() > 0; }

}  // namespace

void YxCommonClientPlatformContext::initMsisdnParameters()
{
    YxResourceManager* r = resourceManager_;
    if (!r)
        return;
    const char* s = "common_strings";
    setDirectoryAccessKey(r->getString(s, "general.directory_access_key", YxString(u"")));
    setMSISDNValidationParameters(r->getBoolean(s, "general.msisdn_validation_blocks_usage", false),
                                  r->getBoolean(s, "general.msisdn_validation_at_startup", false),
                                  methodOf(r->getString(s, "general.msisdn_validation_protocol", YxString(u""))),
                                  r->getInt(s, "general.msisdn_validation_periodic_hours", 0),
                                  r->getInt(s, "general.msisdn_validation_wait_time_minutes", 0),
                                  r->getString(s, "general.validation_phonenumber", YxString(u"")),
                                  r->getString(s, "general.msisdn_validation_url", YxString(u"")),
                                  r->getString(s, "general.validation_keyword", YxString(u"")));
    startMSISDNValidationPeriodicCheckTask();
}

YxString YxCommonClientPlatformContext::currentSubscriberId()
{
    YxDeviceInformation* device = getConnectionManager() ? getConnectionManager()->getDeviceInformation() : nullptr;
    const YxString imsi = device ? device->getSubscriberId() : YxString(YxObject());
    return imsi.isNull() ? YxString(u"") : imsi;
}

void YxCommonClientPlatformContext::storeValidatedSubscriberId(const YxString& imsi)
{
    if (present(imsi))
        YxSettingsSetValue(this, 0, 0, kValidatedImsiSetting, imsi, true);
}

void YxCommonClientPlatformContext::setAccountsStatus(uint8_t from, uint8_t to, bool logBlocked)
{
    for (int32_t i = 0; i < getNumAccounts(false); ++i) {
        YxClientAccount* account = getAccountByIndex(i, false, false);
        if (!account || account->getAccountStatus() != from)
            continue;
        account->setAccountStatus(to, 0);
        if (logBlocked)
            if (YxLogger* log = sdapi())
                log->info("account %d is set to Yx_ACCOUNT_REQUIRES_ATTENTION due to usage blocked", i);
    }
}

void YxCommonClientPlatformContext::runMsisdnValidation()
{
    const bool provisioned = YxIsProvisioned(this);
    const bool validateSim =
        resourceManager_ &&
        resourceManager_->getBoolean("common_strings", "general.msisdn_validation_revalidation_sim", false);
    const bool atStartup = isMSISDNValidationRequiredAtStartup();
    const YxString current = currentSubscriberId();
    YxObject storedValue;
    YxSettingsGetValue(this, 0, 0, kValidatedImsiSetting, storedValue);
    const YxString stored(storedValue.getType() == YX_TYPE_STRING ? storedValue : YxObject());
    bool simSwap = false;
    bool validateNow = atStartup;
    if (validateSim) {
        simSwap = present(current) && !stored.isNull() && !current.text().equalsIgnoreCase(stored.text());
        validateNow =
            !present(current) || stored.isNull() || !current.text().equalsIgnoreCase(stored.text()) || atStartup;
    }
    if (YxLogger* log = sdapi())
        log->info(
            "MSISDN check at startup: bValidationAtStartup=%d, bValidateSim=%d, bSimSwapDetected=%d, "
            "bValidateNow=%d",
            atStartup, validateSim, simSwap, validateNow);
    if (provisioned) {
        if (getMSISDNValidationMethod() != Yx_MSISDN_VALIDATION_NONE && validateNow) {
            sendMSISDNValidation(kStartUpValidationDelayMillis);
            return;
        }
        YxNotifyMSISDNValidationNotNeeded(this);
        setAccountsStatus(kAccountRequiresAttention, kAccountActive, false);
    }
    if (stored.isNull() && present(current))
        storeValidatedSubscriberId(current);
    if (!simSwap)
        return;
    if (YxLogger* log = sdapi())
        log->info("sim swap detected but validation is not enabled - updating device profile");
    YxDeviceInformation* device = getConnectionManager() ? getConnectionManager()->getDeviceInformation() : nullptr;
    const YxString own = device ? device->getMobileNumber() : YxString(YxObject());
    if (!present(own)) {
        if (YxLogger* log = sdapi())
            log->info("failed to obtain new phone number");
        return;
    }
    onMSISDNValidationCompletePlat(YxError(), own);
}

void YxCommonClientPlatformContext::onMSISDNValidationCompletePlat(const YxError& error, const YxString& msisdn)
{
    const bool failed = (!error.isNull() && error.getCode() != 0) || msisdn.isNull() || msisdn.length() < 4;
    YxLogger* log = sdapi();
    if (failed) {
        if (log)
            log->info("context processing of msisdn validation failure");
        if (doesMSISDNValidationBlockUsage()) {
            setConnectionToConnectorsAllowed(false);
            if (log)
                log->info("numAccounts=%d", getNumAccounts(false));
            setAccountsStatus(kAccountActive, kAccountRequiresAttention, true);
        }
        return;
    }
    const YxString imsi = currentSubscriberId();
    storeValidatedSubscriberId(imsi);
    if (log)
        log->info("msisdn validation successful. msisdn='%ls' subscriberId='%ls'", msisdn.c_str(),
                  present(imsi) ? imsi.c_str() : u"null");
    if (YxClientConfig* config = getConfig()) {
        config->setValue(Yx_CFG_PHONE_NUM, msisdn);
        config->commit();
    }
    const YxTransportProfile profile = YxGetDeviceProfileInfo(this);
    if (!profile.isNull()) {
        const YxObject number = profile.get(kProfileMobileNumberKey);
        if (number.getType() != YX_TYPE_STRING || !YxString(number).text().equalsIgnoreCase(msisdn.text())) {
            YxTransportProfile changed(YxIntArrayMap(profile).clone());
            changed.put(kProfileMobileNumberKey, msisdn);
            YxSetDeviceProfileInfo(this, changed);
        }
    }
    setAccountsStatus(kAccountRequiresAttention, kAccountActive, false);
}

void YxCommonClientPlatformContext::onMsisdnValidationOverSmsComplete(const YxError& error, const YxString& msisdn)
{
    YxClientTask* task = getTaskByType(Yx_TASK_SEND_MSISDN_VALIDATION, Yx_TASK_STATE_NONE);
    if (task) {
        YxIntArrayMap answer;
        answer.put(0, msisdn);
        answer.put(1, error);
        task->setTaskResponseData(answer);
        task->updateTaskState(Yx_TASK_STATE_COMPLETED);
        scheduleCallback(task, 0);
    } else if (YxLogger* log = sdapi()) {
        log->info("MSISDNValidationOverSMSComplete called but MSISDN validation task not found");
    }
    if ((error.isNull() || error.getCode() == 0) && !msisdn.isNull() && msisdn.length() >= 4)
        storeValidatedSubscriberId(currentSubscriberId());
}
