#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "protocol/gostra_protocol_types.h"

// The store's request objects: what a screen asks of the network, before it is encoded.

// A request's parameters in the order they are sent: names and values as UTF-8.
using GostraParamMap = std::vector<std::pair<std::string, std::string>>;

// Parameters whose values are secrets (passwords, card, prepaid and identity numbers): such a
// request is encoded in memory only and its values never reach a log.
bool GostraIsSecretParamName(const std::string& name);

class CGostraReqBase : public Kwd::Base::Object {
public:
    CGostraReqBase() = default;
    explicit CGostraReqBase(int requestId) : requestId_(requestId) {}
    void SetTransactionId(int tId) { transactionId_ = tId; }
    int GetTransactionId() const { return transactionId_; }
    int GetRequestId() const { return requestId_; }

private:
    int transactionId_ = 0;
    int requestId_ = 0;
};

class CGostraReqSpecBase : public CGostraReqBase {
public:
    CGostraReqSpecBase() = default;
    void SetFunctionId(EGostraXmlFunctionId id);
    EGostraXmlFunctionId GetFunctionId() const { return functionId_; }
    const std::string& GetFunctionName() const { return functionName_; }
    void SetSecureConnection(bool secure) { secureConnection = secure; }
    // A new map, the caller's: the common parameters, then the request's own.
    std::unique_ptr<GostraParamMap> GetParamMapN() const;
    // True when any parameter is a secret (GostraIsSecretParamName).
    bool HoldsSecrets() const;

    bool secureConnection = false;
    // The encoder writes the device's language (ISO 639-1) as the root element's lang.
    bool deviceLanguage = false;
    // A request that pays or registers a means of payment: the engine never sends it a second
    // time when its answer is lost (the server may have acted on the first); its sender
    // finds out what happened instead.
    bool sendOnce = false;

protected:
    virtual void AddOwnParams(GostraParamMap& map) const { (void)map; }
    static void Add(GostraParamMap& map, const char* name, const Kwd::Base::String& value);
    static void Add(GostraParamMap& map, const char* name, int value);
    static void Add(GostraParamMap& map, const char* name, bool value);

private:
    EGostraXmlFunctionId functionId_ = static_cast<EGostraXmlFunctionId>(0);
    std::string functionName_;
};

class CGostraReqImgBase : public CGostraReqBase {
public:
    CGostraReqImgBase() = default;
    CGostraReqImgBase(const Kwd::Base::String& url, int requestId) : CGostraReqBase(requestId), url_(url) {}
    void SetImgUrl(const Kwd::Base::String& url) { url_ = url; }
    Kwd::Base::String GetImgUrl() const { return url_; }
    // The most bytes the file may have; a longer one is abandoned as it arrives (0: no bound).
    void SetMaxBytes(long long bytes) { maxBytes_ = bytes; }
    long long GetMaxBytes() const { return maxBytes_; }

private:
    Kwd::Base::String url_;
    long long maxBytes_ = 0;
};

// An application download, carried by the download agent: what the agent needs to fetch and
// install the package, and, for a job the agent reports back, its state there.
class CGostraReqAppBase : public CGostraReqBase {
public:
    // The agent's state of a job: 0 waiting, 1 downloading, 4 and 9 (lists also 11) paused,
    // 6 installing; the store only stores and compares them.
    using ERequestStatus = signed char;

    void SetAppId(const Kwd::Base::String& v) { appId_ = v; }
    void SetAppName(const Kwd::Base::String& v) { appName_ = v; }
    void SetAppUri(const Kwd::Base::String& v) { appUri_ = v; }
    void SetProductId(const Kwd::Base::String& v) { productId_ = v; }
    void SetOrderId(const Kwd::Base::String& v) { orderId_ = v; }
    void SetIconUrl(const Kwd::Base::String& v) { iconUrl_ = v; }
    void SetIconPath(const Kwd::Base::String& v) { iconPath_ = v; }
    void SetRiUrl(const Kwd::Base::String& v) { riUrl_ = v; }
    void SetAppVersion(const Kwd::Base::String& v) { appVersion_ = v; }
    void SetContentSize(double v) { contentSize_ = v; }
    void SetInstallSize(int v) { installSize_ = v; }
    void SetLoadType(int v) { loadType_ = v; }
    void SetContentType(int v) { contentType_ = v; }
    void SetReqStatus(ERequestStatus v) { reqStatus_ = v; }
    void SetDownloadPercentage(int v) { downloadPercentage_ = v; }
    Kwd::Base::String GetAppId() const { return appId_; }
    Kwd::Base::String GetAppName() const { return appName_; }
    Kwd::Base::String GetAppUri() const { return appUri_; }
    Kwd::Base::String GetProductId() const { return productId_; }
    Kwd::Base::String GetOrderId() const { return orderId_; }
    Kwd::Base::String GetIconUrl() const { return iconUrl_; }
    Kwd::Base::String GetIconPath() const { return iconPath_; }
    Kwd::Base::String GetRiUrl() const { return riUrl_; }
    Kwd::Base::String GetAppVersion() const { return appVersion_; }
    double GetContentSize() const { return contentSize_; }
    int GetInstallSize() const { return installSize_; }
    int GetLoadType() const { return loadType_; }
    int GetContentType() const { return contentType_; }
    ERequestStatus GetReqStatus() const { return reqStatus_; }
    int GetDownloadPercentage() const { return downloadPercentage_; }

private:
    Kwd::Base::String appId_, appName_, appUri_, productId_, orderId_, iconUrl_, iconPath_, riUrl_, appVersion_;
    double contentSize_ = 0;
    int installSize_ = 0, loadType_ = 0, contentType_ = 0, downloadPercentage_ = 0;
    ERequestStatus reqStatus_ = 0;
};

// The store's own upgrade, ordered of the download agent: the store's and the agent's
// packages with their sizes in bytes.
class CGostraReqUpgradeBase : public CGostraReqBase {
public:
    CGostraReqUpgradeBase() = default;
    explicit CGostraReqUpgradeBase(int requestId) : CGostraReqBase(requestId) {}
    void SetGostraUrl(const Kwd::Base::String& v) { gostraUrl_ = v; }
    void SetBdUrl(const Kwd::Base::String& v) { bdUrl_ = v; }
    void SetGostraSize(double v) { gostraSize_ = v; }
    void SetBdSize(double v) { bdSize_ = v; }
    Kwd::Base::String GetGostraUrl() const { return gostraUrl_; }
    Kwd::Base::String GetBdUrl() const { return bdUrl_; }
    double GetGostraSize() const { return gostraSize_; }
    double GetBdSize() const { return bdSize_; }

private:
    Kwd::Base::String gostraUrl_, bdUrl_;
    double gostraSize_ = 0, bdSize_ = 0;
};

// The card registration (creditCardRegister), and the card parameters that login and
// join-register carry with it: every empty one is left out; testPurchaseYn is always sent.
class CGostraReqSpecCreditCardRegister : public CGostraReqSpecBase {
public:
    CGostraReqSpecCreditCardRegister();
    void SetCardType(const Kwd::Base::String& v) { cardType_ = v; }
    void SetCardNum(const Kwd::Base::String& v) { cardNum_ = v; }
    void SetExpirationYear(const Kwd::Base::String& v) { expirationYear_ = v; }
    void SetExpirationMonth(const Kwd::Base::String& v) { expirationMonth_ = v; }
    void SetCvs(const Kwd::Base::String& v) { cvs_ = v; }
    void SetAuthNID(const Kwd::Base::String& v) { authNID_ = v; }
    void SetAuthPIN(const Kwd::Base::String& v) { authPIN_ = v; }
    // The request knows no configuration: its sender says whether this is a test purchase.
    void SetTestPurchase(bool v) { testPurchase_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;
    static void AddUnlessEmpty(GostraParamMap& map, const char* name, const Kwd::Base::String& value);

private:
    Kwd::Base::String cardType_, cardNum_, expirationYear_, expirationMonth_, cvs_, authNID_, authPIN_;
    bool testPurchase_ = false;
};

class CGostraReqSpecLogin : public CGostraReqSpecCreditCardRegister {
public:
    CGostraReqSpecLogin();
    void SetEmailId(const Kwd::Base::String& v) { emailId_ = v; }
    void SetPassword(const Kwd::Base::String& v) { password_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetReqCardInfo(bool v) { reqCardInfo_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String emailId_, password_, imei_;
    bool reqCardInfo_ = false;
};

class CGostraReqSpecJoinRegister : public CGostraReqSpecCreditCardRegister {
public:
    CGostraReqSpecJoinRegister();
    void SetEmailId(const Kwd::Base::String& v) { emailId_ = v; }
    void SetPassword(const Kwd::Base::String& v) { password_ = v; }
    void SetRePassword(const Kwd::Base::String& v) { rePassword_ = v; }
    void SetBirthYear(const Kwd::Base::String& v) { birthYear_ = v; }
    void SetBirthMonth(const Kwd::Base::String& v) { birthMonth_ = v; }
    void SetBirthDay(const Kwd::Base::String& v) { birthDay_ = v; }
    void SetUserId(const Kwd::Base::String& v) { userId_ = v; }
    void SetEmailCheck(bool v) { emailCheck_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String emailId_, password_, rePassword_, birthYear_, birthMonth_, birthDay_, userId_;
    bool emailCheck_ = false;
};

// The real-name check, over HTTPS: the names and the registration number as one text.
class CGostraReqSpecNameAuthSetting : public CGostraReqSpecBase {
public:
    CGostraReqSpecNameAuthSetting();
    void SetFirstName(const Kwd::Base::String& v) { firstName_ = v; }
    void SetLastName(const Kwd::Base::String& v) { lastName_ = v; }
    void SetSsn(const Kwd::Base::String& v) { ssn_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String firstName_, lastName_, ssn_;
};

// A voucher code added to the account.
class CGostraReqSpecCustomerCouponRegister : public CGostraReqSpecBase {
public:
    CGostraReqSpecCustomerCouponRegister();
    void SetCouponCode(const Kwd::Base::String& v) { couponCode_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String couponCode_;
};

// A list whose rows carry pictures: the size the server should scale them to.
class CGostraReqSpecImgListBase : public CGostraReqSpecBase {
public:
    void SetImgSize(int width, int height)
    {
        imgWidth_ = width;
        imgHeight_ = height;
    }

protected:
    void AddImgParams(GostraParamMap& map) const;

private:
    int imgWidth_ = 0, imgHeight_ = 0;
};

class CGostraReqSpecProductList : public CGostraReqSpecImgListBase {
public:
    void SetContentType(EGostraXmlContentTypeAttr v) { contentType_ = v; }
    void SetStartNum(int v) { startNum_ = v; }
    void SetEndNum(int v) { endNum_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    EGostraXmlContentTypeAttr contentType_ = EGOSTRA_CONTENT_ALL;
    int startNum_ = 1, endNum_ = 15;
};

// A list of what the account bought: the product list's page, plus whether the phone came
// with the store's applications, its IMEI and the order of the list ("recent" unless set).
class CGostraReqSpecPurchaseList : public CGostraReqSpecProductList {
public:
    void SetPredeployed(bool v) { predeployed_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetAlignOrder(EGostraXmlAlignTypeAttr v) { alignOrder_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    bool predeployed_ = false;
    Kwd::Base::String imei_;
    EGostraXmlAlignTypeAttr alignOrder_ = EGOSTRA_ALIGN_RECENT;
};

// The bought list with the phone's installed packages (purchaseListEx), so that the server
// can say which of them it holds a newer version of; empty package texts are left out.
class CGostraReqSpecUpgradeListEx : public CGostraReqSpecPurchaseList {
public:
    CGostraReqSpecUpgradeListEx();
    void SetPreloadApp(const Kwd::Base::String& text, int count)
    {
        preloadApp_ = text;
        preloadCount_ = count;
    }
    void SetPostloadApp(const Kwd::Base::String& text, int count)
    {
        postloadApp_ = text;
        postloadCount_ = count;
    }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String preloadApp_, postloadApp_;
    int preloadCount_ = 0, postloadCount_ = 0;
};

// One bought product with the facts of its order.
class CGostraReqSpecPurchaseDetail : public CGostraReqSpecBase {
public:
    CGostraReqSpecPurchaseDetail();
    void SetOrderId(const Kwd::Base::String& v) { orderId_ = v; }
    void SetOrderItemSeq(const Kwd::Base::String& v) { orderItemSeq_ = v; }
    void SetProductId(const Kwd::Base::String& v) { productId_ = v; }
    void SetImgSize(int width, int height)
    {
        imgWidth_ = width;
        imgHeight_ = height;
    }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String orderId_, orderItemSeq_, productId_;
    int imgWidth_ = 256, imgHeight_ = 256;
};

// Forgets the account's registered payment card.
class CGostraReqSpecResetReraruzSetting : public CGostraReqSpecBase {
public:
    CGostraReqSpecResetReraruzSetting();
    void SetUserId(const Kwd::Base::String& v) { userId_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String userId_;
};

// The country search: which store serves the phone's country.
class CGostraReqSpecCountrySearch : public CGostraReqSpecBase {
public:
    CGostraReqSpecCountrySearch();
    void SetLatestCountryCode(const Kwd::Base::String& v) { latestCountryCode_ = v; }
    void SetMnc(const Kwd::Base::String& v) { mnc_ = v; }
    void SetCsc(const Kwd::Base::String& v) { csc_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String latestCountryCode_, mnc_, csc_;
};

class CGostraReqSpecCountrySearchEx : public CGostraReqSpecCountrySearch {
public:
    CGostraReqSpecCountrySearchEx();
    void SetWhoAmI(const Kwd::Base::String& v) { whoAmI_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String whoAmI_;
};

class CGostraReqSpecTermInformation : public CGostraReqSpecBase {
public:
    CGostraReqSpecTermInformation();
    void SetFlag(int v) { flag_ = v; }
    void SetFileFlag(int v) { fileFlag_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    int flag_ = 0;
    int fileFlag_ = 0;
};

class CGostraReqSpecCheckAppUpgrade : public CGostraReqSpecBase {
public:
    CGostraReqSpecCheckAppUpgrade();
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetPreloadApp(const Kwd::Base::String& v) { preloadApp_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String imei_, preloadApp_;
};

// One product's details: productDetail, or purchaseDetailEx for a bought one.
class CGostraReqSpecProductDetails : public CGostraReqSpecBase {
public:
    CGostraReqSpecProductDetails();
    void SetProductId(const Kwd::Base::String& v) { productId_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetSource(const Kwd::Base::String& v) { source_ = v; }
    void SetImgSizes(int productWidth, int productHeight, int screenWidth, int screenHeight);

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String productId_, imei_, source_;
    int productImgWidth_ = 256, productImgHeight_ = 256, screenImgWidth_ = 480, screenImgHeight_ = 800;
};

// One product's details by its application GUID.
class CGostraReqSpecGuidProductDetail : public CGostraReqSpecBase {
public:
    CGostraReqSpecGuidProductDetail();
    void SetGuid(const Kwd::Base::String& v) { guid_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String guid_, imei_;
};

// The easy-buy purchase of a product at its shown price.
class CGostraReqSpecReraRuzPurchase : public CGostraReqSpecBase {
public:
    CGostraReqSpecReraRuzPurchase();
    void SetProductId(const Kwd::Base::String& v) { productId_ = v; }
    void SetCouponIssuedSeq(const Kwd::Base::String& v) { couponIssuedSeq_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetGuid(const Kwd::Base::String& v) { guid_ = v; }
    void SetPaymentAmt(const Kwd::Base::String& v) { paymentAmt_ = v; }
    void SetIpAddress(const Kwd::Base::String& v) { ipAddress_ = v; }
    // The card's security code or PIN2, sent only when given.
    void SetCvc(const Kwd::Base::String& v) { cvc_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String productId_, couponIssuedSeq_, imei_, guid_, paymentAmt_, ipAddress_, cvc_;
};

// The download address of a bought product.
class CGostraReqSpecDownloadUri : public CGostraReqSpecBase {
public:
    CGostraReqSpecDownloadUri();
    void SetOrderId(const Kwd::Base::String& v) { orderId_ = v; }
    void SetOrderItemSeq(const Kwd::Base::String& v) { orderItemSeq_ = v; }
    void SetProductId(const Kwd::Base::String& v) { productId_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String orderId_, orderItemSeq_, productId_, imei_;
};

// The download address of a product got without an order: "new" or "update".
class CGostraReqSpecDownloadUriEx : public CGostraReqSpecBase {
public:
    CGostraReqSpecDownloadUriEx();
    void SetProductId(const Kwd::Base::String& v) { productId_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetDownloadType(const Kwd::Base::String& v) { downloadType_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String productId_, imei_, downloadType_;
};

// The URL of a replacement configuration.
class CGostraReqSpecGetQdvConfiguration : public CGostraReqSpecBase {
public:
    CGostraReqSpecGetQdvConfiguration();
    void SetConfigurationId(const Kwd::Base::String& v) { configurationId_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String configurationId_;
};

class CGostraReqSpecSmartEnable : public CGostraReqSpecBase {
public:
    CGostraReqSpecSmartEnable();
    void SetSmartEnable(bool v) { enable_ = v; }
    void SetGender(bool v) { gender_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    bool enable_ = false;
    bool gender_ = false;
};

class CGostraReqSpecRegisterWebOTAService : public CGostraReqSpecBase {
public:
    CGostraReqSpecRegisterWebOTAService();
    void SetRegId(const Kwd::Base::String& v) { regId_ = v; }
    void SetDeviceOSType(int v) { osType_ = v; }
    void SetDeviceOSVersion(const Kwd::Base::String& v) { osVersion_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetEmailId(const Kwd::Base::String& v) { emailId_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String regId_, osVersion_, imei_, emailId_;
    int osType_ = 0;
};

class CGostraReqSpecDeRegisterWebOTAService : public CGostraReqSpecBase {
public:
    CGostraReqSpecDeRegisterWebOTAService();
    void SetRegId(const Kwd::Base::String& v) { regId_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String regId_;
};
