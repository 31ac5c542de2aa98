#pragma once

#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/progress.h"
#include "shell/gostra_detail_form_base.h"

// The picture phases of the self-upgrade: 1, 2 and 3 show bitmaps 13076, 13077 and 13078.
using SelfUpdateSplashPhase = int;

// Form 1001: a picture, a status line and a progress bar while the agent upgrades the store.
class GostraUpgradeForm : public GostraDetailFormBase {
public:
    result Load() override { return E_SUCCESS; }
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    void CleanControls() override;
    result CreateDetail() override;
    void ReportAppDownloadProgress(EGostraProgressType type, Kwd::Base::String& productId, int percent) override;
    virtual result CreateProgress();
    virtual result ReDrawUpdateSplashImage(SelfUpdateSplashPhase phase);

    SelfUpdateSplashPhase Phase() const { return phase_; }
    Kwd::Ui::Controls::Label* StatusLabel() const { return statusLabel_; }
    Kwd::Ui::Controls::Progress* ProgressBar() const { return progressBar_; }
    Kwd::Ui::Controls::Label* PictureLabel() const { return pictureLabel_; }

private:
    Kwd::Ui::Controls::Label* statusLabel_ = nullptr;
    Kwd::Ui::Controls::Progress* progressBar_ = nullptr;
    Kwd::Ui::Controls::Label* pictureLabel_ = nullptr;
    SelfUpdateSplashPhase phase_ = 1;
    int progressTop_ = 0;
};
