#pragma once

#include "kwd/base/collection/templates.h"
#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "protocol/gostra_protocol_types.h"

// The keys of a view's inputs (and of the answers it hands back).
enum GostraViewParamKey : std::int32_t {
    VP_CATEGORY_ID = 100000,
    VP_CATEGORY_SORT_STRING = 100001,
    VP_CATEGORY_NAME = 100002,
    VP_PRODUCT_ID = 100003,
    VP_PRODUCT_NAME = 100004,
    VP_PRODUCT_IMAGE_URL = 100005,
    VP_BILLING_PRODUCT_IMAGE_URL = 100006,
    VP_HEADER_NUMBER = 100007,
    VP_SELLER_NAME = 100008,
    VP_SELLER_ID = 100009,
    VP_SELLING_PRICE = 100010,
    VP_CURRENCY_UNIT = 100011,
    VP_CONTENT_TYPE = 100012,
    VP_SCREENSHOT_URL_TEMPLATE = 100013,
    VP_SCREENSHOT_COUNT = 100014,
    VP_SCREENSHOT_LIST_FLAG = 100015,
    VP_SCREENSHOT_INDEX = 100016,
    VP_COMMENT_ID = 100017,
    VP_ORDER_ID = 100018,
    VP_BUNDLE_ORDER_ID = 100019,
    VP_COUPON_ID = 100020,
    VP_USER_ID = 100021,
    VP_EMAIL_ID = 100022,
    VP_PASSWORD = 100023,
    VP_BIRTH_DAY = 100024,
    VP_BIRTH_MONTH = 100025,
    VP_BIRTH_YEAR = 100026,
    VP_EMAIL_CHECK = 100027,
    VP_GUID = 100028,
    VP_PRODUCT_SET_ID = 100029,
    VP_PRODUCT_SET_NAME = 100030,
    VP_PAY_CREDIT_CARD = 100033,
    VP_PAY_PREMIUM_SMS = 100034,
    VP_PAY_CYBER_CASH = 100035,
    VP_PAY_PREPAID_CARD = 100036,
    VP_PAY_OPERATOR_BILL = 100037,
    VP_PAYMENT_SELECT_PRICE = 100038,
    VP_PHONE_BILL_PRICE = 100039,
    VP_RETURN_VALUE_ID = 100040,
    VP_ERROR_CODE = 100041,
    VP_MESSAGE_TEXT = 100042,
    VP_DOWNLOAD_URI = 100043,
    VP_DISCOUNT_FLAG = 100044,
    VP_REDUCED_PRICE = 100045,
    VP_COUPON_APPLIED_PRICE = 100046,
    VP_DISCOUNT_PHONE_BILL_FLAG = 100047,
    VP_DISCOUNT_PHONE_BILL_PRICE = 100048,
    VP_DETAIL_SOURCE = 100049,
    VP_PSMS_RANDOM_KEY_TEXT = 100050,
    VP_PAYMENT_ITEM_ID = 100051,
    VP_CYBER_CASH = 100052,
    VP_CYBER_CASH_INPUT_1 = 100053,
    VP_CYBER_CASH_INPUT_2 = 100054,
    VP_PREPAID_CARD_LIST = 100055,
    VP_PREPAID_CARD_NUMBER = 100056,
    VP_PREPAID_CARD_TEXT = 100057,
    VP_CARD_SECURITY_CODE = 100058,
    VP_SNS_LINK = 100059,
    VP_SNS_SERVICE = 100060,
    VP_SNS_POSTED_TEXT = 100061,
    VP_DIRECT_BILL_TEXT = 100062,
    VP_LOAD_TYPE = 100063,
    VP_AVERAGE_RATING = 100064,
    VP_PRODUCT_GUID = 100066,
    VP_OPT_BILL_LIST = 100072,
    VP_OPT_BILL_FLAG = 100073,
    VP_POPUP_TITLE = 100074,
    VP_POPUP_MESSAGE = 100075,
    VP_POPUP_FIRST_BUTTON = 100076,
    VP_POPUP_SECOND_BUTTON = 100077,
    VP_NOTI_ID = 100078,
    VP_NOTI_TYPE = 100079,
    VP_NOTI_HEADER = 100080,
    VP_NOTI_BODY = 100081,
    VP_NOTI_IMAGE_URL = 100082,
    VP_NOTI_EVENT_TYPE = 100083,
    VP_NOTI_YES_EVENT = 100084,
    VP_NOTI_NO_EVENT = 100085,
    VP_NOTI_YES_URL = 100086,
    VP_NOTI_NO_URL = 100087,
    VP_RELOAD_ON_BACK = 100088,
    VP_CARD_TYPE = 100092,
    VP_CARD_TYPE_NAME = 100093,
    VP_CARD_NUMBER = 100094,
    VP_CARD_EXPIRY_YEAR = 100095,
    VP_CARD_EXPIRY_MONTH = 100096,
    VP_SORT_ORDER = 100097,
    VP_GENDER = 100098,
    VP_INSTALL_LOCATION_FLAG = 100099,
    VP_FROM_WISH_LIST = 100100,
    VP_PSMS_PAYMENT_INFO_TEXT = 100101,
    VP_KOREAN_PSMS_FIRST = 100102,
    VP_KOREAN_PSMS_SECOND = 100103,
    VP_SORT_ALTERNATIVE = 100104,
    VP_PSMS_TERMS_TEXT = 100105,
    VP_KOREAN_PSMS_MODE = 100107,
    VP_KOREAN_PSMS_EXTRA_1 = 100108,
    VP_KOREAN_PSMS_EXTRA_2 = 100109,
    VP_RENTAL_TERM_LIST = 100089,
    VP_RENTAL_TERM_PRICE = 100090,
};

// A view's inputs: keys to values, every value kept as text, read back with the parse of
// the kind asked for.
class GostraViewParam : public Kwd::Base::Object {
public:
    GostraViewParam();
    ~GostraViewParam() override = default;

    result AddParam(GostraViewParamKey key, const Kwd::Base::String& value);
    result AddParam(GostraViewParamKey key, const wchar_t* value) { return AddParam(key, Kwd::Base::String(value)); }
    result AddParam(GostraViewParamKey key, int value);
    result AddParam(GostraViewParamKey key, bool value);
    result AddParam(GostraViewParamKey key, double value);
    result GetParam(GostraViewParamKey key, Kwd::Base::String& value) const;
    result GetParam(GostraViewParamKey key, int& value) const;
    result GetParam(GostraViewParamKey key, double& value) const;
    result GetParam(GostraViewParamKey key, bool& value) const;
    bool HasParam(GostraViewParamKey key) const;
    result RemoveParam(GostraViewParamKey key);
    // Overwrites the value where it lies, then removes it: for secrets, which must not stay
    // behind in freed memory. Absent keys are fine.
    void WipeParam(GostraViewParamKey key);
    void RemoveAllParam();
    int Count() const { return map_.GetCount(); }
    result Clone(const GostraViewParam& other);

private:
    Kwd::Base::Collection::HashMapT<GostraViewParamKey, Kwd::Base::String> map_;
};

// Overwrites a secret text in place and empties it.
void GostraWipeText(Kwd::Base::String& text);
