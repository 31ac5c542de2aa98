// The context's SMS: the relay's wake-up texts on the trigger port, and the phone-number
// validation's message out.
#include <new>
#include <string>

#include "kwd/messaging/recipient_list.h"
#include "yx/api/connection_api.h"
#include "yx/api/wide_text.h"
#include "yx/base/config_defaults.h"
#include "yx/base/error.h"
#include "yx/base/logger.h"
#include "yx/platform/qxv_client_platform_context.h"
#include "yx/platform/sms_trigger_text.h"
#include "yx/port/conversions.h"

namespace {

YxLogger* smsLog() { return YxLogger::getLogger("sdapi.qxv"); }

constexpr int32_t kSmsValidationError = 100;

}  // namespace

YxResult YxQXVClientPlatformContext::initSmsTriggers()
{
    YxLogger* log = smsLog();
    smsManager_ = new (std::nothrow) Kwd::Messaging::SmsManager;
    const Kwd::result made = smsManager_ ? smsManager_->Construct(*this) : Kwd::E_OUT_OF_MEMORY;
    if (IsFailed(made)) {
        if (log)
            log->error("failed to construct SMS manager. Err=%d", static_cast<int>(made));
        delete smsManager_;
        smsManager_ = nullptr;
        return kwdResultToYxResult(made);
    }
    const int port = yx::config::get(*getResourceManager(), yx::config::kTriggerPort);
    const Kwd::result listening = smsManager_->AddSmsEventListener(port, *this);
    if (IsFailed(listening)) {
        if (log)
            log->error("failed to register our sms port. Err=%d", static_cast<int>(listening));
        return yx::kOk;
    }
    smsPort_ = port;
    if (log)
        log->info("listening for sms on port %d", port);
    return yx::kOk;
}

void YxQXVClientPlatformContext::releaseSmsTriggers()
{
    if (smsManager_ && smsPort_ != 0)
        smsManager_->RemoveSmsEventListener(smsPort_, *this);
    smsPort_ = 0;
    delete smsManager_;
    smsManager_ = nullptr;
}

void YxQXVClientPlatformContext::OnSmsMessageReceived(int port, const Kwd::Base::DateTime&,
                                                      const Kwd::Messaging::SmsMessage& message)
{
    YxLogger* log = smsLog();
    const YxString payload = yx::platform::smsTriggerPayload(kwdStringToYxString(message.GetText()));
    if (!yx::platform::isAcceptableSmsTrigger(payload)) {
        if (log)
            log->warning("port %d received an sms of %d characters: no trigger, dropped", port,
                         payload.isNull() ? 0 : static_cast<int>(payload.length()));
        return;
    }
    if (log)
        log->info("port %d received %d bytes sms '%ws'", port, static_cast<int>(payload.length()), payload.c_str());
    std::wstring wide(yx::api::wideLength(payload) + 1, L'\0');
    yx::api::toWide(payload, wide.data());
    YxConnectionProcessTriggerData(this, wide.c_str());
}

YxResult YxQXVClientPlatformContext::sendSMSPlat(const YxString& number, const YxString& text)
{
    YxLogger* log = smsLog();
    if (log)
        log->info("Sending sms to: %ws", number.c_str());
    Kwd::result sent = smsManager_ ? E_SUCCESS : Kwd::E_INVALID_STATE;
    if (!IsFailed(sent)) {
        if (log)
            log->info("creating sms recipient");
        Kwd::Messaging::RecipientList recipients;
        sent = recipients.Add(Kwd::Messaging::RECIPIENT_TYPE_TO, yxStringToKwdString(number));
        Kwd::Messaging::SmsMessage message;
        if (!IsFailed(sent)) {
            if (log)
                log->info("creating sms object");
            sent = message.SetText(yxStringToKwdString(text));
        }
        if (!IsFailed(sent)) {
            if (log)
                log->info("sending sms message");
            sent = smsManager_->Send(message, recipients, false);
        }
    }
    if (log)
        log->info("sendSMSPlat complete (%d)", static_cast<int>(sent));
    if (IsFailed(sent)) {
        failSmsValidation();
        return kwdResultToYxResult(sent);
    }
    return yx::kOk;
}

void YxQXVClientPlatformContext::OnSmsMessageSent(Kwd::result r)
{
    YxLogger* log = smsLog();
    if (r == E_SUCCESS) {
        if (log)
            log->info("OnSmsMessageSent E_SUCCESS");
        return;
    }
    if (log)
        log->error("OnSmsMessageSent FAILED, %d", static_cast<int>(r));
    failSmsValidation();
}

void YxQXVClientPlatformContext::failSmsValidation()
{
    onMsisdnValidationOverSmsComplete(YxError(kSmsValidationError, yx::kUtilityError), YxString(u""));
}
