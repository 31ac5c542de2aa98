// Menus: popups whose focusable widgets are items told to a menu listener. A context menu is
// placed by margins against the screen and closes on a touch outside it or a turn; the main
// menu hangs under its form's "menu" button with an arrow.
#pragma once

#include "ui/dvPopupWindow.h"

class dvForm;

class dvMenu : public dvPopupWindow {
public:
    dvMenu() = default;
    ~dvMenu() override = default;

    void Destroy() override {}
    // The popup's own buttons first; any other item goes to the listener and closes the menu.
    int OnWidgetClicked(const dvWidget& widget) override;

    using dvPopupWindow::Create;
    // Over a void window that does not dim; 1, or 0 as the popup's creation fails.
    int Create(dvViewGroup* parent, dvIMenuEventListener* listener, const char* layoutId);
    dvIMenuEventListener* GetMenuListener() const { return menuListener_; }

private:
    dvIMenuEventListener* menuListener_ = nullptr;
};

class dvContextMenu : public dvMenu {
public:
    static constexpr int kUnset = 0xffff;

    dvContextMenu() = default;
    ~dvContextMenu() override;

    // Leaves the window manager's context menus.
    void Destroy() override;
    // A turn closes it.
    void Pivot() override { Close(); }
    // Opening a context menu keeps the keypad.
    int IsSupportIMEPopup() override { return 1; }

    using dvMenu::Create;
    // The layout `layoutId`, or the parent's `OnOpenContextMenu()` without one; moved by the
    // margins (left, top, right, bottom) against the screen unless all are unset; closed by a
    // touch outside it. 0 when there is no layout or the menu could not be made.
    int Create(dvViewGroup* parent, const char* layoutId, dvIMenuEventListener* listener, int left, int top, int right,
               int bottom);

    // A context menu made and, with `show`, shown; null (nothing left behind) on failure.
    static dvContextMenu* open(dvViewGroup* parent, const char* layoutId, dvIMenuEventListener* listener, int left,
                               int top, int right, int bottom, unsigned char show);
    static dvContextMenu* open(dvViewGroup* parent, dvIMenuEventListener* listener, int left, int top, int right,
                               int bottom, unsigned char show);

private:
    void Place(int left, int top, int right, int bottom);

    bool listed_ = false;
};

class dvMainMenuContext final : public dvContextMenu {
public:
    static constexpr const char* kArrowDrawable = "context_menu_arrow_upside";

    dvMainMenuContext() = default;
    ~dvMainMenuContext() override = default;

    void Destroy() override { dvContextMenu::Destroy(); }
    int IsSupportIMEPopup() override { return 0; }

    using dvContextMenu::Create;
    // On the main frame, with the form's menu layout and listener, shown under the form's
    // "menu" button with an arrow at its middle; 0 without the button or a menu layout.
    int Create(dvForm* form);
    // The item `itemId` of the group "content" reads "REFLOWTEXT_OFF" when `state` is set,
    // "REFLOWTEXT_ON" otherwise; 0 when the group or the item is missing.
    int SetCheck(const char* itemId, unsigned char state);
    // The item `itemId` of the group "content" reads the resource string `textId`; 0 when the
    // group or the item is missing.
    int SetItemText(const char* itemId, const char* textId);

    // A main menu for `form`; null (nothing left behind) when it could not be shown.
    static dvMainMenuContext* open(dvForm* form);
};
