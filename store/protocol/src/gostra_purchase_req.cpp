#include "protocol/gostra_purchase_req.h"

#include <cstring>

CGostraReqSpecTextParams::CGostraReqSpecTextParams(EGostraXmlFunctionId id, std::vector<const char*> names)
{
    SetFunctionId(id);
    params_.reserve(names.size());
    for (const char* name : names) {
        params_.emplace_back(name, Kwd::Base::String());
    }
}

result CGostraReqSpecTextParams::SetParam(const char* name, const Kwd::Base::String& value)
{
    for (auto& [known, text] : params_) {
        if (std::strcmp(known, name) == 0) {
            text = value;
            return E_SUCCESS;
        }
    }
    return Kwd::E_INVALID_ARG;
}

Kwd::Base::String CGostraReqSpecTextParams::GetParam(const char* name) const
{
    for (const auto& [known, text] : params_) {
        if (std::strcmp(known, name) == 0) {
            return text;
        }
    }
    return Kwd::Base::String();
}

void CGostraReqSpecTextParams::AddOwnParams(GostraParamMap& map) const
{
    for (const auto& [name, text] : params_) {
        Add(map, name, text);
    }
}

CGostraReqSpecInitiatePSMSPurchaseNS::CGostraReqSpecInitiatePSMSPurchaseNS()
    : CGostraReqSpecTextParams(EGOSTRA_FUNC_INITIATE_PSMS_PURCHASE_NS,
                               {"productID", "imei", "guid", "mcc", "mnc", "reserved01", "reserved02", "reserved03",
                                "reserved04", "reserved05", "rentalTerm"})
{
    deviceLanguage = true;
}

CGostraReqSpecMoDeliveryResult::CGostraReqSpecMoDeliveryResult() { SetFunctionId(EGOSTRA_FUNC_MO_DELIVERY_RESULT); }

void CGostraReqSpecMoDeliveryResult::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "paymentID", paymentId_);
    Add(map, "result", result_);
}

CGostraReqSpecConfirmSMSPurchase::CGostraReqSpecConfirmSMSPurchase()
    : CGostraReqSpecTextParams(EGOSTRA_FUNC_CONFIRM_SMS_PURCHASE_NS, {"paymentID", "orderID", "randomKey", "lastReqYn"})
{}

CGostraReqSpecCyberCashPurchase::CGostraReqSpecCyberCashPurchase()
    : CGostraReqSpecTextParams(EGOSTRA_FUNC_CYBER_CASH_PURCHASE, {"productID", "imei", "GUID", "paymentAmountPrice",
                                                                  "paymentMethodID", "cashID", "cashPW", "rentalTerm"})
{
    sendOnce = true;
}

CGostraReqSpecRegisterPrepaidCard::CGostraReqSpecRegisterPrepaidCard()
    : CGostraReqSpecTextParams(EGOSTRA_FUNC_REGISTER_PREPAID_CARD,
                               {"cardNumber", "cardPassword", "cardValue", "cardCorpSEQ"})
{
    sendOnce = true;
}

CGostraReqSpecPrepaidCardPurchase::CGostraReqSpecPrepaidCardPurchase()
    : CGostraReqSpecTextParams(EGOSTRA_FUNC_PREPAID_CARD_PURCHASE,
                               {"productID", "couponIssuedSEQ", "imei", "guid", "paymentAmountPrice", "cvc",
                                "testPurchaseYn", "rentalTerm", "ipAddress", "paymentMethodID"})
{
    SetParam("testPurchaseYn", Kwd::Base::String(L"N"));
    sendOnce = true;
}

CGostraReqSpecCheckPrepaidCard::CGostraReqSpecCheckPrepaidCard()
    : CGostraReqSpecTextParams(EGOSTRA_FUNC_CHECK_PREPAID_CARD, {})
{}

CGostraReqSpecInitiateOptBillingPurchase::CGostraReqSpecInitiateOptBillingPurchase()
    : CGostraReqSpecTextParams(EGOSTRA_FUNC_INITIATE_OPT_BILLING_PURCHASE,
                               {"productID", "imei", "guid", "mcc", "mnc", "msisdn", "imsi", "rentalTerm", "reserved01",
                                "reserved02", "reserved03", "reserved04"})
{}

CGostraReqSpecConfirmOptBillingPurchase::CGostraReqSpecConfirmOptBillingPurchase()
    : CGostraReqSpecTextParams(EGOSTRA_FUNC_CONFIRM_OPT_BILLING_PURCHASE, {"orderID", "paymentID"})
{}

CGostraReqSpecMicroPurchase::CGostraReqSpecMicroPurchase()
    : CGostraReqSpecTextParams(
          EGOSTRA_FUNC_MICRO_PURCHASE,
          {"productID",  "imei",       "guid",       "mcc",        "mnc",        "authNID",        "authPNum",
           "usimCD",     "agreeCD",    "carrier",    "typeCD",     "otp",        "udid",           "reserved01",
           "reserved02", "reserved03", "reserved04", "reserved05", "rentalTerm", "couponIssuedSEQ"})
{
    sendOnce = true;
}
