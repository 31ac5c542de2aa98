// What the editors' sub-toolbars share: their focusable items evaluated and listened to, and
// an item's click, which closes the popup, ends the input method's composition (hiding the
// keypad first for some items) and posts the item's command to the editor.
#pragma once

#include <cstdint>

class dvPopupWindow;
class dvViewGroup;
class dvWidget;

namespace dvSubToolbar {

// Each focusable widget of `group` updated by the popup (`UpdateItem`) and listened to by it.
template <class Popup>
void ListenTo(dvViewGroup* group, Popup* popup);

void CloseAndPost(dvPopupWindow& popup, dvViewGroup* editor, uint8_t command, bool hidesKeypad);

}  // namespace dvSubToolbar

#include "ui/dvViewGroup.h"
#include "ui/dvWidget.h"

template <class Popup>
void dvSubToolbar::ListenTo(dvViewGroup* group, Popup* popup)
{
    if (group == nullptr) {
        return;
    }
    for (dvWidget* w = group->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (w->IsFocusable()) {
            popup->UpdateItem(*w);
            w->SetOnClickListener(popup);
        }
    }
}
