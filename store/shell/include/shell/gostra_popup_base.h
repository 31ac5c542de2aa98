#pragma once

#include "kwd/graphics/geometry.h"
#include "kwd/ui/controls/animation.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/panel.h"
#include "kwd/ui/controls/popup.h"
#include "kwd/ui/events.h"
#include "shell/gostra_view_base.h"

// The base of every store popup: a platform popup whose body is one panel, built in fixed
// steps that subclasses override, reporting one return value when it closes.
class GostraPopupBase : public Kwd::Ui::Controls::Popup, public GostraViewBase, public Kwd::Ui::IActionEventListener {
public:
    GostraPopupBase() = default;
    ~GostraPopupBase() override = default;

    virtual void SetPopupId(GostraPopupId id) { popupId_ = id; }
    virtual GostraPopupId PopupId() const { return popupId_; }
    result Create() override;
    void Redraw() override { RequestRedraw(true); }
    virtual result CreateRetrievingLabel();
    virtual result CreateDetail() { return E_SUCCESS; }
    virtual result CreateButton() { return E_SUCCESS; }
    virtual result CreateWaitingLabel() { return E_SUCCESS; }
    virtual result resizePopup() { return E_SUCCESS; }
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    virtual void HandleButtonAction(int) {}
    result SetShowRetrieving(bool show) override;
    result SetShowProcessing(bool show) override;
    void CleanControls() override;
    virtual result GetBigWaitAnimationN(const Kwd::Graphics::Rectangle& bounds, Kwd::Ui::Controls::Animation** out);

    Kwd::Ui::Controls::Panel* BodyPanel() const { return body_; }
    Kwd::Graphics::Dimension PopupSize() const { return size_; }

protected:
    // Sets the return value and asks the view manager to close this popup; a refusal is
    // logged with `failureLog` (given the function's name and the error's text).
    void CloseWith(GostraReturnValueId value, const char* failureLog = "[GOSTRAVIEW]func: %s, error message=%s");
    // Asks the view manager to close this popup as it is.
    void Close(const char* failureLog = "[GOSTRAVIEW]func: %s, error message=%s");
    // A localised button, listened to by the popup.
    result AddButton(const Kwd::Graphics::Rectangle& rect, const wchar_t* textId, int actionId);
    // A button with this label, listened to by the popup; `added` receives it when given.
    result AddButton(const Kwd::Graphics::Rectangle& rect, const Kwd::Base::String& text, int actionId,
                     Kwd::Ui::Controls::Button** added);

    GostraPopupId popupId_ = -1;
    Kwd::Graphics::Dimension size_;
    Kwd::Base::String title_;
    Kwd::Ui::Controls::Panel* body_ = nullptr;
    Kwd::Ui::Controls::Animation* waitAnimation_ = nullptr;
    bool hasTitle_ = true;
};

// The scrolling variant: a scroll panel inside the body.
class GostraScrollablePopupBase : public GostraPopupBase {
public:
    result CreateDetail() override;
    void CleanControls() override;
    virtual result CreateScrollPanelDetail() { return E_SUCCESS; }

protected:
    Kwd::Ui::Controls::ScrollPanel* scroll_ = nullptr;
};

// Popup 2000: the big wait animation over "waiting", no title, no buttons.
class GostraWaitPopup : public GostraPopupBase {
public:
    GostraWaitPopup() { hasTitle_ = false; }
    result CreateDetail() override;
    result CreateWaitingLabel() override;
};

// A popup of a later subsystem: the base with one OK button that closes it.
class GostraStandInPopup : public GostraPopupBase {
public:
    result Load() override { return E_SUCCESS; }
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
};
