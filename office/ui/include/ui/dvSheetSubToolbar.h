// A popup of the sheet editor's toolbar hanging from the pressed button: its items enabled by
// the sheet's checker, each posting its command to the editor as the popup closes.
#pragma once

#include <cstdint>

#include "ui/dvPopupWindow.h"

class dvSheetEditor;
class dvSheetStatusChecker;
class dvWidget;

class dvSheetSubToolbar final : public dvPopupWindow {
public:
    static constexpr const char* kArrowDrawable = "toolbar_depth_bg_arrow";

    struct Item {
        const char* id;
        int (*enabled)(const dvSheetStatusChecker&);
        bool hidesKeypad;
        uint8_t command;
    };
    // The item of that id, null for any other.
    static const Item* FindItem(const dvWidget& widget);

    explicit dvSheetSubToolbar(dvSheetEditor* editor) : editor_(editor) {}
    ~dvSheetSubToolbar() override = default;

    using dvPopupWindow::Create;
    // The popup of `layoutId` over `parent`, closed by a touch outside, its arrow at (x, 0);
    // its view's and its "content" group's focusable widgets evaluated and listened to.
    int Create(dvViewGroup* parent, int x, const char* layoutId);
    void UpdateItem(dvWidget& item);
    int OnWidgetClicked(const dvWidget& widget) override;
    void Pivot() override { Close(); }
    int IsSupportIMEPopup() override { return 1; }

private:
    dvSheetEditor* editor_;
};
