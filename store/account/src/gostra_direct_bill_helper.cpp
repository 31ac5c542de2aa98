#include "account/gostra_direct_bill_helper.h"

#include "engine/gostra_configuration.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "protocol/gostra_purchase_req.h"

using Kwd::Base::String;

CGostraDirectBillHelper::CGostraDirectBillHelper() = default;

CGostraDirectBillHelper::~CGostraDirectBillHelper()
{
    if (engine_ != nullptr) {
        if (singleMode_) {
            engine_->EnableSingleTransactionMode(false);
        }
        engine_->ReleaseInterfaceCb(this);
    }
    if (timer_ != nullptr) {
        timer_->Cancel();
    }
}

result CGostraDirectBillHelper::Construct(CGostraEngInterface* engine, IGostraDirectBillHelperObserver* observer)
{
    if (engine == nullptr || observer == nullptr) {
        return E_FAILURE;
    }
    auto timer = std::make_unique<Kwd::Base::Runtime::Timer>();
    auto connection = std::make_unique<CGostraDirectBillNetConnection>();
    result r = timer->Construct(*this);
    if (!IsFailed(r)) {
        r = connection->Construct(this);
    }
    if (!IsFailed(r)) {
        r = engine->AppendInterfaceCb(this);
    }
    if (IsFailed(r)) {
        return r;
    }
    engine_ = engine;
    observer_ = observer;
    timer_ = std::move(timer);
    connection_ = std::move(connection);
    engine_->EnableSingleTransactionMode(true);
    singleMode_ = true;
    GostraLog("[GostraDirectBillHelper]WARN! single mode is ON");
    return E_SUCCESS;
}

void CGostraDirectBillHelper::Report(EGostraDirectBillHelperState state, CGostraRespBase* response)
{
    if (ended_) {
        return;
    }
    state_ = state;
    if (state == EGOSTRA_DIRECT_BILL_FINISHED || state == EGOSTRA_DIRECT_BILL_FAILED) {
        ended_ = true;
        timer_->Cancel();
    }
    observer_->NotifyDirectBillHelperStatus(state, response);
}

void CGostraDirectBillHelper::ReportError(EGostraLocalErrorCode code, int tId)
{
    CGostraRespErrorBase error(code, tId);
    Report(EGOSTRA_DIRECT_BILL_FAILED, &error);
}

result CGostraDirectBillHelper::DirectBillPurchase(const String& productId, const String& guid,
                                                   const String& paymentAmount, const String& extra,
                                                   const String& rentalTerm)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    CGostraUtil* util = CGostraUtil::GetExisting();
    if (config == nullptr || util == nullptr) {
        return E_FAILURE;
    }
    productId_ = productId;
    guid_ = guid;
    paymentAmount_ = paymentAmount;
    extra_ = extra;
    rentalTerm_ = rentalTerm;
    CGostraReqSpecInitiateOptBillingPurchase request;
    request.SetParam("productID", productId_);
    request.SetParam("imei", config->GetImei());
    request.SetParam("guid", guid_);
    request.SetParam("mcc", config->GetMcc());
    request.SetParam("mnc", config->GetMnc());
    request.SetParam("msisdn", config->GetMsisdn());
    request.SetParam("imsi", config->GetImsi());
    request.SetParam("rentalTerm", rentalTerm_);
    initiateTid_ = util->GenerateUniqueTransactionId();
    request.SetTransactionId(initiateTid_);
    if (IsFailed(engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request))) {
        ReportError(EGOSTRA_LOCAL_ERR_SEND_FAILED, initiateTid_);
    }
    return E_SUCCESS;
}

result CGostraDirectBillHelper::Resume()
{
    if (productId_.IsEmpty() || initiate_ == nullptr || initiate_->GetOptUrl().IsEmpty() || ended_) {
        GostraLog("[GostraDirectBillHelper]Can't resume");
        return E_FAILURE;
    }
    const String apn = initiate_->GetApnName();
    result r = apn.IsEmpty() ? connection_->StartPurchase(initiate_->GetOptUrl())
                             : connection_->StartPurchase(initiate_->GetOptUrl(), apn);
    if (IsFailed(r)) {
        ReportError(EGOSTRA_LOCAL_ERR_OPT_CONNECTION, initiateTid_);
    }
    return r;
}

void CGostraDirectBillHelper::SendConfirm()
{
    CGostraUtil* util = CGostraUtil::GetExisting();
    CGostraReqSpecConfirmOptBillingPurchase request;
    request.SetParam("orderID", initiate_->GetOrderId());
    request.SetParam("paymentID", initiate_->GetPaymentId());
    confirmTid_ = util != nullptr ? util->GenerateUniqueTransactionId() : 0;
    request.SetTransactionId(confirmTid_);
    if (util == nullptr || IsFailed(engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request))) {
        ReportError(EGOSTRA_LOCAL_ERR_SEND_FAILED, confirmTid_);
    }
}

void CGostraDirectBillHelper::NotifyDirectBillConnectionResult(bool success)
{
    if (ended_) {
        return;
    }
    if (success) {
        SendConfirm();
    } else {
        ReportError(EGOSTRA_LOCAL_ERR_SEND_FAILED, initiateTid_);
    }
}

void CGostraDirectBillHelper::HandleInitiate()
{
    if (!initiate_->GetOptUrl().IsEmpty()) {
        Report(EGOSTRA_DIRECT_BILL_URL_RECEIVED, initiate_.get());
    } else if (initiate_->GetErrorCode() > 0) {
        Report(EGOSTRA_DIRECT_BILL_FINISHED, initiate_.get());
    } else {
        ReportError(EGOSTRA_LOCAL_ERR_NO_OPT_BILL_URL, initiateTid_);
    }
}

void CGostraDirectBillHelper::HandleConfirm()
{
    if (confirm_->GetSuccessYn() || confirm_->GetErrorCode() > 0) {
        Report(EGOSTRA_DIRECT_BILL_FINISHED, confirm_.get());
        return;
    }
    if (static_cast<unsigned>(confirmRetries_) < initiate_->GetRetryCount()) {
        state_ = EGOSTRA_DIRECT_BILL_WAIT_CONFIRM;
        timer_->Cancel();
        if (!IsFailed(timer_->Start(kConfirmRetryMs))) {
            return;
        }
    }
    GostraLog("[GostraDirectBillHelper]MAX retry count exceeded!");
    ReportError(EGOSTRA_LOCAL_ERR_OPT_BILL_PENDING, confirmTid_);
}

void CGostraDirectBillHelper::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    timer.Cancel();
    if (state_ == EGOSTRA_DIRECT_BILL_WAIT_CONFIRM && !ended_) {
        ++confirmRetries_;
        SendConfirm();
        return;
    }
    ReportError(EGOSTRA_LOCAL_ERR_SEND_FAILED, initiateTid_);
}

void CGostraDirectBillHelper::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr || ended_ || !IsHelperTid(response->GetTransactionId())) {
        return;
    }
    if (type == EGOSTRA_INTERFACE_ERROR) {
        CGostraRespErrorBase copy(static_cast<const CGostraRespErrorBase&>(*response));
        Report(EGOSTRA_DIRECT_BILL_FAILED, &copy);
        return;
    }
    if (type != EGOSTRA_INTERFACE_SPEC) {
        return;
    }
    const auto& spec = static_cast<const CGostraRespSpecBase&>(*response);
    if (spec.GetFunctionId() == EGOSTRA_FUNC_INITIATE_OPT_BILLING_PURCHASE) {
        initiate_ = GostraCopyResponse<CGostraRespSpecInitiateOptBillingPurchase>(spec);
        HandleInitiate();
    } else if (spec.GetFunctionId() == EGOSTRA_FUNC_CONFIRM_OPT_BILLING_PURCHASE && initiate_ != nullptr) {
        confirm_ = GostraCopyResponse<CGostraRespSpecConfirmOptBillingPurchase>(spec);
        HandleConfirm();
    }
}
