#include "account/gostra_korean_psms_helper.h"

#include "engine/gostra_configuration.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "protocol/gostra_purchase_req.h"
#include "shell/gostra_view_param.h"

using Kwd::Base::String;

GostraKoreanPsmsHelper::~GostraKoreanPsmsHelper()
{
    if (engine_ != nullptr) {
        engine_->ReleaseInterfaceCb(this);
    }
    for (String* secret : {&authNid_, &authPNum_, &otp_}) {
        GostraWipeText(*secret);
    }
}

result GostraKoreanPsmsHelper::Construct(CGostraEngInterface* engine, IGostraKoreanPsmsHelperObserver* observer)
{
    if (engine == nullptr || observer == nullptr) {
        return E_FAILURE;
    }
    result r = engine->AppendInterfaceCb(this);
    if (!IsFailed(r)) {
        engine_ = engine;
        observer_ = observer;
    }
    return r;
}

result GostraKoreanPsmsHelper::PsmsPurchase(const String& productId, const String& guid, const String& authNid,
                                            const String& authPNum, bool entered, const String& otp,
                                            const String& carrier, const String& rentalTerm)
{
    productId_ = productId;
    guid_ = guid;
    authNid_ = authNid;
    authPNum_ = authPNum;
    entered_ = entered;
    otp_ = otp;
    carrier_ = carrier;
    rentalTerm_ = rentalTerm;
    state_ = EGOSTRA_KOREAN_PSMS_IDLE;
    return Next();
}

result GostraKoreanPsmsHelper::SendMicroPurchase()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    CGostraUtil* util = CGostraUtil::GetExisting();
    if (config == nullptr || util == nullptr) {
        return E_FAILURE;
    }
    const String code(entered_ ? L"K" : L"U");
    CGostraReqSpecMicroPurchase request;
    request.SetParam("productID", productId_);
    request.SetParam("imei", config->GetImei());
    request.SetParam("udid", config->GetImei());
    request.SetParam("guid", guid_);
    request.SetParam("mcc", config->GetMcc());
    request.SetParam("mnc", config->GetMnc());
    request.SetParam("authNID", authNid_);
    request.SetParam("authPNum", authPNum_);
    request.SetParam("usimCD", code);
    request.SetParam("typeCD", code);
    request.SetParam("agreeCD", String(L"01"));
    request.SetParam("carrier", entered_ ? carrier_ : config->GetOperatorName());
    if (entered_) {
        request.SetParam("otp", otp_);
    }
    request.SetParam("rentalTerm", rentalTerm_);
    transactionId_ = util->GenerateUniqueTransactionId();
    request.SetTransactionId(transactionId_);
    return engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
}

result GostraKoreanPsmsHelper::Next()
{
    if (state_ != EGOSTRA_KOREAN_PSMS_FAILED) {
        state_ = static_cast<EGostraKoreanPsmsHelperState>(state_ + 1);
    }
    result r = E_FAILURE;
    if (state_ == EGOSTRA_KOREAN_PSMS_SENT) {
        r = SendMicroPurchase();
    } else if (state_ == EGOSTRA_KOREAN_PSMS_FINISHED) {
        if (response_ != nullptr) {
            reported_ = true;
            observer_->NotifyKoreanPsmsHelperStatus(EGOSTRA_KOREAN_PSMS_FINISHED, response_.get());
            return E_SUCCESS;
        }
        lastErrorCode_ = EGOSTRA_LOCAL_ERR_UNKNOWN_STATUS;
    }
    if (!IsFailed(r) && state_ != EGOSTRA_KOREAN_PSMS_FAILED) {
        return r;
    }
    if (reported_) {
        GostraLog("[GostraKoreanPsmsHelper]Nested Next call()");
        return r;
    }
    state_ = EGOSTRA_KOREAN_PSMS_FAILED;
    CGostraRespErrorBase error(static_cast<EGostraLocalErrorCode>(lastErrorCode_), transactionId_);
    reported_ = true;
    observer_->NotifyKoreanPsmsHelperStatus(EGOSTRA_KOREAN_PSMS_FAILED, &error);
    return E_SUCCESS;
}

void GostraKoreanPsmsHelper::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr || reported_ || response->GetTransactionId() != transactionId_) {
        return;
    }
    if (type == EGOSTRA_INTERFACE_SPEC) {
        const auto& spec = static_cast<const CGostraRespSpecBase&>(*response);
        if (spec.GetFunctionId() != EGOSTRA_FUNC_MICRO_PURCHASE) {
            return;
        }
        response_ = GostraCopyResponse<CGostraRespSpecMicroPurchase>(spec);
        Next();
    } else if (type == EGOSTRA_INTERFACE_ERROR) {
        state_ = EGOSTRA_KOREAN_PSMS_FAILED;
        lastErrorCode_ = response->GetErrorCode();
        Next();
    }
}
