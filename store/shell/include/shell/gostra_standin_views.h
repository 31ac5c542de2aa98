#pragma once

#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"

// The forms of the catalogue, account and payment screens, which later work builds: each a
// titled form with a back button that sends nothing, so that navigation reaches them.
class GostraStandInForm : public GostraFormBase {
public:
    explicit GostraStandInForm(const wchar_t* name);
    result Load() override { return E_SUCCESS; }
};

#define GOSTRA_STANDIN_FORM(Class)                 \
    class Class : public GostraStandInForm {       \
    public:                                        \
        Class() : GostraStandInForm(L## #Class) {} \
    };
#define GOSTRA_STANDIN_POPUP(Class) \
    class Class : public GostraStandInPopup {};

// The footer item of the featured list that opens the bought applications (form 1017).
inline constexpr int GOSTRA_BUTTON_FEATURED_DOWNLOADS = 4102;

// The featured list: the first real form, the target of the main-page address, and a way
// to the bought applications.
class GostraFeaturedListForm : public GostraStandInForm {
public:
    GostraFeaturedListForm() : GostraStandInForm(L"GostraFeaturedListForm") {}
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void GoToFeaturedInitialPage() override { ++initialPageShown; }
    void RefreshFlexibleButtonText(const Kwd::Base::String& name) override { flexibleText = name; }

    int initialPageShown = 0;
    Kwd::Base::String flexibleText;
};

// The disclaimer: OK accepts the terms (7042).
class GostraDisclaimerForm : public GostraStandInForm {
public:
    GostraDisclaimerForm();
    void HandleButtonAction(int actionId) override;
};

GOSTRA_STANDIN_FORM(GostraZaradirurCoordinateForm)
GOSTRA_STANDIN_FORM(GostraTopListForm)
GOSTRA_STANDIN_FORM(GostraCategoryListForm)
GOSTRA_STANDIN_FORM(GostraCategorySubListForm)
GOSTRA_STANDIN_FORM(GostraCategoryProductListForm)
GOSTRA_STANDIN_FORM(GostraSearchListForm)
GOSTRA_STANDIN_FORM(GostraProductSetListForm)
GOSTRA_STANDIN_FORM(GostraCommentListForm)
GOSTRA_STANDIN_FORM(GostraCommentDetailForm)
GOSTRA_STANDIN_FORM(GostraCommentRegisterForm)
GOSTRA_STANDIN_FORM(GostraCommentModifyForm)
GOSTRA_STANDIN_FORM(GostraRecommendedListForm)
GOSTRA_STANDIN_FORM(GostraProblemReportForm)
GOSTRA_STANDIN_FORM(GostraCouponSelectListForm)
GOSTRA_STANDIN_FORM(GostraScreenShotListForm)
GOSTRA_STANDIN_FORM(GostraBundleProductListForm)
GOSTRA_STANDIN_FORM(GostraSettingsForm)
GOSTRA_STANDIN_FORM(GostraAboutForm)
GOSTRA_STANDIN_FORM(GostraMiniProductListForm)
GOSTRA_STANDIN_FORM(GostraMiniProductDetailForm)
GOSTRA_STANDIN_FORM(GostraSNSUpdateForm)
GOSTRA_STANDIN_FORM(GostraWishListForm)
GOSTRA_STANDIN_FORM(GostraUpdatesListForm)
GOSTRA_STANDIN_FORM(GostraFullScreenShotForm)
GOSTRA_STANDIN_FORM(GostraLargeScreenShotForm)
GOSTRA_STANDIN_FORM(GostraSellerItemsListForm)
GOSTRA_STANDIN_FORM(GostraFlexibleCategoryProductListForm)
GOSTRA_STANDIN_FORM(GostraPrepostProductListForm)
