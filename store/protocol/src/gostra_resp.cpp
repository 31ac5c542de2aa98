#include "protocol/gostra_resp.h"

#include "protocol/gostra_purchase_resp.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

std::string Find(const GostraRespValues& values, const std::string& name)
{
    auto it = std::find_if(values.begin(), values.end(), [&](const auto& p) { return p.first == name; });
    return it == values.end() ? std::string() : it->second;
}

// A small decimal number, or the fallback for anything else (text, overflow, empty).
int SmallNumber(const std::string& text, int fallback, int low, int high)
{
    if (text.empty() || text.size() > 11) {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return fallback;
    }
    return static_cast<int>(value);
}

// A content type by its protocol text; anything else is unparsed.
EGostraXmlContentTypeAttr ContentTypeOf(const std::string& type)
{
    for (int t = EGOSTRA_CONTENT_APPLICATION; t <= EGOSTRA_CONTENT_ALL; ++t) {
        if (type == GostraContentTypeText(static_cast<EGostraXmlContentTypeAttr>(t))) {
            return static_cast<EGostraXmlContentTypeAttr>(t);
        }
    }
    return EGOSTRA_CONTENT_UNPARSED;
}

// A size in bytes as sent; text that is no number at all is 0.
double SizeNumber(const std::string& text)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || *end != '\0' ? 0.0 : value;
}

// The protocol's yes: "Y" (some answers write "1" or "true").
bool YesFlag(const std::string& text) { return text == "Y" || text == "y" || text == "1" || text == "true"; }

}  // namespace

std::string CGostraRespSpecElementBase::Value(const std::string& name) const { return Find(values_, name); }

std::string CGostraRespSpecBase::Value(const std::string& name) const { return Find(values_, name); }

void CGostraRespSpecProductElementBase::Take(GostraRespValues values)
{
    CGostraRespSpecElementBase::Take(std::move(values));
    averageRating = SmallNumber(Value("averageRating"), 0, 0, 10);
    discountFlag = Value("discountFlag") == "Y";
    contentType = ContentTypeOf(Value("contentType"));
}

void CGostraRespSpecPurchaseProductElement::Take(GostraRespValues values)
{
    CGostraRespSpecProductElementBase::Take(std::move(values));
    updateClsf_ = YesFlag(Value("updateClsf"));
}

double CGostraRespSpecPurchaseProductElement::GetContentsSize() const { return SizeNumber(Value("contentsSize")); }

double CGostraRespSpecPurchaseProductElement::GetInstallSize() const { return SizeNumber(Value("installSize")); }

int CGostraRespSpecPurchaseProductElement::GetLoadType() const { return SmallNumber(Value("loadType"), 0, 0, 255); }

bool CGostraRespSpecPurchaseProductElement::GetBundleFlag() const { return YesFlag(Value("bundle")); }

bool CGostraRespSpecPurchaseProductElement::GetTnbFlag() const { return YesFlag(Value("tnbYn")); }

bool CGostraRespSpecPurchaseProductElement::GetRentalFlag() const { return YesFlag(Value("rentalYn")); }

double CGostraRespSpecDownloadUri::GetContentsSize() const { return SizeNumber(Value("contentsSize")); }

double CGostraRespSpecDownloadUri::GetInstallSize() const { return SizeNumber(Value("installSize")); }

bool CGostraRespSpecPurchaseDetail::GetUpdateFlag() const { return !updateCleared_ && YesFlag(Value("updateClsf")); }

EGostraXmlContentTypeAttr CGostraRespSpecProductDetailBase::GetContentType() const
{
    return ContentTypeOf(Value("contentType"));
}

int CGostraRespSpecProductDetailBase::GetAverageRating() const { return SmallNumber(Value("averageRating"), 0, 0, 10); }

int CGostraRespSpecProductDetailBase::GetLoadType() const { return SmallNumber(Value("loadType"), 0, 0, 255); }

int CGostraRespSpecProductDetailBase::GetProductCommentCount() const
{
    return SmallNumber(Value("productCommentCount"), 0, 0, 2147483647);
}

double CGostraRespSpecProductDetailBase::GetRealContentSize() const { return SizeNumber(Value("realContentSize")); }

double CGostraRespSpecProductDetailBase::GetInstallSize() const { return SizeNumber(Value("installSize")); }

void CGostraRespSpecBase::CopyFrom(const CGostraRespSpecBase& other)
{
    SetTransactionId(other.GetTransactionId());
    SetFunctionId(other.GetFunctionId());
    SetResultCode(other.GetResultCode());
    SetErrorCode(other.GetErrorCode());
    SetEndNum(other.GetEndNum());
    for (const auto& [name, value] : other.Values()) {
        AddValue(name, value);
    }
    if (const auto* list = other.GetList()) {
        StartList();
        for (const auto& element : *list) {
            auto copy = NewElement();
            copy->Take(element->Values());
            AddElement(std::move(copy));
        }
    }
}

CGostraRespSpecSearchCardList::CGostraRespSpecSearchCardList(const CGostraRespSpecSearchCardList& other)
    : CGostraRespSpecBase()
{
    CopyFrom(other);
}

std::unique_ptr<CGostraRespSpecBase> GostraNewResponseFor(EGostraXmlFunctionId id)
{
    switch (id) {
        case EGOSTRA_FUNC_CATEGORY_PRODUCT_LIST:
        case EGOSTRA_FUNC_NEW_PRODUCT_LIST:
        case EGOSTRA_FUNC_FREE_PRODUCT_LIST:
        case EGOSTRA_FUNC_PAID_PRODUCT_LIST:
        case EGOSTRA_FUNC_SEARCH_PRODUCT_LIST:
        case EGOSTRA_FUNC_RECOMMEND_PRODUCT_LIST:
        case EGOSTRA_FUNC_FLEXIBLE_CATEGORY_PRODUCT_LIST:
        case EGOSTRA_FUNC_PREPOST_PRODUCT_LIST:
        case EGOSTRA_FUNC_FEATURED_PRODUCT_LIST:
        case EGOSTRA_FUNC_CUSTOMER_BOUGHT_PRODUCT_LIST:
        case EGOSTRA_FUNC_GET_PRODUCT_SET_LIST:
        case EGOSTRA_FUNC_UPGRADE_LIST_EX:
        case EGOSTRA_FUNC_SELLER_PRODUCT_LIST: return std::make_unique<CGostraRespSpecProductList>();
        case EGOSTRA_FUNC_PURCHASE_LIST_EX: return std::make_unique<CGostraRespSpecPurchaseProductList>();
        case EGOSTRA_FUNC_PURCHASE_DETAIL: return std::make_unique<CGostraRespSpecPurchaseDetail>();
        case EGOSTRA_FUNC_LOGIN: return std::make_unique<CGostraRespSpecLogin>();
        case EGOSTRA_FUNC_JOIN_REGISTER: return std::make_unique<CGostraRespSpecJoinRegister>();
        case EGOSTRA_FUNC_SEARCH_CARD: return std::make_unique<CGostraRespSpecSearchCardList>();
        case EGOSTRA_FUNC_COUNTRY_SEARCH:
        case EGOSTRA_FUNC_COUNTRY_SEARCH_EX: return std::make_unique<CGostraRespSpecCountrySearch>();
        case EGOSTRA_FUNC_GET_NOTIFICATION: return std::make_unique<CGostraRespSpecGetNotification>();
        case EGOSTRA_FUNC_PRODUCT_DETAIL:
        case EGOSTRA_FUNC_PURCHASE_DETAIL_EX:
        case EGOSTRA_FUNC_GUID_PRODUCT_DETAIL:
        case EGOSTRA_FUNC_GUID_PRODUCT_DETAIL_EX: return std::make_unique<CGostraRespSpecProductDetails>();
        case EGOSTRA_FUNC_DOWNLOAD:
        case EGOSTRA_FUNC_DOWNLOAD_EX: return std::make_unique<CGostraRespSpecDownloadUri>();
        case EGOSTRA_FUNC_CHECK_APP_UPGRADE: return std::make_unique<CGostraRespSpecCheckAppUpgrade>();
        case EGOSTRA_FUNC_INITIATE_PSMS_PURCHASE_NS: return std::make_unique<CGostraRespSpecInitiatePSMSPurchaseNS>();
        case EGOSTRA_FUNC_CONFIRM_SMS_PURCHASE_NS:
        case EGOSTRA_FUNC_PREPAID_CARD_PURCHASE:
        case EGOSTRA_FUNC_CYBER_CASH_PURCHASE: return std::make_unique<CGostraRespSpecPurchase>();
        case EGOSTRA_FUNC_REGISTER_PREPAID_CARD: return std::make_unique<CGostraRespSpecRegisterPrepaidCard>();
        case EGOSTRA_FUNC_CHECK_PREPAID_CARD: return std::make_unique<CGostraRespSpecCheckPrepaidCard>();
        case EGOSTRA_FUNC_INITIATE_OPT_BILLING_PURCHASE:
            return std::make_unique<CGostraRespSpecInitiateOptBillingPurchase>();
        case EGOSTRA_FUNC_CONFIRM_OPT_BILLING_PURCHASE:
            return std::make_unique<CGostraRespSpecConfirmOptBillingPurchase>();
        case EGOSTRA_FUNC_MICRO_PURCHASE: return std::make_unique<CGostraRespSpecMicroPurchase>();
        default: return std::make_unique<CGostraRespSpecBase>();
    }
}

bool GostraIsPrivateFunction(EGostraXmlFunctionId id)
{
    switch (id) {
        case EGOSTRA_FUNC_LOGIN:
        case EGOSTRA_FUNC_JOIN_REGISTER:
        case EGOSTRA_FUNC_PURCHASE_DETAIL:
        case EGOSTRA_FUNC_PURCHASE_DETAIL_EX:
        case EGOSTRA_FUNC_PURCHASE_LIST_EX:
        case EGOSTRA_FUNC_RESET_RERARUZ_SETTING:
        case EGOSTRA_FUNC_CREDIT_CARD_REGISTER:
        case EGOSTRA_FUNC_NAME_AUTH_SETTING:
        case EGOSTRA_FUNC_RERARUZ_PURCHASE:
        case EGOSTRA_FUNC_INITIATE_PSMS_PURCHASE_NS:
        case EGOSTRA_FUNC_CONFIRM_SMS_PURCHASE_NS:
        case EGOSTRA_FUNC_CYBER_CASH_PURCHASE:
        case EGOSTRA_FUNC_REGISTER_PREPAID_CARD:
        case EGOSTRA_FUNC_PREPAID_CARD_PURCHASE:
        case EGOSTRA_FUNC_CHECK_PREPAID_CARD:
        case EGOSTRA_FUNC_INITIATE_OPT_BILLING_PURCHASE:
        case EGOSTRA_FUNC_CONFIRM_OPT_BILLING_PURCHASE:
        case EGOSTRA_FUNC_MICRO_PURCHASE:
        case EGOSTRA_FUNC_DOWNLOAD:
        case EGOSTRA_FUNC_DOWNLOAD_EX: return true;
        default: return false;
    }
}
