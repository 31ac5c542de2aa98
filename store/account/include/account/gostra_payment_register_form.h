#pragma once

#include "kwd/ui/controls/list_view.h"
#include "shell/gostra_detail_form_base.h"

// Form 1025, the second step of joining: the card as a grouped list whose rows open the
// entry forms 1050 to 1053, then one joinRegister, with the card or (after popup 2006)
// without it. The card change (1028) and card-at-sign-in (1026) forms build on it.
class GostraPaymentRegisterForm : public GostraDetailFormBase,
                                  public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                                  public Kwd::Ui::Controls::IGroupedListViewItemProvider {
public:
    static constexpr int kSave = 4090;
    static constexpr int kTypeRow = 4053;
    static constexpr int kNumberRow = 4055;
    static constexpr int kCodeRow = 4057;
    static constexpr int kExpiryRow = 4059;
    static constexpr int kSkipRow = 4061;
    static constexpr GostraReturnValueId kAccountReady = 7015;
    static constexpr GostraReturnValueId kJoinedMessageClosed = 7014;
    static constexpr GostraReturnValueId kLeftBack = 7037;

    GostraPaymentRegisterForm();
    ~GostraPaymentRegisterForm() override;
    result Load() override { return SendInitialRequest(); }
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    void OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue) override;
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    result FillForm(CGostraRespSpecBase* response) override;
    result FillFormError(CGostraRespSpecBase* response) override;
    result FillPaymentSaveForm(CGostraRespSpecBase* response) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    result CreateDetail() override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}
    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Kwd::Ui::Controls::GroupItem* item, int itemWidth) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    result SendInitialRequest() override { return E_SUCCESS; }
    virtual result SendPaymentSaveRequest();
    virtual result SendPaymentSkipRequest();

    Kwd::Ui::Controls::GroupedListView* List() const { return list_; }
    // The value a row shows ("" when none).
    Kwd::Base::String ShownValue(int groupIndex, int itemIndex) const;
    bool CardStillNeeded() const { return cardStillNeeded_; }

protected:
    // Step 4's checks: 5004 for a missing type, number or code, then 5003 for a missing
    // expiry; true when the card may be sent.
    bool CardComplete();
    // Sends `request` with the indicator, remembering whether card information stays needed;
    // the card's secrets leave this form's parameters and rows once it is on its way.
    result SendCardRequest(CGostraReqSpecBase& request, bool cardStillNeeded);
    // The card's number, code and expiry out of the parameters and the rows.
    void ForgetCard();
    // Switches back to the terms form with this form's parameters, the card left out.
    void ReturnToTerms();
    void RefreshRow(int groupIndex, int itemIndex);
    result ReadText(GostraViewParamKey key, Kwd::Base::String& value) const;

    Kwd::Base::String typeLabel_, numberLabel_, codeLabel_, expiryLabel_, lastRowText_;
    int lastRowId_ = kSkipRow;
    Kwd::Base::String companyName_, cardNumber_, securityCode_, expiryMonth_, expiryYear_;
    bool cardStillNeeded_ = false;
    Kwd::Ui::Controls::GroupedListView* list_ = nullptr;
};
