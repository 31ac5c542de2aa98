#include "protocol/gostra_protocol_types.h"

#include <cstddef>

namespace {

struct FunctionRow {
    EGostraXmlFunctionId id;
    int requestId;
    const char* name;
};

// clang-format off
constexpr FunctionRow kFunctions[] = {
    {EGOSTRA_FUNC_CATEGORY_PRODUCT_LIST, 2030, "categoryProductList"},
    {EGOSTRA_FUNC_NEW_PRODUCT_LIST, 2033, "newProductList"},
    {EGOSTRA_FUNC_FREE_PRODUCT_LIST, 2034, "freeProductList"},
    {EGOSTRA_FUNC_PAID_PRODUCT_LIST, 2035, "paidProductList"},
    {EGOSTRA_FUNC_SEARCH_PRODUCT_LIST, 2036, "searchProductList"},
    {EGOSTRA_FUNC_RECOMMEND_PRODUCT_LIST, 2037, "recommendProductList"},
    {EGOSTRA_FUNC_FLEXIBLE_CATEGORY_PRODUCT_LIST, 2038, "flexibleCategoryProductList"},
    {EGOSTRA_FUNC_PREPOST_PRODUCT_LIST, 2039, "prepostProductList"},
    {EGOSTRA_FUNC_PRODUCT_DETAIL, 2080, "productDetail"},
    {EGOSTRA_FUNC_PURCHASE_DETAIL, 2150, "purchaseDetail"},
    {EGOSTRA_FUNC_PURCHASE_DETAIL_EX, 2160, "purchaseDetailEx"},
    {EGOSTRA_FUNC_COUNTRY_SEARCH, 2200, "countrySearch"},
    {EGOSTRA_FUNC_GUID_PRODUCT_DETAIL, 2232, "guidProductDetail"},
    {EGOSTRA_FUNC_FEATURED_PRODUCT_LIST, 2235, "featuredProductList"},
    {EGOSTRA_FUNC_CUSTOMER_BOUGHT_PRODUCT_LIST, 2236, "customerBoughtProductList"},
    {EGOSTRA_FUNC_GUID_PRODUCT_DETAIL_EX, 2239, "guidProductDetailEx"},
    {EGOSTRA_FUNC_SEARCH_CARD, 2230, "searchCard"},
    {EGOSTRA_FUNC_COUNTRY_SEARCH_EX, 2300, "countrySearchEx"},
    {EGOSTRA_FUNC_UPGRADE_LIST_EX, 2302, "upgradeListEx"},
    {EGOSTRA_FUNC_DOWNLOAD_EX, 2303, "downloadEx"},
    {EGOSTRA_FUNC_PURCHASE_LIST_EX, 2304, "purchaseListEx"},
    {EGOSTRA_FUNC_CHECK_APP_UPGRADE, 2306, "checkAppUpgrade"},
    {EGOSTRA_FUNC_SELLER_PRODUCT_LIST, 2310, "sellerProductList"},
    {EGOSTRA_FUNC_PROMOTION_BANNER_LIST, 2320, "promotionBannerList"},
    {EGOSTRA_FUNC_GET_NOTIFICATION, 2340, "getNotification"},
    {EGOSTRA_FUNC_GET_PRODUCT_SET_LIST, 2238, "getProductSetList"},
    {EGOSTRA_FUNC_RERARUZ_PURCHASE, 3010, "ReraruzPurchase"},
    {EGOSTRA_FUNC_INITIATE_PSMS_PURCHASE_NS, 3020, "InitiatePSMSPurchaseNS"},
    {EGOSTRA_FUNC_MO_DELIVERY_RESULT, 3021, "MODeliveryResult"},
    {EGOSTRA_FUNC_CONFIRM_SMS_PURCHASE_NS, 3030, "ConfirmSMSPurchaseNS"},
    {EGOSTRA_FUNC_DOWNLOAD, 3040, "download"},
    {EGOSTRA_FUNC_CYBER_CASH_PURCHASE, 3110, "CyberCashPurchase"},
    {EGOSTRA_FUNC_REGISTER_PREPAID_CARD, 3120, "registerPrepaidCard"},
    {EGOSTRA_FUNC_PREPAID_CARD_PURCHASE, 3130, "PrepaidCardPurchase"},
    {EGOSTRA_FUNC_CHECK_PREPAID_CARD, 3140, "checkPrepaidCard"},
    {EGOSTRA_FUNC_INITIATE_OPT_BILLING_PURCHASE, 3150, "InitiateOptBillingPurchase"},
    {EGOSTRA_FUNC_CONFIRM_OPT_BILLING_PURCHASE, 3160, "ConfirmOptBillingPurchase"},
    {EGOSTRA_FUNC_MICRO_PURCHASE, 3200, "MicroPurchase"},
    {EGOSTRA_FUNC_CUSTOMER_COUPON_REGISTER, 4030, "customerCouponRegister"},
    {EGOSTRA_FUNC_LOGIN, 5010, "login"},
    {EGOSTRA_FUNC_LOG_OUT, 5020, "logOut"},
    {EGOSTRA_FUNC_JOIN_REGISTER, 5050, "joinRegister"},
    {EGOSTRA_FUNC_TERM_INFORMATION, 5060, "termInformation"},
    {EGOSTRA_FUNC_CREDIT_CARD_REGISTER, 5090, "creditCardRegister"},
    {EGOSTRA_FUNC_RESET_RERARUZ_SETTING, 5092, "resetReraruzSetting"},
    {EGOSTRA_FUNC_NAME_AUTH_SETTING, 5093, "nameAuthSetting"},
    {EGOSTRA_FUNC_GET_QDV_CONFIGURATION, 5094, "getQdvConfiguration"},
    {EGOSTRA_FUNC_ENABLE_SMART, 5095, "enableSmart"},
    {EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE, 6010, "registerWebOTAService"},
    {EGOSTRA_FUNC_DEREGISTER_WEB_OTA_SERVICE, 6011, "deregisterWebOTAService"},
};

constexpr const char* kContentTypes[] = {
    "application", "widget", "java", "agent", "theme", "VKPAndroid", "WAC",
    "adobe_air", "flash", "WebApp", "content@font/ttf", "content@application/vnd.svox.tts", "all",
};
// clang-format on

const FunctionRow* Find(EGostraXmlFunctionId id)
{
    for (const FunctionRow& row : kFunctions) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

const char* GostraFunctionName(EGostraXmlFunctionId id)
{
    const FunctionRow* row = Find(id);
    return row ? row->name : nullptr;
}

int GostraFunctionRequestId(EGostraXmlFunctionId id)
{
    const FunctionRow* row = Find(id);
    return row ? row->requestId : 0;
}

bool GostraFunctionByRequestId(int requestId, EGostraXmlFunctionId& id)
{
    for (const FunctionRow& row : kFunctions) {
        if (row.requestId == requestId) {
            id = row.id;
            return true;
        }
    }
    return false;
}

const char* GostraContentTypeText(EGostraXmlContentTypeAttr type)
{
    return type < sizeof kContentTypes / sizeof kContentTypes[0] ? kContentTypes[type] : nullptr;
}

const char* GostraAlignTypeText(EGostraXmlAlignTypeAttr order)
{
    static const char* const texts[] = {"bestMatch", "alphabetical", "alphabeticalZA", "bestselling", "lowPrice",
                                        "highPrice", "recent",       "highRating",     "updated"};
    return order < sizeof texts / sizeof texts[0] ? texts[order] : "";
}
