// A popup of the word editor's toolbar hanging from the pressed button: its items enabled by
// the editing state, each posting its command to the editor as the popup closes.
#pragma once

#include <cstdint>

#include "ui/dvPopupWindow.h"

class dvWordEditor;
class dvWidget;

class dvWordSubToolbar : public dvPopupWindow {
public:
    static constexpr const char* kArrowDrawable = "toolbar_depth_bg_arrow";

    // What an item does: its command, and whether the keypad goes first.
    struct Item {
        const char* id;
        int (*enabled)(const class dvStatusChecker&);
        bool hidesKeypad;
        uint8_t command;
    };
    // The item of that id, null for any other.
    static const Item* FindItem(const dvWidget& widget);

    explicit dvWordSubToolbar(dvWordEditor* editor) : editor_(editor) {}
    ~dvWordSubToolbar() override = default;
    // The item of that id this sub-toolbar has (the word editor's; the slide editor's adds
    // its own), null for any other.
    virtual const Item* ItemOf(const dvWidget& widget) const { return FindItem(widget); }

    using dvPopupWindow::Create;
    // The popup of `layoutId` over `parent`, closed by a touch outside, its arrow at (x, 0) of
    // the screen; 0 when it could not be made.
    int Create(dvViewGroup* parent, int x, const char* layoutId);
    // The item enabled by what the editing state allows (an unknown item never).
    void UpdateItem(dvWidget& item);
    int OnWidgetClicked(const dvWidget& widget) override;
    // A turn closes it.
    void Pivot() override { Close(); }
    // It may stay over the keypad.
    int IsSupportIMEPopup() override { return 1; }

private:
    dvWordEditor* editor_;
};
