#pragma once

#include "kwd/ui/controls/button.h"
#include "shell/gostra_popup_base.h"

// Popup 2002: the operator's charge (its message by operator code, the price) with yes 7004
// and no 7005.
class GostraDirectBillPopup : public GostraPopupBase, public Kwd::Ui::IItemEventListener {
public:
    static constexpr int kYes = 5011;
    static constexpr int kNo = 5012;
    static constexpr GostraReturnValueId kYesValue = 7004;
    static constexpr GostraReturnValueId kNoValue = 7005;

    GostraDirectBillPopup() { hasTitle_ = false; }
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }
    void OnItemStateChanged(const Kwd::Ui::Control&, int, int, Kwd::Ui::ItemStatus) override {}

    // The texts shown, for tests.
    Kwd::Base::String FirstMessage() const { return first_; }
    Kwd::Base::String SecondMessage() const { return second_; }
    int ButtonHeight() const { return buttonHeight_; }

private:
    result AddMessage(const Kwd::Base::String& text);

    int y_ = 0;
    int buttonHeight_ = 0;
    Kwd::Base::String first_, second_;
};

// Popup 2001: one button per payment method offered, with the method's price where phone
// bill and card prices differ; each reports its method as a return value.
class GostraPaymentSelectPopup : public GostraPopupBase, public Kwd::Ui::IItemEventListener {
public:
    static constexpr int kCancel = 5005;
    static constexpr int kCreditCard = 5006;
    static constexpr int kPremiumSms = 5007;
    static constexpr int kCyberCash = 5008;
    static constexpr int kPrepaidCard = 5009;
    static constexpr int kDirectBill = 5010;

    GostraPaymentSelectPopup();
    result CreateDetail() override { return E_SUCCESS; }
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }
    void OnItemStateChanged(const Kwd::Ui::Control&, int, int, Kwd::Ui::ItemStatus) override {}

    // The buttons built, top to bottom: action id, height and label.
    struct Built {
        int action;
        int height;
        Kwd::Base::String label;
    };
    const std::vector<Built>& Buttons() const { return built_; }

private:
    result Add(int actionId, int height, const Kwd::Base::String& label);

    int y_ = 10;
    std::vector<Built> built_;
};
