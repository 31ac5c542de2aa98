#pragma once

#include "account/gostra_payment_register_form.h"

// Form 1028: a whole new card for the account (creditCardRegister), or the card removed
// through popup 2008 from the list's last row.
class GostraPaymentModifyForm : public GostraPaymentRegisterForm {
public:
    static constexpr int kDeregisterRow = 4062;
    static constexpr GostraReturnValueId kDeregisteredMessageClosed = 7041;

    GostraPaymentModifyForm();
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    result FillForm(CGostraRespSpecBase* response) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    result SendPaymentSaveRequest() override;
};
