#include "protocol/gostra_req.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 14> kSecretNames = {
    "password", "rePassword", "cardNum", "cvs",        "cvc",          "authNID", "authPIN",
    "authPNum", "otp",        "ssn",     "cardNumber", "cardPassword", "cashPW",  "randomKey",
};

}  // namespace

bool GostraIsSecretParamName(const std::string& name)
{
    return std::find(kSecretNames.begin(), kSecretNames.end(), name) != kSecretNames.end();
}

void CGostraReqSpecBase::SetFunctionId(EGostraXmlFunctionId id)
{
    functionId_ = id;
    const char* name = GostraFunctionName(id);
    functionName_ = name ? name : "";
}

std::unique_ptr<GostraParamMap> CGostraReqSpecBase::GetParamMapN() const
{
    // The request element names the function and the transaction; no parameter is common to
    // every function.
    auto map = std::make_unique<GostraParamMap>();
    AddOwnParams(*map);
    return map;
}

bool CGostraReqSpecBase::HoldsSecrets() const
{
    std::unique_ptr<GostraParamMap> map = GetParamMapN();
    return std::any_of(map->begin(), map->end(), [](const auto& p) { return GostraIsSecretParamName(p.first); });
}

void CGostraReqSpecBase::Add(GostraParamMap& map, const char* name, const Kwd::Base::String& value)
{
    map.emplace_back(name, value.ToUtf8());
}

void CGostraReqSpecBase::Add(GostraParamMap& map, const char* name, int value)
{
    map.emplace_back(name, std::to_string(value));
}

void CGostraReqSpecBase::Add(GostraParamMap& map, const char* name, bool value)
{
    map.emplace_back(name, value ? "Y" : "N");
}

CGostraReqSpecCreditCardRegister::CGostraReqSpecCreditCardRegister()
{
    SetFunctionId(EGOSTRA_FUNC_CREDIT_CARD_REGISTER);
    secureConnection = true;
}

void CGostraReqSpecCreditCardRegister::AddUnlessEmpty(GostraParamMap& map, const char* name,
                                                      const Kwd::Base::String& value)
{
    if (!value.IsEmpty()) {
        Add(map, name, value);
    }
}

void CGostraReqSpecCreditCardRegister::AddOwnParams(GostraParamMap& map) const
{
    AddUnlessEmpty(map, "cardType", cardType_);
    AddUnlessEmpty(map, "cardNum", cardNum_);
    AddUnlessEmpty(map, "expirationYear", expirationYear_);
    AddUnlessEmpty(map, "expirationMonth", expirationMonth_);
    AddUnlessEmpty(map, "cvs", cvs_);
    AddUnlessEmpty(map, "authNID", authNID_);
    AddUnlessEmpty(map, "authPIN", authPIN_);
    map.emplace_back("testPurchaseYn", testPurchase_ ? "Y" : "N");
}

// Account requests carry passwords: they go over HTTPS unless a caller decides otherwise.
CGostraReqSpecLogin::CGostraReqSpecLogin() { SetFunctionId(EGOSTRA_FUNC_LOGIN); }

void CGostraReqSpecLogin::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "emailID", emailId_);
    Add(map, "password", password_);
    map.emplace_back("reqCardInfoYn", reqCardInfo_ ? "Y" : "N");
    AddUnlessEmpty(map, "imei", imei_);
    CGostraReqSpecCreditCardRegister::AddOwnParams(map);
}

CGostraReqSpecJoinRegister::CGostraReqSpecJoinRegister() { SetFunctionId(EGOSTRA_FUNC_JOIN_REGISTER); }

void CGostraReqSpecJoinRegister::AddOwnParams(GostraParamMap& map) const
{
    CGostraReqSpecCreditCardRegister::AddOwnParams(map);
    AddUnlessEmpty(map, "emailID", emailId_);
    AddUnlessEmpty(map, "password", password_);
    AddUnlessEmpty(map, "rePassword", rePassword_);
    AddUnlessEmpty(map, "birthYear", birthYear_);
    AddUnlessEmpty(map, "birthMonth", birthMonth_);
    AddUnlessEmpty(map, "birthDay", birthDay_);
    map.emplace_back("emailCheck", emailCheck_ ? "Y" : "N");
    AddUnlessEmpty(map, "userID", userId_);
}

CGostraReqSpecNameAuthSetting::CGostraReqSpecNameAuthSetting()
{
    SetFunctionId(EGOSTRA_FUNC_NAME_AUTH_SETTING);
    secureConnection = true;
}

void CGostraReqSpecNameAuthSetting::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "firstName", firstName_);
    Add(map, "lastName", lastName_);
    Add(map, "ssn", ssn_);
}

CGostraReqSpecCustomerCouponRegister::CGostraReqSpecCustomerCouponRegister()
{
    SetFunctionId(EGOSTRA_FUNC_CUSTOMER_COUPON_REGISTER);
}

void CGostraReqSpecCustomerCouponRegister::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "couponCode", couponCode_);
}

void CGostraReqSpecProductList::AddOwnParams(GostraParamMap& map) const
{
    const char* type = GostraContentTypeText(contentType_);
    map.emplace_back("contentType", type ? type : "all");
    Add(map, "startNum", startNum_);
    Add(map, "endNum", endNum_);
    AddImgParams(map);
}

void CGostraReqSpecImgListBase::AddImgParams(GostraParamMap& map) const
{
    Add(map, "imgWidth", imgWidth_);
    Add(map, "imgHeight", imgHeight_);
}

void CGostraReqSpecPurchaseList::AddOwnParams(GostraParamMap& map) const
{
    CGostraReqSpecProductList::AddOwnParams(map);
    Add(map, "predeployed", predeployed_ ? 1 : 0);
    Add(map, "imei", imei_);
    map.emplace_back("alignOrder", GostraAlignTypeText(alignOrder_));
}

CGostraReqSpecUpgradeListEx::CGostraReqSpecUpgradeListEx() { SetFunctionId(EGOSTRA_FUNC_PURCHASE_LIST_EX); }

void CGostraReqSpecUpgradeListEx::AddOwnParams(GostraParamMap& map) const
{
    CGostraReqSpecPurchaseList::AddOwnParams(map);
    Add(map, "preloadCount", preloadCount_);
    Add(map, "postloadCount", postloadCount_);
    if (!preloadApp_.IsEmpty()) {
        Add(map, "preloadApp", preloadApp_);
    }
    if (!postloadApp_.IsEmpty()) {
        Add(map, "postloadApp", postloadApp_);
    }
}

CGostraReqSpecPurchaseDetail::CGostraReqSpecPurchaseDetail() { SetFunctionId(EGOSTRA_FUNC_PURCHASE_DETAIL); }

void CGostraReqSpecPurchaseDetail::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "orderID", orderId_);
    Add(map, "ordItemSeq", orderItemSeq_);
    Add(map, "productID", productId_);
    Add(map, "imgWidth", imgWidth_);
    Add(map, "imgHeight", imgHeight_);
}

CGostraReqSpecResetReraruzSetting::CGostraReqSpecResetReraruzSetting()
{
    SetFunctionId(EGOSTRA_FUNC_RESET_RERARUZ_SETTING);
}

void CGostraReqSpecResetReraruzSetting::AddOwnParams(GostraParamMap& map) const { Add(map, "userID", userId_); }

CGostraReqSpecCountrySearch::CGostraReqSpecCountrySearch() { SetFunctionId(EGOSTRA_FUNC_COUNTRY_SEARCH); }

void CGostraReqSpecCountrySearch::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "latestCountryCode", latestCountryCode_);
    Add(map, "mnc", mnc_);
    Add(map, "csc", csc_);
}

CGostraReqSpecCountrySearchEx::CGostraReqSpecCountrySearchEx() { SetFunctionId(EGOSTRA_FUNC_COUNTRY_SEARCH_EX); }

void CGostraReqSpecCountrySearchEx::AddOwnParams(GostraParamMap& map) const
{
    CGostraReqSpecCountrySearch::AddOwnParams(map);
    Add(map, "whoAmI", whoAmI_);
}

CGostraReqSpecTermInformation::CGostraReqSpecTermInformation() { SetFunctionId(EGOSTRA_FUNC_TERM_INFORMATION); }

void CGostraReqSpecTermInformation::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "flag", flag_);
    Add(map, "fileFlag", fileFlag_);
}

CGostraReqSpecCheckAppUpgrade::CGostraReqSpecCheckAppUpgrade() { SetFunctionId(EGOSTRA_FUNC_CHECK_APP_UPGRADE); }

void CGostraReqSpecCheckAppUpgrade::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "imei", imei_);
    Add(map, "preloadApp", preloadApp_);
}

CGostraReqSpecProductDetails::CGostraReqSpecProductDetails() { SetFunctionId(EGOSTRA_FUNC_PRODUCT_DETAIL); }

void CGostraReqSpecProductDetails::SetImgSizes(int productWidth, int productHeight, int screenWidth, int screenHeight)
{
    productImgWidth_ = productWidth;
    productImgHeight_ = productHeight;
    screenImgWidth_ = screenWidth;
    screenImgHeight_ = screenHeight;
}

void CGostraReqSpecProductDetails::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "productID", productId_);
    Add(map, "imei", imei_);
    Add(map, "productImgWidth", productImgWidth_);
    Add(map, "productImgHeight", productImgHeight_);
    Add(map, "screenImgWidth", screenImgWidth_);
    Add(map, "screenImgHeight", screenImgHeight_);
    Add(map, "source", source_);
}

CGostraReqSpecGuidProductDetail::CGostraReqSpecGuidProductDetail() { SetFunctionId(EGOSTRA_FUNC_GUID_PRODUCT_DETAIL); }

void CGostraReqSpecGuidProductDetail::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "GUID", guid_);
    Add(map, "imei", imei_);
}

CGostraReqSpecReraRuzPurchase::CGostraReqSpecReraRuzPurchase()
{
    SetFunctionId(EGOSTRA_FUNC_RERARUZ_PURCHASE);
    sendOnce = true;  // it charges the card
}

void CGostraReqSpecReraRuzPurchase::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "productID", productId_);
    Add(map, "couponIssuedSEQ", couponIssuedSeq_);
    Add(map, "imei", imei_);
    Add(map, "GUID", guid_);
    Add(map, "paymentAmt", paymentAmt_);
    Add(map, "ipAddress", ipAddress_);
    if (!cvc_.IsEmpty()) {
        Add(map, "cvc", cvc_);
    }
}

CGostraReqSpecDownloadUri::CGostraReqSpecDownloadUri() { SetFunctionId(EGOSTRA_FUNC_DOWNLOAD); }

void CGostraReqSpecDownloadUri::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "orderID", orderId_);
    Add(map, "orderItemSEQ", orderItemSeq_);
    Add(map, "productID", productId_);
    Add(map, "imei", imei_);
}

CGostraReqSpecDownloadUriEx::CGostraReqSpecDownloadUriEx() { SetFunctionId(EGOSTRA_FUNC_DOWNLOAD_EX); }

void CGostraReqSpecDownloadUriEx::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "productID", productId_);
    Add(map, "imei", imei_);
    Add(map, "downloadType", downloadType_);
}

CGostraReqSpecGetQdvConfiguration::CGostraReqSpecGetQdvConfiguration()
{
    SetFunctionId(EGOSTRA_FUNC_GET_QDV_CONFIGURATION);
}

void CGostraReqSpecGetQdvConfiguration::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "qdvConfigurationId", configurationId_);
}

CGostraReqSpecSmartEnable::CGostraReqSpecSmartEnable() { SetFunctionId(EGOSTRA_FUNC_ENABLE_SMART); }

void CGostraReqSpecSmartEnable::AddOwnParams(GostraParamMap& map) const
{
    // This function takes its flags as digits, not the protocol's usual Y/N.
    Add(map, "enable", enable_ ? 1 : 0);
    Add(map, "gender", gender_ ? 1 : 0);
}

CGostraReqSpecRegisterWebOTAService::CGostraReqSpecRegisterWebOTAService()
{
    SetFunctionId(EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE);
}

void CGostraReqSpecRegisterWebOTAService::AddOwnParams(GostraParamMap& map) const
{
    Add(map, "regId", regId_);
    Add(map, "deviceOSType", osType_);
    Add(map, "deviceOSVersion", osVersion_);
    Add(map, "imei", imei_);
    Add(map, "emailid", emailId_);
}

CGostraReqSpecDeRegisterWebOTAService::CGostraReqSpecDeRegisterWebOTAService()
{
    SetFunctionId(EGOSTRA_FUNC_DEREGISTER_WEB_OTA_SERVICE);
}

void CGostraReqSpecDeRegisterWebOTAService::AddOwnParams(GostraParamMap& map) const { Add(map, "regId", regId_); }
