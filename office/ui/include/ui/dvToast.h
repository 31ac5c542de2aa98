// A short notice: a non-focusable popup with one text that closes itself once its time is up.
// At most one exists: a new one deletes the one shown at once.
#pragma once

#include "common/component.h"
#include "ui/dvPopupWindow.h"

class dvToast final : public dvPopupWindow, public dvIDismissEventListener {
public:
    static constexpr const char* kLayout = "dvToast";
    static constexpr ECLSID kTimerClassId = 4119;

    dvToast() { SetFocusablePopup(0); }
    ~dvToast() override;

    void Destroy() override {}
    // The popup's turn, then the text wrapped again as it was.
    void Pivot() override;
    int IsSupportIMEPopup() override { return 1; }
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    using dvPopupWindow::Create;
    // The layout's "text" shows `text` (wrapped with `wrap`); the toast closes after
    // `milliseconds`. 0 when the layout could not be built or the timer not started.
    int Create(dvViewGroup* parent, const char* layoutId, const uint16_t* text, unsigned char wrap,
               unsigned long milliseconds);
    void OnTimer();
    static unsigned int onTimer(void* user);

    // A shown toast on the active form (the main frame without one), from the layout "dvToast"
    // or `layoutId`; null when it could not be made.
    static dvToast* open(const uint16_t* text, unsigned char wrap, unsigned long milliseconds);
    static dvToast* open(const char* layoutId, const uint16_t* text, unsigned char wrap, unsigned long milliseconds);
    // The toast shown now, or null.
    static dvToast* Current() { return m_pToast; }

private:
    void WrapText();

    static dvToast* m_pToast;
    tqSmartPTR timer_;
    uint8_t wrap_ = 0;
};
