#pragma once

#include <memory>

#include "account/gostra_direct_bill_helper.h"
#include "account/gostra_korean_psms_helper.h"
#include "account/gostra_prepaid_card_helper.h"
#include "account/gostra_psms_helper.h"
#include "shell/gostra_detail_form_base.h"

// Form 1043: the buyer chooses how to pay for the product the form below handed up; one
// purchase helper carries the chosen way, and the form shows what the helper asks. Only a
// purchase the store confirmed (codes 0 and, where the answer says it, successYn true) goes
// down to the form below, with its order, product and download address, and 7002.
class GostraIntegratedBillingForm : public GostraScrollableDetailFormBase,
                                    public IGostraPsmsHelperObserver,
                                    public IGostraPrepaidCardHelperObserver,
                                    public IGostraDirectBillHelperObserver,
                                    public IGostraKoreanPsmsHelperObserver {
public:
    static constexpr int kPhoneBill = 4120;
    static constexpr int kCreditCard = 4121;
    static constexpr int kCyberCash = 4122;
    static constexpr int kPrepaidCard = 4123;
    static constexpr int kCancel = 4088;
    // What the forms and popups it opens answer when the buyer goes on.
    static constexpr GostraReturnValueId kTermsAgreed = 7072;
    static constexpr GostraReturnValueId kPaymentConfirmed = 7071;
    static constexpr GostraReturnValueId kPsmsPopupYes = 7024;
    static constexpr GostraReturnValueId kKeyTyped = 7017;
    static constexpr GostraReturnValueId kDirectBillYes = 7004;
    static constexpr GostraReturnValueId kNotEnoughBalance = 7018;
    static constexpr GostraReturnValueId kPrepaidCardReady = 7015;
    static constexpr GostraReturnValueId kPrepaidCardChosen = 7011;
    static constexpr GostraReturnValueId kCyberCashGiven = 7010;
    static constexpr GostraReturnValueId kKoreanGiven = 7070;
    static constexpr GostraReturnValueId kCardReady = 7015;
    static constexpr GostraReturnValueId kSecurityCodeGiven = 7020;
    static constexpr GostraReturnValueId kShetabRegistered = 7077;

    GostraIntegratedBillingForm();
    ~GostraIntegratedBillingForm() override;
    result Load() override { return E_SUCCESS; }
    result CreateFooterItem() override;
    result CreateScrollPanelDetail() override;
    void HandleButtonAction(int actionId) override;
    result FillForm(CGostraRespSpecBase* response) override;
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    void OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue) override;

    void NotifyPsmsHelperStatus(EGostraPsmsHelperState state, CGostraRespBase* response) override;
    void NotifyPsmsHelperWaitRandomKey(Kwd::Base::String& key) override;
    void NotifyPsmsHelperWaitUserConfirm(Kwd::Base::String& text) override;
    void NotifyPsmsHelperWaitUserAgree(Kwd::Base::String& text) override;
    void NotifyPrepaidCardHelperStatus(EGostraPrepaidCardHelperState state, CGostraRespBase* response) override;
    void NotifyDirectBillHelperStatus(EGostraDirectBillHelperState state, CGostraRespBase* response) override;
    void NotifyKoreanPsmsHelperStatus(EGostraKoreanPsmsHelperState state, CGostraRespBase* response) override;

    result SendPsmsPurchaseRequest();
    result ProceedToBuy();
    result SendPrepaidCardPurchaseRequest();
    result StackPaymentInformationForm();

    bool HasHelper() const { return psms_ || prepaid_ || directBill_ || korean_; }

private:
    result AddMethodButton(int actionId, const wchar_t* textId);
    void ChoosePhoneBill();
    result ProceedToCardPurchase();
    result SendCardPurchase(const Kwd::Base::String& securityCode);
    result SendCheckPrepaidCard();
    void ShowPrepaidCards(const CGostraRespSpecBase& check);
    void SendCyberCashPurchase();
    void StartKoreanPurchase();
    // The end of every purchase: the helper goes (also from inside its own report), then
    // either the confirmed purchase goes down, or the error popup shows `response`'s code.
    void Finish(CGostraRespBase* response, bool confirmed);
    void DropHelpers();
    Kwd::Base::String Text(GostraViewParamKey key) const;
    bool Flag(GostraViewParamKey key) const;
    // The phone-bill price as the buyer sees it: the discounted one when it is discounted.
    Kwd::Base::String PhoneBillPrice() const;
    // The price of the rental term the form below chose (100090), when it chose one.
    bool RentalPurchase() const;
    Kwd::Base::String AmountToPay() const;

    std::unique_ptr<CGostraPsmsHelper> psms_;
    std::unique_ptr<CGostraPrepaidCardHelper> prepaid_;
    std::unique_ptr<CGostraDirectBillHelper> directBill_;
    std::unique_ptr<GostraKoreanPsmsHelper> korean_;
    Kwd::Base::String randomKey_;
    Kwd::Base::String prepaidShortfall_;
    // The method the buyer chose last: ProceedToBuy goes on with it after a card form.
    bool cardChosen_ = false;
};
