#pragma once

#include "kwd/ui/controls/animation.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"

// Form 1060: the only form of a start by web download push. It shows the store's picture,
// finds the store server for the phone's network and lets the web download helper work.
class GostraWebOTAProcessingForm : public GostraFormBase {
public:
    ~GostraWebOTAProcessingForm() override = default;
    result OnDraw() override;
    result Create() override;
    result Load() override;
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    result FillForm(CGostraRespSpecBase* response) override;
    result FillFormError(CGostraRespSpecBase* response) override;
    result SendInitialRequest() override;
    virtual result FillCountrySearchForm(CGostraRespSpecBase* response);

private:
    Kwd::Graphics::Bitmap* background_ = nullptr;  // the repository's
};

// Popup 2022: a push that was meant for another account.
class GostraWebOTADownloadInfoPopup : public GostraPopupBase {
public:
    ~GostraWebOTADownloadInfoPopup() override = default;
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }
};

// Popup 2023: the wait animation over "processing" while web downloads are pending.
class GostraWebOTAProcessingPopup : public GostraPopupBase {
public:
    GostraWebOTAProcessingPopup() { hasTitle_ = false; }
    ~GostraWebOTAProcessingPopup() override;
    result CreateDetail() override;
    result CreateRetrievingLabel() override { return E_SUCCESS; }
    result Load() override { return E_SUCCESS; }
    Kwd::Ui::Controls::Animation* Animation() const { return animation_; }

private:
    Kwd::Ui::Controls::Animation* animation_ = nullptr;
};
