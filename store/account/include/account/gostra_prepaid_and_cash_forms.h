#pragma once

#include <memory>
#include <vector>

#include "account/gostra_prepaid_card_helper.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/ui/controls/check_button.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_detail_form_base.h"
#include "shell/gostra_pickers.h"

// The forms of the prepaid card and CyberCash payments, each answering the billing form
// below by values in its parameters and a return value.

// The texts a picker shows, owned by its form.
class GostraPickerTexts {
public:
    ~GostraPickerTexts() { texts_.RemoveAll(true); }
    void Add(const Kwd::Base::String& text) { texts_.Add(*new Kwd::Base::String(text)); }
    const Kwd::Base::Collection::IList* List() const { return &texts_; }

private:
    Kwd::Base::Collection::ArrayList texts_;
};

// Form 1039: the CyberCash provider, account id and password; Purchase hands 100051,
// 100053 and 100054 down with 7010 (5500 for no id, 5300 for no password).
class GostraCyberCashPurchaseForm : public GostraScrollableDetailFormBase, public IGostraItemPickerEventListener {
public:
    static constexpr int kPurchase = 4086;
    static constexpr int kCancel = 4088;

    GostraCyberCashPurchaseForm();
    ~GostraCyberCashPurchaseForm() override;
    result Load() override { return E_SUCCESS; }
    result CreateFooterItem() override;
    result CreateSoftkey() override { return E_SUCCESS; }
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    result CreateScrollPanelDetail() override;
    void OnItemChanged(const Kwd::Ui::Control& source, int index) override;
    virtual result UpdateHelpUrl();

    GostraItemPicker* Picker() const { return picker_; }
    Kwd::Ui::Controls::EditField* IdField() const { return idField_; }
    Kwd::Ui::Controls::EditField* PasswordField() const { return passwordField_; }
    Kwd::Ui::Controls::Label* HelpLabel() const { return helpLabel_; }

private:
    void Purchase();

    GostraPickerTexts names_;
    std::vector<Kwd::Base::String> methodIds_, helpUrls_;
    GostraItemPicker* picker_ = nullptr;
    Kwd::Ui::Controls::EditField* idField_ = nullptr;
    Kwd::Ui::Controls::EditField* passwordField_ = nullptr;
    Kwd::Ui::Controls::Label* helpLabel_ = nullptr;
};

// Form 1041: each registered card's balance and what it will give; Purchase hands the
// prepaid method's id (100051) down with 7011.
class GostraPrepaidCardPurchaseForm : public GostraScrollableDetailFormBase {
public:
    static constexpr int kPurchase = 4086;
    static constexpr int kCancel = 4088;

    GostraPrepaidCardPurchaseForm();
    result Load() override { return E_SUCCESS; }
    result CreateFooterItem() override;
    result CreateSoftkey() override { return E_SUCCESS; }
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    result CreateScrollPanelDetail() override;

    Kwd::Base::String CardText() const { return cardText_; }

private:
    void Purchase(bool softkey);

    std::vector<Kwd::Base::String> methodIds_;
    Kwd::Base::String cardText_;
};

// Form 1040: a new prepaid card registered through the prepaid helper; an accepted card
// closes the form with 7015.
class GostraPrepaidCardRegisterForm : public GostraScrollableDetailFormBase, public IGostraPrepaidCardHelperObserver {
public:
    static constexpr int kRegister = 4097;
    static constexpr int kCancel = 4088;
    static constexpr int kTerms = 4103;
    static constexpr int kAccepted = 4104;
    static constexpr int kCleared = 4105;

    GostraPrepaidCardRegisterForm();
    ~GostraPrepaidCardRegisterForm() override;
    result Load() override { return E_SUCCESS; }
    result CreateFooterItem() override;
    result CreateSoftkey() override { return E_SUCCESS; }
    void HandleButtonAction(int actionId) override;
    result CreateScrollPanelDetail() override;
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    virtual result SendRegisterPrepaidCardRequest();
    void NotifyPrepaidCardHelperStatus(EGostraPrepaidCardHelperState state, CGostraRespBase* response) override;

    Kwd::Ui::Controls::EditField* ValueField() const { return valueField_; }
    Kwd::Ui::Controls::EditField* NumberField() const { return numberField_; }
    Kwd::Ui::Controls::EditField* PasswordField() const { return passwordField_; }

private:
    GostraPickerTexts names_;
    std::vector<Kwd::Base::String> termsUrls_, corpSeqs_;
    GostraItemPicker* picker_ = nullptr;
    Kwd::Ui::Controls::EditField* valueField_ = nullptr;
    Kwd::Ui::Controls::EditField* numberField_ = nullptr;
    Kwd::Ui::Controls::EditField* passwordField_ = nullptr;
    bool termsAccepted_ = false;
    std::unique_ptr<CGostraPrepaidCardHelper> helper_;
};
