#include "shell/gostra_view_factory.h"

#include "account/gostra_account_register_form.h"
#include "account/gostra_billing_popups.h"
#include "account/gostra_card_popups.h"
#include "account/gostra_card_type_form.h"
#include "account/gostra_card_value_forms.h"
#include "account/gostra_coupon_list_form.h"
#include "account/gostra_coupon_register_form.h"
#include "account/gostra_expire_date.h"
#include "account/gostra_integrated_billing_form.h"
#include "account/gostra_korean_psms_purchase_form.h"
#include "account/gostra_login_confirm_form.h"
#include "account/gostra_name_auth_form.h"
#include "account/gostra_payment_information_form.h"
#include "account/gostra_payment_modify_form.h"
#include "account/gostra_payment_register_and_login_form.h"
#include "account/gostra_prepaid_and_cash_forms.h"
#include "account/gostra_psms_forms.h"
#include "account/gostra_shetab_views.h"
#include "account/gostra_terms_form.h"
#include "shell/gostra_error_popup.h"
#include "shell/gostra_gender_select_popup.h"
#include "shell/gostra_my_page_form.h"
#include "shell/gostra_notification_popup.h"
#include "shell/gostra_product_detail_forms.h"
#include "shell/gostra_purchased_detail_form.h"
#include "shell/gostra_purchased_list_form.h"
#include "shell/gostra_question_popups.h"
#include "shell/gostra_sortby_popup.h"
#include "shell/gostra_splash_form.h"
#include "shell/gostra_standin_views.h"
#include "shell/gostra_upgrade_form.h"
#include "shell/gostra_web_ota_views.h"
#include "shell/gostra_yes_no_popup.h"

namespace {

GostraFormBase* Labelled(GostraFormBase* form, GostraFormId id)
{
    form->SetFormId(id);
    return form;
}

GostraPopupBase* Labelled(GostraPopupBase* popup, GostraPopupId id)
{
    popup->SetPopupId(id);
    return popup;
}

}  // namespace

GostraFormBase* GostraViewFactory::CreateFormN(GostraFormId id)
{
    switch (id) {
        case 1000: return Labelled(new GostraSplashForm(), id);
        case 1001: return Labelled(new GostraUpgradeForm(), id);
        case 1002: return Labelled(new GostraZaradirurCoordinateForm(), id);
        case 1003: return Labelled(new GostraFeaturedListForm(), id);
        case 1004: return Labelled(new GostraTopListForm(), id);
        case 1005: return Labelled(new GostraCategoryListForm(), id);
        case 1006: return Labelled(new GostraCategorySubListForm(), id);
        case 1007: return Labelled(new GostraCategoryProductListForm(), id);
        case 1008: return Labelled(new GostraSearchListForm(), id);
        case 1009: return Labelled(new GostraProductDetailForm(), id);
        case 1010: return Labelled(new GostraGuidProductDetailForm(), id);
        case 1011: return Labelled(new GostraProductSetListForm(), id);
        case 1012: return Labelled(new GostraCommentListForm(), id);
        case 1013: return Labelled(new GostraCommentDetailForm(), id);
        case 1014: return Labelled(new GostraCommentRegisterForm(), id);
        case 1015: return Labelled(new GostraCommentModifyForm(), id);
        case 1016: return Labelled(new GostraMyPageListForm(), id);
        case 1017: return Labelled(new GostraPurchasedListForm(), id);
        case 1018: return Labelled(new GostraPurchasedDetailForm(), id);
        case 1019: return Labelled(new GostraRecommendedListForm(), id);
        case 1020: return Labelled(new GostraProblemReportForm(), id);
        case 1021: return Labelled(new GostraCouponListForm(), id);
        case 1022: return Labelled(new GostraCouponSelectListForm(), id);
        case 1023: return Labelled(new GostraCouponRegisterForm(), id);
        case 1024: return Labelled(new GostraAccountRegisterForm(), id);
        case 1025: return Labelled(new GostraPaymentRegisterForm(), id);
        case 1026: return Labelled(new GostraPaymentRegisterAndLoginForm(), id);
        case 1027: return Labelled(new GostraPaymentInformationForm(), id);
        case 1028: return Labelled(new GostraPaymentModifyForm(), id);
        case 1029: return Labelled(new GostraScreenShotListForm(), id);
        case 1030: return Labelled(new GostraBundleProductListForm(), id);
        case 1031: return Labelled(new GostraLoginConfirmForm(), id);
        case 1032: return Labelled(new GostraDisclaimerForm(), id);
        case 1033: return Labelled(new GostraSettingsForm(), id);
        case 1034: return Labelled(new GostraAboutForm(), id);
        case 1035: return Labelled(new GostraTermsForm(), id);
        case 1036: return Labelled(new GostraMiniProductListForm(), id);
        case 1037: return Labelled(new GostraMiniProductDetailForm(), id);
        case 1038: return Labelled(new GostraPsmsPasswordForm(), id);
        case 1039: return Labelled(new GostraCyberCashPurchaseForm(), id);
        case 1040: return Labelled(new GostraPrepaidCardRegisterForm(), id);
        case 1041: return Labelled(new GostraPrepaidCardPurchaseForm(), id);
        case 1042: return Labelled(new GostraSNSUpdateForm(), id);
        case 1043: return Labelled(new GostraIntegratedBillingForm(), id);
        case 1044: return Labelled(new GostraWishListForm(), id);
        case 1045: return Labelled(new GostraUpdatesListForm(), id);
        case 1046: return Labelled(new GostraFullScreenShotForm(), id);
        case 1047: return Labelled(new GostraLargeScreenShotForm(), id);
        case 1048: return Labelled(new GostraSellerItemsListForm(), id);
        case 1049: return Labelled(new GostraFlexibleCategoryProductListForm(), id);
        case 1050: return Labelled(new GostraCardTypeForm(), id);
        case 1051: return Labelled(new GostraEnterCardNumberForm(), id);
        case 1052: return Labelled(new GostraEnterSecurityCodeForm(), id);
        case 1053: return Labelled(new GostraExpireDate(), id);
        case 1054: return Labelled(new GostraPrepostProductListForm(), id);
        case 1055: return Labelled(new GostraNameAuthForm(), id);
        case 1056: return Labelled(new GostraKoreanPsmsPurchaseForm(), id);
        case 1057: return Labelled(new GostraPsmsTermsForm(), id);
        case 1058: return Labelled(new GostraPsmsPaymentInformationForm(), id);
        case 1059: return Labelled(new GostraShetabRegisterForm(), id);
        case 1060: return Labelled(new GostraWebOTAProcessingForm(), id);
        default: return nullptr;
    }
}

GostraPopupBase* GostraViewFactory::CreatePopupN(GostraPopupId id)
{
    switch (id) {
        case 2000: return Labelled(new GostraWaitPopup(), id);
        case 2001: return Labelled(new GostraPaymentSelectPopup(), id);
        case 2002: return Labelled(new GostraDirectBillPopup(), id);
        case 2003: return Labelled(new GostraErrorPopup(), id);
        case 2005: return Labelled(new GostraSNSSharePopup(), id);
        case 2006: return Labelled(new GostraSkipCreditCardPopup(), id);
        case 2007: return Labelled(new GostraYesNoPopup(), id);
        case 2008: return Labelled(new GostraDeleteCreditcardPopup(), id);
        case 2009: return Labelled(new GostraAddToWishlistPopup(), id);
        case 2010: return Labelled(new GostraPSMSPopup(), id);
        case 2011: return Labelled(new GostraZirozuvIdirNotiPopup(), id);
        case 2012: return Labelled(new GostraNotificationPopup(), id);
        case 2015: return Labelled(new GostraSignInPopup(), id);
        case 2016: return Labelled(new GostraSortbyPopup(), id);
        case 2017: return Labelled(new GostraGenderSelectPopup(), id);
        case 2018: return Labelled(new GostraChangeInsallLocationPopup(), id);
        case 2019: return Labelled(new GostraRestrictedAgeWarningPopup(), id);
        case 2020: return Labelled(new GostraShetabCardRegisterPopup(), id);
        case 2021: return Labelled(new GostraShetabCardDeregisterPopup(), id);
        case 2022: return Labelled(new GostraWebOTADownloadInfoPopup(), id);
        case 2023: return Labelled(new GostraWebOTAProcessingPopup(), id);
        case 2024: return Labelled(new GostraCarrierSelectPopup(), id);
        default: return nullptr;
    }
}
