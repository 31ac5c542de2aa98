// A popup of an editor's toolbar hanging from the pressed button, shared by the word and the
// sheet editor: its items enabled by the editor's checker, each closing the popup, ending the
// input method's composition (hiding the keypad first for some items) and posting its
// command to the editor. `Derived` names its item table (`Items`) and its checker (`Checker`).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/dvPopupWindow.h"
#include "ui/dvViewGroup.h"
#include "ui/dvWidget.h"

namespace dvSubToolbar {
void CloseAndPost(dvPopupWindow& popup, dvViewGroup* editor, uint8_t command, bool hidesKeypad);
}  // namespace dvSubToolbar

template <class Derived, class Editor, class CheckerType>
class dvSubToolbarOf : public dvPopupWindow {
public:
    static constexpr const char* kArrowDrawable = "toolbar_depth_bg_arrow";

    // What an item does: its command, and whether the keypad goes first.
    struct Item {
        const char* id;
        int (*enabled)(const CheckerType&);
        bool hidesKeypad;
        uint8_t command;
    };

    explicit dvSubToolbarOf(Editor* editor) : editor_(editor) {}
    ~dvSubToolbarOf() override = default;

    // The item of that id, null for any other.
    static const Item* FindItem(const dvWidget& widget)
    {
        size_t count = 0;
        const Item* items = Derived::Items(count);
        for (size_t i = 0; i < count; ++i) {
            if (widget.IsID(items[i].id)) {
                return &items[i];
            }
        }
        return nullptr;
    }

    using dvPopupWindow::Create;
    // The popup of `layoutId` over `parent`, closed by a touch outside, its arrow at (x, 0) of
    // the screen; the focusable widgets of its view and of its "content" group evaluated and
    // listened to. 0 when it could not be made.
    int Create(dvViewGroup* parent, int x, const char* layoutId)
    {
        if (dvPopupWindow::Create(parent, layoutId, 1, 0) == 0) {
            return 0;
        }
        if (dvViewGroup* view = GetView()) {
            ListenTo(view);
            ListenTo(view->FindViewGroupById("content"));
        }
        SetOutsideTouchable(1);
        SetArrow(kArrowBottom, x, 0, kArrowDrawable);
        return 1;
    }
    // The item enabled by what the editor's state allows (an unknown item never).
    void UpdateItem(dvWidget& item)
    {
        const Item* found = FindItem(item);
        const int enabled = found != nullptr && editor_ != nullptr ? found->enabled(Derived::Checker(*editor_)) : 0;
        item.SetEnable(enabled != 0 ? 1 : 0);
    }
    int OnWidgetClicked(const dvWidget& widget) override
    {
        if (dvPopupWindow::OnWidgetClicked(widget) != 0) {
            return 1;
        }
        const Item* item = FindItem(widget);
        if (widget.IsEnabled() && item != nullptr) {
            dvSubToolbar::CloseAndPost(*this, editor_, item->command, item->hidesKeypad);
        }
        return 1;
    }
    // A turn closes it.
    void Pivot() override { Close(); }
    // It may stay over the keypad.
    int IsSupportIMEPopup() override { return 1; }

private:
    void ListenTo(dvViewGroup* group)
    {
        if (group == nullptr) {
            return;
        }
        for (dvWidget* w = group->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
            if (w->IsFocusable()) {
                UpdateItem(*w);
                w->SetOnClickListener(this);
            }
        }
    }

    Editor* editor_;
};
