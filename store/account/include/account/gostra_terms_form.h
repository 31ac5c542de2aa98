#pragma once

#include "kwd/ui/controls/check_button.h"
#include "shell/gostra_detail_form_base.h"

// Form 1035, the consent step of joining: the platform account terms, the store terms and
// the privacy policy must be ticked (each opens in the browser), the newsletter may be.
// The Chinese, Korean and Iranian stores join from here; the others go on to form 1025.
class GostraTermsForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kStoreTerms = 4021;
    static constexpr int kPrivacy = 4022;
    static constexpr int kAccountTerms = 4023;
    static constexpr int kNext = 4089;
    static constexpr GostraReturnValueId kLeft = 7036;
    static constexpr GostraPopupId kShetabQuestion = 2020;

    GostraTermsForm();
    ~GostraTermsForm() override { param_.WipeParam(VP_PASSWORD); }
    result Load() override { return E_SUCCESS; }
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    result CreateFooterItem() override;
    result CreateSoftkey() override { return E_SUCCESS; }
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    result FillForm(CGostraRespSpecBase* response) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    result CreateScrollPanelDetail() override;
    virtual result SendJoinRegisterRequest();
    result FillPaymentSaveForm(CGostraRespSpecBase* response) override;

    Kwd::Ui::Controls::CheckButton* Newsletter() const { return newsletter_; }
    Kwd::Ui::Controls::CheckButton* AccountTerms() const { return accountTerms_; }
    Kwd::Ui::Controls::CheckButton* StoreTerms() const { return storeTerms_; }
    Kwd::Ui::Controls::CheckButton* PrivacyTerms() const { return privacy_; }

private:
    Kwd::Ui::Controls::CheckButton* AddCheck(const wchar_t* textId, int documentAction);
    void Next(bool joinHere);
    void OpenDocument(int actionId);
    void CloseWith(GostraReturnValueId value);

    Kwd::Ui::Controls::CheckButton* newsletter_ = nullptr;
    Kwd::Ui::Controls::CheckButton* accountTerms_ = nullptr;
    Kwd::Ui::Controls::CheckButton* storeTerms_ = nullptr;
    Kwd::Ui::Controls::CheckButton* privacy_ = nullptr;
};
