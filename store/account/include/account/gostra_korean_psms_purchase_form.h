#pragma once

#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/check_button.h"
#include "kwd/ui/controls/edit.h"
#include "shell/gostra_detail_form_base.h"

// Form 1056: the Korean phone bill. The phone's own number (detected, when the SIM has its
// codes) or a typed number with its carrier and a verification code the server texts; the
// resident registration number; the provider's terms. Purchase hands 100102, 100103, 100107
// and, for a typed number, 100108 and 100109 down with 7070.
class GostraKoreanPsmsPurchaseForm : public GostraScrollableDetailFormBase, public Kwd::Ui::ITextEventListener {
public:
    static constexpr int kCarrier = 4034;
    static constexpr int kOtherNumber = 4035;
    static constexpr int kRequestCode = 4036;
    static constexpr int kPurchase = 4086;
    static constexpr int kCancel = 4088;
    static constexpr int kTerms = 4103;
    static constexpr int kAccepted = 4104;
    static constexpr int kCleared = 4105;
    static constexpr GostraReturnValueId kGiven = 7070;

    GostraKoreanPsmsPurchaseForm();
    ~GostraKoreanPsmsPurchaseForm() override;
    result Load() override { return E_SUCCESS; }
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    result FillForm(CGostraRespSpecBase* response) override;
    result CreateDetail() override;
    result CreateDummyTail() override;
    void OnTextValueChanged(const Kwd::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void UpdateFooter();
    result SendCertificationNumber();

    // The number the phone reports for itself, as shown: a "KT" number in international
    // form ("+82...") in its domestic form ("0...").
    static Kwd::Base::String DetectedNumber(const Kwd::Base::String& msisdn, const Kwd::Base::String& operatorName);

    bool TypedMode() const { return typed_; }
    bool PurchaseEnabled() const;
    Kwd::Ui::Controls::Button* DetectedButton() const { return detected_; }
    Kwd::Ui::Controls::Button* CarrierButton() const { return carrier_; }
    Kwd::Ui::Controls::EditField* PhoneField() const { return phone_; }
    Kwd::Ui::Controls::EditField* FrontField() const { return front_; }
    Kwd::Ui::Controls::EditField* BackField() const { return back_; }
    Kwd::Ui::Controls::EditField* CodeField() const { return code_; }

private:
    // The controls of the current mode, from the top; texts typed so far are kept.
    result Build();
    void SwitchToTypedMode();
    void Purchase();
    Kwd::Ui::Controls::Button* AddButton(const Kwd::Graphics::Rectangle& rect, const Kwd::Base::String& text,
                                         int action);
    Kwd::Ui::Controls::EditField* AddField(const Kwd::Graphics::Rectangle& rect,
                                           Kwd::Ui::Controls::EditFieldStyle style, int limit,
                                           const Kwd::Base::String& text);

    bool typed_ = false;
    bool termsAccepted_ = false;
    Kwd::Ui::Controls::Button* detected_ = nullptr;
    Kwd::Ui::Controls::Button* carrier_ = nullptr;
    Kwd::Ui::Controls::EditField* phone_ = nullptr;
    Kwd::Ui::Controls::EditField* front_ = nullptr;
    Kwd::Ui::Controls::EditField* back_ = nullptr;
    Kwd::Ui::Controls::EditField* code_ = nullptr;
    Kwd::Ui::Controls::CheckButton* termsCheck_ = nullptr;
    int codeRequestTid_ = 0;
};
