// A dialog window sized to its content: the view (a child group built from a layout), an
// optional void window behind it that dims the screen and closes it when touched, and the
// positive, negative and neutral buttons told to the popup listener.
#pragma once

#include "ui/dvViewGroup.h"

class dvImageWidget;

class dvPopupWindow : public dvViewGroup {
public:
    // Which edge of the popup an arrow image points from.
    enum E_ARROW_TYPE : int { kArrowTop = 0, kArrowLeft = 1, kArrowRight = 2, kArrowBottom = 3 };

    dvPopupWindow() = default;
    ~dvPopupWindow() override;

    void Destroy() override;
    // The void window, the view (with `focus`), then the popup's window.
    int ShowWindow(unsigned char show, unsigned char focus) override;
    // The view and void window laid out again over the area the popup stands over, and the
    // popup shrunk to the view.
    int RequestLayout(unsigned char flag) override;
    // The popup's window and its view.
    void SetTransparent() override;
    // "positive", "negative" and "neutral" close the popup and tell the listener; 1 for them.
    int OnWidgetClicked(const dvWidget& widget) override;
    // A touch on the void window closes the popup.
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    // The popup fills the turned screen, its view and void window take the new orientation's
    // layouts, and the popup shrinks to the view again.
    virtual void Pivot();
    virtual void SetSupportIMEPopup(unsigned char on) { supportsKeypad_ = on; }
    virtual int IsSupportIMEPopup() { return supportsKeypad_; }

    using dvViewGroup::Create;
    // Over the parent's window (the screen without one), the view built from `layoutId`, the
    // void window when asked (dimming with `dim`), then registered unless user-managed; 0,
    // with nothing registered, when the window or the view could not be made.
    int Create(dvViewGroup* parent, const char* layoutId, unsigned char withVoid, unsigned char dim);
    // The popup takes the view's rectangle, the view its origin; 0 without a view.
    int Reposition();
    // The popup raised to end on the row `bottom` at the latest, as far as its top allows: a
    // keypad opening over its lower part leaves its view, and so a focused edit, shown.
    void KeepAbove(int bottom);
    int SetOutsideTouchable(unsigned char on);
    // An image from the drawable `drawableId` on the popup's `type` edge, pointing at the screen
    // point (x, y), under the view's other widgets; it replaces the arrow before. Nothing
    // without the drawable's picture.
    void SetArrow(E_ARROW_TYPE type, int x, int y, const char* drawableId);
    dvImageWidget* GetArrow() const { return arrow_; }
    void ClosePositive(const dvWidget& button);
    void CloseNegative(const dvWidget& button);
    void CloseNeutral(const dvWidget& button);

    dvViewGroup* GetView() const { return view_; }
    dvViewGroup* GetVoidWindow() const { return void_; }
    dvWidget* GetPositiveButton() const;
    dvWidget* GetNegativeButton() const;
    dvWidget* GetNeutralButton() const;
    void SetPopupEventListener(dvIPopupEventListener* listener) { listener_ = listener; }
    void SetUserManagePopup(unsigned char on) { userManaged_ = on; }
    int IsUserManagePopup() const { return userManaged_; }
    void SetFocusablePopup(unsigned char on) { focusable_ = on; }
    int IsFocusablePopup() const { return focusable_; }

protected:
    // Every focusable widget of the group's layout reports its clicks to `listener`.
    static void ListenToFocusable(dvViewGroup* group, dvIClickEventListener* listener);

private:
    // What a popup stands over before it shrinks to its view: `parent`'s window, or the screen.
    static void GetHostArea(dvViewGroup* parent, dvRect& area);
    int CreateVoidWindow(unsigned char dim);
    dvWidget* ViewWidget(const char* id) const;

    dvViewGroup* view_ = nullptr;
    dvViewGroup* void_ = nullptr;
    dvIPopupEventListener* listener_ = nullptr;
    dvImageWidget* arrow_ = nullptr;
    uint8_t outsideTouchable_ = 0, supportsKeypad_ = 0, userManaged_ = 0, focusable_ = 1;
    bool registered_ = false;
};
