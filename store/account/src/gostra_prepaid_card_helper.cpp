#include "account/gostra_prepaid_card_helper.h"

#include "account/gostra_payment_lists.h"
#include "engine/gostra_configuration.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "protocol/gostra_purchase_req.h"
#include "shell/gostra_view_param.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

CGostraPrepaidCardHelper::CGostraPrepaidCardHelper() = default;

CGostraPrepaidCardHelper::~CGostraPrepaidCardHelper()
{
    if (engine_ != nullptr) {
        engine_->ReleaseInterfaceCb(this);
    }
    if (timer_ != nullptr) {
        timer_->Cancel();
    }
    for (String* secret : {&cardNumber_, &cardPassword_}) {
        GostraWipeText(*secret);
    }
}

result CGostraPrepaidCardHelper::Construct(CGostraEngInterface* engine, IGostraPrepaidCardHelperObserver* observer)
{
    if (engine == nullptr || observer == nullptr) {
        return E_FAILURE;
    }
    auto timer = std::make_unique<Kwd::Base::Runtime::Timer>();
    result r = timer->Construct(*this);
    if (!IsFailed(r)) {
        r = engine->AppendInterfaceCb(this);
    }
    if (IsFailed(r)) {
        return r;
    }
    engine_ = engine;
    observer_ = observer;
    timer_ = std::move(timer);
    return E_SUCCESS;
}

bool CGostraPrepaidCardHelper::IsHelperTid(int tId) const
{
    return tId != 0 && (tId == registerTid_ || tId == detailsTid_ || tId == purchaseTid_ || tId == checkTid_ ||
                        tId == downloadTid_);
}

void CGostraPrepaidCardHelper::Report(EGostraPrepaidCardHelperState state, CGostraRespBase* response)
{
    if (reported_) {
        return;
    }
    reported_ = true;
    timer_->Cancel();
    step_ = state;
    observer_->NotifyPrepaidCardHelperStatus(state, response);
}

void CGostraPrepaidCardHelper::ReportLost(int tId)
{
    CGostraRespErrorBase error(EGOSTRA_LOCAL_ERR_ABORTED, tId);
    Report(EGOSTRA_PREPAID_FAILED, &error);
}

void CGostraPrepaidCardHelper::Send(CGostraReqSpecBase& request, EGostraPrepaidCardHelperState step, int& tId)
{
    CGostraUtil* util = CGostraUtil::GetExisting();
    tId = util != nullptr ? util->GenerateUniqueTransactionId() : 0;
    request.SetTransactionId(tId);
    step_ = step;
    if (util == nullptr || IsFailed(engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request))) {
        CGostraRespErrorBase error(EGOSTRA_LOCAL_ERR_SEND_FAILED, tId);
        Report(EGOSTRA_PREPAID_FAILED, &error);
    }
}

result CGostraPrepaidCardHelper::RegisterPrepaidCard(const String& cardCorpSeq, const String& cardNumber,
                                                     const String& cardPassword, const String& cardValue)
{
    cardCorpSeq_ = cardCorpSeq;
    cardNumber_ = cardNumber;
    cardPassword_ = cardPassword;
    cardValue_ = cardValue;
    CGostraReqSpecRegisterPrepaidCard request;
    request.SetCardNumber(cardNumber_);
    request.SetCardPassword(cardPassword_);
    request.SetCardValue(cardValue_);
    request.SetCardCorpSEQ(cardCorpSeq_);
    Send(request, EGOSTRA_PREPAID_REGISTER_SENT, registerTid_);
    return E_SUCCESS;
}

result CGostraPrepaidCardHelper::PrepaidCardPurchase(const String& productId, const String& guid,
                                                     const String& paymentAmount, const String& paymentMethodId,
                                                     const String& couponIssuedSeq, const String& rentalTerm)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return E_FAILURE;
    }
    productId_ = productId;
    guid_ = guid;
    paymentAmount_ = paymentAmount;
    paymentMethodId_ = paymentMethodId;
    couponIssuedSeq_ = couponIssuedSeq;
    rentalTerm_ = rentalTerm;
    CGostraReqSpecPrepaidCardPurchase request;
    request.SetParam("productID", productId_);
    request.SetParam("guid", guid_);
    request.SetParam("imei", config->GetImei());
    request.SetParam("paymentAmountPrice", paymentAmount_);
    request.SetParam("paymentMethodID", paymentMethodId_);
    request.SetParam("rentalTerm", rentalTerm_);
    request.SetParam("testPurchaseYn", String(config->testPurchase ? L"Y" : L"N"));
    if (GostraViewUtil::IsChineseStore()) {
        request.SetParam("couponIssuedSEQ", couponIssuedSeq_);
    }
    Send(request, EGOSTRA_PREPAID_PURCHASE_SENT, purchaseTid_);
    return E_SUCCESS;
}

void CGostraPrepaidCardHelper::SendCardCheck()
{
    ++cardChecks_;
    CGostraReqSpecCheckPrepaidCard request;
    Send(request, EGOSTRA_PREPAID_CHECK_SENT, checkTid_);
}

void CGostraPrepaidCardHelper::SendProductDetails()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    ++detailRequests_;
    CGostraReqSpecProductDetails request;
    request.SetProductId(productId_);
    request.SetImei(config != nullptr ? config->GetImei() : String());
    request.SetImgSizes(60, 60, 480, 800);
    Send(request, EGOSTRA_PREPAID_DETAILS_SENT, detailsTid_);
}

void CGostraPrepaidCardHelper::SendDownload()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    CGostraReqSpecDownloadUri request;
    request.SetOrderId(orderId_);
    request.SetOrderItemSeq(orderItemSeq_);
    request.SetProductId(productId_);
    request.SetImei(config != nullptr ? config->GetImei() : String());
    Send(request, EGOSTRA_PREPAID_DOWNLOAD_SENT, downloadTid_);
}

void CGostraPrepaidCardHelper::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr || reported_ || !IsHelperTid(response->GetTransactionId())) {
        return;
    }
    if (type == EGOSTRA_INTERFACE_ERROR) {
        HandleError(static_cast<const CGostraRespErrorBase&>(*response));
        return;
    }
    if (type != EGOSTRA_INTERFACE_SPEC) {
        return;
    }
    const auto& spec = static_cast<const CGostraRespSpecBase&>(*response);
    switch (spec.GetFunctionId()) {
        case EGOSTRA_FUNC_PRODUCT_DETAIL:
            productDetails_ = GostraCopyResponse<CGostraRespSpecProductDetails>(spec);
            HandleProductDetails();
            return;
        case EGOSTRA_FUNC_DOWNLOAD:
            download_ = GostraCopyResponse<CGostraRespSpecDownloadUri>(spec);
            HandleDownload();
            return;
        case EGOSTRA_FUNC_REGISTER_PREPAID_CARD:
            registration_ = GostraCopyResponse<CGostraRespSpecRegisterPrepaidCard>(spec);
            Report(EGOSTRA_PREPAID_REGISTERED, registration_.get());
            return;
        case EGOSTRA_FUNC_PREPAID_CARD_PURCHASE:
            purchase_ = GostraCopyResponse<CGostraRespSpecPurchase>(spec);
            Report(EGOSTRA_PREPAID_PURCHASED, purchase_.get());
            return;
        case EGOSTRA_FUNC_CHECK_PREPAID_CARD:
            cardCheck_ = GostraCopyResponse<CGostraRespSpecCheckPrepaidCard>(spec);
            HandleCardCheck(*cardCheck_);
            return;
        default: return;
    }
}

void CGostraPrepaidCardHelper::HandleError(const CGostraRespErrorBase& error)
{
    const int tId = error.GetTransactionId();
    if (tId == purchaseTid_ || tId == registerTid_) {
        const int code = error.GetErrorCode();
        if (code == EGOSTRA_LOCAL_ERR_SEND_FAILED || code == EGOSTRA_LOCAL_ERR_ABORTED) {
            // The server may have taken it: ask what it holds once the dust settles.
            timer_->Cancel();
            if (!IsFailed(timer_->Start(kRecoveryMs))) {
                return;
            }
        }
        CGostraRespErrorBase copy(error);
        Report(EGOSTRA_PREPAID_FAILED, &copy);
        return;
    }
    ReportLost(tId);
}

void CGostraPrepaidCardHelper::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    timer.Cancel();
    switch (step_) {
        case EGOSTRA_PREPAID_REGISTER_SENT:
        case EGOSTRA_PREPAID_CHECK_SENT: SendCardCheck(); return;
        case EGOSTRA_PREPAID_PURCHASE_SENT:
        case EGOSTRA_PREPAID_DETAILS_SENT: SendProductDetails(); return;
        default: return;
    }
}

bool CGostraPrepaidCardHelper::ListsCard(const String& balanceInfo) const
{
    if (cardNumber_.IsEmpty()) {
        return false;
    }
    for (const String& entry : GostraListEntries(balanceInfo)) {
        if (GostraFieldAt(GostraEntryFields(entry), 0) == cardNumber_) {
            return true;
        }
    }
    return false;
}

void CGostraPrepaidCardHelper::HandleCardCheck(const CGostraRespSpecCheckPrepaidCard& check)
{
    if (ListsCard(check.GetBalanceInfo())) {
        CGostraRespSpecRegisterPrepaidCard registered;
        registered.SetFunctionId(EGOSTRA_FUNC_REGISTER_PREPAID_CARD);
        registered.SetTransactionId(check.GetTransactionId());
        registered.SetErrorCode(check.GetErrorCode());
        registered.SetResultCode(check.GetResultCode());
        registered.AddValue("balance", cardValue_.ToUtf8());
        registered.AddValue("cardNumber", cardNumber_.ToUtf8());
        registered.AddValue("balanceInfo", check.GetBalanceInfo().ToUtf8());
        Report(EGOSTRA_PREPAID_REGISTERED, &registered);
        return;
    }
    if (cardChecks_ < kMaxCardChecks) {
        timer_->Cancel();
        if (!IsFailed(timer_->Start(kRecoveryMs))) {
            return;
        }
    }
    ReportLost(0);
}

void CGostraPrepaidCardHelper::HandleProductDetails()
{
    orderId_ = productDetails_->GetOrderId();
    orderItemSeq_ = String(productDetails_->Value("orderItemSeq").c_str());
    if (orderId_.GetLength() > 1) {
        SendDownload();
        return;
    }
    if (detailRequests_ < kMaxDetailRequests) {
        timer_->Cancel();
        if (!IsFailed(timer_->Start(kRecoveryMs))) {
            return;
        }
    }
    ReportLost(0);
}

void CGostraPrepaidCardHelper::HandleDownload()
{
    if (download_->GetDownloadUri().IsEmpty()) {
        ReportLost(0);
        return;
    }
    CGostraRespSpecPurchase bought;
    bought.SetFunctionId(EGOSTRA_FUNC_PREPAID_CARD_PURCHASE);
    bought.SetTransactionId(download_->GetTransactionId());
    bought.SetErrorCode(download_->GetErrorCode());
    bought.SetResultCode(download_->GetResultCode());
    bought.AddValue("downLoadURI", download_->GetDownloadUri().ToUtf8());
    bought.AddValue("installSize", download_->Value("installSize"));
    bought.AddValue("productName", download_->GetProductName().ToUtf8());
    bought.AddValue("productID", download_->GetProductId().ToUtf8());
    bought.AddValue("orderID", orderId_.ToUtf8());
    bought.AddValue("successYn", "Y");
    Report(EGOSTRA_PREPAID_PURCHASED, &bought);
}
