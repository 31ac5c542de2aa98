// A full-screen screen: a window over the whole screen whose view, a child group built from a
// layout, holds the content; its title bar's "back" closes it. Forms stack in the window
// manager, the last opened active.
#pragma once

#include "ui/dvViewGroup.h"

class dvForm : public dvViewGroup {
public:
    dvForm() = default;
    ~dvForm() override;

    void Destroy() override;
    // The form's window first (without focus), then the view with `focus`.
    int ShowWindow(unsigned char show, unsigned char focus) override;
    // The view fills the form's new client area.
    void MoveWindow(const tq_tagRECT& rect, unsigned char repaint) override;
    int RequestLayout(unsigned char flag) override;
    int UpdateLayout(dvRect& rect, unsigned char fromDefault) override;
    // "back" hides a shown keypad, else closes the form; "menu" opens the main menu; 1 for
    // these two, 0 for any other widget.
    int OnWidgetClicked(const dvWidget& widget) override;
    // The form fills the turned screen and its view takes the layout of the new orientation.
    virtual void Pivot();
    // Going to the background (0) hides the keypad.
    virtual void OnForeground(unsigned char foreground);

    using dvViewGroup::Create;
    // The window over the screen, the view built from `layoutId` (a layout the pack lacks
    // leaves the form empty), the buttons found, the form registered; 1, or 0 when the
    // window could not be made.
    int Create(dvViewGroup* parent, const char* layoutId);

    dvViewGroup* GetView() const { return view_; }
    dvViewGroup* GetTitleBar();
    dvViewGroup* GetContent();
    void EnableMenuButton(unsigned char enable);
    void EnableBackButton(unsigned char enable);
    dvWidget* GetBackButton() const { return backButton_; }

private:
    // A widget of the title bar, else the widget of that id in the group `fallbackGroup`.
    dvWidget* FindButton(const char* id, const char* fallbackGroup);

    dvViewGroup* view_ = nullptr;
    dvViewGroup* titleBar_ = nullptr;
    dvViewGroup* content_ = nullptr;
    dvWidget* menuButton_ = nullptr;
    dvWidget* backButton_ = nullptr;
    bool registered_ = false;
};
