#pragma once

#include <cstdint>

#include "kwd/base/object.h"
#include "kwd/result.h"

// The store speaks the platform's results, as apps do.
using Kwd::RequestId;
using Kwd::result;

// The store protocol's numbers: functions, content types, local error codes.
enum EGostraXmlFunctionId : std::uint8_t {
    EGOSTRA_FUNC_CATEGORY_PRODUCT_LIST = 2,
    EGOSTRA_FUNC_NEW_PRODUCT_LIST = 3,
    EGOSTRA_FUNC_FREE_PRODUCT_LIST = 4,
    EGOSTRA_FUNC_PAID_PRODUCT_LIST = 5,
    EGOSTRA_FUNC_SEARCH_PRODUCT_LIST = 6,
    EGOSTRA_FUNC_RECOMMEND_PRODUCT_LIST = 7,
    EGOSTRA_FUNC_FLEXIBLE_CATEGORY_PRODUCT_LIST = 8,
    EGOSTRA_FUNC_PREPOST_PRODUCT_LIST = 9,
    EGOSTRA_FUNC_PRODUCT_DETAIL = 10,
    EGOSTRA_FUNC_PURCHASE_DETAIL = 15,
    EGOSTRA_FUNC_PURCHASE_DETAIL_EX = 16,
    EGOSTRA_FUNC_COUNTRY_SEARCH = 20,
    EGOSTRA_FUNC_GUID_PRODUCT_DETAIL = 25,
    EGOSTRA_FUNC_FEATURED_PRODUCT_LIST = 28,
    EGOSTRA_FUNC_CUSTOMER_BOUGHT_PRODUCT_LIST = 29,
    EGOSTRA_FUNC_GUID_PRODUCT_DETAIL_EX = 30,
    EGOSTRA_FUNC_COUNTRY_SEARCH_EX = 31,
    EGOSTRA_FUNC_UPGRADE_LIST_EX = 33,
    EGOSTRA_FUNC_DOWNLOAD_EX = 34,
    EGOSTRA_FUNC_PURCHASE_LIST_EX = 35,
    EGOSTRA_FUNC_CHECK_APP_UPGRADE = 36,
    EGOSTRA_FUNC_SELLER_PRODUCT_LIST = 39,
    EGOSTRA_FUNC_PROMOTION_BANNER_LIST = 40,
    EGOSTRA_FUNC_GET_NOTIFICATION = 41,
    EGOSTRA_FUNC_GET_PRODUCT_SET_LIST = 45,
    EGOSTRA_FUNC_RERARUZ_PURCHASE = 46,
    EGOSTRA_FUNC_DOWNLOAD = 50,
    EGOSTRA_FUNC_LOGIN = 68,
    EGOSTRA_FUNC_LOG_OUT = 69,
    EGOSTRA_FUNC_JOIN_REGISTER = 70,
    EGOSTRA_FUNC_TERM_INFORMATION = 71,
    EGOSTRA_FUNC_RESET_RERARUZ_SETTING = 74,
    EGOSTRA_FUNC_GET_QDV_CONFIGURATION = 76,
    EGOSTRA_FUNC_ENABLE_SMART = 77,
    EGOSTRA_FUNC_REGISTER_WEB_OTA_SERVICE = 79,
    EGOSTRA_FUNC_DEREGISTER_WEB_OTA_SERVICE = 80,
    EGOSTRA_FUNC_MAX = 80,
};

enum EGostraXmlContentTypeAttr : std::uint8_t {
    EGOSTRA_CONTENT_APPLICATION = 0,
    EGOSTRA_CONTENT_WIDGET = 1,
    EGOSTRA_CONTENT_JAVA = 2,
    EGOSTRA_CONTENT_AGENT = 3,
    EGOSTRA_CONTENT_THEME = 4,
    EGOSTRA_CONTENT_VKP_ANDROID = 5,
    EGOSTRA_CONTENT_WAC = 6,
    EGOSTRA_CONTENT_ADOBE_AIR = 7,
    EGOSTRA_CONTENT_FLASH = 8,
    EGOSTRA_CONTENT_WEB_APP = 9,
    EGOSTRA_CONTENT_FONT_TTF = 10,
    EGOSTRA_CONTENT_TTS = 11,
    EGOSTRA_CONTENT_ALL = 12,
    EGOSTRA_CONTENT_UNPARSED = 255,
};

// The sort orders of list requests.
enum EGostraXmlAlignTypeAttr : std::uint8_t {
    EGOSTRA_ALIGN_BEST_MATCH = 0,
    EGOSTRA_ALIGN_ALPHABETICAL = 1,
    EGOSTRA_ALIGN_ALPHABETICAL_ZA = 2,
    EGOSTRA_ALIGN_BESTSELLING = 3,
    EGOSTRA_ALIGN_LOW_PRICE = 4,
    EGOSTRA_ALIGN_HIGH_PRICE = 5,
    EGOSTRA_ALIGN_RECENT = 6,
    EGOSTRA_ALIGN_HIGH_RATING = 7,
    EGOSTRA_ALIGN_UPDATED = 8,
};

// The protocol's text of a sort order ("bestMatch" ... "updated"); "" for none.
const char* GostraAlignTypeText(EGostraXmlAlignTypeAttr order);

enum EGostraLocalErrorCode : std::uint32_t {
    EGOSTRA_LOCAL_ERR_UNKNOWN_STATUS = 0xFF00,
    EGOSTRA_LOCAL_ERR_SEND_FAILED = 0xFF01,
    EGOSTRA_LOCAL_ERR_ABORTED = 0xFF02,
    EGOSTRA_LOCAL_ERR_DECODE_FAILED = 0xFF03,
    EGOSTRA_LOCAL_ERR_0B = 0xFF0B,
    EGOSTRA_LOCAL_ERR_10 = 0xFF10,
    EGOSTRA_LOCAL_ERR_REDIRECTED = 0xFF16,
    EGOSTRA_LOCAL_ERR_UNRESOLVED = 0xFFFFFFFF,
};

// The protocol's name and numeric request id of a function, or null and 0 for an index that
// stands for none.
const char* GostraFunctionName(EGostraXmlFunctionId id);
int GostraFunctionRequestId(EGostraXmlFunctionId id);
// The index of a function by its numeric request id; false when none has it.
bool GostraFunctionByRequestId(int requestId, EGostraXmlFunctionId& id);
// "application", "widget" ... "all"; null for another value.
const char* GostraContentTypeText(EGostraXmlContentTypeAttr type);
