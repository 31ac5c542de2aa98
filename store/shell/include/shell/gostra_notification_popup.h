#pragma once

#include "kwd/ui/controls/check_button.h"
#include "shell/gostra_description_panel.h"
#include "shell/gostra_popup_base.h"

// Popup 2012: one server notification (header, body, optional picture, one or two buttons,
// a never-show-again box for types 3 and 4) whose buttons tell the form what comes next.
class GostraNotificationPopup : public GostraPopupBase {
public:
    result Load() override { return E_SUCCESS; }
    result FillImage(CGostraRespImgBase* response) override;
    virtual result SetNotificationPopupShowSet();
    virtual result GetParams();
    virtual void LaunchBrowserPage(const Kwd::Base::String& url);
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;

    Kwd::Ui::Controls::CheckButton* NeverShowAgain() const { return check_; }
    GostraDescriptionPanel* Description() const { return description_; }

private:
    Kwd::Base::String id_, header_, body_, imageUrl_, yesUrl_, noUrl_;
    int type_ = 0, eventType_ = 0, yesEvent_ = 0, noEvent_ = 0;
    Kwd::Ui::Controls::CheckButton* check_ = nullptr;
    GostraDescriptionPanel* description_ = nullptr;
};
