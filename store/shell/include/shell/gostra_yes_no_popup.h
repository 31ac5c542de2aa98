#pragma once

#include "kwd/ui/controls/button.h"
#include "shell/gostra_popup_base.h"

// Popup 2007 and the layout of every two-button question: a title, the question in a text
// box and yes and no, each with the caller's label or the plain one.
class GostraYesNoPopup : public GostraPopupBase {
public:
    result CreateDetail() override;
    result CreateButton() override;
    result resizePopup() override;
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }

    Kwd::Ui::Controls::Button* YesButton() const { return yes_; }
    Kwd::Ui::Controls::Button* NoButton() const { return no_; }

protected:
    // Yes and no set their value (no keeps the current one when `no` is 0) and close the
    // popup; other actions do nothing.
    void Answer(int actionId, GostraReturnValueId yes, GostraReturnValueId no,
                const char* failureLog = "[GOSTRAVIEW]func: %s, error message=%s");

private:
    int buttonRow_ = 0;
    Kwd::Ui::Controls::Button* yes_ = nullptr;
    Kwd::Ui::Controls::Button* no_ = nullptr;
};

// Popup 2009: whether to add the product to the wish list.
class GostraAddToWishlistPopup : public GostraYesNoPopup {
public:
    void HandleButtonAction(int actionId) override;
};

// Popup 2015: whether to sign in; no leaves the return value as it was.
class GostraSignInPopup : public GostraYesNoPopup {
public:
    void HandleButtonAction(int actionId) override;
};

// Popup 2019: the confirmation of an age-restricted product.
class GostraRestrictedAgeWarningPopup : public GostraYesNoPopup {
public:
    ~GostraRestrictedAgeWarningPopup() override = default;
    void HandleButtonAction(int actionId) override;
};
