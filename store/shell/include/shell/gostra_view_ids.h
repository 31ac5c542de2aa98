#pragma once

#include <cstdint>

// The numbers every store screen is known by: forms, popups, return values, buttons and the
// application's own bitmaps.

using GostraFormId = std::int16_t;   // 1000 to 1060
using GostraPopupId = std::int16_t;  // 2000 to 2024; -1 names whichever popup is open
using GostraReturnValueId = std::int16_t;
using GostraBitmapId = int;  // 13000 to 13102

inline constexpr GostraFormId GOSTRA_FORM_SPLASH = 1000;
inline constexpr GostraFormId GOSTRA_FORM_UPGRADE = 1001;
inline constexpr GostraFormId GOSTRA_FORM_ZARADIRUR_COORDINATE = 1002;
inline constexpr GostraFormId GOSTRA_FORM_FEATURED_LIST = 1003;
inline constexpr GostraFormId GOSTRA_FORM_TOP_LIST = 1004;
inline constexpr GostraFormId GOSTRA_FORM_CATEGORY_LIST = 1005;
inline constexpr GostraFormId GOSTRA_FORM_CATEGORY_PRODUCT_LIST = 1007;
inline constexpr GostraFormId GOSTRA_FORM_SEARCH_LIST = 1008;
inline constexpr GostraFormId GOSTRA_FORM_PRODUCT_DETAIL = 1009;
inline constexpr GostraFormId GOSTRA_FORM_GUID_PRODUCT_DETAIL = 1010;
inline constexpr GostraFormId GOSTRA_FORM_PRODUCT_SET_LIST = 1011;
inline constexpr GostraFormId GOSTRA_FORM_COMMENT_LIST = 1012;
inline constexpr GostraFormId GOSTRA_FORM_MY_PAGE = 1016;
inline constexpr GostraFormId GOSTRA_FORM_PURCHASED_LIST = 1017;
inline constexpr GostraFormId GOSTRA_FORM_PURCHASED_DETAIL = 1018;
inline constexpr GostraFormId GOSTRA_FORM_RECOMMENDED_LIST = 1019;
inline constexpr GostraFormId GOSTRA_FORM_PROBLEM_REPORT = 1020;
inline constexpr GostraFormId GOSTRA_FORM_BUNDLE_PRODUCT_LIST = 1030;
inline constexpr GostraFormId GOSTRA_FORM_ACCOUNT_REGISTER = 1024;
inline constexpr GostraFormId GOSTRA_FORM_PAYMENT_REGISTER = 1025;
inline constexpr GostraFormId GOSTRA_FORM_LOGIN_CONFIRM = 1031;
inline constexpr GostraFormId GOSTRA_FORM_DISCLAIMER = 1032;
inline constexpr GostraFormId GOSTRA_FORM_INTEGRATED_BILLING = 1043;
inline constexpr GostraFormId GOSTRA_FORM_ABOUT = 1034;
inline constexpr GostraFormId GOSTRA_FORM_TERMS = 1035;
inline constexpr GostraFormId GOSTRA_FORM_MINI_PRODUCT_LIST = 1036;
inline constexpr GostraFormId GOSTRA_FORM_MINI_PRODUCT_DETAIL = 1037;
inline constexpr GostraFormId GOSTRA_FORM_SELLER_ITEMS_LIST = 1048;
inline constexpr GostraFormId GOSTRA_FORM_NAME_AUTH = 1055;
inline constexpr GostraFormId GOSTRA_FORM_PREPOST_PRODUCT_LIST = 1054;
inline constexpr GostraFormId GOSTRA_FORM_WEB_OTA_PROCESSING = 1060;
inline constexpr GostraFormId GOSTRA_FORM_FIRST = 1000;
inline constexpr GostraFormId GOSTRA_FORM_LAST = 1060;

inline constexpr GostraPopupId GOSTRA_POPUP_ANY = -1;
inline constexpr GostraPopupId GOSTRA_POPUP_WAIT = 2000;
inline constexpr GostraPopupId GOSTRA_POPUP_ERROR = 2003;
inline constexpr GostraPopupId GOSTRA_POPUP_SNS_SHARE = 2005;
inline constexpr GostraPopupId GOSTRA_POPUP_YES_NO = 2007;
inline constexpr GostraPopupId GOSTRA_POPUP_ADD_TO_WISHLIST = 2009;
inline constexpr GostraPopupId GOSTRA_POPUP_ZIROZUV_IDIR_NOTI = 2011;
inline constexpr GostraPopupId GOSTRA_POPUP_NOTIFICATION = 2012;
inline constexpr GostraPopupId GOSTRA_POPUP_SIGN_IN = 2015;
inline constexpr GostraPopupId GOSTRA_POPUP_SORT_BY = 2016;
inline constexpr GostraPopupId GOSTRA_POPUP_GENDER_SELECT = 2017;
inline constexpr GostraPopupId GOSTRA_POPUP_CHANGE_INSTALL_LOCATION = 2018;
inline constexpr GostraPopupId GOSTRA_POPUP_RESTRICTED_AGE_WARNING = 2019;
inline constexpr GostraPopupId GOSTRA_POPUP_CARRIER_SELECT = 2024;

// What a closing view reports to its opener.
inline constexpr GostraReturnValueId GOSTRA_RETURN_NONE = 7000;
// The integrated billing form has bought the product: order and download address handed down.
inline constexpr GostraReturnValueId GOSTRA_RETURN_PURCHASED = 7002;
inline constexpr GostraReturnValueId GOSTRA_RETURN_RESTART_WITH_SERVER_SETTINGS = 7012;
inline constexpr GostraReturnValueId GOSTRA_RETURN_UPGRADE_NOW = 7013;
inline constexpr GostraReturnValueId GOSTRA_RETURN_LEAVE_TO_BOTTOM = 7016;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NEW_TERMS = 7019;
inline constexpr GostraReturnValueId GOSTRA_RETURN_SHARE_YES = 7022;
inline constexpr GostraReturnValueId GOSTRA_RETURN_SHARE_NO = 7023;
inline constexpr GostraReturnValueId GOSTRA_RETURN_SIGN_IN = 7029;
inline constexpr GostraReturnValueId GOSTRA_RETURN_TERMS_ACCEPTED = 7042;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NOTICE_CONFIRMED = 7043;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NOTI_NEXT = 7044;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NOTI_LEAVE = 7045;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NOTI_NEXT_AFTER_LINK = 7046;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NOTI_PROMOTION = 7047;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NOTI_DISCLAIMER = 7048;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NOTI_SYSTEM_LEAVE = 7049;
inline constexpr GostraReturnValueId GOSTRA_RETURN_MALE = 7056;
inline constexpr GostraReturnValueId GOSTRA_RETURN_FEMALE = 7057;
inline constexpr GostraReturnValueId GOSTRA_RETURN_INSTALL_ELSEWHERE_YES = 7058;
inline constexpr GostraReturnValueId GOSTRA_RETURN_INSTALL_ELSEWHERE_NO = 7059;
inline constexpr GostraReturnValueId GOSTRA_RETURN_WISHLIST_YES = 7068;
inline constexpr GostraReturnValueId GOSTRA_RETURN_WISHLIST_NO = 7069;
inline constexpr GostraReturnValueId GOSTRA_RETURN_YES = 7073;
inline constexpr GostraReturnValueId GOSTRA_RETURN_NO = 7074;
inline constexpr GostraReturnValueId GOSTRA_RETURN_CARRIER_SKT = 7080;
inline constexpr GostraReturnValueId GOSTRA_RETURN_CARRIER_KT = 7081;
inline constexpr GostraReturnValueId GOSTRA_RETURN_CARRIER_LGT = 7082;
// A choice popup closed without a choice.
inline constexpr GostraReturnValueId GOSTRA_RETURN_NO_CHOICE = -1;

// The platform's provider of a sign-in that was started elsewhere.
inline constexpr const wchar_t* APPCONTROL_SIGNIN_TEMP = L"kwd.appcontrol.provider.signintemp";

// Action ids of buttons; a popup's buttons are numbered 5000 to 5023.
using GostraButtonId = int;
inline constexpr int GOSTRA_ACTION_TAB_FIRST = 100;
inline constexpr int GOSTRA_ACTION_TAB_LAST = 198;
inline constexpr int GOSTRA_ACTION_SOFTKEY_FIRST = 2000;
inline constexpr int GOSTRA_ACTION_SOFTKEY_LAST = 2001;
inline constexpr int GOSTRA_ACTION_BUTTON_FIRST = 4000;
inline constexpr int GOSTRA_ACTION_BUTTON_LAST = 4198;
inline constexpr int GOSTRA_ACTION_CLOSE_FORM = 4080;
inline constexpr int GOSTRA_ACTION_LOGIN = 4106;
inline constexpr int GOSTRA_ACTION_LOGOUT = 4107;
inline constexpr int GOSTRA_ACTION_ABOUT = 4108;
inline constexpr int GOSTRA_ACTION_SEARCH = 4109;
inline constexpr GostraButtonId GOSTRA_BUTTON_POPUP_FIRST = 5000;
inline constexpr GostraButtonId GOSTRA_BUTTON_OK = 5004;
inline constexpr GostraButtonId GOSTRA_BUTTON_CANCEL = 5005;
inline constexpr GostraButtonId GOSTRA_BUTTON_SHARE_YES = 5015;
inline constexpr GostraButtonId GOSTRA_BUTTON_YES = 5019;
inline constexpr GostraButtonId GOSTRA_BUTTON_NO = 5020;
inline constexpr GostraButtonId GOSTRA_BUTTON_CARRIER_SKT = 5021;
inline constexpr GostraButtonId GOSTRA_BUTTON_CARRIER_KT = 5022;
inline constexpr GostraButtonId GOSTRA_BUTTON_CARRIER_LGT = 5023;
inline constexpr GostraButtonId GOSTRA_BUTTON_POPUP_LAST = 5023;

inline constexpr GostraBitmapId GOSTRA_BITMAP_FIRST = 13000;
inline constexpr GostraBitmapId GOSTRA_BITMAP_SPLASH = 13000;
inline constexpr GostraBitmapId GOSTRA_BITMAP_WAIT_FIRST = 13040;
inline constexpr GostraBitmapId GOSTRA_BITMAP_BIG_WAIT_FIRST = 13090;
inline constexpr GostraBitmapId GOSTRA_BITMAP_LAST = 13102;
inline constexpr int GOSTRA_BITMAP_COUNT = GOSTRA_BITMAP_LAST - GOSTRA_BITMAP_FIRST + 1;
