#pragma once

#include "shell/gostra_yes_no_popup.h"

// Popup 2006: whether to join now and register a card later (yes 7025, no 7026).
class GostraSkipCreditCardPopup : public GostraYesNoPopup {
public:
    static constexpr GostraReturnValueId kSkip = 7025;
    static constexpr GostraReturnValueId kDoNotSkip = 7026;

    GostraSkipCreditCardPopup();
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }
};

// Popup 2008: whether to remove the registered card. Yes sends the removal itself and
// reports 7040 once the store has removed it.
class GostraDeleteCreditcardPopup : public GostraYesNoPopup {
public:
    static constexpr GostraReturnValueId kRemoved = 7040;

    void HandleButtonAction(int actionId) override;
    virtual result SendDeleteCreditcardRequest();
    result FillForm(CGostraRespSpecBase* response) override;
    result FillError(CGostraRespErrorBase* error) override;

private:
    // One removal at a time, whatever reaches the buttons while it is on its way.
    bool sending_ = false;
};
