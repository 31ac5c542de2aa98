#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "protocol/gostra_protocol_types.h"

// The store's response objects: what the network gives back to a screen.

class CGostraRespBase : public Kwd::Base::Object {
public:
    explicit CGostraRespBase(int tId = 0) : transactionId_(tId) {}
    int GetTransactionId() const { return transactionId_; }
    void SetTransactionId(int tId) { transactionId_ = tId; }
    EGostraXmlFunctionId GetFunctionId() const { return functionId_; }
    void SetFunctionId(EGostraXmlFunctionId id) { functionId_ = id; }
    std::int32_t GetResultCode() const { return resultCode_; }
    void SetResultCode(std::int32_t code) { resultCode_ = code; }
    std::int32_t GetErrorCode() const { return errorCode_; }
    void SetErrorCode(std::int32_t code) { errorCode_ = code; }

private:
    int transactionId_;
    EGostraXmlFunctionId functionId_ = static_cast<EGostraXmlFunctionId>(0);
    std::int32_t resultCode_ = 0;
    std::int32_t errorCode_ = 0;
};

class CGostraRespErrorBase : public CGostraRespBase {
public:
    CGostraRespErrorBase(EGostraLocalErrorCode code, int tId) : CGostraRespBase(tId), code_(code)
    {
        SetErrorCode(static_cast<std::int32_t>(code));
    }
    EGostraLocalErrorCode GetLocalErrorCode() const { return code_; }
    void SetErrContent(const Kwd::Base::String& text) { content_ = text; }
    Kwd::Base::String GetErrContent() const { return content_; }

private:
    EGostraLocalErrorCode code_;
    Kwd::Base::String content_;
};

class CGostraRespImgBase : public CGostraRespBase {
public:
    CGostraRespImgBase(const Kwd::Base::String& path, int tId) : CGostraRespBase(tId), path_(path) {}
    Kwd::Base::String GetImgPath() const { return path_; }

private:
    Kwd::Base::String path_;
};

class CGostraRespAppBase : public CGostraRespBase {
public:
    CGostraRespAppBase(const Kwd::Base::String& path, const Kwd::Base::String& appId, int tId)
        : CGostraRespBase(tId), path_(path), appId_(appId)
    {}
    Kwd::Base::String GetAppPath() const { return path_; }
    Kwd::Base::String GetAppId() const { return appId_; }

private:
    Kwd::Base::String path_, appId_;
};

// Named values as the server sent them (UTF-8), in document order.
using GostraRespValues = std::vector<std::pair<std::string, std::string>>;

// One element of a response's list.
class CGostraRespSpecElementBase {
public:
    virtual ~CGostraRespSpecElementBase() = default;
    // Takes the element's values; the element keeps what its class knows.
    virtual void Take(GostraRespValues values) { values_ = std::move(values); }
    // The value of a name ("" when absent).
    std::string Value(const std::string& name) const;
    const GostraRespValues& Values() const { return values_; }

protected:
    Kwd::Base::String Text(const std::string& name) const { return Kwd::Base::String(Value(name).c_str()); }

    GostraRespValues values_;
};

// Every decoded answer: its function, the server's return and error codes, the end number,
// the response's own values and the list of elements (none when the answer carried none).
class CGostraRespSpecBase : public CGostraRespBase {
public:
    void SetEndNum(int n) { endNum_ = n; }
    int GetEndNum() const { return endNum_; }
    const GostraRespValues& Values() const { return values_; }
    std::string Value(const std::string& name) const;
    void AddValue(std::string name, std::string value) { values_.emplace_back(std::move(name), std::move(value)); }
    // The list, or null when the answer had none.
    const std::vector<std::unique_ptr<CGostraRespSpecElementBase>>* GetList() const
    {
        return hasList_ ? &list_ : nullptr;
    }
    void StartList() { hasList_ = true; }
    void AddElement(std::unique_ptr<CGostraRespSpecElementBase> element) { list_.push_back(std::move(element)); }
    // A new, empty element of the kind this answer lists.
    virtual std::unique_ptr<CGostraRespSpecElementBase> NewElement() const
    {
        return std::make_unique<CGostraRespSpecElementBase>();
    }
    // Takes another answer's transaction, codes, values and list (its elements made anew by
    // this class); for a response that was empty.
    void CopyFrom(const CGostraRespSpecBase& other);

protected:
    Kwd::Base::String Text(const std::string& name) const { return Kwd::Base::String(Value(name).c_str()); }

private:
    int endNum_ = 0;
    GostraRespValues values_;
    bool hasList_ = false;
    std::vector<std::unique_ptr<CGostraRespSpecElementBase>> list_;
};

class CGostraRespSpecProductElementBase : public CGostraRespSpecElementBase {
public:
    void Take(GostraRespValues values) override;
    Kwd::Base::String GetProductId() const { return Text("productID"); }
    Kwd::Base::String GetProductName() const { return Text("productName"); }
    Kwd::Base::String GetProductImgUrl() const { return Text("productImgUrl"); }
    Kwd::Base::String GetCurrencyUnit() const { return Text("currencyUnit"); }

    int averageRating = 0;
    bool discountFlag = false;
    EGostraXmlContentTypeAttr contentType = EGOSTRA_CONTENT_UNPARSED;
};

class CGostraRespSpecProductElement : public CGostraRespSpecProductElementBase {
public:
    Kwd::Base::String GetPrice() const { return Text("price"); }
    Kwd::Base::String GetDiscountPrice() const { return Text("discountPrice"); }
};

class CGostraRespSpecProductList : public CGostraRespSpecBase {
public:
    std::unique_ptr<CGostraRespSpecElementBase> NewElement() const override
    {
        return std::make_unique<CGostraRespSpecProductElement>();
    }
};

// One bought product: the product's row values and the facts of its order and package.
// The update mark ("updateClsf": the server offers a newer version) is cleared once the
// update has been asked for.
class CGostraRespSpecPurchaseProductElement : public CGostraRespSpecProductElementBase {
public:
    void Take(GostraRespValues values) override;
    Kwd::Base::String GetOrderId() const { return Text("orderID"); }
    Kwd::Base::String GetOrderItemSeq() const { return Text("ordItemSeq"); }
    Kwd::Base::String GetPurchasedPrice() const { return Text("purchasedPrice"); }
    Kwd::Base::String GetPurchaseDate() const { return Text("purchaseDate"); }
    Kwd::Base::String GetVersion() const { return Text("version"); }
    Kwd::Base::String GetGuid() const { return Text("GUID"); }
    double GetContentsSize() const;
    double GetInstallSize() const;
    int GetLoadType() const;
    bool GetBundleFlag() const;
    bool GetTnbFlag() const;
    bool GetRentalFlag() const;
    bool GetUpdateFlag() const { return updateClsf_; }
    void SetUpdateFlag(bool v) { updateClsf_ = v; }

private:
    bool updateClsf_ = false;
};

class CGostraRespSpecPurchaseProductList : public CGostraRespSpecBase {
public:
    std::unique_ptr<CGostraRespSpecElementBase> NewElement() const override
    {
        return std::make_unique<CGostraRespSpecPurchaseProductElement>();
    }
};

// One category of a category list; each getter returns a copy of the value sent.
class CGostraRespSpecCategoryElement : public CGostraRespSpecElementBase {
public:
    Kwd::Base::String GetCategoryName() const { return Text("categoryName"); }
    Kwd::Base::String GetCategoryImgUrl() const { return Text("categoryImgUrl"); }
    Kwd::Base::String GetCategoryId() const { return Text("categoryID"); }
    Kwd::Base::String GetCategorySortString() const { return Text("categorySortString"); }
};

// One voucher of the account's voucher list.
class CGostraRespSpecCouponElement : public CGostraRespSpecElementBase {
public:
    Kwd::Base::String GetCouponIssuedSeq() const { return Text("couponIssuedSEQ"); }
    Kwd::Base::String GetDiscountRate() const { return Text("discountRate"); }
    Kwd::Base::String GetCurrencyUnit() const { return Text("currencyUnit"); }
    Kwd::Base::String GetDiscountPrice() const { return Text("discountPrice"); }
    Kwd::Base::String GetCouponName() const { return Text("couponName"); }
    Kwd::Base::String GetAvailablePeriodStartDate() const { return Text("availablePeriodStartDate"); }
    Kwd::Base::String GetAvailablePeriodEndDate() const { return Text("availablePeriodEndDate"); }
};

class CGostraRespSpecLogin : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetUserId() const { return Text("userID"); }
};

class CGostraRespSpecJoinRegister : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetUserId() const { return Text("userID"); }
    Kwd::Base::String GetIranDebitUrl() const { return Text("iranDebitUrl"); }
};

// One card company of the searchCard answer.
class CGostraRespSpecSearchCardElement : public CGostraRespSpecElementBase {
public:
    Kwd::Base::String GetCardCompany() const { return Text("cardCompany"); }
    Kwd::Base::String GetCardCompanyCode() const { return Text("cardCompanyCode"); }
};

// The card companies, in the server's order; a copy holds copies of the elements.
class CGostraRespSpecSearchCardList : public CGostraRespSpecBase {
public:
    CGostraRespSpecSearchCardList() = default;
    CGostraRespSpecSearchCardList(const CGostraRespSpecSearchCardList& other);
    std::unique_ptr<CGostraRespSpecElementBase> NewElement() const override
    {
        return std::make_unique<CGostraRespSpecSearchCardElement>();
    }
};

class CGostraRespSpecCountrySearch : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetCountryUrl() const { return Text("countryURL"); }
    Kwd::Base::String GetCountryCode() const { return Text("countryCode"); }
    Kwd::Base::String GetDescription() const { return Text("description"); }
};

// One notice of the server's: its category (type), id, texts, pictures and what its buttons do.
class CGostraRespSpecGetNotificationElement : public CGostraRespSpecElementBase {
public:
    Kwd::Base::String GetNotificationType() const { return Text("notificationType"); }
    Kwd::Base::String GetNotificationId() const { return Text("notificationID"); }
    Kwd::Base::String GetNotificationHeaderVal() const { return Text("notificationHeader"); }
    Kwd::Base::String GetNotificationVal() const { return Text("notification"); }
    Kwd::Base::String GetPromotionImgUrl() const { return Text("promotionImgUrl"); }
    Kwd::Base::String GetSystemCheckImgUrl() const { return Text("systemCheckImgUrl"); }
    Kwd::Base::String GetProductSetId() const { return Text("productSetID"); }
    Kwd::Base::String GetPromotionType() const { return Text("promotionType"); }
    Kwd::Base::String GetEventType() const { return Text("eventType"); }
    Kwd::Base::String GetYesOkEvent() const { return Text("yesEvent"); }
    Kwd::Base::String GetNoEvent() const { return Text("noEvent"); }
    Kwd::Base::String GetYesUrl() const { return Text("yesUrl"); }
    Kwd::Base::String GetNoUrl() const { return Text("noUrl"); }
};

class CGostraRespSpecGetNotification : public CGostraRespSpecBase {
public:
    std::unique_ptr<CGostraRespSpecElementBase> NewElement() const override
    {
        return std::make_unique<CGostraRespSpecGetNotificationElement>();
    }
};

// One product as its detail answers describe it (productDetail, purchaseDetail(Ex) and the
// GUID details). Numbers the server garbles read as 0; sizes stay as sent (the download
// road refuses those it cannot mean).
class CGostraRespSpecProductDetailBase : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetProductId() const { return Text("productID"); }
    Kwd::Base::String GetProductName() const { return Text("productName"); }
    Kwd::Base::String GetProductImgUrl() const { return Text("productImgUrl"); }
    Kwd::Base::String GetSellerName() const { return Text("sellerName"); }
    Kwd::Base::String GetSellerId() const { return Text("sellerID"); }
    Kwd::Base::String GetGuid() const { return Text("GUID"); }
    Kwd::Base::String GetVersion() const { return Text("version"); }
    Kwd::Base::String GetOrderId() const { return Text("orderID"); }
    Kwd::Base::String GetRestrictedAge() const { return Text("restrictedAge"); }
    Kwd::Base::String GetContentGradeImgUrl() const { return Text("contentGradeImgUrl"); }
    Kwd::Base::String GetSellingPrice() const { return Text("sellingPrice"); }
    Kwd::Base::String GetReducePrice() const { return Text("reducePrice"); }
    Kwd::Base::String GetCurrencyUnit() const { return Text("currencyUnit"); }
    EGostraXmlContentTypeAttr GetContentType() const;
    int GetAverageRating() const;
    int GetLoadType() const;
    int GetProductCommentCount() const;
    bool GetNameCheckFlag() const { return Value("nameCheckFlag") == "Y"; }
    bool GetBundleFlag() const { return Value("bundleFlag") == "Y"; }
    bool GetDiscountFlag() const { return Value("discountFlag") == "Y"; }
    // How the product may be paid for: operator billing (for the operators of the list,
    // "MCCMNC" items separated by ","), premium SMS, card, and the CyberCash providers and
    // prepaid cards (lists, empty for none).
    bool GetOperatorBillingFlag() const { return Value("operatorBillingFlag") == "Y"; }
    Kwd::Base::String GetOperatorList() const { return Text("operatorList"); }
    bool GetPsmsFlag() const { return Value("psmsFlag") == "Y"; }
    bool GetCreditCardFlag() const { return Value("creditCardFlag") == "Y"; }
    Kwd::Base::String GetCyberCashProviderList() const { return Text("cyberCashProviderList"); }
    Kwd::Base::String GetPrepaidCardList() const { return Text("prepaidCardList"); }
    double GetRealContentSize() const;
    double GetInstallSize() const;
};

class CGostraRespSpecProductDetails : public CGostraRespSpecProductDetailBase {};

// One bought product's detail with its order: the price paid against the normal one, the
// voucher, the payment method's text and the day it was bought. The update mark is cleared
// once the update has been asked for.
class CGostraRespSpecPurchaseDetail : public CGostraRespSpecProductDetailBase {
public:
    Kwd::Base::String GetNormalPrice() const { return Text("normalPrice"); }
    Kwd::Base::String GetPaymentAmount() const { return Text("paymentAmount"); }
    Kwd::Base::String GetCouponName() const { return Text("couponName"); }
    Kwd::Base::String GetSettlementType() const { return Text("settlementType"); }
    Kwd::Base::String GetPurchaseDate() const { return Text("purchaseDate"); }
    Kwd::Base::String GetCompatibleOs() const { return Text("compatibleOS"); }
    bool IsBundle() const { return Value("bundleYN") == "Y"; }
    bool GetUpdateFlag() const;
    void SetUpdateFlag(bool v) { updateCleared_ = !v; }

private:
    bool updateCleared_ = false;
};

// The self-upgrade check's answer (checkAppUpgrade); its numbers and flags are read by name.
class CGostraRespSpecCheckAppUpgrade : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetContentSizeLimitation() const { return Text("ContentSizeLimitation"); }
    // "unc", "open" or another client type.
    Kwd::Base::String GetClientType() const { return Text("ClientType"); }
    Kwd::Base::String GetDisclaimerVersion() const { return Text("DisclaimerVersion"); }
    Kwd::Base::String GetFlexibleTabName() const { return Text("FlexibleTabName"); }
    Kwd::Base::String GetQdvConfigurationId() const { return Text("QdvConfigurationId"); }
    // The download addresses of the store client and of the agent.
    Kwd::Base::String GetQdvUrl() const { return Text("qdvUrl"); }
    Kwd::Base::String GetBdUrl() const { return Text("bdUrl"); }
};

// The download address of a product (download, downloadEx).
class CGostraRespSpecDownloadUri : public CGostraRespSpecBase {
public:
    Kwd::Base::String GetProductId() const { return Text("productID"); }
    Kwd::Base::String GetDownloadUri() const { return Text("downloadURI"); }
    Kwd::Base::String GetProductName() const { return Text("productName"); }
    // Sizes in bytes as sent; 0 when the answer has none.
    double GetContentsSize() const;
    double GetInstallSize() const;
};

// A copy of an answer as the response class `T`, which the caller keeps.
template <typename T>
std::unique_ptr<T> GostraCopyResponse(const CGostraRespSpecBase& from)
{
    auto copy = std::make_unique<T>();
    copy->CopyFrom(from);
    return copy;
}

// The response object that belongs to a function: product lists, login, join, country
// search, notifications, or the plain base.
std::unique_ptr<CGostraRespSpecBase> GostraNewResponseFor(EGostraXmlFunctionId id);
// True for the functions whose answers carry account or payment data: never logged.
bool GostraIsPrivateFunction(EGostraXmlFunctionId id);
