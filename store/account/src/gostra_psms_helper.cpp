#include "account/gostra_psms_helper.h"

#include "account/gostra_payment_lists.h"
#include "engine/gostra_configuration.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "protocol/gostra_purchase_req.h"

using Kwd::Base::String;

namespace {

String OrSpace(const String& value) { return value.IsEmpty() ? String(L" ") : value; }

String Trimmed(String text)
{
    text.Trim();
    return text;
}

}  // namespace

CGostraPsmsHelper::CGostraPsmsHelper() = default;

CGostraPsmsHelper::~CGostraPsmsHelper()
{
    *alive_ = false;
    smsManager_.reset();
    if (timer_ != nullptr) {
        timer_->Cancel();
    }
    if (engine_ != nullptr) {
        engine_->ReleaseInterfaceCb(this);
    }
}

result CGostraPsmsHelper::Construct(CGostraEngInterface* engine, IGostraPsmsHelperObserver* observer)
{
    if (engine == nullptr || observer == nullptr) {
        return E_FAILURE;
    }
    auto sms = std::make_unique<Kwd::Messaging::SmsManager>();
    result r = sms->Construct(*this);
    auto timer = std::make_unique<Kwd::Base::Runtime::Timer>();
    if (!IsFailed(r)) {
        r = timer->Construct(*this);
    }
    if (!IsFailed(r)) {
        r = engine->AppendInterfaceCb(this);
    }
    if (IsFailed(r)) {
        return r;
    }
    engine_ = engine;
    observer_ = observer;
    smsManager_ = std::move(sms);
    timer_ = std::move(timer);
    return E_SUCCESS;
}

result CGostraPsmsHelper::PsmsPurchase(const String& productId, const String& guid, const String& paymentAmount,
                                       const String& rentalTerm)
{
    productId_ = productId;
    guid_ = guid;
    paymentAmount_ = paymentAmount;
    rentalTerm_ = rentalTerm;
    state_ = EGOSTRA_PSMS_IDLE;
    return Next();
}

result CGostraPsmsHelper::ResumeAfterTnc()
{
    if (state_ != EGOSTRA_PSMS_WAIT_USER_AGREE) {
        GostraLog("[GostraPsmsHelper]Current state is not wait user agree!");
        return E_FAILURE;
    }
    reported_ = false;
    return initiate_ != nullptr ? Next() : E_FAILURE;
}

result CGostraPsmsHelper::ResumeAfterUserConfirm()
{
    if (state_ != EGOSTRA_PSMS_WAIT_USER_CONFIRM) {
        GostraLog("[GostraPsmsHelper]Current state is not wait user confirm!");
        return E_FAILURE;
    }
    reported_ = false;
    return initiate_ != nullptr ? Next() : E_FAILURE;
}

result CGostraPsmsHelper::ResumeAfterRandomKey(const String& key)
{
    if (state_ != EGOSTRA_PSMS_WAIT_RANDOM_KEY) {
        GostraLog("[GostraPsmsHelper]Current state is not wait random key!");
        return E_FAILURE;
    }
    reported_ = false;
    if (key.IsEmpty() || initiate_ == nullptr) {
        return E_FAILURE;
    }
    if (Trimmed(key) != Trimmed(initiate_->GetRandomKey())) {
        return E_FAILURE;
    }
    return Next();
}

result CGostraPsmsHelper::Next()
{
    if (state_ != EGOSTRA_PSMS_FAILED) {
        const bool skipTerms =
            state_ == EGOSTRA_PSMS_WAIT_USER_AGREE && initiate_ != nullptr && initiate_->GetTncMsg().IsEmpty();
        state_ = static_cast<EGostraPsmsHelperState>(state_ + (skipTerms ? 2 : 1));
    }
    // The observer may delete this helper from inside any notification a step makes.
    const std::shared_ptr<bool> alive = alive_;
    result r = RunStep();
    if (!*alive) {
        return E_SUCCESS;
    }
    if (!IsFailed(r) && state_ != EGOSTRA_PSMS_FAILED) {
        return r;
    }
    if (reported_) {
        GostraLog("[GostraPsmsHelper]Nested Next call()");
        return r;
    }
    state_ = EGOSTRA_PSMS_FAILED;
    CGostraRespErrorBase error(static_cast<EGostraLocalErrorCode>(lastErrorCode_), transactionId_);
    reported_ = true;
    observer_->NotifyPsmsHelperStatus(EGOSTRA_PSMS_FAILED, &error);
    return E_SUCCESS;
}

result CGostraPsmsHelper::RunStep()
{
    switch (state_) {
        case EGOSTRA_PSMS_INITIATE_SENT: return SendInitiate();
        case EGOSTRA_PSMS_WAIT_USER_AGREE:
            return WaitForUser(initiate_ ? initiate_->GetTncMsg() : String(),
                               &IGostraPsmsHelperObserver::NotifyPsmsHelperWaitUserAgree);
        case EGOSTRA_PSMS_SEND_FIRST_SMS:
        case EGOSTRA_PSMS_SEND_PURCHASE_SMS: return SendSms();
        case EGOSTRA_PSMS_WAIT_USER_CONFIRM:
            smsSent_ = false;
            return WaitForUser(initiate_ ? initiate_->GetConfirmMsg() : String(),
                               &IGostraPsmsHelperObserver::NotifyPsmsHelperWaitUserConfirm);
        case EGOSTRA_PSMS_WAIT_RANDOM_KEY:
            return WaitForUser(initiate_ ? initiate_->GetRandomKey() : String(),
                               &IGostraPsmsHelperObserver::NotifyPsmsHelperWaitRandomKey);
        case EGOSTRA_PSMS_DELIVERY_RESULT_SENT: return SendDeliveryResult();
        case EGOSTRA_PSMS_WAIT_CONFIRM: return StartConfirmWait();
        case EGOSTRA_PSMS_CONFIRM_SENT: return SendConfirm();
        case EGOSTRA_PSMS_FINISHED: return Finalize();
        default: return E_FAILURE;
    }
}

bool CGostraPsmsHelper::CheckResponse(const CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        lastErrorCode_ = EGOSTRA_LOCAL_ERR_UNKNOWN_STATUS;
        state_ = EGOSTRA_PSMS_FAILED;
        return false;
    }
    if (response->GetErrorCode() != 0) {
        lastErrorCode_ = response->GetErrorCode();
        state_ = EGOSTRA_PSMS_FAILED;
        return false;
    }
    return true;
}

void CGostraPsmsHelper::ReportFinished(CGostraRespBase* response)
{
    state_ = EGOSTRA_PSMS_FINISHED;
    reported_ = true;
    observer_->NotifyPsmsHelperStatus(EGOSTRA_PSMS_FINISHED, response);
}

result CGostraPsmsHelper::WaitForUser(const String& text, void (IGostraPsmsHelperObserver::*notify)(String&))
{
    if (initiate_ == nullptr) {
        return E_FAILURE;
    }
    if (initiate_->GetErrorCode() != 0) {
        ReportFinished(initiate_.get());
        return E_SUCCESS;
    }
    if (text.IsEmpty()) {
        return Next();
    }
    String shown = text;
    (observer_->*notify)(shown);
    return E_SUCCESS;
}

result CGostraPsmsHelper::Send(CGostraReqSpecBase& request)
{
    CGostraUtil* util = CGostraUtil::GetExisting();
    if (util == nullptr) {
        return E_FAILURE;
    }
    transactionId_ = util->GenerateUniqueTransactionId();
    request.SetTransactionId(transactionId_);
    return engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
}

result CGostraPsmsHelper::SendInitiate()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return E_FAILURE;
    }
    CGostraReqSpecInitiatePSMSPurchaseNS request;
    request.SetParam("productID", productId_);
    request.SetParam("imei", config->GetImei());
    request.SetParam("guid", guid_);
    request.SetParam("mcc", config->GetMcc());
    request.SetParam("mnc", config->GetMnc());
    request.SetParam("reserved01", OrSpace(config->GetMsisdn()));
    request.SetParam("reserved02", OrSpace(config->GetImsi()));
    for (const char* name : {"reserved03", "reserved04", "reserved05"}) {
        request.SetParam(name, String(L" "));
    }
    request.SetParam("rentalTerm", rentalTerm_);
    return Send(request);
}

bool CGostraPsmsHelper::ListsUsable() const
{
    // Each text goes to the code of its own place: lists of different lengths, an empty
    // entry or too few entries for this send would pair a text with the wrong number.
    if (smsTexts_.empty() || smsTexts_.size() != smsNumbers_.size() ||
        static_cast<std::size_t>(smsIndex_) >= smsTexts_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < smsTexts_.size(); ++i) {
        if (smsTexts_[i].IsEmpty() || smsNumbers_[i].IsEmpty()) {
            return false;
        }
    }
    const bool withTerms = initiate_ != nullptr && !initiate_->GetTncMsg().IsEmpty();
    return smsTexts_.size() >= (withTerms ? 2u : 1u);
}

result CGostraPsmsHelper::SendSms()
{
    smsSent_ = false;
    if (initiate_ == nullptr) {
        return E_FAILURE;
    }
    if (initiate_->GetErrorCode() != 0) {
        ReportFinished(initiate_.get());
        return E_SUCCESS;
    }
    if (!initiate_->GetSendSms()) {
        // The server takes the payment another way: nothing to send, the confirm decides.
        GostraLog("[GostraPsmsHelper]Send SMS%d flag is false.", smsIndex_);
        ++smsIndex_;
        return Next();
    }
    if (!ListsUsable()) {
        GostraLog("[GostraPsmsHelper]SMS texts and numbers do not pair");
        lastErrorCode_ = EGOSTRA_LOCAL_ERR_PSMS_NOT_SENT;
        state_ = EGOSTRA_PSMS_FAILED;
        return E_FAILURE;
    }
    Kwd::Messaging::SmsMessage message;
    Kwd::Messaging::RecipientList recipients;
    result r = message.SetText(smsTexts_[static_cast<std::size_t>(smsIndex_)]);
    if (!IsFailed(r)) {
        r = recipients.Add(Kwd::Messaging::RECIPIENT_TYPE_TO, smsNumbers_[static_cast<std::size_t>(smsIndex_)]);
    }
    if (!IsFailed(r)) {
        r = smsManager_->Send(message, recipients, false);
    }
    if (IsFailed(r)) {
        lastErrorCode_ = EGOSTRA_LOCAL_ERR_PSMS_NOT_SENT;
        state_ = EGOSTRA_PSMS_FAILED;
        return r;
    }
    return timer_->Start(kSendReportMs);
}

result CGostraPsmsHelper::SendDeliveryResult()
{
    if (initiate_ == nullptr) {
        return E_FAILURE;
    }
    remainingConfirms_ = initiate_->GetRetryCount();
    CGostraReqSpecMoDeliveryResult request;
    request.SetPaymentId(initiate_->GetPaymentId());
    request.SetResult(1);
    result r = Send(request);
    if (!IsFailed(r)) {
        return r;
    }
    if (deliveryRetries_ != 0) {
        return r;
    }
    deliveryRetries_ = 1;
    return timer_->Start(kRetryMs);
}

result CGostraPsmsHelper::StartConfirmWait()
{
    if (!CheckResponse(deliveryResult_.get())) {
        if (deliveryResult_ == nullptr) {
            return E_FAILURE;
        }
        ReportFinished(deliveryResult_.get());
        return E_SUCCESS;
    }
    return timer_->Start(initiate_ != nullptr ? initiate_->GetResponseTime() * 1000 : 0);
}

result CGostraPsmsHelper::SendConfirm()
{
    if (initiate_ == nullptr) {
        return E_FAILURE;
    }
    CGostraReqSpecConfirmSMSPurchase request;
    request.SetParam("paymentID", initiate_->GetPaymentId());
    request.SetParam("orderID", initiate_->GetOrderId());
    request.SetParam("randomKey", initiate_->GetRandomKey());
    request.SetParam("lastReqYn", String(remainingConfirms_ <= 1 ? L"Y" : L"N"));
    return Send(request);
}

result CGostraPsmsHelper::Finalize()
{
    if (confirm_ == nullptr) {
        lastErrorCode_ = EGOSTRA_LOCAL_ERR_UNKNOWN_STATUS;
        return E_FAILURE;
    }
    if (confirm_->GetErrorCode() == 0 && remainingConfirms_ > 1 && !confirm_->GetSuccessYn()) {
        --remainingConfirms_;
        confirm_.reset();
        state_ = EGOSTRA_PSMS_DELIVERY_RESULT_SENT;
        return Next();
    }
    ReportFinished(confirm_.get());
    return E_SUCCESS;
}

void CGostraPsmsHelper::OnSmsMessageSent(result r)
{
    if (reported_ || (state_ != EGOSTRA_PSMS_SEND_FIRST_SMS && state_ != EGOSTRA_PSMS_SEND_PURCHASE_SMS)) {
        return;  // a report after the wait gave up
    }
    timer_->Cancel();
    if (IsFailed(r)) {
        lastErrorCode_ = EGOSTRA_LOCAL_ERR_PSMS_NOT_SENT;
        state_ = EGOSTRA_PSMS_FAILED;
    } else {
        smsSent_ = true;
        ++smsIndex_;
    }
    Next();
}

void CGostraPsmsHelper::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    timer.Cancel();
    switch (state_) {
        case EGOSTRA_PSMS_DELIVERY_RESULT_SENT: state_ = EGOSTRA_PSMS_SEND_PURCHASE_SMS; break;
        case EGOSTRA_PSMS_CONFIRM_SENT: state_ = EGOSTRA_PSMS_WAIT_CONFIRM; break;
        case EGOSTRA_PSMS_SEND_FIRST_SMS:
        case EGOSTRA_PSMS_SEND_PURCHASE_SMS:
            if (!smsSent_) {
                lastErrorCode_ = EGOSTRA_LOCAL_ERR_PSMS_NOT_SENT;
                state_ = EGOSTRA_PSMS_FAILED;
            }
            break;
        default: break;
    }
    Next();
}

bool CGostraPsmsHelper::RetryAfterTransportFailure(int& counter)
{
    if (counter >= kMaxTransportRetries) {
        return false;
    }
    ++counter;
    return !IsFailed(timer_->Start(kRetryMs));
}

void CGostraPsmsHelper::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr || response->GetTransactionId() != transactionId_ || reported_) {
        return;
    }
    if (type == EGOSTRA_INTERFACE_SPEC) {
        const auto& spec = static_cast<const CGostraRespSpecBase&>(*response);
        switch (spec.GetFunctionId()) {
            case EGOSTRA_FUNC_INITIATE_PSMS_PURCHASE_NS:
                initiate_ = GostraCopyResponse<CGostraRespSpecInitiatePSMSPurchaseNS>(spec);
                smsTexts_ = GostraSplitKeepingEmpty(initiate_->GetMessage(), L';');
                smsNumbers_ = GostraSplitKeepingEmpty(initiate_->GetShortCode(), L';');
                break;
            case EGOSTRA_FUNC_MO_DELIVERY_RESULT:
                deliveryResult_ = GostraCopyResponse<CGostraRespSpecBase>(spec);
                break;
            case EGOSTRA_FUNC_CONFIRM_SMS_PURCHASE_NS:
                confirm_ = GostraCopyResponse<CGostraRespSpecPurchase>(spec);
                break;
            default: return;
        }
        Next();
        return;
    }
    if (type != EGOSTRA_INTERFACE_ERROR) {
        return;
    }
    const int code = response->GetErrorCode();
    const bool transport = code == EGOSTRA_LOCAL_ERR_SEND_FAILED || code == EGOSTRA_LOCAL_ERR_ABORTED;
    if (transport && state_ == EGOSTRA_PSMS_DELIVERY_RESULT_SENT && RetryAfterTransportFailure(deliveryRetries_)) {
        return;
    }
    if (transport && state_ == EGOSTRA_PSMS_CONFIRM_SENT && RetryAfterTransportFailure(confirmRetries_)) {
        return;
    }
    lastErrorCode_ = code;
    state_ = EGOSTRA_PSMS_FAILED;
    Next();
}
