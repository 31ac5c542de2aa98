// The proof of the phone's number: the device's relay address, masked and encoded, goes by
// SMS to an operator number or as an HTTP request to a validation URL; the operator side links
// it to the sending number and answers. Until then connectors may be off limits.
#include "core_logs.h"
#include "decimal_text.h"
#include "yx/base/base64.h"
#include "yx/base/security_utils.h"
#include "yx/base/streams.h"
#include "yx/base/transport_address.h"
#include "yx/core/client_context.h"
#include "yx/core/device_information.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/transport.h"

namespace {

constexpr int32_t kResultErrorKey = 1;
constexpr int32_t kResultNumberKey = 26;
constexpr char16_t kErrorCodeMarker[] = u"ErrorCode:";

bool isPhoneNumber(const YxString& text)
{
    uint32_t digits = 0;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.c_str()[i];
        if (c == u'+' && i == 0)
            continue;
        if (c < u'0' || c > u'9')
            return false;
        ++digits;
    }
    return digits > 0 && digits <= YxClientContext::kMaxMSISDNDigits;
}

YxString body(const YxHTTPResponse& response)
{
    return response.isNull() ? YxString(YxObject()) : response.getMessageBody();
}

}  // namespace

void YxClientContext::setMSISDNValidationParameters(bool blocksUsage, bool requiredAtStartup,
                                                    YxMSISDNValidationMethod method, int32_t periodicHours,
                                                    int32_t timeoutMinutes, const YxString& phoneNumber,
                                                    const YxString& url, const YxString& keyword)
{
    if (YxLogger* log = sdapiLog())
        log->debug(
            "setting msisdn validation parameters: bBlocksUsage=%d, bValidationRequiredAtStartup=%d, "
            "validationMethod=%d, nPeriodicCheckIntervalInHours=%d, nValidationTimeoutInMinutes=%d, "
            "sValidationPhonenumber=%ls, sValidationUrl=%ls, sValidationKeyword=%ls",
            blocksUsage, requiredAtStartup, method, periodicHours, timeoutMinutes,
            phoneNumber.isNull() ? u"null" : phoneNumber.c_str(), url.isNull() ? u"null" : url.c_str(),
            keyword.isNull() ? u"null" : keyword.c_str());
    msisdn_ = {blocksUsage,
               requiredAtStartup,
               method,
               periodicHours,
               timeoutMinutes,
               phoneNumber.isNull() ? YxString(u"") : phoneNumber,
               url.isNull() ? YxString(u"") : url,
               keyword.isNull() ? YxString(u"") : keyword};
    if (blocksUsage)
        setConnectionToConnectorsAllowed(false);
}

void YxClientContext::setConnectionToConnectorsAllowed(bool allowed)
{
    if (YxLogger* log = sdapiLog())
        log->info("m_bMSISDNValidationConnectionToConnectorsAllowed = %d", allowed);
    msisdnConnectorsAllowed_ = allowed;
    if (YxTransportMultiplexer* mux = transportManager_ ? transportManager_->getMultiplexer() : nullptr)
        mux->setConnectorsAllowed(allowed);
}

YxString YxClientContext::encodeAddress(const YxTransportAddress& address)
{
    unsigned char mask = kDefaultAddressMask;
    YxTransportSettings* settings = transportManager_ ? transportManager_->getTransportSettings() : nullptr;
    if (!settings || !settings->getSecurityUtils() || !YxSecurityUtils::getRandomBytes(&mask, 1)) {
        if (YxLogger* log = sdapiLog())
            log->warning("YxSecurityUtils not available, using default value for encoding");
        mask = kDefaultAddressMask;
    }
    return encodeAddressWithMask(address, mask);
}

YxString YxClientContext::validationUrlFor(const YxString& prefix, const YxString& encoded)
{
    YxString url(prefix.isNull() ? u"" : prefix.c_str(), prefix.isNull() ? 0 : static_cast<int32_t>(prefix.length()));
    YxString escaped(encoded.c_str(), static_cast<int32_t>(encoded.length()));
    escaped.replace(u"+", u"%2B");
    escaped.replace(u"/", u"%2F");
    return url.append(escaped);
}

YxString YxClientContext::encodeAddressWithMask(const YxTransportAddress& address, uint8_t mask)
{
    const YxTransportAddress device(address.getNOCId(), address.getHostId(), 0);
    unsigned char bytes[9] = {mask};
    YxMemoryBufferOutputStream raw(bytes + 1, 8);
    device.serialize(&raw);
    for (int i = 1; i < 9; ++i)
        bytes[i] ^= bytes[0];
    unsigned char text[12] = {};
    YxMemoryBufferOutputStream out(text, sizeof text);
    YxBase64OutputStream base64(&out, 0);
    base64.write(bytes, sizeof bytes);
    base64.finish();
    return YxString(reinterpret_cast<const char*>(text), static_cast<int32_t>(out.getPosition()),
                    YxStringEncoding::ISO88591);
}

YxError YxClientContext::parseErrorCodeFromHttpMessage(const YxHTTPResponse& response, YxResult& result)
{
    if (YxLogger* log = sdapiLog())
        log->fineTrace("Resolving errorcode from MSISDN HTTP request");
    const YxString text = body(response);
    const uint32_t at = text.isNull() ? yx::kNpos : text.find(kErrorCodeMarker);
    if (at == yx::kNpos) {
        result = yx::kInvalidParameter;
        return YxError(kValidationFailed, yx::kInvalidParameter);
    }
    const uint32_t start = at + static_cast<uint32_t>(std::char_traits<char16_t>::length(kErrorCodeMarker));
    YxString code = text.substring(start, text.length() - start);
    code.trim();
    int64_t value = kValidationFailed;
    if (!parseDecimal(code, value) || value < INT32_MIN || value > INT32_MAX)
        value = kValidationFailed;
    result = yx::kOk;
    return YxError(static_cast<int32_t>(value));
}

YxString YxClientContext::parseMSISDNFromHttpMessage(const YxHTTPResponse& response, YxResult& result)
{
    const YxString text = body(response);
    const uint32_t end = text.isNull() ? yx::kNpos : text.find(u'\n');
    YxString number = end == yx::kNpos ? YxString(u"") : text.substring(0, end);
    if (number.length() > 0 && number.c_str()[number.length() - 1] == u'\r')
        number = number.substring(0, number.length() - 1);
    // The reply's first line becomes the device's stored number: only a number is taken.
    if (end == yx::kNpos || !isPhoneNumber(number)) {
        result = yx::kInvalidParameter;
        return YxString(u"");
    }
    result = yx::kOk;
    return number;
}

void YxClientContext::sendMSISDNValidation(uint32_t delayMillis)
{
    const YxClientTask* live = getTaskByType(Yx_TASK_SEND_MSISDN_VALIDATION, Yx_TASK_STATE_NONE);
    if (live && !live->isDone())
        return;
    if (taskTypeRequiresConnection(Yx_TASK_SEND_MSISDN_VALIDATION)) {
        if (connectionManager_)
            connectionManager_->enableConnectivity(false, true);
        delayMillis = 0;
    }
    addLocalAsyncTask(Yx_TASK_SEND_MSISDN_VALIDATION, YxObject(), delayMillis, true);
}

YxResult YxClientContext::makeMSISDNValidation(YxMSISDNValidationMethod method, uint32_t taskId)
{
    YxTransportSettings* settings = transportManager_ ? transportManager_->getTransportSettings() : nullptr;
    const YxTransportAddress* own = settings ? settings->getLocalAddress() : nullptr;
    const YxString encoded = encodeAddress(own ? *own : YxTransportAddress());
    if (method == Yx_MSISDN_VALIDATION_SMS) {
        YxString message(msisdn_.sValidationKeyword.c_str(), static_cast<int32_t>(msisdn_.sValidationKeyword.length()));
        message.append(u' ').append(encoded);
        if (YxLogger* log = sdapiLog())
            log->info("Sending SMS validation string %ls", message.c_str());
        return sendSMSPlat(msisdn_.sValidationPhonenumber, message);
    }
    if (method != Yx_MSISDN_VALIDATION_HTTP)
        return yx::kOk;
    YxDeviceInformation* device = connectionManager_ ? connectionManager_->getDeviceInformation() : nullptr;
    if (device && !device->hasNetworkCoverage()) {
        if (YxLogger* log = sdapiLog())
            log->warning("Cancel sending HTTP validation string due to no network");
        return yx::kFailed;
    }
    const YxString url = validationUrlFor(msisdn_.sValidationUrl, encoded);
    if (YxLogger* log = sdapiLog())
        log->info("Sending HTTP validation string %ls", url.c_str());
    YxHTTPTransaction transaction = addNewHTTPTransaction(url, taskId);
    if (transaction.isNull())
        return yx::kOutOfMemory;
    return makeHTTPRequestPlat(transaction);
}

void YxClientContext::startMSISDNValidation(YxClientTask* task)
{
    const YxResult sent = makeMSISDNValidation(msisdn_.validationMethod, task->id);
    if (sent != yx::kOk) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError());
        return;
    }
    if (task->isDone())
        return;
    if (msisdn_.nValidationTimeoutInMinutes > 0)
        taskInProgress(task, static_cast<uint32_t>(msisdn_.nValidationTimeoutInMinutes) * 60000u, false);
    else
        task->updateTaskState(Yx_TASK_STATE_IN_PROGRESS);
}

void YxClientContext::msisdnValidationSucceeded(YxClientTask* task)
{
    const YxIntArrayMap data(task->getTaskResponseData());
    YxString number(u"");
    int32_t code = 0;
    YxLogger* log = sdapiLog();
    if (msisdn_.validationMethod == Yx_MSISDN_VALIDATION_HTTP) {
        const YxHTTPTransaction transaction(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data.get(0) : YxObject());
        const YxHTTPResponse response =
            transaction.getType() == YX_TYPE_INT_ARRAY_MAP ? transaction.getResponse() : YxHTTPResponse(YxObject());
        code = kValidationFailed;
        if (!response.isNull()) {
            YxResult parsed = yx::kOk;
            const YxError error = parseErrorCodeFromHttpMessage(response, parsed);
            code = yx::succeeded(parsed) ? error.getCode() : kValidationFailed;
            // A body under an error status is no answer, even one that reads as a success.
            const int32_t status = response.getResponseStatusCode();
            if (code == 0 && (status < 200 || status > 299))
                code = kValidationFailed;
            if (code == 0) {
                number = parseMSISDNFromHttpMessage(response, parsed);
                if (yx::failed(parsed))
                    code = kValidationFailed;
            }
        }
        if (log) {
            if (code == 0)
                log->info("HTTP MSISDN completed succesfully, resolved MSISDN %ls", number.c_str());
            else
                log->info("HTTP MSISDN validation failed with error %d", code);
        }
        if (transaction.getType() == YX_TYPE_INT_ARRAY_MAP)
            removeHTTPTransaction(transaction.getTransactionId());
    } else {
        const YxObject given = data.getType() == YX_TYPE_INT_ARRAY_MAP ? data.get(0) : YxObject();
        const YxError error(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data.get(1) : YxObject());
        number = given.getType() == YX_TYPE_STRING ? YxString(given) : YxString(u"");
        code = error.isNull() || error.getType() != YX_TYPE_ERROR ? 0 : error.getCode();
        // The answer comes from an SMS: it becomes the stored number only when it is one.
        if (code == 0 && !isPhoneNumber(number)) {
            code = kValidationFailed;
            number = YxString(u"");
        }
        if (log) {
            if (code == 0)
                log->info("SMS MSISDN completed succesfully, resolved MSISDN %ls", number.c_str());
            else
                log->info("SMS MSISDN validation failed with error %d", code);
        }
    }
    YxIntArrayMap result;
    result.put(kResultErrorKey, YxError(code));
    result.put(kResultNumberKey, number);
    task->setTaskResponseData(result);
    onMSISDNValidationCompletePlat(YxError(code), number);
    if (msisdn_.validationMethod == Yx_MSISDN_VALIDATION_HTTP && code == 0 && !msisdnConnectorsAllowed_) {
        setConnectionToConnectorsAllowed(true);
        pingAllEndpoints();
    }
}

void YxClientContext::msisdnValidationFailed(YxClientTask* task)
{
    const int32_t code = task->state == Yx_TASK_STATE_TIMED_OUT ? kValidationTimedOut : kValidationFailed;
    if (YxLogger* log = sdapiLog())
        log->warning("MSISDN validation task timed out");
    onMSISDNValidationCompletePlat(YxError(code), YxString(u""));
    if (msisdn_.validationMethod == Yx_MSISDN_VALIDATION_HTTP)
        cancelHTTPTransactionsForTask(task->id);
}

void YxClientContext::startMSISDNValidationPeriodicCheckTask()
{
    if (msisdn_.nPeriodicCheckIntervalInHours == 0)
        return;
    const YxClientTask* live = getTaskByType(Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, Yx_TASK_STATE_NONE);
    if (live && !live->isDone())
        return;
    YxDateTime due = YxDateTime::now(true);
    due = YxDateTime(due.getMillisValue() + static_cast<int64_t>(msisdn_.nPeriodicCheckIntervalInHours) * 3600000);
    addLocalAsyncTaskAbs(Yx_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, YxObject(), due, true);
    if (YxLogger* log = sdapiLog())
        log->info("Scheduled next MSISDN validation at %d-%d-%d %d:%d:%d,%d", due.getYear(), due.getMonth(),
                  due.getDay(), due.getHour(), due.getMinute(), due.getSecond(), due.getMillis());
}
